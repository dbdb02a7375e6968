// Reads arbitrary bytes as a game file "KORVAN.gam": the bounded reader, the header peek that
// loading and the world-map name use, the save list's entry (CSaveGameSlot::ReadGameFile, the
// part of BuildGameSlot that reads the file), and the whole read into a fresh session. A file that
// reads is written again, and what is written must read again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/csavedgame.h"
#include "game/csavegameslot.h"
#include "game/vangame.h"

#include "QuietSession.h"

using fuzzsession::Session;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVanGame* game = Session();
    CSavedGameHeader header{};
    const bool peeked = PeekSavedGameHeader(data, size, header);
    CSavedGameImage image;
    const char* error = nullptr;
    const bool parsed = ParseSavedGame(data, size, image, error);
    if (parsed && !peeked) std::abort();
    if (!parsed && error == nullptr) std::abort();
    if (image.m_party.size() > SAVED_GAME_MAX_PARTY) std::abort();
    {
        CSaveGameSlot slot;
        const bool listed = slot.ReadGameFile(*game, data, size);
        // A file of version 2.0 or 2.1 that reads is never left out of the lists.
        if (parsed && std::memcmp(data + 4, "V1.1", 4) != 0 && !listed) std::abort();
    }
    if (!parsed) return 0;
    std::vector<uint8_t> copy(data, data + size);
    game->InitGame(0, 0);
    if (game->Unmarshal(copy.data(), static_cast<int>(copy.size()), 0)) {
        std::vector<uint8_t> again;
        if (game->MarshalGameFile(again)) {
            CSavedGameImage reread;
            if (!ParseSavedGame(again.data(), again.size(), reread, error)) std::abort();
        }
    }
    game->DestroyGame(0, 0);
    return 0;
}
