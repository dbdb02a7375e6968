// Font objects: CVidFont, the font that screens, floating texts, subtitles, the loading screen
// and the menu system hold by value, bound to a font by an 8-character resource name. It draws
// with the TrueType font module (fontcache.h, fontlayout.h) or, for bitmap fonts, with a
// CVidCellFont: a frame-animation player whose BAM has one sequence per character code.
//
// Sizes and positions are virtual screen units; colours given to SetColor and SetTintColor are
// 0x00BBGGRR (alpha ignored). The TrueType resource belongs to the resource manager; the
// bitmap font belongs to its CVidFont. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuDataTypes.h"
#include "core/QuResText.h"
#include "core/QuUtil.h"
#include "core/base.h"
#include "video/QuVidCell.h"

struct Font;

// The drawing colour of a font object: each colour channel foreground x tint / 255 (both
// 0x00BBGGRR, truncated), alpha 0xFF. Sets it as the drawing colour and returns the previous
// one, so the caller can put it back.
uint32_t applycolor(uint32_t foreground, uint32_t tint);

// A bitmap font: character code c (a byte) is frame 0 of sequence (c - 1) mod 256, so the
// code 0 selects sequence 255; the letter 'B' (66) is sequence 65, whose frame gives the
// font's height.
class CVidCellFont : public CVidCell {
  public:
    // The frame-animation resource of that name, demanded at once. Unbound (drawing and
    // measuring nothing) when the resource does not exist.
    explicit CVidCellFont(const CResRef& name);

    static uint16_t SequenceOfCharacter(unsigned char code) { return static_cast<uint16_t>((code - 1) & 0xFF); }

    // The sum of the widths of the characters' frames (characters without a frame count 0).
    int GetStringLength(const char* text);
    // The height of frame 0 of sequence 65; 0 when it does not exist.
    int GetFontHeight();
    // The height of frame 0 of sequence 0; 0 when it does not exist.
    int GetBaseLineHeight();
    // Bitmap fonts draw in their palette's colours.
    void SetColor(uint32_t /*colour*/) {}
    // Draws each character's frame with its left edge at the pen, its centre's row at y,
    // clipped to clip, and moves the pen by the frame's width. Always true.
    bool RenderText(const char* text, int x, int y, const CRect& clip);
};

class CVidFont {
  public:
    static constexpr uint32_t DEFAULT_TINT = 0xFFFFFFFF;
    static constexpr int DEFAULT_ZOOM = 100;
    // The box in which RenderText draws, wide and high enough that ordinary lines never wrap.
    static constexpr int RENDER_TEXT_BOX = 4096;
    // The cursor of Render is shown for the first of every three periods of this many ms.
    static constexpr uint32_t CURSOR_BLINK_MS = 350;

    CVidFont();
    // Deletes the bitmap font and gives the TrueType resource back.
    ~CVidFont();
    CVidFont(const CVidFont&) = delete;
    CVidFont& operator=(const CVidFont&) = delete;

    // Binds the font name: the TrueType resource named by the option "Fonts"/<current
    // language> when there is one, else the TrueType resource of that name; a bitmap font
    // from the frame-animation resource of that name when neither exists, and always for
    // "STATES2" and "INITIALS" (the bitmap font then takes precedence). A font that binds a
    // TrueType resource drops any bitmap font of an earlier binding. The colour comes from the
    // option "Font Color"/<name> (hexadecimal RRGGBB), else the Lua table font_colors at the
    // name, else the name's default ("MERETH" 0x0EADE2, "STONESML" 0xCECECE, "STONEBIG"
    // 0xBCBCBC, "INITIALS" 0x008CB9, any other white); the TrueType point size from the
    // option "Fonts"/<bound resource's name>, 10 by default. The flag has no effect. Option
    // values longer than a colour or a resource name are cut.
    void SetResRef(const CResRef& name, int flag);

    void SetColor(uint32_t colour) { m_rgbForegroundColor = colour; }
    uint32_t GetForegroundColor() const { return m_rgbForegroundColor; }
    void SetTintColor(uint32_t colour) { m_rgbTintColor = colour; }
    void SetZoom(int percent) { m_nZoom = percent; }
    void SetPointSize(int size) { m_nPointSize = size; }
    int GetPointSize() const { return m_nPointSize; }
    int GetZoom() const { return m_nZoom; }
    // Point size x zoom / 100, the size of every TrueType call.
    int GetEffectiveSize() const { return m_nPointSize * m_nZoom / 100; }

    // Bitmap font: the sum of the characters' frame widths (width unused). TrueType: the
    // widest line of the text wrapped to width. 0 when the font cannot be had.
    int GetStringLength(const char* text, int width);
    // Bitmap font: the height of frame 0 of sequence 65. TrueType: the height of the text
    // wrapped to width.
    int GetStringHeight(const char* text, int width);
    // Bitmap font: the height of frame 0 of sequence 65. TrueType: the line height of the
    // effective size (sizes above 79 measure as 79).
    int GetFontHeight();
    // Bitmap font: 0. TrueType: the descent of the effective size (zero or negative).
    int GetBaseLineHeight();
    // False for a bitmap font; for a TrueType font, whether it has more than 3 point sizes.
    bool CanBeSized();

    // Draws one line of text with its top one font height above y, left aligned, in the
    // font's colour. Always true.
    bool RenderText(const char* text, int x, int y, const CRect& clip);
    // TrueType only: the text wrapped into the box and shrunk until it fits, aligned, with an
    // optional drop shadow and frame. Returns the height drawn (fontDraw); 0 for a bitmap font.
    int RenderTextWrap(const char* text, int x, int y, int width, int height, const CRect& clip, int hAlign, int vAlign,
                       bool shadow, bool frame);
    // TrueType only: the text in the box with the blinking cursor '|' before character
    // cursorPos (-1 none) and the layout records highlightStart..highlightEnd highlighted (-1
    // none); the alignment words are passed on as given. ticks is the time in ms that decides
    // the blink (SDL_GetTicks() in the first form). Returns fontDraw's height; 0 for a bitmap
    // font.
    int Render(const char* text, int x, int y, int width, int height, const CRect& clip, int hAlign, int vAlign,
               int cursorPos, int highlightStart, int highlightEnd);
    int Render(const char* text, int x, int y, int width, int height, const CRect& clip, int hAlign, int vAlign,
               int cursorPos, int highlightStart, int highlightEnd, uint32_t ticks);
    // The first line of text that fits width (fontWordWrap at the effective size): start 0
    // and length its bytes; returns where the next line starts, 0 at the end of the text. A
    // bitmap font does not break: the whole text, 0.
    int WordWrap(const char* text, int width, int& start, int& length);

    // Demands what the font draws with: the bitmap font's frame-animation resource, else the
    // TrueType resource. False when it is unbound or cannot be had.
    bool DemandResource();
    // The loaded TrueType font, its resource demanded; null for a bitmap font, an unbound
    // font or one whose file did not load.
    Font* GetFont();
    CVidCellFont* GetCellFont() const { return m_pCellFont; }
    const CResRef& GetResRef() const { return m_cResFont.GetResRef(); }

    CResHelper<CResFont, 1034> m_cResFont;
    CVidCellFont* m_pCellFont = nullptr;
    uint32_t m_rgbForegroundColor = 0xFFFFFF;
    uint32_t m_rgbTintColor = DEFAULT_TINT;
    int32_t m_nPointSize = 10;
    int32_t m_nZoom = DEFAULT_ZOOM;

  private:
    // The TrueType size of the metric queries: the effective size, at most 79.
    int MetricSize() const;
};
