/*
 * Draws the ellipses, reticles and health bars of creatures in an area and works out the colour of
 * each mark. The update pass stores colour and talking flag in the CMarker and the render pass
 * reads them, so a mark shows the state of its last update. The CObjectMarker is itself an object
 * in the area: it keeps creature ids rather than pointers, looks them up again at each drawing and
 * has the creatures draw themselves.
 */
#include "creature/cobjectmarker.h"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "object/cgameobjectarray.h"
#include "video/QuVidPal.h"
#include "video/QuVideo.h"

CObjectMarker::CObjectMarker(uint8_t healthBar) : m_bHealthBar(healthBar) { m_objectType = TYPE_OBJECT_MARKER; }

CObjectMarker::~CObjectMarker() { m_lObjectIds.RemoveAll(); }

void CObjectMarker::AddToArea(CGameArea* area, const CPoint& point, int height, uint8_t listType) {
    // An id of -1 means the marker is not registered yet. If the object array refuses it, the
    // marker stays out of the area, which so never holds one without an id.
    if (m_id == -1 && CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) return;
    CGameObject::AddToArea(area, point, height, listType);
}

void CObjectMarker::RemoveFromArea() {
    // Both drawers forget themselves in their area, so the area never adds ids to a marker
    // that has gone.
    if (m_pArea != nullptr) {
        if (m_pArea->m_pObjectMarkerBack == this) m_pArea->m_pObjectMarkerBack = nullptr;
        if (m_pArea->m_pObjectMarkerFlight == this) m_pArea->m_pObjectMarkerFlight = nullptr;
    }
    CGameObject::RemoveFromArea();
    // The marker deletes itself once the array has let go of its id, so nothing may touch it after
    // this call. If the array refuses, it lives on.
    if (CGameObjectArray::Delete(m_id) == CGameObjectArray::SUCCESS) delete this;
}

bool CObjectMarker::CanSaveGame(uint32_t& reason, int, int) {
    reason = static_cast<uint32_t>(-1);
    return true;
}

void CMarker::SetType(uint8_t type) {
    if (type == RETICLE) {
        // Requests nest: after two of them one withdrawal keeps the reticle and the second brings
        // the ellipse back, so each request needs its own withdrawal.
        ++m_nReticleRequests;
        m_type = RETICLE;
    } else if (type == ELLIPSE) {
        // A withdrawal that finds no request is one whose request went with a reset marker.
        if (m_nReticleRequests > 0) --m_nReticleRequests;
        if (m_nReticleRequests == 0) m_type = ELLIPSE;
    }
}

namespace {

constexpr uint32_t INPUT_MODE_DIALOG = 0x182;
constexpr uint32_t INPUT_MODE_DIALOG_LOCKED = 0x502;
// How near the centre of the view a creature in a conversation stands to count as talking.
constexpr int32_t CENTRE_REACH_X = 15;
constexpr int32_t CENTRE_REACH_Y = 11;
constexpr uint32_t UNSELECTABLE_KEEPS_COLOUR = 0x4;
// Portrait refreshes after the talking stops.
constexpr uint8_t PORTRAIT_REFRESHES = 2;

uint32_t Red(uint32_t colour) { return colour & 0xFF; }
uint32_t Green(uint32_t colour) { return (colour >> 8) & 0xFF; }
uint32_t Blue(uint32_t colour) { return (colour >> 16) & 0xFF; }
uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) { return red | green << 8 | blue << 16; }

// Each result is cut to 8 bits, so change must stay within 0 to 255 or the channel wraps.
template <class F> uint32_t EachChannel(uint32_t colour, F change) {
    return Rgb(change(Red(colour)) & 0xFF, change(Green(colour)) & 0xFF, change(Blue(colour)) & 0xFF);
}

bool InCombat(const CGameArea* area) {
    return area != nullptr && (area->m_battleSongCounter > CGameArea::BATTLE_SONG_COUNTER_POST_SONG_DEAD_ZONE ||
                               area->m_combatCounter > 0);
}

// Whether the creature stands at the centre of the view while a conversation holds the input.
bool AtConversationCentre(const CGameSprite& sprite, const CVanGame& game) {
    const uint32_t mode = game.m_cGameSave.m_inputMode;
    if ((mode != INPUT_MODE_DIALOG && mode != INPUT_MODE_DIALOG_LOCKED) || sprite.m_pArea == nullptr) return false;
    const CVantorix& view = sprite.m_pArea->m_cVantorix;
    int32_t x = 0;
    int32_t y = 0;
    view.GetViewPosition(x, y);
    // With the view at (100, 200) and a port of 800 by 600 the centre is (500, 500), so x from 485
    // to 515 and y from 489 to 511 count.
    const CPoint centre(x + view.m_rectViewPort.Width() / 2, y + view.m_rectViewPort.Height() / 2);
    return std::abs(sprite.m_pos.x - centre.x) <= CENTRE_REACH_X &&
           std::abs(sprite.m_pos.y - centre.y) <= CENTRE_REACH_Y;
}

} // namespace

// The first test that fits wins, so the order matters: failing morale outranks allegiance, and the
// single sides with a colour of their own are tested before the cutoff that follows them.
uint32_t CMarker::SideColor(const CGameSprite& sprite) {
    const CVanGame* game = Game();
    const uint8_t side = sprite.m_liveTypeAI.m_enemyAlly;
    const uint32_t state = sprite.GetActiveStats().GetGeneralState();
    if (sprite.m_bMoraleFailure != 0 || (state & CGameSprite::STATE_PANIC) != 0 ||
        ((state & CGameSprite::STATE_BERSERK) != 0 && sprite.m_bMoraleBerserk != 0))
        return PC_MORALE_FAILURE_COLOR;
    if (side == CAIObjectType::EA_GOODBUTBLUE) return NEUTRAL_COLOR;
    if (side == CAIObjectType::EA_GOODBUTRED) return ENEMY_COLOR;
    if (side <= CAIObjectType::EA_GOODCUTOFF) {
        const bool circles = game != nullptr && game->m_options.m_bColorCircles != 0 &&
                             !(InCombat(sprite.m_pArea) && game->m_options.m_nCombatUI > 1);
        const uint32_t personal =
            CVidPalette::RANGE_COLORS[sprite.m_baseStats.m_colors[CCreatureFileHeader::COLOR_MAIN_CLOTH]];
        if (sprite.m_bSelected != 0) {
            // Seven tenths of the colour plus three tenths of white: 0 becomes 76, 100 becomes 146
            // and 255 stays 255.
            if (circles) return EachChannel(personal, [](uint32_t c) { return (7 * c + 765) / 10; });
            return PC_SELECTED_COLOR;
        }
        const bool foreign = g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer() &&
                             sprite.m_remotePlayerID != g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer;
        if (foreign) return PC_NONECONTROLED_COLOR;
        if (sprite.m_nUnselectableCountdown != 0 && (sprite.m_unselectableFlags & UNSELECTABLE_KEEPS_COLOUR) == 0)
            return PC_NONECONTROLED_COLOR;
        if (circles) return EachChannel(personal, [](uint32_t c) { return static_cast<uint32_t>(c * 0.8); });
        const uint32_t correction =
            game != nullptr ? static_cast<uint32_t>(game->m_options.m_nBrightnessCorrection) : 0;
        // Pure green in the second byte, darker as the correction rises: 0 gives 128 and 5 gives
        // 93.
        return ((128 - 7 * correction) & 0xFF) << 8;
    }
    if (side == CAIObjectType::EA_ARENAPC) return PC_NONECONTROLED_COLOR;
    if (side < CAIObjectType::EA_EVILCUTOFF) return NEUTRAL_COLOR;
    if (side == CAIObjectType::EA_EVILBUTGREEN) return PC_COLOR;
    if (side == CAIObjectType::EA_EVILBUTBLUE) return NEUTRAL_COLOR;
    return ENEMY_COLOR;
}

// The colour is built in layers: the talking or side colour, then the grey of a time stop or else
// the area tint, and last the flash of a picked creature, which works on whatever came before. The
// countdowns run even without a creature.
void CMarker::AsynchronousUpdate(CGameSprite* sprite) {
    for (uint8_t& countdown : m_showCountdown)
        if (countdown > 0) --countdown;
    if (sprite == nullptr) return;
    CVanGame* game = Game();

    const bool talking = (game != nullptr && AtConversationCentre(*sprite, *game)) || sprite->m_nTalkingCounter > 0;
    m_bTalking = talking ? 1 : 0;
    if (talking) {
        m_rgbColor = TALKING_COLOR;
        if (sprite->Orderable(0) != 0 && game != nullptr) {
            game->UpdatePortrait(static_cast<short>(game->GetCharacterPortraitNum(sprite->m_id)), 1);
            // Refilled by each talking update, so it cannot run out before the talk ends; the
            // block further down uses up the rest.
            sprite->m_nPortraitRefreshCountdown = PORTRAIT_REFRESHES;
        }
    } else {
        m_rgbColor = SideColor(*sprite);
    }

    const bool exempt = (game != nullptr && game->m_timeStopCasterId == sprite->m_id) ||
                        sprite->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_IMMUNETOTIMESTOP) != 0;
    if (!exempt && game != nullptr && game->m_nTimeStop > 0) {
        // A quarter of the sum, not a third, so the grey is darker than the mean: white gives 765
        // >> 2 = 191. That maximum fits a byte, so the multiplication fills three channels without
        // a carry.
        const uint32_t grey = (Red(m_rgbColor) + Green(m_rgbColor) + Blue(m_rgbColor)) >> 2;
        m_rgbColor = grey * 0x010101;
    } else if (!exempt && game != nullptr && game->m_nAreaGreyCounter > 0) {
        const uint32_t t = (Red(m_rgbColor) + Green(m_rgbColor) + Blue(m_rgbColor)) >> 2;
        // A warm tint: t = 100 gives red 121, green 100 and blue 68. The test against 32 keeps the
        // unsigned subtraction from wrapping on dark colours.
        m_rgbColor = Rgb(std::min<uint32_t>(255, t + 21), std::min<uint32_t>(255, t), t > 32 ? t - 32 : 0);
    }

    if (sprite->m_nTalkingCounter <= 0 && sprite->m_nPortraitRefreshCountdown != 0) {
        --sprite->m_nPortraitRefreshCountdown;
        if (game != nullptr) game->UpdatePortrait(static_cast<short>(game->GetCharacterPortraitNum(sprite->m_id)), 1);
    }

    const CGameArea* area = sprite->m_pArea;
    if (area != nullptr && g_pKorvanQuorin != nullptr &&
        (area->m_iPicked == sprite->m_id || area->m_iPickedTarget == sprite->m_id)) {
        const uint32_t u = g_pKorvanQuorin->m_nFrameCount % PICKED_FLASH_PERIOD;
        // Every five counts the phase changes: black to the colour, on to white, back to the
        // colour, down towards black. A channel of 100 is 0 at u = 0, 100 at 5, 255 at 10, 100 at
        // 15 and 20 at 19. A u above 20 would subtract more than c and wrap.
        m_rgbColor = EachChannel(m_rgbColor, [u](uint32_t c) {
            if (u < 5) return c * u / 5;
            if (u < 10) return c + (255 - c) * (u - 5) / 5;
            if (u < 15) return 255 - (255 - c) * (u - 10) / 5;
            return c - c * (u - 15) / 5;
        });
    }
}

int CMarker::TalkingPulse(uint32_t counter) {
    // Each step lasts two counts and the cycle sixteen, running 0, 1, 2, 3, 4, 3, 2, 1.
    const int p = static_cast<int>((counter / 2) % 8);
    return p > 4 ? 8 - p : p;
}

void CMarker::Render(CVidMode* mode, CGameSprite* sprite) {
    if (sprite == nullptr || sprite->m_pArea == nullptr || sprite->m_animation == nullptr) return;
    const CRect& ellipse = sprite->m_animation->GetEllipseRect();
    const int width = ellipse.right;
    const int height = ellipse.bottom;
    if (width == 0 || height == 0) return;
    if (sprite->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_SUMMONDISABLE) != 0) return;
    CGameArea* area = sprite->m_pArea;
    const bool targeted = sprite->m_id == area->m_iPickedTarget;
    // Withdrawn right after the drawing with no return between, so the request count stays
    // balanced.
    if (targeted) SetType(RETICLE);
    Render(mode, &area->m_cVantorix, sprite->m_pos, width, height);
    if (targeted) SetType(ELLIPSE);
}

void CMarker::Render(CVidMode* /*mode*/, CVantorix* view, const CPoint& point, int width, int height) {
    if (view == nullptr) return;
    int32_t viewX = 0;
    int32_t viewY = 0;
    view->GetViewPosition(viewX, viewY);
    const CRect& port = view->m_rectViewPort;
    const CPoint at(point.x - viewX + port.left, point.y - viewY + port.top);
    if (m_bTalking != 0 && g_pKorvanQuorin != nullptr) {
        const int p = TalkingPulse(g_pKorvanQuorin->m_nFrameCount);
        width += p;
        height += 3 * p / 4;
    }
    const CVanGame* game = Game();
    const bool classic = game != nullptr && game->m_options.m_bClassicSelectionCircles != 0;
    if (m_type == RETICLE) {
        if (!classic) {
            CVidMode::DrawReticle(at, width, height, m_rgbColor);
            return;
        }
        CVIDMODE_RETICLE_DESCRIPTION description;
        description.centre = at;
        const bool sized = width > 0 && height > 0;
        description.rx = static_cast<int16_t>(sized ? width : 17);
        description.ry = static_cast<int16_t>(sized ? height : 9);
        // Driven by the clock, not by frames: the shift by 6 makes steps of 64 ms and the doubling
        // undoes the halving in TalkingPulse, so a full cycle takes 512 ms.
        const int q = TalkingPulse(static_cast<uint32_t>(SDL_GetTicks() >> 6) * 2);
        description.xGap = static_cast<int16_t>(q);
        description.yGap = static_cast<int16_t>(3 * q / 4);
        CVidMode::DrawOldReticle(description, port, m_rgbColor);
    } else if (m_type == ELLIPSE) {
        // The classic ellipse ignores height and uses 0.8 of the width: 20 across gives 16.
        if (!classic)
            CVidMode::DrawOutlineEllipse(at, width, height, m_rgbColor);
        else
            CVidMode::DrawEllipse(at, CSize(width, static_cast<int>(0.8 * width)), port, m_rgbColor);
    }
}

void CObjectMarker::Render(CGameArea* area, CVidMode* mode) {
    for (POSITION pos = m_lObjectIds.GetHeadPosition(); pos != nullptr;) {
        CGameObject* object = nullptr;
        // GetNext moves pos on before any test, so continue cannot get stuck on one entry. Ids
        // that no longer resolve are passed over, not removed.
        if (CGameObjectArray::GetShare(m_lObjectIds.GetNext(pos), &object) != CGameObjectArray::SUCCESS ||
            object == nullptr || object->GetObjectType() != TYPE_SPRITE)
            continue;
        auto* sprite = static_cast<CGameSprite*>(object);
        // A creature that is now in another area is skipped even though its id is still listed.
        if (sprite->m_active == 0 || sprite->m_activeAI == 0 || sprite->m_activeImprisonment == 0 ||
            sprite->m_nVisibleCountdown <= 0 || sprite->m_pArea != area)
            continue;
        if (m_bHealthBar != 0)
            sprite->RenderHealthBar(mode);
        else
            sprite->RenderMarkers(mode);
    }
}
