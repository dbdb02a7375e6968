// CWeather: the game's weather (none, rain, snow or fog) and its strength, one object owned by
// the world screen. Weather belongs to the master area and is saved and sent as one 16-bit
// word. Its update starts weather on the hour by the master area's probabilities, grows rain
// and snow from a clear sky through light and medium to heavy, keeps them heavy for a drawn
// duration (extended on the hour by the rain probability) and wanes them the same way, driving
// the storm density, the view's overcast colour and lightning, a looping rain sound, a looping
// wind sound and the ambient sounds' share of volume; fog runs for its duration. Main thread
// only.
#pragma once

#include <cstdint>

#include "audio/QuSound.h"
#include "core/base.h"
#include "fx/cparticle.h"

class CGameArea;
class CVidMode;

// A rain drop: a particle made at rest, falling faster each tick, that bounces once.
class CRainDrop : public CParticle {
  public:
    static constexpr int32_t VELOCITY_LIGHT_WIND = 1024; // the drift a drop picks up
    static constexpr int32_t VELOCITY_LIGHT_WIND_INC = 100;
    CRainDrop();
};

// A snow flake: a particle sinking at a constant rate and swaying from side to side, which
// lies on the ground for a while before it reappears above.
class CSnowFlake : public CParticle {
  public:
    static constexpr int32_t DRIFT_VELOCITY = 1024;
    static constexpr int16_t DEFAULT_MELT_TIME = 30;
    static constexpr uint8_t MIN_DRIFT_WIDTH = 5;
    static constexpr uint8_t MAX_DRIFT_WIDTH = 10;
    static constexpr uint32_t SNOWFLAKE_BASE_COLOR = 0x00E6E6E6;
    // Sinks by 500 per tick, sways at +-DRIFT_VELOCITY (rand() & 1), changes its sway every
    // 5..9 ticks (rand()).
    CSnowFlake();

    uint8_t m_driftPeriod;
    uint8_t m_driftCounter;
    int16_t m_meltCountdown;
    int32_t m_driftVelocity;
};

// The particles of rain or snow falling through the part of the area on screen. Drops and
// flakes are made once when the weather starts (Generate), advanced once per update and drawn
// by the view; advancing and drawing allocate nothing. Particles that the view leaves behind
// when it scrolls are folded back into the new view. Main thread only.
class CRainStorm {
  public:
    static constexpr int32_t RAINDROP_MAX_HEIGHT = 100;
    static constexpr int32_t DROPS = 750;
    static constexpr int32_t DROPS_ADVANCED = 250;
    static constexpr int16_t DENSITY_LIGHT_STORM = 50;
    static constexpr int16_t DENSITY_MEDIUM_STORM = 150;
    static constexpr int16_t DENSITY_HEAVY_STORM = 250;

    CRainStorm() = default;
    ~CRainStorm() { UnInitialize(); }
    CRainStorm(const CRainStorm&) = delete;
    CRainStorm& operator=(const CRainStorm&) = delete;

    // Makes the drops over a screen of that size at the view position (a previous set is freed).
    void GenerateDrops(const CPoint& viewPosition, const CRect& screen);
    // One update of the first DROPS_ADVANCED drops over the visible area's view; nothing without
    // drops or when the visible area has no weather. Paused, drops take their wind drift but
    // do not move.
    void AsynchronousUpdate();
    // Draws the drops (the first `density` of them) as streaks in the colour; view is the view
    // rectangle in area pixels, placed at screen's top-left.
    void Render(CVidMode* mode, const CRect& view, const CRect& screen, uint32_t colour);
    // Frees the drops; density and drop count 0.
    void UnInitialize();

    CRainDrop* m_pDrops = nullptr;
    int16_t m_nDensity = 0;
    CRect m_rOldView = CRect(-1, -1, -1, -1);
    int32_t m_nDrops = 0;
};

class CSnowStorm {
  public:
    static constexpr int32_t SNOWFLAKE_MAX_HEIGHT = 100;
    static constexpr int32_t FLAKES = 250;
    static constexpr int16_t DENSITY_LIGHT_STORM = 50;
    static constexpr int16_t DENSITY_MEDIUM_STORM = 150;
    static constexpr int16_t DENSITY_HEAVY_STORM = 250;

    CSnowStorm() = default;
    ~CSnowStorm() { UnInitialize(); }
    CSnowStorm(const CSnowStorm&) = delete;
    CSnowStorm& operator=(const CSnowStorm&) = delete;

    void GenerateFlakes(const CPoint& viewPosition, const CRect& screen);
    // One update of every flake; paused, flakes neither move nor melt.
    void AsynchronousUpdate();
    // Draws the first `density` flakes as 3-pixel points, the colour scaled by 230/256.
    void Render(CVidMode* mode, const CRect& view, const CRect& screen, uint32_t colour);
    void UnInitialize();

    CSnowFlake* m_pFlakes = nullptr;
    int16_t m_nDensity = 0;
    CRect m_rOldView = CRect(-1, -1, -1, -1);
};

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
    static constexpr uint16_t WIND_LEVEL_MEDIUM = 32;
    static constexpr uint16_t WIND_LEVEL_HEAVY = 48;
    static constexpr uint16_t LEVEL_LIGHT = 4;
    static constexpr uint16_t LEVEL_MEDIUM = 8;
    static constexpr uint16_t LEVEL_HEAVY = 12;
    static constexpr int VOLUME_LIGHT = 20;
    static constexpr int VOLUME_MEDIUM = 50;
    static constexpr int VOLUME_HEAVY = 100;
    // Storm densities (drops or flakes drawn) at the end of each rise.
    static constexpr int32_t DENSITY_LIGHT = 50;
    static constexpr int32_t DENSITY_MEDIUM = 150;
    static constexpr int32_t DENSITY_HEAVY = 250;
    // The last ticks of a fog in which it stops emitting.
    static constexpr uint32_t FOG_FADE_TIME = 500;
    static constexpr uint32_t TICKS_PER_HOUR = 4500;
    static constexpr int SOUND_CHANNEL = 1;
    static const char* const SOUND_RAIN;
    static const char* const SOUND_WIND;

    // No weather, a clear sky, both sounds unbound.
    CWeather();
    // Stops the wind and the rain sound.
    ~CWeather();
    CWeather(const CWeather&) = delete;
    CWeather& operator=(const CWeather&) = delete;

    // The per-update step of the world screen: with the option "Weather" off the weather is
    // cancelled; nothing while time is stopped; otherwise rain and snow advance their levels,
    // a fog past its end is cancelled, and without weather a new one may start on the hour.
    void Update();
    // On the hour, no earlier than the next weather time, with the option on and a master area
    // with the weather bit: rolls rain, then snow, then fog by the area's probabilities.
    void CheckWeather();
    // The level and direction that the ticks since the weather began give (cancelled past the
    // end).
    void AdvanceWeatherLevel(uint32_t now);
    // After a jump of the world time: a weather past its end is cancelled, any other is put at
    // the level the time gives and re-seated there.
    void CompressTime();
    // One update of rain (UpdateRain) or snow (UpdateSnow): the level's change goes on or
    // ends, the heavy phase may be extended on the hour.
    void UpdateRain();
    void UpdateSnow();
    // The rain sound at a level (0 stops it) with its volume time / T of the level's.
    void SetRainSound(int16_t level, uint32_t time);
    // The wind sound at a wind level (0 stops it and, with resetAmbients, gives the ambient
    // sounds their full volume again).
    void SetWind(int16_t windLevel, uint32_t time, uint8_t resetAmbients);
    // A weather word from another machine: applied on a client, and only when it comes from
    // the host's player id; a host ignores it.
    void SetCurrentWeatherFromHost(CGameArea* area, uint16_t word, int32_t senderPlayerId);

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
    int32_t m_nRainDensity; // drops the rain storm draws
    int32_t m_nSnowDensity; // flakes the snow storm draws
    CSound m_rainSound;
    CSound m_windSound;
    CRainStorm m_rainStorm;
    CSnowStorm m_snowStorm;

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
    // The rain and snow state machine; rain also drives the rain sound and the wind.
    void UpdateStorm(bool rain);
    int32_t& Density(bool rain) { return rain ? m_nRainDensity : m_nSnowDensity; }
    // Makes the storm's particles over the screen at the area's view position.
    void GenerateStorm(CGameArea* area, bool rain);
    // Whether the area takes part in weather (its type's weather bit).
    static bool HasWeather(const CGameArea* area);
};
