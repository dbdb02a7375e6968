// A square hidden window per size, shared by a test program's drawing fixtures, with a fresh
// OpenGL context per test and the renderer started on it with the fixed pipeline, the virtual
// screen mapped 1:1 onto the window's pixels and the frame cleared.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "app/QuorinLua.h"
#include "core/QuIni.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace fixedwindow {
// The side of the window most drawing tests open; a test file takes it in with
// using fixedwindow::SIZE, so files that share it can be compiled together.
inline constexpr int SIZE = 64;
} // namespace fixedwindow

class CFixedPipelineWindow {
  public:
    // Call with ASSERT_NO_FATAL_FAILURE: a failure to open ends the test.
    void Open(int size) {
        static std::map<int, SDL_Window*> windows;
        SDL_Window*& window = windows[size];
        if (window == nullptr) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
            CVidMode::SetContextAttributes();
            window = SDL_CreateWindow("drawing test", 0, 0, size, size, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        }
        ASSERT_NE(window, nullptr) << SDL_GetError();
        m_window = window;
        CVidMode::SetContextAttributes();
        m_context = SDL_GL_CreateContext(window);
        ASSERT_NE(m_context, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_GL_MakeCurrent(window, m_context), 0) << SDL_GetError();
        // The options live in the Lua state.
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        KVWritePrivateProfileString("Graphics", "Shaders", "0");
        KVWritePrivateProfileString("Graphics", "BGRA", "0");
        ASSERT_TRUE(DrawInit(nullptr)) << SDL_GetError();
        DrawSetScreenMetrics(size, size, size, size);
        DrawResetDevice(size, size, false);
        DrawViewport(0, 0, size, size);
        DrawOrtho(0, size, size, 0, 0);
        DrawClear();
    }
    void Close() {
        if (m_window != nullptr) SDL_GL_MakeCurrent(m_window, nullptr);
        if (m_context != nullptr) SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
    }

  private:
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
};

// The square window's pixels as OpenGL reads them back: the bottom row first.
inline std::vector<uint32_t> ReadFrame(int size) {
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
    DrawReadPixels(0, 0, size, size, pixels.data());
    return pixels;
}

// The pixel (x, y), counted from the top, of a frame ReadFrame(size) read: 0x00BBGGRR.
inline uint32_t FramePixel(const std::vector<uint32_t>& frame, int size, int x, int y) {
    return frame[static_cast<size_t>(size - 1 - y) * static_cast<size_t>(size) + static_cast<size_t>(x)] & 0x00FFFFFFu;
}
