// CGameJournal: the party's journal. Entries by chapter (thirty lists, each kept in time order),
// one entry per text reference: the game's entries point into the string table, the player's own
// notes (and edited texts) live in the override table, which travels with the saved game. The
// journal screen is Lua; every change is told to it through "updateJournalEntry",
// "removeJournalEntry", "removeUserEntry" and "checkEntryComplete" (all called protected, so a
// script error is logged and never aborts), and the chapter it shows is the Lua global `chapter`.
// In a network session the host owns the journal: a client sends its additions, notes and edits
// to the host and sees them when the announcement comes back (its quest marks and deletions it
// makes at once). Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/strcore.h"

// One journal entry. Two entries are the same entry when their text references are.
struct CGameJournalEntry {
    uint32_t m_strText = 0;
    int32_t m_nTime = 0;            // game time in ticks
    uint16_t m_wType = 0;           // CGameJournal::TYPE_* bits; 0 a plain entry (the player's notes)
    uint8_t m_characterMask = 0xFF; // party characters (portrait bits) the entry belongs to
    uint8_t m_unreadMask = 0xFF;    // characters that have not read it yet
    bool operator==(const CGameJournalEntry& other) const { return m_strText == other.m_strText; }
};

// The saved form of an entry: 12 bytes, little-endian.
struct CSavedGameJournalEntry {
    static constexpr uint32_t SIZE = 12;
    uint32_t m_strText = 0;
    int32_t m_nTime = 0;
    uint8_t m_chapter = 0;
    uint8_t m_unreadMask = 0;
    uint8_t m_type = 0;
    uint8_t m_characterMask = 0;
};

class CGameJournal {
  public:
    // Entry type bits: an open quest, a finished quest, information.
    static constexpr uint16_t TYPE_QUEST = 1;
    static constexpr uint16_t TYPE_DONE = 2;
    static constexpr uint16_t TYPE_INFO = 4;
    static constexpr int CHAPTERS = 30;
    // Chapters run 0..LAST_CHAPTER; every chapter from outside (the "CHAPTER" global, the Lua
    // global `chapter`, a saved record, a message) is held to that range.
    static constexpr int LAST_CHAPTER = CHAPTERS - 1;
    // The time texts of the journal.
    static constexpr uint32_t TIME_TEXT = 0xF0044C;

    // Adds a game entry to the chapter (held to 0..LAST_CHAPTER) or, when an entry of that text
    // exists anywhere, changes its type (no second entry, no feedback). Tells Lua. Always 1.
    int AddEntry(uint32_t strref, int32_t chapter, int32_t time, uint16_t type);
    // The same in the "CHAPTER" chapter at the game time now.
    void AddEntry(uint32_t strref, uint16_t type);
    // Adds a note of text after the afterIndex-th entry the characters see (0: after the first,
    // -1 or past the end: at the end). strref -1 gives the note a new user reference; another
    // strref stores the text under it (a note received from another machine). 0 for an empty
    // text, else 1.
    int InsertEntryAfter(const CString& text, uint32_t afterIndex, int32_t chapter, int32_t time, uint8_t characters,
                         uint16_t type, uint32_t strref);
    // The same in the "CHAPTER" chapter, now, for the characters this machine controls.
    int InsertEntryAfter(const CString& text, uint32_t afterIndex, uint16_t type);
    // Replaces the text of the visibleIndex-th entry the characters see in the chapter; an empty
    // text deletes the entry (and its override text) and tells Lua "removeUserEntry". Nothing
    // when no entry has that position.
    void ChangeEntry(uint32_t visibleIndex, const CString& text, int32_t chapter, uint8_t characters);
    // The same for the entry of that reference in the chapter the journal screen shows.
    void ChangeEntry(uint32_t strref, const CString& text);
    // The same for the entry of that reference in the chapter (held to 0..LAST_CHAPTER); nothing
    // when the chapter has none.
    void ChangeEntryByReference(uint32_t strref, const CString& text, int32_t chapter, uint8_t mask);
    // Removes the first entry of that reference (chapters in order); nothing when none has it.
    void DeleteEntry(uint32_t strref);
    // The first entry of that reference in the chapters up to "CHAPTER" becomes a finished quest
    // when it is an open one (exactly TYPE_QUEST); anything else is left alone.
    void SetQuestDone(uint32_t strref);
    // Sorts one chapter by time, keeping the order of equal times.
    void AlphabetizeQuests(int32_t chapter);

    // Queries by position in the chapter the journal screen shows (the Lua global `chapter`); a
    // position past the end is the last entry. An empty chapter gives "", 0, "" and false.
    CString GetEntryText(uint32_t index);
    uint16_t GetEntryType(uint32_t index) const;
    CString GetEntryTime(uint32_t index) const;
    int IsEntryChanged(uint32_t index) const;
    // Drops an edited game entry's own text, so the string table's shows again.
    void RevertEntry(uint32_t index);
    // The list position of the n-th entry of a kind (1, 2, 3: type bit 0x1, 0x2, 0x4; 4: type 0)
    // in the chapter (65000: the shown one); see the source for the rest.
    uint32_t GetUnionIndex(int32_t n, uint8_t kind, int32_t chapter) const;

    // Entries over all chapters.
    uint16_t CountEntries() const;
    // Every entry as a record, chapters in order; the buffer holds CountEntries() records.
    void Marshal(CSavedGameJournalEntry* out) const;
    // Appends the records (chapters held to 0..LAST_CHAPTER, character mask 0 read as 1), tells
    // Lua of each and sorts every chapter.
    void Unmarshal(const CSavedGameJournalEntry* in, uint32_t count);
    // The records as the saved game stores them, and back; a byte count that is no multiple
    // of the record reads nothing and is false.
    static std::vector<uint8_t> WriteRecords(const std::vector<CSavedGameJournalEntry>& records);
    static bool ReadRecords(const uint8_t* data, size_t size, std::vector<CSavedGameJournalEntry>& records);
    // Forgets every entry; the thirty lists stay.
    void ClearAllEntries();

    // Calls "updateJournalEntry"(strref, time, type, chapter, timeText), protected.
    static void UpdateJournalEntry(uint32_t strref, int32_t time, uint16_t type, int32_t chapter,
                                   const CString& timeText);

    // The chapter lists.
    std::array<std::vector<CGameJournalEntry>, CHAPTERS> m_chapters;
    // Added to the time of each new note in engine mode 2.
    int32_t m_nUserEntryCounter = 0;

  private:
    // Changes (or, for an empty text, deletes) the entry at that place of the chapter; in a session
    // the host announces it first, a client asks the host and changes nothing.
    void ChangeAt(int32_t chapter, size_t target, const CString& text, uint8_t mask);
    // The chapter (or -1) and position of the first entry of that reference in chapters
    // 0..lastChapter.
    bool Find(uint32_t strref, int lastChapter, int& chapter, size_t& position) const;
    // The chapter the journal screen shows, held to 0..LAST_CHAPTER.
    static int ShownChapter();
    // The list position of the index-th entry of the shown chapter (past the end: the last);
    // false for an empty chapter.
    bool Position(uint32_t index, int& chapter, size_t& position) const;
};
