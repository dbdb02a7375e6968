#include "game/vangame.h"

#include "RuleTablesTest.h"
#include "RuleTextWriters.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace {

std::string Text(const CString& text) { return std::string(static_cast<const char*>(text)); }

class CVanGameTest : public CRuleTablesTest {
  protected:
    static void SetExperience(uint32_t value) { CRuleTablesTest::SetExperience({value, value, value, value}); }
};

} // namespace

TEST_F(CVanGameTest, BuildingTheGameBuildsItsRuleTables) {
    Serve2DA("SAVENAME", C2DAWriter("0", {"STRREF", "START", "COUNT"}).Rows(3, {"1", "0", "1"}).Text());
    Serve2DA("THAC0", C2DAWriter("20").Text());
    CVanGame game;
    EXPECT_EQ(game.m_ruleTables.m_savename.m_rowCount, 3);
    EXPECT_EQ(CVanGame::SAVESLOT_NUMBER, 3);
    EXPECT_EQ(Text(game.m_ruleTables.m_thac0.m_defaultValue), "20");
}

// The first two limits change whenever their cell holds a number, the expansion's two only
// with a number other than 0; a missing row reads the table's default value.
TEST_F(CVanGameTest, StartAreaTableSetsTheExperienceLimitsItHoldsNumbersFor) {
    struct CCase {
        const char* defaultValue;
        std::optional<std::string> cells[4]; // none: the row is missing
        std::array<uint32_t, 4> expected;
    };
    const CCase cases[] = {
        {"*", {"100", "200", "300", "400"}, {100, 200, 300, 400}},
        {"*", {"abc", "", "0", "0"}, {1, 1, 1, 1}},
        {"*", {"-0", "7x", "+9", "12"}, {0, 7, 9, 12}},
        {"*", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}, {1, 1, 1, 1}},
        {"55", {std::nullopt, "6", std::nullopt, "0"}, {55, 6, 55, 1}},
    };
    CVanGame game;
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.defaultValue);
        C2DAWriter table(c.defaultValue, {"VALUE"});
        const char* rows[] = {"START_XP", "START_XP_CAP", "START_MP_XP", "START_MP_XP_CAP"};
        for (int i = 0; i < 4; ++i)
            if (c.cells[i]) table.Row(rows[i], {*c.cells[i]});
        Serve2DA("CAMPSTRT", table.Text());
        SetExperience(1);
        game.SetStartArea2DA("CampStrt");
        EXPECT_EQ(Text(game.m_ruleTables.m_startAreaFile.m_defaultValue), c.defaultValue);
        EXPECT_EQ(Experience(), c.expected);
    }
}

// The name is a resource name only: cut to 8 characters; one the manager does not know
// empties the table and changes no limit.
TEST_F(CVanGameTest, StartAreaNamesAreResourceNames) {
    Serve2DA("CAMPSTRT", C2DAWriter("*", {"VALUE"}).Row("START_XP", {"900"}).Text());
    CVanGame game;
    SetExperience(1);
    game.SetStartArea2DA("campstrtAndMore");
    EXPECT_EQ(CGameSprite::EXPERIENCE_STARTING, 900u);
    SetExperience(1);
    game.SetStartArea2DA("../campstrt");
    EXPECT_EQ(game.m_ruleTables.m_startAreaFile.m_rowCount, 0);
    EXPECT_EQ(Experience(), (std::array<uint32_t, 4>{1, 1, 1, 1}));
}
