// The effect factory and the stored effect list. FactoryAndDelete: making and deleting effects
// from a mix of blocks over every opcode of the factory's table; reference: constructing and
// deleting a plain effect from the same blocks, so the ratio is what choosing the class costs
// (the table is indexed, so it must not grow with the opcode). UnmarshalList: reading a stored
// list of 70 effect records into effects; reference: copying the 70 records. The factory fails
// unless every block made an effect, the list unless it read all 70. DueCheck: the per-tick
// check of 200 creatures' timed lists of 12 running effects each with nothing due; reference: the
// same comparisons over a plain array of the expiry ticks. It fails if any list answered due.
#include "effect/cgameeffect.h"
#include "effect/cgameeffectlist.h"

#include "BenchRatio.h"
#include "EffectWriter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int BLOCKS = 1024;
constexpr int LIST_EFFECTS = 70;

// The opcodes with a class, in table order, repeated.
std::vector<Item_effect_st> MixedBlocks() {
    std::vector<Item_effect_st> blocks;
    for (int32_t opcode = 0; blocks.size() < BLOCKS; opcode = (opcode + 1) % (CGameEffect::LAST_OPCODE + 1)) {
        if ((opcode >= 347 && opcode <= 359) || opcode == 364) continue;
        const CEffectBlockWriter writer =
            CEffectBlockWriter().Opcode(static_cast<uint16_t>(opcode)).Param1(opcode).Timing(1).Words(2, 6);
        Item_effect_st block;
        std::memcpy(block.m_bytes, writer.Bytes().data(), sizeof block.m_bytes);
        blocks.push_back(block);
    }
    return blocks;
}

void FactoryAndDelete(benchmark::State& state) {
    std::vector<Item_effect_st> blocks = MixedBlocks();
    CBenchRatio ratio;
    long made = 0;
    long rounds = 0;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (Item_effect_st& block : blocks) {
                CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
                made += effect != nullptr ? 1 : 0;
                delete effect;
            }
        });
        ratio.Reference([&] {
            for (const Item_effect_st& block : blocks) {
                CGameEffect* effect = new CGameEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), 0, -1);
                benchmark::DoNotOptimize(effect);
                delete effect;
            }
        });
        ++rounds;
    }
    if (made != rounds * BLOCKS) {
        state.SkipWithError("a block made no effect");
        return;
    }
    ratio.Report(state, "ratio_to_plain_effects");
    state.counters["effects_per_second"] = BLOCKS / (state.counters["ms"] / 1e3);
    state.SetItemsProcessed(state.iterations() * BLOCKS);
}

void UnmarshalList(benchmark::State& state) {
    std::vector<unsigned char> stored;
    const int32_t opcodes[] = {0, 17, 18, 54, 101, 127, 142, 187, 206, 218, 331};
    for (int i = 0; i < LIST_EFFECTS; ++i) {
        const CEffectRecordWriter record = CEffectRecordWriter()
                                               .Opcode(opcodes[i % 11])
                                               .Param1(i)
                                               .Timing(CGameEffect::EFFECTTYPE_EXPIRE)
                                               .Duration(900);
        stored.insert(stored.end(), record.Bytes().begin(), record.Bytes().end());
    }
    std::vector<unsigned char> copied(stored.size());
    CBenchRatio ratio;
    bool whole = true;
    for (auto _ : state) {
        ratio.MeasuredBatched([&] {
            CGameEffectList list;
            list.Unmarshal(stored.data(), static_cast<unsigned int>(stored.size()), nullptr, 1);
            whole = whole && list.GetCount() == LIST_EFFECTS && list.GetTail()->m_param1 == LIST_EFFECTS - 1;
        });
        ratio.Reference([&] {
            std::memcpy(copied.data(), stored.data(), stored.size());
            benchmark::DoNotOptimize(copied.data());
        });
    }
    if (!whole) {
        state.SkipWithError("the list did not read all its effects");
        return;
    }
    ratio.Report(state, "ratio_to_record_copies");
    state.SetItemsProcessed(state.iterations() * LIST_EFFECTS);
}

} // namespace

void DueCheck(benchmark::State& state) {
    constexpr int CREATURES = 200;
    constexpr int EFFECTS = 12;
    constexpr uint32_t NOW = 5000;
    std::vector<CGameEffectList> lists(CREATURES);
    std::vector<uint32_t> expiries;
    for (CGameEffectList& list : lists) {
        for (int i = 0; i < EFFECTS; ++i) {
            auto* effect = new CGameEffect();
            effect->m_timing = i % 3 == 0 ? CGameEffect::EFFECTTYPE_PERMANENT : CGameEffect::EFFECTTYPE_EXPIRE;
            effect->m_duration = static_cast<int32_t>(NOW + 100 + i);
            list.AddTail(effect);
            expiries.push_back(static_cast<uint32_t>(effect->m_duration));
        }
    }
    CBenchRatio ratio;
    long due = 0;
    for (auto _ : state) {
        ratio.MeasuredBatched([&] {
            for (CGameEffectList& list : lists)
                due += list.CheckEffects(NOW);
        });
        ratio.Reference([&] {
            long reached = 0;
            for (uint32_t expiry : expiries)
                reached += expiry <= NOW ? 1 : 0;
            benchmark::DoNotOptimize(reached);
        });
    }
    if (due != 0) {
        state.SkipWithError("an effect was due");
        return;
    }
    // The same lists past their expiries: the check must see what is due, or it timed nothing.
    if (lists.front().CheckEffects(NOW + 1000) == 0) {
        state.SkipWithError("the check did not see an effect that is due");
        return;
    }
    ratio.Report(state, "ratio_to_plain_comparisons");
    state.SetItemsProcessed(state.iterations() * CREATURES);
}

BENCHMARK(FactoryAndDelete)->Unit(benchmark::kMicrosecond);
BENCHMARK(UnmarshalList)->Unit(benchmark::kMicrosecond);
BENCHMARK(DueCheck)->Unit(benchmark::kMicrosecond);
