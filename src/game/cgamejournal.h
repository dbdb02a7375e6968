// CGameJournal: the party's journal, as far as the game adds to it and scripts change it:
// entries of a string reference, a type and the chapter they were written in, in the order they
// were added. In a network session the host announces every change to the others; a client
// sends its additions to the host and sees them when the announcement comes back (its quest
// marks and deletions it makes at once). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class CGameJournal {
  public:
    // Entry types: a quest, a finished quest, information.
    static constexpr uint16_t TYPE_QUEST = 1;
    static constexpr uint16_t TYPE_DONE = 2;
    static constexpr uint16_t TYPE_INFO = 4;
    // Chapters run 0..LAST_CHAPTER; the "CHAPTER" global is clamped into that range.
    static constexpr int LAST_CHAPTER = 29;

    struct CJournalEntry {
        uint32_t m_text;
        uint16_t m_type;
        uint32_t m_time;       // game time in ticks when it was added
        uint8_t m_chapter = 0; // 0..LAST_CHAPTER
    };

    // Appends an entry, stamped with the game time now and the current chapter.
    void AddEntry(uint32_t text, uint16_t type);
    // Appends an entry of that chapter (clamped to 0..LAST_CHAPTER) and time.
    void AddEntry(uint32_t text, int32_t chapter, int32_t time, uint16_t type);
    // The first open quest (TYPE_QUEST exactly) of that text in the chapters up to the current
    // one becomes finished (TYPE_DONE). The search stops at the first entry of that text, so an
    // entry of another type shadows later ones; nothing when none matches or the chapter is
    // negative.
    void SetQuestDone(uint32_t text);
    // Removes the first entry of that text, searching the chapters in order; nothing when none
    // has it.
    void DeleteEntry(uint32_t text);
    // Forgets every entry (a new game starts).
    void ClearAllEntries() { m_entries.clear(); }

    std::vector<CJournalEntry> m_entries;

  private:
    // The index of the first entry of that text in chapters 0..lastChapter (chapter order, then
    // the order of adding); -1 when none.
    int Find(uint32_t text, int lastChapter) const;
};
