// A creature's part in a conversation: whether it counts as talking, and what an interruption of
// the current conversation does to its owner and the others taking part.
#include <gtest/gtest.h>

#include <vector>

#include "SpriteWorldTest.h"
#include "net/cmessagedialog.h"
#include "object/cgamedialog.h"
#include "screens/vanscreenworld.h"
#include "script/caiaction.h"

namespace {

// Interrupts a current conversation through CheckForForcedDialogEnd and looks at what it leaves
// behind. The fixture makes one creature the owner of m_dialog, hands that dialogue to the world
// screen and puts the game into the conversation's input mode; a second creature plays another
// participant. Results show in three places: the input mode, the creature's action queue and the
// messages waiting to be delivered. Waiting messages are dropped after the setup so that a test
// sees just its own.
class ForcedDialogEnd : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        m_owner = Creature(CPoint(10, 10));
        m_other = Creature(CPoint(14, 10));
        m_dialog.m_owner = m_owner->m_id;
        m_app->m_pEngineWorld->SetCurrentDialog(&m_dialog, -1);
        m_game->m_cGameSave.SetInputMode(CGameDialogSprite::INPUT_MODE_LEAD);
        DropMessages();
    }
    void TearDown() override {
        // The world screen holds a pointer to the fixture's own m_dialog, so it must let go before
        // the fixture is destroyed.
        m_app->m_pEngineWorld->SetCurrentDialog(nullptr, -1);
        CSpriteWorldTest::TearDown();
    }
    bool Ended() const { return m_game->m_cGameSave.m_inputMode == CGameDialogSprite::INPUT_MODE_NONE; }

    CGameDialogSprite m_dialog;
    CGameSprite* m_owner = nullptr;
    CGameSprite* m_other = nullptr;
};

TEST_F(ForcedDialogEnd, TalkingMeansSpeakingOrAConversationAction) {
    EXPECT_EQ(m_other->InDialog(), 0);
    m_other->SetDialogState(1, CGameSprite::DIALOG_STATE_SPEAKER);
    EXPECT_EQ(m_other->InDialog(), 1);
    m_other->SetDialogState(1, CGameSprite::DIALOG_STATE_ANSWERER);
    EXPECT_EQ(m_other->InDialog(), 0);
    // While the creature is marked as an answerer, these five current actions still make it count
    // as talking. The short wait that follows does not, so the action decides here and not the
    // role.
    for (int16_t action : {CAIAction::DIALOGUE, CAIAction::STARTDIALOG, int16_t(198), int16_t(265), int16_t(334)}) {
        m_other->m_curAction.m_actionId = action;
        EXPECT_EQ(m_other->InDialog(), 1) << action;
    }
    m_other->m_curAction.m_actionId = CAIAction::SMALLWAIT;
    EXPECT_EQ(m_other->InDialog(), 0);
    m_other->SetDialogState(0, CGameSprite::DIALOG_STATE_ANSWERER);
    EXPECT_EQ(m_other->m_dialogRole, CGameSprite::DIALOG_STATE_ANSWERER);
}

TEST_F(ForcedDialogEnd, TheOwnerReactsAsTheDialogueAsks) {
    // Bit 0x2 ends the conversation and sends the owner out of the area, unless 0x1 is set too:
    // 0x3 turns the owner hostile and queues nothing. Bit 0x4 queues the interrupt action. With
    // quiet set, 0x2 still ends the conversation but leaves the queue empty.
    struct Case {
        uint32_t flags;
        int quiet;
        bool ended;
        bool hostile;
        std::vector<int16_t> queued;
    };
    const std::vector<Case> cases = {
        {0x0, 0, false, false, {}},
        {0x3, 0, true, true, {}},
        {0x2, 0, true, false, {CAIAction::ESCAPEAREA}},
        {0x4, 0, true, false, {CAIAction::DIALOGINTERRUPT}},
        {0x2, 1, true, false, {}},
    };
    for (const Case& c : cases) {
        m_owner->ClearActions(0);
        // The owner's allegiance is kept in three copies. All are reset, or the hostility of the
        // 0x3 case could leak into the cases after it.
        for (CAIObjectType* type : {&m_owner->m_typeAI, &m_owner->m_liveTypeAI, &m_owner->m_startTypeAI})
            type->m_enemyAlly = NEUTRAL;
        // Each case starts a conversation anew: one that ended is no longer current.
        m_app->m_pEngineWorld->SetCurrentDialog(&m_dialog, -1);
        m_game->m_cGameSave.SetInputMode(CGameDialogSprite::INPUT_MODE_LEAD);
        m_app->m_pEngineWorld->m_bLeadingDialog = 1; // this machine leads the conversation it ends
        m_dialog.m_dialogFlags = c.flags;
        m_owner->CheckForForcedDialogEnd(c.quiet);
        EXPECT_EQ(Ended(), c.ended) << c.flags << "/" << c.quiet;
        EXPECT_EQ(m_owner->m_typeAI.m_enemyAlly == CAIObjectType::EA_ENEMY, c.hostile) << c.flags;
        EXPECT_EQ(QueuedIds(m_owner), c.queued) << c.flags << "/" << c.quiet;
        if (c.ended) EXPECT_EQ(m_app->m_pEngineWorld->GetCurrentDialog(), nullptr) << c.flags;
    }
}

TEST_F(ForcedDialogEnd, AnotherTakingPartLeavesAndAnOpeningGivesWay) {
    // The second creature does not own the dialogue, so it answers with a message taking itself
    // out, and the conversation goes on for the rest.
    m_dialog.m_dialogFlags = 0x1;
    m_other->SetDialogState(1, CGameSprite::DIALOG_STATE_ANSWERER);
    m_other->CheckForForcedDialogEnd(0);
    ASSERT_EQ(Queued<CMessageSetInDialog>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetInDialog>()[0]->m_inDialog, 0);
    EXPECT_EQ(Queued<CMessageSetInDialog>()[0]->m_role, CGameSprite::DIALOG_STATE_ANSWERER);
    EXPECT_FALSE(Ended());
    // Busy opening a conversation that a new one interrupts: a short wait instead.
    DropMessages();
    m_other->SetDialogState(0, CGameSprite::DIALOG_STATE_ANSWERER);
    m_other->m_curAction.m_actionId = CAIAction::STARTDIALOG;
    // The opening action must still be in progress for the wait to be queued. No leaving message
    // follows, since this creature is not in the conversation yet.
    m_other->m_lastActionReturn = CGameAIBase::ACTION_NORMAL;
    m_other->CheckForForcedDialogEnd(1);
    EXPECT_EQ(QueuedIds(m_other), std::vector<int16_t>{CAIAction::SMALLWAIT});
    EXPECT_TRUE(Queued<CMessageSetInDialog>().empty());
}

} // namespace
