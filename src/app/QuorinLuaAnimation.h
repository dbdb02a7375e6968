// Automation hooks of the creatures' animations and the sounds the mixer plays.
#pragma once

struct lua_State;

// Lua: Vantorix_CreatureAnimation(scriptName) answers, for the creature of the visible area so
// named, its animation id, its default move scale, its personal space, its ellipse's half-width
// and the description text its animation writes (Marshal), then a table of what it shows now:
// "body", "weapon", "shield" and "helmet" (the current files; empty for a layer not worn),
// "cycle", "frame", "mirrored", for a monster drawn in pieces "pieces" (a list of every piece's
// "file", "cycle", "frame", "centreX", "centreY", "width" and "height"), the creature's "sequence", "listType" (the
// area list its animation names), "invulnerable", "infravision", "walkSound" and "walkSoundPlayed" (the names of its
// two footstep slots, the one that plays next and the other), the frame's rectangle on the screen
// ("left", "top", "right", "bottom") and the creature's point on it ("x", "y"; the viewport
// unzoomed); nil for no such creature or one
// without an animation. A name that is no string raises an error. Without a name it answers the
// number of creatures in the visible area and how many of them have an animation. Automation only.
int Vantorix_CreatureAnimation(lua_State* L);
// Lua: Vantorix_SoundVoices() answers a table of the sounds the mixer holds now, the voices
// newest first, then the sounds waiting for a voice, then the loops out of earshot; each entry
// a table {name, channel, priority, rangeVolume (100 for a sound without position), looping,
// threeD, ducking, waiting, playing, volume} (a voice whose sound object is gone has only name,
// channel, priority, playing and volume). playing tells whether the sound's source still plays (a
// voice stays listed after its end until the mixer next tidies its list); volume is the gain the
// source plays at now in hundredths (channel level, sound volume and range volume together),
// absent for a sound without a source. The second result is the mixer's duck count. An empty table without a mixer.
// Automation only.
int Vantorix_SoundVoices(lua_State* L);
// Lua: Vantorix_SoundLevels() answers a table of the channels' levels (0..100) as a sound that
// does not duck hears them, ducking included; entry i is channel i - 1. Automation only.
int Vantorix_SoundLevels(lua_State* L);
// Lua: Vantorix_MusicState() answers the mixer's current song (-1 for none), the section playing
// and the offset in it (-1 while nothing plays), the music library's volume (0..32767) and
// whether the music is quieted. Nothing without a mixer. Automation only.
int Vantorix_MusicState(lua_State* L);
