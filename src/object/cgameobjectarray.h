// CGameObjectArray: the one global table of game objects. Every object is entered when it is
// created and known to the rest of the engine only by its handle: bits 16-30 select the slot,
// bits 0-15 hold a serial number (bits 31 and 15 are 0 in a valid handle; -1 is "no object").
// A lookup tells a live object, a stale handle (the slot was freed or given to another object)
// and an invalid one apart, and never reads outside the table, whatever the handle.
//
// The table is class-wide (static members). The game session holds one instance, whose
// constructor sets the counters; Clean empties the table when a game is torn down. The table
// does not own objects while the game runs: whoever deletes an object unregisters it first.
// In a network session the table also enters every new object in the game session's control
// table (CGameRemoteObjectArray) and removes deleted ones from it. Main thread only.
#pragma once

#include <cstdint>

class CGameObject;

class CGameObjectArray {
  public:
    // Results of the lookups, Delete and ChangeEntry.
    static constexpr uint8_t SUCCESS = 0;
    static constexpr uint8_t STALE = 2;   // the slot holds another serial
    static constexpr uint8_t INVALID = 3; // -1, or outside the live range
    // The result of an Add that found no slot or no serial to hand out.
    static constexpr uint8_t FULL = 1;

    static constexpr int32_t SIZE = 32767;
    // Slots below it (and serials) are recycled temporal objects; ordinary slots start above it.
    static constexpr int16_t FIRST_ORDINARY = 2000;
    // Past this serial, freed ordinary slots and temporal slots are recycled.
    static constexpr int16_t CRITICAL_SERIAL = 15000;

    struct CEntry {
        int16_t m_serial = -1; // -1: free
        CGameObject* m_pObject = nullptr;
    };

    // Sets the counters: next serial 2000, high-water mark 2000, no recycled slot.
    CGameObjectArray();
    // Destroys every registered object as Clean does, without resetting the counters.
    ~CGameObjectArray();
    CGameObjectArray(const CGameObjectArray&) = delete;
    CGameObjectArray& operator=(const CGameObjectArray&) = delete;

    // Looks a handle up: SUCCESS with *out the object; STALE; INVALID for -1, a slot above the
    // high-water mark, a serial with bit 15 set or a serial not below the next one (tested in
    // that order). *out is null unless SUCCESS. The object stays the table's.
    static uint8_t GetShare(int handle, CGameObject** out, bool = false);
    // The same lookup, for callers that change the object.
    static uint8_t GetDeny(int handle, CGameObject** out) { return GetShare(handle, out); }

    // Registers an object and writes its handle to *handle. The first handle after a reset is
    // slot 2001, serial 2000. Past serial 15000 the most recently freed ordinary slot is
    // reused, and objects of type TYPE_TEMPORAL or TYPE_NONE get a recycled slot below 2000
    // whose serial equals the slot, unless exempt (floating text passes 1). The object's
    // identity receives the handle as its instance. SUCCESS; FULL when no slot or no serial
    // is left, with *handle -1 and nothing entered.
    static uint8_t Add(int* handle, CGameObject* object, int exempt);
    // Unregisters a handle (SUCCESS, STALE or INVALID as GetShare). Does not destroy the object.
    static uint8_t Delete(int handle);
    // Puts another object under a live handle: the old object, if any, is destroyed and the new
    // one's identity gets the handle. STALE or INVALID as GetShare; nothing changes then.
    static uint8_t ChangeEntry(int handle, CGameObject* object);
    // The handle of the slot holding that serial, scanning from the high-water mark down; -1
    // when none does (and for a negative serial).
    static int FindObjectId(int16_t serial);
    // Destroys every registered object (each entry is freed before its object goes) and resets
    // the counters.
    static void Clean();

    static CEntry m_pArray[SIZE];
    static int16_t m_nArray;          // usable entries
    static int16_t m_maxArrayIndex;   // highest slot handed out by the ordinary rule
    static int16_t m_nextObjectId;    // next serial
    static int16_t m_temporalNextId;  // where the search for a temporal slot starts
    static int16_t m_deletedListHead; // one freed ordinary slot waiting to be reused; -1 none

  private:
    // Temporal slots (below FIRST_ORDINARY) that hold an object: with all of them taken, a
    // temporal Add knows the search would pass every one without probing them.
    static int16_t m_nTemporalInUse;
    static void DestroyAll();
};
