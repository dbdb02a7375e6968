// The program's random seed. A tester or a modder fixes it with the option "Program Options" /
// "Random Seed" or the environment variable QU_RANDOM_SEED (which wins), so that every
// generator of the program (rand() and the engines that keep their own) draws the same numbers
// on every run. Main thread only.
#pragma once

#include <cstdint>

// The seed a text asks for: true with seed set for a whole decimal number below 2^32 (spaces
// around it allowed); false for anything else, seed then untouched.
bool quParseRandomSeed(const char* text, uint32_t& seed);
// Chooses the seed of this run from the environment variable, else the option, else the run's
// own seed (a value of 0 or none at all keeps it); a value that is no seed is refused with a
// logged error and the run's own seed is used. The run's own seed is drawn once, the first time
// it is needed (quFreshRandomSeed), and kept, so the seed the log names is the one in use. Logs
// "Random seed: %u" the first time it runs and whenever the seed changes, and seeds rand()
// every time. Returns the seed.
uint32_t quChooseRandomSeed();
// The seed chosen, or chosen now when quChooseRandomSeed has not run.
uint32_t quRandomSeed();
// A new seed on every call, never 0: the system's entropy mixed with the clock in nanoseconds
// and the process, so that runs started together (in one second, or at once on two machines'
// clocks) draw different numbers.
uint32_t quFreshRandomSeed();
