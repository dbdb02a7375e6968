// The multiplayer settings: their start, the host's changes and what they tell the clients, and
// the 242-byte block as the clients read it.
#include "net/cmultiplayersettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "WorldTest.h"
#include "game/vangame.h"
#include "net/cmessagetext.h"
#include "screens/vanscreenmultiplayer.h"

namespace {

// Each test starts as the host of an open session with fresh settings. Tests of the client's side
// switch the role with OpenSession(false) and keep the same game, settings and options objects.
class MultiplayerSettings : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        // The session comes before the settings are initialized, because their defaults name the
        // host's player as the controller of the characters.
        OpenSession(true);
        Settings().InitializeSettings();
    }
    CMultiplayerSettings& Settings() { return m_game->m_multiplayerSettings; }
    // The full-settings messages waiting for the clients.
    int FullSettingsSent() {
        int count = 0;
        // The size is tested before the two letters are read, as shorter messages may wait in the
        // same list.
        for (const CSentMessage& message : SentMessages())
            count += message.m_data.size() > 2 && message.m_data[1] == 'M' && message.m_data[2] == 'S' ? 1 : 0;
        // Counting also empties the list, so each call reports what was sent since the one before,
        // and a second call in a row gives 0.
        ClearSentMessages();
        return count;
    }
    static std::vector<uint8_t> Permissions(const CGamePermission& set) {
        return std::vector<uint8_t>(set.m_permissions, set.m_permissions + CGamePermission::TOTAL_PERMISSIONS);
    }
    // A received full-settings message: the header and this block.
    static std::vector<uint8_t> Received(CMultiplayerSettings& from) {
        // Marshal allocates the block and leaves it to the caller to free. It can also change the
        // settings it reads, as the reset flag shows, so two calls need not give equal bytes.
        uint8_t* block = nullptr;
        uint32_t length = 0;
        from.Marshal(&block, &length);
        // The 3 header bytes stay in front because Unmarshal expects them, so a field at offset n
        // of the block is found at 3 + n in the tests.
        std::vector<uint8_t> message = {0xFF, 'M', 'S'};
        message.insert(message.end(), block, block + length);
        delete[] block;
        return message;
    }
};

// Both lists follow the permission indices, so they compare directly with a copied permission
// array.
const std::vector<uint8_t> ALL = {1, 1, 1, 1, 1, 1, 1, 1};
const std::vector<uint8_t> MODIFY_ONLY = {0, 0, 0, 0, 0, 0, 0, 1};

} // namespace

TEST_F(MultiplayerSettings, TheHostStartsWithEveryPermissionAndEveryCharacter) {
    EXPECT_EQ(Permissions(Settings().m_playerPermissions[0]), ALL);
    for (int slot = 1; slot < CMultiplayerSettings::MAX_PLAYERS; ++slot)
        EXPECT_EQ(Permissions(Settings().m_playerPermissions[slot]), MODIFY_ONLY) << slot;
    EXPECT_EQ(Permissions(Settings().m_defaultPermissions), MODIFY_ONLY);
    for (int c = 0; c < CMultiplayerSettings::MAX_CHARACTERS; ++c)
        EXPECT_EQ(Settings().m_characterControllers[c], HOST_PLAYER);
    // A set has 8 permissions, so this is 7 * 8 + 186 = 242 bytes, the block length without its
    // header.
    EXPECT_EQ(Settings().GetDataSize(), 7 * CGamePermission::TOTAL_PERMISSIONS + 186);
}

TEST_F(MultiplayerSettings, GrantsCarryTheirCompanionsAndTheHostNeverLosesOne) {
    // Slot -1 means the default set. The one grant turns on the entries 0 and 2, entry 7 being on
    // from the start, and the last argument asks for the clients to be told.
    Settings().SetPermission(-1, CGamePermission::PURCHASING, 1, 1);
    EXPECT_EQ(Permissions(Settings().m_defaultPermissions), std::vector<uint8_t>({1, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(FullSettingsSent(), 1);
    Settings().SetPermission(1, CGamePermission::LEADER, 1, 0);
    EXPECT_EQ(Permissions(Settings().m_playerPermissions[1]), ALL);
    EXPECT_EQ(FullSettingsSent(), 0) << "not announced";
    // The same withdrawal is tried on slot 0 and on slot 1. Only the host's slot keeps the
    // permission, so the refusal depends on the slot and not on the permission.
    Settings().SetPermission(0, CGamePermission::PAUSING, 0, 1);
    EXPECT_EQ(Settings().m_playerPermissions[0].m_permissions[CGamePermission::PAUSING], 1);
    Settings().SetPermission(1, CGamePermission::PAUSING, 0, 1);
    EXPECT_EQ(Settings().m_playerPermissions[1].m_permissions[CGamePermission::PAUSING], 0);
}

TEST_F(MultiplayerSettings, TheReadyListHoldsEachPlayerOnceAndSixAtMost) {
    Settings().SetPlayerReady(CLIENT_PLAYER, 1, 1);
    Settings().SetPlayerReady(CLIENT_PLAYER, 1, 1);
    EXPECT_EQ(FullSettingsSent(), 1) << "only the change is announced";
    // Five more ids, 20 to 24, fill the list to six together with the client, so 30 finds no room.
    // The client's place must survive that refused entry.
    for (int id = 20; id < 25; ++id)
        Settings().SetPlayerReady(id, 1, 0);
    Settings().SetPlayerReady(30, 1, 1);
    EXPECT_FALSE(Settings().GetPlayerReady(30)) << "a seventh ready player is not added";
    EXPECT_TRUE(Settings().GetPlayerReady(CLIENT_PLAYER));
    Settings().SetPlayerReady(CLIENT_PLAYER, 0, 1);
    EXPECT_FALSE(Settings().GetPlayerReady(CLIENT_PLAYER));
}

TEST_F(MultiplayerSettings, AResetGoesOutOnceAndTheBlockCarriesTheDifficulty) {
    CGameOptions& options = m_game->m_options;
    struct Row {
        int difficulty;
        uint32_t story, nightmare;
        int32_t expected;
    };
    const Row rows[] = {{3, 0, 0, 4}, {3, 1, 0, 1}, {3, 0, 1, 6}};
    for (const Row& row : rows) {
        // Both modes are cleared before the level is set, so no row inherits a mode from the row
        // before. The row's own modes are then written straight into the fields.
        options.m_bStoryMode = 0;
        options.m_bNightmareMode = 0;
        options.SetDifficulty(row.difficulty, 0);
        options.m_bStoryMode = row.story;
        options.m_bNightmareMode = row.nightmare;
        const std::vector<uint8_t> message = Received(Settings());
        int32_t value = 0;
        // The difficulty lies at offset 179 of the block, byte 182 of the message, which is no
        // multiple of four, so it is copied out and not read through a pointer.
        std::memcpy(&value, message.data() + 3 + 179, 4);
        // The field is the level plus one outside story mode, and plus one more in nightmare mode.
        EXPECT_EQ(value, options.GetDifficulty(0) + (row.story == 0 ? 1 : 0) + (row.nightmare != 0 ? 1 : 0));
    }
    Settings().m_bResetCharacterSlots = 1;
    // Writing the block clears the flag, so the very next block carries 0 in the same byte.
    // Marshalling once without sending would use the reset up.
    EXPECT_EQ(Received(Settings())[3 + 130], 1);
    EXPECT_EQ(Received(Settings())[3 + 130], 0) << "the reset goes out once";
}

TEST_F(MultiplayerSettings, AClientTakesTheBlockAndAsksForItsGoreLimit) {
    // A separate object plays the host, so the values checked later can reach the fixture's own
    // settings only through the block.
    CMultiplayerSettings host;
    host.m_importingOption = 3;
    host.m_characterControllers[2] = CLIENT_PLAYER;
    host.m_playerPermissions[1].SetSinglePermission(CGamePermission::PURCHASING, 1);
    host.m_gameType = "KORVAN-GAME-TYPE";
    host.m_loadedGameName = "Save one";
    // The game's options serve both sides in turn: these values stand while the host's block is
    // written, and the gore level is lowered before the client reads it.
    m_game->m_options.m_gore = 3;
    m_game->m_options.m_bMemoryAccess = 5;
    const std::vector<uint8_t> message = Received(host);
    ClearSentMessages();

    OpenSession(false);
    m_game->m_options.m_gore = 1; // this machine allows less gore
    EXPECT_TRUE(Settings().Unmarshal(message.data(), static_cast<uint32_t>(message.size())));
    EXPECT_EQ(Settings().m_importingOption, 3);
    EXPECT_EQ(Settings().m_characterControllers[2], CLIENT_PLAYER);
    EXPECT_EQ(Settings().m_playerPermissions[1].m_permissions[CGamePermission::PURCHASING], 1);
    EXPECT_STREQ(Settings().m_gameType, "KORVAN-GAM") << "ten characters travel";
    EXPECT_STREQ(Settings().m_loadedGameName, "Save one");
    EXPECT_EQ(m_game->m_options.m_bMemoryAccess, 0u);
    const std::vector<CSentMessage>& sent = SentMessages();
    ASSERT_EQ(sent.size(), 1u);
    // Behind the header come two 32-bit numbers, low byte first: gore 1 and Memory Access 5. The 5
    // is the value from before the block was taken, which has left the option at 0.
    EXPECT_EQ(sent[0].m_data, std::vector<uint8_t>({0xFF, 'M', '6', 1, 0, 0, 0, 5, 0, 0, 0}))
        << "this machine's gore level and Memory Access value";

    // A block cut short is refused whole.
    Settings().m_importingOption = 0;
    EXPECT_FALSE(Settings().Unmarshal(message.data(), static_cast<uint32_t>(message.size() - 1)));
    EXPECT_EQ(Settings().m_importingOption, 0);
}

TEST_F(MultiplayerSettings, ACharacterOfADepartedPlayerIsGivenToTheHostsSlot) {
    OpenSession(false);
    CNetwork& network = m_app->m_cNetwork;
    // The host sits in slot 1 here.
    network.RemoveAllPlayersFromList();
    network.AddPlayerToList(CLIENT_PLAYER, "client", 0, 1);
    network.AddPlayerToList(HOST_PLAYER, "host", 1, 1);
    // No listed player has the id 33. The getter does more than answer: it also writes the host's
    // id over the departed one, so reading a controller can change the settings.
    Settings().m_characterControllers[4] = 33;
    EXPECT_EQ(Settings().GetCharacterControlledByPlayer(4), network.FindPlayerLocationByID(HOST_PLAYER, 0));
    EXPECT_EQ(Settings().m_characterControllers[4], HOST_PLAYER);
    EXPECT_NE(network.FindPlayerLocationByID(HOST_PLAYER, 0), 0);
}

// The host takes a change of a character's controller only from a leader, so a client that is
// none (one that has just made the character of its own slot) asks for nothing; a leader asks.
TEST_F(MultiplayerSettings, AClientAsksForACharactersControllerOnlyAsALeader) {
    OpenSession(false);
    CNetwork& network = m_app->m_cNetwork;
    const int own = network.FindPlayerLocationByID(CLIENT_PLAYER, 0);
    ASSERT_NE(own, -1);
    ClearSentMessages();
    // The client judges by its own copy of the permissions, in which its slot does not lead yet,
    // so nothing leaves this machine.
    Settings().SetCharacterControlledByPlayer(1, own, 1, 0);
    EXPECT_TRUE(SentMessages().empty()) << "the host would refuse it";

    // The permission is set directly in the client's copy, with no message, and the same call now
    // sends one request addressed to the host alone.
    Settings().m_playerPermissions[own].SetSinglePermission(CGamePermission::LEADER, 1);
    Settings().SetCharacterControlledByPlayer(1, own, 1, 0);
    const std::vector<CSentMessage>& sent = SentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_STREQ(sent[0].m_sPlayer, "host");
    ASSERT_EQ(sent[0].m_data.size(), 13u);
    EXPECT_EQ(sent[0].m_data[1], 'M');
    EXPECT_EQ(sent[0].m_data[2], 'c');
}

// A character handed to another player in a game under way is offered to that player's machine
// (the control suggestion); not while the lobby starts the game, which every machine builds anew
// from its file: the suggestion would name the creature of the game about to go, which after a
// load the clients never had.
TEST_F(MultiplayerSettings, NoControlIsSuggestedWhileTheLobbyStartsTheGame) {
    CGameSprite* character = Make<CGameSprite>(CPoint(3, 3));
    // The creature belongs to the host, its slot holds a character, the lock is off and the game
    // is loaded. With all this fixed, the two calls below differ only in the lobby's start flag.
    ASSERT_TRUE(m_game->SetCharacterSlot(0, character->m_id));
    ASSERT_EQ(character->m_remotePlayerID, HOST_PLAYER);
    Settings().m_characterStatus[0] = CMultiplayerSettings::CHARSTATUS_CHARACTER;
    Settings().m_arbitrationLockStatus = 0;
    m_game->m_bGameLoaded = 1;
    auto* lobby = new CScreenMultiPlayer();
    m_app->m_pEngineMultiPlayer = lobby;
    const int client = m_app->m_cNetwork.FindPlayerLocationByID(CLIENT_PLAYER, 0);
    ASSERT_NE(client, -1);
    // Counts the 11-byte suggestions marked O and s, then empties the list so that the second
    // count does not include the first call's messages.
    const auto suggestions = [this] {
        int count = 0;
        for (const CSentMessage& out : SentMessages())
            count += out.m_data.size() == 11 && out.m_data[1] == 'O' && out.m_data[2] == 's' ? 1 : 0;
        ClearSentMessages();
        return count;
    };
    ClearSentMessages();
    lobby->m_bStartInProgress = 1;
    Settings().SetCharacterControlledByPlayer(0, client, 0, 0);
    EXPECT_EQ(suggestions(), 0) << "the start hands the characters over";
    // The start holds back only the suggestion. The new controller is stored in either case.
    EXPECT_EQ(Settings().m_characterControllers[0], CLIENT_PLAYER);
    lobby->m_bStartInProgress = 0;
    // The slot already belongs to the client by now, and the suggestion still goes out, so
    // repeating an assignment is not skipped as no change.
    Settings().SetCharacterControlledByPlayer(0, client, 0, 0);
    EXPECT_EQ(suggestions(), 1) << "in play the new controller takes the creature over";
}

// The difficulty goes from the host to the clients: a change on the host sends every client the
// settings block, whose difficulty field the client takes as its own level and multiplier, and
// tells the players with a line; a client's change is its own until the next block.
TEST_F(MultiplayerSettings, TheHostsDifficultyReachesTheClientsInTheSettingsBlock) {
    CGameOptions& options = m_game->m_options;
    options.m_bStoryMode = 0;
    options.m_bNightmareMode = 0;
    // A first level that differs from the one tested makes the later call a real change. What this
    // one sent and queued is dropped, so the counts below belong to the step to 6.
    options.SetDifficulty(4, 1);
    ClearSentMessages();
    DropMessages();
    options.SetDifficulty(6, 1);
    std::vector<uint8_t> block;
    int told = 0;
    for (const CSentMessage& out : SentMessages()) {
        if (out.m_data.size() > 2 && out.m_data[1] == 'M' && out.m_data[2] == 'S') {
            EXPECT_TRUE(out.m_sPlayer.IsEmpty()) << "to every client";
            // The whole message is kept with its header, which lets the client's Unmarshal take it
            // further down exactly as it was sent.
            block = out.m_data;
        }
        told += out.m_data.size() > 2 && out.m_data[1] == CMessage::MSG_TYPE_CMESSAGE && out.m_data[2] == 16 ? 1 : 0;
    }
    EXPECT_EQ(told, 1) << "the clients are told of the new difficulty";
    EXPECT_EQ(Queued<CMessageDisplayText>().size(), 1u) << "and so is the host";
    ASSERT_EQ(block.size(), 3u + 242);
    int32_t field = 0;
    std::memcpy(&field, block.data() + 3 + 179, 4);
    // With both modes off the field is one above the level, so the client turns this 6 into level
    // 5.
    EXPECT_EQ(field, 6);

    ClearSentMessages();
    DropMessages();
    OpenSession(false);
    // Host and client share the options object here. Moving it to another level first makes the 5
    // checked below come from the block and not from the host's own change.
    options.SetDifficulty(2, 1);
    ASSERT_TRUE(Settings().Unmarshal(block.data(), static_cast<uint32_t>(block.size())));
    EXPECT_EQ(options.m_nDifficultyLevel, 5u);
    EXPECT_EQ(options.m_nDifficultyMultiplier, 100);
    // The list covers both the client's own change and its reading of the block. Taking a block
    // can send an answer about the gore level, so only settings messages are ruled out, not every
    // message.
    for (const CSentMessage& out : SentMessages())
        EXPECT_FALSE(out.m_data.size() > 2 && out.m_data[1] == 'M' && out.m_data[2] == 'S')
            << "a client sends no settings on";
}
