// Chat lines, the dialogue lock, pause, rest, the weather word and a client's time step between
// the three machines of the session kit.
#include "LogCapture.h"
#include "SessionKit.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "rules/cruletables.h"
#include "screens/vanscreenchapter.h"
#include "screens/vanscreenworld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fixture plays one machine at a time on a single m_app and m_game: Open picks the role, host
// or client. What the other machines send is fed in either through Receive and Pump or straight
// into a handler of CKorvanMessage, and what this machine sends is read back from the list of sent
// messages. Several tests switch role halfway and feed the bytes one role produced to the other,
// so both ends are held to the same layout.
class GameFlowBetweenMachines : public CSessionKitTest {
  protected:
    CKorvanMessage& Layer() { return m_app->m_cKorvanMessage; }
    CMultiplayerSettings& Settings() { return m_game->m_multiplayerSettings; }
    CScreenWorld& World() { return *m_app->m_pEngineWorld; }
    // A chat line as it travels.
    static std::vector<uint8_t> ChatLine(const std::string& name, const std::string& text) {
        // Each string goes as one length byte and then its characters without a terminator: "al"
        // saying "hi" is 2 'a' 'l' 2 'h' 'i'. The cast keeps the low eight bits, so a name or text
        // for this helper must stay within 255 characters.
        std::vector<uint8_t> line = {static_cast<uint8_t>(name.size())};
        line.insert(line.end(), name.begin(), name.end());
        line.push_back(static_cast<uint8_t>(text.size()));
        line.insert(line.end(), text.begin(), text.end());
        return line;
    }
    // The chat buffer's lines as "name|text".
    std::vector<std::string> ChatShown() {
        std::vector<std::string> lines;
        for (int i = 0; i < Layer().m_cChatBuffer.GetCount(); ++i) {
            CString name, text;
            Layer().m_cChatBuffer.GetLine(i, name, text);
            lines.push_back(std::string(name) + "|" + std::string(text));
        }
        return lines;
    }
    // The untyped messages waiting to go, with the player each is for (empty: everybody).
    std::vector<CSentMessage> ChatSent() const {
        // A chat line starts with its name's length where a typed message has 0xFF, and the first
        // byte is all that tells them apart here. A name of 255 characters would therefore be
        // passed over.
        std::vector<CSentMessage> found;
        for (const CSentMessage& out : SentMessages())
            if (!out.m_data.empty() && out.m_data[0] != 0xFF) found.push_back(out);
        return found;
    }
    // Opens the session with this machine ready, so that the pump hands it the typed messages.
    void OpenReady(bool hosting) {
        Open(hosting);
        // The ready list holds player ids, not slot numbers. The id is read after Open, so that it
        // is the one in force for the role just opened.
        Settings().m_readyPlayers[0] = m_app->m_cNetwork.m_idLocalPlayer;
    }
    void Grant(int slot, int permission, uint8_t value) {
        Settings().m_playerPermissions[slot].SetSinglePermission(permission, value);
    }
    // Lowest byte first, whatever the byte order of the machine running the test: 901 is 0x385 and
    // becomes 85 03 00 00. The cast to unsigned comes before the shift, so a negative value gives
    // its two's complement bytes.
    static std::vector<uint8_t> Int32(int32_t value) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
        return bytes;
    }
    // Puts fields of different widths one after another in wire order. A braced part such as {255}
    // is a list with that one byte in it, not a vector of 255 bytes.
    static std::vector<uint8_t> Join(std::vector<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> all;
        for (const std::vector<uint8_t>& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }
};

} // namespace

TEST_F(GameFlowBetweenMachines, OutsideASessionAChatLineStaysHere) {
    CString line("hello");
    ASSERT_TRUE(Layer().SendChatMessage(line, 0));
    // Open was not called, so there is no session. The typed text does not appear at all: the
    // buffer gets a fixed reply with an empty name, and the call still reports success.
    EXPECT_EQ(ChatShown(), std::vector<std::string>{"|You talking to me?"});
    EXPECT_TRUE(ChatSent().empty());
}

TEST_F(GameFlowBetweenMachines, ALineNamingAVisiblePlayerGoesToThatPlayerOnly) {
    Open(false);
    struct Case {
        const char* line;
        int noName;
        const char* to;    // the one addressee, or "" for everybody
        const char* shown; // the name part here and on the wire
        const char* text;
    };
    // The part before the first colon counts as an address when it is the name of a player. "12"
    // and "nobody" are not, so those lines go to everybody with the colon and the words before it
    // kept, whereas "third:" is cut from the text. With noName set the name part is empty, on the
    // wire as well.
    const Case cases[] = {
        {"third:meet me at the well", 0, "third", "^0xFFFFFFFF[client->third]^-", "meet me at the well"},
        {"12:30 at the inn", 0, "", "client", "12:30 at the inn"},
        {"nobody:there", 0, "", "client", "nobody:there"},
        {"a plain line", 1, "", "", "a plain line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Both lists are emptied for each case, because the checks below expect exactly one shown
        // line and one sent message.
        Layer().m_cChatBuffer.ClearMessages();
        ClearSentMessages();
        CString line(c.line);
        ASSERT_TRUE(Layer().SendChatMessage(line, c.noName));
        EXPECT_EQ(ChatShown(), std::vector<std::string>{std::string(c.shown) + "|" + c.text});
        const std::vector<CSentMessage> sent = ChatSent();
        // A line for everybody is one message too, with an empty addressee, not one message for
        // each player.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(std::string(sent[0].m_sPlayer), c.to);
        EXPECT_EQ(sent[0].m_data, ChatLine(c.shown, c.text));
    }
}

TEST_F(GameFlowBetweenMachines, AReceivedLineShowsTheNameOfTheSlotItCameFrom) {
    Open(false);
    struct Case {
        int slot;
        std::vector<uint8_t> line;
        const char* shown; // "" for a line dropped
    };
    // The text length still says 5 while four characters remain; the longer line says 5 and has
    // six. The two lengths must account for the message exactly, so both are dropped.
    std::vector<uint8_t> cut = ChatLine("third", "hello");
    cut.pop_back();
    std::vector<uint8_t> longer = ChatLine("third", "hello");
    longer.push_back('!');
    // The slot decides the name and the name in the line gives way to it: "alice" from the host's
    // slot is shown as "host". In a private line just the part before the arrow is replaced, so
    // "host->client" from the third slot becomes "third->client". A line from this machine's own
    // slot, or from slot 5 where no player sits, is dropped.
    const Case cases[] = {
        {THIRD_SLOT, ChatLine("third", "hello"), "third|hello"},
        {THIRD_SLOT, ChatLine("host", "I am the host"), "third|I am the host"},
        {THIRD_SLOT, ChatLine("", "nameless"), "third|nameless"},
        {THIRD_SLOT, ChatLine("^0xFFFFFFFF[host->client]^-", "psst"), "^0xFFFFFFFF[third->client]^-|psst"},
        {HOST_SLOT, ChatLine("alice", "hi"), "host|hi"},
        {THIRD_SLOT, cut, ""},
        {THIRD_SLOT, longer, ""},
        {CLIENT_SLOT, ChatLine("client", "from myself"), ""},
        {5, ChatLine("ghost", "boo"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Layer().m_cChatBuffer.ClearMessages();
        // A new capture for each case, so that the count of one below belongs to this line alone.
        CLogCapture log;
        const bool taken = Layer().OnChatMessage(c.slot, c.line.data(), static_cast<uint32_t>(c.line.size()));
        if (*c.shown == '\0') {
            EXPECT_FALSE(taken);
            EXPECT_TRUE(ChatShown().empty());
            EXPECT_EQ(log.Lines().size(), 1u);
        } else {
            EXPECT_TRUE(taken);
            EXPECT_EQ(ChatShown(), std::vector<std::string>{c.shown});
        }
    }
}

TEST_F(GameFlowBetweenMachines, ThePumpHandsAChatLineToTheBuffer) {
    // Open is enough here: a chat line is untyped, and being ready matters for the typed messages.
    Open(true);
    Receive(CLIENT_SLOT, ChatLine("client", "ready when you are"));
    Pump();
    EXPECT_EQ(ChatShown(), std::vector<std::string>{"client|ready when you are"});
}

TEST_F(GameFlowBetweenMachines, TheHostShowsTheNoticeOfAKickedPlayersDepartureUnderItsName) {
    OpenReady(true);
    m_app->m_cNetwork.m_sLeaveText = "has left the game";
    CLogCapture log;
    ASSERT_TRUE(m_app->m_cNetwork.KickPlayer(CLIENT_PLAYER, 0));
    Pump();
    EXPECT_EQ(ChatShown(), std::vector<std::string>{"client|has left the game"});
    // The notice bears the name of a player who has just been removed, and it must still come
    // through as a line of that player and not be turned away.
    EXPECT_FALSE(log.HasPart("refused"));
    // The departed player's slot sends nothing more that is shown.
    Layer().m_cChatBuffer.ClearMessages();
    // Given to the handler directly with the old slot number. No player is behind that slot any
    // more, so the line is dropped like one from a slot never taken.
    const std::vector<uint8_t> late = ChatLine("client", "still here?");
    EXPECT_FALSE(Layer().OnChatMessage(CLIENT_SLOT, late.data(), static_cast<uint32_t>(late.size())));
    EXPECT_TRUE(ChatShown().empty());
}

TEST_F(GameFlowBetweenMachines, TheHostAnswersDialogueRequestsByTheLockAndThePermission) {
    Open(true);
    Grant(CLIENT_SLOT, CGamePermission::DIALOG, 0);
    Grant(THIRD_SLOT, CGamePermission::DIALOG, 1);
    // Sends one request from the slot and returns the answer code, the byte after the three header
    // bytes. Clearing first keeps earlier answers out of the count. Without exactly one answer of
    // four bytes the result is -1, which no byte read from a message can equal.
    const auto answer = [this](int slot, uint8_t kind) -> int {
        ClearSentMessages();
        EXPECT_TRUE(Layer().OnDialogRequestToServer(slot, Message('D', 'R', {kind}).data(), 4));
        const std::vector<CSentMessage> replies = Sent('D', 'r');
        if (replies.size() != 1 || replies[0].m_data.size() != 4) return -1;
        CString name;
        m_app->m_cNetwork.GetRawPlayerName(slot, name);
        EXPECT_EQ(replies[0].m_sPlayer, name) << "the answer goes to the requester";
        return replies[0].m_data[3];
    };
    EXPECT_EQ(answer(CLIENT_SLOT, 1), CKorvanMessage::DIALOG_NOT_PERMITTED) << "a talk without DIALOG";
    EXPECT_EQ(Settings().m_bDialogLocked, 0);
    EXPECT_EQ(answer(CLIENT_SLOT, 0), CKorvanMessage::DIALOG_PERMITTED) << "a script's conversation needs none";
    // The lock records the player's id, not the slot the request came from.
    EXPECT_EQ(Settings().m_dialogHolder, CLIENT_PLAYER);
    // The third player has the permission, so the refusal comes from the lock alone. The two codes
    // keep these cases apart: NOT_PERMITTED for the missing right, REFUSED for a lock that is
    // taken.
    EXPECT_EQ(answer(THIRD_SLOT, 1), CKorvanMessage::DIALOG_REFUSED) << "another holds the lock";
    EXPECT_EQ(Layer().SendDialogRequestToServer(1), CKorvanMessage::DIALOG_NOT_PERMITTED) << "the host asking";

    // Only the holder gives it back.
    ASSERT_TRUE(Layer().OnCancelDialogRequestToServer(THIRD_SLOT, Message('D', 'C', {1}).data(), 4));
    // The handler returned true for the third player as well: the message is well formed and is
    // accepted, it just has no effect because its sender is not the holder.
    EXPECT_EQ(Settings().m_dialogHolder, CLIENT_PLAYER);
    ASSERT_TRUE(Layer().OnCancelDialogRequestToServer(CLIENT_SLOT, Message('D', 'C', {1}).data(), 4));
    EXPECT_EQ(Settings().m_bDialogLocked, 0);

    EXPECT_EQ(Layer().SendDialogRequestToServer(1), CKorvanMessage::DIALOG_PERMITTED);
    EXPECT_EQ(Settings().m_dialogHolder, HOST_PLAYER);
    // For its own request the host gets NOT_PERMITTED when the lock is held, even by itself, where
    // another machine would be answered REFUSED. While paused it gets REFUSED like the others, as
    // the end of this test shows.
    EXPECT_EQ(Layer().SendDialogRequestToServer(1), CKorvanMessage::DIALOG_NOT_PERMITTED) << "held by the host";

    // Paused, or inside a blocking wait, the host refuses.
    Layer().CancelDialogRequestToServer();
    EXPECT_EQ(Settings().m_bDialogLocked, 0);
    Layer().m_bInBlockingWait = 1;
    EXPECT_EQ(answer(THIRD_SLOT, 1), CKorvanMessage::DIALOG_REFUSED);
    Layer().m_bInBlockingWait = 0;
    World().m_bPaused = 1;
    EXPECT_EQ(answer(THIRD_SLOT, 1), CKorvanMessage::DIALOG_REFUSED);
    EXPECT_EQ(Layer().SendDialogRequestToServer(0), CKorvanMessage::DIALOG_REFUSED);
    World().m_bPaused = 0;
    // None of the refusals above may leave the lock taken behind it.
    EXPECT_EQ(Settings().m_bDialogLocked, 0);
}

TEST_F(GameFlowBetweenMachines, AGrantNobodyCollectsIsGivenBackOnTheSixthFrame) {
    // On the host: its own grant, not used, frees the lock.
    OpenReady(true);
    ASSERT_EQ(Layer().SendDialogRequestToServer(0), CKorvanMessage::DIALOG_PERMITTED);
    // The grant was made before the first Pump, so these are frames one to five of its life and
    // the Pump after the check is the sixth.
    for (int frame = 1; frame <= 5; ++frame)
        Pump();
    EXPECT_EQ(Settings().m_bDialogLocked, 1) << "five frames kept";
    Pump();
    EXPECT_EQ(Settings().m_bDialogLocked, 0);
    EXPECT_EQ(Layer().m_bDialogRequestPending, 0);

    // On a client: the received answer lies uncollected; the sixth frame tells the host.
    OpenReady(false);
    // A client cannot decide by itself: the first call sends the request and returns
    // REQUESTPENDING. Callers poll with the same call, and while an answer is outstanding the poll
    // must not send a second request.
    ASSERT_EQ(Layer().SendDialogRequestToServer(1), CKorvanMessage::DIALOG_REQUESTPENDING);
    ASSERT_EQ(Sent('D', 'R').size(), 1u);
    EXPECT_EQ(Layer().SendDialogRequestToServer(1), CKorvanMessage::DIALOG_REQUESTPENDING);
    EXPECT_EQ(Sent('D', 'R').size(), 1u) << "asked once";
    Receive(HOST_SLOT, Message('D', 'r', {1}));
    Pump();
    ASSERT_EQ(Layer().m_bDialogReplyReceived, 1);
    // The Pump that delivered the answer was frame one, hence the start at 2. The check stands
    // before each Pump, so nothing may have gone out after frames one to five, and the sixth sends
    // the cancellation.
    for (int frame = 2; frame <= 6; ++frame) {
        EXPECT_TRUE(Sent('D', 'C').empty()) << "frame " << frame;
        Pump();
    }
    ASSERT_EQ(Sent('D', 'C').size(), 1u);
    EXPECT_EQ(Sent('D', 'C')[0].m_data, Message('D', 'C', {1}));
    EXPECT_EQ(Layer().m_bDialogRequestPending, 0);

    // A grant collected in time is the answer of the poll.
    ClearSentMessages();
    ASSERT_EQ(Layer().SendDialogRequestToServer(1), CKorvanMessage::DIALOG_REQUESTPENDING);
    Receive(HOST_SLOT, Message('D', 'r', {1}));
    Pump();
    // This poll takes the answer, which ends the waiting. The eight frames that follow are more
    // than the limit of six, so a count still running would show up as a cancellation.
    EXPECT_EQ(Layer().SendDialogRequestToServer(1), CKorvanMessage::DIALOG_PERMITTED);
    for (int frame = 0; frame < 8; ++frame)
        Pump();
    EXPECT_TRUE(Sent('D', 'C').empty());
}

TEST_F(GameFlowBetweenMachines, TheHostAsksAnIdleHolderToUseOrGiveBackTheLock) {
    Open(true);
    Settings().m_bDialogLocked = 1;
    Settings().m_dialogHolder = CLIENT_PLAYER;
    // DIALOG_IDLE_UPDATES steps pass in silence and the next one asks. The counter then starts
    // again from 0, so the holder has a full period before the next question.
    for (int update = 0; update < CScreenWorld::DIALOG_IDLE_UPDATES; ++update)
        World().GameFlowStep();
    EXPECT_TRUE(Sent('D', 'K').empty());
    World().GameFlowStep();
    ASSERT_EQ(Sent('D', 'K').size(), 1u);
    EXPECT_EQ(Sent('D', 'K')[0].m_sPlayer, CString("client"));
    EXPECT_EQ(Settings().m_dialogIdleCounter, 0);

    // A holder who left loses it.
    Settings().m_dialogHolder = 55;
    // No player of the session has the id 55. There is nobody to ask, so the host frees the lock
    // itself.
    ASSERT_TRUE(Layer().DialogRequestKillOrUse());
    EXPECT_EQ(Settings().m_bDialogLocked, 0);

    // The client asked gives it back unless a conversation runs there.
    Open(false);
    // This input mode stands for a running conversation. The question is still accepted, but
    // nothing is sent, and the lock stays with the client.
    m_game->m_cGameSave.SetInputMode(CMachineStates::INPUT_MODE_OTHER);
    ASSERT_TRUE(Layer().OnDialogRequestKillOrUse(HOST_SLOT, Message('D', 'K').data(), 3));
    EXPECT_TRUE(Sent('D', 'C').empty());
    m_game->m_cGameSave.SetInputMode(0xFFFFFFFF);
    ASSERT_TRUE(Layer().OnDialogRequestKillOrUse(HOST_SLOT, Message('D', 'K').data(), 3));
    EXPECT_EQ(Sent('D', 'C').size(), 1u);
}

TEST_F(GameFlowBetweenMachines, APauseRequestChangesTheHostOnlyTowardsTheOtherState) {
    Open(true);
    Grant(CLIENT_SLOT, CGamePermission::PAUSING, 1);
    Grant(THIRD_SLOT, CGamePermission::PAUSING, 0);
    World().m_bPaused = 0;
    m_game->m_worldTimer.m_active = 1;
    struct Case {
        int slot;
        uint8_t wanted;
        uint8_t locked;
        uint8_t pausedAfter;
    };
    // The order matters, since the pause state carries over from case to case. The first three
    // must leave the host running, so that the last one, with the permission and a free lock, is a
    // real change.
    const Case cases[] = {
        {CLIENT_SLOT, 0, 0, 0}, // the state the host is in
        {THIRD_SLOT, 1, 0, 0},  // no PAUSING
        {CLIENT_SLOT, 1, 1, 0}, // the dialogue lock held
        {CLIENT_SLOT, 1, 0, 1},
    };
    for (const Case& c : cases) {
        // One number tells the cases apart in a failure: slot 2 wanting a pause with the lock held
        // reads 211.
        SCOPED_TRACE(c.slot * 100 + c.wanted * 10 + c.locked);
        ClearSentMessages();
        Settings().m_bDialogLocked = c.locked;
        // The payload is the reason, 7, and then the state wanted. The handler returns true even
        // when it turns the request down; false is kept for messages it drops.
        EXPECT_TRUE(Layer().OnPauseRequestToServer(c.slot, Message('Q', 'R', {7, c.wanted}).data(), 5));
        EXPECT_EQ(World().m_bPaused, c.pausedAfter);
        // The clock flag is the reverse of the pause flag, and both must change together. One
        // announcement goes out when the pause is carried out and none otherwise, so pausedAfter
        // serves as the expected count too.
        EXPECT_EQ(m_game->m_worldTimer.m_active, c.pausedAfter == 0 ? 1 : 0);
        EXPECT_EQ(Sent('Q', 'A').size(), c.pausedAfter);
    }
    // The announcement names the requester and the reason.
    const std::vector<CSentMessage> announced = Sent('Q', 'A');
    // The list is cleared at the start of each case, not at its end, so the last case's
    // announcement is still here.
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].m_data, Message('Q', 'A', Join({{0, 1}, Int32(CLIENT_PLAYER), {7, 1, 0}})));
    EXPECT_TRUE(announced[0].m_sPlayer.IsEmpty()) << "for everybody";
}

TEST_F(GameFlowBetweenMachines, AForcedPauseAnnouncementPassesThroughTheOppositeState) {
    Open(false);
    // Paused with the clock left running: only a change that is carried out stops it.
    World().m_bPaused = 1;
    m_game->m_worldTimer.m_active = 1;
    // After the header come the hard pause, the state, four bytes of player id, the reason, the
    // force flag and the pause lock: 3 + 2 + 4 + 3 = 12 bytes. This one asks for the paused state
    // the client is already in, without force.
    const std::vector<uint8_t> unforced = Message('Q', 'A', Join({{1, 1}, Int32(HOST_PLAYER), {0, 0, 3}}));
    ASSERT_TRUE(Layer().OnPauseAnnounceStatus(HOST_SLOT, unforced.data(), 12));
    EXPECT_EQ(m_game->m_worldTimer.m_active, 1) << "the state held: nothing done";
    // The hard pause and the lock value are taken over even though the state itself did not
    // change.
    EXPECT_EQ(World().m_bHardPaused, 1);
    EXPECT_EQ(World().m_bPauseLocked, 3);
    // Again the state the client is in, but with the force flag set. The client has to leave the
    // pause and enter it anew, and it is the entering that stops the clock.
    const std::vector<uint8_t> forced = Message('Q', 'A', Join({{0, 1}, Int32(HOST_PLAYER), {0, 1, 0}}));
    ASSERT_TRUE(Layer().OnPauseAnnounceStatus(HOST_SLOT, forced.data(), 12));
    EXPECT_EQ(World().m_bPaused, 1);
    EXPECT_EQ(m_game->m_worldTimer.m_active, 0);
    const std::vector<uint8_t> resume = Message('Q', 'A', Join({{0, 0}, Int32(HOST_PLAYER), {0, 0, 0}}));
    ASSERT_TRUE(Layer().OnPauseAnnounceStatus(HOST_SLOT, resume.data(), 12));
    EXPECT_EQ(World().m_bPaused, 0);
    EXPECT_EQ(m_game->m_worldTimer.m_active, 1);
    EXPECT_TRUE(SentMessages().empty()) << "a client announces nothing";
}

TEST_F(GameFlowBetweenMachines, AClientsRestIsTheHostsAndEveryMachineRestsOnce) {
    Open(false);
    const uint32_t start = m_game->m_worldTimer.m_gameTime;
    // On a client RestParty reports success once the request is sent; the party has not rested
    // yet.
    ASSERT_EQ(m_game->RestParty(CKorvanMessage::REST_NO_DREAM, 3, 1, 0, 20), 1);
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, start) << "nothing rests before the host says so";
    const std::vector<CSentMessage> requests = Sent('r', 'R');
    ASSERT_EQ(requests.size(), 1u);
    // The arguments after the dream travel in the order they were given: 3 in four bytes, 1 and 0
    // in one byte each, 20 in four. With the header that makes 13 bytes.
    const std::vector<uint8_t> request = Message('r', 'R', Join({Int32(3), {1, 0}, Int32(20)}));
    EXPECT_EQ(requests[0].m_data, request);
    EXPECT_EQ(requests[0].m_sPlayer, CString("host"));

    // The host, busy, keeps the rest for later; once free it rests and announces (a new game's
    // dream counter: no dream).
    Open(true);
    SetGameVariable(CVanGame::DREAM_GLOBAL, -1);
    Settings().m_bDialogLocked = 1;
    ASSERT_TRUE(Layer().OnRestRequest(CLIENT_SLOT, request.data(), 13));
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, start);
    // Each step of the game flow tries the kept rest again. It must stay kept while the lock is
    // held and be forgotten once carried out, or the party would rest at every step.
    World().GameFlowStep();
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, start) << "still busy";
    Settings().m_bDialogLocked = 0;
    World().GameFlowStep();
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, start + static_cast<uint32_t>(CRuleTables::TIME_RESTING));
    World().GameFlowStep();
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, start + static_cast<uint32_t>(CRuleTables::TIME_RESTING))
        << "rested once";
    const std::vector<CSentMessage> announced = Sent('r', 'A');
    ASSERT_EQ(announced.size(), 1u);
    // The announcement is the request's payload with one byte for the dream in front, so 14 bytes;
    // 255 means no dream.
    const std::vector<uint8_t> announcement = Message('r', 'A', Join({{255}, Int32(3), {1, 0}, Int32(20)}));
    EXPECT_EQ(announced[0].m_data, announcement);

    // The client applies the host's rest without asking again nor moving its own clock.
    Open(false);
    // Read again, because the host's part of the test moved the clock of this same game object.
    const uint32_t clientTime = m_game->m_worldTimer.m_gameTime;
    ASSERT_TRUE(Layer().OnRestAnnounceStatus(HOST_SLOT, announcement.data(), 14));
    EXPECT_EQ(Layer().m_bApplyingRest, 0);
    EXPECT_TRUE(SentMessages().empty());
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, clientTime);
}

// The host's rest carries the dream it chose; a client takes that dream as its counter, and a
// rest without one leaves the counter.
TEST_F(GameFlowBetweenMachines, TheHostsRestCarriesItsDream) {
    m_app->m_pEngineChapter = new CScreenChapter();
    // A 2DA with its signature and default value but no rows.
    Serve("DRMTXT1", 1012, "2DA V1.0\n0\n");
    SetGameVariable(CVanGame::CHAPTER_GLOBAL, 2);
    Open(true);
    SetGameVariable(CVanGame::DREAM_GLOBAL, 0);
    // The caller passes REST_NO_DREAM, yet the host chooses for itself: with the counter at 0 in
    // chapter 2 the announcement carries dream 1.
    ASSERT_EQ(m_game->RestParty(CKorvanMessage::REST_NO_DREAM, 3, 0, 0, 0), 1);
    const std::vector<CSentMessage> announced = Sent('r', 'A');
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].m_data, Message('r', 'A', Join({{1}, Int32(3), {0, 0}, Int32(0)})));

    EXPECT_EQ(m_game->m_bDreamShown, 1) << "the host showed its dream";
    Open(false);
    SetGameVariable(CVanGame::DREAM_GLOBAL, 0);
    // The host's part set this flag on the same game object. It has to be cleared, or the last
    // check could not tell whether the client chose a dream of its own.
    m_game->m_bDreamShown = 0;
    const std::vector<uint8_t> none = Message('r', 'A', Join({{255}, Int32(3), {0, 0}, Int32(0)}));
    ASSERT_TRUE(Layer().OnRestAnnounceStatus(HOST_SLOT, none.data(), static_cast<uint32_t>(none.size())));
    EXPECT_EQ(GameVariable(CVanGame::DREAM_GLOBAL, -100), 0);
    ASSERT_TRUE(Layer().OnRestAnnounceStatus(HOST_SLOT, announced[0].m_data.data(),
                                             static_cast<uint32_t>(announced[0].m_data.size())));
    EXPECT_EQ(GameVariable(CVanGame::DREAM_GLOBAL, -100), 1);
    EXPECT_EQ(m_game->m_bDreamShown, 0) << "the host's dream, not one chosen here";
    EXPECT_TRUE(SentMessages().empty());
}

TEST_F(GameFlowBetweenMachines, AClientsTimeStepOverNineHundredTicksGoesToTheHost) {
    Open(false);
    const uint32_t start = m_game->m_worldTimer.m_gameTime;
    m_game->m_worldTimer.AddCurrentTime(900);
    EXPECT_TRUE(SentMessages().empty());
    m_game->m_worldTimer.AddCurrentTime(901);
    // Checked after both calls, so the step of 900 did not move the client's clock either: it is
    // neither applied nor sent. The step of 901 is sent to the host and not applied here.
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, start);
    const std::vector<CSentMessage> steps = Sent('T', 'c');
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].m_data, Message('T', 'c', Int32(901)));

    OpenReady(true);
    // The client's player leads conversations, whose actions move the clock.
    m_game->m_multiplayerSettings.m_playerPermissions[CLIENT_SLOT].SetSinglePermission(CGamePermission::DIALOG, 1);
    const uint32_t hostStart = m_game->m_worldTimer.m_gameTime;
    // The bytes the client produced are handed to the host unchanged, so this also proves that the
    // two sides agree on the layout.
    Receive(CLIENT_SLOT, steps[0].m_data);
    Pump();
    // The host adds the whole step to its own clock and then sends its time to everybody in one
    // message, the client that asked included.
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, hostStart + 901);
    const std::vector<CSentMessage> synch = Sent('T', 't');
    ASSERT_EQ(synch.size(), 1u) << "the clients follow";
    EXPECT_TRUE(synch[0].m_sPlayer.IsEmpty());
}

TEST_F(GameFlowBetweenMachines, MessagesFromTheWrongMachineOrOfTheWrongSizeAreDroppedWithOneLine) {
    struct Case {
        const char* what;
        bool hosting; // the machine receiving
        int slot;     // the sender
        std::vector<uint8_t> message;
    };
    // The ten bytes a rest request and a rest announcement share. The announcement needs the dream
    // byte as well, so this payload alone makes the "rest announcement cut" case one byte short.
    const std::vector<uint8_t> rest = Join({Int32(1), {0, 0}, Int32(0)});
    // Each known message here is wrong in one respect: the receiving machine's role, the sender or
    // the length. The pause announcements have their full nine payload bytes, so it is the sender
    // or the receiver that gets them dropped, not the size.
    const Case cases[] = {
        {"request on a client", false, THIRD_SLOT, Message('D', 'R', {0})},
        {"request of the host itself", true, HOST_SLOT, Message('D', 'R', {0})},
        {"request cut short", true, CLIENT_SLOT, Message('D', 'R')},
        {"answer from another client", false, THIRD_SLOT, Message('D', 'r', {1})},
        {"answer on the host", true, CLIENT_SLOT, Message('D', 'r', {1})},
        {"lock question from a client", false, THIRD_SLOT, Message('D', 'K')},
        {"pause request longer", true, CLIENT_SLOT, Message('Q', 'R', {0, 1, 2})},
        {"pause announcement from a client", false, THIRD_SLOT, Message('Q', 'A', std::vector<uint8_t>(9, 1))},
        {"pause announcement on the host", true, CLIENT_SLOT, Message('Q', 'A', std::vector<uint8_t>(9, 1))},
        {"rest request on a client", false, HOST_SLOT, Message('r', 'R', rest)},
        {"rest announcement from a client", false, THIRD_SLOT, Message('r', 'A', Join({{255}, rest}))},
        {"rest announcement cut", false, HOST_SLOT, Message('r', 'A', rest)},
        {"weather from a client", false, THIRD_SLOT, Message('W', 'w', {1, 0})},
        {"weather on the host", true, CLIENT_SLOT, Message('W', 'w', {1, 0})},
        {"time step on a client", false, HOST_SLOT, Message('T', 'c', Int32(5000))},
        {"time step cut", true, CLIENT_SLOT, Message('T', 'c', {1, 2})},
        {"unknown subtype", true, CLIENT_SLOT, Message('Q', 'z', {0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The session is opened anew for each case, so nothing a previous message might have
        // changed can hide or cause a failure.
        Open(c.hosting);
        World().m_bPaused = 0;
        m_game->m_worldTimer.m_active = 1;
        const uint32_t time = m_game->m_worldTimer.m_gameTime;
        CLogCapture log;
        // The tests above mostly call single handlers; this goes through the function that picks
        // the handler by subtype, which must also turn away a subtype it does not know.
        EXPECT_FALSE(Layer().OnGameFlowMessage(c.slot, c.message.data(), static_cast<uint32_t>(c.message.size())));
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(SentMessages().empty());
        EXPECT_EQ(World().m_bPaused, 0);
        EXPECT_EQ(m_game->m_worldTimer.m_gameTime, time);
        EXPECT_EQ(Settings().m_bDialogLocked, 0);
        // A message that is dropped must not end the session.
        EXPECT_TRUE(m_app->IsMultiplayer());
    }
}
