// The animation factory and the sequence sounds. FactoryDescribedWolves: the factory building 200
// standard monsters, each from its own description (a [general], a [monster] and a [sounds]
// section), against loading the same 200 description texts alone; it fails unless every monster
// took its description's prefix and sounds. SoundTick: one tick of PlaySound over the picked
// lists of 500 creatures, as a share of the 33 ms frame; it fails unless every list played.
#include "animation/objanimation.h"
#include "animation/objanimationmonster.h"
#include "core/MemINI.h"
#include "creature/objcreature.h"

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "SoundWriters.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int WOLVES = 200;
// The ids run upward from here, one per wolf: with 200 of them the last is 0x7F00 + 199 = 0x7FC7.
constexpr uint16_t FIRST_ID = 0x7F00;
constexpr int CREATURES = 500;
constexpr double FRAME_SECONDS = 0.033;

const std::string DESCRIPTION = "[general]\nmove_scale=11\nellipse=14\npersonal_space=3\nsound_freq=4\n"
                                "[monster]\nresref=MWOL\nfalse_color=0\npath_smooth=1\n"
                                "[sounds]\nattack=WOLFGRWL\nattack_frame=0\nbattle_cry=WOLFHOWL\ndamage=WOLFYELP\n";

class CDescribedWorld : public CBenchCreatureWorld {
  public:
    CDescribedWorld() : CBenchCreatureWorld(64) {
        // Every id gets its own entry, though the text is the same, so the factory has a
        // description to find for each id it is asked for.
        for (int i = 0; i < WOLVES; ++i)
            CTextResources::Serve(CGameAnimationType::DescriptionName(static_cast<uint16_t>(FIRST_ID + i)), 2050,
                                  DESCRIPTION);
        // The view passed to Serve points into these bytes, so they sit in a member that lasts
        // beyond the constructor. Of the three sounds the description names, only WOLFGRWL is
        // given data here.
        m_sound = SampleBytes(std::vector<int16_t>(256, 1000));
        CTextResources::Serve("WOLFGRWL", 4,
                              std::string_view(reinterpret_cast<const char*>(m_sound.data()), m_sound.size()));
    }
    CSoundBytes m_sound;
};

void FactoryDescribedWolves(benchmark::State& state) {
    CDescribedWorld world;
    CBenchRatio ratio;
    bool described = true;
    for (auto _ : state) {
        ratio.Measured([&] {
            for (int i = 0; i < WOLVES; ++i) {
                // The wolf is destroyed at the end of each pass, so the measured time covers its
                // destruction as well as its building.
                std::unique_ptr<CGameAnimationType> wolf(
                    CGameAnimationType::SetAnimationType(static_cast<uint16_t>(FIRST_ID + i), nullptr, 0));
                const auto* monster = dynamic_cast<const CGameAnimationTypeMonster*>(wolf.get());
                // The null test comes before the fields are read, as the cast gives null for any
                // other type. One failure keeps the flag false through all later rounds.
                described = described && monster != nullptr && monster->m_resRef == CString("MWOL") &&
                            monster->m_sequenceSounds[17].GetCount() == 1;
            }
        });
        // Each text is loaded into a fresh CMemINI, so no parsed content carries over from one id
        // to the next.
        ratio.Reference([&] {
            for (int i = 0; i < WOLVES; ++i) {
                CMemINI ini;
                benchmark::DoNotOptimize(
                    ini.Load(CGameAnimationType::DescriptionName(static_cast<uint16_t>(FIRST_ID + i))));
            }
        });
    }
    if (!described) state.SkipWithError("a wolf did not take its description");
    ratio.Report(state);
}
BENCHMARK(FactoryDescribedWolves)->Unit(benchmark::kMillisecond);

void SoundTick(benchmark::State& state) {
    CDescribedWorld world;
    std::vector<CGameSprite*> creatures;
    for (int i = 0; i < CREATURES; ++i) {
        // Creatures stand 60 to a row: number 499 goes to (19, 8). All share the first id.
        CGameSprite* sprite =
            world.Place(CPoint(i % 60, i / 60), 128, CGameAnimationType::SetAnimationType(FIRST_ID, nullptr, 0));
        creatures.push_back(sprite);
    }
    // Starts far above any real tick, so the first round replaces it.
    double fastest = 1e9;
    bool played = true;
    for (auto _ : state) {
        // Picking happens before the clock starts, so the share counts PlaySound alone; the
        // benchmark's own time still includes picking and checking.
        for (CGameSprite* sprite : creatures)
            sprite->m_animation->PickSound(0);
        const auto start = std::chrono::steady_clock::now();
        for (CGameSprite* sprite : creatures)
            sprite->m_animation->PlaySound(0, sprite);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        fastest = std::min(fastest, took.count());
        for (CGameSprite* sprite : creatures)
            played = played && sprite->m_animation->m_sequenceSounds[0].m_bPlayed;
    }
    if (!played) state.SkipWithError("a creature's sound did not play");
    // The fastest round counts, which keeps out interruptions: 0.00033 s would give 0.01, one
    // hundredth of a frame.
    state.counters["share_of_frame"] = fastest / FRAME_SECONDS;
}
BENCHMARK(SoundTick)->Unit(benchmark::kMillisecond);

} // namespace
