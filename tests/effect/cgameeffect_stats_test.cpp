// The stat-modifier opcodes through the opcode harness, one table per family: the pattern on
// the ability scores and strength's and dexterity's random raise; the resistances; the saving
// throws; lore, the thief skills, tracking, luck, morale, the backstab multiplier and turning.
#include "OpcodeHarness.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageareaobject.h"

#include <algorithm>
#include <string>

namespace {

using E = CGameEffect;
using D = CDerivedStats;

// These are values for an effect's second parameter, its mode. What a mode does depends on the
// opcode: magic resistance takes no change from PERCENT, and poison resistance adds its amount
// whatever the mode.
constexpr int32_t ADD = 0;
constexpr int32_t SET = 1;
constexpr int32_t PERCENT = 2;
// The meaning of 3 changes with the family: strength and dexterity roll a random raise, a saving
// throw drops at once on the first application, and charisma ignores it.
constexpr int32_t RAISE = 3;

// Creature-file offsets of the base fields.
constexpr size_t STR = 0x238;
constexpr size_t STREXTRA = 0x239;
constexpr size_t DEX = 0x23C;
constexpr size_t CHR = 0x23E;
constexpr size_t MORALE = 0x23F;
// The resistances are consecutive bytes, so these offsets must agree with the indexes of m_resist
// used below: 0x59 is entry 0, 0x59 + 4 = 0x5D is entry 4 (magic) and 0x59 + 7 = 0x60 is entry 7
// (slashing).
constexpr size_t FIRE = 0x59;
constexpr size_t RESISTMAGIC = 0x5D;
constexpr size_t SLASHING = 0x60;
constexpr size_t SAVES = 0x54; // death, wands, polymorph, breath, spell
constexpr size_t LORE = 0x66;
constexpr size_t MOVESILENTLY = 0x68;
constexpr size_t TRACKING = 0x83;

// The class rows of "CLSSPLAB" (dexterity, strength): the fighter's 4 and 8, the cleric's 2 and 6.
constexpr uint8_t CLERIC = 3;
// Random draws that roll 5 on a table value of 8, and 5 on 6.
constexpr int ROLL_5_OF_8 = 16384;
// Both draws fit a roll of draw * size / 32768 + 1. 16384 * 8 / 32768 is 4, so the roll is 5;
// 21846 * 6 / 32768 is just over 4, so again 5, while 21845 would still give 4. A new table value
// needs its own draw: 16384 on a value of 4 rolls 3.
constexpr int ROLL_5_OF_6 = 21846;

// Leaving the timing out gives an equipped effect, which stays listed and normally shows in the
// bonus or active value while the base byte is kept. Passing PERMANENT asks for the lasting form,
// which normally writes the base byte and then leaves the list. The row names call these "for the
// pass" and "for good".
COpcodeEffect Effect(int32_t opcode, int32_t param1, int32_t param2, uint32_t timing = EQUIPPED) {
    return FromFile(OpcodeRecord(opcode, param1, param2, timing));
}
// A timed effect of an hour, which a saved game keeps (it leaves out what equipped items give).
COpcodeEffect Timed(int32_t opcode, int32_t param1, int32_t param2, int32_t special = 0) {
    // The special is 0 unless a row gives one. Morale's reload row has to pass 1, because opcode
    // 23 takes 0 as its reset.
    return FromFile(OpcodeRecord(opcode, param1, param2, E::EFFECTTYPE_TIME).Duration(3600).Special(special));
}
// For opcodes that read the special as a selector: the school's entry for 346, change or reset for
// 23, and whether the class level counts for 323.
COpcodeEffect WithSpecial(int32_t opcode, int32_t param1, int32_t param2, uint32_t timing, int32_t special) {
    return FromFile(OpcodeRecord(opcode, param1, param2, timing).Special(special));
}

// Adapts a change of the stats block to the callback that a row's Creature takes. The change is
// captured by value because it runs later, when the creature is built. A row that also sets the
// class must take the whole writer instead, since the class lives in the identity block.
std::function<void(CCreatureWriter&)> Stats(std::function<void(CCreatureFileHeader&)> change) {
    return [change](CCreatureWriter& w) { change(w.m_header.m_stats); };
}

// Adds to the common harness what the random raise depends on: a class table with known values and
// a way to fix the draw. With both fixed, a row can expect an exact roll.
class StatOpcodes : public COpcodeHarness {
  protected:
    // The harness's own tables are served first and this one is added to them; without that call
    // the other opcodes would run without the rules the harness provides.
    void ServeRuleTables() override {
        COpcodeHarness::ServeRuleTables();
        // Column order matters here: dexterity comes first, so FIGHTER's "4" is the dexterity
        // value and "8" the strength value. The expected rolls below are worked out from these
        // numbers, so changing a cell means changing the draws and results too.
        C2DAWriter abilities("0", {"DEX", "STR"});
        abilities.Row("0", {"0", "0"}).Row("1", {"0", "0"}).Row("FIGHTER", {"4", "8"}).Row("CLERIC", {"2", "6"});
        Serve2DA("CLSSPLAB", abilities.Text());
    }
    // Returns a hook for a row's Live step, which runs once the sprite exists and before the
    // effects are applied, so the fixed draw is in place when the raise rolls. The value is
    // captured by copy, as the hook outlives this call.
    static std::function<void(COpcodeRun&)> Draws(int value) {
        return [value](COpcodeRun&) { UseRandom(value); };
    }
};

TEST_F(StatOpcodes, AbilityScoresFollowThePatternWithinTheirLimits) {
    const auto charisma16 = Stats([](CCreatureFileHeader& s) { s.m_CHR = 16; });
    // The flag is set on the live derived stats, not in the creature file. It moves the floor of a
    // permanent strength loss from 0 to 1: 10 - 12 = -2 ends at 1 instead of 0.
    const auto ignoreDrainDeath = [](COpcodeRun& run) {
        run.sprite->m_derivedStats.SetAtOffset(D::OFFSET_IGNOREDRAINDEATH, 1);
    };
    // Percentages work on the base: 16 * 150 / 100 = 24, and 65536 + 50 keeps just 50 in its low
    // 16 bits, giving 8. Two effects of 50 % therefore give 5 from 10, not 2. For the pass the
    // limit holds the sum and not the bonus, so the bonus stays at -12 while the active strength
    // is 0. A permanent change that is carried out takes a second cycle, which brings the new base
    // into the active value within the same pass; a mode that does nothing stays listed after one
    // cycle.
    RunTable({
        Row("charisma 16 at 150 % for the pass", {Effect(6, 150, PERCENT)},
            {Active(D::OFFSET_CHR, 24), BaseU8(CHR, 16), Listed(6, 1), Cycles(1)})
            .Creature(charisma16),
        Row("charisma 16 at 150 % for good", {Effect(6, 150, PERCENT, PERMANENT)},
            {BaseU8(CHR, 24), Active(D::OFFSET_CHR, 24), Listed(6, 0), Cycles(2)})
            .Creature(charisma16),
        Row("only the low 16 bits of a percentage count", {Effect(6, 65536 + 50, PERCENT)}, {Active(D::OFFSET_CHR, 8)})
            .Creature(charisma16),
        Row("strength 10 - 12 for good stops at 0", {Effect(44, -12, ADD, PERMANENT)}, {BaseU8(STR, 0), Listed(44, 0)}),
        Row("strength 10 - 12 for good stops at 1 when drain death is ignored", {Effect(44, -12, ADD, PERMANENT)},
            {BaseU8(STR, 1)})
            .Live(ignoreDrainDeath),
        Row("strength 10 - 12 for the pass: the bonus is -12, the sum held at 0", {Effect(44, -12, ADD)},
            {Bonus(D::OFFSET_STR, -12), Active(D::OFFSET_STR, 0), BaseU8(STR, 10)}),
        Row("a set to 18 and a +2 give 20", {Effect(49, 18, SET), Effect(49, 2, ADD)}, {Active(D::OFFSET_WIS, 20)}),
        Row("two 50 % effects both halve the base", {Effect(19, 50, PERCENT), Effect(19, 50, PERCENT)},
            {Active(D::OFFSET_INT, 5)}),
        Row("a set above 25 is 25", {Effect(10, 40, SET, PERMANENT)}, {BaseU8(0x23D, 25)}),
        Row("exceptional strength is set within 0..100", {Effect(97, 150, SET)}, {Active(D::OFFSET_STREXTRA, 100)})
            .Creature([](CCreatureWriter& w) { w.m_header.m_stats.m_STR = 18; }),
        Row("exceptional strength is lost with any strength but 18", {Effect(97, 50, SET)},
            {Active(D::OFFSET_STREXTRA, 0)})
            .Creature([](CCreatureWriter& w) { w.m_header.m_stats.m_STR = 17; }),
        Row("mode 3 on charisma does nothing and stays", {Effect(6, 5, RAISE, PERMANENT)},
            {BaseU8(CHR, 16), Active(D::OFFSET_CHR, 16), Listed(6, 1), Cycles(1)})
            .Creature(charisma16),
        Row("mode 4 on strength does nothing and stays", {Effect(44, 5, 4, PERMANENT)},
            {BaseU8(STR, 10), Listed(44, 1)}),
    });
}

// A raise fills strength up to 18 first, and with a table value of 8 each point left over is worth
// 10 of exceptional strength. From 17 a roll of 5 spends one point to reach 18 and turns the other
// four into 40.
TEST_F(StatOpcodes, TheRandomRaiseRollsOnceFromTheClassRowAndOverflowsIntoExceptionalStrength) {
    // The starting 7 of exceptional strength tells the two forms apart: the permanent raise
    // replaces it with 40, while the raise for the pass adds to it and shows 47.
    const auto strength17 = Stats([](CCreatureFileHeader& s) {
        s.m_STR = 17;
        s.m_STRExtra = 7;
    });
    // The raise for the pass stores its result in the record, param1 1 for strength and special
    // 40, and clears the first application. The second pass then reads these instead of rolling
    // again or adding twice. For dexterity the same draw rolls 3 on a table value of 4, and 18 + 3
    // = 21 is held at 20. A score already above what the raise can reach ends the effect after one
    // cycle with its base untouched.
    RunTable({
        Row("strength 17, table 8, roll 5 for good: 18/40", {Effect(44, 0, RAISE, PERMANENT)},
            {BaseU8(STR, 18), BaseU8(STREXTRA, 40), Listed(44, 0), Cycles(2)})
            .Creature(strength17)
            .Live(Draws(ROLL_5_OF_8)),
        Row("strength 17, table 8, roll 5 for the pass: the roll is kept in the record", {Effect(44, 0, RAISE)},
            {Field(44, &CGameEffectBase::m_param1, "param1", 1), Field(44, &CGameEffectBase::m_special, "special", 40),
             Field(44, &CGameEffectBase::m_firstApplication, "first application", 0), Active(D::OFFSET_STR, 18),
             Active(D::OFFSET_STREXTRA, 47), BaseU8(STR, 17)})
            .Creature(strength17)
            .Live(Draws(ROLL_5_OF_8))
            .Passes(2),
        Row("a table value of 6 adds no exceptional strength", {Effect(44, 0, RAISE, PERMANENT)},
            {BaseU8(STR, 18), BaseU8(STREXTRA, 7)})
            .Creature([strength17](CCreatureWriter& w) {
                // The shared change reaches just the stats block, so it is called on the writer
                // here and the class is set separately. The cleric's 6 still lifts strength to 18,
                // but the four points left over are lost and the 7 stays.
                strength17(w);
                w.m_header.m_identity.m_class = CLERIC;
            })
            .Live(Draws(ROLL_5_OF_6)),
        Row("strength 19 ends the raise unchanged", {Effect(44, 0, RAISE, PERMANENT)},
            {BaseU8(STR, 19), Listed(44, 0), Cycles(1)})
            .Creature(Stats([](CCreatureFileHeader& s) { s.m_STR = 19; })),
        Row("dexterity 18, table 4, roll 3 stops at 20", {Effect(15, 0, RAISE, PERMANENT)}, {BaseU8(DEX, 20)})
            .Creature(Stats([](CCreatureFileHeader& s) { s.m_DEX = 18; }))
            .Live(Draws(ROLL_5_OF_8)),
        Row("dexterity 21 ends the raise unchanged", {Effect(15, 0, RAISE, PERMANENT)},
            {BaseU8(DEX, 21), Listed(15, 0), Cycles(1)})
            .Creature(Stats([](CCreatureFileHeader& s) { s.m_DEX = 21; })),
    });
}

TEST_F(StatOpcodes, TheRaiseReadBackAddsWhatWasRolledWithoutRollingAgain) {
    // The row carries no expectations because the draw has to change between two passes, which a
    // table cannot do; the checks follow by hand. The effect is timed so that it is still there
    // after the reload.
    const COpcodeRow row = Row("a rolled raise saved and read back", {Timed(44, 0, RAISE)}, {})
                               .Creature(Stats([](CCreatureFileHeader& s) { s.m_STR = 12; }))
                               .Live(Draws(ROLL_5_OF_8))
                               .ThenReload(1);
    const COpcodeRun run = Run(row);
    // 12 + 5 = 17. The 0 handed to Active is an expected value that goes unused, since the reader
    // is called directly; the same holds for Field below.
    EXPECT_EQ(Active(D::OFFSET_STR, 0).read(run), 17);
    // Another draw now would roll differently: the raise read back keeps its 5.
    UseRandom(0);
    // By the same scaling a draw of 0 would roll 1 and give 13, so a strength still at 17 shows
    // that the stored 5 was used.
    Pass(run.sprite);
    EXPECT_EQ(Active(D::OFFSET_STR, 0).read(run), 17);
    EXPECT_EQ(Field(44, &CGameEffectBase::m_param1, "param1", 0).read(run), 5);
}

// The order of wrapping and limiting decides the permanent results. Fire 50 * 300 / 100 = 150
// becomes 150 - 256 = -106 as a signed byte. Slashing 90 + 20 = 110 fits the byte and is cut to
// 100, but 90 + 60 = 150 wraps to -106 first and so passes under the limit. Division drops the
// fraction: 7 * -150 / 100 is -10. Magic damage resistance looks at the value left from before,
// which the live hooks set: 100 refuses a loss but takes a gain, and a percentage works on that
// earlier value.
TEST_F(StatOpcodes, ResistancesWrapTheirBaseBytesAndHoldTheirPassValues) {
    RunTable({
        Row("fire set 200 for the pass is 127", {Effect(30, 200, SET)}, {Active(D::OFFSET_RESISTFIRE, 127)}),
        Row("the limit takes the low 16 bits", {Effect(30, 65536 + 5, SET)}, {Active(D::OFFSET_RESISTFIRE, 5)}),
        Row("fire 50 at 300 % for good wraps to -106", {Effect(30, 300, PERCENT, PERMANENT)},
            {BaseS8(FIRE, -106), Listed(30, 0), Cycles(2)})
            .Creature(Stats([](CCreatureFileHeader& s) { s.m_resist[0] = 50; })),
        Row("-150 % of 7 is -10", {Effect(30, -150, PERCENT)}, {Active(D::OFFSET_RESISTFIRE, -10)})
            .Creature(Stats([](CCreatureFileHeader& s) { s.m_resist[0] = 7; })),
        Row("slashing 90 + 20 for good is 100", {Effect(86, 20, ADD, PERMANENT)}, {BaseS8(SLASHING, 100)})
            .Creature(Stats([](CCreatureFileHeader& s) { s.m_resist[7] = 90; })),
        Row("slashing 90 + 60 for good forms 150, read as -106", {Effect(86, 60, ADD, PERMANENT)},
            {BaseS8(SLASHING, -106)})
            .Creature(Stats([](CCreatureFileHeader& s) { s.m_resist[7] = 90; })),
        Row("slashing + 150 twice keeps the bonus at 100", {Effect(86, 150, ADD), Effect(86, 150, ADD)},
            {Bonus(D::OFFSET_RESISTSLASHING, 100), Active(D::OFFSET_RESISTSLASHING, 100)}),
        Row("missile set 120 for the pass is 100", {Effect(89, 120, SET)}, {Active(D::OFFSET_RESISTMISSILE, 100)}),
        Row("magic damage resistance at 100 ignores -50", {Effect(31, -50, ADD)},
            {Bonus(D::OFFSET_MAGICDAMAGERESISTANCE, 0)})
            .Live(
                [](COpcodeRun& run) { run.sprite->m_derivedStats.SetAtOffset(D::OFFSET_MAGICDAMAGERESISTANCE, 100); }),
        Row("magic damage resistance at 100 takes +10", {Effect(31, 10, ADD)},
            {Bonus(D::OFFSET_MAGICDAMAGERESISTANCE, 10)})
            .Live(
                [](COpcodeRun& run) { run.sprite->m_derivedStats.SetAtOffset(D::OFFSET_MAGICDAMAGERESISTANCE, 100); }),
        Row("magic damage resistance at 90 takes -50", {Effect(31, -50, ADD)},
            {Bonus(D::OFFSET_MAGICDAMAGERESISTANCE, -50)})
            .Live([](COpcodeRun& run) { run.sprite->m_derivedStats.SetAtOffset(D::OFFSET_MAGICDAMAGERESISTANCE, 90); }),
        Row("magic damage resistance 50 % of the previous 40 is 20", {Effect(31, 50, PERCENT)},
            {Active(D::OFFSET_MAGICDAMAGERESISTANCE, 20)})
            .Live([](COpcodeRun& run) { run.sprite->m_derivedStats.SetAtOffset(D::OFFSET_MAGICDAMAGERESISTANCE, 40); }),
        Row("magic resistance ignores mode 2", {Effect(166, 50, PERCENT, PERMANENT), Effect(166, 50, PERCENT)},
            {BaseS8(RESISTMAGIC, 20), Active(D::OFFSET_RESISTMAGIC, 20), Listed(166, 2)})
            .Creature(Stats([](CCreatureFileHeader& s) { s.m_resist[4] = 20; })),
        Row("magic resistance + 10 for good is written once", {Effect(166, 10, ADD, PERMANENT)},
            {BaseS8(RESISTMAGIC, 30), Active(D::OFFSET_RESISTMAGIC, 30), Listed(166, 0)})
            .Creature(Stats([](CCreatureFileHeader& s) { s.m_resist[4] = 20; }))
            .Passes(3),
        Row("magic resistance + 10 for the pass goes to the active value",
            {Effect(166, 10, ADD), Effect(166, 200, ADD)},
            {Active(D::OFFSET_RESISTMAGIC, 127), Bonus(D::OFFSET_RESISTMAGIC, 0)}),
        Row("poison resistance stops at 100", {Effect(173, 90, 7), Effect(173, 20, 0), Effect(173, 20, 0)},
            {Active(D::OFFSET_RESISTPOISON, 100)}),
        Row("poison resistance adds whatever the mode", {Effect(173, 90, 7, PERMANENT), Effect(173, 5, 2)},
            {Active(D::OFFSET_RESISTPOISON, 95), Listed(173, 2)}),
    });
}

// A positive amount improves the save by lowering it: 14 add 3 is 11, with a bonus of -3. A
// negative amount raises it, and a permanent add is not held at 20: 22 - (-3) = 25. Setting all
// five to 25, however, stores 20.
TEST_F(StatOpcodes, SavingThrowsSubtractAndKeepTheirBaseBytesWithinZeroToTwenty) {
    // Fills all five saves with one value, so rows on different saves can share the helper without
    // naming an index. The value is copied into the inner lambda, which runs after this call has
    // returned.
    const auto saves = [](uint8_t value) {
        return Stats(
            [value](CCreatureFileHeader& s) { std::fill(std::begin(s.m_saveVs), std::end(s.m_saveVs), value); });
    };
    // The cycle counts explain what is active. Setting polymorph for good writes the base 7 but
    // ends after one cycle, so the active save is still 14 until the next pass. The permanent add
    // on death takes two cycles. The floor matters for permanent adds: 3 - 5 = -2 stored in an
    // unsigned byte would read as 254, so 0 is written; for the pass a set of -5 remains negative.
    RunTable({
        Row("death 14 add 3 for the pass is 11", {Effect(33, 3, ADD)},
            {Bonus(D::OFFSET_SAVEVSDEATH, -3), Active(D::OFFSET_SAVEVSDEATH, 11), BaseU8(SAVES, 14)})
            .Creature(saves(14)),
        Row("death 14 add 3 for good is 11", {Effect(33, 3, ADD, PERMANENT)},
            {BaseU8(SAVES, 11), Listed(33, 0), Cycles(2)})
            .Creature(saves(14)),
        Row("death set -5 for the pass", {Effect(33, -5, SET)}, {Active(D::OFFSET_SAVEVSDEATH, -5)})
            .Creature(saves(14)),
        Row("breath 3 - 5 for good is 0", {Effect(36, 5, ADD, PERMANENT)}, {BaseU8(SAVES + 3, 0)}).Creature(saves(3)),
        Row("breath 24 + ... a permanent add may reach 25", {Effect(36, -3, ADD, PERMANENT)}, {BaseU8(SAVES + 3, 25)})
            .Creature(saves(22)),
        Row("death 3 - 5 for good stops at 0 rather than a byte read as 254", {Effect(33, 5, ADD, PERMANENT)},
            {BaseU8(SAVES, 0), Active(D::OFFSET_SAVEVSDEATH, 0)})
            .Creature(saves(3)),
        Row("spell 10 at 50 % for the pass is 5", {Effect(37, 50, PERCENT)}, {Active(D::OFFSET_SAVEVSSPELL, 5)})
            .Creature(saves(10)),
        Row("polymorph set for good ends without a second cycle", {Effect(35, 7, SET, PERMANENT)},
            {BaseU8(SAVES + 2, 7), Active(D::OFFSET_SAVEVSPOLY, 14), Listed(35, 0), Cycles(1)})
            .Creature(saves(14)),
        Row("the polymorph base shows from the next pass", {Effect(35, 7, SET, PERMANENT)},
            {Active(D::OFFSET_SAVEVSPOLY, 7)})
            .Creature(saves(14))
            .Passes(2),
        Row("all five set 25 for good are 20", {Effect(325, 25, SET, PERMANENT)},
            {BaseU8(SAVES, 20), BaseU8(SAVES + 1, 20), BaseU8(SAVES + 2, 20), BaseU8(SAVES + 3, 20),
             BaseU8(SAVES + 4, 20), Listed(325, 0), Cycles(2)})
            .Creature(saves(14)),
        Row("all five add 2 for the pass", {Effect(325, 2, ADD)},
            {Active(D::OFFSET_SAVEVSDEATH, 12), Active(D::OFFSET_SAVEVSSPELL, 12), Bonus(D::OFFSET_SAVEVSBREATH, -2)})
            .Creature(saves(14)),
    });
}

// The immediate drop covers the time until the next pass. After that the effect works as an
// ordinary bonus on the base, and the cleared first-application mark keeps the two from adding up:
// 14 - 2 stays 12 and never becomes 10. The mark must survive saving for the same reason.
TEST_F(StatOpcodes, ModeThreeSubtractsAtOnceOnlyTheFirstTimeAlsoAfterAReload) {
    const auto saves14 =
        Stats([](CCreatureFileHeader& s) { std::fill(std::begin(s.m_saveVs), std::end(s.m_saveVs), 14); });
    // Passes(0) looks at the save before a pass has run, which is where the immediate drop can be
    // seen by itself. The reload row gives its effect a duration because an equipped one would be
    // left out of the saved game.
    RunTable({
        Row("wands mode 3 added outside a pass drops at once", {AddedNow(OpcodeRecord(34, 2, RAISE))},
            {Active(D::OFFSET_SAVEVSWANDS, 12), Field(34, &CGameEffectBase::m_firstApplication, "first", 0)})
            .Creature(saves14)
            .Passes(0),
        Row("after the next pass the save is base - 2", {AddedNow(OpcodeRecord(34, 2, RAISE))},
            {Active(D::OFFSET_SAVEVSWANDS, 12), Bonus(D::OFFSET_SAVEVSWANDS, -2)})
            .Creature(saves14)
            .Passes(2),
        Row("read back it does not subtract at once again",
            {AddedNow(OpcodeRecord(34, 2, RAISE, E::EFFECTTYPE_TIME).Duration(3600))},
            {Active(D::OFFSET_SAVEVSWANDS, 12), Field(34, &CGameEffectBase::m_firstApplication, "first", 0)})
            .Creature(saves14)
            .ThenReload(2),
        Row("all five mode 3 added outside a pass", {AddedNow(OpcodeRecord(325, 3, RAISE))},
            {Active(D::OFFSET_SAVEVSDEATH, 11), Active(D::OFFSET_SAVEVSSPELL, 11)})
            .Creature(saves14)
            .Passes(0),
    });
}

TEST_F(StatOpcodes, TheSchoolBonusWritesItsEntryAndAnUnknownSchoolStopsNothing) {
    // The school entries sit in an array, so these rows use a custom reader. The school is
    // captured by value because the reader is called after this lambda has returned, and the
    // int64_t result keeps the sign of an entry such as -3.
    const auto schoolBonus = [](int school) {
        return [school](const COpcodeRun& run) -> int64_t {
            return run.sprite->m_bonusStats.m_statBlock.m_saveVsSchoolMod[school];
        };
    };
    const auto schoolActive = [](int school) {
        return [school](const COpcodeRun& run) -> int64_t {
            return run.sprite->m_derivedStats.m_statBlock.m_saveVsSchoolMod[school];
        };
    };
    // Two adds of 2 gather in one entry as 4. In the last row the order is the point: the charisma
    // effect comes after the unknown school, so an active 18 shows that the list went on.
    RunTable({
        Row("school 3 + 2 twice", {WithSpecial(346, 2, ADD, EQUIPPED, 3), WithSpecial(346, 2, ADD, EQUIPPED, 3)},
            {Reads("bonus entry 3", schoolBonus(3), 4), Reads("active entry 3", schoolActive(3), 4)}),
        Row("school 5 set -3", {WithSpecial(346, -3, SET, EQUIPPED, 5)},
            {Reads("active entry 5", schoolActive(5), -3)}),
        Row("school 12 writes nothing and the effects after it still run",
            {WithSpecial(346, 2, ADD, EQUIPPED, 12), Effect(6, 18, SET)},
            {Reads("bonus entry 11", schoolBonus(11), 0), Active(D::OFFSET_CHR, 18)}),
    });
}

// Which value a percentage reads differs by skill: traps take 50 % of the active 60 set just
// before, giving 30, while pick pockets take 50 % of the base 40, giving 20. Limits differ as
// well. Permanent lore stops at 100 and move silently at 255, but permanent tracking wraps, 260 -
// 256 = 4. A luck set keeps the low byte first, 300 - 256 = 44, and then stops at 20. The lock
// picking bonus of timing 9 is kept apart, so the active skill stays 50.
TEST_F(StatOpcodes, SkillsLoreTrackingAndLuckKeepTheirOwnLimits) {
    RunTable({
        Row("lore 90 + 30 for good is 100", {Effect(21, 30, ADD, PERMANENT)}, {BaseU8(LORE, 100), Listed(21, 0)})
            .Creature(Stats([](CCreatureFileHeader& s) { s.m_lore = 90; })),
        Row("lore set 150 for the pass is 100", {Effect(21, 150, SET)}, {Active(D::OFFSET_LORE, 100)}),
        Row("move silently set 300 for good is 255", {Effect(59, 300, SET, PERMANENT)},
            {BaseU8(MOVESILENTLY, 255), Listed(59, 0), Cycles(2)})
            .Creature(Stats([](CCreatureFileHeader& s) { s.m_moveSilently = 40; })),
        Row("lock picking + 10 of timing 9 goes to its own bonus statistic",
            {Effect(90, 10, ADD, E::EFFECTTYPE_MORETHANPERMANENT)},
            {Bonus(D::OFFSET_LOCKPICKINGMTPBONUS, 10), Bonus(D::OFFSET_LOCKPICKING, 0),
             Active(D::OFFSET_LOCKPICKING, 50), Listed(90, 1)})
            .Creature(Stats([](CCreatureFileHeader& s) { s.m_lockPicking = 50; })),
        Row("traps at 50 % of active 60 over base 40 is 30", {Effect(91, 60, SET), Effect(91, 50, PERCENT)},
            {Active(D::OFFSET_TRAPS, 30)})
            .Creature(Stats([](CCreatureFileHeader& s) { s.m_traps = 40; })),
        Row("pick pockets at 50 % of base 40 is 20 whatever the active value",
            {Effect(92, 60, SET), Effect(92, 50, PERCENT)}, {Active(D::OFFSET_PICKPOCKET, 20)})
            .Creature(Stats([](CCreatureFileHeader& s) { s.m_pickPocket = 40; })),
        Row("tracking 250 + 10 for good wraps to 4", {Effect(95, 10, ADD, PERMANENT)}, {BaseU8(TRACKING, 4)})
            .Creature(Stats([](CCreatureFileHeader& s) { s.m_tracking = 250; })),
        Row("tracking at -50 % for the pass is 0", {Effect(95, -50, PERCENT)}, {Active(D::OFFSET_TRACKING, 0)})
            .Creature(Stats([](CCreatureFileHeader& s) { s.m_tracking = 30; })),
        Row("luck set -5 for the pass", {Effect(22, -5, SET)}, {Active(D::OFFSET_LUCK, -5)}),
        Row("luck set 300 (low byte 44) is 20", {Effect(22, 300, SET)}, {Active(D::OFFSET_LUCK, 20)}),
        Row("luck - 30 for good is -20", {Effect(22, -30, ADD, PERMANENT)}, {BaseS8(0x6D, -20)}),
        Row("fatigue and intoxication within 0..100", {Effect(93, 200, SET, PERMANENT), Effect(94, -5, SET, PERMANENT)},
            {BaseU8(0x6B, 100), BaseU8(0x6C, 0)}),
    });
}

TEST_F(StatOpcodes, MoraleChangesItsBaseOnceAndTheResetSparesABerserkCreature) {
    const auto morale15 = Stats([](CCreatureFileHeader& s) { s.m_morale = 15; });
    // Special 0 is the reset.
    const auto Morale = [](int32_t param1, int32_t mode) { return WithSpecial(23, param1, mode, EQUIPPED, 1); };
    // The effect changes the base byte yet stays listed, so it has to remember that it has acted:
    // 15 + 3 is 18 after three passes and not 24, and the same after a reload. The change stops at
    // 20 and 0, as 15 + 10 and 15 - 30 show. The reset ends at once, also for the berserk creature
    // whose morale it leaves at 15.
    RunTable({
        Row("morale 15 + 3 is 18 after one pass", {Morale(3, ADD)}, {BaseU8(MORALE, 18), Listed(23, 1)})
            .Creature(morale15),
        Row("and still 18 after three", {Morale(3, ADD)}, {BaseU8(MORALE, 18), Listed(23, 1)})
            .Creature(morale15)
            .Passes(3),
        Row("read back it does not add again", {Timed(23, 3, ADD, 1)}, {BaseU8(MORALE, 18)})
            .Creature(morale15)
            .ThenReload(2),
        Row("morale 15 + 10 stops at 20", {Morale(10, ADD)}, {BaseU8(MORALE, 20)}).Creature(morale15),
        Row("morale 15 - 30 stops at 0", {Morale(-30, ADD)}, {BaseU8(MORALE, 0)}).Creature(morale15),
        Row("the reset brings morale back to 10 and ends", {WithSpecial(23, 3, ADD, EQUIPPED, 0)},
            {BaseU8(MORALE, 10), Listed(23, 0)})
            .Creature(morale15),
        Row("a berserk creature's morale survives the reset", {WithSpecial(23, 3, ADD, EQUIPPED, 0)},
            {BaseU8(MORALE, 15), Listed(23, 0)})
            .Creature(Stats([](CCreatureFileHeader& s) {
                s.m_morale = 15;
                // This state bit is what makes the creature berserk for the reset. It is set in
                // the creature file, so it is present before the effect is applied.
                s.m_generalState = 0x2;
            })),
    });
}

TEST_F(StatOpcodes, BackstabAndTurningLevelsBuildOnTheClassValues) {
    // Class and level are in different blocks of the header, so this takes the whole writer rather
    // than going through Stats.
    const auto cleric9 = [](CCreatureWriter& w) {
        w.m_header.m_identity.m_class = CLERIC;
        w.m_header.m_stats.m_level[0] = 9;
    };
    // With special 1 the level counts towards the bonus: 9 + 2 = 11. Without it two adds give 2 +
    // 3 = 5. The permanent backstab effect does not write a base value but changes its own timing
    // and is applied again, and after two passes the bonus is still 2, not 4. The percentage reads
    // the value set before it, 4 * 150 / 100 = 6, so the order of those two effects matters.
    RunTable({
        Row("turning special 1 on a level-9 cleric, set 2, is a bonus of 11", {WithSpecial(323, 2, SET, EQUIPPED, 1)},
            {Bonus(D::OFFSET_TURNUNDEADLEVEL, 11)})
            .Creature(cleric9),
        Row("turning add 2 without the special", {Effect(323, 2, ADD), Effect(323, 3, ADD)},
            {Bonus(D::OFFSET_TURNUNDEADLEVEL, 5)})
            .Creature(cleric9),
        Row("a permanent backstab effect lives on as timing 9", {Effect(263, 2, ADD, PERMANENT)},
            {Bonus(D::OFFSET_BACKSTABDAMAGEMULTIPLIER, 2),
             Field(263, &CGameEffectBase::m_timing, "timing", E::EFFECTTYPE_MORETHANPERMANENT)})
            .Passes(2),
        Row("a backstab set then 150 %", {Effect(263, 4, SET), Effect(263, 150, PERCENT)},
            {Active(D::OFFSET_BACKSTABDAMAGEMULTIPLIER, 6)}),
    });
}

TEST_F(StatOpcodes, ATurnAttemptPlaysItsSoundOnlyWhenTheSourceCanTurnTheTarget) {
    // The sound needs both conditions: the source in the target's area and the target not an ally.
    // The two failing cases break one condition each.
    struct Case {
        const char* name;
        bool sourceInArea;
        bool allied;
        size_t sounds;
    };
    // The sound goes to the other machines too, which is where a test hears it: this machine
    // hosts a session and controls both creatures.
    OpenSession(true);
    for (const Case& c :
         {Case{"an attempt on a stranger", true, false, 1}, Case{"an ally is not turned", true, true, 0},
          Case{"the source is in another area", false, false, 0}}) {
        CGameSprite* turner = nullptr;
        if (c.sourceInArea) {
            turner = Creature(CPoint(10, 10), 200);
        } else {
            // The other turner is a real creature placed in a second area, so its id can still be
            // found and the area alone makes the attempt fail.
            turner = Make<CGameSprite>();
            turner->AddToArea(OtherArea("AR0200"), Centre(CPoint(10, 10)), 0, CGameObject::LIST_FRONT);
        }
        turner->m_remotePlayerID = HOST_PLAYER;
        // Cleared after the turner is set up and just before the row runs, so messages from the
        // setup or from the previous case are not counted.
        ClearSentMessages();
        // The effect is expected to leave the list in all three cases, whether or not a sound was
        // played.
        COpcodeRow row = Row(c.name, {AddedBy(OpcodeRecord(334, 0, 0, PERMANENT), turner->m_id)}, {Listed(334, 0)});
        // The target does not exist until the row runs, so its controlling player and its place
        // among the allies are set in the live hook. Capturing by reference works because the row
        // is run within this turn of the loop.
        row.live = [&](COpcodeRun& run) {
            run.sprite->m_remotePlayerID = HOST_PLAYER;
            if (c.allied) m_game->m_allies.AddTail(run.sprite->m_id);
        };
        RunTable({row});
        size_t sounds = 0;
        // The name is searched for in the raw message bytes, without its terminating null, so the
        // count does not depend on where the message stores it. Byte 2 is the message's subtype,
        // and the size test protects that read.
        const std::string name = "ACT_06";
        for (const CSentMessage& sent : SentMessages())
            if (sent.m_data.size() > 2 && sent.m_data[2] == CMessagePlaySoundRef::MSG_SUBTYPE &&
                std::search(sent.m_data.begin(), sent.m_data.end(), name.begin(), name.end()) != sent.m_data.end())
                ++sounds;
        EXPECT_EQ(sounds, c.sounds) << c.name;
    }
}

} // namespace
