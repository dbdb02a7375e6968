// Image resources served through the resource manager, with a real OpenGL context: one
// hidden SDL window for the test program (SDL's offscreen driver with Mesa's software
// OpenGL when run headless) and a fresh compatibility context per test with the renderer
// started on the fixed pipeline. The application's factory makes the image classes.
//
// The window is never destroyed: unloading the OpenGL driver at exit makes its own
// allocations look like leaks to the sanitizers.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ImageWriters.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuIni.h"
#include "core/QuResCell.h"
#include "core/QuResTile.h"
#include "video/QuVideo.h"
#include "video/draw.h"
#include "video/drawgl.h"

namespace imagetest {

constexpr int TYPE_BMP = 1;
constexpr int TYPE_PLT = 6;
constexpr int TYPE_BAM = 1000;
constexpr int TYPE_TIS = 1003;
constexpr int TYPE_MOS = 1004;
constexpr int TYPE_PVRZ = 1028;
constexpr int TYPE_PNG = 1035;

constexpr int WINDOW = 96; // drawable pixels

class CImageApplication : public CQuorin {
  public:
    CRes* AllocResObject(int type) override {
        switch (type) {
        case TYPE_BMP:
            return new CResBitmap();
        case TYPE_PLT:
            return new CResPLT();
        case TYPE_BAM:
            return new CResCell();
        case TYPE_TIS:
            return new CResTileSet();
        case TYPE_MOS:
            return new CResMosaic();
        case TYPE_PVRZ:
            return new CResPVR();
        case TYPE_PNG:
            return new CResPng();
        default:
            return CQuorin::AllocResObject(type);
        }
    }
};

class CImageResourceTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (Window() != nullptr) return;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        CVidMode::SetContextAttributes();
        Window() = SDL_CreateWindow("image tests", 0, 0, WINDOW, WINDOW, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }

    void SetUp() override {
        ASSERT_NE(Window(), nullptr) << "no OpenGL window: " << SDL_GetError();
        CVidMode::SetContextAttributes();
        m_context = SDL_GL_CreateContext(Window());
        ASSERT_NE(m_context, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_GL_MakeCurrent(Window(), m_context), 0) << SDL_GetError();
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        dimmResetForTests();
        CResPVR::EmptyCache();
        g_pQuorin = &m_application;
        StartRenderer(false);
    }

    void TearDown() override {
        CResPVR::EmptyCache();
        dimmResetForTests();
        g_pQuorin = nullptr;
        SDL_GL_MakeCurrent(Window(), nullptr);
        if (m_context != nullptr) SDL_GL_DeleteContext(m_context);
    }

    // (Re)starts the renderer without shaders, uploading RGBA or BGRA pixels, with the
    // virtual screen mapped 1:1 onto the window (origin top left).
    void StartRenderer(bool bgra) {
        KVWritePrivateProfileString("Graphics", "Shaders", "0");
        KVWritePrivateProfileString("Graphics", "BGRA", bgra ? "1" : "0");
        m_application.m_bBGRA = bgra ? 1 : 0;
        ASSERT_TRUE(DrawInit(nullptr)) << SDL_GetError();
        DrawSetScreenMetrics(WINDOW, WINDOW, WINDOW, WINDOW);
        DrawResetDevice(WINDOW, WINDOW, false);
        DrawViewport(0, 0, WINDOW, WINDOW);
        DrawOrtho(0, WINDOW, WINDOW, 0, 0);
    }

    static SDL_Window*& Window() {
        static SDL_Window* window = nullptr;
        return window;
    }

    // Serves bytes (copied) as the resource name of type; returns the object.
    static CRes* Serve(const char* name, int type, const CImageBytes& bytes) {
        CRes* res = dimmGetResObject(CResRef(name), type, true);
        dimmServiceFromMemory(res, const_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), false,
                              true);
        return res;
    }
    template <class RES> static RES* ServeAs(const char* name, int type, const CImageBytes& bytes) {
        return dynamic_cast<RES*>(Serve(name, type, bytes));
    }

    // Draws the texture slot's texels (0, 0)-(w, h) at the screen's top left, 1:1, over a
    // background, and reads the frame back: row 0 is the top row, pixels 0xAABBGGRR.
    static std::vector<uint32_t> DrawTexture(int slot, int width, int height, uint32_t background = 0xFF000000u) {
        DrawDisable(GL_TEXTURE_2D);
        Quad(0, 0, WINDOW, WINDOW, background, -1, -1);
        DrawEnable(GL_TEXTURE_2D);
        DrawEnable(GL_BLEND);
        DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
        DrawBindTexture(slot);
        Quad(0, 0, width, height, 0xFFFFFFFFu, width, height);
        DrawDisable(GL_BLEND);
        return ReadFrameTopDown();
    }
    // The window's frame read back: row 0 is the top row, pixels 0xAABBGGRR, alpha set.
    static std::vector<uint32_t> ReadFrameTopDown() {
        std::vector<uint32_t> pixels(WINDOW * WINDOW);
        DrawReadPixels(0, 0, WINDOW, WINDOW, pixels.data());
        std::vector<uint32_t> topDown(WINDOW * WINDOW);
        for (int y = 0; y < WINDOW; y++) {
            for (int x = 0; x < WINDOW; x++)
                topDown[y * WINDOW + x] = pixels[(WINDOW - 1 - y) * WINDOW + x] | 0xFF000000u;
        }
        return topDown;
    }
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return frame[y * WINDOW + x]; }

    // Two triangles covering (x, y)-(x + w, y + h); texels (0, 0)-(tw, th) unless tw < 0.
    static void Quad(int x, int y, int w, int h, uint32_t color, int tw, int th) {
        DrawColor(color);
        DrawBegin(DRAW_TRIANGLES);
        const int xs[6] = {x, x, x + w, x + w, x, x + w};
        const int ys[6] = {y, y + h, y, y, y + h, y + h};
        const int us[6] = {0, 0, tw, tw, 0, tw};
        const int vs[6] = {0, th, 0, 0, th, th};
        for (int i = 0; i < 6; i++) {
            if (tw >= 0) DrawTexCoord(static_cast<short>(us[i]), static_cast<short>(vs[i]));
            DrawVertex(static_cast<short>(xs[i]), static_cast<short>(ys[i]));
        }
        DrawEnd();
    }

    CImageApplication m_application;
    SDL_GLContext m_context = nullptr;
};

} // namespace imagetest
