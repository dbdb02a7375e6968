#include "script/caiscriptfile.h"

#include <gtest/gtest.h>

#include <string>

#include "RuleTextWriters.h"
#include "TextResourceTest.h"

namespace {

constexpr int16_t TRUE_ID = 0x4023;
constexpr int16_t GLOBAL_ID = 0x400F;
constexpr int16_t WAIT_ID = 63;
constexpr int16_t DISPLAY_ID = 132;

} // namespace

class ScriptCompiler : public CTextResourceTest {
  protected:
    void SetUp() override {
        CTextResourceTest::SetUp();
        ServeIds("TRIGGER", CIdsWriter().Entry(TRUE_ID, "True()").Entry(GLOBAL_ID, "Global(S:Name*,I:Value*)").Text());
        ServeIds("ACTION",
                 CIdsWriter().Entry(WAIT_ID, "Wait(I:Seconds*)").Entry(DISPLAY_ID, "DisplayString(O:,S:)").Text());
    }
};

TEST_F(ScriptCompiler, ConditionsCompileOneTriggerPerLine) {
    CAIScriptFile compiler;
    compiler.ParseConditionalString("  true ( )\r\n!Global(\"GLOBAL seen\", -12)\n\n// a comment\n");
    ASSERT_NE(compiler.m_pCondition, nullptr);
    EXPECT_EQ(compiler.m_errors, CString(""));
    ASSERT_EQ(compiler.m_pCondition->m_triggers.GetCount(), 2);
    const CAITrigger* first = compiler.m_pCondition->m_triggers.GetHead();
    EXPECT_EQ(first->m_triggerId, TRUE_ID);
    EXPECT_EQ(first->m_flags & CAITrigger::FLAG_NOT, 0u);
    const CAITrigger* second = compiler.m_pCondition->m_triggers.GetTail();
    EXPECT_EQ(second->m_triggerId, GLOBAL_ID);
    EXPECT_EQ(second->m_flags & CAITrigger::FLAG_NOT, CAITrigger::FLAG_NOT);
    EXPECT_EQ(second->m_string1, CString("GLOBALseen")) << "blanks vanish inside strings too";
    EXPECT_EQ(second->m_int1, -12);
}

TEST_F(ScriptCompiler, ResponsesCompileOneActionPerLineWithWeightHundred) {
    CAIScriptFile compiler;
    compiler.m_sourceName = "DLG";
    compiler.ParseResponseString("Wait(3)\nDisplayString(\"a\",\"b\",7,8,9)");
    ASSERT_NE(compiler.m_pResponse, nullptr);
    EXPECT_EQ(compiler.m_errors, CString(""));
    EXPECT_EQ(compiler.m_pResponse->m_weight, 100);
    ASSERT_EQ(compiler.m_pResponse->m_actions.GetCount(), 2);
    const CAIAction* wait = compiler.m_pResponse->m_actions.GetHead();
    EXPECT_EQ(wait->m_actionId, WAIT_ID);
    EXPECT_EQ(wait->m_int1, 3);
    EXPECT_EQ(wait->m_scriptName, CString("DLG"));
    const CAIAction* display = compiler.m_pResponse->m_actions.GetTail();
    EXPECT_EQ(display->m_string1, CString("a"));
    EXPECT_EQ(display->m_string2, CString("b"));
    EXPECT_EQ(display->m_int3, 9);
}

TEST_F(ScriptCompiler, LinesItCannotReadGiveAnErrorAndNoResult) {
    const struct {
        bool m_condition;
        const char* m_text;
        const char* m_error;
    } cases[] = {
        {true, "Unknown()", "Trigger:Unknown Not found.  Check for proper brackets. Line Number:1\n"},
        {false, "\nDance(1)", "Action:Dance Not found.  Check for proper brackets. Line Number:2\n"},
        {true, "True(", "Statement:True( Not understood.  Check for proper brackets. Line Number:1\n"},
        {true, "!", "Statement: Not understood.  Check for proper brackets. Line Number:1\n"},
        {false, "Wait(Myself)", "Parameter:Myself Not supported. Line Number:1\n"},
        {false, "Wait(1,)", "Parameter: Not supported. Line Number:1\n"},
        {false, "Wait(1,2,3,4)", "Too many integers in:Wait(1,2,3,4) Line Number:1\n"},
        {false, "Wait(\"a\",\"b\",\"c\")", "Too many strings in:Wait(\"a\",\"b\",\"c\") Line Number:1\n"},
        {false, "Wait(\"a)", "Unterminated string in:\"a Line Number:1\n"},
        {true, "IF", "Misplaced IF. Line Number:1\n"},
        {false, "RESPONSE #40", "Misplaced RESPONSE. Line Number:1\n"},
        {true, "Global(\"x\",99999999999)", "Parameter:99999999999 Not supported. Line Number:1\n"},
    };
    for (const auto& c : cases) {
        CAIScriptFile compiler;
        if (c.m_condition) {
            compiler.ParseConditionalString(c.m_text);
            EXPECT_TRUE(compiler.m_pCondition->m_triggers.IsEmpty()) << c.m_text;
        } else {
            compiler.ParseResponseString(c.m_text);
            EXPECT_TRUE(compiler.m_pResponse->m_actions.IsEmpty()) << c.m_text;
        }
        EXPECT_EQ(std::string(compiler.m_errors), c.m_error) << c.m_text;
    }
}
