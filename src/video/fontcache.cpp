/*
 * Keeps the loaded fonts in a fixed registry and turns their outlines into glyph bitmaps packed on
 * texture sheets, with line metrics and kerning cached beside them. fontLoad validates the data,
 * has fontInit build the caches and then registers the font; fontCleanup undoes fontInit, and
 * fontResetAll runs the two in turn for the registered fonts. A glyph goes from code point to
 * glyph index through a hash table, then to an entry in its size's map, and fontAddGlyph
 * rasterises, packs and uploads it on first use. Sheets fill in order: when a glyph does not fit,
 * the next sheet is opened and the earlier ones take no more. Temporary maps give metrics alone
 * and leave the sheets untouched.
 */
#include "video/fontcache.h"

#include "video/draw.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// The one place that builds stb_truetype and stb_rect_pack. Only validated fonts reach
// stb_truetype (fontcache_validate.cpp), since it trusts every offset it reads.
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

// Places 0 to g_numFonts - 1 are in use without gaps. The pointers must stay valid while
// registered, since fontResetAll follows them; fontDestroy therefore unregisters a font before
// freeing it.
Font* g_pRegisteredFonts[FONT_MAX_FONTS];
int g_numFonts = 0;

namespace {

// A glyph metric in pixels, held to +-FONT_MAX_METRIC (see fontcache.h).
float ClampMetric(float pixels) {
    return std::clamp(pixels, -static_cast<float>(FONT_MAX_METRIC), static_cast<float>(FONT_MAX_METRIC));
}
int ClampMetric(int pixels) { return std::clamp(pixels, -FONT_MAX_METRIC, FONT_MAX_METRIC); }

// Font tables store big-endian values. The cast brings back the sign: the bytes FF 38 give 0xFF38,
// which reads as -200.
int16_t ReadS16BE(const unsigned char* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }

// Turns a point size into pixels at 4 to 3, rounded down: 12 gives 16, and 10 gives 40 / 3 = 13.
int PixelHeight(int size) { return (4 * size) / 3; }

bool IsValidSize(int size) { return size >= 1 && size <= FONT_MAX_SIZE; }

int FindRegistered(const Font* font) {
    for (int i = 0; i < g_numFonts; ++i) {
        if (g_pRegisteredFonts[i] == font) return i;
    }
    return -1;
}

// The slot of the point-size list that owns the size's glyph map, or -1.
int FindSizeSlot(const Font* font, int size) {
    if (font->pointSizes == nullptr) return -1;
    for (int i = 0; i < font->numSizes; ++i) {
        if (font->pointSizes[i] == size) return i;
    }
    return -1;
}

// Zeroing leaves ready and inSheet at 0. The glyph field needs -1 on top of that, because 0 is a
// real glyph index (the missing character) and could not mark an empty entry.
void ClearGlyphMap(GlyphEntry* map, int count) {
    std::memset(map, 0, sizeof(GlyphEntry) * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        map[i].glyph = -1;
}

// Ascender and descender from 'hhea' (checked by validation to lie inside the data).
void ReadVerticalExtent(const Font* font, int& ascender, int& descender, int& lineGap) {
    // The values are in font units, and the descender is normally negative, so ascender -
    // descender is the full height.
    const unsigned char* hhea = font->data + font->info.hhea;
    ascender = ReadS16BE(hhea + 4);
    descender = ReadS16BE(hhea + 6);
    lineGap = ReadS16BE(hhea + 8);
}

// The first subtable of 'kern' when it is the horizontal format-0 table that stb_truetype
// reads too; null otherwise.
const unsigned char* UsableKernTable(const Font* font, int& pairCount) {
    if (font->info.kern == 0) return nullptr;
    const unsigned char* kern = font->data + font->info.kern;
    // Offset 2 holds the number of subtables; the first one begins at offset 4, so its coverage
    // word is at 8, its pair count at 10 and its first pair at 18.
    if (((kern[2] << 8) | kern[3]) < 1) return nullptr;
    // A coverage of exactly 1 means horizontal kerning in format 0 with no other flag set. Any
    // other value makes the font count as having no kerning.
    if (((kern[8] << 8) | kern[9]) != 1) return nullptr;
    pairCount = (kern[10] << 8) | kern[11];
    return kern + 18;
}

// Binary search over 6-byte records: left glyph, right glyph, signed value. The records must be
// sorted by the two glyphs read as one number, so glyphs 3 and 5 look for 0x00030005. A missing
// pair, or a pair count of 0, gives 0.
int KernPairValue(const unsigned char* pairs, int pairCount, int first, int second) {
    const uint32_t key = (static_cast<uint32_t>(first) << 16) | static_cast<uint32_t>(second);
    int low = 0, high = pairCount - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const unsigned char* pair = pairs + middle * 6;
        const uint32_t at = (static_cast<uint32_t>(pair[0]) << 24) | (static_cast<uint32_t>(pair[1]) << 16) |
                            (static_cast<uint32_t>(pair[2]) << 8) | pair[3];
        if (key < at)
            high = middle - 1;
        else if (key > at)
            low = middle + 1;
        else
            return ReadS16BE(pair + 4);
    }
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Registry and life cycle

bool registerFont(Font* font) {
    // A null font and a font that is already registered both count as success, so registering
    // twice takes no second place.
    if (font == nullptr || FindRegistered(font) >= 0) return true;
    if (g_numFonts >= FONT_MAX_FONTS) {
        SDL_Log("Font: could not register font %.64s: all %d places are taken", font->name, FONT_MAX_FONTS);
        return false;
    }
    g_pRegisteredFonts[g_numFonts++] = font;
    return true;
}

void unRegisterFont(Font* font) {
    const int index = FindRegistered(font);
    if (index < 0) return;
    // Moving the later fonts down one place keeps their order and leaves no gap, which the loops
    // up to g_numFonts rely on.
    for (int i = index; i + 1 < g_numFonts; ++i)
        g_pRegisteredFonts[i] = g_pRegisteredFonts[i + 1];
    g_pRegisteredFonts[--g_numFonts] = nullptr;
}

// The font keeps pointing at data and takes no copy, and fontDestroy does not free it, so the
// caller must keep the bytes alive and unchanged for as long as the font exists. Returns null on
// refusal, with nothing registered.
Font* fontLoad(const char* name, const void* data, size_t size) {
    const char* label = name != nullptr ? name : "";
    const char* reason = nullptr;
    if (!fontValidate(data, size, &reason)) {
        SDL_Log("Font: refused font %.64s: %s", label, reason);
        return nullptr;
    }
    // Checked before anything is allocated, so that the registerFont call at the end, whose result
    // is not looked at, finds a free place.
    if (g_numFonts >= FONT_MAX_FONTS) {
        SDL_Log("Font: refused font %.64s: all %d places of the font registry are taken", label, FONT_MAX_FONTS);
        return nullptr;
    }
    // The zeroed memory matters: several of the builders called by fontInit free the old pointer
    // first, which is harmless only while it is null.
    auto* font = static_cast<Font*>(std::calloc(1, sizeof(Font)));
    if (font == nullptr) return nullptr;
    std::strncpy(font->name, label, FONT_NAME_LENGTH);
    font->data = static_cast<const unsigned char*>(data);
    font->dataSize = size;
    if (!stbtt_InitFont(&font->info, font->data, 0)) {
        SDL_Log("Font: refused font %.64s: stb_truetype could not read it", label);
        std::free(font);
        return nullptr;
    }
    // Kerning comes from the 'kern' table alone: it is the table validation checks and the
    // one the kerning cache's pair search reads, so stb_truetype must not prefer 'GPOS'.
    font->info.gpos = 0;
    // Must come before the glyph lookup on the next line. The hash probe stops at slots marked -1,
    // and in a table that is merely zeroed it would find none and never end.
    fontInit(font);
    font->spaceGlyph = fontGetGlyphIndex(font, 0x20);
    registerFont(font);
    SDL_Log("Font: loaded font %.64s", font->name);
    return font;
}

// Cleanup runs first because it still needs the font's glyph count and sheet list; the structure
// itself goes last.
void fontDestroy(Font* font) {
    if (font == nullptr) return;
    fontCleanup(font);
    unRegisterFont(font);
    std::free(font);
}

// Builds everything derived from the font data. It expects info, data and name to be filled in
// already, and the sheets to be absent: run fontCleanup before a second call, since the old sheet
// list is not released here.
void fontInit(Font* font) {
    font->sheets = static_cast<FontSheet*>(std::malloc(sizeof(FontSheet) * FONT_MAX_SHEETS));
    for (int i = 0; i < FONT_MAX_SHEETS; ++i)
        font->sheets[i] = FontSheet{-1, 0, 0};
    font->currentSheet = 0;
    font->numSizes = 0;
    fontAllocateGlyphMaps(font, FONT_MAX_POINT_SIZES);
    fontResetPackingMetrics(font);
    fontAllocatePackingContext(font);
    fontPopulateLineMetrics(font);
    fontInitGlyphHashTable(font);
    fontInitGlyphAdvance(font);
}

// Releases what fontInit built but keeps name, data, info and the place in the registry, so
// fontInit can follow directly. Freed pointers are set to null, which makes a second call
// harmless.
void fontCleanup(Font* font) {
    if (font == nullptr) return;
    if (font->sheets != nullptr) {
        for (int i = 0; i < FONT_MAX_SHEETS; ++i) {
            // -1 means the sheet never got a texture; sheets receive one only when their first
            // glyph is uploaded.
            if (font->sheets[i].texture != -1) untexture(font->sheets[i].texture);
        }
    }
    fontFreePackingInfo(font);
    fontFreeGlyphAdvance(font);
    std::free(font->sheets);
    font->sheets = nullptr;
    if (font->glyphMaps != nullptr) {
        for (int i = 0; i < font->maxSizes; ++i)
            std::free(font->glyphMaps[i]);
    }
    std::free(font->glyphMaps);
    font->glyphMaps = nullptr;
    std::free(font->pointSizes);
    font->pointSizes = nullptr;
    std::free(font->lineMetrics);
    font->lineMetrics = nullptr;
    font->numSizes = 0;
}

// Throws away the textures and cached glyphs of the registered fonts and starts them afresh. Glyph
// maps and entries obtained earlier are freed by this, so callers must not hold on to them. Does
// nothing while the drawing device is not ready.
void fontResetAll() {
    if (!drawcheckdevicereadiness()) return;
    for (int i = 0; i < g_numFonts; ++i) {
        fontCleanup(g_pRegisteredFonts[i]);
        fontInit(g_pRegisteredFonts[i]);
    }
}

// ---------------------------------------------------------------------------------------
// Building blocks

void fontInitGlyphHashTable(Font* font) {
    for (GlyphSlot& slot : font->glyphCache)
        slot = GlyphSlot{-1, 0};
    font->glyphCacheCount = 0;
}

void fontInitGlyphAdvance(Font* font) {
    fontFreeGlyphAdvance(font);
    const int count = font->info.numGlyphs;
    font->kernCache = static_cast<KernRow*>(std::calloc(static_cast<size_t>(count), sizeof(KernRow)));
    // A count of -1 means the row has not been worked out yet, 0 that the glyph has no kerning,
    // and a positive count that values holds one number per glyph. fontGetKernAdvance moves a row
    // out of -1 on first use.
    for (int i = 0; i < count; ++i)
        font->kernCache[i] = KernRow{-1, nullptr};
}

void fontFreeGlyphAdvance(Font* font) {
    if (font->kernCache == nullptr) return;
    for (int i = 0; i < font->info.numGlyphs; ++i) {
        if (font->kernCache[i].count > 0) std::free(font->kernCache[i].values);
    }
    std::free(font->kernCache);
    font->kernCache = nullptr;
}

void fontAllocateGlyphMaps(Font* font, int count) {
    // A second call replaces the maps (and forgets every registered size) instead of leaking.
    if (font->glyphMaps != nullptr) {
        // Uses the old maxSizes, so it has to run before the new count is stored.
        for (int i = 0; i < font->maxSizes; ++i)
            std::free(font->glyphMaps[i]);
        std::free(font->glyphMaps);
    }
    std::free(font->pointSizes);
    if (count < 0) count = 0;
    font->maxSizes = count;
    font->numSizes = 0;
    // The extra element keeps the request above zero bytes when count is 0.
    font->pointSizes = static_cast<int32_t*>(std::calloc(static_cast<size_t>(count) + 1, sizeof(int32_t)));
    font->glyphMaps = static_cast<GlyphEntry**>(std::calloc(static_cast<size_t>(count) + 1, sizeof(GlyphEntry*)));
    const int glyphs = font->info.numGlyphs;
    for (int i = 0; i < count; ++i) {
        // The maps are allocated up front at one entry per glyph of the font, so fontAddPointSize
        // only has to clear one and never allocates.
        font->glyphMaps[i] = static_cast<GlyphEntry*>(std::malloc(sizeof(GlyphEntry) * static_cast<size_t>(glyphs)));
        ClearGlyphMap(font->glyphMaps[i], glyphs);
    }
}

void fontAllocatePackingContext(Font* font) {
    fontFreePackingInfo(font);
    font->packContext = static_cast<stbrp_context*>(std::calloc(1, sizeof(stbrp_context)));
    font->packNodes = static_cast<stbrp_node*>(std::calloc(FONT_PACK_NODES, sizeof(stbrp_node)));
    // The context keeps pointers into the node array, so the two are made and freed together. A
    // new context starts with an empty sheet and knows nothing of glyphs placed before.
    stbrp_init_target(font->packContext, FONT_SHEET_SIZE, FONT_SHEET_SIZE, font->packNodes, FONT_PACK_NODES);
}

void fontFreePackingInfo(Font* font) {
    std::free(font->packContext);
    std::free(font->packNodes);
    font->packContext = nullptr;
    font->packNodes = nullptr;
}

void fontPopulateLineMetrics(Font* font) {
    std::free(font->lineMetrics);
    font->lineMetrics = static_cast<LineMetrics*>(std::calloc(FONT_MAX_POINT_SIZES, sizeof(LineMetrics)));
    int ascender = 0, descender = 0, lineGap = 0;
    ReadVerticalExtent(font, ascender, descender, lineGap);
    // The bounding box over all glyphs: yMin is at offset 38 of 'head' and yMax at 42.
    const unsigned char* head = font->data + font->info.head;
    const int yMin = ReadS16BE(head + 38);
    const int yMax = ReadS16BE(head + 42);
    if (lineGap != 0) {
        // Widens a nonzero gap when glyphs reach beyond ascender and descender. With yMax 950,
        // yMin -250, ascender 800 and descender -200, extra is 1200 - 1000 = 200, so a gap of 90
        // becomes 200. A gap of 0 stays 0, and 300 font units is the limit.
        const int extra = (yMax - yMin) - (ascender - descender);
        if (extra > lineGap) lineGap = extra;
        if (lineGap > 300) lineGap = 300;
    }
    int ascent = ascender, descent = descender;
    // This font gets a fixed ascent and descent, while the scale below still comes from its own
    // ascender and descender.
    if (std::strncmp(font->name, "BOOKMANI", FONT_NAME_LENGTH) == 0) {
        ascent = 900;
        descent = -175;
    }
    // fontLoad refuses fonts whose ascender is not above the descender.
    const float range = static_cast<float>(ascender - descender);
    // The table is indexed by the size itself, so entry 0 stays zero. With ascender 800 and
    // descender -200, size 12 gives a scale of 16 / 1000 = 0.016 and an ascent of 12.8 pixels.
    for (int size = 1; size <= FONT_MAX_SIZE; ++size) {
        const float scale = static_cast<float>(PixelHeight(size)) / range;
        font->lineMetrics[size] =
            LineMetrics{static_cast<float>(size), lineGap * scale, ascent * scale, descent * scale, scale};
    }
}

// Writes into whichever texture is bound, as no slot is passed on; bind the sheet first.
void copyDataToTexture(const unsigned char* data, int x, int y, int width, int height) {
    texsubimage(x, y, width, height, data, false);
}

// Takes ownership of source and frees it even when the new buffer cannot be allocated; the caller
// frees the result. Rows move from width to stride bytes: with width 5 and stride 8, the second
// row goes from byte 5 to byte 8. The padding is zero, and a null source, as for a glyph without
// an outline, gives an all-zero buffer.
unsigned char* copyPixelsToBuffer(unsigned char* source, int width, int height, int stride, int rows) {
    auto* buffer = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(stride) * static_cast<size_t>(rows), 1));
    if (buffer != nullptr && source != nullptr) {
        for (int row = 0; row < height && row < rows; ++row)
            std::memcpy(buffer + static_cast<size_t>(row) * stride, source + static_cast<size_t>(row) * width,
                        static_cast<size_t>(width < stride ? width : stride));
    }
    std::free(source);
    return buffer;
}

void fontResetPackingMetrics(Font* font) {
    font->packUsage[0] = 0;
    font->packUsage[1] = 0;
    font->packUsage[2] = 0;
}

// With a rectangle, grows the used extent and adds up the area; with null, logs the usage of the
// current sheet. The percentage comes from the bounding extent, not from the summed area, so gaps
// between glyphs count as used.
void fontTrackPackingMetrics(Font* font, const stbrp_rect* rect) {
    if (rect != nullptr) {
        if (rect->x + rect->w > font->packUsage[0]) font->packUsage[0] = rect->x + rect->w;
        if (rect->y + rect->h > font->packUsage[1]) font->packUsage[1] = rect->y + rect->h;
        font->packUsage[2] += rect->w * rect->h;
        return;
    }
    const double extent = static_cast<double>(font->packUsage[0]) * font->packUsage[1];
    SDL_Log("Font: Approximate usage for sheet %d of font %.64s: %.2f%%", font->currentSheet + 1, font->name,
            100.0 * extent / (static_cast<double>(FONT_SHEET_SIZE) * FONT_SHEET_SIZE));
}

// ---------------------------------------------------------------------------------------
// Glyphs and sizes

namespace {

// The glyph the character map gives for codepoint; 0 when it gives none or one the font
// does not have. A tab without a glyph of its own takes the space's: glyph 0 is also every
// missing character's, and the glyph maps are indexed by glyph, so a tab sharing it would
// turn the hollow box of missing characters into a blank tab advance (or the tab into a box).
int CharacterMapGlyph(Font* font, int codepoint) {
    int glyph = stbtt_FindGlyphIndex(&font->info, codepoint);
    if (glyph < 0 || glyph >= font->info.numGlyphs) glyph = 0;
    if (glyph == 0 && codepoint == 0x09) glyph = CharacterMapGlyph(font, 0x20);
    return glyph;
}

} // namespace

int fontGetGlyphIndex(Font* font, int codepoint) {
    // -1 marks an empty slot, and no font maps a negative code point.
    if (codepoint < 0) return 0;
    // A full table must not be probed: with no empty slot left, the search for an unknown code
    // point would never end. Lookups then go straight to the character map, slower but with the
    // same result.
    if (font->glyphCacheCount > FONT_GLYPH_CACHE_SIZE - 1) {
        SDL_Log("Font: ERROR: number of glyphs has exceeded hash table size!");
        return CharacterMapGlyph(font, codepoint);
    } else {
        // Linear probing: a code point whose home slot is taken goes into the next free one,
        // wrapping at the end. Entries are not removed one by one, so an empty slot proves that
        // the code point is not cached.
        uint32_t slot = static_cast<uint32_t>(codepoint) % FONT_GLYPH_CACHE_SIZE;
        while (font->glyphCache[slot].codepoint != -1 && font->glyphCache[slot].codepoint != codepoint)
            slot = (slot + 1) % FONT_GLYPH_CACHE_SIZE;
        GlyphSlot& entry = font->glyphCache[slot];
        if (entry.codepoint == codepoint) return entry.glyph;
        // A character map may name glyphs the font does not have; they count as missing.
        const int glyph = CharacterMapGlyph(font, codepoint);
        entry = GlyphSlot{codepoint, glyph};
        ++font->glyphCacheCount;
        return glyph;
    }
}

// Takes the next free map for size and returns 1, or 0 when it is refused. It does not look
// whether the size is registered already, so ask hasGlyphMapForPointSize first, or use
// fontGetGlyphMap, which does the lookup itself.
int fontAddPointSize(Font* font, int size) {
    if (size == 0) {
        SDL_Log("Font: Cray Cray zero point size.");
        return 0;
    }
    if (!IsValidSize(size)) {
        // Only sizes 1..79 have line metrics.
        SDL_Log("Font: Could not add point size (%d) to font %.64s, as it is out of the range 1..%d", size, font->name,
                FONT_MAX_SIZE);
        return 0;
    }
    if (font->numSizes >= font->maxSizes) {
        SDL_Log("Font: Could not add another point size (%d) to font %.64s, as we have reached the maximum number of "
                "supported point sizes (%d)",
                size, font->name, font->maxSizes);
        return 0;
    }
    const int slot = font->numSizes;
    font->pointSizes[slot] = size;
    ClearGlyphMap(font->glyphMaps[slot], font->info.numGlyphs);
    ++font->numSizes;
    SDL_Log("Font: Added point size (%d) for font %.64s", size, font->name);
    return 1;
}

bool hasGlyphMapForPointSize(Font* font, int size) { return FindSizeSlot(font, size) >= 0; }

GlyphEntry* fontGetGlyphMap(Font* font, int size) {
    int slot = FindSizeSlot(font, size);
    if (slot < 0) {
        if (!fontAddPointSize(font, size)) return nullptr;
        // fontAddPointSize appends, so the new size owns the last slot.
        slot = font->numSizes - 1;
    }
    return font->glyphMaps[slot];
}

// Returns the font's own map when the size is registered, otherwise a fresh one that takes up no
// size slot. Hand either back to fontReleaseTempGlyphMap, which tells them apart by pointer; the
// result may be null if memory runs out.
GlyphEntry* fontGetTempGlyphMap(Font* font, int size) {
    const int slot = FindSizeSlot(font, size);
    if (slot >= 0) return font->glyphMaps[slot];
    auto* map = static_cast<GlyphEntry*>(std::malloc(sizeof(GlyphEntry) * static_cast<size_t>(font->info.numGlyphs)));
    if (map != nullptr) ClearGlyphMap(map, font->info.numGlyphs);
    return map;
}

void fontReleaseTempGlyphMap(Font* font, int size, GlyphEntry* map) {
    // A size registered after the temporary map was made must not keep it from being freed.
    const int slot = FindSizeSlot(font, size);
    if (slot >= 0 && font->glyphMaps[slot] == map) return;
    std::free(map);
}

// Fills in metrics without rasterising or packing. The map may be the font's own one, so entries
// that are already filled are left alone.
void fontAddTempGlyph(Font* font, int codepoint, int size, GlyphEntry* map) {
    if (map == nullptr || !IsValidSize(size)) return;
    const int glyph = fontGetGlyphIndex(font, codepoint);
    GlyphEntry& entry = map[glyph];
    if (entry.glyph != -1) return;
    if (codepoint == 0x20 || codepoint == 0x09) {
        entry.glyph = glyph;
        // Space and tab get two fifths of the size, rounded down: size 12 gives 24 / 5 = 4 pixels.
        // fontAddGlyph uses the same formula, and the two must agree or measured and drawn text
        // drift apart.
        entry.advance = (2 * size) / 5;
        entry.inSheet = 0;
        return;
    }
    const float scale = font->lineMetrics[size].scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&font->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font->info, glyph, &advance, &bearing);
    entry.glyph = glyph;
    entry.w = static_cast<uint16_t>(x1 - x0 + 1);
    entry.h = static_cast<uint16_t>(y1 - y0 + 1);
    entry.xoff = ClampMetric(x0);
    entry.yoff = ClampMetric(y0);
    entry.sheet = font->currentSheet;
    // ready is left at 0, which tells fontAddGlyph that this entry has been measured but has no
    // bitmap yet.
    entry.inSheet = 0;
    entry.lsb = ClampMetric(static_cast<float>(bearing) * scale);
    entry.advance = static_cast<int32_t>(std::lround(ClampMetric(advance * scale)));
}

// Returns null only when the size cannot be registered. Otherwise the entry comes back even if the
// glyph could not be placed, so check inSheet before drawing from a sheet.
GlyphEntry* fontAddGlyph(Font* font, int codepoint, int size) {
    const int glyph = fontGetGlyphIndex(font, codepoint);
    GlyphEntry* map = fontGetGlyphMap(font, size);
    if (map == nullptr) return nullptr;
    GlyphEntry& entry = map[glyph];
    // Both tests are needed: fontAddTempGlyph may have filled in the glyph of this entry without
    // making a bitmap.
    if (entry.glyph != -1 && entry.ready) return &entry;
    if (codepoint == 0x20 || codepoint == 0x09) {
        entry.glyph = glyph;
        entry.inSheet = 0;
        entry.ready = 1;
        entry.advance = (2 * size) / 5;
        return &entry;
    }
    const LineMetrics& metrics = font->lineMetrics[size];
    const float scale = metrics.scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* bitmap = nullptr;
    if (glyph != 0) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&font->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
        // A glyph that cannot fit an empty sheet is never rasterised: odd metrics could
        // otherwise ask for a bitmap of gigabytes (or of a negative size).
        if (x1 < x0 || y1 < y0 || x1 - x0 + 1 > FONT_SHEET_SIZE || y1 - y0 + 1 > FONT_SHEET_SIZE) {
            // Marking the entry ready makes later calls return at the top instead of trying a
            // hopeless glyph again.
            entry.glyph = glyph;
            entry.inSheet = 0;
            entry.ready = 1;
            return &entry;
        }
        bitmap = stbtt_GetGlyphBitmap(&font->info, scale, scale, glyph, &w, &h, &xoff, &yoff);
    } else {
        // The hollow box of a missing character, as tall as the ascent and half as wide.
        h = static_cast<int>(std::floor(metrics.ascent));
        w = h / 2;
        if (h <= 0 || h + 1 > FONT_SHEET_SIZE) {
            entry.glyph = glyph;
            entry.inSheet = 0;
            entry.ready = 1;
            return &entry;
        }
        bitmap = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(w) * h + 1, 1));
        for (int row = 0; row < h && w > 0; ++row) {
            unsigned char* line = bitmap + static_cast<size_t>(row) * w;
            if (h > 1 && (row == 0 || row == h - 1)) std::memset(line, 255, static_cast<size_t>(w));
            line[0] = 255;
            line[w - 1] = 255;
        }
        // Offsets count downwards from the baseline, so -h stands the box on it; the 1 leaves a
        // column free on the left.
        xoff = 1;
        yoff = -h;
    }
    // Rounds up to a multiple of 4 with at least one blank column and row to spare: 5 and 7 become
    // 8, while 8 becomes 12. The blank edge keeps neighbouring glyphs on the sheet from touching.
    const int paddedWidth = ((w + 1) + 3) & ~3;
    const int paddedHeight = ((h + 1) + 3) & ~3;
    unsigned char* buffer = copyPixelsToBuffer(bitmap, w, h, paddedWidth, paddedHeight);
    if (buffer == nullptr) return &entry;

    stbrp_rect rect{};
    rect.id = 0;
    rect.w = paddedWidth;
    rect.h = paddedHeight;
    // The context remembers earlier rectangles, so glyphs can be packed one at a time as text asks
    // for them.
    stbrp_pack_rects(font->packContext, &rect, 1);
    if (!rect.was_packed) {
        if (font->currentSheet >= FONT_MAX_SHEETS - 1) {
            SDL_Log("Font Error: Reached the limit of font sheets (%d) for font %.64s", FONT_MAX_SHEETS, font->name);
            std::free(buffer);
            // The entry is not marked ready here, so a later call goes through the whole attempt
            // again.
            return &entry;
        }
        // The report names and measures the sheet that is being closed, so it has to come before
        // the metrics are reset and currentSheet moves on.
        fontTrackPackingMetrics(font, nullptr);
        fontAllocatePackingContext(font);
        fontResetPackingMetrics(font);
        ++font->currentSheet;
        SDL_Log("Font: Added sheet#%d for font %.64s", font->currentSheet + 1, font->name);
        stbrp_pack_rects(font->packContext, &rect, 1);
        // Not fitting even on an empty sheet is final, so the entry is marked ready without a
        // place.
        if (!rect.was_packed) {
            entry.glyph = glyph;
            entry.inSheet = 0;
            entry.ready = 1;
            std::free(buffer);
            return &entry;
        }
    }
    fontTrackPackingMetrics(font, &rect);
    entry.w = static_cast<uint16_t>(paddedWidth);
    entry.h = static_cast<uint16_t>(paddedHeight);

    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font->info, glyph, &advance, &bearing);
    entry.id = rect.id;
    entry.x = static_cast<uint16_t>(rect.x);
    entry.y = static_cast<uint16_t>(rect.y);
    entry.packed = rect.was_packed;
    entry.xoff = ClampMetric(xoff);
    entry.yoff = ClampMetric(yoff);
    entry.glyph = glyph;
    entry.sheet = font->currentSheet;
    entry.lsb = ClampMetric(static_cast<float>(bearing) * scale);
    // The hollow box advances by its own width; other glyphs use the font's advance, scaled and
    // rounded to whole pixels.
    entry.advance = glyph == 0 ? w : static_cast<int32_t>(std::lround(ClampMetric(advance * scale)));
    entry.inSheet = 1;

    FontSheet& sheet = font->sheets[font->currentSheet];
    // The texture is made with the first glyph of the sheet. emptytexture reports failure as 0
    // while the sheet uses -1 for none, so a 0 is not stored and the next glyph asks again.
    if (sheet.texture == -1) {
        const int slot = emptytexture(FONT_SHEET_SIZE, FONT_SHEET_SIZE, true);
        if (slot == 0) {
            // No texture slot is free: the glyph is known but cannot be drawn; the sheet's
            // texture is asked for again with the next glyph.
            SDL_Log("Font Error: no texture for sheet#%d of font %.64s", font->currentSheet + 1, font->name);
            entry.inSheet = 0;
            entry.ready = 1;
            std::free(buffer);
            return &entry;
        }
        sheet = FontSheet{slot, FONT_SHEET_SIZE, FONT_SHEET_SIZE};
    }
    bindtexture(sheet.texture);
    copyDataToTexture(buffer, rect.x, rect.y, paddedWidth, paddedHeight);
    // The upload included the padding, but the entry keeps the size of the glyph's own pixels,
    // replacing the padded size stored above.
    entry.w = static_cast<uint16_t>(w);
    entry.h = static_cast<uint16_t>(h);
    entry.ready = 1;
    std::free(buffer);
    return &entry;
}

// Returns the kerning between two glyph indices (not code points) in unscaled font units; glyphs
// out of range give 0. The row of the first glyph is worked out once and answers later calls
// directly.
int fontGetKernAdvance(Font* font, int first, int second) {
    const int count = font->info.numGlyphs;
    if (first < 0 || first >= count || second < 0 || second >= count || font->kernCache == nullptr) return 0;
    KernRow& row = font->kernCache[first];
    if (row.count == 0) return 0;
    if (row.count > 0) return row.values[second];
    int pairCount = 0;
    const unsigned char* pairs = UsableKernTable(font, pairCount);
    if (pairs != nullptr) {
        for (int glyph = 0; glyph < count; ++glyph) {
            // Looks for one nonzero pair before allocating, so glyphs without kerning cost no
            // array. The first hit fills the whole row, including the zeros.
            if (KernPairValue(pairs, pairCount, first, glyph) == 0) continue;
            row.values = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<size_t>(count)));
            for (int i = 0; i < count; ++i)
                row.values[i] = stbtt_GetGlyphKernAdvance(&font->info, first, i);
            row.count = count;
            return row.values[second];
        }
    }
    // Records that there is nothing to find, so the search over all glyphs is not repeated.
    row.count = 0;
    return 0;
}

// ---------------------------------------------------------------------------------------
// Metric queries

int fontHeight(Font* font, int size) {
    if (!IsValidSize(size) || font->lineMetrics == nullptr) return 0;
    const LineMetrics& m = font->lineMetrics[size];
    // Rounds up in screen pixels first, then converts through the draw transform and cuts off the
    // fraction. The descent is negative, so subtracting it adds to the height.
    return static_cast<int>(DrawTransformFromScreenH(std::ceil(m.ascent - m.descent + m.lineGap)));
}

int fontBaseLineHeight(Font* font, int size) {
    if (!IsValidSize(size) || font->lineMetrics == nullptr) return 0;
    // The result is normally negative, as it is the descent: -3.2 rounds to -3 before the
    // transform.
    return static_cast<int>(DrawTransformFromScreenH(std::round(font->lineMetrics[size].descent)));
}

int getTextHeight(Font* font, int size, int lines) {
    if (!IsValidSize(size) || font->lineMetrics == nullptr) return 0;
    const LineMetrics& m = font->lineMetrics[size];
    // One line is rounded up before multiplying: 19.2 pixels becomes 20, so three lines are 60
    // rather than 58. Unlike fontHeight, the result stays in screen pixels.
    return static_cast<int>(std::ceil(m.ascent - m.descent + m.lineGap)) * lines;
}

int fontGetNumSizes(Font* font) { return font->numSizes; }

int fontGetDefaultSize(Font*) { return 10; }
