#include "game/cgamejournal.h"

#include <algorithm>

#include "app/ckorvanquorin.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"

namespace {

bool InSession() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_cNetwork.m_bSessionOpen == 1; }
bool Hosting() { return InSession() && g_pKorvanQuorin->m_cNetwork.m_bHosting == 1; }
// The client is applying a change the host announced.
bool Applying() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_cKorvanMessage.m_bApplyingJournal != 0; }
CKorvanMessage& Messages() { return g_pKorvanQuorin->m_cKorvanMessage; }

// The "CHAPTER" global (0 when it is missing or there is no game), not clamped.
int32_t CurrentChapter() {
    CVanGame* game = Game();
    if (game == nullptr) return 0;
    const CVariable* chapter = game->m_variables.FindKey(CVanGame::CHAPTER_GLOBAL);
    return chapter != nullptr ? chapter->m_intValue : 0;
}

} // namespace

void CGameJournal::AddEntry(uint32_t text, uint16_t type) {
    const CVanGame* game = Game();
    AddEntry(text, CurrentChapter(), static_cast<int32_t>(game != nullptr ? game->m_worldTimer.m_gameTime : 0), type);
}

void CGameJournal::AddEntry(uint32_t text, int32_t chapter, int32_t time, uint16_t type) {
    chapter = std::clamp<int32_t>(chapter, 0, LAST_CHAPTER);
    if (InSession()) {
        if (Hosting()) {
            if (Applying()) return;
            Messages().AnnounceJournalEntry(text, chapter, time, type);
        } else if (!Applying()) {
            // The entry comes back with the host's announcement.
            Messages().SendJournalEntryToServer(text, chapter, time, type);
            return;
        }
    }
    m_entries.push_back({text, type, static_cast<uint32_t>(time), static_cast<uint8_t>(chapter)});
}

int CGameJournal::Find(uint32_t text, int lastChapter) const {
    int found = -1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const CJournalEntry& entry = m_entries[i];
        if (entry.m_text != text || entry.m_chapter > lastChapter) continue;
        // An earlier chapter wins; within a chapter the entry added first.
        if (found == -1 || entry.m_chapter < m_entries[static_cast<size_t>(found)].m_chapter)
            found = static_cast<int>(i);
    }
    return found;
}

void CGameJournal::SetQuestDone(uint32_t text) {
    const int32_t chapter = std::min<int32_t>(CurrentChapter(), LAST_CHAPTER);
    if (chapter < 0) return;
    const int found = Find(text, chapter);
    if (found == -1) return;
    CJournalEntry& entry = m_entries[static_cast<size_t>(found)];
    if (entry.m_type == TYPE_QUEST) entry.m_type = TYPE_DONE;
    if (!InSession()) return;
    if (Hosting())
        Messages().AnnounceJournalSetQuestDone(text);
    else if (!Applying())
        Messages().SendJournalSetQuestDoneToServer(text);
}

void CGameJournal::DeleteEntry(uint32_t text) {
    if (InSession()) {
        if (Hosting())
            Messages().AnnounceJournalDeleteEntry(text);
        else if (!Applying())
            Messages().SendJournalDeleteEntryToServer(text);
    }
    const int found = Find(text, LAST_CHAPTER);
    if (found != -1) m_entries.erase(m_entries.begin() + found);
}
