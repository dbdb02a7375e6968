// CScreenStart: the start screen, the first screen the player sees, where every game begins
// and ends. It shows the menu "START" of the game data. A game screen engine owned by the
// application object for the whole run.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"
#include "core/strcore.h"

class CScreenStart : public CKorvanEngine {
  public:
    CScreenStart();
    ~CScreenStart() override;

    // Every activation: the music leaves its quiet mode; the first activation hides the
    // pointer (the logo plays first) and pushes no menu, later ones show the plain pointer and
    // push "START". Then the game options load and the interface song starts when no song
    // plays (CKorvanQuorin::CheckGUISong).
    void EngineActivated() override;
    // Ends any menu capture and pops "START".
    void EngineDeactivated() override;
    // The first update leaves the pointer hidden and asks the next one to show the start
    // menu: that one selects the plain pointer (even when it is selected already), shows it
    // and pushes "START". Every update then updates the pointer's shape.
    void TimerAsynchronousUpdate() override;
    // The screen's state number; the start engine writes 3 before it hands over.
    int GetEngineState() override { return m_nEngineState; }

    uint8_t m_bStartMenuPending; // the next update pushes "START"
    int32_t m_nEngineState;
    int32_t m_bFirstActivation; // 1 until the first update

    // -- Scripts leaving the game.
    // Set by a script that leaves for the AI screen through this one: the next update clears it
    // and hands over to the AI screen.
    uint8_t m_bSwitchToAIOnUpdate = 0;

    // -- The end of a multiplayer game. The host's signal request for the end of the game
    // readies the credits: they show when this screen is next activated.
    void ReadyEndCredits() { m_bEndCreditsReady = 1; }
    uint8_t m_bEndCreditsReady = 0;
    // Shows why the session ended when the screen is next drawn: the reason the session kept,
    // taken and cleared as the connection screen does (CScreenConnection::TakeSessionEndText).
    void ShowSessionTerminatedMessage();
    uint8_t m_bShowSessionTerminated = 0;
    CString m_sSessionTerminatedText;
};
