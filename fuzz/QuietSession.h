// The application and one game session for targets that need a session but no area, with
// logging silenced. Built once per process and kept for its lifetime.
#pragma once

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "game/vangame.h"

namespace fuzzsession {

inline void Quiet(void*, int, SDL_LogPriority, const char*) {}

inline CVanGame* Session() {
    static CVanGame* game = [] {
        SDL_LogSetOutputFunction(Quiet, nullptr);
        auto* app = new CKorvanQuorin();
        app->m_pObjectGame = new CVanGame();
        return app->m_pObjectGame;
    }();
    return game;
}

} // namespace fuzzsession
