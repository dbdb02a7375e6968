// Adding a spell's effects: a spell of 20 effects reaches 100 creatures whose every protection
// list and table is filled (none of them for this spell), so each effect passes every check of
// AddEffect and CheckAdd and meets the saving throw of CheckSave, which the creatures make.
// Reference: making the 2000 effect copies the deliveries hand over, which the measured rounds
// make too. Reports the ratio and the share of the 33 ms frame. Fails unless every effect was
// refused by the save (none listed) and every creature's spell roll carries its shown marker.
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

#include "BenchRatio.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int CREATURES = 100;
constexpr int EFFECTS = 20;
constexpr int32_t LEVEL = 3;
constexpr int FILLER = 4; // entries in every list

void Protect(CDerivedStats& stats) {
    for (int i = 0; i < FILLER; ++i) {
        const int32_t other = 100 + i;
        stats.m_cBounceProjectile.AddTail(other);
        stats.m_cBounceSchool.AddTail(other);
        stats.m_cBounceSecondaryType.AddTail(other);
        stats.m_cImmunitiesSchool.AddTail(other);
        stats.m_cImmunitiesSecondaryType.AddTail(other);
        stats.m_cBounceSpell.AddTail({CResRef("SPOTHER"), -1, 0});
        stats.m_cImmunitiesSpell.AddTail({CResRef("SPOTHER"), -1, 0});
        stats.m_cBounceSchoolDecrementing.AddTail({other, 3});
        stats.m_cBounceSecondaryTypeDecrementing.AddTail({other, 3});
        stats.m_cImmunitiesSchoolDecrementing.AddTail({other, 3});
        stats.m_cImmunitiesSecondaryTypeDecrementing.AddTail({other, 3});
        for (CImmunitiesEffect* list : {&stats.m_cBounceEffect, &stats.m_cImmunitiesEffect}) {
            CGameEffect record;
            record.m_opcode = 200 + i;
            auto* entry = CGameEffect::DecodeEffectFromBase(&record);
            entry->m_matchOpcodeOnly = 1;
            list->AddTail(entry);
        }
    }
    for (int level = 0; level < CImmunitiesSpellLevel::LEVELS; ++level) {
        if (level == LEVEL) continue;
        stats.m_cBounceSpellLevel.m_levels[level] = 1;
        stats.m_cImmunitiesSpellLevel.m_levels[level] = 1;
        stats.m_cBounceSpellLevelDecrementing.m_levels[level].m_active = 1;
        stats.m_cImmunitiesSpellLevelDecrementing.m_levels[level].m_active = 1;
        stats.m_cSpellTrapLevelDecrementing.m_levels[level].m_active = 1;
    }
    stats.SetAtOffset(CDerivedStats::OFFSET_SAVEVSSPELL, 5);
}

void AddSpellEffects(benchmark::State& state) {
    CTextResources resources;
    CKorvanQuorin app;
    app.m_pObjectGame = new CVanGame();
    std::vector<CGameSprite*> creatures;
    for (int i = 0; i < CREATURES; ++i) {
        auto* sprite = new CGameSprite();
        CGameObjectArray::Add(&sprite->m_id, sprite, 0);
        sprite->m_typeAI.m_enemyAlly = 128;
        sprite->m_derivedStatsReady = 1;
        Protect(sprite->m_derivedStats);
        for (int roll = 0; roll < 5; ++roll)
            sprite->m_rolls[roll] = 15;
        creatures.push_back(sprite);
    }
    auto* caster = new CGameSprite();
    CGameObjectArray::Add(&caster->m_id, caster, 0);
    std::vector<CGameEffect*> spell;
    for (int i = 0; i < EFFECTS; ++i) {
        CGameEffect record;
        record.m_opcode = 9;
        record.m_param1 = i;
        record.m_timing = CGameEffect::EFFECTTYPE_TIME;
        record.m_power = LEVEL;
        record.m_school = 2;
        record.m_secondaryType = 5;
        record.m_projectile = 7;
        record.m_sourceType = 1;
        record.m_sourceRes = "SPWI304";
        record.m_saveType = 0x1;
        record.m_flags = 0x1;
        CGameEffect* effect = CGameEffect::DecodeEffectFromBase(&record);
        if (effect == nullptr) continue;
        effect->m_sourceId = caster->m_id;
        spell.push_back(effect);
    }
    std::vector<CGameEffect*> copies(spell.size() * CREATURES);
    auto copy = [&] {
        size_t n = 0;
        for (int c = 0; c < CREATURES; ++c)
            for (CGameEffect* effect : spell)
                copies[n++] = effect->Copy();
    };
    CBenchRatio ratio;
    for (auto _ : state) {
        ratio.Measured([&] {
            copy();
            size_t n = 0;
            for (CGameSprite* creature : creatures)
                for (size_t e = 0; e < spell.size(); ++e)
                    creature->AddEffect(copies[n++], CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
        });
        ratio.Reference([&] {
            copy();
            for (CGameEffect* effect : copies)
                delete effect;
        });
        app.m_cMessageHandler.ClearMessages();
    }
    for (CGameSprite* creature : creatures) {
        if (!creature->m_timedEffects.IsEmpty() || (creature->m_rolls[4] & 0x80) == 0 || spell.size() != EFFECTS) {
            state.SkipWithError("an effect was not met by its saving throw");
            break;
        }
    }
    for (CGameEffect* effect : spell)
        delete effect;
    CGameObjectArray::Clean();
    ratio.Report(state, "ratio_to_copies");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
    state.SetItemsProcessed(state.iterations() * CREATURES * EFFECTS);
}

} // namespace

BENCHMARK(AddSpellEffects)->Unit(benchmark::kMillisecond);
