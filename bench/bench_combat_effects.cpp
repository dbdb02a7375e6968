// The combat modifiers in a rebuild and in an attack. CombatRebuild: one creature holding 70
// combat-modifier effects made by the factory (armour classes, attacks, THAC0, the to-hit and
// damage bonuses, critical entries, creature-type bonuses, enchantment and weapon-type overrides;
// while-equipped ones that stay listed) and a sword rebuilds its statistics, with the stat checks
// and the combat numbers that follow every rebuild, against the 33 ms frame; reference: copying
// its 70 effect records. WeaponOverridePerAttack: the weapon of one attack
// identified, overridden by the attacker's 20 override entries and tested against the target's 20
// weapon immunities; reference: copying the two lists' entries. Each fails unless its work gave
// the result the effects ask for.
#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cimmunitiesweapon.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

#include "BenchEffectWorld.h"
#include "BenchRatio.h"
#include "SpellWriter.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int EFFECTS = 70;
// The opcodes the effects cycle through with their second parameter: each an add (or an entry)
// of 1.
struct COpcodeMode {
    uint16_t opcode;
    uint8_t param2;
};
constexpr COpcodeMode OPCODES[] = {{0, 0},   {0, 1},   {0, 2},   {0, 4},   {0, 8},   {1, 0},   {54, 0},
                                   {73, 0},  {167, 0}, {278, 0}, {284, 0}, {285, 0}, {286, 0}, {288, 0},
                                   {289, 0}, {305, 0}, {306, 0}, {250, 0}, {332, 3}, {301, 0}, {362, 0},
                                   {178, 4}, {179, 4}, {344, 4}, {345, 1}};
constexpr uint16_t ARMOR_CLASS = 0;
constexpr uint16_t ENCHANTMENT = 344;
constexpr uint16_t OVERRIDE = 345;

class CCombatWorld : public CBenchEffectWorld {
  public:
    // A creature holding the 70 modifiers and wielding a sword (1d8, 2 to hit), its first pass
    // done.
    CGameSprite* Creature() {
        CGameSprite* sprite = Bare();
        for (int i = 0; i < EFFECTS; ++i) {
            const COpcodeMode& kind = OPCODES[i % std::size(OPCODES)];
            GiveEquipped(sprite, kind.opcode, 1, kind.param2);
        }
        CItemFile sword;
        sword.type = 20;
        CItemAbility swing;
        swing.type = 1;
        swing.diceCount = 1;
        swing.diceSize = 8;
        swing.toHitBonus = SWORD_TO_HIT;
        sword.abilities = {swing};
        const std::vector<unsigned char> bytes = WriteItem(sword);
        CTextResources::Serve("BSWORD", 1005,
                              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        sprite->m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON] = new CItem(CResRef("BSWORD"), 0, 0, 0, 0, 0);
        sprite->m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_WEAPON;
        sprite->m_equipment.m_selectedWeaponAbility = 0;
        Rebuild(sprite);
        return sprite;
    }
    static constexpr int16_t SWORD_TO_HIT = 2;
};

int Count(uint16_t opcode, uint8_t param2) {
    int count = 0;
    for (int i = 0; i < EFFECTS; ++i) {
        const COpcodeMode& kind = OPCODES[i % std::size(OPCODES)];
        count += kind.opcode == opcode && kind.param2 == param2 ? 1 : 0;
    }
    return count;
}

// Whether the creature's last rebuild resolved its modifiers: all listed, the armour-class bonus
// and the weapon overrides theirs.
bool Rebuilt(const CGameSprite* sprite) {
    return sprite->m_equippedEffects.GetCount() == EFFECTS &&
           sprite->m_bonusStats.GetAtOffset(CDerivedStats::OFFSET_ARMORCLASS) == -Count(ARMOR_CLASS, 0) &&
           static_cast<int>(sprite->m_derivedStats.m_selectiveWeaponTypes.m_entries.size()) ==
               Count(ENCHANTMENT, 4) + Count(OVERRIDE, 1);
}

void CombatRebuild(benchmark::State& state) {
    CCombatWorld world;
    CGameSprite* sprite = world.Creature();
    std::vector<CGameEffectBase> records(EFFECTS);
    CBenchRatio ratio;
    bool allRebuilt = true;
    bool combatNumbers = true;
    int32_t firstBonus = INT32_MIN;
    for (auto _ : state) {
        sprite->m_bonusStats.SetAtOffset(CDerivedStats::OFFSET_ARMORCLASS, 0);
        // The pass runs the stat checks after its rebuild, and the combat numbers end them.
        ratio.MeasuredBatched([&] { CBenchEffectWorld::Rebuild(sprite); });
        allRebuilt = allRebuilt && Rebuilt(sprite);
        // The sword's bonus joined what the effects gave, the same on every pass, and its line
        // leads the main hand's to-hit text.
        const int32_t bonus = sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_THAC0BONUSRIGHT);
        if (firstBonus == INT32_MIN) firstBonus = bonus;
        combatNumbers = combatNumbers && bonus == firstBonus && sprite->m_toHitTextRight.Find("+Weapon Bonus 2") == 0;
        ratio.Reference([&] {
            size_t at = 0;
            CBenchEffectWorld::CopyRecords(sprite->m_equippedEffects, records, at);
            benchmark::DoNotOptimize(records.data());
        });
    }
    if (!allRebuilt) {
        state.SkipWithError("a rebuild did not resolve the combat modifiers");
        return;
    }
    if (!combatNumbers) {
        state.SkipWithError("the combat numbers left out the sword");
        return;
    }
    ratio.Report(state, "ratio_to_record_copies");
    state.counters["share_of_33ms"] = state.counters["ms"] / 33.0;
}

constexpr int ENTRIES = 20;
constexpr uint16_t SWORD = 20;

void WeaponOverridePerAttack(benchmark::State& state) {
    // Overrides of other item types and slots, and one that makes every weapon magical; immunities
    // to other types, and one to every non-magical weapon, which the override gets past.
    CSelectiveWeaponTypeList overrides;
    CImmunitiesWeapon immunities;
    for (int i = 0; i < ENTRIES; ++i) {
        CSelectiveWeaponType entry;
        entry.m_slot = i == 0 ? -1 : 36 + i % 3;
        entry.m_override.m_itemType = static_cast<uint16_t>(i == 0 ? 0 : 21 + i);
        entry.m_override.m_flags = 0x40;
        entry.m_override.m_flagMask = 0x40;
        overrides.Add(entry);
        CWeaponIdentification immune;
        immune.m_itemType = static_cast<uint16_t>(i == ENTRIES - 1 ? 0 : 21 + i);
        immune.m_flagMask = 0x40;
        immune.m_enchantment = 3;
        immunities.Add(immune);
    }
    const CAIObjectType target(128, 1, 1, 2, 0, 1, 0x11);
    std::vector<CSelectiveWeaponType> overrideCopy(ENTRIES);
    std::vector<CWeaponIdentification> immunityCopy(ENTRIES);
    CBenchRatio ratio;
    bool allEffective = true;
    for (auto _ : state) {
        int effective = 0;
        ratio.MeasuredBatched([&] {
            CWeaponIdentification sword;
            sword.m_itemType = SWORD;
            overrides.OverrideWeaponType(target, 35, SWORD, sword);
            effective = immunities.OnList(sword) == 0 ? 1 : 0;
            benchmark::DoNotOptimize(effective);
        });
        allEffective = allEffective && effective == 1;
        ratio.Reference([&] {
            std::copy(overrides.m_entries.begin(), overrides.m_entries.end(), overrideCopy.begin());
            std::copy(immunities.m_entries.begin(), immunities.m_entries.end(), immunityCopy.begin());
            benchmark::DoNotOptimize(overrideCopy.data());
            benchmark::DoNotOptimize(immunityCopy.data());
        });
    }
    if (!allEffective) {
        state.SkipWithError("the overridden sword did not get past the immunities");
        return;
    }
    ratio.Report(state, "ratio_to_list_copies");
}

} // namespace

BENCHMARK(CombatRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(WeaponOverridePerAttack)->Unit(benchmark::kMicrosecond);
