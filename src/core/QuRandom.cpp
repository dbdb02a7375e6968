#include "core/QuRandom.h"

#include <SDL.h>

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <random>

#include "core/QuIni.h"

namespace {

bool g_bChosen = false;
bool g_bLogged = false;
uint32_t g_seed = 0;
uint32_t g_loggedSeed = 0;
// The run's own seed, drawn when first needed.
bool g_bOwnDrawn = false;
uint32_t g_ownSeed = 0;

// The last step of splitmix64: every input bit reaches every output bit.
uint64_t Mixed(uint64_t value) {
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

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

uint32_t quFreshRandomSeed() {
    uint64_t entropy = 0;
    try {
        std::random_device device;
        entropy = (static_cast<uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception&) {
        // No entropy source: the clock and the process still tell runs apart.
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    entropy ^= Mixed(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    entropy ^= Mixed(static_cast<uint64_t>(getpid()) << 20);
    const uint64_t mixed = Mixed(entropy);
    const auto seed = static_cast<uint32_t>(mixed ^ (mixed >> 32));
    // 0 asks for no seed in the option and the environment.
    return seed != 0 ? seed : 1;
}

uint32_t quChooseRandomSeed() {
    uint32_t seed = 0;
    char option[256] = {};
    KVGetPrivateProfileString("Program Options", "Random Seed", "", option, sizeof option);
    // A value that filled the buffer was cut: no seed is that long.
    if (std::strlen(option) == sizeof option - 1) option[0] = 'x';
    if (!Fixed(std::getenv("QU_RANDOM_SEED"), "QU_RANDOM_SEED", seed) && !Fixed(option, "\"Random Seed\"", seed)) {
        if (!g_bOwnDrawn) {
            g_ownSeed = quFreshRandomSeed();
            g_bOwnDrawn = true;
        }
        seed = g_ownSeed;
    }
    g_seed = seed;
    g_bChosen = true;
    if (!g_bLogged || seed != g_loggedSeed) {
        g_bLogged = true;
        g_loggedSeed = seed;
        SDL_Log("Random seed: %u", seed);
    }
    std::srand(seed);
    return seed;
}

uint32_t quRandomSeed() { return g_bChosen ? g_seed : quChooseRandomSeed(); }
