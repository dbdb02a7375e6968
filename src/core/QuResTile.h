// Resource classes of the remaining image formats: tilesets (TIS, type 1003, CResTileSet
// with the per-tile handle CResTile), compressed texture pages (PVRZ, type 1028, CResPVR
// with a cache of 128 live page textures), paper-doll images (PLT, type 6, CResPLT),
// Windows bitmaps (BMP, type 1, CResBitmap and the reader CBmpFile) and PNG images (type
// 1035, CResPng). Drawing them is the image classes' work; these classes check the bytes,
// answer pointers into them and make the textures the drawing layer needs.
//
// Every offset, count, index and run length a file gives is checked against the
// resource's m_nSize bytes before anything is read through it, with size arithmetic done
// in 64 bits: a damaged file makes Parse fail (Demand then returns null) or an accessor
// return null or 0; nothing reads outside the bytes. Returned pointers point into the
// resource's bytes (owned by the resource manager, valid until the resource is dumped)
// unless said otherwise. Records are read in place as packed little-endian structures.
//
// Objects are created by the application's factory and owned by the resource manager
// (QuDataTypes.h). Texture slots are those of the drawing layer (video/draw.h); without a
// current OpenGL context no texture is made and the slot stays 0. Main thread only.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/QuDataTypes.h"
#include "core/base.h"

static_assert(std::endian::native == std::endian::little, "image records are read in place as little-endian");

// One palette entry as the files store it.
#pragma pack(push, 1)
struct tagRGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};
#pragma pack(pop)
using RGBQUAD = tagRGBQUAD;
static_assert(sizeof(tagRGBQUAD) == 4);

// Inflates a zlib stream that must give exactly size bytes. Returns a malloc'ed buffer of
// size + 1 bytes (the last one zero) that the caller frees, or null when the stream is
// damaged, gives another size, or size is more than zlib could make of streamSize bytes
// (so a tiny file cannot ask for gigabytes).
unsigned char* quInflateImage(const void* stream, size_t streamSize, uint32_t size);

// ---------------------------------------------------------------------------------------
// Texture pages (PVRZ)

// What the reader takes from one page: the texture data and the header fields it uses.
struct CPVRPage {
    unsigned char* buffer = nullptr;     // the inflated container (malloc'ed, the caller frees it)
    const unsigned char* data = nullptr; // the texture data inside buffer
    uint32_t dataSize = 0;
    uint32_t format = 0; // low 32 bits of the 64-bit pixel format (7 DXT1, 9 DXT3, 11 DXT5)
    uint32_t width = 0;
    uint32_t height = 0;
};

class CResPVR : public CRes {
  public:
    static constexpr int CACHE_SIZE = 128;
    static constexpr int HEADER_SIZE = 52; // of the uncompressed container
    static constexpr int FILTER_NEAREST = 0x2600;
    static constexpr int FILTER_LINEAR = 0x2601;

    CResPVR();
    explicit CResPVR(unsigned int unused);
    // Leaves the cache and marks its texture for deletion.
    ~CResPVR() override;

    // Accepts the bytes unchanged; they are checked when a texture is made.
    bool Parse(void* data) override;
    // Leaves the cache and deletes the texture.
    void Dump() override;

    // Makes the page usable with its texture current: a page already in the cache becomes
    // the most recently used one; otherwise its bytes are demanded and inflated, a texture
    // with the page's filter is made, bound and filled, the least recently used page
    // (cache index 0) loses its texture and this page takes index 127. Returns the bytes,
    // or null when they cannot be had, do not inflate to a page, or no texture can be made
    // or filled; the cache is left as it was then.
    void* Demand();
    // Creates a texture with the page's filter, binds it and fills it from data (the
    // resource's m_nSize bytes). The texture does not enter the cache. False, with no
    // texture, when the page cannot be read or uploaded.
    bool CreateTexture(void* data);
    // Inflates data (m_nSize bytes) into the currently bound texture. False when the page
    // cannot be read or uploaded.
    bool TexImage(void* data);
    // The filter (FILTER_NEAREST or FILTER_LINEAR) of the next texture.
    void SetFilter(int filter) { m_nFilter = filter; }
    // Leaves the cache and marks the texture for deletion (the drawing layer frees it at
    // the next flip).
    void DeleteTexture();
    // Deletes the textures of all cached pages and empties the cache.
    static void EmptyCache();

    // Reads the page file of size bytes at data: a uint32 uncompressed size, then the zlib
    // stream of a version-3 container. False when it does not inflate to exactly that
    // size, the 52-byte header or the metadata do not fit, or the size is 0.
    static bool ReadPage(const void* data, size_t size, CPVRPage& page);
    // The cache index of this page, or -1 when it is not cached.
    int GetCacheIndex() const;

    int32_t m_nTexture; // texture slot, 0 when none
    uint32_t m_nFormat;
    int32_t m_nFilter; // FILTER_LINEAR until set
    int32_t m_nWidth;
    int32_t m_nHeight;

    // Least recently used at index 0, most recently used at 127; empty places are null and
    // stay at the low end. Every cached page has a texture.
    static CResPVR* cache[CACHE_SIZE];

  private:
    bool Upload(const void* data);
    void LeaveCache();
};

// ---------------------------------------------------------------------------------------
// Tilesets (TIS)

class CResTileSet;

// One tile of a tileset. The handle does not own the tileset or the page.
struct CResTile {
    CResTileSet* m_pTileSet = nullptr;
    int32_t m_nTile = 0;
    CResPVR* m_pPVR = nullptr; // the page of a page tile; null for palette tiles and blank pages
};

#pragma pack(push, 1)
struct tisHeader_st {
    char signature[4];
    char version[4];
    uint32_t nTiles;
    uint32_t nTileSize;
    uint32_t nHeaderSize;
    uint32_t nTileDimension;
};
// A tile that takes its 64 x 64 square from a texture page.
struct tisPageTile_st {
    int32_t nPage; // -1: no image
    int32_t nX;
    int32_t nY;
};
#pragma pack(pop)

class CResTileSet : public CRes {
  public:
    static constexpr uint32_t HEADER_SIZE = 24;
    static constexpr uint32_t PALETTE_TILE_SIZE = 5120; // 1024 bytes of palette, 64 x 64 indices
    static constexpr uint32_t PAGE_TILE_SIZE = 12;
    static constexpr int TILE_DIMENSION = 64;

    CResTileSet() : m_pHeader(nullptr) {}
    explicit CResTileSet(unsigned int unused) : CRes(unused), m_pHeader(nullptr) {}

    // Bytes from a key-file archive (neither heap memory nor a package member) are the
    // tiles themselves, m_nCount of m_nSize bytes each, and are accepted as they are.
    // Any other tileset must begin with "TIS " "V1  " and hold all the tiles its header
    // gives, of a nonzero size; m_pData then moves behind the 24-byte header, m_nSize becomes the tile size
    // and m_nCount the tile count. False otherwise.
    bool Parse(void* data) override;
    // Puts m_pData, m_nSize and m_nCount back to the whole file, so the manager frees the
    // right block.
    void Dump() override;

    // Fills the handle: the tileset and the index, and for a page tile (tile size below
    // 5120) whose page number is 0 or more the page "%c%.6s%02d" (the tileset name's first
    // character, its characters 3 to 8, the page number), looked up without creating it
    // and set to nearest filtering. Any other tile, an index outside the set or a
    // tileset that is not parsed gives no page.
    void SetTile(CResTile* tile, int index);

    // The tiles and their size once parsed (0 before).
    int GetTileCount() const { return m_bParsed ? static_cast<int>(m_nCount) : 0; }
    int GetTileSize() const { return m_bParsed ? static_cast<int>(m_nSize) : 0; }
    bool IsPageTileSet() const { return m_nSize < PALETTE_TILE_SIZE; }
    // The bytes of tile index, null outside the set or when not parsed.
    unsigned char* GetTileData(int index);
    // A palette tile's 256 palette entries and its 64 x 64 indices; null for page tiles.
    tagRGBQUAD* GetTilePalette(int index);
    unsigned char* GetTilePixels(int index);
    // A page tile's record; null for palette tiles or tiles of fewer than 12 bytes.
    const tisPageTile_st* GetPageTile(int index);

    tisHeader_st* m_pHeader; // the header of a loose tileset, else null

  private:
    bool m_bHeadered = false;   // m_pData was moved behind a header
    uint32_t m_nSavedCount = 0; // m_nCount before the header replaced it
};

// ---------------------------------------------------------------------------------------
// Paper-doll images (PLT)

#pragma pack(push, 1)
struct pltHeader_st {
    char signature[4];
    char version[4];
    uint8_t unused[8];
    uint32_t nWidth;
    uint32_t nHeight;
};
#pragma pack(pop)

class CResPLT : public CRes {
  public:
    static constexpr uint32_t HEADER_SIZE = 24;
    static constexpr int RANGE_COUNT = 7;

    CResPLT() : m_pHeader(nullptr), m_pPixels(nullptr) {}
    explicit CResPLT(unsigned int unused) : CRes(unused), m_pHeader(nullptr), m_pPixels(nullptr) {}

    // Requires "PLT ", "V1  ", a width and a height that fit an int and at least
    // width x height x 2 + 24 bytes.
    bool Parse(void* data) override;
    void Dump() override;

    // Renders the image in colours (7 colour numbers, one per slot) through the gradient
    // bitmap "mpal256" into a 24-bit bitmap and installs it from memory as the bitmap
    // resource name (created when missing; marked as temporary override data when keep
    // is 0), replacing its earlier bytes. False, with nothing installed, when the image is
    // not parsed, colours is null, "mpal256" cannot be demanded or the bitmap would not
    // fit 2^31 bytes.
    bool SaveToBitmap(const CResRef& name, int keep, unsigned char* colours);

    int GetWidth() const { return m_pHeader != nullptr ? static_cast<int>(m_pHeader->nWidth) : 0; }
    int GetHeight() const { return m_pHeader != nullptr ? static_cast<int>(m_pHeader->nHeight) : 0; }

    pltHeader_st* m_pHeader;
    unsigned char* m_pPixels; // intensity, colour-range byte; row by row
};

// ---------------------------------------------------------------------------------------
// Windows bitmaps (BMP)

#pragma pack(push, 1)
struct bmpFileHeader_st {
    char bfType[2];
    uint32_t bfSize;
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;
};
struct bmpInfoHeader_st {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(bmpFileHeader_st) == 14 && sizeof(bmpInfoHeader_st) == 40);

class CResBitmap : public CRes {
  public:
    static constexpr uint32_t HEADERS_SIZE = 54; // the file header and the 40-byte information header
    static constexpr uint32_t FILE_HEADER_SIZE = 14;
    static constexpr uint32_t INFO_HEADER_SIZE = 40; // the smallest information header read
    static constexpr uint32_t COMPRESSION_RLE8 = 1;

    CResBitmap();
    explicit CResBitmap(unsigned int unused);
    ~CResBitmap() override;

    // Accepts "BM" bitmaps of 4, 8, 24 and 32 bits whose rows (bottom-up, padded to 4
    // bytes) lie wholly inside the bytes, and run-length coded 8-bit ones (compression 1),
    // which are decoded at once into 32-bit pixels (blue, green, red, red) owned by the
    // object; the red value is also copied into the fourth byte of each colour-table
    // entry. The information header is the 40-byte one or a larger one that begins with it
    // (108 and 124 bytes are common); the colour table follows it, at 14 + its size. The
    // file's headers are never changed, so a bitmap parsed again reads the same. A
    // negative size, any other depth, an information header smaller than 40 bytes or
    // larger than the file, pixel rows outside the bytes, a decoded image of 2^32 bytes or
    // more, or more than 256 pixels per coded byte fail.
    bool Parse(void* data) override;
    // Frees the decoded copy and marks the texture for deletion.
    void Dump() override;

    // Bits per pixel of the pixels GetImageData gives (32 for a decoded run-length coded
    // bitmap); -1 when not parsed.
    int GetBitDepth() const;
    // The colour-table entries of a 4- or 8-bit bitmap: the colours-used field (256 when
    // it is 0 or larger than 256), but never more entries than lie between the headers
    // and the pixels. -1 for 24 and 32 bits and when not parsed.
    int GetColorCount() const;
    tagRGBQUAD* GetColorTable() const { return m_pColorTable; }
    unsigned char* GetImageData() const { return m_pPixels; }
    // The row length in 4-byte units.
    int GetRowLength() const { return m_nRowLength; }
    // The size from the information header; 0 and 0 when not parsed.
    void GetImageDimensions(int& width, int& height) const;
    void GetImageDimensions(CSize& size) const;
    // The palette index at (x, y), y counted from the top of the picture, for 4- and
    // 8-bit bitmaps; 0 outside the image, when not parsed, or for other depths.
    unsigned char GetPixelValue(int x, int y) const;
    // The colour at (x, y), y from the top. 4 and 8 bits: the colour-table entry of the
    // pixel (the first entry for a point outside the image or an index beyond the table,
    // zero when there is no table), true. 24 bits: the pixel's blue, green, red, and the
    // byte after them, true; false outside the image. Other depths and not parsed: false.
    bool GetPixelColor(int x, int y, tagRGBQUAD& colour) const;
    // Demands the bitmap (parsing it when needed) without a result.
    void DemandLoadedBitmap();
    // Clears the parsed flag and forgets the headers and the decoded copy, so the next
    // demand parses again.
    void ReleaseLoadedBitmap();

    unsigned char* m_pDecoded; // the decoded run-length coded image, owned, or null
    int32_t m_nTexture;        // made by the image classes; deleted by Dump
    int32_t m_nColors;         // -1 for 24 and 32 bits
    int32_t m_nRowLength;      // in 4-byte units
    unsigned char* m_pPixels;  // the stored first (bottom) row
    bmpFileHeader_st* m_pFileHeader;
    bmpInfoHeader_st* m_pInfoHeader;
    tagRGBQUAD* m_pColorTable; // null for 24 and 32 bits
    int32_t m_nBitCount;       // of m_pPixels; -1 when not parsed

  private:
    void Forget();
    bool Decompress(uint32_t pixelOffset);

    uint32_t m_nPixelBytes = 0; // bytes from m_pPixels to the end of the data
};

// Reads the bytes of a bitmap resource by name.
class CBmpFile {
  public:
    // Binds to the bitmap of that name (unbound when the name is empty or unknown).
    explicit CBmpFile(const CResRef& name);
    // The bitmap's bytes, demanded and parsed; null when unbound or unusable. Owned by the
    // resource manager.
    unsigned char* GetData();
    // Their size, 0 likewise.
    unsigned int GetDataSize();
    // The bytes belong to the resource manager: nothing to release.
    void ReleaseData(unsigned char*) {}

    CResHelper<CResBitmap, 1> m_cResHelper;
};

// ---------------------------------------------------------------------------------------
// PNG images

class CResPng : public CRes {
  public:
    CResPng() : m_nWidth(0), m_nHeight(0), m_nTexture(0) {}
    explicit CResPng(unsigned int unused) : CRes(unused), m_nWidth(0), m_nHeight(0), m_nTexture(0) {}
    ~CResPng() override;

    // Decodes the PNG into 8-bit RGBA (red and blue swapped when the application's BGRA
    // flag is set) and fills a new nearest-filtered texture with it. False when the bytes
    // are not a PNG that decodes, or the image would be larger than the file could hold.
    bool Parse(void* data) override;
    // Marks the texture for deletion.
    void Dump() override;

    // The RGBA pixels of size bytes at data, rows from the top, in a malloc'ed buffer the
    // caller frees; null, with width and height 0, when they do not decode or the image is
    // too large for the file.
    static unsigned char* Decode(const void* data, size_t size, int& width, int& height);

    int32_t m_nWidth;
    int32_t m_nHeight;
    int32_t m_nTexture;
};
