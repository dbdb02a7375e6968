// The frame-animation player's render paths through the drawing layer: version-1 frames
// decoded into work-surface rectangles and drawn as one quad each, version-2 frames drawn
// block by block from their texture pages, the FX and software renders.
#include <algorithm>
#include <climits>

#include "app/Quorin.h"
#include "video/QuVidCell.h"
#include "video/QuVidPoly.h"
#include "video/QuVideo.h"
#include "video/draw.h"
#include "video/drawgl.h"

namespace {

// Draws the current animation frame by one of two routes, chosen by the resource's version. For
// version 1 the palette is realised into the shared rgbTempPal, Blt8To32 expands the colour
// indices into a locked work surface, and RenderTexture draws the result as one blended quad; the
// order is fixed because each step reads what the one before it left. For version 2 RenderPVR
// skips palette and decoder and draws the frame's blocks straight from texture pages. The render
// paths resolve the frame entry through CurrentEntry first, since FrameData and the centre
// arithmetic use m_pFrameEntry without a check.
DrawFilter FilterOf(uint32_t flags) { return (flags & BLT_NEAREST) ? GL_NEAREST : GL_LINEAR; }

// Grey is tested first, so it wins when both tone bits are set.
DrawTone ToneOf(uint32_t flags) {
    if (flags & BLT_GREY) return TONE_GREYSCALE;
    if (flags & BLT_SEPIA) return TONE_SEPIA;
    return TONE_NONE;
}

// A work-surface rectangle as the decoder's destination.
CVidSurface LockedSurface(uint32_t* pixels, int width, int height) {
    return CVidSurface{pixels, DrawSurfacePitch(), width, height};
}

// The rest of the work surface from the rectangle locked last: a decoder given a caller's
// rectangle larger than what was locked still stays inside the surface's memory.
CVidSurface LockedSurfaceBounded(uint32_t* pixels, uint32_t flags, int width, int height) {
    int originX = 0, originY = 0;
    // The origin is asked for with the same filter choice as the lock, so it belongs to the
    // rectangle that was really locked.
    DrawGetSurfaceOrigin_GL(FilterOf(flags) == GL_LINEAR ? 1 : 0, originX, originY);
    // The surface's last row belongs to the drawing layer (its flat-colour texel).
    width = std::min(width, DRAW_SURFACE_SIZE - originX);
    height = std::min(height, DRAW_SURFACE_SIZE - 1 - originY);
    // An inverted caller rectangle, or an origin near the surface's end, can give a negative size;
    // 0 makes the decoder write nothing.
    return LockedSurface(pixels, std::max(width, 0), std::max(height, 0));
}

// The blend factors of a frame quad.
void BlendFor(uint32_t flags) {
    // Both bits are examined together because the pair selects a third mode of its own. The three
    // special modes ignore source alpha, so a transparent pixel leaves the background alone only
    // if its colour is 0 too. Screen gives source x (1 - dest) + dest: 0.5 over 0.5 becomes 0.75.
    switch (flags & (BLT_BLEND_BRIGHTEN | BLT_BLEND_SCREEN)) {
    case BLT_BLEND_BRIGHTEN:
        DrawBlendFunc(BLEND_DST_COLOR, BLEND_ONE);
        break;
    case BLT_BLEND_BRIGHTEN | BLT_BLEND_SCREEN:
        DrawBlendFunc(BLEND_SRC_COLOR, BLEND_ONE);
        break;
    case BLT_BLEND_SCREEN:
        DrawBlendFunc(BLEND_ONE_MINUS_DST_COLOR, BLEND_ONE);
        break;
    default:
        DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
        break;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Shared steps

frameTableEntry_st* CVidCell::CurrentEntry() {
    // GetFrame runs only while no entry is set; an entry already present is returned as it is.
    if (m_pFrameEntry == nullptr && !GetFrame()) return nullptr;
    return m_pFrameEntry;
}

// Needs a non-null res and a resolved m_pFrameEntry. Missing data is reported with size 0, which
// the decoder treats as transparent pixels rather than reading from null.
CVidFrameData CVidCell::FrameData(CResCell* res) const {
    CVidFrameData frame;
    frame.data = res->GetFrameData(m_pFrameEntry);
    frame.size = frame.data != nullptr ? res->GetFrameDataSize(m_pFrameEntry) : 0;
    frame.width = m_pFrameEntry->nWidth;
    frame.height = m_pFrameEntry->nHeight;
    frame.compressed = res->GetCompressed(m_pFrameEntry);
    frame.compressedIndex = res->GetCompressedColor();
    return frame;
}

void CVidCell::RenderTexture(int x, int y, const CRect& source, const CSize& size, const CRect& dest, const CRect& full,
                             uint32_t flags) {
    // The comparisons are strict, so a frame that merely touches an edge of dest still goes on to
    // the quad. Leaving here is before DrawEnable, so no blend state has to be undone.
    if (dest.right < x || dest.bottom < y || x + source.Width() < dest.left || y + source.Height() < dest.top) return;
    DrawEnable(GL_BLEND);
    BlendFor(flags);
    if (flags & BLT_SCALED) {
        CRect texture = source;
        if (dest != full) {
            // dest shows a part of full: the frame loses the same share on the sides that
            // differ.
            if (full.Height() != 0) {
                // With only the top edge cut, full 100 high, dest 75 high and a source 40 high, f
                // is 0.25 and texture.top moves down by 10. source.bottom serves as the frame's
                // height because the callers pass a source that starts at (0, 0).
                const float f = 1.0f - static_cast<float>(dest.Height()) / static_cast<float>(full.Height());
                if (dest.top != full.top) texture.top += static_cast<int32_t>(f * static_cast<float>(source.bottom));
                if (dest.bottom != full.bottom)
                    texture.bottom -= static_cast<int32_t>(f * static_cast<float>(source.bottom));
            }
            // The same share for columns; the zero test keeps an empty full rectangle from causing
            // a division by zero.
            if (full.Width() != 0) {
                const float f = 1.0f - static_cast<float>(dest.Width()) / static_cast<float>(full.Width());
                if (dest.left != full.left) texture.left += static_cast<int32_t>(f * static_cast<float>(source.right));
                if (dest.right != full.right)
                    texture.right -= static_cast<int32_t>(f * static_cast<float>(source.right));
            }
        }
        // With BLT_BORDER the decoder put the frame one pixel right and down in the surface, so
        // the texture rectangle follows it. Without the shift the quad would show the border's
        // first row and column and lose the frame's last ones.
        if (flags & BLT_BORDER)
            texture = CRect(texture.left + 1, texture.top + 1, texture.right + 1, texture.bottom + 1);
        CVidMode::DrawQuad(dest, texture, size);
    } else {
        // The unscaled quad is placed from x and y and receives the flags, whereas the scaled one
        // is placed by dest alone.
        CVidMode::DrawQuad(x, y, size, dest, CPoint(0, 0), CSize(-1, -1), flags);
    }
    DrawDisable(GL_BLEND);
}

// Without a full rectangle there is no share to cut: a scaled draw stretches the whole source over
// clip, which is then the target and not a window onto it.
void CVidCell::RenderTexture(int x, int y, const CRect& source, const CSize& size, const CRect& clip, uint32_t flags) {
    if (clip.right < x || clip.bottom < y || x + source.Width() < clip.left || y + source.Height() < clip.top) return;
    DrawEnable(GL_BLEND);
    BlendFor(flags);
    if (flags & BLT_SCALED) {
        CRect texture = source;
        if (flags & BLT_BORDER)
            texture = CRect(texture.left + 1, texture.top + 1, texture.right + 1, texture.bottom + 1);
        CVidMode::DrawQuad(clip, texture, CSize(source.Width(), source.Height()));
    } else {
        CVidMode::DrawQuad(x, y, size, clip, CPoint(0, 0), CSize(-1, -1), flags);
    }
    DrawDisable(GL_BLEND);
}

// ---------------------------------------------------------------------------------------
// Version-1 frames through a work surface

void CVidCell::RealizeForDrawing(CResCell* res, uint32_t flags, int alpha) {
    // The resource's palette has to be taken before it is realised, and the changes to single
    // entries below must come after, because Realize writes the table they alter. Alpha is clamped
    // while still signed; a negative value cast first would become a huge one.
    TakeResourcePalette(res);
    m_cPalette.Realize(rgbTempPal, flags, &m_sPaletteAffects, static_cast<uint32_t>(std::clamp(alpha, 0, 255)));
    if (!m_shadowEnabled) rgbTempPal[CVidPalette::SHADOW_ENTRY] = 0;
    if (g_pQuorin != nullptr && g_pQuorin->m_bFirstFrameOutline && m_currentFrame == 0) {
        // Opaque: a colour without alpha would make the first frame vanish under the
        // quad's blending instead of showing it in red.
        const uint32_t red = CVidColorState::Current().Pack(255, 0, 0) | 0xFF000000u;
        // Entries 0 and 1 keep their realised colours; only 2 to 255 turn red.
        std::fill(rgbTempPal + 2, rgbTempPal + 256, red);
    }
}

// Adds the two bits that the overload below sets again; setting a bit twice changes nothing.
int CVidCell::Render(int x, int y, const CRect& clip, CVidPoly* polys, int polyCount, uint32_t flags, int alpha) {
    return Render3d(x, y, clip, polys, polyCount, flags | BLT_TRANSPARENT | BLT_BORDER, alpha);
}

int CVidCell::Render3d(int x, int y, const CRect& clip, CVidPoly* polys, int polyCount, uint32_t flags, int alpha) {
    // An alpha of -1 stands for fully opaque.
    if (alpha == -1) alpha = 255;
    CResCell* res = m_pRes;
    if (CurrentEntry() == nullptr || res == nullptr) return Done(0);
    const int width = m_pFrameEntry->nWidth, height = m_pFrameEntry->nHeight;
    // An empty frame counts as drawn, not as a failure, and leaves before a surface is locked.
    if (width == 0 || height == 0) return Done(1);
    // The bits are set, not added: a caller that already gives them must not carry into
    // the next ones.
    flags |= BLT_TRANSPARENT | BLT_BORDER;
    // The frame's centre is placed at (x, y): with x = 100 and nCenterX = 12 its left edge is at
    // 88.
    const int dx = x - m_pFrameEntry->nCenterX, dy = y - m_pFrameEntry->nCenterY;
    if (res->IsVersion2()) {
        RenderPVR(dx, dy, clip, clip, flags, alpha);
        return Done(1);
    }
    // Limits the surface request; version-2 frames have left already, as they need no work
    // surface.
    if (width > MAX_FRAME_SIZE || height > MAX_FRAME_SIZE) return Done(0);

    RealizeForDrawing(res, flags, alpha);

    // Two extra pixels each way hold the one-pixel border on both sides, so a 64 x 48 frame locks
    // 66 x 50.
    uint32_t* pixels = DrawLockSurface(width + 2, height + 2, FilterOf(flags));
    if (pixels == nullptr) return Done(0);
    const CVidSurface surface = LockedSurface(pixels, width + 2, height + 2);
    // BLT_WRITE_CLEAR stores transparent pixels as 0. Otherwise they would be skipped and whatever
    // the rectangle held before would show through the quad.
    Blt8To32(FrameData(res), surface, CPoint(0, 0), CRect(0, 0, width, height), flags | BLT_WRITE_CLEAR);
    // Polygons are filled after the decode, which would otherwise overwrite them. A null array is
    // accepted with any count.
    for (int i = 0; polys != nullptr && i < polyCount; ++i)
        polys[i].FillPoly(pixels, surface.pitch, CRect(0, 0, width, height), 0xFF00FF00u, 0, CPoint(dx, dy));

    // With BLT_TO_WORK_SURFACE the call ends with the pixels in the work surface and draws no
    // quad.
    if (!(flags & BLT_TO_WORK_SURFACE)) {
        // Alpha and colour affects are already in the decoded pixels, so the draw colour is reset
        // to opaque white to keep an earlier one from tinting them.
        DrawColor(0xFFFFFFFFu);
        DrawEnable(GL_TEXTURE_2D);
        // clip is given as both dest and full, so the two are equal and no part of the texture is
        // cut off; a scaled draw fills clip with the whole frame.
        RenderTexture(dx, dy, CRect(0, 0, width, height), CSize(width, height), clip, clip, flags);
    }
    return Done(1);
}

// Here dest is the visible part of full, the rectangle the whole frame would cover, and a scaled
// draw trims the texture to match. BLT_BORDER is not forced on: it applies only when the caller
// sets it.
int CVidCell::Render3d(int x, int y, const CRect& dest, const CRect& full, CVidPoly* polys, int polyCount,
                       uint32_t flags, int alpha) {
    if (alpha == -1) alpha = 255;
    CResCell* res = m_pRes;
    if (CurrentEntry() == nullptr || res == nullptr) return Done(0);
    const int width = m_pFrameEntry->nWidth, height = m_pFrameEntry->nHeight;
    if (width == 0 || height == 0) return Done(1);
    const int dx = x - m_pFrameEntry->nCenterX, dy = y - m_pFrameEntry->nCenterY;
    if (res->IsVersion2()) {
        // dest limits what is drawn while full sets the scale, so a partly hidden frame keeps its
        // proportions.
        RenderPVR(dx, dy, dest, full, flags, alpha);
        return Done(1);
    }
    if (width > MAX_FRAME_SIZE || height > MAX_FRAME_SIZE) return Done(0);

    RealizeForDrawing(res, flags, alpha);

    // Without a border the locked rectangle is exactly the frame's size.
    const int border = (flags & BLT_BORDER) ? 2 : 0;
    uint32_t* pixels = DrawLockSurface(width + border, height + border, FilterOf(flags));
    if (pixels == nullptr) return Done(0);
    const CVidSurface surface = LockedSurface(pixels, width + border, height + border);
    Blt8To32(FrameData(res), surface, CPoint(0, 0), CRect(0, 0, width, height), flags | BLT_WRITE_CLEAR);
    for (int i = 0; polys != nullptr && i < polyCount; ++i)
        polys[i].FillPoly(pixels, surface.pitch, CRect(0, 0, width, height), 0xFF00FF00u, 0, CPoint(dx, dy));

    if (!(flags & BLT_TO_WORK_SURFACE)) {
        DrawColor(0xFFFFFFFFu);
        DrawEnable(GL_TEXTURE_2D);
        RenderTexture(dx, dy, CRect(0, 0, width, height), CSize(width, height), dest, full, flags);
    }
    return Done(1);
}

int CVidCell::Render3d(int x, int y, uint32_t flags, int transparency) {
    CResCell* res = m_pRes;
    if (CurrentEntry() == nullptr || res == nullptr) return Done(0);
    if (!res->IsVersion2()) {
        TakeResourcePalette(res);
        // Transparency runs opposite to alpha: 64 gives 191, and 300 gives -45, which is clamped
        // to 0.
        const int alpha = transparency == -1 ? 255 : std::clamp(255 - transparency, 0, 255);
        m_cPalette.Realize(rgbTempPal, flags, &m_sPaletteAffects, static_cast<uint32_t>(alpha));
        if (!m_shadowEnabled) rgbTempPal[CVidPalette::SHADOW_ENTRY] = 0;
    }
    // The palette just realised is consumed by this overload, which prepares none itself; nothing
    // may realise another image in between.
    return Render3d(x, y, CRect(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT), flags);
}

// For a version-1 frame the caller must have realised the palette into rgbTempPal beforehand;
// otherwise the frame appears in the colours of whichever image was realised last.
int CVidCell::Render3d(int x, int y, const CRect& clip, uint32_t flags) {
    CResCell* res = m_pRes;
    if (CurrentEntry() == nullptr || res == nullptr) return Done(0);
    const int width = m_pFrameEntry->nWidth, height = m_pFrameEntry->nHeight;
    const int dx = x - m_pFrameEntry->nCenterX, dy = y - m_pFrameEntry->nCenterY;
    if (res->IsVersion2()) {
        RenderPVR(dx, dy, clip, clip, flags, 255);
        return Done(1);
    }
    if (width == 0 || height == 0) return Done(1);
    const int border = (flags & BLT_BORDER) ? 2 : 0;
    uint32_t* pixels = DrawLockSurface(width + border, height + border, GL_LINEAR);
    if (pixels == nullptr) return Done(0);
    // A frame decoded at its screen position lands in the rectangle locked here only as
    // far as that rectangle reaches.
    const CVidSurface surface = LockedSurface(pixels, width + border, height + border);
    const CPoint at = (flags & BLT_TO_WORK_SURFACE) ? CPoint(dx, dy) : CPoint(0, 0);
    // BLT_WRITE_CLEAR is not added here, so the caller's flags decide whether transparent pixels
    // are stored as 0 or left as they were.
    Blt8To32(FrameData(res), surface, at, CRect(0, 0, width, height), flags);
    if (!(flags & BLT_TO_WORK_SURFACE)) {
        // Unlike the polygon overloads, this lets a caller keep its own draw colour by passing
        // BLT_KEEP_COLOR.
        SetPolyColor(flags);
        DrawEnable(GL_TEXTURE_2D);
        RenderTexture(dx, dy, CRect(0, 0, width, height), CSize(width, height), clip, clip, flags);
    }
    return Done(1);
}

// ---------------------------------------------------------------------------------------
// Version-2 frames from texture pages

int CVidCell::RenderPVR(int x, int y, const CRect& clip, const CRect& full, uint32_t flags, int alpha) {
    // Every block is drawn with one shared colour, tone and scale, which are set up once before
    // the loop.
    CResCell* res = m_pRes;
    if (res == nullptr) return Done(0);
    if (CurrentEntry() == nullptr || !res->IsVersion2()) return Done(0);
    if (alpha == -1) alpha = 255;
    const frameTableEntry_st entry = *m_pFrameEntry;

    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    // These pixels do not pass through a palette, so tint and alpha travel in the draw colour: a
    // white tint with alpha 128 gives 0x80FFFFFF.
    DrawColor((GetTintColor() & 0x00FFFFFFu) | static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24);
    DrawColorTone(ToneOf(flags));
    // The size tests prevent a division by zero below; a frame without a width or height is drawn
    // at scale 1.
    const bool scaled = (flags & BLT_SCALED) != 0 && entry.nWidth != 0 && entry.nHeight != 0;
    // A full rectangle 200 wide for a frame 100 wide gives sx = 2.
    const float sx = scaled ? static_cast<float>(full.Width()) / static_cast<float>(entry.nWidth) : 1.0f;
    const float sy = scaled ? static_cast<float>(full.Height()) / static_cast<float>(entry.nHeight) : 1.0f;
    for (uint32_t i = 0; i < entry.GetBlockCount(); ++i) {
        const dataBlockEntry_st* block = res->GetDataBlock(uint32_t{entry.GetFirstBlock()} + i);
        if (block == nullptr) continue;
        // The range test comes before the cast, so a damaged page number cannot turn into a
        // negative int.
        CResPVR* page = block->nPage <= 99999 ? CResMosaic::GetPVR(static_cast<int>(block->nPage)) : nullptr;
        // Demand is called before the page's texture is bound. A page that cannot be had costs
        // only its own block; the rest of the frame is still drawn.
        if (page == nullptr || page->Demand() == nullptr) continue;
        DrawBindTexture(page->m_nTexture);
        const CRect source(static_cast<int32_t>(block->nSourceX), static_cast<int32_t>(block->nSourceY),
                           static_cast<int32_t>(block->nSourceX + block->nWidth),
                           static_cast<int32_t>(block->nSourceY + block->nHeight));
        const float left = static_cast<float>(block->nTargetX), top = static_cast<float>(block->nTargetY);
        const float right = left + static_cast<float>(block->nWidth), bottom = top + static_cast<float>(block->nHeight);
        // Each edge is scaled from the frame's origin and then cut to an integer, so neighbouring
        // blocks meet without a gap. With x = 10 and sx = 1.5, a block ending at 33 and one
        // starting at 33 both get 59.
        const CRect target(static_cast<int32_t>(static_cast<float>(x) + left * sx),
                           static_cast<int32_t>(static_cast<float>(y) + top * sy),
                           static_cast<int32_t>(static_cast<float>(x) + right * sx),
                           static_cast<int32_t>(static_cast<float>(y) + bottom * sy));
        CVidMode::DrawQuad(target, source, CSize(page->m_nWidth, page->m_nHeight), clip);
    }
    // The tone is drawing state that would otherwise carry over to whatever is drawn next.
    DrawColorTone(TONE_NONE);
    return Done(1);
}

// ---------------------------------------------------------------------------------------
// Work-surface and software renders

int CVidCell::FXRender3d(int x, int y, const CRect& fxRect, uint32_t flags, int transparency, int alphaMask) {
    CResCell* res = m_pRes;
    if (CurrentEntry() == nullptr || res == nullptr) return Done(0);
    // An alpha-mask decode does not read the palette, so rgbTempPal is left untouched for it.
    if (alphaMask == 0 && !res->IsVersion2()) {
        TakeResourcePalette(res);
        const int alpha = transparency == -1 ? 255 : std::clamp(255 - transparency, 0, 255);
        m_cPalette.Realize(rgbTempPal, flags, &m_sPaletteAffects, static_cast<uint32_t>(alpha));
        if (!m_shadowEnabled) rgbTempPal[CVidPalette::SHADOW_ENTRY] = 0;
    }
    return FXRender3d(x, y, fxRect, CRect(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT), flags, alphaMask);
}

// Except with alphaMask, this expects a palette already realised into rgbTempPal, as the overload
// above provides.
int CVidCell::FXRender3d(int x, int y, const CRect& fxRect, const CRect& clip, uint32_t flags, int alphaMask) {
    CResCell* res = m_pRes;
    if (CurrentEntry() == nullptr || res == nullptr) return Done(0);
    // Version-2 frames have no pixels to decode.
    if (res->IsVersion2()) return Done(0);
    const int width = m_pFrameEntry->nWidth, height = m_pFrameEntry->nHeight;
    const int dx = x - m_pFrameEntry->nCenterX, dy = y - m_pFrameEntry->nCenterY;
    CPoint at(0, 0);
    CRect decodeClip(0, 0, width, height);
    if (flags & BLT_TO_WORK_SURFACE) {
        at = CPoint(dx, dy);
        // In this mode the frame is decoded at its screen position, so the clip is the overlap of
        // frame and clip: dx = -10, a width of 64 and a clip from 0 to 640 leave columns 0 to 54.
        decodeClip = CRect(std::max(dx, clip.left), std::max(dy, clip.top), std::min(dx + width, clip.right),
                           std::min(dy + height, clip.bottom));
    }
    // No size is requested here, so the bound on the decoder has to come from
    // LockedSurfaceBounded.
    uint32_t* pixels = DrawLockSurface(0, 0, FilterOf(flags));
    if (pixels == nullptr) return Done(0);
    // The locked rectangle is the FX rectangle's size: nothing is written beyond it.
    const CVidSurface surface = LockedSurfaceBounded(pixels, flags, fxRect.Width(), fxRect.Height());
    Blt8To32(FrameData(res), surface, at, decodeClip, flags, CPoint(0, 0), alphaMask != 0);
    SetPolyColor(flags);
    if (!(flags & BLT_TO_WORK_SURFACE)) {
        DrawEnable(GL_TEXTURE_2D);
        // The texture size handed on is the FX rectangle's, not the frame's as in the other
        // renders.
        RenderTexture(dx, dy, CRect(0, 0, width, height), CSize(fxRect.Width(), fxRect.Height()), clip, clip, flags);
    }
    return Done(1);
}

// Decodes into the caller's own memory, with no quad and no realisation: the colours are those
// rgbTempPal holds at the time of the call.
int CVidCell::Render(uint32_t* surface, long pitch, int x, int y, const CRect& clip, uint32_t flags,
                     const CPoint& sourceOrigin) {
    CResCell* res = m_pRes;
    if (res == nullptr || CurrentEntry() == nullptr) return Done(0);
    if (res->IsVersion2()) return Done(0);
    // Where long has 64 bits, a larger pitch would be cut by the cast to int32_t below.
    if (pitch <= 0 || pitch > INT32_MAX) return Done(0);
    // The destination's size is taken from clip, so the caller's buffer must really have
    // clip.bottom rows. The width is also held to pitch / 4 by the decoder, but nothing here
    // checks the row count.
    const CVidSurface dest{surface, static_cast<int32_t>(pitch), clip.right, clip.bottom};
    Blt8To32(FrameData(res), dest, CPoint(x - m_pFrameEntry->nCenterX, y - m_pFrameEntry->nCenterY), clip, flags,
             sourceOrigin, false);
    return Done(1);
}

// Stores no pixels: it only computes the screen rectangle that the frame covers within clip, or an
// empty one when there is no frame.
void CVidCell::StoreBackground(int x, int y, const CRect& clip, CRect& out, uint8_t withPointerMargin) {
    if (!GetFrame()) {
        out = CRect(0, 0, 0, 0);
        return;
    }
    const int left = x - m_pFrameEntry->nCenterX, top = y - m_pFrameEntry->nCenterY;
    out = CRect(left, top, left + m_pFrameEntry->nWidth, top + m_pFrameEntry->nHeight);
    if (withPointerMargin) {
        // The margin is measured from (x, y), not from the frame's corner, and only ever enlarges:
        // x = 100, nCenterX = 5 and a width of 12 give right = 107, raised to 116.
        out.right = std::max(out.right, x + 16);
        out.bottom = std::max(out.bottom, y + 16);
    }
    // A frame wholly outside clip comes out inverted, not as zeros: columns 700 to 720 against a
    // clip ending at 640 give left 700 and right 640. Callers must take left >= right or top >=
    // bottom as empty.
    out.left = std::max(out.left, clip.left);
    out.top = std::max(out.top, clip.top);
    out.right = std::min(out.right, clip.right);
    out.bottom = std::min(out.bottom, clip.bottom);
}
