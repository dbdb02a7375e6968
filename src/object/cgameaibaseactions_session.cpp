// The actions on the party's records kept by the session: the journal and the export of marked
// party members as character files.
#include "object/cgameaibase.h"

#include <SDL.h>

#include <cstdio>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagetext.h"
#include "screens/vanscreenworld.h"

namespace {

// The line "exporting the party" shown before the export.
constexpr int32_t STRREF_EXPORTING_PARTY = 0xF0006B;
// Export names: the longest base name, so that the base and the member's number (one digit: at
// most six members) stay within the 8 characters of a character's resource name.
constexpr int MAX_EXPORT_BASE = 7;

// A base name for export files: letters, digits, '_' and '-' only, 1..MAX_EXPORT_BASE of them,
// so that it can only name a file directly in the characters folder.
bool PlainExportName(const CString& name) {
    const int length = name.GetLength();
    if (length < 1 || length > MAX_EXPORT_BASE) return false;
    for (int i = 0; i < length; ++i) {
        const char c = name[i];
        const bool plain =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

} // namespace

int16_t CGameAIBase::Journal() {
    CVanGame* game = Game();
    if (game == nullptr) return ACTION_DONE;
    const uint32_t text = static_cast<uint32_t>(m_curAction.m_int1);
    switch (m_curAction.m_actionId) {
    case CAIAction::ADDJOURNALENTRY:
        game->m_cJournal.AddEntry(text, static_cast<uint16_t>(m_curAction.m_int2 & 0xFFFF));
        break;
    case 235:
        game->m_cJournal.SetQuestDone(text);
        break;
    default: // 263
        game->m_cJournal.DeleteEntry(text);
        break;
    }
    return ACTION_DONE;
}

int16_t CGameAIBase::EndCredits() {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    if (world != nullptr) world->ReadyEndCredits(0);
    return ACTION_DONE;
}

int16_t CGameAIBase::ExportParty() {
    Post(new CMessageDisplayTextRef(-1, STRREF_EXPORTING_PARTY, 0, 0xFFFF, -1, 0, 0, 1, 0, 0));
    CVanGame* game = Game();
    if (game == nullptr) return ACTION_DONE;
    const CString base = m_curAction.m_string1;
    if (!PlainExportName(base)) {
        SDL_Log("Party export refused: \"%s\" is not a plain name of letters, digits, '_' and '-' (1 to %d)",
                static_cast<const char*>(base), MAX_EXPORT_BASE);
        return ACTION_DONE;
    }
    int number = 1;
    for (int slot = 0; slot < game->m_nCharacters; ++slot) {
        const CGameSprite* member = game->GetPartyMember(slot);
        if (member == nullptr || (member->m_baseStats.m_flags & CCreatureFileHeader::FLAG_EXPORTABLE) == 0) continue;
        char name[64];
        std::snprintf(name, sizeof(name), "%s%d", static_cast<const char*>(base), number);
        game->CharacterExport(member->m_id, name, 0);
        ++number;
    }
    return ACTION_DONE;
}
