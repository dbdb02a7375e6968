// CImmunitiesAIType: a creature's immunity to kinds of creatures, a list of selectors that effects
// fill while the creature's statistics are rebuilt. A creature whose list holds a selector that
// another creature's identity matches cannot be found by that creature's searches. Values:
// copies are deep. Main thread only.
#pragma once

#include <vector>

#include "script/caiobjecttype.h"

class CImmunitiesAIType {
  public:
    // Appends a copy of the selector.
    void Add(const CAIObjectType& selector) {
        CAIObjectType copy;
        copy.Set(selector);
        m_entries.push_back(copy);
    }
    void RemoveAll() { m_entries.clear(); }
    void ClearAll() { m_entries.clear(); }
    bool IsEmpty() const { return m_entries.empty(); }
    // The entries in list order.
    const std::vector<CAIObjectType>& Entries() const { return m_entries; }
    // True when the identity matches an entry (selector matching without options).
    bool OnList(const CAIObjectType& identity) const {
        for (const CAIObjectType& entry : m_entries) {
            if (identity.OfType(&entry, 0, 0, 0)) return true;
        }
        return false;
    }

    // Same entries in the same order (identity fields and instance compared).
    bool operator==(const CImmunitiesAIType& other) const {
        if (m_entries.size() != other.m_entries.size()) return false;
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (!m_entries[i].Equal(other.m_entries[i])) return false;
        return true;
    }
    bool operator!=(const CImmunitiesAIType& other) const { return !(*this == other); }

  private:
    std::vector<CAIObjectType> m_entries;
};
