// mksample's spells: the resource an effect of a spell names (the creature a summon makes) and the
// dice it rolls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WorldTest.h"
#include "creature/cspell.h"
#include "effect/cgameeffect.h"
#include "sample_items.h"

namespace {

// Adds nothing to its base; it gives these tests a suite name of their own.
class SampleSpellResource : public CWorldTest {};

} // namespace

// The text goes the whole way round: built into bytes, served as a spell resource, loaded by
// CSpell and read back as effects.
TEST_F(SampleSpellResource, AResourceLineNamesTheResourceOfTheEffectAboveIt) {
    std::string error;
    // Two effects follow one ability, and the resource line stands between them, so the test can
    // tell which one it went to. The name is written in lower case and expected below as WOLFM.
    const auto bytes = BuildTextSpell("type 1\nlevel 1\nability 1 30 1 0 1\neffect 67 1 0 0 0 6\nresource wolfm\n"
                                      "effect 12 2 6 0 1 0\n",
                                      "M.spl.txt", error);
    ASSERT_TRUE(bytes.has_value()) << error;
    Serve("SPSUMM", 1006, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    CSpell spell{CResRef("SPSUMM")};
    // The spell is demanded before its effects are asked for; a null here means the engine could
    // not load the built bytes.
    ASSERT_NE(spell.Demand(), nullptr);
    // The first index picks the ability and the second the effect within it, both from 0. The
    // unique_ptr takes ownership of the effect returned.
    const std::unique_ptr<CGameEffect> summon(spell.GetAbilityEffect(0, 0, nullptr));
    const std::unique_ptr<CGameEffect> bolt(spell.GetAbilityEffect(0, 1, nullptr));
    ASSERT_NE(summon, nullptr);
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(summon->m_opcode, 67);
    // The duration is the last number of the line "effect 67 1 0 0 0 6".
    EXPECT_EQ(summon->m_duration, 6);
    EXPECT_EQ(summon->m_resource, CResRef("WOLFM"));
    EXPECT_EQ(bolt->m_resource, CResRef()) << "the line belongs to one effect";

    struct Case {
        const char* text;
        const char* message;
    };
    // An ability line alone is not enough for a resource line to attach to; it needs an effect.
    // The last two names fail on their form: TOOLONGNAME has 11 characters where a resource name
    // holds 8, and "../X" has characters that do not belong in one.
    const Case cases[] = {
        {"type 1\nresource WOLFM\n", "S.spl.txt:2: a resource line follows the effect it belongs to"},
        {"type 1\nability 1 30 1 0 1\nresource WOLFM\n", "S.spl.txt:3: a resource line follows the effect"},
        {"ability 1 30 1 0 1\neffect 67 1 0 0 0 6\nresource WOLFM\nresource BEARM\n",
         "S.spl.txt:4: an effect names one resource"},
        {"ability 1 30 1 0 1\neffect 67 1 0 0 0 6\nresource TOOLONGNAME\n", "S.spl.txt:3: a resource line is"},
        {"ability 1 30 1 0 1\neffect 67 1 0 0 0 6\nresource ../X\n", "S.spl.txt:3: a resource line is"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(BuildTextSpell(c.text, "S.spl.txt", error).has_value()) << c.text;
        // Only the start of the message is compared, but that includes the file and line, so a
        // mistake reported at the wrong line fails.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

// A dice line gives the effect above it the dice it rolls on top of its first parameter, as the
// damage opcode adds them; an effect without one rolls none.
TEST_F(SampleSpellResource, ADiceLineGivesTheEffectAboveItItsDice) {
    std::string error;
    // The dice line sits between two effects, so dice given to the wrong one, or to both, would
    // show in the checks below.
    const auto bytes = BuildTextSpell("type 1\nlevel 1\nability 1 30 1 0 40\neffect 12 2 1 524288 1 0 1\ndice 2 4\n"
                                      "effect 41 2 10 1 1 0\n",
                                      "B.spl.txt", error);
    ASSERT_TRUE(bytes.has_value()) << error;
    Serve("SPBURST", 1006, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    CSpell spell{CResRef("SPBURST")};
    ASSERT_NE(spell.Demand(), nullptr);
    const std::unique_ptr<CGameEffect> damage(spell.GetAbilityEffect(0, 0, nullptr));
    const std::unique_ptr<CGameEffect> sparkles(spell.GetAbilityEffect(0, 1, nullptr));
    ASSERT_NE(damage, nullptr);
    ASSERT_NE(sparkles, nullptr);
    // The dice leave the first parameter alone: 1 stays the fixed part beside two four-sided dice,
    // which makes 3 to 9 in all.
    EXPECT_EQ(damage->m_param1, 1);
    EXPECT_EQ(damage->m_diceCount, 2);
    EXPECT_EQ(damage->m_diceSize, 4);
    EXPECT_EQ(sparkles->m_diceCount, 0) << "the line belongs to one effect";

    struct Case {
        const char* text;
        const char* message;
    };
    // The second set of dice is reported at its own line, 4. A count of 0, a missing size and a
    // size that is no number share the message about the line's form.
    const Case cases[] = {
        {"type 1\nability 1 30 1 0 1\ndice 1 6\n", "S.spl.txt:3: a dice line follows the effect it belongs to"},
        {"ability 1 30 1 0 1\neffect 12 2 0 0 1 0\ndice 1 6\ndice 1 4\n", "S.spl.txt:4: an effect rolls one set"},
        {"ability 1 30 1 0 1\neffect 12 2 0 0 1 0\ndice 0 6\n", "S.spl.txt:3: a dice line is"},
        {"ability 1 30 1 0 1\neffect 12 2 0 0 1 0\ndice 1\n", "S.spl.txt:3: a dice line is"},
        {"ability 1 30 1 0 1\neffect 12 2 0 0 1 0\ndice 1 x\n", "S.spl.txt:3: a dice line is"},
    };
    // The built value must be absent as well as the message right, so a mistake cannot yield a
    // half-made spell.
    for (const Case& c : cases) {
        EXPECT_FALSE(BuildTextSpell(c.text, "S.spl.txt", error).has_value()) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}
