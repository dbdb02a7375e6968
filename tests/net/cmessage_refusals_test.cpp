// Messages another machine may not send here: each refusal is one line in one form ("WHAT from
// WHO refused: WHY") on the game's log and the network log alike, whatever handler turned the
// message away, and the bytes the other machine chose reach the line only escaped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "SessionKit.h"
#include "game/vangame.h"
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
