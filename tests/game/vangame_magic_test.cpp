// The leader's readied ability on picked objects and points: the picks owed, the order each
// kind becomes, an early end, and the spell fired at once.
#include "SpriteWorldTest.h"

#include <gtest/gtest.h>

#include <vector>

#include "creature/objcreature.h"
#include "game/vangame.h"
#include "script/caiaction.h"

namespace {

// Readies an ability on a selected party leader and then plays the player's picks, one call for
// each. A pick that still leaves others owed returns 0 and is only remembered; the last one
// returns 1 and turns the collected picks into a single order in the leader's queue. The tests
// must ready the ability before each round, since that also empties the queue they read
// afterwards.
class MagicTargets : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        leader = Creature(CPoint(4, 4), PC);
        JoinParty(leader);
        // Selecting comes after joining, and it must succeed, because picks are taken for the
        // selected leader and ignored without one.
        ASSERT_TRUE(m_game->SelectCharacter(leader->m_id, 0));
        for (int i = 0; i < 3; ++i)
            targets.push_back(Creature(CPoint(10 + 2 * i, 8))->m_id);
    }
    void Ready(int16_t kind, int needed) {
        leader->ClearActions(0);
        leader->m_currentUseButton.m_abilityId.m_type = kind;
        // Slot 15 and ability 1 are distinct numbers that reappear as the two integers of the item
        // order.
        leader->m_currentUseButton.m_abilityId.m_slot = 15;
        leader->m_currentUseButton.m_abilityId.m_ability = 1;
        leader->m_currentUseButton.m_abilityId.m_res = "SPWI112";
        // This member holds how many picks the ability needs before it becomes an order.
        m_game->m_iconIndex = needed;
    }
    std::vector<int16_t> Queue() const {
        std::vector<int16_t> ids;
        POSITION position = leader->m_queuedActions.GetHeadPosition();
        while (position != nullptr)
            ids.push_back(leader->m_queuedActions.GetNext(position)->m_actionId);
        return ids;
    }
    CGameSprite* leader = nullptr;
    std::vector<int32_t> targets;
};

TEST_F(MagicTargets, ThreeTargetsAreCollectedInPickOrderIntoOneOrder) {
    Ready(2, 3);
    EXPECT_EQ(m_game->UseMagicOnObject(targets[0]), 0);
    EXPECT_EQ(m_game->UseMagicOnObject(targets[1]), 0);
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(m_game->UseMagicOnObject(targets[2]), 1);
    ASSERT_EQ(Queue(), std::vector<int16_t>{CAIAction::USEITEM});
    const CAIAction* order = leader->m_queuedActions.GetHead();
    // The order itself points at the last pick; the full list, in pick order, travels separately
    // in the leader's extra targets.
    EXPECT_EQ(order->m_object.m_instance, targets[2]);
    EXPECT_EQ(order->m_int1, 15);
    EXPECT_EQ(order->m_int2, 1);
    EXPECT_EQ(leader->m_extraSpellTargets, targets);
    // Emptied once the order is made, or the old picks would count towards the next ability.
    EXPECT_TRUE(m_game->m_targetIds.IsEmpty());
    EXPECT_EQ(leader->m_nUserOverride, CGameSprite::USER_OVERRIDE_COUNT);
    EXPECT_EQ(CGameSprite::USER_OVERRIDE_COUNT, 75);

    // Ended after one pick: that pick stands for all three.
    Ready(1, 3);
    EXPECT_EQ(m_game->UseMagicOnObject(targets[1]), 0);
    // A target of -1 ends the picking early. The one pick is repeated until the three owed are
    // filled.
    EXPECT_EQ(m_game->UseMagicOnObject(-1), 1);
    ASSERT_EQ(Queue(), std::vector<int16_t>{CAIAction::SPELL});
    EXPECT_EQ(leader->m_extraSpellTargets, (std::vector<int32_t>{targets[1], targets[1], targets[1]}));
    // Nothing picked: nothing to do.
    Ready(1, 3);
    // The return value says that picking is over, not that an order was given: it is 1 here with
    // an empty queue.
    EXPECT_EQ(m_game->UseMagicOnObject(-1), 1);
    EXPECT_TRUE(Queue().empty());
}

TEST_F(MagicTargets, EachKindBecomesItsOrderOnObjectsAndOnTheGround) {
    struct Case {
        int16_t kind;
        int16_t onObject;
        int16_t onGround;
    };
    // Each kind has an object order and a point order; kind 7 becomes the same pair as kind 1.
    const Case cases[] = {
        {2, CAIAction::USEITEM, CAIAction::USEITEMPOINT},       {3, CAIAction::SPELLNODEC, CAIAction::SPELLPOINTNODEC},
        {4, CAIAction::FORCESPELL, CAIAction::FORCESPELLPOINT}, {1, CAIAction::SPELL, CAIAction::SPELLPOINT},
        {7, CAIAction::SPELL, CAIAction::SPELLPOINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Ready(c.kind, 1);
        EXPECT_EQ(m_game->UseMagicOnObject(targets[0]), 1);
        ASSERT_EQ(Queue(), std::vector<int16_t>{c.onObject});
        Ready(c.kind, 1);
        EXPECT_EQ(m_game->UseMagicOnGround(CPoint(200, 120)), 1);
        ASSERT_EQ(Queue(), std::vector<int16_t>{c.onGround});
        EXPECT_EQ(leader->m_queuedActions.GetHead()->m_point, CPoint(200, 120));
        // An item order is known by its slot and ability number, so the spell name is checked for
        // the other kinds only.
        if (c.kind != 2) {
            EXPECT_EQ(CString(leader->m_queuedActions.GetHead()->m_string1), CString("SPWI112"));
        }
        EXPECT_TRUE(m_game->m_targetPoints.IsEmpty());
    }
}

TEST_F(MagicTargets, ASpellFiredAtOnceLeavesTheLeadersOrders) {
    Ready(5, 1);
    CAIAction waiting(CAIAction::NO_ACTION, CPoint(1, 1), 0, 0);
    leader->AddAction(waiting);
    EXPECT_EQ(m_game->UseMagicOnObject(targets[0]), 1);
    EXPECT_EQ(Queue(), std::vector<int16_t>{CAIAction::NO_ACTION}) << "no order queued, none cleared";
    EXPECT_EQ(m_game->m_targetIds.GetCount(), 1) << "the picks are left as they are";
    // Cleared by hand, since the pick left over from the spell would make the last check fail.
    m_game->m_targetIds.RemoveAll();
    // Without a selection nothing is picked.
    m_game->UnselectAll();
    Ready(1, 1);
    // The answer 0 is the same as for picks still owed, so the empty list is what shows that
    // nothing was taken.
    EXPECT_EQ(m_game->UseMagicOnObject(targets[0]), 0);
    EXPECT_TRUE(m_game->m_targetIds.IsEmpty());
}

} // namespace
