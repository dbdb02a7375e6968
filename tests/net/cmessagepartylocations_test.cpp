// The party's stored locations between the machines of a session.
#include "LogCapture.h"
#include "MessageWire.h"
#include "WorldTest.h"
#include "creature/objcreature.h"
#include "net/cmessagepartylocations.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using CLocation = CMessageUpdateStoredPartyLocations::CLocation;

// The game under test plays both machines: a message is turned into bytes, a second message object
// reads them, and Run applies the result to the same m_game. Lists are therefore seeded or cleared
// before Run, so that what it wrote can be told from what was there.
class StoredLocationsBetweenMachines : public CWorldTest {
  protected:
    // The message's bytes as they travel: the typed header, then its payload.
    static std::vector<uint8_t> Wire(CMessage& message) { return MessageWire(message); }
    // Flattens each record to its area name and position, so a whole list is compared at once,
    // order included.
    static std::vector<std::pair<std::string, CPoint>> Names(const std::vector<CVanGame::CPartyLocation>& list) {
        std::vector<std::pair<std::string, CPoint>> out;
        for (const CVanGame::CPartyLocation& location : list)
            out.emplace_back(static_cast<const char*>(location.m_area.GetResRefStr()), location.m_pos);
        return out;
    }
};

} // namespace

TEST_F(StoredLocationsBetweenMachines, AListTravelsWholeAndReplacesTheOtherMachinesList) {
    // The leading 1 selects the pocket-plane list; a 0, as in the next test, selects the party's
    // own list.
    CMessageUpdateStoredPartyLocations sent(
        1, {{CResRef("AR0100"), CPoint(10, 20)}, {CResRef("AR0200"), CPoint(300, 4)}}, -1, -1);
    const std::vector<uint8_t> wire = Wire(sent);
    // Three header bytes, ten fixed payload bytes and twelve for each of the two records make 37.
    EXPECT_EQ(wire.size(), 3u + 10u + 2u * 12u);
    EXPECT_TRUE(sent.m_locations.empty()) << "the records went with the bytes";

    // Each list gets an entry of its own first: OLD must vanish, which shows replacing and not
    // appending, and KEEP must survive, which shows that the other list is left alone.
    m_game->m_pocketPlaneLocations = {{CResRef("OLD"), CPoint(1, 1)}};
    m_game->m_partyLocations = {{CResRef("KEEP"), CPoint(2, 2)}};
    // Starts as list 0 with no records, so reaching the pocket-plane list proves that the selector
    // was read from the bytes.
    CMessageUpdateStoredPartyLocations received(0, {}, -1, -1);
    received.m_senderPlayerId = 0;
    ASSERT_EQ(received.UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size())), 1);
    received.Run();
    EXPECT_EQ(Names(m_game->m_pocketPlaneLocations),
              (std::vector<std::pair<std::string, CPoint>>{{"AR0100", CPoint(10, 20)}, {"AR0200", CPoint(300, 4)}}));
    EXPECT_EQ(Names(m_game->m_partyLocations), (std::vector<std::pair<std::string, CPoint>>{{"KEEP", CPoint(2, 2)}}));
}

TEST_F(StoredLocationsBetweenMachines, DamagedListsAndStrangersAreRefused) {
    CMessageUpdateStoredPartyLocations sent(0, {{CResRef("AR0100"), CPoint(10, 20)}}, -1, -1);
    const std::vector<uint8_t> wire = Wire(sent);
    struct CCase {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> longer = wire;
    longer.push_back(0);
    std::vector<uint8_t> count = wire;
    // Payload byte 8 holds the record count. Two are declared here while the bytes carry one, so
    // the second would lie past the end.
    count[3 + 8] = 2;
    std::vector<uint8_t> path = wire;
    // Overwrites exactly the eight bytes of the first record's name, terminator included; the
    // length, the count and the position stay valid, so the name alone is at fault.
    std::memcpy(path.data() + 3 + 10, "../SAVE\0", 8);
    const CCase cases[] = {{"cut short", std::vector<uint8_t>(wire.begin(), wire.end() - 1)},
                           {"a byte too many", longer},
                           {"a count above the records", count},
                           {"a name that is a path", path},
                           {"no payload", std::vector<uint8_t>(wire.begin(), wire.begin() + 3)}};
    // Has to exist before the loop, since the line it looks for is logged while the messages are
    // read.
    CLogCapture log;
    for (const CCase& c : cases) {
        CMessageUpdateStoredPartyLocations received(0, {}, -1, -1);
        EXPECT_EQ(received.UnmarshalMessage(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), 0) << c.what;
    }
    EXPECT_TRUE(log.HasPart("refused the area"));

    // In a session a list for an empty party counts only from the host.
    OpenSession(false);
    m_game->m_partyLocations.clear();
    CMessageUpdateStoredPartyLocations stranger(0, {}, -1, -1);
    stranger.m_senderPlayerId = CLIENT_PLAYER + 5;
    // Reading succeeds whoever sent the bytes; the sender is weighed in Run, which leaves the list
    // empty here.
    ASSERT_EQ(stranger.UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size())), 1);
    stranger.Run();
    EXPECT_TRUE(m_game->m_partyLocations.empty());
    CMessageUpdateStoredPartyLocations host(0, {}, -1, -1);
    // The bytes are the same as the stranger's, so only the sender's id makes the difference.
    host.m_senderPlayerId = HOST_PLAYER;
    ASSERT_EQ(host.UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size())), 1);
    host.Run();
    EXPECT_EQ(m_game->m_partyLocations.size(), 1u);
}

TEST_F(StoredLocationsBetweenMachines, StoringTheLocationsSendsTheList) {
    CGameSprite* member = Make<CGameSprite>();
    member->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
    member->m_bGlobal = 1;
    member->AddToArea(m_area, CPoint(40, 50), 0, CGameObject::LIST_FRONT);
    ASSERT_TRUE(m_game->AddCharacterToParty(member->m_id, -1));
    // Clears what joining the party may have queued, so the check below sees only what
    // StorePartyLocations adds.
    DropMessages();
    // Outside a session the list stays here; in one it goes to the other machines.
    m_game->StorePartyLocations(1);
    EXPECT_TRUE(Queued<CMessageUpdateStoredPartyLocations>().empty());
    OpenSession(true);
    member->m_remotePlayerID = HOST_PLAYER; // this machine's
    ClearSentMessages();
    m_game->StorePartyLocations(1);
    // Stays empty if no matching message was sent, and the size check below then fails before a
    // byte is indexed.
    std::vector<uint8_t> wire;
    for (const CSentMessage& out : SentMessages())
        if (out.m_data.size() > 3 && out.m_data[1] == 'C' &&
            out.m_data[2] == CMessageUpdateStoredPartyLocations::MSG_SUBTYPE)
            wire = out.m_data;
    ASSERT_EQ(wire.size(), 3u + 10u + 12u);
    EXPECT_EQ(wire[3 + 9], 1) << "the pocket-plane list";
    // The record starts at byte 13, after the 3 header and 10 fixed bytes: eight for the name,
    // then x at 21 and y at 23, two bytes each with the low byte first.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(wire.data() + 13), 6), "AR0100");
    EXPECT_EQ(wire[21] | wire[22] << 8, 40);
    EXPECT_EQ(wire[23] | wire[24] << 8, 50);
}
