// Mosaics, tiles, bitmaps, PNG images and the menu system's drawables.
#include "video/QuVidMosaic.h"

#include <algorithm>
#include <cstdlib>

#include "app/Quorin.h"
#include "video/QuVideo.h"
#include "video/draw.h"

// Scratch space for both ReadyTexture overloads when they fill a slot other than -1. The next tile
// built overwrites it, so each build decodes, tests and uploads its pixels within one call and
// keeps no pointer to them.
uint32_t CVidTile::m_pPixels[CVidTile::SIZE * CVidTile::SIZE];

namespace {

// Only the exact all-zero rectangle matches. One that merely has no area, such as (5, 5, 5, 5),
// does not, and goes on to normal clipping.
bool IsEmpty(const CRect& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// Every pixel of a built tile has alpha 0xFF (the top byte in both upload orders).
bool AllOpaque(const uint32_t* pixels) {
    // The mask starts with only the alpha bits set, so colour bits drop out at the first AND and
    // an alpha bit survives only if every pixel has it. A single pixel with alpha 0xFE leaves
    // 0xFE000000 and the comparison fails.
    uint32_t all = 0xFF000000u;
    for (int i = 0; i < CVidTile::SIZE * CVidTile::SIZE; ++i)
        all &= pixels[i];
    return all == 0xFF000000u;
}

DrawTone ToneOf(uint32_t flags) {
    // Grey is tested first, so it wins when both flags are set.
    if (flags & BLT_GREY) return TONE_GREYSCALE;
    if (flags & BLT_SEPIA) return TONE_SEPIA;
    return TONE_NONE;
}

// Alpha blending as the texture images use it.
void EnableAlphaBlend() {
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
}

// Draws a data block of a version-2 image from its texture page: its source rectangle to
// (x + target x, y + target y) at its size, clipped. Nothing when the page cannot be had.
void DrawPageBlock(const dataBlockEntry_st& block, int x, int y, const CRect& clip) {
    CResPVR* page = block.nPage <= 99999 ? CResMosaic::GetPVR(static_cast<int>(block.nPage)) : nullptr;
    // A page that cannot be demanded skips just this block; the caller's loop still draws the
    // others. The texture and page size are read only after Demand has succeeded.
    if (page == nullptr || page->Demand() == nullptr) return;
    DrawBindTexture(page->m_nTexture);
    const CRect source(static_cast<int32_t>(block.nSourceX), static_cast<int32_t>(block.nSourceY),
                       static_cast<int32_t>(block.nSourceX + block.nWidth),
                       static_cast<int32_t>(block.nSourceY + block.nHeight));
    // Target offsets count from the mosaic's top-left corner, so a mosaic scrolled to x = -100
    // puts a block with target x 128 at 28. The block keeps its size, so source and target
    // rectangles always match and nothing is stretched.
    const int left = x + static_cast<int32_t>(block.nTargetX), top = y + static_cast<int32_t>(block.nTargetY);
    const CRect target(left, top, left + static_cast<int32_t>(block.nWidth), top + static_cast<int32_t>(block.nHeight));
    CVidMode::DrawQuad(target, source, CSize(page->m_nWidth, page->m_nHeight), clip);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Mosaics

CSize CVidMosaic::GetSize() {
    if (m_pRes == nullptr || m_pRes->Demand() == nullptr) return CSize(0, 0);
    return CSize(m_pRes->GetMosaicWidth(), m_pRes->GetMosaicHeight());
}

int CVidMosaic::Render(int x, int y, const CRect&, const CRect& clip, uint32_t flags) {
    if (m_pRes == nullptr) return 0;
    // Tested before Demand, so an all-zero clip reports success without loading the resource.
    if (IsEmpty(clip)) return 1;
    CResMosaic* res = m_pRes;
    if (res->Demand() == nullptr) return 0;
    DrawEnable(GL_TEXTURE_2D);
    SetPolyColor(flags);
    EnableAlphaBlend();
    const CSize size(res->GetMosaicWidth(), res->GetMosaicHeight());
    // Without a version-2 header the whole image lies in one texture and a single quad draws it.
    // This branch sets no tone.
    if (res->m_pHeaderV2 == nullptr) {
        DrawBindTexture(res->m_nTexture);
        CVidMode::DrawQuad(x, y, size, clip, CPoint(0, 0), size, 0);
        return 1;
    }
    // The tone is set once for all blocks and put back to TONE_NONE after the loop, so that it
    // does not colour whatever is drawn next.
    DrawColorTone(ToneOf(flags));
    const unsigned int count = res->GetDataBlockCount();
    for (unsigned int i = 0; i < count; ++i) {
        const dataBlockEntry_st* block = res->GetDataBlock(i);
        if (block != nullptr) DrawPageBlock(*block, x, y, clip);
    }
    DrawColorTone(TONE_NONE);
    return 1;
}

// ---------------------------------------------------------------------------------------
// Tiles

const uint8_t* CVidTile::PreparePalette(uint32_t flags, uint32_t alpha) {
    // All checks come before the first assignment, so a failure leaves m_dwFlags and the palette
    // as they were.
    if (m_pTile == nullptr || m_pTile->m_pTileSet == nullptr) return nullptr;
    CResTileSet* set = m_pTile->m_pTileSet;
    // The size test keeps smaller entries, such as page tiles, from being read as a palette
    // followed by pixel indices.
    if (set->Demand() == nullptr || set->GetTileSize() < static_cast<int>(CResTileSet::PALETTE_TILE_SIZE))
        return nullptr;
    tagRGBQUAD* palette = set->GetTilePalette(m_pTile->m_nTile);
    const uint8_t* pixels = set->GetTilePixels(m_pTile->m_nTile);
    if (palette == nullptr || pixels == nullptr) return nullptr;
    m_dwFlags = flags;
    m_cPalette.SetPalette(palette, 256, CVidPalette::TYPE_RESOURCE);
    // The realised colours land in the shared rgbTempPal, and the blits are given no palette of
    // their own. The caller must therefore decode the returned indices before any other image
    // realises its palette.
    m_cPalette.Realize(rgbTempPal, flags | BLT_TILE_PALETTE, &m_sPaletteAffects, alpha);
    return pixels;
}

int CVidTile::ReadyTexture(int slot, uint32_t flags, uint32_t alpha) {
    // Cleared first, so every failure and the work-surface path leave it false; only a completed
    // decode into a slot can set it.
    m_bOpaque = false;
    const uint8_t* pixels = PreparePalette(flags, alpha);
    if (pixels == nullptr) return 0;
    DrawEnable(GL_TEXTURE_2D);
    const CSize size(SIZE, SIZE);
    const size_t bytes = SIZE * SIZE;
    if (slot == -1) {
        uint32_t* surface = DrawLockSurface(SIZE, SIZE, (flags & BLT_NEAREST) ? GL_NEAREST : GL_LINEAR);
        if (surface == nullptr) return 0;
        // The locked rectangle is part of a larger surface with its own row pitch, so
        // DrawSurfacePitch() is used here and not the 256 bytes per row of m_pPixels.
        BltTile8To32(CVidSurface{surface, DrawSurfacePitch(), SIZE, SIZE}, pixels, bytes, size, 0, flags);
    } else {
        DrawBindTexture(slot);
        BltTile8To32(CVidSurface{m_pPixels, SIZE * 4, SIZE, SIZE}, pixels, bytes, size, 0, flags);
        // Opacity is measured on the decoded pixels, so the test must follow the blit: palette
        // affects, flags and alpha have all been applied by then.
        m_bOpaque = AllOpaque(m_pPixels);
        ::TexImage(SIZE, SIZE, m_pPixels, false);
    }
    return 1;
}

int CVidTile::ReadyTexture(int slot, CResTile* stencil, uint32_t flags, uint32_t alpha) {
    m_bOpaque = false;
    // The stencil is checked completely before PreparePalette runs, so an unusable stencil changes
    // neither m_dwFlags nor the palette.
    if (stencil == nullptr || stencil->m_pTileSet == nullptr) return 0;
    CResTileSet* stencilSet = stencil->m_pTileSet;
    if (stencilSet->Demand() == nullptr || stencilSet->GetTileSize() < static_cast<int>(CResTileSet::PALETTE_TILE_SIZE))
        return 0;
    const uint8_t* stencilPixels = stencilSet->GetTilePixels(stencil->m_nTile);
    if (stencilPixels == nullptr) return 0;
    const uint8_t* pixels = PreparePalette(flags, alpha);
    if (pixels == nullptr) return 0;
    DrawEnable(GL_TEXTURE_2D);
    const CSize size(SIZE, SIZE);
    const size_t bytes = SIZE * SIZE;
    if (slot == -1) {
        uint32_t* surface = DrawLockSurface(SIZE, SIZE, GL_LINEAR);
        if (surface == nullptr) return 0;
        // Here alpha acts twice: it went into the palette through PreparePalette, and the blit
        // takes it again for the pixels the stencil selects.
        BltStencilTile8To32_3d(CVidSurface{surface, DrawSurfacePitch(), SIZE, SIZE}, pixels, stencilPixels, bytes, size,
                               0, alpha, flags);
    } else {
        DrawBindTexture(slot);
        BltStencilTile8To32_3d(CVidSurface{m_pPixels, SIZE * 4, SIZE, SIZE}, pixels, stencilPixels, bytes, size, 0,
                               alpha, flags);
        m_bOpaque = AllOpaque(m_pPixels);
        ::TexImage(SIZE, SIZE, m_pPixels, false);
    }
    return 1;
}

int CVidTile::RenderTexture(int slot, const CRect&, int x, int y, uint32_t flags, bool opaque) {
    if (m_pTile == nullptr || m_pTile->m_pTileSet == nullptr) return 0;
    CResTileSet* set = m_pTile->m_pTileSet;
    if (set->Demand() == nullptr) return 0;
    // Palette tiles fill their own texture and keep (0, 0). A page tile placed at (128, 64)
    // samples texels 128 to 192 across and 64 to 128 down. If the lookup gives no place, the
    // origin stays (0, 0).
    int u = 0, v = 0;
    if (set->GetTileSize() == static_cast<int>(CResTileSet::PAGE_TILE_SIZE)) {
        const tisPageTile_st* place = set->GetPageTile(m_pTile->m_nTile);
        if (place != nullptr) {
            u = place->nX;
            v = place->nY;
        }
    }
    uint32_t previousColour = 0;
    if (slot == 0) {
        DrawDisable(GL_TEXTURE_2D);
        // DrawColor returns the colour it replaces. It is kept so that the black set for slot 0
        // can be undone after the square is drawn.
        previousColour = DrawColor(0xFF000000u);
    } else if (slot != -1) {
        DrawBindTexture(slot);
    }
    // Blending and tone are changed only between this push and the matching pop. The colour was
    // set before the push, which is why it is restored by hand at the end.
    DrawPushState();
    // Blending an opaque square in an opaque colour gives its own pixels: the rasteriser need
    // not read the frame under it.
    if (opaque) DrawDisable(GL_BLEND);
    // Smooth tiles take precedence: with the option on, TONE_SEAM is used and BLT_GREY is not
    // consulted here. Without an application object the option counts as off.
    if (g_pQuorin != nullptr && g_pQuorin->m_bSmoothTiles) {
        DrawColorTone(TONE_SEAM);
    } else {
        DrawColorTone((flags & BLT_GREY) ? TONE_GREYSCALE : TONE_NONE);
    }
    DrawBegin(DRAW_TRIANGLES);
    // Six corners make two triangles: top-left, bottom-left, top-right, then top-right,
    // bottom-left, bottom-right. The four arrays share one index, so a change of order in one must
    // be made in all of them or the texture is sheared.
    const int xs[6] = {x, x, x + SIZE, x + SIZE, x, x + SIZE};
    const int ys[6] = {y, y + SIZE, y, y, y + SIZE, y + SIZE};
    const int us[6] = {u, u, u + SIZE, u + SIZE, u, u + SIZE};
    const int vs[6] = {v, v + SIZE, v, v, v + SIZE, v + SIZE};
    for (int i = 0; i < 6; ++i) {
        // The texture coordinate must come before its vertex, because the vertex takes the
        // coordinate current at that moment. Slot 0 is untextured and needs none.
        if (slot != 0) DrawTexCoord(static_cast<short>(us[i]), static_cast<short>(vs[i]));
        DrawVertex(static_cast<short>(xs[i]), static_cast<short>(ys[i]));
    }
    DrawEnd();
    DrawPopState();
    if (slot == 0) DrawColor(previousColour);
    return 1;
}

// ---------------------------------------------------------------------------------------
// Bitmaps

CResBitmap* CVidBitmap::DemandedRes() {
    // Folds an unbound image and a failed demand into one null result, so the bitmap methods need
    // a single test.
    if (m_pRes == nullptr || m_pRes->Demand() == nullptr) return nullptr;
    return m_pRes;
}

int CVidBitmap::GetBitCount() {
    CResBitmap* res = DemandedRes();
    return res != nullptr ? res->GetBitDepth() : 0;
}

bool CVidBitmap::GetImageDimensions(CSize& out) {
    CResBitmap* res = DemandedRes();
    if (res == nullptr) return false;
    res->GetImageDimensions(out);
    return true;
}

bool CVidBitmap::GetPixelColor(tagRGBQUAD& out, int x, int y) {
    CResBitmap* res = DemandedRes();
    return res != nullptr && res->GetPixelColor(x, y, out);
}

bool CVidBitmap::GetPixelValue(uint8_t& out, int x, int y) {
    // This object's count starts at 8 unless given, and becomes the file's depth once TexImage
    // builds the texture, so the answer can differ before and after the first draw.
    if (m_nBitCount != 4 && m_nBitCount != 8) return false;
    CResBitmap* res = DemandedRes();
    if (res == nullptr) return false;
    out = res->GetPixelValue(x, y);
    return true;
}

uint8_t CVidBitmap::GetPixelValue(int x, int y) {
    uint8_t value = 0;
    // A result of 0 can be a real index or a failure; callers that must tell them apart need the
    // overload returning bool.
    return GetPixelValue(value, x, y) ? value : 0;
}

void CVidBitmap::CenterImage(int& x, int& y, CRect& source, CRect& dest) {
    const int dw = dest.Width(), sw = source.Width();
    // A source 100 wide in a dest 60 wide becomes left 20, right 80; a source 60 wide in a dest
    // 100 wide moves x by 20. An odd difference rounds down. The crop is written as absolute
    // positions, so source is expected to start at 0.
    if (dw < sw) {
        source.left = (sw - dw) >> 1;
        source.right = dw + ((sw - dw) >> 1);
    } else if (sw < dw) {
        x += (dw - sw) >> 1;
    }
    // The height is handled independently: an image may be cropped across and shifted down in the
    // same call. Equal sizes change nothing, and dest is only read.
    const int dh = dest.Height(), sh = source.Height();
    if (dh < sh) {
        source.top = (sh - dh) >> 1;
        source.bottom = dh + ((sh - dh) >> 1);
    } else if (sh < dh) {
        y += (dh - sh) >> 1;
    }
}

bool CVidBitmap::TexImage(uint32_t) {
    CResBitmap* res = DemandedRes();
    if (res == nullptr) return false;
    CSize size;
    res->GetImageDimensions(size);
    CVidSurface dest;
    int padding = 0;
    // With a texture already made, the bit count, padding and dest keep their initial values,
    // because BindTexture then only binds and ignores them.
    if (res->m_nTexture == 0) {
        m_nBitCount = static_cast<int16_t>(res->GetBitDepth());
        const int bytesPerPixel = m_nBitCount == 24 ? 3 : m_nBitCount == 8 ? 1 : m_nBitCount == 32 ? 4 : 0;
        // Bitmap rows are padded to a multiple of 4 bytes. At 24 bits, a width of 5 takes 15 bytes
        // and gives 1 byte of padding; a width of 4 takes 12 and gives 0.
        padding = bytesPerPixel != 0 ? (-(bytesPerPixel * size.cx)) & 3 : 0;
        // Only a bitmap made in memory is decoded into a work surface; the others get a
        // texture of their own.
        const bool inMemory = res->m_pName == nullptr || res->m_pName[0] == '\0';
        // This path never sets m_nTexture, so such a bitmap is decoded again at each draw.
        if (inMemory && m_nBitCount == 24) {
            uint32_t* pixels = DrawLockSurface(size.cx, size.cy, GL_LINEAR);
            if (pixels == nullptr) return false;
            dest = CVidSurface{pixels, DrawSurfacePitch(), size.cx, size.cy};
        }
    }
    return BindTexture(m_nBitCount, dest, res->GetImageData(), size, padding) != 0;
}

int CVidBitmap::BindTexture(int16_t bitCount, const CVidSurface& dest, uint8_t* data, const CSize& size,
                            int rowPadding) {
    CResBitmap* res = DemandedRes();
    if (res == nullptr) return 0;
    // An existing texture is bound as it is. Later changes to the image data do not reach it while
    // m_nTexture stays set.
    if (res->m_nTexture != 0) {
        DrawBindTexture(res->m_nTexture);
        return 1;
    }
    if (size.cx <= 0 || size.cy <= 0) return 0;
    // The parser checked that these rows lie inside the resource.
    const size_t bytes = static_cast<size_t>(res->GetRowLength()) * 4 * static_cast<size_t>(size.cy);
    const bool inMemory = res->m_pName == nullptr || res->m_pName[0] == '\0';
    // This condition must match the one in TexImage, which locks a surface for exactly this case;
    // otherwise dest arrives here without pixels.
    if (inMemory && bitCount == 24) {
        BltBmp24To32(dest, data, bytes, size, rowPadding);
        return 1;
    }
    const size_t count = static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy);
    // Zeroed memory matters for depths the switch does not decode: they upload transparent black
    // instead of uninitialised bytes.
    auto* buffer = static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
    if (buffer == nullptr) return 0;
    const int slot = DrawGenTexture(GL_LINEAR, false, WRAP_CLAMP, false);
    if (slot == 0) {
        std::free(buffer);
        return 0;
    }
    // The slot is stored in the resource, not in this object, so every image bound to the same
    // resource reuses it through the early return above.
    res->m_nTexture = slot;
    DrawBindTexture(slot);
    const CVidSurface surface{buffer, size.cx * 4, size.cx, size.cy};
    switch (bitCount) {
    // Pixels of 4 bytes always fill whole 4-byte units, so this blit takes no row padding. A count
    // of -1 is decoded the same way.
    case -1:
    case 32:
        BltBmp32To32(surface, data, bytes, size.cx, size.cy);
        break;
    case 24:
        BltBmp24To32(surface, data, bytes, size, rowPadding);
        break;
    case 8:
        // Only this depth holds indices, so only it needs the colour table, passed with its count.
        BltBmp8To32(surface, data, bytes, size, rowPadding, 0, res->GetColorTable(), res->GetColorCount());
        break;
    default:
        break;
    }
    ::TexImage(size.cx, size.cy, buffer, false);
    // The buffer serves only the upload and can go once that call returns. The :: above selects
    // the global upload function instead of this class's TexImage(uint32_t).
    std::free(buffer);
    return 1;
}

void CVidBitmap::RenderTexture(int x, int y, const CSize& size, const CRect& clip, uint32_t flags) {
    SetPolyColor(flags);
    if (flags & BLT_TRANSPARENT) EnableAlphaBlend();
    // With BLT_SCALED, clip is the target rectangle itself; x, y and the remaining flags do not
    // reach the quad.
    if (flags & BLT_SCALED) {
        CVidMode::DrawQuad(clip, CRect(0, 0, size.cx, size.cy), size);
    } else {
        CVidMode::DrawQuad(x, y, size, clip, CPoint(0, 0), CSize(-1, -1), flags);
    }
    // Blending is switched off, not restored: it is off after a transparent draw even if it was on
    // before.
    if (flags & BLT_TRANSPARENT) DrawDisable(GL_BLEND);
}

int CVidBitmap::Render(int x, int y, const CRect& clip, uint32_t flags) {
    if (!TexImage(flags)) return 0;
    CSize size;
    m_pRes->GetImageDimensions(size);
    // Touching edges count as outside: a 64-wide image at x = -64 ends at 0 and is skipped for a
    // clip starting at 0. The test also applies with BLT_SCALED, so x and y must still place the
    // unscaled image over clip.
    if (x >= clip.right || y >= clip.bottom || x + size.cx <= clip.left || y + size.cy <= clip.top) return 0;
    RenderTexture(x, y, size, clip, flags);
    return 1;
}

int CVidBitmap::RenderScaled(const CRect& dest, const CRect& clip, uint32_t flags) {
    if (dest.left >= clip.right || dest.right < clip.left || dest.top >= clip.bottom || dest.bottom < clip.top)
        return 0;
    // Rejects an overlap without area, which the first test lets through when dest.right equals
    // clip.left, and also empty rectangles. Both tests precede TexImage, so an invisible image
    // does not cause a texture to be made.
    if (std::min(dest.right, clip.right) <= std::max(dest.left, clip.left) ||
        std::min(dest.bottom, clip.bottom) <= std::max(dest.top, clip.top))
        return 0;
    if (!TexImage(flags)) return 0;
    CSize size;
    m_pRes->GetImageDimensions(size);
    SetPolyColor(flags);
    if (flags & BLT_TRANSPARENT) EnableAlphaBlend();
    // Unlike BLT_SCALED in RenderTexture, dest and clip are separate here, so a partly hidden
    // image keeps its scale and is cut instead of squeezed.
    CVidMode::DrawQuad(dest, CRect(0, 0, size.cx, size.cy), size, clip);
    if (flags & BLT_TRANSPARENT) DrawDisable(GL_BLEND);
    return 1;
}

// ---------------------------------------------------------------------------------------
// PNG images

CSize CVidPng::GetSize() {
    if (m_pRes == nullptr || m_pRes->Demand() == nullptr) return CSize(0, 0);
    return CSize(m_pRes->m_nWidth, m_pRes->m_nHeight);
}

int CVidPng::Render(int x, int y, const CRect&, const CRect& clip, uint32_t flags) {
    if (m_pRes == nullptr) return 0;
    if (IsEmpty(clip)) return 1;
    CResPng* res = m_pRes;
    if (res->Demand() == nullptr) return 0;
    DrawEnable(GL_TEXTURE_2D);
    SetPolyColor(flags);
    EnableAlphaBlend();
    DrawBindTexture(res->m_nTexture);
    const CSize size(res->m_nWidth, res->m_nHeight);
    // Stretching fills clip exactly and passes no flags, so mirroring has an effect only in the
    // unscaled branch.
    if (flags & BLT_SCALED) {
        CVidMode::DrawQuad(clip, CRect(0, 0, size.cx, size.cy), size);
    } else {
        CVidMode::DrawQuad(x, y, size, clip, CPoint(0, 0), CSize(-1, -1), flags);
    }
    return 1;
}

// ---------------------------------------------------------------------------------------
// Drawables

void CVidDrawable::SetResRef(const CResRef& name, int) {
    if (!name.IsValid()) return;
    if (CRes* png = dimmGetResObject(name, TYPE_PNG, false); png != nullptr) {
        // Type and pointer are always set together, since Render and GetSize choose the image
        // class by m_nType alone.
        m_nType = TYPE_PNG;
        m_pRes = png;
    } else if (CRes* mosaic = dimmGetResObject(name, TYPE_MOSAIC, false); mosaic != nullptr) {
        m_nType = TYPE_MOSAIC;
        m_pRes = mosaic;
    } else {
        // The earlier binding stays, so a drawable given an unknown name goes on showing its
        // previous image.
        return;
    }
    // The result is not checked: a resource that fails here stays bound, and each later draw
    // demands it again.
    m_pRes->Demand();
}

void CVidDrawable::GetSize(CSize& out) {
    if (m_nType != TYPE_MOSAIC || m_pRes == nullptr) return;
    // The temporary finds the resource again by its name, so the CRes pointer need not be cast to
    // the mosaic type.
    CVidMosaic mosaic(CResRef(m_pRes->m_pName));
    out = mosaic.GetSize();
}

int CVidDrawable::Render(int x, int y, const CRect& first, const CRect& clip, uint32_t flags) {
    if (m_pRes == nullptr) return 0;
    // A type other than these two draws nothing. The temporary image lives for one call and holds
    // no state between draws.
    if (m_nType == TYPE_MOSAIC) {
        CVidMosaic mosaic(CResRef(m_pRes->m_pName));
        mosaic.Render(x, y, first, clip, flags);
    } else if (m_nType == TYPE_PNG) {
        CVidPng png(CResRef(m_pRes->m_pName));
        png.Render(x, y, first, clip, flags);
    }
    return 0;
}
