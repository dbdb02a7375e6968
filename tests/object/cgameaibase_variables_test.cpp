/*
 * Runs the script actions that write variables and checks two results of each write: the value in
 * the table the scope selects, and the CMessageSetVariable queued to announce it. The fixture
 * builds the action, reads a table directly and checks then drops the message, so a test can run
 * several writes in a row. Other tests read through the lookup methods, whose scope rules differ
 * from those of the actions. The last test calls the name splitter alone, without the fixture.
 */
#include "object/cgameaibase.h"

#include <gtest/gtest.h>

#include <string>

#include "ActionTest.h"
#include "area/cgamedoor.h"
#include "game/cvariablehash.h"
#include "net/cmessageai.h"

namespace {

class Variables : public CActionTest {
  protected:
    static CAIAction VariableAction(int16_t id, const std::string& name, int32_t int1 = 0, int32_t int2 = 0,
                                    int32_t int3 = 0) {
        CAIAction action(id, CAIObjectType(), int1, int2, int3);
        action.m_string1 = name.c_str();
        return action;
    }
    // INT32_MIN stands for a missing variable, so a test can tell "absent" from a stored 0. A
    // variable that really held INT32_MIN would look absent, so no test may expect that value
    // here.
    static int32_t Value(CVariableHash& table, const char* name) {
        CVariable* variable = table.FindKey(name);
        return variable != nullptr ? variable->m_intValue : INT32_MIN;
    }
    // The one variable message queued, checked and dropped.
    void ExpectMessage(const char* scope, const char* name, int32_t value) {
        std::vector<CMessageSetVariable*> messages = Queued<CMessageSetVariable>();
        // A failed ASSERT leaves this helper but not the calling test, and the message then stays
        // queued and also upsets the next count.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_STREQ(messages[0]->m_scope, scope);
        EXPECT_STREQ(messages[0]->m_name, name);
        EXPECT_EQ(messages[0]->m_value, value);
        // m_add is 0 because the message carries the finished value: the receiver sets it and does
        // not add it to its own.
        EXPECT_EQ(messages[0]->m_add, 0);
        DropMessages();
    }
};

} // namespace

TEST_F(Variables, TheScopeWordChoosesTheTableAndTheRestNamesTheVariable) {
    struct Case {
        int16_t id;
        const char* parameter;
        char table; // 'G' global, 'A' the world's area AR0100
        const char* name;
        const char* scope; // in the message
    };
    // The scope is the first six characters, in either case, and the stored name is in capitals.
    // MYAREA resolves to the real area name before the message is built. Action 307 does no split:
    // "GLOBALABC" stays whole as the name, and the table is the global one.
    const Case cases[] = {
        {CAIAction::SETGLOBAL, "GLOBALMYVAR", 'G', "MYVAR", "GLOBAL"},
        {CAIAction::SETGLOBAL, "globalmyvar", 'G', "MYVAR", "GLOBAL"},
        {CAIAction::SETGLOBAL, "AR0100DOOR_OPEN", 'A', "DOOR_OPEN", "AR0100"},
        {CAIAction::SETGLOBAL, "ar0100door_open", 'A', "DOOR_OPEN", "AR0100"},
        {CAIAction::SETGLOBAL, "MYAREAKILLS", 'A', "KILLS", "AR0100"},
        {307, "ABC", 'G', "ABC", "GLOBAL"},
        {307, "GLOBALABC", 'G', "GLOBALABC", "GLOBAL"},
    };
    CGameAIBase* object = Make<CGameAIBase>(CPoint(10, 10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        // Two rows write MYVAR and the last check demands that the other table lacks the name, so
        // a value left by an earlier row could pass or fail a case wrongly.
        m_game->m_variables.ClearAll();
        m_area->m_variables.ClearAll();
        EXPECT_EQ(Execute(object, VariableAction(c.id, c.parameter, 42)), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(Value(c.table == 'G' ? m_game->m_variables : m_area->m_variables, c.name), 42);
        EXPECT_EQ(Value(c.table == 'G' ? m_area->m_variables : m_game->m_variables, c.name), INT32_MIN);
        ExpectMessage(c.scope, c.name, 42);
    }
}

TEST_F(Variables, WritesWithoutATableAreDroppedWithoutAMessage) {
    CGameDoor* door = Make<CGameDoor>(CPoint(10, 10));
    // A door has no local variables, and no loaded area is called ABC or AR9999. The action still
    // reports ACTION_DONE, so a script goes on after a dropped write.
    for (const char* parameter : {"LOCALSX", "ABC", "AR9999X", "GLOBA", "glob", ""}) {
        EXPECT_EQ(Execute(door, VariableAction(CAIAction::SETGLOBAL, parameter, 1)), CGameAIBase::ACTION_DONE)
            << parameter;
    }
    EXPECT_EQ(m_app->m_cMessageHandler.GetQueuedCount(), 0);
    // An area of that name turns the short parameter into a scope: it is loaded now.
    CGameArea* other = new CGameArea(1);
    // With three characters the whole parameter is scope and nothing remains for the name, which
    // is why the message below has scope "ABC" and an empty name.
    other->m_resRef = "ABC";
    m_game->m_gameAreas[1] = other;
    Execute(door, VariableAction(CAIAction::SETGLOBAL, "ABC", 9));
    ExpectMessage("ABC", "", 9);
}

TEST_F(Variables, GlobalAloneNamesTheEmptyVariable) {
    CGameAIBase* object = Make<CGameAIBase>();
    Execute(object, VariableAction(CAIAction::SETGLOBAL, "GLOBAL", 4));
    ExpectMessage("GLOBAL", "", 4);
}

TEST_F(Variables, LocalsBelongToCreaturesOnly) {
    CGameSprite* creature = MakeCreature(CPoint(10, 10));
    // The name is given in small letters, stored as MOOD, and found again below with small
    // letters.
    Execute(creature, VariableAction(CAIAction::SETGLOBAL, "LOCALSmood", 3));
    EXPECT_EQ(Value(*creature->m_localVariables, "MOOD"), 3);
    ExpectMessage("LOCALS", "MOOD", 3);
    EXPECT_NE(creature->GetVariableReference("LOCALS", "mood"), nullptr);
    CGameDoor* door = Make<CGameDoor>();
    EXPECT_EQ(door->GetVariableReference("LOCALS", "MOOD"), nullptr);
}

TEST_F(Variables, TheDiceActionAddsRollsToTheThirdInteger) {
    CGameAIBase* object = Make<CGameAIBase>();
    struct Case {
        int32_t dice, sides, base, lowest, highest;
    };
    // The integers are count, sides and base. For 3d6 + 2 the lowest sum is 3 * 1 + 2 = 5 and the
    // highest 3 * 6 + 2 = 20.
    const Case cases[] = {
        {3, 6, 2, 5, 20},                        // 3d6 + 2
        {0, 6, 2, 2, 2},                         // no dice: the base alone
        {-4, 6, 7, 7, 7},                        // a negative count throws nothing
        {2, 0, 0, 2, 2},                         // sides below 1 roll 1 each
        {INT32_MAX, 6, 0, 1000, 6000},           // the count is held at 1000 dice
        {2, 6, INT32_MAX, INT32_MAX, INT32_MAX}, // the sum is held in 32 bits
    };
    for (const Case& c : cases) {
        // The rolls are random, so each case is drawn twenty times and checked against its bounds.
        // A case whose bounds are equal pins the exact value.
        for (int draw = 0; draw < 20; ++draw) {
            m_game->m_variables.ClearAll();
            Execute(object, VariableAction(364, "GLOBALROLL", c.dice, c.sides, c.base));
            const int32_t value = Value(m_game->m_variables, "ROLL");
            EXPECT_GE(value, c.lowest) << c.dice << "d" << c.sides << "+" << c.base;
            EXPECT_LE(value, c.highest) << c.dice << "d" << c.sides << "+" << c.base;
        }
    }
    DropMessages();
}

TEST_F(Variables, IncrementCreatesAMissingVariableAndSendsTheTotal) {
    CGameAIBase* object = Make<CGameAIBase>();
    Execute(object, VariableAction(CAIAction::INCREMENTGLOBAL, "GLOBALCOUNT", 5));
    ExpectMessage("GLOBAL", "COUNT", 5);
    Execute(object, VariableAction(CAIAction::INCREMENTGLOBAL, "GLOBALCOUNT", 10));
    std::vector<CMessageSetVariable*> messages = Queued<CMessageSetVariable>();
    ASSERT_EQ(messages.size(), 1u);
    // The message holds the total, 5 + 10 = 15, and not the step of 10. Adding it again in Pump
    // would give 30.
    EXPECT_EQ(messages[0]->m_value, 15);
    // Running the message here sets the total again rather than adding it.
    Pump();
    EXPECT_EQ(Value(m_game->m_variables, "COUNT"), 15);
    // The sum wraps in 32 bits like the stored value.
    Execute(object, VariableAction(CAIAction::INCREMENTGLOBAL, "GLOBALCOUNT", INT32_MAX));
    // 15 + 2147483647 passes the signed range and wraps to -2147483634. The expected value is
    // added as unsigned because signed overflow is undefined in C++.
    EXPECT_EQ(Value(m_game->m_variables, "COUNT"), static_cast<int32_t>(15u + INT32_MAX));
    DropMessages();
}

TEST_F(Variables, NamesAreCutTo32CharactersForWritesAndReads) {
    CGameAIBase* object = Make<CGameAIBase>();
    const std::string longName(40, 'Q');
    Execute(object, VariableAction(CAIAction::INCREMENTGLOBAL, "GLOBAL" + longName, 1));
    // The second increment must find what the first one stored. A result of 2 shows that the
    // action cuts the name the same way when it reads the old value and when it writes the new
    // one.
    Execute(object, VariableAction(CAIAction::INCREMENTGLOBAL, "GLOBAL" + longName, 1));
    EXPECT_EQ(Value(m_game->m_variables, std::string(32, 'Q').c_str()), 2);
    CVariable* read = object->GetScriptVariableReference(("GLOBAL" + longName).c_str());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_intValue, 2);
    DropMessages();
}

TEST_F(Variables, TimersStoreAnAbsoluteTimeInTicks) {
    CGameAIBase* object = Make<CGameAIBase>();
    m_game->m_worldTimer.m_gameTime = 1000;
    m_game->m_nRealTime = 500;
    struct Case {
        int16_t id;
        int32_t first, second;
        int32_t lowest, highest;
    };
    // One unit is 15 ticks, added to the clock: 1000 + 4 * 15 = 1060 in game time, and 500 + 60 =
    // 560 for 268, which counts from the real time. Action 377 draws a number between its two
    // integers, so 2 and 4 give 1030 to 1060; with the bounds reversed it draws 0.
    const Case cases[] = {
        {CAIAction::SETGLOBALTIMER, 4, 0, 1060, 1060},
        {268, 4, 0, 560, 560},
        {377, 5, 5, 1075, 1075},
        {377, 5, 4, 1000, 1000}, // n = 0: the game time alone
        {377, 2, 4, 1030, 1060},
    };
    for (const Case& c : cases) {
        for (int draw = 0; draw < 20; ++draw) {
            // T is not cleared between draws: a timer replaces the old value, and adding to it
            // would leave the bounds at the second draw.
            Execute(object, VariableAction(c.id, "GLOBALT", c.first, c.second));
            const int32_t value = Value(m_game->m_variables, "T");
            EXPECT_GE(value, c.lowest) << c.id << " " << c.first << " " << c.second;
            EXPECT_LE(value, c.highest) << c.id << " " << c.first << " " << c.second;
            // The bounds alone would accept 1031. The remainder makes sure that whole units were
            // added to the right clock.
            EXPECT_EQ((value - (c.id == 268 ? 500 : 1000)) % 15, 0) << c.id;
        }
    }
    DropMessages();
}

TEST_F(Variables, LookupsCompareTheScopeExactly) {
    CGameAIBase* object = Make<CGameAIBase>(CPoint(10, 10));
    CVariable global;
    global.SetName("X");
    global.m_intValue = 1;
    m_game->m_variables.AddKey(global);
    CVariable kills;
    kills.SetName("KILLS");
    kills.m_intValue = 7;
    m_area->m_variables.AddKey(kills);

    // Names match in any case while the scope must match exactly, as the next check shows.
    EXPECT_NE(object->GetVariableReference("GLOBAL", "x"), nullptr);
    EXPECT_EQ(object->GetVariableReference("global", "X"), nullptr); // an area name
    // This lookup takes scope and name as one text and accepts the scope in small letters, unlike
    // GetVariableReference above.
    CVariable* found = object->GetScriptVariableReference("myareaKILLS");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_intValue, 7);
    EXPECT_NE(object->GetVariableReference("AR0100", "KILLS"), nullptr);
    EXPECT_NE(object->GetGlobalVariable("MYAREA", "KILLS"), nullptr);
    EXPECT_EQ(object->GetScriptVariableReference("MYAREAMISSING"), nullptr);
    EXPECT_EQ(object->GetScriptVariableReference("GLO"), nullptr);

    // Outside any area there is no "MYAREA".
    CGameAIBase* nowhere = Make<CGameAIBase>();
    EXPECT_EQ(nowhere->GetScriptVariableReference("MYAREAKILLS"), nullptr);
    EXPECT_EQ(nowhere->GetGlobalVariable("MYAREA", "KILLS"), nullptr);
}

TEST(ScriptVariableName, SplitsTheScopeFromTheStoredName) {
    struct Case {
        const char* text;
        const char* scope;
        const char* name;
    };
    // Spaces are removed from the name, and the limit of 32 characters counts the name without its
    // scope: the last row has 34 digits and loses two.
    const Case cases[] = {
        {"GLOBALMYVAR", "GLOBAL", "MYVAR"},
        {"globalmy var", "GLOBAL", "MYVAR"},
        {"GLOBAL", "GLOBAL", ""},
        {"ABC", "ABC", ""},
        {"", "", ""},
        {"LOCALS0123456789012345678901234567890123", "LOCALS", "01234567890123456789012345678901"},
    };
    for (const Case& c : cases) {
        CString scope;
        CString name;
        CGameAIBase::SplitScriptVariable(c.text, scope, name);
        EXPECT_STREQ(scope, c.scope) << c.text;
        EXPECT_STREQ(name, c.name) << c.text;
    }
}
