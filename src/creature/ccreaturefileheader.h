// CCreatureFileHeader: the 616-byte statistics block of a creature file (file offsets 0x008 to
// 0x26F), kept by the creature exactly as stored: the permanent statistics before any effect.
// Little-endian fields without padding; the comment of each field gives its file offset.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct CCreatureFileHeader {
    // Bits of m_flags: the class a dual-classed creature came from, one bit per class; a fallen
    // paladin and a fallen ranger (tested together as FLAG_FALLEN).
    static constexpr uint32_t FLAG_ORIGINAL_FIGHTER = 0x8;
    static constexpr uint32_t FLAG_ORIGINAL_MAGE = 0x10;
    static constexpr uint32_t FLAG_ORIGINAL_CLERIC = 0x20;
    static constexpr uint32_t FLAG_ORIGINAL_THIEF = 0x40;
    static constexpr uint32_t FLAG_ORIGINAL_DRUID = 0x80;
    static constexpr uint32_t FLAG_ORIGINAL_RANGER = 0x100;
    static constexpr uint32_t FLAG_FALLEN_PALADIN = 0x200;
    static constexpr uint32_t FLAG_FALLEN_RANGER = 0x400;
    static constexpr uint32_t FLAG_FALLEN = FLAG_FALLEN_PALADIN | FLAG_FALLEN_RANGER;
    // The tooltip names the creature by m_name, not m_apparentName.
    static constexpr uint32_t FLAG_USE_LONG_NAME = 0x1;
    // A party member that the game may export as a character file.
    static constexpr uint32_t FLAG_EXPORTABLE = 0x800;
    // The player is never told the creature's hit points.
    static constexpr uint32_t FLAG_HIDE_HIT_POINTS = 0x1000;
    // The creature shows no tooltip when all of them are shown at once.
    static constexpr uint32_t FLAG_NO_TOOLTIP = 0x800000;
    // A called lightning strikes the creature with death mode 4 instead of 256.
    static constexpr uint32_t FLAG_LIGHTNING_SHORT = 0x100000;

    // Indices of m_colors.
    static constexpr int COLOR_METAL = 0;
    static constexpr int COLOR_MINOR_CLOTH = 1;
    static constexpr int COLOR_MAIN_CLOTH = 2;
    static constexpr int COLOR_SKIN = 3;
    static constexpr int COLOR_LEATHER = 4;
    static constexpr int COLOR_ARMOR = 5;
    static constexpr int COLOR_HAIR = 6;
    static constexpr int COLOR_COUNT = 7;

    uint32_t m_name;                 // 0x008 string reference of the display name
    uint32_t m_apparentName;         // 0x00C string reference of the tooltip name
    uint32_t m_flags;                // 0x010
    uint32_t m_xpValue;              // 0x014 experience for killing the creature
    uint32_t m_xp;                   // 0x018
    uint32_t m_gold;                 // 0x01C
    uint32_t m_generalState;         // 0x020
    int16_t m_hitPoints;             // 0x024
    int16_t m_maxHitPointsBase;      // 0x026
    uint32_t m_animationType;        // 0x028
    uint8_t m_colors[COLOR_COUNT];   // 0x02C metal, minor cloth, main cloth, skin, leather, armour, hair
    uint8_t m_effectVersion;         // 0x033 nonzero: effect records of 264 bytes
    uint8_t m_portraitSmall[8];      // 0x034
    uint8_t m_portraitLarge[8];      // 0x03C
    uint8_t m_reputation;            // 0x044
    uint8_t m_hideInShadowsBase;     // 0x045
    int16_t m_armorClass;            // 0x046 natural armour class
    int16_t m_armorClassEffective;   // 0x048
    int16_t m_armorClassCrushing;    // 0x04A
    int16_t m_armorClassMissile;     // 0x04C
    int16_t m_armorClassPiercing;    // 0x04E
    int16_t m_armorClassSlashing;    // 0x050
    int8_t m_thac0;                  // 0x052
    uint8_t m_numberOfAttacks;       // 0x053 attacks code
    uint8_t m_saveVs[5];             // 0x054 death, wands, polymorph, breath, spells
    int8_t m_resist[11];             // 0x059 fire, cold, electricity, acid, magic, magic fire, magic cold,
                                     //       slashing, crushing, piercing, missiles
    uint8_t m_detectIllusion;        // 0x064
    uint8_t m_setTraps;              // 0x065
    uint8_t m_lore;                  // 0x066
    uint8_t m_lockPicking;           // 0x067
    uint8_t m_moveSilently;          // 0x068
    uint8_t m_traps;                 // 0x069
    uint8_t m_pickPocket;            // 0x06A
    uint8_t m_fatigue;               // 0x06B
    uint8_t m_intoxication;          // 0x06C
    int8_t m_luck;                   // 0x06D
    int8_t m_proficiencies[8];       // 0x06E the weapon categories' ranks
    uint8_t m_unused076[7];          // 0x076 kept
    uint8_t m_nightmareModeMarker;   // 0x07D
    uint8_t m_translucency;          // 0x07E
    int8_t m_reputationLossIfKilled; // 0x07F
    int8_t m_reputationLossIfJoined; // 0x080
    int8_t m_reputationGainIfLeaves; // 0x081
    uint8_t m_turnUndeadLevel;       // 0x082
    uint8_t m_tracking;              // 0x083
    uint8_t m_unused084[32];         // 0x084 kept
    uint32_t m_speech[100];          // 0x0A4 string references of the voice set
    uint8_t m_level[3];              // 0x234 first, second and third class level
    uint8_t m_sex;                   // 0x237
    uint8_t m_STR;                   // 0x238
    uint8_t m_STRExtra;              // 0x239
    uint8_t m_INT;                   // 0x23A
    uint8_t m_WIS;                   // 0x23B
    uint8_t m_DEX;                   // 0x23C
    uint8_t m_CON;                   // 0x23D
    uint8_t m_CHR;                   // 0x23E
    uint8_t m_morale;                // 0x23F
    uint8_t m_moraleBreak;           // 0x240
    uint8_t m_favoredEnemy;          // 0x241 hated race
    uint16_t m_moraleRecoveryTime;   // 0x242
    uint16_t m_kitHigh;              // 0x244 high half of the kit value
    uint16_t m_kitLow;               // 0x246 low half of the kit value
    uint8_t m_scripts[5][8];         // 0x248 override, class, race, general, default

    // The 32-bit kit value the two halves hold.
    uint32_t GetKit() const { return static_cast<uint32_t>(m_kitHigh) << 16 | m_kitLow; }
    void SetKit(uint32_t kit) {
        m_kitHigh = static_cast<uint16_t>(kit >> 16);
        m_kitLow = static_cast<uint16_t>(kit);
    }
};
#pragma pack(pop)

// The rest of the 724-byte file header (file offsets 0x270 to 0x2D3): the stored identity, the
// script name and where the six sections lie. An offset or count of 0 marks an empty section.
#pragma pack(push, 1)
struct CCreatureFileIdentity {
    uint8_t m_enemyAlly;          // 0x270
    uint8_t m_general;            // 0x271
    uint8_t m_race;               // 0x272
    uint8_t m_class;              // 0x273
    uint8_t m_specifics;          // 0x274
    uint8_t m_gender;             // 0x275
    uint8_t m_specialCase[5];     // 0x276 object functions of the selector
    uint8_t m_alignment;          // 0x27B
    uint32_t m_instance;          // 0x27C written; ignored on reading
    char m_scriptName[32];        // 0x280 NUL-padded
    uint32_t m_knownSpellsOffset; // 0x2A0 records of 12 bytes
    uint32_t m_knownSpellsCount;
    uint32_t m_memorizationOffset; // 0x2A8 records of 16 bytes
    uint32_t m_memorizationCount;
    uint32_t m_memorizedOffset; // 0x2B0 records of 12 bytes
    uint32_t m_memorizedCount;
    uint32_t m_equipmentOffset; // 0x2B8 the 80-byte slot table
    uint32_t m_itemsOffset;     // 0x2BC records of 20 bytes
    uint32_t m_itemsCount;
    uint32_t m_effectsOffset; // 0x2C4 records of 264 or 48 bytes (m_effectVersion)
    uint32_t m_effectsCount;
    uint8_t m_dialog[8]; // 0x2CC
};

// The whole file header: signature, statistics block, identity and section table.
struct CCreatureFileImageHeader {
    char m_signature[8]; // "CRE V1.0"
    CCreatureFileHeader m_stats;
    CCreatureFileIdentity m_identity;
};

// A known spell (12 bytes): name, level minus one, book (0 priest, 1 mage, 2 innate).
struct CCreatureFileKnownSpell {
    uint8_t m_spellId[8];
    uint16_t m_spellLevel;
    uint16_t m_magicType;
};

// The memorization record of one book and level (16 bytes) and its memorized spells: records
// m_startingSpell .. m_startingSpell + m_numSpells - 1 of the memorized-spell section.
struct CCreatureFileMemorizedSpellLevel {
    uint16_t m_spellLevel;
    uint16_t m_baseCount;
    uint16_t m_count;
    uint16_t m_magicType;
    uint32_t m_startingSpell;
    uint32_t m_numSpells;
};

// A memorized spell (12 bytes).
struct CCreatureFileMemorizedSpell {
    uint8_t m_spellId[8];
    uint32_t m_flags;
};

// The slot table (80 bytes): the item record index of each slot word, 0xFFFF for none; word 38
// the selected weapon (slot - 35, -1 for slot 34, 1000 for none) and word 39 its ability.
struct CCreatureFileEquipment {
    static constexpr int WORDS = 40;
    static constexpr int WORD_SELECTED = 38;
    static constexpr int WORD_SELECTED_ABILITY = 39;
    uint16_t m_words[WORDS];
};

// An item record (20 bytes), also the item record of containers in area files.
struct CCreatureFileItem {
    uint8_t m_itemId[8];
    uint16_t m_wear;
    uint16_t m_usageCount1;
    uint16_t m_usageCount2;
    uint16_t m_usageCount3;
    uint32_t m_flags;
};
#pragma pack(pop)

static_assert(sizeof(CCreatureFileIdentity) == 100, "the identity and section table end at file offset 0x2D4");
static_assert(sizeof(CCreatureFileImageHeader) == 724, "a creature file header is 724 bytes");
static_assert(offsetof(CCreatureFileImageHeader, m_identity.m_equipmentOffset) == 0x2B8);
static_assert(sizeof(CCreatureFileKnownSpell) == 12 && sizeof(CCreatureFileMemorizedSpellLevel) == 16 &&
              sizeof(CCreatureFileMemorizedSpell) == 12 && sizeof(CCreatureFileEquipment) == 80 &&
              sizeof(CCreatureFileItem) == 20);

static_assert(sizeof(CCreatureFileHeader) == 616, "the statistics block of a creature file is 616 bytes");
static_assert(offsetof(CCreatureFileHeader, m_speech) == 0x0A4 - 8, "the voice set starts at file offset 0x0A4");
static_assert(offsetof(CCreatureFileHeader, m_kitHigh) == 0x244 - 8, "the kit starts at file offset 0x244");
