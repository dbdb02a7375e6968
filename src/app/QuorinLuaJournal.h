// The journal and world-map hooks of the automation (Quorin_luajournal.cpp), registered with
// the other automation hooks by enableCucumberSupport.
#pragma once

struct lua_State;

// Lua: Vantorix_Journal([command, ...]) changes the journal first, as the game and the journal
// screen do, then answers its entries by chapter: a list of {chapter = c, entries = {{strref,
// text, type, time, unread}, ...}} for the chapters that hold any, in chapter and list order.
// Commands: "add", strref, type (an entry in the "CHAPTER" chapter now), "done", strref,
// "delete", strref, "note", text (a note at the end of the chapter; answers its reference
// second), "edit", strref, text (the chapter the Lua global `chapter` names; an empty text
// deletes). An unknown command raises an error. Nil without a game.
int Vantorix_Journal(lua_State* L);
// Lua: Vantorix_WorldMap([command, ...]) answers map 0 of the world map: {areas = {{name, index,
// flags, x, y}, ...}, links = {{from, to, direction, time}, ...}} (direction 0 north, 1 west,
// 2 south, 3 east). Commands first: "leave", area, "north"|"west"|"south"|"east" (the journey's
// direction reveals what lies that way), "enter", area; "route", from, to answers instead the
// names of the areas of the cheapest journey after from (an empty list for from itself) and
// its travel time second, or nil when there is none. Nil without a game or a map.
int Vantorix_WorldMap(lua_State* L);
// Lua: Vantorix_JournalEntries() answers every journal entry, chapters in order and each in list
// order, as {strref, text, chapter, type}; an empty table without a game. Automation only.
int Vantorix_JournalEntries(lua_State* L);
// Lua: Vantorix_RestParty(hitPoints, inn, price) rests the party as a rest order does (in a
// session a client asks the host); false without a game.
int Vantorix_RestParty(lua_State* L);
