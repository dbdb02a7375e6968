// The animation type's round schedules: the frame type of a tick read from the "RNDBASE"
// bitmaps, the bounds that give the pause and the end of the round, and bitmaps of other sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageWriters.h"
#include "TextResourceTest.h"
#include "animation/objanimation.h"

namespace {

class RoundSchedule : public CTextResourceTest {
  protected:
    // The number of attacks becomes part of the resource name: 2 is served as "RNDBASE2". The view
    // carries its length, as the bitmap may hold zero bytes.
    static void ServeSchedule(int attacks, const CImageBytes& bytes) {
        const std::string name = "RNDBASE" + std::to_string(attacks);
        Serve(name.c_str(), 1, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
};

TEST_F(RoundSchedule, TheFrameTypeIsThePixelOfTheTickAndTheSpeedRow) {
    // Eleven speed rows of 101 ticks. A letter is a hex digit, so 'a' reads as 10 and 'f' as 15,
    // and a dot reads as 0, the pause. The marked pixels include the first and the last corner.
    std::vector<std::string> rows(11, std::string(101, '.'));
    rows[0][0] = 'a';
    rows[0][5] = '9';
    rows[10][100] = 'f';
    rows[4][50] = '7';
    ServeSchedule(2, WriteRoundSchedule(rows));
    CGameAnimationType animation;
    EXPECT_EQ(animation.GetAttackFrameType(2, 0, 0), 10);
    EXPECT_EQ(animation.GetAttackFrameType(2, 0, 5), 9);
    EXPECT_EQ(animation.GetAttackFrameType(2, 4, 50), 7);
    EXPECT_EQ(animation.GetAttackFrameType(2, 10, 100), 15);
    EXPECT_EQ(animation.GetAttackFrameType(2, 1, 5), 0);
    EXPECT_EQ(animation.GetAttackFrameType(2, 0, 101), CGameAnimationType::ROUND_FRAME_DONE) << "past the round";
    EXPECT_EQ(animation.GetAttackFrameType(6, 0, 0), 0) << "no schedule for six";
    EXPECT_EQ(animation.GetAttackFrameType(2, 11, 0), 0) << "no row eleven";
    EXPECT_EQ(animation.GetAttackFrameType(2, -1, 0), 0);
    EXPECT_EQ(animation.GetAttackFrameType(1, 0, 0), 0) << "a schedule the game lacks pauses";
}

TEST_F(RoundSchedule, SmallerBitmapsAndOtherDepthsPauseWhereTheyHaveNoPixel) {
    // One row of three pixels. Tick 3 lies past the picture but still inside the round of 101
    // ticks, so it pauses and does not end the round.
    ServeSchedule(3, WriteRoundSchedule({"abc"}));
    CBmpImage colour;
    // The picture has the full size and each pixel is filled, so only its depth can explain the
    // pause.
    colour.width = 101;
    colour.height = 11;
    colour.bits = 24;
    colour.pixels.assign(101 * 11, 0x0A0A0A);
    ServeSchedule(4, CBmpWriter::Build(colour));
    CGameAnimationType animation;
    EXPECT_EQ(animation.GetAttackFrameType(3, 0, 2), 12);
    EXPECT_EQ(animation.GetAttackFrameType(3, 0, 3), 0);
    EXPECT_EQ(animation.GetAttackFrameType(3, 5, 0), 0);
    EXPECT_EQ(animation.GetAttackFrameType(4, 0, 0), 0) << "a 24-bit schedule has no frame types";
}

} // namespace
