// The sample's effect files as text: one effect per file, turned into an effect file
// ("EFF V2.0" and its 264-byte record) through the test kit's effect writer.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Reads an effect description, one "<keyword> <values>" line each ("#" lines and empty lines are
// skipped), every keyword at most once:
//   opcode <0 to 367>                     the effect's opcode (required)
//   target, power <0 to 255>              the target selector and the power (spell level)
//   param1 .. param5 <whole number>       the parameters, 32-bit signed
//   timing <0 to 10, or 4096>             the timing mode
//   duration <0 to 2147483647>            seconds (ticks for timing 10)
//   probability <lower> <upper>           the roll window, 0 to 100 each, lower not above upper
//   resource, resource2, resource3 <name> resource names, 1 to 8 letters, digits or _
//   dice <count> <sides>                  0 to 1000 each
//   levels <lowest> <highest>             0 to 100 each
//   save <type> <bonus>                   the saving-throw bits (0 to 31) and bonus (-20 to 20)
//   special <whole number>                the special value
//   flags <0 to 4294967295>               the flag bits
//   variable <text>                       the text parameter, 1 to 32 characters without spaces
// Answers the file's bytes, or nullopt with error set to "<fileName>:<line>: what is wrong" (or
// "<fileName>: ..." for a missing opcode line).
std::optional<std::vector<unsigned char>> BuildTextEffect(const std::string& text, const std::string& fileName,
                                                          std::string& error);
