// Monsters and effect animations on screen. DrawnWolves: one frame of 200 wolves (standard
// monsters of joint files, outlines on) drawn through their creatures the way the area draws
// them (CalculateFxRect, CalculateGCBoundsRect and Render with the outline's HighlightColor),
// against drawing the same 200 frames plainly with CVidCell::Render in the same run; it fails
// unless every wolf's frame landed on the screen. SteppedEffects: 300 effect animations of the
// built-in blood row stepped and drawn through the area view, against as many plain renders of
// their frames; it fails unless every one landed and stepped. Reported: the ratio to the
// reference, the fastest round and its share of the 33 ms frame.
#include "animation/objanimation.h"
#include "animation/objanimationeffect.h"
#include "animation/objanimationmonster.h"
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
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int WOLVES = 200;
constexpr int EFFECTS = 300;
using benchview::AllLanded;
using benchview::HEIGHT;
using benchview::ShowArea;
using benchview::WIDTH;
constexpr int32_t CELLS = 40;
constexpr uint16_t WOLF = 0x7B07;  // a standard monster of joint files MWLFG1 and MWLFG2
constexpr uint16_t BLOOD = 0x0200; // the built-in blood row, SPBLOOD
constexpr int16_t SEQ_WALK = 10;
constexpr uint32_t RENDER_TINTED = 0x30000;
constexpr uint8_t ENEMY = 255;

void DrawnWolves(benchmark::State& state) {
    if (!benchview::OpenWindow(state, "bench_monsters")) return;
    CBenchCreatureWorld world(CELLS);
    benchview::ServeRimmedPicture("MWLFG1", 9 * 8);
    benchview::ServeRimmedPicture("MWLFG2", 9 * 7);
    world.m_game->m_options.m_bUseSpriteOutlines = 1;
    CVidMode mode(WIDTH, HEIGHT, false, false);
    ShowArea(world, mode);
    std::vector<CGameSprite*> wolves;
    std::vector<CPoint> middles;
    for (int i = 0; i < WOLVES; ++i) {
        CGameAnimationType* animation =
            CGameAnimationType::SetAnimationType(WOLF, nullptr, static_cast<uint16_t>(i % 16));
        if (dynamic_cast<CGameAnimationTypeMonster*>(animation) == nullptr) {
            delete animation;
            state.SkipWithError("the wolf is no standard monster");
            return;
        }
        CGameSprite* wolf = world.Place(CPoint(i % 20, 2 + 2 * (i / 20)), ENEMY, animation);
        wolf->SetSequence(SEQ_WALK);
        // Seen by the party: a creature out of everyone's sight is not drawn.
        wolf->m_nVisibleCountdown = 8;
        wolves.push_back(wolf);
        middles.push_back(CPoint(wolf->m_pos.x, wolf->m_pos.y - 8));
    }
    CGameArea* area = world.m_area;
    DrawClear();
    for (CGameSprite* wolf : wolves)
        wolf->Render(area, &mode);
    benchview::TimeAgainstPlainCells(
        state, world, middles, "a wolf's frame did not land on the screen",
        [&] {
            for (CGameSprite* wolf : wolves)
                wolf->Render(area, &mode);
        },
        [&](const CRect& screen) {
            for (CGameSprite* wolf : wolves) {
                auto* monster = static_cast<CGameAnimationTypeMonster*>(wolf->m_animation.m_animation);
                monster->m_currentVidCell->Render(wolf->m_pos.x, wolf->m_pos.y, screen, nullptr, 0, 0, -1);
            }
        });
}

void SteppedEffects(benchmark::State& state) {
    if (!benchview::OpenWindow(state, "bench_monsters")) return;
    CBenchCreatureWorld world(CELLS);
    benchview::ServeRimmedPicture("SPBLOOD", 9);
    CVidMode mode(WIDTH, HEIGHT, false, false);
    ShowArea(world, mode);
    struct CPlaced {
        std::unique_ptr<CGameAnimationTypeEffect> effect;
        CPoint at;
    };
    std::vector<CPlaced> effects;
    std::vector<CPoint> middles;
    for (int i = 0; i < EFFECTS; ++i) {
        auto* effect = dynamic_cast<CGameAnimationTypeEffect*>(CGameAnimationType::SetAnimationType(BLOOD, nullptr, 0));
        if (effect == nullptr) {
            state.SkipWithError("the blood row is no effect animation");
            return;
        }
        const CPoint at(12 + (i % 25) * 12, 24 + (i / 25) * 18);
        effects.push_back({std::unique_ptr<CGameAnimationTypeEffect>(effect), at});
        middles.push_back(CPoint(at.x, at.y - 8));
    }
    CVantorix& view = world.m_area->m_cVantorix;
    const auto drawAll = [&] {
        for (CPlaced& placed : effects) {
            CRect rectFx;
            CPoint reference;
            placed.effect->IncrementFrame();
            placed.effect->CalculateFxRect(rectFx, reference, 0);
            CRect bounds;
            placed.effect->CalculateGCBoundsRect(bounds, placed.at, reference, 0, rectFx.Width(), rectFx.Height());
            placed.effect->Render(&view, &mode, rectFx, placed.at, reference, RENDER_TINTED, 0xFFFFFF, bounds, 0, 0, 0,
                                  0, nullptr);
        }
    };
    std::vector<int16_t> before;
    for (CPlaced& placed : effects)
        before.push_back(placed.effect->m_currentVidCell->m_currentFrame);
    DrawClear();
    drawAll();
    for (size_t i = 0; i < effects.size(); ++i) {
        if (effects[i].effect->m_currentVidCell->m_currentFrame == before[i]) {
            state.SkipWithError("an effect animation did not step");
            world.m_app.m_cVideo.m_pCurrentVidMode = nullptr;
            return;
        }
    }
    CVidCell plain(CResRef("SPBLOOD"));
    benchview::TimeAgainstPlainCells(state, world, middles, "an effect animation's frame did not land on the screen",
                                     drawAll, [&](const CRect& screen) {
                                         for (const CPlaced& placed : effects)
                                             plain.Render(placed.at.x, placed.at.y, screen, nullptr, 0, 0, -1);
                                     });
}

} // namespace

BENCHMARK(DrawnWolves)->Unit(benchmark::kMillisecond);
BENCHMARK(SteppedEffects)->Unit(benchmark::kMillisecond);
