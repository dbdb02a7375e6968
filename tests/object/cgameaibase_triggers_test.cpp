/*
 * Exercises how game objects answer script conditions through EvaluateStatusTrigger. A test builds
 * creatures, doors, containers and regions, writes the fields or variables a trigger reads, and
 * compares the returned integer with an expected one. Most checks go through tables of Case rows
 * that ExpectAll evaluates in order, so state set before a table holds for its rows and later
 * changes need a further check. Triggers are given by named constant or by number, and several of
 * them also write to the evaluating object, which the tests read back after the call.
 */
#include "object/cgameaibase.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ActionTest.h"
#include "app/QuorinLua.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "core/QuIni.h"
#include "game/cvariablehash.h"
#include "script/caicondition.h"

namespace {

// Fixture on top of CActionTest, whose game, area and app objects the tests use directly. The
// helpers write raw fields and do not go through game rules, so a test has to set up every field
// its trigger depends on.
class Triggers : public CActionTest {
  protected:
    // The base tables are served first and the two small modifier tables are added to them.
    // ReactionTowardTheCreatureItMeasures depends on these numbers, so a changed row changes its
    // expected sums.
    void ServeRuleTables() override {
        CActionTest::ServeRuleTables();
        // Charisma and reputation modifiers by row (value - 1).
        Serve2DA("RMODCHR", C2DAWriter("0").Columns({"MOD"}).Row("1", {"-5"}).Row("2", {"1"}).Text());
        Serve2DA("RMODREP", C2DAWriter("0").Columns({"MOD"}).Row("1", {"-3"}).Row("2", {"2"}).Row("3", {"6"}).Text());
    }
    // A status trigger with its integers, strings and object.
    static CAITrigger Trigger(int16_t id, int32_t int1 = 0, int32_t int2 = 0, const char* str1 = "",
                              const char* str2 = "", const CAIObjectType& object = CAIObjectType()) {
        // Only int1 goes through the constructor; the other values are assigned to the members.
        // m_int3 has no parameter here, so a test that needs it sets it on the returned trigger,
        // as the point range test does.
        CAITrigger trigger(id, int1);
        trigger.m_int2 = int2;
        trigger.m_string1 = str1;
        trigger.m_string2 = str2;
        trigger.m_object.Set(object);
        return trigger;
    }
    // Resolves to whichever object evaluates the trigger, so the same trigger can mean different
    // creatures in different rows.
    static CAIObjectType Myself() { return CAIObjectType::OBJECT_MYSELF; }

    // Adds a new record with the name as given. The tests store names in upper case and then ask
    // in mixed or lower case to show that lookups ignore case.
    static void SetVariable(CVariableHash& table, const char* name, int32_t value) {
        CVariable record;
        record.SetName(name);
        record.m_intValue = value;
        table.AddKey(record);
    }
    // Replaces the whole party, as the count restarts at 0. The fixed order and the portrait order
    // get the same id at the same index, which is why the increment sits in the second assignment
    // only. Some triggers read one array and some the other, so both have to be filled.
    void JoinParty(std::initializer_list<CGameSprite*> members) {
        m_game->m_nCharacters = 0;
        for (CGameSprite* member : members) {
            m_game->m_characterFixedOrder[m_game->m_nCharacters] = member->m_id;
            m_game->m_characterPortraits[m_game->m_nCharacters++] = member->m_id;
        }
    }
    // An item that needs lore, so that it is identified only as its flags say.
    static CItem* NewItem(const char* name, uint32_t flags = 0) {
        // Serves the item file again under this name with flags 0. An item whose file flags matter
        // therefore must not be built through here, since its served file would be replaced.
        ServeItem(name, 0, 10);
        return new CItem(CResRef(name), 1, 0, 0, 0, flags);
    }
    // Writes the new item straight into the slot without looking at what was there, so it is meant
    // for empty slots. Nothing is equipped through game code, and the selected weapon stays as it
    // was.
    static void Give(CGameSprite* creature, int16_t slot, const char* item, uint32_t flags = 0) {
        creature->m_equipment.m_items[slot] = NewItem(item, flags);
    }
};

// One expectation: the trigger evaluated by the object answers the value.
struct Case {
    // Printed when the row fails; it is the only hint which row of a table was wrong.
    const char* what;
    // The object that evaluates, not the one being asked about. The latter is the object inside
    // the trigger.
    CGameAIBase* object;
    CAITrigger trigger;
    // An int and not a bool, because some triggers answer with the masked bits themselves, such as
    // 4 for area flags.
    int expected;
};

// Uses EXPECT and not ASSERT, so a failing row does not hide the rows after it or skip the
// clean-up of the calling test. Rows share one world and run in order, so anything a trigger
// writes is seen by later rows.
void ExpectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(c.object->EvaluateStatusTrigger(c.trigger), c.expected) << c.what;
}

} // namespace

// Covers the ways a trigger finds its object, by id, by script name or as the evaluator, together
// with the equal, greater and less forms of the comparisons.
TEST_F(Triggers, FindingModesAndComparisonTriples) {
    CGameSprite* self = MakeCreature(CPoint(100, 100));
    CGameSprite* other = MakeCreature(CPoint(120, 100), CAIObjectType::EA_ENEMY);
    other->m_typeAI.m_alignment = CAIObjectType::CHAOTIC_EVIL;
    other->m_typeAI.m_name = "BANDIT";
    // The name on the creature alone is not what the test relies on; the area also gets a named
    // entry, so that the selector by name below leads to this creature.
    m_area->AddNamedObject("BANDIT", other->m_id);
    other->m_baseStats.m_hitPoints = 12;
    other->m_baseStats.m_morale = 200;
    other->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_STR, 17);
    other->m_nModalState = 2;
    m_game->m_nPartyGold = 5;
    CGameDoor* door = Make<CGameDoor>(CPoint(50, 50));
    const CAIObjectType o = Selector(other->m_id);
    // Carries no instance id (-1), only a name, and in lower case while the area entry is in upper
    // case. A hit proves that the lookup goes by name and ignores case.
    const CAIObjectType byName(0, 0, 0, 0, 0, 0, 0, -1, nullptr, CString("bandit"));
    const CAIObjectType d = Selector(door->m_id);

    // The door is asked for 0 hit points and the answer must still be 0: a door read as having no
    // hit points would wrongly match. For morale, 200 + 256 = 456 has the low byte 200 and so
    // equals it, while -100 has the low byte 156 and 200 > 156. RACE holds by name but not through
    // the id selector, since that family takes the selector's own fields and does not resolve
    // them.
    ExpectAll({
        // Q: creatures only.
        {"HP equal", self, Trigger(CAITrigger::HP, 12, 0, "", "", o), 1},
        {"HP greater", self, Trigger(CAITrigger::HPGT, 11, 0, "", "", o), 1},
        {"HP greater, equal value", self, Trigger(CAITrigger::HPGT, 12, 0, "", "", o), 0},
        {"HP less", self, Trigger(CAITrigger::HPLT, 13, 0, "", "", o), 1},
        {"HP of a door", self, Trigger(CAITrigger::HP, 0, 0, "", "", d), 0},
        {"HP by script name", self, Trigger(CAITrigger::HP, 12, 0, "", "", byName), 1},
        {"CHECKSTAT", self, Trigger(CAITrigger::CHECKSTAT, 17, CDerivedStats::OFFSET_STR, "", "", o), 1},
        {"CHECKSTATLT", self, Trigger(CAITrigger::CHECKSTATLT, 18, CDerivedStats::OFFSET_STR, "", "", o), 1},
        // Morale compares its byte with the low byte of int1, unsigned.
        {"MORALE low byte", self, Trigger(CAITrigger::MORALE, 200 + 256, 0, "", "", o), 1},
        {"MORALEGT unsigned", self, Trigger(CAITrigger::MORALEGT, -100, 0, "", "", o), 1},
        // Party gold is unsigned: -1 is the largest amount.
        {"PARTYGOLDLT -1", self, Trigger(CAITrigger::PARTYGOLDLT, -1), 1},
        {"PARTYGOLDGT -1", self, Trigger(CAITrigger::PARTYGOLDGT, -1), 0},
        {"PARTYGOLD", self, Trigger(CAITrigger::PARTYGOLD, 5), 1},
        // S: any scriptable object; SC creatures only; SA any object.
        {"EXISTS door", self, Trigger(CAITrigger::EXISTS, 0, 0, "", "", d), 1},
        {"EXISTS nobody", self, Trigger(CAITrigger::EXISTS, 0, 0, "", "", Selector(999999)), 0},
        {"SC on a door", self, Trigger(0x40ea, 0, 0, "", "", d), 0},
        // T: the target, a creature.
        {"MODALSTATEOBJECT", self, Trigger(CAITrigger::MODALSTATEOBJECT, 2, 0, "", "", o), 1},
        {"MODALSTATEOBJECT other", self, Trigger(CAITrigger::MODALSTATEOBJECT, 1, 0, "", "", o), 0},
        // M: the named object's own fields against a template.
        {"ALLEGIANCE by name", self, Trigger(CAITrigger::ALLEGIANCE, CAIObjectType::EA_EVILCUTOFF, 0, "", "", byName),
         1},
        {"ALLEGIANCE of myself", self,
         Trigger(CAITrigger::ALLEGIANCE, CAIObjectType::EA_EVILCUTOFF, 0, "", "", Myself()), 0},
        {"ALIGNMENT group", self, Trigger(CAITrigger::ALIGNMENT, 0x30, 0, "", "", byName), 1},
        {"ALIGNMENT other", self, Trigger(CAITrigger::ALIGNMENT, CAIObjectType::LAWFUL_GOOD, 0, "", "", byName), 0},
        {"RACE by name", self, Trigger(CAITrigger::RACE, 1, 0, "", "", byName), 1},
        {"RACE of a selector as written", self, Trigger(CAITrigger::RACE, 1, 0, "", "", o), 0},
        {"AITRUE", door, Trigger(CAITrigger::AITRUE), 1},
    });
}

// The base comes from the evaluating creature, while charisma and reputation come from the
// creature in the trigger. Swapping the two would read statistics this test never set.
TEST_F(Triggers, ReactionTowardTheCreatureItMeasures) {
    CGameSprite* self = MakeCreature(CPoint(100, 100));
    CGameSprite* visitor = MakeCreature(CPoint(120, 100));
    self->m_reactionBase = 10;
    // The table rows differ from each other, so an index off by one shows: charisma 2 has to take
    // the second row (1, not -5) and reputation 3 the third (6, not 2).
    visitor->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_CHR, 2);
    visitor->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_REPUTATION, 3);
    const CAIObjectType v = Selector(visitor->m_id);
    // 10 + 1 (charisma 2) + 6 (reputation 3).
    ExpectAll({
        {"reaction", self, Trigger(CAITrigger::REACTION, 17, 0, "", "", v), 1},
        {"reaction greater", self, Trigger(CAITrigger::REACTIONGT, 16, 0, "", "", v), 1},
        {"reaction less", self, Trigger(CAITrigger::REACTIONLT, 17, 0, "", "", v), 0},
        {"reaction of a door", self, Trigger(CAITrigger::REACTION, 10, 0, "", "", Selector(Make<CGameDoor>()->m_id)),
         0},
    });
}

// A class condition may name a class or a group number. Sorcerer satisfies its own class, group
// 202 and also plain mage, but not group 203.
TEST_F(Triggers, ClassMatchesThroughClassGroupsAndTheActiveClass) {
    CGameSprite* self = MakeCreature(CPoint(100, 100));
    CGameSprite* mage = MakeCreature(CPoint(120, 100));
    mage->m_typeAI.m_class = CAIObjectType::C_SORCERER;
    const CAIObjectType o = Selector(mage->m_id);
    ExpectAll({
        {"own class", self, Trigger(CAITrigger::CLASS, CAIObjectType::C_SORCERER, 0, "", "", o), 1},
        {"mage group 202", self, Trigger(CAITrigger::CLASS, 202, 0, "", "", o), 1},
        {"mage matches sorcerer", self, Trigger(CAITrigger::CLASS, CAIObjectType::C_MAGE, 0, "", "", o), 1},
        {"fighter group", self, Trigger(CAITrigger::CLASS, 203, 0, "", "", o), 0},
    });
}

// The first six characters of the string pick the table and the rest is the variable name:
// GLOBALQuest reads Quest from the game table, LOCALS the creature's own, MYAREA the evaluator's
// area and AR0100 the area of that name.
TEST_F(Triggers, VariablesResolveTheirScopeFromTheFirstSixCharacters) {
    CGameSprite* creature = MakeCreature(CPoint(100, 100));
    CGameDoor* door = Make<CGameDoor>(CPoint(50, 50));
    // FIRST and SECOND hold the same value for the trigger that compares two variables, and
    // WHOLENAME carries no scope prefix for the triggers that take the whole string as a global
    // name.
    SetVariable(m_game->m_variables, "QUEST", 3);
    SetVariable(m_game->m_variables, "WHOLENAME", 9);
    SetVariable(m_game->m_variables, "FIRST", 4);
    SetVariable(m_game->m_variables, "SECOND", 4);
    // The creature reaches its variables through a pointer, while those of the game and the area
    // are plain members. The door rows show what happens when an object has no such table.
    SetVariable(*creature->m_localVariables, "TALKED", 2);
    SetVariable(m_area->m_variables, "BRIDGE", 1);

    // A missing variable and a missing table are different things. GLOBALNOTSET reads 0 and so
    // equals 0, but LOCALS on a door and an area that is not loaded answer 0 even when asked for
    // the value 0. In the two-variable forms a missing name also counts as 0: FIRST 4 > 0, and 0 <
    // TALKED 2.
    ExpectAll({
        {"global", door, Trigger(CAITrigger::GLOBAL, 3, 0, "GLOBALQuest"), 1},
        {"global lower case", door, Trigger(CAITrigger::GLOBAL, 3, 0, "globalquest"), 1},
        {"global greater", door, Trigger(CAITrigger::GLOBALGT, 2, 0, "GLOBALQUEST"), 1},
        {"global less", door, Trigger(CAITrigger::GLOBALLT, 3, 0, "GLOBALQUEST"), 0},
        {"missing reads 0", door, Trigger(CAITrigger::GLOBAL, 0, 0, "GLOBALNOTSET"), 1},
        {"missing greater than -1", door, Trigger(CAITrigger::GLOBALGT, -1, 0, "GLOBALNOTSET"), 1},
        {"missing less than 1", door, Trigger(CAITrigger::GLOBALLT, 1, 0, "GLOBALNOTSET"), 1},
        {"locals of a creature", creature, Trigger(CAITrigger::GLOBAL, 2, 0, "LOCALStalked"), 1},
        {"locals of a door", door, Trigger(CAITrigger::GLOBAL, 0, 0, "LOCALSTALKED"), 0},
        {"my area", door, Trigger(CAITrigger::GLOBAL, 1, 0, "MYAREABRIDGE"), 1},
        {"area by name", door, Trigger(CAITrigger::GLOBAL, 1, 0, "AR0100BRIDGE"), 1},
        {"area not loaded", door, Trigger(CAITrigger::GLOBAL, 0, 0, "AR9999BRIDGE"), 0},
        {"whole name global", door, Trigger(0x40c6, 9, 0, "WholeName"), 1},
        {"whole name greater", door, Trigger(0x40c7, 8, 0, "WHOLENAME"), 1},
        {"whole name less", door, Trigger(0x40c8, 9, 0, "WHOLENAME"), 0},
        {"two globals equal", door, Trigger(0x4098, 0, 0, "FIRST", "SECOND"), 1},
        {"two globals greater", door, Trigger(0x4099, 0, 0, "FIRST", "NOTSET"), 1},
        {"two locals less", creature, Trigger(0x409d, 0, 0, "NOTSET", "TALKED"), 1},
        {"two locals of a door", door, Trigger(0x409b, 0, 0, "A", "B"), 0},
    });
}

// Timers keep the name in the first string and the scope in the second, unlike the variable
// triggers with their six-character prefix. Unlike variables, a missing timer is neither expired
// nor running, so both questions answer 0.
TEST_F(Triggers, TimersCompareWithTheirClockAndFailWhenMissing) {
    CGameDoor* door = Make<CGameDoor>(CPoint(50, 50));
    // The two clocks get different values, so that a trigger reading the wrong one fails: NOW is
    // 1000 and matches game time, REALNOW is 500 and matches real time.
    m_game->m_worldTimer.m_gameTime = 1000;
    m_game->m_nRealTime = 500;
    SetVariable(m_game->m_variables, "PAST", 999);
    SetVariable(m_game->m_variables, "NOW", 1000);
    SetVariable(m_game->m_variables, "LATER", 1001);
    SetVariable(m_area->m_variables, "REALNOW", 500);
    // Timers are unsigned: a negative value lies far in the future.
    SetVariable(m_game->m_variables, "FAR", -1);

    // Expired means strictly past: 999 against clock 1000 has expired, 1000 has not. FAR, stored
    // as -1, reads as 4294967295 and so still lies ahead of 1000. GLOBALNOW with scope GLOBAL
    // looks for a variable with that full name, which does not exist.
    ExpectAll({
        {"exact", door, Trigger(CAITrigger::GLOBALTIMEREXACT, 0, 0, "now", "GLOBAL"), 1},
        {"expired", door, Trigger(CAITrigger::GLOBALTIMEREXPIRED, 0, 0, "PAST", "global"), 1},
        {"not expired yet", door, Trigger(CAITrigger::GLOBALTIMEREXPIRED, 0, 0, "NOW", "GLOBAL"), 0},
        {"not expired", door, Trigger(CAITrigger::GLOBALTIMERNOTEXPIRED, 0, 0, "LATER", "GLOBAL"), 1},
        {"unsigned", door, Trigger(CAITrigger::GLOBALTIMERNOTEXPIRED, 0, 0, "FAR", "GLOBAL"), 1},
        {"missing expired", door, Trigger(CAITrigger::GLOBALTIMEREXPIRED, 0, 0, "NONE", "GLOBAL"), 0},
        {"missing not expired", door, Trigger(CAITrigger::GLOBALTIMERNOTEXPIRED, 0, 0, "NONE", "GLOBAL"), 0},
        {"scope from str2 only", door, Trigger(CAITrigger::GLOBALTIMEREXACT, 0, 0, "GLOBALNOW", "GLOBAL"), 0},
        {"real time exact", door, Trigger(0x40b5, 0, 0, "REALNOW", "MYAREA"), 1},
        {"real time expired", door, Trigger(0x40b6, 0, 0, "REALNOW", "MYAREA"), 0},
        {"game time is not real time", door, Trigger(0x40b5, 0, 0, "NOW", "GLOBAL"), 0},
    });
    // One tick more puts the clock past the timer, 500 < 501, so the row that answered 0 at 500
    // now answers 1.
    m_game->m_nRealTime = 501;
    EXPECT_EQ(door->EvaluateStatusTrigger(Trigger(0x40b6, 0, 0, "REALNOW", "MYAREA")), 1);
}

// Checks the borders between hours, parts of the day and days, one value on each side of a border
// where a mistake by one would show.
TEST_F(Triggers, TimeOfDayHoursAndDays) {
    CGameDoor* door = Make<CGameDoor>(CPoint(50, 50));
    // The clock is part of each case here, so the shared Case rows do not fit: they have no place
    // for a state that changes between rows.
    struct TimeCase {
        uint32_t time;
        int16_t id;
        int32_t int1;
        int expected;
    };
    const uint32_t day = CTimerWorld::TIMESCALE_MSEC_PER_DAY;
    // Hours are rounded to the nearest, in steps of 4500: 2249 is still hour 0, 2250 is hour 1,
    // and (6750 + 2250) / 4500 = 2. Time day - 2250 already rounds to the next midnight, hour 0,
    // and whole days drop out. Part 3 runs from 27000 to 31499, part 0 to 94499, part 1 to 98999,
    // and part 2 from 99000 across midnight to 26999. Days count from 1, so 3 * day lies in day 4.
    const TimeCase cases[] = {
        {2249, CAITrigger::TIME, 0, 1},
        {2250, CAITrigger::TIME, 1, 1},
        {2250, CAITrigger::TIME, 0, 0},
        {day - 2250, CAITrigger::TIME, 0, 1},
        {5 * day + 6750, CAITrigger::TIMEGT, 1, 1},
        {6750, CAITrigger::TIMELT, 2, 0},
        {26999, CAITrigger::TIMEOFDAY, 2, 1},
        {27000, CAITrigger::TIMEOFDAY, 3, 1},
        {31499, CAITrigger::TIMEOFDAY, 3, 1},
        {31500, CAITrigger::TIMEOFDAY, 0, 1},
        {94499, CAITrigger::TIMEOFDAY, 0, 1},
        {94500, CAITrigger::TIMEOFDAY, 1, 1},
        {98999, CAITrigger::TIMEOFDAY, 1, 1},
        {99000, CAITrigger::TIMEOFDAY, 2, 1},
        {99000, CAITrigger::TIMEOFDAY, 1, 0},
        {50000, CAITrigger::TIMEOFDAY, 4, 0},
        {0, 0x40a2, 1, 1},
        {day - 1, 0x40a2, 1, 1},
        {day, 0x40a2, 2, 1},
        {3 * day, 0x40a3, 3, 1},
        {3 * day, 0x40a4, 4, 0},
    };
    for (const TimeCase& c : cases) {
        // Set before each evaluation, as the door has no clock of its own in this test and the
        // trigger reads the game's.
        m_game->m_worldTimer.m_gameTime = c.time;
        EXPECT_EQ(door->EvaluateStatusTrigger(Trigger(c.id, c.int1)), c.expected) << c.time << " " << c.id;
    }
}

// Deaths are ordinary global variables named SPRITE_IS_DEAD plus the script name, so setting one
// is enough and no creature has to exist. A missing counter is 0: NUMDEAD 0 holds for WOLF, while
// DEAD needs a count above 0.
TEST_F(Triggers, DeathCountersReadTheDeadPrefix) {
    CGameDoor* door = Make<CGameDoor>(CPoint(50, 50));
    SetVariable(m_game->m_variables, "SPRITE_IS_DEADGUARD", 2);
    ExpectAll({
        {"never died", door, Trigger(CAITrigger::NUMDEAD, 0, 0, "WOLF"), 1},
        {"never died is not dead", door, Trigger(CAITrigger::DEAD, 0, 0, "WOLF"), 0},
        {"dead twice", door, Trigger(CAITrigger::NUMDEAD, 2, 0, "guard"), 1},
        {"dead", door, Trigger(CAITrigger::DEAD, 0, 0, "GUARD"), 1},
        {"more than one", door, Trigger(CAITrigger::NUMDEADGT, 1, 0, "GUARD"), 1},
        {"less than two", door, Trigger(CAITrigger::NUMDEADLT, 2, 0, "GUARD"), 0},
    });
}

// Follows the triggers that divide, with a divisor of 0, with INT_MIN and with ordinary values.
TEST_F(Triggers, NumbersDivideSafely) {
    CGameSprite* self = MakeCreature(CPoint(100, 100));
    self->m_baseStats.m_hitPoints = 7;
    self->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, 0);
    // Maximum hit points 0 divide by 1: 700 percent.
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(CAITrigger::HPPERCENT, 700, 0, "", "", Myself())), 1);
    // 7 of 14 hit points gives 7 * 100 / 14 = 50 percent, which the equal, greater and less forms
    // then test from both sides.
    self->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, 14);
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(CAITrigger::HPPERCENT, 50, 0, "", "", Myself())), 1);
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(CAITrigger::HPPERCENTGT, 49, 0, "", "", Myself())), 1);
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(CAITrigger::HPPERCENTLT, 50, 0, "", "", Myself())), 0);
    // While effects rebuild the statistics, the copy from before counts.
    self->m_tempStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, 7);
    // From here on the maximum comes from m_tempStats: 7 of 7 is 100 percent, whereas the derived
    // statistics still hold 14 and would give 50.
    self->m_derivedStatsReady = 0;
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(CAITrigger::HPPERCENT, 100, 0, "", "", Myself())), 1);

    // RANDOMNUM (5, 5) holds for one fifth of the random values; RANDOMNUMGT with 0 always.
    int fifth = 0;
    int always = 0;
    // The count is not a multiple of 5, which makes the total tell the remainders apart: remainder
    // 4 occurs 6553 times in 0 to 32766, but remainders 0 and 1 occur 6554 times.
    const int values = 32767;
    for (int r = 0; r < values; ++r) {
        self->m_nRandomValue = r;
        // The trigger maps the random value to 1 to 5 as r % 5 + 1, so asking for 5 picks
        // remainder 4. Adding up the answers works because a match has to be exactly 1.
        fifth += self->EvaluateStatusTrigger(Trigger(CAITrigger::RANDOMNUM, 5, 5));
        always += self->EvaluateStatusTrigger(Trigger(CAITrigger::RANDOMNUMGT, 5, 0));
    }
    EXPECT_EQ(fifth, values / 5);
    EXPECT_EQ(always, values);
    // Value 3 becomes 3 % 5 + 1 = 4, which is less than 5.
    self->m_nRandomValue = 3;
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(CAITrigger::RANDOMNUMLT, 5, 5)), 1);

    // int1 0 answers 0 for every division; INT_MIN divides without overflow.
    self->m_nScriptPasses = INT_MIN;
    self->m_nDeferredPasses = 0;
    // With int2 at -5 the greater form would hold for any random result, so an answer of 0 shows
    // that a zero int1 ends the trigger before the comparison.
    for (int16_t id : {CAITrigger::DELAY, CAITrigger::RANDOMNUM, CAITrigger::RANDOMNUMGT, CAITrigger::RANDOMNUMLT})
        EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(id, 0, -5)), 0) << id;
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(CAITrigger::DELAY, -1)), 1);
    // DELAY holds when the pass count is a multiple of int1: 10 % 5 = 0 answers 1 and 10 % 4 = 2
    // answers 0.
    self->m_nScriptPasses = 10;
    self->m_nDeferredPasses = 0;
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(CAITrigger::DELAY, 5)), 1);
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(CAITrigger::DELAY, 4)), 0);
}

// Uses a party of three whose second member is dead, to show which triggers count the dead, which
// array they read and what happens when a member id leads nowhere.
TEST_F(Triggers, PartyLoopsAndMembership) {
    CGameSprite* first = MakeCreature(CPoint(100, 100), CAIObjectType::EA_PC);
    CGameSprite* second = MakeCreature(CPoint(120, 100), CAIObjectType::EA_PC);
    CGameSprite* third = MakeCreature(CPoint(140, 100), CAIObjectType::EA_PC);
    CGameDoor* door = Make<CGameDoor>(CPoint(50, 50));
    // The levels sum to 4 + 7 + 9 = 20, so the integer average over three members is 6.
    first->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 4);
    second->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 7);
    third->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 9);
    // The third member holds an identified and an unidentified sword, the first only an
    // unidentified one. This makes three swords in the party and lets the identified check depend
    // on which members are found.
    Give(third, 20, "SWORD", CItem::FLAG_IDENTIFIED);
    Give(third, 21, "SWORD");
    Give(first, 22, "SWORD");
    // The dead member stays in the party size of 3 but not among the 2 living ones. INPARTY
    // refuses it, while 0x40d3 accepts it.
    second->m_generalState |= CGameSprite::STATE_DEAD;

    // Average party level is false for an empty party.
    EXPECT_EQ(door->EvaluateStatusTrigger(Trigger(0x40d7, 0)), 0);

    // Must come after the check on the empty party above. That check asks for an average of 0, so
    // its answer of 0 is a refusal and not a mere mismatch.
    JoinParty({first, second, third});
    // Trigger 0x4090 has two uses. With an object, int1 is the position in the fixed order that
    // this creature must have; without one, int1 is the slot whose member must exist and be alive.
    // Slots 6 and -1 lie outside the party and answer 0.
    ExpectAll({
        {"party has item", door, Trigger(CAITrigger::PARTYHASITEM, 0, 0, "sword"), 1},
        {"party lacks item", door, Trigger(CAITrigger::PARTYHASITEM, 0, 0, "BOW"), 0},
        {"items in the party", door, Trigger(CAITrigger::NUMITEMSPARTY, 3, 0, "SWORD"), 1},
        {"identified item", door, Trigger(0x40a9, 0, 0, "SWORD"), 0},
        {"party size", door, Trigger(CAITrigger::NUMINPARTY, 3), 1},
        {"living members", door, Trigger(0x40b8, 2), 1},
        {"average level", door, Trigger(0x40d7, 6), 1},
        {"in party alive", door, Trigger(CAITrigger::INPARTY, 0, 0, "", "", Selector(first->m_id)), 1},
        {"in party dead", door, Trigger(CAITrigger::INPARTY, 0, 0, "", "", Selector(second->m_id)), 0},
        {"in party dead included", door, Trigger(0x40d3, 0, 0, "", "", Selector(second->m_id)), 1},
        {"fixed order position", door, Trigger(0x4090, 2, 0, "", "", Selector(third->m_id)), 1},
        {"fixed order wrong position", door, Trigger(0x4090, 1, 0, "", "", Selector(third->m_id)), 0},
        {"fixed order by slot", door, Trigger(0x4090, 0), 1},
        {"fixed order dead slot", door, Trigger(0x4090, 1), 0},
        {"fixed order slot 6", door, Trigger(0x4090, 6), 0},
        {"fixed order slot -1", door, Trigger(0x4090, -1), 0},
    });

    // A member that no longer resolves stops the party loops, even before a member with the item.
    m_game->m_characterPortraits[1] = 999999;
    // Still 1, because the first member carries a sword and is reached before the id at index 1
    // that leads nowhere.
    EXPECT_EQ(door->EvaluateStatusTrigger(Trigger(CAITrigger::PARTYHASITEM, 0, 0, "SWORD")), 1);
    // Now the very first id fails, so the loops end at once and the two swords of the third member
    // are neither found nor counted. Only the portrait order is changed; the fixed order keeps the
    // old ids.
    m_game->m_characterPortraits[0] = 999999;
    EXPECT_EQ(door->EvaluateStatusTrigger(Trigger(CAITrigger::PARTYHASITEM, 0, 0, "SWORD")), 0);
    EXPECT_EQ(door->EvaluateStatusTrigger(Trigger(CAITrigger::NUMITEMSPARTY, 2, 0, "SWORD")), 0);
    // ... while the item check that skips it finds the identified sword.
    EXPECT_EQ(door->EvaluateStatusTrigger(Trigger(0x40a9, 0, 0, "SWORD")), 1);
    // The lookup failure counts in the divisor of the average level: (0 + 0 + 9) / 3.
    EXPECT_EQ(door->EvaluateStatusTrigger(Trigger(0x40d7, 3)), 1);
}

// A creature on the overflow list counts as in the party, under the same rule for the dead as a
// regular member.
TEST_F(Triggers, InPartyLooksIntoTheOverflowList) {
    CGameSprite* member = MakeCreature(CPoint(100, 100), CAIObjectType::EA_PC);
    CGameSprite* waiting = MakeCreature(CPoint(120, 100), CAIObjectType::EA_PC);
    waiting->m_typeAI.m_name = "WAITER";
    CGameDoor* door = Make<CGameDoor>(CPoint(50, 50));
    JoinParty({member});
    const CAIObjectType waiter = Selector(waiting->m_id);
    EXPECT_EQ(door->EvaluateStatusTrigger(Trigger(CAITrigger::INPARTY, 0, 0, "", "", waiter)), 0);
    m_game->AddCharacterToOverflow(waiting->m_id);
    // Added a second time on purpose: the list has to keep one entry per creature.
    m_game->AddCharacterToOverflow(waiting->m_id);
    EXPECT_EQ(m_game->m_lCharacterOverflow.GetCount(), 1);
    EXPECT_EQ(door->EvaluateStatusTrigger(Trigger(CAITrigger::INPARTY, 0, 0, "", "", waiter)), 1);
    // Death removes the creature from INPARTY but not from 0x40d3, and it stays on the list.
    waiting->m_generalState |= CGameSprite::STATE_DEAD;
    EXPECT_EQ(door->EvaluateStatusTrigger(Trigger(CAITrigger::INPARTY, 0, 0, "", "", waiter)), 0);
    EXPECT_EQ(door->EvaluateStatusTrigger(Trigger(0x40d3, 0, 0, "", "", waiter)), 1);
}

// Distances are compared as squares of whole cells, 16 wide and 12 high, so the position inside a
// cell does not matter. The 11 added to the y of the near creature keeps it in row 14: 179 / 12 =
// 14.
TEST_F(Triggers, RangesAreMeasuredInSearchMapCells) {
    CGameSprite* self = MakeCreature(CPoint(160, 120));                        // cell (10, 10)
    CGameSprite* near = MakeCreature(CPoint(160 + 3 * 16, 120 + 4 * 12 + 11)); // cell (13, 14): 25 cells²
    const CAIObjectType n = Selector(near->m_id);
    // Packs x into the upper and y into the lower 16 bits: (160, 125) lies in cell (10, 10), the
    // same as (160, 120). BADSPOT has only a y part, so its x is 0 and it does not count as a
    // point.
    SetVariable(m_game->m_variables, "SPOT", (160 << 16) | 125);
    SetVariable(m_game->m_variables, "BADSPOT", 125);
    // A range of n reaches (n + 1)² squared cells: range 4 gives 25 and just covers the 9 + 16 =
    // 25 between the two creatures, range 3 gives 16 and does not. INT_MAX has to hold as well, so
    // adding 1 and squaring must not wrap. The row with the destination unset relies on
    // m_ptMoveDestination not being written until after this table.
    ExpectAll({
        {"range 4 reaches 5 cells", self, Trigger(CAITrigger::RANGE, 4, 0, "", "", n), 1},
        {"range 3 does not", self, Trigger(CAITrigger::RANGE, 3, 0, "", "", n), 0},
        {"huge range", self, Trigger(CAITrigger::RANGE, INT_MAX, 0, "", "", n), 1},
        {"line of sight in range", self, Trigger(CAITrigger::LOS, 4, 0, "", "", n), 1},
        {"line of sight out of range", self, Trigger(CAITrigger::LOS, 3, 0, "", "", n), 0},
        {"same area", self, Trigger(0x40cb, 0, 0, "", "", n), 1},
        {"point out of range", self, Trigger(0x40e3, 208, 167, "", "", Myself()), 0},
        {"point without coordinates", self, Trigger(0x40e3, 0, 120, "", "", Myself()), 0},
        // The same cell at radius 0 only; the point of a variable is x << 16 | y.
        {"variable point same cell", self, Trigger(0x40e4, 0, 0, "GLOBALSPOT", "", Myself()), 1},
        {"variable point other cell", near, Trigger(0x40e4, 0, 0, "GLOBALSPOT", "", Myself()), 0},
        {"variable point radius 5", near, Trigger(0x40e4, 5, 0, "GLOBALSPOT", "", Myself()), 1},
        {"variable point x 0", self, Trigger(0x40e4, 100, 0, "GLOBALBADSPOT", "", Myself()), 0},
        {"huge radius", near, Trigger(0x40e4, INT_MAX, 0, "GLOBALSPOT", "", Myself()), 1},
        {"destination unset", self, Trigger(0x40e4, 100, 0, "GLOBALNOSPOT", "", Myself()), 0},
    });
    // Without the variable a creature's move destination counts.
    self->m_ptMoveDestination = CPoint(170, 125);
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(0x40e4, 0, 0, "GLOBALNOSPOT", "", Myself())), 1);
    // (int3 + 1)² is the radius of the point test.
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(0x40e3, 160, 120 + 12 * 3, "", "", Myself())), 0);
    // The point is three rows down, 9 squared cells away. With m_int3 at 0 the limit is 1, with 2
    // it is (2 + 1)² = 9, which just reaches it.
    CAITrigger wide = Trigger(0x40e3, 160, 120 + 12 * 3, "", "", Myself());
    wide.m_int3 = 2;
    EXPECT_EQ(self->EvaluateStatusTrigger(wide), 1);
    // A door outside any area is in no range.
    CGameDoor* loose = Make<CGameDoor>();
    EXPECT_EQ(loose->EvaluateStatusTrigger(Trigger(CAITrigger::RANGE, 1000, 0, "", "", n)), 0);
}

// SEE respects invisibility and DETECT does not. A success is remembered in m_lSeen of the
// evaluating object, so the order of the calls matters to the checks between them.
TEST_F(Triggers, SeeingAndDetectingRememberWhatWasSeen) {
    CGameSprite* seer = MakeCreature(CPoint(100, 100));
    CGameSprite* ghost = MakeCreature(CPoint(160, 100), CAIObjectType::EA_ENEMY);
    CGameSprite* friendly = MakeCreature(CPoint(130, 100), CAIObjectType::EA_PC);
    // Makes the ghost invisible; the rows below differ only in who looks and how.
    ghost->m_generalState |= 0x10;
    JoinParty({friendly});
    const CAIObjectType g = Selector(ghost->m_id);

    EXPECT_EQ(seer->EvaluateStatusTrigger(Trigger(CAITrigger::SEE, 0, 0, "", "", g)), 0);
    // A failed SEE must leave no trace. This has to be read before the DETECT below, which fills
    // the field.
    EXPECT_EQ(seer->m_lSeen.m_instance, -1);
    EXPECT_EQ(seer->EvaluateStatusTrigger(Trigger(CAITrigger::DETECT, 0, 0, "", "", g)), 1);
    EXPECT_EQ(seer->m_lSeen.m_instance, ghost->m_id);
    EXPECT_EQ(seer->m_lSeen.m_enemyAlly, CAIObjectType::EA_ENEMY);
    // A creature with the see-invisible statistic sees it, and so does everyone during a
    // cut-scene; objects other than creatures always do.
    CGameSprite* sharp = MakeCreature(CPoint(90, 100));
    sharp->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SEEINVISIBLE, 1);
    EXPECT_EQ(sharp->EvaluateStatusTrigger(Trigger(CAITrigger::SEE, 0, 0, "", "", g)), 1);
    // Changes the mode for the whole game, so it is put back right after the check. Otherwise the
    // later SEE that expects 0 would succeed.
    m_game->m_cGameSave.m_inputMode = CVanGame::INTERFACE_STATE_CUTSCENE;
    EXPECT_EQ(seer->EvaluateStatusTrigger(Trigger(CAITrigger::SEE, 0, 0, "", "", g)), 1);
    m_game->m_cGameSave.m_inputMode = 0;
    CGameDoor* door = Make<CGameDoor>(CPoint(110, 100));
    EXPECT_EQ(door->EvaluateStatusTrigger(Trigger(CAITrigger::SEE, 0, 0, "", "", g)), 1);

    // The nearest search: the visible enemy is found, the invisible one only by DETECT.
    const CAIObjectType enemy(CAIObjectType::EA_ENEMY, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(seer->EvaluateStatusTrigger(Trigger(CAITrigger::SEE, 0, 0, "", "", enemy)), 0);
    EXPECT_EQ(seer->EvaluateStatusTrigger(Trigger(CAITrigger::DETECT, 0, 0, "", "", enemy)), 1);
    EXPECT_EQ(seer->m_lSeen.m_instance, ghost->m_id);

    // Seeing a party member sets the seer's own visible countdown to 8.
    seer->m_nVisibleCountdown = 0;
    EXPECT_EQ(seer->EvaluateStatusTrigger(Trigger(CAITrigger::SEE, 0, 0, "", "", Selector(friendly->m_id))), 1);
    EXPECT_EQ(seer->m_nVisibleCountdown, 8);
    EXPECT_EQ(seer->m_lSeen.m_instance, friendly->m_id);

    // A creature that is not present is not seen; nor is anything from outside an area.
    friendly->SetActiveAI(0);
    EXPECT_EQ(seer->EvaluateStatusTrigger(Trigger(CAITrigger::SEE, 0, 0, "", "", Selector(friendly->m_id))), 0);
    CGameSprite* nowhere = Make<CGameSprite>();
    EXPECT_EQ(nowhere->EvaluateStatusTrigger(Trigger(CAITrigger::DETECT, 0, 0, "", "", g)), 0);
}

// Counts creatures matching a template, within sight for some triggers and in the whole area for
// 0x40dc.
TEST_F(Triggers, CountsOfVisibleCreatures) {
    CGameSprite* self = MakeCreature(CPoint(100, 100), CAIObjectType::EA_PC);
    CGameSprite* member = MakeCreature(CPoint(110, 100), CAIObjectType::EA_PC);
    MakeCreature(CPoint(130, 100), CAIObjectType::EA_ENEMY);
    MakeCreature(CPoint(150, 100), CAIObjectType::EA_ENEMY);
    // Far out of sight, so that a count over the whole area would give three enemies instead of
    // two.
    MakeCreature(CPoint(3000, 3000), CAIObjectType::EA_ENEMY);
    // Both friendly creatures join, which leaves the two visible enemies when 0x4080 to 0x4082
    // take the party off the count of everyone.
    JoinParty({self, member});
    const CAIObjectType enemy(CAIObjectType::EA_ENEMY, 0, 0, 0, 0, 0, 0);
    const CAIObjectType anyone;
    ExpectAll({
        {"two enemies in sight", self, Trigger(CAITrigger::NUMCREATUREVISIBLE, 2, 0, "", "", enemy), 1},
        {"fewer than three", self, Trigger(CAITrigger::NUMCREATUREVISIBLELT, 3, 0, "", "", enemy), 1},
        {"more than one", self, Trigger(CAITrigger::NUMCREATUREVISIBLEGT, 1, 0, "", "", enemy), 1},
        {"everyone less the party", self, Trigger(0x4080, 2, 0, "", "", anyone), 1},
        {"less the party, less", self, Trigger(0x4081, 2, 0, "", "", anyone), 0},
        {"less the party, greater", self, Trigger(0x4082, 1, 0, "", "", anyone), 1},
        {"enemies in the area", self, Trigger(0x40dc, CAIObjectType::EA_ENEMY), 1},
        {"no allies in the area", self, Trigger(0x40dc, CAIObjectType::EA_ALLY), 0},
    });
}

// Trigger 0x4092 asks whether its object lies between the evaluator and the goal named in the
// first string. It needs a direction close to that of the goal and a distance no greater than the
// goal's.
TEST_F(Triggers, AnObjectOnTheLineTowardsANamedOne) {
    CGameSprite* self = MakeCreature(CPoint(100, 100));
    CGameSprite* far = MakeCreature(CPoint(500, 100));
    far->m_typeAI.m_name = "GOAL";
    m_area->AddNamedObject("GOAL", far->m_id);
    // One unit off a line of 400 still counts as on it, while the creature 30 units aside does
    // not.
    CGameSprite* onLine = MakeCreature(CPoint(300, 101));
    CGameSprite* aside = MakeCreature(CPoint(300, 130));
    // Exactly in the direction of the goal but 600 away against 400, so distance alone rules it
    // out.
    CGameSprite* beyond = MakeCreature(CPoint(700, 100));
    ExpectAll({
        {"on the line", self, Trigger(0x4092, 0, 0, "GOAL", "", Selector(onLine->m_id)), 1},
        {"off the line", self, Trigger(0x4092, 0, 0, "GOAL", "", Selector(aside->m_id)), 0},
        {"farther than the goal", self, Trigger(0x4092, 0, 0, "GOAL", "", Selector(beyond->m_id)), 0},
        {"no goal", self, Trigger(0x4092, 0, 0, "NOBODY", "", Selector(onLine->m_id)), 0},
    });
}

// Sweeps the triggers about items, slots, doors, regions and statistics over one creature and its
// surroundings, with indexes just outside their ranges next to valid ones.
TEST_F(Triggers, ObjectsItemsAndSlots) {
    CGameSprite* self = MakeCreature(CPoint(100, 100));
    CGameDoor* door = Make<CGameDoor>(CPoint(50, 50));
    CGameContainer* chest = Make<CGameContainer>(CPoint(60, 60), CGameObject::LIST_BACK);
    CGameTrigger* region = Make<CGameTrigger>(CPoint(70, 70), CGameObject::LIST_BACK);
    chest->SetItem(0, NewItem("GEM"));
    chest->SetItem(1, NewItem("GEM"));
    // Three kinds of places: slot 0 counts as equipped, slot 25 is carried but not equipped, and
    // slot 12 is the selected quiver slot that 0x4104 reads.
    Give(self, 0, "AMULET");
    Give(self, 25, "POTION");
    Give(self, 12, "ARROW");
    self->m_equipment.m_selectedWeapon = 12;
    // The highest valid state. The rows ask for 255 and also for 256 and -1, which must answer 0
    // and not read past the range.
    self->m_derivedStats.SetSpellState(255);
    // Extended-state bits 4 and 5 are spell states 48 and 49.
    self->m_derivedStats.SetSpellState(48);
    self->m_derivedStats.SetSpellState(49);
    self->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PROFICIENCYLONGSWORD, 3);
    self->m_baseStats.SetKit(0x40010002);
    self->m_typeAI.m_name = "HERO";
    const CAIObjectType me = Myself();
    const CAIObjectType d = Selector(door->m_id);
    const CAIObjectType c = Selector(chest->m_id);

    // Several rows ask for the value a careless read would give. The door is asked for 0 items and
    // still answers 0, since it cannot hold any. An id that is no proficiency reads as -1, so
    // comparing it with -1 holds. A statistic id out of range reads as 0. Script names must match
    // in full, so HER is not HERO.
    ExpectAll({
        {"door counts as active", self, Trigger(0x40bd, 0, 0, "", "", d), 1},
        {"container counts as active", self, Trigger(0x40bd, 0, 0, "", "", c), 1},
        {"region without a trap", self, Trigger(0x40bd, 0, 0, "", "", Selector(region->m_id)), 0},
        {"creature present", self, Trigger(0x40bd, 0, 0, "", "", me), 1},
        {"slot 0 filled", self, Trigger(0x40b2, 0, 0, "", "", me), 1},
        {"slot 1 empty", self, Trigger(0x40b2, 1, 0, "", "", me), 0},
        {"slot 39", self, Trigger(0x40b2, 39, 0, "", "", me), 0},
        {"slot -1", self, Trigger(0x40b2, -1, 0, "", "", me), 0},
        {"slot holds named item", self, Trigger(0x4103, 25, 0, "potion", "", me), 1},
        {"slot holds another item", self, Trigger(0x4103, 0, 0, "POTION", "", me), 0},
        {"named slot 100000", self, Trigger(0x4103, 100000, 0, "POTION", "", me), 0},
        {"selected quiver slot", self, Trigger(0x4104, 0, 0, "ARROW", "", me), 1},
        {"inventory not full", self, Trigger(0x40c1, 0, 0, "", "", me), 0},
        {"has item", self, Trigger(CAITrigger::HASITEM, 0, 0, "POTION", "", me), 1},
        {"has item equipped", self, Trigger(CAITrigger::HASITEMEQUIPED, 0, 0, "POTION", "", me), 0},
        {"amulet equipped", self, Trigger(CAITrigger::HASITEMEQUIPED, 0, 0, "AMULET", "", me), 1},
        {"container has item", self, Trigger(CAITrigger::HASITEM, 0, 0, "GEM", "", c), 1},
        {"container contains", self, Trigger(CAITrigger::CONTAINS, 0, 0, "gem", "", c), 1},
        {"container items", self, Trigger(CAITrigger::NUMITEMS, 2, 0, "GEM", "", c), 1},
        {"creature items", self, Trigger(CAITrigger::NUMITEMSLT, 2, 0, "POTION", "", me), 1},
        {"door items", self, Trigger(CAITrigger::NUMITEMS, 0, 0, "GEM", "", d), 0},
        {"door closed", self, Trigger(CAITrigger::OPENSTATE, 0, 0, "", "", d), 1},
        {"door open", self, Trigger(CAITrigger::OPENSTATE, 1, 0, "", "", d), 0},
        {"undetected door, 0", self, Trigger(0x4100, 0, 0, "", "", d), 1},
        {"undetected door, 5", self, Trigger(0x4100, 5, 0, "", "", d), 0},
        {"spell state 255", self, Trigger(0x40e2, 255, 0, "", "", me), 1},
        {"spell state 256", self, Trigger(0x40e2, 256, 0, "", "", me), 0},
        {"spell state -1", self, Trigger(0x40e2, -1, 0, "", "", me), 0},
        {"extended state", self, Trigger(0x40e1, 0x10, 0, "", "", me), 1},
        {"extended state other bit", self, Trigger(0x40e1, 0x1, 0, "", "", me), 0},
        {"proficiency", self, Trigger(0x410a, CDerivedStats::OFFSET_PROFICIENCYLONGSWORD, 3, "", "", me), 1},
        {"proficiency greater", self, Trigger(0x410b, CDerivedStats::OFFSET_PROFICIENCYLONGSWORD, 2, "", "", me), 1},
        {"no proficiency id", self, Trigger(0x410a, CDerivedStats::OFFSET_STR, -1, "", "", me), 1},
        {"statistic id out of range", self, Trigger(CAITrigger::CHECKSTAT, 0, 65536 + 36, "", "", me), 1},
        {"kit words", self, Trigger(0x40bb, 0x40010002, 0, "", "", me), 1},
        {"script name", self, Trigger(0x40a5, 0, 0, "hero", "", me), 1},
        {"other script name", self, Trigger(0x40a5, 0, 0, "HER", "", me), 0},
    });
    self->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_STR, 18);
    // Cut to 16 bits the id would become 36. It is taken at full width, so the 18 just stored in a
    // real statistic is not found.
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(CAITrigger::CHECKSTAT, 18, 65536 + 36, "", "", me)), 0);
    door->m_dwFlags |= CGameDoor::FLAG_FOUND | CGameDoor::FLAG_OPEN;
    // The answer is 5 and not 1: the trigger returns a value, so callers have to test for
    // non-zero. The same question answered 0 while the door was undetected.
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(0x4100, 5, 0, "", "", d)), 5);
    // Any int1 other than 0 asks for an open door, here 7.
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(CAITrigger::OPENSTATE, 7, 0, "", "", d)), 1);
    region->m_trap.m_activated = 1;
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(0x40bd, 0, 0, "", "", Selector(region->m_id))), 1);
    // The trap is still activated, but an inactive region does not count whatever its trap says.
    region->m_dwFlags |= CGameTrigger::FLAG_INACTIVE;
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(0x40bd, 0, 0, "", "", Selector(region->m_id))), 0);
}

// Here int1 is a mask of item file flags and every bit in it must be set. CURSED has 0x11, which
// covers 0x11 but not 0x12, as bit 0x02 is missing.
TEST_F(Triggers, ItemsByTheirFileFlags) {
    CGameSprite* self = MakeCreature(CPoint(100, 100));
    CGameContainer* chest = Make<CGameContainer>(CPoint(60, 60), CGameObject::LIST_BACK);
    ServeItem("CURSED", 0x11);
    ServeItem("PLAIN", 0x10);
    // Built directly and not with NewItem, which would serve the file again with flags 0 and undo
    // the flags set above.
    self->m_equipment.m_items[3] = new CItem(CResRef("CURSED"), 1, 0, 0, 0, 0);
    chest->SetItem(0, new CItem(CResRef("PLAIN"), 1, 0, 0, 0, 0));
    const CAIObjectType me = Myself();
    const CAIObjectType c = Selector(chest->m_id);
    // With int2 at 1 the creature's item is passed over even though 0x11 contains 0x10. The
    // container's item with just 0x10 is still found under the same int2.
    ExpectAll({
        {"creature, every bit", self, Trigger(CAITrigger::HASITEM, 0x11, 0, "", "", me), 1},
        {"creature, a missing bit", self, Trigger(CAITrigger::HASITEM, 0x12, 0, "", "", me), 0},
        {"creature, flagged items skipped", self, Trigger(CAITrigger::HASITEM, 0x10, 1, "", "", me), 0},
        {"container", self, Trigger(CAITrigger::HASITEM, 0x10, 1, "", "", c), 1},
        {"container, a missing bit", self, Trigger(CAITrigger::HASITEM, 0x1, 0, "", "", c), 0},
    });
}

// The answer depends on the type of the ability selected on the weapon, not on the weapon as a
// whole.
TEST_F(Triggers, RangedWeaponsByTheTypeOfTheSelectedAbility) {
    CGameSprite* self = MakeCreature(CPoint(100, 100));
    CGameSprite* archer = MakeCreature(CPoint(120, 100));
    // Abilities: melee (1), ranged (2), launcher (4).
    CAbilityFile file;
    file.abilities = {{0, 0}, {0, 0}, {0, 0}};
    CWrittenAbilityFile written = WriteAbilityFile(file);
    const uint8_t types[] = {1, 2, 4};
    for (size_t n = 0; n < 3; ++n)
        written.bytes[written.abilityOffset + n * ITEM_ABILITY_SIZE] = types[n];
    Serve("BOW", ITEM_RESOURCE_TYPE,
          std::string_view(reinterpret_cast<const char*>(written.bytes.data()), written.bytes.size()));
    archer->m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON] = new CItem(CResRef("BOW"), 1, 0, 0, 0, 0);
    archer->m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_WEAPON;
    const CAITrigger ranged = Trigger(CAITrigger::ISWEAPONRANGED, 0, 0, "", "", Selector(archer->m_id));
    // Indexed by the selected ability. The fourth entry is an ability number past the three in the
    // file, which must answer 0.
    const int expected[] = {0, 1, 1, 0};
    for (uint8_t ability = 0; ability < 4; ++ability) {
        archer->m_equipment.m_selectedWeaponAbility = ability;
        EXPECT_EQ(self->EvaluateStatusTrigger(ranged), expected[ability]) << int{ability};
    }
    // The bow stays in the weapon slot with its ranged ability 1 selected, but the selected slot
    // is now the fist, so the bow must not be considered.
    archer->m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_FIST;
    archer->m_equipment.m_selectedWeaponAbility = 1;
    EXPECT_EQ(self->EvaluateStatusTrigger(ranged), 0);
}

// Trigger 0x40e8 looks for an item of a type. With int2 at 1 it accepts only items in use; with 0
// it accepts them anywhere on the creature.
TEST_F(Triggers, ItemsByTheirType) {
    CGameSprite* self = MakeCreature(CPoint(100, 100));
    CGameContainer* chest = Make<CGameContainer>(CPoint(60, 60), CGameObject::LIST_BACK);
    // Writes a bare item header and patches the 16-bit type at 0x1C, low byte first. The lambda
    // captures nothing, so it can call only static members of the fixture.
    const auto serveTyped = [](const char* name, uint16_t type) {
        std::vector<unsigned char> bytes = WriteSignedFile("ITM ", "V1  ", ABILITY_FILE_HEADER_SIZE);
        bytes[0x1C] = static_cast<unsigned char>(type);
        bytes[0x1D] = static_cast<unsigned char>(type >> 8);
        Serve(name, ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    };
    serveTyped("HELM", 7);
    serveTyped("SPARE", 20);
    serveTyped("AXE", 25);
    serveTyped("BAG", 36);
    self->m_equipment.m_items[CGameSpriteEquipment::SLOT_HELMET] = new CItem(CResRef("HELM"), 1, 0, 0, 0, 0);
    // Slot numbers and type numbers are unrelated here, even where they coincide: the 20 in the
    // trigger rows is the type of SPARE, and the axe in slot 36 has type 25.
    self->m_equipment.m_items[20] = new CItem(CResRef("SPARE"), 1, 0, 0, 0, 0);
    self->m_equipment.m_items[36] = new CItem(CResRef("AXE"), 1, 0, 0, 0, 0);
    self->m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_WEAPON;
    chest->SetItem(0, new CItem(CResRef("BAG"), 1, 0, 0, 0, 0));
    const CAIObjectType me = Myself();
    // A weapon slot counts as in use only while it is the selected one, so the axe is found with
    // int2 at 0 and not with 1. The type is compared as 16 bits: 0x10007 is cut to 7 and finds the
    // helmet.
    ExpectAll({
        {"worn", self, Trigger(0x40e8, 7, 1, "", "", me), 1},
        {"in the pack, anywhere", self, Trigger(0x40e8, 20, 0, "", "", me), 1},
        {"in the pack, not in use", self, Trigger(0x40e8, 20, 1, "", "", me), 0},
        {"weapon not selected, anywhere", self, Trigger(0x40e8, 25, 0, "", "", me), 1},
        {"weapon not selected, in use", self, Trigger(0x40e8, 25, 1, "", "", me), 0},
        {"type as 16 bits", self, Trigger(0x40e8, 0x10007, 1, "", "", me), 1},
        {"container", self, Trigger(0x40e8, 36, 0, "", "", Selector(chest->m_id)), 1},
        {"container, other type", self, Trigger(0x40e8, 7, 0, "", "", Selector(chest->m_id)), 0},
    });
    // Selecting the slot of the axe is the only change, and it turns the last in-use answer to 1.
    self->m_equipment.m_selectedWeapon = 36;
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(0x40e8, 25, 1, "", "", me)), 1);
}

// Experience of this class is held at the cap when a trigger reads it, while the stored statistic
// keeps its full value.
TEST_F(Triggers, ExperienceHeldAtTheCapAndLevels) {
    CGameSprite* self = MakeCreature(CPoint(100, 100));
    CGameSprite* commoner = MakeCreature(CPoint(120, 100));
    commoner->m_typeAI.m_class = CAIObjectType::C_INNOCENT;
    commoner->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_XP, 5000);
    self->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 6);
    // The cap is static and outlives the fixture, so it is saved here and has to be restored at
    // the end of the test, or later tests would run with the changed value.
    const uint32_t keptCap = CGameSprite::EXPERIENCE_CAP;
    CGameSprite::EXPERIENCE_CAP = 3000;
    const CAIObjectType c = Selector(commoner->m_id);
    const CAIObjectType me = Myself();
    // The stored 5000 reads as 3000 under the cap. The less form is unsigned, so -1 is the largest
    // amount and 3000 lies below it. For 0x40fd and 0x40fe int1 chooses the kind of level and int2
    // is the level compared: 6 as warrior, 0 as wizard.
    ExpectAll({
        {"held at the cap", self, Trigger(0x40c3, 3000, 0, "", "", c), 1},
        {"above the cap", self, Trigger(0x40c4, 2999, 0, "", "", c), 1},
        {"unsigned", self, Trigger(0x40c5, -1, 0, "", "", c), 1},
        {"average level", self, Trigger(0x4094, 6, 0, "", "", me), 1},
        {"average level less", self, Trigger(0x4096, 6, 0, "", "", me), 0},
        {"warrior level", self, Trigger(0x40fd, 0, 6, "", "", me), 1},
        {"warrior level above", self, Trigger(0x40fe, 0, 5, "", "", me), 1},
        {"wizard level", self, Trigger(0x40fd, 1, 0, "", "", me), 1},
    });
    // Above the stored amount the cap has no effect, and the full 5000 is read.
    CGameSprite::EXPERIENCE_CAP = 6000;
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(0x40c3, 5000, 0, "", "", c)), 1);
    CGameSprite::EXPERIENCE_CAP = keptCap;
}

// Trigger 0x407d tests first the bounding box and then, if there is one, the outline. A hit is
// remembered in m_lTrigger of the region.
TEST_F(Triggers, RegionsAskWhoStandsInThem) {
    CGameTrigger* region = Make<CGameTrigger>(CPoint(200, 200), CGameObject::LIST_BACK);
    region->m_rBounding = CRect(100, 100, 300, 300);
    // A triangle that fills the half of the box where x + y is at most 400. (150, 150) sums to 300
    // and is inside; (280, 280) sums to 560 and is outside although the box contains it.
    region->m_polygon = {CPoint(100, 100), CPoint(300, 100), CPoint(100, 300)};
    CGameSprite* inside = MakeCreature(CPoint(150, 150));
    CGameSprite* corner = MakeCreature(CPoint(280, 280)); // in the box, outside the triangle
    CGameSprite* self = MakeCreature(CPoint(500, 500));
    EXPECT_EQ(region->EvaluateStatusTrigger(Trigger(0x407d, 0, 0, "", "", Selector(corner->m_id))), 0);
    EXPECT_EQ(region->EvaluateStatusTrigger(Trigger(0x407d, 0, 0, "", "", Selector(inside->m_id))), 1);
    EXPECT_EQ(region->m_lTrigger.m_instance, inside->m_id);
    // Only regions answer.
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(0x407d, 0, 0, "", "", Selector(inside->m_id))), 0);
    // Without an outline the box alone decides; the nearest creature is searched.
    region->m_polygon.clear();
    // Wipes the memory of the first hit, so that the id checked below must come from the new
    // search.
    region->m_lTrigger.Set(CAIObjectType::NOONE);
    // No object is given, so the region searches. Without the outline both creatures are inside
    // the box, and the nearer one wins: (150, 150) is about 71 from the region's position, (280,
    // 280) about 113.
    EXPECT_EQ(region->EvaluateStatusTrigger(Trigger(0x407d)), 1);
    EXPECT_EQ(region->m_lTrigger.m_instance, inside->m_id);
}

// Covers triggers on the area, the view and the game session. The door without an area evaluates
// many of them, which shows that the session ones need no area and that the others answer instead
// of failing.
TEST_F(Triggers, AreasViewsAndTheSession) {
    CGameSprite* self = MakeCreature(CPoint(100, 100));
    CGameDoor* loose = Make<CGameDoor>();
    // The viewport is 200 by 150 and starts at (50, 20), so it covers x from 50 up to but not
    // including 250. The creature at (50, 20) is just in view and the one at (250, 100) just out.
    m_area->m_cVantorix.m_rectViewPort = CRect(0, 0, 200, 150);
    m_area->m_cVantorix.m_ptCurrentPosition = CPoint(50, 20);
    // One bit in the low 16 and one above them. The mask 0x4 answers with the bit itself, 4, while
    // 0x10000 answers 0 because only the low 16 bits are read.
    m_area->m_header.m_areaFlags = 0x10004;
    m_game->m_options.m_nDifficultyLevel = 3;
    m_game->m_options.m_bNightmareMode = 1;
    m_game->m_nPartyKills = 12;
    m_area->m_battleSongCounter = CGameArea::BATTLE_SONG_COUNTER;
    CGameSprite* corner = MakeCreature(CPoint(50, 20));
    CGameSprite* edge = MakeCreature(CPoint(250, 100));
    ExpectAll({
        {"area check", self, Trigger(CAITrigger::AREACHECK, 0, 0, "ar0100"), 1},
        {"area check elsewhere", self, Trigger(CAITrigger::AREACHECK, 0, 0, "AR0200"), 0},
        {"no area is the empty name", loose, Trigger(CAITrigger::AREACHECK, 0, 0, ""), 1},
        {"not an AR30 area", self, Trigger(0x40db), 0},
        {"area flags", self, Trigger(0x4086, 0x4), 4},
        {"area flags are 16 bits", self, Trigger(0x4086, 0x10000), 0},
        {"area flags without an area", loose, Trigger(0x4086, -1), 0},
        {"viewport top-left", self, Trigger(0x409f, 0, 0, "", "", Selector(corner->m_id)), 1},
        {"viewport right edge", self, Trigger(0x409f, 0, 0, "", "", Selector(edge->m_id)), 0},
        {"shown area", loose, Trigger(0x40a0, 0, 0, "", "", Selector(self->m_id)), 1},
        {"shown area, nobody", loose, Trigger(0x40a0, 0, 0, "", "", Selector(loose->m_id)), 0},
        {"creature's area", loose, Trigger(0x40d4, 0, 0, "AR0100", "", Selector(self->m_id)), 1},
        {"creature's area empty name", loose, Trigger(0x40d4, 0, 0, "", "", Selector(self->m_id)), 0},
        // Level 3, but nightmare mode reads as the hardest level, 5.
        {"difficulty", loose, Trigger(0x40d0, 5), 1},
        {"difficulty not the stored level", loose, Trigger(0x40d0, 3), 0},
        {"difficulty greater", loose, Trigger(0x40d1, 5), 0},
        {"difficulty greater than the stored level", loose, Trigger(0x40d1, 3), 1},
        {"nightmare", loose, Trigger(0x40e9), 1},
        {"story", loose, Trigger(0x40fa), 0},
        {"kills", loose, Trigger(CAITrigger::NUMKILLEDBYPARTY, 12), 1},
        {"kills unsigned", loose, Trigger(CAITrigger::NUMKILLEDBYPARTYLT, -1), 1},
        {"quiet area", self, Trigger(0x4083, 0), 0},
        {"combat counters", self, Trigger(0x40d5), 1},
    });
    // A counter well below 0 turns both answers round: the area is quiet for 0x4083 and no longer
    // in combat for 0x40d5.
    m_area->m_battleSongCounter = -45;
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(0x4083, 0)), 1);
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(0x40d5)), 0);
    // A running countdown after a dialogue is enough to keep 0x4083 at 0, although the area itself
    // is quiet.
    m_app->GetEngineWorld()->m_nPostDialogCountdown = 50;
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(0x4083, 0)), 0);
    // Changed last, because the rows above address this area by its old name. Lower case must do
    // for the AR30 prefix.
    m_area->m_resRef = "ar3001";
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(0x40db)), 1);
}

// ACTIONLISTEMPTY depends on more than the current action, and 0x40e5 is a trigger used for its
// side effect.
TEST_F(Triggers, ActionListsAndForcedResponses) {
    CGameSprite* self = MakeCreature(CPoint(100, 100));
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(CAITrigger::ACTIONLISTEMPTY)), 1);
    // The container panel open for this object keeps it busy.
    m_app->GetEngineWorld()->m_bContainerPanelOpen = 1;
    m_game->m_iContainerUser = self->m_id;
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(CAITrigger::ACTIONLISTEMPTY)), 0);
    // Only the user is cleared while the panel stays open, so the next 0 comes from the current
    // action and not from the panel.
    m_game->m_iContainerUser = -1;
    self->m_curAction = CAIAction(CAIAction::WAIT, CAIObjectType(), 0, 0, 0);
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(CAITrigger::ACTIONLISTEMPTY)), 0);
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(0x409e, 0, 0, "", "", Myself())), 1);

    SetVariable(m_game->m_variables, "CHOICE", 3);
    // Answers 1 whatever the variable holds, and copies its value to m_nForcedResponse. A missing
    // variable counts as 0 and overwrites the 3 from before, so an old choice does not linger.
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(0x40e5, 0, 0, "CHOICE", "GLOBAL")), 1);
    EXPECT_EQ(self->m_nForcedResponse, 3);
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(0x40e5, 0, 0, "NOCHOICE", "GLOBAL")), 1);
    EXPECT_EQ(self->m_nForcedResponse, 0);
}

// INI compares int1 with a number from the Script section of the settings. A missing key reads as
// 0, so it equals 0 but not 4.
TEST_F(Triggers, IniReadsTheScriptSection) {
    CGameSprite* self = MakeCreature(CPoint(100, 100));
    // The Lua state is global and may already exist from an earlier test, so it is started only
    // when absent. ASSERT ends the test if that fails, as the settings calls below need it.
    if (g_lua == nullptr) {
        ASSERT_EQ(bootstrapLua(), 0);
    }
    KVWritePrivateProfileString("Script", "Tuning", "4");
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(CAITrigger::INI, 4, 0, "Tuning")), 1);
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(CAITrigger::INI, 0, 0, "Absent")), 1);
    EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(CAITrigger::INI, 4, 0, "Absent")), 0);
}

// A condition holds when each of its triggers does, after the negation flag has been applied to
// the raw answer.
TEST_F(Triggers, ConditionsAskTheObjectAndApplyTheirNegation) {
    CGameSprite* self = MakeCreature(CPoint(100, 100));
    SetVariable(m_game->m_variables, "DOOROPEN", 1);
    // Left empty, so the answers can only come from asking the object and not from an event that
    // is waiting.
    CTypedPtrList<CPtrList, CAITrigger*> pending;
    CAICondition condition;
    condition.Add(Trigger(CAITrigger::GLOBAL, 1, 0, "GLOBALDOOROPEN"));
    CAITrigger notDead = Trigger(CAITrigger::DEAD, 0, 0, "GUARD");
    // The negation belongs to the condition: DEAD itself answers 0 for a guard that never died,
    // and the flag turns this into a trigger that holds.
    notDead.m_flags = CAITrigger::FLAG_NOT;
    condition.Add(notDead);
    EXPECT_TRUE(condition.Hold(pending, self));
    // The first trigger still holds. The death alone makes the negated one fail, and with it the
    // whole condition.
    SetVariable(m_game->m_variables, "SPRITE_IS_DEADGUARD", 1);
    EXPECT_FALSE(condition.Hold(pending, self));
}

// Runs every id from 0x4000 to 0x4110 with extreme parameters on a creature, a door and a creature
// outside any area. The loop checks no values, only that each call returns; the objects keep
// whatever state earlier triggers left on them.
TEST_F(Triggers, AnyIdAndParameterAnswersADefinedValue) {
    CGameSprite* self = MakeCreature(CPoint(100, 100));
    CGameDoor* door = Make<CGameDoor>(CPoint(50, 50));
    CGameSprite* nowhere = Make<CGameSprite>();
    const int32_t ints[] = {0, 1, -1, INT_MAX, INT_MIN, 256, 100000};
    const char* strings[] = {"", "GLOBAL", "LOCALSX", "AR0100", "A very long text that is no name of anything at all"};
    const CAIObjectType selectors[] = {
        CAIObjectType(), Myself(), CAIObjectType::NOONE, Selector(self->m_id), Selector(door->m_id), Selector(123456)};
    for (int id = 0x4000; id <= 0x4110; ++id) {
        for (CGameAIBase* object :
             {static_cast<CGameAIBase*>(self), static_cast<CGameAIBase*>(door), static_cast<CGameAIBase*>(nowhere)}) {
            // The offsets combine different extremes in one trigger without trying every
            // combination. For i = 3, int1 is INT_MAX, int2 100000, int3 1, and the object is the
            // selector of self.
            for (size_t i = 0; i < std::size(ints); ++i) {
                CAITrigger trigger = Trigger(static_cast<int16_t>(id), ints[i], ints[(i + 3) % std::size(ints)],
                                             strings[i % std::size(strings)], strings[(i + 2) % std::size(strings)],
                                             selectors[i % std::size(selectors)]);
                trigger.m_int3 = ints[(i + 5) % std::size(ints)];
                object->EvaluateStatusTrigger(trigger);
            }
        }
    }
    // Ids outside the table answer 0.
    for (int16_t id : {int16_t{0}, int16_t{0x22}, int16_t{0x4000}, int16_t{0x4111}, int16_t{0x7FFF}, int16_t{-1}})
        EXPECT_EQ(self->EvaluateStatusTrigger(Trigger(id, 1, 1, "GLOBAL", "GLOBAL", Myself())), 0) << id;
}
