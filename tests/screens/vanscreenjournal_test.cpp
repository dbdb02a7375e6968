// The journal screen pauses a running single-player game while it is open and leaves a paused
// one paused; in a session it pauses nothing. Opening names the protagonist in the text tokens. The
// key map's slots open the screens they name.
#include "screens/vanscreenjournal.h"

#include <gtest/gtest.h>

#include <string>

#include "WorldTest.h"

namespace {

class JournalScreen : public CWorldTest {
  protected:
    CScreenWorld& World() { return *m_app->m_pEngineWorld; }
    CScreenJournal m_journal;
};

} // namespace

TEST_F(JournalScreen, OpeningPausesARunningGameAndClosingResumesOnlyThat) {
    struct Case {
        uint8_t pausedBefore;
        uint8_t pausedOpen;
        uint8_t pausedAfter;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{1, 1, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.pausedBefore));
        if (World().m_bPaused != c.pausedBefore) World().TogglePauseGame(0, 1, 0, 0, 0);
        ASSERT_EQ(World().m_bPaused, c.pausedBefore);
        m_journal.EngineActivated();
        EXPECT_EQ(World().m_bPaused, c.pausedOpen);
        m_journal.EngineDeactivated();
        EXPECT_EQ(World().m_bPaused, c.pausedAfter);
    }
}

TEST_F(JournalScreen, InASessionTheJournalPausesNothing) {
    OpenSession(true);
    ASSERT_EQ(World().m_bPaused, 0);
    m_journal.EngineActivated();
    EXPECT_EQ(World().m_bPaused, 0);
    m_journal.EngineDeactivated();
    EXPECT_EQ(World().m_bPaused, 0);
}

TEST(JournalKeys, TheKeyMapsSlotsOpenTheirScreens) {
    struct Case {
        int slot;
        int button;
    };
    // Inventory, record, world (twice), area map, spell books, options, the session's lobby.
    const Case cases[] = {{0, 3}, {1, 4}, {2, 0}, {3, 0}, {4, 1}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, -1}, {31, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(CScreenJournal::LeftPanelButtonOfKey(c.slot), c.button);
    }
}

TEST_F(JournalScreen, OpeningNamesTheProtagonistInTheTextTokens) {
    CGameSprite* protagonist = Make<CGameSprite>();
    protagonist->m_displayName = "Ann";
    m_app->m_cTlkTable.m_tokens[CString("GABBER")] = CString("old");
    m_journal.EngineActivated();
    EXPECT_EQ(std::string(static_cast<const char*>(m_app->m_cTlkTable.m_tokens[CString("GABBER")])), "old")
        << "no protagonist yet: the tokens stay";
    m_journal.EngineDeactivated();
    m_game->m_characterFixedOrder[0] = protagonist->m_id;
    m_journal.EngineActivated();
    EXPECT_EQ(std::string(static_cast<const char*>(m_app->m_cTlkTable.m_tokens[CString("GABBER")])), "Ann");
    m_journal.EngineDeactivated();
}
