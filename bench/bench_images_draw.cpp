// Images drawn through the drawing layer, one finished frame per iteration, in a hidden
// 1024 x 768 window (SDL's offscreen driver with software OpenGL when run headless): a
// full-screen mosaic from its texture (version 1) and from texture pages (version 2), and a
// screen of animation frames, each realised, decoded into a work surface and drawn (the
// creature case). The frames-per-second counter is what a player would see from this
// share of a frame alone; ratio_to_plain_quads compares each frame with a plain reference
// timed beside it: the same screen area covered by textured quads of one texture in one
// batch (one full-screen quad, or one quad per animation frame), finished the same way.
// Each benchmark first checks once that its frame changes the pixels it covers.
#include "BenchRatio.h"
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
        // The images are resources made through the application's factory and drawn by the
        // drawing layer on the fixed-function pipeline, over the whole window.
        bootstrapLua();
        m_application = new CQuorin();
        g_pQuorin = m_application;
        m_application->m_bBGRA = 0;
        KVWritePrivateProfileString("Graphics", "Shaders", "0");
        KVWritePrivateProfileString("Graphics", "BGRA", "0");
        if (!DrawInit(nullptr)) {
            m_error = SDL_GetError();
            SDL_DestroyWindow(window);
            return;
        }
        DrawSetScreenMetrics(WIDTH, HEIGHT, WIDTH, HEIGHT);
        DrawResetDevice(WIDTH, HEIGHT, false);
        DrawViewport(0, 0, WIDTH, HEIGHT);
        DrawOrtho(0, WIDTH, HEIGHT, 0, 0);
        MakeImages();
        MakePlainTexture();
        m_window = window;
    }

    void MakePlainTexture() {
        std::vector<uint32_t> texels(1024 * 1024);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u);
        m_plainTexture = DrawGenTexture(GL_NEAREST, false, WRAP_CLAMP, false);
        DrawBindTexture(m_plainTexture);
        TexImage(1024, 1024, texels.data(), false);
    }

  public:
    int PlainTexture() const { return m_plainTexture; }

  private:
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
    int m_plainTexture = 0;
    std::string m_error;
};

const CRect SCREEN(0, 0, WIDTH, HEIGHT);

// Null, with the benchmark skipped, when there is no OpenGL renderer.
CBenchScene* SceneOrSkip(benchmark::State& state) {
    std::string error;
    CBenchScene* scene = CBenchScene::Get(error);
    if (scene == nullptr) state.SkipWithError(("no OpenGL renderer: " + error).c_str());
    return scene;
}

// The reference: quads of one texture in one batch, each side by side over its cell.
void DrawPlainQuads(const CBenchScene& scene, int cellWidth, int cellHeight) {
    DrawColor(0xFFFFFFFF);
    DrawBindTexture(scene.PlainTexture());
    DrawBegin(DRAW_TRIANGLES);
    for (int y = 0; y < HEIGHT; y += cellHeight) {
        for (int x = 0; x < WIDTH; x += cellWidth) {
            const int xs[6] = {0, 0, cellWidth, cellWidth, 0, cellWidth};
            const int ys[6] = {0, cellHeight, 0, 0, cellHeight, cellHeight};
            for (int i = 0; i < 6; ++i) {
                DrawTexCoord(static_cast<short>(xs[i]), static_cast<short>(ys[i]));
                DrawVertex(static_cast<short>(x + xs[i]), static_cast<short>(y + ys[i]));
            }
        }
    }
    DrawEnd();
}

// Draws one frame over a cleared screen and reports whether the pixel at (x, y) changed.
template <class DRAW> bool DrawsAt(DRAW draw, int x, int y) {
    uint32_t empty = 0, drawn = 0;
    DrawClear();
    DrawReadPixels(x, y, 1, 1, &empty);
    draw();
    DrawReadPixels(x, y, 1, 1, &drawn);
    return drawn != empty;
}

template <class DRAW>
void RunFrames(benchmark::State& state, const CBenchScene& scene, DRAW draw, int cellWidth, int cellHeight,
               CPoint probe) {
    if (!DrawsAt(draw, probe.x, probe.y)) {
        state.SkipWithError("the frame drew nothing");
        return;
    }
    uint32_t pixel = 0;
    CBenchRatio ratio;
    for (auto _ : state) {
        state.PauseTiming();
        ratio.Reference([&] {
            DrawPlainQuads(scene, cellWidth, cellHeight);
            DrawReadPixels(0, 0, 1, 1, &pixel);
        });
        state.ResumeTiming();
        ratio.Measured([&] {
            draw();
            // Reading a pixel back waits for the frame to be drawn: OpenGL would otherwise
            // queue frames faster than it draws them and bill them to a later benchmark.
            DrawReadPixels(0, 0, 1, 1, &pixel);
        });
        benchmark::DoNotOptimize(pixel);
    }
    ratio.Report(state, "ratio_to_plain_quads");
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FullScreenMosaicFromItsTexture(benchmark::State& state) {
    CBenchScene* scene = SceneOrSkip(state);
    if (scene == nullptr) return;
    CVidMosaic mosaic(CResRef("BENCHMOS"));
    RunFrames(
        state, *scene, [&] { mosaic.Render(0, 0, CRect(), SCREEN, 0); }, WIDTH, HEIGHT, CPoint(WIDTH / 2 + 3, 5));
}
BENCHMARK(BM_FullScreenMosaicFromItsTexture)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullScreenMosaicFromTexturePages(benchmark::State& state) {
    CBenchScene* scene = SceneOrSkip(state);
    if (scene == nullptr) return;
    CVidMosaic mosaic(CResRef("BENCHMV2"));
    RunFrames(
        state, *scene, [&] { mosaic.Render(0, 0, CRect(), SCREEN, 0); }, WIDTH, HEIGHT, CPoint(WIDTH / 2, HEIGHT / 2));
}
BENCHMARK(BM_FullScreenMosaicFromTexturePages)->Unit(benchmark::kMillisecond)->UseRealTime();

// 48 frames of 128 x 128 (a screen of creatures), each decoded again as the game does.
void BM_ScreenOfAnimationFrames(benchmark::State& state) {
    CBenchScene* scene = SceneOrSkip(state);
    if (scene == nullptr) return;
    CVidCell cell(CResRef("BENCHBAM"));
    const auto draw = [&] {
        for (int y = 0; y < HEIGHT; y += CELL_SIZE) {
            for (int x = 0; x < WIDTH; x += CELL_SIZE)
                cell.Render(x + CELL_SIZE / 2, y + CELL_SIZE / 2, SCREEN, nullptr, 0, 0, -1);
        }
    };
    RunFrames(state, *scene, draw, CELL_SIZE, CELL_SIZE, CPoint(CELL_SIZE / 2, CELL_SIZE / 2));
    state.SetItemsProcessed(state.iterations() * (WIDTH / CELL_SIZE) * (HEIGHT / CELL_SIZE));
}
BENCHMARK(BM_ScreenOfAnimationFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
