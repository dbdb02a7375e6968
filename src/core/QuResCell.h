// Resource classes of the frame-animation format BAM (type 1000, CResCell: cycles of
// frames for creatures, effects, buttons, cursors and bitmap fonts) and the mosaic format
// MOS (type 1004, CResMosaic: large images cut into square tiles). Version 1 of both holds
// palette indices; version 2 takes its pixels from texture pages (CResPVR, QuResTile.h).
// Either may come whole-file compressed ("BAMC", "MOSC"); the inflated copy then belongs
// to the resource object and Dump frees it.
//
// Parse checks the headers and every table it keeps against the resource's bytes; each
// accessor checks the index it is given and the record it returns against them too, with
// size arithmetic in 64 bits, so a damaged file gives null or 0, never a read outside
// the bytes. Returned pointers point into the (inflated) bytes and stay valid until the
// resource is dumped. Playing animations and drawing are the image classes' work.
//
// Objects are created by the application's factory and owned by the resource manager
// (QuDataTypes.h). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/QuDataTypes.h"
#include "core/QuResTile.h"

#pragma pack(push, 1)
struct frameTableEntry_st {
    uint16_t nWidth;
    uint16_t nHeight;
    int16_t nCenterX;
    int16_t nCenterY;
    // Version 1: bits 0..30 the offset of the pixel data, bit 31 set when the pixels are
    // not run-length coded. Version 2: the first data block in the low 16 bits and the
    // number of blocks in the high 16 bits.
    uint32_t nOffset;

    uint16_t GetFirstBlock() const { return static_cast<uint16_t>(nOffset & 0xFFFF); }
    uint16_t GetBlockCount() const { return static_cast<uint16_t>(nOffset >> 16); }
};
struct cycleTableEntry_st {
    uint16_t nFrames;
    uint16_t nStart; // version 1: first lookup entry; version 2: first frame entry
};
// A rectangle of a texture page ("mos" and the page number in four digits) copied to a
// place in the frame or mosaic.
struct dataBlockEntry_st {
    uint32_t nPage;
    uint32_t nSourceX;
    uint32_t nSourceY;
    uint32_t nWidth;
    uint32_t nHeight;
    uint32_t nTargetX;
    uint32_t nTargetY;
};
struct bamHeader_st {
    char signature[4];
    char version[4];
    uint16_t nFrames;
    uint8_t nCycles; // 0 is read as 256
    uint8_t nCompressedColor;
    uint32_t nFrameOffset;
    uint32_t nPaletteOffset;
    uint32_t nLookupOffset;
};
struct bamHeaderV2_st {
    char signature[4];
    char version[4];
    uint32_t nFrames;
    uint32_t nCycles;
    uint32_t nBlocks;
    uint32_t nFrameOffset;
    uint32_t nCycleOffset;
    uint32_t nBlockOffset;
};
struct mosHeader_st {
    char signature[4];
    char version[4];
    uint16_t nWidth;
    uint16_t nHeight;
    uint16_t nColumns;
    uint16_t nRows;
    uint32_t nTileSize;
    uint32_t nPaletteOffset;
};
struct mosHeaderV2_st {
    char signature[4];
    char version[4];
    uint32_t nWidth;
    uint32_t nHeight;
    uint32_t nBlocks;
    uint32_t nBlockOffset;
};
#pragma pack(pop)
static_assert(sizeof(frameTableEntry_st) == 12 && sizeof(dataBlockEntry_st) == 28);
static_assert(sizeof(bamHeader_st) == 24 && sizeof(bamHeaderV2_st) == 32);
static_assert(sizeof(mosHeader_st) == 24 && sizeof(mosHeaderV2_st) == 24);

// Unwraps a compressed image file ("BAMC", "MOSC": the fourth byte 'C', a version, the
// uint32 size of the plain file, its zlib stream). Returns null when the bytes are not a
// wrapper; otherwise the inflated plain file (malloc'ed, size + 1 bytes, the caller frees
// it) with its size in plainSize, or null with failed set when the stream does not
// inflate to exactly that size.
unsigned char* quUnwrapImage(const void* data, size_t size, uint32_t& plainSize, bool& failed);

class CResCell : public CRes {
  public:
    static constexpr uint16_t NO_FRAME = 0xFFFF;
    static constexpr uint32_t RAW_FRAME_BIT = 0x80000000u;

    CResCell();
    explicit CResCell(unsigned int unused);
    ~CResCell() override;

    // Unwraps a compressed file, then requires "BAM " with "V1  " or "V2  " and the whole
    // header. Version 1 also needs its 256-entry palette and its frame entries inside the
    // bytes; version 2 its frame, cycle and data-block tables. Exactly one of the header
    // pointers is set afterwards. False otherwise.
    bool Parse(void* data) override;
    // Frees the inflated copy and forgets headers, tables and palette.
    void Dump() override;

    // The frame entry of frame `frame` of cycle `cycle`, or null. Version 1: the entry
    // lookup[first(cycle) + frame]; null when the cycle is not below GetCycleCount(), its
    // first index or the lookup entry is 0xFFFF, the cycle has no frames, or an entry lies
    // outside the bytes. Version 2: entry first(cycle) + frame, null unless both header
    // counts are nonzero, the cycle is below the cycle count and the entry below the frame
    // count. The frame is not checked against the cycle's length (the player keeps it in
    // range).
    frameTableEntry_st* GetFrame(unsigned short cycle, unsigned short frame);
    // True when frame entry `frame` is run-length coded (bit 31 clear); false when there
    // is no such entry.
    bool GetCompressed(unsigned short frame);
    // The same for an entry; false for null.
    bool GetCompressed(frameTableEntry_st* entry);
    // A version-1 frame's pixel data; null when not parsed, for null, for version 2, or
    // when the data would begin outside the bytes.
    unsigned char* GetFrameData(frameTableEntry_st* entry);
    // How many bytes of the resource lie from GetFrameData(entry) to the end (0 for null
    // data): a decoder must not read beyond them.
    uint32_t GetFrameDataSize(frameTableEntry_st* entry);
    // Decodes a version-1 frame into width x height palette indices, row by row from the
    // top. Returns the number of pixels written (width x height), or 0 when the entry is
    // null, the frame has more pixels than capacity, or its data ends early.
    uint32_t DecodeFrame(frameTableEntry_st* entry, unsigned char* out, uint32_t capacity);

    bool IsVersion2() const { return m_pHeaderV2 != nullptr; }
    // The number of cycles the animation player reads (the low 16 bits of the count for
    // version 2; 0 read as 256), 0 when not parsed.
    int GetCycleCount() const;
    // The cycle's frame count; 0 when the cycle is not below GetCycleCount() or its entry
    // lies outside the bytes.
    int GetCycleLength(unsigned short cycle);
    // The number of frame entries, 0 when not parsed.
    uint32_t GetFrameCount() const;
    // The palette index that run-length codes runs (version 1), else 0.
    unsigned char GetCompressedColor() const;
    // The 256-entry palette of a version-1 file, else null.
    tagRGBQUAD* GetPalette() const { return m_pPalette; }
    // Data block `index` of a version-2 file; null when it is not below the block count.
    dataBlockEntry_st* GetDataBlock(unsigned int index);

    unsigned char* m_pInflated; // the inflated copy of a compressed file, owned
    uint32_t m_nInflatedSize;
    bamHeader_st* m_pHeader;
    bamHeaderV2_st* m_pHeaderV2;
    dataBlockEntry_st* m_pDataBlocks;
    frameTableEntry_st* m_pFrames;
    cycleTableEntry_st* m_pCycles;
    unsigned char* m_pFrameList; // the lookup table (uint16 entries), read through the accessors
    tagRGBQUAD* m_pPalette;

  private:
    unsigned char* Base() const { return m_pInflated != nullptr ? m_pInflated : static_cast<unsigned char*>(m_pData); }
    uint32_t BytesSize() const { return m_pInflated != nullptr ? m_nInflatedSize : m_nSize; }
    // The record of size bytes at offset, or null when it does not lie inside the bytes.
    unsigned char* At(uint64_t offset, uint64_t size) const;
    void Forget();

    uint64_t m_nCycleOffset = 0;
};

class CResMosaic : public CRes {
  public:
    static constexpr uint32_t TILE_PALETTE_SIZE = 1024;

    CResMosaic();
    explicit CResMosaic(unsigned int unused);
    ~CResMosaic() override;

    // Unwraps a compressed file, then requires "MOS " with "V1  " or "V2  ". Version 2
    // keeps the header and its data blocks (which must lie inside the bytes). Version 1
    // requires a nonzero tile size, exactly the columns and rows the size needs, every
    // palette, offset and tile inside the bytes and no more pixels than bytes, then makes
    // a linear-filtered texture (none without an OpenGL context) and fills it (TexImage).
    bool Parse(void* data) override;
    // Forgets the headers, deletes the texture and frees the inflated copy.
    void Dump() override;

    int GetMosaicWidth() const;
    int GetMosaicHeight() const;
    // The version-1 tile size, 0 otherwise.
    int GetTileSize() const;
    // Columns x rows of a version-1 mosaic, 0 otherwise.
    unsigned int GetTileCount() const;
    // A version-1 tile's pixels (its width x height indices, row by row) and palette;
    // null when the tile number is not below GetTileCount().
    unsigned char* GetTileData(unsigned int tile);
    tagRGBQUAD* GetTilePalette(unsigned int tile);
    // The size of a version-1 tile (the last column and row may be narrower); 0 outside.
    int GetTileWidth(unsigned int tile) const;
    int GetTileHeight(unsigned int tile) const;
    // Version-2 data blocks; null when index is not below the count.
    unsigned int GetDataBlockCount() const;
    dataBlockEntry_st* GetDataBlock(unsigned int index);

    // Writes the version-1 image as width x height 32-bit pixels, row by row from the top:
    // 0 for a transparent pixel (index 0 of a tile whose palette entry 0 is pure green),
    // else the palette colour with alpha 255 and red, green and blue at the current video
    // mode's bit positions (red 0, green 8, blue 16 without one). False for version 2 or
    // when not parsed.
    bool DecodeImage(uint32_t* out);
    // Fills the bound texture with the decoded image: storage of width x height, then one
    // sub-image upload of the whole image.
    void TexImage();

    // The page object of texture page `page` (the PVRZ resource "mos%.4d"), looked up once
    // without creating it; null when it does not exist or page is outside 0..99999. The
    // class-wide array grows to max(64, 2 x page) entries when page is not below its length.
    static CResPVR* GetPVR(int page);
    // Clears the array entry of a page object that is going away.
    static void ForgetPVR(CResPVR* page);

    unsigned char* m_pInflated; // owned
    uint32_t m_nInflatedSize;
    int32_t m_nTexture; // the version-1 image, 0 when none
    mosHeaderV2_st* m_pHeaderV2;
    dataBlockEntry_st* m_pDataBlocks;
    mosHeader_st* m_pHeader;
    tagRGBQUAD* m_pPalettes;
    unsigned char* m_pTileData;    // the pixel area
    unsigned char* m_pTileOffsets; // one uint32 per tile, read through the accessors

    static CResPVR** pvrs;
    static int pvrCount;

  private:
    unsigned char* Base() const { return m_pInflated != nullptr ? m_pInflated : static_cast<unsigned char*>(m_pData); }
    uint32_t BytesSize() const { return m_pInflated != nullptr ? m_nInflatedSize : m_nSize; }
    uint32_t TileOffset(unsigned int tile) const;
    void Forget();
};
