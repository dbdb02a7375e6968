#include "screens/vanscreeninventory.h"

#include "creature/citem.h"

#include <cstdio>
#include <cstring>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "screens/vanscreenworld.h"
#include "script/caiaction.h"
#include "ui/ui.h"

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
    if (done != 0) {
        // The item now in the hand came from here; an empty hand has no origin.
        m_nTempItemCharacter = hand != nullptr ? member : -1;
        m_nTempItemSlot = hand != nullptr ? slot : -1;
    }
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

// --- Portraits, ground pages and the record --------------------------------------------------

namespace {

CVanGame* SessionGame() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

constexpr int STRREF_MEMBER_DEAD = 15729538;
constexpr int STRREF_OUT_OF_REACH = 15729539;
constexpr int STRREF_BACKPACK_FULL = 15728698;
constexpr int STRREF_NOTE_COPIED = 15729763;
constexpr int GROUND_PAGE = 8;
constexpr int GROUND_FIRST_ID = 68;
constexpr int GROUND_LAST_ID = 75;

// Runs a chunk of the inventory menu's Lua, ignoring its errors.
void RunMenuChunk(const char* chunk) {
    if (g_lua == nullptr) return;
    const int top = lua_gettop(g_lua);
    if (luaL_loadstring(g_lua, chunk) == LUA_OK) lua_pcall(g_lua, 0, 0, 0);
    lua_settop(g_lua, top);
}

void PlayInterfaceSound(const char* name) {
    if (g_pKorvanQuorin == nullptr) return;
    if (auto* screen = dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine()))
        screen->PlayGUISound(CResRef(name));
}

// The built-in take and drop sounds of an item kind ("GAM_<nn>A" and "GAM_<nn>B").
int SwapSoundNumber(const CItem& item) {
    switch (item.GetItemType()) {
    case 1:
        return 14;
    case 2: {
        // Armour by its paper-doll code: leather, chain and plate bodies, robes like cloaks.
        const CString code = item.GetAnimationCode();
        const char* text = code;
        const bool body = std::strchr(text, 'A') != nullptr || std::strchr(text, 'a') != nullptr;
        if (body && std::strchr(text, '2') != nullptr) return 15;
        if (body && std::strchr(text, '3') != nullptr) return 16;
        if (body && std::strchr(text, '4') != nullptr) return 17;
        if (std::strchr(text, 'W') != nullptr || std::strchr(text, 'w') != nullptr) return 36;
        return 21;
    }
    case 3:
    case 4:
    case 6:
        return 18;
    case 5:
    case 31:
        return 20;
    case 7:
        return 22;
    case 8:
        return 23;
    case 9:
        return 38;
    case 10:
        return 43;
    case 11:
    case 37:
        return 25;
    case 12:
        return 26;
    case 14:
        return 27;
    case 15:
        return 28;
    case 16:
        return 29;
    case 17:
        return 30;
    case 18:
        return 31;
    case 19:
    case 20:
        return 41;
    case 21:
    case 25:
        return 33;
    case 22:
    case 23:
        return 34;
    case 26:
    case 29:
    case 35:
        return 39;
    case 27:
        return 40;
    case 30:
        return 32;
    case 32:
        return 36;
    case 33:
        return 37;
    case 34:
        return 24;
    default:
        return 21;
    }
}

// Two members within handing reach: same area, the second alive, dx^2 + 16 dy^2 / 9 at most
// the range.
bool InReach(const CGameSprite* from, const CGameSprite* to) {
    if (from == nullptr || to == nullptr || from->m_pArea == nullptr || to->m_pArea == nullptr || to->IsDead())
        return false;
    if (from->m_pArea->m_resRef != to->m_pArea->m_resRef) return false;
    const int64_t dx = from->m_pos.x - to->m_pos.x;
    const int64_t dy = from->m_pos.y - to->m_pos.y;
    return dx * dx + (16 * dy * dy) / 9 <= CScreenInventory::RANGE_SWAPITEM;
}

} // namespace

CGameSprite* CScreenInventory::ShownCharacter() const {
    return PartyMember(SessionGame(), static_cast<int16_t>(m_nSelectedCharacter));
}

bool CScreenInventory::IsCharacterInRange(int index) const {
    if (m_nTempItemCharacter < 0) return true;
    CVanGame* game = SessionGame();
    return InReach(PartyMember(game, static_cast<int16_t>(m_nTempItemCharacter)),
                   PartyMember(game, static_cast<int16_t>(index)));
}

int CScreenInventory::SwapWithPortrait(int index, int showMessages) {
    CVanGame* game = SessionGame();
    if (game == nullptr || m_pTempItem == nullptr || index < 0 || index >= CVanGame::MAX_PARTY) return 0;
    CGameSprite* member = PartyMember(game, static_cast<int16_t>(index));
    if (member == nullptr) return 0;
    int refusal = 0;
    int16_t slot = 0x7FFF;
    if (index == m_nTempItemCharacter) {
        // Back to the member it came from: its own first empty backpack slot, no range test.
        if (member->IsDead()) {
            refusal = STRREF_MEMBER_DEAD;
        } else {
            const int empty = game->FindEmptyItemPersonalInventory(static_cast<int16_t>(index));
            if (empty < 0) refusal = STRREF_BACKPACK_FULL;
            slot = static_cast<int16_t>(empty);
        }
    } else if (!IsCharacterInRange(index)) {
        refusal = member->IsDead() ? STRREF_MEMBER_DEAD : STRREF_OUT_OF_REACH;
    }
    if (refusal == 0) {
        uint32_t strRef = 0xFFFFFFFF;
        CItem* hand = m_pTempItem;
        const int done =
            game->SwapItemPersonalInventory(static_cast<int16_t>(index), hand, slot, strRef, 0xFFFF, 0, 1, 1);
        m_pTempItem = hand;
        if (done != 0) {
            RunMenuChunk("resetStatsDisplay()");
            if (CGameSprite* shown = ShownCharacter()) shown->UpdateLuaStats();
            for (int i = 0; i < game->m_nCharacters && i < CVanGame::MAX_PARTY; ++i)
                if (CGameSprite* each = PartyMember(game, static_cast<int16_t>(i))) each->m_bPortraitHighlight = 0;
            if (showMessages == 1) SetErrorString(-1, 0);
            m_nTempItemCharacter = -1;
            m_nTempItemSlot = -1;
            return 1;
        }
        refusal = strRef != 0xFFFFFFFF ? static_cast<int>(strRef) : -1;
    }
    if (showMessages == 1) SetErrorString(refusal, 0);
    return 0;
}

int CScreenInventory::GetCurrentGroundPage() const { return m_nTopGroundItem / GROUND_PAGE; }

int CScreenInventory::GetMaxGroundPage() const {
    CVanGame* game = SessionGame();
    const int32_t pile = FetchGroundPile(static_cast<int16_t>(m_nSelectedCharacter), 0);
    if (game == nullptr || pile == -1) return 0;
    return game->GetNumGroundSlots(pile) / GROUND_PAGE;
}

void CScreenInventory::OnGroundPage(int delta) {
    CVanGame* game = SessionGame();
    const int32_t pile = FetchGroundPile(static_cast<int16_t>(m_nSelectedCharacter), 0);
    if (game == nullptr || pile == -1) return;
    const int64_t start = static_cast<int64_t>(m_nTopGroundItem) + static_cast<int64_t>(GROUND_PAGE) * delta;
    if (start <= game->GetNumGroundSlots(pile)) m_nTopGroundItem = static_cast<int16_t>(start < 0 ? 0 : start);
    if (CGameSprite* shown = ShownCharacter()) shown->UpdateLuaStats();
}

void CScreenInventory::ResetGroundPile() { m_nTopGroundItem = 0; }

void CScreenInventory::UpdateLua() {
    if (g_pKorvanQuorin == nullptr) return;
    auto* active = dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine());
    if (active == nullptr) return;
    if (CGameSprite* creature = PartyMember(SessionGame(), static_cast<int16_t>(active->GetSelectedCharacter(0))))
        creature->UpdateLuaStats();
}

// --- Identification -------------------------------------------------------------------------

CItem* CScreenInventory::GetItemOfSlotId(int id) const {
    CGameSprite* creature = ShownCharacter();
    if (creature == nullptr) return nullptr;
    const int slot = MapButtonIdToInventoryId(id);
    if (slot >= 0) return creature->m_equipment.m_items[slot];
    if (id < GROUND_FIRST_ID || id > GROUND_LAST_ID) return nullptr;
    const int32_t pile = FetchGroundPile(static_cast<int16_t>(m_nSelectedCharacter), 0);
    CGameObject* object = nullptr;
    if (pile == -1 || CGameObjectArray::GetShare(pile, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
        object->GetObjectType() != CGameObject::TYPE_CONTAINER)
        return nullptr;
    const int index = m_nTopGroundItem + id - GROUND_FIRST_ID;
    return index <= INT16_MAX ? static_cast<CGameContainer*>(object)->GetItem(static_cast<int16_t>(index)) : nullptr;
}

void CScreenInventory::MarkIdentified(CGameSprite* creature, CItem* item, int id) {
    item->m_flags |= CItem::FLAG_IDENTIFIED;
    if (id >= 1 && id <= 7) creature->UpdateQuickItemData(static_cast<int16_t>(id));
    if (CVanGame* game = SessionGame()) game->m_buttonArray.UpdateButtons();
}

void CScreenInventory::CheckItemIdentify(int id) {
    CGameSprite* creature = ShownCharacter();
    CItem* item = GetItemOfSlotId(id);
    if (creature == nullptr || item == nullptr || (item->m_flags & CItem::FLAG_IDENTIFIED) != 0) return;
    if (item->GetLoreValue() > creature->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_LORE)) return;
    MarkIdentified(creature, item, id);
    creature->UpdateLuaStats();
}

int CScreenInventory::GetSpellIdentifyEnabled(int id) const {
    CGameSprite* creature = ShownCharacter();
    const CItem* item = GetItemOfSlotId(id);
    if (creature == nullptr || item == nullptr || (item->m_flags & CItem::FLAG_IDENTIFIED) != 0) return 0;
    return creature->HaveSpell(CString(IDENTIFY_SPELL)) != 0 ? 1 : 0;
}

int CScreenInventory::GetScrollIdentifyEnabled(int id) const {
    CGameSprite* creature = ShownCharacter();
    const CItem* item = GetItemOfSlotId(id);
    if (creature == nullptr || item == nullptr || (item->m_flags & CItem::FLAG_IDENTIFIED) != 0) return 0;
    return creature->FindIdentifyItem() >= 0 ? 1 : 0;
}

void CScreenInventory::IdentifyWithSpell(int id) {
    CGameSprite* creature = ShownCharacter();
    if (creature == nullptr) return;
    creature->RemoveSpell(CString(IDENTIFY_SPELL));
    if (CItem* item = GetItemOfSlotId(id)) {
        MarkIdentified(creature, item, id);
        PlayInterfaceSound("CAS_P04");
    }
    creature->UpdateLuaStats();
}

void CScreenInventory::IdentifyWithScroll(int id) {
    CGameSprite* creature = ShownCharacter();
    if (creature == nullptr) return;
    const int16_t tool = creature->FindIdentifyItem();
    if (tool >= 0 && tool < CGameSpriteEquipment::SLOTS && creature->m_equipment.m_items[tool] != nullptr) {
        CItem* identifier = creature->m_equipment.m_items[tool];
        if (identifier->m_useCount1 > 0) --identifier->m_useCount1;
        creature->CheckIfUsedUp(tool, 0);
    }
    // Looked up after the use: a used-up identifier may have been the slot's own item.
    if (CItem* item = GetItemOfSlotId(id)) {
        MarkIdentified(creature, item, id);
        PlayInterfaceSound("CAS_P04");
    }
    creature->UpdateLuaStats();
}

// --- The use button -------------------------------------------------------------------------

namespace {

constexpr int USE_MODE_LABELS[] = {15729211, 15729192, 15729217, 15729359, 15729384, 0, 15729191};
constexpr uint16_t TYPE_POTION = 9;
constexpr uint16_t TYPE_SCROLL = 11;
constexpr uint16_t TYPE_CONTAINER = 36;
constexpr uint16_t TYPE_SPECIAL_USE = 38;

bool IsNote(const CItem& item) {
    return item.GetItemType() == TYPE_SCROLL && item.GetAbility(0) != nullptr && item.GetAbilityEffectCount(0) == 0;
}

} // namespace

CString CScreenInventory::GetUseButtonText(int id, int mode) const {
    if (mode < 0 || mode > 6) return CString();
    int strref = USE_MODE_LABELS[mode];
    if (mode == 5) {
        const CItem* item = GetItemOfSlotId(id);
        const CVanGame* game = SessionGame();
        if (item == nullptr || game == nullptr) return CString();
        const CString& label =
            game->m_ruleTables.m_itemDialog.GetAt(CString("LABEL"), CString(item->GetResRef().GetResRefStr()));
        if (std::sscanf(static_cast<const char*>(label), "%d", &strref) != 1) return CString();
    }
    return CKorvanEngine::FetchString(static_cast<uint32_t>(strref));
}

int CScreenInventory::IsUseButtonActive(int id, int mode) const {
    if (mode < 0 || mode > 6 || MapButtonIdToInventoryId(id) < 0) return 0;
    CGameSprite* creature = ShownCharacter();
    CItem* item = GetItemOfSlotId(id);
    CVanGame* game = SessionGame();
    if (creature == nullptr || item == nullptr || game == nullptr) return 0;
    if (mode == 1) return 0; // scroll learning is not available in this build (OnUseButtonClick logs it)
    if (mode == 6) return IsNote(*item) ? 1 : 0;
    uint32_t refusal = 0xFFFFFFFF;
    return game->CheckItemUsable(creature, item, refusal, 1) != 0 ? 1 : 0;
}

void CScreenInventory::OnUseButtonClick(int id, int mode) {
    CGameSprite* creature = ShownCharacter();
    CItem* item = GetItemOfSlotId(id);
    CVanGame* game = SessionGame();
    if (creature == nullptr || item == nullptr || game == nullptr) return;
    if (mode == 1 || mode == 5) {
        SDL_Log("CScreenInventory::OnUseButtonClick: %s is not available in this build",
                mode == 1 ? "learning a scroll's spell" : "an item's dialogue");
    } else if (IsUseButtonActive(id, mode) != 0) {
        switch (mode) {
        case 3:
            if (g_pKorvanQuorin->GetEngineWorld() != nullptr)
                g_pKorvanQuorin->GetEngineWorld()->StartStore(creature->m_typeAI, creature->m_typeAI, item->GetResRef(),
                                                              1, 0, 0);
            break;
        case 6:
            PlayInterfaceSound("GAM_25B");
            game->m_cJournal.AddEntry(item->GetDescription(), 0);
            uiPushDialog(0, STRREF_NOTE_COPIED);
            break;
        default: {
            // A potion or a type-38 item: the character uses it through its own action.
            const uint16_t type = item->GetItemType();
            if (type == TYPE_POTION || type == TYPE_SPECIAL_USE) {
                CAIAction use(CAIAction::USEITEM, creature->m_typeAI, MapButtonIdToInventoryId(id), 0, 0);
                use.m_string2 = item->GetResRef().GetResRefStr();
                g_pKorvanQuorin->m_cMessageHandler.AddMessage(
                    new CMessageAddAction(use, creature->m_id, creature->m_id), 0);
                game->m_lastClickPoint = CPoint(-1, -1);
                game->m_lastClickTarget = -1;
            }
            PlayInterfaceSound(mode == 4 ? "EFF_P86" : "GAM_07");
            break;
        }
        }
    }
    creature->UpdateLuaStats();
}

// --- Item abilities -------------------------------------------------------------------------

void CScreenInventory::SelectItemAbility(int ability, int ammunitionSlot, int id) {
    CGameSprite* creature = ShownCharacter();
    if (creature == nullptr) return;
    if (id >= 1 && id <= 45 && ability >= 0 && ability <= UINT8_MAX) {
        const auto at = static_cast<int16_t>(MapButtonIdToInventoryId(id));
        const CItem* item = at >= 0 ? creature->m_equipment.m_items[at] : nullptr;
        if (id <= 4 && item != nullptr) {
            const Item_ability_st* first = item->GetAbility(0);
            constexpr uint8_t LAUNCHER = 4;
            if (first != nullptr && first->m_bytes[0] == LAUNCHER) {
                if (ammunitionSlot >= 0 && ammunitionSlot < CGameSpriteEquipment::SLOTS)
                    creature->SelectWeaponAbility(static_cast<uint8_t>(ammunitionSlot), 0, 1, 1);
            } else {
                creature->SelectWeaponAbility(static_cast<uint8_t>(at), static_cast<uint8_t>(ability), 1, 1);
            }
            const std::vector<CButtonData> usages =
                creature->GetItemUsages(at, CGameSprite::QUICK_LIST_WEAPON, static_cast<int16_t>(ability));
            if (!usages.empty()) creature->m_quickWeaponButtons[id - 1] = usages.front();
        } else if (id >= 5 && id <= 7 && item != nullptr) {
            const std::vector<CButtonData> usages =
                creature->GetItemUsages(at, CGameSprite::QUICK_LIST_ITEM, static_cast<int16_t>(ability));
            if (!usages.empty()) {
                const CButtonData& entry = usages.front();
                creature->m_quickItemButtons[id - 5] = entry.m_count != 0 || entry.m_bDisplayCount != 0 ? entry : CButtonData();
            }
        }
    }
    if (CVanGame* game = SessionGame()) game->m_buttonArray.UpdateState();
    creature->UpdateLuaStats();
}

void CScreenInventory::PlaySwapSound(CItem* dropped, CItem* taken) {
    CItem* item = dropped != nullptr ? dropped : taken;
    if (item == nullptr) return;
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game != nullptr) {
        const CResRef table = dropped != nullptr ? game->m_ruleTables.GetItemDropSound(item->GetItemType())
                                                 : game->m_ruleTables.GetItemTakeSound(item->GetItemType());
        if (table.IsValid() && !(table == CResRef("0"))) {
            PlayGUISound(table);
            return;
        }
    }
    char name[16];
    std::snprintf(name, sizeof name, "GAM_%02d%c", SwapSoundNumber(*item), dropped != nullptr ? 'B' : 'A');
    PlayGUISound(CResRef(name));
}
