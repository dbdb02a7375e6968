// The monsters of one file per action. BuiltKestranes: the factory building 200 of them (the
// built-in lizard row) and equipping each with a weapon, 52 cells bound each, against binding the
// same 52 cells of plain CVidCells alone in the same run; it fails unless every one shows its
// weapon. Reported: the ratio to the reference.
#include "animation/objanimation.h"
#include "animation/objanimationkestrane.h"

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "ImageWriters.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int MONSTERS = 200;
constexpr int32_t CELLS = 40;
constexpr int BAM_TYPE = 1000;
constexpr uint16_t LIZARD = 0xE500; // "MLiz"
constexpr int CELLS_BOUND = 52;

using K = CGameAnimationTypeMonsterKestrane;

// A picture of 48 cycles of four 24 x 20 frames, each of one colour with a clear rim.
void ServePicture(const std::string& name) {
    CBamWriter bam;
    CBamFrame frame;
    frame.width = 24;
    frame.height = 20;
    frame.centerX = 12;
    frame.centerY = 18;
    frame.pixels.assign(24 * 20, 2);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x)
            if (x == 0 || y == 0 || x == 23 || y == 19) frame.pixels[static_cast<size_t>(y * 24 + x)] = 0;
    const uint16_t index = bam.AddFrame(frame);
    for (int cycle = 0; cycle < 48; ++cycle)
        bam.AddCycle({index, index, index, index});
    CPaletteColours palette(256, 0);
    palette[2] = 0x909080;
    bam.SetPalette(palette);
    static std::vector<CImageBytes> kept = [] {
        std::vector<CImageBytes> reserved;
        reserved.reserve(128);
        return reserved;
    }();
    kept.push_back(bam.Build());
    CTextResources::Serve(name.c_str(), BAM_TYPE,
                          std::string_view(reinterpret_cast<const char*>(kept.back().data()), kept.back().size()));
}

// Every file the lizard reads: its actions and its weapon's of the code "S", each with its east
// file.
std::vector<std::string> ServeAll() {
    std::vector<std::string> lizard;
    for (const char* code : K::ACTION_CODES)
        for (const char* end : {"", "E"}) {
            lizard.push_back(std::string("MLiz") + code + end);
            ServePicture(lizard.back());
        }
    for (K::Action action : K::WEAPON_ACTIONS)
        for (const char* end : {"", "E"}) {
            lizard.push_back(std::string("MLizS") + K::ACTION_CODES[action] + end);
            ServePicture(lizard.back());
        }
    return lizard;
}

void BuiltKestranes(benchmark::State& state) {
    CBenchCreatureWorld world(CELLS);
    const std::vector<std::string> names = ServeAll();
    if (static_cast<int>(names.size()) != CELLS_BOUND) {
        state.SkipWithError("the lizard does not read 52 files");
        return;
    }
    std::vector<CResRef> refs;
    for (const std::string& name : names)
        refs.emplace_back(name.c_str());
    CBenchRatio ratio;
    bool armed = true;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (int i = 0; i < MONSTERS; ++i) {
                std::unique_ptr<CGameAnimationType> made(CGameAnimationType::SetAnimationType(LIZARD, nullptr, 0));
                made->EquipWeapon("S1", nullptr, 0, nullptr);
                auto* lizard = dynamic_cast<K*>(made.get());
                armed = armed && lizard != nullptr && lizard->m_currentVidCellWeapon != nullptr;
            }
        });
        ratio.Reference([&] {
            for (int i = 0; i < MONSTERS; ++i) {
                auto cells = std::make_unique<CVidCell[]>(CELLS_BOUND);
                for (int c = 0; c < CELLS_BOUND; ++c)
                    cells[c].SetResRef(refs[static_cast<size_t>(c)]);
                benchmark::DoNotOptimize(cells.get());
            }
        });
    }
    if (!armed) {
        state.SkipWithError("a lizard was built without its weapon");
        return;
    }
    ratio.Report(state);
}

} // namespace

BENCHMARK(BuiltKestranes)->Unit(benchmark::kMillisecond);
