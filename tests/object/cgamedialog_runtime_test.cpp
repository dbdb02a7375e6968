/*
 * Plays whole conversations against a test world, from the start of a dialogue through choosing
 * replies to its end, and checks the lines shown, the messages queued and the state left on the
 * creatures, the world screen and the Lua globals. A test builds a dialogue with CDlgWriter,
 * serves it under a resource name and then starts it. A choice takes effect in steps: the click or
 * button marks a reply, an update acts on it, and Pump runs the messages this queued. Tests that
 * look at queued messages therefore do so between the update and the pump. The later tests also
 * cover journal entries, rumours, network sessions, view and chat box scrolling, and speech.
 */
#include <gtest/gtest.h>

#include "SoundVoices.h"

#include <cstring>

#include "DialogTest.h"
#include "app/QuAutomationClock.h"
#include "app/Quorin.h"
#include "audio/QuSoundMixer.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagedialog.h"

namespace {

using Reply = CDlgWriter::CReply;

// Reduces a response to the ids of its actions in list order, so that a whole sequence can be
// compared in one expectation.
std::vector<int16_t> ActionIds(const CAIResponse& response) {
    return CDialogTest::Ids(response.m_actions, &CAIAction::m_actionId);
}

constexpr int16_t SI = CAIAction::SETINTERRUPT;

// The time FakeTicks reports. It is a global because the tick function takes no argument. It keeps
// its value from one test to the next, so a test that installs FakeTicks sets it first.
uint32_t g_ticks = 0;
uint32_t FakeTicks() { return g_ticks; }

} // namespace

class Conversation : public CDialogTest {
  protected:
    // The tick function is static and outlives the fixture. Without this reset, a test that
    // installed FakeTicks would leave later tests on a clock that stands still.
    void TearDown() override {
        CQuorin::m_pfnGetTicks = SDL_GetTicks;
        CDialogTest::TearDown();
    }
    // The next state is 0, so in a dialogue with a single state the reply leads back to where it
    // was picked and can be picked again.
    static Reply WithActions(uint32_t flags, const char* actions) {
        Reply reply;
        reply.m_flags = CDlgWriter::ACTIONS | flags;
        reply.m_actions = actions;
        reply.m_nextState = 0;
        return reply;
    }
    // Judged by the saved input mode, not by whether a dialogue is current. It is true only while
    // this machine leads the conversation.
    bool Running() const { return m_game->m_cGameSave.m_inputMode == CGameDialogSprite::INPUT_MODE_LEAD; }
};

// State 0 fails its trigger, while states 1 and 2 both hold; state 1 must win because its trigger
// comes first. Markers count replies from 0 and shown numbers from 1, so "No." has marker 1 and is
// listed as 2.
TEST_F(Conversation, TheFirstHoldingStateByTriggerIndexIsShownWithItsReplies) {
    CDlgWriter writer("BOB");
    writer.State(m_again, "False()").State(m_hello, "True()").TextReply(m_yes, 0).TextReply(m_no, 0);
    writer.State(m_again, "True()");
    ServeDialog("BOB", writer.Build());
    // Copies all eight bytes, padding included, so nothing of an earlier name stays behind "BOBS"
    // in the field.
    std::memcpy(m_npc->m_baseStats.m_portraitSmall, "BOBS\0\0\0\0", 8);
    ASSERT_EQ(Start(), 1);
    EXPECT_TRUE(Running());
    EXPECT_EQ(Current()->m_currentEntryIndex, 1);
    EXPECT_EQ(m_world->m_dialogPortrait, CResRef("BOBS"));
    EXPECT_EQ(m_world->m_bPendingDialogLine, 1) << "replies to choose, without \"Confirm Dialog\"";
    EXPECT_EQ(Current()->m_bWaitingForResponse, 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Bob|Well met.", "1|Yes.", "2|No."}));
    const CScreenWorld::CDialogLine* state = LineWithText("Well met.");
    EXPECT_EQ(state->m_textColor, CGameDialogSprite::COLOR_STATE);
    EXPECT_EQ(state->m_nameColor, m_npc->GetNameColor());
    const CScreenWorld::CDialogLine* reply = LineWithText("No.");
    EXPECT_EQ(reply->m_marker, 1);
    EXPECT_EQ(reply->m_textColor, CGameDialogSprite::COLOR_REPLY_LEAD) << "this machine leads";
    EXPECT_EQ(Current()->m_dialogEntries[1]->GetAt(1)->m_shownNumber, 2);
    EXPECT_FALSE(m_game->m_machineStates.CheckValidForDialog(m_npc->m_id)) << "slot 0 is in a conversation";
    // The global is left on the Lua stack for the type check, and the pop afterwards keeps the
    // stack balanced.
    lua_getglobal(g_lua, "worldPlayerDialogChoices");
    EXPECT_TRUE(lua_istable(g_lua, -1)) << "a new table for the state's choices";
    lua_pop(g_lua, 1);
}

// The item and the dialogue share the resource name SWORD, so the name passed to StartDialog is
// enough to find the item's own name. The three cases give the owner's name, the item's name and a
// single blank.
TEST_F(Conversation, TheSpeakerIsNamedAfterTheOwnerTheItemOrNobody) {
    std::vector<unsigned char> item = WriteSignedFile("ITM ", "V1  ", ABILITY_FILE_HEADER_SIZE);
    PokeU32(item, 0x08, m_quest);
    PokeU32(item, 0x0C, m_quest); // it needs no lore: identified at once
    Serve("SWORD", ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(item.data()), item.size()));
    CDlgWriter writer("SWORD");
    writer.State(m_hello, "True()").EndReply(m_no);
    ServeDialog("SWORD", writer.Build());
    const struct {
        int m_itemDialog;
        int m_nameless;
        const char* m_line;
    } cases[] = {{0, 0, "Bob|Well met."}, {1, 0, "Find the ring.|Well met."}, {1, 1, " |Well met."}};
    for (const auto& c : cases) {
        // The check reads the first line, so lines from the previous case must be gone before this
        // one starts.
        m_world->m_lDialogLines.clear();
        ASSERT_EQ(m_world->StartDialog(CResRef("SWORD"), m_pc->m_id, m_npc->m_id, c.m_itemDialog, c.m_nameless), 1);
        Pump();
        ASSERT_FALSE(Lines().empty());
        EXPECT_EQ(Lines()[0], c.m_line) << c.m_itemDialog << c.m_nameless;
        m_world->EndDialog(0, 1);
    }
}

// State 0 leads to state 1 by its first reply, and state 1 has only a reply that ends the
// conversation. One run thus covers both a step to another state and the end.
TEST_F(Conversation, ChoosingAReplyEchoesItAndEntersTheNextState) {
    CDlgWriter writer("BOB");
    writer.State(m_hello, "True()").TextReply(m_yes, 1).TextReply(m_no, 0);
    writer.State(m_again).EndReply(m_no);
    ServeDialog("BOB", writer.Build());
    ASSERT_EQ(Start(), 1);
    Choose(0);
    EXPECT_EQ(Current()->m_currentEntryIndex, 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Bob|Well met.", "Ann|Yes.", "Bob|Back again?", "1|No."}))
        << "the listed replies leave, the chosen one is echoed";
    EXPECT_EQ(LineWithText("Yes.")->m_textColor, CGameDialogSprite::COLOR_ECHO);
    // Kept because Current() is null once the conversation has ended, while the waiting flag of
    // the same dialogue object is still to be checked.
    CGameDialogSprite* talk = Current();
    Choose(0);
    EXPECT_FALSE(Running()) << "a reply with the end flag ends the conversation";
    EXPECT_EQ(Current(), nullptr) << "and it is no longer current";
    EXPECT_EQ(talk->m_bWaitingForResponse, 0);
    EXPECT_TRUE(m_game->m_machineStates.CheckValidForDialog(m_npc->m_id));
    // The last reply leaves the display and is echoed too, once, although the conversation is
    // over before its queued message runs.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Bob|Well met.", "Ann|Yes.", "Bob|Back again?", "Ann|No."}));
}

// A reply without text cannot be listed, so the button stands for it: "Continue" when it leads to
// another state, "End Dialog" when it carries the end flag. The reply is already chosen when the
// state is shown, and the player only has to press the button.
TEST_F(Conversation, TextlessRepliesBecomeTheContinueOrEndButton) {
    const struct {
        const char* m_what;
        bool m_end;
        const char* m_button;
    } cases[] = {{"continue", false, "Continue"}, {"end", true, "End Dialog"}};
    for (const auto& c : cases) {
        // Gives DLGc and DLGe. Loading a name that is already loaded keeps the old states, so each
        // case needs a name of its own to get its own dialogue.
        const std::string name = std::string("DLG") + c.m_what[0];
        CDlgWriter writer(name);
        writer.State(m_hello, "True()");
        if (c.m_end) {
            writer.EndReply();
        } else {
            writer.Link(1);
        }
        writer.State(m_again).EndReply(m_no);
        ServeDialog(name.c_str(), writer.Build());
        m_world->m_lDialogLines.clear();
        ASSERT_EQ(Start(name.c_str()), 1) << c.m_what;
        EXPECT_EQ(LuaString("dialogButtonText"), c.m_button) << c.m_what;
        EXPECT_EQ(m_world->m_nChosenReply, 0) << c.m_what;
        EXPECT_EQ(Current()->m_dialogEntries[0]->m_bLink, 1) << c.m_what;
        EXPECT_EQ(m_world->m_bPendingDialogLine, 0) << c.m_what << ": the button takes the step";
        // Press, update, pump: the step is taken first, and only then are its lines in the display
        // to be counted.
        m_world->StepDialog();
        Current()->AsynchronousUpdate();
        Pump();
        // Ending leaves just "Well met.". Continuing adds "Back again?" and its listed reply
        // "No.", which makes three. An echo of the button would raise either count by one.
        EXPECT_EQ(Lines().size(), c.m_end ? 1u : 3u) << c.m_what << ": no echo of a button";
        EXPECT_EQ(Running(), !c.m_end) << c.m_what;
        // The continue case is still running at this point and has to be ended before the next
        // case starts.
        m_world->EndDialog(0, 1);
    }
}

// The state itself holds, but its one reply has a condition that fails. The player must still have
// a way out, so a notice with the end marker takes the place of the replies, and the reply that
// failed keeps NOT_SHOWN as its number.
TEST_F(Conversation, AStateWithoutValidRepliesOffersOnlyTheEnd) {
    Reply never;
    never.m_flags = CDlgWriter::TEXT | CDlgWriter::CONDITION;
    never.m_text = m_yes;
    never.m_condition = "False()";
    CDlgWriter writer("BOB");
    writer.State(m_hello, "True()").Reply(never);
    ServeDialog("BOB", writer.Build());
    ASSERT_EQ(Start(), 1);
    const CScreenWorld::CDialogLine* line = LineWithText("NO VALID REPLIES OR LINKS");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->m_marker, CGameDialogSprite::MARKER_END);
    EXPECT_EQ(line->m_textColor, CGameDialogSprite::COLOR_REPLY_LEAD);
    EXPECT_EQ(Current()->m_dialogEntries[0]->GetAt(0)->m_shownNumber, CGameDialogReply::NOT_SHOWN);
    m_world->StepDialog();
    Current()->AsynchronousUpdate();
    Pump();
    EXPECT_FALSE(Running());
}

// The reply's response is put between two SETINTERRUPT actions, the first with value 0 and the
// last with 1, so that Wait(3) runs with interruption switched off and back on after it.
TEST_F(Conversation, ARepliesActionsAreWrappedOnceAndQueuedOnTheOwner) {
    Reply reply = WithActions(CDlgWriter::TEXT | CDlgWriter::CLEAR_ACTIONS, "Wait(3)");
    reply.m_text = m_yes;
    CDlgWriter writer("BOB");
    writer.State(m_hello, "True()").Reply(reply);
    ServeDialog("BOB", writer.Build());
    ASSERT_EQ(Start(), 1);
    // The reply leads back to its own state, so the second visit picks the same reply object. If
    // each pick wrapped the stored response again, the second visit would find two SETINTERRUPT
    // actions at either end instead of one.
    for (int visit = 0; visit < 2; ++visit) {
        m_world->OnDialogReplyClick(0);
        Current()->AsynchronousUpdate();
        // The messages are counted before Pump runs them. Each visit expects exactly one of each
        // kind, which also shows that the previous visit's messages are gone.
        ASSERT_EQ(Queued<CMessageClearActions>().size(), 1u);
        ASSERT_EQ(Queued<CMessageInsertResponse>().size(), 1u);
        EXPECT_EQ(ActionIds(Queued<CMessageInsertResponse>()[0]->m_response),
                  (std::vector<int16_t>{SI, NOT_INSTANT, SI}))
            << "visit " << visit;
        EXPECT_EQ(Queued<CMessageInsertResponse>()[0]->m_response.m_actions.GetHead()->m_int1, 0);
        EXPECT_EQ(Queued<CMessageInsertResponse>()[0]->m_response.m_actions.GetTail()->m_int1, 1);
        ASSERT_EQ(Queued<CMessageSetCommandPause>().size(), 1u);
        EXPECT_EQ(Queued<CMessageSetCommandPause>()[0]->m_value, 75);
        ASSERT_EQ(Queued<CMessageSetDialogWait>().size(), 1u);
        EXPECT_EQ(Queued<CMessageSetDialogWait>()[0]->m_wait, 0);
        EXPECT_EQ(Queued<CMessageSetDialogWait>()[0]->m_partner, -1);
        // Only now does the pause message run and reach the creature. Until then the value exists
        // only in the queue.
        Pump();
        EXPECT_EQ(m_npc->m_nCommandPause, 75);
    }
}

// With its wrapping the list is SI, SetGlobal, Spell, Wait, SetGlobal, SI. The first three are
// instant and are taken by the owner at once; Wait stops the run, so Wait, SetGlobal and SI are
// sent as a message. The second SetGlobal is instant too, but must not overtake the Wait before
// it.
TEST_F(Conversation, InstantRepliesRunTheLeadingInstantActionsAtOnceAndSendTheRest) {
    CDlgWriter writer("BOB");
    writer.State(m_hello, "True()")
        .Reply(
            WithActions(CDlgWriter::INSTANT, "SetGlobal(\"GLOBALX\",1)\nSpell(7)\nWait(2)\nSetGlobal(\"GLOBALY\",1)"));
    ServeDialog("BOB", writer.Build());
    ASSERT_EQ(Start(), 1);
    // Starting the conversation may have executed actions or queued messages already. Both records
    // are emptied so that the counts below belong to the reply alone.
    m_npc->m_executed.clear();
    DropMessages();
    m_world->OnDialogReplyClick(0);
    Current()->AsynchronousUpdate();
    // Each instant action goes in at the head, so the last one taken stands first: SI, INSTANT_A,
    // INSTANT_B go in and are found as INSTANT_B, INSTANT_A, SI.
    EXPECT_EQ(m_npc->m_executed, (std::vector<int16_t>{INSTANT_B, INSTANT_A, SI}))
        << "the later instant action stands ahead at the head of the queue";
    ASSERT_EQ(Queued<CMessageInsertResponse>().size(), 1u);
    EXPECT_EQ(ActionIds(Queued<CMessageInsertResponse>()[0]->m_response),
              (std::vector<int16_t>{NOT_INSTANT, INSTANT_A, SI}))
        << "from the first action that is not instant on";
}

// 0x40 gives type 1 even together with 0x100. 0x100 gives type 2 only when neither 0x40 nor 0x80
// is set. The remaining cases, with 0x80 or with none of the three flags, give type 4.
TEST_F(Conversation, JournalEntriesTakeTheirTypeFromTheFlags) {
    const struct {
        uint32_t m_flags;
        uint16_t m_type;
    } cases[] = {{0x40, 1}, {0x40 | 0x100, 1}, {0x100, 2}, {0x100 | 0x80, 4}, {0x80, 4}, {0, 4}};
    for (const auto& c : cases) {
        CGameDialogReply reply;
        reply.m_flags = CGameDialogReply::FLAG_JOURNAL | CGameDialogReply::FLAG_END | c.m_flags;
        reply.m_journalText = m_quest;
        // All cases add the same text, and the journal keeps a repeated entry only once. Emptying
        // it first makes the entry found below the one this case wrote.
        m_game->m_cJournal.ClearAllEntries();
        CResRef next;
        int32_t state = 0;
        // Picking works on a bare reply, without a loaded dialogue. False means that no state
        // follows, here because of the end flag; the journal entry is written all the same.
        EXPECT_FALSE(reply.Pick(m_npc, next, state));
        const auto& chapter = m_game->m_cJournal.m_chapters[0];
        ASSERT_EQ(chapter.size(), 1u) << c.m_flags;
        EXPECT_EQ(chapter[0].m_strText, m_quest);
        EXPECT_EQ(chapter[0].m_wType, c.m_type) << "flags " << c.m_flags;
    }
}

// Two creatures use CARL: the far one as its first dialogue, the near one as its second. The far
// one is created first, so neither creation order nor the dialogue slot can explain why the near
// one is chosen.
TEST_F(Conversation, AJumpGoesToTheNearestCreatureWithThatDialogueOrEnds) {
    CRecordingSprite* far = Make<CRecordingSprite>(CPoint(600, 400));
    far->m_dialog = "CARL";
    CRecordingSprite* near = Make<CRecordingSprite>(CPoint(180, 100));
    near->m_secondDialog = "CARL";
    near->m_displayName = "Cid";
    Reply jump;
    jump.m_flags = CDlgWriter::TEXT;
    jump.m_text = m_yes;
    jump.m_nextDialog = "CARL";
    jump.m_nextState = 0;
    Reply nowhere = jump;
    nowhere.m_text = m_no;
    nowhere.m_nextDialog = "NOBODY";
    CDlgWriter bob("BOB");
    bob.State(m_hello, "True()").Reply(jump).Reply(nowhere);
    ServeDialog("BOB", bob.Build());
    CDlgWriter carl("CARL");
    carl.State(m_again).EndReply(m_no);
    ServeDialog("CARL", carl.Build());
    // The file for NOBODY exists and is valid, so the second jump can fail only because no
    // creature uses that dialogue.
    ServeDialog("NOBODY", carl.Build());

    ASSERT_EQ(Start(), 1);
    Choose(0);
    EXPECT_EQ(Current(), &near->m_dialogSprites[1]) << "the second dialogue's own conversation";
    EXPECT_EQ(Current()->m_owner, near->m_id);
    EXPECT_EQ(Current()->m_initiator, m_pc->m_id);
    EXPECT_EQ(Lines().back(), "1|No.");
    EXPECT_EQ(Lines()[Lines().size() - 2], "Cid|Back again?");
    EXPECT_EQ(near->m_bInDialog, 1);
    // After the jump the first owner is no longer the speaker but is remembered as a talker.
    // Ending the conversation uses this to release that creature as well as the current one.
    EXPECT_EQ(m_world->m_lTalkers, std::vector<int32_t>{m_npc->m_id});
    m_world->EndDialog(0, 1);
    Pump();
    EXPECT_EQ(m_npc->m_bInDialog, 0) << "the earlier speaker leaves with the end";

    ASSERT_EQ(Start(), 1);
    Choose(1);
    EXPECT_FALSE(Running()) << "no creature near the owner uses the dialogue";
}

// GUARD is served but belongs to no dialogue slot of the creature, so the world's own dialogue
// object runs it.
TEST_F(Conversation, TheConversationEndsWhenTheOwnerIsGone) {
    CDlgWriter writer("BOB");
    writer.State(m_hello, "True()").TextReply(m_yes, 0);
    ServeDialog("GUARD", writer.Build());
    ASSERT_EQ(Start("GUARD"), 1);
    // Taken before the creature leaves the area, so that the same object can be updated afterwards
    // whatever is current by then.
    CGameDialogSprite* dialog = Current();
    ASSERT_EQ(dialog, m_world->m_pDialog.get()) << "not one of the owner's own dialogues";
    m_npc->RemoveFromArea();
    dialog->AsynchronousUpdate();
    EXPECT_FALSE(Running());
}

TEST_F(Conversation, AConversationWithoutAShownStateTimesOut) {
    // In a network session the time-out counts once every MP_WAIT + 1 updates, and ends one
    // round after it ran out.
    const struct {
        bool m_session;
        int m_updates;
    } cases[] = {{false, CGameDialogSprite::TIMEOUT},
                 {true, (CGameDialogSprite::TIMEOUT + 1) * (CGameDialogSprite::MP_WAIT + 1)}};
    for (const auto& c : cases) {
        // The session stays open for the rest of the test, so the case that needs it comes last.
        if (c.m_session) OpenSession(true);
        // The conversation is put together by hand, without loading a file. The mode says it is
        // running, but no state was ever shown, and that is what the time-out is for.
        m_game->m_cGameSave.SetInputMode(CGameDialogSprite::INPUT_MODE_LEAD);
        m_world->m_bLeadingDialog = 1;
        CGameDialogSprite& dialog = *m_world->m_pDialog;
        m_world->SetCurrentDialog(&dialog, -1);
        // Runs one update fewer than the limit and expects the conversation to survive each of
        // them. The single update after the loop must end it, so a time-out that is one too short
        // or too long fails.
        for (int update = 1; update < c.m_updates; ++update) {
            dialog.AsynchronousUpdate();
            ASSERT_TRUE(Running()) << "update " << update << (c.m_session ? " in a session" : "");
        }
        dialog.AsynchronousUpdate();
        EXPECT_FALSE(Running()) << c.m_session;
        // The counter is full again after the end. The second case uses the same dialogue object
        // and depends on this.
        EXPECT_EQ(dialog.m_timeout, CGameDialogSprite::TIMEOUT);
    }
}

// With two replies the valid markers are 0 and 1, so 2 is the first one past the end. Markers
// outside that range change nothing, while MARKER_END clears the listed replies without echoing
// one under the name "Ann".
TEST_F(Conversation, RemoveRepliesActsOnlyOnMarkersOfTheState) {
    CDlgWriter writer("BOB");
    writer.State(m_hello, "True()").TextReply(m_yes, 0).TextReply(m_no, 0);
    ServeDialog("BOB", writer.Build());
    ASSERT_EQ(Start(), 1);
    CGameDialogEntry* state = Current()->m_dialogEntries[0];
    for (int32_t marker : {2, -1, -3, 1000}) {
        state->RemoveReplies(marker, 0, "Ann");
        EXPECT_EQ(Lines().size(), 3u) << marker;
    }
    state->RemoveReplies(CGameDialogSprite::MARKER_END, 0, "Ann");
    EXPECT_EQ(Lines(), std::vector<std::string>{"Bob|Well met."});
}

// Each update uses up one entry of the Lua table, whether or not it names a reply. The entries
// count from 1 as the shown numbers do, so 0 is as invalid as 9. A fourth update finds no entry
// left and sets the table to nil.
TEST_F(Conversation, DebugResponsesChooseOnlyMarkersTheStateOffers) {
    m_game->m_options.m_bDeveloperMode = 1;
    CDlgWriter writer("BOB");
    writer.State(m_hello, "True()").TextReply(m_yes, 1).TextReply(m_no, 0);
    writer.State(m_again).EndReply(m_no);
    ServeDialog("BOB", writer.Build());
    ASSERT_EQ(Start(), 1);
    ASSERT_EQ(luaL_dostring(g_lua, "debugResponseTable = {9, 0, 1}; debugResponseIndex = 1"), 0);
    for (int update = 0; update < 2; ++update) {
        Current()->AsynchronousUpdate();
        Pump();
        EXPECT_EQ(Current()->m_currentEntryIndex, 0) << "9 and 0 name no reply";
    }
    Current()->AsynchronousUpdate();
    Pump();
    EXPECT_EQ(Current()->m_currentEntryIndex, 1) << "1 chooses the first reply";
    Current()->AsynchronousUpdate();
    EXPECT_EQ(LuaString("debugResponseTable"), "(nil)") << "the table ran out";
}

// The goal is the view position that centres the owner: its position less half of the 640 by 480
// view. For an owner at (800, 600) that is (480, 360), 600 pixels from the view at (0, 0), and the
// view scrolls. For (2400, 1800) it is (2080, 1560), 2600 pixels away, and speed 0 makes it jump.
TEST_F(Conversation, TheViewScrollsSmoothlyOnlyOverAShortWay) {
    m_app->m_pActiveEngine = m_world;
    m_area->m_cVantorix.m_rectViewPort = CRect(0, 0, 640, 480);
    const struct {
        CPoint m_owner;
        CPoint m_view;
        int16_t m_speed;
    } cases[] = {
        {CPoint(140, 100), CPoint(0, 0), -4},  // on screen
        {CPoint(800, 600), CPoint(0, 0), -4},  // 600 pixels away
        {CPoint(2400, 1800), CPoint(0, 0), 0}, // far off (inside the area): the view jumps
    };
    CDlgWriter writer("BOB");
    writer.State(m_hello, "True()").TextReply(m_yes, 0);
    ServeDialog("BOB", writer.Build());
    for (const auto& c : cases) {
        m_npc->m_pos = c.m_owner;
        m_area->m_cVantorix.SetViewPosition(c.m_view.x, c.m_view.y, 1);
        // A fresh scroll record ensures that the active flag and the speed checked below come from
        // this start and not from the previous case.
        m_world->m_scroll = CScreenWorld::CScroll();
        ASSERT_EQ(Start(), 1);
        EXPECT_EQ(m_world->m_scroll.m_bActive, 1);
        EXPECT_EQ(m_world->m_scroll.m_speed, c.m_speed) << c.m_owner.x;
        // The goal is not held to the area's edge: an owner at (140, 100) gives (-180, -140).
        EXPECT_EQ(m_world->m_scroll.m_end, CPoint(c.m_owner.x - 320, c.m_owner.y - 240));
        m_world->EndDialog(0, 1);
    }
    m_app->m_pActiveEngine = nullptr;
}

// Also when the hundred milliseconds run over the wrap of the 32-bit clock.
TEST_F(Conversation, TheChatBoxScrollsToItsEndAHundredMillisecondsAfterAChoice) {
    CQuorin::m_pfnGetTicks = FakeTicks;
    g_ticks = 5000;
    CDlgWriter writer("BOB");
    writer.State(m_hello, "True()").TextReply(m_yes, 0);
    ServeDialog("BOB", writer.Build());
    ASSERT_EQ(Start(), 1);
    // The second start is 41 ticks before the wrap. The clock has not wrapped after 10 ticks,
    // reads 58 after 99 and 59 after 100. Only the unsigned difference from the start still gives
    // the time passed.
    for (const uint32_t start : {5000u, 0xFFFFFFFFu - 40}) {
        SCOPED_TRACE(start);
        // Clears the value the previous start left behind, which would otherwise look like a
        // scroll that came too early.
        lua_pushnil(g_lua);
        lua_setglobal(g_lua, "chatboxScrollToBottom");
        g_ticks = start;
        Current()->SetUpdateScroll();
        for (const uint32_t early : {10u, 99u}) {
            g_ticks = start + early;
            Current()->AsynchronousUpdate();
            EXPECT_EQ(LuaString("chatboxScrollToBottom"), "(nil)") << early;
        }
        g_ticks = start + 100;
        Current()->AsynchronousUpdate();
        EXPECT_EQ(LuaString("chatboxScrollToBottom"), "1");
        // Back at zero, so the finished scroll is no longer pending for later updates.
        EXPECT_EQ(Current()->m_scrollTime, 0u);
    }
}

// Under the automation hook the delay is counted on the hook's clock, which the frames advance:
// the wall clock standing still or racing changes nothing.
TEST_F(Conversation, UnderTheHookTheChatBoxScrollFollowsTheHooksClock) {
    CQuorin::m_pfnGetTicks = FakeTicks;
    g_ticks = 5000;
    CDlgWriter writer("BOB");
    writer.State(m_hello, "True()").TextReply(m_yes, 0);
    ServeDialog("BOB", writer.Build());
    ASSERT_EQ(Start(), 1);
    // Has to come before SetUpdateScroll, so that the start of the delay and its end are read from
    // the same clock.
    automationClockStart();
    lua_pushnil(g_lua);
    lua_setglobal(g_lua, "chatboxScrollToBottom");
    Current()->SetUpdateScroll();
    // A hundred times the delay passes on the wall clock. If the scroll listened to it, the next
    // update would already set the global.
    g_ticks += 10000;
    automationClockStep(CGameDialogSprite::SCROLL_DELAY - 1);
    Current()->AsynchronousUpdate();
    EXPECT_EQ(LuaString("chatboxScrollToBottom"), "(nil)") << "the wall clock's time does not count";
    automationClockStep(1);
    Current()->AsynchronousUpdate();
    EXPECT_EQ(LuaString("chatboxScrollToBottom"), "1");
    // The hook's clock is shared by the whole process; left running, it would go on counting for
    // the tests that follow.
    automationClockStop();
}

// State 1 fails, which leaves three valid states: 0, 2 and 3. The index counts among these and
// wraps: 7 leaves remainder 1 and gives the second valid state, "Yes.", with 2 to go on from.
// Index 3 wraps to the first, while after the last one the index returned is 3, not yet wrapped.
TEST_F(Conversation, RumoursWalkTheValidStatesFromTheGivenIndex) {
    Reply journal;
    journal.m_flags = CDlgWriter::JOURNAL | CDlgWriter::END | 0x40;
    journal.m_journal = m_quest;
    CDlgWriter writer("BOB");
    writer.State(m_hello, "True()")
        .Reply(journal)
        .State(m_again, "False()")
        .State(m_yes, "True()")
        .State(m_no, "True()");
    ServeDialog("RUMORS", writer.Build());
    CGameDialogSprite dialog;
    const struct {
        int32_t m_index;
        uint32_t m_text;
        int32_t m_after;
    } cases[] = {{7, m_yes, 2}, {0, m_hello, 1}, {2, m_no, 3}, {3, m_hello, 1}};
    const char* texts[] = {"Well met.", "Back again?", "Yes.", "No."};
    for (const auto& c : cases) {
        int32_t index = c.m_index;
        CString text;
        ASSERT_TRUE(dialog.FetchRumor(CResRef("RUMORS"), m_npc, index, text));
        // Relies on the four text references being consecutive, in the order of the array.
        EXPECT_EQ(text, CString(texts[c.m_text - m_hello])) << c.m_index;
        EXPECT_EQ(index, c.m_after) << c.m_index;
    }
    EXPECT_EQ(m_game->m_cJournal.CountEntries(), 1u) << "the first rumour's journal entry, kept once however often";
    // A negative index asks for a random start. The same seed is set twice: once to work out the
    // expected draw, scaled to 0, 1 or 2 for the three valid states, and once for the call itself.
    // This holds only while FetchRumor uses the first number drawn.
    int32_t index = -1;
    CString text;
    srand(3);
    const int32_t expected = static_cast<int32_t>((3 * (rand() & 0x7FFF)) >> 15);
    srand(3);
    ASSERT_TRUE(dialog.FetchRumor(CResRef("RUMORS"), m_npc, index, text));
    EXPECT_EQ(index, expected + 1);
    int32_t none = 0;
    EXPECT_FALSE(dialog.FetchRumor(CResRef("MISSING"), m_npc, none, text));
}

// In a session the leader is the player who controls the initiator, so changing the controller of
// that creature changes whose messages are accepted. The host is accepted while it leads; the
// client is refused until it leads itself.
TEST_F(Conversation, OtherMachinesConversationMessagesComeOnlyFromTheHostOrTheLeader) {
    CDlgWriter writer("BOB");
    writer.State(m_hello, "True()").TextReply(m_yes, 0);
    ServeDialog("BOB", writer.Build());
    EXPECT_TRUE(DialogMessageAcceptedFrom(CLIENT_PLAYER)) << "outside a session every message is local";
    OpenSession(true);
    m_pc->m_remotePlayerID = HOST_PLAYER;
    ASSERT_EQ(Start(), 1);
    EXPECT_TRUE(DialogMessageAcceptedFrom(HOST_PLAYER));
    EXPECT_FALSE(DialogMessageAcceptedFrom(CLIENT_PLAYER));
    m_pc->m_remotePlayerID = CLIENT_PLAYER;
    EXPECT_TRUE(DialogMessageAcceptedFrom(CLIENT_PLAYER)) << "the client leads: its party member chooses";
    EXPECT_FALSE(DialogMessageAcceptedFrom(0));
}

// In a session the object leads to its controlling player, and the player to a slot, 0 for the
// host and 1 for the client here. If either step finds nothing, the answer is no.
TEST_F(Conversation, MachineStatesAnswerForTheSlotOfTheControllingPlayer) {
    CMachineStates& states = m_game->m_machineStates;
    EXPECT_TRUE(states.CheckValidForDialog(m_npc->m_id)) << "single play, outside a conversation";
    states.m_modes[1] = CMachineStates::INPUT_MODE_OTHER;
    EXPECT_TRUE(states.CheckValidForDialog(m_npc->m_id)) << "single play asks slot 0 only";
    OpenSession(true);
    m_pc->m_remotePlayerID = HOST_PLAYER;
    m_npc->m_remotePlayerID = CLIENT_PLAYER;
    EXPECT_TRUE(states.CheckValidForDialog(m_pc->m_id));
    EXPECT_FALSE(states.CheckValidForDialog(m_npc->m_id)) << "the client's slot is in a conversation";
    m_npc->m_remotePlayerID = 12345;
    EXPECT_FALSE(states.CheckValidForDialog(m_npc->m_id)) << "a controller that is no player";
    EXPECT_FALSE(states.CheckValidForDialog(987654)) << "no such object";

    // The mode a machine reports lands in the slot of the player controlling the target.
    m_npc->m_remotePlayerID = CLIENT_PLAYER;
    // Run directly, without the queue, so the slot can be checked right after. The two messages go
    // to different slots, which shows that the target's controller decides and not the order of
    // arrival.
    CMessageUpdateMachineState(CMachineStates::INPUT_MODE_NONE, m_npc->m_id, m_npc->m_id).Run();
    EXPECT_EQ(states.m_modes[1], CMachineStates::INPUT_MODE_NONE);
    CMessageUpdateMachineState(CMachineStates::INPUT_MODE_LEAD, m_pc->m_id, m_pc->m_id).Run();
    EXPECT_EQ(states.m_modes[0], CMachineStates::INPUT_MODE_LEAD);
}

// The other tests update the dialogue object themselves. Here only the world screen is updated,
// and it has to pass the update on to the current dialogue for the click to have any effect.
TEST_F(Conversation, TheWorldScreenDrivesTheConversationInUse) {
    CDlgWriter writer("BOB");
    writer.State(m_hello, "True()").TextReply(m_yes, 0).EndReply(m_no);
    ServeDialog("BOB", writer.Build());
    ASSERT_EQ(Start(), 1);
    m_game->m_bGameLoaded = 1;
    m_world->OnDialogReplyClick(1);
    m_world->AsynchronousUpdate(1);
    Pump();
    EXPECT_FALSE(Running()) << "the world update picked the end reply";
    EXPECT_EQ(Lines().back(), "Ann|No.");
}

TEST_F(Conversation, SpokenLinesPlayOnTheDialogueChannelOfTheOwnersArea) {
    // OpenAL Soft reads this variable, so it must be set before the mixer is initialised. The null
    // driver needs no sound hardware; the last argument, 0, leaves a value already set in the
    // environment alone.
    setenv("ALSOFT_DRIVERS", "null", 0);
    ServeSilentWave("HELLO");
    ServeSilentWave("YES");
    CTlkWriter tlk;
    tlk.AddText("");
    const uint32_t spoken = tlk.Add(CTlkWriter::TEXT | CTlkWriter::SOUND, "Hail.", "HELLO");
    const uint32_t answer = tlk.Add(CTlkWriter::TEXT | CTlkWriter::SOUND, "Aye.", "YES");
    // Names a sound that is not served. Such a line has nothing to play and must not silence the
    // one before it, which is why YES, and not this last reply, is the sound left at the end.
    const uint32_t silent = tlk.Add(CTlkWriter::TEXT | CTlkWriter::SOUND, "Hush.", "NOSUCH");
    // Written as a real file because the table is added by its path and not by a resource name.
    const auto path = m_tree.WriteFile("install/voiced.tlk", tlk.Build());
    ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
    CDlgWriter writer("BOB");
    writer.State(spoken, "True()").TextReply(answer, 0).TextReply(silent, 0);
    ServeDialog("BOB", writer.Build());
    CSoundMixer& mixer = *m_app->m_pSoundMixer;
    ASSERT_TRUE(mixer.Initialize(4, m_app->GetNumberSoundChannels()));
    // The mixer knows an area by its address as a number. The owner's area is made active before
    // the start so that the lines spoken there count as being in the active area.
    mixer.SetActiveArea(reinterpret_cast<unsigned long>(m_npc->m_pArea));
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(Current()->m_bVoice, 1) << "the starting state has a sound";
    std::vector<std::string> played;
    for (const CVoice* voice : mixer.GetVoices()) {
        // Newest first: the list is read oldest first.
        played.insert(played.begin(), static_cast<const char*>(voice->GetResRef().GetResRefStr()));
        EXPECT_EQ(voice->GetChannel(), CGameDialogSprite::DIALOG_CHANNEL);
    }
    // The state's line, then each listed reply's, on the dialogue channel, which replaces what
    // plays on it: the last one is heard.
    EXPECT_EQ(mixer.GetChannelType(CGameDialogSprite::DIALOG_CHANNEL), 3);
    EXPECT_EQ(played, (std::vector<std::string>{"YES"}));
    mixer.CleanUp();
}
