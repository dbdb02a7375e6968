// Fog: its grid, the edge emitters and the jet of the tables, the pre-warm, the key "FOG_TYPE",
// the safe limits of bad rows, a failed allocation, the texels' colour and alpha read back
// from the real drawing layer, and how the weather runs, fades, broadcasts and draws it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "FixedPipelineWindow.h"
#include "LogCapture.h"
#include "RuleTextWriters.h"
#include "WorldTest.h"
#include "area/careafile.h"
#include "area/cweather.h"
#include "net/ckorvanmessage.h"
#include "video/QuVideo.h"
#include "video/draw.h"
#include "video/drawgl.h"

namespace {

// Cell indexes run from 0 to N + 1 in both directions, so a scan of the whole field takes N + 2
// steps each way, not N.
constexpr int N = CFog::GRID;

// The tests change single settings on top of this state: an area with the weather bit, weather and
// fog both switched on, and empty fog tables. A test that calls Tables again replaces both tables,
// not only the one it gives rows for.
class WeatherFog : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        m_area->m_header.m_areaType = CAreaFileHeader::TYPE_WEATHER;
        m_game->m_pGameAreaMaster = m_area;
        m_game->m_options.m_bWeatherEnabled = 1;
        m_game->m_options.m_bEnableFog = 1;
        // With no rows at all the fog falls back to its own defaults, which have no jet; the edge
        // emitter test depends on that.
        Tables({}, {});
    }
    void TearDown() override {
        // The hook is static and outlives the fixture, so one left set would make the allocations
        // of every later test fail.
        CFog::ALLOCATION_FAILS = nullptr;
        CWorldTest::TearDown();
    }
    struct Row {
        std::string key;
        std::vector<std::string> cells;
    };
    // FOGAREA and FOGPT with these rows, loaded into the session's rule tables.
    void Tables(const std::vector<Row>& area, const std::vector<Row>& point) {
        C2DAWriter areaTable("0", {"CONTRAST", "INNER_RED", "INNER_GREEN", "INNER_BLUE", "OUTER_RED", "OUTER_GREEN",
                                   "OUTER_BLUE", "ALPHA", "PRE_DISPERSE_SECONDS"});
        for (const Row& row : area)
            areaTable.Row(row.key, row.cells);
        C2DAWriter pointTable("-1", {"AMOUNT", "DURATION", "X", "Y", "U_VEC", "V_VEC"});
        for (const Row& row : point)
            pointTable.Row(row.key, row.cells);
        Serve2DA("FOGAREA", areaTable.Text());
        Serve2DA("FOGPT", pointTable.Text());
        // Loading comes after both texts are served, since Load finds them by these names. A fog
        // reads its row in Initialize, so Tables must run before it to have an effect.
        m_game->m_ruleTables.m_fogAreaSettings.Load(CResRef("FOGAREA"));
        m_game->m_ruleTables.m_fogPointSettings.Load(CResRef("FOGPT"));
    }
    float Density(int i, int j) const { return m_fog.m_dens[CFog::Index(i, j)]; }
    // Whether any cell outside columns c0..c1 and rows r0..r1 holds density.
    bool DensityOutside(int c0, int c1, int r0, int r1) const {
        // The border indexes 0 and N + 1 are scanned too, so density that leaks to the rim is
        // caught. An empty rectangle such as columns N + 2 to -1 puts every cell outside, which
        // turns this into a test for any density at all.
        for (int j = 0; j <= N + 1; ++j)
            for (int i = 0; i <= N + 1; ++i)
                if ((i < c0 || i > c1 || j < r0 || j > r1) && Density(i, j) != 0) return true;
        return false;
    }

    CFog m_fog;
};

} // namespace

// The jet's point (516, 660) lies in cell ((516 + 164) / 68, (660 + 700) / 68) = (10, 20); a
// capture puts its amount on the 4 x 4 cells from (8, 18) and nothing elsewhere.
TEST_F(WeatherFog, AJetFeedsItsSixteenCellsForItsDurationOnly) {
    // Amount 7 for a duration of 3, with both velocity cells 0, so nothing carries the density
    // away and the first capture leaves exactly 7 in each cell.
    Tables({}, {{"AR0100", {"7", "3", "516", "660", "0", "0"}}});
    m_fog.Initialize(CPoint(), CRect(), m_area, false);
    ASSERT_EQ(m_fog.m_bInitialized, 1);
    ASSERT_EQ(m_fog.m_bJet, 1);
    EXPECT_EQ(m_fog.m_jetCell, CPoint(10, 20));
    m_fog.FogUpdate(0, m_area);
    EXPECT_EQ(m_fog.m_nCaptures, 1);
    // The two opposite corners of the block: it runs from two cells before the jet cell to one
    // after it, so 10 gives columns 8 to 11 and 20 gives rows 18 to 21.
    EXPECT_FLOAT_EQ(Density(8, 18), 7.0f);
    EXPECT_FLOAT_EQ(Density(11, 21), 7.0f);
    EXPECT_FALSE(DensityOutside(8, 11, 18, 21));
    EXPECT_EQ(m_fog.m_latest, m_fog.m_dens) << "the capture keeps the density";

    m_fog.FogUpdate(5, m_area); // capture 2: still inside the duration of 3
    const float afterSecond = Density(9, 19);
    m_fog.FogUpdate(10, m_area); // capture 3: only the decay
    // Had the jet still emitted in this capture, the cell would have gained up to 7 instead of
    // losing exactly one decay step.
    EXPECT_FLOAT_EQ(Density(9, 19), afterSecond - CFog::CAPTURE_DECAY);
}

TEST_F(WeatherFog, AJetOfDurationZeroNeverEmitsAndTheFogStaysEmpty) {
    Tables({}, {{"AR0100", {"7", "0", "516", "660", "0", "0"}}});
    m_fog.Initialize(CPoint(), CRect(), m_area, false);
    // Of the update numbers 0 to 49, one in five makes a capture (0, 5, 10 and so on), hence the
    // 10 expected below.
    for (int k = 0; k < 50; ++k)
        m_fog.FogUpdate(k, m_area);
    EXPECT_EQ(m_fog.m_nCaptures, 10);
    EXPECT_FALSE(DensityOutside(N + 2, -1, N + 2, -1)) << "no cell holds density";
}

// Points whose jet cells would leave the grid are dropped with a log line; the edges emit.
TEST_F(WeatherFog, AJetOutsideTheGridIsDroppedAndTheEdgesEmitInstead) {
    // The limits follow from the block of four cells. x = -28 gives (-28 + 164) / 68 = 2, whose
    // block starts at cell 0, while -29 gives 1 and would start at -1. x = 5343 gives 80, whose
    // block ends at 81, while 5344 gives 81 and would end at 82. The y values do the same with 700
    // in place of 164.
    const struct {
        const char* x;
        const char* y;
        bool kept;
    } cases[] = {{"-28", "-564", true},  {"5343", "4807", true}, {"-29", "660", false},
                 {"5344", "660", false}, {"516", "-565", false}, {"516", "4808", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x) + "," + c.y);
        Tables({}, {{"AR0100", {"7", "100", c.x, c.y, "0", "0"}}});
        // A fresh capture for each case, so the line logged for one dropped point cannot count for
        // the next.
        CLogCapture log;
        m_fog.Initialize(CPoint(), CRect(), m_area, false);
        EXPECT_EQ(m_fog.m_bJet, c.kept ? 1 : 0);
        EXPECT_EQ(log.HasPart("outside the fog"), !c.kept);
        m_fog.FogUpdate(0, m_area);
        // Column 77 is the last edge emitter, 1 + 4 * 19. The kept jets at cells 2 and 80 cover
        // columns 0 to 3 and 78 to 81, so density here can come only from the edges.
        EXPECT_FLOAT_EQ(Density(77, N), c.kept ? 0.0f : CFog::SOURCE_DENSITY);
    }
}

TEST_F(WeatherFog, WithoutAJetTheTopAndBottomRowsEmitEveryFourthCellAndASwirlStaysInside) {
    m_fog.Initialize(CPoint(), CRect(), m_area, false);
    EXPECT_EQ(m_fog.m_bJet, 0);
    m_fog.FogUpdate(0, m_area);
    // The emitters sit in columns 1, 5, 9 and so on up to 77, in the first and the last row alike.
    for (int k = 0; k < 20; ++k) {
        EXPECT_FLOAT_EQ(Density(1 + 4 * k, 1), CFog::SOURCE_DENSITY) << k;
        EXPECT_FLOAT_EQ(Density(1 + 4 * k, N), CFog::SOURCE_DENSITY) << k;
    }
    EXPECT_FLOAT_EQ(m_fog.m_v[CFog::Index(5, N)], -200.0f);
    // Column 1 belongs to both the bottom row and the corner jet. Whichever is written last wins,
    // so swapping the two steps would leave -200 here.
    EXPECT_FLOAT_EQ(m_fog.m_v[CFog::Index(1, N)], 1000.0f) << "the corner jet comes after the bottom row";
    // Column 2 lies between the emitters at 1 and 5 and is still empty after a single capture.
    EXPECT_FLOAT_EQ(Density(2, 1), 0.0f);
    // Each pass runs update numbers 0 to 4, which hold one capture, so the random start point is
    // checked after each of 40 captures.
    for (int capture = 0; capture < 40; ++capture) {
        for (int p = 0; p < 5; ++p)
            m_fog.FogUpdate(p, m_area);
        EXPECT_GE(CFog::randStartX, 1);
        EXPECT_LE(CFog::randStartX, N - 1);
        EXPECT_GE(CFog::randStartY, 1);
        EXPECT_LE(CFog::randStartY, N - 1);
    }
}

TEST_F(WeatherFog, ThePreWarmRunsThirtyUpdatesPerSecondWithinItsLimit) {
    // Ten seconds make 10 * 30 = 300 updates, and every fifth is a capture, which gives 60.
    // Negative and zero times run none, and a huge time is cut to PRE_DISPERSE_MAX so that loading
    // an area cannot stall on it.
    const struct {
        const char* seconds;
        int captures;
    } cases[] = {{"-3", 0}, {"0", 0}, {"10", 60}, {"100000", CFog::PRE_DISPERSE_MAX * 30 / 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        Tables({{"AR0100", {"-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1", c.seconds}}}, {});
        m_fog.Initialize(CPoint(), CRect(), m_area, true);
        EXPECT_EQ(m_fog.m_nCaptures, c.captures);
        // The same fog object is set up again, so this also shows that Initialize starts the
        // capture count from 0 and does not add to the last run.
        m_fog.Initialize(CPoint(), CRect(), m_area, false);
        EXPECT_EQ(m_fog.m_nCaptures, 0) << "without the pre-warm";
    }
}

TEST_F(WeatherFog, FogTypeKeysEveryAreasRowsAndBadContrastIsHeldBelow259) {
    // Two rows, one under the area's name and one under the value that FOG_TYPE takes further
    // down. Only the second has a contrast that is out of range and a colour cell of -1.
    Tables({{"AR0100", {"10", "1", "2", "3", "4", "5", "6", "0.5", "0"}},
            {"3", {"300", "-1", "0", "0", "9", "9", "9", "0.25", "0"}}},
           {});
    m_fog.Initialize(CPoint(), CRect(), m_area, false);
    EXPECT_EQ(m_fog.m_contrast, 10);
    // Red is the low byte: the cells 1, 2, 3 for red, green and blue become 0x03 << 16 | 0x02 << 8
    // | 0x01.
    EXPECT_EQ(m_fog.m_innerColour, 0x030201u);
    CVariable type;
    type.SetName("FOG_TYPE");
    type.m_intValue = 3;
    // Once the variable exists its value is the row key in place of the area's name, and the next
    // Initialize picks it up.
    m_game->m_variables.AddKey(type);
    EXPECT_EQ(std::string(CFog::Key(m_area)), "3");
    CLogCapture log;
    m_fog.Initialize(CPoint(), CRect(), m_area, false);
    EXPECT_EQ(m_fog.m_contrast, CFog::CONTRAST_MAX);
    EXPECT_TRUE(log.HasPart("CONTRAST 300"));
    // One -1 is enough: green and blue are 0 in this row, yet the whole colour turns white.
    EXPECT_EQ(m_fog.m_innerColour, 0xFFFFFFu) << "a colour with a -1 is white";
    EXPECT_FLOAT_EQ(m_fog.m_alpha, 0.25f);
}

TEST_F(WeatherFog, TheContrastFactorAndTheTexelAlphaStayInRange) {
    // The factors agree with 259 * (c + 255) / (255 * (259 - c)) cut to a whole number: 200 gives
    // 117845 / 15045 = 7, and 258 gives 132867 / 255 = 521. At 259 the divisor would be 0, so 259
    // and above give the result of 258. Values below -255 give 0, as -255 does.
    const struct {
        int contrast, factor;
    } factors[] = {{85, 1}, {0, 1}, {200, 7}, {258, 521}, {259, 521}, {100000, 521}, {-255, 0}, {-100000, 0}};
    for (const auto& c : factors)
        EXPECT_EQ(CFog::ContrastFactor(c.contrast), c.factor) << c.contrast;
    // The alpha is density * alpha * factor held to 0..200: 100 * 0.85 is 85, 300 * 0.85 is 255
    // and becomes 200. 1e30 * 1e30 is infinite in float, and infinity times a factor of 0 is not a
    // number, so that last case must still come out as 0.
    const struct {
        float density, alpha;
        int factor, a;
    } alphas[] = {{0, 0.85f, 1, 0},   {100, 0.85f, 1, 85},    {300, 0.85f, 1, 200}, {100, 0.85f, 7, 200},
                  {-50, 0.85f, 1, 0}, {1e30f, 1e30f, 1, 200}, {100, 0.85f, 0, 0},   {1e30f, 1e30f, 0, 0}};
    for (const auto& c : alphas)
        EXPECT_EQ(CFog::TexelAlpha(c.density, c.alpha, c.factor), c.a) << c.density << " " << c.factor;
    // The weight goes to the first colour: red 255 * 200 / 255 = 200 (0xC8), blue 255 * 55 / 255 =
    // 55 (0x37). With weight 0 only the second colour is left.
    EXPECT_EQ(CFog::MergeColors(0x0000FF, 0xFF0000, 200), 0x3700C8u);
    EXPECT_EQ(CFog::MergeColors(0x0000FF, 0xFF0000, 0), 0xFF0000u);
}

TEST_F(WeatherFog, AFailedAllocationLeavesTheFogOffAndTheWeatherStillRuns) {
    CFog::ALLOCATION_FAILS = [] { return true; };
    CLogCapture log;
    m_fog.Initialize(CPoint(), CRect(), m_area, true);
    EXPECT_EQ(m_fog.m_bInitialized, 0);
    EXPECT_TRUE(m_fog.m_dens.empty());
    EXPECT_TRUE(log.HasPart("cannot allocate fog data"));
    // Both calls must return early on an uninitialised fog, because its density field is empty and
    // any cell access would run past the end.
    m_fog.FogUpdate(0, m_area);
    m_fog.Render(nullptr, CPoint(), CRect(0, 0, 64, 64), 0xFFFFFF);
    EXPECT_EQ(m_fog.m_nCaptures, 0);

    CWeather weather;
    weather.SetCurrentWeather(m_area, 100, CWeather::KIND_FOG);
    // The weather keeps its kind although its fog has no data, so the timing of the weather does
    // not depend on the allocation.
    EXPECT_EQ(weather.m_nWeatherType, CWeather::KIND_FOG);
    EXPECT_EQ(weather.m_fog.m_bInitialized, 0);
    m_game->m_worldTimer.m_gameTime = 101;
    weather.Update();
    EXPECT_EQ(weather.m_nWeatherType, CWeather::KIND_FOG);
}

TEST_F(WeatherFog, WithoutTheWeatherBitNothingAdvancesButTheFogStaysInitialised) {
    m_fog.Initialize(CPoint(), CRect(), m_area, false);
    // The bit is cleared only after Initialize, so the fog has its data and it is the update that
    // has to look at the area's type.
    m_area->m_header.m_areaType = 0;
    m_fog.FogUpdate(0, m_area);
    EXPECT_EQ(m_fog.m_nCaptures, 0);
    EXPECT_EQ(m_fog.m_bInitialized, 1);
}

// The weather runs the fog while the timer runs, stops it emitting in its last 500 ticks and
// frees it when the fog ends.
TEST_F(WeatherFog, TheWeatherAdvancesFadesAndEndsItsFog) {
    CWeather weather;
    const uint32_t start = 4500;
    m_game->m_worldTimer.m_gameTime = start;
    weather.SetCurrentWeather(m_area, start, CWeather::KIND_FOG);
    ASSERT_EQ(weather.m_fog.m_bInitialized, 1);
    for (int k = 0; k < 10; ++k) {
        // Both clocks are moved: the frame count paces the captures and the game time drives the
        // weather's own start and end. Ten consecutive frames hold two multiples of five, whatever
        // the count started from.
        ++g_pQuorin->m_nFrameCount;
        m_game->m_worldTimer.m_gameTime = start + 1 + static_cast<uint32_t>(k);
        weather.Update();
    }
    EXPECT_EQ(weather.m_fog.m_nCaptures, 2);
    m_game->m_worldTimer.m_active = 0;
    weather.Update();
    g_pQuorin->m_nFrameCount += 5;
    weather.Update();
    EXPECT_EQ(weather.m_fog.m_nCaptures, 2) << "the timer stands";
    m_game->m_worldTimer.m_active = 1;

    const uint32_t end = weather.m_nWeatherEndTime;
    // The limit is strict: with exactly FOG_FADE_TIME ticks left the fog still emits, and one tick
    // later it fades.
    m_game->m_worldTimer.m_gameTime = end - CWeather::FOG_FADE_TIME;
    weather.Update();
    EXPECT_EQ(weather.m_fog.m_bFading, 0);
    m_game->m_worldTimer.m_gameTime = end - CWeather::FOG_FADE_TIME + 1;
    weather.Update();
    EXPECT_EQ(weather.m_fog.m_bFading, 1);
    m_game->m_worldTimer.m_gameTime = end + 2;
    weather.Update();
    EXPECT_EQ(weather.m_nWeatherType, CWeather::KIND_NONE);
    EXPECT_EQ(weather.m_fog.m_bInitialized, 0);
}

// The host tells the other machines each start and end; a client takes a whole word from the
// host only.
TEST_F(WeatherFog, TheHostBroadcastsTheWordAndAClientTakesItFromTheHostOnly) {
    OpenSession(true);
    CWeather host;
    host.SetCurrentWeather(m_area, 100, CWeather::KIND_FOG);
    // What was sent so far, read afresh at every use.
    auto outgoing = [this]() -> const std::vector<CSentMessage>& { return SentMessages(); };
    ASSERT_FALSE(outgoing().empty());
    // A copy, because the bytes are needed again after further messages are sent and after the
    // session is opened anew as a client.
    const std::vector<uint8_t> message = outgoing().back().m_data;
    ASSERT_EQ(message.size(), 5u);
    EXPECT_EQ(message[1], CKorvanMessage::MSG_TYPE_WEATHER);
    // The weather word travels in bytes 3 and 4, low byte first, so 0x0102 would be sent as 02 01.
    EXPECT_EQ(message[3] | message[4] << 8, host.Marshal());
    host.CancelCurrentWeather(m_area, 200);
    EXPECT_EQ(outgoing().back().m_data[3], 0) << "the end is told too";

    // From here on the same process plays the client, and the host's recorded bytes are fed to its
    // handler by hand.
    OpenSession(false);
    CScreenWorld* world = m_app->m_pEngineWorld;
    const int hostSlot = m_app->m_cNetwork.FindPlayerLocationByID(HOST_PLAYER, 1);
    const int clientSlot = m_app->m_cNetwork.FindPlayerLocationByID(CLIENT_PLAYER, 1);
    // Four bytes end in the middle of the word, so the handler must refuse the message before it
    // reads byte 4.
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnWeatherBroadcast(hostSlot, message.data(), 4)) << "cut short";
    // The same complete message is refused when it comes from a client's slot, so the sender alone
    // makes the difference to the accepted call below.
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnWeatherBroadcast(clientSlot, message.data(), 5));
    EXPECT_EQ(world->m_weather.m_nWeatherType, CWeather::KIND_NONE) << "not from the host";
    EXPECT_TRUE(m_app->m_cKorvanMessage.OnWeatherBroadcast(hostSlot, message.data(), 5));
    EXPECT_EQ(world->m_weather.m_nWeatherType, CWeather::KIND_FOG);
    EXPECT_EQ(world->m_weather.m_fog.m_bInitialized, 1) << "re-seated with its fog";
}

TEST_F(WeatherFog, LeavingARainyAreaStopsRainAndWindAndArrivingStartsThemAgain) {
    CWeather weather;
    m_game->m_visibleArea = 0;
    weather.SetCurrentWeather(m_area, 100, CWeather::KIND_RAIN);
    weather.m_nWeatherLevel = CWeather::LEVEL_MEDIUM;
    weather.SetWind(CWeather::WIND_LEVEL_HEAVY, CWeather::WEATHER_TRANSITION_TIME, 1);
    weather.OnAreaChange(1);
    EXPECT_EQ(weather.m_bWindOn, 0);
    // The wind level was not set again in between, so the weather must have kept it while the wind
    // was off.
    weather.OnAreaChange(0);
    EXPECT_EQ(weather.m_bWindOn, 1);
    EXPECT_EQ(weather.m_nWindLevel, CWeather::WIND_LEVEL_HEAVY);
    m_area->m_header.m_areaType = 0;
    weather.OnAreaChange(0);
    EXPECT_EQ(weather.m_bWindOn, 0) << "shown in an area without weather";
    // The requested level is 0 both times and the area still has no weather bit; only the kind
    // differs. Rain passes 0 through, while snow raises it to a flurry.
    EXPECT_EQ(weather.MapWindLevel(0), 0);
    weather.m_nWeatherType = CWeather::KIND_SNOW;
    EXPECT_EQ(weather.MapWindLevel(0), CWeather::WIND_LEVEL_FLURRY);
}

namespace {

using fixedwindow::SIZE;

// Adds a real window to the fog fixture. Its table row has contrast 85, which gives factor 1, and
// alpha 1, so a texel's alpha equals the density up to the limit of 200.
class WeatherFogDraw : public WeatherFog {
  protected:
    void SetUp() override {
        WeatherFog::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
        DrawClear();
        // Dense fog red, thin fog blue.
        Tables({{"AR0100", {"85", "255", "0", "0", "0", "0", "255", "1", "0"}}}, {});
        m_fog.Initialize(CPoint(), CRect(), m_area, false);
    }
    void TearDown() override {
        m_window.Close();
        WeatherFog::TearDown();
    }
    // Writes the field that Render reads, so a test sets what is drawn without running any
    // captures.
    void Fill(float density) { std::fill(m_fog.m_display.begin(), m_fog.m_display.end(), density); }
    static std::vector<uint32_t> Frame() { return ReadFrame(SIZE); }
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return FramePixel(frame, SIZE, x, y); }
    // Compares red, green and blue one by one and leaves out the top byte. The margin of 3 takes
    // up rounding in the colour scaling and in the blend.
    static void ExpectNear(uint32_t actual, uint32_t expected) {
        for (int shift = 0; shift <= 16; shift += 8) {
            const int a = static_cast<int>(actual >> shift & 0xFF);
            const int e = static_cast<int>(expected >> shift & 0xFF);
            EXPECT_NEAR(a, e, 3) << std::hex << actual << " for " << expected;
        }
    }

    CFixedPipelineWindow m_window;
    CVidMode m_mode{SIZE, SIZE, false, false};
};

} // namespace

// Over black: dense fog draws at alpha 200 in the colour merged by that weight (red 200, blue
// 55), which the blend takes 200/255 of; the light colour scales every channel first.
TEST_F(WeatherFogDraw, DenseFogDrawsTheInnerColourAtAlpha200AndTheLightScalesIt) {
    const CRect clip(0, 0, SIZE, SIZE);
    Fill(1000);
    m_fog.Render(&m_mode, CPoint(1000, 1000), clip, 0xFFFFFF);
    // Red is 200 * 200 / 255 = 157 (0x9D) and blue 55 * 200 / 255 = 43 (0x2B).
    ExpectNear(At(Frame(), 32, 32), 0x2B009D);
    // The fog blends with what is already there, so without a clear the second frame would add to
    // the first.
    DrawClear();
    m_fog.Render(&m_mode, CPoint(1000, 1000), clip, 0x808080);
    // The light 0x80 halves the colour but not the alpha: red 200 becomes about 100 and ends near
    // 78 (0x4E), blue 55 becomes about 27 and ends near 21 (0x15).
    ExpectNear(At(Frame(), 32, 32), 0x15004E);
    DrawClear();
    Fill(0);
    m_fog.Render(&m_mode, CPoint(1000, 1000), clip, 0xFFFFFF);
    EXPECT_EQ(At(Frame(), 32, 32), 0u) << "no density is fully transparent";
}

TEST_F(WeatherFogDraw, AFadingFogLosesAlphaEveryFrameAndAnAreaWithoutWeatherDrawsNone) {
    const CRect clip(0, 0, SIZE, SIZE);
    Fill(1000);
    // Just above the threshold, so the loss of one frame takes it below 0.001 and the same call
    // already draws nothing.
    m_fog.m_alpha = 0.0015f;
    m_fog.m_bFading = 1;
    m_fog.Render(&m_mode, CPoint(1000, 1000), clip, 0xFFFFFF);
    EXPECT_FLOAT_EQ(m_fog.m_alpha, 0.0f) << "below 0.001 it becomes 0";
    EXPECT_EQ(At(Frame(), 32, 32), 0u);
    // Fading is switched off and full alpha restored while the density stays at 1000, so only the
    // missing weather bit can keep the second frame black.
    m_fog.m_bFading = 0;
    m_fog.m_alpha = 1;
    m_area->m_header.m_areaType = 0;
    DrawClear();
    m_fog.Render(&m_mode, CPoint(1000, 1000), clip, 0xFFFFFF);
    EXPECT_EQ(At(Frame(), 32, 32), 0u);
}

// The fog's quad is drawn only when a texel it stretches over the view holds some fog: with no
// density in the cells near the view (those far off, and one in the left margin, whose texel is
// written transparent, do not count) nothing is drawn, not even a quad of transparent texels; a
// dense cell in view, or in the right margin whose texel the filter draws into the view's edge,
// draws it. The view at (1000, 1000) shows cells 18 and 19 across and 25 and 26 down.
TEST_F(WeatherFogDraw, OnlyAFogWithDensityNearTheViewDrawsItsQuad) {
    const CRect clip(0, 0, SIZE, SIZE);
    std::vector<uint32_t> frame;
    // Draws one frame with only the given cells dense and tells whether a draw command was issued.
    // Pixels cannot answer that, since a fully transparent quad also leaves the frame black. The
    // frame is kept for the checks that follow a call.
    const auto drawsQuad = [&](const std::vector<CPoint>& dense) {
        Fill(0);
        for (const CPoint& cell : dense)
            m_fog.m_display[static_cast<size_t>(CFog::Index(cell.x, cell.y))] = 1000;
        DrawClear();
        int before = 0, after = 0;
        // Read after the clear, so that only commands issued by Render can raise the count.
        DrawGetCommands_GL(before);
        m_fog.Render(&m_mode, CPoint(1000, 1000), clip, 0xFFFFFF);
        DrawGetCommands_GL(after);
        frame = Frame();
        return after > before;
    };
    // Counts the coloured pixels of the frame left by the latest drawsQuad call.
    const auto lit = [&] {
        int count = 0;
        for (uint32_t pixel : frame)
            count += (pixel & 0xFFFFFF) != 0 ? 1 : 0;
        return count;
    };
    EXPECT_FALSE(drawsQuad({})) << "no density anywhere";
    EXPECT_FALSE(drawsQuad({{40, 40}, {2, 2}, {N + 1, N + 1}})) << "density far from the view";
    // Column 17 is one left of the first visible column 18, and row 24 one above the first visible
    // row 25.
    EXPECT_FALSE(drawsQuad({{17, 26}, {18, 24}})) << "density in the left and top margins";
    EXPECT_EQ(lit(), 0);
    // Column 20 is one past the last visible column 19; row 27 below is likewise one past row 26.
    EXPECT_TRUE(drawsQuad({{20, 26}})) << "density in the right margin";
    EXPECT_TRUE(drawsQuad({{18, 27}})) << "density in the bottom margin";
    EXPECT_TRUE(drawsQuad({{18, 26}}));
    EXPECT_NE(At(frame, 20, 20), 0u) << "the dense cell in view shows";
}

// The weather's post-render member draws the fog it runs over the view it is given.
TEST_F(WeatherFogDraw, TheWeathersPostRenderDrawsItsFog) {
    CWeather weather;
    weather.SetCurrentWeather(m_area, 100, CWeather::KIND_FOG);
    // This weather owns a fog of its own, set up from the fixture's red and blue row, which is why
    // the expected colour is the one of the direct Render test.
    std::fill(weather.m_fog.m_display.begin(), weather.m_fog.m_display.end(), 1000.0f);
    // The first rectangle is the view in area coordinates, the second the place on the screen;
    // they have the same size and differ by the scroll position.
    weather.RenderFog(&m_mode, m_area, CRect(1000, 1000, 1000 + SIZE, 1000 + SIZE), CRect(0, 0, SIZE, SIZE), 0xFFFFFF);
    ExpectNear(At(Frame(), 32, 32), 0x2B009D);
    DrawClear();
    weather.RenderFog(nullptr, m_area, CRect(1000, 1000, 1000 + SIZE, 1000 + SIZE), CRect(0, 0, SIZE, SIZE), 0xFFFFFF);
    EXPECT_EQ(At(Frame(), 32, 32), 0u) << "no video mode";
}
