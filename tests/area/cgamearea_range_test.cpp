/*
 * Checks the area's spatial queries, which collect objects in a range, rank the nearest, list
 * creatures of a kind and test lines of sight, against creatures placed at hand-picked points. The
 * fixture creates the creatures in the test world and turns the query's linked list into a vector,
 * so that content and order are compared together. Expected distances weigh a vertical pixel as
 * 4/3 of a horizontal one. Points therefore sit just inside or just outside a limit under that
 * scale, and moving one can change which rule its test exercises.
 */
#include "area/cgamearea.h"

#include <gtest/gtest.h>

#include <vector>

#include "WorldTest.h"
#include "area/cgamedoor.h"
#include "creature/objcreature.h"

namespace {

class AreaRange : public CWorldTest {
  protected:
    // The creature must exist before its type is set, because the type's last field carries the
    // creature's own id.
    CGameSprite* Creature(const CPoint& point, uint8_t enemyAlly = CAIObjectType::EA_NEUTRAL) {
        CGameSprite* creature = Make<CGameSprite>(point);
        creature->SetAIType(CAIObjectType(enemyAlly, 1, 1, 2, 0, 1, 0, creature->m_id), 1, 1);
        return creature;
    }
    // Runs the query on a list that already holds -7, so each expected vector must begin with -7;
    // losing it would mean the query had cleared the caller's list.
    std::vector<int32_t> InRange(const CPoint& point, const CAIObjectType& selector, int16_t range, int include) {
        CList<int32_t, int32_t> out;
        out.AddTail(-7); // what the caller had stays first
        m_area->GetAllInRange(point, selector, range, CGameObject::DEFAULT_TERRAIN_TABLE, out, 0, include);
        std::vector<int32_t> ids;
        POSITION pos = out.GetHeadPosition();
        while (pos != nullptr)
            ids.push_back(out.GetNext(pos));
        return ids;
    }
};

} // namespace

TEST_F(AreaRange, ObjectsWithinTheScaledDistanceInListOrder) {
    const CPoint centre(500, 300);
    CGameSprite* above = Creature(CPoint(500, 300 - 70)); // scaled 93 up
    CGameSprite* here = Creature(CPoint(540, 300));
    CGameSprite* below = Creature(CPoint(500, 300 + 74));  // scaled 98 down
    CGameSprite* tooLow = Creature(CPoint(500, 300 + 80)); // scaled 106 down
    // 55 pixels down scale to about 73, and the root of 75² + 73² is about 105. Each axis alone is
    // under 100, so a box test would wrongly accept this creature.
    CGameSprite* corner = Creature(CPoint(575, 355));      // 75 and 73 scaled: outside the circle
    EXPECT_EQ(InRange(centre, CAIObjectType::ANYONE, 100, 0),
              (std::vector<int32_t>{-7, above->m_id, here->m_id, below->m_id}));
    (void)tooLow;
    (void)corner;
}

TEST_F(AreaRange, TheSelectorTheIncludeFlagAndAbsentCreaturesFilter) {
    const CPoint centre(500, 300);
    CGameSprite* enemy = Creature(CPoint(500, 310), CAIObjectType::EA_ENEMY);
    CGameSprite* ally = Creature(CPoint(500, 320), CAIObjectType::EA_PC);
    CGameDoor* door = Make<CGameDoor>(CPoint(500, 330));
    CGameSprite* away = Creature(CPoint(500, 340));
    // At a scaled distance of 53 it is well within the range of 200, so only the cleared flag
    // keeps it out of both results.
    away->m_active = 0;
    EXPECT_EQ(InRange(centre, CAIObjectType::ANYONE, 200, 0), (std::vector<int32_t>{-7, enemy->m_id, ally->m_id}));
    EXPECT_EQ(InRange(centre, CAIObjectType::ANYONE, 200, 1),
              (std::vector<int32_t>{-7, enemy->m_id, ally->m_id, door->m_id}));
    // Zero fields match anything: the creatures hold nonzero values there and the enemy is still
    // found. EA_EVILCUTOFF accepts EA_ENEMY and rejects EA_PC.
    const CAIObjectType enemies(CAIObjectType::EA_EVILCUTOFF, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(InRange(centre, enemies, 200, 0), (std::vector<int32_t>{-7, enemy->m_id}));
}

TEST_F(AreaRange, NearestRanksByDistanceAroundTheSourceAndAPoint) {
    CGameSprite* source = Creature(CPoint(500, 300));
    CGameSprite* near = Creature(CPoint(530, 300));
    CGameSprite* mid = Creature(CPoint(500, 360)); // scaled 80 down
    CGameSprite* far = Creature(CPoint(300, 300));
    Creature(CPoint(500, 900)); // outside the range
    const uint8_t* table = CGameObject::DEFAULT_VISIBLE_TERRAIN_TABLE;
    struct Case {
        uint8_t n;
        int32_t expected;
    };
    // Rank 0 is the closest. The scaled distances are 30, 80 and 200, the source is not counted,
    // and rank 3 finds nobody left.
    const Case cases[] = {{0, near->m_id}, {1, mid->m_id}, {2, far->m_id}, {3, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(m_area->GetNearest(source->m_id, CAIObjectType::ANYONE, 448, table, 1, 1, 0, c.n, 0), c.expected)
            << int{c.n};
    }
    // Around a point the source itself counts.
    EXPECT_EQ(m_area->GetNearest(CPoint(505, 300), CAIObjectType::ANYONE, 448, table, 1, 1, 0), source->m_id);
    // Four creatures are in range of the point, the source included, so they fill ranks 0 to 3 and
    // rank 4 is the first empty one.
    EXPECT_EQ(m_area->GetNearest(CPoint(505, 300), CAIObjectType::ANYONE, 448, table, 1, 1, 4), -1)
        << "an empty slot is -1: 0 could be a live handle";
    // Nothing within range: -1.
    EXPECT_EQ(m_area->GetNearest(source->m_id, CAIObjectType::ANYONE, 20, table, 1, 1, 0, 0, 0), -1);
    EXPECT_EQ(m_area->GetNearest(CPoint(3000, 3000), CAIObjectType::ANYONE, 448, table, 1, 1, 0), -1);
    // An id that belongs to no creature made here gives -1, like an empty result.
    EXPECT_EQ(m_area->GetNearest(123456, CAIObjectType::ANYONE, 448, table, 1, 1, 0, 0, 0), -1);
}

TEST_F(AreaRange, NearestSkipsWhatTheFlagsExclude) {
    CGameSprite* source = Creature(CPoint(500, 300));
    CGameSprite* sleeper = Creature(CPoint(510, 300));
    CGameSprite* ghost = Creature(CPoint(520, 300));
    CGameSprite* corpse = Creature(CPoint(530, 300));
    CGameSprite* plain = Creature(CPoint(540, 300));
    sleeper->m_generalState = 0x1;
    ghost->m_generalState = 0x10;
    corpse->m_generalState = CGameSprite::STATE_DEAD;
    const uint8_t* table = CGameObject::DEFAULT_VISIBLE_TERRAIN_TABLE;
    // The creatures stand 10, 20, 30 and 40 pixels from the source. Each call below excludes one
    // more state, so the answer moves outward by exactly one creature.
    const auto nearest = [&](int seeInvisible, int skipSleeping, int skipDead) {
        return m_area->GetNearest(source->m_id, CAIObjectType::ANYONE, 448, table, 1, seeInvisible, skipSleeping, 0,
                                  skipDead);
    };
    EXPECT_EQ(nearest(1, 0, 0), sleeper->m_id);
    EXPECT_EQ(nearest(1, 1, 0), ghost->m_id);
    EXPECT_EQ(nearest(0, 1, 0), corpse->m_id);
    EXPECT_EQ(nearest(0, 1, 1), plain->m_id);
    plain->SetActiveAI(0);
    EXPECT_EQ(nearest(0, 1, 1), -1);
}

TEST_F(AreaRange, AllOfAKindAndLinesOfSight) {
    CGameSprite* enemy = Creature(CPoint(100, 100), CAIObjectType::EA_ENEMY);
    CGameSprite* farEnemy = Creature(CPoint(3000, 2000), CAIObjectType::EA_ENEMY);
    CGameSprite* dead = Creature(CPoint(200, 100), CAIObjectType::EA_ENEMY);
    // Death is set in the base stats here, not in the creature's own m_generalState as in the test
    // above, and it is enough to keep the creature off the list.
    dead->m_baseStats.m_generalState = CGameSprite::STATE_DEAD;
    CGameSprite* back = Make<CGameSprite>(CPoint(300, 100), CGameObject::LIST_BACK);
    back->SetAIType(CAIObjectType(CAIObjectType::EA_ENEMY, 1, 1, 2, 0, 1, 0, back->m_id), 1, 1);
    Creature(CPoint(400, 100), CAIObjectType::EA_PC);
    CList<int32_t, int32_t> out;
    m_area->GetAllTypeInArea(CAIObjectType(CAIObjectType::EA_ENEMY, 0, 0, 0, 0, 0, 0), out, 0);
    std::vector<int32_t> ids;
    POSITION pos = out.GetHeadPosition();
    while (pos != nullptr)
        ids.push_back(out.GetNext(pos));
    EXPECT_EQ(ids, (std::vector<int32_t>{enemy->m_id, farEnemy->m_id, back->m_id}));

    // Sight reaches its range (a vertical pixel counts 4/3; 0 is 448 pixels) over the world's
    // open search map.
    const uint8_t* table = CGameObject::DEFAULT_VISIBLE_TERRAIN_TABLE;
    EXPECT_EQ(m_area->CheckLOS(CPoint(0, 0), CPoint(448, 0), table, 0, 0), 1);
    EXPECT_EQ(m_area->CheckLOS(CPoint(0, 0), CPoint(449, 0), table, 0, 0), 0);
    // 336 * 4/3 is exactly 448, the last distance that is seen; 337 gives about 449.3 and fails.
    EXPECT_EQ(m_area->CheckLOS(CPoint(0, 0), CPoint(0, 336), table, 0, 0), 1);
    EXPECT_EQ(m_area->CheckLOS(CPoint(0, 0), CPoint(0, 337), table, 0, 0), 0);
    EXPECT_EQ(m_area->CheckLOS(CPoint(0, 0), CPoint(100, 0), table, 0, 99), 0);
    EXPECT_EQ(m_area->CheckLOS(CPoint(-5, -5), CPoint(-5, -5), table, 0, 1), 1);
    // The true difference is 4294967295, which wraps to -1 in 32 bits and would pass for a
    // neighbouring pixel. The distance has to be computed in a wider type.
    EXPECT_EQ(m_area->CheckLOS(CPoint(INT32_MIN, 0), CPoint(INT32_MAX, 0), table, 0, INT16_MAX), 0);
    EXPECT_EQ(m_area->CheckLOS(CPoint(0, INT32_MIN), CPoint(INT32_MAX, INT32_MAX), table, 0, INT16_MAX), 0);
    EXPECT_EQ(m_area->GetNearest(CPoint(INT32_MAX, INT32_MIN), CAIObjectType::ANYONE, INT16_MAX, table, 0, 1, 0), -1);
}
