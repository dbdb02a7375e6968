// The view's light: the time-of-day colour through dawn and dusk with the switch between day
// and night tile layouts (and the movies that cover it), the weather's tint, thunderstorm
// lightning (flash, thunder, struck creatures and the drawn bolt) and the timed message screen.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/vantorix.h"
#include "audio/QuSound.h"
#include "core/QuDimm.h"
#include "core/QuTicks.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "video/QuVideo.h"

const char* const CVantorix::THUNDERRESREFS[CVantorix::NUM_THUNDER_SOUNDS] = {"Amb_E13a", "Amb_E13b", "Amb_E13f"};
uint8_t CVantorix::m_bRenderMessage = 0;
// A value of -1 means that the message has no end time. The wider signed type keeps it apart from
// every 32-bit tick count.
int64_t CVantorix::m_nMsgScrnEndTime = -1;

namespace {

constexpr int RESOURCE_TYPE_MOVIE = 1023;
constexpr int RESOURCE_TYPE_BITMAP = 1;
constexpr int THUNDER_CHANNEL = 1;
// Thunder gets loud enough to strike someone above this volume.
constexpr int STRIKE_VOLUME = 85;
// The same value marks a message without text and, as a duration, a message without an end.
constexpr uint32_t NO_TEXT = 0xFFFFFFFF;

// Red sits in the lowest byte, then green, then blue. Each channel is cut to 8 bits, so a value
// above 255 would wrap and not saturate.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16; }
uint32_t Channel(uint32_t colour, int n) { return colour >> (8 * n) & 0xFF; }
// Keeping 15 bits gives 0 to 32767 whatever RAND_MAX is, so n * Random15() >> 15 yields 0 to n -
// 1.
int32_t Random15() { return rand() & 0x7FFF; }

// The world screen when it is the active engine, else null.
CScreenWorld* ActiveWorld() {
    if (g_pKorvanQuorin == nullptr) return nullptr;
    CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld();
    if (world == nullptr || g_pKorvanQuorin->GetActiveEngine() != static_cast<CWarp*>(world)) return nullptr;
    return world;
}

// Bit 0x4000 of rand() picks the second of the two movies of a transition.
CResRef PickMovie(const char* first, const char* second) { return CResRef((rand() & 0x4000) != 0 ? second : first); }

bool MovieExists(const CResRef& movie) { return dimmResourceExists(movie.GetResRefStr(), RESOURCE_TYPE_MOVIE); }

bool AnyExtendedNightArea(const CVanGame& game) {
    for (const CGameArea* area : game.m_gameAreas)
        if (area != nullptr && (area->m_header.m_areaType & CAreaFileHeader::TYPE_EXTENDED_NIGHT) != 0) return true;
    return false;
}

} // namespace

// Each channel takes the darker of weather and time of day, then adds the lightning and stops at
// 255. Weather 180, time of day 100 and a flash of 50 give 150. The screen fade comes last, so it
// darkens the flash too.
uint32_t CVantorix::GetGlobalLighting(int ignoreTimeOfDay) const {
    const uint32_t timeOfDay = ignoreTimeOfDay != 0 ? RGB_DAY_COLOR : m_rgbTimeOfDay;
    uint32_t result = 0;
    for (int n = 0; n < 3; ++n) {
        const uint32_t c =
            std::min(Channel(m_rgbWeather, n), Channel(timeOfDay, n)) + Channel(m_nLightningBrightness, n);
        result |= std::min<uint32_t>(255, c) << (8 * n);
    }
    const CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    return mode != nullptr ? mode->ApplyFadeAmount(result) : result;
}

void CVantorix::UpdateLighting() {
    CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    if (mode != nullptr) mode->m_nGlobalTintColor = GetGlobalLighting(0);
}

void CVantorix::SetDay() {
    // The flag is cleared before the area type is tested, because areas without day and night also
    // set it in the multi-host methods and could otherwise never ask for another movie.
    m_bMovieRequested = 0;
    if ((m_areaType & CAreaFileHeader::TYPE_DAY_NIGHT) == 0) return;
    m_nDayWeight = 255;
    m_rgbTimeOfDay = RGB_DAY_COLOR;
    m_rgbRainColor = RGB_DAY_RAINCOLOR;
    // Target, current state and layout move together, which leaves no switch pending for SetDawn
    // or SetDusk to carry out.
    m_nTargetLightState = MODE_DAY;
    m_dayNightMode[0] = m_nLightState = MODE_DAY;
}

void CVantorix::SetNight() {
    m_bMovieRequested = 0;
    if ((m_areaType & CAreaFileHeader::TYPE_DAY_NIGHT) == 0) return;
    m_nDayWeight = 0;
    m_rgbTimeOfDay = RGB_NIGHT_COLOR;
    m_rgbRainColor = RGB_NIGHT_RAINCOLOR;
    m_nTargetLightState = MODE_NIGHT;
    m_dayNightMode[0] = m_nLightState = MODE_NIGHT;
}

// Intensity rises through dawn. Below the threshold the colours start from night blue and the
// night layout is kept; from the threshold on they climb to nearly white and the day layout is
// due, behind a movie where one can play.
void CVantorix::SetDawn(uint8_t intensity, uint8_t allowMovie) {
    // An area without day and night keeps its own light. A network host still has to show the
    // movie if some loaded area has an extended night.
    if ((m_areaType & CAreaFileHeader::TYPE_DAY_NIGHT) == 0) {
        CVanGame* game = Game();
        if (game != nullptr && g_pQuorin != nullptr && g_pQuorin->m_cNetwork.m_bSessionOpen &&
            g_pQuorin->m_cNetwork.m_bHosting && AnyExtendedNightArea(*game))
            SetDawnMultiHost(intensity);
        return;
    }
    const bool extended = (m_areaType & CAreaFileHeader::TYPE_EXTENDED_NIGHT) != 0;
    // Doubling and keeping 8 bits restarts the ramp once intensity passes 127: 127 gives 254, 128
    // gives 0 and 255 gives 254 again.
    const uint32_t d = (2u * intensity) & 0xFF;
    const uint32_t e = 5 * d;
    if (intensity >= TRUE_DAWNDUSK_INTENTSITY) {
        if (extended && (m_nTargetLightState & 3) != MODE_DAY) {
            CVanGame* game = Game();
            CScreenWorld* world = ActiveWorld();
            // The movie needs the caller's consent, the world screen in front and no cut scene
            // running. Otherwise the layout changes at once in the outer else branch.
            if (allowMovie != 0 && world != nullptr && game != nullptr && game->m_bInCutSceneMode == 0) {
                const CResRef movie = PickMovie(DAWN_MOVIE, DAWN_MOVIE2);
                if (MovieExists(movie)) {
                    // Once per transition: the world screen finishes the switch after the movie.
                    if (m_bMovieRequested == 0) world->ReadyMovie(movie, 0, 0);
                    // The layout fields stay untouched while the movie is pending, so later calls
                    // come through here again; m_bMovieRequested is what keeps them from readying
                    // a second movie.
                    world->m_bPendingDawnMovie = 1;
                    m_bMovieRequested = 1;
                } else {
                    // Without the movie the visible area changes its tiles at once.
                    CGameArea* visible = game->GetVisibleArea();
                    // The visible area may be a different one from this view's; this view stands
                    // in when there is none.
                    CVantorix& view = visible != nullptr ? visible->m_cVantorix : *this;
                    view.m_bMovieRequested = 0;
                    // SetDay has to come before the nested SetDawn: it sets the target to day, so
                    // that call skips the movie branch and does not recurse again.
                    view.SetDay();
                    view.SetDawn(TRUE_DAWNDUSK_INTENTSITY, 1);
                }
            } else {
                m_bMovieRequested = 0;
                m_nTargetLightState = MODE_DAY;
                m_dayNightMode[0] = m_nLightState = MODE_DAY;
            }
        } else if (m_dayNightMode[0] != m_nTargetLightState) {
            // With no switch to stage, the layout simply catches up with the target.
            m_dayNightMode[0] = m_nLightState = m_nTargetLightState;
        }
        // At intensity 255, d is 254 and the colour comes to (254, 254, 255).
        m_rgbTimeOfDay = Rgb((75 * d >> 8) + 180, (55 * d >> 8) + 200, 255);
        m_rgbRainColor = Rgb((e >> 6) + 90, (e >> 6) + 90, (e >> 7) + 100);
    } else {
        // One step below the threshold the layout is left as it is, so the night tiles are not
        // forced right before the switch to day.
        if (extended && (m_dayNightMode[0] & 3) != MODE_NIGHT && intensity != TRUE_DAWNDUSK_INTENTSITY - 1) {
            m_bMovieRequested = 0;
            m_dayNightMode[0] = m_nLightState = MODE_NIGHT;
            m_nTargetLightState = MODE_NIGHT;
        }
        // A d of 0 gives (100, 100, 200), and a d of 128 gives (140, 150, 227).
        m_rgbTimeOfDay = Rgb((e >> 4) + 100, (100 * d >> 8) + 100, (55 * d >> 8) + 200);
        m_rgbRainColor = Rgb((e >> 6) + 70, (e >> 6) + 70, (e >> 7) + 90);
    }
    m_nDayWeight = intensity;
}

// Intensity falls through dusk, so the upper half comes first with the day layout, and dropping
// below the threshold brings the switch to night.
void CVantorix::SetDusk(uint8_t intensity, uint8_t allowMovie) {
    if ((m_areaType & CAreaFileHeader::TYPE_DAY_NIGHT) == 0) {
        CVanGame* game = Game();
        if (game != nullptr && g_pQuorin != nullptr && g_pQuorin->m_cNetwork.m_bSessionOpen &&
            g_pQuorin->m_cNetwork.m_bHosting && AnyExtendedNightArea(*game))
            SetDuskMultiHost(intensity);
        return;
    }
    const bool extended = (m_areaType & CAreaFileHeader::TYPE_EXTENDED_NIGHT) != 0;
    const uint32_t d = intensity & 0x7F;
    const uint32_t e = 10 * d;
    if (intensity >= TRUE_DAWNDUSK_INTENTSITY) {
        // The day layout is restored only from 130 up; closer to the threshold it is left alone.
        if (extended && intensity >= 130 && (m_dayNightMode[0] & 3) != MODE_DAY) {
            m_bMovieRequested = 0;
            m_dayNightMode[0] = m_nLightState = MODE_DAY;
            m_nTargetLightState = MODE_DAY;
        }
        // Red stays full while green and blue sink from 254 at intensity 255 towards 200, which
        // warms the light.
        const uint32_t gb = 200 + ((55 * ((2u * intensity) & 0xFF)) >> 8);
        m_rgbTimeOfDay = Rgb(255, gb, gb);
        m_rgbRainColor = Rgb((e >> 6) + 90, (e >> 6) + 90, (e >> 7) + 100);
    } else {
        if (extended && (m_nTargetLightState & 3) != MODE_NIGHT) {
            CVanGame* game = Game();
            CScreenWorld* world = ActiveWorld();
            if (allowMovie != 0 && world != nullptr) {
                const CResRef movie = PickMovie(DUSK_MOVIE, DUSK_MOVIE2);
                if (MovieExists(movie)) {
                    if (m_bMovieRequested == 0) world->ReadyMovie(movie, 0, 0);
                    world->m_bPendingDuskMovie = 1;
                    m_bMovieRequested = 1;
                } else {
                    CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr;
                    CVantorix& view = visible != nullptr ? visible->m_cVantorix : *this;
                    view.m_bMovieRequested = 0;
                    // If the view is this one, the night colours and weight set here are replaced
                    // below by those of the current dusk step; the layout and the target stay at
                    // night.
                    view.SetNight();
                }
            } else {
                m_bMovieRequested = 0;
                m_nTargetLightState = MODE_NIGHT;
                m_dayNightMode[0] = m_nLightState = MODE_NIGHT;
            }
        }
        // A d of 127 gives (253, 199, 200). At 0 it is (100, 100, 200), the colour from which
        // SetDawn starts.
        m_rgbTimeOfDay = Rgb(100 + ((155 * d) >> 7), 100 + ((25 * d) >> 5), 200);
        m_rgbRainColor = Rgb((e >> 6) + 70, (e >> 6) + 70, (e >> 7) + 90);
    }
    m_nDayWeight = intensity;
}

// Only the movie is staged here, with no change to colours or layout. The flag allows one request
// until SetDay or SetNight clears it.
void CVantorix::SetDawnMultiHost(uint8_t intensity) {
    if (intensity < TRUE_DAWNDUSK_INTENTSITY || m_bMovieRequested != 0) return;
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    const CResRef movie = PickMovie(DAWN_MOVIE, DAWN_MOVIE2);
    // The flag is still clear on this return, so a later call tries again.
    if (world == nullptr || !MovieExists(movie)) return;
    world->ReadyMovie(movie, 0, 0);
    world->m_bPendingDawnMovie = 1;
    m_bMovieRequested = 1;
}

void CVantorix::SetDuskMultiHost(uint8_t intensity) {
    // The mirror of the dawn test: dusk's movie is due once intensity has dropped below the
    // threshold.
    if (intensity >= TRUE_DAWNDUSK_INTENTSITY || m_bMovieRequested != 0) return;
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    const CResRef movie = PickMovie(DUSK_MOVIE, DUSK_MOVIE2);
    if (world == nullptr || !MovieExists(movie)) return;
    world->ReadyMovie(movie, 0, 0);
    world->m_bPendingDuskMovie = 1;
    m_bMovieRequested = 1;
}

// Only the levels belonging to the given kind are changed; snow, for instance, leaves rain and
// lightning as they were.
void CVantorix::SetCurrentWeather(uint32_t colour, int16_t kind, int level, int density) {
    m_rgbWeather = colour;
    switch (kind) {
    case 0:
        // A flash already lit is not cut off here; UpdateLightning counts it down and clears it.
        m_nLightningDensity = 0;
        m_nLightningCountdown = -1;
        m_nRainLevel = level;
        break;
    case 1:
        m_nLightningDensity = density;
        m_nRainLevel = level;
        if (density != 0) {
            // Zero does not strike at once: the next UpdateLightning takes it to -1, and the one
            // after that draws a waiting time from the density.
            m_nLightningCountdown = 0;
        } else {
            // The flash ends; a called bolt still runs its course.
            m_nLightningCountdown = -1;
            m_nFlashCountdown = 0;
            m_bFlashEnded = 0;
            m_nLightningBrightness = 0;
            m_rgbLightningColor = m_rgbRainColor;
        }
        break;
    case 2:
        m_nSnowLevel = level;
        break;
    case 3:
        m_nFogLevel = level;
        break;
    default:
        break;
    }
}

// The target is in area coordinates. The next UpdateLightning makes the flash and thunder without
// waiting for the interval, and a second call moves the bolt and restarts its time.
void CVantorix::CallLightning(int x, int y) {
    m_bLightningStrike = 1;
    m_bBoltActive = 1;
    m_nBoltCountdown = BOLT_TICKS;
    m_ptBoltTarget = CPoint(x, y);
}

void CVantorix::UpdateMessageScreen() {
    if (m_bRenderMessage != 0 && m_nMsgScrnEndTime != -1 &&
        quTicksReached(CQuorin::m_pfnGetTicks(), static_cast<uint32_t>(m_nMsgScrnEndTime)))
        RemoveMessageScreen();
}

// Each call moves the fade one frame, down to 0 or up to NUM_FADE_FRAMES, and holds it there.
void CVantorix::StepFade() {
    CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    if (mode == nullptr) return;
    if (mode->m_bFadeTo != 0) {
        if (mode->m_nFade > 0) --mode->m_nFade;
    } else if (mode->m_nFade < CVidMode::NUM_FADE_FRAMES) {
        ++mode->m_nFade;
    }
}

// One call is one tick. The running flash and bolt are counted down first, then the wait for the
// next strike, then a due or called strike is made, and last an ended flash is cleared.
void CVantorix::UpdateLightning() {
    if (m_nFlashCountdown > 0 && --m_nFlashCountdown == 0) {
        m_bFlashEnded = 1;
        m_nLightningCountdown = -1;
    }
    if (m_nBoltCountdown >= 0) {
        --m_nBoltCountdown;
        // The bolt ends when the count reaches 1, so a count of 10 ends on the ninth update. At -1
        // the countdown rests.
        if (m_nBoltCountdown <= 1) {
            m_bBoltActive = 0;
            m_nBoltCountdown = -1;
        }
    }
    bool strike = false;
    if (m_bFlashEnded != 0 || m_nLightningCountdown == -1) {
        const int32_t r = Random15();
        switch (m_nLightningDensity) {
        case 128:
            // The waits are 100 to 799 ticks for this density, 45 to 244 for 192 and 150 to 1149
            // for 64.
            m_nLightningCountdown = 100 + (700 * r >> 15);
            break;
        case 192:
            m_nLightningCountdown = 45 + (25 * r >> 12);
            break;
        case 64:
            m_nLightningCountdown = 150 + (1000 * r >> 15);
            break;
        default:
            // With any other density, 0 included, no strike comes by itself; only CallLightning
            // can cause one.
            m_nLightningCountdown = -1;
            break;
        }
    } else if (--m_nLightningCountdown == 0) {
        m_nLightningCountdown = -1;
        strike = true;
    }
    // A called strike that falls on the same tick as a due one merges with it into a single
    // strike.
    if (!strike) strike = m_bLightningStrike != 0;
    if (strike) {
        m_bLightningStrike = 0;
        m_rgbLightningColor = RGB_DAY_COLOR;
        // The flash is 0 to 154, equal in all three channels, so it brightens the light without
        // tinting it.
        const uint32_t k = static_cast<uint32_t>(155 * Random15() >> 15);
        m_nLightningBrightness = Rgb(k, k, k);
        // Rain sets the base volume and the roll below adds 0 to 9. Passing STRIKE_VOLUME
        // therefore takes a rain level of 8 with a roll of 6 or more (80 + 6 = 86), or a level of
        // 12 with any roll.
        int volume = m_nRainLevel >= 12 ? 90 : m_nRainLevel >= 8 ? 80 : m_nRainLevel >= 4 ? 50 : 40;
        CSound thunder(CResRef(THUNDERRESREFS[rand() % NUM_THUNDER_SOUNDS]), 0, 0, 0, 0, 0);
        volume += rand() % 10;
        m_nThunderVolume = volume;
        const CVanGame* game = Game();
        // A joined client sees and hears the strike but leaves hitting creatures to the host.
        const bool controls =
            g_pQuorin == nullptr || !g_pQuorin->m_cNetwork.m_bSessionOpen || g_pQuorin->m_cNetwork.m_bHosting;
        // The last roll is 0 to 99 and is compared with <=, so a probability of 0 still passes on
        // a 0, and 99 always passes.
        if (controls && game != nullptr && game->m_options.m_bWeatherEnabled != 0 && volume > STRIKE_VOLUME &&
            (25 * Random15() >> 13) <= m_nStrikeProbability && m_pArea != nullptr)
            m_pArea->OnLightningStrike();
        thunder.SetChannel(THUNDER_CHANNEL, 0);
        thunder.SetVolume(volume);
        thunder.SetFireForget(1);
        thunder.Play(0);
        // The flash lasts 1 to 15 updates.
        m_nFlashCountdown = 1 + (15 * Random15() >> 15);
    }
    if (m_bFlashEnded != 0) {
        m_bFlashEnded = 0;
        m_nLightningBrightness = 0;
        m_rgbLightningColor = m_rgbRainColor;
        // This drops any wait drawn earlier in the same call; the next update draws a new one.
        m_nLightningCountdown = -1;
    }
}

void CVantorix::RenderBolt(CVidMode* mode) {
    if (mode == nullptr || m_bBoltActive == 0) return;
    const CPoint target = ToViewport(m_ptBoltTarget);
    // Right and bottom are exclusive. A target outside the view draws nothing, even if part of the
    // bolt would be visible.
    if (target.x < m_rectViewPort.left || target.x >= m_rectViewPort.right || target.y < m_rectViewPort.top ||
        target.y >= m_rectViewPort.bottom)
        return;
    CRect clip = m_rectViewPort;
    // Both ends share the target's x, so the bolt falls straight from the top edge and only the
    // random bends move it sideways.
    RenderLightning(clip, target.x, m_rectViewPort.top, target.x, target.y, BOLT_CORE_COLOR, BOLT_MIDDLE_COLOR,
                    BOLT_OUTER_COLOR);
}

void CVantorix::RenderLightning(CRect& clip, int x1, int y1, int x2, int y2, uint32_t core, uint32_t middle,
                                uint32_t outer) {
    // Each bend lies a quarter of the way along what remains, so they crowd towards the start: a
    // drop of 400 pixels puts them at 100, 175 and 231.
    const int o = (x2 - x1) / 4;
    const int q = (y2 - y1) / 4;
    // This bounds the random shift of the bends: a t of 100 moves each by -50 to 49 on both axes.
    // At 0 the modulo would divide by zero.
    const int t = std::abs(o) + std::abs(q);
    CPoint bend[3];
    bend[0] = CPoint(x1 + o, y1 + q);
    bend[1] = CPoint(bend[0].x + (x2 - bend[0].x) / 4, bend[0].y + (y2 - bend[0].y) / 4);
    bend[2] = CPoint(bend[1].x + (x2 - bend[1].x) / 4, bend[1].y + (y2 - bend[1].y) / 4);
    // A bolt shorter than 4 pixels on both axes has no room to bend.
    if (t != 0)
        for (CPoint& p : bend) {
            p.x += rand() % t - t / 2;
            p.y += rand() % t - t / 2;
        }
    const CPoint ends[5] = {CPoint(x1, y1), bend[0], bend[1], bend[2], CPoint(x2, y2)};
    tagPOINT* segments[4] = {};
    int counts[4] = {};
    for (int n = 0; n < 4; ++n)
        counts[n] = GetSegmentPoints(&segments[n], ends[n].x, ends[n].y, ends[n + 1].x, ends[n + 1].y);
    // The widest pass comes first so that the narrower ones stay visible on top. All three reuse
    // the same points, since new ones would bend differently.
    const struct {
        uint32_t colour;
        int width;
    } passes[] = {{outer, 5}, {middle, 3}, {core, 1}};
    for (const auto& pass : passes)
        for (int n = 0; n < 4; ++n)
            CVidMode::PolyLine(clip, segments[n], counts[n], pass.colour, pass.width);
    // GetSegmentPoints allocates these arrays with new[] and hands them over to be freed here.
    for (tagPOINT* points : segments)
        delete[] points;
}

// The caller owns the array stored in out and must free it with delete[]. It holds at least two
// points, even for a segment of no length.
int CVantorix::GetSegmentPoints(tagPOINT** out, int x1, int y1, int x2, int y2) {
    // The points always run downwards, so for a segment given upwards they come out from its end
    // to its start.
    if (y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int dx = x2 - x1;
    const int dy = y2 - y1; // >= 0
    const bool shallow = std::abs(dx) >= dy;
    const int major = shallow ? std::abs(dx) : dy;
    // One vertex for every ten steps plus the two ends: a major length of 35 gives 5, at steps 0,
    // 10, 20, 30 and the end.
    const int count = major / 10 + 2;
    tagPOINT* points = new tagPOINT[count];
    points[0] = tagPOINT{x1, y1};
    // Bresenham along the major axis; every tenth step becomes a vertex.
    const int stepMajor = shallow ? (dx < 0 ? -1 : 1) : 1;
    const int stepMinor = shallow ? 1 : (dx < 0 ? -1 : 1);
    const int minor = shallow ? dy : std::abs(dx);
    int error = 2 * minor - major;
    int a = 0; // along the major axis, from the start
    int b = 0; // along the minor axis
    int n = 1;
    for (int step = 1; step <= major && n < count - 1; ++step) {
        a += stepMajor;
        if (error > 0) {
            b += stepMinor;
            error -= 2 * major;
        }
        error += 2 * minor;
        if (step % 10 != 0) continue;
        int px = x1 + (shallow ? a : b);
        int py = y1 + (shallow ? b : a);
        // Far from the end both axes shift by 0 to 9. Within the last ten steps only the minor
        // axis shifts, by less than what is left, so the path does not overshoot its end: at step
        // 30 of 35 that is 0 to 4.
        const int left = major - step;
        if (left > 10) {
            px += rand() % 10;
            py += rand() % 10;
        } else if (left > 0) {
            (shallow ? py : px) += rand() % left;
        }
        points[n++] = tagPOINT{px, py};
    }
    while (n < count)
        points[n++] = tagPOINT{x2, y2};
    points[count - 1] = tagPOINT{x2, y2};
    *out = points;
    return count;
}

void CVantorix::SetMessageScreen(const CResRef& picture, uint32_t text, uint32_t durationMs) {
    // A picture that does not exist is replaced by an empty one, and the text is still shown.
    m_messagePicture = picture;
    if (picture.IsValid() && !dimmResourceExists(picture.GetResRefStr(), RESOURCE_TYPE_BITMAP))
        m_messagePicture = CResRef();
    m_nMessageText = text;
    // The end as a tick count, compared across the clock's wrap: a longer time is held at 2^31 - 1
    // ms (some 24 days).
    constexpr uint32_t LONGEST = 0x7FFFFFFF;
    // The stored -1 makes UpdateMessageScreen skip its time check, so such a message stays until
    // it is removed or replaced.
    m_nMsgScrnEndTime =
        durationMs == NO_TEXT ? -1 : static_cast<int64_t>(CQuorin::m_pfnGetTicks() + std::min(durationMs, LONGEST));
    m_bRenderMessage = 1;
}

void CVantorix::SetMessageScreen(uint32_t text, uint32_t durationMs) { SetMessageScreen(CResRef(), text, durationMs); }

void CVantorix::RemoveMessageScreen() {
    m_bRenderMessage = 0;
    m_nMsgScrnEndTime = -1;
    uiPop(MESSAGE_SCREEN_MENU);
}

int CVantorix::RenderMessageScreen(CVidMode*) {
    if (m_bRenderMessage == 0) return 0;
    // A message without text is taken down on its first draw, and 0 tells the caller that nothing
    // is shown.
    if (m_nMessageText == NO_TEXT) {
        RemoveMessageScreen();
        return 0;
    }
    if (g_lua != nullptr) {
        // The text is handed to the menu through a Lua global, set before the menu is pushed and
        // again on each draw, so a changed message reaches a menu already open.
        lua_pushinteger(g_lua, static_cast<lua_Integer>(m_nMessageText));
        lua_setglobal(g_lua, MESSAGE_SCREEN_TEXT);
    }
    // This runs on every draw, and the stack test keeps a second copy of the menu from being
    // pushed.
    if (uiIsMenuOnStack(CString(MESSAGE_SCREEN_MENU)) == 0) uiPush(MESSAGE_SCREEN_MENU);
    return RENDER_MESSAGESCREEN;
}
