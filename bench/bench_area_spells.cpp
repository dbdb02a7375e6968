// Area spells. ConeExplosionPass: one explosion pass of an armed cone of 90 degrees with its
// protection check over 200 creatures round its caster (half of them before it, half of those
// protected by their hit points), against one plain GetAllInRange of the same area and radius.
// FireballFrames: a fireball of radius 300 at granularity 24 placed and run to its end, every
// object it leaves updated and drawn each frame, against as many plain temporal steps (a point
// moved by its velocity) and CVidCell renders of the flame's frame, frame by frame. Reported: the
// fastest round, its share of the 33 ms frame (the fireball: per frame) and the ratio to the
// reference. The pass fails unless it gave its effect to exactly the 50 creatures before the
// caster that are not protected; the fireball fails unless it ended, launched its flames and
// drew flame pixels both round its point and out towards its rim.
#include "creature/cgamechunk.h"
#include "effect/cgameeffect.h"
#include "fx/cgamefireball3d.h"
#include "fx/cprojectile_area.h"
#include "net/cmessagecreature.h"
#include "video/QuVideo.h"
#include "video/draw.h"

#include "BenchAreaView.h"
#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "ImageWriters.h"
#include "ProjectileWriter.h"
#include "RuleTextWriters.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t WORLD_CELLS = 200;
constexpr double FRAME_MS = 33.0;

// -- The cone's pass.

constexpr int PASS_CREATURES = 200;
constexpr int RINGS = 10;
constexpr int PER_RING = PASS_CREATURES / RINGS;
// Of each ring's 20 creatures, 10 stand within 20 degrees of the aim and 5 of those have the
// hit points the check protects.
constexpr long EXPECTED_HITS = RINGS * PER_RING / 4;
constexpr int16_t UNPROTECTED_HP = 10;
constexpr int16_t PROTECTED_HP = 25;
constexpr uint16_t PROTECTION_ROW = 1; // hit points at least the value
constexpr uint16_t PROTECTION_VALUE = 20;
constexpr int16_t PASS_RADIUS = 400;
constexpr uint16_t INERT_EXPLOSION = 1; // hands its copies over as it is fired

// Serves the protection table: row 1 holds for hit points at least the value given.
void ServeProtections(CBenchCreatureWorld& world) {
    CTextResources::Serve2DA(
        "SPLPROT",
        C2DAWriter("0", {"STAT", "VALUE", "RELATION"}).Row("0", {"0", "0", "1"}).Row("1", {"0", "-1", "4"}).Text());
    world.m_game->m_ruleTables.m_spellProtections.Load(CResRef("SPLPROT"));
}

// The cell of the point at distance r and angle degrees (clockwise from east) from the point.
CPoint CellAt(const CPoint& from, double r, double degrees) {
    const double a = degrees * 3.14159265358979 / 180.0;
    const CPoint at(from.x + static_cast<int>(std::lround(r * std::cos(a))),
                    from.y + static_cast<int>(std::lround(r * std::sin(a) * 3 / 4)));
    return CPoint(at.x / 16, at.y / 12);
}

void ConeExplosionPass(benchmark::State& state) {
    CBenchCreatureWorld world(WORLD_CELLS);
    ServeProtections(world);
    CGameSprite* caster = world.Place(CPoint(100, 100), 2);
    const CPoint centre = caster->m_pos;
    for (int i = 0; i < PASS_CREATURES; ++i) {
        const int ring = i / PER_RING;
        const int j = (i % PER_RING) / 2;
        const bool before = i % 2 == 0;
        const double r = 64 + 12 * ring;
        const double angle = before ? -20 + 40.0 * j / 9 : 110 + 140.0 * j / 9;
        const int16_t hp = before && j % 2 == 1 ? PROTECTED_HP : UNPROTECTED_HP;
        world.Place(CellAt(centre, r, angle), 255, [hp](CGameSprite& creature) {
            creature.m_baseStats.m_hitPoints = hp;
            creature.m_posLastStep = creature.m_pos;
        });
    }
    world.m_area->SortLists();

    CProjectileFile file;
    file.kind = CProjectile::KIND_AREA;
    file.speed = 20;
    file.areaFlags = CProjectileArea::AREA_CONE;
    file.coneWidth = 90;
    file.explosionRadius = PASS_RADIUS;
    file.triggerRadius = 30;
    file.repetitions = 1;
    file.explosionProjectile = INERT_EXPLOSION;
    file.explosionEffect = 255;
    file.extended = CProjectileArea::EXTENDED_PROTECTION;
    file.ids[0] = PROTECTION_VALUE;
    file.ids[1] = PROTECTION_ROW;
    const std::vector<unsigned char> bytes = file.Build();
    auto* cone = new CProjectileArea(bytes.data(), bytes.size(), caster, CResRef("BENCONE"));
    cone->m_resourceKind = CProjectile::KIND_AREA;
    cone->AddEffect(BenchDamageEffect());
    cone->Fire(world.m_area, caster->m_id, -1, CPoint(centre.x + 200, centre.y), 0, 0);
    world.m_area->SortLists();
    if (cone->m_bArmed == 0) {
        state.SkipWithError("the cone did not arm as it was fired");
        return;
    }

    CBenchRatio ratio;
    double fastest = 1e9;
    long hits = 0;
    long found = 0;
    for (auto _ : state) {
        ratio.Measured([&] {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(cone->AreaEffect(0));
            fastest = std::min(
                fastest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        });
        state.PauseTiming();
        hits = world.QueuedAddEffects();
        world.m_app.m_cMessageHandler.ClearMessages();
        world.m_area->SortLists();
        state.ResumeTiming();
        ratio.Reference([&] {
            CList<int32_t, int32_t> near;
            world.m_area->GetAllInRange(cone->m_pos, CAIObjectType::ANYONE, PASS_RADIUS, cone->m_terrainTable, near, 1,
                                        0);
            found = near.GetCount();
        });
    }
    if (hits != EXPECTED_HITS)
        state.SkipWithError("the pass did not hit exactly the 50 unprotected creatures before it");
    if (found < PASS_CREATURES) state.SkipWithError("the plain search did not find the 200 creatures");
    ratio.Report(state);
    state.counters["frame_share"] = fastest / FRAME_MS;
    state.counters["hits"] = static_cast<double>(hits);
    cone->RemoveFromArea();
    world.m_area->SortLists();
}

// -- The fireball.

constexpr int FIRE_WIDTH = 640;
constexpr int FIRE_HEIGHT = 480;
constexpr int16_t FIRE_RADIUS = 300;
constexpr uint8_t FIRE_SPEED = 20;
constexpr uint16_t FIRE_PROJECTILE = 41;
constexpr int MAX_FRAMES = 200;
// The fireball's kind 0, drawn as the finer explosion: flames along the edges and a splash.
constexpr uint8_t FIRE_KIND = 0;
constexpr int AUTOMATED_3D_ANIMATIONS = 11;
const CPoint FIRE_POINT(800, 600);
constexpr uint32_t FLAME = 0xFF9030; // 0xRRGGBB as served

// A picture of 16 cycles of two frames of side x side in the flame colour.
void ServeSolid(const char* name, int side) {
    CBamFrame frame;
    frame.width = frame.height = static_cast<uint16_t>(side);
    frame.centerX = frame.centerY = static_cast<int16_t>(side / 2);
    frame.pixels.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 1);
    CBamWriter bam;
    const uint16_t f = bam.AddFrame(frame);
    for (int cycle = 0; cycle < 16; ++cycle)
        bam.AddCycle({f, f});
    CPaletteColours palette(256, 0);
    palette[1] = FLAME;
    bam.SetPalette(palette);
    const CImageBytes bytes = bam.Build();
    CTextResources::Serve(name, 1000, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The work of one frame: temporal updates and draws (the fireball's own draw counts as one).
struct CFrameWork {
    long steps = 0;
    long renders = 0;
};

std::vector<int32_t> FrontIds(CGameArea* area) {
    std::vector<int32_t> ids;
    for (POSITION pos = area->m_lVertSortFront.GetHeadPosition(); pos != nullptr;)
        ids.push_back(area->m_lVertSortFront.GetNext(pos));
    return ids;
}

CGameObject* Resolve(int32_t id) {
    CGameObject* object = nullptr;
    return CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS ? object : nullptr;
}

// Places the fireball and runs it and what it leaves until the area's front list is empty (at
// most MAX_FRAMES frames): each frame every object updates once, then each is drawn once between
// a clear and a flip; inspect(frame) runs before the flip. The frames' work; empty when the
// fireball was not placed.
template <class Inspect>
std::vector<CFrameWork> RunFireball(CBenchCreatureWorld& world, CVidMode& mode, Inspect inspect) {
    const uint8_t colours[7] = {1, 2, 3, 4, 5, 6, 7};
    auto* fireball = new CGameFireball3d(FIRE_KIND, FIRE_PROJECTILE, colours, FIRE_RADIUS, FIRE_SPEED,
                                         CGameTemporal::COLLISION_DESTROY, 0, 0, 0, 0, CPoint(0, 0));
    fireball->m_granularity = CGameFireball3d::DEFAULT_GRANULARITY;
    std::vector<CFrameWork> frames;
    if (!fireball->AddToAreaFireball(world.m_area, FIRE_POINT, 0, CGameObject::LIST_FRONT)) return frames;
    CGameArea* area = world.m_area;
    area->SortLists();
    for (int frame = 0; frame < MAX_FRAMES; ++frame) {
        std::vector<int32_t> ids = FrontIds(area);
        if (ids.empty()) break;
        CFrameWork work;
        for (int32_t id : ids)
            if (CGameObject* object = Resolve(id)) {
                work.steps += object->GetObjectType() == CGameObject::TYPE_TEMPORAL ? 1 : 0;
                object->AIUpdate();
            }
        area->SortLists();
        DrawClear();
        for (int32_t id : FrontIds(area))
            if (CGameObject* object = Resolve(id)) {
                ++work.renders;
                object->Render(area, &mode);
            }
        inspect(frame);
        DrawFlip();
        frames.push_back(work);
    }
    return frames;
}

void FireballFrames(benchmark::State& state) {
    if (!benchview::OpenWindow(state, "bench_area_spells", FIRE_WIDTH, FIRE_HEIGHT)) return;
    // The effect surfaces (the splash's, the flames') reach the screen only through RGBA uploads
    // under the software driver, as the drawing tests start the renderer.
    KVWritePrivateProfileString("Graphics", "BGRA", "0");
    if (!StartBenchDrawing(FIRE_WIDTH, FIRE_HEIGHT)) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    // The mode outlives the world, which forgets it however the benchmark ends.
    CVidMode mode(FIRE_WIDTH, FIRE_HEIGHT, false, false);
    CBenchCreatureWorld world(WORLD_CELLS);
    struct CForgetMode {
        CBenchCreatureWorld& world;
        ~CForgetMode() { world.m_app.m_cVideo.m_pCurrentVidMode = nullptr; }
    } forget{world};
    // Served once the world's resource manager stands (making it empties the manager).
    ServeSolid("SPFLAMES", 12);
    ServeSolid("SPFIREPI", 40);
    world.m_game->m_options.m_bUse3dAnimations = 1;
    world.m_game->m_options.m_automatedState[AUTOMATED_3D_ANIMATIONS] = 1;
    world.m_game->m_options.m_nAreaEffectsDensity = 100;
    benchview::ShowArea(world, mode, FIRE_WIDTH, FIRE_HEIGHT);
    const CPoint view(FIRE_POINT.x - FIRE_WIDTH / 2, FIRE_POINT.y - FIRE_HEIGHT / 2);
    world.m_area->m_cVantorix.SetViewPosition(view.x, view.y, 1);

    // A first run that reads every frame back: flame pixels near the point and beyond 200
    // pixels from it (flames reaching out towards the rim).
    long nearLit = 0;
    long farLit = 0;
    std::vector<uint32_t> pixels(static_cast<size_t>(FIRE_WIDTH) * FIRE_HEIGHT);
    const std::vector<CFrameWork> checked = RunFireball(world, mode, [&](int) {
        DrawReadPixels(0, 0, FIRE_WIDTH, FIRE_HEIGHT, pixels.data());
        for (int y = 0; y < FIRE_HEIGHT; ++y)
            for (int x = 0; x < FIRE_WIDTH; ++x) {
                const uint32_t p = pixels[static_cast<size_t>(FIRE_HEIGHT - 1 - y) * FIRE_WIDTH + x];
                // Read back as 0x00BBGGRR: the flame's red channel full, its blue low.
                if ((p & 0xFF) < 0xC0 || (p >> 16 & 0xFF) > 0x80) continue;
                const int dx = x - FIRE_WIDTH / 2;
                const int dy = (y - FIRE_HEIGHT / 2) * 4 / 3;
                const long d2 = static_cast<long>(dx) * dx + static_cast<long>(dy) * dy;
                if (d2 <= 40L * 40) ++nearLit;
                if (d2 >= 200L * 200) ++farLit;
            }
    });
    long launched = 0;
    for (const CFrameWork& work : checked)
        launched = std::max(launched, work.steps);
    if (checked.empty()) {
        state.SkipWithError("the fireball was not placed");
        return;
    }
    if (static_cast<int>(checked.size()) >= MAX_FRAMES) {
        state.SkipWithError("the fireball and its flames did not end");
        return;
    }
    if (launched < 40 || nearLit == 0 || farLit == 0) {
        const std::string seen = "the fireball did not draw its flames round its point and out towards its rim (" +
                                 std::to_string(launched) + " flames, " + std::to_string(nearLit) + " pixels near, " +
                                 std::to_string(farLit) + " far)";
        state.SkipWithError(seen.c_str());
        return;
    }

    CVidCell plain(CResRef("SPFLAMES"));
    const CRect screen(0, 0, FIRE_WIDTH, FIRE_HEIGHT);
    struct CMover {
        int32_t x, y, vx, vy;
    };
    std::vector<CMover> movers;
    for (long i = 0; i < launched; ++i)
        movers.push_back({static_cast<int32_t>(i * 7 % FIRE_WIDTH) << 10,
                          static_cast<int32_t>(i * 13 % FIRE_HEIGHT) << 10, static_cast<int32_t>(i % 41) - 20,
                          static_cast<int32_t>(i % 37) - 18});
    CBenchRatio ratio;
    double fastest = 1e9;
    size_t frames = 0;
    for (auto _ : state) {
        ratio.Measured([&] {
            const auto start = std::chrono::steady_clock::now();
            frames = RunFireball(world, mode, [](int) {}).size();
            fastest = std::min(
                fastest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        });
        ratio.Reference([&] {
            for (const CFrameWork& work : checked) {
                for (long i = 0; i < work.steps; ++i) {
                    CMover& m = movers[static_cast<size_t>(i)];
                    m.x += m.vx;
                    m.y += m.vy;
                }
                DrawClear();
                for (long i = 0; i < work.renders; ++i) {
                    const CMover& m = movers[static_cast<size_t>(i % launched)];
                    plain.Render((m.x >> 10) % FIRE_WIDTH, (m.y >> 10) % FIRE_HEIGHT, screen, nullptr, 0, 0, -1);
                }
                DrawFlip();
            }
            benchmark::DoNotOptimize(movers.data());
        });
        if (frames != checked.size()) state.SkipWithError("a timed fireball ran a different number of frames");
    }
    ratio.Report(state);
    state.counters["frames"] = static_cast<double>(checked.size());
    state.counters["flames"] = static_cast<double>(launched);
    state.counters["frame_share"] = fastest / static_cast<double>(std::max<size_t>(frames, 1)) / FRAME_MS;
}

} // namespace

BENCHMARK(ConeExplosionPass)->Unit(benchmark::kMillisecond);
BENCHMARK(FireballFrames)->Unit(benchmark::kMillisecond)->Iterations(3);
