// Objects made during play on another machine: announcements built here by their pair, control
// asked for, deletions asked for and broadcast, and the senders each message is taken from.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CreatureWriter.h"
#include "SpriteWorldTest.h"
#include "area/cgamecontainer.h"
#include "area/cpathsearch.h"
#include "fx/cprojectile.h"
#include "net/ckorvanmessage.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr int CREATURE_FILE_TYPE = 1009;

// Appends the value with its low byte first. The cast to unsigned comes before the shift, so a
// negative value gives its two's complement bytes: -5000 is 0xFFFFEC78 and is written as 78 EC FF
// FF.
void PutI32(std::vector<uint8_t>& out, int32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

// One length byte and then the letters, without a terminator: "WALKER" takes 7 bytes. The length
// is cut to a byte, so a name must stay below 256 letters.
void PutName(std::vector<uint8_t>& out, const std::string& name) {
    out.push_back(static_cast<uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
}

// Builds object messages byte by byte, hands them to a chosen handler as if a given player had
// sent them, and looks up the result by its pair, the controlling player and that player's remote
// id. Local handles differ between machines, so the pair is what identifies an object in a
// message.
class ObjectMessages : public CSpriteWorldTest {
  protected:
    static constexpr int32_t REMOTE_ID = 0x00050003;

    void SetUp() override {
        CSpriteWorldTest::SetUp();
        // One image serves both names. WALKER is the file the announcements ask for, and DIALOGMO
        // is the one used when the file asked for is missing.
        const std::vector<uint8_t> image = CCreatureWriter().Build();
        for (const char* name : {"WALKER", "DIALOGMO"})
            Serve(name, CREATURE_FILE_TYPE,
                  std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
    }
    CKorvanMessage& Layer() { return m_app->m_cKorvanMessage; }

    // A whole 'O' message of that subtype around the payload.
    static std::vector<uint8_t> Message(uint8_t subtype, const std::vector<uint8_t>& payload) {
        std::vector<uint8_t> message = {CNetwork::SPEC_MSG_FLAG_ENABLED, CKorvanMessage::MSG_TYPE_OBJECT, subtype};
        message.insert(message.end(), payload.begin(), payload.end());
        return message;
    }
    // An announcement of a creature of the player's, from its file, at the point.
    static std::vector<uint8_t> CreatureAdd(int32_t player, int32_t remoteId, const std::string& file,
                                            const CPoint& point, uint8_t allegiance) {
        // The order is fixed: file, area, x, y, allegiance. With "WALKER" and "AR0100" the body
        // has 7 + 7 + 4 + 4 + 1 = 23 bytes.
        std::vector<uint8_t> body;
        PutName(body, file);
        PutName(body, "AR0100");
        PutI32(body, point.x);
        PutI32(body, point.y);
        body.push_back(allegiance);
        return Announcement(player, remoteId, CGameObject::TYPE_SPRITE, body);
    }
    static std::vector<uint8_t> Announcement(int32_t player, int32_t remoteId, uint8_t type,
                                             const std::vector<uint8_t>& body) {
        // Behind the header come the player at byte 3, the remote id at 7, the type at 11, the
        // body's length at 12 and the body from 16 on. The length is taken from the body given, so
        // a body cut before this call still agrees with it; to make the two disagree, a test has
        // to cut the finished message.
        std::vector<uint8_t> payload;
        PutI32(payload, player);
        PutI32(payload, remoteId);
        payload.push_back(type);
        PutI32(payload, static_cast<int32_t>(body.size()));
        payload.insert(payload.end(), body.begin(), body.end());
        return Message(CKorvanMessage::MSG_SUBTYPE_OBJECT_ADD, payload);
    }
    // Takes the handler as a member pointer, so each test calls it directly and sees its answer.
    // The sender is passed separately, since the handlers check it against what the message
    // claims.
    bool Receive(bool (CKorvanMessage::*handler)(int, const uint8_t*, uint32_t), int32_t sender,
                 const std::vector<uint8_t>& message) {
        return (Layer().*handler)(sender, message.data(), static_cast<uint32_t>(message.size()));
    }
    // Asks the object table whether the handle still leads to an object. Tests keep the handle and
    // ask here, because a pointer to a removed creature may no longer be used.
    static bool Present(int32_t handle) {
        CGameObject* object = nullptr;
        return CGameObjectArray::GetShare(handle, &object) == CGameObjectArray::SUCCESS;
    }
    // Finds the local handle by the pair first and then the sprite by that handle. A null result
    // means that the pair was never registered or that its handle leads to no sprite.
    CGameSprite* Announced(int32_t player, int32_t remoteId) {
        int local = -1;
        if (!m_game->m_remoteObjectArray.Find(player, remoteId, local)) return nullptr;
        return CGameSprite::FindByHandle(local);
    }
};

TEST_F(ObjectMessages, AnAnnouncedCreatureStandsOnTheNearestOpenCellOfTheGrid) {
    OpenSession(true);
    // The cell of the announced position and the ring around it are walls, but for one cell.
    std::vector<CPoint> walls;
    // Nine cells from (4, 4) to (6, 6), of which eight become walls and (6, 6) stays open.
    for (int y = 4; y <= 6; ++y)
        for (int x = 4; x <= 6; ++x)
            if (!(x == 6 && y == 6)) walls.push_back(CPoint(x, y));
    SetSearchMap(20, 20, walls);
    // The point is (83, 67), inside cell (5, 5) but not on its corner: 83 = 5 * 16 + 3 and 67 = 5
    // * 12 + 7. A creature placed there unchanged would fail both the grid check and the wall
    // check.
    ASSERT_TRUE(Receive(&CKorvanMessage::OnObjectAdd, CLIENT_PLAYER,
                        CreatureAdd(CLIENT_PLAYER, REMOTE_ID, "NOSUCH", CPoint(5 * 16 + 3, 5 * 12 + 7), 128)));
    CGameSprite* creature = Announced(CLIENT_PLAYER, REMOTE_ID);
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(creature->m_pArea, m_area);
    EXPECT_EQ(creature->m_pos.x % CPathSearch::GRID_SQUARE_SIZEX, 0);
    EXPECT_EQ(creature->m_pos.y % CPathSearch::GRID_SQUARE_SIZEY, 0);
    const CPoint cell(creature->m_pos.x / 16, creature->m_pos.y / 12);
    // Counts the steps along x and y from (5, 5). The cell itself gives 0 and a wall straight
    // beside it 1, while the open corner (6, 6) gives 1 + 1 = 2 and just passes.
    EXPECT_GE(std::abs(cell.x - 5) + std::abs(cell.y - 5), 2) << "not on the walls around (5, 5)";
    EXPECT_EQ(creature->m_remotePlayerID, CLIENT_PLAYER);
    EXPECT_EQ(creature->m_remoteObjectID, REMOTE_ID);
    // A file that does not exist is built from the stand-in creature.
    EXPECT_EQ(creature->m_resRef.GetResRefStr(), CString("DIALOGMO"));
    // The same pair again builds nothing more.
    const int32_t next = CGameObjectArray::m_nextObjectId;
    EXPECT_FALSE(Receive(&CKorvanMessage::OnObjectAdd, CLIENT_PLAYER,
                         CreatureAdd(CLIENT_PLAYER, REMOTE_ID, "WALKER", CPoint(40, 40), 128)));
    EXPECT_EQ(CGameObjectArray::m_nextObjectId, next);
    EXPECT_EQ(Announced(CLIENT_PLAYER, REMOTE_ID), creature);

    // A position far off the map is taken to the map's edge.
    ASSERT_TRUE(Receive(&CKorvanMessage::OnObjectAdd, CLIENT_PLAYER,
                        CreatureAdd(CLIENT_PLAYER, REMOTE_ID + 1, "WALKER", CPoint(100663296, -5000), 128)));
    CGameSprite* far = Announced(CLIENT_PLAYER, REMOTE_ID + 1);
    ASSERT_NE(far, nullptr);
    EXPECT_LT(far->m_pos.x, 20 * 16);
    EXPECT_GE(far->m_pos.y, 0);
}

TEST_F(ObjectMessages, TheAllegianceMakesFamiliarsAndAllies) {
    OpenSession(true);
    struct Case {
        uint8_t allegiance;
        bool familiar;
        bool ally;
    };
    // Allegiance 3 must put the creature on the familiars' list, 4 on the allies' list and 16 on
    // neither. Both lists are checked in each case, so a creature that landed on the wrong one is
    // noticed too.
    const Case cases[] = {{3, true, false}, {4, false, true}, {16, false, false}};
    int32_t remote = REMOTE_ID;
    for (const Case& c : cases) {
        // A new id for each case, because a pair that is already known is refused.
        ++remote;
        ASSERT_TRUE(Receive(&CKorvanMessage::OnObjectAdd, CLIENT_PLAYER,
                            CreatureAdd(CLIENT_PLAYER, remote, "WALKER", CPoint(100, 100), c.allegiance)));
        CGameSprite* creature = Announced(CLIENT_PLAYER, remote);
        ASSERT_NE(creature, nullptr);
        // The allegiance goes into the current and the starting type alike. If only the current
        // one were set, anything that returns the creature to its start would lose it.
        EXPECT_EQ(creature->m_typeAI.m_enemyAlly, c.allegiance);
        EXPECT_EQ(creature->m_startTypeAI.m_enemyAlly, c.allegiance);
        EXPECT_EQ(m_game->m_lstFamiliars.Find(creature->m_id) != nullptr, c.familiar) << int(c.allegiance);
        EXPECT_EQ(m_game->m_allies.Find(creature->m_id) != nullptr, c.ally) << int(c.allegiance);
    }
}

TEST_F(ObjectMessages, ACopyNamesItsSourceAndIsScriptedCopy) {
    OpenSession(true);
    // The source is known by its pair in two places, on the sprite and in the table. The message
    // names it by the pair, and the table entry is what leads from there to the local sprite.
    CGameSprite* source = Creature(CPoint(3, 3));
    source->m_remotePlayerID = CLIENT_PLAYER;
    source->m_remoteObjectID = REMOTE_ID;
    m_game->m_remoteObjectArray.Add(CLIENT_PLAYER, REMOTE_ID, source->m_id, 0);
    // 0xFF stands where a file name would have its length, and marks the body as a copy of an
    // existing creature. No file name follows; the source's pair takes its place.
    std::vector<uint8_t> body = {0xFF};
    PutI32(body, REMOTE_ID); // the source's remote id, then its controller
    PutI32(body, CLIENT_PLAYER);
    // From here on the body is laid out as for a creature from a file: area, x, y, allegiance.
    PutName(body, "AR0100");
    PutI32(body, 160);
    PutI32(body, 120);
    body.push_back(128);
    ASSERT_TRUE(Receive(&CKorvanMessage::OnObjectAdd, CLIENT_PLAYER,
                        Announcement(CLIENT_PLAYER, REMOTE_ID + 1, CGameObject::TYPE_SPRITE, body)));
    CGameSprite* copy = Announced(CLIENT_PLAYER, REMOTE_ID + 1);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, source);
    EXPECT_EQ(std::string(copy->m_scriptName, 4), "COPY");
    // The line above compares four letters only, so the end of the name needs its own check:
    // "COPY2" would pass there and fail here.
    EXPECT_EQ(copy->m_scriptName[4], 0);
    // The area also lists the copy by name, with its handle as the value. That is how it can be
    // found as "COPY" in the area, so the name on the sprite alone is not enough.
    CVariable* named = m_area->m_namedCreatures.FindKey(CVariableHash::StoredName("COPY"));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->m_intValue, copy->m_id);

    // With the pair order swapped the source is unknown: nothing is built.
    std::vector<uint8_t> swapped = {0xFF};
    // In the header the player comes before the id, but for the source it is the other way round.
    // This body uses the header's order and must find nothing.
    PutI32(swapped, CLIENT_PLAYER);
    PutI32(swapped, REMOTE_ID);
    // Skips 9 bytes, the marker and the pair (1 + 4 + 4), and takes the rest over unchanged, so
    // the order of the pair is the only difference.
    swapped.insert(swapped.end(), body.begin() + 9, body.end());
    EXPECT_FALSE(Receive(&CKorvanMessage::OnObjectAdd, CLIENT_PLAYER,
                         Announcement(CLIENT_PLAYER, REMOTE_ID + 2, CGameObject::TYPE_SPRITE, swapped)));
    EXPECT_EQ(Announced(CLIENT_PLAYER, REMOTE_ID + 2), nullptr);
}

TEST_F(ObjectMessages, AnnouncementsAreTakenOnlyFromTheirController) {
    OpenSession(true);
    struct Case {
        const char* what;
        int32_t sender;
        int32_t owner;
        std::vector<uint8_t> body;
        bool answer;
    };
    std::vector<uint8_t> creature;
    PutName(creature, "WALKER");
    PutName(creature, "AR0100");
    PutI32(creature, 50);
    PutI32(creature, 50);
    creature.push_back(128);
    std::vector<uint8_t> otherArea = creature;
    // Byte 0 is the length of "WALKER", 1 to 6 its letters, 7 the length of the area name and 8
    // its first letter. The area becomes "XR0100", which is not loaded.
    otherArea[8] = 'X';
    // The answer and the effect are separate things: an empty body is answered with true and yet
    // builds nothing, while the others are refused. The loop therefore checks both for each case.
    // The extra byte is refused because a body must be used up exactly.
    const Case cases[] = {
        {"from this machine's own player", HOST_PLAYER, HOST_PLAYER, creature, false},
        {"for another player's object", CLIENT_PLAYER, HOST_PLAYER, creature, false},
        {"with an empty body", CLIENT_PLAYER, CLIENT_PLAYER, {}, true},
        {"for an area not loaded", CLIENT_PLAYER, CLIENT_PLAYER, otherArea, false},
        {"with a byte too many", CLIENT_PLAYER, CLIENT_PLAYER,
         [&] {
             auto longer = creature;
             longer.push_back(0);
             return longer;
         }(),
         false},
    };
    int32_t remote = REMOTE_ID;
    for (const Case& c : cases) {
        ++remote;
        EXPECT_EQ(Receive(&CKorvanMessage::OnObjectAdd, c.sender,
                          Announcement(c.owner, remote, CGameObject::TYPE_SPRITE, c.body)),
                  c.answer)
            << c.what;
        EXPECT_EQ(Announced(c.owner, remote), nullptr) << c.what;
    }
    // A length field that claims more than came.
    std::vector<uint8_t> cut = Announcement(CLIENT_PLAYER, remote + 1, CGameObject::TYPE_SPRITE, creature);
    // Cut after the length was written: the field still says 23 while 22 bytes follow.
    cut.pop_back();
    EXPECT_FALSE(Receive(&CKorvanMessage::OnObjectAdd, CLIENT_PLAYER, cut));
}

TEST_F(ObjectMessages, AMachineAnnouncesACreatureEnteringAnAreaOnlyWhenItMaySpeakForIt) {
    // The party arriving somewhere after a journey: each machine puts every member into the
    // area, and the others know each member by its controller already.
    struct Case {
        const char* what;
        bool hosting;
        int32_t controller;
        bool announced;
    };
    // A client announces what it controls itself and stays silent about the host's creature. The
    // host announces both kinds, including one that a client controls.
    const Case cases[] = {
        {"a client's own creature", false, CLIENT_PLAYER, true},
        {"the host's creature on a client", false, HOST_PLAYER, false},
        {"the host's own creature", true, HOST_PLAYER, true},
        {"a client's creature on the host", true, CLIENT_PLAYER, true},
    };
    int32_t remote = REMOTE_ID;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenSession(c.hosting);
        CGameSprite* creature = Creature(CPoint(3, 3));
        // A member of the party, which outlives its leaving an area.
        creature->m_bGlobal = 1;
        // Creature() has already placed the sprite in the area. It is taken out so that the
        // AddToArea below is a real entry, and the identity is set only afterwards, so that this
        // removal is not made under the case's controller.
        creature->RemoveFromArea();
        creature->m_remotePlayerID = c.controller;
        creature->m_remoteObjectID = ++remote;
        // Drops whatever the setup queued, so that an announcement found below comes from
        // AddToArea.
        ClearSentMessages();
        creature->AddToArea(m_area, Centre(CPoint(5, 5)), 0, CGameObject::LIST_FRONT);
        ASSERT_EQ(creature->m_pArea, m_area);
        std::vector<std::vector<uint8_t>> announcements;
        // More than 11 bytes, because the pair compared below lies in bytes 3 to 10 and there must
        // be something behind it.
        for (const CSentMessage& out : SentMessages())
            if (out.m_data.size() > 11 && out.m_data[1] == CKorvanMessage::MSG_TYPE_OBJECT &&
                out.m_data[2] == CKorvanMessage::MSG_SUBTYPE_OBJECT_ADD)
                announcements.push_back(out.m_data);
        if (!c.announced) {
            EXPECT_TRUE(announcements.empty());
            continue;
        }
        ASSERT_EQ(announcements.size(), 1u);
        // The pair names the controller and not the sender. When the host announces a client's
        // creature, the others must still find it under that client.
        std::vector<uint8_t> pair;
        PutI32(pair, c.controller);
        PutI32(pair, remote);
        EXPECT_EQ(std::vector<uint8_t>(announcements[0].begin() + 3, announcements[0].begin() + 11), pair);
    }
}

TEST_F(ObjectMessages, AnAnnouncedContainerIsBuiltFromItsRecord) {
    // The container as its creator marshals it, in this world before the session opens.
    auto* chest = new CGameContainer(m_area, CRect(16 * 10, 12 * 10, 16 * 12, 12 * 11));
    uint8_t* form = nullptr;
    uint32_t size = 0;
    // The buffer is allocated by MarshalMessage and belongs to the caller. It is copied into a
    // vector and freed at once, so that a failing ASSERT further down cannot leak it.
    chest->MarshalMessage(&form, &size);
    const std::vector<uint8_t> body(form, form + size);
    delete[] form;
    OpenSession(true);
    ASSERT_TRUE(Receive(&CKorvanMessage::OnObjectAdd, CLIENT_PLAYER,
                        Announcement(CLIENT_PLAYER, REMOTE_ID, CGameObject::TYPE_CONTAINER, body)));
    int local = -1;
    ASSERT_TRUE(m_game->m_remoteObjectArray.Find(CLIENT_PLAYER, REMOTE_ID, local));
    CGameObject* built = nullptr;
    ASSERT_EQ(CGameObjectArray::GetShare(local, &built), CGameObjectArray::SUCCESS);
    // The original chest is still in the same world, so the test has to show that the pair leads
    // to a second container and not back to the first.
    ASSERT_NE(built, chest);
    ASSERT_EQ(built->GetObjectType(), CGameObject::TYPE_CONTAINER);
    EXPECT_EQ(built->m_pArea, m_area);
    EXPECT_EQ(static_cast<CGameContainer*>(built)->GetBounding(), chest->GetBounding());
    EXPECT_EQ(built->m_remotePlayerID, CLIENT_PLAYER);
    // Cut anywhere, it builds nothing.
    for (size_t cut = 1; cut < body.size(); cut += 13) {
        const std::vector<uint8_t> shorter(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(Receive(&CKorvanMessage::OnObjectAdd, CLIENT_PLAYER,
                             Announcement(CLIENT_PLAYER, REMOTE_ID + 1, CGameObject::TYPE_CONTAINER, shorter)))
            << cut;
    }
}

TEST_F(ObjectMessages, AControlRequestIsTakenOnlyForTheSendersOwnPlayer) {
    OpenSession(true);
    CGameSprite* creature = Creature(CPoint(3, 3));
    // The payload is the object's pair, then the player who is to get control, then one more
    // value. The object is real and the message whole, so the third field, naming someone other
    // than the sender, is the only reason to refuse.
    std::vector<uint8_t> request;
    PutI32(request, creature->m_remotePlayerID);
    PutI32(request, creature->m_remoteObjectID);
    PutI32(request, HOST_PLAYER); // not the sender
    PutI32(request, 1234);
    const auto message = Message(CKorvanMessage::MSG_SUBTYPE_OBJECT_CONTROL_REQUEST, request);
    EXPECT_FALSE(Receive(&CKorvanMessage::OnObjectControlRequest, CLIENT_PLAYER, message));
    EXPECT_EQ(m_game->m_remoteObjectArray.GetControlChangeCount(), 0);
    // Keeps the first 8 bytes, the object's pair, and names the sender as the new controller. An
    // accepted request is queued as a control change, which the count shows.
    std::vector<uint8_t> own(request.begin(), request.begin() + 8);
    PutI32(own, CLIENT_PLAYER);
    PutI32(own, 1234);
    EXPECT_TRUE(Receive(&CKorvanMessage::OnObjectControlRequest, CLIENT_PLAYER,
                        Message(CKorvanMessage::MSG_SUBTYPE_OBJECT_CONTROL_REQUEST, own)));
    EXPECT_EQ(m_game->m_remoteObjectArray.GetControlChangeCount(), 1);
}

// The host gives a character to its player as soon as its game has loaded, when the character
// may have no identity yet: a suggestion would name nothing the player could find, so none goes;
// once the character has its identity the suggestion goes.
TEST_F(ObjectMessages, TheHostSuggestsControlOnlyOfAnObjectWithItsIdentity) {
    OpenSession(true);
    CGameSprite* character = Creature(CPoint(3, 3));
    const int32_t player = character->m_remotePlayerID;
    const int32_t remote = character->m_remoteObjectID;
    // Both halves of the identity must be valid to begin with, or the three incomplete identities
    // below would not differ from the complete one.
    ASSERT_NE(player, 0);
    ASSERT_GE(remote, 0);
    // A suggestion has 11 bytes, the header and the object's pair. It is counted by size, type and
    // subtype, so other messages in the queue do not disturb the count.
    const auto suggestions = [this] {
        int count = 0;
        for (const CSentMessage& out : SentMessages())
            count += out.m_data.size() == 11 && out.m_data[1] == 'O' && out.m_data[2] == 's' ? 1 : 0;
        return count;
    };
    ClearSentMessages();
    // Both halves missing, then only the player, then only the id. Each must be refused, so
    // checking one half would not do. The message count is looked at as well, in case the call
    // answers false but still sends.
    for (const auto& identity : {std::pair<int32_t, int32_t>{0, -1}, {0, remote}, {player, -1}}) {
        character->m_remotePlayerID = identity.first;
        character->m_remoteObjectID = identity.second;
        EXPECT_FALSE(Layer().ObjectControlSuggestion(CLIENT_PLAYER, character->m_id))
            << identity.first << " " << identity.second;
    }
    EXPECT_EQ(suggestions(), 0);
    character->m_remotePlayerID = player;
    character->m_remoteObjectID = remote;
    EXPECT_TRUE(Layer().ObjectControlSuggestion(CLIENT_PLAYER, character->m_id));
    EXPECT_EQ(suggestions(), 1);
}

// ObjectDelete queues the deletion in both cases, but what happens here depends on the controller.
// The host's own creature stays in its area until the caller removes it; a client's creature is
// removed by the call itself.
TEST_F(ObjectMessages, DeletingAnObjectTheHostControlsOnlyQueuesIt) {
    OpenSession(true);
    CGameSprite* own = Creature(CPoint(3, 3));
    ASSERT_EQ(own->m_remotePlayerID, HOST_PLAYER);
    EXPECT_TRUE(Layer().ObjectDelete(own->m_id));
    EXPECT_EQ(m_game->m_remoteObjectArray.GetDeletionCount(), 1);
    EXPECT_EQ(own->m_pArea, m_area) << "the caller removes it itself";

    CGameSprite* theirs = Creature(CPoint(6, 6));
    theirs->m_remotePlayerID = CLIENT_PLAYER;
    // Taken before the call, because the sprite may not be touched after it.
    const int32_t handle = theirs->m_id;
    EXPECT_TRUE(Layer().ObjectDelete(handle));
    EXPECT_EQ(m_game->m_remoteObjectArray.GetDeletionCount(), 2);
    EXPECT_FALSE(Present(handle)) << "another machine's object leaves the world";
}

TEST_F(ObjectMessages, ADeleteRequestGoesOnlyForTheLocalPlayersObject) {
    OpenSession(false);
    CGameSprite* theirs = Creature(CPoint(3, 3));
    theirs->m_remotePlayerID = HOST_PLAYER;
    theirs->m_remoteObjectID = REMOTE_ID;
    ClearSentMessages();
    EXPECT_FALSE(Layer().ObjectDeleteRequest(theirs->m_id));
    EXPECT_TRUE(SentMessages().empty());
    // The same object with the same id, now controlled by this client. The controller alone turns
    // the refusal into a request.
    theirs->m_remotePlayerID = CLIENT_PLAYER;
    EXPECT_TRUE(Layer().ObjectDeleteRequest(theirs->m_id));
    ASSERT_EQ(SentMessages().size(), 1u);
    const std::vector<uint8_t>& sent = SentMessages()[0].m_data;
    ASSERT_EQ(sent.size(), 3u + 8u);
    EXPECT_EQ(sent[2], CKorvanMessage::MSG_SUBTYPE_OBJECT_DELETE_REQUEST);
    // A request concerns the host alone, so it is addressed to it and not sent to all.
    EXPECT_EQ(SentMessages()[0].m_sPlayer, CString("host"));
}

// A creature that leaves its area for good, as a script's removal does: out of the table and gone.
void RemoveForGood(CGameSprite* creature) {
    // Must be set before the removal, since that is when it is read. After RemoveFromArea the
    // pointer is dead, so callers take the handle and whatever else they need beforehand.
    creature->m_bDestroyOnRemoval = 1;
    creature->RemoveFromArea();
}

// Three creatures, three reasons: one is controlled here and leads to a request, one is the host's
// and leads to nothing, and one is removed on the host's order and also leads to nothing.
TEST_F(ObjectMessages, AClientRemovingItsOwnObjectAsksTheHostAndNoOtherRemovalGoesOut) {
    OpenSession(false);
    CGameSprite* own = Creature(CPoint(3, 3));
    ASSERT_EQ(own->m_remotePlayerID, CLIENT_PLAYER);
    const int32_t ownRemote = own->m_remoteObjectID;
    CGameSprite* theirs = Creature(CPoint(6, 6));
    theirs->m_remotePlayerID = HOST_PLAYER;
    theirs->m_remoteObjectID = REMOTE_ID;
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID, theirs->m_id, 0);
    CGameSprite* ordered = Creature(CPoint(9, 9));
    ordered->m_remotePlayerID = HOST_PLAYER;
    ordered->m_remoteObjectID = REMOTE_ID + 1;
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID + 1, ordered->m_id, 0);
    ClearSentMessages();

    const int32_t ownHandle = own->m_id;
    RemoveForGood(own);
    EXPECT_FALSE(Present(ownHandle));
    // A copy, so that the reference taken from it does not depend on the live queue.
    const std::vector<CSentMessage> out = SentMessages();
    ASSERT_EQ(out.size(), 1u);
    const std::vector<uint8_t>& sent = out[0].m_data;
    EXPECT_EQ(out[0].m_sPlayer, CString("host"));
    const std::vector<uint8_t> expected = [&] {
        std::vector<uint8_t> payload;
        PutI32(payload, CLIENT_PLAYER);
        PutI32(payload, ownRemote);
        return Message(CKorvanMessage::MSG_SUBTYPE_OBJECT_DELETE_REQUEST, payload);
    }();
    // Compared from byte 1 on: the type, the subtype and the pair must match, while the flag byte
    // in front is left out.
    EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 1, sent.end()),
              std::vector<uint8_t>(expected.begin() + 1, expected.end()));
    ClearSentMessages();

    // The host's object goes here without a word: its removal is the host's to order.
    const int32_t theirsHandle = theirs->m_id;
    RemoveForGood(theirs);
    EXPECT_FALSE(Present(theirsHandle));
    EXPECT_TRUE(SentMessages().empty());

    // A removal the host ordered is not asked for again, even of an object controlled here.
    ordered->m_remotePlayerID = CLIENT_PLAYER;
    const int32_t orderedHandle = ordered->m_id;
    // The number of pairs as a 16-bit value, low byte first, then one pair.
    std::vector<uint8_t> list = {1, 0};
    PutI32(list, HOST_PLAYER);
    PutI32(list, REMOTE_ID + 1);
    EXPECT_TRUE(Receive(&CKorvanMessage::OnObjectDelete, HOST_PLAYER,
                        Message(CKorvanMessage::MSG_SUBTYPE_OBJECT_DELETE, list)));
    EXPECT_FALSE(Present(orderedHandle));
    EXPECT_TRUE(SentMessages().empty());
}

// A client's own projectile was never announced (the host made its own copy from the message
// that fired it): its removal asks the host for nothing the host could find.
TEST_F(ObjectMessages, AClientAsksTheHostToRemoveOnlyTheObjectsItAnnounced) {
    OpenSession(false);
    auto* projectile = Make<CProjectile>();
    ASSERT_EQ(projectile->m_remotePlayerID, CLIENT_PLAYER);
    ClearSentMessages();
    // Delete only takes the projectile out of the table; the object is still the test's to free.
    // The removal from the table is the step that could have sent a request.
    ASSERT_EQ(CGameObjectArray::Delete(projectile->m_id), CGameObjectArray::SUCCESS);
    delete projectile;
    EXPECT_TRUE(SentMessages().empty());
}

TEST_F(ObjectMessages, TheHostRemovingItsOwnObjectQueuesItForEveryClient) {
    OpenSession(true);
    CGameSprite* own = Creature(CPoint(3, 3));
    ASSERT_EQ(own->m_remotePlayerID, HOST_PLAYER);
    CGameSprite* theirs = Creature(CPoint(6, 6));
    theirs->m_remotePlayerID = CLIENT_PLAYER;
    ClearSentMessages();
    const int32_t ownHandle = own->m_id;
    RemoveForGood(own);
    EXPECT_FALSE(Present(ownHandle));
    // The removal itself queues the deletion, without a call to ObjectDelete. The client's
    // creature below leaves the count at 1, although ObjectDelete would have queued it.
    EXPECT_EQ(m_game->m_remoteObjectArray.GetDeletionCount(), 1);
    // A client's creature removed on the host is that client's to announce.
    RemoveForGood(theirs);
    EXPECT_EQ(m_game->m_remoteObjectArray.GetDeletionCount(), 1);
    EXPECT_TRUE(SentMessages().empty()) << "nothing goes before the frame's broadcast";
    // Sends the queued deletions as one message: 3 bytes of header, 2 for the count and 8 for the
    // single pair.
    Layer().ObjectControl();
    ASSERT_EQ(SentMessages().size(), 1u);
    const std::vector<uint8_t>& sent = SentMessages()[0].m_data;
    ASSERT_EQ(sent.size(), 3u + 2u + 8u);
    EXPECT_EQ(sent[2], CKorvanMessage::MSG_SUBTYPE_OBJECT_DELETE);
    // Puts the count together again from its low and high byte.
    EXPECT_EQ(sent[3] | (sent[4] << 8), 1);
}

// No session is opened, so there is nobody to tell. The deletion count matters as well as the
// messages: an entry queued now would go out with a later session.
TEST_F(ObjectMessages, WithoutASessionARemovalStaysOnThisMachine) {
    CGameSprite* creature = Creature(CPoint(3, 3));
    const int32_t handle = creature->m_id;
    RemoveForGood(creature);
    EXPECT_FALSE(Present(handle));
    EXPECT_TRUE(SentMessages().empty());
    EXPECT_EQ(m_game->m_remoteObjectArray.GetDeletionCount(), 0);
}

TEST_F(ObjectMessages, TheHostsDeletionListRemovesKnownObjectsOnly) {
    OpenSession(false);
    CGameSprite* creature = Creature(CPoint(3, 3));
    creature->m_remotePlayerID = HOST_PLAYER;
    // The list is resolved through this table, so the entry here is what makes the creature known
    // to the host's message. The id on the sprite itself is left as it was.
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID, creature->m_id, 0);
    // The count is given apart from the pairs so that the two can disagree. A count of -1 is
    // written as FF FF.
    auto list = [](int16_t count, const std::vector<std::pair<int32_t, int32_t>>& pairs) {
        std::vector<uint8_t> payload = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
        for (const auto& [player, remote] : pairs) {
            PutI32(payload, player);
            PutI32(payload, remote);
        }
        return Message(CKorvanMessage::MSG_SUBTYPE_OBJECT_DELETE, payload);
    };
    // A negative count is accepted as a list with nothing in it: the answer is true, but the pair
    // behind it is not touched.
    EXPECT_TRUE(Receive(&CKorvanMessage::OnObjectDelete, HOST_PLAYER, list(-1, {{HOST_PLAYER, REMOTE_ID}})));
    EXPECT_EQ(creature->m_pArea, m_area);
    // A count that promises more than came refuses the whole list.
    EXPECT_FALSE(Receive(&CKorvanMessage::OnObjectDelete, HOST_PLAYER, list(2, {{HOST_PLAYER, REMOTE_ID}})));
    EXPECT_EQ(creature->m_pArea, m_area);
    // Only the host sends deletions.
    EXPECT_FALSE(Receive(&CKorvanMessage::OnObjectDelete, CLIENT_PLAYER, list(1, {{HOST_PLAYER, REMOTE_ID}})));
    EXPECT_EQ(creature->m_pArea, m_area);
    const int32_t handle = creature->m_id;
    // The unknown pair comes first on purpose. It must be skipped without ending the list, or the
    // known creature behind it would stay.
    EXPECT_TRUE(Receive(&CKorvanMessage::OnObjectDelete, HOST_PLAYER,
                        list(2, {{HOST_PLAYER, REMOTE_ID + 9}, {HOST_PLAYER, REMOTE_ID}})));
    EXPECT_FALSE(Present(handle));
}

TEST_F(ObjectMessages, OnlyTheHostClearsTheObjectTable) {
    OpenSession(false);
    CGameSprite* creature = Creature(CPoint(3, 3));
    const int32_t handle = creature->m_id;
    // This message is a bare header, so there is nothing in it to be wrong, and the sender is the
    // only ground for refusing it.
    const auto message = Message(CKorvanMessage::MSG_SUBTYPE_OBJECT_DELETE_FULL_ARRAY, {});
    EXPECT_FALSE(Receive(&CKorvanMessage::OnObjectArrayDelete, CLIENT_PLAYER, message));
    CGameObject* found = nullptr;
    // The creature's handle must still work: the refusal has to come before the table is touched.
    EXPECT_EQ(CGameObjectArray::GetShare(handle, &found), CGameObjectArray::SUCCESS);
}

} // namespace
