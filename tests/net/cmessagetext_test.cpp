// Line and voice messages on the wire: a built line and a creature's voice sent by one machine
// and read by another, and what running them does there.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MessageLogTest.h"
#include "SpriteWorldTest.h"
#include "net/cmessagetext.h"

namespace {

// The id that travels for the paired creature. Pair registers it for CLIENT_PLAYER, so REMOTE_ID +
// 1 later stands for a creature the receiver cannot find.
constexpr int32_t REMOTE_ID = 0x00070002;

// The body behind the typed header the transport adds.
std::vector<uint8_t> Received(CMessage& message) {
    // Both stay as they are when the message writes no body, so the result is then the bare 3
    // header bytes. A body that is written comes in an array this function has to free.
    uint8_t* data = nullptr;
    uint32_t length = 0;
    message.MarshalMessage(&data, &length);
    std::vector<uint8_t> received = {CMessage::MSG_TYPE_CMESSAGE, message.GetMsgSubType(), 0};
    if (data != nullptr) received.insert(received.end(), data, data + length);
    delete[] data;
    return received;
}

class TextWire : public CSpriteWorldTest {
  protected:
    // A creature of this machine as the other machine knows it, and that machine's copy.
    void Pair() {
        // Both creatures live in one game. The sender carries the player and object id pair, but
        // the table maps that pair to the copy, so a message read back must name the copy and a
        // mix-up of the two shows.
        m_sender = Creature(CPoint(10, 10));
        m_sender->m_remotePlayerID = CLIENT_PLAYER;
        m_sender->m_remoteObjectID = REMOTE_ID;
        m_copy = Creature(CPoint(20, 20));
        m_game->m_remoteObjectArray.Add(CLIENT_PLAYER, REMOTE_ID, m_copy->m_id, 0);
    }
    CGameSprite* m_sender = nullptr;
    CGameSprite* m_copy = nullptr;
};

} // namespace

TEST_F(TextWire, ABuiltLineArrivesWholeAndShowsOnTheReceiver) {
    Pair();
    CMessageDisplayText sent("Ann", "To hit: 15 - 3 = 12", 0x123456, 0xBED7D7, -1, 0, 1, m_sender->m_id,
                             m_sender->m_id);
    const std::vector<uint8_t> body = Received(sent);
    // The texts add just their characters, 3 for the name and 19 for the line, to the fixed part.
    ASSERT_EQ(body.size(), 3 + CMessageDisplayText::WIRE_FIXED_LENGTH + 3 + 19);
    // Marker, log byte and always-show start at 0, 9 and 0 while -1, 0 and 1 are sent, so a field
    // the reader skips fails its check below.
    CMessageDisplayText received("", "", 0, 0, 0, 9, 0, -1, -1);
    ASSERT_TRUE(received.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size())));
    EXPECT_EQ(received.m_targetId, m_copy->m_id);
    EXPECT_EQ(std::string(received.m_name), "Ann");
    EXPECT_EQ(std::string(received.m_text), "To hit: 15 - 3 = 12");
    EXPECT_EQ(received.m_nameColor, 0x123456u);
    EXPECT_EQ(received.m_textColor, 0xBED7D7u);
    EXPECT_EQ(received.m_marker, -1);
    EXPECT_EQ(received.m_logByte, 0);
    EXPECT_EQ(received.m_alwaysShow, 1);
    m_game->m_cGameSave.m_inputMode = CGameSprite::INPUT_MODE_DIALOG_LOCAL;
    StartMessageLog(*m_game);
    received.Run();
    ASSERT_EQ(MessageLogLines(), std::vector<std::string>{"Ann: To hit: 15 - 3 = 12"})
        << "forced through a conversation";
    // The global is pushed on the Lua stack and popped again below to keep the stack balanced.
    // Each colour appears as ff and its six digits in lower case, so 0xBED7D7 becomes 0xffbed7d7.
    lua_getglobal(g_lua, "worldMessageBoxText");
    EXPECT_STREQ(lua_tostring(g_lua, -1), "^0xff123456Ann^-: ^0xffbed7d7To hit: 15 - 3 = 12^-") << "in both colours";
    lua_pop(g_lua, 1);
}

TEST_F(TextWire, ABuiltLineForAGoneObjectStillShowsAndABrokenOneIsRefused) {
    // No object has the id 12345. The line is written all the same and read with the target -1,
    // unlike a voice, which needs its creature.
    CMessageDisplayText sent("", "Gone", 1, 2, -1, 0, 0, 12345, 12345);
    std::vector<uint8_t> body = Received(sent);
    CMessageDisplayText received("kept", "kept", 7, 7, 7, 7, 7, 7, 7);
    ASSERT_TRUE(received.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size())));
    EXPECT_EQ(received.m_targetId, -1);
    EXPECT_EQ(std::string(received.m_text), "Gone");

    // Filled with values the body does not hold, so a refused read that had already stored a part
    // would show in the two checks at the end.
    CMessageDisplayText untouched("kept", "kept", 7, 7, 7, 7, 7, 7, 7);
    std::vector<uint8_t> cut(body.begin(), body.end() - 1);
    EXPECT_FALSE(untouched.UnmarshalMessage(cut.data(), static_cast<uint32_t>(cut.size())));
    // A name length that is negative, and one that runs past the end.
    for (uint16_t length : {uint16_t{0x8000}, uint16_t{200}}) {
        // The 16-bit name length lies at offset 8 behind the 3 header bytes, low byte first:
        // 0x8000 becomes 00 80, negative as a signed number, and 200 becomes C8 00, far more than
        // the few bytes left.
        std::vector<uint8_t> bad = body;
        bad[3 + 8] = static_cast<uint8_t>(length);
        bad[3 + 9] = static_cast<uint8_t>(length >> 8);
        EXPECT_FALSE(untouched.UnmarshalMessage(bad.data(), static_cast<uint32_t>(bad.size()))) << length;
    }
    EXPECT_EQ(std::string(untouched.m_text), "kept");
    EXPECT_EQ(untouched.m_targetId, 7);
}

TEST_F(TextWire, AVoicePlaysOnTheReceiversCopyOnly) {
    Pair();
    CMessagePlaySound sent(1, 0, CGameSprite::SOUND_HIDDEN, m_sender->m_id, m_sender->m_id);
    const std::vector<uint8_t> body = Received(sent);
    ASSERT_EQ(body.size(), 3 + CMessagePlaySound::WIRE_LENGTH);
    // Show-text and speaking start as the opposite of what is sent, so both must really be read.
    CMessagePlaySound received(0, 1, 0, -1, -1);
    ASSERT_TRUE(received.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size())));
    EXPECT_EQ(received.m_targetId, m_copy->m_id);
    EXPECT_EQ(received.m_showText, 1);
    EXPECT_EQ(received.m_speaking, 0);
    received.Run();
    EXPECT_EQ(m_copy->m_playedSounds, std::vector<int16_t>{CGameSprite::SOUND_HIDDEN});
    // The sender is in the same game, so this would fail if the target were taken from the local
    // id and not from the registered pair.
    EXPECT_TRUE(m_sender->m_playedSounds.empty());

    // Short, or for a creature this machine does not know: refused.
    const std::vector<uint8_t> cut(body.begin(), body.end() - 1);
    CMessagePlaySound untouched(0, 0, 5, 3, 3);
    EXPECT_FALSE(untouched.UnmarshalMessage(cut.data(), static_cast<uint32_t>(cut.size())));
    // The creature still exists here, so its message gets a body, but the pair it writes is no
    // longer in the table and the reader refuses it.
    m_sender->m_remoteObjectID = REMOTE_ID + 1;
    CMessagePlaySound stranger(1, 0, CGameSprite::SOUND_HIDDEN, m_sender->m_id, m_sender->m_id);
    const std::vector<uint8_t> unknown = Received(stranger);
    EXPECT_FALSE(untouched.UnmarshalMessage(unknown.data(), static_cast<uint32_t>(unknown.size())));
    EXPECT_EQ(untouched.m_slot, 5);
    EXPECT_EQ(untouched.m_targetId, 3);

    // A voice for a creature that is gone is not sent at all.
    CMessagePlaySound gone(1, 0, CGameSprite::SOUND_HIDDEN, 12345, 12345);
    // Only the header is left, because the message wrote no body.
    EXPECT_EQ(Received(gone).size(), 3u);
}
