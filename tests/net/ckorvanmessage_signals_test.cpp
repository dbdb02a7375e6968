// The signal queue and the waits: who completes a wait, what stays queued, who is removed
// when silent, and the requests a waiting machine serves.
#include "net/ckorvanmessage.h"

#include <gtest/gtest.h>

#include <functional>

#include "LogCapture.h"
#include "SessionKit.h"
#include "area/cgamecontainer.h"
#include "creature/objcreature.h"
#include "game/careatransitionwait.h"
#include "game/vangame.h"
#include "net/cmultiplayersettings.h"
#include "net/dppeerlog.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenstart.h"

namespace {

// Signals reach the queue in two ways here: Signal() hands one to the handler at once, while
// Receive() leaves it in the sender's incoming messages for a wait to pick up.
class SignalWaits : public CSessionKitTest {
  protected:
    CKorvanMessage& Layer() { return m_app->m_cKorvanMessage; }
    // Returns false when the handler refuses the signal, in which case nothing is queued. A whole
    // signal is five bytes: the header, the kind and the value.
    bool Signal(int slot, uint8_t kind, uint8_t value) {
        const std::vector<uint8_t> m = Message('S', 'S', {kind, value});
        return Layer().OnSignal(slot, m.data(), static_cast<uint32_t>(m.size()));
    }
};

} // namespace

TEST_F(SignalWaits, AHostAloneCompletesAtOnceAndOtherSignalsStayQueued) {
    Open(true, 2);
    // With its one client gone the host has nobody to wait for, so the wait completes although the
    // queue is empty.
    m_app->m_cNetwork.KickPlayer(CLIENT_PLAYER, 1);
    EXPECT_EQ(Layer().NonBlockingWaitForSignal('S', '1'), 1) << "only the host's own slot holds a player";

    Open(true, 2);
    ASSERT_TRUE(Signal(CLIENT_SLOT, 'S', '3'));
    ASSERT_TRUE(Signal(CLIENT_SLOT, 'S', '1'));
    ASSERT_TRUE(Signal(CLIENT_SLOT, 'S', '1'));
    ASSERT_TRUE(Signal(CLIENT_SLOT, 'S', '4'));
    // The queue now holds 3, 1, 1, 4. The head is set to a known place so that the check after the
    // wait can tell whether removing entries moved it.
    Layer().m_nSignalQueueHead = 0;
    // A completed wait takes out each entry that matches and closes the gaps: 3, 1, 1, 4 becomes
    // 3, 4, and the entry at index 2 is marked free.
    EXPECT_EQ(Layer().NonBlockingWaitForSignal('S', '1'), 1);
    EXPECT_EQ(Layer().m_nSignalQueueHead, 0);
    ASSERT_EQ(Layer().SignalQueueCount(), 2) << "both '1' signals went, the others stayed";
    EXPECT_EQ(Layer().m_signalQueueValue[0], '3');
    EXPECT_EQ(Layer().m_signalQueueValue[1], '4');
    EXPECT_EQ(Layer().m_signalQueuePlayer[2], CKorvanMessage::SIGNAL_QUEUE_FREE);
    // The client's second '1' went with the first. Had it stayed, it would complete this later
    // wait before the client had really reached it.
    EXPECT_EQ(Layer().NonBlockingWaitForSignal('S', '1'), 0) << "the next wait needs a new signal";
}

TEST_F(SignalWaits, AHostWaitsForEveryClientAndTakesAWaitingSignalItself) {
    Open(true);
    ASSERT_TRUE(Signal(CLIENT_SLOT, 'S', '2'));
    EXPECT_EQ(Layer().NonBlockingWaitForSignal('S', '2'), 0) << "the third machine is missing";
    // A signal that comes over the network counts one call late: the call that moves it into the
    // queue still returns 0, and the next returns 1. A caller has to treat 0 as "not yet" and call
    // again.
    Receive(THIRD_SLOT, Message('S', 'S', {'S', '2'}));
    EXPECT_EQ(Layer().NonBlockingWaitForSignal('S', '2'), 0) << "this pass takes it into the queue";
    EXPECT_EQ(Layer().NonBlockingWaitForSignal('S', '2'), 1);
    // Completion used up the signals of both clients, so neither is left for another wait with the
    // same kind and value.
    EXPECT_EQ(Layer().SignalQueueCount(), 0);
}

TEST_F(SignalWaits, AClientCountsOnlyTheHostsSignal) {
    Open(false);
    CLogCapture log;
    // The sender is checked when the signal arrives, not when the wait looks at the queue, so a
    // refused signal leaves nothing behind and the wait after it returns 0.
    EXPECT_FALSE(Signal(THIRD_SLOT, 'C', '4')) << "another client cannot complete the wait";
    EXPECT_TRUE(log.HasPart("only the host signals the clients"));
    EXPECT_EQ(Layer().NonBlockingWaitForSignal('C', '4'), 0);
    // The host's signal must be on its way before the blocking call, because nothing else in this
    // test could deliver it once the wait has begun.
    Receive(HOST_SLOT, Message('S', 'S', {'C', '4'}));
    EXPECT_TRUE(Layer().WaitForSignal('C', '4'));
}

TEST_F(SignalWaits, ASilentPlayerIsRemovedLowestSlotFirst) {
    Open(true);
    // Neither client has signalled. A call removes one silent player and returns 1, so a host with
    // two silent clients has to call twice.
    EXPECT_EQ(Layer().KickOutWaitingForSignal('S', '2'), 1);
    EXPECT_NE(Log().find("Removing player 9, didn't respond to signal"), std::string::npos) << Log();
    EXPECT_EQ(m_app->m_cNetwork.FindPlayerLocationByID(CLIENT_PLAYER, 0), -1);
    EXPECT_NE(m_app->m_cNetwork.FindPlayerLocationByID(THIRD_PLAYER, 0), -1) << "one per call";
    EXPECT_EQ(Layer().KickOutWaitingForSignal('S', '2'), 1);
    EXPECT_EQ(m_app->m_cNetwork.FindPlayerLocationByID(THIRD_PLAYER, 0), -1);
    // With both clients removed no signal is needed any more, and the wait completes as it does
    // for a host alone.
    EXPECT_EQ(Layer().NonBlockingWaitForSignal('S', '2'), 1);
}

TEST_F(SignalWaits, OutsideASessionOrWhenItEndsTheWaitsGiveUp) {
    // No session is open yet. 255 is a third answer beside 0 for "not yet" and 1 for "complete",
    // so a caller that tests just for non-zero would take a missing session for success.
    EXPECT_EQ(Layer().NonBlockingWaitForSignal('S', '1'), 255);
    EXPECT_EQ(Layer().KickOutWaitingForSignal('S', '1'), 255);
    EXPECT_FALSE(Layer().WaitForSignal('C', '1'));

    Open(false);
    // The host's connection ends after five pumps without a signal. The blocking wait has to
    // notice this and return false, or it would never come back.
    m_provider->m_pumpsLeft = 5;
    EXPECT_FALSE(Layer().WaitForSignal('C', '1')) << "the host went away during the wait";
    EXPECT_EQ(m_app->m_cNetwork.m_bSessionOpen, 0);
}

TEST_F(SignalWaits, AFullQueueKeepsItsOlderSignals) {
    Open(true);
    CLogCapture log;
    // The values run from 'a' to 't' and start over, so with 24 entries the one at index 20 is 'a'
    // again. Repeated signals from one player each take an entry of their own.
    for (int i = 0; i < CKorvanMessage::m_nSignalQueueSize; ++i)
        ASSERT_TRUE(Signal(CLIENT_SLOT, 'S', static_cast<uint8_t>('a' + i % 20)));
    // This is one signal more than the queue holds. The newcomer is refused, and index 0 still has
    // its 'a', so nothing already waiting is overwritten.
    EXPECT_FALSE(Signal(THIRD_SLOT, 'S', '1'));
    EXPECT_TRUE(log.HasPart("the signal queue is full"));
    EXPECT_EQ(Layer().SignalQueueCount(), 24);
    EXPECT_EQ(Layer().m_signalQueueValue[0], 'a');
    const std::vector<uint8_t> shortSignal = Message('S', 'S', {'S'});
    EXPECT_FALSE(Layer().OnSignal(CLIENT_SLOT, shortSignal.data(), 4));
}

TEST_F(SignalWaits, ARequestForTheEndOfTheGameReadiesTheCreditsAndOnlyTheHostAsks) {
    m_app->m_pEngineStart = new CScreenStart();
    Open(false);
    const std::vector<uint8_t> request = Message('S', 'R', {'6'});
    // A refused request must have no effect at all: the credits flag stays 0 and no signal goes
    // out.
    EXPECT_FALSE(Layer().OnRequestClientSignal(THIRD_SLOT, request.data(), 4));
    EXPECT_EQ(m_app->m_pEngineStart->m_bEndCredits, 0);
    EXPECT_TRUE(Sent('S', 'S').empty());
    // Serving the request does two things: it sets the flag and answers the host with a signal of
    // kind 'S' that carries the requested value, here '6'. A host waiting for 'S' and '6' counts
    // that answer.
    ASSERT_TRUE(Layer().OnRequestClientSignal(HOST_SLOT, request.data(), 4));
    EXPECT_EQ(m_app->m_pEngineStart->m_bEndCredits, 1);
    const std::vector<CSentMessage> signals = Sent('S', 'S');
    ASSERT_EQ(signals.size(), 1u);
    EXPECT_STREQ(signals[0].m_sPlayer, "host");
    EXPECT_EQ(signals[0].m_data, Message('S', 'S', {'S', '6'}));
}

TEST_F(SignalWaits, PollingTakesTheLowestSlotsMessageWithItsHeader) {
    Open(true);
    // The third machine's message is received first on purpose. The poll goes by slot and not by
    // arrival, so the client's message still comes out ahead of it.
    Receive(THIRD_SLOT, Message('R', 'D', {1, 2}));
    Receive(CLIENT_SLOT, Message('R', 'D', {1, 2, 3}));
    int slot = -1;
    uint32_t length = 0;
    uint8_t* message = Layer().PollSpecificMessageType('R', 'D', slot, length);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(slot, CLIENT_SLOT);
    // Three header bytes and three of payload: the length counts the header, and the payload
    // starts at message + 3.
    EXPECT_EQ(length, 6u);
    // The poll hands over a copy that the caller must release with DeleteCopyMessage.
    CNetwork::DeleteCopyMessage(message);
    message = Layer().PollSpecificMessageType('R', 'D', slot, length);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(slot, THIRD_SLOT);
    CNetwork::DeleteCopyMessage(message);
    EXPECT_EQ(Layer().PollSpecificMessageType('R', 'D', slot, length), nullptr);
    // The slot still held THIRD_SLOT from the poll before, so the -1 was written by the poll that
    // found nothing.
    EXPECT_EQ(slot, -1);
}

TEST_F(SignalWaits, AWaitingMachineServesOneRequestOfEachKindInOrder) {
    Open(true);
    // Two resource demands and one full-settings demand from the client, a dialogue request,
    // which a waiting host refuses.
    Receive(CLIENT_SLOT, Message('R', 'D', {0xF7, 0x03, 0, 0, 'W', 'M'}));
    Receive(CLIENT_SLOT, Message('R', 'D', {0xF7, 0x03, 0, 0, 'W', 'M'}));
    Receive(THIRD_SLOT, Message('M', 'D'));
    Receive(THIRD_SLOT, Message('D', 'R', {0}));
    // The demands carry their type as a word with the lowest byte first: F7 03 00 00 is 0x3F7, or
    // 1015, and the name follows it. Both must match what is served here.
    Serve("WM", 1015, "world map bytes");
    Layer().HandleBlockingMessages();
    EXPECT_EQ(Layer().m_bInBlockingWait, 0);
    // The client's second demand stays in its incoming messages and is answered in the next pass,
    // which brings the count to 2.
    EXPECT_EQ(Delivered(CLIENT_SLOT, 'R', 'R').size(), 1u) << "one demand per kind and pass";
    EXPECT_EQ(Delivered(THIRD_SLOT, 'M', 'S').size(), 1u);
    // The third machine's two messages are of different kinds, so a single pass takes both.
    EXPECT_EQ(m_app->m_cNetwork.m_pSlidingWindow[THIRD_SLOT].IncomingCount(), 0);
    Layer().HandleBlockingMessages();
    EXPECT_EQ(Delivered(CLIENT_SLOT, 'R', 'R').size(), 2u);
    const std::vector<std::vector<uint8_t>> answers = Delivered(THIRD_SLOT, 'D', 'r');
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], Message('D', 'r', {CKorvanMessage::DIALOG_REFUSED}));
    // The refusal is an answer and nothing more; the request must not leave the dialogue lock set
    // on a host that is busy waiting.
    EXPECT_EQ(m_game->m_multiplayerSettings.m_bDialogLocked, 0);
}

// The host kicks this client while one of its waits holds the frame (a save's, a rest's, a
// resource's, an area transition's, the lobby's...): the kick comes just before the host's
// connection ends, and every wait takes it, ends, and leaves the session ended as a kick with its
// reason, not as a connection lost. Each wait of a client that pumps the network is here.
TEST_F(SignalWaits, AKickEndsEveryWaitWithItsReason) {
    // What the waits of the party and the lobby wait on: a character of the host's in slot 1, a
    // chest of the host's to swap an item with, and the lobby with slot 2 this client's to fill.
    CGameSprite* member = Make<CGameSprite>(CPoint(120, 120));
    member->m_bGlobal = 1;
    ASSERT_TRUE(m_game->SetCharacterSlot(1, member->m_id));
    auto* chest = Make<CGameContainer>(CPoint(40, 40), CGameObject::LIST_BACK);
    chest->m_remotePlayerID = HOST_PLAYER;
    chest->m_remoteObjectID = 321;
    // The entry links the host's id 321 to the chest's local id, and the chest carries the same
    // player and remote id. Both sides have to agree for the swap to be a matter for the host.
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, 321, chest->m_id, 0);
    CMultiplayerSettings& settings = m_game->m_multiplayerSettings;
    auto* lobby = new CScreenMultiPlayer();
    m_app->m_pEngineMultiPlayer = lobby;
    // Run again by each lobby case, since the session is reopened for every row and an earlier row
    // initialises the settings anew.
    const auto lobbyWaits = [&] {
        lobby->m_nEngineState = 1;
        settings.m_characterControllers[2] = CLIENT_PLAYER;
        settings.m_characterStatus[2] = CMultiplayerSettings::CHARSTATUS_NO_CHARACTER;
        settings.m_playerPermissions[CLIENT_SLOT].SetSinglePermission(CGamePermission::MODIFY_CHARS, 1);
    };
    // Each row starts one wait and checks its own result; what the kick must leave behind is the
    // same for all of them and is checked in the loop. The functions capture locals of this test
    // by reference, so they must not outlive it.
    const struct {
        const char* wait;
        std::function<void(CKorvanMessage&)> run;
    } waits[] = {
        {"a signal", [](CKorvanMessage& layer) { EXPECT_FALSE(layer.WaitForSignal('C', '1')); }},
        {"passes for a signal",
         [](CKorvanMessage& layer) {
             // A pass may say "not yet" or "no session" depending on when the kick is taken. Only
             // 1 would be wrong, because the signal never came.
             for (int pass = 0; pass < 3; ++pass)
                 EXPECT_NE(layer.NonBlockingWaitForSignal('C', '4'), 1);
         }},
        {"a save's or a rest's pass", [](CKorvanMessage& layer) { layer.HandleBlockingMessages(); }},
        {"a resource",
         [](CKorvanMessage& layer) { EXPECT_FALSE(layer.DemandResourceFromServer("WORLD", 1015, 1, 1, 0)); }},
        {"a character's record",
         [](CKorvanMessage& layer) { EXPECT_FALSE(layer.DemandCharacterSlot(0, 1, HOST_SLOT)); }},
        {"a character's state",
         [&](CKorvanMessage& layer) {
             settings.InitializeSettings();
             // The character must belong to another player, or this client would have no state to
             // ask for.
             settings.m_characterControllers[1] = HOST_PLAYER;
             layer.UpdateDemandCharacters(0, 1, 0, 0);
         }},
        {"the settings", [](CKorvanMessage& layer) { EXPECT_FALSE(layer.DemandFullSettingsFromServer(1)); }},
        {"the story settings", [](CKorvanMessage& layer) { EXPECT_FALSE(layer.DemandSettingsNightmareMode(true)); }},
        {"an item swap",
         [&](CKorvanMessage& layer) {
             CItem* hand = nullptr;
             uint32_t why = 0;
             // A player with the right to trade asks, and waits for the answer.
             settings.m_playerPermissions[CLIENT_SLOT].SetSinglePermission(CGamePermission::PURCHASING, 1);
             EXPECT_EQ(layer.SwapItemRequest(CKorvanMessage::SWAP_ITEM_GROUND, chest->m_id, 0, hand, why, 1, 0, 0), 0);
         }},
        {"the party's arrival in an area",
         [](CKorvanMessage&) { CAreaTransitionWait("map", CString("AR0100")).WaitForParty(); }},
        {"an area transition's end",
         [](CKorvanMessage&) { CAreaTransitionWait("map", CString("AR0100")).WaitForCompletion(); }},
        {"the lobby's party",
         [&](CKorvanMessage&) {
             lobbyWaits();
             EXPECT_FALSE(lobby->DownloadParty());
         }},
        {"the lobby's answer for a slot",
         [&](CKorvanMessage&) {
             lobbyWaits();
             lobby->SetModifiedCharacterSlot(2);
             lobby->UpdateModifyCharacterPanel();
             // The wait ended without an answer, so the slot must not look as if the character had
             // been granted.
             EXPECT_EQ(settings.GetCharacterStatus(2), CMultiplayerSettings::CHARSTATUS_NO_CHARACTER);
         }},
    };
    for (const auto& c : waits) {
        SCOPED_TRACE(c.wait);
        Open(false);
        // The host's lines are charged to its log budget, where earlier tests left theirs.
        dppeerlog::Reset();
        // The log keeps the lines of earlier rows. Searching from this point on stops an older
        // "Kicked" from passing for this row's.
        const size_t logged = Log().size();
        // The kick is queued before the wait starts, so it is the wait's own pumping that has to
        // find it, in the one pump that is left before the connection ends.
        Receive(HOST_SLOT, Message('K', 'H'));
        // The host's connection is gone after the pump that brings the kick.
        m_provider->m_pumpsLeft = 1;
        c.run(Layer());
        EXPECT_EQ(m_app->m_cNetwork.m_bSessionOpen, 0);
        EXPECT_EQ(Layer().m_bSessionEndReason, 1);
        // The reason must be recorded before the lost connection is dealt with. In the other order
        // the player would be told of a dropped connection instead of the kick.
        EXPECT_EQ(Layer().m_nSessionEndReason, CKorvanMessage::SESSION_END_KICKED);
        const std::string log = Log().substr(logged);
        EXPECT_NE(log.find("Kicked"), std::string::npos) << log;
        EXPECT_EQ(CScreenConnection::TakeSessionEndCause(), "The host removed you from the game.");
    }
}
