// The frame benchmarks of creatures on screen: one hidden OpenGL window of WIDTH x HEIGHT per
// program with the renderer started over it, the bench world's area shown in the whole window
// with every tile in sight, and the check that every given point was drawn.
#pragma once

#include "app/QuorinLua.h"
#include "core/QuIni.h"
#include "video/QuVideo.h"
#include "video/draw.h"

#include "BenchCreatureWorld.h"
#include "BenchDrawWindow.h"
#include "BenchRatio.h"
#include "ImageWriters.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace benchview {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 256;
// The game's frame, against which a drawn frame's time is reported.
constexpr double FRAME_BUDGET_MS = 33.0;

// Serves the animation picture name: cycles cycles of four 24 x 20 frames (centre 12, 18), each
// the grey 909080 at palette entry colour with a clear rim, so that a drawn frame shows where it
// landed.
inline void ServeRimmedPicture(const std::string& name, int cycles, uint8_t colour = 2) {
    constexpr int PICTURE_TYPE = 1000;
    CBamWriter bam;
    CBamFrame frame;
    frame.width = 24;
    frame.height = 20;
    frame.centerX = 12;
    frame.centerY = 18;
    frame.pixels.assign(24 * 20, colour);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x)
            if (x == 0 || y == 0 || x == 23 || y == 19) frame.pixels[static_cast<size_t>(y * 24 + x)] = 0;
    const uint16_t index = bam.AddFrame(frame);
    for (int cycle = 0; cycle < cycles; ++cycle)
        bam.AddCycle({index, index, index, index});
    CPaletteColours palette(256, 0);
    palette[colour] = 0x909080;
    bam.SetPalette(palette);
    const CImageBytes bytes = bam.Build();
    CTextResources::Serve(name.c_str(), PICTURE_TYPE,
                          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Opens the window of width x height once for the program (title names it; a later call keeps
// the first window) and starts the renderer over it; false, with the benchmark skipped and told
// why, when either fails.
inline bool OpenWindow(benchmark::State& state, const char* title, int width = WIDTH, int height = HEIGHT) {
    static bool opened = false;
    static SDL_Window* window = nullptr;
    static std::string error;
    if (!opened) {
        opened = true;
        SDL_GLContext context = nullptr;
        if (!CreateBenchGLWindow(title, width, height, window, context, error)) window = nullptr;
    }
    if (window == nullptr) {
        state.SkipWithError(("no OpenGL window: " + error).c_str());
        return false;
    }
    if (!StartBenchDrawing(width, height)) {
        state.SkipWithError("the renderer did not start");
        return false;
    }
    return true;
}

// The area of the world shown in the whole window of width x height, every tile in sight.
inline void ShowArea(CBenchCreatureWorld& world, CVidMode& mode, int width = WIDTH, int height = HEIGHT) {
    world.m_app.m_cVideo.m_pCurrentVidMode = &mode;
    CGameArea* area = world.m_area;
    area->m_visibility.Init(area);
    for (uint32_t tile = 0; tile < area->m_visibility.m_nTiles; ++tile)
        area->m_visibility.m_pMap[tile] = 0x8001;
    area->m_cVantorix.InitViewPort(CRect(0, 0, width, height));
    area->m_cVantorix.SetViewPosition(0, 0, 1);
}

// The first of the points of the window of width x height that shows the cleared black (or lies
// outside), -1 when every one shows something; reading the window back runs what was recorded
// and clears it.
inline int FirstNotLanded(const std::vector<CPoint>& points, int width = WIDTH, int height = HEIGHT) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    DrawReadPixels(0, 0, width, height, pixels.data());
    for (size_t i = 0; i < points.size(); ++i) {
        const CPoint& at = points[i];
        if (at.x < 0 || at.y < 0 || at.x >= width || at.y >= height) return static_cast<int>(i);
        const size_t row = static_cast<size_t>(height - 1 - at.y) * static_cast<size_t>(width);
        if ((pixels[row + static_cast<size_t>(at.x)] & 0xFFFFFF) == 0) return static_cast<int>(i);
    }
    return -1;
}

// Whether every point shows something other than the cleared black.
inline bool AllLanded(const std::vector<CPoint>& points, int width = WIDTH, int height = HEIGHT) {
    return FirstNotLanded(points, width, height) < 0;
}

// Times drawFrame against drawCells (which draws the same creatures' cells plainly over the
// screen rectangle it is given), each between a clear and a flip, and reports the ratio and the
// fastest frame's share of the game's frame. Leaves the world without a video mode.
template <class DrawFrame, class DrawCells>
void TimeFrames(benchmark::State& state, CBenchCreatureWorld& world, DrawFrame drawFrame, DrawCells drawCells) {
    const CRect screen(0, 0, WIDTH, HEIGHT);
    CBenchRatio ratio;
    double fastest = 1e9;
    for (auto _ : state) {
        ratio.Measured([&] {
            const auto start = std::chrono::steady_clock::now();
            DrawClear();
            drawFrame();
            DrawFlip();
            fastest = std::min(
                fastest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        });
        ratio.Reference([&] {
            DrawClear();
            drawCells(screen);
            DrawFlip();
        });
    }
    ratio.Report(state);
    state.counters["frame_share"] = fastest / FRAME_BUDGET_MS;
    world.m_app.m_cVideo.m_pCurrentVidMode = nullptr;
}

// Once drawFrame has drawn a first frame: skips the benchmark with notLanded when a point of
// middles was not drawn; otherwise times it as TimeFrames does. Leaves the world without a
// video mode.
template <class DrawFrame, class DrawCells>
void TimeAgainstPlainCells(benchmark::State& state, CBenchCreatureWorld& world, const std::vector<CPoint>& middles,
                           const char* notLanded, DrawFrame drawFrame, DrawCells drawCells) {
    if (!AllLanded(middles)) {
        state.SkipWithError(notLanded);
        world.m_app.m_cVideo.m_pCurrentVidMode = nullptr;
        return;
    }
    TimeFrames(state, world, drawFrame, drawCells);
}

} // namespace benchview
