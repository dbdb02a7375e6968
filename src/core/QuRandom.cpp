#include "core/QuRandom.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/QuIni.h"

namespace {

bool g_bChosen = false;
bool g_bLogged = false;
uint32_t g_seed = 0;

// A value that asks for nothing: absent or only spaces.
bool Blank(const char* text) {
    if (text == nullptr) return true;
    while (*text != 0 && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    return *text == 0;
}

// The seed of a value: true when it fixes one (a number other than 0). A value that is no
// seed is logged.
bool Fixed(const char* text, const char* where, uint32_t& seed) {
    if (Blank(text)) return false;
    uint32_t value = 0;
    if (!quParseRandomSeed(text, value)) {
        SDL_Log("Random seed of %s refused: \"%s\" is not a number below 4294967296", where, text);
        return false;
    }
    if (value == 0) return false;
    seed = value;
    return true;
}

} // namespace

bool quParseRandomSeed(const char* text, uint32_t& seed) {
    if (text == nullptr) return false;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
    uint64_t value = 0;
    while (std::isdigit(static_cast<unsigned char>(*text))) {
        value = value * 10 + static_cast<uint64_t>(*text - '0');
        if (value > UINT32_MAX) return false;
        ++text;
    }
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    if (*text != 0) return false;
    seed = static_cast<uint32_t>(value);
    return true;
}

uint32_t quChooseRandomSeed() {
    uint32_t seed = 0;
    char option[256] = {};
    KVGetPrivateProfileString("Program Options", "Random Seed", "", option, sizeof option);
    // A value that filled the buffer was cut: no seed is that long.
    if (std::strlen(option) == sizeof option - 1) option[0] = 'x';
    if (!Fixed(std::getenv("QU_RANDOM_SEED"), "QU_RANDOM_SEED", seed) && !Fixed(option, "\"Random Seed\"", seed))
        seed = static_cast<uint32_t>(std::time(nullptr));
    g_seed = seed;
    g_bChosen = true;
    if (!g_bLogged) {
        g_bLogged = true;
        SDL_Log("Random seed: %u", seed);
    }
    std::srand(seed);
    return seed;
}

uint32_t quRandomSeed() { return g_bChosen ? g_seed : quChooseRandomSeed(); }
