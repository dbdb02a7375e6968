// Helpers the combat files of the creature share (objcreature_hit.cpp, objcreature_damage.cpp,
// objcreature_swing.cpp, objcreature_attack.cpp, the combat numbers and the breakdown): rule-table
// cells, the dice, the 16-bit arithmetic of to-hit sums
// and damage, the ability a weapon strikes with, and the tests several rolls make. Not part of
// the folder's front door.
#pragma once

#include <algorithm>
#include <cstdint>

#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "rules/cruletables.h"

namespace combat {

// The running game's rule tables; null without a game.
inline const CRuleTables* Rules() {
    const CVanGame* game = Game();
    return game != nullptr ? &game->m_ruleTables : nullptr;
}

// A cell of a rule table as a decimal number; 0 without rule tables.
inline int32_t Cell(const C2DArray CRuleTables::*table, int column, int row) {
    const CRuleTables* rules = Rules();
    return rules != nullptr ? (rules->*table).GetAtLong(CPoint(column, row)) : 0;
}

// rand() mod range plus bias, held within 0..range - 1; 0 for a range below 1 (the dice of the
// rules, drawn from the creature's source).
inline int32_t RollDie(int32_t range, int32_t bias) {
    if (range < 1) return 0;
    const int64_t roll = CGameSprite::Random() % range;
    return static_cast<int32_t>(std::clamp<int64_t>(roll + bias, 0, range - 1));
}

// A value uniform in 0..count - 1 from the low 15 bits of a draw.
inline int32_t Below(int32_t count) {
    return static_cast<int32_t>((static_cast<int64_t>(CGameSprite::Random() & 0x7FFF) * count) >> 15);
}

// A sum held within the signed 16-bit range: to-hit sums and damage never wrap.
inline int16_t Saturate16(int64_t value) {
    return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

// The ability of the weapon at index, or the built-in DEFAULT_ATTACK without one.
inline const Item_ability_st& AbilityOrDefault(CItem* weapon, int index) {
    const Item_ability_st* ability = weapon != nullptr ? weapon->GetAbility(index) : nullptr;
    return ability != nullptr ? *ability : CGameSprite::DEFAULT_ATTACK;
}

// The reach two footprints add: half of each beyond its centre cell, less one. A sum below 0
// counts as 0: as a byte it would wrap to 255 cells.
inline int32_t PersonalSpaceExtra(const CGameSprite& a, const CGameSprite& b) {
    const int32_t extra = ((static_cast<int32_t>(a.GetPersonalSpace()) - 1) >> 1) +
                          ((static_cast<int32_t>(b.GetPersonalSpace()) - 1) >> 1) - 1;
    return std::clamp(extra, 0, 255);
}

// Whether the creature could not strike back in melee: it fights bare-handed without being a
// monk, or holds nothing, or its selected ability is missing, ranged or a launcher's.
bool CannotStrikeBack(CGameSprite& target);

// Whether the creature fights bare-handed without being a monk.
bool BareHandedNonMonk(CGameSprite& creature);

constexpr uint8_t CLASS_RANGER = 12;
constexpr uint8_t CLASS_CLERIC_RANGER = 18;
constexpr uint8_t CLASS_MONK = 20;

} // namespace combat
