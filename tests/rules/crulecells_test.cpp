#include "rules/crulecells.h"

#include "rules/c2darray.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

namespace {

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
        int32_t value = 12345;
        EXPECT_EQ(CRuleCell::ReadDecimal(c.text, value), c.number.has_value());
        // A cell without a number leaves the caller's value as it was.
        EXPECT_EQ(value, c.number.value_or(12345));
        EXPECT_EQ(CRuleCell::Decimal(c.text), c.number.value_or(0));
    }
    int32_t value = 9;
    EXPECT_FALSE(CRuleCell::ReadDecimal(nullptr, value));
    EXPECT_EQ(value, 9);
    EXPECT_EQ(CRuleCell::Decimal(nullptr), 0);
}

TEST(CRuleCell, HexadecimalReadsWithOrWithoutThePrefixAndHoldsAtTheUnsignedBound) {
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

// The tables' own numeric lookup is the same reader: a cell reads the same number wherever it
// is read.
TEST(CRuleCell, TableLookupsReadCellsThroughTheSameReader) {
    const std::string text = "2DA V1.0\n-3junk\nA B C\nR 99999999999 -0012x none\n";
    C2DArray table;
    table.LoadText(text.data(), text.size());
    for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(table.GetAtLong(CPoint(x, 0)), CRuleCell::Decimal(table.GetAtPoint(CPoint(x, 0))));
    }
    EXPECT_EQ(table.GetAtLong(CPoint(0, 0)), INT32_MAX);
    EXPECT_EQ(table.GetAtLong(CPoint(1, 0)), -12);
    EXPECT_EQ(table.GetAtLong(CPoint(2, 0)), 0);
    EXPECT_EQ(table.GetAtLong(CPoint(9, 9)), -3); // the default value, read the same way
}
