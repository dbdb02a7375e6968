// Visual effects: one frame of 300 effect animations (a third with light spots, a third with a
// second layer under them, a third with an alpha layer over them) advanced and drawn through the
// view's effect blits, against 300 plain renders of the same frame in the same run; and one
// update of 100 visual effects of five animations each, against a plain loop over as many
// counters. Reported: the fastest round, its share of the 33 ms frame and the ratio to the
// reference. The drawn benchmark fails unless each animation's frame landed on the screen and
// its frames advanced; the update benchmark unless every effect's animations advanced.
#include "fx/cvefvidcell.h"
#include "fx/cvisualeffect.h"

#include "app/QuorinLua.h"
#include "core/QuIni.h"
#include "video/QuVideo.h"
#include "video/draw.h"

#include "BenchAreaView.h"
#include "BenchCreatureWorld.h"
#include "BenchDrawWindow.h"
#include "BenchRatio.h"
#include "ImageWriters.h"
#include "VisualEffectWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double FRAME_MS = 33.0;
constexpr int ANIMATIONS = 300;
constexpr int EFFECTS = 100;
constexpr int PER_EFFECT = 5;
constexpr int WINDOW = 256;
constexpr int32_t CELLS = 40;

std::string_view View(const std::vector<unsigned char>& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// "BENCHFX": two sequences of four 16 x 16 frames of one colour; "BENCHGLW" the ground glow.
void ServeAnimations() {
    CBamFrame frame;
    frame.width = frame.height = 16;
    frame.centerX = frame.centerY = 8;
    frame.pixels.assign(256, 1);
    CBamWriter bam;
    const uint16_t f = bam.AddFrame(frame);
    bam.AddCycle({f, f, f, f});
    bam.AddCycle({f, f, f, f});
    CPaletteColours palette(256, 0);
    palette[1] = 0x30C0FF;
    bam.SetPalette(palette);
    const CImageBytes bytes = bam.Build();
    CTextResources::Serve("BENCHFX", 1000, View(bytes));
    CTextResources::Serve(CVantorix::GROUND_GLOW_CELL, 1000, View(bytes));
    CVvcFile plain;
    plain.bam = "BENCHFX";
    plain.sequenceFlags = CVEFVidCell::SEQUENCE_LOOP | CVEFVidCell::SEQUENCE_VISIBLE | CVEFVidCell::SEQUENCE_NO_WALLS;
    plain.frameRate = 30;
    CVvcFile lit = plain;
    lit.sequenceFlags |= CVEFVidCell::SEQUENCE_LIGHT_SPOT;
    lit.lightWidth = 12;
    lit.lightHeight = 8;
    lit.lightBrightness = 0x80;
    CVvcFile layered = plain;
    layered.secondBam = "BENCHFX";
    layered.displayFlags = CVEFVidCell::DISPLAY_SECOND;
    CVvcFile masked = plain;
    masked.alphaBam = "BENCHFX";
    CTextResources::Serve("BENCHLIT", 1019, View(WriteVvc(lit)));
    CTextResources::Serve("BENCHTWO", 1019, View(WriteVvc(layered)));
    CTextResources::Serve("BENCHALP", 1019, View(WriteVvc(masked)));
    CTextResources::Serve("BENCHPLN", 1019, View(WriteVvc(plain)));
    std::vector<CVefComponent> five(PER_EFFECT, CVefComponent{0, 0, 1, "BENCHPLN", 0});
    CTextResources::Serve("BENCHVEF", 1020, View(WriteVef(five)));
}

void DrawnEffectAnimations(benchmark::State& state) {
    if (!benchview::OpenWindow(state, "bench_visualeffects", WINDOW, WINDOW)) return;
    CBenchCreatureWorld world(CELLS);
    ServeAnimations();
    CVidMode mode(WINDOW, WINDOW, false, false);
    benchview::ShowArea(world, mode, WINDOW, WINDOW);
    CGameArea* area = world.m_area;
    static const char* const KINDS[] = {"BENCHLIT", "BENCHTWO", "BENCHALP"};
    std::vector<std::unique_ptr<CVEFVidCell>> cells;
    for (int i = 0; i < ANIMATIONS; ++i) {
        std::unique_ptr<CVEFVidCell> cell(CVEFVidCell::FromVVC(CResRef(KINDS[i % 3])));
        if (cell == nullptr) {
            state.SkipWithError("an effect animation was not made");
            return;
        }
        cell->m_pos = CPoint(10 + (i % 20) * 12, 10 + (i / 20) * 16);
        cell->m_pArea = area;
        cells.push_back(std::move(cell));
    }
    CVidCell plain(CResRef("BENCHFX"));
    const CRect screen(0, 0, WINDOW, WINDOW);
    // Each animation's frame covers the cleared black where it stands once drawn.
    DrawClear();
    std::vector<CPoint> spots;
    for (const auto& cell : cells) {
        cell->Render(area, &mode);
        spots.push_back(cell->m_pos);
    }
    if (!benchview::AllLanded(spots, WINDOW, WINDOW)) {
        state.SkipWithError("an effect animation's frame did not land on the screen");
        world.m_app.m_cVideo.m_pCurrentVidMode = nullptr;
        return;
    }
    CBenchRatio ratio;
    double fastest = 1e9;
    int32_t count = 0;
    for (auto _ : state) {
        ratio.Measured([&] {
            const auto start = std::chrono::steady_clock::now();
            DrawClear();
            for (const auto& cell : cells) {
                cell->FrameAdvance(count);
                cell->Render(area, &mode);
            }
            DrawFlip();
            fastest = std::min(
                fastest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        });
        ++count;
        ratio.Reference([&] {
            DrawClear();
            for (const auto& cell : cells)
                plain.Render(cell->m_pos.x, cell->m_pos.y, screen, nullptr, 0, 0, -1);
            DrawFlip();
        });
    }
    // One more advance outside the timing: every animation's frame moves on.
    for (const auto& cell : cells) {
        const int16_t before = cell->m_pVidCell->m_currentFrame;
        cell->FrameAdvance(count);
        if (cell->m_pVidCell->m_currentFrame == before) {
            state.SkipWithError("an effect animation's frames did not advance");
            break;
        }
    }
    ratio.Report(state);
    state.counters["frame_share"] = fastest / FRAME_MS;
    world.m_app.m_cVideo.m_pCurrentVidMode = nullptr;
}

void UpdatedVisualEffects(benchmark::State& state) {
    CBenchCreatureWorld world(CELLS);
    ServeAnimations();
    std::vector<int32_t> effects;
    for (int i = 0; i < EFFECTS; ++i) {
        CPoint at(20 + (i % 10) * 40, 20 + (i / 10) * 40);
        const int32_t id = CVisualEffect::Load("BENCHVEF", world.m_area, at, -1, CPoint(at.x + 30, at.y), 0, 0, 2);
        if (id == -1) {
            state.SkipWithError("a visual effect was not made");
            return;
        }
        effects.push_back(id);
    }
    // The first update starts the five animations of each.
    for (int32_t id : effects)
        CVisualEffect::FindByHandle(id)->AIUpdate();
    std::vector<int32_t> counters(static_cast<size_t>(EFFECTS * PER_EFFECT), 0);
    CBenchRatio ratio;
    double fastest = 1e9;
    for (auto _ : state) {
        ratio.Measured([&] {
            const auto start = std::chrono::steady_clock::now();
            for (int32_t id : effects)
                if (CVisualEffect* effect = CVisualEffect::FindByHandle(id)) effect->AIUpdate();
            fastest = std::min(
                fastest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        });
        world.m_app.m_cMessageHandler.ClearMessages();
        ratio.Reference([&] {
            for (int32_t& counter : counters)
                counter = (counter + 1) % 4;
            benchmark::DoNotOptimize(counters.data());
        });
    }
    for (int32_t id : effects) {
        CVisualEffect* effect = CVisualEffect::FindByHandle(id);
        if (effect == nullptr || effect->m_lstVidCells.GetCount() != PER_EFFECT || effect->m_updateCount < 2) {
            state.SkipWithError("a visual effect lost its animations or did not update");
            break;
        }
    }
    ratio.Report(state);
    state.counters["frame_share"] = fastest / FRAME_MS;
    for (int32_t id : effects)
        if (CVisualEffect* effect = CVisualEffect::FindByHandle(id)) effect->Destroy();
}

} // namespace

BENCHMARK(DrawnEffectAnimations)->Unit(benchmark::kMillisecond);
BENCHMARK(UpdatedVisualEffects)->Unit(benchmark::kMillisecond)->Iterations(50);
