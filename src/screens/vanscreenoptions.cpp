/*
 * Pauses the world on activation and resumes it on deactivation, with the options written on the
 * way out. In between, key codes collected in m_pVirtualKeysFlags go through OnKeyDown, which
 * finds a key-map entry, and OnKeymapEntry, which turns it into a panel, rest or portrait action.
 * The quit, save and load commands prepare the next screen before they hand control to it with
 * SelectEngine. m_nEngineState has to stay the same between activation and deactivation, because
 * both test it to keep the push and pop of the menu paired.
 */
#include "screens/vanscreenoptions.h"

#include <SDL.h>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "audio/QuSoundMixer.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreenfrontend.h"
#include "screens/vanscreenload.h"
#include "screens/vanscreensave.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/vancursor.h"

namespace {

using FrontEnd::Cursor;
using FrontEnd::InSession;
using FrontEnd::World;

// Whether this screen may pause and resume the world: a game with a visible area, alone.
bool OwnsPause() {
    const CVanGame* game = Game();
    return game != nullptr && game->GetVisibleArea() != nullptr && World() != nullptr && !InSession();
}

} // namespace

// m_nEngineState has no initialiser in the class, so it must be set here before EngineActivated
// tests it.
CScreenOptions::CScreenOptions() : m_nEngineState(0) {
    SetupFullKeyboardInput(m_pVirtualKeys, m_pVirtualKeysFlags, FULL_KEYBOARD_KEYS);
}

CScreenOptions::~CScreenOptions() {}

void CScreenOptions::EngineActivated() {
    if (OwnsPause()) {
        // Recorded before the toggle below changes it; read afterwards, it would always say paused
        // and the world would not resume on closing.
        m_bWorldWasPaused = World()->m_bPaused != 0 ? 1 : 0;
        if (!m_bWorldWasPaused) World()->TogglePauseGame(0, 1, 0, 1, 0);
    }
    m_fontRiduvi.SetResRef(CResRef("RIDUVI"), 1);
    m_fontStoneSml.SetResRef(CResRef("STONESML"), 1);
    UpdateCursorShape(0);
    if (CVanCursor* cursor = Cursor()) cursor->SetCursor(0, 0, -1);
    if (CVanGame* game = Game()) game->LoadKeymap();
    if (m_nEngineState == 0) uiPush("ESC_MENU");
}

void CScreenOptions::EngineDeactivated() {
    // The call is a toggle, so m_bPaused is tested first: if the world already runs again,
    // toggling would pause it.
    if (OwnsPause() && !m_bWorldWasPaused && World()->m_bPaused != 0) World()->TogglePauseGame(0, 1, 0, 1, 0);
    if (CVanGame* game = Game()) game->SaveOptions();
    if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->SaveOptions();
    if (m_nEngineState == 0) uiPop("ESC_MENU");
    // No record is kept of which panels were opened, so each name is popped.
    for (const char* panel : OPTION_PANELS)
        uiPop(panel);
}

void CScreenOptions::TimerAsynchronousUpdate() {
    CVanGame* game = Game();
    if (game != nullptr && game->m_bGameLoaded != 0 && World() != nullptr) World()->AsynchronousUpdate(0);
    UpdateCursorShape(0);
    if (CVanCursor* cursor = Cursor()) cursor->CursorUpdate();
}

void CScreenOptions::TimerSynchronousUpdate() {
    FrontEnd::DrawDarkenedWorld();
    CKorvanEngine::TimerSynchronousUpdate();
}

void CScreenOptions::OnKeyDown(int count) {
    // The second bound keeps a count above FULL_KEYBOARD_KEYS from reading past the array, whose
    // elements are key codes here, not flags.
    for (int key = 0; key < count && key < FULL_KEYBOARD_KEYS; ++key) {
        const int code = m_pVirtualKeysFlags[key];
        if (code == SDLK_ESCAPE) {
            if (World() != nullptr) SelectEngine(World());
        } else if (code == SDLK_PRINTSCREEN) {
            FrontEnd::ServePrintScreen(&code, 1);
        } else if (code != SDLK_RETURN && m_nEngineState == 0) {
            const CVanGame* game = Game();
            if (game == nullptr) continue;
            for (int entry = 0; entry < CVanGame::KEYMAP_SLOTS; ++entry) {
                // Modifiers are compared only as zero or non-zero, so a stored 2 matches a Ctrl
                // state of 1. The first match ends the search even if its entry does nothing: with
                // one key on entries 20 and 31, the rest action of 31 is not reached.
                if (game->m_keymap.keys[entry] != static_cast<uint32_t>(code) ||
                    (game->m_keymap.modifiers[entry] != 0) != (m_bCtrlKeyDown != 0))
                    continue;
                OnKeymapEntry(entry);
                break;
            }
        }
    }
}

void CScreenOptions::OnKeymapEntry(int entry) {
    // Indexed by entry, giving the button number: entry 0 clicks button 3, while entries 2 and 7
    // both click button 0.
    static constexpr int LEFT_PANEL_BUTTONS[] = {3, 4, 0, 2, 1, 5, 6, 0};
    if (entry >= 0 && entry < 8) {
        OnLeftPanelButtonClick(static_cast<unsigned int>(LEFT_PANEL_BUTTONS[entry]));
    } else if (entry == 8) {
        if (InSession()) OnLeftPanelButtonClick(8);
    } else if (entry == 31) {
        OnRestButtonClick();
    } else if (entry >= 55 && entry <= 60) {
        // Entries 55 to 60 become portraits 0 to 5; in a party of four, OnPortraitLClick ignores 4
        // and 5.
        OnPortraitLClick(static_cast<unsigned int>(entry - 55));
    }
}

void CScreenOptions::OnLButtonDown(CPoint) { FrontEnd::SetPointerPressed(true); }

void CScreenOptions::OnLButtonUp(CPoint) { FrontEnd::SetPointerPressed(false); }

void CScreenOptions::OnPortraitLClick(unsigned int portrait) {
    const CVanGame* game = Game();
    if (game == nullptr || portrait >= static_cast<unsigned int>(game->m_nCharacters)) return;
    SetSelectedCharacter(static_cast<int>(portrait));
    UpdateCursorShape(0);
}

void CScreenOptions::QuitGame() {
    if (g_pKorvanQuorin == nullptr) return;
    FrontEnd::StopMusic(1);
    CVanGame* game = Game();
    if (CScreenStart* start = g_pKorvanQuorin->GetEngineStart()) {
        // Reads the game, so it has to run before DestroyGame at the end.
        start->m_nEngineState = game != nullptr && game->m_bMissionPack != 0 ? 3 : 0;
        SelectEngine(start);
    }
    if (InSession()) {
        // A client that quits leaves the others playing: its own end, not the game's.
        g_pKorvanQuorin->m_cNetwork.NoteOwnLeave();
        if (CScreenConnection* connection = g_pKorvanQuorin->GetEngineConnection()) {
            // Goes through the active engine, as the start screen may have been selected just
            // above.
            g_pKorvanQuorin->GetActiveEngine()->SelectEngine(connection);
            connection->ShowSessionTerminatedMessage(true);
        }
        g_pKorvanQuorin->m_cNetwork.CloseSession(1);
    }
    if (game != nullptr) game->DestroyGame(1, 0);
}

void CScreenOptions::SaveGame(unsigned int state) {
    CVanGame* game = Game();
    CScreenSave* save = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineSave() : nullptr;
    if (game == nullptr || save == nullptr) return;
    uint32_t reason = 0;
    // A refusal fills reason, which the dialog then shows.
    if (!game->CanSaveGame(reason, 0, 0, 1)) {
        uiPushDialog(0, reason);
        return;
    }
    save->StartSave(static_cast<int>(state));
    SelectEngine(save);
}

void CScreenOptions::LoadGame() {
    CScreenLoad* load = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineLoad() : nullptr;
    if (load == nullptr) return;
    // Kept in a variable because the game may be destroyed before StartLoad needs the answer.
    const bool session = InSession();
    if (session) {
        FrontEnd::StopMusic(0);
        if (CVanGame* game = Game()) game->DestroyGame(1, 0);
    }
    load->StartLoad(session ? CScreenLoad::STATE_IN_GAME_MULTIPLAYER : CScreenLoad::STATE_IN_GAME);
    SelectEngine(load);
}
