/*
 * Runs the wandering actions of creatures, on foot and in flight, on chosen random values and
 * checks what they leave behind. An action mostly does not move the creature itself: it queues a
 * wait, a facing, a walk or a flight, then a copy of itself for the next cycle, so the tests read
 * that queue. WanderTarget, which picks the point of a walk, is called directly where the number
 * of candidates matters. The view decides both whether a creature counts as seen and how large its
 * wander box is, so changing it in SetUp shifts the expected targets. The expected numbers follow
 * from scaling a value of 0 to 0x7FFF to n choices as value x n >> 15.
 */
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <vector>

#include "CrowdWorldTest.h"
#include "net/cmessagecreature.h"
#include "screens/vanscreenworld.h"

namespace {

class Wandering : public CCrowdWorldTest {
  protected:
    void SetUp() override {
        CCrowdWorldTest::SetUp();
        SetEdgedArea(100, 100);
        // The 800 x 600 size goes straight into the expected wander boxes; tests that need another
        // box set their own view afterwards.
        SetView(CPoint(0, 0), 800, 600);
    }
    // A villager in the view at the cell, home where it stands, with that wander range.
    CGameSprite* Villager(const CPoint& cell, uint16_t range) {
        CGameSprite* villager = Member(cell);
        // A range of 0 means no limit: the box is then the whole view.
        villager->m_moveRestriction = range;
        // m_destination serves as the home that walks are measured from; CPoint(-1, -1) there
        // means the creature has none.
        villager->m_destination = villager->m_pos;
        return villager;
    }
    // Fits tests on a constant random value, where it does not matter how many draws came before
    // the action's own.
    static int16_t Run(CGameSprite* sprite, int16_t id, int32_t int1 = 0) {
        return Execute(sprite, CAIAction(id, CPoint(0, 0), int1, 0));
    }
    // Makes the action current (which draws once), then runs it on the dice.
    static int16_t RunOnDice(CGameSprite* sprite, int16_t id, std::vector<int> dice) {
        sprite->SetCurrAction(CAIAction(id, CPoint(0, 0), 0, 0));
        // Set only after SetCurrAction, whose own draw would otherwise eat the first die and shift
        // every later one by a place.
        UseDice(std::move(dice));
        return sprite->ExecuteAction();
    }
    static CPoint WalkTarget(const CGameSprite* sprite) {
        const std::vector<CAIAction> queue = Queue(sprite);
        EXPECT_FALSE(queue.empty());
        // An ASSERT cannot be used in a function that returns a value, so an empty queue is
        // reported by the EXPECT and then left here, before queue[0] is read.
        if (queue.empty()) return CPoint(-1, -1);
        EXPECT_EQ(queue[0].m_actionId, CAIAction::MOVETOPOINT);
        EXPECT_EQ(queue[0].m_int1, CAIAction::BACKGROUND);
        EXPECT_EQ(queue[0].m_int2, -1);
        return queue[0].m_point;
    }
};

} // namespace

// One value feeds both draws: the facing is value x 16 >> 15 and the wait 1 + (value x 10 >> 15).
// For 0x3FFF that gives facing 7 and 1 + 4 = 5 seconds; one step higher, 0x4000 gives 8 and 6.
TEST_F(Wandering, RandomTurnWaitsOneToTenSecondsThenFacesAndNeverWalks) {
    struct Case {
        int die;
        int32_t facing;
        int32_t seconds;
    };
    // The draw that would pick a walk for RANDOMWALK (below 0x4000) still turns.
    const Case cases[] = {{0, 0, 1}, {0x3FFF, 7, 5}, {0x4000, 8, 6}, {0x7FFF, 15, 10}};
    for (const Case& c : cases) {
        CGameSprite* villager = Villager(CPoint(20, 20), 0);
        UseRandom(c.die);
        EXPECT_EQ(Run(villager, CAIAction::RANDOMTURN), CGameAIBase::ACTION_DONE);
        const std::vector<CAIAction> queue = Queue(villager);
        // Stops the test on a short queue, since the entries are indexed below.
        ASSERT_EQ(queue.size(), 3u) << c.die;
        EXPECT_EQ(queue[0].m_actionId, CAIAction::WAIT);
        EXPECT_EQ(queue[0].m_int1, c.seconds) << c.die;
        EXPECT_EQ(queue[1].m_actionId, CAIAction::FACE);
        EXPECT_EQ(queue[1].m_int1, c.facing) << c.die;
        EXPECT_EQ(queue[2].m_actionId, CAIAction::RANDOMTURN) << "the next cycle";
        // The next case puts a new villager on the same cell, so this one has to leave it first.
        villager->RemoveFromArea();
    }
}

// The wait is 1 + (value x 40 >> 15), so 0x7FFF gives 1 + 39 = 40 seconds. No facing or walk is
// queued for a creature out of sight, only the wait and the next cycle.
TEST_F(Wandering, AnUnseenWandererOnlyWaitsOneToFortySeconds) {
    CGameSprite* villager = Villager(CPoint(80, 80), 0); // beyond the 800 x 600 view
    for (const auto& [die, seconds] : {std::pair{0, 1}, std::pair{0x7FFF, 40}}) {
        // The same villager is used for both values; entries left from the first pass would spoil
        // the count of two.
        villager->ClearActions(0);
        UseRandom(die);
        EXPECT_EQ(Run(villager, CAIAction::RANDOMWALK), CGameAIBase::ACTION_DONE);
        const std::vector<CAIAction> queue = Queue(villager);
        ASSERT_EQ(queue.size(), 2u);
        EXPECT_EQ(queue[0].m_actionId, CAIAction::WAIT);
        EXPECT_EQ(queue[0].m_int1, seconds);
        EXPECT_EQ(queue[1].m_actionId, CAIAction::RANDOMWALK);
    }
}

TEST_F(Wandering, TheCountedWalkRunsItsCyclesAndTheSpentCopyEndsAtOnce) {
    CGameSprite* villager = Villager(CPoint(20, 20), 0);
    UseRandom(0x7FFF);
    // A count of 0 still runs a cycle; the copy queued for the next one carries the count less
    // one, here -1.
    EXPECT_EQ(Run(villager, 410, 0), CGameAIBase::ACTION_DONE);
    std::vector<CAIAction> queue = Queue(villager);
    ASSERT_EQ(queue.back().m_actionId, 410);
    EXPECT_EQ(queue.back().m_int1, -1);
    villager->ClearActions(0);
    // A negative count marks the spent copy: it finishes without queuing anything, which is what
    // ends the chain.
    EXPECT_EQ(Run(villager, 410, -1), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(villager->m_queuedActions.IsEmpty());
    EXPECT_EQ(Run(villager, 411, -1), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(villager->m_queuedActions.IsEmpty());
}

TEST_F(Wandering, NewOrdersInterruptTheWalkBeforeItQueuesAnything) {
    CGameSprite* villager = Villager(CPoint(20, 20), 0);
    for (int16_t id : {CAIAction::RANDOMWALK, CAIAction::RANDOMWALKCONTINUOUS}) {
        villager->SetCurrAction(CAIAction(id, CPoint(0, 0), 0, 0));
        // Set after the action is made current, so that the walk itself meets the pending orders
        // when it executes.
        villager->m_bNewResponsePending = 1;
        EXPECT_EQ(villager->ExecuteAction(), CGameAIBase::ACTION_INTERRUPTABLE) << id;
        EXPECT_TRUE(villager->m_queuedActions.IsEmpty()) << id;
    }
}

// The box is the view's size, or the wander range on an axis where the view is more than twice
// it. A draw of 0 puts the target at the box's top-left corner.
TEST_F(Wandering, TheWanderBoxIsTheViewOrTheRangeWhereTheViewIsMoreThanTwiceIt) {
    struct Case {
        uint16_t range;
        CPoint offset;
    };
    const Case cases[] = {{100, CPoint(-50, -50)}, {350, CPoint(-175, -300)}, {0, CPoint(-400, -300)}};
    for (const Case& c : cases) {
        CGameSprite* villager = Villager(CPoint(50, 50), c.range);
        UseRandom(0);
        EXPECT_EQ(Run(villager, CAIAction::RANDOMWALKCONTINUOUS), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(WalkTarget(villager), Shift(villager->m_pos, c.offset.x, c.offset.y)) << c.range;
        villager->RemoveFromArea();
    }
}

// The squared distance from home is compared with the range itself: 10 pixels from home with a
// range of 100 draw around home, 9 pixels around the creature.
TEST_F(Wandering, ACreatureWhoseSquaredDistanceFromHomeReachesTheRangeDrawsAroundHome) {
    for (int away : {9, 10}) {
        CGameSprite* villager = Villager(CPoint(50, 50), 100);
        const CPoint home = villager->m_pos;
        villager->m_destination = home;
        // Moves the creature but not its home. 9 x 9 = 81 is below the range of 100, 10 x 10 = 100
        // reaches it.
        villager->m_pos.x += away;
        UseRandom(0x4000); // the middle of the box
        Run(villager, CAIAction::RANDOMWALKCONTINUOUS);
        EXPECT_EQ(WalkTarget(villager), away >= 10 ? home : villager->m_pos) << away;
        villager->RemoveFromArea();
    }
}

TEST_F(Wandering, WithoutAHomeTheFirstStandableCandidateIsTakenAroundTheCreature) {
    CGameSprite* villager = Villager(CPoint(50, 50), 60);
    villager->m_destination = CPoint(-1, -1);
    // 100 is not more than twice the range of 60, so the box keeps the view's size and its corner
    // lies about 71 pixels out. With a home such a candidate is refused; without one the range is
    // not checked, so a single draw is enough.
    SetView(CPoint(0, 0), 100, 100); // box 100 x 100: a draw of 0 is beyond the range
    UseRandom(0);
    int32_t draws = 0;
    CPoint target;
    ASSERT_TRUE(villager->WanderTarget(false, target, &draws));
    EXPECT_EQ(target, Shift(villager->m_pos, -50, -50)) << "around itself, not the corner of the map";
    EXPECT_EQ(draws, 1);
}

// Out of range 19 times, then in range: RANDOMWALK still gives up on the 20th count, waiting
// 255 seconds; the continuous walk walks to its 20th candidate.
TEST_F(Wandering, OnTheTwentiethCountTheWalkGivesUpAndTheContinuousWalkGoesAnyway) {
    std::vector<int> dice = {0, 0}; // the facing, then the choice: walk
    // Each candidate takes two dice, x and y. Both at 0 give the corner 50 pixels off on each
    // axis, beyond the range of 60.
    for (int count = 1; count < 20; ++count) {
        dice.push_back(0);
        dice.push_back(0);
    }
    // The 20th candidate would be the middle of the box, well in range, which shows that the count
    // and not the distance ends the search.
    dice.push_back(0x4000);
    dice.push_back(0x4000);
    CGameSprite* villager = Villager(CPoint(50, 50), 60);
    SetView(Shift(villager->m_pos, -50, -50), 100, 100); // in sight; the box 100 x 100
    EXPECT_EQ(RunOnDice(villager, CAIAction::RANDOMWALK, dice), CGameAIBase::ACTION_ERROR);
    std::vector<CAIAction> queue = Queue(villager);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].m_actionId, CAIAction::WAIT);
    EXPECT_EQ(queue[0].m_int1, 255);

    villager->ClearActions(0);
    UseDice({0});
    int32_t draws = 0;
    CPoint target;
    // The first argument tells the search to accept its 20th candidate whatever its distance; with
    // false, as in the last check of this test, the same candidates make it fail. The counter
    // counts candidates, not single dice.
    EXPECT_TRUE(villager->WanderTarget(true, target, &draws));
    EXPECT_EQ(target, Shift(villager->m_pos, -50, -50)) << "the 20th candidate, out of range";
    EXPECT_EQ(draws, 20);
    EXPECT_FALSE(villager->WanderTarget(false, target));
}

TEST_F(Wandering, ImpassableDrawsAreRetriedAHundredTimesAndTheLastOneTaken) {
    // Walls every cell around the villager but its own, so the corner of the box, which is where a
    // value of 0 points, cannot be stood on.
    std::vector<CPoint> walls;
    for (int y = 40; y <= 60; ++y)
        for (int x = 40; x <= 60; ++x)
            if (x != 50 || y != 50) walls.push_back(CPoint(x, y));
    SetEdgedArea(100, 100, walls);
    CGameSprite* villager = Villager(CPoint(50, 50), 100);
    // Keeps the villager's footprint small, as it stands in a single open cell.
    villager->m_animation->m_personalSpace = 1;
    UseRandom(0);
    int32_t draws = 0;
    CPoint target;
    // The corner is within the range of 100, so only the walls speak against it. As the value
    // never changes, every retry meets the same wall; the limit on draws is what ends the loop,
    // and the result is still true with an impassable target.
    EXPECT_TRUE(villager->WanderTarget(false, target, &draws));
    EXPECT_EQ(draws, CGameSprite::WANDER_DRAWS);
    EXPECT_EQ(target, Shift(villager->m_pos, -50, -50));
}

TEST_F(Wandering, AHerdMemberFartherThanHalfTheBoxPullsTheTargetByHalfTheBox) {
    // Only the creature that walks carries the herd bit; the animal that pulls it is created with
    // flags of 0 and counts by its kind.
    CGameSprite* villager = Herd(CPoint(50, 50), CGameSprite::HERD_GENERAL, CAIObjectType::G_ANIMAL);
    villager->m_moveRestriction = 100;
    villager->m_destination = villager->m_pos;
    CGameSprite* stranger = Member(CPoint(50, 46)); // nearer, but of another kind
    Herd(CPoint(70, 50), 0, CAIObjectType::G_ANIMAL);
    // The middle of the box adds no offset of its own, so the whole distance to the target comes
    // from the pull: half of 100, due east. A pull from the stranger would show on the y axis.
    UseRandom(0x4000);
    Run(villager, CAIAction::RANDOMWALKCONTINUOUS);
    EXPECT_EQ(WalkTarget(villager), Shift(villager->m_pos, 50, 0));

    // Without the herd bits nothing pulls it.
    villager->ClearActions(0);
    villager->m_baseStats.m_flags = 0;
    Run(villager, CAIAction::RANDOMWALKCONTINUOUS);
    EXPECT_EQ(WalkTarget(villager), villager->m_pos);
    (void)stranger;
}

TEST_F(Wandering, TheContinuousWalkEndsDuringThePartyDeathAndAnExhaustedStateOverride) {
    CGameSprite* villager = Villager(CPoint(20, 20), 0);
    m_game->m_nPartyTerminationCountdown = 45;
    EXPECT_EQ(Run(villager, CAIAction::RANDOMWALKCONTINUOUS), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(villager->m_queuedActions.IsEmpty());
    m_game->m_nPartyTerminationCountdown = 0;
    m_app->m_pEngineWorld->m_bStateOverrideFlag = 1;
    // The override flag alone does not stop the walk: it ends with no time left and goes on with
    // 30 remaining.
    m_app->m_pEngineWorld->m_nStateOverrideTime = 0;
    EXPECT_EQ(Run(villager, CAIAction::RANDOMWALKCONTINUOUS), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(villager->m_queuedActions.IsEmpty());
    m_app->m_pEngineWorld->m_nStateOverrideTime = 30;
    Run(villager, CAIAction::RANDOMWALKCONTINUOUS);
    EXPECT_EQ(QueuedIds(villager), (std::vector<int16_t>{CAIAction::MOVETOPOINT, CAIAction::RANDOMWALKCONTINUOUS}));
}

// A villager left to its walk for a few hundred ticks stays within its box around home.
TEST_F(Wandering, AWandererStaysInItsBoxOverManyCycles) {
    // Once 8 pixels from home (8 x 8 = 64) the villager draws around home again, and half the box
    // is 32, so targets stay less than 40 pixels from home on each axis. The limit of 64 leaves
    // room for the way there.
    CGameSprite* villager = Villager(CPoint(50, 50), 64);
    const CPoint home = villager->m_pos;
    villager->SetCurrAction(CAIAction(CAIAction::RANDOMWALKCONTINUOUS, CPoint(0, 0), 0, 0));
    int walks = 0;
    for (int tick = 0; tick < 600; ++tick) {
        Frame();
        // Looked at before DoAction, while the tick count of a new walk is still 0, so that a walk
        // lasting many ticks is counted once.
        if (villager->m_curAction.m_actionId == CAIAction::MOVETOPOINT && villager->m_actionTickCount == 0) ++walks;
        villager->DoAction(0);
        villager->AIUpdateWalk();
        ASSERT_LE(std::abs(villager->m_pos.x - home.x), 64) << tick;
        ASSERT_LE(std::abs(villager->m_pos.y - home.y), 64) << tick;
    }
    EXPECT_GT(walks, 5) << "it did walk";
    // If steps overwrote m_destination, the box would move along with the villager and it could
    // drift across the map.
    EXPECT_EQ(villager->m_destination, home) << "its steps do not move its home";
}

// Facings run from 0 to 15 with the cardinals at multiples of 4. A facing halfway between two goes
// to the higher one (2 to 4, 6 to 8), and 14 and 15 wrap round to 0.
TEST_F(Wandering, ARandomFlightStartsFromTheNearestCardinalFacing) {
    const std::pair<int16_t, int16_t> cases[] = {{0, 0}, {1, 0},   {2, 4},   {5, 4},  {6, 8},
                                                 {9, 8}, {10, 12}, {13, 12}, {14, 0}, {15, 0}};
    for (const auto& [desired, snapped] : cases) {
        CGameSprite* bird = Flier(CPoint(50, 50));
        bird->m_nNewDirection = desired;
        UseRandom(0x7FFF);
        EXPECT_EQ(Run(bird, CAIAction::RANDOMFLY), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(bird->m_nDirection, snapped) << desired;
        EXPECT_EQ(bird->m_nNewDirection, snapped) << desired;
        bird->RemoveFromArea();
    }
}

// Quarter turns are value x 5 >> 15, from 0 (straight) to 4 (full circle): 0x4000 gives 2. The
// radius for 0x7FFF is 128 + 895 = 1023. The flight travels in the action's object fields, turns
// in m_general and side in m_enemyAlly, where 255 is -1 in a byte.
TEST_F(Wandering, AFlightsTurnsSideAndRadiusComeFromThreeDraws) {
    struct Case {
        int die;
        int32_t radius;
        uint8_t side;
        uint8_t turns;
    };
    // The radius is 128 + ((r x 7) >> 8); bit 14 chooses the left.
    const Case cases[] = {{0x7FFF, 128 + ((0x7FFF * 7) >> 8), 1, 4},
                          {0x4000, 128 + ((0x4000 * 7) >> 8), 1, 2},
                          {0x3FFF, 128 + ((0x3FFF * 7) >> 8), 255, 2},
                          {0, 128, 255, 0}};
    SetEdgedArea(200, 200); // room for a half circle of the largest radius either way
    for (const Case& c : cases) {
        CGameSprite* bird = Flier(CPoint(100, 100));
        bird->SetFacing(CGameSprite::DIR_S);
        UseRandom(c.die);
        Run(bird, CAIAction::RANDOMFLY);
        const std::vector<CAIAction> queue = Queue(bird);
        ASSERT_EQ(queue.size(), 2u) << c.die;
        EXPECT_EQ(queue[0].m_actionId, CAIAction::FLY);
        EXPECT_EQ(queue[0].m_int1, c.radius) << c.die;
        EXPECT_EQ(queue[0].m_object.m_enemyAlly, c.side) << c.die;
        EXPECT_EQ(queue[0].m_object.m_general, c.turns) << c.die;
        EXPECT_EQ(queue[1].m_actionId, CAIAction::RANDOMFLY);
        EXPECT_EQ(queue[1].m_point, CPoint(-1, -1));
        bird->RemoveFromArea();
    }
}

TEST_F(Wandering, AFlightThatWouldLeaveTheAreaIsDrawnAgain) {
    // The bird is close to the west edge and faces it, so the straight flight ends outside. A full
    // circle ends where it began, so its end is inside.
    CGameSprite* bird = Flier(CPoint(5, 50));
    bird->SetFacing(CGameSprite::DIR_W);
    // First a straight flight west of 128 pixels (out of the area), then a full circle.
    RunOnDice(bird, CAIAction::RANDOMFLY, {0, 0, 0, 0x7FFF, 0x7FFF, 0x7FFF});
    const std::vector<CAIAction> queue = Queue(bird);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].m_object.m_general, 4);
    EXPECT_EQ(queue[0].m_int1, 128 + ((0x7FFF * 7) >> 8));
}

TEST_F(Wandering, WithNoFlightInsideTheThousandthEndIsTakenTenPixelsInside) {
    SetSearchMap(100, 100, {}); // open up to the area's edge
    CGameSprite* bird = Flier(CPoint(5, 50));
    bird->SetFacing(CGameSprite::DIR_W);
    UseRandom(0); // always straight west by 128 pixels
    EXPECT_EQ(Run(bird, CAIAction::RANDOMFLY), CGameAIBase::ACTION_DONE);
    // The bird is put at its new place directly, so the queue holds only the next cycle and no FLY
    // action.
    EXPECT_EQ(QueuedIds(bird), (std::vector<int16_t>{CAIAction::RANDOMFLY})) << "no flight";
    // Compared by cell, so the exact pixel within the cell does not matter.
    EXPECT_EQ(CGameSprite::CellOf(bird->m_pos), CGameSprite::CellOf(CPoint(10, Centre(CPoint(5, 50)).y)));
}

TEST_F(Wandering, FlyRunsUninterruptedUntilTheFlightHasLanded) {
    CGameSprite* bird = Flier(CPoint(50, 50));
    bird->m_baseStats.m_flags |= CGameSprite::FLAG_NO_INTERRUPT;
    CAIAction flight(CAIAction::FLY, CPoint(-1, -1), 8, -1);
    flight.m_object.m_general = CGameSprite::FLY_0;
    flight.m_object.m_enemyAlly = 1;
    bird->SetCurrAction(flight);
    EXPECT_EQ(bird->ExecuteAction(), CGameAIBase::ACTION_NORMAL) << "the first tick, whatever the flight";
    EXPECT_EQ(bird->m_nSequence, CGameSprite::SEQ_WALK);
    int ticks = 0;
    int16_t result = CGameAIBase::ACTION_NORMAL;
    // ExecuteAction is called directly here, so the test advances the tick count itself, then
    // moves the bird, then asks the action whether it has landed. The cap of 100 turns a flight
    // that never lands into a failed check instead of an endless loop.
    while (result == CGameAIBase::ACTION_NORMAL && ticks < 100) {
        ++bird->m_actionTickCount;
        bird->AIUpdateFly();
        result = bird->ExecuteAction();
        ++ticks;
    }
    EXPECT_EQ(result, CGameAIBase::ACTION_DONE);
    EXPECT_EQ(bird->m_nSequence, CGameSprite::SEQ_READY);
    // Landing must clear the flag set at the start of the test, or the bird would stay closed to
    // new orders after its flight.
    EXPECT_EQ(bird->m_baseStats.m_flags & CGameSprite::FLAG_NO_INTERRUPT, 0u);
}
