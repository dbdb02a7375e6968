// The door, lock, region and highlight messages: what they change where they run, and that
// those from another machine act only for the host or the object's controlling player, on the
// right kind of object, and only on the bits their operation may change.
#include "net/cmessageareaobject.h"

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "WorldTest.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"

namespace {

class AreaObjectMessages : public CWorldTest {
  protected:
    static constexpr int32_t STRANGER_PLAYER = 11; // a third machine's player

    void SetUp() override {
        CWorldTest::SetUp();
        OpenSession(false); // this machine is the client
        m_app->m_cNetwork.SetPlayer(2, STRANGER_PLAYER, "stranger");
        m_door = Make<CGameDoor>(CPoint(100, 100));
        m_door->m_remotePlayerID = HOST_PLAYER;
        m_region = Make<CGameTrigger>(CPoint(200, 200));
        m_region->m_remotePlayerID = CLIENT_PLAYER;
    }
    template <class T> void Receive(T& message, int32_t sender) {
        message.m_senderPlayerId = sender;
        message.Run();
    }

    CGameDoor* m_door = nullptr;
    CGameTrigger* m_region = nullptr;
};

} // namespace

TEST_F(AreaObjectMessages, ADoorStatusRunsOnlyFromTheControllerWithTheDoorsOwnBits) {
    CLogCapture log;
    CMessageDoorStatus status(m_door, m_door->m_id, m_door->m_id);
    status.m_open = 1;
    status.m_flags = 0xFFFFFFFF;
    status.m_trapActivated = 7;
    Receive(status, STRANGER_PLAYER);
    EXPECT_EQ(m_door->m_dwFlags, 0u);
    EXPECT_TRUE(log.HasPart("Door status from player 11 dropped"));

    Receive(status, HOST_PLAYER);
    EXPECT_EQ(m_door->m_dwFlags, CMessageDoorStatus::DOOR_FLAGS);
    EXPECT_EQ(m_door->m_trap.m_activated, 1) << "a boolean stays one";

    // The open bit of the word follows the state that is applied.
    status.m_open = 0;
    Receive(status, HOST_PLAYER);
    EXPECT_EQ(m_door->m_dwFlags & CGameDoor::FLAG_OPEN, 0u);

    // A status aimed at a region is no door status.
    CMessageDoorStatus wrong(m_door, m_door->m_id, m_region->m_id);
    wrong.m_flags = CGameDoor::FLAG_LOCKED;
    Receive(wrong, HOST_PLAYER);
    EXPECT_EQ(m_region->m_dwFlags, 0u);
    EXPECT_TRUE(log.HasPart("not a door"));
}

TEST_F(AreaObjectMessages, ALockChangeFromAnotherMachineTouchesOnlyTheLockedBit) {
    m_door->m_dwFlags = CGameDoor::FLAG_SECRET;
    CMessageUnlock unlock(0xFFFFFFFF, m_door->m_id, m_door->m_id);
    Receive(unlock, STRANGER_PLAYER);
    EXPECT_EQ(m_door->m_dwFlags, CGameDoor::FLAG_SECRET);
    Receive(unlock, HOST_PLAYER);
    EXPECT_EQ(m_door->m_dwFlags, CGameDoor::FLAG_SECRET | CGameDoor::FLAG_LOCKED);
    // Made here, the message carries the whole word.
    CMessageUnlock local(CGameDoor::FLAG_OPEN, m_door->m_id, m_door->m_id);
    local.Run();
    EXPECT_EQ(m_door->m_dwFlags, CGameDoor::FLAG_OPEN);
}

TEST_F(AreaObjectMessages, ADoorRequestMustComeFromWhoeverControlsTheOpener) {
    OpenSession(true); // this machine hosts and controls the door
    m_app->m_cNetwork.SetPlayer(2, STRANGER_PLAYER, "stranger");
    m_door->m_remotePlayerID = HOST_PLAYER;
    CGameAIBase* opener = Make<CGameAIBase>(CPoint(50, 50));
    opener->m_remotePlayerID = CLIENT_PLAYER;
    CMessageDoorOpen request(1, opener->m_id, m_door->m_id);
    Receive(request, STRANGER_PLAYER);
    EXPECT_EQ(m_door->m_dwFlags & CGameDoor::FLAG_OPEN, 0u);
    Receive(request, CLIENT_PLAYER);
    EXPECT_NE(m_door->m_dwFlags & CGameDoor::FLAG_OPEN, 0u);
    CMessageDoorOpen atRegion(0, opener->m_id, m_region->m_id);
    Receive(atRegion, CLIENT_PLAYER); // not a door: nothing, no crash
    DropMessages();
}

TEST_F(AreaObjectMessages, ARegionStatusFromAnotherMachineOnlySwitchesTheRegion) {
    m_region->m_dwFlags = CGameTrigger::FLAG_RESET_TRAP;
    CMessageTriggerStatus status(0xFFFFFFFF, 1, 1, m_region->m_id, m_region->m_id);
    Receive(status, STRANGER_PLAYER);
    EXPECT_EQ(m_region->m_dwFlags, CGameTrigger::FLAG_RESET_TRAP);
    Receive(status, CLIENT_PLAYER);
    EXPECT_EQ(m_region->m_dwFlags, CGameTrigger::FLAG_RESET_TRAP | CGameTrigger::FLAGS_SWITCHED_OFF);
    EXPECT_EQ(m_region->m_trap.m_detected, 1);
}

TEST_F(AreaObjectMessages, AReceivedHighlightIsAppliedWithoutBeingSentBack) {
    // The region is controlled here: a change made here goes to the others.
    m_region->m_remoteObjectID = 0x30002;
    m_region->SetDrawPoly(5);
    const std::vector<CKorvanMessage::COutgoing>& sent = m_app->m_cKorvanMessage.m_outgoing;
    ASSERT_FALSE(sent.empty());
    const std::vector<uint8_t> expected = {
        0xFF, 'C', CMessageSetDrawPoly::MSG_SUBTYPE, CLIENT_PLAYER, 0, 0, 0, 0x02, 0, 0x03, 0, 5, 0};
    EXPECT_EQ(sent.back().m_data, expected);
    m_app->m_cKorvanMessage.m_outgoing.clear();

    CMessageSetDrawPoly highlight(400, m_region->m_id, m_region->m_id);
    Receive(highlight, STRANGER_PLAYER);
    EXPECT_EQ(m_region->m_drawPoly, 5);
    Receive(highlight, HOST_PLAYER);
    EXPECT_EQ(m_region->m_drawPoly, 400);
    EXPECT_EQ(m_app->m_cMessageHandler.m_bInSetDrawPoly, 0);
    EXPECT_TRUE(m_app->m_cKorvanMessage.m_outgoing.empty()) << "a received highlight is not sent back";
}
