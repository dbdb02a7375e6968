// The records of an area file (resource type 1010, "AREAV1.0"): everything particular to one
// area but its graphics. Each struct has exactly the layout of its record in the file (every
// size and offset is asserted below), so a record is read by copying its bytes out of the image
// through the bounded reader and written by copying them back. Numbers are little-endian, the
// host's own order (asserted). Resource names are 8 bytes, NUL-padded; object and entrance
// names 32 bytes, NUL-terminated when shorter. Bounding boxes are left, top, right, bottom,
// inclusive. The reading of the image and the rules shared by the objects that read and write
// these records are in careafilecodec.h.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "creature/ccreaturefileheader.h"

static_assert(std::endian::native == std::endian::little, "area records are copied as little-endian bytes");

// Header, at offset 0. Count fields are not all of one width, and the count and offset of a
// pair do not always stand in the same order.
struct CAreaFileHeader {
    // Area flags (m_areaFlags).
    static constexpr uint32_t FLAG_NEVER_WRITTEN = 0x01;         // never written back; no saving while in it
    static constexpr uint32_t FLAG_NO_MAGIC = 0x04;              // no spells or items may be used in it
    static constexpr uint32_t FLAG_SEPIA = 0x08;                 // shown in sepia tones
    static constexpr uint32_t FLAG_PARTY_DEATH_GOES_ON = 0x10;   // party death does not end the game
    static constexpr uint32_t FLAG_NO_SAVE_WHILE_VISIBLE = 0x20; // saving refused while visible (when asked)
    static constexpr uint32_t FLAG_NO_TRAVEL_CLICK = 0x40;       // travel terrain does not start travel
    // Area type bits (m_areaType).
    static constexpr uint16_t TYPE_OUTDOOR = 0x01;
    static constexpr uint16_t TYPE_DAY_NIGHT = 0x02;
    static constexpr uint16_t TYPE_WEATHER = 0x04;
    static constexpr uint16_t TYPE_CITY = 0x08;
    static constexpr uint16_t TYPE_FOREST = 0x10;
    static constexpr uint16_t TYPE_DUNGEON = 0x20;
    static constexpr uint16_t TYPE_EXTENDED_NIGHT = 0x40;

    // One edge of the area: the area reached by leaving through it and the link flags.
    struct CEdgeLink {
        uint8_t m_area[8];
        uint32_t m_flags;
    };

    char m_signature[8]; // "AREAV1.0"; written, not checked when read
    uint8_t m_areaWED[8];
    uint32_t m_lastSaveTime; // game seconds; 0 for an area never written
    uint32_t m_areaFlags;
    CEdgeLink m_edgeLinks[4]; // north, east, south, west
    uint16_t m_areaType;
    uint16_t m_rainProbability;
    uint16_t m_snowProbability;
    uint16_t m_fogProbability;
    uint16_t m_lightningProbability;
    uint8_t m_waterAlpha; // 0 stands for 128
    uint8_t m_reserved53;
    uint32_t m_actorsOffset;
    uint16_t m_actorsCount;
    uint16_t m_regionsCount;
    uint32_t m_regionsOffset;
    uint32_t m_spawnPointsOffset;
    uint32_t m_spawnPointsCount;
    uint32_t m_entrancesOffset;
    uint32_t m_entrancesCount;
    uint32_t m_containersOffset;
    uint16_t m_containersCount;
    uint16_t m_itemsCount;
    uint32_t m_itemsOffset;
    uint32_t m_verticesOffset;
    uint16_t m_verticesCount;
    uint16_t m_ambientsCount;
    uint32_t m_ambientsOffset;
    uint32_t m_variablesOffset;
    uint16_t m_variablesCount;
    uint16_t m_reserved8E;
    uint32_t m_reserved90;
    uint8_t m_areaScript[8];
    uint32_t m_exploredSize;
    uint32_t m_exploredOffset;
    uint32_t m_doorsCount;
    uint32_t m_doorsOffset;
    uint32_t m_staticsCount;
    uint32_t m_staticsOffset;
    uint32_t m_tiledObjectsCount;
    uint32_t m_tiledObjectsOffset;
    uint32_t m_musicOffset; // 0: no music section
    uint32_t m_restOffset;  // 0: no rest-encounter section
    uint32_t m_notesOffset;
    uint32_t m_notesCount;
    uint32_t m_trapsOffset;
    uint32_t m_trapsCount;
    uint8_t m_extraResRef1[8]; // kept and written back; nothing else uses them
    uint8_t m_extraResRef2[8];
    uint8_t m_reservedE4[56];

    // The block the area object keeps and writes back unchanged but for the save time:
    // m_areaWED through the byte after m_waterAlpha.
    static constexpr size_t KEPT_BLOCK_BEGIN = 0x08;
    static constexpr size_t KEPT_BLOCK_END = 0x54;
};

// Music, 144 bytes (fixed at 0x11C in written files).
struct CAreaFileMusic {
    static constexpr int SONG_SLOTS = 10;
    int32_t m_songs[SONG_SLOTS]; // slot 0 day, 1 night, 3 battle; -1 and -2 special
    uint8_t m_reserved28[8];
    uint8_t m_dayAmbient[8];
    uint32_t m_dayAmbientVolume; // percent; above 100 reads as 100
    uint8_t m_reserved3C[8];
    uint8_t m_nightAmbient[8];
    uint32_t m_nightAmbientVolume;
    uint8_t m_reserved50[64];
};

// Rest encounters, 228 bytes (fixed at 0x1AC in written files).
struct CAreaFileRestEncounter {
    static constexpr int ENTRIES = 10;
    char m_name[32];
    uint32_t m_strings[ENTRIES];
    uint8_t m_creatures[ENTRIES][8];
    uint16_t m_creatureCount; // at most 10 in use
    uint16_t m_difficulty;
    uint32_t m_removalTime;
    uint16_t m_moveRestriction;
    uint16_t m_moveRestrictionObject;
    uint16_t m_maximum;
    uint16_t m_enabled;
    uint16_t m_probabilityDay;
    uint16_t m_probabilityNight;
    uint16_t m_flags;
    uint8_t m_weights[ENTRIES];
    uint8_t m_reservedB8[44];
};

// Entrance, 104 bytes.
struct CAreaFileCharacterEntryPoint {
    char m_name[32];
    uint16_t m_posX;
    uint16_t m_posY;
    uint32_t m_orientation; // the low 16 bits are used
    uint8_t m_reserved28[64];
};

// One entry of the shared vertex table (outlines in pixels, door cell lists in cells).
struct CAreaPoint {
    uint16_t m_x;
    uint16_t m_y;
};

// Area variable, 84 bytes: one variable of the session's variable tables.
struct CAreaVariable {
    char m_name[32];
    uint32_t m_value1;
    uint32_t m_value2;
    int32_t m_intValue;
    uint8_t m_floatValue[8];
    char m_stringValue[32];

    // All 84 bytes zero.
    CAreaVariable() : m_name{}, m_value1(0), m_value2(0), m_intValue(0), m_floatValue{}, m_stringValue{} {}
};

// User map note, 52 bytes.
struct CAreaUserNote {
    static constexpr uint16_t FLAG_PREDEFINED = 0x1; // the text came from a script or an effect
    uint16_t m_posX;
    uint16_t m_posY;
    uint32_t m_strref;
    uint16_t m_flags;
    uint16_t m_colour; // 0..7
    uint32_t m_buttonId;
    uint8_t m_reserved10[36];
};

// Actor, 272 bytes. Its creature is embedded in the image (m_creatureDataOffset, Size) when
// the first character of m_creatureResRef is "*" or NUL; the character it stood for is kept
// at m_resRefFirstChar.
struct CAreaFileCreature {
    static constexpr uint32_t FLAG_SCRIPT_NAME = 0x8;     // m_scriptName names the creature
    static constexpr uint32_t REMOVAL_NEVER = 0xFFFFFFFF; // m_removalTime: never removed
    static constexpr uint8_t EMBEDDED_MARK = '*';

    char m_scriptName[32];
    int16_t m_posX;
    int16_t m_posY;
    uint16_t m_destX;
    uint16_t m_destY;
    uint32_t m_flags;
    uint16_t m_keptValue;
    uint8_t m_resRefFirstChar;
    uint8_t m_reserved2F;
    uint32_t m_reserved30;
    uint16_t m_orientation;
    uint16_t m_reserved36;
    uint32_t m_removalTime; // game seconds; REMOVAL_NEVER
    uint16_t m_moveRestriction;
    uint16_t m_moveRestrictionObject;
    uint32_t m_schedule; // hours of presence, bits 0..23
    uint32_t m_timesTalkedTo;
    uint8_t m_dialog[8];
    uint8_t m_overrideScript[8];
    uint8_t m_generalScript[8];
    uint8_t m_classScript[8];
    uint8_t m_raceScript[8];
    uint8_t m_defaultScript[8];
    uint8_t m_specificsScript[8];
    uint8_t m_creatureResRef[8];
    uint32_t m_creatureDataOffset;
    uint32_t m_creatureDataSize;
    char m_displayName[32];
    uint8_t m_reservedB0[96];
};

// Region, 196 bytes.
struct CAreaFileTriggerObject {
    static constexpr uint16_t TYPE_PROXIMITY = 0;
    static constexpr uint16_t TYPE_INFO = 1;
    static constexpr uint16_t TYPE_TRAVEL = 2;
    static constexpr uint32_t FLAG_USE_ACTIVATION_POINT = 0x400;

    char m_scriptName[32];
    uint16_t m_type;
    uint16_t m_box[4];
    uint16_t m_outlineCount;
    uint32_t m_outlineIndex;
    uint32_t m_reserved30;
    uint32_t m_cursor; // 30 reads as 42
    uint8_t m_destArea[8];
    char m_destEntrance[32];
    uint32_t m_flags;
    uint32_t m_infoText; // -1 none
    uint16_t m_trapDetectionDifficulty;
    uint16_t m_trapRemovalDifficulty;
    uint16_t m_trapped;
    uint16_t m_trapDetected;
    uint16_t m_trapLaunchX;
    uint16_t m_trapLaunchY;
    uint8_t m_keyItem[8];
    uint8_t m_script[8];
    uint16_t m_activationX;
    uint16_t m_activationY;
    uint8_t m_reserved88[60];
};

// Spawn point, 200 bytes; the object keeps the whole record.
struct CAreaFileRandomMonsterSpawningPoint {
    static constexpr int ENTRIES = 10;
    char m_scriptName[32];
    uint16_t m_posX;
    uint16_t m_posY;
    uint8_t m_creatures[ENTRIES][8];
    uint16_t m_creatureCount;
    uint16_t m_difficulty;
    uint16_t m_checkPeriod;
    uint16_t m_flags;
    uint32_t m_removalTime;
    uint16_t m_moveRestriction;
    uint16_t m_moveRestrictionObject;
    uint16_t m_maximum;
    uint16_t m_enabled;
    uint32_t m_schedule;
    uint16_t m_probabilityDay;   // 0 reads as 100
    uint16_t m_probabilityNight; // 0 reads as 100
    uint32_t m_frequency;
    uint32_t m_countdown;
    uint8_t m_weights[ENTRIES];
    uint8_t m_keptA2[38];
};

// Container, 192 bytes.
struct CAreaFileContainer {
    static constexpr uint16_t TYPE_PILE = 4;
    char m_scriptName[32];
    uint16_t m_posX;
    uint16_t m_posY;
    uint16_t m_type;
    uint16_t m_lockDifficulty;
    uint32_t m_flags;
    uint16_t m_trapDetectionDifficulty;
    uint16_t m_trapRemovalDifficulty;
    uint16_t m_trapped;
    uint16_t m_trapDetected;
    uint16_t m_trapLaunchX;
    uint16_t m_trapLaunchY;
    uint16_t m_box[4];
    uint32_t m_firstItem;
    uint32_t m_itemCount;
    uint8_t m_trapScript[8];
    uint32_t m_outlineIndex;
    uint16_t m_outlineCount;
    uint16_t m_kept56;
    char m_kept58[32];
    uint8_t m_keyItem[8];
    uint32_t m_kept80;
    uint32_t m_lockpickString;
    uint8_t m_reserved88[56];
};

// Container items are creature-file item records (CCreatureFileItem, 20 bytes).

// Door, 200 bytes. Its cell lists are in search-map cells.
struct CAreaFileDoorObject {
    char m_scriptName[32];
    uint8_t m_doorId[8];
    uint32_t m_flags;
    uint32_t m_openOutlineIndex;
    uint16_t m_openOutlineCount;
    uint16_t m_closedOutlineCount;
    uint32_t m_closedOutlineIndex;
    uint16_t m_openBox[4];
    uint16_t m_closedBox[4];
    uint32_t m_openCellsIndex;
    uint16_t m_openCellsCount;
    uint16_t m_closedCellsCount;
    uint32_t m_closedCellsIndex;
    uint16_t m_keptValue1; // 0 reads as 20
    uint16_t m_keptValue2;
    uint8_t m_openSound[8];
    uint8_t m_closeSound[8];
    uint32_t m_cursor;
    uint16_t m_trapDetectionDifficulty;
    uint16_t m_trapRemovalDifficulty;
    uint16_t m_trapped;
    uint16_t m_trapDetected;
    uint16_t m_trapLaunchX;
    uint16_t m_trapLaunchY;
    uint8_t m_keyItem[8];
    uint8_t m_trapScript[8];
    uint32_t m_detectionDifficulty;
    uint32_t m_lockDifficulty;
    uint16_t m_walkPoints[4]; // x1, y1, x2, y2
    uint32_t m_lockpickString;
    char m_travelTrigger[32];
    uint8_t m_reservedBC[12];
};

// Static animation, 76 bytes; the object keeps the whole record.
struct CAreaFileStaticObject {
    static constexpr uint32_t FLAG_BACK_LIST = 0x100;
    static constexpr uint32_t FLAG_FLIGHT_LIST = 0x4000; // with FLAG_BACK_LIST: the under list
    char m_scriptName[32];
    uint16_t m_posX;
    uint16_t m_posY;
    uint32_t m_schedule;
    uint8_t m_animation[8];
    uint16_t m_sequence;
    uint16_t m_kept32;
    uint32_t m_flags;
    int16_t m_height;
    uint16_t m_translucency;
    uint16_t m_startFrameRange;
    uint8_t m_playChance; // 0 reads as 100
    uint8_t m_skipCycles;
    uint8_t m_palette[8];
    uint16_t m_width;
    uint16_t m_heightPixels;
};

// Tiled object, 104 bytes; read, never written.
struct CAreaFileTiledObject {
    static constexpr uint32_t FLAG_SECONDARY = 0x1;
    static constexpr uint32_t FLAG_SEE_THROUGH = 0x2;
    char m_scriptName[32];
    uint8_t m_tiledObjectId[8];
    uint32_t m_flags;
    uint32_t m_primaryCellsIndex;
    uint16_t m_primaryCellsCount;
    uint16_t m_secondaryCellsCount;
    uint32_t m_secondaryCellsIndex;
    uint8_t m_reserved38[48];
};

// Ambient sound, 212 bytes; the object keeps the whole record.
struct CAreaFileSoundObject {
    static constexpr int ENTRIES = 10;
    static constexpr uint32_t FLAG_ENABLED = 0x1;
    static constexpr uint32_t FLAG_LOOP = 0x2; // kept only with exactly one sound
    char m_scriptName[32];
    uint16_t m_posX;
    uint16_t m_posY;
    uint16_t m_range;
    uint16_t m_kept26;
    uint32_t m_pitchVariance;
    uint16_t m_volumeVariance;
    uint16_t m_volume; // percent; above 100 reads as 100
    uint8_t m_sounds[ENTRIES][8];
    uint16_t m_soundCount;
    uint16_t m_kept82;
    uint32_t m_interval;          // seconds
    uint32_t m_intervalVariation; // seconds; at most half the interval
    uint32_t m_schedule;
    uint32_t m_flags;
    uint8_t m_kept94[64];
};

// Trap (an area projectile waiting in the area), 28 bytes; its effect data precede the trap
// records in written files.
struct CAreaFileProjectileObject {
    uint8_t m_projectile[8];
    uint32_t m_effectsOffset;
    uint16_t m_effectsSize;
    uint16_t m_missileIndex; // 0 keeps the projectile's own value; n sets n - 1
    uint16_t m_state1;
    uint16_t m_state2;
    uint16_t m_posX;
    uint16_t m_posY;
    uint16_t m_posZ;
    uint8_t m_targetType;
    uint8_t m_partySlot; // 255 none
};

// What an object's Marshal hands the area writer: its record and the lists the record points
// at (the writer fills the indices and offsets). The vectors own their contents.
struct SAreaFileCreatureWrapper {
    CAreaFileCreature m_record;
    std::vector<uint8_t> m_data; // the creature's image
};
struct SAreaFileDoorWrapper {
    CAreaFileDoorObject m_record;
    std::vector<CAreaPoint> m_closedCells, m_openCells, m_closedOutline, m_openOutline;
};
struct STriggerObjectWrapper {
    CAreaFileTriggerObject m_record;
    std::vector<CAreaPoint> m_outline;
};
struct SAreaFileWrapper {
    CAreaFileContainer m_record;
    std::vector<CCreatureFileItem> m_items;
    std::vector<CAreaPoint> m_outline;
};
struct SProjectileWrapper {
    CAreaFileProjectileObject m_record;
    std::vector<uint8_t> m_effects;
};

// The sections of an area image located by an offset and a count in the header, in the order
// of a written image (explored bitmap first, notes last); tiled objects are never written.
enum class CAreaFileSection : uint8_t {
    EXPLORED, // bytes; the count is the size
    TRAPS,
    STATICS,
    AMBIENTS,
    SPAWN_POINTS,
    ACTORS,
    VERTICES,
    DOORS,
    REGIONS,
    ITEMS,
    CONTAINERS,
    VARIABLES,
    ENTRANCES,
    NOTES,
    TILED_OBJECTS,
};

// Where the header keeps each section's offset and count, and how large its records are.
class CAreaFileSections {
  public:
    static constexpr int COUNT = 15;

    // The size of one record of the section (1 for the explored bitmap).
    static uint32_t RecordSize(CAreaFileSection section) {
        switch (section) {
        case CAreaFileSection::EXPLORED:
            return 1;
        case CAreaFileSection::TRAPS:
            return sizeof(CAreaFileProjectileObject);
        case CAreaFileSection::STATICS:
            return sizeof(CAreaFileStaticObject);
        case CAreaFileSection::AMBIENTS:
            return sizeof(CAreaFileSoundObject);
        case CAreaFileSection::SPAWN_POINTS:
            return sizeof(CAreaFileRandomMonsterSpawningPoint);
        case CAreaFileSection::ACTORS:
            return sizeof(CAreaFileCreature);
        case CAreaFileSection::VERTICES:
            return sizeof(CAreaPoint);
        case CAreaFileSection::DOORS:
            return sizeof(CAreaFileDoorObject);
        case CAreaFileSection::REGIONS:
            return sizeof(CAreaFileTriggerObject);
        case CAreaFileSection::ITEMS:
            return sizeof(CCreatureFileItem);
        case CAreaFileSection::CONTAINERS:
            return sizeof(CAreaFileContainer);
        case CAreaFileSection::VARIABLES:
            return sizeof(CAreaVariable);
        case CAreaFileSection::ENTRANCES:
            return sizeof(CAreaFileCharacterEntryPoint);
        case CAreaFileSection::NOTES:
            return sizeof(CAreaUserNote);
        case CAreaFileSection::TILED_OBJECTS:
            return sizeof(CAreaFileTiledObject);
        }
        return 1;
    }
    // Whether the header keeps the section's count in 16 bits (actors, regions, containers,
    // items, vertices, ambient sounds, variables).
    static bool IsNarrowCount(CAreaFileSection section) {
        uint16_t* narrow = nullptr;
        CAreaFileHeader header{};
        uint32_t* offset = nullptr;
        uint32_t* wide = nullptr;
        Locate(header, section, offset, wide, narrow);
        return narrow != nullptr;
    }
    // The section's offset and count as the header holds them.
    static void Get(const CAreaFileHeader& header, CAreaFileSection section, uint32_t& offset, uint32_t& count) {
        CAreaFileHeader copy = header;
        uint32_t* offsetField = nullptr;
        uint32_t* wide = nullptr;
        uint16_t* narrow = nullptr;
        Locate(copy, section, offsetField, wide, narrow);
        offset = *offsetField;
        count = wide != nullptr ? *wide : *narrow;
    }
    // Sets the section's offset and count; a count of 0 sets the offset 0 too. A 16-bit count
    // is cut to 16 bits.
    static void Set(CAreaFileHeader& header, CAreaFileSection section, uint32_t offset, uint32_t count) {
        uint32_t* offsetField = nullptr;
        uint32_t* wide = nullptr;
        uint16_t* narrow = nullptr;
        Locate(header, section, offsetField, wide, narrow);
        *offsetField = count != 0 ? offset : 0;
        if (wide != nullptr) {
            *wide = count;
        } else {
            *narrow = static_cast<uint16_t>(count);
        }
    }

  private:
    // The header fields of a section: one of the two count pointers is set.
    static void Locate(CAreaFileHeader& h, CAreaFileSection section, uint32_t*& offset, uint32_t*& wide,
                       uint16_t*& narrow) {
        wide = nullptr;
        narrow = nullptr;
        switch (section) {
        case CAreaFileSection::EXPLORED:
            offset = &h.m_exploredOffset, wide = &h.m_exploredSize;
            return;
        case CAreaFileSection::TRAPS:
            offset = &h.m_trapsOffset, wide = &h.m_trapsCount;
            return;
        case CAreaFileSection::STATICS:
            offset = &h.m_staticsOffset, wide = &h.m_staticsCount;
            return;
        case CAreaFileSection::AMBIENTS:
            offset = &h.m_ambientsOffset, narrow = &h.m_ambientsCount;
            return;
        case CAreaFileSection::SPAWN_POINTS:
            offset = &h.m_spawnPointsOffset, wide = &h.m_spawnPointsCount;
            return;
        case CAreaFileSection::ACTORS:
            offset = &h.m_actorsOffset, narrow = &h.m_actorsCount;
            return;
        case CAreaFileSection::VERTICES:
            offset = &h.m_verticesOffset, narrow = &h.m_verticesCount;
            return;
        case CAreaFileSection::DOORS:
            offset = &h.m_doorsOffset, wide = &h.m_doorsCount;
            return;
        case CAreaFileSection::REGIONS:
            offset = &h.m_regionsOffset, narrow = &h.m_regionsCount;
            return;
        case CAreaFileSection::ITEMS:
            offset = &h.m_itemsOffset, narrow = &h.m_itemsCount;
            return;
        case CAreaFileSection::CONTAINERS:
            offset = &h.m_containersOffset, narrow = &h.m_containersCount;
            return;
        case CAreaFileSection::VARIABLES:
            offset = &h.m_variablesOffset, narrow = &h.m_variablesCount;
            return;
        case CAreaFileSection::ENTRANCES:
            offset = &h.m_entrancesOffset, wide = &h.m_entrancesCount;
            return;
        case CAreaFileSection::NOTES:
            offset = &h.m_notesOffset, wide = &h.m_notesCount;
            return;
        case CAreaFileSection::TILED_OBJECTS:
            offset = &h.m_tiledObjectsOffset, wide = &h.m_tiledObjectsCount;
            return;
        }
        offset = &h.m_exploredOffset, wide = &h.m_exploredSize;
    }
};

// Layouts, checked field by field against the file.
#define QU_AREA_FIELD(type, field, offset) static_assert(offsetof(type, field) == (offset), #type "::" #field)
#define QU_AREA_RECORD(type, size)                                                                                     \
    static_assert(sizeof(type) == (size), #type " size");                                                              \
    static_assert(std::is_trivially_copyable_v<type>, #type " is copied as bytes")

QU_AREA_RECORD(CAreaFileHeader, 284);
QU_AREA_FIELD(CAreaFileHeader, m_areaWED, 0x008);
QU_AREA_FIELD(CAreaFileHeader, m_lastSaveTime, 0x010);
QU_AREA_FIELD(CAreaFileHeader, m_areaFlags, 0x014);
QU_AREA_FIELD(CAreaFileHeader, m_edgeLinks, 0x018);
QU_AREA_FIELD(CAreaFileHeader, m_areaType, 0x048);
QU_AREA_FIELD(CAreaFileHeader, m_rainProbability, 0x04A);
QU_AREA_FIELD(CAreaFileHeader, m_snowProbability, 0x04C);
QU_AREA_FIELD(CAreaFileHeader, m_fogProbability, 0x04E);
QU_AREA_FIELD(CAreaFileHeader, m_lightningProbability, 0x050);
QU_AREA_FIELD(CAreaFileHeader, m_waterAlpha, 0x052);
QU_AREA_FIELD(CAreaFileHeader, m_reserved53, 0x053);
QU_AREA_FIELD(CAreaFileHeader, m_actorsOffset, 0x054);
QU_AREA_FIELD(CAreaFileHeader, m_actorsCount, 0x058);
QU_AREA_FIELD(CAreaFileHeader, m_regionsCount, 0x05A);
QU_AREA_FIELD(CAreaFileHeader, m_regionsOffset, 0x05C);
QU_AREA_FIELD(CAreaFileHeader, m_spawnPointsOffset, 0x060);
QU_AREA_FIELD(CAreaFileHeader, m_spawnPointsCount, 0x064);
QU_AREA_FIELD(CAreaFileHeader, m_entrancesOffset, 0x068);
QU_AREA_FIELD(CAreaFileHeader, m_entrancesCount, 0x06C);
QU_AREA_FIELD(CAreaFileHeader, m_containersOffset, 0x070);
QU_AREA_FIELD(CAreaFileHeader, m_containersCount, 0x074);
QU_AREA_FIELD(CAreaFileHeader, m_itemsCount, 0x076);
QU_AREA_FIELD(CAreaFileHeader, m_itemsOffset, 0x078);
QU_AREA_FIELD(CAreaFileHeader, m_verticesOffset, 0x07C);
QU_AREA_FIELD(CAreaFileHeader, m_verticesCount, 0x080);
QU_AREA_FIELD(CAreaFileHeader, m_ambientsCount, 0x082);
QU_AREA_FIELD(CAreaFileHeader, m_ambientsOffset, 0x084);
QU_AREA_FIELD(CAreaFileHeader, m_variablesOffset, 0x088);
QU_AREA_FIELD(CAreaFileHeader, m_variablesCount, 0x08C);
QU_AREA_FIELD(CAreaFileHeader, m_reserved8E, 0x08E);
QU_AREA_FIELD(CAreaFileHeader, m_reserved90, 0x090);
QU_AREA_FIELD(CAreaFileHeader, m_areaScript, 0x094);
QU_AREA_FIELD(CAreaFileHeader, m_exploredSize, 0x09C);
QU_AREA_FIELD(CAreaFileHeader, m_exploredOffset, 0x0A0);
QU_AREA_FIELD(CAreaFileHeader, m_doorsCount, 0x0A4);
QU_AREA_FIELD(CAreaFileHeader, m_doorsOffset, 0x0A8);
QU_AREA_FIELD(CAreaFileHeader, m_staticsCount, 0x0AC);
QU_AREA_FIELD(CAreaFileHeader, m_staticsOffset, 0x0B0);
QU_AREA_FIELD(CAreaFileHeader, m_tiledObjectsCount, 0x0B4);
QU_AREA_FIELD(CAreaFileHeader, m_tiledObjectsOffset, 0x0B8);
QU_AREA_FIELD(CAreaFileHeader, m_musicOffset, 0x0BC);
QU_AREA_FIELD(CAreaFileHeader, m_restOffset, 0x0C0);
QU_AREA_FIELD(CAreaFileHeader, m_notesOffset, 0x0C4);
QU_AREA_FIELD(CAreaFileHeader, m_notesCount, 0x0C8);
QU_AREA_FIELD(CAreaFileHeader, m_trapsOffset, 0x0CC);
QU_AREA_FIELD(CAreaFileHeader, m_trapsCount, 0x0D0);
QU_AREA_FIELD(CAreaFileHeader, m_extraResRef1, 0x0D4);
QU_AREA_FIELD(CAreaFileHeader, m_extraResRef2, 0x0DC);
QU_AREA_FIELD(CAreaFileHeader, m_reservedE4, 0x0E4);
static_assert(sizeof(CAreaFileHeader::CEdgeLink) == 12, "edge link size");

QU_AREA_RECORD(CAreaFileMusic, 144);
QU_AREA_FIELD(CAreaFileMusic, m_songs, 0x00);
QU_AREA_FIELD(CAreaFileMusic, m_reserved28, 0x28);
QU_AREA_FIELD(CAreaFileMusic, m_dayAmbient, 0x30);
QU_AREA_FIELD(CAreaFileMusic, m_dayAmbientVolume, 0x38);
QU_AREA_FIELD(CAreaFileMusic, m_reserved3C, 0x3C);
QU_AREA_FIELD(CAreaFileMusic, m_nightAmbient, 0x44);
QU_AREA_FIELD(CAreaFileMusic, m_nightAmbientVolume, 0x4C);
QU_AREA_FIELD(CAreaFileMusic, m_reserved50, 0x50);

QU_AREA_RECORD(CAreaFileRestEncounter, 228);
QU_AREA_FIELD(CAreaFileRestEncounter, m_strings, 0x20);
QU_AREA_FIELD(CAreaFileRestEncounter, m_creatures, 0x48);
QU_AREA_FIELD(CAreaFileRestEncounter, m_creatureCount, 0x98);
QU_AREA_FIELD(CAreaFileRestEncounter, m_difficulty, 0x9A);
QU_AREA_FIELD(CAreaFileRestEncounter, m_removalTime, 0x9C);
QU_AREA_FIELD(CAreaFileRestEncounter, m_moveRestriction, 0xA0);
QU_AREA_FIELD(CAreaFileRestEncounter, m_moveRestrictionObject, 0xA2);
QU_AREA_FIELD(CAreaFileRestEncounter, m_maximum, 0xA4);
QU_AREA_FIELD(CAreaFileRestEncounter, m_enabled, 0xA6);
QU_AREA_FIELD(CAreaFileRestEncounter, m_probabilityDay, 0xA8);
QU_AREA_FIELD(CAreaFileRestEncounter, m_probabilityNight, 0xAA);
QU_AREA_FIELD(CAreaFileRestEncounter, m_flags, 0xAC);
QU_AREA_FIELD(CAreaFileRestEncounter, m_weights, 0xAE);
QU_AREA_FIELD(CAreaFileRestEncounter, m_reservedB8, 0xB8);

QU_AREA_RECORD(CAreaFileCharacterEntryPoint, 104);
QU_AREA_FIELD(CAreaFileCharacterEntryPoint, m_posX, 0x20);
QU_AREA_FIELD(CAreaFileCharacterEntryPoint, m_posY, 0x22);
QU_AREA_FIELD(CAreaFileCharacterEntryPoint, m_orientation, 0x24);
QU_AREA_FIELD(CAreaFileCharacterEntryPoint, m_reserved28, 0x28);

QU_AREA_RECORD(CAreaPoint, 4);
QU_AREA_FIELD(CAreaPoint, m_y, 2);

QU_AREA_RECORD(CAreaVariable, 84);
QU_AREA_FIELD(CAreaVariable, m_value1, 0x20);
QU_AREA_FIELD(CAreaVariable, m_value2, 0x24);
QU_AREA_FIELD(CAreaVariable, m_intValue, 0x28);
QU_AREA_FIELD(CAreaVariable, m_floatValue, 0x2C);
QU_AREA_FIELD(CAreaVariable, m_stringValue, 0x34);

QU_AREA_RECORD(CAreaUserNote, 52);
QU_AREA_FIELD(CAreaUserNote, m_posY, 0x02);
QU_AREA_FIELD(CAreaUserNote, m_strref, 0x04);
QU_AREA_FIELD(CAreaUserNote, m_flags, 0x08);
QU_AREA_FIELD(CAreaUserNote, m_colour, 0x0A);
QU_AREA_FIELD(CAreaUserNote, m_buttonId, 0x0C);
QU_AREA_FIELD(CAreaUserNote, m_reserved10, 0x10);

QU_AREA_RECORD(CAreaFileCreature, 272);
QU_AREA_FIELD(CAreaFileCreature, m_posX, 0x20);
QU_AREA_FIELD(CAreaFileCreature, m_posY, 0x22);
QU_AREA_FIELD(CAreaFileCreature, m_destX, 0x24);
QU_AREA_FIELD(CAreaFileCreature, m_destY, 0x26);
QU_AREA_FIELD(CAreaFileCreature, m_flags, 0x28);
QU_AREA_FIELD(CAreaFileCreature, m_keptValue, 0x2C);
QU_AREA_FIELD(CAreaFileCreature, m_resRefFirstChar, 0x2E);
QU_AREA_FIELD(CAreaFileCreature, m_reserved2F, 0x2F);
QU_AREA_FIELD(CAreaFileCreature, m_reserved30, 0x30);
QU_AREA_FIELD(CAreaFileCreature, m_orientation, 0x34);
QU_AREA_FIELD(CAreaFileCreature, m_removalTime, 0x38);
QU_AREA_FIELD(CAreaFileCreature, m_moveRestriction, 0x3C);
QU_AREA_FIELD(CAreaFileCreature, m_moveRestrictionObject, 0x3E);
QU_AREA_FIELD(CAreaFileCreature, m_schedule, 0x40);
QU_AREA_FIELD(CAreaFileCreature, m_timesTalkedTo, 0x44);
QU_AREA_FIELD(CAreaFileCreature, m_dialog, 0x48);
QU_AREA_FIELD(CAreaFileCreature, m_overrideScript, 0x50);
QU_AREA_FIELD(CAreaFileCreature, m_generalScript, 0x58);
QU_AREA_FIELD(CAreaFileCreature, m_classScript, 0x60);
QU_AREA_FIELD(CAreaFileCreature, m_raceScript, 0x68);
QU_AREA_FIELD(CAreaFileCreature, m_defaultScript, 0x70);
QU_AREA_FIELD(CAreaFileCreature, m_specificsScript, 0x78);
QU_AREA_FIELD(CAreaFileCreature, m_creatureResRef, 0x80);
QU_AREA_FIELD(CAreaFileCreature, m_creatureDataOffset, 0x88);
QU_AREA_FIELD(CAreaFileCreature, m_creatureDataSize, 0x8C);
QU_AREA_FIELD(CAreaFileCreature, m_displayName, 0x90);
QU_AREA_FIELD(CAreaFileCreature, m_reservedB0, 0xB0);

QU_AREA_RECORD(CAreaFileTriggerObject, 196);
QU_AREA_FIELD(CAreaFileTriggerObject, m_type, 0x20);
QU_AREA_FIELD(CAreaFileTriggerObject, m_box, 0x22);
QU_AREA_FIELD(CAreaFileTriggerObject, m_outlineCount, 0x2A);
QU_AREA_FIELD(CAreaFileTriggerObject, m_outlineIndex, 0x2C);
QU_AREA_FIELD(CAreaFileTriggerObject, m_reserved30, 0x30);
QU_AREA_FIELD(CAreaFileTriggerObject, m_cursor, 0x34);
QU_AREA_FIELD(CAreaFileTriggerObject, m_destArea, 0x38);
QU_AREA_FIELD(CAreaFileTriggerObject, m_destEntrance, 0x40);
QU_AREA_FIELD(CAreaFileTriggerObject, m_flags, 0x60);
QU_AREA_FIELD(CAreaFileTriggerObject, m_infoText, 0x64);
QU_AREA_FIELD(CAreaFileTriggerObject, m_trapDetectionDifficulty, 0x68);
QU_AREA_FIELD(CAreaFileTriggerObject, m_trapRemovalDifficulty, 0x6A);
QU_AREA_FIELD(CAreaFileTriggerObject, m_trapped, 0x6C);
QU_AREA_FIELD(CAreaFileTriggerObject, m_trapDetected, 0x6E);
QU_AREA_FIELD(CAreaFileTriggerObject, m_trapLaunchX, 0x70);
QU_AREA_FIELD(CAreaFileTriggerObject, m_trapLaunchY, 0x72);
QU_AREA_FIELD(CAreaFileTriggerObject, m_keyItem, 0x74);
QU_AREA_FIELD(CAreaFileTriggerObject, m_script, 0x7C);
QU_AREA_FIELD(CAreaFileTriggerObject, m_activationX, 0x84);
QU_AREA_FIELD(CAreaFileTriggerObject, m_activationY, 0x86);
QU_AREA_FIELD(CAreaFileTriggerObject, m_reserved88, 0x88);

QU_AREA_RECORD(CAreaFileRandomMonsterSpawningPoint, 200);
QU_AREA_FIELD(CAreaFileRandomMonsterSpawningPoint, m_posX, 0x20);
QU_AREA_FIELD(CAreaFileRandomMonsterSpawningPoint, m_posY, 0x22);
QU_AREA_FIELD(CAreaFileRandomMonsterSpawningPoint, m_creatures, 0x24);
QU_AREA_FIELD(CAreaFileRandomMonsterSpawningPoint, m_creatureCount, 0x74);
QU_AREA_FIELD(CAreaFileRandomMonsterSpawningPoint, m_difficulty, 0x76);
QU_AREA_FIELD(CAreaFileRandomMonsterSpawningPoint, m_checkPeriod, 0x78);
QU_AREA_FIELD(CAreaFileRandomMonsterSpawningPoint, m_flags, 0x7A);
QU_AREA_FIELD(CAreaFileRandomMonsterSpawningPoint, m_removalTime, 0x7C);
QU_AREA_FIELD(CAreaFileRandomMonsterSpawningPoint, m_moveRestriction, 0x80);
QU_AREA_FIELD(CAreaFileRandomMonsterSpawningPoint, m_moveRestrictionObject, 0x82);
QU_AREA_FIELD(CAreaFileRandomMonsterSpawningPoint, m_maximum, 0x84);
QU_AREA_FIELD(CAreaFileRandomMonsterSpawningPoint, m_enabled, 0x86);
QU_AREA_FIELD(CAreaFileRandomMonsterSpawningPoint, m_schedule, 0x88);
QU_AREA_FIELD(CAreaFileRandomMonsterSpawningPoint, m_probabilityDay, 0x8C);
QU_AREA_FIELD(CAreaFileRandomMonsterSpawningPoint, m_probabilityNight, 0x8E);
QU_AREA_FIELD(CAreaFileRandomMonsterSpawningPoint, m_frequency, 0x90);
QU_AREA_FIELD(CAreaFileRandomMonsterSpawningPoint, m_countdown, 0x94);
QU_AREA_FIELD(CAreaFileRandomMonsterSpawningPoint, m_weights, 0x98);
QU_AREA_FIELD(CAreaFileRandomMonsterSpawningPoint, m_keptA2, 0xA2);

QU_AREA_RECORD(CAreaFileContainer, 192);
QU_AREA_FIELD(CAreaFileContainer, m_posX, 0x20);
QU_AREA_FIELD(CAreaFileContainer, m_posY, 0x22);
QU_AREA_FIELD(CAreaFileContainer, m_type, 0x24);
QU_AREA_FIELD(CAreaFileContainer, m_lockDifficulty, 0x26);
QU_AREA_FIELD(CAreaFileContainer, m_flags, 0x28);
QU_AREA_FIELD(CAreaFileContainer, m_trapDetectionDifficulty, 0x2C);
QU_AREA_FIELD(CAreaFileContainer, m_trapRemovalDifficulty, 0x2E);
QU_AREA_FIELD(CAreaFileContainer, m_trapped, 0x30);
QU_AREA_FIELD(CAreaFileContainer, m_trapDetected, 0x32);
QU_AREA_FIELD(CAreaFileContainer, m_trapLaunchX, 0x34);
QU_AREA_FIELD(CAreaFileContainer, m_trapLaunchY, 0x36);
QU_AREA_FIELD(CAreaFileContainer, m_box, 0x38);
QU_AREA_FIELD(CAreaFileContainer, m_firstItem, 0x40);
QU_AREA_FIELD(CAreaFileContainer, m_itemCount, 0x44);
QU_AREA_FIELD(CAreaFileContainer, m_trapScript, 0x48);
QU_AREA_FIELD(CAreaFileContainer, m_outlineIndex, 0x50);
QU_AREA_FIELD(CAreaFileContainer, m_outlineCount, 0x54);
QU_AREA_FIELD(CAreaFileContainer, m_kept56, 0x56);
QU_AREA_FIELD(CAreaFileContainer, m_kept58, 0x58);
QU_AREA_FIELD(CAreaFileContainer, m_keyItem, 0x78);
QU_AREA_FIELD(CAreaFileContainer, m_kept80, 0x80);
QU_AREA_FIELD(CAreaFileContainer, m_lockpickString, 0x84);
QU_AREA_FIELD(CAreaFileContainer, m_reserved88, 0x88);

QU_AREA_RECORD(CCreatureFileItem, 20);
QU_AREA_FIELD(CCreatureFileItem, m_wear, 0x08);
QU_AREA_FIELD(CCreatureFileItem, m_usageCount1, 0x0A);
QU_AREA_FIELD(CCreatureFileItem, m_usageCount2, 0x0C);
QU_AREA_FIELD(CCreatureFileItem, m_usageCount3, 0x0E);
QU_AREA_FIELD(CCreatureFileItem, m_flags, 0x10);

QU_AREA_RECORD(CAreaFileDoorObject, 200);
QU_AREA_FIELD(CAreaFileDoorObject, m_doorId, 0x20);
QU_AREA_FIELD(CAreaFileDoorObject, m_flags, 0x28);
QU_AREA_FIELD(CAreaFileDoorObject, m_openOutlineIndex, 0x2C);
QU_AREA_FIELD(CAreaFileDoorObject, m_openOutlineCount, 0x30);
QU_AREA_FIELD(CAreaFileDoorObject, m_closedOutlineCount, 0x32);
QU_AREA_FIELD(CAreaFileDoorObject, m_closedOutlineIndex, 0x34);
QU_AREA_FIELD(CAreaFileDoorObject, m_openBox, 0x38);
QU_AREA_FIELD(CAreaFileDoorObject, m_closedBox, 0x40);
QU_AREA_FIELD(CAreaFileDoorObject, m_openCellsIndex, 0x48);
QU_AREA_FIELD(CAreaFileDoorObject, m_openCellsCount, 0x4C);
QU_AREA_FIELD(CAreaFileDoorObject, m_closedCellsCount, 0x4E);
QU_AREA_FIELD(CAreaFileDoorObject, m_closedCellsIndex, 0x50);
QU_AREA_FIELD(CAreaFileDoorObject, m_keptValue1, 0x54);
QU_AREA_FIELD(CAreaFileDoorObject, m_keptValue2, 0x56);
QU_AREA_FIELD(CAreaFileDoorObject, m_openSound, 0x58);
QU_AREA_FIELD(CAreaFileDoorObject, m_closeSound, 0x60);
QU_AREA_FIELD(CAreaFileDoorObject, m_cursor, 0x68);
QU_AREA_FIELD(CAreaFileDoorObject, m_trapDetectionDifficulty, 0x6C);
QU_AREA_FIELD(CAreaFileDoorObject, m_trapRemovalDifficulty, 0x6E);
QU_AREA_FIELD(CAreaFileDoorObject, m_trapped, 0x70);
QU_AREA_FIELD(CAreaFileDoorObject, m_trapDetected, 0x72);
QU_AREA_FIELD(CAreaFileDoorObject, m_trapLaunchX, 0x74);
QU_AREA_FIELD(CAreaFileDoorObject, m_trapLaunchY, 0x76);
QU_AREA_FIELD(CAreaFileDoorObject, m_keyItem, 0x78);
QU_AREA_FIELD(CAreaFileDoorObject, m_trapScript, 0x80);
QU_AREA_FIELD(CAreaFileDoorObject, m_detectionDifficulty, 0x88);
QU_AREA_FIELD(CAreaFileDoorObject, m_lockDifficulty, 0x8C);
QU_AREA_FIELD(CAreaFileDoorObject, m_walkPoints, 0x90);
QU_AREA_FIELD(CAreaFileDoorObject, m_lockpickString, 0x98);
QU_AREA_FIELD(CAreaFileDoorObject, m_travelTrigger, 0x9C);
QU_AREA_FIELD(CAreaFileDoorObject, m_reservedBC, 0xBC);

QU_AREA_RECORD(CAreaFileStaticObject, 76);
QU_AREA_FIELD(CAreaFileStaticObject, m_posX, 0x20);
QU_AREA_FIELD(CAreaFileStaticObject, m_posY, 0x22);
QU_AREA_FIELD(CAreaFileStaticObject, m_schedule, 0x24);
QU_AREA_FIELD(CAreaFileStaticObject, m_animation, 0x28);
QU_AREA_FIELD(CAreaFileStaticObject, m_sequence, 0x30);
QU_AREA_FIELD(CAreaFileStaticObject, m_kept32, 0x32);
QU_AREA_FIELD(CAreaFileStaticObject, m_flags, 0x34);
QU_AREA_FIELD(CAreaFileStaticObject, m_height, 0x38);
QU_AREA_FIELD(CAreaFileStaticObject, m_translucency, 0x3A);
QU_AREA_FIELD(CAreaFileStaticObject, m_startFrameRange, 0x3C);
QU_AREA_FIELD(CAreaFileStaticObject, m_playChance, 0x3E);
QU_AREA_FIELD(CAreaFileStaticObject, m_skipCycles, 0x3F);
QU_AREA_FIELD(CAreaFileStaticObject, m_palette, 0x40);
QU_AREA_FIELD(CAreaFileStaticObject, m_width, 0x48);
QU_AREA_FIELD(CAreaFileStaticObject, m_heightPixels, 0x4A);

QU_AREA_RECORD(CAreaFileTiledObject, 104);
QU_AREA_FIELD(CAreaFileTiledObject, m_tiledObjectId, 0x20);
QU_AREA_FIELD(CAreaFileTiledObject, m_flags, 0x28);
QU_AREA_FIELD(CAreaFileTiledObject, m_primaryCellsIndex, 0x2C);
QU_AREA_FIELD(CAreaFileTiledObject, m_primaryCellsCount, 0x30);
QU_AREA_FIELD(CAreaFileTiledObject, m_secondaryCellsCount, 0x32);
QU_AREA_FIELD(CAreaFileTiledObject, m_secondaryCellsIndex, 0x34);
QU_AREA_FIELD(CAreaFileTiledObject, m_reserved38, 0x38);

QU_AREA_RECORD(CAreaFileSoundObject, 212);
QU_AREA_FIELD(CAreaFileSoundObject, m_posX, 0x20);
QU_AREA_FIELD(CAreaFileSoundObject, m_posY, 0x22);
QU_AREA_FIELD(CAreaFileSoundObject, m_range, 0x24);
QU_AREA_FIELD(CAreaFileSoundObject, m_kept26, 0x26);
QU_AREA_FIELD(CAreaFileSoundObject, m_pitchVariance, 0x28);
QU_AREA_FIELD(CAreaFileSoundObject, m_volumeVariance, 0x2C);
QU_AREA_FIELD(CAreaFileSoundObject, m_volume, 0x2E);
QU_AREA_FIELD(CAreaFileSoundObject, m_sounds, 0x30);
QU_AREA_FIELD(CAreaFileSoundObject, m_soundCount, 0x80);
QU_AREA_FIELD(CAreaFileSoundObject, m_kept82, 0x82);
QU_AREA_FIELD(CAreaFileSoundObject, m_interval, 0x84);
QU_AREA_FIELD(CAreaFileSoundObject, m_intervalVariation, 0x88);
QU_AREA_FIELD(CAreaFileSoundObject, m_schedule, 0x8C);
QU_AREA_FIELD(CAreaFileSoundObject, m_flags, 0x90);
QU_AREA_FIELD(CAreaFileSoundObject, m_kept94, 0x94);

QU_AREA_RECORD(CAreaFileProjectileObject, 28);
QU_AREA_FIELD(CAreaFileProjectileObject, m_effectsOffset, 0x08);
QU_AREA_FIELD(CAreaFileProjectileObject, m_effectsSize, 0x0C);
QU_AREA_FIELD(CAreaFileProjectileObject, m_missileIndex, 0x0E);
QU_AREA_FIELD(CAreaFileProjectileObject, m_state1, 0x10);
QU_AREA_FIELD(CAreaFileProjectileObject, m_state2, 0x12);
QU_AREA_FIELD(CAreaFileProjectileObject, m_posX, 0x14);
QU_AREA_FIELD(CAreaFileProjectileObject, m_posY, 0x16);
QU_AREA_FIELD(CAreaFileProjectileObject, m_posZ, 0x18);
QU_AREA_FIELD(CAreaFileProjectileObject, m_targetType, 0x1A);
QU_AREA_FIELD(CAreaFileProjectileObject, m_partySlot, 0x1B);

#undef QU_AREA_FIELD
#undef QU_AREA_RECORD
