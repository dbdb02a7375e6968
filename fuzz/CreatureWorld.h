// The small world the creature record targets place their creatures in: a running game with one
// loaded area "AR0100" of 640 x 480 pixels over an open 40 x 40-cell search map, logging
// silenced. Built once per process; the targets clean up after each input.
#pragma once

#include <SDL.h>

#include <cstring>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"

namespace fuzzworld {

inline void Quiet(void*, int, SDL_LogPriority, const char*) {}

inline CGameArea* CreatureWorld() {
    SDL_LogSetOutputFunction(Quiet, nullptr);
    auto* app = new CKorvanQuorin();
    app->m_pObjectGame = new CVanGame();
    auto* area = new CGameArea(0);
    area->m_resRef = "AR0100";
    area->m_bAreaLoaded = 1;
    app->m_pObjectGame->m_gameAreas[0] = area;
    static uint8_t pixels[40 * 40];
    std::memset(pixels, 1, sizeof pixels);
    area->m_searchBitmap.SetPixels(area, pixels, 40, 40, 4);
    area->m_cVantorix.m_areaSize = CSize(640, 480);
    return area;
}

} // namespace fuzzworld
