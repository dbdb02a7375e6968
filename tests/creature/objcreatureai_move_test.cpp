// Creatures sent to points and objects: the MOVETOPOINT family with its bounds, encumbrance,
// retries and path refreshes, the point and object approaches, MOVETOOFFSET and TURN.
#include "TestAnimation.h"
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "SpriteWorldTest.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "game/cvariablehash.h"
#include "net/cmessagecreature.h"

namespace {

constexpr uint8_t ENEMY = 255;
constexpr uint8_t EDGE_TERRAIN = 14;

// Creatures are driven in two ways here. Order and Run call the handler of one action by hand
// while nothing else moves on, so requests stay queued and can be inspected. AddAction with Tick
// runs the path service, the area and the messages, so the creature really walks.
class MovingTo : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        SizeArea();
    }

    // The area's pixel size follows its search map.
    void SizeArea() {
        // A cell is 16 pixels wide and 12 high, so a map of 30 x 20 cells gives an area of 480 x
        // 240 pixels.
        m_area->m_cVantorix.m_areaSize =
            CSize(m_area->m_searchBitmap.m_size.cx * 16, m_area->m_searchBitmap.m_size.cy * 12);
    }
    // A search map of width x height cells of open ground with the listed cells of the
    // terrain given.
    void SetTerrain(int32_t width, int32_t height, const std::vector<CPoint>& cells, uint8_t terrain) {
        // The cells are stored row by row, so cell (x, y) is at y * width + x. A listed cell has
        // to lie inside the map, as the index is not checked.
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), OPEN_TERRAIN);
        for (const CPoint& cell : cells)
            pixels[static_cast<size_t>(cell.y) * width + cell.x] = terrain;
        m_area->m_searchBitmap.SetPixels(m_area, pixels.data(), width, height, 4);
        // The new map may differ in size from the old one, so the pixel size is taken again.
        SizeArea();
    }

    // The action's walk was asked for and came to nothing: the search found no way.
    static void WalkFails(CGameSprite* creature) {
        // The first run asks for the path. With the request and the path then taken away, the next
        // run of the handler finds a walk that was begun and is over, short of its goal.
        Run(creature);
        creature->DropSearchRequest();
        creature->DropPath();
    }
    static CPoint Plus(const CPoint& point, int32_t dx, int32_t dy) { return CPoint(point.x + dx, point.y + dy); }
    static CAIAction Move(int16_t id, const CPoint& point, int32_t int1 = 0, int32_t int2 = 0) {
        return CAIAction(id, point, int1, int2);
    }
    // The action queued for the creature and taken up, as its next update would.
    static void Order(CGameSprite* creature, const CAIAction& action) {
        creature->SetCurrAction(action);
        // The handlers tell their first run by this count, so an order taken up without the reset
        // would be treated as one already under way.
        creature->m_actionTickCount = 0;
    }
    // One run of the current action's handler, counted as the dispatcher counts it.
    static int16_t Run(CGameSprite* creature) {
        // The count goes up only after the handler, which therefore sees 0 on its first run.
        // Messages are not delivered here, so a test can look at what the handler posted.
        const int16_t result = creature->ExecuteAction();
        ++creature->m_actionTickCount;
        return result;
    }
    // One frame of the game: the path service, the area update and the messages it posted.
    void Tick() {
        // The order matters: paths are found first so that the area update can walk them, and the
        // messages of that update are delivered within the same frame.
        SearchThreadMain();
        m_area->AIUpdate();
        Pump();
        ++m_app->m_nFrameCount;
    }
    static int Feedback(const CGameSprite* creature, uint32_t code) {
        int count = 0;
        for (POSITION pos = creature->m_feedback.GetHeadPosition(); pos != nullptr;)
            if (creature->m_feedback.GetNext(pos)->m_code == code) ++count;
        return count;
    }
    int RequestsQueued() const {
        // A request waits in one of two lists, the front one or the back one for background moves,
        // so both are counted.
        return m_game->m_lSearchRequests.GetCount() + m_game->m_lSearchRequestsBack.GetCount();
    }
    bool Wall(const CPoint& point) const {
        // The lookup also hands back the terrain it found. Only the cost is of use here, but the
        // variable has to be there to receive it.
        int16_t terrain = 0;
        return m_area->m_searchBitmap.GetLOSCost(CGameSprite::CellOf(point), CGameObject::DEFAULT_TERRAIN_TABLE,
                                                 terrain, 0) == CPathSearch::COST_IMPASSABLE;
    }
};

} // namespace

// -- Points --

TEST_F(MovingTo, APointInTheOwnCellEndsAtOnceWithTheHomePointAndNoRequest) {
    CGameSprite* creature = Creature(CPoint(10, 10), ENEMY);
    // The home point starts somewhere else, so finding it at the creature's feet afterwards shows
    // that the finished move has set it.
    creature->m_destination = CPoint(500, 500);
    for (int16_t id : {CAIAction::MOVETOPOINT, CAIAction::MOVETOPOINTNOINTERRUPT}) {
        // A cell is 16 x 12 pixels, so 5 right and 4 up from its middle is still the same cell, as
        // is 8 left and 5 down further on. The cell decides, not the exact pixel.
        Order(creature, Move(id, Plus(creature->m_pos, 5, -4)));
        EXPECT_EQ(Run(creature), CGameAIBase::ACTION_DONE) << id;
        EXPECT_EQ(creature->m_destination, creature->m_pos);
        EXPECT_EQ(creature->m_pSearchRequest, nullptr);
        EXPECT_EQ(creature->m_pPath, nullptr);
        EXPECT_EQ(RequestsQueued(), 0);
        EXPECT_EQ(creature->MoveToPoint(Plus(creature->m_pos, -8, 5)), CGameAIBase::ACTION_DONE);
    }
}

TEST_F(MovingTo, TheOrderRefusesTheFarEdgesThatTheApproachAccepts) {
    const int32_t width = OPEN_MAP_CELLS * 16;
    const int32_t height = OPEN_MAP_CELLS * 12;
    struct Case {
        CPoint dest;
        int16_t order;
        int16_t approach;
    };
    const int16_t E = CGameAIBase::ACTION_ERROR;
    const int16_t I = CGameAIBase::ACTION_INTERRUPTABLE;
    // A point at exactly the width or height is one past the last pixel: the order refuses it,
    // while MoveToPoint takes it. One pixel further, or any negative coordinate, is refused by
    // both, and the last pixel itself is accepted by both.
    const Case cases[] = {
        {{width, 100}, E, I},     {{100, height}, E, I},     {{width - 1, height - 1}, I, I},
        {{width + 1, 100}, E, E}, {{100, height + 1}, E, E}, {{-1, 100}, E, E},
        {{100, -1}, E, E},        {{-20, -20}, E, E},
    };
    CGameSprite* creature = Creature(CPoint(40, 40), ENEMY);
    for (const Case& c : cases) {
        Order(creature, Move(CAIAction::MOVETOPOINT, c.dest));
        EXPECT_EQ(Run(creature), c.order) << c.dest.x << "," << c.dest.y;
        EXPECT_EQ(creature->m_pSearchRequest != nullptr, c.order == I);
        creature->DropSearchRequest();
        // The current action now names another point, so the result of MoveToPoint can only depend
        // on the point passed to it.
        Order(creature, Move(CAIAction::MOVETOPOINT, CPoint(0, 0)));
        EXPECT_EQ(creature->MoveToPoint(c.dest), c.approach) << c.dest.x << "," << c.dest.y;
        EXPECT_EQ(creature->m_pSearchRequest != nullptr, c.approach == I);
        creature->DropSearchRequest();
    }
    Frame();
}

TEST_F(MovingTo, ASlowedCreatureHearsItEveryTickAndAStoppedOneFailsAtOnce) {
    CGameSprite* slowed = Creature(CPoint(10, 10), ENEMY);
    slowed->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_ENCUMBERANCE, CGameSprite::ENCUMBRANCE_SLOWED);
    Order(slowed, Move(CAIAction::MOVETOPOINT, Centre(CPoint(60, 10))));
    // Each run adds one more entry, so the count equals the number of the tick: the warning is
    // neither held back nor given only once.
    for (int tick = 1; tick <= 6; ++tick) {
        EXPECT_EQ(Run(slowed), CGameAIBase::ACTION_INTERRUPTABLE);
        EXPECT_EQ(Feedback(slowed, CGameSprite::FEEDBACK_TOOHEAVY_SLOWED), tick);
    }
    EXPECT_NE(slowed->m_pSearchRequest, nullptr) << "slowed, it still walks";

    CGameSprite* stopped = Creature(CPoint(20, 20), ENEMY);
    stopped->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_ENCUMBERANCE, CGameSprite::ENCUMBRANCE_STOPPED);
    CGameSprite* target = Creature(CPoint(40, 20), ENEMY);
    Order(stopped, Move(CAIAction::MOVETOPOINT, Centre(CPoint(60, 20))));
    // The order and the approach both fail before a search is asked for, and each reports it once,
    // which makes the two entries counted below.
    EXPECT_EQ(Run(stopped), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(stopped->MoveToObject(target), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(Feedback(stopped, CGameSprite::FEEDBACK_TOOHEAVY_STOPPED), 2);
    EXPECT_EQ(Feedback(stopped, CGameSprite::FEEDBACK_TOOHEAVY_SLOWED), 0);
    EXPECT_EQ(stopped->m_pSearchRequest, nullptr);
    Frame();
}

TEST_F(MovingTo, AnOrderedCreatureWalksAroundAWallToItsPointAndStopsThere) {
    // A wall across rows 2..17 of column 15 on a 30 x 20 map; the way round is at the bottom.
    std::vector<CPoint> wall;
    // Rows 0 to 17 are closed, so rows 18 and 19 are the only way from column 5 to column 25.
    for (int y = 0; y < 18; ++y)
        wall.push_back(CPoint(15, y));
    SetTerrain(30, 20, wall, WALL_TERRAIN);
    CGameSprite* creature = Creature(CPoint(5, 5), ENEMY);
    const CPoint goal = Centre(CPoint(25, 5));
    creature->AddAction(Move(CAIAction::MOVETOPOINT, goal));
    int ticks = 0;
    bool arrived = false;
    // The creature has arrived when it has neither a current nor a queued action. The limit makes
    // a creature that never gets there fail the test instead of running on for ever.
    for (; ticks < 600 && !arrived; ++ticks) {
        Tick();
        // The position is checked in each tick, since a walk straight through the wall would end
        // at the right point too.
        ASSERT_FALSE(Wall(creature->m_pos)) << creature->m_pos.x << "," << creature->m_pos.y;
        arrived = creature->m_curAction.m_actionId == CAIAction::NO_ACTION && creature->m_queuedActions.IsEmpty() &&
                  ticks > 0;
    }
    EXPECT_TRUE(arrived);
    EXPECT_EQ(CGameSprite::CellOf(creature->m_pos), CPoint(25, 5));
    // On arrival the home point becomes the place where the creature stands.
    EXPECT_EQ(creature->m_destination, creature->m_pos);
}

TEST_F(MovingTo, AWalledInDestinationFailsAfterTheWalkUnlessItIsTheAreaEdge) {
    // The destination (20, 10) is walled in on every side.
    std::vector<CPoint> cells;
    for (int x = 19; x <= 21; ++x)
        for (int y = 9; y <= 11; ++y)
            cells.push_back(CPoint(x, y));
    // The same 3 x 3 block is built once of wall and once of area edge. Only the edge makes the
    // move worth trying again.
    for (uint8_t terrain : {WALL_TERRAIN, EDGE_TERRAIN}) {
        SetTerrain(30, 20, cells, terrain);
        CGameSprite* creature = Creature(CPoint(5, 10), ENEMY);
        // The second integer counts the tries. It starts at -1, so the first walk runs before any
        // retry has been counted.
        creature->AddAction(Move(CAIAction::MOVETOPOINT, Centre(CPoint(20, 10)), 0, -1));
        // A value that no walk here ends at, so it shows later whether the home point was touched.
        creature->m_destination = CPoint(1, 1);
        // A set is enough, because a retry comes back with its count raised by one and each count
        // is seen for many ticks.
        std::set<int32_t> tries;
        for (int tick = 0; tick < 1500; ++tick) {
            Tick();
            if (creature->m_curAction.m_actionId == CAIAction::MOVETOPOINT) tries.insert(creature->m_curAction.m_int2);
            if (tick > 0 && creature->m_curAction.m_actionId == CAIAction::NO_ACTION &&
                creature->m_queuedActions.IsEmpty())
                break;
        }
        EXPECT_EQ(creature->m_curAction.m_actionId, CAIAction::NO_ACTION);
        // A failure leaves the home point alone; each retry set it where the walk had ended.
        EXPECT_EQ(creature->m_destination == CPoint(1, 1), terrain == WALL_TERRAIN) << int(terrain);
        // At the edge the counts -1 to 4 make six walks, the first and five retries. At a wall the
        // first walk is also the last.
        const std::set<int32_t> expected =
            terrain == EDGE_TERRAIN ? std::set<int32_t>{-1, 0, 1, 2, 3, 4} : std::set<int32_t>{-1};
        EXPECT_EQ(tries, expected) << int(terrain);
        // The block begins at pixel 304 (19 * 16), and the creature started at 88 (5 * 16 + 8). It
        // has to end between the two: it walked, but did not enter the block.
        EXPECT_LT(creature->m_pos.x, 19 * 16) << "it walked as close as it could";
        EXPECT_GT(creature->m_pos.x, 5 * 16 + 8);
        creature->m_bDestroyOnRemoval = 1;
        creature->RemoveFromArea();
        m_area->SortLists();
    }
}

TEST_F(MovingTo, AFailedWalkBeforeALeaveAreaQueuesTheLeaveCopyAWaitTheRetryAndTheLeave) {
    struct Case {
        int random;
        int32_t wait;
    };
    // The waits fit 1 + random * 8 / 32768 in whole numbers: 0 gives 1, 0x4000 (16384) gives 1 + 4
    // = 5, and 0x7FFF gives 1 + 7 = 8.
    for (const Case& c : {Case{0, 1}, Case{0x7FFF, 8}, Case{0x4000, 5}}) {
        UseRandom(c.random);
        CGameSprite* creature = Creature(CPoint(10, 10), ENEMY);
        CAIAction leave(CAIAction::LEAVEAREA, CPoint(3, 4), 7, 0);
        leave.m_string1 = "AR0200";
        // The leave stays queued behind the move, and that is what the failing move looks for when
        // it decides what to put in front.
        creature->AddAction(leave);
        Order(creature, Move(CAIAction::MOVETOPOINTNORETICLE, Centre(CPoint(40, 10)), 0, 2));
        WalkFails(creature);
        EXPECT_EQ(creature->ExecuteAction(), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(creature->m_destination, creature->m_pos);
        // The copy of the leave comes first, so the creature tries to leave from where it stands.
        // If that does not take it away, it waits, walks again and comes to the original leave.
        ASSERT_EQ(QueuedIds(creature), (std::vector<int16_t>{CAIAction::LEAVEAREA, CAIAction::SMALLWAIT,
                                                             CAIAction::MOVETOPOINTNORETICLE, CAIAction::LEAVEAREA}));
        POSITION pos = creature->m_queuedActions.GetHeadPosition();
        const CAIAction* copy = creature->m_queuedActions.GetNext(pos);
        EXPECT_EQ(copy->m_string1, CString("AR0200"));
        EXPECT_EQ(copy->m_point, CPoint(3, 4));
        EXPECT_EQ(creature->m_queuedActions.GetNext(pos)->m_int1, c.wait);
        const CAIAction* retry = creature->m_queuedActions.GetNext(pos);
        // The retry keeps its goal and its kind, and its count goes from 2 to 3.
        EXPECT_EQ(retry->m_point, Centre(CPoint(40, 10)));
        EXPECT_EQ(retry->m_int2, 3);
    }
    // New orders waiting: only the leave-area copy goes in front.
    CGameSprite* interrupted = Creature(CPoint(30, 30), ENEMY);
    interrupted->AddAction(CAIAction(CAIAction::LEAVEAREANAME, CPoint(0, 0), 0, 0));
    Order(interrupted, Move(CAIAction::MOVETOPOINT, Centre(CPoint(40, 30))));
    WalkFails(interrupted);
    // With a new response pending the move adds neither a wait nor a retry, since those would hold
    // up the new orders.
    interrupted->m_bNewResponsePending = 1;
    EXPECT_EQ(interrupted->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(QueuedIds(interrupted), (std::vector<int16_t>{CAIAction::LEAVEAREANAME, CAIAction::LEAVEAREANAME}));
}

TEST_F(MovingTo, TheRetriedMoveComesBackPlainAndGivesUpPastTheLimit) {
    CGameSprite* creature = Creature(CPoint(10, 10), ENEMY);
    struct Case {
        int16_t id;
        int32_t retries;
        int16_t result;
        int16_t queued;
    };
    // The move that may not be interrupted comes back as an ordinary one. A count of 3 is still
    // raised and queued again, while a count of 4 ends in an error, with or without a reticle.
    const Case cases[] = {
        {CAIAction::MOVETOPOINTNOINTERRUPT, 0, CGameAIBase::ACTION_DONE, CAIAction::MOVETOPOINT},
        {CAIAction::MOVETOPOINT, 3, CGameAIBase::ACTION_DONE, CAIAction::MOVETOPOINT},
        {CAIAction::MOVETOPOINT, 4, CGameAIBase::ACTION_ERROR, -1},
        {CAIAction::MOVETOPOINTNORETICLE, 4, CGameAIBase::ACTION_ERROR, -1},
    };
    for (const Case& c : cases) {
        // All cases use one creature, so the wait and the retry left by the case before have to go
        // first.
        creature->ClearActions(0);
        Order(creature, Move(c.id, Centre(CPoint(40, 10)), 0, c.retries));
        WalkFails(creature);
        EXPECT_EQ(creature->ExecuteAction(), c.result) << c.id << " " << c.retries;
        const std::vector<int16_t> queued = QueuedIds(creature);
        if (c.queued == -1) {
            EXPECT_TRUE(queued.empty());
        } else {
            // No leave is queued this time, so there are just two entries, the wait and then the
            // move.
            ASSERT_EQ(queued.size(), 2u);
            EXPECT_EQ(queued[1], c.queued);
        }
    }
    // A background move never retries.
    creature->ClearActions(0);
    // The count of 0 would allow a retry. The background mark in the first integer is what rules
    // it out.
    Order(creature, Move(CAIAction::MOVETOPOINT, Centre(CPoint(40, 10)), CAIAction::BACKGROUND, 0));
    WalkFails(creature);
    EXPECT_EQ(creature->ExecuteAction(), CGameAIBase::ACTION_ERROR);
    EXPECT_TRUE(creature->m_queuedActions.IsEmpty());
}

TEST_F(MovingTo, ABackgroundMoveSearchesFromItsCellOnTheBackListWithinATenthOfTheBudget) {
    // The node limits are static and shared by every search in the process. They are kept here and
    // put back at the end, so that tests that run later search with their own budget.
    const int32_t minimum = CSearchRequest::MINNODES;
    const int32_t maximum = CSearchRequest::MAXNODES;
    const int32_t backMinimum = CSearchRequest::MINNODESBACK;
    const int32_t backMaximum = CSearchRequest::MAXNODESBACK;
    CPathSearch::SetNodeLimits(CPathSearch::NODES_DEFAULT);
    ASSERT_EQ(CSearchRequest::MINNODESBACK, 3200);
    CGameSprite* creature = Creature(CPoint(10, 10), ENEMY);
    Order(creature, Move(CAIAction::MOVETOPOINT, Centre(CPoint(50, 30)), CAIAction::BACKGROUND));
    EXPECT_EQ(Run(creature), CGameAIBase::ACTION_INTERRUPTABLE);
    const CSearchRequest* request = creature->m_pSearchRequest;
    ASSERT_NE(request, nullptr);
    // The list decides which searches are served as background work, so the request has to be in
    // the back list and the front one has to stay empty.
    EXPECT_EQ(request->m_nList, CSearchRequest::LIST_BACK);
    EXPECT_EQ(m_game->m_lSearchRequestsBack.GetCount(), 1);
    EXPECT_EQ(m_game->m_lSearchRequests.GetCount(), 0);
    // The search starts from the cell the creature stands in, which is the cell it was created on.
    EXPECT_EQ(request->m_startCell, CPoint(10, 10));
    EXPECT_EQ(request->m_nMinNodesBack, 110);
    EXPECT_EQ(request->m_nMaxNodesBack, 3200);
    // A plain move searches on the front list with the default budget.
    CGameSprite* plain = Creature(CPoint(10, 20), ENEMY);
    Order(plain, Move(CAIAction::MOVETOPOINT, Centre(CPoint(50, 30))));
    Run(plain);
    ASSERT_NE(plain->m_pSearchRequest, nullptr);
    EXPECT_EQ(plain->m_pSearchRequest->m_nList, CSearchRequest::LIST_FRONT);
    // The default budget is the reference: the plain move starts out with 3200 nodes, the figure
    // that is the upper bound for the background move above.
    EXPECT_EQ(plain->m_pSearchRequest->m_nMinNodesBack, 3200);
    Frame();
    CSearchRequest::MINNODES = minimum;
    CSearchRequest::MAXNODES = maximum;
    CSearchRequest::MINNODESBACK = backMinimum;
    CSearchRequest::MAXNODESBACK = backMaximum;
}

TEST_F(MovingTo, TheEnhancedPathOptionSearchesAMembersPathAgainOnItsCounter) {
    struct Case {
        bool option;
        bool member;
        int16_t id;
        int random;
        std::vector<int> refreshes; // the ticks (after the first) that search again
    };
    // With the highest random value the path is searched again at tick 47 and then every 32 ticks,
    // so the next would be 143, past the 130 run here. With 0 it is every 61 ticks: 61 and 122. No
    // option, no party membership or a move without a reticle each mean no refresh.
    const Case cases[] = {
        {true, true, CAIAction::MOVETOPOINT, 0x7FFF, {47, 79, 111}},
        {true, true, CAIAction::MOVETOPOINT, 0, {61, 122}},
        {false, true, CAIAction::MOVETOPOINT, 0, {}},
        {true, false, CAIAction::MOVETOPOINT, 0, {}},
        {true, true, CAIAction::MOVETOPOINTNORETICLE, 0, {}},
    };
    int row = 0;
    for (const Case& c : cases) {
        m_game->m_options.m_bEnhancedPathSearch = c.option ? 1 : 0;
        UseRandom(c.random);
        // Each case gets a row of its own, two apart, because the creatures of the earlier cases
        // stay on the map.
        CGameSprite* creature = Creature(CPoint(10, 10 + 2 * row++), c.member ? PC : ENEMY);
        if (c.member) JoinParty(creature);
        Order(creature, Move(c.id, Centre(CPoint(100, 100))));
        ASSERT_EQ(Run(creature), CGameAIBase::ACTION_INTERRUPTABLE);
        // A refresh is recognised by the pointer changing. That is reliable because the service,
        // which deletes requests that were given up, does not run inside the loop, so a new
        // request cannot get the address of an old one.
        const CSearchRequest* last = creature->m_pSearchRequest;
        ASSERT_NE(last, nullptr);
        std::vector<int> refreshes;
        for (int tick = 1; tick <= 130; ++tick) {
            // The request waits in its queue all along: the service never runs here.
            EXPECT_EQ(Run(creature), CGameAIBase::ACTION_INTERRUPTABLE);
            if (creature->m_pSearchRequest != last) refreshes.push_back(tick);
            last = creature->m_pSearchRequest;
        }
        EXPECT_EQ(refreshes, c.refreshes) << c.option << c.member << c.id << " " << c.random;
        // The party is emptied, so that the next case decides for itself whether its creature is a
        // member.
        m_game->m_nCharacters = 0;
    }
    Frame();
}

TEST_F(MovingTo, AVariablesPointIsItsHighAndLowHalvesAndAMissingOneLeadsHome) {
    CGameSprite* creature = Creature(CPoint(10, 10), ENEMY);
    CVariable variable;
    variable.SetName("TARGET");
    // x is in the high 16 bits and y in the low ones, so this value stands for the point (300,
    // 200).
    variable.m_intValue = static_cast<int32_t>((300u << 16) | 200u);
    m_game->m_variables.AddKey(variable);
    struct Case {
        const char* string;
        CPoint home;
        CPoint expected;
        int16_t result;
    };
    // The string is the scope GLOBAL followed directly by the name of the variable, in upper or
    // lower case. A missing variable sends the creature to its home point. When that lies in its
    // own cell the move is done at once and no destination is set, which leaves (-1, -1).
    const Case cases[] = {
        {"GLOBALTARGET", CPoint(50, 50), CPoint(300, 200), CGameAIBase::ACTION_INTERRUPTABLE},
        {"globaltarget", CPoint(50, 50), CPoint(300, 200), CGameAIBase::ACTION_INTERRUPTABLE},
        {"GLOBALMISSING", CPoint(400, 300), CPoint(400, 300), CGameAIBase::ACTION_INTERRUPTABLE},
        {"GLOBALMISSING", Centre(CPoint(10, 10)), CPoint(-1, -1), CGameAIBase::ACTION_DONE},
    };
    for (const Case& c : cases) {
        creature->m_destination = c.home;
        // The action's own point (1, 1) appears in none of the results: action 297 goes by the
        // string alone.
        CAIAction move = Move(297, CPoint(1, 1));
        move.m_string1 = c.string;
        Order(creature, move);
        EXPECT_EQ(Run(creature), c.result) << c.string;
        EXPECT_EQ(creature->m_ptMoveDestination, c.expected) << c.string;
        creature->DropSearchRequest();
    }
    // The high half is read unsigned: a value with its top bit set lies far beyond the area.
    CVariable far;
    far.SetName("FAR");
    // The high half 0x8010 is x = 32784 and the low half 0x0020 is y = 32, so the move fails on
    // its bounds.
    far.m_intValue = static_cast<int32_t>(0x80100020u);
    m_game->m_variables.AddKey(far);
    CAIAction move = Move(297, CPoint(1, 1));
    move.m_string1 = "GLOBALFAR";
    Order(creature, move);
    EXPECT_EQ(Run(creature), CGameAIBase::ACTION_ERROR);
    Frame();
}

TEST_F(MovingTo, ActionTwoThirtyNineWalksToTheMiddleOfTheView) {
    CGameSprite* creature = Creature(CPoint(10, 10), ENEMY);
    m_area->m_cVantorix.m_ptCurrentPosition = CPoint(320, 240);
    // The view is 641 x 481 pixels, and half of that in whole numbers is 320 x 240. Added to the
    // scroll position of (320, 240), this gives (640, 480).
    m_area->m_cVantorix.m_rectViewPort = CRect(0, 0, 641, 481);
    Order(creature, Move(239, CPoint(0, 0)));
    EXPECT_EQ(Run(creature), CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_EQ(creature->m_ptMoveDestination, CPoint(320 + 320, 240 + 240));
    Frame();
}

TEST_F(MovingTo, AMoveByCellsBecomesAPlainMoveWithFiveRetries) {
    CGameSprite* creature = Creature(CPoint(10, 10), ENEMY);
    // The point is an offset in cells, not a place: 3 cells right are 3 * 16 = 48 pixels and 2
    // cells up are 2 * 12 = 24.
    Order(creature, Move(CAIAction::MOVETOOFFSET, CPoint(3, -2)));
    EXPECT_EQ(Run(creature), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(QueuedIds(creature), (std::vector<int16_t>{CAIAction::MOVETOPOINT}));
    const CAIAction* move = creature->m_queuedActions.GetHead();
    EXPECT_EQ(move->m_point, Plus(creature->m_pos, 48, -24));
    // Starting at -1, the count runs up to 4 before the move gives up, which makes the five
    // retries.
    EXPECT_EQ(move->m_int2, -1);
    // New orders waiting: it stands aside for them.
    creature->ClearActions(0);
    Order(creature, Move(CAIAction::MOVETOOFFSET, CPoint(3, -2)));
    // The handler returns without queueing a move, which would otherwise end up among the new
    // orders.
    creature->m_bNewResponsePending = 1;
    EXPECT_EQ(Run(creature), CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_TRUE(creature->m_queuedActions.IsEmpty());
}

TEST_F(MovingTo, TurningUndeadWaitsWhileTheLeadersCursorPicksATarget) {
    CGameSprite* leader = Creature(CPoint(10, 10), PC);
    JoinParty(leader);
    // The leader is the creature in the selected group, and only that creature has to wait. The
    // other one may turn undead in the same game state.
    m_game->m_group.Add(leader);
    CGameSprite* other = Creature(CPoint(12, 10), PC);
    m_game->m_gameState = 2;
    Order(leader, CAIAction(CAIAction::TURN, CPoint(0, 0), 0, 0));
    EXPECT_EQ(Run(leader), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(leader->m_nModalState, 0);
    Order(other, CAIAction(CAIAction::TURN, CPoint(0, 0), 0, 0));
    EXPECT_EQ(Run(other), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(other->m_nModalState, 4);
    m_game->m_gameState = 0;
    // The refusal left nothing behind: the same order works as soon as the game state is back to
    // 0.
    Order(leader, CAIAction(CAIAction::TURN, CPoint(0, 0), 0, 0));
    EXPECT_EQ(Run(leader), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(leader->m_nModalState, 4);
}

// -- Objects --

TEST_F(MovingTo, AFollowerNeverArrivesAndStandsStillWithinFourCellsOfItsReach) {
    CGameSprite* follower = Creature(CPoint(10, 10), ENEMY);
    CGameSprite* leader = Creature(CPoint(20, 10), ENEMY);
    Order(follower, CAIAction(CAIAction::MOVETOOBJECTFOLLOW, CPoint(0, 0), 0, 0));
    // The approach searches only when this pause has run out, so it is set to 0 to get a request
    // in the very first call.
    follower->m_nSearchPause = 0;
    EXPECT_EQ(follower->MoveToObject(leader), CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_NE(follower->m_pSearchRequest, nullptr) << "ten cells away it walks";
    follower->DropSearchRequest();
    // A path is put in place by hand, so that there is something to give up once the follower is
    // close enough.
    const std::vector<int32_t> steps = Steps({CPoint(10, 10), CPoint(11, 10)});
    ASSERT_TRUE(follower->SetPath(steps.data(), 2));
    // Both footprints of 3 leave a reach of 1: within 1 + 4 cells it stands.
    leader->JumpToPoint(Centre(CPoint(15, 10)), 1, 0, 0, 0);
    DropMessages();
    // A follower reports that it is still busy in every tick, even with nothing left to do. An
    // action that ended here would stop it from following when the leader moves on.
    for (int tick = 0; tick < 40; ++tick)
        ASSERT_EQ(follower->MoveToObject(leader), CGameAIBase::ACTION_INTERRUPTABLE) << tick;
    // The path is given up through a message, so m_pPath is cleared only when the queue is pumped.
    EXPECT_FALSE(Queued<CMessageDropPath>().empty());
    Pump();
    EXPECT_EQ(follower->m_pPath, nullptr);
    leader->JumpToPoint(Centre(CPoint(11, 10)), 1, 0, 0, 0);
    EXPECT_EQ(follower->MoveToObject(leader), CGameAIBase::ACTION_INTERRUPTABLE) << "not even beside it";
    // A plain approach to the same place has arrived.
    Order(follower, CAIAction(CAIAction::MOVETOOBJECT, CPoint(0, 0), 0, 0));
    follower->m_destination = CPoint(0, 0);
    EXPECT_EQ(follower->MoveToObject(leader), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(follower->m_destination, follower->m_pos);
    Frame();
}

TEST_F(MovingTo, AnApproachEndsWithinItsReachOfTheObject) {
    struct Case {
        uint8_t space;
        uint8_t targetSpace; // 0: a region, no creature
        int cells;
        bool arrived;
    };
    // Between creatures the limit in cells is half of each footprint added up, each less one
    // first: 3 and 3 give 1 + 1 = 2, 5 and 7 give 2 + 3 = 5, 1 and 1 give 0. A region has no
    // footprint, and a creature of size 3 reaches it from 4 cells.
    const Case cases[] = {
        {3, 3, 2, true}, {3, 3, 3, false}, {5, 7, 5, true}, {5, 7, 6, false},
        {1, 1, 0, true}, {1, 1, 1, false}, {3, 0, 4, true}, {3, 0, 5, false},
    };
    int row = 5;
    for (const Case& c : cases) {
        Looks looks;
        looks.personalSpace = c.space;
        CGameSprite* mover = Creature(CPoint(10, row), ENEMY, looks);
        CGameAIBase* target = nullptr;
        if (c.targetSpace == 0) {
            target = Make<CGameTrigger>(Centre(CPoint(10 + c.cells, row)), CGameObject::LIST_BACK);
        } else {
            Looks other;
            other.personalSpace = c.targetSpace;
            target = Creature(CPoint(10 + c.cells, row), ENEMY, other);
        }
        Order(mover, CAIAction(CAIAction::MOVETOOBJECT, CPoint(0, 0), 0, 0));
        mover->m_nSearchPause = 0;
        const int16_t result = mover->MoveToObject(target);
        EXPECT_EQ(result, c.arrived ? CGameAIBase::ACTION_DONE : CGameAIBase::ACTION_INTERRUPTABLE)
            << int(c.space) << " " << int(c.targetSpace) << " " << c.cells;
        EXPECT_EQ(mover->m_pSearchRequest != nullptr, !c.arrived);
        // Rows 8 apart keep even a footprint of 7, which covers 3 cells on either side, clear of
        // the next pair.
        row += 8;
    }
    Frame();
}

TEST_F(MovingTo, AnApproachSearchesAtMostEveryEighthTickAndNotWhileItsRequestStands) {
    for (bool moving : {true, false}) {
        UseRandom(0);
        CGameSprite* chaser = Creature(CPoint(10, moving ? 40 : 80), ENEMY);
        CGameSprite* target = Creature(CPoint(60, moving ? 40 : 80), ENEMY);
        Order(chaser, CAIAction(CAIAction::MOVETOOBJECTNOINTERRUPT, CPoint(0, 0), 0, 0));
        ASSERT_EQ(chaser->m_nSearchPause, 0);
        int requests = 0;
        const CSearchRequest* last = nullptr;
        for (int tick = 0; tick < 80; ++tick) {
            // The target moves one cell in each tick and jumps back after 20, so the path asked
            // for goes out of date all the time.
            if (moving) target->JumpToPoint(Centre(CPoint(60 + tick % 20, moving ? 40 : 80)), 1, 0, 0, 0);
            // The kind of the action sets the value returned while it is under way: the approach
            // that may not be interrupted gives ACTION_NORMAL.
            EXPECT_EQ(chaser->MoveToObject(target), CGameAIBase::ACTION_NORMAL);
            if (chaser->m_pSearchRequest != last && chaser->m_pSearchRequest != nullptr) ++requests;
            last = chaser->m_pSearchRequest;
        }
        // A moving target allows one search in every 8 ticks, 80 / 8 = 10. For a target that
        // stands still the first request stays good, and as the service does not run here it stays
        // queued for all 80 ticks.
        EXPECT_EQ(requests, moving ? 10 : 1) << moving;
        // Every request given up went to the service as stale; the service deletes them.
        Frame();
    }
}

TEST_F(MovingTo, AnApproachToADoorHeadsForItsNearerApproachPoint) {
    CGameSprite* mover = Creature(CPoint(12, 10), ENEMY);
    auto* door = Make<CGameDoor>(Centre(CPoint(20, 20)));
    // Distance counts in cells here. From (12, 10) the first point is 2 across and 20 down, about
    // 20.1 cells, and the second is 18 across. In plain pixels the first would be nearer, about
    // 242 against 288, because a cell is less high than wide.
    door->m_ptWalkToUse[0] = Centre(CPoint(10, 30));
    door->m_ptWalkToUse[1] = Centre(CPoint(30, 10));
    Order(mover, CAIAction(CAIAction::MOVETOOBJECT, CPoint(0, 0), 0, 0));
    mover->m_nSearchPause = 0;
    EXPECT_EQ(mover->MoveToObject(door), CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_EQ(mover->m_ptMoveDestination, Centre(CPoint(30, 10)));
    ASSERT_NE(mover->m_pSearchRequest, nullptr);
    // The search is given the door itself as its one target, though the destination is the
    // approach point.
    EXPECT_EQ(mover->m_pSearchRequest->m_nTargetIds, 1);
    EXPECT_EQ(mover->m_pSearchRequest->m_pTargetIds[0], door->m_id);
    // Beside the first approach point it has arrived, although the door is far.
    mover->JumpToPoint(Centre(CPoint(11, 28)), 1, 0, 0, 0);
    EXPECT_EQ(mover->MoveToObject(door), CGameAIBase::ACTION_DONE);
    Frame();
}

TEST_F(MovingTo, AnOffsetApproachAimsBesideTheObjectAndATargetOffTheMapFails) {
    CGameSprite* mover = Creature(CPoint(10, 10), ENEMY);
    // A creature in the back list has no place on the search map, so a plain approach has nothing
    // to search for and fails at once.
    auto* lying = Make<CGameSprite>(Centre(CPoint(30, 10)), CGameObject::LIST_BACK);
    ASSERT_FALSE(lying->OnSearchMap());
    Order(mover, CAIAction(CAIAction::MOVETOOBJECT, CPoint(0, 0), 0, 0));
    mover->m_nSearchPause = 0;
    EXPECT_EQ(mover->MoveToObject(lying), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(mover->m_pSearchRequest, nullptr);
    // 386 walks to a point beside it instead, which needs no object on the map.
    Order(mover, CAIAction(386, CPoint(-32, 24), 0, 0));
    mover->m_nSearchPause = 0;
    EXPECT_EQ(mover->MoveToObject(lying), CGameAIBase::ACTION_INTERRUPTABLE);
    ASSERT_NE(mover->m_pSearchRequest, nullptr);
    // The action's point is a pixel offset from the object: 32 left and 24 down, two cells each
    // way.
    EXPECT_EQ(mover->m_ptMoveDestination, CPoint(Centre(CPoint(30, 10)).x - 32, Centre(CPoint(30, 10)).y + 24));
    // The request names a point and no object, which is why this approach works where the plain
    // one failed.
    EXPECT_EQ(mover->m_pSearchRequest->m_nTargetIds, 0);
    EXPECT_EQ(mover->m_pSearchRequest->m_nTargetPoints, 1);
    EXPECT_EQ(mover->MoveToObject(nullptr), CGameAIBase::ACTION_ERROR);
    Frame();
}

TEST_F(MovingTo, ABurrowerHidesFirstAndAsksForItsPathOnlyOnceUnderground) {
    CGameSprite* burrower = Creature(CPoint(10, 10), ENEMY);
    // The animation id is what makes the creature a burrower, so it is set before any order is
    // given.
    burrower->m_animation->m_animationID = 0x3001;
    const CPoint dest = Centre(CPoint(40, 10));
    struct Case {
        int16_t id;
        int16_t running;
    };
    // Both kinds of move go through the same steps. They differ only in the value returned while
    // they wait.
    for (const Case& c : {Case{CAIAction::MOVETOPOINT, CGameAIBase::ACTION_INTERRUPTABLE},
                          Case{CAIAction::MOVETOPOINTNOINTERRUPT, CGameAIBase::ACTION_NORMAL}}) {
        // Each round starts above ground and standing ready, because the round before has left the
        // creature below.
        KitAnimation(burrower)->m_bAboveGround = 1;
        burrower->SetSequence(CGameSprite::SEQ_READY);
        DropMessages();
        Order(burrower, Move(c.id, dest));
        // The first run only posts the change to the hide sequence. The path has to wait, or the
        // creature would set off while still above ground.
        EXPECT_EQ(Run(burrower), c.running);
        EXPECT_EQ(burrower->m_pSearchRequest, nullptr);
        ASSERT_EQ(Queued<CMessageSetSequence>().size(), 1u);
        Pump();
        EXPECT_EQ(burrower->m_nSequence, CGameSprite::SEQ_HIDE);
        EXPECT_EQ(Run(burrower), c.running);
        EXPECT_TRUE(Queued<CMessageSetSequence>().empty()) << "asked once";
        // Below, while the hide still plays, it waits; then it searches.
        KitAnimation(burrower)->m_bAboveGround = 0;
        EXPECT_EQ(Run(burrower), c.running);
        EXPECT_EQ(burrower->m_pSearchRequest, nullptr);
        // Being below is not enough. The request comes only after the hide sequence has given way
        // to another one.
        burrower->SetSequence(CGameSprite::SEQ_HEAD_TURN);
        EXPECT_EQ(Run(burrower), c.running);
        EXPECT_NE(burrower->m_pSearchRequest, nullptr);
        burrower->DropSearchRequest();
    }
    // The approach routine hides the same way.
    KitAnimation(burrower)->m_bAboveGround = 1;
    Order(burrower, Move(CAIAction::MOVETOPOINT, dest));
    EXPECT_EQ(burrower->MoveToPoint(dest), CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_EQ(burrower->m_pSearchRequest, nullptr);
    Frame();
}

namespace {

// The world with a second loaded area "AR0200" and a travel region toward it in the first.
class ChasingAcross : public MovingTo {
  protected:
    static constexpr const char* OTHER = "AR0200";
    void SetUp() override {
        MovingTo::SetUp();
        m_other = OtherArea(OTHER);
        m_region = Make<CGameTrigger>(Centre(CPoint(40, 10)), CGameObject::LIST_BACK);
        m_region->m_triggerType = 2;
        // The region covers cells 39 to 41 across and 9 to 11 down, around its own position at
        // (40, 10).
        m_region->m_rBounding = CRect(39 * 16, 9 * 12, 42 * 16, 12 * 12);
        m_region->m_newArea = OTHER;
        m_region->m_newEntryPoint = "Nowhere";
        m_fled = Make<CGameSprite>();
        // The target stands in the other area, so whoever approaches it from the first one has to
        // go through the region.
        m_fled->AddToArea(m_other, Centre(CPoint(5, 5)), 0, CGameObject::LIST_FRONT);
        m_other->SortLists();
    }
    CGameArea* m_other = nullptr;
    CGameTrigger* m_region = nullptr;
    CGameSprite* m_fled = nullptr;
};

} // namespace

TEST_F(ChasingAcross, MembersAndFamiliarsGiveUpAtOnceAndOthersChaseForAHundredAndFiftyTicks) {
    CGameSprite* member = Creature(CPoint(10, 10), PC);
    JoinParty(member);
    CGameSprite* familiar = Creature(CPoint(10, 20), ENEMY);
    // Familiars are known by their id in this list. Being an ENEMY makes no difference: like a
    // party member, this creature does not follow into another area.
    m_game->m_lstFamiliars.AddTail(familiar->m_id);
    CGameSprite* hunter = Creature(CPoint(10, 30), ENEMY);
    // This creature is made but put into no area, so there is nowhere to chase it to.
    CGameSprite* nowhere = Make<CGameSprite>();
    for (CGameSprite* creature : {member, familiar}) {
        Order(creature, CAIAction(CAIAction::MOVETOOBJECT, CPoint(0, 0), 0, 0));
        EXPECT_EQ(creature->MoveToObject(m_fled), CGameAIBase::ACTION_ERROR);
        // -1 means no region was chosen, so the two give up before they look for a way across.
        EXPECT_EQ(creature->m_transitionId, -1);
    }
    Order(hunter, CAIAction(CAIAction::MOVETOOBJECT, CPoint(0, 0), 0, 0));
    EXPECT_EQ(hunter->MoveToObject(nowhere), CGameAIBase::ACTION_ERROR) << "a target in no area";
    // The order is given afresh after the failed approach, so that the chase starts from the
    // beginning.
    Order(hunter, CAIAction(CAIAction::MOVETOOBJECT, CPoint(0, 0), 0, 0));
    for (int tick = 1; tick <= CGameSprite::CROSSAREACHASEMAX; ++tick) {
        // The mark is set again before each call, which shows that every tick of the chase clears
        // it and not just the first. The chase also returns ACTION_NORMAL, although a plain
        // approach within one area can be interrupted.
        m_area->m_bChasePending = 1;
        ASSERT_EQ(hunter->MoveToObject(m_fled), CGameAIBase::ACTION_NORMAL) << tick;
        EXPECT_EQ(m_area->m_bChasePending, 0);
    }
    EXPECT_EQ(hunter->m_transitionId, m_region->m_id);
    EXPECT_NE(hunter->m_pSearchRequest, nullptr) << "it walks to the region";
    // The call after the last permitted tick gives up, even though the walk to the region is still
    // under way.
    EXPECT_EQ(hunter->MoveToObject(m_fled), CGameAIBase::ACTION_ERROR);
    // Once the target stands in its own area again the count starts over.
    Order(hunter, CAIAction(CAIAction::MOVETOOBJECT, CPoint(0, 0), 0, 0));
    // A count partly used up is set by hand. One approach to a creature in the same area brings it
    // back to 0, so separate chases do not add up.
    hunter->m_nCrossAreaChase = 100;
    CGameSprite* near = Creature(CPoint(30, 30), ENEMY);
    hunter->MoveToObject(near);
    EXPECT_EQ(hunter->m_nCrossAreaChase, 0);
    Frame();
}
