#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <vector>

#include "CrowdWorldTest.h"
#include "net/cmessagecreature.h"
#include "screens/vanscreenworld.h"

namespace {

class Crowd : public CCrowdWorldTest {
  protected:
    void SetUp() override {
        CCrowdWorldTest::SetUp();
        SetEdgedArea(120, 120);
        SetView(CPoint(0, 0), 800, 600);
    }
    static CAIAction Aimed(int16_t id, const CGameObject* object, int32_t int1 = 0) {
        CAIAction action(id, CAIObjectType(0, 0, 0, 0, 0, 0, 0, object->m_id), int1, 0, 0);
        return action;
    }
    // A selector naming the creature by its handle, as the last-attacker records keep them.
    static CAIObjectType Named(const CGameSprite* sprite) {
        return CAIObjectType(sprite->m_typeAI.m_enemyAlly, 0, 0, 0, 0, 0, 0, sprite->m_id);
    }
    // Runs the action made current, the dice set after it; the approach may search at once.
    static int16_t RunOnDie(CGameSprite* sprite, const CAIAction& action, int die) {
        sprite->SetCurrAction(action);
        sprite->m_nSearchPause = 0;
        UseRandom(die);
        return sprite->ExecuteAction();
    }
};

} // namespace

TEST_F(Crowd, PanicReadiesTheCreatureOnceAndRunsAContinuousWalk) {
    CGameSprite* coward = Member(CPoint(30, 30));
    coward->SetCurrAction(CAIAction(CAIAction::PANIC, CPoint(0, 0), 0, 0));
    EXPECT_EQ(coward->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Queued<CMessageDropPath>().size(), 1u);
    EXPECT_EQ(RequestedSequences(coward), (std::vector<int>{CGameSprite::SEQ_READY}));
    const std::vector<CAIAction> queue = Queue(coward);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].m_actionId, CAIAction::RANDOMWALKCONTINUOUS);
    EXPECT_EQ(queue[0].m_int1, 0);
    EXPECT_EQ(queue[0].m_int2, -1);
    EXPECT_EQ(queue[0].m_point, CPoint(-1, -1));
    DropMessages();
    coward->ClearActions(0);
    ++coward->m_actionTickCount;
    coward->ExecuteAction();
    EXPECT_TRUE(Queued<CMessageDropPath>().empty()) << "only on the first tick";

    m_game->m_nPartyTerminationCountdown = 10;
    coward->ClearActions(0);
    EXPECT_EQ(Execute(coward, CAIAction(CAIAction::PANIC, CPoint(0, 0), 0, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(coward->m_queuedActions.IsEmpty());
}

// One draw in four (r below 8192) the berserker looks for anybody; the second stage always.
TEST_F(Crowd, ABerserkerStrikesTheNearestEnemyOrAnyoneAtAll) {
    struct Case {
        int die;
        int stage2;
        bool friendStruck;
    };
    const Case cases[] = {{8191, 0, true}, {8192, 0, false}, {0x7FFF, 1, true}};
    for (const Case& c : cases) {
        CGameSprite* berserker = Member(CPoint(30, 30), ENEMY);
        CGameSprite* friendly = Member(CPoint(32, 30), ENEMY);
        CGameSprite* foe = Member(CPoint(40, 30), PC);
        berserker->m_bMoraleBerserk = 1;
        berserker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_BERSERKSTAGE2, c.stage2);
        EXPECT_EQ(RunOnDie(berserker, CAIAction(CAIAction::BERSERK, CPoint(0, 0), 5, 0), c.die),
                  CGameAIBase::ACTION_DONE);
        const std::vector<CAIAction> queue = Queue(berserker);
        ASSERT_EQ(queue.size(), 2u) << c.die;
        EXPECT_EQ(queue[0].m_actionId, CAIAction::ATTACK);
        EXPECT_EQ(queue[0].m_object.m_instance, (c.friendStruck ? friendly : foe)->m_id) << c.die;
        EXPECT_EQ(queue[0].m_object.m_enemyAlly, 0);
        EXPECT_EQ(queue[1].m_actionId, CAIAction::BERSERK);
        EXPECT_EQ(queue[1].m_int1, 4) << "the count goes down";
        for (CGameSprite* each : {berserker, friendly, foe})
            each->RemoveFromArea();
    }
}

TEST_F(Crowd, ABerserkWithoutAVictimWaitsOrStopsAndOneOfOneEndsAtOnce) {
    CGameSprite* berserker = Member(CPoint(30, 30), ENEMY);
    berserker->m_bMoraleBerserk = 1;
    // Enemies only and none in sight: a wait of 6 seconds, the berserk again behind it.
    RunOnDie(berserker, CAIAction(CAIAction::BERSERK, CPoint(0, 0), 5, 0), 0x7FFF);
    EXPECT_EQ(QueuedIds(berserker), (std::vector<int16_t>{CAIAction::WAIT, CAIAction::BERSERK}));
    EXPECT_EQ(Queue(berserker)[0].m_int1, 6);
    // Anybody, and nobody there: an empty action only.
    berserker->ClearActions(0);
    RunOnDie(berserker, CAIAction(CAIAction::BERSERK, CPoint(0, 0), 5, 0), 0);
    EXPECT_EQ(QueuedIds(berserker), (std::vector<int16_t>{CAIAction::NO_ACTION}));
    // A count of one is spent before anything: no attack even with a victim beside it.
    berserker->ClearActions(0);
    Member(CPoint(31, 30), PC);
    EXPECT_EQ(RunOnDie(berserker, CAIAction(CAIAction::BERSERK, CPoint(0, 0), 1, 0), 0), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(berserker->m_queuedActions.IsEmpty());
    // Nor once the berserk is no longer active.
    berserker->m_bMoraleBerserk = 0;
    RunOnDie(berserker, CAIAction(CAIAction::BERSERK, CPoint(0, 0), 5, 0), 0);
    EXPECT_TRUE(berserker->m_queuedActions.IsEmpty());
}

// A threat 8 cells away is close (64 is not above 64): the creature runs straight away from it
// every 15 ticks. At 9 cells it looks for a flee point in sight instead.
TEST_F(Crowd, AThreatAtEightCellsIsCloseAndAtNineFar) {
    for (const auto& [cells, close] : {std::pair{8, true}, std::pair{9, false}}) {
        CGameSprite* fleer = Member(CPoint(50, 50));
        CGameSprite* threat = Member(CPoint(50 - cells, 50), ENEMY);
        fleer->m_nFleeCounter = 14;
        EXPECT_EQ(RunOnDie(fleer, Aimed(CAIAction::RUNAWAYFROM, threat, 100), 0), CGameAIBase::ACTION_INTERRUPTABLE);
        const CPoint expected = close ? Shift(fleer->m_pos, cells * 16, 0) : Shift(fleer->m_pos, 16, 12);
        EXPECT_EQ(fleer->m_ptMoveDestination, expected) << cells;
        // Close, and not on a multiple of 15: no new point.
        fleer->m_ptMoveDestination = CPoint(-1, -1);
        fleer->DropPath();
        fleer->DropSearchRequest();
        fleer->ExecuteAction();
        EXPECT_EQ(fleer->m_ptMoveDestination == CPoint(-1, -1), close) << cells;
        fleer->RemoveFromArea();
        threat->RemoveFromArea();
    }
}

// The flee-point search tries steps away from the threat, then with one step turned toward it,
// then toward it, keeping the first point in sight. A wall east of the creature hides every
// point of the first two phases.
TEST_F(Crowd, FleePointsAreTriedAwayThenHalfAwayThenTowardTheThreat) {
    std::vector<CPoint> walls;
    for (int y = 20; y <= 80; ++y)
        walls.push_back(CPoint(55, y));
    SetEdgedArea(120, 120, walls);
    CGameSprite* fleer = Member(CPoint(50, 50));
    CGameSprite* threat = Member(CPoint(30, 50), ENEMY);
    EXPECT_EQ(RunOnDie(fleer, Aimed(CAIAction::RUNAWAYFROMNOLEAVEAREA, threat, 100), 0x7FFF),
              CGameAIBase::ACTION_INTERRUPTABLE);
    // Steps of 199 + 16 and 199 + 12 pixels, both subtracted.
    EXPECT_EQ(fleer->m_ptMoveDestination, Shift(fleer->m_pos, -215, -211));
    EXPECT_NE(fleer->m_pSearchRequest, nullptr) << "it runs there";
}

TEST_F(Crowd, AFleePointNeverLeavesTheArea) {
    CGameSprite* fleer = Member(CPoint(1, 1));
    CGameSprite* threat = Member(CPoint(20, 20), ENEMY);
    RunOnDie(fleer, Aimed(CAIAction::RUNAWAYFROMNOLEAVEAREA, threat, 100), 0x7FFF);
    EXPECT_EQ(fleer->m_ptMoveDestination, CPoint(0, 0)) << "held at the area's corner";

    SetEdgedArea(60, 60);
    CGameSprite* east = Member(CPoint(58, 58));
    CGameSprite* west = Member(CPoint(40, 40), ENEMY);
    RunOnDie(east, Aimed(CAIAction::RUNAWAYFROMNOLEAVEAREA, west, 100), 0x7FFF);
    EXPECT_EQ(east->m_ptMoveDestination, CPoint(60 * 16 - 1, 60 * 12 - 1));
}

TEST_F(Crowd, AFlightOfLengthZeroRunsOnceAndEndsReady) {
    CGameSprite* fleer = Member(CPoint(50, 50));
    CGameSprite* threat = Member(CPoint(45, 50), ENEMY);
    fleer->m_nSequence = CGameSprite::SEQ_WALK;
    EXPECT_EQ(RunOnDie(fleer, Aimed(CAIAction::RUNAWAYFROMNOINTERRUPTNOLEAVEAREA, threat, 0), 0),
              CGameAIBase::ACTION_NORMAL);
    DropMessages();
    EXPECT_EQ(fleer->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(fleer->m_nFleeCounter, 0);
    EXPECT_EQ(RequestedSequences(fleer), (std::vector<int>{CGameSprite::SEQ_READY}));
    EXPECT_EQ(Queued<CMessageDropPath>().size(), 1u);
}

TEST_F(Crowd, AFlightFromWhatIsNotThereFails) {
    CGameSprite* fleer = Member(CPoint(50, 50));
    CGameSprite* jailed = Member(CPoint(45, 50), ENEMY);
    jailed->m_activeImprisonment = 0;
    CGameSprite* elsewhere = Make<CGameSprite>();
    for (const CGameObject* threat :
         {static_cast<const CGameObject*>(jailed), static_cast<const CGameObject*>(elsewhere)})
        EXPECT_EQ(Execute(fleer, Aimed(CAIAction::RUNAWAYFROM, threat, 50)), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(Execute(fleer, CAIAction(CAIAction::RUNAWAYFROM, CPoint(0, 0), 50, 0)), CGameAIBase::ACTION_ERROR);
}

// At the map's edge a creature fleeing uninterruptibly is gone: a spawned one for good, any
// other comes back to its spot later with its morale restored. The other forms never do this.
TEST_F(Crowd, AtTheMapsEdgeOnlyTheUninterruptibleFlightLeaves) {
    struct Case {
        int16_t id;
        uint16_t spawned;
        bool removed;
        bool jumped;
    };
    const Case cases[] = {{CAIAction::RUNAWAYFROMNOINTERRUPT, 1, true, false},
                          {CAIAction::RUNAWAYFROMNOINTERRUPT, 0, false, true},
                          {CAIAction::RUNAWAYFROM, 1, false, false},
                          {CAIAction::RUNAWAYFROMNOINTERRUPTNOLEAVEAREA, 1, false, false},
                          {CAIAction::RUNAWAYFROMNOLEAVEAREA, 1, false, false}};
    for (const Case& c : cases) {
        Looks small;
        small.personalSpace = 1;
        CGameSprite* fleer = Member(CPoint(1, 60), NEUTRAL, small);
        CGameSprite* threat = Member(CPoint(20, 60), ENEMY);
        fleer->m_spawnedMarker = c.spawned;
        fleer->m_baseStats.m_morale = 3;
        fleer->SetFacing(CGameSprite::DIR_W);
        const CPoint spot = fleer->m_pos;
        const int16_t result = RunOnDie(fleer, Aimed(c.id, threat, 100), 0);
        EXPECT_EQ(fleer->m_bRemoveSelf != 0, c.removed) << c.id;
        EXPECT_EQ(fleer->m_baseStats.m_morale == 20, c.jumped) << c.id;
        if (c.removed || c.jumped) {
            EXPECT_EQ(result, CGameAIBase::ACTION_DONE);
            EXPECT_EQ(CGameSprite::CellOf(fleer->m_pos), CGameSprite::CellOf(spot)) << "it comes back where it was";
        } else {
            EXPECT_NE(result, CGameAIBase::ACTION_DONE) << c.id;
        }
        fleer->m_bRemoveSelf = 0;
        fleer->RemoveFromArea();
        threat->RemoveFromArea();
    }
}

TEST_F(Crowd, AFleeingCreatureHeadsForTheNearestTravelRegionAndLeavesThroughIt) {
    TravelRegion(CRect(60, 40, 64, 44), "AR0200");
    CGameSprite* fleer = Member(CPoint(50, 42));
    CGameSprite* threat = Member(CPoint(40, 42), ENEMY);
    EXPECT_EQ(RunOnDie(fleer, Aimed(CAIAction::RUNAWAYFROM, threat, 100), 0), CGameAIBase::ACTION_INTERRUPTABLE);
    ASSERT_NE(fleer->m_pSearchRequest, nullptr);
    EXPECT_NE(fleer->m_pSearchRequest->m_pTargetIds, nullptr) << "toward the region, not a flee point";
    // Arrived, it regains its morale and passes through (this region's entrance is missing).
    CGameSprite* arrived = Member(CPoint(59, 42));
    arrived->m_baseStats.m_morale = 2;
    EXPECT_EQ(RunOnDie(arrived, Aimed(CAIAction::RUNAWAYFROM, threat, 100), 0), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(arrived->m_baseStats.m_morale, 20);
    // A party member flees on foot.
    CGameSprite* member = Member(CPoint(58, 50), PC);
    JoinParty(member);
    RunOnDie(member, Aimed(CAIAction::RUNAWAYFROM, threat, 100), 0);
    ASSERT_NE(member->m_pSearchRequest, nullptr);
    EXPECT_EQ(member->m_pSearchRequest->m_pTargetIds, nullptr);
}

// A guard whose first integer is below 16 has radius 0: off its post's cell it walks back and
// guards again from there.
TEST_F(Crowd, AGuardWithRadiusZeroWalksBackWheneverItLeavesItsPostsCell) {
    CGameSprite* guard = Member(CPoint(50, 50));
    Arm(guard);
    const CPoint post = Centre(CPoint(51, 50));
    CAIAction protect(CAIAction::PROTECTPOINT, post, 15, 0);
    EXPECT_EQ(Execute(guard, protect), CGameAIBase::ACTION_DONE);
    const std::vector<CAIAction> queue = Queue(guard);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].m_actionId, CAIAction::MOVETOPOINT);
    EXPECT_EQ(queue[0].m_point, post);
    EXPECT_EQ(queue[0].m_int3, 1);
    EXPECT_EQ(queue[1].m_actionId, CAIAction::PROTECTPOINT);
    EXPECT_EQ(queue[1].m_int1, 15);
    // On the post with nobody about it stands.
    guard->ClearActions(0);
    protect.m_point = guard->m_pos;
    EXPECT_EQ(Execute(guard, protect), CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_TRUE(guard->m_queuedActions.IsEmpty());
}

TEST_F(Crowd, AGuardClosesOnAnEnemyWithinItsRadiusAndHoldsBeyondIt) {
    CGameSprite* guard = Member(CPoint(50, 50), PC);
    Arm(guard, 1);
    CGameSprite* enemy = Member(CPoint(56, 50), ENEMY);
    // Radius 4 cells: reach 1 + 1 + 1, and the enemy 6 cells away, within 4 + 3.
    CAIAction protect(CAIAction::PROTECTPOINT, guard->m_pos, 4 * 16, 0);
    guard->SetCurrAction(protect);
    guard->m_nSearchPause = 0;
    EXPECT_EQ(guard->ExecuteAction(), CGameAIBase::ACTION_INTERRUPTABLE);
    ASSERT_NE(guard->m_pSearchRequest, nullptr) << "it walks toward the enemy";
    // Radius 2: 6 cells is beyond 2 + 3, so it holds its post.
    guard->DropSearchRequest();
    protect.m_int1 = 2 * 16;
    guard->SetCurrAction(protect);
    guard->m_nSearchPause = 0;
    EXPECT_EQ(guard->ExecuteAction(), CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_EQ(guard->m_pSearchRequest, nullptr);
    (void)enemy;
}

// A guard with an enemy in reach strikes through the attack round's swing, which starts its
// round; a guard with nothing in hand takes up its best melee weapon and waits.
TEST_F(Crowd, AGuardInReachSwingsAndAnUnarmedOneTakesUpAWeapon) {
    CGameSprite* guard = Member(CPoint(50, 50), PC);
    Arm(guard, 1);
    CGameSprite* enemy = Member(CPoint(51, 50), ENEMY);
    ASSERT_EQ(guard->m_nSwingTick, -2);
    guard->SetCurrAction(CAIAction(CAIAction::PROTECTPOINT, guard->m_pos, 4 * 16, 0));
    guard->ExecuteAction();
    EXPECT_GE(guard->m_nSwingTick, 0) << "the round of the swing began";
    EXPECT_EQ(guard->m_pSearchRequest, nullptr) << "no walk: the enemy is in reach";

    CGameSprite* unarmed = Member(CPoint(20, 20), PC);
    delete unarmed->m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON];
    unarmed->m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON] = nullptr;
    unarmed->m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_WEAPON;
    unarmed->SetCurrAction(CAIAction(CAIAction::PROTECTPOINT, unarmed->m_pos, 4 * 16, 0));
    EXPECT_EQ(unarmed->ExecuteAction(), CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_EQ(unarmed->m_equipment.m_selectedWeapon, CGameSpriteEquipment::SLOT_FIST);
    (void)enemy;
}

// PROTECTOBJECT below 16 guards within 5000 cells: the ward's attacker is chased wherever it is
// in the area; a radius of 2 cells lets it be.
TEST_F(Crowd, AWardsAttackerIsChasedWithinTheGuardsRadius) {
    for (const auto& [int1, chased] : {std::pair{10, true}, std::pair{32, false}}) {
        CGameSprite* guard = Member(CPoint(20, 20), PC);
        Arm(guard);
        CGameSprite* ward = Member(CPoint(21, 20), PC);
        CGameSprite* attacker = Member(CPoint(100, 100), ENEMY);
        ward->m_lAttacker = Named(attacker);
        guard->SetCurrAction(Aimed(CAIAction::PROTECTOBJECT, ward, int1));
        guard->m_nSearchPause = 0;
        EXPECT_EQ(guard->ExecuteAction(), CGameAIBase::ACTION_INTERRUPTABLE);
        EXPECT_EQ(guard->m_pSearchRequest != nullptr, chased) << int1;
        for (CGameSprite* each : {guard, ward, attacker})
            each->RemoveFromArea();
    }
}

TEST_F(Crowd, MembersGuardingEachOtherNeverTurnOnAMembersAttacker) {
    CGameSprite* guard = Member(CPoint(20, 20), PC);
    CGameSprite* ward = Member(CPoint(30, 20), PC);
    CGameSprite* hitter = Member(CPoint(31, 21), PC); // a member who hit the ward
    for (CGameSprite* member : {guard, ward, hitter})
        JoinParty(member);
    Arm(guard);
    ward->m_lAttacker = Named(hitter);
    guard->SetCurrAction(Aimed(CAIAction::PROTECTOBJECT, ward, 0));
    guard->m_nSearchPause = 0;
    EXPECT_EQ(guard->ExecuteAction(), CGameAIBase::ACTION_INTERRUPTABLE);
    ASSERT_NE(guard->m_pSearchRequest, nullptr) << "it keeps near the ward";
    EXPECT_EQ(guard->m_ptMoveDestination, ward->m_pos) << "not the hitter";
}

TEST_F(Crowd, TheGuardsAlignmentChoosesBetweenTheTwoAttackers) {
    struct Case {
        uint8_t alignment;
        int die;
        bool own;
    };
    const Case cases[] = {{0x13, 0, true}, {0x33, 0, true}, {0x12, 0, true}, {0x22, 0x4000, false}, {0x11, 0, false}};
    for (const Case& c : cases) {
        CGameSprite* guard = Member(CPoint(20, 20), PC);
        guard->m_typeAI.m_alignment = c.alignment;
        Arm(guard);
        CGameSprite* ward = Member(CPoint(21, 20), PC);
        CGameSprite* wards = Member(CPoint(40, 20), ENEMY);
        CGameSprite* owns = Member(CPoint(20, 40), ENEMY);
        ward->m_lAttacker = Named(wards);
        guard->m_lAttacker = Named(owns);
        guard->SetCurrAction(Aimed(CAIAction::PROTECTOBJECT, ward, 0));
        guard->m_typeAI.m_alignment = c.alignment;
        guard->m_nSearchPause = 0;
        UseRandom(c.die);
        guard->ExecuteAction();
        CPoint toward;
        (c.own ? owns : wards)->GetNextWaypoint(&toward);
        EXPECT_EQ(guard->m_ptMoveDestination, toward) << std::hex << int{c.alignment};
        for (CGameSprite* each : {guard, ward, wards, owns})
            each->RemoveFromArea();
    }
}

TEST_F(Crowd, GuardingNothingFails) {
    CGameSprite* guard = Member(CPoint(20, 20));
    Arm(guard);
    CGameSprite* ward = Member(CPoint(21, 20));
    ward->m_activeAI = 0;
    EXPECT_EQ(Execute(guard, Aimed(CAIAction::PROTECTOBJECT, ward, 0)), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(Execute(guard, CAIAction(CAIAction::PROTECTOBJECT, CPoint(0, 0), 0, 0)), CGameAIBase::ACTION_ERROR);
}
