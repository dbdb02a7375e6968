// The path search on 320 x 320 search maps: open ground, 20% and 35% random walls, rooms joined
// by doors, a serpentine corridor, a goal walled in (the search spends all it may), and a mover
// of size 6 in the rooms. Limits are raised to the whole grid. The references, run on the same
// cell costs: a plain A* (octile estimate, a binary heap with lazy deletion, a closed set, no
// node limit) and a breadth-first flood fill from the start until the goal is reached.
// Reported: time over each reference, the nodes the search used over the cells the reference
// expanded, and the path cost over the optimum the reference found. A last benchmark serves
// one frame of 26 queued requests and reports it as a share of a 33 ms frame.
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cpathsearch.h"
#include "area/csearchbitmap.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobject.h"
#include "object/cgameobjectarray.h"

#include "BenchRatio.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <memory>
#include <queue>
#include <vector>

namespace {

constexpr int32_t CELLS = 320;
constexpr int32_t GRID = CELLS * CELLS;
constexpr uint8_t WALL = 0;
constexpr uint8_t OPEN = 1;

enum class Scene { OPEN, RANDOM20, RANDOM35, ROOMS, SERPENTINE, ENCLOSED, ROOMS_SIZE6 };

struct CSceneMap {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(GRID, OPEN);
    CPoint start = CPoint(1, 1);
    CPoint goal = CPoint(CELLS - 2, CELLS - 2);
    uint8_t size = 1;
    uint8_t& at(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * CELLS + x]; }
};

CSceneMap Build(Scene scene) {
    CSceneMap map;
    srand(7);
    switch (scene) {
    case Scene::OPEN:
        break;
    case Scene::RANDOM20:
    case Scene::RANDOM35: {
        const int percent = scene == Scene::RANDOM20 ? 20 : 35;
        for (uint8_t& pixel : map.pixels)
            pixel = rand() % 100 < percent ? WALL : OPEN;
        break;
    }
    case Scene::ROOMS:
    case Scene::ROOMS_SIZE6: {
        // Rooms of 32 cells with walls on their sides and doors in the middle of each wall.
        const int32_t door = scene == Scene::ROOMS ? 2 : 8;
        for (int32_t y = 0; y < CELLS; ++y) {
            for (int32_t x = 0; x < CELLS; ++x) {
                const bool wallX = x % 32 == 0, wallY = y % 32 == 0;
                const bool doorX = std::abs(y % 32 - 16) < door / 2 + 1;
                const bool doorY = std::abs(x % 32 - 16) < door / 2 + 1;
                if ((wallX && !doorX) || (wallY && !doorY)) map.at(x, y) = WALL;
            }
        }
        map.start = CPoint(16, 16);
        map.goal = CPoint(CELLS - 16, CELLS - 16);
        if (scene == Scene::ROOMS_SIZE6) map.size = 6;
        break;
    }
    case Scene::SERPENTINE:
        // Walls every fourth row, open at alternate ends.
        for (int32_t y = 3; y < CELLS; y += 4) {
            const bool openLeft = (y / 4) % 2 == 0;
            for (int32_t x = 0; x < CELLS; ++x) {
                if (openLeft ? x > 2 : x < CELLS - 3) map.at(x, y) = WALL;
            }
        }
        map.start = CPoint(1, 1);
        map.goal = CPoint(1, CELLS - 2);
        break;
    case Scene::ENCLOSED:
        for (int32_t d = -2; d <= 2; ++d) {
            map.at(CELLS - 5 + d, CELLS - 7) = WALL;
            map.at(CELLS - 5 + d, CELLS - 3) = WALL;
            map.at(CELLS - 7, CELLS - 5 + d) = WALL;
            map.at(CELLS - 3, CELLS - 5 + d) = WALL;
        }
        map.goal = CPoint(CELLS - 5, CELLS - 5);
        break;
    }
    map.at(map.start.x, map.start.y) = OPEN;
    map.at(map.goal.x, map.goal.y) = OPEN;
    return map;
}

// The search map with its snapshot, the searcher, and every cell's snapshot cost for the
// references (worked out once, outside the timing).
class CPathWorld {
  public:
    explicit CPathWorld(Scene scene) : m_scene(Build(scene)) {
        m_map.SetPixels(nullptr, m_scene.pixels.data(), CELLS, CELLS, 4);
        m_map.SnapshotInit(m_table, m_snapshot.data(), 30, m_scene.size);
        m_costs.resize(GRID);
        for (int32_t y = 0; y < CELLS; ++y)
            for (int32_t x = 0; x < CELLS; ++x)
                m_costs[static_cast<size_t>(y) * CELLS + x] = m_map.SnapshotGetCost(CPoint(x, y), 1);
    }
    ~CPathWorld() { m_map.SnapshotClear(); }

    int Find() { return m_search.FindPath(m_scene.start, &m_scene.goal, 1, GRID, GRID, &m_map, nullptr, 1, nullptr); }
    // The cost of the search's path as walked cell to cell (smoothing off).
    int64_t PathCost() const {
        int64_t total = 0;
        for (int32_t i = 1; i < m_search.m_nPath; ++i) {
            const CPoint a = CPathSearch::CellPoint(m_search.m_pPath[i - 1]);
            const CPoint b = CPathSearch::CellPoint(m_search.m_pPath[i]);
            const int32_t c = m_costs[static_cast<size_t>(b.y) * CELLS + b.x];
            total += (a.x != b.x && a.y != b.y) ? 7 * c : 5 * c;
        }
        return total;
    }

    CSceneMap m_scene;
    CSearchBitmap m_map;
    uint8_t m_table[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};
    std::vector<uint8_t> m_snapshot = std::vector<uint8_t>(GRID);
    std::vector<uint8_t> m_costs;
    std::unique_ptr<CPathNode*[]> m_nodeMap = std::make_unique<CPathNode*[]>(CPathSearch::GRID_CELLS);
    CPathSearch m_search{m_nodeMap.get()};
};

struct CReferenceResult {
    int64_t cost = -1; // of the path found, -1 when the goal was not reached
    int64_t expanded = 0;
};

// A plain A*: octile estimate, a binary heap with lazy deletion, a closed set, no limit.
CReferenceResult ReferenceAStar(const std::vector<uint8_t>& costs, const CPoint& start, const CPoint& goal) {
    const auto estimate = [&](int32_t x, int32_t y) {
        const int32_t dx = std::abs(x - goal.x), dy = std::abs(y - goal.y);
        return 5 * (5 * std::abs(dx - dy) + 7 * std::min(dx, dy));
    };
    std::vector<int32_t> g(GRID, INT_MAX);
    std::vector<uint8_t> closed(GRID, 0);
    using Entry = std::pair<int32_t, int32_t>; // f, cell
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    const int32_t first = start.y * CELLS + start.x;
    g[static_cast<size_t>(first)] = 0;
    open.emplace(estimate(start.x, start.y), first);
    CReferenceResult result;
    while (!open.empty()) {
        const int32_t cell = open.top().second;
        open.pop();
        if (closed[static_cast<size_t>(cell)] != 0) continue;
        closed[static_cast<size_t>(cell)] = 1;
        ++result.expanded;
        const int32_t x = cell % CELLS, y = cell / CELLS;
        if (x == goal.x && y == goal.y) {
            result.cost = g[static_cast<size_t>(cell)];
            return result;
        }
        for (int32_t j = -1; j <= 1; ++j) {
            for (int32_t i = -1; i <= 1; ++i) {
                const int32_t nx = x + i, ny = y + j;
                if ((i == 0 && j == 0) || nx < 0 || ny < 0 || nx >= CELLS || ny >= CELLS) continue;
                const int32_t next = ny * CELLS + nx;
                const int32_t c = costs[static_cast<size_t>(next)];
                if (c == 255 || closed[static_cast<size_t>(next)] != 0) continue;
                const int32_t step = (i != 0 && j != 0) ? 7 * c : 5 * c;
                const int32_t ng = g[static_cast<size_t>(cell)] + step;
                if (ng < g[static_cast<size_t>(next)]) {
                    g[static_cast<size_t>(next)] = ng;
                    open.emplace(ng + estimate(nx, ny), next);
                }
            }
        }
    }
    return result;
}

// Breadth-first flood fill from the start until the goal is reached (or every reachable cell
// is visited); the cells visited.
int64_t FloodFill(const std::vector<uint8_t>& costs, const CPoint& start, const CPoint& goal) {
    std::vector<uint8_t> seen(GRID, 0);
    std::vector<int32_t> queue;
    queue.reserve(GRID);
    const int32_t first = start.y * CELLS + start.x;
    queue.push_back(first);
    seen[static_cast<size_t>(first)] = 1;
    const int32_t target = goal.y * CELLS + goal.x;
    for (size_t head = 0; head < queue.size(); ++head) {
        const int32_t cell = queue[head];
        if (cell == target) return static_cast<int64_t>(head) + 1;
        const int32_t x = cell % CELLS, y = cell / CELLS;
        for (int32_t j = -1; j <= 1; ++j) {
            for (int32_t i = -1; i <= 1; ++i) {
                const int32_t nx = x + i, ny = y + j;
                if (nx < 0 || ny < 0 || nx >= CELLS || ny >= CELLS) continue;
                const int32_t next = ny * CELLS + nx;
                if (seen[static_cast<size_t>(next)] != 0 || costs[static_cast<size_t>(next)] == 255) continue;
                seen[static_cast<size_t>(next)] = 1;
                queue.push_back(next);
            }
        }
    }
    return static_cast<int64_t>(queue.size());
}

void PathSearch(benchmark::State& state, Scene scene) {
    CPathWorld world(scene);
    world.m_search.m_bSmooth = 0;
    const int first = world.Find();
    const CReferenceResult reference = ReferenceAStar(world.m_costs, world.m_scene.start, world.m_scene.goal);
    const bool reachable = reference.cost >= 0;
    if (world.m_search.m_nPath <= 0 || (first == CPathSearch::FINDPATH_GOAL && !reachable)) {
        state.SkipWithError("no path, or a goal reached that the reference cannot reach");
        return;
    }
    // The node budget counts cheaper routes to known cells too, so a long winding search may
    // end with a partial path where the unlimited reference reaches the goal.
    const bool reached = first == CPathSearch::FINDPATH_GOAL;
    const int64_t pathCost = world.PathCost();
    const int32_t used = world.m_search.m_nNodesUsed;
    CBenchRatio toAStar, toFlood;
    int64_t flooded = 0;
    for (auto _ : state) {
        toAStar.Measured([&] { benchmark::DoNotOptimize(world.Find()); });
        toFlood.Measured([&] { benchmark::DoNotOptimize(world.Find()); });
        toAStar.Reference([&] {
            benchmark::DoNotOptimize(ReferenceAStar(world.m_costs, world.m_scene.start, world.m_scene.goal).expanded);
        });
        toFlood.Reference([&] { flooded = FloodFill(world.m_costs, world.m_scene.start, world.m_scene.goal); });
    }
    toAStar.Report(state, "ratio_to_reference_astar");
    const double astarMs = state.counters["reference_ms"];
    toFlood.Report(state, "ratio_to_flood_fill");
    state.counters["flood_fill_ms"] = state.counters["reference_ms"];
    state.counters["reference_ms"] = astarMs;
    state.counters["nodes_used"] = used;
    state.counters["reference_expanded"] = static_cast<double>(reference.expanded);
    state.counters["flood_cells"] = static_cast<double>(flooded);
    state.counters["goal_reached"] = reached ? 1 : 0;
    state.counters["reference_reached"] = reachable ? 1 : 0;
    if (reached) state.counters["cost_over_optimum"] = static_cast<double>(pathCost) / reference.cost;
}

// One frame of the path service: 26 movers of a 20% random map each queue a front request to
// a random open cell, as a party and its neighbours would after a click.
void ServiceFrame(benchmark::State& state) {
    CTextResources resources;
    CKorvanQuorin app;
    // The creatures go with the object table before the application and its session.
    struct CCleanObjects {
        ~CCleanObjects() { CGameObjectArray::Clean(); }
    } clean;
    app.m_pObjectGame = new CVanGame();
    CVanGame* game = app.m_pObjectGame;
    CGameArea* area = new CGameArea(0);
    area->m_bAreaLoaded = 1;
    game->m_gameAreas[0] = area;
    const CSceneMap scene = Build(Scene::RANDOM20);
    area->m_searchBitmap.SetPixels(area, scene.pixels.data(), CELLS, CELLS, 4);
    const auto randomOpen = [&] {
        for (;;) {
            const CPoint cell(rand() % CELLS, rand() % CELLS);
            if (scene.pixels[static_cast<size_t>(cell.y) * CELLS + cell.x] == OPEN) return cell;
        }
    };
    std::vector<CGameSprite*> movers;
    for (int i = 0; i < 26; ++i) {
        auto* creature = new CGameSprite();
        CGameObjectArray::Add(&creature->m_id, creature, 0);
        const CPoint cell = randomOpen();
        creature->AddToArea(area, CPoint(cell.x * 16 + 8, cell.y * 12 + 6), 0, CGameObject::LIST_FRONT);
        // The service lifts each mover's footprint from its snapshot, so it must be counted.
        area->m_searchBitmap.AddObject(cell, 2, creature->GetPersonalSpace(), creature->m_bBumpable);
        movers.push_back(creature);
    }
    area->SortLists();
    std::vector<CPoint> goals;
    for (int i = 0; i < 26; ++i) {
        const CPoint cell = randomOpen();
        goals.emplace_back(cell.x * 16 + 8, cell.y * 12 + 6);
    }
    std::vector<CSearchRequest*> requests;
    const auto queue = [&] {
        requests.clear();
        for (int i = 0; i < 26; ++i) {
            auto* request = new CSearchRequest();
            request->m_sourceId = movers[static_cast<size_t>(i)]->m_id;
            request->m_pSearchBitmap = &area->m_searchBitmap;
            request->m_enemyAlly = 128;
            std::copy(CGameObject::DEFAULT_TERRAIN_TABLE, CGameObject::DEFAULT_TERRAIN_TABLE + 16,
                      request->m_terrainTable);
            request->SetTargetPoints(&goals[static_cast<size_t>(i)], 1);
            request->m_bSmooth = 1;
            game->m_lSearchRequests.AddTail(request);
            requests.push_back(request);
        }
        // Every mover that queued in front cleared the flag.
        game->m_bPathSearchFullBudget = 0;
    };
    double fastest = 1e9;
    int done = 0;
    int64_t cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        queue();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        SearchThreadMain();
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        done = 0;
        cells = 0;
        for (CSearchRequest* request : requests) {
            done += request->m_state == CSearchRequest::STATE_DONE && request->m_nPath > 0;
            cells += request->m_nPath;
            delete request;
        }
        state.ResumeTiming();
    }
    if (done == 0) {
        state.SkipWithError("no request was served");
        return;
    }
    state.counters["frame_ms"] = fastest * 1e3;
    state.counters["share_of_33ms_frame"] = fastest / 0.033;
    state.counters["requests_done"] = done;
    state.counters["waypoints_per_request"] = static_cast<double>(cells) / 26;
}

} // namespace

BENCHMARK_CAPTURE(PathSearch, open, Scene::OPEN)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PathSearch, random20, Scene::RANDOM20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PathSearch, random35, Scene::RANDOM35)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PathSearch, rooms, Scene::ROOMS)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PathSearch, serpentine, Scene::SERPENTINE)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PathSearch, enclosed, Scene::ENCLOSED)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PathSearch, rooms_size6, Scene::ROOMS_SIZE6)->Unit(benchmark::kMillisecond);
BENCHMARK(ServiceFrame)->Unit(benchmark::kMillisecond);
