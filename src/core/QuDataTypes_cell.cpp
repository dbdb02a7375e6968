// Frame animations (BAM) and mosaics (MOS): header checks, table lookups, the frame
// decoder and the conversion of a version-1 mosaic into one texture.
#include "core/QuResCell.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/Quorin.h"
#include "core/ByteReader.h"
#include "video/draw.h"

namespace {

// The size test comes first, so a resource shorter than eight bytes is refused before either
// comparison reads it. Both tags are four bytes long, padding spaces included.
bool HasSignature(const unsigned char* bytes, uint32_t size, const char* signature, const char* version) {
    return size >= 8 && std::memcmp(bytes, signature, 4) == 0 && std::memcmp(bytes + 4, version, 4) == 0;
}

// True when count bytes from offset lie inside size bytes.
bool Fits(uint64_t offset, uint64_t count, uint64_t size) { return offset <= size && count <= size - offset; }

// Builds the value byte by byte, low byte first, so p need not be aligned: the bytes 34 12 (hex)
// give 0x1234. The caller has to make sure that both bytes exist.
uint16_t ReadU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Each byte is widened to unsigned before its shift, because a top byte of 0x80 or more shifted by
// 24 would not fit a plain int.
uint32_t ReadU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

// A null result has two meanings, told apart by failed: with false the data is not packed and can
// be used as it stands, with true it is packed but could not be unpacked. Packed data has 'C' as
// its fourth byte and a twelve-byte header whose last four bytes hold the unpacked size. The
// caller owns a returned buffer and gives it back with std::free, as both Forget methods do.
unsigned char* quUnwrapImage(const void* data, size_t size, uint32_t& plainSize, bool& failed) {
    failed = false;
    plainSize = 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    if (bytes == nullptr || size < 4 || bytes[3] != 'C') return nullptr;
    CByteReader reader(data, size);
    reader.Skip(8);
    const uint32_t declared = reader.U32();
    // This also catches data shorter than twelve bytes, so size - 12 below cannot wrap.
    if (reader.Failed()) {
        failed = true;
        return nullptr;
    }
    unsigned char* plain = quInflateImage(bytes + 12, size - 12, declared);
    if (plain == nullptr) {
        failed = true;
        return nullptr;
    }
    // Set on success only, so plainSize stays 0 whenever no buffer is returned.
    plainSize = declared;
    return plain;
}

// ---------------------------------------------------------------------------------------
// CResCell

CResCell::CResCell()
    : m_pInflated(nullptr), m_nInflatedSize(0), m_pHeader(nullptr), m_pHeaderV2(nullptr), m_pDataBlocks(nullptr),
      m_pFrames(nullptr), m_pCycles(nullptr), m_pFrameList(nullptr), m_pPalette(nullptr) {}

CResCell::CResCell(unsigned int /*unused*/) : CResCell() {}

CResCell::~CResCell() { Forget(); }

// The table pointers aim into the resource's bytes, which may be the inflated buffer, so they are
// cleared together with it. Calling this twice does no harm, since freeing null does nothing;
// Parse relies on that and calls it at the start and again after a failed check.
void CResCell::Forget() {
    std::free(m_pInflated);
    m_pInflated = nullptr;
    m_nInflatedSize = 0;
    m_pHeader = nullptr;
    m_pHeaderV2 = nullptr;
    m_pDataBlocks = nullptr;
    m_pFrames = nullptr;
    m_pCycles = nullptr;
    m_pFrameList = nullptr;
    m_pPalette = nullptr;
    m_nCycleOffset = 0;
}

void CResCell::Dump() { Forget(); }

// Turns a file offset into a pointer, or into null unless the whole record lies inside the bytes.
// Offsets arrive in 64 bits, so a caller can add a table start and a scaled index without
// wrapping.
unsigned char* CResCell::At(uint64_t offset, uint64_t size) const {
    unsigned char* base = Base();
    if (base == nullptr || !Fits(offset, size, BytesSize())) return nullptr;
    return base + offset;
}

// Accepts two BAM versions and on success leaves exactly one of m_pHeader and m_pHeaderV2 set; the
// other methods choose their path by which one is not null. After a failure both are null.
bool CResCell::Parse(void* data) {
    Forget();
    if (data == nullptr) return false;
    bool failed = false;
    // Unwrapping comes before the signature tests, because the versions and offsets below are
    // those of the unpacked image.
    m_pInflated = quUnwrapImage(data, m_nSize, m_nInflatedSize, failed);
    if (failed) return false;
    const unsigned char* bytes = Base();
    const uint32_t size = BytesSize();

    if (HasSignature(bytes, size, "BAM ", "V2  ")) {
        // The frame, cycle and block tables have fixed strides of 12, 4 and 28 bytes. Counts are
        // widened to 64 bits before the multiplication, so a huge count fails the test instead of
        // wrapping to a small one.
        auto* header = reinterpret_cast<bamHeaderV2_st*>(At(0, sizeof(bamHeaderV2_st)));
        if (header == nullptr || !Fits(header->nFrameOffset, uint64_t{header->nFrames} * 12, size) ||
            !Fits(header->nCycleOffset, uint64_t{header->nCycles} * 4, size) ||
            !Fits(header->nBlockOffset, uint64_t{header->nBlocks} * 28, size)) {
            Forget();
            return false;
        }
        m_pHeaderV2 = header;
        m_pFrames = reinterpret_cast<frameTableEntry_st*>(Base() + header->nFrameOffset);
        m_pCycles = reinterpret_cast<cycleTableEntry_st*>(Base() + header->nCycleOffset);
        m_nCycleOffset = header->nCycleOffset;
        m_pDataBlocks = reinterpret_cast<dataBlockEntry_st*>(Base() + header->nBlockOffset);
        return true;
    }
    if (HasSignature(bytes, size, "BAM ", "V1  ")) {
        auto* header = reinterpret_cast<bamHeader_st*>(At(0, sizeof(bamHeader_st)));
        if (header == nullptr || !Fits(header->nPaletteOffset, 256 * sizeof(tagRGBQUAD), size) ||
            !Fits(header->nFrameOffset, uint64_t{header->nFrames} * 12, size)) {
            Forget();
            return false;
        }
        m_pHeader = header;
        m_pFrames = reinterpret_cast<frameTableEntry_st*>(Base() + header->nFrameOffset);
        m_pPalette = reinterpret_cast<tagRGBQUAD*>(Base() + header->nPaletteOffset);
        // The cycle table directly follows the frame table. With the frames at 24 and ten of them,
        // it starts at 24 + 120 = 144.
        const uint64_t cycleOffset = uint64_t{header->nFrameOffset} + uint64_t{header->nFrames} * 12;
        // The cycle table and the lookup table have no size of their own: each entry is
        // checked when it is read.
        m_nCycleOffset = cycleOffset;
        // A table that starts past the end gives null here but does not fail the parse. Without
        // the cycle table GetCycleLength gives 0, and without either table GetFrame gives null.
        m_pCycles = cycleOffset <= size ? reinterpret_cast<cycleTableEntry_st*>(Base() + cycleOffset) : nullptr;
        m_pFrameList = header->nLookupOffset <= size ? Base() + header->nLookupOffset : nullptr;
        return true;
    }
    Forget();
    return false;
}

// A stored count of 0 is read as 256. In version 2 only the low 16 bits count, so 65536 gives 256
// as well and 70000 gives 4464. A real 0 comes back only when no header is set.
int CResCell::GetCycleCount() const {
    unsigned int count = 0;
    if (m_pHeader != nullptr) {
        count = m_pHeader->nCycles;
    } else if (m_pHeaderV2 != nullptr) {
        count = m_pHeaderV2->nCycles & 0xFFFF;
    } else {
        return 0;
    }
    return count == 0 ? 256 : static_cast<int>(count);
}

uint32_t CResCell::GetFrameCount() const {
    if (m_pHeader != nullptr) return m_pHeader->nFrames;
    if (m_pHeaderV2 != nullptr) return m_pHeaderV2->nFrames;
    return 0;
}

unsigned char CResCell::GetCompressedColor() const { return m_pHeader != nullptr ? m_pHeader->nCompressedColor : 0; }

int CResCell::GetCycleLength(unsigned short cycle) {
    if (m_pCycles == nullptr || cycle >= GetCycleCount()) return 0;
    // GetCycleCount turns a version-2 count of 0 into 256, so the stored count is tested too.
    // Otherwise cycle 0 of a file without cycles would be read from unrelated bytes.
    if (m_pHeaderV2 != nullptr && cycle >= m_pHeaderV2->nCycles) return 0;
    auto* entry = reinterpret_cast<cycleTableEntry_st*>(At(m_nCycleOffset + uint64_t{cycle} * 4, 4));
    return entry != nullptr ? entry->nFrames : 0;
}

// Finds a frame by its place in a cycle. Version 2 indexes the frame table directly, while version
// 1 goes through a lookup table of 16-bit frame numbers. Null means there is no such frame; any
// other result points into the resource's bytes and must not be used after Forget.
frameTableEntry_st* CResCell::GetFrame(unsigned short cycle, unsigned short frame) {
    if (m_pHeaderV2 != nullptr) {
        const bamHeaderV2_st& header = *m_pHeaderV2;
        if (header.nFrames == 0 || header.nCycles == 0 || cycle >= header.nCycles) return nullptr;
        auto* entry = reinterpret_cast<cycleTableEntry_st*>(At(header.nCycleOffset + uint64_t{cycle} * 4, 4));
        if (entry == nullptr) return nullptr;
        // A cycle that starts at 10 has its frame 3 in entry 13, which lies 156 bytes into the
        // frame table.
        const uint32_t index = uint32_t{entry->nStart} + frame;
        if (index >= header.nFrames) return nullptr;
        return reinterpret_cast<frameTableEntry_st*>(At(header.nFrameOffset + uint64_t{index} * 12, 12));
    }
    if (m_pHeader == nullptr || m_pFrames == nullptr || m_pCycles == nullptr || m_pFrameList == nullptr) return nullptr;
    if (cycle >= GetCycleCount()) return nullptr;
    auto* entry = reinterpret_cast<cycleTableEntry_st*>(At(m_nCycleOffset + uint64_t{cycle} * 4, 4));
    // A cycle can be listed and still be empty, marked by NO_FRAME as its start or by a length of
    // 0.
    if (entry == nullptr || entry->nStart == NO_FRAME || entry->nFrames == 0) return nullptr;
    // The start counts lookup entries of two bytes each: start 4 and frame 2 read bytes 12 and 13
    // of the lookup table.
    const unsigned char* lookup = At(m_pHeader->nLookupOffset + (uint64_t{entry->nStart} + frame) * 2, 2);
    if (lookup == nullptr) return nullptr;
    const uint16_t index = ReadU16(lookup);
    // Parse does not look at the values in the lookup table, so each number is checked against the
    // frame count here.
    if (index == NO_FRAME || index >= m_pHeader->nFrames) return nullptr;
    return reinterpret_cast<frameTableEntry_st*>(At(m_pHeader->nFrameOffset + uint64_t{index} * 12, 12));
}

// Here frame is the number in the frame table, not a place in a cycle. Parse has checked that
// table as a whole, so comparing with nFrames is enough.
bool CResCell::GetCompressed(unsigned short frame) {
    if (m_pHeader == nullptr || m_pFrames == nullptr || frame >= m_pHeader->nFrames) return false;
    return GetCompressed(&m_pFrames[frame]);
}

bool CResCell::GetCompressed(frameTableEntry_st* entry) {
    // Version-2 frames have no pixel data of their own, coded or not.
    if (entry == nullptr || m_pHeader == nullptr) return false;
    // nOffset carries a flag besides the position: RAW_FRAME_BIT set means plain pixels, clear
    // means run-length coded ones.
    return (entry->nOffset & RAW_FRAME_BIT) == 0;
}

// The flag has to be masked out before the offset serves as a position. Only the first byte is
// known to lie inside the resource; GetFrameDataSize tells how many may be read from there.
unsigned char* CResCell::GetFrameData(frameTableEntry_st* entry) {
    if (entry == nullptr || m_pHeader == nullptr || !m_bParsed) return nullptr;
    const uint32_t offset = entry->nOffset & ~RAW_FRAME_BIT;
    if (offset >= BytesSize()) return nullptr;
    return Base() + offset;
}

// Counts from the frame's first byte to the end of the resource. It is a limit for reading, not
// the frame's own length: a frame at 900 in 1000 bytes gives 100.
uint32_t CResCell::GetFrameDataSize(frameTableEntry_st* entry) {
    const unsigned char* data = GetFrameData(entry);
    return data != nullptr ? BytesSize() - static_cast<uint32_t>(data - Base()) : 0;
}

// Writes one palette index per pixel and returns the number of pixels. In coded data the key is
// followed by a count of further key pixels: with key 0, the bytes 5 5 0 3 7 become 5 5 0 0 0 0 7.
// The result is 0 for missing or short data, for too small a buffer and for a frame without
// pixels. Coded data that ends early may already have filled part of out.
uint32_t CResCell::DecodeFrame(frameTableEntry_st* entry, unsigned char* out, uint32_t capacity) {
    const unsigned char* data = GetFrameData(entry);
    if (data == nullptr || out == nullptr) return 0;
    const uint32_t pixels = uint32_t{entry->nWidth} * entry->nHeight;
    if (pixels > capacity) return 0;
    const uint32_t available = GetFrameDataSize(entry);
    if (!GetCompressed(entry)) {
        if (pixels > available) return 0;
        std::memcpy(out, data, pixels);
        return pixels;
    }
    const unsigned char key = GetCompressedColor();
    uint32_t in = 0;
    uint32_t written = 0;
    while (written < pixels) {
        // The stretch of plain pixels up to the next run is copied as a whole.
        const uint32_t limit = std::min(available - in, pixels - written);
        // The search is limited by the bytes left and by the pixels left, so it neither leaves the
        // data nor finds a key that lies beyond this frame's last pixel.
        const void* next = std::memchr(data + in, key, limit);
        const uint32_t plain =
            next != nullptr ? static_cast<uint32_t>(static_cast<const unsigned char*>(next) - (data + in)) : limit;
        std::memcpy(out + written, data + in, plain);
        in += plain;
        written += plain;
        // Tested before the run is read: a frame may end on a plain pixel with no bytes behind it,
        // which the next test would take for short data.
        if (written == pixels) break;
        // A run: the key and its count byte, both inside the data.
        if (available - in < 2) return 0;
        // A run may pass the end of a row into the next one; one passing the frame's end
        // stops there.
        const uint32_t run = std::min<uint32_t>(uint32_t{data[in + 1]} + 1, pixels - written);
        in += 2;
        // The count byte leaves out the first pixel, so 0 writes one pixel and 255 writes 256, as
        // far as the frame has room.
        std::memset(out + written, key, run);
        written += run;
    }
    return pixels;
}

// Only version 2 has blocks; a version-1 animation gives null for any index.
dataBlockEntry_st* CResCell::GetDataBlock(unsigned int index) {
    if (m_pHeaderV2 == nullptr || index >= m_pHeaderV2->nBlocks) return nullptr;
    return reinterpret_cast<dataBlockEntry_st*>(At(m_pHeaderV2->nBlockOffset + uint64_t{index} * 28, 28));
}

// ---------------------------------------------------------------------------------------
// CResMosaic

CResPVR** CResMosaic::pvrs = nullptr;
// The number of slots in the page table that all mosaics share, not the number of loaded pages: a
// slot stays null until GetPVR fills it.
int CResMosaic::pvrCount = 0;

CResMosaic::CResMosaic()
    : m_pInflated(nullptr), m_nInflatedSize(0), m_nTexture(0), m_pHeaderV2(nullptr), m_pDataBlocks(nullptr),
      m_pHeader(nullptr), m_pPalettes(nullptr), m_pTileData(nullptr), m_pTileOffsets(nullptr) {}

CResMosaic::CResMosaic(unsigned int /*unused*/) : CResMosaic() {}

CResMosaic::~CResMosaic() { Forget(); }

// The texture is owned by the mosaic and has to be deleted before its number is overwritten; 0
// stands for no texture. The pages in the shared table are left alone.
void CResMosaic::Forget() {
    m_pHeaderV2 = nullptr;
    m_pDataBlocks = nullptr;
    m_pHeader = nullptr;
    m_pPalettes = nullptr;
    m_pTileData = nullptr;
    m_pTileOffsets = nullptr;
    if (m_nTexture != 0) DrawDeleteTexture(m_nTexture);
    m_nTexture = 0;
    std::free(m_pInflated);
    m_pInflated = nullptr;
    m_nInflatedSize = 0;
}

void CResMosaic::Dump() { Forget(); }

// Version 2 is done once its block table is checked and gets no texture here. Version 1 goes on to
// check each tile and then turns the whole picture into one texture.
bool CResMosaic::Parse(void* data) {
    Forget();
    if (data == nullptr) return false;
    bool failed = false;
    m_pInflated = quUnwrapImage(data, m_nSize, m_nInflatedSize, failed);
    if (failed) return false;
    unsigned char* bytes = Base();
    const uint32_t size = BytesSize();

    if (HasSignature(bytes, size, "MOS ", "V2  ")) {
        if (size < sizeof(mosHeaderV2_st)) {
            Forget();
            return false;
        }
        auto* header = reinterpret_cast<mosHeaderV2_st*>(bytes);
        if (!Fits(header->nBlockOffset, uint64_t{header->nBlocks} * 28, size)) {
            Forget();
            return false;
        }
        m_pHeaderV2 = header;
        m_pDataBlocks = reinterpret_cast<dataBlockEntry_st*>(bytes + header->nBlockOffset);
        return true;
    }
    if (!HasSignature(bytes, size, "MOS ", "V1  ") || size < sizeof(mosHeader_st)) {
        Forget();
        return false;
    }
    auto* header = reinterpret_cast<mosHeader_st*>(bytes);
    const uint64_t tileSize = header->nTileSize;
    // Rounds up so that a partly filled last column counts: 130 pixels in tiles of 64 give (130 +
    // 63) / 64 = 3. A tile size of 0 skips the division and is refused below.
    const uint64_t columns = tileSize != 0 ? (header->nWidth + tileSize - 1) / tileSize : 0;
    const uint64_t rows = tileSize != 0 ? (header->nHeight + tileSize - 1) / tileSize : 0;
    const uint64_t tiles = columns * rows;
    // From the palette offset on, the palettes of all tiles come first, then one four-byte offset
    // per tile, then the pixels. This is where the pixels start, and the tile offsets count from
    // here.
    const uint64_t pixelArea = uint64_t{header->nPaletteOffset} + tiles * (TILE_PALETTE_SIZE + 4);
    // Every tile's pixels are stored unpacked, so a real mosaic never has more pixels than
    // bytes; the check keeps a small damaged file from asking for a huge texture.
    if (tileSize == 0 || columns != header->nColumns || rows != header->nRows || pixelArea > size ||
        uint64_t{header->nWidth} * header->nHeight > size) {
        Forget();
        return false;
    }
    // These members are set before the tiles are checked because TileOffset, GetTileWidth and
    // GetTileHeight read them. Forget clears them again if a tile fails.
    m_pHeader = header;
    m_pPalettes = reinterpret_cast<tagRGBQUAD*>(bytes + header->nPaletteOffset);
    m_pTileOffsets = bytes + header->nPaletteOffset + tiles * TILE_PALETTE_SIZE;
    m_pTileData = bytes + pixelArea;
    for (unsigned int tile = 0; tile < tiles; ++tile) {
        const uint64_t count = uint64_t(GetTileWidth(tile)) * uint64_t(GetTileHeight(tile));
        // Each tile is checked once here, so GetTileData and DecodeImage can follow the offsets
        // without another test.
        if (!Fits(pixelArea + TileOffset(tile), count, size)) {
            Forget();
            return false;
        }
    }
    // When no texture can be had the parse still succeeds: the tiles can be read and m_nTexture
    // stays 0.
    m_nTexture = DrawGenTexture(GL_LINEAR, false, WRAP_CLAMP, false);
    if (m_nTexture != 0) {
        // Binding comes first, since TexImage is not told which texture to fill.
        DrawBindTexture(m_nTexture);
        TexImage();
    }
    return true;
}

int CResMosaic::GetMosaicWidth() const {
    if (m_pHeader != nullptr) return m_pHeader->nWidth;
    if (m_pHeaderV2 != nullptr) return static_cast<int>(m_pHeaderV2->nWidth);
    return 0;
}

int CResMosaic::GetMosaicHeight() const {
    if (m_pHeader != nullptr) return m_pHeader->nHeight;
    if (m_pHeaderV2 != nullptr) return static_cast<int>(m_pHeaderV2->nHeight);
    return 0;
}

int CResMosaic::GetTileSize() const { return m_pHeader != nullptr ? static_cast<int>(m_pHeader->nTileSize) : 0; }

// This is 0 for version 2 and for an unparsed mosaic, so the tile getters refuse any index before
// they touch m_pHeader.
unsigned int CResMosaic::GetTileCount() const {
    return m_pHeader != nullptr ? unsigned{m_pHeader->nColumns} * m_pHeader->nRows : 0;
}

// Makes no check of its own: tile must be below GetTileCount. The result counts from the start of
// the pixel area, not of the file.
uint32_t CResMosaic::TileOffset(unsigned int tile) const { return ReadU32(m_pTileOffsets + uint64_t{tile} * 4); }

// Tiles in the last column may be narrower: in a mosaic 130 wide with tiles of 64, column 2 starts
// at 128 and is 2 wide. The subtraction cannot wrap, because Parse has matched the column count to
// the width.
int CResMosaic::GetTileWidth(unsigned int tile) const {
    if (tile >= GetTileCount()) return 0;
    const uint64_t left = uint64_t{tile % m_pHeader->nColumns} * m_pHeader->nTileSize;
    return static_cast<int>(std::min<uint64_t>(m_pHeader->nTileSize, m_pHeader->nWidth - left));
}

// The same cut for the last row: at a height of 100 with tiles of 64, the tiles of row 1 are 36
// high.
int CResMosaic::GetTileHeight(unsigned int tile) const {
    if (tile >= GetTileCount()) return 0;
    const uint64_t top = uint64_t{tile / m_pHeader->nColumns} * m_pHeader->nTileSize;
    return static_cast<int>(std::min<uint64_t>(m_pHeader->nTileSize, m_pHeader->nHeight - top));
}

unsigned char* CResMosaic::GetTileData(unsigned int tile) {
    if (tile >= GetTileCount()) return nullptr;
    return m_pTileData + TileOffset(tile);
}

// Each tile has 256 colours of its own, so the palette of tile 3 starts at entry 768.
tagRGBQUAD* CResMosaic::GetTilePalette(unsigned int tile) {
    if (tile >= GetTileCount()) return nullptr;
    return m_pPalettes + uint64_t{tile} * 256;
}

unsigned int CResMosaic::GetDataBlockCount() const { return m_pHeaderV2 != nullptr ? m_pHeaderV2->nBlocks : 0; }

dataBlockEntry_st* CResMosaic::GetDataBlock(unsigned int index) {
    if (index >= GetDataBlockCount()) return nullptr;
    return m_pDataBlocks + index;
}

// The caller must provide width times height values in out, as no capacity is passed that could be
// checked. Rows follow one another without gaps. For version 2 it returns false and writes
// nothing.
bool CResMosaic::DecodeImage(uint32_t* out) {
    if (m_pHeader == nullptr || out == nullptr) return false;
    // The channel order used when there is no video mode to ask. Red 255, green 128 and blue 0
    // then become 0xFF0080FF.
    int redShift = 0, greenShift = 8, blueShift = 16;
    if (g_pQuorin != nullptr && g_pQuorin->GetVidMode() != nullptr) {
        const CVidMode* mode = g_pQuorin->GetVidMode();
        redShift = mode->m_nRedShift;
        greenShift = mode->m_nGreenShift;
        blueShift = mode->m_nBlueShift;
    }
    const size_t width = m_pHeader->nWidth;
    const size_t tileSize = m_pHeader->nTileSize;
    for (unsigned int tile = 0; tile < GetTileCount(); ++tile) {
        const tagRGBQUAD* palette = GetTilePalette(tile);
        const unsigned char* pixels = GetTileData(tile);
        const int tileWidth = GetTileWidth(tile);
        const int tileHeight = GetTileHeight(tile);
        const bool keyed = palette[0].rgbBlue == 0 && palette[0].rgbGreen == 255 && palette[0].rgbRed == 0;
        uint32_t colours[256];
        for (int i = 0; i < 256; ++i) {
            colours[i] = 0xFF000000u | (uint32_t{palette[i].rgbRed} << redShift) |
                         (uint32_t{palette[i].rgbGreen} << greenShift) | (uint32_t{palette[i].rgbBlue} << blueShift);
        }
        // Pure green in entry 0 makes that index transparent, with alpha and colour all 0. This is
        // decided per tile, and the same green in another entry stays opaque.
        if (keyed) colours[0] = 0;
        const size_t left = (tile % m_pHeader->nColumns) * tileSize;
        const size_t top = (tile / m_pHeader->nColumns) * tileSize;
        for (int y = 0; y < tileHeight; ++y) {
            uint32_t* row = out + (top + static_cast<size_t>(y)) * width + left;
            // A tile's rows are packed at its own width, not at the tile size: in a tile 2 wide,
            // row 5 starts at byte 10. The output steps by the width of the whole mosaic.
            const unsigned char* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(tileWidth);
            for (int x = 0; x < tileWidth; ++x)
                row[x] = colours[source[x]];
        }
    }
    return true;
}

void CResMosaic::TexImage() {
    if (m_pHeader == nullptr) return;
    const int width = m_pHeader->nWidth;
    const int height = m_pHeader->nHeight;
    auto* pixels =
        static_cast<uint32_t*>(std::malloc(static_cast<size_t>(width) * static_cast<size_t>(height) * 4 + 4));
    // The four spare bytes in the request keep it above zero for a mosaic without width or height.
    // For zero bytes malloc may return null, which would be taken for lack of memory here.
    if (pixels == nullptr) {
        SDL_Log("Mosaic %s: no memory for a %d x %d texture", m_pName != nullptr ? m_pName : "", width, height);
        return;
    }
    DecodeImage(pixels);
    ::TexImage(width, height, nullptr, false);
    TexSubImage(0, 0, width, height, pixels, false);
    std::free(pixels);
}

// Pages are looked up on first use and then kept in the shared table. The result is null for a
// number out of range, a failed allocation or a resource that is not a page.
CResPVR* CResMosaic::GetPVR(int page) {
    // Page names are "mos" and at least four digits within the eight characters of a name.
    if (page < 0 || page > 99999) return nullptr;
    if (page >= pvrCount) {
        // Doubling leaves room for later pages: page 100 asks for 200 slots. The minimum also
        // covers page 0, for which doubling would give none.
        const int count = std::max(64, 2 * page);
        auto* grown = static_cast<CResPVR**>(std::realloc(pvrs, static_cast<size_t>(count) * sizeof(CResPVR*)));
        // After a failed realloc the old table is still valid, so pvrs may only be replaced after
        // this test.
        if (grown == nullptr) return nullptr;
        // The slots added by realloc hold no defined value, and the lookup below would take
        // anything but null for a page.
        std::fill(grown + pvrCount, grown + count, nullptr);
        pvrs = grown;
        pvrCount = count;
    }
    // Null means not loaded, so a page that could not be had is requested again at the next call.
    if (pvrs[page] != nullptr) return pvrs[page];
    char name[16];
    // Page 7 becomes mos0007 and page 12345 becomes mos12345.
    std::snprintf(name, sizeof name, "mos%.4d", page);
    // A factory that does not know the type makes plain objects; those are no pages.
    pvrs[page] = dynamic_cast<CResPVR*>(dimmGetResObject(CResRef(name), 1028, false));
    return pvrs[page];
}

// Takes the page out of the table so that GetPVR cannot hand out the old pointer again. The page
// itself is not freed here.
void CResMosaic::ForgetPVR(CResPVR* page) {
    for (int i = 0; i < pvrCount; ++i) {
        if (pvrs[i] == page) pvrs[i] = nullptr;
    }
}
