// The party roster's joining and leaving, the local player's permissions, and the automatic save
// of a party transition.
#include <SDL.h>

#include <cctype>
#include <cstring>
#include <ctime>

#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"

namespace {

// Removes the first entry of the id from a list of handles; whether there was one.
bool RemoveFirst(CList<int32_t, int32_t>& list, int32_t id) {
    POSITION found = list.Find(id);
    if (found == nullptr) return false;
    list.RemoveAt(found);
    return true;
}

// A save folder is a plain name under the save root: letters, digits, blanks, '-' and '_'.
bool PlainFolderName(const CString& name) {
    if (name.IsEmpty() || name.GetLength() > 64) return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(name[i]);
        if (std::isalnum(ch) == 0 && ch != ' ' && ch != '-' && ch != '_') return false;
    }
    return name[0] != ' ';
}

} // namespace

bool CVanGame::AddCharacterToParty(int32_t id, int16_t position) {
    if (id != -1 && GetCharacterPortraitNum(id) != -1) return false;
    if (m_nCharacters >= MAX_PARTY) return false;
    RemoveFirst(m_allies, id);
    RemoveFirst(m_lstFamiliars, id);
    RemoveFirst(m_lstGlobalCreatures, id);
    CGameSprite* creature = CGameSprite::FindByHandle(id);
    if (id == -1 || creature == nullptr) return false;
    const int16_t at = position == -1 || position > MAX_PARTY - 1 ? m_nCharacters : position;
    m_characterPortraits[at] = id;
    for (int32_t& slot : m_characterFixedOrder) {
        if (slot != -1) continue;
        slot = id;
        break;
    }
    char scriptName[33] = {};
    std::memcpy(scriptName, creature->m_scriptName, sizeof(creature->m_scriptName));
    creature->m_secondDialog = CResRef(m_ruleTables.GetBanterDialogFile(CString(scriptName)));
    ++m_nCharacters;
    return true;
}

bool CVanGame::RemoveCharacterFromParty(int32_t id, bool& fromOverflow, int keepAsGlobal) {
    fromOverflow = false;
    const int position = GetCharacterPortraitNum(id);
    if (id == -1 || position == -1) {
        POSITION waiting = m_lCharacterOverflow.Find(id);
        if (waiting == nullptr || CGameSprite::FindByHandle(id) == nullptr) return false;
        m_lCharacterOverflow.RemoveAt(waiting);
        fromOverflow = true;
        return true;
    }
    for (int32_t& slot : m_characterFixedOrder)
        if (slot == id) slot = -1;
    CGameSprite* creature = CGameSprite::FindByHandle(id);
    if (creature == nullptr) return false;
    m_group.Remove(creature);
    creature->m_gameStats.RecordLeaveParty();
    for (int k = position; k < m_nCharacters - 1; ++k)
        m_characterPortraits[k] = m_characterPortraits[k + 1];
    if (keepAsGlobal != 0) m_lstGlobalCreatures.AddHead(id);
    --m_nCharacters;
    m_characterPortraits[m_nCharacters] = -1;
    return true;
}

uint8_t CVanGame::GetLocalPermission(int kind) const {
    if (g_pQuorin == nullptr || !g_pQuorin->IsMultiplayer()) return 1;
    if (m_bHostMode != 0 && kind != CGamePermission::CHAR_RECORDS) return 1;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    const int slot = network.FindPlayerLocationByID(network.m_idLocalPlayer, 0);
    if (slot < 0 || slot >= CMultiplayerSettings::MAX_PLAYERS) return 0;
    return m_multiplayerSettings.m_playerPermissions[slot].GetSinglePermission(kind);
}

CString CVanGame::GetSaveGameName(int row, int) const {
    const CString& cell = m_ruleTables.m_savename.GetAtPoint(CPoint(CRuleTables::SAVENAME_COLUMN_SLOTNAME, row));
    CString name;
    if (g_pKorvanQuorin != nullptr && !cell.IsEmpty()) {
        STR_RES text;
        g_pKorvanQuorin->m_cTlkTable.Fetch(static_cast<unsigned int>(std::strtoul(cell, nullptr, 10)), text, 0);
        name = text.szText;
    }
    if (row == SAVESLOT_FINAL || row == SAVESLOT_FINAL_QMA) {
        const std::time_t now = std::time(nullptr);
        CString stamp(std::asctime(std::localtime(&now)));
        stamp.Replace(":", "-");
        stamp.Replace("\n", "");
        CString stamped;
        stamped.Format("%s - %s", static_cast<const char*>(name), static_cast<const char*>(stamp));
        name = stamped;
    }
    return name;
}

bool CVanGame::SaveGame(uint8_t, uint8_t, uint8_t, uint8_t) {
    // The name is game data and becomes a folder: only a plain name is taken.
    if (!PlainFolderName(m_saveGameName)) {
        SDL_Log("Game not saved: \"%s\" is no save name", static_cast<const char*>(m_saveGameName));
        return false;
    }
    CString path;
    path.Format("home:/save/%s/%s", static_cast<const char*>(m_saveGameName), AREA_ARCHIVE);
    return SaveAreas(path);
}
