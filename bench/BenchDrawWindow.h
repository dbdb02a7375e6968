// A hidden window made for the drawing layer's fixed-function path (no shaders), set up as the
// benchmarks draw into it: screen metrics, device, viewport and an orthographic view with y
// downwards; and reading a square one back with a count of its lit pixels.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchWindow.h"
#include "app/QuorinLua.h"
#include "core/QuIni.h"
#include "video/draw.h"

// Starts drawing in the current window of width x height: the options' Lua state when there is
// none, the fixed-function path, the screen metrics, the device, the viewport and the view.
// False when the renderer did not start.
inline bool StartBenchDrawing(int width, int height) {
    if (g_lua == nullptr) bootstrapLua();
    KVWritePrivateProfileString("Graphics", "Shaders", "0");
    if (!DrawInit(nullptr)) return false;
    DrawSetScreenMetrics(width, height, width, height);
    DrawResetDevice(width, height, false);
    DrawViewport(0, 0, width, height);
    DrawOrtho(0, width, height, 0, 0);
    return true;
}

// Starts drawing as the menus draw (StartBenchDrawing with RGBA uploads), over a screen of
// width x height pixels. On failure returns false with SDL's message in error.
inline bool StartBenchMenuRenderer(int width, int height, std::string& error) {
    KVWritePrivateProfileString("Graphics", "BGRA", "0");
    if (!StartBenchDrawing(width, height)) {
        error = SDL_GetError();
        return false;
    }
    CVidMode::SCREENWIDTH = width;
    CVidMode::SCREENHEIGHT = height;
    return true;
}

// Opens the window (CreateBenchGLWindow) and starts drawing in it. On failure returns false
// with the message in error.
inline bool OpenBenchDrawWindow(const char* title, int size, std::string& error) {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!CreateBenchGLWindow(title, size, size, window, context, error)) return false;
    if (!StartBenchDrawing(size, size)) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

// Runs the recorded draw commands and reads the size x size window back (which also clears it).
inline void ReadBenchWindow(int size, std::vector<uint32_t>& pixels) {
    pixels.resize(static_cast<size_t>(size) * static_cast<size_t>(size));
    DrawReadPixels(0, 0, size, size, pixels.data());
}

// The lit pixels (any channel above half) of a window read back.
inline int LitPixels(const std::vector<uint32_t>& pixels) {
    int lit = 0;
    for (uint32_t pixel : pixels)
        if ((pixel & 0x808080u) != 0) ++lit;
    return lit;
}

// The window of a benchmark that draws text, opened once, with the bytes of the TrueType font
// (DejaVu Sans, fonts-dejavu-core) that it serves as its text resources.
class CBenchTextScene {
  public:
    // The scene, made on the first call with that title and square size; null with the message
    // in error when the window or the font cannot be had.
    static CBenchTextScene* Get(const char* title, int size, std::string& error) {
        static CBenchTextScene scene(title, size);
        error = scene.m_error;
        return scene.m_error.empty() ? &scene : nullptr;
    }
    std::vector<char> m_font;

  private:
    CBenchTextScene(const char* title, int size) {
        if (!OpenBenchDrawWindow(title, size, m_error)) return;
        std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        m_font.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (m_font.empty()) m_error = "cannot read DejaVuSans.ttf (fonts-dejavu-core)";
    }
    std::string m_error;
};
