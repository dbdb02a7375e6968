// The settings messages: what a client asks, what the host takes from whom, and the client's
// move to the party lobby when the arbitration lock takes hold.
#include "net/ckorvanmessage.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <vector>

#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "game/vangame.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreenmultiplayer.h"

namespace {

// The tests hand raw message bytes and a sender slot straight to a handler, so a refusal comes
// from the handler itself and not from the network's delivery. Each test begins on the host's
// side; one that needs the client's side opens the session again with false.
class SettingsMessages : public CWorldTest {
  protected:
    static constexpr int HOST_SLOT = 0;
    static constexpr int CLIENT_SLOT = 1;

    // The settings are initialised after the session is open, because the tests compare against
    // their starting values, such as IMPORT_ALL for the importing option and 0 for the client's
    // purchasing permission.
    void SetUp() override {
        CWorldTest::SetUp();
        OpenSession(true);
        Settings().InitializeSettings();
    }
    // The lobby test leaves m_pActiveEngine pointing at a screen on its own stack, which is gone
    // by now. It has to be cleared before the base class takes the world down.
    void TearDown() override {
        m_app->m_pActiveEngine = nullptr;
        CWorldTest::TearDown();
    }
    CMultiplayerSettings& Settings() { return m_game->m_multiplayerSettings; }
    CKorvanMessage& Layer() { return m_app->m_cKorvanMessage; }
    // The header is three bytes, 0xFF, 'M' and the subtype, so the payload starts at index 3 and
    // the length a handler gets is the payload's plus three.
    static std::vector<uint8_t> Message(uint8_t subtype, std::vector<uint8_t> payload) {
        std::vector<uint8_t> message = {0xFF, 'M', subtype};
        message.insert(message.end(), payload.begin(), payload.end());
        return message;
    }
    // Puts the lowest byte first whatever the machine's own byte order. The cast to unsigned keeps
    // the shifts well defined for negative values: -3 becomes FD FF FF FF.
    static std::vector<uint8_t> Word(int32_t value) {
        const uint32_t bits = static_cast<uint32_t>(value);
        return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
                static_cast<uint8_t>(bits >> 24)};
    }
    static std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> out;
        for (const std::vector<uint8_t>& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    }
    // The last message the client would send, whole.
    std::vector<uint8_t> LastSent() {
        // Gives an empty vector when nothing was sent, so a test must check SentMessages() before
        // it indexes the result.
        const std::vector<CSentMessage>& sent = SentMessages();
        return sent.empty() ? std::vector<uint8_t>() : sent.back().m_data;
    }
    // Builds a whole permission message, 3 + 4 + 4 + 1 = 12 bytes, and returns the handler's
    // verdict. The sender is a slot, while the player in the payload is an id; the two are
    // separate on purpose, since a leader may change someone else's permissions.
    bool Permission(int sender, int32_t player, int32_t permission, uint8_t value) {
        const std::vector<uint8_t> m = Message('p', Join({Word(player), Word(permission), {value}}));
        return Layer().OnSettingsPermissionSet(sender, m.data(), static_cast<uint32_t>(m.size()));
    }
};

} // namespace

TEST_F(SettingsMessages, TheClientsRequestsHaveTheirLengths) {
    OpenSession(false);
    struct Row {
        bool sent;
        size_t length;
        uint8_t subtype;
    };
    // The calls run while the array is being initialised, and a braced list is evaluated left to
    // right, so sent[i] belongs to rows[i]. The permission call's own result is not looked at: the
    // comma operator puts true in its place. The lengths include the header, so 'y' is 3 + 4 + 1 =
    // 8 and 'i' is 3 + 1 = 4.
    const Row rows[] = {
        {(Layer().SendPermissionToServer("client", CGamePermission::DIALOG, 1), true), 12, 'p'},
        {Layer().SendPlayerReadyToServer(CLIENT_PLAYER, 1), 8, 'y'},
        {Layer().SendCharacterControlToServer("client", 1, 1, 0), 13, 'c'},
        {Layer().SendCharacterReadyToServer(1, 1), 8, 'r'},
        {Layer().SendImportingOptionToServer(3), 4, 'i'},
        {Layer().SendCharacterSlotStatusToServer(2, 8), 6, 's'},
        {Layer().SendArbitrationLockRequestToServer(1), 4, 'L'},
    };
    const std::vector<CSentMessage>& sent = SentMessages();
    // This must be an ASSERT: the loop runs over the sent messages and would read past the end of
    // rows if there were more of them.
    ASSERT_EQ(sent.size(), std::size(rows));
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_TRUE(rows[i].sent);
        EXPECT_STREQ(sent[i].m_sPlayer, "host");
        EXPECT_EQ(sent[i].m_data.size(), rows[i].length) << rows[i].subtype;
        EXPECT_EQ(sent[i].m_data[2], rows[i].subtype);
    }
    // The request was made with the name "client", but the message carries that player's id as a
    // word.
    EXPECT_EQ(sent[0].m_data, Message('p', Join({Word(CLIENT_PLAYER), Word(CGamePermission::DIALOG), {1}})));
}

TEST_F(SettingsMessages, OnlyALeaderChangesPermissionsAndOnlyWhole) {
    EXPECT_FALSE(Permission(CLIENT_SLOT, CLIENT_PLAYER, CGamePermission::PURCHASING, 1));
    EXPECT_EQ(Settings().m_playerPermissions[CLIENT_SLOT].m_permissions[CGamePermission::PURCHASING], 0);

    // The client becomes a leader by a direct write to its slot, so the next refusal can come only
    // from the message's length.
    Settings().m_playerPermissions[CLIENT_SLOT].SetSinglePermission(CGamePermission::LEADER, 1);
    // The value byte is left out, which makes 11 bytes where 12 are needed.
    const std::vector<uint8_t> shortMessage = Message('p', Join({Word(CLIENT_PLAYER), Word(0)}));
    EXPECT_FALSE(
        Layer().OnSettingsPermissionSet(CLIENT_SLOT, shortMessage.data(), static_cast<uint32_t>(shortMessage.size())));
    EXPECT_TRUE(Permission(CLIENT_SLOT, CLIENT_PLAYER, CGamePermission::PURCHASING, 1));
    EXPECT_EQ(Settings().m_playerPermissions[CLIENT_SLOT].m_permissions[CGamePermission::DIALOG], 1);

    // One naming this machine's player changes its own permission set too.
    m_game->m_singlePlayerPermissions.SetAll(0);
    // The set was cleared just before and this machine is the host, so a 1 under PAUSING shows
    // that the message reached both places.
    EXPECT_TRUE(Permission(CLIENT_SLOT, HOST_PLAYER, CGamePermission::PAUSING, 1));
    EXPECT_EQ(m_game->m_singlePlayerPermissions.m_permissions[CGamePermission::PAUSING], 1);
}

// Player id 0 names the defaults new players get; the id of a player who is not in the session
// names nobody and changes nothing, the defaults least of all.
TEST_F(SettingsMessages, APermissionForAnAbsentPlayerLeavesTheDefaults) {
    // With the sender already a leader, the refusals below depend on the player id and not on the
    // sender's rights.
    Settings().m_playerPermissions[CLIENT_SLOT].SetSinglePermission(CGamePermission::LEADER, 1);
    // This is a copy, not a reference, so it keeps the old values for the comparison whatever the
    // handler does to the live defaults.
    const CGamePermission before = Settings().m_defaultPermissions;
    ASSERT_EQ(before.m_permissions[CGamePermission::PURCHASING], 0);
    // One id is positive and one negative, so a lookup that fails for either must not fall through
    // to the defaults.
    for (const int32_t absent : {77, -3}) {
        SCOPED_TRACE(absent);
        EXPECT_FALSE(Permission(CLIENT_SLOT, absent, CGamePermission::PURCHASING, 1));
        for (int p = 0; p < CGamePermission::TOTAL_PERMISSIONS; ++p)
            EXPECT_EQ(Settings().m_defaultPermissions.m_permissions[p], before.m_permissions[p]) << p;
    }
    // The same sender, permission and value pass with id 0, which shows that the absent ids alone
    // caused the refusals above.
    EXPECT_TRUE(Permission(CLIENT_SLOT, 0, CGamePermission::PURCHASING, 1));
    EXPECT_EQ(Settings().m_defaultPermissions.m_permissions[CGamePermission::PURCHASING], 1);
}

TEST_F(SettingsMessages, ReadyMarksComeOnlyFromThePlayerTheyName) {
    // The bytes are well formed, but they arrive from the client's slot and name the host's
    // player. The handler has to compare the sender with the id in the payload.
    const std::vector<uint8_t> other = Message('y', Join({Word(HOST_PLAYER), {1}}));
    EXPECT_FALSE(Layer().OnSettingsPlayerReadySet(CLIENT_SLOT, other.data(), static_cast<uint32_t>(other.size())));
    EXPECT_FALSE(Settings().GetPlayerReady(HOST_PLAYER));
    const std::vector<uint8_t> own = Message('y', Join({Word(CLIENT_PLAYER), {1}}));
    EXPECT_TRUE(Layer().OnSettingsPlayerReadySet(CLIENT_SLOT, own.data(), static_cast<uint32_t>(own.size())));
    EXPECT_TRUE(Settings().GetPlayerReady(CLIENT_PLAYER));

    // A character's ready mark only from its controller.
    const std::vector<uint8_t> character = Message('r', Join({Word(2), {1}}));
    EXPECT_FALSE(
        Layer().OnSettingsCharacterReadySet(CLIENT_SLOT, character.data(), static_cast<uint32_t>(character.size())));
    EXPECT_EQ(Settings().GetCharacterReady(2), 0);
    // Only the controller changes between the two calls, and the same bytes are then accepted: the
    // right to mark a character ready is looked up when the message arrives.
    Settings().m_characterControllers[2] = CLIENT_PLAYER;
    EXPECT_TRUE(
        Layer().OnSettingsCharacterReadySet(CLIENT_SLOT, character.data(), static_cast<uint32_t>(character.size())));
    EXPECT_EQ(Settings().GetCharacterReady(2), 1);
}

TEST_F(SettingsMessages, AGoreRequirementLowersOnlyWhatTheClientCannotShow) {
    CGameOptions& options = m_game->m_options;
    // The two values are compared separately. From 2 and 4, a message with 3 and 4 lowers neither
    // and sends nothing; one with 3 and 1 brings Memory Access down to 1 and leaves the gore level
    // at 2.
    options.m_gore = 2;
    options.m_bMemoryAccess = 4;
    const std::vector<uint8_t> higher = Message('6', Join({Word(3), Word(4)}));
    EXPECT_TRUE(Layer().OnSettingsGoreRequirement(CLIENT_SLOT, higher.data(), static_cast<uint32_t>(higher.size())));
    EXPECT_TRUE(SentMessages().empty()) << "a higher level with an equal Memory Access value changes nothing";
    EXPECT_EQ(options.m_gore, 2u);

    const std::vector<uint8_t> lowerMemory = Message('6', Join({Word(3), Word(1)}));
    EXPECT_TRUE(
        Layer().OnSettingsGoreRequirement(CLIENT_SLOT, lowerMemory.data(), static_cast<uint32_t>(lowerMemory.size())));
    EXPECT_EQ(options.m_bMemoryAccess, 1u);
    EXPECT_EQ(options.m_gore, 2u);
    // LastSent() would be empty if nothing had gone out, and reading index 2 of it would be out of
    // bounds, so the test stops here in that case.
    ASSERT_FALSE(SentMessages().empty());
    EXPECT_EQ(LastSent()[2], 'S') << "the settings go to everyone";

    // One word instead of two, 7 bytes where a whole message has 11.
    const std::vector<uint8_t> cut = Message('6', Word(0));
    EXPECT_FALSE(Layer().OnSettingsGoreRequirement(CLIENT_SLOT, cut.data(), static_cast<uint32_t>(cut.size())));
}

TEST_F(SettingsMessages, ControlAndOptionsComeOnlyFromALeader) {
    // The payload is the character slot, the player who is to control it, and two single bytes, 13
    // bytes with the header.
    const std::vector<uint8_t> control = Message('c', Join({Word(1), Word(CLIENT_PLAYER), {1, 0}}));
    const std::vector<uint8_t> option = Message('i', {2});
    EXPECT_FALSE(
        Layer().OnSettingsCharacterControlSet(CLIENT_SLOT, control.data(), static_cast<uint32_t>(control.size())));
    EXPECT_FALSE(
        Layer().OnSettingsImportingOptionSet(CLIENT_SLOT, option.data(), static_cast<uint32_t>(option.size())));
    EXPECT_EQ(Settings().m_characterControllers[1], HOST_PLAYER);
    EXPECT_EQ(Settings().m_importingOption, CMultiplayerSettings::IMPORT_ALL);
    // The leader permission is the one thing that changes here, and both messages then pass
    // unaltered.
    Settings().SetPermission(CLIENT_SLOT, CGamePermission::LEADER, 1, 0);
    EXPECT_TRUE(
        Layer().OnSettingsCharacterControlSet(CLIENT_SLOT, control.data(), static_cast<uint32_t>(control.size())));
    EXPECT_TRUE(Layer().OnSettingsImportingOptionSet(CLIENT_SLOT, option.data(), static_cast<uint32_t>(option.size())));
    EXPECT_EQ(Settings().m_characterControllers[1], CLIENT_PLAYER);
    EXPECT_EQ(Settings().m_importingOption, 2);
}

TEST_F(SettingsMessages, ALockFromTheHostTakesTheCreationScreenToTheLobby) {
    OpenSession(false);
    CScreenCreateChar creation;
    CScreenMultiPlayer lobby;
    m_app->m_pEngineCreateChar = &creation;
    m_app->m_pEngineMultiPlayer = &lobby;
    m_app->m_pActiveEngine = &creation;
    const std::vector<uint8_t> lock = Message('l', {1});
    // In this state the lock is still recorded in the settings; it is just the change of screen
    // that does not happen. The two effects of the message are independent.
    creation.m_nEngineState = 2;
    EXPECT_TRUE(Layer().OnSettingsArbitrationLockStatus(HOST_SLOT, lock.data(), static_cast<uint32_t>(lock.size())));
    EXPECT_EQ(m_app->m_pActiveEngine, &creation) << "only from the creation screen's last step";
    EXPECT_EQ(Settings().m_arbitrationLockStatus, 1);

    creation.m_nEngineState = CScreenCreateChar::STATE_LAST_CHOICES;
    m_game->m_nCurrentCursor = 0;
    EXPECT_FALSE(Layer().OnSettingsArbitrationLockStatus(CLIENT_SLOT, lock.data(), static_cast<uint32_t>(lock.size())))
        << "only the host sends the lock";
    EXPECT_EQ(m_app->m_pActiveEngine, &creation);
    // The lock status is already 1 from the first message, so the move to the lobby does not need
    // the value to change: a repeated lock also triggers it.
    EXPECT_TRUE(Layer().OnSettingsArbitrationLockStatus(HOST_SLOT, lock.data(), static_cast<uint32_t>(lock.size())));
    EXPECT_EQ(m_app->m_pActiveEngine, &lobby);
    EXPECT_EQ(lobby.m_nEngineState, 1);
    EXPECT_EQ(lobby.m_nStartMode, 1);
    EXPECT_EQ(m_game->m_nCurrentCursor, CVanGame::CURSOR_POINTER) << "the lobby shows the plain pointer";
    // Both screens are locals of this test, so the application must let go of their addresses
    // before they are destroyed.
    m_app->m_pEngineCreateChar = nullptr;
    m_app->m_pEngineMultiPlayer = nullptr;
}

// The interface's scripts read whether the lobby was reached from a running game: the global
// follows the lock as it is set, on the host as on a client.
TEST_F(SettingsMessages, TheLockSetsTheScriptsFromInGameFlag) {
    // A state that already exists is used and left alone. One made here is closed at the end and
    // the pointer set back to null, so later code does not find a closed state.
    const bool ownLua = g_lua == nullptr;
    if (ownLua) g_lua = luaL_newstate();
    // lua_toboolean gives 0 for a missing global as well as for false, so the type is read too and
    // -1 stands for "not a boolean". The pop leaves the Lua stack as it was.
    auto fromInGame = [] {
        lua_getglobal(g_lua, "multiplayerFromInGame");
        const int type = lua_type(g_lua, -1);
        const int value = lua_toboolean(g_lua, -1);
        lua_pop(g_lua, 1);
        return type == LUA_TBOOLEAN ? value : -1;
    };
    for (const bool host : {true, false}) {
        OpenSession(host);
        // The flag is the reverse of the lock: lock 1 gives false, lock 0 gives true.
        Settings().SetArbitrationLockStatus(1);
        EXPECT_EQ(fromInGame(), 0) << (host ? "host" : "client");
        Settings().SetArbitrationLockStatus(0);
        EXPECT_EQ(fromInGame(), 1) << (host ? "host" : "client");
    }
    // The checks above are EXPECTs, so this clean-up is reached even when one of them fails.
    if (ownLua) {
        lua_close(g_lua);
        g_lua = nullptr;
    }
}

TEST_F(SettingsMessages, AShortFullSettingsMessageIsRefusedWhole) {
    OpenSession(false);
    std::vector<uint8_t> block(3 + CMultiplayerSettings::DATA_SIZE, 0);
    block[0] = 0xFF;
    block[1] = 'M';
    block[2] = 'S';
    // The importing option is at offset 167 of the settings block, index 170 with the header. The
    // rest of the payload is zero, so this byte is what shows whether the block was taken.
    block[3 + 167] = 5;
    // The buffer is whole and only the stated length is one byte short. The handler must go by
    // that length and refuse before it copies anything, or the option would already read 5.
    EXPECT_FALSE(Layer().OnSettingsFullSet(HOST_SLOT, block.data(), static_cast<uint32_t>(block.size() - 1)));
    EXPECT_EQ(Settings().m_importingOption, CMultiplayerSettings::IMPORT_ALL);
    EXPECT_FALSE(Layer().OnSettingsFullSet(CLIENT_SLOT, block.data(), static_cast<uint32_t>(block.size())))
        << "only from the host";
    EXPECT_TRUE(Layer().OnSettingsFullSet(HOST_SLOT, block.data(), static_cast<uint32_t>(block.size())));
    EXPECT_EQ(Settings().m_importingOption, 5);
}
