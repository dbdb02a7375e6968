// Particles. ParticleTickAndFrame: one tick and one frame of 5,000 particles, blood sprays of
// exploding deaths and sparkle explosions in the bench area, against a plain loop stepping and
// drawing 5,000 points in the same run; it fails unless particles moved and pixels were drawn.
// BurningCreatures: 20 creatures with burning sprite effects updated and drawn once each (the
// impact, then the flames over the body); it fails unless flames were placed and pixels drawn.
// Reported: the particles' ratio to their reference, and for both the fastest round and its share
// of the 33 ms frame (the flames carry no ratio: no plain program draws them alike).
#include "animation/objanimation.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "fx/cblood.h"
#include "fx/csparkle.h"
#include "game/vangame.h"
#include "video/QuVideo.h"
#include "video/draw.h"

#include "BenchAreaView.h"
#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "ImageWriters.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int PARTICLES = 5000;
constexpr int32_t CELLS = 40;

// A body 40 x 80 with its foot at the bottom middle.
class CBenchBody : public CGameAnimationType {
  public:
    void CalculateFxRect(CRect& rectFx, CPoint& ptReference, int) override {
        rectFx = CRect(0, 0, 40, 80);
        ptReference = CPoint(20, 80);
    }
};

int Lit() {
    std::vector<uint32_t> pixels(static_cast<size_t>(benchview::WIDTH) * benchview::HEIGHT);
    DrawReadPixels(0, 0, benchview::WIDTH, benchview::HEIGHT, pixels.data());
    int lit = 0;
    for (uint32_t pixel : pixels)
        if ((pixel & 0xFFFFFF) != 0) ++lit;
    return lit;
}

void ParticleTickAndFrame(benchmark::State& state) {
    if (!benchview::OpenWindow(state, "bench_particles")) return;
    CBenchCreatureWorld world(CELLS);
    CVidMode mode(benchview::WIDTH, benchview::HEIGHT, false, false);
    benchview::ShowArea(world, mode);
    std::srand(7);
    // Sprays until half the particles, sparkle explosions (42 each) for the rest.
    std::vector<std::unique_ptr<CBlood>> sprays;
    int count = 0;
    while (count < PARTICLES / 2) {
        sprays.push_back(std::make_unique<CBlood>(world.m_area, 40 + (count % 240), 60 + (count % 150), 30, 0,
                                                  CBlood::EXPLODING_DEATH, 60));
        count += sprays.back()->m_lStream.GetCount();
    }
    std::vector<std::unique_ptr<CSparkleCluster>> clusters;
    for (; count < PARTICLES; count += 42) {
        auto cluster = std::make_unique<CSparkleCluster>(CSparkle::COLORTYPE_GOLD, CSparkleCluster::TYPE_EXPLOSION,
                                                         CSparkle::DEFAULT_CONJURE_DURATION);
        cluster->m_pArea = world.m_area;
        cluster->m_pos = CPoint(30 + (count % 260), 40 + (count % 180));
        cluster->m_posZ = 200;
        cluster->SetColorFadeHeights(200);
        cluster->m_colours[0] = 0x40C0FF;
        cluster->GenerateExplosion();
        clusters.push_back(std::move(cluster));
    }
    // Plain points beside them.
    std::vector<CParticle> plain(PARTICLES);
    for (int i = 0; i < PARTICLES; ++i) {
        plain[i] = CParticle((20 + i % 280) << 10, (30 + i % 200) << 10, 100 << 10, 300, 200, 2000, 0x00FF8080, 0,
                             CParticle::GRAVITY, CParticle::NORMAL_VELOCITY);
    }
    const int32_t startX = sprays.front()->m_lStream.GetTail()->m_x;
    const auto tickAndDraw = [&] {
        for (auto& spray : sprays) {
            spray->AsynchronousUpdate();
            spray->Render(&mode);
        }
        for (auto& cluster : clusters) {
            // The fall without the cluster leaving the table: particles that land are replaced.
            for (POSITION pos = cluster->m_particles.GetHeadPosition(); pos != nullptr;) {
                CParticle* p = cluster->m_particles.GetNext(pos);
                p->m_z = p->m_z > 2048 ? p->m_z - p->m_gravity : 200 << 10;
                p->m_x += p->m_vx;
                p->m_y += p->m_vy;
            }
            cluster->Render(world.m_area, &mode);
        }
    };
    DrawClear();
    tickAndDraw();
    const int lit = Lit();
    if (lit == 0 || sprays.front()->m_lStream.IsEmpty() || sprays.front()->m_lStream.GetTail()->m_x == startX) {
        state.SkipWithError("the particles neither moved nor drew");
        world.m_app.m_cVideo.m_pCurrentVidMode = nullptr;
        return;
    }
    CBenchRatio ratio;
    double fastest = 1e9;
    const CRect screen(0, 0, benchview::WIDTH, benchview::HEIGHT);
    for (auto _ : state) {
        ratio.Measured([&] {
            const auto start = std::chrono::steady_clock::now();
            DrawClear();
            tickAndDraw();
            DrawFlip();
            fastest = std::min(
                fastest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        });
        ratio.Reference([&] {
            DrawClear();
            for (CParticle& p : plain) {
                p.m_x += p.m_vx;
                p.m_y += p.m_vy;
                p.Render(CPoint(0, 0), screen, CParticle::DOTS, 1);
            }
            DrawFlip();
        });
    }
    ratio.Report(state);
    state.counters["frame_share"] = fastest / benchview::FRAME_BUDGET_MS;
    state.counters["lit_pixels"] = lit;
    world.m_app.m_cVideo.m_pCurrentVidMode = nullptr;
}

void BurningCreatures(benchmark::State& state) {
    if (!benchview::OpenWindow(state, "bench_particles")) return;
    CBenchCreatureWorld world(CELLS);
    CVidMode mode(benchview::WIDTH, benchview::HEIGHT, false, false);
    benchview::ShowArea(world, mode);
    // The fire's colour ranges come from the gradients: every row a bright orange.
    CBmpImage gradients{12, 72, 24, {}, {}, 0};
    gradients.pixels.assign(12 * 72, 0x00FF8020u);
    const std::vector<unsigned char> bmp = CBmpWriter::Build(gradients);
    world.m_resources.Serve(CVanGame::RANGE_GRADIENTS, 1,
                            std::string_view(reinterpret_cast<const char*>(bmp.data()), bmp.size()));
    for (const char* name : {"SPFIRIMP", "SPBURN"}) {
        CBamWriter bam;
        CBamFrame frame;
        frame.width = frame.height = 4;
        frame.centerX = frame.centerY = 2;
        frame.pixels.assign(16, 4); // the first entry of colour range 0
        const uint16_t f = bam.AddFrame(frame);
        bam.AddCycle(std::vector<uint16_t>(6, f));
        const CImageBytes bytes = bam.Build();
        world.m_resources.Serve(name, 1000,
                                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    std::vector<CGameSprite*> burning;
    for (int i = 0; i < 20; ++i) {
        CGameAnimationType* body = new CBenchBody();
        burning.push_back(world.Place<CGameSprite>(CPoint(2 + i, 5), 128, body));
    }
    const auto restart = [&] {
        for (CGameSprite* creature : burning)
            if (creature->m_bEffectOn < 8) creature->StartSpriteEffect(CGameSprite::EFFECT_FLAMES, 0, 200);
    };
    const auto tick = [&] {
        for (CGameSprite* creature : burning) {
            creature->UpdateSpriteEffect();
            creature->RenderSpriteEffect(&mode, 0, 0);
        }
        world.m_game->m_worldTimer.m_gameTime += 2;
    };
    // Before timing: the impacts play out and the flames are placed (a row takes one at random),
    // then one frame is drawn and read back.
    int placed = 0;
    for (int warm = 0; warm < 200 && placed == 0; ++warm) {
        restart();
        DrawClear();
        tick();
        for (CGameSprite* creature : burning)
            if (creature->m_pParticleCodes != nullptr && creature->m_pParticleCodes[0] != 0xFFFF) ++placed;
    }
    DrawClear();
    for (CGameSprite* creature : burning)
        creature->RenderSpriteEffect(&mode, 0, 0);
    const int lit = Lit();
    if (placed == 0 || lit == 0) {
        state.SkipWithError("no burning particle was placed or drawn");
        world.m_app.m_cVideo.m_pCurrentVidMode = nullptr;
        return;
    }
    // No ratio: no plain program updates and draws a creature's flames alike.
    CBenchRatio ratio;
    double fastest = 1e9;
    for (auto _ : state) {
        restart();
        ratio.Measured([&] {
            const auto start = std::chrono::steady_clock::now();
            DrawClear();
            tick();
            DrawFlip();
            fastest = std::min(
                fastest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        });
    }
    world.m_app.m_cVideo.m_pCurrentVidMode = nullptr;
    ratio.ReportMeasured(state);
    state.counters["frame_share"] = fastest / benchview::FRAME_BUDGET_MS;
    state.counters["lit_pixels"] = lit;
}

} // namespace

BENCHMARK(ParticleTickAndFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BurningCreatures)->Unit(benchmark::kMicrosecond);
