// What the character query files of CRuleTables share, inside rules/ only: the class parts of
// a class, reading cells, and the game, string table and creature the queries consult.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "app/ckorvanquorin.h"
#include "core/strcore.h"
#include "rules/crulecells.h"

class CGameSprite;
class CVanGame;

namespace RuleParts {

// The class parts of a class in part order: a single class (1 to 6, 11, 12, 19 to 21) is its
// own part, a combination has two or three (the cleric-ranger cleric first), class 0 and 22 up
// have the fighter alone. Returns the count, 1 to 3.
int ClassParts(unsigned char classId, unsigned char parts[3]);
// Whether the class is one of the single classes.
bool IsSingleClass(unsigned char classId);
// Whether the class has two or three parts.
bool IsMultiClass(unsigned char classId);
// Whether the class is a warrior or has a warrior part: fighter, paladin, ranger and the
// combinations with a fighter or ranger (2, 6 to 10, 12, 16 to 18).
bool IsWarriorClass(unsigned char classId);

// The decimal number of a cell, 0 without one.
inline int32_t Number(const char* cell) { return CRuleCell::Decimal(cell); }
// A flag cell is set unless it is exactly "0" (an empty cell counts as set).
inline bool IsSet(const CString& cell) { return cell.Compare("0") != 0; }
// A sum or product taken in 64 bits, held within the int range.
inline int HoldInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }
// A number written with "%d", the form of every numeric row and column key.
CString Key(int64_t number);

// The creature a type's instance names, or null.
CGameSprite* SpriteOf(int32_t instance);
// The text of a string reference in the game's string table; empty without the application.
CString Text(unsigned int reference);
// Sets a token of the game's string table; nothing without the application.
void SetToken(const CString& token, const CString& value);

} // namespace RuleParts
