#include "creature/caigroup.h"

#include <gtest/gtest.h>

#include <vector>

#include "WorldTest.h"
#include "creature/objcreature.h"

namespace {

class PartyGroup : public CWorldTest {
  protected:
    CAIGroup& Group() { return m_game->m_group; }
    // Selected creatures standing at the points, in that order.
    std::vector<CGameSprite*> Select(std::vector<CPoint> points) {
        std::vector<CGameSprite*> members;
        for (const CPoint& point : points) {
            CGameSprite* creature = Make<CGameSprite>(point);
            Group().Add(creature);
            members.push_back(creature);
        }
        return members;
    }
    static const CAIAction* Find(CGameAIBase* object, int16_t id) {
        POSITION pos = object->m_queuedActions.GetHeadPosition();
        while (pos != nullptr) {
            const CAIAction* action = object->m_queuedActions.GetNext(pos);
            if (action->m_actionId == id) return action;
        }
        return nullptr;
    }
    std::vector<int32_t> Members() {
        std::vector<int32_t> ids;
        POSITION pos = Group().m_memberList.GetHeadPosition();
        while (pos != nullptr)
            ids.push_back(Group().m_memberList.GetNext(pos));
        return ids;
    }
};

} // namespace

// Party members stand first in portrait order, the others after them as they came.
TEST_F(PartyGroup, MembersAreOrderedByPortrait) {
    CGameSprite* summoned = Make<CGameSprite>();
    CGameSprite* portraits[4] = {};
    for (int slot = 1; slot <= 3; ++slot) {
        portraits[slot] = Make<CGameSprite>();
        m_game->m_characterPortraits[slot] = portraits[slot]->m_id;
    }
    m_game->m_nCharacters = 4;
    for (CGameSprite* creature : {summoned, portraits[3], portraits[1], portraits[2]})
        Group().Add(creature);
    EXPECT_EQ(Members(),
              (std::vector<int32_t>{portraits[1]->m_id, portraits[2]->m_id, portraits[3]->m_id, summoned->m_id}));
    EXPECT_EQ(Group().GetGroupLeader(), portraits[1]->m_id);

    Group().Add(portraits[1]); // moved, never doubled
    EXPECT_EQ(Group().GetCount(), 4);
    Group().m_groupChanged = 0;
    Group().Remove(12345);
    EXPECT_EQ(Group().m_groupChanged, 0) << "a handle that is no member changes nothing";
    CGameSprite* stranger = Make<CGameSprite>();
    Group().Remove(stranger);
    EXPECT_EQ(Group().m_groupChanged, 1) << "removing a creature marks the group in any case";
    Group().Remove(summoned);
    EXPECT_EQ(Group().GetCount(), 3);
    EXPECT_EQ(summoned->m_groupPosition, nullptr);
}

TEST_F(PartyGroup, OneSelectedCreatureWalksToThePointItself) {
    CGameSprite* creature = Select({CPoint(100, 100)})[0];
    Group().GroupSetTarget(CPoint(300, 200), 0, CAIGroup::FORMATION_NONE, CPoint(-1, -1));
    EXPECT_EQ(QueuedIds(creature), (std::vector<int16_t>{CAIAction::MOVETOPOINT}));
    EXPECT_EQ(creature->m_queuedActions.GetHead()->m_point, CPoint(300, 200));
    EXPECT_EQ(creature->m_bNewResponsePending, 1);
    EXPECT_EQ(creature->m_nUserOverride, CGameSprite::USER_OVERRIDE_COUNT);
}

// Three members in a line moving due east from the leader: the line turns by 90 degrees and
// trails west; everyone faces east.
TEST_F(PartyGroup, AFormationTurnsTowardTheDirectionOfTravel) {
    std::vector<CGameSprite*> members = Select({CPoint(100, 100), CPoint(100, 140), CPoint(100, 180)});
    int count = 0;
    CPoint* offsets = Group().GetOffsets(CAIGroup::FORMATION_LINE, 90, 0, &count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(offsets[0], CPoint(0, 0));
    EXPECT_EQ(offsets[1], CPoint(-3000, 0));
    EXPECT_EQ(offsets[2], CPoint(-6000, 0));
    delete[] offsets;

    Group().GroupSetTarget(CPoint(400, 100), 0, CAIGroup::FORMATION_LINE, CPoint(-1, -1));
    const int expectedX[] = {400, 352, 304};
    for (size_t i = 0; i < members.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(QueuedIds(members[i]),
                  (std::vector<int16_t>{CAIAction::SMALLWAIT, CAIAction::MOVETOPOINT, CAIAction::FACE}));
        EXPECT_EQ(Find(members[i], CAIAction::MOVETOPOINT)->m_point, CPoint(expectedX[i], 100));
        EXPECT_EQ(Find(members[i], CAIAction::FACE)->m_int1, 12);
        const int32_t wait = Find(members[i], CAIAction::SMALLWAIT)->m_int1;
        EXPECT_GE(wait, 0);
        EXPECT_LE(wait, 6);
    }
}

TEST_F(PartyGroup, TheAngleOfTravelFollowsTheScreen) {
    struct CCase {
        CPoint destination;
        CPoint origin;
        CPoint face;
        int16_t angle;
    };
    const CCase cases[] = {
        {{200, 100}, {100, 100}, {-1, -1}, 90},   {{100, 200}, {100, 100}, {-1, -1}, 180},
        {{0, 100}, {100, 100}, {-1, -1}, 270},    {{100, 0}, {100, 100}, {-1, -1}, 359},
        {{100, 100}, {0, 0}, {-1, -1}, 134},      {{100, 100}, {100, 100}, {-1, -1}, 90},
        {{100, 100}, {500, 500}, {100, 50}, 180},
    };
    for (const CCase& c : cases)
        EXPECT_EQ(CAIGroup::TravelAngle(c.destination, c.origin, c.face), c.angle);
}

// North gives 359: one degree short of a full turn, so the facings become (8 + 15) mod 16.
TEST_F(PartyGroup, MovingNorthFacesSeven) {
    std::vector<CGameSprite*> members = Select({CPoint(100, 300), CPoint(110, 300)});
    Group().GroupSetTarget(CPoint(100, 100), 0, CAIGroup::FORMATION_T, CPoint(-1, -1));
    for (CGameSprite* member : members)
        EXPECT_EQ(Find(member, CAIAction::FACE)->m_int1, 7);
}

TEST_F(PartyGroup, AFacePointTooCloseToTheDestinationCountsAsNone) {
    std::vector<CGameSprite*> members = Select({CPoint(100, 100), CPoint(100, 120)});
    // Travel is due east from the leader; a face point counts only beyond 11 by 8 pixels.
    Group().GroupSetTarget(CPoint(300, 100), 0, CAIGroup::FORMATION_T, CPoint(311, 108));
    EXPECT_EQ(Find(members[0], CAIAction::FACE)->m_int1, 12) << "ignored";
    members[0]->ClearActions(0);
    Group().GroupSetTarget(CPoint(300, 100), 0, CAIGroup::FORMATION_T, CPoint(300, 112));
    EXPECT_EQ(Find(members[0], CAIAction::FACE)->m_int1, 7) << "used: away from a point below is north (359)";
}

TEST_F(PartyGroup, AGroupMoveWhilePausedQueuesNoWait) {
    std::vector<CGameSprite*> members = Select({CPoint(100, 100), CPoint(100, 120)});
    m_game->m_worldTimer.m_active = 0;
    Group().GroupSetTarget(CPoint(300, 100), 0, CAIGroup::FORMATION_T, CPoint(-1, -1));
    EXPECT_EQ(QueuedIds(members[1]), (std::vector<int16_t>{CAIAction::MOVETOPOINT, CAIAction::FACE}));
}

// With Shift a walking member keeps walking: the new orders follow its queue.
TEST_F(PartyGroup, AnAppendedOrderFollowsTheQueuedActions) {
    std::vector<CGameSprite*> members = Select({CPoint(100, 100), CPoint(100, 120)});
    members[0]->SetCurrAction(CAIAction(CAIAction::MOVETOPOINT, CPoint(5, 5), 0, -1));
    members[0]->InsertAction(ScriptAction(INSTANT_A));
    members[1]->SetCurrAction(ScriptAction(NOT_INSTANT));
    Group().GroupSetTarget(CPoint(300, 100), 1, CAIGroup::FORMATION_T, CPoint(-1, -1));
    EXPECT_EQ(QueuedIds(members[0]),
              (std::vector<int16_t>{INSTANT_A, CAIAction::SMALLWAIT, CAIAction::MOVETOPOINT, CAIAction::FACE}));
    EXPECT_EQ(members[0]->m_bNewResponsePending, 0) << "walking on";
    EXPECT_EQ(members[1]->m_bNewResponsePending, 1);
}

// Members past the seventh share the last slot in a move; a guard order gives them their
// present places around the leader.
TEST_F(PartyGroup, MembersBeyondTheSeventhShareTheLastSlot) {
    std::vector<CPoint> points;
    for (int i = 0; i < 9; ++i)
        points.push_back(CPoint(100 + 32 * i, 100));
    std::vector<CGameSprite*> members = Select(points);
    m_game->m_worldTimer.m_active = 0;
    Group().GroupSetTarget(CPoint(400, 400), 0, CAIGroup::FORMATION_LINE, CPoint(400, 300));
    // Facing south (away from a point above): the line trails north.
    const CPoint slot6 = Find(members[6], CAIAction::MOVETOPOINT)->m_point;
    EXPECT_EQ(slot6, CPoint(400, 400 - 18 * 12));
    EXPECT_EQ(Find(members[7], CAIAction::MOVETOPOINT)->m_point, slot6);
    EXPECT_EQ(Find(members[8], CAIAction::MOVETOPOINT)->m_point, slot6);

    for (CGameSprite* member : members)
        member->ClearActions(0);
    Group().GroupProtectPoint(CPoint(400, 400), CAIGroup::FORMATION_LINE, CPoint(400, 300), 0);
    EXPECT_EQ(QueuedIds(members[8]), (std::vector<int16_t>{CAIAction::PROTECTPOINT, CAIAction::FACE}));
    // Member 9 stands 8 x 32 pixels east of the leader: 16 cells, turned half a circle.
    EXPECT_EQ(Find(members[8], CAIAction::PROTECTPOINT)->m_point, CPoint(400 - 256, 400));
}

TEST_F(PartyGroup, ThePreviewSetsTheMarkersWhereTheMoveWouldSendThem) {
    std::vector<CGameSprite*> members = Select({CPoint(100, 100), CPoint(100, 140), CPoint(100, 180)});
    Group().GroupDrawMove(CPoint(400, 100), CAIGroup::FORMATION_LINE, CPoint(-1, -1));
    const int expectedX[] = {400, 352, 304};
    for (size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i]->m_ptDestMarker, CPoint(expectedX[i], 100));
        EXPECT_EQ(members[i]->m_bShowDestMarker, 1);
        EXPECT_TRUE(members[i]->m_queuedActions.IsEmpty()) << "no orders";
    }
    Group().GroupCancelMove();
    EXPECT_EQ(members[1]->m_ptDestMarker, CPoint(-1, -1));
    EXPECT_EQ(members[1]->m_bShowDestMarker, 0);
}

TEST_F(PartyGroup, ClearActionsStopsEveryMember) {
    std::vector<CGameSprite*> members = Select({CPoint(100, 100), CPoint(100, 140)});
    for (CGameSprite* member : members) {
        member->SetCurrAction(ScriptAction(NOT_INSTANT));
        member->InsertAction(ScriptAction(INSTANT_A));
        member->m_ptDestMarker = CPoint(5, 5);
    }
    Group().ClearActions();
    for (CGameSprite* member : members) {
        EXPECT_EQ(member->m_curAction.m_actionId, CAIAction::NO_ACTION);
        EXPECT_TRUE(member->m_queuedActions.IsEmpty());
        EXPECT_EQ(member->m_ptDestMarker, CPoint(-1, -1));
    }
}

TEST_F(PartyGroup, TheFollowFormationHasTheLeaderLead) {
    std::vector<CGameSprite*> members = Select({CPoint(100, 100), CPoint(100, 140)});
    Group().GroupSetTarget(CPoint(400, 100), 0, CAIGroup::FORMATION_FOLLOW, CPoint(-1, -1));
    ASSERT_EQ(QueuedIds(members[0]), (std::vector<int16_t>{CAIAction::LEADER}));
    EXPECT_EQ(members[0]->m_queuedActions.GetHead()->m_point, CPoint(400, 100));
    EXPECT_TRUE(members[1]->m_queuedActions.IsEmpty());
}
