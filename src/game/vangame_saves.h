// What the save code shares beside CVanGame (vangame_save.cpp): the refusals of
// CVanGame::CanSaveGame and the start-up recovery of every save root.
#pragma once

#include <cstdint>

#include "core/QuDataTypes.h"

class CVanGame;

// CVanGame::CanSaveGame's refusals besides the areas' and the members' own:
constexpr uint32_t SAVE_REFUSED_CLIENT = 0xF00390;
constexpr uint32_t SAVE_REFUSED_DIALOG = 0xF00380;
constexpr uint32_t SAVE_REFUSED_DIALOG_PENDING = 0xF0037C;
constexpr uint32_t SAVE_REFUSED_PRESENTATION = 0xF0037A;
constexpr uint32_t SAVE_REFUSED_STORE = 0xF0037B;
// The caption of the loading screen while a save in a session waits for the other machines.
constexpr uint32_t SAVE_WAIT_TEXT = 0xF001F4;
// How long the host waits for a client's end-of-major-event signal before removing it.
constexpr uint32_t SAVE_SIGNAL_KICK_MS = 59999;
// The input mode of a cut-scene that refuses saving.
constexpr uint32_t INPUT_MODE_CUTSCENE_LITE = 0x3016E;

// At start-up: CVanGame::RecoverSaves over the user's roots of the kinds 1 to 5 of the current
// campaign (none at start-up). The number of saves restored.
int RecoverAllSaves(const CVanGame& game);
