/*
 * Checks the static helpers of CAIScriptFile that read signatures such as
 * Global(S:Name*,S:Area*,I:Value*), where a letter gives the type and a list name may stand behind
 * the star. DecodeActionType turns the types into a shape number and a parameter count,
 * GetParameter cuts out one parameter for the type and list helpers, DontMergeStrings decides
 * whether name and area stay apart, and ParseInt reads a value through a list. No compiler object
 * is needed, and only the ParseInt test serves lists.
 */
#include <gtest/gtest.h>

#include <string>

#include "RuleTextWriters.h"
#include "TextResourceTest.h"
#include "script/caiscriptfile.h"

class ScriptSignatures : public CTextResourceTest {};

TEST_F(ScriptSignatures, SignaturesDecodeIntoShapesWithTheirParameterCounts) {
    // The order of the types picks the shape, and the first two strings can change it: Name then
    // Area, both without a list, gives 13 where other strings give 34, and likewise 33 against 35
    // and 37 against 40. Case matters for the type letter but not for the names. An action in
    // second place gives 10 and -1 whatever follows it. The count belongs to the shape, so a
    // string with three or with four integers gives 21 and 4 alike.
    const struct {
        const char* m_entry;
        int m_shape;
        int m_count;
    } cases[] = {
        {"True()", 5, 0},
        {"True", 5, 0},
        {"Global(S:Name*,S:Area*,I:Value*)", 13, 3},
        {"Global(S:NAME*,S:area*,I:Value*Stats)", 13, 3},
        {"Global(S:Area*,S:Name*,I:Value*)", 34, 3},
        {"Global(S:Name*Names,S:Area*,I:Value*)", 34, 3},
        {"Global(S:Name*,S:Area*Area,I:Value*)", 34, 3},
        {"Band(S:Name*,S:Area*,I:Low*,I:High*)", 33, 4},
        {"Band(S:First*,S:Area*,I:Low*,I:High*)", 35, 4},
        {"Three(S:Name*,S:Area*,I:A*,I:B*,I:C*)", 37, 5},
        {"Three(S:X*,S:Y*,I:A*,I:B*,I:C*)", 40, 5},
        {"Override(O:Actor*,A:Action*)", 10, -1},
        {"Override(O:Actor*,A:Action*,I:Anything*,Q:)", 10, -1},
        {"Four(I:A*,I:B*,I:C*,I:D*)", -1, 0},
        {"Three(I:A*,I:B*,I:C*)", 36, 3},
        {"PointPlus(P:Point*,I:A*,I:B*,O:Object*)", 32, 3},
        {"Strings(S:A*,S:B*,S:C*,I:D*)", -1, 0},
        {"Strings(S:A*,S:B*,S:C*,O:D*)", 29, 4},
        {"Strings(S:A*,S:B*,S:C*,S:D*)", 41, 5},
        {"Strings(S:A*,S:B*,S:C*)", 30, 3},
        {"Action(A:Action*)", -1, 0},
        {"Lower(s:Text*)", -1, 0},
        {"Spaced( S:Text* )", 11, 1},
        {"Point(P:Point*)", 1, 1},
        {"Point(P:Point*,I:Face*Dir)", 2, 2},
        {"Give(O:A*,I:B*,O:C*)", 3, 3},
        {"See(O:Object*)", 4, 1},
        {"Near(O:A*,P:B*)", 7, 2},
        {"Swap(O:A*,O:B*)", 8, 2},
        {"Race(O:A*,I:B*Race)", 9, 2},
        {"Stat(O:A*,I:B*,I:C*)", 19, 3},
        {"Stat(O:A*,I:B*,I:C*,I:D*)", 31, 4},
        {"Tell(O:A*,S:B*)", 39, 2},
        {"Wait(I:A*)", 6, 1},
        {"Move(I:A*,I:B*)", 14, 2},
        {"Item(S:A*,I:B*)", 12, 2},
        {"Item(S:A*,I:B*,I:C*)", 20, 3},
        {"Item(S:A*,I:B*,I:C*,I:D*)", 21, 4},
        {"Item(S:A*,I:B*,I:C*,I:D*,I:E*)", 21, 4},
        {"At(S:A*,P:B*)", 16, 2},
        {"At(S:A*,P:B*,I:C*)", 17, 3},
        {"Two(S:A*,S:B*)", 18, 2},
        {"Two(S:A*,S:B*,O:C*)", 28, 3},
        {"Two(S:A*,S:B*,P:C*)", 26, 3},
        {"Two(S:A*,S:B*,P:C*,I:D*)", 25, 4},
        {"On(S:A*,O:B*)", 15, 2},
        {"On(S:A*,O:B*,I:C*)", 22, 3},
        {"On(S:A*,O:B*,I:C*,I:D*)", 23, 4},
        {"On(S:A*,O:B*,I:C*,I:D*,I:E*)", 24, 5},
        {"On(S:A*,O:B*,P:C*)", 27, 3},
        {"Bad(S:A*,O:B*,S:C*)", -1, 0},
        {"Odd(X:A*)", -1, 0},
        {"Empty(:A*)", -1, 0},
    };
    for (const auto& c : cases) {
        // No row expects 99, so a decode that leaves the count unset fails.
        int count = 99;
        EXPECT_EQ(CAIScriptFile::DecodeActionType(c.m_entry, count), c.m_shape) << c.m_entry;
        EXPECT_EQ(count, c.m_count) << c.m_entry;
    }
}

TEST_F(ScriptSignatures, ParametersAreCutFromTheSignature) {
    const CString entry("CheckStat(O:Object*, I:Value*,I:Kind*Race)");
    // Parameters are numbered from 1. Lower numbers give the first one, and a number past the end
    // gives an empty text, from which the type and the list come out empty too. The blank before
    // I:Value* is not part of the result.
    const struct {
        int16_t m_n;
        const char* m_parameter;
        const char* m_type;
        const char* m_list;
    } cases[] = {
        {1, "O:Object*", "O", ""},       {0, "O:Object*", "O", ""}, {2, "I:Value*", "I", ""},
        {3, "I:Kind*Race", "I", "Race"}, {4, "", "", ""},           {-3, "O:Object*", "O", ""},
    };
    for (const auto& c : cases) {
        const CString parameter = CAIScriptFile::GetParameter(c.m_n, entry);
        EXPECT_EQ(std::string(parameter), c.m_parameter) << c.m_n;
        EXPECT_EQ(std::string(CAIScriptFile::GetParameterType(parameter)), c.m_type) << c.m_n;
        EXPECT_EQ(std::string(CAIScriptFile::GetConstFile(parameter)), c.m_list) << c.m_n;
    }
    EXPECT_EQ(std::string(CAIScriptFile::GetParameter(1, "NoBrackets")), "");
    EXPECT_EQ(std::string(CAIScriptFile::GetParameter(1, "Empty()")), "");
    // Without a colon the whole text is the type.
    EXPECT_EQ(std::string(CAIScriptFile::GetParameterType("I")), "I");
}

// True means that the strings stay apart. Joining takes Name* followed by Area*, in any letter
// case; without the stars, or with a list behind the name, they are not joined.
TEST_F(ScriptSignatures, OnlyNameThenAreaMergesStrings) {
    const struct {
        const char* m_entry;
        bool m_apart;
    } cases[] = {
        {"G(S:Name*,S:Area*)", false}, {"G(S:nAmE*,S:AREA*,I:V*)", false},
        {"G(S:Area*,S:Name*)", true},  {"G(S:Name*X,S:Area*)", true},
        {"G(S:Name*)", true},          {"G()", true},
        {"G(S:Name,S:Area)", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAIScriptFile::DontMergeStrings(c.m_entry), c.m_apart) << c.m_entry;
}

TEST_F(ScriptSignatures, IntegersAreReadByNameThroughTheirListOrAsDecimals) {
    // The name 12abc also starts with digits, which shows that the list comes first: with RACE it
    // gives the entry's 16, without a list the leading 12.
    ServeIds("RACE", CIdsWriter().Entry(7, "HALFORC").Entry(0x10, "12abc").Text());
    ServeIds("STATS", CIdsWriter().Entry(34, "LEVEL").Text());
    // A value not found in a list is read as a decimal up to the first character that doesn't fit,
    // so 0x10 gives 0. The result keeps the low 32 bits: 4294967297 is 2^32 + 1 and gives 1. The
    // two longest values match a clamp to the 64-bit limits before that cut, since the low half of
    // the largest number is all ones, or -1, and that of the smallest is 0.
    const struct {
        const char* m_value;
        const char* m_list;
        int m_result;
    } cases[] = {
        {"halforc", "Race", 7},
        {"HalfOrc", "", 0},
        {"HALFORC", "STATS", 0},
        {"12abc", "", 12},
        {"12abc", "RACE", 16},
        {"0x10", "", 0},
        {"-3", "", -3},
        {"  +42", "", 42},
        {"", "", 0},
        {"LEVEL", "Stats", 34},
        {"4294967297", "", 1},
        {"99999999999999999999999", "", -1},
        {"-99999999999999999999999", "", 0},
        {"HALFORC|ELF", "RACE", 0},
        {"7", "MISSING", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAIScriptFile::ParseInt(c.m_value, c.m_list), c.m_result) << c.m_value << " " << c.m_list;
}
