// The combat numbers of a rebuild: each hand's to-hit and damage bonuses and their texts, the
// attacks code with the off hand, unarmed fighting and haste, the fighting styles, and the damage
// range and the style text the screens read.
#include "CombatTest.h"

#include <gtest/gtest.h>

#include "effect/cgameeffect.h"

namespace {

using D = CDerivedStats;
constexpr int SLOT_WEAPON = CGameSpriteEquipment::SLOT_WEAPON;
constexpr int SLOT_SHIELD = CGameSpriteEquipment::SLOT_SHIELD;
constexpr int SLOT_FIST = CGameSpriteEquipment::SLOT_FIST;

class CombatStats : public CCombatTest {
  protected:
    void ServeRuleTables() override {
        CCombatTest::ServeRuleTables();
        // Proficiency 2 hits 1 better and deals 2 more, 3 hits 2 and deals 3.
        Serve2DA("WSPECIAL", C2DAWriter("0", {"HIT", "DAMAGE"})
                                 .Row("0", {"0", "0"})
                                 .Row("1", {"0", "0"})
                                 .Row("2", {"1", "2"})
                                 .Row("3", {"2", "3"})
                                 .Text());
        C2DAWriter strength("0", {"TO_HIT", "DAMAGE", "BEND", "WEIGHT"});
        for (int row = 0; row <= 25; ++row)
            strength.Row(std::to_string(row), {row == 18 ? "1" : "0", row == 18 ? "2" : "0", "0", "0"});
        Serve2DA("STRMOD", strength.Text());
        C2DAWriter extra("0", {"TO_HIT", "DAMAGE", "BEND", "WEIGHT"});
        for (int row = 0; row <= 100; ++row)
            extra.Row(std::to_string(row), {row == 50 ? "2" : "0", row == 50 ? "3" : "0", "0", "0"});
        Serve2DA("STRMODEX", extra.Text());
        C2DAWriter dexterity("0", {"REACTION", "MISSILE", "AC"});
        for (int row = 0; row <= 25; ++row)
            dexterity.Row(std::to_string(row), {"0", row == 17 ? "2" : "0", "0"});
        Serve2DA("DEXMOD", dexterity.Text());
        // Each style's level-0 row deals a damage of its own, so the row read shows.
        Serve2DA("STYLBONU", C2DAWriter("0", {"DAMAGE_RIGHT", "DAMAGE_LEFT", "THAC0_RIGHT", "THAC0_LEFT", "AC_BASE",
                                              "AC_MISSILE", "SPEED", "CRITICALROLL"})
                                 .Row("TWOHANDED-0", {"1", "0", "0", "0", "0", "0", "0", "0"})
                                 .Row("SWORDANDSHIELD-0", {"2", "0", "0", "0", "-1", "-2", "0", "0"})
                                 .Row("SINGLEWEAPON-0", {"3", "0", "0", "0", "0", "0", "1", "1"})
                                 .Row("TWOWEAPON-0", {"4", "5", "-2", "4", "0", "0", "0", "0"})
                                 .Text());
        Serve2DA("CLSWPBON", C2DAWriter("0", {"GETS_PROF_APR", "UNARMED_DIVISOR", "ZERO_SKILL_THAC0"})
                                 .Row("FIGHTER", {"1", "0", "2"})
                                 .Row("MONK", {"0", "3", "-3"})
                                 .Text());
        // Row = proficiency level, column = level - 1: a fighter of level 1 with proficiency 2
        // gets one more attack.
        Serve2DA("WSPATCK", C2DAWriter("0", {"L1"}).Row("P0", {"0"}).Row("P1", {"0"}).Row("P2", {"1"}).Text());
    }

    void SetUp() override {
        CCombatTest::SetUp();
        sprite = Fighter(CPoint(10, 10));
    }

    // A weapon of one ability served under a name of its own, in the first weapon slot and
    // selected (or in another slot).
    CItem* Weapon(const CItemAbility& ability, uint32_t flags = 0, uint16_t type = 20, int slot = SLOT_WEAPON,
                  uint8_t proficiency = 90) {
        CItemFile file;
        file.type = type;
        file.flags = flags;
        file.proficiency = proficiency;
        file.abilities = {ability};
        const std::string name = "CST" + std::to_string(++m_items);
        ServeItemFile(name.c_str(), file);
        CItem* item = Give(sprite, slot, name.c_str());
        if (slot == SLOT_WEAPON) Wield(sprite, SLOT_WEAPON);
        return item;
    }
    int32_t At(short id) const { return sprite->m_derivedStats.GetAtOffset(id); }
    void Set(short id, int32_t value) { sprite->m_derivedStats.SetAtOffset(id, value); }
    std::string Text(const CString& text) const { return std::string(static_cast<const char*>(text)); }

    CGameSprite* sprite = nullptr;
    int m_items = 0;
};

TEST_F(CombatStats, AnAutomaticHitBonusCountsNothingYetItsTextShowsTheRawValue) {
    CItemAbility autohit = Melee(1, 6);
    autohit.toHitBonus = CGameSprite::THAC0_BONUS_AUTOHIT;
    Weapon(autohit);
    sprite->CheckCombatStats();
    EXPECT_EQ(At(D::OFFSET_THAC0BONUSRIGHT), 0);
    EXPECT_EQ(Text(sprite->m_toHitTextRight).rfind("+Weapon Bonus 32767", 0), 0u) << Text(sprite->m_toHitTextRight);

    // An ordinary bonus counts, and the effects' bonus stands in the text before the total.
    CItemAbility plain = Melee(1, 6);
    plain.toHitBonus = 3;
    Weapon(plain);
    Set(D::OFFSET_THAC0BONUSRIGHT, 1);
    sprite->CheckCombatStats();
    EXPECT_EQ(At(D::OFFSET_THAC0BONUSRIGHT), 1 + 3);
    EXPECT_NE(Text(sprite->m_toHitTextRight).find("+Effects 1"), std::string::npos);
}

TEST_F(CombatStats, EveryToHitSourceAddsToTheMainHandAndItsText) {
    CItemAbility ability = Melee(1, 8);
    ability.flags = 0x1; // the Strength bonuses
    ability.toHitBonus = 1;
    Weapon(ability);
    Set(90, 3);                  // proficiency 3: hits 2 better, deals 3 more
    Set(D::OFFSET_STR, 18);      // to-hit 1, damage 2 (not in these totals)
    Set(D::OFFSET_STREXTRA, 50); // to-hit 2
    Set(D::OFFSET_MELEETHAC0BONUS, 4);
    Set(D::OFFSET_MELEEDAMAGEBONUS, 5);
    Set(D::OFFSET_MISSILETHAC0BONUS, 100); // not for a melee ability
    sprite->CheckCombatStats();
    EXPECT_EQ(At(D::OFFSET_THAC0BONUSRIGHT), 1 + 2 + 1 + 2 + 4);
    EXPECT_EQ(At(D::OFFSET_DAMAGEBONUSRIGHT), 3 + 5 + 3) << "proficiency, melee bonus, single-weapon style";
    EXPECT_EQ(Text(sprite->m_toHitTextRight),
              "+Weapon Bonus 1+Proficiency 2+STR 1+STREX 2+Melee bonus 4+Racial 0+Effects 0");
    EXPECT_EQ(Text(sprite->m_damageTextRight).rfind("+Proficiency 3+Melee bonus 5+Effects 0 +", 0), 0u)
        << Text(sprite->m_damageTextRight);

    // Without proficiency the class's penalty counts; a ranged shot takes Dexterity and the
    // missile bonuses and no melee bonus.
    CItemAbility shot = Melee(1, 6, 0, 4);
    shot.type = 2;
    Weapon(shot, 0, 20, SLOT_WEAPON, 91);
    sprite->m_liveTypeAI.m_class = 2; // FIGHTER's row: 2 worse without skill
    Set(D::OFFSET_DEX, 17);
    Set(D::OFFSET_MISSILETHAC0BONUS, 1);
    Set(D::OFFSET_MISSILEDAMAGEBONUS, 2);
    Set(D::OFFSET_THAC0BONUSRIGHT, 0);
    Set(D::OFFSET_DAMAGEBONUSRIGHT, 0);
    sprite->CheckCombatStats();
    EXPECT_EQ(At(D::OFFSET_THAC0BONUSRIGHT), -2 + 2 + 1);
    EXPECT_EQ(At(D::OFFSET_DAMAGEBONUSRIGHT), 2) << "no style for a ranged ability";
    EXPECT_EQ(Text(sprite->m_toHitTextRight), "+Weapon Bonus 0+Proficiency -2+Dex 2+Missile 1+Racial 0+Effects 0");
}

TEST_F(CombatStats, AnOffHandWeaponAddsAnAttackWithinTheCodes) {
    CItem* off = Weapon(Melee(1, 6), 0, 20, SLOT_SHIELD);
    struct Case {
        int16_t before;
        int16_t after;
    };
    for (const Case& c : {Case{1, 2}, Case{4, 5}, Case{5, 5}, Case{6, 7}, Case{7, 8}, Case{9, 10}, Case{10, 5}}) {
        Set(D::OFFSET_NUMBEROFATTACKS, c.before);
        sprite->CheckCombatStatsWeapon(off, 1);
        EXPECT_EQ(At(D::OFFSET_NUMBEROFATTACKS), c.after) << c.before;
    }
    // No attacks stay none, and an equipped effect that sets the count wins.
    Set(D::OFFSET_NUMBEROFATTACKS, 0);
    sprite->CheckCombatStatsWeapon(off, 1);
    EXPECT_EQ(At(D::OFFSET_NUMBEROFATTACKS), 0);
    CGameEffectBase base{};
    base.m_opcode = 1;
    base.m_param1 = 3;
    base.m_param2 = 3;
    base.m_timing = CGameEffect::EFFECTTYPE_EQUIPED;
    sprite->m_equippedEffects.AddTail(CGameEffect::DecodeEffectFromBase(&base));
    Set(D::OFFSET_NUMBEROFATTACKS, 1);
    sprite->CheckCombatStatsWeapon(off, 1);
    EXPECT_EQ(At(D::OFFSET_NUMBEROFATTACKS), 3);
}

TEST_F(CombatStats, UnarmedAttacksFollowTheLevelOverTheClassDivisor) {
    sprite->m_liveTypeAI.m_class = 20; // MONK: divisor 3
    CItem* hands = Weapon(Melee(1, 6), 0, 28, SLOT_WEAPON, 115);
    struct Case {
        int level;
        int16_t before;
        int16_t after;
    };
    // Level 9: q = 3, two and a half more (w = -2); level 8: q = 2, one more; level 30 counts
    // as 20: q = 6, three more; level 2: q = 0, none.
    for (const Case& c : {Case{9, 1, 8}, Case{9, 6, 2}, Case{8, 1, 2}, Case{30, 1, 4}, Case{2, 1, 1}}) {
        Set(D::OFFSET_LEVEL1, c.level);
        Set(115, 1);
        Set(D::OFFSET_NUMBEROFATTACKS, c.before);
        sprite->CheckCombatStatsWeapon(hands, 0);
        EXPECT_EQ(At(D::OFFSET_NUMBEROFATTACKS), c.after) << "level " << c.level << ", code " << c.before;
    }
    // A weapon of another type gets no unarmed attacks.
    CItem* sword = Weapon(Melee(1, 6), 0, 20, SLOT_WEAPON, 115);
    Set(D::OFFSET_LEVEL1, 9);
    Set(D::OFFSET_NUMBEROFATTACKS, 1);
    sprite->CheckCombatStatsWeapon(sword, 0);
    EXPECT_EQ(At(D::OFFSET_NUMBEROFATTACKS), 1);

    // A fighter's specialisation gives its attacks from the attacks table.
    sprite->m_liveTypeAI.m_class = 2;
    Set(D::OFFSET_LEVEL1, 1);
    Set(115, 2);
    Set(D::OFFSET_NUMBEROFATTACKS, 1);
    sprite->CheckCombatStatsWeapon(sword, 0);
    EXPECT_EQ(At(D::OFFSET_NUMBEROFATTACKS), 2);
}

TEST_F(CombatStats, HasteChangesTheAttacksCodeByItsKind) {
    struct Case {
        int16_t code;
        int16_t animationOnly;
        int16_t plain;
    };
    const Case cases[] = {{1, 6, 1}, {2, 1, 7}, {3, 7, 2}, {4, 2, 8}, {5, 8, 3},
                          {6, 6, 6}, {7, 1, 1}, {8, 7, 7}, {9, 2, 2}, {10, 8, 8}};
    sprite->m_derivedStats.SetGeneralState(CGameSprite::STATE_HASTED);
    for (const Case& c : cases) {
        Set(D::OFFSET_ANIMATIONONLYHASTE, 0);
        Set(D::OFFSET_NUMBEROFATTACKS, c.code);
        sprite->CheckCombatStatsHaste();
        EXPECT_EQ(At(D::OFFSET_NUMBEROFATTACKS), c.plain) << "plain haste, code " << c.code;
        Set(D::OFFSET_ANIMATIONONLYHASTE, 1);
        Set(D::OFFSET_NUMBEROFATTACKS, c.code);
        sprite->CheckCombatStatsHaste();
        EXPECT_EQ(At(D::OFFSET_NUMBEROFATTACKS), c.animationOnly) << "animation-only haste, code " << c.code;
    }
    Set(D::OFFSET_IMPROVEDHASTE, 1);
    Set(D::OFFSET_NUMBEROFATTACKS, 2);
    sprite->CheckCombatStatsHaste();
    EXPECT_EQ(At(D::OFFSET_NUMBEROFATTACKS), 2) << "improved haste leaves the code";
    Set(D::OFFSET_IMPROVEDHASTE, 0);
    sprite->m_derivedStats.SetGeneralState(0);
    sprite->CheckCombatStatsHaste();
    EXPECT_EQ(At(D::OFFSET_NUMBEROFATTACKS), 2) << "not hasted";
}

TEST_F(CombatStats, TheStyleFollowsTheHandsAndAppliesItsBonuses) {
    struct Case {
        const char* what;
        uint32_t flags;
        const char* offhand; // nullptr: empty
        int damage;
    };
    CItemFile offWeapon;
    offWeapon.type = 20;
    offWeapon.abilities = {Melee(1, 4)};
    ServeItemFile("CSTOFF", offWeapon);
    for (const Case& c : {Case{"two-handed", 0x2, nullptr, 1}, Case{"sword and shield", 0, SHIELD, 2},
                          Case{"single weapon", 0, nullptr, 3}, Case{"two weapons", 0, "CSTOFF", 4}}) {
        Weapon(Melee(1, 8), c.flags);
        delete sprite->m_equipment.m_items[SLOT_SHIELD];
        sprite->m_equipment.m_items[SLOT_SHIELD] = nullptr;
        if (c.offhand != nullptr) Give(sprite, SLOT_SHIELD, c.offhand);
        Set(D::OFFSET_DAMAGEBONUSRIGHT, 0);
        Set(D::OFFSET_ARMORCLASS, 5);
        Set(D::OFFSET_ACMISSILEMOD, 0);
        Set(D::OFFSET_PHYSICALSPEED, 0);
        Set(D::OFFSET_THAC0BONUSLEFT, 0);
        sprite->m_derivedStats.m_criticalEntryList.ClearAll();
        sprite->CheckCombatStats();
        EXPECT_EQ(At(D::OFFSET_DAMAGEBONUSRIGHT), c.damage) << c.what;
        EXPECT_NE(Text(sprite->m_damageTextRight).find(" +: +" + std::to_string(c.damage)), std::string::npos)
            << c.what << ": " << Text(sprite->m_damageTextRight);
        if (c.damage == 2) {
            EXPECT_EQ(At(D::OFFSET_ARMORCLASS), 4);
            EXPECT_EQ(At(D::OFFSET_ACMISSILEMOD), -2);
        }
        if (c.damage == 3) {
            EXPECT_EQ(At(D::OFFSET_PHYSICALSPEED), -1);
            ASSERT_EQ(sprite->m_derivedStats.m_criticalEntryList.m_entries.size(), 1u);
            const CCriticalEntry& entry = sprite->m_derivedStats.m_criticalEntryList.m_entries[0];
            EXPECT_EQ(entry.m_value, 1);
            EXPECT_EQ(entry.m_hand, CCriticalEntry::HAND_ANY);
            EXPECT_EQ(entry.m_kind, CCriticalEntry::KIND_HIT);
        } else {
            EXPECT_TRUE(sprite->m_derivedStats.m_criticalEntryList.m_entries.empty()) << c.what;
        }
        if (c.damage == 4) {
            // THAC0_LEFT 4 takes 4 off the off hand's bonus and shows in the off-hand text only;
            // THAC0_RIGHT -2 reads +2 in the main hand's.
            EXPECT_EQ(At(D::OFFSET_THAC0BONUSLEFT), 0 - 4);
            EXPECT_EQ(Text(sprite->m_toHitTextLeft).substr(Text(sprite->m_toHitTextLeft).size() - 2), " 4");
            EXPECT_EQ(Text(sprite->m_toHitTextRight).substr(Text(sprite->m_toHitTextRight).size() - 3), " +2");
            EXPECT_EQ(At(D::OFFSET_DAMAGEBONUSLEFT), 5);
        }
    }
}

TEST_F(CombatStats, TheFistTakesNoStyleUnlessAWeaponIsInTheOtherHand) {
    CItemFile bigFist;
    bigFist.type = 28;
    bigFist.flags = 0x2;
    bigFist.abilities = {Melee(1, 2, 0, 2)};
    ServeItemFile("CSTFIST", bigFist);
    Give(sprite, SLOT_FIST, "CSTFIST");
    delete sprite->m_equipment.m_items[SLOT_WEAPON];
    sprite->m_equipment.m_items[SLOT_WEAPON] = nullptr;
    Wield(sprite, SLOT_FIST);
    sprite->CheckCombatStats();
    EXPECT_EQ(At(D::OFFSET_DAMAGEBONUSRIGHT), 0) << "a two-handed fist";

    Give(sprite, SLOT_FIST, FIST);
    Give(sprite, SLOT_SHIELD, SWORD);
    Set(D::OFFSET_DAMAGEBONUSRIGHT, 0);
    sprite->CheckCombatStats();
    EXPECT_EQ(At(D::OFFSET_DAMAGEBONUSRIGHT), 4) << "a fist with an off-hand weapon fights with two weapons";

    // Without a weapon the pass selects the fist, and the fist bonuses count.
    delete sprite->m_equipment.m_items[SLOT_SHIELD];
    sprite->m_equipment.m_items[SLOT_SHIELD] = nullptr;
    Wield(sprite, SLOT_WEAPON);
    Set(D::OFFSET_FISTTHAC0BONUS, 2);
    Set(D::OFFSET_THAC0BONUSRIGHT, 0);
    sprite->CheckCombatStats();
    EXPECT_EQ(sprite->m_equipment.m_selectedWeapon, SLOT_FIST);
    EXPECT_EQ(At(D::OFFSET_THAC0BONUSRIGHT), 2);
    EXPECT_NE(Text(sprite->m_toHitTextRight).find("+Fist bonus 2"), std::string::npos);
}

TEST_F(CombatStats, TheDamageRangeAddsStrengthAndTheDamageEffect) {
    CItemAbility ability = Melee(2, 4, 1);
    ability.flags = 0x1;
    Weapon(ability, 0x2, 20, SLOT_WEAPON, 0); // two-handed: TWOHANDED-0 adds 1 unless stripped below
    Stat(sprite, D::OFFSET_STR, 18);
    // The style's damage counts too: 2d4 + 1 + Strength 2 + style 1.
    EXPECT_EQ(sprite->GetMinDamage(0), 2 + 1 + 2 + 1);
    EXPECT_EQ(sprite->GetMaxDamage(0), 8 + 1 + 2 + 1);
    Set(111, 1); // a two-handed level without a row: no style bonus
    EXPECT_EQ(sprite->GetMinDamage(0), 5);
    EXPECT_EQ(sprite->GetMaxDamage(0), 11);
    CItemAbility weak = Melee(2, 4, 1);
    Weapon(weak, 0x2, 20, SLOT_WEAPON, 0);
    EXPECT_EQ(sprite->GetMaxDamage(0), 9) << "without the Strength flag";

    // No dice: the damage effect's dice and bonus; an immunity effect first hides it.
    CItemAbility byEffect = Melee(0, 0, 1);
    CEffectBlock damage;
    damage.opcode = 12;
    damage.param1 = 2;
    damage.diceCount = 3;
    damage.diceSize = 6;
    byEffect.effects = {damage};
    Weapon(byEffect, 0x2, 20, SLOT_WEAPON, 0);
    EXPECT_EQ(sprite->GetMinDamage(0), 3 + 2 + 1);
    EXPECT_EQ(sprite->GetMaxDamage(0), 18 + 2 + 1);
    CString line;
    EXPECT_EQ(sprite->ParseAbilityHeader("Axe", "d", sprite->m_equipment.m_items[SLOT_WEAPON], 0,
                                         sprite->m_equipment.m_items[SLOT_WEAPON]->GetAbility(0), line),
              1);
    EXPECT_EQ(Text(line), "\nAxe: 3d6 + 2");
    CEffectBlock immunity;
    immunity.opcode = 318;
    byEffect.effects = {immunity, damage};
    Weapon(byEffect, 0x2, 20, SLOT_WEAPON, 0);
    EXPECT_EQ(sprite->GetMaxDamage(0), 1);
    line = "kept";
    EXPECT_EQ(sprite->ParseAbilityHeader("Axe", "d", sprite->m_equipment.m_items[SLOT_WEAPON], 0,
                                         sprite->m_equipment.m_items[SLOT_WEAPON]->GetAbility(0), line),
              0);
    EXPECT_EQ(Text(line), "kept");

    // A hand-to-hand weapon fighting alone takes no single-weapon bonus in its range either.
    Weapon(Melee(1, 4), 0, 28, SLOT_WEAPON, 0);
    EXPECT_EQ(sprite->GetMaxDamage(0), 4);
    Weapon(Melee(1, 4), 0, 20, SLOT_WEAPON, 0);
    EXPECT_EQ(sprite->GetMaxDamage(0), 4 + 3) << "another weapon does";

    // Nothing selected: no range at all.
    delete sprite->m_equipment.m_items[SLOT_WEAPON];
    sprite->m_equipment.m_items[SLOT_WEAPON] = nullptr;
    EXPECT_EQ(sprite->GetMaxDamage(0), 0);
    EXPECT_EQ(sprite->GetTHAC0(), 0);
}

TEST_F(CombatStats, TheOffHandRangeUsesTheOffHandAbility) {
    Weapon(Melee(1, 8), 0, 20, SLOT_WEAPON, 0);
    CItemAbility dagger = Melee(1, 4, 1);
    Weapon(dagger, 0, 20, SLOT_SHIELD, 0);
    Set(D::OFFSET_DAMAGEBONUS, 1);
    // Two weapons: the off hand takes DAMAGE_LEFT 5.
    EXPECT_EQ(sprite->GetMinDamage(1), 1 + 1 + 5 + 1);
    EXPECT_EQ(sprite->GetMaxDamage(1), 4 + 1 + 5 + 1);
    EXPECT_EQ(sprite->GetMaxDamage(0), 8 + 4 + 1) << "the main hand takes DAMAGE_RIGHT 4";
}

TEST_F(CombatStats, THAC0ReadsTheActiveBlock) {
    Set(D::OFFSET_THAC0, 18);
    Set(D::OFFSET_THAC0BONUSRIGHT, 3);
    Set(D::OFFSET_THAC0BONUSLEFT, -2);
    Set(D::OFFSET_HITBONUS, 1);
    EXPECT_EQ(sprite->GetTHAC0(), 14);
    EXPECT_EQ(sprite->GetOffhandTHAC0(), 19);
}

TEST_F(CombatStats, TheStyleTextListsItsNonZeroBonuses) {
    const std::string text = Text(sprite->GetStyleBonus(114, 0));
    // Four non-zero columns, each on its line with its sign.
    EXPECT_EQ(text, ": +4\n: +5\n: -2\n: +4\n");
    EXPECT_EQ(Text(sprite->GetStyleBonus(115, 0)), "") << "no such style";
}

} // namespace
