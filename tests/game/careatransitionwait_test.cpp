#include "SessionKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/ccachestatus.h"
#include "area/cgamearea.h"
#include "audio/QuSoundMixer.h"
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
        // A party member is the game's, not the area's: writing the area back keeps it.
        member->m_bGlobal = 1;
        m_game->m_lstGlobalCreatures.AddTail(member->m_id);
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

    // The signals of that kind and value this machine sent (queued or on the wire to the slot).
    size_t SignalsSent(int slot, uint8_t kind, uint8_t value) const {
        size_t count = 0;
        for (const CSentMessage& out : Sent('S', 'S'))
            if (out.m_data.size() == 5 && out.m_data[3] == kind && out.m_data[4] == value) ++count;
        for (const std::vector<uint8_t>& out : CSessionKitTest::Delivered(slot, 'S', 'S'))
            if (out.size() == 5 && out[3] == kind && out[4] == value) ++count;
        return count;
    }
    // Whether the log holds the lines in that order.
    static bool InOrder(const std::string& log, std::initializer_list<const char*> lines) {
        size_t at = 0;
        for (const char* line : lines) {
            at = log.find(line, at);
            if (at == std::string::npos) return false;
        }
        return true;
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

// The host's scripted move of one creature: announced, the client's signal awaited, the creature
// placed on the cell of the point, the move completed for the clients. A client's character left
// in the old area is neither removed nor moved: only the one creature moves.
TEST_F(AreaTransitionWait, TheHostsScriptedMoveWaitsForTheSignalsAlone) {
    Open(true, 2);
    Layer().m_nSignalSecondsToTimeout = 31;
    Ticking();
    CGameSprite* mover = Member(0, HOST_SLOT);
    mover->m_remotePlayerID = HOST_PLAYER;
    CGameSprite* other = Member(1, CLIENT_SLOT);
    other->m_remotePlayerID = CLIENT_PLAYER;
    Receive(CLIENT_SLOT, SignalOf('S', CKorvanMessage::SIGNAL_AREA_TRANSITION_CLIENT));
    m_game->m_multiplayerSettings.SetListenToJoinOption(1, 0);
    // The sound system is stopped and started again: the environment it keeps on stopping is
    // the mixer's, and the mixer has it back.
    m_app->m_bServicesActive = 1;
    CSoundEnvironment cave;
    cave.m_nId = 5;
    m_app->m_pSoundMixer->SetEnvironment(cave);
    m_app->m_savedEnvironment.m_nId = 77;
    m_game->LeaveAreaLuaMultiplayer(mover->m_id, CPoint(72, 30), 4, "ARGOAL", "");
    EXPECT_EQ(m_app->m_savedEnvironment.m_nId, 5u) << "stopped: the mixer's environment kept";
    EXPECT_EQ(m_app->m_pSoundMixer->GetEnvironment().m_nId, 5u) << "started again with it";
    EXPECT_EQ(m_app->m_bServicesActive, 1);
    CGameArea* goal = m_game->GetArea("ARGOAL");
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(mover->m_pArea, goal);
    EXPECT_EQ(CGameSprite::CellOf(mover->m_pos), CPoint(4, 2));
    EXPECT_EQ(mover->m_nDirection, 4);
    EXPECT_EQ(other->m_pArea, m_start) << "only the one creature moves";
    EXPECT_TRUE(Present(CLIENT_PLAYER));
    EXPECT_LT(m_game->m_loadingScreen, CVanGame::PARCHMENT_SPECIFIED) << "no picture named: a random one";
    EXPECT_EQ(SignalsSent(CLIENT_SLOT, 'C', CKorvanMessage::SIGNAL_AREA_TRANSITION_COMPLETE), 1u);
    EXPECT_EQ(Sent('X', 'A').size() + CSessionKitTest::Delivered(CLIENT_SLOT, 'X', 'A').size(), 1u)
        << "the move was announced once";
    EXPECT_EQ(m_game->m_multiplayerSettings.m_listenToJoinOption, 1);
    EXPECT_EQ(m_app->m_cProgressBar.m_bShown, 0);
    const std::string log = Log();
    EXPECT_TRUE(
        InOrder(log, {"Starting area transition (lua)...", "Waiting for client area transition (lua) signal(s)...",
                      "Area transition (lua) complete (host)"}))
        << log;
    EXPECT_EQ(log.find("failed area transition"), std::string::npos) << log;
}

// When the host cannot load the area its clients still hear that the move is over; a silent
// client of a scripted move is kicked at the time-out, not ten seconds before it.
TEST_F(AreaTransitionWait, TheHostsScriptedMoveEndsForTheClientsWhateverHappens) {
    Open(true, 2);
    Ticking();
    CGameSprite* mover = Member(0, HOST_SLOT);
    mover->m_remotePlayerID = HOST_PLAYER;
    m_game->LeaveAreaLuaMultiplayer(mover->m_id, CPoint(72, 30), 4, "ARNONE", "");
    EXPECT_EQ(mover->m_pArea, m_start);
    EXPECT_EQ(SignalsSent(CLIENT_SLOT, 'C', CKorvanMessage::SIGNAL_AREA_TRANSITION_COMPLETE), 1u)
        << "the clients are told the move is over";
    EXPECT_NE(Log().find("Area transition (lua) abandoned (host)"), std::string::npos) << Log();

    Layer().m_nSignalSecondsToTimeout = 31;
    uint32_t removedAt = 0;
    const uint32_t began = g_transitionClock;
    m_provider->m_onPump = [this, &removedAt] {
        g_transitionClock += 1000;
        if (removedAt == 0 && !Present(CLIENT_PLAYER)) removedAt = g_transitionClock;
    };
    m_game->LeaveAreaLuaMultiplayer(mover->m_id, CPoint(72, 30), 4, "ARGOAL", "");
    EXPECT_EQ(mover->m_pArea, m_game->GetArea("ARGOAL"));
    EXPECT_FALSE(Present(CLIENT_PLAYER));
    // The forty polls before the load take forty seconds of this clock, the wait 31 more.
    EXPECT_GE(removedAt - began, 31000u + CAreaTransitionWait::DEMAND_POLLS * 1000u);
    const std::string log = Log();
    EXPECT_NE(log.find("didn't respond to signal"), std::string::npos) << log;
    EXPECT_EQ(log.find("failed area transition"), std::string::npos) << log;
}

// A named picture is the loading screen's index 6; without one a random picture of the six.
TEST_F(AreaTransitionWait, TheLoadingScreensPictureIsTheNamedOneOrARandomOne) {
    for (int round = 0; round < 20; ++round) {
        m_game->ChooseLoadingScreen(CResRef());
        EXPECT_LT(m_game->m_loadingScreen, CCacheStatus::NUM_RANDOM_SCREENS);
    }
    m_game->ChooseLoadingScreen(CResRef("PARCH1"));
    EXPECT_EQ(m_game->m_loadingScreen, CVanGame::PARCHMENT_SPECIFIED);
    EXPECT_EQ(m_game->m_leaveAreaLuaResRef, CResRef("PARCH1"));
}

// A client carries the host's scripted move out with a named picture: the picture's index and
// name kept for the loading screen, the ready signal sent, the host's completion awaited.
TEST_F(AreaTransitionWait, AClientsScriptedMoveShowsTheNamedPictureAndSignalsTheHost) {
    Open(false, 2);
    Ticking();
    CGameSprite* mover = Member(0, CLIENT_SLOT);
    mover->m_remotePlayerID = CLIENT_PLAYER;
    Receive(HOST_SLOT, SignalOf('C', CKorvanMessage::SIGNAL_AREA_TRANSITION_COMPLETE));
    m_game->LeaveAreaLuaMultiplayer(mover->m_id, CPoint(72, 30), 4, "ARGOAL", "PARCH1");
    // The load picks the next random picture once it is done; the name stays for the screen.
    EXPECT_EQ(m_game->m_leaveAreaLuaResRef, CResRef("PARCH1"));
    EXPECT_EQ(mover->m_pArea, m_game->GetArea("ARGOAL"));
    EXPECT_EQ(SignalsSent(HOST_SLOT, 'S', CKorvanMessage::SIGNAL_AREA_TRANSITION_CLIENT), 1u);
    const std::string log = Log();
    EXPECT_TRUE(InOrder(log, {"Starting area transition (lua)...", "Client ready for area transition (lua)",
                              "Area transition (lua) complete (client)"}))
        << log;
    EXPECT_EQ(log.find("no completion from the host"), std::string::npos) << log;
}

// After the travel region's wait the host walks over every living character still elsewhere,
// whoever controlled it (a removed client's too, taking it over); a dead one stays, and a client
// sweeps nothing.
TEST_F(AreaTransitionWait, TheFinalSweepWalksOverEveryStragglerOnTheHostAlone) {
    for (const bool hosting : {true, false}) {
        SCOPED_TRACE(hosting ? "host" : "client");
        Open(hosting, 2);
        m_game->LoadArea("ARGOAL", CVanGame::RANDOM_LOADING_SCREEN, 0, 0);
        CGameSprite* own = Member(0, HOST_SLOT);
        own->m_remotePlayerID = HOST_PLAYER;
        CGameSprite* left = Member(1, CLIENT_SLOT);
        left->m_remotePlayerID = CLIENT_PLAYER;
        CGameSprite* dead = Member(2, CLIENT_SLOT);
        dead->m_remotePlayerID = CLIENT_PLAYER;
        dead->m_generalState = CGameSprite::STATE_DEAD;
        CAreaTransitionWait wait("name", "ARGOAL", "named");
        EXPECT_EQ(wait.SweepStragglers(CPoint(32, 24)), hosting ? 2 : 0);
        CGameArea* goal = m_game->GetArea("ARGOAL");
        EXPECT_EQ(own->m_pArea, hosting ? goal : m_start);
        EXPECT_EQ(left->m_pArea, hosting ? goal : m_start);
        EXPECT_EQ(dead->m_pArea, m_start) << "the dead stay where they fell";
        if (hosting) {
            EXPECT_EQ(m_game->m_multiplayerSettings.GetCharacterControlledByPlayer(1), HOST_SLOT)
                << "the host takes the client's character over";
            EXPECT_EQ(CGameSprite::CellOf(left->m_pos), CPoint(2, 2));
        }
        for (CGameSprite* member : {own, left, dead})
            if (member->m_pArea != nullptr) member->RemoveFromArea();
        m_game->m_nCharacters = 0;
        m_provider = nullptr;
    }
}

// The wait owns the frame, so it draws the screen itself: one frame a pass (a pass here lasts a
// second), showing the host's waiting text with the seconds left counting down, until the silent
// client is removed at the time-out.
TEST_F(AreaTransitionWait, TheHostsWaitDrawsTheWaitingNoticeEveryPassUntilTheSilentClientIsRemoved) {
    Open(true, 2);
    Layer().m_nSignalSecondsToTimeout = 31;
    CAreaTransitionWait wait("name", "ARGOAL", "named");
    std::vector<std::string> shown;
    m_provider->m_onPump = [&shown] {
        g_transitionClock += 1000;
        shown.push_back(static_cast<const char*>(CAreaTransitionWait::WaitingNotice()));
    };
    const uint32_t began = g_transitionClock;
    const uint32_t framesBefore = m_app->m_cCacheStatus.m_nRedrawCount;
    const int passes = wait.WaitForClients(CPoint(16, 12));
    // The last pass only finds the wait over.
    EXPECT_EQ(m_app->m_cCacheStatus.m_nRedrawCount - framesBefore, static_cast<uint32_t>(passes - 1))
        << "a frame every pass that waited";
    EXPECT_GE(g_transitionClock - began, 31000u);
    EXPECT_FALSE(Present(CLIENT_PLAYER)) << "the silent client goes at the time-out";
    ASSERT_GE(shown.size(), 30u);
    const std::string text = static_cast<const char*>(CAreaTransitionWait::WaitingNotice());
    const std::string waiting = text.substr(0, text.rfind(" ("));
    ASSERT_FALSE(waiting.empty()) << text;
    // The notice names the seconds left, counting down from the whole time-out to 0.
    int last = 32;
    for (const std::string& notice : shown) {
        ASSERT_EQ(notice.rfind(waiting + " (", 0), 0u) << notice;
        const int seconds = std::stoi(notice.substr(waiting.size() + 2));
        EXPECT_LE(seconds, last) << notice;
        last = seconds;
    }
    EXPECT_EQ(shown.front(), waiting + " (31)");
    EXPECT_EQ(text, waiting + " (0)");
    // The log tells the words read once, not every second of the count.
    const std::string log = Log();
    const std::string line = "Waiting notice: " + waiting + " (";
    const size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("Waiting notice:", first + 1), std::string::npos) << log;
    EXPECT_NE(waiting.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << "words, not a number";
}

// What a waiting machine shows: its own waiting text first, else the first other player's it
// waits on, else the host's text while a time-out runs; the seconds only while it runs. A text
// the string table lacks reads as the waiting words, or as the words the wait itself gives.
TEST_F(AreaTransitionWait, TheWaitingNoticeNamesWhoIsWaitedForInWords) {
    constexpr int32_t OWN = 0xF001F8;
    constexpr int32_t REMOTE = static_cast<int32_t>(CAreaTransitionWait::WAITING_FOR_CLIENTS_TEXT) + 1;
    constexpr int32_t UNWRITTEN = 0xF00530; // an engine string the installation leaves without text
    m_app->m_cTlkTable.m_override.Open();
    const auto OverrideString = [this](int32_t strref, const char* text) {
        STR_RES entry;
        entry.szText = text;
        m_app->m_cTlkTable.m_override.Add(static_cast<uint32_t>(strref), entry);
    };
    OverrideString(OWN, "Waiting for the host to send the area...");
    OverrideString(REMOTE, "Waiting for the other players to join...");
    OverrideString(static_cast<int32_t>(CAreaTransitionWait::WAITING_FOR_CLIENTS_TEXT), "Waiting for the party...");
    const std::string words = CAreaTransitionWait::WAITING_WORDS;
    struct Case {
        const char* name;
        bool own, remote, timeout;
        int32_t ownReason;
        const char* fallback;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"nobody waits", false, false, false, OWN, "", ""},
        {"nobody waits, the wait's own words", false, false, false, OWN, "Waiting for X.are (3)",
         "Waiting for X.are (3)"},
        {"own text", true, true, false, OWN, "", "Waiting for the host to send the area..."},
        {"own text before the wait's words", true, false, false, OWN, "Waiting for X.are (3)",
         "Waiting for the host to send the area..."},
        {"another player's", false, true, false, OWN, "", "Waiting for the other players to join..."},
        {"own text with the time-out", true, false, true, OWN, "", "Waiting for the host to send the area... (12)"},
        {"the host's while the time-out runs", false, false, true, OWN, "", "Waiting for the party... (12)"},
        {"a text without words", true, false, false, UNWRITTEN, "", words},
        {"a text without words, counting down", true, false, true, UNWRITTEN, "", words + " (12)"},
        {"a text without words, the wait's own words", true, false, false, UNWRITTEN, "Waiting for X.are (3)",
         "Waiting for X.are (3)"},
    };
    CProgressBar& bar = m_app->m_cProgressBar;
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        bar.Initialize();
        bar.m_bWaiting = entry.own ? 1 : 0;
        bar.m_nWaitingReason = entry.ownReason;
        bar.SetRemoteWaiting(3, entry.remote ? 1 : 0);
        bar.SetRemoteWaitingReason(3, REMOTE);
        bar.m_bTimeoutActive = entry.timeout ? 1 : 0;
        bar.m_nTimeoutCounter = 12;
        EXPECT_EQ(std::string(static_cast<const char*>(CAreaTransitionWait::WaitingNotice(entry.fallback))),
                  entry.expected);
    }
    bar.Initialize();
}
