/*
 * Checks how a creature reports its experience and which part of its class is closest to the next
 * level, against a small served level table. The fixture serves that table and writes the
 * experience into the derived stats; each test then sets the levels and asks the creature.
 * GetExperience returns a text and also fills the Lua table that its caller left on top of the
 * stack, so the tests push a table first, read its fields and pop back. A multi-classed creature
 * splits its experience between its parts, a dual-classed one does not.
 */
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <string>

#include "CharacterTest.h"
#include "RuleTextWriters.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"

namespace {

using T = CAIObjectType;

class CreatureExperience : public CCharacterRulesTest {
  protected:
    // Columns are levels and cells the experience a level needs, so the next threshold of level n
    // stands in column n + 1: a fighter of level 2 looks at column 3 and needs 4000. With four
    // columns, level 3 is the last that still has a next threshold here.
    void ServeLevels() {
        Serve2DA("XPLevel", C2DAWriter("0", {"1", "2", "3", "4"})
                                .Row("FIGHTER", {"0", "2000", "4000", "8000"})
                                .Row("MAGE", {"0", "2500", "5000", "99999999"})
                                .Row("CLERIC", {"0", "1500", "3000", "6000"})
                                .Row("RANGER", {"0", "2250", "4500", "9000"})
                                .Text());
    }
    static void Experience(CGameSprite& creature, uint32_t xp) {
        creature.m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_XP, static_cast<int32_t>(xp));
    }
    // The integer at key of the table on top of the stack.
    static lua_Integer Field(const char* key) {
        // The key is looked up in the table at -1 and the value popped again, so the same table is
        // back on top for the next call. A missing field reads as 0.
        lua_getfield(g_lua, -1, key);
        const lua_Integer value = lua_tointeger(g_lua, -1);
        lua_pop(g_lua, 1);
        return value;
    }
    static std::string StringField(const char* key) {
        lua_getfield(g_lua, -1, key);
        // Lua owns this text and may free it once the value is popped, so it is copied first. The
        // pointer is null for nil, which becomes "(nil)".
        const char* text = lua_tostring(g_lua, -1);
        std::string value = text != nullptr ? text : "(nil)";
        lua_pop(g_lua, 1);
        return value;
    }
};

} // namespace

TEST_F(CreatureExperience, TheClosestPartIsTheEarliestSmallestSignedDistance) {
    ServeLevels();
    Game();
    CGameSprite& creature = Character(T::C_FIGHTER_MAGE);
    creature.m_typeAI.m_class = T::C_FIGHTER_MAGE;
    struct Case {
        int fighter, mage;
        uint32_t xp; // shared: half each
        uint8_t closest;
    };
    const Case cases[] = {
        {2, 2, 9000, T::C_FIGHTER}, // fighter 4000 - 4500 is past its threshold, mage 5000 - 4500
        {2, 2, 8000, T::C_FIGHTER}, // 0 against 1000
        {2, 1, 8000, T::C_MAGE},    // 0 against 2500 - 4000: the negative distance wins
        {1, 2, 3000, T::C_FIGHTER}, // 2000 - 1500 = 500 against 5000 - 1500
        {3, 3, 0, T::C_FIGHTER},    // 8000 against 99999999
    };
    for (const Case& c : cases) {
        Levels(creature.m_derivedStats, c.fighter, c.mage);
        Experience(creature, c.xp);
        EXPECT_EQ(creature.GetClassClosestToLeveling(), c.closest) << c.fighter << "/" << c.mage << " " << c.xp;
    }
    // A single class, and a dual-classed creature's active class, answer at once.
    CGameSprite& ranger = Character(T::C_RANGER);
    EXPECT_EQ(ranger.GetClassClosestToLeveling(), T::C_RANGER);
    CGameSprite& dual = Character(T::C_CLERIC_RANGER);
    // The flag marks the cleric as the class given up, so the ranger is the active one. No levels
    // are set, as no distance has to be compared.
    dual.m_baseStats.m_flags = CCreatureFileHeader::FLAG_ORIGINAL_CLERIC;
    EXPECT_EQ(dual.GetClassClosestToLeveling(), T::C_RANGER);
}

TEST_F(CreatureExperience, TheSummaryFillsTheLuaTablesOfEachPart) {
    ServeLevels();
    EngineText(0xF0045B, "Multi");
    EngineText(0xF003D0, "<CLASS> <LEVEL> <EXPERIENCE>/<NEXTLEVEL>", true);
    EngineText(0xF00534, "max");
    Game();
    if (g_lua == nullptr) {
        ASSERT_EQ(bootstrapLua(), 0);
    }
    CGameSprite& creature = Character(T::C_FIGHTER_MAGE);
    Levels(creature.m_derivedStats, 2, 3);
    Experience(creature, 9000);

    // The height is kept to show that GetExperience leaves nothing extra behind: afterwards just
    // the new table lies above it.
    const int top = lua_gettop(g_lua);
    lua_newtable(g_lua);
    const CString text = creature.GetExperience();
    EXPECT_EQ(lua_gettop(g_lua), top + 1) << "the creature's table stays on top";
    EXPECT_NE(std::string(text).find("Multi\n \n"), std::string::npos) << text;
    EXPECT_NE(std::string(text).find(" 2 4500/4000\n \n"), std::string::npos) << text;
    EXPECT_NE(std::string(text).find(" 3 4500/99999999\n "), std::string::npos) << text;

    lua_getfield(g_lua, -1, "level");
    ASSERT_TRUE(lua_istable(g_lua, -1));
    EXPECT_EQ(Field("current"), 3) << "the highest part";
    EXPECT_EQ(Field("xp"), 4500);
    EXPECT_EQ(Field("nextLvlXp"), 4000) << "the nearest threshold";
    lua_pop(g_lua, 1);
    lua_getfield(g_lua, -1, "classlevel");
    ASSERT_TRUE(lua_istable(g_lua, -1));
    lua_getfield(g_lua, -1, "first");
    EXPECT_EQ(Field("xp"), 4500);
    EXPECT_EQ(Field("nextLvlXp"), 4000);
    EXPECT_NE(StringField("details").find("4500/4000"), std::string::npos);
    lua_pop(g_lua, 1);
    // Mage level 3 reads column 4, 99999999. Its table and the boolean pushed next go together in
    // the pop of two, which leaves "classlevel" on top for "third".
    lua_getfield(g_lua, -1, "second");
    EXPECT_EQ(Field("nextLvlXp"), 99999999);
    lua_getfield(g_lua, -1, "active");
    EXPECT_TRUE(lua_toboolean(g_lua, -1));
    lua_pop(g_lua, 2);
    lua_getfield(g_lua, -1, "third");
    EXPECT_TRUE(lua_isnil(g_lua, -1));
    // Takes off the nil, "classlevel" and the creature's table, which brings the stack back to its
    // height at the start.
    lua_pop(g_lua, 3);

    // The variant 2 shows the highest level's threshold by its own text.
    const int32_t mode = CQuorin::ENGINE_MODE;
    // The mode is static and would carry over into later tests, so it is put back right after the
    // call.
    CQuorin::ENGINE_MODE = 2;
    const std::string capped(creature.GetExperienceEntry(T::C_MAGE));
    EXPECT_NE(capped.find(" 3 4500/max"), std::string::npos) << capped;
    CQuorin::ENGINE_MODE = mode;
    const std::string plain(creature.GetExperienceEntry(T::C_MAGE));
    EXPECT_NE(plain.find(" 3 4500/99999999"), std::string::npos) << plain;
}

TEST_F(CreatureExperience, ADualClassedSummaryGivesTheNewClassAllItsExperience) {
    ServeLevels();
    EngineText(0xF003C8, "Dual");
    EngineText(0xF003D0, "active <LEVEL> <EXPERIENCE>/<NEXTLEVEL>", true);
    EngineText(0xF00403, "usable");
    EngineText(0xF004CB, "waiting");
    Game();
    if (g_lua == nullptr) {
        ASSERT_EQ(bootstrapLua(), 0);
    }
    CGameSprite& creature = Character(T::C_CLERIC_RANGER);
    creature.m_baseStats.m_flags = CCreatureFileHeader::FLAG_ORIGINAL_CLERIC;
    // The ranger's level 2 has not passed the cleric's 3, so the cleric's line is the waiting
    // text. The ranger's next threshold is column 3, 4500, already below the undivided 5000.
    Levels(creature.m_derivedStats, 3, 2); // cleric 3, ranger 2
    Experience(creature, 5000);
    lua_newtable(g_lua);
    EXPECT_EQ(std::string(creature.GetExperience()), "Dual\n \nactive 2 5000/4500\n \nwaiting\n");
    lua_getfield(g_lua, -1, "level");
    EXPECT_EQ(Field("current"), 2);
    EXPECT_EQ(Field("xp"), 5000);
    EXPECT_EQ(Field("nextLvlXp"), 4500);
    lua_pop(g_lua, 1);
    lua_getfield(g_lua, -1, "classlevel");
    lua_getfield(g_lua, -1, "second");
    EXPECT_EQ(Field("xp"), 5000) << "the old class's own table counts the whole experience";
    EXPECT_EQ(Field("nextLvlXp"), 6000);
    lua_getfield(g_lua, -1, "active");
    EXPECT_TRUE(lua_isboolean(g_lua, -1));
    EXPECT_FALSE(lua_toboolean(g_lua, -1));
    lua_pop(g_lua, 4);
    // Once the new class has passed the old one, the old class is usable again.
    Levels(creature.m_derivedStats, 3, 4);
    EXPECT_EQ(std::string(creature.GetExperienceEntry(T::C_CLERIC)), "usable");
}
