// The view's light: the colours of dawn and dusk, the global light with weather and flashes,
// the day and night tiles with their movies, thunderstorm lightning reaching creatures, the
// bolt's polyline and the message screen.
#include "area/vantorix.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "FixedPipelineWindow.h"
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "screens/vanscreenworld.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

// Packs red into the low byte and blue into bits 16 to 23, the 0x00BBGGRR order the view's colours
// use: Rgb(179, 199, 254) is 0xFEC7B3. Channels are not masked, so a value above 255 would spill
// into the next one.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

// Gives the view an area flagged for day and night, because without that flag the time-of-day
// setters leave the light alone. The 2000 x 2000 area is larger than the 640 x 480 viewport, so
// position (100, 100) lies well inside it.
class ViewLight : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        m_view = &m_area->m_cVantorix;
        m_view->m_areaType = CAreaFileHeader::TYPE_DAY_NIGHT;
        m_view->m_areaSize = CSize(2000, 2000);
        m_view->InitViewPort(CRect(0, 0, 640, 480));
        m_view->SetViewPosition(100, 100, 1);
    }
    // The night-variant area shown by the active world screen, at night.
    void NightVariantOnWorldScreen() {
        // The flags go in before SetNight, which would otherwise be judged by the old area type.
        // View and header each hold a copy, and both must agree.
        m_view->m_areaType = CAreaFileHeader::TYPE_DAY_NIGHT | CAreaFileHeader::TYPE_EXTENDED_NIGHT;
        m_area->m_header.m_areaType = m_view->m_areaType;
        m_app->m_pActiveEngine = m_app->m_pEngineWorld;
        m_view->SetNight();
    }
    // Counts the queued spell actions, then empties the queue, so a call reports just the strikes
    // since the queue was last dropped. The messages are read before DropMessages because the loop
    // uses pointers to them.
    int QueuedStrikes() {
        int strikes = 0;
        for (CMessageAddAction* message : Queued<CMessageAddAction>())
            strikes += message->m_action.m_actionId == CAIAction::REALLYFORCESPELL ? 1 : 0;
        DropMessages();
        return strikes;
    }
    // Points at the view that is a member of m_area; the fixture does not own it and must not
    // delete it.
    CVantorix* m_view = nullptr;
};

} // namespace

// Each half of the transition is its own blend with 128 as the shared middle. Integer division
// truncates, so 127 lands just short of the middle colour, and 255, only 127 steps into the second
// half, leaves the moving channels at 254.
TEST_F(ViewLight, DawnAndDuskStepTheTimeOfDayColourBetweenNightAndDay) {
    const struct {
        bool dawn;
        uint8_t intensity;
        uint32_t colour;
    } cases[] = {
        {true, 0, CVantorix::RGB_NIGHT_COLOR},
        {true, 127, Rgb(179, 199, 254)},
        {true, 128, CVantorix::RGB_PRIMEDAWN_COLOR},
        {true, 255, Rgb(254, 254, 255)},
        {false, 255, Rgb(255, 254, 254)},
        {false, 128, CVantorix::RGB_PRIMEDUSK_COLOR},
        {false, 127, Rgb(253, 199, 200)},
        {false, 0, CVantorix::RGB_NIGHT_COLOR},
    };
    for (const auto& c : cases) {
        // The cast to int matters: a uint8_t would be streamed as a character, not as a number.
        SCOPED_TRACE(testing::Message() << (c.dawn ? "dawn " : "dusk ") << int(c.intensity));
        if (c.dawn)
            m_view->SetDawn(c.intensity, 0);
        else
            m_view->SetDusk(c.intensity, 0);
        EXPECT_EQ(m_view->m_rgbTimeOfDay, c.colour);
        EXPECT_EQ(m_view->m_nDayWeight, c.intensity);
    }
    // The rain tint follows: night's at the start of the dawn, the half-way tint at its middle.
    m_view->SetDawn(0, 0);
    EXPECT_EQ(m_view->m_rgbRainColor, CVantorix::RGB_NIGHT_RAINCOLOR);
    m_view->SetDawn(128, 0);
    EXPECT_EQ(m_view->m_rgbRainColor, CVantorix::RGB_PRIMEDAWN_RAINCOLOR);

    // An area without the day/night flag keeps its light.
    m_view->SetDay();
    // The flag is cleared only after SetDay has run, so the dusk and night calls below start from
    // a known day state that they must leave untouched.
    m_view->m_areaType = 0;
    m_view->SetDusk(10, 0);
    m_view->SetNight();
    EXPECT_EQ(m_view->m_rgbTimeOfDay, CVantorix::RGB_DAY_COLOR);
    EXPECT_EQ(m_view->m_nLightState, CVantorix::MODE_DAY);
}

// Works per channel: take the smaller of weather and time of day, then add the flash. With weather
// at 150 in full day, a flash of 100 gives 250, and one of 150 would give 300 and is held at 255.
TEST_F(ViewLight, GlobalLightIsTheDarkerOfWeatherAndTimeOfDayPlusTheFlash) {
    m_view->SetDay();
    m_view->SetCurrentWeather(Rgb(150, 150, 150), 1, 4, 0);
    EXPECT_EQ(m_view->GetGlobalLighting(0), Rgb(150, 150, 150));
    m_view->m_nLightningBrightness = Rgb(100, 100, 100);
    EXPECT_EQ(m_view->GetGlobalLighting(0), Rgb(250, 250, 250));
    m_view->m_nLightningBrightness = Rgb(150, 150, 150);
    EXPECT_EQ(m_view->GetGlobalLighting(0), Rgb(255, 255, 255)) << "each channel stops at 255";

    m_view->m_nLightningBrightness = 0;
    m_view->SetNight();
    // Red and green come from the night colour, which is below the weather's 150; blue stays at
    // the weather's 150 because night's blue is not lower.
    EXPECT_EQ(m_view->GetGlobalLighting(0), Rgb(100, 100, 150));
    // Passing 1 asks for the light on night tiles: the night colour is left out and only the
    // weather's 150 remains.
    EXPECT_EQ(m_view->GetGlobalLighting(1), Rgb(150, 150, 150)) << "night tiles are dark already";

    // The mode lives on this function's stack while the application points at it, so the pointer
    // has to be cleared before the test returns. Only EXPECT checks follow, so a failure cannot
    // skip that reset.
    CVidMode mode(640, 480, false, false);
    m_app->m_cVideo.m_pCurrentVidMode = &mode;
    m_area->m_header.m_areaType = CAreaFileHeader::TYPE_DAY_NIGHT;
    m_game->m_worldTimer.m_gameTime = CTimerWorld::TIME_NIGHT + 100;
    m_area->OnActivation();
    EXPECT_EQ(mode.GetGlobalTintColor(), Rgb(100, 100, 150)) << "activation lights the video mode";
    m_app->m_cVideo.m_pCurrentVidMode = nullptr;
}

// The switch point is 128: intensity 100 is still night, 130 is past the middle. The second
// argument says whether a movie may be played.
TEST_F(ViewLight, DawnInANightVariantAreaReadiesItsMovieOnceOrSwitchesAtOnceWithoutIt) {
    NightVariantOnWorldScreen();
    CScreenWorld* world = m_app->m_pEngineWorld;

    // The first half keeps the night tiles.
    m_view->SetDawn(100, 1);
    EXPECT_EQ(m_view->m_nLightState, CVantorix::MODE_NIGHT);

    // No "NITEDAY": the tiles turn to day at once.
    m_view->SetDawn(130, 1);
    EXPECT_EQ(m_view->m_nLightState, CVantorix::MODE_DAY);
    EXPECT_EQ(m_view->m_nTargetLightState, CVantorix::MODE_DAY);
    EXPECT_EQ(world->m_bPendingDawnMovie, 0);
    EXPECT_EQ(m_view->m_nDayWeight, 130);

    // With the movie the world screen plays it and finishes the switch afterwards.
    Serve("NITEDAY", 1023, "movie");
    // Going back to night begins a new transition; the view is in day mode from the step above,
    // and a dawn from there would have no switch left to make.
    m_view->SetNight();
    m_view->SetDawn(130, 1);
    EXPECT_EQ(world->m_pendingMovie, CResRef("NITEDAY"));
    EXPECT_EQ(world->m_bPendingDawnMovie, 1);
    EXPECT_EQ(m_view->m_bMovieRequested, 1);
    EXPECT_EQ(m_view->m_nLightState, CVantorix::MODE_NIGHT) << "the movie covers the switch";
    // Emptied by hand so that a second request at intensity 131 would be visible. The name staying
    // empty shows that the later step did not ready the movie again.
    world->m_pendingMovie = CResRef();
    m_view->SetDawn(131, 1);
    EXPECT_FALSE(world->m_pendingMovie.IsValid()) << "readied once per transition";

    // Without a movie allowed, or in a cut scene, the tiles switch at once.
    for (int cutScene = 0; cutScene < 2; ++cutScene) {
        m_view->SetNight();
        m_game->m_bInCutSceneMode = static_cast<uint8_t>(cutScene);
        m_view->SetDawn(200, cutScene == 0 ? 0 : 1);
        EXPECT_EQ(m_view->m_nLightState, CVantorix::MODE_DAY) << cutScene;
        EXPECT_EQ(m_view->m_bMovieRequested, 0) << cutScene;
    }
    m_game->m_bInCutSceneMode = 0;
}

TEST_F(ViewLight, DuskWithoutItsMovieTurnsToNightAtOnce) {
    NightVariantOnWorldScreen();
    m_view->SetDay();
    // Dusk counts downwards, so 200 is still in its first half and keeps the day tiles, while 100
    // is below the middle and switches.
    m_view->SetDusk(200, 1);
    EXPECT_EQ(m_view->m_nLightState, CVantorix::MODE_DAY);
    m_view->SetDusk(100, 1);
    EXPECT_EQ(m_view->m_nLightState, CVantorix::MODE_NIGHT);
    EXPECT_EQ(m_view->m_bMovieRequested, 0);
    // Integer arithmetic as in the blend: red is 100 + 15500 / 128 = 221, green is 100 + 2500 / 32
    // = 178, blue stays at 200. The factor 25 / 32 is 100 / 128 reduced.
    EXPECT_EQ(m_view->m_rgbTimeOfDay, Rgb(100 + 155 * 100 / 128, 100 + 25 * 100 / 32, 200));

    // Served only now, so the steps above ran without the movie. With it present the same dusk
    // leaves the day tiles in place and hands the switch to the world screen.
    Serve("DAYNITE", 1023, "movie");
    m_view->SetDay();
    m_view->SetDusk(100, 1);
    EXPECT_EQ(m_app->m_pEngineWorld->m_bPendingDuskMovie, 1);
    EXPECT_EQ(m_view->m_nLightState, CVantorix::MODE_DAY);
}

// The last weather argument is the density, here 0, so no flash may start by itself. CallLightning
// only files a request; the next UpdateLightning consumes it and starts flash and bolt.
TEST_F(ViewLight, WithoutDensityNothingStrikesButACalledBoltFlashesAndLasts) {
    m_view->SetCurrentWeather(0xFFFFFF, 1, 4, 0);
    for (int tick = 0; tick < 2000; ++tick) {
        m_view->UpdateLightning();
        ASSERT_EQ(m_view->m_nFlashCountdown, 0) << tick;
    }
    m_view->CallLightning(300, 250);
    m_view->UpdateLightning();
    EXPECT_GT(m_view->m_nFlashCountdown, 0);
    EXPECT_EQ(m_view->m_rgbLightningColor, CVantorix::RGB_DAY_COLOR);
    EXPECT_EQ(m_view->m_bLightningStrike, 0);
    // Starts at 1 because the update above already used one tick of the bolt. The limit of 100
    // makes a bolt that never ends fail the check below instead of hanging the test.
    int active = 1;
    while (m_view->m_bBoltActive != 0 && active < 100) {
        m_view->UpdateLightning();
        ++active;
    }
    EXPECT_EQ(active, CVantorix::BOLT_TICKS - 1) << "the countdown ends the bolt at 1";
    EXPECT_EQ(m_view->m_nLightningBrightness, 0u) << "the flash is over too";
    EXPECT_EQ(m_view->m_rgbLightningColor, m_view->m_rgbRainColor);
}

TEST_F(ViewLight, DensityGivesTheRhythmOfStrikes) {
    const struct {
        int density;
        int maxGap; // the longest countdown the density picks, plus a flash
    } cases[] = {{192, 45 + 199 + 20}, {128, 100 + 699 + 20}, {64, 150 + 999 + 20}};
    // A gap runs from the start of one flash to the start of the next, so it includes the flash
    // itself. For density 192 the limit is 45 + 199 + 20 = 264 ticks, which over 6000 ticks
    // demands at least 22 flashes; density 128 demands 7 and density 64 demands 5.
    for (const auto& c : cases) {
        m_view->SetCurrentWeather(0xFFFFFF, 1, 8, c.density);
        int flashes = 0;
        int gap = 0;
        int longest = 0;
        bool lit = false;
        for (int tick = 0; tick < 6000; ++tick) {
            m_view->UpdateLightning();
            const bool now = m_view->m_nFlashCountdown > 0;
            // Counts only the change from dark to lit, so a flash lasting several ticks is one
            // flash.
            if (now && !lit) {
                ++flashes;
                longest = std::max(longest, gap);
                gap = 0;
            }
            ++gap;
            lit = now;
        }
        EXPECT_GE(flashes, 6000 / c.maxGap) << c.density;
        EXPECT_LE(longest, c.maxGap) << c.density;
    }
}

// First shows that the area can hit the creature at all; otherwise the zero counts further down
// would prove nothing. Then the option and the thunder's volume are varied one at a time.
TEST_F(ViewLight, LoudThunderStrikesACreatureOfTheAreaOnlyWithTheWeatherOptionOn) {
    // Strikes are drawn at random: start from a known sequence, not whatever earlier tests left.
    std::srand(1);
    CGameSprite* creature = Make<CGameSprite>(CPoint(300, 300));
    ASSERT_NE(creature, nullptr);
    ASSERT_EQ(m_area->m_lVertSortFront.GetCount(), 1);
    // The spell is cast on behalf of the area's script object.
    m_area->m_areaAIId = Make<CScriptedObject>()->m_id;
    // Creating the objects may have queued messages of its own; the count must start from an empty
    // queue.
    DropMessages();
    for (int i = 0; i < 20; ++i)
        m_area->OnLightningStrike();
    ASSERT_GT(QueuedStrikes(), 0) << "the area hands its strikes to the creature";
    m_view->SetCurrentWeather(0xFFFFFF, 1, 12, 0);
    m_view->m_nStrikeProbability = 255;
    for (uint32_t weather : {1u, 0u}) {
        m_game->m_options.m_bWeatherEnabled = weather;
        DropMessages();
        for (int i = 0; i < 40; ++i) {
            m_view->CallLightning(300, 300);
            m_view->UpdateLightning();
            EXPECT_GT(m_view->m_nThunderVolume, 85);
        }
        if (weather != 0)
            EXPECT_GT(QueuedStrikes(), 0);
        else
            EXPECT_EQ(QueuedStrikes(), 0);
    }
    // Quiet thunder (no rain) strikes no one.
    m_game->m_options.m_bWeatherEnabled = 1;
    m_view->SetCurrentWeather(0xFFFFFF, 1, 0, 0);
    for (int i = 0; i < 40; ++i) {
        m_view->CallLightning(300, 300);
        m_view->UpdateLightning();
        EXPECT_LE(m_view->m_nThunderVolume, 49);
    }
    EXPECT_EQ(QueuedStrikes(), 0);
}

// The pending strike flag serves as the probe: it stays 1 until lightning is updated. A halted
// world timer and a time stop are tried separately, each with the other condition out of the way,
// and the last update has neither.
TEST_F(ViewLight, TheViewsUpdateRunsLightningOnlyWhileTimeRuns) {
    m_view->CallLightning(300, 300);
    m_game->m_worldTimer.m_active = 0;
    m_area->AIUpdate();
    EXPECT_EQ(m_view->m_bLightningStrike, 1);
    m_game->m_nTimeStop = 5;
    m_game->m_worldTimer.m_active = 1;
    m_area->AIUpdate();
    EXPECT_EQ(m_view->m_bLightningStrike, 1);
    m_game->m_nTimeStop = 0;
    m_area->AIUpdate();
    EXPECT_EQ(m_view->m_bLightningStrike, 0);
    EXPECT_GT(m_view->m_nFlashCountdown, 0);
}

// The longer axis sets the count: (50, 80) to (10, 0) spans 80, giving 80 / 10 + 2 = 10 points,
// and starts at (10, 0), the upper end. Two equal points still give 2 entries, start and end.
TEST_F(ViewLight, SegmentPointsRunFromTheUpperEndInStepsOfTenWithBoundedJitter) {
    const struct {
        int x1, y1, x2, y2;
    } cases[] = {{0, 0, 0, 95}, {50, 80, 10, 0}, {0, 0, 100, 3}, {5, 5, 5, 5}, {0, 40, 40, 0}, {0, 0, 7, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        tagPOINT* points = nullptr;
        // The function hands back an array through the pointer, and the caller owns it: it is
        // released with delete[] at the end of each case.
        const int count = CVantorix::GetSegmentPoints(&points, c.x1, c.y1, c.x2, c.y2);
        ASSERT_NE(points, nullptr);
        const int major = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
        EXPECT_EQ(count, major / 10 + 2);
        // Strictly less, so a line whose ends have equal height keeps the order it was given in.
        const bool swapped = c.y2 < c.y1;
        const tagPOINT first{swapped ? c.x2 : c.x1, swapped ? c.y2 : c.y1};
        const tagPOINT last{swapped ? c.x1 : c.x2, swapped ? c.y1 : c.y2};
        EXPECT_EQ(points[0].x, first.x);
        EXPECT_EQ(points[0].y, first.y);
        EXPECT_EQ(points[count - 1].x, last.x);
        EXPECT_EQ(points[count - 1].y, last.y);
        // Every inner vertex stays within the jitter of the straight line's box.
        for (int n = 1; n < count - 1; ++n) {
            // Jitter is only added, never subtracted: it reaches at most 9 past the larger
            // coordinate and nothing below the smaller one.
            EXPECT_GE(points[n].x, std::min(c.x1, c.x2));
            EXPECT_LE(points[n].x, std::max(c.x1, c.x2) + 9);
            EXPECT_GE(points[n].y, std::min(c.y1, c.y2));
            EXPECT_LE(points[n].y, std::max(c.y1, c.y2) + 9);
        }
        delete[] points;
    }
}

namespace {
// Kept outside the test because the replacement clock is a plain function pointer, and only a
// lambda without captures converts to one.
uint32_t s_lightTicks = 0;
} // namespace

// The message screen's time runs on the loop's clock and ends when it is up, also when it runs
// over the clock's wrap.
TEST_F(ViewLight, AMessageScreenOverTheClocksWrapEndsWhenItsTimeIsUp) {
    // The clock pointer is static and shared with other tests, so it is saved here and put back at
    // the end.
    uint32_t (*saved)() = CQuorin::m_pfnGetTicks;
    CQuorin::m_pfnGetTicks = [] { return s_lightTicks; };
    // The clock starts 2000 ticks before its largest value. After 2500 ticks it reads 499 and the
    // screen must still stand; after 5000 it reads 2999, less than at the start, and the screen
    // must be gone on that very tick.
    s_lightTicks = 0xFFFFFFFFu - 2000;
    m_view->SetMessageScreen(1234, 5000);
    for (const uint32_t after : {1u, 2500u, 4999u}) {
        s_lightTicks = 0xFFFFFFFFu - 2000 + after;
        m_view->AIUpdate();
        EXPECT_EQ(CVantorix::m_bRenderMessage, 1) << after;
    }
    s_lightTicks = 0xFFFFFFFFu - 2000 + 5000;
    m_view->AIUpdate();
    EXPECT_EQ(CVantorix::m_bRenderMessage, 0);
    CQuorin::m_pfnGetTicks = saved;
}

TEST_F(ViewLight, MessageScreenEndsAtItsTimeOrStaysUntilRemoved) {
    m_view->SetMessageScreen(1234, 5000);
    EXPECT_EQ(CVantorix::m_bRenderMessage, 1);
    // Allows a second of slack, since the real clock moves on between setting the screen and this
    // check.
    EXPECT_GE(CVantorix::m_nMsgScrnEndTime, static_cast<int64_t>(SDL_GetTicks()) + 4000);
    m_view->AIUpdate();
    EXPECT_EQ(CVantorix::m_bRenderMessage, 1);
    // Moves the shared end time into the past rather than waiting five seconds for it.
    CVantorix::m_nMsgScrnEndTime = static_cast<int64_t>(SDL_GetTicks()) - 1;
    m_view->AIUpdate();
    EXPECT_EQ(CVantorix::m_bRenderMessage, 0);
    EXPECT_EQ(CVantorix::m_nMsgScrnEndTime, -1);

    // Rendering passes the text number on through a Lua global, so a Lua state must exist. An
    // earlier test may already have created one, and it is reused.
    if (g_lua == nullptr) {
        ASSERT_EQ(bootstrapLua(), LUA_OK);
    }
    // A duration of 0xFFFFFFFF means no end time: the AIUpdate below leaves the screen up, and
    // rendering still reports it.
    m_view->SetMessageScreen(CResRef("NOPIC"), 77, 0xFFFFFFFF);
    EXPECT_FALSE(m_view->m_messagePicture.IsValid()) << "a missing picture shows none";
    m_view->AIUpdate();
    EXPECT_EQ(m_view->RenderMessageScreen(nullptr), CVantorix::RENDER_MESSAGESCREEN);
    lua_getglobal(g_lua, CVantorix::MESSAGE_SCREEN_TEXT);
    EXPECT_EQ(lua_tointeger(g_lua, -1), 77);
    // lua_getglobal pushed the value onto the shared Lua stack; popping it leaves the stack as it
    // was found.
    lua_pop(g_lua, 1);

    // A text of -1 hides it; a new view starts without one.
    m_view->m_nMessageText = 0xFFFFFFFF;
    EXPECT_EQ(m_view->RenderMessageScreen(nullptr), 0);
    EXPECT_EQ(CVantorix::m_bRenderMessage, 0);
    // Shown first so that constructing the second view has something to clear: the flag is static,
    // and the constructor resets it for all views.
    m_view->SetMessageScreen(5, 0xFFFFFFFF);
    CVantorix other;
    EXPECT_EQ(CVantorix::m_bRenderMessage, 0);
}

namespace {

using fixedwindow::SIZE;

// A hidden 64 x 64 window with the renderer on it, the virtual screen 1:1 on its pixels.
class BoltDraw : public testing::Test {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE)); }
    void TearDown() override { m_window.Close(); }
    // The frame as drawn, bottom row first; the pixel at (x, y) from the top, 0x00BBGGRR.
    static std::vector<uint32_t> Frame() { return ReadFrame(SIZE); }
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return FramePixel(frame, SIZE, x, y); }
    CFixedPipelineWindow m_window;
    // A view of its own, attached to no area or viewport. The tests here call only RenderLightning
    // on it, which gets its clip, end points and colours as arguments.
    CVantorix m_view;
};

} // namespace

TEST_F(BoltDraw, TheBoltIsACoreInsideWiderBandsAndStaysInsideItsClip) {
    // Fixes the random jitter so that the pixel counts below are repeatable.
    srand(7);
    CRect clip(0, 0, 40, 40);
    m_view.RenderLightning(clip, 20, 0, 20, 60, CVantorix::BOLT_CORE_COLOR, CVantorix::BOLT_MIDDLE_COLOR,
                           CVantorix::BOLT_OUTER_COLOR);
    const std::vector<uint32_t> frame = Frame();
    int core = 0, middle = 0, outer = 0, outside = 0;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            // Pixels are matched by exact colour, so a blended one would count for no band. The
            // bolt aims at y 60 but the clip ends at 40, which leaves about 40 rows for the
            // minimum of 30 core pixels.
            const uint32_t pixel = At(frame, x, y);
            if (pixel == 0) continue;
            if (x > 40 + 3 || y > 40 + 3) ++outside; // a band may reach past a clipped end
            core += pixel == CVantorix::BOLT_CORE_COLOR ? 1 : 0;
            middle += pixel == CVantorix::BOLT_MIDDLE_COLOR ? 1 : 0;
            outer += pixel == CVantorix::BOLT_OUTER_COLOR ? 1 : 0;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GE(core, 30) << "the core runs the clipped length";
    EXPECT_GE(middle, 2 * 30) << "a band each side of the core";
    EXPECT_GE(outer, 2 * 30);
}

// A target 3 pixels below the top leaves no room for jitter: rand() % 0 is never taken.
TEST_F(BoltDraw, AShortBoltIsDrawnStraight) {
    CRect clip(0, 0, SIZE - 1, SIZE - 1);
    m_view.RenderLightning(clip, 10, 0, 10, 3, CVantorix::BOLT_CORE_COLOR, CVantorix::BOLT_MIDDLE_COLOR,
                           CVantorix::BOLT_OUTER_COLOR);
    const std::vector<uint32_t> frame = Frame();
    // Across the bolt: outer, middle, core, middle, outer, centred on x 10.
    std::vector<uint32_t> across;
    // The value -1 means no lit pixel found yet; afterwards these hold the left and right edges of
    // the bolt on row 1.
    int first = -1, last = -1;
    for (int x = 0; x < 24; ++x) {
        const uint32_t pixel = At(frame, x, 1);
        if (pixel == 0) continue;
        if (first < 0) first = x;
        last = x;
        // Collapses runs of one colour into a single entry, so the comparison checks the order of
        // the bands and not their widths.
        if (across.empty() || across.back() != pixel) across.push_back(pixel);
    }
    EXPECT_EQ(across, (std::vector<uint32_t>{CVantorix::BOLT_OUTER_COLOR, CVantorix::BOLT_MIDDLE_COLOR,
                                             CVantorix::BOLT_CORE_COLOR, CVantorix::BOLT_MIDDLE_COLOR,
                                             CVantorix::BOLT_OUTER_COLOR}));
    EXPECT_EQ(At(frame, 10, 1), CVantorix::BOLT_CORE_COLOR);
    // A difference of 5 allows at most 6 pixels from edge to edge.
    EXPECT_LE(last - first, 5);
}
