// Poison, disease and regeneration as a creature lives them: the duration each form is cut to
// when added, the points the once-a-second engines deal tick by tick through the creature's real
// effect passes (dice scripted), slow poison, and what the cures of poison and disease end.
#include "OpcodeHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect/cgameeffect_poison.h"
#include "effect/cpersistanteffect.h"
#include "game/vangame.h"

namespace {

using Poison = CGameEffectPoison;
using Disease = CGameEffectDisease;

// The cures define these opcodes themselves, so the tests use the same numbers as the code that
// removes them.
constexpr int32_t OPCODE_FEEBLEMINDEDNESS = CGameEffectCureDisease::OPCODE_FEEBLEMINDEDNESS;
constexpr int32_t OPCODE_PORTRAIT_ICON = CGameEffectCurePoison::OPCODE_PORTRAIT_ICON;
constexpr int TICKS = CPersistantEffect::TICKS_PER_SECOND;

class PoisonOpcodes : public COpcodeHarness {
  protected:
    void SetUp() override {
        COpcodeHarness::SetUp();
        // Tests here depend on game time, which Live moves on by hand. The scripted random source
        // makes the dice repeatable, and with 0 each die shows its lowest face, 1.
        m_game->m_worldTimer.m_active = 1;
        UseRandom(0);
    }
    // A creature of the default kind at current of maximum, placed, its first pass made.
    CGameSprite* Subject(int16_t current, int16_t maximum) {
        // Current and maximum hit points are set separately because they matter in different
        // places: the percentage poison goes by the current ones, and regeneration stops at the
        // maximum.
        CCreatureWriter writer = DefaultCreature();
        writer.m_header.m_stats.m_hitPoints = current;
        writer.m_header.m_stats.m_maxHitPointsBase = maximum;
        CGameSprite* sprite = Place(writer.Build());
        Pass(sprite);
        return sprite;
    }
    // The effect given as a spell gives it (its add-time work included); it stays the list's.
    static CGameEffect* Give(CGameSprite* sprite, const CEffectRecordWriter& record) {
        // The returned pointer is borrowed and is good only while the effect stays on the list.
        // Tests read its duration right after the call and later ask the list by opcode whether it
        // is still there.
        CGameEffect* effect = EffectOf(record, sprite);
        sprite->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
        return effect;
    }
    // Game time runs for that many ticks, the creature's effect pass (and its engines) on each.
    void Live(CGameSprite* sprite, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            // The clock moves before the pass, so each pass sees a new tick. Live(sprite, 3 *
            // TICKS) is therefore three full seconds of engine work.
            ++m_game->m_worldTimer.m_gameTime;
            Pass(sprite);
        }
    }
    uint32_t Now() const { return m_game->m_worldTimer.m_gameTime; }
    static const CPersistantEffectDamage* FirstEngine(CGameSprite* sprite) {
        CPersistantEffectListRegenerated& engines = sprite->m_derivedStats.m_persistantEffects;
        // The result is null for an empty list and also when the first engine is of another kind,
        // so a caller must check it before use.
        return engines.IsEmpty() ? nullptr : dynamic_cast<const CPersistantEffectDamage*>(engines.GetHead());
    }
};

CEffectRecordWriter Record(int32_t opcode, int32_t param1, int32_t param2, uint32_t timing, int32_t seconds = 0) {
    // The length is given in seconds and defaults to 0, which the tests leave in place for effects
    // with a permanent timing.
    return OpcodeRecord(opcode, param1, param2, timing).Duration(seconds);
}
COpcodeCheck SpellState(int state, bool set) {
    // The state is captured by value because the check runs later, after this function has
    // returned. The answer is turned into 1 or 0 so that it compares as a number.
    return Reads(
        "spell state " + std::to_string(state),
        [state](const COpcodeRun& run) -> int64_t { return run.sprite->m_derivedStats.GetSpellState(state) ? 1 : 0; },
        set ? 1 : 0);
}
// This looks at the base statistics and not the derived ones, so it can show that a cure cleared a
// state stored in the creature itself.
COpcodeCheck BaseState(uint32_t bit, bool set) {
    return Reads(
        "base state " + std::to_string(bit),
        [bit](const COpcodeRun& run) -> int64_t { return (run.sprite->m_baseStats.m_generalState & bit) != 0 ? 1 : 0; },
        set ? 1 : 0);
}

} // namespace

TEST_F(PoisonOpcodes, APoisonOfFivePointsIsCutToFiveSecondsAndDealsOneASecond) {
    CGameSprite* sprite = Subject(20, 20);
    const CGameEffect* poison = Give(sprite, Record(Poison::OPCODE, 5, 0, TIMED, 60));
    // Five points at one a second need five seconds, so the 60 seconds asked for are cut down as
    // soon as the effect is added.
    EXPECT_EQ(static_cast<uint32_t>(poison->m_duration), Now() + 5 * TICKS);
    Live(sprite, 3 * TICKS);
    // Three seconds have cost three points, 20 - 3 = 17. The 60 seconds that follow take only the
    // remaining two and end at 15.
    EXPECT_EQ(sprite->m_baseStats.m_hitPoints, 17);
    EXPECT_NE(sprite->m_derivedStats.GetGeneralState() & Poison::STATE_POISONED, 0u);
    Live(sprite, 60 * TICKS);
    EXPECT_EQ(sprite->m_baseStats.m_hitPoints, 15);
    EXPECT_FALSE(sprite->m_timedEffects.IsTypeOnList(Poison::OPCODE, -1));
    EXPECT_EQ(sprite->m_derivedStats.GetGeneralState() & Poison::STATE_POISONED, 0u);
}

TEST_F(PoisonOpcodes, APercentagePoisonLastsThatShareOfTheHitPointsInTicks) {
    CGameSprite* sprite = Subject(30, 40);
    const CGameEffect* poison = Give(sprite, Record(Poison::OPCODE, 50, 1, TIMED, 60));
    // Half of the 30 current hit points is 15, and that number serves as the length in ticks. Half
    // of the maximum of 40 would have been 20.
    EXPECT_EQ(static_cast<uint32_t>(poison->m_duration), Now() + 15);
    Pass(sprite);
    const CPersistantEffectDamage* engine = FirstEngine(sprite);
    // The engine exists only after the pass above, and the assertion guards the reads that follow.
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->m_amount, 15);
    // The pass has run the new engine for its one tick.
    EXPECT_EQ(engine->m_remaining, 15 - 1);
}

TEST_F(PoisonOpcodes, ThePeriodicFormsDealTheirPointsEveryPeriod) {
    struct Case {
        std::string name;
        int32_t param1, param2, param3;
        int16_t lost;
    };
    // Over 16 seconds, 3 a second makes 48. One point every 4 seconds makes four periods and 4
    // points, and two points every 4 seconds make 8. The unknown form 7 deals nothing, yet it
    // stays listed and still marks the creature as poisoned.
    for (const Case& c : std::vector<Case>{{"3 a second", 3, 2, 0, 48},
                                           {"1 every 4 seconds", 4, 3, 0, 4},
                                           {"2 every 4 seconds", 4, 4, 2, 8},
                                           {"a form outside 0 to 4 deals nothing", 4, 7, 0, 0}}) {
        CGameSprite* sprite = Subject(100, 100);
        Give(sprite, Record(Poison::OPCODE, c.param1, c.param2, PERMANENT).Params345(c.param3, 0, 0));
        Live(sprite, 16 * TICKS);
        EXPECT_EQ(100 - sprite->m_baseStats.m_hitPoints, c.lost) << c.name;
        EXPECT_TRUE(sprite->m_timedEffects.IsTypeOnList(Poison::OPCODE, -1)) << c.name;
        EXPECT_NE(sprite->m_derivedStats.GetGeneralState() & Poison::STATE_POISONED, 0u) << c.name;
        sprite->RemoveFromArea();
    }
}

TEST_F(PoisonOpcodes, SlowPoisonByTwoTurnsThreeASecondIntoOneEveryTwoSeconds) {
    struct Case {
        int32_t factor;
        int16_t lost;
    };
    // A factor below 1 leaves the poison as it is.
    for (const Case& c : std::vector<Case>{{2, 10}, {0, 60}, {-3, 60}}) {
        CGameSprite* sprite = Subject(200, 200);
        Give(sprite, Record(Poison::OPCODE, 3, 2, PERMANENT));
        // The poison gets a pass of its own first, so the slowing meets a poison already at work.
        Pass(sprite);
        Give(sprite, Record(CGameEffectSlowPoison::OPCODE, c.factor, 0, PERMANENT));
        Pass(sprite);
        EXPECT_FALSE(sprite->m_timedEffects.IsTypeOnList(CGameEffectSlowPoison::OPCODE, -1)) << c.factor;
        // The starting value is taken after the slowing, so damage dealt during the setup passes
        // is not counted.
        const int16_t before = sprite->m_baseStats.m_hitPoints;
        Live(sprite, 20 * TICKS);
        EXPECT_EQ(before - sprite->m_baseStats.m_hitPoints, c.lost) << c.factor;
        sprite->RemoveFromArea();
    }
}

TEST_F(PoisonOpcodes, ADiseaseOfThreeSixSecondSpellsLastsEighteenSecondsWithFallingDice) {
    CGameSprite* sprite = Subject(100, 100);
    const uint32_t start = Now();
    const CGameEffect* disease = Give(sprite, Record(Disease::OPCODE, 3, 12, TIMED, 1000).Resource("SPPR301"));
    // Three periods of six seconds make 18 seconds, which replaces the 1000 asked for.
    EXPECT_EQ(static_cast<uint32_t>(disease->m_duration), start + 18 * TICKS);
    Pass(sprite);
    EXPECT_TRUE(sprite->m_derivedStats.GetSpellState(Disease::SPELL_STATE_DISEASE_SPELL));
    EXPECT_TRUE(sprite->m_derivedStats.GetSpellState(Disease::SPELL_STATE_DISEASED));
    // Every die shows 1: the damage counts the dice, one fewer each period.
    std::vector<int16_t> lost;
    int16_t before = sprite->m_baseStats.m_hitPoints;
    // The fourth period lies past the end of the disease. Its entry of 0 shows that no further
    // damage comes after the 3, 2 and 1.
    for (int period = 0; period < 4; ++period) {
        Live(sprite, 6 * TICKS);
        lost.push_back(static_cast<int16_t>(before - sprite->m_baseStats.m_hitPoints));
        before = sprite->m_baseStats.m_hitPoints;
    }
    EXPECT_EQ(lost, (std::vector<int16_t>{3, 2, 1, 0}));
    EXPECT_FALSE(sprite->m_timedEffects.IsTypeOnList(Disease::OPCODE, -1));
}

TEST_F(PoisonOpcodes, DiseaseFormsByTheSecondParameter) {
    // The disease is put in through the creature's file data, so these rows test its states and
    // penalties as read from a file, without the work done when an effect is added.
    const auto disease = [](int32_t param1, int32_t param2) {
        return std::vector<COpcodeEffect>{FromFile(Record(Disease::OPCODE, param1, param2, PERMANENT))};
    };
    // The statistics start at 10, so a disease of 2 leaves 8 and one of 3 leaves 7. Rows also
    // check a statistic that must stay at 10, strength for the slowing form and constitution for
    // form 13, to show that nothing else is touched.
    RunTable({
        Row("4 takes strength", disease(2, 4),
            {Bonus(CDerivedStats::OFFSET_STR, -2), Active(CDerivedStats::OFFSET_STR, 8)}),
        Row("5 takes dexterity", disease(2, 5), {Active(CDerivedStats::OFFSET_DEX, 8)}),
        Row("6 takes constitution", disease(2, 6), {Active(CDerivedStats::OFFSET_CON, 8)}),
        Row("7 takes intelligence", disease(2, 7), {Active(CDerivedStats::OFFSET_INT, 8)}),
        Row("8 takes wisdom", disease(2, 8), {Active(CDerivedStats::OFFSET_WIS, 8)}),
        Row("9 takes charisma", disease(2, 9), {Active(CDerivedStats::OFFSET_CHR, 8)}),
        Row("10 slows", disease(2, 10),
            {State(Disease::STATE_SLOWED, true), Active(CDerivedStats::OFFSET_STR, 10),
             SpellState(Disease::SPELL_STATE_DISEASED, true)}),
        Row("13 takes strength, dexterity and charisma and slows", disease(3, 13),
            {Active(CDerivedStats::OFFSET_STR, 7), Active(CDerivedStats::OFFSET_DEX, 7),
             Active(CDerivedStats::OFFSET_CHR, 7), Active(CDerivedStats::OFFSET_CON, 10),
             State(Disease::STATE_SLOWED, true)}),
        Row("the special value is the portrait icon", {FromFile(Record(Disease::OPCODE, 2, 4, PERMANENT).Special(7))},
            {Reads(
                "icon 7", [](const COpcodeRun& run) -> int64_t { return run.sprite->IsOnPortraitIconList(7) ? 1 : 0; },
                1)}),
        Row("a spell form of no periods ends at once without its states", disease(0, 12),
            {Listed(Disease::OPCODE, 0), SpellState(Disease::SPELL_STATE_DISEASED, false),
             SpellState(Disease::SPELL_STATE_DISEASE_SPELL, false)}),
        Row("nor does the six-second form with no period", disease(-1, 11),
            {Listed(Disease::OPCODE, 0), SpellState(Disease::SPELL_STATE_DISEASED, false)}),
    });
}

TEST_F(PoisonOpcodes, CureDiseaseEndsTheDiseasesAndFeeblemindedness) {
    // One disease is timed and the other permanent, so the cure has to work by opcode and not by
    // timing. Strength back at 10 shows that the first one's penalty of 2 is gone as well.
    RunTable({
        Row("cure disease",
            {FromFile(Record(Disease::OPCODE, 2, 4, TIMED, 100)), FromFile(Record(Disease::OPCODE, 2, 2, PERMANENT)),
             FromFile(Record(OPCODE_FEEBLEMINDEDNESS, 0, 0, TIMED, 100)),
             Added(Record(CGameEffectCureDisease::OPCODE, 0, 0, PERMANENT))},
            {Listed(Disease::OPCODE, 0), Listed(OPCODE_FEEBLEMINDEDNESS, 0), Listed(CGameEffectCureDisease::OPCODE, 0),
             BaseState(CGameEffectCureDisease::STATE_FEEBLEMINDED, false), Active(CDerivedStats::OFFSET_STR, 10),
             SpellState(Disease::SPELL_STATE_DISEASED, false)})
            .Creature([](CCreatureWriter& w) {
                // The state is set in the base statistics, where ending the effect alone would not
                // clear it. The cure has to take the bit out itself.
                w.m_header.m_stats.m_generalState |= CGameEffectCureDisease::STATE_FEEBLEMINDED;
            })
            .Passes(2),
    });
}

TEST_F(PoisonOpcodes, CurePoisonRemovesOnlyThePoisonedIconAndLeavesRegeneration) {
    // Two icons differ only in their second parameter, 6 and 7. One must be left, and the field
    // check proves that it is 7. Regeneration uses the same per-second form as the poison here and
    // must still survive.
    RunTable({
        Row("cure poison",
            {FromFile(Record(Poison::OPCODE, 3, 2, PERMANENT)),
             FromFile(Record(OPCODE_PORTRAIT_ICON, 0, 6, TIMED, 100)),
             FromFile(Record(OPCODE_PORTRAIT_ICON, 0, 7, TIMED, 100)),
             FromFile(Record(CGameEffectRegeneration::OPCODE, 1, 2, PERMANENT)),
             Added(Record(CGameEffectCurePoison::OPCODE, 0, 0, PERMANENT))},
            {Listed(Poison::OPCODE, 0), Listed(OPCODE_PORTRAIT_ICON, 1),
             Field(OPCODE_PORTRAIT_ICON, &CGameEffectBase::m_param2, "param2", 7),
             Listed(CGameEffectRegeneration::OPCODE, 1), State(Poison::STATE_POISONED, false),
             BaseState(Poison::STATE_POISONED, false)})
            .Creature([](CCreatureWriter& w) { w.m_header.m_stats.m_generalState |= Poison::STATE_POISONED; })
            .Passes(2),
    });
}

TEST_F(PoisonOpcodes, RegenerationHealsForGoodUnderALastingTiming) {
    CGameSprite* sprite = Subject(10, 40);
    const CGameEffect* regeneration = Give(sprite, Record(CGameEffectRegeneration::OPCODE, 2, 2, PERMANENT));
    // A permanent timing still gets an end time, set very far ahead, so the once-a-second engine
    // has a length to run for.
    EXPECT_EQ(static_cast<uint32_t>(regeneration->m_duration), Now() + 0x3FFFFFFF);
    Live(sprite, 5 * TICKS);
    // Two points a second for five seconds raise 10 to 20. Another 20 seconds would add 40 more,
    // but healing stops at the maximum of 40.
    EXPECT_EQ(sprite->m_baseStats.m_hitPoints, 20);
    EXPECT_EQ(sprite->m_derivedStats.GetGeneralState() & Poison::STATE_POISONED, 0u);
    Live(sprite, 20 * TICKS);
    EXPECT_EQ(sprite->m_baseStats.m_hitPoints, 40);
}

// A poison read into the list without its add step (as a creature file or a save hands its
// effects over) keeps the duration it was stored with; under a lasting timing the periodic
// forms still act for ever.
TEST_F(PoisonOpcodes, APeriodicPoisonReadWithoutItsAddStepStillDeals) {
    struct Case {
        std::string name;
        int32_t param1, param2;
        int16_t lost;
    };
    // The totals for 16 seconds are 2 * 16 = 32, and four periods of 4 seconds with one point
    // each.
    for (const Case& c : std::vector<Case>{{"2 a second", 2, 2, 32}, {"1 every 4 seconds", 4, 3, 4}}) {
        CGameSprite* sprite = Subject(100, 100);
        CGameEffect* poison = EffectOf(Record(Poison::OPCODE, c.param1, c.param2, PERMANENT), sprite);
        // Appending straight to the list skips the work AddEffect does, including the cut of the
        // duration. The changed flag is then set by hand to tell the creature that its effects are
        // different.
        sprite->m_timedEffects.AddTail(poison);
        sprite->m_bEffectsChanged = 1;
        Live(sprite, 16 * TICKS);
        EXPECT_EQ(100 - sprite->m_baseStats.m_hitPoints, c.lost) << c.name;
        // The difference is taken unsigned and then read as signed, so the comparison also holds
        // if the time counter wraps round. A positive result means that the end is still ahead.
        EXPECT_GT(static_cast<int32_t>(static_cast<uint32_t>(poison->m_duration) - Now()), 0) << c.name;
        sprite->RemoveFromArea();
    }
}
