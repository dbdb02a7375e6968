// Campaign switches of the rule tables, through the game object that owns them (it takes the
// campaign's start-area table).
#include "rules/cruletables.h"

#include "EngineText.h"
#include "RuleTablesTest.h"
#include "RuleTextWriters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using enginetext::Text;

// The campaign table's columns and the members they replace; the member's own resource.
struct CCampaignColumn {
    const char* column;
    C2DArray CRuleTables::*table;
    const char* ownName;
};

const CCampaignColumn COLUMNS[] = {
    {"INTERDIA", &CRuleTables::m_interactionDialog, "INTERDIA"},
    {"LOADHINT", &CRuleTables::m_loadingHints, "LOADHINT"},
    {"MASTAREA", &CRuleTables::m_masterArea, "MastArea"},
    {"NPCLEVEL", &CRuleTables::m_npcLevel, "NPCLevel"},
    {"ZKRPARTY", &CRuleTables::m_zkrStartParty, "ZKRPARTY"},
    {"PDIALOG", &CRuleTables::m_postDialog, "PDIALOG"},
    {"STARTARE", &CRuleTables::m_startAreaFile, "STARTARE"},
    {"STRTGOLD", &CRuleTables::m_startingGold, "StrtGold"},
    {"STARTPOS", &CRuleTables::m_startPosFile, "STARTPOS"},
    {"STWEAPON", &CRuleTables::m_startingWeapon, "STWEAPON"},
    {"XPCAP", &CRuleTables::m_xpCap, "xpcap"},
    {"XPLIST", &CRuleTables::m_xplist, "XPLIST"},
    {"25STWEAP", &CRuleTables::m_startEquipment25, "25StWeap"},
    {"INTERACT", &CRuleTables::m_playerInteraction, "INTERACT"},
    {"YEARS", &CRuleTables::m_years, "YEARS"},
    {"REPUTATION", &CRuleTables::m_reputationMod, "Reputati"},
    {"CLASTEXT", &CRuleTables::m_classText, "CLASTEXT"},
    {"RACETEXT", &CRuleTables::m_raceText, "RACETEXT"},
};
constexpr int COLUMN_COUNT = static_cast<int>(std::size(COLUMNS));

// A start-area table with these experience cells in its VALUE column.
std::string StartArea(std::string_view defaultValue, std::vector<std::string> experience) {
    C2DAWriter table(defaultValue, {"VALUE"});
    const char* rows[] = {"START_XP", "START_XP_CAP", "START_MP_XP", "START_MP_XP_CAP"};
    for (size_t i = 0; i < experience.size(); ++i)
        table.Row(rows[i], {experience[i]});
    return table.Text();
}

// Campaign rows:
//   HARBOR  every column names its own table "HC01" ... "HC18" (STARTARE: "HC07")
//   PLAIN   every cell holds the default "*" but XPCAP, which names "PXPCAP"
//   NODESC  recognised by nothing but its DESCRIPTION, which holds the default
//   SHORT   a row that ends after INTERDIA
//   LONG    more cells than the table has columns
//   UNSAFE  cells that look like paths or are longer than a resource name
class CCampaignTest : public CRuleTablesTest {
  protected:
    void SetUp() override {
        CRuleTablesTest::SetUp();

        std::vector<std::string> columns = {"DESCRIPTION"};
        std::vector<std::string> harbor = {"1001"}, plain = {"1002"}, longRow = {"1005"};
        for (int i = 0; i < COLUMN_COUNT; ++i) {
            columns.push_back(COLUMNS[i].column);
            const std::string name = Replacement(i);
            harbor.push_back(name);
            plain.push_back(std::string(COLUMNS[i].column) == "XPCAP" ? "PXPCAP" : "*");
            longRow.push_back(name);
            Serve2DA(name.c_str(), C2DAWriter(name).Row("ROW").Text());
            Serve2DA(COLUMNS[i].ownName, C2DAWriter(COLUMNS[i].ownName).Row("ROW").Text());
        }
        longRow.insert(longRow.end(), {"EXTRA1", "EXTRA2", "EXTRA3"});
        Serve2DA("PXPCAP", C2DAWriter("PXPCAP").Text());
        Serve2DA("LONGNAME", C2DAWriter("LONGNAME").Text());
        Serve2DA("HC07", StartArea("HC07", {"1000", "2000", "0", "5000"}));
        Serve2DA("STARTARE", StartArea("STARTARE", {"10", "20", "30", "40"}));
        Serve2DA("STARTZK", StartArea("STARTZK", {"70", "80", "0", "0"}));
        Serve2DA("CAMPAIGN", C2DAWriter("*", columns)
                                 .Row("HARBOR", harbor)
                                 .Row("PLAIN", plain)
                                 .Row("NODESC", {"*", "HC01", "HC02"})
                                 .Row("SHORT", {"1003", "HC01"})
                                 .Row("LONG", longRow)
                                 .Row("UNSAFE", {"1004", "../../../etc/passwd", "longnamexyz", "/tmp/x"})
                                 .Text());
        m_game = std::make_unique<CVanGame>();
    }
    void TearDown() override {
        m_game.reset();
        CRuleTablesTest::TearDown();
    }

    static std::string Replacement(int column) {
        return "HC" + std::string(column < 9 ? "0" : "") + std::to_string(column + 1);
    }
    CRuleTables& Tables() { return m_game->m_ruleTables; }
    // The default value of the member of that column: its resource's name, as served.
    std::string Loaded(int column) { return Text((Tables().*COLUMNS[column].table).m_defaultValue); }
    void ExpectOwnTables() {
        for (int i = 0; i < COLUMN_COUNT; ++i)
            EXPECT_EQ(Loaded(i), COLUMNS[i].ownName) << COLUMNS[i].column;
    }

    std::unique_ptr<CVanGame> m_game;
};

} // namespace

TEST_F(CCampaignTest, AnUnrecognisedCampaignAnswersZeroAndChangesNothing) {
    ASSERT_EQ(Tables().SetCampaign("HARBOR"), 1);
    const uint32_t experience = CGameSprite::EXPERIENCE_STARTING;
    for (const char* campaign : {"NOPE", "NODESC", ""}) {
        SCOPED_TRACE(campaign);
        EXPECT_EQ(Tables().SetCampaign(campaign), 0);
        for (int i = 0; i < COLUMN_COUNT; ++i)
            EXPECT_EQ(Loaded(i), Replacement(i));
        EXPECT_EQ(CGameSprite::EXPERIENCE_STARTING, experience);
    }
}

TEST_F(CCampaignTest, WithoutDescriptionColumnOrCampaignTableNoCampaignIsRecognised) {
    Serve2DA("CAMPAIGN", C2DAWriter("*", {"INTERDIA"}).Row("HARBOR", {"HC01"}).Text());
    CVanGame noDescription;
    EXPECT_EQ(noDescription.m_ruleTables.SetCampaign("HARBOR"), 0);
    EXPECT_EQ(Text(noDescription.m_ruleTables.m_interactionDialog.m_defaultValue), "INTERDIA");

    Serve2DA("CAMPAIGN", "");
    CVanGame noTable;
    EXPECT_EQ(noTable.m_ruleTables.SetCampaign("HARBOR"), 0);
    EXPECT_EQ(Text(noTable.m_ruleTables.m_interactionDialog.m_defaultValue), "INTERDIA");
}

TEST_F(CCampaignTest, ARecognisedCampaignReloadsItsEighteenTablesAndTheStartArea) {
    ExpectOwnTables();
    EXPECT_EQ(Tables().SetCampaign("harbor"), 1); // row names ignore letter case
    for (int i = 0; i < COLUMN_COUNT; ++i)
        EXPECT_EQ(Loaded(i), Replacement(i)) << COLUMNS[i].column;
    // The start-area table went through the game object: its experience cells, the
    // expansion's starting experience kept since its cell is 0.
    EXPECT_EQ(Text(Tables().m_startAreaFile.m_defaultValue), "HC07");
    EXPECT_EQ(CGameSprite::EXPERIENCE_STARTING, 1000u);
    EXPECT_EQ(CGameSprite::EXPERIENCE_CAP, 2000u);
    EXPECT_EQ(CGameSprite::EXPERIENCE_STARTING25, 2500000u);
    EXPECT_EQ(CGameSprite::EXPERIENCE_CAP_KV2, 5000u);
}

// A cell holding the default value reloads the member's own table, undoing an earlier
// campaign; the REPUTATION column's own table is "REPUTATI".
TEST_F(CCampaignTest, DefaultCellsGiveTheMembersTheirOwnTablesBack) {
    ASSERT_EQ(Tables().SetCampaign("HARBOR"), 1);
    ASSERT_EQ(Tables().SetCampaign("PLAIN"), 1);
    for (int i = 0; i < COLUMN_COUNT; ++i) {
        const std::string expected = std::string(COLUMNS[i].column) == "XPCAP" ? "PXPCAP" : COLUMNS[i].ownName;
        EXPECT_EQ(Loaded(i), expected) << COLUMNS[i].column;
    }
    EXPECT_EQ(Text(Tables().m_reputationMod.m_defaultValue), "Reputati");
    EXPECT_EQ(CGameSprite::EXPERIENCE_STARTING, 10u);
}

// A row that ends early leaves its later cells empty, which is not the default value: those
// members are loaded under the empty name, so they are empty but keep their previous default.
// Extra cells of a long row are dropped.
TEST_F(CCampaignTest, RowsOfAnyLengthAreSafe) {
    ASSERT_EQ(Tables().SetCampaign("SHORT"), 1);
    EXPECT_EQ(Loaded(0), "HC01");
    for (int i = 1; i < COLUMN_COUNT; ++i) {
        SCOPED_TRACE(COLUMNS[i].column);
        const C2DArray& table = Tables().*COLUMNS[i].table;
        EXPECT_EQ(table.m_rowCount, 0);
        EXPECT_EQ(Text(table.m_defaultValue), COLUMNS[i].ownName);
    }
    ASSERT_EQ(Tables().SetCampaign("LONG"), 1);
    for (int i = 0; i < COLUMN_COUNT; ++i)
        EXPECT_EQ(Loaded(i), Replacement(i));
}

// Cells become 8-character resource names looked up in the resource manager: a path finds
// nothing and a long name is cut.
TEST_F(CCampaignTest, CampaignCellsAreOnlyResourceNames) {
    ASSERT_EQ(Tables().SetCampaign("UNSAFE"), 1);
    EXPECT_EQ(Tables().m_interactionDialog.m_rowCount, 0);
    EXPECT_EQ(Tables().m_interactionDialog.GetResRef(), CResRef());
    EXPECT_EQ(Text(Tables().m_loadingHints.m_defaultValue), "LONGNAME");
    EXPECT_EQ(Tables().m_masterArea.GetResRef(), CResRef());
}

TEST_F(CCampaignTest, UnsetCampaignRestoresTheTablesAndPicksTheArenaStartArea) {
    ASSERT_EQ(Tables().SetCampaign("HARBOR"), 1);
    Tables().UnsetCampaign();
    ExpectOwnTables();
    EXPECT_EQ(Text(Tables().m_startAreaFile.m_defaultValue), "STARTARE");
    EXPECT_EQ(CGameSprite::EXPERIENCE_STARTING, 10u);
    EXPECT_EQ(CGameSprite::EXPERIENCE_STARTING25, 30u);

    m_game->m_bArenaCampaign = 1;
    Tables().UnsetCampaign();
    EXPECT_EQ(Text(Tables().m_startAreaFile.m_defaultValue), "STARTZK");
    EXPECT_EQ(CGameSprite::EXPERIENCE_STARTING, 70u);
    EXPECT_EQ(CGameSprite::EXPERIENCE_CAP, 80u);
    EXPECT_EQ(CGameSprite::EXPERIENCE_STARTING25, 30u);
}

TEST_F(CCampaignTest, TheGameKeepsTheCampaignItsTablesTookAndDropsAnyOther) {
    EXPECT_TRUE(m_game->SetCampaign("HARBOR"));
    EXPECT_EQ(Text(m_game->m_sCurrentCampaign), "HARBOR");
    EXPECT_EQ(m_game->m_bCampaignActive, 1);
    EXPECT_EQ(Loaded(0), "HC01");

    EXPECT_FALSE(m_game->SetCampaign("NOPE"));
    EXPECT_EQ(Text(m_game->m_sCurrentCampaign), "");
    EXPECT_EQ(m_game->m_bCampaignActive, 0);
    ExpectOwnTables();
}

// A registry of its own has no game object: a campaign only swaps the tables.
TEST_F(CCampaignTest, ARegistryWithoutGameObjectSwapsOnlyTheTables) {
    const uint32_t experience = CGameSprite::EXPERIENCE_STARTING;
    CRuleTables tables;
    ASSERT_EQ(tables.SetCampaign("HARBOR"), 1);
    EXPECT_EQ(Text(tables.m_startAreaFile.m_defaultValue), "HC07");
    tables.UnsetCampaign();
    EXPECT_EQ(Text(tables.m_startAreaFile.m_defaultValue), "STARTARE");
    EXPECT_EQ(CGameSprite::EXPERIENCE_STARTING, experience);
}
