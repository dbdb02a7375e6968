// Charm, berserk, panic, morale, confusion and feeblemindedness; sleep, hold, stun, web, entangle,
// grease, time stop and the save-and-rest mark, as the opcode harness runs them on the creature
// writer's default creature (a human fighter, allegiance 2, general 1, 20 of 20 hit points).
#include "OpcodeHarness.h"

#include "effect/cgameeffect_mind.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"

#include <algorithm>

namespace {

using Charm = CGameEffectCharm;

// Default timing of CharmRecord, so a charm row that names no timing tests a charm that stays
// listed over several passes and leaves the base state alone.
constexpr uint32_t EQUIPED = CGameEffect::EFFECTTYPE_EQUIPED;

// Reads the allegiance in m_typeAI, the identity a charm changes while it is on the creature.
int64_t Side(const COpcodeRun& run) { return run.sprite->m_typeAI.m_enemyAlly; }
// Reads m_startTypeAI, the identity the creature falls back to when a charm ends. The rows expect
// a kind 0 charm to leave it at PC and a permanent one to overwrite it, so both sides have to be
// checked apart.
int64_t ResetSide(const COpcodeRun& run) { return run.sprite->m_startTypeAI.m_enemyAlly; }
// The number is captured by value because the check is read in RunRows, long after this call has
// returned. The same holds for the other check builders here.
COpcodeCheck Icon(int32_t icon, bool shown) {
    return Reads(
        "portrait icon " + std::to_string(icon),
        [icon](const COpcodeRun& run) -> int64_t { return run.sprite->IsOnPortraitIconList(icon) ? 1 : 0; },
        shown ? 1 : 0);
}
COpcodeCheck IconCount(int64_t count) {
    return Reads(
        "portrait icons", [](const COpcodeRun& run) -> int64_t { return run.sprite->m_portraitIcons.size(); }, count);
}
// Looks at the creature's own stored state and not the derived one, which is how a row tells a
// permanent change from one that lasts only while the effect is listed.
COpcodeCheck BaseState(uint32_t bits, bool set) {
    return Reads(
        "base state " + std::to_string(bits),
        [bits](const COpcodeRun& run) -> int64_t {
            // Counts as set only when every asked bit is there. With bits 0x21, a state of 0x20
            // gives 0x20, which differs from 0x21, so the check reads 0.
            return (run.sprite->m_baseStats.m_generalState & bits) == bits ? 1 : 0;
        },
        set ? 1 : 0);
}
// The getter's value is compared as it is with 1 or 0, so a state that came back as 2 would fail a
// row that expects it set.
COpcodeCheck SpellState(unsigned int state, bool set) {
    return Reads(
        "spell state " + std::to_string(state),
        [state](const COpcodeRun& run) -> int64_t { return run.sprite->m_derivedStats.GetSpellState(state); },
        set ? 1 : 0);
}

// The filter goes in the first parameter and is held against the creature's general; the kind goes
// in the second and picks the side, icon and line.
CEffectRecordWriter CharmRecord(int32_t filter, int32_t kind, uint32_t timing = EQUIPED) {
    return OpcodeRecord(Charm::OPCODE, filter, kind, timing);
}

// Fixture for the tests below. RunRows drives tables of rows, while Texts, SentCount, SentDuration
// and Visuals build checks that look at the message queue. Those are members because the queue is
// reached through the fixture, and they hold this, so they must not outlive the test.
class MindOpcodes : public COpcodeHarness {
  protected:
    // The base set-up comes first because m_game is used right after it. The text level of 0x8
    // lets the feedback lines through; with 0 the charm line is not queued, and rows that expect
    // one line of text would count none.
    void SetUp() override {
        COpcodeHarness::SetUp();
        m_game->m_options.m_nEffectTextLevel = 0x8;
    }

    // Each row on a quiet message queue: what a row checks of the messages is its own.
    void RunRows(const std::vector<COpcodeRow>& rows) {
        // The rows share one game and one area, so whatever a row leaves behind could change the
        // counts of the next one.
        for (const COpcodeRow& row : rows) {
            // Has to come before Run and not after it, since the checks below read the messages
            // that this very run queued.
            DropMessages();
            const COpcodeRun run = Run(row);
            // Checks run while the creature is still in the area and its messages are still
            // queued. EXPECT and not ASSERT, so one wrong value neither hides the row's other
            // checks nor skips the clean-up.
            for (const COpcodeCheck& check : row.expect)
                EXPECT_EQ(check.read(run), check.expected) << row.name << ": " << check.what;
            // The creature leaves only after its checks have read it. Creatures made outside the
            // rows, such as the charmers, are untouched and serve the whole table.
            run.sprite->RemoveFromArea();
            m_area->SortLists();
        }
    }

    // The queued feedback lines of that text.
    COpcodeCheck Texts(uint32_t text, int64_t count) {
        // A count of 0 is a real test too: it shows that the line was held back, as in the quiet
        // charm and the spared hold.
        return Reads(
            "lines of text " + std::to_string(text),
            [this, text](const COpcodeRun&) -> int64_t {
                // Held in a local so that begin and end belong to the same container; two separate
                // calls to Queued might not give that.
                const auto lines = Queued<CMessageDisplayTextRef>();
                return std::count_if(lines.begin(), lines.end(), [text](const CMessageDisplayTextRef* line) {
                    return line->m_textRef == static_cast<int32_t>(text);
                });
            },
            count);
    }
    // The queued effects sent to the creature: of that opcode, how many and the duration of the
    // last one (-1 for none).
    COpcodeCheck SentCount(int32_t opcode, int64_t count) {
        // Counts what was sent, not what is on the creature: a power word passes its result on as
        // a message, and the rows look for it here before the queue is delivered.
        return Reads(
            "effects of opcode " + std::to_string(opcode) + " sent",
            [this, opcode](const COpcodeRun&) -> int64_t {
                // A message may carry no effect, so the pointer is tested before its opcode is
                // read.
                const auto sent = Queued<CMessageAddEffect>();
                return std::count_if(sent.begin(), sent.end(), [opcode](const CMessageAddEffect* message) {
                    return message->m_effect != nullptr && message->m_effect->m_opcode == opcode;
                });
            },
            count);
    }
    // Pairs with SentCount: a row that must pin both the number and the length of the sent effects
    // uses the two together, as the sleep at 19 hit points does.
    COpcodeCheck SentDuration(int32_t opcode, int64_t duration) {
        return Reads(
            "duration of the sent opcode " + std::to_string(opcode),
            [this, opcode](const COpcodeRun&) -> int64_t {
                // No row expects -1, so a row that wants 48 fails plainly when nothing was sent.
                int64_t found = -1;
                for (const CMessageAddEffect* message : Queued<CMessageAddEffect>())
                    if (message->m_effect != nullptr && message->m_effect->m_opcode == opcode)
                        found = message->m_effect->m_duration;
                return found;
            },
            duration);
    }
    // Kind and value must both match. The rows use value 1 for a visual being shown and 0 for one
    // being ended, so starting a web and ending it are counted apart.
    COpcodeCheck Visuals(uint8_t kind, uint8_t value, int64_t count) {
        return Reads(
            "visual messages of kind " + std::to_string(kind) + " value " + std::to_string(value),
            [this, kind, value](const COpcodeRun&) -> int64_t {
                const auto sent = Queued<CMessageVisualEffect>();
                return std::count_if(sent.begin(), sent.end(), [kind, value](const CMessageVisualEffect* message) {
                    return message->m_kind == kind && message->m_value == value;
                });
            },
            count);
    }

    // A creature of that allegiance in the area, as the source of a charm.
    int32_t Charmer(uint8_t enemyAlly) { return Creature(CPoint(5, 5), enemyAlly)->m_id; }
};

// -- Charm ---------------------------------------------------------------------------------------

TEST_F(MindOpcodes, CharmChoosesTheSideByKindAndCharmer) {
    // Both charmers are made before the table and known by id, because a record names its source
    // by id. They stay in the area through all the rows.
    const int32_t hostile = Charmer(CAIObjectType::EA_ENEMY);
    const int32_t friendly = Charmer(CAIObjectType::EA_ALLY);
    // Filter 4 misses the default creature's general of 1, filter 1 meets it, and filter 0 lets it
    // through. Without a source, kinds 0 and 1 give EA_CHARMED and kinds 2 to 4 EA_CONTROLED. A
    // hostile charmer turns kind 0 into EA_CHARMEDPC and kind 2 into EA_ENEMY, while a friendly
    // one leaves kind 0 at EA_CHARMED.
    RunRows({
        Row("a general the creature lacks: nothing, every pass", {Added(CharmRecord(4, 0))},
            {Reads("side", Side, PC), State(CGameSprite::STATE_CHARMED, false), Listed(Charm::OPCODE, 1), IconCount(0)})
            .Passes(3),
        Row("its own general charms", {Added(CharmRecord(1, 0))},
            {Reads("side", Side, CAIObjectType::EA_CHARMED), State(CGameSprite::STATE_CHARMED, true)}),
        Row("no source, kind 0: charmed", {Added(CharmRecord(0, 0))},
            {Reads("side", Side, CAIObjectType::EA_CHARMED), Icon(Charm::ICON_CHARMED, true),
             Reads(
                 "live side", [](const COpcodeRun& r) -> int64_t { return r.sprite->m_liveTypeAI.m_enemyAlly; },
                 CAIObjectType::EA_CHARMED),
             Texts(Charm::TEXT_CHARMED, 1), Listed(Charm::OPCODE, 1)}),
        Row("no source, kind 1: charmed", {Added(CharmRecord(0, 1))}, {Reads("side", Side, CAIObjectType::EA_CHARMED)}),
        Row("no source, kind 2: controlled", {Added(CharmRecord(0, 2))},
            {Reads("side", Side, CAIObjectType::EA_CONTROLED), Icon(Charm::ICON_DOMINATED, true),
             Texts(Charm::TEXT_DOMINATED, 1)}),
        Row("no source, kind 3: controlled", {Added(CharmRecord(0, 3))},
            {Reads("side", Side, CAIObjectType::EA_CONTROLED)}),
        Row("no source, kind 4: controlled without icon", {Added(CharmRecord(0, 4))},
            {Reads("side", Side, CAIObjectType::EA_CONTROLED), IconCount(0), Texts(Charm::TEXT_CONTROLLED, 1)}),
        Row("a hostile charmer, kind 0: the hostile charmed", {AddedBy(CharmRecord(0, 0), hostile)},
            {Reads("side", Side, CAIObjectType::EA_CHARMEDPC)}),
        Row("a hostile charmer, kind 2: the enemy's", {AddedBy(CharmRecord(0, 2), hostile)},
            {Reads("side", Side, CAIObjectType::EA_ENEMY)}),
        Row("a friendly charmer, kind 0: charmed", {AddedBy(CharmRecord(0, 0), friendly)},
            {Reads("side", Side, CAIObjectType::EA_CHARMED)}),
        Row("1002: as kind 2, icon 43, no line", {Added(CharmRecord(0, 1002))},
            {Reads("side", Side, CAIObjectType::EA_CONTROLED), Icon(Charm::ICON_DOMINATED_QUIET, true),
             Icon(Charm::ICON_DOMINATED, false), Texts(Charm::TEXT_DOMINATED, 0)}),
        Row("kind 5: the thrull's charm", {Added(CharmRecord(0, 5))},
            {Reads("side", Side, CAIObjectType::EA_ENEMY), Active(CDerivedStats::OFFSET_THRULLCHARM, 1)}),
        Row("kind 9: the charmed bit alone", {Added(CharmRecord(0, 9))},
            {Reads("side", Side, PC), State(CGameSprite::STATE_CHARMED, true), IconCount(0)}),
        Row("permanent: the reset identity changes and the charm ends", {Added(CharmRecord(0, 0, PERMANENT))},
            {Reads("side", Side, CAIObjectType::EA_CHARMED), Reads("reset side", ResetSide, CAIObjectType::EA_CHARMED),
             Listed(Charm::OPCODE, 0), BaseState(CGameSprite::STATE_CHARMED, true)})
            .Passes(2),
        Row("kind 1 outside the party: it turns on its charmer afterwards", {AddedBy(CharmRecord(0, 1), friendly)},
            {Reads("side", Side, CAIObjectType::EA_CHARMED),
             Reads("reset side", ResetSide, CAIObjectType::EA_EVILCUTOFF)}),
        Row("kind 0: the reset identity stays", {AddedBy(CharmRecord(0, 0), friendly)},
            {Reads("reset side", ResetSide, PC)}),
    });
}

// The side depends on who the charmer is, so it must be settled once and kept. If it were worked
// out anew after the charmer left, a kind 0 charm would count as having no source and slip from
// EA_CHARMEDPC to EA_CHARMED.
TEST_F(MindOpcodes, CharmKeepsItsCharmerAfterTheCharmerIsGone) {
    // Kept as a pointer and not only an id, because the test takes this creature out of the area
    // itself.
    CGameSprite* hostile = Creature(CPoint(5, 5), CAIObjectType::EA_ENEMY);
    // A duration of 600 keeps the charm running through the later passes and the reload, so a
    // change of side could not come from the charm simply running out.
    COpcodeRow row = Row("charmed by a hostile", {AddedBy(CharmRecord(0, 0, TIMED).Duration(600), hostile->m_id)}, {});
    COpcodeRun run = Run(row);
    // The starting point: with the hostile charmer still there, the side is the one that only a
    // hostile source gives.
    EXPECT_EQ(run.sprite->m_typeAI.m_enemyAlly, CAIObjectType::EA_CHARMEDPC);
    // The charmer must be gone before the next pass, or that pass could still look it up and prove
    // nothing. The pointer is not used after this.
    hostile->RemoveFromArea();
    m_area->SortLists();
    // Two passes, so that a side kept for just one pass after the loss would still show.
    Pass(run.sprite);
    Pass(run.sprite);
    EXPECT_EQ(run.sprite->m_typeAI.m_enemyAlly, CAIObjectType::EA_CHARMEDPC);
    // The resolved side lives in the record, so the creature read back keeps it too.
    run.sprite = Reload(run.sprite);
    // run.sprite now names the creature that was read back. It gets a pass of its own before its
    // side is read, and the removal at the end acts on it.
    Pass(run.sprite);
    EXPECT_EQ(run.sprite->m_typeAI.m_enemyAlly, CAIObjectType::EA_CHARMEDPC);
    run.sprite->RemoveFromArea();
}

// A charm that is taken off leaves no trace, because kind 0 with this timing changes neither the
// reset identity nor the base state.
TEST_F(MindOpcodes, CharmEndsWithItsEffect) {
    COpcodeRun run = Run(Row("charmed", {Added(CharmRecord(0, 0))}, {}));
    // Without this the test could pass on a creature that was never charmed; as an ASSERT it stops
    // there.
    ASSERT_EQ(run.sprite->m_typeAI.m_enemyAlly, CAIObjectType::EA_CHARMED);
    // The charm is taken out of both effect lists, so the test does not depend on which of the two
    // its timing put it in.
    run.sprite->m_timedEffects.RemoveAllOfType(run.sprite, Charm::OPCODE, nullptr, -1, CResRef(), 0);
    run.sprite->m_equippedEffects.RemoveAllOfType(run.sprite, Charm::OPCODE, nullptr, -1, CResRef(), 0);
    // Side and state are read after a fresh pass, in which the charm no longer takes part.
    Pass(run.sprite);
    EXPECT_EQ(run.sprite->m_typeAI.m_enemyAlly, PC);
    EXPECT_EQ(run.sprite->m_derivedStats.GetGeneralState() & CGameSprite::STATE_CHARMED, 0u);
    run.sprite->RemoveFromArea();
}

TEST_F(MindOpcodes, CharmLinesFollowTheEffectTextOption) {
    // Overrides the level from SetUp. It must be set before the rows run, since the line is either
    // queued or held back during the run itself.
    m_game->m_options.m_nEffectTextLevel = 0;
    RunRows({Row("no effect lines", {Added(CharmRecord(0, 0))}, {Texts(Charm::TEXT_CHARMED, 0)})});
}

// -- Berserk, panic, morale, confusion, feeblemindedness ----------------------------------------

TEST_F(MindOpcodes, BerserkPanicMoraleConfusionAndFeeblemindedness) {
    // Shared by the rows on berserk creatures. It stands first in their effect lists, so the
    // creature is already berserk when the panic or morale break is applied.
    const auto berserk = OpcodeRecord(CGameEffectBerserk::OPCODE, 0, 0);
    // For morale break the second parameter picks the sum: 0 adds, 1 sets, 2 takes a percentage.
    // Set 50 ends at 20 in the active stats, while add 30 stays 30 in the bonus. Permanent ones
    // write the base: 5 + 7 = 12, and 200 % of 8 = 16. Berserk stage 1 gives 20 + 15 = 35 hit
    // points after three passes, not 65, so its bonus is given once.
    RunRows({
        Row("berserk: the bit, nothing more", {FromFile(berserk)},
            {State(CGameSprite::STATE_BERSERK, true), SpellState(CGameEffectBerserk::SPLSTATE_BERSERK, false),
             Active(CDerivedStats::OFFSET_BERSERKSTAGE2, 0)}),
        Row("full berserk: spell state 33 and the second stage",
            {FromFile(OpcodeRecord(CGameEffectBerserk::OPCODE, 0, 1))},
            {State(CGameSprite::STATE_BERSERK, true), SpellState(CGameEffectBerserk::SPLSTATE_BERSERK, true),
             Active(CDerivedStats::OFFSET_BERSERKSTAGE2, 1), Listed(CGameEffectBerserk::OPCODE, 1)}),
        Row("permanent berserk: the base bit, and it ends",
            {FromFile(OpcodeRecord(CGameEffectBerserk::OPCODE, 0, 0, PERMANENT))},
            {BaseState(CGameSprite::STATE_BERSERK, true), Listed(CGameEffectBerserk::OPCODE, 0)}),
        Row("check for berserk takes the second parameter",
            {FromFile(OpcodeRecord(CGameEffectCheckForBerserk::OPCODE, 0, 3))},
            {Active(CDerivedStats::OFFSET_CHECKFORBERSERK, 3)}),
        Row("panic", {FromFile(OpcodeRecord(CGameEffectPanic::OPCODE, 0, 0))},
            {State(CGameSprite::STATE_PANIC, true), BaseState(CGameSprite::STATE_PANIC, false)}),
        Row("permanent panic: the base bit, a second cycle",
            {FromFile(OpcodeRecord(CGameEffectPanic::OPCODE, 0, 0, PERMANENT))},
            {State(CGameSprite::STATE_PANIC, true), BaseState(CGameSprite::STATE_PANIC, true),
             Listed(CGameEffectPanic::OPCODE, 0), Cycles(2)}),
        Row("panic on a berserk creature: nothing", {FromFile(berserk), FromFile(OpcodeRecord(24, 0, 0))},
            {State(CGameSprite::STATE_PANIC, false)})
            .Passes(2),
        Row("morale break set 50: 20", {FromFile(OpcodeRecord(CGameEffectMoraleBreak::OPCODE, 50, 1))},
            {Active(CDerivedStats::OFFSET_MORALEBREAK, 20)}),
        Row("morale break add 30: unlimited in the bonus",
            {FromFile(OpcodeRecord(CGameEffectMoraleBreak::OPCODE, 30, 0))},
            {Bonus(CDerivedStats::OFFSET_MORALEBREAK, 30)}),
        Row("permanent morale break add 7 on 5: base 12",
            {FromFile(OpcodeRecord(CGameEffectMoraleBreak::OPCODE, 7, 0, PERMANENT))},
            {BaseU8(0x240, 12), Listed(CGameEffectMoraleBreak::OPCODE, 0)})
            .Creature([](CCreatureWriter& w) { w.m_header.m_stats.m_moraleBreak = 5; }),
        Row("permanent morale break 200 % of 8: 16",
            {FromFile(OpcodeRecord(CGameEffectMoraleBreak::OPCODE, 200, 2, PERMANENT))}, {BaseU8(0x240, 16)})
            .Creature([](CCreatureWriter& w) { w.m_header.m_stats.m_moraleBreak = 8; }),
        Row("morale break on a berserk creature: nothing",
            {FromFile(berserk), FromFile(OpcodeRecord(CGameEffectMoraleBreak::OPCODE, 50, 1))},
            {Active(CDerivedStats::OFFSET_MORALEBREAK, 5)})
            .Creature([](CCreatureWriter& w) { w.m_header.m_stats.m_moraleBreak = 5; })
            .Passes(2),
        Row("confusion", {FromFile(OpcodeRecord(CGameEffectConfusion::OPCODE, 0, 0))},
            {State(0x80000000u, true), BaseState(0x80000000u, false), Listed(CGameEffectConfusion::OPCODE, 1)}),
        Row("permanent confusion: the base bit, and it ends",
            {FromFile(OpcodeRecord(CGameEffectConfusion::OPCODE, 0, 0, PERMANENT))},
            {BaseState(0x80000000u, true), Listed(CGameEffectConfusion::OPCODE, 0)}),
        Row("feeblemindedness, even permanent: intelligence 3 while it lasts",
            {FromFile(OpcodeRecord(CGameEffectFeebleMindedness::OPCODE, 0, 0, PERMANENT))},
            {State(CGameEffectFeebleMindedness::STATE_FEEBLEMINDED, true), Active(CDerivedStats::OFFSET_INT, 3),
             BaseU8(0x23A, 10), Listed(CGameEffectFeebleMindedness::OPCODE, 1)}),
        Row("berserk stage 1: 15 more hit points once, however many passes",
            {Added(OpcodeRecord(246, 0, 1, TIMED).Duration(100))}, {HitPoints(35), Icon(4, true)})
            .Passes(3),
        Row("berserk stage 2: berserk, and its stage the second parameter", {FromFile(OpcodeRecord(247, 0, 1))},
            {State(CGameSprite::STATE_BERSERK, true), Active(CDerivedStats::OFFSET_BERSERKSTAGE2, 1)}),
    });
}

// -- Sleep, power words ----------------------------------------------------------------------------

TEST_F(MindOpcodes, SleepPutsTheCreatureDownAndSchedulesItsWaking) {
    // State 0x21 is the bits 0x20 and 0x1 together. A special of 20 replaces the usual sleep icon
    // with icon 20. The second parameter chooses between two spell states: 0 sets the one for not
    // lying down, 1 the sleep one. Three passes must still leave a single wake-up listed, and a
    // permanent sleep schedules none.
    RunRows({
        Row("sleep with special 20",
            {Added(OpcodeRecord(CGameEffectSleep::OPCODE, 0, 0, TIMED).Duration(60).Special(20))},
            {State(0x21, true), BaseState(0x1, false), Icon(20, true), Icon(CGameEffectSleep::ICON_SLEEP, false),
             SpellState(CGameEffectSleep::SPLSTATE_NO_LYING_DOWN, true),
             SpellState(CGameEffectSleep::SPLSTATE_SLEEP, false),
             Reads(
                 "sequence", [](const COpcodeRun& r) -> int64_t { return r.sprite->m_nSequence; },
                 CGameSprite::SEQ_SLEEP),
             Reads(
                 "spell disturbed", [](const COpcodeRun& r) -> int64_t { return r.sprite->m_bDisturbed; }, 1),
             Listed(CGameEffectSleep::OPCODE_SEQUENCE, 1),
             Field(CGameEffectSleep::OPCODE_SEQUENCE, &CGameEffectBase::m_param2, "sequence", CGameSprite::SEQ_AWAKE),
             Reads(
                 "ticks to the wake-up",
                 [this](const COpcodeRun& r) -> int64_t {
                     // Field builds a check, and its read is called at once just to fetch the
                     // value, so the empty label and the expected 0 go unused. The duration listed
                     // is a point in game time; less the current time it leaves 60 seconds of 15
                     // ticks, or 900.
                     return Field(CGameEffectSleep::OPCODE_SEQUENCE, &CGameEffectBase::m_duration, "", 0).read(r) -
                            m_game->m_worldTimer.m_gameTime;
                 },
                 60 * 15)}),
        Row("the wake-up is scheduled once", {Added(OpcodeRecord(CGameEffectSleep::OPCODE, 0, 1, TIMED).Duration(60))},
            {Listed(CGameEffectSleep::OPCODE_SEQUENCE, 1), Icon(CGameEffectSleep::ICON_SLEEP, true),
             SpellState(CGameEffectSleep::SPLSTATE_SLEEP, true)})
            .Passes(3),
        Row("permanent sleep: the base bits, ended, no wake-up",
            {FromFile(OpcodeRecord(CGameEffectSleep::OPCODE, 0, 0, PERMANENT))},
            {BaseState(0x21, true), Listed(CGameEffectSleep::OPCODE, 0), Listed(CGameEffectSleep::OPCODE_SEQUENCE, 0)}),
    });
}

// The hit points decide how many dice are thrown, or whether the word works at all, so the rows
// sit on the limits. Whatever the outcome, the power word itself is gone from the creature
// afterwards.
TEST_F(MindOpcodes, PowerWordsByHitPoints) {
    // Returns a callback for the creature writer. The inner lambda copies hp, because it runs only
    // when the row does.
    const auto points = [](int16_t hp) {
        return [hp](CCreatureWriter& w) {
            w.m_header.m_stats.m_hitPoints = hp;
            // Raised to 100 so that each tested value, up to 90, fits under the creature's
            // maximum.
            w.m_header.m_stats.m_maxHitPointsBase = 100;
        };
    };
    // Every die shows its lowest face before luck: four dice of 1 + 1, two of 1 + 2, one of 1 + 3.
    UseRandom(0);
    // Opcode 210 in the checks is this power word and 45 the stun it sends, which is why one is
    // looked for on the creature and the other in the queue.
    const auto stun = Added(OpcodeRecord(CGameEffectPowerWordStun::OPCODE, 0, 0, PERMANENT));
    // Second parameter 1 and special 7 are there to be found again in the sleep that is sent.
    const auto sleep = Added(OpcodeRecord(CGameEffectPowerWordSleep::OPCODE, 0, 1, PERMANENT).Special(7));
    // The length sent is 6 times the dice total. At 29 hit points four dice of 2 make 8, so 48; at
    // 30 two dice of 3 make 6, so 36; at 60 one die of 4 gives 24; at 90 nothing is sent. The
    // sleep works at 19 and fails at 20, and its 30 does not depend on dice.
    RunRows({
        Row("stun at 29: four dice", {stun},
            {SentDuration(45, 6 * 8), Texts(CGameEffectPowerWordStun::TEXT_STUNNED, 1), Listed(210, 0)})
            .Creature(points(29)),
        Row("stun at 30: two dice", {stun}, {SentDuration(45, 6 * 6)}).Creature(points(30)),
        Row("stun at 60: one die", {stun}, {SentDuration(45, 6 * 4)}).Creature(points(60)),
        Row("stun at 90: nothing but the end", {stun},
            {SentCount(45, 0), Texts(CGameEffectPowerWordStun::TEXT_STUNNED, 0), Listed(210, 0)})
            .Creature(points(90)),
        Row("sleep at 19: a 30-second sleep", {sleep},
            {SentCount(39, 1), SentDuration(39, 30), Listed(217, 0),
             Reads(
                 "the sleep's special and second parameter",
                 [this](const COpcodeRun&) -> int64_t {
                     const CGameEffect* e = Queued<CMessageAddEffect>().front()->m_effect;
                     // Packs two values into one number for a single check: 7 * 10 + 1 = 71. This
                     // stays unambiguous as long as the second parameter is below 10.
                     return e->m_special * 10 + e->m_param2;
                 },
                 71)})
            .Creature(points(19)),
        Row("sleep at 20: nothing", {sleep}, {SentCount(39, 0), Listed(217, 0)}).Creature(points(20)),
    });
}

// The default creature has 20 hit points, so it falls in the group of four dice. Without luck
// these make 8 and a stun of 48, as in the row at 29 hit points.
TEST_F(MindOpcodes, PowerWordStunLuckWeightsEveryDie) {
    UseRandom(0);
    // Luck 2 lowers the weight of each of four dice from 1 to -1: every die shows 1.
    const COpcodeRun run =
        Run(Row("lucky", {Added(OpcodeRecord(CGameEffectPowerWordStun::OPCODE, 0, 0, PERMANENT))}, {})
                .Creature([](CCreatureWriter& w) { w.m_header.m_stats.m_luck = 2; }));
    // Stops the test when nothing was sent, since back on an empty container is undefined.
    ASSERT_FALSE(Queued<CMessageAddEffect>().empty());
    // Four dice showing 1 make 4, so 24, half of what the same throw gives without luck.
    EXPECT_EQ(Queued<CMessageAddEffect>().back()->m_effect->m_duration, 6 * 4);
    run.sprite->RemoveFromArea();
}

// -- Holds, stun ---------------------------------------------------------------------------------

TEST_F(MindOpcodes, HoldsByTheirTargetFilter) {
    // Gives the creature an alignment byte, whose two hex digits the hold compares separately.
    const auto alignment = [](uint8_t value) {
        return [value](CCreatureWriter& w) { w.m_header.m_identity.m_alignment = value; };
    };
    // The value goes in the first parameter and the test in the second, which says what trait of
    // the creature the value is compared with.
    const auto hold = [](int32_t opcode, int32_t value, int32_t test) {
        return FromFile(OpcodeRecord(opcode, value, test));
    };
    // Both checks read the same stat and are shared by the rows: held wants 1, free wants 0.
    const COpcodeCheck held = Active(CDerivedStats::OFFSET_HELD, 1);
    const COpcodeCheck free = Active(CDerivedStats::OFFSET_HELD, 0);
    // Test 2 compares allegiance, 4 race, 5 class, 8 alignment and 9 kit. In an alignment value a
    // digit of 0 matches anything: 0x20 takes 0x21 but not 0x11, and 1 takes 0x31, while 0x12 has
    // both digits set and so spares 0x22. Test 12 shows where the opcodes differ: 109 holds the
    // creature, 175 does not.
    RunRows({
        Row("hold 12 holds anyone", {hold(109, 77, 12)}, {held, State(0x20, true), IconCount(0)}),
        Row("hold spell 12 holds no one", {hold(175, 77, 12)}, {free, State(0x20, false)}),
        Row("hold spell by race 1", {hold(175, 1, 4)}, {held, Icon(CGameEffectHoldCreatureSpell::ICON_HELD, true)}),
        Row("hold spell by race 2", {hold(175, 2, 4)}, {free}),
        Row("hold spell by allegiance 0: anyone", {hold(185, 0, 2)}, {held}),
        Row("hold spell by class fighter", {hold(175, 2, 5)}, {held}),
        Row("hold spell by class mage", {hold(175, 1, 5)}, {free}),
        Row("hold by alignment 0x20 holds 0x21", {hold(109, 0x20, 8)}, {held}).Creature(alignment(0x21)),
        Row("hold by alignment 0x20 spares 0x11", {hold(109, 0x20, 8)}, {free}).Creature(alignment(0x11)),
        Row("hold by alignment 1 holds 0x31", {hold(109, 1, 8)}, {held}).Creature(alignment(0x31)),
        Row("hold by alignment 0x12 holds 0x12 only", {hold(109, 0x12, 8)}, {free}).Creature(alignment(0x22)),
        Row("hold by kit", {hold(109, 0x40010002, 9)}, {held}).Creature([](CCreatureWriter& w) {
            // The kit is stored in two halves and compared as one number: 0x4001 in the high half
            // and 0x0002 in the low half make 0x40010002.
            w.m_header.m_stats.m_kitHigh = 0x4001;
            w.m_header.m_stats.m_kitLow = 0x0002;
        }),
        Row("hold on the dead: nothing", {hold(109, 0, 0)}, {free}).Creature([](CCreatureWriter& w) {
            // Written into the creature before it is loaded, so it is already dead when the hold
            // is first applied.
            w.m_header.m_stats.m_generalState = CGameSprite::STATE_DEAD;
        }),
        Row("hold with special outside the party: a statue", {FromFile(OpcodeRecord(109, 0, 0).Special(1))},
            {State(0xA0, true), free,
             Reads(
                 "animate flag", [](const COpcodeRun& r) -> int64_t { return r.sprite->m_bAnimateFlag; }, 0)}),
    });
}

// The line belongs to the creature being held, not to the spell arriving: race 1 fits the default
// human and queues it, race 3 does not.
TEST_F(MindOpcodes, HoldSpellLineOnlyForCreaturesItHolds) {
    RunRows({
        Row("held: the line", {Added(OpcodeRecord(175, 1, 4))}, {Texts(CGameEffectHoldCreatureSpell::TEXT_HELD, 1)}),
        Row("spared: no line", {Added(OpcodeRecord(175, 3, 4))}, {Texts(CGameEffectHoldCreatureSpell::TEXT_HELD, 0)}),
    });
}

// State 0x28 joins 0x20, the bit the holds set, with the stun's own 0x8, and only 0x8 goes into
// the base when the stun is permanent. Unlike permanent panic, berserk or confusion, a permanent
// stun stays listed, so a change that ends it after writing the base breaks the second row.
TEST_F(MindOpcodes, Stun) {
    RunRows({
        Row("stun", {FromFile(OpcodeRecord(CGameEffectStun::OPCODE, 0, 0))},
            {State(0x28, true), Active(CDerivedStats::OFFSET_HELD, 1), Icon(CGameEffectStun::ICON_STUNNED, true),
             BaseState(0x8, false)}),
        Row("permanent stun: the base bit, and it stays",
            {FromFile(OpcodeRecord(CGameEffectStun::OPCODE, 0, 0, PERMANENT))},
            {BaseState(0x8, true), Listed(CGameEffectStun::OPCODE, 1)}),
        Row("stun on a creature dead before the pass: nothing", {FromFile(OpcodeRecord(CGameEffectStun::OPCODE, 0, 0))},
            {State(0x28, false), Active(CDerivedStats::OFFSET_HELD, 0), Icon(CGameEffectStun::ICON_STUNNED, false)})
            .Creature([](CCreatureWriter& w) { w.m_header.m_stats.m_generalState = CGameSprite::STATE_DEAD; })
            .Passes(2),
        Row("pause caster", {FromFile(OpcodeRecord(CGameEffectPauseCaster::OPCODE, 0, 0))},
            {Active(CDerivedStats::OFFSET_CASTERHOLD, 1)}),
    });
}

// -- Web, entangle, grease -------------------------------------------------------------------------

TEST_F(MindOpcodes, WebEntangleAndGrease) {
    // Entangle and grease cancel each other, and the later one in the list wins. It clears the
    // other's stat and sends that visual's end, with value 0, on each pass, hence 2 messages after
    // two passes. A web sends its visual only if it brings no resource of its own and none is
    // playing; with a resource it adds an overlay to the creature instead.
    RunRows({
        Row("web shows its visual", {FromFile(OpcodeRecord(CGameEffectWebHold::OPCODE, 0, 0))},
            {State(0x20, true), Active(CDerivedStats::OFFSET_WEB, 1), Active(CDerivedStats::OFFSET_HELD, 1),
             Visuals(CMessageVisualEffect::WEB_HOLD, 1, 1)}),
        Row("web with its own visual sends none",
            {FromFile(OpcodeRecord(CGameEffectWebHold::OPCODE, 0, 1).Resource("SPWEB"))},
            {Visuals(CMessageVisualEffect::WEB_HOLD, 1, 0),
             Reads(
                 "overlay", [](const COpcodeRun& r) -> int64_t { return r.sprite->m_stateOverlays.size(); }, 1)}),
        Row("web already shown sends no second visual", {FromFile(OpcodeRecord(CGameEffectWebHold::OPCODE, 0, 0))},
            {Visuals(CMessageVisualEffect::WEB_HOLD, 1, 0)})
            .Live([](COpcodeRun& r) { r.sprite->m_stateVisualPlaying[CMessageVisualEffect::WEB_HOLD] = 1; }),
        Row("entangle on a greased creature ends the grease on every pass",
            {FromFile(OpcodeRecord(CGameEffectGreasePool::OPCODE, 0, 0)),
             FromFile(OpcodeRecord(CGameEffectEntangle::OPCODE, 0, 0))},
            {Active(CDerivedStats::OFFSET_GREASE, 0), Active(CDerivedStats::OFFSET_ENTANGLE, 1),
             Visuals(CMessageVisualEffect::GREASE_POOL, 0, 2), Visuals(CMessageVisualEffect::ENTANGLE, 1, 2)})
            .Passes(2),
        Row("grease after entangle: the mirror",
            {FromFile(OpcodeRecord(CGameEffectEntangle::OPCODE, 0, 0)),
             FromFile(OpcodeRecord(CGameEffectGreasePool::OPCODE, 0, 0))},
            {Active(CDerivedStats::OFFSET_GREASE, 1), Active(CDerivedStats::OFFSET_ENTANGLE, 0),
             Visuals(CMessageVisualEffect::ENTANGLE, 0, 1)}),
    });
}

// -- Time stop -------------------------------------------------------------------------------------

TEST_F(MindOpcodes, TimeStopStopsTimeForTheRestOfItsDuration) {
    // This test calls Run directly and not through RunRows, so it has to empty the queue itself
    // for the count of one message below to mean anything.
    DropMessages();
    const COpcodeRun run =
        Run(Row("time stop", {Added(OpcodeRecord(CGameEffectTimeStop::OPCODE, 0, 0, TIMED).Duration(3))}, {}));
    const auto stops = Queued<CMessageSetTimeStop>();
    // Must hold before front is used, and also shows that the effect announces the stop just once.
    ASSERT_EQ(stops.size(), 1u);
    // The duration of 3 seconds is sent as ticks, 15 to the second, so 45.
    EXPECT_EQ(stops.front()->m_ticks, 3 * 15);
    EXPECT_EQ(stops.front()->m_targetId, run.sprite->m_id);
    // Up to here the stop exists only as a queued message. Delivering it is what sets the game's
    // counter and caster, which the next two checks read.
    Pump();
    EXPECT_EQ(m_game->m_nTimeStop, 3 * 15);
    EXPECT_EQ(m_game->m_timeStopCasterId, run.sprite->m_id);
    // Undoes by hand the stop that the delivery has just started, so that time is running again
    // when the creature is removed.
    m_game->m_nTimeStop = 0;
    run.sprite->RemoveFromArea();
}

// Writes a message to bytes and reads it back, and pins the length, since both ends of a
// connection must agree on it.
TEST_F(MindOpcodes, TimeStopWireFormIsExact) {
    CMessageSetTimeStop message(45, -1, -1);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    // Sets data to a buffer it allocates and length to its size; the caller owns the buffer and
    // frees it below.
    message.MarshalMessage(&data, &length);
    ASSERT_EQ(length, CMessageSetTimeStop::WIRE_LENGTH);
    // Starts at 0 ticks, so the 45 found afterwards can only have come from the bytes.
    CMessageSetTimeStop read(0, -1, -1);
    EXPECT_TRUE(read.UnmarshalMessage(data, length, 0));
    EXPECT_EQ(read.m_ticks, 45);
    // One byte too few must be refused and not read past the end.
    EXPECT_FALSE(read.UnmarshalMessage(data, length - 1, 0));
    // Freed last, as both reads above use the buffer, and with the array form that matches how it
    // was allocated.
    delete[] data;
}

// -- The save and rest mark ------------------------------------------------------------------------

TEST_F(MindOpcodes, CannotSaveOrRestNamesTheFirstMarkThatForbids) {
    // One question put to a creature with a given list of marks. saving tells whether saving or
    // resting is asked about, and reason is the text number expected when the answer is no.
    struct Case {
        const char* name;
        // The first number says what is forbidden: 0 resting, 1 saving, 2 both. The second is the
        // reason to show, with -1 standing for the default text of the action asked about.
        std::vector<std::pair<int32_t, int32_t>> marks; // param2, param1
        bool saving;
        bool forbidden;
        uint32_t reason;
    };
    // In the last case the mark for both stands first with reason 5, yet the answer is 6: a mark
    // for the very action asked about goes before a general one, whatever their order in the list.
    const std::vector<Case> cases = {
        {"no mark", {}, true, false, 0},
        {"no saving, saving asked", {{1, 123}}, true, true, 123},
        {"no saving, resting asked", {{1, 123}}, false, false, 0},
        {"no resting, default reason", {{0, -1}}, false, true, CGameEffectCannotSaveOrRest::TEXT_NO_RESTING},
        {"neither, default reason", {{2, -1}}, true, true, CGameEffectCannotSaveOrRest::TEXT_NO_SAVING},
        {"the action's own mark before neither", {{2, 5}, {1, 6}}, true, true, 6},
    };
    for (const Case& c : cases) {
        // A new creature for each case, so that marks do not pile up from one to the next.
        CGameSprite* sprite = Creature(CPoint(8, 8));
        for (const auto& [param2, param1] : c.marks) {
            // Handed to the creature's effect list below and not deleted here.
            auto* mark = new CGameEffectCannotSaveOrRest();
            // Filled in by hand because the mark is not built from a record as in the other tests.
            mark->m_opcode = CGameEffectCannotSaveOrRest::OPCODE;
            mark->m_param2 = param2;
            mark->m_param1 = param1;
            // Added at the end, so the list keeps the order in which the case names its marks; the
            // last case depends on that.
            sprite->m_timedEffects.AddTail(mark);
        }
        uint32_t reason = 0;
        // Asked straight from the list without a pass in between, so the answer rests on the marks
        // themselves and not on derived stats.
        EXPECT_EQ(CGameEffectCannotSaveOrRest::Forbids(*sprite, c.saving, reason), c.forbidden) << c.name;
        // The reason is compared only for a refusal; what it holds after a yes is left open.
        if (c.forbidden) {
            EXPECT_EQ(reason, c.reason) << c.name;
        }
        sprite->RemoveFromArea();
    }
}

} // namespace
