// A hidden square window made for the drawing layer's fixed-function path (no shaders), set up
// as the creature benchmarks draw into it: screen metrics, device, viewport and an orthographic
// view with y downwards; and reading it back with a count of its lit pixels.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BenchWindow.h"
#include "app/QuorinLua.h"
#include "core/QuIni.h"
#include "video/draw.h"

// Opens the window (CreateBenchGLWindow) and starts drawing in it; the options' Lua state is
// made when there is none. On failure returns false with the message in error.
inline bool OpenBenchDrawWindow(const char* title, int size, std::string& error) {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!CreateBenchGLWindow(title, size, size, window, context, error)) return false;
    if (g_lua == nullptr) bootstrapLua();
    KVWritePrivateProfileString("Graphics", "Shaders", "0");
    if (!DrawInit(nullptr)) {
        error = SDL_GetError();
        return false;
    }
    DrawSetScreenMetrics(size, size, size, size);
    DrawResetDevice(size, size, false);
    DrawViewport(0, 0, size, size);
    DrawOrtho(0, size, size, 0, 0);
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
