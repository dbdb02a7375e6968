// Game-state messages that name an object not known here yet wait for it in one list all senders
// share. A sender that floods it cannot have another sender's waiting messages refused: alone it
// may fill the list, beside another it keeps no more than an equal share, and what goes over its
// share is refused with one line a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "SessionKit.h"
#include "app/Quorin.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/dppeerlog.h"

namespace {

uint32_t s_ticks = 0;

class HeldMessages : public CSessionKitTest {
  protected:
    static constexpr int LIST = 1024;

    void SetUp() override {
        CSessionKitTest::SetUp();
        OpenAsReadyHost();
        m_savedTicks = CQuorin::m_pfnGetTicks;
        s_ticks = 100000;
        CQuorin::m_pfnGetTicks = [] { return s_ticks; };
    }
    void TearDown() override {
        CQuorin::m_pfnGetTicks = m_savedTicks;
        CSessionKitTest::TearDown();
    }
    // A reaction change for the object the player knows as `remote`, as its machine sends it.
    static std::vector<uint8_t> Reaction(int32_t player, int32_t remote, int32_t reaction) {
        std::vector<uint8_t> payload;
        for (const int32_t value : {player, remote, reaction}) {
            for (int i = 0; i < 4; ++i)
                payload.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
        }
        return Message(CMessage::MSG_TYPE_CMESSAGE, CMessageUpdateReaction::MSG_SUBTYPE, payload);
    }
    static int Count(const std::string& text, const std::string& part) {
        int count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
    static std::string RefusedFrom(int32_t player) {
        return "Game-state message 64 from player " + std::to_string(player) + " refused";
    }

  private:
    uint32_t (*m_savedTicks)() = nullptr;
};

} // namespace

// The client floods the host with messages about objects nobody knows; the third machine's
// messages about its creature, whose announcement is still on the way, wait all the same and
// run once it is known, in the order they came.
TEST_F(HeldMessages, AFloodingSenderCannotHaveAnotherSendersWaitingMessagesRefused) {
    const size_t before = Log().size();
    for (int i = 0; i < 2 * LIST; ++i)
        Receive(CLIENT_SLOT, Reaction(CLIENT_PLAYER, 50000 + i, 1));
    Pump();
    for (int i = 1; i <= 10; ++i)
        Receive(THIRD_SLOT, Reaction(THIRD_PLAYER, 7000, 100 + i));
    Pump();
    CGameSprite* creature = KnownCreature(THIRD_PLAYER, 7000);
    Pump();
    EXPECT_EQ(creature->m_reactionBase, 110) << "all ten ran, the last received last";
    const std::string written = Log().substr(before);
    EXPECT_EQ(Count(written, RefusedFrom(THIRD_PLAYER)), 0) << written;
    EXPECT_EQ(Count(written, RefusedFrom(CLIENT_PLAYER)), 1) << "one line for the flood's sender";
}

// Alone the client may fill the whole list: the last message that fits waits, the next is
// refused. The third machine's messages then take the flood's oldest places until both hold as
// many; the next of the third's is refused, as one of an equal share.
TEST_F(HeldMessages, ASenderAloneFillsTheListAndBesideAnotherKeepsAnEqualShare) {
    const size_t before = Log().size();
    for (int i = 0; i < LIST; ++i)
        Receive(CLIENT_SLOT, Reaction(CLIENT_PLAYER, 50000 + i, 1));
    Pump();
    EXPECT_EQ(Count(Log().substr(before), "refused"), 0) << "the last that fits";
    Receive(CLIENT_SLOT, Reaction(CLIENT_PLAYER, 60000, 1));
    Pump();
    EXPECT_EQ(Count(Log().substr(before), RefusedFrom(CLIENT_PLAYER)), 1) << "the first over";
    for (int i = 0; i < LIST / 2; ++i)
        Receive(THIRD_SLOT, Reaction(THIRD_PLAYER, 8000 + i, 2));
    Pump();
    EXPECT_EQ(Count(Log().substr(before), RefusedFrom(THIRD_PLAYER)), 0) << "half the list";
    Receive(THIRD_SLOT, Reaction(THIRD_PLAYER, 9000, 2));
    Pump();
    EXPECT_EQ(Count(Log().substr(before), RefusedFrom(THIRD_PLAYER)), 1) << "over an equal share";
    // The flood's oldest gave way: of its first half none waits any more, of its second half all.
    CGameSprite* oldest = KnownCreature(CLIENT_PLAYER, 50000 + LIST / 2 - 1);
    CGameSprite* kept = KnownCreature(CLIENT_PLAYER, 50000 + LIST / 2);
    CGameSprite* third = KnownCreature(THIRD_PLAYER, 8000);
    oldest->m_reactionBase = kept->m_reactionBase = third->m_reactionBase = 0;
    Pump();
    EXPECT_EQ(oldest->m_reactionBase, 0);
    EXPECT_EQ(kept->m_reactionBase, 1);
    EXPECT_EQ(third->m_reactionBase, 2);
}
