// The interface's Lua hold on the action bar.
#pragma once

struct lua_State;

// Sets the Lua global buttonArray: OnLButtonPressed(i), OnRButtonPressed(i), GetButtonType(i),
// GetButtonEnabled(i), GetButtonBam(i), GetButtonSequence(i), GetButtonId(type) and GetState()
// of the running game's bar (called as buttonArray:F(...) or buttonArray.F(...)). An index
// outside 0..11 gives nil (a click 0) without touching the bar.
void uiLoadButtonArray(lua_State* L);
