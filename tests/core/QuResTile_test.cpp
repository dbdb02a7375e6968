/*
 * Checks how texture pages, tilesets, paper-doll images, bitmaps and PNG images are read from
 * bytes, refused when damaged, and turned into pixels or textures. Most tests build a file in
 * memory, patch single fields at fixed offsets, serve it under a resource name and call Demand,
 * where null means refused. Texture pages share the static CResPVR::cache, whose 128 slots run
 * from least recently used at 0 to most recent at 127, so the order of Demand calls decides the
 * results there. Tilesets find their pages by name, and a painted doll comes back as a bitmap
 * resource.
 */
#include "core/QuResTile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "QuResImageFixture.h"

using namespace imagetest;

namespace {

// ---------------------------------------------------------------------------------------
// Texture pages

TEST(PvrzPages, HeaderFieldsAndTextureDataAreTakenFromTheirPlaces) {
    CImageBytes texels(32);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<unsigned char>(i + 1);
    // The format is a 64-bit field with 0xABCD in its upper half, which the reader must drop. The
    // 20 metadata bytes sit between the 52-byte header and the texels, so the texture data starts
    // at 72 and not at 52.
    const CImageBytes file = WritePvrz(MakePvrContainer(PVR_FORMAT_DXT5 | (uint64_t{0xABCD} << 32), 12, 4, texels, 20));
    CPVRPage page;
    ASSERT_TRUE(CResPVR::ReadPage(file.data(), file.size(), page));
    EXPECT_EQ(page.format, PVR_FORMAT_DXT5) << "only the low 32 bits of the format";
    EXPECT_EQ(page.width, 12u);
    EXPECT_EQ(page.height, 4u);
    EXPECT_EQ(page.data, page.buffer + 52 + 20);
    ASSERT_EQ(page.dataSize, texels.size());
    EXPECT_EQ(std::memcmp(page.data, texels.data(), texels.size()), 0);
    // After a successful read the caller owns the buffer. page.data points into it, so the
    // comparison has to come before the free.
    std::free(page.buffer);
}

TEST(PvrzPages, DamagedPagesAreNotRead) {
    const CImageBytes container = MakePvrContainer(PVR_FORMAT_DXT1, 4, 4, MakeDxt1Solid(4, 4, 0));
    CImageBytes shortSize = WritePvrz(container), longSize = shortSize, huge = shortSize, broken = shortSize;
    // The first 4 bytes of the file state the unpacked size and lie outside the compressed stream,
    // so they can be patched after packing.
    PokeImageU32(shortSize, 0, static_cast<uint32_t>(container.size() - 1));
    PokeImageU32(longSize, 0, static_cast<uint32_t>(container.size() + 1));
    PokeImageU32(huge, 0, 0xFFFFFFFFu);
    // Byte 6 lies behind the 4-byte size, so this flip damages the stream and leaves the stated
    // size correct.
    broken[6] ^= 0x55;
    // These fields belong to the container inside the stream, so they are patched before WritePvrz
    // packs it. Metadata of 100 bytes would put the texels at 52 + 100 = 152, far behind the end
    // of a container with a single 8-byte block.
    CImageBytes metadataOutside = container, noWidth = container;
    PokeImageU32(metadataOutside, 48, 100);
    PokeImageU32(noWidth, 28, 0);
    const std::pair<const char*, CImageBytes> cases[] = {
        {"stated size too small", shortSize},
        {"stated size too large", longSize},
        {"more than the stream could hold", huge},
        {"damaged stream", broken},
        {"metadata past the end", WritePvrz(metadataOutside)},
        {"no width", WritePvrz(noWidth)},
        {"shorter than a header", WritePvrz(CImageBytes(container.begin(), container.begin() + 51))},
        {"no size", CImageBytes{1, 0}},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        CPVRPage page;
        EXPECT_FALSE(CResPVR::ReadPage(bytes.data(), bytes.size(), page));
        // A failed read leaves no buffer behind, so the caller has nothing to free.
        EXPECT_EQ(page.buffer, nullptr);
    }
}

class ResPVR : public CImageResourceTest {
  protected:
    // Serves count pages "P0000" ... of 4 x 4 texels.
    std::vector<CResPVR*> ServePages(int count) {
        std::vector<CResPVR*> pages;
        const CImageBytes bytes = WriteSolidPvrz(4, 4, 0x001F);
        for (int i = 0; i < count; ++i) {
            // Adding 10000 and cutting the first digit pads the number with zeros: i = 7 gives
            // "10007", then "0007", and the name "P0007".
            const std::string name = "P" + std::to_string(10000 + i).substr(1);
            pages.push_back(ServeAs<CResPVR>(name.c_str(), TYPE_PVRZ, bytes));
        }
        return pages;
    }
    // Copies all 128 slots, so that a later comparison covers the order of the pages as well as
    // which ones are present.
    static std::vector<CResPVR*> Cache() { return std::vector<CResPVR*>(CResPVR::cache, CResPVR::cache + 128); }
};

TEST_F(ResPVR, DemandUploadsThePageInItsColour) {
    auto* page = ServeAs<CResPVR>("MOS0001", TYPE_PVRZ, WriteSolidPvrz(8, 8, 0xF800)); // red
    // Linear is the filter a page has before anything uses it; a tileset switches its pages to
    // nearest, as the archive tileset test shows.
    EXPECT_EQ(page->m_nFilter, CResPVR::FILTER_LINEAR);
    ASSERT_NE(page->Demand(), nullptr);
    ASSERT_NE(page->m_nTexture, 0);
    EXPECT_EQ(page->m_nFormat, PVR_FORMAT_DXT1);
    EXPECT_EQ(page->m_nWidth, 8);
    EXPECT_EQ(page->m_nHeight, 8);
    // The last slot is the place of the page demanded most recently, even while the rest of the
    // cache is empty.
    EXPECT_EQ(page->GetCacheIndex(), 127);
    const std::vector<uint32_t> frame = DrawTexture(page->m_nTexture, 8, 8);
    // Frame values are 0xAABBGGRR, so the 5-6-5 red 0xF800 reads back as 0xFF0000FF. The point
    // (20, 20) lies outside the 8 x 8 page and shows the opaque black background.
    EXPECT_EQ(At(frame, 3, 3), 0xFF0000FFu);
    EXPECT_EQ(At(frame, 20, 20), 0xFF000000u);
}

TEST_F(ResPVR, APageTheDrawingLayerCannotTakeCostsNoOtherPageItsTexture) {
    // The cache has to be full here: only then would a page that is admitted before its upload
    // succeeds push out pages[0], the oldest. Comparing the whole cache afterwards also catches a
    // mere change of order.
    std::vector<CResPVR*> pages = ServePages(128);
    for (CResPVR* page : pages)
        ASSERT_NE(page->Demand(), nullptr);
    const std::vector<CResPVR*> before = Cache();
    auto* rgba = ServeAs<CResPVR>("RGBA", TYPE_PVRZ, WriteSolidPvrz(4, 4, 0x001F, false));
    auto* damaged = ServeAs<CResPVR>("DAMAGED", TYPE_PVRZ, CImageBytes{9, 9, 9, 9, 9});
    EXPECT_EQ(rgba->Demand(), nullptr);
    EXPECT_EQ(damaged->Demand(), nullptr);
    EXPECT_EQ(rgba->m_nTexture, 0);
    EXPECT_EQ(Cache(), before);
    EXPECT_NE(pages[0]->m_nTexture, 0);
}

TEST_F(ResPVR, The129thPageEvictsTheLeastRecentlyUsed) {
    std::vector<CResPVR*> pages = ServePages(129);
    for (int i = 0; i < 128; ++i)
        ASSERT_NE(pages[i]->Demand(), nullptr);
    // Pages fill the cache in the order of demand, so the first one has moved down to slot 0 and
    // the last one sits in slot 127.
    EXPECT_EQ(Cache(), std::vector<CResPVR*>(pages.begin(), pages.begin() + 128));

    // Using page 0 again makes page 1 the least recently used.
    const int textureOfZero = pages[0]->m_nTexture;
    ASSERT_NE(pages[0]->Demand(), nullptr);
    EXPECT_EQ(pages[0]->m_nTexture, textureOfZero) << "a cached page keeps its texture";
    EXPECT_EQ(CResPVR::cache[127], pages[0]);
    EXPECT_EQ(CResPVR::cache[0], pages[1]);

    // The slots now hold pages 1 to 127 and then 0. Page 128 pushes page 1 out of slot 0 and the
    // others move down by one, which puts page 2 at 0, page 0 at 126 and page 128 at 127.
    ASSERT_NE(pages[128]->Demand(), nullptr);
    EXPECT_EQ(pages[1]->m_nTexture, 0);
    // An evicted page loses its texture and reports -1, the index of a page that is in no slot.
    EXPECT_EQ(pages[1]->GetCacheIndex(), -1);
    EXPECT_EQ(CResPVR::cache[127], pages[128]);
    EXPECT_EQ(CResPVR::cache[126], pages[0]);
    EXPECT_EQ(CResPVR::cache[0], pages[2]);

    // The evicted page comes back with a new texture and pushes out the next oldest.
    ASSERT_NE(pages[1]->Demand(), nullptr);
    EXPECT_NE(pages[1]->m_nTexture, 0);
    EXPECT_EQ(pages[2]->m_nTexture, 0);

    // Demanding the most recent page changes nothing.
    const std::vector<CResPVR*> order = Cache();
    pages[1]->Demand();
    EXPECT_EQ(Cache(), order);
}

TEST_F(ResPVR, LeavingTheCacheFreesTheTexture) {
    // Pages 0, 1 and 2 take slots 125, 126 and 127. When page 1 leaves, page 0 moves up from 125
    // to 126 and slot 125 becomes null.
    std::vector<CResPVR*> pages = ServePages(3);
    for (CResPVR* page : pages)
        page->Demand();
    // Dropping the middle page keeps the others in order, the free place at the old end.
    dimmDump(pages[1]);
    EXPECT_EQ(pages[1]->m_nTexture, 0);
    EXPECT_EQ(CResPVR::cache[127], pages[2]);
    EXPECT_EQ(CResPVR::cache[126], pages[0]);
    EXPECT_EQ(CResPVR::cache[125], nullptr);
    // Created outside the cache, a texture stays outside it.
    Serve(pages[1]->m_pName, TYPE_PVRZ, WriteSolidPvrz(4, 4, 0));
    // The qualified call runs the base class's Demand, which supplies the bytes but bypasses the
    // page's own Demand, the one that enters a page into the cache. CreateTexture then works on
    // those bytes alone.
    ASSERT_TRUE(pages[1]->CreateTexture(pages[1]->CRes::Demand()));
    EXPECT_NE(pages[1]->m_nTexture, 0);
    EXPECT_EQ(pages[1]->GetCacheIndex(), -1);

    CResPVR::EmptyCache();
    EXPECT_EQ(pages[0]->m_nTexture, 0);
    EXPECT_EQ(pages[2]->m_nTexture, 0);
    // Emptying must clear the slots too, since a pointer left behind would name a page that no
    // longer has a texture.
    EXPECT_EQ(Cache(), std::vector<CResPVR*>(128, nullptr));
}

// ---------------------------------------------------------------------------------------
// Tilesets

class ResTileSet : public CImageResourceTest {};

TEST_F(ResTileSet, ALooseTilesetSkipsItsHeader) {
    std::vector<uint8_t> pixels(64 * 64);
    // A period of 251 does not divide into the 64-byte rows, so neighbouring rows differ and an
    // offset wrong by whole rows would be noticed.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i % 251);
    CPaletteColours colours(256, 0x123456);
    // Tile 0 is left blank so that the checks on tile 1 depend on the right stride between tiles.
    const CImageBytes bytes = WriteTisPaletteTiles({MakeTisPaletteTile({}, {}), MakeTisPaletteTile(colours, pixels)});
    auto* tiles = ServeAs<CResTileSet>("AR0100", TYPE_TIS, bytes);
    unsigned char* start = static_cast<unsigned char*>(tiles->m_pData);
    ASSERT_NE(tiles->Demand(), nullptr);
    // Demand moves m_pData behind the 24-byte header, so it no longer equals the address of the
    // allocated block. That is why start is recorded beforehand, and why the dump below has to
    // restore the address.
    EXPECT_EQ(tiles->m_pData, start + 24);
    EXPECT_EQ(tiles->GetTileCount(), 2);
    // A palette tile is 256 colours of 4 bytes plus 64 x 64 indices: 1024 + 4096 = 5120.
    EXPECT_EQ(tiles->GetTileSize(), 5120);
    EXPECT_EQ(tiles->GetTilePalette(1)[0].rgbRed, 0x12);
    EXPECT_EQ(std::memcmp(tiles->GetTilePixels(1), pixels.data(), pixels.size()), 0);
    // Valid tile numbers run from 0 to count - 1. Both ends are tried, and a palette tileset also
    // has no page entry to return, whatever the tile number.
    EXPECT_EQ(tiles->GetTileData(2), nullptr);
    EXPECT_EQ(tiles->GetTileData(-1), nullptr);
    EXPECT_EQ(tiles->GetPageTile(0), nullptr);
    CResTile tile;
    tiles->SetTile(&tile, 1);
    EXPECT_EQ(tile.m_pTileSet, tiles);
    EXPECT_EQ(tile.m_nTile, 1);
    EXPECT_EQ(tile.m_pPVR, nullptr);
    // Dump hands the manager the block it allocated (the sanitizer checks the free).
    dimmDump(tiles);
    EXPECT_EQ(tiles->m_pHeader, nullptr);
}

TEST_F(ResTileSet, DamagedLooseTilesetsAreRefused) {
    CImageBytes tooMany = WriteTisPageTiles({{1, 0, 0}, {2, 0, 0}});
    // Offset 8 holds the tile count. The file carries two tiles, so a count of 3 reaches past its
    // end.
    PokeImageU32(tooMany, 8, 3);
    CImageBytes hugeTiles = WriteTisPageTiles({{1, 0, 0}});
    // Offset 12 holds the tile size. This value has the top bit set, so it would be negative as a
    // signed 32-bit number.
    PokeImageU32(hugeTiles, 12, 0x80000000u);
    CImageBytes emptyTiles = WriteTisPageTiles({{1, 0, 0}});
    // With a tile size of 0 any count would seem to fit into the file, so the size has to be
    // refused by itself.
    PokeImageU32(emptyTiles, 12, 0);
    CImageBytes wrong = WriteTisPageTiles({{1, 0, 0}});
    wrong[4] = 'X';
    int n = 0;
    // Each file gets a name of its own, so no result can come from a resource served earlier. The
    // last one ends after its first four bytes, before any of the fields.
    for (const CImageBytes& bytes : {tooMany, hugeTiles, emptyTiles, wrong, CImageBytes{'T', 'I', 'S', ' '}}) {
        const std::string name = "BAD" + std::to_string(n++);
        EXPECT_EQ(Serve(name.c_str(), TYPE_TIS, bytes)->Demand(), nullptr) << name;
    }
}

TEST_F(ResTileSet, ArchivePageTilesFindTheirPagesByName) {
    // Each entry gives a page number and the x and y of the tile on that page; false leaves out
    // the file header, as in an archive.
    CImageBytes tilesBytes = WriteTisPageTiles({{3, 64, 128}, {-1, 0, 0}, {7, 0, 0}}, false);
    // The page name is the tileset's name without its second letter, followed by the page number
    // in two digits: AB1234 and page 3 give A123403.
    auto* page = ServeAs<CResPVR>("A123403", TYPE_PVRZ, WriteSolidPvrz(4, 4, 0));
    auto* tiles = dynamic_cast<CResTileSet*>(dimmGetResObject(CResRef("AB1234"), TYPE_TIS, true));
    ASSERT_NE(tiles, nullptr);
    // As the manager maps a tileset of an archive: the tiles only, count and size from the key.
    tiles->m_pData = tilesBytes.data();
    // For an archive tileset m_nSize is the size of one tile, 12 bytes for a page entry, and
    // m_nFileSize is that of all three together.
    tiles->m_nSize = 12;
    tiles->m_nCount = 3;
    tiles->m_nFileSize = static_cast<uint32_t>(tilesBytes.size());
    // The bytes are set by hand here instead of being loaded, so Parse is called directly and the
    // flag has to follow its result.
    tiles->m_bParsed = tiles->Parse(tiles->m_pData) ? 1 : 0;
    ASSERT_TRUE(tiles->m_bParsed);
    // There is no header to skip, so the pointer must stay where it was, unlike with a loose
    // tileset.
    EXPECT_EQ(tiles->m_pData, tilesBytes.data());
    ASSERT_NE(tiles->GetPageTile(0), nullptr);
    EXPECT_EQ(tiles->GetPageTile(0)->nY, 128);

    CResTile tile;
    tiles->SetTile(&tile, 0);
    EXPECT_EQ(tile.m_pPVR, page);
    // Attaching the page to a tile changed its filter from linear to nearest.
    EXPECT_EQ(page->m_nFilter, CResPVR::FILTER_NEAREST);
    tiles->SetTile(&tile, 1);
    EXPECT_EQ(tile.m_pPVR, nullptr) << "page -1: no image";
    tiles->SetTile(&tile, 2);
    EXPECT_EQ(tile.m_pPVR, nullptr) << "A123407 does not exist";
    tiles->SetTile(&tile, 3);
    EXPECT_EQ(tile.m_pPVR, nullptr) << "no tile 3";
    tiles->m_pData = nullptr; // the bytes are the test's
    tiles->m_bParsed = 0;
}

// ---------------------------------------------------------------------------------------
// Paper-doll images

class ResPLT : public CImageResourceTest {};

TEST_F(ResPLT, SizeMustHoldEveryPixel) {
    // Each pixel takes 2 bytes, so 3 x 2 pixels need 12 behind the 24-byte header. One byte less,
    // as in SHORT, is refused.
    const CImageBytes good = WritePlt(3, 2, std::vector<uint8_t>(12, 1));
    auto* plt = ServeAs<CResPLT>("DOLL", TYPE_PLT, good);
    ASSERT_NE(plt->Demand(), nullptr);
    EXPECT_EQ(plt->GetWidth(), 3);
    EXPECT_EQ(plt->m_pPixels, static_cast<unsigned char*>(plt->m_pData) + 24);
    EXPECT_EQ(Serve("SHORT", TYPE_PLT, CImageBytes(good.begin(), good.end() - 1))->Demand(), nullptr);
    CImageBytes wrong = good;
    wrong[3] = 'X';
    EXPECT_EQ(Serve("WRONG", TYPE_PLT, wrong)->Demand(), nullptr);

    // Dimensions whose product (times two, plus the header) passes 2^64 and wraps around to
    // fewer bytes than the file has, among others that claim far more pixels than it holds.
    struct CDimensionCase {
        uint32_t width, height;
        size_t pixelBytes;
        bool accepted;
    };
    // For the first case 0x80000001 x 0xFFFFFFFE is 2^63 - 2; doubled it is 2^64 - 4, and adding
    // 24 wraps to 20, less than the 58 bytes of the file. A 64-bit sum alone would accept it. The
    // case 17 x 1 needs exactly its 34 bytes. The last case has no pixels, yet its height does not
    // fit a signed int.
    const CDimensionCase cases[] = {
        {0x80000001u, 0xFFFFFFFEu, 34, false}, // x 2 + 24 wraps to 20
        {0xFFFFFFFFu, 0xFFFFFFFFu, 34, false},
        {17, 1, 34, true},
        {17, 2, 34, false},
        {1, 17, 34, true},
        {0, 5, 0, true}, // no pixels at all
        {0, 0x80000000u, 0, false},
    };
    int n = 0;
    for (const CDimensionCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::string name = "DIM" + std::to_string(n++);
        auto* doll = ServeAs<CResPLT>(name.c_str(), TYPE_PLT,
                                      WritePlt(c.width, c.height, std::vector<uint8_t>(c.pixelBytes, 7)));
        EXPECT_EQ(doll->Demand() != nullptr, c.accepted);
        // A refused image reports width 0 and not the number its header claims.
        EXPECT_EQ(doll->GetWidth(), c.accepted ? static_cast<int>(c.width) : 0);
    }
}

TEST_F(ResPLT, SaveToBitmapPaintsFromTheGradientTable) {
    // The gradient table: colour (x, 10y, 200) at column x, row y (from the top).
    CBmpImage gradient{256, 20, 24, {}, {}, 0};
    for (uint32_t y = 0; y < 20; ++y) {
        // Red tells the column and green tells the row, so a painted pixel shows which cell of the
        // table it was taken from.
        for (uint32_t x = 0; x < 256; ++x)
            gradient.pixels.push_back((x << 16) | ((10 * y) << 8) | 200);
    }
    // The bytes come in pairs: first the column in the gradient table, then the range that selects
    // the row. The nine pixels cover ranges 0 to 6 and two values above them.
    auto* plt = ServeAs<CResPLT>("DOLL", TYPE_PLT,
                                 WritePlt(3, 3, {10, 0, 20, 1, 30, 2, 40, 3, 50, 4, 60, 5, 70, 6, 80, 7, 90, 255}));
    unsigned char colours[7] = {11, 12, 13, 14, 15, 16, 17};
    // MPAL256 is not served yet, so painting fails, and it must not leave a half-made PAINTED
    // resource behind.
    EXPECT_FALSE(plt->SaveToBitmap(CResRef("PAINTED"), 0, colours)) << "no gradient table";
    EXPECT_FALSE(dimmResourceExists("PAINTED", TYPE_BMP));

    Serve("MPAL256", TYPE_BMP, CBmpWriter::Build(gradient));
    ASSERT_NE(plt->Demand(), nullptr);
    ASSERT_TRUE(plt->SaveToBitmap(CResRef("PAINTED"), 0, colours));
    auto* bitmap = dynamic_cast<CResBitmap*>(dimmGetResObject(CResRef("PAINTED"), TYPE_BMP, false));
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bitmap->Demand(), nullptr);
    EXPECT_EQ(bitmap->GetBitDepth(), 24);
    // A row of three 24-bit pixels is 9 bytes, padded to 12. Three rows make 36, and the headers
    // add 54, which gives 90.
    EXPECT_EQ(bitmap->m_nSize, (3u * 3 + 3) * 3 + 54);
    const uint32_t coloursUsed = bitmap->m_pInfoHeader->biClrUsed;
    EXPECT_EQ(coloursUsed, 16777216u);
    // Range r uses slot {3, 6, 0, 5, 4, 1, 2}[r]; stored row 0 is the bitmap's bottom row.
    const int slotOfRange[7] = {3, 6, 0, 5, 4, 1, 2};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE("pixel " + std::to_string(i));
        tagRGBQUAD colour{};
        ASSERT_TRUE(bitmap->GetPixelColor(i % 3, 2 - i / 3, colour));
        // Pixel 0 has column 10 and range 0. Range 0 uses slot 3, where colours holds 14, so row
        // 14 of the table gives (10, 140, 200).
        if (i < 7) {
            EXPECT_EQ(colour.rgbRed, 10 * (i + 1));
            EXPECT_EQ(colour.rgbGreen, static_cast<uint8_t>(10 * colours[slotOfRange[i]]));
            EXPECT_EQ(colour.rgbBlue, 200);
        } else {
            EXPECT_EQ(colour.rgbRed + colour.rgbGreen + colour.rgbBlue, 0) << "a range above 6 stays black";
        }
    }
    // The gradient table is present by now, so these calls fail because of the empty name and the
    // missing colours.
    EXPECT_FALSE(plt->SaveToBitmap(CResRef(""), 0, colours));
    EXPECT_FALSE(plt->SaveToBitmap(CResRef("PAINTED"), 0, nullptr));
}

// ---------------------------------------------------------------------------------------
// Bitmaps

class ResBitmap : public CImageResourceTest {};

// Entry i is 0x010203 x (i + 1), so entry 4 is 0x050A0F. Entry 0 is not black, which keeps a real
// lookup of it apart from pixels that were never written.
CPaletteColours Palette(size_t count) {
    CPaletteColours colours(count);
    for (size_t i = 0; i < count; ++i)
        colours[i] = static_cast<uint32_t>(0x010203 * (i + 1));
    return colours;
}

TEST_F(ResBitmap, EveryDepthReadsItsPixelsFromTheTop) {
    const int width = 5, height = 3; // rows padded at every depth
    for (uint16_t bits : {4, 8, 24, 32}) {
        SCOPED_TRACE("bits " + std::to_string(bits));
        CBmpImage image{width, height, bits, {}, {}, 0};
        for (int i = 0; i < width * height; ++i) {
            // The values stay inside the palette: at 8 bits the highest is 14 x 13 = 182. The
            // deeper formats start at 0x80000000, so at 32 bits the fourth byte is tested too.
            image.pixels.push_back(bits == 4   ? static_cast<uint32_t>(i % 16)
                                   : bits == 8 ? static_cast<uint32_t>(i * 13)
                                               : 0x80000000u + static_cast<uint32_t>(i) * 0x010305);
        }
        if (bits <= 8) image.palette = Palette(bits == 4 ? 16 : 256);
        const std::string name = "BMP" + std::to_string(bits);
        auto* bitmap = ServeAs<CResBitmap>(name.c_str(), TYPE_BMP, CBmpWriter::Build(image));
        ASSERT_NE(bitmap->Demand(), nullptr);
        EXPECT_EQ(bitmap->GetBitDepth(), bits);
        int w = 0, h = 0;
        bitmap->GetImageDimensions(w, h);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        // -1 stands for a depth without a colour table, which is different from a table with no
        // entries.
        EXPECT_EQ(bitmap->GetColorCount(), bits == 4 ? 16 : bits == 8 ? 256 : -1);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t value = image.pixels[y * width + x];
                tagRGBQUAD colour{};
                if (bits <= 8) {
                    EXPECT_EQ(bitmap->GetPixelValue(x, y), value);
                    ASSERT_TRUE(bitmap->GetPixelColor(x, y, colour));
                    const uint32_t expected = image.palette[value];
                    EXPECT_EQ(colour.rgbRed, (expected >> 16) & 0xFF);
                    EXPECT_EQ(colour.rgbBlue, expected & 0xFF);
                } else if (bits == 24) {
                    // Without a palette there is no index to return, so the value is 0 for every
                    // pixel and only GetPixelColor tells the colour.
                    EXPECT_EQ(bitmap->GetPixelValue(x, y), 0);
                    ASSERT_TRUE(bitmap->GetPixelColor(x, y, colour));
                    EXPECT_EQ(colour.rgbRed, (value >> 16) & 0xFF);
                    EXPECT_EQ(colour.rgbGreen, (value >> 8) & 0xFF);
                    EXPECT_EQ(colour.rgbBlue, value & 0xFF);
                } else {
                    // GetPixelColor refuses 32-bit images, so the stored bytes are read directly.
                    EXPECT_FALSE(bitmap->GetPixelColor(x, y, colour));
                    uint32_t stored = 0;
                    // A 32-bit row is 5 x 4 = 20 bytes and needs no padding, so plain width
                    // arithmetic works. Rows are stored from the bottom, which makes y = 0 the
                    // last of them.
                    std::memcpy(&stored, bitmap->GetImageData() + ((height - 1 - y) * width + x) * 4, 4);
                    EXPECT_EQ(stored, value);
                }
            }
        }
        tagRGBQUAD outside{};
        EXPECT_EQ(bitmap->GetPixelValue(width, 0), 0);
        // Outside the image the pixel value is 0. At palette depths that still yields a colour,
        // entry 0, and counts as success; at 24 and 32 bits the call fails.
        EXPECT_EQ(bitmap->GetPixelColor(-1, 0, outside), bits <= 8);
        if (bits <= 8) {
            EXPECT_EQ(outside.rgbRed, (image.palette[0] >> 16) & 0xFF) << "the first entry outside";
        }
    }
}

TEST_F(ResBitmap, ColourCountStaysInsideTheTable) {
    struct CCase {
        uint16_t bits;
        size_t entries;
        uint32_t field;
        int expected;
    };
    // A field of 0 means a full table, 300 is cut to the 256 that 8 bits can address, and 20 is
    // taken as it stands. With only 16 entries in the file the count is 16, since 256 would run on
    // into the pixels.
    const CCase cases[] = {
        {8, 256, 0, 256}, {8, 256, 300, 256}, {8, 256, 20, 20}, {8, 16, 0, 16}, {4, 16, 0, 16}, {4, 16, 16, 16},
    };
    int n = 0;
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.entries) + " entries, field " +
                     std::to_string(c.field));
        CBmpImage image{2, 2, c.bits, {0, 1, 2, 3}, Palette(c.entries), c.field};
        const std::string name = "COUNT" + std::to_string(n++);
        auto* bitmap = ServeAs<CResBitmap>(name.c_str(), TYPE_BMP, CBmpWriter::Build(image));
        ASSERT_NE(bitmap->Demand(), nullptr);
        EXPECT_EQ(bitmap->GetColorCount(), c.expected);
    }
}

TEST_F(ResBitmap, RunLengthCodedBitmapsDecodeToColours) {
    const CPaletteColours palette = Palette(8);
    // 6 x 4, stored bottom-up. Row 0: a run of 3, then an even literal run of 4 that the
    // row's end cuts; row 1: an odd literal run of 3 with its padding byte, a move right
    // by 2, a run of 1, a move down by one row; row 2 ends at once; row 3: a run of 2, then
    // the end of the image.
    const std::vector<uint8_t> stream = {3, 1, 0, 4, 2, 3, 4, 5, 0, 0,                   // row 0
                                         0, 3, 6, 7, 1, 0, 0, 2, 2, 0, 1, 2, 0, 2, 0, 1, // row 1
                                         0, 0,                                           // row 2
                                         2, 4, 0, 1};                                    // row 3
    auto* bitmap = ServeAs<CResBitmap>("RLE", TYPE_BMP, CBmpWriter::BuildRle8(6, 4, palette, stream));
    ASSERT_NE(bitmap->Demand(), nullptr);
    // The decoded image replaces the 8-bit indices with 4-byte colours, while the count still
    // describes the palette of the file.
    EXPECT_EQ(bitmap->GetBitDepth(), 32);
    EXPECT_EQ(bitmap->GetColorCount(), 8);
    // Decoded pixels carry red a second time in the fourth byte. Entry 1 is 0x020406, so its pixel
    // is 0x02020406.
    auto colour = [&](int index) {
        const uint32_t c = palette[static_cast<size_t>(index)];
        const uint32_t red = (c >> 16) & 0xFF;
        return (c & 0xFF) | (c & 0xFF00) | (red << 16) | (red << 24); // blue, green, red, red
    };
    // -1 marks pixels that the stream jumps over or never reaches; they must be zero in all four
    // bytes. In row 1 the literal run ends at x = 3 and the move by 2 leads to x = 5, where the
    // single 2 lands.
    const int expected[4][6] = {
        {1, 1, 1, 2, 3, 4}, // stored row 0 (the picture's bottom)
        {6, 7, 1, -1, -1, 2},
        {-1, -1, -1, -1, -1, -1},
        {4, 4, -1, -1, -1, -1},
    };
    const auto* pixels = bitmap->GetImageData();
    for (int row = 0; row < 4; ++row) {
        for (int x = 0; x < 6; ++x) {
            SCOPED_TRACE("row " + std::to_string(row) + " x " + std::to_string(x));
            uint32_t value = 0;
            std::memcpy(&value, pixels + (row * 6 + x) * 4, 4);
            EXPECT_EQ(value, expected[row][x] < 0 ? 0u : colour(expected[row][x]));
        }
    }
    // The copy of red is already in the colour table, from which the decoder takes whole entries.
    EXPECT_EQ(bitmap->GetColorTable()[2].rgbReserved, bitmap->GetColorTable()[2].rgbRed);

    // Parsing again reads the file the same way: its headers were left as they were.
    bitmap->ReleaseLoadedBitmap();
    // After the release the bitmap answers as if nothing were loaded, until DemandLoadedBitmap
    // decodes the file again.
    EXPECT_EQ(bitmap->GetBitDepth(), -1);
    bitmap->DemandLoadedBitmap();
    EXPECT_EQ(bitmap->GetBitDepth(), 32);
    uint32_t first = 0;
    std::memcpy(&first, bitmap->GetImageData(), 4);
    EXPECT_EQ(first, colour(1));
}

// Image tools write palette bitmaps with the 108- and 124-byte information headers; the
// colour table follows the header, 54 + 68 or 54 + 84 bytes into the file.
TEST_F(ResBitmap, LargerInformationHeadersKeepTheColourTableBehindThem) {
    // The channels of the three coloured entries differ from each other, so a swap of red and blue
    // would show.
    const CPaletteColours palette = {0x000000, 0xFF2010, 0x10FF20, 0x2010FF, 0xFFFFFF};
    const auto expectColour = [](const tagRGBQUAD& colour, uint32_t rgb) {
        EXPECT_EQ(colour.rgbRed, (rgb >> 16) & 0xFF);
        EXPECT_EQ(colour.rgbGreen, (rgb >> 8) & 0xFF);
        EXPECT_EQ(colour.rgbBlue, rgb & 0xFF);
    };
    for (uint32_t headerSize : {108u, 124u}) {
        SCOPED_TRACE(headerSize);
        const std::vector<uint32_t> indices = {1, 2, 3, 4, 0, 1};
        CBmpImage image{3, 2, 8, indices, palette, 0, headerSize};
        const std::string name = "V" + std::to_string(headerSize);
        auto* bitmap = ServeAs<CResBitmap>(name.c_str(), TYPE_BMP, CBmpWriter::Build(image));
        ASSERT_NE(bitmap->Demand(), nullptr);
        // The count field is 0, so the 5 has to come from the room between the table's real start
        // and the pixels. Counting from offset 54 would include the extra header bytes as colours.
        EXPECT_EQ(bitmap->GetColorCount(), 5);
        for (int i = 0; i < 6; ++i) {
            tagRGBQUAD colour{};
            ASSERT_TRUE(bitmap->GetPixelColor(i % 3, i / 3, colour));
            expectColour(colour, palette[indices[static_cast<size_t>(i)]]);
        }
    }

    // Run-length coded: a row of 1, 2, 3 (bottom), then 4, 4, 1.
    const std::vector<uint8_t> stream = {1, 1, 1, 2, 1, 3, 0, 0, 2, 4, 1, 1, 0, 1};
    auto* coded = ServeAs<CResBitmap>("V5RLE", TYPE_BMP, CBmpWriter::BuildRle8(3, 2, palette, stream, 124));
    ASSERT_NE(coded->Demand(), nullptr);
    // The indices are in stored order, bottom row first, so i x 4 walks straight through the
    // decoded pixels.
    const uint32_t expected[] = {1, 2, 3, 4, 4, 1};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        tagRGBQUAD colour{};
        std::memcpy(&colour, coded->GetImageData() + i * 4, 4);
        expectColour(colour, palette[expected[i]]);
    }
}

// Every stream is still accepted: what falls outside the 4 x 2 image is dropped and the rest stays
// as it is. The assertions see only acceptance and depth, so a stray write shows up through the
// sanitizer rather than through them. The last check pairs a 2-byte stream with 30000 x 30000
// pixels, which would decode to 3.6 billion bytes.
TEST_F(ResBitmap, RunLengthStreamsCannotWriteOutsideTheImage) {
    const CPaletteColours palette = Palette(4);
    const std::vector<std::vector<uint8_t>> streams = {
        {255, 1, 255, 2},               // runs far past the row
        {0, 2, 200, 200, 5, 1},         // a move past the image
        {0, 9, 1, 2},                   // a literal run cut short
        {0, 2, 1},                      // a move cut short
        {4, 250, 0, 4, 200, 201, 3, 3}, // indices past the colour table
        {0, 0, 0, 0, 0, 0, 0, 0, 3, 1}, // rows past the top
    };
    int n = 0;
    for (const std::vector<uint8_t>& stream : streams) {
        SCOPED_TRACE("stream " + std::to_string(n));
        const std::string name = "RLE" + std::to_string(n++);
        auto* bitmap = ServeAs<CResBitmap>(name.c_str(), TYPE_BMP, CBmpWriter::BuildRle8(4, 2, palette, stream));
        ASSERT_NE(bitmap->Demand(), nullptr);
        EXPECT_EQ(bitmap->GetBitDepth(), 32);
    }
    // A tiny stream cannot ask for a huge image.
    EXPECT_EQ(Serve("BOMB", TYPE_BMP, CBmpWriter::BuildRle8(30000, 30000, palette, {0, 1}))->Demand(), nullptr);
}

TEST_F(ResBitmap, DamagedBitmapsAreRefused) {
    CBmpImage image{3, 2, 8, {0, 1, 2, 3, 4, 5}, Palette(256), 0};
    const CImageBytes good = CBmpWriter::Build(image);
    CImageBytes depth16 = good, negative = good, pixelsOutside = good, rowsOutside = good, cut = good, wrong = good;
    PokeImageU16(depth16, CBmpWriter::BIT_COUNT_FIELD, 16);
    // Offset 22 is the height. A negative one marks an image stored from the top in the BMP
    // format, and this reader does not take it.
    PokeImageU32(negative, 22, static_cast<uint32_t>(-2));
    PokeImageU32(pixelsOutside, CBmpWriter::PIXEL_OFFSET_FIELD, 0xFFFFFF00u);
    // Rows of 3 pixels are padded to 4 bytes, so this height asks for 0x1FFFFFFFC bytes, more than
    // 32 bits can hold.
    PokeImageU32(rowsOutside, 22, 0x7FFFFFFF);
    cut.pop_back();
    wrong[1] = 'A';
    CImageBytes coreHeader = good, headerPastTheEnd = good;
    PokeImageU32(coreHeader, 14, 12); // another layout: 16-bit width and height
    // The information header starts at offset 14, so a size equal to the whole file ends 14 bytes
    // behind it.
    PokeImageU32(headerPastTheEnd, 14, static_cast<uint32_t>(good.size()));
    const std::pair<const char*, CImageBytes> cases[] = {
        {"16 bits", depth16},
        {"negative height", negative},
        {"pixels outside", pixelsOutside},
        {"rows outside", rowsOutside},
        {"cut", cut},
        {"signature", wrong},
        {"headers cut", CImageBytes(good.begin(), good.begin() + 53)},
        {"12-byte information header", coreHeader},
        {"information header past the end", headerPastTheEnd},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        auto* bitmap = ServeAs<CResBitmap>("BAD", TYPE_BMP, bytes);
        EXPECT_EQ(bitmap->Demand(), nullptr);
        // A refused bitmap has to answer every query with its empty value, so callers that skip
        // the result of Demand meet no stale header or palette.
        EXPECT_EQ(bitmap->GetBitDepth(), -1);
        EXPECT_EQ(bitmap->GetColorCount(), -1);
        EXPECT_EQ(bitmap->GetColorTable(), nullptr);
        tagRGBQUAD colour{};
        EXPECT_FALSE(bitmap->GetPixelColor(0, 0, colour));
    }
}

TEST_F(ResBitmap, BmpFileReadsTheBytesOfANamedBitmap) {
    const CImageBytes bytes = CBmpWriter::Build(CBmpImage{1, 1, 24, {0x102030}, {}, 0});
    Serve("SHOT", TYPE_BMP, bytes);
    CBmpFile file(CResRef("SHOT"));
    ASSERT_NE(file.GetData(), nullptr);
    EXPECT_EQ(file.GetDataSize(), bytes.size());
    // GetData covers the whole file with its headers, not just the pixels.
    EXPECT_EQ(std::memcmp(file.GetData(), bytes.data(), bytes.size()), 0);
    CBmpFile missing(CResRef("NOSUCH"));
    EXPECT_EQ(missing.GetData(), nullptr);
    EXPECT_EQ(missing.GetDataSize(), 0u);
    CBmpFile unnamed{CResRef("")};
    EXPECT_EQ(unnamed.GetData(), nullptr);
}

// ---------------------------------------------------------------------------------------
// PNG images

class ResPng : public CImageResourceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ResPng, DecodesIntoATextureInTheUploadOrder) {
    // The parameter selects the byte order for uploads, and the renderer must know it before the
    // image is decoded. Both runs expect the same drawn colours.
    StartRenderer(GetParam());
    // 0xAABBGGRR: opaque red, green, blue on top; half-transparent white, black, yellow below.
    const std::vector<uint32_t> pixels = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80FFFFFFu, 0xFF000000u, 0xFF00FFFFu};
    auto* png = ServeAs<CResPng>("PICTURE", TYPE_PNG, WritePng(3, 2, pixels));
    ASSERT_NE(png->Demand(), nullptr);
    EXPECT_EQ(png->m_nWidth, 3);
    EXPECT_EQ(png->m_nHeight, 2);
    ASSERT_NE(png->m_nTexture, 0);
    const std::vector<uint32_t> frame = DrawTexture(png->m_nTexture, 3, 2);
    // Red and blue would trade places if the order were wrong, while green would look the same.
    // The yellow pixel checks that the second row lands below the first; the half-transparent one
    // is not compared.
    EXPECT_EQ(At(frame, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(At(frame, 1, 0), 0xFF00FF00u);
    EXPECT_EQ(At(frame, 2, 0), 0xFFFF0000u);
    EXPECT_EQ(At(frame, 2, 1), 0xFF00FFFFu);
    dimmDump(png);
    EXPECT_EQ(png->m_nTexture, 0);
}

// Runs the test once for each order and names the runs RGBA and BGRA instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(UploadOrder, ResPng, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "BGRA" : "RGBA"; });

// Chunks must lie inside the file: the decoder would grow its buffer to a stated length
// before reading it. Bytes after the last chunk are left alone, as tools append some.
TEST(PngDecode, ChunksMustLieInsideTheFileWhateverFollowsTheLast) {
    const CImageBytes png = WritePng(2, 2, std::vector<uint32_t>(4, 0xFF00FF00u));
    CImageBytes trailing = png;
    trailing.insert(trailing.end(), {0, 1, 2, 3, 4});
    // Another image-data chunk before the end chunk, stating 2 GiB of which 10 bytes follow.
    CImageBytes overlong(png.begin(), png.end() - 12);
    // The length is big-endian, 0x7FFFFFF0, followed by the type and ten zero bytes.
    const CImageBytes chunk = {0x7F, 0xFF, 0xFF, 0xF0, 'I', 'D', 'A', 'T', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    overlong.insert(overlong.end(), chunk.begin(), chunk.end());
    overlong.insert(overlong.end(), png.end() - 12, png.end());
    struct CChunkCase {
        const char* what;
        const CImageBytes* bytes;
        bool decodes;
    };
    const CChunkCase cases[] = {
        {"plain", &png, true}, {"bytes after the end", &trailing, true}, {"a chunk past the end", &overlong, false}};
    for (const CChunkCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from -1 shows that Decode itself sets both dimensions to 0 when it fails.
        int width = -1, height = -1;
        unsigned char* pixels = CResPng::Decode(c.bytes->data(), c.bytes->size(), width, height);
        EXPECT_EQ(pixels != nullptr, c.decodes);
        EXPECT_EQ(width, c.decodes ? 2 : 0);
        EXPECT_EQ(height, c.decodes ? 2 : 0);
        // The caller owns the decoded pixels. For a refused file the pointer is null, which free
        // accepts.
        std::free(pixels);
    }
}

TEST_F(ResBitmap, APngThatDoesNotDecodeIsRefused) {
    CImageBytes png = WritePng(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu));
    CImageBytes broken = png;
    // The signature takes 8 bytes and the header chunk 25, so the second chunk starts at 33 and
    // byte 40 is the last letter of its type.
    broken[40] ^= 0xFF;
    CImageBytes huge = png;
    // The bytes 00 FF FF 00 read the same in both directions, so a little-endian write gives the
    // intended big-endian width.
    PokeImageU32(huge, 16, 0x00FFFF00u); // width, big-endian: 16776960 x 2 from a few bytes
    // The third file stops at byte 30, inside the header chunk, which ends at 33.
    for (const CImageBytes& bytes : {broken, huge, CImageBytes(png.begin(), png.begin() + 30)}) {
        auto* image = ServeAs<CResPng>("BROKEN", TYPE_PNG, bytes);
        EXPECT_EQ(image->Demand(), nullptr);
        EXPECT_EQ(image->m_nTexture, 0);
    }
}

} // namespace
