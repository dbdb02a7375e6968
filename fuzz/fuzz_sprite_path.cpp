// Hands a creature standing in an area a path of arbitrary steps, as a path message from another
// machine carries it (the steps that came with it, cut to a declared count), and ticks it for a
// while, with other creatures in its way and the path service answering its requests. Input:
// ticks (u8), looks (u8: bit 0 direct walks, bits 1..4 the speed), a declared count (u16), then
// the steps (u32 each) up to the end. The creature must keep its footprint counts whole: once it
// is gone the search map holds nobody.
#include <cstdlib>

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/ByteReader.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"

namespace {

volatile uint32_t g_sink;

void Quiet(void*, int, SDL_LogPriority, const char*) {}

constexpr int32_t MAP_CELLS = 40;

class CFuzzWalkAnimation : public CGameAnimationType {
  public:
    CFuzzWalkAnimation(uint8_t looks) {
        m_pathSmooth = looks & 1;
        m_moveScaleDefault = m_moveScaleCurrent = static_cast<uint8_t>((looks >> 1) & 0xF);
        m_sndWalkFreq = 1;
    }
    int GetPathSmooth() const override { return m_pathSmooth; }
    const char* GetSndWalk(char* /*buffer*/, int16_t terrain) const override { return terrain == 1 ? "S" : ""; }
    int m_pathSmooth = 0;
};

CGameSprite* Place(CGameArea* area, const CPoint& cell, uint8_t enemyAlly, uint8_t looks) {
    auto* sprite = new CGameSprite();
    CGameObjectArray::Add(&sprite->m_id, sprite, 0);
    delete sprite->m_animation;
    sprite->m_animation = new CFuzzWalkAnimation(looks);
    sprite->m_typeAI.m_enemyAlly = enemyAlly;
    sprite->AddToArea(area, CPoint(16 * cell.x + 8, 12 * cell.y + 6), 0, CGameObject::LIST_FRONT);
    area->SortLists();
    // Entering put the footprint down with the flag the creature had then.
    sprite->RemoveObjectSearch();
    sprite->m_bBumpable = sprite->CheckBumpable();
    sprite->AddObjectSearch(0);
    return sprite;
}

CGameArea* World() {
    SDL_LogSetOutputFunction(Quiet, nullptr);
    auto* app = new CKorvanQuorin();
    app->m_pObjectGame = new CVanGame();
    CVanGame* game = app->m_pObjectGame;
    game->m_worldTimer.m_active = 1;
    auto* area = new CGameArea(0);
    area->m_bAreaLoaded = 1;
    game->m_gameAreas[0] = area;
    game->m_visibleArea = 0;
    // Open ground with a wall across the middle.
    static uint8_t pixels[MAP_CELLS * MAP_CELLS];
    for (int32_t i = 0; i < MAP_CELLS * MAP_CELLS; ++i)
        pixels[i] = (i % MAP_CELLS == 20 && i / MAP_CELLS < 30) ? 0 : 1;
    area->m_searchBitmap.SetPixels(area, pixels, MAP_CELLS, MAP_CELLS, 4);
    return area;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = World();
    CByteReader reader(data, size);
    const uint8_t ticks = reader.U8() & 0x3F;
    const uint8_t looks = reader.U8();
    const auto declared = static_cast<int16_t>(reader.U16());
    std::vector<int32_t> steps;
    while (reader.Remaining() >= 4 && steps.size() < 512)
        steps.push_back(static_cast<int32_t>(reader.U32()));
    if (reader.Failed()) return 0;

    CGameSprite* walker = Place(area, CPoint(10, 10), 128, looks);
    CGameSprite* bystander = Place(area, CPoint(11, 10), 128, 0x11);
    CGameSprite* enemy = Place(area, CPoint(10, 11), 255, 0x11);
    // A path message carries as many steps as it declares: the declared count cuts the steps.
    if (declared >= 0 && static_cast<size_t>(declared) < steps.size()) steps.resize(static_cast<size_t>(declared));
    CMessageSetPath message(CPathSearch::CellNumber(CGameSprite::CellOf(walker->m_pos)), steps.data(),
                            static_cast<int16_t>(steps.size()), 1, CPoint(0, 0), walker->m_id, walker->m_id);
    message.Run();
    g_sink = g_sink + static_cast<uint32_t>(walker->m_nPath);
    for (uint8_t tick = 0; tick < ticks; ++tick) {
        for (CGameSprite* sprite : {walker, bystander, enemy})
            sprite->AIUpdate();
        SearchThreadMain();
        g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
        g_sink = g_sink + static_cast<uint32_t>(walker->m_pos.x + walker->m_pos.y);
    }
    for (CGameSprite* sprite : {walker, bystander, enemy}) {
        sprite->RemoveObjectSearch();
        sprite->RemoveFromArea();
    }
    SearchThreadMain();
    g_pKorvanQuorin->m_cMessageHandler.ClearMessages();
    for (int32_t i = 0; i < MAP_CELLS * MAP_CELLS; ++i) {
        if ((area->m_searchBitmap.m_pDynamic[i] & CSearchBitmap::OCCUPIED) != 0) abort();
    }
    // Every run hands out three serials; a session's table runs out of them after about 30,000,
    // and a creature it refuses cannot be deleted through it. Start each run with a fresh table.
    CGameObjectArray::Clean();
    return 0;
}
