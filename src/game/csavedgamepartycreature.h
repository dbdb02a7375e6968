// The saved game's 352-byte record of a creature the game session keeps (party members and
// the other global creatures), little-endian, followed in the saved game by the creature's
// file image. The creature fills and applies it; the game file reader and writer carry it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ByteReader.h"

#pragma pack(push, 1)
struct CSavedGamePartyCreature {
    // Flag bits.
    static constexpr uint16_t FLAG_SELECTED = 0x1;
    static constexpr uint16_t FLAG_NOT_IN_AREA = 0x8000;
    static constexpr int NAME_LENGTH = 32;
    static constexpr int INTERACTIONS = 24;

    uint16_t m_flags;                      // 0x000
    int16_t m_partySlot;                   // 0x002 portrait order; -1 none
    uint32_t m_creatureOffset;             // 0x004 where the attached image lies in the game file
    uint32_t m_creatureSize;               // 0x008
    uint8_t m_creatureResRef[8];           // 0x00C '*' and the name's other seven letters
    uint32_t m_facing;                     // 0x014
    uint8_t m_area[8];                     // 0x018 "NO_AREA" for a party member in no area
    uint16_t m_posX;                       // 0x020 65535 stands for -1
    uint16_t m_posY;                       // 0x022
    uint16_t m_viewX;                      // 0x024
    uint16_t m_viewY;                      // 0x026
    uint16_t m_modalState;                 // 0x028
    int16_t m_happiness;                   // 0x02A
    uint32_t m_interactions[INTERACTIONS]; // 0x02C
    uint16_t m_quickWeaponSlots[4];        // 0x08C
    uint16_t m_quickWeaponAbilities[4];    // 0x094
    uint8_t m_quickSpells[3][8];           // 0x09C
    uint16_t m_quickItemSlots[3];          // 0x0B4
    uint16_t m_quickItemAbilities[3];      // 0x0BA
    char m_name[NAME_LENGTH];              // 0x0C0 not always terminated
    uint32_t m_talkCount;                  // 0x0E0
    uint32_t m_strongestKillName;          // 0x0E4 0 reads as -1
    uint32_t m_experienceGained;           // 0x0E8
    uint32_t m_timeInParty;                // 0x0EC
    uint32_t m_joinTime;                   // 0x0F0
    uint8_t m_inParty;                     // 0x0F4
    uint8_t m_unused0F5[2];                // 0x0F5 kept
    uint8_t m_resRefFirstLetter;           // 0x0F7
    uint32_t m_chapterKillsXP;             // 0x0F8
    uint32_t m_chapterKillsCount;          // 0x0FC
    uint32_t m_gameKillsXP;                // 0x100
    uint32_t m_gameKillsCount;             // 0x104
    uint8_t m_favoriteSpells[4][8];        // 0x108
    uint16_t m_favoriteSpellsCount[4];     // 0x128
    uint8_t m_favoriteWeapons[4][8];       // 0x130
    uint16_t m_favoriteWeaponsCount[4];    // 0x150
    uint8_t m_voiceSet[8];                 // 0x158

    // Reads a record from the start of a byte span; false (and the record untouched) when the
    // span is shorter than a record.
    static bool Read(const uint8_t* data, size_t size, CSavedGamePartyCreature& out) {
        CByteReader in(data, size);
        CSavedGamePartyCreature record;
        in.Read(&record, sizeof record);
        if (in.Failed()) return false;
        out = record;
        return true;
    }
};
#pragma pack(pop)
static_assert(sizeof(CSavedGamePartyCreature) == 352, "a saved party creature record is 352 bytes");
static_assert(offsetof(CSavedGamePartyCreature, m_name) == 0x0C0);
static_assert(offsetof(CSavedGamePartyCreature, m_resRefFirstLetter) == 0x0F7);
static_assert(offsetof(CSavedGamePartyCreature, m_voiceSet) == 0x158);

// A record being written, with the creature's image that goes with it.
struct SSavedGamePartyCreatureReferenceWrapper {
    CSavedGamePartyCreature m_record{};
    std::vector<uint8_t> m_data;
};
