// The sample's visual effects as text: an effect-animation description read back through the
// engine's VVC reader, a score through its VEF reader, bad lines refused with the file and line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WorldTest.h"
#include "fx/cvefvidcell.h"
#include "fx/cvisualeffect.h"
#include "sample_vfx.h"

namespace {

class SampleVisualEffect : public CWorldTest {};

} // namespace

TEST_F(SampleVisualEffect, ADescriptionBecomesTheEffectAnimationItSays) {
    // Neighbouring settings get different values, such as first 2, middle 3 and end 4 or the
    // sounds S1, S2 and S3, so that two fields written in each other's place would fail. Numbers
    // come both in decimal and in hex.
    const char* const text = "# a ring\n"
                             "bam RING\nsecond UNDER\nalpha OVER\ndisplay 0x10004\nsequence 0x4B\n"
                             "offset -3 7\noffsetflags 1\nrate 20\ndirections 16\ndirection 6\nfacing 2\n"
                             "palette PAL\nheight 12\nduration 60\nlight 10 6 128\nfirst 2\nmiddle 3\nend 4\n"
                             "startsound S1\nloopsound S2\nendsound S3\n";
    std::string error;
    const auto bytes = BuildTextVvc(text, "RING.vvc.txt", error);
    ASSERT_TRUE(bytes.has_value()) << error;
    // The effect animation is a record of fixed size, 492 bytes however many settings the text
    // gives.
    ASSERT_EQ(bytes->size(), 492u);
    CVEFVidCell cell;
    ASSERT_TRUE(cell.ReadVVC(bytes->data(), bytes->size()));
    EXPECT_EQ(cell.m_mainBam, CResRef("RING"));
    EXPECT_EQ(cell.m_secondBam, CResRef("UNDER"));
    EXPECT_EQ(cell.m_alphaBam, CResRef("OVER"));
    EXPECT_EQ(cell.m_displayFlags, 0x10004u);
    EXPECT_EQ(cell.m_sequenceFlags, 0x4Bu);
    // The negative offset shows that the sign survives the trip through the file.
    EXPECT_EQ(cell.m_offsetX, -3);
    EXPECT_EQ(cell.m_offsetY, 7);
    EXPECT_EQ(cell.m_frameRate, 20);
    EXPECT_EQ(cell.m_directionCount, 16);
    EXPECT_EQ(cell.m_sequenceDirection, 6);
    EXPECT_EQ(cell.m_facingMode, 2u);
    EXPECT_EQ(cell.m_paletteBitmap, CResRef("PAL"));
    EXPECT_EQ(cell.m_height, 12);
    EXPECT_EQ(cell.m_duration, 60);
    EXPECT_EQ(cell.m_lightWidth, 10);
    EXPECT_EQ(cell.m_lightBrightness, 128u);
    EXPECT_EQ(cell.m_firstSequence, 2);
    EXPECT_EQ(cell.m_middleSequence, 3);
    EXPECT_EQ(cell.m_endSequence, 4);
    EXPECT_EQ(cell.m_startSound, CResRef("S1"));
    EXPECT_EQ(cell.m_loopSound, CResRef("S2"));
    EXPECT_EQ(cell.m_endSound, CResRef("S3"));

    // The bam line is the one setting a description cannot do without, so this is the shortest
    // text that builds.
    const auto plain = BuildTextVvc("bam RING\n", "PLAIN.vvc.txt", error);
    ASSERT_TRUE(plain.has_value()) << error;
    // A fresh cell is used, so nothing read from the full description can pass for a default.
    CVEFVidCell defaults;
    ASSERT_TRUE(defaults.ReadVVC(plain->data(), plain->size()));
    // Without a sequence line the visible flag is set and no other; the 0x4B above shows that a
    // given value is stored as written.
    EXPECT_EQ(defaults.m_sequenceFlags, CVEFVidCell::SEQUENCE_VISIBLE) << "visible unless it says otherwise";
    EXPECT_EQ(defaults.m_firstSequence, 1);
}

// A component line gives start, interval, kind and resource, with an optional flag at the end, as
// the sound's 1 shows.
TEST_F(SampleVisualEffect, AScoreBecomesTheComponentsItLists) {
    std::string error;
    const auto bytes = BuildTextVef("component 0 0 animation RING\ncomponent 5 10 effect OTHER\n"
                                    "component 2 0 sound BOOM 1\n",
                                    "SCORE.vef.txt", error);
    ASSERT_TRUE(bytes.has_value()) << error;
    CVisualEffect effect;
    ASSERT_TRUE(effect.ReadVEF(bytes->data(), bytes->size()));
    // The count is asserted first because the lookups below need the entries to be there.
    ASSERT_EQ(effect.m_lstEvents.GetCount(), 3);
    // FindIndex counts from 0, so index 1 is the second line of the text: the events keep the
    // order in which they were written.
    const CVEFEvent& second = effect.m_lstEvents.GetAt(effect.m_lstEvents.FindIndex(1));
    EXPECT_EQ(second.m_start, 5);
    EXPECT_EQ(second.m_interval, 10);
    EXPECT_EQ(second.m_type, CVisualEffect::KIND_EFFECT);
    EXPECT_EQ(second.m_resRef, CResRef("OTHER"));
    EXPECT_EQ(effect.m_lstEvents.GetTail().m_flags, 1u);
    // An effect animation without a bam is refused, but a score with nothing except a comment
    // still builds.
    EXPECT_TRUE(BuildTextVef("# nothing\n", "EMPTY.vef.txt", error).has_value()) << "a score may be empty";
}

TEST_F(SampleVisualEffect, BadLinesAreRefusedWithTheirPlace) {
    struct Case {
        const char* text;
        const char* message;
    };
    // A rate of 0, a light with two of its three numbers and a name of 11 characters are refused
    // as malformed, an unknown word by listing what was expected. The missing bam can only be
    // known at the end of the text, so its message has no line number.
    const Case vvcs[] = {
        {"bam RING\nrate 0\n", "X.vvc.txt:2: a rate line is"},
        {"bam RING\nbam RING\n", "X.vvc.txt:2: \"bam\" is given twice"},
        {"bam TOOLONGNAME\n", "X.vvc.txt:1: a bam line is"},
        {"bam RING\nlight 1 2\n", "X.vvc.txt:2: a light line is"},
        {"bam RING\nsparkle 3\n", "X.vvc.txt:2: expected bam"},
        {"rate 15\n", "X.vvc.txt: an effect animation names its bam"},
    };
    for (const Case& c : vvcs) {
        // The string is new for each case, so a message left by the case before cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(BuildTextVvc(c.text, "X.vvc.txt", error).has_value()) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    const Case vefs[] = {
        {"component 0 0 dance RING\n", "X.vef.txt:1: a component line is"},
        {"component 0 0 animation\n", "X.vef.txt:1: a component line is"},
        {"component -1 0 animation RING\n", "X.vef.txt:1: a component line is"},
        {"# fine\ncomponent 0 0 sound RING 2\n", "X.vef.txt:2: a component line is"},
    };
    for (const Case& c : vefs) {
        std::string error;
        EXPECT_FALSE(BuildTextVef(c.text, "X.vef.txt", error).has_value()) << c.text;
        // The message may stand anywhere in the error, but the expected text includes the file and
        // line, so the place is still checked.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}
