/*
 * Puts game objects into a test world and checks how they enter and leave an area, when they get
 * their update turn, and how clicks on them become orders and cursors. An insertion into or
 * removal from an area is first queued, and SortLists then applies it. A click lands on one
 * object, but the orders go to the action queues of the creatures selected in m_game->m_group.
 * What a click does depends on shared state set beforehand: the game state, the formation drag
 * flag, the button-down point, the last click point and the shift key. Calls written with
 * CGameObject:: run the base version even though the object is a CGameSprite.
 */
#include "object/cgameobject.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ImageWriters.h"
#include "WorldTest.h"
#include "creature/objcreature.h"
#include "object/cgameaigame.h"
#include "video/QuVideo.h"

namespace {

// Explores the area after the world is built. The order matters, because m_area and m_game come
// from the base SetUp.
class GameObject : public CWorldTest {
  protected:
    // The party has seen the ground it is sent to.
    void SetUp() override {
        CWorldTest::SetUp();
        ExploreArea(true);
    }
    // A creature placed at the point and selected.
    CGameSprite* Select(const CPoint& point) {
        // The creature is added to the group without replacing anyone, so calling this twice gives
        // a selection of two, as the formation test needs.
        CGameSprite* creature = Make<CGameSprite>(point);
        m_game->m_group.Add(creature);
        return creature;
    }
    static int16_t HeadId(CGameAIBase* object) {
        return object->m_queuedActions.IsEmpty() ? -1 : object->m_queuedActions.GetHead()->m_actionId;
    }
};

} // namespace

TEST_F(GameObject, ASecondAddToAreaChangesNothing) {
    // Made with a point, the creature is already in m_area. The second call differs in area,
    // point, height and list, so any value it took over would show in one of the checks.
    CGameObject* object = Make<CGameSprite>(CPoint(10, 20));
    CGameArea other(1);
    object->AddToArea(&other, CPoint(50, 60), 7, CGameObject::LIST_BACK);
    EXPECT_EQ(object->m_pArea, m_area);
    EXPECT_EQ(object->m_pos, CPoint(10, 20));
    EXPECT_EQ(object->m_posZ, 0);
    EXPECT_EQ(object->GetVertListType(), CGameObject::LIST_FRONT);
    // LIST_BACK would have queued the insertion here, so an empty queue shows that the other area
    // was not told of the object.
    EXPECT_TRUE(other.m_lVertSortBackAdd.IsEmpty());
    EXPECT_EQ(m_area->m_lVertSortFront.GetCount(), 1);
}

// Queued but not yet in a list: leaving asks nothing of the area, and the queued insertion
// is dropped when it would be applied.
TEST_F(GameObject, LeavingBeforeTheInsertionIsAppliedLeavesNoNode) {
    // Made without a point, the creature belongs to no area yet, so the AddToArea below is its
    // first.
    CGameObject* object = Make<CGameSprite>();
    object->AddToArea(m_area, CPoint(5, 6), 3, CGameObject::LIST_FRONT);
    // The qualified name runs the base class version and bypasses any override in CGameSprite.
    object->CGameObject::RemoveFromArea();
    EXPECT_EQ(object->m_pArea, nullptr);
    EXPECT_EQ(object->m_pos, CPoint(-1, -1));
    EXPECT_EQ(object->m_posZ, 0);
    EXPECT_TRUE(m_area->m_lVertSortFrontRemove.IsEmpty());
    m_area->SortLists();
    EXPECT_TRUE(m_area->m_lVertSortFront.IsEmpty());
    // The list position is how a later removal finds the node. It has to stay null here, since no
    // node was made.
    EXPECT_EQ(object->GetVertListPos(), nullptr);

    // Placed again, it enters; leaving then queues the removal of its node.
    object->AddToArea(m_area, CPoint(5, 6), 0, CGameObject::LIST_FRONT);
    m_area->SortLists();
    // Stops the test if the object has no node, because the removal checked next depends on one.
    ASSERT_NE(object->GetVertListPos(), nullptr);
    object->CGameObject::RemoveFromArea();
    EXPECT_EQ(m_area->m_lVertSortFrontRemove.GetCount(), 1);
    m_area->SortLists();
    EXPECT_TRUE(m_area->m_lVertSortFront.IsEmpty());
}

TEST_F(GameObject, OnSearchMapNeedsAnAreaAndNoNegativeCoordinate) {
    CGameObject* object = Make<CGameSprite>();
    EXPECT_FALSE(object->OnSearchMap());
    object->AddToArea(m_area, CPoint(0, 0), 0, CGameObject::LIST_FRONT);
    EXPECT_TRUE(object->OnSearchMap());
    // One negative coordinate is enough: x is still valid at 0 and the object is still in its
    // area.
    object->m_pos = CPoint(0, -1);
    EXPECT_FALSE(object->OnSearchMap());
}

// A handle ending in the bits 0101 updates on odd counters at normal speed, on counters of the
// form 4k + 1 when slowed, and always when hasted; never while time does not run. (Creatures
// keep their own rule, which also runs them while time stands still.)
TEST_F(GameObject, DoAIUpdateSpreadsObjectsOverCountersByHandle) {
    CGameObject object;
    // The low bits decide the turn. At normal speed the last bit, 1, matches odd counters; when
    // slowed the last two bits, 01, match 1, 5 and 9. Counter 3 therefore updates at normal speed
    // but not when slowed.
    object.m_id = 0x07D607D5;
    for (int counter = 0; counter < 12; ++counter) {
        SCOPED_TRACE(counter);
        object.m_AISpeed = CGameObject::AI_SPEED_NORMAL;
        EXPECT_EQ(object.DoAIUpdate(1, counter), counter % 2 == 1);
        object.m_AISpeed = CGameObject::AI_SPEED_SLOWED;
        EXPECT_EQ(object.DoAIUpdate(1, counter), counter % 4 == 1);
        object.m_AISpeed = CGameObject::AI_SPEED_HASTED;
        EXPECT_TRUE(object.DoAIUpdate(1, counter));
        // Checked while the object is still hasted, so a zero first argument overrides even the
        // speed that otherwise updates on every counter.
        EXPECT_FALSE(object.DoAIUpdate(0, counter));
    }
}

TEST_F(GameObject, ThePlainObjectForbidsSavingAndLeavesWhenTimeIsSkipped) {
    CGameObject* object = Make<CGameObject>(CPoint(1, 1));
    // Starts at 0 so that the value checked below must have been written by CanSaveGame.
    uint32_t reason = 0;
    EXPECT_FALSE(object->CanSaveGame(reason, 0, 0));
    EXPECT_EQ(reason, 0xF00378u);
    EXPECT_FALSE(object->CompressTime(30));
    EXPECT_EQ(object->m_pArea, nullptr) << "the base leaves its area";
    // Leaving the area and leaving the object table are separate steps: after CompressTime the
    // handle must still find the object.
    CGameObject* found = nullptr;
    EXPECT_EQ(CGameObjectArray::GetShare(object->m_id, &found), CGameObjectArray::SUCCESS) << "and lives on";
}

TEST_F(GameObject, TheTerrainTablesAreTheDefaultCosts) {
    // The two tables differ at indices 8, 12 and 14, which are 0xFF for walking and 5 for sight.
    // Mixing them up would fail on those entries.
    const uint8_t walk[16] = {0xFF, 5, 5, 5, 5, 5, 5, 5, 0xFF, 5, 0xFF, 5, 0xFF, 0xFF, 0xFF, 5};
    const uint8_t sight[16] = {0xFF, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0xFF, 5, 5, 0xFF, 5, 5};
    EXPECT_EQ(memcmp(CGameObject::DEFAULT_TERRAIN_TABLE, walk, 16), 0);
    EXPECT_EQ(memcmp(CGameObject::DEFAULT_VISIBLE_TERRAIN_TABLE, sight, 16), 0);
    // The creature stands in no area, so its tables must match the defaults without help from one.
    CGameSprite* creature = Make<CGameSprite>();
    EXPECT_EQ(memcmp(creature->GetTerrainTable(), walk, 16), 0);
    EXPECT_EQ(memcmp(creature->GetVisibleTerrainTable(), sight, 16), 0);
}

TEST_F(GameObject, AClickOnTheSamePointWithTheSameSelectionGivesNoNewOrder) {
    CGameSprite* creature = Select(CPoint(100, 100));
    CGameObject* door = Make<CGameSprite>(CPoint(300, 300));
    door->OnActionButton(CPoint(200, 120));
    // Must be an ASSERT, since the next lines read the head of the queue and an empty one has
    // none.
    ASSERT_EQ(creature->m_queuedActions.GetCount(), 1);
    EXPECT_EQ(creature->m_queuedActions.GetHead()->m_actionId, CAIAction::MOVETOPOINT);
    EXPECT_EQ(creature->m_queuedActions.GetHead()->m_point, CPoint(200, 120));
    EXPECT_EQ(m_game->m_lastClickPoint, CPoint(200, 120));
    // The click uses up the mark that the selection changed. If it stayed set, the repeated click
    // below would count as a new order.
    EXPECT_EQ(m_game->m_group.m_groupChanged, 0);

    // Empties the queue, so anything found in it afterwards comes from the next click. The
    // remembered click point is left as it was.
    creature->ClearActions(0);
    door->OnActionButton(CPoint(200, 120));
    EXPECT_TRUE(creature->m_queuedActions.IsEmpty()) << "the same order again is no new order";

    door->OnActionButton(CPoint(201, 120));
    EXPECT_EQ(creature->m_queuedActions.GetCount(), 1) << "another point is";
    creature->ClearActions(0);
    // Adding the same creature again is enough to mark the selection as changed, even though its
    // members are the same.
    m_game->m_group.Add(creature); // the selection changed
    door->OnActionButton(CPoint(201, 120));
    EXPECT_EQ(creature->m_queuedActions.GetCount(), 1) << "so is the same point after the selection changed";
}

TEST_F(GameObject, WithoutShiftTheSelectionStopsBeforeItMovesWithShiftTheMoveFollows) {
    CGameSprite* creature = Select(CPoint(100, 100));
    CGameObject* clicked = Make<CGameSprite>(CPoint(300, 300));
    // One action waits in the queue and another is current, so the click has to clear both.
    // Afterwards the move is the single queued action.
    creature->InsertAction(ScriptAction(INSTANT_A));
    creature->SetCurrAction(ScriptAction(NOT_INSTANT));
    clicked->CGameObject::OnActionButton(CPoint(150, 150));
    EXPECT_EQ(creature->m_curAction.m_actionId, CAIAction::NO_ACTION);
    ASSERT_EQ(creature->m_queuedActions.GetCount(), 1);

    // The queue now holds the move to (150, 150) and this action. The click with shift adds a
    // third and must leave these two alone.
    creature->InsertAction(ScriptAction(INSTANT_A));
    m_app->m_pEngineWorld->SetSystemKeyShift(1);
    // The point differs from the last click; the same one would be taken as a repeated order and
    // ignored.
    clicked->CGameObject::OnActionButton(CPoint(160, 150));
    ASSERT_EQ(creature->m_queuedActions.GetCount(), 3);
    EXPECT_EQ(creature->m_queuedActions.GetTail()->m_actionId, CAIAction::MOVETOPOINT) << "appended";
    EXPECT_EQ(creature->m_queuedActions.GetTail()->m_point, CPoint(160, 150));
}

TEST_F(GameObject, AClickWithAnEmptySelectionOnlyRemembersThePoint) {
    CGameObject* clicked = Make<CGameSprite>(CPoint(300, 300));
    clicked->CGameObject::OnActionButton(CPoint(10, 10));
    EXPECT_EQ(m_game->m_lastClickPoint, CPoint(10, 10));
    EXPECT_EQ(m_game->m_lastClickTarget, -1);
}

TEST_F(GameObject, InGuardModeAClickGuardsTheButtonDownPointAndEndsTheMode) {
    CGameSprite* creature = Select(CPoint(100, 100));
    CGameObject* clicked = Make<CGameSprite>(CPoint(300, 300));
    // Differs from the release point (200, 200), so the check on the queued action shows which of
    // the two is guarded.
    m_area->m_ptButtonDown = CPoint(40, 50);
    m_area->m_bFormationDrag = 1;
    m_game->SetState(3, 7);
    // The target, the active button and the last click point all get values unlike their cleared
    // ones, so each reset is really observed.
    m_game->m_targetIds.AddTail(5);
    m_game->m_buttonArray.m_nActiveType = 3;
    m_game->m_lastClickPoint = CPoint(1, 1);
    clicked->CGameObject::OnActionButton(CPoint(200, 200));
    ASSERT_EQ(creature->m_queuedActions.GetCount(), 1);
    EXPECT_EQ(creature->m_queuedActions.GetHead()->m_actionId, CAIAction::PROTECTPOINT);
    EXPECT_EQ(creature->m_queuedActions.GetHead()->m_point, CPoint(40, 50));
    EXPECT_EQ(m_area->m_bFormationDrag, 0);
    EXPECT_EQ(m_game->m_gameState, 0);
    EXPECT_EQ(m_game->m_nTargetState, 0);
    EXPECT_TRUE(m_game->m_targetIds.IsEmpty());
    EXPECT_EQ(m_game->m_buttonArray.m_nActiveType, CVanButtonArray::BUTTON_NONE);
    EXPECT_EQ(m_game->m_lastClickPoint, CPoint(-1, -1));
}

TEST_F(GameObject, WhileASpellTargetIsPickedAClickForgetsTheLastPointOnly) {
    CGameSprite* creature = Select(CPoint(100, 100));
    CGameObject* clicked = Make<CGameSprite>(CPoint(300, 300));
    m_game->SetState(2, 0);
    m_game->m_lastClickPoint = CPoint(3, 3);
    clicked->CGameObject::OnActionButton(CPoint(200, 200));
    EXPECT_EQ(m_game->m_lastClickPoint, CPoint(-1, -1));
    EXPECT_TRUE(creature->m_queuedActions.IsEmpty());
    // The pick is still open after this click: the state stays 2 and nothing is queued for the
    // selected creature.
    EXPECT_EQ(m_game->m_gameState, 2);
}

TEST_F(GameObject, TheFormationButtonCancelsAPickOrFinishesAFormationDrag) {
    CGameSprite* first = Select(CPoint(100, 100));
    Select(CPoint(120, 100));
    CGameObject* clicked = Make<CGameSprite>(CPoint(300, 300));
    // Both pick states must be cancelled without a drag. The active button is set again in each
    // round, because the previous one cleared it.
    for (int16_t state : {1, 2}) {
        m_game->SetState(state, 4);
        m_game->m_buttonArray.m_nActiveType = 9;
        clicked->CGameObject::OnFormationButton(CPoint(1, 1));
        EXPECT_EQ(m_game->m_gameState, 0);
        EXPECT_EQ(m_game->m_buttonArray.m_nActiveType, CVanButtonArray::BUTTON_NONE);
    }
    // The state is 0 after the loop and no drag is under way, so the button has nothing to cancel
    // or finish.
    clicked->CGameObject::OnFormationButton(CPoint(200, 100));
    EXPECT_TRUE(first->m_queuedActions.IsEmpty()) << "no drag: nothing";

    // A drag from (200, 100) released south-west of it: the group gathers at the start and
    // faces toward the release point.
    m_area->m_ptButtonDown = CPoint(200, 100);
    m_area->m_bFormationDrag = 1;
    // The drag runs from (200, 100) to (150, 130), that is by (-50, 30). Screen y grows downward,
    // so this points left and down, which is south-west.
    clicked->CGameObject::OnFormationButton(CPoint(150, 130));
    ASSERT_FALSE(first->m_queuedActions.IsEmpty());
    POSITION pos = first->m_queuedActions.GetHeadPosition();
    CAIAction* face = nullptr;
    // The facing may stand anywhere in the queue, so the whole queue is searched. GetNext returns
    // the current action and moves pos on; pos becomes null after the last one.
    while (pos != nullptr) {
        CAIAction* action = first->m_queuedActions.GetNext(pos);
        if (action->m_actionId == CAIAction::FACE) face = action;
    }
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->m_int1, 2) << "facing south-west";
}

TEST_F(GameObject, TheDefaultCursorFollowsTheInputState) {
    CGameObject* object = Make<CGameSprite>(CPoint(5, 5));
    CVanCursor* cursor = m_app->m_pObjectCursor;
    // The pointer number goes to the video mode with the pointer; a custom pointer needs its
    // frame animation.
    m_app->m_cVideo.m_pCurrentVidMode = new CVidMode(64, 64, false, false);
    CVidMode* mode = m_app->GetVidMode();
    // Builds a cursor animation in memory with one cycle of one 2x2 frame, and serves it as the
    // resource the custom cursor row names.
    CBamWriter bam;
    CBamFrame frame;
    frame.width = 2;
    frame.height = 2;
    frame.pixels.assign(4, 1);
    bam.AddCycle({bam.AddFrame(frame)});
    const CImageBytes arrow = bam.Build();
    CRes* res = dimmGetResObject(CResRef("CURSARR"), 1000, true);
    dimmServiceFromMemory(res, const_cast<unsigned char*>(arrow.data()), static_cast<int>(arrow.size()), true, true);
    struct CCase {
        int16_t state;
        uint8_t iconCursor;
        bool selection;
        int cursor;
        int pointerNumber;
        int grey;
    };
    // An icon cursor of 255 means none is given, so the state picks the cursor: 20 in state 1, the
    // custom one in state 2. States 1 and 2 pass on the icon index 3 as pointer number, the others
    // -1. Grey is expected just for state 2 with a cursor of its own.
    const CCase cases[] = {
        {0, 255, false, 0, -1, 0},  {0, 255, true, 4, -1, 0}, {1, 255, false, 20, 3, 0},
        {1, 36, false, 36, 3, 0},   {2, 40, false, 40, 3, 1}, {2, 255, false, CVanCursor::CURSOR_CUSTOM, 3, 0},
        {3, 255, false, 16, -1, 0},
    };
    CGameSprite* member = Make<CGameSprite>();
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << int(c.iconCursor));
        // Each row sets its own selection, so the member left by an earlier row has to go first.
        m_game->m_group.RemoveAll();
        if (c.selection) m_game->m_group.Add(member);
        m_game->SetState(c.state, 0);
        m_game->m_iconCursor = c.iconCursor;
        m_game->m_iconIndex = 3;
        m_game->m_iconResRef = "CURSARR";
        // No row expects 98 or 99, so a SetCursor call that changed nothing could not pass.
        cursor->SetCursor(98, 1, 99);
        // Without this the grey of the {2, 40} row could carry over into the row after it.
        cursor->SetGreyScale(0);
        object->SetCursor(0);
        EXPECT_EQ(cursor->m_nCurrentCursor, c.cursor);
        EXPECT_EQ(mode->m_nPointerNumber, c.pointerNumber);
        EXPECT_EQ((mode->m_dwCursorRenderFlags & CVanCursor::RENDER_GREYSCALE) != 0, c.grey != 0);
        if (c.cursor == CVanCursor::CURSOR_CUSTOM) {
            EXPECT_EQ(mode->GetPointer(), &cursor->m_cVidCellCustom);
            EXPECT_TRUE(cursor->m_cVidCellCustom.GetResRef() == "CURSARR");
        }
    }
}
