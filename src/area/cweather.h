// CWeather: the game's weather (none, rain, snow or fog) and its strength, one object owned by
// the world screen. Weather belongs to the master area and is saved and sent as one 16-bit
// word. For now it holds the weather's state and what the areas call when one becomes the
// master area: the word (Marshal / Unmarshal), cancelling the weather, re-seating it against
// the world time (ResetWeather) and the share of volume the wind leaves to ambient sounds.
// The per-tick growth and waning, rain, snow, fog, the sounds and the view's colours arrive
// with the weather. Main thread only.
#pragma once

#include <cstdint>

class CGameArea;

class CWeather {
  public:
    static constexpr uint32_t WEATHER_TRANSITION_TIME = 150; // T: 10 seconds of 15 ticks
    static constexpr uint32_t WEATHER_DURATION_MIN = 5400;
    static constexpr uint32_t WEATHER_DURATION_MAX = 6300;
    static constexpr uint32_t WEATHER_DURATION_MULTIPLAYER = 5400;
    static constexpr uint32_t OVERCAST_COLOR = 0x00B4B4B4;
    static constexpr uint32_t CLEAR_COLOR = 0x00FFFFFF;
    // Kinds and levels as the word holds them.
    static constexpr uint16_t KIND_NONE = 0;
    static constexpr uint16_t KIND_RAIN = 1;
    static constexpr uint16_t KIND_SNOW = 2;
    static constexpr uint16_t KIND_FOG = 3;
    static constexpr uint16_t LEVEL_MASK = 0x0C;
    static constexpr uint16_t KIND_MASK = 0x03;
    static constexpr uint16_t LIGHTNING_MASK = 0xC0;
    static constexpr uint16_t RISING_BIT = 0x100;
    static constexpr uint16_t WIND_LEVEL_FLURRY = 16;

    // No weather, a clear sky.
    CWeather();

    // lightning | kind | level | rising.
    uint16_t Marshal() const;
    // Takes the word; the next ResetWeather for the master area re-seats it against the clock.
    // No new weather is held back (the next weather time becomes 0).
    void Unmarshal(uint16_t word);
    // Ends the weather at once: no kind, level or lightning, a clear sky, the wind off. With an
    // area, the next weather may start no earlier than a random time between one hour and one
    // day plus one hour, and the last update becomes now. The rising flag stays.
    void CancelCurrentWeather(CGameArea* area, uint32_t now);
    // Re-applies the weather when the master area is activated or loaded: nothing without
    // weather or for another area; cancelled in an area without the weather type bit; nothing
    // more with the option "Weather" off; a word taken by Unmarshal is re-seated against the
    // world time (its duration, end time and transition end for its level and direction).
    void ResetWeather(CGameArea* area, bool prewarmFog);
    // The share of their volume, in percent, that the wind leaves to the area's ambient sounds.
    int GetWind() const;

    uint16_t m_nLightning;
    uint16_t m_nWeatherType; // kind
    uint16_t m_nWeatherLevel;
    uint32_t m_nWeatherEndTime;
    uint32_t m_nTransitionEndTime;
    uint32_t m_nWeatherDuration;
    uint32_t m_nLastUpdate;
    uint16_t m_nWindLevel;
    uint32_t m_rgbOvercast;
    uint32_t m_nElapsed;
    uint8_t m_bWindOn;
    uint8_t m_bRising;
    uint32_t m_nNextWeatherTime;
    uint32_t m_nWindTime;
    uint32_t m_nRainTime;
    uint8_t m_bReapply;

    // -- Weather that scripts start.
    // Starts a weather kind in the area (kind 0 only cancels): nothing on a client of a session;
    // weather that runs is cancelled first; nothing more with the option "Weather" off. Rain and
    // snow start rising from level 0 for a drawn duration (rain with the lightning of the area's
    // lightning probability); fog, with the option "Enable Fog" on, starts at level 4 at once.
    // The area's view gets the new state when the area has the weather type bit. The rain drops,
    // snow flakes and fog banks arrive with their storms.
    void SetCurrentWeather(CGameArea* area, uint32_t now, uint8_t kind);

  private:
    // The area's view shows the weather's current state when the area has weather.
    void ShowInView(CGameArea* area) const;
    // A new duration D.
    static uint32_t DrawDuration();
    // Puts the current level at the start of its change, as seen from now.
    void ReseatLevel(uint32_t now);
};
