// The variable, script, allegiance, reputation, gold and experience opcodes as the opcode
// harness runs them, the local variables' way through a saved game included.
#include "OpcodeHarness.h"

#include "effect/cgameeffect_vars.h"
#include "game/cvariablehash.h"
#include "net/cmessageai.h"
#include "net/cmessageitem.h"
#include "script/caiscript.h"

namespace {

// The rows of each table share this fixture's game object, so a row's set-up puts the party and
// the message queue into a known state before its effects run. The checks on variables and party
// gold then pump the queue before they read, so a change that still waits there as a message is
// counted.
class VariableOpcodes : public COpcodeHarness {
  protected:
    // Outside the party or as its only member; the messages of earlier rows dropped, and then
    // the queued messages of the row run before the checks when run is set.
    std::function<void(COpcodeRun&)> Fresh(bool member = false, std::function<void(COpcodeRun&)> more = {}) {
        // The set-up runs long after Fresh has returned, so the lambda holds its own copies of
        // member and more. The extra step comes last and may therefore build on the party state
        // set here or replace it.
        return [this, member, more](COpcodeRun& run) {
            DropMessages();
            m_game->m_nCharacters = member ? 1 : 0;
            // Membership needs both the count and the id in the first portrait slot. With -1 in
            // the slot the creature is in no party, and the gold opcode then works on the
            // creature's own stat.
            m_game->m_characterPortraits[0] = member ? run.sprite->m_id : -1;
            if (more) more(run);
        };
    }
    // A missing variable reads as INT64_MIN, which no 32-bit value can equal. A row can therefore
    // expect absence, as the local-variable row does for the global MINE, and a stored 0 is not
    // mistaken for it.
    COpcodeCheck Global(const char* name, int64_t expected) {
        return Reads(
            std::string("global ") + name,
            [this, name](const COpcodeRun&) -> int64_t {
                // Without this the value could be read while the message that sets it is still
                // queued.
                Pump();
                CVariable* variable = m_game->m_variables.FindKey(name);
                return variable != nullptr ? variable->m_intValue : INT64_MIN;
            },
            expected);
    }
    // Works as Global does, but searches the creature's own table, so one row can show that a name
    // landed in one table and not in the other.
    COpcodeCheck Local(const char* name, int64_t expected) {
        return Reads(
            std::string("local ") + name,
            [this, name](const COpcodeRun& run) -> int64_t {
                Pump();
                CVariable* variable = run.sprite->m_localVariables->FindKey(name);
                return variable != nullptr ? variable->m_intValue : INT64_MIN;
            },
            expected);
    }
    COpcodeCheck PartyGold(int64_t expected) {
        return Reads(
            "party gold",
            [this](const COpcodeRun&) -> int64_t {
                Pump();
                return m_game->m_nPartyGold;
            },
            expected);
    }
    // Unlike the gold check this reads the game directly and pumps nothing, so the rows using it
    // expect the reputation to have changed by the end of the effect pass itself.
    COpcodeCheck PartyReputation(int64_t expected) {
        return Reads(
            "party reputation", [this](const COpcodeRun&) -> int64_t { return m_game->m_nReputation; }, expected);
    }
    // The variable is added after Fresh has set the party state and before the effect runs, so the
    // effect finds the name already there. That separates adding (7 + 5 = 12) from setting (5).
    std::function<void(COpcodeRun&)> WithGlobal(const char* name, int32_t value) {
        return Fresh(false, [this, name, value](COpcodeRun&) {
            CVariable variable;
            variable.SetName(name);
            variable.m_intValue = value;
            m_game->m_variables.AddKey(variable);
        });
    }
    // Needs nothing of the fixture and resets nothing, so it is handed to Fresh as the extra step
    // rather than used alone.
    static std::function<void(COpcodeRun&)> WithLocal(const char* name, int32_t value) {
        return [name, value](COpcodeRun& run) {
            CVariable variable;
            variable.SetName(name);
            variable.m_intValue = value;
            run.sprite->m_localVariables->AddKey(variable);
        };
    }
};

// A set-variable record: the name split over the three resource fields.
CEffectRecordWriter SetVariable(int32_t opcode, const char* a, const char* b, const char* c, int32_t value,
                                int32_t mode) {
    // The value goes into the first parameter and the mode into the second. A part shorter than
    // eight characters leaves no gap in the joined name: QUEST and _DONE give QUEST_DONE.
    return OpcodeRecord(opcode, value, mode).Resource(a).Resource2(b).Resource3(c);
}

// Reads the type as the last pass left it, while BaseAlignment reads the type the creature starts
// from. Used together they tell a change that lasts only as long as its effect from one written
// into the base.
COpcodeCheck Alignment(uint8_t expected) {
    return Reads(
        "ALIGN", [](const COpcodeRun& run) -> int64_t { return run.sprite->GetAIType()->m_alignment; }, expected);
}
COpcodeCheck BaseAlignment(uint8_t expected) {
    return Reads(
        "base ALIGN", [](const COpcodeRun& run) -> int64_t { return run.sprite->m_startTypeAI.m_alignment; }, expected);
}
std::function<void(CCreatureWriter&)> Aligned(uint8_t alignment) {
    return [alignment](CCreatureWriter& w) { w.m_header.m_identity.m_alignment = alignment; };
}

// Mode 1 on a missing name gives the same result as setting it, 5, because there is nothing to add
// to. On an existing 7 it gives 12, and mode 0 gives 5. Opcode 265 writes to the game's table and
// 309 to the creature's, and neither stays listed once it has run.
TEST_F(VariableOpcodes, GlobalAndLocalVariables) {
    RunTable({
        Row("a missing global is created with the value whatever the mode",
            {FromFile(SetVariable(265, "QUEST", "_DONE", "", 5, 1))}, {Global("QUEST_DONE", 5), Listed(265, 0)})
            .Live(Fresh()),
        Row("mode 1 adds to an existing global", {FromFile(SetVariable(265, "COUNTER", "", "", 5, 1))},
            {Global("COUNTER", 12)})
            .Live(WithGlobal("COUNTER", 7)),
        Row("mode 0 sets it", {FromFile(SetVariable(265, "SETTER", "", "", 5, 0))}, {Global("SETTER", 5)})
            .Live(WithGlobal("SETTER", 7)),
        Row("the name joins all three fields", {FromFile(SetVariable(265, "ABCDEFGH", "IJKLMNOP", "QRSTUVWX", 3, 0))},
            {Global("ABCDEFGHIJKLMNOPQRSTUVWX", 3)})
            .Live(Fresh()),
        Row("a local is created on the creature and no global", {FromFile(SetVariable(309, "MINE", "", "", 4, 1))},
            {Local("MINE", 4), Global("MINE", INT64_MIN), Listed(309, 0)})
            .Live(Fresh()),
        Row("mode 1 adds to an existing local", {FromFile(SetVariable(309, "MINE", "", "", 4, 1))}, {Local("MINE", 10)})
            .Live(Fresh(false, WithLocal("MINE", 6))),
    });
}

TEST_F(VariableOpcodes, LocalVariableCarriers) {
    // Special decides what happens when the name already exists. With 1 the record only fills a
    // gap and stays listed: an existing 2 remains 2, and a missing variable becomes 9. With 0 it
    // overwrites the 2 with 9 and leaves the list.
    const auto record = [](int32_t value, int32_t special) {
        return OpcodeRecord(CGameEffectSetLocalVariable::OPCODE, value, 0, CGameEffect::EFFECTTYPE_MORETHANPERMANENT)
            .VariableName("TALKED")
            .Special(special);
    };
    RunTable({
        Row("a carrier leaves an existing local and stays", {FromFile(record(9, 1))},
            {Local("TALKED", 2), Listed(187, 1)})
            .Live(Fresh(false, WithLocal("TALKED", 2))),
        Row("a carrier restores a missing local", {FromFile(record(9, 1))}, {Local("TALKED", 9), Listed(187, 1)})
            .Live(Fresh()),
        Row("special 0 overwrites and ends", {FromFile(record(9, 0))}, {Local("TALKED", 9), Listed(187, 0)})
            .Live(Fresh(false, WithLocal("TALKED", 2))),
        // 32 name bytes with no terminator: the name is the 32 and nothing read past them.
        Row("a name of the whole 32 bytes", {FromFile(record(4, 0).VariableName("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"))},
            {Local("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 4)})
            .Live(Fresh()),
    });
}

TEST_F(VariableOpcodes, LocalVariablesSurviveASavedGame) {
    // One variable is made by an effect and the other straight in the table, so both ways in are
    // covered by the save. The row has no checks of its own because the values are compared below,
    // after the reload.
    COpcodeRow row =
        Row("", {FromFile(SetVariable(309, "MET", "", "", 3, 0))}, {}).Live(Fresh(false, [](COpcodeRun& run) {
            // Each field gets a different value, so two fields swapped on the way through the save
            // would show up.
            CVariable variable;
            variable.SetName("KEPT");
            variable.m_intValue = -8;
            variable.m_wValue1 = 11;
            variable.m_wValue2 = 12;
            variable.m_dwValue = 13;
            // The fraction is there to be lost: the saved form keeps whole numbers only, and 14.75
            // comes back as 14.0.
            variable.m_floatValue = 14.75;
            // These are 26 characters copied without a terminator. The saved form has room for 24,
            // so the last two, S and !, are gone after the reload.
            memcpy(variable.m_stringValue, "TEXTOFTWENTYSIXCHARACTERS!", 26);
            run.sprite->m_localVariables->AddKey(variable);
        }));
    row.ThenReload(1);
    // The variables of the creature as it was saved, and as it is read back.
    COpcodeRun run = Run(row);
    Pump();
    CVariable* met = run.sprite->m_localVariables->FindKey("MET");
    CVariable* kept = run.sprite->m_localVariables->FindKey("KEPT");
    // Assertions rather than expectations, because the lines below dereference both pointers.
    ASSERT_NE(met, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(met->m_intValue, 3);
    EXPECT_EQ(kept->m_intValue, -8);
    EXPECT_EQ(kept->m_wValue1, 11);
    EXPECT_EQ(kept->m_wValue2, 12);
    EXPECT_EQ(kept->m_dwValue, 13);
    EXPECT_EQ(kept->m_floatValue, 14.0);
    // The length is bounded by 32, so the comparison does not depend on a terminator being present
    // in the field.
    EXPECT_EQ(std::string(kept->m_stringValue, strnlen(kept->m_stringValue, 32)), "TEXTOFTWENTYSIXCHARACTER");
    // One carrier each, however often the creature is saved.
    EXPECT_EQ(Listed(187, 2).read(run), 2);
    // The creature saved here already lists two carriers from the first reload. If saving wrote
    // new ones without replacing those, the count would be four.
    CGameSprite* again = Reload(run.sprite);
    // Listed only needs a run that names the creature, so one is put together around the second
    // copy.
    EXPECT_EQ(Listed(187, 2).read(COpcodeRun{again, {}, this}), 2);
    again->RemoveFromArea();
}

// In opcode 72 the second parameter picks the field and the first gives its new value: 0 is EA, 3
// is the class, and 7 matches no field, so even a permanent effect changes nothing and stays
// listed. The permanent reversal gets two passes because an effect still listed after the first
// would be applied again in the second.
TEST_F(VariableOpcodes, ObjectTypeChanges) {
    RunTable({
        Row("reversal turns lawful good into chaotic evil for the pass", {FromFile(OpcodeRecord(56, 0, 0))},
            {Alignment(CAIObjectType::CHAOTIC_EVIL), BaseAlignment(CAIObjectType::LAWFUL_GOOD), Listed(56, 1)})
            .Creature(Aligned(CAIObjectType::LAWFUL_GOOD)),
        Row("reversal leaves neutral alone", {FromFile(OpcodeRecord(56, 0, 0))}, {Alignment(CAIObjectType::NEUTRAL)})
            .Creature(Aligned(CAIObjectType::NEUTRAL)),
        Row("reversal of 20 is 0", {FromFile(OpcodeRecord(56, 0, 0))}, {Alignment(0)}).Creature(Aligned(20)),
        Row("a permanent reversal goes into the base type and ends", {FromFile(OpcodeRecord(56, 0, 0, PERMANENT))},
            {Alignment(CAIObjectType::LAWFUL_EVIL), BaseAlignment(CAIObjectType::LAWFUL_EVIL), Listed(56, 0)})
            .Creature(Aligned(CAIObjectType::CHAOTIC_GOOD))
            .Passes(2),
        Row("alignment change lasts as its effect", {FromFile(OpcodeRecord(57, 0, CAIObjectType::NEUTRAL_EVIL))},
            {Alignment(CAIObjectType::NEUTRAL_EVIL), BaseAlignment(CAIObjectType::LAWFUL_GOOD)})
            .Creature(Aligned(CAIObjectType::LAWFUL_GOOD)),
        Row("EA change", {FromFile(OpcodeRecord(72, 255, 0))},
            {Reads(
                 "EA", [](const COpcodeRun& run) -> int64_t { return run.sprite->GetAIType()->m_enemyAlly; }, 255),
             Listed(72, 1)}),
        Row("a permanent class change goes into the base type", {FromFile(OpcodeRecord(72, 5, 3, PERMANENT))},
            {Reads(
                 "base CLASS", [](const COpcodeRun& run) -> int64_t { return run.sprite->m_startTypeAI.m_class; }, 5),
             Listed(72, 0)}),
        Row("field 7 changes nothing and stays, even permanent", {FromFile(OpcodeRecord(72, 5, 7, PERMANENT))},
            {Alignment(CAIObjectType::LAWFUL_GOOD), Listed(72, 1),
             Reads(
                 "CLASS", [](const COpcodeRun& run) -> int64_t { return run.sprite->GetAIType()->m_class; }, FIGHTER)})
            .Creature(Aligned(CAIObjectType::LAWFUL_GOOD)),
    });
}

// Reputation is kept at ten times the shown figure and held between 10 and 200: a set of 250 gives
// 200, a set of 3 gives 10, and a permanent 100 on a base of 150 stops at 200. The party modes
// take the shown figure, so 15 becomes 150. Percent modes work on the base: 50 percent of 120 is
// 60, and 150 percent of 1000 experience is 1500.
TEST_F(VariableOpcodes, ReputationExperienceAndGold) {
    constexpr short REP = CDerivedStats::OFFSET_REPUTATION;
    constexpr short XP = CDerivedStats::OFFSET_XP;
    // Gold outside the party is cut down first: 300 is 0x12C and its low byte 0x2C is 44, while
    // 65531 read as a signed 16-bit number is -5. For a member the party purse changes instead and
    // the effect ends. Mode 0 then subtracts, stopping at zero: 50 less 20 is 30, and 50 less 80
    // is 0.
    constexpr short GOLD = CDerivedStats::OFFSET_GOLD;
    const auto base = [](uint8_t reputation, uint32_t xp, uint32_t gold) {
        return [=](CCreatureWriter& w) {
            w.m_header.m_stats.m_reputation = reputation;
            w.m_header.m_stats.m_xp = xp;
            w.m_header.m_stats.m_gold = gold;
        };
    };
    // Passes true for membership, without which the same records would act on the creature's own
    // gold and leave the purse alone.
    const auto partyGold = [this](uint32_t gold) {
        return Fresh(true, [this, gold](COpcodeRun&) { m_game->m_nPartyGold = gold; });
    };
    RunTable({
        Row("reputation set 250 is 200", {FromFile(OpcodeRecord(108, 250, 1))}, {Active(REP, 200), Listed(108, 1)})
            .Live(Fresh()),
        Row("reputation set 3 is 10", {FromFile(OpcodeRecord(108, 3, 1))}, {Active(REP, 10)}).Live(Fresh()),
        Row("a permanent reputation add is limited in the base", {FromFile(OpcodeRecord(108, 100, 0, PERMANENT))},
            {BaseU8(0x44, 200), Listed(108, 0), Cycles(2)})
            .Creature(base(150, 0, 0))
            .Live(Fresh()),
        Row("reputation percent of the base", {FromFile(OpcodeRecord(108, 50, 2))}, {Active(REP, 60)})
            .Creature(base(120, 0, 0))
            .Live(Fresh()),
        Row("party reputation set", {FromFile(OpcodeRecord(108, 15, 4))}, {PartyReputation(150), Listed(108, 0)})
            .Live(Fresh()),
        Row("party reputation add is kept within the game's range", {FromFile(OpcodeRecord(108, 30, 3))},
            {PartyReputation(200)})
            .Live(Fresh()),
        Row("experience add for the pass", {FromFile(OpcodeRecord(104, 500, 0))}, {Bonus(XP, 500), Listed(104, 1)})
            .Creature(base(100, 1000, 0)),
        Row("permanent experience add", {FromFile(OpcodeRecord(104, 500, 0, PERMANENT))},
            {Reads(
                 "base experience", [](const COpcodeRun& run) -> int64_t { return run.sprite->m_baseStats.m_xp; },
                 1500),
             Listed(104, 0)})
            .Creature(base(100, 1000, 0)),
        Row("experience percent", {FromFile(OpcodeRecord(104, 150, 2))}, {Active(XP, 1500)})
            .Creature(base(100, 1000, 0)),
        Row("experience mode 3 does nothing", {FromFile(OpcodeRecord(104, 150, 3))}, {Active(XP, 1000)})
            .Creature(base(100, 1000, 0)),
        Row("gold set outside the party takes the low byte", {FromFile(OpcodeRecord(105, 300, 1))},
            {Active(GOLD, 44), Listed(105, 1)})
            .Live(Fresh()),
        Row("gold add outside the party takes the low 16 bits", {FromFile(OpcodeRecord(105, 0x10000 - 5, 0))},
            {Bonus(GOLD, -5)})
            .Live(Fresh()),
        Row("gold set for a member sets the party's", {FromFile(OpcodeRecord(105, 300, 1))},
            {PartyGold(300), Listed(105, 0)})
            .Live(partyGold(80)),
        Row("gold 0 for a member takes no more than the party has", {FromFile(OpcodeRecord(105, 80, 0))},
            {PartyGold(0)})
            .Live(partyGold(50)),
        Row("gold 0 takes the amount", {FromFile(OpcodeRecord(105, 20, 0))}, {PartyGold(30)}).Live(partyGold(50)),
        Row("gold percent for a member", {FromFile(OpcodeRecord(105, 50, 2))}, {PartyGold(25)}).Live(partyGold(50)),
        Row("gold mode 3 for a member only ends", {FromFile(OpcodeRecord(105, 50, 3))}, {PartyGold(50), Listed(105, 0)})
            .Live(partyGold(50)),
    });
}

// Opcode 82 takes the script slot from its second parameter and ends whether or not that slot
// exists. Opcode 138 takes the sequence from the low byte of its second parameter, so the 0x100
// added to SEQ_READY must not reach the creature.
TEST_F(VariableOpcodes, ScriptsAndSequences) {
    RunTable({
        Row("a level without a slot installs nothing", {FromFile(OpcodeRecord(82, 0, 3).Resource("SOMEAI"))},
            {Listed(82, 0)}),
        Row("the override slot takes the script", {FromFile(OpcodeRecord(82, 0, 0).Resource("SOMEAI"))},
            {Listed(82, 0), Reads(
                                "override script",
                                [](const COpcodeRun& run) -> int64_t {
                                    const CAIScript* script = run.sprite->m_pScripts[0];
                                    // The null test comes first, so an empty slot reads as 0 and
                                    // fails the row instead of crashing it.
                                    return script != nullptr && script->m_resRef == "SOMEAI";
                                },
                                1)}),
        Row("a sequence is played and the effect ends",
            {FromFile(OpcodeRecord(138, 0, 0x100 | CGameSprite::SEQ_READY))},
            {Reads(
                 "sequence", [](const COpcodeRun& run) -> int64_t { return run.sprite->m_nSequence; },
                 CGameSprite::SEQ_READY),
             Listed(138, 0)}),
        Row("a dead creature keeps the sequence effect", {FromFile(OpcodeRecord(138, 0, 1))}, {Listed(138, 1)})
            .Live([](COpcodeRun& run) {
                // The dead state goes into the base and the derived stats alike, so the creature
                // counts as dead whichever of the two is read during the pass. The effect then
                // waits in the list instead of ending.
                run.sprite->m_baseStats.m_generalState |= CGameSprite::STATE_DEAD;
                run.sprite->m_derivedStats.SetGeneralState(run.sprite->m_baseStats.m_generalState);
            }),
    });
}

} // namespace
