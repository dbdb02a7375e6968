// ACM decoding speed: ten seconds of a 22050 Hz stereo stream (blocks of 16 rows x 128
// columns, the fill routines mixed as an encoder mixes them) decoded whole through a memory
// reader, as a sound resource is. The argument is the blocks' scale power: 8 for a quiet
// sound, 15 for the loudest a block can say. The counter "x_realtime" is the seconds of
// sound decoded per second, so the multiple of real time; playing needs 1.
#include "audio/Adecode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "SoundWriters.h"

namespace {

constexpr int RATE = 22050;
constexpr int CHANNELS = 2;
constexpr int SECONDS = 10;
constexpr unsigned LEVELS = 7; // 128 columns
constexpr unsigned ROWS = 16;
constexpr uint32_t SAMPLES = RATE * CHANNELS * SECONDS;

// A small deterministic generator, so every run decodes the same stream.
struct CNoise {
    uint32_t state = 12345;
    uint32_t Next(uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    }
};

// Writes one column's codes for fill index (0, or 3 .. 29 but none of the failing ones).
void WriteColumn(CAcmWriter& acm, unsigned index, CNoise& noise) {
    acm.Column(index);
    if (index == 0) return; // silence: no codes
    unsigned row = 0;
    auto bits = [&](uint32_t value, int count) { acm.Bits(value, count); };
    while (row < ROWS) {
        if (index >= 3 && index <= 16) {
            bits(noise.Next(1u << index), static_cast<int>(index));
            ++row;
        } else if (index == 19) {
            bits(noise.Next(27), 5);
            row += 3;
        } else if (index == 22 || index == 29) {
            bits(noise.Next(index == 22 ? 125 : 121), 7);
            row += index == 22 ? 3 : 2;
        } else {
            // The prefix codes: a zero (one bit 0), or a one followed by a value's bits.
            if (noise.Next(3) == 0) {
                bits(0, 1);
                row += (index == 17 || index == 20 || index == 23 || index == 26) ? 2 : 1;
            } else {
                bits(1, 1);
                switch (index) {
                case 17:
                    bits(1, 1), bits(noise.Next(2), 1);
                    break;
                case 18:
                    bits(noise.Next(2), 1);
                    break;
                case 20:
                    bits(1, 1), bits(noise.Next(4), 2);
                    break;
                case 21:
                    bits(noise.Next(4), 2);
                    break;
                case 23:
                    bits(1, 1), bits(1, 1), bits(noise.Next(4), 2);
                    break;
                case 24:
                    bits(1, 1), bits(noise.Next(4), 2);
                    break;
                case 26:
                    bits(1, 1), bits(noise.Next(8), 3);
                    break;
                default: // 27
                    bits(noise.Next(8), 3);
                    break;
                }
                ++row;
            }
        }
    }
}

CSoundBytes MakeStream(unsigned power) {
    // Low columns carry more bits, as the transform leaves the energy there.
    static const unsigned INDICES[] = {9, 7, 6, 5, 29, 22, 27, 26, 24, 23, 21, 20, 19, 18, 17, 0};
    CNoise noise;
    CAcmWriter acm(SAMPLES, CHANNELS, RATE, LEVELS, ROWS);
    const unsigned columns = 1u << LEVELS;
    for (uint32_t done = 0; done < SAMPLES; done += columns * ROWS) {
        acm.Block(power, static_cast<uint16_t>(20 + noise.Next(40)));
        for (unsigned column = 0; column < columns; ++column)
            WriteColumn(acm, INDICES[std::min<unsigned>(column / 8, 15)], noise);
    }
    return acm.Build();
}

struct CSource {
    const CSoundBytes* bytes;
    size_t position;
};

int Read(void* source, void* buffer, int size) {
    CSource* input = static_cast<CSource*>(source);
    const size_t count = std::min(static_cast<size_t>(size), input->bytes->size() - input->position);
    std::memcpy(buffer, input->bytes->data() + input->position, count);
    input->position += count;
    return static_cast<int>(count);
}

// Decodes the whole stream; the count of samples and whether any was not 0.
uint32_t Decode(const CSoundBytes& bytes, std::vector<short>& out, bool& sounded) {
    CSource source{&bytes, 0};
    _AudioDecoder* decoder = Create_AudioDecoder(Read, &source, nullptr, nullptr, nullptr);
    if (decoder == nullptr) return 0;
    uint32_t total = 0;
    for (int got; (got = AudioDecoder_Read(decoder, out.data(), static_cast<int>(out.size() * 2))) > 0;) {
        total += static_cast<uint32_t>(got / 2);
        sounded = sounded || std::any_of(out.begin(), out.begin() + got / 2, [](short v) { return v != 0; });
    }
    AudioDecoder_Close(decoder);
    return total;
}

void BM_AcmDecodeStereo22050(benchmark::State& state) {
    const CSoundBytes bytes = MakeStream(static_cast<unsigned>(state.range(0)));
    std::vector<short> out(8192);
    bool sounded = false;
    if (Decode(bytes, out, sounded) != SAMPLES || !sounded) {
        state.SkipWithError("the stream did not decode to its samples");
        return;
    }
    for (auto _ : state) {
        CSource source{&bytes, 0};
        _AudioDecoder* decoder = Create_AudioDecoder(Read, &source, nullptr, nullptr, nullptr);
        while (AudioDecoder_Read(decoder, out.data(), static_cast<int>(out.size() * 2)) > 0)
            benchmark::DoNotOptimize(out.data());
        AudioDecoder_Close(decoder);
    }
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * SECONDS, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AcmDecodeStereo22050)->Arg(8)->Arg(15)->Unit(benchmark::kMillisecond);

} // namespace
