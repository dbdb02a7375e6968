// The paper-doll characters. HundredDollsDrawn: 100 men of 0x5000 wearing a sword, a shield and a
// helmet, each drawn through its Render into a view that decodes every cell it is handed with the
// cell's palette into a 256 x 256 surface, against decoding the same four cells of each plainly;
// the share of the 33 ms frame is reported too, and it fails unless the surface took pixels of
// each layer's colour. SequenceAndFacing: SetSequence and ChangeDirection with split files, per
// second. EquipRound: a round of the four equip operations, per second.
#include "animation/objanimation.h"
#include "animation/objanimationcharacter.h"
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

constexpr int DOLLS = 100;
using benchdecode::SIZE;
constexpr double FRAME_MS = 33.0;
constexpr uint16_t MELEE[6] = {40, 30, 30, 0, 0, 0};
// Palette indices of the layers' files: body 1, sword 2, shield 3, helmet 4.
const std::vector<uint32_t> COLOURS = {0x00FF00, 0xFF0000, 0x0000FF, 0x00FFFF, 0xFFFF00};

std::vector<unsigned char> Picture(uint8_t index, uint16_t w, uint16_t h, int16_t cx, int16_t cy) {
    return benchdecode::Picture(COLOURS, 99, index, w, h, cx, cy);
}

class CDollWorld : public CBenchCreatureWorld {
  public:
    CDollWorld() : CBenchCreatureWorld(16) {
        const std::vector<unsigned char> body = Picture(1, 40, 70, 20, 64);
        const std::vector<unsigned char> sword = Picture(2, 12, 50, 0, 60);
        const std::vector<unsigned char> shield = Picture(3, 24, 24, 22, 40);
        const std::vector<unsigned char> helmet = Picture(4, 20, 10, 10, 70);
        m_files = {body, sword, shield, helmet};
        for (const char* slot :
             {"G1", "CA", "A1", "A3", "A5", "G11", "G12", "G13", "G14", "G15", "G16", "G17", "G18", "G19"})
            for (const char* prefix : {"CHMB1", "CHMB2", "CHMB3", "CHMC4"})
                Serve(std::string(prefix) + slot, m_files[0]);
        for (const char* slot : {"G1", "A1", "A3", "A5"}) {
            Serve(std::string("WQLS1") + slot, m_files[1]);
            Serve(std::string("WQLD1") + slot, m_files[2]);
            Serve(std::string("WQLH1") + slot, m_files[3]);
        }
        Serve("WQLH1CA", m_files[3]);
    }
    static std::unique_ptr<CGameAnimationTypeCharacter> Dressed(uint16_t facing) {
        auto* made =
            dynamic_cast<CGameAnimationTypeCharacter*>(CGameAnimationType::SetAnimationType(0x5000, nullptr, facing));
        std::unique_ptr<CGameAnimationTypeCharacter> doll(made);
        if (doll == nullptr) return doll;
        uint8_t colours[7] = {};
        doll->EquipHelmet("H1", colours);
        doll->EquipShield("D1", colours);
        doll->EquipWeapon("S1", colours, 0, MELEE);
        // The files' own colours, so the surface shows which layer drew where.
        for (CVidCell* cell : {&doll->m_g1VidCellBase, &doll->m_g1VidCellWeaponBase, &doll->m_g1VidCellShieldBase,
                               &doll->m_g1VidCellHelmetBase})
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

void HundredDollsDrawn(benchmark::State& state) {
    CDollWorld world;
    std::vector<std::unique_ptr<CGameAnimationTypeCharacter>> dolls;
    for (int i = 0; i < DOLLS; ++i)
        dolls.push_back(CDollWorld::Dressed(static_cast<uint16_t>(i % 3)));
    for (const auto& doll : dolls)
        if (doll == nullptr) {
            state.SkipWithError("0x5000 is no paper doll");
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
                for (CVidCell* cell : {doll->m_currentVidCell, doll->m_currentVidCellHelmet,
                                       doll->m_currentVidCellShield, doll->m_currentVidCellWeapon})
                    view.Decode(cell);
        });
    }
    if (!view.HoldsEveryColour()) state.SkipWithError("a layer was not drawn");
    ratio.Report(state);
    // Report sets "ms" once both sides ran.
    if (state.counters.count("ms") != 0) state.counters["frame_share"] = state.counters["ms"] / FRAME_MS;
}
BENCHMARK(HundredDollsDrawn)->Unit(benchmark::kMillisecond);

void SequenceAndFacing(benchmark::State& state) {
    CDollWorld world;
    std::unique_ptr<CGameAnimationTypeCharacter> doll = CDollWorld::Dressed(0);
    if (doll == nullptr || doll->m_bSplitBams == 0) {
        state.SkipWithError("no paper doll of split files");
        return;
    }
    int16_t step = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(doll->SetSequence(static_cast<int16_t>(step % 17)));
        doll->ChangeDirection(static_cast<int16_t>(step & 0xF));
        ++step;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SequenceAndFacing)->Unit(benchmark::kMicrosecond);

void EquipRound(benchmark::State& state) {
    CDollWorld world;
    std::unique_ptr<CGameAnimationTypeCharacter> doll = CDollWorld::Dressed(0);
    if (doll == nullptr) {
        state.SkipWithError("0x5000 is no paper doll");
        return;
    }
    uint8_t colours[7] = {};
    char level = '1';
    for (auto _ : state) {
        level = level == '4' ? '1' : static_cast<char>(level + 1);
        doll->EquipArmor(level, colours);
        doll->EquipHelmet("H1", colours);
        doll->EquipShield("D1", colours);
        doll->EquipWeapon("S1", colours, 0, MELEE);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EquipRound)->Unit(benchmark::kMicrosecond);

} // namespace
