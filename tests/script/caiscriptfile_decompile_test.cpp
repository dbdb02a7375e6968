#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "LogCapture.h"
#include "ScriptLists.h"
#include "TextResourceTest.h"
#include "object/cgameobject.h"
#include "script/caiscriptfile.h"

namespace SL = ScriptLists;

namespace {

// Gives the compiled text of a script, which is how two scripts are compared here.
std::string Flushed(const CAIScript& script) {
    CString text;
    script.FlushToString(text);
    return std::string(text);
}

// An object that holds exactly the status triggers of one id.
class CHoldingObject : public CGameObject {
  public:
    explicit CHoldingObject(int16_t holds) : m_holds(holds) {}
    int EvaluateStatusTrigger(const CAITrigger& trigger) override { return trigger.m_triggerId == m_holds ? 1 : 0; }

  private:
    int16_t m_holds;
};

} // namespace

class ScriptDecompiler : public CTextResourceTest {
  protected:
    void SetUp() override {
        CTextResourceTest::SetUp();
        SL::ServeScriptLists([](const char* name, const std::string& text) { ServeIds(name, text); });
    }

    // Compiles the source; the compiler keeps the script.
    static std::unique_ptr<CAIScriptFile> Compile(const std::string& source) {
        // The compiler itself is returned because m_pScript lives only as long as it does; the
        // caller must keep it while using the script. Messages are left in m_errors.
        auto compiler = std::make_unique<CAIScriptFile>();
        compiler->ParseFileString(source.c_str());
        return compiler;
    }
    static std::string Decompile(const CAIScript& script, CGameObject* object = nullptr) {
        CAIScriptFile decompiler;
        decompiler.DecompileScript(script, object);
        return std::string(decompiler.m_decompileText);
    }
    static std::string DecompileText(const std::string& compiled) {
        CAIScriptFile decompiler;
        // Success is expected for broken input as well: the tests with cut-off records come
        // through here.
        EXPECT_TRUE(decompiler.DecompileScript(CString(compiled.c_str())));
        return std::string(decompiler.m_decompileText);
    }
};

TEST_F(ScriptDecompiler, BlocksPrintTheirLinesWithEvaluationComments) {
    auto compiler = Compile("IF\n!See(LastAttackerOf(Myself))\nGlobal(\"V\",\"GLOBAL\",1)\nTHEN\n"
                            "RESPONSE #60\nAttack(NearestEnemyOf(LastSeenBy([PC.HUMANOID])))\n"
                            "RESPONSE #-5\nMoveToPoint([10.-20])\nEND\n");
    ASSERT_EQ(std::string(compiler->m_errors), "");
    // Answers 1 for Global and 0 for See. The See line prints FALSE although it is negated, so the
    // comment shows the object's answer and not the negated result.
    CHoldingObject object(SL::GLOBAL_ID);
    // A selector written with two fields comes back with all seven, the others as 0 and a dot
    // behind the last, while weights keep their sign.
    EXPECT_EQ(Decompile(*compiler->m_pScript, &object),
              "IF\n"
              "\t!See(LastAttackerOf(Myself))\t// <FALSE>\n"
              "\tGlobal(\"V\",\"GLOBAL\",1)\t// <TRUE>\n"
              "THEN\n"
              "\tRESPONSE #60\n"
              "\t\tAttack(NearestEnemyOf(LastSeenBy([PC.HUMANOID.0.0.0.0.0.])))\n"
              "\tRESPONSE #-5\n"
              "\t\tMoveToPoint([10.-20])\n"
              "END\n\n");
    // Without an object nothing holds.
    EXPECT_NE(Decompile(*compiler->m_pScript).find("\tGlobal(\"V\",\"GLOBAL\",1)\t// <FALSE>\n"), std::string::npos);
}

TEST_F(ScriptDecompiler, SelectorsPrintOutermostFirst) {
    // With all fields zero a single 0 is printed. A name takes the place of the numbers and loses
    // its outer spaces. A field whose value the list cannot name, such as the 9, stays a number.
    const struct {
        CAIObjectType m_selector;
        const char* m_text;
    } cases[] = {
        {CAIObjectType(), "[0]"},
        {CAIObjectType(0, 0, 0, 0, 0, 0, 0, -1, nullptr, " Bob "), "\"Bob\""},
        {CAIObjectType(255, 1, 2, 2, 3, 2, 0x11), "[ENEMY.HUMANOID.ELF.FIGHTER.MAGIC.FEMALE.LAWFUL_GOOD.]"},
        {CAIObjectType(0, 0, 9, 0, 0, 0, 0), "[0.0.9.0.0.0.0.]"},
    };
    for (const auto& c : cases) {
        CAIScriptFile decompiler;
        decompiler.DecompileObject(c.m_selector, nullptr);
        EXPECT_EQ(std::string(decompiler.m_decompileText), c.m_text);
    }
    // Functions are stored innermost first and end at the first zero, so the two 9s are not read.
    const uint8_t twoFunctions[5] = {SL::LAST_SEEN_BY, SL::NEAREST_ENEMY_OF, 0, 9, 9};
    // The selector's own name or numbers become the argument of the innermost function. When there
    // are none, that function is printed without brackets.
    const struct {
        CAIObjectType m_selector;
        const char* m_text;
    } functions[] = {
        {CAIObjectType(0, 0, 0, 0, 0, 0, 0, -1, twoFunctions, ""), "NearestEnemyOf(LastSeenBy)"},
        {CAIObjectType(0, 0, 0, 0, 0, 0, 0, -1, twoFunctions, "Bob"), "NearestEnemyOf(LastSeenBy(\"Bob\"))"},
        {CAIObjectType(2, 0, 0, 0, 0, 0, 0, -1, twoFunctions, ""), "NearestEnemyOf(LastSeenBy([PC.0.0.0.0.0.0.]))"},
    };
    for (const auto& c : functions) {
        CAIScriptFile decompiler;
        decompiler.DecompileObject(c.m_selector, nullptr);
        EXPECT_EQ(std::string(decompiler.m_decompileText), c.m_text);
    }
}

// A merged string has the area in its first six characters and the name behind it. GLOBALMYVAR
// splits into GLOBAL and MYVAR; a string of six characters or fewer is all area and leaves the
// name empty.
TEST_F(ScriptDecompiler, MergedStringsPrintTheNameBeforeTheArea) {
    const struct {
        const char* m_merged;
        const char* m_text;
    } cases[] = {
        {"GLOBALMYVAR", "\t\tSetGlobal(\"MYVAR\",\"GLOBAL\",1)\n"},
        {"ABCD", "\t\tSetGlobal(\"\",\"ABCD\",1)\n"},
        {"AR0100", "\t\tSetGlobal(\"\",\"AR0100\",1)\n"},
    };
    for (const auto& c : cases) {
        CAIAction action;
        action.m_actionId = SL::SET_GLOBAL_ID;
        action.m_string1 = c.m_merged;
        action.m_int1 = 1;
        CAIScriptFile decompiler;
        decompiler.DecompileAction(action, nullptr);
        EXPECT_EQ(std::string(decompiler.m_decompileText), c.m_text);
    }
    // And they compile back to the same merged string.
    auto compiler = Compile("IF\nTHEN\nRESPONSE #1\nSetGlobal(\"MYVAR\",\"GLOBAL\",1)\nEND");
    // Source order is name then area, but the stored string has the area first.
    EXPECT_EQ(
        compiler->m_pScript->m_blocks.GetHead()->m_responseSet.m_responses.GetHead()->m_actions.GetHead()->m_string1,
        CString("GLOBALMYVAR"));
}

TEST_F(ScriptDecompiler, StatementsWithoutALayoutPrintBare) {
    CAIScriptFile decompiler;
    CAIAction nested;
    // This action prints its name with empty brackets: the 5 does not appear.
    nested.m_actionId = SL::ACTION_OVERRIDE_ID;
    nested.m_int1 = 5;
    decompiler.DecompileAction(nested, nullptr);
    CAIAction unknown;
    // No list has a name for 999, so only the brackets are left.
    unknown.m_actionId = 999;
    decompiler.DecompileAction(unknown, nullptr);
    EXPECT_EQ(std::string(decompiler.m_decompileText), "\t\tActionOverride()\n\t\t()\n");
    EXPECT_EQ(std::string(decompiler.m_errors), "") << "actions give no message";
    // The buffer still holds both actions, so it is emptied before the trigger is printed.
    decompiler.m_decompileText.Empty();
    // Unlike an action, a trigger without a layout does add a message. FALSE is printed because no
    // object is given.
    decompiler.DecompileTrigger(CAITrigger(SL::IN_AREA_POINT_ID, 0), nullptr);
    EXPECT_EQ(std::string(decompiler.m_decompileText), "\tAtPoint()\t// <FALSE>\n");
    EXPECT_EQ(std::string(decompiler.m_errors), "Parser Error: Unknown statement Line Number:0\n");
}

TEST_F(ScriptDecompiler, IntegersPrintTheirNamesWhereTheListHasThem) {
    // Only a number that the named list contains becomes a name. An unlisted value or an empty
    // list name leaves the plain number, with its sign.
    const struct {
        int m_value;
        const char* m_list;
        const char* m_text;
    } cases[] = {{7, "Race", "HALFORC"}, {8, "RACE", "8"}, {7, "", "7"}, {-2, "MISSING", "-2"}};
    for (const auto& c : cases) {
        CAIScriptFile decompiler;
        decompiler.DecompileInt(c.m_value, c.m_list);
        EXPECT_EQ(std::string(decompiler.m_decompileText), c.m_text);
    }
}

// The corpus: every trigger and action shape the decompiler prints, negation, OR and the
// retargeting trigger, quoted names, brackets by number and by name, five functions deep,
// negative weights and an empty condition.
const char* const ROUND_TRIP_CORPUS =
    "IF\n"
    "  See([PC])\n"
    "  !See(\"Bob\")\n"
    "  True()\n"
    "  !True()\n"
    "  OR(2)\n"
    "  Race(Myself,HALFORC)\n"
    "  !Race(LastAttackerOf(Myself),3)\n"
    "  Global(\"MYVAR\",\"GLOBAL\",1)\n"
    "  !GlobalBand(\"V\",\"AR0100\",-3,ELF)\n"
    "  NextTriggerObject([2.1.7.2.3.1.17])\n"
    "  AttackedBy([ENEMY.HUMANOID],RANGED)\n"
    "THEN\n"
    "  RESPONSE #80\n"
    "    MoveToPoint([10.20])\n"
    "    JumpToPoint([-1.2],N)\n"
    "    GiveOrder(Myself,5,[PC])\n"
    "    Attack(LastAttackerOf(NearestEnemyOf(LastSeenBy(LastTalkedToBy(Myself)))))\n"
    "    Attack(LastAttackerOf(NearestEnemyOf(LastSeenBy(LastTalkedToBy(LastAttackerOf("
    "[PC]))))))\n"
    "    Help()\n"
    "    Wait(3)\n"
    "    MoveNear(\"Bob\",[5.6])\n"
    "    Swap(Myself,[0.0.HUMAN])\n"
    "    ChangeRace(Myself,ELF)\n"
    "  RESPONSE #-5\n"
    "    PlaySound(\"HELLO\")\n"
    "    CreateItem(\"SW1H01\",2)\n"
    "    SetGlobal(\"MYVAR\",\"GLOBAL\",1)\n"
    "    MoveBy(4,-5)\n"
    "    Charges(\"W\",1,2)\n"
    "    Charges3(\"W\",1,2,N)\n"
    "    PointTwo([3.4],5,6)\n"
    "    TimerRange(\"T\",\"GLOBAL\",1,2)\n"
    "    SetTwo(\"A\",\"B\",3)\n"
    "    SetTwoRange(\"A\",\"B\",3,4)\n"
    "    SetThree(1,2,HUMAN)\n"
    "    GlobalRandom(\"V\",\"LOCALS\",1,2,3)\n"
    "END\n"
    "\n"
    "IF\n"
    "THEN\n"
    "  RESPONSE #0\n"
    "    Wait(1)\n"
    "END\n";

TEST_F(ScriptDecompiler, ScriptsSurviveARoundTripThroughSource) {
    auto first = Compile(ROUND_TRIP_CORPUS);
    ASSERT_EQ(std::string(first->m_errors), "");
    ASSERT_EQ(first->m_pScript->GetBlockCount(), 2);
    // No object is passed, so every trigger line ends in the FALSE comment, even True(). The loop
    // below relies on that.
    const std::string source = Decompile(*first->m_pScript);
    auto second = Compile(source);
    EXPECT_EQ(std::string(second->m_errors), "") << source;
    EXPECT_EQ(Flushed(*second->m_pScript), Flushed(*first->m_pScript)) << source;
    EXPECT_EQ(Decompile(*second->m_pScript), source);

    // The text path gives the same lines without the comments, and compiles back the same.
    const std::string fromText = DecompileText(Flushed(*first->m_pScript));
    std::string withoutComments = source;
    // Removes the tab and the ten characters of the comment, 11 in all, until none is found. The
    // search result is assigned in the loop condition because it is also the place to erase.
    for (size_t at; (at = withoutComments.find("\t// <FALSE>")) != std::string::npos;)
        withoutComments.erase(at, 11);
    EXPECT_EQ(fromText, withoutComments);
    auto third = Compile(fromText);
    EXPECT_EQ(std::string(third->m_errors), "");
    // Holds the text path to the same standard: its output must compile to the very script it came
    // from.
    EXPECT_EQ(Flushed(*third->m_pScript), Flushed(*first->m_pScript));
}

// Shapes the decompiler prints beyond the common ones: its parameters in signature order.
TEST_F(ScriptDecompiler, FurtherShapesSurviveARoundTrip) {
    const std::string source = "IF\n"
                               "  HasItem(\"SW1H01\")\n"
                               "  NumItems(\"SW1H01\",3)\n"
                               "  RandomNum(4,-1)\n"
                               "  !HasItemOn(\"SW1H01\",[PC])\n"
                               "  HasItemCount(\"SW1H01\",\"Bob\",2)\n"
                               "  GlobalTimerExpired(\"T\",\"LOCALS\")\n"
                               "  CheckStat(Myself,12,LEVEL)\n"
                               "  StatRange(Myself,1,2,N)\n"
                               "  GlobalsEqual(\"A\",\"B\",3)\n"
                               "  BandApart(\"A\",\"B\",3,4)\n"
                               "  ThreeNumbers(1,2,ELF)\n"
                               "THEN\n"
                               "  RESPONSE #100\n"
                               "    GiveItem(\"SW1H01\",LastTalkedToBy)\n"
                               "    CreateAt(\"ORC\",[1.2])\n"
                               "    CreateAtFacing(\"ORC\",[1.2],N)\n"
                               "    Pair(\"A\",\"B\")\n"
                               "    ObjectTwo(Myself,1,HUMAN)\n"
                               "    ItemOn(\"SW1H01\",Myself,1)\n"
                               "    ItemOn2(\"SW1H01\",Myself,1,2)\n"
                               "    ItemOn3(\"SW1H01\",Myself,1,2,N)\n"
                               "    AreaPointFacing(\"A\",\"B\",[3.4],N)\n"
                               "    AreaPoint(\"A\",\"B\",[3.4])\n"
                               "    ItemAt(\"SW1H01\",Myself,[5.6])\n"
                               "    TwoAndObject(\"A\",\"B\",Myself)\n"
                               "    ThreeAndObject(\"V\",\"AREA\",\"N\",Myself)\n"
                               "    SetAreaVar(\"V\",\"AR0100\",\"Note\")\n"
                               "    ObjectThree(Myself,1,2,3)\n"
                               "    Tell(Myself,\"Hi\")\n"
                               "END\n";
    auto first = Compile(source);
    ASSERT_EQ(std::string(first->m_errors), "");
    const std::string decompiled = Decompile(*first->m_pScript);
    EXPECT_EQ(decompiled.find("()"), std::string::npos) << "every statement prints its parameters\n" << decompiled;
    auto second = Compile(decompiled);
    EXPECT_EQ(std::string(second->m_errors), "") << decompiled;
    EXPECT_EQ(Flushed(*second->m_pScript), Flushed(*first->m_pScript)) << decompiled;
    EXPECT_EQ(Decompile(*second->m_pScript), decompiled);
}

TEST_F(ScriptDecompiler, TheTextPathEndsOnBrokenRecords) {
    // Pairs a compiled text, often cut off, with the start of the source expected from it. The
    // third has neither triggers nor responses and still prints IF, THEN and END. In the last the
    // selector records are empty, yet the action's number 4 is read and printed.
    const struct {
        const char* m_compiled;
        const char* m_source;
    } cases[] = {
        {"", ""},
        {"SC\n", ""},
        {"SC\nCR\nCO\nCO\nRS\nRS\nCR\nSC\n", "IF\nTHEN\nEND\n\n"},
        {"SC\nCR\nCO\nTR\n16419 0 1 0 0 \"\" \"\" OB\n0 0 0 0 0 0 0 0 0 0 0 0 \"\"OB\nCO\nRS\nRE\n7AC\n3",
         "IF\n\t!True()\n"},
        // A trigger record without its selector yields no id, so no name.
        {"SC\nCR\nCO\nTR\n16419", "IF\n\t()\nTHEN\nEND\n\n"},
        {"SC\nCR\nCO\nCO\nRS\nRE\n7AC\n63OB\nOB\nOB\nOB\nOB\nOB\n4 0 0 0 0\"\" \"\" AC\nRE\nRS\nCR\nSC\n",
         "IF\nTHEN\n\tRESPONSE #7\n\t\tWait(4)\nEND\n\n"},
    };
    for (const auto& c : cases) {
        // Only the beginning is compared, so what follows a broken record is left open. Where the
        // expected text is empty, the row checks that reading ends and reports success.
        const std::string source = DecompileText(c.m_compiled);
        EXPECT_EQ(source.substr(0, std::string(c.m_source).size()), c.m_source) << c.m_compiled;
    }
}

TEST_F(ScriptDecompiler, TheTextPathHasNoSelectorLengthLimit) {
    CAIScriptFile decompiler;
    // 600 characters must come back whole, together with both quotes.
    const std::string name(600, 'n');
    // Twelve numbers stand before the quoted name. All are zero, so the name alone is printed.
    decompiler.ReadObject(CString(("0 0 0 0 0 0 0 0 0 0 0 0 \"" + name + "\"").c_str()));
    EXPECT_EQ(std::string(decompiler.m_decompileText), "\"" + name + "\"");
}

// -- Writing ".baf" files.

class ScriptSourceFiles : public ScriptDecompiler {
  protected:
    void SetUp() override {
        ScriptDecompiler::SetUp();
        // The process id in the folder name keeps test runs that overlap from sharing a folder.
        m_folder = std::filesystem::temp_directory_path() / ("qu_baf_" + std::to_string(getpid()));
        // Clears what an earlier run with the same id may have left, since a test below counts the
        // entries.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(m_folder);
        ScriptDecompiler::TearDown();
    }
    // Reads in binary mode so that line ends are compared as written. A file that cannot be opened
    // gives an empty string, which then fails the comparison with the source.
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path m_folder;
};

TEST_F(ScriptSourceFiles, PlainNamesAreWrittenInsideTheFolder) {
    auto compiler = Compile("IF\nTrue()\nTHEN\nRESPONSE #1\nWait(2)\nEND\n");
    // Covers capitals, small letters, digits, the signs _ # and -, and a name of eight characters.
    for (const char* name : {"AR0100", "a_#-9", "EIGHTCHR"}) {
        compiler->m_pScript->m_resRef = name;
        EXPECT_TRUE(compiler->m_pScript->WriteToDisk(m_folder.c_str(), nullptr)) << name;
        // The path uses the string the resource reference holds, not the literal, so the check
        // follows the spelling kept there.
        const std::string written =
            Read(m_folder / (std::string(compiler->m_pScript->m_resRef.GetResRefStr()) + ".baf"));
        EXPECT_EQ(written, Decompile(*compiler->m_pScript)) << name;
    }
}

TEST_F(ScriptSourceFiles, UnsafeNamesAndLinksWriteNothing) {
    auto compiler = Compile("IF\nTrue()\nTHEN\nRESPONSE #1\nWait(2)\nEND\n");
    // Files are aimed at a folder one level down. A name such as "../x" that got through would
    // then land in m_folder, where the entry count would show it.
    std::filesystem::create_directories(m_folder / "sub");
    for (const char* name : {"", "../x", "a/b", "..", "a b", "a.b", "x\\y"}) {
        // A new capture for each name, so a message logged for an earlier one cannot satisfy the
        // check.
        CLogCapture log;
        compiler->m_pScript->m_resRef = name;
        EXPECT_FALSE(compiler->m_pScript->WriteToDisk((m_folder / "sub").c_str(), nullptr)) << name;
        EXPECT_TRUE(log.HasPart("Script source not written")) << name;
    }
    EXPECT_TRUE(std::filesystem::is_empty(m_folder / "sub"));
    // The single entry allowed is the folder "sub" itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder), std::filesystem::directory_iterator()), 1);

    // A link in the file's place is not followed.
    const std::filesystem::path target = m_folder / "target.txt";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the write is tried.
    std::ofstream(target) << "keep";
    std::filesystem::create_symlink(target, m_folder / "sub" / "LINKED.baf");
    compiler->m_pScript->m_resRef = "LINKED";
    CLogCapture log;
    EXPECT_FALSE(compiler->m_pScript->WriteToDisk((m_folder / "sub").c_str(), nullptr));
    EXPECT_TRUE(log.HasPart("Script source not written"));
    // Returning false is not enough: the file behind the link must also keep its content.
    EXPECT_EQ(Read(target), "keep");
    // A folder that does not exist fails the same way.
    compiler->m_pScript->m_resRef = "AR0100";
    // The name is one that was accepted in the test before, so the missing folder is what makes
    // this fail.
    EXPECT_FALSE(compiler->m_pScript->WriteToDisk((m_folder / "none").c_str(), nullptr));
}
