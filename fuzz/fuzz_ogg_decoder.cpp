// Any bytes as an Ogg Vorbis stream for the decoder's Ogg kind, through a core file handle:
// created, read in sizes the input's own bytes choose, closed. The sanitizers catch any
// access outside the buffers; a read reports no more bytes than asked.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "VorbisLeaks.h"
#include "audio/Adecode.h"
#include "core/QuDimm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // What libvorbisfile loses on a damaged chained stream goes with the input.
    const vorbis_leaks::Input watch;
    // The decoder reads through the core's file hooks, so the bytes go into a file first.
    char path[] = "/tmp/qu-fuzz-ogg-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return 0;
    const bool written = size == 0 || write(fd, data, size) == static_cast<ssize_t>(size);
    close(fd);
    void* file = written ? audio_fopen(path, "rb") : nullptr;
    if (file != nullptr) {
        int channels = 0, rate = 0, samples = 0;
        _AudioDecoder* decoder = Create_AudioDecoderOgg(nullptr, file, &channels, &rate, &samples);
        if (decoder != nullptr) {
            std::vector<short> buffer(4096);
            // Read sizes from the input's first bytes, 2..8192, up to 64 reads.
            for (int i = 0; i < 64; ++i) {
                const int bytes = 2 + (size > 0 ? data[i % size] * 32 : 0);
                const int got = AudioDecoder_ReadOgg(decoder, buffer.data(), bytes);
                if (got > bytes) __builtin_trap();
                if (got <= 0) break;
            }
            AudioDecoder_CloseOgg(decoder);
        }
        audio_fclose(file);
    }
    unlink(path);
    return 0;
}
