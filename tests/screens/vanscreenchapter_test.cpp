// The chapter screen: which text, background and menu a chapter, a text screen, an epilogue, a
// dream and the credits show, the chapter title handed to Lua, the narration in turn (heard on the loopback device),
// the epilogue's pictures, where closing goes, the dream's ability and the wait of a session that closed meanwhile.
#include "CastTest.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "MenuText.h"
#include "MusicWriters.h"
#include "SoundLoopback.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "app/QuAutomationClock.h"
#include "app/QuorinLua.h"
#include "area/cgamearea.h"
#include "audio/QuSoundMixer.h"
#include "object/cgamedialog.h"
#include "screens/vanscreenchapter.h"
#include "screens/vanscreenmovies.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"
#include "ui/vancursor.h"

namespace {

constexpr int TYPE_2DA = 1012;
constexpr int TYPE_MOS = 1004;

// A test reads what the screen did from outside: from Lua globals, the active engine and the menu
// stack. The world screen is active when a test starts, so it is also the screen a closing text is
// expected to return to.
class ChapterScreen : public CCastTest {
  protected:
    void SetUp() override {
        CCastTest::SetUp();
        // The Lua state is made only when there is none and this fixture does not close it, so
        // globals may still hold what an earlier test left. The chunk at the end of SetUp resets
        // those the tests read.
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        uiLoadFunctions();
        uiResetForTests();
        std::string menus;
        // The chapter and epilogue menus show texts, the third is the wait for the host. The
        // definitions are joined because they are loaded as one text.
        for (const char* name : {"CHAPTER", "EPILOGUE", "CHAPTER_WAITING_FOR_PROVIDER"})
            menus += MenuDefinition(name);
        ASSERT_TRUE(uiLoadMenuText(menus.data(), static_cast<int>(menus.size())));
        m_app->m_pEngineChapter = m_chapter = new CScreenChapter();
        // The start and movies screens are there for the credits, which close into one or the
        // other instead of the world.
        m_app->m_pEngineStart = new CScreenStart();
        m_app->m_pEngineMovies = new CScreenMovies();
        m_leader = Caster(CPoint(2, 2), PC, 5, CAIObjectType::C_FIGHTER);
        m_leader->m_bGlobal = 1;
        JoinParty(m_leader);
        // The dream test looks for the granted ability on this sprite, so the leader also takes
        // the first place of the fixed order.
        m_game->m_characterFixedOrder[0] = m_leader->m_id;
        // Strings 1..5: a title, three lines (two spoken), a dream's.
        CTlkWriter tlk;
        // The empty text takes reference 0, so the title is 1, the three lines are 2 to 4 and the
        // string with the apostrophe is 5. The tests hand these numbers to ServeText.
        tlk.AddText("");
        tlk.AddText("The Title");
        tlk.Add(CTlkWriter::TEXT | CTlkWriter::SOUND, "First line.", "NARRA1");
        tlk.AddText("Second line.");
        tlk.Add(CTlkWriter::TEXT | CTlkWriter::SOUND, "Third line.", "NARRA3");
        tlk.AddText("Title's apostrophe ' and ]] end");
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        ServeWave("NARRA1");
        ServeWave("NARRA3");
        Run("backgrounds = '' "
            "function setChapterBackground(n) backgrounds = backgrounds .. n .. ' ' end "
            "text_CHAPTERSCROLL = nil chapterBackground = nil epilogueImage = nil text_CHAPTERSCROLL_title = nil");
        m_app->SelectEngine(m_app->m_pEngineWorld);
    }
    void TearDown() override {
        // The engine mode is static and would carry over into the next test; the title test sets
        // it to 2. The session flag is lowered before the base class tears down.
        CQuorin::ENGINE_MODE = 0;
        m_app->m_cNetwork.m_bSessionOpen = 0;
        uiResetForTests();
        CCastTest::TearDown();
    }
    // A text table of those string references in columns, with that default value (the
    // background), and a song when one is given.
    static void ServeText(const char* name, const char* background, std::vector<int> lines, int song = -1,
                          std::vector<const char*> pictures = {}) {
        // With background "*" and lines {1, 2} the table reads: default value *, columns 0 and 1,
        // a SWITCH row of DEFAULT DEFAULT and a DEFAULT row of 1 2. Column 0 is the title, the
        // columns after it are the body.
        std::string header = "2DA V1.0\n" + std::string(background) + "\n       ";
        std::string switches = "SWITCH ";
        std::string rows = "DEFAULT";
        std::string bmp = "BMP    ";
        for (size_t i = 0; i < lines.size(); ++i) {
            header += " " + std::to_string(i);
            switches += " DEFAULT";
            rows += " " + std::to_string(lines[i]);
            // Columns beyond the given pictures are filled with the table's default value, which
            // the screen counts as no picture.
            bmp += " " + std::string(i < pictures.size() ? pictures[i] : background);
        }
        std::string text = header + "\n" + switches + "\n" + rows + "\n";
        // Without pictures the BMP row is left out altogether, so the table has no such row rather
        // than a row of defaults.
        if (!pictures.empty()) text += bmp + "\n";
        // Any negative song leaves the SONG row out; 0 is written as a song number.
        if (song >= 0) text += "SONG    " + std::to_string(song) + "\n";
        Serve(name, TYPE_2DA, text);
    }
    static void Run(const std::string& chunk) {
        // The assertion leaves only this helper when a chunk fails: the test is marked as failed
        // but runs on. The text streamed after it is the error message Lua left on top of the
        // stack.
        ASSERT_EQ(luaL_dostring(g_lua, chunk.c_str()), LUA_OK) << lua_tostring(g_lua, -1);
    }
    static std::string Global(const char* name) {
        lua_getglobal(g_lua, name);
        const char* text = lua_tostring(g_lua, -1);
        // An unset global reads "nil" and a value Lua cannot turn into text, such as a table,
        // reads "?". Numbers come back as text, which is why the tests compare with "700". The
        // text is copied here because the pointer belongs to Lua and may not outlive the pop.
        std::string value = lua_isnil(g_lua, -1) ? "nil" : text != nullptr ? text : "?";
        lua_pop(g_lua, 1);
        return value;
    }
    static bool MenuShown(const char* name) { return uiIsMenuOnStack(CString(name)) != 0; }
    CWarp* Active() const { return m_app->GetActiveEngine(); }

    CTestTree m_tree;
    CScreenChapter* m_chapter = nullptr;
    CGameSprite* m_leader = nullptr;
};

// The chapter number is held between 0 and 31: a variable of 40 shows 31, -3 shows 0 and 2 stays
// 2. Column 0, the title, is not part of the body; the lines after it are joined with a blank line
// between them.
TEST_F(ChapterScreen, AChapterShowsItsNumberWithinRangeAndItsBody) {
    ServeText("CHTEST", "*", {1, 2, 3, 4});
    const struct {
        int32_t variable;
        int shown;
    } cases[] = {{40, 31}, {-3, 0}, {2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        SetGlobal(CVanGame::CHAPTER_GLOBAL, c.variable);
        // Emptied for each case, so the comparison sees only the call made by this start.
        Run("backgrounds = ''");
        m_chapter->StartChapter(CResRef("CHTEST"));
        EXPECT_EQ(m_chapter->m_nChapter, c.shown);
        EXPECT_EQ(Global("backgrounds"), std::to_string(c.shown) + " ");
        EXPECT_EQ(Active(), m_chapter);
        EXPECT_TRUE(MenuShown("CHAPTER"));
        EXPECT_EQ(Global("text_CHAPTERSCROLL"), "First line.\n\nSecond line.\n\nThird line.");
        // Closing inside the loop puts the world back on, so each case starts from the same state
        // as the first.
        m_chapter->OnDoneButtonClick();
        EXPECT_EQ(Active(), m_app->m_pEngineWorld);
        EXPECT_FALSE(MenuShown("CHAPTER"));
    }
    // The last case set the chapter variable to 2, so the 20 comes from the arena campaign and not
    // from the variable.
    m_game->m_bArenaCampaign = 1;
    Run("backgrounds = ''");
    m_chapter->StartChapter(CResRef("CHTEST"));
    EXPECT_EQ(Global("backgrounds"), "20 ");
    m_game->m_bArenaCampaign = 0;
}

// The menus scroll the text by the time since its start, both read on the game's clock: under the
// automation hook the frames' time, whatever the wall clock does.
TEST_F(ChapterScreen, UnderTheHookTheScrollCountsTheHooksClock) {
    ServeText("CHTEST", "*", {1, 2, 3});
    SetGlobal(CVanGame::CHAPTER_GLOBAL, 1);
    // The clock stands at 0 once started and moves only by the steps given: 700 at the start of
    // the text, 950 when the elapsed time is taken and 1000 at the replay.
    automationClockStart();
    automationClockStep(700);
    m_chapter->StartChapter(CResRef("CHTEST"));
    EXPECT_EQ(Global("text_CHAPTERSCROLL_timeStart"), "700");
    automationClockStep(250);
    // The chunk reads the clock through the same Lua function a menu would call, so both ends of
    // the subtraction are on the hook's time: 950 - 700 = 250.
    Run("elapsed = Vantorix_GetClockTicks() - text_CHAPTERSCROLL_timeStart");
    EXPECT_EQ(Global("elapsed"), "250");
    automationClockStep(50);
    m_chapter->OnReplayButtonClick();
    EXPECT_EQ(Global("text_CHAPTERSCROLL_timeStart"), "1000") << "a replay starts the scroll again";
    m_chapter->OnDoneButtonClick();
    // The clock must be handed back, or later tests would run on a time that stands still. No
    // assertion that could leave the test early stands between start and stop.
    automationClockStop();
}

// A chapter opens even when its table has no text, while a text screen without a text row, or
// without a table, leaves the world active. One column is enough for a text screen: the title
// alone opens it with an empty body.
TEST_F(ChapterScreen, ATableWithoutTextStillShowsTheChapterButNoTextScreen) {
    ServeText("TITLEONL", "0", {1});
    // This table loads but has neither a SWITCH nor a DEFAULT row, which sets it apart from the
    // missing table of the last case.
    Serve("NOTEXT", TYPE_2DA, "2DA V1.0\n*\n        0\nOTHER   1\n");
    const struct {
        const char* table;
        bool chapter;
        bool shown;
    } cases[] = {{"TITLEONL", true, true},
                 {"TITLEONL", false, true},
                 {"NOTEXT", true, true},
                 {"NOTEXT", false, false},
                 {"MISSING", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.table << (c.chapter ? " chapter" : " text screen"));
        // Set to nil first, so that reading "" below proves the screen wrote an empty body and did
        // not merely leave the global alone.
        Run("text_CHAPTERSCROLL = nil");
        if (c.chapter)
            m_chapter->StartChapter(CResRef(c.table));
        else
            m_chapter->StartTextScreen(CResRef(c.table));
        EXPECT_EQ(Active() == m_chapter, c.shown);
        EXPECT_EQ(MenuShown("CHAPTER"), c.shown);
        if (c.shown) {
            EXPECT_EQ(Global("text_CHAPTERSCROLL"), "") << "the title alone leaves the body empty";
            // Both updates run for several frames because narration needs the synchronous one
            // before it starts; the index has to be -1 with that condition met.
            for (int frame = 0; frame < 3; ++frame) {
                m_chapter->TimerSynchronousUpdate();
                m_chapter->TimerAsynchronousUpdate();
            }
            EXPECT_EQ(m_chapter->m_nNarrationIndex, -1) << "nothing to narrate";
            m_chapter->OnDoneButtonClick();
        }
        // Checked for refused texts too: there the world was never left.
        EXPECT_EQ(Active(), m_app->m_pEngineWorld);
    }
}

// The table's default value decides. A number is added to 50, so "7" gives background 57; the name
// of a picture gives 62 and goes to chapterBackground; a name after an asterisk gives 63, opens
// the epilogue menu and goes to epilogueImage without the asterisk.
TEST_F(ChapterScreen, ATextScreensBackgroundChoosesItsMenuAndPicture) {
    // Only the eight characters of the signature are served. The test looks at the name handed to
    // Lua and draws no picture.
    Serve("PICTURE", TYPE_MOS, "MOS V1  ");
    ServeText("NUMBERED", "7", {1, 2});
    ServeText("NAMED", "PICTURE", {1, 2});
    ServeText("EPILOG", "*EPIPIC", {1, 2});
    const struct {
        const char* table;
        const char* backgrounds;
        const char* menu;
        const char* background;
        const char* image;
    } cases[] = {
        {"NUMBERED", "57 ", "CHAPTER", "nil", "nil"},
        {"NAMED", "62 ", "CHAPTER", "PICTURE", "nil"},
        {"EPILOG", "63 ", "EPILOGUE", "nil", "EPIPIC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // All three are reset, so a "nil" expected below means this case did not set the global,
        // whatever the case before it did.
        Run("backgrounds = '' chapterBackground = nil epilogueImage = nil");
        m_chapter->StartTextScreen(CResRef(c.table));
        EXPECT_EQ(Global("backgrounds"), c.backgrounds);
        EXPECT_TRUE(MenuShown(c.menu));
        EXPECT_EQ(Global("chapterBackground"), c.background);
        EXPECT_EQ(Global("epilogueImage"), c.image);
        EXPECT_EQ(m_chapter->GetEngineState(), CScreenChapter::STATE_TEXT_SCREEN);
        m_chapter->OnDoneButtonClick();
        EXPECT_FALSE(MenuShown(c.menu));
        EXPECT_EQ(Active(), m_app->m_pEngineWorld);
    }
}

// Credits started as a text screen are told apart by name: 25ECRED closes into the start screen,
// and with NORM appended into the movies screen, both showing the table served as 25ecred. Its
// default value 3 gives background 53, while StartCredits shows background 100.
TEST_F(ChapterScreen, TheCreditsCloseIntoTheStartOrTheMoviesScreen) {
    ServeText("25ecred", "3", {1, 2});
    ServeText("CHPTXT0", "*", {1, 2});
    const struct {
        const char* what;
        int state;
        CWarp* next;
    } cases[] = {
        {"25ECRED", CScreenChapter::STATE_CREDITS_TO_START, m_app->m_pEngineStart},
        {"25ecredNORM", CScreenChapter::STATE_CREDITS_TO_MOVIES, m_app->m_pEngineMovies},
        {"form to start", CScreenChapter::STATE_CREDITS_TO_START, m_app->m_pEngineStart},
        {"form to movies", CScreenChapter::STATE_CREDITS_TO_MOVIES, m_app->m_pEngineMovies},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before ended on the start or the movies screen, so the world is selected again.
        m_app->SelectEngine(m_app->m_pEngineWorld);
        Run("backgrounds = ''");
        const std::string what = c.what;
        // This asks whether the name begins with "form": rfind from position 0 can match only
        // there. Those two names are labels for StartCredits and are not passed on as a table.
        if (what.rfind("form", 0) == 0)
            m_chapter->StartCredits(c.state == CScreenChapter::STATE_CREDITS_TO_START);
        else
            m_chapter->StartTextScreen(CString(c.what));
        EXPECT_EQ(m_chapter->GetEngineState(), c.state);
        EXPECT_EQ(Global("backgrounds"), what.rfind("form", 0) == 0 ? "100 " : "53 ");
        EXPECT_EQ(Global("text_CHAPTERSCROLL"), "First line.");
        m_chapter->OnDoneButtonClick();
        EXPECT_EQ(Active(), c.next);
    }
}

// The title is one that would end a quoted Lua string at its apostrophe and a long string at its
// ]]. Reaching the global unchanged shows it was set as a value and not pasted into a chunk.
TEST_F(ChapterScreen, TheTitleReachesLuaAsAValueNeverAsCode) {
    CQuorin::ENGINE_MODE = 2;
    ServeText("CHTEST", "*", {1, 2});
    // The chapter's title string (engine string 15873) holds an apostrophe and a bracket.
    const unsigned int engine[] = {5};
    // One engine string is loaded, from 15873 on, and points to reference 5. The title expected
    // below is therefore that string and not the table's own title, which is reference 1.
    m_app->m_cTlkTable.LoadEngineStrings(15873, 1, engine);
    SetGlobal(CVanGame::CHAPTER_GLOBAL, 3);
    Run("text_CHAPTERSCROLL_title = nil");
    m_chapter->StartChapter(CResRef("CHTEST"));
    EXPECT_EQ(Global("text_CHAPTERSCROLL_title"), "Title's apostrophe ' and ]] end");
    EXPECT_EQ(std::string(m_app->m_cTlkTable.m_tokens["CurrentChapter"]), "3");
}

// Narration starts at index 1, past the title in column 0, and ends at -1. The asynchronous update
// reads the lines, but only after a synchronous update has run, so the first call below leaves the
// index where it was.
TEST_F(ChapterScreen, NarrationReadsTheSpokenLinesInTurnOnceTheTextIsShown) {
    ServeText("CHTEST", "*", {1, 2, 3, 4});
    m_chapter->StartChapter(CResRef("CHTEST"));
    m_chapter->TimerAsynchronousUpdate();
    EXPECT_EQ(m_chapter->m_nNarrationIndex, 1) << "not before the text is on the screen";
    std::vector<std::string> read;
    // The bound of 6 ends the test if the narration never finishes. Four frames are expected:
    // NARRA1, the silent line, NARRA3, and one that finds no further line, sets the index to -1
    // and leaves the last sound's name in place.
    for (int frame = 0; frame < 6 && m_chapter->m_nNarrationIndex != -1; ++frame) {
        m_chapter->TimerSynchronousUpdate();
        m_chapter->TimerAsynchronousUpdate();
        read.push_back(std::string(m_chapter->m_narration.GetResRef().GetResRefStr()));
    }
    EXPECT_EQ(read, (std::vector<std::string>{"NARRA1", "", "NARRA3", "NARRA3"}))
        << "a line without a sound plays nothing and the next one follows";
    EXPECT_EQ(m_chapter->m_nNarrationIndex, -1);
    // A replay is possible after the narration has ended and sets it back to the first line, not
    // to the title.
    m_chapter->OnReplayButtonClick();
    EXPECT_EQ(m_chapter->m_nNarrationIndex, 1);
    EXPECT_EQ(m_chapter->IsReplayButtonClickable(), 1);
    // In an open session the replay button is off.
    m_app->m_cNetwork.m_bSessionOpen = 1;
    EXPECT_EQ(m_chapter->IsReplayButtonClickable(), 0);
}

// What the loopback device played, told in windows of a third of a game frame (245 frames of
// 44.1 kHz): -1 for silence, the index of the one tone heard, 2 when both sound together.
constexpr size_t TONE_WINDOW = 245;
// Each pair is what was heard and for how many windows in a row: {-1, 9} is nine windows of
// silence, the length of three game frames.
std::vector<std::pair<int, int>> HeardRuns(const std::vector<int16_t>& stereo, const double (&tones)[2]) {
    return ToneRuns(stereo, {tones[0], tones[1]}, TONE_WINDOW, 0.1);
}

// This plays the narration for real and judges it by ear: each sounding line must run to its end,
// alone, before the next begins. It renders one game frame of sound after each update, so screen
// and device keep the same pace.
TEST_F(ChapterScreen, TheNarrationIsHeardLineAfterLineThroughTheMixer) {
    CSoundLoopback loopback;
    ASSERT_TRUE(CSoundLoopback::Available());
    CSoundMixer& mixer = *m_app->m_pSoundMixer;
    ASSERT_TRUE(mixer.Initialize(8, m_app->GetNumberSoundChannels()));
    // The destructor stops the mixer even when an assertion leaves the test early. Being declared
    // after the loopback, it runs before the loopback is destroyed.
    struct CCleanUp {
        CSoundMixer& mixer;
        ~CCleanUp() { mixer.CleanUp(); }
    } cleanUp{mixer};
    // The first spoken line is a fifth of a second of a low tone, the third three tenths of a
    // higher one; the second line has no sound. The tones sit on the window's frequency bins
    // (180 Hz apart), and the waves are at the device's rate, so nothing is resampled.
    constexpr int RATE = CSoundLoopback::RATE;
    // A fifth of a second is 8820 sample frames, or 12 game frames; the higher tone's 13230 are
    // 18.
    constexpr int LOW = RATE / 5;
    constexpr int HIGH = RATE * 3 / 10;
    // At 180 windows a second the tones are the 3rd and the 9th bin, so a window holds whole
    // periods of either.
    const double tones[2] = {540.0, 1620.0};
    const auto wave = [](int frames, double frequency) {
        return CRiffWaveWriter().Format(1, RATE, 16).Data(SampleBytes(SineTone(frames, frequency, RATE))).Build();
    };
    const CSoundBytes low = wave(LOW, tones[0]);
    const CSoundBytes high = wave(HIGH, tones[1]);
    // The length is passed along because a wave holds zero bytes that would end a plain C string.
    // The view points into low and high, which is why both are kept as named values.
    Serve("NARRA1", 4, std::string_view(reinterpret_cast<const char*>(low.data()), low.size()));
    Serve("NARRA3", 4, std::string_view(reinterpret_cast<const char*>(high.data()), high.size()));
    ServeText("CHTEST", "*", {1, 2, 3, 4});

    // Game frames at 60 a second, each followed by its 735 frames of sound.
    constexpr int FRAME = RATE / 60;
    std::vector<int16_t> played;
    const auto frames = [&](int count, bool shown) {
        // Emptied on each call, so the runs returned cover only the frames asked for now. With
        // shown false the synchronous update is left out, as for a text that is not yet on the
        // screen.
        played.clear();
        for (int i = 0; i < count; ++i) {
            if (shown) m_chapter->TimerSynchronousUpdate();
            m_chapter->TimerAsynchronousUpdate();
            const std::vector<int16_t> out = CSoundLoopback::Render(mixer, FRAME);
            played.insert(played.end(), out.begin(), out.end());
        }
        return HeardRuns(played, tones);
    };
    using Runs = std::vector<std::pair<int, int>>;
    // The sounding runs (as what, windows) and the longest silence between two of them.
    const auto sounding = [](const Runs& runs, int& longestGap) {
        Runs sounds;
        longestGap = 0;
        for (size_t i = 0; i < runs.size(); ++i) {
            // Silence counts as a gap only between two other runs. The quiet before the first line
            // and after the last one would otherwise hide how quickly the lines follow each other.
            if (runs[i].first != -1)
                sounds.push_back(runs[i]);
            else if (i > 0 && i + 1 < runs.size())
                longestGap = std::max(longestGap, runs[i].second);
        }
        return sounds;
    };
    // The low tone fills 8820 / 245 = 36 windows and the high one 13230 / 245 = 54.
    const int lowWindows = LOW / static_cast<int>(TONE_WINDOW);
    const int highWindows = HIGH / static_cast<int>(TONE_WINDOW);

    m_chapter->StartChapter(CResRef("CHTEST"));
    EXPECT_EQ(frames(3, false), (Runs{{-1, 9}})) << "nothing is read before the text is on the screen";

    int gap = 0;
    // The two lines take 30 game frames; the 10 more leave room for the silent line and for the
    // quiet at the end, which is checked to be the last run.
    const Runs all = frames((LOW + HIGH) / FRAME + 10, true);
    const Runs lines = sounding(all, gap);
    ASSERT_EQ(lines.size(), 2u) << "the first line, then the third, each alone: " << testing::PrintToString(all);
    EXPECT_EQ(lines[0].first, 0);
    // Two windows of leeway are allowed, since a tone need not begin and end on a window's edge.
    EXPECT_NEAR(lines[0].second, lowWindows, 2) << "the first line is heard to its end";
    EXPECT_EQ(lines[1].first, 1);
    EXPECT_NEAR(lines[1].second, highWindows, 2) << "the third line is heard to its end";
    // Four windows are just over one game frame, which is three.
    EXPECT_LE(gap, 4) << "the line without a sound plays nothing and the next follows within a frame";
    EXPECT_EQ(all.back().first, -1);
    EXPECT_EQ(m_chapter->m_nNarrationIndex, -1);

    // A replay after the end reads the lines again; a second one in the middle of the third line
    // stops it and starts over.
    m_chapter->OnReplayButtonClick();
    // 17 frames: 12 for the first line and a few more, so that the third line is still sounding
    // when the replay comes.
    const Runs again = sounding(frames(LOW / FRAME + 5, true), gap);
    ASSERT_EQ(again.size(), 2u) << testing::PrintToString(again);
    EXPECT_EQ(again[0].first, 0);
    EXPECT_EQ(again[1].first, 1) << "the third line is being read";
    m_chapter->OnReplayButtonClick();
    // The runs are taken unfiltered here, so the first one being the low tone shows that neither
    // silence nor a rest of the third line comes before it.
    const Runs over = frames(LOW / FRAME + 2, true);
    ASSERT_GE(over.size(), 1u);
    EXPECT_EQ(over[0].first, 0) << "the replay starts with the first line, the third one stopped: "
                                << testing::PrintToString(over);
    EXPECT_NEAR(over[0].second, lowWindows, 2);

    // Closing the screen silences the line being read (after the device's few milliseconds of
    // fading out).
    m_chapter->OnReplayButtonClick();
    // One frame is enough to have the first line sounding, three windows of it, before the screen
    // is closed.
    EXPECT_EQ(frames(1, true), (Runs{{0, 3}}));
    m_chapter->OnDoneButtonClick();
    // Rendered straight from the mixer with no further update of the screen, so the silence has to
    // come from the done button itself.
    const std::vector<int16_t> closed = CSoundLoopback::Render(mixer, FRAME);
    EXPECT_LT(CSoundLoopback::Rms(closed, 0, FRAME / 3), 20.0) << "the done button stops the narration";
    EXPECT_EQ(m_chapter->m_nNarrationIndex, -1);
}

// The picture steps on every 422 updates, and one step after the last picture shows nothing new
// before the round starts again. With two pictures that gives 422 PICA, 844 PICB, 1266 no change
// and 1688 PICA.
TEST_F(ChapterScreen, TheEpiloguesPicturesChangeOnTheFrameTheirCountPasses420) {
    ServeText("EPILOG", "*EPIPIC", {1, 2, 3}, -1, {"PICA", "PICB", "*EPIPIC"});
    m_chapter->StartTextScreen(CResRef("EPILOG"));
    ASSERT_EQ(m_chapter->m_lImages.GetCount(), 2) << "a cell of the default value is no picture";
    std::vector<std::pair<int, std::string>> changes;
    // The picture shown at the start is the table's own, so the first change recorded is the one
    // to PICA.
    std::string last = Global("epilogueImage");
    // Frames are counted from 1, and 1690 of them reach just past the fourth step at 1688.
    for (int frame = 1; frame <= 422 * 4 + 2; ++frame) {
        m_chapter->TimerAsynchronousUpdate();
        const std::string now = Global("epilogueImage");
        // Only changes are recorded, so a step that set the same picture again would not show up
        // here.
        if (now != last) changes.emplace_back(frame, now);
        last = now;
    }
    EXPECT_EQ(changes, (std::vector<std::pair<int, std::string>>{{422, "PICA"}, {844, "PICB"}, {1688, "PICA"}}))
        << "a step past the last picture shows nothing new";
}

TEST_F(ChapterScreen, ADreamGivesItsAbilityAndReturnsToWhereTheRestWas) {
    // The table's name ends in the dream's number, 2. Its GOOD_POWER row names the ability to be
    // given, which the reputation of 12 set below selects.
    Serve("DRMTXT2", TYPE_2DA, "2DA V1.0\n*\n          0\nSWITCH    DEFAULT\nDEFAULT   1\nGOOD_POWER SPDREAM\n");
    CSpellFile dream = OneEffect(INNATE, 1);
    ServeSpell("SPDREAM", dream);
    SetGlobal(CVanGame::DREAM_GLOBAL, 2);
    m_game->m_nReputation = 12 * CVanGame::REPUTATION_MULTIPLIER;
    Run("backgrounds = ''");
    ASSERT_EQ(m_chapter->StartDream(0, CString()), 1);
    EXPECT_EQ(Global("backgrounds"), "52 ");
    EXPECT_EQ(std::string(m_chapter->m_text.GetResRefStr()), "DRMTXT2");
    m_chapter->OnDoneButtonClick();
    // An index of -1 would mean the leader does not know the ability. It is looked up at level 0
    // because the levels count from 0 and the spell is of level 1.
    EXPECT_NE(m_leader->GetKnownSpellIndexInnate(CResRef("SPDREAM"), 0), -1) << "the dream's ability";
    EXPECT_EQ(Active(), m_app->m_pEngineWorld);
    // No table is served for a ninth dream: the start returns 0 and the world stays active.
    SetGlobal(CVanGame::DREAM_GLOBAL, 9);
    EXPECT_EQ(m_chapter->StartDream(0, CString()), 0) << "no such dream";
    EXPECT_EQ(Active(), m_app->m_pEngineWorld);
}

TEST_F(ChapterScreen, WithoutTheChapterVariableNoDreamComes) {
    // The table of dream 0 is there, so a missing table cannot be the reason for the -1 expected
    // below.
    Serve("DRMTXT0", TYPE_2DA, "2DA V1.0\n*\n        0\nSWITCH  DEFAULT\nDEFAULT 1\n");
    // The case is a variable that does not exist at all, which is not the same as one that holds
    // 0.
    ASSERT_EQ(m_game->m_variables.FindKey(CVanGame::CHAPTER_GLOBAL), nullptr);
    for (int start : {0, 1, 5}) {
        int dream = start;
        // The index is passed by reference and overwritten, hence a fresh copy of each start
        // value.
        CScreenChapter::GetNextDreamIndex(dream);
        EXPECT_EQ(dream, -1) << start;
    }
}

// In an open session the done button does not close the text but puts up the waiting menu. The
// asynchronous update then watches the session, and the first one to find it closed takes the menu
// down and goes to the world.
TEST_F(ChapterScreen, APlayerWaitingForTheHostGoesOnWhenTheSessionCloses) {
    ServeText("CHTEST", "0", {1, 2});
    m_app->m_cNetwork.m_bSessionOpen = 1;
    m_chapter->StartTextScreen(CResRef("CHTEST"));
    m_chapter->OnDoneButtonClick();
    EXPECT_TRUE(MenuShown("CHAPTER_WAITING_FOR_PROVIDER"));
    for (int frame = 0; frame < 3; ++frame)
        m_chapter->TimerAsynchronousUpdate();
    EXPECT_EQ(Active(), m_chapter) << "the host has not completed";
    m_app->m_cNetwork.m_bSessionOpen = 0;
    m_chapter->TimerAsynchronousUpdate();
    EXPECT_EQ(Active(), m_app->m_pEngineWorld);
    EXPECT_FALSE(MenuShown("CHAPTER_WAITING_FOR_PROVIDER"));
}

} // namespace

// A text that comes up in a fight ends the battle music behind it (the area's music goes back to
// the time of day); closing it ends a conversation that was running, whichever machine led it,
// and hides the pointer in a cut scene.
TEST_F(ChapterScreen, TheTextEndsTheBattleMusicAndClosingItEndsTheConversation) {
    ServeText("CHTEST", "*", {1, 2});
    CScreenWorld* world = m_app->m_pEngineWorld;
    ASSERT_EQ(m_game->GetVisibleArea(), m_area);
    // A counter above 0 is a fight: it is cut to 0 and the song goes back to the time of day. At
    // -20 or 0 both counter and song stay. Of the input modes only the two dialog ones are ended;
    // the cut scene's stays and hides the pointer.
    const struct {
        int32_t battle;
        int32_t battleAfter;
        int16_t songAfter;
        uint32_t mode;
        uint32_t modeAfter;
        bool pointerShown;
    } cases[] = {
        {100, 0, CGameArea::SONG_TIME_OF_DAY, CGameSave::INPUT_MODE_DIALOG, CGameDialogSprite::INPUT_MODE_NONE, true},
        {1, 0, CGameArea::SONG_TIME_OF_DAY, CGameSave::INPUT_MODE_DIALOG_WATCHED, CGameDialogSprite::INPUT_MODE_NONE,
         true},
        {-20, -20, 3, CGameSave::INPUT_MODE_CUTSCENE_LIGHT, CGameSave::INPUT_MODE_CUTSCENE_LIGHT, false},
        {0, 0, 3, CGameSave::INPUT_MODE_ALL, CGameSave::INPUT_MODE_ALL, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.battle);
        m_app->SelectEngine(world);
        m_area->m_battleSongCounter = c.battle;
        // Song 3 is only a mark, to see whether the start of the text changed the song.
        m_area->m_nCurrentSong = 3;
        m_game->m_cGameSave.m_inputMode = c.mode;
        world->m_bLeadingDialog = 1;
        m_chapter->StartChapter(CResRef("CHTEST"));
        ASSERT_EQ(Active(), m_chapter);
        EXPECT_EQ(m_area->m_battleSongCounter, c.battleAfter);
        EXPECT_EQ(m_area->m_nCurrentSong, c.songAfter);
        m_chapter->OnDoneButtonClick();
        EXPECT_EQ(Active(), world);
        EXPECT_EQ(m_game->m_cGameSave.m_inputMode, c.modeAfter);
        // The flag is raised before each case and must be cleared just where a conversation was
        // ended, which is where the expected mode differs from the one set.
        EXPECT_EQ(world->m_bLeadingDialog, c.modeAfter == c.mode ? 1 : 0);
        ASSERT_NE(m_app->m_pObjectCursor, nullptr);
        EXPECT_EQ(m_app->m_pObjectCursor->m_bVisible != 0, c.pointerShown);
        // The cut scene case leaves the pointer hidden, so it is shown again before the next case
        // checks it.
        m_app->m_pObjectCursor->m_bVisible = 1;
    }
    m_game->m_cGameSave.m_inputMode = CGameSave::INPUT_MODE_ALL;
    world->m_bLeadingDialog = 0;
}

// A chapter's text ends a new game's black hold of the world screen: the world shows when the
// text closes.
TEST_F(ChapterScreen, AChapterEndsANewGamesHoldOfTheWorld) {
    ServeText("CHTEST", "*", {1, 2});
    CScreenWorld* world = m_app->m_pEngineWorld;
    world->m_bNewGameHold = 1;
    m_chapter->StartChapter(CResRef("CHTEST"));
    ASSERT_EQ(Active(), m_chapter);
    // The hold has to be gone as soon as the text starts, not only when it closes.
    EXPECT_EQ(world->m_bNewGameHold, 0);
    m_chapter->OnDoneButtonClick();
    EXPECT_EQ(Active(), world);
    EXPECT_EQ(world->m_bNewGameHold, 0);
}
