// Flying chunks and temporary animated objects: the arc and bounces of a chunk, the ground that
// swallows it, rebounds from walls, life times, persistence, and the kinds CleanAir clears.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "WorldTest.h"
#include "animation/objanimation.h"
#include "area/cgamearea.h"
#include "creature/cgamechunk.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr uint16_t ANIMATION = 0x1000; // any family with an animation: sequences of 8 frames
constexpr int32_t CELLS = 40;

class FlyingObjects : public CWorldTest {
  protected:
    // An open map of CELLS x CELLS cells with the cells given set to their terrain.
    void Terrain(const std::vector<std::pair<CPoint, uint8_t>>& cells) {
        std::vector<uint8_t> pixels(static_cast<size_t>(CELLS * CELLS), OPEN_TERRAIN);
        for (const auto& [cell, terrain] : cells)
            pixels[static_cast<size_t>(cell.y * CELLS + cell.x)] = terrain;
        m_area->m_searchBitmap.SetPixels(m_area, pixels.data(), CELLS, CELLS, 4);
    }
    CGameChunk* Chunk(const CPoint& start, const CPoint& velocity, int verticalSpeed, uint8_t linger = 3) {
        auto* chunk = new CGameChunk(ANIMATION, nullptr, "", m_area, start, velocity, 0, verticalSpeed, linger, 0);
        EXPECT_NE(chunk->m_id, -1);
        return chunk;
    }
    CGameTemporal* Temporal(const CPoint& start, const CPoint& velocity, short life, uint8_t collision,
                            uint16_t kind = 7) {
        auto* temporal = new CGameTemporal(ANIMATION, kind, nullptr, "", m_area, CPoint(start.x << 10, start.y << 10),
                                           0, velocity, life, 0, collision, 0, CGameObject::LIST_FRONT);
        EXPECT_NE(temporal->m_id, -1);
        return temporal;
    }
    static bool Exists(int32_t id) {
        CGameObject* object = nullptr;
        return CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS;
    }
};

} // namespace

// Heights grow toward the ground: 10 up, then 9, ... reaches 0 again after 21 ticks.
TEST_F(FlyingObjects, AChunkThrownUpAtTenLandsAfterTwentyOneTicksAndBounces) {
    Terrain({});
    CGameChunk* chunk = Chunk(CPoint(200, 200), CPoint(0, 0), 10);
    for (int tick = 1; tick <= 20; ++tick) {
        chunk->AIUpdate();
        ASSERT_LT(chunk->m_posZ, 0) << tick;
        ASSERT_EQ(chunk->m_bounces, CGameChunk::BOUNCES) << tick;
    }
    srand(1);
    chunk->AIUpdate();
    EXPECT_EQ(chunk->m_posZ, 0);
    EXPECT_EQ(chunk->m_bounces, 2);
    EXPECT_GE(chunk->m_verticalSpeed, 3);
    EXPECT_LE(chunk->m_verticalSpeed, 9) << "b (r + 1) with b = 3 and r in 0..2";
    EXPECT_EQ(chunk->m_bMoving, 1);
}

TEST_F(FlyingObjects, AChunkStopsAfterItsBouncesLingersAndGoes) {
    Terrain({});
    CGameChunk* chunk = Chunk(CPoint(200, 200), CPoint(0, 0), 0, 2);
    chunk->m_bounces = 0;
    const int32_t id = chunk->m_id;
    chunk->AIUpdate(); // lands at once: no bounce left
    EXPECT_EQ(chunk->m_bMoving, 0);
    chunk->AIUpdate();
    EXPECT_TRUE(Exists(id));
    chunk->AIUpdate();
    EXPECT_FALSE(Exists(id)) << "the second tick on the ground ends a linger of 2";

    CGameChunk* brief = Chunk(CPoint(200, 200), CPoint(0, 0), 0, 0);
    brief->m_bMoving = 0;
    const int32_t briefId = brief->m_id;
    brief->AIUpdate();
    EXPECT_FALSE(Exists(briefId)) << "a linger of 0 does not wrap round";
}

TEST_F(FlyingObjects, TerrainTwelveSwallowsALandingChunk) {
    Terrain({{CPoint(12, 16), 12}});
    CGameChunk* chunk = Chunk(CPoint(200, 200), CPoint(0, 0), 0); // cell (12, 16)
    const int32_t id = chunk->m_id;
    chunk->AIUpdate();
    EXPECT_FALSE(Exists(id));
}

// Moving right and down from cell (12, 16) into the wall at cell (13, 17), the chunk
// and the temporal object step back and reverse both components.
TEST_F(FlyingObjects, AReboundIntoACornerReversesBothComponents) {
    Terrain({{CPoint(13, 17), 0}});
    CGameChunk* chunk = Chunk(CPoint(206, 202), CPoint(4, 4), 5);
    chunk->AIUpdate();
    EXPECT_EQ(chunk->m_velocity, CPoint(-4, -4));
    EXPECT_EQ(chunk->m_pos, CPoint(202, 198));

    CGameTemporal* temporal =
        Temporal(CPoint(206, 202), CPoint(4 << 10, 4 << 10), 50, CGameTemporal::COLLISION_REBOUND);
    temporal->AIUpdate();
    EXPECT_EQ(temporal->m_velocity, CPoint(-(4 << 10), -(4 << 10)));
    EXPECT_EQ(temporal->m_pos, CPoint(202, 198));
    EXPECT_EQ(temporal->m_animation->m_currentDirection, CGameSprite::GetDirection(CPoint(0, 0), CPoint(-4, -4)));

    CGameTemporal* passing =
        Temporal(CPoint(206, 202), CPoint(4 << 10, 4 << 10), 50, CGameTemporal::COLLISION_PASSTHROUGH);
    passing->AIUpdate();
    EXPECT_EQ(passing->m_pos, CPoint(210, 206));
    EXPECT_EQ(passing->m_bMoving, 0);
    CGameTemporal* ending = Temporal(CPoint(206, 202), CPoint(4 << 10, 4 << 10), 50, CGameTemporal::COLLISION_DESTROY);
    const int32_t id = ending->m_id;
    ending->AIUpdate();
    EXPECT_FALSE(Exists(id));
}

TEST_F(FlyingObjects, ATemporalObjectLivesItsTicksOrItsAnimation) {
    Terrain({});
    CGameTemporal* timed = Temporal(CPoint(100, 100), CPoint(0, 0), 3, CGameTemporal::COLLISION_REBOUND);
    const int32_t timedId = timed->m_id;
    timed->AIUpdate();
    timed->AIUpdate();
    EXPECT_TRUE(Exists(timedId));
    timed->AIUpdate();
    EXPECT_FALSE(Exists(timedId)) << "a life of 3 ends on the third tick";

    CGameTemporal* animated = Temporal(CPoint(100, 100), CPoint(0, 0), 0, CGameTemporal::COLLISION_REBOUND);
    const int32_t animatedId = animated->m_id;
    for (int tick = 0; tick < 7; ++tick)
        animated->AIUpdate();
    EXPECT_TRUE(Exists(animatedId));
    EXPECT_TRUE(animated->m_animation->IsEndOfSequence());
    animated->AIUpdate();
    EXPECT_FALSE(Exists(animatedId)) << "gone once its sequence has ended";
}

TEST_F(FlyingObjects, APersistentTemporalSurvivesCompressionAndNeverBlocksSaving) {
    Terrain({});
    CGameTemporal* persistent = Temporal(CPoint(100, 100), CPoint(0, 0), -1, CGameTemporal::COLLISION_REBOUND);
    uint32_t reason = 0;
    EXPECT_TRUE(persistent->CanSaveGame(reason, 0, 0));
    EXPECT_EQ(reason, 0xFFFFFFFFu);
    EXPECT_TRUE(persistent->CompressTime(100000));
    EXPECT_EQ(persistent->m_pArea, m_area);
    for (int tick = 0; tick < 100; ++tick)
        persistent->AIUpdate();
    EXPECT_TRUE(Exists(persistent->m_id));

    CGameTemporal* brief = Temporal(CPoint(100, 100), CPoint(0, 0), 10, CGameTemporal::COLLISION_REBOUND);
    EXPECT_FALSE(brief->CanSaveGame(reason, 0, 0));
    EXPECT_EQ(reason, CGameObject::STRREF_CANNOT_SAVE);
    const int32_t briefId = brief->m_id;
    EXPECT_FALSE(brief->CompressTime(100));
    EXPECT_FALSE(Exists(briefId)) << "it left and ended";

    CGameChunk* chunk = Chunk(CPoint(200, 200), CPoint(0, 0), 0);
    EXPECT_TRUE(chunk->CanSaveGame(reason, 0, 0));
}

TEST_F(FlyingObjects, NothingMovesWhileTimeIsStopped) {
    Terrain({});
    CGameChunk* chunk = Chunk(CPoint(200, 200), CPoint(2, 0), 10);
    CGameTemporal* temporal = Temporal(CPoint(100, 100), CPoint(1 << 10, 0), 3, CGameTemporal::COLLISION_REBOUND);
    m_game->m_nTimeStop = 5;
    chunk->AIUpdate();
    temporal->AIUpdate();
    EXPECT_EQ(chunk->m_pos, CPoint(200, 200));
    EXPECT_EQ(temporal->m_pos, CPoint(100, 100));
    EXPECT_EQ(temporal->m_lifeTime, 3);
}

// CleanAir takes temporal objects by the kind they were made with.
TEST_F(FlyingObjects, CleanAirClearsTemporalObjectsOfTheListedKinds) {
    Terrain({});
    const int32_t listed = Temporal(CPoint(100, 100), CPoint(0, 0), -1, 0, 41)->m_id;
    const int32_t other = Temporal(CPoint(100, 100), CPoint(0, 0), -1, 0, 42)->m_id;
    m_area->SortLists();
    Serve2DA("CLEARIT", "2DA V1.0\n0\n   KIND\nA  41\n");
    EXPECT_EQ(m_area->CleanAir(CResRef("CLEARIT")), 1);
    EXPECT_FALSE(Exists(listed));
    EXPECT_TRUE(Exists(other));
}
