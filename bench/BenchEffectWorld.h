// The world of the effect benchmarks: a game session at world time 1000 with no area, where
// creatures with an identity of their own take effects and run their effect passes. The object
// table is emptied when the world goes.
#pragma once

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffectlist.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

#include "TextResources.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// An effect that counts its resolutions, as a stat modifier would touch the statistics.
class CCountedEffect : public CGameEffect {
  public:
    int ApplyEffect(CGameSprite* creature) override {
        creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LUCK,
                                             creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_LUCK) + 1);
        ++s_resolutions;
        return 1;
    }
    static inline long s_resolutions = 0;
};

class CBenchEffectWorld {
  public:
    CBenchEffectWorld() {
        m_app.m_pObjectGame = new CVanGame();
        m_game = m_app.m_pObjectGame;
        m_game->m_worldTimer.m_active = 1;
        m_game->m_worldTimer.m_gameTime = 1000;
    }
    ~CBenchEffectWorld() { CGameObjectArray::Clean(); }
    CBenchEffectWorld(const CBenchEffectWorld&) = delete;
    CBenchEffectWorld& operator=(const CBenchEffectWorld&) = delete;

    // A creature of the neutral side with an identity of its own and no effects yet.
    CGameSprite* Bare() {
        auto* sprite = new CGameSprite();
        CGameObjectArray::Add(&sprite->m_id, sprite, 0);
        sprite->m_typeAI.m_enemyAlly = 128;
        sprite->m_typeAI.m_instance = sprite->m_id;
        sprite->m_startTypeAI.Set(sprite->m_typeAI);
        sprite->m_liveTypeAI.Set(sprite->m_typeAI);
        sprite->m_lastRegenerationTime = m_game->m_worldTimer.m_gameTime;
        return sprite;
    }

    // Adds an equipped effect of the opcode whose two parameters' low bytes are given.
    static void GiveEquipped(CGameSprite* sprite, uint16_t opcode, uint8_t param1 = 1, uint8_t param2 = 0) {
        Item_effect_st block;
        CGameEffect::ClearItemEffect(&block, opcode);
        block.m_bytes[CGameEffect::ITEM_EFFECT_PARAM1] = param1;
        block.m_bytes[CGameEffect::ITEM_EFFECT_PARAM2] = param2;
        block.m_bytes[CGameEffect::ITEM_EFFECT_TIMING] = CGameEffect::EFFECTTYPE_EQUIPED;
        sprite->AddEffect(CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1),
                          CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
    }

    // Copies the list's effect records into records from at on (the benchmarks' reference work),
    // no further than records reaches; at ends past the last one copied.
    static void CopyRecords(const CGameEffectList& list, std::vector<CGameEffectBase>& records, size_t& at) {
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr && at < records.size();)
            std::memcpy(&records[at++], static_cast<const CGameEffectBase*>(list.GetNext(pos)),
                        sizeof(CGameEffectBase));
    }

    // One effect pass, with the lists marked changed so that it rebuilds.
    static void Rebuild(CGameSprite* sprite) {
        sprite->m_bEffectsChanged = 1;
        sprite->ProcessEffectList(0);
    }

    CTextResources m_resources;
    CKorvanQuorin m_app;
    CVanGame* m_game = nullptr;
};
