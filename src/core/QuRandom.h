// The program's random seed. A tester or a modder fixes it with the option "Program Options" /
// "Random Seed" or the environment variable QU_RANDOM_SEED (which wins), so that every
// generator of the program (rand() and the engines that keep their own) draws the same numbers
// on every run. Main thread only.
#pragma once

#include <cstdint>

// The seed a text asks for: true with seed set for a whole decimal number below 2^32 (spaces
// around it allowed); false for anything else, seed then untouched.
bool quParseRandomSeed(const char* text, uint32_t& seed);
// Chooses the seed of this run from the environment variable, else the option, else the
// clock (a value of 0 or none at all keeps the clock's); a value that is no seed is refused
// with a logged error and the clock's seed is used. Logs "Random seed: %u" the first time it
// runs and seeds rand() every time. Returns the seed.
uint32_t quChooseRandomSeed();
// The seed chosen, or the clock's when quChooseRandomSeed has not run (it is then chosen).
uint32_t quRandomSeed();
