#include "game/cgamejournal.h"

#include <algorithm>

#include "app/ckorvanquorin.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"

namespace {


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
    const int32_t chapter = std::clamp<int32_t>(CurrentChapter(), 0, LAST_CHAPTER);
    m_entries.push_back(
        {text, type, game != nullptr ? game->m_worldTimer.m_gameTime : 0, static_cast<uint8_t>(chapter)});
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
}

void CGameJournal::DeleteEntry(uint32_t text) {
    const int found = Find(text, LAST_CHAPTER);
    if (found != -1) m_entries.erase(m_entries.begin() + found);
}
