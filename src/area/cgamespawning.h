// CGameSpawning: a spawn point of an area, an invisible object of type TYPE_SPAWNING that
// creates random creatures near the party: when a party member (or a familiar) comes within
// RANDOM_ENCOUNTER_RANGE, in an hour its schedule allows, on a die roll, and only while the point
// itself is out of sight, it makes creatures from up to ten creature files (or "RD" spawn groups
// of the rule table "SpawnGrp") as the party's levels allow, placed around the point in a random
// formation. It keeps its area-file record whole and writes it back (Marshal), so what changes
// at run time (interval, enabled, countdown, waiting flag) is saved. Only the machine that
// controls the point spawns. Main thread only.
#pragma once

#include <cstdint>

#include "area/careafile.h"
#include "core/QuUtil.h"
#include "core/base.h"
#include "object/cgameobject.h"

class CGameArea;
class CGameSprite;

class CGameSpawning : public CGameObject {
  public:
    // Record flags.
    static constexpr uint16_t FLAG_KEEP_COOLDOWN = 0x0001; // wait out the cooldown even when the creatures are gone
    static constexpr uint16_t FLAG_ONE_SHOT = 0x0002;      // disabled after a spawn; creatures live for ever
    static constexpr uint16_t FLAG_WAITING = 0x0004;       // spawned and waiting for the countdown
    static constexpr uint16_t FLAG_SCALE_LIMITS = 0x0008;  // budget and maximum follow the game difficulty
    static constexpr uint16_t FLAG_OWN_COOLDOWN = 0x0010;  // cooldown from the record
    static constexpr uint16_t FLAG_WEIGHTED = 0x0020;      // entries chosen by weight
    static constexpr uint16_t FLAG_CHOOSE_EACH = 0x0040;   // a new entry for every creature
    static constexpr uint16_t FLAG_MEMBER_POWER = 0x0080;  // group members' experience counts
    static constexpr uint16_t FLAG_SHORTEN_COOLDOWN = 0x0100;
    static constexpr uint16_t FLAG_SCALE_CHANCE = 0x0200;

    // A party member is near when dx² + 16 dy² / 9 is at most this: 800 pixels with screen y
    // stretched by 4/3.
    static constexpr int32_t RANDOM_ENCOUNTER_RANGE = 800;
    static constexpr int64_t RANDOM_ENCOUNTER_RANGE_SQUARED = 639999;
    // An interval above this no longer grows after a spawn (it would pass 16 bits).
    static constexpr uint16_t INTERVAL_GROWTH_LIMIT = 4368;
    // The cooldown without FLAG_OWN_COOLDOWN: twice the eight hours of a rest.
    static constexpr int32_t DEFAULT_COOLDOWN = 72000;
    static constexpr uint32_t TIME_DAWN = 27000;
    static constexpr uint32_t TIME_NIGHT = 99000;
    // Creatures and retries one spawn may try at most. Weighted fresh choices of entries that
    // never fit the budget would otherwise go on for ever; after CHOICE_RETRIES the choice falls
    // back to entry 0, which is always allowed as the first creature.
    static constexpr int32_t CHOICE_RETRIES = 32;
    static constexpr int32_t SPAWN_STEPS_MAX = 256;
    // Placement tries of one group member before it stays wherever it lands.
    static constexpr int32_t GROUP_PLACEMENT_TRIES = 7;
    static constexpr int32_t FORMATION_SIZE = 7;

    // A spawn point from its record: a day or night chance of 0 reads 100. It enters the object
    // table (m_id stays -1 when the table is full: the caller then deletes it), stands at its
    // position in the back list and enters its name in the area's named objects.
    CGameSpawning(CGameArea* area, const CAreaFileRandomMonsterSpawningPoint* record);

    // Leaves the area and the object table and ends the object.
    void RemoveFromArea() override;
    bool CanSaveGame(uint32_t& reason, int, int) override;
    // The countdown runs through the time away; when it runs out the point is ready again.
    bool CompressTime(uint32_t ticks) override;
    CAreaFileRandomMonsterSpawningPoint Marshal() const { return m_header; }

    // The per-tick check: counts the cooldown down, and on the point's own ticks, when the party
    // is near and the roll succeeds, lengthens the interval and spawns. Always false: a spawn
    // point has no AIUpdate.
    bool DoAIUpdate(uint8_t active, int counter) override;

    // Makes the creatures around the point, facing point; partyLevels 0 computes the party's
    // level sum here. Nothing when the point is disabled, has no entries, is waiting with
    // FLAG_KEEP_COOLDOWN, is out of schedule or is seen; otherwise the point then waits its
    // cooldown (and a one-shot point disables itself) even when no creature could be made.
    void Spawn(const CPoint& point, int partyLevels);

    // The rules of the check and the spawn. Budget for a level sum.
    int32_t GetDifficulty(int32_t levels) const;
    // The record's cooldown in seconds, shortened by half the difficulty percentage; at least 1.
    int32_t GetFrequency() const;
    // The most creatures per spawn: scaled and at least 1 with FLAG_SCALE_LIMITS, else as stored.
    int32_t GetMaximum() const;
    // An entry index 0..count-1 by weight (FLAG_WEIGHTED) or uniformly; 0 without entries.
    int32_t GetRandomCreatureType() const;
    // A chance scaled by the difficulty and held to 1..100 with FLAG_SCALE_CHANCE, else as given.
    int32_t GetProbability(int32_t percent) const;
    // Whether the schedule allows hour ((now + 2250) mod 108000) / 4500.
    bool IsScheduled(uint32_t now) const;
    // Whether the party sees the point's own fog tile now.
    bool IsPointVisible() const;
    // Entries in use: the record's count held to the ten names.
    int32_t EntryCount() const;

    CAreaFileRandomMonsterSpawningPoint m_header;
    uint8_t m_terrainTable[16];
    uint32_t m_weightSum; // the weights of the entries in use
    // Ticks the spawn point stays shown as tracked; set by the tracking effect.
    int32_t m_nTrackingCountdown = 0;

  private:
    // A creature of that resource made for this point (never null; its file may be missing).
    CGameSprite* MakeCreature(const CResRef& name, uint32_t now) const;
    // Places the creature at formation slot `slot`; the formation is drawn on the first call of
    // a spawn. Returns false when the creature's square is seen (the caller deletes it).
    bool Place(CGameSprite* creature, const CPoint& point, int32_t slot, CPoint* offsets, bool& haveOffsets) const;
    static void Discard(CGameSprite* creature);
};
