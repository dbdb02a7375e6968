// The world screen's container panel and quick-loot bar: items move from chests and ground piles
// into the party (and back) without leaving the area. Every item taken out of a slot ends
// somewhere: placed, merged into a stack, back in its slot, appended to the container, or handed
// to the session's rescue.
#include <algorithm>

#include "app/QuorinLua.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/cmessage.h"
#include "net/cmessagecontainer.h"
#include "net/cmessagetext.h"
#include "object/cmachinestates.h"
#include "rules/cruletables.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiEdit.h"

namespace {

constexpr int FIRST_PERSONAL_SLOT = CScreenWorld::FIRST_GROUP_ITEM_SLOT;
// The last slot belongs to the range, so the loops over the pack run with <=.
constexpr int LAST_PERSONAL_SLOT = FIRST_PERSONAL_SLOT + CScreenInventory::PERSONAL_INVENTORY_SIZE - 1;

void Post(CMessage* message) { g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0); }

// The item put down comes first and the item picked up second; callers pass null for the side that
// has none.
void PlaySwap(CItem* dropped, CItem* taken) {
    if (CScreenInventory* inventory = g_pKorvanQuorin->GetEngineInventory()) inventory->PlaySwapSound(dropped, taken);
}

// Gold is recognised by its resource name alone. Callers add its count to the party's gold instead
// of looking for a pack slot.
bool IsGold(const CItem& item) { return item.GetResRef() == CResRef(CScreenWorld::GOLD_ITEM); }

// A cell of the container table for the container's type; empty for none ("*").
CString ContainerCell(CVanGame& game, int32_t containerId, int16_t column) {
    // The type serves as the row of the table, so a negative one must not reach the lookup.
    const int type = game.GetContainerType(containerId);
    if (type < 0) return CString();
    const CString& cell = game.m_ruleTables.m_containerIcons.GetAtPoint(CPoint(column, type));
    return cell == "*" ? CString() : cell;
}

void PlayContainerSound(CVanGame& game, int32_t containerId, int16_t column) {
    const CString name = ContainerCell(game, containerId, column);
    const CResRef sound(name);
    if (!name.IsEmpty() && sound.IsValid()) g_pKorvanQuorin->GetEngineWorld()->PlayGUISound(sound);
}

// The party member and its portrait slot; null unless it is in the party and exists.
CGameSprite* PartyMember(CVanGame& game, int32_t id, int16_t& portrait) {
    portrait = static_cast<int16_t>(game.GetCharacterPortraitNum(id));
    return portrait >= 0 ? CGameSprite::FindByHandle(id) : nullptr;
}

// The looter may move items: it exists and, in a session, this machine controls it.
CGameSprite* Looter(CVanGame& game, int16_t& portrait) {
    portrait = static_cast<int16_t>(game.GetCharacterPortraitNum(game.m_iContainerUser));
    CGameSprite* looter = CGameSprite::FindByHandle(game.m_iContainerUser);
    if (looter == nullptr) return nullptr;
    if (g_pKorvanQuorin->IsMultiplayer() && looter->m_remotePlayerID != g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer)
        return nullptr;
    return looter;
}

// A swap the session's permissions forbid this player is not left without a word: the message
// log says why, as for a full pack.
void TellRefusal(uint32_t strRef) {
    if (strRef != CKorvanMessage::STRREF_SWAP_NOT_PERMITTED) return;
    if (CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld())
        world->DisplayText(CString(), CKorvanEngine::FetchString(strRef), CScreenWorld::WHITE,
                           CScreenWorld::INVENTORY_FULL_COLOR, -1, 0, 0, 0);
}

// Takes the whole item out of the container's slot; null when the take fails (told why when the
// permissions forbid it) or the slot is empty.
CItem* TakeFromContainer(CVanGame& game, int32_t containerId, int16_t slot) {
    // The swap exchanges the slot's content with what the caller holds. Starting with null makes
    // it a plain take, and the slot is left empty.
    CItem* item = nullptr;
    uint32_t strRef = 0;
    if (game.SwapItemGround(containerId, slot, item, strRef, 0, 0) == 0) {
        TellRefusal(strRef);
        return nullptr;
    }
    return item;
}

// The container is compressed where it is controlled.
void CompressThere(int32_t containerId) {
    // The null item means that nothing is added; the message only carries the request to compress.
    Post(new CMessageContainerAddItem(nullptr, CScreenWorld::APPEND_SLOT, 1, containerId, containerId));
}

} // namespace

// Opens the panel for the container and user already stored in the game, with both grids scrolled
// to the top. Nothing happens unless this screen is the active engine.
void CScreenWorld::StartContainer() {
    CVanGame* game = Game();
    if (game == nullptr || g_pKorvanQuorin->GetActiveEngine() != this ||
        game->m_cGameSave.m_inputMode == CMachineStates::INPUT_MODE_LEAD)
        return;
    AddModalRequest();
    m_nTopContainerRow = 0;
    m_nTopGroupRow = 0;
    PlayContainerSound(*game, game->m_iContainer, CRuleTables::CONTAINER_COLUMN_SOUND);
    const CString icon = ContainerCell(*game, game->m_iContainer, CRuleTables::CONTAINER_COLUMN_BAM);
    if (CGameSprite::FindByHandle(game->m_iContainerUser) == nullptr) return;
    uiPop(MENU_ACTIONBAR);
    uiPush(MENU_CONTAINER);
    if (g_lua != nullptr) {
        // The global is pushed even when it is no table, so the pop below is outside the test and
        // the Lua stack ends as it began. Setting a field on nil would raise a Lua error, hence
        // the check. Index -2 is the table, with the string above it.
        lua_getglobal(g_lua, "loot");
        if (lua_istable(g_lua, -1)) {
            lua_pushstring(g_lua, static_cast<const char*>(icon));
            lua_setfield(g_lua, -2, "containerIcon");
        }
        lua_pop(g_lua, 1);
    }
    // Set only once the menu is really up: StopContainer, IsUIClear and the scroll methods for the
    // container and pack grids rely on this flag.
    m_bContainerPanelOpen = 1;
}

void CScreenWorld::StopContainer() {
    // Selections and new orders close the panel all the time: a closed one has nothing to do.
    if (m_bContainerPanelOpen == 0) return;
    AddModalRequest();
    CVanGame* game = Game();
    if (game != nullptr && CVanGame::GetContainer(game->m_iContainer) != nullptr) {
        PlayContainerSound(*game, game->m_iContainer, CRuleTables::CONTAINER_COLUMN_CLOSE);
        // Taking items leaves gaps in the slots, and closing the panel closes them up.
        game->CompressContainer(game->m_iContainer);
    }
    ReleaseModalRequest();
    // The menus are exchanged only while this screen is the active engine, but the open flag below
    // is cleared either way.
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetActiveEngine() == this) {
        uiPop(MENU_CONTAINER);
        uiPush(MENU_ACTIONBAR);
    }
    m_bContainerPanelOpen = 0;
}

// StopContainer checks its own flag, so it can be called blindly; the other two panels are tested
// here first.
void CScreenWorld::ClearMenus() {
    StopContainer();
    if (m_bCommandOpen != 0) StopCommand();
    if (m_bPickPartyOpen != 0) StopPickParty();
}

bool CScreenWorld::IsUIClear() const {
    if (m_bContainerPanelOpen != 0 || m_bCommandOpen != 0 || m_bDeathOpen != 0) return false;
    // A text field with the keyboard focus also counts as busy, even with no panel open.
    return !uiTextEditHasFocus();
}

// Returns the slot used, or -1 with the item still in the caller's hands, who must then put it
// back. On success the item is null: it was either swapped into an empty slot or merged into a
// stack. The first slot that suits wins, so an empty slot ahead of a matching stack takes the item
// as a stack of its own.
int CScreenWorld::PlaceInPersonalInventory(int16_t portrait, CGameSprite& owner, CItem*& item) {
    CVanGame* game = Game();
    if (game == nullptr || item == nullptr) return -1;
    CItem*(&pack)[CGameSpriteEquipment::SLOTS] = owner.m_equipment.m_items;
    const uint32_t identified = item->m_flags & CItem::FLAG_IDENTIFIED;
    for (int slot = FIRST_PERSONAL_SLOT; slot <= LAST_PERSONAL_SLOT; ++slot) {
        CItem* held = pack[slot];
        if (held == nullptr) {
            uint32_t strRef = 0;
            // A refused swap ends the search instead of trying further slots.
            if (game->SwapItemPersonalInventory(portrait, item, static_cast<int16_t>(slot), strRef, 0, 0, 0, 0) == 0)
                return -1;
            return slot;
        }
        const uint16_t maximum = held->GetMaxStackable();
        // A merge must take the whole item: with a maximum of 40, a stack of 30 accepts 10 more,
        // but 15 would make 45 and the search goes on. Identified and unidentified items are kept
        // in separate stacks.
        if (held->GetResRef() == item->GetResRef() && maximum > 1 &&
            static_cast<uint32_t>(held->m_useCount1) + item->m_useCount1 <= maximum &&
            (held->m_flags & CItem::FLAG_IDENTIFIED) == identified) {
            // The sum was checked against a 16-bit maximum, so the cast loses nothing.
            held->m_useCount1 = static_cast<uint16_t>(held->m_useCount1 + item->m_useCount1);
            // The merged item no longer has a slot, so it goes to the game's disposal list.
            // Clearing the pointer keeps the caller from using it again.
            game->AddDisposableItem(item);
            item = nullptr;
            return slot;
        }
    }
    return -1;
}

// Scrolls the pack grid only when the slot is out of view. If the grid has two columns and two
// rows, top row 0 shows offsets 0 to 3, and offset 6 makes row 3 the top one, limited to the last
// permitted row so the grid does not run past the pack.
void CScreenWorld::ShowGroupSlot(int slot) {
    const int k = slot - FIRST_PERSONAL_SLOT;
    if (k < 0) return;
    if (COLS_GROUP * m_nTopGroupRow <= k && k <= COLS_GROUP * m_nTopGroupRow + COLS_GROUP * ROWS_GROUP - 1) return;
    m_nTopGroupRow = std::min(k / COLS_GROUP, MAX_TOP_GROUP_ROW);
}

// Finds a home for an item that could not be placed, in three steps: its old slot, the end of the
// container, then the session's rescue. Once past the first check, the caller's pointer is always
// null on return.
void CScreenWorld::PutBackIntoContainer(int32_t containerId, int16_t slot, CItem*& item, int32_t rescuerId) {
    CVanGame* game = Game();
    if (game == nullptr || item == nullptr) return;
    uint32_t strRef = 0;
    // Success alone is not enough. If the slot had been filled meanwhile, the swap hands back its
    // occupant in the same pointer, and that item then goes through the next steps.
    if (game->SwapItemGround(containerId, slot, item, strRef, 0, 0) != 0 && item == nullptr) return;
    if (item != nullptr && game->SwapItemGround(containerId, APPEND_SLOT, item, strRef, 0, 0) != 0 && item == nullptr)
        return;
    if (item != nullptr) game->PanicRescueItem(item, rescuerId);
    item = nullptr;
}

// Buttons below the size of the container grid take an item out; buttons 10 to 13 put one in from
// the visible part of the looter's pack. The pack used is that of the container's user, not of the
// group leader.
void CScreenWorld::OnContainerButtonClick(unsigned int button) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    const int32_t container = game->m_iContainer;
    int16_t portrait = -1;
    CGameSprite* looter = Looter(*game, portrait);
    if (looter == nullptr || CVanGame::GetContainer(container) == nullptr) return;
    if (button < static_cast<unsigned int>(COLS_CONTAINER * ROWS_CONTAINER)) {
        // The button number counts from the top visible row. With five columns and top row 2,
        // button 3 means slot 13.
        const auto slot = static_cast<int16_t>(static_cast<int>(button) + COLS_CONTAINER * m_nTopContainerRow);
        CItem* item = TakeFromContainer(*game, container, slot);
        if (item == nullptr) return;
        PlaySwap(nullptr, item);
        if (IsGold(*item)) {
            game->AddPartyGold(item->m_useCount1);
            game->AddDisposableItem(item);
        } else {
            const int placed = PlaceInPersonalInventory(portrait, *looter, item);
            if (placed < 0) {
                // The item is back, so there is no gap to close and the compress below is skipped.
                PutBackIntoContainer(container, slot, item, looter->m_id);
                return;
            }
            ShowGroupSlot(placed);
        }
        CompressThere(container);
        return;
    }
    if (button < 10 || button > 13) return;
    // Button 10 is the first visible pack slot. With two columns and top row 1, button 12 gives 12
    // + 2 - 10 = 4, the fifth personal slot.
    const auto personal =
        static_cast<int16_t>(static_cast<int>(button) + COLS_GROUP * m_nTopGroupRow + FIRST_PERSONAL_SLOT - 10);
    CItem*& held = looter->m_equipment.m_items[personal];
    // An empty pack slot has nothing to give, so the click ends before any swap is tried.
    if (held == nullptr) return;
    CItem* item = nullptr;
    uint32_t strRef = 0;
    if (game->SwapItemPersonalInventory(portrait, item, personal, strRef, 0, 0, 0, 0) == 0 || item == nullptr) return;
    CGameContainer* box = CVanGame::GetContainer(container);
    // Starts one past the last slot, so a container without gaps gets the item at its end;
    // otherwise the first gap is used.
    int16_t empty = box->GetItemCount();
    for (int16_t slot = 0; slot < box->GetItemCount(); ++slot) {
        if (box->PeekItem(slot) == nullptr) {
            empty = slot;
            break;
        }
    }
    // Scrolls so that the chosen slot is in view. With five columns, slot 12 lies in row 2, which
    // becomes the top row if it was not visible.
    if (empty < COLS_CONTAINER * m_nTopContainerRow ||
        empty > COLS_CONTAINER * m_nTopContainerRow + COLS_CONTAINER * ROWS_CONTAINER - 1)
        m_nTopContainerRow = empty / COLS_CONTAINER;
    // A successful swap sets item to null, so the pointer is kept for the swap sound.
    CItem* const put = item;
    if (game->SwapItemGround(container, empty, item, strRef, 0, 0) != 0 && item == nullptr) {
        PlaySwap(put, nullptr);
        return;
    }
    // The second try appends. It also covers a first swap that succeeded but handed back something
    // that was in the slot.
    if (item != nullptr && game->SwapItemGround(container, APPEND_SLOT, item, strRef, 0, 0) != 0 && item == nullptr) {
        PlaySwap(put, nullptr);
        return;
    }
    TellRefusal(strRef);
    // With the container closed to it, the item returns to the pack slot it came from, and the
    // rescue is the last resort so that it is not lost.
    if (item != nullptr && game->SwapItemPersonalInventory(portrait, item, personal, strRef, 0, 0, 0, 0) != 0 &&
        item == nullptr) {
        PlaySwap(put, nullptr);
        return;
    }
    if (item != nullptr) game->PanicRescueItem(item, looter->m_id);
}

// Empties the container into the group leader's pack, slot by slot, until the pack has no room or
// a take gives nothing.
void CScreenWorld::TakeAllFromContainer() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    int16_t portrait = -1;
    CGameSprite* leader = PartyMember(*game, game->m_group.GetGroupLeader(), portrait);
    const int32_t container = game->m_iContainer;
    if (leader == nullptr || CVanGame::GetContainer(container) == nullptr) return;
    // Nothing compresses the container inside the loop, so slot numbers keep their meaning while
    // items leave; the gaps are closed once, after it.
    for (int16_t slot = 0; slot < game->GetNumGroundSlots(container); ++slot) {
        CItem* item = TakeFromContainer(*game, container, slot);
        // Stopping at the first failed take also means that a refusal is reported once and not for
        // each remaining slot.
        if (item == nullptr) break;
        PlaySwap(nullptr, item);
        if (IsGold(*item)) {
            game->AddPartyGold(item->m_useCount1);
            game->AddDisposableItem(item);
            continue;
        }
        const int placed = PlaceInPersonalInventory(portrait, *leader, item);
        if (placed < 0) {
            PutBackIntoContainer(container, slot, item, leader->m_id);
            // The item that found no room goes back and the walk stops, but the compress still
            // runs for the slots emptied before it.
            break;
        }
        ShowGroupSlot(placed);
    }
    CompressThere(container);
}

// Takes one item from a ground pile for the group leader, after checking that the clicked name
// still matches what lies in that slot.
void CScreenWorld::OnGroundButtonClick(int slot, int pileId, const char* itemName) {
    CVanGame* game = Game();
    // APPEND_SLOT itself is excluded, because the swap gives it a special meaning instead of a
    // position.
    if (game == nullptr || slot < 0 || slot > APPEND_SLOT - 1) return;
    int16_t portrait = -1;
    CGameSprite* leader = PartyMember(*game, game->m_group.GetGroupLeader(), portrait);
    CGameContainer* pile = CVanGame::GetContainer(pileId);
    if (leader == nullptr || pile == nullptr || slot >= pile->GetItemCount()) return;
    const auto index = static_cast<int16_t>(slot);
    // A bar drawn before the pile changed names another item: nothing moves.
    const CItem* shown = pile->PeekItem(index);
    if (shown == nullptr || itemName == nullptr || !(shown->GetResRef() == CResRef(itemName))) return;
    CItem* item = TakeFromContainer(*game, pileId, index);
    if (item == nullptr) return;
    // The leader is revealed and its modal state reset only after an item has really been taken; a
    // click that fails earlier changes neither.
    leader->ForceVisible();
    leader->SetModalState(0, 1);
    PlaySwap(nullptr, item);
    if (IsGold(*item)) {
        // The pile is compressed after the take's own message has emptied the slot: compressed
        // before it, the slot would hold the next item by then.
        game->AddPartyGold(item->m_useCount1);
        game->AddDisposableItem(item);
    } else {
        // Placing can also fail when a swap is refused although a slot is free. This tells the two
        // apart, so the full-pack sound and text come only when no slot is empty.
        bool full = true;
        for (int personal = FIRST_PERSONAL_SLOT; personal <= LAST_PERSONAL_SLOT && full; ++personal)
            full = leader->m_equipment.m_items[personal] != nullptr;
        if (PlaceInPersonalInventory(portrait, *leader, item) < 0) {
            if (full) {
                Post(new CMessagePlaySound(1, 1, CGameSprite::SOUND_INVENTORY_FULL, leader->m_id, leader->m_id));
                DisplayText(CString(), CKorvanEngine::FetchString(INVENTORY_FULL_TEXT), WHITE, INVENTORY_FULL_COLOR, -1,
                            0, 0, 0);
            }
            PutBackIntoContainer(pileId, index, item, leader->m_id);
            return;
        }
    }
    CompressThere(pileId);
    // The handler is updated between posting the compress and rebuilding the leader's ground list;
    // rebuilding first could list the pile as it was before.
    g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
    leader->UpdateVisibleGroundItems();
}

// The item list is refreshed before the bar is pushed, so the bar does not open on an old list.
void CScreenWorld::StartGroundItems() {
    UpdateGroundItems();
    uiPush("WORLD_QUICKLOOT");
}

void CScreenWorld::StopGroundItems() { uiPop("WORLD_QUICKLOOT"); }

int CScreenWorld::GetNumContainerRows(int containerId) {
    CVanGame* game = Game();
    // Rounds up so that a partly filled row counts. With five columns, 10 slots give 2 rows, 11
    // give 3, and an empty container gives 0.
    return game != nullptr ? (game->GetNumGroundSlots(containerId) + COLS_CONTAINER - 1) / COLS_CONTAINER : 0;
}

bool CScreenWorld::ContainerScrollEnabled(int delta) {
    CVanGame* game = Game();
    if (m_bContainerPanelOpen == 0 || game == nullptr || CVanGame::GetContainer(game->m_iContainer) == nullptr)
        return false;
    const int row = m_nTopContainerRow + delta;
    // The last row may become the top one. An empty container has no rows, so no scroll passes.
    return row >= 0 && row < GetNumContainerRows(game->m_iContainer);
}

void CScreenWorld::OnContainerScroll(int delta) {
    if (ContainerScrollEnabled(delta)) m_nTopContainerRow += delta;
}

bool CScreenWorld::GroupScrollEnabled(int delta) {
    const int row = m_nTopGroupRow + delta;
    // Unlike the container grid, the pack has a fixed size, so its limit is a constant that is
    // itself a permitted row.
    return m_bContainerPanelOpen != 0 && row >= 0 && row <= MAX_TOP_GROUP_ROW;
}

void CScreenWorld::OnGroupScroll(int delta) {
    if (GroupScrollEnabled(delta)) m_nTopGroupRow += delta;
}

bool CScreenWorld::GroundScrollEnabled(int delta) {
    CVanGame* game = Game();
    const CGameSprite* leader = game != nullptr ? CGameSprite::FindByHandle(game->m_group.GetGroupLeader()) : nullptr;
    if (leader == nullptr) return false;
    // Computed in 64 bits so that neither the sum nor the product below can overflow. A page is
    // allowed if its first item exists: with 10 to a page and 20 items, page 1 passes and page 2
    // does not.
    const int64_t page = static_cast<int64_t>(leader->m_nGroundPage) + delta;
    return page >= 0 && page * GROUND_PAGE < static_cast<int64_t>(leader->m_groundItems.size());
}

void CScreenWorld::OnGroundScroll(int delta) {
    if (!GroundScrollEnabled(delta)) return;
    // Neither the game nor the leader is tested here, since GroundScrollEnabled returns true only
    // when both exist.
    CGameSprite* leader = CGameSprite::FindByHandle(Game()->m_group.GetGroupLeader());
    leader->m_nGroundPage += delta;
}

// Index of the first item shown on the leader's current page, for example 20 for page 2 with 10 to
// a page, and 0 when there is no game or leader.
int CScreenWorld::GetTopGroundItem() const {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    const CGameSprite* leader = game != nullptr ? CGameSprite::FindByHandle(game->m_group.GetGroupLeader()) : nullptr;
    return leader != nullptr ? leader->m_nGroundPage * GROUND_PAGE : 0;
}
