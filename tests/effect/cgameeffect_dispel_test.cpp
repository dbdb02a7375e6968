/*
 * Runs the dispelling and removal opcodes on creatures whose effects and items are chosen row by
 * row, then checks what is left on them. The creature's dice are replaced by a fixed draw, so a
 * test sets the dispel roll first and then runs its row. Effects read from the creature file sit
 * on the timed list, while a row's live step can put others on the equipped list or items into
 * slots; several opcodes treat the two lists separately. The resistance and roll calculations are
 * also checked by themselves, and the levelled dispels build on their numbers. Removal lines are
 * read from the message queue, which is emptied before each row.
 */
#include "effect/cgameeffect_dispel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OpcodeHarness.h"
#include "SpellWriter.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "game/vangame.h"
#include "net/cmessagecombat.h"
#include "net/cmessagetext.h"
#include "object/cgameobjectarray.h"

namespace {

// The resource type under which the test items are served.
constexpr int ITEM_TYPE = 1005;
// The slot of a magically created weapon, directly after the inventory slots 18 to 33 that the
// curse rows use.
constexpr int16_t SLOT_CREATED = 34;
constexpr int16_t SLOT_RING = CGameSpriteEquipment::SLOT_RING_LEFT;
constexpr int16_t SLOT_WEAPON = CGameSpriteEquipment::SLOT_WEAPON;
constexpr uint32_t DISPELLABLE = 1;
constexpr int32_t STRENGTH = 44;
constexpr int32_t DEXTERITY = 15;
// The tests remove school 2 and secondary type 2, so the expected lines are 7000 + 2 and 7100 + 2.
constexpr int32_t SCHOOL_TEXT = 7002;
constexpr int32_t SECONDARY_TYPE_TEXT = 7102;

// Adds a fixed dice draw, a few items, the removal texts, and builders for effects and checks to
// the opcode harness.
class DispelOpcodes : public COpcodeHarness {
  protected:
    void SetUp() override {
        COpcodeHarness::SetUp();
        // The dice are reached through a static function pointer, so one assignment fixes the draw
        // for every creature. The draw is static too and would carry over from the test before,
        // hence the reset.
        CGameSprite::RANDOM = &Draw;
        s_draw = 0;
        // Flag 0x10 marks the cursed items, which remove curse must move; SW1HOK is the same kind
        // of weapon without it. Type 20 gives an item a melee ability.
        ServeItem("RINGCRS", 0x10, 0);
        ServeItem("SW1HCRS", 0x10, 20);
        ServeItem("SW1HOK", 0, 20);
        ServeItem("CLAWX", 0, 20);
        ServeItem("JUNK", 0, 0);
    }
    // The lines of a dispel by school and by secondary type: row i names text 7000 + i and 7100 + i.
    void ServeRuleTables() override {
        COpcodeHarness::ServeRuleTables();
        C2DAWriter school("-1", {"STRREF"});
        C2DAWriter secondary("-1", {"STRREF"});
        for (int row = 0; row < 12; ++row) {
            school.Row(std::to_string(row), {std::to_string(7000 + row)});
            secondary.Row(std::to_string(row), {std::to_string(7100 + row)});
        }
        Serve2DA("MSCHOOL", school.Text());
        Serve2DA("MSECTYPE", secondary.Text());
    }
    static void ServeItem(const char* name, uint32_t flags, uint16_t type) {
        CItemFile file;
        file.flags = flags;
        file.type = type;
        // Only these items get a melee attack, of 1d6. The curse test needs one on the replacement
        // weapon, which has to be found as a melee weapon.
        if (type == 20) {
            CItemAbility melee;
            melee.type = 1;
            melee.diceCount = 1;
            melee.diceSize = 6;
            file.abilities = {melee};
        }
        const std::vector<unsigned char> bytes = WriteItem(file);
        Serve(name, ITEM_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // Every draw of the creature's dice is the same value, chosen to give a dispel roll.
    static inline int s_draw = 0;
    // Static, so that it fits a plain function pointer.
    static int Draw() { return s_draw; }
    // Gives the smallest draw that yields the roll, where a roll is the draw times 100 divided by
    // 32768. Adding 24 before dividing by 25 rounds up: for 51 the exact value is 16711.68, so the
    // draw is 16712. Rounding down to 16711 would give 50.
    static void RollOf(int roll) { s_draw = (roll * 8192 + 24) / 25; }

    // A dispellable strength bonus (equipped timing, from the creature file) cast at that level.
    static COpcodeEffect Strength(int32_t casterLevel, uint32_t flags = DISPELLABLE) {
        // Each such effect adds 2 to strength, so the derived score shows whether it is still
        // working as well as whether it is listed.
        return FromFile(OpcodeRecord(STRENGTH, 2, 0).Flags(flags).CasterLevel(casterLevel));
    }
    // The second parameter is packed: the low half is the dispel mode and the high half the weapon
    // mode. Both levels are passed because mode 1 uses the caster level and mode 2 the first
    // parameter.
    static COpcodeEffect Dispel(int32_t level, uint32_t param2, int32_t casterLevel = 1) {
        return Added(OpcodeRecord(CGameEffectDispelEffects::OPCODE, level, static_cast<int32_t>(param2),
                                  CGameEffect::EFFECTTYPE_PERMANENT)
                         .CasterLevel(casterLevel));
    }
    // A school (or secondary-type) effect: a dexterity bonus of that power and timing from a spell.
    static COpcodeEffect OfSchool(int32_t school, int32_t power, const char* spell,
                                  uint32_t timing = CGameEffect::EFFECTTYPE_EQUIPED) {
        // The source spell serves as a label by which FromSpell finds the effect again.
        return FromFile(OpcodeRecord(DEXTERITY, 1, 0, timing).School(school).Power(power).SourceRes(spell));
    }
    static COpcodeEffect OfSecondaryType(int32_t type, int32_t power, const char* spell) {
        return FromFile(OpcodeRecord(DEXTERITY, 1, 0).SecondaryType(type).Power(power).SourceRes(spell));
    }
    // For the dispels by school or type, the first parameter is the highest power reached and the
    // second the school or type. The other removals read them in their own ways.
    static COpcodeEffect Remover(int32_t opcode, int32_t param1, int32_t param2, const char* resource = "") {
        return Added(OpcodeRecord(opcode, param1, param2, CGameEffect::EFFECTTYPE_PERMANENT).Resource(resource));
    }
    // How many listed effects of the opcode come from that spell.
    static COpcodeCheck FromSpell(const char* spell, int64_t expected) {
        return Reads(
            std::string("effects from ") + spell,
            [spell](const COpcodeRun& run) -> int64_t {
                int64_t count = 0;
                // Both lists are counted together, so a check for 0 means that the spell is gone
                // from the creature entirely.
                for (const CGameEffectList* list : {&run.sprite->m_timedEffects, &run.sprite->m_equippedEffects})
                    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
                        count += list->GetNext(pos)->m_sourceRes == CResRef(spell) ? 1 : 0;
                return count;
            },
            expected);
    }
    // Looks at one list only, for the removals that must leave the other list alone.
    static COpcodeCheck InList(bool timed, int32_t opcode, int64_t expected) {
        return Reads(
            std::string(timed ? "timed" : "equipped") + " effects of opcode " + std::to_string(opcode),
            [timed, opcode](const COpcodeRun& run) -> int64_t {
                const CGameEffectList& list = timed ? run.sprite->m_timedEffects : run.sprite->m_equippedEffects;
                int64_t count = 0;
                for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
                    count += list.GetNext(pos)->m_opcode == opcode ? 1 : 0;
                return count;
            },
            expected);
    }
    // The comparison itself happens in the reader, so the expected value is 1 for a filled slot
    // and an empty one alike. A null item asks for an empty slot.
    static COpcodeCheck Slot(int16_t slot, const char* item) {
        return Reads(
            "slot " + std::to_string(slot) + " holds " + (item != nullptr ? item : "nothing"),
            [slot, item](const COpcodeRun& run) -> int64_t {
                const CItem* held = run.sprite->m_equipment.m_items[slot];
                if (item == nullptr) return held == nullptr ? 1 : 0;
                return held != nullptr && held->GetResRef() == CResRef(item) ? 1 : 0;
            },
            1);
    }
    // The text references of the removal lines queued for the log.
    std::vector<int32_t> Lines() const {
        std::vector<int32_t> lines;
        for (const CMessageDisplayTextRef* message : Queued<CMessageDisplayTextRef>())
            lines.push_back(message->m_textRef);
        return lines;
    }
    // Runs each row on a creature of its own. The queue and the party count are cleared before the
    // run, because the live step may fill them; a creature is therefore outside the party unless
    // its row adds it. The checks read the creature, so it leaves the area only after them.
    void RunRows(const std::vector<COpcodeRow>& rows) {
        for (const COpcodeRow& row : rows) {
            DropMessages();
            m_game->m_nCharacters = 0;
            const COpcodeRun run = Run(row);
            for (const COpcodeCheck& check : row.expect)
                EXPECT_EQ(check.read(run), check.expected) << row.name << ": " << check.what;
            run.sprite->RemoveFromArea();
            m_area->SortLists();
        }
    }
    // The records go straight onto the equipped list, as an item's effects would.
    static std::function<void(COpcodeRun&)> Equipped(std::vector<CEffectRecordWriter> records) {
        // The records are captured by value and turned into effects on each run, so one such step
        // can serve several rows without sharing effect objects.
        return [records](COpcodeRun& run) {
            for (const CEffectRecordWriter& record : records)
                run.sprite->m_equippedEffects.AddTail(EffectOf(record, run.sprite));
        };
    }
    static std::function<void(COpcodeRun&)> Holding(int16_t slot, const char* item) {
        return [slot, item](COpcodeRun& run) {
            // The old item is deleted before its pointer is overwritten, or it would be lost; on
            // an empty slot the delete does nothing.
            delete run.sprite->m_equipment.m_items[slot];
            run.sprite->m_equipment.m_items[slot] = new CItem(CResRef(item), 0, 0, 0, 0, 0);
        };
    }
};

TEST_F(DispelOpcodes, ResistanceWeighsCasterLevelsAboveTheDispellersTwice) {
    // The two levels, whether they are compared as unsigned numbers, and the resistance that
    // should result.
    struct Case {
        int64_t caster, dispel;
        bool asUnsigned;
        int64_t expected;
    };
    // Resistance starts at 50, gains 10 for each level the caster stands above the dispeller and
    // loses 5 for each level below: 8 against 5 gives 80, 5 against 8 gives 35. It is not clamped,
    // as -50 shows. For -1 against 3, the unsigned comparison picks the branch of 10 a level while
    // the difference stays -4, giving 50 - 40 = 10; signed, it is 50 - 20 = 30.
    for (const Case& c : {Case{10, 10, true, 50}, Case{8, 5, false, 80}, Case{5, 8, false, 35}, Case{12, 10, true, 70},
                          Case{1, 0, false, 60}, Case{0, 20, false, -50},
                          // Read unsigned, a level of -1 stands above any other.
                          Case{-1, 3, true, 10}, Case{-1, 3, false, 30}})
        EXPECT_EQ(CGameEffectDispelEffects::Resistance(c.caster, c.dispel, c.asUnsigned), c.expected)
            << c.caster << " against " << c.dispel << (c.asUnsigned ? " unsigned" : " signed");
}

TEST_F(DispelOpcodes, TheRollMapsTheDiceOntoZeroToNinetyNine) {
    // Includes both ends and the pairs on either side of the resistances 50 and 80, which the
    // levelled dispels below depend on.
    for (const int roll : {0, 1, 50, 51, 80, 81, 99}) {
        RollOf(roll);
        EXPECT_EQ(CGameEffectDispelEffects::Roll(), roll);
    }
    // The largest 15-bit draw must still give 99 and not reach 100.
    s_draw = 0x7FFF;
    EXPECT_EQ(CGameEffectDispelEffects::Roll(), 99);
    // Without its top bit 0xC000 is 0x4000, half of the range, and so a roll of 50.
    s_draw = 0xC000;
    EXPECT_EQ(CGameEffectDispelEffects::Roll(), 50) << "only the low 15 bits count";
}

TEST_F(DispelOpcodes, ALevelledDispelRemovesWhatTheRollBeats) {
    // The strength left is a count of effects: 1 if the bonus survives the dispel and 0 if it
    // goes.
    struct Case {
        const char* name;
        int32_t level, mode, dispelCasterLevel, effectLevel, roll;
        int64_t strengthLeft;
    };
    // Mode 1 at caster level 10 against level 10: resistance 50. Mode 2 at 5 against 8: 80.
    const std::vector<Case> cases = {
        {"mode 1, roll 50 against 50", 0, 1, 10, 10, 50, 1},
        {"mode 1, roll 51 against 50", 0, 1, 10, 10, 51, 0},
        {"mode 1, roll 99 against 50", 0, 1, 10, 10, 99, 0},
        {"mode 1 reads the caster level, not parameter 1", 30, 1, 10, 10, 51, 0},
        {"mode 2, roll 80 against 80", 5, 2, 30, 8, 80, 1},
        {"mode 2, roll 81 against 80", 5, 2, 30, 8, 81, 0},
        {"mode 2 reads parameter 1, not the caster level", 30, 2, 5, 8, 81, 0},
        {"a roll of 0 dispels nothing", 30, 2, 1, 0, 0, 1},
    };
    // The roll must exceed the resistance, so a tie keeps the effect. In the second case a level
    // taken from parameter 1, which is 0, would give a resistance of 150 that no roll could beat.
    // In the last case resistance is 50 - 5 * 30 = -100, and yet a roll of 0 removes nothing.
    for (const Case& c : cases) {
        RollOf(c.roll);
        // The added 0x10000 is weapon mode 1, which leaves the created weapon out of these cases.
        // The base strength is 10, so a surviving bonus makes it 12.
        COpcodeRow row = Row(
            c.name,
            {Strength(c.effectLevel), Dispel(c.level, static_cast<uint32_t>(c.mode) | 0x10000, c.dispelCasterLevel)},
            {Listed(STRENGTH, c.strengthLeft), Active(CDerivedStats::OFFSET_STR, 10 + 2 * c.strengthLeft),
             Listed(CGameEffectDispelEffects::OPCODE, 0), Cycles(2)});
        RunRows({row});
    }
}

TEST_F(DispelOpcodes, DispelAllTakesEveryDispellableEffectAndTheWeaponByItsMode) {
    // A roll of 0 would fail any levelled dispel, so the removals below show that mode 0 does not
    // depend on the roll. Even an effect cast at level 200 goes.
    RollOf(0);
    // The dexterity bonus lacks the dispellable flag and stays, giving 10 + 3 = 13. The upper half
    // of the dispel's second parameter is the weapon mode: 0 destroys, 1 keeps, 2 follows the
    // dispel mode, and 3 keeps as well.
    RunRows({
        Row("weapon mode 1 keeps the created weapon",
            {Strength(200), FromFile(OpcodeRecord(DEXTERITY, 3, 0)), Dispel(0, 0x10000)},
            {Listed(STRENGTH, 0), Listed(DEXTERITY, 1), Active(CDerivedStats::OFFSET_DEX, 13),
             Slot(SLOT_CREATED, "CLAWX")})
            .Live(Holding(SLOT_CREATED, "CLAWX")),
        Row("weapon mode 0 destroys it", {Strength(200), Dispel(0, 0)},
            {Listed(STRENGTH, 0), Slot(SLOT_CREATED, nullptr)})
            .Live(Holding(SLOT_CREATED, "CLAWX")),
        Row("weapon mode 2 destroys it in mode 0", {Dispel(0, 0x20000)}, {Slot(SLOT_CREATED, nullptr)})
            .Live(Holding(SLOT_CREATED, "CLAWX")),
        Row("weapon mode 3 keeps it", {Dispel(0, 0x30000)}, {Slot(SLOT_CREATED, "CLAWX")})
            .Live(Holding(SLOT_CREATED, "CLAWX")),
    });
}

TEST_F(DispelOpcodes, TheWeaponChecksTheTargetsCastingLevelOfAtLeastOne) {
    // A fighter casts nothing: target level 1; at dispel level 1 the weapon resists with 50.
    for (const auto& [roll, kept] : {std::pair{49, true}, std::pair{50, false}}) {
        // The weapon goes when the roll equals its resistance, unlike an effect, which survives a
        // tie. The roll of 49 also proves the minimum level: a target counted as level 0 would
        // resist with only 45 and lose the weapon.
        RollOf(roll);
        RunRows(
            {Row("roll " + std::to_string(roll), {Dispel(1, 0x20002)}, {Slot(SLOT_CREATED, kept ? "CLAWX" : nullptr)})
                 .Live(Holding(SLOT_CREATED, "CLAWX"))});
    }
    // A tenth-level mage resists a level-1 dispel with 50 + 10 * 9.
    RollOf(99);
    // That makes 140, so even the highest roll, 99, leaves the weapon in place.
    RunRows({Row("a mage of level 10", {Dispel(1, 0x20002)}, {Slot(SLOT_CREATED, "CLAWX")})
                 .Creature([](CCreatureWriter& writer) {
                     // The class and level go into the creature file, so they are set before the
                     // creature's casting level is asked for.
                     writer.m_header.m_identity.m_class = 1;
                     writer.m_header.m_stats.m_level[0] = 10;
                 })
                 .Live(Holding(SLOT_CREATED, "CLAWX"))});
}

TEST_F(DispelOpcodes, DispelBySchoolSparesStrongerAndMoreThanPermanentEffects) {
    // Powers 0 and 3 go and power 4 stays, so the limit of 3 is inclusive. Two effects are removed
    // but only one line may appear, which is why the whole list of lines is compared and not just
    // searched.
    RunRows(
        {Row("school 2 at power 3",
             {OfSchool(2, 0, "SPWI100"), OfSchool(2, 3, "SPWI101"), OfSchool(2, 4, "SPWI102"),
              OfSchool(2, 1, "SPWI103", CGameEffect::EFFECTTYPE_MORETHANPERMANENT), OfSchool(3, 1, "SPWI104"),
              Remover(CGameEffectDispelSchool::OPCODE, 3, 2)},
             {FromSpell("SPWI100", 0), FromSpell("SPWI101", 0), FromSpell("SPWI102", 1), FromSpell("SPWI103", 1),
              FromSpell("SPWI104", 1), Cycles(2),
              Reads(
                  "lines",
                  [this](const COpcodeRun&) -> int64_t { return Lines() == std::vector<int32_t>{SCHOOL_TEXT}; }, 1)})});
    // The only effect belongs to school 3, so school 2 has nothing to lose and the log must stay
    // silent.
    RunRows({Row(
        "nothing of the school: no line", {OfSchool(3, 1, "SPWI104"), Remover(CGameEffectDispelSchool::OPCODE, 3, 2)},
        {FromSpell("SPWI104", 1),
         Reads(
             "lines", [this](const COpcodeRun&) -> int64_t { return static_cast<int64_t>(Lines().size()); }, 0)})});
    // The same limit applied to secondary types, with the text taken from the other table.
    RunRows(
        {Row("secondary type 2 at power 3",
             {OfSecondaryType(2, 3, "SPWI101"), OfSecondaryType(2, 4, "SPWI102"),
              Remover(CGameEffectDispelSecondaryType::OPCODE, 3, 2)},
             {FromSpell("SPWI101", 0), FromSpell("SPWI102", 1),
              Reads(
                  "lines",
                  [this](const COpcodeRun&) -> int64_t { return Lines() == std::vector<int32_t>{SECONDARY_TYPE_TEXT}; },
                  1)})});
}

TEST_F(DispelOpcodes, DispelOneTakesOnlyTheStrongestSpellOfEachList) {
    // The strongest effect within the level picks a spell, and then all of that spell's effects
    // go, including its weaker one of power 3 and the one of timing 9. In the second row the timed
    // list loses power 5 and the equipped list power 6, so the choice is made once per list. Power
    // 12 lies above the limit of 9 and is passed over, which leaves power 3 as the strongest.
    // Power 0 is not chosen at all, though a dispel of the whole school does remove it.
    RunRows({
        Row("powers 3 and 5 at 9: the power-5 spell's effects, timing 9 too",
            {OfSchool(2, 3, "SPWI103"), OfSchool(2, 5, "SPWI105"), OfSchool(2, 3, "SPWI105"),
             OfSchool(2, 5, "SPWI105", CGameEffect::EFFECTTYPE_MORETHANPERMANENT),
             OfSchool(2, 3, "SPWI103", CGameEffect::EFFECTTYPE_MORETHANPERMANENT),
             Remover(CGameEffectDispelSchoolOne::OPCODE, 9, 2)},
            {FromSpell("SPWI103", 2), FromSpell("SPWI105", 0)}),
        Row("each list loses its own strongest spell",
            {OfSchool(2, 3, "SPWI103"), OfSchool(2, 5, "SPWI105"), Remover(CGameEffectDispelSchoolOne::OPCODE, 9, 2)},
            {FromSpell("SPWI103", 1), FromSpell("SPWI105", 0), FromSpell("SPWI106", 0), FromSpell("SPWI104", 1)})
            .Live(Equipped({OpcodeRecord(DEXTERITY, 1, 0).School(2).Power(4).SourceRes("SPWI104"),
                            OpcodeRecord(DEXTERITY, 1, 0).School(2).Power(6).SourceRes("SPWI106")})),
        Row("a stronger spell above the level is out of reach",
            {OfSchool(2, 3, "SPWI103"), OfSchool(2, 12, "SPWI112"), Remover(CGameEffectDispelSchoolOne::OPCODE, 9, 2)},
            {FromSpell("SPWI103", 0), FromSpell("SPWI112", 1)}),
        Row("all of power 0: nothing goes",
            {OfSchool(2, 0, "SPWI100"), OfSchool(2, 0, "SPWI101"), Remover(CGameEffectDispelSchoolOne::OPCODE, 9, 2)},
            {FromSpell("SPWI100", 1), FromSpell("SPWI101", 1),
             Reads(
                 "lines", [this](const COpcodeRun&) -> int64_t { return static_cast<int64_t>(Lines().size()); }, 0)}),
        Row("by secondary type",
            {OfSecondaryType(4, 2, "SPWI102"), OfSecondaryType(4, 6, "SPWI106"),
             Remover(CGameEffectDispelSecondaryTypeOne::OPCODE, 9, 4)},
            {FromSpell("SPWI102", 1), FromSpell("SPWI106", 0)}),
    });
}

TEST_F(DispelOpcodes, RemovalsBySpellImmunitySourceAndOpcode) {
    // The spell guarded against is the effect's resource; SPIMM is merely where the immunity came
    // from.
    const auto immunity = [](const char* spell, uint32_t timing = CGameEffect::EFFECTTYPE_EQUIPED) {
        return FromFile(OpcodeRecord(206, 0, 0, timing).Resource(spell).SourceRes("SPIMM"));
    };
    // Matches on the opcode and the resource, since FromSpell looks at the source and could not
    // tell these immunities apart.
    const auto immuneTo = [](const char* spell, int64_t expected) {
        return Reads(
            std::string("immunities to ") + spell,
            [spell](const COpcodeRun& run) -> int64_t {
                int64_t count = 0;
                for (const CGameEffectList* list : {&run.sprite->m_timedEffects, &run.sprite->m_equippedEffects})
                    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
                        const CGameEffect* effect = list->GetNext(pos);
                        count += effect->m_opcode == 206 && effect->m_resource == CResRef(spell) ? 1 : 0;
                    }
                return count;
            },
            expected);
    };
    // One dexterity bonus of the source on the timed list, and one on the equipped list.
    const auto timed = FromFile(OpcodeRecord(DEXTERITY, 1, 0).SourceRes("SPPR999"));
    // Applied as a live step, because effects from the creature file land on the timed list.
    const auto equipped = Equipped({OpcodeRecord(DEXTERITY, 1, 0).SourceRes("SPPR999")});
    const auto bless = [](int32_t param1, int32_t param2) { return FromFile(OpcodeRecord(18, param1, param2)); };
    // For 321 the second parameter chooses the lists: 0 both, 1 equipped, 2 timed. For 337 it
    // holds the opcode in its low half, so 18 | 0x50000 still means 18. The first parameter of 337
    // is matched against the second parameter of each effect, and -1 matches them all; with 3, the
    // effect that remains is the one holding 0.
    RunRows({
        Row("266 lifts the immunities to its spell, of any timing",
            {immunity("SPWI201"), immunity("SPWI201", CGameEffect::EFFECTTYPE_MORETHANPERMANENT), immunity("SPWI202"),
             Remover(266, 0, 0, "SPWI201")},
            {immuneTo("SPWI201", 0), immuneTo("SPWI202", 1)}),
        Row("266 naming no spell lifts nothing", {immunity("SPWI201"), Remover(266, 0, 0, "")},
            {immuneTo("SPWI201", 1)}),
        Row("321 with 2: the timed list only", {timed, Remover(321, 0, 2, "SPPR999")},
            {InList(true, DEXTERITY, 0), InList(false, DEXTERITY, 1)})
            .Live(equipped),
        Row("321 with 1: the equipped list only", {timed, Remover(321, 0, 1, "SPPR999")},
            {InList(true, DEXTERITY, 1), InList(false, DEXTERITY, 0)})
            .Live(equipped),
        Row("321 with 0: both", {timed, Remover(321, 0, 0, "SPPR999")},
            {InList(true, DEXTERITY, 0), InList(false, DEXTERITY, 0)})
            .Live(equipped),
        Row("321 leaves other sources", {timed, Remover(321, 0, 0, "SPPR998")}, {Listed(DEXTERITY, 2)}).Live(equipped),
        Row("337 with -1 and a high half in parameter 2: every effect of opcode 18",
            {bless(1, 0), bless(1, 3), FromFile(OpcodeRecord(18, 1, 0, CGameEffect::EFFECTTYPE_MORETHANPERMANENT)),
             timed, Remover(337, -1, 18 | 0x50000)},
            {Listed(18, 0), Listed(DEXTERITY, 1)}),
        Row("337 with 3: only those whose second parameter is 3", {bless(1, 0), bless(1, 3), Remover(337, 3, 18)},
            {Listed(18, 1), Field(18, &CGameEffectBase::m_param2, "parameter 2", 0)}),
    });
}

TEST_F(DispelOpcodes, RemoveCurseFreesCursedItemsIntoTheInventoryOrOntoTheGround) {
    const auto cursedEffect = FromFile(OpcodeRecord(CGameEffectRemoveCurse::OPCODE_CURSED_ITEM_EFFECT, 0, 0));
    const auto removeCurse = Remover(CGameEffectRemoveCurse::OPCODE, 0, 0);
    // Puts the creature into the first portrait and sets the party size to 1. It has to run in the
    // live step, because RunRows sets that size back to 0 before each row.
    const auto party = [](COpcodeRun& run) {
        Game()->m_characterPortraits[0] = run.sprite->m_id;
        Game()->m_nCharacters = 1;
    };
    // Fills the slots from first to last, both included, with junk that carries no curse.
    const auto fillInventory = [](COpcodeRun& run, int16_t first, int16_t last) {
        for (int16_t slot = first; slot <= last; ++slot)
            run.sprite->m_equipment.m_items[slot] = new CItem(CResRef("JUNK"), 0, 0, 0, 0, 0);
    };
    const auto onGround = [](const char* item) {
        return Reads(
            std::string(item) + " on the ground",
            [item](const COpcodeRun& run) -> int64_t {
                // Looks up the pile at the creature's feet by its id. No pile, or an id that
                // cannot be resolved, counts as not found, so the check fails without touching a
                // null object.
                const int32_t pile = Game()->GetGroundPile(run.sprite->m_id);
                CGameObject* object = nullptr;
                if (pile == -1 || CGameObjectArray::GetShare(pile, &object) != CGameObjectArray::SUCCESS) return 0;
                auto* container = static_cast<CGameContainer*>(object);
                for (int16_t slot = 0; slot < container->GetItemCount(); ++slot)
                    if (container->GetItem(slot)->GetResRef() == CResRef(item)) return 1;
                return 0;
            },
            1);
    };
    // The inventory runs from slot 18 to 33. A party member's slots are searched upwards, so with
    // 18 taken the ring lands in 19. Any other creature's are searched downwards from 33, and slot
    // 34 must stay empty because it is no inventory slot.
    RunRows({
        Row("a party member's worn ring goes to the first free inventory slot", {cursedEffect, removeCurse},
            {Slot(SLOT_RING, nullptr), Slot(18, "JUNK"), Slot(19, "RINGCRS"), Listed(283, 0)})
            .Live([=](COpcodeRun& run) {
                party(run);
                Holding(SLOT_RING, "RINGCRS")(run);
                fillInventory(run, 18, 18);
            }),
        Row("with the inventory full it falls to the ground", {removeCurse},
            {Slot(SLOT_RING, nullptr), onGround("RINGCRS")})
            .Live([=](COpcodeRun& run) {
                party(run);
                Holding(SLOT_RING, "RINGCRS")(run);
                // All sixteen inventory slots are taken, which leaves the ground as the only place
                // for the ring.
                fillInventory(run, 18, 33);
            }),
        Row("another creature keeps it in its highest free slot", {removeCurse},
            {Slot(SLOT_RING, nullptr), Slot(33, "RINGCRS"), Slot(SLOT_CREATED, nullptr)})
            .Live(Holding(SLOT_RING, "RINGCRS")),
        Row("a cursed selected weapon gives way to the best melee weapon", {removeCurse},
            {Slot(SLOT_WEAPON, nullptr), Slot(33, "SW1HCRS"),
             Reads(
                 "selected weapon",
                 [](const COpcodeRun& run) -> int64_t { return run.sprite->m_equipment.m_selectedWeapon; },
                 SLOT_WEAPON + 1)})
            .Live([](COpcodeRun& run) {
                // The cursed weapon is selected and a sound one lies in the next slot. Once the
                // first is moved away the selection must shift to SLOT_WEAPON + 1, or it would
                // point at an empty slot.
                Holding(SLOT_WEAPON, "SW1HCRS")(run);
                Holding(SLOT_WEAPON + 1, "SW1HOK")(run);
                run.sprite->m_equipment.m_selectedWeapon = SLOT_WEAPON;
                run.sprite->m_equipment.m_selectedWeaponAbility = 0;
            }),
        Row("items without the curse stay", {removeCurse}, {Slot(SLOT_RING, "SW1HOK")})
            .Live(Holding(SLOT_RING, "SW1HOK")),
    });
}

} // namespace
