// The saved-game hooks of the automation (Quorin_luasaves.cpp), registered with the other
// automation hooks by enableCucumberSupport.
#pragma once

struct lua_State;

// Lua: Vantorix_NewGame([campaign]) makes the campaign (none when not given) the active one and
// starts a new game from the initial game (CVanGame::NewGame); true when it started, false for a
// campaign the rule tables do not know. With "Program Options"/"New Game Creates Character" set, the new game then
// starts a character on the generation screen (CScreenCreateChar::StartCreateChar(0, 1)) and makes it the active one.
int Vantorix_NewGame(lua_State* L);
// Lua: Vantorix_SaveGame(name[, pictures]) saves the running game as the save folder name
// (CVanGame::SaveGame), with pictures true also its screenshot and portraits (the automatic
// save's at once, any other's on the next frame); false for a refused name or a save that
// failed, nil without a game.
int Vantorix_SaveGame(lua_State* L);
// Lua: Vantorix_LoadGame(name) loads the save folder name (CVanGame::LoadGame) and, as the load
// screen does, makes the world screen the active engine; true when it loaded.
int Vantorix_LoadGame(lua_State* L);
// Lua: Vantorix_SaveGames() answers the save folders of the game being played as the load
// screen lists them, in order: a list of names.
int Vantorix_SaveGames(lua_State* L);
// Lua: Vantorix_SaveGameSlots() answers the same folders as the load screen's entries, in order:
// a list of the tables CVanGame::PushGameSlot makes (fileName, slotName, sName, chapter, time,
// hasScreenShot, hasPortrait0..5, slotIndex from 0, fileTime); a folder whose game file is of
// another version is left out.
int Vantorix_SaveGameSlots(lua_State* L);
// Lua: Vantorix_WorldPaused() answers whether the world screen holds the world paused (false
// without a world screen).
int Vantorix_WorldPaused(lua_State* L);
