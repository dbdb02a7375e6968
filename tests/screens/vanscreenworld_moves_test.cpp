// The console's moves of the party: the group ordered off to an area and to wait after, the
// experience of every group member set, and gold added without overflowing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldTest.h"
#include "script/caiaction.h"

namespace {

class ConsoleMoves : public CWorldTest {
  protected:
    CScreenWorld& World() { return *m_app->m_pEngineWorld; }
    static std::vector<int16_t> Queue(CGameAIBase* object) {
        std::vector<int16_t> ids;
        POSITION position = object->m_queuedActions.GetHeadPosition();
        while (position != nullptr)
            ids.push_back(object->m_queuedActions.GetNext(position)->m_actionId);
        return ids;
    }
};

} // namespace

TEST_F(ConsoleMoves, TheGroupLeavesForTheAreaAndThenWaits) {
    CGameSprite* first = Make<CGameSprite>(CPoint(100, 100));
    CGameSprite* second = Make<CGameSprite>(CPoint(140, 100));
    m_game->m_group.Add(first->m_id);
    m_game->m_group.Add(second->m_id);
    World().MoveToArea(CString("AR0200"));
    Pump();
    for (CGameSprite* member : {first, second}) {
        // Each order goes to the head of the queue as it arrives.
        ASSERT_EQ(Queue(member), (std::vector<int16_t>{CAIAction::SMALLWAIT, CAIAction::LEAVEAREALUA}));
        EXPECT_EQ(std::string(static_cast<const char*>(member->m_queuedActions.GetTail()->m_string1)), "AR0200");
        EXPECT_EQ(member->m_queuedActions.GetHead()->m_int1, 10);
    }
}

TEST_F(ConsoleMoves, ExperienceGoesToEveryGroupMemberAndGoldAddsWithoutWrapping) {
    CGameSprite* member = Make<CGameSprite>(CPoint(100, 100));
    CGameSprite* outsider = Make<CGameSprite>(CPoint(140, 100));
    m_game->m_group.Add(member->m_id);
    outsider->m_baseStats.m_xp = 5;
    World().SetCurrentXP(4000);
    EXPECT_EQ(member->m_baseStats.m_xp, 4000u);
    EXPECT_EQ(member->m_bSpriteUpdateOwed, 1);
    EXPECT_EQ(outsider->m_baseStats.m_xp, 5u);

    m_game->m_nPartyGold = 100;
    World().AddGold(250);
    EXPECT_EQ(m_game->m_nPartyGold, 350u);
    World().AddGold(0xFFFFFFFFu);
    EXPECT_EQ(m_game->m_nPartyGold, 350u + 0x7FFFFFFFu);
}
