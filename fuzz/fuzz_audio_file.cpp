// Any bytes as a music file of the audio file layer (ACM, "SFAD"-prefixed ACM, Ogg Vorbis, by
// their first bytes): opened decoded, then read and seeked in sizes and origins the input's own
// bytes choose, and closed. A read never reports more than it was asked for, and a seek never
// lands outside the data it reports.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "VorbisLeaks.h"
#include "audio/audio.h"

namespace {
int Decoded(char*) { return 1; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // What libvorbisfile loses on a damaged chained stream goes with the input.
    const vorbis_leaks::Input watch;
    char path[] = "/tmp/qu-fuzz-audio-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return 0;
    const bool written = size == 0 || write(fd, data, size) == static_cast<ssize_t>(size);
    close(fd);
    audioInit(Decoded);
    const int handle = written ? audioOpen(path, 0x8000) : -1;
    if (handle > 0) {
        std::vector<unsigned char> buffer(8192);
        volatile unsigned sink = 0;
        for (int i = 0; i < 48; ++i) {
            const uint8_t choice = size > 0 ? data[(i * 7) % size] : 0;
            if (choice % 4 == 0) {
                const int origin = (choice / 4) % 3;
                const int offset = (static_cast<int>(choice) - 128) * 97;
                const int reached = audioSeek(handle, offset, origin);
                if (reached < 0 || reached != audioTell(handle)) __builtin_trap();
            } else {
                const int bytes = 1 + choice * 32;
                const int got = audioRead(handle, buffer.data(), bytes);
                if (got > bytes) __builtin_trap();
                if (got > 0) sink = sink + buffer[static_cast<size_t>(got) - 1];
            }
        }
        (void)sink;
        audioCloseFile(handle);
    }
    audioClose();
    unlink(path);
    return 0;
}
