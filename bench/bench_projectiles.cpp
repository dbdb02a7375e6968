// Projectiles in flight: one tick of 500 homing projectiles fired at creatures 10 to 510 pixels
// away (a tenth of them arriving on that tick), against a plain fixed-point step of 500 points
// toward their goals; and one tick of 200 bouncing projectiles crossing a walled area, against
// the same plain step of 200 points. Reported: the fastest tick, its share of the 33 ms frame and
// the ratio to the reference. The benchmark fails unless every flight that did not end moved and
// the near ones arrived (homing), or unless the bouncing ones moved and some met a wall. And one
// frame drawing 200 flying projectiles through the view's effect blits, against 200 plain renders
// of the same animation's frame; it fails unless each projectile's frame landed on the screen.
#include "fx/cprojectile.h"

#include "app/QuorinLua.h"
#include "core/QuIni.h"
#include "video/QuVideo.h"
#include "video/draw.h"

#include "BenchAreaView.h"
#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "BenchWindow.h"
#include "ImageWriters.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t CELLS = 100;
constexpr int HOMING = 500;
constexpr int BOUNCING = 200;
constexpr double FRAME_MS = 33.0;
constexpr int32_t BOUNCES = 5;

// Open ground with walls down every tenth column.
std::vector<uint8_t> Walls() {
    std::vector<uint8_t> pixels(static_cast<size_t>(CELLS) * CELLS, 1);
    for (int y = 0; y < CELLS; ++y)
        for (int x = 10; x < CELLS; x += 10)
            pixels[static_cast<size_t>(y) * CELLS + x] = 0;
    return pixels;
}

struct CFlight {
    int32_t id;
    CPoint start;
};

class CProjectileWorld : public CBenchCreatureWorld {
  public:
    CProjectileWorld() : CBenchCreatureWorld(CELLS, Walls()) {}

    // A built-in projectile from the source at the target (or the point), its handle kept.
    int32_t Launch(CGameSprite* source, int32_t targetId, const CPoint& point, uint32_t extended) {
        auto* projectile = new CProjectileBAM(CResRef("BENCHPRO"));
        projectile->m_extendedFlags = extended;
        projectile->m_behaviourFlags = CProjectile::BEHAVIOUR_NO_TIME_LIMIT;
        if ((extended & CProjectile::EXTENDED_BOUNCE) != 0) projectile->m_bounceCount = BOUNCES;
        projectile->Fire(m_area, source->m_id, targetId, point, 0, 0);
        return projectile->m_id;
    }
    CProjectile* Find(int32_t id) const {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) return nullptr;
        return dynamic_cast<CProjectile*>(object);
    }
    void Tick(const std::vector<CFlight>& flights) {
        for (const CFlight& flight : flights)
            if (CProjectile* projectile = Find(flight.id)) projectile->AIUpdate();
        m_app.m_cMessageHandler.ClearMessages();
    }
};

// The plain reference: n points stepping by speed toward their goals in 1/1024 pixel.
struct CPlainPoints {
    explicit CPlainPoints(int n) : x(n), y(n), gx(n), gy(n) {
        for (int i = 0; i < n; ++i) {
            x[i] = (i % 50) * 16 * 1024;
            y[i] = (i / 50) * 12 * 1024;
            gx[i] = x[i] + 300 * 1024;
            gy[i] = y[i] + 100 * 1024;
        }
    }
    void Step() {
        for (size_t i = 0; i < x.size(); ++i) {
            const double dx = gx[i] - x[i];
            const double dy = gy[i] - y[i];
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d < 1) continue;
            x[i] += static_cast<int32_t>(dx * 20 / d);
            y[i] += static_cast<int32_t>(dy * 20 / d);
        }
        benchmark::DoNotOptimize(x.data());
    }
    std::vector<int32_t> x, y, gx, gy;
};

// One measured tick of the world and one round of the plain reference; the fastest tick kept.
void TimeTick(CBenchRatio& ratio, CProjectileWorld& world, const std::vector<CFlight>& flights, CPlainPoints& plain,
              double& fastest) {
    ratio.Measured([&] {
        const auto start = std::chrono::steady_clock::now();
        world.Tick(flights);
        fastest = std::min(fastest,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    });
    ratio.Reference([&] { plain.Step(); });
}

void Report(benchmark::State& state, const CBenchRatio& ratio, double fastestMs) {
    ratio.Report(state);
    state.counters["frame_share"] = fastestMs / FRAME_MS;
}

void HomingProjectiles(benchmark::State& state) {
    CBenchRatio ratio;
    double fastest = 1e9;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<CProjectileWorld>();
        std::vector<CFlight> flights;
        long near = 0;
        for (int i = 0; i < HOMING; ++i) {
            const int32_t row = 2 + i % 90;
            const int32_t distance = i % 10 == 0 ? 10 : 10 + (i % 50) * 10;
            CGameSprite* source = world->Place(CPoint(1, row), 2);
            CGameSprite* target = world->Place(CPoint(1 + (8 + distance) / 16, row), 255);
            near += distance <= 21;
            const int32_t id = world->Launch(source, target->m_id, target->m_pos, 0);
            if (id != -1) flights.push_back({id, world->Find(id)->m_pos});
        }
        world->m_area->SortLists();
        CPlainPoints plain(HOMING);
        state.ResumeTiming();
        TimeTick(ratio, *world, flights, plain, fastest);
        state.PauseTiming();
        long arrived = 0;
        for (const CFlight& flight : flights) {
            CProjectile* projectile = world->Find(flight.id);
            if (projectile == nullptr) {
                ++arrived;
            } else if (projectile->m_pos == flight.start) {
                state.SkipWithError("a homing projectile did not move");
            }
        }
        if (arrived < near) state.SkipWithError("the near projectiles did not arrive");
        world.reset();
        state.ResumeTiming();
    }
    Report(state, ratio, fastest);
}

void BouncingProjectiles(benchmark::State& state) {
    CBenchRatio ratio;
    double fastest = 1e9;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<CProjectileWorld>();
        std::vector<CFlight> flights;
        for (int i = 0; i < BOUNCING; ++i) {
            CGameSprite* source = world->Place(CPoint(1 + 10 * (i % 9), 2 + i / 9 * 4), 2);
            const uint32_t bouncing = CProjectile::EXTENDED_TOUCHING | CProjectile::EXTENDED_BOUNCE;
            const int32_t id = world->Launch(source, -1, CPoint(source->m_pos.x + 400, source->m_pos.y + 30), bouncing);
            if (id != -1) flights.push_back({id, world->Find(id)->m_pos});
        }
        world->m_area->SortLists();
        // Nine ticks bring every flight to its first wall.
        for (int tick = 0; tick < 9; ++tick)
            world->Tick(flights);
        CPlainPoints plain(BOUNCING);
        state.ResumeTiming();
        TimeTick(ratio, *world, flights, plain, fastest);
        state.PauseTiming();
        long walled = 0;
        long moved = 0;
        for (const CFlight& flight : flights) {
            CProjectile* projectile = world->Find(flight.id);
            if (projectile == nullptr) continue;
            moved += projectile->m_pos != flight.start;
            walled += projectile->m_bounceCount < BOUNCES;
        }
        if (moved == 0 || walled == 0) state.SkipWithError("the bouncing projectiles did not move or meet a wall");
        world.reset();
        state.ResumeTiming();
    }
    Report(state, ratio, fastest);
}

constexpr int DRAWN = 200;
constexpr int WINDOW = 256;
// The width of a search cell in area pixels.
constexpr int32_t SEARCH_CELL_X = 16;

// The animation the drawn projectiles fly with: one 16 x 16 frame of a solid colour in each of
// nine directions.
void ServeDrawnAnimation() {
    CBamFrame frame;
    frame.width = frame.height = 16;
    frame.centerX = frame.centerY = 8;
    frame.pixels.assign(256, 1);
    CBamWriter bam;
    const uint16_t f = bam.AddFrame(frame);
    for (int sequence = 0; sequence < 9; ++sequence)
        bam.AddCycle({f});
    CPaletteColours palette(256, 0);
    palette[1] = 0xFF6010;
    bam.SetPalette(palette);
    const CImageBytes bytes = bam.Build();
    CTextResources::Serve("BENCHPRO", 1000,
                          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void DrawnProjectiles(benchmark::State& state) {
    if (!benchview::OpenWindow(state, "bench_projectiles", WINDOW, WINDOW)) return;
    CProjectileWorld world;
    ServeDrawnAnimation();
    CVidMode mode(WINDOW, WINDOW, false, false);
    benchview::ShowArea(world, mode, WINDOW, WINDOW);
    CGameArea* area = world.m_area;
    std::vector<std::unique_ptr<CProjectileBAM>> projectiles;
    for (int i = 0; i < DRAWN; ++i) {
        auto projectile = std::make_unique<CProjectileBAM>(CResRef("BENCHPRO"));
        projectile->m_directions = 9;
        projectile->m_direction = static_cast<int16_t>(i % 16);
        CPoint at(12 + (i % 20) * 12, 12 + (i / 20) * 24);
        // The walls stand down every tenth column of search cells, and a projectile over a wall
        // is not drawn: the ones that would stand there move one cell east.
        if ((at.x / SEARCH_CELL_X) % 10 == 0 && at.x >= SEARCH_CELL_X) at.x += SEARCH_CELL_X;
        projectile->m_pos = at;
        projectiles.push_back(std::move(projectile));
    }
    CVidCell plain(CResRef("BENCHPRO"));
    const CRect screen(0, 0, WINDOW, WINDOW);
    // Each projectile's frame covers the cleared black where it stands once the frame is drawn.
    // (The fixed pipeline puts a palette frame's colour in one channel, so the check is for
    // anything drawn, not for the frame's own orange.)
    DrawClear();
    std::vector<CPoint> spots;
    for (const auto& projectile : projectiles) {
        projectile->Render(area, &mode);
        spots.push_back(projectile->m_pos);
    }
    if (!benchview::AllLanded(spots, WINDOW, WINDOW)) {
        state.SkipWithError("a projectile's frame did not land on the screen");
        world.m_app.m_cVideo.m_pCurrentVidMode = nullptr;
        return;
    }
    CBenchRatio ratio;
    double fastest = 1e9;
    for (auto _ : state) {
        ratio.Measured([&] {
            const auto start = std::chrono::steady_clock::now();
            DrawClear();
            for (const auto& projectile : projectiles)
                projectile->Render(area, &mode);
            DrawFlip();
            fastest = std::min(
                fastest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        });
        ratio.Reference([&] {
            DrawClear();
            for (const auto& projectile : projectiles)
                plain.Render(projectile->m_pos.x, projectile->m_pos.y, screen, nullptr, 0, 0, -1);
            DrawFlip();
        });
    }
    Report(state, ratio, fastest);
    world.m_app.m_cVideo.m_pCurrentVidMode = nullptr;
}

} // namespace

BENCHMARK(HomingProjectiles)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BouncingProjectiles)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(DrawnProjectiles)->Unit(benchmark::kMillisecond);
