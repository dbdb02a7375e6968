// The drawing layer's frame: record 100,000 textured quads, sort them by state and flush
// them to OpenGL, in a hidden window (SDL's offscreen driver with software OpenGL when run
// headless). Quads are small so that the rasteriser's fill does not hide the layer's own
// cost. The counters show what the merge and sort rules make of the frame: draw calls and
// flushes per frame (the command list holds 8192 commands, so a frame of more commands is
// flushed early).
#include "BenchWindow.h"
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/QuorinLua.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuUtil.h"
#include "video/draw.h"
#include "video/drawgl.h"

namespace {

constexpr int WINDOW = 256;
constexpr int QUADS = 100000;
constexpr int TEXTURES = 16;

const char* const VERTEX_SHADER = "attribute vec3 aPos; attribute vec2 aTc; attribute vec4 aColor;\n"
                                  "uniform vec4 uST; uniform vec2 uTcScale; varying vec2 vTc; varying vec4 vColor;\n"
                                  "void main() { gl_Position = vec4(aPos.xy * uST.xy + uST.zw, 0.0, 1.0);\n"
                                  "  vTc = aTc * uTcScale; vColor = aColor; }\n";
const char* const FRAGMENT_SHADER = "uniform sampler2D uTex; varying vec2 vTc; varying vec4 vColor;\n"
                                    "void main() { gl_FragColor = texture2D(uTex, vTc) * vColor; }\n";

// The window, its context and the renderer, started once per pipeline.
class CBenchRenderer {
  public:
    // Null with a message in error when no OpenGL window can be had.
    static CBenchRenderer* Get(bool shaders, std::string& error) {
        static CBenchRenderer renderer;
        if (renderer.m_window == nullptr) {
            error = renderer.m_error;
            return nullptr;
        }
        if (renderer.m_started != (shaders ? 2 : 1)) {
            KVWritePrivateProfileString("Graphics", "Shaders", shaders ? "1" : "0");
            if (!DrawInit(nullptr)) {
                error = SDL_GetError();
                return nullptr;
            }
            renderer.m_started = shaders ? 2 : 1;
            DrawSetScreenMetrics(WINDOW, WINDOW, WINDOW, WINDOW);
            DrawResetDevice(WINDOW, WINDOW, false);
            DrawViewport(0, 0, WINDOW, WINDOW);
            DrawOrtho(0, WINDOW, WINDOW, 0, 0);
            renderer.MakeTextures();
        }
        return &renderer;
    }

    int Texture(int i) const { return m_textures[i]; }

  private:
    CBenchRenderer() {
        SDL_Window* window = nullptr;
        if (!CreateBenchGLWindow("bench_draw", WINDOW, WINDOW, window, m_context, m_error)) return;
        m_window = window;
        bootstrapLua();
        for (const char* name : {"vpDraw", "vpYUV"})
            Serve(name, VERTEX_SHADER);
        for (const char* name : {"fpDraw", "fpTone", "fpYUV", "fpYUVGRY", "fpSprite", "fpFONT", "fpSELECT", "fpSEAM"})
            Serve(name, FRAGMENT_SHADER);
    }

    static void Serve(const char* name, const char* text) {
        CRes* res = dimmGetResObject(CResRef(name), 1029, true);
        std::string copy(text);
        dimmServiceFromMemory(res, copy.data(), static_cast<int>(copy.size()), false, true);
    }

    void MakeTextures() {
        std::vector<uint32_t> pixels(16 * 16);
        for (int i = 0; i < TEXTURES; i++) {
            for (uint32_t& p : pixels)
                p = 0xFF000000u | static_cast<uint32_t>(i * 0x0F0F0F);
            m_textures[i] = DrawGenTexture(GL_NEAREST, false, WRAP_CLAMP, false);
            DrawBindTexture(m_textures[i]);
            TexImage(16, 16, pixels.data(), false);
        }
    }

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    std::string m_error;
    int m_started = 0;
    int m_textures[TEXTURES] = {};
};

void Quad(int x, int y) {
    const short xs[6] = {0, 0, 8, 8, 0, 8};
    const short ys[6] = {0, 8, 0, 0, 8, 8};
    DrawBegin(DRAW_TRIANGLES);
    for (int i = 0; i < 6; i++) {
        DrawTexCoord(xs[i] * 2, ys[i] * 2);
        DrawVertex(static_cast<short>(x + xs[i]), static_cast<short>(y + ys[i]));
    }
    DrawEnd();
}

// One frame of QUADS quads; texture i of quad q is textureOf(q).
template <class TextureOf> void Frame(const CBenchRenderer& renderer, TextureOf textureOf) {
    DrawClear();
    DrawColor(0xFFFFFFFFu);
    DrawBeginSort();
    for (int q = 0; q < QUADS; q++) {
        DrawBindTexture(renderer.Texture(textureOf(q)));
        Quad((q * 8) % (WINDOW - 8), ((q / 31) * 8) % (WINDOW - 8));
    }
    DrawEndSort();
    DrawFlip();
}

template <class TextureOf> void RunFrames(benchmark::State& state, TextureOf textureOf) {
    std::string error;
    CBenchRenderer* renderer = CBenchRenderer::Get(state.range(0) != 0, error);
    if (renderer == nullptr) {
        state.SkipWithError(("no OpenGL renderer: " + error).c_str());
        return;
    }
    // Once: the frame reaches OpenGL as draw calls.
    Frame(*renderer, textureOf);
    if (DrawGetLastFrameDrawCalls_GL() <= 0) {
        state.SkipWithError("the frame issued no draw call");
        return;
    }
    for (auto _ : state)
        Frame(*renderer, textureOf);
    state.counters["draw_calls_per_frame"] = DrawGetLastFrameDrawCalls_GL();
    state.counters["flushes_per_frame"] = DrawGetLastFrameFlushes_GL();
    state.SetItemsProcessed(state.iterations() * QUADS);
    state.SetLabel(state.range(0) != 0 ? "shaders" : "fixed function");
}

// Textures change from quad to quad in a scattered order (sprites over a scene): only
// sorting groups them, and only within each early flush.
void BM_DrawQuadsScatteredTextures(benchmark::State& state) {
    RunFrames(state, [](int q) { return static_cast<int>((static_cast<uint32_t>(q) * 2654435761u) >> 28); });
}
BENCHMARK(BM_DrawQuadsScatteredTextures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Quads arrive in runs of one texture (tiles of one page): consecutive batches merge.
void BM_DrawQuadsRunsOfOneTexture(benchmark::State& state) {
    RunFrames(state, [](int q) { return (q / (QUADS / TEXTURES)) % TEXTURES; });
}
BENCHMARK(BM_DrawQuadsRunsOfOneTexture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
