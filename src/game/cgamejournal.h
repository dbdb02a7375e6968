// CGameJournal: the party's journal, as far as the game adds to it: entries of a string
// reference and a type, in the order they were added. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class CGameJournal {
  public:
    // Entry types: a quest, a finished quest, information.
    static constexpr uint16_t TYPE_QUEST = 1;
    static constexpr uint16_t TYPE_DONE = 2;
    static constexpr uint16_t TYPE_INFO = 4;

    struct CJournalEntry {
        uint32_t m_text;
        uint16_t m_type;
        uint32_t m_time; // game time in ticks when it was added
    };

    // Appends an entry, stamped with the game time now.
    void AddEntry(uint32_t text, uint16_t type);

    std::vector<CJournalEntry> m_entries;
};
