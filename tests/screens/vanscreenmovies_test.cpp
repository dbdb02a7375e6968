// The movies screen: which of the movies seen it lists and in which order, the choice and its
// play button, and the credits of the expansion campaign on the chapter screen.
#include "WorldTest.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "RuleTextWriters.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "app/QuorinLua.h"
#include "app/ckorvanprojector.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "screens/vanscreenchapter.h"
#include "screens/vanscreenmovies.h"
#include "ui/uiLua.h"

namespace {

// Runs the movies screen against a small rule table and string table built for each test. Played
// movies are recorded on the app, StartMovies turns them into a Lua list, and the tests read that
// list back as one string or ask whether the play button is clickable. The Lua state is global and
// outlives a test, so the setup clears the list before a screen is created.
constexpr int TYPE_MOVIE = 1023;

class MoviesScreen : public CWorldTest {
  protected:
    void ServeRuleTables() override {
        CWorldTest::ServeRuleTables();
        // DESCRIPTION is an index into the strings added in SetUp, so LOGO's 2 gives "The logo".
        // NODESC's 0 stands for a movie without a description.
        Serve2DA("MoviDesc", C2DAWriter("0", {"DESCRIPTION"})
                                 .Row("INTRO", {"1"})
                                 .Row("LOGO", {"2"})
                                 .Row("NODESC", {"0"})
                                 .Row("UNSEEN", {"3"})
                                 .Text());
    }
    void SetUp() override {
        CWorldTest::SetUp();
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        uiLoadFunctions();
        ASSERT_EQ(luaL_dostring(g_lua, "options = {} list_GUIMOVIE_0_0 = nil"), LUA_OK);
        for (const char* name : {"INTRO", "LOGO", "NODESC", "UNSEEN"})
            dimmGetResObject(CResRef(name), TYPE_MOVIE, true);
        // The order of these calls fixes the string indexes, starting at 0; inserting a text
        // shifts the descriptions of the rows above.
        CTlkWriter tlk;
        tlk.AddText("");
        tlk.AddText("The intro");
        tlk.AddText("The logo");
        tlk.AddText("Never seen");
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        m_app->m_pEngineMovies = m_movies = new CScreenMovies();
        m_app->m_pEngineChapter = new CScreenChapter();
    }
    // The listed movies as "code:description" in list order.
    static std::string Listed() {
        // Needs a StartMovies call first, since ipairs fails on the nil list that SetUp leaves.
        // Each entry ends in a space, also the last.
        EXPECT_EQ(luaL_dostring(g_lua, "listed = '' for i, movie in ipairs(list_GUIMOVIE_0_0) do "
                                       "listed = listed .. movie.movieCode .. ':' .. movie.description .. ' ' end"),
                  LUA_OK);
        lua_getglobal(g_lua, "listed");
        // The text is copied before the pop, because Lua may free the string once it is off the
        // stack.
        std::string text = lua_tostring(g_lua, -1) != nullptr ? lua_tostring(g_lua, -1) : "?";
        lua_pop(g_lua, 1);
        return text;
    }

    CTestTree m_tree;
    CScreenMovies* m_movies = nullptr;
};

TEST_F(MoviesScreen, OnlyDescribedMoviesSeenAreListedOnceInTheTablesOrder) {
    m_movies->StartMovies(0);
    EXPECT_EQ(Listed(), "") << "nothing seen";
    // LOGO is played twice and before INTRO, NODESC has no description and OTHER has no row;
    // UNSEEN has a row but is not played.
    for (const char* name : {"LOGO", "NODESC", "INTRO", "LOGO", "OTHER"})
        m_app->AddPlayedMovie(CResRef(name));
    m_movies->StartMovies(0);
    EXPECT_EQ(Listed(), "INTRO:The intro LOGO:The logo ");
}

TEST_F(MoviesScreen, OnlyAMovieSeenCanBePlayedAgain) {
    m_app->AddPlayedMovie(CResRef("LOGO"));
    m_movies->StartMovies(0);
    EXPECT_EQ(m_movies->IsPlayButtonClickable(), 0) << "nothing chosen";
    m_movies->OnMovieItemSelect("LOGO");
    m_movies->OnMovieItemSelect("LOGO");
    EXPECT_EQ(std::string(m_movies->m_selectedMovie), "LOGO") << "choosing it twice keeps it";
    EXPECT_EQ(m_movies->IsPlayButtonClickable(), 1);
    // UNSEEN has a description but was not played, so choosing it leaves nothing to play, even
    // after a valid choice.
    m_movies->OnMovieItemSelect("UNSEEN");
    EXPECT_EQ(m_movies->IsPlayButtonClickable(), 0);
    m_movies->StopMovies();
    m_movies->OnMovieItemSelect("LOGO");
    EXPECT_EQ(m_movies->IsPlayButtonClickable(), 0) << "no list while the screen is not shown";
}

TEST_F(MoviesScreen, TheExpansionsCreditsAreATextScreenThatComesBack) {
    Serve("25ecred", 1012, "2DA V1.0\n3\n        0       1\nSWITCH  DEFAULT DEFAULT\nDEFAULT 1       2\n");
    m_game->m_bExpansionCampaign = 1;
    // The movies screen must be the active one first, as the last check expects Done to lead back
    // to it.
    m_app->SelectEngine(m_movies);
    m_movies->OnCreditsButtonClick();
    CScreenChapter* chapter = m_app->GetEngineChapter();
    ASSERT_EQ(m_app->GetActiveEngine(), chapter);
    EXPECT_EQ(chapter->GetEngineState(), CScreenChapter::STATE_CREDITS_TO_MOVIES);
    chapter->OnDoneButtonClick();
    EXPECT_EQ(m_app->GetActiveEngine(), m_movies);
}

} // namespace
