#include "effect/ccontingencylist.h"

CContingency::CContingency() : m_trigger(CAITrigger::NO_TRIGGER, 0), m_target(0, 0, 0, 0, 0, 0, 0, -1) {}

CContingency::CContingency(const CContingency& other) : CContingency() { *this = other; }

CContingency& CContingency::operator=(const CContingency& other) {
    if (this == &other) return *this;
    m_trigger = other.m_trigger;
    m_spell1 = other.m_spell1;
    m_spell2 = other.m_spell2;
    m_spell3 = other.m_spell3;
    m_target.Set(other.m_target);
    m_flags = other.m_flags;
    m_ownerEffect = other.m_ownerEffect;
    m_targetText = other.m_targetText;
    m_conditionText = other.m_conditionText;
    m_lastMatchTime = other.m_lastMatchTime;
    return *this;
}

CContingencyList& CContingencyList::operator=(const CContingencyList& other) {
    if (this == &other) return *this;
    ClearAll();
    for (const std::unique_ptr<CContingency>& entry : other.m_entries)
        AddTail(*entry);
    return *this;
}

void CContingencyList::RemoveAt(size_t index) {
    if (index < m_entries.size()) m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}
