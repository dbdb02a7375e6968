// CTimerWorld: the game's clock. It counts world time in ticks, advances one tick on every
// second application update while time runs, tells the visible area when dawn, day, dusk and
// night begin (and how far a dawn or dusk has gone, for its lighting), jumps over time that is
// skipped, and formats a time or a duration through the string table's tokens. The session owns
// the one clock (CVanGame::m_worldTimer). Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "core/strcore.h"

class CGameArea;

class CTimerWorld {
  public:
    // The scale of game time: 15 ticks a game second, 60 seconds a minute, 5 minutes an hour,
    // so an hour is 4500 ticks and a day 108000.
    static constexpr uint32_t TIMESCALE_MSEC_PER_SEC = 15;
    static constexpr uint32_t TIMESCALE_SEC_PER_MIN = 60;
    static constexpr uint32_t TIMESCALE_MIN_PER_HOUR = 5;
    static constexpr uint32_t TIMESCALE_HOUR_PER_DAY = 24;
    static constexpr uint32_t TIMESCALE_MSEC_PER_HOUR = 4500;
    static constexpr uint32_t TIMESCALE_MSEC_PER_DAY = 108000;
    // Times of day, as world time modulo a day: night before dawn and from TIME_NIGHT.
    static constexpr uint32_t TIME_DAWN = 27000;
    static constexpr uint32_t TIME_DAWN_HOUR = 6;
    static constexpr uint32_t TIME_DAY = 31500;
    static constexpr uint32_t TIME_DAY_HOUR = 7;
    static constexpr uint32_t TIME_NOON = 54000;
    static constexpr uint32_t TIME_NOON_HOUR = 12;
    static constexpr uint32_t TIME_EVENING = 81000;
    static constexpr uint32_t TIME_EVENING_HOUR = 18;
    static constexpr uint32_t TIME_DUSK = 94500;
    static constexpr uint32_t TIME_DUSK_HOUR = 21;
    static constexpr uint32_t TIME_NIGHT = 99000;
    static constexpr uint32_t TIME_NIGHT_HOUR = 22;
    static constexpr uint32_t TIME_APPROACHING_DELTA = 450;
    static constexpr uint32_t TIME_APPROACHING_DAWN = TIME_DAWN - TIME_APPROACHING_DELTA;
    static constexpr uint32_t TIME_APPROACHING_DUSK = TIME_DUSK - TIME_APPROACHING_DELTA;
    // No dawn or dusk percentage handed over yet.
    static constexpr uint8_t PERCENTAGE_RESET = 255;
    static constexpr uint32_t MULTIPLAYER_TIME_SYNCH_INTERVAL = 450;
    static constexpr uint32_t MULTIPLAYER_TIME_SYNCH_DELTA = 5;
    // A jump of this many ticks (a game minute) or fewer is not made.
    static constexpr uint32_t MINIMUM_JUMP = 900;

    // The tokens the time texts set.
    static const CString TOKEN_MINUTE;
    static const CString TOKEN_HOUR;
    static const CString TOKEN_DAY;
    static const CString TOKEN_MONTH;
    static const CString TOKEN_YEAR;
    static const CString TOKEN_MONTHNAME;
    static const CString TOKEN_DAYANDMONTH;
    static const CString TOKEN_GAMEDAY;
    static const CString TOKEN_GAMEDAYS;
    static const CString TOKEN_DURATION;
    static const CString TOKEN_DURATIONNOAND;

    // The lighting calls the clock makes on the visible area, in the order made.
    enum class CLighting { DAY, NIGHT, APPROACHING_DAWN, APPROACHING_DUSK, DAWN, DUSK };
    // Told of every lighting call made on the visible area (with its percentage, 0 for the
    // four without one); empty unless a test or a benchmark watches.
    static std::function<void(CLighting, uint8_t)> OBSERVER;

    // Time 0, stopped, percentage 0.
    CTimerWorld() = default;

    // The per-update advance of the world screen: with force 0 nothing while time is stopped;
    // nothing on an odd application update; otherwise one tick and the day's events that tick
    // brings to the visible area.
    void UpdateTime(uint8_t force);
    // Jumps to the next moment whose time of day is timeOfDay (the present time of day is a
    // jump of 0, an earlier one lands on the next day). A jump of a game minute or less is not
    // made; a multiplayer client asks the host instead. The visible area's lighting follows and
    // the world screen's objects catch up on the skipped ticks.
    void AdvanceCurrentTime(uint32_t timeOfDay);
    // The same for a jump of that many ticks.
    void AddCurrentTime(uint32_t ticks);
    // The one-tick events of UpdateTime for the current time, without advancing it.
    void CheckForTriggerEventAbsolute();
    // Brings the visible area into the lighting of the current time, after a jump or a load.
    void CheckForTriggerEventPast();
    // Time runs again; a hidden interface that StopTime showed is hidden again.
    void StartTime();
    // Time stops one tick back (never below 0) and the next lighting step is handed over again;
    // a hidden interface is shown while time stands.
    void StopTime();
    // Sets the time tokens of the calendar ("MONTHS", "YEARS") and the duration tokens for
    // time, and returns in out the text of stringRef. A calendar whose months give a year of
    // 0 days gives the plain tick count in place of every date token.
    static void GetCurrentTimeString(uint32_t time, uint32_t stringRef, CString& out);

    uint32_t m_gameTime = 0;      // world time in ticks since the game began
    uint8_t m_active = 0;         // 1 while time runs
    uint8_t m_lastPercentage = 0; // the last dawn or dusk percentage handed over

  private:
    // The visible area when it has finished loading; null otherwise.
    static CGameArea* LitArea();
    // The per-tick events of the time of day t.
    void TriggerEvents(uint32_t t);
    // Moves the clock by d ticks (the shared body of the two jumps).
    void Jump(uint32_t ticks);
};
