#include "rules/crulecells.h"

#include <algorithm>

namespace {

bool IsWhiteSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'; }

int HexadecimalDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

const char* SkipWhiteSpace(const char* text) {
    while (IsWhiteSpace(*text))
        ++text;
    return text;
}

} // namespace

bool CRuleCell::ReadDecimal(const char* text, int32_t& value) {
    if (text == nullptr) return false;
    text = SkipWhiteSpace(text);
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    if (*text < '0' || *text > '9') return false;
    // The magnitude stops growing one past the largest 32-bit magnitude, so any length of
    // digits is held without overflow.
    const int64_t limit = static_cast<int64_t>(INT32_MAX) + 1;
    int64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        magnitude = std::min(magnitude * 10 + (*text - '0'), limit);
    const int64_t signedValue = negative ? -magnitude : magnitude;
    value =
        static_cast<int32_t>(std::clamp(signedValue, static_cast<int64_t>(INT32_MIN), static_cast<int64_t>(INT32_MAX)));
    return true;
}

int32_t CRuleCell::Decimal(const char* text) {
    int32_t value = 0;
    return ReadDecimal(text, value) ? value : 0;
}

bool CRuleCell::ReadHexadecimal(const char* text, uint32_t& value) {
    if (text == nullptr) return false;
    text = SkipWhiteSpace(text);
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && HexadecimalDigit(text[2]) >= 0) text += 2;
    if (HexadecimalDigit(*text) < 0) return false;
    const uint64_t limit = UINT32_MAX;
    uint64_t number = 0;
    for (int digit; (digit = HexadecimalDigit(*text)) >= 0; ++text)
        number = std::min(number * 16 + static_cast<uint64_t>(digit), limit);
    value = static_cast<uint32_t>(number);
    return true;
}

uint32_t CRuleCell::Hexadecimal(const char* text) {
    uint32_t value = 0;
    return ReadHexadecimal(text, value) ? value : 0;
}
