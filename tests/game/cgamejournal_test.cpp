/*
 * Drives a session's journal and checks two results side by side: the entries left in its chapter
 * lists and the calls it makes into the Lua screen functions. The fixture replaces those functions
 * with stubs that log each call as text, loads a small dialog table and puts one character in the
 * party. A test then adds, edits, deletes or serializes entries through J() and reads the outcome
 * back with Chapter(), Text(), Calls() or JournalFeedback(). The Lua state is a global that can
 * outlive a test, so SetUp reinstalls the stubs and an empty log each time.
 */
#include "game/cgamejournal.h"

#include "LogCapture.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <utility>
#include <vector>

namespace {

// The journal screen's functions, recording every call into `calls`.
const char* const RECORDING_MENUS = R"lua(
calls = {}
local function record(name, ...)
  local parts = {}
  for i, v in ipairs({...}) do parts[i] = tostring(v) end
  calls[#calls + 1] = name .. "(" .. table.concat(parts, ",") .. ")"
end
function updateJournalEntry(...) record("updateJournalEntry", ...) end
function removeJournalEntry(...) record("removeJournalEntry", ...) end
function removeUserEntry(...) record("removeUserEntry", ...) end
function checkEntryComplete(strref, kind) record("checkEntryComplete", strref, kind) return complete or 0 end
function showTextFlash(...) record("showTextFlash", ...) end
function highlightJournalButton(...) record("highlightJournalButton", ...) end
function buildQuestsTable(...) record("buildQuestsTable", ...) end
)lua";

class Journal : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        // A state that already exists is used as it is; m_ownLua records that this fixture made
        // one, so that TearDown closes only its own.
        if (g_lua == nullptr) {
            g_lua = luaL_newstate();
            luaL_openlibs(g_lua);
            m_ownLua = true;
        }
        ASSERT_EQ(luaL_dostring(g_lua, RECORDING_MENUS), LUA_OK);
        CTlkWriter tlk;
        tlk.AddText("");
        m_a = tlk.AddText("Find the ring");
        m_b = tlk.AddText("Speak to the elder");
        m_c = tlk.AddText("Rumours of a barrow");
        ASSERT_TRUE(
            m_app->m_cTlkTable.AddTlkFile(0, CString(m_tree.WriteFile("install/dialog.tlk", tlk.Build()).c_str())));
        m_app->m_cTlkTable.OpenOverride();
        // Two Lua globals steer the tests: `chapter` picks the chapter that the position queries
        // look at, and `complete` is what the checkEntryComplete stub returns.
        SetLua("chapter = 0 complete = 0");
        // One party member, so this machine controls character bit 0.
        m_game->m_characterPortraits[0] = Make<CGameSprite>()->m_id;
        m_game->m_nCharacters = 1;
    }
    void TearDown() override {
        // The base class is torn down first, while g_lua is still open, so anything it does with
        // scripts finds a live state.
        CWorldTest::TearDown();
        if (m_ownLua) {
            lua_close(g_lua);
            // Without this reset the next SetUp would take the closed state for a usable one and
            // skip making a new one.
            g_lua = nullptr;
        }
    }
    // An ASSERT in a helper returns only from the helper: a chunk that fails marks the test as
    // failed, but the test's next statement still runs.
    static void SetLua(const char* chunk) { ASSERT_EQ(luaL_dostring(g_lua, chunk), LUA_OK); }
    // The recorded calls of one function (all with nullptr), then forgets every call.
    static std::vector<std::string> Calls(const char* only = nullptr) {
        std::vector<std::string> found;
        lua_getglobal(g_lua, "calls");
        const auto n = static_cast<int>(lua_rawlen(g_lua, -1));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(g_lua, -1, i);
            // The text is copied before the pop, because Lua guarantees the pointer only while the
            // value is on the stack.
            std::string call = lua_tostring(g_lua, -1);
            lua_pop(g_lua, 1);
            // rfind with position 0 is a prefix test. The added "(" makes the whole function name
            // count, so a name that merely begins with `only` is not taken.
            if (only == nullptr || call.rfind(std::string(only) + "(", 0) == 0) found.push_back(call);
        }
        lua_pop(g_lua, 1);
        return found;
    }
    // Binds a new table to the global. The stubs look `calls` up by name on each call, so later
    // calls land in the new table.
    static void ForgetCalls() { SetLua("calls = {}"); }
    // Sets the game variable that SetQuestDone compares with, which is separate from the Lua
    // global `chapter`. The quest test sets it once per case and relies on the newest value being
    // the one read.
    void SetChapterGlobal(int32_t chapter) {
        CVariable variable;
        variable.SetName(CVanGame::CHAPTER_GLOBAL);
        variable.m_intValue = chapter;
        m_game->m_variables.AddKey(variable);
    }
    // (reference, type) of a chapter's entries in list order.
    std::vector<std::pair<uint32_t, uint16_t>> Chapter(int chapter) const {
        std::vector<std::pair<uint32_t, uint16_t>> entries;
        for (const CGameJournalEntry& entry : J().m_chapters[static_cast<size_t>(chapter)])
            entries.emplace_back(entry.m_strText, entry.m_wType);
        return entries;
    }
    // Counts both feedback codes, so it does not matter whether a line came with a popup. Nothing
    // here empties the list, so the count grows over a whole test.
    int JournalFeedback() const {
        int count = 0;
        for (POSITION at = m_game->m_feedback.GetHeadPosition(); at != nullptr;) {
            const CVanGame::CFeedbackLine& line = m_game->m_feedback.GetNext(at);
            if (line.m_code == CVanGame::FEEDBACK_JOURNAL_UPDATE ||
                line.m_code == CVanGame::FEEDBACK_JOURNAL_UPDATE_NOPOPUP)
                ++count;
        }
        return count;
    }
    CGameJournal& J() const { return m_game->m_cJournal; }
    CString Text(uint32_t strref) const {
        STR_RES text;
        m_app->m_cTlkTable.Fetch(strref, text, 0);
        return text.szText;
    }

    using E = std::pair<uint32_t, uint16_t>;
    CTestTree m_tree;
    bool m_ownLua = false;
    uint32_t m_a = 0, m_b = 0, m_c = 0;
};

// The second addition names chapter 0 and another type. Only the type is taken over; the entry
// stays in chapter 3 and no second feedback line appears, although the scripts are told both
// times.
TEST_F(Journal, OneEntryPerReferenceWhoseTypeFollowsTheLastAddition) {
    EXPECT_EQ(J().AddEntry(m_a, 3, 10, CGameJournal::TYPE_QUEST), 1);
    EXPECT_EQ(J().AddEntry(m_a, 0, 20, CGameJournal::TYPE_DONE), 1);
    EXPECT_EQ(Chapter(3), (std::vector<E>{{m_a, CGameJournal::TYPE_DONE}})) << "kept in its first chapter";
    EXPECT_TRUE(Chapter(0).empty());
    EXPECT_EQ(J().CountEntries(), 1u);
    EXPECT_EQ(JournalFeedback(), 1) << "only the new entry is shown";
    const std::vector<std::string> updates = Calls("updateJournalEntry");
    ASSERT_EQ(updates.size(), 2u);
    // Cuts the text at its last comma, leaving the final argument out of the comparison. What
    // remains is the reference, time 10, type 1 and chapter 3.
    EXPECT_EQ(updates[0].substr(0, updates[0].rfind(',')), "updateJournalEntry(" + std::to_string(m_a) + ",10,1,3");
    EXPECT_EQ(Calls("checkEntryComplete").size(), 2u);
}

TEST_F(Journal, AnEntryTheScriptsCallCompleteIsAddedWithoutFeedback) {
    SetLua("complete = 1");
    J().AddEntry(m_a, 0, 10, CGameJournal::TYPE_QUEST);
    EXPECT_EQ(J().CountEntries(), 1u);
    EXPECT_EQ(JournalFeedback(), 0);
    // A failing check counts as not complete.
    SetLua("function checkEntryComplete() error('broken') end");
    // The feedback list still stands at 0 from the first entry, so the 1 expected next belongs to
    // this one.
    J().AddEntry(m_b, 0, 10, CGameJournal::TYPE_QUEST);
    EXPECT_EQ(JournalFeedback(), 1);
}

TEST_F(Journal, ChaptersSortByTimeKeepingEqualTimesInOrder) {
    J().AddEntry(m_a, 4, 50, CGameJournal::TYPE_QUEST);
    J().AddEntry(m_b, 4, 20, CGameJournal::TYPE_QUEST);
    J().AddEntry(m_c, 4, 20, CGameJournal::TYPE_INFO);
    // Times 50, 20, 20 become 20, 20, 50; m_b stays ahead of m_c because it was added first.
    EXPECT_EQ(Chapter(4), (std::vector<E>{{m_b, 1}, {m_c, 4}, {m_a, 1}}));
    // Chapters from outside the range are held to it.
    J().AddEntry(1000, 45, 1, 0);
    // The reference differs from the 1000 above, since a repeated one would update the entry
    // already in the last chapter instead of adding one to chapter 0.
    J().AddEntry(1001, -3, 1, 0);
    EXPECT_EQ(Chapter(CGameJournal::LAST_CHAPTER).size(), 1u);
    EXPECT_EQ(Chapter(0).size(), 1u);
}

TEST_F(Journal, NotesGoBehindTheEntryTheCharactersSee) {
    struct Case {
        const char* what;
        uint32_t afterIndex;
        uint8_t characters;
        std::vector<int> order; // 0 A, 1 B, 2 the note
    };
    // An entry is seen when its character mask shares a bit with the note's. In the last case A's
    // 0x01 has none in common with 0x02 while B's 0x03 has, so only B counts and the note goes
    // behind it.
    const Case cases[] = {
        {"after the first", 0, 0xFF, {0, 2, 1}},
        {"at the end", 0xFFFFFFFF, 0xFF, {0, 1, 2}},
        {"after the second", 2, 0xFF, {0, 1, 2}},
        {"A unseen, after the first seen", 1, 0x02, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        J().ClearAllEntries();
        J().InsertEntryAfter(CString("A"), 0xFFFFFFFF, 2, 1, 0x01, 0, 0xFFFFFFFF);
        J().InsertEntryAfter(CString("B"), 0xFFFFFFFF, 2, 2, 0x03, 0, 0xFFFFFFFF);
        // The references are read back on each pass because the journal hands them out for typed
        // texts; they are not known beforehand.
        const uint32_t a = J().m_chapters[2][0].m_strText, b = J().m_chapters[2][1].m_strText;
        // The note's time 9 is later than B's 2, yet the first case expects it before B. The
        // position given decides, not the time.
        ASSERT_EQ(J().InsertEntryAfter(CString("note"), c.afterIndex, 2, 9, c.characters, 0, 0xFFFFFFFF), 1);
        std::vector<int> order;
        for (const CGameJournalEntry& entry : J().m_chapters[2])
            order.push_back(entry.m_strText == a ? 0 : entry.m_strText == b ? 1 : 2);
        EXPECT_EQ(order, c.order) << c.what;
    }
    // A note of type 0 keeps its place; the note's text is the player's.
    EXPECT_EQ(Text(J().m_chapters[2][2].m_strText), CString("note"));
    EXPECT_GE(J().m_chapters[2][2].m_strText, 3000000u);
    EXPECT_EQ(J().InsertEntryAfter(CString(), 0, 2, 1, 0xFF, 0, 0xFFFFFFFF), 0) << "an empty note";
    EXPECT_EQ(J().m_chapters[2].size(), 3u);
}

TEST_F(Journal, OnlyOpenQuestsOfTheChaptersSoFarAreFinished) {
    struct Case {
        const char* what;
        uint16_t type;
        int chapter;
        int32_t current;
        uint16_t after;
    };
    // A quest changes from 1 to 2 only if its chapter is not above the current one: chapter 2 with
    // current 3 does, chapter 4 does not. A current chapter of -1 is not raised to 0, so even
    // chapter 0 stays open, while 400 still covers chapter 29.
    const Case cases[] = {
        {"open quest", 1, 2, 3, 2},
        {"finished already", 2, 2, 3, 2},
        {"plain entry", 0, 2, 3, 0},
        {"later chapter", 1, 4, 3, 1},
        {"information", 4, 0, 3, 4},
        {"negative chapter", 1, 0, -1, 1},
        {"chapter above the last", 1, 29, 400, 2},
    };
    for (const Case& c : cases) {
        // Needed because a reference is kept once: a leftover m_a would stay in the previous
        // case's chapter.
        J().ClearAllEntries();
        J().AddEntry(m_a, c.chapter, 5, c.type);
        SetChapterGlobal(c.current);
        // AddEntry has itself logged an updateJournalEntry call, which would otherwise be counted
        // as SetQuestDone's.
        ForgetCalls();
        J().SetQuestDone(m_a);
        EXPECT_EQ(Chapter(c.chapter), (std::vector<E>{{m_a, c.after}})) << c.what;
        EXPECT_EQ(Calls("updateJournalEntry").size(), c.after != c.type ? 1u : 0u) << c.what;
    }
    J().SetQuestDone(999); // unknown: nothing
}

TEST_F(Journal, RecordsRoundTripAndDamagedFieldsAreHeld) {
    J().AddEntry(m_a, 0, 70, CGameJournal::TYPE_QUEST);
    J().AddEntry(m_b, 7, -5, CGameJournal::TYPE_DONE);
    J().m_chapters[7][0].m_unreadMask = 0x05;
    J().m_chapters[7][0].m_characterMask = 0x21;
    std::vector<CSavedGameJournalEntry> records(J().CountEntries());
    // Marshal writes into the caller's array, which therefore has to hold CountEntries() records.
    J().Marshal(records.data());
    const std::vector<uint8_t> bytes = CGameJournal::WriteRecords(records);
    ASSERT_EQ(bytes.size(), 24u);
    const std::vector<uint8_t> second(bytes.begin() + 12, bytes.end());
    const uint32_t b = m_b;
    // The 12 bytes are the reference and the time, both with the low byte first, then chapter,
    // unread mask, type and character mask. Time -5 is stored as FB FF FF FF. Chapter 7 is written
    // after chapter 0, which makes this the second record.
    EXPECT_EQ(second, (std::vector<uint8_t>{static_cast<uint8_t>(b), static_cast<uint8_t>(b >> 8),
                                            static_cast<uint8_t>(b >> 16), static_cast<uint8_t>(b >> 24), 0xFB, 0xFF,
                                            0xFF, 0xFF, 7, 0x05, 2, 0x21}));
    std::vector<CSavedGameJournalEntry> back;
    ASSERT_TRUE(CGameJournal::ReadRecords(bytes.data(), bytes.size(), back));
    J().ClearAllEntries();
    ForgetCalls();
    J().Unmarshal(back.data(), static_cast<uint32_t>(back.size()));
    EXPECT_EQ(Calls("updateJournalEntry").size(), 2u);
    std::vector<CSavedGameJournalEntry> again(J().CountEntries());
    J().Marshal(again.data());
    EXPECT_EQ(CGameJournal::WriteRecords(again), bytes);

    // A mask of 0 reads as 1, a chapter past the last as the last; a cut record reads nothing.
    std::vector<uint8_t> damaged = second;
    // Byte 8 is the chapter and byte 11 the character mask.
    damaged[8] = 200;
    damaged[11] = 0;
    ASSERT_TRUE(CGameJournal::ReadRecords(damaged.data(), damaged.size(), back));
    J().ClearAllEntries();
    J().Unmarshal(back.data(), 1);
    ASSERT_EQ(J().m_chapters[CGameJournal::LAST_CHAPTER].size(), 1u);
    EXPECT_EQ(J().m_chapters[CGameJournal::LAST_CHAPTER][0].m_characterMask, 1);
    EXPECT_EQ(J().m_chapters[CGameJournal::LAST_CHAPTER][0].m_wType, 2);
    EXPECT_FALSE(CGameJournal::ReadRecords(damaged.data(), 11, back));
    // `back` still held a record from the read before, so a failed read has to empty it.
    EXPECT_TRUE(back.empty());
}

TEST_F(Journal, EditingANoteChangesItsTextAndAnEmptyTextDeletesIt) {
    SetLua("chapter = 1");
    SetChapterGlobal(1);
    J().AddEntry(m_a, 1, 1, CGameJournal::TYPE_QUEST);
    // The note lands in chapter 1, the current chapter, which this test sets both as Lua global
    // and as game variable. Position 0 is then the quest and position 1 the note.
    ASSERT_EQ(J().InsertEntryAfter(CString("my note"), 0xFFFFFFFF, 0), 1);
    const uint32_t note = J().m_chapters[1][1].m_strText;
    J().ChangeEntry(note, CString("better note"));
    EXPECT_EQ(J().GetEntryText(1), CString("better note"));
    EXPECT_EQ(J().IsEntryChanged(1), 1);
    EXPECT_EQ(J().IsEntryChanged(0), 0);

    // A game entry edited by the player shows its own text again when reverted.
    J().ChangeEntry(m_a, CString("ring, silver"));
    EXPECT_EQ(J().GetEntryText(0), CString("ring, silver"));
    J().RevertEntry(0);
    EXPECT_EQ(J().GetEntryText(0), CString("Find the ring"));
    J().RevertEntry(1); // a note has nothing to revert to
    EXPECT_EQ(J().GetEntryText(1), CString("better note"));

    ForgetCalls();
    // This form takes a position, a chapter and a character mask, whereas the form with two
    // arguments takes a reference.
    J().ChangeEntry(9u, CString(), 1, 0xFF); // no entry there: nothing
    EXPECT_EQ(J().m_chapters[1].size(), 2u);
    J().ChangeEntry(note, CString());
    EXPECT_EQ(Chapter(1), (std::vector<E>{{m_a, CGameJournal::TYPE_QUEST}}));
    // A deleted note is reported through removeUserEntry alone; removeJournalEntry is the call
    // DeleteEntry makes.
    EXPECT_EQ(Calls(), std::vector<std::string>{"removeUserEntry(" + std::to_string(note) + ")"});
    EXPECT_EQ(J().IsEntryChanged(1), 0);
}

TEST_F(Journal, DeletingTellsTheScriptsAndRemovesTheFirstMatchOnly) {
    J().AddEntry(m_a, 0, 1, CGameJournal::TYPE_QUEST);
    J().AddEntry(m_b, 5, 1, CGameJournal::TYPE_QUEST);
    ForgetCalls();
    // No chapter is passed: the entry is found in chapter 5 by its reference alone. The unknown
    // 999 below makes no script call.
    J().DeleteEntry(m_b);
    J().DeleteEntry(999);
    EXPECT_EQ(Calls(), std::vector<std::string>{"removeJournalEntry(" + std::to_string(m_b) + ")"});
    EXPECT_EQ(J().CountEntries(), 1u);
}

TEST_F(Journal, ScriptErrorsAreLoggedAndTheJournalGoesOn) {
    SetLua("function updateJournalEntry() error('broken screen') end "
           "function removeUserEntry() error('broken too') end");
    CLogCapture log;
    // A failed Lua call leaves its error message on the stack, so the depth is compared at the end
    // to show that each one was popped.
    const int top = lua_gettop(g_lua);
    J().AddEntry(m_a, 0, 1, CGameJournal::TYPE_QUEST);
    EXPECT_TRUE(log.HasPart("error calling function `updateJournalEntry'"));
    EXPECT_EQ(J().CountEntries(), 1u);
    J().InsertEntryAfter(CString("note"), 0xFFFFFFFF, 0, 2, 0xFF, 0, 0xFFFFFFFF);
    // Position 1 of chapter 0 is the note, placed behind the quest.
    J().ChangeEntry(1u, CString(), 0, 0xFF);
    EXPECT_EQ(J().CountEntries(), 1u) << "deleted although the screen failed";
    EXPECT_EQ(lua_gettop(g_lua), top) << "nothing left on the stack";
}

TEST_F(Journal, PositionQueriesOfTheShownChapter) {
    J().AddEntry(m_a, 6, 1, CGameJournal::TYPE_QUEST);
    J().AddEntry(m_b, 6, 2, CGameJournal::TYPE_DONE);
    J().AddEntry(m_c, 6, 3, 0);
    SetLua("chapter = 6");
    EXPECT_EQ(J().GetEntryType(1), CGameJournal::TYPE_DONE);
    EXPECT_EQ(J().GetEntryType(40), 0) << "past the end: the last";
    EXPECT_EQ(J().GetEntryText(40), CString("Rumours of a barrow"));
    // Reading an open quest marks it read for the characters here.
    J().GetEntryText(0);
    // Reading clears the bits of the characters controlled here and leaves the others set: with
    // bit 0 alone controlled, the mask becomes 0xFE.
    EXPECT_EQ(J().m_chapters[6][0].m_unreadMask, static_cast<uint8_t>(~m_game->GetCharactersControlled() & 0xFF));
    struct Case {
        int32_t n;
        uint8_t kind;
        uint32_t position;
    };
    // Finds the n-th entry of a kind: the first quest is at 0, the first finished one at 1. There
    // is no second quest, so {1, 1} gives the last position, 2. A negative n gives 0, and one past
    // the end gives the last.
    const Case cases[] = {{0, 1, 0}, {0, 2, 1}, {0, 4, 2}, {1, 1, 2}, {-1, 9, 0}, {5, 9, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(J().GetUnionIndex(c.n, c.kind, 65000), c.position) << c.n << " " << int(c.kind);
    // Chapter 2 has no entries, so there is no last position to fall back on. The cases above pass
    // 65000 and get the answers of chapter 6, the one Lua shows.
    EXPECT_EQ(J().GetUnionIndex(0, 1, 2), 0xFFFFFFFFu) << "an empty chapter";
    SetLua("chapter = 300");
    EXPECT_EQ(J().GetEntryText(0), CString()) << "held to the last chapter, which is empty";
    EXPECT_EQ(J().GetEntryTime(0), CString());
}

} // namespace
