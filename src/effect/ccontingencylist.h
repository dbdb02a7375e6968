// CContingency and CContingencyList: the contingencies and sequencers a creature carries, held
// by its statistics. A record names the effect that holds the stored spells; that effect belongs
// to one of the creature's effect lists, so the record does not own it. Records are values: the
// lists copy with the statistics block. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class CGameEffect;

struct CContingency {
    // Bit 0: the record is still being made (the spell that makes it has not been cast to its
    // end).
    static constexpr uint32_t FLAG_UNFINISHED = 0x1;

    uint32_t m_flags = 0;
    CGameEffect* m_effect = nullptr; // the holding effect; its source resource names the spell
};

class CContingencyList : public std::vector<CContingency> {};
