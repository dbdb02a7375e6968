// The sample's effect descriptions: a good one read back through the engine's effect-file
// handle, bad ones refused with the file, the line and what is wrong.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WorldTest.h"
#include "effect/cgameeffectfile.h"
#include "sample_effects.h"

namespace {

// Reading an effect back goes through the engine's resource lookup, so this test takes the world
// fixture; the refusals further down need only the builder and do without it.
class SampleEffect : public CWorldTest {};

} // namespace

TEST_F(SampleEffect, ADescriptionBecomesTheEffectFileItSays) {
    // Nearly every kind of line appears once, with a comment, a blank line and a CR LF ending
    // among them. There is no param4 line, so that its default can be checked too.
    const char* const text = "# a comment\n"
                             "\n"
                             "opcode 218\r\n"
                             "target 2\n"
                             "power 3\n"
                             "param1 -4\n"
                             "param2 1\n"
                             "param3 6\n"
                             "param5 8\n"
                             "timing 4096\n"
                             "duration 600\n"
                             "probability 10 90\n"
                             "resource spwi101\n"
                             "resource3 OTHER_1\n"
                             "dice 2 6\n"
                             "levels 1 9\n"
                             "save 3 -2\n"
                             "special 12\n"
                             "flags 2147483649\n"
                             "variable Counter\n";
    std::string error;
    const std::optional<std::vector<unsigned char>> file = BuildTextEffect(text, "SKIN.eff.txt", error);
    ASSERT_TRUE(file.has_value()) << error;
    ASSERT_EQ(file->size(), CGameEffectFile::FILE_SIZE);
    // The handle is given only a name, so the built bytes must be served under that name and the
    // effect file type before it asks for them.
    Serve("SKIN", 1016, std::string(file->begin(), file->end()));
    CGameEffectFile handle(CResRef("SKIN"));
    // The caller owns the effect GetEffect returns, hence the unique_ptr.
    std::unique_ptr<CGameEffect> effect(handle.GetEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->m_opcode, 218);
    EXPECT_EQ(effect->m_target, 2);
    EXPECT_EQ(effect->m_power, 3);
    EXPECT_EQ(effect->m_param1, -4);
    EXPECT_EQ(effect->m_param2, 1);
    EXPECT_EQ(effect->m_param3, 6);
    // Left out of the text: it must stay 0 and not pick up the value of param3 or param5 beside
    // it.
    EXPECT_EQ(effect->m_param4, 0);
    EXPECT_EQ(effect->m_param5, 8);
    // The timing 4096 is accepted although 11 is refused below, so the allowed timings are not one
    // unbroken range.
    EXPECT_EQ(effect->m_timing, CGameEffect::EFFECTTYPE_EXPIRE);
    EXPECT_EQ(effect->m_duration, 600);
    EXPECT_EQ(effect->m_probabilityLower, 10);
    EXPECT_EQ(effect->m_probabilityUpper, 90);
    // Written in lower case in the text; resource names are upper-cased on the way.
    EXPECT_EQ(effect->m_resource, CResRef("SPWI101"));
    EXPECT_EQ(effect->m_resource3, CResRef("OTHER_1"));
    EXPECT_EQ(effect->m_diceCount, 2);
    EXPECT_EQ(effect->m_diceSize, 6);
    EXPECT_EQ(effect->m_minLevel, 1);
    EXPECT_EQ(effect->m_maxLevel, 9);
    EXPECT_EQ(effect->m_saveType, 3);
    EXPECT_EQ(effect->m_saveBonus, -2);
    EXPECT_EQ(effect->m_special, 12);
    // 2147483649 is 2147483648 + 1, the top and the lowest bit. It doesn't fit a signed 32-bit
    // number, so the flags must be read as unsigned.
    EXPECT_EQ(effect->m_flags, 0x80000001u);
    EXPECT_EQ(std::string(effect->m_variableName), "Counter");
    // No line sets the slot: a new effect's default is -1, not 0, and has to survive the trip
    // through the file.
    EXPECT_EQ(effect->m_sourceSlot, -1);

    // The fewest lines: an opcode, and the defaults of a new effect.
    const std::optional<std::vector<unsigned char>> least = BuildTextEffect("opcode 0\n", "LEAST.eff.txt", error);
    ASSERT_TRUE(least.has_value()) << error;
    Serve("LEAST", 1016, std::string(least->begin(), least->end()));
    CGameEffectFile leastHandle(CResRef("LEAST"));
    std::unique_ptr<CGameEffect> plain(leastHandle.GetEffect());
    ASSERT_NE(plain, nullptr);
    // Without a probability line the upper bound is 100, so a file filled with plain zeros would
    // fail here.
    EXPECT_EQ(plain->m_probabilityUpper, 100);
}

TEST(SampleEffectErrors, BadDescriptionsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Several values sit just outside what is allowed: 2147483648 is one more than a signed 32-bit
    // number holds, and "60 40" has its bounds the wrong way round. An unknown word such as param6
    // gets the list of expected words, while a known word with a bad value gets the form of its
    // own line. A missing opcode shows only at the end of the text, so that message names no line.
    const Case cases[] = {
        {"target 1\n", "BAD.eff.txt: an effect gives its opcode"},
        {"opcode 368\n", "BAD.eff.txt:1: an opcode line is"},
        {"opcode 1\nopcode 2\n", "BAD.eff.txt:2: \"opcode\" is given twice"},
        {"opcode 1\ntiming 11\n", "BAD.eff.txt:2: a timing line is"},
        {"opcode 1\nprobability 60 40\n", "BAD.eff.txt:2: a probability line is"},
        {"opcode 1\nprobability 40\n", "BAD.eff.txt:2: a probability line is"},
        {"opcode 1\nparam1 2147483648\n", "BAD.eff.txt:2: a param1 line is"},
        {"opcode 1\nparam6 1\n", "BAD.eff.txt:2: expected opcode"},
        {"opcode 1\nresource TOOLONGNAME\n", "BAD.eff.txt:2: a resource line is"},
        {"opcode 1\nsave 32 0\n", "BAD.eff.txt:2: a save line is"},
        {"opcode 1\nvariable a b\n", "BAD.eff.txt:2: a variable line is"},
        {"opcode x\n", "BAD.eff.txt:1: an opcode line is"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(BuildTextEffect(c.text, "BAD.eff.txt", error).has_value()) << c.text;
        // Only the beginning has to match, so the table can leave out the end of a long message.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << " gave " << error;
    }
}
