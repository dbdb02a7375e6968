// CScreenWorld: the world screen, where the game is played. A game screen engine owned by the application object for
// the whole run.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"
#include "core/list_s.h"
#include "core/strcore.h"

class CScreenWorld : public CKorvanEngine {
  public:
    CScreenWorld();
    ~CScreenWorld() override;

    // The most lines the message log keeps; the oldest go first.
    static constexpr int MAX_MESSAGE_LINES = 100;

    // Banter timing, program-wide: how often party members may start a banter, the chance that
    // one does, the delay before a reply and the chance of a special banter. The world screen
    // takes them from the banter table (CRuleTables::GetBanterFrequency and its siblings), which
    // keeps the current value where the table gives none.
    static inline int32_t INTERACTION_FREQUENCY = 600;
    static inline int32_t INTERACTION_PROBABILITY = 10;
    static inline int32_t INTERACTION_REPLY_DELAY = 150;
    static inline int32_t INTERACTION_SPECIALPROBABILITY = 25;

    // Adds a line to the message log: "name: text", or the text alone for an empty name.
    // The colour and the flags are not used yet.
    void DisplayText(const CString& name, const CString& text, int color, int flags);

    // Pauses play when it runs and resumes it when it is paused: flips m_bPaused and sets
    // the game session's world timer to match (running while not paused). The arguments
    // (how the change is announced and who asked) are not used until multiplayer pauses
    // and the pause line arrive.
    void TogglePauseGame(uint8_t, uint8_t, int, uint8_t, uint8_t);
    // Opens the menu "HELP" when it is not on the menu stack, closes it otherwise.
    void OnHelpButtonClick();

    // 1 while play is paused; the heartbeat time-out of a multiplayer game is suspended
    // meanwhile.
    uint8_t m_bPaused;
    // Set at start-up when the option "Debug Mode" is on.
    uint8_t m_bDebugMode;
    // The message log, oldest line first (at most MAX_MESSAGE_LINES).
    CStringList m_lMessageLog;
};
