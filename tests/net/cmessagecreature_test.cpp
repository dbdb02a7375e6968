// Creature messages on the wire: a clairvoyance viewer sent by the machine that controls the
// creature and read by another one, a creature's update sent to the other machines, and an effect sent
// to the machine that controls its target.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "LogCapture.h"
#include "SpriteWorldTest.h"
#include "area/cpathsearch.h"
#include "effect/cgameeffect.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"

namespace {

class ClairvoyanceWire : public CSpriteWorldTest {
  protected:
    static constexpr int32_t REMOTE_ID = 0x00070002;
};

// The body behind the typed header the transport adds.
std::vector<uint8_t> Received(CMessage& message) {
    uint8_t* data = nullptr;
    uint32_t length = 0;
    message.MarshalMessage(&data, &length);
    std::vector<uint8_t> received = {CMessage::MSG_TYPE_CMESSAGE, CMessageAddClairvoyance::MSG_SUBTYPE, 0};
    received.insert(received.end(), data, data + length);
    delete[] data;
    return received;
}

} // namespace

TEST_F(ClairvoyanceWire, TheReceiverFindsItsCopyOfTheCreatureAndTheViewedPoint) {
    CGameSprite* seer = Creature(CPoint(10, 10));
    seer->m_remotePlayerID = CLIENT_PLAYER;
    seer->m_remoteObjectID = REMOTE_ID;
    CMessageAddClairvoyance sent(CLIENT_PLAYER, CPoint(-3, 700), 450, seer->m_id, seer->m_id);
    const std::vector<uint8_t> body = Received(sent);
    ASSERT_EQ(body.size(), 3 + CMessageAddClairvoyance::WIRE_LENGTH);

    // On the receiving machine the same creature has its own handle.
    CGameSprite* copy = Creature(CPoint(20, 20));
    m_game->m_remoteObjectArray.Add(CLIENT_PLAYER, REMOTE_ID, copy->m_id, 0);
    CMessageAddClairvoyance received(CLIENT_PLAYER, CPoint(), 0, -1, -1);
    ASSERT_TRUE(received.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size())));
    EXPECT_EQ(received.m_targetId, copy->m_id);
    EXPECT_EQ(received.m_point, CPoint(-3, 700));
    EXPECT_EQ(received.m_duration, 450);
    EXPECT_EQ(received.m_senderPlayerId, CLIENT_PLAYER);

    // A creature the receiver does not know names nobody, so running it drops it.
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID, copy->m_id, 0);
    seer->m_remotePlayerID = HOST_PLAYER + CLIENT_PLAYER;
    CMessageAddClairvoyance unknown(CLIENT_PLAYER, CPoint(5, 5), 10, seer->m_id, seer->m_id);
    const std::vector<uint8_t> strange = Received(unknown);
    ASSERT_TRUE(received.UnmarshalMessage(strange.data(), static_cast<uint32_t>(strange.size())));
    EXPECT_EQ(received.m_targetId, -1);
}

TEST_F(ClairvoyanceWire, AShortMessageChangesNothing) {
    CGameSprite* seer = Creature(CPoint(10, 10));
    CMessageAddClairvoyance sent(CLIENT_PLAYER, CPoint(64, 48), 90, seer->m_id, seer->m_id);
    std::vector<uint8_t> body = Received(sent);
    body.pop_back();
    CMessageAddClairvoyance received(CLIENT_PLAYER, CPoint(1, 2), 3, 4, 4);
    EXPECT_FALSE(received.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size())));
    EXPECT_EQ(received.m_point, CPoint(1, 2));
    EXPECT_EQ(received.m_duration, 3);
    EXPECT_EQ(received.m_targetId, 4);
}

// The other machines learn of an escape and of its end: the escaping flag keeps the creature out
// of conversations there too.
TEST_F(ClairvoyanceWire, TheEscapeMessagesSetAndClearTheEscapingFlag) {
    CGameSprite* runner = Creature(CPoint(10, 10));
    CMessageEscapeArea(runner->m_id, runner->m_id).Run();
    EXPECT_EQ(runner->m_bEscapingArea, 1);
    EXPECT_EQ(runner->CheckDialogWait(), 0);
    CMessageStopEscapeArea(runner->m_id, runner->m_id).Run();
    EXPECT_EQ(runner->m_bEscapingArea, 0);
    // A target that is gone is passed over.
    CMessageEscapeArea(0x00070002, runner->m_id).Run();
}

namespace {

// A creature controlled on the host, and the copy of it a client knows through its control
// table; what the host marshals, the client reads onto the copy.
class SpriteUpdateWire : public CSpriteWorldTest {
  protected:
    static constexpr int32_t REMOTE_ID = 0x00070005;
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        m_creature = Creature(CPoint(10, 10));
        m_creature->m_remotePlayerID = HOST_PLAYER;
        m_creature->m_remoteObjectID = REMOTE_ID;
        m_copy = Creature(CPoint(30, 30));
        m_copy->m_remotePlayerID = HOST_PLAYER;
        m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID, m_copy->m_id, 0);
    }
    // The body the host sends now; empty when nothing is sent.
    std::vector<uint8_t> Update() {
        CMessageSpriteUpdate message(m_creature, m_creature->m_id, m_creature->m_id);
        uint8_t* data = nullptr;
        uint32_t length = 0;
        message.MarshalMessage(&data, &length);
        std::vector<uint8_t> body(data, data + length);
        delete[] data;
        return body;
    }
    static uint16_t Flags(const std::vector<uint8_t>& body) { return static_cast<uint16_t>(body[8] | body[9] << 8); }
    CGameSprite* m_creature = nullptr;
    CGameSprite* m_copy = nullptr;
};

} // namespace

TEST_F(SpriteUpdateWire, AFullUpdateCarriesEveryGroupOnceAndThenOnlyWhatChanged) {
    m_creature->m_lastUpdate.Initialize(1);
    std::vector<uint8_t> full = Update();
    ASSERT_GE(full.size(), 10u);
    EXPECT_EQ(Flags(full), CMessageSpriteUpdate::FLAG_ALL);
    // 10 + movement 13 + 8 + 2 + 2 + 4 + 4 + 10 + icons 2 + 5 + 11 + area (1 + 6) + 32 + 3.
    EXPECT_EQ(full.size(), 10u + 13 + 8 + 2 + 2 + 4 + 4 + 10 + 2 + 5 + 11 + 7 + 32 + 3);
    EXPECT_EQ(m_creature->m_lastUpdate.m_sendAll, 0);
    EXPECT_TRUE(Update().empty()) << "nothing changed";
    // Translucency alone is never a reason to send.
    m_creature->m_baseStats.m_translucency = 90;
    EXPECT_TRUE(Update().empty());
    // A change of hit points names the area too; a change of DONOTJUMP sends the walk.
    m_creature->m_baseStats.m_hitPoints = 7;
    EXPECT_EQ(Flags(Update()), CMessageSpriteUpdate::FLAG_HITPOINTS | CMessageSpriteUpdate::FLAG_AREA);
    m_creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_DONOTJUMP, 1);
    EXPECT_EQ(Flags(Update()), CMessageSpriteUpdate::FLAG_INFREQUENT | CMessageSpriteUpdate::FLAG_MOVEMENT |
                                   CMessageSpriteUpdate::FLAG_POSITION | CMessageSpriteUpdate::FLAG_SEQUENCE |
                                   CMessageSpriteUpdate::FLAG_FACING | CMessageSpriteUpdate::FLAG_AREA);
    // A walker reports neither position nor facing while its sequence stays.
    m_creature->m_nSequence = CGameSprite::SEQ_WALK;
    EXPECT_NE(Flags(Update()) & CMessageSpriteUpdate::FLAG_MOVEMENT, 0);
    m_creature->m_pos.x += 5;
    m_creature->m_nDirection = 3;
    EXPECT_TRUE(Update().empty());
    // A creature gone sends nothing.
    CMessageSpriteUpdate gone(nullptr, -1, 0x07FF07FF);
    uint8_t* data = nullptr;
    uint32_t length = 9;
    gone.MarshalMessage(&data, &length);
    EXPECT_EQ(length, 0u);
}

// What an update carries as the creature walks, stands and changes, after a full one.
TEST_F(SpriteUpdateWire, EachChangeSendsItsGroupsAndEveryUpdateNamesTheArea) {
    using U = CMessageSpriteUpdate;
    constexpr uint16_t WALK = U::FLAG_SEQUENCE | U::FLAG_MOVEMENT | U::FLAG_POSITION | U::FLAG_FACING;
    struct Case {
        const char* what;
        std::function<void(CGameSprite&, CGameArea&)> change;
        uint16_t flags; // 0: nothing is sent
    };
    const Case cases[] = {
        {"idle", [](CGameSprite&, CGameArea&) {}, 0},
        {"translucency alone", [](CGameSprite& c, CGameArea&) { c.m_baseStats.m_translucency = 40; }, 0},
        {"an idle creature moved", [](CGameSprite& c, CGameArea&) { c.m_pos.x += 20; },
         U::FLAG_POSITION | U::FLAG_AREA},
        {"an idle creature turned", [](CGameSprite& c, CGameArea&) { c.m_nDirection = 9; },
         U::FLAG_FACING | U::FLAG_AREA},
        {"starting a walk", [](CGameSprite& c, CGameArea&) { c.m_nSequence = CGameSprite::SEQ_WALK; },
         WALK | U::FLAG_AREA},
        {"walking on along the same path",
         [](CGameSprite& c, CGameArea&) {
             c.m_nSequence = CGameSprite::SEQ_WALK;
             c.m_lastUpdate.m_sequence = CGameSprite::SEQ_WALK;
             c.m_pos.x += 3;
             c.m_nDirection = 4;
         },
         0},
        {"another area, nothing else", [](CGameSprite&, CGameArea& a) { a.m_resRef = "AR0101"; }, U::FLAG_AREA},
        {"DONOTJUMP",
         [](CGameSprite& c, CGameArea&) { c.m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_DONOTJUMP, 1); },
         WALK | U::FLAG_INFREQUENT | U::FLAG_AREA},
        {"state bits", [](CGameSprite& c, CGameArea&) { c.m_derivedStats.SetGeneralState(0x800); },
         U::FLAG_GAMESTATE | U::FLAG_AREA},
        {"a portrait icon", [](CGameSprite& c, CGameArea&) { c.m_portraitIcons = {12}; },
         U::FLAG_PORTRAITICONS | U::FLAG_AREA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_creature->m_lastUpdate.Initialize(1);
        ASSERT_FALSE(Update().empty());
        c.change(*m_creature, *m_area);
        const std::vector<uint8_t> body = Update();
        EXPECT_EQ(body.empty() ? 0 : Flags(body), c.flags);
        // Put the creature back for the next case.
        m_area->m_resRef = "AR0100";
        m_creature->m_nSequence = CGameSprite::SEQ_READY;
        m_creature->m_pos = Centre(CPoint(10, 10));
        m_creature->m_nDirection = 0;
        m_creature->m_baseStats.m_translucency = 0;
        m_creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_DONOTJUMP, 0);
        m_creature->m_derivedStats.SetGeneralState(0);
        m_creature->m_portraitIcons.clear();
    }
    // A walk without steps: the movement group is 13 bytes (10 head, 13, area 7, 3 always).
    m_creature->m_lastUpdate.Initialize(1);
    Update();
    m_creature->m_nSequence = CGameSprite::SEQ_WALK;
    EXPECT_EQ(Update().size(), 10u + 13 + 8 + 2 + 2 + 7 + 3);
}

TEST_F(SpriteUpdateWire, AnUpdateRevivesTheDeadAndCountsOnlyFromTheControllerOrTheHost) {
    OpenSession(false);
    m_copy->m_baseStats.m_generalState |= CGameSprite::STATE_DEAD;
    CMessageSpriteUpdate stranger(nullptr, m_copy->m_id, m_copy->m_id);
    stranger.m_flags =
        CMessageSpriteUpdate::FLAG_GAMESTATE | CMessageSpriteUpdate::FLAG_HITPOINTS | CMessageSpriteUpdate::FLAG_AREA;
    stranger.m_area = "AR0100";
    stranger.m_hitPoints = 12;
    stranger.m_state = 0;
    stranger.m_senderPlayerId = 11; // neither the host nor the creature's controller
    {
        CLogCapture log;
        stranger.Run();
        EXPECT_TRUE(log.HasPart("Creature update from player 11 refused"));
    }
    EXPECT_NE(m_copy->m_baseStats.m_generalState & CGameSprite::STATE_DEAD, 0u);
    EXPECT_NE(m_copy->m_baseStats.m_hitPoints, 12);
    stranger.m_senderPlayerId = HOST_PLAYER;
    stranger.Run();
    EXPECT_EQ(m_copy->m_baseStats.m_generalState & CGameSprite::STATE_DEAD, 0u) << "revived";
    EXPECT_EQ(m_copy->m_baseStats.m_hitPoints, 12);
}

TEST_F(SpriteUpdateWire, TheClientsCopyTakesTheHostsStateAndOnlyWholeBodiesAreRead) {
    OpenSession(false);
    m_creature->m_lastUpdate.Initialize(1);
    m_creature->m_baseStats.m_hitPoints = 23;
    m_creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, 40);
    m_creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_ARMORCLASS, 4);
    m_creature->m_typeAI.m_enemyAlly = CAIObjectType::EA_ENEMY;
    m_creature->m_portraitIcons = {39, 5};
    m_creature->m_derivedStats.SetSpellState(200);
    m_creature->m_nDirection = 6;
    const std::vector<uint8_t> body = Update();
    ASSERT_FALSE(body.empty());
    for (size_t cut = 0; cut < body.size(); ++cut) {
        CMessageSpriteUpdate part(nullptr, 5, 5);
        EXPECT_FALSE(part.UnmarshalBody(body.data(), static_cast<uint32_t>(cut))) << cut;
        EXPECT_EQ(part.m_targetId, 5);
    }
    std::vector<uint8_t> longer = body;
    longer.push_back(0);
    CMessageSpriteUpdate padded(nullptr, 5, 5);
    EXPECT_FALSE(padded.UnmarshalBody(longer.data(), static_cast<uint32_t>(longer.size())));

    CMessageSpriteUpdate in(nullptr, -1, -1);
    ASSERT_TRUE(in.UnmarshalBody(body.data(), static_cast<uint32_t>(body.size())));
    EXPECT_EQ(in.m_targetId, m_copy->m_id);
    in.Run();
    EXPECT_EQ(m_copy->m_baseStats.m_hitPoints, 23);
    EXPECT_EQ(m_copy->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS), 40);
    EXPECT_EQ(m_copy->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_ARMORCLASS), 4);
    EXPECT_EQ(m_copy->m_typeAI.m_enemyAlly, CAIObjectType::EA_ENEMY);
    EXPECT_EQ(m_copy->m_portraitIcons, (std::vector<int32_t>{39, 5}));
    EXPECT_TRUE(m_copy->m_derivedStats.GetSpellState(200));
    EXPECT_EQ(m_copy->m_pos, m_creature->m_pos) << "a full update puts the copy exactly on the host's point";
    EXPECT_EQ(m_copy->m_nNewDirection, 6) << "it turns to the host's facing";

    // The machine that controls the creature never applies an update about it.
    m_copy->m_remotePlayerID = CLIENT_PLAYER;
    in.m_hitPoints = 1;
    in.Run();
    EXPECT_EQ(m_copy->m_baseStats.m_hitPoints, 23);
}

// An update the client drops names its reason in its one log line: an update of a creature the
// client has not built yet is whole but names no object known here (it waits for the creature
// first, and is dropped when the creature does not come); a cut body is not whole. A whole
// update of a known creature runs without a line.
TEST_F(SpriteUpdateWire, ADroppedUpdateIsLoggedForItsOwnReason) {
    OpenSession(false);
    const int slot = m_app->m_cNetwork.FindPlayerLocationByID(HOST_PLAYER, 0);
    ASSERT_GE(slot, 0);
    struct Case {
        const char* name;
        int32_t remoteId;
        size_t cut;
        int ran;
        const char* reason;
    };
    for (const Case& c : {Case{"a creature not known here", REMOTE_ID + 1, 0, 0, "names an object not known here"},
                          Case{"a body cut short", REMOTE_ID, 1, 0, "bytes that are not its whole form"},
                          Case{"a whole update of a known creature", REMOTE_ID, 0, 1, nullptr}}) {
        SCOPED_TRACE(c.name);
        m_creature->m_remoteObjectID = c.remoteId;
        m_creature->m_lastUpdate.Initialize(1);
        const std::vector<uint8_t> body = Update();
        ASSERT_GT(body.size(), c.cut);
        std::vector<uint8_t> wire = {0xFF, CMessage::MSG_TYPE_CMESSAGE, CMessageSpriteUpdate::MSG_SUBTYPE};
        wire.insert(wire.end(), body.begin(), body.end() - static_cast<std::ptrdiff_t>(c.cut));
        CLogCapture log;
        EXPECT_EQ(m_app->m_cMessageHandler.HandleReceived(slot, wire.data(), static_cast<uint32_t>(wire.size())),
                  c.ran);
        if (c.remoteId != REMOTE_ID) {
            EXPECT_TRUE(log.Lines().empty()) << "it waits for its creature";
            for (int pump = 0; pump < 400 && log.Lines().empty(); ++pump)
                Pump();
        }
        if (c.reason == nullptr) {
            EXPECT_TRUE(log.Lines().empty());
            continue;
        }
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.HasPart(c.reason)) << log.Lines()[0];
    }
}

// The host describes a creature the client does not know yet (its area is still loading here, or
// its announcement is on the way): the updates wait, and run in the order they came once the
// creature is known, before anything received after that.
TEST_F(SpriteUpdateWire, UpdatesOfACreatureNotKnownYetRunOnceItIsKnown) {
    OpenSession(false);
    CNetwork& network = m_app->m_cNetwork;
    const int slot = network.FindPlayerLocationByID(HOST_PLAYER, 0);
    ASSERT_GE(slot, 0);
    m_game->m_multiplayerSettings.m_readyPlayers[0] = CLIENT_PLAYER;
    m_creature->m_remoteObjectID = REMOTE_ID + 1;
    m_creature->m_lastUpdate.Initialize(1);
    m_creature->m_portraitIcons = {39, 5};
    const auto wireOf = [](const std::vector<uint8_t>& body) {
        std::vector<uint8_t> wire = {0xFF, CMessage::MSG_TYPE_CMESSAGE, CMessageSpriteUpdate::MSG_SUBTYPE};
        wire.insert(wire.end(), body.begin(), body.end());
        return wire;
    };
    const std::vector<uint8_t> full = wireOf(Update());
    m_creature->m_baseStats.m_hitPoints = 5;
    const std::vector<uint8_t> hurt = wireOf(Update());
    CLogCapture log;
    for (const std::vector<uint8_t>* wire : {&full, &hurt})
        EXPECT_EQ(m_app->m_cMessageHandler.HandleReceived(slot, wire->data(), static_cast<uint32_t>(wire->size())), 0);
    Pump();
    Pump();
    EXPECT_TRUE(log.Lines().empty()) << "they wait";

    // The creature becomes known here between two pumps, as an area's creatures do when it loads.
    CGameSprite* later = Creature(CPoint(20, 20));
    later->m_remotePlayerID = HOST_PLAYER;
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID + 1, later->m_id, 0);
    m_creature->m_baseStats.m_hitPoints = 9;
    const std::vector<uint8_t> healed = wireOf(Update());
    auto* copy = new unsigned char[healed.size()];
    std::copy(healed.begin(), healed.end(), copy);
    network.m_pSlidingWindow[slot].AddToIncomingQueue(HOST_PLAYER, CLIENT_PLAYER, copy,
                                                      static_cast<unsigned>(healed.size()));
    Pump();
    EXPECT_EQ(later->m_baseStats.m_hitPoints, 9) << "the update received last runs last";
    EXPECT_EQ(later->m_portraitIcons, (std::vector<int32_t>{39, 5})) << "the full update ran";
    EXPECT_FALSE(log.HasPart("refused"));
}

// A message whose class reads its object header strictly says no more than that it did not read:
// one whose header names a pair not known here waits all the same, and one of a known creature
// that is not whole is refused at once.
TEST_F(SpriteUpdateWire, AStrictlyReadMessageForACreatureNotKnownYetWaitsForIt) {
    OpenSession(false);
    const int slot = m_app->m_cNetwork.FindPlayerLocationByID(HOST_PLAYER, 0);
    ASSERT_GE(slot, 0);
    m_creature->m_remoteObjectID = REMOTE_ID + 1;
    CMessageUpdateReaction out(77, m_creature->m_id, m_creature->m_id);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    out.MarshalMessage(&data, &length);
    std::vector<uint8_t> wire = {0xFF, CMessage::MSG_TYPE_CMESSAGE, CMessageUpdateReaction::MSG_SUBTYPE};
    wire.insert(wire.end(), data, data + length);
    delete[] data;
    ASSERT_EQ(wire.size(), 15u);
    CLogCapture log;
    // Cut short, about the creature known here.
    std::vector<uint8_t> cut(wire.begin(), wire.end() - 1);
    for (int i = 0; i < 4; ++i)
        cut[7 + i] = static_cast<uint8_t>(static_cast<uint32_t>(REMOTE_ID) >> (8 * i));
    EXPECT_EQ(m_app->m_cMessageHandler.HandleReceived(slot, cut.data(), static_cast<uint32_t>(cut.size())), 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.HasPart("bytes that are not its whole form")) << log.Lines()[0];
    log.Clear();
    EXPECT_EQ(m_app->m_cMessageHandler.HandleReceived(slot, wire.data(), static_cast<uint32_t>(wire.size())), 0);
    Pump();
    EXPECT_TRUE(log.Lines().empty());
    CGameSprite* later = Creature(CPoint(20, 20));
    later->m_remotePlayerID = HOST_PLAYER;
    later->m_reactionBase = 10;
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID + 1, later->m_id, 0);
    Pump();
    EXPECT_EQ(later->m_reactionBase, 77);
    EXPECT_TRUE(log.Lines().empty());
}

// A walk already heading for its last step when its update goes out: the copy walks that step to
// the walker's end, whether it stood at the walk's start (no jump) or far off (it jumps to the
// walker's point first). Taking the walker's step index as it stands, the copy would read its
// last step as reached and stop.
TEST_F(SpriteUpdateWire, ACopyWalksTheLastStepOfAWalkToTheWalkersEnd) {
    OpenSession(false);
    const CPoint start(10, 10);
    const CPoint end(15, 10);
    const int32_t steps[2] = {CPathSearch::CellNumber(start), CPathSearch::CellNumber(end)};
    const struct {
        const char* what;
        CPoint copyCell;
    } cases[] = {{"the copy stands at the start", start}, {"the copy stands far off", CPoint(30, 30)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_creature->JumpToPoint(Centre(start), 1, 1, 0, 0);
        m_copy->JumpToPoint(Centre(c.copyCell), 1, 1, 0, 0);
        // Only the living walk.
        m_creature->m_baseStats.m_hitPoints = 10;
        m_copy->m_baseStats.m_hitPoints = 10;
        m_creature->m_lastUpdate.Initialize(1);
        ASSERT_FALSE(Update().empty());
        ASSERT_TRUE(m_creature->SetPath(steps, 2));
        // Two ticks: the walker has left its start and heads for the last step.
        m_creature->AIUpdateWalk();
        m_creature->AIUpdateWalk();
        ASSERT_EQ(m_creature->m_nPathIndex, 2);
        ASSERT_NE(m_creature->m_pos, Centre(start));
        const std::vector<uint8_t> body = Update();
        CMessageSpriteUpdate in(nullptr, -1, -1);
        ASSERT_TRUE(in.UnmarshalBody(body.data(), static_cast<uint32_t>(body.size())));
        ASSERT_NE(in.m_flags & CMessageSpriteUpdate::FLAG_MOVEMENT, 0);
        in.Run();
        ASSERT_EQ(m_copy->m_nSequence, CGameSprite::SEQ_WALK);
        for (int tick = 0; tick < 200 && (m_creature->m_pPath != nullptr || m_copy->m_pPath != nullptr); ++tick) {
            m_creature->AIUpdateWalk();
            m_copy->AIUpdateWalk();
        }
        EXPECT_EQ(m_creature->m_pos, Centre(end));
        EXPECT_EQ(m_copy->m_pos, Centre(end)) << "the copy walked to the walker's end";
        EXPECT_NE(m_copy->m_nSequence, CGameSprite::SEQ_WALK);
        m_creature->m_pos = Centre(start);
    }
}

// Each machine moves its own creatures by its copies of the others, so the controller's creature
// may stand where a creature of the receiver's stands there (here the sender's own creature, whose
// footprint is on this map): the copy takes the controller's point all the same, not an open cell
// a few cells off where it would stay for as long as the creature stands still. A body lies
// where the controller's lies, wherever the copy's walk had brought it when it died.
TEST_F(SpriteUpdateWire, ACopyStandsAndLiesWhereTheControllerSaysEvenOnAHeldCell) {
    OpenSession(false);
    const CPoint there = Centre(CPoint(20, 20));
    for (const bool dead : {false, true}) {
        SCOPED_TRACE(dead ? "a body" : "a stander");
        m_creature->JumpToPoint(Centre(CPoint(10, 10)), 0, 0, 0, 1);
        m_copy->JumpToPoint(Centre(CPoint(40, 40)), 0, 0, 0, 1);
        for (CGameSprite* sprite : {m_creature, m_copy}) {
            sprite->m_baseStats.m_hitPoints = dead ? 0 : 10;
            sprite->m_baseStats.m_generalState = dead ? CGameSprite::STATE_DEAD : 0;
            sprite->m_derivedStats.SetGeneralState(sprite->m_baseStats.m_generalState);
            sprite->SetSequence(dead ? CGameSprite::SEQ_DIE : CGameSprite::SEQ_READY);
        }
        m_creature->m_lastUpdate.Initialize(1);
        ASSERT_FALSE(Update().empty());
        m_creature->JumpToPoint(there, 0, 0, 0, 1);
        ASSERT_EQ(m_creature->m_pos, there);
        const std::vector<uint8_t> body = Update();
        CMessageSpriteUpdate in(nullptr, -1, -1);
        ASSERT_TRUE(in.UnmarshalBody(body.data(), static_cast<uint32_t>(body.size())));
        ASSERT_NE(in.m_flags & CMessageSpriteUpdate::FLAG_POSITION, 0);
        ASSERT_NE(in.m_flags, CMessageSpriteUpdate::FLAG_ALL) << "not a full update, which is placed exactly anyway";
        in.Run();
        EXPECT_EQ(m_copy->m_pos, there);
    }
}

TEST_F(SpriteUpdateWire, AJumpTellsTheOtherMachinesWhereTheCreatureStands) {
    OpenSession(true);
    ClearSentMessages();
    m_creature->JumpToPoint(Centre(CPoint(50, 40)), 1, 0, 0, 1);
    Pump();
    int updates = 0;
    for (const CSentMessage& message : SentMessages())
        if (message.m_data.size() > 13 && message.m_data[2] == CMessageSpriteUpdate::MSG_SUBTYPE) {
            ++updates;
            const std::vector<uint8_t> body(message.m_data.begin() + 3, message.m_data.end());
            CMessageSpriteUpdate in(nullptr, -1, -1);
            ASSERT_TRUE(in.UnmarshalBody(body.data(), static_cast<uint32_t>(body.size())));
            EXPECT_NE(in.m_flags & CMessageSpriteUpdate::FLAG_POSITION, 0);
            EXPECT_EQ(in.m_pos, m_creature->m_pos);
        }
    EXPECT_EQ(updates, 1);
}

// -- Effects for a target another machine controls

namespace {

class AddEffectWire : public CSpriteWorldTest {
  protected:
    static constexpr int32_t REMOTE_ID = 0x00050003;
    static constexpr int32_t SOURCE_REMOTE_ID = 0x00060004;

    void SetUp() override {
        CSpriteWorldTest::SetUp();
        OpenSession(false);
        m_target = Creature(CPoint(10, 10));
        m_target->m_remotePlayerID = CLIENT_PLAYER;
        m_target->m_remoteObjectID = REMOTE_ID;
        m_game->m_remoteObjectArray.Add(CLIENT_PLAYER, REMOTE_ID, m_target->m_id, 0);
        m_source = Creature(CPoint(20, 10));
        m_source->m_remotePlayerID = HOST_PLAYER;
        m_source->m_remoteObjectID = SOURCE_REMOTE_ID;
        m_game->m_remoteObjectArray.Add(HOST_PLAYER, SOURCE_REMOTE_ID, m_source->m_id, 0);
    }
    // An effect with every field the wire carries set to its own value.
    CGameEffect* Effect(int32_t opcode) const {
        // The opcode's own class, as the factory makes it: it decides how the dice words travel.
        Item_effect_st block;
        CGameEffect::ClearItemEffect(&block, static_cast<uint16_t>(opcode));
        CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(0, 0), -1, CPoint(0, 0), -1);
        effect->m_target = 2;
        effect->m_power = 3;
        effect->m_param1 = -40;
        effect->m_param2 = 0; // no dice switch for opcode 218
        effect->m_timing = CGameEffect::EFFECTTYPE_EXPIRE;
        effect->m_duration = 9000;
        effect->m_probabilityUpper = 80;
        effect->m_probabilityLower = 5;
        effect->m_resource = CResRef("SPWI112");
        effect->m_diceCount = 3;
        effect->m_diceSize = 6;
        effect->m_minLevel = 2;
        effect->m_maxLevel = 11;
        effect->m_saveType = 0x10;
        effect->m_saveBonus = -2;
        effect->m_special = 7;
        effect->m_school = 4;
        effect->m_flags = 0x3;
        effect->m_param3 = 55;
        effect->m_projectile = 301;
        effect->m_casterLevel = 12;
        effect->m_secondaryType = 9;
        effect->m_sourceRes = CResRef("WAND05");
        effect->m_sourceType = 2;
        effect->m_sourcePoint = CPoint(320, -5);
        effect->m_targetPoint = CPoint(160, 120);
        effect->m_sourceId = m_source->m_id;
        return effect;
    }
    // The effect made one every target admits: no level bounds, permanent, certain, unsaved.
    static CGameEffect* Admitted(CGameEffect* effect) {
        effect->m_minLevel = 0;
        effect->m_maxLevel = 0;
        effect->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
        effect->m_probabilityLower = 0;
        effect->m_probabilityUpper = 100;
        effect->m_saveType = 0;
        effect->m_flags = 0x2;
        return effect;
    }
    // What the other machine receives: the typed header and the body.
    static std::vector<uint8_t> Wire(CMessage& message) {
        uint8_t* data = nullptr;
        uint32_t length = 0;
        message.MarshalMessage(&data, &length);
        std::vector<uint8_t> received = {0xFF, CMessage::MSG_TYPE_CMESSAGE, CMessageAddEffect::MSG_SUBTYPE};
        received.insert(received.end(), data, data + length);
        delete[] data;
        return received;
    }

    // A third machine's player joins the session with a creature of its own at the cell; the
    // player's slot here.
    static constexpr int32_t OTHER_PLAYER = 11;
    static constexpr int32_t OTHER_REMOTE_ID = 0x00070005;
    CGameSprite* PeersCreature(const CPoint& cell, int& slot) {
        m_app->m_cNetwork.AddPlayerToList(OTHER_PLAYER, "other", 0, 1);
        slot = m_app->m_cNetwork.FindPlayerLocationByID(OTHER_PLAYER, 0);
        CGameSprite* theirs = Creature(cell);
        theirs->m_remotePlayerID = OTHER_PLAYER;
        theirs->m_remoteObjectID = OTHER_REMOTE_ID;
        m_game->m_remoteObjectArray.Add(OTHER_PLAYER, OTHER_REMOTE_ID, theirs->m_id, 0);
        return theirs;
    }

    CGameSprite* m_target = nullptr;
    CGameSprite* m_source = nullptr;
};

} // namespace

// The receiver builds the effect anew from the wire: the fields a block holds through the
// factory (the dice words as dice for a dice opcode, as a level range otherwise), the rest set
// after it, and both objects found through its control table.
TEST_F(AddEffectWire, TheReceiverMakesTheSameEffectForItsOwnTarget) {
    for (int32_t opcode : {12, 99}) {
        SCOPED_TRACE(opcode);
        CMessageAddEffect sent(Effect(opcode), CMessage::SEND, 1, m_source->m_id, m_target->m_id);
        const std::vector<uint8_t> wire = Wire(sent);
        ASSERT_EQ(wire.size(), 3 + CMessageAddEffect::WIRE_FIXED_LENGTH + 7);
        CMessageAddEffect received(nullptr, CMessage::SEND, 0, -1, -1);
        ASSERT_TRUE(received.UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size()), HOST_PLAYER));
        ASSERT_NE(received.m_effect, nullptr);
        const CGameEffect& in = *received.m_effect;
        EXPECT_EQ(received.m_targetId, m_target->m_id);
        EXPECT_EQ(received.m_force, 1);
        EXPECT_EQ(in.m_opcode, opcode);
        EXPECT_EQ(in.m_target, 2);
        EXPECT_EQ(in.m_power, 3);
        EXPECT_EQ(in.m_param1, -40);
        EXPECT_EQ(in.m_timing, CGameEffect::EFFECTTYPE_EXPIRE);
        EXPECT_EQ(in.m_duration, 9000);
        EXPECT_EQ(in.m_probabilityUpper, 80);
        EXPECT_EQ(in.m_probabilityLower, 5);
        EXPECT_EQ(in.m_resource, CResRef("SPWI112"));
        if (opcode == 12) {
            EXPECT_EQ(in.m_diceCount, 3);
            EXPECT_EQ(in.m_diceSize, 6);
        } else {
            EXPECT_EQ(in.m_maxLevel, 11);
            EXPECT_EQ(in.m_minLevel, 2);
        }
        EXPECT_EQ(in.m_saveType, 0x10);
        EXPECT_EQ(in.m_saveBonus, -2);
        EXPECT_EQ(in.m_special, 7);
        EXPECT_EQ(in.m_school, 4);
        EXPECT_EQ(in.m_flags, 0x3u);
        EXPECT_EQ(in.m_param3, 55);
        EXPECT_EQ(in.m_projectile, 301);
        EXPECT_EQ(in.m_casterLevel, 12);
        EXPECT_EQ(in.m_secondaryType, 9);
        EXPECT_EQ(in.m_sourceRes, CResRef("WAND05"));
        EXPECT_EQ(in.m_sourceType, 2);
        EXPECT_EQ(in.m_sourcePoint, CPoint(320, -5));
        EXPECT_EQ(in.m_targetPoint, CPoint(160, 120));
        EXPECT_EQ(in.m_sourceId, m_source->m_id);
    }
}

// Running a received effect puts it on the target's timed list, as a local one would be. The
// target's admission check still decides (the forced flag does not pass it), so the effect is one
// it admits: no level bounds.
TEST_F(AddEffectWire, AReceivedEffectReachesItsTarget) {
    CGameEffect* effect = Admitted(Effect(99));
    CMessageAddEffect sent(effect, CMessage::SEND, 1, m_source->m_id, m_target->m_id);
    const std::vector<uint8_t> wire = Wire(sent);
    const int before = m_target->m_timedEffects.GetCount();
    auto* received = new CMessageAddEffect(nullptr, CMessage::SEND, 0, -1, -1);
    ASSERT_TRUE(received->UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size()), HOST_PLAYER));
    received->Run();
    delete received;
    EXPECT_EQ(m_target->m_timedEffects.GetCount(), before + 1);
}

// An effect a peer's spell sends to a creature this machine controls arrives through the
// message pump and lands (a peer's own creature as its source): the received form runs where
// its target is controlled. A peer's effect for a creature of another machine is refused.
TEST_F(AddEffectWire, APeersSpellReachesACreatureControlledHereThroughThePump) {
    int slot = -1;
    CGameSprite* caster = PeersCreature(CPoint(30, 10), slot);
    ASSERT_GE(slot, 0);
    struct Case {
        const char* name;
        CGameSprite* target;
        int added;
    };
    for (const Case& c : {Case{"a creature controlled here", m_target, 1}, Case{"the host's creature", m_source, 0}}) {
        SCOPED_TRACE(c.name);
        CGameEffect* effect = Admitted(Effect(99));
        effect->m_sourceId = caster->m_id;
        CMessageAddEffect sent(effect, CMessage::SEND, 0, caster->m_id, c.target->m_id);
        const std::vector<uint8_t> wire = Wire(sent);
        const int before = c.target->m_timedEffects.GetCount();
        CLogCapture log;
        EXPECT_EQ(m_app->m_cMessageHandler.HandleReceived(slot, wire.data(), static_cast<uint32_t>(wire.size())),
                  c.added);
        EXPECT_EQ(c.target->m_timedEffects.GetCount(), before + c.added);
        EXPECT_EQ(log.Lines().empty(), c.added == 1);
    }
}

// A kill (or a script, a skill) of a peer's creature shares experience among the whole party: the
// share of a member controlled here comes from the creature that earned it, a source the peer
// controls, and is taken. (With no source a share from anyone but the host is refused.)
TEST_F(AddEffectWire, APeersCreatureEarnsTheShareOfAMemberControlledHere) {
    int slot = -1;
    CGameSprite* killer = PeersCreature(CPoint(30, 10), slot);
    ASSERT_GE(slot, 0);
    DropMessages();
    // As the peer's machine sends it.
    CVanGame::SendExperience(*m_target, 40, killer->m_id);
    const std::vector<CMessageAddEffect*> shares = Queued<CMessageAddEffect>();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0]->m_effect->m_sourceId, killer->m_id);
    EXPECT_EQ(shares[0]->m_effect->m_sourcePoint, killer->m_pos);
    const std::vector<uint8_t> wire = Wire(*shares[0]);
    DropMessages();
    const uint32_t before = m_target->m_baseStats.m_xp;
    CLogCapture log;
    EXPECT_EQ(m_app->m_cMessageHandler.HandleReceived(slot, wire.data(), static_cast<uint32_t>(wire.size())), 1);
    Pump();
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    EXPECT_EQ(m_target->m_baseStats.m_xp, before + 40);
}

// A peer other than the host adds effects only as the source it controls, and cannot force them
// past the adding checks.
TEST_F(AddEffectWire, APeerSpeaksOnlyForItsOwnSourceAndOnlyTheHostForces) {
    int slot = -1;
    CGameSprite* theirs = PeersCreature(CPoint(30, 10), slot);
    struct Case {
        const char* name;
        CGameSprite* source; // null: no source
        int32_t sender;
        bool accepted;
        uint8_t force;
    };
    const Case cases[] = {
        {"the host for anyone's source", nullptr, HOST_PLAYER, true, 1},
        {"the host without a source", nullptr, HOST_PLAYER, true, 1},
        {"a peer for its own source", theirs, OTHER_PLAYER, true, 0},
        {"a peer for the host's source", m_source, OTHER_PLAYER, false, 0},
        {"a peer without a source", nullptr, OTHER_PLAYER, false, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        CGameEffect* effect = Effect(99);
        effect->m_sourceId = i == 0 ? m_source->m_id : (c.source != nullptr ? c.source->m_id : -1);
        CMessageAddEffect sent(effect, CMessage::SEND, 1, effect->m_sourceId, m_target->m_id);
        const std::vector<uint8_t> wire = Wire(sent);
        CLogCapture log;
        CMessageAddEffect received(nullptr, CMessage::SEND, 0, -1, -1);
        EXPECT_EQ(received.UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size()), c.sender), c.accepted);
        EXPECT_EQ(log.Lines().empty(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(received.m_force, c.force);
        }
    }
}

// Damaged messages and messages this machine must not run are refused whole.
TEST_F(AddEffectWire, MessagesThatCannotBeRunHereAreRefusedWhole) {
    CMessageAddEffect sent(Effect(99), CMessage::SEND, 0, m_source->m_id, m_target->m_id);
    const std::vector<uint8_t> good = Wire(sent);
    const size_t nameLengthAt = 3 + 28;
    const struct {
        const char* name;
        std::function<void(std::vector<uint8_t>&, int32_t&)> change;
        bool logged;
    } cases[] = {
        {"cut short", [](std::vector<uint8_t>& w, int32_t&) { w.pop_back(); }, false},
        {"a byte too many", [](std::vector<uint8_t>& w, int32_t&) { w.push_back(0); }, false},
        {"a name longer than a resource name",
         [&](std::vector<uint8_t>& w, int32_t&) {
             w[nameLengthAt] = 9;
             w.insert(w.begin() + static_cast<long>(nameLengthAt) + 1, {'X', 'X'});
         },
         true},
        {"a sender outside the session", [](std::vector<uint8_t>&, int32_t& s) { s = 44; }, true},
        {"an unknown target", [](std::vector<uint8_t>& w, int32_t&) { w[3 + 4] ^= 0x40; }, true},
        {"a target controlled elsewhere", [this](std::vector<uint8_t>&, int32_t&) { OpenSession(true); }, true},
        {"an unknown source", [](std::vector<uint8_t>& w, int32_t&) { w[w.size() - 12] ^= 0x40; }, true},
        {"an opcode no effect has", [](std::vector<uint8_t>& w, int32_t&) { w[3 + 8 + 1] = 0x7F; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSession(false);
        std::vector<uint8_t> wire = good;
        int32_t sender = HOST_PLAYER;
        c.change(wire, sender);
        CLogCapture log;
        auto* kept = new CGameEffect();
        CMessageAddEffect received(kept, CMessage::SEND, 0, 5, 5);
        EXPECT_FALSE(received.UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size()), sender));
        EXPECT_EQ(received.m_effect, kept);
        EXPECT_EQ(received.m_targetId, 5);
        EXPECT_EQ(!log.Lines().empty(), c.logged);
    }
    // Without a source the effect names none.
    CGameEffect* sourceless = Effect(99);
    sourceless->m_sourceId = -1;
    CMessageAddEffect alone(sourceless, CMessage::SEND, 0, -1, m_target->m_id);
    const std::vector<uint8_t> wire = Wire(alone);
    CMessageAddEffect received(nullptr, CMessage::SEND, 0, -1, -1);
    ASSERT_TRUE(received.UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size()), HOST_PLAYER));
    EXPECT_EQ(received.m_effect->m_sourceId, -1);
    // A target that is gone is not sent.
    CMessageAddEffect orphan(Effect(99), CMessage::SEND, 0, -1, 0x7FFF0001);
    uint8_t* data = nullptr;
    uint32_t length = 99;
    orphan.MarshalMessage(&data, &length);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(data, nullptr);
}

// -- Sprite updates that carry a creature between areas

namespace {

// A creature the host controls, as a client sees it, and an update about it made here.
class SpriteUpdateAreas : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        OpenSession(false);
        m_copy = Creature(CPoint(10, 10));
        m_copy->m_remotePlayerID = HOST_PLAYER;
        m_copy->m_baseStats.m_hitPoints = 10;
    }
    std::unique_ptr<CMessageSpriteUpdate> Naming(const char* area, uint16_t flags = CMessageSpriteUpdate::FLAG_AREA) {
        auto update = std::make_unique<CMessageSpriteUpdate>(nullptr, m_copy->m_id, m_copy->m_id);
        update->m_flags = flags;
        update->m_area = area;
        return update;
    }
    bool Alive() const { return CGameSprite::FindByHandle(m_id) != nullptr; }
    CGameSprite* m_copy = nullptr;
    int32_t m_id = -1;
};

} // namespace

TEST_F(SpriteUpdateAreas, AnUpdateNamingNoAreaTakesTheCreatureOutWithoutEndingIt) {
    m_id = m_copy->m_id;
    Naming(CMessageSpriteUpdate::NO_AREA)->Run();
    ASSERT_TRUE(Alive()) << "kept, though leaving its area would end a creature of the area";
    EXPECT_EQ(m_copy->m_pArea, nullptr);
    EXPECT_EQ(m_copy->m_bDestroyOnRemoval, 1) << "its own flag is back";
    EXPECT_TRUE(Queued<CMessageSpriteUpdate>().empty()) << "the removal announces nothing back";
    EXPECT_EQ(m_game->m_bPartyAreaTransition, 0);
}

TEST_F(SpriteUpdateAreas, AnUpdateNamingAnotherAreaSendsTheCreatureThereWhenSuchAnAreaExists) {
    m_id = m_copy->m_id;
    CGameArea* home = m_copy->m_pArea;
    Naming("NOSUCH")->Run();
    EXPECT_EQ(m_copy->m_pArea, home) << "no such area: the creature stays";

    ServeAreaLayout("LAYOUT2");
    ServeArea("AR0200", "LAYOUT2");
    auto update = Naming("AR0200", CMessageSpriteUpdate::FLAG_AREA | CMessageSpriteUpdate::FLAG_POSITION);
    update->m_pos = CPoint(40, 30);
    update->Run();
    ASSERT_TRUE(Alive());
    EXPECT_EQ(m_copy->m_pArea, nullptr) << "on its way to an area not loaded here";
    ASSERT_EQ(m_game->m_moveList.GetCount(), 1);
    EXPECT_EQ(m_game->m_moveList.GetHead()->m_area, CResRef("AR0200"));
    EXPECT_EQ(m_game->m_moveList.GetHead()->m_id, m_id);
}

TEST_F(SpriteUpdateAreas, AFamiliarAlwaysFollowsTheProtagonist) {
    CGameSprite* protagonist = Creature(CPoint(20, 12), PC);
    m_game->m_characterFixedOrder[0] = protagonist->m_id;
    m_game->m_lstFamiliars.AddTail(m_copy->m_id);
    auto update = Naming("AR9999", CMessageSpriteUpdate::FLAG_AREA | CMessageSpriteUpdate::FLAG_POSITION);
    update->m_pos = CPoint(5, 5);
    update->Run();
    EXPECT_EQ(m_copy->m_pArea, protagonist->m_pArea);
    EXPECT_LE(std::abs(m_copy->m_pos.x - protagonist->m_pos.x), 4 * CPathSearch::GRID_SQUARE_SIZEX)
        << "it stands by the protagonist, not at the point sent";
    EXPECT_LE(std::abs(m_copy->m_pos.y - protagonist->m_pos.y), 4 * CPathSearch::GRID_SQUARE_SIZEY);
}

// A global creature in no area is placed in the named area, loaded here for it, on the open cell
// nearest the point sent.
TEST_F(SpriteUpdateAreas, AGlobalCreatureInNoAreaIsPlacedInTheNamedAreaLoadedForIt) {
    m_id = m_copy->m_id;
    m_copy->m_bGlobal = 1;
    m_copy->RemoveFromArea();
    ASSERT_TRUE(Alive());
    ASSERT_EQ(m_copy->m_pArea, nullptr);
    ServeAreaLayout("LAYOUT2");
    ServeArea("AR0200", "LAYOUT2");
    auto update = Naming("AR0200", CMessageSpriteUpdate::FLAG_AREA | CMessageSpriteUpdate::FLAG_POSITION);
    update->m_pos = CPoint(40, 30);
    HostSendsArea("AR0200");
    update->Run();
    CGameArea* loaded = m_game->GetArea(CString("AR0200"));
    ASSERT_NE(loaded, nullptr) << "loaded for it";
    EXPECT_EQ(m_copy->m_pArea, loaded);
    EXPECT_EQ(m_copy->m_pos, CPoint(2 * CPathSearch::GRID_SQUARE_SIZEX + 8, 2 * CPathSearch::GRID_SQUARE_SIZEY + 6))
        << "the centre of the cell under the point";
    EXPECT_EQ(m_game->m_bPartyAreaTransition, 0);
}

// A creature sent to another area arrives there facing the way it faces on the sending machine.
TEST_F(SpriteUpdateAreas, ACreatureMovedBetweenAreasArrivesFacingTheWayItWasSent) {
    ServeAreaLayout("LAYOUT2");
    ServeArea("AR0200", "LAYOUT2");
    m_copy->SetDirection(3);
    auto update = Naming("AR0200", CMessageSpriteUpdate::FLAG_AREA | CMessageSpriteUpdate::FLAG_POSITION |
                                       CMessageSpriteUpdate::FLAG_FACING);
    update->m_pos = CPoint(40, 30);
    update->m_facing = 11;
    update->Run();
    ASSERT_EQ(m_game->m_moveList.GetCount(), 1);
    EXPECT_EQ(m_game->m_moveList.GetHead()->m_facing & 0xFF, 11)
        << "it waits for the area with the sender's facing, not none";
}

// A party member sent into an area loaded here is carried there by its move order and arrives
// facing the way it faces on the machine that moved it (standing, as one of the eight ways a
// standing creature shows).
TEST_F(SpriteUpdateAreas, AGlobalCreatureMovedIntoALoadedAreaArrivesFacingTheWayItWasSent) {
    m_id = m_copy->m_id;
    m_copy->m_bGlobal = 1;
    m_copy->SetFacing(4);
    ServeAreaLayout("LAYOUT2");
    ServeArea("AR0200", "LAYOUT2");
    HostSendsArea("AR0200");
    CGameArea* loaded = m_game->LoadArea("AR0200", 255, 0, 0);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded, m_copy->m_pArea);
    auto update = Naming("AR0200", CMessageSpriteUpdate::FLAG_AREA | CMessageSpriteUpdate::FLAG_POSITION |
                                       CMessageSpriteUpdate::FLAG_FACING);
    update->m_pos = CPoint(40, 30);
    update->m_facing = 12;
    update->Run();
    ASSERT_TRUE(Alive());
    EXPECT_EQ(m_copy->m_pArea, loaded);
    EXPECT_EQ(m_copy->m_nDirection, 12) << "not the facing it had, nor none";
    EXPECT_EQ(m_copy->m_nNewDirection, 12) << "and it does not turn back";
}
