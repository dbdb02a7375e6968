// CAIObjectType: the script object selector. For now it holds the values of the selector's
// class, race and alignment bytes that engine code names, which the rule tables turn into
// the keys of their class tables; the selector itself arrives with the script language.
#pragma once

#include <cstdint>

class CAIObjectType {
  public:
    // CLASS byte: the player classes. 1 to 6, 11, 12 and 19 to 21 are single classes, the
    // others multi-class combinations.
    static constexpr uint8_t C_MAGE = 1;
    static constexpr uint8_t C_FIGHTER = 2;
    static constexpr uint8_t C_CLERIC = 3;
    static constexpr uint8_t C_THIEF = 4;
    static constexpr uint8_t C_BARD = 5;
    static constexpr uint8_t C_PALADIN = 6;
    static constexpr uint8_t C_FIGHTER_MAGE = 7;
    static constexpr uint8_t C_FIGHTER_CLERIC = 8;
    static constexpr uint8_t C_FIGHTER_THIEF = 9;
    static constexpr uint8_t C_FIGHTER_MAGE_THIEF = 10;
    static constexpr uint8_t C_DRUID = 11;
    static constexpr uint8_t C_RANGER = 12;
    static constexpr uint8_t C_MAGE_THIEF = 13;
    static constexpr uint8_t C_CLERIC_MAGE = 14;
    static constexpr uint8_t C_CLERIC_THIEF = 15;
    static constexpr uint8_t C_FIGHTER_DRUID = 16;
    static constexpr uint8_t C_FIGHTER_MAGE_CLERIC = 17;
    static constexpr uint8_t C_CLERIC_RANGER = 18;
    static constexpr uint8_t C_SORCERER = 19;
    static constexpr uint8_t C_MONK = 20;
    static constexpr uint8_t C_SHAMAN = 21;

    // RACE byte: the player races.
    static constexpr uint8_t R_HUMAN = 1;
    static constexpr uint8_t R_ELF = 2;
    static constexpr uint8_t R_HALF_ELF = 3;
    static constexpr uint8_t R_DWARF = 4;
    static constexpr uint8_t R_HALFLING = 5;
    static constexpr uint8_t R_GNOME = 6;
    static constexpr uint8_t R_HALFORC = 7;

    // ALIGN byte: law-chaos in the high nibble (0x10, 0x20, 0x30), good-evil in the low one
    // (1, 2, 3).
    static constexpr uint8_t LAWFUL_GOOD = 17;
    static constexpr uint8_t LAWFUL_NEUTRAL = 18;
    static constexpr uint8_t LAWFUL_EVIL = 19;
    static constexpr uint8_t NEUTRAL_GOOD = 33;
    static constexpr uint8_t NEUTRAL = 34;
    static constexpr uint8_t NEUTRAL_EVIL = 35;
    static constexpr uint8_t CHAOTIC_GOOD = 49;
    static constexpr uint8_t CHAOTIC_NEUTRAL = 50;
    static constexpr uint8_t CHAOTIC_EVIL = 51;
};
