// The cost of a creature's protections. ProtectionRebuild: one creature holding 70 effects, a
// third of them protections that fill the immunity and bounce lists (effect templates, weapons,
// spells, schools, levels, projectiles), rebuilds its statistics, the lists copied into the
// previous statistics on every pass; against the 33 ms frame; reference: copying its 70 effect
// records. SpellAdmission: the five effects of one spell pass the adding check against 20 entries
// of every list they are tested on; reference: copying the five records. WeaponCheck: an attack's
// weapon identification is overridden by 8 entries and tested against 8 immunities; reference:
// the same tests written as a plain loop over arrays. Each fails unless the work did what it must.
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cimmunitiesweapon.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

#include "BenchEffectWorld.h"
#include "BenchRatio.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int EFFECTS = 70;
constexpr int PROTECTIONS = EFFECTS / 3;
constexpr int SPELL_EFFECTS = 5;
constexpr int ENTRIES = 20;
constexpr int WEAPON_ENTRIES = 8;
// The protections the effects cycle through (opcode, second parameter), and the modifiers of the
// rest.
constexpr int32_t PROTECTION_OPCODES[][2] = {{101, 12}, {101, 24}, {120, 3}, {120, 0}, {206, 0},  {202, 4},
                                             {204, 5},  {102, 6},  {83, 9},  {197, 9}, {198, 25}, {100, 4}};
constexpr uint16_t MODIFIERS[] = {6, 10, 19, 49, 27, 28, 29, 30, 33, 34, 35, 36, 37};

class CProtectWorld : public CBenchEffectWorld {
  public:
    // A creature whose statistics count as built, with no effects yet.
    CGameSprite* Creature() {
        CGameSprite* sprite = Bare();
        sprite->m_derivedStatsReady = 1;
        return sprite;
    }
    static void Give(CGameSprite* sprite, uint16_t opcode, int32_t param1, int32_t param2) {
        Item_effect_st block;
        CGameEffect::ClearItemEffect(&block, opcode);
        CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
        effect->m_param1 = param1;
        effect->m_param2 = param2;
        effect->m_resource = CResRef("SPWI999");
        effect->m_timing = CGameEffect::EFFECTTYPE_EQUIPED;
        sprite->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
    }
};

void ProtectionRebuild(benchmark::State& state) {
    CProtectWorld world;
    CGameSprite* sprite = world.Creature();
    for (int i = 0; i < EFFECTS; ++i) {
        if (i < PROTECTIONS) {
            const auto& protection = PROTECTION_OPCODES[i % std::size(PROTECTION_OPCODES)];
            CProtectWorld::Give(sprite, static_cast<uint16_t>(protection[0]), 3, protection[1]);
        } else {
            CProtectWorld::Give(sprite, MODIFIERS[i % std::size(MODIFIERS)], 1, 0);
        }
    }
    CProtectWorld::Rebuild(sprite);
    std::vector<CGameEffectBase> records(EFFECTS);
    CBenchRatio ratio;
    bool rebuilt = true;
    for (auto _ : state) {
        // Emptied here, so that only a rebuild that ran fills them again.
        sprite->m_derivedStats.m_weaponImmunities.ClearAll();
        sprite->m_derivedStats.m_cImmunitiesEffect.ClearAll();
        ratio.MeasuredBatched([&] { CProtectWorld::Rebuild(sprite); });
        const CDerivedStats& stats = sprite->m_derivedStats;
        rebuilt = rebuilt && sprite->m_equippedEffects.GetCount() == EFFECTS &&
                  stats.m_cImmunitiesEffect.Entries().size() == 4 && stats.m_weaponImmunities.GetCount() == 4 &&
                  stats.m_cImmunitiesSpell.m_entries.size() == 2 && stats.m_cBounceEffect.Entries().size() == 2;
        ratio.Reference([&] {
            size_t at = 0;
            CBenchEffectWorld::CopyRecords(sprite->m_equippedEffects, records, at);
            benchmark::DoNotOptimize(records.data());
        });
    }
    if (!rebuilt) {
        state.SkipWithError("a rebuild did not fill the protection lists");
        return;
    }
    ratio.Report(state, "ratio_to_record_copies");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
}

void SpellAdmission(benchmark::State& state) {
    CProtectWorld world;
    CGameSprite* target = world.Creature();
    CGameSprite* caster = world.Creature();
    // Twenty entries of every list the spell meets, none of them its own.
    for (int i = 0; i < ENTRIES; ++i) {
        CProtectWorld::Give(target, 101, 0, 100 + i);
        CProtectWorld::Give(target, 198, 0, 100 + i);
        CProtectWorld::Give(target, 83, 0, 50 + i);
        CProtectWorld::Give(target, 197, 0, 50 + i);
        CProtectWorld::Give(target, 202, 0, 20 + i);
        CProtectWorld::Give(target, 204, 0, 20 + i);
        CProtectWorld::Give(target, 206, 0, 0);
        CProtectWorld::Give(target, 207, 0, 0);
    }
    CProtectWorld::Rebuild(target);
    std::vector<CGameEffect*> spell;
    for (int i = 0; i < SPELL_EFFECTS; ++i) {
        CGameEffect record;
        record.m_opcode = 9;
        record.m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
        record.m_power = 3;
        record.m_school = 2;
        record.m_projectile = 7;
        record.m_sourceType = 1;
        record.m_sourceRes = "SPWI304";
        CGameEffect* effect = CGameEffect::DecodeEffectFromBase(&record);
        effect->m_sourceId = caster->m_id;
        spell.push_back(effect);
    }
    std::vector<CGameEffectBase> records(SPELL_EFFECTS);
    CBenchRatio ratio;
    bool admitted = true;
    for (auto _ : state) {
        int accepted = 0;
        ratio.MeasuredBatched([&] {
            accepted = 0;
            for (CGameEffect* effect : spell) {
                uint8_t death = 1, wands = 1, polymorph = 1, breath = 1, save = 1, resist = 99, probability = 0;
                accepted += effect->CheckAdd(target, death, wands, polymorph, breath, save, resist, probability);
            }
        });
        admitted = admitted && accepted == SPELL_EFFECTS && target->m_bounceList.IsEmpty();
        ratio.Reference([&] {
            for (int i = 0; i < SPELL_EFFECTS; ++i)
                std::memcpy(&records[i], static_cast<const CGameEffectBase*>(spell[i]), sizeof(CGameEffectBase));
            benchmark::DoNotOptimize(records.data());
        });
    }
    for (CGameEffect* effect : spell)
        delete effect;
    if (!admitted) {
        state.SkipWithError("the spell was not admitted");
        return;
    }
    ratio.Report(state, "ratio_to_record_copies");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
}

void WeaponCheck(benchmark::State& state) {
    CSelectiveWeaponTypeList overrides;
    CImmunitiesWeapon immunities;
    struct CPlain {
        uint32_t flags, mask, enchantment;
    };
    std::vector<CPlain> plainOverrides;
    std::vector<CPlain> plainImmunities;
    for (int i = 0; i < WEAPON_ENTRIES; ++i) {
        CSelectiveWeaponType entry;
        entry.m_type = CAIObjectType(0, 0, static_cast<uint8_t>(i + 1), 0, 0, 0, 0);
        entry.m_override.m_flags = 0x2u << (i % 4);
        entry.m_override.m_enchantment = static_cast<uint32_t>(i);
        overrides.Add(entry);
        plainOverrides.push_back({entry.m_override.m_flags, 0, entry.m_override.m_enchantment});
        CWeaponIdentification immunity;
        immunity.m_flagMask = 0x100;
        immunity.m_enchantment = static_cast<uint32_t>(i);
        immunities.Add(immunity);
        plainImmunities.push_back({0, 0x100, immunity.m_enchantment});
    }
    // The target is of race 3: the third override applies (enchantment 2), and immunity 2 stops it.
    const CAIObjectType target(255, 1, 3, 2, 0, 1, 0);
    CBenchRatio ratio;
    bool judged = true;
    for (auto _ : state) {
        int stopped = 0;
        ratio.MeasuredBatched([&] {
            CWeaponIdentification weapon;
            weapon.m_itemType = 20;
            overrides.OverrideWeaponType(target, 1, 20, weapon);
            stopped = immunities.OnList(weapon);
            benchmark::DoNotOptimize(stopped);
        });
        judged = judged && stopped == 1;
        int plainStopped = 0;
        ratio.Reference([&] {
            uint32_t flags = 0, enchantment = 0;
            for (int i = 0; i < WEAPON_ENTRIES; ++i)
                if (i + 1 == target.m_race) {
                    flags |= plainOverrides[i].flags;
                    enchantment = std::max(enchantment, plainOverrides[i].enchantment);
                }
            for (const CPlain& immunity : plainImmunities)
                if ((flags & immunity.mask) == 0 && enchantment <= immunity.enchantment) {
                    plainStopped = 1;
                    break;
                }
            benchmark::DoNotOptimize(plainStopped);
        });
        judged = judged && plainStopped == 1;
    }
    if (!judged) {
        state.SkipWithError("the overridden weapon was not stopped");
        return;
    }
    ratio.Report(state, "ratio_to_plain_loop");
}

} // namespace

BENCHMARK(ProtectionRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(SpellAdmission)->Unit(benchmark::kMicrosecond);
BENCHMARK(WeaponCheck)->Unit(benchmark::kNanosecond);
