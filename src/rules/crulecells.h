// CRuleCell: how the text cells of rule tables read as numbers. Every rule query reads its
// numeric cells through these functions, so one cell text always gives one number wherever
// it is read. No reader fails and none reads past the text's terminating zero.
//
// Each form has a Read function that tells whether the cell held a number at all (the game
// session keeps a value when its cell does not) and a plain one that answers 0 then:
//   decimal      leading white space, an optional sign, the digits up to the first other
//                character ("12abc" is 12, "abc" no number); held at the signed 32-bit bounds;
//   hexadecimal  leading white space, an optional "0x" or "0X" (taken only when a digit
//                follows), the hexadecimal digits of either case; no sign; held at 0xFFFFFFFF;
//   unsigned     the decimal form read as an unsigned 32-bit number: a magnitude beyond 32 bits
//                is 0xFFFFFFFF, and a minus sign negates modulo 2^32 ("-1" is 0xFFFFFFFF);
//   prefixed     the unsigned form whose base follows the digits: "0x" or "0X" then a
//                hexadecimal digit is hexadecimal, a leading 0 octal, anything else decimal;
//   float        leading white space, an optional sign, digits with at most one decimal point
//                (a digit on at least one side of it), then optionally "e" or "E", a sign and
//                digits; the point is always ".", whatever the locale. Rounded to the nearest
//                float; a value beyond the float range is held at the largest finite float of
//                its sign and one too small for it reads 0. No other spellings ("inf", "nan",
//                hexadecimal floats) are numbers.
#pragma once

#include <cstddef>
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

    // As ReadDecimal for the unsigned form.
    static bool ReadUnsigned(const char* text, uint32_t& value);
    static uint32_t Unsigned(const char* text);

    // As ReadDecimal for the prefixed form: "0x40" is 64, "010" is 8, "10" is 10.
    static bool ReadPrefixed(const char* text, uint32_t& value);
    // The same, also giving the first character after the digits in end (untouched on false),
    // for cells that hold more than one number ("12*3").
    static bool ReadPrefixed(const char* text, uint32_t& value, const char*& end);
    static uint32_t Prefixed(const char* text);

    // As ReadDecimal for the float form.
    static bool ReadFloat(const char* text, float& value);
    static float Float(const char* text);

    // Two-part cells.
    // "P_" and a decimal amount: true with the amount (0 without digits) when the text begins
    // with "P_"; false, amount untouched, otherwise (a null text included).
    static bool ReadPartyShare(const char* text, int32_t& amount);
    // "NAME" or "NAME,count": the length of the name (up to the first comma, or the whole text)
    // and the count, 1 when there is no comma or nothing after it, else the decimal number
    // after the comma (0 without digits). A null text is an empty name of count 1.
    static int32_t ReadItemCount(const char* text, size_t& nameLength);
    // "x.y" (an entrance point): the decimal numbers before and after the first point, each 0
    // when that part does not begin with a number (y also without a point). A null text is
    // (0, 0).
    static void ReadPointPair(const char* text, int32_t& x, int32_t& y);
};
