/*
 * Loads dialogue files built in memory and checks what becomes of them: evaluation order,
 * conditions, copied texts, header flags, and what is left after damaged data. Most tests pass the
 * bytes straight to Unmarshal, often after overwriting single fields at offsets taken from the
 * writer's layout; the rest serve them by name and go through Load or GetFlagsFromFile. The last
 * argument of Unmarshal decides whether reply conditions and actions are kept as text or compiled
 * while loading, so each test picks the value that makes its subject visible.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "DialogTest.h"

namespace {

using Reply = CDlgWriter::CReply;

std::vector<int16_t> TriggerIds(const CAICondition& condition) {
    return CDialogTest::Ids(condition.m_triggers, &CAITrigger::m_triggerId);
}

} // namespace

class DialogLoad : public CDialogTest {};

// Two lists hold the same states: one in file order, the other sorted for evaluation. Without a
// trigger a state counts as index -1 and so comes first, and with the indexes written below the
// order is 2, 1, 0, 3. States 0 and 3 tie on index 1 and keep their file order.
TEST_F(DialogLoad, StatesAreEvaluatedByTriggerIndexWithFileOrderOnTiesAndNoTriggerFirst) {
    CDlgWriter writer;
    writer.State(m_hello, "True()").State(m_again, "False()").State(m_yes).State(m_no, "True()");
    std::vector<unsigned char> bytes = writer.Build();
    // States 0 and 3 share index 1; state 1 has index 0; state 2 none.
    const size_t states = writer.Layout().m_states;
    // The trigger index lies 12 bytes into a state record. State 0 had "True()" at index 0 and is
    // now pointed at the second text, "False()", which is what its compiled condition must show.
    PokeU32(bytes, states + 0 * CDlgWriter::STATE_SIZE + 12, 1);
    PokeU32(bytes, states + 1 * CDlgWriter::STATE_SIZE + 12, 0);
    PokeU32(bytes, states + 3 * CDlgWriter::STATE_SIZE + 12, 1);
    CGameDialogSprite dialog;
    ASSERT_TRUE(dialog.Unmarshal(bytes.data(), bytes.size(), m_pc->m_id, m_npc->m_id, CResRef("BOB"), 1));
    ASSERT_EQ(dialog.m_dialogEntriesSort.GetSize(), 4);
    std::vector<int32_t> order;
    for (int i = 0; i < 4; ++i)
        order.push_back(dialog.m_dialogEntriesSort[i]->m_stateNumber);
    EXPECT_EQ(order, (std::vector<int32_t>{2, 1, 0, 3}));
    EXPECT_EQ(dialog.m_dialogEntries[3]->m_text, m_no);
    EXPECT_EQ(TriggerIds(dialog.m_dialogEntries[2]->m_startCondition), std::vector<int16_t>{FALSE_TRIGGER})
        << "a state without trigger can never start";
    EXPECT_EQ(TriggerIds(dialog.m_dialogEntries[0]->m_startCondition), std::vector<int16_t>{FALSE_TRIGGER})
        << "index 1 names the second text, False()";
    EXPECT_EQ(dialog.m_initiatorName, CString("Ann"));
}

// A reply's condition counts only if its flag is set: without the flag a stored "False()" is
// ignored and the reply holds. With the flag but no text the condition can never hold, and neither
// can a state whose trigger text is only blanks.
TEST_F(DialogLoad, ConditionsOfStatesAndRepliesWithoutUsableTextNeverHold) {
    Reply flaggedWithoutText;
    flaggedWithoutText.m_flags = CDlgWriter::TEXT | CDlgWriter::CONDITION;
    flaggedWithoutText.m_text = m_yes;
    Reply unconditioned;
    unconditioned.m_flags = CDlgWriter::TEXT;
    unconditioned.m_text = m_no;
    unconditioned.m_condition = "False()"; // stored in the file, ignored without the flag
    Reply conditioned;
    conditioned.m_flags = CDlgWriter::CONDITION;
    conditioned.m_condition = "  True()";
    CDlgWriter writer;
    writer.State(m_hello, " \t \r\n ").Reply(flaggedWithoutText).Reply(unconditioned).Reply(conditioned);
    const std::vector<unsigned char> bytes = writer.Build();
    // With 1 the condition text is kept and still pending after loading; with 0 it is compiled at
    // once. Hold has to give the same answers either way.
    for (int keepTexts : {0, 1}) {
        CGameDialogSprite dialog;
        ASSERT_TRUE(dialog.Unmarshal(bytes.data(), bytes.size(), m_pc->m_id, m_npc->m_id, CResRef("BOB"), keepTexts));
        CGameDialogEntry* state = dialog.m_dialogEntries[0];
        EXPECT_EQ(TriggerIds(state->m_startCondition), std::vector<int16_t>{FALSE_TRIGGER}) << "blank trigger text";
        ASSERT_EQ(state->GetSize(), 3);
        EXPECT_EQ(state->GetAt(0)->m_bConditionPending, keepTexts);
        EXPECT_FALSE(state->GetAt(0)->Hold(m_npc)) << "flag 0x2 with index -1";
        EXPECT_TRUE(state->GetAt(1)->Hold(m_npc)) << "no condition flag: always holds";
        EXPECT_TRUE(state->GetAt(2)->Hold(m_npc));
        EXPECT_EQ(state->GetAt(2)->m_text, 0xFFFFFFFFu) << "no text flag: no text";
    }
}

// The length in the file's record decides, not a terminator. With the length set to 6, the seven
// characters of "Wait(3)" are cut to "Wait(3" and the line feed is added after them. An empty text
// still becomes a single line feed.
TEST_F(DialogLoad, TextsAreCopiedByTheirExactLengthWithALineFeed) {
    Reply reply;
    reply.m_flags = CDlgWriter::ACTIONS;
    reply.m_actions = "Wait(3)";
    Reply empty;
    empty.m_flags = CDlgWriter::ACTIONS;
    CDlgWriter writer;
    writer.State(m_hello, "True()").Reply(reply).Reply(empty);
    std::vector<unsigned char> bytes = writer.Build();
    // The record of the action says one byte less than the text has: "Wait(3".
    PokeU32(bytes, writer.Layout().m_actions + 4, 6);
    CGameDialogSprite dialog;
    ASSERT_TRUE(dialog.Unmarshal(bytes.data(), bytes.size(), m_pc->m_id, m_npc->m_id, CResRef("BOB"), 1));
    EXPECT_EQ(dialog.m_dialogEntries[0]->GetAt(0)->m_responseText, CString("Wait(3\n"));
    EXPECT_EQ(dialog.m_dialogEntries[0]->GetAt(1)->m_responseText, CString("\n"));
}

// The flags take up bytes 48 to 51. EARLY puts its state table at 48, so those bytes no longer
// belong to the header; CUT is 51 bytes long and lacks the last byte of the field. Both must read
// as 0, as do an empty and a missing file.
TEST_F(DialogLoad, DialogueFlagsAreReadOnlyWhenTheHeaderHoldsThem) {
    CDlgWriter writer;
    writer.Flags(5).State(m_hello);
    const std::vector<unsigned char> full = writer.Build();
    std::vector<unsigned char> early = full;
    PokeU32(early, 0x0C, 48);
    const std::vector<unsigned char> cut(full.begin(), full.begin() + 51);
    ServeDialog("FULL", full);
    ServeDialog("EARLY", early);
    ServeDialog("CUT", cut);
    ServeDialog("EMPTY", {});
    const struct {
        const char* m_name;
        uint32_t m_flags;
    } cases[] = {{"FULL", 5}, {"EARLY", 0}, {"CUT", 0}, {"EMPTY", 0}, {"MISSING", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CGameDialogSprite::GetFlagsFromFile(CResRef(c.m_name)), c.m_flags) << c.m_name;
}

// Each case damages one field of a good file. Nothing may be left half loaded, so both lists must
// be empty afterwards. Several values sit just past a limit, such as first transition 2 where only
// 0 and 1 exist.
TEST_F(DialogLoad, DamagedFilesLoadAsEmptyDialogues) {
    Reply reply;
    reply.m_flags = CDlgWriter::TEXT | CDlgWriter::CONDITION | CDlgWriter::ACTIONS;
    reply.m_text = m_yes;
    reply.m_condition = "True()";
    reply.m_actions = "Wait(1)";
    CDlgWriter writer;
    writer.State(m_hello, "True()").Reply(reply).Link(0);
    const std::vector<unsigned char> good = writer.Build();
    const CDlgWriter::CLayout layout = writer.Layout();
    // Close to the top of 32 bits, so that adding an offset or a size can wrap to a small number
    // that would seem to fit the file. Read as signed, huge - 4 is -5, which is negative but not
    // the -1 that stands for no trigger.
    const uint32_t huge = std::numeric_limits<uint32_t>::max();
    const struct {
        const char* m_what;
        size_t m_at;
        uint32_t m_value;
    } damages[] = {
        {"state count past the file", 0x08, 1000000},
        {"state count that overflows", 0x08, huge},
        {"state table past the end", 0x0C, static_cast<uint32_t>(good.size() - 8)},
        {"transition table offset wraps", 0x14, huge - 8},
        {"state trigger count past the file", 0x1C, 0x10000000},
        {"first transition outside the table", layout.m_states + 4, 2},
        {"transition range wraps", layout.m_states + 8, huge},
        {"state trigger index outside the table", layout.m_states + 12, 1},
        {"negative state trigger index", layout.m_states + 12, huge - 4},
        {"reply trigger index outside the table", layout.m_transitions + 12, 7},
        {"action index outside the table", layout.m_transitions + 16, 1},
        {"text offset past the end", layout.m_stateTriggers, static_cast<uint32_t>(good.size())},
        {"text length past the end", layout.m_stateTriggers + 4, 100},
        {"text range that wraps", layout.m_actions + 4, huge},
    };
    for (const auto& damage : damages) {
        std::vector<unsigned char> bytes = good;
        PokeU32(bytes, damage.m_at, damage.m_value);
        CGameDialogSprite dialog;
        EXPECT_FALSE(dialog.Unmarshal(bytes.data(), bytes.size(), m_pc->m_id, m_npc->m_id, CResRef("BOB"), 0))
            << damage.m_what;
        EXPECT_EQ(dialog.m_dialogEntries.GetSize(), 0) << damage.m_what;
        EXPECT_EQ(dialog.m_dialogEntriesSort.GetSize(), 0) << damage.m_what;
    }
    // The counterpart to the cases above: the same bytes without damage must load, or every
    // failure there would prove nothing.
    CGameDialogSprite dialog;
    EXPECT_TRUE(dialog.Unmarshal(good.data(), good.size(), m_pc->m_id, m_npc->m_id, CResRef("BOB"), 0));
    EXPECT_EQ(dialog.m_dialogEntries.GetSize(), 1) << "the undamaged file loads";
    // Tries each shorter length from 0 to one byte less than the whole. Even the loss of the final
    // byte must leave no states.
    for (size_t size = 0; size < good.size(); ++size) {
        CGameDialogSprite cut;
        cut.Unmarshal(good.data(), size, m_pc->m_id, m_npc->m_id, CResRef("BOB"), 0);
        EXPECT_EQ(cut.m_dialogEntries.GetSize(), 0) << "cut at " << size;
    }
}

// Names are compared without regard to case, so "bob" finds the dialogue already loaded. Its
// states stay the same objects, and pointers to them remain valid, while initiator and owner are
// replaced. A missing file, by contrast, drops the old states and leaves no valid file name.
TEST_F(DialogLoad, LoadingTheSameNameAgainOnlyReplacesTheHandles) {
    CDlgWriter writer;
    writer.State(m_hello, "True()").TextReply(m_yes, 0);
    ServeDialog("BOB", writer.Build());
    CGameDialogSprite dialog;
    dialog.Load(CResRef("BOB"), m_pc->m_id, m_npc->m_id, 1);
    ASSERT_EQ(dialog.m_dialogEntries.GetSize(), 1);
    EXPECT_EQ(dialog.m_bItemDialog, 1);
    CGameDialogEntry* state = dialog.m_dialogEntries[0];
    // A mark that a fresh load would not carry; finding it again shows that the replies were not
    // read a second time.
    state->GetAt(0)->m_shownNumber = 3;
    dialog.Load(CResRef("bob"), m_npc->m_id, m_pc->m_id, 0);
    EXPECT_EQ(dialog.m_dialogEntries[0], state) << "the same states";
    EXPECT_EQ(state->GetAt(0)->m_shownNumber, 3);
    EXPECT_EQ(dialog.m_initiator, m_npc->m_id);
    EXPECT_EQ(dialog.m_owner, m_pc->m_id);
    dialog.Load(CResRef("MISSING"), m_pc->m_id, m_npc->m_id, 0);
    EXPECT_EQ(dialog.m_dialogEntries.GetSize(), 0);
    EXPECT_FALSE(dialog.m_file.IsValid());
}

TEST_F(DialogLoad, CompileErrorsAreShownOnlyInDebugMode) {
    Reply reply;
    reply.m_flags = CDlgWriter::CONDITION | CDlgWriter::ACTIONS;
    reply.m_condition = "Nonsense()";
    reply.m_actions = "Dance(1)";
    CDlgWriter writer;
    writer.State(m_hello, "Unknown(1)").Reply(reply);
    const std::vector<unsigned char> bytes = writer.Build();
    for (uint32_t debug : {0u, 1u}) {
        m_world->m_lDialogLines.clear();
        m_game->m_options.m_bDebugMode = debug;
        CGameDialogSprite dialog;
        ASSERT_TRUE(dialog.Unmarshal(bytes.data(), bytes.size(), m_pc->m_id, m_npc->m_id, CResRef("BOB"), 0));
        std::vector<std::string> names;
        for (const CScreenWorld::CDialogLine& line : m_world->m_lDialogLines)
            names.push_back(static_cast<const char*>(line.m_name));
        if (debug == 0) {
            EXPECT_TRUE(names.empty());
        } else {
            EXPECT_EQ(names, (std::vector<std::string>{"BOB Reply Condition Errors:", "BOB Action Errors:",
                                                       "BOB Starting Conditions Errors:"}));
            EXPECT_NE(std::string(m_world->m_lDialogLines[2].m_text).find("Trigger:Unknown Not found."),
                      std::string::npos);
        }
        // A trigger text that fails to compile leaves an empty list, whatever the debug mode. This
        // differs from a blank text, which is given a false trigger.
        EXPECT_TRUE(dialog.m_dialogEntries[0]->m_startCondition.m_triggers.IsEmpty())
            << "the parsed result is used as it is";
    }
}
