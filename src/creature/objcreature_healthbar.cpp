// The segmented health bar over a creature's head while its area fights: five segments, as many
// filled as the creature has quarters of its hit points (and one more), in the colour of its
// side; the last segment pulses.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/cobjectmarker.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreenmap.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

// The colours are laid out with alpha in the top byte. OUTLINE_COLOR, EMPTY_COLOR and
// SEPARATOR_EDGE carry their own alpha and go to the draw calls as they stand.
constexpr uint32_t OUTLINE_COLOR = 0xFF333333;
constexpr uint32_t EMPTY_COLOR = 0x88000000;
constexpr uint32_t FILL_ALPHA = 0xAA000000;
constexpr uint32_t SEPARATOR_EDGE = 0x88333333;
// The three bar colours leave the alpha byte at zero so that they can pass through AddToChannels;
// FILL_ALPHA is merged in only when a fill vertex is drawn.
constexpr uint32_t POINTED_COLOR = 0xFFCC80;
constexpr uint32_t ENEMY_BAR_COLOR = 0x1700AF;
constexpr uint32_t FRIEND_BAR_COLOR = 0x40A85D;
constexpr uint32_t FLAG_NO_HIT_POINTS = 0x1000;
constexpr uint32_t SPELL_STATE_NO_HIT_POINTS = 35;

// Whether anybody has attacked the creature: its last attacker names someone.
bool Attacked(const CAIObjectType& attacker) {
    const CAIObjectType& none = CAIObjectType::NOONE;
    return attacker.m_enemyAlly != none.m_enemyAlly || attacker.m_general != none.m_general ||
           attacker.m_race != none.m_race || attacker.m_class != none.m_class ||
           attacker.m_instance != none.m_instance ||
           !std::equal(std::begin(attacker.m_specialCase), std::end(attacker.m_specialCase),
                       std::begin(none.m_specialCase)) ||
           attacker.m_specifics != none.m_specifics || attacker.m_gender != none.m_gender ||
           attacker.m_alignment != none.m_alignment;
}

// Shifts the three low bytes by the same amount, each clamped to 0..255 so that no channel carries
// into its neighbour. With -100, 0x40A85D becomes 0x004400: 64 and 93 stop at 0, and 168 drops to
// 68. The top byte is dropped from the result, so a caller has to add alpha afterwards.
uint32_t AddToChannels(uint32_t colour, int amount) {
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int channel = static_cast<int>((colour >> shift) & 0xFF) + amount;
        result |= static_cast<uint32_t>(std::clamp(channel, 0, 255)) << shift;
    }
    return result;
}

// The numbers are codes, not pixels: 1 stands for half the segment's size on either axis, 2 for a
// third of the width in dx, and 3 for a third of the height in dy. The sign gives the side of the
// centre.
struct CBarVertex {
    int dx;
    int dy;
};
// Vertices are listed in triangle strip order, in pairs that mirror each other across the centre
// line. The first and last tables have a third pair, at a third of the height, which narrows the
// outer end of the bar.
constexpr CBarVertex FIRST_SEGMENT[6] = {{1, -1}, {1, 1}, {-2, -1}, {-2, 1}, {-1, -3}, {-1, 3}};
constexpr CBarVertex MIDDLE_SEGMENT[4] = {{1, -1}, {-1, -1}, {1, 1}, {-1, 1}};
constexpr CBarVertex LAST_SEGMENT[6] = {{-1, -1}, {-1, 1}, {2, -1}, {2, 1}, {1, -3}, {1, 3}};

} // namespace

// The integer percentage is cut into quarters: 24 of 100 gives 1, 25 gives 2, 75 gives 4, and only
// full health reaches 5. A maximum of zero or less is treated as 1 to avoid dividing by zero. Hit
// points above the maximum can give more than 5, which the drawing loop tolerates because it only
// compares against its five segment indices.
int CGameSprite::HealthBarSegments(int32_t hitPoints, int32_t maximum) {
    return (hitPoints * 100 / std::max<int32_t>(1, maximum)) / 25 + 1;
}

uint32_t CGameSprite::HealthBarColor() const {
    const CVanGame* game = Game();
    // The highlight is tested first, so it replaces the side's colour while the creature is the
    // picked one in its area, unless it is also the picked target.
    if (m_pArea != nullptr && m_pArea->m_iPicked == m_id && m_id != m_pArea->m_iPickedTarget && game != nullptr &&
        game->m_options.m_bUseCharacterHighlights != 0)
        return POINTED_COLOR;
    const uint8_t ea = m_typeAI.m_enemyAlly;
    // Two allegiances are named individually beside the cutoffs, so they get their colour
    // whichever side of a cutoff their number falls on. The enemy test must stay ahead of the
    // neutral one, whose range has no upper limit.
    if (ea >= CAIObjectType::EA_EVILCUTOFF || ea == CAIObjectType::EA_GOODBUTRED) return ENEMY_BAR_COLOR;
    if (ea > CAIObjectType::EA_GOODCUTOFF || ea == CAIObjectType::EA_GOODBUTBLUE) return CMarker::NEUTRAL_COLOR;
    return FRIEND_BAR_COLOR;
}

CGameSprite::CHealthBarSize CGameSprite::HealthBarSize(int32_t width, int32_t height) {
    // From 20 upward the width stays at 19 and the half and third sizes are fixed, so zooming in
    // does not enlarge the bar further. Below that they follow the zoom by integer division: 10 by
    // 6 gives halves of 5 and 3 and thirds of 3 and 2.
    if (width > 19) return CHealthBarSize{19, height, 9, 6, 5, 3};
    return CHealthBarSize{width, height, width / 2, width / 3, height / 2, height / 3};
}

bool CGameSprite::HealthBarShown() {
    const CVanGame* game = Game();
    if (game == nullptr || m_pArea == nullptr || g_pKorvanQuorin == nullptr || m_animation == nullptr) return false;
    if (game->m_options.m_nCombatUI == 0) return false;
    const CWarp* map = g_pKorvanQuorin->GetEngineMap();
    if (map != nullptr && g_pKorvanQuorin->GetActiveEngine() == map) return false;
    // The ground under it explored.
    const CVisibilityMap& fog = m_pArea->m_visibility;
    const CSize& size = m_pArea->m_cVantorix.m_areaSize;
    // The position is clamped into the area before it becomes a cell, so a creature standing past
    // the edge is judged by the nearest ground inside. The inner max keeps the clamp's bounds
    // ordered for an area of zero size.
    const CPoint at(std::clamp(m_pos.x, 0, std::max(0, size.cx - 1)), std::clamp(m_pos.y, 0, std::max(0, size.cy - 1)));
    const auto cell = static_cast<int16_t>((at.y / CVisibilityMap::SQUARE_SIZEY) * fog.m_nWidth +
                                           at.x / CVisibilityMap::SQUARE_SIZEX);
    if (fog.m_pMap == nullptr || cell < 0 || static_cast<uint32_t>(cell) >= fog.m_nTiles ||
        (fog.m_pMap[cell] & CVisibilityMap::EXPLORED_FLAG) == 0)
        return false;
    const CDerivedStats& stats = GetActiveStats();
    const uint8_t ea = m_typeAI.m_enemyAlly;
    // Creatures up to the control cutoff skip both tests and keep their bar while invisible. Of
    // the others, those from 16 to just below the evil cutoff show one only after someone has
    // attacked them.
    if (ea > CAIObjectType::EA_CONTROLCUTOFF) {
        if (m_bInvisibilityShown != 0 && (stats.GetGeneralState() & STATE_INVISIBLE) != 0) return false;
        if (ea >= 16 && ea < CAIObjectType::EA_EVILCUTOFF && !Attacked(m_lAttacker)) return false;
    }
    if (g_pKorvanQuorin->CutsceneModeActive() != 0) return false;
    if (m_animation->GetAboveGround() == 0) return false;
    if ((m_baseStats.m_flags & FLAG_NO_HIT_POINTS) != 0 || stats.GetSpellState(SPELL_STATE_NO_HIT_POINTS)) return false;
    if (stats.GetAtOffset(CDerivedStats::OFFSET_DISABLECIRCLE) != 0) return false;
    if ((m_baseStats.m_generalState & STATE_DEAD) != 0) return false;
    // Either counter is enough: the battle song still above its dead zone, or combat still being
    // counted in the area.
    const bool fighting = m_pArea->m_battleSongCounter > CGameArea::BATTLE_SONG_COUNTER_POST_SONG_DEAD_ZONE ||
                          m_pArea->m_combatCounter > 0;
    return fighting && m_baseStats.m_hitPoints > 0;
}

void CGameSprite::RenderHealthBar(CVidMode* /*mode*/) {
    if (!HealthBarShown()) return;
    const CVantorix& view = m_pArea->m_cVantorix;
    int32_t viewX = 0;
    int32_t viewY = 0;
    view.GetViewPosition(viewX, viewY);
    // The bar scales with the space the creature takes up. The minimum of 1 keeps the size from
    // collapsing to zero when the division by 5 gives nothing.
    const int32_t space = std::max(1, static_cast<int32_t>(GetPersonalSpace()) / 5);
    const CHealthBarSize size = HealthBarSize(static_cast<int32_t>(XScreenToZoomed(10.0f * space)),
                                              static_cast<int32_t>(YScreenToZoomed(6.0f * space)));
    // This is the centre of the first segment, not the bar's left edge. Stepping back two widths
    // puts the third segment over the creature: at width 19 the centres lie at -38, -19, 0, 19 and
    // 38.
    const auto x0 =
        static_cast<int32_t>(XScreenToZoomed(static_cast<float>(m_pos.x - viewX + view.m_rectViewPort.left)) -
                             2.0f * static_cast<float>(size.width));
    // Summed wide: a description's height, the position and the view each span 32 bits.
    const int64_t above =
        static_cast<int64_t>(m_pos.y) - viewY + view.m_rectViewPort.top - m_animation->GetHeightOffset();
    // Adding 0.5 rounds to the nearest pixel for positive values. The clamp keeps the float within
    // the range of int32_t, since converting a value outside it is undefined.
    const auto y0 =
        static_cast<int32_t>(std::clamp(YScreenToZoomed(static_cast<float>(above)) + 0.5f, -1.0e9f, 1.0e9f));

    const int32_t maximum = GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS);
    const int filled = HealthBarSegments(m_baseStats.m_hitPoints, maximum);
    uint32_t colour = HealthBarColor();
    if (filled == 1) {
        // The sine is moved to 0..200 and brightens every channel by that much. The ticks are
        // milliseconds, so one pulse takes about 628 of them.
        const double pulse = (std::sin(static_cast<double>(SDL_GetTicks()) / 100.0) + 1.0) * 100.0;
        colour = AddToChannels(colour, static_cast<int>(pulse));
    }
    // Derived after the pulse has been applied, so the darker side brightens along with the
    // lighter one.
    const uint32_t shade = AddToChannels(colour, -100);

    // The offsets of a segment's vertices: the unit table scaled by the half and third sizes.
    const auto offset = [&](const CBarVertex& v) {
        // The last branch of each chain takes every remaining code as the negative third, so a new
        // code in the tables needs its own branch here.
        const int dx = v.dx == 1    ? size.halfWidth
                       : v.dx == -1 ? -size.halfWidth
                       : v.dx == 2  ? size.thirdWidth
                                    : -size.thirdWidth;
        const int dy = v.dy == 1    ? size.halfHeight
                       : v.dy == -1 ? -size.halfHeight
                       : v.dy == 3  ? size.thirdHeight
                                    : -size.thirdHeight;
        return CPoint(dx, dy);
    };
    DrawPushState();
    DrawOrtho11Begin();
    DrawDisable(GL_TEXTURE_2D);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    for (int segment = 0; segment < 5; ++segment) {
        const CBarVertex* vertices = segment == 0 ? FIRST_SEGMENT : segment == 4 ? LAST_SEGMENT : MIDDLE_SEGMENT;
        // The counts must match the table lengths, because only a bare pointer to the vertices is
        // kept.
        const int count = segment == 0 || segment == 4 ? 6 : 4;
        const int32_t cx = x0 + segment * size.width;
        if (segment > 0) {
            // The separator on the fill's left edge.
            const float left = static_cast<float>(cx - size.halfWidth);
            CVidMode::DrawGradientLine(left, static_cast<float>(y0 + size.halfHeight), left,
                                       static_cast<float>(y0 - size.halfHeight), 1.0f, OUTLINE_COLOR, SEPARATOR_EDGE);
        }
        // The outline is a slightly larger opaque copy of the segment, pushed out by one pixel, or
        // by two on the negative y side. It has to be drawn before the fill, which would otherwise
        // be hidden under it.
        DrawBegin(DRAW_TRIANGLE_STRIP);
        DrawColor(OUTLINE_COLOR);
        for (int i = 0; i < count; ++i) {
            const CPoint d = offset(vertices[i]);
            const int ox = d.x < 0 ? -1 : d.x > 0 ? 1 : 0;
            const int oy = d.y < 0 ? -2 : d.y > 0 ? 1 : 0;
            DrawVertex(static_cast<short>(cx + d.x + ox), static_cast<short>(y0 + d.y + oy));
        }
        DrawEnd();
        DrawBegin(DRAW_TRIANGLE_STRIP);
        for (int i = 0; i < count; ++i) {
            const CPoint d = offset(vertices[i]);
            // The colour is set per vertex, so the fill blends from the full colour on the
            // negative y side to the shade on the other.
            if (segment < filled)
                DrawColor((d.y <= 0 ? colour : shade) | FILL_ALPHA);
            else
                DrawColor(EMPTY_COLOR);
            DrawVertex(static_cast<short>(cx + d.x), static_cast<short>(y0 + d.y));
        }
        DrawEnd();
    }
    DrawDisable(GL_BLEND);
    DrawOrtho11End();
    DrawPopState();
}
