// Damage (opcode 12): the one dice routine, the amount against resistance, difficulty and saves,
// the modes, images and skins, drains, the shattering of statues, the death kinds and the sleep
// of stunning damage, the hit sounds by armour, the damage lines and the cut-scene exception.
#include "CombatTest.h"
#include "TestTree.h"
#include "TlkWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "effect/cgameeffect_combat.h"
#include "effect/cgameeffect_death.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"
#include "ui/vancursor.h"

namespace {

using Damage = CGameEffectDamage;

class DamageEffect : public CCombatTest {
  protected:
    void SetUp() override {
        CCombatTest::SetUp();
        victim = Fighter(CPoint(10, 10), 255);
        // A maximum of 40 over 30 current points leaves room to see healing as well as loss.
        Stat(victim, CDerivedStats::OFFSET_MAXHITPOINTS, 40);
        victim->m_baseStats.m_hitPoints = 30;
        m_game->m_options.m_gore = 1;
        // Text lines and the difficulty bonus are off, so the expected numbers below are the bare
        // arithmetic of the hit. Tests that need either one switch it on themselves.
        m_game->m_options.m_nEffectTextLevel = 0;
        m_game->m_options.m_nDifficultyMultiplier = 0;
    }
    // A damage effect of amount, type and mode, from the source (-1 none).
    static Damage* Make(int32_t amount, uint32_t type, int32_t mode = 0, int32_t sourceId = -1) {
        // The caller holds the new effect until it is added to a creature; a test that never adds
        // it has to delete it.
        auto* effect = new Damage();
        effect->m_opcode = Damage::OPCODE;
        effect->m_param1 = amount;
        // The type constants sit in the high half and the mode in the low bits, so or-ing them
        // loses nothing.
        effect->m_param2 = static_cast<int32_t>(type) | mode;
        effect->m_sourceId = sourceId;
        return effect;
    }
    // Adds the effect to the victim as a message would, resolving it at once.
    void Hurt(Damage* effect, CGameSprite* target = nullptr) {
        (target != nullptr ? target : victim)->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 0, 1);
    }
    void Hurt(int32_t amount, uint32_t type, int32_t mode = 0) { Hurt(Make(amount, type, mode)); }
    // This reads the fixture's victim, whichever creature was hit. Tests that hurt another
    // creature read that creature's stats directly.
    int16_t HitPoints() const { return victim->m_baseStats.m_hitPoints; }
    uint32_t State() const { return victim->m_baseStats.m_generalState; }

    CGameSprite* victim = nullptr;
};

TEST(DamageDice, TheOneDiceRoutineAddsLuckAndRollsAtMostItsLimit) {
    // RANDOM is shared by the whole program, so the fixed draw must be taken back at the end or
    // later tests would roll it too.
    CGameSprite::RANDOM = [] { return 5; };
    EXPECT_EQ(CGameEffect::RollDice(2, 6, 0), 12) << "5 mod 6 + 1, twice";
    // Luck counts for each die before the sum: each 6 becomes 3, and two of them make 6. With -9
    // each die would come to -3 and is raised to 1, which makes 2.
    EXPECT_EQ(CGameEffect::RollDice(2, 6, -3), 6) << "luck 3 takes 3 from each die";
    EXPECT_EQ(CGameEffect::RollDice(2, 6, -9), 2) << "never below 1 a die";
    EXPECT_EQ(CGameEffect::RollDice(0, 6, 0), 0);
    // A die with no sides gives 0; the remainder that picks a face is never taken with a divisor
    // of 0.
    EXPECT_EQ(CGameEffect::RollDice(3, 0, 0), 0);
    // A stored count of 2^31 - 1 rolls the limit and ends.
    EXPECT_EQ(CGameEffect::RollDice(INT32_MAX, 6, 0), int64_t{CGameEffect::MAX_DICE} * 6);
    CGameSprite::RANDOM = nullptr;
}

TEST_F(DamageEffect, ResistanceOfTheTypeHalvesStopsOrTurnsFireIntoHealing) {
    struct Case {
        int32_t resistance;
        int16_t hitPoints;
        bool hurt;
    };
    // Fire 20 meets 30 hit points. Resistance 50 stops 10 and leaves 20; 100 stops everything. At
    // 120 the resisted part is 24, so the 4 beyond the hit are healed and give 34. At -50 the hit
    // grows to 30 and leaves 0.
    for (const Case& c : {Case{50, 20, true}, Case{100, 30, false}, Case{120, 34, false}, Case{-50, 0, true}}) {
        // A new victim for each case keeps the disturbed mark and the losses of the case before
        // out of this one.
        victim = Fighter(CPoint(12, 12), 255);
        // The maximum stands well above 34, so the healing case is not cut short by it.
        Stat(victim, CDerivedStats::OFFSET_MAXHITPOINTS, 50);
        Stat(victim, CDerivedStats::OFFSET_RESISTFIRE, c.resistance);
        victim->m_baseStats.m_hitPoints = 30;
        Hurt(20, Damage::TYPE_FIRE);
        EXPECT_EQ(HitPoints(), c.hitPoints) << c.resistance;
        // Only a loss disturbs the creature; a hit stopped in full or turned into healing does
        // not.
        EXPECT_EQ(victim->m_bDisturbed != 0, c.hurt) << c.resistance;
    }
}

TEST_F(DamageEffect, TheTypeIsTheWholeHighHalfAndStunningUsesCrushingResistance) {
    Stat(victim, CDerivedStats::OFFSET_RESISTACID, 100);
    Stat(victim, CDerivedStats::OFFSET_RESISTCOLD, 100);
    // Each resistance alone would stop its own type completely, yet the combined value equals
    // neither type, so the full 10 is lost.
    Hurt(10, Damage::TYPE_ACID | Damage::TYPE_COLD);
    EXPECT_EQ(HitPoints(), 20) << "acid and cold together are no listed type: unresisted";
    Stat(victim, CDerivedStats::OFFSET_RESISTCRUSHING, 50);
    // The 50 against crushing halves the stunning 10 to 5, taking 20 down to 15.
    Hurt(10, Damage::TYPE_NONLETHAL);
    EXPECT_EQ(HitPoints(), 15);
}

TEST_F(DamageEffect, TheDamageTriggerComesOnlyForAPositiveAmount) {
    Stat(victim, CDerivedStats::OFFSET_RESISTFIRE, 100);
    // This hit is resisted to 0 and must post no trigger, so the list below holds only the 7 of
    // the second hit.
    Hurt(10, Damage::TYPE_FIRE);
    Hurt(7, Damage::TYPE_CRUSHING);
    std::vector<int32_t> amounts;
    // Other triggers may wait in the same queue, so the id is compared before the amount is kept.
    for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
        if (message->m_trigger.m_triggerId == Damage::TRIGGER_DAMAGED) amounts.push_back(message->m_trigger.m_int1);
    EXPECT_EQ(amounts, std::vector<int32_t>{7});
}

TEST_F(DamageEffect, DifficultyRaisesAPartyMembersLossButASmallOneSurvivesTheHit) {
    // The raise applies to party members, so the victim has to join before the multiplier can
    // show.
    JoinParty(victim);
    m_game->m_options.m_nDifficultyMultiplier = 50;
    Hurt(10, Damage::TYPE_CRUSHING);
    // Half of 10 is added, so 15 of the 30 points go.
    EXPECT_EQ(HitPoints(), 15) << "10 + 50 %";
    Stat(victim, CDerivedStats::OFFSET_MAXHITPOINTS, 10);
    victim->m_baseStats.m_hitPoints = 10;
    Hurt(8, Damage::TYPE_CRUSHING);
    // The raised hit is 8 + 4 = 12, more than the creature's whole 10. It is held to 9, which
    // leaves 1.
    EXPECT_EQ(HitPoints(), 1) << "at most the maximum less one from one hit";
    m_game->m_options.m_bSuppressExtraDifficultyDamage = 1;
    victim->m_baseStats.m_hitPoints = 10;
    Hurt(4, Damage::TYPE_CRUSHING);
    // With the extra suppressed, 4 stays 4 and leaves 6; the raised hit of 6 would have left 4.
    EXPECT_EQ(HitPoints(), 6);
}

TEST_F(DamageEffect, ASaveHalvesWithBitEightAndAMagicResistanceStopGivesNothing) {
    Stat(victim, CDerivedStats::OFFSET_SAVEVSSPELL, 10);
    Stat(victim, CDerivedStats::OFFSET_RESISTMAGIC, 50);
    // The stored spell roll 20 makes every save against spells.
    victim->m_rolls[4] = 20;
    Damage* half = Make(7, Damage::TYPE_FIRE);
    half->m_saveType = 0x1;
    // Without this bit a made save stops the effect entirely, as the second hit shows. With it,
    // half the amount goes through, rounded down.
    half->m_special = Damage::SPECIAL_HALF_ON_SAVE;
    Hurt(half);
    EXPECT_EQ(HitPoints(), 27) << "7 halved is 3";
    Damage* none = Make(7, Damage::TYPE_FIRE);
    none->m_saveType = 0x1;
    Hurt(none);
    EXPECT_EQ(HitPoints(), 27) << "a save without bit 8 takes it all";

    // Slot 5 holds the roll against magic resistance, as slot 4 holds the one against spells.
    victim->m_rolls[5] = 10;
    Damage* resisted = Make(7, Damage::TYPE_FIRE);
    resisted->m_saveType = 0x1;
    // Of the three hits only this one sets flag 0x1. Its save and half bit are those of the first
    // hit, so if the resistance counted as a save, another 3 would be lost and 24 left.
    resisted->m_flags = 0x1;
    resisted->m_special = Damage::SPECIAL_HALF_ON_SAVE;
    Hurt(resisted);
    EXPECT_EQ(HitPoints(), 27) << "magic resistance is no save: nothing at half";
    EXPECT_EQ(victim->m_rolls[5], 10) << "the stored roll stays as drawn";
}

TEST_F(DamageEffect, TheModesSetScaleOrTakeAShareOfTheMaximum) {
    struct Case {
        int32_t mode;
        int32_t amount;
        int16_t hitPoints;
    };
    // From 30 of 40: setting to 90 stops at the maximum of 40, 50 percent of the current 30 takes
    // 15, and 25 percent of the maximum takes 10. Mode 4 is none of the modes, and nothing is
    // taken.
    for (const Case& c : {Case{Damage::MODE_SET, 90, 40}, Case{Damage::MODE_PERCENT, 50, 15},
                          Case{Damage::MODE_PERCENT_OF_MAXIMUM, 25, 20}, Case{4, 10, 30}}) {
        // Each case starts from 30 again, because the percentage modes depend on the points left
        // by the one before.
        victim->m_baseStats.m_hitPoints = 30;
        Hurt(c.amount, Damage::TYPE_FIRE, c.mode);
        EXPECT_EQ(HitPoints(), c.hitPoints) << c.mode;
    }
}

TEST_F(DamageEffect, HitPointsSaturateAtBothEndsOfTheirRange) {
    victim->m_baseStats.m_hitPoints = -5;
    // The true result is -2000000005. Cut down to the 16 bits of the stored field it would read
    // 27643, a healthy creature; the value has to be limited before it is stored.
    Damage* huge = Make(2000000000, Damage::TYPE_CRUSHING);
    huge->m_special = Damage::SPECIAL_NO_WAKE;
    Hurt(huge);
    EXPECT_EQ(HitPoints(), -10) << "chunked, not wrapped to a positive value";
    CGameSprite* healed = Fighter(CPoint(14, 14), 255);
    // Resistance 127 turns the hit into healing of 27 percent, or 540000000 points. The product
    // 2000000000 * 127 does not fit in 32 bits either, so it has to be worked out in a wider type.
    Stat(healed, CDerivedStats::OFFSET_RESISTFIRE, 127);
    Stat(healed, CDerivedStats::OFFSET_MAXHITPOINTS, 40);
    healed->m_baseStats.m_hitPoints = 30;
    Hurt(Make(2000000000, Damage::TYPE_FIRE), healed);
    // The healing ends at the top of the 16-bit range and not at the maximum of 40.
    EXPECT_EQ(healed->m_baseStats.m_hitPoints, INT16_MAX);
}

TEST_F(DamageEffect, StunningToMinusFourSleepsSeventyFiveSecondsAtOneHitPoint) {
    // 6 less 10 is -4, which would kill with another type. Stunning brings the victim back to 1
    // and puts a sleep effect on it.
    victim->m_baseStats.m_hitPoints = 6;
    Hurt(10, Damage::TYPE_NONLETHAL);
    EXPECT_EQ(HitPoints(), 1);
    EXPECT_EQ(State() & CGameSprite::STATE_DEAD, 0u);
    const CGameEffect* sleep = victim->m_timedEffects.GetTypeOnList(Damage::OPCODE_SLEEP, -1);
    // The lines below read through this pointer, so the test ends here if there is no sleep
    // effect.
    ASSERT_NE(sleep, nullptr);
    EXPECT_EQ(sleep->m_savedDuration, 75);
    // The sleep names the victim as its own source, not whoever struck.
    EXPECT_EQ(sleep->m_sourceId, victim->m_id);
}

TEST_F(DamageEffect, AStoneStatueShattersAtAnyTouchBeforeItsHitPointsChange) {
    victim->m_baseStats.m_generalState |= CGameSprite::STATE_PETRIFIED;
    Stat(victim, CDerivedStats::OFFSET_RESISTFIRE, 100);
    // An amount of 0 against full resistance could take no hit points, so whatever happens here
    // comes from the touch itself.
    Hurt(0, Damage::TYPE_FIRE);
    // Bit 0x800 alone is a normal death; the 0x100 beside it marks the shattered body. The
    // petrified bit has to go too, as no statue is left standing.
    EXPECT_EQ(State() & 0x900u, 0x900u) << "the stone shatter";
    EXPECT_EQ(State() & CGameSprite::STATE_PETRIFIED, 0u);
    EXPECT_EQ(HitPoints(), -10);

    CGameSprite* kept = Fighter(CPoint(14, 14), 255);
    kept->m_baseStats.m_generalState |= CGameSprite::STATE_PETRIFIED;
    // The flag keeps the statue out of the shatter, so the hit goes on to the ordinary arithmetic:
    // 30 less 5 is 25.
    kept->m_baseStats.m_flags |= Damage::FLAG_NO_SPECIAL_DEATH;
    Stat(kept, CDerivedStats::OFFSET_MAXHITPOINTS, 40);
    kept->m_baseStats.m_hitPoints = 30;
    Hurt(Make(5, Damage::TYPE_FIRE), kept);
    EXPECT_EQ(kept->m_baseStats.m_hitPoints, 25) << "one that forbids special deaths is hurt as usual";
}

TEST_F(DamageEffect, TheDeathKindFollowsTheTypeAndHowFarBelowZero) {
    struct Case {
        uint32_t type;
        int32_t hitPoints;
        bool plain;
        int32_t kind;
    };
    // The borders stand out in pairs. Crushing chunks at -9 but not at -8, and a creature that is
    // not plain is not chunked at -9. Acid, cold, electricity and magic fire have their own kind
    // at -6, while magic cold at -5 is a normal death. Poison stays normal even at -20, and
    // stunning gives -1, which means no death at all.
    const Case cases[] = {
        {Damage::TYPE_CRUSHING, -9, true, CGameEffectDeath::KIND_CHUNKED},
        {Damage::TYPE_CRUSHING, -8, true, CGameEffectDeath::KIND_NORMAL},
        {Damage::TYPE_SLASHING, -9, false, CGameEffectDeath::KIND_NORMAL},
        {Damage::TYPE_ACID, -6, true, CGameEffectDeath::KIND_ACID},
        {Damage::TYPE_COLD, -6, false, CGameEffectDeath::KIND_FROZEN},
        {Damage::TYPE_MAGICCOLD, -5, true, CGameEffectDeath::KIND_NORMAL},
        {Damage::TYPE_ELECTRICITY, -6, true, CGameEffectDeath::KIND_ELECTRIFIED},
        {Damage::TYPE_MAGICFIRE, -6, true, CGameEffectDeath::KIND_BURNING},
        {Damage::TYPE_POISON, -20, true, CGameEffectDeath::KIND_NORMAL},
        {Damage::TYPE_NONLETHAL, -20, true, -1},
        {0x30000, -1, true, CGameEffectDeath::KIND_ACID},
    };
    // In the failure text std::hex would stay on for the hit points too, hence the std::dec before
    // them.
    for (const Case& c : cases)
        EXPECT_EQ(Damage::DeathKind(c.type, c.hitPoints, c.plain), c.kind)
            << std::hex << c.type << std::dec << " " << c.hitPoints;
    // Through the effect: a plain creature crushed to -9 is chunked, one to -8 keeps its body.
    victim->m_baseStats.m_hitPoints = 1;
    Hurt(10, Damage::TYPE_CRUSHING);
    // The kind is chosen from the -9 that the hit reached; the chunked death then stores -10.
    EXPECT_EQ(HitPoints(), -10);
    EXPECT_EQ(State() & 0x900u, 0x900u);
    CGameSprite* other = Fighter(CPoint(14, 14), 255);
    other->m_baseStats.m_hitPoints = 1;
    Hurt(Make(9, Damage::TYPE_CRUSHING), other);
    // The hit reaches -8, and the normal death stores 0.
    EXPECT_EQ(other->m_baseStats.m_hitPoints, 0);
    // The wider mask matters: testing for 0x800 alone would also pass for the 0x900 of a chunked
    // body.
    EXPECT_EQ(other->m_baseStats.m_generalState & 0xF00u, 0x800u) << "a normal death";
}

TEST_F(DamageEffect, MirrorImagesTakeHitsButNeverPoison) {
    // With three images the draw runs over four values: 0 stands for the creature and the rest for
    // an image.
    victim->m_nMirrorImages = 3;
    Dice({1}, 0);
    Hurt(10, Damage::TYPE_SLASHING);
    EXPECT_EQ(HitPoints(), 30) << "a draw of 1 of 0..3 hits an image";
    EXPECT_EQ(victim->m_nMirrorImages, 2);
    Dice({0}, 0);
    Hurt(10, Damage::TYPE_SLASHING);
    EXPECT_EQ(HitPoints(), 20) << "a draw of 0 hits the creature";
    // The dice now favour an image, so the lost points show that poison does not ask them. The
    // next hit gets past the images by its save bit instead.
    Dice({1}, 1);
    Hurt(10, Damage::TYPE_POISON);
    EXPECT_EQ(HitPoints(), 10);
    // The two images left by the first hit are still there, so poison neither hits one nor uses
    // one up.
    EXPECT_EQ(victim->m_nMirrorImages, 2);
    Damage* ignoring = Make(5, Damage::TYPE_SLASHING);
    ignoring->m_saveType = Damage::SAVE_IGNORE_IMAGES;
    Hurt(ignoring);
    EXPECT_EQ(HitPoints(), 5);
}

TEST_F(DamageEffect, StoneSkinsTakePhysicalHitsOnly) {
    Stat(victim, CDerivedStats::OFFSET_STONESKINS, 2);
    Hurt(10, Damage::TYPE_PIERCING);
    EXPECT_EQ(HitPoints(), 30);
    // The hit costs no points but asks for a rebuild, since the number of skins is a derived stat.
    EXPECT_EQ(victim->m_bForceRebuild, 1);
    // Fire goes past the skins and takes its full 10.
    Hurt(10, Damage::TYPE_FIRE);
    EXPECT_EQ(HitPoints(), 20);
}

TEST_F(DamageEffect, ADrainHealsTheSourceAndGivesTheRestAsMaximumHitPoints) {
    CGameSprite* source = Fighter(CPoint(12, 10), 2);
    Stat(source, CDerivedStats::OFFSET_MAXHITPOINTS, 40);
    // The source has room for only 5 points below its maximum of 40; that splits the drained 12
    // into 5 healed and 7 over.
    source->m_baseStats.m_hitPoints = 35;
    Damage* drain = Make(12, Damage::TYPE_MAGIC, 0, source->m_id);
    drain->m_special = Damage::SPECIAL_DRAIN;
    // A timed hit: the bonus lasts what is left of its duration, not its expiry tick.
    drain->m_timing = CGameEffect::EFFECTTYPE_TIME;
    drain->m_duration = 60;
    drain->m_targetId = victim->m_id;
    // Only the messages of the drain itself are to be summed below.
    DropMessages();
    Hurt(drain);
    EXPECT_EQ(HitPoints(), 18);
    int32_t healed = 0;
    int32_t bonus = 0;
    int32_t duration = 0;
    // The gains reach the source as queued add-effect messages and not as a direct change, so they
    // are summed from the queue. The heal and the raised maximum are separate effects.
    for (CMessageAddEffect* message : Queued<CMessageAddEffect>()) {
        // Effects sent to other creatures must not enter the sums.
        if (message->m_targetId != source->m_id) continue;
        if (message->m_effect->m_opcode == Damage::OPCODE_HEAL) healed += message->m_effect->m_param1;
        if (message->m_effect->m_opcode == Damage::OPCODE_MAXHITPOINTS) {
            bonus += message->m_effect->m_param1;
            duration = message->m_effect->m_duration;
        }
    }
    EXPECT_EQ(healed, 5);
    EXPECT_EQ(bonus, 7);
    EXPECT_EQ(duration, 60);
}

TEST_F(DamageEffect, DrainsAndTheFistBitNeedASourceCreature) {
    Damage* drain = Make(12, Damage::TYPE_MAGIC);
    drain->m_special = Damage::SPECIAL_DRAIN;
    // ApplyEffect is called directly, so its return value can be seen. Without a source the drain
    // returns 0 without marking itself done, and the victim keeps its points.
    EXPECT_EQ(drain->ApplyEffect(victim), 0);
    EXPECT_EQ(drain->m_done, 0);
    EXPECT_EQ(HitPoints(), 30);
    // This effect was never added to a creature, so the test still owns it.
    delete drain;
    // A limit to the source's room with no source creature is skipped, not a null read.
    Damage* limited = Make(4, Damage::TYPE_MAGIC);
    limited->m_special = Damage::SPECIAL_LIMIT_TO_SOURCE;
    Hurt(limited);
    EXPECT_EQ(HitPoints(), 26);
}

TEST_F(DamageEffect, InACutSceneTheExemptSourceDoesNothing) {
    // Any count above 0 here stands for a running scene; it is reset at the end of the test
    // because the game object holds it.
    m_game->m_nPartyTerminationCountdown = 5;
    Damage* scripted = Make(10, Damage::TYPE_FIRE);
    scripted->m_sourceRes = CResRef(Damage::CUTSCENE_EXEMPT_SOURCE);
    Hurt(scripted);
    EXPECT_EQ(HitPoints(), 30);
    // The countdown still runs for this hit, so the difference comes from the source name alone.
    Hurt(10, Damage::TYPE_FIRE);
    EXPECT_EQ(HitPoints(), 20) << "any other source still hurts";
    m_game->m_nPartyTerminationCountdown = 0;
}

TEST_F(DamageEffect, HitSoundsTakeTheirLetterFromTheArmourForThePhysicalTypes) {
    CRuleTables& rules = m_game->m_ruleTables;
    // The table slots follow the damage types: 3 is crushing, 0 fire and 2 slashing, as the cases
    // below show.
    rules.m_damageTypeSounds[3] = CResRef("HIT_CR");
    rules.m_damageTypeSounds[0] = CResRef("HIT_FI");
    rules.m_damageTypeSounds[2] = CResRef("*");
    struct Case {
        uint32_t type;
        const char* armour;
        const char* sound;
    };
    // The first character of the armour code picks the letter: 2 gives B, 3 gives C and 4 gives D,
    // added to the table's name. Fire keeps its name as it stands even against 4A, for only
    // physical hits sound different on armour.
    for (const Case& c :
         {Case{Damage::TYPE_CRUSHING, "2A", "HIT_CRB"}, Case{Damage::TYPE_CRUSHING, "3A", "HIT_CRC"},
          Case{Damage::TYPE_CRUSHING, "4A", "HIT_CRD"}, Case{Damage::TYPE_CRUSHING, "", "HIT_CRA"},
          Case{Damage::TYPE_FIRE, "4A", "HIT_FI"}, Case{Damage::TYPE_SLASHING, "2A", ""}, Case{0x30000, "2A", ""}})
        EXPECT_EQ(std::string(Damage::HitSoundName(c.type, c.armour)), c.sound) << c.armour;
}

TEST_F(DamageEffect, SpritesAndBloodShowTheHit) {
    Hurt(4, Damage::TYPE_FIRE);
    EXPECT_EQ(victim->m_spriteEffect, CGameSprite::EFFECT_FLAMES);
    Hurt(4, Damage::TYPE_PIERCING);
    // The second hit replaces the flames of the first, since the creature holds one sprite effect
    // at a time.
    EXPECT_EQ(victim->m_spriteEffect, CGameSprite::EFFECT_BLOOD) << "a gush is a blood sprite effect";
    EXPECT_EQ(victim->m_bDamageIndicator, 1);
    EXPECT_EQ(victim->m_nPortraitHurtLevel, CGameSprite::PORTRAIT_HURT_LEVEL) << "the portrait turns red";
}

// A string table with the damage lines as engine strings and an effect-text row for opcode 12.
class DamageLines : public DamageEffect {
  protected:
    // Engine string references count from this base, so subtracting it gives the slot in the array
    // below. The array has 0x100 slots, and each reference used must stay within them.
    static constexpr uint32_t ENGINE_STRINGS = 0xF00000;
    void SetUp() override {
        // The base set-up turns the text level to 0 and creates the victim, so the text level and
        // the name can only be set after it.
        DamageEffect::SetUp();
        CTlkWriter tlk;
        tlk.AddText("");
        std::vector<unsigned int> engine(0x100, 0);
        engine[Damage::STRREF_RESISTED - ENGINE_STRINGS] = tlk.Add(
            CTlkWriter::TEXT | CTlkWriter::TOKENS, "<DAMAGER> hit <DAMAGEE> for <AMOUNT> (<RESISTED> resisted)");
        engine[Damage::STRREF_NOT_RESISTED - ENGINE_STRINGS] =
            tlk.Add(CTlkWriter::TEXT | CTlkWriter::TOKENS, "<DAMAGER> hit <DAMAGEE> for <AMOUNT> <TYPE>");
        engine[Damage::STRREF_VULNERABLE - ENGINE_STRINGS] =
            tlk.Add(CTlkWriter::TEXT | CTlkWriter::TOKENS, "<DAMAGER> hit <DAMAGEE> for <AMOUNT> of <ORIGDMG>");
        m_plain = tlk.AddText("Damage");
        // Slot 0 is fire, as in the sound table; it supplies the type word in the line for a hit
        // that is not resisted.
        m_game->m_ruleTables.m_damageTypeStrrefs[0] = static_cast<int32_t>(tlk.AddText("fire"));
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        // The table is given a pointer into this array. Keeping it in a member lets it live as
        // long as the test and not just until the end of SetUp.
        m_engine = engine;
        m_app->m_cTlkTable.LoadEngineStrings(ENGINE_STRINGS, static_cast<unsigned int>(m_engine.size()),
                                             m_engine.data());
        // The row key is the opcode, and its string becomes the start of the plain form, as in
        // "Damage (6)".
        const std::string effects = C2DAWriter("-1", {"STRREF"}).Row("12", {std::to_string(m_plain)}).Text();
        m_game->m_ruleTables.m_effectText.LoadText(effects.data(), effects.size());
        m_game->m_options.m_nEffectTextLevel = Damage::EFFECT_TEXT_DETAILED;
        victim->m_displayName = "Orc";
        source = Fighter(CPoint(12, 10), 2);
        source->m_displayName = "Wizard";
    }
    // The texts come back in queue order, so a test can compare a whole sequence of hits at once.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (CMessageDisplayText* message : Queued<CMessageDisplayText>())
            lines.push_back(std::string(message->m_text));
        return lines;
    }
    CTestTree m_tree;
    uint32_t m_plain = 0;
    std::vector<unsigned int> m_engine;
    CGameSprite* source = nullptr;
};

TEST_F(DamageLines, TheLineFollowsTheSignOfTheResistedPart) {
    // Fire 20 at resistance 50 gives 10 taken and 10 resisted. At 0 the line names the type
    // instead. At -50 a hit of 4 grows to 6, and the line gives both figures. Together the hits
    // take 20 of 30 points, so the victim lives through all three.
    Stat(victim, CDerivedStats::OFFSET_RESISTFIRE, 50);
    DropMessages();
    Hurt(Make(20, Damage::TYPE_FIRE, 0, source->m_id));
    Stat(victim, CDerivedStats::OFFSET_RESISTFIRE, 0);
    Hurt(Make(4, Damage::TYPE_FIRE, 0, source->m_id));
    Stat(victim, CDerivedStats::OFFSET_RESISTFIRE, -50);
    Hurt(Make(4, Damage::TYPE_FIRE, 0, source->m_id));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Wizard hit Orc for 10 (10 resisted)", "Wizard hit Orc for 4 fire",
                                                 "Wizard hit Orc for 6 of 4"}));
}

// The log shows each line after its speaker's name: the damage taken is the victim's line, the
// whole line that names the attacker as much as the plain form (the attacker's name leading it
// as well named him twice, "Wizard: Wizard hit Orc").
TEST_F(DamageLines, TheDamageTakenIsSpokenByTheVictimWhoeverDealtIt) {
    DropMessages();
    Hurt(Make(4, Damage::TYPE_FIRE, 0, source->m_id));
    // This hit has no source and falls back to the plain form, but the speaker is still the
    // victim.
    Hurt(Make(6, Damage::TYPE_FIRE));
    std::vector<std::pair<std::string, std::string>> spoken;
    for (CMessageDisplayText* message : Queued<CMessageDisplayText>())
        spoken.emplace_back(std::string(message->m_name), std::string(message->m_text));
    EXPECT_EQ(spoken, (std::vector<std::pair<std::string, std::string>>{{"Orc", "Wizard hit Orc for 4 fire"},
                                                                        {"Orc", "Damage (6)"}}));
}

TEST_F(DamageLines, WithoutANamedSourceTheLineIsThePlainForm) {
    DropMessages();
    Hurt(Make(6, Damage::TYPE_FIRE));
    source->m_displayName = "";
    Hurt(Make(3, Damage::TYPE_FIRE, 0, source->m_id));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Damage (6)", "Damage (3)"}));
    m_game->m_options.m_nEffectTextLevel = 0;
    // The queue still holds the two plain lines, so it is emptied before the hit that must add
    // none.
    DropMessages();
    Hurt(Make(6, Damage::TYPE_FIRE));
    EXPECT_TRUE(Lines().empty()) << "no detailed text, no line";
}

// The tooltip of a hurt party member under the pointer follows its hit points; another
// creature under the pointer, or a pointer showing no tooltip, leaves the text alone.
TEST_F(DamageEffect, AHurtPartyMemberUnderTheTooltipHasItsTooltipRebuilt) {
    CVanCursor& cursor = *m_app->m_pObjectCursor;
    struct Case {
        const char* name;
        bool member, picked, tooltip, rebuilt;
    };
    // The first case meets all three conditions, and each of the others drops just one, so every
    // condition is shown to be needed.
    for (const Case& c :
         {Case{"member under the tooltip", true, true, true, true}, Case{"not a member", false, true, true, false},
          Case{"another object picked", true, false, true, false},
          Case{"no tooltip shown", true, true, false, false}}) {
        SCOPED_TRACE(c.name);
        CGameSprite* hurt = Fighter(CPoint(20, 20), c.member ? 2 : 255);
        Stat(hurt, CDerivedStats::OFFSET_MAXHITPOINTS, 40);
        hurt->m_baseStats.m_hitPoints = 30;
        if (c.member) JoinParty(hurt);
        // The area's picked object is what the pointer rests on; -1 picks nothing.
        m_area->m_iPicked = c.picked ? hurt->m_id : -1;
        // The cursor belongs to the application and outlasts each case, so both its shape and its
        // text are set afresh every time.
        cursor.m_nCurrentCursor = c.tooltip ? CVanCursor::CURSOR_TOOLTIP : 0;
        // The marker text tells a tooltip that was rebuilt from one that was never touched.
        cursor.m_cToolTip.m_sText = "stale";
        Hurt(Make(10, 0), hurt);
        ASSERT_EQ(hurt->m_baseStats.m_hitPoints, 20);
        uint32_t reference = 0;
        CString expected;
        // The expected text is built after the hit, so it shows the 20 points left and would
        // differ from a tooltip made before the loss.
        hurt->GetCharacterToolTip(reference, expected);
        if (c.rebuilt) {
            EXPECT_STREQ(static_cast<const char*>(cursor.m_cToolTip.m_sText), static_cast<const char*>(expected));
            EXPECT_STRNE(static_cast<const char*>(cursor.m_cToolTip.m_sText), "stale");
        } else {
            EXPECT_STREQ(static_cast<const char*>(cursor.m_cToolTip.m_sText), "stale");
        }
    }
}

} // namespace
