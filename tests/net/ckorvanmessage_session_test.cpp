// The session's life: kicking a player, the version check, script and time synchronisation,
// the objects of players who left, the other machines' progress and the story and nightmare
// settings.
#include "net/ckorvanmessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SessionKit.h"
#include "app/Quorin.h"
#include "game/vangame.h"
#include "net/cmessage.h"
#include "object/cgameobject.h"
#include "screens/vanscreenmultiplayer.h"

namespace {

// Runs the message layer as host with Open(true) or as client with Open(false), and checks the
// messages sent, the log, the player list and the game's state. Some tests call a handler directly
// and look at its result; others queue bytes with Receive and let the message pump dispatch them,
// so that the check of the sender takes part. Static builders lay out the records byte by byte,
// numbers low byte first. Demands that block are answered from the provider's pump callback,
// because the call under test does not return before the answer or the end of the session.
class SessionLife : public CSessionKitTest {
  protected:
    CKorvanMessage& Layer() { return m_app->m_cKorvanMessage; }
    CNetwork& Net() { return m_app->m_cNetwork; }
    CMultiplayerSettings& Settings() { return m_game->m_multiplayerSettings; }
    // Compared with -1, the value for an unknown player, because a location is an index and 0 is
    // one too.
    bool InSession(int32_t id) { return Net().FindPlayerLocationByID(id, 0) != -1; }
    // A length byte, then the name without a terminator. The builder sets no limit, so a name of
    // 33 characters gives a record that is consistent in itself but too long for the host.
    static std::vector<uint8_t> KickRequest(const std::string& name) {
        std::vector<uint8_t> payload = {static_cast<uint8_t>(name.size())};
        payload.insert(payload.end(), name.begin(), name.end());
        return Message('K', 'R', payload);
    }
    // A version record as a host of that version string, update rate and deathmatch flag sends.
    static std::vector<uint8_t> Version(const std::string& version, uint32_t rate, uint8_t deathmatch,
                                        uint8_t expansion = 0) {
        // The order of the bytes is not that of the parameters: the expansion byte goes between
        // the version text and the rate, and the deathmatch flag comes last. Cutting one byte off
        // the end therefore loses that flag.
        std::vector<uint8_t> payload = {3, static_cast<uint8_t>(version.size())};
        payload.insert(payload.end(), version.begin(), version.end());
        payload.push_back(expansion);
        // Low byte first: a rate of 0x0102 goes out as 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            payload.push_back(static_cast<uint8_t>(rate >> (8 * i)));
        payload.push_back(deathmatch);
        return Message('V', 's', payload);
    }
    // Makes a payload of 18 bytes: progress, target, waiting flag, reason, countdown flag and
    // seconds, the two flags one byte each and the rest four. Target, waiting flag and reason are
    // fixed, and the progress test compares against the same constants.
    static std::vector<uint8_t> Progress(int32_t progress, uint8_t timeoutShown, uint32_t seconds) {
        std::vector<uint8_t> payload;
        auto put = [&](uint32_t value) {
            for (int i = 0; i < 4; ++i)
                payload.push_back(static_cast<uint8_t>(value >> (8 * i)));
        };
        put(static_cast<uint32_t>(progress));
        put(1000);
        payload.push_back(1);
        put(0xF00123);
        payload.push_back(timeoutShown);
        put(seconds);
        return Message('B', 'S', payload);
    }
    // Delivers what waits for this machine, through the pump.
    void Pump() { m_app->m_cMessageHandler.AsynchronousUpdate(); }
    // Writes the local player's ID straight into the first ready entry. It is called after Open,
    // and again after each Open in a loop, since it reads the ID from the network object.
    void MarkReady() { Settings().m_readyPlayers[0] = Net().m_idLocalPlayer; }
};

} // namespace

TEST_F(SessionLife, TheHostKicksAPlayerWhoHearsWhyAndTheOthersAreTold) {
    Open(true);
    EXPECT_FALSE(Layer().KickPlayerRequest("host")) << "the host cannot be kicked";
    EXPECT_FALSE(Layer().KickPlayerRequest("nobody"));
    ASSERT_TRUE(Layer().KickPlayerRequest("client"));
    EXPECT_FALSE(InSession(CLIENT_PLAYER));
    // The kicked player gets a notice of its own, 'K' 'H', and has to get it before the removal,
    // after which nothing can be sent to it.
    EXPECT_EQ(Delivered(CLIENT_SLOT, 'K', 'H').size(), 1u) << "the kicked player's window sent before it shut";
    const std::vector<CSentMessage> told = Sent('K', 'S');
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].m_sPlayer, "third");
    // The removed player's ID in four bytes, low byte first. Writing it as one byte and three
    // zeros works because the constant fits in a byte; a larger one would not compile inside these
    // braces.
    EXPECT_EQ(told[0].m_data, Message('K', 'S', {CLIENT_PLAYER, 0, 0, 0}));
}

TEST_F(SessionLife, AClientAsksTheHostToKickButNeverForTheHost) {
    Open(false);
    // Refused on the client itself: no request goes out for the host to turn down.
    EXPECT_FALSE(Layer().KickPlayerRequest("host"));
    EXPECT_TRUE(Sent('K', 'R').empty());
    ASSERT_TRUE(Layer().KickPlayerRequest("third"));
    const std::vector<CSentMessage> asked = Sent('K', 'R');
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].m_sPlayer, "host");
    EXPECT_EQ(asked[0].m_data, KickRequest("third"));
    // Asking changes nothing in the client's own list. The player goes when the host's 'K' 'S'
    // notice arrives, as the test of kick notices shows.
    EXPECT_TRUE(InSession(THIRD_PLAYER)) << "only the host removes";
}

TEST_F(SessionLife, AKickRequestActsOnlyForALeaderAndAWholeName) {
    Open(true);
    Settings().InitializeSettings();
    // The same bytes are used at the start and at the end, so the permission is the only thing
    // that can turn the refusal into a kick.
    const std::vector<uint8_t> request = KickRequest("third");
    EXPECT_FALSE(Layer().OnKickPlayerRequest(CLIENT_SLOT, request.data(), static_cast<uint32_t>(request.size())));
    EXPECT_TRUE(InSession(THIRD_PLAYER));

    // With the permission granted, the refusals that follow can only come from the name.
    Settings().m_playerPermissions[CLIENT_SLOT].SetSinglePermission(CGamePermission::LEADER, 1);
    std::vector<uint8_t> cut = request;
    cut.pop_back();
    // In turn: a length of 5 with four letters behind it, a whole name that is too long, and the
    // host, whom even a leader cannot remove.
    for (const std::vector<uint8_t>& bad : {cut, KickRequest(std::string(33, 'x')), KickRequest("host")})
        EXPECT_FALSE(Layer().OnKickPlayerRequest(CLIENT_SLOT, bad.data(), static_cast<uint32_t>(bad.size())));
    EXPECT_TRUE(InSession(THIRD_PLAYER));
    EXPECT_TRUE(Layer().OnKickPlayerRequest(CLIENT_SLOT, request.data(), static_cast<uint32_t>(request.size())));
    EXPECT_FALSE(InSession(THIRD_PLAYER));
}

TEST_F(SessionLife, AClientTakesKickNoticesFromTheHostOnly) {
    Open(false);
    MarkReady();
    // Both kinds of notice are queued from another client before one pump, so neither may remove a
    // player or end the session.
    Receive(THIRD_SLOT, Message('K', 'S', {CLIENT_PLAYER, 0, 0, 0}));
    Receive(THIRD_SLOT, Message('K', 'H'));
    Pump();
    EXPECT_TRUE(Net().m_bSessionOpen) << "a client's kick notices are refused";
    EXPECT_EQ(Layer().m_bSessionEndReason, 0);
    Receive(HOST_SLOT, Message('K', 'S', {THIRD_PLAYER, 0, 0, 0}));
    Pump();
    EXPECT_FALSE(InSession(THIRD_PLAYER));
    EXPECT_NE(Log().find("Removing player 11, server support"), std::string::npos) << Log();
    Receive(HOST_SLOT, Message('K', 'H'));
    Pump();
    EXPECT_FALSE(Net().m_bSessionOpen);
    EXPECT_NE(Log().find("Kicked\n"), std::string::npos) << Log();
    // Kept for the connection screen, which says why.
    EXPECT_EQ(Layer().m_bSessionEndReason, 1);
    EXPECT_EQ(Layer().m_nSessionEndReason, CKorvanMessage::SESSION_END_KICKED);
    // No connection screen runs here to take the reason, so the test clears the flag itself.
    Layer().m_bSessionEndReason = 0;
}

TEST_F(SessionLife, AJoiningClientOfAnotherKindIsSentBackWithTheReason) {
    const CString local = CQuorin::GetNetworkVersionString();
    const uint32_t rate = CQuorin::TIMER_UPDATES_PER_SECOND;
    struct Case {
        std::string version;
        uint32_t rate;
        uint8_t deathmatch;
        int32_t reason; // 0: the check passes
        std::string remote;
        std::string log;
    };
    // Each failing row differs from this machine in one value only, so the expected reason does
    // not depend on the order of the checks. The last row matches in everything and must leave the
    // session open. An empty remote text means that it is not compared.
    const Case cases[] = {
        {"v9.9.9", rate, 0, CKorvanMessage::SESSION_END_VERSION, "v9.9.9", "Version mismatch"},
        {static_cast<const char*>(local), rate + 1, 0, CKorvanMessage::SESSION_END_FRAMERATE, std::to_string(rate + 1),
         "Framerate mismatch"},
        {static_cast<const char*>(local), rate, 1, CKorvanMessage::SESSION_END_DEATHMATCH, "", "Deathmatch mismatch"},
        {static_cast<const char*>(local), rate, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        Open(false);
        // Cleared on each pass, or the flag set by the row before could pass for this row's.
        Layer().m_bSessionEndReason = 0;
        // Fixes the local side at 0, so a received flag of 1 is a mismatch and 0 is a match.
        m_game->m_cGameSave.m_bDeathmatch = 0;
        const std::vector<uint8_t> record = Version(c.version, c.rate, c.deathmatch);
        const bool passed = Layer().OnVersionServer(HOST_SLOT, record.data(), static_cast<uint32_t>(record.size()));
        EXPECT_EQ(passed, c.reason == 0) << c.log;
        EXPECT_EQ(Net().m_bSessionOpen != 0, c.reason == 0) << c.log;
        if (c.reason == 0) continue;
        EXPECT_EQ(Layer().m_bSessionEndReason, 1);
        EXPECT_EQ(Layer().m_nSessionEndReason, c.reason);
        if (!c.remote.empty()) {
            EXPECT_EQ(std::string(Layer().m_sSessionEndRemote), c.remote);
        }
        // What is kept as the local side depends on the reason: the rate as decimal text here, the
        // version string for a version mismatch.
        if (c.reason == CKorvanMessage::SESSION_END_FRAMERATE) {
            EXPECT_EQ(std::string(Layer().m_sSessionEndLocal), std::to_string(rate));
        }
        if (c.reason == CKorvanMessage::SESSION_END_VERSION) {
            EXPECT_EQ(Layer().m_sSessionEndLocal, local);
        }
        // Each row looks for wording of its own, so a line logged by an earlier row cannot satisfy
        // it.
        EXPECT_NE(Log().find(c.log), std::string::npos) << Log();
    }
}

TEST_F(SessionLife, AConnectingClientAdoptsTheDeathmatchFlagAndTheExpansion) {
    Open(false);
    // With this flag set, a deathmatch value unlike the local one is taken over. In the test
    // above, the same difference ended the session.
    m_app->m_bPresetConnect = 1;
    m_game->m_cGameSave.m_bDeathmatch = 0;
    m_game->m_bExpansionCampaign = 0;
    const std::vector<uint8_t> record =
        Version(static_cast<const char*>(CQuorin::GetNetworkVersionString()), CQuorin::TIMER_UPDATES_PER_SECOND, 1, 1);
    EXPECT_TRUE(Layer().OnVersionServer(HOST_SLOT, record.data(), static_cast<uint32_t>(record.size())));
    // Switched off straight after the one call that needs it; the refusals below run without it.
    m_app->m_bPresetConnect = 0;
    EXPECT_EQ(m_game->m_cGameSave.m_bDeathmatch, 1);
    EXPECT_EQ(m_game->m_bExpansionCampaign, 1);
    EXPECT_EQ(m_game->m_bExpansionStarted, 1);
    EXPECT_TRUE(Net().m_bSessionOpen);
    // Cut short, or from another client: refused, the session stays.
    EXPECT_FALSE(Layer().OnVersionServer(HOST_SLOT, record.data(), static_cast<uint32_t>(record.size() - 1)));
    // Version and rate would both fail the check, so a session that stays open shows that the
    // sender was refused before the record was acted on.
    const std::vector<uint8_t> other = Version("v0.0.0", 1, 0);
    EXPECT_FALSE(Layer().OnVersionServer(THIRD_SLOT, other.data(), static_cast<uint32_t>(other.size())));
    EXPECT_TRUE(Net().m_bSessionOpen);
}

TEST_F(SessionLife, TheHostSynchronisesAClientsScriptAndRepliesOnlyToTheRequester) {
    Open(true);
    // The reply goes to whoever made the last request. Before OnMultiplayerSynchRequest has stored
    // a slot there is nobody to answer, so the call fails and sends nothing.
    EXPECT_FALSE(Layer().MultiplayerSynchReply()) << "the host's own script has no requester";
    EXPECT_TRUE(Sent('s', 'P').empty());
    // Stores the requester's slot, raises the active flag and puts the question to every client,
    // which shows as an empty player name on the message.
    ASSERT_TRUE(Layer().OnMultiplayerSynchRequest(CLIENT_SLOT));
    EXPECT_EQ(Layer().m_nSynchRequester, CLIENT_SLOT);
    EXPECT_EQ(Layer().m_bSynchActive, 1);
    const std::vector<CSentMessage> asked = Sent('S', 'R');
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].m_sPlayer.IsEmpty()) << "every client";
    EXPECT_EQ(asked[0].m_data, Message('S', 'R', {'5'}));
    ClearSentMessages();
    EXPECT_TRUE(Layer().MultiplayerSynchReply());
    const std::vector<CSentMessage> replied = Sent('s', 'P');
    ASSERT_EQ(replied.size(), 1u);
    EXPECT_EQ(replied[0].m_sPlayer, "client");
    // The reply closes the round: requester and active flag go back to their idle values, so the
    // next reply needs a new request.
    EXPECT_EQ(Layer().m_nSynchRequester, CKorvanMessage::NO_SYNCH_REQUESTER);
    EXPECT_EQ(Layer().m_bSynchActive, 0);

    Open(false);
    // On a client the flag that says the reply has come may be raised by the host alone.
    EXPECT_FALSE(Layer().OnMultiplayerSynchReply(THIRD_SLOT));
    EXPECT_EQ(Layer().m_bSynchReplied, 0);
    EXPECT_TRUE(Layer().OnMultiplayerSynchReply(HOST_SLOT));
    EXPECT_EQ(Layer().m_bSynchReplied, 1);
}

TEST_F(SessionLife, AClientTakesTheHostsTimeOnlyBeyondFiveTicksOrWhenForced) {
    struct Case {
        uint32_t local;
        uint32_t received;
        uint8_t force;
        uint32_t after;
    };
    // The client keeps its own time while the host's lies within five ticks, both ends included:
    // at 1000 it ignores 995 and 1005 but takes 994 and 1006. Force takes even 1003. At 3 the
    // lower bound is 3 - 5, which wraps to 4294967294, so a received 1 lies below it and is taken.
    const Case cases[] = {
        {1000, 1005, 0, 1000}, {1000, 995, 0, 1000}, {1000, 1006, 0, 1006}, {1000, 994, 0, 994},
        {1000, 1003, 1, 1003}, {3, 1, 0, 1}, // the bounds are unsigned: near 0 the lower one wraps and the host's time
                                             // is taken
    };
    for (const Case& c : cases) {
        Open(false);
        MarkReady();
        m_game->m_worldTimer.m_gameTime = c.local;
        // Reset on each pass because an unforced time does not write it.
        Layer().m_nLastTimeJump = 0;
        std::vector<uint8_t> payload;
        for (int i = 0; i < 4; ++i)
            payload.push_back(static_cast<uint8_t>(c.received >> (8 * i)));
        payload.push_back(c.force);
        Receive(HOST_SLOT, Message('T', 't', payload));
        Pump();
        EXPECT_EQ(m_game->m_worldTimer.m_gameTime, c.after) << c.local << " receives " << c.received;
        // Only a forced time records the jump: 1000 to 1003 gives 3, while the unforced step from
        // 1000 to 1006 leaves 0. The cast would turn an unsigned difference below zero into a
        // negative jump.
        EXPECT_EQ(Layer().m_nLastTimeJump, c.force == 1 ? static_cast<int32_t>(c.received - c.local) : 0);
    }
    // Only from the host.
    m_game->m_worldTimer.m_gameTime = 10;
    // The bytes 0, 1, 0, 0 are 256, with force set. From the host that would be taken for certain,
    // so the 10 that stays is due to the sender.
    Receive(THIRD_SLOT, Message('T', 't', {0, 1, 0, 0, 1}));
    Pump();
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, 10u);
}

TEST_F(SessionLife, ProgressOfTheHostCarriesItsCountDown) {
    Open(false);
    CProgressBar& bar = m_app->m_cProgressBar;
    // Start values unlike those in the message, flag 0 against 1 and counter 255 against 77, so
    // that both an ignored and an accepted countdown can be seen.
    bar.m_bTimeoutActive = 0;
    bar.m_nTimeoutCounter = 255;
    const std::vector<uint8_t> fromThird = Progress(40, 1, 77);
    // Accepted as a whole: the third player's progress, target and waiting state are stored, and
    // only its countdown is left out.
    EXPECT_TRUE(Layer().OnProgressBarStatus(THIRD_SLOT, fromThird.data(), static_cast<uint32_t>(fromThird.size())));
    EXPECT_EQ(bar.GetRemoteActionProgress(THIRD_SLOT), 40);
    EXPECT_EQ(bar.GetRemoteActionTarget(THIRD_SLOT), 1000);
    EXPECT_EQ(bar.GetRemoteWaiting(THIRD_SLOT), 1);
    EXPECT_EQ(bar.GetRemoteWaitingReason(THIRD_SLOT), 0xF00123);
    EXPECT_EQ(bar.m_bTimeoutActive, 0) << "a client's count-down is not shown";
    EXPECT_EQ(bar.m_nTimeoutCounter, 255);
    const std::vector<uint8_t> fromHost = Progress(60, 1, 77);
    EXPECT_TRUE(Layer().OnProgressBarStatus(HOST_SLOT, fromHost.data(), static_cast<uint32_t>(fromHost.size())));
    EXPECT_EQ(bar.m_bTimeoutActive, 1);
    EXPECT_EQ(bar.m_nTimeoutCounter, 77);
    EXPECT_EQ(bar.GetRemoteActionProgress(HOST_SLOT), 60);
    // Only whole.
    EXPECT_FALSE(Layer().OnProgressBarStatus(HOST_SLOT, fromHost.data(), static_cast<uint32_t>(fromHost.size() - 1)));
    // One byte too many is refused like one too few. The 99 would show in the stored progress if
    // any part had been read; it stays at 60.
    std::vector<uint8_t> longer = Progress(99, 0, 1);
    longer.push_back(0);
    EXPECT_FALSE(Layer().OnProgressBarStatus(HOST_SLOT, longer.data(), static_cast<uint32_t>(longer.size())));
    EXPECT_EQ(bar.GetRemoteActionProgress(HOST_SLOT), 60);
}

TEST_F(SessionLife, TheHostsNightmareBitsSetTheOptionsAndTheirGlobals) {
    struct Case {
        uint8_t bits;
        uint32_t nightmare, story, gold, experience;
    };
    // Each bit on its own sets one option: 1 nightmare, 2 story, 4 bonus gold, 8 bonus experience.
    // The last two rows set all four and none.
    for (const Case& c : {Case{0x1, 1, 0, 0, 0}, Case{0x2, 0, 1, 0, 0}, Case{0x4, 0, 0, 1, 0}, Case{0x8, 0, 0, 0, 1},
                          Case{0xF, 1, 1, 1, 1}, Case{0x0, 0, 0, 0, 0}}) {
        Open(false);
        const std::vector<uint8_t> message = Message('M', 'N', {c.bits});
        // The length 4 is the whole record: three header bytes and the one byte of bits.
        ASSERT_TRUE(Layer().OnSettingsNightmareMode(HOST_SLOT, message.data(), 4));
        const CGameOptions& options = m_game->m_options;
        EXPECT_EQ(options.m_bNightmareMode, c.nightmare) << int(c.bits);
        EXPECT_EQ(options.m_bStoryMode, c.story) << int(c.bits);
        EXPECT_EQ(options.m_bNightmareBonusGold, c.gold) << int(c.bits);
        EXPECT_EQ(options.m_bNightmareBonusXP, c.experience) << int(c.bits);
        CVariable* story = m_game->m_variables.FindKey("WJ_STORY_MODE");
        CVariable* nightmare = m_game->m_variables.FindKey("WJ_NIGHTMARE_MODE");
        // Asserted because the pointers are used below. Both globals must exist even when their
        // option is off, with the value 0, as in the rows 0x4, 0x8 and 0x0.
        ASSERT_NE(story, nullptr);
        ASSERT_NE(nightmare, nullptr);
        EXPECT_EQ(story->m_intValue, static_cast<int32_t>(c.story));
        EXPECT_EQ(nightmare->m_intValue, static_cast<int32_t>(c.nightmare));
    }
    const std::vector<uint8_t> fromThird = Message('M', 'N', {0x1});
    m_game->m_options.m_bNightmareMode = 0;
    EXPECT_FALSE(Layer().OnSettingsNightmareMode(THIRD_SLOT, fromThird.data(), 4));
    EXPECT_EQ(m_game->m_options.m_bNightmareMode, 0u);
}

TEST_F(SessionLife, TheBlockingSettingsDemandsEndOnTheAnswerOrTheSessionsEnd) {
    Open(false);
    int pumps = 0;
    // The answer comes on the third pump, so the demand passes only if it keeps pumping while it
    // waits. An answer queued beforehand would not show that.
    m_provider->m_onPump = [&] {
        if (++pumps == 3) Receive(HOST_SLOT, Message('M', 'N', {0x2}));
    };
    m_game->m_options.m_bStoryMode = 0;
    EXPECT_TRUE(Layer().DemandSettingsNightmareMode(true));
    EXPECT_EQ(m_game->m_options.m_bStoryMode, 1u);
    EXPECT_EQ(Delivered(HOST_SLOT, 'M', 'n').size(), 1u) << "the demand left while waiting";

    CMultiplayerSettings host;
    host.m_importingOption = 5;
    uint8_t* block = nullptr;
    uint32_t size = 0;
    host.Marshal(&block, &size);
    std::vector<uint8_t> full(block, block + size);
    // Marshal hands over an array that the caller has to delete; its bytes were copied into full
    // first.
    delete[] block;
    pumps = 0;
    // This callback refers to full and pumps by reference, so both must live until it is replaced
    // below.
    m_provider->m_onPump = [&] {
        if (++pumps == 2) Receive(HOST_SLOT, Message('M', 'S', full));
    };
    Settings().m_importingOption = 0;
    EXPECT_TRUE(Layer().DemandFullSettingsFromServer(1));
    EXPECT_EQ(Settings().m_importingOption, 5);

    m_provider->m_onPump = nullptr;
    // With no answer and the connection gone after a few pumps, the demand must return false
    // instead of waiting forever.
    m_provider->m_pumpsLeft = 3;
    EXPECT_FALSE(Layer().DemandSettingsNightmareMode(true)) << "no answer before the session closed";
}

TEST_F(SessionLife, TheHostTakesOverTheObjectsOfPlayersWhoLeft) {
    Open(true);
    // Stands for a client's object: made on this machine, then marked with that player's ID and 77
    // as its number there. The remote object array gets the matching entry for the pair.
    CGameObject* object = Make<CGameSprite>(CPoint(200, 200));
    object->m_remotePlayerID = CLIENT_PLAYER;
    object->m_remoteObjectID = 77;
    m_game->m_remoteObjectArray.Add(CLIENT_PLAYER, 77, object->m_id, 0);
    Layer().m_bDroppedPlayersPending = 0;
    // An entry of 0 is an empty place in the list of dropped players.
    for (int32_t& entry : Layer().m_droppedPlayers)
        entry = 0;
    Layer().m_droppedPlayers[0] = CLIENT_PLAYER;
    EXPECT_TRUE(Layer().PurgeDroppedPlayers());
    // The call returned true although it did nothing, so its result does not tell whether objects
    // changed hands. The pending flag decides that; a listed player is not enough.
    EXPECT_EQ(object->m_remotePlayerID, CLIENT_PLAYER) << "without the pending flag nothing is removed";
    Layer().m_bDroppedPlayersPending = 1;
    EXPECT_TRUE(Layer().PurgeDroppedPlayers());
    // The object stays in the game and passes to the host. The list entry and the pending flag are
    // then cleared, which ends the work for that player.
    EXPECT_EQ(object->m_remotePlayerID, HOST_PLAYER);
    EXPECT_EQ(Layer().m_droppedPlayers[0], 0);
    EXPECT_EQ(Layer().m_bDroppedPlayersPending, 0);
}

TEST_F(SessionLife, ACloseAskedForDuringTheFrameTearsTheGameDownInTheSamePass) {
    Open(false);
    m_game->m_bGameLoaded = 1;
    CMessageHandler& handler = m_app->m_cMessageHandler;
    // A pass with the closing flag down comes first, so the changes after the second pass can be
    // put down to the flag.
    handler.PostAsynchronousUpdate();
    EXPECT_TRUE(Net().m_bSessionOpen) << "nothing asked, nothing done";
    EXPECT_EQ(m_game->m_bGameLoaded, 1);

    Layer().m_bSessionClosing = 1;
    handler.PostAsynchronousUpdate();
    EXPECT_NE(Log().find("Handling deferred shutdown"), std::string::npos) << Log();
    EXPECT_FALSE(Net().m_bSessionOpen);
    EXPECT_EQ(m_game->m_bGameLoaded, 0) << "torn down in the same pass";
    // Both flags are down again when the pass ends, so a later pass finds no close left to handle.
    EXPECT_EQ(Layer().m_bSessionClosing, 0);
    EXPECT_EQ(Layer().m_bSessionClosed, 0);
}

TEST_F(SessionLife, TheLastLockStatusFollowsTheSettingsOnAClientToo) {
    Open(false);
    Settings().m_arbitrationLockStatus = 1;
    m_app->m_cMessageHandler.PostAsynchronousUpdate();
    EXPECT_EQ(m_app->m_cMessageHandler.m_nLastLockStatus, 1);
    // Lowered again for a second pass, because a status that could only rise would pass the first
    // check.
    Settings().m_arbitrationLockStatus = 0;
    m_app->m_cMessageHandler.PostAsynchronousUpdate();
    EXPECT_EQ(m_app->m_cMessageHandler.m_nLastLockStatus, 0);
}

TEST_F(SessionLife, OnlyTheGameStateKindsThatChangeWhatOthersSeeAreImportant) {
    struct Case {
        std::vector<uint8_t> message;
        int important;
    };
    // Only records that start with 0xFF and 'C' can be important, and then the third byte decides:
    // 0, 57 and 58 are, while 2, 59 and 145 are not. The last row has no third byte and must give
    // 0 without reading past its end.
    const Case cases[] = {
        {{3, 'b', 'o', 'b', 2, 'h', 'i'}, 0},
        {{0xFF, 'M', 'S'}, 0},
        {{0xFF, 'C', 59}, 0},
        {{0xFF, 'C', 145}, 0},
        {{0xFF, 'C', 57}, 1},
        {{0xFF, 'C', 0}, 1},
        {{0xFF, 'C', 58}, 1},
        {{0xFF, 'C', 2}, 0},
        {{0xFF, 'C'}, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> copy = c.message;
        EXPECT_EQ(m_app->m_cMessageHandler.ImportantMessage(copy.data(), static_cast<uint32_t>(copy.size())),
                  c.important)
            << int(copy.size() > 2 ? copy[2] : 0);
    }
}

TEST_F(SessionLife, AJoinDuringAFightWaitsThenTheLobbyArbitratesAndTheSettingsGo) {
    Open(true);
    Settings().InitializeSettings();
    m_game->m_bGameLoaded = 1;
    auto* lobby = new CScreenMultiPlayer();
    m_app->m_pEngineMultiPlayer = lobby;
    // The party is in the world view, so the lobby can become the active engine only through the
    // pass under test.
    m_app->m_pActiveEngine = m_app->m_pEngineWorld;
    m_game->m_bPlayerJoined = 1;
    // A running combat counter on the area holds the join back. The joined flag stays set, so a
    // later pass tries again.
    m_area->m_combatCounter = 20;
    CMessageHandler& handler = m_app->m_cMessageHandler;
    handler.PostAsynchronousUpdate();
    EXPECT_EQ(m_game->m_bPlayerJoined, 1) << "the join waits while the party fights";
    EXPECT_TRUE(Sent('M', 'S').empty());
    EXPECT_EQ(lobby->m_nEngineState, 0);

    m_area->m_combatCounter = 0;
    // Both counters are at 0 before the pass that is expected to let the join through.
    m_area->m_battleSongCounter = 0;
    handler.PostAsynchronousUpdate();
    EXPECT_EQ(m_game->m_bPlayerJoined, 0);
    EXPECT_EQ(lobby->m_nEngineState, 1);
    EXPECT_EQ(m_app->m_pActiveEngine, lobby);
    EXPECT_EQ(Settings().m_arbitrationLockStatus, 1);
    // The clients hear where new characters appear, then get the settings for the join.
    // The lobby also makes the host ready as it opens (every character is here), which goes out
    // as settings too.
    EXPECT_EQ(Sent('M', 'S').size(), 3u) << "the clients get the settings";
    EXPECT_TRUE(Settings().GetPlayerReady(HOST_PLAYER));
    // The place where new characters appear is the host's current area, set before the settings go
    // out.
    EXPECT_STREQ(Settings().m_creationLocationArea, m_area->m_resRef.GetResRefStr());
    EXPECT_EQ(Sent('M', 'l').size(), 1u) << "and the lock";

    // With the lobby already arbitrating a further join sends the settings again only.
    ClearSentMessages();
    // Set again by hand because the pass before used it up.
    m_game->m_bPlayerJoined = 1;
    handler.PostAsynchronousUpdate();
    EXPECT_EQ(Sent('M', 'S').size(), 1u);
    EXPECT_TRUE(Sent('M', 'l').empty()) << "the lobby is not opened again";
    // The lobby became the active engine during the test; the pointer is cleared so that it is not
    // still active when the fixture is torn down.
    m_app->m_pActiveEngine = nullptr;
}
