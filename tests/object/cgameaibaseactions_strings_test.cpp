/*
 * Checks the actions that show dialog text, set the gabber tokens and advance the chapter. SetUp
 * writes a small talk table and registers engine strings, so each line and name has a known
 * reference. A test executes an action and first inspects the message it queued; where the visible
 * effect matters, Pump then delivers the queue and the floating text or message log is examined.
 * Messages stay queued between executions, so tests that count them drop the old ones first.
 */
#include <gtest/gtest.h>

#include <string>

#include "ActionTest.h"
#include "MessageLogTest.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "area/cgamedoor.h"
#include "fx/cgametext.h"
#include "game/cvariablehash.h"
#include "net/cmessagetext.h"
#include "object/cgameaigame.h"

namespace {

// Base number of the engine strings; an id minus this base is the index into the array given to
// LoadEngineStrings, so 0xF0026B uses slot 0x26B.
constexpr uint32_t ENGINE_STRINGS = 0xF00000;

} // namespace

class StringActions : public CActionTest {
  protected:
    void SetUp() override {
        CActionTest::SetUp();
        CTlkWriter tlk;
        // The empty text goes in first because the engine array below is filled with 0, which
        // makes every slot left alone refer to it.
        tlk.AddText("");
        m_line = tlk.AddText("  Hello there");
        m_blank = tlk.AddText("   ");
        m_name = tlk.AddText("Ann");
        // Engine strings: "her" for 0xF0026B, "his" for 0xF0026D, the rest empty.
        std::vector<unsigned int> engine(0x400, 0);
        engine[0x26B] = tlk.AddText("her");
        engine[0x26D] = tlk.AddText("his");
        // The masculine forms need two strings, "his" and "him", while "her" serves as both
        // feminine forms.
        engine[0x26C] = tlk.AddText("him");
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        m_app->m_cTlkTable.LoadEngineStrings(ENGINE_STRINGS, static_cast<unsigned int>(engine.size()), engine.data());
    }
    static std::string Token(const char* name) {
        CString value;
        // The marker keeps a token that was never set apart from one set to an empty text.
        if (!g_pKorvanQuorin->m_cTlkTable.m_tokens.Lookup(name, value)) return "(unset)";
        return std::string(static_cast<const char*>(value));
    }
    CAIAction Line(int16_t id, int32_t speaker, uint32_t line) const {
        return Action(id, speaker, static_cast<int32_t>(line));
    }

    CTestTree m_tree;
    uint32_t m_line = 0, m_blank = 0, m_name = 0;
};

TEST_F(StringActions, ADoorSpeaksAboveItselfWithoutAName) {
    CGameDoor* door = Make<CGameDoor>(CPoint(100, 100));
    EXPECT_EQ(Execute(door, Line(CAIAction::DISPLAYSTRING, door->m_id, m_line)), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(Queued<CMessageDisplayTextRef>().size(), 1u);
    // The message is examined while it is still queued; Pump below hands it over and the floating
    // text results from that.
    const CMessageDisplayTextRef* shown = Queued<CMessageDisplayTextRef>()[0];
    EXPECT_EQ(shown->m_nameRef, -1);
    EXPECT_EQ(shown->m_textColor, 0xFFB4B4u);
    EXPECT_EQ(shown->m_mode, 1);
    EXPECT_EQ(shown->m_targetId, door->m_id);
    Pump();
    const CGameText* floating = CGameText::CurrentOf(*door);
    ASSERT_NE(floating, nullptr) << "the line floats above the door";
    EXPECT_EQ(floating->m_pArea, door->m_pArea);
}

TEST_F(StringActions, WhereALineGoesDependsOnTheActionAndTheSpeaker) {
    CGameSprite* actor = MakeCreature(CPoint(10, 10));
    CGameSprite* speaker = MakeCreature(CPoint(20, 10));
    speaker->m_baseStats.m_name = m_name;
    CGameSprite* member = MakeCreature(CPoint(30, 10), CAIObjectType::EA_PC);
    CGameAIBase* object = Make<CGameAIBase>(CPoint(40, 10));
    struct Case {
        CGameAIBase* actor;
        int16_t id;
        CGameAIBase* speaker;
        int32_t nameRef;
        uint32_t textColor;
        int32_t mode;
        uint8_t alwaysLog;
    };
    const int32_t named = static_cast<int32_t>(m_name);
    // The first four rows keep actor and speaker and vary the id, which decides the mode, whether
    // a name is given and whether the line must be logged. The last three use an actor that is no
    // creature: the same DISPLAYSTRING then has mode 1 for an ordinary creature but mode 0 for a
    // party member, and 342 gives mode 1 for the member too.
    const Case cases[] = {
        {actor, CAIAction::DISPLAYSTRING, speaker, named, 0xD7C8A0, 0, 0},
        {actor, 269, speaker, named, 0xD7C8A0, 1, 0},
        {actor, 376, speaker, -1, 0xD7C8A0, 0, 1},
        {actor, 388, speaker, named, 0xD7C8A0, 2, 0},
        {object, CAIAction::DISPLAYSTRING, speaker, named, 0xD7C8A0, 1, 0},
        {object, CAIAction::DISPLAYSTRING, member, -1, 0xD7C8A0, 0, 0}, // no name reference
        {object, 342, member, -1, 0xD7C8A0, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Execute(c.actor, Line(c.id, c.speaker->m_id, m_line)), CGameAIBase::ACTION_DONE);
        ASSERT_EQ(Queued<CMessageDisplayTextRef>().size(), 1u) << c.id;
        const CMessageDisplayTextRef* shown = Queued<CMessageDisplayTextRef>()[0];
        EXPECT_EQ(shown->m_nameRef, c.nameRef) << c.id;
        EXPECT_EQ(shown->m_textColor, c.textColor) << c.id;
        EXPECT_EQ(shown->m_mode, c.mode) << c.id;
        EXPECT_EQ(shown->m_alwaysLog, c.alwaysLog) << c.id;
        // Empties the queue so that the next case's count of one covers its own message alone.
        DropMessages();
    }
    // The log shows the speaker's name before the line.
    StartMessageLog(*m_game);
    Execute(actor, Line(CAIAction::DISPLAYSTRING, speaker->m_id, m_line));
    Pump();
    // Three spaces follow the colon: one separates the name, and the other two are the leading
    // spaces of the stored line, which are kept.
    EXPECT_EQ(MessageLogLines(), std::vector<std::string>{"Ann:   Hello there"});
    // A blank line shows nothing; no speaker fails.
    EXPECT_EQ(Execute(actor, Line(CAIAction::DISPLAYSTRING, speaker->m_id, m_blank)), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Queued<CMessageDisplayTextRef>().empty());
    EXPECT_EQ(Execute(actor, Line(CAIAction::DISPLAYSTRING, -1, m_line)), CGameAIBase::ACTION_ERROR);
}

TEST_F(StringActions, ALineWithoutSoundIsWaitedForAHundredUpdates) {
    CGameAIBase* object = Make<CGameAIBase>(CPoint(40, 10));
    object->SetCurrAction(Line(311, object->m_id, m_line));
    int running = 0;
    // The action counts as running while its id stays current; the bound of 500 ends the loop if
    // it does not finish.
    while (object->m_curAction.m_actionId == 311 && running < 500) {
        object->DoAction();
        if (object->m_lastActionReturn == CGameAIBase::ACTION_NORMAL) ++running;
    }
    EXPECT_EQ(running, 101); // the first pass, then 100 more
    EXPECT_EQ(object->m_lastActionReturn, CGameAIBase::ACTION_DONE);
    // One message after more than a hundred passes: the line is sent once and the later passes
    // merely wait.
    EXPECT_EQ(Queued<CMessageDisplayTextRef>().size(), 1u);
}

TEST_F(StringActions, TheGabberTokensFollowThePartnersGender) {
    CGameAIBase* object = Make<CGameAIBase>(CPoint(40, 10));
    CGameSprite* partner = MakeCreature(CPoint(20, 10));
    partner->m_baseStats.m_name = m_name;
    // Works on a copy of the type, which takes effect on the creature through SetAIType; this is
    // why the call is repeated after the gender changes to 1.
    CAIObjectType type = *partner->GetAIType();
    type.m_gender = 2;
    partner->SetAIType(type, 1, 1);
    EXPECT_EQ(Execute(object, Action(249, partner->m_id)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Token("GABBER"), "Ann");
    EXPECT_EQ(Token("HISHER"), "her");
    EXPECT_EQ(Token("HIMHER"), "her");
    type.m_gender = 1;
    partner->SetAIType(type, 1, 1);
    Execute(object, Action(249, partner->m_id));
    EXPECT_EQ(Token("HISHER"), "his");
    EXPECT_EQ(Token("HIMHER"), "him");
    // The target here is the plain object itself; it exists but is no creature, so there is no
    // partner to describe.
    EXPECT_EQ(Execute(object, Action(249, object->m_id)), CGameAIBase::ACTION_ERROR);
}

TEST_F(StringActions, TheChapterMovesOnOnlyWhereTheGameIsKept) {
    CGameAIBase* object = Make<CGameAIBase>(CPoint(40, 10));
    CAIAction action = Action(CAIAction::INCREMENTCHAPTER);
    action.m_string1 = "CHAPTER3";
    // Without the variable nothing is created.
    Execute(object, action);
    EXPECT_EQ(m_game->m_variables.FindKey("CHAPTER"), nullptr);

    // The action raises a variable that is already there, so the test has to add it: 2 becomes 3,
    // and the chapter screen takes the new number too.
    CVariable chapter;
    chapter.SetName("CHAPTER");
    chapter.m_intValue = 2;
    m_game->m_variables.AddKey(chapter);
    EXPECT_EQ(Execute(object, action), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_game->m_variables.FindKey("CHAPTER")->m_intValue, 3);
    EXPECT_EQ(m_game->m_nChapterScreen, 3);
    EXPECT_TRUE(m_game->m_chapterText == "CHAPTER3");

    // A client asks the host for the next chapter and keeps its own.
    OpenSession(false);
    EXPECT_EQ(Execute(object, action), CGameAIBase::ACTION_DONE);
    // Still the 3 from the run before the session was opened; had the client counted as well, it
    // would be 4.
    EXPECT_EQ(m_game->m_variables.FindKey("CHAPTER")->m_intValue, 3);
    const std::vector<CSentMessage>& sent = SentMessages();
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t> expected = {0xFF, 'J', 'r', 4, 8, 'C', 'H', 'A', 'P', 'T', 'E', 'R', '3'};
    EXPECT_EQ(sent[0].m_data, expected);
}

TEST_F(StringActions, AFloatingLineNeedsTheAreaScriptObject) {
    CGameAIBase* object = Make<CGameAIBase>(CPoint(40, 10));
    CAIAction action = Action(408, -1, static_cast<int32_t>(m_line));
    action.m_point = CPoint(70, 80);
    EXPECT_EQ(Execute(object, action), CGameAIBase::ACTION_ERROR);
    CGameAIArea* script = Make<CGameAIArea>(CPoint(0, 0));
    // The area knows its script object by id. The same action was refused a moment ago, and this
    // link, with the object made for it, is what lets it succeed.
    m_area->m_areaAIId = script->m_id;
    EXPECT_EQ(Execute(object, action), CGameAIBase::ACTION_DONE);
    // The count of one also shows that the refused attempt left no message behind.
    ASSERT_EQ(Queued<CMessageDisplayTextRefPoint>().size(), 1u);
    EXPECT_EQ(Queued<CMessageDisplayTextRefPoint>()[0]->m_targetId, script->m_id);
    EXPECT_EQ(Queued<CMessageDisplayTextRef>().size(), 1u); // 408 also logs it
    DropMessages();
    // 361 floats the line at the point as 408 does, but sends no second message for the log.
    action.m_actionId = 361;
    Execute(object, action);
    EXPECT_TRUE(Queued<CMessageDisplayTextRef>().empty());
    EXPECT_EQ(Queued<CMessageDisplayTextRefPoint>().size(), 1u);
}
