/*
 * Checks which feedback lines the game posts for gold, reputation, items, travel time and journal
 * entries, and how a reputation change reaches the party. The first fixture builds a small string
 * table in a temporary tree and hooks it up as the engine's own strings; the second adds a
 * happiness table and three members on top of it. The tests call into the game object, then read
 * the queued messages back, and for the journal also a log kept by stub Lua functions. Queued
 * messages pile up across calls, so a test with several stages drops them in between.
 */
#include "TestTree.h"
#include "TlkWriter.h"
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "net/cmessagecreature.h"
#include "net/cmessagereputation.h"
#include "net/cmessagetext.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Base of the engine string numbers: slot i of the engine array answers to this value plus i. The
// journal title in slot 0x88 is therefore 0xF00088, which the Lua log shows in decimal as
// 15728776.
constexpr uint32_t ENGINE_STRINGS = 0xF00000;

class PartyFeedback : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        CTlkWriter tlk;
        tlk.AddText("");
        m_sword = tlk.AddText("Long Sword");
        std::vector<unsigned int> engine(0x100, 0);
        engine[0x93] = tlk.AddText("Gold lost");
        engine[0x79] = tlk.AddText("Reputation gained");
        engine[0x78] = tlk.Add(CTlkWriter::TEXT | CTlkWriter::TOKENS, "Gained <ITEM>");
        engine[0x95] = tlk.AddText("Reputation lost");
        engine[0x89] = tlk.AddText("Travelled a while");
        engine[0x88] = tlk.AddText("Journal");
        engine[0x87] = tlk.AddText("Journal updated");
        m_quest = tlk.AddText("  Find the ring\nIt was lost in the woods.");
        m_blank = tlk.AddText("\nThe first line is empty.");
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        m_app->m_cTlkTable.LoadEngineStrings(ENGINE_STRINGS, static_cast<unsigned int>(engine.size()), engine.data());
        // Needed for lines to appear at all; one test sets this to 0 and expects none.
        m_game->m_options.m_nEffectTextLevel = 0x10;
    }
    void TearDown() override {
        CWorldTest::TearDown();
        // Closes only a state that RecordLua created. A state that already existed belongs to
        // someone else and stays open.
        if (m_ownLua) {
            lua_close(g_lua);
            g_lua = nullptr;
        }
    }
    // Installs stubs that append their arguments to the global string "calls". Calling it again
    // reuses the state and resets the log to empty, so a test can start a second stage with it.
    void RecordLua() {
        if (g_lua == nullptr) {
            g_lua = luaL_newstate();
            luaL_openlibs(g_lua);
            m_ownLua = true;
        }
        ASSERT_EQ(luaL_dostring(g_lua,
                                "calls = ''\n"
                                "function showTextFlash(a, b, c) calls = calls .. 'flash ' .. a .. ' ' .. b .. "
                                "' ' .. c .. ';' end\n"
                                "function highlightJournalButton(a) calls = calls .. 'highlight ' .. a .. ';' end"),
                  LUA_OK);
    }
    static std::string LuaCalls() {
        lua_getglobal(g_lua, "calls");
        // The text is copied into a std::string before the pop, because Lua may free the string
        // once it is off the stack. A null result, from a value that is neither string nor number,
        // becomes an empty string.
        std::string calls = lua_tostring(g_lua, -1) != nullptr ? lua_tostring(g_lua, -1) : "";
        lua_pop(g_lua, 1);
        return calls;
    }
    bool m_ownLua = false;
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        // Reading leaves the messages in the queue, so a test can call this and then loop over the
        // same messages.
        for (CMessageDisplayText* line : Queued<CMessageDisplayText>())
            lines.emplace_back(static_cast<const char*>(line->m_text));
        return lines;
    }
    CTestTree m_tree;
    uint32_t m_sword = 0, m_quest = 0, m_blank = 0;
};

TEST_F(PartyFeedback, AmountsShowTheirTextAndMagnitude) {
    // The amount travels as an unsigned number: -250 arrives as 4294967046 and must still print as
    // 250. The zero amount that follows posts nothing, hence two lines from three calls.
    m_game->FeedBack(CVanGame::FEEDBACK_GOLD, static_cast<uint32_t>(-250));
    m_game->FeedBack(CVanGame::FEEDBACK_GOLD, 0);
    m_game->FeedBack(CVanGame::FEEDBACK_REPUTATION, 2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Gold lost: 250", "Reputation gained:2"}));
    for (CMessageDisplayText* line : Queued<CMessageDisplayText>())
        EXPECT_EQ(line->m_alwaysShow, 1);
}

TEST_F(PartyFeedback, ItemsAreNamedThroughTheItemToken) {
    m_game->FeedBack(CVanGame::FEEDBACK_ITEMGAINED, m_sword);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Gained Long Sword"});
}

TEST_F(PartyFeedback, WithoutTheOptionNothingShowsButTheRequestIsKept) {
    m_game->m_options.m_nEffectTextLevel = 0;
    m_game->FeedBack(CVanGame::FEEDBACK_GOLD, 5);
    EXPECT_TRUE(Lines().empty());
    // The request is recorded even though no line is posted.
    ASSERT_EQ(m_game->m_feedback.GetCount(), 1);
    EXPECT_EQ(m_game->m_feedback.GetHead().m_code, CVanGame::FEEDBACK_GOLD);
}

TEST_F(PartyFeedback, TimePassedShowsFromAGameHourOn) {
    m_game->FeedBack(CVanGame::FEEDBACK_TIMEPASSEDJOURNEY, 4499);
    EXPECT_TRUE(Lines().empty());
    // 4500 is the first value that shows; 4499, one less, does not.
    m_game->FeedBack(CVanGame::FEEDBACK_TIMEPASSEDJOURNEY, 4500);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Travelled a while"});
}

TEST_F(PartyFeedback, AJournalUpdateShowsItsFirstLineAndTellsTheScreen) {
    RecordLua();
    m_game->m_options.m_bJournalPopups = 1;
    m_game->FeedBack(CVanGame::FEEDBACK_JOURNAL_UPDATE, m_quest);
    ASSERT_EQ(Queued<CMessageDisplayText>().size(), 1u);
    const CMessageDisplayText* line = Queued<CMessageDisplayText>()[0];
    EXPECT_EQ(std::string(line->m_name), "Journal");
    EXPECT_EQ(std::string(line->m_text), "Find the ring") << "the first line, leading blanks dropped";
    EXPECT_EQ(line->m_textColor, 0x0096C8FFu);
    EXPECT_EQ(LuaCalls(),
              "flash 15728776 " + std::to_string(m_quest) + " 4000;highlight " + std::to_string(m_quest) + ";");
    DropMessages();

    // Without popups (or for the kind without one) only the button is highlighted; an empty
    // first line posts the short form.
    RecordLua();
    m_game->m_options.m_bJournalPopups = 0;
    m_game->FeedBack(CVanGame::FEEDBACK_JOURNAL_UPDATE, m_blank);
    m_game->m_options.m_bJournalPopups = 1;
    m_game->FeedBack(CVanGame::FEEDBACK_JOURNAL_UPDATE_NOPOPUP, m_blank);
    EXPECT_TRUE(Queued<CMessageDisplayText>().empty());
    ASSERT_EQ(Queued<CMessageDisplayTextRef>().size(), 2u);
    EXPECT_EQ(Queued<CMessageDisplayTextRef>()[0]->m_nameRef, 0xF00088);
    EXPECT_EQ(Queued<CMessageDisplayTextRef>()[0]->m_textRef, 0xF00087);
    EXPECT_EQ(LuaCalls(), "highlight " + std::to_string(m_blank) + ";highlight " + std::to_string(m_blank) + ";");
}

class PartyReputation : public PartyFeedback {
  protected:
    void SetUp() override {
        PartyFeedback::SetUp();
        // Happiness by reputation row (1..20 points) and column good, neutral, evil.
        std::string happy = "2DA V1.0\n0\n GOOD NEUTRAL EVIL\n";
        // Each cell encodes its place: row r holds r, 100 + r and 200 + r, so a wrong row or
        // column shows up in the value itself.
        for (int row = 1; row <= 20; ++row)
            happy += std::to_string(row) + " " + std::to_string(row) + " " + std::to_string(100 + row) + " " +
                     std::to_string(200 + row) + "\n";
        m_game->m_ruleTables.m_happiness.LoadText(happy.data(), happy.size());
        m_game->m_nCharacters = 0;
        // The low digit picks the happiness column: 1 good, 2 neutral, 3 evil.
        for (uint8_t alignment : {0x11, 0x12, 0x33}) {
            CGameSprite* member = Make<CGameSprite>();
            // All three type records get the same alignment, so the result does not depend on
            // which one is read.
            for (CAIObjectType* type : {&member->m_typeAI, &member->m_liveTypeAI, &member->m_startTypeAI})
                type->m_alignment = alignment;
            // Portrait slots hold object ids, filled in the order of m_party; the expected message
            // order relies on that.
            m_game->m_characterPortraits[m_game->m_nCharacters++] = member->m_id;
            m_party.push_back(member);
        }
    }
    std::vector<CGameSprite*> m_party;
};

TEST_F(PartyReputation, ChangesAreHeldAndTheRequestedChangeShows) {
    struct Case {
        int16_t start;
        int16_t change;
        int absolute;
        int16_t after;
        const char* line;
    };
    // Reputation is kept in tenths of a point and held between 10 and 200, while the line shows
    // the requested change divided by ten. From 30, a change of -50 stops at 10 yet reports 5.
    // With the absolute flag the value is a target: 100 to 120 reports 2. A change of 5 is stored
    // but is less than a whole point, so no line appears.
    const Case cases[] = {
        {30, -50, 0, 10, "Reputation lost:5"},
        {100, 120, 1, 120, "Reputation gained:2"},
        {195, 40, 0, 200, "Reputation gained:4"},
        {100, 5, 0, 105, nullptr},
    };
    for (const Case& c : cases) {
        m_game->m_nReputation = c.start;
        m_game->ReputationAdjustment(c.change, c.absolute);
        EXPECT_EQ(m_game->m_nReputation, c.after) << c.start << " " << c.change;
        EXPECT_EQ(Lines(), c.line != nullptr ? std::vector<std::string>{c.line} : std::vector<std::string>{})
            << c.start << " " << c.change;
        DropMessages();
    }
}

TEST_F(PartyReputation, EveryMemberTakesItsHappinessAndTheReputationEffect) {
    m_game->m_nReputation = 100;
    // 100 - 20 leaves 80, which is 8 points, so row 8 applies: 8, 108 and 208 for the three
    // members. The effect carries the raw 80.
    m_game->ReputationAdjustment(-20, 0);
    // The happiness goes to each member by message, in portrait order.
    std::vector<std::pair<int32_t, int16_t>> happiness;
    for (CMessageSetHappiness* message : Queued<CMessageSetHappiness>())
        happiness.emplace_back(message->m_targetId, message->m_happiness);
    EXPECT_EQ(happiness, (std::vector<std::pair<int32_t, int16_t>>{
                             {m_party[0]->m_id, 8}, {m_party[1]->m_id, 108}, {m_party[2]->m_id, 208}}))
        << "good, neutral, evil";
    std::vector<int32_t> targets;
    for (CMessageAddEffect* message : Queued<CMessageAddEffect>()) {
        EXPECT_EQ(message->m_effect->m_opcode, 108);
        EXPECT_EQ(message->m_effect->m_param1, 80);
        EXPECT_EQ(message->m_effect->m_param2, 1);
        EXPECT_EQ(message->m_effect->m_timing, CGameEffect::EFFECTTYPE_PERMANENT);
        targets.push_back(message->m_targetId);
    }
    EXPECT_EQ(targets, (std::vector<int32_t>{m_party[0]->m_id, m_party[1]->m_id, m_party[2]->m_id}));
    // Delivers the queued messages. The happiness fields are checked only after this, and the
    // queue is inspected before it.
    m_app->m_cMessageHandler.AsynchronousUpdate();
    EXPECT_EQ(m_party[0]->m_nHappiness, 8);
    EXPECT_EQ(m_party[2]->m_nHappiness, 208);
}

} // namespace
