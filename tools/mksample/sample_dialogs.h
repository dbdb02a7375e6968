// The sample's dialogues as text: one dialogue per file, turned into a dialogue file ("DLG V1.0")
// through the test kit's dialogue writer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Reads a dialogue description, one "<keyword> <values>" line each ("#" lines and empty lines
// are skipped):
//   flags <0 to 255>               the dialogue's header flags (1: the game runs on); at most
//                                  once, before the first state
//   state <string reference>       a state saying that text; the states are numbered 0, 1, ...
//                                  in the order given
//   start <trigger>                a line of the starting condition of the state above (script
//                                  text, any number of lines, before its replies)
//   reply <text> goto <state>      a reply of the state above: its text (a string reference, or
//   reply <text> end               "-" for a continue link without text), and the state it leads
//                                  to or "end"
//   if <trigger>                   a line of the condition of the reply above
//   do <action>                    a line of the actions of the reply above
//   journal <string reference> [quest|done|info]
//                                  the journal entry the reply above makes, at most one
// compile is handed every script line with true for a trigger, false for an action, and answers
// the compiler's messages (empty when the line compiles). Answers the image, or nullopt with
// error set to "<fileName>:<line>: what is wrong" (or "<fileName>: ..." for the whole file: no
// state, a state without any reply, a reply leading past the last state).
using CDialogLineCompiler = std::function<std::string(bool trigger, const std::string& line)>;
std::optional<std::vector<uint8_t>> BuildTextDialog(const std::string& text, const std::string& fileName,
                                                    const CDialogLineCompiler& compile, std::string& error);
