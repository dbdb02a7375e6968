#include "screens/vanscreenstart.h"

#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "MenuTest.h"
#include "MenuText.h"
#include "app/ckorvanprojector.h"
#include "app/ckorvanquorin.h"
#include "core/QuIni.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "screens/vanscreenworld.h"
#include "ui/vancursor.h"

namespace {

// The game's application with a cursor, a session, the start screen and a screen to leave
// it for, and a menu text with "START".
class StartScreen : public CUiTest {
  protected:
    void SetUp() override {
        CUiTest::SetUp();
        ASSERT_TRUE(Load(MenuDefinition("START") + MenuDefinition("POPUP_INFO") + MenuDefinition("QuitMenu") +
                         MenuDefinition("START_CAMPAIGN_SELECT")));
        m_app.m_pObjectCursor = new CVanCursor;
        m_app.m_pObjectGame = new CVanGame;
        m_app.m_pEngineStart = new CScreenStart;
        m_app.m_pEngineWorld = new CScreenWorld;
    }
    // The names of the movies queued to follow the one playing.
    std::string Queued() const {
        std::string names;
        for (POSITION pos = m_app.m_pEngineProjector->m_lMovieQueue.GetHeadPosition(); pos != nullptr;)
            names += std::string(m_app.m_pEngineProjector->m_lMovieQueue.GetNext(pos)->GetResRefStr()) + " ";
        return names;
    }
    static std::string Option(const char* section, const char* key) {
        char value[64] = {};
        KVGetPrivateProfileString(section, key, "missing", value, sizeof value);
        return value;
    }
    bool StartShown() const { return uiIsMenuOnStack(CString("START")) != 0; }

    CKorvanQuorin m_app;
};

TEST_F(StartScreen, TheFirstActivationShowsTheStartMenuOnTheSecondUpdate) {
    CScreenStart& start = *m_app.m_pEngineStart;
    CVanCursor& cursor = *m_app.m_pObjectCursor;
    EXPECT_EQ(start.GetEngineState(), 3);
    KVWritePrivateProfileString("Game Options", "Combat UI", "0");
    m_app.SelectEngine(&start);
    EXPECT_EQ(cursor.m_bVisible, 0) << "the first activation hides the pointer";
    EXPECT_FALSE(StartShown());
    EXPECT_EQ(m_app.m_pObjectGame->m_options.m_nCombatUI, 0u) << "activation loads the game options";

    cursor.SetCursor(5, 0, -1);
    start.TimerAsynchronousUpdate();
    EXPECT_FALSE(StartShown());
    EXPECT_EQ(cursor.m_bVisible, 0);
    EXPECT_EQ(cursor.m_nCurrentCursor, CVanCursor::CURSOR_SCROLL);

    start.TimerAsynchronousUpdate();
    EXPECT_TRUE(StartShown());
    EXPECT_EQ(cursor.m_bVisible, 1);
    EXPECT_EQ(cursor.m_nCurrentCursor, 0);
    EXPECT_EQ(Global("opened"), "START ");

    start.TimerAsynchronousUpdate();
    EXPECT_EQ(Global("opened"), "START ") << "pushed once";
}

TEST_F(StartScreen, LeavingPopsTheStartMenuAndComingBackPushesItAtOnce) {
    CScreenStart& start = *m_app.m_pEngineStart;
    m_app.SelectEngine(&start);
    start.TimerAsynchronousUpdate();
    start.TimerAsynchronousUpdate();
    ASSERT_TRUE(StartShown());

    m_app.SelectEngine(m_app.m_pEngineWorld);
    EXPECT_FALSE(StartShown());
    EXPECT_EQ(Global("closed"), "START ");

    m_app.m_pObjectCursor->m_bVisible = 0;
    KVWritePrivateProfileString("Game Options", "Combat UI", "2");
    m_app.SelectEngine(&start);
    EXPECT_TRUE(StartShown());
    EXPECT_EQ(m_app.m_pObjectCursor->m_bVisible, 1);
    EXPECT_EQ(m_app.m_pObjectGame->m_options.m_nCombatUI, 2u) << "every activation loads the game options";
    start.TimerAsynchronousUpdate();
    EXPECT_EQ(Global("opened"), "START START ");
}

// The one-time notice: missing from the options it never shows and nothing is written; 0 shows it
// once and writes 1.
TEST_F(StartScreen, TheOneTimeNoticeShowsOnceAndOnlyWhenAsked) {
    CScreenStart& start = *m_app.m_pEngineStart;
    m_app.SelectEngine(&start);
    start.TimerAsynchronousUpdate();
    EXPECT_EQ(Option("Game Options", "One Time Popup"), "missing");
    EXPECT_EQ(Global("opened"), "");

    KVWritePrivateProfileString("Game Options", "One Time Popup", "0");
    CScreenStart second;
    second.TimerAsynchronousUpdate();
    EXPECT_EQ(Global("opened"), "POPUP_INFO ");
    EXPECT_EQ(Option("Game Options", "One Time Popup"), "1");
    EXPECT_NE(Global("TEXT_popup_info"), "(none)");
}

// Under the campaign menu the remembered campaign is chosen on the first update with its intro
// queued after the logo: 1 the arena campaign ("cindrelm"), 0 the base campaign ("INTRO").
TEST_F(StartScreen, TheCampaignMenuPreselectsTheRememberedCampaign) {
    m_app.m_pEngineProjector = new CKorvanProjector;
    Run("usingRVXStartMenu = true");
    const struct {
        const char* active;
        const char* queued;
        int arena;
    } cases[] = {{"1", "CINDRELM ", 1}, {"0", "INTRO ", 0}, {"5", "", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.active);
        KVWritePrivateProfileString("Program Options", "Active Campaign", c.active);
        m_app.m_pObjectGame->m_bArenaCampaign = 0;
        CScreenStart start;
        start.TimerAsynchronousUpdate();
        EXPECT_EQ(Queued(), c.queued);
        EXPECT_EQ(m_app.m_pObjectGame->m_bArenaCampaign, c.arena);
        EXPECT_EQ(Option("Program Options", "Active Campaign"), c.active) << "the choice is remembered as it was";
        while (!m_app.m_pEngineProjector->m_lMovieQueue.IsEmpty())
            delete m_app.m_pEngineProjector->m_lMovieQueue.RemoveHead();
    }
    Run("usingRVXStartMenu = nil");
}

// The expansion without its intro keeps the arena flag; with the intro it clears it.
TEST_F(StartScreen, TheExpansionClearsTheArenaFlagOnlyWithItsIntro) {
    CScreenStart& start = *m_app.m_pEngineStart;
    CVanGame& game = *m_app.m_pObjectGame;
    game.m_bArenaCampaign = 1;
    start.OnQmaButtonClick(false);
    EXPECT_EQ(game.m_bArenaCampaign, 1);
    EXPECT_EQ(game.m_bExpansionCampaign, 1);
    EXPECT_EQ(start.GetEngineState(), 0);
    EXPECT_EQ(start.GetCampaign(), 2);
    start.OnQmaButtonClick(true);
    EXPECT_EQ(game.m_bArenaCampaign, 0);
    EXPECT_EQ(start.GetCampaign(), 1);
}

// Quit: with every action confirmed only the quit menu opens; otherwise the program ends next
// frame. Continue without a remembered save does nothing.
TEST_F(StartScreen, QuitAsksFirstWhenEverythingIsConfirmed) {
    CScreenStart& start = *m_app.m_pEngineStart;
    m_app.m_pObjectGame->m_options.m_bOverConfirmEverything = 1;
    start.OnQuitButtonClick();
    EXPECT_EQ(Global("opened"), "QuitMenu ");
    EXPECT_EQ(start.m_bExitProgram, 0);
    m_app.m_pObjectGame->m_options.m_bOverConfirmEverything = 0;
    start.OnQuitButtonClick();
    EXPECT_EQ(start.m_bExitProgram, 1);

    EXPECT_EQ(start.OnContinueGame(), 0);
    EXPECT_FALSE(start.HasGameToContinue());
}

// The session-end message: reasons 1 to 4 count down from 15729873, any other has no text; no
// reason leaves the plain notice and pushes nothing.
TEST_F(StartScreen, TheSessionEndMessageNamesTheReason) {
    CScreenStart& start = *m_app.m_pEngineStart;
    CKorvanMessage& layer = m_app.m_cKorvanMessage;
    start.ShowSessionTerminatedMessage();
    EXPECT_EQ(Global("TEXT_popup_info"), "15729826");
    EXPECT_EQ(Global("opened"), "");
    const struct {
        int reason;
        const char* text;
    } cases[] = {{2, "15729871"}, {1, "15729872"}, {7, "4294967295"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        layer.m_bSessionEndReason = 1;
        layer.m_nSessionEndReason = c.reason;
        layer.m_sSessionEndRemote = "2.1";
        start.ShowSessionTerminatedMessage();
        EXPECT_EQ(Global("TEXT_popup_info"), c.text);
        EXPECT_EQ(layer.m_bSessionEndReason, 0);
    }
    CString version;
    EXPECT_TRUE(m_app.m_cTlkTable.m_tokens.Lookup("SERVERVERSION", version));
    EXPECT_EQ(std::string(version), "2.1");
    EXPECT_EQ(Global("opened"), "POPUP_INFO POPUP_INFO POPUP_INFO ");
}

// The logo plays between the first update and the next: back from the movie the screen shows
// "START" at its activation, and the pending update does not push it a second time.
TEST_F(StartScreen, BackFromTheLogoTheStartMenuOpensOnce) {
    CScreenStart& start = *m_app.m_pEngineStart;
    m_app.SelectEngine(&start);
    start.TimerAsynchronousUpdate();
    m_app.SelectEngine(m_app.m_pEngineWorld); // the movie engine takes over
    m_app.SelectEngine(&start);
    EXPECT_EQ(Global("opened"), "START ");
    start.TimerAsynchronousUpdate();
    EXPECT_EQ(Global("opened"), "START ");
    EXPECT_EQ(Stack(), "START ");
}

} // namespace
