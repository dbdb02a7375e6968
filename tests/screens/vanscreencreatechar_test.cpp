// The generation screen's choice panels, ability rolls, proficiencies and thief skills over tiny rule tables (two
// races, three classes, one kit), the real Lua state and a scripted draw source.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "CharacterTest.h"
#include "CreatureWriter.h"
#include "LogCapture.h"
#include "LuaText.h"
#include "RuleTextWriters.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "core/QuResGame.h"
#include "creature/ccreaturefileheader.h"
#include "creature/citem.h"
#include "screens/vanscreencreatechar.h"
#include "ui/uiLua.h"

namespace createchartest {

// Namespace-level state behind the scripted draw source: Scripted takes no arguments, so the
// values and the read position have to live outside it. Script replaces both together; a test that
// changed only one would start in the middle of its list.
std::vector<int> g_draws;
size_t g_next = 0;
// Hands out the scripted values in order and then repeats the last one for as long as it is asked,
// so {0, 5} yields 0, 5, 5, 5. A loop that rolls again and again therefore sees a constant value
// instead of running off the list. An empty script yields 0.
int Scripted() {
    if (g_draws.empty()) return 0;
    const int value = g_draws[g_next < g_draws.size() ? g_next : g_draws.size() - 1];
    ++g_next;
    return value;
}
// Installs a script and rewinds it, so each call starts at its first value whatever the earlier
// test or case consumed. RANDOM is static and outlives the screen object; the fixture's TearDown,
// or the test itself when it has no fixture, must set it back to nullptr.
void Script(std::vector<int> draws) {
    g_draws = std::move(draws);
    g_next = 0;
    CScreenCreateChar::RANDOM = Scripted;
}
// Draws for one 3d6 roll whose dice show a, b and c.
std::vector<int> Dice(int a, int b, int c) { return {a - 1, b - 1, c - 1}; }
// Joins two draw lists in reading order, so a script can be written as a sum of rolls. The left
// list is taken by value and serves as the result, which leaves the caller's list unchanged.
std::vector<int> operator+(std::vector<int> left, const std::vector<int>& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}
// Repeats a draw list end to end: Repeat(Dice(6, 6, 6), 6) is eighteen draws of 5, enough for six
// abilities of 18. A count of 0 gives an empty list.
std::vector<int> Repeat(const std::vector<int>& part, int times) {
    std::vector<int> out;
    for (int i = 0; i < times; ++i)
        out = out + part;
    return out;
}

// These ids must agree with the ID cells of RACETEXT and the CLASSID cells of CLASTEXT in
// ServeTables, because the tests compare the published lists with them. HALFLING and RANGER have
// no row there and are used where those two lists are not under test.
constexpr unsigned char HUMAN = 1;
constexpr unsigned char ELF = 2;
constexpr unsigned char HALFLING = 5;
constexpr unsigned char MAGE = 1;
constexpr unsigned char FIGHTER = 2;
constexpr unsigned char CLERIC = 3;
constexpr unsigned char RANGER = 12;

// Base fixture of the screen tests. A test serves its rule tables, calls Game(), makes a creature
// with Creature(), drives m_screen, and then reads the result from the creature, from the screen's
// fields or from the Lua globals that the screen publishes.
class CreateCharScreen : public CCharacterRulesTest {
  protected:
    // The Lua state is a global that is booted once and then shared by later tests, so its globals
    // have to be put back here. The base class is set up first, and the stack height is read last,
    // after the bootstrap and the reset script have run.
    void SetUp() override {
        CCharacterRulesTest::SetUp();
        if (g_lua == nullptr) ASSERT_EQ(bootstrapLua(), LUA_OK);
        // Clears what an earlier test may have published. Without this, a check such as
        // chargen.totalRoll being nil would depend on the order in which the tests run.
        ASSERT_EQ(luaL_dostring(g_lua, "chargen = {} currentChargenKit = nil currentChargenHatedRace = nil "
                                       "chargenProficiencyHelpText = nil"),
                  LUA_OK);
        m_top = lua_gettop(g_lua);
    }
    // Compares the stack height with the one from SetUp, so a panel update that leaves a value
    // pushed fails its own test and not a later one. RANDOM goes back to nullptr so that no script
    // reaches the next test.
    void TearDown() override {
        EXPECT_EQ(lua_gettop(g_lua), m_top) << "the Lua stack is left as it was";
        CScreenCreateChar::RANDOM = nullptr;
        CCharacterRulesTest::TearDown();
    }

    // The rule tables of two races (and a ghost row without a description), four classes and one fighter kit.
    void ServeTables() {
        // GHOST has -1 as its DESCSTR and stands between the two real races, so the hole it leaves
        // falls in the middle of the list and not at its end, where it could not be told from a
        // shorter list.
        Serve2DA("RACETEXT", C2DAWriter("0", {"ID", "NAME", "DESCSTR"})
                                 .Row("HUMAN", {"1", "100", "200"})
                                 .Row("GHOST", {"9", "101", "-1"})
                                 .Row("ELF", {"2", "102", "202"})
                                 .Text());
        // KITID 16384 is 0x4000, the value that stands for no kit, and marks a row as a true
        // class. BERSERK shares class 2 with FIGHTER but has KITID 1, and FALLEN_PALADIN has
        // FALLEN set, so each tests one reason to be left out of the class list. The MIXED cells
        // 401 to 406 differ per row to show which row a name came from.
        Serve2DA("CLASTEXT", C2DAWriter("0", {"CLASSID", "KITID", "NAME", "DESCSTR", "UPPER", "BIO", "FALLEN", "BRIEF",
                                              "NOTICE", "MIXED"})
                                 .Row("MAGE", {"1", "16384", "0", "301", "0", "0", "0", "0", "0", "401"})
                                 .Row("FIGHTER", {"2", "16384", "0", "302", "0", "0", "0", "0", "0", "402"})
                                 .Row("BERSERK", {"2", "1", "0", "304", "0", "0", "0", "0", "0", "404"})
                                 .Row("CLERIC", {"3", "16384", "0", "305", "0", "0", "0", "0", "0", "405"})
                                 .Row("FALLEN_PALADIN", {"6", "16384", "0", "306", "0", "0", "1", "0", "0", "406"})
                                 .Text());
        // One table restricts both classes and kits by row name. The elf's 0 for CLERIC shortens
        // the class list and the 0 for BLADE shortens the kit list. PALADIN is allowed to both
        // races, so only the FALLEN cell can keep FALLEN_PALADIN out.
        Serve2DA("CLSRCREQ", C2DAWriter("0", {"HUMAN", "ELF"})
                                 .Row("MAGE", {"1", "1"})
                                 .Row("FIGHTER", {"1", "1"})
                                 .Row("CLERIC", {"1", "0"})
                                 .Row("PALADIN", {"1", "1"})
                                 .Row("BLADE", {"1", "0"})
                                 .Text());
        // The row number is what the kit tables and the kit buttons use, while the ID cell is what
        // ends up in the creature's kit words: row 1 is BLADE, stored as 0x4001. LOWER, MIXED and
        // HELP hold 501, 502 and 503 so that a test can tell which cell was shown.
        Serve2DA("KitList", C2DAWriter("*", {"ROWNAME", "LOWER", "MIXED", "HELP", "ABILITIES", "PROFICIENCY",
                                             "UNUSABLE", "CLASS", "ID"})
                                .Row("0", {"NOKIT", "0", "0", "0", "*", "0", "0", "0", "0x4000"})
                                .Row("1", {"BLADE", "501", "502", "503", "*", "4", "0", "2", "0x4001"})
                                .Text());
        // Names the kit table for a class and a race. Both races get the same table, so a
        // difference between the human and the elf list can come only from CLSRCREQ.
        Serve2DA("KitTable", C2DAWriter("*", {"HUMAN", "ELF"})
                                 .Row("FIGHTER", {"KITFTR", "KITFTR"})
                                 .Row("MAGE", {"KITONE", "KITONE"})
                                 .Text());
        // Row 2 names a kit list row past the end of the list: it restricts by the list's default name, never listed.
        Serve2DA("KITFTR", C2DAWriter("*", {"KIT"}).Row("0", {"0"}).Row("1", {"1"}).Row("2", {"99"}).Text());
        // Holds only row 0, the entry for no kit, so the mage's kit list has the true class as its
        // single entry.
        Serve2DA("KITONE", C2DAWriter("*", {"KIT"}).Row("0", {"0"}).Text());
        // The cleric may be lawful good, lawful evil, true neutral or chaotic evil. The choices
        // are scattered over the columns so that the published order reveals the order in which
        // the screen tries them.
        Serve2DA("Alignmnt", C2DAWriter("0", {"L_G", "L_N", "L_E", "N_G", "N_N", "N_E", "C_G", "C_N", "C_E"})
                                 .Row("FIGHTER", {"1", "1", "1", "1", "1", "1", "1", "1", "1"})
                                 .Row("CLERIC", {"1", "0", "1", "0", "1", "0", "0", "0", "1"})
                                 .Text());
        // The ID cell is the value stored as the favored enemy, STRREF becomes the name and HELP
        // the description. The ids 104 and 130 are far from the row positions, so a mix-up of id
        // and index shows.
        Serve2DA("HateRace", C2DAWriter("0", {"STRREF", "ID", "HELP"})
                                 .Row("ORC", {"601", "104", "701"})
                                 .Row("TROLL", {"602", "130", "702"})
                                 .Text());
    }

    // The creature the screen works on: class, race and kit of a character of the fixture.
    CGameSprite& Creature(unsigned char classId, unsigned char race = HUMAN, uint32_t kit = 0x4000) {
        CGameSprite& sprite = Character(classId, race, kit);
        // The screen finds its creature through this handle, so the newest creature made here is
        // the one the screen works on. A test that makes several creatures must update the panel
        // after each call and before the next.
        m_screen.m_nSpriteId = sprite.m_startTypeAI.m_instance;
        return sprite;
    }

    // Evaluates an expression in the shared Lua state and returns it as text, which is why
    // numbers, booleans and missing values are compared with strings such as "2", "true" and
    // "nil".
    static std::string Lua(const std::string& expression) { return LuaText(expression); }

    // GoogleTest builds a new fixture object for each test, so the fields of this screen start
    // fresh, unlike the Lua state and RANDOM, which SetUp and TearDown have to reset.
    CScreenCreateChar m_screen;
    int m_top = 0;
};

// The Lua index is the row position plus one and not the race id: ELF has id 2 but sits at index
// 3. The entries are read by index because ipairs would stop at the hole left by GHOST and miss
// the elf.
TEST_F(CreateCharScreen, RaceListKeepsRowPositionsAndLeavesAHoleWhereARowHasNoDescription) {
    ServeTables();
    Game();
    CGameSprite& sprite = Creature(FIGHTER);
    m_screen.UpdateRacePanel(&sprite);
    EXPECT_EQ(Lua("chargen.races[1].id"), "1");
    EXPECT_EQ(Lua("chargen.races[1].name"), "100");
    EXPECT_EQ(Lua("chargen.races[1].desc"), "200");
    EXPECT_EQ(Lua("chargen.races[2]"), "nil") << "the ghost row's place stays empty";
    EXPECT_EQ(Lua("chargen.races[3].id"), "2");
    EXPECT_EQ(Lua("chargen.races[3].desc"), "202");
}

// The ids are joined with ipairs, which ends at the first nil, so the test also proves that this
// list has no holes, unlike the race list. For the human the five rows shrink to 1, 2 and 3; for
// the elf the cleric drops out as well.
TEST_F(CreateCharScreen, ClassListHoldsOnlyTrueClassesThatAreNotFallenAndThatTheRaceMayTake) {
    ServeTables();
    Game();
    struct Case {
        unsigned char race;
        const char* ids;
    };
    for (const Case& c : {Case{HUMAN, "1,2,3,"}, Case{ELF, "1,2,"}}) {
        CGameSprite& sprite = Creature(0, c.race);
        m_screen.UpdateClassPanel(&sprite);
        EXPECT_EQ(Lua("(function() local s = '' for i, r in ipairs(chargen.class) do s = s .. r.id .. ',' end "
                      "return s end)()"),
                  c.ids)
            << "race " << int(c.race);
    }
    // The last case was the elf, whose second entry is still the fighter, with MIXED cell 402 and
    // DESCSTR cell 302.
    EXPECT_EQ(Lua("chargen.class[2].name"), "402") << "the name is the MIXED cell";
    EXPECT_EQ(Lua("chargen.class[2].desc"), "302");
}

// Follows the chain from KitTable to KITFTR or KITONE, then to KitList for the texts and to
// CLSRCREQ for the race limit. The creature carries 0x4001 so that the marker for the current kit
// can be checked too.
TEST_F(CreateCharScreen, KitListFollowsTheRaceRestrictionsAndMarksTheCreaturesKit) {
    ServeTables();
    Game();
    CGameSprite& human = Creature(FIGHTER, HUMAN, 0x4001);
    m_screen.UpdateKitPanel(&human);
    // KITFTR has three rows, 0, 1 and 99. Row 0 gives the true class and row 1 gives BLADE, while
    // 99 lies past the two rows of KitList and does not count.
    EXPECT_EQ(m_screen.m_nKitCount, 2);
    EXPECT_EQ(Lua("chargen.kit[1].id"), "0");
    EXPECT_EQ(Lua("chargen.kit[1].name"), "402") << "the true class takes the class text's MIXED cell";
    EXPECT_EQ(Lua("chargen.kit[1].desc"), "302");
    EXPECT_EQ(Lua("chargen.kit[2].id"), "1");
    EXPECT_EQ(Lua("chargen.kit[2].name"), "501");
    EXPECT_EQ(Lua("chargen.kit[2].desc"), "503");
    EXPECT_EQ(Lua("chargen.kit[3]"), "nil") << "a kit table row past the kit list is never listed";
    // The marker is a one-based Lua index into chargen.kit and not a kit row: kit 0x4001 is row 1
    // of KitList and entry 2 of the list.
    EXPECT_EQ(Lua("currentChargenKit"), "2");

    // The elf reads the same KITFTR table, but the BLADE row of CLSRCREQ holds 0 in the ELF
    // column, so only the true class is left.
    CGameSprite& elf = Creature(FIGHTER, ELF);
    m_screen.UpdateKitPanel(&elf);
    EXPECT_EQ(m_screen.m_nKitCount, 1) << "the elf may not take the kit";
    CGameSprite& mage = Creature(MAGE, HUMAN);
    m_screen.UpdateKitPanel(&mage);
    EXPECT_EQ(m_screen.m_nKitCount, 1) << "a kit table of the true class alone lists one entry";
    EXPECT_EQ(Lua("chargen.kit[1].name"), "401");
}

// Picks kits by their row, then changes class under three different steps. The steps must be set
// by hand because the same class button selects a class, records a dual-class target or does
// nothing depending on m_nCurrentStep.
TEST_F(CreateCharScreen, KitAndClassChoicesWriteTheKitWordsAndAClassChangeDropsTheKit) {
    ServeTables();
    Game();
    CGameSprite& sprite = Creature(FIGHTER);
    CCreatureFileHeader saved{};
    // Gives the screen a zeroed saved header of its own. As it differs from the creature's at
    // first, the equality check in the loop holds only if each kit choice writes both copies.
    m_screen.m_pSavedBaseStats = new CCreatureFileHeader(saved);
    struct Case {
        int row;
        uint16_t high;
        uint16_t low;
    };
    // The argument is a zero-based row of KitList: row 1 stores 0x4001, row 0 stores 0x4000, and
    // the negative row also ends as 0x4000. Row 1 comes again at the end so that a real kit is set
    // when the class change has to drop it.
    for (const Case& c : {Case{1, 0, 0x4001}, Case{0, 0, 0x4000}, Case{-5, 0, 0x4000}, Case{1, 0, 0x4001}}) {
        EXPECT_EQ(m_screen.OnKitSelectButtonClick(c.row), 0);
        EXPECT_EQ(sprite.m_baseStats.m_kitHigh, c.high) << "row " << c.row;
        EXPECT_EQ(sprite.m_baseStats.m_kitLow, c.low) << "row " << c.row;
        EXPECT_EQ(m_screen.m_pSavedBaseStats->GetKit(), sprite.m_baseStats.GetKit()) << "the saved copy follows";
    }
    m_screen.m_nCurrentStep = STEP_ALIGNMENT;
    m_screen.OnClassSelectButtonClick(MAGE);
    EXPECT_EQ(sprite.m_startTypeAI.m_class, FIGHTER) << "outside the class step nothing changes";
    m_screen.m_nCurrentStep = STEP_CLASS;
    m_screen.OnClassSelectButtonClick(MAGE);
    EXPECT_EQ(sprite.m_startTypeAI.m_class, MAGE);
    EXPECT_EQ(sprite.m_baseStats.GetKit(), 0x4000u) << "the kit must be picked again";
    // 300 does not fit in an unsigned char and would be cut to 44 by a plain cast, so the id has
    // to be checked for range before it is stored as a class.
    m_screen.OnClassSelectButtonClick(300);
    EXPECT_EQ(sprite.m_startTypeAI.m_class, MAGE) << "an id no class byte holds selects nothing";
    // In the dual-class step the button records the choice in m_nDualClassTarget and leaves the
    // creature's own class as it is.
    m_screen.m_nCurrentStep = STEP_DUALCLASS_CLASS;
    m_screen.OnClassSelectButtonClick(CLERIC);
    EXPECT_EQ(sprite.m_startTypeAI.m_class, MAGE);
    EXPECT_EQ(m_screen.m_nDualClassTarget, CLERIC);
}

TEST_F(CreateCharScreen, AlignmentsAreTriedGoodToEvilAndLawfulToChaotic) {
    ServeTables();
    Game();
    struct Case {
        unsigned char classId;
        const char* ids;
    };
    // The ids are read as hexadecimal digits: the high one runs 1 to 3 from lawful to chaotic, the
    // low one 1 to 3 from good to evil. The order is 0x11, 0x21, 0x31 and then 0x12, so the
    // ethical part changes fastest. The cleric's four cells give 17, 34, 19 and 51, although the
    // table has lawful evil before true neutral.
    for (const Case& c : {Case{FIGHTER, "17,33,49,18,34,50,19,35,51,"}, Case{CLERIC, "17,34,19,51,"}}) {
        CGameSprite& sprite = Creature(c.classId);
        m_screen.UpdateAlignmentPanel(&sprite);
        EXPECT_EQ(Lua("(function() local s = '' for i, r in ipairs(chargen.alignment) do s = s .. r.id .. ',' end "
                      "return s end)()"),
                  c.ids);
    }
}

// A reset stores 255 as the mark for no enemy, returns the list to its top and counts the rows.
// The second reset differs only in that an enemy has been picked again and imported hit points are
// set.
TEST_F(CreateCharScreen, HatedRacesMarkTheEnemyAndAnImportKeepsIt) {
    ServeTables();
    Game();
    CGameSprite& sprite = Creature(RANGER);
    sprite.m_baseStats.m_favoredEnemy = 130;
    m_screen.m_nTopHatedRace = 4;
    m_screen.ResetHatedRacePanel(&sprite);
    EXPECT_EQ(sprite.m_baseStats.m_favoredEnemy, 255);
    EXPECT_EQ(m_screen.m_nTopHatedRace, 0);
    EXPECT_EQ(m_screen.m_nHatedRaceCount, 2);
    m_screen.OnRacialEnemySelectButtonClick(130);
    // A value other than 0 here is enough for the reset to treat the character as imported;
    // m_bImported is not touched in this test.
    m_screen.m_nImportedMaxHitPoints = 30;
    m_screen.ResetHatedRacePanel(&sprite);
    EXPECT_EQ(sprite.m_baseStats.m_favoredEnemy, 130) << "an imported character keeps its racial enemy";
    m_screen.UpdateHatedRacePanel(&sprite);
    EXPECT_EQ(Lua("chargen.hatedRace[1].id .. ' ' .. chargen.hatedRace[1].name .. ' ' .. chargen.hatedRace[1].desc"),
              "104 601 701");
    // A one-based index again: 130 belongs to TROLL, the second row of HateRace.
    EXPECT_EQ(Lua("currentChargenHatedRace"), "2");
}

TEST_F(CreateCharScreen, ChoicesDoNothingOnceTheCreatureIsGone) {
    ServeTables();
    Game();
    CGameSprite& sprite = Creature(FIGHTER);
    // Points the screen at a handle other than the creature's, so the handlers have to give up
    // after the lookup. The creature itself still exists, which lets the test show that none of
    // them reached it by another way.
    m_screen.m_nSpriteId = 12345;
    m_screen.OnRaceSelectButtonClick(ELF);
    m_screen.OnAlignmentSelectButtonClick(0x11);
    m_screen.OnKitSelectButtonClick(1);
    m_screen.OnAbilityReRollButtonClick();
    EXPECT_EQ(sprite.m_startTypeAI.m_race, HUMAN);
    EXPECT_EQ(sprite.m_startTypeAI.m_alignment, 0);
    EXPECT_EQ(sprite.m_baseStats.GetKit(), 0x4000u);
    // A roll that went through would publish its total, so nil shows that the re-roll stopped
    // before it touched the panel.
    EXPECT_EQ(Lua("chargen.totalRoll"), "nil");
}

// Starts three creations in a row: one without a base creature, which fails and leaves the handle
// at -1, one that succeeds, and one that begins while the second is unfinished and has to dispose
// of its creature.
TEST_F(CreateCharScreen, ACreationStartsFromTheBaseCreatureWithoutRaceOrGender) {
    Game();
    CLogCapture log;
    EXPECT_FALSE(m_screen.StartCreateChar(0, CScreenCreateChar::STATE_NEW_GAME)) << "no base creature yet";
    EXPECT_TRUE(log.HasPart("the base creature \"CHARBASE\" is missing"));
    EXPECT_EQ(m_screen.m_nSpriteId, -1);

    // The base creature has a race, a class and a gender, so the zeros expected later for race and
    // gender must come from the screen, while the class is carried over.
    CCreatureWriter writer;
    writer.m_header.m_stats.m_hitPoints = 10;
    writer.m_header.m_identity.m_race = HUMAN;
    writer.m_header.m_identity.m_class = FIGHTER;
    writer.m_header.m_identity.m_gender = 2;
    const std::vector<uint8_t> image = writer.Build();
    Serve("CHARBASE", 1009, std::string(image.begin(), image.end()));
    // Fills the floors and the step with stale values, as an earlier creation might leave them.
    // Otherwise the checks for -1 and STEP_GENDER could pass without any reset.
    for (int32_t& floor : m_screen.m_skillFloor)
        floor = 40;
    m_screen.m_nCurrentStep = STEP_NAME;
    ASSERT_TRUE(m_screen.StartCreateChar(2, CScreenCreateChar::STATE_PARTY_SLOT));
    const int32_t first = m_screen.m_nSpriteId;
    CGameSprite* sprite = m_screen.GetCreature();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->m_startTypeAI.m_race, 0);
    EXPECT_EQ(sprite->m_startTypeAI.m_gender, 0);
    EXPECT_EQ(sprite->m_startTypeAI.m_class, FIGHTER);
    EXPECT_EQ(m_screen.m_nCurrentStep, STEP_GENDER);
    EXPECT_EQ(m_screen.m_nPartySlot, 2);
    EXPECT_EQ(m_screen.GetEngineState(), CScreenCreateChar::STATE_PARTY_SLOT);
    for (int32_t floor : m_screen.m_skillFloor)
        EXPECT_EQ(floor, -1);
    // No party slot is given this time, and the new creature gets a handle of its own. The old
    // handle must stop resolving, since nothing else would release a creature that did not join
    // the party.
    ASSERT_TRUE(m_screen.StartCreateChar(-1, CScreenCreateChar::STATE_PREGENERATE));
    EXPECT_NE(m_screen.m_nSpriteId, first);
    EXPECT_EQ(CGameSprite::FindByHandle(first), nullptr)
        << "the first creation's creature, never in the party, is gone";
    // No further start follows that would release this second creature, so the test deletes it.
    delete m_screen.GetCreature();
}

// Each field gets a value that differs from the expected one, so a field skipped by EngineGameInit
// shows. The kit resets to 0x4000, the value for no kit, and not to 0.
TEST_F(CreateCharScreen, GameInitClearsTheCreationBookkeepingButKeepsTheStep) {
    m_screen.m_nCurrentStep = STEP_ABILITIES;
    m_screen.m_nEngineState = 5;
    m_screen.m_nPartySlot = 3;
    m_screen.m_nImportKitClass = 12;
    m_screen.m_nImportKit = 0x4001;
    m_screen.m_nImportedMaxHitPoints = 40;
    m_screen.m_bImported = 1;
    m_screen.m_nExtraAbilityPoints = 4;
    m_screen.m_nExtraSkillPoints = 9;
    // The last game's creation imported from a saved game: a new game's character is no import (and so gets its
    // starting gold).
    m_screen.m_nImportState = 1;
    // Puts the roll store into its empty state first, in which recall is refused. The later check
    // that recall is possible thus proves that EngineGameInit overwrote the store and did not
    // leave it alone.
    m_screen.ClearMemoryAbilities();
    m_screen.EngineGameInit();
    EXPECT_EQ(m_screen.m_nCurrentStep, STEP_ABILITIES);
    EXPECT_EQ(m_screen.m_nImportState, 0);
    EXPECT_EQ(m_screen.m_nEngineState, 0);
    EXPECT_EQ(m_screen.m_nPartySlot, 0);
    EXPECT_EQ(m_screen.m_nImportKitClass, 0);
    EXPECT_EQ(m_screen.m_nImportKit, 0x4000u);
    EXPECT_EQ(m_screen.m_nImportedMaxHitPoints, 0);
    EXPECT_EQ(m_screen.m_bImported, 0);
    EXPECT_EQ(m_screen.m_nExtraAbilityPoints, 0);
    EXPECT_EQ(m_screen.m_nExtraSkillPoints, 0);
    EXPECT_TRUE(m_screen.IsAbilityRecallButtonClickable()) << "zero bytes are not the empty store";
    EXPECT_TRUE(m_screen.IsMainBackButtonClickable());
    // For an imported character the back button depends on the step: it is off at the colors and
    // on at the custom sounds. Without the import flag it was on at the abilities step above.
    m_screen.m_bImported = 1;
    m_screen.m_nCurrentStep = STEP_COLORS;
    EXPECT_FALSE(m_screen.IsMainBackButtonClickable());
    m_screen.m_nCurrentStep = STEP_CUSTOM_SOUNDS;
    EXPECT_TRUE(m_screen.IsMainBackButtonClickable());
}

// Decides between two versions by comparing experience and levels with XPLEVEL. With 1500 points a
// fighter could be level 3, which needs 1000, but not level 4, which needs 2000; level 2 thus lags
// and gives VERSION_KORVAN, while level 3 gives VERSION_VELLUM.
TEST_F(CreateCharScreen, CharacterVersionOfFirstCampaignCharacters) {
    Serve2DA("XPLEVEL", C2DAWriter("-1", {"1", "2", "3", "4"})
                            .Row("FIGHTER", {"0", "500", "1000", "2000"})
                            .Row("MAGE", {"0", "600", "1200", "2400"})
                            .Text());
    // Sets the threshold for the cases: 800 points do not exceed it and give VERSION_KORVAN before
    // the level matters, while level 4 needs 2000 points and so cannot be explained by the
    // starting experience.
    CGameSprite::EXPERIENCE_STARTING = 1000;
    struct Case {
        unsigned char classId;
        int first;
        int second;
        int xp;
        int version;
    };
    const Case cases[] = {
        {FIGHTER, 2, 0, 800, CResGame::VERSION_KORVAN},  // at most the starting experience
        {FIGHTER, 2, 0, 1500, CResGame::VERSION_KORVAN}, // its level lags behind the experience
        {FIGHTER, 3, 0, 1500, CResGame::VERSION_VELLUM}, // its level keeps up
        {FIGHTER, 4, 0, 2500, CResGame::VERSION_VELLUM}, // its levels need more than the start
        {7, 1, 1, 3000, CResGame::VERSION_KORVAN},       // both halves lag
        {7, 3, 3, 3000, CResGame::VERSION_VELLUM},       // the halves' levels need more than the start
    };
    for (const Case& c : cases) {
        CAIObjectType type;
        type.m_class = c.classId;
        CDerivedStats stats;
        Levels(stats, c.first, c.second);
        stats.SetAtOffset(CDerivedStats::OFFSET_XP, c.xp);
        EXPECT_EQ(CScreenCreateChar::GetCharacterVersion(&type, &stats, Rules()), c.version)
            << "class " << int(c.classId) << " levels " << c.first << "/" << c.second << " xp " << c.xp;
    }
}

// Abilities: every race 3-18 before adjustment, elves +1 dexterity -1 constitution, fighters need 9 strength.
class CreateCharAbilities : public CreateCharScreen {
  protected:
    // Serves the ability tables. The fighter's minimum strength is a parameter so that one test
    // can ask for 19, which three dice cannot reach.
    void ServeAbilityTables(const char* fighterMinimumStrength = "9") {
        // The order strength, dexterity, constitution, intelligence, wisdom, charisma is also that
        // of the rolls and of the screen's limit arrays, so index 1 is dexterity and index 3 is
        // intelligence in the tests below.
        const std::vector<std::string> mins = {"MIN_STR", "MIN_DEX", "MIN_CON", "MIN_INT", "MIN_WIS", "MIN_CHR"};
        std::vector<std::string> columns = mins;
        for (const char* name : {"MAX_STR", "MAX_DEX", "MAX_CON", "MAX_INT", "MAX_WIS", "MAX_CHR"})
            columns.push_back(name);
        const std::vector<std::string> plain = {"3", "3", "3", "3", "3", "3", "18", "18", "18", "18", "18", "18"};
        Serve2DA("AbRaceRq",
                 C2DAWriter("0", columns).Row("HUMAN", plain).Row("ELF", plain).Row("HALFLING", plain).Text());
        const std::vector<std::string> mods = {"MOD_STR", "MOD_DEX", "MOD_CON", "MOD_INT", "MOD_WIS", "MOD_CHR"};
        Serve2DA("AbRaceAd", C2DAWriter("0", mods)
                                 .Row("HUMAN", {"0", "0", "0", "0", "0", "0"})
                                 .Row("ELF", {"0", "1", "-1", "0", "0", "0"})
                                 .Row("HALFLING", {"0", "0", "0", "0", "0", "0"})
                                 .Text());
        // Only minimums are listed for classes. The fighter's 9 strength and the mage's 9
        // intelligence lie above the races' 3, so the stricter of the two limits decides.
        Serve2DA("AbClasRq", C2DAWriter("0", mins)
                                 .Row("FIGHTER", {fighterMinimumStrength, "0", "0", "0", "0", "0"})
                                 .Row("MAGE", {"0", "0", "0", "9", "0", "0"})
                                 .Text());
        Serve2DA("AbClsMod", C2DAWriter("0", mods).Row("FIGHTER", {"0", "0", "0", "0", "0", "0"}).Text());
        Serve2DA("RACETEXT", C2DAWriter("0", {"ID", "NAME", "DESCSTR"}).Text());
    }
    // Sums the six scores without exceptional strength and without the pool. The screen's own
    // total adds the pool, so the two agree only when the pool is 0.
    static int Total(const CCreatureFileHeader& s) { return s.m_STR + s.m_DEX + s.m_CON + s.m_INT + s.m_WIS + s.m_CHR; }
};

// The exceptional draw comes before the dice and gives the draw plus one, so 41 is stored as 42
// and 99 as 100. The halfling's script has no such draw; if the screen took one, it would use up
// the first die. In the second case 9 strength just meets the fighter's minimum, and the total is
// 9 + 5 * 18 = 99.
TEST_F(CreateCharAbilities, ExceptionalStrengthForHumanFightersNeverForHalflings) {
    ServeAbilityTables();
    Game();
    struct Case {
        unsigned char race;
        std::vector<int> draws;
        int exceptional;
        int strength;
    };
    const Case cases[] = {
        // the exceptional draw 41 gives 42, then six rolls of 6+6+6; kept even with strength below 18
        {HUMAN, std::vector<int>{41} + Repeat(Dice(6, 6, 6), 6), 42, 18},
        {HUMAN, std::vector<int>{99} + Dice(3, 3, 3) + Repeat(Dice(6, 6, 6), 5), 100, 9},
        {HALFLING, Repeat(Dice(6, 6, 6), 6), 0, 18},
    };
    for (const Case& c : cases) {
        CGameSprite& sprite = Creature(FIGHTER, c.race);
        Script(c.draws);
        // The second argument of 1 asks for a new roll whatever the creature holds; with 0 a good
        // enough roll is kept, as a later test shows.
        m_screen.ResetAbilities(&sprite, 1);
        EXPECT_EQ(sprite.m_baseStats.m_STRExtra, c.exceptional) << "race " << int(c.race);
        EXPECT_EQ(sprite.m_baseStats.m_STR, c.strength);
        EXPECT_GE(Total(sprite.m_baseStats), 75);
    }
}

// The script has no exceptional draw in front because the mage does not take one. A single low
// score repeats only that ability, while a low total repeats all six, and the scripted dice line
// up only if both rules hold.
TEST_F(CreateCharAbilities, RerollsUntilTheLimitsHoldAndTheTotalReaches75) {
    ServeAbilityTables();
    Game();
    CGameSprite& sprite = Creature(MAGE, ELF);
    // First roll: 3, 3, 3, then intelligence 8 is below the mage's 9 and rolled again (12), then 3, 3: a total of 27
    // is rolled again. Second roll: 15 each, with the elf's +1 dexterity and -1 constitution.
    Script(Repeat(Dice(1, 1, 1), 3) + Dice(3, 3, 2) + Dice(4, 4, 4) + Repeat(Dice(1, 1, 1), 2) +
           Repeat(Dice(5, 5, 5), 6));
    m_screen.m_nExtraAbilityPoints = 7;
    m_screen.ResetAbilities(&sprite, 1);
    const CCreatureFileHeader& s = sprite.m_baseStats;
    EXPECT_EQ(m_screen.m_nExtraAbilityPoints, 0) << "a re-roll empties the pool";
    EXPECT_EQ(s.m_STR, 15) << "the intelligence retry took its own dice";
    EXPECT_EQ(s.m_DEX, 16);
    EXPECT_EQ(s.m_CON, 14);
    EXPECT_EQ(Total(s), 90);
    // The race's range of 3 to 18 is shifted by the elf's +1, which gives 4 to 19, so a natural 18
    // may end as 19.
    EXPECT_EQ(m_screen.m_abilityMinimum[1], 4) << "the elf's dexterity minimum moves with its adjustment";
    EXPECT_EQ(m_screen.m_abilityMaximum[1], 19);
    EXPECT_EQ(m_screen.m_abilityMinimum[3], 9) << "the mage's intelligence minimum";
}

// The creature holds 60 points in scores and the pool counts on top: 60 + 15 = 75 is kept, 60 + 14
// = 74 is rolled again. The scripted dice give 15 per ability, so a strength of 10 or 15 tells
// which way it went. A kept roll also keeps its pool.
TEST_F(CreateCharAbilities, ATotalAbove74IsKeptAndATotalOf74IsRolledAgain) {
    ServeAbilityTables();
    Game();
    CGameSprite& sprite = Creature(FIGHTER, HALFLING);
    CCreatureFileHeader& s = sprite.m_baseStats;
    struct Case {
        int pool;
        bool kept;
    };
    for (const Case& c : {Case{15, true}, Case{14, false}}) {
        s.m_STR = s.m_DEX = s.m_CON = s.m_INT = s.m_WIS = s.m_CHR = 10;
        m_screen.m_nExtraAbilityPoints = c.pool;
        Script(Repeat(Dice(5, 5, 5), 6));
        m_screen.ResetAbilities(&sprite, 0);
        EXPECT_EQ(s.m_STR, c.kept ? 10 : 15) << "pool " << c.pool;
        EXPECT_EQ(m_screen.m_nExtraAbilityPoints, c.kept ? c.pool : 0);
    }
}

// Six scores of 13 make 78, so the roll is kept; the scripted dice would give 9 per ability and
// reveal a roll. The removal of the spells must therefore not depend on whether the dice were
// thrown.
TEST_F(CreateCharAbilities, AKeptRollStillLosesTheSpellsItsClassesHeld) {
    ServeAbilityTables();
    Game();
    CGameSprite& sprite = Creature(MAGE);
    CCreatureFileHeader& s = sprite.m_baseStats;
    s.m_STR = s.m_DEX = s.m_CON = s.m_INT = s.m_WIS = s.m_CHR = 13;
    auto* known = new CCreatureFileKnownSpell{};
    // Copies the seven letters without a terminator. The rest of the field is zero because the
    // object was value-initialized with braces.
    std::memcpy(known->m_spellId, "SPWI101", 7);
    known->m_magicType = CGameSprite::BOOK_MAGE;
    // The mage's lists follow the priest's in this array, so the index PRIEST_LEVELS is the first
    // mage level. The list receives the raw pointer made above, and the test does not delete it.
    sprite.m_knownSpells[CGameSprite::PRIEST_LEVELS].AddTail(known);
    Script(Repeat(Dice(3, 3, 3), 6));
    m_screen.ResetAbilities(&sprite, 0);
    EXPECT_EQ(s.m_STR, 13) << "a total of 78 is kept";
    EXPECT_EQ(s.m_INT, 13);
    EXPECT_TRUE(sprite.m_knownSpells[CGameSprite::PRIEST_LEVELS].IsEmpty()) << "the mage's spells are gone";
}

TEST_F(CreateCharAbilities, TablesThreeDiceCannotMeetEndAfterTheBoundWithTheMinimumsAndALogLine) {
    ServeAbilityTables("19");
    Game();
    CGameSprite& sprite = Creature(FIGHTER, HALFLING);
    // After these three draws the last value repeats, so each further die shows 6 and strength is
    // 18 at best, short of 19. Without a bound on the attempts this call would not return.
    Script(Dice(6, 6, 6));
    CLogCapture log;
    m_screen.ResetAbilities(&sprite, 1);
    // The fallback takes the stricter minimum per ability: 19 from the class for strength, 3 from
    // the race for dexterity.
    EXPECT_EQ(sprite.m_baseStats.m_STR, 19);
    EXPECT_EQ(sprite.m_baseStats.m_DEX, 3);
    EXPECT_EQ(m_screen.m_nExtraAbilityPoints, 0);
    EXPECT_TRUE(log.HasPart("no ability roll met the race and class limits"));
}

TEST_F(CreateCharAbilities, StrengthShowsItsExceptionalPartAndTheTotalCountsThePool) {
    ServeAbilityTables();
    Game();
    CGameSprite& sprite = Creature(FIGHTER);
    struct Case {
        int strength;
        int exceptional;
        const char* shown;
    };
    // The part after the slash has two digits, so 100 is shown as 00 and 5 as 05. It is left out
    // when it is 0 or when strength is not 18, even if a value is stored, as with 17 and 50.
    for (const Case& c : {Case{18, 100, "18/00"}, Case{18, 5, "18/05"}, Case{18, 0, "18"}, Case{17, 50, "17"}}) {
        CCreatureFileHeader& s = sprite.m_baseStats;
        s.m_STR = static_cast<uint8_t>(c.strength);
        s.m_STRExtra = static_cast<uint8_t>(c.exceptional);
        s.m_DEX = s.m_CON = s.m_INT = s.m_WIS = s.m_CHR = 10;
        m_screen.m_nExtraAbilityPoints = 3;
        m_screen.UpdateAbilitiesPanel(&sprite);
        EXPECT_EQ(Lua("chargen.ability[1].roll"), c.shown);
        EXPECT_EQ(Lua("chargen.ability[2].roll"), "10");
        // 53 is the five other scores of 10 plus the pool of 3, so 18 gives a total of 71.
        // Exceptional strength adds nothing.
        EXPECT_EQ(Lua("chargen.totalRoll"), std::to_string(c.strength + 53));
        EXPECT_EQ(Lua("chargen.extraAbilityPoints"), "3");
    }
}

TEST_F(CreateCharAbilities, PlusAndMinusKeepToTheLimitsAndAlwaysSetTheReachedFlags) {
    ServeAbilityTables();
    Game();
    CGameSprite& sprite = Creature(FIGHTER);
    CCreatureFileHeader& s = sprite.m_baseStats;
    // The limit arrays count from 0 while the buttons count from 1: index 1 here and button 2
    // below both mean dexterity.
    m_screen.m_abilityMinimum[1] = 8;
    m_screen.m_abilityMaximum[1] = 12;
    struct Case {
        int dexterity;
        int pool;
        bool plus;
        int dexterityAfter;
        int poolAfter;
        const char* reachedMax;
        const char* reachedMin;
    };
    // Plus moves a point from the pool to the score and minus moves it back, so 11 with a pool of
    // 2 becomes 12 with 1, and 9 with 0 becomes 8 with 1. At a limit or with an empty pool both
    // stay, but the flags are still set from the score, so none is left over from the case before.
    const Case cases[] = {
        {10, 2, true, 11, 1, "false", "false"}, {11, 2, true, 12, 1, "true", "false"},
        {12, 2, true, 12, 2, "true", "false"},  {10, 0, true, 10, 0, "false", "false"},
        {9, 0, false, 8, 1, "false", "true"},   {8, 0, false, 8, 0, "false", "true"},
    };
    for (const Case& c : cases) {
        s.m_DEX = static_cast<uint8_t>(c.dexterity);
        m_screen.m_nExtraAbilityPoints = c.pool;
        m_screen.OnAbilityPlusMinusButtonClick(2, c.plus);
        EXPECT_EQ(s.m_DEX, c.dexterityAfter) << c.dexterity << (c.plus ? " plus" : " minus");
        EXPECT_EQ(m_screen.m_nExtraAbilityPoints, c.poolAfter);
        EXPECT_EQ(Lua("chargen.abilityReachedMax"), c.reachedMax);
        EXPECT_EQ(Lua("chargen.abilityReachedMin"), c.reachedMin);
    }
    EXPECT_EQ(Token("MINIMUM"), "8");
    EXPECT_EQ(Token("MAXIMUM"), "12");
    m_screen.OnAbilityPlusMinusButtonClick(7, true);
    m_screen.OnAbilityPlusMinusButtonClick(0, false);
    EXPECT_EQ(s.m_DEX, 8) << "abilities outside 1-6 change nothing";
}

// Stores a roll, overwrites the scores and the pool, and recalls. Dexterity is raised from 14 to
// 16 in between, so the recall must restore the stored score even when the current one is better.
TEST_F(CreateCharAbilities, RecallRestoresTheStoredRollAndItsPool) {
    ServeAbilityTables();
    Game();
    CGameSprite& sprite = Creature(FIGHTER);
    CCreatureFileHeader& s = sprite.m_baseStats;
    m_screen.ResetAbilitiesPanel(&sprite);
    EXPECT_FALSE(m_screen.IsAbilityRecallButtonClickable()) << "the panel reset empties the store";
    // The scores are set by hand only after the panel reset, so the test does not depend on what
    // the reset did to them.
    s.m_STR = 18;
    s.m_STRExtra = 77;
    s.m_DEX = 14;
    m_screen.m_nExtraAbilityPoints = 2;
    m_screen.OnAbilityStoreButtonClick();
    EXPECT_TRUE(m_screen.IsAbilityRecallButtonClickable());
    s.m_STR = 3;
    s.m_STRExtra = 0;
    s.m_DEX = 16;
    m_screen.m_nExtraAbilityPoints = 9;
    m_screen.OnAbilityRecallButtonClick();
    EXPECT_EQ(s.m_STR, 18);
    EXPECT_EQ(s.m_STRExtra, 77);
    EXPECT_EQ(s.m_DEX, 14);
    EXPECT_EQ(m_screen.m_nExtraAbilityPoints, 2);
    EXPECT_EQ(Lua("chargen.ability[1].roll"), "18/77");
}

// The stored roll's accessors in their own order (strength, extra, intelligence, wisdom,
// dexterity, constitution, charisma, points): recall leaves what holds 255 or a negative count.
TEST_F(CreateCharAbilities, TheStoredRollKeepsEachScoreInItsPlace) {
    // Clearing returns -1 and leaves the store in a state of its own that counts as empty.
    EXPECT_EQ(m_screen.ClearMemoryAbilities(), -1);
    EXPECT_TRUE(m_screen.IsClearMemoryAbilities());
    // The five scores from 12 to 16 all differ, so two that trade places are noticed. The extra
    // value of 255 and the points of -1 are the marks for keeping what the caller has.
    m_screen.StoreMemoryAbilities(17, 255, 12, 13, 14, 15, 16, -1);
    EXPECT_FALSE(m_screen.IsClearMemoryAbilities());
    uint8_t str = 1, extra = 50, intelligence = 1, wis = 1, dex = 1, con = 1, cha = 1;
    int32_t points = 7;
    m_screen.RecallMemoryAbilities(str, extra, intelligence, wis, dex, con, cha, points);
    EXPECT_EQ(str, 17);
    EXPECT_EQ(extra, 50) << "255 keeps the score there";
    EXPECT_EQ(intelligence, 12);
    EXPECT_EQ(wis, 13);
    EXPECT_EQ(dex, 14);
    EXPECT_EQ(con, 15);
    EXPECT_EQ(cha, 16);
    EXPECT_EQ(points, 7) << "a negative count keeps the points";
    // Each score holds the keep mark but the points are 0, so the recall changes the points alone
    // and strength stays at the 17 from before.
    m_screen.StoreMemoryAbilities(255, 255, 255, 255, 255, 255, 255, 0);
    EXPECT_FALSE(m_screen.IsClearMemoryAbilities()) << "a count of 0 is a stored roll";
    m_screen.RecallMemoryAbilities(str, extra, intelligence, wis, dex, con, cha, points);
    EXPECT_EQ(points, 0);
    EXPECT_EQ(str, 17);
}

// The arguments are sides, number of dice and how many of the lowest to drop. The draws 0, 5, 2, 3
// show 1, 6, 3, 4: together 14, and 13 once the 1 is dropped. Dice without sides add up to 0.
TEST(CreateCharDice, RollDiceSumsAndDropsTheLowest) {
    createchartest::Script({0, 5, 2, 3});
    EXPECT_EQ(CScreenCreateChar::RollDice(6, 4, 0), 1 + 6 + 3 + 4);
    createchartest::Script({0, 5, 2, 3});
    EXPECT_EQ(CScreenCreateChar::RollDice(6, 4, 1), 6 + 3 + 4);
    EXPECT_EQ(CScreenCreateChar::RollDice(0, 3, 0), 0);
    // This test has no fixture, so there is no TearDown to take the script out.
    CScreenCreateChar::RANDOM = nullptr;
}

// Proficiencies: rows 0-7 are categories; the fighter may take 89, 90 and 114, the cleric column only 90, a cleric kit
// whose column is the thief's 90 and 91, the ranger 89 and 114.
class CreateCharSkills : public CreateCharScreen {
  protected:
    // A cell is the highest number of points the column's class may put into that proficiency, and
    // 0 bars it. The columns are also addressed by number, counted from 0 at ID, which makes
    // FIGHTER 4, CLERIC 5 and THIEF 6.
    void ServeSkillTables() {
        C2DAWriter table(
            "0", {"ID", "NAME", "DESC", "MAGE", "FIGHTER", "CLERIC", "THIEF", "BARD", "PALADIN", "DRUID", "RANGER"});
        // The category rows hold 1 in each class column, so the list can leave them out only by
        // their position and not by a 0.
        for (int row = 0; row < 8; ++row)
            table.Row("CATEGORY" + std::to_string(row),
                      {std::to_string(row), "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"});
        table.Row("LARGE_SWORD", {"89", "801", "901", "0", "5", "0", "0", "0", "0", "0", "2"});
        table.Row("MACE", {"90", "802", "902", "0", "2", "2", "1", "0", "0", "0", "0"});
        table.Row("DAGGER", {"91", "803", "903", "0", "0", "0", "3", "0", "0", "0", "0"});
        table.Row("TWO_WEAPON", {"114", "804", "904", "0", "2", "0", "0", "0", "0", "0", "3"});
        Serve2DA("WeapProf", table.Text());
        // PROFICIENCY 6 sends this cleric kit to the THIEF column, where the mace allows 1 point
        // and the dagger 3, against 2 and 0 in the CLERIC column.
        Serve2DA("KitList", C2DAWriter("*", {"ROWNAME", "LOWER", "MIXED", "HELP", "ABILITIES", "PROFICIENCY",
                                             "UNUSABLE", "CLASS", "ID"})
                                .Row("0", {"NOKIT", "0", "0", "0", "*", "0", "0", "0", "0x4000"})
                                .Row("1", {"PRIESTKIT", "0", "0", "0", "*", "6", "0", "3", "0x4001"})
                                .Text());
    }
    // Flattens the published list into entries of the form id=value/maximum/minimum, so one string
    // comparison covers the order, the limits and the absence of other rows.
    std::string Listed() {
        return Lua("(function() local s = '' for i, r in ipairs(chargen.proficiency) do s = s .. r.id .. '=' .. "
                   "r.value .. '/' .. r.max .. '/' .. r.min .. ',' end return s end)()");
    }
};

TEST_F(CreateCharSkills, ProficiencyListLeavesOutTheCategoriesAndKeepsAClericToTheClericRow) {
    ServeSkillTables();
    Game();
    struct Case {
        unsigned char classId;
        uint32_t kit;
        const char* listed;
    };
    // In the last case the maximum of 1 for the mace comes from the kit's THIEF column, while the
    // plain CLERIC cell still has to be above 0. The dagger passes the first check with 3 and
    // fails the second with 0.
    const Case cases[] = {
        {FIGHTER, 0x4000, "89=0/5/0,90=0/2/0,114=0/2/0,"},
        {CLERIC, 0x4000, "90=0/2/0,"},
        {CLERIC, 0x4001, "90=0/1/0,"}, // the kit's thief column allows 91 too, the plain cleric row does not
    };
    for (const Case& c : cases) {
        CGameSprite& sprite = Creature(c.classId, HUMAN, c.kit);
        m_screen.m_nExtraProficiencySlots = 3;
        m_screen.UpdateProficienciesPanel(&sprite, 0);
        EXPECT_EQ(Listed(), c.listed) << "class " << int(c.classId) << " kit " << c.kit;
        EXPECT_EQ(Lua("chargen.extraProficiencySlots"), "3");
        EXPECT_EQ(Lua("chargen.levelingUp"), "false");
        EXPECT_EQ(Lua("currentID"), std::to_string(sprite.m_id));
    }
}

// The minimum of 2 exists only in the published list: the creature's own value is still 0, so the
// first plus stores 1 and not 3.
TEST_F(CreateCharSkills, ARangersTwoWeaponStyleKeepsItsTwoPoints) {
    ServeSkillTables();
    Game();
    CGameSprite& sprite = Creature(RANGER);
    m_screen.m_nExtraProficiencySlots = 2;
    m_screen.m_nMaxProficiency = 5;
    m_screen.UpdateProficienciesPanel(&sprite, 0);
    EXPECT_EQ(Listed(), "89=0/2/0,114=2/3/2,") << "shown at its minimum of 2 before any point is spent";
    m_screen.OnProficiencyPlusMinusButtonClick(114, true);
    EXPECT_EQ(sprite.GetActiveProficiency(114), 1) << "the first point spent counts from the creature's own value";
    // Replaces the list with a marker string. If the refused minus published the panel again, the
    // string would be overwritten by a table.
    ASSERT_EQ(luaL_dostring(g_lua, "chargen.proficiency = 'untouched'"), LUA_OK);
    // Sets the value straight to the minimum of 2, so that the next minus meets the limit.
    sprite.SetActiveProficiency(114, 2, 1);
    const int slots = m_screen.m_nExtraProficiencySlots;
    m_screen.OnProficiencyPlusMinusButtonClick(114, false);
    EXPECT_EQ(sprite.GetActiveProficiency(114), 2);
    EXPECT_EQ(m_screen.m_nExtraProficiencySlots, slots);
    EXPECT_EQ(Lua("chargen.proficiency"), "untouched") << "the refusal does not publish the panel again";
}

// A plus needs a free slot first and room below the maximum second, and the help text is published
// only when the second check fails. The screen's own limit of 5 is set above the fighter's 2 for
// the mace, so the class cell decides.
TEST_F(CreateCharSkills, PlusSpendsSlotsUpToTheMaximumThenExplains) {
    ServeSkillTables();
    Game();
    CGameSprite& sprite = Creature(FIGHTER);
    m_screen.m_nMaxProficiency = 5;
    m_screen.m_nExtraProficiencySlots = 0;
    m_screen.OnProficiencyPlusMinusButtonClick(90, true);
    EXPECT_EQ(sprite.GetActiveProficiency(90), 0);
    EXPECT_EQ(Lua("chargenProficiencyHelpText"), "nil") << "no slots: nothing to explain";
    EXPECT_FALSE(m_screen.CanSpendProficiencySlots());

    m_screen.m_nExtraProficiencySlots = 3;
    EXPECT_TRUE(m_screen.CanSpendProficiencySlots());
    m_screen.OnProficiencyPlusMinusButtonClick(90, true);
    m_screen.OnProficiencyPlusMinusButtonClick(90, true);
    EXPECT_EQ(sprite.GetActiveProficiency(90), 2);
    EXPECT_EQ(m_screen.m_nExtraProficiencySlots, 1);
    EXPECT_EQ(Lua("chargenProficiencyHelpText"), "nil");
    m_screen.OnProficiencyPlusMinusButtonClick(90, true);
    EXPECT_EQ(sprite.GetActiveProficiency(90), 2) << "the class maximum of 2 holds";
    EXPECT_EQ(m_screen.m_nExtraProficiencySlots, 1);
    // Lua yields the text number in decimal, so the expected value is converted the same way:
    // 0xF00023 is 15728675.
    EXPECT_EQ(Lua("chargenProficiencyHelpText"), std::to_string(0xF00023));
    m_screen.OnProficiencyPlusMinusButtonClick(90, false);
    EXPECT_EQ(sprite.GetActiveProficiency(90), 1);
    EXPECT_EQ(m_screen.m_nExtraProficiencySlots, 2);
    EXPECT_EQ(Listed(), "89=0/5/0,90=1/2/0,114=0/2/0,") << "each change publishes the panel again";
}

// Plus needs a point in the pool and a value below 250; minus needs a value above the floor and
// above 0. A floor of -1 sets no limit beyond 0. So 41 over a floor of 40 drops once and returns a
// point, while 40 over 40 stays.
TEST_F(CreateCharSkills, ThiefSkillsStopAtTheCapAndAtTheirFloorAndMoveNoPointStealthCannotTake) {
    ServeSkillTables();
    Game();
    CGameSprite& sprite = Creature(4);
    struct Case {
        int skill;
        int value;
        int floor;
        bool plus;
        int pool;
        int valueAfter;
        int poolAfter;
    };
    const Case cases[] = {
        {1, 40, -1, true, 2, 41, 1},  {1, 250, -1, true, 2, 250, 2}, // never past the cap
        {1, 40, -1, false, 0, 39, 1}, {1, 40, 40, false, 0, 40, 0},  // the floor holds
        {1, 41, 40, false, 0, 40, 1}, {1, 0, -1, false, 0, 0, 0},    // nothing below 0
        {6, 10, -1, true, 1, 11, 0},
    };
    for (const Case& c : cases) {
        sprite.SetSkillValue(static_cast<unsigned char>(c.skill), static_cast<unsigned char>(c.value));
        m_screen.m_skillFloor[c.skill] = c.floor;
        m_screen.m_nExtraSkillPoints = c.pool;
        m_screen.OnThiefSkillPlusMinusButtonClick(c.skill, c.plus);
        EXPECT_EQ(sprite.GetSkillValue(static_cast<unsigned char>(c.skill), 0, 1), c.valueAfter)
            << "skill " << c.skill << " at " << c.value << (c.plus ? " plus" : " minus");
        EXPECT_EQ(m_screen.m_nExtraSkillPoints, c.poolAfter);
        // Several cases share skill 1, so the floor is lifted again before the next one.
        m_screen.m_skillFloor[c.skill] = -1;
    }
    m_screen.m_nExtraSkillPoints = 3;
    // Skill 7 is stealth, and 8 and -1 lie outside the skills. None of the four clicks may change
    // the pool, in either direction.
    m_screen.OnThiefSkillPlusMinusButtonClick(7, true);
    m_screen.OnThiefSkillPlusMinusButtonClick(7, false);
    m_screen.OnThiefSkillPlusMinusButtonClick(8, true);
    m_screen.OnThiefSkillPlusMinusButtonClick(-1, false);
    EXPECT_EQ(m_screen.m_nExtraSkillPoints, 3) << "stealth has no value of its own: its buttons move no point";
}

TEST_F(CreateCharSkills, StoredSkillsAndProficiencyLines) {
    // Fills the seven stored skills with 10 to 70, so the value read back names its index: the 40
    // returned for skill 7 is the entry at index 3.
    for (int i = 0; i < 7; ++i)
        m_screen.m_levelUpSkillBase[i] = 10 * (i + 1);
    EXPECT_EQ(m_screen.GetStoredSkill(0), 10);
    EXPECT_EQ(m_screen.GetStoredSkill(6), 70);
    EXPECT_EQ(m_screen.GetStoredSkill(7), 40) << "stealth reads move silently";
    EXPECT_EQ(m_screen.GetStoredSkill(8), 0);
    // The first argument is the number of points, shown as that many plus signs; 0 and 20 both
    // give an empty line.
    EXPECT_EQ(std::string(CScreenCreateChar::UpdateProficiency(0, 0)), "");
    EXPECT_EQ(std::string(CScreenCreateChar::UpdateProficiency(20, 0)), "");
    EXPECT_EQ(std::string(CScreenCreateChar::UpdateProficiency(3, 0)), " +++\n");
}

// Completes the same character twice, outside and inside a network session. The gold must be the
// same both times, while the items survive only outside the session because item import is
// switched off.
TEST_F(CreateCharSkills, FinishingTheSkillsGivesStartingGoldAndInASessionWithoutItemImportKeepsOnlyTheFist) {
    ServeSkillTables();
    // One roll of a one-sided die plus 0, times 10, is 10 gold whatever the random source returns,
    // so no script is needed. The amount replaces the 500 set below instead of adding to it.
    Serve2DA(
        "StrtGold",
        C2DAWriter("0", {"ROLLS", "SIDES", "MODIFIER", "MULTIPLIER"}).Row("FIGHTER", {"1", "1", "0", "10"}).Text());
    Serve2DA("STWEAPON", C2DAWriter("*", {"WEAPON"}).Row("FIGHTER", {"*"}).Text());
    CVanGame& game = Game();
    game.m_multiplayerSettings.m_importingOption = 0;
    struct Case {
        uint8_t session;
        bool kept;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}}) {
        CGameSprite& sprite = Creature(FIGHTER);
        CItem** items = sprite.m_equipment.m_items;
        for (int slot : {1, 10, 20}) {
            // The slot owns its item through a raw pointer, so the old one is deleted before a new
            // one is put in its place. Slot 10 is the fist; 1 and 20 stand for the other
            // equipment.
            delete items[slot];
            items[slot] = new CItem(CResRef("NOITEM"), 0, 0, 0, 0, 0);
        }
        sprite.m_baseStats.m_gold = 500;
        // The flag belongs to the global application object, so it is raised for this one call and
        // lowered before the checks; a failed check then cannot leave a session open for later
        // tests.
        g_pQuorin->m_cNetwork.m_bSessionOpen = c.session;
        m_screen.CompleteCharacterSkills(&sprite);
        g_pQuorin->m_cNetwork.m_bSessionOpen = 0;
        EXPECT_EQ(sprite.m_baseStats.m_gold, 10u) << "the class's starting gold, whatever it carried";
        EXPECT_NE(items[10], nullptr) << "the fist stays";
        EXPECT_EQ(items[1] != nullptr, c.kept) << "session " << int(c.session);
        EXPECT_EQ(items[20] != nullptr, c.kept) << "session " << int(c.session);
    }
}

TEST_F(CreateCharSkills, TheLevelUpStepPublishesItsLinesAndTheCharacterSummary) {
    ServeSkillTables();
    EngineText(0xF004BB, "THAC0");
    EngineText(0xF00469, "Attacks");
    Game();
    CGameSprite& sprite = Creature(FIGHTER);
    sprite.m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_THAC0, 17);
    struct Case {
        int attacks;
        const char* shown;
    };
    // The attack count is a code and not a plain number: 2 and 5 are shown as they are, while 7
    // stands for three attacks in two rounds.
    for (const Case& c : {Case{2, "Attacks: 2\n"}, Case{5, "Attacks: 5\n"}, Case{7, "Attacks: 3/2\n"}}) {
        sprite.m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_NUMBEROFATTACKS, c.attacks);
        // The level-up step is what turns on the flag for leveling up and brings in the level
        // lines, each of which is published with a line break after it.
        m_screen.m_nCurrentStep = STEP_LEVELUP_PROFICIENCIES;
        m_screen.m_levelUpInfo = {CString("Level 2"), CString("More hit points")};
        m_screen.UpdateProficienciesPanel(&sprite, 0);
        EXPECT_EQ(Lua("chargen.levelInfo"), "Level 2\nMore hit points\n");
        EXPECT_EQ(Lua("chargen.levelingUp"), "true");
        const std::string info = Lua("chargen.charInfo");
        EXPECT_NE(info.find("THAC0: 17\n"), std::string::npos) << info;
        EXPECT_NE(info.find(c.shown), std::string::npos) << info;
    }
    // The step is still the level-up step here, so the flag turns false through the second
    // argument alone.
    m_screen.UpdateProficienciesPanel(&sprite, 1);
    EXPECT_EQ(Lua("chargen.levelingUp"), "false") << "the second argument only negates the flag";
}

} // namespace createchartest
