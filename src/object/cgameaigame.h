// The two script objects that belong to no creature: CGameAIGame runs the game-wide script
// (one per game; the world screen places it in the current area and runs it on every update)
// and CGameAIArea runs an area's script (one per loaded area; the area runs it). Both run the
// AI tick of CGameAIBase unchanged; they never prevent saving, and skipped time leaves their
// timers alone. Main thread only.
#pragma once

#include "object/cgameaibase.h"

class CGameAIGame : public CGameAIBase {
  public:
    // Built like CGameAIBase (with its pending ONCREATION trigger), registered in the object
    // table while still TYPE_AIBASE, then typed TYPE_GAME_AI. No script is loaded here. When the
    // table has no room the handle stays -1.
    CGameAIGame();

    // True, with no reason (-1).
    bool CanSaveGame(uint32_t& reason, int, int) override;
    // True and nothing else: the timers do not advance.
    bool CompressTime(uint32_t) override { return true; }
};

class CGameAIArea : public CGameAIBase {
  public:
    // As CGameAIGame, typed TYPE_AREA_AI.
    CGameAIArea();

    bool CanSaveGame(uint32_t& reason, int, int) override;
    bool CompressTime(uint32_t) override { return true; }
};
