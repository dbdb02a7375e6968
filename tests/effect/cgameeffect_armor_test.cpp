// The combat-modifier opcodes through the opcode harness: armour class, THAC0 and the number of
// attacks with their own forms of the modifier pattern; the reduced bonus pattern and its order
// in a pass; the plain writes; the critical entries a pass collects.
#include "OpcodeHarness.h"
#include "effect/cgameeffect_armor.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

using E = CGameEffect;
using D = CDerivedStats;

// These three modes go in the second parameter of the THAC0, attacks and bonus opcodes. Opcode 0
// does not use them: there the same parameter selects which armour class is changed, so its rows
// give plain numbers.
constexpr int32_t ADD = 0;
constexpr int32_t SET = 1;
constexpr int32_t PERCENT = 2;

// Creature-file offsets of the base fields.
constexpr size_t AC = 0x48;
// The armour class fields are signed 16-bit words and are read through BaseS16. THAC0 and ATTACKS
// are neighbouring single bytes, 0x52 and 0x53, so a read of two bytes at THAC0 would take in the
// attacks code as well.
constexpr size_t AC_CRUSHING = 0x4A;
constexpr size_t AC_SLASHING = 0x50;
constexpr size_t THAC0 = 0x52;
constexpr size_t ATTACKS = 0x53;

// The attacks codes: 1 and 2 whole attacks, 6 half an attack, 7 one and a half, 8 two and a half.
constexpr int32_t ONE_AND_A_HALF = 7;
// The codes do not rise with the number of attacks: 6 is less than 1. Sums must therefore be made
// in half attacks, not on the codes. HALF and HALF give 1 (one attack), where adding the codes
// would give 12.
constexpr int32_t HALF = 6;
constexpr int32_t TWO_AND_A_HALF = 8;

// With the default timing a row tests an effect that works for the pass and stays in the list. The
// rows with PERMANENT test the other path: the base value is written, the effect leaves the list
// and the pass runs a second time.
COpcodeEffect Effect(int32_t opcode, int32_t param1, int32_t param2, uint32_t timing = EQUIPPED) {
    return FromFile(OpcodeRecord(opcode, param1, param2, timing));
}

// Adapts a change of the creature's stats block to the callback that Row's Creature takes. The
// change is held by value because the harness calls it later, when it builds the creature, after
// this function has returned.
std::function<void(CCreatureWriter&)> Stats(std::function<void(CCreatureFileHeader&)> change) {
    return [change](CCreatureWriter& w) { change(w.m_header.m_stats); };
}

// The active statistic holding value before the first pass, so that a pass's previous statistics
// have it.
std::function<void(COpcodeRun&)> Before(short id, int32_t value) {
    // The percent forms of the bonus opcodes scale the value from before the pass. Without this
    // write they would scale 0, and a row could not tell a working percentage from one that writes
    // nothing.
    return [id, value](COpcodeRun& run) { run.sprite->m_derivedStats.SetAtOffset(id, value); };
}

// The signed 16-bit base word at that creature-file offset.
COpcodeCheck BaseS16(size_t fileOffset, int64_t expected) {
    return {"signed base word at 0x" + std::to_string(fileOffset),
            [fileOffset](const COpcodeRun& run) -> int64_t {
                // The two bytes are copied out instead of read through a cast pointer, which
                // avoids the alignment and aliasing rules of the language.
                int16_t value = 0;
                // File offsets count from the start of the creature file, while m_baseStats begins
                // 8 bytes into it. AC at 0x48 is thus byte 0x40 of the structure. An offset below
                // 8 would point in front of it.
                std::memcpy(&value, reinterpret_cast<const uint8_t*>(&run.sprite->m_baseStats) + fileOffset - 8,
                            sizeof value);
                // Widening from int16_t keeps the sign: the word 0xFFEC is reported as -20, not as
                // 65516, so rows can state negative armour classes directly.
                return value;
            },
            expected};
}

// Adds nothing to the harness. It gives these tests their group name and, through the base class,
// RunTable, Place and m_area.
class ArmorOpcodes : public COpcodeHarness {};

// The first parameter is subtracted, so a positive amount improves the armour class. Results are
// held to -20 through 20: 5 - 30 = -25 becomes -20. In 65538 = 0x10002 the low 16 bits are 2,
// hence 3. The selector is compared whole, not as bits: 1, 2, 4 and 8 name the crushing, missile,
// piercing and slashing modifiers and 16 the at-most mode, but 3 is not crushing plus missile and
// 17 is not at-most plus crushing.
TEST_F(ArmorOpcodes, ArmourClassSubtractsWithinItsLimitsAndTakesTheLowerInAtMostMode) {
    // Sets the effective armour class alone. The four modifiers against damage types keep the
    // default creature's values, which the slashing row relies on: its base word is still 0 after
    // the pass.
    const auto armour = [](int16_t ac) {
        return Stats([ac](CCreatureFileHeader& s) { s.m_armorClassEffective = ac; });
    };
    // In each row the effects run on the creature given at the end, then the checks are read.
    // Cycles tells the two outcomes apart: 2 when a permanent effect changed the base and made the
    // pass start again, 1 when the pass ran straight through.
    RunTable({
        Row("5 - 2 for good is 3, and the pass runs again", {Effect(0, 2, 0, PERMANENT)},
            {BaseS16(AC, 3), Active(D::OFFSET_ARMORCLASS, 3), Listed(0, 0), Cycles(2)})
            .Creature(armour(5)),
        Row("5 - 30 for good stops at -20", {Effect(0, 30, 0, PERMANENT)}, {BaseS16(AC, -20)}).Creature(armour(5)),
        Row("5 + 30 for good stops at 20", {Effect(0, -30, 0, PERMANENT)}, {BaseS16(AC, 20)}).Creature(armour(5)),
        Row("the difference is formed in 16 bits: 5 - 65538 is 3", {Effect(0, 65538, 0, PERMANENT)}, {BaseS16(AC, 3)})
            .Creature(armour(5)),
        Row("5 - 2 for the pass goes through the bonus and stays", {Effect(0, 2, 0)},
            {Bonus(D::OFFSET_ARMORCLASS, -2), Active(D::OFFSET_ARMORCLASS, 3), BaseS16(AC, 5), Listed(0, 1), Cycles(1)})
            .Creature(armour(5)),
        Row("crushing 4 - 3 for good", {Effect(0, 3, 1, PERMANENT)},
            {BaseS16(AC_CRUSHING, 1), Active(D::OFFSET_ACCRUSHINGMOD, 1), BaseS16(AC, 5)})
            .Creature([](CCreatureWriter& w) {
                // The two words get different values so that a write to the wrong one shows:
                // crushing must go from 4 to 1 while the general armour class stays at 5.
                w.m_header.m_stats.m_armorClassEffective = 5;
                w.m_header.m_stats.m_armorClassCrushing = 4;
            }),
        Row("missile, piercing and slashing each take their own bonus",
            {Effect(0, 1, 2), Effect(0, 2, 4), Effect(0, 3, 8)},
            {Bonus(D::OFFSET_ACMISSILEMOD, -1), Bonus(D::OFFSET_ACPIERCINGMOD, -2), Bonus(D::OFFSET_ACSLASHINGMOD, -3),
             Bonus(D::OFFSET_ARMORCLASS, 0)}),
        Row("slashing -25 for the pass is held by the pass's limits", {Effect(0, 25, 8)},
            {Active(D::OFFSET_ACSLASHINGMOD, -20), BaseS16(AC_SLASHING, 0)}),
        Row("at most 2 lowers 6 to 2", {Effect(0, 2, 16)}, {Active(D::OFFSET_ARMORCLASS, 2), Listed(0, 1)})
            .Creature(armour(6)),
        Row("at most 2 keeps 1", {Effect(0, 2, 16)}, {Active(D::OFFSET_ARMORCLASS, 1)}).Creature(armour(1)),
        Row("at most 2 for good lowers the base", {Effect(0, 2, 16, PERMANENT)},
            {BaseS16(AC, 2), Listed(0, 0), Cycles(2)})
            .Creature(armour(6)),
        Row("at most -30 for good stops at -20", {Effect(0, -30, 16, PERMANENT)}, {BaseS16(AC, -20)})
            .Creature(armour(6)),
        Row("selector 3 does nothing and stays", {Effect(0, 2, 3, PERMANENT)},
            {BaseS16(AC, 5), Active(D::OFFSET_ARMORCLASS, 5), Listed(0, 1), Cycles(1)})
            .Creature(armour(5)),
        Row("selector 17 does nothing", {Effect(0, 2, 17)}, {Active(D::OFFSET_ARMORCLASS, 5)}).Creature(armour(5)),
    });
}

// The width in which a value is cut comes before the limit, and it differs by timing. For 0x10A =
// 266 a permanent set keeps the low byte, 0x0A = 10. A set for the pass keeps 16 bits, so 266 is
// held to 25. In the same way 20 - 256 works on a byte, where 256 is 0, and leaves 20. Percentages
// meet the same limit: 200 % of 20 is 40 and becomes 25.
TEST_F(ArmorOpcodes, Thac0SubtractsAndHoldsEveryWriteTo0Through25) {
    // The base field is a signed byte, unlike the 16-bit armour class, so its checks go through
    // BaseS8.
    const auto thac0 = [](int8_t value) { return Stats([value](CCreatureFileHeader& s) { s.m_thac0 = value; }); };
    RunTable({
        Row("20 - 2 for good is 18", {Effect(54, 2, ADD, PERMANENT)},
            {BaseS8(THAC0, 18), Active(D::OFFSET_THAC0, 18), Listed(54, 0), Cycles(2)})
            .Creature(thac0(20)),
        Row("20 - 30 for good is 0", {Effect(54, 30, ADD, PERMANENT)}, {BaseS8(THAC0, 0)}).Creature(thac0(20)),
        Row("the byte wraps before the limit: 20 - 256 is 20", {Effect(54, 256, ADD, PERMANENT)}, {BaseS8(THAC0, 20)})
            .Creature(thac0(20)),
        Row("20 - 2 for the pass goes through the bonus", {Effect(54, 2, ADD)},
            {Bonus(D::OFFSET_THAC0, -2), Active(D::OFFSET_THAC0, 18), BaseS8(THAC0, 20), Listed(54, 1)})
            .Creature(thac0(20)),
        Row("a set for good takes the low byte: 0x10A is 10", {Effect(54, 0x10A, SET, PERMANENT)}, {BaseS8(THAC0, 10)})
            .Creature(thac0(20)),
        Row("a set for the pass takes the low 16 bits: 0x10A is 25", {Effect(54, 0x10A, SET)},
            {Active(D::OFFSET_THAC0, 25), BaseS8(THAC0, 20)})
            .Creature(thac0(20)),
        Row("a set to -5 is 0", {Effect(54, -5, SET)}, {Active(D::OFFSET_THAC0, 0)}).Creature(thac0(20)),
        Row("50 % of 20 for good is 10", {Effect(54, 50, PERCENT, PERMANENT)}, {BaseS8(THAC0, 10)}).Creature(thac0(20)),
        Row("200 % of 20 for the pass is 25", {Effect(54, 200, PERCENT)}, {Active(D::OFFSET_THAC0, 25)})
            .Creature(thac0(20)),
        Row("mode 3 does nothing and stays", {Effect(54, 2, 3, PERMANENT)},
            {BaseS8(THAC0, 20), Listed(54, 1), Cycles(1)})
            .Creature(thac0(20)),
    });
}

// Percentages work on half attacks and round to the nearest. 150 % of one attack is 2 halves to 3,
// code 7. 50 % of two and a half is 5 halves to 2.5, rounded to 3, again code 7. 10 % of one
// attack is 0.2, rounded to 0, and a result of none is raised to one attack.
TEST_F(ArmorOpcodes, AttacksCombineInHalfAttacksAndAStopSetHaltsThemAll) {
    // Takes a code, not a count: attacks(TWO_AND_A_HALF) stores 8 in the file, and attacks(2)
    // means two whole attacks.
    const auto attacks = [](uint8_t code) {
        return Stats([code](CCreatureFileHeader& s) { s.m_numberOfAttacks = code; });
    };
    // Mode 3 is the stop set. It halts effects standing before it in the list too, since the half
    // attack listed first leaves the bonus at 0. It must therefore be looked for before the first
    // attacks effect is applied, and in both the timed and the equipped list. All three effects
    // stay listed. Without a stop set, two half attacks make code 1 in the bonus, and 2 + 1 gives
    // 3.
    RunTable({
        Row("150 % of one attack is one and a half", {Effect(1, 150, PERCENT)},
            {Active(D::OFFSET_NUMBEROFATTACKS, ONE_AND_A_HALF), Listed(1, 1)})
            .Creature(attacks(1)),
        Row("two and a half attacks at 50 % round up to one and a half", {Effect(1, 50, PERCENT)},
            {Active(D::OFFSET_NUMBEROFATTACKS, ONE_AND_A_HALF)})
            .Creature(attacks(TWO_AND_A_HALF)),
        Row("10 % of one attack rounds to none and gives one", {Effect(1, 10, PERCENT)},
            {Active(D::OFFSET_NUMBEROFATTACKS, 1)})
            .Creature(attacks(1)),
        Row("10 % of one attack for good gives one", {Effect(1, 10, PERCENT, PERMANENT)},
            {BaseU8(ATTACKS, 1), Listed(1, 0), Cycles(2)})
            .Creature(attacks(2)),
        Row("two attacks and half an attack: the bonus holds the half, the pass gives two and a half",
            {Effect(1, HALF, ADD)},
            {Bonus(D::OFFSET_NUMBEROFATTACKS, HALF), Active(D::OFFSET_NUMBEROFATTACKS, TWO_AND_A_HALF),
             BaseU8(ATTACKS, 2)})
            .Creature(attacks(2)),
        Row("two half attacks in the bonus make one", {Effect(1, HALF, ADD), Effect(1, HALF, ADD)},
            {Bonus(D::OFFSET_NUMBEROFATTACKS, 1), Active(D::OFFSET_NUMBEROFATTACKS, 3)})
            .Creature(attacks(2)),
        Row("two attacks and half an attack for good", {Effect(1, HALF, ADD, PERMANENT)},
            {BaseU8(ATTACKS, TWO_AND_A_HALF), Cycles(2)})
            .Creature(attacks(2)),
        Row("a set for good above 10 is 10", {Effect(1, 12, SET, PERMANENT)}, {BaseU8(ATTACKS, 10)})
            .Creature(attacks(2)),
        Row("a set for the pass below 0 is 0", {Effect(1, -3, SET)}, {Active(D::OFFSET_NUMBEROFATTACKS, 0)})
            .Creature(attacks(2)),
        Row("a stop set halts every attacks effect, itself included",
            {Effect(1, HALF, ADD), Effect(1, 4, 3), Effect(1, 3, SET)},
            {Active(D::OFFSET_NUMBEROFATTACKS, 2), Bonus(D::OFFSET_NUMBEROFATTACKS, 0), Listed(1, 3)})
            .Creature(attacks(2)),
        Row("a stop set in the timed list halts an equipped one",
            {Effect(1, 4, SET), Added(OpcodeRecord(1, 4, 3, E::EFFECTTYPE_TIME).Duration(3600))},
            {Active(D::OFFSET_NUMBEROFATTACKS, 2)})
            .Creature(attacks(2)),
        Row("mode 4 does nothing", {Effect(1, 4, 4)}, {Active(D::OFFSET_NUMBEROFATTACKS, 2)}).Creature(attacks(2)),
    });
}

// Two kinds of add are told apart. Opcodes 285, 286 and 288 add to the active value at once, so a
// later set overwrites them and list order matters. Opcodes 73, 305 and 306 add to the bonus,
// which joins the active value after the list has run: for 73 the set writes 5 and the waiting 2
// makes 7, though the add came first.
TEST_F(ArmorOpcodes, BonusesAddSetAndScaleTheValueBeforeThePass) {
    // Percent rows use the value from before the pass and cut the fraction towards zero: 7 * -150
    // / 100 = -10.5 gives -10, and 9 * 50 / 100 = 4.5 gives 4. The row with three passes expects
    // 2, not 6, because the active statistics are rebuilt for every pass.
    RunTable({
        Row("melee damage: +2 then a set to 5 gives 5 (the add writes the active value)",
            {Effect(285, 2, ADD), Effect(285, 5, SET)}, {Active(D::OFFSET_MELEEDAMAGEBONUS, 5)}),
        Row("melee damage: a set to 5 then +2 gives 7", {Effect(285, 5, SET), Effect(285, 2, ADD)},
            {Active(D::OFFSET_MELEEDAMAGEBONUS, 7)}),
        Row("damage bonus: +2 then a set to 5 gives 7 (the add waits in the bonus)",
            {Effect(73, 2, ADD), Effect(73, 5, SET)},
            {Active(D::OFFSET_DAMAGEBONUS, 7), Bonus(D::OFFSET_DAMAGEBONUS, 2)}),
        Row("damage bonus: a 16-bit set takes the low half", {Effect(73, 0x10005, SET)},
            {Active(D::OFFSET_DAMAGEBONUS, 5)}),
        Row("melee to-hit: a 32-bit set keeps the whole value", {Effect(284, 0x10005, SET)},
            {Active(D::OFFSET_MELEETHAC0BONUS, 0x10005)}),
        Row("to-hit: 150 % of the value before the pass", {Effect(278, 150, PERCENT)}, {Active(D::OFFSET_HITBONUS, 15)})
            .Live(Before(D::OFFSET_HITBONUS, 10)),
        Row("missile to-hit: -150 % of 7 truncates to -10", {Effect(167, -150, PERCENT)},
            {Active(D::OFFSET_MISSILETHAC0BONUS, -10)})
            .Live(Before(D::OFFSET_MISSILETHAC0BONUS, 7)),
        Row("fist damage: 50 % of 9 is 4", {Effect(289, 50, PERCENT)}, {Active(D::OFFSET_FISTDAMAGEBONUS, 4)})
            .Live(Before(D::OFFSET_FISTDAMAGEBONUS, 9)),
        Row("missile damage and fist to-hit add into the active value", {Effect(286, 3, ADD), Effect(288, 4, ADD)},
            {Active(D::OFFSET_MISSILEDAMAGEBONUS, 3), Bonus(D::OFFSET_MISSILEDAMAGEBONUS, 0),
             Active(D::OFFSET_FISTTHAC0BONUS, 4)}),
        Row("left and right THAC0 add into the bonus", {Effect(305, 2, ADD), Effect(306, 3, ADD)},
            {Bonus(D::OFFSET_THAC0BONUSLEFT, 2), Bonus(D::OFFSET_THAC0BONUSRIGHT, 3),
             Active(D::OFFSET_THAC0BONUSLEFT, 2), Active(D::OFFSET_THAC0BONUSRIGHT, 3)}),
        Row("mode 3 writes nothing", {Effect(285, 5, 3)}, {Active(D::OFFSET_MELEEDAMAGEBONUS, 0), Listed(285, 1)}),
        Row("the bonuses are written anew on every pass, never summed across passes", {Effect(285, 2, ADD)},
            {Active(D::OFFSET_MELEEDAMAGEBONUS, 2)})
            .Passes(3),
    });
}

// These opcodes have no add, set or percent mode. For damage luck the second parameter is ignored:
// 0 and 7 both add, 3 + 4 = 7, and a second pass does not make it 14. For the damage modifier it
// is the index of the type, and for backstab immunity it is the value written.
TEST_F(ArmorOpcodes, PlainWritesSetTheirValueEveryPass) {
    RunTable({
        Row("damage luck adds up within a pass, anew on each", {Effect(250, 3, 0), Effect(250, 4, 7)},
            {Active(D::OFFSET_DAMAGELUCK, 7)})
            .Passes(2),
        Row("the fire modifier (type 3) takes the low 16 bits in the bonus block",
            {Effect(332, 0x10000 + 25, 3), Effect(332, 5, 3)},
            {Reads(
                 "bonus fire modifier",
                 [](const COpcodeRun& run) -> int64_t {
                     // Index 3 is the type given as second parameter. The first effect's 0x10000 +
                     // 25 is cut to 25 and the second adds 5, so 30 stands in the bonus block.
                     return run.sprite->m_bonusStats.m_statBlock.m_damageModPercent[3];
                 },
                 30),
             Reads(
                 "active fire modifier",
                 [](const COpcodeRun& run) -> int64_t {
                     // The same entry once the bonus block has been added to the active
                     // statistics. Reading both shows that the value went through the bonus and
                     // was counted once.
                     return run.sprite->m_derivedStats.m_statBlock.m_damageModPercent[3];
                 },
                 30)}),
        Row("type 11 is no type", {Effect(332, 25, 11), Effect(332, 25, -1)},
            {Reads(
                "every modifier",
                [](const COpcodeRun& run) -> int64_t {
                    // Adding up the whole array catches a write to a wrong index, which looking at
                    // one entry would miss. Both effects carry +25, so two stray writes could not
                    // cancel out to 0.
                    int64_t sum = 0;
                    // The sum is kept in 64 bits while the entries are 16-bit, so it cannot
                    // overflow and hide a stray value.
                    for (int16_t value : run.sprite->m_derivedStats.m_statBlock.m_damageModPercent)
                        sum += value;
                    return sum;
                },
                0)}),
        Row("the bard song and the backstab spell name the effect's resource",
            {FromFile(OpcodeRecord(251, 0, 0).Resource("SPSONG1")),
             FromFile(OpcodeRecord(340, 0, 0).Resource("SPSTAB"))},
            {Reads(
                 "bard song",
                 [](const COpcodeRun& run) -> int64_t {
                     // A check compares integers, so the comparison of names is turned into 1 or
                     // 0. The row fails on a wrong name but does not print the one it found.
                     return run.sprite->m_derivedStats.m_statBlock.m_bardSongSpell == "SPSONG1" ? 1 : 0;
                 },
                 1),
             Reads(
                 "backstab spell",
                 [](const COpcodeRun& run) -> int64_t {
                     return run.sprite->m_derivedStats.m_statBlock.m_backstabSpell == "SPSTAB" ? 1 : 0;
                 },
                 1)}),
        Row("backstab immunity takes the second parameter and spell state 40", {Effect(292, 0, 2)},
            {Active(D::OFFSET_IMMUNITYTOBACKSTAB, 2),
             Reads(
                 "spell state 40",
                 [](const COpcodeRun& run) -> int64_t { return run.sprite->m_derivedStats.GetSpellState(40); }, 1)}),
        Row("without the effect neither is there", {},
            {Active(D::OFFSET_IMMUNITYTOBACKSTAB, 0),
             Reads(
                 "spell state 40",
                 [](const COpcodeRun& run) -> int64_t { return run.sprite->m_derivedStats.GetSpellState(40); }, 0)}),
    });
}

// The critical entries of the active statistics, one reading of each field by index.
int64_t Entries(const COpcodeRun& run) {
    // The count is read separately because Entry ignores surplus entries. It is what shows that
    // the list is emptied between passes.
    return static_cast<int64_t>(run.sprite->m_derivedStats.m_criticalEntryList.m_entries.size());
}
// The field is passed as a pointer to member and its type is deduced, so one function reads entry
// fields of different integer types.
template <class FIELD>
COpcodeCheck Entry(size_t index, FIELD CCriticalEntry::*field, const char* name, int64_t expected) {
    return Reads(
        std::string("critical entry ") + std::to_string(index) + " " + name,
        [index, field](const COpcodeRun& run) -> int64_t {
            // The list is looked up when the check runs, after the passes. A reference taken when
            // the table is built would belong to no creature yet.
            const auto& entries = run.sprite->m_derivedStats.m_criticalEntryList.m_entries;
            // A missing entry reads as INT64_MIN, a value that no row expects, so the check fails
            // in the ordinary way instead of reading past the end of the list.
            return index < entries.size() ? static_cast<int64_t>(entries[index].*field) : INT64_MIN;
        },
        expected);
}

// Opcodes 301 and 341 give entries of kind 0, 362 and 361 entries of kind 1. Opcode 301 also adds
// its amounts to the critical hit statistic, 2 + 3 = 5. Two effects over two passes must leave two
// entries, not four. The slot is -1 for any slot, unless the second parameter is non-zero: then
// source slot 9 is taken. The spell forms drop the first parameter, so their amount is 0 although
// 4 was given.
TEST_F(ArmorOpcodes, CriticalEffectsAddOneEntryEachPerPass) {
    // The spell is a resource name and cannot go through Entry, which casts its field to an
    // integer. The name is held as a bare pointer, which is enough for the string literals passed
    // here.
    const auto spellIs = [](size_t index, const char* name) {
        return Reads(
            std::string("critical entry ") + std::to_string(index) + " spell",
            [index, name](const COpcodeRun& run) -> int64_t {
                const auto& entries = run.sprite->m_derivedStats.m_criticalEntryList.m_entries;
                // The index is tested first, so a list that is too short gives 0 and fails the
                // check without touching the missing entry.
                return index < entries.size() && entries[index].m_spell == name ? 1 : 0;
            },
            1);
    };
    RunTable({
        Row("two hit bonuses give two entries after two passes", {Effect(301, 2, 0), Effect(301, 3, 0)},
            {Reads("entries", Entries, 2), Entry(0, &CCriticalEntry::m_value, "amount", 2),
             Entry(1, &CCriticalEntry::m_value, "amount", 3), Entry(1, &CCriticalEntry::m_kind, "kind", 0),
             Active(D::OFFSET_CRITICALHITBONUS, 5)})
            .Passes(2),
        Row("a non-zero second parameter ties the entry to the effect's slot; special and the third "
            "parameter come along",
            {FromFile(OpcodeRecord(362, 4, 1).SourceSlot(9).Special(2).Params345(5, 0, 0))},
            {Reads("entries", Entries, 1), Entry(0, &CCriticalEntry::m_kind, "kind", 1),
             Entry(0, &CCriticalEntry::m_hand, "slot", 9), Entry(0, &CCriticalEntry::m_abilityType, "special", 2),
             Entry(0, &CCriticalEntry::m_itemType, "word", 5), Entry(0, &CCriticalEntry::m_value, "amount", 4)}),
        Row("a zero second parameter leaves any slot", {FromFile(OpcodeRecord(301, 4, 0).SourceSlot(9))},
            {Entry(0, &CCriticalEntry::m_hand, "slot", -1)}),
        Row("the spell entries carry the resource and no amount",
            {FromFile(OpcodeRecord(341, 4, 0).Resource("SPHIT")), FromFile(OpcodeRecord(361, 4, 0).Resource("SPMISS"))},
            {Reads("entries", Entries, 2), spellIs(0, "SPHIT"), Entry(0, &CCriticalEntry::m_kind, "kind", 0),
             Entry(0, &CCriticalEntry::m_value, "amount", 0), spellIs(1, "SPMISS"),
             Entry(1, &CCriticalEntry::m_kind, "kind", 1)}),
    });
}

// Calls ApplyEffect directly, without the harness's pass, so that the state of m_done right after
// the opcode can be seen. Opcode 278 clears it even for the unknown mode 7. Opcodes 305 and 306
// clear it when they know the mode and leave it alone otherwise. Opcode 285 does not touch it.
TEST_F(ArmorOpcodes, TheToHitModifierStaysListedWhateverItsModeAndTheHandBonusesOnlyWhenTheyWrite) {
    // The last field is the expected m_done after the call: 0 if the opcode cleared it, 1 if the
    // value set beforehand is still there.
    struct CCase {
        int32_t opcode;
        int32_t param2;
        int32_t done;
    };
    for (const CCase& c : {CCase{278, 7, 0}, CCase{278, ADD, 0}, CCase{305, 7, 1}, CCase{305, SET, 0},
                           CCase{306, PERCENT, 0}, CCase{285, ADD, 1}}) {
        CEffectRecordWriter record = OpcodeRecord(c.opcode, 2, c.param2);
        // Every case gets a fresh creature, so a bonus written by one case cannot affect the next.
        CGameSprite* sprite = Place(DefaultCreature().Build());
        // The effect is not put in one of the creature's lists, so nothing else frees it. The
        // pointer owns it until the end of the case.
        std::unique_ptr<CGameEffect> effect(EffectOf(record, sprite));
        // An assertion and not an expectation, because the next statement follows the pointer.
        ASSERT_NE(effect, nullptr);
        // Set to 1 beforehand, since only then does a 0 after the call prove that the opcode wrote
        // it.
        effect->m_done = 1;
        // The result is 1 in all six cases, the two unknown modes included: an effect that writes
        // nothing still lets the list go on.
        EXPECT_EQ(effect->ApplyEffect(sprite), 1);
        EXPECT_EQ(effect->m_done, c.done) << "opcode " << c.opcode << " mode " << c.param2;
        // The creature is taken out and the area's lists are brought up to date before the next
        // case places its own creature in the same area.
        sprite->RemoveFromArea();
        m_area->SortLists();
    }
}

// The second parameter names the statistic. The plain form sets it; the bonus form adds to the
// bonus block and stores its amount in the third parameter on the first application. With special
// 1 the amount is the distance to a target: 5 - 2 = 3 for the axe. Later passes and a reload must
// use the stored 3; measuring again from a value already raised would give another amount. The
// armour class of -2 in some rows proves that a refused statistic does not end the list.
TEST_F(ArmorOpcodes, ProficienciesSetTheirStatisticAndTheBonusFormAddsAnAmountFixedOnce) {
    // 65536 is bit 16, just above the statistic number in the low half: 65536 + 90 is the bonus
    // form for statistic 90.
    constexpr int32_t BONUS_FORM = 65536;
    // Puts the creature out of play on the live sprite. Opcode 0 then leaves the armour class at 0
    // instead of -2, while the proficiency is still written.
    const auto outOfPlay = [](COpcodeRun& run) { run.sprite->m_activeImprisonment = 0; };
    // With special set, param1 is the level to reach and not the amount to add.
    const auto bonusWithSpecial = [](int32_t stat, int32_t param1) {
        return FromFile(OpcodeRecord(233, param1, BONUS_FORM + stat).Special(1));
    };
    RunTable({
        Row("stat 90 takes 3", {Effect(233, 3, D::OFFSET_PROFICIENCYLONGSWORD)},
            {Active(D::OFFSET_PROFICIENCYLONGSWORD, 3), Listed(233, 1)}),
        Row("stat 90 takes 3 on a creature out of play, where armour class waits",
            {Effect(233, 3, D::OFFSET_PROFICIENCYLONGSWORD), Effect(0, 2, 0)},
            {Active(D::OFFSET_PROFICIENCYLONGSWORD, 3), Active(D::OFFSET_ARMORCLASS, 0)})
            .Live(outOfPlay),
        Row("stats 88 and 135 are no proficiencies, and the list goes on",
            {Effect(233, 3, 88), Effect(233, 3, 135), Effect(0, 2, 0)},
            {Active(88, 0), Active(135, 0), Active(D::OFFSET_ARMORCLASS, -2)}),
        Row("the bonus form adds its amount on every pass and keeps it in the third parameter",
            {Effect(233, 1, BONUS_FORM + D::OFFSET_PROFICIENCYLONGSWORD)},
            {Bonus(D::OFFSET_PROFICIENCYLONGSWORD, 1), Active(D::OFFSET_PROFICIENCYLONGSWORD, 1),
             Field(233, &CGameEffectBase::m_param3, "param3", 1),
             Field(233, &CGameEffectBase::m_firstApplication, "first application", 0)})
            .Passes(3),
        Row("axes and halberds take the bonus like every other",
            {Effect(233, 2, BONUS_FORM + D::OFFSET_PROFICIENCYAXE),
             Effect(233, 2, BONUS_FORM + D::OFFSET_PROFICIENCYHALBERD)},
            {Bonus(D::OFFSET_PROFICIENCYAXE, 2), Bonus(D::OFFSET_PROFICIENCYHALBERD, 2)}),
        // Mended: a bonus naming no proficiency used to stop the list, and the effects after it.
        Row("a bonus for stat 140 writes nothing and the list goes on",
            {Effect(233, 2, BONUS_FORM + 140), Effect(0, 2, 0)}, {Active(D::OFFSET_ARMORCLASS, -2)}),
        // The amount with special is measured from the proficiency's own value before the pass
        // (not that of the long sword whatever the proficiency).
        Row("with special the amount is the distance from the axe's own value before the pass",
            {bonusWithSpecial(D::OFFSET_PROFICIENCYAXE, 5)},
            {Field(233, &CGameEffectBase::m_param3, "param3", 3), Bonus(D::OFFSET_PROFICIENCYAXE, 3)})
            .Live([](COpcodeRun& run) {
                // The two proficiencies start from different values so that the source of the
                // measurement shows: from the axe's 2 the amount is 3, from the long sword's 4 it
                // would be 1.
                run.sprite->m_derivedStats.SetAtOffset(D::OFFSET_PROFICIENCYAXE, 2);
                run.sprite->m_derivedStats.SetAtOffset(D::OFFSET_PROFICIENCYLONGSWORD, 4);
            }),
        Row("the amount is fixed once: read back it adds the same",
            {FromFile(OpcodeRecord(233, 5, BONUS_FORM + D::OFFSET_PROFICIENCYAXE, E::EFFECTTYPE_TIME)
                          .Duration(3600)
                          .Special(1))},
            {Field(233, &CGameEffectBase::m_param3, "param3", 3), Bonus(D::OFFSET_PROFICIENCYAXE, 3)})
            .Live(Before(D::OFFSET_PROFICIENCYAXE, 2))
            .ThenReload(2),
    });
}

// A field of the creature's first list entry: the to-hit list (0), the damage list (1) or the
// weapon overrides (2).
COpcodeCheck BonusEntry(int list, const char* what, std::function<int64_t(const CSelectiveBonus&)> read,
                        int64_t expected) {
    // The label names the list, so a failing row tells which of the two was read.
    return Reads(
        std::string(list == 0 ? "to-hit" : "damage") + " entry " + what,
        [list, read](const COpcodeRun& run) -> int64_t {
            const CDerivedStats& stats = run.sprite->m_derivedStats;
            const auto& entries = list == 0 ? stats.m_toHitBonusList.m_entries : stats.m_damageBonusList.m_entries;
            // Demands exactly one entry, not at least one. The row that runs three passes depends
            // on this: if entries piled up there would be three, and the reading would be
            // INT64_MIN.
            return entries.size() == 1 ? read(entries.front()) : INT64_MIN;
        },
        expected);
}
// Unlike BonusEntry this reads by index and accepts a longer list, because one row puts four
// overrides in it. Rows that care about the number add a check with Overrides.
COpcodeCheck OverrideEntry(size_t index, const char* what, std::function<int64_t(const CSelectiveWeaponType&)> read,
                           int64_t expected) {
    return Reads(
        std::string("weapon override ") + std::to_string(index) + " " + what,
        [index, read](const COpcodeRun& run) -> int64_t {
            const auto& entries = run.sprite->m_derivedStats.m_selectiveWeaponTypes.m_entries;
            // Entries stand in the order of the effects that made them, so index 2 is the third
            // effect of the row. Past the end the reading is INT64_MIN, which fails the check.
            return index < entries.size() ? read(entries[index]) : INT64_MIN;
        },
        expected);
}
int64_t Overrides(const COpcodeRun& run) {
    return static_cast<int64_t>(run.sprite->m_derivedStats.m_selectiveWeaponTypes.m_entries.size());
}

// The second parameter picks the field of the creature type: 2 is EA, 4 race, 8 alignment, and 9
// leaves the type matching anyone. The low byte of the first parameter is the value, so 0x102 is
// stored as 2. The bonus comes from the third parameter. If that is 0, special is copied into it
// and stays there in the effect, as the check on param3 shows; if it is already 1, a special of 4
// is ignored.
TEST_F(ArmorOpcodes, CreatureTypeBonusesSelectOneFieldAndTakeTheirBonusFromTheThirdParameter) {
    const auto race = [](const CSelectiveBonus& e) -> int64_t { return e.m_type.m_race; };
    const auto bonus = [](const CSelectiveBonus& e) -> int64_t { return e.m_bonus; };
    // Compares the whole type with ANYONE, so a value left in one of its fields would be noticed.
    const auto anyone = [](const CSelectiveBonus& e) -> int64_t {
        return e.m_type.Equal(CAIObjectType::ANYONE) ? 1 : 0;
    };
    RunTable({
        Row("to-hit against race 2 with the word 3", {FromFile(OpcodeRecord(178, 2, 4).Params345(3, 0, 0))},
            {BonusEntry(0, "race", race, 2), BonusEntry(0, "bonus", bonus, 3),
             BonusEntry(
                 0, "class", [](const CSelectiveBonus& e) -> int64_t { return e.m_type.m_class; }, 0)}),
        Row("damage with the word 0 and special 4: the word becomes 4", {FromFile(OpcodeRecord(179, 2, 4).Special(4))},
            {BonusEntry(1, "bonus", bonus, 4), Field(179, &CGameEffectBase::m_param3, "param3", 4)}),
        Row("a word already set is kept over special",
            {FromFile(OpcodeRecord(179, 2, 4).Special(4).Params345(1, 0, 0))}, {BonusEntry(1, "bonus", bonus, 1)}),
        Row("each field by its number takes the low byte",
            {FromFile(OpcodeRecord(178, 0x102, 2)), FromFile(OpcodeRecord(179, 7, 8))},
            {BonusEntry(
                 0, "EA", [](const CSelectiveBonus& e) -> int64_t { return e.m_type.m_enemyAlly; }, 2),
             BonusEntry(
                 1, "alignment", [](const CSelectiveBonus& e) -> int64_t { return e.m_type.m_alignment; }, 7)}),
        Row("field 9 matches anyone", {FromFile(OpcodeRecord(178, 2, 9).Params345(3, 0, 0))},
            {BonusEntry(0, "anyone", anyone, 1)}),
        Row("one entry per pass", {FromFile(OpcodeRecord(178, 2, 4).Params345(3, 0, 0))},
            {BonusEntry(0, "bonus", bonus, 3)})
            .Passes(3),
    });
}

// For opcode 345 the second parameter is the mode and the third the slot key; special, if set,
// replaces the key before the slot is worked out, so key 1 with special 2 gives slot 9. For opcode
// 344 special is the enchantment instead and leaves the key alone. In both the fourth parameter
// gives the item type from its low 16 bits: 0x10014 becomes 0x14.
TEST_F(ArmorOpcodes, WeaponOverridesTakeTheirSlotFromTheKeyAndTheirKindFromTheMode) {
    const auto slot = [](const CSelectiveWeaponType& e) -> int64_t { return e.m_slot; };
    const auto flags = [](const CSelectiveWeaponType& e) -> int64_t { return e.m_override.m_flags; };
    // A bit in the mask but not in the flags stands for a flag that must be absent: mode 2 has
    // mask 0x40 with flags 0, mode 5 mask 0x100 with flags 0. Mode 10 has 0x200 in both.
    const auto mask = [](const CSelectiveWeaponType& e) -> int64_t { return e.m_override.m_flagMask; };
    // The field is unsigned, so the value for "of any enchantment" widens to 0xFFFFFFFF and not to
    // -1. A row that expected -1 would fail.
    const auto enchantment = [](const CSelectiveWeaponType& e) -> int64_t { return e.m_override.m_enchantment; };
    const auto itemType = [](const CSelectiveWeaponType& e) -> int64_t { return e.m_override.m_itemType; };
    // 36 differs from the off-hand slot 9 and from the source slot 4, so the row with four keys
    // shows where each slot came from.
    const auto selectWeapon = [](COpcodeRun& run) { run.sprite->m_equipment.m_selectedWeapon = 36; };
    // Source slot 4 is given with every key but may appear in the result for key 0 alone; keys 1,
    // 2 and 3 must replace it with 36, 9 and -1.
    const auto keyed = [](int32_t opcode, int32_t key) {
        return FromFile(OpcodeRecord(opcode, 0, 0).Params345(key, 0, 0).SourceSlot(4));
    };
    RunTable({
        Row("mode 2: no 0x40, of any enchantment", {FromFile(OpcodeRecord(345, 0, 2).Params345(0, 0x10014, 0))},
            {Reads("entries", Overrides, 1), OverrideEntry(0, "flags", flags, 0), OverrideEntry(0, "mask", mask, 0x40),
             OverrideEntry(0, "enchantment", enchantment, 0xFFFFFFFF), OverrideEntry(0, "item type", itemType, 0x14)}),
        Row("mode 0 with 3: 0x40 and enchantment 3, no mask", {Effect(345, 3, 0)},
            {OverrideEntry(0, "flags", flags, 0x40), OverrideEntry(0, "mask", mask, 0),
             OverrideEntry(0, "enchantment", enchantment, 3)}),
        Row("mode 0 with 0: nothing set", {Effect(345, 0, 0)},
            {OverrideEntry(0, "flags", flags, 0), OverrideEntry(0, "enchantment", enchantment, 0)}),
        Row("mode 5: no 0x100 and no enchantment", {Effect(345, 0, 5)},
            {OverrideEntry(0, "flags", flags, 0), OverrideEntry(0, "mask", mask, 0x100),
             OverrideEntry(0, "enchantment", enchantment, 0)}),
        Row("mode 10: 0x200", {Effect(345, 0, 10)},
            {OverrideEntry(0, "flags", flags, 0x200), OverrideEntry(0, "mask", mask, 0x200)}),
        Row("mode 12 is an empty override", {Effect(345, 7, 12)},
            {Reads("entries", Overrides, 1), OverrideEntry(0, "flags", flags, 0), OverrideEntry(0, "mask", mask, 0),
             OverrideEntry(0, "enchantment", enchantment, 0)}),
        Row("key 1 takes the selected weapon slot at the pass, key 2 the off-hand, key 3 any, 0 the effect's own",
            {keyed(344, 1), keyed(344, 2), keyed(344, 3), keyed(344, 0)},
            {Reads("entries", Overrides, 4), OverrideEntry(0, "slot", slot, 36), OverrideEntry(1, "slot", slot, 9),
             OverrideEntry(2, "slot", slot, -1), OverrideEntry(3, "slot", slot, 4)})
            .Live(selectWeapon),
        Row("special replaces the key of a weapon-type override first",
            {FromFile(OpcodeRecord(345, 0, 1).Params345(1, 0, 0).Special(2))},
            {OverrideEntry(0, "slot", slot, 9), Field(345, &CGameEffectBase::m_param3, "param3", 2)}),
        Row("the enchantment bonus: class 2, enchantment from special, item type from the fourth parameter",
            {FromFile(OpcodeRecord(344, 0x102, 5).Params345(3, 0x10014, 0).Special(2))},
            {OverrideEntry(
                 0, "class", [](const CSelectiveWeaponType& e) -> int64_t { return e.m_type.m_class; }, 2),
             OverrideEntry(0, "enchantment", enchantment, 2), OverrideEntry(0, "item type", itemType, 0x14),
             OverrideEntry(0, "flags", flags, 0), OverrideEntry(0, "mask", mask, 0)}),
        Row("one entry each per pass", {Effect(345, 0, 1), keyed(344, 3)}, {Reads("entries", Overrides, 2)}).Passes(3),
        Row("an unmagical sword of the creature counts as magical against anyone",
            {FromFile(OpcodeRecord(345, 0, 1).Params345(3, 0, 0))},
            {Reads(
                "the sword's flags after the override",
                [](const COpcodeRun& run) -> int64_t {
                    // Follows an override to its use instead of reading the stored entry. Mode 1
                    // sets flag 0x40, and key 3 ties it to no slot.
                    CWeaponIdentification sword;
                    sword.m_itemType = 20;
                    // The creature's own type is passed as the one to match, which works because
                    // this override holds against anyone. The sword is changed in place, and its
                    // flags must then be exactly 0x40, with no other bit set.
                    run.sprite->m_derivedStats.m_selectiveWeaponTypes.OverrideWeaponType(run.sprite->m_liveTypeAI, 35,
                                                                                         20, sword);
                    return sword.m_flags;
                },
                0x40)}),
    });
}

} // namespace
