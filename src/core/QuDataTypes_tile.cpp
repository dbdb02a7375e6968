// Tilesets, texture pages with their cache, paper-doll images, bitmaps and PNG images.
#include "core/QuResTile.h"

#include <SDL.h>
#include <stb/stb_image.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/Quorin.h"
#include "core/ByteReader.h"
#include "core/QuResCell.h"
#include "video/draw.h"

namespace {

// The size test comes first, so a resource of fewer than 8 bytes is refused without reading past
// its end.
bool HasSignature(const unsigned char* bytes, uint32_t size, const char* signature, const char* version) {
    return size >= 8 && std::memcmp(bytes, signature, 4) == 0 && std::memcmp(bytes + 4, version, 4) == 0;
}

// deflate never makes more than 1032 bytes of one input byte.
constexpr uint64_t MAX_INFLATE_RATIO = 1032;

// Little-endian fields into a buffer known to be large enough.
class CFieldWriter {
  public:
    // Nothing here checks bounds: the caller sizes the buffer for all it writes. Each call moves
    // the position on and returns the writer, so chained calls read in the order of the fields in
    // the file.
    explicit CFieldWriter(unsigned char* out) : m_out(out) {}
    CFieldWriter& Bytes(const char* bytes, size_t count) {
        std::memcpy(m_out, bytes, count);
        m_out += count;
        return *this;
    }
    CFieldWriter& U16(uint16_t value) {
        *m_out++ = static_cast<unsigned char>(value);
        *m_out++ = static_cast<unsigned char>(value >> 8);
        return *this;
    }
    CFieldWriter& U32(uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            *m_out++ = static_cast<unsigned char>(value >> shift);
        return *this;
    }

  private:
    unsigned char* m_out;
};

} // namespace

// Inflates a stream whose unpacked size is known beforehand. The claimed size is held against the
// stream's length before anything is allocated: 10 bytes of stream may claim at most 10 * 1032 +
// 64 = 10384 bytes. The result is null on failure; otherwise it belongs to the caller, who
// releases it with std::free.
unsigned char* quInflateImage(const void* stream, size_t streamSize, uint32_t size) {
    if (stream == nullptr || streamSize > ULONG_MAX || uint64_t{size} > uint64_t{streamSize} * MAX_INFLATE_RATIO + 64)
        return nullptr;
    // The extra byte holds the zero written after the data, and it keeps a size of 0 from asking
    // malloc for nothing.
    auto* out = static_cast<unsigned char*>(std::malloc(size_t{size} + 1));
    if (out == nullptr) return nullptr;
    unsigned long produced = size;
    const int status = CUtil::Uncompress(out, &produced, static_cast<const unsigned char*>(stream),
                                         static_cast<unsigned long>(streamSize));
    // A stream that unpacks to fewer bytes than claimed is refused too, so callers can rely on
    // exactly size bytes.
    if (status != Z_OK || produced != size) {
        std::free(out);
        return nullptr;
    }
    out[size] = 0;
    return out;
}

// ---------------------------------------------------------------------------------------
// CResPVR

CResPVR* CResPVR::cache[CResPVR::CACHE_SIZE] = {};

CResPVR::CResPVR() : m_nTexture(0), m_nFormat(0), m_nFilter(FILTER_LINEAR), m_nWidth(0), m_nHeight(0) {}

CResPVR::CResPVR(unsigned int /*unused*/) : CResPVR() {}

// The page must leave the static cache here, or the cache would keep a pointer to a destroyed
// object and a later eviction would write through it.
CResPVR::~CResPVR() {
    DeleteTexture();
    CResMosaic::ForgetPVR(this);
}

// Nothing is decoded at this point. The page is inflated in Upload each time a texture is made
// from it, and the inflated copy is not kept.
bool CResPVR::Parse(void* /*data*/) { return true; }

void CResPVR::Dump() { DeleteTexture(); }

bool CResPVR::ReadPage(const void* data, size_t size, CPVRPage& page) {
    page = CPVRPage();
    CByteReader reader(data, size);
    const uint32_t declared = reader.U32();
    if (reader.Failed() || declared < HEADER_SIZE) return false;
    unsigned char* buffer = quInflateImage(static_cast<const unsigned char*>(data) + 4, size - 4, declared);
    if (buffer == nullptr) return false;
    CByteReader header(buffer, declared);
    header.Seek(8);
    const uint32_t format = header.U32();
    header.Seek(24);
    // Height is stored before width.
    const uint32_t height = header.U32();
    const uint32_t width = header.U32();
    header.Seek(48);
    const uint32_t metadata = header.U32();
    // The sum is made in 64 bits because a huge metadata length would wrap in 32 and pass the
    // test. The limits on width and height let Upload cast both to signed integers.
    if (header.Failed() || uint64_t{HEADER_SIZE} + metadata > declared || width == 0 || height == 0 ||
        width > INT_MAX || height > INT_MAX) {
        std::free(buffer);
        return false;
    }
    page.buffer = buffer;
    page.data = buffer + HEADER_SIZE + metadata;
    page.dataSize = declared - HEADER_SIZE - metadata;
    page.format = format;
    page.width = width;
    page.height = height;
    return true;
}

// Fills the texture that is bound at the time, so CreateTexture binds its new slot before coming
// here. The inflated page is freed whether or not the upload worked.
bool CResPVR::Upload(const void* data) {
    CPVRPage page;
    if (!ReadPage(data, data != nullptr ? m_nSize : 0, page)) {
        SDL_Log("Texture page %s cannot be read", m_pName != nullptr ? m_pName : "");
        return false;
    }
    m_nFormat = page.format;
    m_nWidth = static_cast<int32_t>(page.width);
    m_nHeight = static_cast<int32_t>(page.height);
    const bool uploaded =
        page.dataSize <= INT_MAX && DrawCompressedTexImage2D(m_nWidth, m_nHeight, static_cast<int>(page.format),
                                                             static_cast<int>(page.dataSize), page.data);
    std::free(page.buffer);
    if (!uploaded) SDL_Log("Texture page %s: format %u is not uploaded", m_pName != nullptr ? m_pName : "", m_nFormat);
    return uploaded;
}

bool CResPVR::TexImage(void* data) { return Upload(data); }

// m_nTexture is set only after the upload succeeds. On failure the new slot is deleted and the
// page is left with no texture and no place in the cache, since DeleteTexture has already taken it
// out.
bool CResPVR::CreateTexture(void* data) {
    DeleteTexture();
    const int slot = DrawGenTexture(static_cast<DrawFilter>(m_nFilter), false, WRAP_CLAMP, false);
    if (slot == 0) return false;
    DrawBindTexture(slot);
    if (!Upload(data)) {
        DrawDeleteTexture(slot);
        return false;
    }
    m_nTexture = slot;
    return true;
}

// The cache is ordered by use: the highest index is the page used last, index 0 the next to be
// evicted.
int CResPVR::GetCacheIndex() const {
    for (int i = CACHE_SIZE - 1; i >= 0; --i) {
        if (cache[i] == this) return i;
    }
    return -1;
}

// For a page at index 3, entries 0 to 2 move to 1 to 3 and index 0 becomes free. The order of the
// remaining pages does not change.
void CResPVR::LeaveCache() {
    const int index = GetCacheIndex();
    if (index < 0) return;
    // The entries less recent than this one move up; the free place stays at the low end,
    // so it is the first one used.
    std::memmove(cache + 1, cache, static_cast<size_t>(index) * sizeof(CResPVR*));
    cache[0] = nullptr;
}

void CResPVR::DeleteTexture() {
    LeaveCache();
    if (m_nTexture != 0) DrawDeleteTexture(m_nTexture);
    m_nTexture = 0;
}

// Each page's texture number is cleared along with its entry, so the next Demand finds no texture
// and builds a new one.
void CResPVR::EmptyCache() {
    for (CResPVR*& page : cache) {
        if (page != nullptr) {
            if (page->m_nTexture != 0) DrawDeleteTexture(page->m_nTexture);
            page->m_nTexture = 0;
        }
        page = nullptr;
    }
}

// Makes the page ready for drawing and marks it as the most recently used. A page that still has
// its texture only moves to the top of the cache; otherwise its bytes are demanded, a texture is
// made and the page at index 0 gives up its own. Null means that there is no usable texture.
void* CResPVR::Demand() {
    const int index = GetCacheIndex();
    if (m_nTexture != 0 && index >= 0) {
        // Closes the gap this page leaves: at index 2, the entries from 3 upwards each move down
        // by one, which frees the top place.
        std::memmove(cache + index, cache + index + 1, static_cast<size_t>(CACHE_SIZE - 1 - index) * sizeof(CResPVR*));
        cache[CACHE_SIZE - 1] = this;
        return m_pData;
    }
    void* bytes = CRes::Demand();
    if (bytes == nullptr) return nullptr;
    // The texture is made before anything leaves the cache, so a page that cannot be used
    // costs no other page its texture.
    if (!CreateTexture(bytes)) return nullptr;
    // This page cannot be in the cache twice, because CreateTexture removed it first. Index 0 is
    // null while there is still room, and then no page loses its texture.
    CResPVR* oldest = cache[0];
    std::memmove(cache, cache + 1, (CACHE_SIZE - 1) * sizeof(CResPVR*));
    cache[CACHE_SIZE - 1] = this;
    if (oldest != nullptr) {
        if (oldest->m_nTexture != 0) DrawDeleteTexture(oldest->m_nTexture);
        oldest->m_nTexture = 0;
    }
    return bytes;
}

// ---------------------------------------------------------------------------------------
// CResTileSet

bool CResTileSet::Parse(void* data) {
    // Tiles come either as bare archive data, where m_nSize is already the size of one tile, or as
    // a whole file with its own header. For the file, the fields are changed to the same meaning:
    // m_pData at the first tile, m_nSize the bytes of one tile, m_nCount the number of tiles.
    // GetTileData then needs no distinction.
    m_pHeader = nullptr;
    m_bHeadered = false;
    if (data == nullptr) return false;
    if (!m_bMalloced && m_nZipIndex == -1) {
        // Archive bytes: the key file gave count and size, the manager mapped exactly that.
        return uint64_t{m_nCount} * m_nSize <= m_nFileSize;
    }
    auto* bytes = static_cast<unsigned char*>(data);
    if (!HasSignature(bytes, m_nSize, "TIS ", "V1  ") || m_nSize < HEADER_SIZE) return false;
    auto* header = reinterpret_cast<tisHeader_st*>(bytes);
    // Tiles of no bytes would make any count fit.
    if (header->nTileSize == 0 || uint64_t{header->nTiles} * header->nTileSize > m_nSize - HEADER_SIZE) return false;
    m_pHeader = header;
    // The count has to be saved before it is overwritten below; Dump puts it back.
    m_nSavedCount = m_nCount;
    m_pData = bytes + HEADER_SIZE;
    m_nSize = header->nTileSize;
    m_nCount = header->nTiles;
    m_bHeadered = true;
    return true;
}

// Undoes the changes Parse made for a file with a header, so that m_pData is again the start of
// the whole block. Clearing m_bHeadered keeps a second call from moving the pointer back twice.
void CResTileSet::Dump() {
    if (m_bHeadered && m_pData != nullptr) {
        m_pData = static_cast<unsigned char*>(m_pData) - HEADER_SIZE;
        m_nSize = m_nFileSize;
        m_nCount = m_nSavedCount;
    }
    m_bHeadered = false;
    m_pHeader = nullptr;
    // The bytes are the whole file again: they must be parsed again before use.
    m_bParsed = 0;
}

// Tiles lie one after another at a fixed size: with 12 bytes a tile, index 3 starts at byte 36.
// Null is returned for an index out of range and for a set that is not parsed.
unsigned char* CResTileSet::GetTileData(int index) {
    if (!m_bParsed || m_pData == nullptr || index < 0 || static_cast<uint32_t>(index) >= m_nCount) return nullptr;
    return static_cast<unsigned char*>(m_pData) + static_cast<size_t>(index) * m_nSize;
}

tagRGBQUAD* CResTileSet::GetTilePalette(int index) {
    if (IsPageTileSet()) return nullptr;
    return reinterpret_cast<tagRGBQUAD*>(GetTileData(index));
}

// A tile with its own palette begins with 256 colours of four bytes, so its pixels start 1024
// bytes in.
unsigned char* CResTileSet::GetTilePixels(int index) {
    unsigned char* tile = IsPageTileSet() ? nullptr : GetTileData(index);
    return tile != nullptr ? tile + 256 * sizeof(tagRGBQUAD) : nullptr;
}

// The size test makes sure that a whole entry lies behind the returned pointer, since the tile
// size comes from the data.
const tisPageTile_st* CResTileSet::GetPageTile(int index) {
    if (!IsPageTileSet() || m_nSize < PAGE_TILE_SIZE) return nullptr;
    return reinterpret_cast<const tisPageTile_st*>(GetTileData(index));
}

// Ties a tile to this set and finds the texture page it draws from. The page is cleared first, so
// every early return leaves the tile without one and not with the page of its former set.
void CResTileSet::SetTile(CResTile* tile, int index) {
    if (tile == nullptr) return;
    tile->m_pTileSet = this;
    tile->m_nTile = index;
    tile->m_pPVR = nullptr;
    const tisPageTile_st* entry = GetPageTile(index);
    if (entry == nullptr || entry->nPage < 0 || m_pName == nullptr || m_pName[0] == '\0') return;
    // The name's first character, its third to eighth (none for a name of one character)
    // and the page number.
    const char* rest = m_pName[1] != '\0' ? m_pName + 2 : "";
    char name[32];
    // For a set named AB1234N and page 5 this gives A1234N05. Page numbers below 10 get a leading
    // zero.
    std::snprintf(name, sizeof name, "%c%.6s%02d", m_pName[0], rest, static_cast<int>(entry->nPage));
    // The cast gives null when there is no such resource or when it is of another class.
    auto* page = dynamic_cast<CResPVR*>(dimmGetResObject(CResRef(name), 1028, false));
    if (page == nullptr) return;
    page->SetFilter(CResPVR::FILTER_NEAREST);
    tile->m_pPVR = page;
}

// ---------------------------------------------------------------------------------------
// CResPLT

bool CResPLT::Parse(void* data) {
    m_pHeader = nullptr;
    m_pPixels = nullptr;
    auto* bytes = static_cast<unsigned char*>(data);
    if (bytes == nullptr || m_nSize < HEADER_SIZE || !HasSignature(bytes, m_nSize, "PLT ", "V1  ")) return false;
    auto* header = reinterpret_cast<pltHeader_st*>(bytes);
    const uint32_t width = header->nWidth;
    const uint32_t height = header->nHeight;
    // Two bytes a pixel behind the header. The bound divides the pixels there are instead of
    // multiplying the dimensions, which can wrap around to a small number.
    const uint64_t pixels = (m_nSize - HEADER_SIZE) / 2;
    // With bytes for 10 pixels and a width of 3, a height of 3 passes, since 10 / 3 is 3, and a
    // height of 4 is refused. The test for zero width guards the division.
    if (width > INT32_MAX || height > INT32_MAX || (width != 0 && height > pixels / width)) return false;
    m_pHeader = header;
    m_pPixels = bytes + HEADER_SIZE;
    return true;
}

void CResPLT::Dump() {
    m_pHeader = nullptr;
    m_pPixels = nullptr;
}

// Colours the image and hands it on as a 24-bit bitmap in memory under the given name. Each source
// pixel is an intensity and a range byte; the range picks one of the seven entries of colours, and
// that entry picks the row of the gradient bitmap in which the intensity is the column.
bool CResPLT::SaveToBitmap(const CResRef& name, int keep, unsigned char* colours) {
    if (m_pHeader == nullptr || m_pPixels == nullptr || colours == nullptr || !name.IsValid()) return false;
    auto* gradient = dynamic_cast<CResBitmap*>(dimmGetResObject(CResRef("mpal256"), 1, false));
    if (gradient == nullptr || gradient->Demand() == nullptr) return false;

    const uint64_t width = m_pHeader->nWidth;
    const uint64_t height = m_pHeader->nHeight;
    // Bitmap rows fill whole 4-byte units, and width % 4 is exactly the padding for three bytes a
    // pixel: a width of 5 gives 15 + 1 = 16, a width of 6 gives 18 + 2 = 20.
    const uint64_t rowBytes = width * 3 + width % 4;
    // Parse limits both dimensions to INT32_MAX, so this product fits in 64 bits and the test
    // below sees the true size.
    const uint64_t total = rowBytes * height + CResBitmap::HEADERS_SIZE;
    if (total > INT_MAX) return false;
    auto* bitmap = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(total), 1));
    if (bitmap == nullptr) return false;

    CFieldWriter out(bitmap);
    // The 14 bytes of the file header, followed by the 40 bytes of the information header.
    out.Bytes("BM", 2).U32(static_cast<uint32_t>(total)).U32(0).U32(CResBitmap::HEADERS_SIZE);
    out.U32(40).U32(static_cast<uint32_t>(width)).U32(static_cast<uint32_t>(height)).U16(1).U16(24).U32(0).U32(0);
    out.U32(0).U32(0).U32(16777216).U32(0);

    // Which of the seven colour slots each range byte uses.
    static const int SLOT_OF_RANGE[RANGE_COUNT] = {3, 6, 0, 5, 4, 1, 2};
    for (uint64_t y = 0; y < height; ++y) {
        unsigned char* row = bitmap + CResBitmap::HEADERS_SIZE + y * rowBytes;
        // Rows keep their stored order. Since a bitmap with a positive height is bottom-up, the
        // first source row becomes the lowest one of the picture.
        const unsigned char* source = m_pPixels + y * width * 2;
        for (uint64_t x = 0; x < width; ++x) {
            const unsigned char intensity = source[x * 2];
            const unsigned char range = source[x * 2 + 1];
            // Skipped pixels stay black, because calloc cleared the whole bitmap.
            if (range >= RANGE_COUNT) continue;
            tagRGBQUAD colour{};
            if (!gradient->GetPixelColor(intensity, colours[SLOT_OF_RANGE[range]], colour)) continue;
            row[x * 3] = colour.rgbBlue;
            row[x * 3 + 1] = colour.rgbGreen;
            row[x * 3 + 2] = colour.rgbRed;
        }
    }
    CRes* target = dimmGetResObject(name, 1, true);
    dimmServiceFromMemory(target, bitmap, static_cast<int>(total), keep == 0, false);
    return true;
}

// ---------------------------------------------------------------------------------------
// CResBitmap

CResBitmap::CResBitmap()
    : m_pDecoded(nullptr), m_nTexture(0), m_nColors(-1), m_nRowLength(0), m_pPixels(nullptr), m_pFileHeader(nullptr),
      m_pInfoHeader(nullptr), m_pColorTable(nullptr), m_nBitCount(-1) {}

CResBitmap::CResBitmap(unsigned int /*unused*/) : CResBitmap() {}

CResBitmap::~CResBitmap() { Dump(); }

// m_pPixels is never freed itself: it points either into the resource's bytes or at m_pDecoded.
// Both are cleared together so that neither outlives the memory. The texture is left alone; Dump
// deletes it as well.
void CResBitmap::Forget() {
    std::free(m_pDecoded);
    m_pDecoded = nullptr;
    m_nColors = -1;
    m_nRowLength = 0;
    m_pPixels = nullptr;
    m_nPixelBytes = 0;
    m_pFileHeader = nullptr;
    m_pInfoHeader = nullptr;
    m_pColorTable = nullptr;
    m_nBitCount = -1;
}

void CResBitmap::Dump() {
    Forget();
    if (m_nTexture != 0) DrawDeleteTexture(m_nTexture);
    m_nTexture = 0;
}

// Drops the parsed state but keeps the texture. With m_bParsed cleared, the headers and pixels are
// set up anew by the next parse.
void CResBitmap::ReleaseLoadedBitmap() {
    m_bParsed = 0;
    Forget();
}

void CResBitmap::DemandLoadedBitmap() { Demand(); }

// Checks the headers, finds the colour table and locates the pixels. The header and table pointers
// refer to the resource's own bytes, so they hold only as long as those do. Images with 24 or 32
// bits have no table and keep a colour count of -1.
bool CResBitmap::Parse(void* data) {
    Forget();
    auto* bytes = static_cast<unsigned char*>(data);
    const uint32_t size = m_nSize;
    if (bytes == nullptr || size < HEADERS_SIZE || bytes[0] != 'B' || bytes[1] != 'M') return false;
    auto* fileHeader = reinterpret_cast<bmpFileHeader_st*>(bytes);
    auto* info = reinterpret_cast<bmpInfoHeader_st*>(bytes + FILE_HEADER_SIZE);
    // The later, larger information headers (108 and 124 bytes) begin with the 40-byte one
    // and say their own size; the colour table follows the header, whatever its size. A
    // smaller header has another layout.
    if (info->biSize < INFO_HEADER_SIZE || info->biSize > size - FILE_HEADER_SIZE) return false;
    const uint64_t tableStart = uint64_t{FILE_HEADER_SIZE} + info->biSize;
    // Rows are read bottom-up; a negative height (top-down rows) is not supported.
    if (info->biWidth < 0 || info->biHeight < 0) return false;
    const uint64_t width = static_cast<uint64_t>(info->biWidth);
    const uint64_t height = static_cast<uint64_t>(info->biHeight);
    const uint32_t pixelOffset = fileHeader->bfOffBits;
    const int bits = info->biBitCount;
    uint64_t rowLength = 0; // in 4-byte units
    // Each row is rounded up to whole 4-byte units. A width of 9 at 4 bits needs 5 bytes and gives
    // (9 + 7) / 8 = 2 units; a width of 5 at 24 bits needs 15 bytes and gives (15 + 3) / 4 = 4
    // units.
    switch (bits) {
    case 4:
        rowLength = (width + 7) / 8;
        break;
    case 8:
        rowLength = (width + 3) / 4;
        break;
    case 24:
        rowLength = (width * 3 + 3) / 4;
        break;
    case 32:
        rowLength = width;
        break;
    default:
        return false;
    }
    if (bits <= 8) {
        // The table lies between the headers and the pixels; a count beyond it (or beyond
        // 256) would read pixels or foreign bytes as colours.
        uint64_t count = (info->biClrUsed == 0 || info->biClrUsed > 256) ? 256 : info->biClrUsed;
        const uint64_t tableEnd = std::min<uint64_t>(pixelOffset, size);
        // With the table at byte 54 and the pixels at byte 118 there is room for 64 / 4 = 16
        // colours, even if the header claims 256. Pixels that begin before the table leave none.
        count = std::min<uint64_t>(count, tableEnd > tableStart ? (tableEnd - tableStart) / 4 : 0);
        m_nColors = static_cast<int32_t>(count);
        m_pColorTable = count > 0 ? reinterpret_cast<tagRGBQUAD*>(bytes + tableStart) : nullptr;
    }
    // These must be set before Decompress, which takes the dimensions from m_pInfoHeader.
    m_pFileHeader = fileHeader;
    m_pInfoHeader = info;
    if (bits == 8 && info->biCompression == COMPRESSION_RLE8) {
        if (!Decompress(pixelOffset)) {
            Forget();
            return false;
        }
        return true;
    }
    const uint64_t pixelBytes = rowLength * 4 * height;
    // The offset is tested first, because size - pixelOffset would wrap around if the offset were
    // the larger.
    if (pixelOffset > size || pixelBytes > size - pixelOffset) {
        Forget();
        return false;
    }
    m_pPixels = bytes + pixelOffset;
    // Counts everything up to the end of the resource, not just the rows; GetPixelColor uses it to
    // tell whether a byte follows a pixel.
    m_nPixelBytes = size - pixelOffset;
    m_nRowLength = static_cast<int32_t>(rowLength);
    m_nBitCount = bits;
    return true;
}

// Expands run-length coded 8-bit pixels into a buffer of four bytes a pixel, in the same bottom-up
// row order. A stream that ends early still succeeds with what it painted. After a refusal, Parse
// clears the fields it had set.
bool CResBitmap::Decompress(uint32_t pixelOffset) {
    const uint64_t width = static_cast<uint64_t>(m_pInfoHeader->biWidth);
    const uint64_t height = static_cast<uint64_t>(m_pInfoHeader->biHeight);
    const uint64_t pixels = width * height;
    if (pixelOffset > m_nSize || pixels * 4 > UINT32_MAX) return false;
    const uint32_t coded = m_nSize - pixelOffset;
    // A pair of bytes paints at most 255 pixels; a stream that claims far more than its
    // runs could paint is refused rather than allocating for it.
    if (pixels > uint64_t{coded} * 256) return false;
    // Cleared memory matters here: pixels that the stream jumps over or never reaches stay zero.
    // The four extra bytes keep the allocation from being empty for an image without pixels.
    auto* out = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(pixels) * 4 + 4, 1));
    if (out == nullptr) return false;

    // This changes the table inside the resource's bytes, and each expanded pixel then carries its
    // red value in the fourth byte as well. Repeating it gives the same table. Without a table the
    // count is 0 and the loop does not run.
    for (int i = 0; i < m_nColors; ++i)
        m_pColorTable[i].rgbReserved = m_pColorTable[i].rgbRed;

    CByteReader reader(static_cast<unsigned char*>(m_pData) + pixelOffset, coded);
    uint64_t x = 0;
    uint64_t y = 0;
    // x moves on even when nothing is painted, so a run that is too long is cut at the right edge
    // and does not spill into the next row. An index beyond the table paints zeros.
    auto put = [&](unsigned char index) {
        if (x < width && y < height) {
            tagRGBQUAD colour{};
            if (index < m_nColors) colour = m_pColorTable[index];
            std::memcpy(out + (y * width + x) * 4, &colour, 4);
        }
        ++x;
    };
    while (y < height) {
        const unsigned char count = reader.U8();
        const unsigned char value = reader.U8();
        if (reader.Failed()) break;
        // A count above zero is a run: the bytes 3 and 7 paint three pixels of colour 7. After a
        // count of zero, the second byte is a command: 0 ends the row, 1 ends the image, 2 moves
        // the position, and a larger value announces that many literal pixels.
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            const unsigned char dx = reader.U8();
            const unsigned char dy = reader.U8();
            x += dx;
            y += dy;
        } else {
            const unsigned char* literal = reader.Bytes(value);
            if (literal == nullptr) break;
            for (int i = 0; i < value; ++i)
                put(literal[i]);
            // Literal pixels are padded to an even number of bytes: three pixels are followed by
            // one filler byte, which would otherwise be read as the next count.
            if (value & 1) reader.Skip(1);
        }
    }
    m_pDecoded = out;
    m_pPixels = out;
    m_nPixelBytes = static_cast<uint32_t>(pixels * 4);
    // At four bytes a pixel, a row takes exactly width units.
    m_nRowLength = static_cast<int32_t>(width);
    m_nBitCount = 32;
    return true;
}

// Gives the depth of the pixels as held in memory: 32 for an expanded run-length image, although
// its header says 8.
int CResBitmap::GetBitDepth() const { return m_pInfoHeader != nullptr ? m_nBitCount : -1; }

int CResBitmap::GetColorCount() const { return m_pInfoHeader != nullptr ? m_nColors : -1; }

void CResBitmap::GetImageDimensions(int& width, int& height) const {
    width = m_pInfoHeader != nullptr ? m_pInfoHeader->biWidth : 0;
    height = m_pInfoHeader != nullptr ? m_pInfoHeader->biHeight : 0;
}

void CResBitmap::GetImageDimensions(CSize& size) const {
    int width = 0, height = 0;
    GetImageDimensions(width, height);
    size.cx = width;
    size.cy = height;
}

// Gives the palette index of a pixel, with y counted from the top. Positions outside the image and
// images without a palette give 0, which is also a valid index.
unsigned char CResBitmap::GetPixelValue(int x, int y) const {
    if (m_pInfoHeader == nullptr || m_pPixels == nullptr || (m_nBitCount != 4 && m_nBitCount != 8)) return 0;
    const int width = m_pInfoHeader->biWidth;
    const int height = m_pInfoHeader->biHeight;
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    // The rows are bottom-up: in an image 10 high, y = 0 is stored row 9.
    const size_t row = static_cast<size_t>(height - 1 - y) * static_cast<size_t>(m_nRowLength) * 4;
    if (m_nBitCount == 8) return m_pPixels[row + static_cast<size_t>(x)];
    const unsigned char pair = m_pPixels[row + static_cast<size_t>(x) / 2];
    // Two pixels share a byte, the left one in the upper half: x = 5 is the lower half of byte 2.
    return (x % 2 == 0) ? static_cast<unsigned char>(pair >> 4) : static_cast<unsigned char>(pair & 0x0F);
}

// Palette images always give a colour: a position outside the image, or an index beyond the table,
// falls back to entry 0. A 24-bit image returns false outside its bounds and leaves colour
// untouched, as does an image of 32 bits.
bool CResBitmap::GetPixelColor(int x, int y, tagRGBQUAD& colour) const {
    if (m_pInfoHeader == nullptr || m_pPixels == nullptr) return false;
    const int width = m_pInfoHeader->biWidth;
    const int height = m_pInfoHeader->biHeight;
    const bool inside = x >= 0 && y >= 0 && x < width && y < height;
    if (m_nBitCount == 4 || m_nBitCount == 8) {
        const unsigned char index = inside ? GetPixelValue(x, y) : 0;
        colour = tagRGBQUAD{};
        if (m_pColorTable != nullptr) colour = m_pColorTable[index < m_nColors ? index : 0];
        return true;
    }
    if (m_nBitCount != 24 || !inside) return false;
    const size_t at =
        static_cast<size_t>(height - 1 - y) * static_cast<size_t>(m_nRowLength) * 4 + static_cast<size_t>(x) * 3;
    colour.rgbBlue = m_pPixels[at];
    colour.rgbGreen = m_pPixels[at + 1];
    colour.rgbRed = m_pPixels[at + 2];
    // The last pixel of an unpadded top row has no byte after it.
    colour.rgbReserved = at + 3 < m_nPixelBytes ? m_pPixels[at + 3] : 0;
    return true;
}

// ---------------------------------------------------------------------------------------
// CBmpFile

CBmpFile::CBmpFile(const CResRef& name) { m_cResHelper.SetResRef(name); }

unsigned char* CBmpFile::GetData() {
    CResBitmap* bitmap = m_cResHelper.GetRes();
    return bitmap != nullptr ? static_cast<unsigned char*>(bitmap->Demand()) : nullptr;
}

// The size is read after GetData, which demands the bitmap; its non-null result also shows that
// GetRes gave an object.
unsigned int CBmpFile::GetDataSize() { return GetData() != nullptr ? m_cResHelper.GetRes()->m_nSize : 0; }

// ---------------------------------------------------------------------------------------
// CResPng

CResPng::~CResPng() { Dump(); }

void CResPng::Dump() {
    if (m_nTexture != 0) DrawDeleteTexture(m_nTexture);
    m_nTexture = 0;
}

namespace {

// Whether the PNG's chunks (a length, a type, the data and a checksum each) all lie inside
// the bytes. The decoder gathers the image data in a buffer grown to each chunk's stated
// length before it reads it, so a few bytes that state gigabytes would be a gigabyte
// allocation; here a stated length never passes the end of the file.
bool PngChunksFitTheFile(const void* data, size_t size) {
    CByteReader reader(data, size);
    reader.Skip(8); // the signature, which the decoder checks
    while (reader.Ok() && reader.Remaining() > 0) {
        // PNG stores its numbers with the high byte first, unlike the other formats read here.
        const uint32_t length = reader.U32BE();
        const uint8_t* type = reader.Bytes(4);
        reader.Skip(length);
        reader.Skip(4); // the checksum
        // What follows the last chunk is not read (some tools append bytes there).
        if (type != nullptr && std::memcmp(type, "IEND", 4) == 0) break;
    }
    return reader.Ok();
}

} // namespace

// Returns four bytes a pixel, to be released with stbi_image_free. On every failure the result is
// null and both dimensions are 0. The dimensions are read from the header first, so their product
// can be checked before the decoder allocates for it.
unsigned char* CResPng::Decode(const void* data, size_t size, int& width, int& height) {
    width = height = 0;
    if (data == nullptr || size == 0 || size > INT_MAX || !PngChunksFitTheFile(data, size)) return nullptr;
    const auto* bytes = static_cast<const stbi_uc*>(data);
    int channels = 0;
    if (!stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &channels)) {
        width = height = 0;
        return nullptr;
    }
    // Even at one bit per pixel the stream cannot hold more than this many pixels.
    if (uint64_t(width) * uint64_t(height) > uint64_t{size} * MAX_INFLATE_RATIO * 8) {
        width = height = 0;
        return nullptr;
    }
    unsigned char* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
    if (pixels == nullptr) width = height = 0;
    return pixels;
}

bool CResPng::Parse(void* data) {
    // Deletes the texture of an earlier parse, whose number would otherwise be overwritten and
    // lost.
    Dump();
    int width = 0, height = 0;
    unsigned char* pixels = Decode(data, data != nullptr ? m_nSize : 0, width, height);
    if (pixels == nullptr) return false;
    if (g_pQuorin != nullptr && g_pQuorin->m_bBGRA) {
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        // The decoder delivers red first; swapping bytes 0 and 2 of each pixel gives blue first,
        // while green and alpha stay in place.
        for (size_t i = 0; i < count; ++i)
            std::swap(pixels[i * 4], pixels[i * 4 + 2]);
    }
    m_nWidth = width;
    m_nHeight = height;
    m_nTexture = DrawGenTexture(GL_NEAREST, false, WRAP_CLAMP, false);
    if (m_nTexture != 0) {
        DrawBindTexture(m_nTexture);
        ::TexImage(width, height, pixels, false);
    }
    // The pixels are needed only for the upload; afterwards the object keeps just the texture and
    // the dimensions.
    stbi_image_free(pixels);
    return true;
}
