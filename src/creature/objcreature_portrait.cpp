// A party member's portrait as the interface and the save draw it: the small picture with the
// hurt tint over the share of the hit points lost, the selection frame, the hit points, the
// state icons, the level-up, store and dialogue markers and the icon of what it does.
#include <algorithm>

#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/ByteReader.h"
#include "creature/citem.h"
#include "creature/cobjectmarker.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "rules/cstateicons.h"
#include "screens/vanscreenmap.h"
#include "video/QuVidFont.h"
#include "video/QuVidPal.h"
#include "video/draw.h"

namespace {

// Draws a party member's portrait, with small helpers that decide the layout, colours, tint and
// icons before anything reaches the screen. RenderPortrait ties them together: it measures first,
// then draws the picture and the flat shapes between a push and a pop of the drawing state, and
// last the text and the icons. The helpers that can find nothing to show answer with false or a
// colour of 0, and the matching step is then left out. Colours carry red in the lowest byte.
constexpr uint32_t HP_NONE_COLOR = 0x808080;
constexpr uint32_t HP_FULL_COLOR = 0xFFFFFF;
constexpr uint32_t HP_GOOD_COLOR = 0x00FA00;
constexpr uint32_t HP_HURT_COLOR = 0x00FFFF;
constexpr uint32_t HP_BAD_COLOR = 0x0080FF;
constexpr uint32_t HP_DYING_COLOR = 0x0000FF;
constexpr uint32_t FRAME_FLAG_COLOR = 0xFFFF;
constexpr uint32_t IN_RANGE_COLOR = 0x31AAE9;
constexpr uint32_t UNSELECTABLE_TINT = 0x5B5B5B;
constexpr uint32_t PLAIN_TINT = 0x1E1E78;
constexpr uint32_t AREA_FLAG_GREYED_PORTRAITS = 0x10;
constexpr uint16_t SEQUENCE_LEVEL_UP = 254;
constexpr uint16_t SEQUENCE_STORE = 154;
constexpr uint16_t SEQUENCE_DIALOG = 153;
constexpr int32_t STATES_SEQUENCE_BASE = 65;
constexpr uint32_t DRAW_CLIPPED = 0x8000;
const CResRef STATES_PICTURE("STATES");
const CResRef FONT_NAME("FLOATTXT");
const CResRef FIST_ICON("IFIST");
constexpr int32_t ACTION_ICON_MAX_HEIGHT = 30;
constexpr int32_t ACTION_ICON_MAX_WIDTH = 32;
// The icon name of a spell's ability record.
constexpr size_t SPELL_ABILITY_ICON = 0x04;

// Rectangles that do not meet give an inverted result, not an empty one: spans 0 to 10 and 20 to
// 30 give left 20 and right 10.
CRect Intersect(const CRect& a, const CRect& b) {
    return CRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom));
}

uint32_t GreyedByTime(uint32_t colour, const CVanGame& game) {
    const uint32_t r = colour & 0xFF;
    const uint32_t g = (colour >> 8) & 0xFF;
    const uint32_t b = (colour >> 16) & 0xFF;
    // The sum is divided by four, not three, so the grey is darker than the average: white gives
    // 765 >> 2 = 191. Stopped time returns 0xBFBFBF for it; the area counter, looked at second,
    // gives red and green 212 and blue 159. The limits keep a channel from spilling into its
    // neighbour or wrapping below zero.
    const uint32_t v = (r + g + b) >> 2;
    if (game.m_nTimeStop > 0) return v * 0x010101;
    if (game.m_nAreaGreyCounter > 0)
        return std::min<uint32_t>(255, v + 21) | std::min<uint32_t>(255, v) << 8 | (v > 32 ? v - 32 : 0) << 16;
    return colour;
}

// A frame one pixel wide round rect (right and bottom inclusive).
void DrawFrame(const CRect& rect, uint32_t colour) {
    DrawColor(0xFF000000 | colour);
    const auto quad = [](int left, int top, int right, int bottom) {
        DrawBegin(DRAW_TRIANGLE_STRIP);
        DrawVertex(static_cast<short>(left), static_cast<short>(top));
        DrawVertex(static_cast<short>(right), static_cast<short>(top));
        DrawVertex(static_cast<short>(left), static_cast<short>(bottom));
        DrawVertex(static_cast<short>(right), static_cast<short>(bottom));
        DrawEnd();
    };
    // The quads end before their right and bottom coordinates, hence the added ones: for a rect
    // from 0 to 9 the top edge is a quad from (0, 0) to (10, 1).
    quad(rect.left, rect.top, rect.right + 1, rect.top + 1);
    quad(rect.left, rect.bottom, rect.right + 1, rect.bottom + 1);
    quad(rect.left, rect.top, rect.left + 1, rect.bottom + 1);
    quad(rect.right, rect.top, rect.right + 1, rect.bottom + 1);
}

void DrawQuad(const CRect& rect, uint32_t colour) {
    DrawColor(colour);
    DrawBegin(DRAW_TRIANGLE_STRIP);
    DrawVertex(static_cast<short>(rect.left), static_cast<short>(rect.top));
    DrawVertex(static_cast<short>(rect.right), static_cast<short>(rect.top));
    DrawVertex(static_cast<short>(rect.left), static_cast<short>(rect.bottom));
    DrawVertex(static_cast<short>(rect.right), static_cast<short>(rect.bottom));
    DrawEnd();
}

} // namespace

// Centres the picture and leaves a border one pixel wide around it for the frame. In an area of 50
// by 70 a picture of 38 by 60 starts 5 across and 4 down; portrait is 40 by 62 and inner is 38 by
// 60 again. A picture that is too large is cut to 40 by 64, and the size really used is returned
// in layout.picture.
CGameSprite::CPortraitLayout CGameSprite::PortraitLayout(const CPoint& at, const CSize& area, CSize picture) {
    int32_t across = 0;
    if (picture.cx < area.cx - 9) {
        across = (area.cx - picture.cx) / 2 - 1;
    } else {
        picture.cx = area.cx - 10;
        across = 4;
    }
    if (picture.cy >= area.cy - 5) picture.cy = area.cy - 6;
    const int32_t down = (area.cy - picture.cy) / 2 - 1;
    CPortraitLayout layout;
    layout.picture = picture;
    layout.portrait.left = at.x + std::max(0, across);
    layout.portrait.top = at.y + std::max(0, down);
    layout.portrait.right = layout.portrait.left + picture.cx + 2;
    layout.portrait.bottom = layout.portrait.top + picture.cy + 2;
    layout.inner =
        CRect(layout.portrait.left + 1, layout.portrait.top + 1, layout.portrait.right - 1, layout.portrait.bottom - 1);
    return layout;
}

uint32_t CGameSprite::PortraitHitPointColor(int32_t current, int32_t maximum) {
    if (current == 0) return HP_NONE_COLOR;
    // The division drops the fraction, so a step is reached only in full: 149 of 200 is 74 percent
    // and gets the hurt colour, and 199 of 200 is not yet full. A maximum of 0 is taken as 1 to
    // avoid dividing by zero, and negative hit points fall through to the dying colour.
    const int32_t percent = current * 100 / (maximum == 0 ? 1 : maximum);
    if (percent >= 100) return HP_FULL_COLOR;
    if (percent >= 75) return HP_GOOD_COLOR;
    if (percent >= 50) return HP_HURT_COLOR;
    if (percent >= 25) return HP_BAD_COLOR;
    return HP_DYING_COLOR;
}

std::vector<CPoint> CGameSprite::PortraitIconPlaces(size_t count, const CRect& inner) {
    std::vector<CPoint> places;
    CPoint at(inner.left, inner.bottom - PORTRAIT_ICON_SIZE);
    for (size_t i = 0; i < count; ++i) {
        places.push_back(at);
        at.x += PORTRAIT_ICON_SIZE;
        // Rows fill from the bottom left to the right and then move up. An inner width of three
        // icons holds three in a row and the fourth starts the row above. The added one lets the
        // last icon of a row stick out by a single pixel.
        if (at.x > inner.right + 1 - PORTRAIT_ICON_SIZE) {
            at.x = inner.left;
            at.y -= PORTRAIT_ICON_SIZE;
        }
    }
    return places;
}

void CGameSprite::PortraitIconPicture(int32_t icon, CResRef& picture, int32_t& sequence) {
    const CVanGame* game = Game();
    CString own;
    // An icon with a picture of its own plays sequence 0 of that picture. The others share one
    // picture and are told apart by sequence, so icon 4 uses sequence 69.
    if (game != nullptr && CStateIcons::ReadPicture(game->m_ruleTables.m_characterStateDescription, icon, own)) {
        picture = CResRef(own);
        sequence = 0;
        return;
    }
    picture = STATES_PICTURE;
    sequence = icon + STATES_SEQUENCE_BASE;
}

bool CGameSprite::PortraitPictureUsable(int bitCount) { return bitCount == 24 || bitCount == 8; }

CResRef CGameSprite::PortraitPicture() {
    CResRef name(static_cast<const unsigned char*>(m_baseStats.m_portraitSmall));
    // Leaves m_portraitBitmap loaded, which is what RenderPortrait relies on when it ignores the
    // returned name. A picture that is missing, or whose depth is neither 8 nor 24 bits, is
    // replaced by the silhouette so that there is something to measure and draw.
    m_portraitBitmap.SetResRef(name);
    if (m_portraitBitmap.GetRes() == nullptr || !PortraitPictureUsable(m_portraitBitmap.GetBitCount())) {
        name = CResRef(CVanGame::SILHOUETTE_PORTRAIT_SM);
        m_portraitBitmap.SetResRef(name);
    }
    return name;
}

bool CGameSprite::PortraitTint(uint32_t& tint) {
    // Without hit points there is no tint, because RenderPortrait draws the whole picture in grey
    // instead.
    if (m_baseStats.m_hitPoints < 1) return false;
    const CVanGame* game = Game();
    if (game != nullptr && game->m_cGameSave.m_bDeathmatch != 0 && IsForeignPlayers()) return false;
    const CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr;
    if (m_nUnselectableCountdown != 0 && visible != nullptr &&
        (visible->m_header.m_areaFlags & AREA_FLAG_GREYED_PORTRAITS) != 0) {
        tint = UNSELECTABLE_TINT;
    } else if (m_bDamageIndicator != 0) {
        // Only the red byte moves with the hurt level: 100 gives 0x1E1EDC. From 136 on it wraps
        // round, so 200 gives 0x1E1E40.
        tint = ((m_nPortraitHurtLevel + 120u) % 256u) | 0x1E1E00u;
    } else {
        tint = PLAIN_TINT;
    }
    return true;
}

uint32_t CGameSprite::PortraitFrameColor(int worldScreen) {
    const CVanGame* game = Game();
    if (game == nullptr || g_pKorvanQuorin == nullptr) return 0;
    uint32_t colour = 0;
    auto* active = dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine());
    if (worldScreen != 0) {
        const bool pointed = m_pArea != nullptr && m_pArea->m_iPicked == m_id;
        // A creature that is picked in its area, or whose marker countdown is running, shows its
        // marker's own colour, which takes precedence over the selection colour.
        if (pointed || m_marker.m_showCountdown[1] > 0)
            colour = m_marker.m_rgbColor;
        else
            colour = m_bSelected != 0 ? CMarker::PC_SELECTED_COLOR : 0;
    } else if (active != nullptr && active == static_cast<CWarp*>(g_pKorvanQuorin->GetEngineMap())) {
        colour = GetMapScreenColor();
    } else if (active != nullptr && game->GetCharacterPortraitNum(m_id) == active->GetSelectedCharacter(0)) {
        colour = IsForeignPlayers() || m_nUnselectableCountdown != 0 ? CMarker::PC_NONECONTROLED_SELECTED_COLOR
                                                                     : CMarker::PC_SELECTED_COLOR;
    }
    const bool caster =
        game->m_timeStopCasterId == m_id && GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_IMMUNETOTIMESTOP) == 0;
    return caster ? colour : GreyedByTime(colour, *game);
}

bool CGameSprite::PortraitActionIcon(CResRef& picture, uint16_t& sequence, uint16_t& frame) {
    int16_t action = m_curAction.m_actionId;
    const CAIAction* shown = &m_curAction;
    if (action == CAIAction::NO_ACTION) {
        shown = m_queuedActions.IsEmpty() ? nullptr : m_queuedActions.GetHead();
        action = shown != nullptr ? shown->m_actionId : static_cast<int16_t>(CAIAction::NO_ACTION);
        // shown may be null from here on, but then the action is either none or this attack. The
        // attack case does not read shown; the item and spell cases do, and they are reached only
        // with an action taken from it.
        if (action == CAIAction::NO_ACTION && m_bAttackReevaluating != 0) action = CAIAction::ATTACK;
    }
    switch (action) {
    case CAIAction::ATTACK:
    case CAIAction::ATTACKONEROUND:
    case CAIAction::ATTACKREEVALUATE: {
        const uint8_t slot = m_equipment.m_selectedWeapon;
        if (slot == CGameSpriteEquipment::SLOT_FIST) {
            picture = FIST_ICON;
        } else {
            const CItem* weapon = slot < CGameSpriteEquipment::SLOTS ? m_equipment.m_items[slot] : nullptr;
            if (weapon == nullptr) return false;
            picture = weapon->GetItemIcon();
        }
        sequence = 1;
        frame = 0;
        return true;
    }
    case CAIAction::USEITEM:
    case CAIAction::USEITEMPOINT: {
        // The slot comes from the action's parameter, so both ends are checked before it indexes
        // the equipment.
        const int32_t slot = shown->m_int1;
        const CItem* item = slot >= 0 && slot < CGameSpriteEquipment::SLOTS ? m_equipment.m_items[slot] : nullptr;
        if (item == nullptr) return false;
        picture = item->GetItemIcon();
        sequence = 1;
        frame = 1;
        return true;
    }
    case CAIAction::SPELL:
    case CAIAction::SPELLPOINT:
    case CAIAction::SPELLNODEC:
    case CAIAction::SPELLPOINTNODEC: {
        CSpell spell{CResRef(shown->m_string1)};
        if (spell.Demand() == nullptr) return false;
        const Spell_ability_st* ability = spell.GetAbility(0);
        if (ability == nullptr) return false;
        // Eight bytes are read from offset 4, so a record shorter than 12 bytes fails the Ok test
        // and no icon is shown. The first ability is used whatever the caster's level.
        CByteReader in(ability->m_bytes, sizeof ability->m_bytes);
        in.Seek(SPELL_ABILITY_ICON);
        uint8_t name[8] = {};
        in.Read(name, sizeof name);
        if (!in.Ok()) return false;
        picture = CResRef(name);
        sequence = 0;
        frame = 0;
        return true;
    }
    default:
        return false;
    }
}

CRect CGameSprite::PortraitActionIconBox(const CRect& clip, const CSize& frame) {
    int32_t width = frame.cx;
    int32_t height = frame.cy;
    // The longer side is brought down to its limit and the other follows in proportion: 40 wide by
    // 60 high becomes 20 by 30, and 64 by 32 becomes 32 by 16. A square counts as wide, so 40 by
    // 40 becomes 32 by 32. The result is used as a clip box in the top right corner of clip and
    // does not scale the icon.
    if (height > width && height > ACTION_ICON_MAX_HEIGHT) {
        width = static_cast<int32_t>(static_cast<float>(width) * ACTION_ICON_MAX_HEIGHT / static_cast<float>(height));
        height = ACTION_ICON_MAX_HEIGHT;
    } else if (width >= height && width > ACTION_ICON_MAX_WIDTH) {
        height = static_cast<int32_t>(static_cast<float>(height) * ACTION_ICON_MAX_WIDTH / static_cast<float>(width));
        width = ACTION_ICON_MAX_WIDTH;
    }
    return CRect(clip.right - width, clip.top, clip.right, clip.top + height);
}

void CGameSprite::RenderPortrait(const CPoint& position, const CSize& size, int /*ignored*/, int frameFlag,
                                 int worldScreen, const CRect& clip, int drawFrame) {
    const CVanGame* game = Game();
    // Has to come before the measuring below, since it loads the bitmap whose dimensions are read.
    PortraitPicture();
    CSize picture(0, 0);
    m_portraitBitmap.GetImageDimensions(picture);
    const CPortraitLayout layout = PortraitLayout(position, size, picture);
    const CRect& inner = layout.inner;
    const int32_t ph = layout.picture.cy;
    const bool hidden = SuppressHitPointsDisplay() != 0;
    const int32_t current = static_cast<int16_t>(m_baseStats.m_hitPoints);
    const int32_t activeMaximum = GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS);
    // The number of picture rows to tint, counted from the bottom: 30 of 40 hit points on a
    // picture 60 high gives 15. Hidden hit points tint the full height, so the tint gives nothing
    // away. Hit points above the maximum make this negative, and the test for at least 1 then
    // skips the quad.
    const int32_t lost = hidden ? ph : ph * (activeMaximum - current) / std::max(1, activeMaximum);
    const uint32_t frame = PortraitFrameColor(worldScreen);
    uint32_t tint = 0;
    const bool tinted = PortraitTint(tint);

    DrawPushState();
    if (current < 1) DrawColorTone(TONE_GREYSCALE);
    m_portraitBitmap.RenderScaled(inner, Intersect(inner, clip), BLT_SCALED);
    // Put back at once, so that the grey applies to the picture alone and not to the frames and
    // text that follow.
    if (current < 1) DrawColorTone(TONE_NONE);
    DrawDisable(GL_TEXTURE_2D);
    if (tinted && lost >= 1) {
        DrawEnable(GL_BLEND);
        // Multiplies what is already on the screen by the tint instead of covering it. The plain
        // tint keeps about 47 percent of the red and 12 percent of the green and blue, so the
        // picture shows through in dark red.
        DrawBlendFunc(BLEND_ZERO, BLEND_SRC_COLOR);
        DrawQuad(CRect(inner.left, inner.top + ph - lost, inner.right, inner.bottom), 0xFF000000 | tint);
        DrawDisable(GL_BLEND);
    }
    if (m_bPortraitHighlight != 0) {
        DrawEnable(GL_BLEND);
        DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
        DrawQuad(inner, m_portraitHighlightColor);
        DrawDisable(GL_BLEND);
    }
    // DrawFrame includes its right and bottom edges, while the layout's rectangles end before
    // theirs, hence the ones taken off. The frame then falls in the border around inner and hides
    // none of the picture.
    const CRect frameRect(layout.portrait.left, layout.portrait.top, layout.portrait.right - 1,
                          layout.portrait.bottom - 1);
    if (frame != 0 && drawFrame != 0) DrawFrame(frameRect, frame);
    if (frameFlag != 0) DrawFrame(frameRect, FRAME_FLAG_COLOR);
    // The range frame shows only where there is no other frame colour. It is drawn last, so it
    // also covers the flag frame when both apply.
    if (frame == 0 && drawFrame != 0 && m_bPortraitInRange != 0) DrawFrame(frameRect, IN_RANGE_COLOR);
    DrawEnable(GL_TEXTURE_2D);
    DrawPopState();

    if (game != nullptr && game->m_options.m_bShowCharacterHP != 0) {
        const int32_t maximum = m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS);
        CString text("-/-");
        if (!hidden) text.Format("%d/%d", current, maximum);
        CVidFont font;
        font.SetResRef(FONT_NAME, 1);
        font.SetColor(PortraitHitPointColor(current, maximum));
        const CRect box(inner.left, position.y + 2, inner.right + 1, position.y + 2 + inner.Height());
        font.RenderTextWrap(text, box.left, box.top, box.Width(), box.Height(), box, 0, 0, true, false);
    }

    const bool hiddenByDeathmatch = game != nullptr && game->m_cGameSave.m_bDeathmatch != 0 && IsForeignPlayers();
    if (current > 0 && !hiddenByDeathmatch) {
        const std::vector<CPoint> places = PortraitIconPlaces(m_portraitIcons.size(), inner);
        // One pixel wider than inner, to match the pixel by which PortraitIconPlaces lets a row
        // stick out.
        const CRect iconClipArea(inner.left, inner.top, inner.right + 1, inner.bottom);
        for (size_t i = 0; i < places.size(); ++i) {
            CResRef name;
            int32_t sequence = 0;
            PortraitIconPicture(m_portraitIcons[i], name, sequence);
            CVidCell icon;
            icon.SetResRef(name);
            icon.SequenceSet(static_cast<uint16_t>(sequence));
            icon.FrameSet(0);
            const CPoint& at = places[i];
            // Each icon is held to its own square, so a larger frame cannot paint over its
            // neighbours.
            const CRect square(at.x, at.y, at.x + PORTRAIT_ICON_SIZE, at.y + PORTRAIT_ICON_SIZE);
            icon.Render(at.x, at.y, Intersect(square, iconClipArea), nullptr, 0, DRAW_CLIPPED, -1);
        }
        if (m_bLevelUp != 0) {
            m_stateMarkers.SetResRef(STATES_PICTURE);
            m_stateMarkers.SequenceSet(SEQUENCE_LEVEL_UP);
            m_stateMarkers.FrameSet(0);
            m_stateMarkers.Render(inner.right + 1, inner.top, Intersect(inner, clip), nullptr, 0, 0, -1);
        }
        CResRef actionPicture;
        uint16_t actionSequence = 0;
        uint16_t actionFrame = 0;
        if (PortraitActionIcon(actionPicture, actionSequence, actionFrame)) {
            CVidCell icon;
            icon.SetResRef(actionPicture);
            CSize size(0, 0);
            CPoint centre(0, 0);
            // The order matters: the size and the centre point belong to the current frame, which
            // needs its sequence chosen first. If a step fails, the rest are skipped and no icon
            // is drawn.
            if (icon.SequenceSet(actionSequence) != 0 && icon.FrameSet(actionFrame) != 0 &&
                icon.GetCurrentFrameSize(size) && icon.GetCurrentCenterPoint(centre)) {
                // For a frame 32 wide with its centre at 0, x is inner.right - 32, so the icon
                // ends at the picture's right edge.
                const int32_t x = inner.right + 1 - size.cx + centre.x - 1;
                const int32_t y = inner.top + centre.y;
                icon.Render(x, y, PortraitActionIconBox(clip, size), nullptr, 0, DRAW_CLIPPED, -1);
            }
        }
    }
    // Stands outside the test above, so it also applies to a member without hit points or one
    // hidden in a deathmatch. The store marker wins when both flags are set.
    if (m_bInStore != 0 || m_bInDialog != 0) {
        m_stateMarkers.SetResRef(STATES_PICTURE);
        m_stateMarkers.SequenceSet(m_bInStore != 0 ? SEQUENCE_STORE : SEQUENCE_DIALOG);
        m_stateMarkers.FrameSet(0);
        m_stateMarkers.Render(inner.left + PORTRAIT_ICON_SIZE, inner.top, Intersect(inner, clip), nullptr, 0, 0, -1);
    }
}
