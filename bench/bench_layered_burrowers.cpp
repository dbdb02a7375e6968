// The layered and the burrowing monsters. LayeredAndBurrowersDrawn: 200 layered monsters of
// 0x8000 holding their sword (body and weapon in one pass) and 100 burrowing monsters of 0x3000
// above ground (the ground's pass, then the monster's), each drawn through its Render into a view
// that decodes every cell it is handed with the cell's palette into a 256 x 256 surface, against
// decoding the same cells plainly; the share of the 33 ms frame is reported too, and it fails
// unless the surface took pixels of the body's, the weapon's, the ground's and the burrower's
// colour.
#include "animation/objanimation.h"
#include "animation/objanimationankheg.h"
#include "animation/objanimationlayered.h"
#include "area/vantorix.h"
#include "video/QuVidCell.h"

#include "BenchCreatureWorld.h"
#include "BenchDecodingView.h"
#include "BenchRatio.h"
#include "ImageWriters.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int LAYERED = 200;
constexpr int BURROWERS = 100;
using benchdecode::SIZE;
constexpr double FRAME_MS = 33.0;
constexpr int16_t SEQ_READY = 7;
constexpr int16_t SEQ_EMERGE = 14;
// Palette indices of the files: body 1, weapon 2, ground 3, burrower 4.
const std::vector<uint32_t> COLOURS = {0x00FF00, 0xC08040, 0xFF0000, 0x604020, 0x3050C0};

std::vector<unsigned char> Picture(uint8_t index, uint16_t w, uint16_t h, int16_t cx, int16_t cy) {
    return benchdecode::Picture(COLOURS, 48, index, w, h, cx, cy);
}

class CMonsterWorld : public CBenchCreatureWorld {
  public:
    CMonsterWorld() : CBenchCreatureWorld(16) {
        // The weapon reaches past the body; the ground wide and flat under the burrower's feet.
        m_files = {Picture(1, 40, 70, 20, 64), Picture(2, 12, 50, 0, 60), Picture(3, 70, 16, 35, 8),
                   Picture(4, 50, 30, 25, 26)};
        for (const char* group : {"G1", "G2", "G1E", "G2E"}) {
            Serve(std::string("MGNL") + group, m_files[0]);
            Serve(std::string("MGNLS") + group, m_files[1]);
        }
        for (const char* set : {"1", "2", "3"})
            for (const char* end : {"", "E"}) {
                Serve(std::string("MAKHG") + set + end, m_files[3]);
                Serve(std::string("MAKHDG") + set + end, m_files[2]);
            }
    }

  private:
    void Serve(const std::string& name, const std::vector<unsigned char>& bytes) {
        CTextResources::Serve(name.c_str(), 1000,
                              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    std::vector<std::vector<unsigned char>> m_files;
};

void LayeredAndBurrowersDrawn(benchmark::State& state) {
    CMonsterWorld world;
    std::vector<std::unique_ptr<CGameAnimationTypeMonsterLayered>> layered;
    std::vector<std::unique_ptr<CGameAnimationTypeMonsterAnkheg>> burrowers;
    uint8_t colours[7] = {};
    for (int i = 0; i < LAYERED; ++i) {
        layered.emplace_back(dynamic_cast<CGameAnimationTypeMonsterLayered*>(
            CGameAnimationType::SetAnimationType(0x8000, nullptr, static_cast<uint16_t>(i % 16))));
        if (layered.back() == nullptr) {
            state.SkipWithError("0x8000 is no layered monster");
            return;
        }
        CGameAnimationTypeMonsterLayered& monster = *layered.back();
        monster.EquipWeapon("S1", colours, 0, nullptr);
        // The files' own colours, so the surface shows which layer drew where.
        for (CVidCell* cell : {&monster.m_g1VidCellBase, &monster.m_g1VidCellExtend, &monster.m_g1VidCellWeaponBase,
                               &monster.m_g1VidCellWeaponExtend})
            cell->SetPalette(nullptr, 0, 0);
        monster.SetSequence(SEQ_READY);
        if (!monster.HasWeapon()) {
            state.SkipWithError("the sword did not bind");
            return;
        }
    }
    for (int i = 0; i < BURROWERS; ++i) {
        burrowers.emplace_back(dynamic_cast<CGameAnimationTypeMonsterAnkheg*>(
            CGameAnimationType::SetAnimationType(0x3000, nullptr, static_cast<uint16_t>(i % 16))));
        if (burrowers.back() == nullptr) {
            state.SkipWithError("0x3000 is no burrowing monster");
            return;
        }
        burrowers.back()->SetSequence(SEQ_EMERGE);
    }
    benchdecode::CDecodingView view(COLOURS);
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (const auto& monster : layered)
                monster->Render(&view, nullptr, CRect(0, 0, 64, 90), CPoint(100, 100), CPoint(32, 80), 0, 0xFFFFFF,
                                CRect(0, 0, 64, 90), 0, 0, 0, 0, nullptr);
            for (const auto& burrower : burrowers)
                burrower->Render(&view, nullptr, CRect(0, 0, 80, 40), CPoint(100, 100), CPoint(40, 30), 0, 0xFFFFFF,
                                 CRect(0, 0, 80, 40), 0, 0, 0, 0, nullptr);
        });
        ratio.Reference([&] {
            for (const auto& monster : layered) {
                view.Decode(monster->m_currentVidCell);
                view.Decode(monster->m_currentVidCellWeapon);
            }
            for (const auto& burrower : burrowers) {
                view.Decode(burrower->m_currentGroundVidCell);
                view.Decode(burrower->m_currentVidCell);
            }
        });
    }
    if (!view.HoldsEveryColour()) state.SkipWithError("a layer was not drawn");
    ratio.Report(state);
    // Report sets "ms" once both sides ran.
    if (state.counters.count("ms") != 0) state.counters["frame_share"] = state.counters["ms"] / FRAME_MS;
}
BENCHMARK(LayeredAndBurrowersDrawn)->Unit(benchmark::kMillisecond);

} // namespace
