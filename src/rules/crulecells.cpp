/*
 * Turns the text of a table cell into a number. The number readers skip leading white space, take
 * whatever sign or prefix their form allows, and hand the digits to one shared loop that saturates
 * instead of overflowing. Each reader then clamps or wraps that magnitude into its own result
 * type, while the float reader finds the number's span itself and leaves the conversion to the
 * standard library. The plain forms call their Read counterpart and put 0 in place of a failure.
 * Two-part cells are cut at their separator and handed to the decimal reader.
 */
#include "rules/crulecells.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The set is fixed, unlike that of isspace, which follows the locale and is undefined for negative
// char values.
bool IsWhiteSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'; }

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

int HexadecimalDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// A digit too large for the base ends a number just as a letter does: in base 8 a '9' gives -1, so
// the prefixed form reads "019" as 1.
int DigitInBase(char ch, int base) {
    const int digit = HexadecimalDigit(ch);
    return digit >= 0 && digit < base ? digit : -1;
}

const char* SkipWhiteSpace(const char* text) {
    // The terminating zero is not white space, so the walk stops there at the latest.
    while (IsWhiteSpace(*text))
        ++text;
    return text;
}

// The digits of base at text, their magnitude held one past the 32-bit unsigned range so that
// any length of digits is read without overflow. False when no digit stands there.
bool ReadMagnitude(const char*& text, int base, uint64_t& magnitude) {
    const uint64_t limit = static_cast<uint64_t>(UINT32_MAX) + 1;
    // Tested before anything is written, so a failed call leaves text and magnitude as they were.
    if (DigitInBase(*text, base) < 0) return false;
    magnitude = 0;
    // The running value never exceeds 2^32, so the next step is at most 2^32 x 16 + 15, well
    // inside 64 bits. Once at the limit it stays there while the remaining digits are still
    // consumed, which leaves text behind the whole number.
    for (int digit; (digit = DigitInBase(*text, base)) >= 0; ++text)
        magnitude = std::min(magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit), limit);
    return true;
}

// The unsigned forms: base 10, or 0 for the base the digits announce.
// With end, the first character after the digits is stored there on success.
bool ReadUnsignedInBase(const char* text, int base, uint32_t& value, const char** end = nullptr) {
    if (text == nullptr) return false;
    text = SkipWhiteSpace(text);
    bool negative = false;
    // White space is not skipped again after the sign, so "- 5" is no number.
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    if (base == 0) {
        // Each character is looked at only when the one before it is not the terminator. "0x"
        // without a hexadecimal digit takes the other branch, reads its 0 as octal and stops at
        // the x: the number 0, not a failure.
        if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && HexadecimalDigit(text[2]) >= 0) {
            text += 2;
            base = 16;
        } else {
            base = text[0] == '0' ? 8 : 10;
        }
    }
    uint64_t magnitude = 0;
    if (!ReadMagnitude(text, base, magnitude)) return false;
    if (end != nullptr) *end = text;
    // Too large a magnitude gives 0xFFFFFFFF whatever its sign. One that fits is negated modulo
    // 2^32, so "-5" is 4294967291 and "-4294967295" is 1.
    if (magnitude > UINT32_MAX)
        value = UINT32_MAX;
    else
        value =
            negative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(magnitude)) : static_cast<uint32_t>(magnitude);
    return true;
}

} // namespace

bool CRuleCell::ReadDecimal(const char* text, int32_t& value) {
    if (text == nullptr) return false;
    text = SkipWhiteSpace(text);
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    uint64_t magnitude = 0;
    if (!ReadMagnitude(text, 10, magnitude)) return false;
    // The clamp follows the sign because the two bounds differ: "-2147483648" is kept exactly,
    // while "2147483648" becomes 2147483647.
    const int64_t signedValue = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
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
    // No sign is stepped over, so "-10" does not begin with a digit and is no number.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && HexadecimalDigit(text[2]) >= 0) text += 2;
    uint64_t magnitude = 0;
    if (!ReadMagnitude(text, 16, magnitude)) return false;
    value = static_cast<uint32_t>(std::min<uint64_t>(magnitude, UINT32_MAX));
    return true;
}

uint32_t CRuleCell::Hexadecimal(const char* text) {
    uint32_t value = 0;
    return ReadHexadecimal(text, value) ? value : 0;
}

bool CRuleCell::ReadUnsigned(const char* text, uint32_t& value) { return ReadUnsignedInBase(text, 10, value); }

uint32_t CRuleCell::Unsigned(const char* text) {
    uint32_t value = 0;
    return ReadUnsigned(text, value) ? value : 0;
}

bool CRuleCell::ReadPrefixed(const char* text, uint32_t& value) { return ReadUnsignedInBase(text, 0, value); }

bool CRuleCell::ReadPrefixed(const char* text, uint32_t& value, const char*& end) {
    return ReadUnsignedInBase(text, 0, value, &end);
}

uint32_t CRuleCell::Prefixed(const char* text) {
    uint32_t value = 0;
    return ReadPrefixed(text, value) ? value : 0;
}

bool CRuleCell::ReadFloat(const char* text, float& value) {
    if (text == nullptr) return false;
    text = SkipWhiteSpace(text);
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';

    // The number's span, and the decimal order of its first significant digit (the power of
    // ten it stands for), which tells an overflow from an underflow.
    const char* start = text;
    int64_t order = 0;
    bool significant = false;
    int64_t integerDigits = 0;
    for (; IsDigit(*text); ++text) {
        // Leading zeros do not count: "0012.5" has two integer digits and order 1, as 1.25 x 10^1.
        if (*text != '0') significant = true;
        if (significant) ++integerDigits;
    }
    // Without a significant integer digit this is -1 until the fraction loop replaces it: "0.0025"
    // gets order -3.
    order = integerDigits - 1;
    bool digits = text != start;
    if (*text == '.') {
        ++text;
        int64_t position = 0;
        for (; IsDigit(*text); ++text) {
            ++position;
            if (!significant && *text != '0') {
                significant = true;
                order = -position;
            }
        }
        // When no digit follows the point, text[-1] is the point itself, so "5." passes through
        // its integer digit and "." alone fails.
        digits = digits || IsDigit(text[-1]);
    }
    if (!digits) return false;
    // An "e" without digits behind it is not part of the number: "2e+" reads 2.
    if ((*text == 'e' || *text == 'E') &&
        (IsDigit(text[1]) || ((text[1] == '+' || text[1] == '-') && IsDigit(text[2])))) {
        const char* exponent = text + 1;
        const bool negativeExponent = *exponent == '-';
        if (*exponent == '+' || *exponent == '-') ++exponent;
        int64_t power = 0;
        for (; IsDigit(*exponent); ++exponent)
            power = std::min<int64_t>(power * 10 + (*exponent - '0'), 1000000000);
        order += negativeExponent ? -power : power;
        text = exponent;
    }

    // The span excludes the sign because from_chars accepts no leading plus.
    std::string number(start, static_cast<size_t>(text - start));
    double parsed = 0.0;
    const std::from_chars_result result =
        std::from_chars(number.data(), number.data() + number.size(), parsed, std::chars_format::general);
    float magnitude = 0.0f;
    // An out-of-range result does not tell which side was passed, so the order decides: "1e400" is
    // held at FLT_MAX and "1e-400" reads 0. A value that fits a double but not a float, such as
    // 1e39, is held in the other branch.
    if (result.ec == std::errc::result_out_of_range)
        magnitude = significant && order > 0 ? FLT_MAX : 0.0f;
    else
        magnitude = parsed > FLT_MAX ? FLT_MAX : static_cast<float>(parsed);
    value = negative ? -magnitude : magnitude;
    return true;
}

float CRuleCell::Float(const char* text) {
    float value = 0.0f;
    return ReadFloat(text, value) ? value : 0.0f;
}

bool CRuleCell::ReadPartyShare(const char* text, int32_t& amount) {
    // The prefix is case-sensitive and must stand first; white space before it is not skipped.
    if (text == nullptr || text[0] != 'P' || text[1] != '_') return false;
    amount = Decimal(text + 2);
    return true;
}

int32_t CRuleCell::ReadItemCount(const char* text, size_t& nameLength) {
    nameLength = 0;
    if (text == nullptr) return 1;
    const char* comma = std::strchr(text, ',');
    if (comma == nullptr) {
        nameLength = std::strlen(text);
        return 1;
    }
    nameLength = static_cast<size_t>(comma - text);
    return comma[1] == '\0' ? 1 : Decimal(comma + 1);
}

void CRuleCell::ReadPointPair(const char* text, int32_t& x, int32_t& y) {
    x = 0;
    y = 0;
    if (text == nullptr) return;
    // The decimal reader stops at the point, so the whole text reads as its first part.
    x = Decimal(text);
    // The second part is a whole number, not a fraction: "120.45" gives y 45 and "120.05" gives y
    // 5.
    const char* point = std::strchr(text, '.');
    if (point != nullptr) y = Decimal(point + 1);
}
