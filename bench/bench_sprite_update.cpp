// One tick of creature updates for 200 walking creatures: each has just started a walk of 24
// steps, so its update carries the sequence, movement, position and facing groups (and the area
// that every update names); the update is made from the creature, marshalled against its last
// update and read back as a receiving machine reads it. The reference copies the same fields
// (the path, destination, pace, position, sequence, facing and area name) into a plain array of
// structs in the same run. Reported: the ratio to the reference and the tick's share of a 33 ms
// frame. Checked once before timing: an idle creature makes no bytes, a walking one its groups.
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cpathsearch.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int CREATURES = 200;
constexpr int STEPS = 24;
constexpr int32_t OWNER = 7;
constexpr uint16_t WALK_GROUPS = CMessageSpriteUpdate::FLAG_SEQUENCE | CMessageSpriteUpdate::FLAG_MOVEMENT |
                                 CMessageSpriteUpdate::FLAG_POSITION | CMessageSpriteUpdate::FLAG_FACING |
                                 CMessageSpriteUpdate::FLAG_AREA;

struct CPlainWalk {
    std::vector<int32_t> path;
    int16_t pathIndex;
    CPoint destination;
    uint8_t moveScale;
    CPoint position;
    int16_t sequence;
    int16_t facing;
    char area[9];
};

// The body one creature's update makes now (empty when nothing is sent).
std::vector<uint8_t> Marshalled(CGameSprite* creature) {
    CMessageSpriteUpdate message(creature, creature->m_id, creature->m_id);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    message.MarshalMessage(&data, &length);
    std::vector<uint8_t> body(data, data + length);
    delete[] data;
    return body;
}

void BM_SpriteUpdatesOfWalkers(benchmark::State& state) {
    CBenchCreatureWorld world(120);
    world.m_area->m_resRef = "AR0100";
    std::vector<CGameSprite*> walkers;
    for (int i = 0; i < CREATURES; ++i) {
        const CPoint cell(2 + (i % 20) * 5, 2 + (i / 20) * 10);
        CGameSprite* walker = world.Place(cell, 128);
        walker->m_remotePlayerID = OWNER;
        walker->m_remoteObjectID = 0x00070000 + i;
        world.m_game->m_remoteObjectArray.Add(OWNER, walker->m_remoteObjectID, walker->m_id, 0);
        std::vector<int32_t> steps;
        for (int step = 0; step < STEPS; ++step)
            steps.push_back(CPathSearch::CellNumber(CPoint(cell.x + step % 4, cell.y + step / 4)));
        walker->SetPath(steps.data(), STEPS);
        walker->m_lastUpdate.Initialize(1);
        Marshalled(walker);
        walkers.push_back(walker);
    }
    // The check: nothing for a creature whose walk is already known, the walk groups for one that
    // starts walking.
    if (!Marshalled(walkers[0]).empty()) {
        state.SkipWithError("an idle creature sent bytes");
        return;
    }
    walkers[0]->m_lastUpdate.m_sequence = CGameSprite::SEQ_READY;
    const std::vector<uint8_t> walking = Marshalled(walkers[0]);
    if (walking.size() < 10 || static_cast<uint16_t>(walking[8] | walking[9] << 8) != WALK_GROUPS) {
        state.SkipWithError("a walking creature did not send its four groups");
        return;
    }

    std::vector<CPlainWalk> plain(CREATURES);
    CBenchRatio ratio;
    size_t bytes = 0;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (CGameSprite* walker : walkers) {
                walker->m_lastUpdate.m_sequence = CGameSprite::SEQ_READY;
                const std::vector<uint8_t> body = Marshalled(walker);
                CMessageSpriteUpdate in(nullptr, -1, -1);
                if (!in.UnmarshalBody(body.data(), static_cast<uint32_t>(body.size()))) std::abort();
                bytes += body.size();
                benchmark::DoNotOptimize(in.m_path.data());
            }
        });
        ratio.Reference([&] {
            for (int i = 0; i < CREATURES; ++i) {
                const CGameSprite* walker = walkers[static_cast<size_t>(i)];
                CPlainWalk& copy = plain[static_cast<size_t>(i)];
                copy.path.assign(walker->m_pPath, walker->m_pPath + walker->m_nPath);
                copy.pathIndex = walker->m_nPathIndex;
                copy.destination = walker->m_posDest;
                copy.moveScale = walker->m_animation->GetMoveScale();
                copy.position = walker->m_pos;
                copy.sequence = walker->m_nSequence;
                copy.facing = walker->m_nDirection;
                std::strncpy(copy.area, walker->m_pArea->m_resRef.GetResRefStr(), 8);
                copy.area[8] = 0;
                benchmark::ClobberMemory();
            }
        });
    }
    ratio.Report(state);
    benchmark::DoNotOptimize(bytes);
    // The measured tick against the 33 ms frame.
    if (state.counters.count("ms") != 0) state.counters["share_of_33ms_frame"] = state.counters["ms"] / 33.0;
}

} // namespace

BENCHMARK(BM_SpriteUpdatesOfWalkers)->Unit(benchmark::kMillisecond)->Iterations(30);
