// CScreenMovies: the movies screen. A game screen engine owned by the application object for the
// whole run; Lua reaches it as moviesScreen and its menu is "MOVIES". It lists the movies the
// player has seen (the option section "MOVIES") that the movie description table "MoviDesc"
// describes, in the table's order, plays the one chosen again, and opens the credits.
// Main thread only.
#pragma once

#include <memory>

#include "app/ckorvanengine.h"
#include "core/list_s.h"
#include "core/strcore.h"

class CScreenMovies : public CKorvanEngine {
  public:
    CScreenMovies();
    ~CScreenMovies() override;

    // Shows the plain pointer, starts the interface song when no song plays
    // (CKorvanQuorin::CheckGUISong), lists the movies (StartMovies(0)) and pushes "MOVIES".
    void EngineActivated() override;
    // Ends any menu capture, frees the list and pops "MOVIES".
    void EngineDeactivated() override;
    int GetEngineState() override { return m_nEngineState; }
    int CheckMouseMove() override { return 1; }
    int CheckMouseLButton() override { return 1; }
    int CheckMouseRButton() override { return 1; }
    void OnLButtonDown(CPoint point) override;
    void OnLButtonUp(CPoint point) override;
    int16_t GetNumVirtualKeys() override { return FULL_KEYBOARD_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_pVirtualKeys; }
    int* GetVirtualKeysFlags() override { return m_pVirtualKeysFlags; }
    // Return and Escape leave for the options screen; Print Screen takes a screenshot.
    void OnKeyDown(int count) override;
    void TimerAsynchronousUpdate() override;

    // A fresh list of the movies seen, and list_GUIMOVIE_0_0: one { description, movieCode }
    // per row of "MoviDesc" whose movie was seen and whose description is not empty, in the
    // table's order, each movie once.
    void StartMovies(int state);
    void StopMovies();
    void OnMovieItemSelect(const CString& name);
    // 1 when the chosen movie is one of the movies seen.
    int IsPlayButtonClickable() const;
    // Plays the chosen movie again when it may (the movie engine comes back here).
    void OnPlayButtonClick();
    // The credits: the movie "CREDITS" in the variant 2; in the expansion campaign the credits
    // text screen, which comes back here; else the movie "ENDCRDIT".
    void OnCreditsButtonClick();
    // The options are read again and the options screen shown.
    void OnDoneButtonClick();

    CKeyInfo m_pVirtualKeys[FULL_KEYBOARD_KEYS];
    int m_pVirtualKeysFlags[FULL_KEYBOARD_KEYS] = {};
    int32_t m_nEngineState = 0;
    CString m_selectedMovie;
    std::unique_ptr<CStringList> m_pPlayedMovies;
};
