// The sample's dialogue descriptions: a good one laid out as the dialogue reader expects, bad ones
// refused with the file, the line and what is wrong, and script lines that do not compile stopped
// with their own line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "object/cgamedialog.h"
#include "sample_dialogs.h"

namespace {

uint32_t U32(const std::vector<uint8_t>& file, size_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, file.data() + offset, sizeof value);
    return value;
}

// The text of record index of the text table whose offset the header holds at tableField.
std::string TableText(const std::vector<uint8_t>& file, size_t tableField, uint32_t index) {
    const size_t record = U32(file, tableField) + index * DialogFile::TEXT_RECORD_SIZE;
    return std::string(reinterpret_cast<const char*>(file.data()) + U32(file, record), U32(file, record + 4));
}

// A compiler that knows one trigger and one action, and says so of every other line.
std::string Compile(bool trigger, const std::string& line) {
    if (trigger ? line.rfind("Global(", 0) == 0 || line == "False()" : line.rfind("SetGlobal(", 0) == 0)
        return std::string();
    return "Not found. Line Number: 1";
}

} // namespace

TEST(SampleDialog, ADescriptionBecomesTheStatesAndRepliesItSays) {
    const char* const text = "# the elder\n"
                             "flags 1\n"
                             "state 1000\n"
                             "start Global(\"Q\",\"GLOBAL\",0)\n"
                             "reply 1001 goto 1\n"
                             "if Global(\"Q\",\"GLOBAL\",0)\n"
                             "do SetGlobal(\"Q\",\"GLOBAL\",1)\n"
                             "do SetGlobal(\"R\",\"GLOBAL\",1)\n"
                             "journal 1002 quest\n"
                             "reply 1003 end\n"
                             "\r\n"
                             "state 1004\n"
                             "reply - end\n";
    std::string error;
    const std::optional<std::vector<uint8_t>> file =
        BuildTextDialog(text, "sample/dialogs/ELDER.dlg.txt", Compile, error);
    ASSERT_TRUE(file.has_value()) << error;
    ASSERT_EQ(std::string(file->begin(), file->begin() + 8), "DLG V1.0");
    EXPECT_EQ(U32(*file, DialogFile::STATE_COUNT), 2u);
    EXPECT_EQ(U32(*file, DialogFile::TRANSITION_COUNT), 3u);
    EXPECT_EQ(U32(*file, DialogFile::FLAGS), 1u);
    // The first state: its text, its two replies from transition 0, its starting condition.
    const size_t states = U32(*file, DialogFile::STATE_OFFSET);
    EXPECT_EQ(U32(*file, states), 1000u);
    EXPECT_EQ(U32(*file, states + 8), 2u);
    EXPECT_EQ(TableText(*file, DialogFile::STATE_TRIGGER_OFFSET, U32(*file, states + 12)),
              "Global(\"Q\",\"GLOBAL\",0)\n");
    // Its first reply: text, condition, two actions, a quest entry, on to state 1 of the same file.
    const size_t replies = U32(*file, DialogFile::TRANSITION_OFFSET);
    EXPECT_EQ(U32(*file, replies), CGameDialogReply::FLAG_TEXT | CGameDialogReply::FLAG_CONDITION |
                                       CGameDialogReply::FLAG_ACTIONS | CGameDialogReply::FLAG_JOURNAL |
                                       CGameDialogReply::FLAG_JOURNAL_QUEST);
    EXPECT_EQ(U32(*file, replies + 4), 1001u);
    EXPECT_EQ(U32(*file, replies + 8), 1002u);
    EXPECT_EQ(TableText(*file, DialogFile::ACTION_OFFSET, U32(*file, replies + 16)),
              "SetGlobal(\"Q\",\"GLOBAL\",1)\nSetGlobal(\"R\",\"GLOBAL\",1)\n");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->data()) + replies + 20, 5), "ELDER");
    EXPECT_EQ(U32(*file, replies + 28), 1u);
    // The end button and the second state's text-less end.
    EXPECT_EQ(U32(*file, replies + 32), CGameDialogReply::FLAG_TEXT | CGameDialogReply::FLAG_END);
    EXPECT_EQ(U32(*file, replies + 64), CGameDialogReply::FLAG_END);
    EXPECT_EQ(U32(*file, states + 16 + 12), 0xFFFFFFFFu); // no starting condition
}

// Each journal kind of a reply is read back by the dialogue as the entry type it names.
TEST(SampleDialog, JournalKindsGiveTheirEntryTypes) {
    struct CCase {
        const char* kind;
        uint16_t type;
    };
    const CCase cases[] = {
        {"quest", CGameDialogReply::JOURNAL_QUEST},
        {"done", CGameDialogReply::JOURNAL_DONE},
        {"info", CGameDialogReply::JOURNAL_INFO},
    };
    for (const CCase& c : cases) {
        const std::string text = std::string("state 1000\nreply 1001 end\njournal 1002 ") + c.kind + "\n";
        std::string error;
        const std::optional<std::vector<uint8_t>> file = BuildTextDialog(text, "D.dlg.txt", Compile, error);
        ASSERT_TRUE(file.has_value()) << error;
        CGameDialogReply reply;
        reply.m_flags = U32(*file, U32(*file, DialogFile::TRANSITION_OFFSET));
        EXPECT_EQ(reply.GetJournalType(), c.type) << c.kind;
    }
}

TEST(SampleDialog, BadDescriptionsAreRefusedWithTheirPlace) {
    struct CCase {
        const char* text;
        const char* message;
    };
    const CCase cases[] = {
        {"state 1\nreply 2 goto 3\n", "D.dlg.txt:2: the reply leads to the state 3, past the last state 0"},
        {"state 1\nreply 2 end\nstate 3\n", "D.dlg.txt:3: the state 1 has no reply and no end"},
        {"", "D.dlg.txt: a dialogue has at least one state"},
        {"state 1\nreply 2 end\nif Dance()\n", "D.dlg.txt:3: \"Dance()\" does not compile: Not found"},
        {"state 1\nreply 2 end\ndo Dance()\n", "D.dlg.txt:3: \"Dance()\" does not compile"},
        {"state 1\nstart Dance()\n", "D.dlg.txt:2: \"Dance()\" does not compile"},
        {"state\n", "D.dlg.txt:1: a state line is"},
        {"state 1\nreply 2\n", "D.dlg.txt:2: a reply line is"},
        {"state 1\nreply 2 goto\n", "D.dlg.txt:2: a reply line is"},
        {"state 1\nreply 2 goto -1\n", "D.dlg.txt:2: a reply line is"},
        {"state 99999999999\n", "D.dlg.txt:1: a state line is"},
        {"state 1\nreply x end\n", "D.dlg.txt:2: a reply line is"},
        {"state 1\nreply 2 end\nif\n", "D.dlg.txt:3: an if line is"},
        {"state 1\nsay 2\n", "D.dlg.txt:2: expected flags, state, start, reply, if, do or journal"},
        {"do SetGlobal(\"Q\",\"GLOBAL\",1)\n", "D.dlg.txt:1: a do line belongs to a reply"},
        {"state 1\nreply 2 end\njournal 3 soon\n", "D.dlg.txt:3: a journal line is"},
        {"state 1\nreply 2 end\njournal 3\njournal 4\n", "D.dlg.txt:4: a reply makes one journal entry"},
        {"state 1\nreply 2 end\nstart Global(\"Q\",\"GLOBAL\",0)\n", "D.dlg.txt:3: a state's start lines come"},
        {"flags 1\nflags 1\n", "D.dlg.txt:2: \"flags\" is given twice"},
        {"flags 256\n", "D.dlg.txt:1: a flags line is"},
        {"state 1\nreply 2 end\nflags 1\n", "D.dlg.txt:3: the flags come before the first state"},
    };
    for (const CCase& bad : cases) {
        std::string error;
        EXPECT_FALSE(BuildTextDialog(bad.text, "D.dlg.txt", Compile, error).has_value()) << bad.text;
        EXPECT_NE(error.find(bad.message), std::string::npos) << bad.text << " gave: " << error;
    }
}

// Without "False()" in the compiler's lists a state without a start line would start every
// conversation: the build stops instead.
TEST(SampleDialog, AStateWithoutStartNeedsFalse) {
    const auto compile = [](bool trigger, const std::string& line) {
        return trigger && line == "False()" ? std::string("Trigger:False Not found.") : std::string();
    };
    std::string error;
    EXPECT_FALSE(
        BuildTextDialog("state 1\nstart True()\nreply - goto 1\nstate 2\nreply - end\n", "D.dlg.txt", compile, error)
            .has_value());
    EXPECT_NE(error.find("D.dlg.txt:4: the state 1 has no start line and \"False()\" does not compile"),
              std::string::npos)
        << error;
    EXPECT_TRUE(BuildTextDialog("state 1\nstart True()\nreply - end\n", "D.dlg.txt", compile, error).has_value());
}
