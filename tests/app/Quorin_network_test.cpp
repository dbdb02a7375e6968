/*
 * Calls the multiplayer hooks of the game's application one at a time and reads back what each
 * left behind. The fixture supplies a two-player network list and a game session. A test sets the
 * session flags, calls a hook and then looks at the outgoing messages, the multiplayer settings,
 * the flags of the message layer or the options. Messages are compared byte for byte, header and
 * payload, so a change to their layout shows here. The Lua state, the clock pointer and the option
 * store outlive a test, so what is changed in them has to be put back before the next one runs.
 */
#include <gtest/gtest.h>
#include <lauxlib.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "SentMessages.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuIni.h"
#include "game/vangame.h"

namespace {

// A hook that stamps the time stores this value, which tells a fresh stamp from a planted one such
// as the 5 in the join test.
constexpr uint32_t kNow = 777000;
uint32_t FixedTicks() { return kNow; }

using Bytes = std::vector<uint8_t>;

// Builds 0xFF, type, subtype and then the payload. The casts through uint8_t keep the bit pattern
// of a subtype above 127, so char(145) ends as byte 145 whether char is signed or not. Without a
// payload the result is just the three header bytes.
Bytes Message(char type, char subtype, const Bytes& payload = {}) {
    Bytes data = {0xFF, static_cast<uint8_t>(type), static_cast<uint8_t>(subtype)};
    data.insert(data.end(), payload.begin(), payload.end());
    return data;
}

// The game's application with a game session, a fixed clock, and players: this machine is
// "host" (id 7) in slot 0, "bob" (id 42) in slot 1.
class MultiplayerHooks : public ::testing::Test {
  protected:
    void SetUp() override {
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        // Saved rather than assumed to be the default, because another test of the same program
        // may have installed a clock of its own.
        m_previousTicks = CQuorin::m_pfnGetTicks;
        CQuorin::m_pfnGetTicks = FixedTicks;
        app.m_pObjectGame = new CVanGame(); // the application deletes it
        CNetwork& network = app.m_cNetwork;
        // The order of these two calls decides the slots: the first player added takes slot 0, the
        // second slot 1, and the tests address them by those numbers.
        network.AddPlayerToList(7, "host", 0, 1);
        network.AddPlayerToList(42, "bob", 0, 1);
        network.m_idLocalPlayer = 7;
        network.m_nHostSlot = 0;
    }
    void TearDown() override {
        CQuorin::m_pfnGetTicks = m_previousTicks;
        // The options live outside the application object, so a port or key written by one test
        // would still be read by the next. This also runs after tests that set none of them.
        for (const char* key : {"Enabled", "Port", "Query Key"})
            KVRemovePrivateProfileObject("GameSpy", key);
        KVRemovePrivateProfileObject("Multiplayer", "Port");
    }

    // Sets the flags directly, so no real connection is needed: (true, true) is a host, (true,
    // false) a client, and (false, true) shows that hosting counts for nothing without an open
    // session.
    void Session(bool open, bool hosting) {
        app.m_cNetwork.m_bSessionOpen = open ? 1 : 0;
        app.m_cNetwork.m_bHosting = hosting ? 1 : 0;
    }
    // Reaches through the game object, so it may be used only after SetUp has created that object.
    CMultiplayerSettings& Settings() { return app.m_pObjectGame->m_multiplayerSettings; }
    // What this machine has handed on and not yet sent; valid until the next call.
    const std::vector<CSentMessage>& Outgoing() {
        m_sent = netSentMessages(app.m_cNetwork);
        return m_sent;
    }
    // Every player slot holding every permission, so a reset shows.
    void GrantEverything() {
        for (CGamePermission& permissions : Settings().m_playerPermissions)
            permissions.SetAll(1);
    }
    // Copies the raw permission bytes into a vector, which compares by content and which gtest can
    // print when two sets differ.
    static Bytes Permissions(const CGamePermission& permissions) {
        return Bytes(permissions.m_permissions, permissions.m_permissions + CGamePermission::TOTAL_PERMISSIONS);
    }

    // gtest builds a new fixture for each test, so session flags, queued messages and dropped
    // players do not carry over.
    CKorvanQuorin app;
    uint32_t (*m_previousTicks)() = nullptr;
    std::vector<CSentMessage> m_sent;
};

// ---------------------------------------------------------------------------------------
// Sessions

TEST_F(MultiplayerHooks, OpeningASessionFetchesTheNoticeTextsAndClearsTheChat) {
    CTestTree tree;
    CTlkWriter tlk;
    tlk.AddText("Session name");
    tlk.AddText("Player name");
    tlk.AddText("Password");
    const auto path = tree.WriteFile("install/dialog.tlk", tlk.Build());
    ASSERT_TRUE(app.m_cTlkTable.AddTlkFile(0, path.c_str()));
    // 1093 entries make 1092, the highest number mapped below, the last valid index. Numbers left
    // at 0 lead to the first text, so a wrong number for the player name or the password would
    // show up as "Session name".
    std::vector<unsigned int> remap(1093, 0);
    remap[1044] = 0;
    remap[965] = 1;
    remap[1092] = 2;
    app.m_cTlkTable.LoadEngineStrings(0xF00000, static_cast<unsigned int>(remap.size()), remap.data());
    app.m_cKorvanMessage.m_cChatBuffer.AddMessage("Player name", "hello");

    CString a, b, c;
    app.OnMultiplayerSessionOpen(a, b, c);
    EXPECT_STREQ(a, "Session name");
    EXPECT_STREQ(b, "Player name");
    EXPECT_STREQ(c, "Password");
    EXPECT_EQ(app.m_cKorvanMessage.m_cChatBuffer.GetCount(), 0);
}

TEST_F(MultiplayerHooks, ClosingASessionSetsTheMessageLayerFlagsAndRemovesTheOverlay) {
    lua_State* L = g_lua;
    lua_getglobal(L, "Vantorix_SetOverlay");
    // luaL_ref pops the function and keeps it in the registry. The Lua state is shared with later
    // tests, so the recorder defined next must be swapped for this function again at the end.
    const int saved = luaL_ref(L, LUA_REGISTRYINDEX);
    ASSERT_EQ(luaL_dostring(L,
                            "overlayCalls = {}\n"
                            "function Vantorix_SetOverlay(name) overlayCalls[#overlayCalls + 1] = tostring(name) end"),
              LUA_OK);

    app.OnMultiplayerSessionToClose();
    EXPECT_EQ(app.m_cKorvanMessage.m_bSessionClosing, 1);
    // Between the two hooks the session is closing but not yet closed; the second flag may change
    // only with the second hook.
    EXPECT_EQ(app.m_cKorvanMessage.m_bSessionClosed, 0);
    app.OnMultiplayerSessionClose();
    EXPECT_EQ(app.m_cKorvanMessage.m_bSessionClosed, 1);
    // One overlay call over both hooks, with nil as its argument: tostring turns nil into the text
    // 'nil', which is what the recorder stored.
    ASSERT_EQ(luaL_dostring(L, "return #overlayCalls == 1 and overlayCalls[1] == 'nil'"), LUA_OK);
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);

    lua_rawgeti(L, LUA_REGISTRYINDEX, saved);
    lua_setglobal(L, "Vantorix_SetOverlay");
    luaL_unref(L, LUA_REGISTRYINDEX, saved);
}

// The application takes a plain function pointer as its clock, which cannot capture anything, so
// the changing time has to be a global.
uint32_t g_heartbeatClock = 0;
uint32_t HeartbeatClock() { return g_heartbeatClock; }

// The heartbeat goes out once more than 5 seconds passed since the last, from the very start of
// the clock on (the bound must not wrap while the clock is below 5 seconds).
TEST_F(MultiplayerHooks, AHeartbeatGoesOutOnlyAfterFiveSeconds) {
    struct Case {
        uint32_t now, lastSent;
        bool sends;
    };
    // The rows at 777000 sit on both sides of the bound: 5000 ms since the last heartbeat is not
    // enough, 5001 is. The last two place the stamp 1296 ms before the 32-bit clock wraps, so at
    // 3000 the distance is 4296 and at 9000 it is 10296; only an unsigned difference gets both
    // right.
    const Case cases[] = {
        {1, 0, false},
        {1000, 0, false},
        {4999, 1, false},
        {5000, 0, false},
        {5001, 0, true},
        {777000, 772000, false},
        {777000, 771999, true},
        {3000, 4294966000u, false},
        {9000, 4294966000u, true},
    };
    CQuorin::m_pfnGetTicks = HeartbeatClock;
    Session(true, true);
    for (const Case& c : cases) {
        g_heartbeatClock = c.now;
        netClearSentMessages(app.m_cNetwork);
        // Everybody counts as heard from at this very moment, so a check for silent players finds
        // none and only the sending is tested.
        for (uint32_t& heard : app.m_cNetwork.m_nLastHeard)
            heard = c.now;
        app.m_cNetwork.m_nLastHeartbeatSent = c.lastSent;
        app.Heartbeat();
        bool heartbeat = false;
        // The size is tested before index 2 is read, since a shorter message has no subtype.
        for (const CSentMessage& sent : Outgoing())
            heartbeat = heartbeat || (sent.m_data.size() >= 3 && sent.m_data[2] == 145);
        EXPECT_EQ(heartbeat, c.sends) << c.now << " after " << c.lastSent;
        // The stamp must stay when nothing was sent. If a refused call moved it too, frequent
        // calls would push the next heartbeat away for good.
        EXPECT_EQ(app.m_cNetwork.m_nLastHeartbeatSent, c.sends ? c.now : c.lastSent)
            << c.now << " after " << c.lastSent;
    }
}

// ---------------------------------------------------------------------------------------
// Players

TEST_F(MultiplayerHooks, AJoinOnTheHostSendsVersionAndSettingsAndStartsTheClock) {
    Session(true, true);
    app.OnMultiplayerPlayerJoin(1, "bob");

    EXPECT_EQ(app.m_pObjectGame->m_bPlayerJoined, 1);
    EXPECT_EQ(app.m_cNetwork.m_nLastHeard[1], kNow);
    // Two messages in a fixed order: the version first, the settings second.
    ASSERT_EQ(Outgoing().size(), 2u);
    EXPECT_STREQ(Outgoing()[0].m_sPlayer, "bob");
    // Read from the application instead of written as a number, because the rate is a static that
    // other code may change. It goes out as four bytes, lowest first: 30 becomes 30, 0, 0, 0.
    const uint32_t rate = CQuorin::TIMER_UPDATES_PER_SECOND;
    Bytes version = {3, 6, 'v', '2', '.', '7', '.', '3', 0};
    for (int i = 0; i < 4; ++i)
        version.push_back(static_cast<uint8_t>(rate >> (8 * i)));
    version.push_back(0);
    EXPECT_EQ(Outgoing()[0].m_data, Message('V', 's', version));
    EXPECT_STREQ(Outgoing()[1].m_sPlayer, "bob");
    EXPECT_EQ(Outgoing()[1].m_data, Message('M', 'N', {0}));
}

TEST_F(MultiplayerHooks, AJoinChangesNothingOutsideTheHostAndNeverWritesPastTheClock) {
    struct Case {
        const char* label;
        bool open, hosting;
        int slot;
        bool acts;
    };
    // Slots 6 and -1 lie outside the six heartbeat clocks. The join itself still goes through,
    // with the flag set and two messages sent, but no clock entry may be touched.
    const Case cases[] = {
        {"client", true, false, 1, false},
        {"no session", false, true, 1, false},
        {"slot 6", true, true, 6, true},
        {"slot -1", true, true, -1, true},
    };
    for (const Case& c : cases) {
        Session(c.open, c.hosting);
        app.m_pObjectGame->m_bPlayerJoined = 0;
        netClearSentMessages(app.m_cNetwork);
        // Filled with 5 rather than kNow, so that a stamp written to a wrong entry becomes
        // visible.
        for (uint32_t& heard : app.m_cNetwork.m_nLastHeard)
            heard = 5;
        app.OnMultiplayerPlayerJoin(c.slot, "bob");
        EXPECT_EQ(app.m_pObjectGame->m_bPlayerJoined, c.acts ? 1 : 0) << c.label;
        EXPECT_EQ(Outgoing().size(), c.acts ? 2u : 0u) << c.label;
        for (uint32_t heard : app.m_cNetwork.m_nLastHeard)
            EXPECT_EQ(heard, 5u) << c.label;
    }
}

TEST_F(MultiplayerHooks, TheHostSendsNothingToItself) {
    Session(true, true);
    app.OnMultiplayerPlayerJoin(0, "host");
    EXPECT_TRUE(Outgoing().empty());
}

TEST_F(MultiplayerHooks, AVisiblePlayerGetsTheDefaultPermissionsOnlyOnTheHostAndForAKnownSlot) {
    struct Case {
        const char* label;
        bool hosting;
        int playerId;
        int resetSlot; // -1: nothing changes
    };
    const Case cases[] = {
        {"host, bob", true, 42, 1},
        {"host, unknown id", true, 99, -1},
        {"client, bob", false, 42, -1},
    };
    for (const Case& c : cases) {
        Session(true, c.hosting);
        // Granted anew for each row, or a reset made by the row before would still be seen.
        GrantEverything();
        app.OnMultiplayerPlayerVisible(c.playerId);
        for (int slot = 0; slot < CMultiplayerSettings::MAX_PLAYERS; ++slot) {
            const CGamePermission& expected =
                slot == c.resetSlot ? Settings().m_defaultPermissions : CGamePermission{{1, 1, 1, 1, 1, 1, 1, 1}};
            EXPECT_EQ(Permissions(Settings().m_playerPermissions[slot]), Permissions(expected))
                << c.label << " slot " << slot;
        }
    }
    // Guards the comparisons above: if the defaults were eight ones, a reset slot would look the
    // same as an untouched one.
    EXPECT_EQ(Permissions(Settings().m_defaultPermissions), (Bytes{0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(MultiplayerHooks, ALeavingPlayerIsDroppedEverywhereOnTheHost) {
    Session(true, true);
    GrantEverything();
    // Entries 3 and 2 differ on purpose from bob's slot 1. These arrays hold player ids, so the
    // hook has to search them for 42 and must not index them by slot.
    Settings().m_readyPlayers[3] = 42;
    Settings().m_characterControllers[2] = 42;
    Settings().m_characterStatus[2] = CMultiplayerSettings::CHARSTATUS_CREATING_CHARACTER;

    app.OnMultiplayerPlayerLeave(42, "bob");
    EXPECT_EQ(Permissions(Settings().m_playerPermissions[1]), Permissions(Settings().m_defaultPermissions));
    EXPECT_EQ(Settings().m_readyPlayers[3], 0);
    EXPECT_EQ(Settings().m_characterControllers[2], 7); // the host's player
    EXPECT_EQ(Settings().m_characterStatus[2], CMultiplayerSettings::CHARSTATUS_NO_CHARACTER);
    EXPECT_EQ(app.m_cKorvanMessage.m_droppedPlayers[0], 42);
    EXPECT_EQ(app.m_cKorvanMessage.m_bDroppedPlayersPending, 1);
    ASSERT_EQ(Outgoing().size(), 1u);
    EXPECT_STREQ(Outgoing()[0].m_sPlayer, "");
    // Refers into m_sent, so no further Outgoing() call may come before the last use of block.
    const Bytes& block = Outgoing()[0].m_data;
    ASSERT_EQ(block.size(), 3u + CMultiplayerSettings::DATA_SIZE);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 3), Message('M', 'S'));
    // Slot 1's record: bob's id, then his (now default) permissions.
    EXPECT_EQ(Bytes(block.begin() + 3 + 30, block.begin() + 3 + 42), (Bytes{42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(MultiplayerHooks, ALeavingPlayerIsOnlyDroppedFromTheSettingsOnAClient) {
    Session(true, false);
    GrantEverything();
    Settings().m_readyPlayers[0] = 42;
    app.OnMultiplayerPlayerLeave(42, "bob");
    // A client clears the ready entry of the player who left, but leaves permissions, broadcast
    // and the dropped list to the host.
    EXPECT_EQ(Settings().m_readyPlayers[0], 0);
    EXPECT_EQ(Permissions(Settings().m_playerPermissions[1]), (Bytes{1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(Outgoing().empty());
    EXPECT_EQ(app.m_cKorvanMessage.m_bDroppedPlayersPending, 0);

    // A player without a slot changes nothing, on the host either.
    Session(true, true);
    // The unknown id is planted in the ready list on purpose: clearing by id without first finding
    // a slot would erase it.
    Settings().m_readyPlayers[0] = 99;
    app.OnMultiplayerPlayerLeave(99, "ghost");
    EXPECT_EQ(Settings().m_readyPlayers[0], 99);
    EXPECT_TRUE(Outgoing().empty());
}

TEST_F(MultiplayerHooks, AtMostSixDroppedPlayersAreRecorded) {
    // The seventh call also answers true although the six places are taken; the list stays 1 to 6
    // and the 7 is not stored.
    for (int id = 1; id <= 7; ++id)
        EXPECT_TRUE(app.m_cKorvanMessage.AddDroppedPlayer(id));
    const int32_t* dropped = app.m_cKorvanMessage.m_droppedPlayers;
    EXPECT_EQ(std::vector<int32_t>(dropped, dropped + 6), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

// ---------------------------------------------------------------------------------------
// Messages and the progress bar

TEST_F(MultiplayerHooks, OnlyGameStateMessagesOfTheKeptKindsAreImportant) {
    struct Case {
        Bytes data;
        bool important;
    };
    // 57 and 58 are kept and 59 is not, which pins the edge between neighbouring kinds. The type
    // byte counts as well: 'M' with a subtype is unimportant, and text without the 0xFF lead is no
    // game message.
    const Case cases[] = {
        {Message('C', 57), true},
        {Message('C', 0), true},
        {Message('C', 58, {1, 2}), true},
        {Message('C', 59), false},
        {Message('C', char(145)), false},
        {Message('M', 'S'), false},
        {Bytes{'h', 'i', 0}, false},
        {Bytes{0xFF, 'C'}, false}, // too short to hold a subtype
        {Bytes{}, false},
    };
    for (const Case& c : cases) {
        // Exactly the message's bytes, so a read past its end is caught.
        std::vector<uint8_t> copy(c.data);
        // An empty message is passed as null with size 0, so the callback has to look at the size
        // before it reads.
        EXPECT_EQ(app.MessageCallback(copy.empty() ? nullptr : copy.data(), static_cast<uint32_t>(copy.size())),
                  c.important)
            << copy.size();
    }
}

TEST_F(MultiplayerHooks, TheProgressBarGoesToEveryPlayerInASession) {
    CProgressBar& bar = app.m_cProgressBar;
    // All bytes of the number differ, so a wrong byte order in the message cannot go unnoticed.
    bar.m_nActionProgress = 0x01020304;
    bar.m_nActionTarget = 0x0A0B0C0D;
    bar.m_bWaiting = 1;
    bar.m_nWaitingReason = 0xF001F5;
    bar.m_bTimeoutActive = 1;
    bar.m_nTimeoutCounter = 42;

    app.BroadcastMultiplayerProgressBarInfo();
    EXPECT_TRUE(Outgoing().empty()) << "no session";

    // Hosting is off here: a client sends its progress too, as long as a session is open.
    Session(true, false);
    app.BroadcastMultiplayerProgressBarInfo();
    ASSERT_EQ(Outgoing().size(), 1u);
    EXPECT_STREQ(Outgoing()[0].m_sPlayer, "");
    // Eighteen payload bytes: progress and target in four each, lowest byte first (0x01020304
    // becomes 4, 3, 2, 1), the waiting flag in one, the reason in four, the time-out flag in one,
    // the counter in four.
    EXPECT_EQ(Outgoing()[0].m_data,
              Message('B', 'S', {4, 3, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A, 1, 0xF5, 0x01, 0xF0, 0, 1, 42, 0, 0, 0}));
}

// ---------------------------------------------------------------------------------------
// The game-browser service

TEST_F(MultiplayerHooks, TheQueryPortIsZeroUnlessTheServiceIsEnabled) {
    struct Case {
        const char* enabled; // null: unset
        const char* port;
        uint16_t expected;
    };
    // An unset "Enabled" counts as on, and of the set values only 1 does, so 2 gives port 0 just
    // as 0 does. With the service on, an unset port still gives 0.
    const Case cases[] = {
        {nullptr, nullptr, 0}, {nullptr, "28900", 28900}, {"1", "28900", 28900},
        {"0", "28900", 0},     {"2", "28900", 0},         {"65537", "28900", 28900}, // 1 as a 16-bit value
    };
    for (const Case& c : cases) {
        KVWritePrivateProfileString("GameSpy", "Enabled", c.enabled);
        KVWritePrivateProfileString("GameSpy", "Port", c.port);
        EXPECT_EQ(app.GetMultiplayerGameSpyPort(), c.expected)
            << (c.enabled ? c.enabled : "unset") << " " << (c.port ? c.port : "unset");
    }
    EXPECT_EQ(app.GetMultiplayerDirectPlayPort(), 0);
    KVWritePrivateProfileString("Multiplayer", "Port", "2350");
    EXPECT_EQ(app.GetMultiplayerDirectPlayPort(), 2350);
}

TEST_F(MultiplayerHooks, TheQueryKeyIsASettingWhoseDefaultIsBuiltFromThePieces) {
    CString name, code;
    app.GetGameSpyGameName(name);
    EXPECT_STREQ(name, "kv2xoroth");
    app.GetGameSpyCode(code);
    // The default the game-browser service knows this game by.
    EXPECT_STREQ(code, "2pW6vX");
    EXPECT_STREQ(CKorvanQuorin::BuildGameSpyCode(), "2pW6vX");
    // A stored key wins over the built one, and it is read again at each call: the same CString
    // changes from one value to the other.
    KVWritePrivateProfileString("GameSpy", "Query Key", "Zz9Yy8");
    app.GetGameSpyCode(code);
    EXPECT_STREQ(code, "Zz9Yy8");
}

} // namespace
