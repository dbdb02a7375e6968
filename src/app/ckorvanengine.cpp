/*
 * Carries out what the game screens share: switching between them, the left panel, key bindings,
 * key tables, resting and interface sounds. A key binding entry passes through OnKeyMapAction to a
 * rest, a portrait click or OnLeftPanelButtonClick, which picks a screen and has the active
 * engine's SelectEngine make the switch. The party size is looked up afresh whenever a stored
 * member index is read, so an index may go stale in between. The JOURNAL menu and the Lua global
 * showJournal are changed together and must stay in step.
 */
#include "app/ckorvanengine.h"

#include <SDL.h>

#include <array>
#include <cstdio>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "audio/QuSound.h"
#include "game/vangame.h"
#include "screens/vanscreencharacter.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenjournal.h"
#include "screens/vanscreenmap.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenoptions.h"
#include "screens/vanscreenpriestspell.h"
#include "screens/vanscreenwizspell.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

namespace {

CVanCursor* Cursor() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectCursor : nullptr; }
// Without a game the party counts as empty, so GetSelectedCharacter falls back to 0 and
// GetPickedCharacter to -1.
int PartySize() {
    CVanGame* game = Game();
    return game != nullptr ? game->m_nCharacters : 0;
}

void SetCursor(int number) {
    if (CVanCursor* cursor = Cursor()) cursor->SetCursor(number, 0, -1);
}

// lua_setglobal pops the pushed number, so the Lua stack ends as high as it began.
void SetLuaNumber(const char* name, lua_Number value) {
    if (g_lua == nullptr) return;
    lua_pushnumber(g_lua, value);
    lua_setglobal(g_lua, name);
}

struct KeySpec {
    int32_t key;
    uint8_t delay;
    uint8_t rate;
};

// The full table; the digits come before the letters, 0 after them, and * + - . / are the
// main keyboard's codes.
std::array<KeySpec, CKorvanEngine::FULL_KEYBOARD_KEYS> BuildFullKeyTable() {
    // The rows must add up to FULL_KEYBOARD_KEYS, 98: with fewer, the tail would stay key 0; with
    // more, the writes would run past the array.
    std::array<KeySpec, CKorvanEngine::FULL_KEYBOARD_KEYS> table{};
    size_t i = 0;
    table[i++] = {SDLK_ESCAPE, 255, 0};
    // The loops rely on SDL giving these neighbouring keys consecutive codes. Escape takes row 0,
    // the digits 1 to 9 rows 1 to 9, space row 10 and the letters rows 11 to 36, so the digit 0
    // lands in row 37.
    for (int32_t key = SDLK_1; key <= SDLK_9; ++key)
        table[i++] = {key, 0, 0};
    table[i++] = {SDLK_SPACE, 255, 0};
    for (int32_t key = SDLK_a; key <= SDLK_z; ++key)
        table[i++] = {key, 0, 0};
    table[i++] = {SDLK_0, 0, 0};
    table[i++] = {SDLK_BACKSPACE, 0, 0};
    table[i++] = {SDLK_END, 255, 0};
    table[i++] = {SDLK_HOME, 255, 0};
    table[i++] = {SDLK_LEFT, 4, 0};
    table[i++] = {SDLK_UP, 4, 0};
    table[i++] = {SDLK_RIGHT, 4, 0};
    table[i++] = {SDLK_DOWN, 4, 0};
    table[i++] = {SDLK_PRINTSCREEN, 255, 0};
    table[i++] = {SDLK_INSERT, 255, 0};
    table[i++] = {SDLK_DELETE, 0, 0};
    // SDL numbers keypad 0 after keypad 9, so it cannot start the loop below and has a row of its
    // own.
    table[i++] = {SDLK_KP_0, 255, 0};
    for (int32_t key = SDLK_KP_1; key <= SDLK_KP_9; ++key)
        table[i++] = {key, 255, 0};
    table[i++] = {SDLK_ASTERISK, 255, 0};
    table[i++] = {SDLK_PLUS, 4, 0};
    table[i++] = {SDLK_SEPARATOR, 255, 0};
    table[i++] = {SDLK_MINUS, 4, 0};
    table[i++] = {SDLK_PERIOD, 255, 0};
    table[i++] = {SDLK_SLASH, 255, 0};
    for (int32_t key = SDLK_F1; key <= SDLK_F12; ++key)
        table[i++] = {key, 255, 0};
    table[i++] = {SDLK_NUMLOCKCLEAR, 255, 0};
    table[i++] = {SDLK_RETURN, 255, 0};
    table[i++] = {SDLK_BACKQUOTE, 0, 0};
    table[i++] = {SDLK_LEFTBRACKET, 0, 0};
    table[i++] = {SDLK_RIGHTBRACKET, 0, 0};
    table[i++] = {SDLK_BACKSLASH, 0, 0};
    table[i++] = {SDLK_SEMICOLON, 0, 0};
    table[i++] = {SDLK_QUOTEDBL, 0, 0};
    table[i++] = {SDLK_COMMA, 0, 0};
    table[i++] = {SDLK_QUOTE, 0, 0};
    table[i++] = {SDLK_QUESTION, 0, 0};
    table[i++] = {SDLK_UNDERSCORE, 0, 0};
    table[i++] = {SDLK_GREATER, 0, 0};
    table[i++] = {SDLK_LESS, 0, 0};
    table[i++] = {SDLK_LEFTPAREN, 0, 0};
    table[i++] = {SDLK_RIGHTPAREN, 0, 0};
    table[i++] = {SDLK_EQUALS, 0, 0};
    table[i++] = {SDLK_TAB, 1, 1};
    table[i++] = {0xE5, 255, 0}; // an input-method key without an SDL name
    table[i++] = {SDLK_KP_ENTER, 255, 0};
    table[i++] = {SDLK_PAGEDOWN, 0, 0};
    table[i++] = {SDLK_PAGEUP, 0, 0};
    return table;
}

// Filled during static initialization, whose order between source files is not fixed: a static
// object elsewhere must not call SetupFullKeyboardInput from its constructor.
const std::array<KeySpec, CKorvanEngine::FULL_KEYBOARD_KEYS> FULL_KEY_TABLE = BuildFullKeyTable();

const KeySpec SMALL_KEY_TABLE[CKorvanEngine::SMALL_KEYBOARD_KEYS] = {
    {SDLK_ESCAPE, 255, 0}, {SDLK_RETURN, 255, 0}, {SDLK_PRINTSCREEN, 255, 0}, {SDLK_8, 0, 0}, {SDLK_TAB, 1, 1},
};

// count and size are independent. With the small table and a count of 10, ten flags become 0 but
// only five key records are written.
void FillKeys(CKeyInfo* keys, int* flags, int count, const KeySpec* table, int size) {
    for (int i = 0; i < count; ++i)
        flags[i] = 0;
    for (int i = 0; i < size; ++i) {
        keys[i].m_nKey = table[i].key;
        keys[i].m_nRepeatCount = 0;
        keys[i].SetRepeat(table[i].delay, table[i].rate);
    }
}

// The interface sounds' mixer channel.
constexpr int GUI_SOUND_CHANNEL = 5;

bool JournalMenuOpen() { return uiIsMenuOnStack(CString("JOURNAL")); }

void CloseJournalMenu() {
    uiPop("JOURNAL");
    SetLuaNumber("showJournal", 0);
}

} // namespace

CKorvanEngine::CKorvanEngine() : m_nSelectedCharacter(0), m_nPickedCharacter(-1) {}

CKorvanEngine::~CKorvanEngine() {}

bool CKorvanEngine::OnEvent(SDL_Event* event) {
    SDL_Rect rect = {0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT};
    return uiEventMenuStack(event, &rect);
}

void CKorvanEngine::RenderUI() { uiDrawMenuStack(); }

void CKorvanEngine::TimerSynchronousUpdate() {
    CVanGame* game = Game();
    if (game != nullptr && game->m_bGameLoaded != 0) game->SynchronousUpdate();
}

void CKorvanEngine::TimerUpdate() {
    CVanGame* game = Game();
    // Real time needs only a game object, not a loaded game. Frames 0, 2 and 4 count and 1 and 3
    // do not, so 30 frames add 15.
    if (game != nullptr && g_pQuorin != nullptr && (g_pQuorin->m_nFrameCount & 1) == 0) ++game->m_nRealTime;
    CWarp::TimerUpdate();
}

void CKorvanEngine::SelectEngine(CWarp* next) {
    // Without a target nothing switches, and the new screen would have nothing to take the
    // chat line over.
    if (next == nullptr) return;
    CWarp* active = g_pQuorin != nullptr ? g_pQuorin->m_pActiveEngine : nullptr;
    SetCursor(0);

    // These defaults reach the next screen when the engine being left is not a CKorvanEngine, or
    // there is none: the cast then gives null.
    CString text;
    int focus = 0;
    CKorvanEngine* leaving = dynamic_cast<CKorvanEngine*>(active);
    if (leaving != nullptr) {
        // The chat line is read before CancelEngine, so an override that resets the screen's state
        // cannot lose it.
        leaving->GetChatEditBoxStatus(text, focus);
        leaving->CancelEngine();
    }

    // Closed before the switch, so that no pop-up of the old screen stays on the menu stack over
    // the new one.
    uiPop("POPUP_INFO");
    uiPop("POPUP_TWOBUTTON");
    uiPop("POPUP_THREEBUTTON");
    uiPop("POPUP_FOURBUTTON");

    CWarp::SelectEngine(next);
    if (CKorvanEngine* arriving = dynamic_cast<CKorvanEngine*>(next)) arriving->SetChatEditBoxStatus(text, focus);

    CVanGame* game = Game();
    bool journalOpenable = game != nullptr && game->GetJournalOpenable();
    if (uiIsMenuOnStack(CString("JOURNAL")) && !journalOpenable && CQuorin::ENGINE_MODE != 2) {
        uiPop("JOURNAL");
        SetLuaNumber("showJournal", 0);
    }
}

int CKorvanEngine::GetSelectedCharacter(int /*reason*/) {
    // With 4 stored and a party of three, 0 is stored and returned. An empty party gives 0 too, so
    // the result alone does not prove that such a member exists.
    if (m_nSelectedCharacter >= 0 && m_nSelectedCharacter < PartySize()) return m_nSelectedCharacter;
    m_nSelectedCharacter = 0;
    return 0;
}

int CKorvanEngine::GetPickedCharacter() {
    // There is no lower bound here because -1, nobody picked, is a valid answer and must pass
    // through.
    if (m_nPickedCharacter < PartySize()) return m_nPickedCharacter;
    m_nPickedCharacter = -1;
    return -1;
}

void CKorvanEngine::UpdateCursorShape(unsigned char shape) {
    CVanGame* game = Game();
    const int wanted = game != nullptr ? game->m_nCurrentCursor : CVanGame::CURSOR_POINTER;
    // shape counts only while the session's cursor is CURSOR_POINTER; any other session cursor
    // wins over it.
    SetCursor(wanted == CVanGame::CURSOR_POINTER ? shape : wanted);
}

void CKorvanEngine::CheckEnablePortraits(unsigned int panel) {
    const int size = PartySize();
    // All six portraits are visited, so those of departed members are switched off as well. A
    // party of four enables 0 to 3 and disables 4 and 5.
    for (unsigned int portrait = 0; portrait < 6; ++portrait)
        EnablePortrait(panel, portrait, static_cast<int>(portrait) < size ? 1 : 0);
}

void CKorvanEngine::UpdateCharacterStatus(int creatureId) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    const int slot = game->GetCharacterPortraitNum(creatureId);
    if (slot >= 0) game->UpdatePortrait(static_cast<short>(slot), 1);
}

void CKorvanEngine::GetChatEditBoxStatus(CString& text, int& focus) {
    text = "";
    focus = 0;
}

void CKorvanEngine::SetupFullKeyboardInput(CKeyInfo* keys, int* flags, int count) {
    FillKeys(keys, flags, count, FULL_KEY_TABLE.data(), FULL_KEYBOARD_KEYS);
}

void CKorvanEngine::SetupSmallKeyboardInput(CKeyInfo* keys, int* flags, int count) {
    FillKeys(keys, flags, count, SMALL_KEY_TABLE, SMALL_KEYBOARD_KEYS);
}

void CKorvanEngine::RequestPause() {
    CKorvanQuorin* application = g_pKorvanQuorin;
    if (application == nullptr || application->m_pEngineWorld == nullptr) return;
    CVanGame* game = application->m_pObjectGame;
    if (game == nullptr || !game->m_bGameLoaded || !game->m_worldTimer.m_active ||
        game->m_cGameSave.m_inputMode == CVanGame::INTERFACE_STATE_CUTSCENE) {
        return;
    }
    // A client of a session asks the host (when its player may pause); the host's announcement
    // pauses it.
    application->m_pEngineWorld->TogglePauseGame(1, 1, 0, 1, 0);
}

CString CKorvanEngine::FetchString(unsigned int strref) {
    if (g_pKorvanQuorin == nullptr) return CString();
    STR_RES entry;
    g_pKorvanQuorin->m_cTlkTable.Fetch(strref, entry, 0);
    return entry.szText;
}

CString CKorvanEngine::FetchDialogString(unsigned int strref) { return FetchString(strref); }

void CKorvanEngine::PlayGUISound(const CResRef& name) {
    CSound sound(name, CSound::RANGE_EVERYWHERE, 0, 0, 0, 0);
    // The sound object is a local that ends with this function, so it must be fire-and-forget
    // before Play for the click to outlast it.
    sound.SetFireForget(1);
    sound.SetChannel(GUI_SOUND_CHANNEL, 0);
    sound.Play(0);
}

void CKorvanEngine::RunMenuChunk(const char* chunk) {
    if (g_lua == nullptr || chunk == nullptr) return;
    // The stack height is restored afterwards, so values left behind by a chunk do not pile up
    // over many calls.
    const int top = lua_gettop(g_lua);
    const std::string failure = std::string("Menu chunk \"") + chunk + "\" failed: ";
    quRunEngineChunk(g_lua, chunk, std::strlen(chunk), "menu chunk", 0, failure.c_str());
    lua_settop(g_lua, top);
}

void CKorvanEngine::RestPartyFromScreen() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    uint32_t reason = 0;
    // On refusal, reason holds the string reference that the dialog shows.
    if (game->CanRestParty(reason, 0) == 0) {
        uiPushDialog(0, reason);
        return;
    }
    if (game->m_options.m_bOverConfirmEverything != 0) {
        constexpr int STRREF_REST_CONFIRM = 15729567;
        char chunk[96];
        // The second argument is quoted for Lua and the third is not, so Lua looks Vantorix_OnRest
        // up as a global. The finished text is 52 characters long and fits the buffer.
        std::snprintf(chunk, sizeof chunk, "popup2Button(%d,%s,%s)", STRREF_REST_CONFIRM, "'REST_BUTTON'",
                      "Vantorix_OnRest");
        RunMenuChunk(chunk);
        return;
    }
    game->RestParty(255, 1, 0, 1, 0);
}

int CKorvanEngine::FindKeyMapEntry(int key, uint8_t ctrl) {
    const CVanGame* game = Game();
    if (game == nullptr || key == 0) return -1;
    // The lowest matching slot wins when a key is bound twice. Ctrl is compared as set or not set,
    // so a ctrl of 64 matches a stored modifier of 1.
    for (int slot = 0; slot < CVanGame::KEYMAP_SLOTS; ++slot)
        if (game->m_keymap.keys[slot] == static_cast<uint32_t>(key) &&
            (game->m_keymap.modifiers[slot] != 0) == (ctrl != 0))
            return slot;
    return -1;
}

void CKorvanEngine::OnKeyMapAction(int entry) {
    // Binding entries 0-8 and the left panel's buttons they stand for.
    static constexpr int PANEL_BUTTON[9] = {3, 4, 0, 2, 1, 5, 6, 7, 8};
    // Entry 0 becomes button 3, the inventory, and entry 3 button 2, the journal; entry 9 gets -1.
    // KEY_MULTIPLAYER doubles as the table's last index, so the two must change together.
    OnKeyMapAction(entry, entry >= 0 && entry <= KEY_MULTIPLAYER ? PANEL_BUTTON[entry] : -1);
}

void CKorvanEngine::OnKeyMapAction(int entry, int leftPanelButton) {
    // Rest and portrait entries are tested first and ignore leftPanelButton. Entry 57 clicks
    // portrait 2, through the virtual hook, so the screen's own override runs.
    if (entry == KEY_REST) {
        OnRestButtonClick();
    } else if (entry >= KEY_FIRST_PORTRAIT && entry <= KEY_LAST_PORTRAIT) {
        OnPortraitLClick(static_cast<unsigned int>(entry - KEY_FIRST_PORTRAIT));
    } else if (entry >= 0 && leftPanelButton >= 0) {
        if (entry == KEY_MULTIPLAYER && (g_pKorvanQuorin == nullptr || !g_pKorvanQuorin->IsMultiplayer())) return;
        OnLeftPanelButtonClick(static_cast<unsigned int>(leftPanelButton));
    }
}

void CKorvanEngine::OnLeftPanelButtonClick(unsigned int button) {
    CKorvanQuorin* application = g_pKorvanQuorin;
    // The bound also protects the nine-element screens array that button indexes further down.
    if (application == nullptr || button > 8) return;
    CWarp* active = application->m_pActiveEngine;
    CKorvanEngine* activeScreen = dynamic_cast<CKorvanEngine*>(active);
    CScreenWorld* world = application->m_pEngineWorld;
    // The switch is made through the active engine, so that its own SelectEngine override applies;
    // this object stands in only when no engine is active.
    auto select = [&](CWarp* screen) {
        if (screen != nullptr) (active != nullptr ? active : this)->SelectEngine(screen);
    };
    // Goes through the virtual OnPortraitLClick, so the target screen can do its own work for the
    // new member. An active engine that is not a CKorvanEngine hands over member 0.
    auto handOver = [&](CKorvanEngine* screen) {
        if (screen != nullptr)
            screen->OnPortraitLClick(activeScreen != nullptr ? activeScreen->GetSelectedCharacter(0) : 0);
    };
    CVanGame* game = application->m_pObjectGame;

    // In the variant 2 the journal is a screen; a journal menu left open is closed first,
    // and a button of the screen already shown then only closes that menu unless the
    // world screen was showing it.
    bool keepScreen = false;
    if (CQuorin::ENGINE_MODE == 2) {
        if (JournalMenuOpen()) {
            CloseJournalMenu();
            if (button == 2) {
                select(world);
                return;
            }
            // With the menu open over the inventory, button 3 closes the menu and the inventory
            // stays. Button 4 still goes on to the character screen, since keepScreen matters only
            // for the screen already shown.
            keepScreen = active != world;
        }
        if (button == 2) {
            CScreenJournal* journal = application->m_pEngineJournal;
            if (active == journal) {
                select(world);
            } else {
                handOver(journal);
                select(journal);
            }
            return;
        }
    } else if (button == 2) {
        // This test comes before the toggle, so while the journal is not openable the button does
        // not close an open menu either.
        if (game == nullptr || !game->GetJournalOpenable()) return;
        if (JournalMenuOpen()) {
            CloseJournalMenu();
        } else {
            uiPush("JOURNAL");
            SetLuaNumber("showJournal", 1);
        }
        return;
    }

    if (button == 0) {
        if (active != world) {
            select(world);
        } else if (world != nullptr && uiIsMenuOnStack(CString("HELP"))) {
            // The world button has nowhere to switch to here, so it acts on the help menu, and
            // only if that is open.
            world->OnHelpButtonClick();
        }
        return;
    }

    // Indexed by button number, so the order must follow the panel's. Slots 0 and 2 are null
    // because both buttons have returned above.
    CKorvanEngine* screens[9] = {nullptr,
                                 application->m_pEngineMap,
                                 nullptr,
                                 application->m_pEngineInventory,
                                 application->m_pEngineCharacter,
                                 application->m_pEngineWizSpell,
                                 application->m_pEnginePriestSpell,
                                 application->m_pEngineOptions,
                                 application->m_pEngineMultiPlayer};
    CKorvanEngine* screen = screens[button];
    if (screen == nullptr) return;
    if (active == screen) {
        if (!keepScreen) select(world);
        return;
    }
    switch (button) {
    case 1:
        // The map is given the member through SetSelectedCharacter, not through a portrait click,
        // and the active screen is asked with reason 1 instead of 0.
        screen->SetSelectedCharacter(activeScreen != nullptr ? activeScreen->GetSelectedCharacter(1) : 0);
        select(screen);
        break;
    case 3:
        handOver(screen);
        select(screen);
        // Comes after the switch, so it acts once the inventory has been selected.
        application->m_pEngineInventory->UnPauseGame();
        break;
    case 7:
        handOver(screen);
        // The state is set before the switch, so the options screen already has it when it is
        // selected.
        application->m_pEngineOptions->m_nEngineState = 0;
        select(screen);
        break;
    case 8:
        // The lobby takes no party member; its state and StartMultiPlayer come before the switch.
        application->m_pEngineMultiPlayer->m_nEngineState = 2;
        application->m_pEngineMultiPlayer->StartMultiPlayer(2);
        select(screen);
        break;
    // Buttons 4, 5 and 6, the character record and the two spell books, need only the member
    // handed over first.
    default:
        handOver(screen);
        select(screen);
        break;
    }
}
