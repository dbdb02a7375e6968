/*
 * Runs the contingency and sequencer opcodes on a creature and checks the entries they leave in
 * its derived stats, the projectiles those entries fire and the mage book the start opcodes open.
 * Instance builds an effect record, Run or RunTable passes it over a creature, and small check
 * helpers read the result. Entries are made anew on each pass from the effects on the timed list,
 * so a test that changes an entry by hand must keep its effect in step. Message counts depend on
 * clearing the queue just before the action under test.
 */
#include "effect/cgameeffect_contingency.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OpcodeHarness.h"
#include "SpellWriter.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "screens/vanscreenwizspell.h"

namespace {

constexpr int SPELL_TYPE = 1006;
constexpr const char* BOLT = "SPBOLTC";
// This fixture serves a spell file for BOLT alone; SEQUENCE and MAKER serve as source names to be
// matched.
constexpr const char* SEQUENCE = "SPSEQC";
constexpr const char* MAKER = "SPCONTC";
constexpr uint8_t ENEMY = CAIObjectType::EA_ENEMY;
// The texts of the condition and target tables: row i holds 100 + i (conditions) or 200 + i
// (targets), a row past the end the default.
constexpr int CONDITION_ROWS = 23;
constexpr int TARGET_ROWS = 4;
// 999 lies outside both 100 to 122 and 200 to 203, so a default text cannot be mistaken for a
// row's own.
constexpr int DEFAULT_TEXT = 999;

// Adds the two text tables, a castable spell and a Lua state to the opcode harness, together with
// readers for contingency entries.
class ContingencyOpcodes : public COpcodeHarness {
  protected:
    void ServeRuleTables() override {
        COpcodeHarness::ServeRuleTables();
        // The writer's first argument is the table's default, which a lookup past the last row
        // returns: condition 258 gives 999, condition 22 gives 122.
        C2DAWriter conditions(std::to_string(DEFAULT_TEXT).c_str(), {"TEXT", "DESCRIPTION"});
        for (int row = 0; row < CONDITION_ROWS; ++row)
            conditions.Row(std::to_string(row).c_str(), {std::to_string(100 + row).c_str(), "1"});
        Serve2DA("ContCond", conditions.Text());
        C2DAWriter targets(std::to_string(DEFAULT_TEXT).c_str(), {"TEXT", "DESCRIPTION"});
        for (int row = 0; row < TARGET_ROWS; ++row)
            targets.Row(std::to_string(row).c_str(), {std::to_string(200 + row).c_str(), "1"});
        Serve2DA("ContTarg", targets.Text());
    }
    void SetUp() override {
        COpcodeHarness::SetUp();
        // The mage book keeps the menu's list of chosen spells in the program's Lua state.
        if (g_lua == nullptr) {
            // The state is made once and kept for later tests, since TearDown does not close it. A
            // failure here ends SetUp, and the test body is then not run.
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        CSpellFile bolt;
        bolt.type = 1;
        CSpellAbility ability;
        ability.range = 30;
        // One ability with one effect is enough, because the tests count the projectiles fired and
        // not what the spell does on arrival.
        ability.effects.push_back(CEffectBlock{17, 2, 5, 1, 0});
        bolt.abilities.push_back(ability);
        const std::vector<unsigned char> bytes = WriteSpell(bolt);
        Serve(BOLT, SPELL_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    void TearDown() override {
        // A test may leave the mage book as the active engine, so the pointer is cleared before
        // the harness is taken down.
        m_app->m_pActiveEngine = nullptr;
        COpcodeHarness::TearDown();
    }

    // A standard record whose first and third spells are set and whose second stays empty. Source
    // type 1 with MAKER is what brings the spell immunity; callers override these to see it vanish
    // or to name another source. A param3 of 1 makes the entry use-once.
    static CEffectRecordWriter Instance(int32_t opcode, int32_t param1, int32_t param2, int32_t special = 0,
                                        int32_t param3 = 0) {
        return OpcodeRecord(opcode, param1, param2, CGameEffect::EFFECTTYPE_PERMANENT)
            .Special(special)
            .Params345(param3, 0, 0)
            .Resource(BOLT)
            .Resource3("SPTHIRDC")
            .SourceType(1)
            .SourceRes(MAKER);
    }
    // The pointer leads into the list itself, so it is good only until the list changes.
    static const CContingency* First(const CContingencyList& list) { return list.IsEmpty() ? nullptr : &list.GetAt(0); }
    // A reading of the first entry of the creature's contingency (or sequencer) list; INT64_MIN
    // without one.
    static COpcodeCheck Entry(std::string what, std::function<int64_t(const CContingency&)> read, int64_t expected,
                              bool sequencer = false) {
        // A missing entry must not look like an entry whose value is 0, since several rows expect
        // 0 for flags, object or trigger.
        return Reads(
            "entry " + what,
            [read, sequencer](const COpcodeRun& run) -> int64_t {
                const CDerivedStats& stats = run.sprite->m_derivedStats;
                const CContingency* entry = First(sequencer ? stats.m_sequencerList : stats.m_contingencyList);
                return entry != nullptr ? read(*entry) : INT64_MIN;
            },
            expected);
    }
    // Both counts are packed into one number: one contingency and one sequencer read as 101. This
    // stays unambiguous while there are fewer than 100 sequencers.
    static COpcodeCheck Entries(size_t contingencies, size_t sequencers) {
        return Reads(
            "entries",
            [](const COpcodeRun& run) -> int64_t {
                return static_cast<int64_t>(run.sprite->m_derivedStats.m_contingencyList.GetCount() * 100 +
                                            run.sprite->m_derivedStats.m_sequencerList.GetCount());
            },
            static_cast<int64_t>(contingencies * 100 + sequencers));
    }
    static COpcodeCheck Icon(int32_t icon, bool shown) {
        return Reads(
            "portrait icon " + std::to_string(icon),
            [icon](const COpcodeRun& run) -> int64_t { return run.sprite->IsOnPortraitIconList(icon) ? 1 : 0; },
            shown ? 1 : 0);
    }
    // The text of the spell immunity to the maker's spell; INT64_MIN without one.
    static COpcodeCheck MakerImmunity(int64_t text) {
        // Being immune without a text (-1) and not being immune at all (INT64_MIN) are different
        // outcomes, and rows below expect each of them.
        return Reads(
            "spell immunity to the maker",
            [](const COpcodeRun& run) -> int64_t {
                for (const CImmunitySpell& entry : run.sprite->m_derivedStats.m_cImmunitiesSpell.m_entries)
                    if (entry.m_res == CResRef(MAKER)) return entry.m_strRef;
                return INT64_MIN;
            },
            text);
    }
    // The first special case holds the selector's function; 0 stands for the empty selector.
    static int64_t Function(const CAIObjectType& selector) { return selector.m_specialCase[0]; }

    // The mage book, made for the test (the application owns it).
    CScreenWizSpell* Book() {
        // An existing book is reused with whatever its fields hold, so a test that reads them must
        // set them first.
        if (m_app->m_pEngineWizSpell == nullptr) m_app->m_pEngineWizSpell = new CScreenWizSpell();
        return m_app->m_pEngineWizSpell;
    }
};

// Param1 picks the target and param2 the condition, each with its text row. Param1 1 with param2
// 3, say, would give the last hitter, text 201, and a hit point threshold of 25.
TEST_F(ContingencyOpcodes, AContingencyTakesItsTriggerTargetAndTextsFromItsParameters) {
    using I = CGameEffectContingencyInstance;
    auto trigger = [](const CContingency& e) -> int64_t { return e.m_trigger.m_triggerId; };
    auto parameter = [](const CContingency& e) -> int64_t { return e.m_trigger.m_int1; };
    auto object = [](const CContingency& e) -> int64_t { return Function(e.m_trigger.m_object); };
    auto target = [](const CContingency& e) -> int64_t { return Function(e.m_target); };
    auto conditionText = [](const CContingency& e) -> int64_t { return e.m_conditionText; };
    auto targetText = [](const CContingency& e) -> int64_t { return e.m_targetText; };
    // 258 is 0x102: its low byte 2 picks the trigger for hit points below 50 percent, while the
    // full 258 is past the 23 text rows and reads 999. Conditions 10, 15 and 21 take their
    // parameter from special instead of a fixed number. Condition 22 has a text, 100 + 22, but no
    // trigger, and its special of 7 is dropped.
    RunTable({
        Row("hit by, at the creature", {FromFile(Instance(232, 0, 0))},
            {Entry("trigger", trigger, CAITrigger::HITBY), Entry("object", object, 0),
             Entry("target", target, CAIObjectType::MYSELF), Entry("condition text", conditionText, 100),
             Entry("target text", targetText, 200), Entries(1, 0)}),
        // The trigger comes from the low byte, the text from the whole low word.
        Row("258: hit points below half", {FromFile(Instance(232, 1, 258))},
            {Entry("trigger", trigger, CAITrigger::HPPERCENTLT), Entry("parameter", parameter, 50),
             Entry("object", object, CAIObjectType::MYSELF), Entry("target", target, CAIObjectType::LASTHITTER),
             Entry("condition text", conditionText, DEFAULT_TEXT), Entry("target text", targetText, 201)}),
        Row("seen by the nearest enemy", {FromFile(Instance(232, 2, 1))},
            {Entry("trigger", trigger, CAITrigger::SEE), Entry("object", object, CAIObjectType::NEARESTENEMYOF),
             Entry("target", target, CAIObjectType::NEARESTENEMYOF)}),
        Row("target 7 is the empty selector", {FromFile(Instance(232, 7, 3))},
            {Entry("target", target, 0), Entry("parameter", parameter, 25),
             Entry("target text", targetText, DEFAULT_TEXT)}),
        Row("special gives the delay", {FromFile(Instance(232, 3, 10, 12))},
            {Entry("trigger", trigger, CAITrigger::DELAY), Entry("parameter", parameter, 12),
             Entry(
                 "flags", [](const CContingency& e) -> int64_t { return e.m_flags; }, 12)}),
        Row("state check of special", {FromFile(Instance(232, 0, 15, 0x40))},
            {Entry("trigger", trigger, CAITrigger::STATECHECK), Entry("parameter", parameter, 0x40),
             Entry("object", object, CAIObjectType::MYSELF)}),
        Row("row 21", {FromFile(Instance(232, 0, 21, 7))},
            {Entry("trigger", trigger, 0x40E2), Entry("parameter", parameter, 7)}),
        Row("row 22 has no trigger", {FromFile(Instance(232, 0, 22, 7))},
            {Entry("trigger", trigger, CAITrigger::NO_TRIGGER), Entry("parameter", parameter, 0),
             Entry("condition text", conditionText, 122)}),
        Row("the spells", {FromFile(Instance(232, 0, 0))},
            {Entry(
                 "spell 1", [](const CContingency& e) -> int64_t { return e.m_spell1 == CResRef(BOLT); }, 1),
             Entry(
                 "spell 2", [](const CContingency& e) -> int64_t { return e.m_spell2.IsValid(); }, 0),
             Entry(
                 "spell 3", [](const CContingency& e) -> int64_t { return e.m_spell3 == CResRef("SPTHIRDC"); }, 1),
             Entry(
                 "owner", [](const CContingency& e) -> int64_t { return e.m_ownerEffect.m_opcode; }, I::OPCODE)}),
    });
}

// Covers what an entry brings along while its effect lasts: the portrait icon, the immunity to the
// spell that made it, and its flags.
TEST_F(ContingencyOpcodes, EntriesLastAsLongAsTheirEffectAndKeepTheirSpellOff) {
    // Flags combine special with the use-once bit from param3: 0x6 and 1 give 0x7. A sequencer
    // drops special, so 0xE with param3 1 gives 1, and with 0 gives 0. The icon appears for the
    // use-once rows and not for the reusable one. Source type 2 loses the immunity but keeps the
    // entry.
    RunTable({
        // One entry however many passes: each pass makes it anew.
        Row("three passes", {FromFile(Instance(232, 0, 0))}, {Entries(1, 0), MakerImmunity(0xF0002A)}).Passes(3),
        Row("reusable: no icon", {FromFile(Instance(232, 0, 0))},
            {Icon(CGameEffectContingencyInstance::ICON_CONTINGENCY, false),
             Entry(
                 "flags", [](const CContingency& e) -> int64_t { return e.m_flags; }, 0)}),
        Row("use-once, quiet, by its maker", {FromFile(Instance(232, 0, 0, 0x6, 1))},
            {Icon(CGameEffectContingencyInstance::ICON_CONTINGENCY, true),
             Entry(
                 "flags", [](const CContingency& e) -> int64_t { return e.m_flags; }, 0x7)}),
        Row("an enemy sees no text", {FromFile(Instance(232, 0, 0))}, {MakerImmunity(-1)})
            .Creature([](CCreatureWriter& writer) { writer.m_header.m_identity.m_enemyAlly = ENEMY; }),
        Row("not from a spell: no immunity", {FromFile(Instance(232, 0, 0).SourceType(2))},
            {MakerImmunity(INT64_MIN), Entries(1, 0)}),
        // A sequencer: use-once from param3 alone, never the maker's cast nor the range waived.
        Row("sequencer", {FromFile(Instance(256, 0, 0, 0xE, 1))},
            {Entries(0, 1), Icon(CGameEffectSequencerInstance::ICON_SEQUENCER, true), MakerImmunity(0xF0002A),
             Entry(
                 "flags", [](const CContingency& e) -> int64_t { return e.m_flags; }, 1, true),
             Entry(
                 "trigger", [](const CContingency& e) -> int64_t { return e.m_trigger.m_triggerId; }, 0, true)}),
        Row("reusable sequencer", {FromFile(Instance(256, 0, 0, 0xE, 0))},
            {Entry(
                "flags", [](const CContingency& e) -> int64_t { return e.m_flags; }, 0, true)}),
        Row("both kinds, two passes", {FromFile(Instance(256, 0, 0)), FromFile(Instance(232, 2, 2))},
            {Entries(1, 1), Listed(232, 1), Listed(256, 1)})
            .Passes(2),
    });
}

TEST_F(ContingencyOpcodes, AUseOnceContingencyCastByItsMakerLeavesWithItsEffect) {
    // The row has no checks of its own; Run is used here to get a creature that already carries
    // the entry.
    COpcodeRun run = Run(Row("hit-by contingency", {FromFile(Instance(232, 2, 0, 0x6, 1))}, {}));
    CGameSprite* creature = run.sprite;
    CGameSprite* maker = Make<CGameSprite>(Centre(CPoint(24, 20)));
    CGameSprite* enemy = Make<CGameSprite>(Centre(CPoint(26, 20)));
    // The allegiance is set in all three copies of the type, so the enemy counts as one whichever
    // copy is consulted.
    for (CAIObjectType* type : {&enemy->m_typeAI, &enemy->m_liveTypeAI, &enemy->m_startTypeAI})
        type->m_enemyAlly = ENEMY;
    // The entry was made from the effect as read: its maker is named now.
    CContingency& entry = creature->m_derivedStats.m_contingencyList.GetAt(0);
    // The entry holds its own owner effect, separate from the one on the timed list. The maker is
    // therefore written here and again in the loop below.
    entry.m_ownerEffect.m_sourceId = maker->m_id;
    // Clearing the selector first removes the nearest-enemy function that param1 2 gave, so the
    // instance id alone decides the target.
    entry.m_target.Set(CAIObjectType());
    entry.m_target.m_instance = enemy->m_id;
    for (POSITION pos = creature->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        // GetNext moves the position on before the effect is used.
        CGameEffect* effect = creature->m_timedEffects.GetNext(pos);
        if (effect->m_opcode == 232) effect->m_sourceId = maker->m_id;
    }
    DropMessages();
    CAITrigger hit(CAITrigger::HITBY, 0);
    // The trigger names the enemy as the one who struck.
    hit.m_object.m_instance = enemy->m_id;
    // No pass is run between this call and the reading of the queue, so the trigger itself must
    // fire the entry.
    creature->SetTrigger(hit);
    const std::vector<CMessageFireProjectile*> fired = Queued<CMessageFireProjectile>();
    // One projectile is expected although the entry names two spells: BOLT has a file, while this
    // fixture serves none for SPTHIRDC.
    ASSERT_EQ(fired.size(), 1u);
    // The maker is the caster, not the creature that carries the entry.
    EXPECT_EQ(fired[0]->m_callerId, maker->m_id);
    EXPECT_EQ(fired[0]->m_target, enemy->m_id);
    EXPECT_TRUE(creature->m_derivedStats.m_contingencyList.IsEmpty());
    EXPECT_EQ(Listed(232, 0).read(run), 0) << "the effect went with its entry";
    // Another pass would make the entry anew if its effect were still listed, so the list must
    // still be empty afterwards.
    Pass(creature);
    EXPECT_TRUE(creature->m_derivedStats.m_contingencyList.IsEmpty());
    EXPECT_EQ(MakerImmunity(INT64_MIN).read(run), INT64_MIN) << "the spell may take effect again";
}

TEST_F(ContingencyOpcodes, ASequencerFiredAtItsOwnCreatureIsReleasedThere) {
    // SourceRes replaces MAKER because a release finds its sequencer by the name of the spell that
    // made it.
    COpcodeRun run = Run(Row("sequencer", {FromFile(Instance(256, 0, 0, 0, 1).SourceRes(SEQUENCE))}, {}));
    CGameSprite* creature = run.sprite;
    // The later checks mean nothing without this entry, so the test stops here if it is absent.
    ASSERT_EQ(creature->m_derivedStats.m_sequencerList.GetCount(), 1u);
    DropMessages();
    // Another spell's release leaves it; its own releases it at the creature and uses it up.
    for (const char* spell : {"SPOTHERC", SEQUENCE}) {
        CGameEffect* fire =
            EffectOf(OpcodeRecord(258, 0, 0, CGameEffect::EFFECTTYPE_PERMANENT).Resource(spell), creature);
        ASSERT_NE(fire, nullptr);
        fire->m_targetId = creature->m_id;
        creature->AddEffect(fire, CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
        // Each release gets its own pass, so the one for SPOTHERC has run its course before the
        // matching one is added.
        Pass(creature);
    }
    const std::vector<CMessageFireProjectile*> fired = Queued<CMessageFireProjectile>();
    // Two releases and one projectile: the name that matched no sequencer fired nothing.
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->m_callerId, creature->m_id);
    EXPECT_EQ(fired[0]->m_target, creature->m_id);
    EXPECT_EQ(Listed(256, 0).read(run), 0);
    EXPECT_EQ(Listed(258, 0).read(run), 0) << "both releases ended";
    // Param3 was 1, so the sequencer is used up and goes together with its effect.
    EXPECT_TRUE(creature->m_derivedStats.m_sequencerList.IsEmpty());
}

TEST_F(ContingencyOpcodes, ASequencerReleaseFindsNothingWhenItsTargetIsGoneAndAPointReleaseCastsThere) {
    // Param3 is 0 this time, which lets the same sequencer face two releases in a row.
    COpcodeRun run = Run(Row("sequencer", {FromFile(Instance(256, 0, 0, 0, 0).SourceRes(SEQUENCE))}, {}));
    CGameSprite* creature = run.sprite;
    DropMessages();
    CGameEffect* fire =
        EffectOf(OpcodeRecord(258, 0, 0, CGameEffect::EFFECTTYPE_PERMANENT).Resource(SEQUENCE), creature);
    // An id meant to match no object, so the release has nothing to fire at.
    fire->m_targetId = 0x7FFF7FFF;
    creature->AddEffect(fire, CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
    Pass(creature);
    EXPECT_TRUE(Queued<CMessageFireProjectile>().empty());
    // A release that finds no target must still end; left on the list, it could be tried again on
    // later passes.
    EXPECT_EQ(Listed(258, 0).read(run), 0);

    const CPoint point(300, 240);
    // Opcode 260 takes its aim from the record's target point, so no target id is set.
    CGameEffect* atPoint = EffectOf(
        OpcodeRecord(260, 0, 0, CGameEffect::EFFECTTYPE_PERMANENT).Resource(SEQUENCE).TargetPoint(point.x, point.y),
        creature);
    creature->AddEffect(atPoint, CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
    Pass(creature);
    const std::vector<CMessageFireProjectile*> fired = Queued<CMessageFireProjectile>();
    // Exactly one projectile shows that the failed release did not fire late, during this second
    // pass.
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->m_callerId, creature->m_id);
    EXPECT_EQ(fired[0]->m_point, point);
    EXPECT_EQ(creature->m_derivedStats.m_sequencerList.GetCount(), 1u) << "a reusable sequencer stays";
    EXPECT_EQ(Listed(260, 0).read(run), 0);
}

// A start effect has three outcomes: it opens the book and ends, stays listed while the book is
// open, or ends without opening it during a cut scene.
TEST_F(ContingencyOpcodes, TheStartEffectsOpenTheMageBookUnlessItIsOpenOrACutSceneRuns) {
    CScreenWizSpell* book = Book();
    // The fields up to inputMode set the scene and the rest are the expected results. The limits,
    // type and source count only in rows where opened is true.
    struct Case {
        const char* name;
        int32_t opcode;
        int32_t param1;
        int32_t param2;
        int32_t sourceType;
        bool inParty;
        bool bookOpen;
        uint32_t inputMode;
        // What follows.
        bool ended;
        bool opened;
        int selected;
        uint8_t maxLevel;
        uint8_t maxSpells;
        int16_t type;
        const char* source;
    };
    // The low word of param2 is the spell count and the high word the type: 0x00010003 gives 3
    // spells, type 1. Limits are capped, so level 12 becomes 9 and 9 spells become 3, while 0xFFFF
    // reads as -1. Opcode 257 reports type 2 whatever the high word. Outside the party, 234 leaves
    // the selection at 7 and 257 sets it to -1. The last two modes differ only in bit 0x20000.
    const Case cases[] = {
        {"contingency", 234, 6, 0x00010003, 1, true, false, 0, true, true, 0, 6, 3, 1, MAKER},
        {"limits held", 234, 12, static_cast<int32_t>(0xFFFF0009), 2, true, false, 0, true, true, 0, 9, 3, -1, ""},
        {"outside the party", 234, 6, 1, 1, false, false, 0, true, true, 7, 6, 1, 0, MAKER},
        {"sequencer outside the party", 257, 4, 2, 2, false, false, 0, true, true, -1, 4, 2, 2, MAKER},
        {"sequencer", 257, 4, 0x00050002, 1, true, false, 0, true, true, 0, 4, 2, 2, MAKER},
        {"book open: waits", 234, 6, 3, 1, true, true, 0, false, false, 7, 0, 0, 0, ""},
        {"sequencer waits too", 257, 6, 3, 1, true, true, 0, false, false, 7, 0, 0, 0, ""},
        {"cut scene: ends", 234, 6, 3, 1, true, false, 0x1016E, true, false, 7, 0, 0, 0, ""},
        {"cut scene with the ignored bit", 257, 6, 3, 1, true, false, 0x3016E, true, false, 7, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one book, so the fields are reset each time or a result could be left
        // over from the case before.
        book->m_bContingencyMode = 0;
        book->m_nContingencyMaxLevel = 0;
        book->m_nContingencyMaxSpells = 0;
        book->m_nContingencyType = 0;
        book->m_contingencySource = "";
        // 7 marks an untouched selection: a row expecting 7 says that the effect did not choose a
        // character.
        book->SetSelectedCharacter(7);
        m_app->m_pActiveEngine = c.bookOpen ? static_cast<CWarp*>(book) : nullptr;
        m_game->m_cGameSave.m_inputMode = c.inputMode;
        m_game->m_nCharacters = 0;
        const bool inParty = c.inParty;
        COpcodeRun run = Run(Row(c.name,
                                 {Added(OpcodeRecord(c.opcode, c.param1, c.param2, CGameEffect::EFFECTTYPE_PERMANENT)
                                            .SourceType(c.sourceType)
                                            .SourceRes(MAKER))},
                                 {})
                                 .Live([inParty](COpcodeRun& live) {
                                     // The creature's id is known only once Run has made it, so it
                                     // joins the party from this callback. Otherwise the party
                                     // stays empty, as set above.
                                     if (!inParty) return;
                                     CVanGame* game = Game();
                                     game->m_characterPortraits[0] = live.sprite->m_id;
                                     game->m_nCharacters = 1;
                                 }));
        EXPECT_EQ(Listed(c.opcode, c.ended ? 0 : 1).read(run), c.ended ? 0 : 1);
        // The book is also the active engine in the waiting cases, where the test put it there
        // itself; the mode flag below tells the two apart.
        EXPECT_EQ(m_app->GetActiveEngine() == book, c.opened || c.bookOpen);
        EXPECT_EQ(book->m_bContingencyMode, c.opened ? 1 : 0);
        EXPECT_EQ(book->m_nSelectedCharacter, c.selected);
        if (c.opened) {
            EXPECT_EQ(book->m_nContingencyMaxLevel, c.maxLevel);
            EXPECT_EQ(book->m_nContingencyMaxSpells, c.maxSpells);
            EXPECT_EQ(book->m_nContingencyType, c.type);
            EXPECT_EQ(book->m_contingencySource, CString(c.source));
            // lua_getglobal pushes one value, nil if the global is unset, so a single pop restores
            // the stack either way.
            lua_getglobal(g_lua, "sequencerSpells");
            EXPECT_TRUE(lua_istable(g_lua, -1)) << "the menu's list of chosen spells starts empty";
            lua_pop(g_lua, 1);
        }
        if (!c.ended) {
            // A waiting effect has to be tried again, and the changed flag is what requests that
            // pass.
            EXPECT_NE(run.sprite->m_bEffectsChanged, 0) << "another pass is asked for";
        }
        // The creature leaves the area before the next case brings its own, and the party count
        // goes back to 0 so that its id in slot 0 no longer counts.
        run.sprite->RemoveFromArea();
        m_area->SortLists();
        m_game->m_nCharacters = 0;
    }
    // The last case leaves a cut scene mode in the game, which would otherwise outlive this test.
    m_game->m_cGameSave.m_inputMode = 0;
}

} // namespace
