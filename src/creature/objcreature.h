// The creature object CGameSprite: a scriptable object (CGameAIBase) of type TYPE_SPRITE. For
// now it holds what the object base, the areas, the party group and the rule queries read of a
// creature: its state word, its place in the party group, the fields a group order writes, its
// statistics block as stored in its file (flags, colours, kit), its derived statistics and
// their temporary copy, its live and start identities, and the experience limits of new
// characters, which the game session takes from its start-area table
// (CVanGame::SetStartArea2DA). Creature files, movement, effects and the creature's own AI
// update arrive with the creature subsystems. Main thread only.
#pragma once

#include <cstdint>

#include "creature/ccreaturefileheader.h"
#include "creature/cderivedstats.h"
#include "object/cgameaibase.h"
#include "script/caiobjecttype.h"

class CGameSprite : public CGameAIBase {
  public:
    // The experience a new character starts with, and the most it may gain, in the main
    // campaign and in the expansion. Program-wide; the start-area table replaces them.
    static uint32_t EXPERIENCE_STARTING;
    static uint32_t EXPERIENCE_CAP;
    static uint32_t EXPERIENCE_STARTING25;
    static uint32_t EXPERIENCE_CAP_KV2;

    // Bits of the state word.
    static constexpr uint32_t STATE_DEAD = 0x800;
    static constexpr uint32_t STATE_PETRIFIED = 0x80;
    // The countdown a group order gives a member before its own AI may take over again.
    static constexpr int16_t USER_OVERRIDE_COUNT = 75;

    // A living creature outside any area and any group: the scriptable base with the type
    // TYPE_SPRITE. The creature's identity stays NOT_SPRITE until its file gives it one.
    CGameSprite();
    ~CGameSprite() override;

    // Whether the state word marks the creature dead.
    bool IsDead() const { return (m_generalState & STATE_DEAD) != 0; }

    // The state word of the creature's statistics in force (0x800 dead, 0x80 petrified).
    uint32_t m_generalState;
    // The creature's entry in the party group; null when it is not a member.
    POSITION m_groupPosition;
    // The region a group order sent the creature to; -1 for none.
    int32_t m_groupTriggerId;
    // Updates before the creature's own AI may override a group order.
    int16_t m_nUserOverride;
    // The destination marker of a group move and whether it is shown.
    CPoint m_ptDestMarker;
    uint8_t m_bShowDestMarker;
    // The creature's facing, 0..15 (0 south, 4 west, 8 north, 12 east).
    int16_t m_nDirection;

    // The creature a handle names in the object table; null for -1, for a stale handle or one
    // that names nothing, and for an object that is no creature. The table keeps the creature.
    static CGameSprite* FindByHandle(int32_t handle);

    // The statistics in force: the derived block once it is complete, its copy from before the
    // rebuild while effects rebuild it.
    CDerivedStats& GetActiveStats() { return m_derivedStatsReady != 0 ? m_derivedStats : m_tempStats; }
    const CDerivedStats& GetActiveStats() const { return m_derivedStatsReady != 0 ? m_derivedStats : m_tempStats; }

    // The 32-bit kit value of the statistics block (0x4000 plus a kit list row, or one kit flag).
    uint32_t GetKit() const { return m_baseStats.GetKit(); }
    // The kit bits: the kit value itself when it is a flag (bit 0x4000 clear); 0x4000 for the
    // plain 0x4000; for a kit list row, that row's unusable mask in the game's kit list (column
    // KITLIST_UNUSABLE read as hexadecimal, the table's default value outside it; 0 without a
    // game). Bit 0x10 marks the Inquisitor, 0x200000 the Blade, bit 31 the wild mage.
    int GetKitMask() const;

    // The statistics block exactly as the creature file stores it; zero for a new creature.
    CCreatureFileHeader m_baseStats{};
    // The statistics with every effect applied, and the copy kept while they are rebuilt.
    CDerivedStats m_derivedStats;
    CDerivedStats m_tempStats;
    // Nonzero while m_derivedStats is complete.
    int32_t m_derivedStatsReady = 1;
    // The creature's identity now, and as it was loaded (ResetAIType restores the latter). Their
    // instance is the creature's handle.
    CAIObjectType m_liveTypeAI;
    CAIObjectType m_startTypeAI;
};
