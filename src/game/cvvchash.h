// CVVCHash: the session's table of effect-animation priorities, an open-addressing hash from
// VVC names to a draw priority and two bit words (render type and render mask). The game
// session builds one with its 19 built-in names and keeps it for its whole life; an effect
// animation made from a VVC copies its name's entry. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/QuUtil.h"

// One slot: an upper-case VVC name (empty for a free slot) and its values.
struct CVVCHashEntry {
    CResRef m_resRef;
    uint16_t m_priority = 0;
    uint32_t m_renderType = 0;
    uint32_t m_renderMask = 0;
};

class CVVCHash {
  public:
    // The priority of a name without an entry.
    static constexpr uint16_t DEFAULT_PRIORITY = 0;
    // The slots a new table has.
    static constexpr int INITIAL_SLOTS = 100;
    // Primes; the hash takes the first eight as its multipliers.
    static constexpr int PRIME_COUNT = 34;
    static const uint32_t PRIME[PRIME_COUNT];

    // INITIAL_SLOTS free slots filled with the built-in names.
    CVVCHash();
    CVVCHash(const CVVCHash&) = delete;
    CVVCHash& operator=(const CVVCHash&) = delete;

    // Adds the built-in entries.
    void Load();
    // Frees every slot (the slot count stays) and adds the built-in entries again.
    void ClearAll();
    // The start slot of a name: at most its first 8 characters, each a signed byte.
    unsigned Hash(const CResRef& name) const;
    // The entry of a name, or null; the pointer lives until the next AddKey or Resize.
    CVVCHashEntry* FindKey(const CResRef& name);
    // The entry's priority, or DEFAULT_PRIORITY.
    uint16_t GetPriority(const CResRef& name);
    // Stores the entry under its upper-cased name (replacing the values of a present name): 1
    // when stored in place, 0 for an empty name (nothing stored) or when the table was full and
    // had to double first (the entry is stored all the same).
    int AddKey(CVVCHashEntry& entry);
    // n free slots (n < 1 reads as 1), then every used old slot added again in old slot order.
    void Resize(int n);

    int GetSlotCount() const { return m_nSlots; }

  private:
    std::unique_ptr<CVVCHashEntry[]> m_pEntries;
    int m_nSlots = 0;
};
