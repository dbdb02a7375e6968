// The to-hit roll: the target number and the natural rolls, luck, criticals and what averts
// them, the range modifiers, the breakdown text, the berserk chance and the critical spells.
#include "CombatTest.h"

#include <gtest/gtest.h>

#include "effect/cgameeffect_combat.h"
#include "net/cmessagecombat.h"
#include "net/cmessagetext.h"

namespace {

constexpr int SLOT_WEAPON = CGameSpriteEquipment::SLOT_WEAPON;

// Attacker and defender stand in neighbouring cells with a THAC0 of 20 against armour class 0, so
// before any modifier a sum of 20 is needed. Tests then change one side of that calculation.
class Hit : public CCombatTest {
  protected:
    void SetUp() override {
        CCombatTest::SetUp();
        attacker = Fighter(CPoint(10, 10));
        defender = Fighter(CPoint(11, 10), 255);
        // Stat changes the base value and rebuilds the derived ones, so whatever a test writes
        // straight into the derived stats has to come after the last Stat call on the same
        // creature.
        Stat(attacker, CDerivedStats::OFFSET_THAC0, 20);
        Stat(defender, CDerivedStats::OFFSET_ARMORCLASS, 0);
    }
    // One roll with the die showing natural (1..20); critical is what the roll set.
    bool Roll(int natural, int& critical) {
        // The dice are served counting from 0, so a natural 18 is queued as 17.
        Dice({natural - 1});
        // Cleared before each roll, so a critical left from an earlier roll can't pass for this
        // one's.
        critical = 0;
        return attacker->Hit(defender, attacker->m_equipment.m_items[SLOT_WEAPON], 0, critical, 0);
    }
    bool Roll(int natural) {
        int critical = 0;
        return Roll(natural, critical);
    }
    // Puts the entry straight into the derived list, as a running effect would. It lasts only
    // until the next rebuild of that creature's stats.
    static void AddCritical(CGameSprite* sprite, int kind, int value, const char* spell = "") {
        CCriticalEntry entry;
        entry.m_kind = kind;
        entry.m_value = value;
        entry.m_spell = CResRef(spell);
        sprite->m_derivedStats.m_criticalEntryList.Add(entry);
    }
    CGameSprite* attacker = nullptr;
    CGameSprite* defender = nullptr;
};

TEST_F(Hit, NaturalRollsAndTheTargetNumberDecide) {
    struct Case {
        const char* what;
        int thac0;
        int critMiss;
        int natural;
        bool hit;
    };
    // The number needed is THAC0 less armour class 0, so the first case needs 30 and only the
    // natural 20 can hit. In the last, the value of -1 moves the missing range from 1 down to 0,
    // so a 1 is compared with the needed 0 like any other roll.
    const Case cases[] = {
        {"a natural 20 hits what needs more", 30, 0, 20, true},
        {"below the number misses", 20, 0, 19, false},
        {"reaching the number hits", 15, 0, 15, true},
        {"a natural 1 misses what it would hit", 0, 0, 1, false},
        {"a negative miss value lets a 1 hit", 0, -1, 1, true},
    };
    for (const Case& c : cases) {
        Stat(attacker, CDerivedStats::OFFSET_THAC0, c.thac0);
        // Each case starts without critical entries; this has to stand before AddCritical, or it
        // would remove the entry just added.
        attacker->m_derivedStats.m_criticalEntryList.ClearAll();
        if (c.critMiss != 0) AddCritical(attacker, CCriticalEntry::KIND_MISS, c.critMiss);
        EXPECT_EQ(Roll(c.natural), c.hit) << c.what;
    }
}

TEST_F(Hit, LuckRaisesTheSumButNotPastTwenty) {
    Stat(attacker, CDerivedStats::OFFSET_LUCK, 3);
    // 18 + 3 would be 21, so only 2 points of the luck are counted and the sum stops at 20. Both
    // the text and the feedback value show the cut luck, not the stat.
    Roll(18);
    EXPECT_EQ(attacker->m_lastHitBreakdown.Left(16), CString("Roll:18 +Luck:2 "));
    ASSERT_FALSE(attacker->m_feedback.IsEmpty());
    EXPECT_EQ(attacker->m_feedback.GetTail()->m_code, CGameSprite::FEEDBACK_TOHIT);
    EXPECT_EQ(attacker->m_feedback.GetTail()->m_value, 20);
}

TEST_F(Hit, ACriticalValueWidensTheCriticalRangeUnlessTheTargetAvertsIt) {
    // After the base change: its rebuild empties what effects filled.
    Stat(attacker, CDerivedStats::OFFSET_THAC0, 40);
    // A value of 2 lowers the start of the critical range from 20 to 18. With a THAC0 of 40 no
    // ordinary roll can reach the number, so 17 misses and a hit at 18 can only come from the
    // critical.
    AddCritical(attacker, CCriticalEntry::KIND_HIT, 2);
    int critical = 0;
    EXPECT_FALSE(Roll(17, critical));
    EXPECT_TRUE(Roll(18, critical)) << "a critical hits whatever the armour";
    EXPECT_EQ(critical, 1);

    Give(defender, CGameSpriteEquipment::SLOT_HELMET, CAP);
    EXPECT_TRUE(Roll(19, critical));
    EXPECT_EQ(critical, 1) << "a helmet flagged 0x2000000 gives no protection";
    // Replaces the cap in the same slot. The roll of 20 still hits although 40 is needed; only the
    // critical flag drops back to 0.
    Give(defender, CGameSpriteEquipment::SLOT_HELMET, HELMET);
    EXPECT_TRUE(Roll(20, critical));
    EXPECT_EQ(critical, 0) << "a plain helmet turns the critical into a hit";
    // The earlier rolls left their own feedback in the same list, so the whole list is searched
    // instead of its last entry.
    bool averted = false;
    for (POSITION pos = attacker->m_feedback.GetHeadPosition(); pos != nullptr;)
        if (attacker->m_feedback.GetNext(pos)->m_code == CGameSprite::FEEDBACK_CRITICALHITAVOIDED) averted = true;
    EXPECT_TRUE(averted);
}

TEST_F(Hit, RangedShotsLoseByDistanceBeyondTheirFootprints) {
    // The bow lies in the second weapon slot, while Hit is handed the arrows, since the ammunition
    // is the item that strikes.
    Give(attacker, SLOT_WEAPON + 1, BOW);
    CItem* arrows = Give(attacker, CGameSpriteEquipment::SLOT_AMMO, ARROWS, 20);
    struct Case {
        int dx;
        int mod;
    };
    // Cell distances squared, less the footprints' 1: 3 and 4 cells give 8 and 15, 5 give 24, 33 give
    // 1088 and 65 give 4224.
    for (const Case& c : {Case{3, -8}, Case{4, -8}, Case{5, 0}, Case{33, -2}, Case{65, -5}}) {
        defender->m_pos = Centre(CPoint(10 + c.dx, 10));
        // A natural 10 throughout. The result of the roll is ignored, because the range term is
        // written to the breakdown whether the shot hits or not.
        Dice({9});
        int critical = 0;
        attacker->Hit(defender, arrows, 0, critical, 0);
        CString term;
        // The spaces on both sides are part of the search, so -2 can't match the beginning of a
        // longer number.
        term.Format(" +Range:%d ", c.mod);
        EXPECT_NE(attacker->m_lastHitBreakdown.Find(term), -1) << c.dx << ": " << attacker->m_lastHitBreakdown;
    }
}

TEST_F(Hit, TheBreakdownKeepsItsTermsWithTheirSpaces) {
    m_game->m_options.m_bDisplayExtraCombatInfo = 1;
    Stat(defender, CDerivedStats::OFFSET_ACSLASHINGMOD, -2);
    // Written after the Stat call above on the other creature, and directly, so it reaches the
    // attacker's roll without a rebuild of the attacker.
    attacker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_HITBONUS, 1);
    Roll(10);
    // The hand's own terms are the combat numbers' text, which the rebuild's stat checks wrote.
    const CString expected = "Roll:10 +Luck:0 +SpecialAC:-2  +HitMod:1  +Attack of Opportunity:0  +Berserk:0 "
                             " +Right:0 (+Weapon Bonus 0+Proficiency 0+Melee bonus 0+Racial 0+Effects 0) +Invisible:0 "
                             " +Invisible Target:0  +Hated Race:0  +Special Target:0  +Protections:0 ";
    EXPECT_EQ(attacker->m_lastHitBreakdown, expected);
    // With the extra combat information switched on, the same text is also queued once for
    // display, word for word and in its own colour.
    const std::vector<CMessageDisplayText*> lines = Queued<CMessageDisplayText>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->m_text, expected);
    EXPECT_EQ(lines[0]->m_textColor, CGameSprite::EXTRA_INFO_COLOR);
}

TEST_F(Hit, AutomaticHitsAndHelplessTargetsNeedNoRollAndShowNothing) {
    // The ability's special bonus decides before the die is looked at: THAC0 40 and a natural 1
    // would otherwise both mean a miss. Without a roll there is no feedback and no critical
    // either.
    CItemFile wand;
    CItemAbility sure = Melee(1, 4);
    sure.toHitBonus = CGameSprite::THAC0_BONUS_AUTOHIT;
    wand.abilities = {sure};
    ServeItemFile("SURE01", wand);
    CItem sureHit(CResRef("SURE01"), 0, 0, 0, 0, 0);
    Stat(attacker, CDerivedStats::OFFSET_THAC0, 40);
    Dice({0});
    int critical = 0;
    EXPECT_TRUE(attacker->Hit(defender, &sureHit, 0, critical, 0));
    EXPECT_EQ(critical, 0);
    EXPECT_TRUE(attacker->m_feedback.IsEmpty());

    // THAC0 is still 40, so a roll of 2 could not hit an able target; the helpless state alone
    // makes this succeed.
    defender->m_derivedStats.SetGeneralState(CGameSprite::STATE_HELPLESS);
    EXPECT_TRUE(Roll(2));
    EXPECT_TRUE(attacker->m_feedback.IsEmpty());
}

TEST_F(Hit, AHitMayStartTheFirstBerserkStageForFortyFiveTicksOfWorldTime) {
    Stat(attacker, CDerivedStats::OFFSET_THAC0, 0);
    attacker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_CHECKFORBERSERK, 1);
    m_game->m_worldTimer.m_gameTime = 10000;
    // Two dice are used in turn: 9 is a natural 10 for the attack, which needs 0, and the
    // following 0 decides the berserk chance, which is tried only because the stat above asks for
    // it.
    Dice({9, 0});
    int critical = 0;
    ASSERT_TRUE(attacker->Hit(defender, attacker->m_equipment.m_items[SLOT_WEAPON], 0, critical, 0));
    CGameEffect* stage = nullptr;
    for (POSITION pos = attacker->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        CGameEffect* effect = attacker->m_timedEffects.GetNext(pos);
        if (effect->m_opcode == CGameEffectBerserkStage1::OPCODE) stage = effect;
    }
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->m_timing, CGameEffect::EFFECTTYPE_EXPIRE);
    // The duration holds the game time at which the effect ends, not a length: 10000 + 45 = 10045.
    EXPECT_EQ(stage->m_duration, 10045);
    // The stage shows in the derived stats at once, without waiting for the next rebuild.
    EXPECT_EQ(attacker->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_BERSERKSTAGE1), 1);
}

TEST_F(Hit, CriticalEntriesCastTheirSpellsAtTheTarget) {
    // Three entries go in and one spell comes out: the second is left out because it is bound to
    // the off hand, the third because it belongs to critical misses.
    AddCritical(attacker, CCriticalEntry::KIND_HIT, 0, "SPWI101");
    CCriticalEntry offhandOnly;
    offhandOnly.m_spell = CResRef("SPWI102");
    offhandOnly.m_hand = CCriticalEntry::OFFHAND;
    attacker->m_derivedStats.m_criticalEntryList.Add(offhandOnly);
    AddCritical(attacker, CCriticalEntry::KIND_MISS, 0, "SPWI103");
    attacker->ApplyCriticals(defender, 0, 20, 1, CCriticalEntry::KIND_HIT);
    const std::vector<CMessageFireSpell*> spells = Queued<CMessageFireSpell>();
    ASSERT_EQ(spells.size(), 1u);
    EXPECT_EQ(spells[0]->m_spell, CResRef("SPWI101"));
    // The message is addressed to the creature that casts, and the creature aimed at travels in a
    // separate field.
    EXPECT_EQ(spells[0]->m_targetId, attacker->m_id) << "the attacker casts";
    EXPECT_EQ(spells[0]->m_spellTargetId, defender->m_id);
}

class HitUnawares : public Hit {
  protected:
    // Dexterity 14 gives armour class 2 better, dexterity 15 a cell that is no number; the
    // creatures' own 10 gives nothing.
    void ServeRuleTables() override {
        // The inherited tables are still served, since the rest of the combat rules depend on
        // them; only the dexterity table is this class's own.
        Hit::ServeRuleTables();
        C2DAWriter dexmod("0", {"REACTION", "MISSILE", "AC"});
        for (int row = 0; row <= 25; ++row)
            dexmod.Row(std::to_string(row), {"0", "0", row == 14 ? "-2" : row == 15 ? "lots" : "0"});
        Serve2DA("DEXMOD", dexmod.Text());
    }
};

TEST_F(HitUnawares, AnInvisibleBackstabberTakesTheTargetsDexterityAwayAndBadCellsReadZero) {
    attacker->m_derivedStats.SetGeneralState(CGameSprite::STATE_INVISIBLE);
    // A multiplier above 1 marks the backstabber. The attacker's values set here last through the
    // whole test, because every Stat call below rebuilds only the defender.
    attacker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_BACKSTABDAMAGEMULTIPLIER, 2);
    // Needs 20 - 0 = 20; a roll of 15 with the invisibility's 4 makes 19, of 16 makes 20.
    Stat(defender, CDerivedStats::OFFSET_DEX, 12);
    EXPECT_FALSE(Roll(15));
    EXPECT_TRUE(Roll(16));
    // Dexterity 14 makes the armour class 2 better (the stat check after the rebuild), so 22 is
    // needed of anyone but a backstabber, who takes the dexterity's part away again.
    Stat(defender, CDerivedStats::OFFSET_DEX, 14);
    EXPECT_EQ(defender->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_ARMORCLASS), -2);
    EXPECT_TRUE(Roll(16)) << "the dexterity's -2 is taken away: 20 again";
    // Still invisible, the attacker reaches 16 + 4 = 20 but now needs 20 + 2 = 22.
    attacker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_BACKSTABDAMAGEMULTIPLIER, 1);
    EXPECT_FALSE(Roll(16)) << "no backstabber: the dexterity counts";
    attacker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_BACKSTABDAMAGEMULTIPLIER, 2);
    Stat(defender, CDerivedStats::OFFSET_DEX, 15);
    // A miss at 15 and a hit at 16 pin the needed number at exactly 20, so the bad cell neither
    // helped nor harmed the defender.
    EXPECT_FALSE(Roll(15)) << "an unreadable cell counts 0";
    EXPECT_TRUE(Roll(16));
}

TEST_F(Hit, AWeaponTheTargetResistsOrIsImmuneToAnswersTheStatusTriggers) {
    // The type is copied from the defender and given its id, so the trigger finds this very
    // creature and not another of the same kind.
    const auto holds = [&](int16_t id, int hands) {
        CAIObjectType target;
        target.Set(*defender->GetAIType());
        target.m_instance = defender->m_id;
        return attacker->EvaluateStatusTrigger(CAITrigger(id, target, hands));
    };
    EXPECT_EQ(holds(CAITrigger::WEAPONCANDAMAGE, 1), 1);
    EXPECT_EQ(holds(CAITrigger::WEAPONEFFECTIVEVS, 1), 1);
    // Full slashing resistance stops the damage trigger, and an immunity entry left at its default
    // values already covers the attacker's weapon for the other.
    defender->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_RESISTSLASHING, 100);
    defender->m_derivedStats.m_weaponImmunities.Add(CWeaponIdentification());
    EXPECT_EQ(holds(CAITrigger::WEAPONCANDAMAGE, 1), 0);
    EXPECT_EQ(holds(CAITrigger::WEAPONEFFECTIVEVS, 1), 0);
    EXPECT_EQ(attacker->EvaluateStatusTrigger(CAITrigger(0x40F8, 0)), 0) << "no ranged weapon to equip";
}

TEST_F(Hit, AnAutomaticPauseWaitsForTheOptionAndThePlayersCreatures) {
    CScreenWorld* world = m_app->m_pEngineWorld;
    world->m_bPaused = 0;
    // The notice depends on the world being the active screen; the end of the test takes that away
    // to show it.
    m_app->m_pActiveEngine = world;
    m_game->m_options.m_nAutoPauseState = CGameSprite::AUTOPAUSE_TARGET;
    defender->AutoPause(CGameSprite::AUTOPAUSE_TARGET);
    EXPECT_EQ(world->m_autoPause.m_objectId, -1) << "not the player's creature";
    JoinParty(attacker);
    attacker->AutoPause(CGameSprite::AUTOPAUSE_WEAPON);
    EXPECT_EQ(world->m_autoPause.m_objectId, -1) << "a reason the option leaves out";
    attacker->AutoPause(CGameSprite::AUTOPAUSE_TARGET);
    EXPECT_EQ(world->m_autoPause.m_objectId, attacker->m_id);
    EXPECT_EQ(world->m_bPaused, 0) << "the notice pauses at the world's next update";
    // AutoPause only leaves a notice. This call turns it into a pause, stops the world's clock and
    // clears the notice, so the same one can't pause twice.
    world->ApplyAutoPause();
    EXPECT_EQ(world->m_bPaused, 1);
    EXPECT_EQ(m_game->m_worldTimer.m_active, 0);
    EXPECT_EQ(world->m_autoPause.m_objectId, -1) << "the notice is used up";

    // Each reason raises its notice; 256 whatever the option; none on another screen.
    m_game->m_options.m_nAutoPauseState = 0xFFFFFFFF;
    // Each single bit has its own text. The last pair joins 1 and 2, which matches no single
    // reason, and gets the same text as 2048.
    const std::pair<uint32_t, int32_t> notices[] = {{1, 0xF0000C},   {2, 0xF00001},   {4, 0xF00006},    {8, 0xF00002},
                                                    {16, 0xF00003},  {32, 0xF0000A},  {64, 0xF00007},   {128, 0xF00005},
                                                    {256, 0xF00008}, {512, 0xF00009}, {1024, 0xF0000B}, {2048, 17324},
                                                    {3, 17324}};
    for (const auto& [reason, text] : notices) {
        // A fresh notice each time, so the text read below must come from this call. The world is
        // still paused from above, which doesn't keep new notices from being raised.
        world->m_autoPause = CScreenWorld::CAutoPauseNotice();
        attacker->AutoPause(reason);
        EXPECT_EQ(world->m_autoPause.m_text, text) << reason;
        EXPECT_EQ(world->m_autoPause.m_name, static_cast<int32_t>(attacker->GetNameRef())) << reason;
    }
    m_game->m_options.m_nAutoPauseState = 0;
    world->m_autoPause = CScreenWorld::CAutoPauseNotice();
    attacker->AutoPause(128);
    EXPECT_EQ(world->m_autoPause.m_objectId, -1);
    attacker->AutoPause(256);
    EXPECT_EQ(world->m_autoPause.m_text, 0xF00008) << "256 ignores the option";
    world->m_autoPause = CScreenWorld::CAutoPauseNotice();
    m_app->m_pActiveEngine = nullptr;
    attacker->AutoPause(256);
    EXPECT_EQ(world->m_autoPause.m_objectId, -1) << "neither the world nor the area map is shown";
}

} // namespace
