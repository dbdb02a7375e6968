// The TrueType font cache on DejaVu Sans and on copies of it with tables changed: line
// metrics, point sizes, the glyph cache, measuring and rasterising glyphs into sheets (read
// back through the renderer), kerning, device resets, refused fonts and the registry; the
// ttf resource class; and the drawing adapters.
#include "video/fontcache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DrawFixture.h"
#include "ImageWriters.h"
#include "LogCapture.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuResText.h"
#include "video/draw.h"

namespace {

using drawtest::CDrawGLTest;
using drawtest::Pipeline;
using drawtest::SIZE;
using Bytes = std::vector<unsigned char>;

// DejaVu Sans: ascender 1901, descender -483, line gap 0, head yMin -948 and yMax 2524.
constexpr int ASCENDER = 1901;
constexpr int DESCENDER = -483;

// Reads the whole font file into memory. The extra parentheses around the first iterator keep the
// compiler from parsing the line as a function declaration. The size check is an EXPECT, so a
// failed read is reported here and the function still returns what it got, possibly nothing.
Bytes ReadDejaVu() {
    std::ifstream in(QU_DEJAVU_SANS, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GT(bytes.size(), 100000u) << "cannot read " << QU_DEJAVU_SANS;
    return bytes;
}

// The file is read on the first call and the same bytes are shared for the rest of the run.
// Callers get a const reference, so a test that wants to change the font has to make its own copy
// first.
const Bytes& DejaVu() {
    static const Bytes bytes = ReadDejaVu();
    return bytes;
}

// TrueType numbers are big-endian, so the byte at the lower offset is the high one: 0x07 0x6D
// reads as 7 * 256 + 109 = 1901. None of these helpers checks its offset against the size of the
// buffer; the caller must stay inside it.
uint16_t GetU16(const Bytes& b, size_t at) { return static_cast<uint16_t>((b[at] << 8) | b[at + 1]); }
// The cast reinterprets the same 16 bits as two's complement, so 0xFE1D, read as 65053, becomes
// 65053 - 65536 = -483.
int16_t GetS16(const Bytes& b, size_t at) { return static_cast<int16_t>(GetU16(b, at)); }
uint32_t GetU32(const Bytes& b, size_t at) { return (uint32_t(GetU16(b, at)) << 16) | GetU16(b, at + 2); }
// Takes an int so that signed and unsigned fields share one writer. The masks keep the low 16 bits
// in two's complement: -484 is stored as 0xFE 0x1C, which GetS16 reads back as -484.
void PutU16(Bytes& b, size_t at, int value) {
    b[at] = static_cast<unsigned char>((value >> 8) & 0xFF);
    b[at + 1] = static_cast<unsigned char>(value & 0xFF);
}
void PutU32(Bytes& b, size_t at, uint32_t value) {
    PutU16(b, at, static_cast<int>(value >> 16));
    PutU16(b, at + 2, static_cast<int>(value & 0xFFFF));
}

// A TrueType file as its tables, rebuilt with a fresh directory after changes.
struct CSfnt {
    // Tag and contents in directory order. A vector rather than a map keeps the order of the
    // source file, and Build lays the tables out in that same order.
    std::vector<std::pair<std::string, Bytes>> tables;

    // Splits a file into copies of its tables. The table count stands at byte 4, and the directory
    // follows the 12-byte header with 16 bytes for an entry: tag, checksum, offset, length.
    // Offsets and lengths are used unchecked, so the input has to be an intact font; tests that
    // need a cut or overwritten file damage the bytes afterwards instead.
    static CSfnt From(const Bytes& file) {
        CSfnt font;
        const int count = GetU16(file, 4);
        for (int i = 0; i < count; ++i) {
            const size_t entry = 12 + 16 * static_cast<size_t>(i);
            const uint32_t offset = GetU32(file, entry + 8), length = GetU32(file, entry + 12);
            font.tables.emplace_back(std::string(file.begin() + entry, file.begin() + entry + 4),
                                     Bytes(file.begin() + offset, file.begin() + offset + length));
        }
        return font;
    }
    // Returns a reference into the vector, so a change made through it ends up in the next Build.
    // A reference must not be kept across Remove, which shifts the later elements down.
    Bytes& Table(const std::string& tag) {
        for (auto& [name, bytes] : tables) {
            if (name == tag) return bytes;
        }
        ADD_FAILURE() << "no table " << tag;
        // A reference has to be returned even after the failure is recorded, and a static empty
        // table gives it something that outlives the call.
        static Bytes none;
        return none;
    }
    void Remove(const std::string& tag) {
        std::erase_if(tables, [&](const auto& table) { return table.first == tag; });
    }
    // Writes the header and a zeroed directory first, then appends the tables and fills in their
    // entries as their offsets become known. Offsets and lengths are taken from the current table
    // sizes, so a table may have grown or shrunk since From. The checksum field at byte 4 of an
    // entry and the search fields of the header stay zero.
    Bytes Build() const {
        Bytes file(12 + 16 * tables.size(), 0);
        PutU32(file, 0, 0x00010000);
        PutU16(file, 4, static_cast<int>(tables.size()));
        for (size_t i = 0; i < tables.size(); ++i) {
            // Tables start on a multiple of four. A 5-byte table placed at offset 332 ends at 337,
            // so three zero bytes follow and the next one starts at 340. The recorded length stays
            // 5, because padding is not part of a table.
            while (file.size() % 4 != 0)
                file.push_back(0);
            const size_t entry = 12 + 16 * i;
            std::memcpy(&file[entry], tables[i].first.data(), 4);
            PutU32(file, entry + 8, static_cast<uint32_t>(file.size()));
            PutU32(file, entry + 12, static_cast<uint32_t>(tables[i].second.size()));
            file.insert(file.end(), tables[i].second.begin(), tables[i].second.end());
        }
        return file;
    }
};

// DejaVu reduced to its first glyphs: every table stays, only the glyph count shrinks, so
// the font is cheap to load many times (characters beyond the count map to glyph 0).
Bytes SmallDejaVu(int glyphs) {
    CSfnt font = CSfnt::From(DejaVu());
    // Bytes 4 and 5 of 'maxp' hold the glyph count. The location, outline and metrics tables keep
    // their full length, so they are merely longer than the smaller count needs.
    PutU16(font.Table("maxp"), 4, glyphs);
    return font.Build();
}

// DejaVu with some tables changed.
Bytes Rebuilt(const std::function<void(CSfnt&)>& change) {
    // The change runs on a private copy of the tables, so the shared bytes behind DejaVu() stay
    // intact for the tests that follow.
    CSfnt font = CSfnt::From(DejaVu());
    change(font);
    return font.Build();
}

// A loaded font with its bytes, destroyed with it.
struct CLoaded {
    // The font is loaded from the member, not from the parameter, which has been moved from by
    // then. A refused font leaves the pointer null, and tests that expect a font assert on that
    // before using it.
    explicit CLoaded(Bytes file, const char* name = "NORMAL") : bytes(std::move(file)) {
        font = fontLoad(name, bytes.data(), bytes.size());
    }
    // The destructor body runs before the members go, so the font is destroyed while its bytes
    // still exist. After a refusal this passes null to fontDestroy.
    ~CLoaded() { fontDestroy(font); }
    // A copy would hold the same font pointer, and both destructors would destroy it.
    CLoaded(const CLoaded&) = delete;
    CLoaded& operator=(const CLoaded&) = delete;

    Bytes bytes;
    Font* font = nullptr;
};

// Pixels for one font unit at a point size. The division by three is done in integers and drops
// the fraction before the conversion: size 12 gives 48 / 3 = 16 pixels and 16 / 2384 = 0.00671,
// while size 10 gives 40 / 3 = 13 pixels, not 13.33.
float ScaleOf(int size) { return static_cast<float>((4 * size) / 3) / (ASCENDER - DESCENDER); }

// ---------------------------------------------------------------------------------------
// Loading and line metrics

TEST(FontCache, LoadingRegistersTheFontAndDestroyingRemovesIt) {
    CLogCapture log;
    // Counts are compared with the state on entry, because the registry is global and may already
    // hold fonts when this test starts.
    const int before = g_numFonts;
    {
        CLoaded loaded(DejaVu());
        ASSERT_NE(loaded.font, nullptr);
        EXPECT_TRUE(log.Has("Font: loaded font NORMAL"));
        EXPECT_EQ(g_numFonts, before + 1);
        EXPECT_EQ(g_pRegisteredFonts[g_numFonts - 1], loaded.font);
        // The space is looked up while the font loads, so the glyph cache already has at least one
        // entry before a test makes its first lookup. The cache tests therefore count relative to
        // that start.
        EXPECT_EQ(loaded.font->spaceGlyph, fontGetGlyphIndex(loaded.font, ' '));
        EXPECT_NE(loaded.font->spaceGlyph, 0);
        EXPECT_EQ(fontGetNumSizes(loaded.font), 0);
        EXPECT_EQ(fontGetDefaultSize(loaded.font), 10);
        for (int i = 0; i < FONT_MAX_SHEETS; ++i)
            EXPECT_EQ(loaded.font->sheets[i].texture, -1);
    }
    EXPECT_EQ(g_numFonts, before);
}

TEST(FontCache, EverySizeFrom1To79IsFloorOfFourThirdsPixelsTall) {
    CLoaded loaded(DejaVu());
    ASSERT_NE(loaded.font, nullptr);
    // The table is indexed directly by point size. Entry 0 is no usable size and keeps a scale of
    // zero, so the loop starts at 1.
    const LineMetrics* metrics = loaded.font->lineMetrics;
    EXPECT_EQ(metrics[0].scale, 0.0f);
    for (int size = 1; size <= FONT_MAX_SIZE; ++size) {
        const float pixels = std::floor(4.0f * size / 3.0f);
        EXPECT_EQ(metrics[size].pointSize, size);
        EXPECT_NEAR(metrics[size].ascent - metrics[size].descent, pixels, 1e-3) << "size " << size;
        EXPECT_NEAR(metrics[size].ascent, ASCENDER * ScaleOf(size), 1e-3);
        EXPECT_EQ(metrics[size].lineGap, 0.0f) << "a line gap of 0 stays 0";
    }
    EXPECT_NEAR(metrics[1].ascent - metrics[1].descent, 1.0f, 1e-4);
    EXPECT_NEAR(metrics[79].ascent - metrics[79].descent, 105.0f, 1e-3);
    // Three lines of 16 pixels. The line gap of this font is zero and adds nothing between them.
    EXPECT_EQ(getTextHeight(loaded.font, 12, 3), 48);
}

struct CLineGapCase {
    int lineGap, yMin, yMax;
    float expected; // font units
};

// The expected rule: a gap of zero is left alone; otherwise the result is the larger of the gap
// and the amount by which the glyph box exceeds ascender minus descender, cut at 300 units. In the
// second case the box is 2524 + 948 = 3472 units tall and exceeds 2384 by 1088, so 300 units
// remain, about 2.01 pixels at size 12.
TEST(FontCache, ANonZeroLineGapGrowsToTheGlyphBoxAndStopsAt300) {
    const CLineGapCase cases[] = {
        {0, -948, 2524, 0},                          // zero stays zero, whatever the box says
        {10, -948, 2524, 300},                       // box excess 1088, cut to 300
        {100, DESCENDER, ASCENDER, 100},             // no excess: the gap stands
        {250, DESCENDER - 100, ASCENDER + 100, 250}, // excess 200 is smaller
        {40, DESCENDER - 60, ASCENDER + 60, 120},    // excess 120 is larger
    };
    for (const CLineGapCase& c : cases) {
        CSfnt font = CSfnt::From(DejaVu());
        // Byte 8 of 'hhea' is the line gap; bytes 38 and 42 of 'head' are the lowest and highest y
        // of the box around all glyphs.
        PutU16(font.Table("hhea"), 8, c.lineGap);
        PutU16(font.Table("head"), 38, c.yMin);
        PutU16(font.Table("head"), 42, c.yMax);
        CLoaded loaded(font.Build());
        ASSERT_NE(loaded.font, nullptr);
        EXPECT_NEAR(loaded.font->lineMetrics[12].lineGap, c.expected * ScaleOf(12), 1e-3) << "line gap " << c.lineGap;
    }
}

TEST(FontCache, BookmaniGetsItsOwnAscentAndDescentButTheTableScale) {
    CLoaded loaded(DejaVu(), "BOOKMANI");
    ASSERT_NE(loaded.font, nullptr);
    const LineMetrics& m = loaded.font->lineMetrics[30];
    // The scale still comes from the 2384 units of the table, and only the ascent and descent are
    // replaced. At size 30 that is 40 / 2384, so the ascent becomes 900 units or 15.1 pixels
    // instead of 31.9.
    EXPECT_NEAR(m.scale, ScaleOf(30), 1e-6);
    EXPECT_NEAR(m.ascent, 900 * ScaleOf(30), 1e-3);
    EXPECT_NEAR(m.descent, -175 * ScaleOf(30), 1e-3);

    // The name has to match in full: one letter less and the metrics of the table apply.
    CLoaded other(DejaVu(), "BOOKMAN");
    EXPECT_NEAR(other.font->lineMetrics[30].ascent, ASCENDER * ScaleOf(30), 1e-3);
}

// ---------------------------------------------------------------------------------------
// Point sizes

TEST(FontCache, PointSizesAreRegisteredOnceInOrderOfFirstUse) {
    CLogCapture log;
    CLoaded loaded(DejaVu());
    Font* font = loaded.font;
    EXPECT_FALSE(hasGlyphMapForPointSize(font, 12));
    GlyphEntry* map = fontGetGlyphMap(font, 12);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(log.Has("Font: Added point size (12) for font NORMAL"));
    EXPECT_TRUE(hasGlyphMapForPointSize(font, 12));
    EXPECT_EQ(map[5].glyph, -1);
    // Maps and sizes share their index: 12 came first and has place 0, so 9 gets place 1 although
    // it is the smaller size.
    EXPECT_EQ(fontGetGlyphMap(font, 9), font->glyphMaps[1]);
    EXPECT_EQ(fontGetGlyphMap(font, 12), map) << "a known size is not registered again";
    EXPECT_EQ(fontGetNumSizes(font), 2);
    EXPECT_EQ(font->pointSizes[0], 12);
    EXPECT_EQ(font->pointSizes[1], 9);
    // Two of the sizes are known already, so this adds the other 77 and fills the table exactly to
    // its limit without a refusal.
    for (int size = 1; size <= FONT_MAX_SIZE; ++size)
        EXPECT_NE(fontGetGlyphMap(font, size), nullptr) << size;
    EXPECT_EQ(fontGetNumSizes(font), FONT_MAX_SIZE);
}

TEST(FontCache, SizeZeroSizesOutOfRangeAndSizesBeyondTheMaximumAreRefused) {
    CLogCapture log;
    CLoaded loaded(DejaVu());
    Font* font = loaded.font;
    EXPECT_EQ(fontAddPointSize(font, 0), 0);
    EXPECT_TRUE(log.Has("Font: Cray Cray zero point size."));
    EXPECT_EQ(fontGetGlyphMap(font, 0), nullptr);
    // One size just above the range and one below zero. Neither may be used as an index into the
    // line metrics, and neither may leave a half-registered size behind, which the count of zero
    // afterwards confirms.
    for (int size : {80, -3}) {
        log.Clear();
        EXPECT_EQ(fontGetGlyphMap(font, size), nullptr);
        EXPECT_TRUE(log.HasPart("Font: Could not add point size (" + std::to_string(size) + ")")) << size;
    }
    EXPECT_EQ(fontGetNumSizes(font), 0);

    // The limit itself, with room for two sizes.
    fontAllocateGlyphMaps(font, 2);
    EXPECT_EQ(font->maxSizes, 2);
    // Filling both places first makes the third size fail for lack of room, not for its value: 3
    // is a valid size, and the log line tells the two refusals apart.
    EXPECT_EQ(fontAddPointSize(font, 1), 1);
    EXPECT_EQ(fontAddPointSize(font, 2), 1);
    log.Clear();
    EXPECT_EQ(fontAddPointSize(font, 3), 0);
    EXPECT_TRUE(log.Has("Font: Could not add another point size (3) to font NORMAL, as we have reached the maximum "
                        "number of supported point sizes (2)"));
    EXPECT_EQ(fontGetGlyphMap(font, 3), nullptr);
    EXPECT_FALSE(hasGlyphMapForPointSize(font, 3));
}

TEST(FontCache, TemporaryGlyphMapsBelongToTheCallerUnlessTheSizeIsRegistered) {
    CLoaded loaded(DejaVu());
    Font* font = loaded.font;
    // Asking for a temporary map does not register the size. Its entries start with glyph -1, the
    // mark for an entry that has not been measured.
    GlyphEntry* temporary = fontGetTempGlyphMap(font, 20);
    ASSERT_NE(temporary, nullptr);
    EXPECT_FALSE(hasGlyphMapForPointSize(font, 20));
    EXPECT_EQ(temporary[100].glyph, -1);
    EXPECT_EQ(temporary[100].advance, 0);
    fontReleaseTempGlyphMap(font, 20, temporary); // freed: the sanitizer sees a leak otherwise

    GlyphEntry* registered = fontGetGlyphMap(font, 20);
    // For a registered size the call hands out the permanent map itself. The release call
    // therefore needs the size as well as the pointer, to tell a map it must free from one the
    // font still owns.
    EXPECT_EQ(fontGetTempGlyphMap(font, 20), registered);
    fontReleaseTempGlyphMap(font, 20, registered);
    EXPECT_EQ(fontGetGlyphMap(font, 20), registered) << "the registered map is not freed";
}

// ---------------------------------------------------------------------------------------
// Glyph cache

TEST(FontCache, GlyphCacheProbesLinearlyFromTheCodePointModuloItsSize) {
    CLoaded loaded(DejaVu());
    Font* font = loaded.font;
    const int count = font->glyphCacheCount;
    const int a = fontGetGlyphIndex(font, 'A');
    EXPECT_NE(a, 0);
    const int slot = 'A'; // code points below the table size hash to themselves
    EXPECT_EQ(font->glyphCache[slot].codepoint, 'A');
    EXPECT_EQ(font->glyphCache[slot].glyph, a);
    EXPECT_EQ(font->glyphCacheCount, count + 1);
    EXPECT_EQ(fontGetGlyphIndex(font, 'A'), a);
    EXPECT_EQ(font->glyphCacheCount, count + 1) << "a cached code point is not entered again";

    // Same slot as 'A': moves on to the next one; a character the font lacks is glyph 0.
    const int twin = 'A' + FONT_GLYPH_CACHE_SIZE;
    EXPECT_EQ(fontGetGlyphIndex(font, twin), 0);
    EXPECT_EQ(font->glyphCache['A' + 1].codepoint, twin);
    EXPECT_NE(fontGetGlyphIndex(font, 'B'), 0) << "the font has a B";
    EXPECT_EQ(font->glyphCache['A' + 2].codepoint, 'B');
    EXPECT_EQ(fontGetGlyphIndex(font, -5), 0) << "negative code points are never cached";
    // Three new entries: 'A', its twin and 'B'. Characters without a glyph are cached like others;
    // the negative code point is not.
    EXPECT_EQ(font->glyphCacheCount, count + 3);
}

TEST(FontCache, AFullGlyphCacheLogsEveryLookupAndStillAnswers) {
    CLogCapture log;
    CLoaded loaded(SmallDejaVu(64));
    Font* font = loaded.font;
    const int a = fontGetGlyphIndex(font, '!');
    // Successive code points are distinct, so a lookup in the loop adds one entry, even though the
    // answer is glyph 0. The loop ends only because such answers are cached too.
    int next = 0x100000; // a plane the font has no glyphs in
    while (font->glyphCacheCount < FONT_GLYPH_CACHE_SIZE)
        fontGetGlyphIndex(font, next++);
    EXPECT_FALSE(log.HasPart("exceeded"));
    // The count now equals the table size, and there is no free slot left at which a linear probe
    // could stop. The lookup has to notice this before probing, which is why even '!' produces the
    // message.
    EXPECT_EQ(fontGetGlyphIndex(font, '!'), a) << "a cached code point too is answered without the cache";
    EXPECT_TRUE(log.Has("Font: ERROR: number of glyphs has exceeded hash table size!"));
    log.Clear();
    EXPECT_EQ(fontGetGlyphIndex(font, 0x10FFFD), 0);
    EXPECT_TRUE(log.Has("Font: ERROR: number of glyphs has exceeded hash table size!"));
    EXPECT_EQ(font->glyphCacheCount, FONT_GLYPH_CACHE_SIZE);
}

// ---------------------------------------------------------------------------------------
// Measuring

TEST(FontCache, SpacesAndTabsAdvanceTwoFifthsOfTheSize) {
    CLoaded loaded(DejaVu());
    Font* font = loaded.font;
    // Two fifths of the point size, rounded down and not scaled by the font: 12 gives 4.8 and so
    // 4, 79 gives 31.6 and so 31, and 2 gives 0.8 and so no advance at all.
    const struct { int size, advance; } cases[] = {{10, 4}, {12, 4}, {14, 5}, {79, 31}, {2, 0}};
    for (const auto& c : cases) {
        GlyphEntry* map = fontGetTempGlyphMap(font, c.size);
        fontAddTempGlyph(font, ' ', c.size, map);
        const GlyphEntry& space = map[font->spaceGlyph];
        EXPECT_EQ(space.advance, c.advance) << "size " << c.size;
        EXPECT_EQ(space.glyph, font->spaceGlyph);
        EXPECT_EQ(space.inSheet, 0);
        fontReleaseTempGlyphMap(font, c.size, map);
    }
    GlyphEntry* map = fontGetGlyphMap(font, 14);
    const int tab = fontGetGlyphIndex(font, '\t');
    // An entry with a glyph index counts as measured and would be skipped. Setting it back to -1
    // makes sure the next call really measures, and does so through the tab.
    map[tab].glyph = -1;
    fontAddTempGlyph(font, '\t', 14, map);
    EXPECT_EQ(map[tab].advance, 5);

    // DejaVu has no tab glyph: the tab takes the space's entry, so glyph 0, which every
    // missing character shares, keeps its own measure.
    EXPECT_EQ(tab, font->spaceGlyph);
    const int missing = fontGetGlyphIndex(font, 0xE000);
    ASSERT_EQ(missing, 0);
    fontAddTempGlyph(font, 0xE000, 14, map);
    EXPECT_NE(map[missing].advance, 5) << "a missing character measures as the font's own missing glyph";
}

TEST(FontCache, MeasuringFillsMetricsWithoutRasterising) {
    CLoaded loaded(DejaVu());
    Font* font = loaded.font;
    GlyphEntry* map = fontGetGlyphMap(font, 40);
    const int glyph = fontGetGlyphIndex(font, 'H');
    // The scale is 53 / 2384 = 0.02223. The left edge 201 becomes 4.47 and rounds down to 4, the
    // right edge 1339 becomes 29.77 and rounds up to 30, and the top 1493 becomes 33.19 and rounds
    // out to -34. Width and height are the differences plus one: 27 and 35. The advance 34.24 is
    // cut to 34.
    fontAddTempGlyph(font, 'H', 40, map);
    const GlyphEntry& h = map[glyph];
    EXPECT_EQ(h.glyph, glyph);
    EXPECT_EQ(h.ready, 0);
    EXPECT_EQ(h.inSheet, 0);
    // 'H' of DejaVu Sans: box (201, 0) to (1339, 1493), advance 1540 and left side bearing
    // 201 font units; at 53 pixels the bitmap box runs from (4, -34) to (30, 0).
    EXPECT_EQ(h.advance, 34);
    EXPECT_NEAR(h.lsb, 201 * ScaleOf(40), 1e-3);
    EXPECT_EQ(h.xoff, 4);
    EXPECT_EQ(h.yoff, -34);
    EXPECT_EQ(h.w, 27);
    EXPECT_EQ(h.h, 35);
    EXPECT_EQ(font->sheets[0].texture, -1) << "no sheet is made for metrics";

    // Measuring again changes nothing once the entry has a glyph index.
    map[glyph].advance = 999;
    fontAddTempGlyph(font, 'H', 40, map);
    EXPECT_EQ(map[glyph].advance, 999);
}

TEST(FontCache, GlyphsLargerThanASheetAreDrawnAsNothingWithoutRasterising) {
    // Ascender 100 over descender 99: one font unit is 16 pixels at size 12.
    CLoaded loaded(Rebuilt([](CSfnt& f) {
        PutU16(f.Table("hhea"), 4, 100);
        PutU16(f.Table("hhea"), 6, 99);
    }));
    Font* font = loaded.font;
    ASSERT_NE(font, nullptr);
    // Covers both ways a glyph gets its bitmap: 'H' from its outline, and a character the font
    // lacks from the box drawn in its place, which would be 100 * 16 = 1600 pixels tall.
    for (int codepoint : {int('H'), 0xE0FF}) {
        const GlyphEntry* entry = fontAddGlyph(font, codepoint, 12);
        ASSERT_NE(entry, nullptr);
        // Ready without being in a sheet means finished with nothing to draw, as for a space. A
        // glyph that could not be placed for lack of sheets keeps ready at 0 instead and is tried
        // again.
        EXPECT_EQ(entry->ready, 1) << codepoint;
        EXPECT_EQ(entry->inSheet, 0) << codepoint;
    }
    EXPECT_EQ(font->currentSheet, 0) << "no sheet is given up for them";
    EXPECT_EQ(font->sheets[0].texture, -1);
}

// ---------------------------------------------------------------------------------------
// Kerning

struct CKernPair {
    int left, right, value;
};

// Reads the expected values straight from the file, independently of the code under test. The
// first subtable starts at byte 4 with its coverage at 8 and its pair count at 10; the pairs begin
// at 18 with six bytes each: left glyph, right glyph and a signed value in font units.
std::vector<CKernPair> DejaVuKernPairs() {
    CSfnt font = CSfnt::From(DejaVu());
    const Bytes& kern = font.Table("kern");
    std::vector<CKernPair> pairs;
    const int count = GetU16(kern, 10);
    for (int i = 0; i < count; ++i)
        pairs.push_back({GetU16(kern, 18 + 6 * i), GetU16(kern, 20 + 6 * i), GetS16(kern, 22 + 6 * i)});
    return pairs;
}

TEST(FontCache, KerningComesFromTheKernTableAndIsCachedPerFirstGlyph) {
    const std::vector<CKernPair> pairs = DejaVuKernPairs();
    ASSERT_FALSE(pairs.empty());
    CLoaded loaded(DejaVu());
    Font* font = loaded.font;
    const CKernPair& pair = pairs.front();
    // The count tells three states apart: -1 for a first glyph that has not been looked up, 0 for
    // one without any pairs, and the number of glyphs in the font once its values are stored.
    EXPECT_EQ(font->kernCache[pair.left].count, -1);
    EXPECT_EQ(fontGetKernAdvance(font, pair.left, pair.right), pair.value);
    EXPECT_EQ(font->kernCache[pair.left].count, font->info.numGlyphs);
    for (const CKernPair& p : pairs) {
        if (p.left == pair.left) {
            EXPECT_EQ(fontGetKernAdvance(font, p.left, p.right), p.value);
        }
    }
    std::set<int> lefts;
    for (const CKernPair& p : pairs)
        lefts.insert(p.left);
    // Finds the lowest glyph from 1 on that starts no pair. Its first lookup must store a count of
    // 0, so that the search of the table need not be repeated.
    int lonely = 1;
    while (lefts.count(lonely) != 0)
        ++lonely;
    EXPECT_EQ(fontGetKernAdvance(font, lonely, pair.right), 0);
    EXPECT_EQ(font->kernCache[lonely].count, 0);
    // Glyph indices end at numGlyphs - 1, so this right glyph is the first one outside. Both
    // bounds matter because the arguments serve as indices into the cache.
    EXPECT_EQ(fontGetKernAdvance(font, pair.left, font->info.numGlyphs), 0) << "out of range";
    EXPECT_EQ(fontGetKernAdvance(font, -1, 0), 0);
}

TEST(FontCache, KerningNeverReadsTheUncheckedPositioningTable) {
    const CKernPair pair = DejaVuKernPairs().front();
    CLoaded loaded(Rebuilt([](CSfnt& f) {
        Bytes& gpos = f.Table("GPOS");
        // The table stays present but holds only zeros, so it offers no adjustment of its own. The
        // pair's value can then only have come from 'kern'.
        std::fill(gpos.begin(), gpos.end(), 0);
    }));
    ASSERT_NE(loaded.font, nullptr);
    EXPECT_EQ(fontGetKernAdvance(loaded.font, pair.left, pair.right), pair.value);
}

TEST(FontCache, WithoutAUsableKernTableThereIsNoKerning) {
    const CKernPair pair = DejaVuKernPairs().front();
    CSfnt noTable = CSfnt::From(DejaVu());
    noTable.Remove("kern");
    CSfnt vertical = CSfnt::From(DejaVu());
    // Bit 0 of the coverage field marks horizontal kerning. Clearing the field keeps the pairs in
    // place but makes the subtable unusable for text set in lines.
    PutU16(vertical.Table("kern"), 8, 0); // coverage: not horizontal
    for (CSfnt* font : {&noTable, &vertical}) {
        CLoaded loaded(font->Build());
        ASSERT_NE(loaded.font, nullptr);
        EXPECT_EQ(fontGetKernAdvance(loaded.font, pair.left, pair.right), 0);
        EXPECT_EQ(loaded.font->kernCache[pair.left].count, 0);
    }
}

// ---------------------------------------------------------------------------------------
// Refused fonts and the registry

struct CRefusal {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* reason;
};

// A compound glyph of the font, found by walking 'loca' and 'glyf'.
size_t FirstCompoundGlyph(CSfnt& font, int& index) {
    const Bytes& loca = font.Table("loca");
    const Bytes& glyf = font.Table("glyf");
    for (index = 0; index + 1 < static_cast<int>(loca.size() / 4); ++index) {
        const uint32_t start = GetU32(loca, 4 * index), end = GetU32(loca, 4 * index + 4);
        if (end > start && GetS16(glyf, start) < 0) return start;
    }
    ADD_FAILURE() << "no compound glyph";
    return 0;
}

size_t FirstSimpleGlyph(CSfnt& font) {
    const Bytes& loca = font.Table("loca");
    const Bytes& glyf = font.Table("glyf");
    // Starts at 1 to pass over glyph 0, the one that stands in for characters the font lacks.
    for (size_t i = 1; i + 1 < loca.size() / 4; ++i) {
        const uint32_t start = GetU32(loca, 4 * i), end = GetU32(loca, 4 * i + 4);
        if (end > start && GetS16(glyf, start) > 0) return start;
    }
    ADD_FAILURE() << "no simple glyph";
    return 0;
}

TEST(FontCache, DamagedFontsAreRefusedWithAMessage) {
    // Each reason is matched as the text right after the font's name, so a font refused for a
    // different cause fails the case. The damages therefore leave everything else intact: the
    // ascender cases change one field, and the 20-byte file keeps the 12-byte header but only half
    // of the first directory entry.
    const CRefusal cases[] = {
        {"ascender equal to descender",
         [](Bytes& b) { b = Rebuilt([](CSfnt& f) { PutU16(f.Table("hhea"), 4, DESCENDER); }); },
         "its ascender equals its descender"},
        {"ascender below descender",
         [](Bytes& b) { b = Rebuilt([](CSfnt& f) { PutU16(f.Table("hhea"), 4, DESCENDER - 1); }); },
         "its ascender lies below its descender"},
        {"truncated file", [](Bytes& b) { b.resize(b.size() / 2); }, "a table leaves the file"},
        {"directory only", [](Bytes& b) { b.resize(20); }, "the table directory leaves the file"},
        {"no bytes", [](Bytes& b) { b.clear(); }, "there are no bytes"},
        {"collection", [](Bytes& b) { std::memcpy(b.data(), "ttcf", 4); }, "it is not a single TrueType font"},
        {"no character map", [](Bytes& b) { b = Rebuilt([](CSfnt& f) { f.Remove("cmap"); }); },
         "a required table is missing"},
        {"glyph beyond the glyph table",
         [](Bytes& b) {
             b = Rebuilt([](CSfnt& f) {
                 Bytes& loca = f.Table("loca");
                 // The last 'loca' entry is the end of the last glyph. Four bytes past the size of
                 // 'glyf' puts that glyph partly outside while the start offsets stay valid.
                 PutU32(loca, loca.size() - 4, static_cast<uint32_t>(f.Table("glyf").size() + 4));
             });
         },
         "a glyph lies outside the glyph table"},
        {"short horizontal metrics", [](Bytes& b) { b = Rebuilt([](CSfnt& f) { f.Table("hmtx").resize(100); }); },
         "the horizontal metrics leave their table"},
        {"character map format 2",
         [](Bytes& b) {
             b = Rebuilt([](CSfnt& f) {
                 Bytes& cmap = f.Table("cmap");
                 // Subtable records start at byte 4 of 'cmap' and take 8 bytes, with the
                 // subtable's offset in the last four. All of them get the new format, so that no
                 // readable one is left to fall back on.
                 for (int i = 0; i < GetU16(cmap, 2); ++i)
                     PutU16(cmap, GetU32(cmap, 4 + 8 * i + 4), 2);
             });
         },
         "the character map has a format that is not read"},
        {"character map groups beyond the table",
         [](Bytes& b) {
             b = Rebuilt([](CSfnt& f) {
                 Bytes& cmap = f.Table("cmap");
                 for (int i = 0; i < GetU16(cmap, 2); ++i) {
                     const uint32_t at = GetU32(cmap, 4 + 8 * i + 4);
                     // In format 12 the group count stands at byte 12 and a group takes 12 bytes.
                     // 0x10000000 groups would need 3 GiB, a size that no longer fits a signed
                     // 32-bit number, so the check has to hold for very large counts too.
                     if (GetU16(cmap, at) == 12) PutU32(cmap, at + 12, 0x10000000);
                 }
             });
         },
         "the character map leaves its table"},
        {"compound glyph containing itself",
         [](Bytes& b) {
             b = Rebuilt([](CSfnt& f) {
                 int index = 0;
                 const size_t at = FirstCompoundGlyph(f, index);
                 // A glyph starts with 10 bytes of contour count and box, then come the flags of
                 // the first component and, at byte 12, its glyph number. Writing the glyph's own
                 // number there makes a cycle of length one, which would never end if it were
                 // followed.
                 PutU16(f.Table("glyf"), at + 12, index);
             });
         },
         "a compound glyph contains itself"},
        {"outline beyond its glyph",
         [](Bytes& b) {
             b = Rebuilt([](CSfnt& f) {
                 const size_t at = FirstSimpleGlyph(f);
                 Bytes& glyf = f.Table("glyf");
                 const int contours = GetS16(glyf, at);
                 // The contour end points follow the 10-byte header, two bytes each. The last one
                 // sets the number of points, so 0xFFF0 claims 65521 of them, far more than the
                 // glyph's bytes can hold.
                 PutU16(glyf, at + 10 + 2 * (contours - 1), 0xFFF0);
             });
         },
         "a glyph's outline leaves its bytes"},
        {"inverted glyph box",
         [](Bytes& b) {
             b = Rebuilt([](CSfnt& f) {
                 const size_t at = FirstSimpleGlyph(f);
                 // Sets the smallest x, at byte 2, to one more than the largest x, at byte 6.
                 PutU16(f.Table("glyf"), at + 2, GetS16(f.Table("glyf"), at + 6) + 1);
             });
         },
         "a glyph's box is inverted"},
        {"kerning pairs beyond their table",
         [](Bytes& b) { b = Rebuilt([](CSfnt& f) { PutU16(f.Table("kern"), 10, 0xFFFF); }); },
         "the kerning pairs leave their table"},
    };
    const int before = g_numFonts;
    for (const CRefusal& c : cases) {
        CLogCapture log;
        // A fresh copy for each case, since the damage is done in place and must not carry over
        // into the next one.
        Bytes bytes = DejaVu();
        c.damage(bytes);
        CLoaded loaded(std::move(bytes), "BROKEN");
        EXPECT_EQ(loaded.font, nullptr) << c.what;
        EXPECT_TRUE(log.HasPart(std::string("Font: refused font BROKEN: ") + c.reason)) << c.what;
        EXPECT_FALSE(log.HasPart("loaded font")) << c.what;
    }
    EXPECT_EQ(g_numFonts, before);
}

TEST(FontCache, TheRegistryHolds32FontsAndRefusesMore) {
    CLogCapture log;
    const int before = g_numFonts;
    std::vector<std::unique_ptr<CLoaded>> fonts;
    const Bytes small = SmallDejaVu(8);
    while (g_numFonts < FONT_MAX_FONTS) {
        fonts.push_back(std::make_unique<CLoaded>(small, "SMALL"));
        // This has to be an ASSERT: a refused font would not raise the count, and the loop would
        // go on for ever.
        ASSERT_NE(fonts.back()->font, nullptr);
    }
    CLoaded extra(small, "EXTRA");
    EXPECT_EQ(extra.font, nullptr);
    EXPECT_TRUE(log.Has("Font: refused font EXTRA: all 32 places of the font registry are taken"));

    // Removing one from the middle moves the later ones down.
    Font* third = g_pRegisteredFonts[before + 2];
    Font* fourth = g_pRegisteredFonts[before + 3];
    unRegisterFont(third);
    EXPECT_EQ(g_pRegisteredFonts[before + 2], fourth);
    EXPECT_EQ(g_numFonts, FONT_MAX_FONTS - 1);
    EXPECT_TRUE(registerFont(third));
    // The second call reports success without taking a place, which shows in the count even though
    // the registry is full at that point.
    EXPECT_TRUE(registerFont(third)) << "a font is registered at most once";
    EXPECT_EQ(g_numFonts, FONT_MAX_FONTS);
    log.Clear();
    // Made by hand and not by fontLoad, so the registry is the only thing that can refuse it, and
    // the unique_ptr alone frees it.
    auto outsider = std::make_unique<Font>();
    std::strcpy(outsider->name, "OUTSIDER");
    EXPECT_FALSE(registerFont(outsider.get()));
    EXPECT_TRUE(log.HasPart("Font: could not register font OUTSIDER"));
    fonts.clear();
    EXPECT_EQ(g_numFonts, before);
}

// ---------------------------------------------------------------------------------------
// Rasterising and drawing: a real OpenGL context

class FontCacheDrawing : public CDrawGLTest {
  protected:
    void SetUp() override {
        CDrawGLTest::SetUp();
        // A fatal failure in the base class only leaves that function, not this one. Without the
        // check the pipeline would be started on a context that was not set up.
        if (HasFatalFailure()) return;
        Start(Pipeline::Fixed);
    }

    // Texels (x, y) to (x + w, y + h) of a sheet, drawn 1:1 at the origin and read back as
    // their grey level.
    static std::vector<int> SheetTexels(int texture, int x, int y, int w, int h) {
        DrawClear();
        // Without blending the texel reaches the frame unchanged, whatever its alpha. The frame is
        // SIZE pixels wide, so a region read here may be no larger than that on either side.
        DrawDisable(GL_BLEND);
        DrawBindTexture(texture);
        Quad(0, 0, w, h, 0xFFFFFFFFu, x, y, w, h);
        const std::vector<uint32_t> frame = ReadFrame();
        std::vector<int> texels;
        for (int row = 0; row < h; ++row) {
            for (int column = 0; column < w; ++column)
                texels.push_back(static_cast<int>(frame[row * SIZE + column] & 0xFF));
        }
        return texels;
    }
};

TEST_F(FontCacheDrawing, AMissingCharacterIsAHollowBoxAsTallAsTheAscent) {
    CLoaded loaded(DejaVu());
    Font* font = loaded.font;
    const int size = 30; // 40 pixels: ascent 31.9
    const GlyphEntry* box = fontAddGlyph(font, 0xE0FF, size);
    ASSERT_NE(box, nullptr);
    // The ascent of 1901 units times 40 / 2384 is 31.9, cut to 31 rows.
    const int h = 31, w = 15;
    EXPECT_EQ(box->glyph, 0);
    EXPECT_EQ(box->ready, 1);
    EXPECT_EQ(box->inSheet, 1);
    EXPECT_EQ(box->h, h);
    EXPECT_EQ(box->w, w);
    EXPECT_EQ(box->xoff, 1);
    EXPECT_EQ(box->yoff, -h);
    EXPECT_EQ(box->advance, w);
    EXPECT_EQ(fontAddGlyph(font, 0xE0FE, size), box) << "every missing character shares the box";

    // Reads one column and one row more than the box has, so that the empty padding around it can
    // be checked. A row in the result is therefore w + 1 texels long.
    const std::vector<int> texels = SheetTexels(font->sheets[box->sheet].texture, box->x, box->y, w + 1, h + 1);
    auto at = [&](int x, int y) { return texels[y * (w + 1) + x]; };
    for (int x = 0; x < w; ++x) {
        EXPECT_EQ(at(x, 0), 255) << "top row " << x;
        EXPECT_EQ(at(x, h - 1), 255) << "bottom row " << x;
        EXPECT_EQ(at(x, h / 2), x == 0 || x == w - 1 ? 255 : 0) << "middle row " << x;
        EXPECT_EQ(at(x, h), 0) << "padding row " << x;
    }
    for (int y = 0; y <= h; ++y)
        EXPECT_EQ(at(w, y), 0) << "padding column " << y;
}

TEST_F(FontCacheDrawing, DrawingAGlyphPacksItsBitmapIntoALazilyMadeSheet) {
    CLoaded loaded(DejaVu());
    Font* font = loaded.font;
    GlyphEntry* map = fontGetGlyphMap(font, 40);
    const int glyph = fontGetGlyphIndex(font, 'H');
    fontAddTempGlyph(font, 'H', 40, map);
    // A copy and not a reference: fontAddGlyph fills the same entry, and the comparison below
    // needs the values from before.
    const GlyphEntry measured = map[glyph];
    EXPECT_EQ(font->sheets[0].texture, -1);

    const GlyphEntry* h = fontAddGlyph(font, 'H', 40);
    ASSERT_EQ(h, &map[glyph]);
    EXPECT_EQ(h->ready, 1);
    EXPECT_EQ(h->inSheet, 1);
    EXPECT_EQ(h->sheet, 0);
    EXPECT_NE(font->sheets[0].texture, -1);
    EXPECT_EQ(font->sheets[0].width, FONT_SHEET_SIZE);
    EXPECT_EQ(font->sheets[0].height, FONT_SHEET_SIZE);
    EXPECT_EQ(h->advance, measured.advance);
    EXPECT_EQ(h->xoff, measured.xoff);
    EXPECT_EQ(h->yoff, measured.yoff);
    EXPECT_EQ(h->w + 1, measured.w) << "the stored size is the bitmap's own, one less than the box";

    // The bitmap's two stems are solid; the padding beyond it is empty.
    const std::vector<int> texels = SheetTexels(font->sheets[0].texture, h->x, h->y, h->w + 1, h->h + 1);
    const int stride = h->w + 1;
    // With a width of 26 a row is 27 texels long. A quarter of the way down lies above the
    // crossbar, so column 2 falls in the left stem and column 13 in the gap between the stems.
    EXPECT_EQ(texels[(h->h / 4) * stride + 2], 255);
    EXPECT_EQ(texels[(h->h / 4) * stride + h->w / 2], 0) << "between the stems above the bar";
    for (int y = 0; y <= h->h; ++y)
        EXPECT_EQ(texels[y * stride + h->w], 0);

    const GlyphEntry* e = fontAddGlyph(font, 'e', 40);
    EXPECT_TRUE(e->x != h->x || e->y != h->y) << "a second glyph gets its own place";
    const GlyphEntry* space = fontAddGlyph(font, ' ', 40);
    EXPECT_EQ(space->ready, 1);
    EXPECT_EQ(space->inSheet, 0);
    EXPECT_EQ(space->advance, 16);
}

TEST_F(FontCacheDrawing, AFullSheetOpensTheNextAndTheSixteenthIsTheLast) {
    CLogCapture log;
    CLoaded loaded(DejaVu());
    Font* font = loaded.font;
    // One rectangle the size of the sheet leaves no room for even the smallest glyph. It goes
    // straight to the packer, so no texture is made and no usage is counted for the first sheet.
    stbrp_rect everything{};
    everything.w = FONT_SHEET_SIZE;
    everything.h = FONT_SHEET_SIZE;
    ASSERT_EQ(stbrp_pack_rects(font->packContext, &everything, 1), 1) << "sheet 1 is full now";

    const GlyphEntry* a = fontAddGlyph(font, 'a', 20);
    EXPECT_EQ(font->currentSheet, 1);
    EXPECT_EQ(a->sheet, 1);
    EXPECT_EQ(a->inSheet, 1);
    EXPECT_TRUE(log.Has("Font: Added sheet#2 for font NORMAL"));
    EXPECT_TRUE(log.Has("Font: Approximate usage for sheet 1 of font NORMAL: 0.00%"));
    EXPECT_EQ(font->sheets[0].texture, -1) << "a sheet that never held a glyph has no texture";
    EXPECT_NE(font->sheets[1].texture, -1);

    // The last sheet, full: the glyph stays undrawn and is tried again on its next use.
    font->currentSheet = FONT_MAX_SHEETS - 1;
    fontAllocatePackingContext(font);
    ASSERT_EQ(stbrp_pack_rects(font->packContext, &everything, 1), 1);
    log.Clear();
    const GlyphEntry* b = fontAddGlyph(font, 'b', 20);
    EXPECT_TRUE(log.Has("Font Error: Reached the limit of font sheets (16) for font NORMAL"));
    EXPECT_EQ(b->ready, 0);
    EXPECT_EQ(b->inSheet, 0);
    EXPECT_EQ(font->currentSheet, FONT_MAX_SHEETS - 1);
    EXPECT_FALSE(log.HasPart("Added sheet#17"));
    log.Clear();
    fontAddGlyph(font, 'b', 20);
    EXPECT_TRUE(log.Has("Font Error: Reached the limit of font sheets (16) for font NORMAL"));
    EXPECT_EQ(fontAddGlyph(font, 'a', 20), a) << "glyphs already packed stay drawable";
    EXPECT_EQ(a->ready, 1);
}

TEST_F(FontCacheDrawing, ResetAllRebuildsEveryCacheEmpty) {
    CLogCapture log;
    CLoaded loaded(DejaVu());
    Font* font = loaded.font;
    // Puts something into every cache that the reset has to empty: a point size with its map, a
    // sheet texture, a glyph index and a row of kerning values.
    fontAddGlyph(font, 'x', 24);
    fontGetKernAdvance(font, DejaVuKernPairs().front().left, 0);
    ASSERT_NE(font->sheets[0].texture, -1);
    const int cached = font->glyphCacheCount;
    ASSERT_GT(cached, 1);

    fontResetAll();
    EXPECT_EQ(fontGetNumSizes(font), 0);
    EXPECT_EQ(font->sheets[0].texture, -1);
    EXPECT_EQ(font->glyphCacheCount, 0) << "the glyph cache is emptied too";
    EXPECT_EQ(font->kernCache[DejaVuKernPairs().front().left].count, -1);
    EXPECT_EQ(font->currentSheet, 0);

    log.Clear();
    // The entry is fetched again after the reset and not reused, since the maps that held the old
    // entries went with it. The Font object itself stays valid and registered.
    const GlyphEntry* x = fontAddGlyph(font, 'x', 24);
    EXPECT_TRUE(log.Has("Font: Added point size (24) for font NORMAL")) << "sizes are registered anew";
    EXPECT_EQ(x->ready, 1);
    EXPECT_NE(font->sheets[0].texture, -1) << "the sheet texture is made again";
}

TEST_F(FontCacheDrawing, HeightsAreConvertedToVirtualPixels) {
    CLoaded loaded(DejaVu());
    Font* font = loaded.font;
    EXPECT_EQ(fontHeight(font, 12), 16);
    EXPECT_EQ(fontBaseLineHeight(font, 12), -3);          // -3.24
    EXPECT_EQ(fontBaseLineHeight(font, 30), -8);          // -7.93
    // From here on lengths that are converted are halved: the line of 16 screen pixels counts as 8
    // virtual ones.
    DrawSetScreenMetrics(SIZE / 2, SIZE / 2, SIZE, SIZE); // two screen pixels per virtual one
    EXPECT_EQ(fontHeight(font, 12), 8);
    EXPECT_EQ(fontBaseLineHeight(font, 30), -4);
    EXPECT_EQ(getTextHeight(font, 12, 2), 32) << "text height stays in screen pixels";
}

// ---------------------------------------------------------------------------------------
// The ttf resource

CResFont* ServeFont(const char* name, const Bytes& bytes) {
    CRes* res = dimmGetResObject(CResRef(name), 1034, true);
    dimmServiceFromMemory(res, const_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), false, true);
    return dynamic_cast<CResFont*>(res);
}

TEST_F(FontCacheDrawing, AFontResourceLoadsOnDemandAndDestroysTheFontWhenDumped) {
    const int before = g_numFonts;
    CResFont* res = ServeFont("NORMAL", DejaVu());
    ASSERT_NE(res, nullptr) << "the factory makes ttf resources CResFont";
    Font* font = res->GetFont();
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->name, "NORMAL");
    EXPECT_EQ(g_numFonts, before + 1);
    // The same pointer on the second call shows that the font is kept in the resource; a second
    // load would also have taken another place in the registry.
    EXPECT_EQ(res->GetFont(), font) << "parsed once";
    dimmDump(res);
    EXPECT_EQ(res->m_pFont, nullptr);
    EXPECT_EQ(g_numFonts, before);
}

TEST_F(FontCacheDrawing, ABrokenFontResourceParsesButHasNoFont) {
    CLogCapture log;
    Bytes broken = DejaVu();
    broken.resize(4000);
    CResFont* res = ServeFont("BROKEN", broken);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->GetFont(), nullptr);
    // The parse counts as done although it gave no font, so a refused font is an answer and not a
    // failed demand for the resource.
    EXPECT_EQ(res->m_bParsed, 1);
    EXPECT_TRUE(log.HasPart("Font: refused font BROKEN"));
    EXPECT_FALSE(log.HasPart("Demanded resource but failed"));
}

// ---------------------------------------------------------------------------------------
// Drawing adapters

class FontAdapters : public FontCacheDrawing {};

TEST_F(FontAdapters, MakeRectTurnsSizesIntoCorners) {
    const CRect rect = MakeRect(SDL_Rect{10, 20, 30, 40});
    EXPECT_EQ(rect, CRect(10, 20, 40, 60));
}

TEST_F(FontAdapters, TextureZeroAndStampDrawASolidRectangleInTheCurrentColour) {
    DrawClear();
    bindtexture(0);
    color(0xFF0000FFu);
    EXPECT_EQ(color(0xFF00FF00u), 0xFF0000FFu) << "the previous colour is returned";
    // The rectangle covers x 10 to 29 and y 10 to 29, and the clip ends at x 25. Pixels 24 and 26
    // lie on either side of that edge; row 31 lies below the rectangle itself.
    stamp(SDL_Rect{10, 10, 20, 20}, SDL_Rect{0, 0, 25, SIZE});
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_EQ(At(frame, 12, 12), 0xFF00FF00u);
    EXPECT_EQ(At(frame, 24, 29), 0xFF00FF00u);
    EXPECT_EQ(At(frame, 26, 12), 0xFF000000u) << "cut by the clip";
    EXPECT_EQ(At(frame, 12, 31), 0xFF000000u);
    EXPECT_EQ(At(frame, 9, 12), 0xFF000000u);
}

TEST_F(FontAdapters, QuadWithoutAClipDrawsAllOfItsTexels) {
    const int slot = emptytexture(4, 4, false);
    ASSERT_NE(slot, 0);
    std::vector<uint32_t> texels(16);
    for (int i = 0; i < 16; ++i)
        texels[i] = 0xFF000000u | static_cast<uint32_t>(i * 16);
    // No slot is passed, so the upload goes to the texture that is bound, which is the one
    // emptytexture has just made.
    texsubimage(0, 0, 4, 4, texels.data(), false);
    DrawClear();
    DrawDisable(GL_BLEND);
    color(0xFFFFFFFFu);
    bindtexture(slot);
    // Takes the 3 by 3 texels from (1, 1) of the 4 by 4 texture, so the first pixel drawn is texel
    // 1 * 4 + 1 = 5, which has the red value 80.
    quad(20, 30, 1, 1, 3, 3, 0.0f, 0.0f, 4, 4, nullptr);
    SDL_Rect clip{40, 30, 2, 2};
    quad(40, 30, 0, 0, 4, 4, 0.0f, 0.0f, 4, 4, &clip);
    const std::vector<uint32_t> frame = ReadFrame();
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(At(frame, 20 + x, 30 + y), texels[(1 + y) * 4 + 1 + x]) << x << "," << y;
    }
    EXPECT_EQ(At(frame, 23, 30), 0xFF000000u);
    // The clip cuts the quad without shifting or scaling its texels: one pixel in and one down is
    // still texel 5.
    EXPECT_EQ(At(frame, 41, 31), texels[5]);
    EXPECT_EQ(At(frame, 42, 31), 0xFF000000u) << "cut by the clip";
    untexture(slot);
}

TEST_F(FontAdapters, TextureLoadsABitmapResourceTopDown) {
    CBmpImage image;
    image.width = 2;
    image.height = 2;
    image.bits = 24;
    image.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}; // 0x00RRGGBB, top row first
    const CImageBytes bytes = CBmpWriter::Build(image);
    CRes* res = dimmGetResObject(CResRef("TEXBMP"), 1, true);
    dimmServiceFromMemory(res, const_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), false, true);
    int width = 0, height = 0;
    const int slot = texture("TEXBMP", width, height);
    ASSERT_NE(slot, 0);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    DrawClear();
    color(0xFFFFFFFFu);
    // Two texels over eight pixels make squares of four, so the sample points fall in different
    // texels. The frame holds red in its lowest byte, which is why the bitmap's 0xFF0000 comes
    // back as 0xFF0000FF.
    Quad(0, 0, 8, 8, 0xFFFFFFFFu, 0, 0, 2, 2);
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_EQ(At(frame, 1, 1), 0xFF0000FFu);
    EXPECT_EQ(At(frame, 6, 1), 0xFF00FF00u);
    EXPECT_EQ(At(frame, 1, 6), 0xFFFF0000u);
    // A name without a resource gives slot 0 and resets the sizes, so the values of the previous
    // call do not linger in the caller's variables.
    EXPECT_EQ(texture("NOSUCH", width, height), 0);
    EXPECT_EQ(width, 0);
    untexture(slot);
}

TEST_F(FontAdapters, FontDrawStateBlendsBySourceAlpha) {
    DrawClear();
    bindtexture(0);
    color(0xFF0000FFu);
    stamp(SDL_Rect{0, 0, 8, 8}, SDL_Rect{0, 0, SIZE, SIZE});
    // Saves the state before the font state replaces it, so that the blending set for text ends at
    // the matching pop.
    drawpushstate();
    setfontdrawstate();
    color(0x8000FF00u);
    stamp(SDL_Rect{0, 0, 8, 8}, SDL_Rect{0, 0, SIZE, SIZE});
    drawpopstate();
    const uint32_t pixel = At(ReadFrame(), 4, 4);
    // The green has an alpha of 0x80, or 128 / 255. The red beneath keeps 255 - 128 = 127 = 0x7F
    // and the green contributes 128 = 0x80; the tolerance of 2 allows for rounding in the driver.
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 0x7F, 2) << std::hex << pixel;
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 0x80, 2) << std::hex << pixel;
    EXPECT_TRUE(drawcheckdevicereadiness());
}

} // namespace
