/*
 * Runs the CRuleCell readers over lists of cell texts. Each Read function tells whether the text
 * holds a number and writes the caller's variable if it does, while its short counterpart returns
 * the number itself, or 0 for none. The loops therefore preset a marker value and check both forms
 * against one expected result. The last two tests cover the table lookup built on the same reader
 * and cells that join a name or prefix to a number.
 */
#include "rules/crulecells.h"

#include "rules/c2darray.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

namespace {

// One optional drives three checks: the success answer, what is left in the caller's variable, and
// the result of the short form.
struct CDecimalCase {
    const char* text;
    std::optional<int32_t> number; // none: the text holds no number
};

struct CHexadecimalCase {
    const char* text;
    std::optional<uint32_t> number;
};

} // namespace

TEST(CRuleCell, DecimalReadsSignAndDigitsAndHoldsLongNumbersAtTheBounds) {
    // Leading white space is skipped, one sign may follow, and a digit must come directly behind
    // it, so "+-3" and "- 3" hold no number. Text after the digits is ignored.
    const CDecimalCase cases[] = {
        {"42", 42},
        {" \t\r\n-17 apples", -17},
        {"+5", 5},
        {"007", 7},
        {"12abc", 12},
        {"0x10", 0}, // decimal only: the digit before the x
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"99999999999999999999999999", INT32_MAX},
        {"-99999999999999999999999999", INT32_MIN},
        {"", std::nullopt},
        {"*", std::nullopt},
        {"-", std::nullopt},
        {"+-3", std::nullopt},
        {"- 3", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const CDecimalCase& c : cases) {
        SCOPED_TRACE(c.text);
        // No case yields 12345, so an untouched variable cannot be mistaken for a number that was
        // read.
        int32_t value = 12345;
        EXPECT_EQ(CRuleCell::ReadDecimal(c.text, value), c.number.has_value());
        // A cell without a number leaves the caller's value as it was.
        EXPECT_EQ(value, c.number.value_or(12345));
        // The short form gives 0 for "*" as well as for "0x10"; telling them apart takes
        // ReadDecimal.
        EXPECT_EQ(CRuleCell::Decimal(c.text), c.number.value_or(0));
    }
    int32_t value = 9;
    EXPECT_FALSE(CRuleCell::ReadDecimal(nullptr, value));
    EXPECT_EQ(value, 9);
    EXPECT_EQ(CRuleCell::Decimal(nullptr), 0);
}

TEST(CRuleCell, HexadecimalReadsWithOrWithoutThePrefixAndHoldsAtTheUnsignedBound) {
    // Unlike the decimal reader this one accepts no sign. Eight digits fill the 32 bits, so
    // "0x100000000" with its nine is already held at the bound.
    const CHexadecimalCase cases[] = {
        {"0x4003", 0x4003u},
        {"4003", 0x4003u},
        {"0XaBc", 0xABCu},
        {"  ff,", 0xFFu},
        {"0x", 0u},    // the prefix needs a digit behind it: this is the number 0
        {"0xg1", 0u},  // likewise
        {"0x0x5", 0u}, // one prefix only
        {"ffffffff", UINT32_MAX},
        {"0x100000000", UINT32_MAX},
        {"123456789abcdef0123", UINT32_MAX},
        {"", std::nullopt},
        {"x5", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"ghi", std::nullopt},
    };
    for (const CHexadecimalCase& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t value = 777;
        EXPECT_EQ(CRuleCell::ReadHexadecimal(c.text, value), c.number.has_value());
        EXPECT_EQ(value, c.number.value_or(777u));
        EXPECT_EQ(CRuleCell::Hexadecimal(c.text), c.number.value_or(0u));
    }
    EXPECT_EQ(CRuleCell::Hexadecimal(nullptr), 0u);
}

TEST(CRuleCell, UnsignedAndPrefixedReadsWrapNegativesAndHoldLongNumbers) {
    struct Case {
        const char* text;
        std::optional<uint32_t> unsignedNumber;
        std::optional<uint32_t> prefixedNumber;
    };
    // A magnitude that fits 32 bits is negated modulo 2^32, so "-4294967295" gives 2^32 -
    // 4294967295 = 1; a larger one is held before the sign matters. The columns part where a
    // leading 0 selects a base: "010" is 10 unsigned, but octal 8 prefixed.
    const Case cases[] = {
        {"42", 42u, 42u},
        {"-1", UINT32_MAX, UINT32_MAX}, // a negative number wraps modulo 2^32
        {"-4294967295", 1u, 1u},
        {"4294967295", UINT32_MAX, UINT32_MAX},
        {"4294967296", UINT32_MAX, UINT32_MAX},
        {"-99999999999", UINT32_MAX, UINT32_MAX}, // beyond 32 bits: held, whatever the sign
        {" +7x", 7u, 7u},
        {"0x40", 0u, 0x40u},
        {"0X00004000", 0u, 0x4000u},
        {"0x", 0u, 0u},
        {"010", 10u, 8u},
        {"08", 8u, 0u}, // octal stops at the 8
        {"0", 0u, 0u},
        {"", std::nullopt, std::nullopt},
        {"x1", std::nullopt, std::nullopt},
        {"- 1", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t value = 777;
        EXPECT_EQ(CRuleCell::ReadUnsigned(c.text, value), c.unsignedNumber.has_value());
        EXPECT_EQ(value, c.unsignedNumber.value_or(777u));
        EXPECT_EQ(CRuleCell::Unsigned(c.text), c.unsignedNumber.value_or(0u));
        // The read above may have overwritten the marker, so it is set again to show what
        // ReadPrefixed does by itself.
        value = 777;
        EXPECT_EQ(CRuleCell::ReadPrefixed(c.text, value), c.prefixedNumber.has_value());
        EXPECT_EQ(value, c.prefixedNumber.value_or(777u));
        EXPECT_EQ(CRuleCell::Prefixed(c.text), c.prefixedNumber.value_or(0u));
    }
    EXPECT_EQ(CRuleCell::Unsigned(nullptr), 0u);
    EXPECT_EQ(CRuleCell::Prefixed(nullptr), 0u);
}

TEST(CRuleCell, FloatsReadDecimalFormsOnlyAndStayFinite) {
    struct Case {
        const char* text;
        std::optional<float> number;
    };
    // An exponent without digits is left out of the number, so "7e+" is 7. The words inf and nan
    // count as no number, which keeps infinities and NaN out of the results.
    const Case cases[] = {
        {"0.5", 0.5f},
        {"-0.5", -0.5f},
        {" .25x", 0.25f},
        {"2.", 2.0f},
        {"1e3", 1000.0f},
        {"1.5E-2", 0.015f},
        {"7e", 7.0f}, // an exponent needs digits
        {"7e+", 7.0f},
        {"0.1", 0.1f},
        {"1e39", FLT_MAX}, // beyond the float range: the largest float
        {"-1e400", -FLT_MAX},
        {"1e-400", 0.0f}, // too small for any float
        {"0.000000000000000000000000000000000000000000000000001", 0.0f},
        {"1e99999999999999999999", FLT_MAX},
        {"0x10", 0.0f}, // no hexadecimal floats: the 0 before the x
        {"", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"e5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float value = 7.5f;
        EXPECT_EQ(CRuleCell::ReadFloat(c.text, value), c.number.has_value());
        // Values such as 0.1 have no exact binary form, so the comparison allows a few units in
        // the last place.
        EXPECT_FLOAT_EQ(value, c.number.value_or(7.5f));
        EXPECT_FLOAT_EQ(CRuleCell::Float(c.text), c.number.value_or(0.0f));
    }
    EXPECT_EQ(CRuleCell::Float(nullptr), 0.0f);
}

// The tables' own numeric lookup is the same reader: a cell reads the same number wherever it
// is read.
TEST(CRuleCell, TableLookupsReadCellsThroughTheSameReader) {
    // The second line is the default value, the third names the columns, and the fourth is row R
    // with its three cells.
    const std::string text = "2DA V1.0\n-3junk\nA B C\nR 99999999999 -0012x none\n";
    C2DArray table;
    table.LoadText(text.data(), text.size());
    // x runs to 3, one past column C, so both routes are also compared outside the row.
    for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(table.GetAtLong(CPoint(x, 0)), CRuleCell::Decimal(table.GetAtPoint(CPoint(x, 0))));
    }
    EXPECT_EQ(table.GetAtLong(CPoint(0, 0)), INT32_MAX);
    EXPECT_EQ(table.GetAtLong(CPoint(1, 0)), -12);
    EXPECT_EQ(table.GetAtLong(CPoint(2, 0)), 0);
    EXPECT_EQ(table.GetAtLong(CPoint(9, 9)), -3); // the default value, read the same way
}

TEST(CRuleCell, TwoPartCellsSplitTheirNameOrPrefixFromTheNumber) {
    struct ItemCase {
        const char* text;
        size_t nameLength;
        int32_t count;
    };
    // A missing number behind the name counts as 1, with or without the comma, but text that is no
    // number counts as 0, as in "A,x". The second comma in "A,2,3" ends the number.
    for (const ItemCase& c :
         {ItemCase{"ARROW01,20", 7, 20}, ItemCase{"ARROW01", 7, 1}, ItemCase{"ARROW01,", 7, 1}, ItemCase{",5", 0, 5},
          ItemCase{"A,x", 1, 0}, ItemCase{"A,2,3", 1, 2}, ItemCase{"", 0, 1}}) {
        size_t nameLength = 99;
        EXPECT_EQ(CRuleCell::ReadItemCount(c.text, nameLength), c.count) << c.text;
        EXPECT_EQ(nameLength, c.nameLength) << c.text;
    }
    size_t nameLength = 99;
    EXPECT_EQ(CRuleCell::ReadItemCount(nullptr, nameLength), 1);
    EXPECT_EQ(nameLength, 0u);

    struct ShareCase {
        const char* text;
        bool isShare;
        int32_t amount;
    };
    // The prefix must be a capital P and an underscore. Once it matches, the amount is written
    // even without digits, so "P_" turns the preset 7 into 0; without a match the 7 stays.
    for (const ShareCase& c : {ShareCase{"P_300", true, 300}, ShareCase{"P_", true, 0}, ShareCase{"P_-5", true, -5},
                               ShareCase{"p_300", false, 7}, ShareCase{"300", false, 7}, ShareCase{"P", false, 7}}) {
        int32_t amount = 7;
        EXPECT_EQ(CRuleCell::ReadPartyShare(c.text, amount), c.isShare) << c.text;
        EXPECT_EQ(amount, c.amount) << c.text;
    }
    int32_t amount = 7;
    EXPECT_FALSE(CRuleCell::ReadPartyShare(nullptr, amount));
}
