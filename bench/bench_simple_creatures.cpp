// The simple creatures on screen: one frame of 300 town and ambient static people, ambient animals
// and flyers (a mix of the four types, every facing), each stepped and drawn through the area view
// the way a creature's render draws it (CalculateFxRect, CalculateGCBoundsRect and Render), against
// drawing the same 300 frames plainly with CVidCell::Render in the same run; it fails unless every
// frame landed on the screen and stepped. Reported: the ratio to the reference, the fastest round
// and its share of the 33 ms frame.
#include "animation/objanimation.h"
#include "animation/objanimationsimple.h"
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

constexpr int CREATURES = 300;
using benchview::AllLanded;
using benchview::HEIGHT;
using benchview::ShowArea;
using benchview::WIDTH;
constexpr int32_t CELLS = 40;
constexpr uint32_t RENDER_TINTED = 0x30000;
constexpr int16_t SEQ_READY = 7;
constexpr int16_t SEQ_WALK = 10;
// One id of each type, with the files of its built-in row.
constexpr uint16_t IDS[] = {0x4000, 0xB000, 0xC100, 0xD000};

// The game's colour gradients, every shade of every row a light grey, so that a creature drawn
// in false colour shows its frames (the town static one is).
void ServeGradients() {
    CBmpImage gradients;
    gradients.width = 12;
    gradients.height = 256;
    gradients.bits = 24;
    gradients.pixels.assign(static_cast<size_t>(12) * 256, 0x909080u);
    const CImageBytes bytes = CBmpWriter::Build(gradients);
    CTextResources::Serve("MPALETTE", 1, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void SteppedSimpleCreatures(benchmark::State& state) {
    if (!benchview::OpenWindow(state, "bench_simple_creatures")) return;
    CBenchCreatureWorld world(CELLS);
    ServeGradients();
    // The pictures' colour is entry 10, in the first colour range, so that a false-colour palette
    // gives it too.
    benchview::ServeRimmedPicture("SNOMC", 80, 10);
    benchview::ServeRimmedPicture("ACOWG1", 40, 10);
    benchview::ServeRimmedPicture("ACOWG1E", 40, 10);
    benchview::ServeRimmedPicture("ACATG1", 48, 10);
    benchview::ServeRimmedPicture("ACATG1E", 48, 10);
    benchview::ServeRimmedPicture("AEAGG1", 18, 10);
    CVidMode mode(WIDTH, HEIGHT, false, false);
    ShowArea(world, mode);
    struct CPlaced {
        std::unique_ptr<CGameAnimationType> animation;
        CGameAnimationTypeSimple* simple;
        CPoint at;
    };
    std::vector<CPlaced> placed;
    std::vector<CPoint> middles;
    for (int i = 0; i < CREATURES; ++i) {
        const uint16_t id = IDS[i % 4];
        CGameAnimationType* animation =
            CGameAnimationType::SetAnimationType(id, nullptr, static_cast<uint16_t>(i % 16));
        auto* simple = dynamic_cast<CGameAnimationTypeSimple*>(animation);
        if (simple == nullptr) {
            delete animation;
            state.SkipWithError("a simple creature's id made another class");
            return;
        }
        simple->SetSequence(i % 2 == 0 ? SEQ_WALK : SEQ_READY);
        const CPoint at(12 + (i % 25) * 12, 24 + (i / 25) * 18);
        placed.push_back({std::unique_ptr<CGameAnimationType>(animation), simple, at});
        middles.push_back(CPoint(at.x, at.y - 8));
    }
    CVantorix& view = world.m_area->m_cVantorix;
    const auto drawAll = [&] {
        for (CPlaced& one : placed) {
            CRect rectFx;
            CPoint reference;
            one.animation->IncrementFrame();
            one.animation->CalculateFxRect(rectFx, reference, 0);
            CRect bounds;
            one.animation->CalculateGCBoundsRect(bounds, one.at, reference, 0, rectFx.Width(), rectFx.Height());
            one.animation->Render(&view, &mode, rectFx, one.at, reference, RENDER_TINTED, 0xFFFFFF, bounds, 0, 0, 0, 0,
                                  nullptr);
        }
    };
    std::vector<int16_t> before;
    for (CPlaced& one : placed)
        before.push_back(one.simple->m_currentVidCell->m_currentFrame);
    DrawClear();
    drawAll();
    for (size_t i = 0; i < placed.size(); ++i) {
        if (placed[i].simple->m_currentVidCell->m_currentFrame == before[i]) {
            state.SkipWithError("a simple creature did not step");
            world.m_app.m_cVideo.m_pCurrentVidMode = nullptr;
            return;
        }
    }
    benchview::TimeAgainstPlainCells(state, world, middles, "a simple creature's frame did not land on the screen",
                                     drawAll, [&](const CRect& screen) {
                                         for (const CPlaced& one : placed)
                                             one.simple->m_currentVidCell->Render(one.at.x, one.at.y, screen, nullptr,
                                                                                  0, 0, -1);
                                     });
}

} // namespace

BENCHMARK(SteppedSimpleCreatures)->Unit(benchmark::kMillisecond);
