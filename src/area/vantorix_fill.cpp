// Drawing through the effect surface for others: the ground glow under lit projectiles and
// effects, and the filled outlines and status icons that highlight doors, containers and
// regions.
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/Quorin.h"
#include "area/vantorix.h"
#include "video/QuVidCell.h"
#include "video/QuVidPoly.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

// A glow channel weaker than this is left out.
constexpr uint32_t GLOW_THRESHOLD = 64;
// Ground glow sizes come in steps of 5 pixels from 3: frame (size - 3) / 5.
constexpr int32_t GLOW_SIZE_BASE = 3;
constexpr int32_t GLOW_SIZE_STEP = 5;

CVidMode* VideoMode() { return g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr; }

uint32_t Channel(uint32_t colour, int shift) { return colour >> shift & 0xFFu; }

} // namespace

uint32_t CVantorix::GetGroundGlowColour(uint32_t light, uint32_t colour, uint32_t tint) {
    if ((light & 0x00FFFFFFu) == 0) return 0;
    uint32_t glow = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t tinted = (tint & 0x00FFFFFFu) == 0x00FFFFFFu
                                    ? Channel(colour, shift)
                                    : Channel(colour, shift) * Channel(tint, shift) / 256;
        const uint32_t g = std::min<uint32_t>(255, (127 - tinted / 2) + Channel(light, shift));
        if (g > GLOW_THRESHOLD) glow |= g << shift;
    }
    return glow;
}

CVidCell* CVantorix::GroundGlowCell() {
    if (m_pGroundGlowCell == nullptr) m_pGroundGlowCell = std::make_unique<CVidCell>(CResRef(GROUND_GLOW_CELL));
    return m_pGroundGlowCell.get();
}

int CVantorix::FXLockPrepForLighting(CRect& rect, const CPoint& pos, const CPoint& centre, const CSize& size,
                                     uint32_t light, uint32_t colour, uint32_t flags) {
    m_bGroundGlowDrawn = false;
    CVidMode* mode = VideoMode();
    const uint32_t glow = GetGroundGlowColour(light, colour, mode != nullptr ? mode->GetGlobalTintColor() : 0xFFFFFF);
    if (glow != 0 && mode != nullptr) {
        CVidCell* cell = GroundGlowCell();
        cell->SequenceSet(0);
        cell->FrameSet(static_cast<uint16_t>(std::max(0, (size.cx - GLOW_SIZE_BASE) / GLOW_SIZE_STEP)));
        CSize frame;
        CPoint hot;
        if (cell->GetCurrentFrameSize(frame) && cell->GetCurrentCenterPoint(hot) && frame.cx > 0 && frame.cy > 0) {
            const uint32_t glowFlags = flags | GROUND_GLOW_FLAGS;
            const uint32_t tint = cell->GetTintColor();
            cell->SetTintColor(glow);
            CRect glowRect(0, 0, frame.cx, frame.cy);
            if (FXPrep(glowRect, glowFlags, pos, hot) && FXLock(glowRect, glowFlags)) {
                FXRender(cell, hot.x, hot.y, glowFlags, 0);
                const CRect area(pos.x - hot.x, pos.y - hot.y, pos.x - hot.x + frame.cx, pos.y - hot.y + frame.cy);
                FXRenderClippingPolys(pos.x, pos.y, 0, hot, area, 0, glowFlags);
                FXUnlock(glowFlags, nullptr, CPoint(0, 0));
                FXBltFrom(glowRect, pos.x, pos.y, hot.x, hot.y, glowFlags);
                m_bGroundGlowDrawn = true;
            }
            cell->SetTintColor(tint);
        }
    }
    if (!FXPrep(rect, flags | FXPREP_COPYFROMBACK, pos, centre)) return 0;
    return FXLock(rect, flags | FXPREP_COPYFROMBACK) ? 1 : 0;
}

int CVantorix::FillPoly(const CPoint* points, int16_t count, const CRect& clip, uint32_t colour) {
    m_nFillBlocks = 0;
    CVidMode* mode = VideoMode();
    if (points == nullptr || count < 2 || mode == nullptr) return 0;
    // The clip in viewport coordinates, kept inside the viewport.
    const CPoint topLeft = ToLastRender(clip.left, clip.top);
    const CPoint bottomRight = ToLastRender(clip.right, clip.bottom);
    const CRect& port = m_rectViewPort;
    const CRect bounded(std::max(topLeft.x, port.left), std::max(topLeft.y, port.top),
                        std::min(bottomRight.x, port.right - 1), std::min(bottomRight.y, port.bottom - 1));
    const uint32_t shade = mode->ApplyBrightnessContrast(mode->ApplyFadeAmount(colour)) & 0x00FFFFFFu;
    const CPoint offset(m_ptLastRender.x - port.left, m_ptLastRender.y - port.top);

    int32_t monotoneXY = 1, monotoneY = 1;
    CVidPoly::PolygonTest(points, count, monotoneXY, monotoneY);
    // The renderer fills a fan from the first point: right for outlines that turn one way.
    if (monotoneXY != 0 || count < 3) {
        CVidMode::FillPoly3d(points, count, bounded, shade, offset);
        CVidMode::OutlinePoly(points, count, bounded, shade, offset);
        return 1;
    }

    // Other outlines are filled in blocks of the effect surface over their box's visible part.
    CRect box(points[0].x, points[0].y, points[0].x, points[0].y);
    for (int n = 1; n < count; ++n) {
        box.left = std::min(box.left, points[n].x);
        box.top = std::min(box.top, points[n].y);
        box.right = std::max(box.right, points[n].x);
        box.bottom = std::max(box.bottom, points[n].y);
    }
    // Vertices are 16-bit surface coordinates from the box's corner.
    if (box.Width() > UINT16_MAX || box.Height() > UINT16_MAX) return 0;
    std::vector<CVIDPOLY_VERTEX> vertices(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n)
        vertices[static_cast<size_t>(n)] = CVIDPOLY_VERTEX{static_cast<uint16_t>(points[n].x - box.left),
                                                           static_cast<uint16_t>(points[n].y - box.top)};
    CVidPoly poly;
    poly.SetPoly(vertices.data(), count);
    // The visible part of the box, in area coordinates.
    const CRect visible(std::max(box.left, bounded.left + offset.x), std::max(box.top, bounded.top + offset.y),
                        std::min(box.right, bounded.right + offset.x), std::min(box.bottom, bounded.bottom + offset.y));
    CSize block;
    CVidMode::GetFXSize(block);
    for (int32_t top = visible.top; top < visible.bottom; top += block.cy)
        for (int32_t left = visible.left; left < visible.right; left += block.cx) {
            const int32_t width = std::min(block.cx, visible.right - left);
            const int32_t height = std::min(block.cy, visible.bottom - top);
            CRect surface(0, 0, width, height);
            if (!FXPrep(surface, FXPREP_COPYFROMBACK, CPoint(left, top), CPoint(0, 0)) ||
                !FXLock(surface, FXPREP_COPYFROMBACK))
                continue;
            // Nothing of the background is copied here: the fill is blended over it instead.
            uint32_t* pixels = DrawLockSurface(0, 0, GL_LINEAR);
            if (pixels == nullptr) continue;
            const int pitch = DrawSurfacePitch() / 4;
            for (int32_t row = 0; row < height; ++row)
                std::memset(pixels + static_cast<ptrdiff_t>(row) * pitch, 0, static_cast<size_t>(width) * 4);
            const CRect part(left - box.left, top - box.top, left - box.left + width, top - box.top + height);
            mode->FXRenderPoly(&poly, part, shade, CVidPoly::FILL_SHADED, CPoint(0, 0), false);
            FXUnlock(0, nullptr, CPoint(0, 0));
            FXBltFrom(surface, left, top, 0, 0, 0);
            ++m_nFillBlocks;
        }
    CVidMode::OutlinePoly(points, count, bounded, shade, offset);
    return 1;
}

int CVantorix::OutlinePoly(const CPoint* points, int16_t count, const CRect& clip, uint32_t colour) {
    return FillPoly(points, count, clip, colour);
}

int CVantorix::DrawStatusIcon(uint16_t sequence, const CPoint& centre) {
    // The travel markers use the same animation; each draw chooses its own sequence.
    CVidCell* cell = TransitionCell();
    if (cell->SequenceSet(sequence) == 0) return 0;
    cell->FrameSet(0);
    const CPoint at = ToLastRender(centre.x, centre.y);
    // Drawn inside the area's scaled pass, the icon takes the view's zoom like everything else;
    // the frame itself is never stretched.
    if (cell->Render(at.x, at.y, m_rectViewPort, nullptr, 0, 0, -1) == 0) return 0;
    return 1;
}
