// The automatic save names of the save-name table: a quick save's rotating slots, and a table
// whose quick-save slots reach rows of other saves.
#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "WorldTest.h"
#include "game/vangame.h"

namespace {

class SaveNames : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        homePath = m_tree.Home().string().c_str();
        CTlkWriter tlk;
        for (const char* text : {"", "Auto", "Quick", "Final", "Quick 1", "Quick 2", "Quick 3"})
            tlk.AddText(text);
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
    }
    // Row 1's quick save rotates over its three slots (rows 6 to 8); row 4's, as a table may be
    // written by mistake, over itself, the time-stamped row 5 and row 6 of the other group.
    void ServeRuleTables() override {
        CWorldTest::ServeRuleTables();
        Serve2DA("SAVENAME", "2DA V1.0\n-1\n        STRREF START COUNT\n"
                             "AUTO    1      0     1\nQUICK   2      6     3\nFINAL   3      0     1\n"
                             "AUTO2   1      0     1\nQUICK2  2      4     3\nFINAL2  3      0     1\n"
                             "SLOT1   4      0     1\nSLOT2   5      0     1\nSLOT3   6      0     1\n");
    }
    void Saved(const char* folder) { m_tree.WriteFile(std::string("home/save/") + folder + "/KORVAN.gam", "GAMEV2.0"); }
    std::string Name(int row, int slotChoice) const { return std::string(m_game->GetSaveGameName(row, slotChoice)); }
    CTestTree m_tree;
};

} // namespace

// A quick save takes the first of its slots that holds no save; a quick load the newest save,
// never a missing one.
TEST_F(SaveNames, AQuickSaveRotatesOverItsOwnSlots) {
    EXPECT_EQ(Name(CVanGame::SAVESLOT_QUICK, 1), "Quick 1");
    EXPECT_EQ(Name(CVanGame::SAVESLOT_QUICK, 2), "Quick 1") << "nothing saved: the first slot";
    Saved("Quick 1");
    EXPECT_EQ(Name(CVanGame::SAVESLOT_QUICK, 1), "Quick 2");
    Saved("Quick 2");
    EXPECT_EQ(Name(CVanGame::SAVESLOT_QUICK, 1), "Quick 3");
    EXPECT_EQ(Name(CVanGame::SAVESLOT_QUICK, 0), "Quick") << "without a choice the row's own name";
}

// A table whose quick-save slots reach the time-stamped row and another group's row would save
// the second quick save as "Final - <date>" and say it quick-saved: the row alone is its slot,
// and the table is logged.
TEST_F(SaveNames, QuickSaveSlotsThatAreOtherSavesRowsLeaveTheRowAlone) {
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "a quick save there" : "no quick save yet");
        if (saved) Saved("Quick");
        CLogCapture log;
        EXPECT_EQ(Name(CVanGame::SAVESLOT_QUICK_QMA, 1), "Quick");
        EXPECT_EQ(Name(CVanGame::SAVESLOT_QUICK_QMA, 2), "Quick");
        EXPECT_TRUE(log.HasPart("gives row 4 the slots 4 to 6"));
    }
}
