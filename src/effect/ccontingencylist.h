// CContingency and CContingencyList: the spells a creature carries for later, held in its
// statistics: contingencies (waiting for a trigger) and sequencers (released together by an
// effect). Each entry keeps a copy of the effect that made it, so the entry and its effect can be
// found again; the effect itself stays on the creature's effect list. The list owns its entries
// (ClearAll deletes them); assignment makes a deep copy in the same order. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/QuUtil.h"
#include "effect/cgameeffect.h"
#include "script/caiobjecttype.h"
#include "script/caitrigger.h"

struct CContingency {
    // Bits of m_flags: consumed once it has fired; cast by the maker of the entry (when it still
    // exists); cast quietly (no cast line, no glow); cast at any distance.
    static constexpr uint32_t FLAG_USE_ONCE = 0x1;
    static constexpr uint32_t FLAG_SOURCE_CASTS = 0x2;
    static constexpr uint32_t FLAG_QUIET_CAST = 0x4;
    static constexpr uint32_t FLAG_NO_RANGE_CHECK = 0x8;

    // No trigger, no spells, the empty selector, a default effect, every number 0.
    CContingency();
    CContingency(const CContingency& other);
    CContingency& operator=(const CContingency& other);

    CAITrigger m_trigger;
    CResRef m_spell1;
    CResRef m_spell2;
    CResRef m_spell3;
    CAIObjectType m_target; // whom the spells go to, resolved for the creature when it fires
    uint32_t m_flags = 0;
    CGameEffect m_ownerEffect; // a copy of the effect that made the entry
    int32_t m_targetText = 0;
    int32_t m_conditionText = 0;
    uint32_t m_lastMatchTime = 0; // the game tick it last reacted to a trigger without going
};

class CContingencyList {
  public:
    CContingencyList() = default;
    CContingencyList(const CContingencyList& other) { *this = other; }
    CContingencyList& operator=(const CContingencyList& other);
    ~CContingencyList() = default;

    // Appends a copy of the entry.
    void AddTail(const CContingency& entry) { m_entries.push_back(std::make_unique<CContingency>(entry)); }
    // Deletes the entry at index (0 first); an index outside the list deletes nothing.
    void RemoveAt(size_t index);
    void ClearAll() { m_entries.clear(); }
    bool IsEmpty() const { return m_entries.empty(); }
    size_t GetCount() const { return m_entries.size(); }
    CContingency& GetAt(size_t index) { return *m_entries[index]; }
    const CContingency& GetAt(size_t index) const { return *m_entries[index]; }

  private:
    std::vector<std::unique_ptr<CContingency>> m_entries;
};
