/*
 * Checks the rule queries a creature answers from its class, race, levels and statistics, and the
 * text lines built for its record screen. The first group writes fields straight into creatures of
 * a test world and compares the answers with known numbers. The second group needs engine strings,
 * a class table or a Lua state, so it works on characters of a running game. Case tables that need
 * a creature make a new one per row, so nothing set for one row reaches the next.
 */
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include "CharacterTest.h"
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "video/QuVideo.h"

namespace {

using T = CAIObjectType;

class CreatureRuleQueries : public CWorldTest {};

} // namespace

TEST_F(CreatureRuleQueries, SkillsReadTheirOwnBaseBytesAndStealthIsTheirMean) {
    CGameSprite* creature = Make<CGameSprite>();
    // Each base byte a value of its own, so a skill reading its neighbour's byte shows.
    creature->m_baseStats.m_pickPocket = 11;
    creature->m_baseStats.m_lockPicking = 12;
    creature->m_baseStats.m_traps = 13;
    creature->m_baseStats.m_moveSilently = 31;
    creature->m_baseStats.m_hideInShadowsBase = 40;
    creature->m_baseStats.m_detectIllusion = 16;
    creature->m_baseStats.m_setTraps = 17;
    // Index 7 is the stealth mean, (31 + 40) / 2 = 35 with the half dropped. Indexes 8 and 9 have
    // no value and read as 0.
    const int expected[] = {11, 12, 13, 31, 40, 16, 17, 35, 0, 0};
    for (unsigned char skill = 0; skill < 10; ++skill)
        EXPECT_EQ(creature->GetSkillValue(skill, 0, 1), expected[skill]) << int(skill);
    creature->SetSkillValue(4, 200);
    EXPECT_EQ(creature->m_baseStats.m_hideInShadowsBase, 200);
    // Both writes must be ignored. Had 99 reached one of the two source bytes, the mean below
    // would be 149 or 65 instead of 115.
    creature->SetSkillValue(7, 99); // stealth has no byte of its own
    creature->SetSkillValue(9, 99);
    EXPECT_EQ(creature->GetSkillValue(7, 0, 1), (31 + 200) / 2);
    EXPECT_EQ(CGameSprite::GetSkillName(0), 0xF0046E);
    EXPECT_EQ(CGameSprite::GetSkillName(7), 0xF004B3);
    EXPECT_EQ(CGameSprite::GetSkillName(8), -1);
    EXPECT_EQ(CGameSprite::GetSkillHelp(6), 0xF001CA);
    EXPECT_EQ(CGameSprite::GetSkillHelp(8), -1);
}

TEST_F(CreatureRuleQueries, TurningUndeadGoesByThePaladinsFirstLevelOrThePriestPart) {
    struct Case {
        uint8_t classId;
        int level1, level2;
        int16_t turn;
    };
    // A paladin turns two levels below his own, 9 - 2 = 7, and the result stops at 0, so level 1
    // does not give -1. The fighter/cleric must answer with the second level, 7 rather than 4,
    // while a single-class cleric uses the first.
    const Case cases[] = {
        {T::C_PALADIN, 1, 0, 0},        {T::C_PALADIN, 2, 0, 0}, {T::C_PALADIN, 9, 0, 7},
        {T::C_FIGHTER_CLERIC, 4, 7, 7}, {T::C_CLERIC, 6, 0, 6},  {T::C_FIGHTER, 9, 0, 0},
    };
    for (const Case& c : cases) {
        CGameSprite* creature = Make<CGameSprite>();
        creature->m_typeAI.m_class = c.classId;
        SetLevels(creature->m_derivedStats, c.level1, c.level2);
        EXPECT_EQ(creature->GetTurnUndeadLevel(), c.turn) << int(c.classId) << " " << c.level1;
    }
}

TEST_F(CreatureRuleQueries, SecretDoorsAreFoundByClassGroupAndRace) {
    struct Case {
        uint8_t classId;
        uint8_t race;
        int chance;
    };
    // The chance is a class part plus a race part: a fighter has 10 with race 1 and 15 as a
    // halfling, so the halfling adds 5. Classes 0 and 30 fall to a base of 5, which gives 5 with
    // race 1 and 5 + 5 = 10 for a halfling.
    const Case cases[] = {
        {T::C_THIEF, T::R_ELF, 35},
        {T::C_MAGE, T::R_DWARF, 15},
        {T::C_FIGHTER, T::R_HALFLING, 15},
        {T::C_FIGHTER, 1, 10},
        {T::C_FIGHTER_THIEF, T::R_DWARF, 25},
        {T::C_MONK, T::R_HALFLING, 20},
        {T::C_SORCERER, T::R_ELF, 25},
        {0, 1, 5},
        {30, T::R_HALFLING, 10},
        {T::C_SHAMAN, T::R_ELF, 30},
    };
    for (const Case& c : cases) {
        CGameSprite* creature = Make<CGameSprite>();
        creature->m_typeAI.m_class = c.classId;
        creature->m_typeAI.m_race = c.race;
        EXPECT_EQ(creature->GetSecretDoorDetection(), c.chance) << int(c.classId) << " " << int(c.race);
        // Set only after the first check, because this state replaces the sum of class and race
        // with a certain 100.
        creature->m_nModalState = 2; // looking for traps
        EXPECT_EQ(creature->GetSecretDoorDetection(), 100);
    }
}

TEST_F(CreatureRuleQueries, DarknessIsMeasuredAgainstTheNightColour) {
    CGameSprite* creature = Make<CGameSprite>(CPoint(100, 100));
    EXPECT_EQ(creature->InDark(), 50) << "no light map: full light";
    CVidMode mode(640, 480, false, false);
    m_app->m_cVideo.m_pCurrentVidMode = &mode;
    mode.m_nGlobalTintColor = CVantorix::RGB_NIGHT_COLOR;
    EXPECT_EQ(creature->InDark(), 50) << "an area without the outdoor light keeps its own";
    m_area->m_cVantorix.m_areaType = CVantorix::TYPE_OUTDOOR_LIGHT;
    EXPECT_EQ(creature->InDark(), 0) << "night tint on full light is the night colour";
    mode.m_nGlobalTintColor = 0x000000;
    // -4300 / 57 truncates to -75, and halving that towards zero would give -37. The expected -38
    // therefore needs a step that rounds down; plain signed division throughout would fail here.
    EXPECT_EQ(creature->InDark(), -38) << "darker than night: (0 - 43) * 100 / 57 halved";
    m_area->m_cVantorix.m_areaType = CVantorix::TYPE_OUTDOOR_LIGHT | CVantorix::TYPE_OWN_LIGHT;
    EXPECT_EQ(creature->InDark(), -38) << "its own light is not in use";
    // The area type only says that the area has its own light. The tint is bypassed once this flag
    // is set as well, which brings back full light.
    m_area->m_cVantorix.m_nLightingFlags = CVantorix::LIGHTING_OWN;
    EXPECT_EQ(creature->InDark(), 50);
    // The mode is a local of this test and the fixture is torn down later, so a pointer left here
    // would dangle.
    m_app->m_cVideo.m_pCurrentVidMode = nullptr;
}

TEST_F(CreatureRuleQueries, InfravisionNeedsAWakingCreature) {
    CGameSprite* creature = Make<CGameSprite>();
    creature->m_derivedStats.SetGeneralState(CGameSprite::STATE_INFRAVISION);
    EXPECT_EQ(creature->CanSeeInfra(), 1);
    creature->m_derivedStats.SetGeneralState(CGameSprite::STATE_INFRAVISION | CGameSprite::STATE_SLEEPING);
    EXPECT_EQ(creature->CanSeeInfra(), 0);
}

TEST_F(CreatureRuleQueries, ResistancesNameTheirEngineStrings) {
    const std::pair<short, int32_t> cases[] = {{14, 0xF00489}, {18, 0xF0048A}, {21, 0xF0032A},
                                               {24, 0xF00328}, {73, 0xF0048C}, {74, 0xF0048E},
                                               {25, -1},       {13, -1},       {0, -1}};
    for (const auto& [stat, strref] : cases)
        EXPECT_EQ(CGameSprite::GetResistanceString(stat), strref) << stat;
}

TEST_F(CreatureRuleQueries, SetAtOffsetChangesTheNaturalArmourClassAndRebuilds) {
    CGameSprite* creature = Make<CGameSprite>();
    creature->m_baseStats.m_armorClassEffective = 6;
    EXPECT_EQ(creature->SetAtOffset(2, 5, 0), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(creature->m_baseStats.m_armorClass, 5) << "the word at 0x46";
    EXPECT_EQ(creature->m_baseStats.m_armorClassEffective, 6);
    EXPECT_EQ(creature->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_ARMORCLASS), 6)
        << "the rebuilt statistic loads from 0x48";
    EXPECT_EQ(creature->SetAtOffset(2, 2, 1), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(creature->m_baseStats.m_armorClass, 7) << "mode 1 adds";
    // Written straight into the base, so the derived statistic does not follow by itself. Reading
    // 17 below takes both the new base value and a rebuild.
    creature->m_baseStats.m_STR = 9;
    EXPECT_EQ(creature->SetAtOffset(36, 17, 0), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(creature->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_STR), 17) << "the rebuild ran";
}

namespace {

class CreatureRuleTexts : public CCharacterRulesTest {};

} // namespace

TEST_F(CreatureRuleTexts, RecordScreenLinesShowValuesAndDifferences) {
    EngineText(0xF00100, "Death");
    EngineText(0xF00101, "Long Sword");
    EngineText(0xF00102, "Strength");
    Game();
    CGameSprite& creature = Character(T::C_FIGHTER);
    // The last argument is the value shown, and the bracket holds last minus first, as in 7 - 9 =
    // -2. Equal values leave the bracket out.
    EXPECT_EQ(std::string(creature.GetSavingThrow(0xF00100, 9, 9)), "Death: 9");
    EXPECT_EQ(std::string(creature.GetSavingThrow(0xF00100, 9, 7)), "Death: 7 (-2)");
    EXPECT_EQ(std::string(creature.GetSavingThrow(0xF00100, 5, 7)), "Death: 7 (+2)");
    EXPECT_EQ(std::string(creature.GetAbilityBonus(3, 0xF00102)), "Strength: +3");
    EXPECT_EQ(std::string(creature.GetAbilityBonus(-1, 0xF00102)), "Strength: -1");
    EXPECT_EQ(std::string(creature.GetAbilityBonus(0, 0xF00102)), "Strength: 0");

    // The Lua state is a global that may already exist, so it is started only when absent. The
    // assertion ends the test on failure because the Lua calls below cannot work on a null state.
    if (g_lua == nullptr) {
        ASSERT_EQ(bootstrapLua(), 0);
    }
    // GetWeaponProficiency writes its fields into the table on top of the Lua stack, so one must
    // lie there before the call.
    lua_newtable(g_lua);
    EXPECT_EQ(std::string(creature.GetWeaponProficiency(3, 0xF00101, 0)), "Long Sword +++");
    lua_getfield(g_lua, -1, "current");
    EXPECT_STREQ(lua_tostring(g_lua, -1), "+++");
    // Each getfield leaves its value on the stack, so the table sinks from -1 to -2 and then to
    // -3. Popping three values brings it back to the top for the next call.
    lua_getfield(g_lua, -2, "helpStrRef");
    EXPECT_EQ(lua_tointeger(g_lua, -1), 0xF003BE + 3);
    lua_getfield(g_lua, -3, "strRef");
    EXPECT_EQ(lua_tointeger(g_lua, -1), 0xF00101);
    lua_pop(g_lua, 3);
    EXPECT_EQ(std::string(creature.GetWeaponProficiency(6, 0xF00101, 0)), "Long Sword ++++++");
    // The table still held 0xF003C1 from the call with three pips, so a 0 here shows that the
    // second call replaced or cleared the field.
    lua_getfield(g_lua, -1, "helpStrRef");
    EXPECT_EQ(lua_tointeger(g_lua, -1), 0) << "help only for 1..5 pips";
    lua_pop(g_lua, 1);
    lua_pop(g_lua, 1);
    // A fresh table is needed, since the old one already has a current field and could not show
    // that these calls write nothing.
    lua_newtable(g_lua);
    EXPECT_TRUE(creature.GetWeaponProficiency(0, 0xF00101, 0).IsEmpty());
    EXPECT_TRUE(creature.GetWeaponProficiency(20, 0xF00101, 0).IsEmpty());
    lua_getfield(g_lua, -1, "current");
    EXPECT_TRUE(lua_isnil(g_lua, -1)) << "the table is left alone";
    lua_pop(g_lua, 2);
}

TEST_F(CreatureRuleTexts, AKitDescriptionTellsBothClassesOfADualClassedCreature) {
    const uint32_t fighter = Text("The fighter.");
    const uint32_t cleric = Text("The cleric.");
    EngineText(0xF00404, "still learning");
    C2DAWriter table("*", {"ID", "KITID", "NAME", "DESC", "UPPER", "BIO", "FALLEN", "BRIEF", "NOTICE"});
    const auto row = [&](const char* name, const char* classId, uint32_t description) {
        table.Row(name, {classId, "16384", "0", std::to_string(description), "0", "0", "0", "0", "0"});
    };
    row("FIGHTER", "2", fighter);
    row("CLERIC", "3", cleric);
    Serve2DA("CLASTEXT", table.Text());
    Game();
    EXPECT_EQ(std::string(Character(T::C_FIGHTER).GetKitDescription()), "The fighter.");
    CGameSprite& dual = Character(T::C_FIGHTER_CLERIC);
    dual.m_baseStats.m_flags = CCreatureFileHeader::FLAG_ORIGINAL_FIGHTER;
    Levels(dual.m_derivedStats, 7, 3); // fighter 7, cleric 3
    EXPECT_EQ(std::string(dual.GetKitDescription()), "The cleric.\n\n(still learning)\nThe fighter.");
    // The note hangs on the two levels: cleric 3 against fighter 7 shows it above, 8 against 7
    // drops it.
    Levels(dual.m_derivedStats, 7, 8);
    EXPECT_EQ(std::string(dual.GetKitDescription()), "The cleric.\n\nThe fighter.")
        << "the new class has passed the old one";
}
