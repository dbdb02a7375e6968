// The creature's draw pass for 200 creatures on explored, seen ground in view: each with eight
// mirror images and a moving blur (8 images and 4 bodies each, so 2,400 animation draws a frame),
// against the same 200 creatures drawn plain (one draw each). The animation counts its draws
// instead of blitting: what is timed is the pass's own gate, light, order and culling. Reported:
// the ratio to the plain pass and the share of the 33 ms frame. And the party's sight of 200
// creatures by 6 viewers (CheckIfVisible each), as a share of the frame. Both fail unless they did
// their work (draws counted, creatures seen).
#include "BenchCreatureWorld.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "area/cvisibility.h"
#include "net/cmessagecreature.h"

namespace {

constexpr int32_t CELLS = 64;
constexpr int CREATURES = 200;
constexpr int VIEWERS = 6;

class CCountingAnimation : public CGameAnimationType {
  public:
    void CalculateFxRect(CRect& rectFx, CPoint& ptReference, int /*posZ*/) override {
        rectFx = CRect(0, 0, 20, 30);
        ptReference = CPoint(10, 28);
    }
    void Render(CVantorix* /*view*/, CVidMode* /*mode*/, const CRect& /*rectFx*/, const CPoint& ptPos,
                const CPoint& /*ptReference*/, uint32_t flags, uint32_t tint, const CRect& /*bounds*/, int /*dither*/,
                int /*fillOnUnlock*/, int /*posZ*/, uint8_t transparency, CGameSprite* /*sprite*/) override {
        ++s_draws;
        s_sink += static_cast<uint32_t>(ptPos.x) ^ flags ^ tint ^ transparency;
    }
    static inline long s_draws = 0;
    static inline uint32_t s_sink = 0;
};

struct CRenderWorld {
    CRenderWorld() : world(CELLS) {
        CGameArea* area = world.m_area;
        area->m_cVantorix.InitViewPort(CRect(0, 0, CELLS * 16, CELLS * 12));
        area->m_visibility.Init(area);
        for (uint32_t tile = 0; tile < area->m_visibility.m_nTiles; ++tile)
            area->m_visibility.m_pMap[tile] = CVisibilityMap::EXPLORED_FLAG | 1;
        for (int i = 0; i < CREATURES; ++i) {
            const CPoint cell(4 + (i % 20) * 3, 4 + (i / 20) * 5);
            CGameSprite* sprite = world.Place(
                cell, 255, [](CGameSprite&) {}, new CCountingAnimation());
            sprite->m_nVisibleCountdown = 8;
            creatures.push_back(sprite);
        }
    }
    void Dress(bool images) {
        for (CGameSprite* sprite : creatures) {
            sprite->m_nMirrorImages = images ? 8 : 0;
            sprite->m_stateVisualPlaying[CMessageVisualEffect::BLUR] = images ? 1 : 0;
            sprite->m_ptBlurTrail = CPoint(sprite->m_pos.x - 8, sprite->m_pos.y - 6);
        }
    }
    void Frame() {
        for (CGameSprite* sprite : creatures)
            sprite->Render(world.m_area, nullptr);
    }
    CBenchCreatureWorld world;
    std::vector<CGameSprite*> creatures;
};

void CreatureRender(benchmark::State& state) {
    CRenderWorld scene;
    CBenchRatio ratio;
    long measuredDraws = 0;
    for (auto _ : state) {
        scene.Dress(true);
        CCountingAnimation::s_draws = 0;
        ratio.Measured([&] { scene.Frame(); });
        measuredDraws = CCountingAnimation::s_draws;
        scene.Dress(false);
        ratio.Reference([&] { scene.Frame(); });
    }
    benchmark::DoNotOptimize(CCountingAnimation::s_sink);
    // Each creature: 8 images and a body drawn 4 times along its trail.
    if (measuredDraws < CREATURES * 12) {
        state.SkipWithError("the creatures were not drawn with their images");
        return;
    }
    ratio.Report(state, "ratio_to_plain");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
    state.counters["draws_per_frame"] = static_cast<double>(measuredDraws);
}

void CreatureSight(benchmark::State& state) {
    CRenderWorld scene;
    CGameArea* area = scene.world.m_area;
    for (int i = 0; i < VIEWERS; ++i) {
        CGameSprite* viewer = scene.world.Place(CPoint(10 + 8 * i, 30), 2);
        viewer->m_visualRange = 14;
        area->m_visibility.AddCharacter(viewer->m_pos, viewer->m_id, nullptr, 14, nullptr);
    }
    long seen = 0;
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (CGameSprite* sprite : scene.creatures) {
                sprite->m_nVisibleCountdown = 1;
                sprite->CheckIfVisible();
                seen += sprite->m_nVisibleCountdown == 8 ? 1 : 0;
            }
        });
        // The plain reference: the squared distance of every creature to every viewer.
        ratio.Reference([&] {
            long sum = 0;
            for (CGameSprite* sprite : scene.creatures)
                for (int i = 0; i < VIEWERS; ++i) {
                    const long dx = sprite->m_pos.x - (10 + 8 * i) * 16;
                    const long dy = sprite->m_pos.y - 30 * 12;
                    sum += dx * dx + dy * dy;
                }
            benchmark::DoNotOptimize(sum);
        });
        // The queued became-visible triggers are not what is measured.
        scene.world.m_app.m_cMessageHandler.ClearMessages();
    }
    if (seen == 0) {
        state.SkipWithError("no creature was seen");
        return;
    }
    ratio.Report(state, "ratio_to_distances");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
    state.counters["seen_per_pass"] = static_cast<double>(seen) / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(CreatureRender)->Unit(benchmark::kMillisecond);
BENCHMARK(CreatureSight)->Unit(benchmark::kMillisecond);
