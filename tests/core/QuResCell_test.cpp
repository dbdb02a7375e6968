/*
 * Builds small BAM, MOS and PVRZ files in memory, serves them under a resource name and checks
 * what CResCell and CResMosaic make of them. Demand comes first: it loads and checks the file and
 * returns null for one it refuses. After that, lookups go from a cycle to a frame entry and from
 * there to pixels, or from a mosaic to its tiles and blocks. The version 2 formats hold no pixels
 * themselves but point to numbered pages, which GetPVR finds through a static array shared by
 * cells and mosaics.
 */
#include "core/QuResCell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "QuResImageFixture.h"

using namespace imagetest;

namespace {

constexpr uint8_t KEY = 5; // the compressed colour of the fixtures

// Frame 0: 4 x 3, run-length coded; its first run of KEY starts at the end of row 0 and
// ends in row 1. Frame 1: 2 x 2, stored raw (KEY is an ordinary pixel there).
const std::vector<uint8_t> FRAME0 = {1, 2, KEY, KEY, KEY, KEY, 3, 4, KEY, KEY, KEY, KEY};
// Begins with KEY so that a wrong coding flag shows: read as run-length data, KEY and 7 would be a
// run of eight and fill the frame with KEY.
const std::vector<uint8_t> FRAME1 = {KEY, 7, 8, 9};

// The cycles list frames 0, 1 and then 1, 0, 1, so both frames can be reached by more than one
// path and the returned entries compared.
CBamWriter TwoFrameBam() {
    CBamWriter bam(KEY);
    bam.AddFrame({4, 3, 2, 1, FRAME0, true, {}});
    bam.AddFrame({2, 2, -1, 0, FRAME1, false, {}});
    bam.AddCycle({0, 1});    // cycle 0
    bam.AddCycle({1, 0, 1}); // cycle 1 comes back to frame 1
    return bam;
}

std::vector<uint8_t> Decode(CResCell* cell, frameTableEntry_st* entry, uint32_t capacity = 4096) {
    // The buffer is filled with a value the fixtures do not use and then cut to the count
    // DecodeFrame reports. A refused frame therefore comes back as an empty vector.
    std::vector<uint8_t> out(capacity, 0xEE);
    const uint32_t written = cell->DecodeFrame(entry, out.data(), capacity);
    out.resize(written);
    return out;
}

class ResCell : public CImageResourceTest {};

TEST_F(ResCell, RunLengthCodedRunsCrossRows) {
    CBamWriter bam = TwoFrameBam();
    const CImageBytes bytes = bam.Build();
    // The data of frame 1 follows that of frame 0, so the two offsets enclose exactly the stored
    // bytes of frame 0.
    const std::vector<uint8_t> stored(bytes.begin() + bam.FrameDataOffset(0), bytes.begin() + bam.FrameDataOffset(1));
    // The byte after KEY is the run's length minus one, so 3 stands for four pixels. The first run
    // covers the last two pixels of row 0 and the first two of row 1, and twelve pixels take eight
    // bytes.
    EXPECT_EQ(stored, (std::vector<uint8_t>{1, 2, KEY, 3, 3, 4, KEY, 3}));
}

TEST_F(ResCell, PlainAndCompressedFilesDecodeToTheSameFrames) {
    const CImageBytes plain = TwoFrameBam().Build();
    // Both forms go through the same checks, so the compressed wrapper must make no difference to
    // a caller.
    for (const CImageBytes& bytes : {plain, WrapCompressed("BAMC", plain)}) {
        SCOPED_TRACE(bytes == plain ? "BAM" : "BAMC");
        auto* cell = ServeAs<CResCell>("CELL", TYPE_BAM, bytes);
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->Demand(), nullptr);
        EXPECT_FALSE(cell->IsVersion2());
        EXPECT_EQ(cell->GetCycleCount(), 2);
        EXPECT_EQ(cell->GetCycleLength(1), 3);
        EXPECT_EQ(cell->GetCompressedColor(), KEY);
        EXPECT_EQ(cell->GetPalette()[200].rgbRed, 200); // the writer's grey ramp

        frameTableEntry_st* first = cell->GetFrame(0, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->nWidth, 4);
        EXPECT_EQ(first->nHeight, 3);
        EXPECT_EQ(first->nCenterX, 2);
        EXPECT_TRUE(cell->GetCompressed(first));
        // The cast chooses the overload that takes a frame index. A plain 0 could also be a null
        // pointer and would be ambiguous.
        EXPECT_TRUE(cell->GetCompressed(static_cast<unsigned short>(0)));
        EXPECT_EQ(Decode(cell, first), FRAME0);

        frameTableEntry_st* raw = cell->GetFrame(0, 1);
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(raw->nCenterX, -1);
        EXPECT_FALSE(cell->GetCompressed(raw));
        EXPECT_FALSE(cell->GetCompressed(static_cast<unsigned short>(1)));
        EXPECT_EQ(Decode(cell, raw), FRAME1);

        // Compares addresses: a lookup returns a pointer into the cell's one frame table, not a
        // new entry.
        EXPECT_EQ(cell->GetFrame(1, 0), raw);
        EXPECT_EQ(cell->GetFrame(1, 1), first);
        EXPECT_EQ(cell->GetFrame(1, 2), raw);

        // The copy of a compressed file is the object's own, and goes with Dump.
        dimmDump(cell);
        EXPECT_EQ(cell->m_pInflated, nullptr);
        // The frame table goes with the dumped data, so a lookup has to answer null rather than a
        // stale pointer.
        EXPECT_EQ(cell->GetFrame(0, 0), nullptr);
    }
}

struct CLookupCase {
    const char* what;
    unsigned short cycle;
    unsigned short frame;
    // An index into the cell's frame table, not a position within the cycle.
    int expectedFrame; // -1: no frame
};

TEST_F(ResCell, FrameLookupsFollowCyclesAndTheLookupTable) {
    CBamWriter bam(KEY);
    bam.AddFrame({1, 1, 0, 0, {1}, false, {}});
    bam.AddFrame({1, 1, 0, 0, {2}, false, {}});
    bam.AddCycle({1, 0});         // 0
    bam.AddRawCycle({3, 0xFFFF}); // 1: no first index
    bam.AddRawCycle({0, 0});      // 2: no frames
    bam.AddCycle({0xFFFF, 1});    // 3: a lookup entry without a frame
    bam.AddCycle({7});            // 4: a frame index beyond the frames
    bam.AddRawCycle({1, 60000});  // 5: a lookup index beyond the file
    auto* cell = ServeAs<CResCell>("LOOKUP", TYPE_BAM, bam.Build());
    ASSERT_NE(cell->Demand(), nullptr);
    // The lookup table holds 1, 0, 0xFFFF, 1, 7. Cycle 0 starts at entry 0, so its frame 3 reads
    // entry 3 and gives frame 1 although the cycle has just two frames. In cycle 1, 0xFFFF plus 2
    // would wrap to entry 1 in 16 bits and wrongly give frame 0, so the missing first index must
    // be noticed before the addition.
    const CLookupCase cases[] = {
        {"first frame", 0, 0, 1},
        {"second frame", 0, 1, 0},
        {"past the cycle's length: a later lookup entry", 0, 3, 1},
        {"first index 0xFFFF", 1, 0, -1},
        {"first index 0xFFFF, later frame", 1, 2, -1},
        {"cycle without frames", 2, 0, -1},
        {"lookup entry 0xFFFF", 3, 0, -1},
        {"frame after an empty entry", 3, 1, 1},
        {"frame index past the frame count", 4, 0, -1},
        {"lookup index outside the file", 5, 0, -1},
        {"cycle past the cycle count", 6, 0, -1},
    };
    for (const CLookupCase& c : cases) {
        SCOPED_TRACE(c.what);
        frameTableEntry_st* entry = cell->GetFrame(c.cycle, c.frame);
        if (c.expectedFrame < 0) {
            EXPECT_EQ(entry, nullptr);
        } else {
            // Comparing with the table's start plus an index proves which entry was returned, not
            // merely that there was one.
            EXPECT_EQ(entry, cell->m_pFrames + c.expectedFrame);
        }
    }
    // The cycles are numbered 0 to 5, so 6 is the first one past the end.
    EXPECT_EQ(cell->GetCycleLength(6), 0);
    EXPECT_FALSE(cell->GetCompressed(static_cast<unsigned short>(2)));
    EXPECT_FALSE(cell->GetCompressed(nullptr));
    EXPECT_EQ(cell->GetFrameData(nullptr), nullptr);
}

TEST_F(ResCell, CycleCountZeroMeans256) {
    CBamWriter bam(KEY);
    bam.AddFrame({1, 1, 0, 0, {1}, false, {}});
    bam.AddFrame({1, 1, 0, 0, {2}, false, {}});
    for (int i = 0; i < 256; ++i)
        bam.AddCycle({static_cast<uint16_t>(i == 255 ? 1 : 0)});
    const CImageBytes bytes = bam.Build();
    // The count is a single byte, in which 256 wraps to 0. This checks that the fixture really
    // produces the special case.
    ASSERT_EQ(bytes[CBamWriter::HEADER_CYCLE_COUNT], 0);
    auto* cell = ServeAs<CResCell>("MANY", TYPE_BAM, bytes);
    ASSERT_NE(cell->Demand(), nullptr);
    EXPECT_EQ(cell->GetCycleCount(), 256);
    // Cycle 255 alone shows frame 1, so a cycle number cut short or mapped to another cycle would
    // give frame 0 instead.
    EXPECT_EQ(cell->GetFrame(255, 0), cell->m_pFrames + 1);
    EXPECT_EQ(cell->GetCycleLength(255), 1);
}

TEST_F(ResCell, FramesThatDoNotFitGiveNoPixels) {
    CBamWriter bam(KEY);
    bam.AddFrame({4, 3, 0, 0, FRAME0, true, {}});
    bam.AddFrame({2, 1, 0, 0, {}, true, {KEY, 200}}); // a run longer than the frame stops at its end
    bam.AddCycle({0, 1});
    auto* cell = ServeAs<CResCell>("FRAMES", TYPE_BAM, bam.Build());
    ASSERT_NE(cell->Demand(), nullptr);
    frameTableEntry_st* whole = cell->GetFrame(0, 0);
    // The frame has 4 times 3 pixels, so 12 bytes is the smallest buffer that works and 11 is
    // refused outright instead of being filled in part.
    EXPECT_EQ(Decode(cell, whole, 12), FRAME0);
    EXPECT_TRUE(Decode(cell, whole, 11).empty()) << "a frame larger than the buffer is not decoded";
    // The count byte 200 asks for 201 pixels, but the frame has two, so the run is cut there.
    EXPECT_EQ(Decode(cell, cell->GetFrame(0, 1)), (std::vector<uint8_t>{KEY, KEY}));
    // A data offset beyond the file gives no data at all.
    cell->m_pFrames[0].nOffset = 0x7FFFFFF0u;
    // The pointer "whole" refers to the same entry in the frame table whose offset was just
    // changed, so no new lookup is needed.
    EXPECT_EQ(cell->GetFrameData(whole), nullptr);
    EXPECT_EQ(cell->GetFrameDataSize(whole), 0u);
    EXPECT_TRUE(Decode(cell, whole).empty());

    // Data that ends with the file before the frame is complete.
    const CBamFrame shortFrames[] = {
        {3, 1, 0, 0, {}, true, {1, KEY}}, // the run's count byte is missing
        {3, 1, 0, 0, {}, true, {1, 2}},   // one pixel short
        {4, 4, 0, 0, {}, false, {1, 2}},  // raw pixels
    };
    int n = 0;
    for (const CBamFrame& frame : shortFrames) {
        SCOPED_TRACE("short frame " + std::to_string(n));
        CBamWriter one(KEY);
        one.AddFrame(frame);
        one.AddCycle({0});
        // A new name for each case keeps the cells apart as separate resources.
        const std::string name = "SHORT" + std::to_string(n++);
        auto* shortCell = ServeAs<CResCell>(name.c_str(), TYPE_BAM, one.Build());
        ASSERT_NE(shortCell->Demand(), nullptr);
        frameTableEntry_st* entry = shortCell->GetFrame(0, 0);
        ASSERT_NE(entry, nullptr);
        // The frame's data is the last part of the file, so the size counted up to the file's end
        // equals the bytes given here.
        EXPECT_EQ(shortCell->GetFrameDataSize(entry), frame.data.size());
        // A frame whose data runs out gives no pixels at all, not the part that could be decoded.
        EXPECT_TRUE(Decode(shortCell, entry).empty());
    }
}

// One change to an otherwise good file: the position, the new value and how many of its bytes are
// stored.
struct CDamage {
    const char* what;
    size_t at;
    uint32_t value;
    int width; // 1, 2 or 4 bytes
};

TEST_F(ResCell, DamagedFilesAreRefused) {
    CBamWriter bam = TwoFrameBam();
    const CImageBytes good = bam.Build();
    // The offsets leave just too little room: a palette of 256 entries of 4 bytes needs 1024 bytes
    // and finds 1000, and the two frame entries of 12 bytes need 24 and find 12.
    const CDamage damages[] = {
        {"signature", 0, 'X', 1},
        {"version", 5, '3', 1},
        {"palette outside the file", CBamWriter::HEADER_PALETTE_OFFSET, static_cast<uint32_t>(good.size() - 1000), 4},
        {"frame table outside the file", CBamWriter::HEADER_FRAME_OFFSET, static_cast<uint32_t>(good.size() - 12), 4},
        {"frame count beyond the file", CBamWriter::HEADER_FRAME_COUNT, 60000, 2},
    };
    int n = 0;
    for (const CDamage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // Starts again from the good file, so that a refusal is due to this one change.
        CImageBytes bytes = good;
        if (damage.width == 1) bytes[damage.at] = static_cast<unsigned char>(damage.value);
        if (damage.width == 2) PokeImageU16(bytes, damage.at, static_cast<uint16_t>(damage.value));
        if (damage.width == 4) PokeImageU32(bytes, damage.at, damage.value);
        const std::string name = "BAD" + std::to_string(n++);
        EXPECT_EQ(Serve(name.c_str(), TYPE_BAM, bytes)->Demand(), nullptr);
    }
    const CImageBytes cuts[] = {
        CImageBytes(good.begin(), good.begin() + 20), // inside the header
        CImageBytes(good.begin(), good.begin() + 3),
    };
    for (const CImageBytes& cut : cuts)
        EXPECT_EQ(Serve("CUT", TYPE_BAM, cut)->Demand(), nullptr);
}

TEST_F(ResCell, CompressedFilesMustInflateToTheirStatedSize) {
    const CImageBytes plain = TwoFrameBam().Build();
    const CImageBytes wrapped = WrapCompressed("BAMC", plain);
    struct CCase {
        const char* what;
        CImageBytes bytes;
    };
    // The inflated size is stored at byte 8, after the signature and version, and the stream
    // starts at byte 12. Byte 14 is therefore the first one after the two-byte zlib header.
    CImageBytes longer = wrapped, shorter = wrapped, huge = wrapped, broken = wrapped;
    PokeImageU32(longer, 8, static_cast<uint32_t>(plain.size() + 1));
    PokeImageU32(shorter, 8, static_cast<uint32_t>(plain.size() - 1));
    PokeImageU32(huge, 8, 0xFFFFFFF0u);
    broken[14] ^= 0xFF;
    // The ten-byte case ends in the middle of the size field. The last case inflates correctly,
    // but what comes out is a mosaic, so the content has to be checked again after inflating.
    const CCase cases[] = {
        {"stated size too large", longer},
        {"stated size too small", shorter},
        {"more than the stream could hold", huge},
        {"damaged stream", broken},
        {"no size", CImageBytes(wrapped.begin(), wrapped.begin() + 10)},
        {"wrapper of something else", WrapCompressed("BAMC", WriteMosV2(1, 1, {}))},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Serve("WRAPPED", TYPE_BAM, c.bytes)->Demand(), nullptr);
    }
}

TEST_F(ResCell, Version2FramesTakeTheirPixelsFromPages) {
    // A page is found by name, "MOS" and the number in four digits, so this one serves the blocks
    // that name page 12.
    Serve("MOS0012", TYPE_PVRZ, WriteSolidPvrz(8, 8, 0xF800));
    CBamV2Writer bam;
    bam.AddFrame({8, 4, 4, 2, 0, 2}).AddFrame({4, 4, 0, 0, 2, 1});
    // A version 2 cycle gives a count and a first frame entry, without a lookup table between
    // them. Cycle 0 covers entries 0 and 1, and cycle 1 covers entry 1.
    bam.AddCycle({2, 0}).AddCycle({1, 1});
    // A block holds the page, the source corner, the size and the target corner. The first two
    // stack two strips of 8 by 2 pixels into the 8 by 4 frame, the second taken from row 4 of the
    // page and placed at row 2.
    bam.AddBlock({12, 0, 0, 8, 2, 0, 0}).AddBlock({12, 0, 4, 8, 2, 0, 2}).AddBlock({3, 4, 4, 4, 4, 0, 0});
    auto* cell = ServeAs<CResCell>("CELL2", TYPE_BAM, bam.Build());
    ASSERT_NE(cell->Demand(), nullptr);
    ASSERT_TRUE(cell->IsVersion2());
    EXPECT_EQ(cell->GetPalette(), nullptr);
    EXPECT_EQ(cell->GetCycleCount(), 2);

    frameTableEntry_st* frame = cell->GetFrame(0, 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->nWidth, 8);
    EXPECT_EQ(frame->GetFirstBlock(), 0);
    EXPECT_EQ(frame->GetBlockCount(), 2);
    EXPECT_EQ(cell->GetFrame(0, 1), cell->GetFrame(1, 0));
    EXPECT_EQ(cell->GetFrame(1, 1), nullptr) << "past the last frame entry";
    EXPECT_EQ(cell->GetFrame(2, 0), nullptr) << "past the last cycle";
    EXPECT_FALSE(cell->GetCompressed(frame));
    // The pixels are in the pages, so a version 2 frame has no data of its own and no run-length
    // coding.
    EXPECT_EQ(cell->GetFrameData(frame), nullptr);

    dataBlockEntry_st* block = cell->GetDataBlock(1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->nPage, 12u);
    EXPECT_EQ(block->nSourceY, 4u);
    EXPECT_EQ(block->nTargetY, 2u);
    EXPECT_EQ(cell->GetDataBlock(3), nullptr);

    CResPVR* page = CResMosaic::GetPVR(static_cast<int>(block->nPage));
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->m_pName, "MOS0012");
    // GetPVR only finds the page; its size and texture are checked after Demand has loaded it.
    ASSERT_NE(page->Demand(), nullptr);
    EXPECT_NE(page->m_nTexture, 0);
    EXPECT_EQ(page->m_nWidth, 8);
    EXPECT_EQ(CResMosaic::GetPVR(3), nullptr) << "a page that does not exist";
}

TEST_F(ResCell, Version2WithoutFramesOrCyclesHasNoFrames) {
    CBamV2Writer noCycles;
    // The file is valid and loads, but without a cycle there is no way to reach its frame.
    noCycles.AddFrame({1, 1, 0, 0, 0, 0});
    auto* cell = ServeAs<CResCell>("EMPTY2", TYPE_BAM, noCycles.Build());
    ASSERT_NE(cell->Demand(), nullptr);
    EXPECT_EQ(cell->GetFrame(0, 0), nullptr);

    CBamV2Writer bad;
    bad.AddFrame({1, 1, 0, 0, 0, 0}).AddCycle({1, 0}).AddBlock({});
    CImageBytes bytes = bad.Build();
    // The header now promises two blocks where one is stored, so the table would run past the end
    // of the file.
    PokeImageU32(bytes, CBamV2Writer::HEADER_BLOCK_COUNT, 2); // the second block is not there
    EXPECT_EQ(Serve("BAD2", TYPE_BAM, bytes)->Demand(), nullptr);
}

// ---------------------------------------------------------------------------------------
// Mosaics

int IndexAt(int x, int y) { return (x + 3 * y + 3) % 7; }

// Gives the image row by row, the order DecodeImage also uses, so an offset of y times width plus
// x fits both.
std::vector<uint8_t> Indices(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(IndexAt(x, y));
    }
    return pixels;
}

// The steps change the lower 12 bits: base 0x402000 ends at 0x402FF0. None of the colours made
// from the bases used here is pure green, so a test has to set the transparent entry itself.
CPaletteColours Colours(uint32_t base) {
    CPaletteColours colours(256);
    for (uint32_t i = 0; i < 256; ++i)
        colours[i] = base + i * 0x10;
    return colours;
}

class ResMosaic : public CImageResourceTest {};

TEST_F(ResMosaic, A65PixelMosaicOf64PixelTilesHasTwoByTwoTiles) {
    // 65 is one more than a tile of 64, so the second column and row are one pixel wide and high,
    // the smallest partial tiles possible.
    CMosWriter mos(65, 65, 64, Indices(65, 65));
    CPaletteColours keyed = Colours(0x102030);
    keyed[0] = 0x00FF00; // pure green: index 0 is transparent in this tile
    // The other three tiles keep the common palette, so the same index 0 can be opaque in one tile
    // and transparent in another.
    mos.SetPalette(Colours(0x402000)).SetTilePalette(3, keyed);
    const CImageBytes plain = mos.Build();
    for (const CImageBytes& bytes : {plain, WrapCompressed("MOSC", plain)}) {
        SCOPED_TRACE(bytes == plain ? "MOS" : "MOSC");
        auto* mosaic = ServeAs<CResMosaic>("AREA", TYPE_MOS, bytes);
        ASSERT_NE(mosaic->Demand(), nullptr);
        EXPECT_EQ(mosaic->GetMosaicWidth(), 65);
        EXPECT_EQ(mosaic->GetMosaicHeight(), 65);
        EXPECT_EQ(mosaic->GetTileSize(), 64);
        EXPECT_EQ(mosaic->GetTileCount(), 4u);
        EXPECT_EQ(mosaic->GetTileWidth(0), 64);
        EXPECT_EQ(mosaic->GetTileWidth(1), 1);
        EXPECT_EQ(mosaic->GetTileHeight(1), 64);
        EXPECT_EQ(mosaic->GetTileHeight(2), 1);
        EXPECT_EQ(mosaic->GetTileWidth(3), 1);
        // The tiles are numbered 0 to 3, so 4 is the first index without data or palette.
        EXPECT_EQ(mosaic->GetTileData(4), nullptr);
        EXPECT_EQ(mosaic->GetTilePalette(4), nullptr);
        // Tile 2 is the bottom row's first tile: row 64 of the image.
        EXPECT_EQ(std::memcmp(mosaic->GetTileData(2), Indices(65, 65).data() + 64 * 65, 64), 0);
        EXPECT_EQ(mosaic->GetTilePalette(3)[0].rgbGreen, 255);

        std::vector<uint32_t> image(65 * 65);
        ASSERT_TRUE(mosaic->DecodeImage(image.data()));
        // Without a video mode red sits in the low byte.
        auto expected = [](uint32_t base, int index) {
            // Swaps red and blue and adds full alpha: 0x402000 with index 0 becomes 0xFF002040.
            const uint32_t c = base + static_cast<uint32_t>(index) * 0x10;
            return 0xFF000000u | ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
        };
        // Makes sure the two pixels compared below really have index 0: 4 + 3 is 7 for the first,
        // and 64 + 192 + 3 is 259, or 37 times 7, for the second.
        ASSERT_EQ(IndexAt(4, 0), 0);
        ASSERT_EQ(IndexAt(64, 64), 0);
        EXPECT_EQ(image[4], expected(0x402000, 0)) << "index 0 is opaque where entry 0 is not green";
        EXPECT_EQ(image[10 * 65 + 20], expected(0x402000, IndexAt(20, 10)));
        EXPECT_EQ(image[64 * 65 + 64], 0u) << "index 0 of the keyed tile is transparent";
        // The last pixel of tile 2, directly beside the transparent one, so a tile boundary off by
        // one would show here.
        EXPECT_EQ(image[64 * 65 + 63], expected(0x402000, IndexAt(63, 64)));

        // The texture shows the same picture.
        ASSERT_NE(mosaic->m_nTexture, 0);
        // The background is opaque red, a colour the mosaic does not contain, so it appears where
        // the texture is transparent.
        const std::vector<uint32_t> frame = DrawTexture(mosaic->m_nTexture, 65, 65, 0xFF0000FFu);
        EXPECT_EQ(At(frame, 20, 10), expected(0x402000, IndexAt(20, 10)));
        EXPECT_EQ(At(frame, 64, 64), 0xFF0000FFu) << "the background shows through";
        dimmDump(mosaic);
        EXPECT_EQ(mosaic->m_nTexture, 0);
    }
}

TEST_F(ResMosaic, DamagedVersion1FilesAreRefused) {
    CMosWriter mos(65, 65, 64, Indices(65, 65));
    const CImageBytes good = mos.Build();
    CImageBytes zeroTile = good, moreColumns = good, paletteOutside = good, tileOutside = good, cut = good;
    PokeImageU32(zeroTile, CMosWriter::HEADER_TILE_SIZE, 0);
    // A width of 65 with tiles of 64 needs two columns, so a header that says three contradicts
    // itself.
    PokeImageU16(moreColumns, CMosWriter::HEADER_COLUMNS, 3);
    // Four tiles need four palettes of 1024 bytes, and 100 bytes are left.
    PokeImageU32(paletteOutside, 20, static_cast<uint32_t>(good.size() - 100));
    PokeImageU32(tileOutside, mos.TileOffsetTable() + 4, static_cast<uint32_t>(good.size()));
    cut.pop_back();
    // Four tiles sharing the first tile's pixels: every tile fits, the image does not.
    CMosWriter four(128, 128, 64, Indices(128, 128));
    CImageBytes sparse = four.Build();
    for (size_t tile = 0; tile < 4; ++tile)
        PokeImageU32(sparse, four.TileOffsetTable() + tile * 4, 0);
    // Keeps the pixels of one tile, 4096 bytes, while the image of 128 by 128 has 16384. Checking
    // tile by tile would accept this, so the total has to be checked as well.
    sparse.resize(four.PixelArea() + 64 * 64);
    const std::pair<const char*, CImageBytes> cases[] = {
        {"tile size 0", zeroTile},
        {"columns that do not match the width", moreColumns},
        {"palettes outside the file", paletteOutside},
        {"a tile outside the file", tileOutside},
        {"the last pixel missing", cut},
        {"fewer bytes than pixels", sparse},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(Serve("BADMOS", TYPE_MOS, bytes)->Demand(), nullptr);
    }
}

TEST_F(ResMosaic, Version2KeepsItsBlocksAndFindsItsPages) {
    Serve("MOS0004", TYPE_PVRZ, WriteSolidPvrz(4, 4, 0x07E0));
    // The first block has a different number in every field, so a mix-up of two fields would show
    // in the target row checked below.
    auto* mosaic =
        ServeAs<CResMosaic>("MAP", TYPE_MOS, WriteMosV2(300, 200, {{4, 1, 2, 3, 4, 5, 6}, {9, 0, 0, 1, 1, 0, 0}}));
    ASSERT_NE(mosaic->Demand(), nullptr);
    EXPECT_EQ(mosaic->GetMosaicWidth(), 300);
    EXPECT_EQ(mosaic->GetMosaicHeight(), 200);
    EXPECT_EQ(mosaic->GetTileCount(), 0u);
    EXPECT_EQ(mosaic->m_nTexture, 0) << "version 2 makes no texture of its own";
    ASSERT_EQ(mosaic->GetDataBlockCount(), 2u);
    EXPECT_EQ(mosaic->GetDataBlock(0)->nTargetY, 6u);
    EXPECT_EQ(mosaic->GetDataBlock(2), nullptr);
    EXPECT_NE(CResMosaic::GetPVR(static_cast<int>(mosaic->GetDataBlock(0)->nPage)), nullptr);
    // No page 9 is served. The mosaic loads all the same, because its pages are looked up when
    // asked for.
    EXPECT_EQ(CResMosaic::GetPVR(static_cast<int>(mosaic->GetDataBlock(1)->nPage)), nullptr);

    CImageBytes bad = WriteMosV2(1, 1, {{}});
    // Byte 16 holds the block count, which now says two where one block is stored.
    PokeImageU32(bad, 16, 2);
    EXPECT_EQ(Serve("BADMAP", TYPE_MOS, bad)->Demand(), nullptr);
}

TEST_F(ResMosaic, PageArrayGrowsToTwiceThePageAndRemembersPages) {
    // The array is static and may have grown in an earlier test. The larger of its size and 100
    // lies just outside it, so the call below has to make it grow.
    const int page = std::max(CResMosaic::pvrCount, 100);
    EXPECT_EQ(CResMosaic::GetPVR(page), nullptr);
    EXPECT_EQ(CResMosaic::pvrCount, 2 * page);
    EXPECT_EQ(CResMosaic::GetPVR(-1), nullptr);
    // "MOS" and six digits make nine characters.
    EXPECT_EQ(CResMosaic::GetPVR(100000), nullptr) << "its name would not fit eight characters";

    // A page that appears later is found then; one found is kept.
    CRes* served = Serve("MOS0100", TYPE_PVRZ, WriteSolidPvrz(4, 4, 0));
    // Slot 100 lies within the grown array, which has at least 200 slots. An empty slot must lead
    // to a new search, or a page served later would not be found.
    EXPECT_EQ(CResMosaic::GetPVR(100), served);
    EXPECT_EQ(CResMosaic::pvrs[100], served);
    // A page object that goes away leaves no pointer behind.
    dimmResetForTests();
    // The array holds plain pointers, so the slot has to be cleared when the page object is
    // destroyed.
    EXPECT_EQ(CResMosaic::pvrs[100], nullptr);
}

} // namespace
