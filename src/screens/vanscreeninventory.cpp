/*
 * Runs the inventory screen from opening to closing and answers what lies in a slot and which
 * sound a swap makes. EngineActivated pauses a running single-player world and pushes the menu,
 * the two timer updates then advance and draw the frame, and EngineDeactivated undoes the pause
 * and pops the menu. Most queries go through m_nSelectedCharacter, which PartyMember turns into a
 * creature that may be null. Slot ids are translated by MapButtonIdToInventoryId into equipment
 * slots, while ground ids go to the pile under the shown member. Messages reach the menu through
 * Lua globals.
 */
#include "screens/vanscreeninventory.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "core/QuIni.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiDraw.h"
#include "ui/uiInput.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

// The array must keep exactly NUM_SLOTS entries: an extra one does not compile, but a missing one
// would silently leave a trailing 0, which is no slot id.
const int CScreenInventory::SLOT_ID[NUM_SLOTS] = {1,  2,  3,  4,  5,  6,  7,  11, 12, 13, 14, 15, 16, 17, 68,
                                                  69, 70, 71, 72, 73, 74, 75, 22, 24, 25, 26, 23, 21, 30, 31,
                                                  32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45};

CVanGame* CScreenInventory::SessionGame() {
    return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
}

CGameSprite* CScreenInventory::PartyMember(int index) {
    CVanGame* game = SessionGame();
    // The index is held against the party count and against MAX_PARTY, so a count above the limit
    // cannot lead to a read past the portrait array.
    if (game == nullptr || index < 0 || index >= game->m_nCharacters || index >= CVanGame::MAX_PARTY) return nullptr;
    return CGameSprite::FindByHandle(game->m_characterPortraits[index]);
}

int CScreenInventory::PartySize() {
    const CVanGame* game = SessionGame();
    return game != nullptr ? std::min<int>(game->m_nCharacters, CVanGame::MAX_PARTY) : 0;
}

// False without an application object as well, so the code behind a true result may use
// g_pKorvanQuorin without another null test.
bool CScreenInventory::SinglePlayer() { return g_pKorvanQuorin != nullptr && !g_pKorvanQuorin->IsMultiplayer(); }

void CScreenInventory::PopupInfo(int strref) {
    if (g_lua != nullptr) uiPushDialog(0, static_cast<uint32_t>(strref));
}

CScreenInventory::CScreenInventory() {
    SetupFullKeyboardInput(m_pVirtualKeys, m_pVirtualKeysFlags, FULL_KEYBOARD_KEYS);
}

// The screen owns the held item, so one still in the hand is freed here; deleting null does
// nothing.
CScreenInventory::~CScreenInventory() { delete m_pTempItem; }

// --- Life cycle -------------------------------------------------------------------------------

void CScreenInventory::EngineActivated() {
    CheckMultiPlayerViewable();
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (SinglePlayer() && world != nullptr) {
        // The earlier pause state is remembered because TogglePauseGame flips the state: toggling
        // a world that is already paused would set it running. EngineDeactivated reads the same
        // flag.
        m_bWorldWasPaused = world->m_bPaused != 0 ? 1 : 0;
        if (m_bWorldWasPaused == 0) {
            world->TogglePauseGame(0, 1, 0, 0, 0);
            SetErrorString(STRREF_PAUSED, 0);
        }
    }
    // This runs after the pause text on purpose of order: both write the same message line, so the
    // returned-item notice is the one left standing.
    if (m_bTempItemReturned != 0) {
        SetErrorString(STRREF_ITEM_RETURNED, 0);
        m_bTempItemReturned = 0;
    }
    UpdateCursorShape(0);
    m_nGroundPageStart = 0;
    // Forgetting the fetched marks makes the piles be looked up again for this opening, since the
    // party may have moved since the last one.
    for (int32_t& fetched : m_bGroundPileFetched)
        fetched = 0;
    uiPush("INVENTORY");
}

void CScreenInventory::EngineDeactivated() {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    // Toggles back only what EngineActivated toggled. With m_bWorldWasPaused at 1 the world was
    // paused before the screen opened and stays paused.
    if (SinglePlayer() && world != nullptr && m_bWorldWasPaused == 0) world->TogglePauseGame(0, 1, 0, 0, 0);
    uiKillCapture();
    uiPop("INVENTORY");
    // Drops the kept picture of the world, so the next opening does not start from an outdated
    // one.
    m_backdrop.Forget();
}

void CScreenInventory::EngineGameInit() {
    m_nSelectedCharacter = 0;
    // An item still held belonged to the session before: it goes with it.
    delete m_pTempItem;
    // The pointer must be nulled after the delete, because the destructor and a later session
    // start delete it again.
    m_pTempItem = nullptr;
    m_nTempItemCharacter = -1;
    m_nTempItemSlot = -1;
    m_cResLearnSpell = CResRef();
    m_nLearnSpellCountdown = 0;
    m_bTempItemReturned = 0;
}

void CScreenInventory::UnPauseGame() {
    if (!SinglePlayer()) return;
    const CVanGame* game = SessionGame();
    if (game == nullptr || game->m_options.m_nDifficultyMultiplier < 0) return;
    SetErrorString(STRREF_PAUSED, 0);
}

void CScreenInventory::CheckMultiPlayerViewable() {
    // Starts from "not viewable", so each early return below is a refusal. The result is a
    // snapshot: it has to be computed again when the shown character changes.
    m_bMultiPlayerViewable = 0;
    CGameSprite* shown = ShownCharacter();
    if (shown == nullptr || shown->Orderable(1) == 0) return;
    constexpr int INVENTORY_BUTTON = 15;
    if (shown->GetActiveStats().m_disabledButtons[INVENTORY_BUTTON] != 0) return;
    if (SinglePlayer()) {
        m_bMultiPlayerViewable = 1;
        return;
    }
    const CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    // The owner of the character and the host need no further permission; other players go on to
    // the leader test.
    if (shown->m_remotePlayerID == network.m_idLocalPlayer || network.m_bHosting != 0) {
        m_bMultiPlayerViewable = 1;
        return;
    }
    const CVanGame* game = SessionGame();
    const int slot = network.FindPlayerLocationByID(network.m_idLocalPlayer, 0);
    // The player's location indexes the permission array, so a player who was not found or a value
    // past MAX_PLAYERS ends here with the refusal in place.
    if (game == nullptr || slot < 0 || slot >= CMultiplayerSettings::MAX_PLAYERS) return;
    m_bMultiPlayerViewable =
        game->m_multiplayerSettings.m_playerPermissions[slot].GetSinglePermission(CGamePermission::LEADER) != 0 ? 1 : 0;
}

bool CScreenInventory::IsSpriteOrderable() const {
    const CGameSprite* shown = ShownCharacter();
    return shown != nullptr && shown->Orderable(0) != 0;
}

void CScreenInventory::OnPortraitLClick(unsigned int portrait) {
    // The comparison is unsigned, so a negative index passed in by a caller becomes a huge number
    // and is rejected too.
    if (portrait >= static_cast<unsigned int>(PartySize())) return;
    CGameSprite* member = PartyMember(static_cast<int>(portrait));
    if (member == nullptr) return;
    // The selection has to change before CheckMultiPlayerViewable, which judges the character
    // selected at that moment. The ground page goes back to the first because the new member
    // stands at another pile.
    m_nSelectedCharacter = static_cast<int32_t>(portrait);
    CheckMultiPlayerViewable();
    m_nGroundPageStart = 0;
    UpdateCursorShape(0);
    if (g_lua != nullptr) {
        // The Lua global "id" is switched to the new member before its record is rebuilt, so the
        // menu's id and the record refer to the same creature.
        lua_pushinteger(g_lua, member->m_id);
        lua_setglobal(g_lua, "id");
    }
    member->UpdateLuaStats();
}

// --- Input ------------------------------------------------------------------------------------

void CScreenInventory::OnLButtonDown(CPoint point) {
    m_ptMousePosition = point;
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->m_bButtonDown = 1;
}

void CScreenInventory::OnLButtonUp(CPoint point) {
    m_ptMousePosition = point;
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->m_bButtonDown = 0;
}

void CScreenInventory::OnKeyDown(int count) {
    constexpr int KEY_ESCAPE = 27;
    // The count is capped at the size of m_pVirtualKeysFlags, so a larger one cannot read past the
    // array.
    for (int i = 0; i < count && i < FULL_KEYBOARD_KEYS; ++i) {
        const int key = m_pVirtualKeysFlags[i];
        if (key == KEY_ESCAPE) {
            if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetEngineWorld() != nullptr)
                SelectEngine(g_pKorvanQuorin->GetEngineWorld());
            // Escape does not end the loop: keys that follow it in the same batch are still
            // handled.
            continue;
        }
        if (key == SDLK_PRINTSCREEN) {
            if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->RequestScreenshot();
            continue;
        }
        OnKeyMapAction(FindKeyMapEntry(key, m_bCtrlKeyDown));
    }
}

void CScreenInventory::OnRestButtonClick() { RestPartyFromScreen(); }

// --- The frame --------------------------------------------------------------------------------

void CScreenInventory::TimerAsynchronousUpdate() {
    if (g_pKorvanQuorin == nullptr) return;
    // The world is not the active engine now, so its logic update has to be driven from here, or
    // an unpaused multiplayer world would stand still.
    if (CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld()) world->AsynchronousUpdate(0);
    // DelayLearnSpellCheck sets 1: the first tick lowers it to 0, the second shows the result and
    // stores -1. Negative values match neither branch, which keeps the result from being shown
    // again on later ticks.
    if (m_nLearnSpellCountdown > 0) {
        --m_nLearnSpellCountdown;
    } else if (m_nLearnSpellCountdown == 0) {
        ShowLearnSpellResult();
        m_nLearnSpellCountdown = -1;
    }
    UpdateCursorShape(0);
    if (g_pKorvanQuorin->m_pObjectCursor != nullptr) g_pKorvanQuorin->m_pObjectCursor->CursorUpdate();
}

void CScreenInventory::TimerSynchronousUpdate() {
    CVanGame* game = SessionGame();
    if (game == nullptr) return;
    // The backdrop goes first so that what the base class draws afterwards lies on top of it.
    m_backdrop.Draw(game->GetVisibleArea());
    CKorvanEngine::TimerSynchronousUpdate();
}

// --- The message line and the record ------------------------------------------------------------

void CScreenInventory::SetErrorString(int strref, uint32_t /*colour*/) {
    STR_RES entry;
    // For -1 and 0 nothing is fetched, so the entry stays as constructed and its text replaces the
    // old message.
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

void CScreenInventory::SetItemCompareString(const CString& text, uint32_t /*colour*/) {
    if (g_lua == nullptr) return;
    // Writes the same global as SetErrorString, so whichever is called last is what the line
    // shows. The length is passed along, so Lua does not search for a terminating zero.
    lua_pushlstring(g_lua, static_cast<const char*>(text), static_cast<size_t>(text.GetLength()));
    lua_setglobal(g_lua, "TEXT_inventoryError");
}

void CScreenInventory::UpdateLua() {
    if (g_pKorvanQuorin == nullptr) return;
    // The cast gives null when the active engine is of another kind. The character comes from the
    // active screen's selection, which need not be this screen's own.
    auto* active = dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine());
    if (active == nullptr) return;
    if (CGameSprite* creature = PartyMember(active->GetSelectedCharacter(0))) creature->UpdateLuaStats();
}

int CScreenInventory::IsCharacterDead(int index) const {
    const CGameSprite* member = PartyMember(index);
    return member != nullptr && member->IsDead() ? 1 : 0;
}

void CScreenInventory::ClearPortraitHighlighting() {
    // PartySize is already limited to MAX_PARTY, and members that cannot be found are skipped.
    for (int i = 0; i < PartySize(); ++i)
        if (CGameSprite* member = PartyMember(i)) member->m_bPortraitHighlight = 0;
}

void CScreenInventory::DelayLearnSpellCheck(const CResRef& spell) {
    m_cResLearnSpell = spell;
    m_nLearnSpellCountdown = 1;
}

void CScreenInventory::CancelLearnSpellCheck() {
    m_cResLearnSpell = CResRef();
    m_nLearnSpellCountdown = 0;
}

CGameSprite* CScreenInventory::ShownCharacter() const { return PartyMember(m_nSelectedCharacter); }

// --- Slot ids ---------------------------------------------------------------------------------

CString CScreenInventory::GetButtonString(int id) {
    static const char* const WORN[] = {"armor", "gauntlets", "helmet", "amulet"};                    // 11..14
    static const char* const BELT[] = {"belt", "ringleft", "ringright", "cloak", "boots", "shield"}; // 21..26
    CString name;
    // The number in the name is the id minus the first id of its range: 3 gives "weapon2", 35
    // gives "group5" and 70 gives "ground2". The Lua tables are keyed by these names, so a changed
    // spelling would break the lookup.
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
    } else if (IsGroundId(id)) {
        name.Format("ground%d", id - GROUND_FIRST_ID);
    }
    return name;
}

int CScreenInventory::IsSlotValid(unsigned id) const {
    if (id < 1 || id > 4) return 1;
    CVanGame* game = SessionGame();
    if (game == nullptr) return 1;
    // With two quick weapon slots, ids 1 and 2 are valid while 3 and 4 are not.
    return static_cast<int>(id) <= game->GetNumQuickWeaponSlots(static_cast<int16_t>(m_nSelectedCharacter)) ? 1 : 0;
}

void CScreenInventory::MapButtonIdToItemInfo(int id, CItem*& item, uint32_t& name, CResRef& icon, CResRef& resRef,
                                             uint16_t& count) {
    // The outputs are reset before the first early return, so a caller never reads leftovers when
    // the id has no item, the session is gone or the pile cannot be fetched.
    item = nullptr;
    name = 0xFFFFFFFF;
    icon = CResRef();
    resRef = CResRef();
    count = 0;
    CVanGame* game = SessionGame();
    if (game == nullptr) return;
    // Ground ids map to -1 here and fall through to the pile lookup; ids such as 8 that belong to
    // neither group leave at the IsGroundId test.
    const int slot = MapButtonIdToInventoryId(id);
    if (slot >= 0) {
        if (ShownCharacter() != nullptr)
            game->InventoryInfoPersonal(static_cast<int16_t>(m_nSelectedCharacter), static_cast<int16_t>(slot), item,
                                        name, icon, resRef, count);
        return;
    }
    if (!IsGroundId(id)) return;
    const int32_t pile = FetchGroundPile(static_cast<int16_t>(m_nSelectedCharacter), 0);
    // With the page start at 8, id 70 is index 8 + 70 - 68 = 10 in the pile. The sum is made in 64
    // bits and checked against INT16_MAX, since the cast below would otherwise wrap to a wrong
    // index.
    const int64_t index = static_cast<int64_t>(m_nGroundPageStart) + id - GROUND_FIRST_ID;
    if (pile == -1 || index > INT16_MAX) return;
    game->InventoryInfoGround(pile, static_cast<int16_t>(index), item, name, icon, resRef, count);
}

CItem* CScreenInventory::GetItemOfSlotId(int id) {
    CItem* item = nullptr;
    uint32_t name = 0;
    CResRef icon, resRef;
    uint16_t count = 0;
    MapButtonIdToItemInfo(id, item, name, icon, resRef, count);
    return item;
}

int CScreenInventory::IsSlotFull(int id) {
    const int slot = MapButtonIdToInventoryId(id);
    if (slot >= 0) {
        const CGameSprite* shown = ShownCharacter();
        // Worn and carried slots are read straight from the equipment array. Ground slots need the
        // lookup below, which may fetch the pile first.
        return shown != nullptr && shown->m_equipment.m_items[slot] != nullptr ? 1 : 0;
    }
    return IsGroundId(id) && GetItemOfSlotId(id) != nullptr ? 1 : 0;
}

// --- Take and drop sounds -----------------------------------------------------------------------

namespace {

struct CSwapSounds {
    const char* take;
    const char* drop;
};

constexpr CSwapSounds SOUND_GENERIC = {"GAM_21A", "GAM_21B"};
constexpr CSwapSounds SOUND_CLOAK = {"GAM_36A", "GAM_36B"};

// The built-in take and drop sounds of the item types 0..38 (armour is chosen by its look).
CSwapSounds BuiltInSounds(const CItem& item) {
    // The item type is the index, so rows must stay in order: inserting one in the middle would
    // shift the sounds of the types after it.
    static constexpr CSwapSounds BY_TYPE[] = {
        SOUND_GENERIC,          {"GAM_14A", "GAM_14B"}, SOUND_GENERIC,
        {"GAM_18A", "GAM_18B"}, {"GAM_18A", "GAM_18B"}, {"GAM_20A", "GAM_20B"},
        {"GAM_18A", "GAM_18B"}, {"GAM_22A", "GAM_22B"}, {"GAM_23A", "GAM_23B"},
        {"GAM_38A", "GAM_38B"}, {"GAM_43A", "GAM_43B"}, {"GAM_25A", "GAM_25B"},
        {"GAM_26A", "GAM_26B"}, SOUND_GENERIC,          {"GAM_27A", "GAM_27B"},
        {"GAM_28A", "GAM_28B"}, {"GAM_29A", "GAM_29B"}, {"GAM_30A", "GAM_30B"},
        {"GAM_31A", "GAM_31B"}, {"GAM_41A", "GAM_41B"}, {"GAM_41A", "GAM_41B"},
        {"GAM_33A", "GAM_33B"}, {"GAM_34A", "GAM_34B"}, {"GAM_34A", "GAM_34B"},
        SOUND_GENERIC,          {"GAM_33A", "GAM_33B"}, {"GAM_39A", "GAM_39B"},
        {"GAM_40A", "GAM_40B"}, SOUND_GENERIC,          {"GAM_39A", "GAM_39B"},
        {"GAM_32A", "GAM_32B"}, {"GAM_20A", "GAM_20B"}, SOUND_CLOAK,
        {"GAM_37A", "GAM_37B"}, {"GAM_24A", "GAM_24B"}, {"GAM_39A", "GAM_39B"},
        SOUND_GENERIC,          {"GAM_25A", "GAM_25B"}, SOUND_GENERIC,
    };
    static_assert(sizeof BY_TYPE / sizeof BY_TYPE[0] == 39);
    const uint16_t type = item.GetItemType();
    // Type 2 is decided by its look and never reaches its table entry.
    if (type == 2) {
        const uint16_t look = item.GetAnimationType();
        // The look packs two characters, the first in the high byte: 0x4132 is 'A' then '2' and
        // gives the GAM_15 pair. A leading 'W' gives the cloak pair whatever follows.
        const char first = static_cast<char>(look >> 8), second = static_cast<char>(look & 0xFF);
        if (first == 'W' || first == 'w') return SOUND_CLOAK;
        if (first != 'A' && first != 'a') return SOUND_GENERIC;
        if (second == '2') return {"GAM_15A", "GAM_15B"};
        if (second == '3') return {"GAM_16A", "GAM_16B"};
        if (second == '4') return {"GAM_17A", "GAM_17B"};
        return SOUND_GENERIC;
    }
    // Types of 39 and above are past the table and get the generic pair.
    return type < sizeof BY_TYPE / sizeof BY_TYPE[0] ? BY_TYPE[type] : SOUND_GENERIC;
}

} // namespace

void CScreenInventory::PlaySwapSound(const CItem* dropped, const CItem* taken) {
    const CResRef sound = GetSwapSound(dropped, taken);
    if (!sound.GetResRefStr().IsEmpty()) PlayGUISound(sound);
}

CResRef CScreenInventory::GetSwapSound(const CItem* dropped, const CItem* taken) {
    // A swap that both drops and takes makes one sound, that of the dropped item; the taken item
    // counts only when nothing is dropped.
    const CItem* item = dropped != nullptr ? dropped : taken;
    if (item == nullptr) return CResRef();
    const bool drop = dropped != nullptr;
    const CVanGame* game = SessionGame();
    const int type = item->GetItemType();
    CResRef sound;
    if (game != nullptr)
        sound = drop ? game->m_ruleTables.GetItemDropSound(type) : game->m_ruleTables.GetItemTakeSound(type);
    const CString named = sound.GetResRefStr();
    // The rule table may leave a type without a sound, either empty or as the text "0"; both fall
    // back to the built-in pair. A dropped item of type 11 without a table sound therefore gives
    // "GAM_25B", a taken one "GAM_25A".
    if (named.IsEmpty() || named == "0") {
        const CSwapSounds builtIn = BuiltInSounds(*item);
        sound = CResRef(drop ? builtIn.drop : builtIn.take);
    }
    return sound;
}
