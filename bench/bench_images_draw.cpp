// Images drawn through the drawing layer, one finished frame per iteration, in a hidden
// 1024 x 768 window (SDL's offscreen driver with software OpenGL when run headless): a
// full-screen mosaic from its texture (version 1) and from texture pages (version 2), and a
// screen of animation frames, each realised, decoded into a work surface and drawn (the
// creature case). The frames-per-second counter is what a player would see from this
// share of a frame alone.
#include "BenchWindow.h"
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ImageWriters.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuResCell.h"
#include "core/QuResTile.h"
#include "video/QuVidCell.h"
#include "video/QuVidMosaic.h"
#include "video/draw.h"

namespace {

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
constexpr int CELL_SIZE = 128;

// The window, its context, the renderer without shaders, the application's resource
// factory and the images, made once.
class CBenchScene {
  public:
    // Null with a message in error when no OpenGL window can be had.
    static CBenchScene* Get(std::string& error) {
        static CBenchScene scene;
        error = scene.m_error;
        return scene.m_window != nullptr ? &scene : nullptr;
    }

  private:
    CBenchScene() {
        SDL_Window* window = nullptr;
        if (!CreateBenchGLWindow("bench_images_draw", WIDTH, HEIGHT, window, m_context, m_error)) return;
        m_window = window;
    }

    static void Serve(const char* name, int type, const CImageBytes& bytes) {
        CRes* res = dimmGetResObject(CResRef(name), type, true);
        dimmServiceFromMemory(res, const_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), false,
                              true);
    }

    static void MakeImages() {
        std::vector<uint8_t> pixels(static_cast<size_t>(WIDTH) * HEIGHT);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>((i % WIDTH) ^ (i / WIDTH));
        Serve("BENCHMOS", 1004, CMosWriter(WIDTH, HEIGHT, 64, pixels).Build());

        Serve("MOS0000", 1028, WriteSolidPvrz(1024, 1024, 0x7BEF));
        std::vector<CPageBlock> blocks;
        for (uint32_t y = 0; y < HEIGHT; y += 256) {
            for (uint32_t x = 0; x < WIDTH; x += 256)
                blocks.push_back({0, x, y, 256, 256, x, y});
        }
        Serve("BENCHMV2", 1004, WriteMosV2(WIDTH, HEIGHT, blocks));

        // A creature-sized frame: a disc in a transparent square, run-length coded.
        CBamFrame frame;
        frame.width = CELL_SIZE;
        frame.height = CELL_SIZE;
        frame.centerX = CELL_SIZE / 2;
        frame.centerY = CELL_SIZE / 2;
        for (int y = 0; y < CELL_SIZE; ++y) {
            for (int x = 0; x < CELL_SIZE; ++x) {
                const int dx = x - CELL_SIZE / 2, dy = y - CELL_SIZE / 2;
                const bool inside = dx * dx + dy * dy < (CELL_SIZE / 2) * (CELL_SIZE / 2);
                frame.pixels.push_back(inside ? static_cast<uint8_t>(2 + (x + y) % 200) : 0);
            }
        }
        CBamWriter bam;
        bam.AddFrame(frame);
        bam.AddCycle({0});
        Serve("BENCHBAM", 1000, bam.Build());
    }

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    CQuorin* m_application = nullptr;
    std::string m_error;
};

const CRect SCREEN(0, 0, WIDTH, HEIGHT);

// False, with the benchmark skipped, when there is no OpenGL renderer.
bool HaveScene(benchmark::State& state) {
    std::string error;
    if (CBenchScene::Get(error) != nullptr) return true;
    state.SkipWithError(("no OpenGL renderer: " + error).c_str());
    return false;
}

template <class DRAW> void RunFrames(benchmark::State& state, DRAW draw) {
    uint32_t pixel = 0;
    for (auto _ : state) {
        draw();
        // Reading a pixel back waits for the frame to be drawn: OpenGL would otherwise
        // queue frames faster than it draws them and bill them to a later benchmark.
        DrawReadPixels(0, 0, 1, 1, &pixel);
        benchmark::DoNotOptimize(pixel);
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FullScreenMosaicFromItsTexture(benchmark::State& state) {
    if (!HaveScene(state)) return;
    CVidMosaic mosaic(CResRef("BENCHMOS"));
    RunFrames(state, [&] { mosaic.Render(0, 0, CRect(), SCREEN, 0); });
}
BENCHMARK(BM_FullScreenMosaicFromItsTexture)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullScreenMosaicFromTexturePages(benchmark::State& state) {
    if (!HaveScene(state)) return;
    CVidMosaic mosaic(CResRef("BENCHMV2"));
    RunFrames(state, [&] { mosaic.Render(0, 0, CRect(), SCREEN, 0); });
}
BENCHMARK(BM_FullScreenMosaicFromTexturePages)->Unit(benchmark::kMillisecond)->UseRealTime();

// 48 frames of 128 x 128 (a screen of creatures), each decoded again as the game does.
void BM_ScreenOfAnimationFrames(benchmark::State& state) {
    if (!HaveScene(state)) return;
    CVidCell cell(CResRef("BENCHBAM"));
    RunFrames(state, [&] {
        for (int y = 0; y < HEIGHT; y += CELL_SIZE) {
            for (int x = 0; x < WIDTH; x += CELL_SIZE)
                cell.Render(x + CELL_SIZE / 2, y + CELL_SIZE / 2, SCREEN, nullptr, 0, 0, -1);
        }
    });
    state.SetItemsProcessed(state.iterations() * (WIDTH / CELL_SIZE) * (HEIGHT / CELL_SIZE));
}
BENCHMARK(BM_ScreenOfAnimationFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
