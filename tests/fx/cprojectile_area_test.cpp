/*
 * Builds projectile files in memory, serves them as resources, decodes them into area projectiles
 * and updates these tick by tick, then checks the messages, objects, preview shapes and log lines
 * they leave. The usual path is Stander for the creatures, Burst or Fan for a file to vary, Make
 * to decode it, Arm to bring it to its point, one or more updates, and Hit to read who was struck.
 * Cases in a loop share the message queue, the area's lists and the served resources, so they drop
 * old messages before the update they measure and take their objects out afterwards. SortLists has
 * to follow additions and removals before the area's lists are read. A projectile may be gone
 * after any update, so its id is kept and looked up before the pointer is used again.
 */
#include "../object/ActionTest.h"
#include "ImageWriters.h"
#include "LogCapture.h"
#include "ProjectileWriter.h"
#include "RuleTextWriters.h"
#include "creature/cgamechunk.h"
#include "effect/cgameeffect.h"
#include "fx/cgamefireball3d.h"
#include "fx/cprojectile_area.h"
#include "fx/cprojectile_kinds.h"
#include "fx/cvisualeffect.h"
#include "net/cmessagecreature.h"
#include "net/cmessageworld.h"
#include "object/cgameobjectarray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The resource type Serve registers projectile files under. Pictures go through ServePicture
// instead, which uses type 1000.
constexpr int AREA_RESOURCE_TYPE = 1021;
// The numbers the tests serve their area projectiles and the flying explosion under.
constexpr uint16_t AREA_NUMBER = 30;
constexpr uint16_t FLYING_NUMBER = 31;
// The explosion projectile number 1 is the inert one: it hands its effects over at once.
constexpr uint16_t INERT_NUMBER = 1;

// The fixture keeps two projectile names apart: FLYPRO is served once in SetUp and stays the same,
// while AREAPRO is served anew by Make, so a test can change a file and decode it again under the
// same number.
class AreaProjectiles : public CActionTest {
  protected:
    // The base class's tables are served first and this fixture's own two after them, so the
    // projectile names and protection rows below are the ones these tests work with.
    void ServeRuleTables() override {
        CActionTest::ServeRuleTables();
        // A projectile number is one above its entry in this table: DecodeProjectile(30) has to
        // find AREAPRO, which stands at 29. The tests keep to the same shift: explosionProjectile
        // is given the number, 31 for the flying one, while secondaryProjectile and
        // m_projectileType hold the entry, 30.
        ServeIds("PROJECTL", CIdsWriter().Entry(AREA_NUMBER - 1, "AREAPRO").Entry(FLYING_NUMBER - 1, "FLYPRO").Text());
        // Protection rows: 1 hit points at least the value, 2 hit points at most the value.
        Serve2DA("SPLPROT", C2DAWriter("0", {"STAT", "VALUE", "RELATION"})
                                .Row("0", {"0", "0", "1"})
                                .Row("1", {"0", "-1", "4"})
                                .Row("2", {"0", "-1", "0"})
                                .Text());
    }
    // The flying explosion gets speed 15, a number the ray test depends on: a ray of 120 pixels is
    // expected to last 120 / 15 + 1 = 9 ticks.
    void SetUp() override {
        CActionTest::SetUp();
        CProjectileFile flying;
        flying.speed = 15;
        Serve("FLYPRO", flying);
    }
    // This overload hides the inherited name inside the class, so the three-argument call in it
    // has to be qualified with CTextResources; unqualified, the lookup would stop at this function
    // and the call would not compile.
    static void Serve(const char* name, const CProjectileFile& file) {
        const std::vector<unsigned char> bytes = file.Build();
        // The size goes along with the pointer because a projectile file may hold zero bytes, at
        // which a plain C string would end. The view points into the local vector, which lives
        // until this function returns.
        CTextResources::Serve(name, AREA_RESOURCE_TYPE,
                              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // A burst of one explosion at radius 100 whose explosion projectile is the inert one.
    static CProjectileFile Burst() {
        // The starting point for nearly every file here. With one repetition the projectile
        // explodes on its first armed tick and leaves the area, so a test that wants to look at it
        // afterwards raises repetitions or sets flags that make it wait.
        CProjectileFile file;
        file.kind = CProjectile::KIND_AREA;
        file.speed = 20;
        file.explosionRadius = 100;
        file.triggerRadius = 30;
        file.repetitions = 1;
        file.explosionProjectile = INERT_NUMBER;
        // The fireball tests replace this value, with 0 or with KIND_CUSTOM, to get a fireball
        // from the explosion.
        file.explosionEffect = 255;
        return file;
    }
    // A fan of that many rays, width degrees apart, each 120 pixels long, whose explosion
    // projectiles fly.
    static CProjectileFile Fan(uint16_t rays, uint16_t width) {
        CProjectileFile file = Burst();
        // The ray count lives in the upper 16 bits of the area flags: 3 rays give 0x00030000. The
        // cast comes before the shift because a uint16_t is promoted to int, and 65535 shifted by
        // 16 does not fit a 32-bit int.
        file.areaFlags = CProjectileArea::AREA_CONE | (static_cast<uint32_t>(rays) << 16);
        file.coneWidth = width;
        // For a fan the trigger radius is the length of a ray, and the projectile each ray fires
        // is the flying one, so the rays stay in the area long enough to be counted and measured.
        file.triggerRadius = 120;
        file.explosionProjectile = FLYING_NUMBER;
        return file;
    }
    // Serves the file and decodes it through the same entry point the game uses, so reading the
    // file is part of what is tested. The result belongs to the caller: a projectile that is not
    // fired has to be deleted, one that was fired is taken out with RemoveFromArea unless it has
    // already gone by itself.
    static CProjectileArea* Make(const CProjectileFile& file, CGameAIBase* caster = nullptr) {
        Serve("AREAPRO", file);
        CProjectile* projectile = CProjectile::DecodeProjectile(AREA_NUMBER, caster);
        auto* area = dynamic_cast<CProjectileArea*>(projectile);
        // When the decoded object is of another class the cast gives null and the caller would
        // have nothing left to free, so the object is deleted here. If decoding itself gave null,
        // the delete does nothing.
        if (area == nullptr) delete projectile;
        return area;
    }
    // A damage effect of the target type (it copies).
    static CGameEffect* Effect(int32_t targetType) {
        // ClearItemEffect puts the block in a defined state before DecodeEffect reads it; the
        // target type is then set on the decoded effect. The tests use two types: 2 reaches the
        // creatures caught in the blast, TARGET_CASTER the one who fired.
        Item_effect_st block;
        CGameEffect::ClearItemEffect(&block, 12);
        CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
        effect->m_target = targetType;
        return effect;
    }
    // Fires the projectile from the caster at the point and updates it until it arms there.
    void Arm(CProjectileArea* projectile, CGameAIBase* caster, const CPoint& point) {
        // Fired with target id -1, the projectile heads for the point and not for a creature.
        // SortLists runs before the first update so that the projectile stands in the area's
        // lists.
        projectile->Fire(m_area, caster->m_id, -1, point, 0, 0);
        m_area->SortLists();
        // The bound of 100 ticks makes a projectile that does not arm fail the assertion below
        // instead of hanging the test. The loop reads m_bArmed after every update, so Arm suits
        // only projectiles that are still there when they arm.
        for (int tick = 0; tick < 100 && projectile->m_bArmed == 0; ++tick)
            projectile->AIUpdate();
        m_area->SortLists();
        // ASSERT_EQ may be used because Arm returns void. A failure ends Arm, not the test that
        // called it.
        ASSERT_EQ(1, projectile->m_bArmed);
    }
    // The targets of the queued add-effect messages, in order, and the queue emptied.
    std::vector<int32_t> Hit() {
        // Reading is destructive: a second call without an update in between gives an empty list.
        // A test that checks the result in several ways therefore stores it first, and a call
        // whose result is dropped or expected empty also clears the way for the next tick.
        std::vector<int32_t> ids;
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            ids.push_back(message->m_targetId);
        // The ids are copied out before the queue is emptied, so the returned list does not depend
        // on the messages any more.
        DropMessages();
        return ids;
    }
    // Turns an id into its object, or into null when the id is no longer registered. The tests ask
    // this after updates because an explosion can remove the very projectile that was updated.
    static CGameObject* Resolve(int32_t id) {
        CGameObject* object = nullptr;
        return CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS ? object : nullptr;
    }
    // The id -1, used here for nobody, is answered without a lookup.
    static bool Registered(int32_t id) { return id != -1 && Resolve(id) != nullptr; }
    // The fragments standing in the area.
    int CountChunks() const {
        // Only the front list is walked. Fragments just thrown show up once SortLists has run, so
        // callers sort before they count.
        int count = 0;
        // The for statement has no step of its own because GetNext returns the present id and
        // moves pos on. It has to be called exactly once per round, also for objects that are not
        // counted.
        for (POSITION pos = m_area->m_lVertSortFront.GetHeadPosition(); pos != nullptr;) {
            CGameObject* object = nullptr;
            if (CGameObjectArray::GetShare(m_area->m_lVertSortFront.GetNext(pos), &object) ==
                    CGameObjectArray::SUCCESS &&
                dynamic_cast<CGameChunk*>(object) != nullptr)
                ++count;
        }
        return count;
    }
    // Goes through the four vertical-sort lists, front, back, flight and under, so an object is
    // found whichever of them it was put in. The match is on the object's type number, not on its
    // class.
    int CountInArea(uint8_t type) const {
        int count = 0;
        for (const CList<int32_t, int32_t>* list : {&m_area->m_lVertSortFront, &m_area->m_lVertSortBack,
                                                    &m_area->m_lVertSortFlight, &m_area->m_lVertSortUnder}) {
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
                CGameObject* object = nullptr;
                if (CGameObjectArray::GetShare(list->GetNext(pos), &object) == CGameObjectArray::SUCCESS &&
                    object->GetObjectType() == type)
                    ++count;
            }
        }
        return count;
    }
    // A picture (type 1000) of one cycle of that many 2 x 2 frames.
    static void ServePicture(const char* name, size_t frames) {
        // The frame is stored once and the cycle names it as often as asked: 40 frames mean 40
        // times the same index. What matters to the tests is how long the animation runs, not what
        // it shows.
        CBamWriter bam;
        CBamFrame frame;
        frame.width = frame.height = 2;
        frame.pixels.assign(4, 1);
        const uint16_t f = bam.AddFrame(frame);
        bam.AddCycle(std::vector<uint16_t>(frames, f));
        const CImageBytes picture = bam.Build();
        CTextResources::Serve(name, 1000,
                              std::string_view(reinterpret_cast<const char*>(picture.data()), picture.size()));
    }
    // A creature standing still at the point (its previous step there too).
    CGameSprite* Stander(const CPoint& point, uint8_t enemyAlly = CAIObjectType::EA_NEUTRAL, int16_t hitPoints = 10) {
        // The defaults make a neutral creature of 10 hit points, which a burst without a side
        // restriction strikes.
        CGameSprite* creature = MakeCreature(point, enemyAlly);
        // The entry checks between explosions look for creatures that have just stepped in. With
        // the last step on the same point a stander counts as settled; the delayed-start test sets
        // a far last step to make a newcomer.
        creature->m_posLastStep = point;
        creature->m_baseStats.m_hitPoints = hitPoints;
        return creature;
    }
};

// Nothing is fired in this test: the fields are read straight after decoding, and each projectile
// is deleted by hand because no area holds it.
TEST_F(AreaProjectiles, ReadingTakesLevelsConeWidthsPoolsAndSides) {
    struct LevelCase {
        const char* what;
        uint32_t flags;
        uint8_t classId;
        bool caster;
        int16_t repetitions;
    };
    // The file asks for 4 repetitions and the caster's level is set to 7, so a result of 7 shows
    // that the level was used and 4 that the byte in the file was kept. The byte stays when there
    // is no caster and when the caster's class has no level of the kind asked for.
    const LevelCase levels[] = {
        {"the byte", 0, 1, true, 4},
        {"wizard level", CProjectileArea::AREA_WIZARD_LEVEL, 1, true, 7},
        {"priest level", CProjectileArea::AREA_PRIEST_LEVEL, 3, true, 7},
        {"the priest bit wins: a mage has no priest level", 0x300, 1, true, 4},
        {"no caster", CProjectileArea::AREA_WIZARD_LEVEL, 1, false, 4},
        {"level 0", CProjectileArea::AREA_WIZARD_LEVEL, 2, true, 4},
    };
    for (const LevelCase& c : levels) {
        SCOPED_TRACE(c.what);
        CGameSprite* caster = MakeCreature(CPoint(50, 50));
        caster->SetAIType(CAIObjectType(CAIObjectType::EA_NEUTRAL, 1, 1, c.classId, 0, 1, 0, caster->m_id), 1, 1);
        // The level is written to the derived and to the temporary stats so that both hold 7,
        // whichever of them is read.
        caster->m_derivedStats.m_statBlock.m_level1 = 7;
        caster->m_tempStats.m_statBlock.m_level1 = 7;
        CProjectileFile file = Burst();
        file.areaFlags = c.flags;
        file.repetitions = 4;
        CProjectileArea* projectile = Make(file, c.caster ? caster : nullptr);
        ASSERT_NE(nullptr, projectile);
        EXPECT_EQ(c.repetitions, projectile->m_repetitions);
        delete projectile;
    }

    struct WidthCase {
        uint16_t given;
        uint16_t read;
    };
    // The width is held within 1 to 359 degrees: 0 is raised to 1, 400 lowered to 359, and 90,
    // lying between, is kept.
    for (const WidthCase& c : {WidthCase{0, 1}, WidthCase{90, 90}, WidthCase{400, 359}}) {
        CProjectileFile file = Burst();
        file.coneWidth = c.given;
        CProjectileArea* projectile = Make(file);
        ASSERT_NE(nullptr, projectile);
        EXPECT_EQ(c.read, projectile->m_coneWidth) << c.given;
        delete projectile;
    }

    // The pool: fixed values, dice (sides 1 rolls 1 each), or 1.
    CProjectileFile fixed = Burst();
    fixed.areaFlagsEx = CProjectileArea::AREA_EX_FIXED_POOL;
    fixed.diceCount = 20;
    fixed.diceSides = 12;
    CProjectileArea* projectile = Make(fixed);
    // With the fixed-pool flag the two dice fields are not rolled but taken as they are: 20
    // becomes the size of the pool and 12 the most hit points a creature may have to be taken.
    EXPECT_EQ(20, projectile->m_targetCount);
    EXPECT_EQ(12u, projectile->m_maxHitPoints);
    delete projectile;
    CProjectileFile dice = Burst();
    dice.diceCount = 5;
    dice.diceSides = 1;
    projectile = Make(dice);
    EXPECT_EQ(5, projectile->m_targetCount);
    delete projectile;
    // Five dice of six sides add up to between 5 and 30. The rolls are random, so only these
    // bounds are checked, over 20 separate decodes.
    dice.diceSides = 6;
    for (int round = 0; round < 20; ++round) {
        projectile = Make(dice);
        EXPECT_GE(projectile->m_targetCount, 5);
        EXPECT_LE(projectile->m_targetCount, 30);
        delete projectile;
    }
    // A file without dice and without the fixed flag still gets a pool of one. The scattering test
    // relies on this for its projectile that flies on.
    projectile = Make(Burst());
    EXPECT_EQ(1, projectile->m_targetCount);
    delete projectile;
    // The largest dice: 65,535 rolls of up to 65,535 pass what the pool holds, which then stays
    // at its largest value (the seeded rolls reach it; the sanitizers see the sum).
    dice.diceCount = UINT16_MAX;
    // With even rolls the mean sum is 65,535 * 32,768 = 2,147,450,880, only 32,767 short of
    // INT32_MAX, so roughly every other round would pass the limit. Eight rounds from a fixed seed
    // make sure one of them does. The lower bound holds because every die shows at least 1.
    dice.diceSides = UINT16_MAX;
    std::srand(1);
    int32_t largest = 0;
    for (int round = 0; round < 8; ++round) {
        projectile = Make(dice);
        EXPECT_GE(projectile->m_targetCount, UINT16_MAX);
        largest = std::max(largest, projectile->m_targetCount);
        delete projectile;
    }
    EXPECT_EQ(INT32_MAX, largest);

    // One side only: the target type from the caster's allegiance.
    struct SideCase {
        uint8_t caster;
        bool own;
        uint8_t target;
    };
    // Allegiances 2 and 30 stand for one side, 200 and 255 for the other. Asked for its own side,
    // a caster gets 30, 128 or 200; asked for the opposite one, 30 and 200 change places. The
    // values in between have their own answer: 31 and 199 both aim at 198.
    const SideCase sides[] = {{2, true, 30},     {30, true, 30},   {128, true, 128}, {200, true, 200},
                              {255, true, 200},  {2, false, 200},  {30, false, 200}, {31, false, 198},
                              {199, false, 198}, {200, false, 30}, {255, false, 30}};
    for (const SideCase& c : sides) {
        CGameSprite* caster = MakeCreature(CPoint(60, 60), c.caster);
        CProjectileFile file = Burst();
        file.areaFlags = CProjectileArea::AREA_ONE_SIDE | (c.own ? CProjectileArea::AREA_OWN_SIDE : 0);
        projectile = Make(file, caster);
        EXPECT_EQ(c.target, projectile->m_targetType.m_enemyAlly) << int(c.caster) << (c.own ? " own" : " other");
        delete projectile;
    }
}

TEST_F(AreaProjectiles, ABurstExplodesOnItsFirstArmedTickAndIsGoneOnIt) {
    // All stand on one line with the point at x 320 and the radius at 100: the near creature is 20
    // pixels away, the far one 180 and the caster 220.
    CGameSprite* caster = Stander(CPoint(100, 100));
    CGameSprite* near = Stander(CPoint(300, 100));
    CGameSprite* far = Stander(CPoint(500, 100));
    CProjectileArea* projectile = Make(Burst(), caster);
    ASSERT_NE(nullptr, projectile);
    projectile->AddEffect(Effect(2));
    projectile->Fire(m_area, caster->m_id, -1, CPoint(320, 100), 0, 0);
    m_area->SortLists();
    // The id is read while the projectile surely exists; after the exploding tick only the id may
    // be used to ask about it.
    const int32_t id = projectile->m_id;
    int ticks = 0;
    // Registered comes first in the condition, so m_bArmed is not read from a projectile that has
    // gone.
    while (Registered(id) && projectile->m_bArmed == 0 && ticks < 50) {
        projectile->AIUpdate();
        ++ticks;
    }
    ASSERT_TRUE(Registered(id));
    EXPECT_TRUE(Hit().empty()) << "nothing before it arms";
    // The one update that explodes. The Hit above has emptied the queue, so whatever is queued now
    // comes from this tick, and the pointer is not touched again after it.
    projectile->AIUpdate();
    m_area->SortLists();
    EXPECT_FALSE(Registered(id)) << "repetitions 1 and frequency 0: gone on the first armed tick";
    const std::vector<int32_t> hit = Hit();
    EXPECT_EQ(std::vector<int32_t>{near->m_id}, hit) << "the caster and the far one are outside the radius";
    (void)far;
}

// Between explosions a projectile may strike creatures that enter its trigger radius. The two
// rounds differ only in the flag that turns this off; the explosion itself has to strike both
// creatures either way.
TEST_F(AreaProjectiles, ADelayedStartWaitsItsFrequencyAndTheEntryChecksTakeOnlyNewcomers) {
    for (bool noEffectBetween : {false, true}) {
        SCOPED_TRACE(noEffectBetween ? "no effect between" : "entry checks");
        CGameSprite* caster = Stander(CPoint(100, 400));
        CGameSprite* settled = Stander(CPoint(310, 400));
        CGameSprite* newcomer = Stander(CPoint(360, 400));
        newcomer->m_posLastStep = CPoint(600, 400); // it has just stepped in from far away
        CProjectileFile file = Burst();
        file.areaFlags =
            CProjectileArea::AREA_START_DELAYED | (noEffectBetween ? CProjectileArea::AREA_NO_EFFECT_BETWEEN : 0);
        file.frequency = 30;
        file.repetitions = 2;
        file.triggerRadius = 100;
        CProjectileArea* projectile = Make(file, caster);
        ASSERT_NE(nullptr, projectile);
        projectile->AddEffect(Effect(2));
        Arm(projectile, caster, CPoint(320, 400));
        // Whatever was queued during the flight and on arrival is dropped, so that only the armed
        // ticks count.
        DropMessages();
        // Collects the targets over all 30 ticks, so a creature struck twice would appear twice
        // and fail the comparison with a single id.
        std::vector<int32_t> between;
        for (int tick = 1; tick <= 30; ++tick) {
            projectile->AIUpdate();
            for (int32_t target : Hit())
                between.push_back(target);
        }
        if (noEffectBetween)
            EXPECT_TRUE(between.empty());
        else
            EXPECT_EQ(std::vector<int32_t>{newcomer->m_id}, between) << "only the newcomer, once";
        projectile->AIUpdate();
        std::vector<int32_t> burst = Hit();
        // Both lists are sorted because this test asks who was struck, not in which order.
        std::sort(burst.begin(), burst.end());
        std::vector<int32_t> both = {settled->m_id, newcomer->m_id};
        std::sort(both.begin(), both.end());
        EXPECT_EQ(both, burst) << "the 31st armed tick explodes";
        // One of the two repetitions is used up and the countdown stands at its full 30 again,
        // ready for the next wait.
        EXPECT_EQ(1, projectile->m_repetitions);
        EXPECT_EQ(30, projectile->m_countdown);
        // With a repetition left the projectile is still in the area. It and the creatures have to
        // go, since the next round sets up at the same points.
        projectile->RemoveFromArea();
        for (CGameSprite* creature : {caster, settled, newcomer})
            creature->RemoveFromArea();
        m_area->SortLists();
    }
}

TEST_F(AreaProjectiles, ATrapWaitsForItsSideInItsTriggerRadius) {
    // The layer stands 200 pixels from the trap, while its friend stands right on it. The friend
    // is inside both radii, so only its side can keep the trap from going off.
    CGameSprite* layer = Stander(CPoint(100, 100), CAIObjectType::EA_PC);
    CGameSprite* friendNear = Stander(CPoint(300, 100), CAIObjectType::EA_PC);
    CProjectileFile file = Burst();
    file.areaFlags = CProjectileArea::AREA_TRAP | CProjectileArea::AREA_ONE_SIDE;
    file.triggerRadius = 40;
    file.repetitions = 2;
    CProjectileArea* trap = Make(file, layer);
    ASSERT_NE(nullptr, trap);
    EXPECT_EQ(CAIObjectType::EA_EVILCUTOFF, trap->m_targetType.m_enemyAlly);
    trap->AddEffect(Effect(2));
    Arm(trap, layer, CPoint(300, 100));
    DropMessages();
    // Twenty ticks with nobody of the target side near: a waiting trap sends nothing and uses no
    // repetition, which is checked before the enemy appears.
    for (int tick = 0; tick < 20; ++tick)
        trap->AIUpdate();
    EXPECT_TRUE(Hit().empty());
    EXPECT_EQ(2, trap->m_repetitions) << "nobody of its side near: no repetition used";
    // The enemy is 30 pixels from the trap, inside the trigger radius of 40, so the very next
    // update has to set it off.
    CGameSprite* enemy = Stander(CPoint(330, 100), CAIObjectType::EA_ENEMY);
    trap->AIUpdate();
    EXPECT_EQ(std::vector<int32_t>{enemy->m_id}, Hit()) << "the friend stands in the blast yet is not its side";
    EXPECT_EQ(1, trap->m_repetitions);
    (void)friendNear;
    // One of the two repetitions is left, so the trap is still in the area here.
    trap->RemoveFromArea();
}

TEST_F(AreaProjectiles, ACone90TakesThirtyDegreesOffAndA300ConeLeavesOutOnlyTheBack) {
    struct Case {
        uint16_t width;
        double degrees;
        bool hit;
    };
    // The width is shared evenly between the two sides of the aim. At 90 that is 45 degrees a
    // side, so 30 is in and 60 is out; at 300 it is 150 a side, so 140 is in while 170 and 180
    // fall in the gap of 60 degrees behind the caster.
    const Case cases[] = {{90, 0, true},   {90, 30, true},   {90, -30, true},   {90, 60, false},    {90, -60, false},
                          {300, 90, true}, {300, 140, true}, {300, 170, false}, {300, -170, false}, {300, 180, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " at " + std::to_string(c.degrees));
        CGameSprite* caster = Stander(CPoint(400, 400));
        // Aimed east; the creature 80 pixels off at the angle, on the stretched ground.
        const double a = c.degrees * 3.14159265358979 / 180.0;
        // The ground is drawn with y at three quarters: a creature due 90 degrees off at distance
        // 80 stands at (400, 460), not (400, 480). Without the factor the angles of the cases
        // would not be the ones named in the table.
        const CPoint at(400 + static_cast<int>(std::lround(80 * std::cos(a))),
                        400 + static_cast<int>(std::lround(80 * std::sin(a) * 3 / 4)));
        CGameSprite* target = Stander(at);
        CProjectileFile file = Burst();
        file.areaFlags = CProjectileArea::AREA_CONE | CProjectileArea::AREA_IGNORE_SIGHT;
        file.coneWidth = c.width;
        CProjectileArea* cone = Make(file, caster);
        ASSERT_NE(nullptr, cone);
        cone->AddEffect(Effect(2));
        // The aim runs from the caster at (400, 400) to (500, 400), along positive x, so degree 0
        // in the table is the line to this point.
        cone->Fire(m_area, caster->m_id, -1, CPoint(500, 400), 0, 0);
        m_area->SortLists();
        EXPECT_EQ(1, cone->m_bArmed) << "a cone arms as it is fired";
        cone->AIUpdate();
        const std::vector<int32_t> hit = Hit();
        // The whole list is compared with the single target, so a hit on anyone else makes the
        // comparison false as well.
        EXPECT_EQ(c.hit, hit == std::vector<int32_t>{target->m_id});
        EXPECT_TRUE(std::find(hit.begin(), hit.end(), caster->m_id) == hit.end()) << "never the caster";
        target->RemoveFromArea();
        caster->RemoveFromArea();
        m_area->SortLists();
    }
}

TEST_F(AreaProjectiles, APoolOfHitPointsTakesThoseThatFitInListOrder) {
    CGameSprite* caster = Stander(CPoint(50, 50));
    // In list order (all below the projectile, so by y): 10 fits, 13 is above the maximum 12, 8
    // fits (18), 5 does not (23), 2 still does (20).
    const int16_t points[] = {10, 13, 8, 5, 2};
    std::vector<CGameSprite*> creatures;
    for (int i = 0; i < 5; ++i)
        creatures.push_back(Stander(CPoint(400, 410 + 10 * i), CAIObjectType::EA_NEUTRAL, points[i]));
    CProjectileFile file = Burst();
    file.areaFlags = CProjectileArea::AREA_LIMITED_TARGETS | CProjectileArea::AREA_IGNORE_SIGHT;
    // The two flags together make the pool one of hit points. The next test sets the charged flag
    // without the fixed one and gets a pool charged by level.
    file.areaFlagsEx = CProjectileArea::AREA_EX_CHARGED | CProjectileArea::AREA_EX_FIXED_POOL;
    file.diceCount = 20;
    file.diceSides = 12;
    CProjectileArea* projectile = Make(file, caster);
    ASSERT_NE(nullptr, projectile);
    projectile->AddEffect(Effect(2));
    Arm(projectile, caster, CPoint(400, 400));
    DropMessages();
    projectile->AIUpdate();
    // The list is compared unsorted on purpose, as the order in which the creatures are taken
    // decides who still fits in the pool.
    EXPECT_EQ((std::vector<int32_t>{creatures[0]->m_id, creatures[2]->m_id, creatures[4]->m_id}), Hit());
}

TEST_F(AreaProjectiles, ALevelPoolChargesByAverageLevelAndEndsWhenSpent) {
    // The table is indexed by level, 0 to 8, and gives what a creature of that level costs.
    // Changing an entry changes the sums behind the cases below, so its contents are pinned first.
    EXPECT_EQ((std::vector<int32_t>{1, 1, 2, 2, 2, 10, 10, 20, 20}),
              std::vector<int32_t>(std::begin(CProjectileArea::DeathSpellHardcodedValues),
                                   std::end(CProjectileArea::DeathSpellHardcodedValues)));
    struct Case {
        const char* what;
        std::vector<int> levels;
        uint16_t pool;
        std::vector<int> taken; // indices
        bool explosionDrawn;
    };
    // In the second case levels 0 and 3 cost 1 + 2 = 3 and empty the pool before the last
    // creature. In the third, level 5 costs 10 and is passed over, then levels 2 and 0 cost 2 + 1
    // = 3. Level 9 lies past the end of the table, so even a pool of 50 does not take it.
    const Case cases[] = {
        {"level 9 is never taken", {9, 1}, 50, {1}, true},
        {"levels 0 and 3 spend 3, the third finds the pool empty", {0, 3, 1}, 3, {0, 1}, true},
        {"a charge above what is left is passed over", {5, 2, 0}, 3, {1, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite* caster = Stander(CPoint(50, 50));
        std::vector<CGameSprite*> creatures;
        for (size_t i = 0; i < c.levels.size(); ++i) {
            CGameSprite* creature = Stander(CPoint(600, 610 + 10 * static_cast<int>(i)));
            // The level is set in both sets of stats, as in the reading test, so that the charge
            // is worked out from the level in the table of cases.
            creature->m_derivedStats.m_statBlock.m_level1 = static_cast<uint16_t>(c.levels[i]);
            creature->m_tempStats.m_statBlock.m_level1 = static_cast<uint16_t>(c.levels[i]);
            creatures.push_back(creature);
        }
        CProjectileFile file = Burst();
        file.areaFlags = CProjectileArea::AREA_LIMITED_TARGETS | CProjectileArea::AREA_IGNORE_SIGHT |
                         CProjectileArea::AREA_FRAGMENTS;
        file.areaFlagsEx = CProjectileArea::AREA_EX_CHARGED;
        // One side per die makes the roll certain: the pool is exactly the number of dice.
        file.diceCount = c.pool;
        file.diceSides = 1;
        CProjectileArea* projectile = Make(file, caster);
        ASSERT_NE(nullptr, projectile);
        projectile->AddEffect(Effect(2));
        Arm(projectile, caster, CPoint(600, 600));
        DropMessages();
        // Fragments of the case before may still stand in the area, as nothing removes them, so
        // the explosion is judged by the difference.
        const int chunksBefore = CountChunks();
        projectile->AIUpdate();
        // Puts the new fragments into the front list that CountChunks walks.
        m_area->SortLists();
        std::vector<int32_t> expected;
        for (int index : c.taken)
            expected.push_back(creatures[static_cast<size_t>(index)]->m_id);
        EXPECT_EQ(expected, Hit());
        const int chunks = CountChunks() - chunksBefore;
        EXPECT_GE(chunks, 10) << "the explosion throws its fragments";
        EXPECT_LE(chunks, 25);
        for (CGameSprite* creature : creatures)
            creature->RemoveFromArea();
        caster->RemoveFromArea();
        m_area->SortLists();
    }
}

// A creature is passed over when a row of the SPLPROT table served above holds for it. The
// creatures differ only in hit points, so the numbers of those struck tell directly which checks
// applied.
TEST_F(AreaProjectiles, TheProtectionChecksPassCreaturesOverByTheirBits) {
    // Three creatures of 5, 15 and 25 hit points; row 1 protects from 20 up, row 2 up to 10.
    constexpr uint32_t CHECKS = CProjectileArea::EXTENDED_PROTECTION;
    constexpr uint32_t INVERT1 = CProjectileArea::EXTENDED_INVERT_FIRST;
    constexpr uint32_t INVERT2 = CProjectileArea::EXTENDED_INVERT_SECOND;
    constexpr uint32_t BOTH = CProjectileArea::EXTENDED_BOTH_CHECKS;
    struct Case {
        const char* what;
        uint32_t extended;
        uint16_t type2;
        std::vector<int> hit; // hit points of those struck
    };
    // Row 1 protects 25, row 2 protects 5. With two checks and no further bit a creature is spared
    // only if both hold, which is true of none, so all three are struck. With the both bit either
    // one is enough to spare, leaving 15. With the second check also inverted, 15 and 25 are
    // spared by it, leaving 5.
    const Case cases[] = {
        {"no checks without bit 30", 0, 0, {5, 15, 25}},
        {"the first check alone", CHECKS, 0, {5, 15}},
        {"the first check inverted", CHECKS | INVERT1, 0, {25}},
        {"a second check lets the first's protected through when it does not hold", CHECKS, 2, {5, 15, 25}},
        {"both must pass", CHECKS | BOTH, 2, {15}},
        {"both, the second inverted", CHECKS | BOTH | INVERT2, 2, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite* caster = Stander(CPoint(50, 900));
        std::vector<CGameSprite*> creatures;
        for (int i = 0; i < 3; ++i)
            creatures.push_back(
                Stander(CPoint(400, 910 + 10 * i), CAIObjectType::EA_NEUTRAL, static_cast<int16_t>(5 + 10 * i)));
        CProjectileFile file = Burst();
        file.areaFlags = CProjectileArea::AREA_IGNORE_SIGHT;
        // The four ids are a value and a type for each check, in this order. They are written in
        // every case, yet have no effect in the first one, where the bit that turns the checks on
        // is not set. A second type of 0 means that there is no second check.
        file.extended = c.extended;
        file.ids[0] = 20; // value 1 (the compared value of row 1)
        file.ids[1] = 1;  // type 1
        file.ids[2] = 10; // value 2
        file.ids[3] = c.type2;
        CProjectileArea* projectile = Make(file, caster);
        ASSERT_NE(nullptr, projectile);
        projectile->AddEffect(Effect(2));
        Arm(projectile, caster, CPoint(400, 900));
        DropMessages();
        projectile->AIUpdate();
        std::vector<int> hit;
        // The ids are turned back into hit points to be compared with the case. The queued effects
        // are dropped and not applied, so the creatures still have the hit points they were made
        // with.
        for (int32_t id : Hit())
            for (CGameSprite* creature : creatures)
                if (creature->m_id == id) hit.push_back(creature->m_baseStats.m_hitPoints);
        std::sort(hit.begin(), hit.end());
        EXPECT_EQ(c.hit, hit);
        for (CGameSprite* creature : creatures)
            creature->RemoveFromArea();
        caster->RemoveFromArea();
        m_area->SortLists();
    }
}

TEST_F(AreaProjectiles, CasterEffectsReachTheCasterOnceOrOncePerTarget) {
    for (bool each : {false, true}) {
        SCOPED_TRACE(each ? "extended bit 31" : "once");
        // The caster stands 250 pixels from the point, outside the radius of 100. A message to it
        // can therefore come only from the effect aimed at the caster, not from the blast.
        CGameSprite* caster = Stander(CPoint(50, 700));
        CGameSprite* a = Stander(CPoint(300, 690));
        CGameSprite* b = Stander(CPoint(300, 710));
        CProjectileFile file = Burst();
        file.areaFlags = CProjectileArea::AREA_IGNORE_SIGHT;
        file.extended = each ? CProjectileArea::EXTENDED_CASTER_EACH : 0;
        CProjectileArea* projectile = Make(file, caster);
        ASSERT_NE(nullptr, projectile);
        projectile->AddEffect(Effect(2));
        projectile->AddEffect(Effect(CProjectile::TARGET_CASTER));
        Arm(projectile, caster, CPoint(300, 700));
        DropMessages();
        projectile->AIUpdate();
        const std::vector<int32_t> hit = Hit();
        // Two creatures are struck, so with the bit the caster gets its effect twice and without
        // it once. The creatures themselves get one effect each in both rounds.
        EXPECT_EQ(each ? 2 : 1, std::count(hit.begin(), hit.end(), caster->m_id));
        EXPECT_EQ(1, std::count(hit.begin(), hit.end(), a->m_id));
        EXPECT_EQ(1, std::count(hit.begin(), hit.end(), b->m_id));
        for (CGameSprite* creature : {caster, a, b})
            creature->RemoveFromArea();
        m_area->SortLists();
    }
}

TEST_F(AreaProjectiles, AFireballIsMadeAtTheFirstExplosionOnly) {
    CGameSprite* caster = Stander(CPoint(50, 50));
    // A frequency of 2 puts the explosions on armed ticks 1, 4 and 7, so the nine ticks of the
    // loop below cover the whole life of the projectile.
    CProjectileFile file = Burst();
    file.explosionEffect = 0;
    file.explosionColor = 5;
    file.repetitions = 3;
    file.frequency = 2;
    CProjectileArea* projectile = Make(file, caster);
    ASSERT_NE(nullptr, projectile);
    Arm(projectile, caster, CPoint(400, 300));
    const int32_t id = projectile->m_id;
    std::vector<int> fireballs;
    for (int tick = 0; tick < 9 && Registered(id); ++tick) {
        // Only the projectile is updated, not the fireball, so a fireball once made stays to be
        // counted and a second one would raise the count to 2.
        projectile->AIUpdate();
        m_area->SortLists();
        fireballs.push_back(CountInArea(CGameObject::TYPE_FIREBALL));
    }
    EXPECT_FALSE(Registered(id)) << "three explosions three ticks apart";
    ASSERT_FALSE(fireballs.empty());
    EXPECT_EQ(1, fireballs.front());
    for (int count : fireballs)
        EXPECT_LE(count, 1) << "no second fireball";
}

TEST_F(AreaProjectiles, ATrapRoundTripsItsRecordAndItsEffects) {
    CProjectileFile file = Burst();
    file.areaFlags = CProjectileArea::AREA_TRAP;
    file.behaviour = CProjectile::BEHAVIOUR_LIST_HIGH;
    Serve("TRAPPRO", file);
    CProjectileArea* source = Make(file);
    ASSERT_NE(nullptr, source);
    source->AddEffect(Effect(2));
    source->AddEffect(Effect(CProjectile::TARGET_CASTER));
    // Marshal allocates the array and leaves it to the caller, who frees it with delete[]. It
    // outlives the source projectile, which is deleted before the trap is rebuilt from the bytes.
    uint8_t* bytes = nullptr;
    const int length = source->m_effectList.Marshal(&bytes, 1, 0, 0);
    ASSERT_GT(length, 0);
    delete source;
    // The braces zero the fields that are not set below. This matters at the end, where the whole
    // record is compared byte by byte with the one written back.
    CAreaFileProjectileObject record{};
    std::memcpy(record.m_projectile, "TRAPPRO", 7);
    record.m_effectsSize = static_cast<uint16_t>(length);
    record.m_missileIndex = 5;
    record.m_state1 = 11;
    record.m_state2 = 2;
    record.m_posX = 70;
    record.m_posY = 80;
    record.m_posZ = 3;
    record.m_targetType = 200;
    record.m_partySlot = 255;
    // The elapsed time of 5000 is far past the 900 at which the cases below stop accepting an
    // ordinary projectile; a trap is rebuilt whatever time has passed.
    CProjectileArea* trap = CProjectileArea::CreateObject(m_area, &record, bytes, static_cast<uint32_t>(length), 5000);
    ASSERT_NE(nullptr, trap);
    m_area->SortLists();
    EXPECT_EQ(CPoint(70, 80), trap->m_pos);
    EXPECT_EQ(2, trap->m_effectList.GetCount());
    EXPECT_TRUE(trap->SaveProjectile());
    // A rebuilt trap is armed at once, without a flight or an update. That is also why it may be
    // saved again: the reason comes back as 0xFFFFFFFF, which goes with a yes.
    EXPECT_EQ(1, trap->m_bArmed);
    uint32_t reason = 0;
    EXPECT_TRUE(trap->CanSaveGame(reason, 0, 0));
    EXPECT_EQ(0xFFFFFFFFu, reason);
    SProjectileWrapper written;
    trap->Marshal(&written);
    // The round trip is checked in both halves: the effects give the same bytes again, and the
    // record comes back with its counters, position, target side and party slot unchanged.
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + length), written.m_effects);
    EXPECT_EQ(0, std::memcmp(&record, &written.m_record, sizeof(record)));
    delete[] bytes;

    // Refusals: missing, 8 bytes, another kind, an area part cut short (logged), a non-trap
    // after more than a minute.
    Serve("CLOUDPRO", Burst());
    CTextResources::Serve("EIGHT", AREA_RESOURCE_TYPE, std::string("PRO V1.0"));
    CProjectileFile bam = Burst();
    bam.kind = CProjectile::KIND_BAM;
    Serve("BAMPRO", bam);
    CProjectileFile cut = file;
    // One byte short of a full area part, the closest a file can come to being accepted.
    cut.size = CProjectileArea::AREA_PART_SIZE - 1;
    Serve("CUTPRO", cut);
    struct Case {
        const char* name;
        uint32_t elapsed;
        bool made;
    };
    // The first two rows pin the limit for a projectile that is no trap: 900 is still accepted,
    // 901 is not. The third shows that the same 901 does not stop a trap.
    const Case cases[] = {{"CLOUDPRO", 900, true}, {"CLOUDPRO", 901, false}, {"TRAPPRO", 901, true},
                          {"NOSUCH", 0, false},    {"EIGHT", 0, false},      {"BAMPRO", 0, false},
                          {"CUTPRO", 0, false}};
    for (const Case& c : cases) {
        CLogCapture log;
        // The name field is eight bytes wide and holds the name of the case before. Without
        // clearing it, a shorter name would keep the tail of a longer one.
        std::memset(record.m_projectile, 0, 8);
        std::memcpy(record.m_projectile, c.name, std::strlen(c.name));
        // The effect bytes have been freed by now, so these cases pass none.
        EXPECT_EQ(c.made, CProjectileArea::CreateObject(m_area, &record, nullptr, 0, c.elapsed) != nullptr)
            << c.name << " after " << c.elapsed;
        if (std::string(c.name) == "CUTPRO") EXPECT_TRUE(log.HasPart("CUTPRO")) << "the cut trap is logged";
    }
}

TEST_F(AreaProjectiles, ALongAbsenceLandsAFlyingTrapAndRemovesAFlyingBurst) {
    for (bool trap : {false, true}) {
        SCOPED_TRACE(trap ? "trap" : "burst");
        CGameSprite* caster = Stander(CPoint(100, 100));
        CProjectileFile file = Burst();
        if (trap) file.areaFlags = CProjectileArea::AREA_TRAP;
        CProjectileArea* projectile = Make(file, caster);
        ASSERT_NE(nullptr, projectile);
        projectile->AddEffect(Effect(2));
        // The point is 600 pixels away at a speed of 20, so after the single update below the
        // projectile is still in flight, which both rounds need.
        projectile->Fire(m_area, caster->m_id, -1, CPoint(700, 100), 0, 0);
        m_area->SortLists();
        const int32_t id = projectile->m_id;
        projectile->AIUpdate();
        // A time of 900 changes nothing for either kind; only 901 tells them apart. CompressTime
        // returns whether the projectile lives on.
        EXPECT_TRUE(projectile->CompressTime(900));
        EXPECT_EQ(0, projectile->m_bArmed);
        uint32_t reason = 0;
        // In flight, the projectile refuses the save and gives its own message as the reason. The
        // trap accepts the save further down, once it has landed.
        EXPECT_FALSE(projectile->CanSaveGame(reason, 0, 0)) << "it carries effects in flight";
        EXPECT_EQ(CProjectileArea::STRREF_AREA_CANNOT_SAVE, reason);
        // For the burst this call removes the projectile, so afterwards the pointer is used only
        // in the trap's branch and the burst is asked about by its id.
        EXPECT_EQ(trap, projectile->CompressTime(901));
        EXPECT_EQ(trap, Registered(id));
        if (trap) {
            EXPECT_EQ(1, projectile->m_bArmed);
            EXPECT_EQ(CPoint(700, 100), projectile->m_pos);
            EXPECT_TRUE(projectile->CanSaveGame(reason, 0, 0));
            projectile->RemoveFromArea();
        }
        caster->RemoveFromArea();
        m_area->SortLists();
    }
}

TEST_F(AreaProjectiles, ThePreviewShowsTheShapeInTheTargetSidesColours) {
    struct Case {
        const char* what;
        uint32_t flags;
        uint32_t extended;
        uint16_t rays;
        uint8_t side;
        std::vector<int> kinds;
        std::vector<uint32_t> colours;
    };
    // The colours are 0x00BBGGRR, so 0x0000FF is red and 0xFF0000 blue. A trap adds a second
    // circle in the side's colour plus red: magenta for neutral, yellow for friends. The sides
    // also show where red begins: 201 is drawn red, 200 still in the neutral blue.
    const Case cases[] = {
        {"enemies' circle", 0, 0, 0, 201, {CVantorix::AOE_CIRCLE}, {0x0000FF}},
        {"neutral trap with its ring",
         CProjectileArea::AREA_TRAP,
         0,
         0,
         128,
         {CVantorix::AOE_CIRCLE, CVantorix::AOE_CIRCLE},
         {0xFF0000, 0xFF00FF}},
        {"friends' trap with its ring",
         CProjectileArea::AREA_TRAP,
         0,
         0,
         29,
         {CVantorix::AOE_CIRCLE, CVantorix::AOE_CIRCLE},
         {0x00FF00, 0x00FFFF}},
        {"cone", CProjectileArea::AREA_CONE, 0, 0, 128, {CVantorix::AOE_CONE}, {0xFF0000}},
        {"three rays",
         0,
         0,
         3,
         128,
         {CVantorix::AOE_LINE, CVantorix::AOE_LINE, CVantorix::AOE_LINE},
         {0xFF0000, 0xFF0000, 0xFF0000}},
        {"rectangle", 0, CProjectileArea::EXTENDED_RECTANGLE, 0, 200, {CVantorix::AOE_RECTANGLE}, {0xFF0000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CProjectileFile file = Burst();
        file.areaFlags = c.flags | (static_cast<uint32_t>(c.rays) << 16);
        file.extended = c.extended;
        file.coneWidth = 30;
        CProjectileArea* projectile = Make(file);
        ASSERT_NE(nullptr, projectile);
        CAIObjectType type = CAIObjectType::ANYONE;
        type.m_enemyAlly = c.side;
        // The side is set after decoding, so the colours do not depend on a caster, of which there
        // is none here.
        projectile->SetTargetType(type);
        m_area->m_cVantorix.ClearAOE();
        projectile->GetPreview(m_area);
        std::vector<int> kinds;
        std::vector<uint32_t> colours;
        // The entries are read in list order, which makes the order part of the check: for a trap
        // the circle of the shape comes first and its ring second.
        for (POSITION pos = m_area->m_cVantorix.m_lAOEEntries.GetHeadPosition(); pos != nullptr;) {
            const CAOEEntry* entry = m_area->m_cVantorix.m_lAOEEntries.GetNext(pos);
            kinds.push_back(entry->m_kind);
            colours.push_back(entry->m_colour);
        }
        EXPECT_EQ(c.kinds, kinds);
        EXPECT_EQ(c.colours, colours);
        // The projectile was shown without being added to the area. Its area pointer is cleared so
        // that it is deleted as an object that stands in no area.
        projectile->m_pArea = nullptr;
        delete projectile;
    }
    m_area->m_cVantorix.ClearAOE();
}

// The ray count is 16 bits and every ray a projectile of its own: a pass fires at most one ray
// per degree of a circle (so does the preview draw), and says so once per projectile, naming
// its resource. The count itself is kept as read.
TEST_F(AreaProjectiles, APassFiresAtMostOneRayPerDegreeAndSaysSoOnce) {
    struct Case {
        uint16_t rays;
        int fired;
        long logged;
    } cases[] = {
        {CProjectileArea::MAX_RAYS, CProjectileArea::MAX_RAYS, 0},
        {CProjectileArea::MAX_RAYS + 1, CProjectileArea::MAX_RAYS, 1},
        {65535, CProjectileArea::MAX_RAYS, 1},
    };
    CGameSprite* caster = Stander(CPoint(200, 500));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rays);
        CLogCapture log;
        CProjectileFile file = Fan(c.rays, 1);
        // Two repetitions with no wait give one burst on each of two updates. The doubled count
        // checks that the limit holds per pass, and the log count that the notice is not given
        // again on the second pass.
        file.repetitions = 2;
        file.frequency = 0;
        CProjectileArea* fan = Make(file, caster);
        ASSERT_NE(nullptr, fan);
        // The limit applies when the rays are fired; the field still holds the number from the
        // file, up to 65,535.
        EXPECT_EQ(c.rays, fan->m_rayCount);
        fan->Fire(m_area, caster->m_id, -1, CPoint(400, 500), 0, 0);
        m_area->SortLists();
        // Taken before the updates, because the second burst uses the last repetition. The id is
        // also needed to keep the fan out of the count if it is still in the list.
        const int32_t fanId = fan->m_id;
        fan->AIUpdate(); // two bursts, one per update
        fan->AIUpdate();
        m_area->SortLists();
        int fired = 0;
        std::vector<CGameObject*> rays;
        for (POSITION pos = m_area->m_lVertSortFront.GetHeadPosition(); pos != nullptr;) {
            CGameObject* object = nullptr;
            if (CGameObjectArray::GetShare(m_area->m_lVertSortFront.GetNext(pos), &object) !=
                    CGameObjectArray::SUCCESS ||
                object->m_id == fanId || dynamic_cast<CProjectileBAM*>(object) == nullptr)
                continue;
            ++fired;
            rays.push_back(object);
        }
        EXPECT_EQ(2 * c.fired, fired);
        // Counts the log lines that begin with this text, so the rest of the line may be worded
        // freely. The lambda looks at the log anew on every call, which lets it be used again
        // after the previews.
        const auto said = [&log, &c] {
            const std::string line = "Projectile AREAPRO: " + std::to_string(c.rays) + " rays";
            return std::count_if(log.Lines().begin(), log.Lines().end(),
                                 [&line](const std::string& text) { return text.find(line) == 0; });
        };
        EXPECT_EQ(c.logged, said());

        // A second projectile from the same file, previewed twice. Its shapes add up because the
        // view is not cleared in between, while its notice comes once, raising the total from one
        // to two when the count is over the limit.
        CProjectileArea* shown = Make(file, caster);
        ASSERT_NE(nullptr, shown);
        m_area->m_cVantorix.ClearAOE();
        shown->GetPreview(m_area);
        shown->GetPreview(m_area);
        EXPECT_EQ(2 * c.fired, m_area->m_cVantorix.m_lAOEEntries.GetCount());
        EXPECT_EQ(2 * c.logged, said()) << "once more, for the second projectile";
        m_area->m_cVantorix.ClearAOE();
        shown->m_pArea = nullptr;
        delete shown;
        // The rays are still in flight. They are gathered in a list first and removed afterwards,
        // so the area's list is not changed while it is walked.
        for (CGameObject* ray : rays)
            ray->RemoveFromArea();
        m_area->SortLists();
    }
}

// A fan whose rays are that fan again makes fans without end: its cast stops at its bound (the
// rest of a pass's rays are not made), the bound is logged once, and every projectile counted
// leaves the count when it goes.
TEST_F(AreaProjectiles, AFanWhoseRaysAreTheFanAgainStopsAtTheBoundOnItsCast) {
    CGameSprite* caster = Stander(CPoint(200, 500));
    CProjectileFile file = Fan(CProjectileArea::MAX_RAYS, 1);
    // Replaces the flags from Fan and with them the cone flag: a cone arms as it is fired, while
    // this fan flies to its point first. Its rays fly out 20 pixels and become fans of the same
    // kind.
    file.areaFlags = static_cast<uint32_t>(CProjectileArea::MAX_RAYS) << 16; // a fan at its point
    file.triggerRadius = 20;
    // The number refers to the file being built here, as Make serves it under AREAPRO, so every
    // ray decodes to the same fan.
    file.explosionProjectile = AREA_NUMBER;
    CLogCapture log;
    CProjectileArea* fan = Make(file, caster);
    ASSERT_NE(nullptr, fan);
    fan->Fire(m_area, caster->m_id, -1, CPoint(240, 500), 0, 0);
    m_area->SortLists();
    // The projectiles of the area, as its tick finds them.
    const auto projectiles = [this] {
        std::vector<int32_t> found;
        for (const CList<int32_t, int32_t>* list : {&m_area->m_lVertSortFront, &m_area->m_lVertSortBack,
                                                    &m_area->m_lVertSortFlight, &m_area->m_lVertSortUnder}) {
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
                const int32_t id = list->GetNext(pos);
                if (dynamic_cast<CProjectile*>(Resolve(id)) != nullptr) found.push_back(id);
            }
        }
        return found;
    };
    for (int tick = 0; tick < 12; ++tick) {
        // An update may end projectiles met later in the same tick: each is looked up again.
        for (const int32_t id : projectiles())
            if (auto* projectile = dynamic_cast<CProjectile*>(Resolve(id))) projectile->AIUpdate();
        m_area->SortLists();
        // Checked after every tick, so passing the bound for a moment would be noticed too. The
        // second assertion ties the counter to what really stands in the area: a projectile
        // counted twice, or one that left without being taken off, would break the equality.
        ASSERT_LE(projectile_kinds::InFlight(), projectile_kinds::MAX_OF_ONE_CAST);
        ASSERT_EQ(static_cast<size_t>(projectile_kinds::InFlight()), projectiles().size()) << "each counted once";
    }
    // Refused on every tick once the bound was met, said once.
    const std::string bound = "Projectile " + std::to_string(AREA_NUMBER) + " not fired: its cast has " +
                              std::to_string(projectile_kinds::MAX_OF_ONE_CAST) + " projectiles in flight already";
    // The whole line has to match here. Many rays are refused over the remaining ticks, yet the
    // line may appear only once for the cast.
    EXPECT_EQ(1, std::count(log.Lines().begin(), log.Lines().end(), bound));
    for (const int32_t id : projectiles())
        Resolve(id)->RemoveFromArea();
    // The counter outlives a single projectile, so it has to come back to zero once the last one
    // is removed; otherwise later casts would start with part of the bound used up.
    EXPECT_EQ(0, projectile_kinds::InFlight());
}

TEST_F(AreaProjectiles, RaysFanOutFromTheirRotationEachTriggerRadiusLong) {
    CGameSprite* caster = Stander(CPoint(200, 500));
    CProjectileFile file = Fan(3, 20);
    file.rayRotation = 90;
    CProjectileArea* fan = Make(file, caster);
    ASSERT_NE(nullptr, fan);
    fan->Fire(m_area, caster->m_id, -1, CPoint(400, 500), 0, 0);
    m_area->SortLists();
    // Position and id are noted before the update, since the fan explodes on it and is not there
    // to be asked afterwards.
    const CPoint from = fan->m_pos;
    const int32_t fanId = fan->m_id;
    fan->AIUpdate(); // one burst: the fan is gone after it
    m_area->SortLists();
    // The three flying explosion projectiles, by the angle of their target from the fan.
    std::vector<double> angles;
    for (POSITION pos = m_area->m_lVertSortFront.GetHeadPosition(); pos != nullptr;) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(m_area->m_lVertSortFront.GetNext(pos), &object) != CGameObjectArray::SUCCESS)
            continue;
        auto* ray = dynamic_cast<CProjectileBAM*>(object);
        if (ray == nullptr || ray->m_id == fanId) continue;
        // The target of a ray is measured from where the fan stood. The rays have only just been
        // made, so their target points tell the shape of the fan, not their positions.
        const double dx = ray->m_targetPoint.x - from.x;
        const double dy = ray->m_targetPoint.y - from.y;
        EXPECT_NEAR(120.0, std::sqrt(dx * dx + dy * dy), 2.0) << "each ray the trigger radius long";
        // Distance over speed plus one: 120 / 15 + 1 = 9 ticks.
        EXPECT_EQ(120 / 15 + 1, ray->m_duration);
        angles.push_back(std::atan2(dy, dx) * 180.0 / 3.14159265358979);
    }
    ASSERT_EQ(3u, angles.size());
    // The rays come in list order, so they are sorted by angle before their gaps are measured. The
    // tolerances leave room for target points being whole pixels.
    std::sort(angles.begin(), angles.end());
    // Turned 90, 110 and 70 degrees from east: 20 degrees apart, the middle one square to it.
    EXPECT_NEAR(20.0, angles[1] - angles[0], 1.5);
    EXPECT_NEAR(20.0, angles[2] - angles[1], 1.5);
    // The absolute value accepts the fan on either side of the line of aim: 70, 90, 110 and -110,
    // -90, -70 both have a middle ray square to it.
    EXPECT_NEAR(90.0, std::fabs(angles[1]), 1.5);
}

TEST_F(AreaProjectiles, AnArrivalShakesTheScreenWithTheAmountsLowByte) {
    CGameSprite* caster = Stander(CPoint(100, 100));
    CProjectileFile file = Burst();
    // A value with something in both bytes, to tell them apart: the number of steps keeps all of
    // 0x0105, while the shift in x and y takes only the low byte, 5.
    file.screenShake = 0x0105;
    file.repetitions = 9;
    file.frequency = 50;
    file.areaFlags = CProjectileArea::AREA_START_DELAYED;
    CProjectileArea* projectile = Make(file, caster);
    ASSERT_NE(nullptr, projectile);
    Arm(projectile, caster, CPoint(300, 100));
    // Arm is not followed by DropMessages here, because the message sent on arrival is the one
    // looked for. The delayed start keeps the projectile from exploding in the meantime.
    const auto shakes = Queued<CMessageScreenShake>();
    ASSERT_EQ(1u, shakes.size());
    EXPECT_EQ(0x0105, shakes[0]->m_steps);
    EXPECT_EQ(5, shakes[0]->m_x);
    EXPECT_EQ(5, shakes[0]->m_y);
    EXPECT_EQ(0, projectile->m_bVisible) << "undrawn once armed without area bit 0";
    projectile->RemoveFromArea();
}

} // namespace

// A rectangle of half-length R (the explosion radius) and half-width T (the trigger radius) lies
// about the target point turned by the direction from the point to the caster, in steps of 22.5
// degrees: unturned with the caster due south, a quarter turn with the caster due west. Its
// corners are fixed by the first pass; a rectangle with nobody in it but the projectile itself
// explodes and counts nothing.
TEST_F(AreaProjectiles, ARectangleLiesAlongTheCastersDirectionAndKeepsItsCorners) {
    const CPoint point(400, 600);
    struct Case {
        const char* what;
        CPoint caster;
        CPoint inside;
        CPoint outside;
    };
    // With a half-length of 60 and a half-width of 20, the inner creature is 50 pixels from the
    // point along the rectangle and the outer one 40 pixels across it. Turning the rectangle by a
    // quarter would swap the two, so each case fails if the direction is ignored. The casters, 200
    // pixels away, are outside in both.
    const Case cases[] = {
        {"caster due south: along the x axis", CPoint(400, 800), CPoint(450, 600), CPoint(400, 640)},
        {"caster due west: along the y axis", CPoint(200, 600), CPoint(400, 650), CPoint(440, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite* caster = Stander(c.caster);
        CGameSprite* inside = Stander(c.inside);
        CGameSprite* outside = Stander(c.outside);
        CProjectileFile file = Burst();
        file.areaFlags = CProjectileArea::AREA_IGNORE_SIGHT | CProjectileArea::AREA_FRAGMENTS;
        file.extended = CProjectileArea::EXTENDED_RECTANGLE;
        file.explosionRadius = 60;
        file.triggerRadius = 20;
        file.repetitions = 2;
        CProjectileArea* rectangle = Make(file, caster);
        ASSERT_NE(nullptr, rectangle);
        rectangle->AddEffect(Effect(2));
        Arm(rectangle, caster, point);
        DropMessages();
        // AreaEffect is called directly instead of through an update, which gives its return
        // value, the number of creatures struck.
        EXPECT_EQ(1, rectangle->AreaEffect(0));
        EXPECT_EQ(std::vector<int32_t>{inside->m_id}, Hit());
        // A copy of the four corners, not a pointer to them, so that the second pass has something
        // fixed to be compared with.
        const std::vector<CPoint> corners(rectangle->m_rectangle, rectangle->m_rectangle + 4);
        // With the caster gone the direction could not be found again. The same corners and the
        // same hit afterwards show that the first pass's rectangle is used.
        caster->RemoveFromArea();
        m_area->SortLists();
        EXPECT_EQ(1, rectangle->AreaEffect(0)) << "the caster gone, the corners stay";
        EXPECT_EQ(corners, std::vector<CPoint>(rectangle->m_rectangle, rectangle->m_rectangle + 4));
        EXPECT_EQ(std::vector<int32_t>{inside->m_id}, Hit());
        inside->RemoveFromArea();
        m_area->SortLists();
        // Counted just before the pass with nobody inside, as the two passes before it have thrown
        // fragments of their own.
        const int chunks = CountChunks();
        EXPECT_EQ(0, rectangle->AreaEffect(0)) << "nobody inside (the projectile itself stands there)";
        EXPECT_TRUE(Hit().empty());
        m_area->SortLists();
        EXPECT_GT(CountChunks(), chunks) << "it explodes all the same";
        rectangle->RemoveFromArea();
        outside->RemoveFromArea();
        m_area->SortLists();
    }
}

// With area bits 0 and 13 an armed projectile shows its animation and bursts only once that has
// reached its frame 29; without bit 13 it bursts on its first armed tick.
TEST_F(AreaProjectiles, WaitingForTheFrameHoldsTheBurstUntilFrame29) {
    // Forty frames, so that frame 29 exists and the animation does not start over before it.
    ServePicture("WAITANIM", 40);
    for (bool wait : {false, true}) {
        SCOPED_TRACE(wait ? "bit 13" : "no bit 13");
        CGameSprite* caster = Stander(CPoint(100, 1200));
        CGameSprite* target = Stander(CPoint(310, 1200));
        CProjectileFile file = Burst();
        file.animation = "WAITANIM";
        file.areaFlags = CProjectileArea::AREA_VISIBLE | CProjectileArea::AREA_IGNORE_SIGHT |
                         (wait ? CProjectileArea::AREA_WAIT_FRAME : 0);
        CProjectileArea* projectile = Make(file, caster);
        ASSERT_NE(nullptr, projectile);
        // Without a loaded picture there would be no frame to wait for, and the loop below reads
        // the frame through this pointer.
        ASSERT_NE(nullptr, projectile->m_vidCell.get());
        projectile->AddEffect(Effect(2));
        Arm(projectile, caster, CPoint(300, 1200));
        DropMessages();
        // The animation may have moved on during the flight. Starting again at 0 makes the number
        // of armed ticks equal to the frame reached.
        projectile->m_vidCell->FrameSet(0);
        const int32_t id = projectile->m_id;
        int armedTicks = 0;
        int frameAtBurst = -1;
        while (Registered(id) && armedTicks < 40) {
            // The frame is read before the update because the projectile, with its single
            // repetition, may be gone after it. The update that starts at frame 28 brings up 29
            // and bursts, so before + 1 is the frame of the burst and that update is the 29th.
            const int before = projectile->m_vidCell->m_currentFrame;
            projectile->AIUpdate();
            ++armedTicks;
            m_area->SortLists();
            if (!Hit().empty()) {
                frameAtBurst = before + 1;
                break;
            }
        }
        if (wait) {
            EXPECT_EQ(29, frameAtBurst) << "the first tick past frame 28";
            EXPECT_EQ(29, armedTicks);
        } else {
            EXPECT_EQ(1, armedTicks);
        }
        // The burst normally takes the projectile out by itself; this covers a round that ended
        // without one.
        if (Registered(id)) projectile->RemoveFromArea();
        for (CGameSprite* creature : {caster, target})
            creature->RemoveFromArea();
        m_area->SortLists();
    }
}

// A rebuilt trap of a party member's portrait slot makes that member its source and its effects'
// on its first tick; a slot beyond the party restores nobody.
TEST_F(AreaProjectiles, ARebuiltTrapTakesItsLayerBackFromThePortraitSlot) {
    CGameSprite* first = Stander(CPoint(100, 1400), CAIObjectType::EA_PC);
    CGameSprite* second = Stander(CPoint(140, 1400), CAIObjectType::EA_PC);
    // Two members fill slots 0 and 1, and the party's size is set to 2 to match. That makes slot 3
    // in the cases a slot beyond the party.
    m_game->m_characterPortraits[0] = first->m_id;
    m_game->m_characterPortraits[1] = second->m_id;
    m_game->m_nCharacters = 2;
    CProjectileFile file = Burst();
    file.areaFlags = CProjectileArea::AREA_TRAP;
    Serve("SLOTTRAP", file);
    CProjectileArea* carrier = Make(file);
    ASSERT_NE(nullptr, carrier);
    carrier->AddEffect(Effect(2));
    uint8_t* bytes = nullptr;
    const int length = carrier->m_effectList.Marshal(&bytes, 1, 0, 0);
    ASSERT_GT(length, 0);
    delete carrier;
    struct Case {
        uint8_t slot;
        int32_t source;
    };
    const Case cases[] = {{1, second->m_id}, {0, first->m_id}, {3, -1}, {CProjectileArea::NO_PORTRAIT, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.slot));
        CAreaFileProjectileObject record{};
        // The name fills the field's eight bytes exactly, so no terminating zero is copied and a
        // reader has to stop at the width of the field.
        std::memcpy(record.m_projectile, "SLOTTRAP", 8);
        record.m_effectsSize = static_cast<uint16_t>(length);
        record.m_posX = 600;
        record.m_posY = 1400;
        record.m_targetType = 200;
        record.m_partySlot = c.slot;
        record.m_state2 = 1; // one repetition left: the trap stays
        CProjectileArea* trap = CProjectileArea::CreateObject(m_area, &record, bytes, static_cast<uint32_t>(length), 0);
        ASSERT_NE(nullptr, trap);
        m_area->SortLists();
        ASSERT_EQ(1, trap->m_effectList.GetCount());
        const CGameEffect* effect = trap->m_effectList.GetHead();
        // Source ids as they are after rebuilding. For a slot that restores nobody the tick has to
        // leave exactly these values, whatever they are.
        const int32_t before = trap->m_sourceId;
        const int32_t effectBefore = effect->m_sourceId;
        // The member is looked up on the first update, not while the trap is rebuilt. Both party
        // members stand over 400 pixels away, so this tick does not set the trap off.
        trap->AIUpdate();
        EXPECT_EQ(c.source == -1 ? before : c.source, trap->m_sourceId);
        EXPECT_EQ(c.source == -1 ? effectBefore : c.source, effect->m_sourceId);
        trap->RemoveFromArea();
        m_area->SortLists();
    }
    // The same bytes serve every case, so they are freed only after the loop.
    delete[] bytes;
}

// The fireball of an explosion with its own edge and spread pictures takes the ids 0x0F00 and
// 0x0F01, with 0x10 for area extended bit 2 (sparse) and 0x2 for bit 9; it is permanent with
// behaviour bit 7.
TEST_F(AreaProjectiles, TheFireballsOwnPicturesTakeTheOverrideIds) {
    struct Case {
        const char* what;
        uint32_t areaFlagsEx;
        uint32_t behaviour;
        uint16_t edge, spread;
        int32_t permanent;
    };
    // The ids are built by adding bits: 0x0F00 with 0x10 and 0x2 gives 0x0F12 for the edge, and
    // the spread is one more, 0x0F13. Sparse pictures alone give 0x0F10 and 0x0F11.
    const Case cases[] = {
        {"plain", 0, 0, 0x0F00, 0x0F01, 0},
        {"sparse", CProjectileArea::AREA_EX_SPARSE_ANIMATIONS, 0, 0x0F10, 0x0F11, 0},
        {"sparse, bit 9, permanent",
         CProjectileArea::AREA_EX_SPARSE_ANIMATIONS | CProjectileArea::AREA_EX_OVERRIDE_MODE, 0x80, 0x0F12, 0x0F13, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite* caster = Stander(CPoint(100, 1600));
        CProjectileFile file = Burst();
        file.explosionEffect = CGameFireball3d::KIND_CUSTOM;
        file.edgeAnimation = "EDGEPIC";
        file.spreadAnimation = "SPRDPIC";
        file.areaFlagsEx = c.areaFlagsEx;
        file.behaviour = c.behaviour;
        CProjectileArea* projectile = Make(file, caster);
        ASSERT_NE(nullptr, projectile);
        Arm(projectile, caster, CPoint(400, 1600));
        // One armed tick makes the fireball and, with a single repetition, ends the projectile.
        // That is why only the fireball and the caster are removed below.
        projectile->AIUpdate();
        m_area->SortLists();
        const std::vector<CGameFireball3d*> fireballs = InArea<CGameFireball3d>();
        ASSERT_EQ(1u, fireballs.size());
        EXPECT_EQ(c.edge, fireballs[0]->m_edgeAnimationId);
        EXPECT_EQ(c.spread, fireballs[0]->m_spreadAnimationId);
        EXPECT_EQ(CResRef("EDGEPIC"), fireballs[0]->m_edgeOverride);
        EXPECT_EQ(CResRef("SPRDPIC"), fireballs[0]->m_spreadOverride);
        EXPECT_EQ(c.permanent, fireballs[0]->m_bPermanent);
        fireballs[0]->RemoveFromArea();
        caster->RemoveFromArea();
        m_area->SortLists();
    }
}

// The visual-effect explosion starts at the projectile's point, or at its caster with extended
// bit 4; with bit 2 only the first of three explosions starts one.
TEST_F(AreaProjectiles, TheVisualEffectExplosionStartsAtThePointOrTheCasterOnceOrEachTime) {
    ServePicture("VEFBOOM", 3);
    struct Case {
        const char* what;
        uint32_t extended;
        bool atCaster;
        size_t effects;
    };
    const Case cases[] = {
        {"at the point, each time", 0, false, 3},
        {"at the caster", CProjectileArea::EXTENDED_VEF_AT_CASTER, true, 3},
        {"once", CProjectileArea::EXTENDED_VEF_ONCE, false, 1},
    };
    const CPoint point(400, 1800);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite* caster = Stander(CPoint(100, 1800));
        CProjectileFile file = Burst();
        // Without entry checks between the explosions, which explode too.
        file.areaFlags = CProjectileArea::AREA_VEF_EXPLOSION | CProjectileArea::AREA_NO_EFFECT_BETWEEN;
        file.explosionAnimation = "VEFBOOM";
        file.extended = c.extended;
        // Three explosions with a frequency of 1 fall on armed ticks 1, 3 and 5, so the limit of
        // ten ticks below is ample.
        file.repetitions = 3;
        file.frequency = 1;
        CProjectileArea* projectile = Make(file, caster);
        ASSERT_NE(nullptr, projectile);
        Arm(projectile, caster, point);
        const int32_t id = projectile->m_id;
        for (int tick = 0; tick < 10 && Registered(id); ++tick)
            projectile->AIUpdate();
        EXPECT_FALSE(Registered(id)) << "three explosions two ticks apart";
        // The effects themselves are not updated during the loop, so those of all explosions are
        // still there to be counted, and each is destroyed by hand.
        const std::vector<CVisualEffect*> effects = InArea<CVisualEffect>();
        EXPECT_EQ(c.effects, effects.size());
        for (CVisualEffect* effect : effects) {
            EXPECT_EQ(c.atCaster ? caster->m_pos : point, effect->m_pos);
            effect->Destroy();
        }
        caster->RemoveFromArea();
        m_area->SortLists();
    }
}

// The secondary projectile of each explosion: without extended bit 0 it flies from the caster to
// the point, carrying nothing; with it, it takes on the flight from where the explosion stands
// (from its target creature, or from the projectile itself when fired at a point) with a copy of
// each carried effect (the caster's too only with extended bit 31), stamped with its own
// projectile type, for the explosions' frequency, towards the next point of the flight.
TEST_F(AreaProjectiles, ACarryingSecondaryTakesOnTheFlightWithCopiesOfTheEffects) {
    struct Case {
        const char* what;
        bool atCreature;
        uint32_t extended;
        size_t copies;
    };
    const Case cases[] = {
        {"not carrying", true, 0, 0},
        {"carrying, fired at a creature", true, CProjectileArea::EXTENDED_CARRY_ON, 1},
        {"carrying the caster's effect too", true,
         CProjectileArea::EXTENDED_CARRY_ON | CProjectileArea::EXTENDED_CASTER_EACH, 2},
        {"carrying, fired at a point", false, CProjectileArea::EXTENDED_CARRY_ON, 1},
    };
    constexpr uint16_t FREQUENCY = 6;
    const CPoint point(500, 1300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite* caster = Stander(CPoint(100, 1300));
        CGameSprite* target = c.atCreature ? Stander(point) : nullptr;
        CProjectileFile file = Burst();
        file.areaFlags = CProjectileArea::AREA_SECONDARY;
        // The field holds the table entry, one less than the projectile number, and the same value
        // comes back as m_projectileType on the projectile made from it.
        file.secondaryProjectile = FLYING_NUMBER - 1;
        file.extended = c.extended;
        file.frequency = FREQUENCY;
        CProjectileArea* projectile = Make(file, caster);
        ASSERT_NE(nullptr, projectile);
        projectile->AddEffect(Effect(2));
        projectile->AddEffect(Effect(CProjectile::TARGET_CASTER));
        // With a creature as target the explosion stands at that creature; with -1 it stands at
        // the bare point. The point is the same in both, so only the source of the secondary tells
        // the cases apart.
        projectile->Fire(m_area, caster->m_id, target != nullptr ? target->m_id : -1, point, 0, 0);
        m_area->SortLists();
        const int32_t id = projectile->m_id;
        std::vector<CProjectile*> secondaries;
        // Stops at the first tick that shows a secondary, before the secondary has been updated,
        // so its effects, duration and target are still as they were given to it.
        for (int tick = 0; tick < 100 && Registered(id) && secondaries.empty(); ++tick) {
            projectile->AIUpdate();
            for (CProjectile* p : InArea<CProjectile>())
                if (p->m_id != id && p->m_projectileType == FLYING_NUMBER - 1) secondaries.push_back(p);
        }
        ASSERT_EQ(1u, secondaries.size()) << "one secondary from the one explosion";
        CProjectile* secondary = secondaries.front();
        // Two effects are carried. The one for the creatures is copied whenever the secondary
        // carries on; the one for the caster joins it only with the extra bit, which makes 2.
        EXPECT_EQ(c.copies, static_cast<size_t>(secondary->m_effectList.GetCount()));
        for (POSITION pos = secondary->m_effectList.GetHeadPosition(); pos != nullptr;)
            EXPECT_EQ(FLYING_NUMBER - 1, secondary->m_effectList.GetNext(pos)->m_projectile);
        // The case that carries nothing flies the whole way from the caster to the point. The
        // others start where the explosion stands and have no target creature, only a point ahead
        // and a fixed duration.
        if (c.extended == 0) {
            EXPECT_EQ(caster->m_id, secondary->m_sourceId);
            EXPECT_EQ(point, secondary->m_targetPoint);
        } else {
            EXPECT_EQ(c.atCreature ? target->m_id : id, secondary->m_sourceId);
            EXPECT_EQ(-1, secondary->m_targetId);
            EXPECT_EQ(FREQUENCY, secondary->m_duration);
            // One step (the speed, 20, due east) on from where the flight came to the point; the
            // three-quarter scale of y may round it by one.
            EXPECT_EQ(point.x + 20, secondary->m_targetPoint.x);
            EXPECT_NEAR(point.y, secondary->m_targetPoint.y, 1);
        }
        secondary->RemoveFromArea();
        if (Registered(id)) projectile->RemoveFromArea();
        DropMessages();
        caster->RemoveFromArea();
        if (target != nullptr) target->RemoveFromArea();
        m_area->SortLists();
    }
}

// The secondary of each explosion passes over that explosion's target only: the targets of the
// explosions before it are no longer in the list, however many there were.
TEST_F(AreaProjectiles, ASecondaryPassesOverItsOwnExplosionsTargetOnly) {
    CGameSprite* caster = Stander(CPoint(100, 1300));
    CProjectileFile file = Burst();
    file.areaFlags = CProjectileArea::AREA_SECONDARY;
    file.secondaryProjectile = FLYING_NUMBER - 1;
    for (int explosion = 0; explosion < 3; ++explosion) {
        SCOPED_TRACE(explosion);
        // The targets stand 200 pixels apart with a blast radius of 100, and each is removed
        // before the next appears, so an explosion reaches its own target and no other.
        CGameSprite* target = Stander(CPoint(500 + 200 * explosion, 1300));
        CProjectileArea* projectile = Make(file, caster);
        ASSERT_NE(nullptr, projectile);
        projectile->AddEffect(Effect(2));
        projectile->Fire(m_area, caster->m_id, target->m_id, target->m_pos, 0, 0);
        m_area->SortLists();
        const int32_t id = projectile->m_id;
        std::vector<CProjectile*> secondaries;
        for (int tick = 0; tick < 100 && Registered(id) && secondaries.empty(); ++tick) {
            projectile->AIUpdate();
            for (CProjectile* p : InArea<CProjectile>())
                if (p->m_id != id && p->m_projectileType == FLYING_NUMBER - 1) secondaries.push_back(p);
        }
        ASSERT_EQ(1u, secondaries.size());
        EXPECT_EQ(1, secondaries.front()->m_bSkipExplosionTargets);
        // The test does not clear this shared list between rounds. A count of one in the second
        // and third rounds therefore shows that the earlier target was dropped by the explosion
        // itself.
        ASSERT_EQ(1, g_lstTargets.GetCount());
        EXPECT_EQ(target->m_id, g_lstTargets.GetHead());
        secondaries.front()->RemoveFromArea();
        if (Registered(id)) projectile->RemoveFromArea();
        DropMessages();
        target->RemoveFromArea();
        m_area->SortLists();
    }
    caster->RemoveFromArea();
}

// A scattering projectile moves its point after each explosion to a random spot of the square of
// its trigger radius round the point, unless a wall stands there; with targets left in its pool
// (one without dice) it disarms and flies there, with an empty one it stays armed.
TEST_F(AreaProjectiles, AScatteringProjectileMovesItsPointWithinItsTriggerRadius) {
    struct Case {
        const char* what;
        bool emptyPool;
        bool walled;
    };
    const Case cases[] = {
        {"a pool of one: flies on", false, false},
        {"an empty pool: stays armed", true, false},
        {"walls all round: the point stays", false, true},
    };
    const CPoint point(600, 1400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fixed seed for every case, so the random spot is the same from run to run and a
        // failure can be repeated.
        std::srand(5);
        std::vector<CPoint> walls;
        // The search map's cells are 16 by 12 pixels. The walls cover 40 pixels round the point,
        // more than the 30 the projectile can move, so no spot it may pick is free.
        if (c.walled)
            for (int y = (point.y - 40) / 12; y <= (point.y + 40) / 12; ++y)
                for (int x = (point.x - 40) / 16; x <= (point.x + 40) / 16; ++x)
                    walls.emplace_back(x, y);
        // Set in every round: for the cases without walls the empty list gives an open map again.
        SetSearchMap(OPEN_MAP_CELLS, OPEN_MAP_CELLS, walls);
        CGameSprite* caster = Stander(CPoint(100, point.y));
        CProjectileFile file = Burst();
        file.areaFlags = CProjectileArea::AREA_NO_EFFECT_BETWEEN | CProjectileArea::AREA_IGNORE_SIGHT;
        file.extended = CProjectileArea::EXTENDED_SCATTER;
        file.triggerRadius = 60;
        file.repetitions = 4;
        file.frequency = 1;
        // The fixed flag takes the dice fields unrolled, and this file has none, so the pool is 0.
        // Without the flag the same file gets a pool of one.
        if (c.emptyPool) file.areaFlagsEx = CProjectileArea::AREA_EX_FIXED_POOL;
        CProjectileArea* projectile = Make(file, caster);
        ASSERT_NE(nullptr, projectile);
        // A walled point is reached by being placed there armed.
        if (c.walled) {
            // The projectile is fired only to place it in the area, then its target point is set
            // and its arrival called by hand, which arms it without a flight across walled ground.
            projectile->Fire(m_area, caster->m_id, -1, point, 0, 0);
            projectile->m_targetPoint = point;
            projectile->OnArrival();
        } else {
            Arm(projectile, caster, point);
        }
        const int32_t id = projectile->m_id;
        const CPoint before = projectile->m_targetPoint;
        const int16_t repetitions = projectile->m_repetitions;
        // Runs until a repetition has been used, so exactly one explosion is looked at whichever
        // tick it falls on.
        for (int tick = 0; tick < 5 && projectile->m_repetitions == repetitions; ++tick)
            projectile->AIUpdate();
        ASSERT_TRUE(Registered(id));
        ASSERT_EQ(repetitions - 1, projectile->m_repetitions) << "one explosion";
        const CPoint after = projectile->m_targetPoint;
        if (c.walled) {
            EXPECT_EQ(before, after);
        } else {
            EXPECT_NE(before, after) << "moved";
            // A trigger radius of 60 is the full side of the square, so the point moves by at
            // least -30 and less than 30 on each axis: from x 600 to somewhere in 570 to 629.
            EXPECT_GE(after.x, before.x - 30);
            EXPECT_LT(after.x, before.x + 30);
            EXPECT_GE(after.y, before.y - 30);
            EXPECT_LT(after.y, before.y + 30);
        }
        // Being armed depends on the pool, not on the move: the walled projectile keeps its point,
        // yet with its pool of one it disarms like the one that flies on.
        EXPECT_EQ(c.emptyPool ? 1 : 0, projectile->m_bArmed);
        projectile->RemoveFromArea();
        DropMessages();
        caster->RemoveFromArea();
        m_area->SortLists();
    }
}
