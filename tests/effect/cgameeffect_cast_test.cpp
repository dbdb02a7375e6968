/*
 * Runs the effects that disable, cast, learn, take away and restore spells on live creatures, then
 * checks the creature's derived values, its spell books, the game's feedback list and the message
 * queue. Most tests describe their cases as rows: a row names the effects, how the creature is
 * built, what is done to it once it is live, the number of passes and the expected readings.
 * RunRows carries the rows out one after another and clears the state they share, namely the
 * queue, the feedback and the party. The tests that inspect queued messages directly call Run
 * themselves, so they must drop old messages and remove their creatures on their own.
 */
#include "effect/cgameeffect_cast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "OpcodeHarness.h"
#include "SpellWriter.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecombat.h"
#include "net/cmessagecreature.h"
#include "screens/vanscreeninventory.h"

namespace {

constexpr int SPELL_TYPE = 1006;
constexpr uint8_t MAGE = 1;
constexpr uint8_t CLERIC = 3;
constexpr uint8_t SORCERER = 19;
// Values for the type of a served spell file. The learning test shows what they decide: type 1
// lands in the mage book, 2 in the priest book and 4 among the innate abilities.
constexpr uint16_t WIZARD_SPELL = 1;
constexpr uint16_t PRIEST_SPELL = 2;
constexpr uint16_t INNATE_SPELL = 4;

// Holds the rule tables, spell files, book entries and readings that the rows share. The helpers
// used inside row lambdas are static, so a lambda that captures nothing can call them; one that
// needed the fixture would have to capture it and be passed through every row.
class CastOpcodes : public COpcodeHarness {
  protected:
    // The learning chance by intelligence (0 but for 11, 12 and 13) and the experience of learning by level.
    void ServeRuleTables() override {
        COpcodeHarness::ServeRuleTables();
        // Rows are read by index: row i is intelligence i.
        C2DAWriter chance("0", {"LEARN"});
        // The rows must be added without a gap and in rising order, because the position of a row
        // stands for the intelligence: leaving one out would shift every later chance by one.
        for (int intelligence = 0; intelligence <= 25; ++intelligence) {
            // The values sit on either side of the outcomes tested later. Chance 0 against 1
            // decides for a generalist, and 15 against 16 decides for a specialist learning
            // outside the own school, so changing one of them by a single point can turn a
            // learning case round.
            const char* value = intelligence == 11 ? "1" : intelligence == 12 ? "15" : intelligence == 13 ? "16" : "0";
            chance.Row(std::to_string(intelligence).c_str(), {value});
        }
        Serve2DA("INTMOD", chance.Text());
        C2DAWriter bonus("0", {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
        // PICK and DISARM hold 1 and 2 at every level, values that LEARN does not contain.
        // Experience taken from the wrong row would therefore show at once: a level 3 spell would
        // give 1 or 2 where 300 is expected.
        bonus.Row("PICK", {"1", "1", "1", "1", "1", "1", "1", "1", "1"});
        bonus.Row("DISARM", {"2", "2", "2", "2", "2", "2", "2", "2", "2"});
        // A hundred per spell level, so the amount also tells which column was read: 300 can come
        // from level 3 alone.
        bonus.Row("LEARN", {"100", "200", "300", "400", "500", "600", "700", "800", "900"});
        Serve2DA("XPBonus", bonus.Text());
    }

    static void ServeSpell(const char* name, uint16_t type, uint16_t level, uint8_t school = 0) {
        CSpellFile file;
        file.type = type;
        file.level = level;
        file.school = school;
        // The tests that use this helper learn the spell or look it up and do not cast it, so one
        // ability with default values is enough.
        file.abilities.push_back(CSpellAbility{});
        const std::vector<unsigned char> bytes = WriteSpell(file);
        Serve(name, SPELL_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // Carries out each row on a creature of its own and compares its readings. The checks use
    // EXPECT, so a failing reading is reported with the row's name and the remaining checks and
    // rows still run.
    void RunRows(const std::vector<COpcodeRow>& rows) {
        for (const COpcodeRow& row : rows) {
            // The experience reading sums whatever is queued. Without this, the 300 points of a
            // spell learned in one row would still be counted in the next, where 0 may be
            // expected.
            DropMessages();
            m_game->m_feedback.RemoveAll();
            // JoinParty leaves its creature's id in the first portrait, so the count of 0 is what
            // empties the party again. The row of the mage outside the party follows rows that
            // joined it and depends on this.
            m_game->m_nCharacters = 0;
            const COpcodeRun run = Run(row);
            for (const COpcodeCheck& check : row.expect)
                EXPECT_EQ(check.read(run), check.expected) << row.name << ": " << check.what;
            // Comes after the checks, since they read the live sprite. Taking the creature out and
            // sorting the area's lists keeps it from being there when the next row's creature is
            // run.
            run.sprite->RemoveFromArea();
            m_area->SortLists();
        }
    }

    // The creature joins the party in the first portrait.
    static void JoinParty(const COpcodeRun& run) {
        CVanGame* game = Game();
        // Overwrites the first portrait and sets the count to 1 instead of adding to it, so the
        // party is this one creature however often the helper is called.
        game->m_characterPortraits[0] = run.sprite->m_id;
        game->m_nCharacters = 1;
    }
    // Builds the step that gives a creature its class, kit and intelligence. The default
    // intelligence of 10 has a learning chance of 0 in the served table, so a learning case that
    // needs a chance must pass its own. The values are captured by copy because the step runs
    // after this function has returned.
    static std::function<void(CCreatureWriter&)> OfClass(uint8_t classId, uint16_t kit = 0x4000, uint8_t intel = 10) {
        return [=](CCreatureWriter& writer) {
            writer.m_header.m_identity.m_class = classId;
            writer.m_header.m_stats.SetKit(kit);
            writer.m_header.m_stats.m_INT = intel;
        };
    }

    // A memorised entry of the spell at the book's level (0-based); the level's capacity is the
    // given number.
    static void Memorize(CGameSprite* creature, uint16_t book, int level, const char* name, bool ready,
                         uint16_t capacity = 4) {
        const int index = CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level));
        CCreatureFileMemorizedSpellLevel*& record = creature->m_memorization[index];
        // The level's record is made by the first call for that book and level; later calls find
        // it and just add to it. The record and the entries are allocated here and handed to the
        // creature as raw pointers.
        if (record == nullptr) {
            record = new CCreatureFileMemorizedSpellLevel{};
            record->m_magicType = book;
            record->m_spellLevel = static_cast<uint16_t>(level);
        }
        // Each call writes the capacity anew, so the last call for a level decides it. Entries of
        // one level must all be given the same capacity: a later call that relied on the default
        // would turn a capacity of 0 back into 4.
        record->m_baseCount = capacity;
        record->m_count = capacity;
        ++record->m_numSpells;
        auto* entry = new CCreatureFileMemorizedSpell{};
        // At most 8 characters are copied and no terminator is added. The entry starts out zeroed,
        // so SPWI101, with 7 characters, is followed by a zero, while a name of 8 fills the field
        // completely.
        std::memcpy(entry->m_spellId, name, std::min<size_t>(std::strlen(name), 8));
        entry->m_flags = ready ? 1 : 0;
        // Adding at the tail keeps the order of the calls, which is the order in which Ready
        // spells out the bits.
        creature->m_memorizedSpells[index].AddTail(entry);
    }
    // The ready bits of a level's entries as a number, the head's bit highest ("1010").
    static COpcodeCheck Ready(uint16_t book, int level, const std::string& expected) {
        // A check compares numbers, so the text is compared inside the reading and the result is 1
        // for equal and 0 for different. The length counts too: "000" asks for exactly three
        // entries, none of them ready, and a level without entries matches nothing but an empty
        // text. The level is 0-based here, while the label shows it 1-based.
        return Reads(
            "ready bits of book " + std::to_string(book) + " level " + std::to_string(level + 1),
            [book, level, expected](const COpcodeRun& run) -> int64_t {
                std::string bits;
                const int index = CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level));
                for (POSITION pos = run.sprite->m_memorizedSpells[index].GetHeadPosition(); pos != nullptr;)
                    bits += (run.sprite->m_memorizedSpells[index].GetNext(pos)->m_flags & 1) != 0 ? '1' : '0';
                return bits == expected ? 1 : 0;
            },
            1);
    }
    // The index goes straight into the array, so it must be a real button. That is why the rows
    // for buttons 16 and -1 read the neighbours 15 and 0 instead.
    static COpcodeCheck Button(int index, int64_t expected) {
        return Reads(
            "disabled button " + std::to_string(index),
            [index](const COpcodeRun& run) -> int64_t { return run.sprite->m_derivedStats.m_disabledButtons[index]; },
            expected);
    }
    // Kind 0 is the one announced as wizard spells and kind 1 the one announced as priest spells
    // in the feedback rows. The index is used unchecked, as in Button.
    static COpcodeCheck SpellKind(int index, int64_t expected) {
        return Reads(
            "disabled spell kind " + std::to_string(index),
            [index](const COpcodeRun& run) -> int64_t {
                return run.sprite->m_derivedStats.m_disabledSpellTypes[index];
            },
            expected);
    }
    // Counts the entries with the code instead of looking for one, so a message repeated on a
    // later pass fails a check that expects 1.
    static COpcodeCheck Feedback(uint32_t code, int64_t expected) {
        return Reads(
            "feedback " + std::to_string(code),
            [code](const COpcodeRun&) -> int64_t {
                int64_t count = 0;
                for (POSITION pos = Game()->m_feedback.GetHeadPosition(); pos != nullptr;)
                    count += Game()->m_feedback.GetNext(pos).m_code == code ? 1 : 0;
                return count;
            },
            expected);
    }
    // The record is taken by value, so the resource is set on a copy and the caller's record can
    // be used again without it.
    static CEffectRecordWriter WithResource(CEffectRecordWriter record, const char* resource) {
        return record.Resource(resource);
    }
};

// The second parameter of 144 and 145 picks the button or spell kind. An index outside the buttons
// sets no flag, yet its effect stays listed. The last row adds a timed effect without giving it a
// duration: after two passes both the effect and its flag on button 5 are gone.
TEST_F(CastOpcodes, DisablingFlagsLastAsLongAsTheirEffect) {
    CEffectRecordWriter noSpecial = OpcodeRecord(145, 0, 3);
    RunRows({
        Row("button 3", {FromFile(OpcodeRecord(144, 0, 3))}, {Button(3, 1), Button(2, 0), Listed(144, 1)}),
        Row("button 16 is none", {FromFile(OpcodeRecord(144, 0, 16))}, {Button(15, 0), Button(0, 0), Listed(144, 1)}),
        Row("button -1 is none", {FromFile(OpcodeRecord(144, 0, -1))}, {Button(0, 0), Listed(144, 1)}),
        Row("spell kinds 2 and 3", {FromFile(OpcodeRecord(145, 0, 2)), FromFile(noSpecial)},
            {SpellKind(2, 1), SpellKind(3, 1), SpellKind(0, 0), Listed(145, 2)}),
        Row("summoning and the caster's hold", {FromFile(OpcodeRecord(271, 0, 0))},
            {Active(CDerivedStats::OFFSET_SUMMONDISABLE, 1), Active(CDerivedStats::OFFSET_CASTERHOLD, 1),
             Active(CDerivedStats::OFFSET_SUMMONDISABLEACTION, 0), Listed(271, 1)}),
        Row("summoning and its action", {FromFile(OpcodeRecord(271, 0, 1))},
            {Active(CDerivedStats::OFFSET_SUMMONDISABLEACTION, 1)}),
        Row("spell protections", {FromFile(OpcodeRecord(291, 0, 7))},
            {Active(CDerivedStats::OFFSET_PREVENTSPELLPROTECTIONEFFECTS, 7), Listed(291, 1)}),
        Row("the flag leaves with its effect", {Added(OpcodeRecord(144, 0, 5, CGameEffect::EFFECTTYPE_TIME))},
            {Button(5, 0), Listed(144, 0)})
            .Passes(2),
    });
}

// 279 removes the 144 effects whose second parameter equals its own, narrowed to one resource when
// it names one, and then ends. In the second row one of two effects on button 3 goes, and the
// other keeps the button disabled. With 20, which is no button, it removes nothing and stays
// listed.
TEST_F(CastOpcodes, EnablingAButtonRemovesItsDisablingEffects) {
    RunRows({
        Row("button 3, any resource",
            {FromFile(WithResource(OpcodeRecord(144, 0, 3), "SPWI101")), FromFile(OpcodeRecord(144, 0, 4)),
             Added(OpcodeRecord(279, 0, 3))},
            {Button(3, 0), Button(4, 1), Listed(144, 1), Field(144, &CGameEffectBase::m_param2, "param2", 4),
             Listed(279, 0)})
            .Passes(2),
        Row("button 3 of one resource only",
            {FromFile(WithResource(OpcodeRecord(144, 0, 3), "SPWI101")),
             FromFile(WithResource(OpcodeRecord(144, 0, 3), "SPWI102")),
             Added(WithResource(OpcodeRecord(279, 0, 3), "SPWI102"))},
            {Listed(144, 1), Button(3, 1), Listed(279, 0)})
            .Passes(2),
        Row("button 20 does nothing and stays", {FromFile(OpcodeRecord(144, 0, 3)), Added(OpcodeRecord(279, 0, 20))},
            {Button(3, 1), Listed(144, 1), Listed(279, 1)})
            .Passes(2),
    });
}

// The message needs three things at once: a class that has the book, membership of the party and a
// special value that does not silence it. The flag itself needs none of them, as the fighter and
// the quiet mage show. The first row runs three passes and still expects one message.
TEST_F(CastOpcodes, ADisabledBookTellsItsPartyCasterOnce) {
    auto member = [](const COpcodeRun& run) { JoinParty(run); };
    CEffectRecordWriter quiet = OpcodeRecord(145, 0, 0);
    quiet.Special(1);
    RunRows({
        Row("a mage's wizard spells", {FromFile(OpcodeRecord(145, 0, 0))},
            {Feedback(CVanGame::FEEDBACK_WIZARD_SPELLS_DISABLED, 1), SpellKind(0, 1)})
            .Creature(OfClass(MAGE))
            .Live(member)
            .Passes(3),
        Row("a sorcerer's wizard spells", {FromFile(OpcodeRecord(145, 0, 0))},
            {Feedback(CVanGame::FEEDBACK_WIZARD_SPELLS_DISABLED, 1)})
            .Creature(OfClass(SORCERER))
            .Live(member),
        Row("special keeps it quiet", {FromFile(quiet)},
            {Feedback(CVanGame::FEEDBACK_WIZARD_SPELLS_DISABLED, 0), SpellKind(0, 1)})
            .Creature(OfClass(MAGE))
            .Live(member),
        Row("a fighter has no book to lose", {FromFile(OpcodeRecord(145, 0, 0))},
            {Feedback(CVanGame::FEEDBACK_WIZARD_SPELLS_DISABLED, 0), SpellKind(0, 1)})
            .Live(member),
        Row("a mage outside the party", {FromFile(OpcodeRecord(145, 0, 0))},
            {Feedback(CVanGame::FEEDBACK_WIZARD_SPELLS_DISABLED, 0)})
            .Creature(OfClass(MAGE)),
        Row("a cleric's priest spells", {FromFile(OpcodeRecord(145, 0, 1))},
            {Feedback(CVanGame::FEEDBACK_PRIEST_SPELLS_DISABLED, 1), SpellKind(1, 1)})
            .Creature(OfClass(CLERIC))
            .Live(member),
        Row("a mage's priest spells", {FromFile(OpcodeRecord(145, 0, 1))},
            {Feedback(CVanGame::FEEDBACK_PRIEST_SPELLS_DISABLED, 0)})
            .Creature(OfClass(MAGE))
            .Live(member),
    });
}

TEST_F(CastOpcodes, TheOpenInventoryKeepsTheDisabledBookForItsNextSwap) {
    auto* inventory = new CScreenInventory();
    m_app->m_pEngineInventory = inventory;
    m_app->m_pActiveEngine = inventory;
    RunRows({Row("a cleric", {FromFile(OpcodeRecord(145, 0, 1))}, {})
                 .Creature(OfClass(CLERIC))
                 .Live([](const COpcodeRun& run) { JoinParty(run); })});
    EXPECT_EQ(inventory->m_nPendingSwapMessage, 0xF000A5);
    // Cleared so that a value found after the second run can have come from that run alone.
    inventory->m_nPendingSwapMessage = 0;
    // The inventory object stays registered and just stops being the active engine, so the second
    // run shows that it must be the screen in use, not merely exist, to be given the message.
    m_app->m_pActiveEngine = nullptr;
    RunRows({Row("a mage, the inventory closed", {FromFile(OpcodeRecord(145, 0, 0))}, {})
                 .Creature(OfClass(MAGE))
                 .Live([](const COpcodeRun& run) { JoinParty(run); })});
    EXPECT_EQ(inventory->m_nPendingSwapMessage, 0);
}

// Covers mode 2, where the spell takes effect within the creature's own passes: the carrier is
// gone afterwards and the spell's effect is on the creature. The modes that go through the message
// queue are checked in the next test.
TEST_F(CastOpcodes, CastingAtTheCreatureGoesByQueueAtOnceOrByMessage) {
    // The ability by caster level: 1, 5 and 10 give spell protections 101, 105 and 110.
    CSpellFile levels;
    levels.type = WIZARD_SPELL;
    for (uint16_t minimum : {1, 5, 10}) {
        CSpellAbility ability;
        ability.minLevel = minimum;
        ability.projectile = 0;
        CEffectBlock block;
        block.opcode = 291;
        block.target = 1;
        // This value ends up in the derived stat and so names the ability that was chosen. At
        // caster level 7 the highest minimum not above it is 5, which gives 105; 101 would mean
        // the first ability was taken, 110 that the level was ignored.
        block.param2 = 100 + minimum;
        // The spell's effect has to outlast both passes, since it is still looked up in the timed
        // list after them.
        block.timing = 0;
        block.duration = 1000;
        ability.effects = {block};
        levels.abilities.push_back(ability);
    }
    const std::vector<unsigned char> bytes = WriteSpell(levels);
    Serve("SPCAST1H", SPELL_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const CEffectRecordWriter atOnce = WithResource(OpcodeRecord(146, 7, 2, 1), "SPCAST1H");
    std::vector<int32_t> ids(4, -2);
    RunRows({Row("mode 2 from the creature itself at level 7", {Added(atOnce)},
                 {Active(CDerivedStats::OFFSET_PREVENTSPELLPROTECTIONEFFECTS, 105), Listed(146, 0),
                  Reads(
                      "the spell's effect comes from the creature",
                      [](const COpcodeRun& run) -> int64_t {
                          for (POSITION pos = run.sprite->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
                              const CGameEffect* effect = run.sprite->m_timedEffects.GetNext(pos);
                              if (effect->m_opcode == 291) return effect->m_sourceId == run.sprite->m_id ? 1 : 0;
                          }
                          // No effect of opcode 291 was found. The -1 keeps this apart from 0,
                          // where the effect is there but has another source; both fail the check.
                          return -1;
                      },
                      1)})
                 .Passes(2)});
}

// The first parameter travels as the action's integer and the resource as its string. The
// message's target is the creature that is to act, and the victim is named separately, so each
// part compares both ids.
TEST_F(CastOpcodes, QueuedCastsActFromTheSource) {
    // Mode 0: the source -1 becomes the creature, whose queue gets FORCESPELL at itself.
    DropMessages();
    COpcodeRun run = Run(Row("", {Added(WithResource(OpcodeRecord(146, 3, 0, 1), "SPCAST1H"))}, {}));
    std::vector<CMessageInsertAction*> actions = Queued<CMessageInsertAction>();
    // Must be an ASSERT: the lines below index the first element, which does not exist when
    // nothing was queued.
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]->m_targetId, run.sprite->m_id);
    EXPECT_EQ(actions[0]->m_action.m_actionId, CAIAction::FORCESPELL);
    EXPECT_EQ(actions[0]->m_action.m_int1, 3);
    EXPECT_EQ(actions[0]->m_action.m_string1, CString("SPCAST1H"));
    EXPECT_EQ(actions[0]->m_action.m_object.m_instance, run.sprite->m_id);
    EXPECT_TRUE(Queued<CMessageFireSpell>().empty());
    run.sprite->RemoveFromArea();

    // Mode 1 from another creature: the caster fires at once where it is controlled.
    CGameSprite* other = Place(DefaultCreature().Build(), CPoint(30, 30));
    // The first part's action is still queued, and placing the second creature may have added
    // more. Left there, it would break the check below that no action is queued in mode 1.
    DropMessages();
    run = Run(Row("", {AddedBy(WithResource(OpcodeRecord(146, 3, 1, 1), "SPCAST1H"), other->m_id)}, {}));
    const std::vector<CMessageFireSpell*> fired = Queued<CMessageFireSpell>();
    ASSERT_EQ(fired.size(), 1u);
    // The two ids are easy to swap: the message goes to the caster, here the other creature, and
    // the spell is aimed at the creature that carries the effect.
    EXPECT_EQ(fired[0]->m_targetId, other->m_id);
    EXPECT_EQ(fired[0]->m_spellTargetId, run.sprite->m_id);
    EXPECT_EQ(fired[0]->m_spell, CResRef("SPCAST1H"));
    EXPECT_TRUE(Queued<CMessageInsertAction>().empty());
    run.sprite->RemoveFromArea();

    // At a point, mode 0: the source as stored queues FORCESPELLPOINT at the effect's point.
    DropMessages();
    CEffectRecordWriter point = WithResource(OpcodeRecord(148, 4, 0, 1), "SPCAST1H");
    point.TargetPoint(300, 200);
    run = Run(Row("", {AddedBy(point, other->m_id)}, {Listed(148, 0)}));
    actions = Queued<CMessageInsertAction>();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]->m_targetId, other->m_id);
    EXPECT_EQ(actions[0]->m_action.m_actionId, CAIAction::FORCESPELLPOINT);
    EXPECT_EQ(actions[0]->m_action.m_int1, 4);
    EXPECT_EQ(actions[0]->m_action.m_point, CPoint(300, 200));
    EXPECT_EQ(actions[0]->m_action.m_string1, CString("SPCAST1H"));
    run.sprite->RemoveFromArea();
    // Removed last, because the second creature is the source in both the mode 1 part and the part
    // at a point.
    other->RemoveFromArea();
}

TEST_F(CastOpcodes, LearningWeighsIntelligenceSchoolAndKind) {
    // School 1 is the own school of kit 64 in the cases below and school 3 is a foreign one. The
    // last three spells lie just outside the levels a book has, 1 to 9 for wizards and 1 to 7 for
    // priests. SPLRN9H is deliberately not served and stands for a spell that does not exist.
    ServeSpell("SPLRN1H", WIZARD_SPELL, 2, 1);
    ServeSpell("SPLRN2H", WIZARD_SPELL, 3, 3);
    ServeSpell("SPLRN3H", WIZARD_SPELL, 1, 0);
    ServeSpell("SPLRN4H", PRIEST_SPELL, 4, 0);
    ServeSpell("SPLRN5H", INNATE_SPELL, 1, 0);
    ServeSpell("SPLRN6H", WIZARD_SPELL, 0, 0);
    ServeSpell("SPLRN7H", WIZARD_SPELL, 10, 0);
    ServeSpell("SPLRN8H", PRIEST_SPELL, 8, 0);
    // An easier difficulty rolls 1; experience comes without the difficulty's bonus.
    m_game->m_options.m_nDifficultyMultiplier = -50;
    m_game->m_options.m_bNoDifficultyBasedXPBonus = 1;
    enum Book { NONE, MAGE_BOOK, PRIEST_BOOK, INNATE_BOOK };
    struct Case {
        const char* name;
        uint16_t kit;
        uint8_t intelligence;
        const char* spell;
        Book book;
        // The 1-based level of the spell file. The books are searched at this level less one, so
        // it must agree with the level served above.
        int level;
        int64_t experience;
        uint8_t enemyAlly = PC;
    };
    // With a roll of 1, a generalist learns at chance 1 and not at chance 0. Kit 64 learns its own
    // school even at chance 0, but a foreign one at 16 and not at 15. Kit 0 refuses a spell that
    // has a school even at chance 1, yet learns one of school 0 at chance 0. The neutral creature
    // learns the level 3 spell but gets 0 experience instead of 300.
    const std::vector<Case> cases = {
        {"a generalist at chance 1", 0x4000, 11, "SPLRN2H", MAGE_BOOK, 3, 300},
        {"a generalist at chance 0", 0x4000, 10, "SPLRN2H", NONE, 3, 0},
        {"a specialist's own school", 64, 10, "SPLRN1H", MAGE_BOOK, 2, 200},
        {"a specialist's other school at 15", 64, 12, "SPLRN2H", NONE, 3, 0},
        {"a specialist's other school at 16", 64, 13, "SPLRN2H", MAGE_BOOK, 3, 300},
        {"an unmapped kit and a school", 0, 11, "SPLRN2H", NONE, 3, 0},
        {"an unmapped kit and school 0", 0, 10, "SPLRN3H", MAGE_BOOK, 1, 100},
        {"a priest spell", 0x4000, 11, "SPLRN4H", PRIEST_BOOK, 4, 400},
        {"an innate spell whatever the chance", 0x4000, 10, "SPLRN5H", INNATE_BOOK, 1, 100},
        {"a creature outside the party's control", 0x4000, 11, "SPLRN2H", MAGE_BOOK, 3, 0, NEUTRAL},
        {"wizard level 0", 0x4000, 13, "SPLRN6H", NONE, 0, 0},
        {"wizard level 10", 0x4000, 13, "SPLRN7H", NONE, 10, 0},
        {"priest level 8", 0x4000, 13, "SPLRN8H", NONE, 8, 0},
        {"no such spell", 0x4000, 13, "SPLRN9H", NONE, 1, 0},
    };
    std::vector<COpcodeRow> rows;
    for (const Case& c : cases) {
        // The readings run later, inside RunRows, so they hold copies of the case's values and not
        // references into the loop.
        const std::string spell = c.spell;
        const int level = c.level;
        COpcodeCheck known = Reads(
            "the books",
            [spell, level](const COpcodeRun& run) -> int64_t {
                const CResRef name(spell.c_str());
                // The limits keep the lookup within the book's levels: for a spell of level 0 the
                // index would be -1, and for level 10 it would be 9, one past the last. The priest
                // spell of level 8 is still looked for in the mage book, at index 7.
                if (level >= 1 && level <= 9 && run.sprite->GetKnownSpellIndexMage(name, level - 1) != -1)
                    return MAGE_BOOK;
                if (level >= 1 && level <= 7 && run.sprite->GetKnownSpellIndexPriest(name, level - 1) != -1)
                    return PRIEST_BOOK;
                if (run.sprite->GetKnownSpellIndexInnate(name, 0) != -1) return INNATE_BOOK;
                return NONE;
            },
            c.book);
        COpcodeCheck experience = Reads(
            "the experience",
            [this](const COpcodeRun&) -> int64_t {
                // Experience is handed out as queued effects of opcode 104, so it is read from the
                // queue and not from the creature. Summing them makes a second award visible: over
                // the two passes a level 3 spell granted twice would read 600.
                int64_t total = 0;
                for (const CMessageAddEffect* message : Queued<CMessageAddEffect>())
                    if (message->m_effect->m_opcode == 104) total += message->m_effect->m_param1;
                return total;
            },
            c.experience);
        const uint16_t kit = c.kit;
        const uint8_t intelligence = c.intelligence;
        const uint8_t enemyAlly = c.enemyAlly;
        rows.push_back(
            Row(c.name, {Added(WithResource(OpcodeRecord(147, 0, 0, 1), c.spell))}, {known, experience, Listed(147, 0)})
                .Creature([=](CCreatureWriter& writer) {
                    OfClass(MAGE, kit, intelligence)(writer);
                    writer.m_header.m_identity.m_enemyAlly = enemyAlly;
                })
                .Live([](const COpcodeRun& run) { JoinParty(run); })
                .Passes(2));
    }
    RunRows(rows);
}

TEST_F(CastOpcodes, InnateAbilitiesComeAndGo) {
    ServeSpell("SPINN1H", INNATE_SPELL, 1);
    auto innate = [](const char* name) {
        // The reading keeps the bare pointer and uses it later, so the name must be a string
        // literal or live as long as the row. It expects 0, the ability being absent; the one
        // check that wants it present changes the expected value afterwards.
        return Reads(
            std::string("innate ") + name,
            [name](const COpcodeRun& run) -> int64_t {
                return run.sprite->GetKnownSpellIndexInnate(CResRef(name), 0) != -1 ? 1 : 0;
            },
            0);
    };
    COpcodeCheck has = innate("SPINN1H");
    has.expected = 1;
    RunRows({
        Row("added", {Added(WithResource(OpcodeRecord(171, 0, 0, 1), "SPINN1H"))}, {has, Listed(171, 0)}),
        Row("no such spell", {Added(WithResource(OpcodeRecord(171, 0, 0, 1), "SPINN2H"))},
            {innate("SPINN2H"), Listed(171, 0)}),
        Row("removed", {Added(WithResource(OpcodeRecord(172, 0, 0, 1), "SPINN1H"))},
            {innate("SPINN1H"), Listed(172, 0)})
            .Live([](const COpcodeRun& run) {
                // Given twice on purpose: the check passes when no copy can be found, so 172 has
                // to remove both and not stop after the first.
                run.sprite->AddSpecialAbility(CResRef("SPINN1H"), 0);
                run.sprite->AddSpecialAbility(CResRef("SPINN1H"), 0);
            }),
    });
}

TEST_F(CastOpcodes, MemorisedWizardSpellsAreTakenFromTheTop) {
    // A const integer initialised with a constant can be read in the lambdas below without being
    // captured. As a plain variable it would have to be captured in each of them.
    const uint16_t MAGE_BOOK = CGameSprite::BOOK_MAGE;
    RunRows({
        Row("two from levels 9 and 8", {Added(OpcodeRecord(244, 2, 0, 1))},
            {Ready(MAGE_BOOK, 8, "0"), Ready(MAGE_BOOK, 7, "000"), Ready(MAGE_BOOK, 0, "1"), Listed(244, 0)})
            .Live([](const COpcodeRun& run) {
                // The effect is to take two ready spells. The first is the single one of level 9;
                // at level 8 the entry that is already spent is passed over and SPWI802 is taken.
                // That makes two, so level 1 keeps its ready bit.
                Memorize(run.sprite, MAGE_BOOK, 8, "SPWI901", true);
                Memorize(run.sprite, MAGE_BOOK, 7, "SPWI801", false);
                Memorize(run.sprite, MAGE_BOOK, 7, "SPWI802", true);
                Memorize(run.sprite, MAGE_BOOK, 7, "SPWI803", false);
                Memorize(run.sprite, MAGE_BOOK, 0, "SPWI101", true);
            }),
        Row("none for 0", {Added(OpcodeRecord(244, 0, 0, 1))}, {Ready(MAGE_BOOK, 8, "1")})
            .Live([](const COpcodeRun& run) { Memorize(run.sprite, MAGE_BOOK, 8, "SPWI901", true); }),
        Row("a sorcerer loses two level-9 slots", {Added(OpcodeRecord(244, 2, 0, 1))},
            {Ready(MAGE_BOOK, 8, "0000"), Ready(MAGE_BOOK, 7, "1")})
            .Creature(OfClass(SORCERER))
            .Live([](const COpcodeRun& run) {
                // For a sorcerer each known spell has one entry per slot, so two slots and two
                // spells make four entries. Taking two slots clears both entries of both spells,
                // and the level below is left alone.
                for (const char* name : {"SPWI901", "SPWI901", "SPWI902", "SPWI902"})
                    Memorize(run.sprite, MAGE_BOOK, 8, name, true);
                Memorize(run.sprite, MAGE_BOOK, 7, "SPWI801", true);
            }),
    });
}

TEST_F(CastOpcodes, RememorisingRestoresExactlyOneSpell) {
    const uint16_t MAGE_BOOK = CGameSprite::BOOK_MAGE;
    const uint16_t PRIEST_BOOK = CGameSprite::BOOK_PRIEST;
    // Makes the step that fills levels 3 to 1. The capacity of level 2 is the parameter, and it is
    // passed to all three of its entries because each call of Memorize writes it again.
    auto wizard = [](uint16_t levelTwoCapacity) {
        return [levelTwoCapacity](const COpcodeRun& run) {
            Memorize(run.sprite, MAGE_BOOK, 2, "SPWI301", true);
            Memorize(run.sprite, MAGE_BOOK, 1, "SPWI201", true, levelTwoCapacity);
            Memorize(run.sprite, MAGE_BOOK, 1, "SPWI202", false, levelTwoCapacity);
            Memorize(run.sprite, MAGE_BOOK, 1, "SPWI203", false, levelTwoCapacity);
            Memorize(run.sprite, MAGE_BOOK, 0, "SPWI101", false);
        };
    };
    // The first parameter is the level where the search starts, going down; the second picks the
    // book, 0 for mage and 1 for priest. In the first row level 3 has nothing to restore, so
    // SPWI202, the first spent entry of level 2, comes back and the search ends before level 1.
    // For the sorcerer a slot is one entry of each spell, which gives "1010".
    RunRows({
        Row("level 3 ready, one level-2 spell back", {Added(OpcodeRecord(261, 3, 0, 1))},
            {Ready(MAGE_BOOK, 2, "1"), Ready(MAGE_BOOK, 1, "110"), Ready(MAGE_BOOK, 0, "0"), Listed(261, 0)})
            .Creature(OfClass(MAGE))
            .Live(wizard(3)),
        Row("a level it may not memorise still counts as the one", {Added(OpcodeRecord(261, 3, 0, 1))},
            {Ready(MAGE_BOOK, 1, "100"), Ready(MAGE_BOOK, 0, "0"),
             Reads(
                 "the quick spell's uses",
                 [](const COpcodeRun& run) -> int64_t { return run.sprite->m_quickSpellButtons[0].m_count; }, 1),
             Reads(
                 "the other quick spell's uses",
                 [](const COpcodeRun& run) -> int64_t { return run.sprite->m_quickSpellButtons[1].m_count; }, 0)})
            .Creature(OfClass(MAGE))
            .Live([wizard](const COpcodeRun& run) {
                // With a capacity of 0 the spent entry of level 2 stays spent, but it still uses
                // up the effect, so level 1 gets nothing either. What shows the choice is the
                // quick button of SPWI202, whose count rises to 1.
                wizard(0)(run);
                // Quick spells show for a creature the session keeps.
                run.sprite->m_bGlobal = 1;
                for (int slot : {0, 1}) {
                    CButtonData& button = run.sprite->m_quickSpellButtons[slot];
                    button.m_abilityId.m_type = CAbilityId::TYPE_SPELL;
                    button.m_abilityId.m_res = CResRef(slot == 0 ? "SPWI202" : "SPWI203");
                    // Both counts start at 0, so the 1 expected on the first button must come from
                    // the effect.
                    button.m_count = 0;
                }
            }),
        Row("a level above the book starts at 9", {Added(OpcodeRecord(261, 20, 0, 1))},
            {Ready(MAGE_BOOK, 8, "1"), Ready(MAGE_BOOK, 0, "0")})
            .Creature(OfClass(MAGE))
            .Live([](const COpcodeRun& run) {
                Memorize(run.sprite, MAGE_BOOK, 8, "SPWI901", false);
                Memorize(run.sprite, MAGE_BOOK, 0, "SPWI101", false);
            }),
        Row("the priest book", {Added(OpcodeRecord(261, 7, 1, 1))},
            {Ready(PRIEST_BOOK, 3, "1"), Ready(MAGE_BOOK, 5, "0")})
            .Creature(OfClass(CLERIC))
            .Live([](const COpcodeRun& run) {
                Memorize(run.sprite, PRIEST_BOOK, 3, "SPPR401", false);
                Memorize(run.sprite, MAGE_BOOK, 5, "SPWI601", false);
            }),
        Row("no book 2", {Added(OpcodeRecord(261, 7, 2, 1))}, {Ready(MAGE_BOOK, 0, "0"), Listed(261, 0)})
            .Live([](const COpcodeRun& run) { Memorize(run.sprite, MAGE_BOOK, 0, "SPWI101", false); }),
        Row("level 0 restores nothing", {Added(OpcodeRecord(261, 0, 0, 1))}, {Ready(MAGE_BOOK, 0, "0")})
            .Live([](const COpcodeRun& run) { Memorize(run.sprite, MAGE_BOOK, 0, "SPWI101", false); }),
        Row("a sorcerer gets a slot back", {Added(OpcodeRecord(261, 2, 0, 1))},
            {Ready(MAGE_BOOK, 1, "1010"), Ready(MAGE_BOOK, 0, "0")})
            .Creature(OfClass(SORCERER))
            .Live([](const COpcodeRun& run) {
                for (const char* name : {"SPWI201", "SPWI201", "SPWI202", "SPWI202"})
                    Memorize(run.sprite, MAGE_BOOK, 1, name, false);
                Memorize(run.sprite, MAGE_BOOK, 0, "SPWI101", false);
            }),
    });
}

// Mode 1 of 148 fires from the effect itself, which shows as a queued projectile. Neither case may
// queue an action: a point out of range ends in nothing at all, not in a cast put off until later.
TEST_F(CastOpcodes, CastingAtAPointAtOnceKeepsToTheSpellsRange) {
    // One ability of range 10 cells on projectile 5.
    CSpellFile file;
    file.type = WIZARD_SPELL;
    CSpellAbility ability;
    ability.range = 10;
    ability.projectile = 5;
    ability.target = 4;
    file.abilities = {ability};
    const std::vector<unsigned char> bytes = WriteSpell(file);
    Serve("SPPNT1H", SPELL_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const CPoint centre = Centre(CPoint(20, 20));
    struct Case {
        const char* name;
        CPoint point;
        size_t fired;
    };
    // The points lie 32 and 640 units to the right of the same centre. The same spell and mode are
    // used for both, so the distance is the one thing that can make the difference.
    for (const Case& c : {Case{"in range", CPoint(centre.x + 32, centre.y), 1},
                          Case{"out of range", CPoint(centre.x + 640, centre.y), 0}}) {
        DropMessages();
        CEffectRecordWriter record = WithResource(OpcodeRecord(148, 0, 1, 1), "SPPNT1H");
        record.TargetPoint(c.point.x, c.point.y);
        const COpcodeRun run = Run(Row(c.name, {Added(record)}, {}));
        EXPECT_EQ(Queued<CMessageFireProjectile>().size(), c.fired) << c.name;
        EXPECT_TRUE(Queued<CMessageInsertAction>().empty()) << c.name;
        run.sprite->RemoveFromArea();
        m_area->SortLists();
    }
}

} // namespace
