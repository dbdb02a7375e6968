// The message handler's routing by comm type and controller, and the pump that runs the local
// queue and rebuilds, checks and runs received game-state messages.
#include "net/cmessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "WorldTest.h"
#include "area/cgametrigger.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"
#include "net/cmessagedialog.h"
#include "net/cmessageitem.h"
#include "net/cmessagestore.h"
#include "net/cmessageworld.h"
#include "object/cgameaigame.h"

namespace {

// A message of a given comm type with a 4-byte wire form, counting its runs.
class CProbeMessage : public CMessage {
  public:
    CProbeMessage(int16_t commType, int32_t targetId, int* runs)
        : CMessage(targetId, targetId), m_commType(commType), m_pRuns(runs) {}
    int16_t GetCommType() const override { return m_commType; }
    uint8_t GetMsgSubType() const override { return 7; }
    void MarshalMessage(uint8_t** data, uint32_t* length) override {
        *data = new uint8_t[4]{1, 2, 3, 4};
        *length = 4;
    }
    void Run() override { ++*m_pRuns; }

    int16_t m_commType;
    int* m_pRuns;
};

// Where a message went: run here, and the messages handed to the network object with their
// addressee (empty for all) and flags.
struct CRouted {
    int m_runs = 0;
    std::vector<std::string> m_sent;
    bool operator==(const CRouted&) const = default;
};

class MessageRouting : public CWorldTest {
  protected:
    enum Case { LOCAL_ONLY, NO_SESSION, CONTROLLED_HERE, CONTROLLED_ELSEWHERE };

    void SetUp() override {
        CWorldTest::SetUp();
        m_target = Make<CGameTrigger>(CPoint(10, 10));
    }

    // Every message in the players' windows: "name flags" (flags in hex).
    std::vector<std::string> TakeSent() {
        std::vector<std::string> sent;
        CNetwork& network = m_app->m_cNetwork;
        bool broadcastSeen = false;
        for (int slot = 0; slot < CNetwork::MAX_PLAYERS; ++slot) {
            while (cnetworkwindow_queueentry_st* entry = network.m_pSlidingWindow[slot].RemoveFromOutgoingQueue()) {
                const bool all = (entry->flags & CNetwork::SEND_ALL_PLAYERS) != 0;
                CString name;
                network.GetRawPlayerName(slot, name);
                char line[64];
                std::snprintf(line, sizeof line, "%s %x", all ? "" : static_cast<const char*>(name),
                              entry->flags & ~CNetwork::SEND_JOINING_PLAYERS);
                if (!all || !broadcastSeen) sent.push_back(line);
                broadcastSeen = broadcastSeen || all;
                delete[] entry->data;
                delete entry;
            }
        }
        return sent;
    }

    CRouted Route(int16_t commType, Case where) {
        if (where == CONTROLLED_HERE || where == CONTROLLED_ELSEWHERE) OpenSession(false);
        m_target->m_remotePlayerID = where == CONTROLLED_ELSEWHERE ? HOST_PLAYER : CLIENT_PLAYER;
        CRouted routed;
        m_app->m_cMessageHandler.AddMessage(new CProbeMessage(commType, m_target->m_id, &routed.m_runs),
                                            where == LOCAL_ONLY ? 1 : 0);
        routed.m_sent = TakeSent();
        Pump();
        return routed;
    }

    CGameTrigger* m_target = nullptr;
};

} // namespace

TEST_F(MessageRouting, EachCommTypeRunsHereOrGoesOutAsTheMatrixSays) {
    const std::vector<std::string> none;
    const std::vector<std::string> toHost = {"host 200"};
    const std::vector<std::string> toAll = {" 300"};
    struct Row {
        int16_t commType;
        CRouted localOnly, alone, here, elsewhere;
    };
    const Row rows[] = {
        {CMessage::SEND, {1, none}, {1, none}, {1, none}, {0, toHost}},
        {CMessage::BROADCAST, {1, none}, {1, none}, {1, toAll}, {1, none}},
        {CMessage::BROADCAST_OTHERS, {0, none}, {0, none}, {0, toAll}, {0, none}},
        {CMessage::BROADCAST_FORCED, {1, none}, {1, none}, {1, toAll}, {1, toAll}},
        {CMessage::BROADCAST_FORCED_OTHERS, {0, none}, {0, none}, {0, toAll}, {0, toAll}},
        {CMessage::PASS_THROUGH, {1, none}, {1, none}, {1, none}, {1, none}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.commType);
        m_app->m_cNetwork.m_bSessionOpen = 0;
        EXPECT_EQ(Route(row.commType, LOCAL_ONLY), row.localOnly);
        EXPECT_EQ(Route(row.commType, NO_SESSION), row.alone);
        EXPECT_EQ(Route(row.commType, CONTROLLED_HERE), row.here);
        EXPECT_EQ(Route(row.commType, CONTROLLED_ELSEWHERE), row.elsewhere);
        m_app->m_cNetwork.m_bSessionOpen = 0;
    }
}

TEST_F(MessageRouting, AnInvalidCommTypeOrAMissingTargetIsDeletedUnrun) {
    int runs = 0;
    CMessageHandler& handler = m_app->m_cMessageHandler;
    EXPECT_EQ(handler.AddMessage(new CProbeMessage(0, m_target->m_id, &runs), 0), -1);
    EXPECT_EQ(handler.AddMessage(new CProbeMessage(7, m_target->m_id, &runs), 0), -1);
    EXPECT_EQ(handler.AddMessage(new CProbeMessage(CMessage::SEND, -1, &runs), 0), -1) << "alone too";
    OpenSession(true);
    EXPECT_EQ(handler.AddMessage(new CProbeMessage(CMessage::SEND, 0x7FFF7FFF, &runs), 0), -1) << "target gone";
    Pump();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(MessageRouting, ASendForADepartedControllerGoesToTheHostOrRunsOnTheHost) {
    int runs = 0;
    CMessageHandler& handler = m_app->m_cMessageHandler;
    OpenSession(false);
    m_target->m_remotePlayerID = 33; // left the session
    EXPECT_EQ(handler.AddMessage(new CProbeMessage(CMessage::SEND, m_target->m_id, &runs), 0), 0);
    EXPECT_EQ(TakeSent(), std::vector<std::string>({"host 200"}));

    OpenSession(true);
    EXPECT_EQ(handler.AddMessage(new CProbeMessage(CMessage::SEND, m_target->m_id, &runs), 0), 0);
    EXPECT_TRUE(TakeSent().empty());
    Pump();
    EXPECT_EQ(runs, 1) << "the host took the departed player's object over";

    // A controller id that is a loaded area's is nobody to hand it to.
    m_area->m_areaId = 33;
    EXPECT_EQ(handler.AddMessage(new CProbeMessage(CMessage::SEND, m_target->m_id, &runs), 0), -1);
    Pump();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(TakeSent().empty());
}

// An object under player 0 is no machine's yet: one of a game a client builds from the host's file
// (its objects go to their controllers once the game is built) or one being torn down with it.
// Sent, it would reach the host under a pair no machine knows, which the host refuses; it stays
// here, where the host keeps its own.
TEST_F(MessageRouting, ASendForAnObjectOfNoPlayerYetRunsHereAndIsNotSent) {
    int runs = 0;
    CMessageHandler& handler = m_app->m_cMessageHandler;
    for (const bool hosting : {false, true}) {
        for (const int32_t remote : {0x30002, -1}) {
            SCOPED_TRACE(testing::Message() << (hosting ? "host" : "client") << ", remote id " << remote);
            OpenSession(hosting);
            m_target->m_remotePlayerID = 0;
            m_target->m_remoteObjectID = remote;
            EXPECT_EQ(handler.AddMessage(new CProbeMessage(CMessage::SEND, m_target->m_id, &runs), 0), 0);
            EXPECT_TRUE(TakeSent().empty());
            const int before = runs;
            Pump();
            EXPECT_EQ(runs, before + 1);
        }
    }
}

// ---- The pump.// ---- The pump.

namespace {

class MessagePump : public MessageRouting {
  protected:
    static constexpr int32_t STRANGER_PLAYER = 11; // a third machine's player

    void SetUp() override {
        MessageRouting::SetUp();
        OpenSession(false);
        m_app->m_cNetwork.AddPlayerToList(STRANGER_PLAYER, "stranger", 0, 1);
        m_target->m_remotePlayerID = HOST_PLAYER;
        m_target->m_remoteObjectID = 0x30002;
        m_game->m_remoteObjectArray.Add(HOST_PLAYER, 0x30002, m_target->m_id, 0);
        SetReady(true);
    }
    void SetReady(bool ready) { m_game->m_multiplayerSettings.m_readyPlayers[0] = ready ? CLIENT_PLAYER : 0; }
    // A message as the transport files it in the sender's window.
    void Deliver(int32_t sender, const std::vector<uint8_t>& bytes) {
        CNetwork& network = m_app->m_cNetwork;
        const int slot = network.FindPlayerLocationByID(sender, 1);
        network.m_pSlidingWindow[slot].AddToIncomingQueue(sender, network.m_idLocalPlayer,
                                                          CNetwork::CreateCopyMessage(bytes.data(), bytes.size()),
                                                          static_cast<unsigned>(bytes.size()));
    }
    // The highlight timer message for the region (its host pair), ticks 5.
    static std::vector<uint8_t> Highlight(uint8_t subtype = CMessageSetDrawPoly::MSG_SUBTYPE) {
        return {0xFF, 'C', subtype, HOST_PLAYER, 0, 0, 0, 0x02, 0, 0x03, 0, 5, 0};
    }
};

} // namespace

TEST_F(MessagePump, AReceivedMessageRunsOnlyFromTheControllerOrTheHost) {
    Deliver(STRANGER_PLAYER, Highlight());
    Pump();
    EXPECT_EQ(m_target->m_drawPoly, 0) << "a third machine neither hosts nor controls the region";
    Deliver(HOST_PLAYER, Highlight());
    Pump();
    EXPECT_EQ(m_target->m_drawPoly, 5);
}

// An area's battle song is started by whoever's creature attacked first there, and its message
// names the area by the area's script object, which the host controls: another player may start it
// while a creature of his lives in that area and fights there (an enemy within its sight), no more
// often than the song can start again; for nothing else the script object names. A song while his
// creature fights nobody, or while the song plays on, is a late word of a fight and changes nothing
// without a refusal; one from a player without a living creature there is refused.
TEST_F(MessagePump, AnAreasBattleSongComesFromAPlayerWhoseCreatureFightsThere) {
    CGameAIArea* script = Make<CGameAIArea>(CPoint(0, 0), CGameObject::LIST_BACK);
    script->m_remotePlayerID = HOST_PLAYER;
    script->m_remoteObjectID = 0x40002;
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, 0x40002, script->m_id, 0);
    const std::vector<uint8_t> song = {0xFF, 'C', CMessageStartCombatMusic::MSG_SUBTYPE, HOST_PLAYER, 0, 0, 0, 0x02, 0,
                                       0x04, 0};
    std::vector<uint8_t> highlight = Highlight();
    highlight[9] = 0x04; // the script object's pair
    struct Heard {
        bool plays;
        bool refused;
        bool operator==(const Heard&) const = default;
    };
    // The song from the sender with the area's battle counter at counter: whether it played, and
    // whether a refusal was logged.
    const auto hear = [&](int32_t sender, int32_t counter = 0) {
        m_area->m_nCurrentSong = -1;
        m_area->m_battleSongCounter = counter;
        CLogCapture log;
        Deliver(sender, song);
        Pump();
        return Heard{m_area->m_nCurrentSong == 3, log.HasPart("refused")};
    };
    const Heard plays{true, false}, quiet{false, false}, refused{false, true};
    EXPECT_EQ(hear(STRANGER_PLAYER), refused) << "no creature of the third machine's is there";
    CGameSprite* guest = Make<CGameSprite>(CPoint(60, 60));
    guest->m_remotePlayerID = STRANGER_PLAYER;
    guest->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
    EXPECT_EQ(hear(STRANGER_PLAYER), quiet) << "his creature fights nobody";
    CGameSprite* wolf = Make<CGameSprite>(CPoint(90, 60));
    wolf->m_remotePlayerID = HOST_PLAYER;
    wolf->m_typeAI.m_enemyAlly = CAIObjectType::EA_ENEMY;
    EXPECT_EQ(hear(STRANGER_PLAYER), plays) << "an enemy is upon his creature";
    EXPECT_EQ(hear(STRANGER_PLAYER, CGameArea::BATTLE_SONG_COUNTER), quiet) << "the song plays on already";
    EXPECT_EQ(hear(STRANGER_PLAYER, CGameArea::BATTLE_SONG_RESTART), plays) << "the song may start again";
    wolf->m_pos = CPoint(60 + guest->GetVisualRange() + 10, 60);
    EXPECT_EQ(hear(STRANGER_PLAYER), quiet) << "the enemy is beyond his creature's sight";
    wolf->m_pos = CPoint(90, 60);
    wolf->m_derivedStats.SetGeneralState(CGameSprite::STATE_DEAD);
    EXPECT_EQ(hear(STRANGER_PLAYER), quiet) << "the enemy lies dead";
    wolf->m_derivedStats.SetGeneralState(0);
    EXPECT_EQ(hear(HOST_PLAYER, CGameArea::BATTLE_SONG_COUNTER), plays) << "the host's, as ever";
    guest->m_derivedStats.SetGeneralState(CGameSprite::STATE_DEAD);
    EXPECT_EQ(hear(STRANGER_PLAYER), refused) << "his creature there lies dead";
    guest->m_derivedStats.SetGeneralState(0);
    CLogCapture log;
    Deliver(STRANGER_PLAYER, highlight);
    Pump();
    EXPECT_TRUE(log.HasPart("refused")) << "nothing else about the script object is the third machine's to say";
    guest->m_remotePlayerID = HOST_PLAYER;
    EXPECT_EQ(hear(STRANGER_PLAYER), refused) << "the creature there is no longer his";
}

// A guest whose creature stands alone in the host's area and repeats the battle song does not
// hold the area in combat: the host may save once its own fight is over.
TEST_F(MessagePump, AStrangersRepeatedSongDoesNotKeepTheHostFromSaving) {
    OpenSession(true);
    m_app->m_cNetwork.AddPlayerToList(STRANGER_PLAYER, "stranger", 0, 1);
    m_game->m_multiplayerSettings.m_readyPlayers[0] = HOST_PLAYER;
    CGameAIArea* script = Make<CGameAIArea>(CPoint(0, 0), CGameObject::LIST_BACK);
    script->m_remotePlayerID = HOST_PLAYER;
    script->m_remoteObjectID = 0x40002;
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, 0x40002, script->m_id, 0);
    CGameSprite* guest = Make<CGameSprite>(CPoint(60, 60));
    guest->m_remotePlayerID = STRANGER_PLAYER;
    guest->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
    const std::vector<uint8_t> song = {0xFF, 'C', CMessageStartCombatMusic::MSG_SUBTYPE, HOST_PLAYER, 0, 0, 0, 0x02, 0,
                                       0x04, 0};
    m_area->m_battleSongCounter = 0;
    m_area->m_combatCounter = 0;
    // A song every update, for longer than the song would last twice over.
    for (int update = 0; update < 2 * CGameArea::BATTLE_SONG_COUNTER; ++update) {
        Deliver(STRANGER_PLAYER, song);
        Pump();
        m_area->UpdateMusic();
    }
    EXPECT_EQ(m_area->m_combatCounter, 0);
    uint32_t why = 0;
    EXPECT_EQ(m_area->CanSaveGame(why, 1, 1), 1) << "refused with " << std::hex << why;
}

TEST_F(MessagePump, HeartbeatsUnknownSubtypesAndLettersAreDropped) {
    const std::vector<std::vector<uint8_t>> dropped = {
        Highlight(CMessageHeartbeat::MSG_SUBTYPE), Highlight(200), {0xFF, 'Z', 'a', 1, 2, 3}, {0xFF, 'C'}};
    for (const std::vector<uint8_t>& bytes : dropped)
        Deliver(HOST_PLAYER, bytes);
    Pump();
    EXPECT_EQ(m_target->m_drawPoly, 0);
    EXPECT_FALSE(m_app->m_cNetwork.PeekMessage()) << "every message was taken";
    EXPECT_TRUE(TakeSent().empty()) << "nothing is answered";
}

TEST_F(MessagePump, UntilReadyOnlyTheSettingsVersionCharacterRecordAndChatAreHandled) {
    SetReady(false);
    Deliver(HOST_PLAYER, Highlight());
    Deliver(HOST_PLAYER, {4, 'h', 'o', 's', 't', 5, 'h', 'e', 'l', 'l', 'o'});
    Deliver(HOST_PLAYER, {4, 'h', 'o', 's', 't', 9, 'c', 'u', 't'}); // cut short: dropped
    std::vector<uint8_t> settings = {0xFF, 'M', 'S'};
    uint8_t* block = nullptr;
    uint32_t length = 0;
    CMultiplayerSettings host;
    host.m_readyPlayers[3] = CLIENT_PLAYER;
    host.m_importingOption = 2;
    host.Marshal(&block, &length);
    settings.insert(settings.end(), block, block + length);
    delete[] block;
    Deliver(HOST_PLAYER, settings);
    Pump();
    EXPECT_EQ(m_target->m_drawPoly, 0) << "dropped before the player is ready";
    EXPECT_EQ(m_game->m_multiplayerSettings.m_importingOption, 2) << "the settings are taken";
    EXPECT_TRUE(m_game->m_multiplayerSettings.GetPlayerReady(CLIENT_PLAYER));
    EXPECT_EQ(m_app->m_cKorvanMessage.m_cChatBuffer.GetCount(), 1);
    // Ready now: the next one runs.
    Deliver(HOST_PLAYER, Highlight());
    Pump();
    EXPECT_EQ(m_target->m_drawPoly, 5);
}

TEST_F(MessagePump, AHandlerThatClosesTheSessionEndsThePass) {
    // The area flags from the host run, then the session is gone: the rest stays queued.
    class CClosingMessage : public CMessage {
      public:
        CClosingMessage() : CMessage(-1, -1) {}
        int16_t GetCommType() const override { return PASS_THROUGH; }
        void Run() override { g_pQuorin->m_cNetwork.m_bSessionOpen = 0; }
    };
    Deliver(HOST_PLAYER, Highlight());
    m_app->m_cMessageHandler.AddMessage(new CClosingMessage(), 0);
    Pump();
    EXPECT_EQ(m_target->m_drawPoly, 0) << "the local queue closed the session before anything was received";
    m_app->m_cNetwork.m_bSessionOpen = 1;
    EXPECT_TRUE(m_app->m_cNetwork.PeekMessage());
    Pump();
    EXPECT_EQ(m_target->m_drawPoly, 5);
}

TEST(MessageFactory, EveryLandedClassIsBuiltByItsOwnSubtype) {
    int built = 0;
    for (int subtype = 0; subtype <= CMessageHandler::LAST_RECEIVED_SUBTYPE; ++subtype) {
        CMessage* message = CMessageHandler::CreateMessage(static_cast<uint8_t>(subtype));
        if (message == nullptr) continue;
        EXPECT_EQ(message->GetMsgSubType(), subtype);
        EXPECT_EQ(message->GetMsgType(), 'C');
        EXPECT_EQ(message->m_targetId, -1);
        ++built;
        delete message;
    }
    EXPECT_GE(built, 120);
    std::unique_ptr<CMessage> morale(CMessageHandler::CreateMessage(137));
    EXPECT_NE(morale, nullptr) << "the morale reset is received like the others";
    EXPECT_EQ(CMessageHandler::CreateMessage(200), nullptr);
}

TEST(MessageFactory, TheRenumberedClassesTakeTheirSubtypesAndCommTypes) {
    struct Row {
        CMessage* message;
        uint8_t subtype;
        int16_t commType;
    };
    const Row rows[] = {
        {new CMessageDoorOpen(0, -1, -1), 18, CMessage::SEND},
        {new CMessageDoorStatus(nullptr, -1, -1), 19, CMessage::BROADCAST_FORCED},
        {new CMessageSetDialogWait(0, -1, -1, -1), 40, CMessage::SEND},
        {new CMessageUnlock(0, -1, -1), 63, CMessage::SEND},
        {new CMessageSetDrawPoly(0, -1, -1), 42, CMessage::BROADCAST_FORCED_OTHERS},
        {new CMessageContainerStatus(0, 0, 0, -1, -1), 14, CMessage::BROADCAST_FORCED},
        {new CMessageSetPath(0, nullptr, 0, 0, {}, -1, -1), 49, CMessage::SEND},
        {new CMessageSetAreaFlag(0, 0, -1, -1), 142, CMessage::BROADCAST_FORCED_OTHERS},
        {new CMessageExploreArea({}, -1, -1), 111, CMessage::BROADCAST},
        {new CMessageUseItemCharges(0, 0, -1, -1), 88, CMessage::SEND},
        {new CMessageStartSong(0, 0, -1, -1), 144, CMessage::BROADCAST_FORCED},
        {new CMessageStoreDemand({}, true, -1, -1), 96, CMessage::BROADCAST_FORCED},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.message->GetMsgSubType(), row.subtype);
        EXPECT_EQ(row.message->GetCommType(), row.commType) << int(row.subtype);
        delete row.message;
    }
}
