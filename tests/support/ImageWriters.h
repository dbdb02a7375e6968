// Writers of the image formats for fixtures: frame animations (BAM version 1 and 2, and
// the compressed wrapper), mosaics (MOS version 1 and 2), tilesets (TIS), texture pages
// (PVRZ with DXT1 or uncompressed RGBA pages), bitmaps (BMP at 4, 8, 24 and 32 bits and
// run-length coded 8 bits), paper-doll images (PLT) and PNG images. Every picture is made
// by the test from numbers; the layouts of these formats are written here and nowhere
// else. Each writer reports where it put its tables so a test can damage a file at a
// known place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using CImageBytes = std::vector<unsigned char>;

// Palette entries are given as 0x00RRGGBB and stored as blue, green, red, 0.
using CPaletteColours = std::vector<uint32_t>;

// Overwrites little-endian bytes of a written file, for damaged-file cases.
void PokeImageU16(CImageBytes& bytes, size_t at, uint16_t value);
void PokeImageU32(CImageBytes& bytes, size_t at, uint32_t value);

// The zlib stream of data (level 9).
CImageBytes ZlibCompress(const CImageBytes& data);
// A compressed wrapper: signature (its fourth byte 'C'), "V1  ", the plain size and the
// zlib stream of plain.
CImageBytes WrapCompressed(std::string_view signature, const CImageBytes& plain);

// ---------------------------------------------------------------------------------------
// BAM version 1: a 24-byte header, the frame entries at 24, the cycle entries behind them,
// the palette, the frame lookup table, then the frames' pixel data.

struct CBamFrame {
    uint16_t width = 0;
    uint16_t height = 0;
    int16_t centerX = 0;
    int16_t centerY = 0;
    std::vector<uint8_t> pixels; // width x height palette indices, row by row from the top
    bool rle = true;             // run-length code the pixels with the compressed colour
    // When not empty, written as the frame's data in place of the (coded) pixels.
    std::vector<uint8_t> data;
};

// A cycle entry as stored: its frame count and its first lookup index.
struct CBamCycle {
    uint16_t count = 0;
    uint16_t start = 0;
};

class CBamWriter {
  public:
    static constexpr size_t HEADER_SIZE = 24;
    static constexpr size_t HEADER_FRAME_COUNT = 8;
    static constexpr size_t HEADER_CYCLE_COUNT = 10;
    static constexpr size_t HEADER_FRAME_OFFSET = 12;
    static constexpr size_t HEADER_PALETTE_OFFSET = 16;
    static constexpr size_t HEADER_LOOKUP_OFFSET = 20;

    explicit CBamWriter(uint8_t compressedColour = 0) : m_compressedColour(compressedColour) {}

    // Adds a frame; returns its index.
    uint16_t AddFrame(const CBamFrame& frame);
    // Adds a cycle whose frames are these frame indices (appended to the lookup table).
    CBamWriter& AddCycle(const std::vector<uint16_t>& frames);
    // Adds a cycle entry exactly as given (for first index 0xFFFF or a count past the table).
    CBamWriter& AddRawCycle(CBamCycle cycle);
    // Appends lookup entries that no cycle added.
    CBamWriter& AddLookup(const std::vector<uint16_t>& entries);
    CBamWriter& SetPalette(const CPaletteColours& colours);

    CImageBytes Build();

    // Offsets in what Build returned.
    size_t CycleOffset() const { return m_cycleOffset; }
    size_t PaletteOffset() const { return m_paletteOffset; }
    size_t LookupOffset() const { return m_lookupOffset; }
    size_t FrameEntryOffset(size_t frame) const { return HEADER_SIZE + frame * 12; }
    size_t FrameDataOffset(size_t frame) const { return m_frameDataOffsets.at(frame); }

    // Run-length codes pixels: runs of key become key and (length - 1), at most 256 long;
    // any other index is one byte.
    static std::vector<uint8_t> Encode(const std::vector<uint8_t>& pixels, uint8_t key);

  private:
    uint8_t m_compressedColour;
    std::vector<CBamFrame> m_frames;
    std::vector<CBamCycle> m_cycles;
    std::vector<uint16_t> m_lookup;
    CPaletteColours m_palette;
    size_t m_cycleOffset = 0, m_paletteOffset = 0, m_lookupOffset = 0;
    std::vector<size_t> m_frameDataOffsets;
};

// ---------------------------------------------------------------------------------------
// BAM version 2: a 32-byte header, the frame entries, the cycle entries, the data blocks.
// MOS version 2: a 24-byte header, then the data blocks.

struct CPageBlock {
    uint32_t page = 0;
    uint32_t sourceX = 0, sourceY = 0;
    uint32_t width = 0, height = 0;
    uint32_t targetX = 0, targetY = 0;
};

struct CBamV2Frame {
    uint16_t width = 0, height = 0;
    int16_t centerX = 0, centerY = 0;
    uint16_t firstBlock = 0, blockCount = 0;
};

class CBamV2Writer {
  public:
    static constexpr size_t HEADER_SIZE = 32;
    static constexpr size_t HEADER_FRAME_COUNT = 8;
    static constexpr size_t HEADER_CYCLE_COUNT = 12;
    static constexpr size_t HEADER_BLOCK_COUNT = 16;
    static constexpr size_t HEADER_BLOCK_OFFSET = 28;

    CBamV2Writer& AddFrame(const CBamV2Frame& frame);
    CBamV2Writer& AddCycle(CBamCycle cycle); // start is the first frame entry
    CBamV2Writer& AddBlock(const CPageBlock& block);
    CImageBytes Build() const;

  private:
    std::vector<CBamV2Frame> m_frames;
    std::vector<CBamCycle> m_cycles;
    std::vector<CPageBlock> m_blocks;
};

CImageBytes WriteMosV2(uint32_t width, uint32_t height, const std::vector<CPageBlock>& blocks);

// ---------------------------------------------------------------------------------------
// MOS version 1: a 24-byte header, one palette per tile, one offset per tile, the pixels.

class CMosWriter {
  public:
    static constexpr size_t HEADER_SIZE = 24;
    static constexpr size_t HEADER_COLUMNS = 12;
    static constexpr size_t HEADER_TILE_SIZE = 16;

    // An image of width x height indices (row by row), cut into tiles of tileSize.
    CMosWriter(uint16_t width, uint16_t height, uint32_t tileSize, std::vector<uint8_t> pixels);
    // Every tile's palette (the default is grey ramps: index i is (i, i, i)).
    CMosWriter& SetPalette(const CPaletteColours& colours);
    // One tile's palette.
    CMosWriter& SetTilePalette(size_t tile, const CPaletteColours& colours);

    CImageBytes Build() const;
    size_t Columns() const;
    size_t Rows() const;
    // Offsets in what Build returns: the palettes, the tile offset table, the pixel area.
    size_t PaletteOffset() const { return HEADER_SIZE; }
    size_t TileOffsetTable() const { return HEADER_SIZE + Columns() * Rows() * 1024; }
    size_t PixelArea() const { return TileOffsetTable() + Columns() * Rows() * 4; }

  private:
    uint16_t m_width, m_height;
    uint32_t m_tileSize;
    std::vector<uint8_t> m_pixels;
    std::vector<CPaletteColours> m_palettes;
};

// ---------------------------------------------------------------------------------------
// TIS: tiles of 5120 bytes (palette and 64 x 64 indices) or 12 bytes (page, x, y), with
// the 24-byte header of a loose file or without it as an archive stores them.

struct CTisPageTile {
    int32_t page = -1;
    int32_t x = 0, y = 0;
};

// A palette tile: the palette, then 4096 indices (row by row from the top).
std::vector<uint8_t> MakeTisPaletteTile(const CPaletteColours& colours, const std::vector<uint8_t>& pixels);
CImageBytes WriteTisPaletteTiles(const std::vector<std::vector<uint8_t>>& tiles, bool header = true);
CImageBytes WriteTisPageTiles(const std::vector<CTisPageTile>& tiles, bool header = true);

// ---------------------------------------------------------------------------------------
// PVRZ: the uint32 size of the container, then its zlib stream. The container is a
// 52-byte version-3 header (pixel format at 8, height at 24, width at 28, metadata size at
// 48), the metadata, then the texture data.

constexpr uint64_t PVR_FORMAT_DXT1 = 7;
constexpr uint64_t PVR_FORMAT_DXT5 = 11;
// Uncompressed 8-bit RGBA: channel names 'r', 'g', 'b', 'a' in the low word, 8 bits each
// in the high word.
constexpr uint64_t PVR_FORMAT_RGBA8888 = 0x0808080861626772ull;

// The uncompressed container.
CImageBytes MakePvrContainer(uint64_t format, uint32_t width, uint32_t height, const CImageBytes& data,
                             uint32_t metadataSize = 0);
// The page file of a container.
CImageBytes WritePvrz(const CImageBytes& container);
// DXT1 data of width x height (multiples of 4) in one colour (RGB 5:6:5).
CImageBytes MakeDxt1Solid(uint32_t width, uint32_t height, uint16_t rgb565);
// DXT1 data of width x height pixels given as 0x00RRGGBB, row by row from the top: each 4 x 4
// block takes the two colours furthest apart in it, every pixel the nearer of the two, so
// pictures of at most two colours per block come out exact (to 5:6:5).
CImageBytes EncodeDxt1(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels);
// A page file of one colour: DXT1, or uncompressed RGBA when dxt1 is false.
CImageBytes WriteSolidPvrz(uint32_t width, uint32_t height, uint16_t rgb565, bool dxt1 = true);

// ---------------------------------------------------------------------------------------
// BMP: the 14-byte file header, the information header (40 bytes, or one of the larger
// 108- and 124-byte ones that image tools write: the 40 bytes, then colour masks, a colour
// space "sRGB" and its other fields zero, the rendering intent "images"), the colour table
// right behind it, the pixel rows bottom-up, each padded to 4 bytes.

struct CBmpImage {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bits = 8;
    // width x height values, row by row from the top: palette indices for 4 and 8 bits,
    // 0x00RRGGBB for 24 bits, 0xAARRGGBB for 32 bits.
    std::vector<uint32_t> pixels;
    CPaletteColours palette;      // written as the colour table (4 and 8 bits)
    uint32_t colorsUsed = 0;      // the colours-used field as written
    uint32_t infoHeaderSize = 40; // 40, 108 or 124
};

class CBmpWriter {
  public:
    static constexpr size_t PIXEL_OFFSET_FIELD = 10;
    static constexpr size_t BIT_COUNT_FIELD = 28;
    static constexpr size_t COLORS_USED_FIELD = 46;
    static constexpr size_t COLOR_TABLE = 54; // with the 40-byte information header

    static CImageBytes Build(const CBmpImage& image);
    // A run-length coded 8-bit bitmap (compression 1) whose pixel data is the coded stream
    // as given.
    static CImageBytes BuildRle8(int32_t width, int32_t height, const CPaletteColours& palette,
                                 const std::vector<uint8_t>& stream, uint32_t infoHeaderSize = 40);
};

// A search map drawn as text, one string per row from the top, all rows as long as the first:
// '#' is terrain 0 (a wall in the default terrain table), '.' terrain 1 (open ground), and a
// hex digit 0-9, a-f that terrain number. Written as a 4-bit BMP, or an 8-bit one whose low
// nibbles come from modifiers (rows of hex digits like the map; none gives modifier 0). The
// palette gives terrain t the grey 0x111111 x t, so a debug overlay shows which terrain it is.
CImageBytes WriteSearchBitmap(const std::vector<std::string>& rows, uint16_t bits = 4,
                              const std::vector<std::string>& modifiers = {});
// The pixel values WriteSearchBitmap stores (row-major from the top).
std::vector<uint8_t> SearchBitmapPixels(const std::vector<std::string>& rows, uint16_t bits = 4,
                                        const std::vector<std::string>& modifiers = {});

// A round schedule of an animation's attack round: one string per speed row from the top (the
// game's schedules have 11), one character per tick (101 in the game's): a hex digit 0-9, a-f
// the frame type, '.' the pause (frame type 0); a short row ends in pauses. An 8-bit BMP whose
// palette gives frame type t the grey 0x111111 x t.
CImageBytes WriteRoundSchedule(const std::vector<std::string>& rows);

// ---------------------------------------------------------------------------------------
// PLT: "PLT " "V1  ", 8 unused bytes, width, height, then (intensity, range) per pixel.

CImageBytes WritePlt(uint32_t width, uint32_t height, const std::vector<uint8_t>& intensityRangePairs);

// ---------------------------------------------------------------------------------------
// PNG: 8-bit RGBA, pixels given as 0xAABBGGRR (bytes R, G, B, A), row by row from the top.

CImageBytes WritePng(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels);
