// The automation hook's reading of the action bar (Quorin_luaparty.cpp).
#pragma once

struct lua_State;

// Lua: Vantorix_ActionBar() answers the session's action bar: {state = , active = the active
// button type, listStart = the first list entry shown, buttons = twelve tables {type = , icon = (what GetButtonBam
// names), frame = , enabled = (has content and is not disabled), count = , selected = , tooltip = }}; nil without a
// game. Automation only.
int Vantorix_ActionBar(lua_State* L);
