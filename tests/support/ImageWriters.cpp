/*
 * Builds BAM, MOS, TIS, PVRZ, BMP, PLT and PNG images in memory and returns each as one block of
 * bytes. The BAM and MOS writers gather frames, cycles, blocks or palettes first and lay the
 * tables out in Build; the other formats take a single call. A texture page passes through three
 * stages: texel data, the PVR container around it, then the compressed wrapper. Text grids become
 * pixel values first and go through CBmpWriter. Counts and indices a caller supplies are mostly
 * written as they stand, so keeping them consistent is the caller's part.
 */
#include "ImageWriters.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

#include "ByteWriter.h"

namespace {

// Stores exactly 256 entries of four bytes, 1024 in all, which the offsets in CBamWriter::Build
// rely on. Colours are 0x00RRGGBB and go out blue first; a shorter list is filled up with black
// and entries past 256 are left out.
void WritePalette(CByteWriter& out, const CPaletteColours& colours) {
    for (size_t i = 0; i < 256; ++i) {
        const uint32_t colour = i < colours.size() ? colours[i] : 0;
        out.U8(static_cast<uint8_t>(colour))
            .U8(static_cast<uint8_t>(colour >> 8))
            .U8(static_cast<uint8_t>(colour >> 16));
        out.U8(0);
    }
}

// The palette used when a test sets none: index i becomes the grey i, so 0x40 shows as 0x404040
// and a drawn pixel tells its palette index.
CPaletteColours GreyRamp() {
    CPaletteColours colours(256);
    for (uint32_t i = 0; i < 256; ++i)
        colours[i] = i | (i << 8) | (i << 16);
    return colours;
}

} // namespace

// Changes two bytes in place, low byte first. The checked access throws std::out_of_range for a
// position past the end instead of growing the file.
void PokeImageU16(CImageBytes& bytes, size_t at, uint16_t value) {
    bytes.at(at) = static_cast<unsigned char>(value);
    bytes.at(at + 1) = static_cast<unsigned char>(value >> 8);
}

void PokeImageU32(CImageBytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<unsigned char>(value >> (8 * i));
}

// compressBound gives the worst-case length, so the buffer is big enough for any input. compress2
// then replaces length with the bytes really used, and the resize cuts the unused tail, which
// would otherwise end up in the file.
CImageBytes ZlibCompress(const CImageBytes& data) {
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    CImageBytes stream(length);
    if (compress2(stream.data(), &length, data.data(), static_cast<uLong>(data.size()), 9) != Z_OK)
        throw std::runtime_error("compress2 failed");
    stream.resize(length);
    return stream;
}

// The length stored in front of the stream is that of the plain bytes, not of the compressed ones,
// so a reader can size its output before inflating.
CImageBytes WrapCompressed(std::string_view signature, const CImageBytes& plain) {
    CByteWriter out;
    out.Fixed(signature, 4).Fixed("V1  ", 4).U32(static_cast<uint32_t>(plain.size())).Bytes(ZlibCompress(plain));
    return out.Data();
}

// ---------------------------------------------------------------------------------------
// BAM

uint16_t CBamWriter::AddFrame(const CBamFrame& frame) {
    // The frame is kept unencoded until Build; the index returned is the value to put into a
    // cycle's frame list.
    m_frames.push_back(frame);
    return static_cast<uint16_t>(m_frames.size() - 1);
}

CBamWriter& CBamWriter::AddCycle(const std::vector<uint16_t>& frames) {
    // The start is the lookup list's length before this cycle's frames are appended, so the push
    // has to come before the insert. After a first cycle of three frames, a cycle {2, 1} is stored
    // as count 2, start 3.
    m_cycles.push_back({static_cast<uint16_t>(frames.size()), static_cast<uint16_t>(m_lookup.size())});
    m_lookup.insert(m_lookup.end(), frames.begin(), frames.end());
    return *this;
}

// Takes count and start as given and adds nothing to the lookup list, so a cycle can share
// another's entries or point outside the list. Use AddLookup to supply entries for it.
CBamWriter& CBamWriter::AddRawCycle(CBamCycle cycle) {
    m_cycles.push_back(cycle);
    return *this;
}

// Appends entries that belong to no cycle by themselves. They still move the start of every cycle
// added later through AddCycle.
CBamWriter& CBamWriter::AddLookup(const std::vector<uint16_t>& entries) {
    m_lookup.insert(m_lookup.end(), entries.begin(), entries.end());
    return *this;
}

// One palette serves all frames. Passing an empty list brings back the grey ramp, because Build
// tests for emptiness.
CBamWriter& CBamWriter::SetPalette(const CPaletteColours& colours) {
    m_palette = colours;
    return *this;
}

// Only the key colour is run-length coded; other pixels are copied one by one. With key 0, the
// pixels 5 0 0 0 7 become 5 0 2 7.
std::vector<uint8_t> CBamWriter::Encode(const std::vector<uint8_t>& pixels, uint8_t key) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < pixels.size();) {
        if (pixels[i] != key) {
            out.push_back(pixels[i++]);
            continue;
        }
        // The byte after the key holds the run less one, so a lone key pixel is stored as key, 0
        // and one pair covers at most 256 pixels. A run of 300 gives key, 255 and key, 43.
        size_t run = 1;
        while (i + run < pixels.size() && pixels[i + run] == key && run < 256)
            ++run;
        out.push_back(key);
        out.push_back(static_cast<uint8_t>(run - 1));
        i += run;
    }
    return out;
}

CImageBytes CBamWriter::Build() {
    // All offsets are settled before the first byte is written, since the header and the frame
    // entries point forward. With two frames, one cycle and three lookup entries, the cycles start
    // at HEADER_SIZE + 24, the palette 4 bytes on, the lookup list 1024 after that and the pixel
    // data another 6 bytes later. A table added or resized here must be changed in the writing
    // below too.
    m_cycleOffset = HEADER_SIZE + m_frames.size() * 12;
    m_paletteOffset = m_cycleOffset + m_cycles.size() * 4;
    m_lookupOffset = m_paletteOffset + 1024;
    size_t dataOffset = m_lookupOffset + m_lookup.size() * 2;
    std::vector<std::vector<uint8_t>> data;
    // Emptied so that a second Build records one offset per frame again rather than adding to the
    // earlier ones.
    m_frameDataOffsets.clear();
    for (const CBamFrame& frame : m_frames) {
        // Ready-made data wins over pixels and is stored untouched, even with rle set; in that
        // case rle only decides the flag in the frame entry. Encoding waits until now because it
        // needs the final compressed colour.
        data.push_back(!frame.data.empty() ? frame.data
                       : frame.rle         ? Encode(frame.pixels, m_compressedColour)
                                           : frame.pixels);
        m_frameDataOffsets.push_back(dataOffset);
        dataOffset += data.back().size();
    }

    CByteWriter out;
    out.Fixed("BAM ", 4).Fixed("V1  ", 4).U16(static_cast<uint16_t>(m_frames.size()));
    // The cycle count has a single byte, so a file can state at most 255 cycles, while the frame
    // count has two.
    out.U8(static_cast<uint8_t>(m_cycles.size())).U8(m_compressedColour);
    out.U32(HEADER_SIZE).U32(static_cast<uint32_t>(m_paletteOffset)).U32(static_cast<uint32_t>(m_lookupOffset));
    for (size_t i = 0; i < m_frames.size(); ++i) {
        const CBamFrame& frame = m_frames[i];
        out.U16(frame.width).U16(frame.height).U16(static_cast<uint16_t>(frame.centerX));
        out.U16(static_cast<uint16_t>(frame.centerY));
        // The top bit marks a frame stored without run-length coding and the other 31 hold the
        // offset: raw data at 0x500 is written as 0x80000500.
        out.U32(static_cast<uint32_t>(m_frameDataOffsets[i]) | (frame.rle ? 0u : 0x80000000u));
    }
    for (const CBamCycle& cycle : m_cycles)
        out.U16(cycle.count).U16(cycle.start);
    WritePalette(out, m_palette.empty() ? GreyRamp() : m_palette);
    for (uint16_t entry : m_lookup)
        out.U16(entry);
    for (const std::vector<uint8_t>& bytes : data)
        out.Bytes(bytes);
    return out.Data();
}

// A frame names its blocks by position in the order of the AddBlock calls, through firstBlock and
// blockCount. Both are written as given, so frames may share blocks.
CBamV2Writer& CBamV2Writer::AddFrame(const CBamV2Frame& frame) {
    m_frames.push_back(frame);
    return *this;
}

CBamV2Writer& CBamV2Writer::AddCycle(CBamCycle cycle) {
    m_cycles.push_back(cycle);
    return *this;
}

CBamV2Writer& CBamV2Writer::AddBlock(const CPageBlock& block) {
    m_blocks.push_back(block);
    return *this;
}

namespace {

// Seven 32-bit fields, 28 bytes, in the same form for BAM V2 and MOS V2: the page, the source
// corner, the size and then the target corner.
void WriteBlock(CByteWriter& out, const CPageBlock& block) {
    out.U32(block.page).U32(block.sourceX).U32(block.sourceY).U32(block.width).U32(block.height);
    out.U32(block.targetX).U32(block.targetY);
}

} // namespace

CImageBytes CBamV2Writer::Build() const {
    const size_t frameOffset = HEADER_SIZE;
    // Each frame entry takes six 16-bit fields, 12 bytes, and each cycle two, 4 bytes. The blocks
    // come last, so nothing needs the length of their table.
    const size_t cycleOffset = frameOffset + m_frames.size() * 12;
    const size_t blockOffset = cycleOffset + m_cycles.size() * 4;
    CByteWriter out;
    out.Fixed("BAM ", 4).Fixed("V2  ", 4).U32(static_cast<uint32_t>(m_frames.size()));
    out.U32(static_cast<uint32_t>(m_cycles.size())).U32(static_cast<uint32_t>(m_blocks.size()));
    out.U32(static_cast<uint32_t>(frameOffset)).U32(static_cast<uint32_t>(cycleOffset));
    out.U32(static_cast<uint32_t>(blockOffset));
    for (const CBamV2Frame& frame : m_frames) {
        out.U16(frame.width).U16(frame.height).U16(static_cast<uint16_t>(frame.centerX));
        out.U16(static_cast<uint16_t>(frame.centerY)).U16(frame.firstBlock).U16(frame.blockCount);
    }
    for (const CBamCycle& cycle : m_cycles)
        out.U16(cycle.count).U16(cycle.start);
    for (const CPageBlock& block : m_blocks)
        WriteBlock(out, block);
    return out.Data();
}

CImageBytes WriteMosV2(uint32_t width, uint32_t height, const std::vector<CPageBlock>& blocks) {
    CByteWriter out;
    // The closing 24 is the offset of the blocks, which equals the length of this header: two
    // four-byte tags and four 32-bit numbers.
    out.Fixed("MOS ", 4).Fixed("V2  ", 4).U32(width).U32(height).U32(static_cast<uint32_t>(blocks.size())).U32(24);
    for (const CPageBlock& block : blocks)
        WriteBlock(out, block);
    return out.Data();
}

// ---------------------------------------------------------------------------------------
// MOS version 1

CMosWriter::CMosWriter(uint16_t width, uint16_t height, uint32_t tileSize, std::vector<uint8_t> pixels)
    : m_width(width), m_height(height), m_tileSize(tileSize), m_pixels(std::move(pixels)) {
    // Each tile has its own palette, so the list gets its final length here, from sizes the
    // initialisers have already set. Build writes this list whole and relies on one entry per
    // tile.
    m_palettes.assign(Columns() * Rows(), GreyRamp());
}

// Rounds up so that a partly filled last column counts: a width of 100 with tiles of 64 gives 2. A
// tile size of 0 yields no columns instead of dividing by zero.
size_t CMosWriter::Columns() const { return m_tileSize != 0 ? (m_width + m_tileSize - 1) / m_tileSize : 0; }
size_t CMosWriter::Rows() const { return m_tileSize != 0 ? (m_height + m_tileSize - 1) / m_tileSize : 0; }

// Replaces the palette of every tile, including those set through SetTilePalette, so call this one
// first when using both.
CMosWriter& CMosWriter::SetPalette(const CPaletteColours& colours) {
    for (CPaletteColours& palette : m_palettes)
        palette = colours;
    return *this;
}

// Tiles are numbered row by row from the top left; a number outside the grid throws
// std::out_of_range.
CMosWriter& CMosWriter::SetTilePalette(size_t tile, const CPaletteColours& colours) {
    m_palettes.at(tile) = colours;
    return *this;
}

CImageBytes CMosWriter::Build() const {
    CByteWriter out;
    out.Fixed("MOS ", 4).Fixed("V1  ", 4).U16(m_width).U16(m_height);
    out.U16(static_cast<uint16_t>(Columns())).U16(static_cast<uint16_t>(Rows())).U32(m_tileSize).U32(HEADER_SIZE);
    for (const CPaletteColours& palette : m_palettes)
        WritePalette(out, palette);
    // The tile pixels are collected apart because the offset table stands before them in the file
    // and each offset is only known once the tiles ahead of it are measured.
    std::vector<uint8_t> area;
    std::vector<uint32_t> offsets;
    for (size_t row = 0; row < Rows(); ++row) {
        for (size_t column = 0; column < Columns(); ++column) {
            // Offsets count from the start of the pixel area, not of the file, so the first tile
            // is at 0 and a full 64 x 64 tile puts the next at 4096.
            offsets.push_back(static_cast<uint32_t>(area.size()));
            const size_t left = column * m_tileSize, top = row * m_tileSize;
            // Tiles at the right and bottom edges are stored at their cut size without padding: in
            // an image 100 wide with tiles of 64, the second column's rows are 36 bytes long.
            const size_t width = std::min<size_t>(m_tileSize, m_width - left);
            const size_t height = std::min<size_t>(m_tileSize, m_height - top);
            for (size_t y = 0; y < height; ++y) {
                for (size_t x = 0; x < width; ++x)
                    area.push_back(m_pixels.at((top + y) * m_width + left + x));
            }
        }
    }
    for (uint32_t offset : offsets)
        out.U32(offset);
    out.Bytes(area);
    return out.Data();
}

// ---------------------------------------------------------------------------------------
// TIS

std::vector<uint8_t> MakeTisPaletteTile(const CPaletteColours& colours, const std::vector<uint8_t>& pixels) {
    CByteWriter out;
    WritePalette(out, colours);
    // Always 4096 indices, filled up with 0 or cut off, so with the 1024 palette bytes a tile
    // comes to the 5120 that WriteTisPaletteTiles states.
    for (size_t i = 0; i < 64 * 64; ++i)
        out.U8(i < pixels.size() ? pixels[i] : 0);
    return out.Data();
}

namespace {

CImageBytes WriteTis(uint32_t tileSize, uint32_t count, const CImageBytes& tiles, bool header) {
    CByteWriter out;
    // Without the header the result is the bare tile data. The count and tile size are the
    // caller's figures and are not worked out from the length of tiles.
    if (header) out.Fixed("TIS ", 4).Fixed("V1  ", 4).U32(count).U32(tileSize).U32(24).U32(64);
    out.Bytes(tiles);
    return out.Data();
}

} // namespace

CImageBytes WriteTisPaletteTiles(const std::vector<std::vector<uint8_t>>& tiles, bool header) {
    CImageBytes all;
    for (const std::vector<uint8_t>& tile : tiles)
        all.insert(all.end(), tile.begin(), tile.end());
    // The tiles are joined as they are, whatever their length, while the header says 5120 bytes
    // each; tiles from MakeTisPaletteTile match that.
    return WriteTis(5120, static_cast<uint32_t>(tiles.size()), all, header);
}

// Each tile is a reference of three signed 32-bit numbers, 12 bytes, to a place on a texture page
// and holds no pixels itself.
CImageBytes WriteTisPageTiles(const std::vector<CTisPageTile>& tiles, bool header) {
    CByteWriter out;
    for (const CTisPageTile& tile : tiles)
        out.I32(tile.page).I32(tile.x).I32(tile.y);
    return WriteTis(12, static_cast<uint32_t>(tiles.size()), out.Data(), header);
}

// ---------------------------------------------------------------------------------------
// PVRZ

CImageBytes MakePvrContainer(uint64_t format, uint32_t width, uint32_t height, const CImageBytes& data,
                             uint32_t metadataSize) {
    CByteWriter out;
    out.U32(0x03525650); // version 3
    out.U32(0);          // flags
    // The 64-bit format goes out as two halves, low half first.
    out.U32(static_cast<uint32_t>(format)).U32(static_cast<uint32_t>(format >> 32));
    out.U32(0);                               // colour space
    out.U32(0);                               // channel type
    // Height comes before width here, the reverse of this function's parameters; swapping them
    // would go unnoticed with square textures.
    out.U32(height).U32(width).U32(1).U32(1); // height, width, depth, surfaces
    out.U32(1).U32(1);                        // faces, mipmaps
    out.U32(metadataSize);
    out.Zeros(metadataSize);
    out.Bytes(data);
    return out.Data();
}

// Unlike WrapCompressed there is no signature: the file opens directly with the plain length.
CImageBytes WritePvrz(const CImageBytes& container) {
    CByteWriter out;
    out.U32(static_cast<uint32_t>(container.size())).Bytes(ZlibCompress(container));
    return out.Data();
}

CImageBytes MakeDxt1Solid(uint32_t width, uint32_t height, uint16_t rgb565) {
    CByteWriter out;
    // Blocks cover 4 x 4 texels and partial ones count in full, so 5 x 5 texels need four blocks,
    // 32 bytes.
    const size_t blocks = size_t{(width + 3) / 4} * ((height + 3) / 4);
    for (size_t i = 0; i < blocks; ++i)
        out.U16(rgb565).U16(rgb565).U32(0); // every texel takes colour 0
    return out.Data();
}

namespace {

// Keeps the top 5, 6 and 5 bits of red, green and blue and drops the rest: 0xFF8040 becomes
// 0xFC08.
uint16_t ToRgb565(uint32_t rgb) {
    return static_cast<uint16_t>(((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 | ((rgb >> 3) & 0x1F));
}

// The colour a DXT1 decoder gives for an RGB 5:6:5 value, as 0x00RRGGBB.
uint32_t FromRgb565(uint16_t value) {
    // Scales each field so that its highest value gives 255, rounding down. 0xFC08 comes back as
    // 0xFF8141, so a colour can change slightly on its way through both conversions.
    const uint32_t red = ((value >> 11) & 0x1F) * 255 / 31, green = ((value >> 5) & 0x3F) * 255 / 63;
    const uint32_t blue = (value & 0x1F) * 255 / 31;
    return red << 16 | green << 8 | blue;
}

// Sum of the squared differences of the three low bytes; the top byte plays no part. The largest
// result, 195075, fits an int easily.
int ColourDistance(uint32_t a, uint32_t b) {
    int distance = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        distance += d * d;
    }
    return distance;
}

} // namespace

// Reduces each block to two of its own colours and gives every texel the nearer one; the blended
// entries in between are never chosen. Pixels are 0x00RRGGBB, top row first, and must number at
// least width * height, as the reads are unchecked. Blocks with at most two colours keep them up
// to 5:6:5 rounding.
CImageBytes EncodeDxt1(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
    CByteWriter out;
    for (uint32_t by = 0; by < (height + 3) / 4; ++by) {
        for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx) {
            uint32_t block[16];
            for (uint32_t i = 0; i < 16; ++i) {
                // Texels beyond the right or bottom edge repeat the last column or row, so padding
                // brings no new colour into the block.
                const uint32_t x = std::min(bx * 4 + i % 4, width - 1), y = std::min(by * 4 + i / 4, height - 1);
                block[i] = pixels[size_t{y} * width + x] & 0xFFFFFF;
            }
            // The two colours furthest apart end the block's ramp.
            uint32_t first = block[0], second = block[0];
            // Starts below any real distance so that the first pair is always taken, even in a
            // block of one colour.
            int widest = -1;
            for (uint32_t a : block) {
                for (uint32_t b : block) {
                    const int distance = ColourDistance(a, b);
                    if (distance > widest) widest = distance, first = a, second = b;
                }
            }
            uint16_t c0 = ToRgb565(first), c1 = ToRgb565(second);
            // The swap has to precede the ramp and the indices, which both follow the final order
            // of the two ends.
            if (c0 < c1) std::swap(c0, c1);
            // Four-colour mode needs c0 > c1; a block of one colour uses its first entry only.
            const uint32_t ramp[4] = {FromRgb565(c0), FromRgb565(c1), 0, 0};
            uint32_t indices = 0;
            for (uint32_t i = 0; i < 16; ++i) {
                const uint32_t index =
                    c0 == c1 || ColourDistance(block[i], ramp[0]) <= ColourDistance(block[i], ramp[1]) ? 0 : 1;
                // Two bits per texel with the first in the lowest bits: index 1 for texel 5, the
                // second of the second row, sets bit 10.
                indices |= index << (2 * i);
            }
            out.U16(c0).U16(c1).U32(indices);
        }
    }
    return out.Data();
}

CImageBytes WriteSolidPvrz(uint32_t width, uint32_t height, uint16_t rgb565, bool dxt1) {
    if (dxt1) return WritePvrz(MakePvrContainer(PVR_FORMAT_DXT1, width, height, MakeDxt1Solid(width, height, rgb565)));
    // The uncompressed path widens the fields by shifting, so 0xFFFF becomes 248, 252, 248 and not
    // the full 255 that FromRgb565 gives. A test has to expect different colours for the two
    // formats.
    const uint8_t red = static_cast<uint8_t>(((rgb565 >> 11) & 0x1F) << 3);
    const uint8_t green = static_cast<uint8_t>(((rgb565 >> 5) & 0x3F) << 2);
    const uint8_t blue = static_cast<uint8_t>((rgb565 & 0x1F) << 3);
    CByteWriter texels;
    for (size_t i = 0; i < size_t{width} * height; ++i)
        texels.U8(red).U8(green).U8(blue).U8(255);
    return WritePvrz(MakePvrContainer(PVR_FORMAT_RGBA8888, width, height, texels.Data()));
}

// ---------------------------------------------------------------------------------------
// BMP

namespace {

void WriteBmpHeaders(CByteWriter& out, int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                     size_t tableEntries, size_t pixelBytes, uint32_t colorsUsed, uint32_t infoHeaderSize) {
    if (infoHeaderSize != 40 && infoHeaderSize != 108 && infoHeaderSize != 124)
        throw std::invalid_argument("information header size");
    // Pixels follow the 14-byte file header, the information header and four bytes per table
    // entry, so tableEntries must equal the number of colours the caller writes next.
    const uint32_t pixelOffset = static_cast<uint32_t>(14 + infoHeaderSize + tableEntries * 4);
    out.Fixed("BM", 2).U32(static_cast<uint32_t>(pixelOffset + pixelBytes)).U32(0).U32(pixelOffset);
    out.U32(infoHeaderSize).I32(width).I32(height).U16(1).U16(bits).U32(compression);
    out.U32(static_cast<uint32_t>(pixelBytes)).U32(2835).U32(2835).U32(colorsUsed).U32(0);
    // The longer headers extend the 40-byte one: 16 + 4 + 48 more bytes make 108, and another 16
    // make 124.
    if (infoHeaderSize == 40) return;
    // Red, green, blue and alpha masks (unused without bit fields), the colour space "sRGB"
    // (stored backwards), its end points and gammas.
    out.Zeros(16).Fixed("BGRs", 4).Zeros(48);
    if (infoHeaderSize == 124) out.U32(4).Zeros(12); // intent: images; no profile
}

// Writes just the entries given, without WritePalette's filling up to 256, because the pixel
// offset was computed from the palette's real size.
void WriteColourTable(CByteWriter& out, const CPaletteColours& palette) {
    for (uint32_t colour : palette)
        out.U8(static_cast<uint8_t>(colour))
            .U8(static_cast<uint8_t>(colour >> 8))
            .U8(static_cast<uint8_t>(colour >> 16))
            .U8(0);
}

} // namespace

CImageBytes CBmpWriter::Build(const CBmpImage& image) {
    const size_t width = static_cast<size_t>(image.width), height = static_cast<size_t>(image.height);
    // Rows are padded to a multiple of four bytes: five pixels of 24 bits use 15 bytes and take up
    // 16.
    const size_t rowBytes = ((width * image.bits + 31) / 32) * 4;
    const bool indexed = image.bits <= 8;
    CByteWriter out;
    WriteBmpHeaders(out, image.width, image.height, image.bits, 0, indexed ? image.palette.size() : 0,
                    rowBytes * height, image.colorsUsed, image.infoHeaderSize);
    if (indexed) WriteColourTable(out, image.palette);
    for (size_t stored = 0; stored < height; ++stored) {
        // The image lists its top row first while the file stores the bottom row first, so the
        // last row is written first.
        const size_t y = height - 1 - stored; // rows bottom-up
        std::vector<uint8_t> row(rowBytes, 0);
        for (size_t x = 0; x < width; ++x) {
            const uint32_t value = image.pixels.at(y * width + x);
            switch (image.bits) {
            case 4:
                // Two pixels share a byte, the left one in the high half: 0xA followed by 0xB
                // gives 0xAB.
                row[x / 2] |= static_cast<uint8_t>((value & 0x0F) << (x % 2 == 0 ? 4 : 0));
                break;
            case 8:
                row[x] = static_cast<uint8_t>(value);
                break;
            case 24:
                row[x * 3] = static_cast<uint8_t>(value);
                row[x * 3 + 1] = static_cast<uint8_t>(value >> 8);
                row[x * 3 + 2] = static_cast<uint8_t>(value >> 16);
                break;
            case 32:
                for (int i = 0; i < 4; ++i)
                    row[x * 4 + i] = static_cast<uint8_t>(value >> (8 * i));
                break;
            default:
                throw std::invalid_argument("bit depth");
            }
        }
        out.Bytes(row);
    }
    return out.Data();
}

// The stream goes in exactly as passed, neither encoded nor compared with width and height, so a
// test can supply any run codes, including their end markers.
CImageBytes CBmpWriter::BuildRle8(int32_t width, int32_t height, const CPaletteColours& palette,
                                  const std::vector<uint8_t>& stream, uint32_t infoHeaderSize) {
    CByteWriter out;
    WriteBmpHeaders(out, width, height, 8, 1, palette.size(), stream.size(), static_cast<uint32_t>(palette.size()),
                    infoHeaderSize);
    WriteColourTable(out, palette);
    out.Bytes(stream);
    return out.Data();
}

// ---------------------------------------------------------------------------------------
// PLT

CImageBytes WritePlt(uint32_t width, uint32_t height, const std::vector<uint8_t>& intensityRangePairs) {
    CByteWriter out;
    out.Fixed("PLT ", 4).Fixed("V1  ", 4).Zeros(8).U32(width).U32(height).Bytes(intensityRangePairs);
    return out.Data();
}

// ---------------------------------------------------------------------------------------
// PNG

namespace {

void PngChunk(CByteWriter& out, std::string_view type, const CImageBytes& data) {
    // The length counts the data alone, without the type or the checksum, and is sent high byte
    // first as PNG requires.
    const uint32_t length = static_cast<uint32_t>(data.size());
    out.U8(static_cast<uint8_t>(length >> 24)).U8(static_cast<uint8_t>(length >> 16));
    out.U8(static_cast<uint8_t>(length >> 8)).U8(static_cast<uint8_t>(length));
    out.Bytes(type).Bytes(data);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), static_cast<uInt>(type.size()));
    crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    out.U8(static_cast<uint8_t>(crc >> 24)).U8(static_cast<uint8_t>(crc >> 16)).U8(static_cast<uint8_t>(crc >> 8));
    out.U8(static_cast<uint8_t>(crc));
}

CImageBytes BigEndian32(uint32_t value) {
    return {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
            static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
}

} // namespace

CImageBytes WritePng(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
    CByteWriter out;
    out.Bytes(std::string_view("\x89PNG\r\n\x1a\n", 8));
    CImageBytes header = BigEndian32(width);
    const CImageBytes h = BigEndian32(height);
    header.insert(header.end(), h.begin(), h.end());
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter, no interlace
    PngChunk(out, "IHDR", header);
    CImageBytes raw;
    for (size_t y = 0; y < height; ++y) {
        // Every row opens with its own filter byte, so a 2 x 2 image has 2 * (1 + 8) = 18 bytes
        // before compression. The four bytes of a pixel follow lowest first, which makes the pixel
        // value 0xAABBGGRR.
        raw.push_back(0); // filter: none
        for (size_t x = 0; x < width; ++x) {
            const uint32_t pixel = pixels.at(y * width + x);
            for (int i = 0; i < 4; ++i)
                raw.push_back(static_cast<unsigned char>(pixel >> (8 * i)));
        }
    }
    PngChunk(out, "IDAT", ZlibCompress(raw));
    PngChunk(out, "IEND", {});
    return out.Data();
}

namespace {

// Reads one character of a map grid: '#' is 0, '.' is 1, and digits and lower-case a to f are
// hexadecimal. Other characters, capitals among them, count as 0.
uint8_t SearchDigit(char c) {
    if (c == '#') return 0;
    if (c == '.') return 1;
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    return 0;
}

} // namespace

std::vector<uint8_t> SearchBitmapPixels(const std::vector<std::string>& rows, uint16_t bits,
                                        const std::vector<std::string>& modifiers) {
    std::vector<uint8_t> pixels;
    // The first row sets the width for all: longer rows are cut and shorter ones filled with 0,
    // the value of '#'.
    const size_t width = rows.empty() ? 0 : rows[0].size();
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < width; ++x) {
            const uint8_t terrain = x < rows[y].size() ? SearchDigit(rows[y][x]) : 0;
            if (bits == 8) {
                const uint8_t modifier =
                    y < modifiers.size() && x < modifiers[y].size() ? SearchDigit(modifiers[y][x]) : 0;
                // Terrain takes the high half and the modifier the low half: '2' with modifier 'a'
                // gives 0x2A. A missing modifier is 0, but a '.' in the modifier grid is 1. At
                // other depths the modifiers are ignored.
                pixels.push_back(static_cast<uint8_t>(terrain << 4 | modifier));
            } else {
                pixels.push_back(terrain);
            }
        }
    }
    return pixels;
}

CImageBytes WriteRoundSchedule(const std::vector<std::string>& rows) {
    CBmpImage image;
    // The widest row sets the width here, and shorter rows are filled with '.', which stands for
    // frame 0 in this grid, not for 1 as in SearchDigit.
    for (const std::string& row : rows)
        image.width = std::max<int32_t>(image.width, static_cast<int32_t>(row.size()));
    image.height = static_cast<int32_t>(rows.size());
    image.bits = 8;
    for (const std::string& row : rows) {
        for (int32_t x = 0; x < image.width; ++x) {
            const char c = x < static_cast<int32_t>(row.size()) ? row[static_cast<size_t>(x)] : '.';
            uint32_t frame = 0;
            if (c >= '0' && c <= '9') frame = static_cast<uint32_t>(c - '0');
            if (c >= 'a' && c <= 'f') frame = static_cast<uint32_t>(c - 'a' + 10);
            image.pixels.push_back(frame);
        }
    }
    for (uint32_t i = 0; i < 256; ++i)
        image.palette.push_back(0x111111u * (i & 0xF));
    return CBmpWriter::Build(image);
}

CImageBytes WriteSearchBitmap(const std::vector<std::string>& rows, uint16_t bits,
                              const std::vector<std::string>& modifiers) {
    CBmpImage image;
    // Must follow the same width rule as SearchBitmapPixels, because CBmpWriter::Build finds a
    // pixel at y * width + x.
    image.width = rows.empty() ? 0 : static_cast<int32_t>(rows[0].size());
    image.height = static_cast<int32_t>(rows.size());
    image.bits = bits;
    for (uint8_t pixel : SearchBitmapPixels(rows, bits, modifiers))
        image.pixels.push_back(pixel);
    const uint32_t entries = bits == 8 ? 256 : 16;
    for (uint32_t i = 0; i < entries; ++i) {
        // The shade depends on the terrain only, so a terrain looks alike at both depths: index
        // 0x2A of 256 and index 2 of 16 are both 0x222222.
        const uint32_t terrain = bits == 8 ? i >> 4 : i;
        image.palette.push_back(0x111111u * terrain);
    }
    return CBmpWriter::Build(image);
}
