// The small world the creature record targets place their creatures in: a running game with one
// loaded area "AR0100" of 640 x 480 pixels over an open 40 x 40-cell search map, logging
// silenced. Built once per process; the targets clean up after each input.
#pragma once

#include <SDL.h>

#include <cstring>
#include <vector>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "object/cgameobject.h"
#include "object/cgameobjectarray.h"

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

// Takes away what an input left in the world: the queued messages (with the items they carry),
// every object in the area's lists (a dead creature's pile among them) and then every object in
// the table, whose counters start again. The world is as CreatureWorld made it.
inline void Drain(CGameArea* area) {
    g_pKorvanQuorin->m_cMessageHandler.ClearMessages();
    area->SortLists();
    CList<int32_t, int32_t>* lists[] = {&area->m_lVertSortFront, &area->m_lVertSortBack, &area->m_lVertSortFlight,
                                        &area->m_lVertSortUnder};
    std::vector<int32_t> ids;
    for (CList<int32_t, int32_t>* list : lists)
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
            ids.push_back(list->GetNext(pos));
    for (const int32_t id : ids) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS && object != nullptr &&
            object->m_pArea == area)
            object->RemoveFromArea();
    }
    area->SortLists();
    for (CList<int32_t, int32_t>* list : lists)
        list->RemoveAll();
    area->m_lContainerUpdates.RemoveAll();
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    game->m_moveList.ClearAll();
    game->m_moveListDelayed.ClearAll();
    g_pKorvanQuorin->m_cMessageHandler.ClearMessages();
    CGameObjectArray::Clean();
}

} // namespace fuzzworld
