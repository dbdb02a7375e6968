// A hidden window with an OpenGL compatibility context for the drawing benchmarks, made
// the way the program makes its own (never a core profile), in a process whose allocator
// keeps freed memory as the program's does.
#pragma once

#include <SDL.h>

#include <string>

#include "app/QuPlatform.h"
#include "core/QuIni.h"
#include "video/QuVideo.h"
#include "video/draw.h"

// Opens the window and makes its context current. On failure returns false with SDL's
// message in error, and nothing is left open.
inline bool CreateBenchGLWindow(const char* title, int width, int height, SDL_Window*& window, SDL_GLContext& context,
                                std::string& error) {
    window = nullptr;
    context = nullptr;
    CPlatform::KeepFreedMemoryForReuse();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    CVidMode::SetContextAttributes();
    window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window != nullptr) context = SDL_GL_CreateContext(window);
    if (window == nullptr || context == nullptr) {
        error = SDL_GetError();
        if (window != nullptr) SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    return true;
}
