// The natives of the interface that forward to one screen engine: the inventory (slot swaps,
// stack splits, identification, the use button, item abilities, the ground pages), the
// character record (level-up and its panels' lists), character creation's import list, the
// store's panels, the connection screen's join and the chat line.
#include <SDL.h>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreencharacter.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenstore.h"
#include "ui/uiInput.h"
#include "ui/uiLua.h"

namespace {

// Null both when the application object is missing and when it has no inventory engine, so the
// natives below test this one pointer.
CScreenInventory* Inventory() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineInventory() : nullptr; }
CScreenCharacter* Record() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineCharacter() : nullptr; }

// The index comes from a script, so it is checked against the current party count and against
// MAX_PARTY before the portrait array is read. In a party of three, 2 is the last index accepted,
// while -1 and 3 give null.
CGameSprite* PartyMemberAt(int portrait) {
    CVanGame* game = Game();
    if (game == nullptr || portrait < 0 || portrait >= game->m_nCharacters || portrait >= CVanGame::MAX_PARTY)
        return nullptr;
    return CGameSprite::FindByHandle(game->m_characterPortraits[portrait]);
}

int Int(lua_State* L, int index) { return quLuaToInt32(L, index); }

// Returns 1 because a native's return value is its number of Lua results, so a caller can end with
// "return PushInt(L, n)".
int PushInt(lua_State* L, int value) {
    lua_pushinteger(L, value);
    return 1;
}

} // namespace

// --- Inventory --------------------------------------------------------------------------------

int Vantorix_SwapSlot(lua_State* L) {
    CScreenInventory* inventory = Inventory();
    // The result is a code for the menu: 0 when there is no inventory or the swap was refused, 2
    // when the swap went through and left nothing in m_pTempItem, and 1 when an item is now held
    // and must be drawn.
    if (inventory == nullptr || inventory->SwapWithSlot(Int(L, 1), 1, 0xFFFF, 0) == 0) return PushInt(L, 0);
    if (inventory->m_pTempItem == nullptr) return PushInt(L, 2);
    // The whole drag state is reset before the new item is shown, so no count or icon of an
    // earlier drag stays on it.
    draggable = uiDraggable{};
    uiDraggableShowItem(*inventory->m_pTempItem);
    return PushInt(L, 1);
}

int Vantorix_SwapWithPortrait(lua_State* L) {
    CScreenInventory* inventory = Inventory();
    if (inventory == nullptr) return PushInt(L, 0);
    // A result of 2 means the swap went through, while 0 stands for a refusal as well as for no
    // inventory.
    if (inventory->SwapWithPortrait(Int(L, 1), 1) != 0) return PushInt(L, 2);
    const CItem* held = inventory->m_pTempItem;
    // After a swap that returned 0 an item may still be held, so the count drawn with it is read
    // again from the item. A held stack with 12 in m_useCount1 shows 12; an item that cannot stack
    // to two leaves the count alone.
    if (held != nullptr && held->GetMaxStackable() >= 2) draggable.count = held->m_useCount1;
    return PushInt(L, 0);
}

int Vantorix_SwapWithAppearance(lua_State* L) {
    CScreenInventory* inventory = Inventory();
    // Slot 0 stands for no slot, so a missing inventory and an item without a place both end
    // before the drag state is touched.
    const int slot = inventory != nullptr ? inventory->GetSlotIdForTempItem() : 0;
    if (slot == 0) return PushInt(L, 0);
    draggable = uiDraggable{};
    // The -1 goes where Vantorix_SplitItemStack passes a count of 1 or more.
    return PushInt(L, uiInventorySlotCapture(slot, -1));
}

int Vantorix_SplitItemStack(lua_State* L) {
    const int count = Int(L, 2);
    // A count of 0 or less is dropped here, so a split can never pass the -1 that
    // Vantorix_SwapWithAppearance uses.
    if (count >= 1) uiInventorySlotCapture(Int(L, 1), count);
    return 0;
}

int Vantorix_ActivateInventory(lua_State* /*L*/) {
    if (CScreenInventory* inventory = Inventory()) {
        // The ground pile is reset before UpdateLua, so the Lua side is refreshed from the state
        // after the reset.
        inventory->ResetGroundPile();
        inventory->UpdateLua();
    }
    return 0;
}

int Vantorix_CheckItemIdentify(lua_State* L) {
    if (CScreenInventory* inventory = Inventory()) inventory->CheckItemIdentify(Int(L, 1));
    return 0;
}

int Vantorix_GetUseButtonText(lua_State* L) {
    CScreenInventory* inventory = Inventory();
    if (inventory == nullptr) return 0;
    const CString text = inventory->GetUseButtonText(Int(L, 1), Int(L, 2));
    // Lua copies the bytes, so the local string may end with this function.
    lua_pushlstring(L, static_cast<const char*>(text), static_cast<size_t>(text.GetLength()));
    return 1;
}

int Vantorix_OnUseButtonClick(lua_State* L) {
    if (CScreenInventory* inventory = Inventory()) inventory->OnUseButtonClick(Int(L, 1), Int(L, 2));
    return 0;
}

int Vantorix_GetScrollIdentifyEnabled(lua_State* L) {
    CScreenInventory* inventory = Inventory();
    // Without an inventory there is no result and the script reads nil. With one it gets a number,
    // and since Lua counts 0 as true, the script has to compare it.
    return inventory != nullptr ? PushInt(L, inventory->GetScrollIdentifyEnabled(Int(L, 1))) : 0;
}

int Vantorix_GetSpellIdentifyEnabled(lua_State* L) {
    CScreenInventory* inventory = Inventory();
    return inventory != nullptr ? PushInt(L, inventory->GetSpellIdentifyEnabled(Int(L, 1))) : 0;
}

int Vantorix_OnScrollIdentify(lua_State* L) {
    if (CScreenInventory* inventory = Inventory()) inventory->IdentifyWithScroll(Int(L, 1));
    return 0;
}

int Vantorix_OnSpellIdentify(lua_State* L) {
    if (CScreenInventory* inventory = Inventory()) inventory->IdentifyWithSpell(Int(L, 1));
    return 0;
}

int Vantorix_SelectItemAbility(lua_State* L) {
    if (CScreenInventory* inventory = Inventory()) inventory->SelectItemAbility(Int(L, 1), Int(L, 2), Int(L, 3));
    return 0;
}

int Vantorix_OnGroundPage(lua_State* L) {
    if (CScreenInventory* inventory = Inventory()) inventory->OnGroundPage(Int(L, 1));
    return 0;
}

int Vantorix_GetCurrentGroundPage(lua_State* L) {
    CScreenInventory* inventory = Inventory();
    return inventory != nullptr ? PushInt(L, inventory->GetCurrentGroundPage()) : 0;
}

int Vantorix_GetMaxGroundPage(lua_State* L) {
    CScreenInventory* inventory = Inventory();
    return inventory != nullptr ? PushInt(L, inventory->GetMaxGroundPage()) : 0;
}

// --- Store ------------------------------------------------------------------------------------

int Vantorix_UpdateStoreMainPanel(lua_State* /*L*/) {
    // The application pointer is tested inside the initializer, so the update is skipped both
    // without an application and without a store engine.
    if (CScreenStore* store = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineStore() : nullptr)
        store->UpdateMainPanel();
    return 0;
}

int Vantorix_UpdateStoreRequesterPanel(lua_State* /*L*/) {
    if (CScreenStore* store = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineStore() : nullptr)
        store->UpdateRequesterPanel();
    return 0;
}

// --- Character record and creation --------------------------------------------------------------

int Vantorix_LevelUp(lua_State* /*L*/) {
    if (CScreenCharacter* record = Record()) record->OnLevelUpButtonClick();
    return 0;
}

int Vantorix_CanLevelUp(lua_State* L) {
    CScreenCharacter* record = Record();
    CGameSprite* member = PartyMemberAt(Int(L, 1));
    // An index that names no party member returns nothing, which a script reads as nil, not as 0.
    if (record == nullptr || member == nullptr) return 0;
    return PushInt(L, record->IsLevelUpButtonClickable(member));
}

int Vantorix_ActivateRecord(lua_State* L) {
    CScreenCharacter* record = Record();
    const int portrait = Int(L, 1);
    // Both checks come before the screen changes, so a bad portrait leaves the player on the
    // present screen. A non-null record also proves the application pointer used on the next line.
    if (record == nullptr || PartyMemberAt(portrait) == nullptr) return 0;
    g_pKorvanQuorin->SelectEngine(record);
    // The member is set before the click, because OnLevelUpButtonClick takes no argument that
    // could name one.
    record->SetSelectedCharacter(portrait);
    record->OnLevelUpButtonClick();
    return 0;
}

int Vantorix_OnCharacterItemSelect(lua_State* L) {
    if (CScreenCharacter* record = Record()) record->OnCharacterItemSelect(Int(L, 1));
    return 0;
}

int Vantorix_OnScriptItemSelect(lua_State* L) {
    if (CScreenCharacter* record = Record()) record->OnScriptItemSelect(Int(L, 1));
    return 0;
}

int Vantorix_OnSoundItemSelect(lua_State* L) {
    if (CScreenCharacter* record = Record()) record->OnSoundItemSelect(Int(L, 1));
    return 0;
}

int Vantorix_UpdateCharacterRecordExportPanel(lua_State* /*L*/) {
    CScreenCharacter* record = Record();
    // The list is refreshed with -1 in place of a row, and only while the record's selected index
    // still names a party member.
    if (record != nullptr && PartyMemberAt(record->m_nSelectedCharacter) != nullptr) record->OnCharacterItemSelect(-1);
    return 0;
}

int Vantorix_OnCharacterImportItemSelect(lua_State* L) {
    if (CScreenCreateChar* create = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineCreateChar() : nullptr)
        create->OnCharacterImportItemSelect(Int(L, 1));
    return 0;
}

// --- Multiplayer and chat -----------------------------------------------------------------------

int Vantorix_JoinMultiplayerGame(lua_State* L) {
    CScreenConnection* connection = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineConnection() : nullptr;
    if (connection == nullptr) return 0;
    // The session must be stored before the click, which takes no argument to name it.
    connection->m_nSelectedSession = Int(L, 1);
    connection->OnJoinGameButtonClick();
    return 0;
}

int Vantorix_SendChatMessage(lua_State* L) {
    // lua_isstring also accepts numbers, so 12 is sent as "12"; nil, a table or a boolean becomes
    // an empty line.
    const char* text = lua_isstring(L, 1) ? lua_tostring(L, 1) : "";
    CString line(text != nullptr ? text : "");
    // Lua's truth rule applies: a missing argument or nil is false, but the number 0 is true.
    const int noName = lua_toboolean(L, 2);
    // Without an application the test stops early, so nothing is sent and the script gets false.
    lua_pushboolean(L, g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_cKorvanMessage.SendChatMessage(line, noName));
    return 1;
}
