/*
 * Gives the menu screens guarded access to what the application object g_pKorvanQuorin holds:
 * pointer, world screen, music mixer, message layer and screenshot request. Each function tests
 * for a missing application object, directly or through Cursor() and World(), so an early call
 * yields null, false or no effect. No state is kept here.
 */
#include "screens/vanscreenfrontend.h"

#include <SDL.h>

#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "audio/QuSoundMixer.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiDraw.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"

namespace FrontEnd {

CVanCursor* Cursor() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectCursor : nullptr; }

CScreenWorld* World() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr; }

// Without an application object this is false too, so false alone does not prove that a
// single-player game is running.
bool InSession() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer(); }

// InSession() has to stand first: its null test guards the IsHosting() call.
bool IsClient() { return InSession() && !g_pKorvanQuorin->IsHosting(); }

void StopMusic(int force) {
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetSoundMixer() != nullptr)
        g_pKorvanQuorin->GetSoundMixer()->StopMusic(force);
}

void SetPointerPressed(bool pressed) {
    if (CVanCursor* cursor = Cursor()) cursor->m_bButtonDown = pressed ? 1 : 0;
}

void DrawDarkenedWorld() {
    CVanGame* game = Game();
    CScreenWorld* world = World();
    if (game == nullptr || world == nullptr || game->GetVisibleArea() == nullptr) return;
    // The world has to be drawn before the veil, or it would cover the darkening.
    world->SaveScreen(nullptr);
    const SDL_Rect screen = {0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT};
    uiFillRect(screen, screen, CKorvanEngine::COLOR_DITHER);
}

bool SessionEndPopupText(uint32_t& text) {
    if (g_pKorvanQuorin == nullptr) return false;
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    if (layer.m_bSessionEndReason == 0) return false;
    g_pKorvanQuorin->m_cTlkTable.m_tokens.SetAt(CScreenStart::TOKEN_SERVERVERSION, layer.m_sSessionEndRemote);
    g_pKorvanQuorin->m_cTlkTable.m_tokens.SetAt(CScreenStart::TOKEN_CLIENTVERSION, layer.m_sSessionEndLocal);
    const int32_t reason = layer.m_nSessionEndReason;
    // Reason 3 gives STRREF_SESSION_END_BASE - 3. Reason 0 or 5 gives STRREF_NONE and the function
    // still returns true, so a caller must check text as well as the result.
    text = reason >= 1 && reason <= 4 ? CScreenStart::STRREF_SESSION_END_BASE - static_cast<uint32_t>(reason)
                                      : CScreenStart::STRREF_NONE;
    // Clearing the flag makes the report one-shot: the next call returns false until the flag is
    // set again.
    layer.m_bSessionEndReason = 0;
    return true;
}

void ServePrintScreen(const int* keyFlags, int count) {
    for (int key = 0; key < count; ++key)
        if (keyFlags[key] == SDLK_PRINTSCREEN && g_pKorvanQuorin != nullptr) g_pKorvanQuorin->RequestScreenshot();
}

} // namespace FrontEnd
