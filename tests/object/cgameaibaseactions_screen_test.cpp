/*
 * Runs script actions that change what the player sees or how the world screen behaves: exploring
 * an area, screen block settings, the scroll lock, rest encounter chances and pausing. Exploring,
 * the settings and the chances go through queued messages and take effect at Pump. The scroll lock
 * and the pause act within Execute, so their tests check straight after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ActionTest.h"
#include "net/cmessageworld.h"
#include "screens/vanscreenworld.h"

class ScreenActions : public CActionTest {
  protected:
    bool AllExplored() const {
        const CVisibilityMap& map = m_area->m_visibility;
        for (uint32_t tile = 0; tile < map.m_nTiles; ++tile)
            if ((map.m_pMap[tile] & CVisibilityMap::EXPLORED_FLAG) == 0) return false;
        // A map without tiles counts as not explored; otherwise the loop, having nothing to look
        // at, would report success.
        return map.m_nTiles > 0;
    }
};

TEST_F(ScreenActions, ExploringMarksTheActorsLoadedAreaWhenTheMessageRuns) {
    m_area->m_visibility.Init(m_area);
    CGameAIBase* actor = Make<CGameAIBase>(CPoint(40, 40));
    EXPECT_EQ(Execute(actor, Action(CAIAction::EXPLORE)), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(Queued<CMessageExploreArea>().size(), 1u);
    // The message holds the area's name and no pointer, so the area is looked up when the message
    // runs.
    EXPECT_EQ(Queued<CMessageExploreArea>()[0]->m_area, m_area->m_resRef.GetResRefStr());
    EXPECT_FALSE(AllExplored());
    Pump();
    EXPECT_TRUE(AllExplored());

    // A name no loaded area has, and no name at all, change nothing.
    m_area->m_visibility.SetAreaUnexplored();
    CMessageExploreArea(CString("NOSUCH"), actor->m_id, actor->m_id).Run();
    CMessageExploreArea(CString(), actor->m_id, actor->m_id).Run();
    EXPECT_FALSE(AllExplored());
    // AllExplored is also false for a partly explored map, so one tile is checked by itself to
    // show that nothing was marked.
    EXPECT_EQ(m_area->m_visibility.m_pMap[0] & CVisibilityMap::EXPLORED_FLAG, 0);

    // From another machine only the host or the actor's controller explores.
    OpenSession(true);
    CMessageExploreArea stranger(m_area->m_resRef.GetResRefStr(), actor->m_id, actor->m_id);
    // Changing the sender makes the message look as if it came from the client, while this machine
    // is the host.
    stranger.m_senderPlayerId = CLIENT_PLAYER;
    stranger.Run();
    EXPECT_FALSE(AllExplored()) << "a player controlling neither";
    // The same message is run again; the one difference is that its sender now controls the actor.
    actor->m_remotePlayerID = CLIENT_PLAYER;
    stranger.Run();
    EXPECT_TRUE(AllExplored()) << "the actor's controller";
}

TEST_F(ScreenActions, WorldScreenSettingsReachTheScreenThroughTheirMessages) {
    CScreenWorld& world = *m_app->m_pEngineWorld;
    CGameAIBase* actor = Make<CGameAIBase>(CPoint(40, 40));
    // Flags keep the low byte; times the whole integer.
    EXPECT_EQ(Execute(actor, Action(299, -1, 0x12345)), CGameAIBase::ACTION_DONE);
    // 0x101 keeps its low byte and becomes 1; 0x2FF below becomes 0xFF.
    EXPECT_EQ(Execute(actor, Action(300, -1, 0x101)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Execute(actor, Action(312, -1, 900)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Execute(actor, Action(313, -1, 0x2FF)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(world.m_nBanterBlockTime, 0) << "nothing changes before the messages run";
    Pump();
    EXPECT_EQ(world.m_nBanterBlockTime, 0x12345);
    EXPECT_EQ(world.m_bBanterBlockFlag, 1);
    EXPECT_EQ(world.m_nStateOverrideTime, 900);
    EXPECT_EQ(world.m_bStateOverrideFlag, 0xFF);

    world.m_nScrollLockId = actor->m_id;
    EXPECT_EQ(Execute(actor, Action(CAIAction::UNLOCKSCROLL)), CGameAIBase::ACTION_DONE);
    // There is no Pump before this check: the lock is released during the action itself.
    EXPECT_EQ(world.m_nScrollLockId, -1);
}

TEST_F(ScreenActions, RestEncounterChancesChangeByDayOrByNightOnTheActorsArea) {
    CGameAIBase* actor = Make<CGameAIBase>(CPoint(40, 40));
    m_area->m_restEncounter.m_probabilityDay = 5;
    m_area->m_restEncounter.m_probabilityNight = 6;
    // The chance keeps the low byte as well: 0x150 becomes 0x50. 314 sets the day's chance and 315
    // the night's, each leaving the other alone.
    EXPECT_EQ(Execute(actor, Action(314, -1, 0x150)), CGameAIBase::ACTION_DONE);
    Pump();
    EXPECT_EQ(m_area->m_restEncounter.m_probabilityDay, 0x50);
    EXPECT_EQ(m_area->m_restEncounter.m_probabilityNight, 6);
    EXPECT_EQ(Execute(actor, Action(315, -1, 30)), CGameAIBase::ACTION_DONE);
    Pump();
    EXPECT_EQ(m_area->m_restEncounter.m_probabilityDay, 0x50);
    EXPECT_EQ(m_area->m_restEncounter.m_probabilityNight, 30);

    // An object in no area names none: nothing changes anywhere.
    CGameAIBase* nowhere = Make<CGameAIBase>();
    // The action still reports done, so a script cannot tell that no area was changed.
    EXPECT_EQ(Execute(nowhere, Action(315, -1, 99)), CGameAIBase::ACTION_DONE);
    Pump();
    EXPECT_EQ(m_area->m_restEncounter.m_probabilityNight, 30);
}

namespace {

// A creature that records the reasons it was asked to pause the game for.
class CPauseRecorder : public CGameSprite {
  public:
    // Replaces the real pause, so the test sees the reason and the game state stays as it was.
    void AutoPause(uint32_t reason) override { m_reasons.push_back(reason); }
    std::vector<uint32_t> m_reasons;
};

} // namespace

TEST_F(ScreenActions, OnlyACreaturePausesTheGame) {
    CPauseRecorder* creature = Make<CPauseRecorder>(CPoint(40, 40));
    EXPECT_EQ(Execute(creature, Action(CAIAction::PAUSEGAME)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(creature->m_reasons, std::vector<uint32_t>{CGameAIBase::AUTOPAUSE_SCRIPT});
    CGameAIBase* object = Make<CGameAIBase>(CPoint(60, 40));
    EXPECT_EQ(Execute(object, Action(CAIAction::PAUSEGAME)), CGameAIBase::ACTION_ERROR);
}
