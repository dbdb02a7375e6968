#include "../object/ActionTest.h"
#include "animation/objanimation.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "creature/cobjectmarker.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile.h"
#include "net/cmessagecreature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int PROJECTILE_RESOURCE_TYPE = 1021;
constexpr uint16_t FLYER = 6;
constexpr uint16_t SHORT_FILE = 7;

class Projectiles : public CActionTest {
  protected:
    void ServeRuleTables() override {
        CActionTest::ServeRuleTables();
        ServeIds("PROJECTL", CIdsWriter().Entry(FLYER - 1, "FLYER").Entry(SHORT_FILE - 1, "SHORTPRO").Text());
    }
    void SetUp() override {
        CActionTest::SetUp();
        CByteWriter pro;
        // Kind 2, speed 20, behaviour: heights in use, area effects skip the caster.
        pro.Fixed("PRO ", 4).Fixed("V1.0", 4).U16(2).U16(20).U32(0x12).Zeros(0x100 - 0x10);
        Serve("FLYER", PROJECTILE_RESOURCE_TYPE,
              std::string_view(reinterpret_cast<const char*>(pro.Data().data()), pro.Data().size()));
        Serve("SHORTPRO", PROJECTILE_RESOURCE_TYPE, std::string_view("PRO V1.0", 8));
    }
    static CGameEffect* Effect(int32_t targetType) {
        CGameEffect* effect = new CGameEffect();
        effect->m_target = targetType;
        return effect;
    }
    std::vector<int32_t> Receivers() const {
        std::vector<int32_t> ids;
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            ids.push_back(message->m_targetId);
        return ids;
    }
};

TEST_F(Projectiles, NumbersDecodeToTheirTypeAndKind) {
    struct Case {
        uint16_t number;
        uint16_t type;
        bool flies;
    };
    const Case cases[] = {{1, 0, false},
                          {14, 3, false},
                          {0, 0xFFFF, false},
                          {FLYER, FLYER - 1, true},
                          {SHORT_FILE, SHORT_FILE - 1, false},
                          {300, 299, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        CProjectile* projectile = CProjectile::DecodeProjectile(c.number, nullptr);
        ASSERT_NE(nullptr, projectile);
        EXPECT_EQ(c.type, projectile->m_projectileType);
        EXPECT_EQ(c.flies, dynamic_cast<CProjectileBAM*>(projectile) != nullptr);
        delete projectile;
    }
    CProjectile* flyer = CProjectile::DecodeProjectile(FLYER, nullptr);
    EXPECT_EQ(20, flyer->m_speed);
    EXPECT_EQ(1, flyer->m_bSkipCaster);
    CGameSprite* creature = MakeCreature(CPoint(10, 10));
    EXPECT_EQ(35, flyer->DetermineHeight(creature));
    delete flyer;
}

TEST_F(Projectiles, AFlyingProjectileDeliversWhenItReachesItsTarget) {
    CGameSprite* source = MakeCreature(CPoint(100, 100));
    CGameSprite* target = MakeCreature(CPoint(200, 100));
    CProjectile* projectile = CProjectile::DecodeProjectile(FLYER, source);
    projectile->AddEffect(Effect(2));
    projectile->AddEffect(Effect(9));
    projectile->Fire(m_area, source->m_id, target->m_id, target->m_pos, 30, 0);
    m_area->SortLists();
    const int32_t id = projectile->m_id;
    ASSERT_NE(-1, id);
    for (int tick = 0; tick < 4; ++tick) {
        projectile->AIUpdate();
        EXPECT_TRUE(Queued<CMessageAddEffect>().empty()) << tick;
    }
    EXPECT_EQ(CPoint(180, 100), projectile->m_pos);
    projectile->AIUpdate(); // arrives and ends
    EXPECT_EQ((std::vector<int32_t>{target->m_id, source->m_id}), Receivers());
    CGameObject* gone = nullptr;
    EXPECT_NE(CGameObjectArray::SUCCESS, CGameObjectArray::GetShare(id, &gone));
}

TEST_F(Projectiles, ATargetThatCannotHoldEffectsGetsNoneAndTheCasterStillGetsItsOwn) {
    CGameSprite* source = MakeCreature(CPoint(100, 100));
    CObjectMarker* statue = Make<CObjectMarker>(CPoint(120, 100));
    CProjectile* projectile = CProjectile::DecodeProjectile(1, source);
    projectile->AddEffect(Effect(2));
    projectile->AddEffect(Effect(9));
    projectile->Fire(m_area, source->m_id, statue->m_id, statue->m_pos, 30, 0);
    EXPECT_EQ(std::vector<int32_t>{source->m_id}, Receivers());
}

TEST_F(Projectiles, AFlightWhoseTargetLeftEndsWithoutDelivery) {
    CGameSprite* source = MakeCreature(CPoint(100, 100));
    CGameSprite* target = MakeCreature(CPoint(400, 100));
    CProjectile* projectile = CProjectile::DecodeProjectile(FLYER, source);
    projectile->AddEffect(Effect(2));
    projectile->Fire(m_area, source->m_id, target->m_id, target->m_pos, 30, 0);
    m_area->SortLists();
    const int32_t id = projectile->m_id;
    target->m_pArea = nullptr; // as when it travelled elsewhere
    projectile->AIUpdate();
    target->m_pArea = m_area;
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    CGameObject* gone = nullptr;
    EXPECT_NE(CGameObjectArray::SUCCESS, CGameObjectArray::GetShare(id, &gone));
}

} // namespace

namespace {

TEST_F(Projectiles, ProjectilesLeaveDoorsContainersAndRegionsFromTheirLaunchPoints) {
    CGameDoor* door = Make<CGameDoor>(CPoint(10, 10));
    door->m_trap.m_origin = CPoint(0x1FFFF, 44); // kept as 16 bits
    CGameContainer* chest = Make<CGameContainer>(CPoint(20, 20));
    chest->m_trap.m_origin = CPoint(55, 66);
    CGameTrigger* region = Make<CGameTrigger>(CPoint(30, 30));
    region->m_trap.m_origin = CPoint(77, 88);
    CGameAIBase* other = Make<CGameAIBase>(CPoint(99, 98));
    struct Case {
        int32_t id;
        CPoint start;
    } cases[] = {{door->m_id, CPoint(0xFFFF, 44)},
                 {chest->m_id, CPoint(55, 66)},
                 {region->m_id, CPoint(77, 88)},
                 {other->m_id, CPoint(99, 98)},
                 {-1, CPoint(1, 2)}};
    for (const Case& c : cases) {
        CPoint point(1, 2);
        CProjectile::GetStart(c.id, point, 1);
        EXPECT_EQ(point, c.start) << c.id;
    }
}

TEST_F(Projectiles, ACreatureCastsFromTheEdgeItFaces) {
    CGameSprite* caster = MakeCreature(CPoint(200, 200));
    caster->m_animation = CGameAnimationType::SetAnimationType(0x1000, nullptr, 0);
    caster->m_animation->m_rEllipse = CRect(-16, -12, 16, 12);
    struct Case {
        int16_t direction;
        CPoint start;
    } cases[] = {{0, CPoint(200, 206)},
                 {8, CPoint(200, 176)},
                 {4, CPoint(168, 201)},
                 {12, CPoint(232, 201)},
                 {2, CPoint(182, 218)}}; // t = 2 sqrt(256 x 144 / 400) = 18
    for (const Case& c : cases) {
        caster->m_nDirection = c.direction;
        CPoint point;
        CProjectile::GetStart(caster->m_id, point, 1);
        EXPECT_EQ(point, c.start) << c.direction;
        CProjectile::GetStart(caster->m_id, point, 0);
        EXPECT_EQ(point, CPoint(200, 200)) << "without raise, its position";
    }
}

} // namespace
