// The creature object CGameSprite. For now it holds what the rule queries read of a creature:
// its statistics block as stored in its file (flags, colours, kit), its derived statistics and
// their temporary copy, its live and start object types, and the experience limits of new
// characters, which the game session takes from its start-area table
// (CVanGame::SetStartArea2DA). The creature's files, movement, effects and AI arrive with the
// creature subsystems. Main thread only.
#pragma once

#include <cstdint>

#include "creature/ccreaturefileheader.h"
#include "creature/cderivedstats.h"
#include "script/caiobjecttype.h"

class CGameSprite {
  public:
    // The experience a new character starts with, and the most it may gain, in the main
    // campaign and in the expansion. Program-wide; the start-area table replaces them.
    static uint32_t EXPERIENCE_STARTING;
    static uint32_t EXPERIENCE_CAP;
    static uint32_t EXPERIENCE_STARTING25;
    static uint32_t EXPERIENCE_CAP_KV2;

    // The creature a handle names; null for -1, for a handle that names nothing and for an
    // object that is no creature. Answered by the lookup in s_pfnFindByHandle, which the object
    // table installs (null: no handle names a creature). The table keeps the creature.
    static CGameSprite* FindByHandle(int32_t handle);
    static CGameSprite* (*s_pfnFindByHandle)(int32_t handle);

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
