// Weather: starting on the hour, the rise and wane of rain and snow, the heavy phase and its
// extension, the word, time jumps and the words of other machines.
#include <gtest/gtest.h>

#include <cstdlib>

#include "WorldTest.h"
#include "area/careafile.h"
#include "area/cweather.h"

// Drives a CWeather by hand against a test area and a test clock. The area's header supplies the
// chances of rain, snow, fog and lightning, and the same area is set as the game's master, so one
// header answers for both. At moves the clock without running anything; RunTo updates tick by
// tick. A test that wants a time jump therefore calls At alone and then Update or CompressTime.
class Weather : public CWorldTest {
  protected:
    // Length of one level change. Six of them around a heavy phase of 5400 ticks make the 6300
    // ticks checked below, so one lasts 150.
    static constexpr uint32_t T = CWeather::WEATHER_TRANSITION_TIME;
    // The tests of the hourly roll rely on this being a multiple of 4500: 45000 is ten hours, and
    // the next roll falls at 49500.
    static constexpr uint32_t START = 10 * 4500; // a whole hour

    void SetUp() override {
        CWorldTest::SetUp();
        m_area->m_header.m_areaType = CAreaFileHeader::TYPE_WEATHER;
        m_game->m_pGameAreaMaster = m_area;
        m_game->m_options.m_bWeatherEnabled = 1;
        m_game->m_options.m_bEnableFog = 1;
        At(START);
    }
    void At(uint32_t now) { m_game->m_worldTimer.m_gameTime = now; }
    // Runs the weather's update on every tick up to `until`.
    void RunTo(uint32_t until) {
        // Starts one tick after the present one, so consecutive calls neither repeat nor skip a
        // tick. With `until` at or before the clock nothing runs.
        for (uint32_t now = m_game->m_worldTimer.m_gameTime + 1; now <= until; ++now) {
            At(now);
            m_weather.Update();
        }
    }
    void StartRain(uint32_t duration) {
        m_weather.SetCurrentWeather(m_area, START, CWeather::KIND_RAIN);
        // The heavy phase of the test's choosing; the whole weather lasts it plus 6T.
        m_weather.m_nWeatherDuration = duration;
        // Has to follow the duration: SetCurrentWeather set the end time from the duration it
        // chose itself. For 5400 the rain now ends at START + 6300.
        m_weather.m_nWeatherEndTime = START + duration + 6 * T;
    }

    CWeather m_weather;
};

TEST_F(Weather, WithTheOptionOffEveryUpdateCancelsAndNothingStarts) {
    StartRain(5400);
    m_game->m_options.m_bWeatherEnabled = 0;
    // A single tick is enough, since the update itself looks at the option and drops the running
    // rain.
    RunTo(START + 1);
    EXPECT_EQ(m_weather.m_nWeatherType, CWeather::KIND_NONE);
    m_area->m_header.m_rainProbability = 100;
    // With a certain rain chance and no waiting time left, the option is the one thing that can
    // hold the weather back at the next hour.
    m_weather.m_nNextWeatherTime = 0;
    RunTo(START + 4500);
    EXPECT_EQ(m_weather.m_nWeatherType, CWeather::KIND_NONE);
    // A direct start is refused as well, not just the hourly roll.
    m_weather.SetCurrentWeather(m_area, START + 4500, CWeather::KIND_SNOW);
    EXPECT_EQ(m_weather.m_nWeatherType, CWeather::KIND_NONE);
}

TEST_F(Weather, ACancelSetsAnAbsoluteNextWeatherTimeWithinAnHourAndADayAndAnHour) {
    // The time is drawn at random, so the range is sampled many times.
    for (int i = 0; i < 200; ++i) {
        m_weather.CancelCurrentWeather(m_area, 500000);
        EXPECT_GE(m_weather.m_nNextWeatherTime, 4500u);
        // 112500 is 25 hours of 4500 ticks. Both bounds lie far below the 500000 passed in, which
        // shows that the drawn time is not added to the present one.
        EXPECT_LT(m_weather.m_nNextWeatherTime, 112500u);
    }
    // Before that time nothing starts, from it on the hour's roll decides.
    m_area->m_header.m_rainProbability = 100;
    m_weather.m_nNextWeatherTime = START + 9000;
    // Puts the last update behind the clock, which still stands at START although the cancels
    // above were told 500000.
    m_weather.m_nLastUpdate = 0;
    // This run crosses the hour at 49500, where a 100 percent chance would start rain but for the
    // waiting time that lasts until 54000.
    RunTo(START + 4500);
    EXPECT_EQ(m_weather.m_nWeatherType, CWeather::KIND_NONE);
    // The waiting time is inclusive: the hour that falls exactly on it may already start weather.
    RunTo(START + 9000);
    EXPECT_EQ(m_weather.m_nWeatherType, CWeather::KIND_RAIN);
}

TEST_F(Weather, OnTheHourRainThenSnowThenFogAreTriedByTheMastersChances) {
    // Chances of 0 and 100 take the luck out of the rolls. Each row closes the kinds before the
    // expected one, so the row shows which kind is tried next.
    struct Case {
        uint16_t rain, snow, fog;
        uint16_t kind;
    } cases[] = {
        {100, 100, 100, CWeather::KIND_RAIN},
        {0, 100, 100, CWeather::KIND_SNOW},
        {0, 0, 100, CWeather::KIND_FOG},
        {0, 0, 0, CWeather::KIND_NONE},
    };
    for (const Case& c : cases) {
        // A fresh weather for each row, so that no kind or waiting time is carried over from the
        // row before.
        CWeather weather;
        m_area->m_header.m_rainProbability = c.rain;
        m_area->m_header.m_snowProbability = c.snow;
        m_area->m_header.m_fogProbability = c.fog;
        // One tick before the hour the same chances must start nothing.
        At(START - 1);
        weather.CheckWeather();
        EXPECT_EQ(weather.m_nWeatherType, CWeather::KIND_NONE) << "off the hour";
        At(START);
        weather.CheckWeather();
        EXPECT_EQ(weather.m_nWeatherType, c.kind);
    }
}

TEST_F(Weather, LightningFollowsTheAreasLightningProbability) {
    struct Case {
        uint16_t probability;
        uint16_t lightning;
    } cases[] = {{0, 0}, {1, 0x40}, {32, 0x40}, {33, 0x80}, {40, 0x80}, {65, 0x80}, {66, 0xC0}, {100, 0xC0}};
    // The rows sit on both sides of the steps: 1 to 32 gives 0x40, 33 to 65 gives 0x80, 66 and
    // above gives 0xC0, and 0 gives no lightning.
    for (const Case& c : cases) {
        m_area->m_header.m_lightningProbability = c.probability;
        m_weather.SetCurrentWeather(m_area, START, CWeather::KIND_RAIN);
        EXPECT_EQ(m_weather.m_nLightning, c.lightning) << c.probability;
        // The stored value is already in the word's bit position, so Marshal carries it over
        // without a shift.
        EXPECT_EQ(m_weather.Marshal() & CWeather::LIGHTNING_MASK, c.lightning);
    }
}

TEST_F(Weather, RainRisesStaysHeavyAndWanesOverSixTransitionsAndItsDuration) {
    StartRain(5400);
    // Times are in rising order because the clock is only run forwards. While rising, the density
    // climbs to 50, 150 and 250 at the ends of the second and third changes and what follows; one
    // tick before 2T it is 50 * 149 / 150, which is 49 in whole numbers.
    struct Step {
        uint32_t at;
        uint16_t level;
        uint8_t rising;
        int32_t density;
    } steps[] = {
        {START + T - 1, 0, 1, 0},          {START + T, 4, 1, 0},
        {START + 2 * T - 1, 4, 1, 49},     {START + 2 * T, 8, 1, 49},
        {START + 3 * T, 12, 1, 250},       {START + 3 * T + 5400 - 1, 12, 1, 250},
        {START + 3 * T + 5400, 8, 0, 150}, {START + 4 * T + 5400, 4, 0, 50},
        {START + 5 * T + 5400, 0, 0, 1},
    };
    for (const Step& step : steps) {
        if (step.at > m_game->m_worldTimer.m_gameTime) RunTo(step.at);
        EXPECT_EQ(m_weather.m_nWeatherLevel, step.level) << step.at - START;
        EXPECT_EQ(m_weather.m_bRising, step.rising) << step.at - START;
        // The tolerance of one absorbs the rounding of the whole-number steps.
        EXPECT_NEAR(m_weather.m_nRainDensity, step.density, 1) << step.at - START;
    }
    // Level and density have run out by now, yet the kind stays rain through the sixth change and
    // goes on its last tick.
    RunTo(START + 6 * T + 5400 - 1);
    EXPECT_EQ(m_weather.m_nWeatherType, CWeather::KIND_RAIN);
    RunTo(START + 6 * T + 5400);
    EXPECT_EQ(m_weather.m_nWeatherType, CWeather::KIND_NONE) << "6300 ticks after it began";
    EXPECT_EQ(m_weather.m_rgbOvercast, CWeather::CLEAR_COLOR);
    EXPECT_EQ(m_weather.m_bWindOn, 0);
}

TEST_F(Weather, TheOvercastDarkensOverTheFirstChangeAndLightensOverTheLast) {
    StartRain(5400);
    RunTo(START + T / 2);
    // The lowest byte stands for the whole color here; the comparison further down shows that the
    // other two channels equal it.
    const uint32_t half = m_weather.m_rgbOvercast & 0xFF;
    EXPECT_LT(half, 0xFFu);
    EXPECT_GT(half, 0xB4u);
    // Multiplying by 0x010101 repeats a byte in three channels, 0xD0 becoming 0xD0D0D0, so
    // equality means a pure grey.
    EXPECT_EQ(m_weather.m_rgbOvercast, half * 0x010101u);
    RunTo(START + T);
    EXPECT_EQ(m_weather.m_rgbOvercast, CWeather::OVERCAST_COLOR);
    RunTo(START + 5 * T + 5400 + T / 2); // the last change, back to a clear sky
    const uint32_t waning = m_weather.m_rgbOvercast & 0xFF;
    EXPECT_GT(waning, 0xB4u);
    EXPECT_LT(waning, 0xFFu);
    EXPECT_EQ(m_weather.m_rgbOvercast, waning * 0x010101u);
}

TEST_F(Weather, TheHeavyPhaseOfRainAndSnowIsExtendedOnTheHourByTheRainProbability) {
    for (uint8_t kind : {static_cast<uint8_t>(CWeather::KIND_RAIN), static_cast<uint8_t>(CWeather::KIND_SNOW)}) {
        m_area->m_header.m_rainProbability = 100;
        // With no snow chance at all, an extension of the snow can come from the rain chance
        // alone.
        m_area->m_header.m_snowProbability = 0;
        // The first pass leaves the clock two hours further on, so the second kind needs it set
        // back.
        At(START);
        m_weather.SetCurrentWeather(m_area, START, kind);
        // Places the weather in its heavy phase directly instead of running the three rising
        // changes.
        m_weather.m_nWeatherLevel = CWeather::LEVEL_HEAVY;
        m_weather.m_nTransitionEndTime = START + 2 * 4500; // heavy past the next hour
        const uint32_t end = m_weather.m_nWeatherEndTime;
        RunTo(START + 4500);
        // An extension counts from the hour it happens on: a whole duration of heavy weather, then
        // the three waning changes.
        EXPECT_EQ(m_weather.m_nWeatherEndTime, START + 4500 + m_weather.m_nWeatherDuration + 3 * T) << int(kind);
        EXPECT_NE(m_weather.m_nWeatherEndTime, end);
        // Without a rain chance the next hour extends nothing.
        m_area->m_header.m_rainProbability = 0;
        const uint32_t kept = m_weather.m_nWeatherEndTime;
        RunTo(START + 2 * 4500);
        EXPECT_EQ(m_weather.m_nWeatherEndTime, kept);
        // Clears the sky so that the next kind does not start on top of this one.
        m_weather.CancelCurrentWeather(m_area, START);
    }
}

TEST_F(Weather, TheWordHoldsKindLevelLightningAndRising) {
    m_weather.m_nWeatherType = CWeather::KIND_SNOW;
    m_weather.m_nWeatherLevel = 8;
    m_weather.m_nLightning = 0xC0;
    m_weather.m_bRising = 1;
    // Snow 2, level 8, lightning 0xC0 and the rising bit 0x100 add up to 0x1CA.
    EXPECT_EQ(m_weather.Marshal(), 0x1CA);
    CWeather copy;
    copy.Unmarshal(0x1CA);
    EXPECT_EQ(copy.Marshal(), 0x1CA);
    // Taking a word also marks the state as still to be applied.
    EXPECT_EQ(copy.m_bReapply, 1);
    copy.Unmarshal(0xFE35); // reserved bits dropped: rain, light, no lightning, waning
    // Of 0xFE35 the carried bits 0x1CF leave 0x05, which is rain 1 plus level 4.
    EXPECT_EQ(copy.Marshal(), 0x0005);
}

// Every value of the bits a word carries (kind, level, lightning, rising), each beside a spread of
// the reserved bits, which Unmarshal drops.
TEST_F(Weather, EveryWordLeadsToALegalState) {
    std::vector<uint16_t> words;
    // The carried bits have a gap at 0x30, so the loop counts through the whole range and the
    // condition drops values with a bit in that gap. Seven carried bits remain, hence 128
    // meanings.
    for (uint32_t meaning = 0; meaning <= 0x1CF; ++meaning)
        if ((meaning & ~0x1CFu) == 0)
            for (uint16_t reserved : {0x0000, 0x0010, 0x0020, 0x0030, 0x0200, 0x8000, 0x5410, 0xFE30})
                words.push_back(static_cast<uint16_t>(meaning | reserved));
    ASSERT_EQ(words.size(), 128u * 8u);
    for (const uint16_t word : words) {
        CWeather weather;
        At(START);
        weather.Unmarshal(static_cast<uint16_t>(word));
        // Unmarshal fills in the fields; the reset then fits timers and densities to the area and
        // the clock before the first update.
        weather.ResetWeather(m_area, false);
        for (int tick = 1; tick <= 3; ++tick) {
            // Steps of 200 ticks are longer than one change of 150, so the updates also meet
            // transitions that are already overdue.
            At(START + static_cast<uint32_t>(tick) * 200);
            weather.Update();
        }
        weather.CompressTime();
        const uint16_t written = weather.Marshal();
        ASSERT_EQ(written & ~0x1CFu, 0u) << std::hex << word;
        ASSERT_LE(weather.m_nWeatherType, CWeather::KIND_FOG) << std::hex << word;
        // Together with the next check this allows the levels 0, 4, 8 and 12.
        ASSERT_EQ(weather.m_nWeatherLevel % 4, 0) << std::hex << word;
        ASSERT_LE(weather.m_nWeatherLevel, CWeather::LEVEL_HEAVY) << std::hex << word;
        ASSERT_GE(weather.m_nRainDensity, 0) << std::hex << word;
        ASSERT_LE(weather.m_nRainDensity, CWeather::DENSITY_HEAVY) << std::hex << word;
        ASSERT_GE(weather.m_nSnowDensity, 0) << std::hex << word;
        ASSERT_LE(weather.m_nSnowDensity, CWeather::DENSITY_HEAVY) << std::hex << word;
        if (weather.m_nWeatherType != CWeather::KIND_NONE) {
            // The clock stands at START + 600 here, so weather that is still running must not have
            // an end in the past.
            ASSERT_GE(weather.m_nWeatherEndTime, START + 600) << std::hex << word;
        }
    }
}

TEST_F(Weather, ATimeJumpEndsOldRainOrPutsItAtTheLevelOfTheTimePassed) {
    StartRain(5400);
    // 36000 ticks have passed, far more than the 6300 the rain lasts.
    At(START + 8 * 4500); // an eight-hour rest
    m_weather.CompressTime();
    EXPECT_EQ(m_weather.m_nWeatherType, CWeather::KIND_NONE);

    StartRain(5400);
    // 2250 lies between 450, where the heavy phase begins, and 5850, where it ends.
    At(START + 2250); // half an hour: heavy
    m_weather.CompressTime();
    EXPECT_EQ(m_weather.m_nWeatherLevel, CWeather::LEVEL_HEAVY);
    EXPECT_EQ(m_weather.m_nRainDensity, CWeather::DENSITY_HEAVY);
    // The heavy phase is counted anew from the present: a whole duration from now, not what was
    // left of the old one.
    EXPECT_EQ(m_weather.m_nTransitionEndTime, START + 2250 + m_weather.m_nWeatherDuration);
    EXPECT_EQ(m_weather.m_nLastUpdate, START + 2250);

    StartRain(5400);
    // 5925 ticks in, halfway through the first waning change, which runs from 5850 to 6000.
    At(START + 3 * T + 5400 + T / 2); // waning from heavy
    m_weather.CompressTime();
    EXPECT_EQ(m_weather.m_nWeatherLevel, CWeather::LEVEL_MEDIUM);
    EXPECT_EQ(m_weather.m_bRising, 0);
    // Three whole changes are granted from now on, so the rain ends at 6375 instead of 6300.
    EXPECT_EQ(m_weather.m_nWeatherEndTime, START + 3 * T + 5400 + T / 2 + 3 * T);
}

TEST_F(Weather, FogStartedByAScriptLastsItsDurationWithTheRisingFlagAsItWas) {
    m_weather.m_bRising = 1;
    m_weather.SetCurrentWeather(m_area, START, CWeather::KIND_FOG);
    EXPECT_EQ(m_weather.m_nWeatherType, CWeather::KIND_FOG);
    EXPECT_EQ(m_weather.m_nWeatherLevel, 4);
    EXPECT_EQ(m_weather.m_bRising, 1);
    const uint32_t end = START + 6 * T + m_weather.m_nWeatherDuration;
    EXPECT_EQ(m_weather.m_nWeatherEndTime, end);
    // Jumps over the whole duration. The update one tick past the end still leaves the fog
    // standing, and the next one removes it.
    At(end + 1);
    m_weather.Update();
    EXPECT_EQ(m_weather.m_nWeatherType, CWeather::KIND_FOG);
    At(end + 2);
    m_weather.Update();
    EXPECT_EQ(m_weather.m_nWeatherType, CWeather::KIND_NONE);
}

TEST_F(Weather, OnlyAClientTakesAWordAndOnlyFromTheHost) {
    // False opens the session as a client, true as the host.
    OpenSession(false);
    m_weather.SetCurrentWeather(m_area, START, CWeather::KIND_RAIN);
    EXPECT_EQ(m_weather.m_nWeatherType, CWeather::KIND_NONE) << "a client starts no weather";
    // Carries no lightning bits, so the word read back below can equal it exactly.
    const uint16_t snow = CWeather::KIND_SNOW | 8 | CWeather::RISING_BIT;
    m_weather.SetCurrentWeatherFromHost(m_area, snow, CLIENT_PLAYER);
    EXPECT_EQ(m_weather.m_nWeatherType, CWeather::KIND_NONE) << "not from the host";
    m_weather.SetCurrentWeatherFromHost(m_area, snow, HOST_PLAYER);
    EXPECT_EQ(m_weather.Marshal(), snow);
    // One tick into the change from 50 to 150 the gain is 100 / 150, which is 0 in whole numbers.
    EXPECT_EQ(m_weather.m_nSnowDensity, 50 + 100 / static_cast<int32_t>(T)) << "re-seated against the clock";

    OpenSession(true);
    CWeather host;
    host.SetCurrentWeatherFromHost(m_area, snow, HOST_PLAYER);
    EXPECT_EQ(host.m_nWeatherType, CWeather::KIND_NONE) << "a host ignores words";
    host.SetCurrentWeather(m_area, START, CWeather::KIND_RAIN);
    EXPECT_EQ(host.m_nWeatherType, CWeather::KIND_RAIN);
}

TEST_F(Weather, TheWindLeavesTheAmbientsTheirShare) {
    EXPECT_EQ(m_weather.GetWind(), 100);
    m_weather.SetWind(CWeather::WIND_LEVEL_HEAVY, T, 1);
    EXPECT_EQ(m_weather.m_bWindOn, 1);
    EXPECT_EQ(m_weather.m_windSound.GetVolume(), 100);
    // GetWind returns what the wind leaves over: 100 in still air, 0 once the wind sound is at
    // full volume.
    EXPECT_EQ(m_weather.GetWind(), 0);
    m_weather.SetWind(CWeather::WIND_LEVEL_MEDIUM, T / 2, 1);
    // Halfway through the change the medium wind has reached 25; the rain sound below follows the
    // same curve.
    EXPECT_EQ(m_weather.m_windSound.GetVolume(), 25);
    m_weather.SetWind(0, 0, 1);
    // Level 0 switches the wind off and gives the ambients their full share back.
    EXPECT_EQ(m_weather.m_bWindOn, 0);
    EXPECT_EQ(m_weather.GetWind(), 100);
    m_weather.SetRainSound(CWeather::LEVEL_MEDIUM, T / 2);
    EXPECT_EQ(m_weather.m_rainSound.GetVolume(), 25);
    EXPECT_EQ(m_weather.m_nRainTime, T / 2);
}
