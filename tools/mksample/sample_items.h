// The sample's items, spells and round schedules as text: an item file ("ITM V1  ") and a spell
// file ("SPL V1  ") through the test kit's item writer, and a round-schedule bitmap through its
// schedule writer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reads an item description, one "<keyword> <values>" line each ("#" lines and empty lines are
// skipped):
//   type <0 to 65535>            the item type (20 a large sword, 15 a bow, 12 a shield, ...)
//   flags <0 to 4294967295>      the item file's flags, decimal or 0x hexadecimal
//   proficiency <0 to 255>       the proficiency statistic it trains (89 to 134), or 0
//   ability <kind> <n>d<s>[+b|-b] <damage type> <range> <speed> [<projectile> [<launcher>]]
//                                one ability (at most 8): kind melee, ranged or launcher; n dice
//                                of s sides (0 to 255) and a bonus (-32768 to 32767); damage
//                                type 0 to 8; range 0 to 65535 cells; speed 0 to 255; the
//                                projectile number it flies as (0 to 65535, default 1) and the
//                                launcher kind (0 none, 1 bow, 2 crossbow, 3 sling)
//   value <gold>, weight <n>     the base price and the weight of one piece
//   name <string reference>      its name, identified or not
//   unusable <mask>              the classes, races and alignments that may not use it
//   stack <0 to 65535>           the largest stack (above 1: it stacks)
//   lore <0 to 65535>            the lore needed to identify it (0: always identified)
//   animation <two characters>   its paper-doll code
//   equip <opcode> <target kind> <param1> <param2> <timing> <duration> [<save type>]
//                                an equipping effect (any number, in order; as a spell's effect)
// Every keyword but ability and equip at most once. Answers the item file, or nullopt with error
// set to "<fileName>:<line>: what is wrong".
std::optional<std::vector<uint8_t>> BuildTextItem(const std::string& text, const std::string& fileName,
                                                  std::string& error);

// Reads a spell description, one "<keyword> <values>" line each ("#" lines and empty lines are
// skipped):
//   name <string reference>      the spell's name
//   type <0 to 65535>            1 a wizard spell, 2 a priest spell, any other an innate ability
//   level <0 to 65535>           the spell level
//   flags <0 to 4294967295>      the header flags, decimal or 0x hexadecimal
//   ability <target kind> <range> <least level> <speed> <projectile>
//                                one ability (at most 8, at least 1): target kind 0 to 255, range
//                                in cells and the least caster level 0 to 65535, casting speed 0
//                                to 65535, projectile number 0 to 65535
//   effect <opcode> <target kind> <param1> <param2> <timing> <duration> [<save type>]
//                                an effect of the ability above it (parameters 32-bit, signed or
//                                not; timing 0 to 65535; duration 0 to 4294967295; the saving-throw
//                                bits 0 to 4294967295, 1 spell, 2 breath, 4 death, 8 wands, 16
//                                polymorph; without them the effect allows no save)
// name, type, level and flags at most once. Answers the spell file, or nullopt with error set.
std::optional<std::vector<uint8_t>> BuildTextSpell(const std::string& text, const std::string& fileName,
                                                   std::string& error);

// Reads a store description, one "<keyword> <values>" line each ("#" lines and empty lines are
// skipped):
//   kind <n>                     the store kind (5 a bag)
//   name <string reference>      the store's name
//   flags <n>                    the store flags, decimal or 0x hexadecimal
//   markups <sell> <buy>         the percentages the party pays and the store pays
//   depreciation <percent>       what the store pays less for each piece it holds
//   lore <n>                     its identifying skill
//   buys <item type> ...         the item types it buys
//   stock <item> <units|infinite>  one stock entry (any number, in order)
//   rooms <peasant> <merchant> <noble> <royal>
//                                an inn's room prices in gold, 0 for a kind it does not offer
//   drink <string reference> <price> <rumour percent>
//                                a drink it serves (any number, in order)
//   rumours <dialogue>           the dialogue whose states are the rumours told over a drink
//   identify <price>             what identifying one item costs
//   spell <spell> <price>        a temple's spell and its price (any number, in order)
//   templerumours <dialogue>     the dialogue whose states are the rumours told after a donation
// Every keyword but stock, drink and spell at most once. Answers the store file ("STORV1.0"), or nullopt with
// error set.
std::optional<std::vector<uint8_t>> BuildTextStore(const std::string& text, const std::string& fileName,
                                                   std::string& error);

// Reads a round schedule: 11 rows ("#" lines and empty lines are skipped) of 1 to 101
// characters, one for each tick, a hex digit 0-9 or a-f the frame type or '.' a pause. Answers the
// schedule bitmap, or nullopt with error set.
std::optional<std::vector<uint8_t>> BuildTextSchedule(const std::string& text, const std::string& fileName,
                                                      std::string& error);
