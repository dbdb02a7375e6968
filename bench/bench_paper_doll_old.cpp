// The paper dolls of the older layout. HundredOldDollsDrawn: 100 bandits of 0x5400 with a sword, a
// shield and a helmet over their shadow, each drawn through its Render into a view that decodes
// every cell it is handed with the cell's palette into a 256 x 256 surface, against decoding the
// same five cells of each plainly; the share of the 33 ms frame is reported too, and it fails
// unless the surface took pixels of the shadow's and each layer's colour. OldEquipRound: a round
// of the four equip operations, per second.
#include "animation/objanimation.h"
#include "animation/objanimationcharacterold.h"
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

constexpr int BANDITS = 100;
using benchdecode::SIZE;
constexpr double FRAME_MS = 33.0;
constexpr uint16_t MELEE[6] = {40, 30, 30, 0, 0, 0};
// Palette indices of the files: shadow 1, body 2, sword 3, shield 4, helmet 5.
const std::vector<uint32_t> COLOURS = {0x00FF00, 0x202020, 0xFF0000, 0x0000FF, 0x00FFFF, 0xFFFF00};

std::vector<unsigned char> Picture(uint8_t index, uint16_t w, uint16_t h, int16_t cx, int16_t cy) {
    return benchdecode::Picture(COLOURS, 64, index, w, h, cx, cy);
}

class COldDollWorld : public CBenchCreatureWorld {
  public:
    COldDollWorld() : CBenchCreatureWorld(16) {
        // The shadow wide and flat under the feet, the body over it, the layers around the body.
        const std::vector<unsigned char> shadow = Picture(1, 60, 12, 30, 6);
        const std::vector<unsigned char> body = Picture(2, 40, 70, 20, 64);
        const std::vector<unsigned char> sword = Picture(3, 12, 50, 0, 60);
        const std::vector<unsigned char> shield = Picture(4, 24, 24, 22, 40);
        const std::vector<unsigned char> helmet = Picture(5, 20, 10, 10, 70);
        m_files = {shadow, body, sword, shield, helmet};
        for (const char* code : {"G1", "W2", "CA", "A1", "A3", "A5"}) {
            for (const char* end : {"", "E"}) {
                const std::string slot = std::string(code) + end;
                Serve("UVSR1" + slot, m_files[1]);
                Serve("CSHD" + slot, m_files[0]);
                Serve("WPMS1" + slot, m_files[2]);
                Serve("WPMD1" + slot, m_files[3]);
                Serve("WPMH1" + slot, m_files[4]);
            }
        }
    }
    static std::unique_ptr<CGameAnimationTypeCharacterOld> Dressed(uint16_t facing) {
        auto* made = dynamic_cast<CGameAnimationTypeCharacterOld*>(
            CGameAnimationType::SetAnimationType(0x5400, nullptr, facing));
        std::unique_ptr<CGameAnimationTypeCharacterOld> doll(made);
        if (doll == nullptr) return doll;
        uint8_t colours[7] = {};
        doll->EquipHelmet("H1", colours);
        doll->EquipShield("D1", colours);
        doll->EquipWeapon("S1", colours, 0, MELEE);
        // The files' own colours, so the surface shows which layer drew where.
        for (CVidCell* cell : {&doll->m_g1VidCellBase, &doll->m_w2VidCellBase, &doll->m_g1VidCellWeaponBase,
                               &doll->m_g1VidCellShieldBase, &doll->m_g1VidCellHelmetBase, &doll->m_w2VidCellWeaponBase,
                               &doll->m_w2VidCellShieldBase, &doll->m_w2VidCellHelmetBase})
            cell->SetPalette(nullptr, 0, 0);
        doll->SetSequence(10);
        return doll;
    }

  private:
    void Serve(const std::string& name, const std::vector<unsigned char>& bytes) {
        CTextResources::Serve(name.c_str(), 1000,
                              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    std::vector<std::vector<unsigned char>> m_files;
};

void HundredOldDollsDrawn(benchmark::State& state) {
    COldDollWorld world;
    std::vector<std::unique_ptr<CGameAnimationTypeCharacterOld>> dolls;
    for (int i = 0; i < BANDITS; ++i)
        dolls.push_back(COldDollWorld::Dressed(static_cast<uint16_t>(i % 3)));
    for (const auto& doll : dolls)
        if (doll == nullptr) {
            state.SkipWithError("0x5400 is no older paper doll");
            return;
        }
    benchdecode::CDecodingView view(COLOURS);
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (const auto& doll : dolls)
                doll->Render(&view, nullptr, CRect(0, 0, 64, 90), CPoint(100, 100), CPoint(32, 80), 0, 0xFFFFFF,
                             CRect(0, 0, 64, 90), 0, 0, 0, 0, nullptr);
        });
        ratio.Reference([&] {
            for (const auto& doll : dolls)
                for (CVidCell* cell :
                     {doll->m_currentVidCellShadow, doll->m_currentVidCell, doll->m_currentVidCellHelmet,
                      doll->m_currentVidCellShield, doll->m_currentVidCellWeapon})
                    view.Decode(cell);
        });
    }
    if (!view.HoldsEveryColour()) state.SkipWithError("a layer was not drawn");
    ratio.Report(state);
    // Report sets "ms" once both sides ran.
    if (state.counters.count("ms") != 0) state.counters["frame_share"] = state.counters["ms"] / FRAME_MS;
}
BENCHMARK(HundredOldDollsDrawn)->Unit(benchmark::kMillisecond);

void OldEquipRound(benchmark::State& state) {
    COldDollWorld world;
    std::unique_ptr<CGameAnimationTypeCharacterOld> doll = COldDollWorld::Dressed(0);
    if (doll == nullptr) {
        state.SkipWithError("0x5400 is no older paper doll");
        return;
    }
    uint8_t colours[7] = {};
    for (auto _ : state) {
        doll->EquipArmor('1', colours);
        doll->EquipHelmet("H1", colours);
        doll->EquipShield("D1", colours);
        doll->EquipWeapon("S1", colours, 0, MELEE);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(OldEquipRound)->Unit(benchmark::kMicrosecond);

} // namespace
