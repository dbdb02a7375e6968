// The generation screen's entry: the fixed start of a new creature from "CHARBASE", the menu its
// activation pushes by engine state and variant, and the main panel's summary step by step.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "CharacterTest.h"
#include "CreatureWriter.h"
#include "ImageWriters.h"
#include "LogCapture.h"
#include "LuaText.h"
#include "MenuText.h"
#include "RuleTextWriters.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreencreatechar.h"
#include "ui/ui.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

namespace {

// Added to a row number to give the id of an engine string: row 296 is 0xF00128.
constexpr uint32_t ENGINE = 0xF00000;

// Loads the real definitions of the two menus that activation chooses between. Results are read
// back through Lua: the menus opened from the global opened, the summary and portrait from
// chargen.
class CreationEntry : public CCharacterRulesTest {
  protected:
    void SetUp() override {
        CCharacterRulesTest::SetUp();
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        uiLoadFunctions();
        // Menus from an earlier test are dropped before this one loads its own, so the menu stack
        // starts empty.
        uiResetForTests();
        std::string menus;
        for (const char* name : {"CHARGEN", "CHARGEN_SELECTPREGEN"})
            menus += MenuDefinition(name);
        ASSERT_TRUE(uiLoadMenuText(menus.data(), static_cast<int>(menus.size())));
        // UpdateMainPanel's results are read from fields of chargen, so it has to be a table;
        // opened starts as an empty text to which menu names are added.
        ASSERT_EQ(luaL_dostring(g_lua, "chargen = {} opened = ''"), LUA_OK);
        m_top = lua_gettop(g_lua);
    }
    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_lua), m_top) << "the Lua stack is left as it was";
        // The mode is a static that outlives the test. Left at 2, it would change which menu and
        // which starting experience later tests get.
        CQuorin::ENGINE_MODE = 0;
        uiResetForTests();
        CCharacterRulesTest::TearDown();
    }
    // The labels of the summary as engine strings.
    void ServeLabels() {
        EngineText(ENGINE + 296, "Nothing yet");
        EngineText(ENGINE + 1116, "Name");
        EngineText(ENGINE + 1006, "Gender");
        EngineText(ENGINE + 1149, "Race");
        EngineText(ENGINE + 818, "Alignment");
        // Each ability label is "A" and its row, so an expected line shows which row was used:
        // "A1210: 18/00" is strength and "A947: 12" dexterity.
        for (uint32_t row : {1210u, 947u, 929u, 1031u, 1244u, 907u})
            EngineText(ENGINE + row, "A" + std::to_string(row));
        EngineText(ENGINE + 1144, "Skills");
        EngineText(ENGINE + 1114, "Stealth");
        EngineText(ENGINE + 1242, "Proficiencies");
    }
    static std::string Lua(const std::string& expression) { return LuaText(expression); }
    std::string Summary(CGameSprite& sprite, int step) {
        // The step has to be set before the update, since it decides how much of the summary is
        // written to chargen.information.
        m_screen.m_nCurrentStep = step;
        m_screen.UpdateMainPanel(&sprite);
        return Lua("chargen.information");
    }

    CScreenCreateChar m_screen;
    int m_top = 0;
};

} // namespace

// A new creature takes exactly the fixed start values, whatever "CHARBASE" holds; the "25" start's
// experience only outside engine mode 2.
TEST_F(CreationEntry, ANewCreatureStartsFromTheFixedValues) {
    // The fields checked below are given values here that differ from the expected ones, such as
    // reputation 40 against 100, so anything taken over from the file would fail the test.
    CCreatureWriter writer;
    writer.m_header.m_stats.m_hitPoints = 10;
    writer.m_header.m_stats.m_flags = 0xFFFF;
    writer.m_header.m_stats.m_reputation = 40;
    writer.m_header.m_stats.m_armorClassEffective = 3;
    writer.m_header.m_stats.m_numberOfAttacks = 4;
    writer.m_header.m_stats.m_morale = 2;
    writer.m_header.m_stats.m_moraleBreak = 7;
    writer.m_header.m_stats.m_moraleRecoveryTime = 90;
    writer.m_header.m_stats.m_speech[CVanGame::SPEECH_BIOGRAPHY] = 1234;
    writer.m_header.m_identity.m_class = 2;
    writer.m_header.m_identity.m_alignment = 0x11;
    CVanGame& game = Game();
    const std::vector<uint8_t> image = writer.Build();
    Serve("CHARBASE", 1009, std::string(image.begin(), image.end()));
    // The two starting amounts differ, so the experience found tells which one was used.
    CGameSprite::EXPERIENCE_STARTING = 0;
    CGameSprite::EXPERIENCE_STARTING25 = 89000;
    const struct {
        int expansion;
        int mode;
        uint32_t xp;
    } cases[] = {{0, 0, 0}, {1, 0, 89000}, {1, 2, 0}};
    for (const auto& c : cases) {
        // The trace packs both inputs into one number: 21 is mode 2 with the expansion on.
        SCOPED_TRACE(c.mode * 10 + c.expansion);
        game.m_bExpansionCampaign = c.expansion;
        CQuorin::ENGINE_MODE = c.mode;
        ASSERT_TRUE(m_screen.StartCreateChar(0, CScreenCreateChar::STATE_NEW_GAME));
        CGameSprite* sprite = m_screen.GetCreature();
        ASSERT_NE(sprite, nullptr);
        const CCreatureFileHeader& stats = sprite->m_baseStats;
        EXPECT_EQ(stats.m_flags, 0x800u);
        EXPECT_EQ(stats.m_xp, c.xp);
        EXPECT_EQ(stats.m_reputation, 100);
        EXPECT_EQ(stats.m_armorClassEffective, 10);
        EXPECT_EQ(stats.m_numberOfAttacks, 1);
        EXPECT_EQ(stats.m_morale, 10);
        EXPECT_EQ(stats.m_moraleBreak, 0);
        EXPECT_EQ(stats.m_moraleRecoveryTime, 1);
        EXPECT_EQ(sprite->m_dialog, CResRef("MULTIG"));
        EXPECT_EQ(stats.m_speech[CVanGame::SPEECH_BIOGRAPHY], 0xFFFFFFFFu);
        EXPECT_EQ(sprite->m_liveTypeAI.m_class, 0);
        EXPECT_EQ(sprite->m_liveTypeAI.m_alignment, 0);
        EXPECT_EQ(m_screen.GetSelectedCharacter(0), 0);
    }
    // The amount is static as well, so it is put back to 0 for later tests; the mode left at 2 by
    // the last case is reset in TearDown.
    CGameSprite::EXPERIENCE_STARTING25 = 0;
    delete m_screen.GetCreature();
}

// Activation pushes the main menu by variant and state; editing in play (state 6) pushes nothing.
TEST_F(CreationEntry, ActivationPushesTheMenuOfTheVariantAndState) {
    Game();
    const struct {
        int mode;
        int state;
        const char* opened;
    } cases[] = {{0, 1, "CHARGEN "}, {0, 6, ""}, {2, 4, "CHARGEN "}, {2, 1, "CHARGEN_SELECTPREGEN "}, {2, 6, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.state);
        // Names are added to opened, so it is emptied before each activation; otherwise a case
        // would also show the menus of the cases before it.
        ASSERT_EQ(luaL_dostring(g_lua, "opened = ''"), LUA_OK);
        CQuorin::ENGINE_MODE = c.mode;
        m_screen.m_nEngineState = c.state;
        m_screen.EngineActivated();
        EXPECT_EQ(Lua("opened"), c.opened);
        // Takes off whichever menu this case pushed, so the next activation does not start with it
        // still open.
        uiPop("CHARGEN");
        uiPop("CHARGEN_SELECTPREGEN");
    }
}

// The summary grows with the step: before step 1 only the text of row 296, at step 1 only the
// gender line, the abilities from step 9 (exceptional strength 100 as "18/00", 0 as plain 18), the
// proficiencies (a rank as that many "+") from step 10 only.
TEST_F(CreationEntry, TheSummaryGrowsWithTheSteps) {
    ServeLabels();
    C2DAWriter profs("0", {"ID", "NAME", "DESC", "FIGHTER"});
    const uint32_t swordName = Text("Long sword");
    // The NAME cell holds a string reference, so the text is registered first and its number
    // written as the cell. The mace stays at rank 0, to show that such a row is left out.
    profs.Row("LARGE_SWORD", {"89", std::to_string(swordName), "1", "5"});
    profs.Row("MACE", {"90", std::to_string(Text("Mace")), "1", "5"});
    Serve2DA("WeapProf", profs.Text());
    Game();
    CGameSprite& sprite = Character(2);
    m_screen.m_nSpriteId = sprite.m_liveTypeAI.m_instance;
    // Gender 0 has no text, which is why the expected line ends right after "Gender: ".
    sprite.m_liveTypeAI.m_gender = 0;
    sprite.m_baseStats.m_STR = 18;
    sprite.m_baseStats.m_STRExtra = 100;
    sprite.m_baseStats.m_DEX = 12;
    sprite.SetActiveProficiency(89, 3, 1);

    EXPECT_EQ(Summary(sprite, STEP_GENDER), "Nothing yet");
    EXPECT_EQ(Lua("chargen.portrait"), "");
    EXPECT_EQ(Summary(sprite, STEP_PORTRAIT), "Gender: \n");
    EXPECT_EQ(Summary(sprite, STEP_CLASS), "Gender: \nRace: \n");
    const std::string abilities = Summary(sprite, STEP_SKILLS);
    // The leading line break ties the match to the start of a line, and the two abilities must
    // follow each other directly.
    EXPECT_NE(abilities.find("\nA1210: 18/00\nA947: 12\n"), std::string::npos) << abilities;
    EXPECT_EQ(abilities.find("Proficiencies"), std::string::npos) << "no proficiencies before step 10";
    sprite.m_baseStats.m_STRExtra = 0;
    // The line break after 18 matters: without it "18/00" would match too.
    EXPECT_NE(Summary(sprite, STEP_SKILLS).find("A1210: 18\n"), std::string::npos);

    const std::string full = Summary(sprite, STEP_HATED_RACE);
    EXPECT_NE(full.find("\nProficiencies\nLong sword +++\n"), std::string::npos) << full;
    EXPECT_EQ(full.find("Mace"), std::string::npos) << "rank 0 adds nothing";
    EXPECT_EQ(full.find("Skills"), std::string::npos) << "a fighter has no thief skills";
    EXPECT_EQ(full.find("Name"), std::string::npos) << "the name comes after step 17";
}

// A thief's shown skills follow their heading as percentages.
TEST_F(CreationEntry, AThiefsSkillsAreListedAsPercentages) {
    ServeLabels();
    // Only this skill has a row and the default is "0", so Stealth is the one skill shown and must
    // follow the heading directly.
    Serve2DA("thiefscl", C2DAWriter("0", {"THIEF"}).Row("MOVE_SILENTLY", {"100"}).Text());
    Game();
    CGameSprite& sprite = Character(4);
    m_screen.m_nSpriteId = sprite.m_liveTypeAI.m_instance;
    sprite.m_baseStats.m_moveSilently = 35;
    const std::string text = Summary(sprite, STEP_HATED_RACE);
    EXPECT_NE(text.find("\nSkills\nStealth: 35%\n"), std::string::npos) << text;
}

// The large portrait "...M" shows as "...L" only when that bitmap exists.
TEST_F(CreationEntry, TheLargePortraitTakesItsLNameOnlyWhenThatBitmapExists) {
    ServeLabels();
    Game();
    CGameSprite& sprite = Character(2);
    m_screen.m_nSpriteId = sprite.m_liveTypeAI.m_instance;
    // Eight bytes are the seven letters and the closing zero.
    std::memcpy(sprite.m_baseStats.m_portraitLarge, "CGMAN1M\0", 8);
    // Only the update is wanted here: the same call that builds the summary also sets
    // chargen.portrait.
    Summary(sprite, STEP_PORTRAIT);
    EXPECT_EQ(Lua("chargen.portrait"), "CGMAN1M");
    // A small valid bitmap, 2 x 2 with four pixels; what it shows does not matter, only that it
    // can be found under the name ending in L.
    CBmpImage bitmap;
    bitmap.width = 2;
    bitmap.height = 2;
    bitmap.bits = 24;
    bitmap.pixels.assign(4, 0xFF0000);
    const CImageBytes bytes = CBmpWriter::Build(bitmap);
    Serve("CGMAN1L", 1, std::string(bytes.begin(), bytes.end()));
    // The creature is unchanged and still holds the name ending in M. The different result shows
    // that the larger bitmap is looked for at each update.
    Summary(sprite, STEP_PORTRAIT);
    EXPECT_EQ(Lua("chargen.portrait"), "CGMAN1L");
}
