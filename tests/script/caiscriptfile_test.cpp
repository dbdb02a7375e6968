/*
 * Checks the line-by-line driver of CAIScriptFile: how texts and files are split into lines, how
 * IF, THEN, RESPONSE and END move it between modes, and where the compiled parts end up.
 * ScriptCompiler serves two short lists of its own for the basic string parsers, while
 * ScriptDriver serves the shared lists for whole scripts. Finished blocks are read from m_pScript,
 * and parts that are still open or were parsed on their own from m_pCondition, m_pResponse and
 * m_pResponseSet. Most tests build a fresh compiler for each row, as errors, mode and line number
 * are state of the object.
 */
#include "script/caiscriptfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RuleTextWriters.h"
#include "ScriptLists.h"
#include "TextResourceTest.h"

namespace {

// These ids are written into the served lists by SetUp and expected back in the compiled triggers
// and actions, so one constant serves both sides.
constexpr int16_t TRUE_ID = 0x4023;
constexpr int16_t GLOBAL_ID = 0x400F;
constexpr int16_t WAIT_ID = 63;
constexpr int16_t DISPLAY_ID = 132;

std::string Errors(const CAIScriptFile& compiler) { return std::string(compiler.m_errors); }

// GetNext returns the current element and moves pos on, so ids come out in list order. An empty
// list has a null head position and gives an empty vector.
std::vector<int> ActionIds(const CAIResponse& response) {
    std::vector<int> ids;
    POSITION pos = response.m_actions.GetHeadPosition();
    while (pos != nullptr)
        ids.push_back(response.m_actions.GetNext(pos)->m_actionId);
    return ids;
}

} // namespace

// Names outside these four entries are unknown to the compiler, which the error rows for Unknown()
// and Dance(1) depend on.
class ScriptCompiler : public CTextResourceTest {
  protected:
    void SetUp() override {
        CTextResourceTest::SetUp();
        // Global has a single string here, with no area behind it, so nothing is joined and the
        // text goes into m_string1 as it was read.
        ServeIds("TRIGGER", CIdsWriter().Entry(TRUE_ID, "True()").Entry(GLOBAL_ID, "Global(S:Name*,I:Value*)").Text());
        ServeIds("ACTION",
                 CIdsWriter().Entry(WAIT_ID, "Wait(I:Seconds*)").Entry(DISPLAY_ID, "DisplayString(S:,S:)").Text());
    }
};

// Leading blanks, blanks around brackets, letter case and a carriage return before the line feed
// make no difference. The empty line and the comment line add no trigger and no error.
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
    // Has to be set before parsing, since the name is stored in the actions as they are compiled.
    compiler.m_sourceName = "DLG";
    compiler.ParseResponseString("Wait(3)\nDisplayString(\"a\",\"b\")");
    ASSERT_NE(compiler.m_pResponse, nullptr);
    EXPECT_EQ(compiler.m_errors, CString(""));
    // A response parsed from a bare text starts with weight 100, unlike the one an action opens
    // right after THEN in a script, which has weight 0.
    EXPECT_EQ(compiler.m_pResponse->m_weight, 100);
    ASSERT_EQ(compiler.m_pResponse->m_actions.GetCount(), 2);
    const CAIAction* wait = compiler.m_pResponse->m_actions.GetHead();
    EXPECT_EQ(wait->m_actionId, WAIT_ID);
    EXPECT_EQ(wait->m_int1, 3);
    EXPECT_EQ(wait->m_scriptName, CString("DLG"));
    const CAIAction* display = compiler.m_pResponse->m_actions.GetTail();
    EXPECT_EQ(display->m_string1, CString("a"));
    EXPECT_EQ(display->m_string2, CString("b"));
}

TEST_F(ScriptCompiler, LinesItCannotReadGiveAnError) {
    const struct {
        bool m_condition;
        const char* m_text;
        const char* m_error;
    } cases[] = {
        {true, "Unknown()", "Trigger:Unknown Not found.  Check for proper brackets. Line Number:1\n"},
        {false, "\nDance(1)", "Action:Dance Not found.  Check for proper brackets. Line Number:2\n"},
        {true, "True(", "Invalid trigger: Nothing after opening bracket '(' Line Number:1\n"},
        {true, "True", "Invalid trigger: Nothing after opening bracket '(' Line Number:1\n"},
        {true, "!", "Invalid trigger: No Opening bracket '(' Line Number:1\n"},
        {true, "(True)", "Invalid trigger: No Opening bracket '(' Line Number:1\n"},
        {true, "IF", "Can not nest IF statements. Check for missing END. Line Number:1\n"},
        {false, "Wait(1,2)", "Warning: Too many parameters:Wait(1,2) Line Number:1\n"},
        {true, "True(1,2)", "Warning: Too many parameters:True(1,2) Line Number:1\n"},
        {false, "(3)", "Invalid action: No Opening bracket '(' Line Number:1\n"},
        {false, "Wait", "Invalid action: Nothing after opening bracket '(' Line Number:1\n"},
    };
    for (const auto& c : cases) {
        // A new compiler for each row keeps the errors of one text out of the next.
        CAIScriptFile compiler;
        if (c.m_condition)
            compiler.ParseConditionalString(c.m_text);
        else
            compiler.ParseResponseString(c.m_text);
        EXPECT_EQ(Errors(compiler), c.m_error) << c.m_text;
    }
}

// -- The driver over whole scripts.

class ScriptDriver : public CTextResourceTest {
  protected:
    void SetUp() override {
        CTextResourceTest::SetUp();
        ScriptLists::ServeScriptLists([](const char* name, const std::string& text) { ServeIds(name, text); });
    }
};

// The number is cut to 16 bits with its sign: 70000 - 65536 = 4464. A missing number gives 0
// without an error, reading stops at the first character that isn't a digit, so 12x is 12, and the
// blank before # may be left out.
TEST_F(ScriptDriver, ResponseWeightsAreReadAsSixteenBitDecimals) {
    const struct {
        const char* m_line;
        int m_weight;
    } cases[] = {
        {"RESPONSE #70000", 4464}, {"RESPONSE", 0},      {"RESPONSE #", 0},   {"RESPONSE #-5", -5},
        {"  RESPONSE # 40", 40},   {"RESPONSE#12x", 12}, {"RESPONSE #+7", 7},
    };
    for (const auto& c : cases) {
        CAIScriptFile compiler;
        compiler.ParseFileString(CString("IF\nTrue()\nTHEN\n") + c.m_line + "\nWait(1)\nEND\n");
        EXPECT_EQ(Errors(compiler), "") << c.m_line;
        // The ASSERTs on the counts come before GetHead, so that a script without a block ends the
        // test instead of reading from an empty list.
        ASSERT_EQ(compiler.m_pScript->GetBlockCount(), 1) << c.m_line;
        const CAIConditionResponse* block = compiler.m_pScript->m_blocks.GetHead();
        ASSERT_EQ(block->m_responseSet.m_responses.GetCount(), 1) << c.m_line;
        EXPECT_EQ(block->m_responseSet.m_responses.GetHead()->m_weight, c.m_weight) << c.m_line;
    }
}

// Covers a full script in one go: a comment behind IF, blanks behind END, an empty line between
// blocks and a last END without a line feed. A RESPONSE line closes the response before it, and
// END closes the last one and stores the block.
TEST_F(ScriptDriver, BlocksCollectTheirTriggersAndWeightedResponses) {
    CAIScriptFile compiler;
    compiler.m_sourceName = "SRC";
    compiler.ParseFileString("IF // first\n"
                             "  See(NearestEnemyOf(Myself))\n"
                             "  !Global(\"seen\",\"GLOBAL\",1)\n"
                             "THEN\n"
                             "  RESPONSE #60\n"
                             "    Attack(NearestEnemyOf(Myself))\n"
                             "  RESPONSE #40\n"
                             "    Wait(2)\n"
                             "    Help()\n"
                             "END   \n"
                             "\n"
                             "IF\n"
                             "THEN\n"
                             "  RESPONSE #100\n"
                             "END");
    EXPECT_EQ(Errors(compiler), "");
    ASSERT_EQ(compiler.m_pScript->GetBlockCount(), 2);
    const CAIConditionResponse* first = compiler.m_pScript->m_blocks.GetHead();
    ASSERT_EQ(first->m_condition.m_triggers.GetCount(), 2);
    ASSERT_EQ(first->m_responseSet.m_responses.GetCount(), 2);
    EXPECT_EQ(first->m_responseSet.m_responses.GetHead()->m_weight, 60);
    const CAIResponse& second = *first->m_responseSet.m_responses.GetTail();
    EXPECT_EQ(second.m_weight, 40);
    // The actions follow the order of the lines, and Attack from the first response must not turn
    // up in the second.
    EXPECT_EQ(ActionIds(second), (std::vector<int>{ScriptLists::WAIT_ID, ScriptLists::HELP_ID}));
    EXPECT_EQ(second.m_actions.GetHead()->m_scriptName, CString("SRC"));
    const CAIConditionResponse* empty = compiler.m_pScript->m_blocks.GetTail();
    EXPECT_TRUE(empty->m_condition.m_triggers.IsEmpty()) << "an empty condition is still a block";
}

// A misplaced THEN outside a block switches to ERROR_MODE, where an IF is refused as nested and
// other lines give Unknown Mode. A misplaced RESPONSE or a second IF is only reported, and the
// block goes on in the mode it was in. Keywords are matched in capitals, so if and then are read
// as statements, and IF#1 is no keyword either. A block is stored at its END; a text that stops
// earlier leaves none, and its mode shows where it stopped, without an error.
TEST_F(ScriptDriver, MisplacedKeywordsAreReportedWithTheirLineNumbers) {
    const struct {
        const char* m_source;
        int m_blocks;
        int16_t m_mode;
        const char* m_errors;
    } cases[] = {
        {"IF\nTHEN\nEND\nEND", 1, CAIScriptFile::NO_MODE, "Misplaced END. Line Number:4\n"},
        {"THEN\nIF\nTrue()\nWait(1)", 0, CAIScriptFile::ERROR_MODE,
         "Misplaced THEN. Line Number:1\nCan not nest IF statements. Check for missing END. Line Number:2\n"
         "Unknown Mode Line Number:3\nUnknown Mode Line Number:4\n"},
        {"if\nTrue()", 0, CAIScriptFile::NO_MODE,
         "Statement out side of IF END. Line Number:1\nStatement out side of IF END. Line Number:2\n"},
        {"IF\nthen\nTrue()", 0, CAIScriptFile::CONDITIONAL_MODE,
         "Trigger:then Not found.  Check for proper brackets. Line Number:2\n"},
        {"IF\nRESPONSE #5\nTrue()\nTHEN\nRESPONSE #1\nEND", 1, CAIScriptFile::NO_MODE,
         "Misplaced RESPONSE. Line Number:2\n"},
        {"IF#1\n", 0, CAIScriptFile::NO_MODE, "Statement out side of IF END. Line Number:1\n"},
        {"IF\nTrue()\nTHEN\nRESPONSE #1\nWait(1)", 0, CAIScriptFile::RESPONSE_MODE, ""},
        {"IF\nIF\nTHEN\nEND", 1, CAIScriptFile::NO_MODE,
         "Can not nest IF statements. Check for missing END. Line Number:2\n"},
        {"IF\nTHEN\nRESPONSE #1\nRESPONSE #2\nIF", 0, CAIScriptFile::RESPONSE_MODE,
         "Can not nest IF statements. Check for missing END. Line Number:5\n"},
    };
    for (const auto& c : cases) {
        CAIScriptFile compiler;
        compiler.ParseFileString(c.m_source);
        EXPECT_EQ(Errors(compiler), c.m_errors) << c.m_source;
        EXPECT_EQ(compiler.m_pScript->GetBlockCount(), c.m_blocks) << c.m_source;
        EXPECT_EQ(compiler.m_parseMode, c.m_mode) << c.m_source;
    }
}

// END right after THEN is accepted, so code that walks the blocks has to expect a set without a
// response.
TEST_F(ScriptDriver, EndWithoutResponsesStoresABlockWithAnEmptySet) {
    CAIScriptFile compiler;
    compiler.ParseFileString("IF\nTHEN\nEND\nEND");
    ASSERT_EQ(compiler.m_pScript->GetBlockCount(), 1);
    EXPECT_TRUE(compiler.m_pScript->m_blocks.GetHead()->m_responseSet.m_responses.IsEmpty());
}

TEST_F(ScriptDriver, AResponseLineInAResponseTextStartsAfresh) {
    CAIScriptFile compiler;
    compiler.ParseResponseString("Wait(1)\nRESPONSE #30\nHelp()\nEND\nWait(2)");
    EXPECT_EQ(Errors(compiler), "Statement out side of IF END. Line Number:5\n");
    ASSERT_NE(compiler.m_pResponse, nullptr);
    EXPECT_EQ(compiler.m_pResponse->m_weight, 30);
    EXPECT_EQ(ActionIds(*compiler.m_pResponse), (std::vector<int>{ScriptLists::HELP_ID}));
}

// The first END leaves response mode, so the IF that follows opens a regular block, and that block
// goes into m_pScript. What remains in m_pResponse is an empty response rather than null, so a
// caller of ParseResponseString still finds an object there.
TEST_F(ScriptDriver, AResponseTextHoldingAWholeBlockStillLeavesAResponse) {
    CAIScriptFile compiler;
    compiler.ParseResponseString("Wait(1)\nEND\nIF\nTHEN\nHelp()\nEND");
    ASSERT_NE(compiler.m_pResponse, nullptr);
    EXPECT_TRUE(compiler.m_pResponse->m_actions.IsEmpty());
    EXPECT_EQ(compiler.m_pScript->GetBlockCount(), 1);
}

// No RESPONSE line has set a weight, so the response that the action opens keeps 0. It is stored
// with the block like any other.
TEST_F(ScriptDriver, AnActionRightAfterThenOpensAResponseOfWeightZero) {
    CAIScriptFile compiler;
    compiler.ParseFileString("IF\nTHEN\nWait(1)\nEND");
    ASSERT_EQ(compiler.m_pScript->GetBlockCount(), 1);
    const CAIResponseSet& set = compiler.m_pScript->m_blocks.GetHead()->m_responseSet;
    ASSERT_EQ(set.m_responses.GetCount(), 1);
    EXPECT_EQ(set.m_responses.GetHead()->m_weight, 0);
    EXPECT_EQ(ActionIds(*set.m_responses.GetHead()), (std::vector<int>{ScriptLists::WAIT_ID}));
}

TEST_F(ScriptDriver, TextsCountTheirLinesAndAFinalLineFeedAddsNone) {
    const struct {
        const char* m_text;
        int m_lastLine;
    } cases[] = {{"Wait(1)\n\nNope()", 3}, {"Wait(1)\n\nNope()\n", 3}, {"Nope()", 1}, {"\n\n\nNope()\n", 4}};
    for (const auto& c : cases) {
        CAIScriptFile compiler;
        compiler.ParseResponseString(c.m_text);
        EXPECT_EQ(compiler.m_lineNumber, c.m_lastLine) << c.m_text;
        EXPECT_EQ(Errors(compiler), "Action:Nope Not found.  Check for proper brackets. Line Number:" +
                                        std::to_string(c.m_lastLine) + "\n")
            << c.m_text;
    }
    CAIScriptFile compiler;
    compiler.ParseResponseString("");
    EXPECT_EQ(compiler.m_lineNumber, 0);
}

// Files differ from strings here: a final line feed does yield one more, empty line. The script
// has six lines, so m_lineNumber ends at 7 with the line feed and at 6 without it, while the
// compiled block is the same.
TEST_F(ScriptDriver, FilesEndingInALineFeedYieldALastEmptyLine) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qu_script_driver_files";
    std::filesystem::create_directories(folder);
    const struct {
        const char* m_name;
        const char* m_text;
        int m_lines;
    } cases[] = {{"feed.baf", "IF\nTrue()\nTHEN\nRESPONSE #5\nWait(1)\nEND\n", 7},
                 {"text.baf", "IF\nTrue()\nTHEN\nRESPONSE #5\nWait(1)\nEND", 6}};
    for (const auto& c : cases) {
        const std::filesystem::path path = folder / c.m_name;
        // Binary mode keeps the line feeds as written on every platform. The stream is a
        // temporary, so it is flushed and closed at the end of this statement, before the compiler
        // opens the file.
        std::ofstream(path, std::ios::binary) << c.m_text;
        CAIScriptFile compiler;
        compiler.ParseFile(path.c_str());
        EXPECT_EQ(compiler.m_lineNumber, c.m_lines) << c.m_name;
        EXPECT_EQ(Errors(compiler), "") << c.m_name;
        EXPECT_EQ(compiler.m_pScript->GetBlockCount(), 1) << c.m_name;
        // For a file the path itself becomes the source name, and through it the script name of
        // the actions.
        EXPECT_EQ(compiler.m_sourceName, CString(path.c_str()));
        ASSERT_EQ(compiler.m_pScript->GetBlockCount(), 1);
        const CAIResponse& response = *compiler.m_pScript->m_blocks.GetHead()->m_responseSet.m_responses.GetHead();
        EXPECT_EQ(response.m_actions.GetHead()->m_scriptName, CString(path.c_str()));
    }
    // The partials start in their own modes.
    std::ofstream(folder / "set.txt", std::ios::binary) << "RESPONSE #3\nWait(1)\nRESPONSE #4\nHelp()";
    CAIScriptFile compiler;
    // RESPONSE #4 closes the response of weight 3 and moves it into the set. No END follows, so
    // the response of weight 4 is still in m_pResponse.
    compiler.ParseResponseSet((folder / "set.txt").c_str());
    ASSERT_NE(compiler.m_pResponseSet, nullptr);
    EXPECT_EQ(compiler.m_pResponseSet->m_responses.GetCount(), 1) << "the last response stays open";
    ASSERT_NE(compiler.m_pResponse, nullptr);
    EXPECT_EQ(compiler.m_pResponse->m_weight, 4);
    // The same file read as a condition on the same compiler: the errors and the line count start
    // afresh, RESPONSE has no place in this mode, and the action names are looked up among the
    // triggers.
    compiler.ParseConditional((folder / "set.txt").c_str());
    EXPECT_EQ(compiler.m_parseMode, CAIScriptFile::CONDITIONAL_MODE);
    EXPECT_EQ(Errors(compiler), "Misplaced RESPONSE. Line Number:1\n"
                                "Trigger:Wait Not found.  Check for proper brackets. Line Number:2\n"
                                "Misplaced RESPONSE. Line Number:3\n"
                                "Trigger:Help Not found.  Check for proper brackets. Line Number:4\n");
    compiler.ParseResponse((folder / "missing.txt").c_str());
    // The count from the file before is gone: a file that can't be opened leaves it at 0, with the
    // error as the only sign.
    EXPECT_EQ(compiler.m_lineNumber, 0);
    EXPECT_NE(Errors(compiler).find("Can not open file:"), std::string::npos);
    std::filesystem::remove_all(folder);
}

// Both numbers are cut to 16 bits, so 70000 becomes 4464. They must both be there, otherwise the
// point is (0, 0) with an error; since [0.0] would be the same point, the message is what tells
// the two apart. The characters around the numbers needn't be brackets, as x7.8y shows.
TEST_F(ScriptDriver, PointsReadTwoSixteenBitNumbers) {
    const struct {
        const char* m_text;
        CPoint m_point;
        bool m_error;
    } cases[] = {
        {"[10.20]", CPoint(10, 20), false}, {"[-3.70000]", CPoint(-3, 4464), false}, {"[10]", CPoint(0, 0), true},
        {"[.20]", CPoint(0, 0), true},      {"[10.]", CPoint(0, 0), true},           {"[", CPoint(0, 0), true},
        {"", CPoint(0, 0), true},           {"x7.8y", CPoint(7, 8), false},
    };
    for (const auto& c : cases) {
        CAIScriptFile compiler;
        // ParsePoint reads no lines itself. The number is set by hand to show that the message
        // takes it from the compiler's state.
        compiler.m_lineNumber = 9;
        EXPECT_EQ(compiler.ParsePoint(c.m_text), c.m_point) << c.m_text;
        EXPECT_EQ(Errors(compiler), c.m_error ? "Illegal Point.  Proper format: [X.Y] Line Number:9\n" : "")
            << c.m_text;
    }
}

// Lookups ignore blanks around the name and its letter case. A name that isn't in the list gives
// -1 and a message naming the kind of list. The decoders don't clear m_errors, so the last check
// finds both messages in the order of the calls.
TEST_F(ScriptDriver, DecodersReportNamesTheirListsLack) {
    CAIScriptFile compiler;
    EXPECT_EQ(compiler.DecodeTriggerID(" see "), ScriptLists::SEE_ID);
    EXPECT_EQ(compiler.DecodeActionID("WAIT"), ScriptLists::WAIT_ID);
    EXPECT_EQ(compiler.DecodeSpecialCase("lastattackerof"), ScriptLists::LAST_ATTACKER_OF);
    EXPECT_EQ(Errors(compiler), "");
    EXPECT_EQ(compiler.DecodeSpecialCase("Bob"), -1);
    EXPECT_EQ(compiler.DecodeActionID("Bob"), -1);
    EXPECT_EQ(Errors(compiler), "Special Case:Bob Not found.  Check for proper brackets. Line Number:0\n"
                                "Action:Bob Not found.  Check for proper brackets. Line Number:0\n");
}
