// CWeather: the game's weather (none, rain, snow or fog) and its strength, one object owned by
// the world screen. Weather belongs to the master area and is saved and sent as one 16-bit
// word. Its update starts weather on the hour by the master area's probabilities, grows rain
// and snow from a clear sky through light and medium to heavy, keeps them heavy for a drawn
// duration (extended on the hour by the rain probability) and wanes them the same way, driving
// the storm density, the view's overcast colour and lightning, a looping rain sound, a looping
// wind sound and the ambient sounds' share of volume; fog runs for its duration. Main thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/QuSound.h"
#include "core/base.h"
#include "core/strcore.h"
#include "fx/cparticle.h"

class CGameArea;
class CVidMode;

// A rain drop: a particle made at rest, falling faster each tick, that lies one tick on the
// ground (its trail of one counting down) before it ends.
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

// A drifting mist over the whole area: a density field and a velocity field on a fixed grid of
// GRID x GRID cells of CELL area pixels (plus a boundary cell on each side), moved by the fluid
// solver of fogsolver.h and drawn as one texture blended over the view in the colours of the
// rule table FOGAREA. Edges and random points feed it, or for an area with a FOGPT row one jet.
// The weather owns one and runs it; arrays are made once per Initialize and reused, and neither
// the update nor the drawing allocates. Main thread only.
class CFog {
  public:
    static constexpr int GRID = 80;
    static constexpr int CELL = 68;
    static constexpr int ORIGIN_X = -164; // area point of the grid's first interior cell
    static constexpr int ORIGIN_Y = -700;
    static constexpr float TIME_STEP = 0.0005f;
    static constexpr float SOURCE_DENSITY = 200.0f;
    static constexpr float CAPTURE_DECAY = 0.2f;
    static constexpr int UPDATES_PER_CAPTURE = 5;
    static constexpr int UPDATES_PER_SECOND = 30; // of the pre-warm
    static constexpr int ALPHA_MAX = 200;
    static constexpr float FADE_STEP = 0.001f;
    // Table values the fog holds itself to: the contrast factor divides by 259 - contrast and
    // is negative below -255; the jet's 4 x 4 cells stay inside the grid only for a point in
    // these ranges; a longer pre-warm would hold up entering the area.
    static constexpr int CONTRAST_MIN = -255;
    static constexpr int CONTRAST_MAX = 258;
    static constexpr int JET_X_MIN = -28;
    static constexpr int JET_X_MAX = 5343;
    static constexpr int JET_Y_MIN = -564;
    static constexpr int JET_Y_MAX = 4807;
    static constexpr int PRE_DISPERSE_MAX = 120;
    static constexpr size_t ELEMENTS = static_cast<size_t>(GRID + 2) * static_cast<size_t>(GRID + 2);

    CFog() = default;
    CFog(const CFog&) = delete;
    CFog& operator=(const CFog&) = delete;

    // Sets the fog up for the area (the point and rectangle are unused): an empty grid, the
    // colours of the area's FOGAREA row and the jet of its FOGPT row (a jet whose cells would
    // leave the grid is dropped with a log line, and the edges emit instead); with prewarm,
    // 30 updates per PRE_DISPERSE_SECOND (at most PRE_DISPERSE_MAX seconds). When the arrays
    // cannot be had the fog stays off (m_bInitialized 0).
    void Initialize(const CPoint&, const CRect&, CGameArea* area, bool prewarm);
    // One update: every fifth (counter % 5 == 0) a capture that decays the density and
    // emits; in between the picture moves from the last-but-one capture toward the last while
    // the solver takes a fifth of its step each. Nothing when not initialised or when the
    // area lacks the weather bit.
    void FogUpdate(int counter, CGameArea* area);
    // Draws the density over the view: viewPosition is the area point at the view's top-left,
    // clip the part of the area on screen in drawing coordinates, colour the light tint
    // (0x00BBGGRR). Nothing when not initialised or when the visible area lacks the weather
    // bit. A fading fog loses alpha each call.
    void Render(CVidMode* mode, const CPoint& viewPosition, const CRect& clip, uint32_t colour);
    // Makes the nine arrays; false (logged "cannot allocate fog data") when any cannot be had,
    // with none kept.
    bool AllocateData();
    void ClearData();
    // Frees the arrays; the fog is off.
    void UnInitialize();
    // On captures where capture count % period <= window, cell (i, j) gets the velocity.
    void CheckAndApplyJet(int i, int j, float vy, float vx, int period, int window);
    // Per channel (inner x weight + outer x (255 - weight)) / 255; top byte 0.
    static uint32_t MergeColors(uint32_t inner, uint32_t outer, uint32_t weight);
    // ((contrast + 255) x 259) / ((259 - contrast) x 255) with contrast held in
    // CONTRAST_MIN..CONTRAST_MAX.
    static int ContrastFactor(int contrast);
    // The rows the area reads: the value of the global "FOG_TYPE" when it exists, else the
    // area's resource name.
    static CString Key(const CGameArea* area);
    // The texel alpha of a density: trunc(density x alpha) x factor, held in 0..ALPHA_MAX.
    static int TexelAlpha(float density, float alpha, int factor);
    static int Index(int i, int j) { return i + (GRID + 2) * j; }

    // Allocation hook of the tests: when set and true, AllocateData fails.
    static inline bool (*ALLOCATION_FAILS)() = nullptr;
    // The random swirl's cell, shared by every fog; -1 until first drawn.
    static inline int32_t randStartX = -1;
    static inline int32_t randStartY = -1;

    std::vector<float> m_previous, m_display, m_latest, m_u, m_v, m_uPrev, m_vPrev, m_dens, m_densPrev;
    int32_t m_nGridSize = GRID;
    float m_timeStep = TIME_STEP;
    float m_diffusion = 0;
    float m_viscosity = 0;
    float m_sourceDensity = SOURCE_DENSITY;
    uint8_t m_bJet = 0;
    int32_t m_jetAmount = 0;
    int32_t m_jetDuration = 0;
    CPoint m_jetCell;
    float m_jetU = 0;
    float m_jetV = 0;
    int32_t m_nCaptures = 0;
    uint8_t m_bFading = 0;
    uint8_t m_bInitialized = 0;
    float m_alpha = 0;
    int32_t m_contrast = 85;
    uint32_t m_innerColour = 0xFFFFFF;
    uint32_t m_outerColour = 0xFFFFFF;
    int32_t m_preDisperse = 0;

  private:
    void Capture();
    void Emit();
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
    CFog m_fog;

    // The party starts to leave the visible area (leaving 1: loading screen, world-map travel)
    // or the new area is shown (0). Only while it rains: shown in an area with weather, the
    // rain sound and the wind start again where they stopped; otherwise both stop.
    void OnAreaChange(uint8_t leaving);
    // The wind level of a weather level: 4 gives 32, 8 and 12 give 48; 0 gives 0 for rain and
    // 16 for the other kinds.
    uint16_t MapWindLevel(uint16_t level) const;
    // Draws the running fog, lit by the light colour (0x00BBGGRR): the visible area's view calls
    // it from its post-render pass (before the rain and snow, which it draws from the storms
    // here with their own colours) with the part of the area on screen in area pixels (view)
    // and where that lies in drawing coordinates (screen). Nothing without a video mode or for
    // an area without weather.
    void RenderFog(CVidMode* mode, CGameArea* area, const CRect& view, const CRect& screen, uint32_t colour);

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
    // The host of a session tells the other machines the weather word.
    void Broadcast() const;
};
