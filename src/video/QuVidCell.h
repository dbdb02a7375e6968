// The frame-animation player: plays one BAM (CResCell, type 1000) and draws its current
// frame at a screen point where the frame's centre lands. Creature animations, effects,
// projectiles, icons, menu items, the pointer and the bitmap fonts all draw through it.
//
// A version-1 frame is decoded again at every render: the palette is realised with the
// image's colour affects into CVidImage::rgbTempPal, the frame is decoded into a fresh
// rectangle of a work surface (with a one-pixel border for linear filtering) and that
// rectangle is drawn as one textured quad, whose texture rectangle mirrors for
// BLT_MIRROR_X and BLT_MIRROR_Y. A version-2 frame is drawn straight from its texture
// pages, one quad per data block; palette affects do not apply to it, only the tint
// colour, the alpha and the grey and sepia tones.
//
// The player is unbound (renders return 0, queries 0 or false) until it is bound to a
// resource name the resource manager knows. The resource belongs to the manager.
//
// Every render takes the frame entry that GetFrame stored, or calls GetFrame itself when
// there is none, and clears it before returning whatever the outcome, so a change of
// sequence or frame always shows at the next render. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuDataTypes.h"
#include "core/QuResCell.h"
#include "core/base.h"
#include "video/QuVidImage.h"

class CVidPoly;

class CVidCell : public CVidImage, public CResHelper<CResCell, 1000> {
  public:
    // The program option "Translucent Shadows"; renders follow only the flags they get.
    static int32_t TRANSLUCENT_SHADOWS_ON;
    // Frames wider or taller than this are refused by the general renders.
    static constexpr int MAX_FRAME_SIZE = 512;

    CVidCell();
    // Binds the BAM of that name; an empty or unknown name leaves the player unbound.
    explicit CVidCell(const CResRef& name);
    // Frees the affect values this image set; the resource stays with the manager.
    virtual ~CVidCell();
    CVidCell(const CVidCell&) = delete;
    CVidCell& operator=(const CVidCell&) = delete;

    // -- Position in the animation ------------------------------------------------------------

    // The frame index + 1; always 1. The index may pass the sequence's end: GetFrame wraps
    // or clamps it.
    virtual int FrameAdvance();
    int FrameSet(uint16_t frame);
    // Changes the sequence only; the frame index stays. Always 1.
    int SequenceSet(uint16_t sequence);
    // 1: frame indices wrap around the sequence; 0: they stop at its first or last frame.
    void SetAnimType(int looping) { m_looping = looping != 0 ? 1 : 0; }

    // The resource's sequence count (256 for a count of 0); 0 when unbound or the resource
    // cannot be demanded.
    int GetNumberSequences();
    // The frame count of the sequence; 0 when it is not below the sequence count, unbound
    // or not demandable.
    int GetSequenceLength(uint16_t sequence);
    // True when the current sequence's frame count is the current frame + 1, or 0. False
    // for a sequence out of range, unbound or not demandable.
    bool IsEndOfSequence();
    // True when the current frame is below the current sequence's frame count (signed
    // 16-bit comparison), or the count is 0. False likewise.
    bool IsEndOfTwitchSequence();
    // Brings sequence and frame into range (a sequence beyond the count becomes 0; a frame
    // wraps when looping, else is clamped) and stores the frame entry for the next render.
    // False, with no entry, when unbound, not demandable or the frame does not exist.
    virtual bool GetFrame();

    // -- Frame geometry -------------------------------------------------------------------------

    // The centre point or size of the frame GetFrame would choose, leaving the position
    // untouched. Unbound: (0, 0) and false; a frame that does not exist: false, out
    // unchanged.
    bool GetCurrentCenterPoint(CPoint& out);
    bool GetCurrentFrameSize(CSize& out);
    // The centre (cx = x, cy = y) or size of frame f of sequence s as the resource holds it,
    // without any normalising. s = -1: the current sequence; f = -1: the current sequence
    // and the current frame, whatever s is. False, out unchanged, when unbound, not
    // demandable or not found.
    bool GetFrameCenterPoint(int16_t sequence, int16_t frame, CSize& out);
    bool GetFrameSize(int16_t sequence, int16_t frame, CSize& out);

    // -- Palette and colour affects -------------------------------------------------------------

    // Non-null: the caller's entries (not copied: they must outlive their use) replace the
    // resource's palette. Null: the palette is emptied and the resource's palette is used
    // again.
    void SetPalette(tagRGBQUAD* entries, int count, uint16_t type);
    // Shares the other palette's entries (it keeps ownership and must outlive this use).
    void SetPalette(const CVidPalette& palette);
    // Realises the palette (the resource's unless one was set) into CVidImage::rgbTempPal
    // with the affects, the flags and alpha 255. Nothing when unbound, not demandable or for
    // a version-2 resource.
    void RealizePalette(uint32_t flags);

    // Sets the affect of colour range 0..6 (slot 0 is also the whole-palette affect of a
    // resource palette): kind 0 tint, 1 or 3 add, 2 light; other kinds and ranges do
    // nothing. The value holder is allocated on first use and owned by this image.
    void AddRangeAffect(uint16_t kind, uint16_t range, uint32_t value, uint8_t period);
    void AddResPaletteAffect(uint16_t kind, uint32_t value, uint8_t period) { AddRangeAffect(kind, 0, value, period); }
    // Frees the whole-palette tint, add and light values and sets their periods to 0.
    void DeleteResPaletteAffect();
    // Frees the three values of one range (periods stay); nothing for a range beyond 6.
    void DeleteRangeAffects(uint16_t range);
    // Frees all 21 values (periods stay).
    void DeleteAffectsAllRanges();
    // Set or clear bit `range` (0..7) of the tint-suppression mask.
    void SuppressTint(int16_t range);
    void UnsuppressTint(int16_t range);

    // -- Drawing ---------------------------------------------------------------------------------
    // Results: 1 when drawn or when there was nothing to draw (a frame of width or height
    // 0), 0 on failure (unbound, not demandable, no frame, no work surface). Coordinates
    // are virtual-screen pixels; (x, y) is where the frame's centre lands.

    // The general entry: Render3d with BLT_TRANSPARENT and BLT_BORDER added.
    virtual int Render(int x, int y, const CRect& clip, CVidPoly* polys, int polyCount, uint32_t flags, int alpha);
    // Realises, decodes, halves the alpha of the pixels covered by the clip polygons
    // (consecutive objects; polygon coordinates are those of the frame's rectangle), and
    // draws clipped to clip. alpha -1 means 255. Frames above 512 pixels: 0.
    int Render3d(int x, int y, const CRect& clip, CVidPoly* polys, int polyCount, uint32_t flags, int alpha);
    // The same, stretched into dest (with BLT_SCALED) with full the rectangle the whole
    // frame would fill; the flags are taken as given.
    int Render3d(int x, int y, const CRect& dest, const CRect& full, CVidPoly* polys, int polyCount, uint32_t flags,
                 int alpha);
    // Realised with alpha 255 - transparency (-1: 255), clipped to the virtual screen.
    int Render3d(int x, int y, uint32_t flags, int transparency);
    // Decodes with the palette already in CVidImage::rgbTempPal; no size limit, no
    // polygons. With BLT_TO_WORK_SURFACE the frame is decoded at its screen position into
    // the rectangle locked here and not drawn.
    int Render3d(int x, int y, const CRect& clip, uint32_t flags);
    // Version-2 frames: (x, y) is the frame's top-left. 0 at once for version 1.
    int RenderPVR(int x, int y, const CRect& clip, const CRect& full, uint32_t flags, int alpha);
    // Decodes into the work-surface rectangle locked last (the video mode's FX surface).
    // The palette is realised first unless alphaMask is set; version-1 frames only.
    int FXRender3d(int x, int y, const CRect& fxRect, uint32_t flags, int transparency, int alphaMask);
    int FXRender3d(int x, int y, const CRect& fxRect, const CRect& clip, uint32_t flags, int alphaMask);
    // Decodes into the caller's 32-bit surface (pitch in bytes) at (x - centre x, y -
    // centre y) with whatever palette CVidImage::rgbTempPal holds (RealizePalette first).
    // Only pixels inside clip are written, so clip must lie inside the surface, which
    // begins at (0, 0). Version-1 frames only.
    virtual int Render(uint32_t* surface, long pitch, int x, int y, const CRect& clip, uint32_t flags,
                       const CPoint& sourceOrigin);
    // The screen rectangle the current frame covers at (x, y), clipped to clip; with the
    // pointer margin at least 16 pixels right and down of (x, y). (0, 0, 0, 0) when there
    // is no frame. The frame entry stays stored.
    virtual void StoreBackground(int x, int y, const CRect& clip, CRect& out, uint8_t withPointerMargin);

    // Draws the rectangle locked last as a quad: source (in the rectangle, past its border
    // with BLT_BORDER) placed at (x, y) of size `size`, clipped to dest; with BLT_SCALED
    // stretched into dest, the source trimmed where dest is a part of full. Blending
    // follows BLT_BLEND_BRIGHTEN and BLT_BLEND_SCREEN and is off afterwards.
    static void RenderTexture(int x, int y, const CRect& source, const CSize& size, const CRect& dest,
                              const CRect& full, uint32_t flags);
    static void RenderTexture(int x, int y, const CRect& source, const CSize& size, const CRect& clip, uint32_t flags);

    int16_t m_currentFrame = 0;
    uint16_t m_currentSequence = 0;
    int32_t m_looping = 1;
    int32_t m_explicitPalette = 0;
    frameTableEntry_st* m_pFrameEntry = nullptr;
    uint8_t m_shadowEnabled = 1;

  private:
    // The bound resource demanded, or null.
    CResCell* DemandedRes();
    // The normalised position (see GetFrame) without storing it; false when unbound, not
    // demandable. entry is null when the frame does not exist.
    bool Normalise(uint16_t& sequence, int16_t& frame, frameTableEntry_st*& entry);
    // The frame entry of (s, f) as the geometry queries name it.
    frameTableEntry_st* LookUpFrame(int16_t sequence, int16_t frame);
    // Points the image palette at the resource's unless a caller set one.
    void TakeResourcePalette(CResCell* res);
    // The realisation of the general renders: palette, affects, flags and alpha, then the
    // shadow switch and the application's first-frame outline.
    void RealizeForDrawing(CResCell* res, uint32_t flags, int alpha);
    // The decoder's view of the stored version-1 frame.
    CVidFrameData FrameData(CResCell* res) const;
    // The stored frame entry, fetched when there is none; null when there is no frame.
    frameTableEntry_st* CurrentEntry();
    // Clears the stored entry and returns result.
    int Done(int result) {
        m_pFrameEntry = nullptr;
        return result;
    }
};
