// The automation hook's clock. A run under the hook counts frames, not the wall clock: once
// started, the sound library's fades (and so the music's fades between songs), the area
// view's scrolling and the game's clock (CQuorin::GameTicks: the pause's guards, the text
// scrolls) read this clock, which the frame advances by one frame length after each tick of
// the hook. Since what a one-game run plays reads only this clock, a run may also leave its
// frames unpaced: a frame then lasts as long as its work, not a frame length of the wall clock.
#pragma once

#include <cstdint>

// Sets the clock to 0 and hands it to the sound library (soundSetClock) and to the view's
// scrolling (CVantorix::s_pScrollClock).
void automationClockStart();
// Gives the sound library and the view their wall clock back.
void automationClockStop();
bool automationClockRunning();
void automationClockStep(uint32_t ms);
uint32_t automationClockNow();
// Whether the frame loop skips its end-of-frame delay. Set at start-up from the environment
// variable QU_TEST_UNPACED (any value but empty or "0"), for runs where nothing outside the
// program keeps the wall clock's pace (no peer, no server); off again when the clock stops.
void automationClockSetUnpaced(bool unpaced);
bool automationClockUnpaced();
