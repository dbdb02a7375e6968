// A 50-line paragraph fitted into a box and drawn with DejaVu Sans (the system's
// fonts-dejavu-core package), one finished frame per iteration, in a hidden 1024 x 768 window
// (SDL's offscreen driver with software OpenGL when run headless). The fitting lays the text
// out again at every size it tries on every call, as the game does each frame. The counter
// share_of_33ms_frame is the wall-clock time of one call over a frame of the game's 30 per
// second.
#include "BenchRatio.h"
#include "BenchWindow.h"
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/QuorinLua.h"
#include "core/QuIni.h"
#include "video/draw.h"
#include "video/fontcache.h"
#include "video/fontlayout.h"

namespace {

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
constexpr int LINES = 50;
constexpr double FRAMES_PER_SECOND = 30.0;
constexpr int START_POINTS = 40;
const SDL_Rect BOX = {32, 32, WIDTH - 64, HEIGHT - 64};

// The window, the renderer without shaders and the font, made once.
class CTextScene {
  public:
    // Null with a message in error when no OpenGL window or no font can be had.
    static CTextScene* Get(std::string& error) {
        static CTextScene scene;
        error = scene.m_error;
        return scene.m_font != nullptr ? &scene : nullptr;
    }
    Font* TextFont() const { return m_font; }
    const std::string& Paragraph() const { return m_paragraph; }
    int PlainTexture() const { return m_plainTexture; }

  private:
    CTextScene() {
        SDL_Window* window = nullptr;
        SDL_GLContext context = nullptr;
        if (!CreateBenchGLWindow("bench_text", WIDTH, HEIGHT, window, context, m_error)) return;
        bootstrapLua();
        luaL_dostring(g_lua, "fontcolors = { ['1'] = '0xFF4040FF', ['2'] = '0xFF40FF40' }");
        KVWritePrivateProfileString("Graphics", "Shaders", "0");
        if (!DrawInit(nullptr)) {
            m_error = SDL_GetError();
            return;
        }
        DrawSetScreenMetrics(WIDTH, HEIGHT, WIDTH, HEIGHT);
        DrawResetDevice(WIDTH, HEIGHT, false);
        DrawViewport(0, 0, WIDTH, HEIGHT);
        DrawOrtho(0, WIDTH, HEIGHT, 0, 0);

        std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        m_bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (m_bytes.empty()) {
            m_error = "cannot read DejaVuSans.ttf (fonts-dejavu-core)";
            return;
        }
        m_font = fontLoad("DEJAVU", m_bytes.data(), m_bytes.size());
        if (m_font == nullptr) m_error = "the font cache refused DejaVuSans.ttf";

        // The reference's texture: an atlas-sized luminance page of glyph-like texels.
        std::vector<unsigned char> texels(1024 * 1024);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = static_cast<unsigned char>((i * 37) >> 3);
        m_plainTexture = DrawGenTexture(GL_LINEAR, true, WRAP_CLAMP, false);
        DrawBindTexture(m_plainTexture);
        TexImage(1024, 1024, texels.data(), false);

        // Lines of ordinary words with a few colour commands, each short enough for the box.
        for (int line = 0; line < LINES; ++line) {
            m_paragraph += "Line " + std::to_string(line + 1) + ": the ^1party^- rests by the fire while the ";
            m_paragraph += (line % 3 == 0) ? "^2ranger^- keeps watch" : "night grows cold and quiet";
            if (line + 1 < LINES) m_paragraph += '\n';
        }
    }

    std::vector<unsigned char> m_bytes;
    Font* m_font = nullptr;
    int m_plainTexture = 0;
    std::string m_paragraph;
    std::string m_error;
};

// False, with the benchmark skipped, when there is no scene.
CTextScene* SceneOrSkip(benchmark::State& state) {
    std::string error;
    CTextScene* scene = CTextScene::Get(error);
    if (scene == nullptr) state.SkipWithError(("no text scene: " + error).c_str());
    return scene;
}

// The time of one call over a frame of 1/30 s, from the wall-clock time of the whole loop.
void ReportShareOfFrame(benchmark::State& state, std::chrono::steady_clock::duration elapsed) {
    const double seconds = std::chrono::duration<double>(elapsed).count();
    const double perCall = state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) : 0.0;
    state.counters["share_of_33ms_frame"] = perCall * FRAMES_PER_SECOND;
}

// The reference: one quad per character of the paragraph, each the size of a glyph at the
// size the fitting chooses, in lines over the box, one batch, finished by a pixel read.
void DrawOneBatch(const CTextScene& scene, int points) {
    const short height = static_cast<short>(points * 4 / 3), width = static_cast<short>(height / 2);
    DrawColor(0xFFFFFFFF);
    DrawBindTexture(scene.PlainTexture());
    DrawBegin(DRAW_TRIANGLES);
    short x = static_cast<short>(BOX.x), y = static_cast<short>(BOX.y);
    for (char ch : scene.Paragraph()) {
        if (ch == '\n') {
            x = static_cast<short>(BOX.x);
            y = static_cast<short>(y + height);
            continue;
        }
        const short xs[6] = {0, 0, width, width, 0, width};
        const short ys[6] = {0, height, 0, 0, height, height};
        for (int i = 0; i < 6; ++i) {
            DrawTexCoord(static_cast<short>((x + xs[i]) % 1024), static_cast<short>((y + ys[i]) % 1024));
            DrawVertex(static_cast<short>(x + xs[i]), static_cast<short>(y + ys[i]));
        }
        x = static_cast<short>(x + width);
    }
    DrawEnd();
}

void BM_FitAndDrawParagraph(benchmark::State& state) {
    CTextScene* scene = SceneOrSkip(state);
    if (scene == nullptr) return;
    SDL_Rect fitted = BOX, fittedClip = BOX;
    int hAlign = 8, vAlign = 8, lines = 0, records = 0, top = 0, size = START_POINTS;
    fontWrap(scene->Paragraph().c_str(), fitted, fittedClip, hAlign, vAlign, scene->TextFont(), size, g_letters, lines,
             records, top, false, false);

    // Once, outside the timing: the paragraph changes the pixels of its box.
    uint32_t pixel = 0;
    std::vector<uint32_t> empty(static_cast<size_t>(BOX.w) * BOX.h), drawn(empty.size());
    DrawClear();
    DrawReadPixels(BOX.x, BOX.y, BOX.w, BOX.h, empty.data());
    SDL_Rect once = BOX;
    DrawColor(0xFFFFFFFF);
    fontDraw(scene->Paragraph().c_str(), once, BOX, 8, 8, scene->TextFont(), -1, 0, -1, -1, true, START_POINTS, false,
             false, false);
    DrawReadPixels(BOX.x, BOX.y, BOX.w, BOX.h, drawn.data());
    if (drawn == empty) {
        state.SkipWithError("the paragraph drew nothing");
        return;
    }

    CBenchRatio ratio;
    std::chrono::steady_clock::duration measured{0};
    for (auto _ : state) {
        state.PauseTiming();
        ratio.Reference([&] {
            DrawOneBatch(*scene, size);
            DrawReadPixels(0, 0, 1, 1, &pixel);
        });
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        ratio.Measured([&] {
            SDL_Rect rect = BOX;
            DrawColor(0xFFFFFFFF);
            fontDraw(scene->Paragraph().c_str(), rect, BOX, 8, 8, scene->TextFont(), -1, 0, -1, -1, true, START_POINTS,
                     false, false, false);
            // Reading a pixel back waits for the frame to be drawn.
            DrawReadPixels(0, 0, 1, 1, &pixel);
        });
        measured += std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(pixel);
    }
    state.counters["points_chosen"] = size;
    ratio.Report(state, "ratio_to_one_batch");
    ReportShareOfFrame(state, measured);
}
BENCHMARK(BM_FitAndDrawParagraph)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fitting alone: the layouts without drawing.
void BM_FitParagraph(benchmark::State& state) {
    CTextScene* scene = SceneOrSkip(state);
    if (scene == nullptr) return;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        SDL_Rect rect = BOX, clip = BOX;
        int hAlign = 8, vAlign = 8, size = START_POINTS, lines = 0, records = 0, top = 0;
        benchmark::DoNotOptimize(fontWrap(scene->Paragraph().c_str(), rect, clip, hAlign, vAlign, scene->TextFont(),
                                          size, g_letters, lines, records, top, false, false));
    }
    ReportShareOfFrame(state, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_FitParagraph)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
