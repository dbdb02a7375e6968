// The sample's contingency tables as the engine finds them in the installation the build makes:
// the conditions and targets the mage book's panel offers, named in the installed string table,
// the spells a contingency or a sequencer refuses, and the contingency spell that opens the panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SampleInstallationTest.h"
#include "creature/cspell.h"
#include "effect/cgameeffect.h"
#include "rules/cruletables.h"

namespace {

constexpr int TYPE_SPELL = 1006;
constexpr short CONTINGENCY_COLUMN = 0;
constexpr short SEQUENCER_COLUMN = 1;

class SampleContingency : public CSampleInstallationTest {
  protected:
    std::string Text(unsigned int reference) {
        return CSampleInstallationTest::Text(reference, "(no entry " + std::to_string(reference) + ")");
    }
    // The column's list as the engine walks it: the names above the first "****".
    static std::string Refusals(const C2DArray& table, short column) {
        std::string names;
        for (short row = 0; row < table.m_rowCount; ++row) {
            const CString& cell = table.GetAtPoint(CPoint(column, row));
            if (cell == "****") return names;
            names += std::string(names.empty() ? "" : " ") + static_cast<const char*>(cell);
        }
        return names + " (not closed)";
    }
};

// Spells are read as the game reads them, through the application's resource types.
class SampleContingencySpell : public CSampleInstallationAppTest {
  protected:
    std::string Text(unsigned int reference) {
        return CSampleInstallationTest::Text(reference, "(no entry " + std::to_string(reference) + ")");
    }
};

} // namespace

TEST_F(SampleContingency, TheConditionsAndTargetsReadWithTheirTexts) {
    const CRuleTables rules;
    // Row n of the conditions is the trigger n the stored spells wait for, and row n of the
    // targets the target n they are cast at: the names must say what those rows do.
    const struct {
        bool condition;
        short row;
        const char* name;
    } cases[] = {
        {true, 0, "Struck by a blow"},   {true, 1, "An enemy in sight"},
        {true, 2, "Wounded to half"},    {true, 3, "Wounded to a quarter"},
        {true, 4, "Near death"},         {true, 5, "Held helpless"},
        {true, 6, "Poisoned"},           {true, 7, "Attacked"},
        {false, 0, "The mage"},          {false, 1, "The last attacker"},
        {false, 2, "The nearest enemy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.condition ? "condition " : "target ") << c.row);
        unsigned int name = 0;
        unsigned int description = 0;
        const bool found = c.condition ? rules.GetContingencyCondition(name, description, c.row)
                                       : rules.GetContingencyTarget(name, description, c.row);
        ASSERT_TRUE(found);
        EXPECT_EQ(Text(name), c.name);
        EXPECT_EQ(Text(description).rfind("The spells are ", 0), 0u) << Text(description);
    }
    // One past the last row reads the default 0: no choice there.
    unsigned int name = 0;
    unsigned int description = 0;
    EXPECT_FALSE(rules.GetContingencyCondition(name, description, 8));
    EXPECT_FALSE(rules.GetContingencyTarget(name, description, 3));
    EXPECT_EQ(rules.m_contingencyConditions.m_rowCount, 8);
    EXPECT_EQ(rules.m_contingencyTargets.m_rowCount, 3);
}

TEST_F(SampleContingency, EachKindRefusesItsSpellsUpToTheClosingMark) {
    const CRuleTables rules;
    const C2DArray& exceptions = rules.m_contingencyExceptions;
    EXPECT_EQ(Refusals(exceptions, CONTINGENCY_COLUMN), "SPSEQ SPCONT");
    EXPECT_EQ(Refusals(exceptions, SEQUENCER_COLUMN), "SPSEQ SPCONT SPSUMM");
    // A kind without a column reads the default, which closes its list at once.
    EXPECT_EQ(Refusals(exceptions, 7), "");
    // A misspelt name would refuse nothing: every refused spell is one of the installation's.
    for (const char* spell : {"SPSEQ", "SPCONT", "SPSUMM"})
        EXPECT_TRUE(dimmResourceExists(spell, TYPE_SPELL)) << spell;
}

// The panel has a spell to open it: the contingency is a first-level wizard spell that its caster
// casts on itself, whose one effect starts a contingency (opcode 234) of two first-level spells with
// every target offered (the mage book reads the highest level from parameter 1's low byte, the
// number of spells from parameter 2 and the kind from its high half).
TEST_F(SampleContingencySpell, TheContingencySpellOpensThePanelForTwoFirstLevelSpells) {
    CSpell spell{CResRef("SPCONT")};
    ASSERT_NE(spell.Demand(), nullptr) << "the installation has no contingency spell";
    EXPECT_EQ(Text(spell.GetGenericName()), "Contingency");
    EXPECT_EQ(spell.GetCasterType(), 1) << "a wizard spell";
    EXPECT_EQ(spell.GetLevel(), 1);
    ASSERT_EQ(spell.GetAbilityCount(), 1);
    ASSERT_EQ(CSpell::AbilityEffectCount(spell.GetAbility(0)), 1);
    const std::unique_ptr<CGameEffect> start(spell.GetAbilityEffect(0, 0, nullptr));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->m_opcode, 234);
    EXPECT_EQ(start->m_param1 & 0xFF, 1) << "the highest level";
    EXPECT_EQ(start->m_param2 & 0xFFFF, 2) << "the number of spells";
    EXPECT_EQ(start->m_param2 >> 16, 0) << "a contingency of every target";
    // The levels it takes are those the sample's wizard spells have.
    CSpell bolt{CResRef("SPWI101")};
    ASSERT_NE(bolt.Demand(), nullptr);
    EXPECT_LE(bolt.GetLevel(), start->m_param1 & 0xFF);
}
