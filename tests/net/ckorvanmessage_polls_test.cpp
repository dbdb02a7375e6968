// The host's delete-area and close-session polls: who is asked, which ballots count, when a
// poll is complete and what it decides; a client's answers.
#include "net/ckorvanmessage.h"

#include <gtest/gtest.h>

#include <string>

#include "SessionKit.h"
#include "app/Quorin.h"
#include "area/cgamearea.h"
#include "game/vangame.h"

namespace {

// Plays the message layer's delete-area and close-session polls from both ends by handing raw
// messages to OnPollMessage and reading the ballot table, the sent messages and the poll's
// verdict. As host, a test starts a poll, feeds in ballots by player slot, then asks first whether
// the poll is complete and then what it decided. As client, the host's question or decision goes
// in, and the ballot sent back or the change to the loaded areas is checked. The tick source is
// replaced by g_clock, which moves only when a test sets it, so resend times can be compared
// exactly.
uint32_t g_clock = 0;
uint32_t TestClock() { return g_clock; }

// The tick function pointer is static in CQuorin and so shared by the whole process. The fixture
// saves it and puts it back, or later tests would run on a clock that stands still.
class SessionPolls : public CSessionKitTest {
  protected:
    void SetUp() override {
        CSessionKitTest::SetUp();
        m_savedClock = CQuorin::m_pfnGetTicks;
        CQuorin::m_pfnGetTicks = TestClock;
        g_clock = 1000;
    }
    void TearDown() override {
        CQuorin::m_pfnGetTicks = m_savedClock;
        CSessionKitTest::TearDown();
    }
    CKorvanMessage& Layer() { return m_app->m_cKorvanMessage; }
    // The payload is a length byte, the name without a terminator, and the vote last: "AREA2" with
    // 'y' gives 5, A, R, E, A, 2, y.
    static std::vector<uint8_t> AreaBallot(const std::string& area, uint8_t ballot) {
        std::vector<uint8_t> payload = {static_cast<uint8_t>(area.size())};
        payload.insert(payload.end(), area.begin(), area.end());
        payload.push_back(ballot);
        return Message('k', 'r', payload);
    }
    // Calls the handler directly, without the transport. True only means the message was accepted:
    // a ballot that is then ignored also gives true, so tests read m_deleteAreaBallots to see
    // whether it counted.
    bool Vote(int slot, const std::vector<uint8_t>& message) {
        return Layer().OnPollMessage(slot, message.data(), static_cast<uint32_t>(message.size()));
    }
    uint32_t (*m_savedClock)() = nullptr;
};

} // namespace

TEST_F(SessionPolls, AHostAloneDecidesAtOnceAndYes) {
    Open(true, 2);
    CNetwork& network = m_app->m_cNetwork;
    // Leaves the host with nobody to ask, so both polls must be complete as soon as they start,
    // without a ballot.
    network.KickPlayer(CLIENT_PLAYER, 1);
    ASSERT_TRUE(Layer().DeleteAreaStartPoll("AREA2", 0));
    EXPECT_EQ(Layer().DeleteAreaBallotComplete(), 1);
    EXPECT_EQ(Layer().DeleteAreaBallotResult(), 1);
    ASSERT_TRUE(Layer().CloseSessionStartPoll(0));
    EXPECT_EQ(Layer().CloseSessionBallotComplete(), 1);
    EXPECT_EQ(Layer().CloseSessionBallotResult(), 1);
}

TEST_F(SessionPolls, EveryYesDecidesAndOneNoOrANewcomerRefuses) {
    struct Case {
        // A third of 0 means that the third player sends no ballot at all.
        uint8_t client, third;
        bool newcomer; // a fourth player joins after the start
        uint8_t complete, result;
    };
    // The third row is still open and its result is 0 as well, so a result means something only
    // once the poll is complete. The fourth differs from the first only by the newcomer, who does
    // not hold the poll open but turns yes into no.
    const Case cases[] = {
        {'y', 'y', false, 1, 1},
        {'y', 'n', false, 1, 0},
        {'y', 0, false, 0, 0},
        {'y', 'y', true, 1, 0},
    };
    for (const Case& c : cases) {
        // Each row needs a fresh session: ballots or a fourth player left from the row before
        // would change the count.
        Open(true);
        ASSERT_TRUE(Layer().DeleteAreaStartPoll("AREA2", 0));
        const std::vector<CSentMessage> announced = Sent('k', 's');
        // Two clients are asked, but a single message is sent.
        ASSERT_EQ(announced.size(), 1u);
        EXPECT_EQ(announced[0].m_data, Message('k', 's', {5, 'A', 'R', 'E', 'A', '2'}));
        EXPECT_TRUE(Vote(CLIENT_SLOT, AreaBallot("AREA2", c.client)));
        if (c.third != 0) {
            EXPECT_TRUE(Vote(THIRD_SLOT, AreaBallot("AREA2", c.third)));
        }
        if (c.newcomer) m_app->m_cNetwork.AddPlayerToList(12, "fourth", 0, 1);
        EXPECT_EQ(Layer().DeleteAreaBallotComplete(), c.complete) << c.client << c.third << c.newcomer;
        EXPECT_EQ(Layer().DeleteAreaBallotResult(), c.result) << c.client << c.third << c.newcomer;
    }
}

TEST_F(SessionPolls, BallotsCountOnlyForTheOpenPollOfTheirArea) {
    Open(true);
    EXPECT_TRUE(Vote(CLIENT_SLOT, AreaBallot("AREA2", 'n'))) << "no poll open: taken and ignored";
    ASSERT_TRUE(Layer().DeleteAreaStartPoll("AREA2", 0));
    // A well-formed ballot for another area is accepted without effect: the entry stays 'p', the
    // mark of a player who was asked and has not answered.
    EXPECT_TRUE(Vote(CLIENT_SLOT, AreaBallot("AREA3", 'n')));
    EXPECT_EQ(Layer().m_deleteAreaBallots[CLIENT_SLOT], 'p');
    // Without its last byte the name is still whole but the vote is missing, so the message is
    // refused instead of being read past its end.
    std::vector<uint8_t> cut = AreaBallot("AREA2", 'y');
    cut.pop_back();
    EXPECT_FALSE(Vote(CLIENT_SLOT, cut));
    // Nine characters with a matching length byte. The wrong area alone would have given true, as
    // AREA3 did, so it is the length of the name that is refused.
    const std::vector<uint8_t> longName = AreaBallot("AREA2345X", 'y');
    EXPECT_FALSE(Vote(CLIENT_SLOT, longName));
    EXPECT_EQ(Layer().m_deleteAreaBallots[CLIENT_SLOT], 'p');
    EXPECT_TRUE(Vote(CLIENT_SLOT, AreaBallot("AREA2", 'y')));
    EXPECT_EQ(Layer().m_deleteAreaBallots[CLIENT_SLOT], 'y');
    EXPECT_EQ(Layer().m_deleteAreaBallots[HOST_SLOT], 'e') << "the host is not asked";

    // A resend keeps what was received and announces again.
    ClearSentMessages();
    // The clock moves from 1000 to 7000 so that the next resend time can be seen to count from
    // this resend and not from the start of the poll.
    g_clock = 7000;
    ASSERT_TRUE(Layer().DeleteAreaStartPoll("AREA2", 1));
    EXPECT_EQ(Layer().m_deleteAreaBallots[CLIENT_SLOT], 'y');
    EXPECT_EQ(Layer().m_nDeleteAreaPollResend, 7000u + CKorvanMessage::POLL_RESEND_MS);
    EXPECT_EQ(Sent('k', 's').size(), 1u);

    // The third player leaves: the poll is complete, and decides no.
    m_app->m_cNetwork.KickPlayer(THIRD_PLAYER, 1);
    EXPECT_EQ(Layer().DeleteAreaBallotComplete(), 1);
    // The one client still here voted yes, yet the answer is no: a player who was asked and left
    // without a ballot counts against the deletion.
    EXPECT_EQ(Layer().DeleteAreaBallotResult(), 0);

    ClearSentMessages();
    ASSERT_TRUE(Layer().DeleteAreaDeleteArea("AREA2", 0));
    EXPECT_EQ(Layer().m_bDeleteAreaPoll, 0);
    EXPECT_EQ(Sent('k', 'd')[0].m_data, Message('k', 'd', {5, 'A', 'R', 'E', 'A', '2', 0}));
    EXPECT_TRUE(Vote(CLIENT_SLOT, AreaBallot("AREA2", 'n')));
    EXPECT_EQ(Layer().m_deleteAreaBallots[CLIENT_SLOT], 'e') << "the poll is closed";
}

TEST_F(SessionPolls, AClientVotesYesOnlyForAnAreaItMaySpare) {
    Open(false);
    const std::string loaded(m_area->m_resRef.GetResRefStr());
    // Asks as the host and returns the vote, the last byte of the ballot. EXPECT is used because
    // ASSERT cannot stand in a lambda that returns a value; the 0 for a missing ballot avoids
    // reading an empty list and matches neither vote.
    auto poll = [&](const std::string& name) {
        ClearSentMessages();
        std::vector<uint8_t> payload = {static_cast<uint8_t>(name.size())};
        payload.insert(payload.end(), name.begin(), name.end());
        EXPECT_TRUE(Vote(HOST_SLOT, Message('k', 's', payload)));
        const std::vector<CSentMessage> ballots = Sent('k', 'r');
        EXPECT_EQ(ballots.size(), 1u);
        return ballots.empty() ? 0 : ballots[0].m_data.back();
    };
    EXPECT_EQ(poll("NOTHERE"), 'n') << "an area not loaded here stays";
    // The two obstacles are set one at a time, so each 'n' has a single cause: first a party
    // member with no master area, then the master area with no party member.
    m_area->m_nPartyCount = 1;
    m_game->m_pGameAreaMaster = nullptr;
    EXPECT_EQ(poll(loaded), 'n') << "a party member is in it";
    m_area->m_nPartyCount = 0;
    m_game->m_pGameAreaMaster = m_area;
    EXPECT_EQ(poll(loaded), 'n') << "the master area";
    m_game->m_pGameAreaMaster = nullptr;
    EXPECT_EQ(poll(loaded), 'y');
    // Only the host polls.
    ClearSentMessages();
    EXPECT_FALSE(Vote(THIRD_SLOT, Message('k', 's', {5, 'A', 'R', 'E', 'A', '2'})));
    EXPECT_TRUE(Sent('k', 'r').empty());
}

TEST_F(SessionPolls, AClientSendsItsYesBeforeItLeavesTheSession) {
    Open(false);
    m_game->m_bGameLoaded = 1;
    EXPECT_FALSE(Vote(THIRD_SLOT, Message('c', 's'))) << "only the host closes the session";
    EXPECT_TRUE(m_app->m_cNetwork.m_bSessionOpen);
    EXPECT_TRUE(Vote(HOST_SLOT, Message('c', 's')));
    EXPECT_FALSE(m_app->m_cNetwork.m_bSessionOpen);
    // The game must send its ballot first, since closing the session would leave it no way to
    // reach the host.
    EXPECT_EQ(Delivered(HOST_SLOT, 'c', 'r'), std::vector<std::vector<uint8_t>>({Message('c', 'r', {'y'})}))
        << "the ballot went out before the session closed";
    EXPECT_EQ(m_game->m_bGameLoaded, 0) << "the game is destroyed";
}

TEST_F(SessionPolls, TheCloseSessionPollCountsItsOwnBallots) {
    Open(true);
    ASSERT_TRUE(Layer().CloseSessionStartPoll(0));
    EXPECT_EQ(Sent('c', 's').size(), 1u);
    // This ballot is the vote alone; with no area to name, there is no length byte.
    EXPECT_TRUE(Vote(CLIENT_SLOT, Message('c', 'r', {'y'})));
    EXPECT_FALSE(Vote(THIRD_SLOT, Message('c', 'r'))) << "a ballot cut short";
    // The third player's cut ballot did not count, so the poll stays open until a whole one
    // arrives.
    EXPECT_EQ(Layer().CloseSessionBallotComplete(), 0);
    EXPECT_TRUE(Vote(THIRD_SLOT, Message('c', 'r', {'y'})));
    EXPECT_EQ(Layer().CloseSessionBallotComplete(), 1);
    EXPECT_EQ(Layer().CloseSessionBallotResult(), 1);
    ClearSentMessages();
    ASSERT_TRUE(Layer().CloseSessionCloseSession(1));
    EXPECT_EQ(Sent('c', 'd')[0].m_data, Message('c', 'd', {1}));
    EXPECT_EQ(Layer().m_bCloseSessionPoll, 0);
}

TEST_F(SessionPolls, AClientUnloadsAnAreaTheHostDecidedToDeleteWhenItMay) {
    Open(false);
    ServeAreaLayout("AR02WED");
    ServeArea("AR0200", "AR02WED");
    CGameArea* spare = m_game->LoadArea("AR0200", CVanGame::RANDOM_LOADING_SCREEN, 0, 0);
    ASSERT_NE(spare, nullptr);
    // The checks below rely on these places: the spare area in slot 1, the visible one in slot 0.
    ASSERT_EQ(m_game->m_gameAreas[1], spare);
    // Builds the host's decision, whose last byte is 1 to delete and 0 to keep. The result says
    // whether the message was accepted, not whether an area was unloaded, so each call is followed
    // by a look at the slot.
    auto outcome = [&](const std::string& name, uint8_t remove, int sender = HOST_SLOT) {
        std::vector<uint8_t> payload = {static_cast<uint8_t>(name.size())};
        payload.insert(payload.end(), name.begin(), name.end());
        payload.push_back(remove);
        return Vote(sender, Message('k', 'd', payload));
    };
    EXPECT_TRUE(outcome("AR0200", 0));
    EXPECT_EQ(m_game->m_gameAreas[1], spare) << "the host kept it";
    EXPECT_FALSE(outcome("AR0200", 1, THIRD_SLOT)) << "only the host decides";
    EXPECT_EQ(m_game->m_gameAreas[1], spare);
    spare->m_nPartyCount = 1;
    EXPECT_TRUE(outcome("AR0200", 1));
    EXPECT_EQ(m_game->m_gameAreas[1], spare) << "a party member stands in it here";
    spare->m_nPartyCount = 0;
    EXPECT_TRUE(outcome(std::string(m_area->m_resRef.GetResRefStr()), 1));
    EXPECT_EQ(m_game->m_gameAreas[0], m_area) << "the visible area stays";
    // Comes last because it empties the slot; spare is not used after it.
    EXPECT_TRUE(outcome("AR0200", 1));
    EXPECT_EQ(m_game->m_gameAreas[1], nullptr) << "the host keeps the world: the client's copy goes";
}
