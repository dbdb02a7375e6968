/*
 * Checks CGameSprite::JumpToPoint and the jump actions that lead to it: where a creature lands,
 * and what happens to its path, footprint, bump, ready sound and followers. Each test puts
 * creatures in one shared area, jumps them, then reads their position, the dynamic layer of the
 * search map, the map screen's party mask or the message queue. Position and footprint change
 * during the call, while queued messages take effect only when Pump runs, so where a test calls
 * Pump matters. Tests that walk a case table take each creature's footprint and then the creature
 * away before the next round.
 */
#include "SpriteWorldTest.h"
#include "TestAnimation.h"
#include "creature/cderivedstats.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "screens/vanscreenmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The world's 160 x 160-cell area, its pixel size matching its search map.
class Jumping : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        // A search cell is 16 x 12 pixels, so 160 cells each way make 2560 x 1920 pixels. The base
        // SetUp has to run first, because m_area is dereferenced here.
        m_area->m_cVantorix.m_areaSize = CSize(OPEN_MAP_CELLS * 16, OPEN_MAP_CELLS * 12);
    }
    void TearDown() override {
        // Cleared before the base class takes its world down, so the map screen does not stay the
        // active engine after the test.
        m_app->m_pActiveEngine = nullptr;
        CSpriteWorldTest::TearDown();
    }
    // The area map screen is the one shown.
    CScreenMap* ShowAreaMap() {
        // The screen is created on first use and reused afterwards; callers get a pointer that the
        // application object keeps holding.
        if (m_app->m_pEngineMap == nullptr) m_app->m_pEngineMap = new CScreenMap();
        m_app->m_pActiveEngine = m_app->m_pEngineMap;
        return m_app->m_pEngineMap;
    }
    // Returns a copy, one byte per cell, so a snapshot taken before a jump keeps its values while
    // the live layer changes.
    std::vector<uint8_t> DynamicLayer() const {
        const CSearchBitmap& map = m_area->m_searchBitmap;
        const size_t cells = static_cast<size_t>(map.m_size.cx) * static_cast<size_t>(map.m_size.cy);
        return std::vector<uint8_t>(map.m_pDynamic, map.m_pDynamic + cells);
    }
    // A walker with a path of three cells eastward.
    CGameSprite* Walker(const CPoint& cell) {
        CGameSprite* walker = Creature(cell);
        const std::vector<int32_t> steps = Steps({cell, CPoint(cell.x + 1, cell.y), CPoint(cell.x + 2, cell.y)});
        // The 3 is the number of cells in the path, the start cell included, and must match the
        // list built above.
        EXPECT_TRUE(walker->SetPath(steps.data(), 3));
        return walker;
    }
    static CPoint CellOf(const CPoint& point) { return CGameSprite::CellOf(point); }
    // True for the top left pixel of a cell: (64, 60) is the corner of cell (4, 5), while (66, 60)
    // is no corner.
    static bool OnCorner(const CPoint& point) { return point.x % 16 == 0 && point.y % 12 == 0; }
};

// Both values of the exact argument are tried, with the walkers in rows 15 and 10 so that they do
// not share a cell. The path is compared by pointer, which also catches a path that was dropped
// and rebuilt.
TEST_F(Jumping, AJumpOntoItsOwnSpotMovesNothingKeepsThePathAndLeavesTheMapAlone) {
    CScreenMap* map = ShowAreaMap();
    for (int exact : {1, 0}) {
        CGameSprite* walker = Walker(CPoint(10, 10 + 5 * exact));
        JoinParty(walker);
        const CPoint spot = walker->m_pos;
        const int32_t* path = walker->m_pPath;
        const std::vector<uint8_t> before = DynamicLayer();
        EXPECT_EQ(walker->JumpToPoint(spot, 1, 1, 0, exact), CGameAIBase::ACTION_DONE);
        // Pumped before the path is compared, since a wrongly queued path drop would not show
        // until it was delivered.
        Pump();
        EXPECT_EQ(walker->m_pos, spot) << exact;
        EXPECT_EQ(walker->m_pPath, path) << exact;
        EXPECT_EQ(DynamicLayer(), before) << exact;
        EXPECT_EQ(map->m_nPartyUpdateMask, 0u) << exact;
    }
    // A real move of a member marks every party slot for the map, and drops the path.
    CGameSprite* walker =
        m_game->m_nCharacters > 0 ? CGameSprite::FindByHandle(m_game->m_characterPortraits[0]) : nullptr;
    ASSERT_NE(walker, nullptr);
    walker->JumpToPoint(Centre(CPoint(40, 40)), 1, 1, 0, 0);
    // Two walkers joined the party in the loop, hence bits 0 and 1. The mask is set during the
    // jump itself, while the path goes only once the message is pumped.
    EXPECT_EQ(map->m_nPartyUpdateMask, 0x3u);
    Pump();
    EXPECT_EQ(walker->m_pPath, nullptr);
}

// The same mask is read after three jumps. The last one, by a party member with the option off,
// sets bit 0 and so proves that the two zeros before it were not due to a screen that is never
// told.
TEST_F(Jumping, ThePausingMapOptionKeepsTheAreaMapFromBeingToldInASinglePlayerGame) {
    CScreenMap* map = ShowAreaMap();
    CGameSprite* member = Creature(CPoint(10, 10), PC);
    JoinParty(member);
    m_game->m_options.m_bPausingMap = 1;
    member->JumpToPoint(Centre(CPoint(30, 30)), 1, 0, 0, 0);
    EXPECT_EQ(map->m_nPartyUpdateMask, 0u);
    // Nor is it told of creatures outside the party.
    m_game->m_options.m_bPausingMap = 0;
    Creature(CPoint(50, 50))->JumpToPoint(Centre(CPoint(60, 60)), 1, 0, 0, 0);
    EXPECT_EQ(map->m_nPartyUpdateMask, 0u);
    member->JumpToPoint(Centre(CPoint(35, 35)), 1, 0, 0, 0);
    EXPECT_EQ(map->m_nPartyUpdateMask, 0x1u);
}

// The wall is a single cell, so the eight cells around it are open and the nearest one is exactly
// one step away. Either the do-not-jump stat or the exact argument is enough to keep the creature
// on the requested point, wall or not.
TEST_F(Jumping, IntoAWallItLandsOnTheCornerOfTheNearestOpenCellUnlessItMayNotJump) {
    const CPoint wall(20, 20);
    SetSearchMap(OPEN_MAP_CELLS, OPEN_MAP_CELLS, {wall});
    struct Case {
        int doNotJump;
        int exact;
        bool onThePoint;
    };
    const Case cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}};
    for (const Case& c : cases) {
        CGameSprite* jumper = Creature(CPoint(5, 5));
        jumper->GetActiveStats().SetAtOffset(CDerivedStats::OFFSET_DONOTJUMP, c.doNotJump);
        // Shifted off the centre, so the landing check shows that the very pixel asked for is kept
        // and not just some fixed spot of the cell.
        const CPoint target(Centre(wall).x + 3, Centre(wall).y + 2);
        jumper->JumpToPoint(target, 1, 0, 0, c.exact);
        if (c.onThePoint) {
            EXPECT_EQ(jumper->m_pos, target) << c.doNotJump << c.exact;
        } else {
            const CPoint cell = CellOf(jumper->m_pos);
            EXPECT_TRUE(OnCorner(jumper->m_pos)) << jumper->m_pos.x << "," << jumper->m_pos.y;
            EXPECT_NE(cell, wall);
            // The larger of the two axis distances counts a diagonal neighbour as one step: cell
            // (19, 21) gives max(1, 1) = 1.
            EXPECT_EQ(std::max(std::abs(cell.x - wall.x), std::abs(cell.y - wall.y)), 1);
        }
        // The footprint moved with it.
        EXPECT_NE(Dynamic(CellOf(jumper->m_pos)) & CSearchBitmap::OCCUPIED, 0);
        EXPECT_EQ(Dynamic(CPoint(5, 5)) & CSearchBitmap::OCCUPIED, 0);
        // The next round creates its creature on cell (5, 5) and aims at the same wall, so a
        // footprint left behind would change the search for an open cell.
        jumper->RemoveObjectSearch();
        jumper->RemoveFromArea();
    }
}

// A point outside is moved to the nearest edge cell and the creature stands on that cell's corner.
// For (-50, 66), x is held to column 0 and y falls in row 66 / 12 = 5, which gives (0, 60).
TEST_F(Jumping, PointsOutsideTheAreaAreHeldToItsEdgeCellsBeforeTheSearch) {
    const int32_t width = OPEN_MAP_CELLS * 16;
    const int32_t height = OPEN_MAP_CELLS * 12;
    struct Case {
        CPoint point;
        int exact;
        CPoint landing;
    };
    // The point (-15, -11) matters because C++ division rounds toward zero, so -15 / 16 is 0 and
    // would pass for column 0. The INT32 limits catch arithmetic that overflows. The last row is
    // the largest point still inside, and an exact jump must leave it as it is.
    const Case cases[] = {
        {{-50, 66}, 0, {0, 60}},
        {{66, -1}, 0, {64, 0}},
        {{-15, -11}, 1, {0, 0}},
        {{width, 66}, 0, {width - 16, 60}},
        {{width + 1000, height + 1000}, 0, {width - 16, height - 12}},
        {{-100000, -100000}, 0, {0, 0}},
        {{INT32_MIN, INT32_MAX}, 0, {0, height - 12}},
        // Even an exact jump does not leave the area.
        {{-50, 66}, 1, {0, 60}},
        {{width + 5, 66}, 1, {width - 16, 60}},
        {{width - 1, height - 1}, 1, {width - 1, height - 1}},
    };
    for (const Case& c : cases) {
        CGameSprite* jumper = Creature(CPoint(80, 80));
        EXPECT_EQ(jumper->JumpToPoint(c.point, 1, 0, 0, c.exact), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(jumper->m_pos, c.landing) << c.point.x << "," << c.point.y << " exact " << c.exact;
        jumper->RemoveObjectSearch();
        jumper->RemoveFromArea();
    }
}

TEST_F(Jumping, AFlierLeavesTheSearchMapAlone) {
    auto* flier = Make<CGameSprite>(Centre(CPoint(10, 10)), CGameObject::LIST_FLIGHT);
    // Taken after the flier was created, so whatever its creation did to the map is already part
    // of the snapshot.
    const std::vector<uint8_t> before = DynamicLayer();
    flier->JumpToPoint(Centre(CPoint(30, 30)), 1, 0, 0, 0);
    EXPECT_EQ(flier->m_pos, Centre(CPoint(30, 30)));
    EXPECT_EQ(DynamicLayer(), before);
    // A walker's jump does change it: the comparison sees footprints.
    Creature(CPoint(50, 50))->JumpToPoint(Centre(CPoint(60, 60)), 1, 0, 0, 0);
    EXPECT_NE(DynamicLayer(), before);
}

TEST_F(Jumping, TownStaticsLookForTheirCellWithTheVisibleTerrainTable) {
    // Terrain 8 stops walkers but not sight.
    const CPoint glass(30, 30);
    std::vector<uint8_t> pixels(OPEN_MAP_CELLS * OPEN_MAP_CELLS, OPEN_TERRAIN);
    // Cells are stored row by row, so cell (30, 30) is at index 30 * 160 + 30 = 4830.
    pixels[glass.y * OPEN_MAP_CELLS + glass.x] = 8;
    m_area->m_searchBitmap.SetPixels(m_area, pixels.data(), OPEN_MAP_CELLS, OPEN_MAP_CELLS, 4);
    struct Case {
        uint16_t animation;
        bool onThePoint;
    };
    // The two accepted values are the ends of the range 0x4400 to 0x4FFF, and 0x43FF and 0x5000
    // lie just outside it. Inside the range the glass cell counts as open and the creature stays
    // on the point; outside, it is moved away.
    const Case cases[] = {{0x4400, true}, {0x4FFF, true}, {0x43FF, false}, {0x5000, false}, {0x1000, false}};
    for (const Case& c : cases) {
        CGameSprite* creature = Creature(CPoint(5, 5));
        creature->m_animation->m_animationID = c.animation;
        creature->JumpToPoint(Centre(glass), 1, 0, 0, 0);
        EXPECT_EQ(creature->m_pos == Centre(glass), c.onThePoint) << std::hex << c.animation;
        creature->RemoveObjectSearch();
        creature->RemoveFromArea();
    }
}

// A creature controlled by this machine keeps its path until the queued message is pumped. One
// controlled by another player loses it within the call, and no message is queued.
TEST_F(Jumping, ThePathIsDroppedByMessageWhereControlledAndDirectlyElsewhere) {
    CGameSprite* here = Walker(CPoint(10, 10));
    here->JumpToPoint(Centre(CPoint(40, 40)), 0, 0, 0, 0);
    EXPECT_EQ(Queued<CMessageDropPath>().size(), 1u);
    Pump();
    EXPECT_EQ(here->m_pPath, nullptr);

    OpenSession(true);
    CGameSprite* remote = Walker(CPoint(10, 20));
    remote->m_remotePlayerID = CLIENT_PLAYER;
    remote->JumpToPoint(Centre(CPoint(40, 50)), 0, 0, 0, 0);
    EXPECT_EQ(remote->m_pPath, nullptr);
    EXPECT_TRUE(Queued<CMessageDropPath>().empty());
}

// Clearing m_bSpriteUpdateOwed is the sign that the state was sent. That takes both a set send
// argument and a creature controlled by the host, so each of the other two cases leaves one of
// them out.
TEST_F(Jumping, OnlyTheControllingMachineSendsTheCreaturesState) {
    OpenSession(true);
    struct Case {
        int sendUpdate;
        int32_t controller;
        int32_t owedAfter;
    };
    const Case cases[] = {{1, HOST_PLAYER, 0}, {0, HOST_PLAYER, 1}, {1, CLIENT_PLAYER, 1}};
    for (const Case& c : cases) {
        CGameSprite* creature = Creature(CPoint(10, 10));
        creature->m_remotePlayerID = c.controller;
        creature->m_bSpriteUpdateOwed = 1;
        creature->JumpToPoint(Centre(CPoint(20, 20)), c.sendUpdate, 0, 0, 0);
        EXPECT_EQ(creature->m_bSpriteUpdateOwed, c.owedAfter) << c.sendUpdate << " " << c.controller;
        creature->RemoveObjectSearch();
        creature->RemoveFromArea();
    }
}

// The fourth argument of JumpToPoint ends a bump. Without it the count of 4 survives the jump;
// with it the count becomes 0 and the return point (-1, -1).
TEST_F(Jumping, EndBumpEndsARunningBumpAndACreatureWithoutAnAreaCannotJump) {
    CGameSprite* bumped = Creature(CPoint(10, 10));
    bumped->m_nBumpCount = 4;
    bumped->m_ptBumpReturn = CPoint(9, 10);
    bumped->JumpToPoint(Centre(CPoint(12, 10)), 1, 1, 0, 0);
    EXPECT_EQ(bumped->m_nBumpCount, 4);
    bumped->JumpToPoint(Centre(CPoint(14, 10)), 1, 1, 1, 0);
    EXPECT_EQ(bumped->m_nBumpCount, 0);
    EXPECT_EQ(bumped->m_ptBumpReturn, CPoint(-1, -1));

    // Made without a position or list, so it belongs to no area; the jump must report an error
    // before it touches m_pos.
    auto* nowhere = Make<CGameSprite>();
    const CPoint before = nowhere->m_pos;
    EXPECT_EQ(nowhere->JumpToPoint(CPoint(100, 100), 1, 0, 0, 0), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(nowhere->m_pos, before);
}

// READY is the one case that binds the sound, and every other case differs from it in a single
// condition, so a failure points to the condition that is not honoured.
TEST_F(Jumping, TheReadySoundFollowsTheSequenceTheOptionsAndTheAnimation) {
    Serve("RDYSND", 4, "RIFF");
    enum Kind { READY, WALKING, DYING, SILENCED, COMBAT, MEMBER_NO_FOOTSTEPS, NO_SOUND };
    struct Case {
        Kind kind;
        bool bound;
    };
    const Case cases[] = {{READY, true},     {WALKING, false}, {DYING, false},
                          {SILENCED, false}, {COMBAT, false},  {MEMBER_NO_FOOTSTEPS, false},
                          {NO_SOUND, false}};
    // Both options stay set for all cases. READY still gets its sound, which shows that the first
    // counts only in combat and the second only for party members.
    m_game->m_options.m_bDisableFootStepsDuringCombat = 1;
    m_game->m_options.m_soundFootStepsOn = 0;
    for (const Case& c : cases) {
        CGameSprite* creature = Creature(CPoint(10, 10));
        ASSERT_FALSE(creature->m_sndReady.GetResRef().IsValid());
        // Seven bytes are the six letters and the terminating zero.
        if (c.kind != NO_SOUND) std::memcpy(KitAnimation(creature)->m_sndReady, "RDYSND", 7);
        creature->m_nSequence = c.kind == WALKING ? CGameSprite::SEQ_WALK
                                : c.kind == DYING ? CGameSprite::SEQ_DIE
                                                  : CGameSprite::SEQ_READY;
        if (c.kind == SILENCED) creature->GetActiveStats().SetGeneralState(CGameSprite::STATE_SILENCED);
        // The counter belongs to the shared area, so it is written in every round; otherwise the
        // combat value would leak into later cases.
        m_area->m_battleSongCounter = c.kind == COMBAT ? 100 : 0;
        if (c.kind == MEMBER_NO_FOOTSTEPS) JoinParty(creature);
        creature->JumpToPoint(Centre(CPoint(20, 20)), 1, 0, 0, 0);
        EXPECT_EQ(creature->m_sndReady.GetResRef() == CResRef("RDYSND"), c.bound) << c.kind;
        creature->RemoveObjectSearch();
        creature->RemoveFromArea();
    }
}

TEST_F(Jumping, TheProtagonistsJumpTakesItsFamiliarsAlong) {
    CGameSprite* protagonist = Creature(CPoint(10, 10), PC);
    JoinParty(protagonist);
    // The first entry of the fixed order marks the protagonist; joining the party alone is not
    // what the test relies on.
    m_game->m_characterFixedOrder[0] = protagonist->m_id;
    CGameSprite* familiars[] = {Creature(CPoint(12, 10), PC), Creature(CPoint(14, 10), PC)};
    for (CGameSprite* familiar : familiars)
        m_game->m_lstFamiliars.AddTail(familiar->m_id);
    const CPoint destination = Centre(CPoint(60, 60));
    EXPECT_EQ(Execute(protagonist, CAIAction(CAIAction::JUMPTOPOINT, destination, 0, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(protagonist->m_pos, destination);
    Pump();
    for (CGameSprite* familiar : familiars) {
        ASSERT_EQ(QueuedIds(familiar), std::vector<int16_t>{CAIAction::JUMPTOPOINT});
        const CAIAction jump = *familiar->m_queuedActions.GetHead();
        EXPECT_EQ(jump.m_point, destination);
        // Its next tick runs the jump: it lands beside the protagonist, whose cell is taken.
        EXPECT_EQ(Execute(familiar, jump), CGameAIBase::ACTION_DONE);
        const CPoint cell = CellOf(familiar->m_pos);
        // A distance of 2 is allowed because the second familiar may find both the protagonist's
        // cell and the one next to it taken.
        EXPECT_LE(std::max(std::abs(cell.x - 60), std::abs(cell.y - 60)), 2);
        EXPECT_NE(cell, CPoint(60, 60));
    }
    // A familiar's own jump sends nobody anywhere.
    Execute(familiars[0], CAIAction(CAIAction::JUMPTOPOINT, Centre(CPoint(30, 30)), 0, 0));
    // There was no Pump since the familiars ran their jumps, so this covers those jumps as well as
    // the last one.
    EXPECT_TRUE(Queued<CMessageAddAction>().empty());
}

TEST_F(Jumping, JumpingToAnObjectFailsWithoutOneAndLandsBesideIt) {
    CGameSprite* jumper = Creature(CPoint(10, 10));
    CGameSprite* target = Creature(CPoint(50, 50));
    CAIObjectType nobody = target->m_typeAI;
    // Same type as the target but with an instance number that no creature here has, so the lookup
    // finds nobody and the jumper must stay where it is.
    nobody.m_instance = 0x7FFF0001;
    EXPECT_EQ(Execute(jumper, CAIAction(358, nobody, 0, 0, 0)), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(jumper->m_pos, Centre(CPoint(10, 10)));
    EXPECT_EQ(Execute(jumper, CAIAction(358, target->m_typeAI, 0, 0, 0)), CGameAIBase::ACTION_DONE);
    const CPoint cell = CellOf(jumper->m_pos);
    EXPECT_NE(cell, CPoint(50, 50));
    EXPECT_LE(std::max(std::abs(cell.x - 50), std::abs(cell.y - 50)), 2);
}

} // namespace
