// CCreatureFileHeader: the 616-byte statistics block of a creature file (file bytes 8..623),
// which a creature keeps as its base statistics: the permanent values before any effect. The
// layout is the file's, field by field; the creature file reader fills it and the writer stores
// it back unchanged. Comments give the statistic id a field loads into where it has one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/QuUtil.h"

struct CCreatureFileHeader {
    // Flag bits of m_flags that the engine tests.
    static constexpr uint32_t FLAG_FALLEN_PALADIN = 0x200;
    static constexpr uint32_t FLAG_FALLEN_RANGER = 0x400;
    static constexpr uint32_t FLAG_EXPORT = 0x800;
    static constexpr uint32_t FLAG_CURSOR_ITEM = 0x10000;
    static constexpr uint32_t FLAG_LIGHTNING_SHORT = 0x100000; // a called lightning strikes with 4, not 256
    static constexpr uint32_t FLAG_NO_NIGHTMARE = 0x400000;

    uint32_t m_name;         // long name (string reference)
    uint32_t m_apparentName; // tooltip name
    uint32_t m_flags;
    uint32_t m_xpValue; // 43: experience for killing the creature
    uint32_t m_xp;      // 44
    uint32_t m_gold;    // 45
    uint32_t m_generalState;
    int16_t m_hitPoints;
    int16_t m_maxHitPoints; // 1
    uint32_t m_animationType;
    uint8_t m_colors[7];     // metal, minor, major, skin, leather, armour, hair
    uint8_t m_effectVersion; // 0: 48-byte item effect records follow the header
    CResRef m_portraitSmall;
    CResRef m_portraitLarge;
    uint8_t m_reputation;    // 48
    uint8_t m_hideInShadows; // 135
    int16_t m_naturalArmorClass;
    int16_t m_armorClass;      // 2
    int16_t m_acModifiers[4];  // 3..6: crushing, missile, piercing, slashing
    int8_t m_thac0;            // 7
    uint8_t m_numberOfAttacks; // 8
    uint8_t m_savingThrows[5]; // 9..13: death, wands, polymorph, breath, spell
    int8_t m_resistances[11];  // 14..24
    uint8_t m_detectIllusion;  // 136
    uint8_t m_setTraps;        // 137
    uint8_t m_skills[7];       // 25..31: lore, open locks, move silently, find traps, pick pockets, fatigue,
                               // intoxication
    int8_t m_luck;             // 32
    uint8_t m_unused06E[15];
    uint8_t m_nightmareMode;
    uint8_t m_translucency; // 60
    int8_t m_reputationOnDeath;
    int8_t m_reputationOnJoin;
    int8_t m_reputationOnLeave;
    uint8_t m_turnUndeadLevel; // 55
    uint8_t m_tracking;        // 33
    uint8_t m_unused084[32];
    uint32_t m_speech[100]; // the voice set: a string reference per sound slot
    uint8_t m_levels[3];    // 34, 68, 69
    uint8_t m_sex;          // 35
    uint8_t m_abilities[7]; // 36..42: STR, STR bonus, INT, WIS, DEX, CON, CHR
    uint8_t m_morale;
    uint8_t m_moraleBreak;         // 46
    uint8_t m_hatedRace;           // 49
    uint16_t m_moraleRecoveryTime; // 47
    uint16_t m_kit[2];             // 152: (m_kit[0] << 16) | m_kit[1]
    CResRef m_scripts[5];          // override, class, race, general, default
};

// Offsets are the file's minus the 8 bytes of the signature before the block.
static_assert(sizeof(CCreatureFileHeader) == 616, "the creature statistics block is 616 bytes");
static_assert(offsetof(CCreatureFileHeader, m_flags) == 0x010 - 8);
static_assert(offsetof(CCreatureFileHeader, m_xpValue) == 0x014 - 8);
static_assert(offsetof(CCreatureFileHeader, m_hitPoints) == 0x024 - 8);
static_assert(offsetof(CCreatureFileHeader, m_colors) == 0x02C - 8);
static_assert(offsetof(CCreatureFileHeader, m_reputation) == 0x044 - 8);
static_assert(offsetof(CCreatureFileHeader, m_thac0) == 0x052 - 8);
static_assert(offsetof(CCreatureFileHeader, m_skills) == 0x066 - 8);
static_assert(offsetof(CCreatureFileHeader, m_nightmareMode) == 0x07D - 8);
static_assert(offsetof(CCreatureFileHeader, m_tracking) == 0x083 - 8);
static_assert(offsetof(CCreatureFileHeader, m_speech) == 0x0A4 - 8);
static_assert(offsetof(CCreatureFileHeader, m_levels) == 0x234 - 8);
static_assert(offsetof(CCreatureFileHeader, m_abilities) == 0x238 - 8);
static_assert(offsetof(CCreatureFileHeader, m_moraleRecoveryTime) == 0x242 - 8);
static_assert(offsetof(CCreatureFileHeader, m_kit) == 0x244 - 8);
static_assert(offsetof(CCreatureFileHeader, m_scripts) == 0x248 - 8);
