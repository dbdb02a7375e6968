/*
 * Checks how creatures leave an area: when they vanish, where they head while still in view, and
 * what they fall back to when the way is blocked. The fixture fixes the area, the view and the
 * sprite size, so targets can be worked out in pixels. Most tests set an escape action, run a
 * single tick through Execute or ExecuteAction, and read the creature's removal flag, its current
 * action's point or its search request. Later ticks are reached by writing m_actionTickCount
 * directly instead of running the ticks between.
 */
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <vector>

#include "CrowdWorldTest.h"
#include "LogCapture.h"
#include "net/cmessagecreature.h"

namespace {

// An area of 100 x 100 cells (1600 x 1200 pixels) seen through a view of 640 x 480 from
// (320, 240): the middle of the view is (640, 480).
class Escaping : public CCrowdWorldTest {
  protected:
    static constexpr int32_t SPRITE_WIDTH = 40;
    static constexpr int32_t SPRITE_HEIGHT = 60;

    void SetUp() override {
        CCrowdWorldTest::SetUp();
        SetEdgedArea(100, 100);
        SetView(CPoint(320, 240), 640, 480);
    }
    // A creature of personal space 1 whose frames are 40 x 60 pixels.
    CGameSprite* Runner(const CPoint& cell, uint8_t enemyAlly = NEUTRAL) {
        Looks small;
        small.personalSpace = 1;
        CGameSprite* runner = Member(cell, enemyAlly, small);
        // The frame's bounds are inclusive: -20 to 19 is 40 pixels across and -59 to 0 is 60 down,
        // matching SPRITE_WIDTH and SPRITE_HEIGHT.
        Animation(runner)->m_fxRect = CRect(-20, -59, 19, 0);
        return runner;
    }
    static CAIAction Escape(int16_t id, int32_t int1 = 0) { return CAIAction(id, CPoint(-1, -1), int1, 0); }
    // Walls over every cell of the rectangle (inclusive).
    static void AddWalls(std::vector<CPoint>& walls, int32_t left, int32_t top, int32_t right, int32_t bottom) {
        // Cells are appended to what the list already holds, so several calls build up one set of
        // walls.
        for (int32_t y = top; y <= bottom; ++y)
            for (int32_t x = left; x <= right; ++x)
                walls.push_back(CPoint(x, y));
    }
};

} // namespace

TEST_F(Escaping, ACreatureNobodySeesIsGoneOnItsFirstTick) {
    CGameSprite* runner = Runner(CPoint(40, 40));
    // Cell (40, 40) has its centre at pixel (648, 486), inside the view, so the countdown of 0 is
    // what makes the creature vanish and not its position.
    runner->m_nVisibleCountdown = 0;
    EXPECT_EQ(Execute(runner, Escape(CAIAction::ESCAPEAREA)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(runner->m_bRemoveSelf, 1);

    // With a destination it goes there instead: here a point of its own area.
    CGameSprite* traveller = Runner(CPoint(40, 50));
    traveller->m_nVisibleCountdown = 0;
    CAIAction away = Escape(CAIAction::ESCAPEAREA);
    // The area name goes in m_string1 and the arrival point, in pixels, in m_int1 and m_int2.
    away.m_string1 = "AR0100";
    away.m_int1 = Centre(CPoint(70, 70)).x;
    away.m_int2 = Centre(CPoint(70, 70)).y;
    EXPECT_EQ(Execute(traveller, away), CGameAIBase::ACTION_DONE);
    // Arriving somewhere replaces removal: the creature survives and its escaping mark is cleared.
    EXPECT_EQ(traveller->m_bRemoveSelf, 0);
    EXPECT_EQ(CGameSprite::CellOf(traveller->m_pos), CPoint(70, 70));
    EXPECT_EQ(traveller->m_bEscapingArea, 0) << "it escaped";
}

TEST_F(Escaping, AnEscapingCreatureIsMarkedAndExpiresOnceOutOfSight) {
    CGameSprite* runner = Runner(CPoint(40, 40));
    runner->SetCurrAction(Escape(276));
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_EQ(runner->ExecuteAction(), CGameAIBase::ACTION_NORMAL);
        ++runner->m_actionTickCount;
    }
    EXPECT_EQ(runner->m_bEscapingArea, 1) << "it keeps out of conversations";
    EXPECT_EQ(runner->m_removalTime, m_game->m_worldTimer.m_gameTime) << "it expires once out of sight";
}

TEST_F(Escaping, TheTimedEscapeEndsAfterItsSecondsAndTheOthersAfter120Ticks) {
    struct Case {
        int16_t id;
        int32_t int1;
        int16_t lastRunning; // the last action tick that does not finish
    };
    // ESCAPEAREADESTROY counts m_int1 in seconds of 15 ticks, so 4 seconds run through tick 59 and
    // end at tick 60. ESCAPEAREA is given the same 4 and still runs to 119, which shows that it
    // does not take its limit from there.
    const Case cases[] = {{CAIAction::ESCAPEAREADESTROY, 4, 59}, {CAIAction::ESCAPEAREA, 4, 119}, {276, 0, 119}};
    for (const Case& c : cases) {
        CGameSprite* runner = Runner(CPoint(40, 40));
        runner->SetCurrAction(Escape(c.id, c.int1));
        runner->m_actionTickCount = c.lastRunning;
        EXPECT_EQ(runner->ExecuteAction(), CGameAIBase::ACTION_NORMAL) << c.id;
        EXPECT_EQ(runner->m_bRemoveSelf, 0);
        runner->m_actionTickCount = static_cast<int16_t>(c.lastRunning + 1);
        EXPECT_EQ(runner->ExecuteAction(), CGameAIBase::ACTION_DONE) << c.id;
        EXPECT_EQ(runner->m_bRemoveSelf, 1) << c.id;
        runner->m_bRemoveSelf = 0;
        runner->RemoveFromArea();
    }
    // Zero seconds leave no tick to run, so the creature is removed on the first one.
    CGameSprite* now = Runner(CPoint(40, 40));
    EXPECT_EQ(Execute(now, Escape(CAIAction::ESCAPEAREADESTROY, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(now->m_bRemoveSelf, 1);
}

TEST_F(Escaping, ACreatureOutsideTheViewIsGoneAtOnce) {
    // The centre of cell (10, 10) is pixel (168, 126), left of and above the view's corner at
    // (320, 240) by more than a sprite's size.
    CGameSprite* runner = Runner(CPoint(10, 10));
    EXPECT_EQ(Execute(runner, Escape(276)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(runner->m_bRemoveSelf, 1);
}

// The nearer edges of the view, one sprite beyond them; the area's border turns a target that
// would lie beyond it to the other side.
TEST_F(Escaping, ItHeadsOneSpriteBeyondTheNearerEdgesOfTheView) {
    struct Case {
        CPoint view;
        CPoint cell;
        CPoint target;
    };
    // The centre of cell (25, 25) is (408, 306), left of and above the view's middle (640, 480),
    // so it heads for the top left; (55, 50) lies at (888, 606) and heads for the bottom right. In
    // the last case the top left target would be (-40, -60), outside the area, so both coordinates
    // switch to the far edges: 640 + 40 and 480 + 60.
    const Case cases[] = {
        {CPoint(320, 240), CPoint(25, 25), CPoint(320 - SPRITE_WIDTH, 240 - SPRITE_HEIGHT)},
        {CPoint(320, 240), CPoint(55, 50), CPoint(960 + SPRITE_WIDTH, 720 + SPRITE_HEIGHT)},
        {CPoint(0, 0), CPoint(6, 8), CPoint(640 + SPRITE_WIDTH, 480 + SPRITE_HEIGHT)},
    };
    for (const Case& c : cases) {
        SetView(c.view, 640, 480);
        CGameSprite* runner = Runner(c.cell);
        runner->SetCurrAction(Escape(276));
        // Clearing the pause lets the creature ask for a path on this same tick, which the search
        // request below depends on.
        runner->m_nSearchPause = 0;
        EXPECT_EQ(runner->ExecuteAction(), CGameAIBase::ACTION_NORMAL);
        EXPECT_EQ(runner->m_curAction.m_point, c.target) << c.cell.x << "," << c.cell.y;
        EXPECT_NE(runner->m_pSearchRequest, nullptr) << "it walks there";
        EXPECT_EQ(runner->m_destination, c.target);
        runner->RemoveFromArea();
    }
}

// Near edge, opposite edge, then a scan along the view's edges; the scan is remembered.
TEST_F(Escaping, BlockedEdgesFallBackToTheOppositeEdgeThenToAFullScan) {
    std::vector<CPoint> walls;
    // The near target (280, 180) falls in cell (17, 15) and the view's own corner (320, 240) in
    // cell (20, 20), both inside this block, while the runner stands just below it in row 25.
    AddWalls(walls, 10, 8, 26, 24); // hides the near edge's target and the way back from it
    SetEdgedArea(100, 100, walls);
    CGameSprite* runner = Runner(CPoint(25, 25));
    EXPECT_EQ(Execute(runner, Escape(276)), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(runner->m_curAction.m_point, CPoint(960, 720)) << "the opposite corner of the view";
    EXPECT_EQ(runner->m_curAction.m_int2, 0);
    runner->RemoveFromArea();

    // The list still holds the first block. This one covers cell (60, 60), where the opposite
    // corner (960, 720) lies, so both earlier choices are now closed.
    AddWalls(walls, 50, 50, 70, 70); // and the opposite one
    SetEdgedArea(100, 100, walls);
    runner = Runner(CPoint(25, 25));
    EXPECT_EQ(Execute(runner, Escape(276)), CGameAIBase::ACTION_NORMAL);
    // Pixel (320, 720) is cell (20, 60), clear of both blocks.
    EXPECT_EQ(runner->m_curAction.m_point, CPoint(320, 720)) << "the first open point along the view's edges";
    EXPECT_EQ(runner->m_curAction.m_int2, 1) << "a full scan was made";
}

// A plan whose target lies in sight is made again every 16 ticks; between them, or while the
// target is out of sight, the walk goes on.
TEST_F(Escaping, ItPlansAgainEverySixteenTicksWhileItsTargetIsInSight) {
    CGameSprite* runner = Runner(CPoint(25, 25));
    runner->SetCurrAction(Escape(276));
    const std::vector<int32_t> steps = Steps({CPoint(25, 25), CPoint(26, 25), CPoint(27, 25)});
    // The view spans (320, 240) to (960, 720), so (500, 500) is in sight and (100, 100) is not.
    // Tick 5 is between plans, tick 16 is due, and tick 32 is due as well but keeps its plan
    // because the target is out of sight.
    for (const auto& [tick, point, replanned] :
         {std::tuple{int16_t(5), CPoint(500, 500), false}, std::tuple{int16_t(16), CPoint(500, 500), true},
          std::tuple{int16_t(32), CPoint(100, 100), false}}) {
        // A fresh path is set on every pass, so the creature has a walk under way that it can go
        // on with.
        ASSERT_TRUE(runner->SetPath(steps.data(), static_cast<int16_t>(steps.size())));
        runner->m_actionTickCount = tick;
        // The point is planted by hand; a new plan overwrites it, so any change afterwards means
        // the creature planned again.
        runner->m_curAction.m_point = point;
        EXPECT_EQ(runner->ExecuteAction(), CGameAIBase::ACTION_NORMAL);
        EXPECT_EQ(runner->m_curAction.m_point != point, replanned) << tick;
    }
}

TEST_F(Escaping, TheEscapeToAnObjectWalksToItAndTheOthersToTheNearestTravelRegion) {
    CGameSprite* runner = Runner(CPoint(30, 30));
    CGameSprite* friendly = Runner(CPoint(45, 30));
    CAIAction toObject = Escape(277);
    // The target is given by its id alone, in the last field; the other fields stay 0.
    toObject.m_object = CAIObjectType(0, 0, 0, 0, 0, 0, 0, friendly->m_id);
    runner->SetCurrAction(toObject);
    runner->m_nSearchPause = 0;
    EXPECT_EQ(runner->ExecuteAction(), CGameAIBase::ACTION_NORMAL);
    ASSERT_NE(runner->m_pSearchRequest, nullptr);
    // A search toward an object or region carries target ids; a search toward a plain point leaves
    // this pointer null, as the last part of this test relies on.
    ASSERT_NE(runner->m_pSearchRequest->m_pTargetIds, nullptr);
    EXPECT_EQ(runner->m_pSearchRequest->m_pTargetIds[0], friendly->m_id);

    CGameTrigger* region = TravelRegion(CRect(40, 40, 44, 44), "AR0200");
    CGameSprite* leaver = Runner(CPoint(30, 38));
    leaver->SetCurrAction(Escape(CAIAction::ESCAPEAREA));
    leaver->m_nSearchPause = 0;
    EXPECT_EQ(leaver->ExecuteAction(), CGameAIBase::ACTION_NORMAL);
    ASSERT_NE(leaver->m_pSearchRequest, nullptr);
    ASSERT_NE(leaver->m_pSearchRequest->m_pTargetIds, nullptr) << "within its visual range";
    EXPECT_EQ(leaver->m_pSearchRequest->m_pTargetIds[0], region->m_id);
    // 276 never looks for regions.
    CGameSprite* edgeward = Runner(CPoint(30, 36));
    edgeward->SetCurrAction(Escape(276));
    edgeward->m_nSearchPause = 0;
    edgeward->ExecuteAction();
    ASSERT_NE(edgeward->m_pSearchRequest, nullptr);
    EXPECT_EQ(edgeward->m_pSearchRequest->m_pTargetIds, nullptr);
}

TEST_F(Escaping, ADestinationWithAPathInItsNameIsRefused) {
    CLogCapture log;
    CGameSprite* runner = Runner(CPoint(40, 40));
    // The countdown of 0 would send a creature with an accepted name to its destination on this
    // tick, so staying in cell (40, 40) shows that the name stopped it.
    runner->m_nVisibleCountdown = 0;
    CAIAction away = Escape(CAIAction::ESCAPEAREA);
    away.m_string1 = "../AR01";
    EXPECT_EQ(Execute(runner, away), CGameAIBase::ACTION_ERROR);
    EXPECT_TRUE(log.HasPart("refused"));
    EXPECT_EQ(CGameSprite::CellOf(runner->m_pos), CPoint(40, 40));
}

TEST_F(Escaping, AnEscapingPartyMemberLeavesThePartyOnItsFirstTick) {
    CGameSprite* protagonist = Runner(CPoint(30, 30), CAIObjectType::EA_PC);
    CGameSprite* member = Runner(CPoint(40, 40), CAIObjectType::EA_PC);
    // The party is put together by hand, so portraits, character count and the area's party count
    // have to agree before the member leaves.
    m_game->m_characterPortraits[0] = protagonist->m_id;
    m_game->m_characterPortraits[1] = member->m_id;
    m_game->m_characterFixedOrder[0] = protagonist->m_id;
    m_game->m_nCharacters = 2;
    m_area->m_nPartyCount = 2;

    // The member stands within the view, so it does not vanish on this tick: it leaves the party
    // and the action carries on.
    EXPECT_EQ(Execute(member, Escape(CAIAction::ESCAPEAREA)), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(m_game->GetCharacterPortraitNum(member->m_id), -1);
    EXPECT_EQ(m_game->m_nCharacters, 1);
    EXPECT_EQ(member->m_typeAI.m_enemyAlly, CAIObjectType::EA_NEUTRAL) << "it is a creature of the world again";
    // The one who stays keeps portrait 0; only the leaver's place is given up.
    EXPECT_EQ(m_game->GetCharacterPortraitNum(protagonist->m_id), 0);
    EXPECT_EQ(member->m_bEscapingArea, 1) << "and goes on escaping";
}
