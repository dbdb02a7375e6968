// The small world of WorldTest.h with creatures that walk: an animation type whose move scale,
// path smoothing, personal space and list type a test sets, creatures placed on the area's search
// map with their footprint entered, a scripted random source, and the steps of a frame (the path
// service, then the queued messages).
#pragma once

#include "TestAnimation.h"
#include "WorldTest.h"
#include "animation/objanimation.h"
#include "area/careafile.h"
#include "area/cpathsearch.h"
#include "creature/objcreature.h"

#include <climits>
#include <cstring>
#include <vector>

// The kit's animation type, CTestAnimation, is TestAnimation.h's.
// How a test creature walks: pixels per tick, direct walks, footprint and area list.
struct CSpriteLooks {
    uint8_t moveScale = 8;
    int pathSmooth = 0;
    uint8_t personalSpace = 3;
    uint8_t listType = CGameObject::LIST_FRONT;
};

class CSpriteWorldTest : public CWorldTest {
  protected:
    static constexpr uint8_t NEUTRAL = 128;
    static constexpr uint8_t PC = 2;

    void SetUp() override {
        CWorldTest::SetUp();
        CGameSprite::RANDOM = nullptr;
    }
    void TearDown() override {
        CGameSprite::RANDOM = nullptr;
        CWorldTest::TearDown();
    }

    using Looks = CSpriteLooks;
    // A creature of that allegiance standing at the centre of the cell, its footprint entered
    // with the bumpable flag it has now.
    template <class T = CGameSprite>
    T* Creature(const CPoint& cell, uint8_t enemyAlly = NEUTRAL, Looks looks = Looks()) {
        auto* sprite = Make<T>(Centre(cell));
        delete sprite->m_animation;
        sprite->m_animation =
            new CTestAnimation(looks.moveScale, looks.pathSmooth, looks.personalSpace, looks.listType);
        // As a creature file would: the rebuilds of its statistics restore the current identity
        // from the start one.
        for (CAIObjectType* type : {&sprite->m_typeAI, &sprite->m_liveTypeAI, &sprite->m_startTypeAI})
            type->m_enemyAlly = enemyAlly;
        // Entering the area put the footprint down with the flag the creature had then.
        sprite->RemoveObjectSearch();
        sprite->m_bBumpable = sprite->CheckBumpable();
        sprite->AddObjectSearch(0);
        return sprite;
    }
    // A second loaded area of that name in the session's slot 1, open ground of the world's size,
    // with an entry point of that name at the point (facing 12) when one is named.
    CGameArea* OtherArea(const char* name, const char* entrance = nullptr, const CPoint& at = CPoint(0, 0)) {
        auto* other = new CGameArea(1);
        other->m_resRef = name;
        other->m_bAreaLoaded = 1;
        std::vector<uint8_t> pixels(static_cast<size_t>(OPEN_MAP_CELLS) * OPEN_MAP_CELLS, OPEN_TERRAIN);
        other->m_searchBitmap.SetPixels(other, pixels.data(), OPEN_MAP_CELLS, OPEN_MAP_CELLS, 4);
        if (entrance != nullptr) {
            auto* point = new CAreaFileCharacterEntryPoint();
            std::memset(point, 0, sizeof(*point));
            std::strncpy(point->m_name, entrance, sizeof(point->m_name) - 1);
            point->m_posX = static_cast<uint16_t>(at.x);
            point->m_posY = static_cast<uint16_t>(at.y);
            point->m_orientation = 12;
            other->m_entryPoints.AddTail(point);
        }
        m_game->m_gameAreas[1] = other;
        return other;
    }
    // Makes the creature a member of the party.
    void JoinParty(CGameSprite* sprite) { m_game->m_characterPortraits[m_game->m_nCharacters++] = sprite->m_id; }
    // A global or a creature's local variable's value; INT32_MIN when missing.
    int32_t Global(const char* name) const {
        CVariable* variable = m_game->m_variables.FindKey(CVariableHash::StoredName(name));
        return variable != nullptr ? variable->m_intValue : INT32_MIN;
    }
    int32_t Local(CGameSprite* creature, const char* name) const {
        CVariable* variable = creature->m_localVariables->FindKey(CVariableHash::StoredName(name));
        return variable != nullptr ? variable->m_intValue : INT32_MIN;
    }
    void SetGlobal(const char* name, int32_t value) {
        CVariable record;
        record.SetName(CVariableHash::StoredName(name));
        record.m_intValue = value;
        m_game->m_variables.AddKey(record);
    }

    static CPoint Centre(const CPoint& cell) { return CPoint(16 * cell.x + 8, 12 * cell.y + 6); }
    static int32_t Step(const CPoint& cell) { return CPathSearch::CellNumber(cell); }
    static std::vector<int32_t> Steps(std::initializer_list<CPoint> cells) {
        std::vector<int32_t> steps;
        for (const CPoint& cell : cells)
            steps.push_back(Step(cell));
        return steps;
    }
    uint8_t Dynamic(const CPoint& cell) const { return m_area->m_searchBitmap.GetDynamic(cell); }

    // One frame's path service and messages.
    void Frame() {
        SearchThreadMain();
        Pump();
    }
    // Walks until the creature has no path (at most limit ticks); the ticks taken.
    static int WalkOut(CGameSprite* sprite, int limit = 400) {
        int ticks = 0;
        while (sprite->m_pPath != nullptr && ticks < limit) {
            sprite->AIUpdateWalk();
            ++ticks;
        }
        return ticks;
    }

    // The random source every creature draws from, returning s_random.
    static inline int s_random = 0;
    static int Scripted() { return s_random; }
    static void UseRandom(int value) {
        s_random = value;
        CGameSprite::RANDOM = &Scripted;
    }
};
