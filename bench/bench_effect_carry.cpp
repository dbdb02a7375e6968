// The price of carrying effects in effect files. CarriedRebuild: one pass of a creature holding
// ten apply-effect-file carriers (each builds its file's effect, a constitution add, on every
// pass); reference: one pass of a creature holding the ten adds directly. Fails unless every
// pass of both left the ten points of constitution in the bonus statistics.
#include "BenchEffectWorld.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int EFFECTS = 10;
constexpr uint16_t CON = 10;
constexpr uint16_t APPLY_EFFECT_FILE = 177;
constexpr int EFF_TYPE = 1016;
constexpr uint8_t KIND_GENERAL = 3; // with value 0: every creature

std::string FileName(int i) { return "BCARRY" + std::to_string(i) + "Y"; }

// An effect file of a constitution add of 1, while equipped.
std::string EffectFile() {
    std::string bytes(272, '\0');
    bytes.replace(0, 8, "EFF V2.0");
    bytes.replace(8, 8, "EFF V2.0");
    const auto put = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[8 + at + i] = static_cast<char>(value >> (8 * i));
    };
    put(8, CON);                              // opcode
    put(12, 1);                               // target
    put(20, 1);                               // parameter 1
    put(28, CGameEffect::EFFECTTYPE_EQUIPED); // timing
    put(36, 100);                             // upper probability
    put(156, 0xFFFFFFFF);                     // source slot
    put(196, 1);                              // first application
    return bytes;
}

class CCarryWorld : public CBenchEffectWorld {
  public:
    CCarryWorld() {
        const std::string file = EffectFile();
        for (int i = 0; i < EFFECTS; ++i)
            CTextResources::Serve(FileName(i).c_str(), EFF_TYPE, file);
    }
    CGameSprite* Carrying() {
        CGameSprite* sprite = Bare();
        for (int i = 0; i < EFFECTS; ++i) {
            Item_effect_st block;
            CGameEffect::ClearItemEffect(&block, APPLY_EFFECT_FILE);
            block.m_bytes[CGameEffect::ITEM_EFFECT_PARAM2] = KIND_GENERAL;
            block.m_bytes[CGameEffect::ITEM_EFFECT_TIMING] = CGameEffect::EFFECTTYPE_EQUIPED;
            const std::string name = FileName(i);
            std::memcpy(block.m_bytes + CGameEffect::ITEM_EFFECT_RESOURCE, name.data(), name.size());
            sprite->AddEffect(CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1),
                              CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
        }
        Rebuild(sprite);
        return sprite;
    }
    CGameSprite* Holding() {
        CGameSprite* sprite = Bare();
        for (int i = 0; i < EFFECTS; ++i)
            GiveEquipped(sprite, CON);
        Rebuild(sprite);
        return sprite;
    }
};

bool Rebuilt(const CGameSprite* sprite) {
    return sprite->m_equippedEffects.GetCount() == EFFECTS &&
           sprite->m_bonusStats.GetAtOffset(CDerivedStats::OFFSET_CON) == EFFECTS;
}

void CarriedRebuild(benchmark::State& state) {
    CCarryWorld world;
    CGameSprite* carrying = world.Carrying();
    CGameSprite* holding = world.Holding();
    CBenchRatio ratio;
    bool allRebuilt = Rebuilt(carrying) && Rebuilt(holding);
    for (auto _ : state) {
        carrying->m_bonusStats.SetAtOffset(CDerivedStats::OFFSET_CON, 0);
        holding->m_bonusStats.SetAtOffset(CDerivedStats::OFFSET_CON, 0);
        ratio.MeasuredBatched([&] { CBenchEffectWorld::Rebuild(carrying); });
        ratio.Reference([&] { CBenchEffectWorld::Rebuild(holding); });
        allRebuilt = allRebuilt && Rebuilt(carrying) && Rebuilt(holding);
    }
    if (!allRebuilt) {
        state.SkipWithError("a pass did not apply the ten constitution adds");
        return;
    }
    ratio.Report(state, "ratio_to_held_effects");
}

} // namespace

BENCHMARK(CarriedRebuild)->Unit(benchmark::kMicrosecond);
