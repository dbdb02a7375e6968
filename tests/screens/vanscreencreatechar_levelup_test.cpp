// The generation screen's level-up of a party member over small rule tables (fighters, thieves, rangers, mages and
// sorcerers up to level 5), the real Lua state and the object table: the summary lines, the hit points rolled once
// per level triple, the thief points, the undo, the starting experience and the Done button of every step.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "CharacterTest.h"
#include "RuleTextWriters.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "creature/ccreaturefileheader.h"
#include "screens/vanscreencreatechar.h"
#include "ui/uiLua.h"

namespace createcharleveluptest {

using T = CAIObjectType;
using D = CDerivedStats;

constexpr unsigned char HUMAN = 1;

// Rows 1..20 of a table whose cell at level L is value(L).
template <typename Value> std::string ByLevel(const std::vector<std::string>& rows, Value value) {
    // The default cell is "0" and value is called as value(row, level). In XPLevel, (level - 1) *
    // 2000 puts 0 in column "1" and 4000 in column "3". The columns go on to 20, so tests can go
    // past level 5 without reading a default.
    C2DAWriter table("0");
    std::vector<std::string> columns;
    for (int level = 1; level <= 20; ++level)
        columns.push_back(std::to_string(level));
    table.Columns(columns);
    for (const std::string& row : rows) {
        std::vector<std::string> cells;
        for (int level = 1; level <= 20; ++level)
            cells.push_back(value(row, level));
        table.Row(row, cells);
    }
    return table.Text();
}

// Each level rolls one die of the given sides with no modifier, so a single level's roll lies in
// 1..sides. The bounds checked on a fighter's gain rest on that.
std::string HitDice(int sides) {
    C2DAWriter table("0", {"SIDES", "ROLLS", "MODIFIER"});
    for (int level = 1; level <= 20; ++level)
        table.Row(std::to_string(level), {std::to_string(sides), "1", "0"});
    return table.Text();
}

// Each test calls ServeTables, then Game, then Member for a creature, and drives m_screen with it.
// The screen is new for each test but shared by the cases inside one, so most loops end with
// CancelLevelUp before the next creature is made.
class CreateCharLevelUp : public CCharacterRulesTest {
  protected:
    void SetUp() override {
        CCharacterRulesTest::SetUp();
        // g_lua is global and outlives a test, so it is started only when no earlier test has done
        // so.
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        // Globals left by an earlier test would otherwise still be there: chargen becomes an empty
        // table again and the spell lists are unset.
        ASSERT_EQ(luaL_dostring(g_lua, "chargen = {} mageSpells = nil priestSpells = nil spellBook = nil"), LUA_OK);
        // Taken after the chunk has run, which returns no values, so TearDown compares with the
        // height the test body really started from.
        m_top = lua_gettop(g_lua);
    }
    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_lua), m_top) << "the Lua stack is left as it was";
        CCharacterRulesTest::TearDown();
    }

    // Levels every 2000 points; fighters d10, the others d6; the fighter's death save and THAC0 improve at level 2
    // and nothing else does; thieves start with 40 points and gain 20 a level; rangers' stealth comes from their
    // table (10 a level).
    void ServeTables() {
        // These thresholds set the levels used in the tests: 1999 is still level 1, 2000 is level
        // 2, 8000 level 5 and 10000 level 6.
        Serve2DA("XPLevel", ByLevel({"FIGHTER", "THIEF", "RANGER", "MAGE", "SORCERER"},
                                    [](const std::string&, int level) { return std::to_string((level - 1) * 2000); }));
        // Names the hit dice table of each class: fighters and rangers go to HPWAR, the other
        // three to HPROG, both served below.
        Serve2DA("HPCLASS", C2DAWriter("*", {"TABLE"})
                                .Row("FIGHTER", {"HPWAR"})
                                .Row("RANGER", {"HPWAR"})
                                .Row("THIEF", {"HPROG"})
                                .Row("MAGE", {"HPROG"})
                                .Row("SORCERER", {"HPROG"})
                                .Text());
        // Constitution adds nothing and the lowest roll allowed is 1, so a gain is the die alone
        // and the tests need no bonus in their sums.
        C2DAWriter constitution("0", {"WARRIOR", "OTHER", "MIN_ROLL", "REGENERATION", "FATIGUE"});
        for (int con = 1; con <= 25; ++con)
            constitution.Row(std::to_string(con), {"0", "0", "1", "0", "0"});
        Serve2DA("HPCONBON", constitution.Text());
        Serve2DA("HPWAR", HitDice(10));
        Serve2DA("HPROG", HitDice(6));
        // Only DEATH differs between columns, 14 at level 1 and 13 from level 2 on. A fighter
        // reaching level 2 therefore gets "Death: 1" and no line for the other four saves.
        C2DAWriter save("20");
        save.Columns({"1", "2", "3", "4", "5"});
        save.Row("DEATH", {"14", "13", "13", "13", "13"});
        for (const char* row : {"WANDS", "POLY", "BREATH", "SPELL"})
            save.Row(row, {"16", "16", "16", "16", "16"});
        Serve2DA("SaveWar", save.Text());
        Serve2DA("THAC0",
                 ByLevel({"FIGHTER", "THIEF", "RANGER", "MAGE", "SORCERER"}, [](const std::string& row, int level) {
                     // A fighter has 20 at level 1 and 19 at level 2, which is the "THAC0: 1" of
                     // the summary; the other classes stay at 20.
                     return std::to_string(row == "FIGHTER" ? 21 - level : 20);
                 }));
        Serve2DA("thiefskl", C2DAWriter("0", {"START_POINTS", "LEVEL_POINTS"}).Row("THIEF", {"40", "20"}).Text());
        C2DAWriter scale("100", {"THIEF", "RANGER", "FIGHTER"});
        for (const char* skill : {"PICK_POCKETS", "OPEN_LOCKS", "FIND_TRAPS", "MOVE_SILENTLY", "HIDE_IN_SHADOWS",
                                  "DETECT_ILLUSION", "SET_TRAPS"})
            scale.Row(skill, {"100", "100", "100"});
        Serve2DA("thiefscl", scale.Text());
        Serve2DA("SkillRng", RangerSkills());
        // The eight CATEGORY rows come first, so LARGE_SWORD is the ninth row, index 8. The
        // proficiency minimum is looked up at that index in the cancel test, so adding or removing
        // a row here moves it.
        C2DAWriter profs("0", {"ID", "NAME", "DESC", "FIGHTER", "RANGER", "THIEF", "MAGE"});
        for (int row = 0; row < 8; ++row)
            profs.Row("CATEGORY" + std::to_string(row), {std::to_string(row), "1", "1", "1", "1", "1", "1"});
        profs.Row("LARGE_SWORD", {"89", "801", "901", "5", "2", "0", "0"});
        Serve2DA("WeapProf", profs.Text());
        EngineText(0xF00449, "Level up");
        EngineText(0xF003AC, "Death");
        EngineText(0xF004D3, "Wands");
        EngineText(0xF004BE, "THAC0");
        EngineText(0xF0032C, "Hit Points");
        EngineText(0xF0032F, "Skill points");
        EngineText(0xF00481, "Old class restored");
    }
    static std::string RangerSkills() {
        C2DAWriter table("0", {"MOVE_SILENTLY"});
        for (int level = 1; level <= 20; ++level)
            table.Row(std::to_string(level), {std::to_string(10 * level)});
        return table.Text();
    }

    // A human of the class at level 1 with the experience, 10 hit points, the level-1 saves and THAC0 20.
    CGameSprite& Member(unsigned char classId, uint32_t experience) {
        CGameSprite& sprite = Character(classId, HUMAN);
        // The current type is made equal to the starting one, so both name the same class and race
        // before the effects are processed.
        sprite.m_typeAI = sprite.m_startTypeAI;
        CCreatureFileHeader& base = sprite.m_baseStats;
        base.m_level[0] = 1;
        base.m_xp = experience;
        base.m_hitPoints = 10;
        base.m_maxHitPointsBase = 10;
        base.m_CON = 10;
        base.m_thac0 = 20;
        // These equal the level 1 column of SaveWar, and THAC0 20 equals the fighter's level 1
        // cell. With other values the summary would list differences that do not come from the new
        // level.
        const uint8_t saves[5] = {14, 16, 16, 16, 16};
        std::copy(std::begin(saves), std::end(saves), base.m_saveVs);
        // A creature lives while its abilities are above 0.
        base.m_STR = base.m_INT = base.m_WIS = base.m_DEX = base.m_CHR = 10;
        // The base stats were written directly, so a forced rebuild is needed before the derived
        // stats follow them.
        sprite.m_bForceRebuild = 1;
        sprite.ProcessEffectList(1);
        // The tests measure gains as the new maximum minus 10, so processing the effects must
        // leave the hit points alone.
        EXPECT_EQ(base.m_hitPoints, 10);
        // CancelLevelUp takes no creature: the screen finds it through this id, so it must name
        // the creature made last.
        m_screen.m_nSpriteId = sprite.m_startTypeAI.m_instance;
        return sprite;
    }

    // Turns the panel's strings into std::string, so that whole lists can be compared and printed
    // by the test library.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const CString& line : m_screen.m_levelUpInfo)
            lines.emplace_back(static_cast<const char*>(line));
        return lines;
    }

    CScreenCreateChar m_screen;
    int m_top = 0;
};

TEST_F(CreateCharLevelUp, TheSummaryListsWhatChangedAndKeepsItsBlankLines) {
    ServeTables();
    Game();
    struct Case {
        uint32_t experience;
        std::vector<std::string> before; // the lines before the hit points
        int level;
    };
    const Case cases[] = {
        {2000, {"Level up", "", "Death: 1", "", "THAC0: 1", ""}, 2},
        // No new level: no save or THAC0 line, the section breaks stand.
        {1999, {"Level up", "", "", ""}, 1},
    };
    for (const Case& c : cases) {
        CGameSprite& sprite = Member(T::C_FIGHTER, c.experience);
        m_screen.ResetLevelUpPanel(&sprite);
        std::vector<std::string> lines = Lines();
        // An assertion and not an expectation, because back() and pop_back() below need at least
        // one line.
        ASSERT_EQ(lines.size(), c.before.size() + 1) << c.experience;
        // The hit point line depends on a die, so it is split off and checked against the gain
        // found in the stats, while the fixed lines are compared as a list.
        const std::string hitPoints = lines.back();
        lines.pop_back();
        EXPECT_EQ(lines, c.before) << c.experience;
        // Member starts at 10. With 1999 experience no die is rolled, yet a single class still
        // gains one, so the last line is there in both cases.
        const int gain = sprite.m_baseStats.m_maxHitPointsBase - 10;
        EXPECT_EQ(hitPoints, "Hit Points: " + std::to_string(gain));
        EXPECT_EQ(sprite.m_baseStats.m_level[0], c.level);
        EXPECT_EQ(sprite.m_derivedStats.GetAtOffset(D::OFFSET_LEVEL1), c.level);
        EXPECT_EQ(sprite.m_bLevelUpInProgress, 1);
        m_screen.CancelLevelUp();
    }
}

TEST_F(CreateCharLevelUp, HitPointsAreRolledOncePerLevelTripleAndASingleClassGainsAtLeastOne) {
    ServeTables();
    Game();
    CGameSprite& sprite = Member(T::C_FIGHTER, 2000);
    // A roll kept for these levels is the gain, whatever the dice would show now.
    sprite.m_levelUpHitPoints = {{2, 0, 0}, 7};
    m_screen.ResetLevelUpPanel(&sprite);
    EXPECT_EQ(sprite.m_baseStats.m_maxHitPointsBase, 17);
    EXPECT_EQ(sprite.m_baseStats.m_hitPoints, 17);
    m_screen.CancelLevelUp();
    EXPECT_EQ(sprite.m_baseStats.m_maxHitPointsBase, 10);
    // Different seeds would show different dice. The maximum stays 17 each time, so the kept gain
    // survives CancelLevelUp and is used again without a roll.
    for (unsigned seed : {1u, 2u, 3u}) {
        std::srand(seed);
        m_screen.ResetLevelUpPanel(&sprite);
        EXPECT_EQ(sprite.m_baseStats.m_maxHitPointsBase, 17) << "cancel and level up again: the same gain";
        m_screen.CancelLevelUp();
    }
    // A roll kept for other levels is not used: the new roll is kept in its place.
    sprite.m_levelUpHitPoints = {{3, 0, 0}, 99};
    m_screen.ResetLevelUpPanel(&sprite);
    const int gain = sprite.m_baseStats.m_maxHitPointsBase - 10;
    EXPECT_GE(gain, 1);
    EXPECT_LE(gain, 10);
    EXPECT_EQ(sprite.m_levelUpHitPoints.levels[0], 2);
    EXPECT_EQ(sprite.m_levelUpHitPoints.gain, gain);
    m_screen.CancelLevelUp();

    // No new level rolls nothing: a single class still gains one, a dual-classed creature nothing.
    CGameSprite& single = Member(T::C_FIGHTER, 0);
    m_screen.ResetLevelUpPanel(&single);
    EXPECT_EQ(single.m_baseStats.m_maxHitPointsBase, 11);
    m_screen.CancelLevelUp();
    CGameSprite& dual = Member(T::C_FIGHTER_THIEF, 0);
    // The flag marking the fighter as the original class is set after Member has already processed
    // the effects, so a second rebuild is needed before IsDualClass can see it.
    dual.m_baseStats.m_flags |= CCreatureFileHeader::FLAG_ORIGINAL_FIGHTER;
    dual.m_bForceRebuild = 1;
    dual.ProcessEffectList(1);
    ASSERT_TRUE(dual.m_liveTypeAI.IsDualClass());
    m_screen.ResetLevelUpPanel(&dual);
    EXPECT_EQ(dual.m_baseStats.m_maxHitPointsBase, 10);
    m_screen.CancelLevelUp();
}

TEST_F(CreateCharLevelUp, ADualClassPassingItsFirstClassGetsItBackOnceWithItsProficiencies) {
    ServeTables();
    Game();
    // A fighter of level 4 who became a mage, now of level 4 too, with the experience of a fifth mage level.
    CGameSprite& dual = Member(T::C_FIGHTER_MAGE, 8000);
    CCreatureFileHeader& base = dual.m_baseStats;
    base.m_flags |= CCreatureFileHeader::FLAG_ORIGINAL_FIGHTER;
    // A scratch object works out which of the two level fields belongs to which class. The test
    // then copies both without assuming their order.
    CDerivedStats levels;
    levels.SetLevel(T::C_FIGHTER_MAGE, T::C_FIGHTER, 4);
    levels.SetLevel(T::C_FIGHTER_MAGE, T::C_MAGE, 4);
    base.m_level[0] = static_cast<uint8_t>(levels.GetAtOffset(D::OFFSET_LEVEL1));
    base.m_level[1] = static_cast<uint8_t>(levels.GetAtOffset(D::OFFSET_LEVEL2));
    // The rank is stored on the inactive side, as for a class given up. The checks below confirm 0
    // active and 2 inactive before the level-up, so the active 2 afterwards can only come from the
    // restoring.
    dual.SetInactiveProficiency(89, 2, 1);
    dual.m_bForceRebuild = 1;
    dual.ProcessEffectList(1);
    ASSERT_TRUE(dual.m_liveTypeAI.IsDualClass());
    ASSERT_EQ(dual.GetActiveProficiency(89), 0);
    ASSERT_EQ(dual.GetInactiveProficiency(89), 2);
    m_screen.ResetLevelUpPanel(&dual);
    EXPECT_EQ(dual.m_derivedStats.GetLevel(T::C_FIGHTER_MAGE, T::C_MAGE), 5);
    const std::vector<std::string> lines = Lines();
    // Guards the two indexed reads: the restored line stands at index 2, after "Level up" and a
    // blank line, and brings its own blank line.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2], "Old class restored");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(m_screen.m_bOldClassRestoredThisLevel, 1);
    EXPECT_EQ(m_screen.m_bOldClassRestored, 1);
    EXPECT_EQ(dual.GetActiveProficiency(89), 2) << "the first class's proficiencies are combined into the active ones";

    // The next level-up (the level taken, the experience of a sixth): the first class was passed already.
    dual.m_baseStats.m_xp = 10000;
    dual.m_bForceRebuild = 1;
    dual.ProcessEffectList(1);
    m_screen.ResetLevelUpPanel(&dual);
    EXPECT_EQ(dual.m_derivedStats.GetLevel(T::C_FIGHTER_MAGE, T::C_MAGE), 6);
    const std::vector<std::string> next = Lines();
    EXPECT_EQ(std::count(next.begin(), next.end(), "Old class restored"), 0);
    EXPECT_EQ(m_screen.m_bOldClassRestoredThisLevel, 0);
    m_screen.CancelLevelUp();
}

TEST_F(CreateCharLevelUp, AThiefGainsPointsUpToTheRoomBelowTheCap) {
    ServeTables();
    Game();
    struct Case {
        int skill;
        int points;
    };
    // Room below the cap: 1750, none, 7 x 2 (less than the 20 a level gives).
    for (const Case& c : {Case{0, 20}, Case{250, 0}, Case{248, 14}}) {
        CGameSprite& sprite = Member(T::C_THIEF, 2000);
        // All seven skills get the same value, so the room is 7 * (250 - skill). At 248 that is
        // 14, less than the 20 points of the level, and 14 is what the thief gets.
        for (unsigned char skill = 0; skill < 7; ++skill)
            sprite.SetSkillValue(skill, static_cast<unsigned char>(c.skill));
        // The screen is shared by the cases, so the count starts from 0 and what is read
        // afterwards belongs to this level-up alone.
        m_screen.m_nExtraSkillPoints = 0;
        m_screen.ResetLevelUpPanel(&sprite);
        EXPECT_EQ(m_screen.m_nExtraSkillPoints, c.points) << "skills at " << c.skill;
        const std::vector<std::string> lines = Lines();
        const bool line =
            std::find(lines.begin(), lines.end(), "Skill points: " + std::to_string(c.points)) != lines.end();
        // With no points the line must be missing altogether; "Skill points: 0" would fail here.
        EXPECT_EQ(line, c.points > 0) << "skills at " << c.skill;
        m_screen.CancelLevelUp();
    }
}

TEST_F(CreateCharLevelUp, CancelRestoresTheCreatureButKeepsTheSkillsTheClassTableSet) {
    ServeTables();
    // One priest slot of the first spell level at ranger level 2 and none at level 1, so the
    // level-up has a slot record to make and the cancel has one to remove.
    Serve2DA("MxSplRan", C2DAWriter("0", {"1", "2"}).Row("1", {"0", "0"}).Row("2", {"1", "0"}).Text());
    Game();
    CGameSprite& sprite = Member(T::C_RANGER, 2000);
    sprite.SetActiveProficiency(89, 1, 1);
    EXPECT_EQ(sprite.GetActiveProficiency(89), 1);
    sprite.SetSkillValue(3, 5);
    sprite.m_bForceRebuild = 1;
    sprite.ProcessEffectList(1);
    // A copy by value, because the level-up writes into this same m_baseStats and a reference
    // would change with it.
    const CCreatureFileHeader before = sprite.m_baseStats;
    ASSERT_EQ(sprite.GetActiveProficiency(89), 1);
    m_screen.ResetLevelUpPanel(&sprite);
    ASSERT_EQ(sprite.GetActiveProficiency(89), 1);
    ASSERT_GE(m_screen.m_levelUpProficiencyMinimum.size(), 9u);
    // Index 8 is LARGE_SWORD, after the eight category rows. The 1 is the rank held when the panel
    // opened.
    EXPECT_EQ(m_screen.m_levelUpProficiencyMinimum[8], 1);
    EXPECT_EQ(sprite.m_baseStats.m_level[0], 2);
    // The table gives 10 * level, so 20 at level 2.
    EXPECT_EQ(sprite.m_baseStats.m_moveSilently, 20) << "the ranger's table sets move silently at level 2";
    sprite.SetActiveProficiency(89, 2, 1); // a slot spent on the panel
    m_screen.CancelLevelUp();
    const CCreatureFileHeader& after = sprite.m_baseStats;
    EXPECT_EQ(after.m_level[0], 1);
    EXPECT_EQ(after.m_maxHitPointsBase, before.m_maxHitPointsBase);
    EXPECT_EQ(after.m_hitPoints, before.m_hitPoints);
    EXPECT_EQ(after.m_thac0, before.m_thac0);
    EXPECT_EQ(std::vector<uint8_t>(after.m_saveVs, after.m_saveVs + 5),
              std::vector<uint8_t>(before.m_saveVs, before.m_saveVs + 5));
    // The rank raised to 2 above falls back to the 1 held before the level-up.
    EXPECT_EQ(sprite.GetActiveProficiency(89), 1);
    EXPECT_EQ(after.m_moveSilently, 20) << "a skill the class table set keeps its value";
    EXPECT_EQ(sprite.m_bLevelUpInProgress, 0);
    EXPECT_EQ(m_screen.m_pLevelUpBaseStats, nullptr);
    EXPECT_TRUE(m_screen.m_levelUpInfo.empty());
    const int priest = CGameSprite::SpellLevelIndex(CGameSprite::BOOK_PRIEST, 0);
    EXPECT_EQ(sprite.m_memorization[priest], nullptr) << "the slot record the level-up made is gone again";
}

TEST_F(CreateCharLevelUp, CancelWithTheCreatureGoneDoesNothing) {
    ServeTables();
    Game();
    // No creature has been made in this test, so the id finds nothing. Both calls must cope with
    // that, and Done stays disabled.
    m_screen.m_nSpriteId = 12345;
    m_screen.CancelLevelUp();
    EXPECT_FALSE(m_screen.IsDoneButtonClickable(nullptr));
}

TEST_F(CreateCharLevelUp, TheStartingExperienceIsGivenOnceFromTheFirstCopies) {
    ServeTables();
    Game();
    CGameSprite& sprite = Member(T::C_FIGHTER, 100);
    m_screen.OnLevelUp(&sprite, 3000);
    EXPECT_EQ(sprite.m_baseStats.m_xp, 3000u);
    // A value the next start must ignore. The result is the larger of the experience given and the
    // creature's own 100 from the first copies: 2500 gives 2500, while 50 gives 100.
    sprite.m_baseStats.m_xp = 9999;
    m_screen.OnLevelUp(&sprite, 2500);
    EXPECT_EQ(sprite.m_baseStats.m_xp, 2500u) << "the second start begins from the copies the first took";
    m_screen.OnLevelUp(&sprite, 50);
    EXPECT_EQ(sprite.m_baseStats.m_xp, 100u) << "never below the creature's own experience";
}

TEST_F(CreateCharLevelUp, DoneFollowsEachStepsOwnTest) {
    ServeTables();
    Game();
    CGameSprite& sprite = Member(T::C_FIGHTER, 0);
    m_screen.m_nSpriteId = sprite.m_startTypeAI.m_instance;
    struct Case {
        int step;
        std::function<void()> arrange;
        bool enabled;
    };
    // Each arrange changes only what it names and the changes stay, so the order of entries
    // matters. The second STEP_LEVELUP_PROFICIENCIES entry relies on the slots and points zeroed
    // by the first. A name of blanks alone does not count, and 18 and 30 stand for steps where
    // Done is off.
    const Case cases[] = {
        {STEP_GENDER, [&] { sprite.m_startTypeAI.m_gender = 0; }, false},
        {STEP_GENDER, [&] { sprite.m_startTypeAI.m_gender = 2; }, true},
        {STEP_PORTRAIT, [] {}, true},
        {STEP_RACE, [&] { sprite.m_startTypeAI.m_race = 0; }, false},
        {STEP_MULTICLASS, [&] { sprite.m_startTypeAI.m_class = T::C_FIGHTER; }, false},
        {STEP_MULTICLASS, [&] { sprite.m_startTypeAI.m_class = T::C_FIGHTER_MAGE; }, true},
        {STEP_MULTICLASS, [&] { sprite.m_startTypeAI.m_class = T::C_DRUID; }, false},
        {STEP_MULTICLASS, [&] { sprite.m_startTypeAI.m_class = T::C_CLERIC_RANGER; }, true},
        {STEP_SKILLS, [&] { m_screen.m_nExtraSkillPoints = 3; }, false},
        {STEP_SKILLS, [&] { m_screen.m_nExtraSkillPoints = 0; }, true},
        {STEP_HATED_RACE, [&] { sprite.m_baseStats.m_favoredEnemy = 255; }, false},
        {STEP_HATED_RACE, [&] { sprite.m_baseStats.m_favoredEnemy = 104; }, true},
        {STEP_MEMORIZE_PRIEST_SPELLS, [&] { m_screen.m_nSpellsToChoose = 1; }, false},
        {STEP_MEMORIZE_PRIEST_SPELLS, [&] { m_screen.m_nSpellsToChoose = 0; }, true},
        {STEP_CUSTOM_SOUNDS, [&] { m_screen.m_nSelectedSound = -1; }, false},
        {STEP_NAME, [] { luaL_dostring(g_lua, "charNameEdit = '   '"); }, false},
        {STEP_NAME, [] { luaL_dostring(g_lua, "charNameEdit = ' Ilse '"); }, true},
        {STEP_DUALCLASS_CLASS, [&] { m_screen.m_nDualClassTarget = 0; }, false},
        {STEP_LEVELUP_PROFICIENCIES,
         [&] {
             // Nothing is left to spend, yet Done stays off until the high-level abilities are
             // marked done, which the next entry does.
             m_screen.m_nExtraProficiencySlots = 0;
             m_screen.m_nExtraSkillPoints = 0;
             m_screen.m_bHighLevelAbilitiesDone = 0;
         },
         false},
        {STEP_LEVELUP_PROFICIENCIES, [&] { m_screen.m_bHighLevelAbilitiesDone = 1; }, true},
        {STEP_HIGH_LEVEL_ABILITIES, [&] { m_screen.m_bHighLevelAbilitiesDone = 0; }, false},
        {18, [] {}, false},
        {30, [] {}, false},
    };
    for (const Case& c : cases) {
        c.arrange();
        m_screen.m_nCurrentStep = c.step;
        EXPECT_EQ(m_screen.IsDoneButtonClickable(nullptr), c.enabled) << "step " << c.step;
    }
    struct Advanced {
        int state;
        int step;
        bool enabled;
    };
    // State and step decide together: state 1 allows steps 0 and 18 but not 3, and step 0 is
    // refused in state 3.
    for (const Advanced& a : {Advanced{1, 0, true}, Advanced{1, 18, true}, Advanced{1, 3, false}, Advanced{3, 0, false},
                              Advanced{6, 18, true}}) {
        m_screen.m_nEngineState = a.state;
        m_screen.m_nCurrentStep = a.step;
        EXPECT_EQ(m_screen.IsAdvancedButtonClickable(), a.enabled) << a.state << "/" << a.step;
    }
}

} // namespace createcharleveluptest
