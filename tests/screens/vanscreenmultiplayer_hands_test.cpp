// The sample's party lobby as the players use it: the host gives a character slot to a joined
// player with the slot's Player button and the player choice (by the player's slot, not its row
// in the list), and the chat key writes into the lobby's chat line while the world's Return and
// chat key write into the world's.
#include "screens/vanscreenmultiplayer.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "LobbyScreenTest.h"
#include "SampleMenus.h"
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenworld.h"
#include "ui/cluaconsole.h"
#include "ui/ui.h"
#include "ui/uiEdit.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"

namespace multiplayerhandstest {

constexpr int KEY_SLASH = '/';
constexpr int KEY_CHAT_ENTRY = 26;

class LobbyByHand : public CLobbyScreenTest {
  protected:
    void SetUp() override {
        CLobbyScreenTest::SetUp();
        uiLoadFunctions();
        ASSERT_TRUE(LoadSampleMenus());
        CLUAConsole::LuaInit();
        m_app->m_pActiveEngine = m_lobby;
    }
    void TearDown() override {
        uiFocusTextEdit(nullptr);
        uiSetOverlayMenu(nullptr);
        CLobbyScreenTest::TearDown();
    }
    // Whether the named button of the shown menus may be pressed (its enabled condition).
    static bool Pressable(const char* name) {
        const uiItem* button = uiLookupItem(name);
        EXPECT_NE(button, nullptr) << name;
        return button != nullptr && (button->enabled == 0 || uiExecLuaInt(button->enabled) != 0);
    }
    // Presses the named button as a click does: its action, when it may be pressed.
    static void Press(const char* name) {
        ASSERT_TRUE(Pressable(name)) << name << " may not be pressed";
        uiExecLua(uiLookupItem(name)->actions.action);
    }
    void ReadyHostLobby() {
        Open(true);
        Settings().m_bPlayerJustCreated = 0;
        Settings().m_arbitrationLockAllowInput = 1;
        CGameSprite* protagonist = Make<CGameSprite>(CPoint(100, 120));
        protagonist->m_bGlobal = 1;
        ASSERT_TRUE(m_game->SetCharacterSlot(0, protagonist->m_id));
        Settings().m_characterStatus[0] = CMultiplayerSettings::CHARSTATUS_CHARACTER;
        m_lobby->UpdateMainPanel();
        uiPush("MULTIPLAYER");
    }
    // The lobby's key handling of one pressed key.
    void PressKey(int key) {
        m_lobby->GetVirtualKeysFlags()[0] = key;
        m_lobby->OnKeyDown(1);
    }
};

// The player choice lists the players without gaps: with the client's name not yet visible the
// third player stands in the second row, and the slot goes to his player slot.
TEST_F(LobbyByHand, TheSlotsPlayerButtonGivesTheSlotToThePlayerPickedByHisSlot) {
    ReadyHostLobby();
    m_app->m_cNetwork.m_pbPlayerVisible[CLIENT_SLOT] = 0;
    m_lobby->UpdateMainPanel();
    EXPECT_FALSE(Pressable("MP_PLAYER_BUTTON_1")) << "the protagonist's slot never changes hands";
    Press("MP_PLAYER_BUTTON_2");
    ASSERT_NE(uiIsMenuOnStack(CString("MP_PICKPLAYER")), 0);
    EXPECT_FALSE(Pressable("MP_PICKPLAYER_OK_BUTTON")) << "nobody is picked yet";
    EXPECT_EQ(Value("mpPlayerText(2)"), "third");
    ASSERT_EQ(luaL_dostring(g_lua, "mpPickPlayerRow = 2"), LUA_OK);
    Press("MP_PICKPLAYER_OK_BUTTON");
    EXPECT_EQ(uiIsMenuOnStack(CString("MP_PICKPLAYER")), 0);
    EXPECT_EQ(Settings().GetCharacterControlledByPlayer(1), THIRD_SLOT);
    m_lobby->UpdateMainPanel();
    EXPECT_EQ(Value("multiplayer.character[2].controlled"), "third");
    // Cancel gives nothing away.
    Press("MP_PLAYER_BUTTON_3");
    ASSERT_EQ(luaL_dostring(g_lua, "mpPickPlayerRow = 2"), LUA_OK);
    Press("MP_PICKPLAYER_CANCEL_BUTTON");
    EXPECT_EQ(uiIsMenuOnStack(CString("MP_PICKPLAYER")), 0);
    EXPECT_NE(Settings().GetCharacterControlledByPlayer(2), THIRD_SLOT);
}

TEST_F(LobbyByHand, APlayerKeepsHisSlotInTheList) {
    ReadyHostLobby();
    m_app->m_cNetwork.m_pbPlayerVisible[CLIENT_SLOT] = 0;
    m_lobby->UpdateLuaTables();
    EXPECT_EQ(Value("multiplayer.player[1].slot"), std::to_string(HOST_SLOT));
    EXPECT_EQ(Value("multiplayer.player[2].slot"), std::to_string(THIRD_SLOT));
}

// The chat key focuses the lobby's chat line, whose text is the line being written (mpChatEdit),
// never the chat log (mpChatText); Escape, Return and the chat key with Ctrl held do not.
TEST_F(LobbyByHand, TheChatKeyWritesIntoTheLobbysChatLine) {
    ReadyHostLobby();
    m_game->m_keymap.keys[KEY_CHAT_ENTRY] = KEY_SLASH;
    ASSERT_EQ(luaL_dostring(g_lua, "Vantorix_SetOverlay('MP_CHAT_OVERLAY') mpChatText = 'alice: an old line'"), LUA_OK);
    ASSERT_STREQ(uiGetOverlayMenu(), "MP_CHAT_OVERLAY");
    EXPECT_TRUE(Pressable("mpChatCharactersArea")) << "the lobby shows its chat line";
    EXPECT_FALSE(Pressable("mpChatEdit")) << "the world's chat line stays hidden in the lobby";
    for (int key : {27, 13}) {
        PressKey(key);
        EXPECT_FALSE(uiTextEditHasFocus()) << key;
    }
    m_lobby->SetSystemKeyCtrl(1);
    PressKey(KEY_SLASH);
    EXPECT_FALSE(uiTextEditHasFocus()) << "the binding wants Ctrl up";
    m_lobby->SetSystemKeyCtrl(0);
    PressKey(KEY_SLASH);
    ASSERT_TRUE(uiTextEditHasFocus());
    editTextInput("hi", nullptr);
    EXPECT_EQ(Value("mpChatEdit"), "hi");
    EXPECT_EQ(Value("mpChatText"), "alice: an old line") << "the typed line went into the chat log";
    // The lobby shows the chat log's last four lines.
    EXPECT_TRUE(Pressable("MP_CHAT_LOG"));
    ASSERT_EQ(luaL_dostring(g_lua, "mpChatText = 'one\\ntwo\\nthree\\nfour\\nfive'"), LUA_OK);
    EXPECT_EQ(Value("mpChatLogText()"), "two\nthree\nfour\nfive");
}

// In the world the chat line shows only once it is opened (showMpChat), and its Send empties the
// line and closes it.
TEST_F(LobbyByHand, TheWorldsChatLineShowsWhenOpenedAndSendClosesIt) {
    ReadyHostLobby();
    CScreenWorld* world = m_app->m_pEngineWorld;
    ASSERT_NE(world, nullptr);
    m_app->m_pActiveEngine = world;
    CLUAConsole::LuaInit();
    ASSERT_EQ(luaL_dostring(g_lua, "Vantorix_SetOverlay('MP_CHAT_OVERLAY')"), LUA_OK);
    EXPECT_FALSE(Pressable("mpChatEdit"));
    EXPECT_FALSE(Pressable("mpChatCharactersArea")) << "the lobby's chat line stays hidden in the world";
    world->ToggleChatEditBox();
    ASSERT_TRUE(Pressable("mpChatEdit"));
    ASSERT_TRUE(uiTextEditHasFocus());
    editTextInput("on my way", nullptr);
    EXPECT_EQ(Value("mpChatEdit"), "on my way");
    Press("MP_CHAT_WORLD_SEND");
    EXPECT_EQ(Value("mpChatEdit"), "");
    EXPECT_FALSE(Pressable("mpChatEdit")) << "Send closes the world's chat line";
}

} // namespace multiplayerhandstest
