// Creatures moving between areas: jumps within and between loaded areas, the session's move
// lists for delayed arrivals and areas that are not loaded, global creatures moved by message,
// the entry cell and list, and walking or fake-walking through travel regions.
#include "TestAnimation.h"
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LogCapture.h"
#include "NetLoopback.h"
#include "SpriteWorldTest.h"
#include "app/ccachestatus.h"
#include "area/careafilecodec.h"
#include "area/cgametrigger.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffect_move.h"
#include "game/cmovelist.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "net/dpwrapper.h"

namespace {

constexpr const char* OTHER = "AR0200";
constexpr const char* ENTRANCE = "FromNorth";
// Cells are 16 by 12 pixels, so the centre is 25 * 16 + 8 = 408 across and 20 * 12 + 6 = 246 down.
// Arrivals are compared with this point exactly, which works because it already is a cell's
// centre.
const CPoint ENTRANCE_POINT(408, 246); // the centre of cell (25, 20)

} // namespace

// Provides two loaded areas: the world's own, m_area, and m_other with one named entrance.
// Creatures start in the first, and the tests read both search maps and both move lists to see
// where they went.
class CreatureMove : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        // The base sets up the game first, since the second area is added to it.
        CSpriteWorldTest::SetUp();
        m_other = OtherArea(OTHER, ENTRANCE, ENTRANCE_POINT);
    }

    // A travel region of the world's area at the cell, 3 cells square, leading to the area's
    // entrance.
    CGameTrigger* Region(const CPoint& cell, const char* area, const char* entrance = ENTRANCE) {
        auto* region = Make<CGameTrigger>(Centre(cell), CGameObject::LIST_BACK);
        region->m_triggerType = 2;
        // Covers the named cell and one cell on each side. Cell (10, 10) gives left 144, top 108,
        // right 192 and bottom 144, which is cells 9 to 11 both ways. Regions at neighbouring
        // cells therefore overlap, which one of the walking tests relies on.
        region->m_rBounding = CRect(cell.x * 16 - 16, cell.y * 12 - 12, cell.x * 16 + 32, cell.y * 12 + 24);
        region->m_newArea = area;
        region->m_newEntryPoint = entrance;
        return region;
    }
    // A value other than zero means that a creature's footprint covers the cell holding the point.
    uint8_t DynamicIn(CGameArea* area, const CPoint& point) const {
        return area->m_searchBitmap.GetDynamic(CGameSprite::CellOf(point));
    }
    static int Entries(const CMoveList& list) { return list.GetCount(); }

    CGameArea* m_other = nullptr;
};

// The area name matches here although its case differs, so the creature is moved within its area
// at once: its footprint goes with it and neither move list is used. The arguments after the point
// are the facing, the delay in ticks, the leave to move a creature that is in no area, and the
// point it comes from.
TEST_F(CreatureMove, AJumpToTheOwnAreaByNameIsAJumpWithinIt) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    const CPoint target = Centre(CPoint(40, 30));
    EXPECT_EQ(creature->JumpToArea("ar0100", target, 4, 0, 0, creature->m_pos), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(creature->m_pArea, m_area);
    EXPECT_EQ(creature->m_pos, target);
    EXPECT_NE(Dynamic(CPoint(40, 30)), 0);
    EXPECT_EQ(Dynamic(CPoint(10, 10)), 0);
    EXPECT_EQ(Entries(m_game->m_moveList) + Entries(m_game->m_moveListDelayed), 0);
}

TEST_F(CreatureMove, AJumpToALoadedAreaTakesTheFootprintAlongAndKeepsTheOrders) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    std::strcpy(creature->m_scriptName, "MOVER");
    creature->AddAction(CAIAction(CAIAction::MOVETOPOINT, CPoint(5, 5), 0, 0));
    const int32_t id = creature->m_id;
    EXPECT_EQ(creature->JumpToArea(OTHER, ENTRANCE_POINT, 12, 0, 0, creature->m_pos), CGameAIBase::ACTION_DONE);
    // Both areas' lists are worked through before the checks, so that the creature is seen after
    // its removal from one area and its arrival in the other have settled. The lookup by id then
    // shows that the removal did not destroy it.
    m_area->SortLists();
    m_other->SortLists();
    ASSERT_EQ(CGameSprite::FindByHandle(id), creature);
    EXPECT_EQ(creature->m_pArea, m_other);
    EXPECT_EQ(creature->m_pos, ENTRANCE_POINT);
    EXPECT_EQ(creature->m_nDirection, 12);
    EXPECT_EQ(creature->m_destination, ENTRANCE_POINT);
    EXPECT_EQ(Dynamic(CPoint(10, 10)), 0);
    EXPECT_NE(DynamicIn(m_other, ENTRANCE_POINT), 0);
    EXPECT_EQ(QueuedIds(creature).size(), 1u);
    // The new area must be able to find the creature by its script name, so the jump has to enter
    // it in that area's own table of names.
    ASSERT_NE(m_other->m_namedCreatures.FindKey("MOVER"), nullptr);
}

// A delay sends the creature through the timed list although its target is loaded. It belongs to
// no area in the meantime, and its old cell is free at once. With a delay of 3 it is still away
// after two updates and arrives on the third.
TEST_F(CreatureMove, ADelayedJumpGoesThroughTheTimedListEvenToALoadedArea) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    const int32_t id = creature->m_id;
    EXPECT_EQ(creature->JumpToArea(OTHER, ENTRANCE_POINT, 0, 3, 0, creature->m_pos), CGameAIBase::ACTION_DONE);
    m_area->SortLists();
    ASSERT_EQ(CGameSprite::FindByHandle(id), creature); // the creature survives its removal
    EXPECT_EQ(creature->m_pArea, nullptr);
    EXPECT_EQ(Dynamic(CPoint(10, 10)), 0);
    ASSERT_EQ(Entries(m_game->m_moveListDelayed), 1);
    EXPECT_EQ(m_game->m_moveListDelayed.GetHead()->m_delay, 3);
    m_game->m_moveListDelayed.AIUpdate(m_game->m_moveList);
    m_game->m_moveListDelayed.AIUpdate(m_game->m_moveList);
    EXPECT_EQ(creature->m_pArea, nullptr);
    m_game->m_moveListDelayed.AIUpdate(m_game->m_moveList);
    EXPECT_EQ(creature->m_pArea, m_other);
    EXPECT_EQ(Entries(m_game->m_moveListDelayed), 0);
}

// A move to an area that is not loaded waits in the untimed list until CheckLoad is called with
// that very area.
TEST_F(CreatureMove, AJumpToAnAreaNotLoadedWaitsUntilItLoads) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    EXPECT_EQ(creature->JumpToArea("AR0300", CPoint(100, 60), 2, 0, 0, creature->m_pos), CGameAIBase::ACTION_DONE);
    m_area->SortLists();
    EXPECT_EQ(creature->m_pArea, nullptr);
    ASSERT_EQ(Entries(m_game->m_moveList), 1);
    // A second jump replaces the first: a creature is on its way to one place only.
    EXPECT_EQ(creature->JumpToArea("AR0300", CPoint(200, 120), 2, 0, 1, creature->m_pos), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(Entries(m_game->m_moveList), 1);

    // CheckLoad compares the area it is given with the waiting entry's target, so loading a
    // different one must leave the entry where it is.
    m_game->m_moveList.CheckLoad(m_other); // another area: nobody arrives
    EXPECT_EQ(Entries(m_game->m_moveList), 1);
    // Built by hand with just what an arrival needs: its name, the loaded mark, an open search map
    // to place the footprint in, and a slot in the game's table of areas.
    auto* third = new CGameArea(2);
    third->m_resRef = "AR0300";
    third->m_bAreaLoaded = 1;
    std::vector<uint8_t> pixels(static_cast<size_t>(OPEN_MAP_CELLS) * OPEN_MAP_CELLS, OPEN_TERRAIN);
    third->m_searchBitmap.SetPixels(third, pixels.data(), OPEN_MAP_CELLS, OPEN_MAP_CELLS, 4);
    m_game->m_gameAreas[2] = third;
    m_game->m_moveList.CheckLoad(third);
    EXPECT_EQ(creature->m_pArea, third);
    // The second jump's point (200, 120) lies in cell (200 / 16, 120 / 12) = (12, 10), and the
    // creature is put on that cell's centre, (200, 126). The replaced jump to (100, 60) would have
    // ended in cell (6, 5).
    EXPECT_EQ(creature->m_pos, Centre(CPoint(12, 10)));
    EXPECT_EQ(Entries(m_game->m_moveList), 0);
}

TEST_F(CreatureMove, ACreatureInNoAreaMovesOnlyWhenAllowed) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    // Without this the removal would destroy the creature, and the test goes on using the pointer.
    creature->m_bDestroyOnRemoval = 0;
    creature->RemoveFromArea();
    m_area->SortLists();
    EXPECT_EQ(creature->JumpToArea(OTHER, ENTRANCE_POINT, 0, 0, 0, CPoint(0, 0)), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(creature->m_pArea, nullptr);
    // The in-transit mark stands in for the permission argument, which is still 0 in the call
    // below. The same jump failed a moment ago without it and left the creature in no area.
    creature->m_baseStats.m_flags |= CGameSprite::FLAG_IN_TRANSIT;
    EXPECT_EQ(creature->JumpToArea(OTHER, ENTRANCE_POINT, 0, 0, 0, CPoint(0, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(creature->m_pArea, m_other);
}

TEST_F(CreatureMove, AGlobalCreatureOnlyQueuesItsMoveAndTheMessageMovesItWithItsFootprint) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    creature->m_bGlobal = 1;
    m_game->m_lstGlobalCreatures.AddTail(creature->m_id);
    // Empties the queue so that the move found below is the only one and can be counted.
    DropMessages();
    EXPECT_EQ(creature->JumpToArea(OTHER, ENTRANCE_POINT, 0, 0, 0, creature->m_pos), CGameAIBase::ACTION_DONE);
    // For a global creature the jump reports success before anything has moved. Until Pump
    // delivers the message the creature still stands in its old area, so code running in between
    // must not assume it has gone.
    EXPECT_EQ(creature->m_pArea, m_area);
    const auto moves = Queued<CMessageMoveGlobal>();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]->m_area, CString(OTHER));
    EXPECT_EQ(moves[0]->m_point, ENTRANCE_POINT);
    Pump();
    m_area->SortLists();
    m_other->SortLists();
    EXPECT_EQ(creature->m_pArea, m_other);
    // The creature left its footprint nowhere: the old cell is free, the new one taken.
    EXPECT_EQ(Dynamic(CPoint(10, 10)), 0);
    EXPECT_NE(DynamicIn(m_other, ENTRANCE_POINT), 0);
}

// Two separate rules of arrival are checked. The do-not-jump statistic decides whether a creature
// takes a cell that is already occupied or is put elsewhere. The list it joins depends on its
// body: only one that is dead and whose animation can lie down goes to the back list.
TEST_F(CreatureMove, TheEntryCellAndListFollowTheStatisticsAndTheBody) {
    const CPoint taken(25, 20);
    CGameSprite* blocker = Creature(taken);
    // The footprint is taken out of the old area's search map before the creature leaves it.
    // Afterwards it no longer has an area to clear it from.
    blocker->RemoveObjectSearch();
    blocker->m_bDestroyOnRemoval = 0;
    blocker->RemoveFromArea();
    m_area->SortLists();
    blocker->MoveOntoArea(m_other, Centre(taken), 0); // occupies the entrance cell
    struct Case {
        const char* name;
        int32_t doNotJump;
        bool dead;
        bool canLieDown;
        bool exactCell;
        uint8_t list;
    };
    const Case cases[] = {
        {"alive", 0, false, true, false, CGameObject::LIST_FRONT},
        {"do not jump", 1, false, true, true, CGameObject::LIST_FRONT},
        {"dead, lies down", 1, true, true, true, CGameObject::LIST_BACK},
        {"dead, cannot lie down", 1, true, false, true, CGameObject::LIST_FRONT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGameSprite* creature = Creature(CPoint(10, 10));
        creature->m_bDestroyOnRemoval = 0;
        creature->RemoveFromArea();
        m_area->SortLists();
        creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_DONOTJUMP, c.doNotJump);
        if (c.dead) creature->m_baseStats.m_generalState |= CGameSprite::STATE_DEAD;
        // Being dead is not enough for the back list: an animation that cannot lie down keeps the
        // dead creature in the front list with the standing ones.
        KitAnimation(creature)->m_bCanLieDown = c.canLieDown;
        creature->MoveOntoArea(m_other, Centre(taken), 0);
        EXPECT_EQ(creature->m_pos == Centre(taken), c.exactCell);
        EXPECT_EQ(creature->GetVertListType(), c.list);
        // Removal now destroys the creature, so the next case again finds the blocker alone at the
        // entrance.
        creature->m_bDestroyOnRemoval = 1;
        creature->RemoveFromArea();
        m_other->SortLists();
    }
}

// The region at (11, 10) spans cells 10 to 12, so the creature at (10, 10) stands in both regions.
// The remembered one leads to AR0300 and has to be given up, or the walk would end in the wrong
// area.
TEST_F(CreatureMove, WalkingToAnAreaTakesANewRegionWhenTheRememberedOneLeadsElsewhere) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    CGameTrigger* elsewhere = Region(CPoint(10, 10), "AR0300");
    CGameTrigger* toward = Region(CPoint(11, 10), OTHER);
    creature->m_transitionId = elsewhere->m_id;
    // The creature stands in the region toward the other area: it passes at once.
    EXPECT_EQ(creature->WalkToArea(OTHER), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(creature->m_transitionId, toward->m_id);
    EXPECT_EQ(creature->m_pArea, m_other);
    EXPECT_EQ(creature->m_pos, ENTRANCE_POINT);
}

// Unlike a jump, the walk compares the remembered region's destination with regard to case. Asking
// for the same spelling keeps the region 50 cells away, and asking for another spelling discards
// it and takes the one 10 cells away.
TEST_F(CreatureMove, WalkingToAnAreaComparesTheRememberedRegionsDestinationExactly) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    CGameTrigger* far = Region(CPoint(60, 10), OTHER);
    CGameTrigger* near = Region(CPoint(20, 10), OTHER);
    creature->m_transitionId = far->m_id;
    // The same name: the remembered region stays although another is nearer.
    EXPECT_EQ(creature->WalkToArea(OTHER), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(creature->m_transitionId, far->m_id);
    // Another case is another name: the area is asked again and gives the nearest.
    creature->DropPath();
    // Path and search request are both dropped so that the next call has to choose its region and
    // start its walk anew, not carry on with the one under way.
    creature->DropSearchRequest();
    EXPECT_EQ(creature->WalkToArea("ar0200"), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(creature->m_transitionId, near->m_id);
    // No region leads to that name, so the walk fails at once instead of waiting.
    EXPECT_EQ(creature->WalkToArea("AR0900"), CGameAIBase::ACTION_ERROR);
}

TEST_F(CreatureMove, FakeWalkingArrivesAfterTheTimeTheWalkWouldTake) {
    // The first value in Looks is the animation's speed, here 8 pixels a tick, which the expected
    // delay divides by.
    CGameSprite* creature = Creature(CPoint(10, 10), NEUTRAL, Looks{8, 0, 3, CGameObject::LIST_FRONT});
    Region(CPoint(30, 10), OTHER);
    EXPECT_EQ(creature->FakeWalkToArea(OTHER), CGameAIBase::ACTION_DONE);
    m_area->SortLists();
    EXPECT_EQ(creature->m_pArea, nullptr);
    ASSERT_EQ(Entries(m_game->m_moveListDelayed), 1);
    // The creature and the region's centre are 20 cells apart in the same row. That is 20 * 16 =
    // 320 pixels, or 40 ticks at 8 pixels a tick.
    EXPECT_EQ(m_game->m_moveListDelayed.GetHead()->m_delay, 20 * 16 / 8);
    EXPECT_EQ(m_game->m_moveListDelayed.GetHead()->m_dest, ENTRANCE_POINT);
}

TEST_F(CreatureMove, FakeWalkingRefusesAnAnimationThatDoesNotMove) {
    // With a speed of 0 the walking time, distance divided by speed, has no value. The action has
    // to fail before the creature is taken out of its area, which is why its area and the timed
    // list are checked as well.
    CGameSprite* creature = Creature(CPoint(10, 10), NEUTRAL, Looks{0, 0, 3, CGameObject::LIST_FRONT});
    Region(CPoint(30, 10), OTHER);
    EXPECT_EQ(creature->FakeWalkToArea(OTHER), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(creature->m_pArea, m_area);
    EXPECT_EQ(Entries(m_game->m_moveListDelayed), 0);
}

// The target area is loaded but has no entrance of that name. The failure has to come before the
// creature leaves, so that it is not stranded between areas.
TEST_F(CreatureMove, PassingARegionToAMissingEntranceFails) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    CGameTrigger* region = Region(CPoint(10, 10), OTHER, "Nowhere");
    EXPECT_EQ(creature->JumpThroughTransition(region, 0), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(creature->m_pArea, m_area);
}

// -- Scripted moves --

TEST_F(CreatureMove, ScriptedMovesJumpWithinTheAreaAndMoveOnlyGlobalCreaturesElsewhere) {
    // A creature that is not global may be moved by script within its own area only. An empty name
    // is an error, its own area's name is a jump within it, and the other area is refused with the
    // creature left in place.
    CGameSprite* local = Creature(CPoint(10, 10));
    EXPECT_EQ(local->LeaveAreaLUA("", CPoint(0, 0), 0, CResRef(), 0), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(local->LeaveAreaLUA("AR0100", Centre(CPoint(30, 30)), 0, CResRef(), 0), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(local->m_pos, Centre(CPoint(30, 30)));
    EXPECT_EQ(local->LeaveAreaLUA(OTHER, ENTRANCE_POINT, 0, CResRef(), 0), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(local->m_pArea, m_area);

    CGameSprite* global = Creature(CPoint(20, 20));
    global->m_bGlobal = 1;
    m_game->m_lstGlobalCreatures.AddTail(global->m_id);
    global->AddAction(CAIAction(CAIAction::MOVETOPOINT, CPoint(5, 5), 0, 0));
    EXPECT_EQ(global->LeaveAreaLUA(OTHER, ENTRANCE_POINT, 8, CResRef(), 0), CGameAIBase::ACTION_DONE);
    m_area->SortLists();
    m_other->SortLists();
    EXPECT_EQ(global->m_pArea, m_other);
    EXPECT_EQ(global->m_pos, ENTRANCE_POINT);
    EXPECT_EQ(global->m_nDirection, 8);
    EXPECT_EQ(Dynamic(CPoint(20, 20)), 0);
    EXPECT_EQ(QueuedIds(global).size(), 1u); // the orders travel along
}

TEST_F(CreatureMove, TheProtagonistsFamiliarsAreOrderedToFollow) {
    CGameSprite* protagonist = Creature(CPoint(10, 10));
    protagonist->m_bGlobal = 1;
    m_game->m_lstGlobalCreatures.AddTail(protagonist->m_id);
    // The protagonist is the creature in the first slot of the fixed order. Being in that slot is
    // what makes its departure send orders to the familiars.
    m_game->m_characterFixedOrder[0] = protagonist->m_id;
    CGameSprite* familiar = Creature(CPoint(12, 10));
    m_game->m_lstFamiliars.AddTail(familiar->m_id);
    // Messages queued while the creatures were set up are discarded, so the single order counted
    // below comes from the departure.
    DropMessages();
    protagonist->LeaveAreaLUA(OTHER, ENTRANCE_POINT, 4, CResRef("PARCH01"), 0);
    const auto orders = Queued<CMessageAddAction>();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]->m_targetId, familiar->m_id);
    EXPECT_EQ(orders[0]->m_action.m_actionId, CAIAction::LEAVEAREALUA);
    EXPECT_EQ(orders[0]->m_action.m_string1, CString(OTHER));
    EXPECT_EQ(orders[0]->m_action.m_point, ENTRANCE_POINT);
    EXPECT_EQ(orders[0]->m_action.m_int1, 4);
    // The list and the slot name creatures of this test by id, so they are emptied again before
    // those creatures go.
    m_game->m_lstFamiliars.RemoveAll();
    m_game->m_characterFixedOrder[0] = -1;
}

// With the area not loaded, the creature leaves its own and just carries the new area's name and
// position. The point is stored as given: (64, 48) is the corner of cell (4, 4), not its centre
// (72, 54), because there is no search map to place it in. No move list entry is made either.
TEST_F(CreatureMove, AGlobalMoveToAnAreaNotLoadedOnlyRecordsTheDestination) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    creature->m_bGlobal = 1;
    m_game->m_lstGlobalCreatures.AddTail(creature->m_id);
    creature->LeaveAreaGlobal("AR0900", CPoint(64, 48));
    m_area->SortLists();
    EXPECT_EQ(creature->m_pArea, nullptr);
    EXPECT_EQ(creature->m_currentArea, CResRef("AR0900"));
    EXPECT_EQ(creature->m_pos, CPoint(64, 48));
    EXPECT_EQ(Dynamic(CPoint(10, 10)), 0);
    EXPECT_EQ(Entries(m_game->m_moveList), 0);
}

// An area about to go must first let out those whose current action is to leave. The leaver has
// not executed its action yet, so ForceChaseCode has to carry the move out itself, while a
// creature merely walking inside the area stays behind.
TEST_F(CreatureMove, CreaturesOnTheirWayOutArriveBeforeTheAreaGoes) {
    CGameSprite* leaver = Creature(CPoint(10, 10));
    leaver->m_bGlobal = 1;
    m_game->m_lstGlobalCreatures.AddTail(leaver->m_id);
    CAIAction leave(CAIAction::LEAVEAREALUA, ENTRANCE_POINT, 0, 0);
    leave.m_string1 = OTHER;
    leaver->SetCurrAction(leave);
    CGameSprite* stayer = Creature(CPoint(30, 30));
    stayer->SetCurrAction(CAIAction(CAIAction::MOVETOPOINT, CPoint(5, 5), 0, 0));
    m_area->ForceChaseCode();
    m_area->SortLists();
    m_other->SortLists();
    EXPECT_EQ(leaver->m_pArea, m_other);
    EXPECT_EQ(stayer->m_pArea, m_area);
}

TEST_F(CreatureMove, CreaturesOnTheirWayAreSavedWithTheMasterAreaCarryingTheirJump) {
    // In the steps below this creature belongs to no area, since its target is not loaded and it
    // still has a delay to wait. It can be saved only because the master area writes the
    // travellers along with its own creatures.
    CGameSprite* traveller = Creature(CPoint(10, 10));
    traveller->m_displayName = "Traveller";
    EXPECT_EQ(traveller->JumpToArea("AR0300", CPoint(100, 60), 6, 20, 0, traveller->m_pos), CGameAIBase::ACTION_DONE);
    m_area->SortLists();
    ASSERT_EQ(traveller->m_pArea, nullptr);
    m_game->m_pGameAreaMaster = m_area;
    // Saved twice, because the jump is put into the image as an effect. If writing left that
    // effect or the in-transit mark on the creature, the second image would carry two jumps.
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        uint8_t* data = nullptr;
        int size = 0;
        m_area->Marshal(&data, &size, 0);
        ASSERT_NE(data, nullptr);
        CAreaFileImage image;
        ASSERT_TRUE(image.Parse(data, static_cast<size_t>(size)));
        // The area itself is empty after the jump, so the one actor record has to be the
        // traveller's.
        ASSERT_EQ(image.Count(CAreaFileSection::ACTORS), 1u);
        CAreaFileCreature actor{};
        ASSERT_TRUE(image.Record(CAreaFileSection::ACTORS, 0, actor));
        // The creature's image carries one jump to its target, however often it was saved.
        const uint8_t* creature = image.Block(actor.m_creatureDataOffset, actor.m_creatureDataSize);
        ASSERT_NE(creature, nullptr);
        uint32_t effectsAt = 0, effects = 0;
        // The creature's image holds the offset of its effects at 0x2C4 and their number at 0x2C8.
        // They are copied out with memcpy because the block is raw bytes with no promise of
        // alignment.
        std::memcpy(&effectsAt, creature + 0x2C4, 4);
        std::memcpy(&effects, creature + 0x2C8, 4);
        // Checked before any record is read. The records are 264 bytes long, and the 64-bit
        // constant keeps a wrong count from wrapping the product round to a small number that
        // would pass.
        ASSERT_LE(effectsAt + 264ull * effects, actor.m_creatureDataSize);
        int jumps = 0;
        for (uint32_t i = 0; i < effects; ++i) {
            // Within a record the opcode is at byte 8, the delay at 20, the facing at 24 and the
            // area's name at 40. Effects with another opcode are passed over, so the creature may
            // carry more than its jump.
            const uint8_t* record = creature + effectsAt + 264 * i;
            int32_t opcode = 0, delay = 0, facing = 0;
            std::memcpy(&opcode, record + 8, 4);
            std::memcpy(&delay, record + 20, 4);
            std::memcpy(&facing, record + 24, 4);
            if (opcode != 186) continue;
            ++jumps;
            EXPECT_EQ(delay, 20);
            EXPECT_EQ(facing, 6);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(record + 40), 6), "AR0300");
        }
        EXPECT_EQ(jumps, 1);
        // The buffer made by Marshal belongs to the caller, and each round gets a new one.
        delete[] data;
        // The in-transit mark is only there while the area is written.
        EXPECT_EQ(traveller->m_baseStats.m_flags & CGameSprite::FLAG_IN_TRANSIT, 0u);
    }
    m_game->m_pGameAreaMaster = nullptr;
}

// The same move as a direct call of LeaveAreaLUA, but entered through the action: the name travels
// in the first string, the entry in the point and the facing in the first number.
TEST_F(CreatureMove, TheLeaveAreaActionMovesTheCreature) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    creature->m_bGlobal = 1;
    m_game->m_lstGlobalCreatures.AddTail(creature->m_id);
    CAIAction leave(CAIAction::LEAVEAREALUA, ENTRANCE_POINT, 12, 0);
    leave.m_string1 = OTHER;
    EXPECT_EQ(Execute(creature, leave), CGameAIBase::ACTION_DONE);
    m_area->SortLists();
    m_other->SortLists();
    EXPECT_EQ(creature->m_pArea, m_other);
    EXPECT_EQ(creature->m_nDirection, 12);
}

namespace {

// The jump a creature on its way carries into its saved image.
CGameEffect* Jump(const char* area, const CPoint& point, int facing, int delay, const CPoint& from) {
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, CGameEffectJumpToArea::OPCODE);
    const int32_t values[2] = {delay, facing};
    // Copies two numbers at once: the delay lands in the first parameter and the facing in the
    // four bytes after it.
    std::memcpy(block.m_bytes + CGameEffect::ITEM_EFFECT_PARAM1, values, sizeof values);
    block.m_bytes[CGameEffect::ITEM_EFFECT_TIMING] = static_cast<uint8_t>(CGameEffect::EFFECTTYPE_PERMANENT);
    CResRef(area).GetResRef(block.m_bytes + CGameEffect::ITEM_EFFECT_RESOURCE);
    return CGameEffect::DecodeEffect(&block, point, -1, from, -1);
}

int Jumps(const CGameSprite* creature) {
    int jumps = 0;
    // GetNext returns the current effect and moves the position on, which is why the loop has no
    // step of its own.
    for (POSITION pos = creature->m_timedEffects.GetHeadPosition(); pos != nullptr;)
        if (creature->m_timedEffects.GetNext(pos)->m_opcode == CGameEffectJumpToArea::OPCODE) ++jumps;
    return jumps;
}

} // namespace

// Follows a traveller through being saved, read back and placed in an area. Its jump effect must
// not act while the creature is being read. It acts on the first effect pass in an area, and it
// stays on the creature until the target has been reached.
TEST_F(CreatureMove, ACreatureReadBackWithItsJumpGoesOnFromItsFirstPassInAnArea) {
    struct Case {
        const char* area;
        int delay;
        bool arrives; // stands in the other area at once
        int waiting;  // entries of the move list
        int delayed;  // entries of the timed move list
    };
    const Case cases[] = {
        {OTHER, 0, true, 0, 0},
        {"AR0300", 0, false, 1, 0}, // not loaded: it waits for the area
        {OTHER, 5, false, 0, 1},    // a delay goes through the timed list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.area) + " delay " + std::to_string(c.delay));
        // An entry left by the case before would spoil the counts, as the AR0300 case leaves its
        // creature waiting.
        m_game->m_moveList.ClearAll();
        m_game->m_moveListDelayed.ClearAll();
        CGameSprite* traveller = Creature(CPoint(10, 10));
        // The mark and the effect together reproduce what a creature saved on its way carries.
        traveller->m_baseStats.m_flags |= CGameSprite::FLAG_IN_TRANSIT;
        traveller->AddEffect(Jump(c.area, ENTRANCE_POINT, 12, c.delay, traveller->m_pos),
                             CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
        uint8_t* data = nullptr;
        int size = 0;
        uint16_t facing = 0;
        traveller->Marshal(&data, &size, &facing, 1);
        ASSERT_NE(data, nullptr);
        auto* read = new CGameSprite(data, size, 0, 0xFFFFFFFF, 0, 0, 0xFFFFFF, CPoint(-1, -1), facing, 1);
        // The new creature has taken what it needs from the image by now, so the buffer can go
        // before the creature is used.
        delete[] data;
        // The animation made from the image is replaced by the test one, which needs no game
        // resources. The old one is deleted first because the creature holds the only pointer to
        // it used here.
        delete read->m_animation;
        read->m_animation = new CTestAnimation(8, 0, 3, CGameObject::LIST_FRONT);
        ASSERT_EQ(Jumps(read), 1);
        // Nothing moves a creature still being read, in transit or not: its reader places it.
        EXPECT_EQ(read->m_pArea, nullptr);
        EXPECT_EQ(Entries(m_game->m_moveList) + Entries(m_game->m_moveListDelayed), 0);

        // From here on the creature is an ordinary one standing in an area. Its jump effect alone
        // has to send it off, not the in-transit mark.
        read->m_baseStats.m_flags &= ~CGameSprite::FLAG_IN_TRANSIT;
        read->AddToArea(m_area, Centre(CPoint(30, 30)), 0, CGameObject::LIST_FRONT);
        m_area->SortLists();
        // The second pass covers a creature whose effects are processed again while it is still
        // waiting. The counts have to stay as they were, or the creature would end up queued
        // twice.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            read->ProcessEffectList(1);
            m_area->SortLists();
            m_other->SortLists();
            EXPECT_EQ(read->m_pArea, c.arrives ? m_other : nullptr);
            // A creature still on its way keeps its jump, and a second pass does not queue it twice.
            EXPECT_EQ(Jumps(read), c.arrives ? 0 : 1);
            EXPECT_EQ(Entries(m_game->m_moveList), c.waiting);
            EXPECT_EQ(Entries(m_game->m_moveListDelayed), c.delayed);
        }
        if (c.arrives) {
            EXPECT_EQ(read->m_pos, ENTRANCE_POINT);
            EXPECT_EQ(read->m_nDirection, 12);
        }
        // Once it stands in the named area, its next pass finishes the jump.
        if (c.delayed != 0) {
            for (int tick = 0; tick < c.delay; ++tick)
                m_game->m_moveListDelayed.AIUpdate(m_game->m_moveList);
            ASSERT_EQ(read->m_pArea, m_other);
            // Arriving through the timed list does not remove the effect by itself. This pass sees
            // that the creature already stands in the named area, drops the jump and leaves the
            // creature there.
            read->ProcessEffectList(1);
            EXPECT_EQ(Jumps(read), 0);
            EXPECT_EQ(read->m_pArea, m_other);
        }
    }
}

// -- Chasing out of an area that is about to go --

class CreatureChase : public CreatureMove {
  protected:
    void ServeRuleTables() override {
        CreatureMove::ServeRuleTables();
        ServeIds("CHASE", CIdsWriter()
                              .Entry(CAIAction::ATTACK, "Attack")
                              .Entry(CAIAction::ATTACKREEVALUATE, "AttackReevaluate")
                              .Text());
    }
    // An order of that action against the target, through the first selector or (second) the
    // second.
    static CAIAction Against(int16_t actionId, const CGameObject* target, bool second = false) {
        CAIAction action(actionId, CPoint(-1, -1), 0, 0);
        (second ? action.m_object2 : action.m_object).m_instance = target->m_id;
        return action;
    }
};

// Two creatures have reason to follow the one that fled, and three differ from them in a single
// point each: the target is named in the wrong selector, the target is still in the same area, or
// the action is not in the table.
TEST_F(CreatureChase, ChasersFollowATargetInAnotherAreaByTheWalkTheyWouldTake) {
    Region(CPoint(30, 10), OTHER);
    CGameSprite* fled = Creature(CPoint(40, 40));
    ASSERT_EQ(fled->JumpToArea(OTHER, ENTRANCE_POINT, 0, 0, 0, fled->m_pos), CGameAIBase::ACTION_DONE);
    m_area->SortLists();
    m_other->SortLists();
    ASSERT_EQ(fled->m_pArea, m_other);
    CGameSprite* near = Creature(CPoint(40, 30));

    CGameSprite* attacker = Creature(CPoint(10, 10));
    attacker->SetCurrAction(Against(CAIAction::ATTACK, fled));
    // The re-evaluating attack names its target in its second selector.
    CGameSprite* reevaluator = Creature(CPoint(10, 14));
    reevaluator->SetCurrAction(Against(CAIAction::ATTACKREEVALUATE, fled, true));
    CGameSprite* wrongSelector = Creature(CPoint(10, 18));
    wrongSelector->SetCurrAction(Against(CAIAction::ATTACKREEVALUATE, fled));
    CGameSprite* besideTarget = Creature(CPoint(12, 22));
    besideTarget->SetCurrAction(Against(CAIAction::ATTACK, near));
    CGameSprite* notChasing = Creature(CPoint(12, 26));
    notChasing->SetCurrAction(Against(CAIAction::MOVETOOBJECT, fled));
    // Set by hand so that the check below can see ForceChaseCode clear it.
    m_area->m_bChasePending = 1;

    m_area->ForceChaseCode();
    m_area->SortLists();
    EXPECT_EQ(m_area->m_bChasePending, 0);
    EXPECT_EQ(attacker->m_pArea, nullptr);
    EXPECT_EQ(reevaluator->m_pArea, nullptr);
    for (const CGameSprite* stayer : {wrongSelector, besideTarget, notChasing})
        EXPECT_EQ(stayer->m_pArea, m_area);
    // Both arrive at the region's entrance after the squares they would have walked: 20 cells
    // across at 8 pixels a tick.
    ASSERT_EQ(Entries(m_game->m_moveListDelayed), 2);
    for (POSITION pos = m_game->m_moveListDelayed.GetHeadPosition(); pos != nullptr;) {
        const CMoveListEntry* entry = m_game->m_moveListDelayed.GetNext(pos);
        EXPECT_TRUE(entry->m_id == attacker->m_id || entry->m_id == reevaluator->m_id);
        EXPECT_EQ(entry->m_area, CResRef(OTHER));
        EXPECT_EQ(entry->m_dest, ENTRANCE_POINT);
        // Both wait 40 ticks although the second starts four rows lower. The 20 cells across
        // outweigh the 4 down, and the smaller distance adds nothing to the time.
        EXPECT_EQ(entry->m_delay, 20 * 16 / 8);
    }
}

// -- Leaving by script: music, world map and entrances by name --

class CreatureLeave : public CreatureMove {
  protected:
    void ServeRuleTables() override {
        CreatureMove::ServeRuleTables();
        C2DAWriter entries("0", {"NORTH", "BROKEN"});
        entries.Row(OTHER, {"200.120", "nodot"});
        Serve2DA("Entries", entries.Text());
    }
    CGameSprite* Traveller() {
        CGameSprite* creature = Creature(CPoint(10, 10));
        // Only a global creature can be moved to another area by script, and it has to be in the
        // game's list as well as carry the mark.
        creature->m_bGlobal = 1;
        m_game->m_lstGlobalCreatures.AddTail(creature->m_id);
        return creature;
    }
};

// A departure has effects beyond the creature: the song countdowns are copied into the new area
// and the target becomes visible on the world map. The map needs an entry for the area beforehand,
// because only an existing entry can be marked.
TEST_F(CreatureLeave, LeavingCarriesTheMusicAndMarksTheWorldMap) {
    CWorldMap::CWorldMapData map;
    CWorldMap::CWorldMapArea entry;
    entry.m_resArea = OTHER;
    map.m_areas.push_back(entry);
    m_game->m_worldMap.m_maps.push_back(map);
    CGameSprite* traveller = Traveller();
    m_area->m_songDelay = 33;
    m_area->m_battleSongCounter = 120;
    const CProgressBar& bar = m_app->m_cProgressBar;
    // The bar is held by reference and will change, so its old target is copied here. The later
    // checks use it to show that the value was not already there before the move.
    const int32_t target = bar.m_nActionTarget;

    EXPECT_EQ(traveller->LeaveAreaLUA(OTHER, ENTRANCE_POINT, 4, CResRef("PARCH01"), 0), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(traveller->m_pArea, m_other);
    EXPECT_EQ(m_other->m_songDelay, 33);
    EXPECT_EQ(m_other->m_battleSongCounter, 120);
    EXPECT_NE(m_game->m_worldMap.m_maps[0].m_areas[0].m_flags & CWorldMap::AREA_VISIBLE, 0u);
    // The area was loaded already: the progress bar shows only the area left being written back.
    EXPECT_NE(target, static_cast<int32_t>(CVanGame::PROGRESSBAR_AREA_ADDITIONAL));
    EXPECT_EQ(bar.m_nActionTarget, static_cast<int32_t>(CVanGame::PROGRESSBAR_AREA_ADDITIONAL));
    EXPECT_EQ(bar.m_nActionProgress, bar.m_nActionTarget);
    EXPECT_EQ(bar.m_bShown, 0);

    // And back: the countdowns travel with the party.
    m_other->m_songDelay = 7;
    EXPECT_EQ(traveller->LeaveAreaLUA("AR0100", Centre(CPoint(20, 20)), 0, CResRef(), 0), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(traveller->m_pArea, m_area);
    EXPECT_EQ(m_area->m_songDelay, 7);
}

TEST_F(CreatureLeave, AnEntranceByNameComesFromTheEntriesTable) {
    CGameSprite* traveller = Traveller();
    // The action number is cast to the type of an action id. The point (-1, -1) names no place, as
    // the entrance's name in the second string supplies it.
    CAIAction leave(int16_t(350), CPoint(-1, -1), 8, 0);
    leave.m_string1 = OTHER;
    leave.m_string2 = "NORTH";
    EXPECT_EQ(Execute(traveller, leave), CGameAIBase::ACTION_DONE);
    m_area->SortLists();
    m_other->SortLists();
    ASSERT_EQ(traveller->m_pArea, m_other);
    // Outside the party the creature takes the formation's first place, the leader's own.
    EXPECT_EQ(traveller->m_pos, CPoint(200, 126));
    EXPECT_EQ(traveller->m_nDirection, 8);

    // A cell without its point reads as the area's origin, here a jump within the area.
    leave.m_string2 = "BROKEN";
    EXPECT_EQ(Execute(traveller, leave), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(traveller->m_pArea, m_other);
    EXPECT_EQ(traveller->m_pos, CPoint(0, 0));
}

// -- Leaving by script: the loading screen, the selection and the old area

TEST_F(CreatureLeave, TheLoadingScreenShowsTheParchmentOrAPictureAtRandom) {
    CGameSprite* traveller = Traveller();
    ASSERT_EQ(traveller->LeaveAreaLUA(OTHER, ENTRANCE_POINT, 4, CResRef("PARCH01"), 0), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_game->m_loadingScreen, CVanGame::PARCHMENT_SPECIFIED);
    EXPECT_EQ(m_game->m_leaveAreaLuaResRef, CResRef("PARCH01"));
    for (int trip = 0; trip < 8; ++trip) {
        // The creature is in the other area after the first departure, so even trips go back and
        // odd ones go out again. Each trip is thus a real change of area that picks a new picture.
        const char* to = trip % 2 == 0 ? "AR0100" : OTHER;
        ASSERT_EQ(traveller->LeaveAreaLUA(to, Centre(CPoint(20 + trip, 20)), 0, CResRef(), 0),
                  CGameAIBase::ACTION_DONE);
        // The picture is random, so just its range is checked. This also shows that the specified
        // parchment of the first trip does not stick.
        EXPECT_LT(m_game->m_loadingScreen, CCacheStatus::NUM_RANDOM_SCREENS);
    }
}

// A party member leaving the area shown is selected in its new area, which becomes the one
// shown, with the action bar of its class; the area left is written back once.
TEST_F(CreatureLeave, AMemberLeavingIsSelectedThereAndTheAreaLeftIsWrittenBackOnce) {
    CGameSprite* member = Traveller();
    JoinParty(member);
    // The class and the side are kept in three places: the base type, the live one and the
    // starting one. They are set alike so that the creature counts as a member of the party
    // wherever the move looks.
    for (CAIObjectType* type : {&member->m_typeAI, &member->m_liveTypeAI, &member->m_startTypeAI}) {
        type->m_class = 4; // thief
        type->m_enemyAlly = PC;
    }
    m_game->m_worldTimer.m_gameTime = 2000;
    ASSERT_EQ(member->LeaveAreaLUA(OTHER, ENTRANCE_POINT, 4, CResRef(), 0), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(member->m_pArea, m_other);
    EXPECT_EQ(m_game->GetVisibleArea(), m_other);
    EXPECT_EQ(member->m_bSelected, 1);
    EXPECT_EQ(m_game->m_buttonArray.m_nState, 4);
    EXPECT_EQ(m_game->m_buttonArray.m_nActiveType, CVanButtonArray::BUTTON_NONE);
    EXPECT_EQ(m_area->m_bStored, 1);
    EXPECT_EQ(m_area->m_nStoredTime, 2000u);
    EXPECT_EQ(m_game->m_bPartyAreaTransition, 0);

    // The clock is moved on so that a second write of the first area would show as 3000 instead of
    // 2000.
    m_game->m_worldTimer.m_gameTime = 3000;
    // The other area is now marked as never written back, so leaving it in the next step must not
    // store it.
    m_other->m_header.m_areaFlags = CAreaFileHeader::FLAG_NEVER_WRITTEN;
    ASSERT_EQ(member->LeaveAreaLUA("AR0100", Centre(CPoint(20, 20)), 0, CResRef(), 0), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(member->LeaveAreaLUA(OTHER, ENTRANCE_POINT, 4, CResRef(), 0), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_area->m_nStoredTime, 2000u) << "written once only";
    EXPECT_EQ(m_other->m_bStored, 0) << "an area never written back";
}

// The rain's wind goes quiet as the party leaves for an area without weather and rises again
// when the party comes back; moved globally, a member takes the view and the selection along.
TEST_F(CreatureLeave, TheWeatherAndTheViewFollowThePartyBetweenAreas) {
    CGameSprite* member = Traveller();
    JoinParty(member);
    for (CAIObjectType* type : {&member->m_typeAI, &member->m_liveTypeAI, &member->m_startTypeAI})
        type->m_enemyAlly = PC;
    // Only the first area has weather. The other one keeps its default type, which is what
    // silences the wind on arrival there.
    m_area->m_header.m_areaType = CAreaFileHeader::TYPE_WEATHER;
    CWeather& weather = m_app->m_pEngineWorld->m_weather;
    weather.m_nWeatherType = CWeather::KIND_RAIN;
    weather.m_nWeatherLevel = CWeather::LEVEL_MEDIUM;
    weather.m_bWindOn = 1;
    ASSERT_EQ(member->LeaveAreaLUA(OTHER, ENTRANCE_POINT, 4, CResRef(), 0), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(m_game->GetVisibleArea(), m_other);
    EXPECT_EQ(weather.m_bWindOn, 0);
    ASSERT_EQ(member->LeaveAreaLUA("AR0100", Centre(CPoint(20, 20)), 0, CResRef(), 0), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(m_game->GetVisibleArea(), m_area);
    // The weather's kind and level were kept while the party was away, so the wind can start again
    // from them without a new change of weather.
    EXPECT_EQ(weather.m_bWindOn, 1);

    member->LeaveAreaGlobal(OTHER, ENTRANCE_POINT);
    EXPECT_EQ(member->m_pArea, m_other);
    EXPECT_EQ(m_game->GetVisibleArea(), m_other);
    EXPECT_EQ(member->m_bSelected, 1);
    EXPECT_EQ(m_game->m_bPartyAreaTransition, 0);
    EXPECT_EQ(weather.m_bWindOn, 0);
    const CRect& port = m_other->m_cVantorix.m_rectViewPort;
    int32_t x = 0, y = 0;
    m_other->m_cVantorix.GetViewPosition(x, y);
    // The view position is the top left corner of what is shown. Adding half the view port's size
    // gives its middle, which has to be the point where the member arrived.
    EXPECT_EQ(CPoint(x + port.Width() / 2, y + port.Height() / 2), ENTRANCE_POINT);
}

// -- Leaving by script in a session: the host's permission

class CreatureLeaveSession : public CreatureLeave {
  protected:
    static constexpr const char* UNLOADED = "AR0300";
    static constexpr int32_t REMOTE_ID = 0x00030002;

    void SetUp() override {
        CreatureLeave::SetUp();
        ServeAreaLayout("LEAVEWD");
        ServeArea(UNLOADED, "LEAVEWD");
    }
    // A global creature this machine controls as a client of the session.
    CGameSprite* ClientTraveller() {
        // Opened as a client, not as the host. Whatever the setup sent is cleared afterwards, so
        // the requests counted later come from the creature's action.
        OpenSession(false);
        CGameSprite* creature = Traveller();
        creature->m_remotePlayerID = CLIENT_PLAYER;
        creature->m_remoteObjectID = REMOTE_ID;
        ClearSentMessages();
        return creature;
    }
    // The requests sent to the host so far.
    std::vector<std::vector<uint8_t>> Requests() const {
        std::vector<std::vector<uint8_t>> found;
        // The length is tested before the type and subtype bytes are read, since the sent messages
        // include other and possibly shorter ones.
        for (const CSentMessage& out : SentMessages())
            if (out.m_data.size() >= 3 && out.m_data[1] == CKorvanMessage::MSG_TYPE_LEAVEAREALUA &&
                out.m_data[2] == CKorvanMessage::MSG_SUBTYPE_LEAVEAREALUA_PERMIT_REQUEST) {
                EXPECT_EQ(std::string(out.m_sPlayer), "host");
                found.push_back(out.m_data);
            }
        return found;
    }
    // The host's answer arriving.
    bool Answer(uint8_t answer, int32_t from = HOST_PLAYER) {
        const uint8_t reply[] = {0xFF, CKorvanMessage::MSG_TYPE_LEAVEAREALUA,
                                 CKorvanMessage::MSG_SUBTYPE_LEAVEAREALUA_PERMIT_REPLY, answer};
        // The result tells whether the reply was accepted. A reply from a player other than the
        // host returns false.
        return m_app->m_cKorvanMessage.OnLeaveAreaLuaReplyFromServer(from, reply, sizeof reply);
    }
};

// A client asks once and waits; an answer from anyone but the host changes nothing; once the host
// grants the move the creature waits for the area the host's announcement loads and ends without
// moving itself.
TEST_F(CreatureLeaveSession, AClientAsksTheHostOnceAndWaitsForTheMoveItGrants) {
    CGameSprite* traveller = ClientTraveller();
    // ACTION_NORMAL means that the action goes on and is called again. The repeated identical
    // calls in this test play the ticks of one waiting action.
    EXPECT_EQ(traveller->LeaveAreaLUA(UNLOADED, CPoint(40, 30), 12, CResRef("PARCH01"), 0), CGameAIBase::ACTION_NORMAL);
    std::vector<std::vector<uint8_t>> requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    // After the three header bytes come the player and the creature's id in that player's game,
    // four bytes each with the lowest first, so 0x00030002 reads 02 00 03 00. Then follow x and y
    // in four bytes each and the facing in two. Both names have their length in front and no
    // closing zero.
    const std::vector<uint8_t> expected = {
        0xFF, 'X', 'R', CLIENT_PLAYER, 0,   0,   0,   0x02, 0,   0x03, 0, 40,  0,   0,   0,   30,  0,  0, 0,
        12,   0,   7,   'P',           'A', 'R', 'C', 'H',  '0', '1',  6, 'A', 'R', '0', '3', '0', '0'};
    EXPECT_EQ(requests[0], expected);
    EXPECT_EQ(traveller->LeaveAreaLUA(UNLOADED, CPoint(40, 30), 12, CResRef("PARCH01"), 0), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(Requests().size(), 1u) << "asked once";

    CLogCapture log;
    EXPECT_FALSE(Answer(CKorvanMessage::LEAVEAREALUA_GRANTED, 44));
    EXPECT_FALSE(log.Lines().empty());
    EXPECT_EQ(traveller->LeaveAreaLUA(UNLOADED, CPoint(40, 30), 12, CResRef("PARCH01"), 0), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(traveller->m_bTransitionGranted, 0);

    EXPECT_TRUE(Answer(CKorvanMessage::LEAVEAREALUA_GRANTED));
    EXPECT_EQ(traveller->LeaveAreaLUA(UNLOADED, CPoint(40, 30), 12, CResRef("PARCH01"), 0), CGameAIBase::ACTION_NORMAL);
    // Taking up the answer uses a whole call: the grant is noted on the creature and the action
    // still goes on. The area is not there yet, so the next call waits as well.
    EXPECT_EQ(traveller->m_bTransitionGranted, 1);
    EXPECT_EQ(traveller->LeaveAreaLUA(UNLOADED, CPoint(40, 30), 12, CResRef("PARCH01"), 0), CGameAIBase::ACTION_NORMAL)
        << "waits for the area";
    // Loading needs the area's data from the host, so it is delivered before LoadArea is called.
    HostSendsArea(UNLOADED);
    ASSERT_NE(m_game->LoadArea(UNLOADED, 0, 0, 0), nullptr);
    EXPECT_EQ(traveller->LeaveAreaLUA(UNLOADED, CPoint(40, 30), 12, CResRef("PARCH01"), 0), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(traveller->m_bTransitionGranted, 0);
    EXPECT_EQ(traveller->m_pArea, m_area) << "the host's announcement moves it, not the action";
    EXPECT_EQ(m_app->m_cKorvanMessage.m_bLeaveAreaLuaPending, 0);
}

// Refused, the action fails; paused, the host is asked again on a later tick; with no need to
// arbitrate, or with the no-permission flag, the client moves the creature itself.
TEST_F(CreatureLeaveSession, TheHostsOtherAnswersFailRetryOrLetTheClientMove) {
    CGameSprite* traveller = ClientTraveller();
    const auto leave = [&](int noPermission) {
        return traveller->LeaveAreaLUA(UNLOADED, CPoint(40, 30), 0, CResRef(), noPermission);
    };

    ASSERT_EQ(leave(0), CGameAIBase::ACTION_NORMAL);
    ASSERT_TRUE(Answer(CKorvanMessage::LEAVEAREALUA_REFUSED));
    // A refusal ends the action and also uses up the answer. The next call therefore starts with a
    // new request instead of failing again.
    EXPECT_EQ(leave(0), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(traveller->m_pArea, m_area);

    ASSERT_EQ(leave(0), CGameAIBase::ACTION_NORMAL);
    ASSERT_TRUE(Answer(CKorvanMessage::LEAVEAREALUA_ASKAGAINLATERYOUTOOL));
    // This call takes up the host's answer to ask later and sends nothing. The call after it sends
    // the new request, which makes three together with the refused one and the one put off.
    EXPECT_EQ(leave(0), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(leave(0), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(Requests().size(), 3u) << "asked again after the pause";

    ASSERT_TRUE(Answer(CKorvanMessage::LEAVEAREALUA_DONTCARE));
    // The client will load the area and move the creature within the next call, so the host's data
    // has to be waiting already.
    HostSendsArea(UNLOADED);
    EXPECT_EQ(leave(0), CGameAIBase::ACTION_DONE);
    ASSERT_NE(traveller->m_pArea, nullptr);
    EXPECT_EQ(traveller->m_pArea->m_resRef, CResRef(UNLOADED));

    ClearSentMessages();
    EXPECT_EQ(traveller->LeaveAreaLUA("AR0100", Centre(CPoint(20, 20)), 0, CResRef(), 0), CGameAIBase::ACTION_DONE)
        << "a loaded area needs no permission";
    ServeArea("AR0400", "LEAVEWD");
    HostSendsArea("AR0400");
    EXPECT_EQ(traveller->LeaveAreaLUA("AR0400", CPoint(40, 30), 0, CResRef(), 1), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Requests().empty()) << "the no-permission flag asks nobody";
    EXPECT_EQ(traveller->m_pArea->m_resRef, CResRef("AR0400"));
}

// On the host the answer comes at once: into an area not loaded the host carries the move out
// for the session (announcing it) and the action then ends; paused, it is asked again.
TEST_F(CreatureLeaveSession, TheHostGrantsItsOwnMoveByCarryingItOut) {
    // The host's move waits for the client's ready signal and pumps the network meanwhile: the
    // session stands on a transport that stays connected, with the client's signal waiting in its
    // window.
    CNetwork& network = m_app->m_cNetwork;
    DPWrapper* wrapper = network.GetDirectPlayInterface();
    wrapper->SetProvider(DP_PROVIDER_ENET, new CConnectedProvider);
    // Players left from the fixture's session go first, so that the ones added below, with
    // recording peers, are the only ones.
    wrapper->DestroyPlayers();
    OpenSession(true);
    CRecordingPeer peers[2];
    wrapper->AddPlayer(HOST_PLAYER, "host", "", 0, &peers[0]);
    wrapper->AddPlayer(CLIENT_PLAYER, "client", "", 0, &peers[1]);
    CGameSprite* traveller = Traveller();
    traveller->m_remotePlayerID = HOST_PLAYER;
    ClearSentMessages();
    // A paused host answers itself as it would a client, to ask later: the action goes on and the
    // creature has not moved.
    m_app->m_pEngineWorld->m_bPaused = 1;
    EXPECT_EQ(traveller->LeaveAreaLUA(UNLOADED, CPoint(40, 30), 0, CResRef(), 0), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(traveller->m_pArea, m_area);
    m_app->m_pEngineWorld->m_bPaused = 0;
    const int clientSlot = network.FindPlayerLocationByID(CLIENT_PLAYER, 0);
    ASSERT_NE(clientSlot, -1);
    // The host waits for this signal inside the next call, so it has to lie in the client's window
    // beforehand. Added afterwards, it could not arrive, as the call would still be waiting for
    // it.
    network.m_pSlidingWindow[clientSlot].AddToIncomingQueue(
        CLIENT_PLAYER, HOST_PLAYER,
        new unsigned char[5]{0xFF, 'S', 'S', CKorvanMessage::SIGNAL_SERVER,
                             CKorvanMessage::SIGNAL_AREA_TRANSITION_CLIENT},
        5);
    // The creature has already been moved when this returns, yet the action goes on with the grant
    // set. The next call finds the move done, clears the grant and ends.
    EXPECT_EQ(traveller->LeaveAreaLUA(UNLOADED, CPoint(40, 30), 0, CResRef(), 0), CGameAIBase::ACTION_NORMAL);
    ASSERT_NE(traveller->m_pArea, nullptr);
    EXPECT_EQ(traveller->m_pArea->m_resRef, CResRef(UNLOADED));
    // The announcement went to the client, queued or on the wire.
    bool announced = false;
    for (const CSentMessage& out : SentMessages())
        announced = announced || (out.m_data.size() >= 3 && out.m_data[1] == 'X' && out.m_data[2] == 'A');
    // A packet on the wire has eight bytes in front of the message, so the header sits at 8 to 10
    // instead of 0 to 2. The size test covers the highest index read.
    for (const DP_Packet* packet : peers[1].m_sent)
        announced = announced ||
                    (packet->size > 10 && packet->data[8] == 0xFF && packet->data[9] == 'X' && packet->data[10] == 'A');
    EXPECT_TRUE(announced);
    EXPECT_EQ(traveller->m_bTransitionGranted, 1);
    EXPECT_EQ(traveller->LeaveAreaLUA(UNLOADED, CPoint(40, 30), 0, CResRef(), 0), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(traveller->m_bTransitionGranted, 0) << "the grant ends with the move";
    // The players point to the peers declared in this test, so they must be gone before those go
    // out of scope.
    wrapper->DestroyPlayers();
    network.m_bSessionOpen = 0;
}
