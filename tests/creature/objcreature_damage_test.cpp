// The damage of a hit: the dice and the flag that they deal damage, luck on the dice, backstab
// and its order against the critical, sneak attack, the 16-bit ceiling, the damage type, and the
// resistance queries of the weapon triggers.
#include "CombatTest.h"

#include <gtest/gtest.h>

#include "effect/cgameeffect_combat.h"

namespace {

// Computes single weapon hits through CGameSprite::Damage and compares the amount, the damage type
// and the text breakdown left on the striking creature. Each test serves a weapon built for its
// case, sets statistics directly on the two fighters, fixes the dice with Dice and then calls
// Strike. Strike keeps a copy of the effect's base part in last, so the opcode and type can be
// read after the effect is deleted. Dice values count from zero, so a draw of 1 is a face of 2. A
// derived fixture adds the two rule tables that the sneak attack reads.
constexpr int SLOT_WEAPON = CGameSpriteEquipment::SLOT_WEAPON;

class Damage : public CCombatTest {
  protected:
    void SetUp() override {
        CCombatTest::SetUp();
        attacker = Fighter(CPoint(10, 10));
        defender = Fighter(CPoint(11, 10), 255);
    }
    // A weapon of one melee ability, each served under a name of its own.
    CItem* Weapon(const CItemAbility& ability, uint32_t notUsableBy = 0) {
        // The counter in the name matters because the tests ask for several weapons with different
        // abilities: a repeated name could find the item data served before. Each weapon goes to
        // the same slot, SLOT_WEAPON + 1, so a test has one weapon in play at a time.
        CItemFile file;
        file.type = 20;
        file.notUsableBy = notUsableBy;
        file.abilities = {ability};
        const std::string name = "TEST" + std::to_string(++m_weapons);
        ServeItemFile(name.c_str(), file);
        return Give(attacker, SLOT_WEAPON + 1, name.c_str());
    }
    int m_weapons = 0;
    // The damage of one hit from behind the target (or facing it with front).
    int32_t Strike(CItem* weapon, int critical = 0, bool front = false) {
        // The target faces 0 and Damage is also given facing 0, so direction 1 lies one step from
        // its back and counts as behind. Direction 8 is half of the sixteen directions away, the
        // full front.
        defender->m_nDirection = 0;
        const int16_t direction = front ? 8 : 1;
        CGameEffect* effect =
            attacker->Damage(weapon, nullptr, 0, critical, *defender->GetAIType(), 0, direction, defender, 0);
        // The assignment slices the effect to its base fields. It has to come before the delete,
        // since Strike owns the effect that Damage returns and frees it here.
        last = *effect;
        const int32_t amount = effect->m_param1;
        delete effect;
        return amount;
    }
    CGameSprite* attacker = nullptr;
    CGameSprite* defender = nullptr;
    CGameEffectBase last{};
};

TEST_F(Damage, DiceOfSizeZeroRollOneEachWithoutCountingAsDamage) {
    // Three dice of size 0 give 3. The damage bonus of 5 and the berserk state are set to show
    // that neither is added when the dice have no size.
    CItem* weapon = Weapon(Melee(3, 0));
    attacker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_DAMAGEBONUS, 5);
    attacker->m_derivedStats.SetGeneralState(CGameSprite::STATE_BERSERK);
    EXPECT_EQ(Strike(weapon), 3) << "no bonus, berserk or strength without the damage flag";
    // The first 30 characters fix the roll and the order of the opening terms. The minimum is
    // searched for on its own, so the terms between them can change without failing this.
    EXPECT_EQ(attacker->m_lastDamageBreakdown.Left(30), CString("Roll:3  +Hand bonus:0 () +Atta"));
    EXPECT_NE(attacker->m_lastDamageBreakdown.Find(" +Min Damage:1 "), -1);
    EXPECT_EQ(last.m_opcode, CGameEffectDamage::OPCODE);
}

TEST_F(Damage, NoDiceAndNoBonusStillTakeTheSpecialBonusAndNeverGoBelowZero) {
    CItem* weapon = Weapon(Melee(0, 0));
    // With no dice the sum is 0 - 4 = -4, which is held to 0. The breakdown shows a minimum of 0
    // here, where the three dice of size 0 gave a minimum of 1.
    attacker->m_derivedStats.m_damageBonusList.Add(CAIObjectType::ANYONE, -4);
    EXPECT_EQ(Strike(weapon), 0);
    EXPECT_NE(attacker->m_lastDamageBreakdown.Find(" +Special Bonus:-4 "), -1);
    EXPECT_NE(attacker->m_lastDamageBreakdown.Find(" +Min Damage:0 "), -1);
}

TEST_F(Damage, LuckAndDamageLuckPushEveryDie) {
    CItem* weapon = Weapon(Melee(2, 6));
    attacker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LUCK, 3);
    attacker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_DAMAGELUCK, 2);
    // Luck 3 and damage luck 2 add up to 5 on each die, so two draws of 0 become two sixes.
    Dice({0, 0});
    EXPECT_EQ(Strike(weapon), 12) << "each 0 + 5 held to 5, plus 1";
    // Luck of -100 pulls draws of 5 far below zero. They are held to 0, a face of 1 each, so the
    // total is 2 and not a negative number.
    attacker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LUCK, -100);
    attacker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_DAMAGELUCK, 0);
    Dice({5, 5});
    EXPECT_EQ(Strike(weapon), 2);
}

TEST_F(Damage, ACriticalBackstabMultipliesTakesTheMinimumThenDoubles) {
    CItem* weapon = Weapon(Melee(1, 4, 1));
    attacker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_BACKSTABDAMAGEMULTIPLIER, 3);
    attacker->m_derivedStats.SetGeneralState(CGameSprite::STATE_INVISIBLE);
    // The draw of 1 is a face of 2 and the ability adds 1, giving 3. The multiplier makes 9 and
    // the critical 18, so the fixed bonus is multiplied along with the die.
    Dice({1});
    EXPECT_EQ(Strike(weapon, 1), ((2 + 1) * 3) * 2);
    EXPECT_NE(attacker->m_lastDamageBreakdown.Find(" *Backstab:3 "), -1);
    ASSERT_FALSE(attacker->m_feedback.IsEmpty());
    EXPECT_EQ(attacker->m_feedback.GetTail()->m_code, CGameSprite::FEEDBACK_BACKSTAB);

    // The party's side in front of its target gets none, and no line either.
    attacker->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
    // The list hands back the entry it removes, so the loop deletes each one. It must be empty
    // here for the later check to prove that no new line was written.
    while (!attacker->m_feedback.IsEmpty())
        delete attacker->m_feedback.RemoveHead();
    Dice({1});
    EXPECT_EQ(Strike(weapon, 0, true), 3);
    EXPECT_TRUE(attacker->m_feedback.IsEmpty());
    // Anyone else backstabs from any side.
    attacker->m_typeAI.m_enemyAlly = 255;
    Dice({1});
    EXPECT_EQ(Strike(weapon, 0, true), 9);
}

TEST_F(Damage, TheRearArcIsTwoDirectionsEitherSideOfTheBack) {
    CItem* weapon = Weapon(Melee(1, 1));
    attacker->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
    attacker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_BACKSTABDAMAGEMULTIPLIER, 2);
    attacker->m_derivedStats.SetGeneralState(CGameSprite::STATE_INVISIBLE);
    // Facing is the target's and direction the striker's. The difference wraps around sixteen
    // directions: 15 against 1 is two steps and still behind, 0 against 14 is two steps the other
    // way, and 0 against 3 is one step too many.
    struct Case {
        int16_t facing;
        int16_t direction;
        bool behind;
    };
    for (const Case& c :
         {Case{0, 2, true}, Case{0, 14, true}, Case{15, 1, true}, Case{0, 3, false}, Case{8, 12, false}}) {
        CGameEffect* effect =
            attacker->Damage(weapon, nullptr, 0, 0, *defender->GetAIType(), c.facing, c.direction, defender, 0);
        // The weapon rolls 1d1, so the amount equals the multiplier that was applied: 2 from
        // behind, 1 from elsewhere.
        EXPECT_EQ(effect->m_param1, c.behind ? 2 : 1) << c.facing << " against " << c.direction;
        delete effect;
    }
}

TEST_F(Damage, AvoidedAndUnusableBackstabsLetTheHitThroughUnmultiplied) {
    attacker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_BACKSTABDAMAGEMULTIPLIER, 4);
    attacker->m_derivedStats.SetGeneralState(CGameSprite::STATE_INVISIBLE);
    // A multiplier of 4 would turn the 1 into 4, so a result of 1 proves that no backstab took
    // place. The usability mask is what sets this weapon apart from the dagger below.
    CItem* club = Weapon(Melee(1, 1), 0x400000);
    EXPECT_EQ(Strike(club), 1);
    EXPECT_EQ(attacker->m_feedback.GetTail()->m_code, CGameSprite::FEEDBACK_BACKSTAB_UNUSABLE_WEAPON);
    CItem* dagger = Weapon(Melee(1, 1));
    defender->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_IMMUNITYTOBACKSTAB, 1);
    EXPECT_EQ(Strike(dagger), 1);
    EXPECT_EQ(attacker->m_feedback.GetTail()->m_code, CGameSprite::FEEDBACK_BACKSTAB_AVOIDED);
}

TEST_F(Damage, DamageSaturatesInsteadOfWrapping) {
    CItem* weapon = Weapon(Melee(255, 255, 32000));
    // 255 dice of 255 make 65025, and the bonus of 32000 brings 97025 before the critical doubles
    // it. A plain 16-bit sum would wrap, so the amount must be held to 32767 on the way.
    Dice({}, 254);
    EXPECT_EQ(Strike(weapon, 1), INT16_MAX) << "255d255 and a critical";
    attacker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_BACKSTABDAMAGEMULTIPLIER, 30000);
    attacker->m_derivedStats.SetGeneralState(CGameSprite::STATE_INVISIBLE);
    // The small weapon does at least 1 + 10 = 11, and 11 * 30000 = 330000 is already past the
    // ceiling before the critical.
    CItem* small = Weapon(Melee(1, 4, 10));
    EXPECT_EQ(Strike(small, 1), INT16_MAX) << "a backstab times a critical";
}

TEST_F(Damage, TypesSixToEightTakeTheTypeTheTargetResistsLessOrMore) {
    // Types 6 and 7 choose the less resisted of two types and give a tie to piercing. Type 8 goes
    // the other way and takes the more resisted of crushing and slashing: 10 against 50 gives
    // slashing, 60 against 50 crushing, and a tie slashing.
    struct Case {
        uint16_t type;
        int16_t piercing, crushing, slashing;
        uint32_t flags;
    };
    const Case cases[] = {
        {6, 10, 10, 0, CGameEffectDamage::TYPE_PIERCING}, {6, 20, 10, 0, CGameEffectDamage::TYPE_CRUSHING},
        {7, 10, 0, 10, CGameEffectDamage::TYPE_PIERCING}, {7, 20, 0, 10, CGameEffectDamage::TYPE_SLASHING},
        {8, 0, 10, 50, CGameEffectDamage::TYPE_SLASHING}, {8, 0, 50, 50, CGameEffectDamage::TYPE_SLASHING},
        {8, 0, 60, 50, CGameEffectDamage::TYPE_CRUSHING}, {4, 0, 0, 0, CGameEffectDamage::TYPE_MISSILE},
        {5, 0, 0, 0, CGameEffectDamage::TYPE_NONLETHAL},
    };
    for (const Case& c : cases) {
        // All three resistances are written for each case, so none carries over from the one
        // before.
        defender->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_RESISTPIERCING, c.piercing);
        defender->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_RESISTCRUSHING, c.crushing);
        defender->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_RESISTSLASHING, c.slashing);
        Strike(Weapon(Melee(1, 4, 0, c.type)));
        EXPECT_EQ(static_cast<uint32_t>(last.m_param2), c.flags) << "type " << c.type;
    }
}

TEST_F(Damage, AWeaponCanDamageBelowFullResistance) {
    defender->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_RESISTSLASHING, 100);
    // No weapon is handed out here, so hand 1 answers for what the fighter starts with, and the
    // slashing resistance decides. At 100 nothing gets through; at 99 something can. A missing
    // target also answers 0.
    EXPECT_EQ(attacker->WeaponCanDamage(defender, 1), 0);
    defender->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_RESISTSLASHING, 99);
    EXPECT_EQ(attacker->WeaponCanDamage(defender, 1), 1);
    EXPECT_EQ(attacker->WeaponCanDamage(defender, 2), 0) << "no off-hand weapon";
    EXPECT_EQ(attacker->WeaponCanDamage(nullptr, 1), 0);
}

TEST_F(Damage, WeaponImmunitiesStopWeaponsOfTheirKind) {
    CWeaponIdentification plain;
    plain.m_enchantment = 0;
    // The immunity is to enchantment 0, which the fighter's own weapon matches. Below, the
    // override raises what that weapon counts as to 2, so the immunity no longer applies although
    // the weapon is unchanged.
    defender->m_derivedStats.m_weaponImmunities.Add(plain);
    EXPECT_EQ(attacker->WeaponEffectiveVs(defender, 1), 0) << "unenchanted weapons";
    CSelectiveWeaponType blessed;
    blessed.m_override.m_enchantment = 2;
    attacker->m_derivedStats.m_selectiveWeaponTypes.Add(blessed);
    EXPECT_EQ(attacker->WeaponEffectiveVs(defender, 1), 1) << "made to count as enchanted";
}

// Adds the sneak attack tables after the base tables. Their column heading is a level, so a thief
// of level 9 finds 3 dice in the first table and 1 in the second.
class SneakAttack : public Damage {
  protected:
    void ServeRuleTables() override {
        Damage::ServeRuleTables();
        Serve2DA("SneakAtt", C2DAWriter("0", {"9"}).Row("THIEF", {"3"}).Text());
        Serve2DA("CrippStr", C2DAWriter("0", {"9"}).Row("THIEF", {"1"}).Text());
    }
};

TEST_F(SneakAttack, ThreeDiceAddZeroToFifteen) {
    m_game->m_options.m_b3EThiefSneakAttack = 1;
    attacker->m_typeAI.m_class = CAIObjectType::C_THIEF;
    attacker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 9);
    CItem* weapon = Weapon(Melee(1, 1));
    // The weapon's die first, then the three of the sneak attack.
    Dice({0, 0, 0, 0});
    EXPECT_EQ(Strike(weapon), 1) << "three dice of 0";
    // The weapon's die of 0 counts as 1, while the sneak attack dice are added as drawn: 1 + 5 + 5
    // + 5 = 16. The breakdown puts the added 15 under its backstab label.
    Dice({0, 5, 5, 5});
    EXPECT_EQ(Strike(weapon), 16) << "three dice of 5";
    EXPECT_NE(attacker->m_lastDamageBreakdown.Find(" *Backstab:15 "), -1);
    EXPECT_EQ(attacker->m_feedback.GetTail()->m_code, CGameSprite::FEEDBACK_SNEAK_ATTACK);
    EXPECT_EQ(attacker->m_feedback.GetTail()->m_value, 1) << "the crippling strike";
}

} // namespace
