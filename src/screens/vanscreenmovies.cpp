/*
 * Rebuilds the list of movies seen when the screen opens, hands it to the menu as a Lua table and
 * plays the chosen entry through the projector engine. Activation fills m_pPlayedMovies, which the
 * play check reads until deactivation frees it. The menu's calls set the selection, then ask
 * whether it may play and play it. Return, Escape and the done button share one way out, to the
 * options screen. The application object, the game and Lua may each be null, and the code then
 * does less instead of failing.
 */
#include "screens/vanscreenmovies.h"

#include <SDL.h>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanprojector.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "screens/vanscreenchapter.h"
#include "screens/vanscreenoptions.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/vancursor.h"

namespace {

constexpr int KEY_RETURN = 13;
constexpr int KEY_ESCAPE = 27;

CVanGame* SessionGame() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

// Without an application object or a projector the request is dropped silently.
void PlayOnProjector(const CString& name) {
    if (g_pKorvanQuorin == nullptr || g_pKorvanQuorin->GetEngineProjector() == nullptr) return;
    g_pKorvanQuorin->GetEngineProjector()->PlayMovie(CResRef(name));
}

} // namespace

CScreenMovies::CScreenMovies() { SetupFullKeyboardInput(m_pVirtualKeys, m_pVirtualKeysFlags, FULL_KEYBOARD_KEYS); }

CScreenMovies::~CScreenMovies() {}

void CScreenMovies::EngineActivated() {
    if (g_pKorvanQuorin == nullptr) return;
    if (CVanCursor* cursor = g_pKorvanQuorin->m_pObjectCursor) {
        cursor->SetCursor(0, 0, -1);
        cursor->m_bVisible = 1;
    }
    g_pKorvanQuorin->CheckGUISong();
    // The Lua list is built before the menu is pushed, so the menu opens on the fresh list.
    StartMovies(0);
    uiPush("MOVIES");
}

void CScreenMovies::EngineDeactivated() {
    uiKillCapture();
    // The selection outlives the list: m_selectedMovie keeps its name for the next visit, but
    // nothing is playable until StartMovies runs again.
    StopMovies();
    uiPop("MOVIES");
}

void CScreenMovies::OnLButtonDown(CPoint) {
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->m_bButtonDown = 1;
}

void CScreenMovies::OnLButtonUp(CPoint) {
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->m_bButtonDown = 0;
}

void CScreenMovies::OnKeyDown(int count) {
    for (int i = 0; i < count && i < FULL_KEYBOARD_KEYS; ++i) {
        const int key = m_pVirtualKeysFlags[i];
        if (key == KEY_RETURN || key == KEY_ESCAPE) {
            OnDoneButtonClick();
        } else if (key == SDLK_PRINTSCREEN && g_pKorvanQuorin != nullptr) {
            g_pKorvanQuorin->RequestScreenshot();
        }
    }
}

void CScreenMovies::TimerAsynchronousUpdate() {
    if (g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_pObjectCursor == nullptr) return;
    UpdateCursorShape(0);
    g_pKorvanQuorin->m_pObjectCursor->CursorUpdate();
}

void CScreenMovies::StartMovies(int state) {
    m_nEngineState = state;
    // The unique_ptr takes ownership of the list GetPlayedMovies returns and deletes the previous
    // one. This comes before the Lua check, so the play check has a list even without Lua.
    m_pPlayedMovies.reset(g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetPlayedMovies() : new CStringList(10));
    if (g_lua == nullptr) return;
    lua_newtable(g_lua);
    const CVanGame* game = SessionGame();
    if (game != nullptr) {
        const C2DArray& table = game->m_ruleTables.m_movieDescription;
        const int played = m_pPlayedMovies->GetCount();
        int listed = 0;
        // A row adds at most one entry, so the scan can stop once as many are listed as were
        // played.
        for (int row = 0; row < table.m_rowCount && listed < played; ++row) {
            const CString& name = table.m_rowNames[row];
            bool seen = false;
            for (POSITION pos = m_pPlayedMovies->GetHeadPosition(); pos != nullptr && !seen;) {
                CString movie = m_pPlayedMovies->GetNext(pos);
                // Only the local copy is upper-cased; the row name is compared as it stands.
                movie.MakeUpper();
                seen = movie == name;
            }
            if (!seen) continue;
            CString description;
            game->m_ruleTables.GetMovieDescription(name, description);
            if (description.IsEmpty()) continue;
            lua_newtable(g_lua);
            lua_pushstring(g_lua, description);
            lua_setfield(g_lua, -2, "description");
            lua_pushstring(g_lua, name);
            lua_setfield(g_lua, -2, "movieCode");
            // Index -2 is the outer table, and the call pops the finished entry. Counting entries,
            // not rows, keeps the Lua array free of gaps: if rows 0, 3 and 5 were seen and row 3
            // has no description, rows 0 and 5 become entries 1 and 2.
            lua_rawseti(g_lua, -2, ++listed);
        }
    }
    // Pops the outer table, leaving the Lua stack as it was. Without a game an empty table is
    // still set, which replaces any earlier list.
    lua_setglobal(g_lua, "list_GUIMOVIE_0_0");
}

void CScreenMovies::StopMovies() { m_pPlayedMovies.reset(); }

void CScreenMovies::OnMovieItemSelect(const CString& name) {
    if (name != m_selectedMovie) m_selectedMovie = name;
}

int CScreenMovies::IsPlayButtonClickable() const {
    if (m_pPlayedMovies == nullptr || m_selectedMovie.IsEmpty()) return 0;
    for (POSITION pos = m_pPlayedMovies->GetHeadPosition(); pos != nullptr;)
        if (m_pPlayedMovies->GetNext(pos) == m_selectedMovie) return 1;
    return 0;
}

void CScreenMovies::OnPlayButtonClick() {
    if (IsPlayButtonClickable() != 0) PlayOnProjector(m_selectedMovie);
}

void CScreenMovies::OnCreditsButtonClick() {
    if (CQuorin::ENGINE_MODE == 2) {
        PlayOnProjector("CREDITS");
        return;
    }
    const CVanGame* game = SessionGame();
    CScreenChapter* chapter = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineChapter() : nullptr;
    if (game != nullptr && game->m_bExpansionCampaign != 0 && chapter != nullptr) {
        // The text is chosen before the switch, and the switch is skipped when the chapter screen
        // is already active.
        chapter->StartTextScreen(CString(CScreenChapter::CREDITS_TO_MOVIES));
        if (g_pKorvanQuorin->GetActiveEngine() != chapter) SelectEngine(chapter);
        return;
    }
    PlayOnProjector("ENDCRDIT");
}

void CScreenMovies::OnDoneButtonClick() {
    if (g_pKorvanQuorin == nullptr) return;
    // Options are reloaded before the options screen is selected; without a game only the switch
    // happens.
    if (CVanGame* game = SessionGame()) game->LoadOptions();
    if (CScreenOptions* options = g_pKorvanQuorin->GetEngineOptions()) SelectEngine(options);
}
