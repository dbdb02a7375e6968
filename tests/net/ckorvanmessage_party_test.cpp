// The party's order and the suggested loads between the machines of a session.
#include "LogCapture.h"
#include "WorldTest.h"
#include "creature/objcreature.h"
#include "net/ckorvanmessage.h"
#include "screens/vanscreenworld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks how party order, the pick-party panel's close and suggested area loads travel as byte
// messages between the host and a client. One game object plays both machines: OpenSession(true)
// makes it the host and OpenSession(false) a client, so several tests switch roles halfway.
// Outgoing messages are read back through Sent and compared with bytes built by PutPair, while
// incoming ones are handed straight to the On... handlers. Tests clear the sent messages after
// opening a session, so that only the call under test is counted.
class PartyOrderBetweenMachines : public CWorldTest {
  protected:
    // Byte 1 of a message holds the type and byte 2 the subtype. Messages shorter than three bytes
    // are skipped, so callers may read index 2 of every result without checking its size.
    std::vector<std::vector<uint8_t>> Sent(uint8_t type) const {
        std::vector<std::vector<uint8_t>> found;
        for (const CSentMessage& out : SentMessages())
            if (out.m_data.size() >= 3 && out.m_data[1] == type) found.push_back(out.m_data);
        return found;
    }
    // A party member known to the other machine as (player, remote id).
    CGameSprite* Member(int32_t player, int32_t remote) {
        // The creature is made a party-side character but is not yet in the party; a test that
        // needs it there calls AddCharacterToParty itself.
        CGameSprite* creature = Make<CGameSprite>();
        creature->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
        creature->m_bGlobal = 1;
        creature->AddToArea(m_area, CPoint(40, 40), 0, CGameObject::LIST_FRONT);
        creature->m_remotePlayerID = player;
        creature->m_remoteObjectID = remote;
        // The pair is kept in two places that must agree: the creature's own fields give the pair
        // for a local creature, and this array leads from a pair in a message back to the local
        // id.
        m_game->m_remoteObjectArray.Add(player, remote, creature->m_id, 0);
        return creature;
    }
    // Appends the two values as 32-bit integers, low byte first: 501 is 0x1F5 and becomes F5 01 00
    // 00. The cast to unsigned comes before the shift so that -1, the id of an empty slot, gives
    // four FF bytes.
    static void PutPair(std::vector<uint8_t>& out, int32_t player, int32_t id) {
        for (int32_t value : {player, id})
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    }
};

} // namespace

// The slots passed in are a copy of the current order, so the update moves nobody and still has to
// produce exactly one announcement.
TEST_F(PartyOrderBetweenMachines, TheHostAnnouncesTheOrderAfterTheSettings) {
    CGameSprite* first = Member(HOST_PLAYER, 501);
    ASSERT_TRUE(m_game->AddCharacterToParty(first->m_id, -1));
    OpenSession(true);
    ClearSentMessages();
    int32_t slots[CVanGame::MAX_PARTY];
    std::copy(std::begin(m_game->m_characterFixedOrder), std::end(m_game->m_characterFixedOrder), slots);
    ASSERT_TRUE(m_game->UpdateCharacterPartyOrder(slots, 0, nullptr));
    const std::vector<std::vector<uint8_t>> orders = Sent(CKorvanMessage::MSG_TYPE_CHAR_PARTY);
    ASSERT_EQ(orders.size(), 1u) << "announced even when nothing changed";
    EXPECT_EQ(orders[0][2], CKorvanMessage::MSG_SUBTYPE_CHAR_PARTY_ANNOUNCE);
    ASSERT_EQ(orders[0].size(), 3u + CKorvanMessage::PARTY_ORDER_RECORD_LENGTH);
    // A record is three header bytes, then one eight-byte pair per slot, then one byte with the
    // number of overflow entries. An empty slot is the pair (0, -1).
    std::vector<uint8_t> expected = {0xFF, 'p', 'A'};
    const int slot = m_game->GetCharacterSlotFromId(first->m_id);
    for (int i = 0; i < CVanGame::MAX_PARTY; ++i)
        PutPair(expected, i == slot ? HOST_PLAYER : 0, i == slot ? 501 : -1);
    expected.push_back(0);
    EXPECT_EQ(orders[0], expected);
    EXPECT_GE(Sent(CKorvanMessage::MSG_TYPE_MPSETTINGS).size(), 1u) << "the full settings go too";
}

// The refused messages come first and the good one last, so that one check of slot 1 in between
// shows that none of the refusals changed the party.
TEST_F(PartyOrderBetweenMachines, AClientTakesTheHostsOrderOnly) {
    CGameSprite* a = Member(HOST_PLAYER, 501);
    CGameSprite* b = Member(HOST_PLAYER, 502);
    ASSERT_TRUE(m_game->AddCharacterToParty(a->m_id, -1));
    ASSERT_TRUE(m_game->AddCharacterToParty(b->m_id, -1));
    OpenSession(false);
    // a stays in slot 0, b moves to slot 2, an id the client has no copy of stands in slot 3.
    std::vector<uint8_t> record = {0xFF, 'p', 'A'};
    PutPair(record, HOST_PLAYER, 501);
    PutPair(record, 0, -1);
    PutPair(record, HOST_PLAYER, 502);
    PutPair(record, HOST_PLAYER, 999);
    for (int i = 4; i < CVanGame::MAX_PARTY; ++i)
        PutPair(record, 0, -1);
    record.push_back(0);

    CLogCapture log;
    CKorvanMessage& layer = m_app->m_cKorvanMessage;
    EXPECT_FALSE(layer.OnCharacterPartyOrderAnnounce(CLIENT_PLAYER, record.data(), record.size()));
    EXPECT_TRUE(log.HasPart("only the host announces"));
    // Without its last byte the record lacks the overflow count, and it is refused even though all
    // the slot pairs are there.
    std::vector<uint8_t> cut(record.begin(), record.end() - 1);
    EXPECT_FALSE(layer.OnCharacterPartyOrderAnnounce(HOST_PLAYER, cut.data(), cut.size()));
    std::vector<uint8_t> overflowing = record;
    overflowing.back() = 3; // three overflow entries announced, none sent
    EXPECT_FALSE(layer.OnCharacterPartyOrderAnnounce(HOST_PLAYER, overflowing.data(), overflowing.size()));
    EXPECT_EQ(m_game->m_characterFixedOrder[1], b->m_id) << "nothing applied yet";

    ASSERT_TRUE(layer.OnCharacterPartyOrderAnnounce(HOST_PLAYER, record.data(), record.size()));
    EXPECT_EQ(m_game->m_characterFixedOrder[0], a->m_id);
    EXPECT_EQ(m_game->m_characterFixedOrder[1], -1);
    EXPECT_EQ(m_game->m_characterFixedOrder[2], b->m_id);
    // The pair (HOST_PLAYER, 999) was never added to the remote object array. An announcement
    // turns such a pair into an empty slot and still applies the remaining slots.
    EXPECT_EQ(m_game->m_characterFixedOrder[3], -1) << "no copy here";
    // The sender is the host here, yet the call fails because the receiving machine is a client.
    EXPECT_FALSE(layer.OnCharacterPartyOrderRequest(HOST_PLAYER, record.data(), record.size()))
        << "requests are the host's to apply";
}

// Follows one request through both roles: a client sends its order, then the same game as host
// takes a changed order from the client. The members have different owners, so the expected bytes
// also show that each slot carries its own member's player id.
TEST_F(PartyOrderBetweenMachines, AClientsRequestCarriesItsOrderForTheHostToApply) {
    CGameSprite* a = Member(HOST_PLAYER, 501);
    CGameSprite* b = Member(CLIENT_PLAYER, 502);
    ASSERT_TRUE(m_game->AddCharacterToParty(a->m_id, -1));
    ASSERT_TRUE(m_game->AddCharacterToParty(b->m_id, -1));
    OpenSession(false);
    ClearSentMessages();
    ASSERT_TRUE(m_app->m_cKorvanMessage.CharacterPartyOrderRequest());
    const std::vector<std::vector<uint8_t>> requests = Sent(CKorvanMessage::MSG_TYPE_CHAR_PARTY);
    ASSERT_EQ(requests.size(), 1u);
    std::vector<uint8_t> expected = {0xFF, 'p', 'R'};
    PutPair(expected, HOST_PLAYER, 501);
    PutPair(expected, CLIENT_PLAYER, 502);
    for (int i = 2; i < CVanGame::MAX_PARTY; ++i)
        PutPair(expected, 0, -1);
    expected.push_back(0);
    EXPECT_EQ(requests[0], expected);

    // The host takes the client's record (here with b moved to slot 3) and announces the result.
    std::vector<uint8_t> moved = {0xFF, 'p', 'R'};
    // The first member stays in slot 0, slot 1 becomes empty and the second member goes to slot 3.
    PutPair(moved, HOST_PLAYER, 501);
    for (int i = 1; i < CVanGame::MAX_PARTY; ++i)
        PutPair(moved, i == 3 ? CLIENT_PLAYER : 0, i == 3 ? 502 : -1);
    moved.push_back(0);
    OpenSession(true);
    ClearSentMessages();
    // The host asks nobody: its change is announced.
    ASSERT_TRUE(m_app->m_cKorvanMessage.CharacterPartyOrderRequest());
    const std::vector<std::vector<uint8_t>> own = Sent(CKorvanMessage::MSG_TYPE_CHAR_PARTY);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0][2], CKorvanMessage::MSG_SUBTYPE_CHAR_PARTY_ANNOUNCE);
    ClearSentMessages();
    // Reordering the party is the leader's: without the permission nothing changes.
    CGamePermission& client =
        m_game->m_multiplayerSettings.m_playerPermissions[m_app->m_cNetwork.FindPlayerLocationByID(CLIENT_PLAYER, 0)];
    // The permissions are indexed by the player's location in the session, not by the player id.
    // The reference points into the live settings, so this change and the later grant take effect
    // at once.
    client.SetSinglePermission(CGamePermission::LEADER, 0);
    CLogCapture log;
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnCharacterPartyOrderRequest(CLIENT_PLAYER, moved.data(), moved.size()));
    EXPECT_TRUE(log.HasPart("not a leader"));
    EXPECT_EQ(m_game->m_characterFixedOrder[1], b->m_id);
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnCharacterPartyOrderRequest(44, moved.data(), moved.size()));
    // Neither refused request may lead to an announcement, otherwise the clients would be told of
    // an order the host never took.
    EXPECT_TRUE(Sent(CKorvanMessage::MSG_TYPE_CHAR_PARTY).empty());
    client.SetSinglePermission(CGamePermission::LEADER, 1);
    ASSERT_TRUE(m_app->m_cKorvanMessage.OnCharacterPartyOrderRequest(CLIENT_PLAYER, moved.data(), moved.size()));
    EXPECT_EQ(m_game->m_characterFixedOrder[3], b->m_id);
    const std::vector<std::vector<uint8_t>> announced = Sent(CKorvanMessage::MSG_TYPE_CHAR_PARTY);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0][2], CKorvanMessage::MSG_SUBTYPE_CHAR_PARTY_ANNOUNCE);
}

// The host closes the clients' pick-party panel: with keep-paused 1 the panel closes and the
// clock stays stopped, with 0 the game runs again; from anyone but the host, cut short, or with
// the panel closed nothing happens.
TEST_F(PartyOrderBetweenMachines, TheHostsCloseOfThePickPartyPanel) {
    OpenSession(true);
    ClearSentMessages();
    ASSERT_TRUE(m_app->m_cKorvanMessage.CharacterPartyRemovePickPanel(1));
    const std::vector<std::vector<uint8_t>> sent = Sent(CKorvanMessage::MSG_TYPE_CHAR_PARTY);
    ASSERT_EQ(sent.size(), 1u);
    // The fourth byte is the keep-paused value given to the call.
    EXPECT_EQ(sent[0], (std::vector<uint8_t>{0xFF, 'p', 'P', 1}));

    OpenSession(false);
    CScreenWorld* world = m_app->m_pEngineWorld;
    // The world screen is made the active engine for the handler calls below and is taken out
    // again at the end of the test.
    m_app->m_pActiveEngine = world;
    CKorvanMessage& layer = m_app->m_cKorvanMessage;
    // The last two fields are the state expected after the message: whether the panel is still
    // open and whether the clock runs.
    struct Case {
        int32_t sender;
        std::vector<uint8_t> message;
        bool open;
        bool running;
    };
    // The first three are refused and leave the panel open and the clock stopped: a client as
    // sender, a message without the keep-paused byte, and one with a byte too many. So the length
    // must be exactly four bytes. The last two differ only in the keep-paused byte.
    const std::vector<Case> cases = {
        {CLIENT_PLAYER, {0xFF, 'p', 'P', 0}, true, false},  {HOST_PLAYER, {0xFF, 'p', 'P'}, true, false},
        {HOST_PLAYER, {0xFF, 'p', 'P', 0, 0}, true, false}, {HOST_PLAYER, {0xFF, 'p', 'P', 1}, false, false},
        {HOST_PLAYER, {0xFF, 'p', 'P', 0}, false, true},
    };
    for (const Case& c : cases) {
        world->StartPickParty(1);
        // The count is set to a known value so that a close which reset it would show up below.
        world->m_nPickPartyCount = 4;
        ASSERT_EQ(m_game->m_worldTimer.m_active, 0);
        layer.OnCharacterPartyRemovePickPanel(c.sender, c.message.data(), static_cast<uint32_t>(c.message.size()));
        EXPECT_EQ(world->m_bPickPartyOpen != 0, c.open);
        EXPECT_EQ(m_game->m_worldTimer.m_active != 0, c.running);
        // The screen's pause flag and the world timer have to change together; checking just one
        // would miss a close that restarts only half of the game.
        EXPECT_EQ(world->m_bPaused == 0, c.running);
        // A client keeps its list until the host's next party order marks it for counting again.
        if (!c.open) EXPECT_EQ(world->m_nPickPartyCount, 4);
        // Refused messages leave the panel open, so it is closed by hand before the next case
        // starts it again.
        world->m_bPickPartyOpen = 0;
    }
    m_app->m_pActiveEngine = nullptr;
}

TEST_F(PartyOrderBetweenMachines, LoadSuggestionsGoToEveryoneAndLoadOnlyPlainNames) {
    CKorvanMessage& layer = m_app->m_cKorvanMessage;
    EXPECT_FALSE(layer.ResourceSuggestLoad("AR0100", 1010, 256 + 3)) << "no session";
    OpenSession(true);
    ClearSentMessages();
    ASSERT_TRUE(layer.ResourceSuggestLoad("AR0100", 1010, 256 + 3));
    const std::vector<std::vector<uint8_t>> sent = Sent(CKorvanMessage::MSG_TYPE_RESOURCE);
    ASSERT_EQ(sent.size(), 1u);
    // After the header come two 32-bit numbers, low byte first, and then the name without a
    // terminator. 1010 is 0x3F2 and gives F2 03 00 00; 256 + 3 is 0x103 and gives 03 01 00 00. The
    // name's length follows from the message size: 17 - 11 = 6 letters.
    const std::vector<uint8_t> expected = {0xFF, 'R', 'S', 0xF2, 0x03, 0,   0,   0x03, 0x01,
                                           0,    0,   'A', 'R',  '0',  '1', '0', '0'};
    EXPECT_EQ(sent[0], expected);

    ServeAreaLayout("SUGWD");
    ServeArea("ARSUG", "SUGWD");
    OpenSession(false);
    // The name is sent in lower case while the area is looked up as ARSUG afterwards, so the case
    // of the letters must not matter.
    std::vector<uint8_t> suggestion = {0xFF, 'R', 'S', 0xF2, 0x03, 0, 0, 0x03, 0x01, 0, 0, 'a', 'r', 's', 'u', 'g'};
    CLogCapture log;
    std::vector<uint8_t> path = suggestion;
    // Turns the name into "arsug/..", which has to be refused before any load: the area is still
    // absent after the call.
    path.insert(path.end(), {'/', '.', '.'});
    EXPECT_FALSE(layer.OnResourceSuggestLoad(HOST_PLAYER, path.data(), path.size()));
    EXPECT_TRUE(log.HasPart("not a plain name"));
    EXPECT_EQ(m_game->GetArea("ARSUG"), nullptr);
    HostSendsArea("ARSUG");
    ASSERT_TRUE(layer.OnResourceSuggestLoad(HOST_PLAYER, suggestion.data(), suggestion.size()));
    EXPECT_NE(m_game->GetArea("ARSUG"), nullptr) << "the suggested area is loaded here too";
}

// Nobody calls ResourceSuggestLoad here; LoadArea itself has to send the suggestion, once, while
// the session is open and the join option is set.
TEST_F(PartyOrderBetweenMachines, LoadingAnAreaSuggestsItWhenPlayersMayJoin) {
    ServeAreaLayout("SUGWD");
    ServeArea("ARSUG", "SUGWD");
    OpenSession(true);
    m_game->m_multiplayerSettings.m_listenToJoinOption = 1;
    EXPECT_TRUE(m_app->m_cNetwork.m_bSessionOpen);
    ClearSentMessages();
    ASSERT_NE(m_game->LoadArea("ARSUG", 4, 1, 0), nullptr);
    const std::vector<std::vector<uint8_t>> sent = Sent(CKorvanMessage::MSG_TYPE_RESOURCE);
    ASSERT_EQ(sent.size(), 1u);
    // The value starts at byte 7, after three header bytes and the four-byte number. The second
    // and third arguments of LoadArea are packed as 1 x 256 + 4 = 260, so the low byte is 4 and
    // the next one is 1.
    EXPECT_EQ(sent[0][7], 4) << "the value: 1 x 256 + 4";
    EXPECT_EQ(sent[0][8], 1);
}

// The host applies a client's new order and announces it, and a client takes the announcement:
// two members trading slots, three in a ring and a move into a free slot each end in the order
// asked on both machines, every member still in the party.
TEST_F(PartyOrderBetweenMachines, SwapsRingsAndMovesGiveTheAskedOrderOnBothMachines) {
    CGameSprite* members[] = {Member(HOST_PLAYER, 501), Member(CLIENT_PLAYER, 502), Member(HOST_PLAYER, 503)};
    // Puts the members back into slots 0, 1 and 2. All of them are removed before any is added,
    // because adding with -1 is expected to fill the slots in turn and a member left over from the
    // last order would shift the others.
    const auto seat = [&] {
        for (CGameSprite* member : members) {
            bool overflow = false;
            m_game->RemoveCharacterFromParty(member->m_id, overflow, 0);
        }
        for (CGameSprite* member : members)
            ASSERT_TRUE(m_game->AddCharacterToParty(member->m_id, -1));
        ASSERT_EQ(m_game->m_characterFixedOrder[0], members[0]->m_id);
        ASSERT_EQ(m_game->m_characterFixedOrder[2], members[2]->m_id);
    };
    struct Case {
        const char* name;
        int order[CVanGame::MAX_PARTY]; // indices into members, -1 for an empty slot
    };
    // In the ring each target slot is held by another member, so no move can begin with a free
    // slot. In the last case member 2 goes to slot 0, member 0 to slot 2 and member 1 to slot 5.
    const Case cases[] = {{"two trade slots", {1, 0, 2, -1, -1, -1}},
                          {"three in a ring", {1, 2, 0, -1, -1, -1}},
                          {"one into a free slot", {0, -1, 2, 1, -1, -1}},
                          {"a trade and a move", {2, -1, 0, -1, -1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> request = {0xFF, 'p', 'R'};
        for (int index : c.order)
            PutPair(request, index == -1 ? 0 : members[index]->m_remotePlayerID,
                    index == -1 ? -1 : members[index]->m_remoteObjectID);
        request.push_back(0);
        // Besides the slots this checks the party count, the portrait and the allegiance, since a
        // member taken out and put back during a reorder could hold the right slot and still have
        // lost one of these.
        const auto expectOrder = [&] {
            for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot)
                EXPECT_EQ(m_game->m_characterFixedOrder[slot], c.order[slot] == -1 ? -1 : members[c.order[slot]]->m_id)
                    << "slot " << slot;
            EXPECT_EQ(m_game->m_nCharacters, 3);
            for (CGameSprite* member : members) {
                EXPECT_NE(m_game->GetCharacterPortraitNum(member->m_id), -1);
                EXPECT_EQ(member->m_typeAI.m_enemyAlly, CAIObjectType::EA_PC);
            }
        };

        // The host.
        seat();
        OpenSession(true);
        m_game->m_multiplayerSettings.m_playerPermissions[m_app->m_cNetwork.FindPlayerLocationByID(CLIENT_PLAYER, 0)]
            .SetSinglePermission(CGamePermission::LEADER, 1);
        ClearSentMessages();
        ASSERT_TRUE(
            m_app->m_cKorvanMessage.OnCharacterPartyOrderRequest(CLIENT_PLAYER, request.data(), request.size()));
        expectOrder();
        std::vector<std::vector<uint8_t>> announced;
        // Other party messages are left out by subtype, so the size check below counts
        // announcements alone.
        for (const std::vector<uint8_t>& out : Sent(CKorvanMessage::MSG_TYPE_CHAR_PARTY))
            if (out[2] == CKorvanMessage::MSG_SUBTYPE_CHAR_PARTY_ANNOUNCE) announced.push_back(out);
        ASSERT_EQ(announced.size(), 1u);
        // Request and announcement share one layout; only the subtype byte differs.
        std::vector<uint8_t> expected = request;
        expected[2] = CKorvanMessage::MSG_SUBTYPE_CHAR_PARTY_ANNOUNCE;
        EXPECT_EQ(announced[0], expected) << "the host announces the order it was asked for";

        // A client, its party in the old order, takes the announcement.
        seat();
        OpenSession(false);
        ASSERT_TRUE(m_app->m_cKorvanMessage.OnCharacterPartyOrderAnnounce(HOST_PLAYER, announced[0].data(),
                                                                          announced[0].size()));
        expectOrder();
        ClearSentMessages();
        DropMessages();
    }
}

// An order that cannot be applied whole changes nothing: a slot naming a creature that does not
// exist, or one member in two slots.
TEST_F(PartyOrderBetweenMachines, AnOrderThatCannotBeAppliedWholeChangesNothing) {
    CGameSprite* a = Member(HOST_PLAYER, 501);
    CGameSprite* b = Member(HOST_PLAYER, 502);
    ASSERT_TRUE(m_game->AddCharacterToParty(a->m_id, -1));
    ASSERT_TRUE(m_game->AddCharacterToParty(b->m_id, -1));
    int32_t before[CVanGame::MAX_PARTY];
    std::copy(std::begin(m_game->m_characterFixedOrder), std::end(m_game->m_characterFixedOrder), before);
    const int32_t gone = 0x7FFF0;
    // The first order starts with a valid trade and fails only at slot 2, so applying slot by slot
    // without checking the whole order first would leave a and b swapped. The last one fails at
    // slot 0, and the middle one names b twice and leaves a out.
    const int32_t orders[][CVanGame::MAX_PARTY] = {
        {b->m_id, a->m_id, gone, -1, -1, -1}, {b->m_id, b->m_id, -1, -1, -1, -1}, {gone, a->m_id, -1, -1, -1, -1}};
    for (const auto& order : orders) {
        EXPECT_FALSE(m_game->UpdateCharacterPartyOrder(order, 0, nullptr));
        for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot)
            EXPECT_EQ(m_game->m_characterFixedOrder[slot], before[slot]) << slot;
        EXPECT_EQ(m_game->m_nCharacters, 2);
    }
    DropMessages();
}
