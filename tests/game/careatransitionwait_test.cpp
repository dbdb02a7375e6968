#include "SessionKit.h"

#include <gtest/gtest.h>

#include <cstring>

#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/careatransitionwait.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmultiplayersettings.h"

namespace {

uint32_t g_transitionClock = 0;
uint32_t TransitionClock() { return g_transitionClock; }

// A session whose clock moves a second on every network pump, with a party member standing in
// the area it starts in ("ARSTART") while the party moves to "ARGOAL".
class AreaTransitionWait : public CSessionKitTest {
  protected:
    void SetUp() override {
        CSessionKitTest::SetUp();
        m_savedClock = CQuorin::m_pfnGetTicks;
        CQuorin::m_pfnGetTicks = TransitionClock;
        g_transitionClock = 5000;
        ServeAreaLayout("TRANWD");
        ServeArea("ARSTART", "TRANWD");
        ServeArea("ARGOAL", "TRANWD");
        m_game->m_bGameLoaded = 1;
        m_start = m_game->LoadArea("ARSTART", CVanGame::RANDOM_LOADING_SCREEN, 0, 0);
        ASSERT_NE(m_start, nullptr);
        m_game->m_visibleArea = m_start->m_areaSlot;
        m_game->m_pGameAreaMaster = m_start;
    }
    void TearDown() override {
        if (m_provider != nullptr) m_provider->m_onPump = nullptr;
        CQuorin::m_pfnGetTicks = m_savedClock;
        CSessionKitTest::TearDown();
    }
    void Ticking() {
        m_provider->m_onPump = [] { g_transitionClock += 1000; };
    }
    // A party member in the start area, of portrait slot slot, controlled by the player of
    // that player slot.
    CGameSprite* Member(int slot, int controller) {
        CGameSprite* member = Make<CGameSprite>();
        member->AddToArea(m_start, CPoint(40 + 20 * slot, 40), 0, CGameObject::LIST_FRONT);
        m_start->SortLists();
        m_game->m_characterFixedOrder[slot] = member->m_id;
        m_game->m_characterPortraits[slot] = member->m_id;
        m_game->m_nCharacters = slot + 1;
        m_game->m_multiplayerSettings.SetCharacterControlledByPlayer(slot, controller, 1, 1);
        return member;
    }
    static std::vector<uint8_t> Demand(uint32_t type, const char* name) {
        std::vector<uint8_t> payload;
        for (int i = 0; i < 4; ++i)
            payload.push_back(static_cast<uint8_t>(type >> (8 * i)));
        payload.insert(payload.end(), name, name + std::strlen(name));
        return Message('R', 'D', payload);
    }
    static std::vector<uint8_t> SignalOf(uint8_t kind, uint8_t value) { return Message('S', 'S', {kind, value}); }
    CKorvanMessage& Layer() { return m_app->m_cKorvanMessage; }
    bool Present(int32_t player) { return m_app->m_cNetwork.FindPlayerLocationByID(player, 0) != -1; }
    size_t Delivered(uint8_t type, uint8_t subtype) const {
        return CSessionKitTest::Delivered(CLIENT_SLOT, type, subtype).size() + Sent(type, subtype).size();
    }

    CGameArea* m_start = nullptr;
    uint32_t (*m_savedClock)() = nullptr;
};

} // namespace

// The host alone polls for no demand and its completion wait ends on the first pass, still
// telling the (absent) clients the move is complete and letting players join again.
TEST_F(AreaTransitionWait, TheHostAlonePollsNothingAndEndsOnTheFirstPass) {
    Open(true, 2);
    DPWrapper* wrapper = m_app->m_cNetwork.GetDirectPlayInterface();
    wrapper->DestroyPlayers();
    wrapper->AddPlayer(HOST_PLAYER, "host", "", 0, &m_peers[HOST_SLOT]);
    m_app->m_cNetwork.RemovePlayerFromList(CLIENT_PLAYER, 1);
    ASSERT_FALSE(Present(CLIENT_PLAYER));
    // A wait that did not end at once would run into the time-out.
    Ticking();
    const uint32_t began = g_transitionClock;
    m_game->m_multiplayerSettings.SetListenToJoinOption(1, 0);
    CAreaTransitionWait wait("name", "ARGOAL", "named");
    EXPECT_EQ(wait.ServeDemandsBeforeLoading(), 0);
    EXPECT_EQ(m_game->m_multiplayerSettings.m_listenToJoinOption, 0) << "nobody joins meanwhile";
    EXPECT_EQ(wait.WaitForClients(CPoint(0, 0)), 1);
    EXPECT_LT(g_transitionClock - began, 5000u);
    EXPECT_EQ(m_game->m_multiplayerSettings.m_listenToJoinOption, 1);
    EXPECT_NE(Log().find("Area transition (name) complete (host)"), std::string::npos) << Log();
}

// Before loading, the host polls at most forty times; it stops once every client's demand is
// answered. Demands of a type no move needs are refused and answer nothing.
TEST_F(AreaTransitionWait, ThePreLoadWaitAnswersTheClientsDemandsInAtMostFortyPolls) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::vector<uint8_t>>> demands;
        int polls;
        size_t answers;
    };
    const Case cases[] = {
        {"nobody demands", {}, CAreaTransitionWait::DEMAND_POLLS, 0},
        {"both clients demand the area",
         {{CLIENT_SLOT, Demand(1010, "ARGOAL")}, {THIRD_SLOT, Demand(1010, "ARGOAL")}},
         2,
         2},
        {"a saved game is no transition's",
         {{CLIENT_SLOT, Demand(1013, "ARGOAL")}, {THIRD_SLOT, Demand(1015, "WORLDMAP")}},
         CAreaTransitionWait::DEMAND_POLLS,
         1},
        {"a name with a path", {{CLIENT_SLOT, Demand(1010, "../ARGOAL")}}, CAreaTransitionWait::DEMAND_POLLS, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(true, 3);
        Ticking();
        for (const auto& [slot, demand] : c.demands)
            Receive(slot, demand);
        const auto answered = [this] {
            size_t count = Sent('R', 'R').size();
            for (int slot : {CLIENT_SLOT, THIRD_SLOT})
                count += CSessionKitTest::Delivered(slot, 'R', 'R').size();
            return count;
        };
        const size_t before = answered();
        CAreaTransitionWait wait("name", "ARGOAL");
        EXPECT_EQ(wait.ServeDemandsBeforeLoading(), c.polls);
        m_app->m_cNetwork.ThreadLoop();
        EXPECT_EQ(answered() - before, c.answers);
        EXPECT_EQ(m_app->m_cProgressBar.m_bWaiting, 0);
    }
}

// A client whose character stays behind is removed ten seconds before the time-out, with the
// logged line; the silent third player at the time-out; then the clients hear the move is over.
TEST_F(AreaTransitionWait, AClientWhoseCharacterStaysBehindIsRemovedTenSecondsBeforeTheEnd) {
    Open(true, 3);
    Layer().m_nSignalSecondsToTimeout = 31;
    Member(0, CLIENT_SLOT);
    CAreaTransitionWait wait("name", "ARGOAL", "named");
    wait.ServeDemandsBeforeLoading();
    const uint32_t began = g_transitionClock;
    uint32_t removedAt = 0;
    m_provider->m_onPump = [this, &removedAt] {
        g_transitionClock += 1000;
        if (removedAt == 0 && !Present(CLIENT_PLAYER)) removedAt = g_transitionClock;
    };
    wait.WaitForClients(CPoint(16, 12));
    const std::string log = Log();
    EXPECT_NE(log.find("Removing player 9, failed area transition (name)"), std::string::npos) << log;
    EXPECT_FALSE(Present(CLIENT_PLAYER));
    EXPECT_FALSE(Present(THIRD_PLAYER)) << "the silent one goes at the time-out";
    // Removed once ten of the 31 seconds were left, not before, and before the time-out.
    EXPECT_GE(removedAt - began, 21000u);
    EXPECT_LT(removedAt - began, 31000u);
    EXPECT_GE(g_transitionClock - began, 31000u) << "the third player was waited for until the time-out";
    EXPECT_NE(log.find("Area transition (name) complete (host)"), std::string::npos);
}

// A client waits for the host's completion at most its "Client Timeout" and says so in the log;
// with the host's completion it ends at once.
TEST_F(AreaTransitionWait, AClientWaitsForTheHostAtMostItsTimeout) {
    for (const bool hostAnswers : {true, false}) {
        SCOPED_TRACE(hostAnswers ? "the host completes" : "the host is silent");
        Open(false, 2);
        Layer().m_nSignalSecondsToTimeout = 40;
        Ticking();
        const uint32_t began = g_transitionClock;
        if (hostAnswers) Receive(HOST_SLOT, SignalOf('C', CKorvanMessage::SIGNAL_AREA_TRANSITION_COMPLETE));
        CAreaTransitionWait wait("name", "ARGOAL", "named");
        EXPECT_EQ(wait.WaitForParty(), hostAnswers);
        const std::string log = Log();
        EXPECT_NE(log.find("Client ready for area transition (name)"), std::string::npos);
        EXPECT_NE(log.find("Area transition (named) complete (client)"), std::string::npos);
        EXPECT_EQ(log.find("no completion from the host within 40 s") != std::string::npos, !hostAnswers) << log;
        if (hostAnswers)
            EXPECT_LT(g_transitionClock - began, 10000u);
        else
            EXPECT_GE(g_transitionClock - began, 40000u);
        EXPECT_FALSE(Sent('S', 'S').empty() && CSessionKitTest::Delivered(HOST_SLOT, 'S', 'S').empty())
            << "the ready signal went to the host";
    }
}
