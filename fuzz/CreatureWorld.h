// The small world the creature record targets place their creatures in: a running game with one
// loaded area "AR0100" of 640 x 480 pixels over an open 40 x 40-cell search map, logging
// silenced. Built once per process; the targets clean up after each input.
#pragma once

#include <SDL.h>

#include <cstring>
#include <vector>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cnetworkwindow.h"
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

// The two machines of the peer-message targets: this one is the client, the host controls the
// creature the messages name.
constexpr int32_t PEER_HOST = 7;
constexpr int32_t PEER_CLIENT = 9;
constexpr int32_t PEER_REMOTE_ID = 0x00010002;

// The creature world in a session of two machines, this one the client.
inline CGameArea* SessionWorld() {
    CGameArea* world = CreatureWorld();
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    network.m_idLocalPlayer = PEER_CLIENT;
    network.AddPlayerToList(PEER_HOST, CString("host"), 1, 1);
    network.AddPlayerToList(PEER_CLIENT, CString("client"), 0, 1);
    network.m_bSessionOpen = 1;
    network.m_nHostSlot = 0;
    return world;
}

// Every message window emptied, queued ones in either direction freed: what an input sent or
// was sent goes with it.
inline void EmptyWindows() {
    for (CNetworkWindow& window : g_pKorvanQuorin->m_cNetwork.m_pSlidingWindow) {
        while (cnetworkwindow_queueentry_st* entry = window.RemoveFromOutgoingQueue()) {
            delete[] entry->data;
            delete entry;
        }
        int from = 0, to = 0;
        unsigned size = 0;
        while (unsigned char* message = window.RemoveFromIncomingQueue(from, to, size))
            delete[] message;
    }
}

// The session of SessionWorld put back (this machine the client, both players listed, the host
// in slot 0, the session open) with every window emptied, so that each input of a peer-message
// target starts from the same session whatever the last one closed, moved or queued.
inline void ResetSession() {
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    network.m_idLocalPlayer = PEER_CLIENT;
    network.m_bHosting = 0;
    network.AddPlayerToList(PEER_HOST, CString("host"), 1, 1);
    network.AddPlayerToList(PEER_CLIENT, CString("client"), 0, 1);
    network.m_bSessionOpen = 1;
    network.m_nHostSlot = 0;
    EmptyWindows();
}

// A creature of the host standing in the area, entered in the control table under the host's
// remote id, so that a message naming (PEER_HOST, PEER_REMOTE_ID) reaches it. Drain takes it
// away; the caller takes its table entry out.
inline CGameSprite* HostCreature(CGameArea* area) {
    static const uint8_t noImage[1] = {0};
    auto* creature = new CGameSprite(noImage, 0, 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(100, 100), 0, 0);
    creature->AddToArea(area, CPoint(100, 100), 0, CGameObject::LIST_FRONT);
    area->SortLists();
    creature->m_remotePlayerID = PEER_HOST;
    creature->m_remoteObjectID = PEER_REMOTE_ID;
    g_pKorvanQuorin->m_pObjectGame->m_remoteObjectArray.Add(PEER_HOST, PEER_REMOTE_ID, creature->m_id, 0);
    return creature;
}

// The input's bytes with, when aim is set, the pair (PEER_HOST, PEER_REMOTE_ID) written at
// offset at (as far as the bytes reach), so that most inputs name the creature the table holds.
inline std::vector<uint8_t> Aimed(const uint8_t* data, size_t size, size_t at, bool aim) {
    std::vector<uint8_t> bytes(data, data + size);
    if (!aim) return bytes;
    const uint32_t pair[2] = {static_cast<uint32_t>(PEER_HOST), static_cast<uint32_t>(PEER_REMOTE_ID)};
    for (size_t i = 0; i < 8 && at + i < bytes.size(); ++i)
        bytes[at + i] = static_cast<uint8_t>(pair[i / 4] >> (8 * (i % 4)));
    return bytes;
}

// Takes away what an input left in the world: the queued messages (with the items they carry),
// every object in the area's lists (a dead creature's pile among them), every object in the
// table, whose counters start again, the items that left the world (a dying creature's drops,
// spent charges: the game frees them at the end of each frame), the queued path requests and
// what was sent to the other machines meanwhile (the arrival and departure of a creature among
// it), so that libFuzzer can check each input for leaks. The world is as CreatureWorld made it.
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
    game->DestroyDisposableItems();
    // The walks asked for: their movers are gone (the path service would drop them).
    game->ClearSearchRequests();
    EmptyWindows();
}

} // namespace fuzzworld
