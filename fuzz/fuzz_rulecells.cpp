// Reads arbitrary bytes as a rule table cell in every form and checks each reading against
// the C library's number parsing, held at the 32-bit bounds; a difference traps. Sanitizers
// catch any read past the cell's terminating zero.
#include "rules/crulecells.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// What the decimal reader must give: strtoll's number held at the 32-bit bounds.
bool ExpectedDecimal(const char* text, int32_t& value) {
    char* end = nullptr;
    const long long number = std::strtoll(text, &end, 10);
    if (end == text) return false;
    value = static_cast<int32_t>(std::clamp<long long>(number, INT32_MIN, INT32_MAX));
    return true;
}

// What the hexadecimal reader must give: strtoull's number held at the unsigned bound, with no
// sign allowed.
bool ExpectedHexadecimal(const char* text, uint32_t& value) {
    const char* start = text;
    while (std::isspace(static_cast<unsigned char>(*start)))
        ++start;
    if (*start == '+' || *start == '-') return false;
    char* end = nullptr;
    const unsigned long long number = std::strtoull(start, &end, 16);
    if (end == start) return false;
    value = static_cast<uint32_t>(std::min<unsigned long long>(number, UINT32_MAX));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A cell is text up to its zero; the bytes after an embedded zero are not part of it.
    const std::string cell(reinterpret_cast<const char*>(data), size);
    const char* text = cell.c_str();

    int32_t decimal = 0x5A5A5A5A, expectedDecimal = 0x5A5A5A5A;
    const bool isDecimal = CRuleCell::ReadDecimal(text, decimal);
    if (isDecimal != ExpectedDecimal(text, expectedDecimal) || decimal != expectedDecimal) __builtin_trap();
    if (CRuleCell::Decimal(text) != (isDecimal ? decimal : 0)) __builtin_trap();

    uint32_t hexadecimal = 0xA5A5A5A5, expectedHexadecimal = 0xA5A5A5A5;
    const bool isHexadecimal = CRuleCell::ReadHexadecimal(text, hexadecimal);
    if (isHexadecimal != ExpectedHexadecimal(text, expectedHexadecimal) || hexadecimal != expectedHexadecimal)
        __builtin_trap();
    if (CRuleCell::Hexadecimal(text) != (isHexadecimal ? hexadecimal : 0)) __builtin_trap();
    return 0;
}
