// The connection screen with the sample's own menus, used as a player uses them: clicks at the
// places the menus draw their items and text typed into the focused field. The host is a second
// network node of the same process on loopback.
#include "screens/vanscreenconnection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <lua.hpp>

#include "LogCapture.h"
#include "MenuTest.h"
#include "NetLoopback.h"
#include "SampleMenus.h"
#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/dpwrapper.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenstart.h"
#include "ui/cluaconsole.h"
#include "ui/uiInput.h"
#include "ui/uiMenu.h"
#include "ui/vancursor.h"

namespace {

constexpr SDL_Rect SCREEN = {0, 0, 1024, 768};

class ConnectionByHand : public CUiTest {
  protected:
    void SetUp() override {
        CUiTest::SetUp();
        m_app.m_pObjectCursor = new CVanCursor;
        m_app.m_pObjectGame = new CVanGame;
        m_app.m_pEngineStart = new CScreenStart;
        m_app.m_pEngineConnection = new CScreenConnection;
        m_app.m_bPresetPending = 0;
        ASSERT_TRUE(LoadSampleMenus());
        CLUAConsole::LuaInit();
    }
    void TearDown() override {
        m_app.m_cNetwork.CloseSession(1);
        for (const char* global : {"e", "connectionScreen", "startEngine", "game", "C"}) {
            lua_pushnil(g_lua);
            lua_setglobal(g_lua, global);
        }
        CUiTest::TearDown();
    }
    CScreenConnection& Screen() { return *m_app.m_pEngineConnection; }
    static bool Shown(const char* menu) { return uiIsMenuOnStack(CString(menu)) != 0; }
    static lua_Integer Integer(const char* name) {
        lua_getglobal(g_lua, name);
        const lua_Integer value = lua_tointeger(g_lua, -1);
        lua_pop(g_lua, 1);
        return value;
    }

    // One frame of the game: the screen's updates, then the network pumps of this machine and of
    // the host (a few rounds, so a loopback handshake completes within the frame).
    void Frame(CLoopbackKit* kit) {
        Screen().TimerSynchronousUpdate();
        Screen().TimerAsynchronousUpdate();
        for (int round = 0; round < 4; ++round) {
            m_app.m_cNetwork.ThreadLoop();
            if (kit != nullptr) kit->PumpAll();
        }
    }
    template <class F> bool FramesUntil(CLoopbackKit* kit, F condition, int frames = 400) {
        for (int i = 0; i < frames && !condition(); ++i)
            Frame(kit);
        return condition();
    }

    static bool Send(SDL_Event event) { return uiEventMenuStack(&event, &SCREEN); }
    // Where the topmost shown item of that name is drawn; false when no shown menu has it.
    static bool Where(const char* name, SDL_Rect& rect) {
        for (int i = uiGetMenuStackCount() - 1; i >= 0; --i) {
            uiMenu* menu = getStackMenu(i);
            for (const uiItem* item = menu != nullptr ? menu->items : nullptr; item != nullptr; item = item->next) {
                if (item->name == nullptr || std::string(item->name) != name) continue;
                const SDL_Point origin = uiMenuOrigin(menu, SCREEN, true);
                rect = uiItemScreenRect(item, origin.x, origin.y);
                return true;
            }
        }
        return false;
    }
    static bool Click(const char* name) {
        SDL_Rect rect{};
        if (!Where(name, rect)) return false;
        const int x = rect.x + rect.w / 2, y = rect.y + rect.h / 2;
        Send(MouseEvent(SDL_MOUSEMOTION, x, y));
        Send(MouseEvent(SDL_MOUSEBUTTONDOWN, x, y));
        Send(MouseEvent(SDL_MOUSEBUTTONUP, x, y));
        return true;
    }
    // Clicks into the field, empties it with Backspace and types the text.
    static bool TypeInto(const char* field, const std::string& text) {
        if (!Click(field)) return false;
        for (int i = 0; i < 80; ++i) {
            Send(KeyEvent(SDL_KEYDOWN, SDLK_END));
            Send(KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE));
        }
        for (size_t at = 0; at < text.size(); at += 8) {
            SDL_Event event{};
            event.type = SDL_TEXTINPUT;
            const std::string piece = text.substr(at, 8);
            std::snprintf(event.text.text, sizeof event.text.text, "%s", piece.c_str());
            Send(event);
        }
        return true;
    }

    // A client's join ends with the player made and the lobby's new game; these tests stop at
    // the player, without a game object to start.
    void WithoutGame() {
        delete m_app.m_pObjectGame;
        m_app.m_pObjectGame = nullptr;
    }
    // The screen entered from the start screen, up to its address form.
    void OpenAddressForm(CLoopbackKit* kit) {
        Screen().StartConnection(0);
        m_app.SelectEngine(&Screen());
        ASSERT_TRUE(FramesUntil(kit, [] { return Shown("CONNECTION_IP"); })) << Stack();
        ASSERT_FALSE(Shown("CONNECTION_WAITING_FOR_PROVIDER"));
    }

    CKorvanQuorin m_app;
};

// The address, the port and the password typed into the form: the right password joins every
// time, a wrong one says so; the host's answer is to the password the player typed.
TEST_F(ConnectionByHand, JoiningByAddressWithTheTypedPasswordSucceedsAndAWrongOneSaysSo) {
    KVWritePrivateProfileString("Multiplayer", "Last Protocol Used", "2");
    WithoutGame();
    CLogCapture log;
    CLoopbackKit kit(1);
    ASSERT_TRUE(kit.Host("alice", "door-7f3a"));
    CNetwork& network = m_app.m_cNetwork;
    const struct {
        const char* typed;
        bool joins;
    } cases[] = {
        {"door-7f3a", true}, {"nope-7f3a", false}, {"door-7f3a", true}, {"door-7f3a", true}, {"door-7f3a", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        OpenAddressForm(&kit);
        ASSERT_TRUE(TypeInto("CONNECTION_ADDRESS_EDIT", "127.0.0.1"));
        ASSERT_TRUE(TypeInto("CONNECTION_PORT_EDIT", std::to_string(kit.Port())));
        ASSERT_TRUE(TypeInto("CONNECTION_IP_PASSWORD_EDIT", c.typed));
        ASSERT_TRUE(TypeInto("CONNECTION_IP_PLAYER_EDIT", "bob"));
        ASSERT_TRUE(Click("CONNECTION_CONNECT_BUTTON"));
        ASSERT_FALSE(Shown("CONNECTION_IP")) << "the form went with the click";
        const bool ended = FramesUntil(&kit, [&] { return network.m_bPlayerCreated != 0 || Shown("POPUP_INFO"); });
        ASSERT_TRUE(ended) << Stack();
        if (c.joins) {
            EXPECT_EQ(network.m_bPlayerCreated, 1);
            EXPECT_FALSE(Shown("POPUP_INFO"));
            ASSERT_TRUE(kit.PumpUntil([&] {
                m_app.m_cNetwork.ThreadLoop();
                return kit[0].network.FindPlayerLocationByName("bob", 0) != -1;
            }));
        } else {
            EXPECT_EQ(network.m_bPlayerCreated, 0);
            EXPECT_EQ(Integer("TEXT_popup_info"), CScreenConnection::STRREF_WRONG_PASSWORD);
            EXPECT_EQ(kit[0].network.FindPlayerLocationByName("bob", 1), -1);
        }
        EXPECT_EQ(Global("connectionPasswordPasswordEdit"), "") << "the field is emptied once read";
        // Back out, as leaving the lobby does, for the next try.
        network.CloseSession(1);
        ASSERT_TRUE(kit.PumpUntil([&] { return kit[0].network.FindPlayerLocationByName("bob", 1) == -1; }));
        m_app.SelectEngine(m_app.m_pEngineStart);
        uiPop("POPUP_INFO");
    }
    kit[0].network.CloseSession(1);
    // No password reaches a log.
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("7f3a"), std::string::npos) << line;
    if (DPWrapper::LOG_FILE != nullptr) std::fflush(DPWrapper::LOG_FILE);
    if (const char* path = dimmResolveFileName("home:/network.log")) {
        std::ifstream in(path);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("7f3a"), std::string::npos);
        EXPECT_NE(text.find("Joining game"), std::string::npos) << "the log was written";
    }
}

// A second game hosting on a port in use: the screen says so and no lobby opens.
TEST_F(ConnectionByHand, HostingOnATakenPortSaysSoAndOpensNoLobby) {
    KVWritePrivateProfileString("Multiplayer", "Last Protocol Used", "2");
    CLoopbackKit kit(1);
    ASSERT_TRUE(kit.Host("alice"));
    m_app.m_pEngineMultiPlayer = new CScreenMultiPlayer;
    CNetContext::Default().m_nSessionPort = kit.Port();
    OpenAddressForm(&kit);
    ASSERT_TRUE(Click("CONNECTION_IP_HOST_BUTTON"));
    ASSERT_TRUE(Shown("CONNECTION_CREATE"));
    ASSERT_TRUE(TypeInto("CONNECTION_SESSION_NAME_EDIT", "Second"));
    ASSERT_TRUE(TypeInto("CONNECTION_CREATE_PLAYER_EDIT", "carol"));
    ASSERT_TRUE(Click("CONNECTION_NEW_GAME_BUTTON"));
    for (int frame = 0; frame < 10; ++frame)
        Frame(&kit);
    CNetContext::Default().m_nSessionPort = CNetwork::DIRECTPLAY_PORT_DEFAULT;
    EXPECT_TRUE(Shown("POPUP_INFO"));
    EXPECT_NE(Global("TEXT_popup_info").find("port " + std::to_string(kit.Port()) + " is in use"), std::string::npos)
        << Global("TEXT_popup_info");
    EXPECT_EQ(m_app.GetActiveEngine(), &Screen()) << "no lobby";
    EXPECT_EQ(m_app.m_cNetwork.m_bHosting, 0);
    EXPECT_EQ(m_app.m_cNetwork.m_bSessionOpen, 0);

    // The same game then joins the game that holds the port, as a client (up to the player made:
    // the lobby screen is not what this test is about).
    delete m_app.m_pEngineMultiPlayer;
    m_app.m_pEngineMultiPlayer = nullptr;
    WithoutGame();
    ASSERT_TRUE(Click("POPUP_INFO_OK_BUTTON"));
    ASSERT_TRUE(Click("CONNECTION_DIRECT_BUTTON"));
    ASSERT_TRUE(FramesUntil(&kit, [] { return Shown("CONNECTION_IP"); })) << Stack();
    ASSERT_TRUE(TypeInto("CONNECTION_ADDRESS_EDIT", "127.0.0.1"));
    ASSERT_TRUE(TypeInto("CONNECTION_PORT_EDIT", std::to_string(kit.Port())));
    ASSERT_TRUE(Click("CONNECTION_CONNECT_BUTTON"));
    ASSERT_TRUE(FramesUntil(&kit, [&] { return m_app.m_cNetwork.m_bPlayerCreated != 0 || Shown("POPUP_INFO"); }));
    EXPECT_EQ(m_app.m_cNetwork.m_bPlayerCreated, 1) << Global("TEXT_popup_info");
    m_app.m_cNetwork.CloseSession(1);
    kit[0].network.CloseSession(1);
}

// The way of connecting chosen on the screen is the one remembered; the lobby is offered only
// where one is configured, and the sample starts on the direct connection.
TEST_F(ConnectionByHand, TheChosenProviderIsRememberedAndTheLobbyNeedsAServer) {
    KVWritePrivateProfileString("Multiplayer", "Last Protocol Used", "2");
    OpenAddressForm(nullptr);
    ASSERT_TRUE(Click("CONNECTION_IP_CANCEL_BUTTON"));
    SDL_Rect rect{};
    ASSERT_TRUE(Where("CONNECTION_LOBBY_BUTTON", rect));
    ASSERT_NE(uiLookupItem("CONNECTION_LOBBY_BUTTON"), nullptr);
    Run("lobbyEnabled = tostring(connectionLobbyConfigured())");
    EXPECT_EQ(Global("lobbyEnabled"), "false") << "no lobby host is configured";
    ASSERT_TRUE(Click("CONNECTION_LOBBY_BUTTON"));
    EXPECT_EQ(Screen().m_nWantedProvider, -1) << "a lobby button without a lobby does nothing";

    // With a lobby configured the choice is taken; its wait shows, and it is left again for
    // the direct connection, which is then remembered.
    KVWritePrivateProfileString("Multiplayer", "Lobby Host", "lobby.invalid");
    ASSERT_TRUE(Click("CONNECTION_LOBBY_BUTTON"));
    EXPECT_EQ(Screen().m_nWantedProvider, CNetwork::SERV_PROV_JINGLE);
    EXPECT_TRUE(Shown("CONNECTION_WAITING_FOR_PROVIDER"));
    EXPECT_EQ(Screen().m_nProtocol, 1);
    Screen().StopConnectingToProvider();
    uiPop("CONNECTION_WAITING_FOR_PROVIDER");
    KVWritePrivateProfileString("Multiplayer", "Last Protocol Used", "1");
    ASSERT_TRUE(Click("CONNECTION_DIRECT_BUTTON"));
    EXPECT_EQ(Screen().m_nWantedProvider, CNetwork::SERV_PROV_TCP_IP);
    ASSERT_TRUE(FramesUntil(nullptr, [] { return Shown("CONNECTION_IP"); }));
    char last[8] = {};
    KVGetPrivateProfileString("Multiplayer", "Last Protocol Used", "", last, sizeof last);
    EXPECT_STREQ(last, "2");
    KVWritePrivateProfileString("Multiplayer", "Lobby Host", "");
}

// A session that ended by a kick, the host's end or the host lost: back on the connection
// screen the reason is on top, also once the address form comes up under it.
TEST_F(ConnectionByHand, TheReasonASessionEndedStaysAboveTheAddressForm) {
    KVWritePrivateProfileString("Multiplayer", "Last Protocol Used", "2");
    CNetwork& network = m_app.m_cNetwork;
    CKorvanMessage& layer = m_app.m_cKorvanMessage;
    const struct {
        int kind;
        const char* text;
    } cases[] = {{0, "The host removed you from the game."},
                 {1, "The host ended the game."},
                 {2, "The connection to the host was lost."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.kind == 0) {
            layer.m_bSessionEndReason = 1;
            layer.m_nSessionEndReason = CKorvanMessage::SESSION_END_KICKED;
        } else {
            network.m_nSessionEndCause =
                c.kind == 1 ? CNetwork::SESSION_END_HOST_QUIT : CNetwork::SESSION_END_HOST_LOST;
        }
        Screen().SelectShowingSessionEnd(true);
        ASSERT_TRUE(FramesUntil(nullptr, [] { return Shown("CONNECTION_IP"); })) << Stack();
        EXPECT_EQ(std::string(getStackMenu(uiGetMenuStackCount() - 1)->name), "POPUP_INFO") << Stack();
        EXPECT_EQ(Global("TEXT_popup_info"), c.text);
        EXPECT_EQ(layer.m_bSessionEndReason, 0);
        EXPECT_EQ(network.m_nSessionEndCause, CNetwork::SESSION_END_NONE);
        // The popup's button closes it; the form is there beneath.
        ASSERT_TRUE(Click("POPUP_INFO_OK_BUTTON"));
        EXPECT_FALSE(Shown("POPUP_INFO"));
        EXPECT_TRUE(Shown("CONNECTION_IP"));
        m_app.SelectEngine(m_app.m_pEngineStart);
    }
}

// Whatever is typed into the address form's fields, the form refuses it plainly (its Connect
// button stays off and nothing starts) or the join runs to an end: a session, or a popup or an
// error panel that says why. Never a wait without end.
TEST_F(ConnectionByHand, AnyTextInTheAddressFormIsRefusedOrEndsInASessionOrAMessage) {
    KVWritePrivateProfileString("Multiplayer", "Last Protocol Used", "2");
    WithoutGame();
    CLoopbackKit kit(1);
    ASSERT_TRUE(kit.Host("alice"));
    CNetwork& network = m_app.m_cNetwork;
    const std::string port = std::to_string(kit.Port());
    const std::string longText(300, 'x');
    enum Outcome { REFUSED, ENDED };
    const struct {
        std::string address, port, name, password;
        Outcome outcome;
    } cases[] = {
        {"", port, "bob", "", REFUSED},
        {"localhost", port, "bob", "", REFUSED},
        {"256.0.0.1", port, "bob", "", REFUSED},
        {"127.0.0.1.1", port, "bob", "", REFUSED},
        {"127.0.0.1:" + port, "", "bob", "", ENDED},
        {"127.0.0.1:0", port, "bob", "", REFUSED},
        {"127.0.0.1:", port, "bob", "", REFUSED},
        {"127.0.0.1:" + port + ":1", port, "bob", "", REFUSED},
        {"127.0.0.1 ", port, "bob", "", REFUSED},
        {longText, port, "bob", "", REFUSED},
        {"%s%n", port, "bob", "", REFUSED},
        {"127.0.0.1", "", "bob", "", REFUSED},
        {"127.0.0.1", "0", "bob", "", REFUSED},
        {"127.0.0.1", "65536", "bob", "", REFUSED},
        {"127.0.0.1", "-1", "bob", "", REFUSED},
        {"127.0.0.1", "1e3", "bob", "", REFUSED},
        {"127.0.0.1", port + "x", "bob", "", REFUSED},
        {"127.0.0.1", port, "bob", "", ENDED},
        {"127.0.0.1", port, "", "", ENDED},
        {"127.0.0.1", port, longText, "", ENDED},
        {"127.0.0.1", port, "' .. os.exit() .. '", "%s%n", ENDED},
        {"127.0.0.1", port, "\xc3\xa4\xe5\x90\x8d", longText, ENDED},
        {"127.0.0.1", port, "bob", "\"]] error('x') --", ENDED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("address '" + c.address.substr(0, 20) + "' port '" + c.port + "' name '" + c.name.substr(0, 20) +
                     "' password '" + c.password.substr(0, 20) + "'");
        OpenAddressForm(&kit);
        ASSERT_TRUE(TypeInto("CONNECTION_ADDRESS_EDIT", c.address));
        ASSERT_TRUE(TypeInto("CONNECTION_PORT_EDIT", c.port));
        ASSERT_TRUE(TypeInto("CONNECTION_IP_PASSWORD_EDIT", c.password));
        ASSERT_TRUE(TypeInto("CONNECTION_IP_PLAYER_EDIT", c.name));
        ASSERT_TRUE(Click("CONNECTION_CONNECT_BUTTON"));
        if (c.outcome == REFUSED) {
            EXPECT_TRUE(Shown("CONNECTION_IP")) << "the form stays";
            for (int frame = 0; frame < 10; ++frame)
                Frame(&kit);
            EXPECT_EQ(Screen().m_bStepPending, 0);
            EXPECT_EQ(Screen().m_bJoinPending, 0);
            EXPECT_EQ(kit[0].network.m_nTotalPlayers, 1) << "nobody reached the host";
        } else {
            EXPECT_FALSE(Shown("CONNECTION_IP"));
            ASSERT_TRUE(FramesUntil(&kit, [&] {
                return network.m_bPlayerCreated != 0 || Shown("POPUP_INFO") || Shown("CONNECTION_ERROR");
            })) << Stack();
            EXPECT_EQ(Screen().m_bJoinPending, 0);
        }
        network.CloseSession(1);
        ASSERT_TRUE(kit.PumpUntil([&] { return kit[0].network.m_nTotalPlayers == 1; }));
        m_app.SelectEngine(m_app.m_pEngineStart);
        uiPop("POPUP_INFO");
        Run("connectionAddressEdit = nil connectionPortEdit = nil");
    }
    kit[0].network.CloseSession(1);
}

// Every button of the screen does what it says whichever of its forms is open, the address form
// that comes up by itself included: none lies under a form, where the click would meet the
// form's own button (once the address form's Host under the Lobby button).
TEST_F(ConnectionByHand, EveryButtonOfTheScreenIsReachedWhicheverFormIsOpen) {
    KVWritePrivateProfileString("Multiplayer", "Last Protocol Used", "2");
    KVWritePrivateProfileString("Multiplayer", "Lobby Host", "lobby.invalid");
    const auto formsGone = [] { return !Shown("CONNECTION_IP") && !Shown("CONNECTION_CREATE"); };
    const struct {
        const char* button;
        std::function<bool()> opened;
    } buttons[] = {
        {"CONNECTION_HOST_BUTTON", [] { return Shown("CONNECTION_CREATE") && !Shown("CONNECTION_IP"); }},
        {"CONNECTION_JOIN_BUTTON", [] { return Shown("CONNECTION_IP") && !Shown("CONNECTION_CREATE"); }},
        {"CONNECTION_BACK_BUTTON",
         [&] { return m_app.GetActiveEngine() == m_app.m_pEngineStart && formsGone() && !Shown("CONNECTION"); }},
        {"CONNECTION_DIRECT_BUTTON",
         [&] {
             return Shown("CONNECTION_WAITING_FOR_PROVIDER") && formsGone() &&
                    Screen().m_nWantedProvider == CNetwork::SERV_PROV_TCP_IP;
         }},
        {"CONNECTION_LOBBY_BUTTON",
         [&] {
             return Shown("CONNECTION_WAITING_FOR_PROVIDER") && formsGone() &&
                    Screen().m_nWantedProvider == CNetwork::SERV_PROV_JINGLE;
         }},
    };
    const struct {
        const char* form;
        const char* opening; // the address form's button that leads there, if any
    } forms[] = {{"CONNECTION_IP", nullptr},
                 {"CONNECTION_CREATE", "CONNECTION_IP_HOST_BUTTON"},
                 {"", "CONNECTION_IP_CANCEL_BUTTON"}};
    for (const auto& form : forms) {
        for (const auto& c : buttons) {
            SCOPED_TRACE(std::string(c.button) + " over " + (form.form[0] != 0 ? form.form : "no form"));
            OpenAddressForm(nullptr);
            if (form.opening != nullptr) ASSERT_TRUE(Click(form.opening));
            ASSERT_TRUE(form.form[0] == 0 ? formsGone() : Shown(form.form)) << Stack();
            ASSERT_TRUE(Click(c.button));
            EXPECT_TRUE(c.opened()) << Stack();
            Screen().StopConnectingToProvider();
            for (const char* menu : {"CONNECTION_WAITING_FOR_PROVIDER", "CONNECTION_IP", "CONNECTION_CREATE"})
                uiPop(menu);
            m_app.SelectEngine(m_app.m_pEngineStart);
        }
    }
    KVWritePrivateProfileString("Multiplayer", "Lobby Host", "");
}

} // namespace
