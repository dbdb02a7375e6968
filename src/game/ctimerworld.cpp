/*
 * Advances the game clock and keeps the visible area's lighting in step with it. UpdateTime moves
 * one tick and TriggerEvents compares the new time of day with exact moments; the two jumps meet
 * in Jump, which can pass over those moments and so has CheckForTriggerEventPast work out the
 * lighting from ranges. Both paths share m_lastPercentage, which keeps an unchanged dawn or dusk
 * step from being sent again. Apart from this, GetCurrentTimeString reads the calendar tables,
 * fills the string table's tokens and then fetches the text.
 */
#include "game/ctimerworld.h"

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuTlkTbl.h"
#include "game/vangame.h"
#include "rules/crulecells.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"

const CString CTimerWorld::TOKEN_MINUTE("MINUTE");
const CString CTimerWorld::TOKEN_HOUR("HOUR");
const CString CTimerWorld::TOKEN_DAY("DAY");
const CString CTimerWorld::TOKEN_MONTH("MONTH");
const CString CTimerWorld::TOKEN_YEAR("YEAR");
const CString CTimerWorld::TOKEN_MONTHNAME("MONTHNAME");
const CString CTimerWorld::TOKEN_DAYANDMONTH("DAYANDMONTH");
const CString CTimerWorld::TOKEN_GAMEDAY("GAMEDAY");
const CString CTimerWorld::TOKEN_GAMEDAYS("GAMEDAYS");
const CString CTimerWorld::TOKEN_DURATION("DURATION");
const CString CTimerWorld::TOKEN_DURATIONNOAND("DURATIONNOAND");

std::function<void(CTimerWorld::CLighting, uint8_t)> CTimerWorld::OBSERVER;

namespace {

// The duration texts: days, one day, "and", hours, one hour.
constexpr uint32_t TEXT_DAYS = 0xF003A9;
constexpr uint32_t TEXT_ONE_DAY = 0xF003AA;
constexpr uint32_t TEXT_AND = 0xF00334;
constexpr uint32_t TEXT_HOURS = 0xF003FE;
constexpr uint32_t TEXT_ONE_HOUR = 0xF003FF;
// The input mode of a cut scene, which keeps the interface as the scene set it.
constexpr uint32_t INPUT_MODE_CUTSCENE = 0x1016E;
// Masked off before the input mode is compared, so that 0x3016E counts as the cut scene mode just
// as 0x1016E does.
constexpr uint32_t INPUT_MODE_IGNORED_BIT = 0x20000;

// Rises from 0 at 27000 to 255 just before 31500; at 29250 it is 2250 * 256 / 4500 = 128. The time
// must lie within the dawn hour: earlier, the unsigned subtraction wraps, and at 31500 the 256
// would be cut to 0.
uint8_t DawnPercentage(uint32_t t) {
    return static_cast<uint8_t>((t - CTimerWorld::TIME_DAWN) * 256 / CTimerWorld::TIMESCALE_MSEC_PER_HOUR);
}

uint8_t DuskPercentage(uint32_t t) {
    return static_cast<uint8_t>(255 - (t - CTimerWorld::TIME_DUSK) * 256 / CTimerWorld::TIMESCALE_MSEC_PER_HOUR);
}

void Tell(CTimerWorld::CLighting call, uint8_t percentage) {
    if (CTimerWorld::OBSERVER) CTimerWorld::OBSERVER(call, percentage);
}

void Day(CGameArea* area) {
    area->SetDay();
    Tell(CTimerWorld::CLighting::DAY, 0);
}

void Night(CGameArea* area) {
    area->SetNight();
    Tell(CTimerWorld::CLighting::NIGHT, 0);
}

void ApproachingDawn(CGameArea* area) {
    area->SetApproachingDawn();
    Tell(CTimerWorld::CLighting::APPROACHING_DAWN, 0);
}

void ApproachingDusk(CGameArea* area) {
    area->SetApproachingDusk();
    Tell(CTimerWorld::CLighting::APPROACHING_DUSK, 0);
}

// A dawn or dusk step is handed over only when it differs from the last one.
void Dawn(CGameArea* area, uint8_t percentage, uint8_t& last) {
    // A step lasts about 17.6 ticks (4500 / 256), so on most ticks of the dawn hour nothing is
    // sent.
    if (percentage == last) return;
    area->SetDawn(percentage, 1);
    Tell(CTimerWorld::CLighting::DAWN, percentage);
    last = percentage;
}

void Dusk(CGameArea* area, uint8_t percentage, uint8_t& last) {
    if (percentage == last) return;
    area->SetDusk(percentage, 1);
    Tell(CTimerWorld::CLighting::DUSK, percentage);
    last = percentage;
}

bool MultiplayerClient() {
    return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer() && !g_pKorvanQuorin->IsHosting();
}

bool CutSceneHoldsInterface() {
    const CVanGame* game = Game();
    return game != nullptr && (game->m_cGameSave.m_inputMode & ~INPUT_MODE_IGNORED_BIT) == INPUT_MODE_CUTSCENE;
}

CScreenWorld* World() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr; }

CString Text(uint32_t reference) {
    STR_RES text;
    if (g_pKorvanQuorin == nullptr || !g_pKorvanQuorin->m_cTlkTable.Fetch(reference, text, 0)) return CString();
    return text.szText;
}

CString Decimal(uint64_t value) {
    CString text;
    text.Format("%llu", static_cast<unsigned long long>(value));
    return text;
}

// A table cell read as a decimal number; 0 when it holds none.
int64_t Cell(const C2DArray& table, const char* column, const CString& row) {
    int32_t value = 0;
    return CRuleCell::ReadDecimal(table.GetAt(CString(column), row), value) ? value : 0;
}

} // namespace

CGameArea* CTimerWorld::LitArea() {
    CVanGame* game = Game();
    CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
    // An area still loading is treated like none: the clock goes on without it, and
    // CheckForTriggerEventPast can bring its lighting up to date later.
    return area != nullptr && area->m_bAreaLoaded ? area : nullptr;
}

void CTimerWorld::UpdateTime(uint8_t force) {
    if (force == 0 && m_active == 0) return;
    // This test binds forced calls too, so force overrides only a stopped clock.
    if (g_pKorvanQuorin != nullptr && (g_pKorvanQuorin->m_nFrameCount & 1) != 0) return;
    ++m_gameTime;
    TriggerEvents(m_gameTime % TIMESCALE_MSEC_PER_DAY);
}

void CTimerWorld::CheckForTriggerEventAbsolute() { TriggerEvents(m_gameTime % TIMESCALE_MSEC_PER_DAY); }

// Relies on being called for each tick in turn, since four of the events fire on one exact value.
// Without a loaded area the event is passed over, not kept.
void CTimerWorld::TriggerEvents(uint32_t t) {
    CGameArea* area = LitArea();
    if (area == nullptr) return;
    if (t == TIME_DAY) {
        Day(area);
        m_lastPercentage = PERCENTAGE_RESET;
    } else if (t == TIME_NIGHT) {
        Night(area);
        m_lastPercentage = PERCENTAGE_RESET;
    } else if (t == TIME_APPROACHING_DAWN) {
        ApproachingDawn(area);
    } else if (t >= TIME_DAWN && t < TIME_DAY) {
        Dawn(area, DawnPercentage(t), m_lastPercentage);
    } else if (t == TIME_APPROACHING_DUSK) {
        ApproachingDusk(area);
    } else if (t >= TIME_DUSK && t < TIME_NIGHT) {
        Dusk(area, DuskPercentage(t), m_lastPercentage);
    }
}

// Uses ranges where TriggerEvents uses exact moments, as a jump may land anywhere. Landing at
// 94200 gives day and then approaching dusk, the same order as a clock that ran through 31500 and
// 94050.
void CTimerWorld::CheckForTriggerEventPast() {
    CGameArea* area = LitArea();
    if (area == nullptr) return;
    const uint32_t t = m_gameTime % TIMESCALE_MSEC_PER_DAY;
    if (t >= TIME_DAY && t < TIME_DUSK) {
        Day(area);
        m_lastPercentage = PERCENTAGE_RESET;
        if (t >= TIME_APPROACHING_DUSK) ApproachingDusk(area);
    } else if (t < TIME_DAWN || t >= TIME_NIGHT) {
        // Night spans midnight, so it is two ranges: from 99000 to the day's end and from 0 up to
        // 27000.
        Night(area);
        m_lastPercentage = PERCENTAGE_RESET;
        // The late evening counts as approaching the dawn too.
        if (t >= TIME_APPROACHING_DAWN) ApproachingDawn(area);
    } else if (t >= TIME_DUSK) {
        Dusk(area, DuskPercentage(t), m_lastPercentage);
    } else {
        Dawn(area, DawnPercentage(t), m_lastPercentage);
    }
}

void CTimerWorld::AdvanceCurrentTime(uint32_t timeOfDay) {
    const uint32_t t = m_gameTime % TIMESCALE_MSEC_PER_DAY;
    // The subtraction may wrap, and adding a day wraps it back: from 100000 to 27000 gives 27000 -
    // 100000 + 108000 = 35000 ticks, which ends at 27000 on the next day.
    uint32_t ticks = timeOfDay - t;
    if (timeOfDay < t) ticks += TIMESCALE_MSEC_PER_DAY;
    Jump(ticks);
}

void CTimerWorld::AddCurrentTime(uint32_t ticks) { Jump(ticks); }

void CTimerWorld::Jump(uint32_t ticks) {
    if (ticks <= MINIMUM_JUMP) return;
    if (MultiplayerClient()) {
        // The host moves every clock; ours follows its synchronisation.
        g_pKorvanQuorin->m_cKorvanMessage.TimeChangeToServer(ticks);
        return;
    }
    // The clock moves before the broadcast and the lighting check, as both use the new m_gameTime.
    m_gameTime += ticks;
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer())
        g_pKorvanQuorin->m_cKorvanMessage.TimeSynchBroadcast(m_gameTime, 1);
    CheckForTriggerEventPast();
    if (CScreenWorld* world = World()) world->m_nSkippedTicks = static_cast<int32_t>(ticks);
}

void CTimerWorld::StartTime() {
    // Set ahead of the cut scene test, so the clock runs during a cut scene too and only the modal
    // request is left alone.
    m_active = 1;
    if (CutSceneHoldsInterface()) return;
    if (CScreenWorld* world = World()) world->ReleaseModalRequest();
}

void CTimerWorld::StopTime() {
    // At 0 the step back would wrap to the far end of time.
    if (m_gameTime > 0) --m_gameTime;
    // After the step back the same tick is reached again on restart: stopped at 31500, the clock
    // stands at 31499 and the next advance repeats the day event.
    m_active = 0;
    m_lastPercentage = PERCENTAGE_RESET;
    if (CutSceneHoldsInterface()) return;
    if (CScreenWorld* world = World()) world->AddModalRequest();
}

void CTimerWorld::GetCurrentTimeString(uint32_t time, uint32_t stringRef, CString& out) {
    out.Empty();
    CVanGame* game = Game();
    if (g_pKorvanQuorin == nullptr || game == nullptr) return;
    CMapStringToString& tokens = g_pKorvanQuorin->m_cTlkTable.m_tokens;
    const C2DArray& months = game->m_ruleTables.m_months;
    const C2DArray& years = game->m_ruleTables.m_years;

    // A table default that is not 0 would make every missing row a month: read no more rows
    // than the table has.
    int32_t monthCount = 0;
    uint64_t yearDays = 0;
    const int32_t rows = months.m_rowCount > 0 ? months.m_rowCount : 0;
    // Counts the rows "0", "1" and on until one has no positive day count, so each month counted
    // is at least a day long.
    while (monthCount < rows) {
        const int64_t days = Cell(months, "DAYS", Decimal(static_cast<uint64_t>(monthCount)));
        if (days <= 0) break;
        yearDays += static_cast<uint64_t>(days);
        ++monthCount;
    }
    const int64_t startYear = Cell(years, "VALUE", CString("STARTYEAR"));
    const int64_t startSeconds = Cell(years, "VALUE", CString("STARTTIME"));
    const uint64_t startTicks = static_cast<uint64_t>(startSeconds > 0 ? startSeconds : 0) * TIMESCALE_MSEC_PER_SEC;
    // Only whole days of the start count: 10000 seconds are 150000 ticks, which shift the calendar
    // by 1 day and leave the hour alone.
    const uint64_t startDays = startTicks / TIMESCALE_MSEC_PER_DAY;
    const uint64_t T = static_cast<uint64_t>(time) + startDays * TIMESCALE_MSEC_PER_DAY;
    const uint64_t day = T / TIMESCALE_MSEC_PER_DAY;
    const uint64_t hour = (T - day * TIMESCALE_MSEC_PER_DAY) / TIMESCALE_MSEC_PER_HOUR;
    // MINIMUM_JUMP serves here as the ticks in a game minute, giving 0 to 4, since an hour has 5
    // minutes.
    const uint64_t minute = (T % TIMESCALE_MSEC_PER_HOUR) / MINIMUM_JUMP;
    tokens[TOKEN_MINUTE] = Decimal(minute);
    tokens[TOKEN_HOUR] = Decimal(hour);
    // Takes the start days out again, so the count begins at 1: a time of 250000 is GAMEDAY 3 and
    // GAMEDAYS 2, at hour 7 and minute 2.
    const uint64_t gameDay = day + 1 - startDays;
    tokens[TOKEN_GAMEDAY] = Decimal(gameDay);
    tokens[TOKEN_GAMEDAYS] = Decimal(gameDay - 1);
    if (yearDays == 0) {
        // No calendar to count in: the date tokens tell the plain ticks.
        const CString ticks = Decimal(time);
        for (const CString* token : {&TOKEN_DAY, &TOKEN_MONTH, &TOKEN_YEAR, &TOKEN_MONTHNAME, &TOKEN_DAYANDMONTH})
            tokens[*token] = ticks;
    } else {
        uint64_t dayOfYear = (day + 1) % yearDays;
        int32_t month = 0;
        // Takes off whole months until the rest fits. With months of 30 and 31 days, 35 becomes 5
        // in row 1, written as day 6 of month 2. The last month is not tested, so month stays a
        // row that was counted.
        while (month < monthCount - 1) {
            const uint64_t length = static_cast<uint64_t>(Cell(months, "DAYS", Decimal(static_cast<uint64_t>(month))));
            if (dayOfYear < length) break;
            dayOfYear -= length;
            ++month;
        }
        const CString monthRow = Decimal(static_cast<uint64_t>(month));
        tokens[TOKEN_DAY] = Decimal(dayOfYear + 1);
        tokens[TOKEN_MONTH] = Decimal(static_cast<uint64_t>(month) + 1);
        // A first year before 0 counts on through 0 rather than wrapping.
        CString year;
        year.Format("%lld", static_cast<long long>(day / yearDays) + static_cast<long long>(startYear));
        tokens[TOKEN_YEAR] = year;
        tokens[TOKEN_MONTHNAME] = Text(static_cast<uint32_t>(Cell(months, "NAME", monthRow)));
        const bool singleDay = Cell(months, "DAYS", monthRow) == 1;
        tokens[TOKEN_DAYANDMONTH] = Text(static_cast<uint32_t>(
            Cell(years, "VALUE", CString(singleDay ? "SPECIALDAYMONTHFORMAT" : "NORMALDAYMONTHFORMAT"))));
    }

    // The duration texts read GAMEDAYS and HOUR, which are the duration's days and hours too
    // (the start shifts the time by whole days only).
    const uint32_t durationDays = time / TIMESCALE_MSEC_PER_DAY;
    const uint32_t durationHours = (time % TIMESCALE_MSEC_PER_DAY) / TIMESCALE_MSEC_PER_HOUR;
    CString duration;
    CString durationNoAnd;
    // Under a day the texts hold hours alone. 112500 ticks are one day and one hour and take both
    // singular texts; 0 hours takes the plural one.
    if (durationDays >= 1) {
        const CString days = Text(durationDays >= 2 ? TEXT_DAYS : TEXT_ONE_DAY);
        duration = days + " " + Text(TEXT_AND) + " ";
        durationNoAnd = days + " ";
    }
    const CString hours = Text(durationHours == 1 ? TEXT_ONE_HOUR : TEXT_HOURS);
    duration += hours;
    durationNoAnd += hours;
    tokens[TOKEN_DURATION] = duration;
    tokens[TOKEN_DURATIONNOAND] = durationNoAnd;
    // Fetched last, when the tokens the text may name have been set.
    out = Text(stringRef);
}
