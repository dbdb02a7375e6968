// The effect opcodes of a weapon round: the damage a hit deals against resistance, the non-lethal
// blow that puts to sleep, the end of invisibility and sanctuary, the proficiency levels, the
// first berserk stage and the factory's classes for them; and the weapon identities and lists.
#include "CombatTest.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "effect/cgameeffect_combat.h"
#include "effect/cimmunitiesweapon.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"

namespace {

// Each test starts with a new fighter at 30 of 40 hit points, so it has room both to lose hit
// points and to gain them. Hurt sends blows through AddEffect, while the stage and proficiency
// tests call ApplyEffect directly to see its result.
class CombatEffects : public CCombatTest {
  protected:
    void SetUp() override {
        CCombatTest::SetUp();
        victim = Fighter(CPoint(10, 10), 255);
        Stat(victim, CDerivedStats::OFFSET_MAXHITPOINTS, 40);
        victim->m_baseStats.m_hitPoints = 30;
    }
    // A damage effect of amount and type flags, applied at once as a message would apply it.
    void Hurt(int32_t amount, uint32_t type) {
        // Hurt hands the heap object to AddEffect and neither keeps nor deletes it.
        auto* effect = new CGameEffectDamage();
        effect->m_opcode = CGameEffectDamage::OPCODE;
        effect->m_param1 = amount;
        effect->m_param2 = static_cast<int32_t>(type);
        victim->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 0, 1);
    }
    CGameSprite* victim = nullptr;
};

TEST_F(CombatEffects, TheFactoryMakesTheCombatClasses) {
    // A copy must have the same dynamic class as its source, or it would act differently once
    // copied. The second check catches an opcode for which DecodeEffect yields the plain base
    // class, where comparing the copy alone would still pass.
    for (uint16_t opcode : {12, 136, 160, 233, 246, 333}) {
        Item_effect_st block;
        CGameEffect::ClearItemEffect(&block, opcode);
        CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(0, 0), -1, CPoint(0, 0), -1);
        CGameEffect* copy = effect->Copy();
        EXPECT_EQ(typeid(*copy), typeid(*effect)) << opcode;
        EXPECT_NE(typeid(*effect), typeid(CGameEffect)) << opcode;
        delete copy;
        delete effect;
    }
}

TEST_F(CombatEffects, DamageIsResistedByItsTypeAndRaisesTheDamageTrigger) {
    // Half of 10 is resisted, so 30 falls to 25. At -50 the same blow grows to 15, so 25 falls to
    // 10.
    Stat(victim, CDerivedStats::OFFSET_RESISTSLASHING, 50);
    Stat(victim, CDerivedStats::OFFSET_RESISTPIERCING, -50);
    Hurt(10, CGameEffectDamage::TYPE_SLASHING);
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 25);
    Hurt(10, CGameEffectDamage::TYPE_PIERCING);
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 10) << "a negative resistance adds to the blow";
    EXPECT_EQ(victim->m_bDisturbed, 1);
    int damaged = 0;
    // The trigger's integer carries the damage left after resistance, so the two blows add up to
    // 20 and not to the nominal 20 of two unresisted tens by type: 5 from the first, 15 from the
    // second.
    for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
        if (message->m_trigger.m_triggerId == CGameSprite::TRIGGER_DAMAGED) damaged += message->m_trigger.m_int1;
    EXPECT_EQ(damaged, 5 + 15);
    Stat(victim, CDerivedStats::OFFSET_RESISTCRUSHING, 100);
    // Clearing the queue leaves the third blow as the sole possible source of a trigger.
    DropMessages();
    Hurt(10, CGameEffectDamage::TYPE_CRUSHING);
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 10);
    EXPECT_TRUE(Queued<CMessageSetTrigger>().empty()) << "no damage, no trigger";
}

TEST_F(CombatEffects, AHugeBlowKillsInsteadOfWrappingToLife) {
    // The amount fits 32 bits but not 16: 2000000000 is 0x77359400, whose low word 0x9400 reads as
    // -27648 when signed. Subtracting that from 30 would leave 27678 hit points and a living
    // victim.
    Hurt(2000000000, CGameEffectDamage::TYPE_CRUSHING);
    EXPECT_LE(victim->m_baseStats.m_hitPoints, 0);
    EXPECT_NE(victim->m_baseStats.m_generalState & CGameSprite::STATE_DEAD, 0u);
}

TEST_F(CombatEffects, ANonLethalBlowThatWouldKillPutsToSleepInstead) {
    // 29 from 30 leaves 1, so this blow lands in full. The next 5 would reach -4; the hit points
    // stay at 1 and a sleep effect joins the timed list instead.
    Hurt(29, CGameEffectDamage::TYPE_NONLETHAL);
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 1);
    Hurt(5, CGameEffectDamage::TYPE_NONLETHAL);
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 1);
    EXPECT_TRUE(victim->m_timedEffects.IsTypeOnList(CGameEffectDamage::OPCODE_SLEEP, -1));
    EXPECT_EQ(victim->m_baseStats.m_generalState & CGameSprite::STATE_DEAD, 0u);
}

TEST_F(CombatEffects, ForceVisibleAndDispelSanctuaryEndTheirStates) {
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, 20);
    CGameEffect* invisible = CGameEffect::DecodeEffect(&block, CPoint(0, 0), -1, CPoint(0, 0), victim->m_id);
    invisible->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
    // The effect goes straight onto the list without being applied, so the state bit and the
    // sanctuary statistic are set by hand below.
    victim->m_timedEffects.AddTail(invisible);
    victim->m_derivedStats.SetGeneralState(CGameSprite::STATE_INVISIBLE);
    victim->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SANCTUARY, 1);
    for (uint16_t opcode : {CGameEffectForceVisible::OPCODE, CGameEffectDispelSanctuary::OPCODE}) {
        CGameEffect::ClearItemEffect(&block, opcode);
        victim->AddEffect(CGameEffect::DecodeEffect(&block, CPoint(0, 0), -1, CPoint(0, 0), victim->m_id),
                          CGameAIBase::EFFECT_LIST_TIMED, 0, 1);
    }
    EXPECT_EQ(victim->m_derivedStats.GetGeneralState() & CGameSprite::STATE_INVISIBLE, 0u);
    EXPECT_EQ(victim->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_SANCTUARY), 0);
    // An empty list also shows that neither of the two ending effects stayed behind.
    EXPECT_TRUE(victim->m_timedEffects.IsEmpty()) << "the invisibility effect is gone";
}

TEST_F(CombatEffects, TheFirstBerserkStageStrengthensOnceAndMarksTheStage) {
    CGameEffectBerserkStage1 stage;
    stage.m_opcode = CGameEffectBerserkStage1::OPCODE;
    stage.m_param2 = 1;
    Stat(victim, CDerivedStats::OFFSET_THAC0, 15);
    // The stage adds 15 to both values: 30 becomes 45 and the maximum 40 becomes 55.
    stage.ApplyEffect(victim);
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 45);
    EXPECT_EQ(victim->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS), 55);
    // The next rebuild starts from the file's block again.
    victim->m_derivedStats.Reload(&victim->m_baseStats, nullptr, nullptr);
    // Applying the same object again must raise the reloaded maximum from 40 to 55 once more, yet
    // leave the current 45 alone, as that value survives the reload. THAC0 likewise goes from a
    // restored 15 to 14, not 13.
    stage.ApplyEffect(victim);
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 45) << "the current hit points rise once";
    EXPECT_EQ(victim->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS), 55);
    EXPECT_EQ(victim->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_THAC0), 14);
    EXPECT_EQ(victim->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_DAMAGEBONUS), 1);
    EXPECT_EQ(victim->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_BERSERKSTAGE1), 1);
    EXPECT_TRUE(victim->IsOnPortraitIconList(CGameEffectBerserkStage1::PORTRAIT_ICON));
}

TEST_F(CombatEffects, ProficiencyEffectsSetOnlyProficiencyStatistics) {
    auto* effect = new CGameEffectProficiency();
    effect->m_opcode = CGameEffectProficiency::OPCODE;
    effect->m_timing = CGameEffect::EFFECTTYPE_MORETHANPERMANENT;
    effect->m_param1 = 0x1A;
    effect->m_param2 = CDerivedStats::OFFSET_PROFICIENCYAXE;
    EXPECT_EQ(effect->ApplyEffect(victim), 1);
    EXPECT_EQ(victim->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_PROFICIENCYAXE), 0x1A);
    // Strength is no proficiency, so the write must be refused; 99 would show up in the statistic
    // if it were not.
    effect->m_param2 = CDerivedStats::OFFSET_STR;
    effect->m_param1 = 99;
    effect->ApplyEffect(victim);
    EXPECT_NE(victim->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_STR), 99);
    // The high word 1 selects the bonus form and the low word still names the statistic. A return
    // of 1 is what matters here.
    effect->m_param2 = 0x10000 | CDerivedStats::OFFSET_STR;
    EXPECT_EQ(effect->ApplyEffect(victim), 1) << "the bonus form naming no proficiency lets the list go on";
    // The effect never joined a list, so the test still owns it.
    delete effect;
}

TEST(WeaponIdentification, PatternsMatchByTypeMaskedFlagsAndEnchantment) {
    CWeaponIdentification weapon;
    weapon.m_itemType = 20;
    weapon.m_flags = 0x100 | 0x1;
    weapon.m_enchantment = 2;
    // A pattern left at its defaults puts no condition on type or flags, so it matches type 20
    // with flags 0x101. Its enchantment is a ceiling: 2 passes against 2 but not against 1.
    CWeaponIdentification any;
    any.m_enchantment = 2;
    EXPECT_TRUE(weapon.OfType(any));
    any.m_enchantment = 1;
    EXPECT_FALSE(weapon.OfType(any)) << "enchantment 2 gets past an immunity to 1";
    CWeaponIdentification unmagical;
    // Only bits in the mask are compared. The weapon has 0x100 set and the pattern first does not;
    // once it does, the weapon's extra bit 0x1 lies outside the mask and changes nothing.
    unmagical.m_flagMask = 0x100;
    unmagical.m_enchantment = 5;
    EXPECT_FALSE(weapon.OfType(unmagical)) << "bit 0x100 must agree";
    unmagical.m_flags = 0x100;
    EXPECT_TRUE(weapon.OfType(unmagical)) << "other bits are ignored";
    CWeaponIdentification axes;
    axes.m_itemType = 25;
    axes.m_enchantment = 5;
    EXPECT_FALSE(weapon.OfType(axes));

    // A merge between types 20 and 25 is refused whole, so not even the higher enchantment 5 is
    // taken over.
    CWeaponIdentification merged = weapon;
    merged += axes;
    EXPECT_EQ(merged, weapon) << "types that differ do not merge";
    // With no type of its own the boost can merge: flags are joined as 0x101 | 0x2 = 0x103, and
    // the enchantment becomes 4, not the sum 6.
    CWeaponIdentification boost;
    boost.m_flags = 0x2;
    boost.m_enchantment = 4;
    merged += boost;
    EXPECT_EQ(merged.m_flags, 0x103u);
    EXPECT_EQ(merged.m_enchantment, 4u);
}

TEST(WeaponIdentification, ImmunityListsTravelAsSixteenByteRecords) {
    CImmunitiesWeapon list;
    // The pointer starts non-null and is never read through, so the null seen afterwards must have
    // been written by Marshal.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(1);
    EXPECT_EQ(list.Marshal(&bytes), 0u);
    EXPECT_EQ(bytes, nullptr);
    // Each field gets a different value in each entry, so swapped fields or a changed order would
    // break the comparison after the round trip.
    for (uint32_t n = 1; n <= 3; ++n) {
        CWeaponIdentification entry;
        entry.m_itemType = static_cast<uint16_t>(n);
        entry.m_flags = 0x10 * n;
        entry.m_flagMask = 0x100 * n;
        entry.m_enchantment = n;
        list.Add(entry);
    }
    const uint32_t size = list.Marshal(&bytes);
    ASSERT_EQ(size, 48u);
    std::vector<uint8_t> padded(bytes, bytes + size);
    // 55 bytes hold three whole records of 16 and 7 left over.
    padded.resize(size + 7, 0xEE);
    CImmunitiesWeapon copy;
    copy.Unmarshal(padded.data(), static_cast<uint32_t>(padded.size()));
    EXPECT_EQ(copy, list) << "a remainder is ignored";
    CImmunitiesWeapon shortList;
    // One byte short of a record must yield no entry at all.
    shortList.Unmarshal(bytes, 15);
    EXPECT_TRUE(shortList.IsEmpty());
    // Marshal leaves the array to its caller, who releases it with delete[].
    delete[] bytes;
}

} // namespace
