// The lobby's panel and its operations: the table "multiplayer" (players without gaps, the six
// slots with their clickable flags, the options), the done rule, the confirmations under "Over
// Confirm Everything", logout, and a creation request the host refuses.
#include "screens/vanscreenmultiplayer.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "EngineText.h"
#include "LobbyScreenTest.h"
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenworld.h"
#include "video/QuVidPal.h"

namespace {

using enginetext::Str;

uint32_t g_clock = 0;
uint32_t TestClock() { return g_clock += 250; }

class LobbyPanel : public CLobbyScreenTest {
  protected:
    void SetUp() override {
        CLobbyScreenTest::SetUp();
        m_savedClock = CQuorin::m_pfnGetTicks;
        CQuorin::m_pfnGetTicks = TestClock;
        Run("multiplayer = {} uiPushed = '' "
            "function length(t) local n = 0 for _ in pairs(t) do n = n + 1 end return n end");
    }
    void TearDown() override {
        CQuorin::m_pfnGetTicks = m_savedClock;
        CLobbyScreenTest::TearDown();
    }
    static void Run(const char* chunk) { ASSERT_EQ(luaL_dostring(g_lua, chunk), LUA_OK) << lua_tostring(g_lua, -1); }
    // A creature in character slot i, status "character", ready as given.
    CGameSprite* Character(int i, bool ready) {
        CGameSprite* member = Make<CGameSprite>(CPoint(100 + 30 * i, 120));
        member->m_bGlobal = 1;
        EXPECT_TRUE(m_game->SetCharacterSlot(i, member->m_id));
        Settings().m_characterStatus[i] = CMultiplayerSettings::CHARSTATUS_CHARACTER;
        Settings().m_characterReady[i] = ready ? 1 : 0;
        return member;
    }
    // Both players ready, the party here, input allowed.
    void ReadyLobby() {
        Settings().m_bPlayerJustCreated = 0;
        Settings().m_arbitrationLockAllowInput = 1;
        Settings().m_readyPlayers[0] = HOST_PLAYER;
        Settings().m_readyPlayers[1] = CLIENT_PLAYER;
    }

    uint32_t (*m_savedClock)() = nullptr;
};

TEST_F(LobbyPanel, PlayersWithoutANameLeaveNoGapAndImportSettingsMapToTheirIndex) {
    Open(true);
    ReadyLobby();
    // The client's slot has no visible name: the third player comes second.
    m_app->m_cNetwork.m_pbPlayerVisible[CLIENT_SLOT] = 0;
    const std::pair<uint8_t, const char*> cases[] = {{CMultiplayerSettings::IMPORT_ALL, "0"},
                                                     {3, "1"},
                                                     {CMultiplayerSettings::IMPORT_STATISTICS, "2"},
                                                     {5, "-1"},
                                                     {0, "-1"}};
    for (const auto& [option, shown] : cases) {
        Settings().m_importingOption = option;
        m_lobby->UpdateLuaTables();
        EXPECT_EQ(Value("multiplayer.importsetting"), shown) << int(option);
    }
    EXPECT_EQ(Value("#multiplayer.player"), "2");
    EXPECT_EQ(Value("multiplayer.player[1].name"), "host");
    EXPECT_EQ(Value("multiplayer.player[2].name"), "third");
    EXPECT_EQ(Value("multiplayer.player[1].permissions[6]"), "true") << "the host leads";
    EXPECT_EQ(Value("#multiplayer.character"), "6");
}

TEST_F(LobbyPanel, SlotZeroNeverChangesHandsAndAnUnarrivedCharacterOffersNoButtons) {
    Open(true);
    ReadyLobby();
    Character(0, false);
    Character(1, false);
    // Slot 2 exists in the settings, its creature has not arrived.
    Settings().m_characterStatus[2] = CMultiplayerSettings::CHARSTATUS_CHARACTER;
    m_lobby->UpdateMainPanel();
    EXPECT_EQ(Value("multiplayer.character[1].controlledclickable"), "false");
    EXPECT_EQ(Value("multiplayer.character[2].controlledclickable"), "true");
    EXPECT_EQ(Value("multiplayer.character[1].readyclickable"), "true");
    EXPECT_EQ(Value("multiplayer.character[3].readyclickable"), "false");
    EXPECT_EQ(Value("multiplayer.character[3].nameclickable"), "false");
    // Without input allowed the labels keep their old texts and nothing is clickable.
    m_lobby->m_characterNames[2] = "kept";
    const CString kept = m_lobby->m_characterNames[2];
    Settings().m_arbitrationLockAllowInput = 0;
    Settings().m_characterStatus[2] = CMultiplayerSettings::CHARSTATUS_NO_CHARACTER;
    m_lobby->UpdateMainPanel();
    EXPECT_STREQ(m_lobby->m_characterNames[2], kept);
    EXPECT_EQ(Value("multiplayer.character[2].readyclickable"), "false");
}

// A character named in its creation has no name string of its own: the slot shows the name it
// was given, not the text of the party slot's name reference.
TEST_F(LobbyPanel, ASlotShowsTheNameItsCharacterWasGiven) {
    Open(true);
    ReadyLobby();
    for (int slot : {0, 1}) {
        CGameSprite* member = Character(slot, false);
        member->m_baseStats.m_name = 0xFFFFFFFF;
        member->m_displayName = slot == 0 ? "Wren" : "Bram";
    }
    m_lobby->UpdateMainPanel();
    EXPECT_EQ(Value("multiplayer.character[1].name"), "Wren");
    EXPECT_EQ(Value("multiplayer.character[2].name"), "Bram");
}

TEST_F(LobbyPanel, TheDoneRule) {
    struct Case {
        const char* what;
        bool hosting;
        void (*change)(CMultiplayerSettings&, CVanGame&);
        bool clickable;
    };
    const Case cases[] = {
        {"host, all ready", true, [](CMultiplayerSettings&, CVanGame&) {}, true},
        {"client with the lock", false, [](CMultiplayerSettings& s, CVanGame&) { s.m_arbitrationLockStatus = 1; },
         false},
        {"host with the lock", true, [](CMultiplayerSettings& s, CVanGame&) { s.m_arbitrationLockStatus = 1; }, true},
        {"client without the lock", false, [](CMultiplayerSettings&, CVanGame&) {}, true},
        {"a player not ready", true, [](CMultiplayerSettings& s, CVanGame&) { s.m_readyPlayers[1] = 0; }, false},
        {"a character not ready", true, [](CMultiplayerSettings& s, CVanGame&) { s.m_characterReady[1] = 0; }, false},
        {"a slot in creation", true,
         [](CMultiplayerSettings& s, CVanGame&) {
             s.m_characterStatus[3] = CMultiplayerSettings::CHARSTATUS_CREATING_CHARACTER;
         },
         false},
        {"the party still to come", false, [](CMultiplayerSettings& s, CVanGame&) { s.m_bPlayerJustCreated = 1; },
         false},
        {"no protagonist", true, [](CMultiplayerSettings&, CVanGame& g) { g.ClearCharacterSlot(0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.hosting, 2);
        ReadyLobby();
        Settings().m_arbitrationLockStatus = 0;
        for (int i = 0; i < 6; ++i)
            m_game->ClearCharacterSlot(i);
        Settings().m_characterStatus[3] = CMultiplayerSettings::CHARSTATUS_NO_CHARACTER;
        Character(0, true);
        Character(1, true);
        c.change(Settings(), *m_game);
        m_lobby->m_nEngineState = 1;
        EXPECT_EQ(m_lobby->IsMainDoneButtonClickable(), c.clickable);
    }
    m_lobby->m_nEngineState = 2;
    EXPECT_TRUE(m_lobby->IsMainDoneButtonClickable()) << "the in-game lobby's done returns to the world";
    m_lobby->m_nEngineState = 0;
    EXPECT_FALSE(m_lobby->IsMainDoneButtonClickable());
}

TEST_F(LobbyPanel, KickAndLogoutActAtOnceOrAskFirst) {
    Open(true, 2);
    m_game->m_options.m_bOverConfirmEverything = 1;
    m_lobby->OnKickPlayerButtonClick(CLIENT_SLOT);
    EXPECT_EQ(Value("mpErrorState"), "3");
    EXPECT_EQ(Value("mpErrorText"), "15729559");
    EXPECT_EQ(m_app->m_cNetwork.GetRawPlayerID(CLIENT_SLOT), CLIENT_PLAYER) << "not kicked before the confirmation";
    m_lobby->OnLogoutButtonClick();
    EXPECT_EQ(Value("mpErrorState"), "4");
    EXPECT_EQ(Value("mpErrorText"), "15729561");
    EXPECT_EQ(m_app->m_cNetwork.m_bSessionOpen, 1);

    m_game->m_options.m_bOverConfirmEverything = 0;
    m_lobby->OnKickPlayerButtonClick(CLIENT_SLOT);
    EXPECT_EQ(m_app->m_cNetwork.GetRawPlayerID(CLIENT_SLOT), 0) << "kicked at once";
    m_lobby->OnLogoutButtonClick();
    EXPECT_EQ(m_app->m_cNetwork.m_bSessionOpen, 0);
    EXPECT_STREQ(m_lobby->m_sLogoutReason, "Logout clicked");
    EXPECT_NE(Log().find("Logging out (Logout clicked)"), std::string::npos);
    EXPECT_NE(Log().find("Removing all players"), std::string::npos);
}

TEST_F(LobbyPanel, OptionsAndPermissionsGoThroughTheSettings) {
    Open(true, 2);
    const uint8_t listen = Settings().m_listenToJoinOption;
    m_lobby->ToggleListenToJoin();
    EXPECT_NE(Settings().m_listenToJoinOption, listen);
    m_lobby->SetImportSetting(2);
    EXPECT_EQ(Settings().m_importingOption, CMultiplayerSettings::IMPORT_STATISTICS);
    m_lobby->SetImportSetting(7);
    EXPECT_EQ(Settings().m_importingOption, CMultiplayerSettings::IMPORT_STATISTICS) << "an unknown index keeps it";
    const uint8_t before = Settings().GetPermission(CLIENT_SLOT, CGamePermission::PAUSING);
    m_lobby->OnPermissionButtonClick(CLIENT_SLOT, CGamePermission::PAUSING);
    EXPECT_NE(Settings().GetPermission(CLIENT_SLOT, CGamePermission::PAUSING), before);
    m_lobby->OnPermissionButtonClick(4, CGamePermission::PAUSING);
    m_lobby->OnPermissionButtonClick(CLIENT_SLOT, 99);
}

TEST_F(LobbyPanel, ARefusedCreationLeavesTheLobbyAsItWas) {
    Open(false, 2);
    ReadyLobby();
    m_game->m_multiplayerSettings.m_characterControllers[2] = CLIENT_PLAYER;
    m_lobby->SetModifiedCharacterSlot(2);
    Settings().m_playerPermissions[CLIENT_SLOT].SetSinglePermission(CGamePermission::MODIFY_CHARS, 1);
    // The host never answers: the wait ends after the signal time-out of the fake clock.
    m_lobby->UpdateModifyCharacterPanel();
    EXPECT_EQ(Settings().GetCharacterStatus(2), CMultiplayerSettings::CHARSTATUS_NO_CHARACTER);
    EXPECT_EQ(m_app->GetActiveEngine(), nullptr) << "no creation screen";
    EXPECT_NE(Log().find("did not answer the character slot request"), std::string::npos);
}

TEST_F(LobbyPanel, DeletingTheProtagonistResetsTheReputationAndTakesTheCreatureOut) {
    Open(true, 2);
    ReadyLobby();
    const int32_t handles[] = {Character(0, true)->m_id, Character(1, true)->m_id};
    m_game->m_nReputation = 120;
    for (int slot : {1, 0}) {
        SCOPED_TRACE(slot);
        m_lobby->SetModifiedCharacterSlot(slot);
        m_lobby->OnModifyCharacterDelete();
        EXPECT_EQ(Settings().GetCharacterStatus(slot), CMultiplayerSettings::CHARSTATUS_NO_CHARACTER);
        EXPECT_EQ(m_game->GetCharacterSlot(slot), -1);
        EXPECT_EQ(CGameSprite::FindByHandle(handles[slot]), nullptr) << "the creature left the game";
        EXPECT_EQ(m_game->m_nReputation, slot == 0 ? -10 : 120) << "only the protagonist's deletion resets it";
    }
    // An empty slot has nothing to delete.
    m_lobby->OnModifyCharacterDelete();
    EXPECT_EQ(Settings().GetCharacterStatus(0), CMultiplayerSettings::CHARSTATUS_NO_CHARACTER);
}

// A newly joined client fetches the six slots from the host (an empty slot's answer here), then
// is ready; the host's answers come whatever order the tries take.
TEST_F(LobbyPanel, ANewlyJoinedClientFetchesThePartyAndIsReady) {
    Open(false, 2);
    Settings().m_bPlayerJustCreated = 1;
    Settings().m_arbitrationLockStatus = 1;
    Settings().m_arbitrationLockAllowInput = 1;
    // Slot 3's answer comes first: it is applied, and slot 3's own try still finds its answer.
    for (int16_t slot : {3, 0, 1, 2, 3, 4, 5})
        Receive(HOST_SLOT, Message('P', 'd', {static_cast<uint8_t>(slot), 0, 0}));
    m_lobby->TimerAsynchronousUpdate();
    m_app->m_cNetwork.ThreadLoop();
    EXPECT_EQ(Settings().m_bPlayerJustCreated, 0);
    EXPECT_EQ(Delivered(HOST_SLOT, 'P', 'D').size(), 6u);
    const std::string log = Log();
    for (int slot = 0; slot < 6; ++slot) {
        const std::string got = "Got character " + std::to_string(slot);
        EXPECT_NE(log.find(got), std::string::npos) << got << "\n" << log;
    }
    EXPECT_EQ(Value("mpErrorState"), "1");
    EXPECT_EQ(Value("mpErrorText"), "15729585");
    // The host is asked to make this player ready.
    const std::vector<std::vector<uint8_t>> ready = Delivered(HOST_SLOT, 'M', 'y');
    ASSERT_FALSE(ready.empty());
    EXPECT_EQ(ready.back().back(), 1);
    EXPECT_EQ(m_app->m_cNetwork.m_bSessionOpen, 1);
    // The download ran once: the next frames ask nothing more.
    m_lobby->TimerAsynchronousUpdate();
    m_app->m_cNetwork.ThreadLoop();
    EXPECT_EQ(Delivered(HOST_SLOT, 'P', 'D').size(), 6u);
}

// The download happens only on a client while the party is still to come and the host holds
// the party open; the host has its party (its flag is cleared).
TEST_F(LobbyPanel, ThePartyIsFetchedOnlyByAPendingClientUnderTheLock) {
    struct Case {
        bool hosting;
        uint8_t pending, lock;
        uint8_t pendingAfter;
    };
    const Case cases[] = {{false, 1, 0, 1}, {false, 0, 1, 0}, {true, 1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hosting << " pending " << int(c.pending) << " lock " << int(c.lock));
        Open(c.hosting, 2);
        ClearSentMessages();
        Settings().m_bPlayerJustCreated = c.pending;
        Settings().m_arbitrationLockStatus = c.lock;
        m_lobby->TimerAsynchronousUpdate();
        m_app->m_cNetwork.ThreadLoop();
        EXPECT_TRUE(Delivered(c.hosting ? CLIENT_SLOT : HOST_SLOT, 'P', 'D').empty());
        EXPECT_EQ(Settings().m_bPlayerJustCreated, c.pendingAfter);
        EXPECT_EQ(Log().find("Getting character"), std::string::npos);
    }
}

// A host that never answers: three tries of the first slot, then the client logs out and the
// connection screen shows the session's end.
TEST_F(LobbyPanel, APartyThatNeverComesLogsTheClientOut) {
    Open(false, 2);
    m_app->m_pActiveEngine = m_lobby;
    Settings().m_bPlayerJustCreated = 1;
    Settings().m_arbitrationLockStatus = 1;
    EXPECT_FALSE(m_lobby->DownloadParty());
    EXPECT_EQ(Delivered(HOST_SLOT, 'P', 'D').size(), 3u) << "three tries of slot 0, none of the others";
    const std::string log = Log();
    EXPECT_NE(log.find("Failed to get character 0"), std::string::npos) << log;
    EXPECT_EQ(log.find("Getting character 1"), std::string::npos);
    EXPECT_NE(log.find("Logging out (Failed to demand characters)"), std::string::npos) << log;
    EXPECT_EQ(m_app->m_cNetwork.m_bSessionOpen, 0);
    EXPECT_EQ(m_lobby->m_nEngineState, 0);
    EXPECT_EQ(m_app->GetActiveEngine(), m_app->GetEngineConnection());
    EXPECT_TRUE(m_app->GetEngineConnection()->m_bShowSessionTerminated);
    EXPECT_TRUE(Delivered(HOST_SLOT, 'M', 'y').empty()) << "not made ready";
}

// Each of the three tries lasts its whole time, also the one the clock's wrap runs through: the
// download that never comes takes as long by the clock as one far from the wrap.
TEST_F(LobbyPanel, ATryForThePartyLastsItsTimeAcrossTheClocksWrap) {
    std::vector<uint32_t> took;
    for (const uint32_t start : {1000u, 0xFFFFFFFFu - 2000}) {
        SCOPED_TRACE(start);
        Open(false, 2);
        m_app->m_pActiveEngine = m_lobby;
        Settings().m_bPlayerJustCreated = 1;
        Settings().m_arbitrationLockStatus = 1;
        const size_t asked = Delivered(HOST_SLOT, 'P', 'D').size();
        g_clock = start;
        EXPECT_FALSE(m_lobby->DownloadParty());
        EXPECT_EQ(Delivered(HOST_SLOT, 'P', 'D').size() - asked, 3u);
        took.push_back(g_clock - start);
    }
    EXPECT_GE(took[0], 3 * CScreenMultiPlayer::PARTY_DOWNLOAD_TRY_MS);
    EXPECT_EQ(took[1], took[0]);
}

// The party held open during play turns the in-game lobby into the pre-game lobby.
TEST_F(LobbyPanel, TheLockTakenInPlayOpensThePreGameLobby) {
    for (uint8_t lock : {0, 1}) {
        SCOPED_TRACE(int(lock));
        Open(true, 2);
        ReadyLobby();
        m_lobby->m_nEngineState = 2;
        Settings().m_arbitrationLockStatus = lock;
        m_lobby->TimerAsynchronousUpdate();
        EXPECT_EQ(m_lobby->m_nEngineState, lock == 1 ? 1 : 2);
        EXPECT_EQ(m_lobby->m_nStartMode, lock == 1 ? 1 : 0);
        m_lobby->m_nStartMode = 0;
    }
}

// The world's panel opens the lobby as the in-game lobby: its slots offer only the controller
// choice, its done button is free and takes the game back to the world.
TEST_F(LobbyPanel, TheWorldsPanelOpensTheInGameLobby) {
    Open(true, 2);
    ReadyLobby();
    Character(0, true);
    Character(1, true);
    Settings().m_arbitrationLockStatus = 0;
    CScreenWorld* world = m_app->m_pEngineWorld;
    m_app->SelectEngine(world);
    // Left earlier (the start's own pass through the lobby): no lobby state.
    m_lobby->m_nEngineState = 0;
    world->CreateEngine(0);
    ASSERT_EQ(m_app->GetActiveEngine(), m_lobby);
    EXPECT_EQ(m_lobby->GetEngineState(), 2);
    m_lobby->UpdateLuaTables();
    EXPECT_EQ(Value("multiplayer.character[2].controlledclickable"), "true");
    EXPECT_EQ(Value("multiplayer.character[2].readyclickable"), "false");
    EXPECT_EQ(Value("multiplayer.donebuttonclickable"), "true");
    EXPECT_TRUE(m_lobby->OnMainDoneButtonClickFromMenu(0));
    EXPECT_EQ(m_app->GetActiveEngine(), world);
}

// A game file's bytes as the chapter and time reading sees them: the header's game time (s),
// the played flag, the first party record (its join flag and time) and the globals.
std::vector<uint8_t> GameBytes(uint32_t seconds, uint32_t played, uint8_t joinedFlag, uint32_t joined,
                               const std::vector<std::pair<std::string, int32_t>>& globals, uint32_t count = ~0u,
                               uint32_t party = 0x80) {
    std::vector<uint8_t> bytes(0x200 + 84 * globals.size(), 0);
    const auto put = [&bytes](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    put(0x08, seconds);
    put(0x20, party);
    put(0x74, played);
    put(0x38, 0x200);
    put(0x3C, count == ~0u ? static_cast<uint32_t>(globals.size()) : count);
    if (party + 0xF5 <= bytes.size()) {
        bytes[party + 0xF4] = joinedFlag;
        put(party + 0xF0, joined);
    }
    for (size_t i = 0; i < globals.size(); ++i) {
        std::memcpy(bytes.data() + 0x200 + 84 * i, globals[i].first.data(), globals[i].first.size());
        put(0x200 + 84 * i + 0x28, static_cast<uint32_t>(globals[i].second));
    }
    return bytes;
}

// What the screen tells the lobby's Lua each frame, as the menus' functions receive it.
const char* const RECORDING_LUA =
    "slots = {} players = {} session = nil matched = {} "
    "function updateMultiplayerCharacterSlot(s, k, v) slots[s] = slots[s] or {} slots[s][k] = v end "
    "function clearCharacterSlot(s) slots[s] = nil end "
    "function updateMultiplayerPlayerSlot(s, k, v) players[s] = players[s] or {} players[s][k] = v end "
    "function clearPlayerSlot(s) players[s] = nil end "
    "function updateMultiplayerSessionData(n, l, c, t, d) session = {name = n, label = l, chapter = c, "
    "time = t, difficulty = d} end "
    "function matchMultiplayerGameType(t) matched[#matched + 1] = t end "
    "function getUiString(k) return 'ui:' .. k end";

// The host's session information whole: a slot's class and colour, the label of a game without
// a save name, the game type filled from this game's version, the difficulty of the session's
// variables and the area name.
TEST_F(LobbyPanel, TheHostsSessionInformationIsBuiltWhole) {
    Open(true, 2);
    Run(RECORDING_LUA);
    m_app->m_cNetwork.m_sSessionNameToMake = "Heron";
    CGameSprite* member = Character(0, true);
    member->m_liveTypeAI.m_class = 2;
    member->m_baseStats.m_colors[CCreatureFileHeader::COLOR_MAIN_CLOTH] = 37;
    m_game->m_variables.SetIntValue("GameDifficulty", 3);
    Settings().m_gameType = "";
    m_lobby->SetMultiplayerScreenInformation();

    char color[8];
    std::snprintf(color, sizeof color, "%06x", static_cast<unsigned>(CVidPalette::RANGE_COLORS[37]));
    EXPECT_EQ(Value("slots[1].color"), color);
    CString className;
    m_game->m_ruleTables.GetClassStringMixed(2, member->m_baseStats.GetKit(), member->m_baseStats.m_flags, className,
                                             member);
    EXPECT_EQ(Value("slots[1].class"), std::string(static_cast<const char*>(className)));
    EXPECT_EQ(Value("slots[2].class"), "nil") << "an empty slot has no class";
    EXPECT_EQ(Value("slots[2].ready"), "false");
    EXPECT_EQ(Value("session.name"), "Heron");
    EXPECT_EQ(Value("session.label"), "ui:MAIN_GAME_LABEL");
    EXPECT_EQ(Value("session.difficulty"), "3");
    EXPECT_EQ(Value("areaName"), "");
    EXPECT_EQ(Value("#matched"), "0") << "the host compares no game type";
    const std::string own = Str(CScreenConnection::GameVersionString());
    const std::string type = Str(Settings().m_gameType);
    ASSERT_FALSE(type.empty());
    EXPECT_EQ(type, Str(CScreenMultiPlayer::SettingsGameType(CScreenConnection::GameVersionString())));
    EXPECT_EQ(type, Str(CScreenMultiPlayer::GameTypeOfVersion(CScreenConnection::GameVersionString())).substr(0, 10));
    EXPECT_EQ(own.find('v'), Str(CScreenMultiPlayer::GameTypeOfVersion(own.c_str())).size() + 1) << own;

    // A saved game names the label and the area; nightmare mode wins over story mode.
    Settings().m_loadedGameName = "Barrow";
    m_game->m_variables.SetIntValue("WJ_STORY_MODE", 1);
    m_game->m_variables.SetIntValue("WJ_NIGHTMARE_MODE", 1);
    m_lobby->SetMultiplayerScreenInformation();
    EXPECT_EQ(Value("session.label"), "Barrow");
    EXPECT_EQ(Value("areaName"), "Barrow");
    EXPECT_EQ(Value("session.difficulty"), "7");
    m_game->m_variables.SetIntValue("WJ_NIGHTMARE_MODE", 0);
    Settings().m_loadedGameName = "default";
    m_lobby->SetMultiplayerScreenInformation();
    EXPECT_EQ(Value("session.difficulty"), "1");
    EXPECT_EQ(Value("session.label"), "ui:MAIN_GAME_LABEL") << "the save \"default\" is no label";
    m_game->m_bArenaCampaign = 1;
    m_lobby->SetMultiplayerScreenInformation();
    EXPECT_EQ(Value("session.label"), "ui:ARENA_MODE_LABEL");
    m_game->m_bArenaCampaign = 0;
    m_game->m_bExpansionCampaign = 1;
    m_lobby->SetMultiplayerScreenInformation();
    EXPECT_EQ(Value("session.label"), "ui:EXPANSION_LABEL");
    m_game->m_bExpansionCampaign = 0;
}

// A client shows the session it joined by its name, and a host of another game type is reported
// once to the menus; a host of its own type is not.
TEST_F(LobbyPanel, AClientComparesTheHostsGameTypeOnce) {
    Open(false, 2);
    Run(RECORDING_LUA);
    m_app->m_cNetwork.m_sSessionNameToMake = "Heron";
    const CString own = CScreenMultiPlayer::SettingsGameType(CScreenConnection::GameVersionString());
    Settings().m_gameType = own;
    m_lobby->SetMultiplayerScreenInformation();
    EXPECT_EQ(Value("#matched"), "0");
    // A campaign's longer type arrives cut to the settings' ten characters: still the same type.
    m_game->m_sCurrentCampaign = "SAMPLE";
    m_game->m_bCampaignActive = 1;
    const CString campaign = CScreenMultiPlayer::SettingsGameType(CScreenConnection::GameVersionString());
    ASSERT_EQ(Str(CScreenMultiPlayer::GameTypeOfVersion(CScreenConnection::GameVersionString())), "kvqz-sample");
    EXPECT_EQ(Str(campaign), "kvqz-sampl");
    Settings().m_gameType = campaign;
    m_lobby->SetMultiplayerScreenInformation();
    EXPECT_EQ(Value("#matched"), "0") << "the cut type is taken for another";
    m_game->m_sCurrentCampaign = "";
    m_game->m_bCampaignActive = 0;
    Settings().m_gameType = own;
    EXPECT_EQ(Value("session.name"), "Heron");
    Settings().m_gameType = "kvqz-other";
    m_lobby->SetMultiplayerScreenInformation();
    m_lobby->SetMultiplayerScreenInformation();
    EXPECT_EQ(Value("#matched"), "1");
    EXPECT_EQ(Value("matched[1]"), "kvqz-other");
    EXPECT_EQ(Str(Settings().m_gameType), Str(own));
}

TEST(LobbyGameType, TheTextBeforeTheVersion) {
    struct Case {
        const char* version;
        const char* type;
    } cases[] = {
        {"KVQZ-MAIN-v1.0.0+", "kvqz-main"},
        {"KV2QZ-QMA-v2.5.1", "kv2qz-qma"},
        {"KVQZ-SAMPLE-CAMPAIGN-v1.0.0", "kvqz-sample-campaign"},
        {"v1.0", ""},
        {"NOVERSION", "noversion"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(CScreenMultiPlayer::GameTypeOfVersion(c.version)), c.type) << c.version;
}

TEST(LobbyGameFile, ChapterAndTimePlayed) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t worldTime;
        int32_t running;
        bool taken;
        int32_t chapter; // 99: left as it was
        uint32_t elapsed;
    };
    const std::vector<std::pair<std::string, int32_t>> chapters = {{"CHAPTER", 2}, {"OTHER", 9}, {"CHAPTER", 3}};
    // The file's game time is 100 s, 1500 ticks; the first member joined at tick 300.
    const Case cases[] = {
        {"an older running time: the file's last chapter", GameBytes(100, 1, 1, 300, chapters), 10, 4, true, 3, 1200},
        {"a later running time: the running game's", GameBytes(100, 1, 1, 300, chapters), 5000, 4, true, 4, 4700},
        {"a file never played: the running game's", GameBytes(100, 0, 1, 300, chapters), 10, 4, true, 4, 0},
        {"a member never joined: nothing played", GameBytes(100, 1, 0, 300, chapters), 10, 4, true, 99, 0},
        {"a negative chapter", GameBytes(100, 1, 1, 300, {{"CHAPTER", -5}}), 10, 4, true, 0, 1200},
        {"joined after the file's time", GameBytes(100, 1, 1, 2000, chapters), 10, 4, true, 3, 0},
        {"globals past the end", GameBytes(100, 1, 1, 300, chapters, 0x7FFFFFFF), 10, 4, false, 99, 77},
        {"a party record past the end", GameBytes(100, 1, 1, 300, {}, ~0u, 0x1F0), 10, 4, false, 99, 77},
        {"a header cut short", std::vector<uint8_t>(0x22, 0), 10, 4, false, 99, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t chapter = 99;
        uint32_t elapsed = 77;
        EXPECT_EQ(CScreenMultiPlayer::ChapterAndTimePlayed(c.bytes.data(), c.bytes.size(), c.worldTime, c.running,
                                                           chapter, elapsed),
                  c.taken);
        EXPECT_EQ(chapter, c.chapter);
        EXPECT_EQ(elapsed, c.elapsed);
    }
}

} // namespace
