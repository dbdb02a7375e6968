/*
 * Keeps the journal's entries in one list per chapter and passes changes on to the Lua menus and,
 * in a session, to the network. Adding, inserting and editing first settle who may act: the host
 * announces, a client outside Received() asks the host and stops, and otherwise the list and the
 * override table change here. The screen's queries go through ShownChapter and Position, so a Lua
 * global decides which list an index refers to. Saving runs Marshal and then WriteRecords; loading
 * runs ReadRecords and then Unmarshal, which appends, so entries that must not stay have to be
 * cleared beforehand.
 */
#include "game/cgamejournal.h"

#include <SDL.h>

#include <algorithm>
#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "game/ctimerworld.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"

namespace {

// Without a session both Hosting() and Client() are false, so the network branches below are
// skipped and a change stays local. All three are also false while there is no application object.
bool InSession() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_cNetwork.m_bSessionOpen == 1; }
bool Hosting() { return InSession() && g_pKorvanQuorin->m_cNetwork.m_bHosting == 1; }
bool Client() { return InSession() && !Hosting(); }
// The message layer is applying a change received from the other side.
bool Received() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_cKorvanMessage.m_bApplyingJournal != 0; }
// Dereferences the application object without a test, so call it only where InSession() or
// Hosting() has already been true; both are false without that object.
CKorvanMessage& Messages() { return g_pKorvanQuorin->m_cKorvanMessage; }

// m_chapters is a fixed array, so a chapter from outside has to pass through here before it
// becomes an index. For example -1 becomes 0 and 35 becomes 29.
int HoldChapter(int32_t chapter) { return std::clamp<int32_t>(chapter, 0, CGameJournal::LAST_CHAPTER); }

// The "CHAPTER" global (0 when it is missing or there is no game), not held.
int32_t CurrentChapter() {
    // Callers must hold the result themselves. AddEntry and InsertEntryAfter do so with
    // HoldChapter, while SetQuestDone treats a negative value as a reason to stop.
    CVanGame* game = Game();
    if (game == nullptr) return 0;
    const CVariable* chapter = game->m_variables.FindKey(CVanGame::CHAPTER_GLOBAL);
    return chapter != nullptr ? chapter->m_intValue : 0;
}

int32_t GameTime() {
    const CVanGame* game = Game();
    return static_cast<int32_t>(game != nullptr ? game->m_worldTimer.m_gameTime : 0);
}

// With no game the mask is 0xFF, which overlaps the character mask of any entry that has at least
// one bit set.
uint8_t Controlled() {
    const CVanGame* game = Game();
    return static_cast<uint8_t>(game != nullptr ? game->GetCharactersControlled() : 0xFF);
}

// Gives an empty text when there is no application object, so the Lua calls below still receive a
// string.
CString TimeText(int32_t time) {
    CString text;
    if (g_pKorvanQuorin != nullptr)
        CTimerWorld::GetCurrentTimeString(static_cast<uint32_t>(time), CGameJournal::TIME_TEXT, text);
    return text;
}

CTlkFileOverride* Override() { return g_pKorvanQuorin != nullptr ? &g_pKorvanQuorin->m_cTlkTable.m_override : nullptr; }

// Asks the override table alone, not the string table, so true means that the reference has a text
// of its own: an edited entry or a player's note.
bool HasOverride(uint32_t strref) {
    STR_RES text;
    CTlkFileOverride* table = Override();
    return table != nullptr && table->Fetch(strref, text);
}

void StoreOverride(uint32_t strref, const CString& text) {
    CTlkFileOverride* table = Override();
    if (table == nullptr) return;
    STR_RES entry;
    entry.szText = text;
    table->Add(strref, entry);
}

// Without a table the result is 0xFFFFFFFF, the same value InsertEntryAfter takes to mean that no
// reference has been given yet.
uint32_t NewUserReference(const CString& text) {
    CTlkFileOverride* table = Override();
    return table != nullptr ? table->AddUserEntry(text) : 0xFFFFFFFF;
}

// Pushes the Lua function of that name; false (nothing pushed) when the menus define none.
bool PushFunction(lua_State* L, const char* name) {
    // On success the function stays on the Lua stack and the caller must push its arguments next
    // and call it. Anything else found under the name is popped again, which keeps the stack
    // balanced.
    lua_getglobal(L, name);
    if (lua_isfunction(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

// Calls the function with the numbers, protected; a failure is logged and popped. The menus
// of a game without a journal screen define none of them, which is no error.
void CallNumbers(const char* name, std::initializer_list<lua_Integer> numbers) {
    lua_State* L = g_lua;
    if (L == nullptr || !PushFunction(L, name)) return;
    for (lua_Integer number : numbers)
        lua_pushinteger(L, number);
    // lua_pcall takes the function and its arguments off the stack in either case. With no results
    // asked for, success leaves nothing and failure leaves one error value, hence the single pop
    // below.
    if (lua_pcall(L, static_cast<int>(numbers.size()), 0, 0) != LUA_OK) {
        // An error value need not be a string, and lua_tostring then returns null, which must not
        // reach the %s.
        SDL_Log("error calling function `%s': %s", name, lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "");
        lua_pop(L, 1);
    }
}

// "checkEntryComplete"(strref, type): true when it answers a non-zero number.
bool EntryComplete(uint32_t strref, uint16_t type) {
    // A missing Lua state, a missing function and a script error all count as "not complete", so
    // AddEntry then gives its feedback as usual.
    lua_State* L = g_lua;
    if (L == nullptr || !PushFunction(L, "checkEntryComplete")) return false;
    lua_pushinteger(L, static_cast<lua_Integer>(strref));
    lua_pushinteger(L, type);
    if (lua_pcall(L, 2, 1, 0) != LUA_OK) {
        lua_pop(L, 1);
        return false;
    }
    const bool complete = lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) != 0;
    lua_pop(L, 1);
    return complete;
}

// Runs a formatted chunk, protected; one that does not load is skipped.
void RunChunk(const CString& chunk) {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    quRunEngineChunk(L, chunk, static_cast<size_t>(chunk.GetLength()), "journal");
}

void Feedback(uint32_t kind, uint32_t strref) {
    if (CVanGame* game = Game()) game->FeedBack(kind, strref);
}

void SortByTime(std::vector<CGameJournalEntry>& list) {
    // The sort has to be stable, because entries made in the same tick share a time. Times 5, 3, 5
    // become 3, 5, 5 with the earlier of the two fives still in front.
    std::stable_sort(list.begin(), list.end(),
                     [](const CGameJournalEntry& a, const CGameJournalEntry& b) { return a.m_nTime < b.m_nTime; });
}

} // namespace

void CGameJournal::UpdateJournalEntry(uint32_t strref, int32_t time, uint16_t type, int32_t chapter,
                                      const CString& timeText) {
    lua_State* L = g_lua;
    if (L == nullptr || !PushFunction(L, "updateJournalEntry")) return;
    lua_pushinteger(L, static_cast<lua_Integer>(strref));
    lua_pushinteger(L, time);
    lua_pushinteger(L, type);
    lua_pushinteger(L, chapter);
    lua_pushstring(L, timeText);
    if (lua_pcall(L, 5, 0, 0) != LUA_OK) {
        SDL_Log("error calling function `updateJournalEntry'");
        lua_pop(L, 1);
    }
}

// Walks the chapters upwards and each list from its start, so the lowest chapter wins. The two
// outputs are written only on success, and a negative lastChapter searches nothing.
bool CGameJournal::Find(uint32_t strref, int lastChapter, int& chapter, size_t& position) const {
    for (int c = 0; c <= std::min(lastChapter, LAST_CHAPTER); ++c) {
        const std::vector<CGameJournalEntry>& list = m_chapters[static_cast<size_t>(c)];
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].m_strText != strref) continue;
            chapter = c;
            position = i;
            return true;
        }
    }
    return false;
}

int CGameJournal::AddEntry(uint32_t strref, int32_t chapter, int32_t time, uint16_t type) {
    chapter = HoldChapter(chapter);
    if (InSession()) {
        if (Hosting()) {
            if (Received()) return 1;
            Messages().AnnounceJournalEntry(strref, chapter, time, type);
        } else if (!Received()) {
            // The entry comes back with the host's announcement.
            Messages().SendJournalEntryToServer(strref, chapter, time, type);
            return 1;
        }
    }
    // The search covers all chapters, not just the one asked for. A reference already filed in
    // chapter 2 is found by a call for chapter 5; it stays in chapter 2 with its old time and only
    // its type can change.
    int foundChapter = 0;
    size_t position = 0;
    const bool exists = Find(strref, LAST_CHAPTER, foundChapter, position);
    // The script is asked for known entries too, but the answer matters only for a new one, where
    // it suppresses the feedback.
    const bool complete = EntryComplete(strref, type);
    if (exists) {
        CGameJournalEntry& entry = m_chapters[static_cast<size_t>(foundChapter)][position];
        if (entry.m_wType != type) {
            entry.m_wType = type;
            AlphabetizeQuests(chapter);
        }
    } else {
        CGameJournalEntry entry;
        entry.m_strText = strref;
        entry.m_nTime = time;
        entry.m_wType = type;
        m_chapters[static_cast<size_t>(chapter)].push_back(entry);
        AlphabetizeQuests(chapter);
        if (!complete)
            Feedback(type != 0 ? CVanGame::FEEDBACK_JOURNAL_UPDATE : CVanGame::FEEDBACK_JOURNAL_UPDATE_NOPOPUP, strref);
    }
    UpdateJournalEntry(strref, time, type, chapter, TimeText(time));
    return 1;
}

void CGameJournal::AddEntry(uint32_t strref, uint16_t type) { AddEntry(strref, CurrentChapter(), GameTime(), type); }

// Settles the note's reference and the network side first, then finds the place in the list,
// stores the text and inserts. An empty text is refused before anything is sent or changed.
int CGameJournal::InsertEntryAfter(const CString& text, uint32_t afterIndex, int32_t chapter, int32_t time,
                                   uint8_t characters, uint16_t type, uint32_t strref) {
    if (text.IsEmpty()) return 0;
    chapter = HoldChapter(chapter);
    bool referenceMadeHere = false;
    if (InSession()) {
        if (Hosting()) {
            if (!Received()) {
                // The host needs the reference before it announces, so that the message carries a
                // number under which the other machines can store the text. referenceMadeHere
                // remembers this, since strref no longer shows it further down.
                if (strref == 0xFFFFFFFF) {
                    strref = NewUserReference(text);
                    referenceMadeHere = true;
                }
                Messages().AnnounceJournalUserEntry(text, characters, chapter, time, afterIndex, type, strref);
            }
        } else if (!Received()) {
            // The client sends the text without a reference and leaves its own list alone. The
            // note enters the list through a later call made while Received() is true.
            Messages().SendJournalUserEntry(text, characters, chapter, time, afterIndex, type, 0xFFFFFFFF);
            return 1;
        }
    }
    std::vector<CGameJournalEntry>& list = m_chapters[static_cast<size_t>(chapter)];
    // The walk stops at the entry the note goes behind; running off the end appends.
    size_t insertAt = list.size();
    if (!list.empty()) {
        size_t at = 0;
        // Counts only entries that share a bit with characters. With three entries visible to them
        // and afterIndex 1, the first pass makes counted 1 and moves at to 1, so insertAt becomes
        // 2. With afterIndex 0 at stays 0 and the note goes in at position 1.
        if (afterIndex != 0) {
            uint32_t counted = 0;
            for (;;) {
                if ((list[at].m_characterMask & characters) != 0) ++counted;
                if (++at == list.size()) break;
                if (counted == afterIndex) break;
            }
        }
        insertAt = at < list.size() ? at + 1 : list.size();
    }
    // A reference made on this machine was created from the text itself, so it needs no
    // StoreOverride. A reference passed in by the caller does, or the entry would have no text
    // behind it.
    if (strref == 0xFFFFFFFF) {
        strref = NewUserReference(text);
        UpdateJournalEntry(strref, time, 0, chapter, TimeText(time));
    } else if (referenceMadeHere) {
        UpdateJournalEntry(strref, time, 0, chapter, TimeText(time));
    } else {
        StoreOverride(strref, text);
    }
    CGameJournalEntry entry;
    entry.m_strText = strref;
    entry.m_nTime = time;
    entry.m_wType = type;
    entry.m_characterMask = characters;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(insertAt, list.size())), entry);
    if (type != 0) AlphabetizeQuests(chapter);
    // Only notes that belong to a character controlled here cause feedback, and a client gives
    // none even then.
    if ((characters & Controlled()) != 0 && !Client()) Feedback(CVanGame::FEEDBACK_JOURNAL_UPDATE, strref);
    return 1;
}

int CGameJournal::InsertEntryAfter(const CString& text, uint32_t afterIndex, uint16_t type) {
    int32_t time = GameTime();
    // In this mode the counter separates notes made in the same tick: the first gets the time plus
    // 0, the next the time plus 1, so a later sort by time keeps them in the order they were
    // written.
    if (CQuorin::ENGINE_MODE == 2 && type == 0) time += m_nUserEntryCounter++;
    return InsertEntryAfter(text, afterIndex, CurrentChapter(), time, Controlled(), type, 0xFFFFFFFF);
}

void CGameJournal::ChangeEntry(uint32_t visibleIndex, const CString& text, int32_t chapter, uint8_t characters) {
    chapter = HoldChapter(chapter);
    const std::vector<CGameJournalEntry>& list = m_chapters[static_cast<size_t>(chapter)];
    // Turns a position among the visible entries into a list position. With character masks 1, 2,
    // 1 and characters 1, visibleIndex 1 skips the middle entry and changes list position 2.
    uint32_t counted = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if ((list[i].m_characterMask & characters) == 0) continue;
        if (counted++ == visibleIndex) {
            ChangeAt(chapter, i, text, characters);
            return;
        }
    }
    // No entry has that position: nothing to change.
}

void CGameJournal::ChangeEntryByReference(uint32_t strref, const CString& text, int32_t chapter, uint8_t mask) {
    chapter = HoldChapter(chapter);
    const std::vector<CGameJournalEntry>& list = m_chapters[static_cast<size_t>(chapter)];
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].m_strText == strref) {
            ChangeAt(chapter, i, text, mask);
            return;
        }
    }
}

void CGameJournal::ChangeAt(int32_t chapter, size_t target, const CString& text, uint8_t mask) {
    std::vector<CGameJournalEntry>& list = m_chapters[static_cast<size_t>(chapter)];
    // This must be a copy: the erase below destroys or moves the list element, and the reference
    // and type are still needed after it.
    const CGameJournalEntry entry = list[target];
    if (InSession()) {
        if (Hosting()) {
            if (!Received()) Messages().AnnounceJournalEntryChange(text, mask, chapter, entry.m_strText);
        } else if (!Received()) {
            Messages().SendJournalEntryChangeToServer(text, mask, chapter, entry.m_strText);
            // The client's list stays untouched here. When the change is applied from the network,
            // Received() is true and the same call runs on past this branch.
            return;
        }
    }
    if (!text.IsEmpty()) {
        StoreOverride(entry.m_strText, text);
    } else {
        // HasOverride is true only when the override table exists, so the pointer needs no test of
        // its own here.
        if (HasOverride(entry.m_strText)) Override()->Remove(entry.m_strText);
        CallNumbers("removeUserEntry", {static_cast<lua_Integer>(entry.m_strText)});
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(target));
    }
    if (entry.m_wType == 0) AlphabetizeQuests(chapter);
}

void CGameJournal::ChangeEntry(uint32_t strref, const CString& text) {
    const int chapter = ShownChapter();
    const std::vector<CGameJournalEntry>& list = m_chapters[static_cast<size_t>(chapter)];
    const uint8_t controlled = Controlled();
    // The four-argument overload takes a position among visible entries, not a reference, so the
    // visible entries in front of the match are counted first.
    uint32_t count = 0;
    for (const CGameJournalEntry& entry : list) {
        if (entry.m_strText == strref) {
            ChangeEntry(count, text, chapter, controlled);
            return;
        }
        if ((entry.m_characterMask & controlled) != 0) ++count;
    }
}

void CGameJournal::DeleteEntry(uint32_t strref) {
    int chapter = 0;
    size_t position = 0;
    if (!Find(strref, LAST_CHAPTER, chapter, position)) return;
    CString chunk;
    chunk.Format("removeJournalEntry(%d)", static_cast<int>(strref));
    RunChunk(chunk);
    m_chapters[static_cast<size_t>(chapter)].erase(m_chapters[static_cast<size_t>(chapter)].begin() +
                                                   static_cast<std::ptrdiff_t>(position));
    // The removal has already happened here, for a client as well. The Received() test keeps a
    // client from sending back a deletion that it is applying from the network.
    if (InSession()) {
        if (Hosting())
            Messages().AnnounceJournalDeleteEntry(strref);
        else if (!Received())
            Messages().SendJournalDeleteEntryToServer(strref);
    }
}

void CGameJournal::SetQuestDone(uint32_t strref) {
    // Held at the top only, so a negative chapter ends the call instead of being read as chapter
    // 0. Entries in chapters later than the current one are not searched.
    const int32_t chapter = std::min<int32_t>(CurrentChapter(), LAST_CHAPTER);
    if (chapter < 0) return;
    int found = 0;
    size_t position = 0;
    if (!Find(strref, chapter, found, position)) return;
    CGameJournalEntry& entry = m_chapters[static_cast<size_t>(found)][position];
    // An exact comparison, not a bit test: an entry of type 5, TYPE_QUEST together with TYPE_INFO,
    // is left as it is.
    if (entry.m_wType != TYPE_QUEST) return;
    entry.m_wType = TYPE_DONE;
    UpdateJournalEntry(strref, -1, TYPE_DONE, chapter, TimeText(entry.m_nTime));
    if (!InSession()) return;
    if (Hosting())
        Messages().AnnounceJournalSetQuestDone(strref);
    else if (!Received())
        Messages().SendJournalSetQuestDoneToServer(strref);
}

void CGameJournal::AlphabetizeQuests(int32_t chapter) {
    SortByTime(m_chapters[static_cast<size_t>(HoldChapter(chapter))]);
}

// Reads the Lua global afresh on each call, so two queries can refer to different chapters if a
// script changes it in between. A value that is not a number counts as chapter 0.
int CGameJournal::ShownChapter() {
    lua_State* L = g_lua;
    if (L == nullptr) return 0;
    lua_getglobal(L, "chapter");
    const int chapter = lua_type(L, -1) == LUA_TNUMBER ? quLuaToInt32(L, -1) : 0;
    lua_pop(L, 1);
    return HoldChapter(chapter);
}

// In a list of three entries, index 10 gives position 2. The chapter is set even when the result
// is false, but the position is not, so callers must test the result before using it.
bool CGameJournal::Position(uint32_t index, int& chapter, size_t& position) const {
    chapter = ShownChapter();
    const std::vector<CGameJournalEntry>& list = m_chapters[static_cast<size_t>(chapter)];
    if (list.empty()) return false;
    position = std::min<size_t>(index, list.size() - 1);
    return true;
}

CString CGameJournal::GetEntryText(uint32_t index) {
    int chapter = 0;
    size_t position = 0;
    if (!Position(index, chapter, position)) return CString();
    CGameJournalEntry& entry = m_chapters[static_cast<size_t>(chapter)][position];
    // Fetching the text also marks a quest entry as read. With an unread mask of 0xFF and
    // controlled characters 0x03 the mask becomes 0xFC. This happens before the lookup, so it
    // holds even if no text is found.
    if ((entry.m_wType & TYPE_QUEST) != 0)
        entry.m_unreadMask = static_cast<uint8_t>(entry.m_unreadMask & ~Controlled());
    STR_RES text;
    if (g_pKorvanQuorin == nullptr || !g_pKorvanQuorin->m_cTlkTable.Fetch(entry.m_strText, text, 0)) return CString();
    return text.szText;
}

uint16_t CGameJournal::GetEntryType(uint32_t index) const {
    int chapter = 0;
    size_t position = 0;
    return Position(index, chapter, position) ? m_chapters[static_cast<size_t>(chapter)][position].m_wType : 0;
}

CString CGameJournal::GetEntryTime(uint32_t index) const {
    int chapter = 0;
    size_t position = 0;
    if (!Position(index, chapter, position)) return CString();
    return TimeText(m_chapters[static_cast<size_t>(chapter)][position].m_nTime);
}

int CGameJournal::IsEntryChanged(uint32_t index) const {
    int chapter = 0;
    size_t position = 0;
    return Position(index, chapter, position) &&
                   HasOverride(m_chapters[static_cast<size_t>(chapter)][position].m_strText)
               ? 1
               : 0;
}

void CGameJournal::RevertEntry(uint32_t index) {
    int chapter = 0;
    size_t position = 0;
    if (!Position(index, chapter, position)) return;
    const CGameJournalEntry& entry = m_chapters[static_cast<size_t>(chapter)][position];
    // Entries of type 0 keep their override, because a player's note has no text in the string
    // table to fall back on.
    if (entry.m_wType != 0 && HasOverride(entry.m_strText)) Override()->Remove(entry.m_strText);
}

uint32_t CGameJournal::GetUnionIndex(int32_t n, uint8_t kind, int32_t chapter) const {
    const int shown = chapter == 65000 ? ShownChapter() : HoldChapter(chapter);
    const std::vector<CGameJournalEntry>& list = m_chapters[static_cast<size_t>(shown)];
    if (list.empty()) return 0xFFFFFFFF;
    // For a kind outside 1..4 nothing is counted: n of -1 means the first position and any other n
    // the last.
    if (kind < 1 || kind > 4) return n == -1 ? 0 : static_cast<uint32_t>(list.size() - 1);
    // Starts at -1 so that n counts from zero. With types 1, 2, 1, kind 1 and n 1, position 0
    // brings the count to 0 and position 2 brings it to 1, so the result is 2. If too few entries
    // match, the last position is returned.
    int32_t count = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        const uint16_t type = list[i].m_wType;
        const bool counts = kind == 4 ? type == 0 : (type & (1u << (kind - 1))) != 0;
        if (counts && ++count == n) return static_cast<uint32_t>(i);
    }
    return static_cast<uint32_t>(list.size() - 1);
}

uint16_t CGameJournal::CountEntries() const {
    size_t count = 0;
    for (const std::vector<CGameJournalEntry>& list : m_chapters)
        count += list.size();
    // The sum is capped at 65535 instead of wrapping around, since callers size their buffer by
    // it.
    return static_cast<uint16_t>(std::min<size_t>(count, UINT16_MAX));
}

void CGameJournal::Marshal(CSavedGameJournalEntry* out) const {
    size_t written = 0;
    const size_t capacity = CountEntries();
    for (int chapter = 0; chapter < CHAPTERS; ++chapter) {
        for (const CGameJournalEntry& entry : m_chapters[static_cast<size_t>(chapter)]) {
            // Stops at the capped count, so a journal with more than 65535 entries cannot write
            // past a buffer sized by CountEntries().
            if (written == capacity) return;
            CSavedGameJournalEntry& record = out[written++];
            record.m_strText = entry.m_strText;
            record.m_nTime = entry.m_nTime;
            record.m_chapter = static_cast<uint8_t>(chapter);
            record.m_unreadMask = entry.m_unreadMask;
            record.m_type = static_cast<uint8_t>(entry.m_wType);
            record.m_characterMask = entry.m_characterMask;
        }
    }
}

void CGameJournal::Unmarshal(const CSavedGameJournalEntry* in, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const CSavedGameJournalEntry& record = in[i];
        // A chapter past the last (a damaged record) goes to the last.
        const int chapter = HoldChapter(record.m_chapter);
        CGameJournalEntry entry;
        entry.m_strText = record.m_strText;
        entry.m_nTime = record.m_nTime;
        entry.m_wType = record.m_type;
        entry.m_characterMask = record.m_characterMask != 0 ? record.m_characterMask : 1;
        entry.m_unreadMask = record.m_unreadMask;
        m_chapters[static_cast<size_t>(chapter)].push_back(entry);
        UpdateJournalEntry(entry.m_strText, entry.m_nTime, entry.m_wType, chapter, TimeText(entry.m_nTime));
    }
    // Sorting waits until all records are in, because each one is simply put at the end of its
    // chapter's list.
    for (int chapter = 0; chapter < CHAPTERS; ++chapter)
        AlphabetizeQuests(chapter);
}

// Each field is written byte by byte, lowest byte first, so the result does not depend on the
// machine's byte order or on padding in the struct. A reference of 0x0102 becomes 02 01 00 00.
std::vector<uint8_t> CGameJournal::WriteRecords(const std::vector<CSavedGameJournalEntry>& records) {
    std::vector<uint8_t> bytes;
    bytes.reserve(records.size() * CSavedGameJournalEntry::SIZE);
    for (const CSavedGameJournalEntry& record : records) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(record.m_strText >> (8 * i)));
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(record.m_nTime) >> (8 * i)));
        bytes.push_back(record.m_chapter);
        bytes.push_back(record.m_unreadMask);
        bytes.push_back(record.m_type);
        bytes.push_back(record.m_characterMask);
    }
    return bytes;
}

bool CGameJournal::ReadRecords(const uint8_t* data, size_t size, std::vector<CSavedGameJournalEntry>& records) {
    records.clear();
    // 24 bytes give two records and 25 are refused. Zero bytes succeed with an empty list, even
    // when data is null.
    if (size % CSavedGameJournalEntry::SIZE != 0 || (size != 0 && data == nullptr)) return false;
    CByteReader reader(data, size);
    records.resize(size / CSavedGameJournalEntry::SIZE);
    for (CSavedGameJournalEntry& record : records) {
        record.m_strText = reader.U32();
        record.m_nTime = static_cast<int32_t>(reader.U32());
        record.m_chapter = reader.U8();
        record.m_unreadMask = reader.U8();
        record.m_type = reader.U8();
        record.m_characterMask = reader.U8();
    }
    // The reader is asked once, after the loop. If it ran into trouble, all records are dropped,
    // so the caller never sees a half-read list.
    if (!reader.Ok()) {
        records.clear();
        return false;
    }
    return true;
}

// Empties the lists only: the override texts and the note counter stay as they are, and Lua is not
// told.
void CGameJournal::ClearAllEntries() {
    for (std::vector<CGameJournalEntry>& list : m_chapters)
        list.clear();
}
