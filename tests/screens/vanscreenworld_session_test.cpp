// The world screen's part in a session: the host's synchronisation step answers a client's
// script synchronisation once every client has signalled; the host's delete-area poll; the
// close of the game when the credits end it.
#include "screens/vanscreenworld.h"

#include <gtest/gtest.h>

#include <string>

#include "SessionKit.h"
#include "app/Quorin.h"
#include "area/cgamearea.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "object/cgameaibase.h"
#include "screens/vanscreenchapter.h"

namespace {

uint32_t g_worldClock = 0;
uint32_t WorldClock() { return g_worldClock; }
// A clock that moves on a second each time it is read.
uint32_t RunningClock() { return g_worldClock += 1000; }

class WorldSession : public CSessionKitTest {
  protected:
    void SetUp() override {
        CSessionKitTest::SetUp();
        m_savedClock = CQuorin::m_pfnGetTicks;
        CQuorin::m_pfnGetTicks = WorldClock;
        g_worldClock = 1000;
    }
    void TearDown() override {
        CQuorin::m_pfnGetTicks = m_savedClock;
        CSessionKitTest::TearDown();
    }
    CKorvanMessage& Layer() { return m_app->m_cKorvanMessage; }
    CScreenWorld& World() { return *m_app->GetEngineWorld(); }
    CGameArea* LoadSpare() {
        if (!m_spareServed) {
            ServeAreaLayout("AR02WED");
            ServeArea("AR0200", "AR02WED");
            m_spareServed = true;
        }
        return m_game->LoadArea("AR0200", CVanGame::RANDOM_LOADING_SCREEN, 0, 0);
    }
    // Host steps until a delete-area poll is open.
    void StepUntilPolled() {
        for (int step = 0; step < 100 && Layer().m_bDeleteAreaPoll == 0; ++step)
            World().DeleteAreaMultiplayer();
        ASSERT_EQ(Layer().m_bDeleteAreaPoll, 1);
    }
    static std::vector<uint8_t> Named(uint8_t type, uint8_t subtype, const std::string& area, uint8_t last) {
        std::vector<uint8_t> payload = {static_cast<uint8_t>(area.size())};
        payload.insert(payload.end(), area.begin(), area.end());
        payload.push_back(last);
        return Message(type, subtype, payload);
    }
    void Ballot(int slot, uint8_t ballot) {
        const std::vector<uint8_t> message = Named('k', 'r', "AR0200", ballot);
        ASSERT_TRUE(Layer().OnPollMessage(slot, message.data(), static_cast<uint32_t>(message.size())));
    }
    uint32_t (*m_savedClock)() = nullptr;
    bool m_spareServed = false;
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

// The host puts the one area nobody needs to the vote (never the shown one, nor one the party
// stands in); every client's yes removes it here and tells them; a no keeps it and the next
// step asks again.
TEST_F(WorldSession, TheHostRemovesAnAreaNobodyNeedsOnceEveryClientAgrees) {
    Open(true);
    CGameArea* spare = LoadSpare();
    ASSERT_NE(spare, nullptr);
    spare->m_nPartyCount = 1;
    for (int step = 0; step < 30; ++step)
        World().DeleteAreaMultiplayer();
    EXPECT_TRUE(Sent('k', 's').empty()) << "the party stands in one area, the other is shown";
    spare->m_nPartyCount = 0;
    StepUntilPolled();
    ASSERT_EQ(Sent('k', 's').size(), 1u);
    EXPECT_EQ(Sent('k', 's')[0].m_data, Message('k', 's', {6, 'A', 'R', '0', '2', '0', '0'}));
    Ballot(CLIENT_SLOT, 'y');
    World().DeleteAreaMultiplayer();
    EXPECT_EQ(Sent('k', 'd').size(), 0u) << "the third machine has not answered";
    Ballot(THIRD_SLOT, 'n');
    World().DeleteAreaMultiplayer();
    ASSERT_EQ(Sent('k', 'd').size(), 1u);
    EXPECT_EQ(Sent('k', 'd')[0].m_data, Named('k', 'd', "AR0200", 0));
    EXPECT_EQ(m_game->GetArea("AR0200"), spare) << "one no keeps it";
    ClearSentMessages();
    StepUntilPolled();
    ASSERT_EQ(Sent('k', 's').size(), 1u) << "asked again";
    Ballot(CLIENT_SLOT, 'y');
    Ballot(THIRD_SLOT, 'y');
    World().DeleteAreaMultiplayer();
    ASSERT_EQ(Sent('k', 'd').size(), 1u);
    EXPECT_EQ(Sent('k', 'd')[0].m_data, Named('k', 'd', "AR0200", 1));
    EXPECT_EQ(m_game->GetArea("AR0200"), nullptr);
    EXPECT_EQ(m_game->GetArea("AR0100"), m_area);
    ClearSentMessages();
    for (int step = 0; step < 30; ++step)
        World().DeleteAreaMultiplayer();
    EXPECT_TRUE(Sent('k', 's').empty()) << "nothing is left to ask about";
}

// An unanswered poll is sent again, its ballots kept, once its resend time has passed; a poll
// whose area went meanwhile is dropped; the poll is the host's alone.
TEST_F(WorldSession, AnUnansweredPollIsSentAgainAndOneWhoseAreaWentIsDropped) {
    Open(true);
    ASSERT_NE(LoadSpare(), nullptr);
    StepUntilPolled();
    Ballot(CLIENT_SLOT, 'y');
    ClearSentMessages();
    g_worldClock += CKorvanMessage::POLL_RESEND_MS - 1;
    World().DeleteAreaMultiplayer();
    EXPECT_TRUE(Sent('k', 's').empty());
    g_worldClock += 1;
    World().DeleteAreaMultiplayer();
    EXPECT_EQ(Sent('k', 's').size(), 1u);
    Ballot(THIRD_SLOT, 'y');
    World().DeleteAreaMultiplayer();
    EXPECT_EQ(m_game->GetArea("AR0200"), nullptr) << "the first yes still counted";

    CGameArea* again = LoadSpare();
    ASSERT_NE(again, nullptr);
    StepUntilPolled();
    ASSERT_TRUE(World().DeleteArea(again));
    ClearSentMessages();
    World().DeleteAreaMultiplayer();
    EXPECT_EQ(Layer().m_bDeleteAreaPoll, 0);
    EXPECT_TRUE(Sent('k', 'd').empty()) << "nothing to announce";

    Open(false);
    ASSERT_NE(LoadSpare(), nullptr);
    for (int step = 0; step < 30; ++step)
        World().DeleteAreaMultiplayer();
    EXPECT_TRUE(Sent('k', 's').empty()) << "a client starts no poll";
}

// The credits end a host's game: the close-session poll runs inside the update until every
// client has voted (their yes and end-of-game signals come in through the pump), the outcome
// goes out, and the session is left with the game destroyed.
TEST_F(WorldSession, TheCreditsCloseTheSessionOnceEveryClientHasVoted) {
    Open(true);
    m_game->m_multiplayerSettings.m_readyPlayers[0] = m_app->m_cNetwork.m_idLocalPlayer;
    m_game->m_bGameLoaded = 1;
    for (int slot : {CLIENT_SLOT, THIRD_SLOT}) {
        Receive(slot, Message('c', 'r', {'y'}));
        Receive(slot, Message('S', 'S', {'S', CKorvanMessage::SIGNAL_END_GAME}));
    }
    World().m_bEndCredits = 1;
    World().AsynchronousUpdate(1);
    for (int slot : {CLIENT_SLOT, THIRD_SLOT}) {
        EXPECT_EQ(Delivered(slot, 'c', 's').size(), 1u) << slot;
        EXPECT_EQ(Delivered(slot, 'c', 'd'), std::vector<std::vector<uint8_t>>({Message('c', 'd', {1})})) << slot;
    }
    for (int pass = 0; pass < 3 && World().m_bEndCredits != 0; ++pass)
        World().AsynchronousUpdate(1);
    EXPECT_EQ(World().m_bEndCredits, 0);
    EXPECT_EQ(m_app->m_cNetwork.m_bSessionOpen, 0);
    EXPECT_EQ(m_game->m_bGameLoaded, 0) << "the game is destroyed";
}

// A client that never answers holds the host no longer than the signal time-out; outside a
// session the credits end the game at once.
TEST_F(WorldSession, ASilentClientHoldsTheCloseNoLongerThanTheTimeOut) {
    Open(true);
    m_game->m_bGameLoaded = 1;
    CQuorin::m_pfnGetTicks = RunningClock;
    World().m_bEndCredits = 1;
    World().AsynchronousUpdate(1);
    EXPECT_NE(Log().find("Close session poll: not every client answered"), std::string::npos) << Log();
    EXPECT_EQ(Delivered(CLIENT_SLOT, 'c', 'd').size(), 1u) << "the outcome goes all the same";
    EXPECT_EQ(World().m_bEndCredits, 1) << "the end-of-game signals are not in";
    EXPECT_EQ(m_game->m_bGameLoaded, 1);

    m_app->m_cNetwork.m_bSessionOpen = 0;
    World().AsynchronousUpdate(1);
    EXPECT_EQ(World().m_bEndCredits, 0);
    EXPECT_EQ(m_game->m_bGameLoaded, 0);
}

// The search for an area nobody needs starts at a random slot and examines all twelve, the slot
// just before the start among them.
TEST_F(WorldSession, TheDeletePollSearchesEverySlotFromItsRandomStart) {
    Open(true);
    CGameArea* spare = LoadSpare();
    ASSERT_NE(spare, nullptr);
    int slot = 0;
    while (slot < CVanGame::MAX_AREAS && m_game->m_gameAreas[slot] != spare)
        ++slot;
    ASSERT_LT(slot, CVanGame::MAX_AREAS);
    unsigned seed = 1;
    for (; seed < 1000; ++seed) {
        srand(seed);
        if ((std::rand() % CVanGame::MAX_AREAS + CVanGame::MAX_AREAS - 1) % CVanGame::MAX_AREAS == slot) break;
    }
    ASSERT_LT(seed, 1000u);
    srand(seed);
    World().DeleteAreaMultiplayer();
    EXPECT_EQ(Layer().m_bDeleteAreaPoll, 1) << "the slot just before the start was passed over";
}

// Unloading writes the area into its resource unless it was stored no more than 44 ticks ago.
TEST_F(WorldSession, AnAreaStoredAMomentAgoIsNotWrittenAgainOnUnloading) {
    struct Case {
        uint32_t since; // ticks from the store to the unloading
        int32_t read;   // the variable as the area loads again
    };
    for (const Case& c : {Case{CScreenWorld::STORE_AGAIN_TICKS, 7}, Case{CScreenWorld::STORE_AGAIN_TICKS + 1, 9}}) {
        SCOPED_TRACE(c.since);
        CGameArea* spare = LoadSpare();
        ASSERT_NE(spare, nullptr);
        CVariable value;
        value.SetName("LEFT_AT");
        value.m_intValue = 7;
        spare->m_variables.AddKey(value);
        ASSERT_TRUE(m_game->StoreAreaOnLeaving(spare));
        spare->m_variables.FindKey(CVariableHash::StoredName("LEFT_AT"))->m_intValue = 9;
        m_game->m_worldTimer.m_gameTime += c.since;
        ASSERT_TRUE(World().DeleteArea(spare));
        CGameArea* again = LoadSpare();
        ASSERT_NE(again, nullptr);
        const CVariable* read = again->m_variables.FindKey(CVariableHash::StoredName("LEFT_AT"));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->m_intValue, c.read);
        ASSERT_TRUE(World().DeleteArea(again));
    }
}

// A pending chapter: a number past the last chapter withdraws it; the host starts only a chapter
// newer than the chapter global, and forgets the request either way.
TEST_F(WorldSession, APendingChapterStartsOnlyWhenNewerAndIsForgottenEitherWay) {
    Open(true);
    m_app->m_pEngineChapter = new CScreenChapter();
    CVariable chapter;
    chapter.SetName(CVanGame::CHAPTER_GLOBAL);
    chapter.m_intValue = 5;
    m_game->m_variables.AddKey(chapter);
    World().SetPendingChapterChange(7, CResRef());
    World().SetPendingChapterChange(31, CResRef());
    EXPECT_EQ(World().m_bPendingChapter, 0);
    EXPECT_EQ(World().m_nPendingChapter, CScreenWorld::NO_CHAPTER);

    struct Case {
        uint8_t pending;
        int32_t chapterAfter;
    };
    for (const Case& c : {Case{5, 5}, Case{3, 5}, Case{6, 6}}) {
        SCOPED_TRACE(static_cast<int>(c.pending));
        World().SetPendingChapterChange(c.pending, CResRef());
        World().PendingEventsStep();
        EXPECT_EQ(World().m_bPendingChapter, 0);
        EXPECT_EQ(World().m_nPendingChapter, CScreenWorld::NO_CHAPTER);
        EXPECT_EQ(m_game->m_variables.FindKey(CVanGame::CHAPTER_GLOBAL)->m_intValue, c.chapterAfter);
    }
}

// The host's own script ending the chapter (IncrementChapter in a session) starts the next chapter
// on every machine, as a client's request does: announced at once, or once a busy host is free.
TEST_F(WorldSession, TheHostsOwnChapterEndIsAnnouncedToEveryMachine) {
    Open(true);
    m_app->m_pEngineChapter = new CScreenChapter();
    CVariable chapter;
    chapter.SetName(CVanGame::CHAPTER_GLOBAL);
    chapter.m_intValue = 1;
    m_game->m_variables.AddKey(chapter);
    CGameAIBase* script = Make<CGameAIBase>(CPoint(20, 20));
    script->m_curAction.m_actionId = CAIAction::INCREMENTCHAPTER;

    struct Case {
        bool busy;
        uint8_t announced;
    };
    for (const Case& c : {Case{false, 2}, Case{true, 3}}) {
        SCOPED_TRACE(c.busy ? "busy" : "free");
        ClearSentMessages();
        World().m_bHardPaused = c.busy ? 1 : 0;
        EXPECT_EQ(script->IncrementChapter(), CGameAIBase::ACTION_DONE);
        if (c.busy) {
            EXPECT_TRUE(Sent('J', 'a').empty()) << "a busy host waits";
            EXPECT_EQ(World().m_bPendingChapter, 1);
            World().m_bHardPaused = 0;
            World().PendingEventsStep();
        }
        const std::vector<CSentMessage> announced = Sent('J', 'a');
        ASSERT_EQ(announced.size(), 1u);
        const std::vector<uint8_t> expected = {0xFF, 'J', 'a', c.announced, 0};
        EXPECT_EQ(announced[0].m_data, expected);
        EXPECT_EQ(m_game->m_variables.FindKey(CVanGame::CHAPTER_GLOBAL)->m_intValue, c.announced);
    }
}
