// The sample's projectiles and missile pictures as text: a projectile resource (type 1021)
// through the test kit's projectile writer, and a nine-direction missile animation (BAM) drawn
// from a short shape description.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reads a projectile description, one "<keyword> <values>" line each ("#" lines and empty lines
// are skipped), every keyword at most once:
//   kind <1 to 3>                 1 plain, 2 drawn and flying, 3 area (default 2)
//   speed <1 to 255>              pixels a tick
//   behaviour, extended, bamflags <0 to 4294967295>
//                                 the behaviour, extended and drawn-part flag words, decimal or 0x
//   animation <name>              the animation drawn in flight (an images/ picture)
//   directions <1, 5 or 9>        its drawn directions
//   firesound, arrivalsound <name>  the sounds at firing and on arrival
//   sparkle <0 to 65535>          the travel sparkles' colour kind
//   touch <0 to 65535>            the touch range (0: the speed)
// Answers the resource, or nullopt with error set to "<fileName>:<line>: what is wrong".
std::optional<std::vector<uint8_t>> BuildTextProjectile(const std::string& text, const std::string& fileName,
                                                        std::string& error);

// Reads a missile shape: "length <2 to 40>", "width <1 to 9>", "colour RRGGBB" (required) and
// "head RRGGBB" (optional: the leading quarter of the length in that colour). Answers a BAM of
// nine sequences of one frame, the shape pointing in directions 0 (south), 1 .. 8 (north) a
// sixteenth of a turn apart clockwise on the screen, centred on the frame's reference point.
std::optional<std::vector<uint8_t>> BuildTextMissileShape(const std::string& text, const std::string& fileName,
                                                          std::string& error);
