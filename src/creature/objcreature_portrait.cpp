// A party member's portrait as the interface and the save draw it: the small picture with the
// hurt tint over the share of the hit points lost, the selection frame, the hit points, the
// state icons and the level-up, store and dialogue markers.
#include <algorithm>

#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/cobjectmarker.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "rules/cstateicons.h"
#include "screens/vanscreenmap.h"
#include "video/QuVidFont.h"
#include "video/QuVidPal.h"
#include "video/draw.h"

namespace {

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

CRect Intersect(const CRect& a, const CRect& b) {
    return CRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom));
}

uint32_t GreyedByTime(uint32_t colour, const CVanGame& game) {
    const uint32_t r = colour & 0xFF;
    const uint32_t g = (colour >> 8) & 0xFF;
    const uint32_t b = (colour >> 16) & 0xFF;
    const uint32_t v = (r + g + b) >> 2;
    if (game.m_nTimeStop > 0) return v * 0x010101;
    if (game.m_nAreaGreyCounter > 0) return std::min<uint32_t>(255, v + 21) | std::min<uint32_t>(255, v) << 8 |
                                              (v > 32 ? v - 32 : 0) << 16;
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
    layout.inner = CRect(layout.portrait.left + 1, layout.portrait.top + 1, layout.portrait.right - 1,
                         layout.portrait.bottom - 1);
    return layout;
}

uint32_t CGameSprite::PortraitHitPointColor(int32_t current, int32_t maximum) {
    if (current == 0) return HP_NONE_COLOR;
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
    m_portraitBitmap.SetResRef(name);
    if (m_portraitBitmap.GetRes() == nullptr || !PortraitPictureUsable(m_portraitBitmap.GetBitCount())) {
        name = CResRef(CVanGame::SILHOUETTE_PORTRAIT_SM);
        m_portraitBitmap.SetResRef(name);
    }
    return name;
}

bool CGameSprite::PortraitTint(uint32_t& tint) {
    if (m_baseStats.m_hitPoints < 1) return false;
    const CVanGame* game = Game();
    if (game != nullptr && game->m_cGameSave.m_bDeathmatch != 0 && IsForeignPlayers()) return false;
    const CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr;
    if (m_nUnselectableCountdown != 0 && visible != nullptr &&
        (visible->m_header.m_areaFlags & AREA_FLAG_GREYED_PORTRAITS) != 0) {
        tint = UNSELECTABLE_TINT;
    } else if (m_nPulseFlash > 0) {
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
    const bool caster = game->m_timeStopCasterId == m_id &&
                        GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_IMMUNETOTIMESTOP) == 0;
    return caster ? colour : GreyedByTime(colour, *game);
}

void CGameSprite::RenderPortrait(const CPoint& position, const CSize& size, int /*ignored*/, int frameFlag,
                                 int worldScreen, const CRect& clip, int drawFrame) {
    const CVanGame* game = Game();
    PortraitPicture();
    CSize picture(0, 0);
    m_portraitBitmap.GetImageDimensions(picture);
    const CPortraitLayout layout = PortraitLayout(position, size, picture);
    const CRect& inner = layout.inner;
    const int32_t ph = layout.picture.cy;
    const bool hidden = SuppressHitPointsDisplay() != 0;
    const int32_t current = static_cast<int16_t>(m_baseStats.m_hitPoints);
    const int32_t activeMaximum = GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS);
    const int32_t lost = hidden ? ph : ph * (activeMaximum - current) / std::max(1, activeMaximum);
    const uint32_t frame = PortraitFrameColor(worldScreen);
    uint32_t tint = 0;
    const bool tinted = PortraitTint(tint);

    DrawPushState();
    if (current < 1) DrawColorTone(TONE_GREYSCALE);
    m_portraitBitmap.RenderScaled(inner, Intersect(inner, clip), BLT_SCALED);
    if (current < 1) DrawColorTone(TONE_NONE);
    DrawDisable(GL_TEXTURE_2D);
    if (tinted && lost >= 1) {
        DrawEnable(GL_BLEND);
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
    const CRect frameRect(layout.portrait.left, layout.portrait.top, layout.portrait.right - 1,
                          layout.portrait.bottom - 1);
    if (frame != 0 && drawFrame != 0) DrawFrame(frameRect, frame);
    if (frameFlag != 0) DrawFrame(frameRect, FRAME_FLAG_COLOR);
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
            const CRect square(at.x, at.y, at.x + PORTRAIT_ICON_SIZE, at.y + PORTRAIT_ICON_SIZE);
            icon.Render(at.x, at.y, Intersect(square, iconClipArea), nullptr, 0, DRAW_CLIPPED, -1);
        }
        if (m_bLevelUp != 0) {
            m_stateMarkers.SetResRef(STATES_PICTURE);
            m_stateMarkers.SequenceSet(SEQUENCE_LEVEL_UP);
            m_stateMarkers.FrameSet(0);
            m_stateMarkers.Render(inner.right + 1, inner.top, Intersect(inner, clip), nullptr, 0, 0, -1);
        }
    }
    if (m_bInStore != 0 || m_bInDialog != 0) {
        m_stateMarkers.SetResRef(STATES_PICTURE);
        m_stateMarkers.SequenceSet(m_bInStore != 0 ? SEQUENCE_STORE : SEQUENCE_DIALOG);
        m_stateMarkers.FrameSet(0);
        m_stateMarkers.Render(inner.left + PORTRAIT_ICON_SIZE, inner.top, Intersect(inner, clip), nullptr, 0, 0, -1);
    }
}
