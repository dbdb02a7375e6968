// Object costs: handle lookups over live, stale and invalid handles, and one area update with
// 500 and 2,000 scriptable objects (each running its script pass on one update in 16), as a
// share of the 33 ms frame. The idle variant's objects have no scripts: its update must not
// allocate. The host's handing-over of the 2,000 objects of a freshly loaded area, against
// finding each object by scanning the table as a reference. The control table's deletion and
// lookup of one object among 2,000 (2,002 buckets, two entries each, as a host keeps them),
// against the same work on a plain hash map of handles.
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamedoor.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "object/cgameremoteobjectarray.h"
#include "script/caiscript.h"

#include "BenchAllocationCounter.h"
#include "BenchRatio.h"
#include "RuleTextWriters.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

constexpr int LOOKUPS = 1000000;

} // namespace

static void BM_GetShareMixedHandles(benchmark::State& state) {
    CGameObjectArray table;
    std::vector<CGameObject*> objects;
    std::vector<int> live;
    for (int i = 0; i < 3000; ++i) {
        CGameObject* object = new CGameObject();
        object->m_objectType = CGameObject::TYPE_STATIC;
        int handle = -1;
        CGameObjectArray::Add(&handle, object, 0);
        live.push_back(handle);
        objects.push_back(object);
    }
    for (int i = 0; i < 3000; i += 3) {
        CGameObjectArray::Delete(live[static_cast<size_t>(i)]); // stale from now on
        delete objects[static_cast<size_t>(i)];
    }
    // A third live, a third stale, a third invalid, in a scrambled order.
    std::vector<int> handles;
    handles.reserve(LOOKUPS);
    srand(1);
    for (int i = 0; i < LOOKUPS; ++i) {
        const int pick = rand() % 3000;
        switch (i % 3) {
        case 0:
            handles.push_back(live[static_cast<size_t>(pick - pick % 3 + 1)]);
            break;
        case 1:
            handles.push_back(live[static_cast<size_t>(pick - pick % 3)]);
            break;
        default:
            handles.push_back(rand());
            break;
        }
    }
    int found = 0;
    for (int handle : handles) {
        CGameObject* object = nullptr;
        found += CGameObjectArray::GetShare(handle, &object) == CGameObjectArray::SUCCESS ? 1 : 0;
    }
    if (found < LOOKUPS / 3 - 1000 || found > LOOKUPS / 3 + 1000) {
        state.SkipWithError("the lookups did not find a third of the handles");
        CGameObjectArray::Clean();
        return;
    }

    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            int hits = 0;
            for (int handle : handles) {
                CGameObject* object = nullptr;
                hits += CGameObjectArray::GetShare(handle, &object) == CGameObjectArray::SUCCESS ? 1 : 0;
            }
            benchmark::DoNotOptimize(hits);
        });
        ratio.Reference([&] { benchmark::DoNotOptimize(SumOfInts(handles)); });
    }
    ratio.Report(state, "ratio_to_array_sum");
    state.SetItemsProcessed(state.iterations() * LOOKUPS);
    CGameObjectArray::Clean();
}
BENCHMARK(BM_GetShareMixedHandles)->Unit(benchmark::kMillisecond);

namespace {

// A world of one loaded area holding count doors; with scripts, each door carries a default
// script of one block that waits for an event that never comes.
class CBenchWorld {
  public:
    CBenchWorld(int count, bool scripted) {
        CTextResources::ServeIds("INSTANT", CIdsWriter().Entry(86, "SetInterrupt").Text());
        m_app.m_pObjectGame = new CVanGame();
        m_game = m_app.m_pObjectGame;
        m_game->m_worldTimer.m_active = 1;
        m_game->m_worldTimer.m_gameTime = 100;
        m_area = new CGameArea(0);
        m_area->m_bAreaLoaded = 1;
        m_game->m_gameAreas[1] = m_area; // not the visible one: its front list is not resorted
        srand(1);
        for (int i = 0; i < count; ++i) {
            CGameDoor* door = new CGameDoor();
            CGameObjectArray::Add(&door->m_id, door, 0);
            if (scripted) {
                CAIScript* script = new CAIScript(CResRef("DOORSCR"));
                CAICondition condition;
                condition.Add(CAITrigger(CAITrigger::HEARD, 0));
                CAIResponseSet responses;
                CAIResponse response;
                response.m_weight = 1;
                response.Add(CAIAction(CAIAction::CONTINUE, CPoint(-1, -1), 0, 0));
                responses.Add(response);
                script->Add(condition, responses);
                door->SetScript(CGameAIBase::SCRIPT_LEVEL_DEFAULT, script);
            }
            door->AddToArea(m_area, CPoint(rand() % 4000, rand() % 3000), 0, CGameObject::LIST_FRONT);
        }
        m_app.m_cMessageHandler.ClearMessages();
        // Past every first update.
        for (int update = 0; update < 32; ++update)
            Update();
    }
    void Update() {
        ++m_app.m_nFrameCount;
        m_area->AIUpdate();
    }
    // Script passes run by all objects so far.
    long Passes() const {
        long passes = 0;
        POSITION pos = m_area->m_lVertSortFront.GetHeadPosition();
        while (pos != nullptr) {
            CGameObject* object = nullptr;
            CGameObjectArray::GetShare(m_area->m_lVertSortFront.GetNext(pos), &object);
            passes += static_cast<CGameAIBase*>(object)->m_nScriptPasses;
        }
        return passes;
    }

    CTextResources m_resources;
    CKorvanQuorin m_app;
    CVanGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
};

void AreaUpdate(benchmark::State& state, bool scripted) {
    const int count = static_cast<int>(state.range(0));
    CBenchWorld world(count, scripted);
    if (world.m_area->m_lVertSortFront.GetCount() != count) {
        state.SkipWithError("the objects did not enter the area");
        return;
    }
    const long passesBefore = world.Passes();
    // The plain reference: touching as many objects' handles in an array.
    const std::vector<int> handles(static_cast<size_t>(count), 7);
    CBenchRatio ratio;
    long updates = 0;
    long allocations = 0; // made by the updates themselves
    for (auto _ : state) {
        ratio.Measured([&] {
            const long before = g_allocations.load();
            world.Update();
            allocations += g_allocations.load() - before;
        });
        ++updates;
        ratio.Reference([&] { benchmark::DoNotOptimize(SumOfInts(handles)); });
    }
    const double passesPerUpdate = static_cast<double>(world.Passes() - passesBefore) / static_cast<double>(updates);
    if (passesPerUpdate <= 0) {
        state.SkipWithError("no script pass ran");
        return;
    }
    if (!scripted && allocations != 0) {
        state.SkipWithError("an idle update allocated");
        return;
    }
    ratio.Report(state, "ratio_to_array_sum");
    state.counters["passes_per_update"] = passesPerUpdate;
    state.counters["allocations_per_update"] = static_cast<double>(allocations) / static_cast<double>(updates);
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

static void BM_AreaUpdateScripted(benchmark::State& state) { AreaUpdate(state, true); }
BENCHMARK(BM_AreaUpdateScripted)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

static void BM_AreaUpdateIdle(benchmark::State& state) { AreaUpdate(state, false); }
BENCHMARK(BM_AreaUpdateIdle)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

static void BM_ChangeControlOnLoadArea(benchmark::State& state) {
    constexpr int OBJECTS = 2000;
    constexpr int32_t HOST = 7;
    constexpr int32_t AREA_ID = -1;
    CTextResources resources;
    CKorvanQuorin app;
    app.m_pObjectGame = new CVanGame();
    CVanGame* game = app.m_pObjectGame;
    app.m_cNetwork.AddPlayerToList(HOST, "host", 0, 1);
    app.m_cNetwork.m_bSessionOpen = 1;
    app.m_cNetwork.m_bHosting = 1;
    app.m_cNetwork.m_nHostSlot = 0;
    app.m_cNetwork.m_idLocalPlayer = HOST;
    // Objects of an earlier area fill the table below the new area's.
    std::vector<CGameObject*> objects;
    auto make = [&objects] {
        CGameObject* object = new CGameObject();
        object->m_objectType = CGameObject::TYPE_STATIC;
        int handle = -1;
        CGameObjectArray::Add(&handle, object, 0);
        objects.push_back(object);
    };
    for (int i = 0; i < OBJECTS; ++i)
        make();
    game->m_bInLoadArea = 1;
    game->m_nLoadAreaPlayerId = AREA_ID;
    game->m_nFirstObjectSerialOfArea = 0xFFFFFFFF;
    for (int i = 0; i < OBJECTS; ++i)
        make();
    game->m_bInLoadArea = 0;
    CGameArea area(1);
    area.m_resRef = "AR0100";
    area.m_areaId = AREA_ID;
    area.m_nFirstObjectSerial = static_cast<int16_t>(game->m_nFirstObjectSerialOfArea);
    CGameRemoteObjectArray& table = game->m_remoteObjectArray;

    // Every round starts from the table as the load left it.
    auto reset = [&] {
        table.Clean();
        for (size_t i = OBJECTS; i < objects.size(); ++i) {
            CGameObject* object = objects[i];
            object->m_remotePlayerID = AREA_ID;
            table.Add(AREA_ID, object->m_remoteObjectID, object->m_id, 0);
        }
    };
    const int16_t first = area.m_nFirstObjectSerial;
    const int16_t next = CGameObjectArray::m_nextObjectId;
    CBenchRatio ratio;
    int32_t changes = 0;
    for (auto _ : state) {
        reset();
        ratio.Measured([&] { benchmark::DoNotOptimize(table.ChangeControlOnLoadArea(&area)); });
        changes = table.GetControlChangeCount();
        ratio.Reference([&] {
            long found = 0;
            for (int16_t serial = first; serial < next; ++serial)
                found += CGameObjectArray::FindObjectId(serial);
            benchmark::DoNotOptimize(found);
        });
    }
    if (changes != OBJECTS) {
        state.SkipWithError("the host did not take every object of the area");
    } else {
        ratio.Report(state, "ratio_to_scan_per_serial");
        state.SetItemsProcessed(state.iterations() * OBJECTS);
    }
    table.Clean();
    CGameObjectArray::Clean();
}
BENCHMARK(BM_ChangeControlOnLoadArea)->Unit(benchmark::kMillisecond);

// Each object going as the object table lets it go (its entries deleted) and coming back (its
// two entries added), with a lookup of its pair, over 2,000 objects of slots 2001 to 4000.
static void BM_RemoteTableDeleteAndFind(benchmark::State& state) {
    constexpr int OBJECTS = 2000;
    constexpr int32_t PLAYER = 7;
    constexpr int32_t FIRST_SLOT = 2001;
    CGameRemoteObjectArray table(CGameRemoteObjectArray::DEFAULT_BUCKETS);
    std::unordered_map<int32_t, int32_t> plain;
    std::vector<int32_t> handles;
    for (int i = 0; i < OBJECTS; ++i) {
        const int32_t handle = ((FIRST_SLOT + i) << 16) | (2000 + i);
        handles.push_back(handle);
        table.Add(0, handle, handle, 0);
        table.Add(PLAYER, handle, handle, 0);
        plain[handle] = handle;
    }
    CBenchRatio ratio;
    long found = 0;
    long plainFound = 0;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (const int32_t handle : handles) {
                table.Delete(handle);
                table.Add(0, handle, handle, 0);
                table.Add(PLAYER, handle, handle, 0);
                int local = -1;
                found += table.Find(PLAYER, handle, local) && local == handle ? 1 : 0;
            }
        });
        ratio.Reference([&] {
            for (const int32_t handle : handles) {
                plain.erase(handle);
                plain[handle] = handle;
                plainFound += plain.count(handle) != 0 ? 1 : 0;
            }
        });
    }
    if (found != static_cast<long>(state.iterations()) * OBJECTS || plainFound == 0 ||
        table.GetBucketCount() != FIRST_SLOT + OBJECTS) {
        state.SkipWithError("an object was not found again after it came back");
        return;
    }
    ratio.Report(state, "ratio_to_hash_map");
    state.SetItemsProcessed(state.iterations() * OBJECTS);
}
BENCHMARK(BM_RemoteTableDeleteAndFind)->Unit(benchmark::kMillisecond);
