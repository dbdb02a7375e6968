#include "area/cweather.h"

#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "area/careafile.h"
#include "area/cgamearea.h"
#include "game/vangame.h"

namespace {

constexpr uint32_t T = CWeather::WEATHER_TRANSITION_TIME;
constexpr uint32_t FIRST_WEATHER_DELAY = 4500; // an hour
constexpr uint32_t DAY = 108000;

CVanGame* Game() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

} // namespace

CWeather::CWeather()
    : m_nLightning(0), m_nWeatherType(KIND_NONE), m_nWeatherLevel(0), m_nWeatherEndTime(0), m_nTransitionEndTime(0),
      m_nWeatherDuration(0), m_nLastUpdate(0), m_nWindLevel(0), m_rgbOvercast(CLEAR_COLOR), m_nElapsed(0), m_bWindOn(0),
      m_bRising(0), m_nNextWeatherTime(0), m_nWindTime(0), m_nRainTime(0), m_bReapply(0) {}

uint16_t CWeather::Marshal() const {
    return static_cast<uint16_t>(m_nLightning | m_nWeatherType | m_nWeatherLevel | (m_bRising ? RISING_BIT : 0));
}

void CWeather::Unmarshal(uint16_t word) {
    m_nNextWeatherTime = 0;
    m_nWeatherLevel = word & LEVEL_MASK;
    m_nLightning = word & LIGHTNING_MASK;
    m_nWeatherType = word & KIND_MASK;
    m_bRising = (word & RISING_BIT) != 0 ? 1 : 0;
    m_bReapply = 1;
}

void CWeather::CancelCurrentWeather(CGameArea* area, uint32_t now) {
    m_nWeatherType = KIND_NONE;
    m_nLightning = 0;
    m_nWeatherLevel = 0;
    m_rgbOvercast = CLEAR_COLOR;
    m_bWindOn = 0;
    m_nWindLevel = 0;
    m_nWindTime = 0;
    m_nRainTime = 0;
    if (area == nullptr) return;
    m_nNextWeatherTime = static_cast<uint32_t>(rand()) % DAY + FIRST_WEATHER_DELAY;
    m_nLastUpdate = now;
}

uint32_t CWeather::DrawDuration() {
    if (g_pQuorin != nullptr && g_pQuorin->IsMultiplayer()) return WEATHER_DURATION_MULTIPLAYER;
    return WEATHER_DURATION_MIN + static_cast<uint32_t>(rand()) % (WEATHER_DURATION_MAX - WEATHER_DURATION_MIN);
}

void CWeather::ReseatLevel(uint32_t now) {
    m_nElapsed = 0;
    m_nTransitionEndTime = now + T;
    switch (m_nWeatherLevel) {
    case 0:
        if (m_bRising) {
            m_nWeatherDuration = DrawDuration();
            m_nWeatherEndTime = now + m_nWeatherDuration + 6 * T;
            m_rgbOvercast = CLEAR_COLOR;
        } else {
            m_nWeatherEndTime = now + T;
            m_rgbOvercast = OVERCAST_COLOR;
        }
        break;
    case 4:
    case 8: {
        // Rising from light ends 5T after the heavy phase, from medium 4T; waning light has 2T
        // to go, medium 3T.
        const uint32_t steps = m_nWeatherLevel / 4;
        if (m_bRising) {
            m_nWeatherDuration = DrawDuration();
            m_nWeatherEndTime = now + m_nWeatherDuration + (6 - steps) * T;
        } else {
            m_nWeatherEndTime = now + (steps + 1) * T;
        }
        m_rgbOvercast = OVERCAST_COLOR;
        break;
    }
    case 12:
        m_nWeatherDuration = DrawDuration();
        m_nWeatherEndTime = now + m_nWeatherDuration + 3 * T;
        m_nTransitionEndTime = now + m_nWeatherDuration;
        m_rgbOvercast = OVERCAST_COLOR;
        break;
    default:
        break;
    }
}

void CWeather::ResetWeather(CGameArea* area, bool /*prewarmFog*/) {
    CVanGame* game = Game();
    if (m_nWeatherType == KIND_NONE || area == nullptr || game == nullptr || area != game->m_pGameAreaMaster) return;
    const uint32_t now = game->m_worldTimer.m_gameTime;
    if ((area->m_header.m_areaType & CAreaFileHeader::TYPE_WEATHER) == 0) {
        CancelCurrentWeather(area, now);
        return;
    }
    if (!game->m_options.m_bWeatherEnabled) return;
    if (m_bReapply) {
        ReseatLevel(now);
        // Fog runs its whole course from now.
        if (m_nWeatherType == KIND_FOG && game->m_options.m_bEnableFog) {
            m_rgbOvercast = CLEAR_COLOR;
            m_nWeatherDuration = DrawDuration();
            m_nWeatherEndTime = now + 6 * T + m_nWeatherDuration;
        }
        m_bReapply = 0;
        m_nLastUpdate = now;
    }
}

int CWeather::GetWind() const {
    if (!m_bWindOn) return 100;
    if (m_nWindLevel != WIND_LEVEL_FLURRY) return 0;
    return m_nElapsed <= T / 5 ? static_cast<int>(100 - m_nElapsed * 500 / T) : 0;
}

void CWeather::ShowInView(CGameArea* area) const {
    if (area == nullptr || (area->m_header.m_areaType & CAreaFileHeader::TYPE_WEATHER) == 0) return;
    area->m_cVantorix.SetCurrentWeather(m_rgbOvercast, static_cast<int16_t>(m_nWeatherType), m_nWeatherLevel,
                                        m_nLightning);
}

void CWeather::SetCurrentWeather(CGameArea* area, uint32_t now, uint8_t kind) {
    if (g_pQuorin != nullptr && g_pQuorin->IsMultiplayer() && !g_pQuorin->IsHosting()) return;
    if (m_nWeatherType != KIND_NONE || kind == KIND_NONE) {
        CancelCurrentWeather(area, now);
        ShowInView(area);
    }
    CVanGame* game = Game();
    if (game == nullptr || !game->m_options.m_bWeatherEnabled || kind == KIND_NONE) return;
    if (kind == KIND_FOG) {
        if (!game->m_options.m_bEnableFog) return;
        m_nWeatherType = KIND_FOG;
        m_nWeatherLevel = 4;
        m_rgbOvercast = CLEAR_COLOR;
        m_nWeatherDuration = DrawDuration();
        m_nLastUpdate = now;
        m_nWeatherEndTime = now + 6 * T + m_nWeatherDuration;
        ShowInView(area);
        return;
    }
    if (kind != KIND_RAIN && kind != KIND_SNOW) return;
    m_nLightning = 0;
    if (kind == KIND_RAIN && area != nullptr) {
        const uint16_t chance = area->m_header.m_lightningProbability;
        if (chance == 0) {
            m_nLightning = 0;
        } else if (chance <= 32) {
            m_nLightning = 0x40;
        } else if (chance <= 65) {
            m_nLightning = 0x80;
        } else {
            m_nLightning = 0xC0;
        }
    }
    m_nWeatherType = kind;
    m_nWeatherLevel = 0;
    m_bRising = 1;
    m_nTransitionEndTime = now + T;
    m_nWeatherDuration = DrawDuration();
    m_nElapsed = 0;
    m_nWeatherEndTime = now + m_nWeatherDuration + 6 * T;
    m_rgbOvercast = CLEAR_COLOR;
    // The view starts from a clear sky: the level and the lightning rise with the weather.
    if (area != nullptr && (area->m_header.m_areaType & CAreaFileHeader::TYPE_WEATHER) != 0)
        area->m_cVantorix.SetCurrentWeather(CLEAR_COLOR, static_cast<int16_t>(kind), 0, 0);
    m_nLastUpdate = now;
}
