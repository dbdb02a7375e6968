// The world of the creature benchmarks: a game session with one loaded area that is not the
// visible one, so nothing is drawn or heard, over a square search map of open ground (terrain 1)
// or the terrain a benchmark gives, with creatures placed on its cells. The object table is
// emptied when the world goes.
#pragma once

#include "animation/objanimation.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"

#include "TextResources.h"

#include <cstdint>
#include <vector>

// A damage effect (opcode 12, all else 0), as a spell's projectile carries it.
inline CGameEffect* BenchDamageEffect() {
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, 12);
    return CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

class CBenchCreatureWorld {
  public:
    // cells x cells; terrain holds one 4-bit terrain per cell, row by row (empty: open ground).
    explicit CBenchCreatureWorld(int32_t cells, const std::vector<uint8_t>& terrain = {}) {
        m_app.m_pObjectGame = new CVanGame();
        m_game = m_app.m_pObjectGame;
        m_game->m_worldTimer.m_active = 1;
        m_area = new CGameArea(0);
        m_area->m_bAreaLoaded = 1;
        m_game->m_gameAreas[1] = m_area;
        std::vector<uint8_t> pixels =
            terrain.empty() ? std::vector<uint8_t>(static_cast<size_t>(cells) * static_cast<size_t>(cells), 1)
                            : terrain;
        m_area->m_searchBitmap.SetPixels(m_area, pixels.data(), cells, cells, 4);
        m_area->m_cVantorix.m_areaSize = CSize(cells * 16, cells * 12);
    }
    ~CBenchCreatureWorld() { CGameObjectArray::Clean(); }
    CBenchCreatureWorld(const CBenchCreatureWorld&) = delete;
    CBenchCreatureWorld& operator=(const CBenchCreatureWorld&) = delete;

    // The middle of a cell in area pixels.
    static CPoint Centre(const CPoint& cell) { return CPoint(16 * cell.x + 8, 12 * cell.y + 6); }

    // A creature of kind T in the object table, on the centre of cell in the front list, of that
    // side in all three of its object types, walking with animation (a plain one when null; the
    // creature owns it). Set what entering the area reads before calling; prepare runs on the
    // creature before it enters.
    template <class T = CGameSprite, class Prepare>
    T* Place(const CPoint& cell, uint8_t enemyAlly, Prepare prepare, CGameAnimationType* animation = nullptr) {
        auto* sprite = new T();
        CGameObjectArray::Add(&sprite->m_id, sprite, 0);
        delete static_cast<CGameAnimationType*>(sprite->m_animation);
        sprite->m_animation = animation != nullptr ? animation : new CGameAnimationType();
        for (CAIObjectType* type : {&sprite->m_typeAI, &sprite->m_liveTypeAI, &sprite->m_startTypeAI})
            type->m_enemyAlly = enemyAlly;
        prepare(*sprite);
        sprite->AddToArea(m_area, Centre(cell), 0, CGameObject::LIST_FRONT);
        return sprite;
    }
    template <class T = CGameSprite>
    T* Place(const CPoint& cell, uint8_t enemyAlly, CGameAnimationType* animation = nullptr) {
        return Place<T>(
            cell, enemyAlly, [](T&) {}, animation);
    }

    // The add-effect messages queued so far (the world sends nothing on).
    long QueuedAddEffects() {
        long count = 0;
        const CTypedPtrList<CPtrList, CMessage*>& queue = m_app.m_cMessageHandler.GetQueue();
        for (POSITION pos = queue.GetHeadPosition(); pos != nullptr;)
            count += dynamic_cast<CMessageAddEffect*>(queue.GetNext(pos)) != nullptr ? 1 : 0;
        return count;
    }

    CTextResources m_resources;
    CKorvanQuorin m_app;
    CVanGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
};
