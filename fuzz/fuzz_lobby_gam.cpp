// Any bytes as the host's game file whose chapter and time played the lobby shows: the first
// eight bytes are the running world time and the running chapter, the rest the file. Every read
// of the file is bounded: a refused file leaves the values alone, a taken one gives a chapter
// of at least 0 and a time played no longer than the longer of the two clocks.
#include "screens/vanscreenmultiplayer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/ctimerworld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    uint32_t worldTime = 0;
    int32_t running = 0;
    std::memcpy(&worldTime, data, 4);
    std::memcpy(&running, data + 4, 4);
    // An exactly sized heap copy, so one byte past the end is a detected overflow.
    const size_t length = size - 8;
    auto* file = static_cast<uint8_t*>(std::malloc(length > 0 ? length : 1));
    if (length > 0) std::memcpy(file, data + 8, length);
    int32_t chapter = -7;
    uint32_t elapsed = 12345;
    const bool taken = CScreenMultiPlayer::ChapterAndTimePlayed(file, length, worldTime, running, chapter, elapsed);
    if (!taken && (chapter != -7 || elapsed != 12345)) __builtin_trap();
    if (taken) {
        uint64_t fileTime = 0;
        if (length >= 12)
            fileTime =
                static_cast<uint64_t>(file[8] | file[9] << 8 | file[10] << 16 | static_cast<uint32_t>(file[11]) << 24) *
                CTimerWorld::TIMESCALE_MSEC_PER_SEC;
        const uint64_t longest = fileTime > worldTime ? fileTime : worldTime;
        if (elapsed > longest) __builtin_trap();
        // Untouched (the record's flag is 0) or taken from a clock: never below 0.
        if (chapter != -7 && chapter < 0) __builtin_trap();
    }
    std::free(file);
    return 0;
}
