// The saved game's game file "KORVAN.gam" (resource type 1013): its 180-byte header, the stored
// party location record and the familiar block, little-endian and packed as the file keeps
// them. The party and non-party records are CSavedGamePartyCreature, the journal's are
// CSavedGameJournalEntry; the variables are the 84-byte CVariable records. CVanGame::Marshal
// writes the file and CVanGame::Unmarshal reads it (vangame_marshal.cpp); ParseSavedGame is the
// bounded reader both the loader and the save lists go through.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/cgamejournal.h"
#include "game/csavedgamepartycreature.h"
#include "game/cvariablehash.h"

#pragma pack(push, 1)
struct CSavedGameHeader {
    static constexpr size_t SIZE = 180;
    static constexpr const char* SIGNATURE = "GAME";
    static constexpr const char* VERSION = "V2.0";
    static constexpr const char* VERSION_EXPANSION = "V2.1";
    static constexpr const char* VERSION_OLD = "V1.1";
    // The expansion state at 0x64.
    static constexpr uint32_t EXPANSION_NONE = 0;
    static constexpr uint32_t EXPANSION_UNCAPPED = 2;
    static constexpr uint32_t EXPANSION_INTEGRATE = 3;
    static constexpr uint32_t EXPANSION_INTEGRATED = 4;
    static constexpr uint32_t EXPANSION_STARTED = 5;
    // The interface flags at 0x60.
    static constexpr uint32_t FLAG_PARTY_AI_OFF = 0x001;
    static constexpr uint32_t FLAG_UI_HIDDEN = 0x010;
    static constexpr uint32_t FLAG_LEFT_SIDEBAR_HIDDEN = 0x020;
    static constexpr uint32_t FLAG_RIGHT_SIDEBAR_HIDDEN = 0x040;
    static constexpr uint32_t FLAG_MAP_NOTES_OFF = 0x080;
    static constexpr uint32_t FLAG_GROUND_ITEMS = 0x100;
    static constexpr uint32_t FLAG_HIGHLIGHT = 0x200;

    char m_signature[8];          // 0x00 "GAMEV2.0" or "GAMEV2.1"
    uint32_t m_gameTime;          // 0x08 seconds: ticks / 15
    int16_t m_curFormation;       // 0x0C index 0..4 of the formation buttons
    int16_t m_quickFormations[5]; // 0x0E
    int32_t m_partyGold;          // 0x18
    int16_t m_visibleAreaRecord;  // 0x1C packed party record whose area is shown on loading
    uint16_t m_weather;           // 0x1E
    uint32_t m_partyOffset;       // 0x20 always SIZE
    uint32_t m_partyCount;        // 0x24
    uint32_t m_inventoryOffset;   // 0x28 written 0
    uint32_t m_inventoryCount;    // 0x2C written 0
    uint32_t m_globalOffset;      // 0x30 the non-party records
    uint32_t m_globalCount;       // 0x34
    uint32_t m_variableOffset;    // 0x38 0 without variables
    uint32_t m_variableCount;     // 0x3C
    uint8_t m_worldMapArea[8];    // 0x40
    int32_t m_worldMapLink;       // 0x48
    uint32_t m_journalCount;      // 0x4C
    uint32_t m_journalOffset;     // 0x50 written even without entries
    int32_t m_reputation;         // 0x54
    uint8_t m_masterArea[8];      // 0x58
    uint32_t m_interfaceFlags;    // 0x60
    uint32_t m_expansionState;    // 0x64
    uint32_t m_familiarOffset;    // 0x68 0: no familiar block
    uint32_t m_locationOffset;    // 0x6C
    uint32_t m_locationCount;     // 0x70
    uint32_t m_realTime;          // 0x74
    uint32_t m_pocketPlaneOffset; // 0x78
    uint32_t m_pocketPlaneCount;  // 0x7C
    int32_t m_zoomLevel;          // 0x80
    uint8_t m_encounterArea[8];   // 0x84
    uint8_t m_worldMap[8];        // 0x8C
    uint8_t m_campaign[8];        // 0x94
    int32_t m_familiarOwner;      // 0x9C
    char m_encounterEntry[20];    // 0xA0 not always terminated
};

struct CSavedGameStoredLocation {
    static constexpr size_t SIZE = 12;
    uint8_t m_area[8];
    uint16_t m_x;
    uint16_t m_y;
};

struct CSavedGameFamiliars {
    static constexpr size_t SIZE = 400;
    static constexpr int ALIGNMENTS = 9;
    static constexpr int LEVELS = 9;
    static constexpr int LISTS = ALIGNMENTS * LEVELS;
    uint8_t m_defaults[ALIGNMENTS][8]; // lawful good .. chaotic evil
    uint32_t m_extraOffset;            // from the file start
    uint32_t m_extraCounts[LISTS];     // alignment-major, level 1..9 within each
};
#pragma pack(pop)
static_assert(sizeof(CSavedGameHeader) == CSavedGameHeader::SIZE, "the game file header is 180 bytes");
static_assert(offsetof(CSavedGameHeader, m_visibleAreaRecord) == 0x1C);
static_assert(offsetof(CSavedGameHeader, m_journalOffset) == 0x50);
static_assert(offsetof(CSavedGameHeader, m_expansionState) == 0x64);
static_assert(offsetof(CSavedGameHeader, m_worldMap) == 0x8C);
static_assert(offsetof(CSavedGameHeader, m_encounterEntry) == 0xA0);
static_assert(sizeof(CSavedGameStoredLocation) == CSavedGameStoredLocation::SIZE);
static_assert(sizeof(CSavedGameFamiliars) == CSavedGameFamiliars::SIZE);

// The size of a variable record in the game file.
constexpr size_t SAVED_GAME_VARIABLE_SIZE = 84;

// A game file taken apart, every block checked against the file's bytes: a record and its
// creature image (empty when the record names none), and the other blocks as their records.
struct CSavedGameImage {
    struct CCreature {
        CSavedGamePartyCreature m_record{};
        std::vector<uint8_t> m_image;
    };
    CSavedGameHeader m_header{};
    std::vector<CCreature> m_party;
    std::vector<CCreature> m_globals;
    std::vector<CVariable> m_variables;
    std::vector<CSavedGameJournalEntry> m_journal;
    bool m_bFamiliars = false;
    CSavedGameFamiliars m_familiars{};
    std::vector<std::array<uint8_t, 8>> m_familiarExtras[CSavedGameFamiliars::LISTS];
    std::vector<CSavedGameStoredLocation> m_locations;
    std::vector<CSavedGameStoredLocation> m_pocketPlane;
};

// The most party records a game file may hold.
constexpr uint32_t SAVED_GAME_MAX_PARTY = 6;

// Reads a game file: the signature "GAME" with "V1.1", "V2.0" or "V2.1", the header, and every
// block by its offset and count. False, with a reason in error, for a file under 180 bytes, a
// wrong signature, more than six party records, or any record, creature image, list or name
// that lies outside the file (or a count the file cannot hold).
bool ParseSavedGame(const uint8_t* data, size_t size, CSavedGameImage& out, const char*& error);
// The same without the signature check (the caller has judged the first 8 bytes).
bool ParseSavedGameBlocks(const uint8_t* data, size_t size, CSavedGameImage& out, const char*& error);
// The header alone, checked the same way as far as the header goes (size and signature).
bool PeekSavedGameHeader(const uint8_t* data, size_t size, CSavedGameHeader& out);
