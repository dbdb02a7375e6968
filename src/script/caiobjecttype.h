// CAIObjectType: the script object selector, which is also every game object's identity (its
// allegiance, GENERAL, RACE, CLASS, SPECIFIC, GENDER and ALIGN values, its script name and its
// handle). For now it holds those fields and the class questions the rules ask of an identity:
// the class byte, the active and inactive class of a dual-classed creature and whether a class
// counts as one of the object's classes. Matching, resolving and the named selectors arrive
// with the script language. Selectors are values. Main thread only.
#pragma once

#include <cstdint>

#include "core/strcore.h"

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

    // GENDER byte.
    static constexpr uint8_t SEX_MALE = 1;
    static constexpr uint8_t SEX_FEMALE = 2;

    // The empty selector: every id byte 0, no object functions, empty name, instance -1.
    CAIObjectType();
    // The seven id bytes and the instance; no object functions, empty name.
    CAIObjectType(uint8_t enemyAlly, uint8_t general, uint8_t race, uint8_t classId, uint8_t specifics, uint8_t gender,
                  uint8_t alignment, int32_t instance = -1);

    uint8_t GetClass() const { return m_class; }

    // Both are the class byte, unless the instance names a creature whose class is a two-class
    // combination and whose flags word marks the class it came from (0x8 fighter, 0x10 mage,
    // 0x20 cleric, 0x40 thief, 0x80 druid, 0x100 ranger): then active is the class it changed
    // to and inactive the one it came from. Three-class combinations are never split.
    void GetActiveInactiveClasses(unsigned char& active, unsigned char& inactive) const;
    // True when GetActiveInactiveClasses gives an active class other than the class byte.
    bool IsDualClass() const;
    // 1 when classId counts as one of the object's classes: for a dual-classed creature the
    // class it changed to, and the class it came from once that class's level is below the new
    // class's (levels of the creature's statistics in force); otherwise the class itself or,
    // for a combination, its parts (class 0 and 22 up have none). The second argument is not
    // used.
    int IsUsableSubClass(unsigned char classId, int) const;

    CString m_name;
    uint8_t m_enemyAlly;
    uint8_t m_general;
    uint8_t m_race;
    uint8_t m_class;
    int32_t m_instance; // handle of one particular object; -1 when none
    uint8_t m_specialCase[5];
    uint8_t m_specifics;
    uint8_t m_gender;
    uint8_t m_alignment;
};
