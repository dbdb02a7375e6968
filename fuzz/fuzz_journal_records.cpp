// Reads arbitrary bytes as saved journal records (whole records only: the rest of a cut record
// is refused) into a journal, then writes the journal back: every record written must read
// again, hold a chapter of the journal and a character mask that is not 0, and a second round
// must give the same bytes.
#include "game/cgamejournal.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<CSavedGameJournalEntry> records;
    volatile uint32_t sink = CGameJournal::ReadRecords(data, size, records) ? 1 : 0;
    if (!CGameJournal::ReadRecords(data, size - size % CSavedGameJournalEntry::SIZE, records)) __builtin_trap();
    CGameJournal journal;
    journal.Unmarshal(records.data(), static_cast<uint32_t>(records.size()));
    if (journal.CountEntries() != records.size() && records.size() < UINT16_MAX) __builtin_trap();
    for (int chapter = 0; chapter < CGameJournal::CHAPTERS; ++chapter)
        for (uint8_t kind = 0; kind < 6; ++kind)
            sink = sink + journal.GetUnionIndex(1, kind, chapter);
    std::vector<CSavedGameJournalEntry> written(journal.CountEntries());
    journal.Marshal(written.data());
    const std::vector<uint8_t> bytes = CGameJournal::WriteRecords(written);
    std::vector<CSavedGameJournalEntry> again;
    if (!CGameJournal::ReadRecords(bytes.data(), bytes.size(), again)) __builtin_trap();
    for (const CSavedGameJournalEntry& record : again) {
        if (record.m_chapter > CGameJournal::LAST_CHAPTER || record.m_characterMask == 0) __builtin_trap();
        sink = sink + record.m_strText;
    }
    CGameJournal second;
    second.Unmarshal(again.data(), static_cast<uint32_t>(again.size()));
    std::vector<CSavedGameJournalEntry> rewritten(second.CountEntries());
    second.Marshal(rewritten.data());
    if (CGameJournal::WriteRecords(rewritten) != bytes) __builtin_trap();
    return static_cast<int>(sink & 0);
}
