// The connection screen: the provider search and its frames, the preset starts, the address
// check, the end-of-session popup, the game version string, and the join's password prompt,
// its polling and its error popups.
#include "screens/vanscreenconnection.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <lua.hpp>

#include "LoopbackPort.h"
#include "MenuTest.h"
#include "MenuText.h"
#include "NetLoopback.h"
#include "app/ckorvanquorin.h"
#include "core/QuIni.h"
#include "core/QuTlkTbl.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/netcontext.h"
#include "screens/vanscreenstart.h"
#include "ui/vancursor.h"

namespace {

// These menus are loaded by SetUp, and once more by the session-end test after it resets the UI.
// Shown() can find a menu on the stack only if it was loaded, so a name that a test looks for
// belongs in this list.
const char* const MENUS[] = {"CONNECTION",
                             "CONNECTION_WAITING_FOR_PROVIDER",
                             "CONNECTION_CREATE",
                             "CONNECTION_IP",
                             "CONNECTION_PASSWORD",
                             "CONNECTION_WAITING_FOR_SERVER",
                             "CONNECTION_PLAYERNAME",
                             "CONNECTION_ERROR",
                             "POPUP_INFO",
                             "START"};

// The fixture builds the application with just the screens these tests visit and has no main loop.
// A test moves time forward itself by calling the two timer halves, which lets it look at the
// state between them.
class ConnectionScreen : public CUiTest {
  protected:
    // A failed menu load ends SetUp before the screens are made, and gtest then skips the test
    // body but still runs TearDown. TearDown therefore touches nothing that is created below this
    // line, just the network that m_app holds by value.
    void SetUp() override {
        CUiTest::SetUp();
        ASSERT_TRUE(Load(MenuDefinitions(MENUS)));
        m_app.m_pObjectCursor = new CVanCursor;
        m_app.m_pObjectGame = new CVanGame;
        m_app.m_pEngineStart = new CScreenStart;
        m_app.m_pEngineConnection = new CScreenConnection;
        // With no preset pending, Activate starts the ordinary provider search. The preset tests
        // set the flag again themselves, before they call Activate.
        m_app.m_bPresetPending = 0;
    }
    void TearDown() override {
        // Several tests end with a join or a host step still pending, so the session is closed
        // while the application is whole, before the base class takes its part down.
        m_app.m_cNetwork.CloseSession(1);
        CUiTest::TearDown();
    }
    CScreenConnection& Screen() { return *m_app.m_pEngineConnection; }
    // StartConnection prepares the screen and SelectEngine then makes it the active one. Whatever
    // the start depends on, such as the stored protocol, the lobby's address or the preset fields,
    // has to be set before this call. Tests call it repeatedly to begin a new search.
    void Activate() {
        Screen().StartConnection(0);
        m_app.SelectEngine(&Screen());
    }
    // One frame is the synchronous half followed by the asynchronous half. The order matters to
    // the provider choice: the first half counts down and the second acts on the count it finds.
    void Frame() {
        Screen().TimerSynchronousUpdate();
        Screen().TimerAsynchronousUpdate();
    }
    // This asks whether the menu is anywhere on the stack, not whether it is on top. During the
    // search CONNECTION and the waiting menu over it both count as shown.
    static bool Shown(const char* menu) { return uiIsMenuOnStack(CString(menu)) != 0; }
    // A global that is missing or no number reads as 0, so a popup that was not raised cannot pass
    // for one with a text number. The value is popped again to keep the Lua stack level.
    static lua_Integer Integer(const char* name) {
        lua_getglobal(g_lua, name);
        const lua_Integer value = lua_tointeger(g_lua, -1);
        lua_pop(g_lua, 1);
        return value;
    }

    // Gtest makes a new fixture for each test, so counters, flags and the network's state do not
    // carry over from one test to the next.
    CKorvanQuorin m_app;
};

TEST_F(ConnectionScreen, TheProviderIsChosenOnTheSecondFrameFromTheLastProtocol) {
    struct Case {
        const char* last;
        int wanted;
        int protocol;
    };
    // An empty entry leads to the lobby, protocol 1. The text need not be a clean number: "2x"
    // still gives the direct connection, while "12" ends at protocol 1 like the empty entry.
    const Case cases[] = {{nullptr, CNetwork::SERV_PROV_JINGLE, 1},
                          {"1", CNetwork::SERV_PROV_JINGLE, 1},
                          {"12", CNetwork::SERV_PROV_JINGLE, 1},
                          {"2", CNetwork::SERV_PROV_TCP_IP, 2},
                          {"2x", CNetwork::SERV_PROV_TCP_IP, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last != nullptr ? c.last : "(missing)");
        // The missing case is stored as an empty string, because the profile may still hold the
        // value of the case before.
        KVWritePrivateProfileString("Multiplayer", "Last Protocol Used", c.last != nullptr ? c.last : "");
        Activate();
        EXPECT_TRUE(Shown("CONNECTION"));
        EXPECT_TRUE(Shown("CONNECTION_WAITING_FOR_PROVIDER"));
        EXPECT_EQ(m_app.m_pObjectCursor->m_bVisible, 0) << "the pointer is hidden during the search";
        Frame();
        // The lobby is the value the search starts with, so it is seen here even when "2" is
        // stored. That case changes to TCP/IP one frame later.
        EXPECT_EQ(Screen().m_nWantedProvider, CNetwork::SERV_PROV_JINGLE) << "not chosen on the first frame";
        // The second frame is split to show both halves: the synchronous one brings the countdown
        // to 0, and the asynchronous one finds the 0, makes the choice and leaves -1 so that it is
        // not made again.
        Screen().TimerSynchronousUpdate();
        EXPECT_EQ(Screen().m_nProviderCountdown, 0);
        Screen().TimerAsynchronousUpdate();
        EXPECT_EQ(Screen().m_nProviderCountdown, -1);
        EXPECT_EQ(Screen().m_nWantedProvider, c.wanted);
        EXPECT_EQ(Screen().m_nProtocol, c.protocol);
        EXPECT_EQ(m_app.m_pObjectCursor->m_bVisible, 1);
        // Going back to the start screen lets the next case enter the connection screen anew
        // instead of selecting the engine that is already active.
        m_app.SelectEngine(m_app.m_pEngineStart);
    }
}

TEST_F(ConnectionScreen, AConnectedProviderKeepsTheWaitingMenuThirtyChecks) {
    KVWritePrivateProfileString("Multiplayer", "Last Protocol Used", "2");
    // The menus' global decides what follows the wait. A host goes on without the address menu,
    // and a joining player gets it, as the end of this test shows.
    Run("connectionIsHosting = true");
    Activate();
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    ASSERT_EQ(Screen().m_nWantedProvider, CNetwork::SERV_PROV_TCP_IP);
    int checks = 0;
    // A wanted provider of -1 marks the end of the wait. The limit of 100 keeps the test from
    // hanging if the wait does not end, and the count check below then reports it.
    while (Screen().m_nWantedProvider != -1 && checks < 100) {
        Frame();
        ++checks;
    }
    // The menu stays up for a minimum number of checks even though the provider is connected, so
    // that it does not just flash by. The check that passes the limit is counted too, hence the
    // one extra.
    EXPECT_EQ(Screen().m_nProviderChecks, CScreenConnection::PROVIDER_CHECKS_SHOWN + 1);
    EXPECT_FALSE(Shown("CONNECTION_WAITING_FOR_PROVIDER"));
    EXPECT_FALSE(Shown("CONNECTION_IP")) << "a host types no address";
    // The default is empty, so a lost entry would show up here. The protocol that was used must
    // still be stored when the wait is over.
    char last[8] = {};
    KVGetPrivateProfileString("Multiplayer", "Last Protocol Used", "", last, sizeof last);
    EXPECT_STREQ(last, "2");

    // Joining: the address entry.
    Run("connectionIsHosting = false");
    // JoinGame is called directly here, with the provider search already over, and has to open the
    // address menu by itself.
    Screen().JoinGame();
    EXPECT_TRUE(Shown("CONNECTION_IP"));
}

TEST_F(ConnectionScreen, TheLobbyAndTheDirectConnectionBecomeTheProtocolAnyOtherIndexWaitsForKindZero) {
    Activate();
    const struct {
        int index, wanted, protocol;
    } cases[] = {{1, CNetwork::SERV_PROV_JINGLE, 1},
                 {2, CNetwork::SERV_PROV_TCP_IP, 2},
                 {3, CNetwork::SERV_PROV_GAMEKIT, 7},
                 {5, 0, 7},
                 {-1, 0, 7}};
    for (const auto& c : cases) {
        // The 7 and the 40 are markers set before each call. A 7 that is still there afterwards
        // means the protocol was not touched, and the 40 has to become 0, or the new wait would
        // begin with the old one's checks.
        Screen().m_nProtocol = 7;
        Screen().m_nProviderChecks = 40;
        Screen().SelectServiceProvider(c.index);
        EXPECT_EQ(Screen().m_nWantedProvider, c.wanted) << c.index;
        EXPECT_EQ(Screen().m_nProtocol, c.protocol) << c.index;
        EXPECT_EQ(Screen().m_nProviderChecks, 0) << "the wait starts afresh";
    }
}

TEST_F(ConnectionScreen, TheAddressCheckTakesOnlyFourNumbersOfAByte) {
    // Blanks or a plus sign before a number are accepted, but anything after the last number is
    // refused, even one blank. Callers therefore have to trim the text first. The twenty-digit
    // number does not fit in 64 bits and must be refused rather than wrap round to a small one. A
    // null pointer counts as invalid.
    const std::pair<const char*, bool> cases[] = {{"255.0.0.1", true},
                                                  {"127.0.0.1", true},
                                                  {" 1. 2. 3. 4", true},
                                                  {"+1.2.3.4", true},
                                                  {"256.0.0.1", false},
                                                  {"1.2.3", false},
                                                  {"1.2.3.4x", false},
                                                  {"1.2.3.-4", false},
                                                  {"", false},
                                                  {"1.2.3.4.", false},
                                                  {"1..2.3", false},
                                                  {"1.2.3.4 ", false},
                                                  {"99999999999999999999.1.1.1", false},
                                                  {nullptr, false}};
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(CScreenConnection::IsValidAddress(text), valid) << (text != nullptr ? text : "(null)");
}

TEST_F(ConnectionScreen, EscapeDuringAJoinCancelsToTheStartScreen) {
    Activate();
    // No join is really started: the flag alone puts the screen in that state. Escape, key code
    // 27, is then placed in the first key slot, where OnKeyDown looks for it.
    Screen().m_bJoinPending = 1;
    Screen().m_pVirtualKeysFlags[0] = 27;
    Screen().OnKeyDown(1);
    EXPECT_EQ(m_app.GetActiveEngine(), m_app.m_pEngineStart);
    EXPECT_FALSE(Shown("CONNECTION_WAITING_FOR_PROVIDER")) << "no wait is left to hold the input";
    EXPECT_FALSE(Shown("CONNECTION"));
    // Cancelling has to leave the start screen in its resting state and the network without an
    // open session, so that another attempt can begin from there.
    EXPECT_EQ(m_app.m_pEngineStart->m_nEngineState, 0);
    EXPECT_EQ(m_app.m_cNetwork.m_bSessionOpen, 0);
    EXPECT_EQ(Screen().m_bEliminateInitialize, 1);
}

TEST_F(ConnectionScreen, APendingPresetStartTakesNoInputUntilItRan) {
    // The preset fields are filled before Activate, which reads the pending flag when it turns the
    // input off. The address has blanks around it and a stray letter, so it is still invalid once
    // trimmed.
    m_app.m_bPresetPending = 1;
    m_app.m_bPresetConnect = 1;
    m_app.m_sPresetAddress = " 1.2.3.4x ";
    Activate();
    EXPECT_EQ(Screen().m_bInputEnabled, 0);
    Screen().m_pVirtualKeysFlags[0] = 27;
    Screen().OnKeyDown(1);
    EXPECT_EQ(m_app.GetActiveEngine(), &Screen()) << "Escape is not taken";
    // The provider choice falls on the second frame, and the preset start has to wait for it.
    // Three frames cover both.
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_EQ(Screen().m_bInputEnabled, 1);
    // The pending flag is dropped although the address was bad. Otherwise the start would be tried
    // again and the player would stay locked out of the screen.
    EXPECT_EQ(m_app.m_bPresetPending, 0);
    EXPECT_EQ(Screen().m_bStepPending, 0) << "a bad preset address joins nothing";
    EXPECT_TRUE(Shown("POPUP_INFO"));
    EXPECT_EQ(Integer("TEXT_popup_info"), CScreenConnection::STRREF_CANNOT_CONNECT);

    // A good one queues the join.
    m_app.m_bPresetPending = 1;
    m_app.m_sPresetAddress = " 127.0.0.1 ";
    Activate();
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    // The preset start does not join on the spot. It leaves a pending step of the join kind, to be
    // carried out later.
    EXPECT_EQ(Screen().m_bStepPending, 1);
    EXPECT_EQ(Screen().m_nStepKind, CScreenConnection::STEP_JOIN);
    EXPECT_STREQ(m_app.m_cNetwork.m_sDirectAddress, "127.0.0.1");
    char last[8] = {};
    // The test stores no protocol itself; the direct connection's "2" is expected in the profile
    // after a preset join.
    KVGetPrivateProfileString("Multiplayer", "Last Protocol Used", "", last, sizeof last);
    EXPECT_STREQ(last, "2");
}

TEST_F(ConnectionScreen, APresetStartWithoutTheDirectProviderShowsItsPopup) {
    m_app.m_bPresetPending = 1;
    m_app.m_bPresetHost = 1;
    Activate();
    Frame();
    Screen().TimerSynchronousUpdate();
    // The provider count is set to zero between the two halves of the second frame, right before
    // the half that makes the choice, so the preset start finds no provider to host with.
    m_app.m_cNetwork.m_nTotalServiceProviders = 0;
    Screen().TimerAsynchronousUpdate();
    EXPECT_EQ(Integer("TEXT_popup_info"), CScreenConnection::STRREF_NO_DIRECT_PROVIDER);
    // The popup takes the place of the create menu. As with a bad address, the preset is given up
    // and the input comes back, so the player can go on by hand.
    EXPECT_FALSE(Shown("CONNECTION_CREATE"));
    EXPECT_EQ(m_app.m_bPresetPending, 0);
    EXPECT_EQ(Screen().m_bInputEnabled, 1);
}

TEST_F(ConnectionScreen, TheSessionEndPopupShowsTheReasonWithBothVersions) {
    CKorvanMessage& layer = m_app.m_cKorvanMessage;
    struct Case {
        int32_t reason;
        lua_Integer popup;
        const char* logged;
    };
    // The popup's text number is 15729873 minus the reason: reason 2 gives 15729871. Reason 7 has
    // no text of its own and gives 4294967295, which is -1 as an unsigned 32-bit number. A null
    // log text means that the case does not check it.
    const Case cases[] = {
        {CKorvanMessage::SESSION_END_VERSION, 15729873 - CKorvanMessage::SESSION_END_VERSION,
         "Version mismatch: the host runs v2.7.3, this game v9.9.9"},
        {2, 15729871, nullptr},
        {7, 4294967295, "The session was terminated (reason 7)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // The reset clears the menu stack, so a popup left by the case before cannot satisfy this
        // one. The menus have to be loaded again afterwards.
        uiResetForTests();
        ASSERT_TRUE(Load(MenuDefinitions(MENUS)));
        // The reason and both versions are written straight into the message layer, so no
        // connection is needed to produce the end of a session.
        layer.m_bSessionEndReason = 1;
        layer.m_nSessionEndReason = c.reason;
        layer.m_sSessionEndRemote = "v2.7.3";
        layer.m_sSessionEndLocal = "v9.9.9";
        Screen().ShowSessionTerminatedMessage(true);
        EXPECT_EQ(Integer("TEXT_popup_info"), c.popup);
        EXPECT_TRUE(Shown("POPUP_INFO"));
        EXPECT_EQ(layer.m_bSessionEndReason, 0) << "the reason is taken";
        CString value;
        // Both versions are also stored as tokens of the talk table, for popup texts that name
        // them. This happens for each reason here, not just for the version mismatch.
        ASSERT_TRUE(m_app.m_cTlkTable.m_tokens.Lookup(CScreenStart::TOKEN_SERVERVERSION, value));
        EXPECT_STREQ(value, "v2.7.3");
        ASSERT_TRUE(m_app.m_cTlkTable.m_tokens.Lookup(CScreenStart::TOKEN_CLIENTVERSION, value));
        EXPECT_STREQ(value, "v9.9.9");
        if (c.logged != nullptr) EXPECT_STREQ(Screen().m_sSessionTerminatedText, c.logged);
    }
    // Without a reason the plain notice.
    Screen().ShowSessionTerminatedMessage(true);
    EXPECT_EQ(Integer("TEXT_popup_info"), CScreenConnection::STRREF_SESSION_ENDED);
    EXPECT_STREQ(CScreenConnection::TakeSessionEndText(), "The session was terminated");
}

TEST_F(ConnectionScreen, TheVersionStringNamesTheGameAndItsCampaigns) {
    CVanGame& game = *m_app.m_pObjectGame;
    // The expected strings are built from the current network version, so a new version number
    // does not break this test.
    const CString v = CQuorin::GetNetworkVersionString();
    // Just the row count is changed, not the rows of the table, so the real count is kept here and
    // put back at the end. A count above zero adds the plus sign to the string.
    const int16_t rows = game.m_ruleTables.m_campaign.m_rowCount;
    game.m_ruleTables.m_campaign.m_rowCount = 1;
    EXPECT_STREQ(CScreenConnection::GameVersionString(), CString("KVQZ-MAIN-") + v + "+");
    game.m_bCampaignActive = 1;
    game.m_sCurrentCampaign = "SAMPLE";
    EXPECT_STREQ(CScreenConnection::GameVersionString(), CString("KVQZ-SAMPLE-") + v + "+");
    // The campaign is still active and named SAMPLE at this point, which shows that the arena flag
    // wins over the campaign's name.
    game.m_bArenaCampaign = 1;
    EXPECT_STREQ(CScreenConnection::GameVersionString(), CString("KVQZ-ZK-") + v + "+");
    game.m_ruleTables.m_campaign.m_rowCount = 0;
    EXPECT_STREQ(CScreenConnection::GameVersionString(), CString("KVQZ-ZK-") + v);
    game.m_ruleTables.m_campaign.m_rowCount = rows;
}

TEST_F(ConnectionScreen, ASessionAskingForAPasswordPromptsAndTheTypedOneIsNotKept) {
    Activate();
    // A flags value of 2 makes the session ask for a password; the entry with 0 further down does
    // not. The entry sits at index 0, which selectedMp and m_nSelectedSession both point to.
    Run("mp_sessions = { [0] = { name = 'Hall', password = '', flags = 2, port = 47630 } } selectedMp = 0");
    Screen().m_nSelectedSession = 0;
    Screen().OnJoinGameButtonClick();
    EXPECT_TRUE(Shown("CONNECTION_PASSWORD"));
    EXPECT_EQ(Screen().m_bJoinPending, 0) << "no join without the password";

    // The second click finds a typed password and goes on to the join. The blanks around it are
    // trimmed, so the network gets "secret".
    Run("connectionPasswordPasswordEdit = ' secret '");
    Screen().m_nSelectedSession = 0;
    Screen().OnJoinGameButtonClick();
    EXPECT_EQ(Screen().m_bJoinPending, 1);
    EXPECT_EQ(Screen().m_nJoinKind, CScreenConnection::JOIN_WITH_PASSWORD);
    EXPECT_TRUE(Shown("CONNECTION_WAITING_FOR_SERVER"));
    EXPECT_STREQ(m_app.m_cNetwork.m_sSessionPassword, "secret");
    EXPECT_EQ(m_app.m_cNetwork.m_bSessionPasswordEnabled, 1);
    EXPECT_EQ(Global("connectionPasswordPasswordEdit"), "") << "the edit field is emptied as it is read";

    // The join ends (refused here): the password is wiped, from the session's entry too.
    Screen().m_bJoinDone = 1;
    Screen().m_nJoinError = CNetwork::ERROR_INVALIDPASSWORD;
    Screen().TimerAsynchronousUpdate();
    EXPECT_STREQ(m_app.m_cNetwork.m_sSessionPassword, "");
    // The password could be under a key the test does not know, so it searches the values of the
    // whole entry. If the entry itself is gone, the empty table stands in and nothing is found.
    Run("found = nil for k, v in pairs(mp_sessions[0] or {}) do if v == 'secret' then found = k end end");
    EXPECT_EQ(Global("found"), "(none)") << "the session list keeps no password";
    EXPECT_EQ(Integer("TEXT_popup_info"), CScreenConnection::STRREF_WRONG_PASSWORD);

    // Without the flag no prompt: the join starts without a password.
    Run("mp_sessions = { [0] = { name = 'Open', password = '', flags = 0 } }");
    // A finished join resets the selection to -1, so the session has to be selected again before
    // the next click.
    Screen().m_nSelectedSession = 0;
    Screen().OnJoinGameButtonClick();
    EXPECT_EQ(Screen().m_bJoinPending, 1);
    EXPECT_EQ(Screen().m_nJoinKind, CScreenConnection::JOIN_WITHOUT_PASSWORD);
    // The flag was 1 after the join with a password and has to be back at 0, or this join would
    // still be treated as one with a password.
    EXPECT_EQ(m_app.m_cNetwork.m_bSessionPasswordEnabled, 0);
}

TEST_F(ConnectionScreen, AJoinStillConnectingStaysPendingUntilEscapeCancelsIt) {
    Activate();
    // A transport that never answers: the join keeps connecting.
    CNetwork& network = m_app.m_cNetwork;
    // The transport is put in before the session is selected and the connection initialised, so
    // the join that the click starts runs over it. It reports itself connected but brings no
    // answer.
    network.GetDirectPlayInterface()->SetProvider(DP_PROVIDER_ENET, new CConnectedProvider);
    Run("mp_sessions = { [0] = { name = '127.0.0.1', password = '', flags = 0 } }");
    ASSERT_TRUE(network.SelectSession(0));
    network.InitializeConnectionToServiceProvider(0);
    Screen().m_nSelectedSession = 0;
    Screen().OnJoinGameButtonClick();
    ASSERT_EQ(Screen().m_bJoinPending, 1);
    // Each frame polls the join again. A join without an answer must be taken neither for finished
    // nor for failed, however often it is asked.
    for (int frame = 0; frame < 5; ++frame) {
        Frame();
        EXPECT_EQ(Screen().m_bJoinPending, 1) << frame;
        EXPECT_EQ(Screen().m_bJoinDone, 0) << frame;
    }
    EXPECT_TRUE(Shown("CONNECTION_WAITING_FOR_SERVER"));
    Screen().m_pVirtualKeysFlags[0] = 27;
    Screen().OnKeyDown(1);
    EXPECT_EQ(m_app.GetActiveEngine(), m_app.m_pEngineStart);
    EXPECT_EQ(network.m_bSessionOpen, 0);
    // The session counts as selected since the SelectSession call above. Cancelling has to undo
    // that as well as close the session.
    EXPECT_EQ(network.m_bSessionSelected, 0);
}

TEST_F(ConnectionScreen, JoinErrorsShowTheirPopups) {
    struct Case {
        uint8_t kind;
        int error;
        lua_Integer popup;
    };
    // The same error can lead to different popups: a full room is named as such when joining
    // without a password, but with a password it gives the general cannot-connect text.
    const Case cases[] = {
        {CScreenConnection::JOIN_WITHOUT_PASSWORD, CNetwork::ERROR_INVALIDPASSWORD,
         CScreenConnection::STRREF_WRONG_PASSWORD},
        {CScreenConnection::JOIN_WITHOUT_PASSWORD, CNetwork::ERROR_ROOMFULL, CScreenConnection::STRREF_ROOM_FULL},
        {CScreenConnection::JOIN_WITHOUT_PASSWORD, CNetwork::ERROR_GENERIC, CScreenConnection::STRREF_CANNOT_CONNECT},
        {CScreenConnection::JOIN_WITH_PASSWORD, CNetwork::ERROR_INVALIDPASSWORD,
         CScreenConnection::STRREF_WRONG_PASSWORD},
        {CScreenConnection::JOIN_WITH_PASSWORD, CNetwork::ERROR_ROOMFULL, CScreenConnection::STRREF_CANNOT_CONNECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.error);
        Activate();
        // The text number is cleared first, because neighbouring cases can expect the same popup
        // and an old value would pass unnoticed.
        Run("TEXT_popup_info = 0");
        // The 3 is just a selection different from -1, so that the reset is visible.
        Screen().m_nSelectedSession = 3;
        Screen().m_bJoinResult = 0;
        Screen().m_nJoinError = c.error;
        // The completion is called directly with the kind of join, which leaves out the polling
        // that the password test goes through.
        Screen().HandleJoinCompletion(c.kind);
        EXPECT_EQ(Integer("TEXT_popup_info"), c.popup);
        EXPECT_EQ(Screen().m_nSelectedSession, -1);
        // A countdown of 2 puts the next provider choice on the second frame from here, the same
        // timing as when the screen is first started.
        EXPECT_EQ(Screen().m_nProviderCountdown, 2) << "the search starts over";
    }
}

TEST_F(ConnectionScreen, TheHostsSessionHasThePasswordFlagOnlyWithAPassword) {
    KVWritePrivateProfileString("Multiplayer", "Last Protocol Used", "2");
    Activate();
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    // A password of blanks trims to nothing and counts as none, so players are not asked for a
    // password that nobody set.
    const std::pair<const char*, uint8_t> cases[] = {{"", 0}, {"  ", 0}, {"door", 1}};
    for (const auto& [password, flag] : cases) {
        SCOPED_TRACE(password);
        // The edit fields are filled again for each case, since reading them empties the password
        // field. The password goes between single quotes in the Lua text, so a case must not
        // contain one.
        Run((std::string("connectionSessionNameEdit = ' Hall ' connectionPlayerNameEdit = 'alice' "
                         "connectionSessionPasswordEdit = '") +
             password + "'")
                .c_str());
        Screen().OnNewGameButtonClick();
        EXPECT_EQ(m_app.m_cNetwork.m_bSessionPasswordEnabled, flag);
        EXPECT_STREQ(m_app.m_cNetwork.m_sSessionNameToMake, "Hall");
        EXPECT_STREQ(m_app.m_cNetwork.m_sLocalPlayerName, "alice");
        // The click just queues the hosting step. No frame runs inside this loop, so the step is
        // not carried out and the cases can follow each other on the same screen.
        EXPECT_EQ(Screen().m_nStepKind, CScreenConnection::STEP_HOST_NEW_GAME);
        EXPECT_EQ(Screen().m_bStepPending, 1);
        EXPECT_EQ(Global("connectionSessionPasswordEdit"), "");
    }
    char name[16] = {};
    // The session name is remembered in its trimmed form, without the blanks typed around it.
    KVGetPrivateProfileString("Multiplayer", "Session Name", "", name, sizeof name);
    EXPECT_STREQ(name, "Hall");
}

TEST_F(ConnectionScreen, ThePlayerListHasNoGaps) {
    CNetwork& network = m_app.m_cNetwork;
    // Slot 1 between the two players stays empty, as it does after somebody has left.
    network.m_psPlayerName[0] = "alice";
    network.m_psPlayerName[2] = "carol";
    // Without the table, UpdateLuaTables has to create it itself rather than rely on the menus to
    // have done so.
    Run("connection = nil");
    Screen().UpdateLuaTables();
    // The Lua ipairs loop stops at the first missing index. If the slots were copied as they are,
    // carol would not be reached, so the players have to be numbered 1 and 2 without regard to
    // their slots.
    Run("names = '' for i, p in ipairs(connection.currentPlayers) do names = names .. i .. p.name .. ' ' end");
    EXPECT_EQ(Global("names"), "1alice 2carol ");
    // The made-up names are taken out again before TearDown closes the session.
    network.m_psPlayerName[0].Empty();
    network.m_psPlayerName[2].Empty();
}

} // namespace

namespace {

// The menus' texts of a lobby that will not come, as the sample words them (the address marked).
const char* const LOBBY_TEXTS = "function getUiString(k) return 'text of ' .. k .. ' at <ADDRESS>' end";

// Numbers pass lua_isstring too and come back as text. The text is copied before the pop, because
// Lua may free its own string once it is off the stack.
std::string LuaTextOf(const char* name) {
    lua_getglobal(g_lua, name);
    const std::string text = lua_isstring(g_lua, -1) ? lua_tostring(g_lua, -1) : "(none)";
    lua_pop(g_lua, 1);
    return text;
}

} // namespace

// A lobby that cannot be signed on to ends the wait with the reason on screen, at once for an
// address that makes no login, as soon as the connection fails for a server that is not there;
// the provider goes with it, so that the lobby chosen again tries afresh.
TEST_F(ConnectionScreen, ALobbyThatWillNotComeSaysWhyOnScreen) {
    // The port was free when asked for, so a connection to it is refused quickly. The string needs
    // a name of its own because the case table keeps a pointer into it.
    const std::string unreachable = std::to_string(FreeLoopbackPort(SOCK_STREAM));
    struct Case {
        const char* host;
        const char* port;
        const char* key;
        const char* address;
    };
    // The first two lobbies fail on their settings alone and the third when it connects. A null
    // address means host and port are joined when the case runs, as the port is not known before
    // then.
    const Case cases[] = {
        {"", "5222", "CONNECTION_LOBBY_NOT_CONFIGURED", ""},
        {"bad host@lobby", "5222", "CONNECTION_LOBBY_INVALID", "bad host@lobby:5222"},
        {"127.0.0.1", unreachable.c_str(), "CONNECTION_LOBBY_UNREACHABLE", nullptr},
    };
    Run(LOBBY_TEXTS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        KVWritePrivateProfileString("Multiplayer", "Last Protocol Used", "1");
        KVWritePrivateProfileString("Multiplayer", "Lobby Host", c.host);
        KVWritePrivateProfileString("Multiplayer", "Lobby Port", c.port);
        // Both globals are cleared so that each case has to set its own reason and text.
        Run("TEXT_popup_info = nil connectionProviderFailure = nil");
        Activate();
        for (int frame = 0; frame < 3; ++frame)
            Frame();
        // A lobby that fails at once may have ended the wait within these three frames, leaving
        // -1. That is accepted here; any other provider than the lobby is not.
        ASSERT_EQ(Screen().m_nWantedProvider == -1 ? CNetwork::SERV_PROV_JINGLE : Screen().m_nWantedProvider,
                  CNetwork::SERV_PROV_JINGLE);
        // The lobby's network thread finds out on its own time; the frames go on once it has.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The wait is for the network thread and runs no frames, so the time it takes does not
        // count against the screen. The 20 seconds merely stop a test that would otherwise hang.
        while (m_app.m_cNetwork.ServiceProviderFailure() == IDPProvider::BACKEND_OK &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
        // The count begins at 3 for the frames already run. The popup may take one more, which
        // makes 4; the loop goes up to 6 so that a late popup is reported as late, not as missing.
        int frames = 3;
        while (!Shown("POPUP_INFO") && frames < 6) {
            Frame();
            ++frames;
        }
        ASSERT_TRUE(Shown("POPUP_INFO"));
        EXPECT_LE(frames, 4) << "not told on the frame after the choice";
        // The minimum time for which the waiting menu stays up applies to a provider that
        // connects. A failure ends the wait sooner.
        EXPECT_LT(Screen().m_nProviderChecks, CScreenConnection::PROVIDER_CHECKS_SHOWN);
        EXPECT_FALSE(Shown("CONNECTION_WAITING_FOR_PROVIDER"));
        EXPECT_TRUE(Shown("CONNECTION"));
        EXPECT_EQ(Screen().m_nWantedProvider, -1);
        EXPECT_EQ(Integer("connectionProviderWanted"), -1);
        EXPECT_EQ(LuaTextOf("connectionProviderFailure"), c.key);
        const std::string address = c.address != nullptr ? c.address : std::string(c.host) + ":" + c.port;
        // The reason's key is turned into text by getUiString, and the marker in it is replaced by
        // the address. The second case reads "text of CONNECTION_LOBBY_INVALID at bad
        // host@lobby:5222"; without a host the address stays empty.
        EXPECT_EQ(LuaTextOf("TEXT_popup_info"), std::string("text of ") + c.key + " at " + address);
        // Chosen again, the lobby gets a provider of its own, which signs on afresh.
        IDPProvider* failed = m_app.m_cNetwork.GetDirectPlayInterface()->Provider();
        Screen().SelectServiceProvider(1);
        EXPECT_EQ(m_app.m_cNetwork.GetDirectPlayInterface()->Provider(), nullptr) << "the failed lobby is kept";
        EXPECT_NE(failed, nullptr);
        m_app.SelectEngine(m_app.m_pEngineStart);
        // A popup left on the stack would end the next case's frame loop before it began.
        uiPop("POPUP_INFO");
    }
}

// While the wait for the lobby runs the menus know what it waits for; the waiting menu's Cancel
// ends it for good.
TEST_F(ConnectionScreen, TheLobbysWaitNamesItsAddressAndCancelEndsIt) {
    // A server that accepts the connection and never answers keeps the wait going.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero from the initialisation, so the system picks a free one. Getsockname
    // then fetches it for the lobby's settings.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t size = sizeof(address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    const std::string port = std::to_string(ntohs(address.sin_port));
    KVWritePrivateProfileString("Multiplayer", "Last Protocol Used", "1");
    KVWritePrivateProfileString("Multiplayer", "Lobby Host", "127.0.0.1");
    KVWritePrivateProfileString("Multiplayer", "Lobby Port", port.c_str());
    Run(LOBBY_TEXTS);
    Activate();
    // Ten frames go well past the choice on the second one, so the lobby is being waited for when
    // the checks below look at it.
    for (int frame = 0; frame < 10; ++frame)
        Frame();
    EXPECT_TRUE(Shown("CONNECTION_WAITING_FOR_PROVIDER"));
    EXPECT_EQ(Integer("connectionProviderWanted"), CNetwork::SERV_PROV_JINGLE);
    EXPECT_EQ(LuaTextOf("connectionLobbyAddress"), "127.0.0.1:" + port);
    EXPECT_FALSE(Shown("POPUP_INFO"));
    // The sample's Cancel: the screen's stop, then the menu goes.
    Screen().StopConnectingToProvider();
    uiPop("CONNECTION_WAITING_FOR_PROVIDER");
    EXPECT_EQ(Integer("connectionProviderWanted"), -1);
    // The number of checks serves as proof: if ten more frames leave it unchanged, the screen is
    // no longer waiting for the provider.
    const int checks = Screen().m_nProviderChecks;
    for (int frame = 0; frame < 10; ++frame)
        Frame();
    EXPECT_EQ(Screen().m_nProviderChecks, checks) << "the lobby is still waited for";
    EXPECT_FALSE(Shown("CONNECTION_WAITING_FOR_PROVIDER"));
    EXPECT_FALSE(Shown("POPUP_INFO"));
    m_app.SelectEngine(m_app.m_pEngineStart);
    // The session is closed while the listener is still open, so the lobby's connection ends from
    // this side and not because the server went away.
    m_app.m_cNetwork.CloseSession(1);
    close(listener);
}

// A room of the lobby's list (an entry without a password field) is selected; one the lobby marks
// as asking for a password asks for it before any join starts.
TEST_F(ConnectionScreen, AListedRoomIsSelectedAndOneWithAPasswordAsksForIt) {
    Activate();
    // This list counts from 1, as Lua tables do, unlike the entries at index 0 in the earlier
    // tests. The second room has neither flags nor a password field, and selecting it has to work
    // all the same.
    Run("mp_sessions = {{jid = 'heron@conference.localhost', name = 'Heron', type = 2, flags = 2}, "
        "{jid = 'open@conference.localhost', name = 'Open', type = 2}} selectedMp = 1 "
        "connectionPasswordPasswordEdit = ''");
    CNetwork& network = m_app.m_cNetwork;
    EXPECT_TRUE(network.SelectSession(2));
    EXPECT_EQ(network.m_nSession, 2);
    EXPECT_FALSE(network.SelectSession(3)) << "there is no entry 3";
    Screen().m_nSelectedSession = 1;
    Screen().OnJoinGameButtonClick();
    // The click selects the room itself, replacing the 2 chosen before. That happens even though
    // it ends at the password prompt and no join begins.
    EXPECT_EQ(network.m_nSession, 1);
    EXPECT_TRUE(Shown("CONNECTION_PASSWORD"));
    EXPECT_EQ(Screen().m_bJoinPending, 0);
}
