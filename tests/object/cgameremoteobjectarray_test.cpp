#include "object/cgameremoteobjectarray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "ByteWriter.h"
#include "WorldTest.h"
#include "creature/cobjectmarker.h"
#include "creature/objcreature.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"

namespace {

// A remote object id whose slot (bits 16-30) is slot.
int32_t IdInSlot(int32_t slot, int16_t serial = 1) { return (slot << 16) | serial; }

std::vector<uint8_t> Take(uint8_t* data, uint32_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    delete[] data;
    return bytes;
}

int32_t I32At(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return static_cast<int32_t>(value);
}
int16_t I16At(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8));
}

} // namespace

// The table alone, outside a session.
TEST(CGameRemoteObjectArrayTest, FindGivesTheNewestEntryOfAPair) {
    CGameRemoteObjectArray table(100);
    EXPECT_EQ(table.Add(3, IdInSlot(5), 111, 0), 1);
    EXPECT_EQ(table.Add(3, IdInSlot(5), 222, 0), 1);
    EXPECT_EQ(table.Add(4, IdInSlot(5), 333, 0), 1);
    int local = -1;
    ASSERT_TRUE(table.Find(3, IdInSlot(5), local));
    EXPECT_EQ(local, 222);
    ASSERT_TRUE(table.Find(4, IdInSlot(5), local));
    EXPECT_EQ(local, 333);
    EXPECT_FALSE(table.Find(5, IdInSlot(5), local));
    EXPECT_FALSE(table.Find(3, IdInSlot(6), local));

    // Deleting a handle removes its entries only; the older entry of the pair shows again.
    table.Delete(222);
    ASSERT_TRUE(table.Find(3, IdInSlot(5), local));
    EXPECT_EQ(local, 111);
}

// Random adds and deletes over a few players, slots and handles, with repeated pairs and
// handles: every lookup answers as a plain list of all entries, newest first, would.
TEST(CGameRemoteObjectArrayTest, LookupsAfterAddsAndDeletesAnswerAsAPlainListWould) {
    CGameRemoteObjectArray table(100);
    std::vector<CGameRemoteObjectArray::CEntry> plain; // newest first
    uint32_t seed = 99;
    const auto draw = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
    };
    const int players[] = {0, 3, 4, -1};
    const auto pair = [&](int& player, int& remote) {
        player = players[draw(4)];
        remote = IdInSlot(draw(3) * 1000 + draw(2), static_cast<int16_t>(draw(3)));
    };
    for (int step = 0; step < 4000; ++step) {
        int player = 0;
        int remote = 0;
        pair(player, remote);
        const int local = 500 + draw(40);
        if (draw(3) != 0) {
            ASSERT_EQ(table.Add(player, remote, local, 0), 1);
            plain.insert(plain.begin(), CGameRemoteObjectArray::CEntry{player, remote, local});
        } else {
            table.Delete(local);
            std::erase_if(plain, [local](const auto& entry) { return entry.m_localId == local; });
        }
        pair(player, remote);
        int found = -7;
        const auto newest = std::find_if(plain.begin(), plain.end(), [&](const auto& entry) {
            return entry.m_remotePlayerId == player && entry.m_remoteObjectId == remote;
        });
        ASSERT_EQ(table.Find(player, remote, found), newest != plain.end()) << "step " << step;
        EXPECT_EQ(found, newest != plain.end() ? newest->m_localId : -7) << "step " << step;
    }
    EXPECT_EQ(table.GetBucketCount(), 2002);
    table.Clean();
    int found = -7;
    EXPECT_FALSE(table.Find(players[1], IdInSlot(0), found));
    EXPECT_EQ(table.GetBucketCount(), 2002) << "the buckets stay";
}

TEST(CGameRemoteObjectArrayTest, BucketsGrowToTheSlotOfANewId) {
    CGameRemoteObjectArray table(100);
    int local = -1;
    // A slot beyond the buckets finds nothing and reads nothing outside them.
    EXPECT_FALSE(table.Find(1, IdInSlot(2500), local));
    EXPECT_EQ(table.Add(1, IdInSlot(2500), 42, 0), 1);
    EXPECT_EQ(table.GetBucketCount(), 2501);
    ASSERT_TRUE(table.Find(1, IdInSlot(2500), local));
    EXPECT_EQ(local, 42);
    // The highest slot a handle can hold still grows the table (its count is 32-bit).
    EXPECT_EQ(table.Add(1, IdInSlot(0x7FFF), 43, 0), 1);
    EXPECT_EQ(table.GetBucketCount(), 0x8000);
}

TEST(CGameRemoteObjectArrayTest, ANegativeRemoteIdIsRefused) {
    CGameRemoteObjectArray table(100);
    const int32_t buckets = table.GetBucketCount();
    EXPECT_EQ(table.Add(1, -5, 42, 0), 0);
    int local = -1;
    EXPECT_FALSE(table.Find(1, -5, local));
    EXPECT_EQ(table.GetBucketCount(), buckets);
}

TEST(CGameRemoteObjectArrayTest, NothingToMarshalWithoutQueuedChanges) {
    CGameRemoteObjectArray table(100);
    uint8_t* data = reinterpret_cast<uint8_t*>(1);
    uint32_t size = 99;
    EXPECT_FALSE(table.MarshalControlChanges(&data, &size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(table.MarshalDeletions(&data, &size));
}

class CRemoteObjectTableTest : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        m_table = &m_game->m_remoteObjectArray;
    }
    const std::vector<CSentMessage>& Outgoing() { return SentMessages(); }
    // A control buffer as the host sends it, header included: the area "AR0100" loaded there under
    // the pseudo id from the first serial, then each change of an object of it to the host, to the
    // host itself when its flag is 1.
    struct CChangeToHost {
        int32_t m_hostId;
        uint8_t m_toHost;
    };
    static std::vector<uint8_t> AreaChanges(int32_t areaId, uint16_t firstSerial,
                                            std::initializer_list<CChangeToHost> changes) {
        CByteWriter writer;
        writer.U8(0xFF).U8('O').U8('C').U16(1).U8(6).Bytes("AR0100").I32(areaId).U16(firstSerial);
        writer.U16(static_cast<uint16_t>(changes.size()));
        for (const CChangeToHost& change : changes)
            writer.I32(areaId).I32(change.m_hostId).I32(HOST_PLAYER).I32(change.m_hostId).U8(change.m_toHost);
        return writer.Data();
    }

    CGameRemoteObjectArray* m_table = nullptr;
};

TEST_F(CRemoteObjectTableTest, OneSixLetterAreaAndTwoChangesMarshalTo51Bytes) {
    OpenSession(true);
    CGameArea* area = new CGameArea(1);
    area->m_resRef = "AR2000";
    area->m_areaId = -1;
    area->m_nFirstObjectSerial = 2001;
    m_game->m_gameAreas[1] = area;
    ASSERT_TRUE(m_table->ChangeControlOnLoadArea(area));
    m_table->Add(CLIENT_PLAYER, 500, 600, 0);
    m_table->Add(CLIENT_PLAYER, 501, 601, 0);
    EXPECT_EQ(m_table->ChangeControl(CLIENT_PLAYER, 500, HOST_PLAYER, 600, 0), 0); // 600 is no live object
    m_table->ChangeControl(CLIENT_PLAYER, 501, CLIENT_PLAYER, 700, 1);

    uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(m_table->MarshalControlChanges(&data, &size));
    const std::vector<uint8_t> bytes = Take(data, size);
    ASSERT_EQ(bytes.size(), 51u);
    EXPECT_EQ(I16At(bytes, 0), 1);
    EXPECT_EQ(bytes[2], 6);
    EXPECT_EQ(std::memcmp(&bytes[3], "AR2000", 6), 0);
    EXPECT_EQ(I32At(bytes, 9), -1);
    EXPECT_EQ(I16At(bytes, 13), 2001);
    EXPECT_EQ(I16At(bytes, 15), 2);
    EXPECT_EQ(I32At(bytes, 17), CLIENT_PLAYER);
    EXPECT_EQ(I32At(bytes, 21), 500);
    EXPECT_EQ(I32At(bytes, 25), HOST_PLAYER);
    EXPECT_EQ(I32At(bytes, 29), 600);
    EXPECT_EQ(bytes[33], 0);
    EXPECT_EQ(I32At(bytes, 38), 501);
    EXPECT_EQ(bytes[50], 1);
    // The queue and the areas went with the buffer.
    EXPECT_EQ(m_table->GetControlChangeCount(), 0);
    EXPECT_EQ(m_table->GetChangedAreaCount(), 0);
}

TEST_F(CRemoteObjectTableTest, ChangedAreasWithoutChangesStayForTheNextMarshal) {
    OpenSession(true);
    CGameArea area(1);
    area.m_resRef = "AR3000";
    area.m_areaId = -2;
    ASSERT_TRUE(m_table->ChangeControlOnLoadArea(&area));
    uint8_t* data = nullptr;
    uint32_t size = 0;
    EXPECT_FALSE(m_table->MarshalControlChanges(&data, &size));
    EXPECT_EQ(m_table->GetChangedAreaCount(), 1);
}

TEST_F(CRemoteObjectTableTest, ThreeDeletionsMarshalTo26Bytes) {
    OpenSession(true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_table->AddDeletionToQueue(CLIENT_PLAYER, 100 + i), 1);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(m_table->MarshalDeletions(&data, &size));
    const std::vector<uint8_t> bytes = Take(data, size);
    ASSERT_EQ(bytes.size(), 26u);
    EXPECT_EQ(I16At(bytes, 0), 3);
    EXPECT_EQ(I32At(bytes, 2), CLIENT_PLAYER);
    EXPECT_EQ(I32At(bytes, 18 + 4), 102);
    EXPECT_EQ(m_table->GetDeletionCount(), 0);
}

TEST_F(CRemoteObjectTableTest, OnlyTheHostQueuesChangesAndDeletions) {
    OpenSession(false);
    m_table->Add(HOST_PLAYER, 500, 600, 0);
    m_table->ChangeControl(HOST_PLAYER, 500, CLIENT_PLAYER, 600, 0);
    m_table->AddDeletionToQueue(HOST_PLAYER, 500);
    EXPECT_EQ(m_table->GetControlChangeCount(), 0);
    EXPECT_EQ(m_table->GetDeletionCount(), 0);
    CGameArea area(1);
    EXPECT_FALSE(m_table->ChangeControlOnLoadArea(&area));
    m_table->ChangeControlOnLoadedGame();
    EXPECT_EQ(m_table->GetControlChangeCount(), 0);
}

// A client that built the host's game from its file names the objects as the host does after
// its own load: what was set up under 0 is the host's, a party character its controller's.
TEST_F(CRemoteObjectTableTest, AClientThatBuiltTheHostsGameNamesItsObjectsAsTheHostDoes) {
    OpenSession(false);
    m_game->m_bInLoadGame = 1;
    CGameAIBase* door = Make<CGameAIBase>();
    CGameSprite* member = Make<CGameSprite>(CPoint(10, 10));
    // An area that loaded with the game made this one.
    m_game->m_bInLoadArea = 1;
    m_game->m_nLoadAreaPlayerId = -1;
    CGameAIBase* chest = Make<CGameAIBase>();
    m_game->m_bInLoadArea = 0;
    m_game->m_bInLoadGame = 0;
    ASSERT_EQ(chest->m_remotePlayerID, -1);
    ASSERT_EQ(door->m_remotePlayerID, 0);
    m_game->m_characterPortraits[0] = member->m_id;
    m_game->m_nCharacters = 1;
    m_game->m_multiplayerSettings.m_characterControllers[0] = CLIENT_PLAYER;
    ASSERT_TRUE(m_table->ChangeControlOnLoadedGame());
    int local = -1;
    ASSERT_TRUE(m_table->Find(HOST_PLAYER, door->m_id, local));
    EXPECT_EQ(local, door->m_id);
    EXPECT_EQ(door->m_remotePlayerID, HOST_PLAYER);
    EXPECT_EQ(door->m_remoteObjectID, door->m_id);
    ASSERT_TRUE(m_table->Find(CLIENT_PLAYER, member->m_id, local));
    EXPECT_EQ(local, member->m_id);
    EXPECT_EQ(member->m_remotePlayerID, CLIENT_PLAYER);
    ASSERT_TRUE(m_table->Find(HOST_PLAYER, chest->m_id, local));
    EXPECT_EQ(local, chest->m_id);
    EXPECT_EQ(chest->m_remotePlayerID, HOST_PLAYER);
    EXPECT_EQ(m_table->GetControlChangeCount(), 0) << "a client sends no changes";
}

TEST_F(CRemoteObjectTableTest, NewObjectsAreRegisteredAndForgottenInASession) {
    OpenSession(true);
    CGameAIBase* object = Make<CGameAIBase>();
    int local = -1;
    ASSERT_TRUE(m_table->Find(HOST_PLAYER, object->m_id, local));
    EXPECT_EQ(local, object->m_id);
    EXPECT_EQ(object->m_remotePlayerID, HOST_PLAYER);
    EXPECT_EQ(object->m_remoteObjectID, object->m_id);

    // Objects created while an area loads are entered under its pseudo id, and the area's first
    // serial is the lowest of them.
    m_game->m_bInLoadArea = 1;
    m_game->m_nLoadAreaPlayerId = -3;
    CGameAIBase* loaded = Make<CGameAIBase>();
    m_game->m_bInLoadArea = 0;
    ASSERT_TRUE(m_table->Find(-3, loaded->m_id, local));
    EXPECT_EQ(local, loaded->m_id);
    EXPECT_EQ(m_game->m_nFirstObjectSerialOfArea, static_cast<uint32_t>(loaded->m_id & 0xFFFF));

    const int handle = object->m_id;
    CGameObjectArray::Delete(handle);
    EXPECT_FALSE(m_table->Find(HOST_PLAYER, handle, local));
    delete object;

    const int loadedHandle = loaded->m_id;
    CGameObjectArray::Clean();
    EXPECT_FALSE(m_table->Find(-3, loadedHandle, local));
}

TEST_F(CRemoteObjectTableTest, ObjectsAreNotRegisteredOutsideASession) {
    CGameAIBase* object = Make<CGameAIBase>();
    int local = -1;
    EXPECT_FALSE(m_table->Find(0, object->m_id, local));
}

TEST_F(CRemoteObjectTableTest, TheHostTakesTheObjectsOfALoadedArea) {
    OpenSession(true);
    m_game->m_bInLoadArea = 1;
    m_game->m_nLoadAreaPlayerId = -1;
    m_game->m_nFirstObjectSerialOfArea = 0xFFFFFFFF;
    CGameAIBase* walker = Make<CGameAIBase>(CPoint(10, 10));
    CGameAIBase* flier = Make<CGameAIBase>(CPoint(20, 10), CGameObject::LIST_FLIGHT);
    m_game->m_bInLoadArea = 0;
    m_area->m_areaId = -1;
    m_area->m_nFirstObjectSerial = static_cast<int16_t>(m_game->m_nFirstObjectSerialOfArea);
    CGameAIBase* later = Make<CGameAIBase>();

    ASSERT_TRUE(m_table->ChangeControlOnLoadArea(m_area));
    EXPECT_EQ(walker->m_remotePlayerID, HOST_PLAYER);
    EXPECT_EQ(flier->m_remotePlayerID, HOST_PLAYER);
    ASSERT_EQ(m_table->GetControlChangeCount(), 2);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(m_table->MarshalControlChanges(&data, &size));
    const std::vector<uint8_t> bytes = Take(data, size);
    // Area "AR0100" (13 bytes) after the count, then the two changes in serial order.
    const size_t changes = 2 + 13 + 2;
    EXPECT_EQ(I32At(bytes, changes), -1);
    EXPECT_EQ(I32At(bytes, changes + 4), walker->m_id);
    EXPECT_EQ(bytes[changes + 16], 0);
    EXPECT_EQ(I32At(bytes, changes + 17 + 4), flier->m_id);
    EXPECT_EQ(bytes[changes + 17 + 16], 1); // a flying object goes to the host itself
    EXPECT_EQ(later->m_remotePlayerID, HOST_PLAYER);
}

// The new game a host sets up for its session's start is written at the start and built anew on
// every machine: no update of a creature it takes over goes out before (the others would read it as
// about whatever creature of the rebuilt game takes that handle). Nor does a game the host loads,
// which every machine builds from its file at the start that follows (the clients, held in the
// party lobby meanwhile, know none of its creatures and refused each update). A game under way
// tells of them.
TEST_F(CRemoteObjectTableTest, TheGameAHostSetsUpForTheStartTellsNothingOfItsCreatures) {
    OpenSession(true);
    enum Case { SET_UP, LOADING, UNDER_WAY };
    for (const Case c : {SET_UP, LOADING, UNDER_WAY}) {
        const bool setUp = c != UNDER_WAY;
        SCOPED_TRACE(c == SET_UP ? "set up for the start" : c == LOADING ? "loading" : "under way");
        m_game->m_bStartNewGame = c == SET_UP ? 1 : 0;
        m_game->m_bInLoadGame = c == LOADING ? 1 : 0;
        m_game->m_bInLoadArea = 1;
        m_game->m_nLoadAreaPlayerId = -1;
        m_game->m_nFirstObjectSerialOfArea = 0xFFFFFFFF;
        CGameSprite* wolf = Make<CGameSprite>(CPoint(10, 10));
        m_game->m_bInLoadArea = 0;
        m_area->m_areaId = -1;
        m_area->m_nFirstObjectSerial = static_cast<int16_t>(m_game->m_nFirstObjectSerialOfArea);
        ClearSentMessages();
        ASSERT_TRUE(m_table->ChangeControlOnLoadArea(m_area));
        ASSERT_EQ(wolf->m_remotePlayerID, HOST_PLAYER);
        m_app->m_cMessageHandler.AsynchronousUpdate();
        int updates = 0;
        for (const CSentMessage& sent : Outgoing())
            if (sent.m_data.size() > 2 && sent.m_data[2] == CMessageSpriteUpdate::MSG_SUBTYPE) ++updates;
        EXPECT_EQ(updates, setUp ? 0 : 1);
        m_table->CleanControlChanges();
    }
    m_game->m_bStartNewGame = 0;
    m_game->m_bInLoadGame = 0;
}

TEST_F(CRemoteObjectTableTest, ASeventhAreaSendsTheQueuedChangesFirst) {
    OpenSession(true);
    CGameArea area(1);
    area.m_resRef = "AR0001";
    for (int i = 0; i < CGameRemoteObjectArray::MAX_AREAS_CHANGED; ++i) {
        area.m_areaId = -1 - i;
        ASSERT_TRUE(m_table->ChangeControlOnLoadArea(&area));
    }
    m_table->Add(CLIENT_PLAYER, 500, 600, 0);
    m_table->ChangeControl(CLIENT_PLAYER, 500, HOST_PLAYER, 600, 0);
    area.m_areaId = -7;
    ASSERT_TRUE(m_table->ChangeControlOnLoadArea(&area));
    ASSERT_EQ(Outgoing().size(), 1u);
    const std::vector<uint8_t> sent = Outgoing()[0].m_data;
    EXPECT_EQ(sent[1], CKorvanMessage::MSG_TYPE_OBJECT);
    EXPECT_EQ(sent[2], CKorvanMessage::MSG_SUBTYPE_OBJECT_CONTROL);
    EXPECT_EQ(I16At(sent, 3), 6);
    EXPECT_EQ(m_table->GetChangedAreaCount(), 1);
    EXPECT_EQ(m_table->GetChangedArea(0).m_playerId, -7);

    // Without a queued change the six records carry nothing: they are dropped for the seventh.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(m_table->ChangeControlOnLoadArea(&area));
    area.m_areaId = -8;
    ASSERT_TRUE(m_table->ChangeControlOnLoadArea(&area));
    EXPECT_EQ(m_table->GetChangedAreaCount(), 1);
    EXPECT_EQ(m_table->GetChangedArea(0).m_playerId, -8);
}

TEST_F(CRemoteObjectTableTest, AClientAppliesTheHostsChangesAfterTheHeader) {
    OpenSession(false);
    CGameAIBase* object = Make<CGameAIBase>();
    m_table->Add(HOST_PLAYER, 4000, object->m_id, 0);
    const std::vector<uint8_t> message = CByteWriter()
                                             .U8(0xFF)
                                             .U8('O')
                                             .U8('C')
                                             .U16(0) // no area
                                             .U16(1)
                                             .I32(HOST_PLAYER)
                                             .I32(4000)
                                             .I32(CLIENT_PLAYER)
                                             .I32(5000)
                                             .U8(0)
                                             .Data();
    ASSERT_TRUE(m_app->m_cKorvanMessage.OnObjectControl(HOST_PLAYER, message.data(), message.size()));
    EXPECT_EQ(object->m_remotePlayerID, CLIENT_PLAYER);
    EXPECT_EQ(object->m_remoteObjectID, 5000);
    int local = -1;
    ASSERT_TRUE(m_table->Find(CLIENT_PLAYER, 5000, local));
    EXPECT_EQ(local, object->m_id);
}

TEST_F(CRemoteObjectTableTest, AClientTranslatesObjectsOfAnAreaLoadedOnBothMachines) {
    OpenSession(false);
    // The host's area "AR0100" created its objects from serial 3000; here it created them from
    // its own first serial.
    m_area->m_nFirstObjectSerial = CGameObjectArray::m_nextObjectId;
    CGameAIBase* first = Make<CGameAIBase>();
    CGameAIBase* second = Make<CGameAIBase>();
    first->m_remotePlayerID = second->m_remotePlayerID = 0;
    first->m_remoteObjectID = first->m_id;
    second->m_remoteObjectID = second->m_id;
    m_table->Add(0, first->m_id, first->m_id, 0);
    m_table->Add(0, second->m_id, second->m_id, 0);
    // The area sits in the last of the twelve slots.
    m_game->m_gameAreas[0] = nullptr;
    m_game->m_gameAreas[CVanGame::MAX_AREAS - 1] = m_area;

    const int32_t hostSecond = IdInSlot(2400, 3001);
    const std::vector<uint8_t> message = AreaChanges(-4, 3000, {{hostSecond, 0}});
    EXPECT_EQ(m_table->UnmarshalControlChanges(message.data(), static_cast<uint32_t>(message.size())), 1);
    m_game->m_gameAreas[CVanGame::MAX_AREAS - 1] = nullptr;
    m_game->m_gameAreas[0] = m_area;
    EXPECT_EQ(second->m_remotePlayerID, HOST_PLAYER);
    EXPECT_EQ(second->m_remoteObjectID, hostSecond);
    EXPECT_EQ(first->m_remotePlayerID, 0);
}

// What every machine takes for itself when an area loads (a creature of the flight list, the woods'
// bird) is each machine's own: the others know it by no name of this machine's, so no word about
// it goes out, from the moment the host's change makes it this machine's.
TEST_F(CRemoteObjectTableTest, WhatEveryMachineTakesForItselfIsToldToNoOther) {
    OpenSession(false);
    m_area->m_areaId = -2;
    m_area->m_nFirstObjectSerial = CGameObjectArray::m_nextObjectId;
    m_game->m_bInLoadArea = 1;
    m_game->m_nLoadAreaPlayerId = -2;
    CGameSprite* walker = Make<CGameSprite>(CPoint(40, 40));
    CGameSprite* flier = Make<CGameSprite>(CPoint(80, 40), CGameObject::LIST_FLIGHT);
    m_game->m_bInLoadArea = 0;
    ASSERT_EQ(flier->m_remotePlayerID, -2);
    ClearSentMessages();

    // The host loaded the same area from serial 3000: the walker goes to the host, the flier to
    // each machine itself.
    const int32_t hostWalker = IdInSlot(2400, 3000);
    const int32_t hostFlier = IdInSlot(2401, 3001);
    const std::vector<uint8_t> message = AreaChanges(-5, 3000, {{hostWalker, 0}, {hostFlier, 1}});
    ASSERT_EQ(m_table->UnmarshalControlChanges(message.data(), static_cast<uint32_t>(message.size())), 1);
    EXPECT_EQ(walker->m_remotePlayerID, HOST_PLAYER);
    EXPECT_EQ(walker->m_remoteObjectID, hostWalker);
    EXPECT_EQ(walker->m_bLocalControlHold, 0);
    EXPECT_EQ(flier->m_remotePlayerID, CLIENT_PLAYER);
    EXPECT_EQ(flier->m_bLocalControlHold, 1);
    m_app->m_cMessageHandler.AsynchronousUpdate();
    EXPECT_TRUE(Outgoing().empty()) << "the flier's own update went out";

    // Its later updates and its sounds stay here too; the update runs here all the same.
    flier->m_baseStats.m_hitPoints = 3;
    m_app->m_cMessageHandler.AddMessage(new CMessageSpriteUpdate(flier, flier->m_id, flier->m_id), 0);
    m_app->m_cMessageHandler.AddMessage(
        new CMessagePlaySound(1, 0, CGameSprite::SOUND_DAMAGE, flier->m_id, flier->m_id), 0);
    EXPECT_TRUE(Outgoing().empty());
    EXPECT_EQ(m_app->m_cMessageHandler.GetQueuedCount(), 1) << "the sound plays here";
}

// A client that built the host's game takes for itself what the host took for itself: the fliers
// set up with the game and an area's fliers and object markers; nothing about them goes out.
TEST_F(CRemoteObjectTableTest, AClientThatBuiltTheHostsGameTakesItsFliersForItself) {
    OpenSession(false);
    m_game->m_bInLoadGame = 1;
    CGameSprite* bird = Make<CGameSprite>(CPoint(80, 40), CGameObject::LIST_FLIGHT);
    m_game->m_bInLoadArea = 1;
    m_game->m_nLoadAreaPlayerId = -1;
    CGameSprite* crow = Make<CGameSprite>(CPoint(90, 40), CGameObject::LIST_FLIGHT);
    CGameSprite* wolf = Make<CGameSprite>(CPoint(40, 40));
    CObjectMarker* marker = Make<CObjectMarker>();
    m_game->m_bInLoadArea = 0;
    m_game->m_bInLoadGame = 0;
    ASSERT_TRUE(m_table->ChangeControlOnLoadedGame());
    for (CGameObject* own : std::initializer_list<CGameObject*>{bird, crow, marker}) {
        EXPECT_EQ(own->m_remotePlayerID, CLIENT_PLAYER) << static_cast<int>(own->GetObjectType());
        EXPECT_EQ(own->m_bLocalControlHold, 1) << static_cast<int>(own->GetObjectType());
    }
    EXPECT_EQ(wolf->m_remotePlayerID, HOST_PLAYER);
    EXPECT_EQ(wolf->m_bLocalControlHold, 0);
    m_app->m_cMessageHandler.AsynchronousUpdate();
    EXPECT_TRUE(Outgoing().empty());
}

TEST_F(CRemoteObjectTableTest, ControlBuffersThatAreNotWholeChangeNothing) {
    OpenSession(false);
    CGameAIBase* object = Make<CGameAIBase>();
    m_table->Add(HOST_PLAYER, 4000, object->m_id, 0);
    auto change = [](CByteWriter& writer) -> CByteWriter& {
        return writer.I32(HOST_PLAYER).I32(4000).I32(55).I32(5000).U8(0);
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    CByteWriter negativeAreas, longName, shortArea, negativeChanges, missingChange, noHeader;
    negativeAreas.U8(0xFF).U8('O').U8('C').U16(0xFFFF).U16(1);
    change(negativeAreas);
    longName.U8(0xFF).U8('O').U8('C').U16(1).U8(9).Bytes("AR0100XYZ").I32(-1).U16(1).U16(1);
    change(longName);
    shortArea.U8(0xFF).U8('O').U8('C').U16(2).U8(6).Bytes("AR0100").I32(-1).U16(1);
    negativeChanges.U8(0xFF).U8('O').U8('C').U16(0).U16(0x8000);
    change(negativeChanges);
    missingChange.U8(0xFF).U8('O').U8('C').U16(0).U16(2);
    change(missingChange);
    noHeader.U8(0xFF).U8('O');
    const Case cases[] = {
        {"a negative area count", negativeAreas.Data()}, {"a name of 9 bytes", longName.Data()},
        {"an area cut short", shortArea.Data()},         {"a negative change count", negativeChanges.Data()},
        {"one change of two", missingChange.Data()},     {"a bare header", noHeader.Data()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(m_table->UnmarshalControlChanges(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), 0);
        int local = -1;
        EXPECT_FALSE(m_table->Find(55, 5000, local));
        EXPECT_EQ(object->m_remotePlayerID, CLIENT_PLAYER); // as registered here, unchanged
    }
}

TEST_F(CRemoteObjectTableTest, ControlChangesAreTakenOnlyFromTheHost) {
    OpenSession(false);
    CGameAIBase* object = Make<CGameAIBase>();
    m_table->Add(HOST_PLAYER, 4000, object->m_id, 0);
    const std::vector<uint8_t> message = CByteWriter()
                                             .U8(0xFF)
                                             .U8('O')
                                             .U8('C')
                                             .U16(0)
                                             .U16(1)
                                             .I32(HOST_PLAYER)
                                             .I32(4000)
                                             .I32(CLIENT_PLAYER)
                                             .I32(5000)
                                             .U8(0)
                                             .Data();
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnObjectControl(CLIENT_PLAYER, message.data(), message.size()));
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnObjectControl(42, message.data(), message.size()));
    int local = -1;
    EXPECT_FALSE(m_table->Find(CLIENT_PLAYER, 5000, local));
}

TEST_F(CRemoteObjectTableTest, TheHostSendsQueuedChangesAndDeletionsToEveryone) {
    OpenSession(true);
    m_table->Add(CLIENT_PLAYER, 500, 600, 0);
    m_table->ChangeControl(CLIENT_PLAYER, 500, HOST_PLAYER, 600, 0);
    m_table->AddDeletionToQueue(CLIENT_PLAYER, 501);
    m_app->m_cKorvanMessage.ObjectControl();
    ASSERT_EQ(Outgoing().size(), 2u);
    EXPECT_TRUE(Outgoing()[0].m_sPlayer.IsEmpty());
    EXPECT_EQ(Outgoing()[0].m_data.size(), 3u + 2 + 2 + 17);
    EXPECT_EQ(Outgoing()[1].m_data[2], CKorvanMessage::MSG_SUBTYPE_OBJECT_DELETE);
    EXPECT_EQ(Outgoing()[1].m_data.size(), 3u + 2 + 8);
    // Nothing queued: nothing more goes out.
    m_app->m_cKorvanMessage.ObjectControl();
    EXPECT_EQ(Outgoing().size(), 2u);
}

TEST_F(CRemoteObjectTableTest, APlayerWhoLeftHandsHisObjectsToTheHost) {
    OpenSession(true);
    CGameAIBase* object = Make<CGameAIBase>();
    m_table->Add(CLIENT_PLAYER, 800, object->m_id, 1);
    ASSERT_EQ(object->m_remotePlayerID, CLIENT_PLAYER);
    m_table->RemovePlayer(CLIENT_PLAYER);
    EXPECT_EQ(object->m_remotePlayerID, HOST_PLAYER);
    EXPECT_EQ(object->m_remoteObjectID, object->m_id);
    EXPECT_EQ(m_table->GetControlChangeCount(), 1);
}

TEST_F(CRemoteObjectTableTest, AClientAsksForControlOnlyWhenTheHostSuggestsAKnownObject) {
    OpenSession(false);
    CGameAIBase* object = Make<CGameAIBase>();
    object->m_remotePlayerID = HOST_PLAYER;
    object->m_remoteObjectID = 4000;
    m_table->Add(HOST_PLAYER, 4000, object->m_id, 0);
    const std::vector<uint8_t> suggestion = CByteWriter().U8(0xFF).U8('O').U8('s').I32(HOST_PLAYER).I32(4000).Data();
    // From another client, cut short, or for a pair unknown here: refused.
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnObjectControlSuggestion(CLIENT_PLAYER, suggestion.data(),
                                                                   static_cast<uint32_t>(suggestion.size())));
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnObjectControlSuggestion(HOST_PLAYER, suggestion.data(), 10));
    const std::vector<uint8_t> unknown = CByteWriter().U8(0xFF).U8('O').U8('s').I32(HOST_PLAYER).I32(4001).Data();
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnObjectControlSuggestion(HOST_PLAYER, unknown.data(),
                                                                   static_cast<uint32_t>(unknown.size())));
    EXPECT_TRUE(Outgoing().empty());

    ASSERT_TRUE(m_app->m_cKorvanMessage.OnObjectControlSuggestion(HOST_PLAYER, suggestion.data(),
                                                                  static_cast<uint32_t>(suggestion.size())));
    ASSERT_EQ(Outgoing().size(), 1u);
    EXPECT_EQ(Outgoing()[0].m_sPlayer, CString("host"));
    const std::vector<uint8_t> request =
        CByteWriter().U8(0xFF).U8('O').U8('c').I32(HOST_PLAYER).I32(4000).I32(CLIENT_PLAYER).I32(object->m_id).Data();
    EXPECT_EQ(Outgoing()[0].m_data, request);
    // An object this machine controls already is not asked for.
    object->m_remotePlayerID = CLIENT_PLAYER;
    EXPECT_FALSE(m_app->m_cKorvanMessage.ObjectControlRequest(object->m_id));
}

TEST_F(CRemoteObjectTableTest, TheHostSuggestsControlToAConnectedPlayerOrTakesItItself) {
    OpenSession(true);
    CGameAIBase* object = Make<CGameAIBase>();
    object->m_remotePlayerID = CLIENT_PLAYER;
    object->m_remoteObjectID = 500;
    m_table->Add(CLIENT_PLAYER, 500, object->m_id, 0);
    EXPECT_FALSE(m_app->m_cKorvanMessage.ObjectControlSuggestion(CLIENT_PLAYER, object->m_id)) << "it has it";
    EXPECT_FALSE(m_app->m_cKorvanMessage.ObjectControlSuggestion(42, object->m_id)) << "no such player";
    EXPECT_FALSE(m_app->m_cKorvanMessage.ObjectControlSuggestion(CLIENT_PLAYER, 0x07FF07FF)) << "no such object";
    EXPECT_TRUE(Outgoing().empty());
    // Offered to the host's own player, the host takes it at the next control broadcast.
    ASSERT_TRUE(m_app->m_cKorvanMessage.ObjectControlSuggestion(HOST_PLAYER, object->m_id));
    m_app->m_cKorvanMessage.ObjectControl();
    ASSERT_EQ(Outgoing().size(), 1u);
    EXPECT_EQ(Outgoing()[0].m_data[2], CKorvanMessage::MSG_SUBTYPE_OBJECT_CONTROL);
}
