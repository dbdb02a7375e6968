// Spell handles. SpellHandles: a handle made on the stack for each of 1000 spells (three
// abilities each, of least levels 1, 5 and 9) and read through its accessors: caster type, level,
// name, school, flags, the ability a level-7 caster casts and that ability's least level and
// range, as the spell books, the healing search and the surge do for many spells at once.
// Reported as the milliseconds of the 1000 and the ratio to a plain reference (the same fields
// read straight from the 1000 images). Fails unless every handle answered what its file holds.
#include "creature/cspell.h"

#include "BenchCreatureWorld.h"
#include "BenchRatio.h"
#include "SpellWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int SPELLS = 1000;
constexpr int SPELL_TYPE = 1006;
constexpr int CASTER_LEVEL = 7;

uint32_t Le(const std::vector<unsigned char>& bytes, size_t at, size_t width) {
    uint32_t value = 0;
    for (size_t k = 0; k < width && at + k < bytes.size(); ++k)
        value |= static_cast<uint32_t>(bytes[at + k]) << (8 * k);
    return value;
}

class CSpellWorld : public CBenchCreatureWorld {
  public:
    CSpellWorld() : CBenchCreatureWorld(4) {
        for (int n = 0; n < SPELLS; ++n) {
            CSpellFile file;
            file.name = static_cast<uint32_t>(1000 + n);
            file.type = static_cast<uint16_t>(1 + n % 3);
            file.level = static_cast<uint16_t>(1 + n % 9);
            file.school = static_cast<uint8_t>(n % 11);
            file.flags = static_cast<uint32_t>(n);
            for (const uint16_t least : {uint16_t{1}, uint16_t{5}, uint16_t{9}}) {
                CSpellAbility ability;
                ability.minLevel = least;
                ability.range = static_cast<uint16_t>(least * 10 + n % 7);
                file.abilities.push_back(ability);
            }
            char name[9];
            std::snprintf(name, sizeof name, "SPB%04d", n);
            m_names.emplace_back(name);
            m_images.push_back(WriteSpell(file));
            CTextResources::Serve(
                name, SPELL_TYPE,
                std::string_view(reinterpret_cast<const char*>(m_images.back().data()), m_images.back().size()));
        }
    }

    // The fields of every spell through a handle each.
    uint64_t ThroughHandles() const {
        uint64_t sum = 0;
        for (const std::string& name : m_names) {
            const CSpell spell{CResRef(name.c_str())};
            sum += spell.GetCasterType() + spell.GetLevel() + spell.GetGenericName() + spell.GetSchool() +
                   spell.GetItemFlags();
            const Spell_ability_st* ability = spell.GetAbilityForLevel(CASTER_LEVEL);
            sum += CSpell::AbilityMinLevel(ability) + CSpell::AbilityRange(ability);
        }
        return sum;
    }
    // The same fields read from the images themselves.
    uint64_t Plain() const {
        uint64_t sum = 0;
        for (const std::vector<unsigned char>& image : m_images) {
            sum += Le(image, 0x1C, 2) + Le(image, 0x34, 2) + Le(image, 0x08, 4) + image[0x25] + Le(image, 0x18, 4);
            const uint32_t table = Le(image, 0x64, 4);
            const uint32_t count = Le(image, 0x68, 2);
            size_t chosen = 0;
            for (uint32_t k = 0; k < count && Le(image, table + 40 * k + 0x10, 2) <= CASTER_LEVEL; ++k)
                chosen = table + 40 * k;
            if (chosen != 0) sum += Le(image, chosen + 0x10, 2) + Le(image, chosen + 0x0E, 2);
        }
        return sum;
    }

    std::vector<std::string> m_names;
    std::vector<std::vector<unsigned char>> m_images;
};

void SpellHandles(benchmark::State& state) {
    CSpellWorld world;
    const uint64_t expected = world.Plain();
    CBenchRatio ratio;
    uint64_t answered = 0;
    for (auto _ : state) {
        ratio.Measured([&] {
            answered = world.ThroughHandles();
            benchmark::DoNotOptimize(answered);
        });
        ratio.Reference([&] {
            const uint64_t plain = world.Plain();
            benchmark::DoNotOptimize(plain);
        });
    }
    if (answered != expected) {
        state.SkipWithError("a spell handle answered other values than its file holds");
        return;
    }
    ratio.Report(state, "ratio_to_plain_reads");
    state.SetItemsProcessed(state.iterations() * SPELLS);
}

} // namespace

BENCHMARK(SpellHandles)->Unit(benchmark::kMillisecond);
