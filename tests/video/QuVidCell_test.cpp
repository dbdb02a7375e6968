// The frame-animation player: its position in the animation, frame geometry and colour
// affects, and its frames drawn through the real OpenGL layer and read back: placed by their
// centre, with the palette, mirrored, clipped by rectangles and polygons, blended, and
// version-2 frames from generated texture pages.
#include "video/QuVidCell.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ImageDrawFixture.h"
#include "video/QuVidPoly.h"
#include "video/draw.h"

namespace {

using drawtest::BLACK;
using drawtest::BLUE;
using drawtest::GREEN;
using drawtest::GREY;
using drawtest::RED;
using drawtest::WHITE;
using imagedraw::CImageDrawTest;
using imagedraw::Near;
using imagedraw::TYPE_BAM;
using imagedraw::TYPE_PVRZ;

// Palette of the test frames: 0 the colour key (transparent with BLT_TRANSPARENT), 1 the
// shadow, then red, blue, white and a mixed colour.
const CPaletteColours PALETTE = {0x00FF00, 0x000000, 0xFF0000, 0x0000FF, 0xFFFFFF, 0x804020};
// The palette is written 0xRRGGBB and the frame reads back as 0xAABBGGRR, so the red and blue
// bytes change places and the alpha is full.
constexpr uint32_t MIXED = 0xFF204080u; // 0x804020 read back

// A 4 x 3 frame centred at (1, 1):
//   2 3 4 5
//   2 2 3 3
//   0 1 4 4
CBamFrame TestFrame() {
    CBamFrame frame;
    frame.width = 4;
    frame.height = 3;
    frame.centerX = 1;
    frame.centerY = 1;
    // Palette indices row by row from the top, width x height = 12 of them. The centre is off the
    // middle in x and the top row holds four different colours, so a shifted or flipped frame
    // shows in the pixels read back.
    frame.pixels = {2, 3, 4, 5, 2, 2, 3, 3, 0, 1, 4, 4};
    return frame;
}

// The colour frame pixel (x, y) of TestFrame reads back as, 0 for the transparent one.
uint32_t Expected(int x, int y) {
    // Looked up by palette index. A plain 0 can mean transparent because every real colour in the
    // list has an alpha of 0xFF.
    static const uint32_t colours[] = {0, BLACK, RED, BLUE, WHITE, MIXED};
    // A second copy of the indices in TestFrame: change one and the other must follow.
    static const int indices[3][4] = {{2, 3, 4, 5}, {2, 2, 3, 3}, {0, 1, 4, 4}};
    return colours[indices[y][x]];
}

// Serves the BAMs the players are bound to; a test serves its resource before it binds a player to
// the name. Reading the frame back also clears it, so each picture needs its own Background, one
// ReadFrame, and checks made on that one copy.
class VidCellDraw : public CImageDrawTest {
  protected:
    // The only cycle holds the only frame, so a new player shows it without any SequenceSet or
    // FrameSet.
    void ServeTestBam(const char* name = "CELL") {
        CBamWriter bam;
        bam.SetPalette(PALETTE);
        bam.AddFrame(TestFrame());
        bam.AddCycle({0});
        Serve(name, TYPE_BAM, bam.Build());
    }

    // A BAM of three sequences of 5, 3 and 4 frames; frame i of sequence s is (s * 10 + i +
    // 1) pixels wide and i + 1 high, centred at (i, s).
    void ServeSequences(const char* name = "SEQ") {
        // Size and centre identify a frame: sequence 2, frame 1 is 2 * 10 + 1 + 1 = 22 wide, 2
        // high and centred at (1, 2). Widths run 1 to 5, 11 to 13 and 21 to 24, so no two frames
        // share one and a test can tell from a size alone which frame it got.
        CBamWriter bam;
        bam.SetPalette(PALETTE);
        const int lengths[] = {5, 3, 4};
        for (int s = 0; s < 3; ++s) {
            std::vector<uint16_t> frames;
            for (int i = 0; i < lengths[s]; ++i) {
                CBamFrame frame;
                frame.width = static_cast<uint16_t>(s * 10 + i + 1);
                frame.height = static_cast<uint16_t>(i + 1);
                frame.centerX = static_cast<int16_t>(i);
                frame.centerY = static_cast<int16_t>(s);
                frame.pixels.assign(static_cast<size_t>(frame.width) * frame.height, 2);
                // AddFrame numbers frames through the whole BAM, and the cycle lists those
                // numbers. A player counts from 0 within its sequence, so frame 0 of sequence 1 is
                // the BAM's sixth frame.
                frames.push_back(bam.AddFrame(frame));
            }
            bam.AddCycle(frames);
        }
        Serve(name, TYPE_BAM, bam.Build());
    }

    // The frame's 4 x 3 pixels as drawn with their top-left at (left, top).
    static void ExpectFrameAt(const std::vector<uint32_t>& screen, int left, int top, bool mirrored = false) {
        // The transparent pixel is expected to show GREY, so the caller must have painted the
        // default Background first.
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Mirroring swaps columns 0 and 3, and 1 and 2, while the place on the screen
                // stays the same: the pixel at left + 0 is then expected to be frame column 3.
                const uint32_t want = Expected(mirrored ? 3 - x : x, y);
                EXPECT_EQ(At(screen, left + x, top + y), want != 0 ? want : GREY) << "frame pixel " << x << ", " << y;
            }
        }
    }
};

using drawtest::SCREEN;

// ---------------------------------------------------------------------------------------
// Binding and position

TEST_F(VidCellDraw, UnboundPlayerAnswersNothingAndDrawsNothing) {
    // Nothing is served under this name, so the player stays without a resource and every query
    // below has to cope with that.
    CVidCell cell(CResRef("NOSUCH"));
    EXPECT_EQ(cell.m_pRes, nullptr);
    EXPECT_EQ(cell.GetNumberSequences(), 0);
    EXPECT_EQ(cell.GetSequenceLength(0), 0);
    EXPECT_FALSE(cell.IsEndOfSequence());
    EXPECT_FALSE(cell.IsEndOfTwitchSequence());
    EXPECT_FALSE(cell.GetFrame());
    // The outputs start at 5 so that the two ways of failing can be told apart: the current centre
    // is reset to (0, 0), while GetFrameSize leaves its argument as it was.
    CPoint centre(5, 5);
    EXPECT_FALSE(cell.GetCurrentCenterPoint(centre));
    EXPECT_EQ(centre, CPoint(0, 0));
    CSize size(5, 5);
    EXPECT_FALSE(cell.GetFrameSize(0, 0, size));
    EXPECT_EQ(size, CSize(5, 5));
    EXPECT_EQ(cell.Render(10, 10, SCREEN, nullptr, 0, 0, -1), 0);
    EXPECT_EQ(cell.Render3d(10, 10, 0, -1), 0);
}

TEST_F(VidCellDraw, RebindingReleasesTheOldNameAndAnUnknownNameUnbinds) {
    ServeTestBam("CELL");
    ServeSequences("SEQ");
    // CELL has one sequence and SEQ has three, so the count of 3 after the rebinding can only come
    // from the new resource.
    CVidCell cell(CResRef("CELL"));
    ASSERT_NE(cell.m_pRes, nullptr);
    cell.SetResRef(CResRef("SEQ"));
    EXPECT_EQ(cell.GetNumberSequences(), 3);
    cell.SetResRef(CResRef("MISSING"));
    EXPECT_EQ(cell.m_pRes, nullptr);
    EXPECT_FALSE(cell.m_cResRef.IsValid());
}

// One position to set and the frame it should become. The frame is signed so that positions before
// the start can be written as they are.
struct NormaliseCase {
    bool looping;
    int16_t frame;
    int16_t expected;
};

TEST_F(VidCellDraw, FrameIndicesOutsideTheSequenceWrapWhenLoopingAndClampOtherwise) {
    ServeSequences();
    // Sequence 0 has 5 frames. Looping, 7 becomes 7 - 5 = 2, -1 becomes 4, and -6 goes round twice
    // to 4; -5 and 4 sit on the edges of the wrap. Without looping, 7 stops at the last frame, 4,
    // and -1 at the first, 0.
    const NormaliseCase cases[] = {
        {true, 7, 2}, {true, -1, 4}, {true, -5, 0},  {true, -6, 4},
        {true, 4, 4}, {false, 7, 4}, {false, -1, 0}, {false, 3, 3},
    };
    for (const NormaliseCase& c : cases) {
        CVidCell cell(CResRef("SEQ"));
        cell.SetAnimType(c.looping);
        // FrameSet takes an unsigned number, so -1 goes in as 65535; the position must still read
        // back as -1 for the check on m_currentFrame below to hold.
        cell.FrameSet(static_cast<uint16_t>(c.frame));
        CSize size;
        ASSERT_TRUE(cell.GetCurrentFrameSize(size)) << c.frame;
        // Frame i of sequence 0 is i + 1 wide, so the width tells which frame the query chose.
        EXPECT_EQ(size.cx, c.expected + 1) << "looping " << c.looping << " frame " << c.frame;
        EXPECT_EQ(cell.m_currentFrame, c.frame) << "the query leaves the position alone";
        // Unlike the size query, GetFrame writes the normalised index back to the player and
        // leaves m_pFrameEntry on the frame it found.
        ASSERT_TRUE(cell.GetFrame());
        EXPECT_EQ(cell.m_currentFrame, c.expected);
        EXPECT_EQ(cell.m_pFrameEntry->nWidth, c.expected + 1);
    }
}

TEST_F(VidCellDraw, ASequenceBeyondTheCountFallsBackToTheFirst) {
    ServeSequences();
    CVidCell cell(CResRef("SEQ"));
    cell.SequenceSet(40);
    cell.FrameSet(1);
    // The length query does not fall back: sequence 40 has length 0. Only GetFrame replaces it
    // with sequence 0, and frame 1 is kept because it lies within that sequence's 5 frames.
    EXPECT_EQ(cell.GetSequenceLength(40), 0);
    ASSERT_TRUE(cell.GetFrame());
    EXPECT_EQ(cell.m_currentSequence, 0);
    EXPECT_EQ(cell.m_currentFrame, 1);
}

TEST_F(VidCellDraw, AVersion1CycleCountOfZeroMeans256Sequences) {
    // No cycle is added, so the count in the file is 0.
    CBamWriter bam;
    bam.AddFrame(TestFrame());
    Serve("NOCYCLE", TYPE_BAM, bam.Build());
    CVidCell cell(CResRef("NOCYCLE"));
    EXPECT_EQ(cell.GetNumberSequences(), 256);
}

TEST_F(VidCellDraw, EndOfSequenceAndEndOfTwitchSequenceAskDifferentQuestions) {
    ServeSequences();
    CVidCell cell(CResRef("SEQ"));
    cell.SequenceSet(1); // 3 frames
    // Frame 2 is the last of three, and both questions answer yes there.
    cell.FrameSet(2);
    EXPECT_TRUE(cell.IsEndOfSequence());
    EXPECT_TRUE(cell.IsEndOfTwitchSequence());
    // One past the last frame. Neither query wraps or clamps the position first, or 3 would have
    // counted as frame 0 or frame 2.
    cell.FrameSet(3);
    EXPECT_FALSE(cell.IsEndOfSequence());
    EXPECT_FALSE(cell.IsEndOfTwitchSequence());
    // Only the twitch question also answers yes at the first frame, so it holds at both ends of
    // the sequence.
    cell.FrameSet(0);
    EXPECT_FALSE(cell.IsEndOfSequence());
    EXPECT_TRUE(cell.IsEndOfTwitchSequence());
    // The position is still frame 0, which answered yes for the twitch question a moment ago; with
    // no sequence 9 the answer is no.
    cell.SequenceSet(9);
    EXPECT_FALSE(cell.IsEndOfSequence());
    EXPECT_FALSE(cell.IsEndOfTwitchSequence());
}

TEST_F(VidCellDraw, FrameGeometryTakesMinusOneAsTheCurrentPosition) {
    ServeSequences();
    CVidCell cell(CResRef("SEQ"));
    cell.SequenceSet(0);
    cell.FrameSet(3);
    CSize size;
    ASSERT_TRUE(cell.GetFrameSize(2, -1, size)); // the current sequence and frame, not sequence 2
    // Sequence 0, frame 3 is 4 x 4. Had the 2 been used, the width would have been 24.
    EXPECT_EQ(size, CSize(4, 4));
    cell.SequenceSet(2);
    ASSERT_TRUE(cell.GetFrameSize(-1, 1, size)); // the current sequence, frame 1
    EXPECT_EQ(size, CSize(22, 2));
    CSize centre;
    // With both indices given, the current position plays no part: sequence 1, frame 2 has its
    // centre at (2, 1).
    ASSERT_TRUE(cell.GetFrameCenterPoint(1, 2, centre));
    EXPECT_EQ(centre, CSize(2, 1));
    CSize unchanged(7, 7);
    EXPECT_FALSE(cell.GetFrameSize(5, 0, unchanged)) << "no normalising: there is no sequence 5";
    EXPECT_EQ(unchanged, CSize(7, 7));
    CPoint point;
    // Changing the sequence kept the frame at 3, so the current centre is that of sequence 2,
    // frame 3.
    ASSERT_TRUE(cell.GetCurrentCenterPoint(point));
    EXPECT_EQ(point, CPoint(3, 2));
}

TEST_F(VidCellDraw, StoreBackgroundCoversTheFrameAndThePointerMargin) {
    CBamWriter bam;
    CBamFrame frame;
    frame.width = 4;
    frame.height = 4;
    frame.pixels.assign(16, 2);
    bam.AddFrame(frame);
    bam.AddCycle({0});
    Serve("PTR", TYPE_BAM, bam.Build());
    CVidCell cell(CResRef("PTR"));
    CRect out;
    // The last argument switches the margin on: the 4 x 4 frame then gives a rectangle 16 on a
    // side, and without it one of the frame's own size.
    cell.StoreBackground(100, 100, CRect(0, 0, 1000, 1000), out, 1);
    EXPECT_EQ(out, CRect(100, 100, 116, 116));
    cell.StoreBackground(100, 100, CRect(0, 0, 1000, 1000), out, 0);
    EXPECT_EQ(out, CRect(100, 100, 104, 104));
    // The margin is cut by the clip as well: 116 x 116 on the far corner becomes 110 x 102.
    cell.StoreBackground(100, 100, CRect(0, 0, 110, 102), out, 1);
    EXPECT_EQ(out, CRect(100, 100, 110, 102));
    CVidCell unbound;
    // The rectangle still holds the last result, so this shows that an unbound player empties it
    // instead of leaving it alone.
    unbound.StoreBackground(100, 100, CRect(0, 0, 1000, 1000), out, 1);
    EXPECT_EQ(out, CRect(0, 0, 0, 0));
}

TEST_F(VidCellDraw, AffectsAreHeldPerRangeAndFreedByTheirDeletes) {
    CVidCell cell;
    // The arguments are the kind, the range, the colour and the period. Kind 0 is a tint, 1 and 3
    // are adds and 2 is a light; each kind has its own array of pointers, so range 2 can hold a
    // tint and an add at once.
    cell.AddRangeAffect(0, 2, 0x112233, 4);
    cell.AddRangeAffect(3, 2, 0x445566, 0); // 3 is an add too
    cell.AddRangeAffect(2, 6, 0x010101, 9);
    cell.AddRangeAffect(7, 1, 0x999999, 1); // unknown kind
    cell.AddRangeAffect(0, 7, 0x999999, 1); // no range 7
    // A reference to the player's own member, so the checks further down see what the later calls
    // change.
    const CVIDIMG_PALETTEAFFECT& a = cell.m_sPaletteAffects;
    ASSERT_NE(a.pRangeTints[2], nullptr);
    EXPECT_EQ(*a.pRangeTints[2], 0x112233u);
    EXPECT_EQ(a.nRangeTintPeriods[2], 4);
    ASSERT_NE(a.pRangeAdds[2], nullptr);
    EXPECT_EQ(*a.pRangeAdds[2], 0x445566u);
    ASSERT_NE(a.pRangeLights[6], nullptr);
    // Range 1 was named only with the unknown kind, so it must be empty in all three arrays.
    EXPECT_EQ(a.pRangeTints[1], nullptr);
    EXPECT_EQ(a.pRangeAdds[1], nullptr);
    EXPECT_EQ(a.pRangeLights[1], nullptr);

    // The affect for the whole resource is kept in slot 0 of the same arrays. Its delete clears
    // the period along with the colour, which DeleteRangeAffects does not.
    cell.AddResPaletteAffect(1, 0x202020, 5);
    ASSERT_NE(a.pRangeAdds[0], nullptr);
    cell.DeleteResPaletteAffect();
    EXPECT_EQ(a.pRangeAdds[0], nullptr);
    EXPECT_EQ(a.nRangeAddPeriods[0], 0);

    cell.DeleteRangeAffects(2);
    EXPECT_EQ(a.pRangeTints[2], nullptr);
    EXPECT_EQ(a.nRangeTintPeriods[2], 4) << "periods stay";
    cell.SuppressTint(3);
    cell.SuppressTint(0);
    cell.UnsuppressTint(3);
    // Ranges 3 and 0 were suppressed and 3 was released again, so what remains is range 0's.
    EXPECT_EQ(a.suppressTints, 1);
    // The light of range 6 is left for the destructor to free (the leak checker watches).
}

TEST_F(VidCellDraw, AResourcePaletteAffectColoursTheDrawnFrame) {
    ServeTestBam();
    CVidCell cell(CResRef("CELL"));
    // The tint has red in its lowest byte, the opposite of PALETTE. It multiplies channel by
    // channel: red (255, 0, 0) keeps its 255, while blue (0, 0, 255) has nothing left and turns
    // black.
    cell.AddResPaletteAffect(0, 0x0000FF, 0); // tint: red only
    Background();
    ASSERT_EQ(cell.Render(10, 20, SCREEN, nullptr, 0, BLT_TINT, -1), 1);
    const std::vector<uint32_t> screen = ReadFrame();
    EXPECT_TRUE(Near(At(screen, 9, 19), RED)) << std::hex << At(screen, 9, 19);
    EXPECT_TRUE(Near(At(screen, 10, 19), BLACK)) << "blue tinted red-only" << std::hex << At(screen, 10, 19);
}

// ---------------------------------------------------------------------------------------
// Version-1 frames drawn

TEST_F(VidCellDraw, AFrameIsDrawnWithItsCentreAtThePointInItsPaletteColours) {
    ServeTestBam();
    CVidCell cell(CResRef("CELL"));
    Background();
    // The top-left corner is the point less the centre, (10 - 1, 20 - 1) = (9, 19), so the frame
    // fills columns 9 to 12 and rows 19 to 21. The grey checks below look just outside those
    // edges.
    EXPECT_EQ(cell.Render(10, 20, SCREEN, nullptr, 0, 0, -1), 1);
    EXPECT_EQ(cell.m_pFrameEntry, nullptr) << "every render clears the fetched frame";
    const std::vector<uint32_t> screen = ReadFrame();
    ExpectFrameAt(screen, 9, 19);
    EXPECT_EQ(At(screen, 8, 19), GREY);
    EXPECT_EQ(At(screen, 13, 19), GREY);
    EXPECT_EQ(At(screen, 9, 22), GREY);
}

TEST_F(VidCellDraw, MirroringFlipsTheTextureNotThePlace) {
    ServeTestBam();
    CVidCell cell(CResRef("CELL"));
    Background();
    ASSERT_EQ(cell.Render(10, 20, SCREEN, nullptr, 0, BLT_MIRROR_X, -1), 1);
    // The left edge is still 10 - 1 = 9. If the centre were mirrored too it would be column 2 of
    // the frame, and the left edge would move to 8.
    ExpectFrameAt(ReadFrame(), 9, 19, true);

    Background();
    ASSERT_EQ(cell.Render(10, 20, SCREEN, nullptr, 0, BLT_MIRROR_Y, -1), 1);
    const std::vector<uint32_t> screen = ReadFrame();
    EXPECT_EQ(At(screen, 9, 19), GREY) << "the bottom-left (transparent) pixel is now on top";
    EXPECT_EQ(At(screen, 12, 19), WHITE);
    EXPECT_EQ(At(screen, 9, 21), RED);
    EXPECT_EQ(At(screen, 12, 21), MIXED);
}

TEST_F(VidCellDraw, TheClipRectangleCutsTheFrame) {
    ServeTestBam();
    CVidCell cell(CResRef("CELL"));
    Background();
    // The right and bottom edges of a clip are exclusive: bottom 20 leaves only row 19, and left
    // 11 leaves frame columns 2 and 3, white and mixed.
    ASSERT_EQ(cell.Render(10, 20, CRect(11, 0, 64, 20), nullptr, 0, 0, -1), 1);
    const std::vector<uint32_t> screen = ReadFrame();
    EXPECT_EQ(At(screen, 9, 19), GREY);
    EXPECT_EQ(At(screen, 10, 19), GREY);
    EXPECT_EQ(At(screen, 11, 19), WHITE);
    EXPECT_EQ(At(screen, 12, 19), MIXED);
    EXPECT_EQ(At(screen, 11, 20), GREY) << "below the clip";

    // Mirrored and clipped: the visible columns show the mirrored frame's columns 2 and 3.
    Background();
    // The clip selects screen columns and not texture columns: mirrored columns 2 and 3 come from
    // frame columns 1 and 0, so blue comes before red.
    ASSERT_EQ(cell.Render(10, 20, CRect(11, 0, 64, 64), nullptr, 0, BLT_MIRROR_X, -1), 1);
    const std::vector<uint32_t> mirrored = ReadFrame();
    EXPECT_EQ(At(mirrored, 10, 19), GREY);
    EXPECT_EQ(At(mirrored, 11, 19), BLUE);
    EXPECT_EQ(At(mirrored, 12, 19), RED);
}

TEST_F(VidCellDraw, PixelsUnderAClipPolygonAreHalfTransparent) {
    ServeTestBam();
    CVidCell cell(CResRef("CELL"));
    // In the locked rectangle the frame begins at (1, 1) behind its border: this polygon
    // covers the frame's first two columns.
    CVIDPOLY_VERTEX vertices[4] = {{0, 0}, {2, 0}, {2, 5}, {0, 5}};
    CVidPoly poly;
    poly.SetPoly(vertices, 4);
    // Over black the background adds nothing, so a half-transparent pixel reads as half its own
    // colour: 0xFF becomes about 0x7F.
    Background(BLACK);
    ASSERT_EQ(cell.Render(10, 20, SCREEN, &poly, 1, 0, -1), 1);
    const std::vector<uint32_t> screen = ReadFrame();
    EXPECT_TRUE(Near(At(screen, 9, 19), 0xFF00007Fu)) << std::hex << At(screen, 9, 19);   // red at half
    EXPECT_TRUE(Near(At(screen, 10, 19), 0xFF7F0000u)) << std::hex << At(screen, 10, 19); // blue at half
    EXPECT_EQ(At(screen, 11, 19), WHITE);
    EXPECT_EQ(At(screen, 12, 19), MIXED);
}

TEST_F(VidCellDraw, BlendFlagsChooseTheBlendFactors) {
    ServeTestBam();
    CVidCell cell(CResRef("CELL"));
    // Brighten: source x destination + destination.
    Background();
    // Red over grey 0x40: the red channel is 1 x 0x40 + 0x40 = 0x80, and the others are 0 x 0x40 +
    // 0x40 = 0x40.
    ASSERT_EQ(cell.Render(10, 20, SCREEN, nullptr, 0, BLT_BLEND_BRIGHTEN, -1), 1);
    std::vector<uint32_t> screen = ReadFrame();
    EXPECT_TRUE(Near(At(screen, 9, 19), 0xFF404080u)) << std::hex << At(screen, 9, 19);
    // Screen: source x (1 - destination) + destination.
    Background();
    // Red reaches full, 1 x (1 - 0.25) + 0.25 = 1, and green and blue keep the background's 0x40.
    ASSERT_EQ(cell.Render(10, 20, SCREEN, nullptr, 0, BLT_BLEND_SCREEN, -1), 1);
    screen = ReadFrame();
    EXPECT_TRUE(Near(At(screen, 9, 19), 0xFF4040FFu)) << std::hex << At(screen, 9, 19);
    // The alpha of the realisation with BLT_ALPHA: half of red over grey.
    Background();
    // About half of each: red is (255 + 64) / 2, near 0x9F, and green and blue are 64 / 2 = 0x20.
    ASSERT_EQ(cell.Render(10, 20, SCREEN, nullptr, 0, BLT_ALPHA, 128), 1);
    screen = ReadFrame();
    EXPECT_TRUE(Near(At(screen, 9, 19), 0xFF20209Fu)) << std::hex << At(screen, 9, 19);
}

TEST_F(VidCellDraw, WithoutShadowTheShadowPixelsAreInvisible) {
    ServeTestBam();
    CVidCell cell(CResRef("CELL"));
    Background();
    ASSERT_EQ(cell.Render(10, 20, SCREEN, nullptr, 0, 0, -1), 1);
    // The shadow is palette index 1, which the test frame has at (1, 2), so on the screen at (9 +
    // 1, 19 + 2).
    EXPECT_EQ(At(ReadFrame(), 10, 21), BLACK);
    cell.m_shadowEnabled = 0;
    Background();
    ASSERT_EQ(cell.Render(10, 20, SCREEN, nullptr, 0, 0, -1), 1);
    EXPECT_EQ(At(ReadFrame(), 10, 21), GREY);
}

TEST_F(VidCellDraw, TheFirstFrameOutlineShowsFrameZeroInRed) {
    ServeTestBam();
    CVidCell cell(CResRef("CELL"));
    // The renderer's global application pointer leads to this member. GoogleTest builds a new
    // fixture for every test, so the flag need not be put back.
    m_application.m_bFirstFrameOutline = 1;
    Background();
    ASSERT_EQ(cell.Render(10, 20, SCREEN, nullptr, 0, 0, -1), 1);
    const std::vector<uint32_t> screen = ReadFrame();
    EXPECT_EQ(At(screen, 10, 19), RED) << "blue";
    EXPECT_EQ(At(screen, 12, 19), RED) << "mixed";
    EXPECT_EQ(At(screen, 10, 21), BLACK) << "the shadow keeps its colour";
    EXPECT_EQ(At(screen, 9, 21), GREY) << "transparent stays transparent";
}

TEST_F(VidCellDraw, FramesLargerThan512PixelsAreRefusedAndEmptyFramesDrawNothing) {
    CBamWriter bam;
    bam.SetPalette(PALETTE);
    // The widest frame that is accepted, one pixel too wide, and an empty one. With a height of 1
    // the pixel count equals the width.
    for (uint16_t width : {512, 513, 0}) {
        CBamFrame frame;
        frame.width = width;
        frame.height = width == 0 ? 0 : 1;
        frame.pixels.assign(width, 2);
        frame.rle = false;
        bam.AddFrame(frame);
    }
    bam.AddCycle({0, 1, 2});
    Serve("WIDE", TYPE_BAM, bam.Build());
    CVidCell cell(CResRef("WIDE"));
    cell.FrameSet(0);
    EXPECT_EQ(cell.Render(0, 0, SCREEN, nullptr, 0, 0, -1), 1);
    cell.FrameSet(1);
    // A refused frame returns 0 and still clears the fetched entry, whereas the empty frame below
    // counts as a success and returns 1.
    EXPECT_EQ(cell.Render(0, 0, SCREEN, nullptr, 0, 0, -1), 0);
    EXPECT_EQ(cell.m_pFrameEntry, nullptr);
    cell.FrameSet(2);
    // Paints over whatever the 512-wide frame left, so the pixel check speaks for the empty frame
    // alone.
    Background();
    EXPECT_EQ(cell.Render(0, 0, SCREEN, nullptr, 0, 0, -1), 1);
    EXPECT_EQ(At(ReadFrame(), 0, 0), GREY);
}

TEST_F(VidCellDraw, AnExplicitPaletteReplacesTheResourcesAndNullRestoresIt) {
    ServeTestBam();
    CVidCell cell(CResRef("CELL"));
    // The quads are in the order blue, green, red, reserved. Index 2 gets the same green as the
    // colour key at index 0 and must still be drawn: sharing the key's colour does not make a
    // pixel transparent.
    tagRGBQUAD own[256] = {};
    own[0] = {0, 255, 0, 0};
    own[2] = {0, 255, 0, 0}; // index 2 becomes green
    own[3] = {0, 0, 255, 0}; // index 3 becomes red
    cell.SetPalette(own, 256, CVidPalette::TYPE_RESOURCE);
    Background();
    ASSERT_EQ(cell.Render(10, 20, SCREEN, nullptr, 0, 0, -1), 1);
    std::vector<uint32_t> screen = ReadFrame();
    EXPECT_EQ(At(screen, 9, 19), GREEN);
    EXPECT_EQ(At(screen, 10, 19), RED);
    // Without a palette of its own the player goes back to the one in the BAM, so the whole frame
    // must match again.
    cell.SetPalette(nullptr, 0, 0);
    Background();
    ASSERT_EQ(cell.Render(10, 20, SCREEN, nullptr, 0, 0, -1), 1);
    ExpectFrameAt(ReadFrame(), 9, 19);
}

TEST_F(VidCellDraw, TheTwoRectangleFormStretchesTheFrameIntoTheDestination) {
    ServeTestBam();
    CVidCell cell(CResRef("CELL"));
    const CRect dest(20, 20, 28, 26);
    Background();
    // The frame's top-left at the destination's top-left: (x, y) = dest + centre.
    ASSERT_EQ(
        cell.Render3d(21, 21, dest, dest, nullptr, 0, BLT_SCALED | BLT_BORDER | BLT_TRANSPARENT | BLT_NEAREST, -1), 1);
    const std::vector<uint32_t> screen = ReadFrame();
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The destination is twice the frame's size, so each frame pixel fills a 2 x 2 block:
            // (7, 5) shows frame pixel (3, 2), white. BLT_NEAREST keeps neighbours from mixing,
            // which the exact comparison relies on.
            const uint32_t want = Expected(x / 2, y / 2);
            EXPECT_EQ(At(screen, 20 + x, 20 + y), want != 0 ? want : GREY) << x << ", " << y;
        }
    }
}

TEST_F(VidCellDraw, ThePreRealisedFormDrawsWithThePaletteAlreadyInPlace) {
    ServeTestBam();
    CVidCell cell(CResRef("CELL"));
    cell.RealizePalette(BLT_TRANSPARENT);
    // The change has to come after RealizePalette, which fills this table. The table is static, so
    // it is shared by all images and not held by the player. Green is the middle colour byte, so
    // the value reads the same in either red and blue order.
    CVidImage::rgbTempPal[2] = 0xFF00FF00u; // index 2 drawn green
    Background();
    ASSERT_EQ(cell.Render3d(10, 20, SCREEN, BLT_BORDER | BLT_WRITE_CLEAR), 1);
    const std::vector<uint32_t> screen = ReadFrame();
    EXPECT_EQ(At(screen, 9, 19), GREEN);
    EXPECT_EQ(At(screen, 10, 19), BLUE);
    EXPECT_EQ(At(screen, 9, 21), GREY);
}

// ---------------------------------------------------------------------------------------
// Work-surface and software renders

TEST_F(VidCellDraw, TheFXRenderDecodesIntoTheLockedRectangleAtTheFramesPlace) {
    ServeTestBam();
    CVidCell cell(CResRef("CELL"));
    const CRect fx(0, 0, 8, 6);
    uint32_t* locked = DrawLockSurface(fx.Width(), fx.Height(), GL_LINEAR);
    ASSERT_NE(locked, nullptr);
    // The frame's top-left at (6, 2): its last two columns lie beyond the 8-wide rectangle.
    ASSERT_EQ(cell.FXRender3d(7, 3, fx, BLT_TO_WORK_SURFACE | BLT_TRANSPARENT, -1, 0), 1);
    // The pitch is in bytes and the surface is indexed in 32-bit pixels, hence the division by 4.
    const int pitch = DrawSurfacePitch() / 4;
    EXPECT_EQ(locked[2 * pitch + 6] | 0xFF000000u, RED);
    EXPECT_EQ(locked[2 * pitch + 7] | 0xFF000000u, BLUE);
    EXPECT_EQ(locked[2 * pitch + 8], 0u) << "nothing beyond the locked rectangle";
    // Row 4 is the frame's bottom row, 2 + 2, and column 6 its first column, where the palette
    // index is 0.
    EXPECT_EQ(locked[4 * pitch + 6], 0u) << "the transparent pixel";
    EXPECT_EQ(locked[1 * pitch + 6], 0u);
}

TEST_F(VidCellDraw, TheSoftwareRenderWritesOnlyInsideTheCallersClip) {
    ServeTestBam();
    CVidCell cell(CResRef("CELL"));
    cell.RealizePalette(BLT_TRANSPARENT);
    // Six columns by five rows, filled with a marker value so that a pixel the render did not
    // write can be recognised.
    std::vector<uint32_t> surface(6 * 5, 0xDEADBEEF);
    // Centre at (2, 2): the frame covers (1, 1)-(5, 4); the clip keeps columns 0..2.
    ASSERT_EQ(cell.Render(surface.data(), 6 * 4, 2, 2, CRect(0, 0, 3, 5), BLT_TO_WORK_SURFACE, CPoint()), 1);
    EXPECT_EQ(surface[1 * 6 + 1] | 0xFF000000u, RED);
    EXPECT_EQ(surface[1 * 6 + 2] | 0xFF000000u, BLUE);
    EXPECT_EQ(surface[1 * 6 + 3], 0xDEADBEEFu);
    EXPECT_EQ(surface[0], 0xDEADBEEFu);
    CVidCell unbound;
    EXPECT_EQ(unbound.Render(surface.data(), 6 * 4, 2, 2, CRect(0, 0, 3, 5), 0, CPoint()), 0);
}

// ---------------------------------------------------------------------------------------
// Version-2 frames

class VidCellPages : public VidCellDraw {
  protected:
    // Serving comes after the base SetUp because that resets the resource manager. A failed ASSERT
    // there only leaves the function it is in, so the failure has to be checked before going on.
    void SetUp() override {
        VidCellDraw::SetUp();
        if (HasFatalFailure()) return;
        // The texture colours are 16-bit with 5 bits of red on top and 5 bits of blue at the
        // bottom. A block finds its page by number: 0 is MOS0000 and 1 is MOS0001.
        Serve("MOS0000", TYPE_PVRZ, WriteSolidPvrz(16, 16, 0xF800)); // red
        Serve("MOS0001", TYPE_PVRZ, WriteSolidPvrz(16, 16, 0x001F)); // blue
        // An 8 x 4 frame centred at (1, 1): red left half from page 0, blue right half
        // from page 1.
        CBamV2Writer bam;
        // Width, height, centre, then the first block and the number of blocks.
        bam.AddFrame({8, 4, 1, 1, 0, 2});
        bam.AddCycle({1, 0});
        // Page, source position, size, then the place in the frame: 4 x 4 pixels from (4, 4) of
        // page 0 go to (0, 0), and the next block goes to (4, 0). The pages are one solid colour,
        // so the tests check the page and the place, not the source position.
        bam.AddBlock({0, 4, 4, 4, 4, 0, 0});
        bam.AddBlock({1, 8, 0, 4, 4, 4, 0});
        Serve("CELLV2", TYPE_BAM, bam.Build());
    }
};

TEST_F(VidCellPages, AVersion2FrameIsDrawnFromItsTexturePages) {
    CVidCell cell(CResRef("CELLV2"));
    Background();
    // The top-left is (21 - 1, 31 - 1) = (20, 30), so the frame covers columns 20 to 27 and rows
    // 30 to 33. The two blocks meet between columns 23 and 24.
    ASSERT_EQ(cell.Render(21, 31, SCREEN, nullptr, 0, 0, -1), 1);
    const std::vector<uint32_t> screen = ReadFrame();
    EXPECT_EQ(At(screen, 19, 30), GREY);
    EXPECT_EQ(At(screen, 20, 30), RED);
    EXPECT_EQ(At(screen, 23, 33), RED);
    EXPECT_EQ(At(screen, 24, 30), BLUE);
    EXPECT_EQ(At(screen, 27, 33), BLUE);
    EXPECT_EQ(At(screen, 28, 30), GREY);
    EXPECT_EQ(At(screen, 20, 34), GREY);
    CVidCell v1Only(CResRef("CELLV2"));
    EXPECT_EQ(v1Only.FXRender3d(0, 0, CRect(0, 0, 8, 8), BLT_TO_WORK_SURFACE, -1, 0), 0)
        << "version-2 frames have no pixels to decode";
}

TEST_F(VidCellPages, AVersion2FrameTakesTheTintAlphaAndClipButNoPaletteAffects) {
    CVidCell cell(CResRef("CELLV2"));
    cell.SetTintColor(0x0000FF); // red passes, blue becomes black
    Background();
    // The clip's right edge of 26 falls inside the blue half: columns 24 and 25 are drawn, and 26
    // stays background.
    ASSERT_EQ(cell.Render(21, 31, CRect(0, 0, 26, 64), nullptr, 0, 0, -1), 1);
    std::vector<uint32_t> screen = ReadFrame();
    EXPECT_EQ(At(screen, 20, 30), RED);
    EXPECT_EQ(At(screen, 24, 30), BLACK);
    EXPECT_EQ(At(screen, 26, 30), GREY) << "clipped";

    // A second player, so the tint set above does not carry over. The alpha of 128 takes effect
    // here with no blend flag given, and over black it leaves red at 0x80.
    CVidCell half(CResRef("CELLV2"));
    Background(BLACK);
    ASSERT_EQ(half.Render(21, 31, SCREEN, nullptr, 0, 0, 128), 1);
    screen = ReadFrame();
    EXPECT_TRUE(Near(At(screen, 20, 30), 0xFF000080u)) << std::hex << At(screen, 20, 30);
}

TEST_F(VidCellPages, AScaledVersion2FrameIsStretchedIntoTheFullRectangle) {
    CVidCell cell(CResRef("CELLV2"));
    const CRect full(10, 10, 26, 18); // twice the frame's size
    Background();
    // The point is the rectangle's corner plus the centre, which is not scaled: 10 + 1. Each
    // 4-pixel half becomes 8 wide, so the colours change at column 18.
    ASSERT_EQ(cell.Render3d(11, 11, full, full, nullptr, 0, BLT_SCALED, -1), 1);
    const std::vector<uint32_t> screen = ReadFrame();
    EXPECT_EQ(At(screen, 10, 10), RED);
    EXPECT_EQ(At(screen, 17, 17), RED);
    EXPECT_EQ(At(screen, 18, 10), BLUE);
    EXPECT_EQ(At(screen, 25, 17), BLUE);
    EXPECT_EQ(At(screen, 26, 10), GREY);
}

} // namespace
