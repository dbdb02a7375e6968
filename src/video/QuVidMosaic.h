// The image classes drawn from textures, beside the frame-animation player (QuVidCell.h):
// mosaics (MOS, type 1004: area maps, world map, menu backgrounds), tiles of tilesets
// (TIS, type 1003) made ready as 64 x 64 textures for the area view, Windows bitmaps (BMP,
// type 1: portraits, screenshots, maps queried pixel by pixel), PNG images (type 1035),
// and the menu system's drawable that is either a PNG or a mosaic.
//
// Textures belong to the resources (mosaic and PNG textures are made when they are
// parsed, bitmap textures at their first draw), never to the image objects; tile textures
// go into the caller's texture slots. Colour affects apply only where a palette is
// realised (tiles and 8-bit bitmaps); mosaics and PNG images are drawn in the current
// draw colour, and version-2 mosaics take the grey and sepia tones.
//
// Binding follows one pattern: constructors without a name leave the image unbound; a
// name binds the resource of that name and type when the resource manager knows it
// (never creating one); an empty or unknown name leaves the image unbound. Resources
// belong to the manager. Main thread only: CVidTile::m_pPixels and
// CVidImage::rgbTempPal are shared by all images.
#pragma once

#include <cstdint>

#include "core/QuDataTypes.h"
#include "core/QuResCell.h"
#include "core/QuResTile.h"
#include "core/base.h"
#include "video/QuVidImage.h"

class CVidMosaic : public CVidImage, public CResHelper<CResMosaic, 1004> {
  public:
    CVidMosaic() = default;
    explicit CVidMosaic(const CResRef& name) { SetResRef(name); }

    // Width and height of the bound mosaic; (0, 0) when unbound or not demandable.
    CSize GetSize();
    void GetSize(CSize& out) { out = GetSize(); }
    // Draws the whole mosaic with its top-left at (x, y), clipped to clip, blended with
    // its alpha (blending stays on). The first rectangle is not used. 0 when unbound or
    // not demandable; 1 otherwise, also for an all-zero clip, which draws nothing.
    int Render(int x, int y, const CRect& unused, const CRect& clip, uint32_t flags);
};

class CVidTile : public CVidImage {
  public:
    static constexpr int SIZE = 64;
    // Where tile textures are built: 64 x 64 pixels, rows of 256 bytes.
    static uint32_t m_pPixels[SIZE * SIZE];

    CVidTile() = default;
    explicit CVidTile(CResTile* tile) : m_pTile(tile) {}
    // The tile handle is the caller's and must outlive its use here.
    void SetRes(CResTile* tile) { m_pTile = tile; }
    CResTile* GetRes() const { return m_pTile; }

    // Builds the tile's texture: its palette realised with the affects, flags +
    // BLT_TILE_PALETTE and alpha; slot -1 decodes into a fresh work-surface rectangle,
    // any other slot is filled with TexImage (and m_bOpaque tells whether every pixel built
    // is opaque). 1 when built; 0 without a tile, when the tileset cannot be demanded or holds
    // page tiles.
    int ReadyTexture(int slot, uint32_t flags, uint32_t alpha);
    // The same combined with a stencil tile: where the stencil's index is 0 the alpha is
    // at most alpha. Both must be palette tiles (else 0); only this tile's palette is used.
    int ReadyTexture(int slot, CResTile* stencil, uint32_t flags, uint32_t alpha);
    // Draws the tile's 64 x 64 square at (x, y). Slot 0: flat black; -1: the texture
    // already selected (a work-surface rectangle); other slots are bound. A page tile's
    // texture coordinates start at its place in the page. The rectangle is not used. 0
    // when there is no tile or its tileset cannot be demanded, else 1. opaque: the caller
    // knows every texel of the slot's texture to be opaque (m_bOpaque of its ReadyTexture) and
    // draws in an opaque colour; the square is then drawn without blending, which gives the
    // pixels blending by source alpha gives (a texture of its own is sampled only within it).
    int RenderTexture(int slot, const CRect& unused, int x, int y, uint32_t flags, bool opaque = false);
    // Tiles are drawn only as textures: 0.
    int Render(int, int, const CRect&, uint32_t) { return 0; }

    uint32_t m_dwFlags = 0; // the flags of the last ReadyTexture
    bool m_bOpaque = false; // every pixel the last ReadyTexture built into a slot has alpha 0xFF

  private:
    // The tile's palette realised into rgbTempPal; null pixels when the tile is unusable.
    const uint8_t* PreparePalette(uint32_t flags, uint32_t alpha);

    CResTile* m_pTile = nullptr; // the caller's
};

class CVidBitmap : public CVidImage, public CResHelper<CResBitmap, 1> {
  public:
    CVidBitmap() = default;
    explicit CVidBitmap(uint16_t bitCount) : m_nBitCount(static_cast<int16_t>(bitCount)) {}
    explicit CVidBitmap(const CResRef& name) { SetResRef(name); }
    CVidBitmap(const CResRef& name, uint16_t bitCount) : m_nBitCount(static_cast<int16_t>(bitCount)) {
        SetResRef(name);
    }
    // Binds an object directly (may be null); the name stays as it was.
    void SetRes(CResBitmap* res) { m_pRes = res; }

    // The bitmap's bits per pixel; 0 when unbound or not demandable.
    int GetBitCount();
    // True with the size; false when unbound or not demandable.
    bool GetImageDimensions(CSize& out);
    // The colour at (x, y) (y from the top). False when unbound, not demandable, or when
    // the bitmap has no colour there (a 24-bit point outside the image).
    bool GetPixelColor(tagRGBQUAD& out, int x, int y);
    bool GetPixelColor(tagRGBQUAD& out, const CPoint& point) { return GetPixelColor(out, point.x, point.y); }
    // The palette index at (x, y). False when this object's bit count (not the file's) is
    // neither 4 nor 8, when unbound or not demandable.
    bool GetPixelValue(uint8_t& out, int x, int y);
    bool GetPixelValue(uint8_t& out, const CPoint& point) { return GetPixelValue(out, point.x, point.y); }
    // The index itself, 0 in the same cases.
    uint8_t GetPixelValue(int x, int y);
    uint8_t GetPixelValue(const CPoint& point) { return GetPixelValue(point.x, point.y); }
    void SetBitCount(uint16_t bitCount) { m_nBitCount = static_cast<int16_t>(bitCount); }

    // Centres source in dest: a wider (taller) source is cropped to its middle, a narrower
    // (shorter) one moves x (y) right (down) by half the difference.
    static void CenterImage(int& x, int& y, CRect& source, CRect& dest);

    // Draws the bitmap with its top-left at (x, y), clipped to clip, or stretched into clip
    // with BLT_SCALED; blended by its alpha with BLT_TRANSPARENT. 0 when nothing was
    // drawn (unbound, not demandable, no texture, wholly outside clip), else 1.
    int Render(int x, int y, const CRect& clip, uint32_t flags);
    // Draws the whole bitmap stretched into dest, clipped to clip. 0 when nothing was
    // drawn, else 1.
    int RenderScaled(const CRect& dest, const CRect& clip, uint32_t flags);
    // Draws whatever texture is bound as Render draws the bitmap, without making one.
    void RenderTexture(int x, int y, const CSize& size, const CRect& clip, uint32_t flags);

    // Makes the bitmap's texture when it has none (this object's bit count then becomes
    // the file's) and binds it. False when unbound, not demandable or no texture can be
    // made.
    bool TexImage(uint32_t flags);
    // Binds the resource's texture, making it first from data when there is none. A bitmap
    // made in memory (no name) at 24 bits is decoded into dest, a locked work-surface
    // rectangle of the image's size, instead. size and rowPadding describe data's rows.
    // 0 when not demandable or no texture can be made, else 1.
    int BindTexture(int16_t bitCount, const CVidSurface& dest, uint8_t* data, const CSize& size, int rowPadding);

    int16_t m_nBitCount = 8;

  private:
    CResBitmap* DemandedRes();
};

class CVidPng : public CVidImage, public CResHelper<CResPng, 1035> {
  public:
    CVidPng() = default;
    explicit CVidPng(const CResRef& name) { SetResRef(name); }

    // Width and height of the bound image; (0, 0) when unbound or not demandable.
    CSize GetSize();
    // Draws the image with its top-left at (x, y), clipped to clip and mirrored by
    // BLT_MIRROR_X and BLT_MIRROR_Y, or stretched into clip with BLT_SCALED; blended by its
    // alpha (blending stays on). The first rectangle is not used. 0 when unbound or not
    // demandable; 1 otherwise, also for an all-zero clip, which draws nothing.
    int Render(int x, int y, const CRect& unused, const CRect& clip, uint32_t flags);
};

// An image the menu system names, which may be a PNG or a mosaic.
class CVidDrawable {
  public:
    static constexpr int32_t TYPE_NONE = 0;
    static constexpr int32_t TYPE_PNG = 1035;
    static constexpr int32_t TYPE_MOSAIC = 1004;

    CVidDrawable() = default;
    explicit CVidDrawable(const CResRef& name) { SetResRef(name); }

    // The PNG of that name when the resource manager knows one, else the mosaic of that
    // name, else nothing changes. The resource found is demanded at once.
    void SetResRef(const CResRef& name, int = 0);
    // A mosaic's size; left unchanged for a PNG or no resource.
    void GetSize(CSize& out);
    // Draws through a temporary image of the resource's kind with the same arguments.
    // Always 0.
    int Render(int x, int y, const CRect& first, const CRect& clip, uint32_t flags);

    int32_t m_nType = TYPE_NONE;
    CRes* m_pRes = nullptr; // the manager's
};
