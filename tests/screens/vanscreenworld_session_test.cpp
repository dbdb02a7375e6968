// The world screen's part in a session: the host's synchronisation step answers a client's
// script synchronisation once every client has signalled.
#include "screens/vanscreenworld.h"

#include <gtest/gtest.h>

#include "SessionKit.h"
#include "area/cgamearea.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"

namespace {

class WorldSession : public CSessionKitTest {
  protected:
    CKorvanMessage& Layer() { return m_app->m_cKorvanMessage; }
    CScreenWorld& World() { return *m_app->GetEngineWorld(); }
};

} // namespace

TEST_F(WorldSession, TheHostRepliesToTheRequesterOnceEveryClientHasSignalled) {
    Open(true);
    ASSERT_TRUE(Layer().OnMultiplayerSynchRequest(CLIENT_SLOT));
    ClearSentMessages();
    Receive(CLIENT_SLOT, Message('S', 'S', {'S', '5'}));
    for (int pass = 0; pass < 3; ++pass)
        World().MultiplayerSynchStep();
    EXPECT_TRUE(Sent('s', 'P').empty()) << "the third machine has not signalled";
    EXPECT_EQ(Layer().m_bSynchSignalled, 0);
    Receive(THIRD_SLOT, Message('S', 'S', {'S', '5'}));
    World().MultiplayerSynchStep();
    EXPECT_TRUE(Sent('s', 'P').empty()) << "this pass takes the signal in";
    World().MultiplayerSynchStep();
    const std::vector<CSentMessage> replied = Sent('s', 'P');
    ASSERT_EQ(replied.size(), 1u);
    EXPECT_STREQ(replied[0].m_sPlayer, "client");
    EXPECT_EQ(Layer().m_bSynchActive, 0);
    World().MultiplayerSynchStep();
    EXPECT_EQ(Sent('s', 'P').size(), 1u) << "one reply";
}

TEST_F(WorldSession, TheHostsOwnSynchronisationIsSignalledButNotAnswered) {
    Open(true);
    Layer().m_bSynchActive = 1;
    Layer().m_bSynchRequested = 0;
    Layer().RequestClientSignal(CKorvanMessage::SIGNAL_MPSYNCH);
    for (int slot : {CLIENT_SLOT, THIRD_SLOT})
        Receive(slot, Message('S', 'S', {'S', '5'}));
    for (int pass = 0; pass < 3; ++pass)
        World().MultiplayerSynchStep();
    EXPECT_EQ(Layer().m_bSynchSignalled, 1) << "the host's action ends once it sees this";
    EXPECT_TRUE(Sent('s', 'P').empty());

    // A client's world screen has no part in it.
    Open(false);
    Layer().m_bSynchActive = 1;
    Layer().m_bSynchSignalled = 0;
    Receive(HOST_SLOT, Message('S', 'S', {'C', '5'}));
    World().MultiplayerSynchStep();
    EXPECT_EQ(Layer().m_bSynchSignalled, 0);
}

TEST_F(WorldSession, AnUnloadedAreaIsWrittenFirstAndLoadsAgainAsItWasLeft) {
    ServeAreaLayout("AR02WED");
    ServeArea("AR0200", "AR02WED");
    CGameArea* spare = m_game->LoadArea("AR0200", CVanGame::RANDOM_LOADING_SCREEN, 0, 0);
    ASSERT_NE(spare, nullptr);
    CVariable left;
    left.SetName("LEFT_AT");
    left.m_intValue = 7;
    spare->m_variables.AddKey(left);
    EXPECT_FALSE(World().DeleteArea(m_area)) << "the visible area stays";
    spare->m_nPartyCount = 1;
    EXPECT_FALSE(World().DeleteArea(spare)) << "the party stands in it";
    spare->m_nPartyCount = 0;
    ASSERT_TRUE(World().DeleteArea(spare));
    EXPECT_EQ(m_game->GetArea("AR0200"), nullptr);
    CGameArea* again = m_game->LoadArea("AR0200", CVanGame::RANDOM_LOADING_SCREEN, 0, 0);
    ASSERT_NE(again, nullptr);
    const CVariable* kept = again->m_variables.FindKey(CVariableHash::StoredName("LEFT_AT"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->m_intValue, 7);
}
