// The world screen's keyboard: the player's key map turned into party commands, the keys that
// work without a binding, keyboard scrolling, the portrait and group keys, the cheat console's
// toggle and the help overlay's stored selection.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/vantorix.h"
#include "creature/cbuttondata.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessage.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessageworld.h"
#include "net/cmultiplayersettings.h"
#include "object/cgamedialog.h"
#include "screens/vanscreenload.h"
#include "screens/vanscreenoptions.h"
#include "screens/vanscreenworld.h"
#include "script/caitrigger.h"
#include "ui/ui.h"
#include "ui/uiEdit.h"
#include "ui/uiInput.h"
#include "ui/vanbuttonarray.h"

namespace {

constexpr SDL_Keycode KEY_TAB = SDLK_TAB;
constexpr SDL_Keycode KEY_RETURN = SDLK_RETURN;
constexpr SDL_Keycode KEY_ESCAPE = SDLK_ESCAPE;
constexpr SDL_Keycode KEY_SPACE = SDLK_SPACE;
// Either Alt key in the SDL modifier state.
constexpr uint16_t MOD_EITHER_ALT = 0x300;
// The action bar's buttons the key map presses with the function keys and named ability keys.
constexpr int ACTIONBAR_FUNCTION_KEYS = 12;
// The forced wild surge a cancelled action-bar state takes off the leader.
constexpr int32_t OPCODE_FORCE_SURGE = 280;
// The action bar button type that shows while the leader may switch weapons.
constexpr int32_t TYPE_WEAPON_SWITCH = 27;

// Directions of the keyboard scroll rules: up, right, down, left.
enum ScrollKey { SCROLL_UP = 0, SCROLL_RIGHT = 1, SCROLL_DOWN = 2, SCROLL_LEFT = 3 };

// One transition of the scroll state. State 0 is no scroll, and 1 to 8 run clockwise from up: 1
// up, 2 up-right, 3 right, 4 down-right, 5 down, 6 down-left, 7 left, 8 up-left. Odd states are
// single directions and even ones are diagonals.
struct CScrollStep {
    int32_t from;
    int32_t to;
};

// Pressing a direction adds it to the current scroll; releasing it takes it away again.
constexpr CScrollStep SCROLL_PRESS[4][3] = {
    {{0, 1}, {3, 2}, {7, 8}}, {{0, 3}, {1, 2}, {5, 4}}, {{0, 5}, {3, 4}, {7, 6}}, {{0, 7}, {1, 8}, {5, 6}}};
// Rows follow ScrollKey in both tables, so the order of the enum and of the rows must change
// together. With up and right held the state is 2; releasing up finds {2, 3} and leaves a plain
// scroll to the right.
constexpr CScrollStep SCROLL_RELEASE[4][3] = {
    {{1, 0}, {8, 7}, {2, 3}}, {{3, 0}, {2, 1}, {4, 5}}, {{5, 0}, {6, 7}, {4, 3}}, {{7, 0}, {6, 5}, {8, 1}}};

// A state without a rule comes back unchanged. That makes a repeated press harmless (up in state 1
// stays 1), and it lets the first of two opposite keys win: up pressed in state 5 stays 5, and
// releasing up leaves it at 5 too.
int32_t ApplyScrollStep(const CScrollStep (&steps)[3], int32_t state) {
    for (const CScrollStep& step : steps)
        if (step.from == state) return step.to;
    return state;
}

// The scroll direction of an arrow key or keypad 2, 4, 6, 8; -1 for any other key.
int ArrowDirection(SDL_Keycode key) {
    // The result is used as a row number in SCROLL_PRESS and SCROLL_RELEASE, so callers must rule
    // out -1 first.
    switch (key) {
    case SDLK_UP:
    case SDLK_KP_8:
        return SCROLL_UP;
    case SDLK_RIGHT:
    case SDLK_KP_6:
        return SCROLL_RIGHT;
    case SDLK_DOWN:
    case SDLK_KP_2:
        return SCROLL_DOWN;
    case SDLK_LEFT:
    case SDLK_KP_4:
        return SCROLL_LEFT;
    default:
        return -1;
    }
}

// The diagonal scroll state of keypad 1, 3, 7 and 9; 0 for any other key.
int32_t DiagonalState(SDL_Keycode key) {
    // These are whole scroll states, not directions: one key stands for two directions at once, so
    // the step tables are not used for it. State 0 means no scroll, which leaves it free to mean
    // "not a diagonal key".
    switch (key) {
    case SDLK_KP_1:
        return 6;
    case SDLK_KP_3:
        return 4;
    case SDLK_KP_7:
        return 8;
    case SDLK_KP_9:
        return 2;
    default:
        return 0;
    }
}

// The reply number of '1'..'9' and keypad 1..9; 0 for any other key.
int ReplyDigit(SDL_Keycode key) {
    // SDL numbers '1' to '9' consecutively, and keypad 1 to 9 likewise, so a subtraction gives the
    // digit: '3' is SDLK_1 + 2 and yields 3. The 0 keys fall outside both ranges.
    if (key >= SDLK_1 && key <= SDLK_9) return static_cast<int>(key - SDLK_1) + 1;
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<int>(key - SDLK_KP_1) + 1;
    return 0;
}

// The light bit is masked out before the comparison, so a cut scene is recognised whether that bit
// is set or not.
bool InCutScene(uint32_t mode) { return (mode & ~CGameSave::INPUT_MODE_LIGHT_BIT) == CGameSave::INPUT_MODE_CUTSCENE; }

// One shared bit with INPUT_MODE_WORLD_KEYS is enough; this is not a test for equality.
bool InWorldMode(uint32_t mode) { return (mode & CScreenWorld::INPUT_MODE_WORLD_KEYS) != 0; }

bool Multiplayer() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer(); }

// The engine shown, as a game screen; the world screen when none is shown.
CKorvanEngine* ActiveScreen(CScreenWorld* world) {
    // The cast gives null both when no engine is shown and when the engine shown is not a
    // CKorvanEngine; either way the world screen stands in.
    CKorvanEngine* active =
        g_pKorvanQuorin != nullptr ? dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine()) : nullptr;
    return active != nullptr ? active : world;
}

// The result can be null, so each caller checks it before use.
CGameSprite* Leader(const CVanGame& game) { return CGameSprite::FindByHandle(game.m_group.GetGroupLeader()); }

// The party position's creature id, -1 past the party's end.
int32_t PortraitId(const CVanGame& game, int position) {
    // The party count and MAX_PARTY are both checked, so a count larger than the portrait array
    // cannot lead to a read past its end.
    if (position < 0 || position >= game.m_nCharacters || position >= CVanGame::MAX_PARTY) return -1;
    return game.m_characterPortraits[position];
}

// The Lua function's boolean result, false when it is missing or fails.
bool CallLuaBoolean(const char* name) {
    // The stack height is noted first and restored at the end, which drops whatever was left
    // there: the result, the error message or a global that is no function.
    lua_State* L = g_lua;
    if (L == nullptr) return false;
    const int top = lua_gettop(L);
    bool result = false;
    lua_getglobal(L, name);
    if (lua_type(L, -1) == LUA_TFUNCTION) {
        if (lua_pcall(L, 0, 1, 0) == LUA_OK) {
            // Lua counts everything but nil and false as true, so a function that returns 0 gives
            // true here.
            result = lua_toboolean(L, -1) != 0;
        } else {
            SDL_Log("Lua %s failed: %s", name, lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "(no message)");
        }
    }
    lua_settop(L, top);
    return result;
}

// Without a Lua state the value is dropped silently, so callers need no check of their own.
void SetLuaGlobalNumber(const char* name, lua_Integer value) {
    if (g_lua == nullptr) return;
    lua_pushinteger(g_lua, value);
    lua_setglobal(g_lua, name);
}

CPoint MousePosition() { return g_pQuorin != nullptr ? g_pQuorin->m_ptMouse : CPoint(0, 0); }

SDL_Point ToSdl(const CPoint& point) { return SDL_Point{point.x, point.y}; }

} // namespace

// -- The key table and the key map --------------------------------------------------------------

int CScreenWorld::FindKeyIndex(int32_t key, int first) const {
    // Finds the lowest slot from first onwards that holds this key with the present Ctrl state. A
    // key may sit in several slots; passing the last result plus one finds the next, as OnKeyUp
    // does for scrolling.
    const CVanGame* game = Game();
    // Code 0 marks a free slot; no key ever matches one.
    if (game == nullptr || key == 0) return -1;
    // The stored modifier must equal this 0 or 1 exactly: a slot bound with Ctrl does not answer
    // to the bare key, nor a plain slot to the key with Ctrl. Ctrl is read at the time of the
    // call, not at the time of the press.
    const uint32_t ctrl = m_bCtrlKeyDown != 0 ? 1 : 0;
    for (int index = std::max(first, 0); index < CVanGame::KEYMAP_SLOTS; ++index) {
        if (game->m_keymap.keys[index] == static_cast<uint32_t>(key) && game->m_keymap.modifiers[index] == ctrl)
            return index;
    }
    return -1;
}

// Counterpart of DisableKeyRepeat. Both cover the same range of keypad entries and keep
// m_bKeyRepeatOff in step with it.
void CScreenWorld::EnableKeyRepeat() {
    m_bKeyRepeatOff = 0;
    for (int entry = KEY_ENTRY_KEYPAD_FIRST; entry <= KEY_ENTRY_KEYPAD_LAST; ++entry)
        m_keys[entry].SetRepeat(1, 1);
}

void CScreenWorld::DisableKeyRepeat() {
    m_bKeyRepeatOff = 1;
    for (int entry = KEY_ENTRY_KEYPAD_FIRST; entry <= KEY_ENTRY_KEYPAD_LAST; ++entry)
        m_keys[entry].SetRepeat(0, 0);
}

// Sets the repeat values of the arrow entries to 0, while DisableEditKeys sets them to 1. The
// names speak of the edit keys, so "enable" is the call that zeroes the repeat. The argument is
// ignored.
void CScreenWorld::EnableEditKeys(short) {
    for (int entry = KEY_ENTRY_ARROW_FIRST; entry <= KEY_ENTRY_ARROW_LAST; ++entry)
        m_keys[entry].SetRepeat(0, 0);
}

void CScreenWorld::DisableEditKeys() {
    for (int entry = KEY_ENTRY_ARROW_FIRST; entry <= KEY_ENTRY_ARROW_LAST; ++entry)
        m_keys[entry].SetRepeat(1, 1);
}

// The flag is reduced to 0 or 1 and copied to the Lua global, so the member and the scripts'
// toggle agree. Setting the member directly would leave the global behind.
void CScreenWorld::SetHighlightEnabled(int enabled) {
    m_bHighlightEnabled = enabled != 0 ? 1 : 0;
    SetLuaGlobalNumber("highlightButtonToggle", m_bHighlightEnabled);
}

// -- Key press ----------------------------------------------------------------------------------

void CScreenWorld::OnKeyDown(int count) {
    // Handles the first count codes in m_keyFlags. The input mode picks one of three routes: a cut
    // scene takes nothing but Escape, a mode without world keys goes to OnDialogKeyDown, and world
    // mode tries debug keys, then the key map, then the fixed keys.
    CVanGame* game = Game();
    if (game == nullptr) return;
    // The count bounds every index into m_keyFlags below, including those in OnDialogKeyDown,
    // which does not clamp it again.
    count = std::clamp(count, 0, static_cast<int>(CKorvanEngine::FULL_KEYBOARD_KEYS));
    CGameArea* area = game->GetVisibleArea();
    // The mode is read once, so a key that changes it does not alter the route of the keys after
    // it in the same batch.
    const uint32_t mode = game->m_cGameSave.m_inputMode;

    if (InCutScene(mode)) {
        // Escape breaks off the scene only while m_bCutSceneBreak is set, and at most once per
        // batch. All other keys are swallowed.
        if (game->m_bCutSceneBreak != 0 && area != nullptr) {
            for (int i = 0; i < count; ++i) {
                if (m_keyFlags[i] != KEY_ESCAPE) continue;
                BreakCutScene(*game, *area);
                break;
            }
        }
        // Without this, a direction held when the scene began would still be the scroll state
        // during and after it.
        if (area != nullptr) area->m_nKeyScrollState = 0;
        return;
    }
    if (!InWorldMode(mode)) {
        OnDialogKeyDown(count);
        return;
    }

    // Asked once for the whole batch: a key that opens or closes the action bar menu does not
    // change the answer for later keys.
    const bool actionBar = uiIsMenuOnStack(CString(MENU_ACTIONBAR)) != 0;
    for (int i = 0; i < count; ++i) {
        const int32_t key = m_keyFlags[i];
        // Scripts of the selected creatures see every key, the letters as capitals.
        game->m_group.AddTrigger(CAITrigger(CAITrigger::HOTKEY, static_cast<int>(key & ~0x20)));

        // Debug mode switches the cheat keys on, and the permission test after it can switch them
        // off again. The order matters: in a session, a player without the LEADER permission ends
        // up without them even in debug mode.
        if (m_bCheatKeys == 0 && game->m_options.m_bDebugMode != 0) m_bCheatKeys = 1;
        if (Multiplayer()) {
            const int slot = g_pQuorin->m_cNetwork.m_nLocalSlot;
            if (game->m_multiplayerSettings.GetPermission(slot, CGamePermission::LEADER) == 0) m_bCheatKeys = 0;
        }
        // Debug keys come before the key map, so while cheat keys are on, a slot bound with Ctrl
        // does not fire on a press. The first such key also ends the batch.
        if (m_bCheatKeys != 0 && m_bCtrlKeyDown != 0) {
            OnDebugKey(key);
            return;
        }

        // The key map outranks the fixed keys: an F key or arrow that the player has bound does
        // not reach OnUnboundKey. On a press just the lowest matching slot runs.
        const int index = FindKeyIndex(key, 0);
        if (index >= 0) {
            OnKeyCommand(index, actionBar);
            continue;
        }
        // False means the key has no use here, and the rest of the batch is then left unread.
        if (!OnUnboundKey(key, actionBar)) return;
    }
}

void CScreenWorld::BreakCutScene(CVanGame& game, CGameArea& area) {
    (void)game;
    // The three messages carry the area's own id in both id places and are handed over in a fixed
    // order: the trigger, the forced action pick, then cut-scene mode 0. They are not deleted
    // here. Zoom is switched back on directly, not by message.
    CMessageHandler& messages = g_pKorvanQuorin->m_cMessageHandler;
    const int32_t id = area.m_areaAIId;
    messages.AddMessage(new CMessageSetTrigger(CAITrigger(CAITrigger::CUTSCENEBROKEN, 0), id, id), 0);
    messages.AddMessage(new CMessageSetForceActionPick(1, id, id), 0);
    messages.AddMessage(new CMessageCutSceneModeStatus(0, id, id), 0);
    area.m_cVantorix.SetZoomEnabled(1);
}

// Looks a button up by its type, since its position on the bar can differ. A type that is not on
// the bar has no valid position and nothing is pressed. The function keys in OnUnboundKey go by
// position instead.
void CScreenWorld::PressActionBarButton(bool actionBar, int32_t type, bool rightWithShift) {
    CVanGame* game = Game();
    if (!actionBar || game == nullptr) return;
    const int position = game->m_buttonArray.GetButtonId(type);
    if (position < 0 || position >= CVanButtonArray::BUTTONS) return;
    if (rightWithShift && m_bShiftKeyDown != 0) {
        game->m_buttonArray.OnRButtonPressed(position);
    } else {
        game->m_buttonArray.OnLButtonPressed(position);
    }
}

// Runs the command of a key map slot. The groups are tested in turn: left panel, thieving, action
// bar, single commands, then the numbered ranges, and whatever is left counts as a named ability.
// A new slot needs a branch before that last one.
void CScreenWorld::OnKeyCommand(int index, bool actionBar) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    CGameArea* area = game->GetVisibleArea();
    // The left-panel buttons of indices 0..8.
    static constexpr unsigned int LEFT_PANEL[9] = {3, 4, 0, 2, 1, 5, 6, 7, 8};
    // Action-bar button types of indices 9..20.
    static constexpr int32_t BAR_TYPES[12] = {7, 13, 2, 3, 14, 5, 12, 11, 4, 15, 8, 10};

    // The slot indexes LEFT_PANEL without an offset, so the group must start at 0 and hold no more
    // than nine slots. Slot 2, for instance, gives button 0.
    if (index >= KEYMAP_INVENTORY && index <= KEYMAP_MULTIPLAYER) {
        if (index == KEYMAP_MULTIPLAYER && !Multiplayer()) return;
        // The click goes to the screen now shown rather than to this object, so the panel keys
        // also act while another screen is active.
        ActiveScreen(this)->OnLeftPanelButtonClick(LEFT_PANEL[index]);
        return;
    }
    // Tested ahead of the general action-bar group, so this slot gets the two-step handling below
    // instead of a single press.
    if (index == KEYMAP_THIEVING) {
        // Thieving shows only once the special abilities are open: open them first.
        if (!actionBar) return;
        // Type 12 may be on the bar already, in which case one press is enough.
        if (game->m_buttonArray.GetButtonId(12) >= 0) {
            PressActionBarButton(actionBar, 12, false);
            return;
        }
        if (game->m_buttonArray.GetButtonId(10) < 0) return;
        PressActionBarButton(actionBar, 10, false);
        // Pressing type 10 can change the bar, so the lookup is repeated. If type 12 still has not
        // appeared, SelectToolbar sets the bar up again instead of leaving the player where the
        // first press led.
        if (game->m_buttonArray.GetButtonId(12) >= 0) {
            PressActionBarButton(actionBar, 12, false);
        } else {
            game->SelectToolbar();
        }
        return;
    }
    if (index >= KEYMAP_ACTIONBAR_FIRST && index <= KEYMAP_ACTIONBAR_LAST) {
        // The offset picks the type from the table: with the group starting at 9, slot 9 presses
        // type 7 and slot 11 presses type 2. Shift has no effect on these.
        PressActionBarButton(actionBar, BAR_TYPES[index - KEYMAP_ACTIONBAR_FIRST], false);
        return;
    }
    switch (index) {
    case KEYMAP_EQUIP_MELEE:
    case KEYMAP_EQUIP_RANGED: {
        // The button's presence on the bar serves as the permission to switch weapons, so the key
        // can do no more than the mouse could.
        if (!actionBar || game->m_buttonArray.GetButtonId(TYPE_WEAPON_SWITCH) < 0) return;
        CGameSprite* leader = Leader(*game);
        if (leader == nullptr) return;
        if (index == KEYMAP_EQUIP_MELEE) {
            leader->EquipMostDamagingMelee();
        } else {
            leader->EquipRanged();
        }
        return;
    }
    case KEYMAP_CHAT:
        ToggleChatEditBox();
        return;
    case KEYMAP_POSITION_REPORT: {
        if (area == nullptr) return;
        // The mouse position goes from screen to viewport and from there to world coordinates; the
        // second call expects the result of the first.
        const CPoint world = area->m_cVantorix.GetWorldCoordinates(area->m_cVantorix.ScreenToViewport(MousePosition()));
        CString text;
        text.Format("Mouse Position: x=%d, y=%d  ", world.x, world.y);
        text += " Area: ";
        text += area->m_resRef.GetResRefStr();
        // Marker -1 sends the line to the message log; any other marker would make it a reply
        // choice, see WriteText.
        DisplayText(CString(), text, WHITE, WHITE, -1, 0, 0, 0);
        return;
    }
    case KEYMAP_REST:
        OnRestButtonClick();
        return;
    case KEYMAP_PAUSE:
        // Pauses only: a paused game stays paused.
        if (game->m_worldTimer.m_active != 0) TogglePauseGame(1, 1, 0, 1, 0);
        return;
    case KEYMAP_SCROLL_UP:
    case KEYMAP_SCROLL_RIGHT:
    case KEYMAP_SCROLL_DOWN:
    case KEYMAP_SCROLL_LEFT:
        // The four scroll slots must stay consecutive and in the order of ScrollKey, because the
        // difference picks the table row.
        if (area != nullptr)
            area->m_nKeyScrollState = ApplyScrollStep(SCROLL_PRESS[index - KEYMAP_SCROLL_UP], area->m_nKeyScrollState);
        return;
    case KEYMAP_ZOOM_IN:
    case KEYMAP_ZOOM_OUT:
        // A smaller zoom value is closer in: MAXZOOM_IN is the lower bound of the clamp in
        // StepZoom, hence the negative step for zooming in.
        StepZoom(index == KEYMAP_ZOOM_IN ? -ZOOM_STEP : ZOOM_STEP);
        return;
    case KEYMAP_QUICK_LOOT:
        // The menu stack decides whether this opens or closes, and the Lua global is set to match.
        // UpdateGroundItems runs before the push, so the menu comes up on its result.
        if (uiIsMenuOnStack(CString(MENU_QUICKLOOT))) {
            uiPop(MENU_QUICKLOOT);
            SetLuaGlobalNumber("groundItemsButtonToggle", 0);
        } else {
            UpdateGroundItems();
            uiPush(MENU_QUICKLOOT);
            SetLuaGlobalNumber("groundItemsButtonToggle", 1);
        }
        return;
    case KEYMAP_SELECT_ALL:
        // A result of 0 from SelectAll turns the key into "centre on the leader".
        if (!game->SelectAll(1)) game->CenterOnGroupLeader();
        return;
    default:
        break;
    }
    // These slots map onto button types by a fixed shift: 40 to 46 press types 24 to 30, 47 to 49
    // press 21 to 23, and 50 to 54 press 16 to 20. Unlike the earlier action-bar slots, they press
    // the right button when Shift is held.
    if (index >= 40 && index <= 46) {
        PressActionBarButton(actionBar, index - 16, true);
    } else if (index >= 47 && index <= 49) {
        PressActionBarButton(actionBar, index - 26, true);
    } else if (index >= 50 && index <= 54) {
        PressActionBarButton(actionBar, index - 34, true);
    } else if (index >= KEYMAP_PORTRAIT_FIRST && index <= KEYMAP_PORTRAIT_LAST) {
        OnPortraitKey(index - KEYMAP_PORTRAIT_FIRST);
    } else if (index >= KEYMAP_PAIR_FIRST && index <= KEYMAP_PAIR_LAST) {
        // Pairs start at even positions: the first pair key takes positions 0 and 1, the second 2
        // and 3. A pair that would start past the end of the party is ignored; one with a single
        // member still works.
        const int first = 2 * (index - KEYMAP_PAIR_FIRST);
        if (first < game->m_nCharacters) OnGroupKey(first, 2);
    } else if (index == KEYMAP_FRONT_THREE) {
        OnGroupKey(0, 3);
    } else if (index == KEYMAP_BACK_THREE) {
        // Position 3 exists only with four or more members.
        if (game->m_nCharacters >= 4) OnGroupKey(3, 3);
    } else {
        ReadyNamedAbility(index);
    }
}

// Changes the zoom by delta within the view's limits. Nothing happens while the area has zoom
// disabled, as it may be around a cut scene.
void CScreenWorld::StepZoom(float delta) {
    CVanGame* game = Game();
    CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
    if (area == nullptr || area->m_cVantorix.m_bZoomEnabled == 0) return;
    CVantorix& view = area->m_cVantorix;
    const float before = view.m_fZoom;
    view.AdjustZoom(delta);
    view.SetZoom(std::clamp(view.m_fZoom, CVantorix::MAXZOOM_IN, CVantorix::MAXZOOM_OUT));
    // At a limit the clamp restores the old value, for example when zooming in at MAXZOOM_IN, and
    // the viewport is then left alone.
    if (view.m_fZoom != before) view.AdjustViewportForZoom();
}

// A portrait key has three uses, tried in this order: the member is the target of a pending
// action, the view goes to a member who is already the sole selection, or the member is selected.
void CScreenWorld::OnPortraitKey(int position) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    const int32_t id = PortraitId(*game, position);
    if (game->m_gameState != 0) {
        // A spell, item or order waits for its target: the member is the target.
        CGameSprite* creature = CGameSprite::FindByHandle(id);
        CGameArea* area = game->GetVisibleArea();
        // A member in another area than the visible one cannot be targeted, since the position
        // used below belongs to the visible area.
        if (creature == nullptr || area == nullptr || creature->m_pArea != area) return;
        // State 1 is handled by the area as a click on the ground at the member's feet; every
        // other pending state goes to the member itself.
        if (game->m_gameState == 1) {
            area->OnActionButtonClickGround(creature->m_pos);
        } else {
            creature->OnActionButton(creature->m_pos);
        }
        return;
    }
    if (id != -1 && game->m_group.GetCount() == 1 && game->m_group.GetGroupLeader() == id) {
        game->OnPortraitLDblClick(static_cast<unsigned int>(position));
        return;
    }
    // Ctrl or Shift adds the member to the selection instead of replacing it.
    if (m_bCtrlKeyDown == 0 && m_bShiftKeyDown == 0) game->UnselectAll();
    game->SelectCharacter(id, 1);
    game->SelectToolbar();
}

// Selects up to size members from party position first onwards. Pressing the key again, with
// exactly those members selected, acts as a double click on the first one's portrait.
void CScreenWorld::OnGroupKey(int first, int size) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    // Cuts the group to the members present. With five in the party, the back three (first 3, size
    // 3) gives min(3, 2) = 2 members. A first position past the party's end gives 0 and the key
    // does nothing.
    const int members = std::clamp(std::min(size, game->m_nCharacters - first), 0, size);
    if (members == 0) return;
    // The same group selected already: the view goes to it instead.
    if (game->m_group.GetCount() == members) {
        int32_t* selected = game->m_group.GetGroupList();
        // As long as the group, whatever its length: a party-sized array would be overrun by a
        // longer group.
        std::vector<int32_t> ordered(selected, selected + members);
        // GetGroupList hands over an array that the caller must free with delete[]; it is copied
        // first, so nothing below uses the freed memory.
        delete[] selected;
        // The selection in portrait order.
        std::sort(ordered.begin(), ordered.end(), [game](int32_t a, int32_t b) {
            return game->GetCharacterPortraitNum(a) < game->GetCharacterPortraitNum(b);
        });
        bool same = true;
        for (int i = 0; i < members && same; ++i)
            same = ordered[i] == PortraitId(*game, first + i);
        if (same) {
            game->OnPortraitLDblClick(static_cast<unsigned int>(first));
            return;
        }
    }
    if (m_bCtrlKeyDown == 0 && m_bShiftKeyDown == 0) game->UnselectAll();
    // The first member is selected with a second argument of 1 and the others with 0; the toolbar
    // is refreshed once, after the whole group is in.
    for (int i = 0; i < members; ++i)
        game->SelectCharacter(PortraitId(*game, first + i), i == 0 ? 1 : 0);
    game->SelectToolbar();
}

// Finds the ability a slot names by asking Lua for its string reference, then readies the leader's
// quick button with the same name. Without a leader, a Lua state or quick buttons, the key does
// nothing.
void CScreenWorld::ReadyNamedAbility(int index) {
    CVanGame* game = Game();
    CGameSprite* leader = game != nullptr ? Leader(*game) : nullptr;
    lua_State* L = g_lua;
    if (leader == nullptr || L == nullptr) return;
    const CGameButtonList buttons = leader->GetQuickButtons(2, 0);
    if (buttons.empty()) return;
    char chunk[48];
    // The script counts its ids from 1 and the slots count from 0, hence the plus one: slot 60
    // asks for id 61. The longest number still fits, at 36 of 48 bytes.
    std::snprintf(chunk, sizeof chunk, "return findKeyNameById(%d)", index + 1);
    if (RunWorldLuaChunk(L, chunk, 1) != LUA_OK) return;
    // A name of another kind than a number names no ability.
    const bool number = lua_type(L, -1) == LUA_TNUMBER;
    const uint32_t reference = number ? static_cast<uint32_t>(quLuaToInt32(L, -1)) : 0;
    // The value is popped before the early return below, so the stack is level on both ways out.
    lua_pop(L, 1);
    if (!number) return;
    // The names are compared as text, not by reference number, so an ability matches even if its
    // name is stored under another reference.
    const CString name = CKorvanEngine::FetchString(reference);
    for (const CButtonData& button : buttons) {
        if (CKorvanEngine::FetchString(static_cast<uint32_t>(button.m_name)) != name) continue;
        leader->SetModalState(0, 1);
        leader->ReadySpell(button, 0);
    }
}

// Handles the keys that work without a binding. True means the key is known here, even if it had
// no effect just now, such as an arrow without an area; false lets OnKeyDown end the batch.
bool CScreenWorld::OnUnboundKey(int32_t key, bool actionBar) {
    CVanGame* game = Game();
    CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
    if (game == nullptr) return false;
    if (key == KEY_TAB) {
        if (area != nullptr) {
            const CPoint mouse = MousePosition();
            const CRect& view = area->m_cVantorix.m_rectScreen;
            // The right and bottom edges are outside: with left 0 and right 800, x = 799 is in
            // view and x = 800 is not.
            const bool inView =
                mouse.x >= view.left && mouse.x < view.right && mouse.y >= view.top && mouse.y < view.bottom;
            // Highlighting starts only with nothing picked and the mouse over the open view, not
            // over a menu. Releasing Tab switches it off without conditions, so it cannot stay on
            // after the key is let go.
            if (area->m_iPicked == -1 && inView && !uiIsPointOverMenu(ToSdl(mouse))) SetHighlightEnabled(1);
            area->m_nToolTip = static_cast<int32_t>(game->m_options.m_toolTips);
        }
        return true;
    }
    // During a dialogue, Return moves it on, and in a session only the machine leading the
    // dialogue may do so. Otherwise it opens the chat in a session; unlike ToggleChatEditBox, it
    // does not close it.
    if (key == KEY_RETURN) {
        if (m_bDialogMenuActive != 0) {
            if (!Multiplayer() || m_bLeadingDialog != 0) StepDialog();
        } else if (Multiplayer()) {
            SetLuaGlobalNumber("showMpChat", 1);
            uiFocusTextEdit("mpChatEdit");
        }
        return true;
    }
    if (key == KEY_ESCAPE) {
        OnEscapeKey();
        return true;
    }
    if (key == KEY_SPACE) {
        const bool cheats = game->m_options.m_bCheatsEnabled != 0 || game->m_options.m_bDebugMode != 0;
        // OnKeyDown sends Ctrl with any key to OnDebugKey while m_bCheatKeys is set, so from there
        // this branch is reached only with that flag off.
        if (cheats && m_bCtrlKeyDown != 0) {
            ToggleCheatConsole();
        } else {
            // Pauses and resumes alike, whereas the bound pause command acts only on a running
            // clock.
            TogglePauseGame(1, 1, 0, 1, 0);
        }
        return true;
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        // F1 to F12 press bar positions 0 to 11, whatever button is there. With Alt held nothing
        // is pressed, but the key still counts as handled.
        if (actionBar && (SDL_GetModState() & MOD_EITHER_ALT) == 0) {
            const int position = static_cast<int>(key - SDLK_F1);
            static_assert(ACTIONBAR_FUNCTION_KEYS <= CVanButtonArray::BUTTONS);
            if (m_bShiftKeyDown != 0) {
                game->m_buttonArray.OnRButtonPressed(position);
            } else {
                game->m_buttonArray.OnLButtonPressed(position);
            }
        }
        return true;
    }
    if (key == SDLK_PRINTSCREEN) {
        if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->RequestScreenshot();
        return true;
    }
    const int direction = ArrowDirection(key);
    if (direction >= 0) {
        if (area != nullptr)
            area->m_nKeyScrollState = ApplyScrollStep(SCROLL_PRESS[direction], area->m_nKeyScrollState);
        return true;
    }
    const int32_t diagonal = DiagonalState(key);
    // A diagonal key replaces the scroll state outright instead of combining with it: keypad 9
    // sets 2 even if the view was scrolling down.
    if (diagonal != 0) {
        if (area != nullptr) area->m_nKeyScrollState = diagonal;
        return true;
    }
    return false;
}

// Escape undoes the innermost thing first. With no panel open and no text field focused, it
// cancels a pending action, else takes the bar back to its normal state, else opens the options.
// With one open, it closes the console or moves the dialogue on.
void CScreenWorld::OnEscapeKey() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    const bool panelUp = m_bContainerPanelOpen != 0 || m_bCommandOpen != 0 || m_bPickPartyOpen != 0 ||
                         m_bDeathOpen != 0 || uiTextEditHasFocus();
    if (!panelUp) {
        CVanButtonArray& bar = game->m_buttonArray;
        if (game->m_gameState != 0) {
            // A pending spell, item or order is cancelled.
            game->m_gameState = 0;
            game->m_nTargetState = 0;
            game->m_targetIds.RemoveAll();
            game->m_targetPoints.RemoveAll();
            bar.m_nActiveType = CVanButtonArray::BUTTON_NONE;
            bar.UpdateState();
            game->m_nCurrentCursor = CGameArea::CURSOR_STATE_NORMAL;
        } else if (bar.m_nState == bar.m_nLastState) {
            ActiveScreen(this)->OnLeftPanelButtonClick(LEFT_PANEL_OPTIONS);
        } else {
            bar.m_nActiveType = CVanButtonArray::BUTTON_NONE;
            bar.ResetState();
            if (CGameSprite* leader = Leader(*game)) {
                // The effect can sit in either list, so one is removed from each, and
                // m_bEffectsChanged is then set because the lists may have changed.
                leader->m_timedEffects.RemoveOneOfType(leader, OPCODE_FORCE_SURGE, nullptr, -1, CResRef());
                leader->m_equippedEffects.RemoveOneOfType(leader, OPCODE_FORCE_SURGE, nullptr, -1, CResRef());
                leader->m_bEffectsChanged = 1;
            }
        }
        return;
    }
    if (m_bCommandOpen != 0) {
        // The toggle is cleared along with the console. Left at 0xFF, the next ToggleCheatConsole
        // would take the console for open and only close it.
        m_nConsoleToggle = 0;
        StopCommand();
    }
    if (m_bDialogMenuActive != 0 && (!Multiplayer() || m_bLeadingDialog != 0)) StepDialog();
}

void CScreenWorld::OnSelectionButtonClick() {
    CVanGame* game = Game();
    if (CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr)
        area->SetSelectionEnabled(area->m_bSelectionSquareEnabled != 0 ? 0 : 1);
}

// -- The cheat console --------------------------------------------------------------------------

void CScreenWorld::StartCommand() {
    // The console takes the place of the action bar on the menu stack; StopCommand swaps them
    // back. m_bCommandOpen records which of the two is up.
    uiFocusTextEdit("luaEditArea");
    uiPop(MENU_ACTIONBAR);
    uiPush(MENU_CONSOLE);
    m_bCommandOpen = 1;
}

void CScreenWorld::StopCommand() {
    // Without this test, a call with the console closed would push the action bar menu a second
    // time.
    if (m_bCommandOpen == 0) return;
    uiPush(MENU_ACTIONBAR);
    uiPop(MENU_CONSOLE);
    m_bCommandOpen = 0;
}

void CScreenWorld::ToggleCheatConsole() {
    if (uiIsHidden()) return;
    // The toggle flips between 0 and 0xFF, and its new value decides: 0 closes and 0xFF opens.
    // While the interface is hidden it is left untouched, so nothing opens unseen.
    m_nConsoleToggle = m_nConsoleToggle != 0 ? 0 : 0xFF;
    if (m_nConsoleToggle == 0) {
        StopCommand();
        return;
    }
    StartCommand();
    // The console edits no object until one is picked.
    SetLuaGlobalNumber("luaEditObjectId", CONSOLE_NO_OBJECT);
    SetLuaGlobalNumber("luaEditDebugDump", 0);
    // The text left from the last use stays in luaEdit unless Shift is held, in which case it is
    // overwritten.
    if (m_bShiftKeyDown != 0 && g_lua != nullptr) {
        lua_pushliteral(g_lua, "");
        lua_setglobal(g_lua, "luaEdit");
    }
}

// -- Keys outside world mode --------------------------------------------------------------------

void CScreenWorld::OnDialogKeyDown(int count) {
    // Asked once per batch. A missing or failing Lua function counts as no button, and the confirm
    // keys then do not move the dialogue on.
    const bool dialogButton = CallLuaBoolean("getDialogButtonEnabled");
    for (int i = 0; i < count; ++i) {
        const int32_t key = m_keyFlags[i];
        if (key == KEY_TAB) continue;
        if (key == SDLK_PRINTSCREEN) {
            if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->RequestScreenshot();
            continue;
        }
        const bool chatKey = FindKeyIndex(key, 0) == KEYMAP_CHAT;
        // With the button enabled, these keys confirm it and any chat binding on them is ignored.
        // Without it, they act only if bound to chat. They are not looked at as reply digits.
        if (key == KEY_RETURN || key == KEY_ESCAPE || key == KEY_SPACE || key == SDLK_KP_ENTER) {
            if (dialogButton) {
                if (!Multiplayer() || m_bLeadingDialog != 0) StepDialog();
            } else if (chatKey) {
                ToggleChatEditBox();
            }
            continue;
        }
        if (chatKey) ToggleChatEditBox();
        const int digit = ReplyDigit(key);
        // Digits choose a reply only on the machine leading the dialogue, and only while its menu
        // is up and no button waits to be pressed. A digit that is also bound to chat does both.
        if (digit != 0 && m_bLeadingDialog != 0 && m_bDialogMenuActive != 0 && !dialogButton) PickReplyNumber(digit);
    }
}

// Turns the number shown beside a reply into its place in the entry, since the two can differ: if
// only positions 0 and 2 are shown, as 1 and 2, key 2 sets the marker to 2. An unknown number
// changes nothing.
void CScreenWorld::PickReplyNumber(int number) {
    CGameDialogSprite* conversation = GetCurrentDialog();
    CGameDialogEntry* entry = conversation != nullptr ? conversation->GetCurrentEntry() : nullptr;
    if (entry == nullptr) return;
    for (int position = 0; position < entry->GetSize(); ++position) {
        const CGameDialogReply* reply = entry->GetAt(position);
        if (reply == nullptr || reply->m_shownNumber != number) continue;
        conversation->SetResponseMarker(position);
        conversation->SetUpdateScroll();
        return;
    }
}

// -- Key release --------------------------------------------------------------------------------

void CScreenWorld::OnKeyUp(int count) {
    // Undoes what a press started, such as highlighting and scrolling, and runs the commands that
    // act on release. The scroll state is handled first; other keys go on to OnReleaseCommand.
    CVanGame* game = Game();
    if (game == nullptr) return;
    count = std::clamp(count, 0, static_cast<int>(CKorvanEngine::FULL_KEYBOARD_KEYS));
    CGameArea* area = game->GetVisibleArea();
    const uint32_t mode = game->m_cGameSave.m_inputMode;
    if (InCutScene(mode)) {
        if (area != nullptr) area->m_nKeyScrollState = 0;
        return;
    }
    for (int i = 0; i < count; ++i) {
        const int32_t key = m_keyFlags[i];
        if (key == KEY_TAB) {
            SetHighlightEnabled(0);
            continue;
        }
        const int direction = ArrowDirection(key);
        const int32_t diagonal = DiagonalState(key);
        // Arrows and keypad directions let go in any mode but a cut scene and without asking the
        // key map. Since they end here, a command bound to one of them does not run on release.
        if (direction >= 0 || diagonal != 0) {
            if (area == nullptr) continue;
            // A diagonal is cleared only if it is still the current state: after keypad 9 (2) and
            // then keypad 1 (6), releasing 9 leaves 6 in force.
            if (direction >= 0) {
                area->m_nKeyScrollState = ApplyScrollStep(SCROLL_RELEASE[direction], area->m_nKeyScrollState);
            } else if (area->m_nKeyScrollState == diagonal) {
                area->m_nKeyScrollState = 0;
            }
            continue;
        }
        const int index = FindKeyIndex(key, 0);
        if (index >= KEYMAP_SCROLL_UP && index <= KEYMAP_SCROLL_LEFT) {
            // Mirrors the press: outside world mode, or with Ctrl while cheat keys are on, the
            // press did not reach the scroll commands, so the release must not change the state
            // either.
            if (!InWorldMode(mode) || (m_bCheatKeys != 0 && m_bCtrlKeyDown != 0) || area == nullptr) continue;
            // Every scroll index the key is bound to lets go.
            for (int bound = index; bound >= 0 && bound <= KEYMAP_SCROLL_LEFT; bound = FindKeyIndex(key, bound + 1))
                if (bound >= KEYMAP_SCROLL_UP)
                    area->m_nKeyScrollState =
                        ApplyScrollStep(SCROLL_RELEASE[bound - KEYMAP_SCROLL_UP], area->m_nKeyScrollState);
            continue;
        }
        OnReleaseCommand(key, mode);
    }
}

// Runs the commands that act on release, in two stages: quick load and quick save under the
// strictest conditions, then the interface toggles, which also work while the party is being
// picked.
void CScreenWorld::OnReleaseCommand(int32_t key, uint32_t mode) {
    const bool focusedEdit = uiTextEditHasFocus();
    const bool blocked = m_bCommandOpen != 0 || m_bDeathOpen != 0 || focusedEdit;
    // The mode must equal INPUT_MODE_ALL here; having the world keys among its bits is not enough
    // to load or save.
    if (!blocked && m_bPickPartyOpen == 0 && mode == CGameSave::INPUT_MODE_ALL) {
        const int index = FindKeyIndex(key, 0);
        if (index == KEYMAP_QUICK_LOAD) {
            QuickLoad();
            return;
        }
        if (index == KEYMAP_QUICK_SAVE) {
            OnQuickSaveButtonClick(0);
            return;
        }
    }
    // With the party selection open, the toggles work even if a text field has focus. Otherwise
    // neither a blocking panel nor an open container is allowed.
    if (!(m_bPickPartyOpen != 0 || (!blocked && m_bContainerPanelOpen == 0))) return;
    CString text;
    int focus = 0;
    GetChatEditBoxStatus(text, focus);
    // Text already in the chat box means the player is typing, so the key is not taken as a
    // command.
    if (!text.IsEmpty() || m_bCommandOpen != 0) return;
    if (mode != CGameSave::INPUT_MODE_ALL && mode != INPUT_MODE_PICK_PARTY) return;
    switch (FindKeyIndex(key, 0)) {
    case KEYMAP_HIDE_INTERFACE:
        // The hidden interface stays as the player leaves it when the clock starts again.
        m_nInterfaceHideCount = 0;
        if (InterfaceHidingEnabled()) uiSetHidden(!uiIsHidden());
        break;
    case KEYMAP_RIGHT_SIDEBAR: {
        const std::string side = "RIGHT";
        CallWorldLuaGlobal(g_lua, "toggleSidebar", &side);
        break;
    }
    case KEYMAP_TOGGLE_AI:
        if (CVanGame* game = Game()) game->ToggleAI();
        break;
    case KEYMAP_LEFT_SIDEBAR: {
        const std::string side = "LEFT";
        CallWorldLuaGlobal(g_lua, "toggleSidebar", &side);
        break;
    }
    default:
        break;
    }
}

// Loads the quick save of the running campaign. Without a save the game stays as it is, apart from
// the clock step at the end.
void CScreenWorld::QuickLoad() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    const int slot = game->m_bExpansionCampaign != 0 ? CVanGame::SAVESLOT_QUICK_QMA : CVanGame::SAVESLOT_QUICK;
    const CString name = game->GetSaveGameName(slot, 2);
    if (!name.IsEmpty() && game->SaveGameExists(name, 0)) {
        if (Multiplayer()) {
            // A session loads through the options and load screens, which every machine follows.
            ActiveScreen(this)->OnLeftPanelButtonClick(LEFT_PANEL_OPTIONS);
            CScreenOptions* options = g_pKorvanQuorin->GetEngineOptions();
            CScreenLoad* load = g_pKorvanQuorin->GetEngineLoad();
            // The click may not have led to the options screen; the load goes ahead only if that
            // screen is really the active one.
            if (options != nullptr && load != nullptr && g_pKorvanQuorin->m_pActiveEngine == options) {
                options->LoadGame();
                load->LoadGame(name);
            }
            // The session as the load left it.
            game = Game();
            if (game == nullptr) return;
        } else {
            // The running game is torn down first, then the name is set, then the load starts.
            // LoadGame is not given the name, so it must be in place before the call.
            game->DestroyGame(1, 0);
            game->m_saveGameName = name;
            game->LoadGame(1, 0);
            if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->SelectEngine(this);
        }
    }
    // The clock moves on by one before the check for past trigger events, whether or not a save
    // was loaded.
    ++game->m_worldTimer.m_gameTime;
    game->m_worldTimer.CheckForTriggerEventPast();
}

// -- The help overlay ---------------------------------------------------------------------------

void CScreenWorld::OnHelpButtonClick() {
    // Opening the overlay stores the selection and closing it restores it, so the menu stack
    // decides which half runs.
    CVanGame* game = Game();
    if (uiIsMenuOnStack(CString(MENU_HELP))) {
        if (game != nullptr) {
            game->UnselectAll();
            // The stored ids replace whatever was selected while the overlay was up.
            for (int32_t id : m_storedGroup)
                game->SelectCharacter(id, 0);
        }
        uiPop(MENU_HELP);
        return;
    }
    m_storedGroup.clear();
    if (game != nullptr) {
        const int count = game->m_group.GetCount();
        int32_t* members = game->m_group.GetGroupList();
        // The ids are copied before the array is freed, because they must last until the overlay
        // closes.
        if (members != nullptr) m_storedGroup.assign(members, members + count);
        delete[] members;
        // Except in engine mode 2, the overlay opens with only the first party member selected and
        // the toolbar to match.
        if (CQuorin::ENGINE_MODE != 2) {
            game->UnselectAll();
            game->SelectCharacter(PortraitId(*game, 0), 0);
            game->SelectToolbar();
        }
    }
    uiPush(MENU_HELP);
}
