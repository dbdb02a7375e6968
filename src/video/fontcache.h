// The TrueType font cache of the font module: turns a TrueType font held in memory into
// glyph metrics (for layout) and glyph bitmaps packed into single-channel atlas sheets (for
// drawing). Parsing, scaling and rasterising are stb_truetype's; packing is stb_rect_pack's
// skyline packer. Every loaded font is entered in a registry so that all glyph textures can be
// thrown away and rebuilt after a device reset (fontResetAll).
//
// Also the drawing adapters: the plain free functions through which the font module and the
// menu system's drawing code reach the drawing interface (draw.h, CVidMode::DrawQuad).
//
// Point sizes are 1..79 (callers clamp to 79 first); size p is floor(4p / 3) pixels tall.
// Main thread only. The TTF bytes given to fontLoad must stay valid until fontDestroy: they
// belong to the caller (the TTF resource object).
#pragma once

#include "core/base.h"

#include <SDL.h>
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <cstddef>
#include <cstdint>

constexpr int FONT_NAME_LENGTH = 64;
constexpr int FONT_MAX_SHEETS = 16;
constexpr int FONT_SHEET_SIZE = 1024;        // width and height of a sheet, in texels
constexpr int FONT_PACK_NODES = 1024;        // skyline nodes of the packer (alignment 1)
constexpr int FONT_MAX_POINT_SIZES = 80;     // point-size slots of a font
constexpr int FONT_MAX_SIZE = 79;            // largest point size
constexpr int FONT_GLYPH_CACHE_SIZE = 32749; // slots of the code point cache (a prime)
constexpr int FONT_MAX_FONTS = 32;           // places in the registry
// The largest advance, bearing, offset or kerning of one glyph, in pixels. A font's units
// are scaled by up to a size's pixel height over its ascender minus descender, which a
// hostile font can make huge; bounded this way, a whole layout (262144 letters) stays far
// inside the int range.
constexpr int FONT_MAX_METRIC = 2048;

// One atlas sheet of 1024 x 1024 single-channel texels, created on first use.
struct FontSheet {
    int32_t texture; // slot of the drawing layer; -1 = not yet created
    int32_t width;   // 1024 once created, else 0
    int32_t height;
};

// One entry of the code point to glyph index cache.
struct GlyphSlot {
    int32_t codepoint; // -1 = empty slot
    int32_t glyph;     // 0 when the font has no glyph for the code point
};

// Line metrics of one point size, in screen pixels at that size.
struct LineMetrics {
    float pointSize;
    float lineGap;
    float ascent;
    float descent; // negative below the baseline
    float scale;   // pixels per font unit
};

// One glyph at one point size.
struct GlyphEntry {
    int32_t id;      // packer rectangle id, always 0
    uint16_t w, h;   // padded size before packing; the bitmap's own size once uploaded
    uint16_t x, y;   // top-left corner of the glyph's rectangle in its sheet
    int32_t packed;  // set by the packer when the rectangle found room
    int32_t glyph;   // glyph index; -1 = nothing known of this glyph at this size yet
    int32_t xoff;    // pen position on the baseline to the bitmap's top-left corner
    int32_t yoff;    // (y grows downwards: negative for parts above the baseline)
    float lsb;       // left side bearing, pixels
    int32_t advance; // whole pixels
    int32_t sheet;   // sheet that holds the bitmap
    uint8_t inSheet; // the bitmap exists in a sheet and can be drawn
    uint8_t ready;   // complete: rasterised, or known to have nothing to draw
};

// Kerning of one first glyph against every second glyph.
struct KernRow {
    int32_t count;   // -1 not yet examined, 0 no pairs, else the glyph count
    int32_t* values; // count kerning values in font units (owned; null when count <= 0)
};

// A loaded font. One heap block per font, made by fontLoad and freed by fontDestroy.
struct Font {
    char name[FONT_NAME_LENGTH]; // not necessarily terminated when 64 long
    int32_t spaceGlyph;          // glyph index of U+0020
    stbtt_fontinfo info;
    FontSheet* sheets; // FONT_MAX_SHEETS entries
    stbrp_context* packContext;
    stbrp_node* packNodes;     // FONT_PACK_NODES entries
    int32_t currentSheet;      // 0..15: the sheet new glyphs are packed into
    int32_t numSizes;          // registered point sizes
    int32_t maxSizes;          // FONT_MAX_POINT_SIZES
    GlyphEntry** glyphMaps;    // maxSizes maps of info.numGlyphs entries, slot i for pointSizes[i]
    int32_t* pointSizes;       // maxSizes entries, in order of first use
    LineMetrics* lineMetrics;  // indexed by the point size itself (0..79); entry 0 is all zero
    const unsigned char* data; // the TTF bytes (not owned)
    size_t dataSize;
    int32_t packUsage[3]; // usage report: largest right edge, largest bottom edge, packed area
    int32_t glyphCacheCount;
    GlyphSlot glyphCache[FONT_GLYPH_CACHE_SIZE];
    KernRow* kernCache; // one row per glyph of the font
};

// The registry of loaded fonts.
extern Font* g_pRegisteredFonts[FONT_MAX_FONTS];
extern int g_numFonts;

// ---------------------------------------------------------------------------------------
// Life cycle

// A new font for the TrueType file of size bytes at data (its first font), registered and
// logged as "Font: loaded font <name>". Returns null, with a logged message, when the file
// fails validation (table directory, the tables stb_truetype reads, glyph offsets, the
// character map), when its ascender equals its descender, or when the registry is full.
// The caller owns the result (fontDestroy) and keeps data alive until then.
Font* fontLoad(const char* name, const void* data, size_t size);
// True when stb_truetype can read the font of size bytes at data without leaving them: a
// plain TrueType file (no collection, no CFF outlines) whose table directory, 'head',
// 'hhea', 'maxp', 'hmtx', 'loca', 'glyf', 'cmap' (the subtable stb_truetype picks) and
// 'kern' lie inside the data, whose glyph outlines and compound glyphs parse inside their
// glyph's bytes, and whose ascender lies above its descender. Else false, and reason (when
// not null) gets a static text naming the fault.
bool fontValidate(const void* data, size_t size, const char** reason);
// fontCleanup, removal from the registry, and the record freed. Null is ignored.
void fontDestroy(Font* font);
// Builds every cache of a font whose stb_truetype information is set and whose caches are
// not built (fresh from fontLoad's allocation, or after fontCleanup).
void fontInit(Font* font);
// Deletes the sheet textures and frees every cache except the glyph cache; the record stays.
// Safe without a graphics context when no sheet texture was made.
void fontCleanup(Font* font);
// When the drawing layer reports the device ready: fontCleanup and fontInit on every
// registered font, in registry order.
void fontResetAll();
// Appends the font unless it is registered already. False, with a logged message, when the
// registry is full (the font is not registered).
bool registerFont(Font* font);
// Removes the font from the registry (later entries move down); unknown fonts are ignored.
void unRegisterFont(Font* font);

// ---------------------------------------------------------------------------------------
// Glyphs and sizes

// Glyph index of a code point through the glyph cache; 0 when the font has none.
int fontGetGlyphIndex(Font* font, int codepoint);
// Registers a point size: 1, or 0 (logged) for size 0 and when 80 sizes exist. A size out of
// 1..79 is refused as well (logged), since no line metrics exist for it.
int fontAddPointSize(Font* font, int size);
// The glyph map of a size (info.numGlyphs entries), registering the size if needed; null
// when it cannot be registered. Owned by the font; valid until fontCleanup.
GlyphEntry* fontGetGlyphMap(Font* font, int size);
bool hasGlyphMapForPointSize(Font* font, int size);
// The registered glyph map of the size, or else a new map owned by the caller (every entry
// zero with glyph index -1) that fontReleaseTempGlyphMap frees.
GlyphEntry* fontGetTempGlyphMap(Font* font, int size);
// Frees a map from fontGetTempGlyphMap unless the size is registered.
void fontReleaseTempGlyphMap(Font* font, int size, GlyphEntry* map);
// Fills the glyph's entry of map with its metrics only (layout use); nothing when the entry
// has a glyph index already. The size must be 1..79.
void fontAddTempGlyph(Font* font, int codepoint, int size, GlyphEntry* map);
// Makes the glyph drawable at the size: metrics, bitmap, packing and upload into a sheet.
// Returns its entry in the size's glyph map (ready and inSheet tell what can be drawn), or
// null when the size cannot be registered.
GlyphEntry* fontAddGlyph(Font* font, int codepoint, int size);
// Kerning between two glyph indices, in font units; 0 when none.
int fontGetKernAdvance(Font* font, int first, int second);

// ---------------------------------------------------------------------------------------
// Metric queries (sizes 1..79)

// ceil(ascent - descent + line gap) converted from screen to virtual pixels, truncated.
int fontHeight(Font* font, int size);
// The descent rounded to the nearest integer, converted to virtual pixels, truncated (<= 0).
int fontBaseLineHeight(Font* font, int size);
// ceil(ascent - descent + line gap) x lines, in screen pixels.
int getTextHeight(Font* font, int size, int lines);
int fontGetNumSizes(Font* font);
// Always 10.
int fontGetDefaultSize(Font* font);

// ---------------------------------------------------------------------------------------
// Building blocks of fontInit, fontCleanup and fontAddGlyph

// Empties the glyph cache.
void fontInitGlyphHashTable(Font* font);
// Allocates the kerning cache with every row unexamined.
void fontInitGlyphAdvance(Font* font);
void fontFreeGlyphAdvance(Font* font);
// Sets maxSizes to count and allocates a zeroed point-size list and count glyph maps with
// every glyph index -1.
void fontAllocateGlyphMaps(Font* font, int count);
// Frees the old packing context and starts one for an empty 1024 x 1024 sheet.
void fontAllocatePackingContext(Font* font);
void fontFreePackingInfo(Font* font);
// Fills lineMetrics for sizes 1..79 from the 'hhea' and 'head' tables.
void fontPopulateLineMetrics(Font* font);
// Uploads width x height single-channel texels at (x, y) of the bound texture.
void copyDataToTexture(const unsigned char* data, int x, int y, int width, int height);
// A new zeroed buffer of stride x rows bytes (malloc; the caller frees it) holding the height
// rows of width bytes of source at that stride; source is freed (malloc'd or stb's).
unsigned char* copyPixelsToBuffer(unsigned char* source, int width, int height, int stride, int rows);
void fontResetPackingMetrics(Font* font);
// With a rectangle: keeps the largest packed extents and the packed area. With null: logs
// "Font: Approximate usage for sheet <n> of font <name>: <p>%" for the current sheet.
void fontTrackPackingMetrics(Font* font, const stbrp_rect* rect);

// ---------------------------------------------------------------------------------------
// Drawing adapters

// (x, y, x + w, y + h).
CRect MakeRect(const SDL_Rect& rect);
// Sets the drawing colour (0xAABBGGRR); returns the previous one.
uint32_t color(uint32_t colour);
// Slot 0: texturing off, so following quads are flat-coloured; else binds the slot.
void bindtexture(int slot);
// One textured quad of width x height at (x, y) from texture origin (tx, ty) of a texture of
// textureWidth x textureHeight, clipped to clip (x, y, w, h) or, when clip is null, to itself.
// unused1 and unused2 are not used.
void quad(int x, int y, int tx, int ty, int width, int height, float unused1, float unused2, int textureWidth,
          int textureHeight, const SDL_Rect* clip);
// A quad over rect clipped to clip, with the current texture or flat colour.
void stamp(const SDL_Rect& rect, const SDL_Rect& clip);
// A new texture slot (nearest filtering, clamped wrap), bound, with uninitialised storage of
// width x height. 0 when no slot is free.
int emptytexture(int width, int height, bool singleChannel);
// TexSubImage into the bound slot.
void texsubimage(int x, int y, int width, int height, const void* pixels, bool second);
// Deletes the texture slot.
void untexture(int slot);
// A new texture slot (nearest, full colour, clamped) holding the BMP resource (type 1) of
// that name, bound; width and height receive its size. 0 (width and height 0) when the
// resource is missing or no slot is free. The resource is released afterwards.
int texture(const char* name, int& width, int& height);
// Blending for glyph quads: source alpha over, colour tone TONE_FONT.
void setfontdrawstate();
void drawpushstate();
void drawpopstate();
bool drawcheckdevicereadiness();
