/*
 * Checks actions that fill text tokens, change the bits of a variable, reset exploration and zoom,
 * and play script sounds. The fixture supplies a talk table with one line and one name, helpers to
 * read and write the game's variables, and an actor made on first use. Token and area actions are
 * judged by the state straight after Execute, whereas the bit actions send their result in a
 * message and reach the variable when Pump delivers it. The sound test sets up the mixer itself
 * and cleans it up at the end.
 */
#include <gtest/gtest.h>

#include "SoundVoices.h"

#include <cstdlib>
#include <string>

#include "ActionTest.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "audio/QuSoundMixer.h"
#include "game/cvariablehash.h"
#include "net/cmessageai.h"

class TokenActions : public CActionTest {
  protected:
    void SetUp() override {
        CActionTest::SetUp();
        CTlkWriter tlk;
        tlk.AddText("");
        m_line = tlk.AddText("the old mill");
        m_name = tlk.AddText("Brann");
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
    }
    static std::string Token(const char* name) {
        CString value;
        if (!g_pKorvanQuorin->m_cTlkTable.m_tokens.Lookup(name, value)) return "(unset)";
        return std::string(static_cast<const char*>(value));
    }
    CGameAIBase* Actor() {
        // Made on first use and then kept, so repeated calls within one test act through the same
        // object in the same area.
        if (m_actor == nullptr) m_actor = Make<CGameAIBase>(CPoint(50, 50));
        return m_actor;
    }
    static CAIAction With(int16_t id, int32_t target, int32_t int1, const char* string1, const char* string2 = "") {
        CAIAction action = Action(id, target, int1);
        action.m_string1 = string1;
        action.m_string2 = string2;
        return action;
    }
    void SetGlobal(const char* name, int32_t value) {
        CVariable record;
        record.SetName(name);
        record.m_intValue = value;
        m_game->m_variables.AddKey(record);
    }
    int32_t Global(const char* name) {
        CVariable* variable = m_game->m_variables.FindKey(name);
        // A missing variable reads as -1 to keep it apart from a stored 0; tests should therefore
        // not store -1 and expect to tell the two apart.
        return variable != nullptr ? variable->m_intValue : -1;
    }

    CTestTree m_tree;
    CGameAIBase* m_actor = nullptr;
    uint32_t m_line = 0, m_name = 0;
};

TEST_F(TokenActions, TokensTakeALineACreaturesNameOrAVariablesValue) {
    CGameSprite* creature = MakeCreature(CPoint(10, 10));
    creature->m_baseStats.m_name = m_name;
    SetGlobal("KILLS", 42);

    // For 247 and 248 the first string names the token; 335 further down has the variable in the
    // first string and the token in the second.
    EXPECT_EQ(Execute(Actor(), With(247, -1, static_cast<int32_t>(m_line), "PLACE")), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Token("PLACE"), "the old mill");
    EXPECT_EQ(Execute(Actor(), With(248, creature->m_id, 0, "HERO")), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Token("HERO"), "Brann");
    // The variable string keeps its case; the scope is its first six characters.
    EXPECT_EQ(Execute(Actor(), With(335, -1, 0, "GLOBALkills", "COUNT")), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Token("COUNT"), "42");
    EXPECT_EQ(Execute(Actor(), With(335, -1, 0, "GLOBALNOSUCH", "MISSING")), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Token("MISSING"), "0");
    // Too short to name a variable: the token still gets the fallback.
    EXPECT_EQ(Execute(Actor(), With(335, -1, 0, "GLO", "SHORT")), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Token("SHORT"), "0");
}

TEST_F(TokenActions, VariableBitsAreSetAndClearedThroughTheMessage) {
    SetGlobal("FLAGS", 0x0C);
    struct Case {
        int16_t id;
        const char* name;
        int32_t bits;
        int32_t sent;
    };
    // The rows build on each other: 0x0C | 0x03 gives 0x0F, and 0x0F & ~0x05 then gives 0x0A.
    // Reordering the first two changes the expected values.
    const Case cases[] = {
        {404, "flags", 0x03, 0x0F},   // OR into the value, the name upper-cased
        {405, "FLAGS", 0x05, 0x0A},   // AND NOT
        {404, "NEWBITS", 0x30, 0x30}, // missing: the bits alone
        {405, "GONE", 0x30, 0},       // missing: 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        DropMessages();
        EXPECT_EQ(Execute(Actor(), With(c.id, -1, c.bits, c.name, "global")), CGameAIBase::ACTION_DONE);
        ASSERT_EQ(Queued<CMessageSetVariable>().size(), 1u);
        const CMessageSetVariable* sent = Queued<CMessageSetVariable>()[0];
        EXPECT_EQ(std::string(static_cast<const char*>(sent->m_scope)), "GLOBAL");
        EXPECT_EQ(sent->m_value, c.sent);
        // The message carries the finished value to store, not a difference to add to the old one.
        EXPECT_EQ(sent->m_add, 0);
        // Delivers the message so that the next row starts from the stored result.
        Pump();
    }
    EXPECT_EQ(Global("FLAGS"), 0x0A);
    EXPECT_EQ(Global("NEWBITS"), 0x30);
}

TEST_F(TokenActions, UndoExploreAndZoomChangeTheActorsArea) {
    m_area->m_visibility.Init(m_area);
    // Without tiles the loop below would check nothing and still pass.
    ASSERT_GT(m_area->m_visibility.m_nTiles, 0u);
    // Every tile is explored first, so a cleared flag afterwards is the work of the action.
    m_area->m_visibility.SetAreaExplored();
    EXPECT_EQ(Execute(Actor(), With(CAIAction::UNDOEXPLORE, -1, 0, "")), CGameAIBase::ACTION_DONE);
    for (uint32_t tile = 0; tile < m_area->m_visibility.m_nTiles; ++tile)
        ASSERT_EQ(m_area->m_visibility.m_pMap[tile] & CVisibilityMap::EXPLORED_FLAG, 0) << tile;

    // The integer is reversed against the flag: 1 turns zoom off and 0 turns it on again.
    EXPECT_EQ(Execute(Actor(), With(412, -1, 1, "")), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_area->m_cVantorix.m_bZoomEnabled, 0);
    EXPECT_EQ(Execute(Actor(), With(412, -1, 0, "")), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_area->m_cVantorix.m_bZoomEnabled, 1);
}

TEST_F(TokenActions, AScriptSoundPlaysOnceOnTheScriptChannelOfTheVisibleArea) {
    // Selects OpenAL Soft's null output so that no audio device is needed. It has to come before
    // the mixer is initialised, and the last argument 0 leaves a value already set in the
    // environment as it is.
    setenv("ALSOFT_DRIVERS", "null", 0);
    ServeSilentWave("BELL");
    CSoundMixer& mixer = *m_app->m_pSoundMixer;
    ASSERT_TRUE(mixer.Initialize(4, m_app->GetNumberSoundChannels()));
    // The mixer identifies an area by its address as an integer; the visible area is also the one
    // the actor stands in.
    mixer.SetActiveArea(reinterpret_cast<unsigned long>(m_game->GetVisibleArea()));
    // The cast gives both elements the same type, without which the braced list would not compile.
    for (int16_t id : {CAIAction::PLAYSOUND, int16_t(457)}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Execute(Actor(), With(id, -1, 0, "BELL")), CGameAIBase::ACTION_DONE);
    }
    // An unknown sound plays nothing and is no failure.
    EXPECT_EQ(Execute(Actor(), With(CAIAction::PLAYSOUND, -1, 0, "NOSUCH")), CGameAIBase::ACTION_DONE);
    // Two voices for the two ids that found BELL, and none for NOSUCH.
    ASSERT_EQ(mixer.GetVoices().size(), 2u);
    for (const CVoice* voice : mixer.GetVoices()) {
        EXPECT_EQ(voice->GetResRef(), CResRef("BELL"));
        EXPECT_EQ(voice->GetChannel(), 2);
        EXPECT_EQ(voice->GetSound(), nullptr) << "fire-and-forget: the voice plays on alone";
    }
    mixer.CleanUp();
}
