// The area's spatial questions on a 320 x 320 search map and 300 creatures: sight and straight
// walks across the whole map, the walkable-ground mesh, the n-th nearest (n 0 to 9) and the
// creatures in range, and one script evaluation of 200 blocks against 50 pending triggers.
// The references are plain loops over the same amount of data: reading the cells of a line
// from an array, summing the map's pixels, sorting the 300 squared distances, and comparing
// 200 x 50 trigger ids.
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "script/caiscript.h"

#include "BenchRatio.h"
#include "ScriptBuilder.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A cell is 16 units wide and 12 high in the coordinates used below, so the map spans 5120 x 3840.
constexpr int CELLS = 320;
constexpr int CREATURES = 300;
constexpr int BLOCKS = 200;
constexpr int PENDING = 50;

// Builds the area and its map in the constructor; Populate is a separate step because only the
// nearest and range questions need creatures. With wallEvery 0 each pixel stays 1; with 7 about
// one pixel in seven becomes 0, some 14,600 of the 102,400.
class CSightWorld {
  public:
    explicit CSightWorld(int wallEvery) {
        m_app.m_pObjectGame = new CVanGame();
        m_game = m_app.m_pObjectGame;
        m_area = new CGameArea(0);
        m_area->m_bAreaLoaded = 1;
        m_game->m_gameAreas[0] = m_area;
        // The fixed seed makes runs comparable. Populate draws on from the same sequence, so the
        // walls drawn here shift the creatures' places.
        srand(1);
        m_pixels.assign(static_cast<size_t>(CELLS) * CELLS, 1);
        if (wallEvery > 0) {
            for (size_t i = 0; i < m_pixels.size(); ++i) {
                if (rand() % wallEvery == 0) m_pixels[i] = 0;
            }
        }
        m_area->m_searchBitmap.SetPixels(m_area, m_pixels.data(), CELLS, CELLS, 4);
    }
    // The object array is static and outlives the world, so it is emptied here. The destructor's
    // body runs before the members are destroyed, while m_app still exists.
    ~CSightWorld() { CGameObjectArray::Clean(); }

    void Populate() {
        for (int i = 0; i < CREATURES; ++i) {
            CGameSprite* creature = new CGameSprite();
            // Add gets the address of m_id, and the type set next carries that id, so registration
            // comes first.
            CGameObjectArray::Add(&creature->m_id, creature, 0);
            // Even indices get 255 and odd ones 2, 150 creatures of each; creature 0, which
            // Nearest uses as its source, has 255.
            creature->SetAIType(CAIObjectType(i % 2 == 0 ? 255 : 2, 1, 1, 2, 0, 1, 0, creature->m_id), 1, 1);
            // x falls in 1000 to 2199 and y in 800 to 1699, which is columns 62 to 137 and rows 66
            // to 141, well inside the map.
            creature->AddToArea(m_area, CPoint(1000 + rand() % 1200, 800 + rand() % 900), 0, CGameObject::LIST_FRONT);
            m_creatures.push_back(creature);
        }
        m_area->SortLists();
    }

    // Declared before m_app, so the resources are there when the application is constructed and
    // are destroyed after it. Find declares its locals in the same order.
    CTextResources m_resources;
    CKorvanQuorin m_app;
    CVanGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
    std::vector<uint8_t> m_pixels;
    std::vector<CGameSprite*> m_creatures;
};

// The cells of the rows 0..319 read straight from the pixel array: the least a line check of
// 320 cells must do.
long ReadRow(const std::vector<uint8_t>& pixels, int row) {
    long sum = 0;
    for (int x = 0; x < CELLS; ++x)
        sum += pixels[static_cast<size_t>(row) * CELLS + x];
    return sum;
}

void Lines(benchmark::State& state, bool walk) {
    // Without walls a line has nothing to stop it early, so its full length is timed.
    CSightWorld world(0);
    const uint8_t* table = CGameObject::DEFAULT_TERRAIN_TABLE;
    // The line runs from (8, 126) to (5112, 486), that is from cell (0, 10) to cell (319, 40): it
    // crosses each of the 320 columns while going down 30 rows.
    const CPoint from(8, 6 + 12 * 10);
    const CPoint to(CELLS * 16 - 8, 6 + 12 * 40);
    const int first = walk ? world.m_area->CheckWalkable(from, to, table, 3, 0)
                           : world.m_area->CheckLOS(from, to, table, 0, INT16_MAX);
    // Checked once before timing, since a blocked line could end early and look fast.
    if (first != 1) {
        state.SkipWithError("the open map blocked the line");
        return;
    }
    CBenchRatio ratio;
    int row = 0;
    for (auto _ : state) {
        ratio.MeasuredBatched([&] {
            const int clear = walk ? world.m_area->CheckWalkable(from, to, table, 3, 0)
                                   : world.m_area->CheckLOS(from, to, table, 0, INT16_MAX);
            benchmark::DoNotOptimize(clear);
        });
        ratio.Reference([&] { benchmark::DoNotOptimize(ReadRow(world.m_pixels, row)); });
        // Each round reads another row and wraps from 319 to 0, so the reference does not keep
        // summing the same 320 bytes.
        row = (row + 1) % CELLS;
    }
    ratio.Report(state, "ratio_to_row_read");
}

void Mesh(benchmark::State& state) {
    CSightWorld world(7);
    CBenchRatio ratio;
    int32_t triangles = 0;
    for (auto _ : state) {
        ratio.Measured([&] {
            // Freeing comes first so that each round builds the mesh again; its cost is part of
            // the measured time.
            world.m_area->FreeSearchMap();
            world.m_area->CacheSearchMap();
            triangles = world.m_area->m_searchMapTriangleCount;
        });
        ratio.Reference([&] {
            long sum = 0;
            for (uint8_t pixel : world.m_pixels)
                sum += pixel;
            benchmark::DoNotOptimize(sum);
        });
    }
    // The last round's mesh is still in place here, because a round frees the mesh at its start
    // and not at its end.
    if (triangles <= 0 || world.m_area->m_searchMapLineCount <= 0) {
        state.SkipWithError("the mesh came out empty");
        return;
    }
    ratio.Report(state, "ratio_to_pixel_sum");
    state.counters["triangles"] = triangles;
}

// The squared distances from the source to every creature, sorted: what a ranking by brute
// force would do.
void SortDistances(const CSightWorld& world, const CPoint& from) {
    std::vector<int64_t> distances;
    distances.reserve(world.m_creatures.size());
    for (const CGameSprite* creature : world.m_creatures) {
        const int64_t dx = creature->m_pos.x - from.x;
        // Scaling y by 4/3 makes a cell's height of 12 count as much as its width of 16. Each side
        // is cut to an integer before the subtraction: y 850 gives 1133 and y 800 gives 1066, so
        // dy is 67; with dx 30 the squared distance is 900 + 4489 = 5389.
        const int64_t dy = (creature->m_pos.y * 4 / 3) - (from.y * 4 / 3);
        distances.push_back(dx * dx + dy * dy);
    }
    std::sort(distances.begin(), distances.end());
    benchmark::DoNotOptimize(distances.data());
}

void Nearest(benchmark::State& state, bool inRange) {
    CSightWorld world(0);
    world.Populate();
    CGameSprite* source = world.m_creatures.front();
    const CAIObjectType enemies(CAIObjectType::EA_EVILCUTOFF, 0, 0, 0, 0, 0, 0);
    const uint8_t* table = CGameObject::DEFAULT_VISIBLE_TERRAIN_TABLE;
    // This probe uses GetNearest for both modes, and -1 means that nothing was found.
    if (world.m_area->GetNearest(source->m_id, enemies, 448, table, 1, 1, 0, 0, 0) == -1) {
        state.SkipWithError("no enemy within sight");
        return;
    }
    CBenchRatio ratio;
    int64_t found = 0;
    for (auto _ : state) {
        ratio.Measured([&] {
            // For the nearest, n is the rank asked for; in range mode it only repeats the same
            // query ten times.
            for (uint8_t n = 0; n < 10; ++n) {
                if (inRange) {
                    // A new list for each query keeps the counts apart, and its filling and
                    // release are timed too.
                    CList<int32_t, int32_t> out;
                    world.m_area->GetAllInRange(source->m_pos, enemies, 448, table, out, 1, 0);
                    found += out.GetCount();
                } else {
                    // The comparison binds tighter than +=, so each rank that yields a creature
                    // adds 1, at most 10 a round.
                    found += world.m_area->GetNearest(source->m_id, enemies, 448, table, 1, 1, 0, n, 0) != -1;
                }
            }
        });
        ratio.Reference([&] {
            // Ten sorts stand against ten queries, so the ratio also holds for a single query.
            for (int n = 0; n < 10; ++n)
                SortDistances(world, source->m_pos);
        });
    }
    if (found == 0) {
        state.SkipWithError("nothing was found");
        return;
    }
    ratio.Report(state, "ratio_to_sorting_distances");
}

void Find(benchmark::State& state) {
    CTextResources resources;
    CKorvanQuorin app;
    app.m_pObjectGame = new CVanGame();
    CGameAIBase* actor = new CGameAIBase();
    CGameObjectArray::Add(&actor->m_id, actor, 0);
    CScriptBuilder builder;
    // These 199 blocks wait for ids 1000 to 1198, while the pending triggers carry 1 to 50, so no
    // id matches.
    for (int i = 0; i < BLOCKS - 1; ++i)
        builder.Block({ScriptTrigger(CAITrigger::HEARD, 1000 + i)}, {ScriptAction(CAIAction::SETGLOBAL)});
    // The last block has id 0 and is the one expected to answer, after the 199 before it have
    // failed.
    builder.Block({ScriptTrigger(CAITrigger::HEARD, 0)}, {ScriptAction(CAIAction::SETGLOBAL)});
    std::unique_ptr<CAIScript> script(builder.Build("BENCHSCR"));
    CTypedPtrList<CPtrList, CAITrigger*> pending;
    for (int i = 0; i < PENDING; ++i)
        pending.AddTail(new CAITrigger(CAITrigger::HEARD, i + 1));
    std::vector<int> conditionIds(BLOCKS), pendingIds(PENDING);
    for (int i = 0; i < BLOCKS; ++i)
        conditionIds[static_cast<size_t>(i)] = 1000 + i;
    for (int i = 0; i < PENDING; ++i)
        pendingIds[static_cast<size_t>(i)] = i + 1;
    CBenchRatio ratio;
    size_t actions = 0;
    for (auto _ : state) {
        ratio.Measured([&] {
            // The caller owns the response, and its deletion falls inside the measured time.
            std::unique_ptr<CAIResponse> response(script->Find(pending, actor));
            actions = static_cast<size_t>(response->m_actions.GetCount());
        });
        ratio.Reference([&] {
            long matches = 0;
            for (int condition : conditionIds) {
                for (int happened : pendingIds)
                    matches += condition == happened;
            }
            benchmark::DoNotOptimize(matches);
        });
    }
    // The list holds plain pointers, so each trigger is deleted by hand. This and Clean stand
    // before the check so that the failing path releases them too.
    while (!pending.IsEmpty())
        delete pending.RemoveHead();
    CGameObjectArray::Clean();
    if (actions != 1) {
        state.SkipWithError("the last block did not fire");
        return;
    }
    ratio.Report(state, "ratio_to_id_compare");
}

} // namespace

// BENCHMARK registers a function that takes only the state, so these wrappers fix the flag: false
// for sight, true for walking.
static void BM_CheckLOS320Cells(benchmark::State& state) { Lines(state, false); }
BENCHMARK(BM_CheckLOS320Cells)->Unit(benchmark::kMicrosecond);

static void BM_CheckWalkable320Cells(benchmark::State& state) { Lines(state, true); }
BENCHMARK(BM_CheckWalkable320Cells)->Unit(benchmark::kMicrosecond);

static void BM_SearchMapMesh320(benchmark::State& state) { Mesh(state); }
BENCHMARK(BM_SearchMapMesh320)->Unit(benchmark::kMillisecond);

static void BM_GetNearest300CreaturesN0To9(benchmark::State& state) { Nearest(state, false); }
BENCHMARK(BM_GetNearest300CreaturesN0To9)->Unit(benchmark::kMicrosecond);

static void BM_GetAllInRange300CreaturesTimes10(benchmark::State& state) { Nearest(state, true); }
BENCHMARK(BM_GetAllInRange300CreaturesTimes10)->Unit(benchmark::kMicrosecond);

static void BM_Find200BlocksAgainst50Triggers(benchmark::State& state) { Find(state); }
BENCHMARK(BM_Find200BlocksAgainst50Triggers)->Unit(benchmark::kMicrosecond);
