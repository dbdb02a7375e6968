// The cures as the opcode harness runs them: each given to a creature that carries the condition
// (its effect read with the creature file, its bit in the base word where the condition writes
// one), then what is left of the condition after the cure's pass and the next.
#include "OpcodeHarness.h"

#include "effect/cgameeffect_cure.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"

#include <algorithm>

namespace {

// The result is 1 only when the whole mask is set, so a check for false passes as soon as one bit
// of it is clear. With a mask of 0x400010 and a word of 0x10 it reads 0. Rows that must prove two
// bits gone therefore check each bit on its own.
COpcodeCheck BaseState(uint32_t bits, bool set) {
    return Reads(
        "base state " + std::to_string(bits),
        [bits](const COpcodeRun& run) -> int64_t {
            return (run.sprite->m_baseStats.m_generalState & bits) == bits ? 1 : 0;
        },
        set ? 1 : 0);
}
// The count of listed effects of the opcode with that second parameter.
COpcodeCheck ListedWith(int32_t opcode, int32_t param2, int64_t expected) {
    // An opcode alone cannot tell apart two effects that differ in their second parameter, such as
    // the icons 13 and 14 of opcode 142 or the two kinds of opcode 20. A cure that takes one and
    // leaves the other needs this count.
    return Reads(
        "effects of opcode " + std::to_string(opcode) + "/" + std::to_string(param2),
        [opcode, param2](const COpcodeRun& run) -> int64_t {
            int64_t count = 0;
            // Both lists are walked, so an effect counts the same whether it is timed or equipped.
            for (const CGameEffectList* list : {&run.sprite->m_timedEffects, &run.sprite->m_equippedEffects})
                for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
                    // GetNext hands back the effect at pos and moves pos on, which is why the loop
                    // header has no step of its own.
                    const CGameEffect* effect = list->GetNext(pos);
                    count += effect->m_opcode == opcode && effect->m_param2 == param2 ? 1 : 0;
                }
            return count;
        },
        expected);
}

// The bits are or-ed into the header, so whatever the writer put there stays. A bit set this way
// does not depend on the condition's effect: taking the effect off the list is not enough, and the
// cure has to clear the word as well.
std::function<void(CCreatureWriter&)> WithState(uint32_t bits) {
    return [bits](CCreatureWriter& w) { w.m_header.m_stats.m_generalState |= bits; };
}

// The condition comes with the creature file while the cure is added to the creature, so a cure
// finds its condition already in place.
COpcodeEffect Condition(int32_t opcode, int32_t param2 = 0) { return FromFile(OpcodeRecord(opcode, 0, param2)); }
COpcodeEffect CureOf(int32_t opcode, int32_t param2 = 0) { return Added(OpcodeRecord(opcode, 0, param2, PERMANENT)); }

// Slows its creature's walk on every pass, as a movement effect would; never saved.
class CSlowingProbe : public CGameEffect {
  public:
    CSlowingProbe() {
        // No row counts this opcode, so the probe never disturbs a Listed or ListedWith check.
        m_opcode = 0x7FFF0001;
        m_timing = EFFECTTYPE_EQUIPED;
    }
    int ApplyEffect(CGameSprite* creature) override {
        // The scale is set anew on each pass, so the walker is still slow when the cure looks at
        // its pace. A scale set once by the test could be overwritten by the pass.
        creature->m_animation->SetMoveScale(2);
        return 1;
    }
    // The constructor fills in the probe's two fields and nothing changes them later, so a fresh
    // probe is a full copy.
    CGameEffect* Copy() override { return new CSlowingProbe(); }
};

class CureOpcodes : public COpcodeHarness {
  protected:
    void RunRows(const std::vector<COpcodeRow>& rows) {
        for (const COpcodeRow& row : rows) {
            // Messages queued by the row before must not be taken for this row's.
            DropMessages();
            const COpcodeRun run = Run(row);
            for (const COpcodeCheck& check : row.expect)
                EXPECT_EQ(check.read(run), check.expected) << row.name << ": " << check.what;
            // The creature leaves the area only after the checks, since they read through
            // run.sprite. The next row then starts without it.
            run.sprite->RemoveFromArea();
            m_area->SortLists();
        }
    }
};

// Rows that give a state word as well as an effect prove two things: the effect is gone from the
// list, and the bit read with the creature has been cleared. A cure doing only one of them fails
// its row.
TEST_F(CureOpcodes, EachCureEndsItsCondition) {
    // Several rows also fix what a cure must leave alone: awaken takes icon 14 but not 13, and
    // remove hold ends 109 and 175 but not 185. Opcode 110 is the odd one out, since it stays
    // listed itself and the sleep stays with it.
    RunRows({
        Row("awaken: the sleep and only the sleep icon",
            {Condition(39), FromFile(OpcodeRecord(142, 14, 14)), FromFile(OpcodeRecord(142, 13, 13)), CureOf(2)},
            {State(0x1, false), BaseState(0x1, false), Listed(39, 0), ListedWith(142, 14, 0), ListedWith(142, 13, 1),
             Listed(2, 0)})
            .Creature(WithState(0x1))
            .Passes(2),
        Row("calm", {Condition(3), CureOf(4)}, {State(0x2, false), BaseState(0x2, false), Listed(3, 0)})
            .Creature(WithState(0x2))
            .Passes(2),
        Row("unstun: stuns and holds", {Condition(45), Condition(109), CureOf(46)},
            {State(0x8, false), BaseState(0x8, false), Listed(45, 0), Listed(109, 0),
             Active(CDerivedStats::OFFSET_HELD, 0)})
            .Creature(WithState(0x8))
            .Passes(2),
        Row("vocalize", {Condition(38), CureOf(48)}, {BaseState(0x1000, false), Listed(38, 0)})
            .Creature(WithState(0x1000))
            .Passes(2),
        Row("end non-detection", {Condition(69), CureOf(70)}, {BaseState(0x200000, false), Listed(69, 0)})
            .Creature(WithState(0x200000))
            .Passes(2),
        Row("cure blindness", {Condition(74), CureOf(75)}, {BaseState(0x40000, false), Listed(74, 0)})
            .Creature(WithState(0x40000))
            .Passes(2),
        Row("cure feeblemindedness: wits come back with the next pass", {Condition(76), CureOf(77)},
            {State(0x100000, false), Listed(76, 0), Active(CDerivedStats::OFFSET_INT, 10)})
            .Passes(2),
        Row("cure deafness", {Condition(80), CureOf(81)}, {Listed(80, 0), Listed(81, 0)}),
        Row("remove panic and its icon", {Condition(24), FromFile(OpcodeRecord(142, 0, 36)), CureOf(161)},
            {State(0x4, false), BaseState(0x4, false), Listed(24, 0), ListedWith(142, 36, 0)})
            .Creature(WithState(0x4))
            .Passes(2),
        Row("remove hold leaves 185", {Condition(109), Condition(175, 0), Condition(185, 0), CureOf(162)},
            {Listed(109, 0), Listed(175, 0), Listed(185, 1)})
            .Passes(2),
        Row("remove intoxication", {Condition(94), CureOf(164)}, {Listed(94, 0)}),
        Row("remove confusion", {Condition(128), CureOf(242)}, {Listed(128, 0), State(0x80000000u, false)}).Passes(2),
        Row("unpause caster", {Condition(165), CureOf(270)},
            {Listed(165, 0), Active(CDerivedStats::OFFSET_CASTERHOLD, 0)})
            .Passes(2),
        Row("retreat from changes nothing", {Condition(39), CureOf(110)}, {Listed(39, 1), Listed(110, 1)}),
    });
}

TEST_F(CureOpcodes, InvisibilityCures) {
    // Each bit belongs to one kind of opcode 20: 0x10 to second parameter 0 and 0x400000 to 1. The
    // last row shows the pairing, as force visible ends the first kind and its bit and keeps the
    // second with its bit.
    const uint32_t invisible = 0x10 | 0x400000;
    // Bit 0x200000 is the one that opcode 70 clears in the table above. With it set, opcode 116 is
    // used up without ending the invisibility, unless the termination countdown is running.
    RunRows({
        Row("visible: every invisibility", {Condition(20, 0), Condition(20, 1), CureOf(47)},
            {Listed(20, 0), BaseState(0x10, false), BaseState(0x400000, false)})
            .Creature(WithState(invisible)),
        Row("dispel invisible: the same", {Condition(20, 0), Condition(20, 1), CureOf(116)}, {Listed(20, 0)}),
        Row("non-detection spares the creature", {Condition(20, 0), CureOf(116)},
            {Listed(20, 1), Listed(116, 0), BaseState(0x10, true)})
            .Creature(WithState(0x10 | 0x200000)),
        Row("but not while the party's death sequence runs", {Condition(20, 0), CureOf(116)}, {Listed(20, 0)})
            .Creature(WithState(0x10 | 0x200000))
            .Live([this](COpcodeRun&) { m_game->m_nPartyTerminationCountdown = 45; }),
        Row("force visible leaves improved invisibility", {Condition(20, 0), Condition(20, 1), CureOf(136)},
            {ListedWith(20, 0, 0), ListedWith(20, 1, 1), BaseState(0x10, false), BaseState(0x400000, true)})
            .Creature(WithState(invisible)),
    });
    // The countdown belongs to the game and not to the row's creature, so removing the creature
    // does not undo the 45 set by the Live step.
    m_game->m_nPartyTerminationCountdown = 0;
}

TEST_F(CureOpcodes, ThawAndRestoreSpeed) {
    // The two speed rows differ in pace. Slowed to 2 by the probe, the walker loses the opcode 126
    // effect with second parameter 1 and keeps the one with 2. At pace 8 even an effect with
    // parameter 1 stays, though the cure is used up.
    RunRows({
        Row("thaw a frozen creature: 1 hit point", {CureOf(14)}, {HitPoints(1), BaseState(0x40, false), Listed(14, 0)})
            .Creature(WithState(0x40)),
        Row("thaw a creature that is not frozen: nothing", {CureOf(14)}, {HitPoints(20), Listed(14, 0)}),
        Row("restore speed of a slowed walker", {Condition(126, 1), Condition(126, 2), CureOf(163)},
            {ListedWith(126, 1, 0), ListedWith(126, 2, 1)})
            .Live([](COpcodeRun& r) { r.sprite->m_equippedEffects.AddTail(new CSlowingProbe()); }),
        // The movement rate sets the default pace (8) itself.
        Row("restore speed at the default pace removes nothing", {FromFile(OpcodeRecord(126, 8, 1)), CureOf(163)},
            {ListedWith(126, 1, 1), Listed(163, 0)}),
    });
}

TEST_F(CureOpcodes, FreedomTakesTheDeathBackOnceAndReturnsTheCreature) {
    // The variables a row's pass posts, and, with the cure, its one return to play. The
    // imprisonments and mazes themselves post their deaths and their going out of play.
    const auto variables = [this](const std::vector<COpcodeEffect>& effects, bool cured) {
        // Dropping the queue first makes the counts below belong to this run alone.
        DropMessages();
        const COpcodeRun run = Run(Row("freedom", effects, {}));
        const size_t count = Queued<CMessageSetVariable>().size();
        size_t frees = 0;
        // Only messages with m_active 1 are counted, because going out of play is posted with the
        // same message type.
        for (const CMessageSetActiveImprisonment* message : Queued<CMessageSetActiveImprisonment>())
            frees += message->m_active == 1 ? 1 : 0;
        // A cure posts exactly one return however many effects it ends: one for a creature with
        // nothing to end, and one for a creature with three.
        EXPECT_EQ(frees, cured ? 1u : 0u);
        if (cured) {
            // Here the check serves only as a reader: its own expected value is ignored and the
            // count is compared directly.
            EXPECT_EQ(Listed(211, 0).read(run), 0);
            EXPECT_EQ(Listed(213, 0).read(run), 0);
        }
        run.sprite->RemoveFromArea();
        m_area->SortLists();
        return count;
    };
    const size_t none = variables({CureOf(212)}, true);
    // The same imprisonment without the cure is the baseline. If it posts n variables alone and n
    // + k with the cure, the difference k is the cure's own share.
    const size_t one = variables({Condition(211), CureOf(212)}, true) - variables({Condition(211)}, false);
    const size_t two = variables({Condition(211), Condition(211), Condition(213), CureOf(212)}, true) -
                       variables({Condition(211), Condition(211), Condition(213)}, false);
    EXPECT_EQ(none, 0u);
    EXPECT_GT(one, 0u);
    // Two imprisonments and a maze give the same share as a single imprisonment, so the death is
    // taken back once per cure and not once per effect.
    EXPECT_EQ(two, one);
}

TEST_F(CureOpcodes, FreedomSendsACrowdedAreaArrivalIntoAMaze) {
    m_area->m_freedomCounts[1] = 3;
    m_area->m_freedomCounts[2] = 1;
    m_area->m_combatCounter = 1;
    // The arrival ends up with a maze (213) and a 312 effect, and the area's penalty count goes to
    // 1.
    RunRows({Row("busy area", {CureOf(212, 1)},
                 {Listed(213, 1), Listed(312, 1), Field(213, &CGameEffectBase::m_param2, "maze param2", 1),
                  Reads(
                      "taken out", [this](const COpcodeRun&) -> int64_t { return m_area->m_freedomPenalties; }, 1)})});
    // With the penalties raised to 3, the same cure adds no maze and the arrival is counted in
    // slot 0 instead.
    m_area->m_freedomPenalties = 3;
    RunRows({Row("the area has sent enough away", {CureOf(212, 1)},
                 {Listed(213, 0),
                  Reads(
                      "counted", [this](const COpcodeRun&) -> int64_t { return m_area->m_freedomCounts[0]; }, 1)})});
    m_area->m_combatCounter = 0;
}

TEST_F(CureOpcodes, ImprisonmentMessageWireFormIsExact) {
    CMessageSetActiveImprisonment message(-1, -1, 1);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    message.MarshalMessage(&data, &length);
    ASSERT_EQ(length, CMessageSetActiveImprisonment::WIRE_LENGTH);
    // The reader starts with 0, so the 1 found below can only have come from the bytes.
    CMessageSetActiveImprisonment read(-1, -1, 0);
    EXPECT_TRUE(read.UnmarshalMessage(data, length, 0));
    EXPECT_EQ(read.m_active, 1);
    // A buffer one byte short is refused, so the length must be checked before the value is taken.
    EXPECT_FALSE(read.UnmarshalMessage(data, length - 1, 0));
    // MarshalMessage allocates the buffer and the caller frees it, as an array.
    delete[] data;
}

} // namespace
