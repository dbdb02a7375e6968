// The carriers of effect files through the creature's real effect pass: the creature condition of
// 177 and 283, the one admission of 177 on the stored rolls, the wait for a missing file, the
// flags the carried effect hands back, files that carry themselves or each other, the equipped
// carriers, the hit lists, the repeating engine's schedule, the usability record and the one
// nesting limit of effects within effects.
#include "LogCapture.h"
#include "OpcodeHarness.h"
#include "SpellWriter.h"
#include "creature/citem.h"
#include "effect/cgameeffect_carry.h"
#include "effect/cgameeffect_hp.h"
#include "effect/cgameeffect_persistent.h"
#include "effect/cgameeffect_stats.h"
#include "effect/cgameeffectnesting.h"
#include "effect/cpersistanteffect.h"
#include "game/vangame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int EFF_TYPE = 1016;
constexpr int ITEM_TYPE = 1005;
constexpr int32_t CON = CGameEffectCON::OPCODE;
constexpr int32_t APPLY = CGameEffectApplyEffect::OPCODE;
constexpr int32_t CURSE = CGameEffectCurseApplyEffect::OPCODE;
constexpr int32_t SET_CON_TO = 18;
constexpr int32_t BASE_CON = 10;
constexpr const char* REFUSED = "refused: effects within effects nest deeper than 8";

// A carrier of the opcode with its condition and effect file.
CEffectRecordWriter Carrier(int32_t opcode, int32_t kind, uint32_t value, const char* file) {
    return OpcodeRecord(opcode, static_cast<int32_t>(value), kind).Resource(file);
}

class CarryOpcodes : public COpcodeHarness {
  protected:
    void SetUp() override {
        COpcodeHarness::SetUp();
        // The carried effect of most rows: constitution set to 18 for as long as it is applied.
        ServeEff("CONSETY", OpcodeRecord(CON, SET_CON_TO, 1));
    }
    void ServeRuleTables() override {
        COpcodeHarness::ServeRuleTables();
        // Row 0: intelligence equal to the effect's value.
        Serve2DA("SPLPROT", C2DAWriter("0", {"STAT", "VALUE", "RELATION"}).Row("0", {"38", "-1", "1"}).Text());
    }
    // A spell whose one ability gives its target an immunity to the marker's name (opcode 206),
    // so that a cast of it shows.
    static void ServeMarkerSpell(const char* name, const char* marker) {
        CSpellFile spell;
        CSpellAbility ability;
        ability.projectile = 0;
        CEffectBlock block;
        block.opcode = 206;
        block.target = 1;
        block.timing = 1;
        block.resource = marker;
        ability.effects.push_back(block);
        spell.abilities.push_back(ability);
        const std::vector<unsigned char> bytes = WriteSpell(spell);
        Serve(name, 1006, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    static void ServeEff(const char* name, const CEffectRecordWriter& record) {
        const std::vector<unsigned char> bytes = EffectFile(record);
        Serve(name, EFF_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    static void ServeItemFile(const char* name, const CItemFile& file) {
        const std::vector<unsigned char> bytes = WriteItem(file);
        Serve(name, ITEM_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // A creature of the harness, placed, with no effects yet.
    CGameSprite* Bare() { return Run(Row("bare", {}, {})).sprite; }
    static int32_t Con(const CGameSprite* sprite) {
        return sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_CON);
    }
};

COpcodeCheck Applied(bool applied) { return Active(CDerivedStats::OFFSET_CON, applied ? SET_CON_TO : BASE_CON); }

// One row of the creature condition: the carrier's kind and value, the creature's identity
// change, and whether it applies (the carrier stays) or ends unapplied.
COpcodeRow Condition(const std::string& name, int32_t kind, uint32_t value, std::function<void(CCreatureWriter&)> who,
                     bool passes, int32_t opcode = APPLY) {
    COpcodeRow row = Row(name, {FromFile(Carrier(opcode, kind, value, "CONSETY"))},
                         {Applied(passes), Listed(opcode, passes ? 1 : 0)});
    if (who) row.Creature(std::move(who));
    return row;
}

// An effect that, applied, adds another like it with immediate resolution.
class CEcho : public CGameEffect {
  public:
    explicit CEcho(int* deepest) : m_deepest(deepest) {
        m_opcode = CON;
        m_param1 = 1;
        m_timing = EFFECTTYPE_PERMANENT;
    }
    int ApplyEffect(CGameSprite* creature) override {
        *m_deepest = std::max(*m_deepest, CGameEffectNesting::Depth());
        ++s_applied;
        m_done = 1;
        creature->AddEffect(new CEcho(m_deepest), CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
        return 1;
    }
    CGameEffect* Copy() override { return new CEcho(m_deepest); }
    int* m_deepest;
    static inline int s_applied = 0;
};

} // namespace

TEST_F(CarryOpcodes, TheCreatureConditionPicksWhoTheCarriedEffectReaches) {
    const auto alignment = [](uint8_t value) {
        return [value](CCreatureWriter& w) { w.m_header.m_identity.m_alignment = value; };
    };
    const auto general = [](uint8_t value) {
        return [value](CCreatureWriter& w) { w.m_header.m_identity.m_general = value; };
    };
    const auto specific = [](uint8_t value) {
        return [value](CCreatureWriter& w) { w.m_header.m_identity.m_specifics = value; };
    };
    const auto gender = [](uint8_t value) {
        return [value](CCreatureWriter& w) { w.m_header.m_identity.m_gender = value; };
    };
    const auto kit = [](CCreatureWriter& w) {
        w.m_header.m_stats.m_kitHigh = 0x4000;
        w.m_header.m_stats.m_kitLow = 0x0001;
    };
    RunTable({
        Condition("general 0 takes every creature", 3, 0, general(4), true),
        Condition("general equal", 3, 1, nullptr, true),
        Condition("general other", 3, 2, nullptr, false),
        Condition("race equal", 4, 1, nullptr, true),
        Condition("race other, whole value compared", 4, 0x101, nullptr, false),
        Condition("class of the creature", 5, 2, nullptr, true),
        Condition("another class", 5, 1, nullptr, false),
        Condition("specific equal", 6, 3, specific(3), true),
        Condition("specific other", 6, 3, specific(4), false),
        Condition("gender equal", 7, 2, gender(2), true),
        Condition("gender other", 7, 2, gender(1), false),
        Condition("alignment 0x20 takes high nibble 0x2_ (1)", 8, 0x20, alignment(0x21), true),
        Condition("alignment 0x20 takes high nibble 0x2_ (3)", 8, 0x20, alignment(0x23), true),
        Condition("alignment 0x20 refuses 0x12", 8, 0x20, alignment(0x12), false),
        Condition("alignment 2 takes low nibble 2", 8, 2, alignment(0x32), true),
        Condition("alignment 2 refuses low nibble 1", 8, 2, alignment(0x31), false),
        Condition("alignment equal", 8, 0x11, alignment(0x11), true),
        Condition("alignment 0x15 is neither a nibble nor equal", 8, 0x15, alignment(0x11), false),
        Condition("kit equal", 9, 0x40000001, kit, true),
        Condition("kit other", 9, 0x40000002, kit, false),
        Condition("enemy-ally equal", 2, 2, nullptr, true),
        Condition("enemy-ally group of the good", 2, 30, nullptr, true),
        Condition("enemy-ally enemy", 2, 255, nullptr, false),
        Condition("kind 0 never", 0, 0, nullptr, false),
        Condition("kind 1 never", 1, 0, nullptr, false),
        Condition("kind 10 never", 10, 0, nullptr, false),
        Condition("kind -1 (unsigned, above 9) never", -1, 0, nullptr, false),
        Condition("cursed: general equal", 3, 1, nullptr, true, CURSE),
        Condition("cursed: alignment high nibble", 8, 0x30, alignment(0x32), true, CURSE),
        Condition("cursed: race other", 4, 2, nullptr, false, CURSE),
    });
}

// The admission of 177 reads the rolls the pass stored (here the probability roll), never draws
// its own, and runs only while the admitted word is 0.
TEST_F(CarryOpcodes, TheAdmissionRunsOnceOnTheStoredRolls) {
    ServeEff("HALFY", OpcodeRecord(CON, SET_CON_TO, 1).Probability(0, 49));
    CGameSprite* sprite = Bare();
    const CEffectRecordWriter record = Carrier(APPLY, 3, 0, "HALFY");

    // A fresh draw would pass (every draw 0); the stored roll of 80 does not.
    UseRandom(0);
    std::unique_ptr<CGameEffect> refused(EffectOf(record, sprite));
    sprite->m_rolls[6] = 80;
    refused->ApplyEffect(sprite);
    EXPECT_EQ(refused->m_done, 1) << "a refused admission ends the carrier";
    EXPECT_EQ(refused->m_param5, 0);
    EXPECT_EQ(Con(sprite), BASE_CON) << "nothing applied";

    // A fresh draw would refuse (every draw 99); the stored roll of 10 passes.
    UseRandom(0x7FFF);
    std::unique_ptr<CGameEffect> admitted(EffectOf(record, sprite));
    sprite->m_rolls[6] = 10;
    admitted->ApplyEffect(sprite);
    EXPECT_EQ(admitted->m_done, 0);
    EXPECT_EQ(admitted->m_param5, 1) << "the admitted word";
    EXPECT_EQ(Con(sprite), SET_CON_TO);

    // Admitted once, never tested again.
    sprite->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_CON, BASE_CON);
    sprite->m_rolls[6] = 80;
    admitted->ApplyEffect(sprite);
    EXPECT_EQ(admitted->m_done, 0);
    EXPECT_EQ(Con(sprite), SET_CON_TO);

    // The cursed carrier has no admission at all.
    sprite->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_CON, BASE_CON);
    std::unique_ptr<CGameEffect> cursed(EffectOf(Carrier(CURSE, 3, 0, "HALFY"), sprite));
    cursed->ApplyEffect(sprite);
    EXPECT_EQ(cursed->m_done, 0);
    EXPECT_EQ(Con(sprite), SET_CON_TO);
}

// Through the pass: a first admission refused (the saving throw made) ends the carrier for good;
// an admitted carrier keeps its word through a save and reload and applies whatever later rolls
// would say.
TEST_F(CarryOpcodes, AFailedFirstAdmissionEndsItAndAnAdmittedOneIsKeptAcrossASave) {
    ServeEff("SAVEY", OpcodeRecord(CON, SET_CON_TO, 1).Save(0x1, 0) /* against spells */);
    ServeEff("HALFY", OpcodeRecord(CON, SET_CON_TO, 1).Probability(0, 49));
    const auto saves = [](CCreatureWriter& w) {
        for (uint8_t& save : w.m_header.m_stats.m_saveVs)
            save = 15;
    };
    COpcodeRow saved =
        Row("the save made", {FromFile(Carrier(APPLY, 3, 0, "SAVEY"))}, {Applied(false), Listed(APPLY, 0)});
    saved.Creature(saves).Live([](COpcodeRun&) { UseRandom(0x7FFF); }); // every save roll 20
    COpcodeRow failed = Row("the save failed", {FromFile(Carrier(APPLY, 3, 0, "SAVEY"))},
                            {Applied(true), Listed(APPLY, 1), Field(APPLY, &CGameEffectBase::m_param5, "admitted", 1)});
    failed.Creature(saves).Live([](COpcodeRun&) { UseRandom(0); }); // every save roll 1
    RunTable({saved, failed});

    UseRandom(0); // probability roll 0: admitted
    // A timed carrier (the creature's own effects of timing 2 come from its items and are not
    // saved).
    const CEffectRecordWriter timed = Carrier(APPLY, 3, 0, "HALFY").Timing(CGameEffect::EFFECTTYPE_TIME).Duration(1000);
    COpcodeRun run = Run(Row("admitted", {FromFile(timed)}, {}));
    ASSERT_EQ(Con(run.sprite), SET_CON_TO);
    UseRandom(0x7FFF); // probability roll 99 from now on
    run.sprite = Reload(run.sprite);
    Pass(run.sprite);
    EXPECT_EQ(Con(run.sprite), SET_CON_TO) << "the admitted word came back with the effect";
    EXPECT_EQ(Listed(APPLY, 1).read(run), 1);
    run.sprite->RemoveFromArea();
}

// A carrier whose effect file is missing waits: nothing applied, the carrier kept, and the file
// takes hold once it exists.
TEST_F(CarryOpcodes, AMissingFileLeavesTheCarrierWaiting) {
    for (int32_t opcode : {APPLY, CURSE}) {
        const std::string name = opcode == APPLY ? "LATEAY" : "LATECY";
        COpcodeRun run = Run(Row("late", {FromFile(Carrier(opcode, 3, 0, name.c_str()))}, {}));
        EXPECT_EQ(Con(run.sprite), BASE_CON) << opcode;
        EXPECT_EQ(Listed(opcode, 1).read(run), 1) << opcode;
        ServeEff(name.c_str(), OpcodeRecord(CON, SET_CON_TO, 1));
        Pass(run.sprite);
        EXPECT_EQ(Con(run.sprite), SET_CON_TO) << opcode;
        run.sprite->RemoveFromArea();
        m_area->SortLists();
    }
}

// The carried effect's first-application flag comes back to the carrier, so what it does once
// (a blessing's morale) happens once however many passes the carrier lasts.
TEST_F(CarryOpcodes, WhatTheCarriedEffectDoesOnceHappensOnce) {
    ServeEff("BLESSY", OpcodeRecord(CGameEffectNon_CumulativeBless::OPCODE, 2, 0));
    for (int32_t opcode : {APPLY, CURSE}) {
        COpcodeRow row = Row("blessed", {FromFile(Carrier(opcode, 3, 0, "BLESSY"))},
                             {BaseU8(0x23F, 12), Field(opcode, &CGameEffectBase::m_firstApplication, "first", 0),
                              State(CGameEffectNon_CumulativeBless::STATE_BIT, true)});
        RunTable({row.Passes(3)});
    }
}

// An effect file that carries itself, or two that carry each other, end their carrier with a
// logged line at the nesting limit; the levels are all closed afterwards.
TEST_F(CarryOpcodes, FilesThatCarryThemselvesEndAtTheNestingLimit) {
    ServeEff("LOOPY", Carrier(APPLY, 3, 0, "LOOPY"));
    ServeEff("PINGY", Carrier(APPLY, 3, 0, "PONGY"));
    ServeEff("PONGY", Carrier(CURSE, 3, 0, "PINGY"));
    struct Case {
        int32_t opcode;
        const char* file;
    };
    for (const Case& c : {Case{APPLY, "LOOPY"}, Case{CURSE, "PINGY"}, Case{APPLY, "PONGY"}}) {
        CLogCapture log;
        COpcodeRun run = Run(Row(c.file, {FromFile(Carrier(c.opcode, 3, 0, c.file))}, {}).Passes(2));
        EXPECT_EQ(Listed(c.opcode, 0).read(run), 0) << c.file << ": the carrier ended";
        EXPECT_TRUE(log.HasPart(REFUSED)) << c.file;
        EXPECT_EQ(CGameEffectNesting::Depth(), 0) << c.file;
        run.sprite->RemoveFromArea();
        m_area->SortLists();
    }
}

// An effect added with immediate resolution that adds another the same way holds a level each
// time: the step past the limit is refused and logged, and the levels close again.
TEST_F(CarryOpcodes, EffectsAddedAtOnceInsideOthersStopAtTheNestingLimit) {
    CGameSprite* sprite = Bare();
    int deepest = 0;
    CLogCapture log;
    sprite->AddEffect(new CEcho(&deepest), CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
    EXPECT_EQ(deepest, CGameEffectNesting::MAX_DEPTH);
    EXPECT_EQ(CEcho::s_applied, CGameEffectNesting::MAX_DEPTH);
    EXPECT_TRUE(log.HasPart(REFUSED));
    EXPECT_EQ(CGameEffectNesting::Depth(), 0);
}

// 182 applies while the named item is worn (the amulet slot), not while it lies in the backpack;
// 183 the same for an item type. The carrier stays either way.
TEST_F(CarryOpcodes, TheEquippedCarriersApplyOnlyWhileTheItemIsInUse) {
    CItemFile amulet;
    amulet.type = 1;
    ServeItemFile("AMULETY", amulet);
    const auto holds = [](int16_t slot) {
        return [slot](COpcodeRun& run) {
            run.sprite->m_equipment.m_items[slot] = new CItem(CResRef("AMULETY"), 0, 0, 0, 0, 0);
        };
    };
    const CEffectRecordWriter byName = OpcodeRecord(182, 0, 0).Resource("AMULETY").Resource2("CONSETY");
    const CEffectRecordWriter byType = OpcodeRecord(183, 0, 0x10001).Resource("CONSETY");
    const CEffectRecordWriter otherType = OpcodeRecord(183, 0, 2).Resource("CONSETY");
    const int16_t worn = CGameSpriteEquipment::SLOT_AMULET;
    const int16_t packed = CGameSpriteEquipment::SLOT_INVENTORY_FIRST;
    RunTable({
        Row("named item worn", {FromFile(byName)}, {Applied(true), Listed(182, 1)}).Live(holds(worn)),
        Row("named item in the backpack", {FromFile(byName)}, {Applied(false), Listed(182, 1)}).Live(holds(packed)),
        Row("named item missing", {FromFile(byName)}, {Applied(false), Listed(182, 1)}),
        Row("item type worn (low 16 bits)", {FromFile(byType)}, {Applied(true), Listed(183, 1)}).Live(holds(worn)),
        Row("item type in the backpack", {FromFile(byType)}, {Applied(false), Listed(183, 1)}).Live(holds(packed)),
        Row("another item type worn", {FromFile(otherType)}, {Applied(false), Listed(183, 1)}).Live(holds(worn)),
    });
}

// 248 and 249 put their file's effect on the creature's hit lists on every pass; a missing file
// adds nothing.
TEST_F(CarryOpcodes, TheHitCarriersFillTheHitLists) {
    ServeEff("HITY", OpcodeRecord(CON, 3, 0).Special(0x10));
    const auto melee = [](const COpcodeRun& run) -> int64_t {
        return static_cast<int64_t>(run.sprite->m_derivedStats.m_meleeEffects.Entries().size());
    };
    const auto range = [](const COpcodeRun& run) -> int64_t {
        return static_cast<int64_t>(run.sprite->m_derivedStats.m_rangeEffects.Entries().size());
    };
    const auto special = [](bool ranged) {
        return [ranged](const COpcodeRun& run) -> int64_t {
            const CDerivedStats& stats = run.sprite->m_derivedStats;
            const auto& entries = ranged ? stats.m_rangeEffects.Entries() : stats.m_meleeEffects.Entries();
            return entries.empty() ? -1 : entries.front()->m_special;
        };
    };
    RunTable({
        Row("melee with bit 4", {FromFile(OpcodeRecord(248, 0, 4).Resource("HITY"))},
            {Reads("melee entries", melee, 1), Reads("range entries", range, 0),
             Reads("special", special(false), 0x14)})
            .Passes(2),
        Row("melee without bit 4", {FromFile(OpcodeRecord(248, 0, 3).Resource("HITY"))},
            {Reads("melee entries", melee, 1), Reads("special", special(false), 0x10)}),
        Row("melee, missing file", {FromFile(OpcodeRecord(248, 0, 4).Resource("NOHITY"))},
            {Reads("melee entries", melee, 0), Listed(248, 1)}),
        Row("ranged", {FromFile(OpcodeRecord(249, 0, 4).Resource("HITY"))},
            {Reads("range entries", range, 1), Reads("melee entries", melee, 0),
             Reads("special", special(true), 0x10)}),
    });
}

// The repeating carrier's engine: its schedule by the second parameter, the slow factor, the
// phase of the unslowed period, the time left by timing mode and the portrait icon.
TEST_F(CarryOpcodes, TheRepeatingCarrierMakesItsEngineBySchedule) {
    struct Case {
        const char* name;
        int32_t param1, param2, param3, param4;
        uint32_t timing;
        int16_t mode, amount, copies, period, counter;
        int32_t remaining;
    };
    // World time 1000, created 5 seconds before, expiring at 1450.
    const Case cases[] = {
        {"mode 3 slowed", 3, 3, 0, 2, 0, 3, 1, 1, 6, 5 % 3, 450},
        {"mode 2 slowed", 5, 2, 0, 2, 0, 3, 1, 2, 2, 0, 450},
        {"mode 0", 7, 0, 0, 0, 0, 0, 7, 1, 1, 0, 450},
        {"mode 0 low 16 bits", 0x10007, 0, 0, 0, 0, 0, 7, 1, 1, 0, 450},
        {"mode 0 slowed", 7, 0, 0, 3, 0, 0, 2, 1, 3, 0, 450},
        {"mode 4", 4, 4, 3, 0, 0, 3, 1, 3, 4, 5 % 4, 450},
        {"mode 1 ends at once", 7, 1, 0, 0, 0, 0, -1, 1, 1, 0, 0},
        {"mode 5 ends at once", 7, 5, 0, 0, 0, 0, -1, 1, 1, 0, 0},
        {"mode 3 of period 0", 0, 3, 0, 0, 0, 3, 1, 1, 0, 0, 450},
        {"permanent", 3, 3, 0, 0, 1, 3, 1, 1, 3, 5 % 3, 0x7FFFFFFF},
        {"while equipped", 3, 3, 0, 0, 2, 3, 1, 1, 3, 5 % 3, 0x7FFFFFFF},
        {"delayed", 3, 3, 0, 0, 3, 3, 1, 1, 3, 5 % 3, 450},
    };
    CGameSprite* sprite = Bare();
    CPersistantEffectListRegenerated& engines = sprite->m_derivedStats.m_persistantEffects;
    for (const Case& c : cases) {
        engines.ClearAll();
        m_game->m_worldTimer.m_gameTime = 1000;
        std::unique_ptr<CGameEffect> effect(EffectOf(OpcodeRecord(272, c.param1, c.param2, c.timing)
                                                         .Resource("CONSETY")
                                                         .Params345(c.param3, c.param4, 0)
                                                         .Duration(1450)
                                                         .CreationTime(1000 - 5 * 15),
                                                     sprite));
        effect->m_duration = 1450;
        effect->m_timing = c.timing;
        effect->ApplyEffect(sprite);
        ASSERT_EQ(engines.GetCount(), 1) << c.name;
        auto* engine = dynamic_cast<CPersistantEffectApplyEffect*>(engines.GetHead());
        ASSERT_NE(engine, nullptr) << c.name;
        EXPECT_EQ(engine->m_mode, c.mode) << c.name;
        EXPECT_EQ(engine->m_amount, c.amount) << c.name;
        EXPECT_EQ(engine->m_periodAmount, c.copies) << c.name;
        EXPECT_EQ(engine->m_period, c.period) << c.name;
        EXPECT_EQ(engine->m_periodCounter, c.counter) << c.name;
        EXPECT_EQ(engine->m_remaining, c.remaining) << c.name;
        EXPECT_EQ(engine->m_resource, CResRef("CONSETY")) << c.name;
    }
    EXPECT_FALSE(sprite->IsOnPortraitIconList(55));
    std::unique_ptr<CGameEffect> iconic(EffectOf(OpcodeRecord(272, 3, 3).Resource("CONSETY").Special(55), sprite));
    iconic->ApplyEffect(sprite);
    EXPECT_TRUE(sprite->IsOnPortraitIconList(55));
}

// The usability record's answer by kind: equality of the whole first parameter with the
// creature's value, the script name without regard to case, every other kind matching none;
// power 1 lets only a match use the item, any other power bars it.
TEST_F(CarryOpcodes, TheUsabilityRecordComparesTheCreatureByKind) {
    COpcodeRun run = Run(Row("user", {}, {}).Creature([](CCreatureWriter& w) {
        CCreatureFileIdentity& id = w.m_header.m_identity;
        id.m_specifics = 6;
        id.m_gender = 2;
        id.m_alignment = 0x22;
        std::strcpy(id.m_scriptName, "Keeper");
        w.m_header.m_stats.m_kitHigh = 0x0010;
        w.m_header.m_stats.m_kitLow = 0x0002;
        w.m_header.m_stats.m_name = 4242;
    }));
    CGameSprite* sprite = run.sprite;
    struct Case {
        const char* name;
        int32_t kind;
        uint32_t value;
        const char* resource;
        bool matches;
    };
    const Case cases[] = {
        {"enemy-ally", 2, 2, "", true},
        {"enemy-ally other", 2, 30, "", false},
        {"general", 3, 1, "", true},
        {"race", 4, 1, "", true},
        {"race 0x101", 4, 0x101, "", false},
        {"class", 5, 2, "", true},
        {"class other", 5, 1, "", false},
        {"specific", 6, 6, "", true},
        {"gender", 7, 2, "", true},
        {"alignment", 8, 0x22, "", true},
        {"alignment nibble", 8, 0x20, "", false},
        {"kit", 9, 0x00100002, "", true},
        {"kit other", 9, 0x00020010, "", false},
        {"name", 10, 4242, "", true},
        {"name other", 10, 4243, "", false},
        {"script name, other case", 11, 0, "kEEPER", true},
        {"script name other", 11, 0, "KEEPERS", false},
        {"kind 0", 0, 0, "", false},
        {"kind 1", 1, 0, "", false},
        {"kind 12", 12, 0, "", false},
    };
    for (const Case& c : cases)
        for (int32_t power : {1, 0, 2}) {
            std::unique_ptr<CGameEffect> effect(EffectOf(
                OpcodeRecord(319, static_cast<int32_t>(c.value), c.kind).Power(power).Resource(c.resource), sprite));
            const auto* record = dynamic_cast<CGameEffectUsability*>(effect.get());
            ASSERT_NE(record, nullptr);
            const int expected = (power == 1) == c.matches ? 1 : 0;
            EXPECT_EQ(record->CheckUsability(sprite), expected) << c.name << ", power " << power;
            EXPECT_EQ(record->CheckUsability(nullptr), power == 1 ? 0 : 1) << c.name << ", power " << power;
        }
    std::unique_ptr<CGameEffect> effect(EffectOf(OpcodeRecord(319, 0, 3), sprite));
    effect->ApplyEffect(sprite);
    EXPECT_EQ(effect->m_done, 1) << "as an effect on a creature the record only ends";
}

// The game's usability test asks every record of the item: one that refuses makes the item
// unusable with the not-usable string.
TEST_F(CarryOpcodes, AnItemIsUsableOnlyWhenEveryUsabilityRecordAgrees) {
    const auto record = [](int32_t power, int32_t kind, int32_t value) {
        CEffectBlock block;
        block.opcode = 319;
        block.timing = 2;
        block.power = static_cast<uint8_t>(power);
        block.param1 = value;
        block.param2 = kind;
        return block;
    };
    struct Case {
        const char* item;
        std::vector<CEffectBlock> records;
        int usable;
    };
    const Case cases[] = {
        {"FREEY", {}, 1},
        {"HUMANY", {record(1, 4, 1)}, 1},                   // only humans
        {"ELVENY", {record(1, 4, 2)}, 0},                   // only elves
        {"NOFIGHTY", {record(0, 5, 2)}, 0},                 // not for fighters
        {"BOTHY", {record(1, 4, 1), record(0, 7, 9)}, 1},   // humans, but not gender 9
        {"ONEBADY", {record(1, 4, 1), record(0, 3, 1)}, 0}, // humans, but not general 1
    };
    CGameSprite* sprite = Bare();
    for (const Case& c : cases) {
        CItemFile file;
        file.equipping = c.records;
        ServeItemFile(c.item, file);
        CItem item(CResRef(c.item), 0, 0, 0, 0, 0);
        uint32_t reason = 0;
        EXPECT_EQ(m_game->CheckItemUsable(sprite, &item, reason, 0), c.usable) << c.item;
        EXPECT_EQ(reason, c.usable != 0 ? 0xFFFFFFFFu : 0xF00029u) << c.item;
    }
}

// 326 casts its spell when the spell-protection row holds for the creature (its value standing in
// for the table's -1), and ends either way.
TEST_F(CarryOpcodes, TheConditionalSpellIsCastOnlyWhereTheProtectionRowHolds) {
    ServeMarkerSpell("SPCONDY", "MARKY");
    const auto marked = [](const COpcodeRun& run) -> int64_t {
        int64_t count = 0;
        for (const CGameEffectList* list : {&run.sprite->m_timedEffects, &run.sprite->m_equippedEffects})
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
                const CGameEffect* effect = list->GetNext(pos);
                count += effect->m_opcode == 206 && effect->m_resource == CResRef("MARKY") ? 1 : 0;
            }
        return count;
    };
    const CEffectRecordWriter spell = OpcodeRecord(326, 10, 0).Resource("SPCONDY");
    RunTable({
        Row("intelligence 10: cast", {FromFile(spell)}, {Reads("marker", marked, 1), Listed(326, 0)}),
        Row("intelligence 11 asked: not cast", {FromFile(OpcodeRecord(326, 11, 0).Resource("SPCONDY"))},
            {Reads("marker", marked, 0), Listed(326, 0)}),
    });
}
