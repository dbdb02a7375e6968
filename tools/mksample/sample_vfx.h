// The sample's visual effects as text: effect-animation descriptions (VVC, type 1019) and
// visual-effect scores (VEF, type 1020), built through the test kit's writers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The resource types of the two.
constexpr uint16_t SAMPLE_TYPE_VVC = 1019;
constexpr uint16_t SAMPLE_TYPE_VEF = 1020;

// Reads an effect-animation description, one "<keyword> <values>" line each ("#" lines and empty
// lines are skipped), every keyword at most once:
//   bam, second, alpha <name>       the main, second and alpha animations (images/ pictures)
//   display, sequence <n>           the display and sequence flag words, decimal or 0x
//   offset <x> <y>                  from the owner's position; offsetflags <n>
//   rate <1 to 60>                  frames a second; directions <1, 8 or 16>; direction <0 to 15>
//   facing <n>                      the facing mode
//   palette <name>                  the palette bitmap
//   height <n>, duration <n>        in pixels and updates (-1 none)
//   light <width> <height> <brightness 0 to 255>
//   first, middle, end <0 to 255>   the sequence groups, counted from 1 (0 none; first default 1)
//   startsound, loopsound, endsound <name>
// Answers the 492-byte resource, or nullopt with error set to "<fileName>:<line>: what is wrong".
std::optional<std::vector<uint8_t>> BuildTextVvc(const std::string& text, const std::string& fileName,
                                                 std::string& error);

// Reads a visual-effect score: "component <start> <interval> <kind> <name> [<flags>]" lines (kind
// "animation", "effect" or "sound"; start and interval 0 to 100000 updates, interval 0 fires
// once; flags 0 or 1, 1 playing all the sequences of an animation). Answers the VEF resource, or
// nullopt with error set. A score may be empty.
std::optional<std::vector<uint8_t>> BuildTextVef(const std::string& text, const std::string& fileName,
                                                 std::string& error);
