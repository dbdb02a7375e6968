// The hit-point family as the opcode harness runs it: the maximum hit points raised for a time
// and for good, the once-a-pass blessings, healing with its cure, the exchange of hit points,
// the familiar's death watch and the static charge.
#include "OpcodeHarness.h"
#include "SpellWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "creature/citem.h"
#include "effect/cgameeffect_combat.h"
#include "effect/cgameeffect_hp.h"
#include "effect/cgameeffect_poison.h"
#include "effect/cgameeffect_stats.h"
#include "effect/cpersistanteffect.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"

namespace {

using HitPoints18 = CGameEffectHitPoints;
using Heal = CGameEffectHeal;

// The timing that the cure leaves in place, as the test of the cure shows; for the maximum hit
// points it acts like timing 1.
constexpr uint32_t FOR_GOOD = CGameEffect::EFFECTTYPE_MORETHANPERMANENT;
constexpr short MAX_HP = CDerivedStats::OFFSET_MAXHITPOINTS;

class HitPointOpcodes : public COpcodeHarness {
  protected:
    // The default creature at that many of that maximum.
    static std::function<void(CCreatureWriter&)> At(int16_t current, int16_t maximum) {
        // Returned as a function so that a row can take it as its creature hook and Subject can
        // call it at once. The values are captured by copy because the rows run later.
        return [current, maximum](CCreatureWriter& w) {
            w.m_header.m_stats.m_hitPoints = current;
            w.m_header.m_stats.m_maxHitPointsBase = maximum;
        };
    }
    // A creature of the default kind at current of maximum, placed, its first pass made.
    CGameSprite* Subject(int16_t current, int16_t maximum) {
        // Makes a creature outside a table, for tests that need two creatures or must step through
        // time. The first pass fills the derived statistics, so a test can read them right away.
        CCreatureWriter writer = DefaultCreature();
        At(current, maximum)(writer);
        CGameSprite* sprite = Place(writer.Build());
        Pass(sprite);
        return sprite;
    }
    // Puts the effect on the timed list. With resolveNow at 0 its work waits for the next pass;
    // with 1 it is done before this returns. An effect that ends leaves the list, so the returned
    // pointer is good only while the effect is still listed.
    static CGameEffect* Give(CGameSprite* sprite, const CEffectRecordWriter& record, int resolveNow = 0) {
        CGameEffect* effect = EffectOf(record, sprite);
        sprite->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 1, resolveNow);
        return effect;
    }
    // The maximum after the effects of the latest pass. BaseMaximum reads the stored one, and
    // comparing the two tells a raise for a time from one for good.
    static int32_t Maximum(const CGameSprite* sprite) { return sprite->m_derivedStats.GetAtOffset(MAX_HP); }
};

CEffectRecordWriter Raise(int32_t amount, int32_t mode, uint32_t timing) {
    return OpcodeRecord(HitPoints18::OPCODE, amount, mode, timing);
}
int64_t BaseMaximum(const COpcodeRun& run) { return run.sprite->m_baseStats.m_maxHitPointsBase; }
// Taken from the base statistics: blessings change the stored morale, so a second raise in a later
// pass would add up and be seen.
int64_t Morale(const COpcodeRun& run) { return run.sprite->m_baseStats.m_morale; }

} // namespace

TEST_F(HitPointOpcodes, TheMaximumRisesSetsAndScalesByMode) {
    // The default creature has 20 of 20. Setting 30 on 10 of 20 keeps the 10 points of damage and
    // leaves 20. At 150 % the maximum 20 becomes 30 and the 10 gained are healed, 10 to 20. The
    // low byte of 300 is 300 - 256 = 44. Raises for a time change the derived maximum and stay
    // listed; those for good write the base one and end. Rows with several passes would show a
    // second healing as hit points that keep rising.
    RunTable({
        Row("mode 0 for a time raises 10 of 20 to 15 of 25 and heals only once", {FromFile(Raise(5, 0, EQUIPPED))},
            {Active(MAX_HP, 25), HitPoints(15), Listed(HitPoints18::OPCODE, 1)})
            .Creature(At(10, 20))
            .Passes(3),
        Row("mode 0 heals no second time after a save and a load", {FromFile(Raise(5, 0, TIMED).Duration(1000))},
            {Active(MAX_HP, 25), HitPoints(15)})
            .Creature(At(10, 20))
            .ThenReload(2),
        Row("mode 1 for good sets 30 keeping the 10 points of damage", {FromFile(Raise(30, 1, PERMANENT))},
            {Reads("base maximum", BaseMaximum, 30), HitPoints(20), Listed(HitPoints18::OPCODE, 0), Cycles(2)})
            .Creature(At(10, 20)),
        Row("mode 1 for a time sets the maximum and keeps the damage", {FromFile(Raise(30, 1, EQUIPPED))},
            {Active(MAX_HP, 30), HitPoints(20), Reads("base maximum", BaseMaximum, 20)})
            .Creature(At(10, 20))
            .Passes(2),
        Row("mode 2 for good at 150 % makes 30 and heals the 10 gained", {FromFile(Raise(150, 2, PERMANENT))},
            {Reads("base maximum", BaseMaximum, 30), HitPoints(20)})
            .Creature(At(10, 20)),
        Row("mode 2 for a time at 150 % raises by half and heals once", {FromFile(Raise(150, 2, EQUIPPED))},
            {Active(MAX_HP, 30), HitPoints(20)})
            .Creature(At(10, 20))
            .Passes(3),
        Row("mode 3 raises without healing", {FromFile(Raise(7, 3, EQUIPPED))}, {Active(MAX_HP, 27), HitPoints(10)})
            .Creature(At(10, 20))
            .Passes(2),
        Row("mode 4 for good takes the low byte of 300", {FromFile(Raise(300, 4, PERMANENT))},
            {Reads("base maximum", BaseMaximum, 44)}),
        Row("mode 4 for a time takes the low byte of 300", {FromFile(Raise(300, 4, EQUIPPED))},
            {Active(MAX_HP, 44), HitPoints(20)}),
        Row("mode 5 for a time at 50 % halves, and the stat check holds the hit points within it",
            {FromFile(Raise(50, 5, EQUIPPED))}, {Active(MAX_HP, 10), HitPoints(10)}),
        Row("timing 9 writes the base maximum as timing 1 does", {FromFile(Raise(5, 3, FOR_GOOD))},
            {Reads("base maximum", BaseMaximum, 25), Listed(HitPoints18::OPCODE, 0)}),
        Row("an unknown mode changes nothing", {FromFile(Raise(5, 7, EQUIPPED))}, {Active(MAX_HP, 20), HitPoints(20)}),
        Row("a dead creature's raise ends unapplied", {FromFile(Raise(5, 0, EQUIPPED))},
            {Active(MAX_HP, 20), Listed(HitPoints18::OPCODE, 0)})
            .Creature(At(0, 20)),
    });
}

// Raises of 5 and 8 on 10 of 20 must give 28 and 18, the 8 alone; together they would give 33 and
// 23. Both orders are run because with 5 first the larger raise comes after a smaller one has
// already been met in the pass, and the healing must still come to 8 and not 13.
TEST_F(HitPointOpcodes, OfSeveralOnceAPassRaisesOnlyTheLargestCountsEveryPass) {
    RunTable({
        Row("5 then 8", {FromFile(Raise(5, 6, EQUIPPED)), FromFile(Raise(8, 6, EQUIPPED))},
            {Active(MAX_HP, 28), HitPoints(18)})
            .Creature(At(10, 20))
            .Passes(3),
        Row("8 then 5", {FromFile(Raise(8, 6, EQUIPPED)), FromFile(Raise(5, 6, EQUIPPED))},
            {Active(MAX_HP, 28), HitPoints(18)})
            .Creature(At(10, 20))
            .Passes(3),
    });
}

// The dice are rolled into the first parameter once: a mode that keeps its fresh flag, or an
// effect read back from a save, does not grow the maximum pass by pass.
TEST_F(HitPointOpcodes, TheDiceAreRolledOnceAcrossPassesAndALoad) {
    UseRandom(2); // every d4 shows 3
    // Two dice showing 3 make 6, kept in the first parameter, and 20 + 6 = 26. A roll at every
    // pass would add another 6 each time.
    const CEffectRecordWriter raise = Raise(0, 3, TIMED).Duration(1000).Dice(2, 4);
    RunTable({
        Row("2d4 on mode 3", {FromFile(raise)},
            {Active(MAX_HP, 26), Field(HitPoints18::OPCODE, &CGameEffectBase::m_param1, "param1", 6)})
            .Passes(3)
            .ThenReload(2),
    });
}

// Two ways for the raise to end. At 25 the creature is above the maximum of 20 that is left and
// comes down to 20. At 15 it fits already and keeps all its points; the 5 once healed are not
// simply subtracted, which would leave 10.
TEST_F(HitPointOpcodes, TheEndOfATimedRaiseTakesItsHealingBackDownToTheMaximumLeft) {
    for (const auto& [hitPointsAtEnd, expected] : std::vector<std::pair<int16_t, int16_t>>{{25, 20}, {15, 15}}) {
        CGameSprite* sprite = Subject(10, 20);
        Give(sprite, Raise(5, 0, TIMED).Duration(2));
        Pass(sprite);
        ASSERT_EQ(Maximum(sprite), 25);
        ASSERT_EQ(sprite->m_baseStats.m_hitPoints, 15);
        // Set by hand between the passes, standing for healing or damage taken while the raise was
        // running.
        sprite->m_baseStats.m_hitPoints = hitPointsAtEnd;
        // The duration of 2 is in seconds and the world clock counts 15 ticks to the second, so 30
        // ticks bring the effect to its end.
        m_game->m_worldTimer.m_gameTime += 2 * 15;
        Pass(sprite);
        EXPECT_EQ(Maximum(sprite), 20) << hitPointsAtEnd;
        EXPECT_EQ(sprite->m_baseStats.m_hitPoints, expected) << hitPointsAtEnd;
        EXPECT_FALSE(sprite->m_timedEffects.IsTypeOnList(HitPoints18::OPCODE, -1));
        // The creature of this round leaves the area before the next one is placed.
        sprite->RemoveFromArea();
    }
}

TEST_F(HitPointOpcodes, PermanentMeansTimingOneFourSevenOrNine) {
    // Goes through every timing from 0 to 10, so that the ones that must not count as permanent
    // are tested beside the four that do.
    for (uint32_t timing = 0; timing <= 10; ++timing)
        EXPECT_EQ(HitPoints18::Permanent(timing), timing == 1 || timing == 4 || timing == 7 || timing == 9) << timing;
    EXPECT_FALSE(HitPoints18::Permanent(CGameEffect::EFFECTTYPE_EXPIRE));
}

TEST_F(HitPointOpcodes, TheMinimumHitPointsAreTheFirstParameter) {
    RunTable({Row("208", {FromFile(OpcodeRecord(CGameEffectMinHitPoints::OPCODE, 3, 0))},
                  {Active(CDerivedStats::OFFSET_MINHITPOINTS, 3)})});
}

TEST_F(HitPointOpcodes, EachBlessingCountsOncePerPass) {
    // Two equal effects of one opcode: if both counted, the statistic would show twice the amount.
    const auto twice = [](int32_t opcode, int32_t amount) {
        return std::vector<COpcodeEffect>{FromFile(OpcodeRecord(opcode, amount, 0)),
                                          FromFile(OpcodeRecord(opcode, amount, 0))};
    };
    const int32_t thac0 = 20;
    // Bless lifts the morale from 10 to 12, and over three passes it must stay there although the
    // base value is written. Of 0x104 and 0xFF01 the low bytes count, 4 and 1, so the abilities go
    // from 10 to 11. A chant of 3 and an unfavourable one of 1 both count, for 3 - 1 = 2, because
    // the once-a-pass rule holds within one opcode and not between the two.
    RunTable({
        Row("bless", twice(CGameEffectNon_CumulativeBless::OPCODE, 2),
            {Active(CDerivedStats::OFFSET_DAMAGEBONUS, 2), State(CGameEffectNon_CumulativeBless::STATE_BIT, true),
             Reads("morale", Morale, 12)})
            .Creature([thac0](CCreatureWriter& w) { w.m_header.m_stats.m_thac0 = thac0; })
            .Passes(3),
        Row("chant", twice(CGameEffectNon_CumulativeChant::OPCODE, 3), {Active(CDerivedStats::OFFSET_LUCK, 3)}),
        Row("unfavourable chant", twice(CGameEffectNon_CumulativeChantBad::OPCODE, 3),
            {Active(CDerivedStats::OFFSET_LUCK, -3)}),
        Row("luck", twice(CGameEffectNon_CumulativeLuck::OPCODE, 0x104), {Active(CDerivedStats::OFFSET_LUCK, 4)}),
        Row("draw upon holy might reads its byte unsigned",
            twice(CGameEffectNon_CumulativeDrawUponHolyMight::OPCODE, 0xFF01),
            {Active(CDerivedStats::OFFSET_STR, 11), Active(CDerivedStats::OFFSET_DEX, 11),
             Active(CDerivedStats::OFFSET_CON, 11)}),
        Row("chant and unfavourable chant are of two kinds",
            {FromFile(OpcodeRecord(CGameEffectNon_CumulativeChant::OPCODE, 3, 0)),
             FromFile(OpcodeRecord(CGameEffectNon_CumulativeChantBad::OPCODE, 1, 0))},
            {Active(CDerivedStats::OFFSET_LUCK, 2)}),
    });
}

TEST_F(HitPointOpcodes, BlessSubtractsFromTHAC0AndRaisesMoraleOnceWithinTwenty) {
    // The amount is a signed byte here: 0xFB is -5. Morale 18 + 5 = 23 is held at 20, and 3 - 5 =
    // -2 is held at 0. A blessing makes the creature harder to miss with, so THAC0 goes down, from
    // 20 to 18.
    RunTable({
        Row("bless 2 takes 2 off THAC0", {FromFile(OpcodeRecord(CGameEffectNon_CumulativeBless::OPCODE, 2, 0))},
            {Active(CDerivedStats::OFFSET_THAC0, 18)})
            .Creature([](CCreatureWriter& w) { w.m_header.m_stats.m_thac0 = 20; }),
        Row("bless 5 on morale 18 stops at 20", {FromFile(OpcodeRecord(CGameEffectNon_CumulativeBless::OPCODE, 5, 0))},
            {Reads("morale", Morale, 20)})
            .Creature([](CCreatureWriter& w) { w.m_header.m_stats.m_morale = 18; })
            .Passes(4),
        Row("bless -5 on morale 3 stops at 0",
            {FromFile(OpcodeRecord(CGameEffectNon_CumulativeBless::OPCODE, 0xFB, 0))}, {Reads("morale", Morale, 0)})
            .Creature([](CCreatureWriter& w) { w.m_header.m_stats.m_morale = 3; })
            .Passes(4),
    });
}

TEST_F(HitPointOpcodes, AidRollsItsEightSidedDiceOnceAndKeepsTheRoll) {
    // A draw of 0x3000 is three eighths of 0x8000, which puts an eight-sided die on its fourth
    // face.
    UseRandom(0x3000); // every die shows 4
    const CEffectRecordWriter aid = OpcodeRecord(CGameEffectNon_CumulativeAid::OPCODE, 2, 0);
    // Aid 2 rolls two dice, 4 + 4 = 8: the maximum goes to 28 and the hit points to 18. The 2
    // itself raises the damage bonus and lowers the saves from 10 to 8; the first and the last of
    // the five are checked. The roll is kept in the second parameter, so later passes use it
    // again, and the second aid in the list adds nothing.
    RunTable({
        Row("aid 2 on 10 of 20", {FromFile(aid), FromFile(aid)},
            {Active(MAX_HP, 28), HitPoints(18), Active(CDerivedStats::OFFSET_DAMAGEBONUS, 2),
             Active(CDerivedStats::OFFSET_SAVEVSDEATH, 8), Active(CDerivedStats::OFFSET_SAVEVSDEATH + 4, 8),
             Field(CGameEffectNon_CumulativeAid::OPCODE, &CGameEffectBase::m_param2, "kept roll", 8)})
            .Creature([](CCreatureWriter& w) {
                // The hook made by At is called on the same writer, so the hit points and the
                // saves both end up in one creature.
                At(10, 20)(w);
                for (uint8_t& save : w.m_header.m_stats.m_saveVs)
                    save = 10;
            })
            .Passes(3),
        Row("aid on a creature without hit points does nothing", {FromFile(aid)},
            {Active(MAX_HP, 20), State(CGameEffectNon_CumulativeAid::STATE_BIT, false)})
            .Creature(At(0, 20)),
    });
}

namespace {

// Permanent timing, so the heal is done once and ends. The second parameter carries the mode in
// its low part and, joined by a bitwise or, the cure flag; the flag alone heals by adding.
CEffectRecordWriter Healing(int32_t amount, int32_t param2) {
    return OpcodeRecord(Heal::OPCODE, amount, param2, PERMANENT);
}

// Searches the known spells, not the memorized ones, in the single list of the innate book.
bool KnowsInnate(CGameSprite* sprite, const char* name) {
    const auto& known = sprite->m_knownSpells[CGameSprite::SpellLevelIndex(CGameSprite::SPELL_BOOK_INNATE, 0)];
    for (POSITION pos = known.GetHeadPosition(); pos != nullptr;)
        if (CResRef(known.GetNext(pos)->m_spellId) == CResRef(name)) return true;
    return false;
}

} // namespace

TEST_F(HitPointOpcodes, HealingAddsSetsOrAddsAPercentage) {
    // Percentages are of the maximum: 50 % of 30 is 15, so 10 becomes 25 and 20 becomes 35. 3000 %
    // of 2000 is 60000, more than a 16-bit count can hold (32767), so without the saturation it
    // could turn negative. Likewise 0x7FFFFFFF added to 5 would pass the end of a 32-bit number.
    // Luck 20 puts both d8 at their highest face, and 1 + 16 = 17.
    RunTable({
        Row("+10 at 5 of 12 stops at 12", {Added(Healing(10, Heal::MODE_ADD))},
            {HitPoints(12), Listed(Heal::OPCODE, 0)})
            .Creature(At(5, 12)),
        Row("+10 at 15 of 12 comes down to 12", {Added(Healing(10, Heal::MODE_ADD))}, {HitPoints(12)})
            .Live([](COpcodeRun& run) { run.sprite->m_baseStats.m_hitPoints = 15; })
            .Creature(At(12, 12)),
        Row("+3 at 5 of 12 gives 8", {Added(Healing(3, Heal::MODE_ADD))}, {HitPoints(8)}).Creature(At(5, 12)),
        Row("a full heal of 0x7FFFFFFF does not wrap", {Added(Healing(0x7FFFFFFF, Heal::MODE_ADD))}, {HitPoints(12)})
            .Creature(At(5, 12)),
        Row("50 % at 10 of 30 gives 25", {Added(Healing(50, Heal::MODE_PERCENT))}, {HitPoints(25)})
            .Creature(At(10, 30)),
        Row("50 % at 20 of 30 gives 35, which the stat check after the pass holds at the maximum",
            {Added(Healing(50, Heal::MODE_PERCENT))}, {HitPoints(30)})
            .Creature(At(20, 30)),
        Row("a set to 1 lowers 20 to 1", {Added(Healing(1, Heal::MODE_SET))}, {HitPoints(1)}),
        Row("a set to 50 stops at the maximum", {Added(Healing(50, Heal::MODE_SET))}, {HitPoints(20)})
            .Creature(At(3, 20)),
        Row("a percentage of 3000 % saturates and the stat check holds it at the maximum",
            {Added(Healing(3000, Heal::MODE_PERCENT))}, {HitPoints(2000)})
            .Creature(At(10, 2000)),
        Row("2d8 with luck 20 adds 16", {Added(Healing(0, Heal::MODE_ADD).Dice(2, 8))}, {HitPoints(17)})
            .Creature([](CCreatureWriter& w) {
                At(1, 30)(w);
                w.m_header.m_stats.m_luck = 20;
            }),
        Row("an unknown mode heals nothing", {Added(Healing(10, 3))}, {HitPoints(5)}).Creature(At(5, 12)),
    });
}

TEST_F(HitPointOpcodes, ADeadCreatureIsNotHealedNorCuredWithoutTheRaise) {
    CGameSprite* sprite = Subject(5, 20);
    Give(sprite, OpcodeRecord(CGameEffectCON::OPCODE, 1, 0, TIMED).Duration(100));
    Pass(sprite);
    // Only the hit points are set to 0, the dead state is not, so the refusal rests on the hit
    // points.
    sprite->m_baseStats.m_hitPoints = 0;
    // Resolved at once, so the checks see the heal's own result before any pass could change the
    // creature.
    Give(sprite, Healing(10, Heal::MODE_ADD | Heal::CURE), 1);
    EXPECT_EQ(sprite->m_baseStats.m_hitPoints, 0);
    // The timed effect would be ended by a cure, so finding it still listed shows that the refused
    // heal skipped its cure as well.
    EXPECT_TRUE(sprite->m_timedEffects.IsTypeOnList(CGameEffectCON::OPCODE, -1));
}

TEST_F(HitPointOpcodes, TheCureEndsTimedEffectsPoisonAndTheCreatedWeapon) {
    ServeItem("CLAW01");
    CGameSprite* sprite = Subject(5, 30);
    // The bit is put into the base word, so the cure has to clear it there; ending the poison
    // effect would not touch it.
    sprite->m_baseStats.m_generalState |= CGameEffectPoison::STATE_POISONED;
    // Three effects the cure has to tell apart: a timed one that must go, one with FOR_GOOD timing
    // that must stay, and a poison that must go although its timing is permanent.
    Give(sprite, OpcodeRecord(CGameEffectCON::OPCODE, 1, 0, TIMED).Duration(100));
    Give(sprite, OpcodeRecord(CGameEffectCON::OPCODE, 2, 0, FOR_GOOD));
    Give(sprite, OpcodeRecord(CGameEffectPoison::OPCODE, 1, 2, PERMANENT));
    // Placed straight into the slot, without the opcode that would create the weapon; the
    // creature's equipment holds the item from here on.
    sprite->m_equipment.m_items[CGameSprite::SLOT_CREATED_WEAPON] = new CItem(CResRef("CLAW01"), 0, 0, 0, 0, 0);
    Pass(sprite);
    // 10 + 1 + 2 = 13 shows both raises at work, and the filled engine list shows the poison
    // running. Without these the later checks could pass with nothing cured.
    ASSERT_EQ(sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_CON), 13);
    ASSERT_FALSE(sprite->m_derivedStats.m_persistantEffects.IsEmpty());

    Give(sprite, Healing(10, Heal::MODE_ADD | Heal::CURE));
    Pass(sprite);
    EXPECT_EQ(sprite->m_baseStats.m_hitPoints, 15);
    EXPECT_FALSE(sprite->m_timedEffects.IsTypeOnList(CGameEffectPoison::OPCODE, -1));
    EXPECT_FALSE(sprite->m_timedEffects.IsTypeOnList(Heal::OPCODE, -1));
    ASSERT_TRUE(sprite->m_timedEffects.IsTypeOnList(CGameEffectCON::OPCODE, -1));
    // Of the two constitution effects the one left must be the FOR_GOOD one; its timing tells them
    // apart.
    EXPECT_EQ(sprite->m_timedEffects.GetTypeOnList(CGameEffectCON::OPCODE, -1)->m_timing, FOR_GOOD);
    EXPECT_EQ(sprite->m_baseStats.m_generalState & CGameEffectPoison::STATE_POISONED, 0u);
    EXPECT_EQ(sprite->m_equipment.m_items[CGameSprite::SLOT_CREATED_WEAPON], nullptr);
    // The pass after: the cured poison makes no engine and no poisoned state.
    Pass(sprite);
    EXPECT_TRUE(sprite->m_derivedStats.m_persistantEffects.IsEmpty());
    EXPECT_EQ(sprite->m_derivedStats.GetGeneralState() & CGameEffectPoison::STATE_POISONED, 0u);
    // The timed 1 is gone and the 2 for good remains: 10 + 2 = 12.
    EXPECT_EQ(sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_CON), 12);
}

TEST_F(HitPointOpcodes, TheCureGivesTheProtagonistItsAbilityAfreshOnlyInTheExpansion) {
    // The protagonist's ability is an innate spell.
    CSpellFile ability;
    ability.type = 4;
    const std::vector<unsigned char> abilityBytes = WriteSpell(ability);
    Serve(Heal::PROTAGONIST_ABILITY, 1006,
          std::string_view(reinterpret_cast<const char*>(abilityBytes.data()), abilityBytes.size()));
    for (const int32_t expansion : {0, 1}) {
        CGameSprite* sprite = Subject(5, 30);
        // The creature becomes the protagonist by standing first in the fixed order. A new
        // creature is used for each round, so an ability given in one cannot be found in the
        // other.
        m_game->m_characterFixedOrder[0] = sprite->m_id;
        m_game->m_bExpansionCampaign = expansion;
        Give(sprite, Healing(1, Heal::CURE));
        Pass(sprite);
        EXPECT_EQ(KnowsInnate(sprite, Heal::PROTAGONIST_ABILITY), expansion != 0) << expansion;
        // The slot is emptied before the creature leaves, so the game does not keep the id of a
        // creature that is no longer in the area.
        m_game->m_characterFixedOrder[0] = -1;
        sprite->RemoveFromArea();
    }
}

TEST_F(HitPointOpcodes, TheHealingEstimateCountsEachDieAtItsAverage) {
    struct Case {
        int32_t param2;
        int expected;
    };
    // The record is 1d8 + 2. A die counts as half its size plus one, so a d8 counts 5 and the sum
    // is 7. The same second parameters are tried with higher bits set as well, since those bits
    // can turn the estimate to 0 or leave it as it was.
    for (const Case& c :
         std::vector<Case>{{0, 7}, {1, 7}, {2, 2}, {3, 0}, {0x10000, 0}, {0x10002, 0}, {0x20000, 7}, {0x30000, 7}}) {
        // Built without a creature or a list: the estimate works from the effect's own fields and
        // the number passed in.
        CGameEffectHeal heal;
        heal.m_diceCount = 1;
        heal.m_diceSize = 8;
        heal.m_param1 = 2;
        heal.m_param2 = c.param2;
        EXPECT_EQ(heal.CalculateHPHealed(40), c.expected) << std::hex << c.param2;
    }
    CGameEffectHeal sixes;
    sixes.m_diceCount = 3;
    sixes.m_diceSize = 6;
    // Three d6 count 6 / 2 + 1 = 4 each, which makes 12 with no fixed amount.
    EXPECT_EQ(sixes.CalculateHPHealed(40), 12);
}

TEST_F(HitPointOpcodes, HitPointsChangePlacesWithTheSource) {
    struct Case {
        int16_t mine, theirs;
        int32_t param2;
        int16_t mineAfter, theirsAfter;
    };
    // With second parameter 0 the exchange happens only when the creature gains by it: 5 against
    // 20 changes places, 20 against 5 does not. With 1 it happens either way, also at a loss.
    for (const Case& c :
         std::vector<Case>{{5, 20, 0, 20, 5}, {20, 5, 0, 20, 5}, {20, 5, 1, 5, 20}, {5, 20, 1, 20, 5}}) {
        CGameSprite* sprite = Subject(c.mine, 30);
        CGameSprite* source = Subject(c.theirs, 30);
        // Built by hand and not through Give, because the source's id has to be on the effect
        // before it is added.
        CGameEffect* swap = EffectOf(OpcodeRecord(CGameEffectSwapHitpoints::OPCODE, 0, c.param2, PERMANENT), sprite);
        swap->m_sourceId = source->m_id;
        sprite->AddEffect(swap, CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
        Pass(sprite);
        EXPECT_EQ(sprite->m_baseStats.m_hitPoints, c.mineAfter) << c.mine << " " << c.theirs << " " << c.param2;
        EXPECT_EQ(source->m_baseStats.m_hitPoints, c.theirsAfter) << c.mine << " " << c.theirs << " " << c.param2;
        // The effect ends in every case, also where the exchange was turned down.
        EXPECT_FALSE(sprite->m_timedEffects.IsTypeOnList(CGameEffectSwapHitpoints::OPCODE, -1));
        sprite->RemoveFromArea();
        source->RemoveFromArea();
    }
}

TEST_F(HitPointOpcodes, NoExchangeWithItselfOrTheDead) {
    CGameSprite* sprite = Subject(5, 30);
    CGameSprite* source = Subject(20, 30);
    source->m_baseStats.m_hitPoints = 0;
    // A source without hit points, the creature itself and an id that names nobody. The second
    // parameter is 1, which exchanges at a loss too, so a refusal cannot come from comparing the
    // hit points.
    for (const int32_t from : {source->m_id, sprite->m_id, -1}) {
        CGameEffect* swap = EffectOf(OpcodeRecord(CGameEffectSwapHitpoints::OPCODE, 0, 1, PERMANENT), sprite);
        swap->m_sourceId = from;
        sprite->AddEffect(swap, CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
        Pass(sprite);
        EXPECT_EQ(sprite->m_baseStats.m_hitPoints, 5) << from;
        EXPECT_EQ(source->m_baseStats.m_hitPoints, 0) << from;
    }
}

TEST_F(HitPointOpcodes, AFamiliarsDeathCostsTheMemberOfItsSlot) {
    CGameSprite* member = Subject(30, 30);
    // The member is put in slot 2 of the fixed order, the slot that the first of the familiar's
    // three extra parameters names below.
    m_game->m_characterFixedOrder[2] = member->m_id;
    CGameSprite* familiar = Subject(24, 24);
    Give(familiar, OpcodeRecord(CGameEffectHitPointsOnDeath::OPCODE, -6, 0, FOR_GOOD).Params345(2, 0, 0));
    // While the familiar lives, a pass must leave the watch listed and send nothing.
    Pass(familiar);
    ASSERT_TRUE(familiar->m_timedEffects.IsTypeOnList(CGameEffectHitPointsOnDeath::OPCODE, -1));
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());

    // Death takes both the hit points and the state bit here, since the test sets them directly
    // and no damage is dealt that would do it.
    familiar->m_baseStats.m_hitPoints = 0;
    familiar->m_baseStats.m_generalState |= CGameSprite::STATE_DEAD;
    Pass(familiar);
    // A second pass after death: the counts below are exact, so a price charged twice would fail
    // them.
    Pass(familiar);
    EXPECT_FALSE(familiar->m_timedEffects.IsTypeOnList(CGameEffectHitPointsOnDeath::OPCODE, -1));
    const std::vector<CMessageDisplayTextRef*> lines = Queued<CMessageDisplayTextRef>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(lines[0]->m_textRef), CGameEffectHitPointsOnDeath::TEXT);
    EXPECT_EQ(lines[0]->m_targetId, member->m_id);
    const std::vector<CMessageAddEffect*> sent = Queued<CMessageAddEffect>();
    // The loss of 1 constitution and of 6 maximum hit points travel by message, both for good and
    // both naming the familiar as their source.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]->m_effect->m_opcode, CGameEffectCON::OPCODE);
    EXPECT_EQ(sent[0]->m_effect->m_param1, -1);
    EXPECT_EQ(sent[1]->m_effect->m_opcode, HitPoints18::OPCODE);
    EXPECT_EQ(sent[1]->m_effect->m_param1, -6);
    for (const CMessageAddEffect* message : sent) {
        EXPECT_EQ(message->m_targetId, member->m_id);
        EXPECT_EQ(message->m_effect->m_timing, FOR_GOOD);
        EXPECT_EQ(message->m_effect->m_sourceId, familiar->m_id);
    }
    // The damage, unlike the other two, is already on the member's own list. Its 24 matches the
    // familiar's maximum; the current hit points are 0 by now and could not have given it.
    const CGameEffect* damage = member->m_timedEffects.GetTypeOnList(CGameEffectDamage::OPCODE, -1);
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->m_param1, 24);
    EXPECT_EQ(static_cast<uint32_t>(damage->m_param2), CGameEffectDamage::TYPE_MAGIC);
    EXPECT_EQ(damage->m_sourceId, familiar->m_id);
    // It lands a second later.
    EXPECT_EQ(member->m_baseStats.m_hitPoints, 30);
    DropMessages();
    // Empties the slot again so that the game is left without the member's id.
    m_game->m_characterFixedOrder[2] = -1;
}

TEST_F(HitPointOpcodes, AFamiliarWithNobodyInItsSlotCostsNothing) {
    CGameSprite* familiar = Subject(24, 24);
    // Nothing was put in slot 7, so the death finds no one to charge: the watch must end all the
    // same, without a message or a line of text.
    Give(familiar, OpcodeRecord(CGameEffectHitPointsOnDeath::OPCODE, -6, 0, FOR_GOOD).Params345(7, 0, 0));
    Pass(familiar);
    familiar->m_baseStats.m_hitPoints = 0;
    familiar->m_baseStats.m_generalState |= CGameSprite::STATE_DEAD;
    Pass(familiar);
    Pass(familiar);
    EXPECT_FALSE(familiar->m_timedEffects.IsTypeOnList(CGameEffectHitPointsOnDeath::OPCODE, -1));
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    EXPECT_TRUE(Queued<CMessageDisplayTextRef>().empty());
}

TEST_F(HitPointOpcodes, AStaticChargeSendsItsNextChargeAfterThePause) {
    struct Case {
        int32_t charges, special;
        bool next;
        int32_t pause;
    };
    // 3 charges send one with 2 left; the last charge, 1, sends none, and neither do 0 and -1. The
    // special field sets the pause, 2 in the second case, and a 0 there stands for 6.
    for (const Case& c :
         std::vector<Case>{{3, 0, true, 6}, {3, 2, true, 2}, {1, 0, false, 0}, {0, 0, false, 0}, {-1, 0, false, 0}}) {
        CGameSprite* sprite = Subject(20, 20);
        // Messages from placing the creature are dropped, so the count below covers this charge
        // alone.
        DropMessages();
        Give(sprite, OpcodeRecord(CGameEffectStaticCharge::OPCODE, c.charges, 3, PERMANENT)
                         .Special(c.special)
                         .SourceRes("SPPR301"));
        Pass(sprite);
        const std::vector<CMessageAddEffect*> sent = Queued<CMessageAddEffect>();
        // The assertion stops the test on a wrong count, so the first element is read only when it
        // exists.
        ASSERT_EQ(sent.size(), c.next ? 1u : 0u) << c.charges;
        if (c.next) {
            const CGameEffect* next = sent[0]->m_effect;
            EXPECT_EQ(next->m_opcode, CGameEffectStaticCharge::OPCODE);
            EXPECT_EQ(next->m_param1, c.charges - 1);
            EXPECT_EQ(next->m_timing, CGameEffect::EFFECTTYPE_DELAYPERMANENT);
            EXPECT_EQ(next->m_duration, c.pause);
            // The empty resource named the spell after the source, for every later charge too.
            EXPECT_EQ(next->m_resource, CResRef("SPPR301B"));
            EXPECT_EQ(sent[0]->m_targetId, sprite->m_id);
        }
        // The charge at work ends whether or not it sends another; the next one exists just in the
        // message until that is delivered.
        EXPECT_FALSE(sprite->m_timedEffects.IsTypeOnList(CGameEffectStaticCharge::OPCODE, -1));
        // The queued message names this creature as its target, so it is dropped before the
        // creature is taken away.
        DropMessages();
        sprite->RemoveFromArea();
    }
}

namespace {

// An effect whose work gives its creature a curing heal at once, as a spell it casts would.
class CHealCaster : public CGameEffect {
  public:
    // The heal is added with immediate resolution, so its cure goes through the effect list while
    // the pass is still at work on this very effect. That is the situation the next test needs.
    int ApplyEffect(CGameSprite* creature) override {
        ++m_applied;
        auto* heal = new CGameEffectHeal();
        heal->m_opcode = Heal::OPCODE;
        heal->m_param1 = 1;
        heal->m_param2 = Heal::CURE;
        heal->m_probabilityUpper = 100;
        creature->AddEffect(heal, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
        // Keeps the effect on its list after its work; without this its disappearance could not be
        // told from being removed by the cure.
        m_done = 0;
        return 1;
    }
    // Gives no copy, so an object of this class must not go where the effects are copied.
    CGameEffect* Copy() override { return nullptr; }
    int m_applied = 0;
};

} // namespace

TEST_F(HitPointOpcodes, ACureGivenByAnEffectsWorkSparesThatEffect) {
    CGameSprite* sprite = Subject(5, 30);
    auto* caster = new CHealCaster();
    caster->m_timing = PERMANENT;
    // Put on the list directly, ahead of the constitution effect, so the cure meets one effect
    // already at work and one still waiting. The list holds the object from here on.
    sprite->m_timedEffects.AddTail(caster);
    Give(sprite, OpcodeRecord(CGameEffectCON::OPCODE, 1, 0, TIMED).Duration(100));
    Pass(sprite);
    // One effect left means that the constitution effect and the heal are both gone. The assertion
    // comes first because the head is read next.
    ASSERT_EQ(sprite->m_timedEffects.GetCount(), 1);
    EXPECT_EQ(sprite->m_timedEffects.GetHead(), caster);
    // The work ran once, so changing the list in the middle of the pass did not bring the pass
    // back to it; 5 + 1 = 6 shows one heal too.
    EXPECT_EQ(caster->m_applied, 1);
    EXPECT_EQ(sprite->m_baseStats.m_hitPoints, 6);
}

// The percentage heal itself is not held to the maximum (20 of 30 and 50 % make 35); the
// statistics check after the next rebuild brings the hit points down to the maximum.
TEST_F(HitPointOpcodes, APercentageHealPassesTheMaximumUntilTheStatisticsCheck) {
    CGameSprite* sprite = Subject(20, 30);
    // The effect is never added to the creature, so the test keeps ownership and frees it itself.
    const std::unique_ptr<CGameEffect> heal(EffectOf(Healing(50, Heal::MODE_PERCENT), sprite));
    // Called directly to see the value between the heal and the statistics check, which a whole
    // pass would hide.
    heal->ApplyEffect(sprite);
    EXPECT_EQ(sprite->m_baseStats.m_hitPoints, 35);
    // No effect was added, so the lists give no reason to rebuild; the mark has to be set by hand
    // for the next pass to run the check.
    sprite->m_bEffectsChanged = 1;
    Pass(sprite);
    EXPECT_EQ(sprite->m_baseStats.m_hitPoints, 30);
}
