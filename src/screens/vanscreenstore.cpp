/*
 * Runs a visit to a shop, tavern, inn, temple or container from opening to write-back. StartStore
 * loads the store as the machine's role demands, picks the customer whose charisma counts and
 * fills the bottom buttons. EndVisit closes an open bag, writes the store back or releases it, and
 * lets DeleteStore free the rows before the store they were built from. The engine callbacks stop
 * or resume game time around the visit, and the panel functions turn panel ids into menus, button
 * frames and tooltips, with the current panel kept in the Lua global storeCurMenuId.
 */
#include "screens/vanscreenstore.h"

#include <SDL.h>

#include <cstring>

#include "area/cgamearea.h"
#include "creature/citem.h"
#include "creature/cstore.h"
#include "creature/objcreature.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagedialog.h"
#include "net/cmessagestore.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenstore_internal.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiDraw.h"
#include "ui/uiEdit.h"
#include "ui/uiInput.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

namespace {

// Ties a panel id to its Lua menu, its button sequence and its tooltip. GetMenuName,
// GetPanelSequence and GetPanelToolTip all read this one table, so a new panel needs a row here
// before a button can show it.
struct CPanelInfo {
    int panel;
    const char* menu;
    int sequence;
    int toolTip;
};

constexpr CPanelInfo PANELS[] = {
    {CScreenStore::PANEL_BUYSELL, "STORE_BUYSELL", CScreenStore::SEQUENCE_BUYSELL, 15729504},
    {CScreenStore::PANEL_IDENTIFY, "STORE_IDENTIFY", CScreenStore::SEQUENCE_IDENTIFY, 15729665},
    {CScreenStore::PANEL_HEALING, "STORE_HEALING", CScreenStore::SEQUENCE_BUYSPELL, 15729837},
    {CScreenStore::PANEL_ROOMS, "STORE_ROOMS", CScreenStore::SEQUENCE_RENTROOM, 15729815},
    {CScreenStore::PANEL_DRINKS, "STORE_DRINKS", CScreenStore::SEQUENCE_BUYDRINK, 15729604},
    {CScreenStore::PANEL_DONATE, "STORE_DONATE", CScreenStore::SEQUENCE_DONATE, 15729596},
};

// Gives nullptr for an id without a row, NO_PANEL included; each caller turns that into its own
// neutral value.
const CPanelInfo* FindPanel(int panel) {
    for (const CPanelInfo& info : PANELS)
        if (info.panel == panel) return &info;
    return nullptr;
}

constexpr const char* MENU_CHOOSER = "STORE_CHOOSER";
// Besides naming the menu, this tells EngineDeactivated whether the screen is only being left for
// a rest.
constexpr const char* MENU_ROOMS = "STORE_ROOMS";
constexpr const char* CHAT_FIELD = "mpChatStoreButtonBar";
constexpr int KEY_BINDING_CHAT = 26;
// The portrait bindings are consecutive keymap slots, and the slot's distance from the first is
// the portrait: slot 55 selects portrait 0, slot 57 portrait 2 and slot 60 portrait 5.
constexpr int KEY_BINDING_FIRST_PORTRAIT = 55;
constexpr int KEY_BINDING_LAST_PORTRAIT = 60;

// The id -1 stands for no object and is turned away before the lookup. Any result but SUCCESS also
// gives nullptr, so callers need a single null test.
CGameObject* FindObject(int32_t id) {
    CGameObject* object = nullptr;
    if (id == -1 || CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

// Whether the store was read from a store image (an unknown name leaves it empty).
bool Loaded(const CStore& store) { return std::memcmp(store.GetSignature(), "STORV1.0", 8) == 0; }

CScreenWorld* World() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr; }

} // namespace

// True does not prove that the store exists: an unknown name still returns true and leaves the
// store empty, which is why the write-back paths ask Loaded first. False comes only from a client
// whose request to the host failed.
bool CScreenStore::LoadForRole(CStore& store, const CResRef& name, int bag) {
    switch (store_screen::Role()) {
    case store_screen::CRole::SINGLE:
        store.SetResRef(name);
        return true;
    case store_screen::CRole::HOST:
        // The demand to the server comes before the name is set here; ReleaseServerStore is its
        // counterpart when the visit ends or the bag closes.
        if (CVanGame* game = store_screen::Game()) game->DemandServerStore(name, 1);
        store.SetResRef(name);
        return true;
    case store_screen::CRole::CLIENT:
        // A client must have the resource from the host before SetResRef names it. If the request
        // fails the session is closed, and StartStore gives up early.
        if (!g_pKorvanQuorin->m_cKorvanMessage.DemandResourceFromServer(name.GetResRefStr(), CStore::RESOURCE_TYPE, 1,
                                                                        1, bag)) {
            g_pKorvanQuorin->m_cNetwork.CloseSession(1);
            return false;
        }
        store.SetResRef(name);
        // The host holds the store while this machine uses it.
        if (Loaded(store)) store_screen::Post(new CMessageStoreDemand(name, false, -1, -1));
        return true;
    }
    return true;
}

CScreenStore::CScreenStore() { SetupFullKeyboardInput(m_pVirtualKeys, m_pVirtualKeysFlags, FULL_KEYBOARD_KEYS); }

// Rows are deleted directly, without the game's disposal list, and go before the bag and the
// store.
CScreenStore::~CScreenStore() {
    // At the end of the program nothing is written back.
    FreeRows(m_lStoreItems, 1);
    FreeRows(m_lGroupItems, 1);
    m_pBag.reset();
    m_pStore.reset();
    m_lSpellItems.clear();
    m_lIdentifyItems.clear();
}

// --- Rows -------------------------------------------------------------------------------------

void CScreenStore::FreeRow(CScreenStoreItem& row, int direct) {
    // Only a row that owns its item may dispose of it; other rows just drop the pointer. With
    // direct 0 the item is handed to the game's disposable list, otherwise, or when there is no
    // game, it is deleted here. Clearing pointer and flag afterwards makes a second call on the
    // same row do nothing.
    if (row.m_bOwnsItem && row.m_pItem != nullptr) {
        CVanGame* game = store_screen::Game();
        if (direct == 0 && game != nullptr)
            game->AddDisposableItem(row.m_pItem);
        else
            delete row.m_pItem;
    }
    row.m_pItem = nullptr;
    row.m_bOwnsItem = false;
}

void CScreenStore::FreeRows(std::vector<CScreenStoreItem>& rows, int direct) {
    for (CScreenStoreItem& row : rows)
        FreeRow(row, direct);
    rows.clear();
}

uint32_t CScreenStore::PartyGold() {
    const CVanGame* game = store_screen::Game();
    return game != nullptr ? game->m_nPartyGold : 0;
}

// The index is checked against the party size before the lookup, so nullptr comes back for an
// index out of range as well as for a missing game.
CGameSprite* CScreenStore::SelectedCharacter() const {
    const CVanGame* game = store_screen::Game();
    if (game == nullptr || m_nSelectedCharacter < 0 || m_nSelectedCharacter >= CVanGame::MAX_PARTY) return nullptr;
    return game->GetPartyMember(m_nSelectedCharacter);
}

// Gives nullptr when the customer's id no longer finds an object, or finds one that is not a
// sprite.
CGameSprite* CScreenStore::Customer() const { return dynamic_cast<CGameSprite*>(FindObject(m_cAICustomer.m_instance)); }

// --- The engine -------------------------------------------------------------------------------

void CScreenStore::EngineActivated() {
    CResRef icon;
    GetStoreIcon(icon);
    store_screen::SetStoreText("icon", icon.GetResRefStr());
    UpdateCursorShape(0);
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->m_bVisible = 1;
    CVanGame* game = store_screen::Game();
    CScreenWorld* world = World();
    if (!store_screen::Multiplayer() && world != nullptr && game != nullptr) {
        // A container freezes the world while it is open. The earlier pause state is kept first,
        // so that EngineDeactivated can give back exactly that: a world the player had paused
        // stays paused. Multiplayer skips all this and leaves the clock alone.
        if (IsContainer()) {
            m_bWorldWasPaused = world->m_bPaused;
            game->m_worldTimer.StopTime();
            world->m_bPaused = 1;
        } else if (world->m_bPaused == 0 && game->m_worldTimer.m_active == 0) {
            // The world screen stops time as it gives way; a shop, temple, tavern or inn lets it
            // go on, so that the keeper finishes what she was doing when she opened it.
            game->m_worldTimer.StartTime();
        }
    }
    uiPush(MENU_CHOOSER);
}

void CScreenStore::EngineDeactivated() {
    uiKillCapture();
    m_backdrop.Forget();
    CVanGame* game = store_screen::Game();
    CScreenWorld* world = World();
    if (!store_screen::Multiplayer() && world != nullptr && game != nullptr) {
        // This must run before EndVisit, because IsContainer reads m_pStore and EndVisit deletes
        // it; afterwards a container would look like a shop and the remembered pause would be
        // lost.
        world->m_bPaused = IsContainer() ? m_bWorldWasPaused : 0;
        if (world->m_bPaused == 0 && game->m_worldTimer.m_active == 0) game->m_worldTimer.StartTime();
    }
    // Resting from the rooms panel leaves this screen for a while: the visit goes on.
    if (uiIsMenuOnStack(CString(MENU_ROOMS)) == 0) EndVisit();
    uiPop(MENU_CHOOSER);
}

void CScreenStore::EngineGameInit() {
    m_nSelectedCharacter = 0;
    m_nTopGroupItem = m_nTopStoreItem = m_nTopSpellItem = m_nTopIdentifyItem = m_nTopDrinkItem = 0;
    m_nStoreCost = m_nGroupCost = m_nSpellCost = m_nIdentifyCost = 0;
    m_nTavernRumor = m_nTempleRumor = -1;
    // What was open belonged to the session that ended (EngineGameUninit freed it).
    m_pStore.reset();
    m_pBag.reset();
}

void CScreenStore::EngineGameUninit() {
    if (m_pBag != nullptr) {
        // The role decides who hears of the closed bag: a host releases its own server copy, a
        // client posts a release, and a single player's bag is dropped without being written. The
        // name is read from m_pBag, so this comes before the reset.
        if (store_screen::Role() == store_screen::CRole::HOST) {
            if (CVanGame* game = store_screen::Game()) game->ReleaseServerStore(m_pBag->GetResRef());
        } else if (store_screen::Role() == store_screen::CRole::CLIENT) {
            store_screen::Post(new CMessageStoreRelease(m_pBag->GetResRef(), -1, -1));
        }
    }
    // The rows go first: a bag's party rows own their items.
    FreeRows(m_lStoreItems, 1);
    FreeRows(m_lGroupItems, 1);
    m_lSpellItems.clear();
    m_lIdentifyItems.clear();
    m_pBag.reset();
    m_pStore.reset();
    m_cResStore = CResRef();
    m_bStoreStarted = 0;
}

void CScreenStore::OnLButtonDown(CPoint) {
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->m_bButtonDown = 1;
}

void CScreenStore::OnLButtonUp(CPoint) {
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->m_bButtonDown = 0;
}

void CScreenStore::OnRButtonDown(CPoint point) { OnLButtonDown(point); }

void CScreenStore::OnRButtonUp(CPoint point) { OnLButtonUp(point); }

void CScreenStore::OnKeyDown(int count) {
    // Keys are handled in the order given, up to the size of the key array. Print Screen is tested
    // before the game is looked up and so works without one.
    for (int i = 0; i < count && i < FULL_KEYBOARD_KEYS; ++i) {
        const int key = m_pVirtualKeysFlags[i];
        if (key == SDLK_PRINTSCREEN) {
            if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->RequestScreenshot();
            continue;
        }
        const CVanGame* game = store_screen::Game();
        if (game == nullptr || key == 0) continue;
        int entry = -1;
        // The first slot whose key and modifier state both match wins, so when two slots share a
        // combination the lower one takes it. An unbound key leaves entry at -1 and nothing
        // happens.
        for (int slot = 0; slot < CVanGame::KEYMAP_SLOTS && entry == -1; ++slot)
            if (game->m_keymap.keys[slot] == static_cast<uint32_t>(key) &&
                game->m_keymap.modifiers[slot] == m_bCtrlKeyDown)
                entry = slot;
        if (entry == KEY_BINDING_CHAT)
            FocusChatEditBox();
        else if (entry >= KEY_BINDING_FIRST_PORTRAIT && entry <= KEY_BINDING_LAST_PORTRAIT)
            OnPortraitLClick(static_cast<unsigned int>(entry - KEY_BINDING_FIRST_PORTRAIT));
    }
}

void CScreenStore::FocusChatEditBox() {
    if (store_screen::Multiplayer()) uiFocusTextEdit(CHAT_FIELD);
}

void CScreenStore::TimerAsynchronousUpdate() {
    if (g_pKorvanQuorin == nullptr) return;
    // The world screen keeps getting its asynchronous update while the store is shown, so it does
    // not stand still behind the panels.
    if (CScreenWorld* world = World()) world->AsynchronousUpdate(0);
    UpdateCursorShape(0);
    if (g_pKorvanQuorin->m_pObjectCursor != nullptr) g_pKorvanQuorin->m_pObjectCursor->CursorUpdate();
}

void CScreenStore::TimerSynchronousUpdate() {
    CVanGame* game = store_screen::Game();
    if (game == nullptr) return;
    m_backdrop.Draw(game->GetVisibleArea());
    CKorvanEngine::TimerSynchronousUpdate();
}

// --- The visit --------------------------------------------------------------------------------

bool CScreenStore::StartStore(const CAIObjectType& keeper, const CAIObjectType& customer, const CResRef& store) {
    // Leftovers of an earlier visit go first, the bag before the store. The new name may only be
    // stored after DeleteStore, which empties m_cResStore.
    if (m_pBag != nullptr) CloseBag(1);
    if (m_pStore != nullptr) DeleteStore();
    m_cResStore = store;
    m_cAIProprietor = keeper;
    m_cAICustomer = customer;
    m_nTavernRumor = m_nTempleRumor = -1;
    m_nRoomType = ROOMTYPE_NONE;
    m_pStore = std::make_unique<CStore>();
    if (!LoadForRole(*m_pStore, store, 0)) return false;
    store_screen::Post(new CMessageSetInStore(1, customer.m_instance, customer.m_instance));

    CVanGame* game = store_screen::Game();
    if (game != nullptr) {
        const int portrait = game->GetCharacterPortraitNum(customer.m_instance);
        if (portrait >= 0) SetSelectedCharacter(portrait);
    }
    // The charisma stays 9 when nobody suitable is found. In multiplayer or at a container the
    // customer's own value counts; elsewhere it is that of the first party member in portrait
    // order who is in range. If portrait 0 is in another area and portrait 1 stands with the
    // keeper, portrait 1 sets it, whoever opened the store.
    m_nCustomerCharisma = 9;
    if (game != nullptr) {
        if (store_screen::Multiplayer() || IsContainer()) {
            const int portrait = game->GetCharacterPortraitNum(customer.m_instance);
            if (portrait >= 0 && portrait < CVanGame::MAX_PARTY)
                if (const CGameSprite* member = game->GetPartyMember(portrait))
                    m_nCustomerCharisma =
                        static_cast<uint8_t>(member->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_CHR));
        } else {
            for (int portrait = 0; portrait < game->m_nCharacters && portrait < CVanGame::MAX_PARTY; ++portrait) {
                if (!IsCharacterInRange(static_cast<int16_t>(portrait))) continue;
                if (const CGameSprite* member = game->GetPartyMember(portrait)) {
                    m_nCustomerCharisma =
                        static_cast<uint8_t>(member->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_CHR));
                    break;
                }
            }
        }
    }

    // All buttons are blanked first, since the last visit may have filled more of them than this
    // one will.
    for (int& panel : m_nPanelButtonPanelId)
        panel = NO_PANEL;
    const uint32_t flags = m_pStore->GetStoreFlags();
    const bool buySell = (flags & (FLAG_SELLS | FLAG_BUYS)) != 0;
    int next = 0;
    // Present panels are packed from the left without gaps, and those beyond the last button are
    // dropped. A tavern that identifies but neither buys nor sells gets drinks on button 0,
    // identify on button 1 and NO_PANEL on the rest.
    const auto add = [&](bool present, int panel) {
        if (present && next < NUM_BOTTOMBUTTONS) m_nPanelButtonPanelId[next++] = panel;
    };
    switch (m_pStore->GetStoreType()) {
    case KIND_STORE:
    case KIND_CONTAINER:
        add(true, PANEL_BUYSELL);
        add((flags & FLAG_IDENTIFIES) != 0, PANEL_IDENTIFY);
        add((flags & FLAG_HEALING) != 0, PANEL_HEALING);
        break;
    case KIND_TAVERN:
        add(true, PANEL_DRINKS);
        add(buySell, PANEL_BUYSELL);
        add((flags & FLAG_IDENTIFIES) != 0, PANEL_IDENTIFY);
        break;
    case KIND_INN:
        add(true, PANEL_ROOMS);
        add(buySell, PANEL_BUYSELL);
        add((flags & FLAG_DRINKS) != 0, PANEL_DRINKS);
        break;
    case KIND_TEMPLE:
        add(true, PANEL_HEALING);
        add((flags & FLAG_NO_DONATIONS) == 0, PANEL_DONATE);
        add(buySell, PANEL_BUYSELL);
        add((flags & FLAG_IDENTIFIES) != 0, PANEL_IDENTIFY);
        break;
    default:
        break;
    }
    m_bStoreStarted = 1;
    return true;
}

// The visit ends before the engine changes, so the EndVisit in EngineDeactivated then finds no
// store and nothing is written or released twice.
void CScreenStore::StopStore() {
    EndVisit();
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetActiveEngine() == this)
        g_pKorvanQuorin->SelectEngine(g_pKorvanQuorin->GetEngineWorld());
}

// Can be called repeatedly: without a store it only clears the started flag. The bag is closed
// before the store is written, and the release and the message go out before DeleteStore empties
// m_cResStore.
void CScreenStore::EndVisit() {
    if (m_pStore != nullptr) {
        if (m_pBag != nullptr) CloseBag(1);
        switch (store_screen::Role()) {
        case store_screen::CRole::SINGLE:
            if (Loaded(*m_pStore)) m_pStore->Marshal();
            break;
        case store_screen::CRole::HOST:
            if (CVanGame* game = store_screen::Game()) game->ReleaseServerStore(m_cResStore);
            break;
        case store_screen::CRole::CLIENT:
            store_screen::Post(new CMessageStoreRelease(m_cResStore, -1, -1));
            break;
        }
        store_screen::Post(new CMessageSetInStore(0, m_cAICustomer.m_instance, m_cAICustomer.m_instance));
        DeleteStore();
    }
    m_bStoreStarted = 0;
}

// Frees without writing back or telling the host; EndVisit does both beforehand. The running costs
// are zeroed because they belonged to rows that are now gone.
void CScreenStore::DeleteStore() {
    // Party rows own their items only while a bag is open; rows go before the stores.
    FreeRows(m_lGroupItems, 0);
    FreeRows(m_lStoreItems, 0);
    m_lSpellItems.clear();
    m_lIdentifyItems.clear();
    m_pBag.reset();
    m_pStore.reset();
    m_cResStore = CResRef();
    m_bStoreStarted = 0;
    m_nStoreCost = m_nGroupCost = m_nSpellCost = m_nIdentifyCost = 0;
}

// writeBack matters only to a single player; a host or client releases the bag either way. The
// party rows are emptied here, so a caller that keeps the store open refreshes the lists
// afterwards with UpdateStoreItems.
void CScreenStore::CloseBag(int writeBack) {
    if (m_pBag == nullptr) return;
    switch (store_screen::Role()) {
    case store_screen::CRole::SINGLE:
        // A bag that never loaded has nothing to write back (and must not become a resource).
        if (writeBack != 0 && Loaded(*m_pBag)) m_pBag->Marshal();
        break;
    case store_screen::CRole::HOST:
        if (CVanGame* game = store_screen::Game()) game->ReleaseServerStore(m_pBag->GetResRef());
        break;
    case store_screen::CRole::CLIENT:
        store_screen::Post(new CMessageStoreRelease(m_pBag->GetResRef(), -1, -1));
        break;
    }
    // The bag's rows own copies of its items.
    FreeRows(m_lGroupItems, 0);
    m_pBag.reset();
}

int CScreenStore::GetDefaultMainPanel() const {
    if (m_pStore == nullptr) return PANEL_BUYSELL;
    switch (m_pStore->GetStoreType()) {
    case KIND_STORE:
    case KIND_CONTAINER:
        return PANEL_BUYSELL;
    case KIND_TAVERN:
        return PANEL_DRINKS;
    case KIND_INN:
        return PANEL_ROOMS;
    case KIND_TEMPLE:
        // A temple opens on donations unless its flags forbid them, although StartStore puts
        // healing on its first button.
        return (m_pStore->GetStoreFlags() & FLAG_NO_DONATIONS) != 0 ? PANEL_HEALING : PANEL_DONATE;
    case KIND_NONE:
        return NO_PANEL;
    default:
        return PANEL_BUYSELL;
    }
}

void CScreenStore::SetStartingPanel(int panel) {
    if (m_pBag != nullptr) {
        CloseBag(1);
        UpdateStoreItems();
    }
    if (g_lua == nullptr) return;
    // IsCharacterInRange reads this global back to learn whether the healing panel is showing.
    lua_pushinteger(g_lua, panel);
    lua_setglobal(g_lua, "storeCurMenuId");
}

// --- Panel buttons ------------------------------------------------------------------------------

const char* CScreenStore::GetMenuName(unsigned int panel) {
    // Ids above 0x7FFFFFFF would turn negative in the cast, so they are refused: -1 passed as
    // unsigned arrives as 4294967295 and gives nullptr.
    const CPanelInfo* info = panel <= 0x7FFFFFFF ? FindPanel(static_cast<int>(panel)) : nullptr;
    return info != nullptr ? info->menu : nullptr;
}

int CScreenStore::GetPanelSequence(int panel) {
    const CPanelInfo* info = FindPanel(panel);
    return info != nullptr ? info->sequence : 0;
}

int CScreenStore::GetPanelToolTip(int panel) {
    const CPanelInfo* info = FindPanel(panel);
    return info != nullptr ? info->toolTip : -1;
}

int CScreenStore::GetPanelButtonPanelId(int index) const {
    // The empty store name is the sign that no visit is on. DeleteStore leaves the button array as
    // it was, so without this test the old panels would still be reported.
    if (m_cResStore == CResRef() || index < 0 || index >= NUM_BOTTOMBUTTONS) return NO_PANEL;
    return m_nPanelButtonPanelId[index];
}

bool CScreenStore::GetPanelButtonEnabled(int index) const { return GetPanelButtonPanelId(index) != NO_PANEL; }

int CScreenStore::GetPanelButtonSequence(int index) const { return GetPanelSequence(GetPanelButtonPanelId(index)); }

int CScreenStore::GetPanelButtonToolTip(int index) const { return GetPanelToolTip(GetPanelButtonPanelId(index)); }

int CScreenStore::GetPanelButtonId(unsigned int panel) const {
    for (int index = 0; index < NUM_BOTTOMBUTTONS; ++index)
        if (GetPanelButtonPanelId(index) != NO_PANEL &&
            static_cast<unsigned int>(GetPanelButtonPanelId(index)) == panel)
            return index;
    return -1;
}

void CScreenStore::GetStoreIcon(CResRef& icon) const {
    icon = CResRef();
    if (m_pStore == nullptr) return;
    switch (m_pStore->GetStoreType()) {
    case KIND_STORE:
        icon = CResRef("STORSTOR");
        break;
    case KIND_TAVERN:
        icon = CResRef("STORTVRN");
        break;
    case KIND_INN:
        icon = CResRef("STORINN");
        break;
    case KIND_TEMPLE:
        icon = CResRef("STORTMPL");
        break;
    case KIND_CONTAINER:
        icon = CResRef("STORBAG");
        break;
    default:
        break;
    }
}

// --- Customer and range -----------------------------------------------------------------------

bool CScreenStore::IsCharacterInRange(int16_t portrait) const {
    const CVanGame* game = store_screen::Game();
    if (game == nullptr || portrait < 0 || portrait >= CVanGame::MAX_PARTY) return false;
    CGameSprite* member = game->GetPartyMember(portrait);
    // At a container only the customer who opened it is in range, whatever the others' positions.
    if (IsContainer() && (member == nullptr || member->m_id != m_cAICustomer.m_instance)) return false;
    const CGameObject* keeper = FindObject(m_cAIProprietor.m_instance);
    if (keeper == nullptr || member == nullptr) return false;
    // Two missing areas do not count as the same place, hence the null test.
    if (member->m_pArea != nullptr && member->m_pArea == keeper->m_pArea) return true;
    if (g_lua == nullptr) return false;
    lua_getglobal(g_lua, "storeCurMenuId");
    // On the healing panel a member with 0 or fewer hit points counts as in range even away from
    // the keeper's area, so that the fallen can still be chosen there. The pop below keeps the Lua
    // stack level.
    const bool healing = lua_isnumber(g_lua, -1) && lua_tointeger(g_lua, -1) == PANEL_HEALING;
    lua_pop(g_lua, 1);
    return healing && member->m_baseStats.m_hitPoints <= 0;
}

bool CScreenStore::IsCharacterViewable(int16_t) const {
    // The portrait argument is not used; the answer is about the selected character. In
    // multiplayer that character must belong to the local player.
    const CGameSprite* member = SelectedCharacter();
    if (member == nullptr) return false;
    return !store_screen::Multiplayer() || member->m_remotePlayerID == g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer;
}

bool CScreenStore::IsSpriteOrderable() const {
    CGameSprite* member = SelectedCharacter();
    return member != nullptr && member->Orderable(0) != 0;
}

void CScreenStore::OnPortraitLClick(unsigned int portrait) {
    // The size test comes before the narrowing to 16 bits; otherwise 65536 would become 0 and
    // select the first portrait.
    if (portrait >= static_cast<unsigned int>(CVanGame::MAX_PARTY) ||
        !IsCharacterInRange(static_cast<int16_t>(portrait)))
        return;
    SetSelectedCharacter(static_cast<int>(portrait));
    if (store_screen::Multiplayer() && g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cKorvanMessage.UpdateDemandCharacters(0, static_cast<int16_t>(portrait), 0, 0);
    if (m_pBag != nullptr) {
        CloseBag(1);
        UpdateStoreItems();
    }
    UpdateBuySellPanel();
    UpdateIdentifyPanel();
    UpdateBuySpellPanel();
}

// --- Leaving ----------------------------------------------------------------------------------

bool CScreenStore::IsMainDoneButtonClickable() const {
    const CScreenWorld* world = World();
    return world != nullptr && world->m_bInControlOfStore != 0;
}

void CScreenStore::OnMainDoneButtonClick() {
    CScreenWorld* world = World();
    if (world == nullptr || world->m_bInControlOfStore == 0) return;
    CWarp* next = world;
    // The next screen is chosen while the store still exists, because IsContainer needs it. Done
    // leads from a container to the inventory, while Cancel goes to the world in every case.
    if (IsContainer() && g_pKorvanQuorin->GetEngineInventory() != nullptr) next = g_pKorvanQuorin->GetEngineInventory();
    if (g_pKorvanQuorin->GetActiveEngine() != next) g_pKorvanQuorin->SelectEngine(next);
    world->StopStore();
}

void CScreenStore::OnMainCancelButtonClick() {
    CScreenWorld* world = World();
    if (world == nullptr || world->m_bInControlOfStore == 0) return;
    if (g_pKorvanQuorin->GetActiveEngine() != world) g_pKorvanQuorin->SelectEngine(world);
    world->StopStore();
}

// --- Lua accessors ----------------------------------------------------------------------------

bool CScreenStore::IsContainer() const { return m_pStore != nullptr && m_pStore->GetStoreType() == KIND_CONTAINER; }

bool CScreenStore::IsStealEnabled() const {
    // The cheap null and flag tests stand last, but the store pointer is still checked before its
    // flags are read.
    return IsCharacterViewable(static_cast<int16_t>(m_nSelectedCharacter)) && IsThiefSelected() &&
           m_pStore != nullptr && (m_pStore->GetStoreFlags() & FLAG_STEALING) != 0;
}

void CScreenStore::SetRoomType(int type) {
    m_nRoomType = type;
    UpdateRentRoomPanel();
}

uint32_t CScreenStore::GetStoreName() const { return m_pStore != nullptr ? m_pStore->GetStoreName() : 0; }

void CScreenStore::SetRequesterAmount(unsigned int amount) {
    // The amount is not kept in this class but under this global name, which GetRequesterAmount
    // reads, so both must use the same spelling.
    store_screen::SetGlobalAmount("storeRequesterAmountEdit", amount);
}

unsigned int CScreenStore::GetRequesterAmount() const { return store_screen::GlobalAmount("storeRequesterAmountEdit"); }
