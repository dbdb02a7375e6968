// The speed and spell-casting modifiers: haste and slow undoing each other, the movement rate,
// the modal-state movement check, mental and physical speed, spell slots, spell failure, spell
// duration, casting level and the wild surge's force and roll.
#include "OpcodeHarness.h"
#include "effect/cgameeffect_speed.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr uint32_t HASTED = CGameEffectSpeedStates::STATE_HASTED;
constexpr uint32_t SLOWED = CGameEffectSpeedStates::STATE_SLOWED;
constexpr int32_t ICON = 142; // the portrait-icon opcode, its second parameter the icon

class SpeedOpcodes : public COpcodeHarness {
  protected:
    CGameSprite* Bare() { return Run(Row("bare", {}, {})).sprite; }
    // The effect of the record applied once, outside a pass, to the creature.
    static std::unique_ptr<CGameEffect> Applied(const CEffectRecordWriter& record, CGameSprite* sprite) {
        std::unique_ptr<CGameEffect> effect(EffectOf(record, sprite));
        effect->ApplyEffect(sprite);
        return effect;
    }
};

COpcodeCheck BaseState(uint32_t bits, bool set) {
    return Reads(
        "base state " + std::to_string(bits),
        [bits](const COpcodeRun& run) -> int64_t { return (run.sprite->m_baseStats.m_generalState & bits) == bits; },
        set ? 1 : 0);
}
COpcodeCheck Icon(int32_t icon, bool shown) {
    return Reads(
        "portrait icon " + std::to_string(icon),
        [icon](const COpcodeRun& run) -> int64_t { return run.sprite->IsOnPortraitIconList(icon) ? 1 : 0; },
        shown ? 1 : 0);
}
// The icon effects of one icon listed.
COpcodeCheck IconEffects(int32_t icon, int64_t count) {
    return Reads(
        "icon effects " + std::to_string(icon),
        [icon](const COpcodeRun& run) -> int64_t {
            int64_t found = 0;
            for (const CGameEffectList* list : {&run.sprite->m_timedEffects, &run.sprite->m_equippedEffects})
                for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
                    const CGameEffect* effect = list->GetNext(pos);
                    found += effect->m_opcode == ICON && effect->m_param2 == icon ? 1 : 0;
                }
            return found;
        },
        count);
}
std::function<void(CCreatureWriter&)> BaseStateOf(uint32_t bits) {
    return [bits](CCreatureWriter& w) { w.m_header.m_stats.m_generalState = bits; };
}

} // namespace

TEST_F(SpeedOpcodes, HasteAndSlowUndoEachOtherBeforeEitherTakesHold) {
    const CEffectRecordWriter haste = OpcodeRecord(16, 0, 0);
    const CEffectRecordWriter slow = OpcodeRecord(40, 0, 0);
    RunTable({
        Row("haste", {FromFile(haste)},
            {State(HASTED, true), Icon(38, true), Active(CDerivedStats::OFFSET_ANIMATIONONLYHASTE, 0), Listed(16, 1)}),
        Row("improved haste", {FromFile(OpcodeRecord(16, 0, 1))},
            {State(HASTED, true), Icon(110, true), Icon(38, false), Active(CDerivedStats::OFFSET_IMPROVEDHASTE, 1)}),
        Row("haste of the animation", {FromFile(OpcodeRecord(317, 0, 2))},
            {State(HASTED, true), Icon(38, true), Active(CDerivedStats::OFFSET_ANIMATIONONLYHASTE, 1),
             Active(CDerivedStats::OFFSET_IMPROVEDHASTE, 0)}),
        Row("permanent haste", {FromFile(OpcodeRecord(16, 0, 0, CGameEffect::EFFECTTYPE_PERMANENT))},
            {BaseState(HASTED, true), Listed(16, 0)}),
        Row("slow", {FromFile(slow)}, {State(SLOWED, true), Icon(41, true), Listed(40, 1)}),
        // Haste on a slowed creature: the slow and its icon effects go, the haste bit stays clear;
        // an icon-38 effect stays and shows its own icon.
        Row("haste after slow",
            {FromFile(OpcodeRecord(ICON, 0, 41)), FromFile(OpcodeRecord(ICON, 0, 38)), FromFile(slow), FromFile(haste)},
            {State(SLOWED, false), State(HASTED, false), Icon(41, false), Icon(38, true), IconEffects(41, 0),
             IconEffects(38, 1), Listed(40, 1), Listed(16, 1)}),
        Row("haste on a creature slowed for good",
            {FromFile(OpcodeRecord(317, 0, 1, CGameEffect::EFFECTTYPE_PERMANENT))},
            {BaseState(SLOWED, false), State(SLOWED, false), State(HASTED, false), Listed(317, 0),
             Active(CDerivedStats::OFFSET_IMPROVEDHASTE, 1), Icon(110, false)})
            .Creature(BaseStateOf(SLOWED)),
        Row("slow after haste", {FromFile(OpcodeRecord(ICON, 0, 38)), FromFile(haste), FromFile(slow)},
            {State(SLOWED, false), State(HASTED, false), Icon(38, false), IconEffects(38, 0), Listed(40, 1)}),
        // A permanent slow on a creature hasted for good lifts the haste from both words and
        // stays, so that it slows on the next pass, then ends.
        Row("permanent slow, first pass", {FromFile(OpcodeRecord(40, 0, 0, CGameEffect::EFFECTTYPE_PERMANENT))},
            {BaseState(HASTED, false), State(HASTED, false), State(SLOWED, false), Listed(40, 1)})
            .Creature(BaseStateOf(HASTED)),
        Row("permanent slow, second pass", {FromFile(OpcodeRecord(40, 0, 0, CGameEffect::EFFECTTYPE_PERMANENT))},
            {BaseState(HASTED, false), BaseState(SLOWED, true), State(SLOWED, true), Listed(40, 0)})
            .Creature(BaseStateOf(HASTED))
            .Passes(2),
    });
}

TEST_F(SpeedOpcodes, TheMovementRateScalesTheAnimationsPace) {
    struct Case {
        const char* name;
        int32_t param1, param2;
        uint8_t standard;
        int current; // -1: the default
        int expected;
    };
    const Case cases[] = {
        {"percent of the default", 50, 2, 9, -1, 4},
        {"percent of the default, low 16 bits", 0x10032, 2, 9, 12, 4},
        {"percent of the current", 50, 5, 9, 12, 6},
        {"add the low byte", 0x103, 0, 9, 5, 8},
        {"set the low byte", 0x207, 1, 9, -1, 7},
        {"negative percent wraps to a byte", -100, 2, 9, -1, static_cast<uint8_t>(-9)},
        {"other mode", 50, 3, 9, 5, 5},
        {"default 0 changes nothing", 7, 1, 0, 3, 3},
    };
    CGameSprite* sprite = Bare();
    for (const Case& c : cases) {
        delete sprite->m_animation;
        sprite->m_animation = new CTestAnimation(c.standard, 0, 3, CGameObject::LIST_FRONT);
        if (c.current >= 0) sprite->m_animation->SetMoveScale(static_cast<uint8_t>(c.current));
        for (int32_t opcode : {126, 176})
            if (opcode == 126 || c.param2 == 1) {
                if (c.current >= 0)
                    sprite->m_animation->SetMoveScale(static_cast<uint8_t>(c.current));
                else
                    sprite->m_animation->ResetMoveScale();
                std::unique_ptr<CGameEffect> effect = Applied(OpcodeRecord(opcode, c.param1, c.param2), sprite);
                EXPECT_EQ(sprite->m_animation->GetMoveScale(), c.expected) << c.name << ", opcode " << opcode;
                EXPECT_EQ(effect->m_done, 0) << c.name;
            }
    }
}

// The modal check waits while the creature stands still; once it walks, the modal state ends,
// the effects of the same source go and the spell may not reach it again this pass.
TEST_F(SpeedOpcodes, TheModalCheckEndsTheModalStateOnceTheCreatureMoves) {
    const CEffectRecordWriter check = OpcodeRecord(363, 0, 0).SourceRes("SPMODY");
    const CEffectRecordWriter sibling = OpcodeRecord(10, 15, 1).SourceRes("SPMODY");
    const CEffectRecordWriter stranger = OpcodeRecord(19, 15, 1).SourceRes("OTHERY");
    const auto modal = [](uint8_t state, bool walking) {
        return [state, walking](COpcodeRun& run) {
            run.sprite->m_nModalState = state;
            if (walking) run.sprite->m_pPath = new int32_t[3]{1, 2, 3};
        };
    };
    const auto modalState = [](const COpcodeRun& run) -> int64_t { return run.sprite->m_nModalState; };
    const auto watching = [](const COpcodeRun& run) -> int64_t { return run.sprite->m_bMoveEffectsPending; };
    const auto immune = [](const COpcodeRun& run) -> int64_t {
        CImmunitySpell* entry = run.sprite->m_derivedStats.m_cImmunitiesSpell.FindRes(CResRef("SPMODY"), 0);
        return entry != nullptr && entry->m_flag == 1 && entry->m_strRef == -1 ? 1 : 0;
    };
    RunTable({
        Row("standing still", {FromFile(check), FromFile(sibling)},
            {Listed(363, 1), Listed(10, 1), Reads("modal state", modalState, 1), Reads("immune", immune, 0),
             Reads("the update watches for a walk", watching, 1)})
            .Live(modal(1, false)),
        Row("walking", {FromFile(check), FromFile(sibling), FromFile(stranger)},
            {Listed(363, 0), Listed(10, 0), Listed(19, 1), Reads("modal state", modalState, 0),
             Reads("immune", immune, 1)})
            .Live(modal(1, true)),
        Row("no modal state", {FromFile(check), FromFile(sibling)},
            {Listed(363, 0), Listed(10, 1), Reads("immune", immune, 0)})
            .Live(modal(0, true)),
        Row("another modal state than special's", {FromFile(OpcodeRecord(363, 0, 0).SourceRes("SPMODY").Special(2))},
            {Listed(363, 0), Reads("modal state", modalState, 1)})
            .Live(modal(1, true)),
        Row("special's modal state", {FromFile(OpcodeRecord(363, 0, 0).SourceRes("SPMODY").Special(1))},
            {Listed(363, 1), Reads("modal state", modalState, 1)})
            .Live(modal(1, false)),
    });
}

// A set of the second kind wins over sets of the first, either over adds, in any order.
TEST_F(SpeedOpcodes, MentalSpeedSetsWinOverAddsInAnyOrder) {
    const auto mental = [](int32_t param1, int32_t param2) { return FromFile(OpcodeRecord(189, param1, param2)); };
    RunTable({
        Row("adds", {mental(3, 0), mental(2, 0)}, {Active(CDerivedStats::OFFSET_MENTALSPEED, 5)}),
        Row("add, set, add", {mental(3, 0), mental(5, 1), mental(3, 0)},
            {Active(CDerivedStats::OFFSET_MENTALSPEED, 5)}),
        Row("set first kind, then second", {mental(5, 1), mental(7, 2), mental(4, 1)},
            {Active(CDerivedStats::OFFSET_MENTALSPEED, 7)}),
        Row("low 16 bits, signed", {mental(0x1FFFF, 0)}, {Active(CDerivedStats::OFFSET_MENTALSPEED, -1)}),
        Row("physical speed, signed low byte", {FromFile(OpcodeRecord(190, 0x1FE, 0))},
            {Active(CDerivedStats::OFFSET_PHYSICALSPEED, -2)}),
    });
}

TEST_F(SpeedOpcodes, SpellFailureDurationAndCastingLevelTakeTheirLowBits) {
    using D = CDerivedStats;
    const auto failure = [](int32_t param2) { return FromFile(OpcodeRecord(60, 300, param2)); };
    RunTable({
        Row("wizard failure", {failure(0)}, {Active(D::OFFSET_SPELLFAILUREMAGE, 44), Active(D::OFFSET_DEADMAGIC, 0)}),
        Row("priest failure", {failure(1), failure(1)}, {Active(D::OFFSET_SPELLFAILUREPRIEST, 88)}),
        Row("innate failure", {failure(2)}, {Active(D::OFFSET_SPELLFAILUREINNATE, 44)}),
        Row("wizard, dead magic", {failure(3)},
            {Active(D::OFFSET_SPELLFAILUREMAGE, 44), Active(D::OFFSET_DEADMAGIC, 1)}),
        Row("priest, dead magic", {failure(4)},
            {Active(D::OFFSET_SPELLFAILUREPRIEST, 44), Active(D::OFFSET_DEADMAGIC, 1)}),
        Row("innate, dead magic", {failure(5)},
            {Active(D::OFFSET_SPELLFAILUREINNATE, 44), Active(D::OFFSET_DEADMAGIC, 1)}),
        Row("other kind", {failure(6)},
            {Active(D::OFFSET_SPELLFAILUREMAGE, 0), Active(D::OFFSET_SPELLFAILUREINNATE, 0),
             Active(D::OFFSET_DEADMAGIC, 0)}),
        Row("wizard duration", {FromFile(OpcodeRecord(99, 0x10032, 0))}, {Active(D::OFFSET_SPELLDURATIONMODMAGE, 50)}),
        Row("priest duration", {FromFile(OpcodeRecord(99, 70, 1))}, {Active(D::OFFSET_SPELLDURATIONMODPRIEST, 70)}),
        Row("other duration", {FromFile(OpcodeRecord(99, 30, 2))},
            {Reads(
                "other duration",
                [](const COpcodeRun& run) -> int64_t { return run.sprite->m_derivedStats.GetSpellDurationModOther(); },
                30)}),
        Row("wizard casting level", {FromFile(OpcodeRecord(191, 0x1FF, 0))},
            {Active(D::OFFSET_CASTINGLEVELBONUSMAGE, -1), Active(D::OFFSET_CASTINGLEVELBONUSCLERIC, 0)}),
        Row("priest casting level", {FromFile(OpcodeRecord(191, 3, 1))},
            {Active(D::OFFSET_CASTINGLEVELBONUSCLERIC, 3)}),
        Row("other casting level", {FromFile(OpcodeRecord(191, 3, 2))},
            {Active(D::OFFSET_CASTINGLEVELBONUSMAGE, 0), Active(D::OFFSET_CASTINGLEVELBONUSCLERIC, 0)}),
    });
}

// Spell slots on the pass's memorisation records: doubling up to a level, one level, or a mask of
// levels that gain only where they have slots.
TEST_F(SpeedOpcodes, SpellSlotsGrowByLevelRangeOrMask) {
    struct Case {
        const char* name;
        int32_t opcode, param1, param2;
        bool wizard;
        // By level from 1: the slots, then the slots after effects (each starting one above).
        std::vector<uint16_t> before, after, afterCount;
    };
    const Case cases[] = {
        {"mask 5, level 3 empty", 42, 1, 5, true, {2, 1, 0}, {3, 1, 0}, {4, 2, 1}},
        {"mask 5, all filled", 42, 2, 5, true, {2, 1, 1}, {4, 1, 3}, {5, 2, 4}},
        {"double all nine",
         42,
         20,
         0,
         true,
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {2, 4, 6, 8, 10, 12, 14, 16, 18},
         {4, 6, 8, 10, 12, 14, 16, 18, 20}},
        {"double up to 2", 42, 2, 0, true, {1, 2, 3}, {2, 4, 3}, {4, 6, 4}},
        {"double none", 42, 0, 0, true, {1, 2, 3}, {1, 2, 3}, {2, 3, 4}},
        {"double level 3", 42, 3, 512, true, {1, 2, 3}, {1, 2, 6}, {2, 3, 8}},
        {"double level 10: none",
         42,
         10,
         512,
         true,
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"16-bit counts", 42, 1, 0, true, {0x8001}, {2}, {4}},
        {"priest: all seven",
         62,
         20,
         0,
         false,
         {1, 2, 3, 4, 5, 6, 7},
         {2, 4, 6, 8, 10, 12, 14},
         {4, 6, 8, 10, 12, 14, 16}},
        {"priest: mask bit 7 is no level",
         62,
         1,
         0x80,
         false,
         {1, 1, 1, 1, 1, 1, 1},
         {1, 1, 1, 1, 1, 1, 1},
         {2, 2, 2, 2, 2, 2, 2}},
        {"priest: level 8 none",
         62,
         8,
         512,
         false,
         {1, 1, 1, 1, 1, 1, 1},
         {1, 1, 1, 1, 1, 1, 1},
         {2, 2, 2, 2, 2, 2, 2}},
    };
    CGameSprite* sprite = Bare();
    CCreatureFileMemorizedSpellLevel* records = sprite->m_derivedStats.m_memorization;
    for (const Case& c : cases) {
        for (int i = 0; i < CDerivedStats::MEMORIZATION_PRIEST_LEVELS + CDerivedStats::MEMORIZATION_MAGE_LEVELS; ++i)
            records[i].m_baseCount = records[i].m_count = 1;
        CCreatureFileMemorizedSpellLevel* first =
            c.wizard ? records + CDerivedStats::MEMORIZATION_PRIEST_LEVELS : records;
        CCreatureFileMemorizedSpellLevel* other =
            c.wizard ? records : records + CDerivedStats::MEMORIZATION_PRIEST_LEVELS;
        for (size_t level = 0; level < c.before.size(); ++level) {
            first[level].m_baseCount = c.before[level];
            first[level].m_count = static_cast<uint16_t>(c.before[level] + 1);
        }
        Applied(OpcodeRecord(c.opcode, c.param1, c.param2), sprite);
        for (size_t level = 0; level < c.after.size(); ++level) {
            EXPECT_EQ(first[level].m_baseCount, c.after[level]) << c.name << ", level " << level + 1;
            EXPECT_EQ(first[level].m_count, c.afterCount[level]) << c.name << ", level " << level + 1;
        }
        const int otherLevels =
            c.wizard ? CDerivedStats::MEMORIZATION_PRIEST_LEVELS : CDerivedStats::MEMORIZATION_MAGE_LEVELS;
        for (int level = 0; level < otherLevels; ++level)
            EXPECT_EQ(other[level].m_baseCount, 1) << c.name << ": the other book, level " << level + 1;
    }
}

// The forced surge and the surge roll modifier; both stay in force (they clear their done flag).
TEST_F(SpeedOpcodes, TheSurgeEffectsWriteTheirStatisticsAndStay) {
    CGameSprite* sprite = Bare();
    const auto stay = [&](const CEffectRecordWriter& record) {
        std::unique_ptr<CGameEffect> effect(EffectOf(record, sprite));
        effect->m_done = 1;
        effect->ApplyEffect(sprite);
        EXPECT_EQ(effect->m_done, 0);
    };
    stay(OpcodeRecord(280, 0, 7));
    EXPECT_EQ(sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_FORCESURGE), 7);

    sprite->m_bonusStats.SetAtOffset(CDerivedStats::OFFSET_SURGEMOD, 3);
    stay(OpcodeRecord(281, 0x1FFFE, 0));
    EXPECT_EQ(sprite->m_bonusStats.GetAtOffset(CDerivedStats::OFFSET_SURGEMOD), 1) << "adds -2 to the bonus";

    stay(OpcodeRecord(281, 0x1FF, 1));
    EXPECT_EQ(sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_SURGEMOD), 255) << "the unsigned low byte";

    sprite->m_tempStats.SetAtOffset(CDerivedStats::OFFSET_SURGEMOD, 10);
    stay(OpcodeRecord(281, 50, 2));
    EXPECT_EQ(sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_SURGEMOD), 5)
        << "half the value before the pass";

    stay(OpcodeRecord(281, 9, 3));
    EXPECT_EQ(sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_SURGEMOD), 5) << "another kind writes nothing";

    // Through the pass, a forced surge lasts as long as its effect.
    RunTable({Row("forced surge", {FromFile(OpcodeRecord(280, 0, 2))},
                  {Active(CDerivedStats::OFFSET_FORCESURGE, 2), Listed(280, 1)})
                  .Passes(2)});
}
