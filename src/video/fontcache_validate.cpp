// Validation of TrueType files before stb_truetype sees them. stb_truetype follows every
// offset and count of a font without looking at the end of the data, so each table it reads
// is checked here, the way it reads it: the table directory, the tables it finds by tag (the
// first of each tag, as it does), the character-map subtable it picks, every glyph outline
// and compound glyph, and the kerning pairs.
#include "video/fontcache.h"

#include "core/ByteReader.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// TrueType numbers are big-endian; CByteReader reads little-endian, so these read bytes.
uint16_t U16BE(CByteReader& reader) {
    // A read past the end yields null here and the value becomes 0, which can look like a genuine
    // number. Callers therefore test Ok() or Contains() as well before they trust a result. The
    // bytes 01 02 give 0x0102, 258.
    const uint8_t* p = reader.Bytes(2);
    return p != nullptr ? static_cast<uint16_t>((p[0] << 8) | p[1]) : 0;
}
int16_t S16BE(CByteReader& reader) { return static_cast<int16_t>(U16BE(reader)); }
uint32_t U32BE(CByteReader& reader) {
    // The high half is read in a statement of its own because the order of two reads within one
    // expression is not fixed by the language. The bytes 00 01 00 00 give 0x00010000.
    const uint32_t high = U16BE(reader);
    return (high << 16) | U16BE(reader);
}
uint16_t U16At(CByteReader& reader, size_t offset) {
    // The seek moves the caller's reader, so sequential reads afterwards continue behind the value
    // fetched here. That is why both outline checks seek to byte 10 again after CheckGlyph has
    // looked at the header.
    reader.Seek(offset);
    return U16BE(reader);
}
int16_t S16At(CByteReader& reader, size_t offset) { return static_cast<int16_t>(U16At(reader, offset)); }
uint32_t U32At(CByteReader& reader, size_t offset) {
    reader.Seek(offset);
    return U32BE(reader);
}

constexpr uint32_t Tag(const char* text) {
    // Each character goes through uint8_t first, so that a negative char cannot spread sign bits
    // over the others. "kern" becomes 0x6B65726E, the same number U32BE makes of those four bytes
    // in the file.
    return (static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3]));
}

// Deepest nesting of compound glyphs, and most points a glyph may expand to.
constexpr int MAX_COMPONENT_DEPTH = 16;
constexpr uint64_t MAX_GLYPH_VERTICES = 1u << 20;

// A bounding box that knows whether it has received a point. The first Add sets both ends, so the
// zero defaults do not stretch the box; an empty one makes compound glyphs skip the range test for
// that component.
struct Extent {
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty = true;
    void Add(int x, int y) {
        if (empty) {
            minX = maxX = x;
            minY = maxY = y;
            empty = false;
            return;
        }
        minX = x < minX ? x : minX;
        maxX = x > maxX ? x : maxX;
        minY = y < minY ? y : minY;
        maxY = y > maxY ? y : maxY;
    }
};

// One object checks one font. Run sets the table count before FindTable walks the directory, and
// fills the glyph ranges and sizes the per-glyph vectors before CheckGlyph indexes them, so its
// order matters. Each check returns null for success or a static text, which is passed straight
// up.
class CTrueTypeCheck {
  public:
    CTrueTypeCheck(const void* data, size_t size) : m_file(data, size) {}

    const char* Run();

  private:
    // Offset and length of the first table with the tag; false when absent. stb_truetype
    // takes offset 0 for absent, so a table there counts as absent too.
    bool FindTable(uint32_t tag, uint32_t& offset, uint32_t& length);
    const char* CheckCharacterMap(uint32_t offset, uint32_t length);
    const char* CheckSegmentMap(CByteReader& map);
    const char* CheckKerning(uint32_t offset, uint32_t length);
    const char* CheckGlyph(int glyph, int depth);
    const char* CheckSimpleGlyph(int glyph, CByteReader& bytes, int contours);
    const char* CheckCompoundGlyph(int glyph, CByteReader& bytes, int depth);

    CByteReader m_file;
    uint16_t m_numTables = 0;
    int m_numGlyphs = 0;
    uint32_t m_glyfOffset = 0;
    std::vector<uint32_t> m_glyphStart, m_glyphEnd; // relative to 'glyf'
    std::vector<uint8_t> m_state;                   // 0 unchecked, 1 being checked, 2 checked
    std::vector<uint64_t> m_vertices;               // vertices stb_truetype makes for the glyph
    std::vector<Extent> m_extent;                   // coordinates of those vertices
};

bool CTrueTypeCheck::FindTable(uint32_t tag, uint32_t& offset, uint32_t& length) {
    CByteReader directory = m_file;
    for (uint32_t i = 0; i < m_numTables; ++i) {
        // The directory has a 12-byte header and then 16-byte records of tag, checksum, offset and
        // length. Record 3 therefore starts at 12 + 48 = 60.
        directory.Seek(12 + 16 * static_cast<size_t>(i));
        const uint32_t at = U32BE(directory);
        if (at != tag) continue;
        U32BE(directory); // checksum
        offset = U32BE(directory);
        length = U32BE(directory);
        return directory.Ok() && offset != 0;
    }
    return false;
}

const char* CTrueTypeCheck::Run() {
    if (!m_file.Contains(0, 12)) return "the file is shorter than a table directory";
    const uint32_t version = U32At(m_file, 0);
    if (version != 0x00010000 && version != Tag("true"))
        return "it is not a single TrueType font (collections and CFF outlines are not read)";
    m_numTables = U16At(m_file, 4);
    if (!m_file.Contains(12, 16 * static_cast<size_t>(m_numTables))) return "the table directory leaves the file";

    // The minimum covers the furthest fixed field read below: bytes 50..51 of 'head', 34..35 of
    // 'hhea' and 4..5 of 'maxp'. Tables with minimum 0 need a size that depends on counts, so they
    // are measured once those counts are known.
    struct Required {
        const char* tag;
        uint32_t minimum;
        uint32_t offset = 0, length = 0;
    } cmap{"cmap", 4}, head{"head", 54}, hhea{"hhea", 36}, hmtx{"hmtx", 0}, glyf{"glyf", 0}, loca{"loca", 0},
        maxp{"maxp", 6};
    for (Required* table : {&cmap, &head, &hhea, &hmtx, &glyf, &loca, &maxp}) {
        if (!FindTable(Tag(table->tag), table->offset, table->length)) return "a required table is missing";
        if (!m_file.Contains(table->offset, table->length)) return "a table leaves the file";
        if (table->length < table->minimum) return "a table is too short";
    }

    CByteReader reader = m_file;
    const uint16_t locFormat = U16At(reader, head.offset + 50);
    if (locFormat > 1) return "unknown glyph location format";
    const int ascender = S16At(reader, hhea.offset + 4);
    const int descender = S16At(reader, hhea.offset + 6);
    // The scale of every size divides by ascender - descender.
    if (ascender == descender) return "its ascender equals its descender";
    if (ascender < descender) return "its ascender lies below its descender";
    const uint32_t longMetrics = U16At(reader, hhea.offset + 34);
    m_numGlyphs = U16At(reader, maxp.offset + 4);
    if (m_numGlyphs == 0) return "it has no glyphs";
    if (longMetrics == 0) return "it has no horizontal metrics";
    // The first longMetrics glyphs have 4 bytes each, an advance and a bearing; the remaining ones
    // have a 2-byte bearing. With 100 glyphs and 60 long metrics the table needs 240 + 80 = 320
    // bytes.
    const uint64_t shortMetrics = longMetrics < static_cast<uint32_t>(m_numGlyphs) ? m_numGlyphs - longMetrics : 0;
    if (4ull * longMetrics + 2ull * shortMetrics > hmtx.length) return "the horizontal metrics leave their table";

    const uint32_t entry = locFormat == 0 ? 2 : 4;
    // There is one location more than there are glyphs, because glyph i ends where glyph i + 1
    // starts. The short format stores half the offset in 2 bytes, the long format the whole offset
    // in 4.
    if (static_cast<uint64_t>(m_numGlyphs + 1) * entry > loca.length) return "the glyph locations leave their table";
    m_glyfOffset = glyf.offset;
    m_glyphStart.resize(m_numGlyphs);
    m_glyphEnd.resize(m_numGlyphs);
    reader.Seek(loca.offset);
    uint32_t previous = locFormat == 0 ? U16BE(reader) * 2u : U32BE(reader);
    for (int i = 0; i < m_numGlyphs; ++i) {
        const uint32_t next = locFormat == 0 ? U16BE(reader) * 2u : U32BE(reader);
        // Locations may repeat, which makes a glyph without an outline, but may not fall: end -
        // start in CheckGlyph is unsigned and would wrap to a huge length. Short entries 0, 50, 50
        // give the ranges 0..100 and 100..100.
        if (previous > next || next > glyf.length) return "a glyph lies outside the glyph table";
        m_glyphStart[i] = previous;
        m_glyphEnd[i] = next;
        previous = next;
    }
    if (!reader.Ok()) return "the glyph locations leave their table";

    m_state.assign(m_numGlyphs, 0);
    m_vertices.assign(m_numGlyphs, 0);
    m_extent.assign(m_numGlyphs, Extent{});
    for (int i = 0; i < m_numGlyphs; ++i) {
        if (const char* fault = CheckGlyph(i, 0)) return fault;
    }

    if (const char* fault = CheckCharacterMap(cmap.offset, cmap.length)) return fault;

    uint32_t kernOffset = 0, kernLength = 0;
    if (FindTable(Tag("kern"), kernOffset, kernLength)) {
        if (!m_file.Contains(kernOffset, kernLength)) return "the kerning table leaves the file";
        if (const char* fault = CheckKerning(kernOffset, kernLength)) return fault;
    }
    return nullptr;
}

const char* CTrueTypeCheck::CheckGlyph(int glyph, int depth) {
    if (m_state[glyph] == 2) return nullptr;
    // State 1 marks glyphs on the current chain of components. If glyph 5 contains 9 and 9
    // contains 5, the second visit to 5 ends here instead of recursing for ever.
    if (m_state[glyph] == 1) return "a compound glyph contains itself";
    if (depth > MAX_COMPONENT_DEPTH) return "compound glyphs are nested too deeply";
    const uint32_t start = m_glyphStart[glyph], end = m_glyphEnd[glyph];
    m_state[glyph] = 1;
    const char* fault = nullptr;
    if (end > start) {
        // The header is a signed contour count and four box coordinates, 2 bytes each. The length
        // is tested before any of them is read.
        if (end - start < 10) {
            m_state[glyph] = 2;
            return "a glyph is shorter than its header";
        }
        // The reader is narrowed to this glyph's bytes, so an outline that runs into the next
        // glyph fails even though the file goes on there.
        CByteReader bytes = m_file.Sub(m_glyfOffset + start, end - start);
        const int contours = S16At(bytes, 0);
        if (S16At(bytes, 2) > S16At(bytes, 6) || S16At(bytes, 4) > S16At(bytes, 8)) {
            m_state[glyph] = 2;
            return "a glyph's box is inverted";
        }
        if (contours > 0)
            fault = CheckSimpleGlyph(glyph, bytes, contours);
        else if (contours < 0)
            fault = CheckCompoundGlyph(glyph, bytes, depth);
    }
    if (fault == nullptr && m_vertices[glyph] > MAX_GLYPH_VERTICES) fault = "a glyph has too many points";
    // The glyph is marked as checked after its vertices and extent have been filled in. A compound
    // glyph that uses it again skips the check and takes both values from the vectors.
    m_state[glyph] = 2;
    return fault;
}

const char* CTrueTypeCheck::CheckSimpleGlyph(int glyph, CByteReader& bytes, int contours) {
    bytes.Seek(10);
    int last = -1;
    std::vector<int> contourStarts;
    contourStarts.reserve(contours);
    for (int i = 0; i < contours; ++i) {
        const int endPoint = U16BE(bytes);
        // Strictly rising ends give each contour at least one point and make the last end plus one
        // the number of points. Ends 3 and 7 give contours starting at 0 and 4 and 8 points in
        // all.
        if (endPoint <= last) return "a glyph's contour ends are not increasing";
        contourStarts.push_back(last + 1);
        last = endPoint;
    }
    const int points = last + 1;
    const uint16_t instructions = U16BE(bytes);
    bytes.Skip(instructions);
    if (!bytes.Ok()) return "a glyph's outline leaves its bytes";

    std::vector<uint8_t> flags(points);
    for (int i = 0; i < points;) {
        const uint8_t flag = bytes.U8();
        // Bit 8 says that a count of further points with the same flag follows: a count of 3
        // covers four points. Repeats beyond the last point are dropped, which keeps the writes
        // inside flags.
        int repeat = (flag & 8) ? bytes.U8() : 0;
        flags[i++] = flag;
        for (; repeat > 0 && i < points; --repeat)
            flags[i++] = flag;
        if (!bytes.Ok()) return "a glyph's outline leaves its bytes";
    }
    // stb_truetype looks one point ahead of a contour that starts off the curve.
    for (int start : contourStarts) {
        // Other contours cannot fail this way, as the point after them belongs to the next contour
        // and still lies inside the arrays.
        if (start == points - 1 && !(flags[start] & 1)) return "a glyph's last contour is a lone control point";
    }
    std::vector<int16_t> xs(points), ys(points);
    int32_t x = 0;
    for (int i = 0; i < points; ++i) {
        // Bit 2 means a one-byte distance whose sign is bit 16: the byte 5 is +5 with that bit and
        // -5 without. When bit 2 is clear, bit 16 means the coordinate repeats and takes no bytes;
        // otherwise a signed 16-bit distance follows.
        if (flags[i] & 2) {
            const int dx = bytes.U8();
            x += (flags[i] & 16) ? dx : -dx;
        } else if (!(flags[i] & 16)) {
            x += S16BE(bytes);
        }
        // The sum runs in 32 bits, which even 65536 points of the largest distance cannot
        // overflow, and is then cut to 16 bits as stb_truetype stores it.
        xs[i] = static_cast<int16_t>(x);
    }
    int32_t y = 0;
    // The y distances follow all the x distances in the data, so this loop must run after the one
    // above. It uses bits 4 and 32 in the same way.
    for (int i = 0; i < points; ++i) {
        if (flags[i] & 4) {
            const int dy = bytes.U8();
            y += (flags[i] & 32) ? dy : -dy;
        } else if (!(flags[i] & 32)) {
            y += S16BE(bytes);
        }
        ys[i] = static_cast<int16_t>(y);
    }
    if (!bytes.Ok()) return "a glyph's outline leaves its bytes";
    // Lines and moves carry a control point of (0, 0), which compound glyphs move as well.
    m_extent[glyph].Add(0, 0);
    for (int i = 0; i < points; ++i)
        m_extent[glyph].Add(xs[i], ys[i]);
    // This is the loose upper bound stb_truetype uses for its vertex buffer, not the exact number:
    // 8 points in 2 contours count as 12.
    m_vertices[glyph] = static_cast<uint64_t>(points) + 2ull * static_cast<uint64_t>(contours);
    return nullptr;
}

const char* CTrueTypeCheck::CheckCompoundGlyph(int glyph, CByteReader& bytes, int depth) {
    bytes.Seek(10);
    bool more = true;
    // The loop ends on hostile-looking data too, since a turn consumes at least 6 bytes and the
    // Ok() test stops it when they run out.
    while (more) {
        const uint16_t flags = U16BE(bytes);
        const uint16_t component = U16BE(bytes);
        // stb_truetype places components by offsets only; matched points stop it.
        if (!(flags & 2)) return "a compound glyph places a component by matching points";
        float e = 0, f = 0;
        if (flags & 1) {
            e = S16BE(bytes);
            f = S16BE(bytes);
        } else {
            e = static_cast<int8_t>(bytes.U8());
            f = static_cast<int8_t>(bytes.U8());
        }
        float a = 1, b = 0, c = 0, d = 1;
        if (flags & 8) {
            // Scales are fixed-point numbers with 14 fractional bits: 0x4000 is 1.0 and 0x2000 is
            // 0.5. Bit 8 gives one scale for both axes, bit 64 one for each, and bit 128 a full 2
            // x 2 matrix.
            a = d = S16BE(bytes) / 16384.0f;
        } else if (flags & 64) {
            a = S16BE(bytes) / 16384.0f;
            d = S16BE(bytes) / 16384.0f;
        } else if (flags & 128) {
            a = S16BE(bytes) / 16384.0f;
            b = S16BE(bytes) / 16384.0f;
            c = S16BE(bytes) / 16384.0f;
            d = S16BE(bytes) / 16384.0f;
        }
        if (!bytes.Ok()) return "a compound glyph leaves its bytes";
        more = (flags & 32) != 0;
        if (component >= m_numGlyphs) continue; // stb_truetype draws nothing for it
        // The component must be checked first, because this call is what fills the extent and the
        // vertex count read below.
        if (const char* fault = CheckGlyph(component, depth + 1)) return fault;
        const Extent& part = m_extent[component];
        if (part.empty) continue;
        // stb_truetype moves each point into a 16-bit coordinate: none may leave that range.
        const float m = std::sqrt(a * a + b * b);
        const float n = std::sqrt(c * c + d * d);
        // The mapping is linear, so its extremes fall on the corners of the component's box and
        // four points stand for all. With a scale of 0.5, an offset of 100 and px = 200, m is 0.5
        // and tx is 0.5 * (100 + 100) = 100.
        for (int px : {part.minX, part.maxX}) {
            for (int py : {part.minY, part.maxY}) {
                const float tx = m * (a * px + c * py + e);
                const float ty = n * (b * px + d * py + f);
                if (!(std::fabs(tx) <= 32767.0f) || !(std::fabs(ty) <= 32767.0f))
                    return "a compound glyph moves a point out of range";
                m_extent[glyph].Add(static_cast<int>(tx), static_cast<int>(ty));
            }
        }
        // A component counts each time it is placed: three uses of one with 400 vertices add 1200.
        // Testing after each addition stops nested compounds from multiplying without limit.
        m_vertices[glyph] += m_vertices[component];
        if (m_vertices[glyph] > MAX_GLYPH_VERTICES) return "a glyph has too many points";
    }
    return nullptr;
}

const char* CTrueTypeCheck::CheckCharacterMap(uint32_t offset, uint32_t length) {
    CByteReader table = m_file.Sub(offset, length);
    const uint16_t count = U16At(table, 2);
    if (!table.Contains(4, 8 * static_cast<size_t>(count)) || !table.Ok()) return "the character map leaves its table";
    // The subtable stb_truetype picks: the last Unicode one.
    uint32_t chosen = 0;
    bool found = false;
    for (uint32_t i = 0; i < count; ++i) {
        table.Seek(4 + 8 * static_cast<size_t>(i));
        const uint16_t platform = U16BE(table);
        const uint16_t encoding = U16BE(table);
        const uint32_t at = U32BE(table);
        // There is no break, so a later match replaces an earlier one. Platform 0 counts with any
        // encoding, platform 3 only with encodings 1 and 10.
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
            chosen = at;
            found = true;
        }
    }
    if (!found) return "it has no Unicode character map";
    if (chosen == 0 || chosen >= length) return "the character map leaves its table";
    CByteReader map = table.Sub(chosen, length - chosen);
    const uint16_t format = U16At(map, 0);
    switch (format) {
    case 0: {
        const uint16_t bytes = U16At(map, 2);
        if (!map.Contains(0, bytes < 6 ? 6 : bytes) || !map.Ok()) return "the character map leaves its table";
        return nullptr;
    }
    case 6: {
        const uint16_t entries = U16At(map, 8);
        // The glyph indices start at byte 10 and take 2 bytes each, so 95 entries need 200 bytes.
        if (!map.Contains(0, 10 + 2 * static_cast<size_t>(entries)) || !map.Ok())
            return "the character map leaves its table";
        return nullptr;
    }
    case 4:
        return CheckSegmentMap(map);
    case 12:
    case 13: {
        const uint32_t groups = U32At(map, 12);
        if (!map.Ok() || !map.Contains(16, 12 * static_cast<uint64_t>(groups)))
            return "the character map leaves its table";
        return nullptr;
    }
    default:
        return "the character map has a format that is not read";
    }
}

const char* CTrueTypeCheck::CheckSegmentMap(CByteReader& map) {
    const uint32_t segments = U16At(map, 6) >> 1;
    const uint32_t searchRange = U16At(map, 8) >> 1;
    const uint32_t entrySelector = U16At(map, 10);
    const uint32_t rangeShift = U16At(map, 12) >> 1;
    // The fields hold doubled counts, hence the shifts. A 14-byte header, a 2-byte pad and four
    // arrays of 2 bytes per segment make 16 + 8n bytes, 328 for 39 segments.
    if (!map.Ok() || segments == 0 || !map.Contains(0, 16 + 8 * static_cast<size_t>(segments)))
        return "the character map leaves its table";
    // stb_truetype's binary search trusts these three fields; the segment it ends on must be
    // one of the table's.
    if (entrySelector > 16) return "the character map's search fields are wrong";
    // This adds up the largest steps the search can take. With 39 segments, a halved range of 32,
    // selector 5 and a halved shift of 7, the reach is 7 + 16 + 8 + 4 + 2 + 1 = 38, exactly the
    // last segment.
    uint32_t reach = rangeShift;
    for (uint32_t k = 1; k <= entrySelector; ++k)
        reach += searchRange >> k;
    if (reach > segments - 1) return "the character map's search fields are wrong";
    for (uint32_t i = 0; i < segments; ++i) {
        const uint32_t end = U16At(map, 14 + 2 * i);
        const uint32_t start = U16At(map, 16 + 2 * segments + 2 * i);
        const size_t rangeAt = 16 + 6 * static_cast<size_t>(segments) + 2 * i;
        const uint32_t rangeOffset = U16At(map, rangeAt);
        // With range offset 0 the glyph is computed from the segment's delta and no array is read;
        // a start above its end matches no character.
        if (rangeOffset == 0 || start > end) continue;
        // The range offset counts from its own position in the table. A segment for characters 65
        // to 90 needs 2 * 25 + 2 = 52 bytes from there on.
        if (!map.Contains(rangeAt + rangeOffset, 2 * static_cast<size_t>(end - start) + 2))
            return "the character map's glyph array leaves its table";
    }
    return map.Ok() ? nullptr : "the character map leaves its table";
}

const char* CTrueTypeCheck::CheckKerning(uint32_t offset, uint32_t length) {
    CByteReader table = m_file.Sub(offset, length);
    if (length < 4) return "the kerning table is too short";
    // Tables stb_truetype takes no pairs from pass without further tests: those with no subtable,
    // or whose first subtable is not plain horizontal kerning. Otherwise the pairs start at byte
    // 18 with 6 bytes each, so 100 pairs need 618 bytes.
    if (U16At(table, 2) < 1) return nullptr;
    if (length < 10) return "the kerning table is too short";
    if (U16At(table, 8) != 1) return nullptr;
    const uint16_t pairs = U16At(table, 10);
    if (!table.Ok() || !table.Contains(18, 6 * static_cast<size_t>(pairs)))
        return "the kerning pairs leave their table";
    return nullptr;
}

} // namespace

bool fontValidate(const void* data, size_t size, const char** reason) {
    const char* fault = nullptr;
    if (data == nullptr || size == 0) {
        fault = "there are no bytes";
    } else if (size > 0x7FFFFFFF) {
        fault = "the file is larger than stb_truetype can address";
    } else {
        CTrueTypeCheck check(data, size);
        fault = check.Run();
    }
    // On success the caller's reason is overwritten with null, so an older text does not survive
    // there.
    if (reason != nullptr) *reason = fault;
    return fault == nullptr;
}
