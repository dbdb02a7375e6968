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

// Opens the window once for the program (title names it) and starts the renderer; false, with
// the benchmark skipped and told why, when either fails.
inline bool OpenWindow(benchmark::State& state, const char* title) {
    static bool opened = false;
    static SDL_Window* window = nullptr;
    static std::string error;
    if (!opened) {
        opened = true;
        SDL_GLContext context = nullptr;
        if (!CreateBenchGLWindow(title, WIDTH, HEIGHT, window, context, error)) window = nullptr;
    }
    if (window == nullptr) {
        state.SkipWithError(("no OpenGL window: " + error).c_str());
        return false;
    }
    if (!StartBenchDrawing(WIDTH, HEIGHT)) {
        state.SkipWithError("the renderer did not start");
        return false;
    }
    return true;
}

// The area of the world shown in the whole window, every tile in sight.
inline void ShowArea(CBenchCreatureWorld& world, CVidMode& mode) {
    world.m_app.m_cVideo.m_pCurrentVidMode = &mode;
    CGameArea* area = world.m_area;
    area->m_visibility.Init(area);
    for (uint32_t tile = 0; tile < area->m_visibility.m_nTiles; ++tile)
        area->m_visibility.m_pMap[tile] = 0x8001;
    area->m_cVantorix.InitViewPort(CRect(0, 0, WIDTH, HEIGHT));
    area->m_cVantorix.SetViewPosition(0, 0, 1);
}

// Whether every point shows something other than the cleared black.
inline bool AllLanded(const std::vector<CPoint>& points) {
    std::vector<uint32_t> pixels(static_cast<size_t>(WIDTH) * HEIGHT);
    DrawReadPixels(0, 0, WIDTH, HEIGHT, pixels.data());
    for (const CPoint& at : points) {
        if (at.x < 0 || at.y < 0 || at.x >= WIDTH || at.y >= HEIGHT) return false;
        if ((pixels[static_cast<size_t>(HEIGHT - 1 - at.y) * WIDTH + static_cast<size_t>(at.x)] & 0xFFFFFF) == 0)
            return false;
    }
    return true;
}

// Once drawFrame has drawn a first frame: skips the benchmark with notLanded when a point of
// middles was not drawn; otherwise times drawFrame against drawCells (which draws the same
// creatures' cells plainly over the screen rectangle it is given), each between a clear and a
// flip, and reports the ratio and the fastest frame's share of the game's frame. Leaves the
// world without a video mode.
template <class DrawFrame, class DrawCells>
void TimeAgainstPlainCells(benchmark::State& state, CBenchCreatureWorld& world, const std::vector<CPoint>& middles,
                           const char* notLanded, DrawFrame drawFrame, DrawCells drawCells) {
    if (!AllLanded(middles)) {
        state.SkipWithError(notLanded);
        world.m_app.m_cVideo.m_pCurrentVidMode = nullptr;
        return;
    }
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

} // namespace benchview
