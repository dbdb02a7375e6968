// The software side of drawing version-1 frames: for each of 200 frames of 128 x 128, the
// palette is realised and the frame decoded into a 32-bit rectangle, as the animation
// player does for every creature, effect and interface frame in every drawn frame. The
// counter "speed_vs_memcpy" is the speed of the whole as a share of a plain memcpy of the
// same output bytes (timed round by round beside it); "ms" is the cost of the 200 frames,
// which must stay far inside one 33 ms frame.
#include "BenchRatio.h"
#include "video/QuVidImage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int FRAMES = 200;
constexpr int SIDE = 128;
constexpr int SURFACE = SIDE + 2; // with the one-pixel border
constexpr uint8_t KEY = 0;

// A creature-like frame: a transparent surround coded as runs, a shadow, and a body of
// short runs of colour, as real animation frames are made.
std::vector<uint8_t> MakeFrame(int seed) {
    std::vector<uint8_t> indices(SIDE * SIDE, KEY);
    for (int y = 0; y < SIDE; ++y) {
        const int half = 20 + (y * 7 + seed) % 40;
        for (int x = SIDE / 2 - half; x < SIDE / 2 + half; ++x) {
            const int i = y * SIDE + x;
            if (y > SIDE - 16) {
                indices[i] = 1; // shadow
            } else {
                indices[i] = static_cast<uint8_t>(2 + ((x / 3 + y / 2 + seed) % 250));
            }
        }
    }
    std::vector<uint8_t> coded;
    for (size_t i = 0; i < indices.size();) {
        if (indices[i] != KEY) {
            coded.push_back(indices[i++]);
            continue;
        }
        size_t run = 0;
        while (i < indices.size() && indices[i] == KEY && run < 256) {
            ++run;
            ++i;
        }
        coded.push_back(KEY);
        coded.push_back(static_cast<uint8_t>(run - 1));
    }
    return coded;
}

struct CFrames {
    CFrames() {
        for (int f = 0; f < FRAMES; ++f)
            coded.push_back(MakeFrame(f));
        palette.resize(256);
        palette[0] = tagRGBQUAD{0, 255, 0, 0};
        for (int i = 2; i < 256; ++i)
            palette[i] =
                tagRGBQUAD{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2), 0};
    }
    std::vector<std::vector<uint8_t>> coded;
    std::vector<tagRGBQUAD> palette;
};

const CFrames& Frames() {
    static const CFrames frames;
    return frames;
}

// Argument 0: the player's general render (resource palette with the transparent key and
// translucent shadow, decoded with a border and transparent pixels cleared); 1: the same
// with a tinted, greyed realisation; 2: the work-surface render of a wholly visible frame
// (runs skipped as a whole). Argument 1: the wide decoder (1, where the processor has it)
// or the plain one (0) that every other processor runs.
void BM_RealiseAndDecode200Frames(benchmark::State& state) {
    const bool wide = state.range(1) != 0;
    if (CVidImage::SetWideDecode(wide) != wide) {
        state.SkipWithError("this processor has no wide decoder");
        return;
    }
    const CFrames& frames = Frames();
    CVidImage image;
    image.m_cPalette.SetPalette(const_cast<tagRGBQUAD*>(frames.palette.data()), 256, CVidPalette::TYPE_RESOURCE);
    uint32_t realiseFlags = BLT_TRANSPARENT | BLT_TRANSLUCENT_SHADOW, decodeFlags = BLT_BORDER | BLT_WRITE_CLEAR;
    if (state.range(0) == 1) realiseFlags |= BLT_TINT | BLT_GREY | BLT_LIGHT;
    if (state.range(0) == 2) decodeFlags = 0;
    image.SetTintColor(0x00C0E0FF);
    std::vector<uint32_t> out(SURFACE * SURFACE);
    const CVidSurface surface{out.data(), SURFACE * 4, SURFACE, SURFACE};

    // The reference copies the same 200 output rectangles with memcpy.
    std::vector<uint32_t> source(out.size(), 0x12345678);
    CBenchRatio ratio;
    for (auto _ : state) {
        state.PauseTiming();
        ratio.Reference([&] {
            for (int f = 0; f < FRAMES; ++f) {
                std::memcpy(out.data(), source.data(), out.size() * sizeof(uint32_t));
                benchmark::ClobberMemory();
            }
        });
        std::fill(out.begin(), out.end(), 0u);
        state.ResumeTiming();
        ratio.Measured([&] {
            for (int f = 0; f < FRAMES; ++f) {
                image.m_cPalette.Realize(CVidImage::rgbTempPal, realiseFlags, &image.m_sPaletteAffects, 255);
                CVidFrameData frame;
                frame.data = frames.coded[f].data();
                frame.size = frames.coded[f].size();
                frame.width = SIDE;
                frame.height = SIDE;
                frame.compressed = true;
                frame.compressedIndex = KEY;
                CVidImage::Blt8To32(frame, surface, CPoint(0, 0), CRect(0, 0, SIDE, SIDE), decodeFlags);
                benchmark::ClobberMemory();
            }
        });
    }
    // The last frame's body was drawn: its centre pixel is the colour its index realises to.
    const uint32_t centre = out[static_cast<size_t>(SURFACE / 2) * SURFACE + SURFACE / 2];
    if (centre == 0) state.SkipWithError("the decoder wrote nothing");
    ratio.ReportSpeed(state, "speed_vs_memcpy");
    state.SetItemsProcessed(state.iterations() * FRAMES);
    CVidImage::SetWideDecode(true);
}
// The wide runs only where the processor has the wide decoder: elsewhere they could only stop
// with an error, which fails the benchmark run.
void RenderAndDecoderArguments(benchmark::internal::Benchmark* benchmark) {
    const bool wide = CVidImage::SetWideDecode(true);
    for (int render = 0; render <= 2; ++render) {
        if (wide) benchmark->Args({render, 1});
        benchmark->Args({render, 0});
    }
}
BENCHMARK(BM_RealiseAndDecode200Frames)
    ->Apply(RenderAndDecoderArguments)
    ->ArgNames({"render", "wide"})
    ->Unit(benchmark::kMillisecond);

// A resource palette realised 200 times, plain and with tint, grey and light.
void BM_RealiseResourcePalette200(benchmark::State& state) {
    const CFrames& frames = Frames();
    CVidImage image;
    image.m_cPalette.SetPalette(const_cast<tagRGBQUAD*>(frames.palette.data()), 256, CVidPalette::TYPE_RESOURCE);
    const uint32_t flags = state.range(0) == 0 ? BLT_TRANSPARENT : BLT_TRANSPARENT | BLT_TINT | BLT_GREY | BLT_LIGHT;
    for (auto _ : state) {
        for (int f = 0; f < FRAMES; ++f)
            image.m_cPalette.Realize(CVidImage::rgbTempPal, flags, &image.m_sPaletteAffects, 255);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * FRAMES);
}
BENCHMARK(BM_RealiseResourcePalette200)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The range palette of a creature with a pulsing light on one range, realised 200 times.
void BM_RealiseRangePalette200(benchmark::State& state) {
    CVidPalette palette(CVidPalette::TYPE_RANGE);
    for (int i = 4; i < 88; ++i)
        palette.SetPaletteEntry(static_cast<uint16_t>(i), 0x00406080u + static_cast<uint32_t>(i));
    palette.CalculateSubRanges();
    uint32_t light = 0x00101010;
    CVIDIMG_PALETTEAFFECT affects;
    affects.pRangeLights[CVidPalette::RANGE_SKIN] = &light;
    affects.nRangeLightPeriods[CVidPalette::RANGE_SKIN] = 30;
    for (auto _ : state) {
        for (int f = 0; f < FRAMES; ++f)
            palette.Realize(CVidImage::rgbTempPal, BLT_TRANSPARENT | BLT_TINT, &affects, 255);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * FRAMES);
}
BENCHMARK(BM_RealiseRangePalette200)->Unit(benchmark::kMicrosecond);

} // namespace
