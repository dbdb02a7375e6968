// Whole frames of the game on the sample installation (BenchSampleInstallation.h), in the game's own
// window at its default resolution (1,024 x 768, the options' defaults) on the software renderer
// when run headless, each frame the main loop's turn (CQuorin::Update) without its pacing delay:
// the path service, the application's update (its messages and the world screen's logic: the game
// script, the weather, the clock, the area's and its objects' AI), then the drawing update (the
// world screen's area, objects, weather and fog, the interface on top, the flip that shows it) and
// the network pass. Each part is timed on its own, so the figures say where the time goes.
//
// BM_SampleVillageFrame: the village as the game starts in it, the hero and the ranger in the
// party, its folk about their business.
//
// BM_SampleBusyAreaFrame: two seconds of the woods (after two to settle in) with the party, the area's own
// creatures, a number of creatures more (half of them the woods' wolves, half bandits) and a number of
// doors whose script adds one to a variable of the area each pass. Half of those creatures fight
// (the bandits made the party's allies, each side running the sample's script ONSIGHT: they see each
// other, search their paths to their foes and fight with their weapons, whose hits are real damage
// effects); the other half, allies of the party east of the fight, run no script and march up and
// down lanes of their own for good, so that however the fight goes a fixed share of the crowd walks
// in every frame. The weather: 0 the rain the woods' script starts, 1 the fog in its place, 2 a
// clear sky. The fog with 500 doors and 0, 100 and
// 200 fighters shows how the frame grows with the creatures. A number of the fighters may burn: their
// flames start as a fire hit's do and start again whenever they go out, so that they burn in every
// frame.
//
// Reported: the median, the 95th percentile and the slowest frame, each with its share of the
// 33 ms frame, the median of each part, the renderer's flushes of a frame (median and most) and the
// fighters burning in a frame (median) and the walkers under way and shown walking in a frame
// (medians). The run fails unless every frame drew tiles, the doors' scripts ran, the creatures moved
// and blows were struck (hit points lost), three in four of the walkers were under way in the median
// frame and as many moved, the fighters asked to burn did, and the weather is the one asked for.
#include "BenchSampleInstallation.h"
#include "BenchShortPass.h"

#include "app/QuWarp.h"
#include "area/cgamearea.h"
#include "area/cgamedoor.h"
#include "area/cweather.h"
#include "audio/Sound.h"
#include "core/QuIni.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"
#include "video/QuVideo.h"
#include "video/draw.h"
#include "video/drawgl.h"

#include "ScriptBuilder.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double FRAME_MS = 1000.0 / 30.0;
constexpr int SETTLING_FRAMES = 30;
constexpr int MEASURED_FRAMES = 60; // two seconds of the game
constexpr uint8_t ALLY = 2;

void NoDelay(uint32_t) {}

// The window and the renderer, opened once for the program as the game's start opens them
// (CQuorin::WinMain): the display, the options, the engines' start. The swap does not wait for
// the display and the loop's pacing delay is gone, so frames run back to back.
bool OpenGameWindow(CBenchSampleInstallation& sample, std::string& error) {
    static int opened = -1;
    if (opened < 0) {
        CQuorin::m_pfnFrameDelay = NoDelay;
        opened = sample.Application().InitializeServices() ? 1 : 0;
        if (opened == 1) {
            sample.Application().LoadOptions();
            sample.Application().InitInstance();
            DrawSkipUnchangedFrames(true);
            SDL_GL_SetSwapInterval(0);
        }
    }
    if (opened == 0) error = std::string("the game's window could not be opened: ") + SDL_GetError();
    return opened == 1;
}

// The parts of one turn of the main loop, in its order (CQuorin::Update, CQuorin::SynchronousUpdate
// and CKorvanQuorin::SynchronousUpdate), each timed.
struct CFrameParts {
    double path = 0, logic = 0, world = 0, interface = 0, flip = 0, rest = 0;
    double Total() const { return path + logic + world + interface + flip + rest; }
};

CFrameParts RunFrame(CKorvanQuorin& app) {
    using clock = std::chrono::steady_clock;
    const auto ms = [](clock::time_point from, clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    CFrameParts parts;
    const auto start = clock::now();
    SearchThreadMain();
    const auto searched = clock::now();
    fadeSounds();
    app.AsynchronousUpdate(0, 0, 0, 0, 0);
    const auto updated = clock::now();
    CWarp* engine = app.GetActiveEngine();
    DrawClear();
    engine->ResetControls();
    engine->TimerSynchronousUpdate();
    const auto drawn = clock::now();
    engine->RenderUI();
    const auto interfaced = clock::now();
    if (CVidMode* mode = app.GetVidMode()) mode->Flip(true);
    const auto flipped = clock::now();
    quWriteInifile();
    app.m_cNetwork.ThreadLoop();
    const auto end = clock::now();
    parts.path = ms(start, searched);
    parts.logic = ms(searched, updated);
    parts.world = ms(updated, drawn);
    parts.interface = ms(drawn, interfaced);
    parts.flip = ms(interfaced, flipped);
    parts.rest = ms(flipped, end);
    return parts;
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    return values[at];
}

// Times the measured frames and reports them; false (the benchmark marked) when a frame drew no
// tiles. beforeFrame and afterFrame, when given, run untimed before and after each frame.
bool TimeFrames(benchmark::State& state, CBenchSampleInstallation& sample, CGameArea& area,
                const std::function<void()>& beforeFrame = {}, const std::function<void()>& afterFrame = {}) {
    std::vector<double> totals;
    std::vector<CFrameParts> frames;
    std::vector<double> flushes;
    for (auto _ : state) {
        if (beforeFrame) beforeFrame();
        area.m_cVantorix.m_nTilesDrawn = 0;
        const CFrameParts parts = RunFrame(sample.Application());
        if (afterFrame) afterFrame();
        flushes.push_back(DrawGetLastFrameFlushes_GL());
        state.SetIterationTime(parts.Total() / 1e3);
        if (area.m_cVantorix.m_nTilesDrawn == 0) {
            state.SkipWithError("a frame drew no tiles of the area");
            return false;
        }
        totals.push_back(parts.Total());
        frames.push_back(parts);
    }
    const double median = Percentile(totals, 0.5), p95 = Percentile(totals, 0.95);
    const double slowest = *std::max_element(totals.begin(), totals.end());
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = p95;
    state.counters["slowest_ms"] = slowest;
    state.counters["median_share_of_33ms"] = median / FRAME_MS;
    state.counters["p95_share_of_33ms"] = p95 / FRAME_MS;
    // The renderer's flushes of a frame: one at its end, and one more each time the work surfaces
    // or the command list fill up.
    state.counters["flushes"] = Percentile(flushes, 0.5);
    state.counters["flushes_most"] = *std::max_element(flushes.begin(), flushes.end());
    const std::pair<const char*, double CFrameParts::*> named[] = {
        {"path_ms", &CFrameParts::path},    {"logic_ms", &CFrameParts::logic}, {"world_draw_ms", &CFrameParts::world},
        {"ui_ms", &CFrameParts::interface}, {"flip_ms", &CFrameParts::flip},   {"rest_ms", &CFrameParts::rest}};
    for (const auto& [name, member] : named) {
        std::vector<double> part;
        for (const CFrameParts& frame : frames)
            part.push_back(frame.*member);
        state.counters[name] = Percentile(part, 0.5);
    }
    return true;
}

// Loads the area, shows it and has the hero and the ranger join the party at the point.
CGameArea* EnterWithParty(benchmark::State& state, CBenchSampleInstallation& sample, const char* name,
                          const CPoint& at) {
    sample.NewGame();
    const int slot = sample.LoadArea(name);
    if (slot < 0 || sample.Application().GetEngineWorld() == nullptr) {
        state.SkipWithError((std::string("the area ") + name + " did not load (see the log)").c_str());
        return nullptr;
    }
    CGameArea& area = *sample.Game().m_gameAreas[slot];
    sample.ShowArea(slot);
    int member = 0;
    for (const char* creature : {"HERO", "RANGER"}) {
        CGameSprite* sprite =
            CBenchSampleInstallation::PlaceCreature(area, creature, CPoint(at.x, at.y + 24 * member++));
        if (sprite == nullptr || sprite->JoinParty(false) != CGameSprite::ACTION_DONE) {
            state.SkipWithError((std::string("the ") + creature + " did not join the party").c_str());
            return nullptr;
        }
    }
    return &area;
}

// The installation (into sample) with the game's window open, and the area entered with the party
// at the point; null, with the benchmark marked, when any of it fails.
CGameArea* OpenAndEnter(benchmark::State& state, CBenchSampleInstallation*& sample, const char* name,
                        const CPoint& at) {
    sample = CBenchSampleInstallation::GetOrSkip(state);
    if (sample == nullptr) return nullptr;
    std::string error;
    if (!OpenGameWindow(*sample, error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    return EnterWithParty(state, *sample, name, at);
}

void BM_SampleVillageFrame(benchmark::State& state) {
    CBenchSampleInstallation* sample = nullptr;
    CGameArea* village = OpenAndEnter(state, sample, "VILLAGE", CPoint(400, 248));
    if (village == nullptr) return;
    for (int frame = 0; frame < SETTLING_FRAMES; ++frame)
        RunFrame(sample->Application());
    TimeFrames(state, *sample, *village);
    state.SetLabel("against a frame of 33.3 ms");
}
BENCHMARK(BM_SampleVillageFrame)->Unit(benchmark::kMillisecond)->Iterations(MEASURED_FRAMES)->UseManualTime();

// Points of the area's open ground in the rectangle, a step apart, where a creature may stand.
std::vector<CPoint> OpenPoints(CGameArea& area, const CRect& within, int step, size_t count) {
    std::vector<CPoint> points;
    for (int32_t y = within.top; y < within.bottom && points.size() < count; y += step) {
        for (int32_t x = within.left; x < within.right && points.size() < count; x += step) {
            const CPoint point(x, y);
            if (area.m_searchBitmap.GetTerrain(CGameSprite::CellOf(point)) != 0) points.push_back(point);
        }
    }
    return points;
}

// The length of a walker's lane in the busy frame.
constexpr int32_t LANE = 50;

// The weather of the busy frame's variants.
constexpr int RAIN = 0, FOG = 1, CLEAR = 2;

// The flames of a fire hit of 10 points (the damage's sprite effect, its extra frames three a point).
constexpr uint8_t FIRE_HIT_EXTRA = 30;

void BM_SampleBusyAreaFrame(benchmark::State& state) {
    const int weather = static_cast<int>(state.range(0));
    const int fightersEach = static_cast<int>(state.range(1)) / 2;
    const int doors = static_cast<int>(state.range(2));
    const int burning = static_cast<int>(state.range(3));
    CBenchSampleInstallation* sample = nullptr;
    CGameArea* woods = OpenAndEnter(state, sample, "WOODS", CPoint(60, 224));
    if (woods == nullptr) return;
    CVanGame& game = sample->Game();
    CScreenWorld* world = sample->Application().GetEngineWorld();

    std::vector<CGameSprite*> fighters;
    // Half the fighters walk, whatever the fight does: the party's allies (so that the game updates
    // them in full, as it does the fight's two sides), they run no script and march for good up
    // and down lanes of their own on the ground east of the fight, so that the frames hold a fixed
    // share of walkers. The ids, as the dead may be gone.
    struct CWalker {
        int32_t id;
        CPoint ends[2];
    };
    std::vector<CWalker> walkers;
    const int fightingPairs = fightersEach - fightersEach / 2;
    const auto walking = static_cast<size_t>(2 * (fightersEach / 2));
    if (fightersEach > 0) {
        // The fighters, west of the woods' wall and south of the snare by the road: bandits turned
        // the party's allies in a band on the left, the woods' wolves in a band beside it, as far
        // apart as the bands give room for; the walkers on the ground east of them.
        std::vector<CPoint> west, east;
        for (int step : {28, 24, 20}) {
            west = OpenPoints(*woods, CRect(40, 280, 200, 760), step, static_cast<size_t>(fightingPairs));
            east = OpenPoints(*woods, CRect(220, 280, 380, 760), step, static_cast<size_t>(fightingPairs));
            if (west.size() >= static_cast<size_t>(fightingPairs) && east.size() >= static_cast<size_t>(fightingPairs))
                break;
        }
        // The lanes, LANE pixels north to south down the middle of every second column of cells (so
        // that no two walkers brush), in rows, each with open ground all the way on either side.
        std::vector<std::pair<CPoint, CPoint>> lanes;
        const auto open = [&](const CPoint& from, const CPoint& to) {
            for (int32_t y = from.y; y <= to.y; y += CPathSearch::GRID_SQUARE_SIZEY)
                for (int32_t x :
                     {from.x - CPathSearch::GRID_SQUARE_SIZEX, from.x, from.x + CPathSearch::GRID_SQUARE_SIZEX})
                    if (woods->m_searchBitmap.GetTerrain(CGameSprite::CellOf(CPoint(x, y))) == 0) return false;
            return true;
        };
        for (int32_t top = 40; top + LANE < 760 && lanes.size() < walking; top += LANE + 16) {
            for (int32_t column = 24; column < 62 && lanes.size() < walking; column += 2) {
                const int32_t x = column * CPathSearch::GRID_SQUARE_SIZEX + CPathSearch::GRID_SQUARE_SIZEX / 2;
                const CPoint from(x, top), to(x, top + LANE);
                if (open(from, to)) lanes.emplace_back(from, to);
            }
        }
        if (east.size() < static_cast<size_t>(fightingPairs) || west.size() < static_cast<size_t>(fightingPairs) ||
            lanes.size() < walking) {
            state.SkipWithError(("the woods have too little open ground for the fighters (" +
                                 std::to_string(lanes.size()) + " lanes for " + std::to_string(walking) + " walkers)")
                                    .c_str());
            return;
        }
        for (int i = 0; i < fightingPairs; ++i) {
            CGameSprite* wolf = CBenchSampleInstallation::PlaceCreature(*woods, "WOLF", east[i]);
            CGameSprite* bandit = CBenchSampleInstallation::PlaceCreature(*woods, "BANDIT", west[i]);
            if (wolf == nullptr || bandit == nullptr) {
                state.SkipWithError("the fighters could not be placed");
                return;
            }
            bandit->m_typeAI.m_enemyAlly = ALLY;
            bandit->m_liveTypeAI.m_enemyAlly = ALLY;
            bandit->m_startTypeAI.m_enemyAlly = ALLY;
            fighters.push_back(wolf);
            fighters.push_back(bandit);
        }
        for (size_t i = 0; i < walking; ++i) {
            CGameSprite* walker =
                CBenchSampleInstallation::PlaceCreature(*woods, i % 2 == 0 ? "WOLF" : "BANDIT", lanes[i].first);
            if (walker == nullptr) {
                state.SkipWithError("the walkers could not be placed");
                return;
            }
            walker->m_typeAI.m_enemyAlly = ALLY;
            walker->m_liveTypeAI.m_enemyAlly = ALLY;
            walker->m_startTypeAI.m_enemyAlly = ALLY;
            for (int16_t level = 0; level <= CGameAIBase::SCRIPT_LEVEL_DEFAULT; ++level)
                walker->SetScript(level, nullptr);
            walkers.push_back({walker->m_id, {lanes[i].first, lanes[i].second}});
            fighters.push_back(walker);
        }
    }
    // The doors: each pass of a door's script adds one to the area's variable DOORPASSES.
    CAIAction count = ScriptAction(CAIAction::INCREMENTGLOBAL, 1);
    count.m_string1 = "MYAREADoorPasses";
    for (int i = 0; i < doors; ++i) {
        auto* door = new CGameDoor();
        CGameObjectArray::Add(&door->m_id, door, 0);
        door->SetScript(CGameAIBase::SCRIPT_LEVEL_DEFAULT,
                        CScriptBuilder().Block({ScriptTrigger(CAITrigger::AITRUE)}, {count}).Build("DOORPASS"));
        door->AddToArea(woods, CPoint(20 + (i * 37) % 980, 20 + (i * 53) % 720), 0, CGameObject::LIST_FRONT);
    }
    woods->SortLists();

    std::map<int32_t, int> hitPoints;
    for (CGameSprite* fighter : fighters)
        hitPoints[fighter->m_id] = fighter->m_baseStats.m_hitPoints;
    // The burning fighters (every fourth, wolves and bandits alike) that still stand: their flames
    // start again once they are out. The ids are looked up each time, as the dead may be gone.
    std::vector<int32_t> burners;
    for (size_t i = 0; i < fighters.size() && burners.size() < static_cast<size_t>(burning); i += 4)
        burners.push_back(fighters[i]->m_id);
    if (burners.size() < static_cast<size_t>(burning)) {
        state.SkipWithError("too few fighters to burn");
        return;
    }
    // Before each frame a walker with no order left sets out for the end it is farther from; after
    // each measured one the walkers that moved in it are counted.
    const auto walker = [](int32_t id) -> CGameSprite* {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) return nullptr;
        return static_cast<CGameSprite*>(object);
    };
    const auto orderWalkers = [&] {
        for (const CWalker& one : walkers) {
            CGameSprite* creature = walker(one.id);
            if (creature == nullptr || creature->m_curAction.m_actionId != CAIAction::NO_ACTION ||
                !creature->m_queuedActions.IsEmpty())
                continue;
            const auto away = [&](const CPoint& end) {
                const int64_t dx = end.x - creature->m_pos.x, dy = end.y - creature->m_pos.y;
                return dx * dx + dy * dy;
            };
            creature->AddAction(CAIAction(CAIAction::MOVETOPOINT,
                                          away(one.ends[0]) > away(one.ends[1]) ? one.ends[0] : one.ends[1], 0, -1));
        }
    };
    // The walkers under way in a frame (on their way along their lanes: one turning at an end, or
    // waiting for its path, is not), and those shown walking.
    std::vector<double> underWayFrames, walkingFrames;
    const auto countWalkers = [&] {
        int underWay = 0, shownWalking = 0;
        for (const CWalker& one : walkers) {
            const CGameSprite* creature = walker(one.id);
            if (creature == nullptr) continue;
            if (creature->m_curAction.m_actionId == CAIAction::MOVETOPOINT) ++underWay;
            if (creature->m_nSequence == CGameSprite::SEQ_WALK) ++shownWalking;
        }
        underWayFrames.push_back(underWay);
        walkingFrames.push_back(shownWalking);
    };
    std::vector<double> burningFrames;
    const auto keepBurning = [&] {
        int on = 0;
        for (int32_t id : burners) {
            CGameObject* object = nullptr;
            if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS || object == nullptr) continue;
            auto* fighter = static_cast<CGameSprite*>(object);
            if (fighter->m_baseStats.m_hitPoints <= 0) continue;
            if (fighter->m_bEffectOn == 0)
                fighter->StartSpriteEffect(CGameSprite::EFFECT_FLAMES, CGameSprite::INTENSITY_LOW, FIRE_HIT_EXTRA);
            if (fighter->m_bEffectOn != 0) ++on;
        }
        burningFrames.push_back(on);
    };
    // The woods' script starts the rain on its first pass; the fog takes its place, or the sky
    // clears, when asked. The sides see each other and close in over the settling frames, so the
    // fight is on when the measured ones begin.
    for (int frame = 0; frame < 2 * SETTLING_FRAMES; ++frame) {
        if (!burners.empty()) keepBurning();
        orderWalkers();
        RunFrame(sample->Application());
        if (frame == SETTLING_FRAMES && weather != RAIN)
            world->m_weather.SetCurrentWeather(woods, game.m_worldTimer.m_gameTime,
                                               weather == FOG ? CWeather::KIND_FOG : CWeather::KIND_NONE);
    }
    const uint16_t kind = weather == FOG    ? CWeather::KIND_FOG
                          : weather == RAIN ? CWeather::KIND_RAIN
                                            : CWeather::KIND_NONE;
    if (world->m_weather.m_nWeatherType != kind || (weather == FOG && world->m_weather.m_fog.m_bInitialized == 0)) {
        state.SkipWithError("the weather is not the one asked for");
        return;
    }
    std::map<int32_t, CPoint> positions;
    for (CGameSprite* fighter : fighters)
        positions[fighter->m_id] = fighter->m_pos;
    CVariable* passes = woods->m_variables.FindKey("DOORPASSES");
    const int32_t passesBefore = passes != nullptr ? passes->m_intValue : 0;

    burningFrames.clear();
    if (!TimeFrames(
            state, *sample, *woods,
            [&] {
                if (!burners.empty()) keepBurning();
                orderWalkers();
            },
            countWalkers))
        return;

    if (world->m_weather.m_nWeatherType != kind) {
        state.SkipWithError("the weather changed over the measured frames");
        return;
    }
    static const char* const LABELS[] = {"rain", "fog", "clear sky"};
    state.SetLabel(std::string(LABELS[weather]) + ", " + std::to_string(2 * fightersEach) + " fighters" +
                   (burning > 0 ? " (" + std::to_string(burning) + " burning)" : std::string()) + ", " +
                   std::to_string(doors) + " doors, against a frame of 33.3 ms");
    if (burning > 0) {
        const double median = Percentile(burningFrames, 0.5);
        if (median < burning / 2.0) {
            state.SkipWithError("the fighters asked to burn did not burn");
            return;
        }
        state.counters["burning"] = median;
    }
    passes = woods->m_variables.FindKey("DOORPASSES");
    const int32_t doorPasses = (passes != nullptr ? passes->m_intValue : 0) - passesBefore;
    if (doorPasses < doors) {
        state.SkipWithError("the doors' scripts did not run");
        return;
    }
    if (doors > 0) state.counters["door_script_passes"] = doorPasses;
    if (fighters.empty()) return;
    // The walkers walked: in the median frame at least three in four were under way, and as many
    // moved over the measured frames (one turns at an end, waits for its path or for another to pass).
    const double underWay = Percentile(underWayFrames, 0.5);
    int walkersMoved = 0;
    for (const CWalker& one : walkers) {
        const CGameSprite* creature = walker(one.id);
        const auto was = positions.find(one.id);
        if (creature != nullptr && was != positions.end() && creature->m_pos != was->second) ++walkersMoved;
    }
    if (underWay < 0.75 * static_cast<double>(walkers.size()) ||
        walkersMoved < 0.75 * static_cast<double>(walkers.size())) {
        state.SkipWithError(("the walkers did not walk (" + std::to_string(static_cast<int>(underWay)) + " of " +
                             std::to_string(walkers.size()) + " under way in the median frame, " +
                             std::to_string(walkersMoved) + " moved)")
                                .c_str());
        return;
    }
    state.counters["walkers_under_way"] = underWay;
    state.counters["walkers_moved"] = walkersMoved;
    state.counters["walkers_shown_walking"] = Percentile(walkingFrames, 0.5);
    // The fighters that moved over the measured frames, and those hurt since they were placed.
    int moved = 0, hurt = 0;
    for (const auto& [id, was] : positions) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS || object == nullptr) continue;
        auto* fighter = static_cast<CGameSprite*>(object);
        if (fighter->m_pos != was) ++moved;
        if (fighter->m_baseStats.m_hitPoints < hitPoints[id]) ++hurt;
    }
    if (moved == 0 || hurt == 0) {
        state.SkipWithError(moved == 0 ? "no fighter moved" : "no fighter was hurt");
        return;
    }
    state.counters["fighters_moved"] = moved;
    state.counters["fighters_hurt"] = hurt;
}
// The whole busy frame in the rain and in the fog; in the fog with no fighters, with twice as many
// and with a quarter of them burning; then under a clear sky with and without the crowd, so that
// the weather's, the fog's, the fire's and the crowd's costs are the differences.
BENCHMARK(BM_SampleBusyAreaFrame)
    ->Args({RAIN, 100, 500, 0})
    ->Args({FOG, 0, 500, 0})
    ->Args({FOG, 100, 500, 0})
    ->Args({FOG, 200, 500, 0})
    ->Args({FOG, 100, 500, 25})
    ->Args({CLEAR, 100, 500, 0})
    ->Args({CLEAR, 0, 0, 0})
    ->ArgNames({"weather", "fighters", "doors", "burning"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(MEASURED_FRAMES)
    ->UseManualTime();
// The short pass: as many frames as the benchmark's, over which its walkers' check holds.
QU_BENCH_SHORT_PASS(BM_SampleBusyAreaFrame, MEASURED_FRAMES);

} // namespace
