// CDerivedStats: a creature's statistics block, the numbers the rules read, addressed by the
// statistic ids 1..202 that scripts and effect opcodes use (OFFSET_ constants). A creature keeps
// a main block rebuilt from its base statistics and effects and a temporary copy answered while
// the main one is rebuilt (CGameSprite::GetActiveStats).
//
// For now the block holds the state word and the statistics loaded from the creature file's
// statistics block (ids 1..49 and 135..137), in the stored layout; the statistics that only
// effects set, the effect-driven lists and the spell states arrive with the creature rules.
// GetAtOffset answers 0 for the ids not held yet. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

struct CCreatureFileHeader;

class CDerivedStats {
  public:
    // Bits of the state word that the object code tests.
    static constexpr uint32_t STATE_PANIC = 0x4;
    static constexpr uint32_t STATE_INVISIBLE = 0x10;
    static constexpr uint32_t STATE_FROZEN = 0x40;
    static constexpr uint32_t STATE_STONE_DEATH = 0x80;
    static constexpr uint32_t STATE_DEAD = 0x800;
    static constexpr uint32_t STATE_HASTED = 0x8000;
    static constexpr uint32_t STATE_SLOWED = 0x10000;
    static constexpr uint32_t STATE_REACH_LIMITED = 0x40000;

    // Statistic ids.
    static constexpr int16_t OFFSET_MAXHITPOINTS = 1;
    static constexpr int16_t OFFSET_ARMORCLASS = 2;
    static constexpr int16_t OFFSET_THAC0 = 7;
    static constexpr int16_t OFFSET_NUMBEROFATTACKS = 8;
    static constexpr int16_t OFFSET_SAVEVSDEATH = 9;
    static constexpr int16_t OFFSET_RESISTFIRE = 14;
    static constexpr int16_t OFFSET_LORE = 25;
    static constexpr int16_t OFFSET_LUCK = 32;
    static constexpr int16_t OFFSET_TRACKING = 33;
    static constexpr int16_t OFFSET_LEVEL1 = 34;
    static constexpr int16_t OFFSET_SEX = 35;
    static constexpr int16_t OFFSET_STR = 36;
    static constexpr int16_t OFFSET_INT = 38;
    static constexpr int16_t OFFSET_WIS = 39;
    static constexpr int16_t OFFSET_DEX = 40;
    static constexpr int16_t OFFSET_CON = 41;
    static constexpr int16_t OFFSET_CHR = 42;
    static constexpr int16_t OFFSET_XPVALUE = 43;
    static constexpr int16_t OFFSET_XP = 44;
    static constexpr int16_t OFFSET_GOLD = 45;
    static constexpr int16_t OFFSET_MORALEBREAK = 46;
    static constexpr int16_t OFFSET_MORALERECOVERYTIME = 47;
    static constexpr int16_t OFFSET_REPUTATION = 48;
    static constexpr int16_t OFFSET_HATEDRACE = 49;
    static constexpr int16_t OFFSET_LEVEL2 = 68;
    static constexpr int16_t OFFSET_LEVEL3 = 69;
    static constexpr int16_t OFFSET_HIDEINSHADOWS = 135;
    static constexpr int16_t OFFSET_DETECTILLUSIONS = 136;
    static constexpr int16_t OFFSET_SETTRAPS = 137;
    // The highest statistic id.
    static constexpr int16_t STAT_COUNT = 202;

    // Every statistic 0.
    CDerivedStats();

    // Loads the statistics that come from the creature file's statistics block.
    void Reload(const CCreatureFileHeader& base);
    // The statistic of that id; 0 for ids outside 1..202 and for those the block does not hold.
    int32_t GetAtOffset(int16_t id) const;

    // The stored layout, in order.
    uint32_t m_generalState;
    int16_t m_nMaxHitPoints;        // 1
    int16_t m_nArmorClass;          // 2
    int16_t m_nACModifiers[4];      // 3..6
    int16_t m_nTHAC0;               // 7
    int16_t m_nNumberOfAttacks;     // 8
    int16_t m_nSavingThrows[5];     // 9..13
    int16_t m_nResistances[11];     // 14..24
    int16_t m_nSkills[8];           // 25..32: lore, open locks, move silently, traps, pick pockets, fatigue,
                                    // intoxication, luck
    int16_t m_nTracking;            // 33
    uint16_t m_nLevel1;             // 34
    uint16_t m_nLevel2;             // 68
    uint16_t m_nLevel3;             // 69
    int16_t m_nSex;                 // 35
    int16_t m_nAbilities[7];        // 36..42
    uint32_t m_nXPValue;            // 43
    uint32_t m_nXP;                 // 44
    uint32_t m_nGold;               // 45
    uint32_t m_nMoraleBreak;        // 46
    uint32_t m_nMoraleRecoveryTime; // 47
    int16_t m_nReputation;          // 48
    int16_t m_nHatedRace;           // 49
    int32_t m_nHideInShadows;       // 135
    int32_t m_nDetectIllusion;      // 136
    int32_t m_nSetTraps;            // 137
};

static_assert(offsetof(CDerivedStats, m_nLevel1) == 0x46);
static_assert(offsetof(CDerivedStats, m_nXPValue) == 0x5C);
static_assert(offsetof(CDerivedStats, m_nReputation) == 0x70);
static_assert(offsetof(CDerivedStats, m_nSetTraps) == 0x7C);
