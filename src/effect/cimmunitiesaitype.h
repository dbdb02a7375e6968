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
    bool IsEmpty() const { return m_entries.empty(); }
    // True when the identity matches an entry (selector matching without options).
    bool OnList(const CAIObjectType& identity) const {
        for (const CAIObjectType& entry : m_entries) {
            if (identity.OfType(&entry, 0, 0, 0)) return true;
        }
        return false;
    }

  private:
    std::vector<CAIObjectType> m_entries;
};
