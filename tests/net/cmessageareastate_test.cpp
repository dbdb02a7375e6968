// Static animations and area flags changed on the host and received by a client: the bits the
// messages change, their wire lengths, and the machines they are taken from.
#include <gtest/gtest.h>

#include <vector>

#include "MessageWire.h"
#include "SessionKit.h"
#include "area/cgamestatic.h"
#include "creature/objcreature.h"
#include "net/cmessage.h"
#include "net/cmessageareaobject.h"
#include "net/cmessageworld.h"

namespace {

class AreaStateMessages : public CSessionKitTest {
  protected:
    static constexpr uint32_t STOPPED = 0x8;

    static std::vector<uint8_t> Wire(CMessage& message) { return MessageWire(message); }
    int Received(const std::vector<uint8_t>& wire, int slot) {
        return m_app->m_cMessageHandler.HandleReceived(slot, wire.data(), static_cast<uint32_t>(wire.size()));
    }
    CGameSprite* Known(int32_t remote) {
        CGameSprite* made = Make<CGameSprite>(CPoint(100, 100));
        made->m_remotePlayerID = HOST_PLAYER;
        made->m_remoteObjectID = remote;
        m_game->m_remoteObjectArray.Add(HOST_PLAYER, remote, made->m_id, 1);
        return made;
    }
};

} // namespace

// Start 0 stops the animation (bit 3 set), any other value starts it (bit 3 cleared); no other
// bit moves; a sequence travels too. A cut or longer message, or one from a machine that neither hosts nor controls the
// static, changes nothing.
TEST_F(AreaStateMessages, StaticStartMovesOnlyTheStoppedBit) {
    Open(false);
    CAreaFileStaticObject record{};
    record.m_posX = 50;
    record.m_posY = 50;
    record.m_flags = 0x1;
    auto* animation = new CGameStatic(m_area, &record);
    animation->m_remotePlayerID = HOST_PLAYER;
    animation->m_remoteObjectID = 0x301;
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, 0x301, animation->m_id, 1);
    ASSERT_EQ(animation->m_header.m_flags, 0x1u);
    const struct {
        uint8_t start;
        uint32_t flags;
    } cases[] = {{0, 0x1 | STOPPED}, {1, 0x1}, {0, 0x1 | STOPPED}, {7, 0x1}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(static_cast<int>(entry.start));
        CMessageStaticStart message(entry.start, animation->m_id, animation->m_id);
        const std::vector<uint8_t> wire = Wire(message);
        ASSERT_EQ(wire.size(), 3u + 9);
        std::vector<uint8_t> longer = wire;
        longer.push_back(0);
        const uint32_t before = animation->m_header.m_flags;
        EXPECT_EQ(Received(std::vector<uint8_t>(wire.begin(), wire.end() - 1), HOST_SLOT), 0);
        EXPECT_EQ(Received(longer, HOST_SLOT), 0);
        EXPECT_EQ(Received(wire, THIRD_SLOT), 0);
        EXPECT_EQ(animation->m_header.m_flags, before);
        EXPECT_EQ(Received(wire, HOST_SLOT), 1);
        EXPECT_EQ(animation->m_header.m_flags, entry.flags);
    }
    CMessageStaticSequence sequence(4, animation->m_id, animation->m_id);
    const std::vector<uint8_t> wire = Wire(sequence);
    ASSERT_EQ(wire.size(), 3u + 10);
    EXPECT_EQ(Received(wire, THIRD_SLOT), 0);
    EXPECT_EQ(Received(wire, HOST_SLOT), 1);
    EXPECT_EQ(animation->m_header.m_sequence, 4);
    animation->RemoveFromArea();
}

// Set 1 adds the mask to the flags of the issuer's area; every other value (0, 2, 255) takes the
// mask bits away. The message is its 13 bytes exactly and is taken only from the host or the
// issuer's controller.
TEST_F(AreaStateMessages, OnlySetOneAddsTheAreaFlagMask) {
    Open(false);
    CGameSprite* issuer = Known(0x302);
    ASSERT_NE(issuer->m_pArea, nullptr);
    uint32_t& flags = issuer->m_pArea->m_header.m_areaFlags;
    const struct {
        uint8_t set;
        uint32_t before;
        uint32_t after;
    } cases[] = {{1, 0x1, 0x7}, {2, 0xF, 0x9}, {0, 0xF, 0x9}, {255, 0x6, 0x0}, {1, 0x6, 0x6}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(static_cast<int>(entry.set));
        flags = entry.before;
        CMessageSetAreaFlag message(0x6, entry.set, issuer->m_id, issuer->m_id);
        const std::vector<uint8_t> wire = Wire(message);
        ASSERT_EQ(wire.size(), 3u + 13);
        EXPECT_EQ(Received(std::vector<uint8_t>(wire.begin(), wire.end() - 1), HOST_SLOT), 0);
        EXPECT_EQ(Received(wire, THIRD_SLOT), 0);
        EXPECT_EQ(flags, entry.before);
        EXPECT_EQ(Received(wire, HOST_SLOT), 1);
        EXPECT_EQ(flags, entry.after);
    }
}
