/*
 * Checks how CAIScriptFile turns single lines of script text into selectors, triggers and actions.
 * The fixture serves the id lists, Make builds one compiler per test, and tables of rows then feed
 * text in and compare the filled fields and the text in m_errors with what is expected. Selectors
 * go straight to ParseObjectType; trigger and action lines go through Trigger and Action, which
 * run the string parsers and hand back the head of the resulting list. The rows of a test share
 * the compiler, so a result has to be read before the next line is compiled.
 */
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

#include "ScriptLists.h"
#include "TextResourceTest.h"
#include "script/caiscriptfile.h"

namespace SL = ScriptLists;

namespace {

using Bytes = std::array<int, 7>;
using Slots = std::array<int, 5>;

// The seven parts in the order a dotted selector gives them: [PC.0.HUMAN] sets the first to 2 and
// the third to 1. Held as int, they print as numbers when a comparison fails.
Bytes IdBytes(const CAIObjectType& o) {
    return {o.m_enemyAlly, o.m_general, o.m_race, o.m_class, o.m_specifics, o.m_gender, o.m_alignment};
}
// Slot 0 holds the innermost function or selector word, the later slots the functions wrapped
// around it.
Slots Functions(const CAIObjectType& o) {
    return {o.m_specialCase[0], o.m_specialCase[1], o.m_specialCase[2], o.m_specialCase[3], o.m_specialCase[4]};
}

} // namespace

// m_compiler stays null until Make runs, and Errors, Trigger and Action dereference it, so a test
// has to call Make first.
class ScriptParsing : public CTextResourceTest {
  protected:
    void SetUp() override {
        CTextResourceTest::SetUp();
        // The lambda captures nothing, which compiles only while ServeIds can be called without an
        // object; a non-static ServeIds would need this captured.
        SL::ServeScriptLists([](const char* name, const std::string& text) { ServeIds(name, text); });
    }

    // Copied into a std::string so that gtest can compare and print it and tests can search it
    // with find.
    std::string Errors() const { return std::string(m_compiler->m_errors); }
    // The one trigger a line compiles to; null when none was appended.
    const CAITrigger* Trigger(const char* line) {
        // The parser starts over with each call: errors, line number and condition belong to this
        // line alone, which is why rows can share a compiler. The condition exists even when the
        // line was rejected, so only its trigger list is checked before the head is taken.
        m_compiler->ParseConditionalString(line);
        const CAICondition& condition = *m_compiler->m_pCondition;
        return condition.m_triggers.IsEmpty() ? nullptr : condition.m_triggers.GetHead();
    }
    // Returns a reference into the compiler's current response. A line that fails still leaves one
    // action there, which lets the error tests read its id.
    const CAIAction& Action(const char* line) {
        m_compiler->ParseResponseString(line);
        // An EXPECT, because gtest's ASSERT macros return without a value and so can't be used in
        // a function that returns one.
        EXPECT_EQ(m_compiler->m_pResponse->m_actions.GetCount(), 1) << line;
        return *m_compiler->m_pResponse->m_actions.GetHead();
    }

    std::unique_ptr<CAIScriptFile> m_compiler = nullptr;

  public:
    void Make() { m_compiler = std::make_unique<CAIScriptFile>(); }
};

// -- Selectors.

TEST_F(ScriptParsing, SelectorsReadNamesBracketsAndFunctions) {
    Make();
    // A missing closing quote or bracket is accepted, and text behind the closing quote is
    // ignored. Parts are looked up by name or read as numbers, and eight bits are kept: 300
    // becomes 300 - 256 = 44. An unknown part gives 0 without an error, and parts after the
    // seventh are dropped. Empty brackets behind a function stand for Myself. An unquoted word
    // that isn't in the list is reported and its slot becomes 255, which is the decoder's -1 seen
    // as a byte.
    const struct {
        const char* m_text;
        const char* m_name;
        Bytes m_bytes;
        Slots m_slots;
        const char* m_errors;
    } cases[] = {
        {"\"Bob\"", "Bob", {}, {}, ""},
        {"\"Bob", "Bob", {}, {}, ""},
        {"\"Bob\"ignored", "Bob", {}, {}, ""},
        {"[PC]", "", {2, 0, 0, 0, 0, 0, 0}, {}, ""},
        {"[enemy.humanoid.elf.fighter.magic.female.lawful_good]", "", {255, 1, 2, 2, 3, 2, 0x11}, {}, ""},
        {"[2.0.300]", "", {2, 0, 44, 0, 0, 0, 0}, {}, ""},
        {"[PC.0.HUMAN", "", {2, 0, 1, 0, 0, 0, 0}, {}, ""},
        {"[1.2.3.4.5.6.7.8.9]", "", {1, 2, 3, 4, 5, 6, 7}, {}, ""},
        {"[nonsense.1]", "", {0, 1, 0, 0, 0, 0, 0}, {}, ""},
        {"Myself", "", {}, {SL::MYSELF, 0, 0, 0, 0}, ""},
        {"LastAttackerOf(Myself)", "", {}, {SL::MYSELF, SL::LAST_ATTACKER_OF, 0, 0, 0}, ""},
        {"LastAttackerOf()", "", {}, {SL::MYSELF, SL::LAST_ATTACKER_OF, 0, 0, 0}, ""},
        {"NearestEnemyOf(LastSeenBy(\"Bob\"))", "Bob", {}, {SL::LAST_SEEN_BY, SL::NEAREST_ENEMY_OF, 0, 0, 0}, ""},
        {"Nothing(LastSeenBy([PC]))", "", {2, 0, 0, 0, 0, 0, 0}, {SL::LAST_SEEN_BY, 0, 0, 0, 0}, ""},
        {"Bob", "", {}, {255, 0, 0, 0, 0}, "Special Case:Bob Not found.  Check for proper brackets. Line Number:0\n"},
        {"Who(Myself)",
         "",
         {},
         {SL::MYSELF, 255, 0, 0, 0},
         "Special Case:Who Not found.  Check for proper brackets. Line Number:0\n"},
    };
    for (const auto& c : cases) {
        // Emptied by hand so that a message from an earlier row can't reach this row's comparison;
        // ParseObjectType is called here without the string parsers that start afresh.
        m_compiler->m_errors.Empty();
        // ParseObjectType may write to the CString it is given, so each row passes one of its own.
        CString text(c.m_text);
        const CAIObjectType selector = m_compiler->ParseObjectType(text);
        EXPECT_EQ(std::string(selector.m_name), c.m_name) << c.m_text;
        EXPECT_EQ(IdBytes(selector), c.m_bytes) << c.m_text;
        EXPECT_EQ(Functions(selector), c.m_slots) << c.m_text;
        EXPECT_EQ(selector.m_instance, -1) << c.m_text;
        EXPECT_EQ(Errors(), c.m_errors) << c.m_text;
    }
}

// The replacement is written to the caller's variable, so an empty text is no longer empty after
// the call. Code that wants to know whether a selector was left out has to test the text
// beforehand.
TEST_F(ScriptParsing, AnEmptySelectorBecomesMyselfInTheCallersText) {
    Make();
    CString text;
    const CAIObjectType selector = m_compiler->ParseObjectType(text);
    EXPECT_EQ(text, CString("Myself"));
    EXPECT_EQ(Functions(selector), (Slots{SL::MYSELF, 0, 0, 0, 0}));
}

// An innermost bracket selector takes no slot, which leaves all five for functions; an innermost
// Myself takes the first slot and leaves four.
TEST_F(ScriptParsing, FunctionsFillFiveSlotsInnermostFirst) {
    Make();
    const int L = SL::LAST_ATTACKER_OF, N = SL::NEAREST_ENEMY_OF, S = SL::LAST_SEEN_BY, T = SL::LAST_TALKED_TO_BY;
    const std::string tooMany = "Too many nested functions. Line Number:0\n";
    // Functions from the outermost in, around an innermost selector.
    const auto nest = [](std::initializer_list<const char*> functions, const std::string& inner) {
        std::string text = inner;
        // Wraps from the last name to the first, so that the list reads like the finished text:
        // LastSeenBy, LastTalkedToBy around [PC] gives LastTalkedToBy([PC]), then
        // LastSeenBy(LastTalkedToBy([PC])).
        for (auto it = std::rbegin(functions); it != std::rend(functions); ++it)
            text = std::string(*it) + "(" + text + ")";
        return text;
    };
    // The functions that don't fit are the outermost ones, and each adds its own message. Seven
    // functions around [PC] keep the inner five, L T S N L, and report twice. Five around Myself
    // keep Myself and L T S N, and report the outer LastAttackerOf once. The selector survives the
    // overflow, so m_enemyAlly is still 2 for [PC].
    const struct {
        std::string m_text;
        Slots m_slots;
        int m_enemyAlly;
        std::string m_errors;
    } cases[] = {
        {nest({"LastAttackerOf", "NearestEnemyOf", "LastSeenBy", "LastTalkedToBy", "LastAttackerOf"}, "[PC]"),
         {L, T, S, N, L},
         2,
         ""},
        {nest({"NearestEnemyOf", "LastAttackerOf", "NearestEnemyOf", "LastSeenBy", "LastTalkedToBy", "LastAttackerOf"},
              "[PC]"),
         {L, T, S, N, L},
         2,
         tooMany},
        {nest({"LastSeenBy", "NearestEnemyOf", "LastAttackerOf", "NearestEnemyOf", "LastSeenBy", "LastTalkedToBy",
               "LastAttackerOf"},
              "[PC]"),
         {L, T, S, N, L},
         2,
         tooMany + tooMany},
        {nest({"NearestEnemyOf", "LastSeenBy", "LastTalkedToBy", "LastAttackerOf"}, "Myself"),
         {SL::MYSELF, L, T, S, N},
         0,
         ""},
        {nest({"LastAttackerOf", "NearestEnemyOf", "LastSeenBy", "LastTalkedToBy", "LastAttackerOf"}, "Myself"),
         {SL::MYSELF, L, T, S, N},
         0,
         tooMany},
    };
    for (const auto& c : cases) {
        m_compiler->m_errors.Empty();
        CString text(c.m_text.c_str());
        const CAIObjectType selector = m_compiler->ParseObjectType(text);
        EXPECT_EQ(Functions(selector), c.m_slots) << c.m_text;
        EXPECT_EQ(selector.m_enemyAlly, c.m_enemyAlly) << c.m_text;
        EXPECT_EQ(Errors(), c.m_errors) << c.m_text;
    }
}

// Goes 1000 levels deep, far beyond the five slots, and checks that parsing ends with a message
// and a defined result, first for selectors and then for actions.
TEST_F(ScriptParsing, DeepNestingIsCutOffAndReported) {
    Make();
    std::string text = "[PC]";
    for (int level = 0; level < 1000; ++level)
        text = "Myself(" + text + ")";
    CString selectorText(text.c_str());
    const CAIObjectType selector = m_compiler->ParseObjectType(selectorText);
    // Searched for rather than compared whole, since other messages may stand beside it. The depth
    // at which the cap takes hold is therefore not fixed by this test.
    EXPECT_NE(Errors().find("Too deeply nested. Line Number:0\n"), std::string::npos);
    // The levels are all functions named Myself, so the five slots hold the same id whichever
    // levels were kept.
    EXPECT_EQ(Functions(selector), (Slots{SL::MYSELF, SL::MYSELF, SL::MYSELF, SL::MYSELF, SL::MYSELF}));

    std::string action = "Wait(3)";
    for (int level = 0; level < 1000; ++level)
        action = "ActionOverride(Myself," + action + ")";
    m_compiler->ParseResponseString(action.c_str());
    EXPECT_NE(Errors().find("Too deeply nested."), std::string::npos);
    ASSERT_EQ(m_compiler->m_pResponse->m_actions.GetCount(), 1);
    // Below the cap an override is replaced by its inner action and takes over that action's id,
    // as ANestedActionTakesTheObjectAsItsActor shows. An id that is still the override's own tells
    // that Wait(3) was not reached.
    EXPECT_EQ(m_compiler->m_pResponse->m_actions.GetHead()->m_actionId, SL::ACTION_OVERRIDE_ID)
        << "past the cap the nested action is not compiled";
}

// -- Triggers.

TEST_F(ScriptParsing, TriggersFillTheirFieldsByShape) {
    Make();
    // Numbers fill m_int1 to m_int3 from left to right. Where the signature asks for it, name and
    // area are joined with the area first: Global stores GLOBAL + MYVAR as GLOBALMYVAR, while
    // GlobalsEqual keeps the two apart. Words are looked up ignoring case, so halforc is 7 and
    // level is 34; the unknown Nobody is 0 without an error. The empty third argument of
    // GlobalBand reads as 0 as well. A comma inside quotes doesn't split a string, as SW1H,01
    // shows.
    const struct {
        const char* m_line;
        int m_id;
        int m_ints[3];
        const char* m_strings[2];
        Bytes m_bytes;
        Slots m_slots;
        uint32_t m_flags;
    } cases[] = {
        {"True()", SL::TRUE_ID, {}, {"", ""}, {}, {}, 0},
        {"True(7)", SL::TRUE_ID, {}, {"", ""}, {}, {}, 0},
        {"!See([PC])", SL::SEE_ID, {}, {"", ""}, {2, 0, 0, 0, 0, 0, 0}, {}, 1},
        {"OR(2)", SL::OR_ID, {2, 0, 0}, {"", ""}, {}, {}, 0},
        {"Race(Myself,halforc)", SL::RACE_ID, {7, 0, 0}, {"", ""}, {}, {SL::MYSELF, 0, 0, 0, 0}, 0},
        {"Race(Myself,Nobody)", SL::RACE_ID, {0, 0, 0}, {"", ""}, {}, {SL::MYSELF, 0, 0, 0, 0}, 0},
        {"Race(Myself,-4)", SL::RACE_ID, {-4, 0, 0}, {"", ""}, {}, {SL::MYSELF, 0, 0, 0, 0}, 0},
        {"Global(\"MYVAR\",\"GLOBAL\",1)", SL::GLOBAL_ID, {1, 0, 0}, {"GLOBALMYVAR", ""}, {}, {}, 0},
        {"GlobalsEqual(\"MYVAR\",\"GLOBAL\",1)", SL::GLOBALS_EQUAL_ID, {1, 0, 0}, {"MYVAR", "GLOBAL"}, {}, {}, 0},
        {"GlobalBand(\"V\",\"AR0100\",3,elf)", SL::GLOBAL_BAND_ID, {3, 2, 0}, {"AR0100V", ""}, {}, {}, 0},
        {"GlobalBand(\"V\",\"AR0100\",,1)", SL::GLOBAL_BAND_ID, {0, 1, 0}, {"AR0100V", ""}, {}, {}, 0},
        {"GlobalTimerExpired(\"T\",\"LOCALS\")", SL::TIMER_EXPIRED_ID, {}, {"T", "LOCALS"}, {}, {}, 0},
        {"HasItem(\"SW1H,01\")", SL::HAS_ITEM_ID, {}, {"SW1H,01", ""}, {}, {}, 0},
        {"CheckStat(\"Bob\",12,level)", SL::CHECK_STAT_ID, {12, 34, 0}, {"", ""}, {}, {}, 0},
        {"AttackedBy([ENEMY],ranged)", SL::ATTACKED_BY_ID, {2, 0, 0}, {"", ""}, {255, 0, 0, 0, 0, 0, 0}, {}, 0},
        {"NextTriggerObject(LastSeenBy())", SL::TARGET_NEXT_ID, {}, {"", ""}, {}, {SL::MYSELF, SL::LAST_SEEN_BY}, 0},
    };
    for (const auto& c : cases) {
        const CAITrigger* trigger = Trigger(c.m_line);
        // This has to be an ASSERT, because the checks below dereference the trigger.
        ASSERT_NE(trigger, nullptr) << c.m_line;
        const std::string errors = Errors();
        // Warnings about the number of arguments are let through, since such a line still fills
        // its trigger; any other message at the start fails the row.
        EXPECT_TRUE(errors.empty() || errors.find("Warning") == 0) << c.m_line << ": " << errors;
        EXPECT_EQ(trigger->m_triggerId, c.m_id) << c.m_line;
        EXPECT_EQ(trigger->m_int1, c.m_ints[0]) << c.m_line;
        EXPECT_EQ(trigger->m_int2, c.m_ints[1]) << c.m_line;
        EXPECT_EQ(trigger->m_int3, c.m_ints[2]) << c.m_line;
        EXPECT_EQ(std::string(trigger->m_string1), c.m_strings[0]) << c.m_line;
        EXPECT_EQ(std::string(trigger->m_string2), c.m_strings[1]) << c.m_line;
        EXPECT_EQ(IdBytes(trigger->m_object), c.m_bytes) << c.m_line;
        EXPECT_EQ(Functions(trigger->m_object), c.m_slots) << c.m_line;
        EXPECT_EQ(trigger->m_flags, c.m_flags) << c.m_line;
    }
}

TEST_F(ScriptParsing, TriggerProblemsAreReportedAndSomeDropTheTrigger) {
    Make();
    // A missing object drops the trigger, and so does the empty last integer in Race and
    // GlobalBand. Missing names, a wrong number of arguments, an unknown selector word and a
    // statement the parser has no shape for are reported, but the trigger is kept. Arguments are
    // counted by commas, quoted ones included: Global("A,B","C",1) has three commas and so counts
    // as four arguments against three. A ! negates only at the start of the line; in Se!e it is
    // part of the name.
    const struct {
        const char* m_line;
        bool m_appended;
        const char* m_errors;
    } cases[] = {
        {"See()", false, "Missing First Parameter Line Number:1\n"},
        {"Race(,1)", false, "Missing First Parameter Line Number:1\n"},
        {"Race(Myself,)", false, "Missing Second Parameter Line Number:1\n"},
        {"GlobalBand(\"V\",\"AR0100\",3,)", false, "Missing Third Parameter Line Number:1\n"},
        {"Global(,,1)", true, "Must specify first name Line Number:1\nMust specify second name Line Number:1\n"},
        {"Global(\"A\",\"B\")", true, "Warning: Too few parameters:Global(\"A\",\"B\") Line Number:1\n"},
        {"Global(\"A\",\"B\",1,2)", true, "Warning: Too many parameters:Global(\"A\",\"B\",1,2) Line Number:1\n"},
        {"Global(\"A,B\",\"C\",1)", true, "Warning: Too many parameters:Global(\"A,B\",\"C\",1) Line Number:1\n"},
        {"AtPoint([1.2])", true, "Parser Error: Unknown statement Line Number:1\n"},
        {"!Nope(1)", false, "Trigger:Nope Not found.  Check for proper brackets. Line Number:1\n"},
        {"Se!e(Myself)", false, "Trigger:Se!e Not found.  Check for proper brackets. Line Number:1\n"},
        {"See(Bob)", true, "Special Case:Bob Not found.  Check for proper brackets. Line Number:1\n"},
    };
    for (const auto& c : cases) {
        const CAITrigger* trigger = Trigger(c.m_line);
        EXPECT_EQ(trigger != nullptr, c.m_appended) << c.m_line;
        // The whole text is compared, so the order of the messages counts, and a message left over
        // from the previous row would show up here.
        EXPECT_EQ(Errors(), c.m_errors) << c.m_line;
    }
    // The unknown statement keeps its id and its negation, nothing else.
    const CAITrigger* bare = Trigger("!AtPoint([1.2])");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->m_triggerId, SL::IN_AREA_POINT_ID);
    EXPECT_EQ(bare->m_flags, CAITrigger::FLAG_NOT);
}

TEST_F(ScriptParsing, ABlockKeepsItsOtherTriggersWhenOneIsUnknown) {
    Make();
    m_compiler->ParseFileString("IF\nTrue()\nNope()\nOR(1)\nTHEN\nRESPONSE #1\nHelp()\nEND\n");
    EXPECT_EQ(Errors(), "Trigger:Nope Not found.  Check for proper brackets. Line Number:3\n");
    ASSERT_EQ(m_compiler->m_pScript->GetBlockCount(), 1);
    const CAICondition& condition = m_compiler->m_pScript->m_blocks.GetHead()->m_condition;
    ASSERT_EQ(condition.m_triggers.GetCount(), 2);
    EXPECT_EQ(condition.m_triggers.GetHead()->m_triggerId, SL::TRUE_ID);
    EXPECT_EQ(condition.m_triggers.GetTail()->m_triggerId, SL::OR_ID);
}

// -- Actions.

TEST_F(ScriptParsing, ActionsFillTheirFieldsByShape) {
    Make();
    // Set before the first line is compiled, because the name is put into m_scriptName while an
    // action is being built.
    m_compiler->m_sourceName = "SRC";
    // Area and name are joined in two ways. SetGlobal puts the area in front at its full length,
    // LONGAREA + V. SetAreaVar and ThreeAndObject first bring the area to six characters: AR gets
    // four blanks, AREA gets two, and AR0100X loses its X. FourStrings joins two pairs without
    // padding, B before A and D before C. SetTwo and TwoAndObject leave their strings apart.
    const struct {
        const char* m_line;
        int m_id;
        int m_ints[3];
        CPoint m_point;
        const char* m_strings[2];
        // Fewer values than slots leave the rest at 0, so {SL::MYSELF} stands for one used slot
        // and four empty ones.
        Slots m_object;
        Bytes m_object2;
    } cases[] = {
        {"Help()", SL::HELP_ID, {}, CPoint(), {"", ""}, {}, {}},
        {"MoveToPoint([10.20])", SL::MOVE_TO_POINT_ID, {}, CPoint(10, 20), {"", ""}, {}, {}},
        {"JumpToPoint([1.2],N)", SL::JUMP_ID, {8, 0, 0}, CPoint(1, 2), {"", ""}, {}, {}},
        {"GiveOrder(Myself,5,[PC])", SL::GIVE_ORDER_ID, {5, 0, 0}, CPoint(), {"", ""}, {SL::MYSELF}, {2}},
        {"Attack(NearestEnemyOf(Myself))",
         SL::ATTACK_ID,
         {},
         CPoint(),
         {"", ""},
         {SL::MYSELF, SL::NEAREST_ENEMY_OF},
         {}},
        {"Wait(-3)", SL::WAIT_ID, {-3, 0, 0}, CPoint(), {"", ""}, {}, {}},
        {"MoveNear(Myself,[5.6])", SL::MOVE_NEAR_ID, {}, CPoint(5, 6), {"", ""}, {SL::MYSELF}, {}},
        {"Swap(Myself,[ENEMY])", SL::SWAP_ID, {}, CPoint(), {"", ""}, {SL::MYSELF}, {255}},
        {"ChangeRace(Myself,ELF)", SL::CHANGE_RACE_ID, {2, 0, 0}, CPoint(), {"", ""}, {SL::MYSELF}, {}},
        {"PlaySound(\"HELLO\")", SL::PLAY_SOUND_ID, {}, CPoint(), {"HELLO", ""}, {}, {}},
        {"PlaySound(HELLO)", SL::PLAY_SOUND_ID, {}, CPoint(), {"ELLO", ""}, {}, {}},
        {"CreateItem(\"SW1H01\",2)", SL::CREATE_ITEM_ID, {2, 0, 0}, CPoint(), {"SW1H01", ""}, {}, {}},
        {"SetGlobal(\"MYVAR\",\"GLOBAL\",1)", SL::SET_GLOBAL_ID, {1, 0, 0}, CPoint(), {"GLOBALMYVAR", ""}, {}, {}},
        {"SetGlobal(\"V\",\"LONGAREA\",1)", SL::SET_GLOBAL_ID, {1, 0, 0}, CPoint(), {"LONGAREAV", ""}, {}, {}},
        {"MoveBy(4,5)", SL::MOVE_BY_ID, {4, 5, 0}, CPoint(), {"", ""}, {}, {}},
        {"Charges(\"W\",1,2)", SL::CHARGES_ID, {1, 2, 0}, CPoint(), {"W", ""}, {}, {}},
        {"Charges3(\"W\",1,2,N)", SL::CHARGES3_ID, {1, 2, 8}, CPoint(), {"W", ""}, {}, {}},
        {"PointTwo([3.4],5,6)", SL::POINT_TWO_ID, {5, 6, 0}, CPoint(3, 4), {"", ""}, {}, {}},
        {"TimerRange(\"T\",\"GLOBAL\",1,2)", SL::TIMER_RANGE_ID, {1, 2, 0}, CPoint(), {"GLOBALT", ""}, {}, {}},
        {"SetTwo(\"A\",\"B\",3)", SL::SET_TWO_ID, {3, 0, 0}, CPoint(), {"A", "B"}, {}, {}},
        {"SetTwoRange(\"A\",\"B\",3,4)", SL::SET_TWO_RANGE_ID, {3, 4, 0}, CPoint(), {"A", "B"}, {}, {}},
        {"SetThree(1,2,human)", SL::SET_THREE_ID, {1, 2, 1}, CPoint(), {"", ""}, {}, {}},
        {"GlobalRandom(\"V\",\"GLOBAL\",1,2,3)", SL::GLOBAL_RANDOM_ID, {1, 2, 3}, CPoint(), {"GLOBALV", ""}, {}, {}},
        {"MergeTwo(\"NAME\",\"AREA\")", SL::MERGE_TWO_ID, {}, CPoint(), {"AREANAME", ""}, {}, {}},
        {"SetAreaVar(\"V\",\"AR\",\"Note\")", SL::SET_AREA_VAR_ID, {}, CPoint(), {"AR    V", "Note"}, {}, {}},
        {"SetAreaVar(\"V\",\"AR0100X\",\"N\")", SL::SET_AREA_VAR_ID, {}, CPoint(), {"AR0100V", "N"}, {}, {}},
        {"ThreeAndObject(\"V\",\"AREA\",\"N\",Myself)",
         SL::THREE_AND_OBJECT_ID,
         {},
         CPoint(),
         {"AREA  V", "N"},
         {SL::MYSELF},
         {}},
        {"FourStrings(\"A\",\"B\",\"C\",\"D\",9)", SL::FOUR_STRINGS_ID, {9, 0, 0}, CPoint(), {"BA", "DC"}, {}, {}},
        {"Tell(Myself,\"Hi\")", SL::STRING_OBJECT_ID, {}, CPoint(), {"Hi", ""}, {SL::MYSELF}, {}},
        {"TwoAndObject(\"A\",\"B\",Myself)", SL::TWO_STRINGS_OBJECT_ID, {}, CPoint(), {"A", "B"}, {SL::MYSELF}, {}},
    };
    for (const auto& c : cases) {
        const CAIAction& action = Action(c.m_line);
        const std::string errors = Errors();
        EXPECT_TRUE(errors.empty() || errors.find("Warning") == 0) << c.m_line << ": " << errors;
        EXPECT_EQ(action.m_actionId, c.m_id) << c.m_line;
        EXPECT_EQ(action.m_int1, c.m_ints[0]) << c.m_line;
        EXPECT_EQ(action.m_int2, c.m_ints[1]) << c.m_line;
        EXPECT_EQ(action.m_int3, c.m_ints[2]) << c.m_line;
        EXPECT_EQ(action.m_point, c.m_point) << c.m_line;
        // The first character of a string argument is taken for its opening quote, so
        // PlaySound(HELLO) without quotes yields ELLO.
        EXPECT_EQ(std::string(action.m_string1), c.m_strings[0]) << c.m_line;
        EXPECT_EQ(std::string(action.m_string2), c.m_strings[1]) << c.m_line;
        EXPECT_EQ(Functions(action.m_object), c.m_object) << c.m_line;
        // The second object of an action, such as [PC] in GiveOrder(Myself,5,[PC]). Comparing the
        // first part is enough for these rows, which set no other.
        EXPECT_EQ(IdBytes(action.m_object2)[0], c.m_object2[0]) << c.m_line;
        // The actor stays blank unless ActionOverride supplies one, and none of these rows uses
        // it.
        EXPECT_EQ(Functions(action.m_actor), Slots{}) << c.m_line;
        EXPECT_EQ(action.m_scriptName, CString("SRC")) << c.m_line;
    }
}

// The result is one action, not two. It has the id and the fields of the inner SetGlobal, and all
// that remains of the override is the object in m_actor.
TEST_F(ScriptParsing, ANestedActionTakesTheObjectAsItsActor) {
    Make();
    const CAIAction& action = Action("ActionOverride(\"Bob\",SetGlobal(\"V\",\"GLOBAL\",2))");
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(action.m_actionId, SL::SET_GLOBAL_ID);
    EXPECT_EQ(action.m_actor.m_name, CString("Bob"));
    EXPECT_EQ(action.m_string1, CString("GLOBALV"));
    EXPECT_EQ(action.m_int1, 2);
    // The comma count is made for the nested text only.
    Action("ActionOverride(Myself,Wait(1,2))");
    EXPECT_EQ(Errors(), "Warning: Too many parameters:Wait(1,2) Line Number:1\n");
}

TEST_F(ScriptParsing, ActionProblemsAreReportedAndAnActionIsAlwaysAppended) {
    Make();
    // The id tells how far a line got. An unknown or empty name leaves 0. Once the name is found
    // its id stays, even if the bracket, an integer or a string is missing or the point is
    // malformed. A missing object in Tell or TwoAndObject gives -1 instead. Messages add up within
    // a line: MoveBy(4) draws the warning for its argument count first, then the error for the
    // second integer.
    const struct {
        const char* m_line;
        int m_id;
        const char* m_errors;
    } cases[] = {
        {"Nope(1)", 0, "Action:Nope Not found.  Check for proper brackets. Line Number:1\n"},
        {"(1)", 0, "Invalid action: No Opening bracket '(' Line Number:1\n"},
        {"Wait", SL::WAIT_ID, "Invalid action: Nothing after opening bracket '(' Line Number:1\n"},
        {"MoveBy(,4)", SL::MOVE_BY_ID, "Too few Parameters Line Number:1\n"},
        {"MoveBy(4)", SL::MOVE_BY_ID,
         "Warning: Too few parameters:MoveBy(4) Line Number:1\nToo few Parameters Line Number:1\n"},
        {"Unshaped(Wait(1))", SL::UNSHAPED_ID, "Unknown Action:Unshaped Line Number:1\n"},
        {"CreateItem(,1)", SL::CREATE_ITEM_ID, "Must specify file name Line Number:1\n"},
        {"TwoAndObject(\"A\",\"B\",)", -1, "Missing First Parameter Line Number:1\n"},
        {"Tell(,\"x\")", -1, "Missing First Param Line Number:1\n"},
        {"FourStrings(,,,,1)", SL::FOUR_STRINGS_ID,
         "Must specify first name Line Number:1\nMust specify first area Line Number:1\n"
         "Must specify second name Line Number:1\nMust specify second area Line Number:1\n"},
        {"MoveToPoint([12])", SL::MOVE_TO_POINT_ID, "Illegal Point.  Proper format: [X.Y] Line Number:1\n"},
        {"Wait(1,2,3)", SL::WAIT_ID, "Warning: Too many parameters:Wait(1,2,3) Line Number:1\n"},
    };
    for (const auto& c : cases) {
        const CAIAction& action = Action(c.m_line);
        EXPECT_EQ(action.m_actionId, c.m_id) << c.m_line;
        EXPECT_EQ(Errors(), c.m_errors) << c.m_line;
    }
    const CAIAction& invalid = Action("Tell(,\"x\")");
    // A missing object marks more than the id: the point and m_int2 hold -1 too, so 0 in these
    // fields can't be taken as the sign of a failed line.
    EXPECT_EQ(invalid.m_point, CPoint(-1, -1));
    EXPECT_EQ(invalid.m_int2, -1);
    const CAIAction& stopped = Action("MoveBy(7,)");
    // The 7 can be read, but the empty second integer stops the action before either number is
    // stored.
    EXPECT_EQ(stopped.m_int1, 0) << "a stop keeps the id alone";
}
