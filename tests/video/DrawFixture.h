// A real OpenGL context for the renderer's tests: one hidden SDL window for the whole test
// program (SDL's offscreen driver with Mesa's software OpenGL when run headless) and a fresh
// compatibility context for every test, with the renderer started on it. The GLSL programs
// the renderer builds with shaders on are served through the resource manager.
//
// The window is never destroyed: unloading the OpenGL driver at exit makes its own
// allocations look like leaks to the sanitizers.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuIni.h"
#include "core/QuUtil.h"
#include "video/QuVideo.h"
#include "video/draw.h"
#include "video/drawgl.h"

namespace drawtest {

constexpr int SIZE = 64; // the window, in drawable pixels
// The whole window as a rectangle, and the colours the drawing tests draw with (0xAABBGGRR, as
// pixels are read back). A test file takes in the names it uses (using drawtest::RED;), so the
// files that share them can be compiled together.
inline const CRect SCREEN(0, 0, SIZE, SIZE);
inline constexpr uint32_t RED = 0xFF0000FFu;
inline constexpr uint32_t GREEN = 0xFF00FF00u;
inline constexpr uint32_t BLUE = 0xFFFF0000u;
inline constexpr uint32_t WHITE = 0xFFFFFFFFu;
inline constexpr uint32_t BLACK = 0xFF000000u;
inline constexpr uint32_t GREY = 0xFF404040u; // the image tests' background

// Small programs of the tests' own: every fragment stage is texel times vertex colour except
// fpTone, which makes the tone vector visible (rgb = luminance x tone.rgb when tone.a is 1).
inline const std::map<std::string, std::string>& TestShaders() {
    static const std::map<std::string, std::string> shaders = [] {
        const std::string vertex =
            "attribute vec3 aPos; attribute vec2 aTc; attribute vec4 aColor; attribute vec2 aRef;\n"
            "uniform vec4 uST; uniform vec2 uTcScale;\n"
            "varying vec2 vTc; varying vec4 vColor;\n"
            "void main() { gl_Position = vec4(aPos.xy * uST.xy + uST.zw, 0.0, 1.0);\n"
            "  vTc = aTc * uTcScale; vColor = aColor; }\n";
        const std::string plain = "uniform sampler2D uTex; varying vec2 vTc; varying vec4 vColor;\n"
                                  "void main() { gl_FragColor = texture2D(uTex, vTc) * vColor; }\n";
        const std::string tone =
            "uniform sampler2D uTex; uniform vec4 uColorTone; varying vec2 vTc; varying vec4 vColor;\n"
            "void main() { vec4 c = texture2D(uTex, vTc) * vColor;\n"
            "  float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));\n"
            "  gl_FragColor = vec4(mix(c.rgb, clamp(g * uColorTone.rgb, 0.0, 1.0), uColorTone.a), c.a); }\n";
        std::map<std::string, std::string> all;
        all["vpDraw"] = vertex;
        all["vpYUV"] = vertex;
        all["fpTone"] = tone;
        for (const char* name : {"fpDraw", "fpYUV", "fpYUVGRY", "fpSprite", "fpFONT", "fpSELECT", "fpSEAM"}) {
            all[name] = plain;
        }
        return all;
    }();
    return shaders;
}

inline const char* const SAMPLE_SHADER_NAMES[] = {"vpDraw",   "fpDraw",   "fpTone", "vpYUV",    "fpYUV",
                                                  "fpYUVGRY", "fpSprite", "fpFONT", "fpSELECT", "fpSEAM"};

// The sample installation's shader files, read from the source tree.
inline std::map<std::string, std::string> SampleShaders() {
    std::map<std::string, std::string> all;
    for (const char* name : SAMPLE_SHADER_NAMES) {
        std::ifstream file(std::string(QU_SAMPLE_SHADERS) + "/" + name + ".glsl", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        all[name] = text.str();
    }
    return all;
}

// How the renderer runs in a test.
enum class Pipeline { Fixed, TestShaders, SampleShaders };

inline const char* PipelineName(const ::testing::TestParamInfo<Pipeline>& info) {
    switch (info.param) {
    case Pipeline::Fixed:
        return "FixedFunction";
    case Pipeline::TestShaders:
        return "TestShaders";
    default:
        return "SampleShaders";
    }
}

class CDrawGLTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (Window() != nullptr) return;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            WindowError() = std::string("SDL_InitSubSystem(SDL_INIT_VIDEO): ") + SDL_GetError();
            return;
        }
        CVidMode::SetContextAttributes();
        Window() = SDL_CreateWindow("draw tests", 0, 0, SIZE, SIZE, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (Window() == nullptr) WindowError() = std::string("SDL_CreateWindow: ") + SDL_GetError();
    }

    void SetUp() override {
        ASSERT_NE(Window(), nullptr) << "no OpenGL window on this machine (video driver "
                                     << (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none")
                                     << "): " << WindowError();
        CVidMode::SetContextAttributes();
        m_context = SDL_GL_CreateContext(Window());
        ASSERT_NE(m_context, nullptr) << "SDL_GL_CreateContext: " << SDL_GetError();
        ASSERT_EQ(SDL_GL_MakeCurrent(Window(), m_context), 0) << SDL_GetError();
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        dimmResetForTests();
        g_pQuorin = &m_application;
        DrawForceSoftwareDXT_GL(false);
        SetOption("Shaders", "0");
        SetOption("BGRA", "0");
    }

    void TearDown() override {
        dimmResetForTests();
        g_pQuorin = nullptr;
        SDL_GL_MakeCurrent(Window(), nullptr);
        if (m_context != nullptr) SDL_GL_DeleteContext(m_context);
    }

    static SDL_Window*& Window() {
        static SDL_Window* window = nullptr;
        return window;
    }
    static std::string& WindowError() {
        static std::string error;
        return error;
    }

    // Sets a "Graphics" option. The application takes "BGRA" into its flag as the game does
    // when it starts, so images make their pixels in the order the renderer uploads them.
    void SetOption(const char* key, const char* value) {
        KVWritePrivateProfileString("Graphics", key, value);
        if (std::string(key) == "BGRA") m_application.m_bBGRA = KVGetPrivateProfileInt("Graphics", "BGRA", 1);
    }

    // Serves each text as a glsl resource of that name.
    static void Serve(const std::map<std::string, std::string>& shaders) {
        for (const auto& [name, text] : shaders) {
            CRes* res = dimmGetResObject(CResRef(name.c_str()), 1029, true);
            dimmServiceFromMemory(res, const_cast<char*>(text.data()), static_cast<int>(text.size()), false, true);
        }
    }

    // Starts the renderer the way the pipeline asks, with the virtual screen mapped 1:1 onto
    // the window (origin top left).
    void Start(Pipeline pipeline) {
        if (pipeline != Pipeline::Fixed) {
            Serve(pipeline == Pipeline::TestShaders ? TestShaders() : SampleShaders());
            SetOption("Shaders", "1");
        }
        ASSERT_TRUE(DrawInit(nullptr)) << SDL_GetError();
        // As the game's start-up: BGRA only where the renderer can upload it.
        if (m_application.m_bBGRA && !DrawSupportsBGRA()) m_application.m_bBGRA = 0;
        ASSERT_EQ(DrawSupportsTones(), pipeline != Pipeline::Fixed);
        DrawSetScreenMetrics(SIZE, SIZE, SIZE, SIZE);
        DrawResetDevice(SIZE, SIZE, false);
        DrawViewport(0, 0, SIZE, SIZE);
        DrawOrtho(0, SIZE, SIZE, 0, 0);
    }

    // The whole frame, read through the renderer (which flushes first and clears after).
    // Row 0 is the top row of the virtual screen; pixels are 0xAABBGGRR.
    static std::vector<uint32_t> ReadFrame() {
        std::vector<uint32_t> pixels(SIZE * SIZE);
        DrawReadPixels(0, 0, SIZE, SIZE, pixels.data());
        std::vector<uint32_t> topDown(SIZE * SIZE);
        for (int y = 0; y < SIZE; y++) {
            for (int x = 0; x < SIZE; x++)
                topDown[y * SIZE + x] = pixels[(SIZE - 1 - y) * SIZE + x];
        }
        return topDown;
    }
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return frame[y * SIZE + x] | 0xFF000000u; }

    // Two triangles covering (x, y) to (x + w, y + h), texture coordinates (u, v) to
    // (u + tw, v + th) when tw and th are given.
    static void Quad(int x, int y, int w, int h, uint32_t color, int u = 0, int v = 0, int tw = -1, int th = -1) {
        DrawColor(color);
        DrawBegin(DRAW_TRIANGLES);
        const int xs[6] = {x, x, x + w, x + w, x, x + w};
        const int ys[6] = {y, y + h, y, y, y + h, y + h};
        const int us[6] = {u, u, u + tw, u + tw, u, u + tw};
        const int vs[6] = {v, v + th, v, v, v + th, v + th};
        for (int i = 0; i < 6; i++) {
            if (tw >= 0) DrawTexCoord(static_cast<short>(us[i]), static_cast<short>(vs[i]));
            DrawVertex(static_cast<short>(xs[i]), static_cast<short>(ys[i]));
        }
        DrawEnd();
    }

    // A quad in flat colour.
    static void FlatQuad(int x, int y, int w, int h, uint32_t color) {
        DrawDisable(GL_TEXTURE_2D);
        Quad(x, y, w, h, color);
    }

    CQuorin m_application;
    SDL_GLContext m_context = nullptr;
};

// The same, run once per pipeline.
class CDrawPipelineTest : public CDrawGLTest, public ::testing::WithParamInterface<Pipeline> {
  protected:
    void SetUp() override {
        CDrawGLTest::SetUp();
        if (HasFatalFailure()) return;
        Start(GetParam());
    }
};

} // namespace drawtest
