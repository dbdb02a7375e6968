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
#include "video/drawgl.h"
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

        // Lines of ordinary words with a few colour commands, each short enough for the box.
        for (int line = 0; line < LINES; ++line) {
            m_paragraph += "Line " + std::to_string(line + 1) + ": the ^1party^- rests by the fire while the ";
            m_paragraph += (line % 3 == 0) ? "^2ranger^- keeps watch" : "night grows cold and quiet";
            if (line + 1 < LINES) m_paragraph += '\n';
        }
    }

    std::vector<unsigned char> m_bytes;
    Font* m_font = nullptr;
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

// The quads one call of fontDraw hands the renderer (its shadow passes and the letters), as
// recorded before the flush, so that the reference draws exactly what the paragraph draws.
struct CRecordedQuads {
    std::vector<CDrawVertex_GL> vertices;
    int commands = 0;
    int texture = 0;
};

// The paragraph's draw, recorded: false when it drew nothing or used more than one texture
// or more than one state (then one batch would not be the same drawing).
bool RecordParagraph(const CTextScene& scene, CRecordedQuads& quads, std::string& error) {
    uint32_t pixel = 0;
    DrawReadPixels(0, 0, 1, 1, &pixel); // flushes whatever is pending
    SDL_Rect rect = BOX;
    DrawColor(0xFFFFFFFF);
    fontDraw(scene.Paragraph().c_str(), rect, BOX, 8, 8, scene.TextFont(), -1, 0, -1, -1, true, START_POINTS, false,
             false, false);
    int count = 0;
    const CDrawCommand_GL* commands = DrawGetCommands_GL(count);
    const CDrawVertex_GL* vertices = DrawGetVertices_GL();
    quads.commands = count;
    for (int i = 0; i < count; ++i) {
        if (commands[i].count <= 0 || commands[i].state != commands[0].state) {
            error = "the paragraph drew in " + std::to_string(count) + " commands of different states";
            return false;
        }
        quads.vertices.insert(quads.vertices.end(), vertices + commands[i].first,
                              vertices + commands[i].first + commands[i].count);
    }
    quads.texture = static_cast<int>((commands[0].state & DRAWSTATE_TEXTURE_MASK) >> DRAWSTATE_TEXTURE_SHIFT);
    DrawReadPixels(0, 0, 1, 1, &pixel);
    if (quads.vertices.empty()) error = "the paragraph drew nothing";
    return !quads.vertices.empty();
}

// The reference: the same vertices in one batch, with the font's texture and drawing state.
void DrawOneBatch(const CRecordedQuads& quads) {
    DrawPushState();
    DrawBindTexture(quads.texture);
    setfontdrawstate();
    DrawOrtho11Begin();
    DrawBegin(DRAW_TRIANGLES);
    for (const CDrawVertex_GL& vertex : quads.vertices) {
        DrawColor(vertex.color);
        DrawTexCoord(vertex.u, vertex.v);
        DrawVertex(vertex.x, vertex.y);
    }
    DrawEnd();
    DrawOrtho11End();
    DrawPopState();
}

void BM_FitAndDrawParagraph(benchmark::State& state) {
    CTextScene* scene = SceneOrSkip(state);
    if (scene == nullptr) return;
    SDL_Rect fitted = BOX, fittedClip = BOX;
    int hAlign = 8, vAlign = 8, lines = 0, records = 0, top = 0, size = START_POINTS;
    fontWrap(scene->Paragraph().c_str(), fitted, fittedClip, hAlign, vAlign, scene->TextFont(), size, g_letters, lines,
             records, top, false, false);

    // Once, outside the timing: the paragraph changes the pixels of its box, and its recorded
    // quads drawn in one batch change them the same way.
    CRecordedQuads quads;
    std::string error;
    if (!RecordParagraph(*scene, quads, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    uint32_t pixel = 0;
    std::vector<uint32_t> empty(static_cast<size_t>(BOX.w) * BOX.h), drawn(empty.size()), batched(empty.size());
    DrawClear();
    DrawReadPixels(BOX.x, BOX.y, BOX.w, BOX.h, empty.data());
    SDL_Rect once = BOX;
    DrawColor(0xFFFFFFFF);
    fontDraw(scene->Paragraph().c_str(), once, BOX, 8, 8, scene->TextFont(), -1, 0, -1, -1, true, START_POINTS, false,
             false, false);
    DrawReadPixels(BOX.x, BOX.y, BOX.w, BOX.h, drawn.data());
    DrawOneBatch(quads);
    DrawReadPixels(BOX.x, BOX.y, BOX.w, BOX.h, batched.data());
    if (drawn == empty) {
        state.SkipWithError("the paragraph drew nothing");
        return;
    }
    if (batched != drawn) {
        state.SkipWithError("the recorded quads in one batch do not draw what the paragraph draws");
        return;
    }

    CBenchRatio ratio;
    std::chrono::steady_clock::duration measured{0};
    for (auto _ : state) {
        state.PauseTiming();
        ratio.Reference([&] {
            DrawOneBatch(quads);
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
    state.counters["quads"] = static_cast<double>(quads.vertices.size() / 6);
    state.counters["commands_recorded"] = quads.commands;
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
