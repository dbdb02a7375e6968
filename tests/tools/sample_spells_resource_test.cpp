// mksample's spells: the resource an effect of a spell names (the creature a summon makes).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WorldTest.h"
#include "creature/cspell.h"
#include "effect/cgameeffect.h"
#include "sample_items.h"

namespace {

class SampleSpellResource : public CWorldTest {};

} // namespace

TEST_F(SampleSpellResource, AResourceLineNamesTheResourceOfTheEffectAboveIt) {
    std::string error;
    const auto bytes = BuildTextSpell("type 1\nlevel 1\nability 1 30 1 0 1\neffect 67 1 0 0 0 6\nresource wolfm\n"
                                      "effect 12 2 6 0 1 0\n",
                                      "M.spl.txt", error);
    ASSERT_TRUE(bytes.has_value()) << error;
    Serve("SPSUMM", 1006, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    CSpell spell{CResRef("SPSUMM")};
    ASSERT_NE(spell.Demand(), nullptr);
    const std::unique_ptr<CGameEffect> summon(spell.GetAbilityEffect(0, 0, nullptr));
    const std::unique_ptr<CGameEffect> bolt(spell.GetAbilityEffect(0, 1, nullptr));
    ASSERT_NE(summon, nullptr);
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(summon->m_opcode, 67);
    EXPECT_EQ(summon->m_duration, 6);
    EXPECT_EQ(summon->m_resource, CResRef("WOLFM"));
    EXPECT_EQ(bolt->m_resource, CResRef()) << "the line belongs to one effect";

    struct Case {
        const char* text;
        const char* message;
    };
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
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}
