// The game browser's status replies: the session's values without a separator in them, the
// party numbered without gaps, and the difficulty's name by the multiplier.
#include "net/ckorvanmessage.h"

#include <gtest/gtest.h>

#include <string>

#include "SessionKit.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

namespace {

class BrowserReplies : public CSessionKitTest {
  protected:
    CKorvanMessage& Layer() { return m_app->m_cKorvanMessage; }
    // The check inside is not fatal, so after a refused query the caller still gets whatever the
    // reply holds and its own checks fail with that text.
    std::string Info() {
        CString reply;
        EXPECT_TRUE(Layer().GetGameSpyQueryInfo(reply));
        return std::string(reply);
    }
    std::string Players() {
        CString reply;
        EXPECT_TRUE(Layer().GetGameSpyQueryPlayers(reply));
        return std::string(reply);
    }
};

} // namespace

TEST_F(BrowserReplies, TheInfoReplyKeepsItsSeparatorsOutOfEveryValue) {
    Open(true);
    CNetwork& network = m_app->m_cNetwork;
    // The backslash separates keys and values in the reply. One left in the name would shift every
    // pair after it, so each is expected as a forward slash.
    network.m_sSessionNameToMake = "Back\\Slash\\Room";
    network.m_sSessionPassword = "secret";
    network.m_bAllowNewConnections = 1;
    const std::string info = Info();
    // Searching backwards from position 0 can only match at the very start, so this also fixes the
    // order of the first keys. The empty map name leaves two separators in a row.
    EXPECT_EQ(info.rfind("\\hostname\\Back/Slash/Room\\hostport\\5123\\mapname\\\\gametype\\cooperative", 0), 0u)
        << info;
    // The password key carries only 1 or 0 for whether one is set, not its text.
    EXPECT_NE(info.find("\\numplayers\\3\\maxplayers\\6\\gamemode\\openplaying\\password\\1"), std::string::npos)
        << info;
    network.m_bAllowNewConnections = 0;
    network.m_sSessionPassword.Empty();
    network.m_sSessionNameToMake = CString(std::string(600, 'n').c_str());
    const std::string closed = Info();
    EXPECT_NE(closed.find("\\gamemode\\closedplaying\\password\\0"), std::string::npos) << closed;
    // The next key must follow straight after 255 letters, so a value cut shorter or longer than
    // that fails the search.
    EXPECT_NE(closed.find("\\hostname\\" + std::string(255, 'n') + "\\hostport"), std::string::npos)
        << "a value is cut to 255 bytes";
}

TEST_F(BrowserReplies, ThePartyIsNumberedWithoutGaps) {
    Open(true);
    // With no character in the party the reply still has a player_0 entry, filled with a fixed
    // text.
    EXPECT_EQ(Players(), "\\player_0\\No Game Loaded");
    CGameSprite* first = Make<CGameSprite>(CPoint(100, 100));
    CGameSprite* third = Make<CGameSprite>(CPoint(140, 100));
    // Slot 1 stays empty between the two. The character of slot 2 must therefore be reported as
    // player_1, and no player_2 may appear.
    m_game->m_characterFixedOrder[0] = first->m_id;
    m_game->m_characterFixedOrder[2] = third->m_id;
    const std::string players = Players();
    EXPECT_EQ(players.rfind("\\player_0\\", 0), 0u) << players;
    EXPECT_NE(players.find("\\player_1\\"), std::string::npos) << players;
    EXPECT_NE(players.find("\\level_1\\"), std::string::npos) << players;
    EXPECT_EQ(players.find("player_2"), std::string::npos) << players;
}

TEST_F(BrowserReplies, TheDifficultyNameFollowsTheMultiplier) {
    // The values sit on both sides of each border: up to -50, -49 to -25, -24 to 0, 1 to 50, and
    // from 51 on. A border moved by one fails a row.
    const std::pair<int32_t, uint32_t> cases[] = {
        {-80, 0xF003B9}, {-50, 0xF003B9}, {-49, 0xF003B6}, {-25, 0xF003B6}, {-24, 0xF003B8},
        {0, 0xF003B8},   {1, 0xF003B7},   {50, 0xF003B7},  {51, 0xF003BA},
    };
    for (const auto& [multiplier, text] : cases)
        EXPECT_EQ(CKorvanMessage::GameSpyDifficultyText(multiplier), text) << multiplier;
    CString rules;
    EXPECT_TRUE(Layer().GetGameSpyQueryRules(rules));
    EXPECT_EQ(std::string(rules).rfind("\\FrameRate\\", 0), 0u) << rules;
    EXPECT_NE(std::string(rules).find("\\Permit:Leader\\"), std::string::npos) << rules;
}
