// Wall polygons over sprites: the layout's walls that stand in front of a sprite are cut out of
// the effect surface the sprite is composed on, so that it disappears behind buildings and
// doors. Walls are found through the layout's 640 x 480 wall-group grid; small ones are
// rasterised once per layout, large ones filled directly from a thinned outline. The walls come
// from the view's checked copy of the layout: a polygon or group the file got wrong is empty.
#include <algorithm>
#include <cstring>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/vantorix.h"
#include "game/vangame.h"
#include "video/QuVidCell.h"
#include "video/QuVidPoly.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

// Vertices of thinned outlines are kept when farther than these (squared) from the last kept.
constexpr int32_t FAR_SQUARED = 400;
// 100 is a distance of 10 pixels and 400 one of 20. FilterVerts also uses this lower value to
// count the long steps of an outline before it picks a threshold.
constexpr int32_t NEAR_SQUARED = 100;
constexpr int DENSE_FAR_VERTICES = 60;
// Effect-surface pixel written by the shaded line function: black, partly transparent.
constexpr uint32_t SHADED_PIXEL = 0x4F000000u;
// The mode word's bits: cut out, dithered, mirrored, upside down, shaded.
constexpr uint32_t MODE_CUT = CVidPoly::FILL_SOLID;
constexpr uint32_t MODE_MIRRORED = CVidPoly::FILL_MIRRORED;
constexpr uint32_t MODE_UPSIDE_DOWN = CVidPoly::FILL_BOTTOM_UP;
constexpr uint32_t MODE_SHADED = CVidPoly::FILL_SHADED;

// In 64 bits: a layout's vertices span the whole 16-bit range, whose squares pass 32 bits.
int64_t Squared(const CPoint& a, const CPoint& b) {
    // Two x values at opposite ends of the 16-bit range differ by 65535, whose square is
    // 4294836225.
    const int64_t dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The vertices in the renderer's form, moved by -offset (points left of or above the offset wrap
// far outside any clip, so the fill leaves them out).
std::vector<CVIDPOLY_VERTEX> FillVertices(const std::vector<CPoint>& outline, const CPoint& offset) {
    // With an offset of 8, an x of 5 becomes -3 and is stored as 65533. Callers hand SetPoly a
    // pointer into the returned vector, and keep it in a local until the fill is done.
    std::vector<CVIDPOLY_VERTEX> out(outline.size());
    for (size_t n = 0; n < outline.size(); ++n)
        out[n] = CVIDPOLY_VERTEX{static_cast<uint16_t>(outline[n].x - offset.x),
                                 static_cast<uint16_t>(outline[n].y - offset.y)};
    return out;
}

// Cutting out wins over shading when both bits are set. With neither, the colour stays and the
// alpha byte is halved: 0xFF becomes 0x7F.
void ApplyMaskPixel(uint32_t& pixel, uint32_t mode) {
    if ((mode & MODE_CUT) != 0)
        pixel = 0;
    else if ((mode & MODE_SHADED) != 0)
        pixel = SHADED_PIXEL;
    else
        pixel = (pixel & 0x00FFFFFFu) | ((pixel >> 25) << 24);
}

} // namespace

namespace {

CVidMode* VideoMode() { return g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr; }
// A missing mode counts as not faded, so a caller still needs its own null test before it uses the
// mode.
bool FullyFaded(const CVidMode* mode) { return mode != nullptr && mode->m_nFade == 0; }

} // namespace

bool CVantorix::FXPrep(CRect& rect, uint32_t flags, const CPoint& pos, const CPoint& centre) {
    CVidMode* mode = VideoMode();
    if (mode == nullptr) return false;
    // Only a copy from the back buffer depends on where the sprite stands, so the other case
    // passes zero points and an empty rectangle.
    if ((flags & FXPREP_COPYFROMBACK) != 0) return mode->FXPrep(rect, flags, ToViewport(pos), centre, m_rectViewPort);
    return mode->FXPrep(rect, flags, CPoint(0, 0), CPoint(0, 0), CRect(0, 0, 0, 0));
}

bool CVantorix::FXLock(CRect& rect, uint32_t flags) {
    CVidMode* mode = VideoMode();
    return mode != nullptr && mode->FXLock(rect, flags);
}

// Returns 0 without a mode or cell, but 1 when the screen is fully faded: nothing is drawn then,
// yet the caller sees success. The cell's tint is changed only for the duration of the call.
int CVantorix::FXRender(CVidCell* cell, int x, int y, uint32_t flags, int transparency) {
    CVidMode* mode = VideoMode();
    if (mode == nullptr || cell == nullptr) return 0;
    if (FullyFaded(mode)) return 1;
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    const uint32_t tint = cell->GetTintColor();
    if (game != nullptr && game->m_bTimeStopGreyscale != 0 && (flags & FX_NO_GREYSCALE) == 0) {
        flags |= FX_GREYSCALE;
        if ((flags & FX_AS_IS) == 0) {
            // The sum of the three channels is divided by 4, not 3, so the grey is darker than
            // their average: white gives 765 / 4 = 191. The same value then goes into all three
            // channels.
            const uint32_t g = ((tint & 0xFF) + (tint >> 8 & 0xFF) + (tint >> 16 & 0xFF)) / 4;
            cell->SetTintColor(mode->ApplyFadeAmount(g | g << 8 | g << 16));
        }
    } else {
        // The second tone is considered only when greyscale does not apply, so the two flags are
        // not both added here.
        if (game != nullptr && game->m_bSecondTone != 0 && (flags & FX_NO_SECOND_TONE) == 0) flags |= FX_SECOND_TONE;
        if ((flags & FX_AS_IS) == 0) cell->SetTintColor(mode->ApplyFadeAmount(tint));
    }
    const int result = mode->FXRender(cell, x, y, flags | FX_TINT_HANDLED, transparency);
    // Without this the next call would start from the already faded or grey tint and darken it
    // again.
    cell->SetTintColor(tint);
    return result;
}

int CVantorix::FXRenderAlpha(CVidCell* cell, int x, int y, uint32_t flags, int transparency) {
    CVidMode* mode = VideoMode();
    if (mode == nullptr) return 0;
    if (FullyFaded(mode)) return 1;
    // Unlike FXRender, this passes the cell's tint and the flags on as they stand.
    return mode->FXRenderAlpha(cell, x, y, flags, transparency);
}

bool CVantorix::FXUnlock(uint32_t flags, const CRect* rect, const CPoint& origin) {
    CVidMode* mode = VideoMode();
    return mode != nullptr && mode->FXUnlock(flags, rect, origin);
}

bool CVantorix::FXBltFrom(CRect& rect, int x, int y, int cx, int cy, uint32_t flags) {
    CVidMode* mode = VideoMode();
    if (mode == nullptr) return false;
    if (FullyFaded(mode)) return true;
    const CPoint at = ToViewport(CPoint(x, y));
    return mode->FXBltToBack(rect, at.x, at.y, cx, cy, m_rectViewPort, flags);
}

// Moves a clip given relative to the sprite's rectangle to where that rectangle lands in the
// viewport. When mirrored, the reference point is measured from the opposite edge: in a width of
// 100, a cx of 30 becomes 70.
CRect CVantorix::GetBltClip(const CRect& rect, int x, int y, int cx, int cy, uint32_t flags, const CRect& clip) const {
    if ((flags & MIRROR_FX) != 0) cx = rect.Width() - cx;
    if ((flags & MIRROR_FX_UPDOWN) != 0) cy = rect.Height() - cy;
    CPoint offset = ToViewport(CPoint(x, y));
    // The right and bottom edges still count as inside. A point beyond the viewport is replaced by
    // (-1, -1), the same value GetScreenCoordinates returns.
    if (offset.x < m_rectViewPort.left || offset.x > m_rectViewPort.right || offset.y < m_rectViewPort.top ||
        offset.y > m_rectViewPort.bottom)
        offset = CPoint(-1, -1);
    // With offset.x 200 and cx 30 the sprite starts at 170, so a clip.left of 10 becomes 180.
    return CRect(clip.left + offset.x - cx, clip.top + offset.y - cy, clip.right + offset.x - cx,
                 clip.bottom + offset.y - cy);
}

bool CVantorix::FXBltFromClipped(CRect& rect, int x, int y, int cx, int cy, uint32_t flags, CRect clip) {
    CVidMode* mode = VideoMode();
    if (mode == nullptr) return false;
    if (FullyFaded(mode)) return true;
    const CPoint at = ToViewport(CPoint(x, y));
    // GetBltClip turns only its own copies of cx and cy; the blit gets them unturned together with
    // the mirror flags.
    return mode->FXBltToBack(rect, at.x, at.y, cx, cy, GetBltClip(rect, x, y, cx, cy, flags, clip), flags);
}

// Decides whether a wall hides a sprite standing at the given point. At least three vertices are
// required, so the first two can be read below without another test.
bool CVantorix::WallCovers(const CVanTileLayout::CPolygon& polygon, const CPoint& at, const CRect& rect,
                           uint32_t flags) {
    const std::vector<CPoint>& vertices = polygon.m_vertices;
    if ((polygon.m_nFlags & POLYGON_DISABLED) != 0 || vertices.size() < 3) return false;
    const CRect& box = polygon.m_rBoundingBox;
    if (box.left >= rect.right || box.right < rect.left || box.top >= rect.bottom || box.bottom < rect.top)
        return false;
    // A wall without this flag hides whatever its box meets. A one-sided wall hides only what
    // stands behind the line through its first two vertices.
    if ((polygon.m_nFlags & POLYGON_ONE_SIDED) == 0) return true;
    if ((flags & CLIPPING_IGNORE_VERTICAL) != 0) return false;
    // The ends are ordered left to right so that the sign of the side test does not depend on the
    // order in which the layout stores them.
    const bool firstLeft = vertices[0].x <= vertices[1].x;
    const CPoint& l = firstLeft ? vertices[0] : vertices[1];
    const CPoint& r = firstLeft ? vertices[1] : vertices[0];
    if (l.y == r.y) return at.y < l.y;
    if (l.x == r.x) return false;
    // Not negative means at or above the line on screen. For a line from (0, 0) to (100, 50), the
    // point (50, 10) gives 2500 - 1000 = 1500 and is hidden, while (50, 40) gives 2500 - 4000 =
    // -1500 and is in front. A point exactly on a slanted line is hidden, one on a level line is
    // not.
    const int64_t side =
        static_cast<int64_t>(r.y - l.y) * (at.x - l.x) + static_cast<int64_t>(at.y - l.y) * (l.x - r.x);
    return side >= 0;
}

void CVantorix::GetCoveringWalls(const CPoint& at, const CRect& rect, uint32_t flags, std::vector<int32_t>& out) const {
    out.clear();
    if (!m_cLayout.IsBound() || rect.right < rect.left || rect.bottom < rect.top) return;
    const int32_t columns = m_cLayout.GetWallGroupColumns();
    const int32_t rows = m_cLayout.GetWallGroupRows();
    // Groups are only a coarse preselection, and WallCovers makes the exact test. A rectangle from
    // x 600 to 700 looks in columns 0 and 1; parts outside the grid are clamped away.
    const int32_t firstRow = std::max(0, rect.top / CVanTileLayout::WALL_GROUP_HEIGHT);
    const int32_t lastRow = std::min(rows - 1, rect.bottom / CVanTileLayout::WALL_GROUP_HEIGHT);
    const int32_t firstColumn = std::max(0, rect.left / CVanTileLayout::WALL_GROUP_WIDTH);
    const int32_t lastColumn = std::min(columns - 1, rect.right / CVanTileLayout::WALL_GROUP_WIDTH);
    for (int32_t row = firstRow; row <= lastRow; ++row)
        for (int32_t column = firstColumn; column <= lastColumn; ++column) {
            const std::vector<int32_t>* group = m_cLayout.GetWallGroup(column, row);
            if (group == nullptr) continue;
            for (int32_t number : *group) {
                const CVanTileLayout::CPolygon* polygon = m_cLayout.GetPolygon(number);
                if (polygon != nullptr && WallCovers(*polygon, at, rect, flags)) out.push_back(number);
            }
        }
}

// Thins an outline by looking at vertices 0, 1, 4, 7 and so on, and keeping those far enough from
// the last one kept. The result is a copy, independent of the layout's vertices.
std::vector<CPoint> CVantorix::FilterVerts(const CPoint* vertices, int count, uint8_t polygonFlags) {
    std::vector<CPoint> out;
    if (vertices == nullptr) return out;
    // Here the first two vertices serve only as the line for WallCovers and are not part of the
    // filled shape. The pointer must move before count shrinks, as both steps use the old count.
    if ((polygonFlags & POLYGON_LINE_ONLY) != 0) {
        vertices += std::min(count, 2);
        count -= std::min(count, 2);
    }
    if (count <= 0) return out;
    if (count < FILTER_VERTS_MIN) return std::vector<CPoint>(vertices, vertices + count);
    int far = 0;
    CPoint last = vertices[0];
    for (int n = 1; n < count; n += 3) {
        if (Squared(vertices[n], last) > NEAR_SQUARED) ++far;
        last = vertices[n];
    }
    // With samples 12 pixels apart in a straight line (144 squared), 61 steps select the lower
    // threshold and each sample stays; 60 steps select the higher one and every second sample
    // stays.
    const int64_t keep = far > DENSE_FAR_VERTICES ? NEAR_SQUARED : FAR_SQUARED;
    out.push_back(vertices[0]);
    for (int n = 1; n < count; n += 3)
        if (Squared(vertices[n], out.back()) > keep) out.push_back(vertices[n]);
    return out;
}

// Both caches are keyed by polygon number alone and are never compared with the polygon again.
// They must be emptied before the numbers stand for other polygons; a mask is also indexed with
// the current box, so its size has to match.
void CVantorix::FreeWallCaches() {
    m_polygonMasks.clear();
    m_polygonOutlines.clear();
}

// Returns 1 when a wall was handled or the screen is fully faded, otherwise 0. Walls are chosen
// with the unshifted rectangle and point, while heightOffset moves only the clip in which they are
// cut.
int CVantorix::FXRenderClippingPolys(int x, int y, int heightOffset, const CPoint& centre, const CRect& rect,
                                     uint8_t dithered, uint32_t flags) {
    m_nWallsDrawn = 0;
    CVidMode* mode = VideoMode();
    if (FullyFaded(mode)) return 1;
    if (!m_cLayout.IsBound() || m_cLayout.GetWallGroupColumns() == 0) return 0;
    // Bits 4 and 5 of the flags move to bits 2 and 3, above a base of 1 for plain or 2 for
    // dithered. Flags of 0x10 with dithering give 1 + 4 + 1 = 6.
    const uint32_t modeWord = 1 + 4 * ((flags >> 4) & 3) + (dithered != 0 ? 1 : 0);
    std::vector<int32_t> covering;
    GetCoveringWalls(CPoint(x, y), rect, flags, covering);
    if (covering.empty()) return 0;
    const CRect clip(rect.left, rect.top + heightOffset, rect.right, rect.bottom + heightOffset);
    if (clip.right <= clip.left || clip.bottom <= clip.top) return 0;
    const CPoint origin(x + centre.x, y + centre.y);
    const DrawFilter filter = (flags & FX_NEAREST) != 0 ? GL_NEAREST : GL_LINEAR;
    for (int32_t number : covering) {
        // GetCoveringWalls lists only numbers whose polygon it found, so the pointer is not tested
        // again.
        const CVanTileLayout::CPolygon& polygon = *m_cLayout.GetPolygon(number);
        const CRect& box = polygon.m_rBoundingBox;
        const int64_t area = static_cast<int64_t>(box.right - box.left) * (box.bottom - box.top);
        // A mask costs four bytes for each pixel of the box, 40,000 for 100 x 100, so larger walls
        // cache only their thinned outline and are filled on each call.
        if (area > MAX_RASTERIZED_AREA) {
            auto cached = m_polygonOutlines.find(number);
            if (cached == m_polygonOutlines.end())
                cached =
                    m_polygonOutlines
                        .emplace(number, FilterVerts(polygon.m_vertices.data(),
                                                     static_cast<int>(polygon.m_vertices.size()), polygon.m_nFlags))
                        .first;
            // Thinning can leave too few vertices to enclose anything. The short outline stays
            // cached, so it is not thinned again.
            if (cached->second.size() < 3) continue;
            // In area pixels: the surface's top-left stands for the clip's top-left.
            std::vector<CVIDPOLY_VERTEX> fill = FillVertices(cached->second, CPoint(0, 0));
            CVidPoly poly;
            poly.SetPoly(fill.data(), static_cast<int32_t>(fill.size()));
            if (mode != nullptr)
                mode->FXRenderPoly(&poly, clip, 0, modeWord, origin, (polygon.m_nFlags & POLYGON_CONVEX) != 0);
            ++m_nWallsDrawn;
            continue;
        }
        // A box with no area (or right below left) sizes no mask.
        if (box.right <= box.left || box.bottom <= box.top) continue;
        const int32_t w = box.right - box.left, h = box.bottom - box.top;
        auto mask = m_polygonMasks.find(number);
        if (mask == m_polygonMasks.end()) {
            std::vector<uint32_t> cells(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
            // Copied because the line's two vertices may be erased, which must not touch the
            // layout.
            std::vector<CPoint> outline = polygon.m_vertices;
            if ((polygon.m_nFlags & POLYGON_LINE_ONLY) != 0)
                outline.erase(outline.begin(), outline.begin() + std::min<size_t>(2, outline.size()));
            // With fewer than three vertices the mask stays all zero; it is cached as usual and
            // changes no pixel.
            if (outline.size() >= 3) {
                std::vector<CVIDPOLY_VERTEX> fill = FillVertices(outline, CPoint(box.left, box.top));
                CVidPoly poly;
                poly.SetPoly(fill.data(), static_cast<int32_t>(fill.size()));
                if ((polygon.m_nFlags & POLYGON_CONVEX) != 0)
                    poly.FillConvexPoly(cells.data(), w * 4, CRect(0, 0, w, h), 0xFFFFFFFFu, CVidPoly::FILL_SOLID,
                                        CPoint(0, 0));
                else
                    poly.FillPoly(cells.data(), w * 4, CRect(0, 0, w, h), 0xFFFFFFFFu, CVidPoly::FILL_SOLID,
                                  CPoint(0, 0));
            }
            // The mask holds neither clip nor mode, so one mask serves sprites at different
            // places, mirrored or not.
            mask = m_polygonMasks.emplace(number, std::move(cells)).first;
        }
        ++m_nWallsDrawn;
        // Without a video mode the wall is still counted, and only the drawing is left out.
        if (mode == nullptr) continue;
        uint32_t* surface = DrawLockSurface(0, 0, filter);
        if (surface == nullptr) continue;
        // Never past the locked rectangle nor the surface.
        const int32_t pitch = DrawSurfacePitch() / 4;
        const int32_t width = std::min({clip.Width(), mode->m_rLockedRect.Width(), pitch});
        const int32_t height = std::min(clip.Height(), mode->m_rLockedRect.Height());
        if (width <= 0 || height <= 0) continue;
        const bool mirrored = (modeWord & MODE_MIRRORED) != 0;
        const bool upsideDown = (modeWord & MODE_UPSIDE_DOWN) != 0;
        const int32_t top = std::max(box.top, clip.top), bottom = std::min(box.bottom, clip.top + height);
        for (int32_t r = top; r < bottom; ++r) {
            // Upside down, with clip.top 100 and height 50, area row 100 goes to surface row 49
            // and row 149 to row 0.
            const int32_t surfaceRow = upsideDown ? clip.top + height - 1 - r : r - clip.top;
            uint32_t* row = surface + static_cast<ptrdiff_t>(surfaceRow) * pitch;
            const uint32_t* cells = mask->second.data() + static_cast<size_t>(r - box.top) * static_cast<size_t>(w);
            for (int32_t c = 0; c < width; ++c) {
                // Mirrored, with clip.left 200 and width 40, surface column 0 takes area x 239.
                const int32_t areaX = mirrored ? clip.left + width - 1 - c : clip.left + c;
                const int32_t index = areaX - box.left;
                // The range tests must come before the cell is read, since the clip can reach
                // beyond the wall's box on either side.
                if (index < 0 || index >= w || cells[index] == 0) continue;
                ApplyMaskPixel(row[c], modeWord);
            }
        }
    }
    return m_nWallsDrawn > 0 ? 1 : 0;
}
