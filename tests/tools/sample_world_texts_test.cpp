// The texts the sample's world screen shows through the rule tables, as the engine finds them in
// the installation the build makes: the action bar's button names (engine strings through
// "ENGINEST") and the damage types' names (the STRREF column of "DMGTYPES") that the hit lines
// read, and the quick save's slots its save button writes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SampleInstallationTest.h"
#include "rules/c2darray.h"

namespace {

class SampleWorldTexts : public CSampleInstallationTest {};

} // namespace

TEST_F(SampleWorldTexts, EveryActionBarButtonIsNamed) {
    // The tooltip of an action-bar button is its key and one of these names; an empty one shows
    // a bare "F8 : ".
    const struct {
        unsigned int engineString;
        const char* name;
    } named[] = {
        {0xF000D1, "Attack"},     {0xF000D5, "Talk"},         {0xF000D6, "Guard"},       {0xF000DA, "Formation"},
        {0xF000DB, "Quick item"}, {0xF000DD, "Quick weapon"}, {0xF000E3, "Turn undead"}, {0xF000E4, "Use an item"},
    };
    for (const auto& c : named)
        EXPECT_EQ(EngineText(c.engineString), c.name) << std::hex << c.engineString;
    for (unsigned int engineString = 0xF000D1; engineString <= 0xF000E4; ++engineString)
        EXPECT_FALSE(EngineText(engineString).empty()) << "engine string " << std::hex << engineString << " is empty";
}

TEST_F(SampleWorldTexts, EveryDamageTypeIsNamed) {
    // "<DAMAGER> hits <DAMAGEE> for <AMOUNT> <TYPE> damage": the type's name fills <TYPE>.
    C2DArray table;
    table.Load(CResRef("DMGTYPES"));
    ASSERT_GT(table.m_rowCount, 0);
    for (short row = 0; row < table.m_rowCount; ++row) {
        const int32_t reference = table.GetAtLong(CPoint(3, row));
        SCOPED_TRACE(testing::Message() << "row " << row << " (" << static_cast<const char*>(table.m_rowNames[row])
                                        << ")");
        ASSERT_GT(reference, 0);
        EXPECT_FALSE(Text(static_cast<unsigned int>(reference)).empty());
    }
    EXPECT_EQ(Text(static_cast<unsigned int>(table.GetAtLong(CPoint(3, 2)))), "slashing");
}

TEST_F(SampleWorldTexts, TheSpellLinesAreLabelled) {
    // A cast a player orders leads with "Casting", one that goes off with "Casts" (when the
    // caster cast it from its book), before the spell's name.
    EXPECT_EQ(EngineText(0xF00069), "Casting");
    EXPECT_EQ(EngineText(0xF0006A), "Casts");
}

TEST_F(SampleWorldTexts, EveryQuickSaveSlotIsTheQuickSave) {
    // The world screen's save button writes the quick save's slot and says "Game quick-saved": each
    // row of a quick save's rotating group (columns START and COUNT of "SAVENAME", rows 1 and 4)
    // must be named as a quick save, or a quick save would go into the auto-save's or a
    // time-stamped save's folder.
    C2DArray table;
    table.Load(CResRef("SAVENAME"));
    ASSERT_GE(table.m_rowCount, 6);
    for (const short row : {1, 4}) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        const int32_t first = table.GetAtLong(CPoint(1, row));
        const int32_t count = table.GetAtLong(CPoint(2, row));
        ASSERT_GE(count, 1);
        for (int32_t slot = first; slot < first + count; ++slot) {
            ASSERT_GE(slot, 0);
            ASSERT_LT(slot, table.m_rowCount);
            EXPECT_EQ(Text(static_cast<unsigned int>(table.GetAtLong(CPoint(0, static_cast<short>(slot))))),
                      "Quick-Save")
                << "slot row " << slot;
        }
    }
}
