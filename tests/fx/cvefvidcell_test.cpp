// Effect animations: what they read of a VVC, how their frames are paced, which sequence a
// facing selects, where their offset puts them, their sounds, and what they draw (read back).
#include "FixedPipelineWindow.h"
#include "ImageWriters.h"
#include "LogCapture.h"
#include "SoundWriters.h"
#include "VisualEffectWriter.h"
#include "WorldTest.h"
#include "area/vantorix.h"
#include "fx/cvefvidcell.h"
#include "fx/cvisualeffect.h"
#include "game/vangame.h"
#include "video/draw.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int TYPE_BAM = 1000;

// The view points into the vector and owns nothing. A temporary, as in View(WriteVvc(file)), lives
// until the end of the full expression, so it outlasts the Serve call it is passed to but nothing
// later.
std::string_view View(const std::vector<unsigned char>& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class EffectAnimations : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        // Groups of one, five and nine sequences, every sequence of `frames` 1 x 1 frames.
        ServeBam("ONE", 1, 3);
        // 15 sequences make three groups of five, and the 27 below three groups of nine, so tests
        // can select a second or third group.
        ServeBam("FIVE", 15, 2);
        ServeBam("NINE", 27, 2);
        for (const char* name : {"START", "LOOP", "END"}) {
            // 0x80 is the midpoint of unsigned 8-bit PCM, so the wave is silence; 80 bytes at 8000
            // a second last 10 ms.
            const CSoundBytes wave = CRiffWaveWriter().Format(1, 8000, 8).Data(CSoundBytes(80, 0x80)).Build();
            Serve(name, 4, View(wave));
        }
    }
    // Builds a sprite whose sequences all repeat one frame. Tests that use it can tell sequences
    // apart by number only, never by their pixels.
    static void ServeBam(const char* name, int sequences, int frames) {
        CBamWriter bam;
        CBamFrame frame;
        frame.width = frame.height = 1;
        frame.pixels = {1};
        const uint16_t f = bam.AddFrame(frame);
        for (int s = 0; s < sequences; ++s)
            bam.AddCycle(std::vector<uint16_t>(static_cast<size_t>(frames), f));
        const CImageBytes bytes = bam.Build();
        Serve(name, TYPE_BAM, View(bytes));
    }
    // Writes the description out as a VVC resource and loads it back through FromVVC, so a test
    // goes through the real reader. The caller owns the result, which is null when FromVVC returns
    // null. The name is the same on every call and lies outside the priority table, which gives
    // these animations priority 0.
    static std::unique_ptr<CVEFVidCell> Read(const CVvcFile& file) {
        Serve("TESTVVC", CVisualEffect::TYPE_VVC, View(WriteVvc(file)));
        return std::unique_ptr<CVEFVidCell>(CVEFVidCell::FromVVC(CResRef("TESTVVC")));
    }
};

TEST_F(EffectAnimations, EveryFieldOfTheVvcIsReadAndThePriorityTableGivesItsWords) {
    // The numbers differ from one another, except that facing mode and first sequence are both 2,
    // so a reader that mixed up two fields would fail a check below.
    CVvcFile file;
    file.bam = "one";
    file.secondBam = "five";
    file.displayFlags = 0x10004;
    file.sequenceFlags = 0x4B;
    file.offsetX = -3;
    file.offsetY = 7;
    file.offsetFlags = 1;
    file.frameRate = 20;
    file.directionCount = 8;
    file.sequenceDirection = 6;
    file.facingMode = 2;
    file.paletteBitmap = "PAL";
    file.height = 30;
    file.lightWidth = 11;
    file.lightHeight = 12;
    file.lightBrightness = 0x80;
    file.duration = 40;
    file.firstSequence = 2;
    file.middleSequence = 3;
    file.startSound = "START";
    file.loopSound = "LOOP";
    file.alphaBam = "NINE";
    file.endSequence = 4;
    file.endSound = "END";
    std::unique_ptr<CVEFVidCell> cell = Read(file);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->m_mainBam, CResRef("ONE"));
    EXPECT_EQ(cell->m_secondBam, CResRef("FIVE"));
    EXPECT_EQ(cell->m_alphaBam, CResRef("NINE"));
    EXPECT_EQ(cell->m_displayFlags, 0x10004u);
    // The file holds 0x4B alone; the reader adds the palette bit itself because the palette bitmap
    // has a name.
    EXPECT_EQ(cell->m_sequenceFlags, 0x4Bu | CVEFVidCell::SEQUENCE_PALETTE) << "a palette bitmap is named";
    EXPECT_EQ(cell->m_offsetX, -3);
    EXPECT_EQ(cell->m_offsetY, 7);
    EXPECT_EQ(cell->m_offsetFlags, 1u);
    EXPECT_EQ(cell->m_frameRate, 20);
    EXPECT_EQ(cell->m_directionCount, 8);
    EXPECT_EQ(cell->m_sequenceDirection, 6);
    EXPECT_EQ(cell->m_facingMode, 2u);
    EXPECT_EQ(cell->m_paletteBitmap, CResRef("PAL"));
    EXPECT_EQ(cell->m_height, 30);
    EXPECT_EQ(cell->m_lightWidth, 11);
    EXPECT_EQ(cell->m_lightHeight, 12);
    EXPECT_EQ(cell->m_lightBrightness, 0x80u);
    // Still the length from the file. Activate later adds the start count and turns it into the
    // last count to play.
    EXPECT_EQ(cell->m_duration, 40);
    EXPECT_EQ(cell->m_middleSequence, 3);
    EXPECT_EQ(cell->m_endSequence, 4);
    EXPECT_EQ(cell->m_startSound, CResRef("START"));
    EXPECT_EQ(cell->m_loopSound, CResRef("LOOP"));
    EXPECT_EQ(cell->m_endSound, CResRef("END"));
    EXPECT_EQ(cell->m_vvcName, CResRef("TESTVVC"));
    EXPECT_EQ(cell->m_kind, CVEFVidCell::KIND_VVC);
    ASSERT_NE(cell->m_pVidCell, nullptr);
    ASSERT_NE(cell->m_pSecondVidCell, nullptr);
    ASSERT_NE(cell->m_pAlphaVidCell, nullptr);
    EXPECT_EQ(cell->m_priority, 0) << "a name outside the table";
    EXPECT_EQ(cell->m_renderMask, 0u);

    // The same bytes under a name from the table: priority and render words come from the resource
    // name, not from the contents of the VVC.
    Serve("SPFIRESR", CVisualEffect::TYPE_VVC, View(WriteVvc(file)));
    std::unique_ptr<CVEFVidCell> fire(CVEFVidCell::FromVVC(CResRef("SPFIRESR")));
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->m_priority, 15);
    EXPECT_EQ(fire->m_renderMask, 1u);
    EXPECT_EQ(fire->m_renderType, 0u);
}

TEST_F(EffectAnimations, AShortVvcGivesNoAnimationAndBadFrameRatesArePaced) {
    std::vector<unsigned char> bytes = WriteVvc(CVvcFile());
    // One byte less than the fixed size must be refused: null comes back and the log names the
    // resource.
    bytes.resize(CVEFVidCell::VVC_SIZE - 1);
    Serve("SHORTV", CVisualEffect::TYPE_VVC, View(bytes));
    CLogCapture log;
    EXPECT_EQ(CVEFVidCell::FromVVC(CResRef("SHORTV")), nullptr);
    EXPECT_TRUE(log.HasPart("SHORTV"));
    // Growing the vector again appends a zero byte, which brings the data to exactly the fixed
    // size.
    bytes.resize(CVEFVidCell::VVC_SIZE);
    Serve("EXACTV", CVisualEffect::TYPE_VVC, View(bytes));
    delete CVEFVidCell::FromVVC(CResRef("EXACTV"));

    CVvcFile file;
    // A rate of zero or below is replaced by 15, which advances on every second update.
    file.frameRate = 0;
    EXPECT_EQ(Read(file)->m_frameRate, 15);
    file.frameRate = -4;
    EXPECT_EQ(Read(file)->m_frameRate, 15);
}

// Which of the counts 0..8 advance the frames.
TEST_F(EffectAnimations, FramesAdvanceAtTheirRateAgainstThirtyUpdates) {
    struct Case {
        int32_t rate;
        const char* advances;
    };
    // The patterns follow two rules. Up to 15, frames advance on counts that divide by 30 / rate:
    // rate 10 gives counts 0, 3 and 6. Between 15 and 30, the counts that divide by 30 / (30 -
    // rate) are skipped: rate 20 skips 0, 3 and 6, and rate 29 skips only count 0 of the nine.
    // From 30 up every count advances, so 75 is no faster than 30.
    const Case cases[] = {{15, "X.X.X.X.X"}, {10, "X..X..X.."}, {20, ".XX.XX.XX"}, {5, "X.....X.."},
                          {29, ".XXXXXXXX"}, {30, "XXXXXXXXX"}, {75, "XXXXXXXXX"}};
    for (const Case& c : cases) {
        CVEFVidCell cell;
        cell.m_frameRate = c.rate;
        std::string seen;
        for (int count = 0; count < 9; ++count)
            seen += cell.Advances(count) ? 'X' : '.';
        EXPECT_EQ(seen, c.advances) << "rate " << c.rate;
    }
}

TEST_F(EffectAnimations, TheDurationCountsFromTheStartCount) {
    CVvcFile file;
    file.bam = "ONE";
    // The loop flag keeps the three-frame sequence from ending the animation before its duration
    // does.
    file.sequenceFlags = CVEFVidCell::SEQUENCE_LOOP;
    file.duration = 40;
    // The test holds a bare pointer from here on and deletes the animation itself.
    CVEFVidCell* cell = Read(file).release();
    ASSERT_TRUE(cell->Activate(m_area, CPoint(50, 50), 0, CGameObject::LIST_FRONT, 100));
    // The start count 100, the last argument of Activate, plus the 40 from the file.
    EXPECT_EQ(cell->m_duration, 140);
    // FrameAdvance returns true once the animation is over. The stored count itself still plays,
    // so 140 goes on and 141 ends.
    EXPECT_FALSE(cell->FrameAdvance(140));
    EXPECT_TRUE(cell->FrameAdvance(141));
    delete cell;
}

// First, middle and end sequence: the groups played, in order, over 60 counts at the full rate.
TEST_F(EffectAnimations, GroupsFollowOneAnotherAndOnlyANonLoopingAnimationEnds) {
    struct Case {
        uint32_t loop;
        int32_t middle;
        int32_t end;
        const char* groups; // the current group after each count, until done
    };
    // Traced for the last row, with three frames a sequence and one step a count: counts 0 and 1
    // show frames 1 and 2 of group 1, count 2 runs past its end and enters group 2 on frame 1,
    // count 4 enters group 3 likewise, and count 6 runs past the last group, which gives the star.
    // A middle or end of 0 means there is none.
    const Case cases[] = {
        {0, 0, 0, "11*"},        // ends at the end of its first sequence (3 frames)
        {1, 0, 0, "1111111111"}, // a loop goes on
        {1, 2, 3, "1122222222"}, // the end sequence never comes
        {0, 2, 3, "112233*"},    // middle, then end, then done (a new group restarts on frame 1)
    };
    for (const Case& c : cases) {
        CVvcFile file;
        file.bam = "ONE";
        // At 30 every count moves one frame, so a character in the expected string stands for one
        // frame.
        file.frameRate = 30;
        file.sequenceFlags = c.loop;
        file.middleSequence = c.middle;
        file.endSequence = c.end;
        // The ONE from SetUp has a single sequence; groups 2 and 3 need sequences of their own.
        ServeBam("ONE", 3, 3);
        std::unique_ptr<CVEFVidCell> cell = Read(file);
        ASSERT_NE(cell, nullptr);
        std::string seen;
        // Ten counts are enough: the longest case that ends does so on its seventh, and the
        // looping ones have settled by then.
        for (int count = 0; count < 10; ++count) {
            if (cell->FrameAdvance(count)) {
                seen += '*';
                break;
            }
            // This is the group number, counted from 1, not the sequence number inside the sprite,
            // which counts from 0 and is kept in m_pVidCell.
            seen += static_cast<char>('0' + cell->m_currentSequence);
        }
        EXPECT_EQ(seen, c.groups) << "loop " << c.loop << " middle " << c.middle << " end " << c.end;
    }
}

TEST_F(EffectAnimations, AFacingSelectsTheSequenceOfItsGroup) {
    struct Case {
        int32_t directions;
        uint32_t display;
        int32_t firstSequence;
        int32_t facing;
        int expected;
    };
    // The expected sequence is (group - 1) * group size + folded facing. Mirroring folds facings
    // past 8 back: 12 becomes 16 - 12 = 4, and in the second group 9 + 4 = 13. Flipping up-down as
    // well folds about 4, so 6 becomes 8 - 6 = 2. Eight directions lower an odd facing to the even
    // one below but do not halve it: 5 gives 4, 11 gives 10, and 11 mirrored gives 16 - 10 = 6.
    // With one direction the facing drops out: (3 - 1) * 1 = 2.
    const Case cases[] = {
        {16, CVantorix::MIRROR_FX, 1, 12, 4},  // nine a group; drawn mirrored
        {16, CVantorix::MIRROR_FX, 2, 12, 13}, // the second group
        {16, 0, 1, 12, 12},
        {8, 0, 1, 5, 4},
        {8, 0, 1, 11, 10},
        {8, CVantorix::MIRROR_FX, 1, 11, 6},
        {16, CVantorix::MIRROR_FX | CVantorix::MIRROR_FX_UPDOWN, 1, 6, 2}, // five a group, flipped
        {1, 0, 3, 9, 2},                                                   // one a group: the group only
    };
    for (const Case& c : cases) {
        CVvcFile file;
        file.bam = "NINE";
        file.directionCount = c.directions;
        file.displayFlags = c.display;
        file.firstSequence = c.firstSequence;
        std::unique_ptr<CVEFVidCell> cell = Read(file);
        ASSERT_NE(cell, nullptr);
        cell->SetDirectionSequence(c.facing);
        EXPECT_EQ(cell->m_pVidCell->m_currentSequence, c.expected)
            << c.directions << " directions, display " << c.display << ", facing " << c.facing;
        // The facing is kept as it was asked for, before folding: 12 stays 12 although sequence 4
        // is shown.
        EXPECT_EQ(cell->m_sequenceDirection, c.facing);
    }
    // Eight directions, left-right mirrored: five sequences a group; the second group starts on 5.
    CVvcFile file;
    file.bam = "FIVE";
    file.directionCount = 8;
    file.displayFlags = CVantorix::MIRROR_FX;
    file.firstSequence = 2;
    std::unique_ptr<CVEFVidCell> cell = Read(file);
    EXPECT_EQ(cell->SequencesPerGroup(), 5);
    // (2 - 1) * 5 + 0. No SetDirectionSequence call comes first: loading the VVC already selects
    // the sequence.
    EXPECT_EQ(cell->m_pVidCell->m_currentSequence, 5);
    EXPECT_EQ(cell->m_currentSequence, 2);
}

TEST_F(EffectAnimations, TheFacingModeAndTheTurnedOffset) {
    struct Case {
        uint32_t mode;
        CPoint lastPos;
        int expected;
    };
    // The animation stands at (0, 0), its owner moved from lastPos to (0, 0), its target point
    // lies east at (100, 0), the owner faces 7, the animation faced 5 and its own direction is 3.
    const Case cases[] = {{1, CPoint(0, 0), 12}, {3, CPoint(0, 0), 12},  {2, CPoint(0, 0), 7},
                          {8, CPoint(0, 0), 5},  {0, CPoint(100, 0), 4}, {0, CPoint(0, 0), 3}};
    for (const Case& c : cases) {
        CVEFVidCell cell;
        cell.m_facingMode = c.mode;
        cell.m_facing = 5;
        cell.m_sequenceDirection = 3;
        cell.m_pos = CPoint(0, 0);
        // Facings run in sixteenths of a turn, with south 0, west 4 and east 12. Mode 1 looks at
        // the target point, and still does when mode 2 is set as well (3). Mode 2 copies the
        // owner's 7, and mode 8 keeps the animation's own 5. Mode 0 follows the movement, here
        // from (100, 0) to (0, 0) and so west, and falls back on the sequence direction 3 when the
        // owner has not moved.
        cell.SetDirection(CPoint(0, 0), c.lastPos, CPoint(100, 0), 7);
        EXPECT_EQ(cell.m_facing, c.expected) << "mode " << c.mode;
    }
    CVEFVidCell cell;
    cell.m_offsetX = 0;
    cell.m_offsetY = 20;
    cell.m_offsetFlags = CVEFVidCell::OFFSET_TURNS;
    // Facing 4 is a quarter turn from south, which takes the offset (0, 20) to (-20, 0), so x is
    // 100 - 20 = 80.
    cell.m_facing = 4;
    cell.CalculatePos(CPoint(100, 100));
    EXPECT_EQ(cell.m_pos, CPoint(80, 100)) << "south's (0, 20) turned west";
    cell.m_offsetFlags = 0;
    // The position is worked out from the point passed in, not from the last m_pos, so repeated
    // calls do not add up.
    cell.CalculatePos(CPoint(100, 100));
    EXPECT_EQ(cell.m_pos, CPoint(100, 120));
}

TEST_F(EffectAnimations, TheStartLoopAndEndSounds) {
    CVvcFile file;
    file.bam = "ONE";
    file.frameRate = 30;
    file.sequenceFlags = CVEFVidCell::SEQUENCE_LOOP;
    file.startSound = "START";
    {
        // Without a loop sound the start sound goes off on its own and loops with the animation.
        CVEFVidCell* cell = Read(file).release();
        ASSERT_TRUE(cell->Activate(m_area, CPoint(50, 50), 0, CGameObject::LIST_FRONT, 0));
        EXPECT_EQ(cell->m_sound.GetResRef(), CResRef("START"));
        EXPECT_EQ(cell->m_sound.m_bFireForget, 1);
        EXPECT_EQ(cell->m_sound.m_bLooping, 1);
        EXPECT_EQ(cell->m_sound.m_nChannel, CVEFVidCell::SOUND_CHANNEL);
        cell->FrameAdvance(0);
        // With no loop sound to move on to, the stage stays at the start sound.
        EXPECT_EQ(cell->m_soundStage, 0);
        delete cell;
    }
    file.loopSound = "LOOP";
    file.sequenceFlags = 0;
    file.middleSequence = 2;
    file.endSequence = 3;
    file.endSound = "END";
    // The middle and end sequences set above need three sequences in the sprite.
    ServeBam("ONE", 3, 3);
    {
        CVEFVidCell* cell = Read(file).release();
        ASSERT_TRUE(cell->Activate(m_area, CPoint(50, 50), 0, CGameObject::LIST_FRONT, 0));
        EXPECT_EQ(cell->m_sound.m_bFireForget, 0) << "the loop sound follows it";
        EXPECT_EQ(cell->m_sound.m_bLooping, 0);
        // The start sound has stopped (nothing mixes here): the loop sound comes next.
        cell->FrameAdvance(0);
        // The stages are 0 for the start sound, 1 for the loop sound and 2 for the end sound.
        EXPECT_EQ(cell->m_soundStage, 1);
        EXPECT_EQ(cell->m_sound.GetResRef(), CResRef("LOOP"));
        int count = 1;
        // Count 0 has been played already. Group 2 begins on count 2 and group 3 on count 4, so
        // the loop stops after four more calls; the limit of 20 keeps a failure from hanging the
        // test.
        while (cell->m_currentSequence != 3 && count < 20)
            cell->FrameAdvance(count++);
        EXPECT_EQ(cell->m_soundStage, 2) << "with the end sequence";
        EXPECT_EQ(cell->m_sound.GetResRef(), CResRef("END"));
        delete cell;
    }
    // The options belong to the game, which the blocks share, so each switch is set back before
    // the next one is tried alone.
    m_game->m_options.m_bDisableVVCSounds = 1;
    {
        CVEFVidCell* cell = Read(file).release();
        ASSERT_TRUE(cell->Activate(m_area, CPoint(50, 50), 0, CGameObject::LIST_FRONT, 0));
        cell->FrameAdvance(0);
        EXPECT_FALSE(cell->m_sound.GetResRef().IsValid()) << "sounds are off";
        delete cell;
    }
    m_game->m_options.m_bDisableVVCSounds = 0;
    m_game->m_options.m_automatedState[12] = 1;
    {
        CVEFVidCell* cell = Read(file).release();
        ASSERT_TRUE(cell->Activate(m_area, CPoint(50, 50), 0, CGameObject::LIST_FRONT, 0));
        // Checked straight after Activate, the point at which the start sound would have been
        // chosen.
        EXPECT_FALSE(cell->m_sound.GetResRef().IsValid()) << "the automatic switch";
        delete cell;
    }
    m_game->m_options.m_automatedState[12] = 0;
}

// Drawn for real and read back. "FXQ" is one 8 x 8 frame centred on (4, 4), its left half bright
// red and its right half dark red; "FXWIDE" a 16 x 16 dim blue frame centred on (8, 8).
class EffectAnimationDraw : public EffectAnimations {
  protected:
    // Window, video mode and view port share this size and the view starts at (0, 0), so area
    // coordinates and pixels read back are the same numbers.
    static constexpr int SIZE = 64;
    // Around this point FXQ covers pixels 28 to 35 and FXWIDE 24 to 39, both ways. The sample
    // points in the tests are chosen from these ranges.
    static constexpr int AT = 32;

    void SetUp() override {
        EffectAnimations::SetUp();
        // If the window fails to open, SetUp returns here instead of going on to set up drawing.
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
        m_app->m_cVideo.m_pCurrentVidMode = &m_mode;
        // An unexplored area hides the animations, so it is explored before anything is drawn.
        ExploreArea(true);
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, SIZE, SIZE));
        m_area->m_cVantorix.SetViewPosition(0, 0, 1);
        // Colours are written 0xRRGGBB. The pixels of the two sprites below use only entries 2, 3
        // and 4.
        CPaletteColours palette(256, 0);
        palette[0] = 0x00FF00;
        palette[2] = 0xFF0000;
        palette[3] = 0x600000;
        palette[4] = 0x000030;
        {
            CBamFrame frame;
            frame.width = frame.height = 8;
            frame.centerX = frame.centerY = 4;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    frame.pixels.push_back(x < 4 ? 2 : 3);
            CBamWriter bam;
            const uint16_t f = bam.AddFrame(frame);
            // Nine sequences are one mirrored group of sixteen directions. All show the same
            // picture, so a change of sides can come only from mirroring.
            for (int sequence = 0; sequence < 9; ++sequence)
                bam.AddCycle({f});
            bam.SetPalette(palette);
            Serve("FXQ", TYPE_BAM, View(bam.Build()));
        }
        {
            CBamFrame frame;
            // Four pixels wider than FXQ on every side, which leaves a rim where the second layer
            // can be seen alone.
            frame.width = frame.height = 16;
            frame.centerX = frame.centerY = 8;
            frame.pixels.assign(256, 4);
            CBamWriter bam;
            bam.AddCycle({bam.AddFrame(frame)});
            bam.SetPalette(palette);
            Serve("FXWIDE", TYPE_BAM, View(bam.Build()));
        }
    }
    void TearDown() override {
        // The video mode is a member of this fixture, so the application must drop its pointer
        // before the fixture is destroyed.
        m_app->m_cVideo.m_pCurrentVidMode = nullptr;
        m_window.Close();
        EffectAnimations::TearDown();
    }
    // Puts the animation in place by setting its fields, without Activate, so no sound starts and
    // no start count is added. A failed read is passed on as null.
    std::unique_ptr<CVEFVidCell> Standing(CVvcFile file) {
        std::unique_ptr<CVEFVidCell> cell = Read(file);
        if (cell != nullptr) {
            cell->m_pos = CPoint(AT, AT);
            cell->m_pArea = m_area;
        }
        return cell;
    }
    // Clears first, so the frame returned holds this one drawing and nothing from an earlier call.
    std::vector<uint32_t> Drawn(CVEFVidCell& cell) {
        DrawClear();
        cell.Render(m_area, &m_mode);
        return ReadFrame(SIZE);
    }
    static uint32_t Red(const std::vector<uint32_t>& frame, int x, int y) {
        // The lowest byte of a pixel read back is its red channel.
        return FramePixel(frame, SIZE, x, y) & 0xFF;
    }
    // The fixed pipeline shows a palette frame's brightest channel in red: 'H' the bright half of
    // "FXQ", 'M' its dark half, 'D' the dim "FXWIDE", '.' nothing.
    static char Level(const std::vector<uint32_t>& frame, int x, int y) {
        const uint32_t red = Red(frame, x, y);
        // Each limit lies a little below the brightest channel of its palette colour, 0xFF, 0x60
        // and 0x30, which leaves room for small differences in drawing.
        if (red >= 0xC8) return 'H';
        if (red >= 0x50) return 'M';
        if (red >= 0x10) return 'D';
        return '.';
    }

    CFixedPipelineWindow m_window;
    CVidMode m_mode{SIZE, SIZE, false, false};
};

TEST_F(EffectAnimationDraw, AVisibleAnimationIsDrawnAtItsPlaceAndMirroredPastNorth) {
    CVvcFile file;
    file.bam = "FXQ";
    // Without the visible flag nothing would be drawn; the other flag leaves out the wall pass.
    file.sequenceFlags = CVEFVidCell::SEQUENCE_VISIBLE | CVEFVidCell::SEQUENCE_NO_WALLS;
    std::unique_ptr<CVEFVidCell> cell = Standing(file);
    ASSERT_NE(cell, nullptr);
    std::vector<uint32_t> frame = Drawn(*cell);
    EXPECT_GT(Red(frame, AT - 2, AT), Red(frame, AT + 2, AT)) << "bright left, dark right";
    EXPECT_GT(Red(frame, AT + 2, AT), 0u);
    // x = 38 lies past the last column of the sprite, 35.
    EXPECT_EQ(Red(frame, AT + 6, AT), 0u) << "nothing past the frame";

    // Sixteen directions mirrored: facing 12 draws sequence 4 the other way round.
    file.directionCount = 16;
    file.displayFlags = CVantorix::MIRROR_FX;
    std::unique_ptr<CVEFVidCell> turned = Standing(file);
    // Only the facing is set here. Render itself turns it into a sequence, as the check after the
    // drawing shows.
    turned->m_facing = 12;
    frame = Drawn(*turned);
    EXPECT_EQ(turned->m_pVidCell->m_currentSequence, 4);
    EXPECT_LT(Red(frame, AT - 2, AT), Red(frame, AT + 1, AT)) << "bright right, dark left";
    EXPECT_GT(Red(frame, AT - 2, AT), 0u);

    // The height lifts it.
    cell->m_posZ = 10;
    // A height of 10 moves the rows from 28 to 35 up to 18 to 25, so row 34 is empty and row 22 is
    // covered.
    frame = Drawn(*cell);
    EXPECT_EQ(Red(frame, AT - 2, AT + 2), 0u);
    EXPECT_GT(Red(frame, AT - 2, AT - 10), 0u);
}

TEST_F(EffectAnimationDraw, NothingIsDrawnWhenSwitchedOffBelowThePriorityUnseenOrImpassableOrInvisible) {
    CVvcFile file;
    file.bam = "FXQ";
    file.sequenceFlags = CVEFVidCell::SEQUENCE_VISIBLE | CVEFVidCell::SEQUENCE_NO_WALLS;
    std::unique_ptr<CVEFVidCell> cell = Standing(file);
    // Shows that the animation is drawn to begin with; otherwise the checks below would pass for
    // the wrong reason.
    ASSERT_GT(Red(Drawn(*cell), AT - 2, AT), 0u);
    // Draws the shared cell in its present state. Each cause is undone before the next, so every
    // check rests on one cause alone.
    const auto hidden = [&](const char* why) { EXPECT_EQ(Red(Drawn(*cell), AT - 2, AT), 0u) << why; };

    m_game->m_options.m_bDisableVEFVidCells = 1;
    hidden("Disable VEFVidCells");
    // The switch does more than hide: the first update already reports the animation as finished.
    EXPECT_TRUE(cell->FrameAdvance(0)) << "and it ends";
    m_game->m_options.m_bDisableVEFVidCells = 0;
    m_game->m_options.m_automatedState[6] = 1;
    hidden("the automatic switch");
    m_game->m_options.m_automatedState[6] = 0;
    // The cell has priority 0, as its name is not in the table, and so falls below a minimum of 1.
    m_game->m_nMinEffectPriority = 1;
    hidden("below the minimum priority");
    m_game->m_nMinEffectPriority = 0;
    cell->m_sequenceFlags &= ~CVEFVidCell::SEQUENCE_VISIBLE;
    hidden("without sequence flag 8");
    cell->m_sequenceFlags |= CVEFVidCell::SEQUENCE_VISIBLE;
    cell->m_pos = CPoint(-1, AT);
    hidden("outside the area");
    cell->m_pos = CPoint(AT, AT);
    ExploreArea(false);
    hidden("an unseen cell");
    ExploreArea(true);
    // Confirms that everything is restored before the last cause is tried.
    ASSERT_GT(Red(Drawn(*cell), AT - 2, AT), 0u);
    // A search map whose square under the animation (16 x 12) is impassable.
    SetSearchMap(8, 8, {CPoint(AT / 16, AT / 12)});
    // Explored again after the new search map, so that the square hides the animation for being
    // impassable and not for being unseen. The square is (32 / 16, 32 / 12) = (2, 2) in whole
    // numbers.
    ExploreArea(true);
    hidden("an impassable square");
}

TEST_F(EffectAnimationDraw, TheSecondLayerUnderTheMainOneAndTheLightSpotThroughTheLightingLock) {
    CVvcFile file;
    file.bam = "FXQ";
    file.secondBam = "FXWIDE";
    file.sequenceFlags = CVEFVidCell::SEQUENCE_VISIBLE | CVEFVidCell::SEQUENCE_NO_WALLS;
    std::unique_ptr<CVEFVidCell> cell = Standing(file);
    std::vector<uint32_t> frame = Drawn(*cell);
    // x = 38 is outside FXQ but inside FXWIDE, so only the second layer could colour it.
    EXPECT_EQ(Level(frame, AT + 6, AT), '.') << "the second layer needs display flag 4";
    // Set on the loaded animation: the flag is consulted when drawing, so the VVC need not be read
    // again.
    cell->m_displayFlags |= CVEFVidCell::DISPLAY_SECOND;
    frame = Drawn(*cell);
    EXPECT_EQ(Level(frame, AT + 6, AT + 6), 'D') << "the second layer around the main one";
    // Both layers cover this pixel. Bright red here means the main layer was drawn after the
    // second.
    EXPECT_EQ(Level(frame, AT - 2, AT), 'H') << "the main one over it";
    EXPECT_EQ(Level(frame, AT + 2, AT), 'M');

    // Cleared first, so that finding it set later proves the drawing of the lit animation did it.
    m_area->m_cVantorix.m_bGroundGlowDrawn = false;
    file.secondBam.clear();
    file.sequenceFlags |= CVEFVidCell::SEQUENCE_LIGHT_SPOT;
    file.lightWidth = 12;
    file.lightHeight = 8;
    file.lightBrightness = 0xC0;
    std::unique_ptr<CVEFVidCell> lit = Standing(file);
    CBamFrame glow;
    glow.width = glow.height = 4;
    glow.pixels.assign(16, 4);
    CBamWriter bam;
    const uint16_t g = bam.AddFrame(glow);
    // One sequence of six equal frames: whichever of them is picked, the glow looks the same.
    bam.AddCycle({g, g, g, g, g, g});
    Serve(CVantorix::GROUND_GLOW_CELL, TYPE_BAM, View(bam.Build()));
    frame = Drawn(*lit);
    EXPECT_TRUE(m_area->m_cVantorix.m_bGroundGlowDrawn) << "through the lighting lock";
    EXPECT_GT(Red(frame, AT - 2, AT), 0u);

    // The walls in front are cut out of it unless sequence flag 0x40 says they do not hide it.
    CVantorix& view = m_area->m_cVantorix;
    // -1 cannot come from a wall pass, which leaves a count of 0 or more even if it finds no wall.
    // It therefore tells "did not run" from "ran and drew none".
    view.m_nWallsDrawn = -1;
    Drawn(*cell);
    EXPECT_EQ(view.m_nWallsDrawn, -1) << "flag 0x40: no wall pass";
    cell->m_sequenceFlags &= ~CVEFVidCell::SEQUENCE_NO_WALLS;
    Drawn(*cell);
    EXPECT_GE(view.m_nWallsDrawn, 0) << "the wall pass ran";
}

} // namespace
