#include "screens/vanscreeninventory.h"

#include "creature/citem.h"

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

CScreenInventory::CScreenInventory() {}

CScreenInventory::~CScreenInventory() { delete m_pTempItem; }

void CScreenInventory::UnPauseGame() {
    if (g_pKorvanQuorin == nullptr || g_pKorvanQuorin->IsMultiplayer()) return;
    const CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    if (game == nullptr || game->m_options.m_nDifficultyMultiplier < 0) return;
    SetErrorString(STRREF_PAUSED, 0);
}

void CScreenInventory::SetErrorString(int strref, uint32_t /*colour*/) {
    STR_RES entry;
    if (strref != -1 && strref != 0 && g_pKorvanQuorin != nullptr) {
        g_pKorvanQuorin->m_cTlkTable.Fetch(static_cast<unsigned int>(strref), entry, 0);
    }
    if (g_lua != nullptr) {
        lua_pushstring(g_lua, entry.szText);
        lua_setglobal(g_lua, "TEXT_inventoryError");
    }
    // The mixer owns the voice: the fetched entry goes away at once.
    entry.cSound.SetFireForget(1);
    entry.cSound.SetChannel(0, 0);
    entry.cSound.Play(0);
}

namespace {

// The party member of a portrait slot; null for an empty slot.
CGameSprite* PartyMember(CVanGame* game, int16_t slot) {
    if (game == nullptr || slot < 0 || slot >= game->m_nCharacters || slot >= CVanGame::MAX_PARTY) return nullptr;
    return CGameSprite::FindByHandle(game->m_characterPortraits[slot]);
}

} // namespace

CString CScreenInventory::GetButtonString(int id) {
    static const char* const WORN[] = {"armor", "gauntlets", "helmet", "amulet"};   // 11..14
    static const char* const BELT[] = {"belt", "ringleft", "ringright", "cloak", "boots", "shield"}; // 21..26
    CString name;
    if (id >= 1 && id <= 4) {
        name.Format("weapon%d", id - 1);
    } else if (id >= 5 && id <= 7) {
        name.Format("personal%d", id - 5);
    } else if (id >= 11 && id <= 14) {
        name = WORN[id - 11];
    } else if (id >= 15 && id <= 17) {
        name.Format("quiver%d", id - 15);
    } else if (id >= 21 && id <= 26) {
        name = BELT[id - 21];
    } else if (id >= 30 && id <= 45) {
        name.Format("group%d", id - 30);
    } else if (id >= 68 && id <= 75) {
        name.Format("ground%d", id - 68);
    }
    return name;
}

CScreenInventory::CAbilityList* CScreenInventory::GetAbilitiesList(int id, CGameSprite* creature) const {
    if (creature == nullptr || id < 1 || id > 7) return nullptr;
    const int16_t slot = static_cast<int16_t>(MapButtonIdToInventoryId(id));
    const int kind = id <= 4 ? CGameSprite::QUICK_LIST_WEAPON : CGameSprite::QUICK_LIST_ITEM;
    auto* list = new CAbilityList();
    if (creature->m_equipment.m_items[slot] == nullptr) return list;
    for (const CButtonData& button : creature->GetItemUsages(slot, kind, -1))
        list->push_back({button.m_icon, button.m_abilityId.m_slot, static_cast<uint32_t>(button.m_name)});
    return list;
}

int CScreenInventory::IsAbilitiesButtonActive(int id) const {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr || id < 1 || id > 7) return 0;
    CGameSprite* creature = PartyMember(game, static_cast<int16_t>(m_nSelectedCharacter));
    CAbilityList* list = GetAbilitiesList(id, creature);
    const int active = list != nullptr && list->size() > 1 ? 1 : 0;
    delete list;
    return active;
}

int CScreenInventory::GetUseButtonMode(int) const { return 0; }

int CScreenInventory::IsSlotValid(unsigned) const { return 1; }

int CScreenInventory::GetSlotHighlight(int) const { return 0; }

int32_t CScreenInventory::FetchGroundPile(int16_t character, int make) const {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    CGameSprite* member = PartyMember(game, character);
    if (member == nullptr || member->m_pArea == nullptr) return -1;
    return make != 0 ? member->m_pArea->GetGroundPile(member->m_pos) : member->m_pArea->FindGroundPile(member->m_pos);
}
