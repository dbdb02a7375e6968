// The colour lists in the effect pass. SanctuaryCrowd: 50 creatures, each under a sanctuary (28
// glow entries listed and 28 SetColorEffect calls on its animation), rebuilt in one tick against
// the 33 ms frame; reference: filling the same 50 x 28 entries into plain lists. GlowCrowd: the
// same crowd under a steady glow of every range (28 entries listed, one SetColorEffectAll call),
// against the same reference. ColorUpdateBody:
// marshalling and unmarshalling one creature's two lists (7 ranges, 28 effects) as the colour
// update carries them; reference: copying the same bytes. Each fails unless the work was done.
#include "animation/objanimation.h"
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/ccolorranges.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

#include "BenchEffectWorld.h"
#include "BenchRatio.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int CREATURES = 50;
constexpr int GLOW_ENTRIES = 28;
constexpr uint16_t SANCTUARY = 153;

// Counts the colour calls, so that the benchmark sees the pass reach the animation.
class CCountingAnimation : public CGameAnimationType {
  public:
    void SetColorEffect(uint8_t, uint8_t, uint32_t, uint8_t) override { ++m_calls; }
    void SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) override {
        // Clearing the glows is a call with type 0 and no colour; a glow is not.
        if (rgb != 0) ++m_allCalls;
        CGameAnimationType::SetColorEffectAll(type, rgb, period);
    }
    int m_calls = 0;
    int m_allCalls = 0;
};

constexpr uint16_t GLOW = 8;
constexpr int32_t EVERY_RANGE = 255;
// Its top bit clear, as the glow's colour is the first parameter shifted arithmetically.
constexpr uint32_t GLOW_COLOUR = 0x357200;

class CColorWorld : public CBenchEffectWorld {
  public:
    // A creature under sanctuary on a counting animation, its first pass done.
    CGameSprite* Creature() {
        CGameSprite* sprite = Bare();
        delete sprite->m_animation;
        sprite->m_animation = new CCountingAnimation();
        GiveEquipped(sprite, SANCTUARY, 0);
        Rebuild(sprite);
        return sprite;
    }
    // A creature under a steady glow of every range, its first pass done.
    CGameSprite* Glowing() {
        CGameSprite* sprite = Bare();
        delete sprite->m_animation;
        sprite->m_animation = new CCountingAnimation();
        Item_effect_st block;
        CGameEffect::ClearItemEffect(&block, GLOW);
        const uint32_t param1 = GLOW_COLOUR << 8;
        for (int b = 0; b < 4; ++b)
            block.m_bytes[CGameEffect::ITEM_EFFECT_PARAM1 + b] = static_cast<uint8_t>(param1 >> (8 * b));
        block.m_bytes[CGameEffect::ITEM_EFFECT_PARAM2] = EVERY_RANGE;
        block.m_bytes[CGameEffect::ITEM_EFFECT_TIMING] = CGameEffect::EFFECTTYPE_EQUIPED;
        sprite->AddEffect(CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1),
                          CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
        Rebuild(sprite);
        return sprite;
    }
};

CCountingAnimation* Counting(CGameSprite* sprite) {
    return static_cast<CCountingAnimation*>(static_cast<CGameAnimationType*>(sprite->m_animation));
}

void SanctuaryCrowd(benchmark::State& state) {
    CColorWorld world;
    std::vector<CGameSprite*> sprites;
    for (int i = 0; i < CREATURES; ++i)
        sprites.push_back(world.Creature());
    std::vector<CColorEffects> plain(CREATURES);
    CBenchRatio ratio;
    bool allGlowed = true;
    for (auto _ : state) {
        for (CGameSprite* sprite : sprites)
            static_cast<CCountingAnimation*>(static_cast<CGameAnimationType*>(sprite->m_animation))->m_calls = 0;
        ratio.Measured([&] {
            for (CGameSprite* sprite : sprites) {
                sprite->m_bEffectsChanged = 1;
                sprite->ProcessEffectList(0);
            }
        });
        for (CGameSprite* sprite : sprites)
            allGlowed =
                allGlowed && sprite->m_derivedStats.m_colorEffects.GetCount() == GLOW_ENTRIES &&
                static_cast<CCountingAnimation*>(static_cast<CGameAnimationType*>(sprite->m_animation))->m_calls ==
                    GLOW_ENTRIES;
        ratio.Reference([&] {
            for (CColorEffects& list : plain) {
                list.ClearAll();
                for (uint8_t range = 0; range < GLOW_ENTRIES; ++range)
                    list.AddTail(CColorEffect{1, range, 0xA57200, 1});
            }
            benchmark::DoNotOptimize(plain.data());
        });
    }
    if (!allGlowed) {
        state.SkipWithError("a pass did not lay the sanctuary's glow");
        return;
    }
    ratio.Report(state, "ratio_to_plain_lists");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
}
BENCHMARK(SanctuaryCrowd)->Unit(benchmark::kMillisecond);

void GlowCrowd(benchmark::State& state) {
    CColorWorld world;
    std::vector<CGameSprite*> sprites;
    for (int i = 0; i < CREATURES; ++i)
        sprites.push_back(world.Glowing());
    std::vector<CColorEffects> plain(CREATURES);
    CBenchRatio ratio;
    bool allGlowed = true;
    for (auto _ : state) {
        for (CGameSprite* sprite : sprites)
            Counting(sprite)->m_allCalls = 0;
        ratio.Measured([&] {
            for (CGameSprite* sprite : sprites) {
                sprite->m_bEffectsChanged = 1;
                sprite->ProcessEffectList(0);
            }
        });
        for (CGameSprite* sprite : sprites) {
            const CColorEffects& listed = sprite->m_derivedStats.m_colorEffects;
            allGlowed = allGlowed && listed.GetCount() == GLOW_ENTRIES && listed.m_entries[0].m_color == GLOW_COLOUR &&
                        Counting(sprite)->m_allCalls == 1;
        }
        ratio.Reference([&] {
            for (CColorEffects& list : plain) {
                list.ClearAll();
                for (uint8_t range = 0; range < GLOW_ENTRIES; ++range)
                    list.AddTail(CColorEffect{1, range, GLOW_COLOUR, 1});
            }
            benchmark::DoNotOptimize(plain.data());
        });
    }
    if (!allGlowed) {
        state.SkipWithError("a pass did not lay the glow on every range");
        return;
    }
    ratio.Report(state, "ratio_to_plain_lists");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
}
BENCHMARK(GlowCrowd)->Unit(benchmark::kMillisecond);

void ColorUpdateBody(benchmark::State& state) {
    CColorRanges ranges;
    CColorEffects effects;
    for (uint8_t range = 0; range < 7; ++range)
        ranges.AddTail(CColorRange{range, 72});
    for (uint8_t range = 0; range < GLOW_ENTRIES; ++range)
        effects.AddTail(CColorEffect{1, range, 0xA57200, 1});
    std::vector<uint8_t> copy(7 * 2 + GLOW_ENTRIES * 12);
    CBenchRatio ratio;
    bool allRead = true;
    for (auto _ : state) {
        ratio.MeasuredBatched([&] {
            CColorRanges readRanges;
            CColorEffects readEffects;
            unsigned char* rangeBytes = nullptr;
            unsigned char* effectBytes = nullptr;
            const unsigned int rangeLength = ranges.Marshal(&rangeBytes);
            const unsigned int effectLength = effects.Marshal(&effectBytes);
            readRanges.Unmarshal(rangeBytes, rangeLength);
            readEffects.Unmarshal(effectBytes, effectLength);
            delete[] rangeBytes;
            delete[] effectBytes;
            allRead = allRead && readRanges.GetCount() == 7 && readEffects.GetCount() == GLOW_ENTRIES;
        });
        ratio.Reference([&] {
            std::memcpy(copy.data(), ranges.m_entries.data(), 7 * 2);
            std::memcpy(copy.data() + 14, effects.m_entries.data(), GLOW_ENTRIES * 12);
            benchmark::DoNotOptimize(copy.data());
        });
    }
    if (!allRead) {
        state.SkipWithError("the lists did not come back whole");
        return;
    }
    ratio.Report(state, "ratio_to_byte_copy");
}
BENCHMARK(ColorUpdateBody);

} // namespace
