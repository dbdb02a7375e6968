/*
 * Runs an area's weather: rain and snow pass through timed phases of level, sky shade, wind and
 * sound, while fog holds one level until its end time. Update drives it from the game clock. With
 * no weather it may roll for some, and otherwise it advances the current kind. The phases, the
 * save word and the jump after a clock change share the level, the rising flag and the weather's
 * end time, so code that changes one must keep the others in step. The master area decides the
 * weather, while sound follows the visible area. In multiplayer the host broadcasts a 16-bit word,
 * from which clients rebuild the times and densities themselves.
 */
#include "area/cweather.h"
#include "app/Quorin.h"

#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "area/careafile.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "video/QuVideo.h"

namespace {

constexpr uint32_t T = CWeather::WEATHER_TRANSITION_TIME;
// CancelCurrentWeather adds this to a draw below DAY, so the gate it sets lies between 4500 and
// 112499 ticks on the game clock.
constexpr uint32_t FIRST_WEATHER_DELAY = 4500; // an hour
constexpr uint32_t DAY = 108000;

uint32_t Now() {
    const CVanGame* game = Game();
    return game != nullptr ? game->m_worldTimer.m_gameTime : 0;
}

// Weather is rolled, timed and cancelled against this area. Visible() may be a different one and
// governs what is heard.
CGameArea* Master() {
    CVanGame* game = Game();
    return game != nullptr ? game->m_pGameAreaMaster : nullptr;
}

CGameArea* Visible() {
    CVanGame* game = Game();
    return game != nullptr ? game->GetVisibleArea() : nullptr;
}

bool WeatherOn() {
    const CVanGame* game = Game();
    return game != nullptr && game->m_options.m_bWeatherEnabled != 0;
}

bool Hosting() { return InMultiplayerSession() && g_pQuorin->IsHosting(); }

// A grey of that level in every channel.
uint32_t Grey(uint32_t level) { return (level & 0xFF) * 0x010101u; }

} // namespace

const char* const CWeather::SOUND_RAIN = "Amb_E11";
const char* const CWeather::SOUND_WIND = "Amb_E02b";

CWeather::CWeather()
    : m_nLightning(0), m_nWeatherType(KIND_NONE), m_nWeatherLevel(0), m_nWeatherEndTime(0), m_nTransitionEndTime(0),
      m_nWeatherDuration(0), m_nLastUpdate(0), m_nWindLevel(0), m_rgbOvercast(CLEAR_COLOR), m_nElapsed(0), m_bWindOn(0),
      m_bRising(0), m_nNextWeatherTime(0), m_nWindTime(0), m_nRainTime(0), m_bReapply(0), m_nRainDensity(0),
      m_nSnowDensity(0), m_rainSound(CResRef(), CSound::RANGE_EVERYWHERE, 0, 1, 0, 0),
      m_windSound(CResRef(), CSound::RANGE_EVERYWHERE, 0, 1, 0, 0) {}

CWeather::~CWeather() {
    m_windSound.Stop();
    m_rainSound.Stop();
}

bool CWeather::HasWeather(const CGameArea* area) {
    return area != nullptr && (area->m_header.m_areaType & CAreaFileHeader::TYPE_WEATHER) != 0;
}

// The fields are stored as already shifted bits of the word, so a plain OR joins them and
// Unmarshal needs just masks. Times, densities and sky shade are not in the word; ReseatLevel
// derives them again from the level and the rising flag.
uint16_t CWeather::Marshal() const {
    return static_cast<uint16_t>(m_nLightning | m_nWeatherType | m_nWeatherLevel | (m_bRising ? RISING_BIT : 0));
}

// Restores the state bits alone and opens the gate. The raised m_bReapply makes the next
// successful ResetWeather give the level fresh times and build the drops, flakes or fog.
void CWeather::Unmarshal(uint16_t word) {
    m_nNextWeatherTime = 0;
    m_nWeatherLevel = word & LEVEL_MASK;
    m_nLightning = word & LIGHTNING_MASK;
    m_nWeatherType = word & KIND_MASK;
    m_bRising = (word & RISING_BIT) != 0 ? 1 : 0;
    m_bReapply = 1;
}

// Safe state for every kind: it ends whatever runs, stops wind and rain and restores the ambient
// sounds. With a null area it stops there, leaving the next-weather gate and m_nLastUpdate as they
// were and telling neither the view nor the other players.
void CWeather::CancelCurrentWeather(CGameArea* area, uint32_t now) {
    m_nWeatherType = KIND_NONE;
    m_nLightning = 0;
    m_nWeatherLevel = 0;
    m_rgbOvercast = CLEAR_COLOR;
    m_nRainDensity = 0;
    m_nSnowDensity = 0;
    m_rainStorm.UnInitialize();
    m_snowStorm.UnInitialize();
    m_fog.UnInitialize();
    SetWind(0, T, 1);
    SetRainSound(0, T);
    // SetWind and SetRainSound return at level 0 before they store a time, so the remembered
    // values must be cleared here. Otherwise a later OnAreaChange could resume at the old volume.
    m_nWindLevel = 0;
    m_nWindTime = 0;
    m_nRainTime = 0;
    if (area == nullptr) return;
    // An absolute time: late in a game the gate is always open again.
    m_nNextWeatherTime = static_cast<uint32_t>(rand()) % DAY + FIRST_WEATHER_DELAY;
    ShowInView(area);
    m_nLastUpdate = now;
    Broadcast();
}

void CWeather::Broadcast() const {
    if (Hosting() && g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cKorvanMessage.WeatherBroadcast(Marshal());
}

// In multiplayer the duration is fixed, so host and clients get the same length without sending
// it. In single player the draw runs from WEATHER_DURATION_MIN to WEATHER_DURATION_MAX - 1.
uint32_t CWeather::DrawDuration() {
    if (g_pQuorin != nullptr && g_pQuorin->IsMultiplayer()) return WEATHER_DURATION_MULTIPLAYER;
    return WEATHER_DURATION_MIN + static_cast<uint32_t>(rand()) % (WEATHER_DURATION_MAX - WEATHER_DURATION_MIN);
}

// Restarts the current level's phase from now. It needs m_nWeatherLevel and m_bRising set
// beforehand, and replaces the transition end, the weather end, the density and the sky shade.
// Progress already made within the phase is dropped.
void CWeather::ReseatLevel(uint32_t now) {
    m_nElapsed = 0;
    m_nTransitionEndTime = now + T;
    int32_t density = 0;
    switch (m_nWeatherLevel) {
    case LEVEL_LIGHT:
        // The density starts one tick into the ramp: just above the phase's start when rising,
        // just below its top when waning. The division is whole, so a T larger than the dividend
        // gives a step of 0.
        density = m_bRising ? DENSITY_LIGHT / static_cast<int32_t>(T)
                            : DENSITY_LIGHT - DENSITY_LIGHT / static_cast<int32_t>(T);
        break;
    case LEVEL_MEDIUM:
        density =
            m_bRising ? 100 / static_cast<int32_t>(T) + DENSITY_LIGHT : DENSITY_MEDIUM - 100 / static_cast<int32_t>(T);
        break;
    case LEVEL_HEAVY:
        density = DENSITY_HEAVY;
        break;
    default:
        break;
    }
    if (m_nWeatherType == KIND_RAIN) m_nRainDensity = density;
    if (m_nWeatherType == KIND_SNOW) m_nSnowDensity = density;
    // UpdateStorm sets no wind or rain volume during the heavy phase, so a storm that resumes
    // there must get its full sound now.
    if (m_nWeatherType == KIND_RAIN && m_nWeatherLevel == LEVEL_HEAVY) {
        SetWind(WIND_LEVEL_HEAVY, T, 1);
        SetRainSound(LEVEL_HEAVY, T);
    }
    // A whole storm lasts the drawn duration plus 6T: three rising phases of T, the heavy phase,
    // then three waning ones. Each case sets the end to what remains from the start of its phase,
    // which AdvanceWeatherLevel later relies on.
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
        // The heavy phase lasts the whole duration instead of T, so this replaces the transition
        // end set at the top.
        m_nTransitionEndTime = now + m_nWeatherDuration;
        m_rgbOvercast = OVERCAST_COLOR;
        break;
    default:
        break;
    }
}

// Applies a restored weather word to the master area; other areas are ignored. An area without the
// weather flag cancels the weather. With weather switched off, m_bReapply stays raised, so a later
// call can still do the work.
void CWeather::ResetWeather(CGameArea* area, bool prewarmFog) {
    CVanGame* game = Game();
    if (m_nWeatherType == KIND_NONE || area == nullptr || game == nullptr || area != game->m_pGameAreaMaster) return;
    const uint32_t now = game->m_worldTimer.m_gameTime;
    if ((area->m_header.m_areaType & CAreaFileHeader::TYPE_WEATHER) == 0) {
        CancelCurrentWeather(area, now);
        return;
    }
    if (!game->m_options.m_bWeatherEnabled) return;
    if (m_bReapply) {
        // Must come before the fog branch, which overwrites the end time and the overcast shade
        // set here.
        ReseatLevel(now);
        // Fog runs its whole course from now.
        if (m_nWeatherType == KIND_FOG && game->m_options.m_bEnableFog) {
            if (m_fog.m_bInitialized == 0) m_fog.Initialize(CPoint(), CRect(), area, prewarmFog);
            m_rgbOvercast = CLEAR_COLOR;
            m_nWeatherDuration = DrawDuration();
            m_nWeatherEndTime = now + 6 * T + m_nWeatherDuration;
        }
        if (m_nWeatherType == KIND_SNOW && m_snowStorm.m_pFlakes == nullptr) GenerateStorm(area, false);
        if (m_nWeatherType == KIND_RAIN && m_rainStorm.m_nDrops == 0) GenerateStorm(area, true);
        m_bReapply = 0;
        m_nLastUpdate = now;
    }
}

// The ambient sounds' volume in percent under the present wind. A flurry fades them out over the
// first fifth of T: 100 at the start, 50 at T / 10, 0 from T / 5 on. Medium and heavy wind silence
// them at once.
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

// Starts a kind of weather, ending the present one first; KIND_NONE just ends it. A multiplayer
// client returns at once, since its weather comes through SetCurrentWeatherFromHost.
void CWeather::SetCurrentWeather(CGameArea* area, uint32_t now, uint8_t kind) {
    if (g_pQuorin != nullptr && g_pQuorin->IsMultiplayer() && !g_pQuorin->IsHosting()) return;
    if (m_nWeatherType != KIND_NONE || kind == KIND_NONE) CancelCurrentWeather(area, now);
    CVanGame* game = Game();
    if (game == nullptr || !game->m_options.m_bWeatherEnabled || kind == KIND_NONE) return;
    if (kind == KIND_FOG) {
        if (!game->m_options.m_bEnableFog) return;
        // A fog whose arrays cannot be had stays off: the weather runs its course unseen.
        m_fog.Initialize(CPoint(), CRect(), area, false);
        m_nWeatherType = KIND_FOG;
        // Fog has no rising phases. It needs a level other than 0 from the start because Update
        // skips FogUpdate at level 0.
        m_nWeatherLevel = 4;
        m_rgbOvercast = CLEAR_COLOR;
        m_nWeatherDuration = DrawDuration();
        m_nLastUpdate = now;
        m_nWeatherEndTime = now + 6 * T + m_nWeatherDuration;
        Broadcast();
        ShowInView(area);
        return;
    }
    if (kind != KIND_RAIN && kind != KIND_SNOW) return;
    GenerateStorm(area, kind == KIND_RAIN);
    m_nLightning = 0;
    if (kind == KIND_RAIN && area != nullptr) {
        // The area's chance picks one of four lightning grades: 0 gives none, 1 to 32 gives 0x40,
        // 33 to 65 gives 0x80 and anything higher 0xC0.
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
    Broadcast();
    // The view starts from a clear sky: the level and the lightning rise with the weather.
    if (area != nullptr && (area->m_header.m_areaType & CAreaFileHeader::TYPE_WEATHER) != 0)
        area->m_cVantorix.SetCurrentWeather(CLEAR_COLOR, static_cast<int16_t>(kind), 0, 0);
    m_nLastUpdate = now;
}

void CWeather::SetCurrentWeatherFromHost(CGameArea* area, uint16_t word, int32_t senderPlayerId) {
    if (g_pQuorin == nullptr || !g_pQuorin->IsMultiplayer() || g_pQuorin->IsHosting()) return;
    // Only the host decides the weather: a word from anyone else is dropped.
    const CNetwork& network = g_pQuorin->m_cNetwork;
    // Ids below 1 are refused before the comparison, so a host slot that yields such an id cannot
    // match a sender with the same one.
    if (senderPlayerId < 1 || senderPlayerId != network.GetRawPlayerID(network.m_nHostSlot)) return;
    // The order matters: cancelling clears the old storm and closes the gate, Unmarshal then
    // writes the new state and reopens it, and ResetWeather builds the storm from that state.
    CancelCurrentWeather(area, Now());
    if (!WeatherOn()) return;
    Unmarshal(word);
    ResetWeather(area, false);
}

void CWeather::Update() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    const uint32_t now = game->m_worldTimer.m_gameTime;
    if (!WeatherOn()) {
        CancelCurrentWeather(Visible(), now);
        return;
    }
    // A time stop freezes the weather whole. m_nLastUpdate is not moved either, so the next storm
    // update counts the gap as passed time.
    if (game->m_nTimeStop > 0) return;
    if (m_nWeatherType == KIND_RAIN) UpdateRain();
    // Copied after UpdateRain so the drops move with this tick's density, including the 0 left by
    // a cancel.
    m_rainStorm.m_nDensity = static_cast<int16_t>(m_nRainDensity);
    if (m_nWeatherLevel != 0 && m_rainStorm.m_nDrops > 0) m_rainStorm.AsynchronousUpdate();
    if (m_nWeatherType == KIND_SNOW) UpdateSnow();
    m_snowStorm.m_nDensity = static_cast<int16_t>(m_nSnowDensity);
    if (m_nWeatherLevel != 0 && m_snowStorm.m_pFlakes != nullptr) m_snowStorm.AsynchronousUpdate();
    CGameArea* master = Master();
    if (m_nWeatherType == KIND_FOG && master != nullptr) {
        // The weather outlives its end time by one tick, so the difference tested next can be -1.
        // The signed 64-bit form keeps that below the fade time, where an unsigned one would wrap
        // to a huge value and not fade.
        if (m_nWeatherEndTime + 1 < now)
            CancelCurrentWeather(master, now);
        else if (static_cast<int64_t>(m_nWeatherEndTime) - now < FOG_FADE_TIME)
            m_fog.m_bFading = 1;
    }
    if (m_nWeatherType == KIND_FOG && m_nWeatherLevel != 0 && m_fog.m_bInitialized != 0 &&
        game->m_worldTimer.m_active != 0)
        m_fog.FogUpdate(g_pQuorin != nullptr ? static_cast<int>(g_pQuorin->m_nFrameCount) : 0, Visible());
    if (m_nWeatherType == KIND_NONE) CheckWeather();
}

// Looks for new weather at most once per clock tick, and rolls on ticks that are a multiple of
// TICKS_PER_HOUR, once the gate has passed.
void CWeather::CheckWeather() {
    const uint32_t now = Now();
    CGameArea* master = Master();
    if (!WeatherOn() || m_nLastUpdate >= now || now < m_nNextWeatherTime || !HasWeather(master)) return;
    m_nLastUpdate = now;
    if (now % TICKS_PER_HOUR != 0) return;
    const CAreaFileHeader& header = master->m_header;
    const struct {
        uint16_t probability;
        uint8_t kind;
    } tries[] = {{header.m_rainProbability, KIND_RAIN},
                 {header.m_snowProbability, KIND_SNOW},
                 {header.m_fogProbability, KIND_FOG}};
    // Rain, snow and fog are tried in turn and the first hit ends the search, so later kinds get
    // what is left. With rain 40 and snow 50, snow comes up in 50% of the remaining 60%, or 30% of
    // the rolls.
    for (const auto& attempt : tries) {
        if (attempt.probability == 0) continue;
        if (static_cast<uint32_t>(rand()) % 100 < attempt.probability) {
            SetCurrentWeather(master, now, attempt.kind);
            return;
        }
    }
}

// Finds the phase the clock has reached, from the end time and duration alone. Past the last phase
// it cancels the weather, so callers must check the kind afterwards.
void CWeather::AdvanceWeatherLevel(uint32_t now) {
    const int64_t t = T;
    const int64_t duration = m_nWeatherDuration;
    // Ticks since the storm began, as the start is the end time less 6T and the duration. With the
    // end 3.5T + duration away, this is 2.5T, which is below 3T and gives the medium rising phase.
    // Signed arithmetic keeps a clock before the start negative instead of wrapping.
    const int64_t elapsed = static_cast<int64_t>(now) + 6 * t + duration - static_cast<int64_t>(m_nWeatherEndTime);
    const struct {
        int64_t below;
        uint16_t level;
        uint8_t rising;
    } steps[] = {{t, 0, 1},
                 {2 * t, LEVEL_LIGHT, 1},
                 {3 * t, LEVEL_MEDIUM, 1},
                 {duration + 3 * t, LEVEL_HEAVY, 1},
                 {duration + 4 * t, LEVEL_MEDIUM, 0},
                 {duration + 5 * t, LEVEL_LIGHT, 0},
                 {duration + 6 * t, 0, 0}};
    for (const auto& step : steps) {
        if (elapsed < step.below) {
            m_nWeatherLevel = step.level;
            m_bRising = step.rising;
            return;
        }
    }
    CancelCurrentWeather(Master(), now);
}

// Catches the weather up after the clock has jumped. The level must be found before ReseatLevel,
// which overwrites the end time and possibly the duration that the search reads.
void CWeather::CompressTime() {
    if (m_nWeatherType == KIND_NONE) return;
    const uint32_t now = Now();
    if (m_nWeatherEndTime < now) {
        CancelCurrentWeather(Master(), now);
        return;
    }
    AdvanceWeatherLevel(now);
    if (m_nWeatherType == KIND_NONE) return;
    ReseatLevel(now);
    if (CGameArea* master = Master(); HasWeather(master))
        master->m_cVantorix.SetCurrentWeather(m_rgbOvercast, static_cast<int16_t>(m_nWeatherType), m_nWeatherLevel, 0);
    m_nLastUpdate = now;
}

void CWeather::UpdateRain() { UpdateStorm(true); }

void CWeather::UpdateSnow() { UpdateStorm(false); }

// One step of the storm's state machine: clear, light, medium, heavy and back down. It runs once
// per clock tick at most, and each phase change starts its time from now, so a late update moves
// on by one phase rather than several.
void CWeather::UpdateStorm(bool rain) {
    CGameArea* master = Master();
    const uint32_t now = Now();
    if (master == nullptr || now <= m_nLastUpdate) return;
    if (m_nWeatherEndTime + 1 < now) {
        CancelCurrentWeather(master, now);
        return;
    }
    const auto kind = static_cast<int16_t>(rain ? KIND_RAIN : KIND_SNOW);
    const auto show = [&](int level, int lightning) {
        if (HasWeather(master)) master->m_cVantorix.SetCurrentWeather(m_rgbOvercast, kind, level, lightning);
    };
    // Sparse updates may pass the change's end before it is seen: the ramps stop at T.
    const uint32_t passed = now - m_nLastUpdate;
    const auto ramp = [this]() { return m_nElapsed < T ? m_nElapsed : T; };
    int32_t& density = Density(rain);
    switch (m_nWeatherLevel) {
    case 0:
        if (m_bRising) {
            if (now >= m_nTransitionEndTime) {
                m_rgbOvercast = OVERCAST_COLOR;
                m_nElapsed = 0;
                m_nWeatherLevel = LEVEL_LIGHT;
                m_nTransitionEndTime = now + T;
                show(LEVEL_LIGHT, m_nLightning);
            } else {
                // The sky darkens from 255 to 180 over T; halfway the grey is 255 - 37 = 218.
                m_rgbOvercast = Grey(255 - ramp() * 75 / T);
                if (rain) SetWind(0, m_nElapsed, 1);
                m_nElapsed += passed;
                show(0, 0);
            }
        } else {
            if (now >= m_nTransitionEndTime) {
                CancelCurrentWeather(master, now);
                return;
            }
            // Brightens from 180 back to 255. The unsigned subtraction wraps below 76 and Grey
            // keeps the low byte: 0 - 76 gives 180, and at T 75 - 76 gives 255.
            m_rgbOvercast = Grey(ramp() * 75 / T - 76);
            if (rain) SetWind(0, T - ramp(), 1);
            m_nElapsed += passed;
            show(0, 0);
        }
        break;
    case LEVEL_LIGHT:
    case LEVEL_MEDIUM: {
        const bool medium = m_nWeatherLevel == LEVEL_MEDIUM;
        if (now < m_nTransitionEndTime) {
            m_nElapsed += passed;
            // Sound and wind follow the ramp upwards while rising and run it backwards while
            // waning, so both directions share the same volume formulas.
            const uint32_t time = m_bRising ? ramp() : T - ramp();
            if (rain) {
                SetWind(static_cast<int16_t>(medium ? WIND_LEVEL_HEAVY : WIND_LEVEL_MEDIUM), time, 1);
                SetRainSound(static_cast<int16_t>(medium ? LEVEL_HEAVY : LEVEL_MEDIUM), time);
            }
            // Light moves the density by 50 over T, medium by 100. Halfway through a rising medium
            // phase it is DENSITY_LIGHT + 50; halfway through a waning light phase it is
            // DENSITY_LIGHT - 25.
            const auto step = static_cast<int32_t>(ramp() * (medium ? 100 : 50) / T);
            const int32_t base = medium ? DENSITY_LIGHT : 0;
            density = m_bRising ? base + step : (medium ? DENSITY_MEDIUM : DENSITY_LIGHT) - step;
            break;
        }
        m_nElapsed = 0;
        if (m_bRising) {
            m_nWeatherLevel = medium ? LEVEL_HEAVY : LEVEL_MEDIUM;
        } else {
            m_nWeatherLevel = medium ? LEVEL_LIGHT : 0;
            if (rain && !medium) SetRainSound(0, T);
        }
        if (medium && m_bRising) {
            density = DENSITY_HEAVY;
            // m_bRising stays 1 through the heavy phase, as in AdvanceWeatherLevel's table, and
            // drops when that phase ends.
            m_nTransitionEndTime = now + m_nWeatherDuration;
        } else {
            if (medium) density = DENSITY_LIGHT;
            m_nTransitionEndTime = now + T;
        }
        // Lightning is withheld just for the step from waning light to level 0.
        show(m_nWeatherLevel, medium || m_bRising ? m_nLightning : 0);
        break;
    }
    case LEVEL_HEAVY:
        if (now >= m_nTransitionEndTime) {
            m_nElapsed = 0;
            density = DENSITY_MEDIUM;
            m_bRising = 0;
            m_nTransitionEndTime = now + T;
            m_nWeatherLevel = LEVEL_MEDIUM;
            show(LEVEL_MEDIUM, m_nLightning);
        } else if (now % TICKS_PER_HOUR == 0 && !InMultiplayerSession()) {
            // Both rain and snow stay heavy longer by the rain probability.
            const uint16_t chance = master->m_header.m_rainProbability;
            if (chance != 0 && static_cast<uint32_t>(rand()) % 100 < chance) {
                // The new duration counts from now and replaces the time left; it is not added to
                // it. Both end times move together, keeping the 3T the waning phases need.
                m_nWeatherDuration = DrawDuration();
                m_nTransitionEndTime = now + m_nWeatherDuration;
                m_nWeatherEndTime = now + m_nWeatherDuration + 3 * T;
            }
        }
        break;
    default:
        // A level the word cannot hold here: start the change over from a clear sky.
        m_nWeatherLevel = 0;
        break;
    }
    m_nLastUpdate = now;
}

// Sets the rain loop's volume as a share of the level's full volume: time T / 2 gives half. Level
// 0 stops the loop and leaves the remembered time alone.
void CWeather::SetRainSound(int16_t level, uint32_t time) {
    if (level == 0) {
        m_rainSound.Stop();
        m_rainSound.SetResRef(CResRef(), 1, 1);
        return;
    }
    // Stored before the area check, so the ramp is remembered while the player views an area
    // without weather and OnAreaChange can resume at the right volume.
    m_nRainTime = time;
    if (!HasWeather(Visible())) return;
    const int volume = level == LEVEL_LIGHT ? VOLUME_LIGHT : level == LEVEL_MEDIUM ? VOLUME_MEDIUM : VOLUME_HEAVY;
    if (level != LEVEL_LIGHT && level != LEVEL_MEDIUM && level != LEVEL_HEAVY) return;
    m_rainSound.SetVolume(static_cast<int>(static_cast<int64_t>(time) * volume / T));
    if (!m_rainSound.IsSoundPlaying()) {
        m_rainSound.SetResRef(CResRef(SOUND_RAIN), 1, 1);
        m_rainSound.SetChannel(SOUND_CHANNEL, 0);
        m_rainSound.SetLoopingFlag(1);
        m_rainSound.Play(0);
    }
}

// Level 0 stops the wind and, if asked, restores the ambients to 100; resetAmbients is not read
// for other levels. Those remember the time first, then play only if the visible area has weather.
void CWeather::SetWind(int16_t windLevel, uint32_t time, uint8_t resetAmbients) {
    CGameArea* visible = Visible();
    if (windLevel == 0) {
        if (m_bWindOn) {
            m_windSound.Stop();
            m_windSound.SetResRef(CResRef(), 1, 1);
            m_bWindOn = 0;
        }
        if (resetAmbients && visible != nullptr) visible->ApplyWindToAmbients(100);
        return;
    }
    m_nWindTime = time;
    if (!HasWeather(visible)) return;
    if (windLevel != WIND_LEVEL_FLURRY && windLevel != WIND_LEVEL_MEDIUM && windLevel != WIND_LEVEL_HEAVY) return;
    int64_t volume = 0;
    const int64_t t = T;
    const int64_t at = time;
    if (windLevel == WIND_LEVEL_MEDIUM) {
        volume = at * 50 / t;
    } else if (windLevel == WIND_LEVEL_HEAVY) {
        volume = at * 100 / t;
    } else if (at > t / 5) {
        // A flurry first fades the ambients out with the wind at volume 0, then raises the wind to
        // 20: at 3T / 5 it is 10.
        volume = (at - t / 5) * 20 / (t - t / 5);
    } else {
        visible->ApplyWindToAmbients(static_cast<uint8_t>(100 - at * 500 / t));
    }
    m_windSound.SetVolume(static_cast<int>(volume > 100 ? 100 : volume));
    if (!m_bWindOn) {
        m_windSound.SetResRef(CResRef(SOUND_WIND), 1, 1);
        m_windSound.SetChannel(SOUND_CHANNEL, 0);
        m_windSound.SetLoopingFlag(1);
        m_windSound.Play(0);
        m_bWindOn = 1;
    }
    // Reached just when the wind is really heard, so GetWind reads the level in force and not one
    // that was refused above.
    m_nWindLevel = static_cast<uint16_t>(windLevel);
}

void CWeather::GenerateStorm(CGameArea* area, bool rain) {
    // Without an area the storm is laid out around the origin.
    CPoint position(0, 0);
    if (area != nullptr) area->m_cVantorix.GetViewPosition(position.x, position.y);
    const CRect screen(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT);
    if (rain)
        m_rainStorm.GenerateDrops(position, screen);
    else
        m_snowStorm.GenerateFlakes(position, screen);
}

uint16_t CWeather::MapWindLevel(uint16_t level) const {
    switch (level) {
    case LEVEL_LIGHT:
        return WIND_LEVEL_MEDIUM;
    case LEVEL_MEDIUM:
    case LEVEL_HEAVY:
        return WIND_LEVEL_HEAVY;
    case 0:
        return m_nWeatherType == KIND_RAIN ? 0 : WIND_LEVEL_FLURRY;
    default:
        return 0;
    }
}

// Rain is the kind handled here. Entering an area with weather resumes its loops from the
// remembered times; leaving, or entering one without weather, silences them. Stopping keeps those
// times, so rain can fall silent indoors and return at its former volume.
void CWeather::OnAreaChange(uint8_t leaving) {
    if (m_nWeatherType != KIND_RAIN) return;
    if (leaving == 0 && HasWeather(Visible())) {
        if (!m_rainSound.IsSoundPlaying()) SetRainSound(static_cast<int16_t>(m_nWeatherLevel), m_nRainTime);
        if (!m_bWindOn) {
            const uint16_t wind = m_nWeatherLevel == LEVEL_LIGHT ? WIND_LEVEL_MEDIUM
                                  : m_nWeatherLevel == LEVEL_MEDIUM || m_nWeatherLevel == LEVEL_HEAVY ? WIND_LEVEL_HEAVY
                                                                                                      : 0;
            SetWind(static_cast<int16_t>(wind), m_nWindTime, 1);
        }
        return;
    }
    if (m_rainSound.IsSoundPlaying()) SetRainSound(0, 0);
    if (m_bWindOn) SetWind(0, 0, 1);
}

void CWeather::RenderFog(CVidMode* mode, CGameArea* area, const CRect& view, const CRect& screen, uint32_t colour) {
    if (mode == nullptr || !HasWeather(area)) return;
    if (m_fog.m_bInitialized != 0) {
        // The clip has the view's size at the screen rectangle's corner. The offset passed with it
        // turns screen into area coordinates: with view.left 500 and screen.left 20 it is 480, and
        // screen x 20 maps to 500.
        const CRect clip(screen.left, screen.top, screen.left + view.Width(), screen.top + view.Height());
        m_fog.Render(mode, CPoint(view.left - screen.left, view.top - screen.top), clip, colour);
    }
}
