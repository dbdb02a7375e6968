// Monsters drawn in pieces. DrawnPiecesFrame: one frame of 50 nine-piece split dragons (0x1200)
// and 50 four-piece quadrant monsters (0x1000), each piece a pass of its own through the area
// view (the effect rectangle, the bounds and Render, as a creature draws its animation), against
// drawing the same piece frames plainly with CVidCell::Render in the same run; it fails unless a
// piece of every monster landed on the screen. SplitRebinding: SetSequence and ChangeDirection of
// a nine-piece split dragon, every call binding nine files anew, counted per second against as
// many plain SequenceSet calls. Reported: the ratio to the reference, and for the draw its
// fastest round's share of the 33 ms frame.
#include "animation/objanimation.h"
#include "animation/objanimationpieces.h"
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

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int MONSTERS = 50;
using benchview::HEIGHT;
using benchview::ShowArea;
using benchview::WIDTH;
constexpr int32_t CELLS = 40;
constexpr int BAM_TYPE = 1000;
constexpr uint16_t DRAGON = 0x1200; // nine split pieces MDR1<group><piece><block><facing>
constexpr uint16_t WYVERN = 0x1000; // four pieces MWYVG<group><piece>
constexpr int16_t SEQ_READY = 7;
constexpr int16_t SEQ_WALK = 10;
constexpr int16_t SEQ_CAST = 2;

// A piece of cycles x four 12 x 10 frames of one colour, its centre set so the pieces of a
// monster lie side by side.
void ServePiece(const std::string& name, int cycles, int16_t centreX) {
    CBamWriter bam;
    CBamFrame frame;
    frame.width = 12;
    frame.height = 10;
    frame.centerX = centreX;
    frame.centerY = 9;
    frame.pixels.assign(12 * 10, 2);
    const uint16_t index = bam.AddFrame(frame);
    for (int cycle = 0; cycle < cycles; ++cycle)
        bam.AddCycle({index, index, index, index});
    CPaletteColours palette(256, 0);
    palette[2] = 0x90A080;
    bam.SetPalette(palette);
    const CImageBytes bytes = bam.Build();
    CTextResources::Serve(name.c_str(), BAM_TYPE,
                          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void ServeDragon() {
    for (int group = 1; group <= 5; ++group)
        for (char block = '0'; block <= '2'; ++block)
            for (char facing = '0'; facing <= '8'; ++facing)
                for (int piece = 0; piece < 9; ++piece)
                    ServePiece(std::string("MDR1") + std::to_string(group) + static_cast<char>('1' + piece) + block +
                                   facing,
                               27, static_cast<int16_t>(6 - 4 * (piece % 3)));
}

void ServeWyvern() {
    for (int group = 1; group <= 3; ++group)
        for (int piece = 0; piece < 4; ++piece)
            ServePiece("MWYVG" + std::to_string(group) + static_cast<char>('1' + piece), 80,
                       static_cast<int16_t>(6 - 6 * piece));
}

// The pieces of the group a monster draws now.
std::vector<CVidCell*> DrawnPieces(CGameAnimationType* animation) {
    std::vector<CVidCell*> pieces;
    if (auto* multi = dynamic_cast<CGameAnimationTypeMonsterMulti*>(animation))
        for (int i = 0; i < multi->m_quadrants; ++i)
            pieces.push_back(&multi->m_currentVidCell[i]);
    if (auto* quadrant = dynamic_cast<CGameAnimationTypeMonsterQuadrant*>(animation))
        for (int i = 0; i < quadrant->m_quadrants; ++i)
            pieces.push_back(&quadrant->m_currentVidCell[i]);
    return pieces;
}

void DrawnPiecesFrame(benchmark::State& state) {
    if (!benchview::OpenWindow(state, "bench_pieces")) return;
    CBenchCreatureWorld world(CELLS);
    ServeDragon();
    ServeWyvern();
    CVidMode mode(WIDTH, HEIGHT, false, false);
    ShowArea(world, mode);
    struct CPlaced {
        std::unique_ptr<CGameAnimationType> animation;
        CPoint at;
    };
    std::vector<CPlaced> monsters;
    std::vector<CPoint> feet;
    for (int i = 0; i < 2 * MONSTERS; ++i) {
        const uint16_t id = i % 2 == 0 ? DRAGON : WYVERN;
        std::unique_ptr<CGameAnimationType> animation(
            CGameAnimationType::SetAnimationType(id, nullptr, static_cast<uint16_t>(i % 9)));
        if (DrawnPieces(animation.get()).empty()) {
            state.SkipWithError("a monster is not drawn in pieces");
            return;
        }
        animation->SetSequence(SEQ_WALK);
        const CPoint at(8 + (i % 20) * 16, 30 + (i / 20) * 24);
        monsters.push_back({std::move(animation), at});
        feet.push_back(CPoint(at.x, at.y - 4));
    }
    CVantorix& view = world.m_area->m_cVantorix;
    const auto drawAll = [&] {
        for (CPlaced& placed : monsters) {
            CRect rectFx;
            CPoint reference;
            placed.animation->CalculateFxRect(rectFx, reference, 0);
            CRect bounds;
            placed.animation->CalculateGCBoundsRect(bounds, placed.at, reference, 0, rectFx.Width(), rectFx.Height());
            placed.animation->Render(&view, &mode, rectFx, placed.at, reference, 0, 0xFFFFFF, bounds, 0, 0, 0, 0,
                                     nullptr);
        }
    };
    DrawClear();
    drawAll();
    if (const int missing = benchview::FirstNotLanded(feet); missing >= 0) {
        const std::string what = "the pieces of monster " + std::to_string(missing) + " (" +
                                 (missing % 2 == 0 ? "dragon" : "wyvern") + ") did not land on the screen";
        state.SkipWithError(what.c_str());
        world.m_app.m_cVideo.m_pCurrentVidMode = nullptr;
        return;
    }
    benchview::TimeFrames(state, world, drawAll, [&](const CRect& screen) {
        for (const CPlaced& placed : monsters)
            for (CVidCell* piece : DrawnPieces(placed.animation.get()))
                piece->Render(placed.at.x, placed.at.y, screen, nullptr, 0, 0, -1);
    });
}

void SplitRebinding(benchmark::State& state) {
    CBenchCreatureWorld world(CELLS);
    ServeDragon();
    std::unique_ptr<CGameAnimationType> made(CGameAnimationType::SetAnimationType(DRAGON, nullptr, 0));
    auto* dragon = dynamic_cast<CGameAnimationTypeMonsterMulti*>(made.get());
    if (dragon == nullptr) {
        state.SkipWithError("0x1200 is no multi-piece monster");
        return;
    }
    dragon->SetSequence(SEQ_CAST);
    dragon->ChangeDirection(5);
    if (std::string(dragon->m_currentVidCell[8].GetResRef().GetResRefStr()) != "MDR15915") {
        state.SkipWithError("the split pieces were not rebound");
        return;
    }
    CVidCell plain(CResRef("MDR12100"));
    CBenchRatio ratio;
    int64_t calls = 0;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (int16_t step = 0; step < 64; ++step) {
                dragon->SetSequence(step % 2 == 0 ? SEQ_READY : SEQ_CAST);
                dragon->ChangeDirection(static_cast<int16_t>(step & 0xF));
            }
            calls += 64;
        });
        ratio.Reference([&] {
            for (uint16_t step = 0; step < 64 * 2 * 9; ++step)
                plain.SequenceSet(step % 27);
        });
    }
    ratio.Report(state);
    state.counters["calls_per_second"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(DrawnPiecesFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitRebinding)->Unit(benchmark::kMicrosecond);
