// Static animations: the hours, the appearance rolls, the frames, the further sequences, the
// custom palette and the options that hide them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FixedPipelineWindow.h"
#include "ImageWriters.h"
#include "ScriptedAreaRandom.h"
#include "WebmWriter.h"
#include "WorldTest.h"
#include "area/cgamestatic.h"
#include "core/QuResWebm.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

using areatest::Script;

constexpr int BAM_TYPE = 1000;
constexpr int BMP_TYPE = 1;

} // namespace

// Builds static animations from m_record, with the clock at noon and scripted draws. Tests change
// the record before Build or the header after it, then call DoAIUpdate, which answers whether the
// animation updates, or AIUpdate, which moves its frames. StaticDraw adds real drawing to this.
class StaticAnimation : public CWorldTest {
  protected:
    // In ticks, 4500 to the hour: 54000.
    static constexpr uint32_t NOON = 12 * 4500;

    void SetUp() override {
        CWorldTest::SetUp();
        // Four sequences of 3, 2, 4 and 1 frames, each frame 2 x 2.
        CBamWriter bam;
        std::vector<uint16_t> frames;
        CBamFrame frame;
        frame.width = 2;
        frame.height = 2;
        frame.centerX = 1;
        frame.centerY = 1;
        // The pixels all hold colour index 1, so entry 1 of the palette in use is the colour that
        // gets drawn.
        frame.pixels = std::vector<uint8_t>(4, 1);
        for (int i = 0; i < 10; ++i)
            frames.push_back(bam.AddFrame(frame));
        bam.AddCycle({frames[0], frames[1], frames[2]});
        bam.AddCycle({frames[3], frames[4]});
        bam.AddCycle({frames[5], frames[6], frames[7], frames[8]});
        bam.AddCycle({frames[9]});
        bam.SetPalette(CPaletteColours(256, 0x00FF0000));
        const CImageBytes image = bam.Build();
        Serve("FOUNTN", BAM_TYPE, std::string(image.begin(), image.end()));
        // One pixel is enough, as the colour table is what the tests use. It is blue throughout,
        // while the animation's own palette is red.
        CBmpImage bitmap;
        bitmap.width = 1;
        bitmap.height = 1;
        bitmap.pixels = {0};
        bitmap.palette = CPaletteColours(256, 0x000000FF);
        const CImageBytes bmp = CBmpWriter::Build(bitmap);
        Serve("WATERPAL", BMP_TYPE, std::string(bmp.begin(), bmp.end()));

        // The zeros select sequence 0 and no start frame range until a test sets them, and they
        // end the animation's name, which is copied without a terminator.
        m_record = CAreaFileStaticObject{};
        std::memcpy(m_record.m_scriptName, "Fountain", 8);
        std::memcpy(m_record.m_animation, "FOUNTN", 6);
        m_record.m_posX = 100;
        m_record.m_posY = 100;
        m_record.m_schedule = 0xFFFFFF;
        // Starting at zero gives a known first frame whatever the draw.
        m_record.m_flags = CGameStatic::FLAG_ENABLED | CGameStatic::FLAG_START_AT_ZERO;
        // Rolls run from 0 to 99, so a chance of 100 passes them all.
        m_record.m_playChance = 100;
        m_game->m_worldTimer.m_gameTime = NOON;
        Script({0});
    }
    void TearDown() override {
        // The source is static and would otherwise still be in place for the next test.
        CGameArea::RANDOM = nullptr;
        CWorldTest::TearDown();
    }
    CGameStatic* Build() { return new CGameStatic(m_area, &m_record); }
    // Gives the sequence numbers in the order of Cells, so a test can check both which sequences
    // are drawn and in what order.
    static std::vector<int> Sequences(CGameStatic* animation) {
        std::vector<int> sequences;
        for (CVidCell* cell : animation->Cells())
            sequences.push_back(cell->m_currentSequence);
        return sequences;
    }

    CAreaFileStaticObject m_record;
};

TEST_F(StaticAnimation, TheScheduleBitOfAnHourRunsFromHalfPastTheHourBefore) {
    // Bit n covers n:30 to (n + 1):29, and bit 23 runs across midnight. The times are first and
    // last ticks of a slot: 105750 is 23.5 * 4500, and 105749 still belongs to bit 22.
    struct Case {
        uint32_t schedule;
        uint32_t time;
        bool updates;
    } cases[] = {
        {0x000001, 2250, true},   // 00:30
        {0x000001, 6749, true},   // 01:29
        {0x000001, 6750, false},  // 01:30
        {0x000001, 2249, false},  // 00:29
        {0x800000, 105750, true}, // 23:30
        {0x800000, 2249, true},   // 00:29
        {0x800000, 105749, false},
    };
    for (const Case& c : cases) {
        m_record.m_schedule = c.schedule;
        CGameStatic* animation = Build();
        // The update takes the hour from the game clock, so the clock is set before the call.
        m_game->m_worldTimer.m_gameTime = c.time;
        EXPECT_EQ(animation->DoAIUpdate(1, animation->m_id), c.updates)
            << std::hex << c.schedule << std::dec << " " << c.time;
    }
}

TEST_F(StaticAnimation, DisabledOrHiddenByTheLowEndOptionItDoesNotUpdate) {
    // The steps build on each other. The low-end option stays on to the end; the always-shown flag
    // outweighs it, and clearing the enabled flag outweighs them both.
    CGameStatic* animation = Build();
    EXPECT_TRUE(animation->DoAIUpdate(1, animation->m_id));
    EXPECT_FALSE(animation->DoAIUpdate(0, animation->m_id)) << "the timer stands";
    m_game->m_options.m_bVeryLowPerformance = 1;
    EXPECT_FALSE(animation->DoAIUpdate(1, animation->m_id));
    animation->m_header.m_flags |= CGameStatic::FLAG_ALWAYS_SHOWN;
    EXPECT_TRUE(animation->DoAIUpdate(1, animation->m_id));
    animation->m_header.m_flags &= ~CGameStatic::FLAG_ENABLED;
    EXPECT_FALSE(animation->DoAIUpdate(1, animation->m_id));
}

TEST_F(StaticAnimation, APeriodRollsOnlyOnTicksWhereTimeAndIdAgree) {
    m_record.m_skipCycles = 2;
    CGameStatic* animation = Build();
    const auto id = static_cast<uint32_t>(animation->m_id);
    // Two skipped cycles make a period of 2 * 15 = 30 ticks. Noon is a multiple of that, so an id
    // of 7 has its tick at 54007 and the next at 54037.
    const uint32_t own = NOON / 30 * 30 + id % 30;
    EXPECT_TRUE(animation->RollAppearance(own));
    EXPECT_TRUE(animation->RollAppearance(own + 30));
    EXPECT_FALSE(animation->RollAppearance(own + 1));
    // This would be its turn if the period were a single second, so it shows that the cycle count
    // is multiplied in.
    EXPECT_FALSE(animation->RollAppearance(own + 15));
    // On its tick the roll decides: a draw of 99 misses a chance of 99.
    animation->m_header.m_playChance = 99;
    Script({0x7FFF});
    EXPECT_FALSE(animation->RollAppearance(own));
}

TEST_F(StaticAnimation, AShownAnimationHoldsItsLastFrameUntilARollRestartsIt) {
    m_record.m_skipCycles = 1;
    CGameStatic* animation = Build(); // sequence 0, three frames
    const auto id = static_cast<uint32_t>(animation->m_id);
    // The clock stands on this tick throughout the loop, so no roll can restart the animation. The
    // added 1 never brings time and id into step, not even when a remainder of 14 wraps to 0.
    m_game->m_worldTimer.m_gameTime = NOON / 15 * 15 + id % 15 + 1; // off its tick
    // Set by hand, because the constructor's roll came at noon, which need not be this animation's
    // tick.
    animation->m_bShown = 1;
    std::vector<int> frames;
    for (int i = 0; i < 4; ++i) {
        animation->AIUpdate();
        frames.push_back(animation->m_vidCell.m_currentFrame);
    }
    // The animation starts at frame 0, so the first update shows 1 and the second shows 2, the
    // last of three, where it stays.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 2, 2}));
    m_game->m_worldTimer.m_gameTime = NOON / 15 * 15 + id % 15;
    animation->AIUpdate();
    EXPECT_EQ(animation->m_vidCell.m_currentFrame, 0) << "restarted by the roll";
    animation->m_header.m_flags |= CGameStatic::FLAG_FROZEN;
    animation->AIUpdate();
    EXPECT_EQ(animation->m_vidCell.m_currentFrame, 0) << "frozen";
}

TEST_F(StaticAnimation, TheStartFrameIsZeroOrDrawnFromTheRangeOrTheSequence) {
    // A range of 0 stands for the whole sequence. The draw is scaled to the number of frames: 3 *
    // 16384 / 32768 is 1.5, cut to 1. The highest draw gives 2 out of three frames and 1 out of a
    // range of two.
    struct Case {
        uint32_t flags;
        uint16_t range;
        int draw;
        int frame;
    } cases[] = {
        {CGameStatic::FLAG_START_AT_ZERO, 0, 0x7FFF, 0},
        {0, 0, 0x7FFF, 2}, // the whole sequence: 3 frames
        {0, 2, 0x7FFF, 1},
        {0, 0, 0x4000, 1},
    };
    for (const Case& c : cases) {
        m_record.m_flags = CGameStatic::FLAG_ENABLED | c.flags;
        m_record.m_startFrameRange = c.range;
        Script({0, c.draw}); // the appearance roll, then the start frame
        // The constructor chooses the frame, so it is read without an update in between.
        EXPECT_EQ(Build()->m_vidCell.m_currentFrame, c.frame) << c.flags << " " << c.range << " " << c.draw;
    }
}

TEST_F(StaticAnimation, AllSequencesDrawTheSelectedOneThenEveryFurtherOne) {
    m_record.m_sequence = 2;
    m_record.m_flags |= CGameStatic::FLAG_ALL_SEQUENCES;
    CGameStatic* animation = Build();
    // The selected sequence leads and 1 to the last follow. Sequence 0 is not among the further
    // ones, and 2 appears twice because the selected one is not left out of them.
    EXPECT_EQ(Sequences(animation), (std::vector<int>{2, 1, 2, 3}));
    animation->m_bShown = 1;
    animation->AIUpdate();
    // The cells share one frame number: sequence 3 has a single frame and still stands at 1.
    for (CVidCell* cell : animation->Cells())
        EXPECT_EQ(cell->m_currentFrame, 1) << "every cell advances together";
}

TEST_F(StaticAnimation, ACustomPaletteIsNamedSavedAndDroppedByAnEmptyName) {
    m_record.m_flags |= CGameStatic::FLAG_CUSTOM_PALETTE;
    std::memcpy(m_record.m_palette, "WATERPAL", 8);
    CGameStatic* animation = Build();
    EXPECT_EQ(animation->m_bCustomPalette, 1);
    animation->SetPalette(CResRef(""));
    EXPECT_EQ(animation->m_bCustomPalette, 0);
    // The saved flag follows the palette in use and not m_record, where it is still set. Naming a
    // palette again brings the flag back.
    EXPECT_EQ(animation->Marshal().m_flags & CGameStatic::FLAG_CUSTOM_PALETTE, 0u);
    animation->SetPalette(CResRef("WATERPAL"));
    EXPECT_EQ(animation->m_bCustomPalette, 1);
    EXPECT_NE(animation->Marshal().m_flags & CGameStatic::FLAG_CUSTOM_PALETTE, 0u);
    // The name fills all 8 bytes and leaves no terminator, so the length has to be given.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(animation->Marshal().m_palette), 8), "WATERPAL");
}

TEST_F(StaticAnimation, AMissingPictureUpdatesNothing) {
    for (uint32_t kind : {0u, CGameStatic::FLAG_MOVIE, CGameStatic::FLAG_TEXTURE_PAGE}) {
        std::memcpy(m_record.m_animation, "NOSUCH\0", 8);
        // Assigning the flags also drops FLAG_START_AT_ZERO, so the start frame is sought in a
        // sequence without frames and must still come out as 0.
        m_record.m_flags = CGameStatic::FLAG_ENABLED | kind;
        m_record.m_width = 0; // a movie of size 0 must not divide
        m_record.m_heightPixels = 0;
        CGameStatic* animation = Build();
        EXPECT_EQ(animation->m_pMovie, nullptr);
        EXPECT_EQ(animation->m_pTexture, nullptr);
        animation->AIUpdate();
        EXPECT_EQ(animation->m_vidCell.m_currentFrame, 0);
        // The animation's own cell is listed even when nothing could be loaded.
        EXPECT_EQ(animation->Cells().size(), 1u);
    }
}

namespace {

using fixedwindow::SIZE;
constexpr int PVRZ_TYPE = 1028;
constexpr int MOVIE_TYPE = 1023;
constexpr uint32_t RED = 0x0000FF; // 0x00BBGGRR as read back: the page's colour

// Statics drawn for real into a hidden 64 x 64 window, the view showing the area's top-left
// corner one to one, every fog tile explored.
class StaticDraw : public StaticAnimation {
  protected:
    void SetUp() override {
        StaticAnimation::SetUp();
        // A window that fails to open ends SetUp here, before the view and the resources are
        // prepared.
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
        // The mode belongs to this fixture, so TearDown has to take the pointer back before the
        // fixture is gone.
        m_app->m_cVideo.m_pCurrentVidMode = &m_mode;
        ExploreArea(false);
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, SIZE, SIZE));
        m_area->m_cVantorix.SetViewPosition(0, 0, 1);
        m_record.m_posX = 20;
        m_record.m_posY = 30;
        // Puts the sorting point at y = 30 + 10 = 40, away from the recorded point at 30, so that
        // the tests can tell which of the two a picture is drawn from.
        m_record.m_height = 10;
        const CImageBytes page = WriteSolidPvrz(16, 16, 0xF800);
        Serve("PAGE", PVRZ_TYPE, std::string(page.begin(), page.end()));
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the mode, then the window, then the base.
        m_app->m_cVideo.m_pCurrentVidMode = nullptr;
        m_window.Close();
        StaticAnimation::TearDown();
    }
    // Draws the static over a cleared frame and reads the frame back.
    std::vector<uint32_t> Drawn(CGameStatic* animation) {
        // Pixels that are not drawn read as 0, and nothing is left over from a static drawn
        // earlier in the same test.
        DrawClear();
        animation->Render(m_area, &m_mode);
        return ReadFrame(SIZE);
    }
    // The pixel at (x, y) from the top, 0x00BBGGRR.
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return FramePixel(frame, SIZE, x, y); }
    // Drawn: some channel near full (the frames' colours are full channels; the fade step of
    // the effect blit takes at most a little off).
    static bool IsLit(uint32_t pixel) {
        // One channel is enough, so the test holds for the red, blue and white pictures alike. The
        // limit is 240 of 255.
        return (pixel & 0xFF) >= 0xF0 || (pixel >> 8 & 0xFF) >= 0xF0 || (pixel >> 16 & 0xFF) >= 0xF0;
    }

    CFixedPipelineWindow m_window;
    CVidMode m_mode{SIZE, SIZE, false, false};
};

} // namespace

// The 2 x 2 frame has its centre at (1, 1): drawn at (20, 30) it covers (19..20, 29..30), not
// the sorting point 10 pixels lower.
TEST_F(StaticDraw, AnAnimationIsDrawnAtItsPointAboveWhereItSorts) {
    CGameStatic* animation = Build();
    EXPECT_EQ(animation->m_pos, CPoint(20, 40));
    const std::vector<uint32_t> frame = Drawn(animation);
    EXPECT_TRUE(IsLit(At(frame, 19, 29)));
    EXPECT_TRUE(IsLit(At(frame, 20, 30)));
    EXPECT_EQ(At(frame, 21, 30), 0u);
    EXPECT_EQ(At(frame, 20, 39), 0u);
    // Saving takes the height off again, 40 - 10 = 30, so the record gets back the point it was
    // built from.
    EXPECT_EQ(animation->Marshal().m_posY, 30);

    animation->m_header.m_flags |= CGameStatic::FLAG_MIRRORED;
    EXPECT_TRUE(IsLit(At(Drawn(animation), 20, 30))) << "mirrored about its centre: x + 1 - 2";
}

// The frame is drawn with the BMP's colour table, padded to 256 entries, until an empty name
// gives the animation its own palette back.
TEST_F(StaticDraw, TheCustomPaletteIsTheOneDrawnUntilAnEmptyNameDropsIt) {
    m_record.m_flags |= CGameStatic::FLAG_CUSTOM_PALETTE;
    std::memcpy(m_record.m_palette, "WATERPAL", 8);
    CGameStatic* animation = Build();
    // Ends the test if the table is short, since entry 1 is read below.
    ASSERT_EQ(animation->m_customColours.size(), 256u);
    // Both palettes light the pixel, one blue and one red, so it is the pointer comparisons that
    // tell them apart.
    EXPECT_TRUE(IsLit(At(Drawn(animation), 20, 30)));
    // The cell points into the vector itself and holds no copy, so the vector must keep its
    // storage for as long as the cell uses it.
    EXPECT_EQ(animation->m_vidCell.m_cPalette.m_pPalette, animation->m_customColours.data());
    EXPECT_EQ(animation->m_customColours[1].rgbBlue, 0xFF);
    animation->SetPalette(CResRef(""));
    EXPECT_TRUE(IsLit(At(Drawn(animation), 20, 30)));
    EXPECT_NE(animation->m_vidCell.m_cPalette.m_pPalette, animation->m_customColours.data());
}

TEST_F(StaticDraw, NothingIsDrawnUnseenOffScheduleDisabledOrInCombatWhenAsked) {
    // A change is made after Build, to an animation that would otherwise be drawn, so it is the
    // one cause of the result. The first case changes nothing and proves that the pixel is lit
    // without a change.
    const struct {
        const char* why;
        std::function<void(CGameStatic*)> change;
        bool drawn;
    } cases[] = {
        {"as it stands", [](CGameStatic*) {}, true},
        {"unexplored", [this](CGameStatic*) { m_area->m_visibility.SetAreaUnexplored(); }, false},
        {"not shown", [](CGameStatic* s) { s->m_bShown = 0; }, false},
        {"disabled", [](CGameStatic* s) { s->m_header.m_flags &= ~CGameStatic::FLAG_ENABLED; }, false},
        {"off schedule", [](CGameStatic* s) { s->m_header.m_schedule = 0; }, false},
        {"low end", [this](CGameStatic*) { m_game->m_options.m_bVeryLowPerformance = 1; }, false},
        {"in combat",
         [this](CGameStatic*) {
             m_game->m_options.m_bDisableStaticsDuringCombat = 1;
             // A counter above 0 counts as combat.
             m_area->m_battleSongCounter = 1;
         },
         false},
        {"in combat but always shown",
         [this](CGameStatic* s) {
             m_game->m_options.m_bDisableStaticsDuringCombat = 1;
             m_area->m_battleSongCounter = 1;
             s->m_header.m_flags |= CGameStatic::FLAG_ALWAYS_SHOWN;
         },
         true},
        {"outside the view", [this](CGameStatic*) { m_area->m_cVantorix.SetViewPosition(200, 200, 1); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The changes reach the game and the area, which outlast a case. Without these resets the
        // low-end option, once set, would also hide the animation in the later cases.
        m_game->m_options.m_bVeryLowPerformance = 0;
        m_game->m_options.m_bDisableStaticsDuringCombat = 0;
        m_area->m_battleSongCounter = 0;
        m_area->m_visibility.SetAreaExplored();
        m_area->m_cVantorix.SetViewPosition(0, 0, 1);
        CGameStatic* animation = Build();
        c.change(animation);
        EXPECT_EQ(IsLit(At(Drawn(animation), 20, 30)), c.drawn);
    }
}

// A page of 8 x 8 pixels with its top-left corner at (x, y + height) = (20, 40); a second one
// at (60, 0) is cut at the view's right edge.
TEST_F(StaticDraw, ATexturePageFillsItsRectangleFromTheSortingPoint) {
    // All 8 bytes are written, zeros included. Copying the four letters alone would leave the end
    // of the old name and make it PAGETN.
    std::memcpy(m_record.m_animation, "PAGE\0\0\0", 8);
    m_record.m_flags = CGameStatic::FLAG_ENABLED | CGameStatic::FLAG_TEXTURE_PAGE;
    m_record.m_width = 8;
    m_record.m_heightPixels = 8;
    CGameStatic* page = Build();
    ASSERT_NE(page->m_pTexture, nullptr);
    std::vector<uint32_t> frame = Drawn(page);
    // The rectangle covers columns 20 to 27 and rows 40 to 47. Two opposite corners are read, then
    // the pixels just past the right edge and just above the top.
    EXPECT_EQ(At(frame, 20, 40), RED);
    EXPECT_EQ(At(frame, 27, 47), RED);
    EXPECT_EQ(At(frame, 28, 47), 0u);
    EXPECT_EQ(At(frame, 20, 39), 0u);

    m_record.m_posX = 60;
    m_record.m_posY = 0;
    m_record.m_height = 0;
    frame = Drawn(Build());
    // The page would reach column 67, but the view ends at 63. This is the last column that can be
    // seen, in the page's bottom row.
    EXPECT_EQ(At(frame, 63, 7), RED);
    EXPECT_EQ(At(frame, 59, 7), 0u);
}

// A movie of 16 x 16 pictures plays from its sorting point (x, y + height) = (20, 40) once a
// picture has been decoded; a movie given no size draws nothing.
TEST_F(StaticDraw, AMovieDrawsItsPictureFromTheSortingPoint) {
    CWebmMoviePlan plan;
    plan.width = 16;
    plan.height = 16;
    // Both pictures are white, so it does not matter which of them is showing when the frame is
    // read.
    plan.colours = {0xFFFFFF, 0xFFFFFF};
    const CWebmBytes movie = WriteWebmMovie(plan);
    ASSERT_FALSE(movie.empty());
    Serve("FLAMES", MOVIE_TYPE, std::string(movie.begin(), movie.end()));
    std::memcpy(m_record.m_animation, "FLAMES\0", 8);
    m_record.m_flags = CGameStatic::FLAG_ENABLED | CGameStatic::FLAG_MOVIE;
    m_record.m_width = 16;
    m_record.m_heightPixels = 16;
    CGameStatic* shown = Build();
    ASSERT_NE(shown->m_pMovie, nullptr);
    // The frame number stays 0 until a picture has been decoded, which the updates bring about.
    // After ten of them the loop gives up, so a movie that does not play fails the check below and
    // does not hang the test.
    for (int tick = 0; tick < 10 && shown->m_pMovie->GetFrame() == 0; ++tick)
        shown->AIUpdate();
    ASSERT_GT(shown->m_pMovie->GetFrame(), 0);
    const std::vector<uint32_t> frame = Drawn(shown);
    // The picture covers columns 20 to 35 and rows 40 to 55. The points read lie one pixel inside
    // its corners or two outside, clear of the edges themselves.
    EXPECT_TRUE(IsLit(At(frame, 21, 41)));
    EXPECT_TRUE(IsLit(At(frame, 34, 54)));
    EXPECT_FALSE(IsLit(At(frame, 37, 57)));
    EXPECT_FALSE(IsLit(At(frame, 18, 38)));
    // Drawn from the recorded point, the picture would cover rows 30 to 45 and light this pixel.
    EXPECT_FALSE(IsLit(At(frame, 21, 36))) << "not from the point where it is recorded";

    m_record.m_width = 0;
    m_record.m_heightPixels = 0;
    CGameStatic* empty = Build();
    // The movie itself is loaded, so the empty frame below comes from the missing size and not
    // from a missing file.
    ASSERT_NE(empty->m_pMovie, nullptr);
    const std::vector<uint32_t> nothing = Drawn(empty);
    EXPECT_FALSE(IsLit(At(nothing, 21, 41)));
}
