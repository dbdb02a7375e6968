// The door, lock, region and highlight messages: what they change where they run, and that
// those from another machine act only for the host or the object's controlling player, on the
// right kind of object, and only on the bits their operation may change.
#include "net/cmessageareaobject.h"
#include "net/cmessagelooks.h"
#include "net/cmessagestore.h"
#include "net/cmessagevef.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "LogCapture.h"
#include "WorldTest.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "net/cmessageai.h"
#include "net/cmessagecontainer.h"
#include "net/cmessagecreature.h"
#include "net/cmessagedialog.h"
#include "net/cmessageportrait.h"
#include "net/cmessagetext.h"
#include "net/cmessageworld.h"

namespace {

// Runs door, lock, region, highlight and sound messages against one door and one region held by a
// client session. The base fixture feeds messages straight into Run with a chosen sender, so those
// tests judge only what Run accepts. The derived wire fixture adds remote ids and control table
// entries, then sends a message through MarshalMessage and UnmarshalMessage before some of them
// are run. Reading therefore has to come first there, because it fills in both the target and the
// sender that Run checks. A last test, which needs no world, compares subtype constants.
class AreaObjectMessages : public CWorldTest {
  protected:
    static constexpr int32_t STRANGER_PLAYER = 11; // a third machine's player

    // The two objects get different controllers on purpose. The host controls the door, while this
    // client's own player controls the region, so a sender that is right for one is not
    // automatically the controller of the other. The stranger is in the player list but controls
    // neither.
    void SetUp() override {
        CWorldTest::SetUp();
        OpenSession(false); // this machine is the client
        m_app->m_cNetwork.AddPlayerToList(STRANGER_PLAYER, "stranger", 0, 1);
        m_door = Make<CGameDoor>(CPoint(100, 100));
        m_door->m_remotePlayerID = HOST_PLAYER;
        m_region = Make<CGameTrigger>(CPoint(200, 200));
        m_region->m_remotePlayerID = CLIENT_PLAYER;
    }
    // Stands in for delivery: it stamps the sender and runs the message at once, with no bytes
    // written or read. The message is taken by reference, so a test can change a field and send
    // the same object again under another sender.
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
    // The three fields set below are deliberately out of range, so the expectations show what Run
    // filters rather than what a real door would have reported.
    CMessageDoorStatus status(m_door, m_door->m_id, m_door->m_id);
    status.m_open = 1;
    status.m_flags = 0xFFFFFFFF;
    status.m_trapActivated = 7;
    Receive(status, STRANGER_PLAYER);
    // The refused status must leave the door as it was made, with no flag set. The next call sends
    // the identical message from the host, so the sender alone explains the different result.
    EXPECT_EQ(m_door->m_dwFlags, 0u);
    EXPECT_TRUE(log.HasPart("Door status from player 11 refused"));

    Receive(status, HOST_PLAYER);
    // All 32 bits were sent, yet only those in DOOR_FLAGS arrive. A bit added to that mask becomes
    // one that another machine can set.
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
    // A bit outside the lock is set beforehand, so the test can tell a masked change from an
    // overwrite. After the host's all-ones word the door holds FLAG_SECRET and FLAG_LOCKED and
    // nothing else.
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
    // SetUp opened a client session, so the hosting side has to be opened here, and the stranger
    // and the door's controller are set again for it.
    OpenSession(true); // this machine hosts and controls the door
    m_app->m_cNetwork.AddPlayerToList(STRANGER_PLAYER, "stranger", 0, 1);
    m_door->m_remotePlayerID = HOST_PLAYER;
    CGameAIBase* opener = Make<CGameAIBase>(CPoint(50, 50));
    opener->m_remotePlayerID = CLIENT_PLAYER;
    // The first id is the opener and the second the door. Permission follows the opener: the
    // client's request succeeds although the host controls the door, and the stranger fails
    // because it controls neither.
    CMessageDoorOpen request(1, opener->m_id, m_door->m_id);
    Receive(request, STRANGER_PLAYER);
    EXPECT_EQ(m_door->m_dwFlags & CGameDoor::FLAG_OPEN, 0u);
    Receive(request, CLIENT_PLAYER);
    EXPECT_NE(m_door->m_dwFlags & CGameDoor::FLAG_OPEN, 0u);
    // The sender is entitled to speak for the opener, so this request passes the sender check and
    // reaches the handling of a target that is not a door.
    CMessageDoorOpen atRegion(0, opener->m_id, m_region->m_id);
    Receive(atRegion, CLIENT_PLAYER); // not a door: nothing, no crash
    DropMessages();
}

TEST_F(AreaObjectMessages, ARegionStatusFromAnotherMachineOnlySwitchesTheRegion) {
    // FLAG_RESET_TRAP is set first to show that it survives. The all-ones word may only add the
    // bits of FLAGS_SWITCHED_OFF, so the result is exactly the old bit plus that mask.
    m_region->m_dwFlags = CGameTrigger::FLAG_RESET_TRAP;
    CMessageTriggerStatus status(0xFFFFFFFF, 1, 1, m_region->m_id, m_region->m_id);
    Receive(status, STRANGER_PLAYER);
    EXPECT_EQ(m_region->m_dwFlags, CGameTrigger::FLAG_RESET_TRAP);
    // The region's controller is this client's own player, so that id is the accepted sender here,
    // unlike in the door tests, where the host is.
    Receive(status, CLIENT_PLAYER);
    EXPECT_EQ(m_region->m_dwFlags, CGameTrigger::FLAG_RESET_TRAP | CGameTrigger::FLAGS_SWITCHED_OFF);
    EXPECT_EQ(m_region->m_trap.m_detected, 1);
}

TEST_F(AreaObjectMessages, AReceivedHighlightIsAppliedWithoutBeingSentBack) {
    // The region is controlled here: a change made here goes to the others.
    m_region->m_remoteObjectID = 0x30002;
    m_region->SetDrawPoly(5);
    const std::vector<CSentMessage>& sent = SentMessages();
    ASSERT_FALSE(sent.empty());
    // Three header bytes come first, then a body of ten: the controlling player in four bytes, the
    // object's remote id in four and the ticks in two, each with the low byte first.
    const std::vector<uint8_t> expected = {
        0xFF, 'C', CMessageSetDrawPoly::MSG_SUBTYPE, CLIENT_PLAYER, 0, 0, 0, 0x02, 0, 0x03, 0, 5, 0};
    EXPECT_EQ(sent.back().m_data, expected);
    // The message just checked has to go, or the final check for an empty list would find it. The
    // reference taken above sees the same list, so its last element must be read before this call.
    ClearSentMessages();

    CMessageSetDrawPoly highlight(400, m_region->m_id, m_region->m_id);
    Receive(highlight, STRANGER_PLAYER);
    EXPECT_EQ(m_region->m_drawPoly, 5);
    // The host does not control the region, yet its highlight is taken. The stranger's identical
    // message left the value at 5.
    Receive(highlight, HOST_PLAYER);
    EXPECT_EQ(m_region->m_drawPoly, 400);
    // Run must leave this flag at zero once the highlight has been applied; the handler outlives
    // the message, so a value left behind would still be there for later ones.
    EXPECT_EQ(m_app->m_cMessageHandler.m_bInSetDrawPoly, 0);
    EXPECT_TRUE(SentMessages().empty()) << "a received highlight is not sent back";
}

// ---- Wire forms.

namespace {

// These differ from the ids the objects have here, so a message that put a local id on the wire,
// or skipped the translation on reading, would miss its object.
constexpr int32_t REMOTE_DOOR = 0x00050003;
constexpr int32_t REMOTE_REGION = 0x00060004;

// Returns the body alone, without the three header bytes. MarshalMessage hands over an array that
// the caller must release with delete[], so the bytes are copied first. A message that writes
// nothing gives a null pointer and length 0, which becomes an empty vector.
template <class T> std::vector<uint8_t> Body(T& message) {
    uint8_t* data = nullptr;
    uint32_t length = 0;
    message.MarshalMessage(&data, &length);
    std::vector<uint8_t> body(data, data + length);
    delete[] data;
    return body;
}

class AreaObjectWire : public AreaObjectMessages {
  protected:
    // Writing and reading use different halves of this setup. The remote id on the object is what
    // gets written; the table entry turns the pair of controller and remote id back into the local
    // id. Both are needed for a round trip on one machine.
    void SetUp() override {
        AreaObjectMessages::SetUp();
        // Both objects are known to the controlling machines by other ids.
        m_door->m_remoteObjectID = REMOTE_DOOR;
        m_region->m_remoteObjectID = REMOTE_REGION;
        m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_DOOR, m_door->m_id, 0);
        m_game->m_remoteObjectArray.Add(CLIENT_PLAYER, REMOTE_REGION, m_region->m_id, 0);
    }
    // A body must be exactly its length: every shorter one and one byte more are refused.
    template <class T> void ExpectOnlyWholeBodies(const std::vector<uint8_t>& body, const char* name) {
        // Starting at 0 covers the empty body too. The pointer still leads to the full bytes and
        // only the stated length shrinks, so it is the length that must cause the refusal. Each
        // attempt gets a fresh message, so nothing carries over from the one before.
        for (size_t cut = 0; cut < body.size(); ++cut) {
            T message = Blank<T>();
            EXPECT_FALSE(message.UnmarshalMessage(body.data(), static_cast<uint32_t>(cut), HOST_PLAYER))
                << name << " cut to " << cut;
        }
        std::vector<uint8_t> longer = body;
        longer.push_back(0);
        T message = Blank<T>();
        EXPECT_FALSE(message.UnmarshalMessage(longer.data(), static_cast<uint32_t>(longer.size()), HOST_PLAYER))
            << name;
    }
    // Has no general body because the constructors differ. A message type passed to
    // ExpectOnlyWholeBodies needs its own specialisation below, placed before the first use;
    // without one the program does not link.
    template <class T> T Blank();
};

// The constructor wants a door, which is why Blank is an ordinary member and not static. The ids
// of -1 name no object.
template <> CMessageDoorStatus AreaObjectWire::Blank() { return CMessageDoorStatus(m_door, -1, -1); }
template <> CMessageUnlock AreaObjectWire::Blank() { return CMessageUnlock(0, -1, -1); }
template <> CMessageTriggerStatus AreaObjectWire::Blank() { return CMessageTriggerStatus(0, 0, 0, -1, -1); }
template <> CMessagePlaySoundRef AreaObjectWire::Blank() { return CMessagePlaySoundRef(CResRef(), 0, 0, -1, -1); }
template <> CMessageDoorOpen AreaObjectWire::Blank() { return CMessageDoorOpen(0, -1, -1); }
template <> CMessageSetDrawPoly AreaObjectWire::Blank() { return CMessageSetDrawPoly(0, -1, -1); }

} // namespace

// What the controlling machine writes, the receiving one reads back onto its own copy of the
// object, found through the control table, with the sender kept for the checks of Run.
TEST_F(AreaObjectWire, StatusLockAndSoundMessagesReadBackWhatWasWritten) {
    // The door's state is set before the message is built from it, and open, locked and both trap
    // values are all non-zero, so a field that was not carried would show up.
    m_door->m_dwFlags = CGameDoor::FLAG_OPEN | CGameDoor::FLAG_LOCKED;
    m_door->m_trap.m_activated = 1;
    m_door->m_trap.m_detected = 1;
    CMessageDoorStatus status(m_door, m_door->m_id, m_door->m_id);
    const std::vector<uint8_t> statusBody = Body(status);
    ASSERT_EQ(statusBody.size(), CMessageDoorStatus::WIRE_LENGTH);
    // A second, newly made door has none of this state, so the values checked below can only have
    // come from the body.
    CGameDoor* other = Make<CGameDoor>(CPoint(10, 10));
    CMessageDoorStatus statusIn(other, -1, -1);
    ASSERT_TRUE(statusIn.UnmarshalMessage(statusBody.data(), CMessageDoorStatus::WIRE_LENGTH, HOST_PLAYER));
    // The message was made with -1. The door's local id appears because the table holds the pair
    // of HOST_PLAYER and REMOTE_DOOR.
    EXPECT_EQ(statusIn.m_targetId, m_door->m_id);
    EXPECT_EQ(statusIn.m_open, 1);
    EXPECT_EQ(statusIn.m_flags, CGameDoor::FLAG_OPEN | CGameDoor::FLAG_LOCKED);
    EXPECT_EQ(statusIn.m_trapActivated, 1);
    EXPECT_EQ(statusIn.m_trapDetected, 1);
    EXPECT_EQ(statusIn.m_senderPlayerId, HOST_PLAYER);
    ExpectOnlyWholeBodies<CMessageDoorStatus>(statusBody, "door status");

    // An arbitrary word with several bits set comes back whole. Reading does not mask it; the
    // limit to the locked bit for other machines is applied later, in Run.
    CMessageUnlock unlock(0x1234, m_door->m_id, m_door->m_id);
    const std::vector<uint8_t> unlockBody = Body(unlock);
    ASSERT_EQ(unlockBody.size(), CMessageUnlock::WIRE_LENGTH);
    CMessageUnlock unlockIn(0, -1, -1);
    ASSERT_TRUE(unlockIn.UnmarshalMessage(unlockBody.data(), CMessageUnlock::WIRE_LENGTH, HOST_PLAYER));
    EXPECT_EQ(unlockIn.m_targetId, m_door->m_id);
    EXPECT_EQ(unlockIn.m_flags, 0x1234u);
    ExpectOnlyWholeBodies<CMessageUnlock>(unlockBody, "unlock");

    CMessageTriggerStatus region(CGameTrigger::FLAG_INACTIVE, 1, 0, m_region->m_id, m_region->m_id);
    const std::vector<uint8_t> regionBody = Body(region);
    // The region status has the length declared by CMessageTrapStatus, so changing that constant
    // changes this message as well.
    ASSERT_EQ(regionBody.size(), CMessageTrapStatus::WIRE_LENGTH);
    CMessageTriggerStatus regionIn(0, 0, 0, -1, -1);
    ASSERT_TRUE(regionIn.UnmarshalMessage(regionBody.data(), CMessageTrapStatus::WIRE_LENGTH, CLIENT_PLAYER));
    EXPECT_EQ(regionIn.m_targetId, m_region->m_id);
    EXPECT_EQ(regionIn.m_flags, CGameTrigger::FLAG_INACTIVE);
    EXPECT_EQ(regionIn.m_trapActivated, 1);
    ExpectOnlyWholeBodies<CMessageTriggerStatus>(regionBody, "region status");
    // Uses the sender kept by UnmarshalMessage. With CLIENT_PLAYER it matches the region's
    // controller, and as the region had no flags before, the result is the inactive bit alone.
    regionIn.Run();
    EXPECT_EQ(m_region->m_dwFlags, CGameTrigger::FLAG_INACTIVE) << "from the region's controller";

    CMessagePlaySoundRef sound(CResRef("AMB_D03A"), 2, 1, m_door->m_id, m_door->m_id);
    const std::vector<uint8_t> soundBody = Body(sound);
    // The size depends on the name. Eight bytes of ids, one for the name's length and two flag
    // bytes make 11 fixed bytes; the eight characters bring it to 19, with the name at 9 to 16 and
    // the flags at 17 and 18.
    ASSERT_EQ(soundBody.size(), CMessagePlaySoundRef::WIRE_FIXED_LENGTH + 8);
    EXPECT_EQ(soundBody[8], 8) << "the name's length";
    EXPECT_EQ(soundBody[9], 'A');
    EXPECT_EQ(soundBody[17], 2) << "the channel after the name";
    CMessagePlaySoundRef soundIn(CResRef(), 0, 0, -1, -1);
    ASSERT_TRUE(soundIn.UnmarshalMessage(soundBody.data(), static_cast<uint32_t>(soundBody.size()), HOST_PLAYER));
    EXPECT_EQ(soundIn.m_sound, CResRef("AMB_D03A"));
    EXPECT_EQ(soundIn.m_flag1, 2);
    EXPECT_EQ(soundIn.m_flag2, 1);
    EXPECT_EQ(soundIn.m_targetId, m_door->m_id);
    ExpectOnlyWholeBodies<CMessagePlaySoundRef>(soundBody, "sound");

    // A pair the control table does not know names nothing here.
    m_game->m_remoteObjectArray.Delete(m_door->m_id);
    CMessageUnlock unknown(0, 5, 5);
    ASSERT_TRUE(unknown.UnmarshalMessage(unlockBody.data(), CMessageUnlock::WIRE_LENGTH, HOST_PLAYER));
    EXPECT_EQ(unknown.m_targetId, -1);
}

// A door request and a highlight read back onto the receiver's copy of the object, and a request
// from a machine that neither hosts nor controls the door still opens nothing.
TEST_F(AreaObjectWire, DoorRequestsAndHighlightsReadBackWhatWasWritten) {
    CMessageDoorOpen open(1, m_door->m_id, m_door->m_id);
    const std::vector<uint8_t> openBody = Body(open);
    ASSERT_EQ(openBody.size(), CMessageDoorOpen::WIRE_LENGTH);
    CMessageDoorOpen openIn(0, -1, -1);
    ASSERT_TRUE(openIn.UnmarshalMessage(openBody.data(), CMessageDoorOpen::WIRE_LENGTH, HOST_PLAYER));
    EXPECT_EQ(openIn.m_targetId, m_door->m_id);
    EXPECT_EQ(openIn.m_open, 1);
    EXPECT_EQ(openIn.m_senderPlayerId, HOST_PLAYER);
    ExpectOnlyWholeBodies<CMessageDoorOpen>(openBody, "door open");
    // The open value is the last byte of the body, so this spoils that field and nothing else. The
    // ids of 5 must survive, which means a refused body may not leave the message half filled.
    std::vector<uint8_t> twice = openBody;
    twice.back() = 2;
    CMessageDoorOpen odd(0, 5, 5);
    EXPECT_FALSE(odd.UnmarshalMessage(twice.data(), CMessageDoorOpen::WIRE_LENGTH, HOST_PLAYER)) << "open is 0 or 1";
    EXPECT_EQ(odd.m_targetId, 5);
    // The same bytes read successfully for the stranger, because the body names the door by its
    // controller and not by whoever sent it. Whether the sender may act is decided only in Run.
    CMessageDoorOpen stranger(0, -1, -1);
    ASSERT_TRUE(stranger.UnmarshalMessage(openBody.data(), CMessageDoorOpen::WIRE_LENGTH, STRANGER_PLAYER));
    {
        CLogCapture log;
        stranger.Run();
    }
    EXPECT_EQ(m_door->m_dwFlags & CGameDoor::FLAG_OPEN, 0u);
    // This message was read before the stranger's attempt and still carries the host as its
    // sender.
    openIn.Run();
    EXPECT_NE(m_door->m_dwFlags & CGameDoor::FLAG_OPEN, 0u) << "the host's request opens it";

    // 400 does not fit in one byte: it travels as 0x90 0x01, so losing the high byte would read
    // back as 144.
    CMessageSetDrawPoly highlight(400, m_region->m_id, m_region->m_id);
    const std::vector<uint8_t> highlightBody = Body(highlight);
    ASSERT_EQ(highlightBody.size(), CMessageSetDrawPoly::WIRE_LENGTH);
    CMessageSetDrawPoly highlightIn(0, -1, -1);
    ASSERT_TRUE(highlightIn.UnmarshalMessage(highlightBody.data(), CMessageSetDrawPoly::WIRE_LENGTH, CLIENT_PLAYER));
    EXPECT_EQ(highlightIn.m_targetId, m_region->m_id);
    EXPECT_EQ(highlightIn.m_ticks, 400);
    ExpectOnlyWholeBodies<CMessageSetDrawPoly>(highlightBody, "highlight");
    highlightIn.Run();
    EXPECT_EQ(m_region->m_drawPoly, 400);
    DropMessages();
}

// A highlight names an object both machines know: none is sent for an object gone here, and one
// naming a pair the receiver does not know is refused.
TEST_F(AreaObjectWire, AHighlightNamesAKnownObjectOrIsNotSentAtAll) {
    CMessageSetDrawPoly gone(400, -1, 0x7FFFF);
    uint8_t* data = nullptr;
    // Starts at a wrong value so that the check proves MarshalMessage sets the length to 0 itself.
    // The pointer stays null, so there is nothing to release.
    uint32_t length = 99;
    gone.MarshalMessage(&data, &length);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(data, nullptr);

    CMessageSetDrawPoly highlight(400, m_region->m_id, m_region->m_id);
    std::vector<uint8_t> body = Body(highlight);
    ASSERT_EQ(body.size(), CMessageSetDrawPoly::WIRE_LENGTH);
    // Byte 4 is the lowest byte of the remote id, after the four of the player. The change turns
    // 0x00060004 into 0x00060014, an id with no table entry, while the length and the ticks remain
    // valid.
    body[4] ^= 0x10; // another object of the same machine
    CMessageSetDrawPoly in(7, -1, -1);
    EXPECT_FALSE(in.UnmarshalMessage(body.data(), CMessageSetDrawPoly::WIRE_LENGTH, CLIENT_PLAYER));
    // Tells this refusal apart from one for a bad length. The ticks stay at 7, so the 400 in the
    // body was not stored.
    EXPECT_TRUE(in.m_namesUnknownObject);
    EXPECT_EQ(in.m_ticks, 7);
    // A body of the right length that names player 0 and object id -1. It has to be refused as
    // well, although -1 is also the value a message uses for having no target.
    const std::vector<uint8_t> nobody = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 5, 0};
    EXPECT_FALSE(in.UnmarshalMessage(nobody.data(), CMessageSetDrawPoly::WIRE_LENGTH, CLIENT_PLAYER));
    EXPECT_EQ(in.m_targetId, -1);
}

// A sound's name is a resource name: no padding inside it, no path characters.
TEST_F(AreaObjectWire, ASoundNameThatIsNoResourceNameIsRefused) {
    CMessagePlaySoundRef sound(CResRef("AMB_D03A"), 2, 1, m_door->m_id, m_door->m_id);
    const std::vector<uint8_t> good = Body(sound);
    const struct {
        const char* name;
        // A string and not a plain pointer, because one case has a zero byte inside the name. That
        // case passes its length of 3 explicitly; otherwise the text would end after the D.
        std::string bytes;
        bool read;
    } cases[] = {
        {"short", "DOOR", true},
        {"empty", "", true},
        {"a gap", std::string("D\0O", 3), false},
        {"a path", "../X", false},
        {"a backslash", "A\\B", false},
        {"a control character", "A\n", false},
        {"nine characters", "AMB_D03AX", false},
    };
    for (const auto& c : cases) {
        // The header, the name's length and characters, the two flag bytes.
        std::vector<uint8_t> body(good.begin(), good.begin() + 8);
        body.push_back(static_cast<uint8_t>(c.bytes.size()));
        body.insert(body.end(), c.bytes.begin(), c.bytes.end());
        body.push_back(2);
        body.push_back(1);
        // Starts with a recognisable name, so a refused body that had already overwritten the
        // sound would be noticed.
        CMessagePlaySoundRef in(CResRef("KEEP"), 0, 0, -1, -1);
        EXPECT_EQ(in.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), HOST_PLAYER), c.read) << c.name;
        if (!c.read) {
            EXPECT_EQ(in.m_sound, CResRef("KEEP")) << c.name << ": nothing changed";
        }
    }
}

// A sound from a machine that controls neither the object nor the game is not played.
TEST_F(AreaObjectWire, ASoundFromAStrangerIsDropped) {
    CLogCapture log;
    CMessagePlaySoundRef sound(CResRef("AMB_D03A"), 2, 1, m_door->m_id, m_door->m_id);
    // The sender is set by hand and the message never goes through the wire. The door belongs to
    // the host, so the stranger has no claim to it, and the log line is the evidence of the
    // refusal.
    sound.m_senderPlayerId = STRANGER_PLAYER;
    sound.Run();
    EXPECT_TRUE(log.HasPart("Sound from player 11 refused"));
}

// Every message with a wire form travels under its own subtype.
TEST(MessageSubtypes, EveryMessageWithAWireFormHasItsOwnSubtype) {
    // The list is kept by hand: a message with a new subtype is compared with the others only once
    // it is added here. A class with two subtypes needs two entries, as the store demand and
    // release have.
    const std::vector<std::pair<const char*, uint8_t>> subtypes = {
        {"door open", CMessageDoorOpen::MSG_SUBTYPE},
        {"door status", CMessageDoorStatus::MSG_SUBTYPE},
        {"highlight", CMessageSetDrawPoly::MSG_SUBTYPE},
        {"sound", CMessagePlaySoundRef::MSG_SUBTYPE},
        {"unlock", CMessageUnlock::MSG_SUBTYPE},
        {"region status", CMessageTriggerStatus::MSG_SUBTYPE},
        {"container status", CMessageContainerStatus::MSG_SUBTYPE},
        {"force action pick", CMessageSetForceActionPick::MSG_SUBTYPE},
        {"spawn point activate", CMessageSpawnPtActivate::MSG_SUBTYPE},
        {"spawn point spawn", CMessageSpawnPtSpawn::MSG_SUBTYPE},
        {"static start", CMessageStaticStart::MSG_SUBTYPE},
        {"static sequence", CMessageStaticSequence::MSG_SUBTYPE},
        {"static palette", CMessageStaticPalette::MSG_SUBTYPE},
        {"container items", CMessageContainerItems::MSG_SUBTYPE},
        {"container add item", CMessageContainerAddItem::MSG_SUBTYPE},
        {"insert action", CMessageInsertAction::MSG_SUBTYPE},
        {"insert response", CMessageInsertResponse::MSG_SUBTYPE},
        {"set variable", CMessageSetVariable::MSG_SUBTYPE},
        {"in cut scene", CMessageSetInCutScene::MSG_SUBTYPE},
        {"last attacker", CMessageSetLastAttacker::MSG_SUBTYPE},
        {"last object", CMessageSetLastObject::MSG_SUBTYPE},
        {"display text", CMessageDisplayTextRef::MSG_SUBTYPE},
        {"display text at a point", CMessageDisplayTextRefPoint::MSG_SUBTYPE},
        {"save game", CMessageSaveGame::MSG_SUBTYPE},
        {"area flag", CMessageSetAreaFlag::MSG_SUBTYPE},
        {"dialogue wait", CMessageSetDialogWait::MSG_SUBTYPE},
        {"direction", CMessageSetDirection::MSG_SUBTYPE},
        {"sequence", CMessageSetSequence::MSG_SUBTYPE},
        {"animation change", CMessageAnimationChange::MSG_SUBTYPE},
        {"colour reset", CMessageColorReset::MSG_SUBTYPE},
        {"colour update", CMessageColorUpdate::MSG_SUBTYPE},
        {"clairvoyance", CMessageAddClairvoyance::MSG_SUBTYPE},
        {"sprite update", CMessageSpriteUpdate::MSG_SUBTYPE},
        {"add effect", CMessageAddEffect::MSG_SUBTYPE},
        {"escape area", CMessageEscapeArea::MSG_SUBTYPE},
        {"stop escape area", CMessageStopEscapeArea::MSG_SUBTYPE},
        {"make global", CMessageMakeGlobal::MSG_SUBTYPE},
        {"drop path", CMessageDropPath::MSG_SUBTYPE},
        {"start follow", CMessageStartFollow::MSG_SUBTYPE},
        {"stop follow", CMessageStopFollow::MSG_SUBTYPE},
        {"stop actions", CMessageStopActions::MSG_SUBTYPE},
        {"current action id", CMessageSetCurrentActionId::MSG_SUBTYPE},
        {"command pause", CMessageSetCommandPause::MSG_SUBTYPE},
        {"in store", CMessageSetInStore::MSG_SUBTYPE},
        {"store add item", CMessageStoreAddItem::MSG_SUBTYPE},
        {"store remove item", CMessageStoreRemoveItem::MSG_SUBTYPE},
        {"store markup", CMessageChangeStoreMarkup::MSG_SUBTYPE},
        {"store demand", CMessageStoreDemand::MSG_SUBTYPE_DEMAND},
        {"store release", CMessageStoreDemand::MSG_SUBTYPE_RELEASE},
        {"start visual effect", CMessageStartVEF::MSG_SUBTYPE},
        {"colour change", CMessageColorChange::MSG_SUBTYPE},
        {"global move", CMessageMoveGlobal::MSG_SUBTYPE},
        {"cut-scene mode", CMessageCutSceneModeStatus::MSG_SUBTYPE},
        {"light cut-scene mode", CMessageCutSceneLite::MSG_SUBTYPE},
        {"time stop", CMessageSetTimeStop::MSG_SUBTYPE},
        {"imprisonment", CMessageSetActiveImprisonment::MSG_SUBTYPE},
        {"small portrait", CMessageSetPortraitSmall::MSG_SUBTYPE},
        {"large portrait", CMessageSetPortraitLarge::MSG_SUBTYPE},
    };
    std::map<uint8_t, const char*> seen;
    for (const auto& [name, subtype] : subtypes) {
        // When the subtype is already taken, emplace changes nothing and returns the earlier
        // entry, so the failure text can name both messages. The expectation does not stop the
        // loop, so one run reports every clash. The cast to int prints the subtype as a number and
        // not as a character.
        const auto [at, fresh] = seen.emplace(subtype, name);
        EXPECT_TRUE(fresh) << name << " shares subtype " << int{subtype} << " with " << at->second;
    }
}
