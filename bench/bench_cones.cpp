// Cones and rays: a cone of cold fired 2,000 pixels ahead (62 layers, 2,015 fan pieces) placed,
// ticked once and drawn once, against as many plain renders of the pieces' frame at their points;
// and one band pass of a ray over 100 creatures standing in its band, against a plain loop of 100
// range tests. Reported: the fastest round, its share of the 33 ms frame and the ratio to the
// reference. The benchmark fails unless the cone placed its 2,015 pieces and gave its effect to the
// creatures in its triangle, and unless the band pass sent an effect to as many of the 100 as the
// ray remembers in a period (64).
#include "fx/cprojectile.h"
#include "fx/cprojectile_kinds.h"

#include "effect/cgameeffect.h"
#include "net/cmessagecreature.h"
#include "video/QuVideo.h"
#include "video/draw.h"

#include "BenchAreaView.h"
#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "ImageWriters.h"

#include <algorithm>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t CONE_CELLS = 200;
constexpr int32_t CONE_REACH = 2000;
constexpr long CONE_PIECES = 2015;
constexpr int BAND_CREATURES = 100;
constexpr double CONE_FRAME_MS = 33.0;
constexpr int CONE_WINDOW = 256;

// The fan's animation: five directions of one 8 x 8 frame.
void ServeFanAnimation() {
    CBamFrame frame;
    frame.width = frame.height = 8;
    frame.centerX = frame.centerY = 4;
    frame.pixels.assign(64, 1);
    CBamWriter bam;
    const uint16_t f = bam.AddFrame(frame);
    for (int sequence = 0; sequence < 5; ++sequence)
        bam.AddCycle({f});
    CPaletteColours palette(256, 0);
    palette[1] = 0x60C8FF;
    bam.SetPalette(palette);
    const CImageBytes bytes = bam.Build();
    for (const char* name : {"SPBRNHND", "spscoric"})
        CTextResources::Serve(name, 1000, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void ConeOfColdFan(benchmark::State& state) {
    if (!benchview::OpenWindow(state, "bench_cones", CONE_WINDOW, CONE_WINDOW)) return;
    ServeFanAnimation();
    CBenchRatio ratio;
    double fastest = 1e9;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<CBenchCreatureWorld>(CONE_CELLS);
        CVidMode mode(CONE_WINDOW, CONE_WINDOW, false, false);
        benchview::ShowArea(*world, mode, CONE_WINDOW, CONE_WINDOW);
        CGameSprite* caster = world->Place(CPoint(2, 100), 2);
        for (int i = 0; i < 10; ++i)
            world->Place(CPoint(10 + 10 * i, 100), 255);
        world->m_area->SortLists();
        const CPoint aim(caster->m_pos.x + CONE_REACH + 10, caster->m_pos.y);
        std::vector<CProjectileSegment*> pieces;
        CVidCell plain(CResRef("SPBRNHND"));
        const CRect screen(0, 0, CONE_WINDOW, CONE_WINDOW);
        state.ResumeTiming();
        ratio.Measured([&] {
            const auto start = std::chrono::steady_clock::now();
            CProjectile* cone = CProjectile::DecodeProjectile(25, caster);
            cone->AddEffect(BenchDamageEffect());
            cone->Fire(world->m_area, caster->m_id, -1, aim, 0, 0);
            world->m_area->SortLists();
            pieces.clear();
            for (POSITION pos = world->m_area->m_lVertSortFront.GetHeadPosition(); pos != nullptr;) {
                CGameObject* object = nullptr;
                if (CGameObjectArray::GetShare(world->m_area->m_lVertSortFront.GetNext(pos), &object) ==
                    CGameObjectArray::SUCCESS)
                    if (auto* piece = dynamic_cast<CProjectileSegment*>(object)) pieces.push_back(piece);
            }
            for (CProjectileSegment* piece : pieces)
                piece->AIUpdate();
            DrawClear();
            for (CProjectileSegment* piece : pieces)
                piece->Render(world->m_area, &mode);
            DrawFlip();
            fastest = std::min(fastest,
                               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        });
        ratio.Reference([&] {
            DrawClear();
            for (long i = 0; i < CONE_PIECES; ++i)
                plain.Render(static_cast<int>(i % CONE_WINDOW), static_cast<int>((i / 16) % CONE_WINDOW), screen, nullptr,
                             0, 0, -1);
            DrawFlip();
        });
        state.PauseTiming();
        if (static_cast<long>(pieces.size()) != CONE_PIECES) state.SkipWithError("the cone did not place its 2,015 pieces");
        if (world->QueuedAddEffects() < 10) state.SkipWithError("the cone gave its effect to too few creatures");
        world->m_app.m_cMessageHandler.ClearMessages();
        world->m_app.m_cVideo.m_pCurrentVidMode = nullptr;
        world.reset();
        state.ResumeTiming();
    }
    ratio.Report(state);
    state.counters["frame_share"] = fastest / CONE_FRAME_MS;
}

void RayBandPass(benchmark::State& state) {
    ServeFanAnimation();
    CBenchRatio ratio;
    double fastest = 1e9;
    CBenchCreatureWorld world(CONE_CELLS);
    CGameSprite* caster = world.Place(CPoint(100, 2), 2);
    std::vector<CPoint> points;
    for (int i = 0; i < BAND_CREATURES; ++i)
        points.push_back(world.Place(CPoint(100, 4 + i), 255)->m_pos);
    world.m_area->SortLists();
    auto* ray = new CProjectileNewScorcher(CResRef("spscoric"));
    ray->AddEffect(BenchDamageEffect());
    ray->Fire(world.m_area, caster->m_id, -1, CPoint(caster->m_pos.x, caster->m_pos.y + 12 * 110), 0, 0);
    ray->AIUpdate(); // the first pass, which also sets the ray's position and direction
    world.m_app.m_cMessageHandler.ClearMessages();
    long sent = 0;
    for (auto _ : state) {
        ratio.Measured([&] {
            ray->m_affectedCount = 0;
            const auto start = std::chrono::steady_clock::now();
            ray->ApplyEffectsToArea();
            fastest = std::min(fastest,
                               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        });
        state.PauseTiming();
        sent = world.QueuedAddEffects();
        world.m_app.m_cMessageHandler.ClearMessages();
        state.ResumeTiming();
        ratio.Reference([&] {
            long inside = 0;
            for (const CPoint& p : points) {
                const int64_t dx = p.x - ray->m_pos.x;
                const int64_t dy = (p.y - ray->m_pos.y) * 4 / 3;
                inside += dx * dx + dy * dy <= 2000LL * 2000LL ? 1 : 0;
            }
            benchmark::DoNotOptimize(inside);
        });
        world.m_app.m_cMessageHandler.ClearMessages();
    }
    // The ray remembers at most AFFECTED_MAX objects a period, and the others get nothing until it
    // forgets them: of the 100 in the band that many are given the effect.
    if (sent != std::min<long>(BAND_CREATURES, CProjectileNewScorcher::AFFECTED_MAX))
        state.SkipWithError("the band pass did not reach as many of the 100 creatures as the ray remembers");
    ratio.Report(state);
    state.counters["frame_share"] = fastest / CONE_FRAME_MS;
    ray->RemoveFromArea();
}

} // namespace

BENCHMARK(ConeOfColdFan)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RayBandPass)->Unit(benchmark::kMillisecond);
