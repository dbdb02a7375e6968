// What a player reads once its multiplayer session is over, for each way it can end: its own
// Leave in the lobby or its own quit from the game's menu (nothing: the player is where it
// asked to be), a kick, the host quitting and the host lost (each its reason), the host's own
// quit (the plain notice that the game has ended).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <lua.hpp>

#include "MenuTest.h"
#include "MenuText.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenoptions.h"
#include "screens/vanscreenstart.h"
#include "ui/vancursor.h"

namespace {

const char* const MENUS[] = {"CONNECTION", "CONNECTION_WAITING_FOR_PROVIDER", "POPUP_INFO", "START", "MULTIPLAYER"};

class SessionEnds : public CUiTest {
  protected:
    void SetUp() override {
        CUiTest::SetUp();
        ASSERT_TRUE(Load(MenuDefinitions(MENUS)));
        m_app.m_pObjectCursor = new CVanCursor;
        m_app.m_pObjectGame = new CVanGame;
        m_app.m_pEngineStart = new CScreenStart;
        m_app.m_pEngineConnection = new CScreenConnection;
        m_app.m_pEngineMultiPlayer = new CScreenMultiPlayer;
        m_app.m_pEngineOptions = new CScreenOptions;
        m_app.m_bPresetPending = 0;
    }
    void TearDown() override {
        m_app.m_cNetwork.CloseSession(1);
        CUiTest::TearDown();
    }
    static bool Shown(const char* menu) { return uiIsMenuOnStack(CString(menu)) != 0; }
    static std::string Text(const char* name) {
        lua_getglobal(g_lua, name);
        const char* text = lua_tostring(g_lua, -1);
        const std::string value = text != nullptr ? text : "";
        lua_pop(g_lua, 1);
        return value;
    }

    CKorvanQuorin m_app;
};

} // namespace

TEST_F(SessionEnds, EachWayOfEndingShowsItsOwnMessageAndALeavingPlayerNone) {
    CNetwork& network = m_app.m_cNetwork;
    CKorvanMessage& layer = m_app.m_cKorvanMessage;
    CScreenMultiPlayer& lobby = *m_app.m_pEngineMultiPlayer;
    CScreenOptions& options = *m_app.m_pEngineOptions;
    const std::string ended = std::to_string(CScreenConnection::STRREF_SESSION_ENDED);
    const struct {
        const char* way;
        bool host;
        CKorvanEngine* from; // the screen the player is on
        std::function<void()> end;
        const char* popup; // nullptr: no popup
    } cases[] = {
        {"the player's Leave in the lobby", false, &lobby, [&] { lobby.OnLogoutButtonClick(); }, nullptr},
        {"the player quits from the game's menu", false, &options, [&] { options.QuitGame(); }, nullptr},
        {"the host removes the player", false, &lobby,
         [&] {
             layer.m_bSessionEndReason = 1;
             layer.m_nSessionEndReason = CKorvanMessage::SESSION_END_KICKED;
             network.CloseSession(1);
         },
         "The host removed you from the game."},
        {"the host quits", false, &options,
         [&] {
             network.m_nSessionEndCause = CNetwork::SESSION_END_HOST_QUIT;
             network.CloseSession(1);
         },
         "The host ended the game."},
        {"the host is lost", false, &lobby,
         [&] {
             network.m_nSessionEndCause = CNetwork::SESSION_END_HOST_LOST;
             network.CloseSession(1);
         },
         "The connection to the host was lost."},
        // The host that quits has ended the game for everyone, and is told so.
        {"the host quits from its game's menu", true, &options, [&] { options.QuitGame(); }, ended.c_str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        uiPop("POPUP_INFO");
        Run("TEXT_popup_info = nil");
        m_app.m_pEngineConnection->m_bShowSessionTerminated = false;
        m_app.m_pObjectGame->m_bGameLoaded = 1;
        network.m_bSessionOpen = 1;
        network.m_bHosting = c.host ? 1 : 0;
        m_app.SelectEngine(c.from);
        c.end();
        // The frame's own pass over a closed session.
        m_app.m_cMessageHandler.PostAsynchronousUpdate();
        EXPECT_EQ(network.m_bSessionOpen, 0);
        EXPECT_EQ(m_app.GetActiveEngine(), m_app.m_pEngineConnection);
        EXPECT_EQ(Shown("POPUP_INFO"), c.popup != nullptr);
        EXPECT_EQ(Text("TEXT_popup_info"), c.popup != nullptr ? c.popup : "");
        EXPECT_EQ(m_app.m_pEngineConnection->m_bShowSessionTerminated, c.popup != nullptr);
        EXPECT_EQ(network.m_nSessionEndCause, CNetwork::SESSION_END_NONE) << "the cause is taken";
        EXPECT_EQ(layer.m_bSessionEndReason, 0);
    }
}

// A Leave the player thinks better of (its confirmation declined) is no end: the host quitting
// later is still told as such.
TEST_F(SessionEnds, ALeaveNotCarriedOutLeavesTheNextEndItsReason) {
    CNetwork& network = m_app.m_cNetwork;
    CScreenMultiPlayer& lobby = *m_app.m_pEngineMultiPlayer;
    network.m_bSessionOpen = 1;
    network.m_bHosting = 0;
    m_app.m_pObjectGame->m_bGameLoaded = 1;
    m_app.SelectEngine(&lobby);
    m_app.m_pObjectGame->m_options.m_bOverConfirmEverything = 1;
    lobby.OnLogoutButtonClick();
    EXPECT_EQ(network.m_bSessionOpen, 1) << "the confirmation is asked first";
    EXPECT_EQ(network.m_nSessionEndCause, CNetwork::SESSION_END_NONE);
    network.NoteHostGone();
    network.CloseSession(1);
    m_app.m_cMessageHandler.PostAsynchronousUpdate();
    EXPECT_TRUE(Shown("POPUP_INFO"));
    const std::string text = Text("TEXT_popup_info");
    EXPECT_TRUE(text == "The host ended the game." || text == "The connection to the host was lost.") << text;
}
