// The sample's initial game as text, built into a saved-game file ("GAMEV2.0") by the engine's
// own writer (CVanGame::MarshalGameFile) from a session that holds just what the text gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reads an initial-game description, one "<keyword> <values>" line each ("#" lines and empty
// lines are skipped; each keyword at most once, "variable" any number of times):
//   time <seconds>                 the world clock at the start, 0 to 286331153 seconds
//   gold <amount>                  the party's gold, 0 to 2^31 - 1
//   formations <f1> .. <f5>        the five formation buttons, each a formation number 0 to 12
//   formation <f>                  the party's formation, one of the buttons' formations
//   variable <NAME> <value>        a global variable (name 1 to 32 characters, no spaces) and
//                                  its integer value
// Answers the file, or nullopt with error set to "<file>:<line>: <what is wrong>".
std::optional<std::vector<uint8_t>> BuildTextGame(const std::string& text, const std::string& fileName,
                                                  std::string& error);
