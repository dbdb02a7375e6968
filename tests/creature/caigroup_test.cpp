#include "creature/caigroup.h"

#include <gtest/gtest.h>

#include <vector>

#include "SpriteWorldTest.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"

namespace {

class PartyGroup : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        ExploreArea(true);
    }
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
    // A handle in the group whose creature is gone.
    void AddGoneMember() {
        CGameSprite* gone = Make<CGameSprite>();
        Group().Add(gone->m_id);
        ASSERT_EQ(CGameObjectArray::Delete(gone->m_id), CGameObjectArray::SUCCESS);
        delete gone;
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
    // The actions handed to the creature by message, in the order sent.
    std::vector<int16_t> Sent(const CGameSprite* creature) {
        std::vector<int16_t> ids;
        for (CMessageAddAction* message : Queued<CMessageAddAction>())
            if (message->m_targetId == creature->m_id) ids.push_back(message->m_action.m_actionId);
        return ids;
    }
    static void SetEncumbrance(CGameSprite* creature, int32_t state) {
        creature->GetActiveStats().SetAtOffset(CDerivedStats::OFFSET_ENCUMBERANCE, state);
    }
    static std::vector<uint32_t> Feedback(const CGameSprite* creature) {
        std::vector<uint32_t> codes;
        POSITION pos = creature->m_feedback.GetHeadPosition();
        while (pos != nullptr)
            codes.push_back(creature->m_feedback.GetNext(pos)->m_code);
        return codes;
    }
    static int Spoken(const CGameSprite* creature, uint8_t slot) {
        int count = 0;
        for (int16_t played : creature->m_playedSounds)
            count += played == slot ? 1 : 0;
        return count;
    }
};

} // namespace

// -- Membership.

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

    int32_t* list = Group().GetGroupList();
    EXPECT_EQ(std::vector<int32_t>(list, list + 3), Members());
    delete[] list;
}

TEST_F(PartyGroup, SortPutsMembersInOrderAndDropsTheGone) {
    CGameSprite* first = Make<CGameSprite>();
    CGameSprite* second = Make<CGameSprite>();
    // Added as plain handles, out of order, with a gone one between them.
    Group().Add(second->m_id);
    AddGoneMember();
    Group().Add(first->m_id);
    JoinParty(first);
    JoinParty(second);
    Group().m_groupChanged = 0;
    Group().Sort();
    EXPECT_EQ(Members(), (std::vector<int32_t>{first->m_id, second->m_id}));
    EXPECT_EQ(Group().m_groupChanged, 1);
    // Each creature holds its new entry: removing it through the creature leaves the other.
    Group().Remove(first);
    EXPECT_EQ(Members(), (std::vector<int32_t>{second->m_id}));
}

TEST_F(PartyGroup, TheLeaderOfAnEmptyGroupIsNobodyAndAFamiliarLeadsAsPartyLeader) {
    EXPECT_EQ(Group().GetGroupLeader(), -1);
    EXPECT_FALSE(Group().IsPartyLeader());
    CGameSprite* familiar = Make<CGameSprite>();
    Group().Add(familiar);
    EXPECT_FALSE(Group().IsPartyLeader()) << "neither portrait nor familiar yet";
    m_game->m_lstFamiliars.AddTail(familiar->m_id);
    EXPECT_TRUE(Group().IsPartyLeader());
}

// -- Orders to every member.

TEST_F(PartyGroup, AGroupActionSkipsTheGoneAndGivesTheLeaderItsOwnAction) {
    AddGoneMember();
    std::vector<CGameSprite*> members = Select({CPoint(100, 100), CPoint(140, 100)});
    for (CGameSprite* member : members)
        member->InsertAction(ScriptAction(INSTANT_A));
    const CAIAction shout(CAIAction::PLAYSOUND, CPoint(-1, -1), 0, 0);
    const CAIAction lead(CAIAction::MOVETOPOINT, CPoint(7, 7), 0, -1);
    Group().GroupAction(shout, 1, &lead);
    // The gone handle is not the first member: the first creature that resolves leads.
    EXPECT_EQ(Sent(members[0]), (std::vector<int16_t>{CAIAction::MOVETOPOINT}));
    EXPECT_EQ(Sent(members[1]), (std::vector<int16_t>{CAIAction::PLAYSOUND}));
    EXPECT_EQ(Spoken(members[0], CGameSprite::SOUND_SELECT_ACTION), 1);
    EXPECT_EQ(Spoken(members[1], CGameSprite::SOUND_SELECT_ACTION), 0);
    for (CGameSprite* member : members) {
        EXPECT_TRUE(member->m_queuedActions.IsEmpty()) << "cleared first; the order comes by message";
        EXPECT_EQ(member->m_bNewResponsePending, 1);
        EXPECT_EQ(member->m_nUserOverride, CGameSprite::USER_OVERRIDE_COUNT);
    }
    Pump();
    EXPECT_EQ(QueuedIds(members[1]), (std::vector<int16_t>{CAIAction::PLAYSOUND}));
}

// A load too heavy stops the leader but not its voice; a load that only slows it is reported.
TEST_F(PartyGroup, AMoveOrderWeighsEveryMembersLoad) {
    struct CCase {
        int32_t encumbrance;
        uint32_t feedback;
        std::vector<int16_t> leaderGets;
    };
    const CCase cases[] = {
        {CGameSprite::ENCUMBRANCE_STOPPED, CGameSprite::FEEDBACK_TOOHEAVY_STOPPED, {}},
        {CGameSprite::ENCUMBRANCE_SLOWED, CGameSprite::FEEDBACK_TOOHEAVY_SLOWED, {CAIAction::MOVETOPOINT}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.encumbrance);
        Group().RemoveAll();
        DropMessages();
        std::vector<CGameSprite*> members = Select({CPoint(100, 100), CPoint(140, 100)});
        SetEncumbrance(members[0], c.encumbrance);
        const CAIAction move(CAIAction::MOVETOPOINT, CPoint(300, 300), 0, -1);
        const CAIAction lead(CAIAction::MOVETOPOINT, CPoint(5, 5), 0, -1);
        Group().GroupAction(move, 1, &lead);
        EXPECT_EQ(Feedback(members[0]), std::vector<uint32_t>{c.feedback});
        EXPECT_EQ(Sent(members[0]), c.leaderGets);
        EXPECT_EQ(Spoken(members[0], CGameSprite::SOUND_SELECT_ACTION), 1);
        ASSERT_EQ(Queued<CMessageAddAction>().back()->m_targetId, members[1]->m_id);
        EXPECT_EQ(Queued<CMessageAddAction>().back()->m_action.m_point, CPoint(300, 300))
            << "the leader's action went to the leader";
    }
}

TEST_F(PartyGroup, AnAttackOnOneObject) {
    CGameSprite* enemy = Make<CGameSprite>();
    enemy->m_typeAI.m_enemyAlly = 255;
    std::vector<CGameSprite*> members = Select({CPoint(100, 100)});
    Group().GroupSetTarget(enemy->m_id);
    ASSERT_EQ(Sent(members[0]), (std::vector<int16_t>{CAIAction::ATTACK}));
    EXPECT_EQ(Queued<CMessageAddAction>()[0]->m_action.m_object.m_instance, enemy->m_id);
    DropMessages();

    members.push_back(Select({CPoint(140, 100)})[0]);
    Group().GroupSetTarget(enemy->m_id);
    for (CGameSprite* member : members) {
        EXPECT_EQ(Sent(member), (std::vector<int16_t>{CAIAction::GROUPATTACK, CAIAction::ATTACK}));
        EXPECT_EQ(Spoken(member, CGameSprite::SOUND_SELECT_ACTION), 0);
    }
    const CAIAction& group = Queued<CMessageAddAction>()[0]->m_action;
    EXPECT_EQ(group.m_object.m_enemyAlly, 255) << "the target's kind";
    EXPECT_EQ(group.m_object.m_instance, -1);
    DropMessages();

    const int32_t gone = enemy->m_id;
    ASSERT_EQ(CGameObjectArray::Delete(gone), CGameObjectArray::SUCCESS);
    delete enemy;
    Group().GroupSetTarget(gone);
    EXPECT_TRUE(Queued<CMessageAddAction>().empty());
}

// A member of the group whom the group is sent at (the pending attack and a click on his
// portrait) is left out: the others strike at him, and he is given neither the attack on himself
// nor the group attack on his own kind, which turned him on them.
TEST_F(PartyGroup, AnAttackOnAMemberOfTheGroupLeavesHimOut) {
    std::vector<CGameSprite*> members = Select({CPoint(100, 100), CPoint(140, 100), CPoint(180, 100)});
    CGameSprite* struck = members[1];
    struck->SetCurrAction(ScriptAction(NOT_INSTANT));
    DropMessages();
    Group().GroupSetTarget(struck->m_id);
    EXPECT_TRUE(Sent(struck).empty());
    EXPECT_EQ(struck->m_curAction.m_actionId, NOT_INSTANT) << "what he was doing goes on";
    for (CGameSprite* member : {members[0], members[2]}) {
        EXPECT_EQ(Sent(member), (std::vector<int16_t>{CAIAction::GROUPATTACK, CAIAction::ATTACK}));
        EXPECT_EQ(Queued<CMessageAddAction>().back()->m_action.m_object.m_instance, struck->m_id);
    }
}

// The stop is at once; orders given right after it survive the next update.
TEST_F(PartyGroup, ClearActionsStopsEveryMemberAtOnce) {
    std::vector<CGameSprite*> members = Select({CPoint(100, 100), CPoint(100, 140)});
    for (CGameSprite* member : members) {
        member->SetTarget(CPoint(400, 400), 0);
        member->SetCurrAction(ScriptAction(NOT_INSTANT));
        member->InsertAction(ScriptAction(INSTANT_A));
        member->m_ptDestMarker = CPoint(5, 5);
        member->SetSequence(CGameSprite::SEQ_WALK);
        ASSERT_TRUE(member->m_pSearchRequest != nullptr || member->m_pPath != nullptr) << "on its way";
    }
    Group().ClearActions();
    for (CGameSprite* member : members) {
        EXPECT_EQ(member->m_curAction.m_actionId, CAIAction::NO_ACTION);
        EXPECT_TRUE(member->m_queuedActions.IsEmpty());
        EXPECT_EQ(member->m_ptDestMarker, CPoint(-1, -1));
        EXPECT_EQ(member->m_pSearchRequest, nullptr);
        EXPECT_EQ(member->m_pPath, nullptr);
        EXPECT_EQ(member->m_nSequence, CGameSprite::SEQ_READY);
    }
    members[0]->AddAction(ScriptAction(INSTANT_B));
    Pump();
    EXPECT_EQ(QueuedIds(members[0]), (std::vector<int16_t>{INSTANT_B}));
    // Arriving on another machine, the message stops the creature there.
    CMessageStopActions stop(members[0]->m_id, members[0]->m_id);
    EXPECT_TRUE(members[0]->m_queuedActions.IsEmpty());
}

TEST_F(PartyGroup, TriggersAndEffectsReachEveryMember) {
    AddGoneMember();
    std::vector<CGameSprite*> members = Select({CPoint(100, 100), CPoint(100, 140)});
    CAITrigger trigger(CAITrigger::HOTKEY, 65);
    Group().AddTrigger(trigger);
    ASSERT_EQ(Queued<CMessageSetTrigger>().size(), 2u);
    EXPECT_EQ(Queued<CMessageSetTrigger>()[1]->m_targetId, members[1]->m_id);
    EXPECT_EQ(Queued<CMessageSetTrigger>()[1]->m_trigger.m_int1, 65);

    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, 0);
    Group().AddEffect(CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
    for (CGameSprite* member : members)
        EXPECT_EQ(member->m_timedEffects.GetCount(), 1);
    // With nobody to take a copy the group still deletes the effect (the leak check sees it).
    Group().RemoveAll();
    AddGoneMember();
    Group().AddEffect(CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
    Group().AddEffect(nullptr);

    Group().RemoveAll();
    Group().Add(members[0]);
    Group().SetGroupTriggerId(42);
    EXPECT_EQ(members[0]->m_groupTriggerId, 42);
    EXPECT_NE(members[1]->m_groupTriggerId, 42);
}

// -- Formations.

TEST_F(PartyGroup, OneSelectedCreatureWalksToThePointItself) {
    CGameSprite* creature = Select({CPoint(100, 100)})[0];
    Group().GroupSetTarget(CPoint(300, 200), 0, CAIGroup::FORMATION_NONE, CPoint(-1, -1));
    EXPECT_EQ(QueuedIds(creature), (std::vector<int16_t>{CAIAction::MOVETOPOINT}));
    EXPECT_EQ(creature->m_queuedActions.GetHead()->m_point, CPoint(300, 200));
    EXPECT_EQ(creature->m_bNewResponsePending, 1);
    EXPECT_EQ(creature->m_nUserOverride, CGameSprite::USER_OVERRIDE_COUNT);
    EXPECT_EQ(Spoken(creature, CGameSprite::SOUND_SELECT_ACTION), 1);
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
    EXPECT_EQ(Spoken(members[0], CGameSprite::SOUND_SELECT_ACTION), 1);
    EXPECT_EQ(Spoken(members[1], CGameSprite::SOUND_SELECT_ACTION), 0);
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
    Group().GroupSetTarget(CPoint(300, 100), 0, CAIGroup::FORMATION_T, CPoint(312, 108));
    // Used: facing away from a point to the lower right, at 301 degrees.
    EXPECT_EQ(Find(members[0], CAIAction::FACE)->m_int1, 5);
}

// Outward-facing formations, and ids outside the tables: no offsets, only the turn.
TEST_F(PartyGroup, FacingTablesAndUnknownFormations) {
    std::vector<CPoint> points;
    for (int i = 0; i < 7; ++i)
        points.push_back(CPoint(100 + 32 * i, 100));
    Select(points);
    struct CCase {
        int16_t formation;
        std::vector<int16_t> facings;
    };
    const CCase cases[] = {
        {CAIGroup::FORMATION_PROTECT, {8, 8, 6, 10, 2, 14, 8}},
        {CAIGroup::FORMATION_GATHER, {8, 10, 6, 14, 2, 0, 8}},
        {CAIGroup::FORMATION_LINE, {8, 8, 8, 8, 8, 8, 8}},
        {13, {0, 0, 0, 0, 0, 0, 0}},
        {-1, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.formation);
        int16_t* facings = Group().GetFacings(c.formation, 0);
        EXPECT_EQ(std::vector<int16_t>(facings, facings + 7), c.facings);
        delete[] facings;
        // A quarter turn adds four facings.
        facings = Group().GetFacings(c.formation, 90);
        EXPECT_EQ(facings[2], (c.facings[2] + 4) % 16);
        delete[] facings;
    }
    int count = 0;
    CPoint* offsets = Group().GetOffsets(13, 90, 1, &count);
    ASSERT_EQ(count, 7);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(offsets[i], CPoint(0, 0));
    delete[] offsets;
}

// Offsets of members far from the leader are large in thousandths of a cell; their squared
// length does not fit 32 bits.
TEST_F(PartyGroup, FarOffsetsTurnWithoutOverflow) {
    CPoint points[] = {CPoint(60000, 0), CPoint(0, -50000), CPoint(0, 0)};
    CAIGroup::RotateOffsets(points, 3, 90);
    EXPECT_NEAR(points[0].x, 0, 1);
    EXPECT_NEAR(points[0].y, 60000, 1);
    EXPECT_NEAR(points[1].x, 50000, 1);
    EXPECT_NEAR(points[1].y, 0, 1);
    EXPECT_EQ(points[2], CPoint(0, 0));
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
    EXPECT_EQ(Find(members[8], CAIAction::FACE)->m_int1, Find(members[6], CAIAction::FACE)->m_int1);

    for (CGameSprite* member : members)
        member->ClearActions(0);
    Group().GroupProtectPoint(CPoint(400, 400), CAIGroup::FORMATION_LINE, CPoint(400, 300), 0);
    EXPECT_EQ(QueuedIds(members[8]), (std::vector<int16_t>{CAIAction::PROTECTPOINT, CAIAction::FACE}));
    // Member 9 stands 8 x 32 pixels east of the leader: 16 cells, turned half a circle.
    EXPECT_EQ(Find(members[8], CAIAction::PROTECTPOINT)->m_point, CPoint(400 - 256, 400));
}

// The offsets' length is a byte: 256 members get none, and nobody reads past the arrays.
TEST_F(PartyGroup, AGroupOfTwoHundredFiftySixWrapsToNoOffsets) {
    for (int i = 0; i < 256; ++i)
        Group().Add(Make<CGameSprite>(CPoint(100 + 4 * (i % 64), 100 + 12 * (i / 64))));
    int count = -1;
    CPoint* offsets = Group().GetOffsets(CAIGroup::FORMATION_LINE, 90, 0, &count);
    EXPECT_EQ(count, 0);
    delete[] offsets;
    m_game->m_worldTimer.m_active = 0;
    Group().GroupSetTarget(CPoint(600, 600), 0, CAIGroup::FORMATION_LINE, CPoint(-1, -1));
    Group().GroupDrawMove(CPoint(600, 600), CAIGroup::FORMATION_LINE, CPoint(-1, -1));
    CGameSprite* last = CGameSprite::FindByHandle(Members().back());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(Find(last, CAIAction::MOVETOPOINT)->m_point, CPoint(600, 600));
    EXPECT_EQ(last->m_ptDestMarker, CPoint(600, 600));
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

// A leader that cannot get near the destination cancels the order; a member that cannot get
// near its spot goes to the destination itself; a member too heavy stays.
TEST_F(PartyGroup, UnreachableSpotsAndLoads) {
    // A block of wall from cell (15, 15) to (45, 45); the rest is open.
    std::vector<CPoint> walls;
    for (int x = 15; x <= 45; ++x)
        for (int y = 15; y <= 45; ++y)
            walls.push_back(CPoint(x, y));
    SetSearchMap(OPEN_MAP_CELLS, OPEN_MAP_CELLS, walls);
    ExploreArea(true);
    m_game->m_worldTimer.m_active = 0;
    std::vector<CGameSprite*> members =
        Select({Centre(CPoint(47, 60)), Centre(CPoint(47, 64)), Centre(CPoint(47, 68))});

    // The middle of the block lies more than ten cells from open ground.
    Group().GroupSetTarget(Centre(CPoint(30, 30)), 0, CAIGroup::FORMATION_LINE, CPoint(-1, -1));
    for (CGameSprite* member : members)
        EXPECT_TRUE(member->m_queuedActions.IsEmpty());
    EXPECT_EQ(Spoken(members[0], CGameSprite::SOUND_SELECT_ACTION), 1) << "the leader spoke before it found out";
    Group().GroupDrawMove(Centre(CPoint(30, 30)), CAIGroup::FORMATION_LINE, CPoint(-1, -1));
    EXPECT_EQ(members[1]->m_bShowDestMarker, 0);
    EXPECT_EQ(members[0]->m_bOnSearchMap, 1) << "the group is back on the search map";

    // Just east of the block, facing east (away from a point to the west), the line trails
    // west: the second member's spot, three cells west, is wall.
    const CPoint destination = Centre(CPoint(47, 30));
    SetEncumbrance(members[2], CGameSprite::ENCUMBRANCE_STOPPED);
    Group().GroupSetTarget(destination, 0, CAIGroup::FORMATION_LINE, Centre(CPoint(30, 30)));
    EXPECT_EQ(Find(members[0], CAIAction::MOVETOPOINT)->m_point, destination);
    EXPECT_EQ(Find(members[1], CAIAction::MOVETOPOINT)->m_point, destination);
    EXPECT_TRUE(members[2]->m_queuedActions.IsEmpty());
    EXPECT_EQ(Feedback(members[2]), std::vector<uint32_t>{CGameSprite::FEEDBACK_TOOHEAVY_STOPPED});
    // Facing west the line trails east, over open ground: the spot stands.
    members[1]->ClearActions(0);
    Group().GroupSetTarget(destination, 0, CAIGroup::FORMATION_LINE, Centre(CPoint(70, 30)));
    EXPECT_EQ(Find(members[1], CAIAction::MOVETOPOINT)->m_point, CPoint(destination.x + 48, destination.y));

    // A leader in no area cancels the move.
    members[1]->ClearActions(0);
    Group().RemoveAll();
    Group().Add(Make<CGameSprite>());
    Group().Add(members[1]);
    Group().GroupSetTarget(destination, 0, CAIGroup::FORMATION_LINE, CPoint(-1, -1));
    EXPECT_TRUE(members[1]->m_queuedActions.IsEmpty());
}

TEST_F(PartyGroup, ThePreviewSetsTheMarkersWhereTheMoveWouldSendThem) {
    std::vector<CGameSprite*> members = Select({CPoint(100, 100), CPoint(100, 140), CPoint(100, 180)});
    Group().GroupDrawMove(CPoint(400, 100), CAIGroup::FORMATION_LINE, CPoint(-1, -1));
    const int expectedX[] = {400, 352, 304};
    for (size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i]->m_ptDestMarker, CPoint(expectedX[i], 100));
        EXPECT_EQ(members[i]->m_bShowDestMarker, 1);
        EXPECT_TRUE(members[i]->m_queuedActions.IsEmpty()) << "no orders";
        EXPECT_TRUE(members[i]->m_playedSounds.empty());
    }
    Group().GroupCancelMove();
    EXPECT_EQ(members[1]->m_ptDestMarker, CPoint(-1, -1));
    EXPECT_EQ(members[1]->m_bShowDestMarker, 0);
}

// -- Following the leader.

TEST_F(PartyGroup, TheFollowFormationHasTheLeaderLead) {
    std::vector<CGameSprite*> members = Select({CPoint(100, 100)});
    Group().GroupSetTarget(CPoint(400, 100), 0, CAIGroup::FORMATION_FOLLOW, CPoint(-1, -1));
    ASSERT_EQ(QueuedIds(members[0]), (std::vector<int16_t>{CAIAction::LEADER}));
    EXPECT_EQ(members[0]->m_queuedActions.GetHead()->m_point, CPoint(400, 100));
    EXPECT_EQ(Queued<CMessageStopFollow>().size(), 1u);
    EXPECT_EQ(Spoken(members[0], CGameSprite::SOUND_SELECT_ACTION), 1);
    const int32_t step = Step(CPoint(20, 8));
    Group().HandleFollowPath(&step, 1, CPoint(400, 100), members[0]->m_pos, 0);
    EXPECT_TRUE(Queued<CMessageStartFollow>().empty());
}

TEST_F(PartyGroup, FollowersWaitInLineBehindTheLeader) {
    std::vector<CGameSprite*> members = Select({CPoint(100, 100), CPoint(100, 140), CPoint(100, 180)});
    const std::vector<int32_t> path = Steps({CPoint(7, 8), CPoint(12, 8), CPoint(20, 8)});
    Group().HandleFollowPath(path.data(), 3, CPoint(330, 102), CPoint(100, 96), 0);
    ASSERT_EQ(Queued<CMessageStartFollow>().size(), 1u);
    EXPECT_EQ(Queued<CMessageStartFollow>()[0]->m_targetId, members[1]->m_id);
    EXPECT_EQ(Queued<CMessageStartFollow>()[0]->m_leaderId, members[0]->m_id);
    EXPECT_TRUE(members[0]->m_queuedActions.IsEmpty());
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        CGameSprite* member = members[static_cast<size_t>(n)];
        EXPECT_EQ(QueuedIds(member),
                  (std::vector<int16_t>{CAIAction::WAITINLINE, CAIAction::SMALLWAIT, CAIAction::FOLLOW}));
        EXPECT_EQ(Find(member, CAIAction::FOLLOW)->m_int1, n);
        EXPECT_EQ(Find(member, CAIAction::FOLLOW)->m_int2, 100) << "where the leader's path begins";
        EXPECT_EQ(Find(member, CAIAction::FOLLOW)->m_int3, 96);
        EXPECT_EQ(Find(member, CAIAction::SMALLWAIT)->m_int1, 5);
        ASSERT_EQ(member->m_storedPaths.size(), 1u);
        EXPECT_EQ(member->m_storedPaths[0], path);
    }
    EXPECT_EQ(members[1]->m_followPendingFollower, members[2]->m_id);
    EXPECT_EQ(members[2]->m_followPendingFollower, -1);
}

TEST_F(PartyGroup, AnAppendedFollowLeavesAWalkingFollowerWalking) {
    std::vector<CGameSprite*> members = Select({CPoint(100, 100), CPoint(100, 140)});
    members[1]->SetCurrAction(CAIAction(CAIAction::MOVETOPOINT, CPoint(5, 5), 0, -1));
    members[1]->InsertAction(ScriptAction(INSTANT_A));
    members[1]->m_storedPaths.push_back({1, 2});
    const int32_t step = Step(CPoint(20, 8));
    Group().HandleFollowPath(&step, 1, CPoint(330, 102), CPoint(100, 100), 1);
    EXPECT_EQ(QueuedIds(members[1]), (std::vector<int16_t>{INSTANT_A, CAIAction::FOLLOW}));
    EXPECT_EQ(members[1]->m_storedPaths.size(), 2u) << "the old path kept, the new one added";
    EXPECT_EQ(members[1]->m_bNewResponsePending, 0);
}

// A leader's new path is handed to the group as the walking code installs it, and the creature
// that was waiting its turn is told to follow the leader.
TEST_F(PartyGroup, TheLeadersPathChainsTheGroup) {
    CGameSprite* leader = Creature(CPoint(10, 10));
    CGameSprite* follower = Creature(CPoint(10, 14));
    CGameSprite* waiting = Creature(CPoint(10, 18));
    Group().Add(leader);
    Group().Add(follower);
    leader->m_bFollowHandOver = 1;
    leader->m_followPendingFollower = waiting->m_id;
    leader->m_ptMoveDestination = Centre(CPoint(30, 10));
    leader->SetTarget(Centre(CPoint(30, 10)), 0);
    Frame();
    leader->AIUpdateWalk();
    EXPECT_EQ(leader->m_bFollowHandOver, 0);
    EXPECT_EQ(leader->m_followPendingFollower, -1);
    ASSERT_EQ(follower->m_storedPaths.size(), 1u);
    EXPECT_EQ(follower->m_storedPaths[0].back(), Step(CPoint(30, 10)));
    EXPECT_EQ(Find(follower, CAIAction::FOLLOW)->m_point, Centre(CPoint(30, 10)));
    Pump();
    EXPECT_EQ(follower->m_followLeaderId, leader->m_id);
    EXPECT_EQ(waiting->m_bFollowing, 1);
    EXPECT_EQ(waiting->m_followLeaderId, leader->m_id);
    // The next path of the leader is its own again.
    leader->SetTarget(Centre(CPoint(10, 30)), 0);
    Frame();
    leader->AIUpdateWalk();
    EXPECT_EQ(follower->m_storedPaths.size(), 1u);
}
