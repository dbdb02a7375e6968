// What the front-end and in-game menu screens (start, load, save, options) share: the pointer,
// the world behind them, the music, the menus' Lua chunks and popups. Main thread only.
#pragma once

#include <cstdint>

class CScreenWorld;
class CVanCursor;

namespace FrontEnd {

// The application's pointer and world screen; null before they exist.
CVanCursor* Cursor();
CScreenWorld* World();
// A multiplayer session is open; this machine is a client of one.
bool InSession();
bool IsClient();
// Stops the mixer's music (CSoundMixer::StopMusic); nothing without a mixer.
void StopMusic(int force);
// The pointer's pressed flag, set on a button down and cleared on a button up.
void SetPointerPressed(bool pressed);
// With a visible area, the world drawn zoomed with a darkening veil over the whole screen, so a
// menu shows over it.
void DrawDarkenedWorld();
// With a session-end reason kept by the message layer: both version tokens are set, the reason
// is cleared and text becomes 15729873 minus the reason (1..4; no text, 4294967295, for any other);
// true. Without one, text is left and false answered.
bool SessionEndPopupText(uint32_t& text);
// Asks for a screenshot for every pending key that is Print Screen.
void ServePrintScreen(const int* keyFlags, int count);

} // namespace FrontEnd
