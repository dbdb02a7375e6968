// CRuleCell: how the text cells of rule tables read as numbers. Every rule query reads its
// numeric cells through these functions, so one cell text always gives one number wherever
// it is read. No reader fails and none reads past the text's terminating zero.
//
// Two forms so far, each with a Read function that tells whether the cell held a number at
// all (the game session keeps a value when its cell does not) and a plain one that answers 0
// then:
//   decimal      leading white space, an optional sign, the digits up to the first other
//                character ("12abc" is 12, "abc" no number);
//   hexadecimal  leading white space, an optional "0x" or "0X" (taken only when a digit
//                follows), the hexadecimal digits of either case; no sign.
// A number beyond the result's 32-bit range is held at the nearest 32-bit value.
#pragma once

#include <cstdint>

class CRuleCell {
  public:
    // True, with the number in value, when the text begins with a decimal number; false, with
    // value untouched, when it does not (a null text included).
    static bool ReadDecimal(const char* text, int32_t& value);
    // The decimal number at the start of the text, or 0.
    static int32_t Decimal(const char* text);

    // As ReadDecimal for the hexadecimal form, unsigned: "0x4003" and "4003" both read 0x4003.
    static bool ReadHexadecimal(const char* text, uint32_t& value);
    // The hexadecimal number at the start of the text, or 0.
    static uint32_t Hexadecimal(const char* text);
};
