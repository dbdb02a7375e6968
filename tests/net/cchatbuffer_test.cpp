// The chat buffer: the last lines held, each shown once in the world screen's message log,
// coloured by the sender's slot.
#include "MessageLogTest.h"
#include "net/cchatbuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldTest.h"
#include "screens/vanscreenworld.h"

namespace {

// The tests add lines to the application's own buffer, call UpdateTextDisplay to pass them to the
// message log, and read the log back through Shown. Shown empties the log after reading, so a line
// that turns up in a later check was displayed again.
class ChatBuffer : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        StartMessageLog(*m_game);
        OpenSession(true);
    }
    CChatBuffer& Buffer() { return m_app->m_cKorvanMessage.m_cChatBuffer; }
    // The lines the message log got since the last call.
    std::vector<std::string> Shown() {
        std::vector<std::string> lines = CombatLogEntries();
        ClearMessageLog();
        return lines;
    }
    // The texts are consecutive numbers, so Add(2, 200) adds "200" and "201" and a lost or
    // repeated line shows by its value. The empty sender keeps colour and name out of what is
    // displayed.
    void Add(int count, int from = 0) {
        for (int i = from; i < from + count; ++i)
            Buffer().AddMessage("", CString(std::to_string(i).c_str()));
    }
    // The upper bound is left out: Range(1, 31) gives "1" to "30", which is what stays after
    // Add(31).
    static std::vector<std::string> Range(int from, int to) {
        std::vector<std::string> lines;
        for (int i = from; i < to; ++i)
            lines.push_back(std::to_string(i));
        return lines;
    }
};

} // namespace

TEST_F(ChatBuffer, LinesAreShownOnceAndOnlyTheLastThirtyAreKept) {
    Add(31);
    EXPECT_EQ(Buffer().GetCount(), CChatBuffer::MAX_MESSAGES);
    // The name starts as "x" so that finding it empty later proves GetLine overwrote it.
    CString name = "x", text;
    ASSERT_TRUE(Buffer().GetLine(0, name, text));
    EXPECT_EQ(std::string(text), "1") << "the oldest held line";
    EXPECT_TRUE(name.IsEmpty());
    ASSERT_TRUE(Buffer().GetLine(CChatBuffer::MAX_MESSAGES - 1, name, text));
    EXPECT_EQ(std::string(text), "30");
    EXPECT_FALSE(Buffer().GetLine(CChatBuffer::MAX_MESSAGES, name, text));
    EXPECT_FALSE(Buffer().GetLine(-1, name, text));
    Buffer().UpdateTextDisplay();
    EXPECT_EQ(Shown(), Range(1, 31)) << "the oldest line went";
    Buffer().UpdateTextDisplay();
    EXPECT_TRUE(Shown().empty());

    // The lines are "100" to "134". The first five drop out before they were displayed, so the
    // next display starts at "105" and the count of lines still to show must not exceed those
    // held.
    Add(35, 100);
    Buffer().UpdateTextDisplay();
    EXPECT_EQ(Shown(), Range(105, 135));
    Buffer().UpdateTextDisplay();
    EXPECT_TRUE(Shown().empty()) << "35 lines between two displays show the last 30, then nothing more";

    Add(2, 200);
    Buffer().UpdateTextDisplay();
    EXPECT_EQ(Shown(), Range(200, 202));

    Add(3, 300);
    Buffer().ClearMessages();
    Buffer().UpdateTextDisplay();
    EXPECT_TRUE(Shown().empty()) << "cleared before the display";
}

TEST_F(ChatBuffer, ALineCarriesTheColourOfItsSendersSlot) {
    // These two take the third and fourth slots after the host and the client. Nobody named "gone"
    // is added, so that row gets the white used when no slot matches.
    m_app->m_cNetwork.AddPlayerToList(21, "third", 0, 1);
    m_app->m_cNetwork.AddPlayerToList(22, "fourth", 0, 1);
    struct Row {
        const char* name;
        const char* text;
        const char* shown;
    };
    // A named line becomes the colour, the name with a colon, "^-", a space and the text. Without
    // a name there is neither colour nor colon, and the leading spaces of the text are dropped.
    const Row rows[] = {
        {"host", "hi",
         "^0xFF7a7aFF"
         "host:^- hi"},
        {"client", "yo",
         "^0xFFFFAF7A"
         "client:^- yo"},
        {"third", "a",
         "^0xFF7aFFa3"
         "third:^- a"},
        {"fourth", "b",
         "^0xFF57F9FF"
         "fourth:^- b"},
        {"gone", "c",
         "^0xFFFFFFFF"
         "gone:^- c"},
        {"", "   plain", "plain"},
    };
    for (const Row& row : rows)
        Buffer().AddMessage(row.name, row.text);
    Buffer().UpdateTextDisplay();
    std::vector<std::string> expected;
    for (const Row& row : rows)
        expected.push_back(row.shown);
    EXPECT_EQ(Shown(), expected);
    // No player sits in slots 4 and 5 here, so their colours are asked for directly. The slot -1
    // gives the same white as an unknown sender.
    EXPECT_STREQ(CChatBuffer::GetSlotColor(4), "^0xFFF2F188");
    EXPECT_STREQ(CChatBuffer::GetSlotColor(5), "^0xFFFE97FF");
    EXPECT_STREQ(CChatBuffer::GetSlotColor(-1), "^0xFFFFFFFF");
}
