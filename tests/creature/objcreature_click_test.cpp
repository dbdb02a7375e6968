/*
 * Clicks and hovers creatures directly, without a mouse, and checks the orders, the cursor and the
 * targeting mode that follow. A test picks the members who take orders with SelectOnly, may set a
 * targeting mode with Target, then calls OnActionButton or SetCursor on the creature under the
 * pointer. Orders travel as messages, so Ordered pumps them before it reads a member's queue. A
 * test that looks at the messages themselves must do so before it calls Ordered.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SpriteWorldTest.h"
#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "core/QuIni.h"
#include "creature/cderivedstats.h"
#include "creature/objcreature.h"
#include "net/cmessagedialog.h"
#include "ui/vancursor.h"

namespace {

// A party of three seen by the player, the action bar showing the group's orders, and strangers
// of every side; the cursor the pointer shows is the session's.
class Clicks : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            m_party[i] = Creature(CPoint(2 + 2 * i, 2), PC);
            m_party[i]->m_nVisibleCountdown = 10;
            JoinParty(m_party[i]);
        }
        // An action bar has to be up, since without one a click on a stranger gives no order.
        m_game->m_buttonArray.m_nState = CVanButtonArray::STATE_GROUP;
        m_game->m_gameState = 0;
        m_game->m_options.m_toolTips = 99;
        // -1 means no target yet. A hostile's id left here would make the first click on it count
        // as a repeat and give no attack.
        m_game->m_lastClickTarget = -1;
    }
    // Strangers all stand on the same cell, which does no harm because the tests call the clicked
    // creature itself. In these tests 255 is a hostile and 128 a neutral.
    CGameSprite* Stranger(uint8_t enemyAlly) {
        CGameSprite* creature = Creature(CPoint(12, 12), enemyAlly);
        creature->m_nVisibleCountdown = 10;
        return creature;
    }
    void SelectOnly(std::vector<CGameSprite*> members) {
        m_game->UnselectAll();
        for (CGameSprite* member : members)
            m_game->SelectCharacter(member->m_id, 0);
        // Drops what is queued so far, so that the test sees only messages sent after the
        // selection. Call this before the click, never between the click and its checks.
        m_app->m_cMessageHandler.ClearMessages();
    }
    // The actions the click gave the creature, after the messages ran; its queue emptied.
    std::vector<int16_t> Ordered(CGameSprite* creature) {
        Pump();
        std::vector<int16_t> ids = QueuedIds(creature);
        // Emptying the queue makes the next call report only newer orders; the tests that click
        // twice rely on it.
        creature->ClearActions(0);
        return ids;
    }
    int Cursor() const { return m_app->m_pObjectCursor->m_nCurrentCursor; }
    bool Greyed() const { return m_app->m_pObjectCursor->GetCurrentCursor()->GetTintColor() == CVanCursor::TINT_GREY; }
    // Mode 2 goes with a cursor that tells the action: 12 attacks, 40 picks pockets, 20 casts.
    // Mode 3 guards and is set with cursor 0.
    void Target(int16_t mode, uint8_t cursor) {
        m_game->m_gameState = mode;
        m_game->m_iconCursor = cursor;
    }

    CGameSprite* m_party[3] = {};
};

} // namespace

TEST_F(Clicks, AnUnseenCreatureIsAGroundClick) {
    CGameSprite* hostile = Stranger(255);
    hostile->m_nVisibleCountdown = 0;
    SelectOnly({m_party[0]});
    hostile->OnActionButton(hostile->m_pos);
    EXPECT_EQ(m_game->m_lastClickTarget, -1);
    // Only an attack is ruled out; the test leaves open what else a ground click may order.
    for (int16_t id : Ordered(m_party[0]))
        EXPECT_NE(id, CAIAction::ATTACK);
}

TEST_F(Clicks, TheOnlySelectedCreatureUnderTheAttackCursorStaysTargeting) {
    SelectOnly({m_party[0]});
    Target(2, 12);
    // The clicked member is also the only one who could carry out the attack, so no order is given
    // and mode 2 stays on for the click on the second member below.
    m_party[0]->OnActionButton(m_party[0]->m_pos);
    EXPECT_EQ(m_game->m_gameState, 2) << "the targeting stays";
    EXPECT_TRUE(Ordered(m_party[0]).empty());
    m_party[0]->SetCursor(0);
    EXPECT_EQ(Cursor(), 12);
    EXPECT_TRUE(Greyed());
    // Another member clicked with the attack cursor is attacked, and the targeting ends.
    m_party[1]->SetCursor(0);
    EXPECT_FALSE(Greyed());
    m_party[1]->OnActionButton(m_party[1]->m_pos);
    EXPECT_EQ(m_game->m_gameState, 0);
    EXPECT_EQ(Ordered(m_party[0]), std::vector<int16_t>{CAIAction::ATTACK});
}

TEST_F(Clicks, AHostileClickedTwiceIsAttackedOnceUntilTheSelectionChanges) {
    CGameSprite* hostile = Stranger(255);
    SelectOnly({m_party[0]});
    hostile->OnActionButton(hostile->m_pos);
    EXPECT_EQ(Ordered(m_party[0]), std::vector<int16_t>{CAIAction::ATTACK});
    EXPECT_EQ(m_game->m_lastClickTarget, hostile->m_id);
    hostile->OnActionButton(hostile->m_pos);
    EXPECT_TRUE(Ordered(m_party[0]).empty()) << "the same selection, the same target";
    // Adds a second member while the first stays selected, so the first is ordered to attack the
    // same target again.
    m_game->SelectCharacter(m_party[1]->m_id, 0);
    hostile->OnActionButton(hostile->m_pos);
    EXPECT_FALSE(Ordered(m_party[0]).empty()) << "the selection changed";

    // Good but shown red: attacked, under the attack cursor.
    CGameSprite* red = Stranger(CAIObjectType::EA_GOODBUTRED);
    SelectOnly({m_party[0]});
    red->SetCursor(0);
    EXPECT_EQ(Cursor(), 12);
    red->OnActionButton(red->m_pos);
    EXPECT_EQ(Ordered(m_party[0]), std::vector<int16_t>{CAIAction::ATTACK});
}

TEST_F(Clicks, ANeutralIsTalkedToByTheLeaderWhoIsWaitedFor) {
    CGameSprite* neutral = Stranger(128);
    SelectOnly({m_party[0], m_party[1]});
    neutral->SetCursor(0);
    EXPECT_EQ(Cursor(), 18);
    neutral->OnActionButton(neutral->m_pos);
    // Read before Ordered below pumps the wait message away.
    const std::vector<CMessageSetDialogWait*> waits = Queued<CMessageSetDialogWait>();
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0]->m_wait, CGameSprite::DIALOG_WAIT);
    EXPECT_EQ(waits[0]->m_partner, m_party[0]->m_id);
    EXPECT_EQ(waits[0]->m_targetId, neutral->m_id);
    EXPECT_EQ(Ordered(m_party[0]), std::vector<int16_t>{CAIAction::PLAYERDIALOG});
    // The second selected member does not talk but still receives an order, NO_ACTION, so its
    // queue is not empty.
    EXPECT_EQ(Ordered(m_party[1]), std::vector<int16_t>{CAIAction::NO_ACTION});
    // A disabled talk button: no talk and no talk cursor.
    m_party[0]->GetActiveStats().m_disabledButtons[7] = 1; // the disable-button effect on talking (type 5)
    neutral->SetCursor(0);
    EXPECT_EQ(Cursor(), 0);
    neutral->OnActionButton(neutral->m_pos);
    EXPECT_TRUE(Queued<CMessageSetDialogWait>().empty());
    // With nothing selected a stranger answers with its select line.
    m_game->UnselectAll();
    neutral->m_playedSounds.clear();
    neutral->OnActionButton(neutral->m_pos);
    EXPECT_EQ(neutral->m_playedSounds, std::vector<int16_t>{CGameSprite::SOUND_SELECT});
}

TEST_F(Clicks, PickPocketsGuardAndTheBarlessClick) {
    CGameSprite* neutral = Stranger(128);
    SelectOnly({m_party[0]});
    Target(2, 40);
    m_party[0]->SetCursor(0);
    EXPECT_EQ(Cursor(), 40);
    EXPECT_TRUE(Greyed()) << "a selected creature's pockets";
    neutral->OnActionButton(neutral->m_pos);
    EXPECT_EQ(Ordered(m_party[0]), std::vector<int16_t>{CAIAction::PICKPOCKETS});
    EXPECT_EQ(m_game->m_gameState, 0);
    Target(3, 0);
    neutral->SetCursor(0);
    // The guard cursor comes from mode 3 itself, as the icon cursor was set to 0.
    EXPECT_EQ(Cursor(), 16);
    neutral->OnActionButton(neutral->m_pos);
    EXPECT_EQ(Ordered(m_party[0]), std::vector<int16_t>{CAIAction::PROTECTOBJECT});
    // Without an action bar only the player's own creatures are clicked: selected.
    m_game->m_buttonArray.m_nState = CVanButtonArray::STATE_NONE;
    neutral->OnActionButton(neutral->m_pos);
    EXPECT_TRUE(Ordered(m_party[0]).empty());
    m_party[2]->OnActionButton(m_party[2]->m_pos);
    EXPECT_EQ(m_game->m_group.GetGroupLeader(), m_party[2]->m_id);
    // The click replaces the selection: the first member was selected before, yet the count is 1.
    EXPECT_EQ(m_game->m_group.GetCount(), 1);
}

TEST_F(Clicks, AnotherPlayersCharacterIsFollowedOrItsAreaShown) {
    CGameSprite* other = m_party[2];
    // A character belongs to another player when its id differs from the local one, here 77
    // against 1.
    other->m_remotePlayerID = 77;
    m_app->m_cNetwork.m_idLocalPlayer = 1;
    for (CGameSprite* member : m_party)
        if (member != other) member->m_remotePlayerID = 1;
    SelectOnly({m_party[0]});
    m_app->m_cNetwork.m_bSessionOpen = 1;
    other->SetCursor(0);
    EXPECT_EQ(Cursor(), 46);
    other->OnActionButton(other->m_pos);
    m_app->m_cNetwork.m_bSessionOpen = 0;
    EXPECT_EQ(Ordered(m_party[0]), std::vector<int16_t>{CAIAction::MOVETOOBJECTFOLLOW});
    // A puppet of EA 20 under the player's control is no own creature for the cursor (EA above 15).
    CGameSprite* puppet = Stranger(20);
    puppet->GetActiveStats().SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID, m_party[0]->m_id);
    // The same foreign id as the character above, which shows that the id alone does not bring up
    // cursor 46.
    puppet->m_remotePlayerID = 77;
    m_app->m_cNetwork.m_bSessionOpen = 1;
    puppet->SetCursor(0);
    m_app->m_cNetwork.m_bSessionOpen = 0;
    EXPECT_NE(Cursor(), 46);
    EXPECT_EQ(Cursor(), 18) << "a neutral the leader may talk to";
}

TEST_F(Clicks, TheToolbarRefreshAndTheHelpRange) {
    SelectOnly({m_party[0]});
    m_game->m_buttonArray.m_nLastState = 5;
    m_game->m_buttonArray.m_nState = 103;
    m_party[0]->UpdateToolbar(255);
    EXPECT_EQ(m_game->m_buttonArray.m_nState, 103) << "a spell pick list stays";
    m_game->m_buttonArray.m_nState = CVanButtonArray::STATE_GROUP;
    // 255 refreshes whatever the current state is, apart from the pick list above, and goes back
    // to the last state, 5. Another value must equal the current state: 8 leaves state 7 alone.
    m_party[0]->UpdateToolbar(255);
    EXPECT_EQ(m_game->m_buttonArray.m_nState, 5);
    m_game->m_buttonArray.m_nState = 7;
    m_party[0]->UpdateToolbar(8);
    EXPECT_EQ(m_game->m_buttonArray.m_nState, 7) << "another state";
    m_game->SelectCharacter(m_party[1]->m_id, 0);
    // The value now matches state 7, so it is the second selected member that holds the refresh
    // back.
    m_party[0]->UpdateToolbar(7);
    EXPECT_EQ(m_game->m_buttonArray.m_nState, 7) << "two selected";

    m_party[0]->m_visualRange = 14;
    // The range is 48 for each unit of visual range: 14 gives 672.
    EXPECT_EQ(m_party[0]->GetHelpRange(), 48 * 14);
}

// An ability of three targets keeps the targeting for the first two clicks; the third orders the
// cast, ends the targeting and gives the normal cursor back.
TEST_F(Clicks, AnAbilityOfThreeTargetsKeepsTargetingForTwoClicks) {
    SelectOnly({m_party[0]});
    m_party[0]->m_currentUseButton.m_abilityId.m_type = 3;
    m_party[0]->m_currentUseButton.m_abilityId.m_res = CResRef("SPWI101");
    Target(2, 20);
    m_game->m_iconIndex = 3;
    // Mixed sides show that targeting comes before the usual click: the hostile is not attacked
    // and the neutral is not talked to.
    CGameSprite* targets[3] = {Stranger(255), Stranger(128), Stranger(255)};
    for (int click = 0; click < 2; ++click) {
        targets[click]->OnActionButton(targets[click]->m_pos);
        EXPECT_EQ(m_game->m_gameState, 2) << click;
        targets[click]->SetCursor(0);
        EXPECT_EQ(Cursor(), 20);
    }
    EXPECT_TRUE(Ordered(m_party[0]).empty());
    targets[2]->OnActionButton(targets[2]->m_pos);
    EXPECT_EQ(m_game->m_gameState, 0);
    // No SetCursor call comes between the third click and this check, so the click itself resets
    // the cursor from 20 to 0.
    EXPECT_EQ(Cursor(), 0);
    // Three clicks end in a single cast order, not one for each target.
    EXPECT_EQ(Ordered(m_party[0]), std::vector<int16_t>{CAIAction::SPELLNODEC});
}
