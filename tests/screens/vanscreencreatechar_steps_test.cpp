// The generation screen's step machine and the budgets of its panels over small rule tables, the real Lua state and
// menus that note their opening and closing: the order of the panels of each class family, what each Done stores,
// the proficiency slots and thief points a character may spend and the spells it must learn.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "CharacterTest.h"
#include "LogCapture.h"
#include "LuaText.h"
#include "MenuText.h"
#include "RuleTextWriters.h"
#include "SpellWriter.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "creature/ccreaturefileheader.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreencreatechar.h"
#include "ui/ui.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

namespace createcharstepstest {

using T = CAIObjectType;
using D = CDerivedStats;

// Names of the menus that SetUp turns into definitions. Each definition adds its name and a space
// to the Lua globals opened and closed, so expected strings such as "CHARGEN_KIT " end in a space.
// A menu a test wants to see opening has to be listed here.
const char* const MENUS[] = {"CHARGEN",
                             "CHARGEN_GENDER",
                             "CHARGEN_PORTRAIT",
                             "CHARGEN_RACE",
                             "CHARGEN_CLASS",
                             "CHARGEN_KIT",
                             "CHARGEN_ALIGNMENT",
                             "CHARGEN_ABILITIES",
                             "CHARGEN_SKILLS",
                             "CHARGEN_PROFICIENCIES",
                             "LEVELUP_PROFICIENCIES",
                             "CHARGEN_HATEDRACE",
                             "CHARGEN_CHOOSE_SPELLS",
                             "CHARGEN_MEMORIZE_MAGE",
                             "CHARGEN_MEMORIZE_PRIEST",
                             "CHARACTER_COLOR",
                             "CHARGEN_CUSTOMSOUNDS",
                             "CHARGEN_NAME"};

// Fixture that drives one screen object against one sprite at a time. The Lua state, the menu
// stack, ENGINE_MODE and the two starting experience values are global and outlive a test, so
// SetUp gives them a known start or saves them and TearDown puts them back.
class CreateCharSteps : public CCharacterRulesTest {
  protected:
    void SetUp() override {
        CCharacterRulesTest::SetUp();
        // The Lua state is global and may already exist from an earlier test, so it is started
        // once and later tests reuse it. That is why the globals below are set again each time.
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        uiLoadFunctions();
        // Menus of an earlier test are dropped before this test's definitions are loaded.
        uiResetForTests();
        std::string menus;
        for (const char* name : MENUS)
            menus += MenuDefinition(name);
        ASSERT_TRUE(uiLoadMenuText(menus.data(), static_cast<int>(menus.size())));
        // Clears what an earlier test may have left in the shared state. The automatic pick
        // becomes an empty function, so a call to it chooses no spells and the budgets stay as the
        // screen computed them.
        ASSERT_EQ(luaL_dostring(g_lua, "chargen = {} opened = '' closed = '' mageSpells = nil priestSpells = nil "
                                       "function autopickMageSpells() end"),
                  LUA_OK);
        // Taken after all the set-up calls, so a difference in TearDown comes from the test body
        // and the code it drives.
        m_top = lua_gettop(g_lua);
        // One test writes EXPERIENCE_STARTING, a static that every later sprite would see, so both
        // values are kept here for TearDown.
        m_start = CGameSprite::EXPERIENCE_STARTING;
        m_start25 = CGameSprite::EXPERIENCE_STARTING25;
    }
    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_lua), m_top) << "the Lua stack is left as it was";
        // Engine mode goes back to 0, not to a saved value: tests that need mode 2 set it
        // themselves, and the others count on 0.
        CQuorin::ENGINE_MODE = 0;
        CGameSprite::EXPERIENCE_STARTING = m_start;
        CGameSprite::EXPERIENCE_STARTING25 = m_start25;
        uiResetForTests();
        CCharacterRulesTest::TearDown();
    }

    // Proficiency slots, rank caps, thief points and skill tables for the four sample families and a thief; spell
    // capacity for casters up to level 3 (two mage and two priest levels there).
    void ServeTables() {
        // FIRST_LEVEL is the number of slots at level 1 and RATE spaces out the later ones. A
        // thief of level 5 gets 2 and one more at RATE 4, which makes 3.
        Serve2DA("Profs", C2DAWriter("0", {"FIRST_LEVEL", "RATE"})
                              .Row("FIGHTER", {"4", "3"})
                              .Row("RANGER", {"3", "3"})
                              .Row("THIEF", {"2", "4"})
                              .Row("MAGE", {"1", "6"})
                              .Row("CLERIC", {"2", "4"})
                              .Text());
        Serve2DA("ProfsMax", C2DAWriter("0", {"FIRST_LEVEL", "OTHER_LEVELS"})
                                 .Row("FIGHTER", {"2", "5"})
                                 .Row("RANGER", {"2", "5"})
                                 .Row("THIEF", {"1", "2"})
                                 .Text());
        Serve2DA("thiefskl", C2DAWriter("0", {"START_POINTS", "LEVEL_POINTS"})
                                 .Row("THIEF", {"40", "20"})
                                 .Row("FIGHTER", {"5", "0"})
                                 .Row("RANGER", {"7", "0"})
                                 .Text());
        // The class columns stand where the rules look for them: the single classes, then fighter/mage (11),
        // fighter/cleric and fighter/thief (13).
        Serve2DA(
            "WeapProf",
            C2DAWriter("0", {"ID", "NAME", "DESC", "MAGE", "FIGHTER", "CLERIC", "THIEF", "BARD", "PALADIN", "DRUID",
                             "RANGER", "FIGHTER_MAGE", "FIGHTER_CLERIC", "FIGHTER_THIEF", "FIGHTER_MAGE_THIEF"})
                .Row("LONG_SWORD", {"90", "0", "0", "0", "5", "0", "1", "0", "0", "0", "5", "0", "0", "2", "0"})
                .Row("DAGGER", {"95", "0", "0", "1", "5", "0", "2", "0", "0", "0", "5", "2", "0", "2", "0"})
                .Row("TWO_WEAPON", {"114", "0", "0", "0", "2", "0", "0", "0", "0", "0", "3", "0", "0", "0", "0"})
                .Text());
        // One text serves as the mage capacity, the sorcerer capacity and the sorcerer's known
        // spells. Row 3 gives two spells of spell level 1 and one of level 2, which is why a level
        // 3 caster passes two spell panels in the walk test, while a level 1 mage passes one.
        C2DAWriter mage("0", {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
        mage.Row("1", {"1"}).Row("2", {"2"}).Row("3", {"2", "1"});
        Serve2DA("MxSplWiz", mage.Text());
        Serve2DA("MxSplSRC", mage.Text());
        // The same shape for priests, again shared between the capacity tables and the shaman's
        // known spells.
        C2DAWriter priest("0", {"1", "2", "3", "4", "5", "6", "7"});
        priest.Row("1", {"1"}).Row("2", {"2"}).Row("3", {"2", "1"});
        Serve2DA("MxSplPrs", priest.Text());
        Serve2DA("MxSplRan", priest.Text());
        Serve2DA("MxSplSHM", priest.Text());
        Serve2DA("SplSrcKn", mage.Text());
        Serve2DA("SplShmKn", priest.Text());
        Serve2DA("XPLevel", C2DAWriter("-1", {"1", "2", "3"})
                                .Row("FIGHTER", {"0", "2000", "4000"})
                                .Row("THIEF", {"0", "1250", "2500"})
                                .Row("RANGER", {"0", "2250", "4500"})
                                .Row("MAGE", {"0", "2500", "5000"})
                                .Row("CLERIC", {"0", "1500", "3000"})
                                .Text());
        // The game starts after the tables are served and before the first spell is. Tests keep to
        // this order: extra tables go in before the call to ServeTables, extra spells after it.
        Game();
        ServeSpell("SPWI101", 1, 1, 0);
    }
    // Builds a spell file in memory with one default ability and serves it under the name. Callers
    // pass type 1 for the SPWI names and type 2 for the SPPR names; notUsableBy holds the
    // exclusion bits and school the number the specialist rule looks for.
    static void ServeSpell(const char* name, uint16_t type, uint16_t level, uint32_t notUsableBy, uint8_t school = 0) {
        CSpellFile file;
        file.type = type;
        file.level = level;
        file.notUsableBy = notUsableBy;
        file.school = school;
        file.abilities.push_back(CSpellAbility{});
        const std::vector<unsigned char> bytes = WriteSpell(file);
        Serve(name, 1006, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // A living character of the class at the levels, being made by the screen.
    CGameSprite& Made(unsigned char classId, int first = 1, int second = 0, uint32_t kit = 0x4000) {
        // The second level stays 0 for a single class. For a combined class first and second fill
        // the two level slots in order, as in Made(C_FIGHTER_THIEF, 5, 3).
        CGameSprite& sprite = Character(classId, 1, kit);
        sprite.m_typeAI = sprite.m_startTypeAI;
        // The alignment is written after m_typeAI was copied and before m_liveTypeAI is, so the
        // start and live types carry 0x11 and m_typeAI keeps what Character gave it.
        sprite.m_startTypeAI.m_alignment = 0x11;
        sprite.m_liveTypeAI = sprite.m_startTypeAI;
        CCreatureFileHeader& base = sprite.m_baseStats;
        base.m_STR = base.m_INT = base.m_WIS = base.m_DEX = base.m_CON = base.m_CHR = 10;
        base.m_level[0] = static_cast<uint8_t>(first);
        base.m_level[1] = static_cast<uint8_t>(second);
        base.m_hitPoints = base.m_maxHitPointsBase = 10;
        // The derived statistics are built from the base ones, so this has to come after the
        // scores, levels and hit points are written.
        Pass(sprite);
        // Points the screen at this sprite. A second call to Made moves the screen to the newer
        // one, so a test with two sprites has to set the id itself.
        m_screen.m_nSpriteId = sprite.m_startTypeAI.m_instance;
        return sprite;
    }
    // Forces a rebuild and runs the effect list once, which brings written base values and newly
    // set proficiencies into the derived statistics. Call it after such a change and before
    // reading the result.
    static void Pass(CGameSprite& sprite) {
        sprite.m_bForceRebuild = 1;
        sprite.ProcessEffectList(1);
    }
    static std::string Lua(const std::string& expression) { return LuaText(expression); }
    static std::string Opened() { return Lua("opened"); }
    // A failed ASSERT in a helper returns from the helper alone, so the calling test would carry
    // on with the old text.
    static void ClearOpened() { ASSERT_EQ(luaL_dostring(g_lua, "opened = '' closed = ''"), LUA_OK); }

    // Presses Done as a player who has made every choice would, until the appearance step or at most limit times;
    // the steps passed through, joined by spaces.
    std::string WalkToAppearance(CGameSprite& sprite, int limit = 20) {
        std::string steps;
        // The limit ends the walk when a step refuses to move on. The caller then sees a step
        // other than STEP_COLORS and prints the list of steps as the failure message.
        for (int i = 0; i < limit && m_screen.m_nCurrentStep != STEP_COLORS; ++i) {
            steps += std::to_string(m_screen.m_nCurrentStep) + " ";
            // The choices are settled again on each round, since a panel opened by the last Done
            // may have set a new budget, and Done does not advance while something is left to
            // choose. The favoured enemy is set for every class, though it is the hated race panel
            // that asks for it.
            m_screen.m_nSpellsToChoose = 0;
            m_screen.m_nExtraProficiencySlots = 0;
            m_screen.m_nExtraSkillPoints = 0;
            sprite.m_baseStats.m_favoredEnemy = 2;
            m_screen.OnDoneButtonClick();
        }
        return steps;
    }

    // The screen under test. It finds its character through m_nSpriteId, which Made sets.
    CScreenCreateChar m_screen;
    int m_top = 0;
    uint32_t m_start = 0;
    uint32_t m_start25 = 0;
};

// ---- Budgets ----

TEST_F(CreateCharSteps, AFirstLevelCharacterGetsTheFirstLevelSlotsAndStartPoints) {
    ServeTables();
    struct Case {
        unsigned char classId;
        int level;
        int slots;
        int points;
    };
    const Case cases[] = {
        {T::C_FIGHTER, 1, 4, 5}, // FIRST_LEVEL slots, START_POINTS
        {T::C_THIEF, 1, 2, 40},   {T::C_RANGER, 1, 3, 7},
        {T::C_FIGHTER, 5, 5, 10}, // one slot for levels 1 to 5 at RATE 3; START_POINTS counted twice
        {T::C_THIEF, 5, 3, 120},  // START_POINTS and four levels of LEVEL_POINTS
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.classId) + "/" + std::to_string(c.level));
        CGameSprite& sprite = Made(c.classId, c.level);
        // ResetProficienciesPanel reads the current step: at STEP_PROFICIENCIES it clears what was
        // spent, at the level-up step it does not.
        m_screen.m_nCurrentStep = STEP_PROFICIENCIES;
        m_screen.ResetProficienciesPanel(&sprite);
        EXPECT_EQ(m_screen.m_nExtraProficiencySlots, c.slots);
        EXPECT_EQ(m_screen.m_nExtraSkillPoints, c.points);
        // The thief points are also published as a text token, so the panel's wording has to agree
        // with the counter.
        EXPECT_EQ(Token("number"), std::to_string(c.points));
    }
}

TEST_F(CreateCharSteps, ReopeningClearsWhatWasSpentButTheLevelUpStepKeepsIt) {
    ServeTables();
    CGameSprite& ranger = Made(T::C_RANGER);
    m_screen.m_nCurrentStep = STEP_PROFICIENCIES;
    m_screen.ResetProficienciesPanel(&ranger);
    EXPECT_EQ(ranger.GetActiveProficiency(114), 2) << "the ranger's special proficiency starts at 2";
    // 90 is the long sword and 114 the two-weapon row of WeapProf. Both values differ from what a
    // reset leaves (0 and 2), so a reset that did nothing would show; 3 is also the ranger's cap
    // for 114 in that table.
    ranger.SetActiveProficiency(90, 2, 1);
    ranger.SetActiveProficiency(114, 3, 1);
    Pass(ranger);

    // Same sprite, same points, another step: here the reset may compute budgets but must leave
    // the ranks alone.
    m_screen.m_nCurrentStep = STEP_LEVELUP_PROFICIENCIES;
    m_screen.ResetProficienciesPanel(&ranger);
    EXPECT_EQ(ranger.GetActiveProficiency(90), 2) << "the level-up step clears nothing";
    EXPECT_EQ(ranger.GetActiveProficiency(114), 3);
    EXPECT_EQ(m_screen.m_nExtraProficiencySlots, 3) << "the budgets are computed all the same";

    m_screen.m_nCurrentStep = STEP_PROFICIENCIES;
    m_screen.ResetProficienciesPanel(&ranger);
    EXPECT_EQ(ranger.GetActiveProficiency(90), 0);
    EXPECT_EQ(ranger.GetActiveProficiency(114), 2) << "and comes back at 2";
}

TEST_F(CreateCharSteps, AnInactiveDualClassAboveLevelOneGetsThiefPointsByKit) {
    ServeTables();
    struct Case {
        uint32_t kit;
        int rate;
    };
    // The last kit is the two first masks together and still gets 25, so the kit is matched as a
    // whole value and not bit by bit.
    for (const Case& c : {Case{0x80000, 20}, Case{0x40000, 15}, Case{0x4000, 25}, Case{0xC0000, 25}}) {
        SCOPED_TRACE(c.kit);
        // A fighter of level 5 that became a thief, now of level 3.
        CGameSprite& sprite = Made(T::C_FIGHTER_THIEF, 5, 3, c.kit);
        // A value above 0, so that the zero expected below can come from nothing but the reset.
        sprite.SetSkillValue(0, 30);
        m_screen.m_nImportKitClass = T::C_FIGHTER;
        m_screen.m_nCurrentStep = STEP_PROFICIENCIES;
        m_screen.ResetProficienciesPanel(&sprite);
        // The start points are asked from the rules, so what is pinned here is the part per level:
        // kit 0x80000 at thief level 3 must add 3 * 20 = 60 to them.
        const int start = Rules().GetThiefSkillsStart(&sprite);
        EXPECT_EQ(m_screen.m_nExtraSkillPoints, start + 3 * c.rate);
        EXPECT_EQ(sprite.GetSkillValue(0, 0, 1), 0) << "the skills start again from nothing";
    }
}

TEST_F(CreateCharSteps, TheRankMarksAreTheFiveDotsStrings) {
    // Five consecutive string numbers get one to five stars: i = 0 gives "*" for DOTS1 and i = 4
    // gives "*****" for DOTS5. A token reading a neighbouring string would show the wrong length.
    for (uint32_t i = 0; i < 5; ++i)
        EngineText(15729599 + i, std::string(i + 1, '*'));
    ServeTables();
    CGameSprite& fighter = Made(T::C_FIGHTER);
    m_screen.ResetProficienciesPanel(&fighter);
    EXPECT_EQ(Token("DOTS1"), "*");
    EXPECT_EQ(Token("DOTS5"), "*****");
}

TEST_F(CreateCharSteps, EditingInPlayKeepsTheSpellBudget) {
    ServeTables();
    CGameSprite& mage = Made(T::C_MAGE);
    m_screen.m_nSpellLevelChoice = 1;
    m_screen.ResetChooseMagePanel(&mage);
    EXPECT_EQ(m_screen.m_nSpellsToChoose, 2) << "MxSplWiz's level-1 cell and one";
    // The tables would give 2 again, so finding 7 afterwards proves that the reset left the
    // counter alone in STATE_LAST_CHOICES.
    m_screen.m_nSpellsToChoose = 7;
    m_screen.m_nEngineState = CScreenCreateChar::STATE_LAST_CHOICES;
    m_screen.ResetChooseMagePanel(&mage);
    EXPECT_EQ(m_screen.m_nSpellsToChoose, 7);
}

// A specialist of school 2 (kit mask 0x80) learns one spell more at a level where its school has a spell.
TEST_F(CreateCharSteps, ASpecialistLearnsOneSpellMoreWhereItsSchoolHasOne) {
    ServeTables();
    // Level 1 gets a spell of school 2, level 2 one of school 3. Level 2 is therefore not empty,
    // and its missing bonus comes from the school and not from a lack of spells.
    ServeSpell("SPWI102", 1, 1, 0, 2);
    ServeSpell("SPWI201", 1, 2, 0, 3);
    CGameSprite& plain = Made(T::C_MAGE, 3);
    CGameSprite& specialist = Made(T::C_MAGE, 3, 0, 0x80);
    ASSERT_TRUE(specialist.IsSpellSchool(2));
    struct Case {
        int level;
        int bonus;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 0}}) {
        SCOPED_TRACE(c.level);
        m_screen.m_nSpellLevelChoice = static_cast<uint8_t>(c.level);
        // Two sprites exist and Made left the screen on the specialist, so the id is switched
        // before each reset to match the sprite that is passed.
        m_screen.m_nSpriteId = plain.m_id;
        m_screen.ResetChooseMagePanel(&plain);
        // The plain mage of the same level supplies the base count, so the test depends on the
        // difference and not on the table's numbers.
        const int base = m_screen.m_nSpellsToChoose;
        m_screen.m_nSpriteId = specialist.m_id;
        // A leftover from an earlier panel; it has to be gone after the reset, or the new panel
        // would start with school spells already counted.
        m_screen.m_nSchoolSpellsLearned = 5;
        m_screen.ResetChooseMagePanel(&specialist);
        EXPECT_EQ(m_screen.m_nSpellsToChoose, base + c.bonus);
        EXPECT_EQ(m_screen.m_nSchoolSpellsLearned, 0) << "the school counter starts again";
    }
}

// ---- The step machine ----

TEST_F(CreateCharSteps, DoneWhileNotClickableOnlyRefreshesTheSummary) {
    ServeTables();
    CGameSprite& sprite = Made(T::C_FIGHTER);
    // Gender 0 means that no choice was made, which is what keeps Done from being clickable at
    // this step.
    sprite.m_startTypeAI.m_gender = 0;
    m_screen.m_nCurrentStep = STEP_GENDER;
    m_screen.OnDoneButtonClick();
    EXPECT_EQ(m_screen.m_nCurrentStep, STEP_GENDER);
    EXPECT_EQ(Opened(), "");
    // The type is compared because the wording of the summary does not matter here; the table was
    // empty when the test began.
    EXPECT_NE(Lua("type(chargen.information)"), "nil") << "the summary was published";
}

TEST_F(CreateCharSteps, EachClassFamilyWalksItsPanelsToTheAppearance) {
    ServeTables();
    struct Case {
        unsigned char classId;
        int first;
        int second;
        const char* opened;
    };
    // At level 3 each capacity table has spell levels 1 and 2, so each spell panel appears twice
    // in a row. A cleric/mage finishes choosing and memorising mage spells before the priest ones,
    // and a cleric/ranger meets the hated race after its priest spells.
    const Case cases[] = {
        {T::C_FIGHTER, 1, 0, ""},
        {T::C_THIEF, 1, 0, ""},
        {T::C_RANGER, 1, 0, "CHARGEN_HATEDRACE "},
        // Every mage level with capacity is chosen, then the same levels are memorised.
        {T::C_MAGE, 3, 0, "CHARGEN_CHOOSE_SPELLS CHARGEN_CHOOSE_SPELLS CHARGEN_MEMORIZE_MAGE CHARGEN_MEMORIZE_MAGE "},
        {T::C_MAGE, 1, 0, "CHARGEN_CHOOSE_SPELLS CHARGEN_MEMORIZE_MAGE "},
        {T::C_CLERIC, 3, 0, "CHARGEN_MEMORIZE_PRIEST CHARGEN_MEMORIZE_PRIEST "},
        {T::C_CLERIC_MAGE, 3, 3,
         "CHARGEN_CHOOSE_SPELLS CHARGEN_CHOOSE_SPELLS CHARGEN_MEMORIZE_MAGE CHARGEN_MEMORIZE_MAGE "
         "CHARGEN_MEMORIZE_PRIEST CHARGEN_MEMORIZE_PRIEST "},
        {T::C_CLERIC_RANGER, 3, 3, "CHARGEN_MEMORIZE_PRIEST CHARGEN_MEMORIZE_PRIEST CHARGEN_HATEDRACE "},
        // Sorcerers and shamans choose and never memorise.
        {T::C_SORCERER, 3, 0, "CHARGEN_CHOOSE_SPELLS CHARGEN_CHOOSE_SPELLS "},
        {T::C_SHAMAN, 3, 0, "CHARGEN_CHOOSE_SPELLS CHARGEN_CHOOSE_SPELLS "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.classId));
        CGameSprite& sprite = Made(c.classId, c.first, c.second);
        ClearOpened();
        m_screen.m_nCurrentStep = STEP_PROFICIENCIES;
        ASSERT_EQ(luaL_dostring(g_lua, "opened = ''"), LUA_OK);
        // The walk starts in the middle of the sequence, so the menu that would be open by then is
        // pushed by hand. The log is cleared after the push, or the expected lists would all begin
        // with this menu.
        uiPush("CHARGEN_PROFICIENCIES");
        ClearOpened();
        const std::string steps = WalkToAppearance(sprite);
        EXPECT_EQ(m_screen.m_nCurrentStep, STEP_COLORS) << steps;
        EXPECT_EQ(Opened(), c.opened) << steps;
        EXPECT_EQ(uiIsMenuOnStack("CHARGEN_PROFICIENCIES"), 0);
    }
}

TEST_F(CreateCharSteps, TheKitPanelOpensOnlyForAClassOfSeveralKits) {
    Serve2DA("KitList", C2DAWriter("*", {"ROWNAME", "LOWER", "MIXED", "HELP", "ABILITIES", "PROFICIENCY", "UNUSABLE",
                                         "CLASS", "ID"})
                            .Row("0", {"NOKIT", "0", "0", "0", "*", "0", "0", "0", "0x4000"})
                            .Row("1", {"BLADE", "501", "502", "503", "*", "4", "0", "2", "0x4001"})
                            .Text());
    // KitTable sends a class and race to its kit list. The fighter's list has two rows, so there
    // is something to choose; the mage's has the no-kit row alone, and its kit step is passed
    // over.
    Serve2DA("KitTable", C2DAWriter("*", {"HUMAN"}).Row("FIGHTER", {"KITFTR"}).Row("MAGE", {"KITONE"}).Text());
    Serve2DA("KITFTR", C2DAWriter("*", {"KIT"}).Row("0", {"0"}).Row("1", {"1"}).Text());
    Serve2DA("KITONE", C2DAWriter("*", {"KIT"}).Row("0", {"0"}).Text());
    Serve2DA("RACETEXT", C2DAWriter("0", {"ID", "NAME", "DESCSTR"}).Row("HUMAN", {"1", "100", "200"}).Text());
    Serve2DA("CLSRCREQ",
             C2DAWriter("0", {"HUMAN"}).Row("FIGHTER", {"1"}).Row("MAGE", {"1"}).Row("BLADE", {"1"}).Text());
    ServeTables();
    struct Case {
        unsigned char classId;
        int32_t next;
        const char* opened;
    };
    for (const Case& c : {Case{T::C_FIGHTER, STEP_KIT, "CHARGEN_KIT "}, Case{T::C_MAGE, STEP_ALIGNMENT, ""}}) {
        SCOPED_TRACE(int(c.classId));
        Made(c.classId);
        m_screen.m_nCurrentStep = STEP_CLASS;
        uiPush("CHARGEN_CLASS");
        ClearOpened();
        m_screen.OnDoneButtonClick();
        EXPECT_EQ(m_screen.m_nCurrentStep, c.next);
        EXPECT_EQ(Opened(), c.opened);
        // The class menu closes in both cases, whether or not a kit panel takes its place.
        EXPECT_EQ(Lua("closed"), "CHARGEN_CLASS ");
    }
}

TEST_F(CreateCharSteps, TheNameIsStoredTrimmedAndItsReferenceGoes) {
    ServeTables();
    CGameSprite& sprite = Made(T::C_FIGHTER);
    // A name reference that has to be replaced by 0xFFFFFFFF, so that the typed name counts and
    // not the referenced string.
    sprite.m_baseStats.m_name = 1234;
    m_screen.m_nCurrentStep = STEP_NAME;
    // The doubled backslash reaches Lua as a tab escape, so the field ends in a space and a tab
    // and the trimming must remove both kinds.
    ASSERT_EQ(luaL_dostring(g_lua, "charNameEdit = '  Wren \\t'"), LUA_OK);
    m_screen.OnDoneButtonClick();
    // 18 is the value past the name step, one that Done itself no longer handles.
    EXPECT_EQ(m_screen.m_nCurrentStep, 18);
    EXPECT_EQ(sprite.m_baseStats.m_name, 0xFFFFFFFFu);
    EXPECT_EQ(std::string(sprite.GetName(0)), "Wren");
    EXPECT_TRUE(m_screen.IsChargenComplete());
}

// The name panel opens on the name an imported character came with, and empty for a new one,
// whatever the field held for the character before.
TEST_F(CreateCharSteps, TheNamePanelOffersAnImportedCharactersNameAndNoneForANewOne) {
    ServeTables();
    CGameSprite& sprite = Made(T::C_FIGHTER);
    sprite.m_displayName = "Oswin";
    sprite.m_baseStats.m_name = 0xFFFFFFFF;
    for (const int32_t imported : {0, 1}) {
        SCOPED_TRACE(imported);
        // A name left from another character. The new character's case expects an empty field, so
        // the screen has to overwrite this and not merely leave the field unset.
        ASSERT_EQ(luaL_dostring(g_lua, "charNameEdit = 'Maren'"), LUA_OK);
        // The first case leaves CHARGEN_NAME on the stack. It is emptied before the logs are
        // cleared, so the second case records one opening of its own.
        while (uiGetMenuStackCount() > 0)
            uiPop(nullptr);
        ClearOpened();
        m_screen.m_bImported = imported;
        m_screen.m_nCurrentStep = STEP_NAME;
        m_screen.OnMenuButtonClick();
        EXPECT_EQ(Opened(), "CHARGEN_NAME ");
        EXPECT_EQ(Lua("charNameEdit"), imported != 0 ? "Oswin" : "");
    }
}

TEST_F(CreateCharSteps, InEngineModeTwoTheFirstProficiencyDoneOnlySwapsTheSkillsMenu) {
    ServeTables();
    CGameSprite& sprite = Made(T::C_FIGHTER);
    CQuorin::ENGINE_MODE = 2;
    m_screen.m_nCurrentStep = STEP_PROFICIENCIES;
    // With nothing left to spend Done is clickable, so the step stays because of the skills menu
    // and not because of an open budget.
    m_screen.m_nExtraSkillPoints = 0;
    m_screen.m_nExtraProficiencySlots = 0;
    uiPush("CHARGEN_SKILLS");
    ClearOpened();
    // The skills and proficiencies menus share one step in this mode. With CHARGEN_SKILLS on the
    // stack, Done changes the menu and leaves the step; the second press finds the other menu and
    // moves on.
    m_screen.OnDoneButtonClick();
    EXPECT_EQ(m_screen.m_nCurrentStep, STEP_PROFICIENCIES);
    EXPECT_EQ(Lua("closed"), "CHARGEN_SKILLS ");
    EXPECT_EQ(Opened(), "CHARGEN_PROFICIENCIES ");
    m_screen.OnDoneButtonClick();
    EXPECT_EQ(m_screen.m_nCurrentStep, STEP_COLORS) << "the second Done ends the proficiencies";
    (void)sprite;
}

TEST_F(CreateCharSteps, UnknownStepsAreLoggedAndChangeNothing) {
    ServeTables();
    Made(T::C_FIGHTER);
    for (const int step : {18, 22, 30, -1}) {
        // A new capture for each step, so a line logged for an earlier one cannot satisfy the
        // check.
        CLogCapture log;
        m_screen.m_nCurrentStep = step;
        m_screen.OnDoneButtonClick();
        EXPECT_EQ(m_screen.m_nCurrentStep, step);
        EXPECT_TRUE(log.Has("Unhandled state on done button: " + std::to_string(step))) << step;
    }
    CLogCapture log;
    // Done handles this step, but the menu button does not: it logs the step's number, 10, and
    // opens nothing.
    m_screen.m_nCurrentStep = STEP_HATED_RACE;
    m_screen.OnMenuButtonClick();
    EXPECT_TRUE(log.Has("You should probably handle this: 10"));
    EXPECT_EQ(Opened(), "");
}

// The skills button: the class tables' thief skills, then proficiencies, or the level-up path when the character
// starts above the experience it has.
TEST_F(CreateCharSteps, TheSkillsButtonOpensProficienciesOrTheStartingLevelUp) {
    Serve2DA("clasiskl", C2DAWriter("0", {"THIEF"}).Row("PICK_POCKETS", {"15"}).Row("OPEN_LOCKS", {"10"}).Text());
    Serve2DA("thiefscl", C2DAWriter("100", {"THIEF"}).Row("PICK_POCKETS", {"100"}).Row("OPEN_LOCKS", {"50"}).Text());
    ServeTables();
    struct Case {
        uint32_t start;
        int mode;
        int32_t step;
        const char* opened;
    };
    // A start of 2000 lies above the thief's 0 experience and takes the level-up path; a start of
    // 0 does not. The mode then picks the menu: mode 0 uses CHARGEN_PROFICIENCIES on both paths,
    // mode 2 has LEVELUP_PROFICIENCIES for the level-up.
    const Case cases[] = {
        {0, 0, STEP_PROFICIENCIES, "CHARGEN_PROFICIENCIES "},
        {2000, 0, STEP_LEVELUP_PROFICIENCIES, "CHARGEN_PROFICIENCIES "},
        {2000, 2, STEP_LEVELUP_PROFICIENCIES, "LEVELUP_PROFICIENCIES "},
        // Engine mode 2 shows a thief its skills first.
        {0, 2, STEP_PROFICIENCIES, "CHARGEN_SKILLS "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "/" + std::to_string(c.mode));
        CQuorin::ENGINE_MODE = c.mode;
        CGameSprite::EXPERIENCE_STARTING = c.start;
        CGameSprite& thief = Made(T::C_THIEF);
        thief.m_baseStats.m_xp = 0;
        while (uiGetMenuStackCount() > 0)
            uiPop(nullptr);
        ClearOpened();
        m_screen.m_nCurrentStep = STEP_SKILLS;
        m_screen.OnMenuButtonClick();
        EXPECT_EQ(m_screen.m_nCurrentStep, c.step);
        EXPECT_EQ(Opened(), c.opened);
        if (c.step == STEP_PROFICIENCIES) {
            EXPECT_EQ(thief.GetSkillValue(1, 0, 1), 5) << "open locks: 10 at 50 per cent";
            // The screen keeps its own copy of the skill, which has to agree with the sprite's
            // value.
            EXPECT_EQ(m_screen.GetStoredSkill(1), 5);
        } else {
            EXPECT_EQ(thief.m_baseStats.m_xp, c.start) << "the character is brought to the starting experience";
        }
        m_screen.m_nPartySlot = -1;
        // The same screen serves the next case, so this generation is stopped before another thief
        // is made.
        m_screen.StopCreateChar();
    }
}

} // namespace createcharstepstest

namespace createcharstepstest {

// ---- Resetting and dual-classing ----

TEST_F(CreateCharSteps, AResetRestoresTheStatisticsOnlyInEngineModeTwo) {
    ServeTables();
    for (const int mode : {2, 0}) {
        SCOPED_TRACE(mode);
        CQuorin::ENGINE_MODE = mode;
        CGameSprite& sprite = Made(T::C_MAGE);
        sprite.m_baseStats.m_xp = 0;
        // Raises the experience from 0 to 4000. In mode 2 the reset brings back 0, so the copy of
        // the statistics has to be taken before the new experience is written.
        m_screen.OnLevelUp(&sprite, 4000);
        // Changed after the level-up, so the saved copy still says level 1. Mode 2 must return to
        // 1, while mode 0 must keep 3.
        sprite.m_baseStats.m_level[0] = 3;
        sprite.AddKnownSpellMage(CResRef("SPWI101"), 0);
        m_screen.OnResetSkills(&sprite);
        EXPECT_EQ(sprite.m_baseStats.m_xp, mode == 2 ? 0u : 4000u);
        EXPECT_EQ(sprite.m_baseStats.m_level[0], mode == 2 ? 1 : 3);
        EXPECT_EQ(sprite.GetKnownSpellIndexMage(CResRef("SPWI101"), 0), -1) << "the spells go either way";
        // Both copies are gone after the reset in either mode, so a later reset has no old
        // statistics to bring back.
        EXPECT_EQ(m_screen.m_pSavedBaseStats, nullptr);
        EXPECT_EQ(m_screen.m_pSavedDerivedStats, nullptr);
    }
    // Without copies (and without a creature) nothing happens.
    CQuorin::ENGINE_MODE = 2;
    m_screen.OnResetSkills(nullptr);
}

TEST_F(CreateCharSteps, DualClassingMakesTheNewClassLevelOneAndKeepsTheOldLevels) {
    ServeTables();
    struct Case {
        unsigned char from;
        unsigned char to;
        unsigned char result;
        uint32_t flag;
        uint16_t classPart;
    };
    // The flag follows the old class: both mage rows expect 0x10, whatever the new class is.
    // classPart is the digit the animation gets for the result, and the pair that is not offered
    // gets 0.
    const Case cases[] = {
        {T::C_FIGHTER, T::C_MAGE, T::C_FIGHTER_MAGE, 0x8, 0x200},
        {T::C_CLERIC, T::C_RANGER, T::C_CLERIC_RANGER, 0x20, 0x100},
        {T::C_MAGE, T::C_THIEF, T::C_MAGE_THIEF, 0x10, 0x300},
        // A pair the table does not offer only marks the old class.
        {T::C_MAGE, T::C_DRUID, T::C_MAGE, 0x10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ">" + std::to_string(c.to));
        CGameSprite& sprite = Made(c.from, 9);
        sprite.m_baseStats.m_xp = 250000;
        sprite.m_baseStats.m_animationType = 0x6315;
        m_screen.MakeDualClass(&sprite, c.to);
        EXPECT_EQ(sprite.m_liveTypeAI.GetClass(), c.result);
        EXPECT_EQ(sprite.m_startTypeAI.GetClass(), c.result);
        EXPECT_EQ(sprite.m_baseStats.m_xp, 0u);
        EXPECT_NE(sprite.m_baseStats.m_flags & c.flag, 0u);
        // The mask clears the third hex digit from the right and the class part fills it. For a
        // fighter becoming a mage 0x6315 turns into 0x6015 and then 0x6215; for the refused pair
        // it stays at 0x6015.
        EXPECT_EQ(sprite.m_baseStats.m_animationType, (0x6315u & 0xF0FF) + c.classPart);
        // No Pass is made after the change, so MakeDualClass itself must leave the derived levels
        // up to date.
        CDerivedStats& stats = sprite.m_derivedStats;
        EXPECT_EQ(stats.GetLevel(c.result, c.from), 9);
        // When the pair is refused the class stays what it was, and there is no second half whose
        // level could be asked.
        if (c.result != c.from) EXPECT_EQ(stats.GetLevel(c.result, c.to), 1);
    }
}

TEST_F(CreateCharSteps, AFighterBecomingAMageGetsTheMageSlotsOfLevelOne) {
    ServeTables();
    CGameSprite& sprite = Made(T::C_FIGHTER, 9);
    m_screen.MakeDualClass(&sprite, T::C_MAGE);
    // The old fighter level keeps the first slot and the new mage level takes the second, in the
    // order of the combined class.
    EXPECT_EQ(sprite.m_baseStats.m_level[0], 9);
    EXPECT_EQ(sprite.m_baseStats.m_level[1], 1);
    const int index = CGameSprite::SpellLevelIndex(CGameSprite::BOOK_MAGE, 0);
    // Asserted first because the next line reads through the pointer.
    ASSERT_NE(sprite.m_memorization[index], nullptr);
    // The slot count has to come from the new level 1. The old level 9 has no row in the served
    // table.
    EXPECT_EQ(sprite.m_memorization[index]->m_baseCount, 1) << "MxSplWiz's cell of mage level 1";
}

TEST_F(CreateCharSteps, ANewDruidLearnsTheVisiblePriestSpellsItsAlignmentAllows) {
    // SPPR104 is hidden and carries no exclusion bits, so hiding alone must keep it out. The 4 in
    // SPELLS tells how many first-level priest spells there are to go through.
    Serve2DA("HIDESPL", C2DAWriter("0", {"IS_HIDDEN", "IS_REMOVED"}).Row("SPPR104", {"1", "0"}).Text());
    Serve2DA("SPELLS", C2DAWriter("0", {"1"}).Row("PRIEST", {"4"}).Text());
    ServeTables();
    // Of the two exclusion bits, 0x80000000 stops this druid and 0x40000000 does not, which leaves
    // SPPR101 and SPPR103.
    const struct {
        const char* name;
        uint32_t exclusion;
    } spells[] = {{"SPPR101", 0}, {"SPPR102", 0x80000000}, {"SPPR103", 0x40000000}, {"SPPR104", 0}};
    for (const auto& spell : spells)
        ServeSpell(spell.name, 2, 1, spell.exclusion);
    // Lists the known spells in a fixed order, so two sprites or two moments can be compared as
    // strings. Level 0 here is the first spell level.
    const auto known = [](CGameSprite& sprite) {
        std::string names;
        for (const char* name : {"SPPR101", "SPPR102", "SPPR103", "SPPR104"})
            if (sprite.GetKnownSpellIndexPriest(CResRef(name), 0) != -1) names += std::string(name) + " ";
        return names;
    };
    CGameSprite& druid = Made(T::C_FIGHTER, 5);
    m_screen.MakeDualClass(&druid, T::C_DRUID);
    EXPECT_EQ(known(druid), "SPPR101 SPPR103 ");
    // A new ranger learns no spell of its own here: it knows just what its automatic priest spells give.
    CGameSprite& ranger = Made(T::C_CLERIC, 5);
    m_screen.MakeDualClass(&ranger, T::C_RANGER);
    const std::string learnt = known(ranger);
    // The list is emptied and filled again by the automatic spells alone. Equal lists before and
    // after show that the change of class added nothing else; without the emptying the comparison
    // would prove nothing.
    ranger.RemoveAllSpellsPriest();
    ranger.AddNewSpellsPriest();
    EXPECT_EQ(learnt, known(ranger));
}

TEST_F(CreateCharSteps, AMageBecomingAThiefForgetsNothingButMemorisesNothing) {
    ServeTables();
    CGameSprite& sprite = Made(T::C_MAGE, 9);
    // Memorising needs a free slot and a known spell, so both are set up first, with a pass to
    // make the slots count.
    sprite.SetMaxMemorizedSpellsMage(0, 2);
    Pass(sprite);
    ASSERT_TRUE(sprite.AddKnownSpellMage(CResRef("SPWI101"), 0));
    int memorized = -1;
    ASSERT_TRUE(sprite.MemorizeSpellMage(0, 0, memorized));
    // Checks that something was memorised, since the emptiness expected below would otherwise hold
    // without any clearing.
    ASSERT_FALSE(sprite.m_memorizedSpells[CGameSprite::SpellLevelIndex(CGameSprite::BOOK_MAGE, 0)].IsEmpty());
    m_screen.MakeDualClass(&sprite, T::C_THIEF);
    EXPECT_NE(sprite.GetKnownSpellIndexMage(CResRef("SPWI101"), 0), -1);
    for (int level = 0; level < CScreenCreateChar::MAGE_SPELL_LEVELS; ++level)
        EXPECT_TRUE(
            sprite.m_memorizedSpells[CGameSprite::SpellLevelIndex(CGameSprite::BOOK_MAGE, static_cast<uint16_t>(level))]
                .IsEmpty());
}

TEST_F(CreateCharSteps, ProficienciesTheNewClassCannotTakeAreClearedBeforeTheSwap) {
    ServeTables();
    struct Case {
        unsigned char to;
        int sword;
    };
    // Fighters and thieves may both take the long sword in WeapProf, so its 2 points survive as
    // the inactive part. The mage's cell is 0, so they are dropped. Daggers are open to all three
    // classes and stay at 2.
    for (const Case& c : {Case{T::C_THIEF, 2}, Case{T::C_MAGE, 0}}) {
        SCOPED_TRACE(int(c.to));
        CGameSprite& sprite = Made(T::C_FIGHTER, 9);
        sprite.SetActiveProficiency(90, 2, 1);
        sprite.SetActiveProficiency(95, 2, 1);
        // Brings the two proficiencies into effect before the change, which the assertion below
        // confirms.
        Pass(sprite);
        ASSERT_EQ(sprite.GetActiveProficiency(95), 2);
        m_screen.MakeDualClass(&sprite, c.to);
        EXPECT_EQ(sprite.GetInactiveProficiency(90), c.sword) << "the old class's points become its inactive part";
        EXPECT_EQ(sprite.GetActiveProficiency(90), 0);
        EXPECT_EQ(sprite.GetInactiveProficiency(95), 2) << "both classes may take daggers";
    }
}

} // namespace createcharstepstest
