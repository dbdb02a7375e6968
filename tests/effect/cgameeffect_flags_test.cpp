// The flag, state and marker opcodes as the opcode harness runs them.
#include "OpcodeHarness.h"

#include "effect/cgameeffect_flags.h"
#include "effect/cgameeffect_senses.h"

namespace {

constexpr uint32_t INFRA = CGameEffectInfravision::STATE_INFRAVISION;

// An empty class over the harness: it adds no helpers and only gives the tests below a suite name
// of their own.
class FlagOpcodes : public COpcodeHarness {};

// The check masks the base word and compares with the whole mask, so several bits count as set
// only together: mask 3 against a word of 1 gives 1 & 3 = 1, not 3, and reads 0. It looks at the
// base statistics, which outlive a pass, and not at the derived ones.
COpcodeCheck BaseState(uint32_t bits, bool set) {
    return Reads(
        "base state bits " + std::to_string(bits),
        [bits](const COpcodeRun& run) -> int64_t { return (run.sprite->m_baseStats.m_generalState & bits) == bits; },
        set ? 1 : 0);
}
// Reads the derived statistics, where a spell state is set by the effects of the latest pass, and
// compares the stored number itself rather than its truth.
COpcodeCheck SpellState(unsigned int state, int64_t expected) {
    return Reads(
        "spell state " + std::to_string(state),
        [state](const COpcodeRun& run) -> int64_t { return run.sprite->m_derivedStats.GetSpellState(state); },
        expected);
}
COpcodeCheck Countdown(int64_t expected) {
    return Reads(
        "unselectable time", [](const COpcodeRun& run) -> int64_t { return run.sprite->m_nUnselectableCountdown; },
        expected);
}
// The whole word is compared, not one bit, so a flag too many fails the row just as a missing one
// does.
COpcodeCheck UnselectableFlags(int64_t expected) {
    return Reads(
        "unselectable flags", [](const COpcodeRun& run) -> int64_t { return run.sprite->m_unselectableFlags; },
        expected);
}

// Every record of the table carries 9 as its first parameter and 1 as its second. The expected 1
// therefore shows which of the two was stored: an opcode that took the first would leave 9.
TEST_F(FlagOpcodes, PlainValuesGoIntoTheirStatistic) {
    struct Case {
        int32_t opcode;
        short stat;
    };
    const std::vector<Case> cases = {
        {193, CDerivedStats::OFFSET_SEEINVISIBLE},       {194, CDerivedStats::OFFSET_IGNOREDIALOGPAUSE},
        {293, CDerivedStats::OFFSET_PREVENTAISLOWDOWN},  {295, CDerivedStats::OFFSET_NOPERMANENTDEATH},
        {297, CDerivedStats::OFFSET_IMMUNETOTURNUNDEAD}, {300, CDerivedStats::OFFSET_NPCBUMP},
        {302, CDerivedStats::OFFSET_USEANYITEM},         {303, CDerivedStats::OFFSET_ASSASSINATE},
        {308, CDerivedStats::OFFSET_IMMUNETORACKING},    {310, CDerivedStats::OFFSET_IMMUNETOTIMESTOP},
        {312, CDerivedStats::OFFSET_IMMUNETOSEQUESTER},  {315, CDerivedStats::OFFSET_DONOTDRAW},
        {367, CDerivedStats::OFFSET_IGNOREDRAINDEATH},
    };
    std::vector<COpcodeRow> rows;
    for (const Case& c : cases)
        rows.push_back(Row("opcode " + std::to_string(c.opcode) + " stores its second parameter",
                           {FromFile(OpcodeRecord(c.opcode, 9, 1))}, {Active(c.stat, 1), Listed(c.opcode, 1)}));
    // The exception to the table above: here the parameters are 70 and 1 and the statistic must be
    // 70, so reading the second one would show as 1.
    rows.push_back(Row("the existence delay takes the first parameter", {FromFile(OpcodeRecord(294, 70, 1))},
                       {Active(CDerivedStats::OFFSET_EXISTANCEDELAYOVERRIDE, 70)}));
    // This row and the next belong together. Values 1 then 0 must end at 0, which rules out
    // keeping the larger value or joining the bits; 0 then 1 must end at 1, which rules out
    // keeping the first or the smaller one.
    rows.push_back(Row("the later of two see-invisible effects wins",
                       {FromFile(OpcodeRecord(193, 0, 1)), FromFile(OpcodeRecord(193, 0, 0))},
                       {Active(CDerivedStats::OFFSET_SEEINVISIBLE, 0)}));
    rows.push_back(Row("the earlier loses the other way round too",
                       {FromFile(OpcodeRecord(193, 0, 0)), FromFile(OpcodeRecord(193, 0, 1))},
                       {Active(CDerivedStats::OFFSET_SEEINVISIBLE, 1)}));
    RunTable(rows);
}

// In both rows the markers come before a plain effect with the value 1. If a marker's work stopped
// the pass, the statistic of the effect behind it would stay unset, so that statistic is the real
// proof; the list counts show that the markers do not end themselves.
TEST_F(FlagOpcodes, MarkersStayAndLetTheListGoOn) {
    RunTable({
        Row("an evade-area marker leaves what follows it applied",
            {FromFile(OpcodeRecord(CGameEffectEvadeAreaOfEffect::OPCODE, 0, 0)), FromFile(OpcodeRecord(193, 0, 1))},
            {Listed(CGameEffectEvadeAreaOfEffect::OPCODE, 1), Active(CDerivedStats::OFFSET_SEEINVISIBLE, 1)}),
        Row("high-level ability and reputation-break markers only sit in the list",
            {FromFile(OpcodeRecord(CGameEffectHighLevelAbility::OPCODE, 0, 0)),
             FromFile(OpcodeRecord(CGameEffectIgnoreReputationBreak::OPCODE, 0, 0)), FromFile(OpcodeRecord(194, 0, 1))},
            {Listed(CGameEffectHighLevelAbility::OPCODE, 1), Listed(CGameEffectIgnoreReputationBreak::OPCODE, 1),
             Active(CDerivedStats::OFFSET_IGNOREDIALOGPAUSE, 1)}),
    });
}

TEST_F(FlagOpcodes, VisualRangeClassNamesAndScriptStates) {
    constexpr short RANGE = CDerivedStats::OFFSET_VISUALRANGE;
    // Packs both class ids into one number so that a single check covers them: the mixed-case id
    // in the low 16 bits, the lower-case id from bit 16 up. Ids 4 and 5 make 4 | 5 << 16 =
    // 0x00050004.
    const auto classIds = [](int64_t mixed, int64_t lower) {
        return Reads(
            "class ids of the overrides",
            [](const COpcodeRun& run) -> int64_t {
                // The shift binds tighter than the bitwise or, so only the lower-case id is moved
                // up.
                return run.sprite->m_derivedStats.GetClassStringOverrideValueMixed() |
                       run.sprite->m_derivedStats.GetClassStringOverrideValueLower() << 16;
            },
            mixed | lower << 16);
    };
    // An override that was not set reads -1 in its string statistic and 0 as its class id. The
    // special field 0x10002 must give id 2, since just its low 16 bits count. Script slots count
    // from 0, so slot 3 is state 4. Slot 32 reaches stat 187, a distance of 155, while slot 44
    // reaches stat 200, a distance of 156; the step between them is stat 188, which is left out.
    // Negative slots and slots from 45 on write nothing, yet the effect stays listed.
    RunTable({
        Row("visual range add goes to the bonus", {FromFile(OpcodeRecord(262, 3, 0))},
            {Bonus(RANGE, 3), Listed(262, 1)}),
        Row("visual range set", {FromFile(OpcodeRecord(262, 12, 1))}, {Active(RANGE, 12)}),
        Row("visual range set is held to 24 at the pass's end", {FromFile(OpcodeRecord(262, 40, 1))},
            {Active(RANGE, 24)}),
        Row("visual range mode 2 does nothing", {FromFile(OpcodeRecord(262, 12, 2))},
            {Active(RANGE, 14), Bonus(RANGE, 0)}),
        Row("class name, mixed case", {FromFile(OpcodeRecord(290, 5000, 0).Special(0x10002))},
            {Active(CDerivedStats::OFFSET_CLASSSTRINGOVERRIDEMIXED, 5000),
             Active(CDerivedStats::OFFSET_CLASSSTRINGOVERRIDELOWER, -1), classIds(2, 0)}),
        Row("class name, lower case", {FromFile(OpcodeRecord(290, 5001, 1).Special(3))},
            {Active(CDerivedStats::OFFSET_CLASSSTRINGOVERRIDELOWER, 5001),
             Active(CDerivedStats::OFFSET_CLASSSTRINGOVERRIDEMIXED, -1), classIds(0, 3)}),
        Row("class name mode 2 overrides nothing", {FromFile(OpcodeRecord(290, 5001, 2).Special(3))},
            {Active(CDerivedStats::OFFSET_CLASSSTRINGOVERRIDELOWER, -1), classIds(0, 0)}),
        Row("script state 4", {FromFile(OpcodeRecord(282, 7, 3))},
            {Active(CDerivedStats::OFFSET_SCRIPTINGSTATE4, 7), Listed(282, 1)}),
        Row("slot 17 is the lower-case class name", {FromFile(OpcodeRecord(282, 77, 17))},
            {Active(CDerivedStats::OFFSET_CLASSSTRINGOVERRIDELOWER, 77)}),
        Row("slot 18 is the word of the class ids", {FromFile(OpcodeRecord(282, 0x00050004, 18))}, {classIds(4, 5)}),
        Row("slot 19 is the first statistic after it", {FromFile(OpcodeRecord(282, 6, 19))},
            {Active(CDerivedStats::OFFSET_PREVENTSPELLPROTECTIONEFFECTS, 6)}),
        Row("slot 32 is stat 187", {FromFile(OpcodeRecord(282, 6, 32))},
            {Active(CDerivedStats::OFFSET_IMMUNETOTURNUNDEAD, 6)}),
        Row("slot 33 skips stat 188", {FromFile(OpcodeRecord(282, 6, 33))},
            {Active(CDerivedStats::OFFSET_CHAOSSHIELD, 6), Active(188, 0)}),
        Row("slot 44 is stat 200", {FromFile(OpcodeRecord(282, 6, 44))}, {Active(200, 6), Active(201, 0)}),
        Row("slot 45 sets nothing and stays", {FromFile(OpcodeRecord(282, 6, 45))}, {Active(201, 0), Listed(282, 1)}),
        Row("a negative slot sets nothing", {FromFile(OpcodeRecord(282, 6, -1))}, {Listed(282, 1)}),
    });
}

// The special field chooses how the second parameter is read: with 1 it is a spell state number
// itself, with 0 an extended state that stands for spell states. The rows for 256 and 10 lie
// outside what each reading accepts and must leave the states alone.
TEST_F(FlagOpcodes, SpellStates) {
    RunTable({
        Row("special set: spell state 200", {FromFile(OpcodeRecord(328, 0, 200).Special(1))}, {SpellState(200, 1)}),
        Row("special set: state 256 sets nothing", {FromFile(OpcodeRecord(328, 0, 256).Special(1))},
            {SpellState(0, 0), Listed(328, 1)}),
        Row("special 0: extended state 3 sets its spell state", {FromFile(OpcodeRecord(328, 0, 3))},
            {Reads(
                "extended state 3",
                [](const COpcodeRun& run) -> int64_t {
                    // A fresh set of statistics serves as the model: it is given the extended
                    // state directly, and what it then holds is what the opcode must have
                    // produced. The row so needs no list of its own and follows any change to the
                    // mapping.
                    CDerivedStats expected;
                    expected.SetExtState(3);
                    int64_t same = 1;
                    // The comparison runs one way: each spell state set in the model must be set
                    // on the creature, while further states on the creature do not fail the row.
                    for (unsigned int s = 0; s < CDerivedStats::SPELL_STATES; ++s)
                        if (expected.GetSpellState(s) != 0 && run.sprite->m_derivedStats.GetSpellState(s) == 0)
                            same = 0;
                    return same;
                },
                1)}),
        Row("special 0: 10 is no extended state", {FromFile(OpcodeRecord(328, 0, 10))},
            {Reads(
                "spell states set",
                [](const COpcodeRun& run) -> int64_t {
                    // Adds up the whole range of spell states, so that a state set under an
                    // unexpected number is noticed too.
                    int64_t count = 0;
                    for (unsigned int s = 0; s < CDerivedStats::SPELL_STATES; ++s)
                        count += run.sprite->m_derivedStats.GetSpellState(s);
                    return count;
                },
                0)}),
    });
}

TEST_F(FlagOpcodes, InfravisionOnAndOff) {
    // Listed ahead of the infravision-off effect in the last two rows, so its state bit is already
    // set when that effect does its work.
    const CEffectRecordWriter silence = OpcodeRecord(CGameEffectSilence::OPCODE, 0, 0);
    // The off row starts with the bit in the base word and two infravision effects, one from the
    // file and one added, so all three sources must go. The last two rows differ only in their
    // number of passes: the off effect is gone from the list after its work, so the second pass
    // applies the silence with nothing behind it to wipe the bit.
    RunTable({
        Row("infravision lasts as its effect", {FromFile(OpcodeRecord(63, 0, 0))},
            {State(INFRA, true), BaseState(INFRA, false), Listed(63, 1)}),
        Row("permanent infravision goes into the base word and ends", {FromFile(OpcodeRecord(63, 0, 0, PERMANENT))},
            {State(INFRA, true), BaseState(INFRA, true), Listed(63, 0)}),
        Row("infravision off clears the base bit and every infravision",
            {FromFile(OpcodeRecord(63, 0, 0)), Added(OpcodeRecord(63, 4, 0, TIMED).Duration(60)),
             FromFile(OpcodeRecord(64, 0, 0))},
            {State(INFRA, false), Listed(63, 0), Listed(64, 0)})
            .Creature([](CCreatureWriter& w) { w.m_header.m_stats.m_generalState = INFRA; })
            .Passes(2),
        Row("bits set earlier in the pass are lost for the rest of it",
            {FromFile(silence), FromFile(OpcodeRecord(64, 0, 0))}, {State(CGameSprite::STATE_SILENCED, false)}),
        Row("the next pass sets them again", {FromFile(silence), FromFile(OpcodeRecord(64, 0, 0))},
            {State(CGameSprite::STATE_SILENCED, true)})
            .Passes(2),
    });
}

// The flag word is built from three fields: the first and second parameter at 1 make 3, and the
// special field at 1 brings it to 7. The time shown is the ticks left divided by 15, so 450 ticks
// read as 30. The last row sets a flag by hand before the pass and finds it afterwards, so the
// effect adds its flags to the word instead of storing over it.
TEST_F(FlagOpcodes, UnselectableCountsSecondsAndClearsOnRemoval) {
    RunTable({
        // A record's duration is in seconds: 30 of them leave 450 ticks once added.
        Row("450 ticks left is 30 seconds", {Added(OpcodeRecord(365, 1, 1, TIMED).Duration(30).Special(1))},
            {Countdown(30), UnselectableFlags(7)}),
        Row("each parameter its flag", {Added(OpcodeRecord(365, 0, 1, TIMED).Duration(450))},
            {UnselectableFlags(CGameEffectMakeUnselectable::FLAG_NO_TRIGGERS)}),
        Row("first parameter: cannot talk", {Added(OpcodeRecord(365, 1, 0, TIMED).Duration(450))},
            {UnselectableFlags(CGameEffectMakeUnselectable::FLAG_NO_TALK)}),
        Row("permanent", {FromFile(OpcodeRecord(365, 0, 0, PERMANENT))},
            {Countdown(CGameEffectMakeUnselectable::PERMANENT_TIME), UnselectableFlags(0)}),
        Row("flags already set stay", {Added(OpcodeRecord(365, 0, 0, TIMED).Duration(450))},
            {UnselectableFlags(CGameEffectMakeUnselectable::FLAG_NO_MARKER)})
            .Live(
                [](COpcodeRun& run) { run.sprite->m_unselectableFlags = CGameEffectMakeUnselectable::FLAG_NO_MARKER; }),
    });

    // Removed, both values go, even with another unselectable effect still listed.
    COpcodeRow row =
        Row("", {Added(OpcodeRecord(365, 1, 1, TIMED).Duration(450)), FromFile(OpcodeRecord(365, 0, 0))}, {});
    // The timed effect supplies the flags, 3 from its two parameters; the permanent-looking one
    // from the file has zeros and adds none, and is there to remain when the other goes.
    COpcodeRun run = Run(row);
    // Both values must be non-zero before the removal, or the zeros expected afterwards would
    // prove nothing.
    ASSERT_NE(run.sprite->m_nUnselectableCountdown, 0);
    ASSERT_EQ(run.sprite->m_unselectableFlags, 3);
    ASSERT_EQ(run.sprite->m_timedEffects.RemoveOneOfType(run.sprite, 365, nullptr, -1, CResRef()), 1);
    // No pass runs between the removal and these checks, so the zeros come from the removal itself
    // and not from a recount over the effects still listed.
    EXPECT_EQ(run.sprite->m_nUnselectableCountdown, 0);
    EXPECT_EQ(run.sprite->m_unselectableFlags, 0);
    // Either list will do: what matters is that a second effect of the opcode is still present
    // while both values read 0.
    EXPECT_TRUE(run.sprite->m_timedEffects.IsTypeOnList(365, -1) ||
                run.sprite->m_equippedEffects.IsTypeOnList(365, -1));
}

} // namespace
