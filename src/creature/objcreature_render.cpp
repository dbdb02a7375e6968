// Drawing a creature: the gate of fog, sight and activity, its light (area, hour, infravision,
// fog dimming, time stop), its translucency (blur, shimmer, statistic), and the order of its
// pieces: path lines, blood, mirror images, ground cover, body (with its blur images), front
// mirror images, sprite effects and one protective cover. Also the orv's choice among its attack
// moves and the blur trail.
#include <algorithm>
#include <cstdint>

#include "animation/objanimation.h"
#include "animation/objanimationmonster.h"
#include "app/ckorvanquorin.h"
#include "area/careafile.h"
#include "area/cgamearea.h"
#include "area/csearchbitmap.h"
#include "area/cvisibility.h"
#include "creature/objcreature.h"
#include "creature/objcreature_covers.h"
#include "fx/cblood.h"
#include "game/ctimerworld.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "screens/vanscreenmap.h"
#include "screens/vanscreenworld.h"
#include "video/QuVideo.h"

namespace {

// The intersection of the two rectangles is not empty (left and top inside, right and bottom
// outside).
bool Overlaps(const CRect& a, const CRect& b) {
    // The strict comparison makes touching edges count as apart: a right edge of 10 against a left
    // edge of 10 gives false, and so does an empty rectangle.
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// The point held inside the area's pixels.
CPoint ClampToArea(const CPoint& point, const CSize& size) {
    // A width of 100 allows x from 0 to 99. The inner max keeps the upper bound from falling below
    // 0 for an empty area, which std::clamp does not permit.
    return CPoint(std::clamp<int32_t>(point.x, 0, std::max<int32_t>(0, size.cx - 1)),
                  std::clamp<int32_t>(point.y, 0, std::max<int32_t>(0, size.cy - 1)));
}

// The fog cell of an area point already inside the area, or -1 outside the map. The index is a
// signed 16-bit value, as the map's own numbering is.
int32_t FogCell(const CVisibilityMap& map, const CPoint& point) {
    // Cells are numbered row by row: in a map 10 cells wide, row 2 and column 3 give cell 23.
    const int32_t wide =
        (point.y / CVisibilityMap::SQUARE_SIZEY) * map.m_nWidth + point.x / CVisibilityMap::SQUARE_SIZEX;
    const auto index = static_cast<int16_t>(wide);
    // The sign is tested before the unsigned comparison. A wide value of 40000 narrows to -25536
    // and is refused here, so a result of 0 or more can index m_pMap directly.
    if (index < 0 || static_cast<uint32_t>(index) >= map.m_nTiles || map.m_pMap == nullptr) return -1;
    return index;
}

// Accepts FogCell's -1 and answers false for it before the map is touched.
bool Explored(const CVisibilityMap& map, int32_t cell) {
    return cell >= 0 && (map.m_pMap[cell] & CVisibilityMap::EXPLORED_FLAG) != 0;
}

const CVanGame* GameOf() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

} // namespace

// Picks the attack from a roll w: up to 24 slash, up to 49 backslash, up to 74 jab, and above that
// a shot. A roll of 80 takes the first shooting group, 88 or more the second.
int16_t CGameSprite::OrvAttack(int w, int16_t& shootGroup, char& shootSplit) {
    if (w <= 24) return SEQ_ATTACK_SLASH;
    if (w <= 49) return SEQ_ATTACK_BACKSLASH;
    if (w <= 74) return SEQ_ATTACK_JAB;
    if (w <= 87) {
        shootGroup = CGameAnimationTypeMonster::SEQ_SHOOT1_BAM;
        shootSplit = CGameAnimationTypeMonster::SEQ_SHOOT1_SPLIT;
    } else {
        shootGroup = CGameAnimationTypeMonster::SEQ_SHOOT2_BAM;
        shootSplit = CGameAnimationTypeMonster::SEQ_SHOOT2_SPLIT;
    }
    // Both shots return the same sequence, and the two reference arguments tell them apart. The
    // three melee results leave those arguments unchanged.
    return SEQ_SHOOT;
}

// Puts the trail point one move step behind the creature, opposite to its facing. Render later
// spaces the blur images by the distance between this point and the current position.
void CGameSprite::InitBlur() {
    m_ptBlurTrail = m_pos;
    // Without an animation the step is 0, the trail point equals the position, and Render draws a
    // single body instead of a trail.
    const int32_t scale = m_animation != nullptr ? m_animation->GetMoveScale() : 0;
    const int16_t facing = static_cast<int16_t>(m_nDirection & 0xF);
    // With a scale of 8, facing 4 moves the trail by +8 in x only, facing 12 by -8 in x only, and
    // facing 6 by +8 in x and +6 in y. Facings 0, 1, 8 and 9 shift y alone.
    if (facing >= 2 && facing <= 7) m_ptBlurTrail.x += scale;
    if (facing >= 10) m_ptBlurTrail.x -= scale;
    // Vertical steps are three quarters of horizontal ones, rounded down: 8 gives 6, and 9 also
    // gives 6.
    const int32_t depth = (3 * scale) >> 2;
    if (facing >= 6 && facing <= 11) m_ptBlurTrail.y += depth;
    if (facing <= 3 || facing >= 14) m_ptBlurTrail.y -= depth;
}

int CGameSprite::SuppressHitPointsDisplay() const {
    // Either source is enough: the creature's own base flag or a spell state in its derived
    // statistics.
    if ((m_baseStats.m_flags & CCreatureFileHeader::FLAG_HIDE_HIT_POINTS) != 0) return 1;
    return m_derivedStats.GetSpellState(SPLSTATE_HIDE_HIT_POINTS) ? 1 : 0;
}

namespace {

const CSpriteCover* FindCoverKind(uint8_t kind) {
    // A linear search of the shared cover table; a kind that is not listed gives null, which both
    // callers below pass on.
    for (const CSpriteCover& cover : SPRITE_COVERS)
        if (cover.kind == kind) return &cover;
    return nullptr;
}

} // namespace

const char* CGameSprite::CoverPicture(uint8_t kind) {
    const CSpriteCover* cover = FindCoverKind(kind);
    return cover != nullptr ? cover->picture : nullptr;
}

CVidCell* CGameSprite::CoverCell(uint8_t kind) {
    const CSpriteCover* cover = FindCoverKind(kind);
    if (cover == nullptr) return nullptr;
    // The table holds a pointer to member, so the same entry leads to a different cell in each
    // creature. The cell returned stays the creature's own and must not be deleted.
    CVidCell* cell = &(this->*cover->cell);
    // The picture is named only on first use; later calls return the cell as it stands, without
    // setting its resource again.
    if (cell->GetResRef() == CResRef()) cell->SetResRef(CResRef(cover->picture));
    return cell;
}

// Returns the render flag for the creature's light and may replace tint with the infravision glow.
// When no glow applies, tint is left as the caller passed it.
uint32_t CGameSprite::LightingFor(const CGameArea& area, uint32_t globalTint, uint32_t& tint) const {
    const CVantorix& view = area.m_cVantorix;
    const bool dayNight = (view.m_areaType & CAreaFileHeader::TYPE_DAY_NIGHT) != 0;
    const bool dark = (view.m_areaType & CAreaFileHeader::TYPE_DUNGEON) != 0;
    const bool nightTilesShown = (view.m_areaType & CAreaFileHeader::TYPE_EXTENDED_NIGHT) != 0 &&
                                 view.m_dayNightMode[0] == CVantorix::MODE_NIGHT;
    const bool alive = (GetActiveStats().GetGeneralState() & STATE_DEAD) == 0;
    // Infravision matters only while the area counts someone who has it, and it shows only living
    // creatures whose animation can be detected that way.
    if (area.m_nInfravisionCount > 0 && alive && m_animation.DetectedByInfravision()) {
        const CVanGame* game = GameOf();
        const uint32_t time =
            (game != nullptr ? game->m_worldTimer.m_gameTime : 0) % CTimerWorld::TIMESCALE_MSEC_PER_DAY;
        // Night runs across midnight, so the hour is dark when it is past nightfall or before
        // dawn; requiring both would never hold.
        const bool darkEnough =
            dark || (dayNight && (time >= CTimerWorld::TIME_NIGHT || time < CTimerWorld::TIME_DAWN));
        if (darkEnough) {
            // The creature's light is weighed against the global tint except in a dungeon without
            // day and night or where night tiles are shown; there full white leaves it unscaled.
            const uint32_t reference = (dark && !dayNight) || nightTilesShown ? 0xFFFFFFu : globalTint;
            int32_t d[3];
            for (int c = 0; c < 3; ++c) {
                const int32_t night = (CVantorix::RGB_NIGHT_COLOR >> (8 * c)) & 0xFF;
                const int32_t light = (tint >> (8 * c)) & 0xFF;
                const int32_t g = (reference >> (8 * c)) & 0xFF;
                // Measures how far each channel falls short of the night colour plus 25. The light
                // is scaled first: 200 under a reference of 128 counts as 100. Channel 0 is the
                // lowest byte, red.
                d[c] = night + 25 - light * g / 255;
            }
            // The weighted sum is cut to a whole number after each step, which affects the result:
            // 30 in all three channels gives 8, then 25, then 28, where a single sum would give
            // about 30.
            float luminance = static_cast<float>(static_cast<int32_t>(0.299f * static_cast<float>(d[0])));
            luminance = static_cast<float>(static_cast<int32_t>(luminance + 0.587f * static_cast<float>(d[1])));
            const auto level = static_cast<int32_t>(luminance + 0.114f * static_cast<float>(d[2]));
            // A level of 0 or less means the creature is lit well enough already, so it falls
            // through to the ordinary light below.
            if (level > 0) {
                // Darker surroundings give a stronger red up to the cap: level 28 gives 184, and
                // from level 52 on it stays at 255. Green and blue are fixed at 100.
                const uint32_t red = static_cast<uint32_t>(std::min(255, 3 * level + 100));
                tint = red | (100u << 8) | (100u << 16);
                return RENDER_AREA_TINT;
            }
        }
    }
    // The global tint flag is for day-and-night areas on their ordinary tiles. Where the extended
    // night tiles are shown, or the area has no day and night, the area tint is used.
    return dayNight && !nightTilesShown ? RENDER_TINTED : RENDER_AREA_TINT;
}

// Combines three sources of translucency in a fixed order: blur sets a value, the shimmer replaces
// it, and the statistic can only raise the outcome.
uint8_t CGameSprite::BodyTransparency(uint32_t updateCounter) const {
    uint8_t transparency = 0;
    const CVanGame* game = GameOf();
    if (m_stateVisualPlaying[CMessageVisualEffect::BLUR] != 0 &&
        (game == nullptr || game->m_options.m_bFasterBlur == 0))
        transparency = BLUR_TRANSPARENCY;
    if (m_bInvisibilityShown != 0) {
        const uint32_t u = updateCounter % 80;
        // The shimmer swings over 80 updates: 180 at u 0 falls to 141 at 39, then 140 at 40 rises
        // to 179 at 79, so the cycle joins without a jump.
        transparency = static_cast<uint8_t>(u <= 39 ? 180 - u : u + 100);
    }
    const int16_t translucent = GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_TRANSLUCENT);
    // Only the low byte of the statistic is kept, and taking the larger value means a weak
    // statistic cannot make a shimmering creature more solid.
    if (translucent > 0) transparency = std::max(transparency, static_cast<uint8_t>(translucent & 0xFF));
    return transparency;
}

// Draws one image beside the creature if it is in view, not behind an obstacle and on explored
// ground. The reference arguments are shared with Render, so rFx and ptReference must already be
// calculated.
void CGameSprite::RenderMirrorImage(int index, CRect& rFx, CRect& rGCBounds, CRect& rViewport, CPoint& ptReference,
                                    CSearchBitmap* search, CVisibilityMap* visibility, CVidMode* mode, uint32_t& tint,
                                    uint8_t& dither, uint8_t& fillOnUnlock, uint32_t& flags) {
    if (index < 0 || index >= MIRROR_IMAGES_MAX || m_pArea == nullptr || m_animation == nullptr) return;
    CPoint image(m_pos.x + mirrorImagePlacementX[index], m_pos.y + mirrorImagePlacementY[index]);
    image.y += m_pArea->GetHeightOffset(image, m_listType);
    // Fills rGCBounds for this image; both the view test next and the final draw depend on it.
    m_animation->CalculateGCBoundsRect(rGCBounds, image, ptReference, m_posZ, rFx.Width(), rFx.Height());
    if (!Overlaps(rGCBounds, rViewport)) return;
    // The clamped point serves only the terrain and fog lookups, which need a place inside the
    // area. The image itself is still drawn at its own position.
    const CPoint clamped = ClampToArea(image, m_pArea->m_cVantorix.m_areaSize);
    if (search != nullptr) {
        int16_t terrain = 0;
        const CPoint cell(clamped.x / CPathSearch::GRID_SQUARE_SIZEX, clamped.y / CPathSearch::GRID_SQUARE_SIZEY);
        // Terrain 14 (an opening the walkers cannot take) does not hide an image.
        if (search->GetLOSCost(cell, GetTerrainTable(), terrain, 0) == CSearchBitmap::COST_IMPASSABLE && terrain != 14)
            return;
    }
    if (visibility == nullptr || !Explored(*visibility, FogCell(*visibility, clamped))) return;
    const CVanGame* game = GameOf();
    if (m_id == m_pArea->m_iPicked && m_id != m_pArea->m_iPickedTarget && game != nullptr &&
        game->m_options.m_bUseCharacterHighlights != 0)
        flags |= RENDER_HIGHLIGHT;
    m_animation->Render(&m_pArea->m_cVantorix, mode, rFx, image, ptReference, flags | RENDER_TRANSLUCENT, tint,
                        rGCBounds, dither, fillOnUnlock, m_posZ, MIRROR_TRANSPARENCY, this);
}

// Draws one cover animation over the creature through the effect surface. A brightest value other
// than 0 takes precedence over transparency, and with neither the cover is drawn plainly.
void CGameSprite::RenderSpriteCover(CVidMode* /*mode*/, CVidCell* cell, uint32_t flags, uint8_t brightest,
                                    uint8_t transparency, int keepRect, int dither) {
    if (cell == nullptr || m_pArea == nullptr) return;
    CPoint centre;
    CSize size;
    // A cover without a frame (its animation not loaded) has nothing to draw.
    if (!cell->GetCurrentCenterPoint(centre) || !cell->GetCurrentFrameSize(size) || size.cx <= 0 || size.cy <= 0)
        return;
    CRect rectFx(0, 0, size.cx, size.cy);
    const int32_t x = m_pos.x;
    const int32_t y0 = m_pos.y + m_pArea->GetHeightOffset(m_pos, m_listType) + 1;
    if (brightest != 0)
        flags |= RENDER_BRIGHTEST | CVantorix::FXPREP_COPYFROMBACK;
    else if (transparency != 0)
        flags |= RENDER_TRANSLUCENT | CVantorix::FXPREP_COPYFROMBACK;
    else
        flags |= 0x1;
    CVantorix& view = m_pArea->m_cVantorix;
    // Prepare, lock, render, clip, unlock and copy back must follow in this order. A failed
    // preparation or lock returns before anything needs unlocking.
    if (!view.FXPrep(rectFx, flags, CPoint(x, y0 + m_posZ), centre)) return;
    if (!view.FXLock(rectFx, flags)) return;
    view.FXRender(cell, centre.x, centre.y, flags, transparency);
    // The frame's rectangle in area coordinates, without the creature's height: x of 100 with a
    // centre of 20 and a width of 40 covers 80 to 120.
    const CRect frame(x - centre.x, y0 - centre.y, x - centre.x + size.cx, y0 - centre.y + size.cy);
    view.FXRenderClippingPolys(x, y0 - m_posZ, m_posZ, CPoint(centre.x, centre.y + m_posZ), frame,
                               static_cast<uint8_t>(dither), flags);
    // The rectangle and its origin are handed to the unlock only when keepRect is set; every cover
    // drawn by Render passes 0.
    const CPoint origin = keepRect != 0 ? CPoint(x + centre.x, y0 + m_posZ + centre.y) : CPoint(0, 0);
    view.FXUnlock(flags, keepRect != 0 ? &rectFx : nullptr, origin);
    view.FXBltFrom(rectFx, x, y0 + m_posZ, centre.x, centre.y, flags);
}

// Draws the whole creature back to front. Early returns settle whether it is seen at all, then
// light and translucency are worked out once and shared by every piece, so the order of the calls
// is the order of the layers.
void CGameSprite::Render(CGameArea* area, CVidMode* mode) {
    if (area == nullptr) return;
    const CDerivedStats& stats = GetActiveStats();
    const bool activity = m_active != 0 && m_activeAI != 0 && m_activeImprisonment != 0;
    // The tracking arrow shows even where the creature itself is hidden.
    if (m_nTrackingTicks > 0) {
        if (!activity) return;
        if (stats.GetAtOffset(CDerivedStats::OFFSET_SUMMONDISABLE) == 0 && m_pArea == area)
            RenderTrackingArrow(area, mode);
    }
    const uint32_t state = stats.GetGeneralState();
    const bool dead = (state & STATE_DEAD) != 0;
    // The dead are exempt from the sight countdown, so a body stays drawn after a living creature
    // in its place would have vanished.
    if (!activity || (!dead && m_nVisibleCountdown <= 0) || m_pArea != area || m_animation == nullptr) return;
    const uint8_t enemyAlly = m_typeAI.m_enemyAlly;
    // Creatures beyond the control cutoff disappear entirely when invisible, while those within it
    // are still drawn, with the shimmer from BodyTransparency.
    if (enemyAlly > CAIObjectType::EA_CONTROLCUTOFF && m_bInvisibilityShown != 0 && (state & STATE_INVISIBLE) != 0)
        return;
    if (stats.GetAtOffset(CDerivedStats::OFFSET_SUMMONDISABLE) != 0 ||
        stats.GetAtOffset(CDerivedStats::OFFSET_DONOTDRAW) != 0)
        return;

    CVantorix& view = area->m_cVantorix;
    CVisibilityMap& visibility = area->m_visibility;
    const int32_t cell = FogCell(visibility, ClampToArea(m_pos, view.m_areaSize));
    // Beyond hiding the creature on unexplored ground, this guarantees that cell is a valid index,
    // which the fog dimming further down relies on.
    if (!Explored(visibility, cell)) return;

    int32_t viewX = 0;
    int32_t viewY = 0;
    view.GetViewPosition(viewX, viewY);
    // The viewport moved into area coordinates, so it can be compared directly with the bounds of
    // the body and its images.
    CRect visible(viewX, viewY, viewX + view.m_rectViewPort.Width(), viewY + view.m_rectViewPort.Height());

    const CVanGame* game = GameOf();
    const CGameOptions* options = game != nullptr ? &game->m_options : nullptr;
    const bool cutScene = m_bInCutScene != 0 || (game != nullptr && game->InCutScene());
    const CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    const bool paused = world != nullptr && world->m_bPaused != 0;
    if (options != nullptr && !cutScene) {
        const bool debug = options->m_bDebugMode != 0;
        const bool controlled = GetAIType()->m_enemyAlly <= CAIObjectType::EA_CONTROLCUTOFF;
        bool actions = false;
        // Modes 1 and 2 show the actions of controlled creatures, 3 and 4 those of any creature in
        // debug mode; the odd modes also require the game to be paused.
        switch (options->m_nRenderActions) {
        case 1:
            actions = paused && controlled;
            break;
        case 2:
            actions = controlled;
            break;
        case 3:
            actions = paused && debug;
            break;
        case 4:
            actions = debug;
            break;
        default:
            break;
        }
        if (actions) RenderActions();
        if (options->m_nRenderPath != 0 && m_pPath != nullptr && m_nPath > 1 && mode != nullptr) {
            const CGameArea* shown = game->GetVisibleArea();
            const CVantorix& lines = shown != nullptr ? shown->m_cVantorix : view;
            int32_t scrollX = 0;
            int32_t scrollY = 0;
            lines.GetViewPosition(scrollX, scrollY);
            const CRect& port = lines.m_rectViewPort;
            // Turns a path node into the screen position of its square's centre. Nodes count rows
            // from the bottom: node 0 lies in column 0 of the last row, hence the subtraction from
            // GRID_ACTUALY - 1.
            const auto screen = [&](int32_t node) {
                const int32_t column = node % CPathSearch::GRID_ACTUALX;
                const int32_t row = CPathSearch::GRID_ACTUALY - 1 - node / CPathSearch::GRID_ACTUALX;
                return CPoint(
                    CPathSearch::GRID_SQUARE_SIZEX * column + CPathSearch::GRID_SQUARE_SIZEX / 2 - scrollX + port.left,
                    CPathSearch::GRID_SQUARE_SIZEY * row + CPathSearch::GRID_SQUARE_SIZEY / 2 - scrollY + port.top);
            };
            // Joins neighbouring nodes, so 5 nodes make 4 lines; the bound keeps the second node
            // inside the path.
            for (int i = 0; i + 1 < m_nPath; ++i) {
                const CPoint from = screen(m_pPath[i]);
                const CPoint to = screen(m_pPath[i + 1]);
                mode->DrawLine2d(from.x, from.y, to.x, to.y, port, m_marker.m_rgbColor, 1.0f, 0.0f, 0.0f, -1.0f, 0.0f);
            }
        }
    }
    // While the map screen is the active engine, drawing ends here: action and path lines may
    // already be out, but no blood, body or cover follows.
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetEngineMap() != nullptr &&
        g_pKorvanQuorin->m_pActiveEngine == static_cast<CWarp*>(g_pKorvanQuorin->GetEngineMap()))
        return;

    for (POSITION pos = m_lBlood.GetHeadPosition(); pos != nullptr;) {
        // GetNext moves the position on before the entry is drawn. This pass takes the blood that
        // belongs under the body and the last loop takes the rest, so each entry is drawn once.
        CBlood* blood = m_lBlood.GetNext(pos);
        if (blood != nullptr && blood->DrawnUnderBody()) blood->Render(mode);
    }

    CGameAnimationType* animation = m_animation;
    CRect rectFx;
    CPoint reference;
    // Needed before any piece is drawn: the mirror images and the body all take their size and
    // reference point from here.
    animation->CalculateFxRect(rectFx, reference, m_posZ);
    const uint8_t listType = m_listType;
    // The ground height shifts only where the creature is drawn; fog and blur distances still use
    // m_pos.
    const CPoint drawn(m_pos.x, m_pos.y + area->GetHeightOffset(m_pos, listType));
    uint8_t dither =
        (m_id == area->m_iPicked || (options != nullptr && options->m_bAlwaysDither != 0) || paused) ? 1 : 0;
    uint32_t tint = area->GetTintColor(CPoint(drawn.x, drawn.y + m_posZ), listType);
    const uint32_t globalTint = mode != nullptr ? mode->GetGlobalTintColor() : 0xFFFFFFu;
    uint32_t flags = LightingFor(*area, globalTint, tint);
    // Dims a creature that is fading from sight or standing in fog. The mask clears each channel's
    // lowest bit so that the shift cannot spill into its neighbour: 0xFF8040 becomes 0x7F4020.
    if ((!dead && m_nVisibleCountdown <= VISIBLE_DELAY) ||
        (visibility.m_pMap[cell] & CVisibilityMap::VISIBILITY_MASK) == 0)
        tint = (tint & 0xFEFEFEu) >> 1;
    // The caster of a time stop and those immune to it keep their colours while the rest are drawn
    // grey.
    if (game != nullptr &&
        (m_id == game->m_timeStopCasterId || stats.GetAtOffset(CDerivedStats::OFFSET_IMMUNETOTIMESTOP) != 0)) {
        if (game->m_nTimeStop > 0) flags |= RENDER_NO_TIMESTOP_GREY;
        if (game->m_nSepiaToneCounter > 0) flags |= RENDER_NO_AREA_GREY;
    }
    const uint8_t transparency = BodyTransparency(g_pQuorin != nullptr ? g_pQuorin->m_nFrameCount : 0);

    CRect bounds;
    uint8_t fillOnUnlock = 0;
    CSearchBitmap* search = &area->m_searchBitmap;
    // Captures by reference, so each image uses tint, dither and flags as they stand when it is
    // drawn, including flags added between the rear and the front images.
    const auto mirror = [&](int index) {
        RenderMirrorImage(index, rectFx, bounds, visible, reference, search, &visibility, mode, tint, dither,
                          fillOnUnlock, flags);
    };
    // Image n is drawn when the count is above n, with the count capped at the size of the
    // placement tables. With 4 images, 2, 0 and 1 come before the body and 3 after it.
    const uint8_t images = std::min(m_nMirrorImages, MIRROR_IMAGES_MAX);
    if (images > 2) mirror(2);
    if (images > 4) mirror(4);
    if (images > 6) mirror(6);
    if (images >= 1) mirror(0);
    if (images > 1) mirror(1);

    if (m_stateVisualPlaying[CMessageVisualEffect::GREASE_POOL] != 0)
        RenderSpriteCover(mode, &m_vcGreasePool, RENDER_TINTED, 0, 0, 0, dither);

    // Set after the rear images and the ground cover, so from here on it marks the body and the
    // front images.
    if (m_id == area->m_iPicked && m_id != area->m_iPickedTarget && options != nullptr &&
        options->m_bUseCharacterHighlights != 0)
        flags |= RENDER_HIGHLIGHT;
    if (options != nullptr && options->m_bNearestNeighbourScaling != 0) flags |= RENDER_NEAREST;

    const CRect areaRect(0, 0, view.m_areaSize.cx, view.m_areaSize.cy);
    // Draws one copy of the body at a point, skipping it when its bounds miss either the view or
    // the area. Every blur copy is tested separately, so part of a trail may show at the edge.
    const auto body = [&](const CPoint& at) {
        animation->CalculateGCBoundsRect(bounds, at, reference, m_posZ, rectFx.Width(), rectFx.Height());
        if (!Overlaps(bounds, visible) || !Overlaps(bounds, areaRect)) return;
        animation->Render(&view, mode, rectFx, at, reference, flags, tint, bounds, dither, 0, m_posZ, transparency,
                          this);
    };
    if (m_stateVisualPlaying[CMessageVisualEffect::BLUR] != 0 && m_ptBlurTrail != m_pos) {
        // Half the distance to the trail point. With the creature at x 100 and the trail at 92 the
        // step is 4, and the four copies stand at 100, 96, 92 and 88, reaching beyond the trail
        // point.
        const CPoint step((m_pos.x - m_ptBlurTrail.x) >> 1, (m_pos.y - m_ptBlurTrail.y) >> 1);
        for (int i = 0; i < 4; ++i)
            body(CPoint(drawn.x - i * step.x, drawn.y - i * step.y));
    } else {
        body(drawn);
    }

    // The odd images from 3 upwards are drawn over the body, from the highest index down.
    if (images > 7) mirror(7);
    if (images > 5) mirror(5);
    if (images > 3) mirror(3);

    RenderSpriteEffect(mode, 0, dither);

    // At most one cover is drawn, the first active one in this order, so a sanctuary hides a globe
    // and a globe hides entangling or a web.
    if (m_stateVisualPlaying[CMessageVisualEffect::SANCTUARY] != 0)
        RenderSpriteCover(mode, &m_vcSanctuary, RENDER_TINTED, 1, 0, 0, dither);
    else if (m_stateVisualPlaying[CMessageVisualEffect::MINOR_GLOBE] != 0)
        RenderSpriteCover(mode, &m_vcMinorGlobe, 0, 0, GLOBE_TRANSPARENCY, 0, dither);
    else if (m_stateVisualPlaying[CMessageVisualEffect::SHIELD_GLOBE] != 0)
        RenderSpriteCover(mode, &m_vcShieldGlobe, 0, 0, GLOBE_TRANSPARENCY, 0, dither);
    else if (m_stateVisualPlaying[CMessageVisualEffect::ENTANGLE] != 0)
        RenderSpriteCover(mode, &m_vcEntangle, RENDER_TINTED, 1, 0, 0, dither);
    else if (m_stateVisualPlaying[CMessageVisualEffect::WEB_HOLD] != 0)
        RenderSpriteCover(mode, &m_vcWebHold, RENDER_TINTED, 0, 0, 0, dither);

    for (POSITION pos = m_lBlood.GetHeadPosition(); pos != nullptr;) {
        CBlood* blood = m_lBlood.GetNext(pos);
        if (blood != nullptr && !blood->DrawnUnderBody()) blood->Render(mode);
    }
}
