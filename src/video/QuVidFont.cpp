/*
 * Draws and measures text in one of two ways: with a TrueType font through the font layout
 * functions, or with a bitmap font whose characters are sequences of a frame animation.
 * CVidFont::SetResRef decides which, and a non-null m_pCellFont marks the bitmap case that the
 * other methods test first. It also settles the colour and point size, so it has to run before
 * text is measured or drawn. RenderTextWrap, the Render overloads and WordWrap work on TrueType
 * fonts only and have a plain result for the rest. TrueType drawing sets its colour through
 * CFontColourScope, which restores the previous one afterwards.
 */
#include "video/QuVidFont.h"

#include <SDL.h>

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/QuorinLua.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "video/draw.h"
#include "video/fontcache.h"
#include "video/fontlayout.h"

namespace {

// The sequence whose frame 0 gives a bitmap font's height: the letter 'B'.
constexpr uint16_t HEIGHT_SEQUENCE = 65;
constexpr int CURSOR_CHARACTER = '|';
// Option buffers: a language's font name is at most a resource name, a colour "RRGGBB".
constexpr int FONT_NAME_BUFFER = 16;
// Six digits and the terminating zero; longer text from the Lua table is cut to fit.
constexpr int FONT_COLOR_BUFFER = 7;

// "RRGGBB" as 0x00BBGGRR.
uint32_t ParseRgb(const char* text) {
    // Red and blue change places: "FF8000" is read as 0xFF8000 and returned as 0x0080FF. Text that
    // does not start with a hexadecimal number gives 0, black.
    const uint32_t value = static_cast<uint32_t>(strtoul(text, nullptr, 16));
    return ((value >> 16) & 0xFF) | (value & 0xFF00) | ((value & 0xFF) << 16);
}

// The value of the Lua table font_colors at name, as text in buffer; false when there is none.
bool LuaFontColor(const char* name, char* buffer, size_t size) {
    lua_State* L = g_lua;
    if (L == nullptr) return false;
    // The stack height is restored at the end, so the one or two values pushed below are dropped
    // on either path.
    const int top = lua_gettop(L);
    bool found = false;
    lua_getglobal(L, "font_colors");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, name);
        // Lua also counts numbers as strings here, so an entry written as the number 808080 works
        // like "808080".
        if (lua_isstring(L, -1)) {
            snprintf(buffer, size, "%s", lua_tostring(L, -1));
            found = true;
        }
    }
    lua_settop(L, top);
    return found;
}

// The values are already in 0x00BBGGRR order: 0x0EADE2 is red E2, green AD, blue 0E.
uint32_t DefaultColor(const CResRef& name) {
    if (name == "MERETH") return 0x0EADE2;
    if (name == "STONESML") return 0xCECECE;
    if (name == "STONEBIG") return 0xBCBCBC;
    if (name == "INITIALS") return 0x008CB9;
    return 0xFFFFFF;
}

SDL_Rect ToSdl(const CRect& rect) {
    return SDL_Rect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// Blending and colour of the TrueType drawing calls; the destructor puts the colour back.
class CFontColourScope {
  public:
    CFontColourScope(uint32_t foreground, uint32_t tint) {
        DrawEnable(GL_BLEND);
        // Source factor one means that the colour drawn is expected to be already multiplied by
        // its alpha.
        DrawBlendFunc(BLEND_ONE, BLEND_ONE_MINUS_SRC_ALPHA);
        m_previous = applycolor(foreground, tint);
    }
    // Only the colour is restored; the blend state set above stays in force unless the caller
    // saves it, as CVidFont::Render does.
    ~CFontColourScope() { DrawColor(m_previous); }
    CFontColourScope(const CFontColourScope&) = delete;
    CFontColourScope& operator=(const CFontColourScope&) = delete;

  private:
    uint32_t m_previous;
};

} // namespace

uint32_t applycolor(uint32_t foreground, uint32_t tint) {
    uint32_t colour = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        // Each channel is scaled by the tint and rounded down: 200 with tint 128 gives 25600 / 255
        // = 100. A tint of 255 leaves the channel unchanged, and alpha stays opaque.
        const uint32_t channel = ((foreground >> shift) & 0xFF) * ((tint >> shift) & 0xFF) / 255;
        colour |= channel << shift;
    }
    return DrawColor(colour);
}

// ---------------------------------------------------------------------------------------
// CVidCellFont

CVidCellFont::CVidCellFont(const CResRef& name) : CVidCell(name) {
    if (GetRes() != nullptr) GetRes()->Demand();
}

int CVidCellFont::GetStringLength(const char* text) {
    int length = 0;
    for (const char* p = text; p != nullptr && *p != 0; ++p) {
        CSize size;
        // The cast to unsigned char keeps bytes from 128 up from becoming negative. A character
        // without a frame adds no width, in step with RenderText, which skips it without moving
        // on.
        if (GetFrameSize(static_cast<int16_t>(SequenceOfCharacter(static_cast<unsigned char>(*p))), 0, size))
            length += size.cx;
    }
    return length;
}

int CVidCellFont::GetFontHeight() {
    CSize size;
    return GetFrameSize(HEIGHT_SEQUENCE, 0, size) ? size.cy : 0;
}

int CVidCellFont::GetBaseLineHeight() {
    CSize size;
    return GetFrameSize(0, 0, size) ? size.cy : 0;
}

bool CVidCellFont::RenderText(const char* text, int x, int y, const CRect& clip) {
    for (const char* p = text; p != nullptr && *p != 0; ++p) {
        const int16_t sequence = static_cast<int16_t>(SequenceOfCharacter(static_cast<unsigned char>(*p)));
        CSize size, centre;
        if (!GetFrameSize(sequence, 0, size) || !GetFrameCenterPoint(sequence, 0, centre)) continue;
        SequenceSet(static_cast<uint16_t>(sequence));
        FrameSet(0);
        // Render puts the frame's centre at the given point, so adding the centre's x makes the
        // left edge land on x. With x = 100, centre 3 and width 8, the character is drawn at 103
        // and the next one starts at 108.
        Render(x + centre.cx, y, clip, nullptr, 0, 0, -1);
        x += size.cx;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// CVidFont

CVidFont::CVidFont() = default;

// The bitmap font is owned here; the TrueType resource is only referred to.
CVidFont::~CVidFont() { delete m_pCellFont; }

void CVidFont::SetResRef(const CResRef& name, int /*flag*/) {
    char buffer[FONT_NAME_BUFFER] = {};
    // A font configured for the current language comes before the requested one, which serves when
    // none is configured or that one cannot be bound.
    KVGetPrivateProfileString("Fonts", dimmGetLanguage(), "", buffer, sizeof(buffer));
    if (buffer[0] != 0) m_cResFont.SetResRef(CResRef(buffer));
    // The requested font, unless the language's font was bound just now: a font object
    // bound earlier to another name must not keep that font's glyphs.
    if (buffer[0] == 0 || m_cResFont.GetRes() == nullptr) m_cResFont.SetResRef(name);

    // These two names draw as bitmaps even when a TrueType font was bound above.
    const bool bitmapOnly = name == "STATES2" || name == "INITIALS";
    if (m_cResFont.GetRes() == nullptr || bitmapOnly) {
        delete m_pCellFont;
        m_pCellFont = new CVidCellFont(name);
    } else {
        // A bitmap font of an earlier binding would take precedence over this one.
        delete m_pCellFont;
        m_pCellFont = nullptr;
    }

    char nameText[9];
    name.CopyToString(nameText);
    char colour[FONT_COLOR_BUFFER] = {};
    KVGetPrivateProfileString("Font Color", nameText, "", colour, sizeof(colour));
    // The configuration comes first, then the Lua table, then the built-in colour. The lookup uses
    // the requested name, so a language's replacement font keeps the colour of the font it stands
    // in for.
    if (colour[0] != 0 || LuaFontColor(nameText, colour, sizeof(colour)))
        m_rgbForegroundColor = ParseRgb(colour);
    else
        m_rgbForegroundColor = DefaultColor(name);

    if (m_cResFont.GetRes() != nullptr) {
        char bound[9];
        // The size, by contrast, is looked up under the font really bound, so a language's font
        // has its own setting. Without a TrueType font the point size keeps its former value.
        m_cResFont.GetResRef().CopyToString(bound);
        m_nPointSize = KVGetPrivateProfileInt("Fonts", bound, fontGetDefaultSize(nullptr));
    }
}

bool CVidFont::DemandResource() {
    if (m_pCellFont != nullptr) return m_pCellFont->GetRes() != nullptr && m_pCellFont->GetRes()->Demand() != nullptr;
    return m_cResFont.GetRes() != nullptr && m_cResFont.GetRes()->Demand() != nullptr;
}

Font* CVidFont::GetFont() {
    // Null for a bitmap font even if a TrueType resource is bound too; callers take null as
    // nothing to measure or draw.
    if (m_pCellFont != nullptr || m_cResFont.GetRes() == nullptr) return nullptr;
    return m_cResFont.GetRes()->GetFont();
}

// Only the font and baseline heights use this capped size; string measuring, wrapping and drawing
// pass the effective size uncapped.
int CVidFont::MetricSize() const { return std::min(GetEffectiveSize(), static_cast<int>(FONT_MAX_SIZE)); }

int CVidFont::GetStringLength(const char* text, int width) {
    if (m_pCellFont != nullptr) return m_pCellFont->GetStringLength(text);
    Font* font = GetFont();
    return font != nullptr ? fontStringLength(font, width, text, GetEffectiveSize(), false, false) : 0;
}

int CVidFont::GetStringHeight(const char* text, int width) {
    // A bitmap font has no wrapping, so the height is that of one line whatever the text and
    // width.
    if (m_pCellFont != nullptr) return m_pCellFont->GetFontHeight();
    Font* font = GetFont();
    return font != nullptr ? fontStringHeight(font, width, text, GetEffectiveSize(), false, false) : 0;
}

int CVidFont::GetFontHeight() {
    if (m_pCellFont != nullptr) return m_pCellFont->GetFontHeight();
    Font* font = GetFont();
    return font != nullptr ? fontHeight(font, MetricSize()) : 0;
}

int CVidFont::GetBaseLineHeight() {
    // A bitmap font reports 0 here and does not pass on its own CVidCellFont::GetBaseLineHeight.
    if (m_pCellFont != nullptr) return 0;
    Font* font = GetFont();
    return font != nullptr ? fontBaseLineHeight(font, MetricSize()) : 0;
}

bool CVidFont::CanBeSized() {
    if (m_pCellFont != nullptr) return false;
    Font* font = GetFont();
    return font != nullptr && fontGetNumSizes(font) > 3;
}

bool CVidFont::RenderText(const char* text, int x, int y, const CRect& clip) {
    if (m_pCellFont != nullptr) return m_pCellFont->RenderText(text, x, y, clip);
    Font* font = GetFont();
    if (font == nullptr || text == nullptr) return true;
    const int size = GetEffectiveSize();
    // The y given is the bottom of the line, while the layout box starts at its top: for y = 100
    // and a font height of 20 the box begins at 80. RenderTextWrap and Render take y as the top
    // instead.
    SDL_Rect box = {x, y - fontHeight(font, MetricSize()), RENDER_TEXT_BOX, RENDER_TEXT_BOX};
    CFontColourScope colour(m_rgbForegroundColor, m_rgbTintColor);
    fontDraw(text, box, ToSdl(clip), 0, 0, font, -1, 0, -1, -1, false, size, false, false, false);
    return true;
}

int CVidFont::RenderTextWrap(const char* text, int x, int y, int width, int height, const CRect& clip, int hAlign,
                             int vAlign, bool shadow, bool frame) {
    Font* font = GetFont();
    if (font == nullptr || text == nullptr) return 0;
    SDL_Rect box = {x, y, width, height};
    CFontColourScope colour(m_rgbForegroundColor, m_rgbTintColor);
    return fontDraw(text, box, ToSdl(clip), hAlign | 8, vAlign | 8, font, -1, 0, -1, -1, shadow, GetEffectiveSize(),
                    frame, false, false);
}

int CVidFont::Render(const char* text, int x, int y, int width, int height, const CRect& clip, int hAlign, int vAlign,
                     int cursorPos, int highlightStart, int highlightEnd) {
    // The clock is read here only, so the overload with ticks gives the same cursor phase for the
    // same argument.
    return Render(text, x, y, width, height, clip, hAlign, vAlign, cursorPos, highlightStart, highlightEnd,
                  SDL_GetTicks());
}

int CVidFont::Render(const char* text, int x, int y, int width, int height, const CRect& clip, int hAlign, int vAlign,
                     int cursorPos, int highlightStart, int highlightEnd, uint32_t ticks) {
    Font* font = GetFont();
    if (font == nullptr || text == nullptr) return 0;
    // The cursor shows in the first of every three blink periods and is hidden for the other two;
    // -1 makes fontDraw leave it out.
    if (cursorPos >= 0 && (ticks / CURSOR_BLINK_MS) % 3 != 0) cursorPos = -1;
    SDL_Rect box = {x, y, width, height};
    DrawPushState();
    int drawn;
    {
        // The inner block ends the colour scope before DrawPopState, so the colour is put back
        // while the pushed state is still current.
        CFontColourScope colour(m_rgbForegroundColor, m_rgbTintColor);
        drawn = fontDraw(text, box, ToSdl(clip), hAlign, vAlign, font, cursorPos, CURSOR_CHARACTER, highlightStart,
                         highlightEnd, false, GetEffectiveSize(), false, false, false);
    }
    DrawPopState();
    return drawn;
}

int CVidFont::WordWrap(const char* text, int width, int& start, int& length) {
    Font* font = GetFont();
    // Without a TrueType font, bitmap fonts included, the whole text counts as one unwrapped
    // piece: start 0, its full length, and 0 as the result.
    if (font == nullptr) {
        start = 0;
        length = text != nullptr ? static_cast<int>(strlen(text)) : 0;
        return 0;
    }
    return fontWordWrap(font, text, width, GetEffectiveSize(), start, length);
}
