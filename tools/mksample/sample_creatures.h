// The sample's creatures as text: one creature per file, turned into a creature image
// ("CRE V1.0") through the test kit's creature writer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reads a creature description, one "<keyword> <value>" line each ("#" lines and empty lines are
// skipped), every keyword but item, spell and priestspell at most once:
//   hp <1 to 32767>              hit points, current and base maximum (required)
//   name <string reference>      the display name, a number of the string table
//   level <1 to 100>             the first class level
//   allegiance, general, race, class, specifics, gender, alignment <0 to 255>
//                                the identity the scripts and spawn counts test
//   script <resource name>       the override script (a script of the sample)
//   scriptname <name>            the script name, 1 to 31 characters without spaces
//   weapon <resource name>       the item in the first weapon slot, selected (an item of the sample)
//   shield <resource name>       the item worn in the shield slot (an item of the sample)
//   attacks <0 to 10>            the attacks a round (6 to 10 half attacks: 0.5 to 4.5)
//   thac0 <0 to 127>             the to-hit number against armour class 0
//   ac <0 to 127>                the armour class
//   spell <resource name> [<1 to 9 times>]
//                                a wizard spell of level 1 the creature knows and has memorised
//                                once or that many times (a spell of the sample); any number of
//                                lines, each naming another spell
//   priestspell <resource name> [<1 to 9 times>]
//                                the same in the priest book: a priest spell of level 1
//   dialog <resource name>       the dialogue the creature talks with (a dialogue of the sample)
//   saves <death> <wands> <polymorph> <breath> <spell>
//                                the saving throws, 0 to 20 each: a roll of 1 to 20 at or above
//                                one below 20 saves, and 20 allows no save; without the line
//                                every one is 20
// Answers the image, or nullopt with error set to "<fileName>:<line>: what is wrong" (or
// "<fileName>: ..." for a missing hit-point line). scripts lists the names a script line may use,
// items those a weapon line may use, spells those a spell or priestspell line may use.
std::optional<std::vector<uint8_t>> BuildTextCreature(const std::string& text, const std::string& fileName,
                                                      const std::vector<std::string>& scripts, std::string& error,
                                                      const std::vector<std::string>& items = {},
                                                      const std::vector<std::string>& spells = {},
                                                      const std::vector<std::string>& dialogs = {});
