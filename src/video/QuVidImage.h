// The common part of every drawable image (frame animations, mosaics, tiles, bitmaps, PNG
// images): the image's palette and colour affects, and the software decoders that turn
// image pixels into 32-bit pixels on the processor.
//
// Palette-based decoders read the 256 pixels of CVidImage::rgbTempPal that a palette
// realisation (QuVidPal.h) prepared just before; the others pack channels themselves at
// the video mode's bit positions with alpha in bits 24-31. Destinations are CVidSurface
// records: every decoder writes only inside the surface and reads only inside the source
// bytes it is given, whatever sizes, clip rectangles, points or run lengths it meets.
// Mirroring is not the decoders' work: the quad that draws the decoded pixels mirrors
// its texture rectangle (BLT_MIRROR_X, BLT_MIRROR_Y), so the decoders ignore those flags.
//
// Main thread only: rgbTempPal is one buffer shared by all images, valid from one
// realisation to the next.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/base.h"
#include "video/QuVidPal.h"

// The colour of a polygon as four floats.
struct POLYCOLOR {
    float r, g, b, a;
};

// A 32-bit destination: pixels from the top-left, the row pitch in bytes (pitch / 4 pixels
// per row) and the size in pixels. Nothing is written when pixels is null, the pitch is
// not positive or the size is empty; a width larger than pitch / 4 is cut to it.
struct CVidSurface {
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// A version-1 frame as the frame decoder reads it. The bytes from data on may hold less
// than the frame needs (a damaged file): pixels past the end count as transparent.
struct CVidFrameData {
    const uint8_t* data = nullptr;
    size_t size = 0; // readable bytes at data
    int32_t width = 0;
    int32_t height = 0;
    bool compressed = false;     // run-length coded
    uint8_t compressedIndex = 0; // the colour index that codes runs (transparent)
};

class CVidImage {
  public:
    // Every realisation for drawing writes here and the decoders read from here.
    static uint32_t rgbTempPal[256];

    // A resource palette without entries and the neutral affects.
    CVidImage() : m_cPalette(CVidPalette::TYPE_RESOURCE) {}
    // Destroys the palette only; the affect values belong to the derived image that set
    // them.
    ~CVidImage() = default;
    CVidImage(const CVidImage&) = delete;
    CVidImage& operator=(const CVidImage&) = delete;

    void SetTintColor(uint32_t colour) { m_sPaletteAffects.rgbTintColor = colour; }
    uint32_t GetTintColor() const { return m_sPaletteAffects.rgbTintColor; }
    void SetAddColor(uint32_t colour) { m_sPaletteAffects.rgbAddColor = colour; }
    uint32_t GetAddColor() const { return m_sPaletteAffects.rgbAddColor; }
    // Adds a signed amount to each channel of the add colour. The sum is clamped to at
    // most 255, or to at least -255 for a negative amount, and its low 8 bits are kept (so
    // a sum of -5 is stored as 251).
    void AddToAddColor(int16_t red, int16_t green, int16_t blue);
    // Light colour = the low bytes of red, green and blue. With BLT_LIGHT each channel's
    // factor is this channel + 8, in eighths (see CVidPalette::GetLight).
    void SetLight(uint16_t red, uint16_t green, uint16_t blue);
    uint32_t GetLight() const { return m_sPaletteAffects.rgbLightColor; }
    // All four floats 1.0.
    void GetPolyColor(uint32_t flags, POLYCOLOR& out) const;
    // The draw colour becomes opaque white unless flags hold BLT_KEEP_COLOR.
    void SetPolyColor(uint32_t flags) const;

    // -- Frame decoder ---------------------------------------------------------------------

    // Decodes a version-1 frame into dest with its top-left at point; only the part inside
    // clip (and inside dest) is touched. With BLT_BORDER the frame lands one pixel right and
    // down of point and gets a one-pixel border copied from its edge pixels. A pixel of the
    // compressed index, or whose realised colour is the colour key 0x0000FF00, is
    // transparent: written as 0 with BLT_WRITE_CLEAR, else left; a colour of 0 is written
    // only with BLT_WRITE_CLEAR (a wholly visible coded frame without BLT_WRITE_CLEAR writes
    // every pixel that is not in a run, 0 and the colour key included). With alphaMask the palette is not used and only
    // the destination's alpha changes: compressed-index pixels scale it by index / 256,
    // other pixels of a plain frame clear it. origin takes part only in the clip
    // arithmetic; callers pass (0, 0).
    static void Blt8To32(const CVidFrameData& frame, const CVidSurface& dest, const CPoint& point, const CRect& clip,
                         uint32_t flags, const CPoint& origin = CPoint(), bool alphaMask = false);
    // Wholly visible coded frames are decoded with the processor's 512-bit byte permutes
    // where it has them (looked up once at start-up), 64 pixels at a time; the pixels are
    // the same either way. Asks for that decoder (or for the plain one with false) and
    // returns whether it is now in use: never on a processor without those instructions.
    static bool SetWideDecode(bool use);

    // -- Bitmap decoders -----------------------------------------------------------------
    // Source rows are stored bottom-up: source row 0 goes to dest row height - 1, each
    // following row one higher, so that the picture comes out top-down in dest. Only
    // complete source rows inside `bytes` are decoded. Results: 1, or 0 for a null source
    // or a negative padding.

    // 8-bit pixels through the image palette pointed at `colours` (count entries, a
    // resource palette), realised into rgbTempPal with flags + BLT_BMP_PALETTE and alpha
    // 255; the rest of rgbTempPal becomes 0, so indices beyond the table give transparent
    // black. Rows are width + padding bytes.
    int BltBmp8To32(const CVidSurface& dest, const uint8_t* pixels, size_t bytes, const CSize& size, int padding,
                    uint32_t flags, tagRGBQUAD* colours, int count);
    // 24-bit pixels (blue, green, red) made opaque; rows are 3 x width + padding bytes.
    static int BltBmp24To32(const CVidSurface& dest, const uint8_t* pixels, size_t bytes, const CSize& size,
                            int padding, uint32_t = 0);
    // 32-bit pixels (blue, green, red, alpha) with their own alpha; rows are 4 x width
    // bytes.
    static int BltBmp32To32(const CVidSurface& dest, const uint8_t* pixels, size_t bytes, int width, int height,
                            uint32_t = 0);
    // As BltBmp24To32 with grey (BLT_GREY) and the tint, add and light factors of
    // GetTintAffect, GetAddAffect and GetLightAffect applied per pixel.
    int BltBmp24To32Tint(const CVidSurface& dest, const uint8_t* pixels, size_t bytes, const CSize& size, int padding,
                         uint32_t flags);
    // The factors of the flags combined with this image's whole-palette affects (slot 0),
    // pulsing with the application's logic-update count plus this image's phase. Each
    // returns whether its factor is active.
    bool GetTintAffect(uint64_t& red, uint64_t& green, uint64_t& blue, int32_t& shift, uint32_t flags);
    bool GetAddAffect(uint64_t& red, uint64_t& green, uint64_t& blue, int32_t& shift, uint32_t flags);
    bool GetLightAffect(uint64_t& red, uint64_t& green, uint64_t& blue, uint32_t flags);
    // The factors behind the three above (and the tinted decoder): advances this image's
    // pulse phase, then combines the flags with its whole-palette affects.
    CVidPaletteFactors GetImageFactors(uint32_t flags, const CVidColorState& state);

    // -- Tile decoders (rows written top-down) -----------------------------------------------

    // Each pixel becomes rgbTempPal[index]; a colour whose low 24 bits are pure green
    // (0x00FF00) becomes 0, and without BLT_KEEP_ALPHA a colour with any alpha is made
    // opaque. Rows are width + padding bytes. 0 without writing for an odd width (or a null
    // source or negative padding), else 1.
    static int BltTile8To32(const CVidSurface& dest, const uint8_t* pixels, size_t bytes, const CSize& size,
                            int padding, uint32_t flags);
    // As BltTile8To32, with the alpha limited to `alpha` where the stencil's index is 0;
    // the stencil has the layout of the pixels. Width and height are the low bytes of size.
    // 1, or 0 for a null source or negative padding.
    static int BltStencilTile8To32_3d(const CVidSurface& dest, const uint8_t* pixels, const uint8_t* stencil,
                                      size_t bytes, const CSize& size, int padding, uint32_t alpha, uint32_t flags);

    CVidPalette m_cPalette;
    CVIDIMG_PALETTEAFFECT m_sPaletteAffects;
};
