#include "area/cgamearea.h"

#include <gtest/gtest.h>

#include <vector>

#include "WorldTest.h"
#include "area/cgamedoor.h"
#include "creature/objcreature.h"

namespace {

class AreaRange : public CWorldTest {
  protected:
    CGameSprite* Creature(const CPoint& point, uint8_t enemyAlly = CAIObjectType::EA_NEUTRAL) {
        CGameSprite* creature = Make<CGameSprite>(point);
        creature->SetAIType(CAIObjectType(enemyAlly, 1, 1, 2, 0, 1, 0, creature->m_id), 1, 1);
        return creature;
    }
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
    away->m_active = 0;
    EXPECT_EQ(InRange(centre, CAIObjectType::ANYONE, 200, 0), (std::vector<int32_t>{-7, enemy->m_id, ally->m_id}));
    EXPECT_EQ(InRange(centre, CAIObjectType::ANYONE, 200, 1),
              (std::vector<int32_t>{-7, enemy->m_id, ally->m_id, door->m_id}));
    const CAIObjectType enemies(CAIObjectType::EA_EVILCUTOFF, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(InRange(centre, enemies, 200, 0), (std::vector<int32_t>{-7, enemy->m_id}));
}
