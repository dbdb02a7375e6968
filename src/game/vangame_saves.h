// The session's save calls that stand beside CVanGame rather than in it (vangame_save.cpp,
// vangame_slots.cpp), so that the session's header, which nearly every file includes, stays as
// it was: the clean-up save, the start-up recovery, and the save lists' entries.
#pragma once

#include <cstdint>

#include "core/QuDataTypes.h"
#include "game/csavegameslot.h"

class CVanGame;
struct lua_State;

// CVanGame::CanSaveGame(reason, ignoreClient, ignoreDialogEnd, areaFlag) (declared with its flags
// unnamed, as currentArea and combat, in the session's header) answers 1, reason -1, or 0 with the
// first refusal, in this order: a multiplayer client (unless ignoreClient); a conversation, and the
// 50 updates after one (unless ignoreDialogEnd); a conversation asked of the host; the movie or
// chapter screen, a cut-scene or the party's end; the store screen (unless ignoreClient); each
// loaded area (CGameArea::CanSaveGame with ignoreClient and areaFlag); with ignoreClient that is
// all, else a party member under opcode 338. No game loaded refuses too. Its refusals besides the
// areas' and the members' own:
constexpr uint32_t SAVE_REFUSED_CLIENT = 0xF00390;
constexpr uint32_t SAVE_REFUSED_DIALOG = 0xF00380;
constexpr uint32_t SAVE_REFUSED_DIALOG_PENDING = 0xF0037C;
constexpr uint32_t SAVE_REFUSED_PRESENTATION = 0xF0037A;
constexpr uint32_t SAVE_REFUSED_STORE = 0xF0037B;
// The input mode of a cut-scene that refuses saving.
constexpr uint32_t INPUT_MODE_CUTSCENE_LITE = 0x3016E;

// Saves under the automatic name and loads that save again, when the game can be saved
// (CanSaveGame without overrides), outside a multiplayer session and not during the party's end.
// True when the game was saved and loaded back.
bool CleanUpSave(CVanGame& game);
// At start-up: CVanGame::RecoverSaves over the user's roots of the kinds 1 to 5 of the current
// campaign (none at start-up). The number of saves restored.
int RecoverAllSaves(const CVanGame& game);
// The list entry of one save folder: folderPath the folder (as CVanGame::GetSaveGames gives it
// with fullPath; empty: folderName under the kind-0 root), folderName its name; the file name is
// the path with useFullPath. Null for a game file of a version other than 2.0 or 2.1; a game file
// that does not read gives an entry with empty texts. The caller owns the entry.
CSaveGameSlot* BuildGameSlot(const CVanGame& game, CString folderName, CString folderPath, bool useFullPath);
// Pushes a new Lua table describing the entry onto the stack of L (the game's interpreter when
// null): fileName, slotName, sName, screenshot, hasScreenShot, portrait0..5, hasPortrait0..5,
// time, chapter, slotIndex, fileTime.
void PushGameSlot(const CVanGame& game, CSaveGameSlot* slot, int index, lua_State* L = nullptr);
