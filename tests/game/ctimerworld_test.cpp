/*
 * Drives the world clock tick by tick and by jumps, and checks the time it reaches, the lighting
 * calls it makes and the texts it gives for dates and durations. The first fixture hooks a static
 * observer into the clock and collects the calls; its At helper puts the clock at a chosen tick
 * with an empty record. The calendar fixture builds on it with a string table and month and year
 * tables, which must be in place before a text is asked for. One test opens a network session to
 * tell a client's request from the host's own move.
 */
#include "TestTree.h"
#include "TlkWriter.h"
#include "WorldTest.h"
#include "game/ctimerworld.h"
#include "net/ckorvanmessage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using CLighting = CTimerWorld::CLighting;
using CCall = std::pair<CLighting, int>;

// 108000 ticks. The lighting goes by the ticks left over after whole days, so DAY + 31499 behaves
// like 31499.
constexpr uint32_t DAY = CTimerWorld::TIMESCALE_MSEC_PER_DAY;

// The world's loaded, visible one-screen area with the clock's lighting calls recorded.
class WorldClock : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        // An even count, so that UpdateTime(0) ticks in the tests that never touch it.
        m_app->m_nFrameCount = 0;
        // Hooked in after the base SetUp, so lighting calls made while the world is built stay out
        // of the record.
        CTimerWorld::OBSERVER = [this](CLighting call, uint8_t percentage) { m_calls.emplace_back(call, percentage); };
    }
    void TearDown() override {
        // The lambda holds this fixture's address and the observer is static, so it has to be
        // cleared before the fixture is gone.
        CTimerWorld::OBSERVER = nullptr;
        CWorldTest::TearDown();
    }
    CTimerWorld& Clock() { return m_game->m_worldTimer; }
    // The clock at time, running, nothing recorded yet, the last percentage reset.
    void At(uint32_t time) {
        // Written straight into the field: a jump would make lighting calls of its own and could
        // be passed on to a host.
        Clock().m_gameTime = time;
        Clock().m_active = 1;
        Clock().m_lastPercentage = CTimerWorld::PERCENTAGE_RESET;
        m_calls.clear();
    }
    std::vector<CCall> m_calls;
};

TEST_F(WorldClock, ItTicksOnlyOnEvenUpdatesWhileItRuns) {
    At(1000);
    m_app->m_nFrameCount = 1;
    Clock().UpdateTime(0);
    EXPECT_EQ(Clock().m_gameTime, 1000u) << "odd update";
    m_app->m_nFrameCount = 2;
    Clock().UpdateTime(0);
    EXPECT_EQ(Clock().m_gameTime, 1001u);
    Clock().m_active = 0;
    Clock().UpdateTime(0);
    EXPECT_EQ(Clock().m_gameTime, 1001u) << "stopped";
    // The clock is still stopped here, so this tick comes from the argument alone.
    Clock().UpdateTime(1);
    EXPECT_EQ(Clock().m_gameTime, 1002u) << "forced";

    // Thirty updates are a second of play: fifteen ticks.
    At(2000);
    // Updates 0, 2 and so on up to 28 tick, 15 of the 30.
    for (uint32_t update = 0; update < 30; ++update) {
        m_app->m_nFrameCount = update;
        Clock().UpdateTime(0);
    }
    EXPECT_EQ(Clock().m_gameTime, 2015u);
}

TEST_F(WorldClock, EachTickBringsTheEventsOfItsTimeOfDay) {
    struct CCase {
        uint32_t from; // the tick before
        std::vector<CCall> calls;
    };
    // The calls belong to from + 1. Dawn runs from 27000 to 31500 and dusk from 94500 to 99000,
    // 4500 ticks each, and each is announced 450 ticks ahead. The percentage is the elapsed share
    // of 255, rounded to the nearest: at 94518, 18 * 255 / 4500 = 1.02, so dusk has gone from 255
    // to 254; at 29250, halfway through dawn, 127.5 gives 128.
    const CCase cases[] = {
        {94049, {{CLighting::APPROACHING_DUSK, 0}}},
        {94050, {}},
        {94499, {}}, // the dusk's 255 is the day's light, which the reset percentage stands for
        {94517, {{CLighting::DUSK, 254}}},
        {98998, {{CLighting::DUSK, 0}}},
        {98999, {{CLighting::NIGHT, 0}}},
        {26549, {{CLighting::APPROACHING_DAWN, 0}}},
        {26999, {{CLighting::DAWN, 0}}},
        {27000 + 2250 - 1, {{CLighting::DAWN, 128}}},
        {31499, {{CLighting::DAY, 0}}},
        {DAY + 31499, {{CLighting::DAY, 0}}},
        {50000, {}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.from);
        At(c.from);
        Clock().UpdateTime(0);
        EXPECT_EQ(m_calls, c.calls);
    }
    // After a load the last percentage may be anything: the dusk then starts at 255.
    At(94499);
    // Set after At, which would put the reset value back.
    Clock().m_lastPercentage = 7;
    Clock().UpdateTime(0);
    EXPECT_EQ(m_calls, (std::vector<CCall>{{CLighting::DUSK, 255}}));
    // A percentage is handed over once while it stays the same.
    At(27000);
    // The two ticks reach 27001 and 27002, where dawn's share still rounds to 0, so the second has
    // nothing new to hand over.
    Clock().UpdateTime(0);
    Clock().UpdateTime(0);
    EXPECT_EQ(m_calls, (std::vector<CCall>{{CLighting::DAWN, 0}}));
    EXPECT_EQ(Clock().m_lastPercentage, 0);
}

TEST_F(WorldClock, WithoutALoadedAreaTheClockRunsInTheDark) {
    m_area->m_bAreaLoaded = 0;
    // With the area loaded, this very tick brings APPROACHING_DUSK, so an empty record shows that
    // the area made the difference.
    At(94049);
    Clock().UpdateTime(0);
    EXPECT_EQ(Clock().m_gameTime, 94050u);
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(WorldClock, JumpsToATimeOfDayGoForwardAndSkipAMinuteOrLess) {
    struct CCase {
        uint32_t from;
        uint32_t timeOfDay;
        uint32_t to;
    };
    // The distance is always counted forward: from 40000 to 39999 is DAY - 1 ticks, not one back.
    // A distance of exactly MINIMUM_JUMP is still refused; one tick more is made.
    const CCase cases[] = {
        {26500, 27000, 26500}, // 500 ticks: not made
        {26000, 27000, 27000}, // 1000 ticks
        {DAY * 3 + 40000, 40000, DAY * 3 + 40000},
        {DAY + 40000, 39999, DAY + 40000 + DAY - 1}, // an earlier time of day lands on the next day
        {100, 100 + CTimerWorld::MINIMUM_JUMP, 100},
        {100, 101 + CTimerWorld::MINIMUM_JUMP, 101 + CTimerWorld::MINIMUM_JUMP},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.timeOfDay);
        At(c.from);
        // Cleared for each case, so that a refused jump has to show 0 and not the count of the
        // jump before.
        m_app->m_pEngineWorld->m_nSkippedTicks = 0;
        Clock().AdvanceCurrentTime(c.timeOfDay);
        EXPECT_EQ(Clock().m_gameTime, c.to);
        EXPECT_EQ(m_app->m_pEngineWorld->m_nSkippedTicks, static_cast<int32_t>(c.to - c.from));
    }
}

TEST_F(WorldClock, AJumpBringsTheLightingOfWhereItLands) {
    struct CCase {
        uint32_t from;
        uint32_t ticks;
        std::vector<CCall> calls;
    };
    // Unlike a tick, a jump states the light of its landing place even in the middle of the day or
    // night. Landing at 94100, inside the 450 ticks before dusk, adds the announcement after it.
    // At 96750 dusk is half over: 127.5 rounds to 128, and 255 - 128 leaves 127.
    const CCase cases[] = {
        {50000, 50000, {{CLighting::NIGHT, 0}, {CLighting::APPROACHING_DAWN, 0}}}, // 100000: late evening
        {10000, 10000, {{CLighting::NIGHT, 0}}},
        {10000, 16600, {{CLighting::NIGHT, 0}, {CLighting::APPROACHING_DAWN, 0}}},
        {10000, 40000, {{CLighting::DAY, 0}}},
        {10000, 84100, {{CLighting::DAY, 0}, {CLighting::APPROACHING_DUSK, 0}}},
        {10000, 86750, {{CLighting::DUSK, 127}}},
        {10000, 19250, {{CLighting::DAWN, 128}}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.from + c.ticks);
        At(c.from);
        Clock().AddCurrentTime(c.ticks);
        EXPECT_EQ(Clock().m_gameTime, c.from + c.ticks);
        EXPECT_EQ(m_calls, c.calls);
    }
}

TEST_F(WorldClock, StoppingTakesATickOffButNeverGoesBelowZero) {
    At(5000);
    Clock().m_lastPercentage = 12;
    Clock().StopTime();
    // The tick taken off is made again after a restart, so the first tick then lands on 5000 once
    // more.
    EXPECT_EQ(Clock().m_gameTime, 4999u);
    EXPECT_EQ(Clock().m_active, 0);
    EXPECT_EQ(Clock().m_lastPercentage, CTimerWorld::PERCENTAGE_RESET);
    Clock().StartTime();
    EXPECT_EQ(Clock().m_active, 1);
    At(0);
    // The time is unsigned, so taking a tick off 0 would wrap round to the largest value.
    Clock().StopTime();
    EXPECT_EQ(Clock().m_gameTime, 0u);
}

TEST_F(WorldClock, AClientAsksTheHostToMoveTheTime) {
    OpenSession(false);
    At(1000);
    // Drops whatever opening the session sent, so that the count below covers the time request
    // alone.
    ClearSentMessages();
    Clock().AddCurrentTime(5000);
    EXPECT_EQ(Clock().m_gameTime, 1000u) << "the host's synchronisation moves the clock";
    ASSERT_EQ(SentMessages().size(), 1u);
    const CSentMessage& request = SentMessages()[0];
    EXPECT_STREQ(static_cast<const char*>(request.m_sPlayer), "host");
    ASSERT_GE(request.m_data.size(), 4u);
    const size_t end = request.m_data.size();
    // The ticks stand in the last four bytes, lowest first: 5000 is 0x1388, so 0x88 comes before
    // 0x13. Only the lower two bytes are compared.
    EXPECT_EQ(request.m_data[end - 4] | request.m_data[end - 3] << 8, 5000);

    // The host moves its own clock and tells every player.
    OpenSession(true);
    ClearSentMessages();
    Clock().AddCurrentTime(5000);
    // Counted from 1000, which the client's request had left untouched.
    EXPECT_EQ(Clock().m_gameTime, 6000u);
    ASSERT_EQ(SentMessages().size(), 1u);
    EXPECT_TRUE(SentMessages()[0].m_sPlayer.IsEmpty());
}

// The calendar's tables and texts: twelve months of 30 days (the sixth of one day), the year
// table with STARTTIME 0, and a string table with the time and duration texts.
class Calendar : public WorldClock {
  protected:
    static constexpr uint32_t ENGINE_STRINGS = 0xF00000;
    void SetUp() override {
        WorldClock::SetUp();
        CTlkWriter tlk;
        tlk.AddText("");
        const uint32_t normal = tlk.Add(CTlkWriter::TEXT | CTlkWriter::TOKENS, "<DAY> <MONTHNAME>");
        const uint32_t special = tlk.Add(CTlkWriter::TEXT | CTlkWriter::TOKENS, "feast of <MONTHNAME>");
        m_date = tlk.Add(CTlkWriter::TEXT | CTlkWriter::TOKENS,
                         "<GAMEDAY>/<GAMEDAYS> <HOUR>:<MINUTE> <DAY>.<MONTH>.<YEAR> <DAYANDMONTH>");
        m_duration = tlk.Add(CTlkWriter::TEXT | CTlkWriter::TOKENS, "<DURATION>|<DURATIONNOAND>");
        // 0x400 entries, so that the highest index filled below, 0x3FF, still fits.
        std::vector<unsigned int> engine(0x400, 0);
        // Plural and singular are separate texts: the plural takes its number from a token, the
        // singular has it written out.
        engine[0x3A9] = tlk.Add(CTlkWriter::TEXT | CTlkWriter::TOKENS, "<GAMEDAYS> days");
        engine[0x3AA] = tlk.AddText("1 day");
        engine[0x334] = tlk.AddText("and");
        engine[0x3FE] = tlk.Add(CTlkWriter::TEXT | CTlkWriter::TOKENS, "<HOUR> hours");
        engine[0x3FF] = tlk.AddText("1 hour");
        for (int month = 0; month < 12; ++month)
            m_monthNames.push_back(tlk.AddText(("M" + std::to_string(month + 1)).c_str()));
        // The file is built only after the last text has been added, and the engine strings are
        // loaded only once the table is open.
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        m_app->m_cTlkTable.LoadEngineStrings(ENGINE_STRINGS, static_cast<unsigned int>(engine.size()), engine.data());
        C2DAWriter months("0", {"DAYS", "NAME"});
        // Eleven months of 30 days and one of a single day make a year of 331 days. The names are
        // stored as string numbers, so the texts had to be added first.
        for (int month = 0; month < 12; ++month)
            months.Row(std::to_string(month), {month == 5 ? "1" : "30", std::to_string(m_monthNames[month])});
        ServeCalendar(months.Text(), "0", normal, special);
    }
    void ServeCalendar(const std::string& months, const char* startTime, uint32_t normal, uint32_t special,
                       const char* startYear = "1300") {
        // The tables are served before they are loaded. A test may call this again with other
        // tables, and the later load is the one its texts are made from.
        Serve2DA("MONTHS", months);
        Serve2DA("YEARS", C2DAWriter("0", {"VALUE"})
                              .Row("STARTYEAR", {startYear})
                              .Row("STARTTIME", {startTime})
                              .Row("NORMALDAYMONTHFORMAT", {std::to_string(normal)})
                              .Row("SPECIALDAYMONTHFORMAT", {std::to_string(special)})
                              .Text());
        m_game->m_ruleTables.m_months.Load(CResRef("MONTHS"));
        m_game->m_ruleTables.m_years.Load(CResRef("YEARS"));
    }
    static std::string Text(uint32_t time, uint32_t reference) {
        CString out;
        CTimerWorld::GetCurrentTimeString(time, reference, out);
        return static_cast<const char*>(out);
    }
    CTestTree m_tree;
    uint32_t m_date = 0;
    uint32_t m_duration = 0;
    std::vector<uint32_t> m_monthNames;
};

TEST_F(Calendar, TheTimeTokensCountInTheCalendarsMonths) {
    struct CCase {
        uint32_t time;
        const char* text;
    };
    const uint32_t hour = CTimerWorld::TIMESCALE_MSEC_PER_HOUR;
    // <GAMEDAYS> is the whole days gone by and <GAMEDAY> one more. The date also runs a day ahead,
    // but the year does not: at DAY * 330 day 331 wraps to 1.1 while the year stays 1300, and at
    // DAY * 331 it turns to 1301. <MINUTE> moves in steps of 900 ticks, so 2710 ticks past the
    // hour read 3.
    const CCase cases[] = {
        {0, "1/0 0:0 2.1.1300 2 M1"}, // the day of the year counts from the day after
        {hour * 5 + 900 * 3 + 10, "1/0 5:3 2.1.1300 2 M1"},
        {DAY * 28, "29/28 0:0 30.1.1300 30 M1"},
        {DAY * 29, "30/29 0:0 1.2.1300 1 M2"},
        {DAY * 149, "150/149 0:0 1.6.1300 feast of M6"},
        {DAY * 150, "151/150 0:0 1.7.1300 1 M7"},
        {DAY * 330, "331/330 0:0 1.1.1300 1 M1"}, // a year of 331 days: its last day is day 1
        {DAY * 331, "332/331 0:0 2.1.1301 2 M1"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(Text(c.time, m_date), c.text);
    }
}

TEST_F(Calendar, DurationsNameTheirDaysAndHours) {
    const uint32_t hour = CTimerWorld::TIMESCALE_MSEC_PER_HOUR;
    struct CCase {
        uint32_t time;
        const char* text;
    };
    // Days are left out below one day, but hours are named even when they are 0. The two tokens
    // differ only in the joining word.
    const CCase cases[] = {
        {hour * 3, "3 hours|3 hours"},
        {hour, "1 hour|1 hour"},
        {DAY + hour, "1 day and 1 hour|1 day 1 hour"},
        {DAY * 2, "2 days and 0 hours|2 days 0 hours"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(Text(c.time, m_duration), c.text);
    }
}

TEST_F(Calendar, AStartTimeShiftsTheDateButNotTheGameDay) {
    // Ten days and two hours into the calendar: the date moves, the game still starts on day 1.
    ServeCalendar(C2DAWriter("0", {"DAYS", "NAME"}).Row("0", {"360", "0"}).Text(),
                  std::to_string((DAY * 10 + 9000) / CTimerWorld::TIMESCALE_MSEC_PER_SEC).c_str(), 0, 0);
    // STARTTIME is given in seconds, hence the division above. Ten days plus the usual one ahead
    // give the 12th, while the two extra hours leave the time at 0:0. The cut drops the year's
    // last digit and the day and month text.
    EXPECT_EQ(Text(0, m_date).substr(0, 16), "1/0 0:0 12.1.130");
}

TEST_F(Calendar, ABadCalendarNeitherLoopsNorDividesByZero) {
    // Every month 0 days: no year to count in, the date tokens tell the ticks.
    ServeCalendar(C2DAWriter("0", {"DAYS", "NAME"}).Row("0", {"0", "0"}).Text(), "0", 0, 0);
    // Game day and hour need no calendar and stay right; only the date tokens fall back to 108000
    // + 5.
    EXPECT_EQ(Text(DAY + 5, m_date), "2/1 0:0 108005.108005.108005 108005");
    // A table default of 30 would make every missing row a month: only the rows held count.
    ServeCalendar(C2DAWriter("30", {"DAYS", "NAME"}).Row("0", {"10", "0"}).Row("1", {"10", "0"}).Text(), "0", 0, 0);
    // Two rows of 10 days make a year of 20, so day 20 opens 1301. Months of 30 days from the
    // missing rows would have kept it in 1300.
    EXPECT_EQ(Text(DAY * 20, m_date).substr(0, 18), "21/20 0:0 2.1.1301");
    // Cells that hold no numbers read 0.
    ServeCalendar(C2DAWriter("x", {"DAYS", "NAME"}).Row("0", {"many", "?"}).Text(), "soon", 0, 0);
    // With the month's length read as 0 there is again no year, so the ticks stand in for the
    // date.
    EXPECT_EQ(Text(7, m_date), "1/0 0:0 7.7.7 7");
    // A first year before 0 counts through 0.
    ServeCalendar(C2DAWriter("0", {"DAYS", "NAME"}).Row("0", {"10", "0"}).Text(), "0", 0, 0, "-1");
    EXPECT_EQ(Text(0, m_date).substr(0, 14), "1/0 0:0 2.1.-1");
    // Ten days are one whole year here, so -1 becomes 0. The trailing space in the expected text
    // makes sure that the year is 0 and not a longer number.
    EXPECT_EQ(Text(DAY * 10, m_date).substr(0, 16), "11/10 0:0 2.1.0 ");
}

} // namespace
