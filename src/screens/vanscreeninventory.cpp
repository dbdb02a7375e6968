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
    static const char* const WORN[] = {"armor", "gauntlets", "helmet", "amulet"};                    // 11..14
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

int CScreenInventory::SwapWithSlot(int slot, int /*ask*/, uint16_t count, int local) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr || slot < 0 || slot >= CGameSpriteEquipment::SLOTS) return 0;
    const auto member = static_cast<int16_t>(m_nSelectedCharacter);
    if (PartyMember(game, member) == nullptr) return 0;
    uint32_t strRef = 0xFFFFFFFF;
    CItem* hand = m_pTempItem;
    const auto at = static_cast<int16_t>(slot);
    const bool backpack =
        at >= CGameSpriteEquipment::SLOT_INVENTORY_FIRST && at <= CGameSpriteEquipment::SLOT_INVENTORY_LAST;
    const int done =
        backpack ? game->SwapItemPersonalInventory(member, hand, at, strRef, count, static_cast<uint8_t>(local), 1, 0)
                 : game->SwapItemPersonal(member, at, hand, strRef, count, static_cast<uint8_t>(local), nullptr);
    m_pTempItem = hand;
    if (done == 0 && strRef != 0xFFFFFFFF) SetErrorString(static_cast<int>(strRef), 0);
    return done;
}

int CScreenInventory::GetSlotIdForTempItem() const {
    if (m_pTempItem == nullptr) return -1;
    const uint16_t type = m_pTempItem->GetItemType();
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    const int kind = game != nullptr ? game->m_ruleTables.FindItemTypeSlot(type) : -1;
    if (kind != -1) return kind;
    static constexpr uint16_t WORN_TYPES[] = {1, 2, 3, 4, 32, 6, 7, 10};
    for (int worn = 0; worn < 8; ++worn)
        if (WORN_TYPES[worn] == type) return worn;
    if (type == CItem::TYPE_SHIELD) return CGameSpriteEquipment::SLOT_SHIELD;
    if (type == 5 || type == 14 || type == 31) return CGameSpriteEquipment::SLOT_AMMO;
    if (type == 0 || type == 8 || type == 9 || type == 11 || type == 13 || type == 35)
        return CGameSpriteEquipment::SLOT_MISC;
    if ((type >= 15 && type <= 27) || type == 29 || type == 30) return CGameSpriteEquipment::SLOT_WEAPON;
    return -1;
}
