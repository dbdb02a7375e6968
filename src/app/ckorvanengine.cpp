#include "app/ckorvanengine.h"

#include <array>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "ui/ui.h"
#include "ui/vanbuttonarray.h"
#include "video/QuVideo.h"

namespace {

CVanGame* Game() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }
CVanCursor* Cursor() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectCursor : nullptr; }
int PartySize() {
    CVanGame* game = Game();
    return game != nullptr ? game->m_nCharacters : 0;
}

void SetCursor(int number) {
    if (CVanCursor* cursor = Cursor()) cursor->SetCursor(number, 0, -1);
}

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
    std::array<KeySpec, CKorvanEngine::FULL_KEYBOARD_KEYS> table{};
    size_t i = 0;
    table[i++] = {SDLK_ESCAPE, 255, 0};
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

const std::array<KeySpec, CKorvanEngine::FULL_KEYBOARD_KEYS> FULL_KEY_TABLE = BuildFullKeyTable();

const KeySpec SMALL_KEY_TABLE[CKorvanEngine::SMALL_KEYBOARD_KEYS] = {
    {SDLK_ESCAPE, 255, 0}, {SDLK_RETURN, 255, 0}, {SDLK_PRINTSCREEN, 255, 0}, {SDLK_8, 0, 0}, {SDLK_TAB, 1, 1},
};

void FillKeys(CKeyInfo* keys, int* flags, int count, const KeySpec* table, int size) {
    for (int i = 0; i < count; ++i)
        flags[i] = 0;
    for (int i = 0; i < size; ++i) {
        keys[i].m_nKey = table[i].key;
        keys[i].m_nRepeatCount = 0;
        keys[i].SetRepeat(table[i].delay, table[i].rate);
    }
}

} // namespace

CKorvanEngine::CKorvanEngine() : m_nSelectedCharacter(0), m_nPickedCharacter(-1) {}

CKorvanEngine::~CKorvanEngine() {}

bool CKorvanEngine::OnEvent(SDL_Event* event) {
    SDL_Rect rect = {0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT};
    return uiEventMenuStack(event, &rect);
}

void CKorvanEngine::RenderUI() { uiDrawMenuStack(); }

void CKorvanEngine::TimerUpdate() {
    CVanGame* game = Game();
    if (game != nullptr && g_pQuorin != nullptr && (g_pQuorin->m_nFrameCount & 1) == 0) ++game->m_nRealTime;
    CWarp::TimerUpdate();
}

void CKorvanEngine::SelectEngine(CWarp* next) {
    // Without a target nothing switches, and the new screen would have nothing to take the
    // chat line over.
    if (next == nullptr) return;
    CWarp* active = g_pQuorin != nullptr ? g_pQuorin->m_pActiveEngine : nullptr;
    SetCursor(0);

    CString text;
    int focus = 0;
    CKorvanEngine* leaving = dynamic_cast<CKorvanEngine*>(active);
    if (leaving != nullptr) {
        leaving->GetChatEditBoxStatus(text, focus);
        leaving->CancelEngine();
    }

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
    if (m_nSelectedCharacter >= 0 && m_nSelectedCharacter < PartySize()) return m_nSelectedCharacter;
    m_nSelectedCharacter = 0;
    return 0;
}

int CKorvanEngine::GetPickedCharacter() {
    if (m_nPickedCharacter < PartySize()) return m_nPickedCharacter;
    m_nPickedCharacter = -1;
    return -1;
}

void CKorvanEngine::UpdateCursorShape(unsigned char shape) {
    CVanGame* game = Game();
    const int wanted = game != nullptr ? game->m_nCurrentCursor : CVanGame::CURSOR_POINTER;
    SetCursor(wanted == CVanGame::CURSOR_POINTER ? shape : wanted);
}

void CKorvanEngine::CheckEnablePortraits(unsigned int panel) {
    const int size = PartySize();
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
