// Messages another machine may not send here: each refusal is one line in one form ("WHAT from
// WHO refused: WHY") on the game's log and the network log alike, whatever handler turned the
// message away, and the bytes the other machine chose reach the line only escaped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "SessionKit.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "net/dppeerlog.h"

namespace {

class MessageRefusals : public CSessionKitTest {
  protected:
    void SetUp() override {
        CSessionKitTest::SetUp();
        OpenAsReadyHost();
    }
    static int Count(const std::string& text, const std::string& part) {
        int count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
};

} // namespace

// The host's own settings and kick messages, sent by a client that leads nothing: the handlers
// turn them away without a word of their own, and the dispatch writes the common line.
TEST_F(MessageRefusals, HostOnlySettingsAndKickMessagesFromAClientAreRefusedWithOneLineEach) {
    struct Case {
        uint8_t type, subtype;
        std::vector<uint8_t> payload;
    };
    const Case cases[] = {
        {'M', 'p', {9, 0, 0, 0, 1, 0, 0, 0, 1}},
        {'M', 'c', {1, 0, 0, 0, 9, 0, 0, 0, 1, 1}},
        {'M', 'S', std::vector<uint8_t>(CMultiplayerSettings::DATA_SIZE, 0)},
        {'M', 'l', {1}},
        {'K', 'H', {}},
    };
    for (const Case& c : cases) {
        const std::string what = std::string("Message '") + static_cast<char>(c.type) + "','" +
                                 static_cast<char>(c.subtype) + "' from player " + std::to_string(CLIENT_PLAYER) +
                                 " refused: ";
        SCOPED_TRACE(what);
        const size_t before = Log().size();
        CLogCapture log;
        Receive(CLIENT_SLOT, Message(c.type, c.subtype, c.payload));
        Pump();
        EXPECT_EQ(Count(Log().substr(before), what), 1);
        int shown = 0;
        for (const std::string& line : log.Lines())
            shown += line.find(what) != std::string::npos ? 1 : 0;
        EXPECT_EQ(shown, 1) << "the game's log has it too";
        EXPECT_TRUE(m_app->m_cNetwork.m_bSessionOpen);
    }
}

// A handler that says why keeps its reason, in the same form; a byte the sender chose for the
// kind of its message is escaped.
TEST_F(MessageRefusals, AHandlersOwnRefusalTakesTheCommonFormAndEscapesTheSendersBytes) {
    const size_t before = Log().size();
    CLogCapture log;
    Receive(CLIENT_SLOT, Message('K', 'X'));
    Receive(CLIENT_SLOT, Message('W', '\n'));
    Pump();
    const std::string written = Log().substr(before);
    EXPECT_EQ(Count(written, "Game-flow message 'W','\\x0A' from slot 1 refused: not one of its kind"), 1) << written;
    EXPECT_EQ(Count(written, "Message 'K','X' from player 9 refused: "), 1) << written;
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

// A game-state message whose own reader turns it away says why in one line: an effect from a
// client on the host's creature, with a source the client does not control (a trap's effect, say)
// is refused for that, and is no message "that is not its whole form" as well. One that is cut
// short is that, in one line.
TEST_F(MessageRefusals, AGameStateMessageItsReaderRefusesHasThatOneLine) {
    CGameSprite* target = KnownCreature(HOST_PLAYER, 0x00030004);
    CGameSprite* source = KnownCreature(HOST_PLAYER, 0x00030005);
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, 0);
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(0, 0), source->m_id, CPoint(0, 0), -1);
    CMessageAddEffect sent(effect, CMessage::SEND, 0, target->m_id, target->m_id);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    sent.MarshalMessage(&data, &length);
    ASSERT_GT(length, 0u);
    const std::vector<uint8_t> payload(data, data + length);
    delete[] data;
    const std::string form = "Game-state message 1 from player " + std::to_string(CLIENT_PLAYER) + " refused: ";
    size_t before = Log().size();
    Receive(CLIENT_SLOT, Message('C', CMessageAddEffect::MSG_SUBTYPE, payload));
    Pump();
    std::string written = Log().substr(before);
    EXPECT_EQ(Count(written, "Effect from player 9 refused: it does not control the effect's source"), 1) << written;
    EXPECT_EQ(Count(written, form), 0) << written;
    EXPECT_EQ(Count(written, " refused"), 1) << written;

    before = Log().size();
    Receive(CLIENT_SLOT,
            Message('C', CMessageAddEffect::MSG_SUBTYPE, std::vector<uint8_t>(payload.begin(), payload.end() - 1)));
    Pump();
    written = Log().substr(before);
    EXPECT_EQ(Count(written, form + std::to_string(payload.size() + 2) + " bytes that are not its whole form"), 1)
        << written;
    EXPECT_EQ(Count(written, " refused"), 1) << written;
}

// A client's messages that flood the host's log are cut at the peer's budget; the count of what
// was left out follows when the next window opens.
TEST_F(MessageRefusals, AFloodOfRefusedMessagesStaysWithinThePeersBudget) {
    DPWrapper& wrapper = *m_app->m_cNetwork.GetDirectPlayInterface();
    DPPeerLimits limits = wrapper.Limits();
    limits.logLines = 4;
    wrapper.SetLimits(limits);
    const size_t before = Log().size();
    for (int i = 0; i < 50; ++i)
        Receive(CLIENT_SLOT, Message('M', 'l', {1}));
    Pump();
    EXPECT_EQ(Count(Log().substr(before), "from player 9 refused"), 4);
    EXPECT_EQ(dppeerlog::Suppressed("player 9"), 46);
    wrapper.SetLimits(DPPeerLimits{});
}
