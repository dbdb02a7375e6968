// Automation hooks of the creatures' animations and the sounds the mixer plays.
#pragma once

struct lua_State;

// Lua: Vantorix_CreatureAnimation(scriptName) answers, for the creature of the visible area so
// named, its animation id, its default move scale, its personal space, its ellipse's half-width
// and the description text its animation writes (Marshal), then a table of what it shows now:
// "body", "weapon", "shield" and "helmet" (the current files; empty for a layer not worn),
// "cycle", "frame", "mirrored", the creature's "sequence", the frame's rectangle on the screen
// ("left", "top", "right", "bottom") and the creature's point on it ("x", "y"; the viewport
// unzoomed); nil for no such creature or one
// without an animation. A name that is no string raises an error. Without a name it answers the
// number of creatures in the visible area and how many of them have an animation. Automation only.
int Vantorix_CreatureAnimation(lua_State* L);
// Lua: Vantorix_SoundVoices() answers a table of the names of the sounds the mixer holds now,
// playing or waiting, oldest first; an empty table without a mixer. Automation only.
int Vantorix_SoundVoices(lua_State* L);
