// The senses and visibility condition opcodes as the opcode harness runs them.
#include "ColorRecordingAnimation.h"
#include "OpcodeHarness.h"

#include "effect/cgameeffect_persistent.h"
#include "effect/cgameeffect_senses.h"
#include "net/cmessagecreature.h"

namespace {

constexpr uint32_t BLIND = CGameEffectBlindness::STATE_BLIND;
// An effect's m_duration is an end time on this clock, so an effect with 200 ticks left holds 300.
constexpr int32_t NOW = 100; // the world's game time

// The scripted draws lie outside the fixture so that the free function NextDraw, installed as the
// random source, can reach them. g_drawn is the index of the next one.
std::vector<int> g_draws;
size_t g_drawn = 0;
// Once the script runs out each draw is 0, so a row that does not care about chance can pass no
// script.
int NextDraw() { return g_drawn < g_draws.size() ? g_draws[g_drawn++] : 0; }

// Tests describe a creature, its effects and the expected readings as a row, and the harness runs
// it. Fresh or a similar hook in the row's live member prepares the running creature, and the
// checks then read the sprite or the queued messages.
class SensesOpcodes : public COpcodeHarness {
  protected:
    void SetUp() override {
        COpcodeHarness::SetUp();
        // Installed after the base SetUp, so the scripted source has the last word.
        CGameSprite::RANDOM = NextDraw;
    }
    // The creature draws with an animation that records its colour calls; the random draws are
    // scripted and the messages of earlier rows dropped.
    std::function<void(COpcodeRun&)> Fresh(std::vector<int> draws = {}, int32_t luck = 0) {
        // The hook runs later, when the row has its creature, so the script and the luck are
        // captured by value. It captures the fixture as well, to reach DropMessages.
        return [this, draws, luck](COpcodeRun& run) {
            // The sprite's old animation is deleted here because the pointer is overwritten on the
            // next step.
            delete run.sprite->m_animation;
            run.sprite->m_animation = new CColorRecordingAnimation(true);
            g_draws = draws;
            // Without this reset a row would go on where the previous row's draws had stopped.
            g_drawn = 0;
            // Luck goes into the temporary stats, and a row that gives none gets 0.
            run.sprite->m_tempStats.SetAtOffset(CDerivedStats::OFFSET_LUCK, luck);
            DropMessages();
        };
    }
    static CColorRecordingAnimation* Recorded(const COpcodeRun& run) {
        // The casts are unchecked and hold only for a run whose hook was Fresh, which put the
        // recording animation in place.
        return static_cast<CColorRecordingAnimation*>(static_cast<CGameAnimationType*>(run.sprite->m_animation));
    }
    // The visual messages queued for the kind with the value.
    COpcodeCheck Visual(uint8_t kind, uint8_t value, int64_t expected) {
        // The kind and the value go into the check's name so that a failing row says which visual
        // was missing. The count is taken when the check is read, not when the row is built.
        return Reads(
            "visual " + std::to_string(kind) + " value " + std::to_string(value),
            [this, kind, value](const COpcodeRun&) -> int64_t {
                int64_t count = 0;
                // The target is not compared: a message to whichever creature counts, which is why
                // Fresh empties the queue first.
                for (const CMessageVisualEffect* message : Queued<CMessageVisualEffect>())
                    count += message->m_kind == kind && message->m_value == value ? 1 : 0;
                return count;
            },
            expected);
    }
    static COpcodeCheck Base(uint32_t bits, bool set) {
        return Reads(
            "base state bits " + std::to_string(bits),
            [bits](const COpcodeRun& run) -> int64_t {
                // True only when all the bits of the mask are set. Expecting false for a mask of
                // several bits therefore says just that they are not all set.
                return (run.sprite->m_baseStats.m_generalState & bits) == bits ? 1 : 0;
            },
            set ? 1 : 0);
    }
    // The ticks the first listed blindness has left.
    static COpcodeCheck BlindTicks(int64_t expected) {
        return Reads(
            "blindness ticks left",
            [](const COpcodeRun& run) -> int64_t {
                // GetNext returns the current entry and moves pos on, so the loop needs no step of
                // its own.
                for (POSITION pos = run.sprite->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
                    const CGameEffect* effect = run.sprite->m_timedEffects.GetNext(pos);
                    if (effect->m_opcode == CGameEffectBlindness::OPCODE) return effect->m_duration - NOW;
                }
                // No tick count can equal this, so a row expecting a duration fails when no
                // blindness is listed.
                return INT64_MIN;
            },
            expected);
    }
    // The mirror-image run sent to the creature: its images, or -1 when none was sent.
    int64_t SentImages() {
        // Only the first run found is reported, so a test that sends several must drop the
        // messages in between.
        for (const CMessageAddEffect* message : Queued<CMessageAddEffect>())
            if (message->m_effect != nullptr && message->m_effect->m_opcode == CGameEffectMirrorImageRun::OPCODE)
                return message->m_effect->m_param1;
        // Kept apart from 0, because a run of no images can really be sent.
        return -1;
    }
};

// Takes the row by value and hands it back, so a hook can be attached inside a table's initialiser
// list.
COpcodeRow With(COpcodeRow row, std::function<void(COpcodeRun&)> live) {
    row.live = std::move(live);
    return row;
}

std::function<void(CCreatureWriter&)> Fighter() {
    // Round starting values for the blindness rows: a worsening of 4 turns THAC0 20 into 24 and
    // armour class 10 into 14.
    return [](CCreatureWriter& w) {
        w.m_header.m_stats.m_thac0 = 20;
        w.m_header.m_stats.m_armorClass = 10;
        w.m_header.m_stats.m_armorClassEffective = 10;
    };
}
COpcodeCheck NaturalArmorClass(int64_t expected) {
    return Reads(
        "natural armour class", [](const COpcodeRun& run) -> int64_t { return run.sprite->m_baseStats.m_armorClass; },
        expected);
}
std::function<void(CCreatureWriter&)> DeadCreature() {
    // The dead bit is written into the creature record itself, so no death effect has to run and
    // add messages or variables of its own.
    return [](CCreatureWriter& w) { w.m_header.m_stats.m_generalState = CGameSprite::STATE_DEAD; };
}

CEffectRecordWriter Blindness(uint32_t timing = CGameEffect::EFFECTTYPE_EQUIPED) {
    // The default timing is that of worn equipment; the permanent rows pass their own.
    return OpcodeRecord(CGameEffectBlindness::OPCODE, 0, 0, timing);
}
// Blindness for a duration of count dice of sides.
CEffectRecordWriter BlindnessFor(int32_t count, int32_t sides) {
    // Packs the dice into one parameter, the count in the low 16 bits and the sides above them:
    // 2d6 is 2 + 6 * 65536 = 393218. The shift binds tighter than the or, so no brackets are
    // needed. The record's own duration of 5 does not show in the results, as the roll replaces
    // it.
    return OpcodeRecord(CGameEffectBlindness::OPCODE, count | sides << 16, 1, TIMED).Duration(5);
}

// Two blindnesses both stay listed but worsen the numbers by 4 and not by 8. A permanent one
// writes the base and leaves the list, which is why a second pass still reads 24 and not 28.
TEST_F(SensesOpcodes, BlindnessCountsOnceAPassAndRollsItsDuration) {
    // A draw counts from 0 and each point is worth 100 ticks. Two draws of 0 make 1 + 1 = 2, or
    // 200 ticks; two draws of 5 make 6 + 6 = 12, or 1200. Luck 3 takes 3 off each die, so 3 + 3 =
    // 6 gives 600. Scripts of 64 draws are longer than the dice need, so they cannot run out into
    // zeros.
    RunTable({
        With(
            Row("two blindnesses worsen THAC0 and armour class by 4", {FromFile(Blindness()), FromFile(Blindness())},
                {Active(CDerivedStats::OFFSET_THAC0, 24), Active(CDerivedStats::OFFSET_ARMORCLASS, 14),
                 State(BLIND, true),
                 Reads(
                     "icon 8", [](const COpcodeRun& run) -> int64_t { return run.sprite->IsOnPortraitIconList(8); }, 1),
                 Listed(CGameEffectBlindness::OPCODE, 2)})
                .Creature(Fighter()),
            Fresh()),
        With(Row("permanent blindness writes the base once and ends", {FromFile(Blindness(PERMANENT))},
                 {BaseS8(0x52, 24), NaturalArmorClass(14), Active(CDerivedStats::OFFSET_THAC0, 24),
                  Active(CDerivedStats::OFFSET_ARMORCLASS, 14), Base(BLIND, true),
                  Listed(CGameEffectBlindness::OPCODE, 0)})
                 .Creature(Fighter()),
             Fresh()),
        With(Row("the next pass keeps the base THAC0 and blindness", {FromFile(Blindness(PERMANENT))},
                 {BaseS8(0x52, 24), NaturalArmorClass(14), Active(CDerivedStats::OFFSET_THAC0, 24), State(BLIND, true)})
                 .Creature(Fighter())
                 .Passes(2),
             Fresh()),
        With(Row("2d6 at the lowest draws lasts 200 ticks", {Added(BlindnessFor(2, 6))},
                 {BlindTicks(200), Listed(CGameEffectBlindness::OPCODE, 1), State(BLIND, true)}),
             Fresh(std::vector<int>(64, 0))),
        With(Row("2d6 at the highest draws lasts 1200 ticks", {Added(BlindnessFor(2, 6))}, {BlindTicks(1200)}),
             Fresh(std::vector<int>(64, 5))),
        With(Row("a lucky creature is blind for less", {Added(BlindnessFor(2, 6))}, {BlindTicks(600)}),
             Fresh(std::vector<int>(64, 5), 3)),
        With(Row("no dice lasts no time", {Added(BlindnessFor(0, 6))}, {Listed(CGameEffectBlindness::OPCODE, 0)}),
             Fresh()),
    });
}

TEST_F(SensesOpcodes, BlindnessTakenOffTakesItsIconAlong) {
    // Name and checks stay empty because the row is run by itself and its result examined by hand.
    COpcodeRow row = Row("", {FromFile(Blindness())}, {});
    row.live = Fresh();
    COpcodeRun run = Run(row);
    ASSERT_TRUE(run.sprite->IsOnPortraitIconList(8));
    // Both lists are searched and the counts added, so the test does not depend on which list the
    // record was loaded into. The sum must be exactly 1.
    const int removed =
        run.sprite->m_equippedEffects.RemoveAllOfType(run.sprite, CGameEffectBlindness::OPCODE, nullptr, -1, CResRef(),
                                                      0) +
        run.sprite->m_timedEffects.RemoveAllOfType(run.sprite, CGameEffectBlindness::OPCODE, nullptr, -1, CResRef(), 0);
    ASSERT_EQ(removed, 1);
    // No pass runs between the removal and this check, so the removal itself must take the icon
    // off.
    EXPECT_FALSE(run.sprite->IsOnPortraitIconList(8));
}

TEST_F(SensesOpcodes, DeafnessSilenceAndNonDetection) {
    // Unlike blindness, a second deafness does not stay on the list, and the spell failure is 50
    // and not 100. A lasting silence shows in the active state only; a permanent one is written to
    // the base word, so it can leave the list and still hold.
    RunTable({
        With(Row("one deafness stays and counts once",
                 {FromFile(OpcodeRecord(CGameEffectDeafness::OPCODE, 0, 0)),
                  FromFile(OpcodeRecord(CGameEffectDeafness::OPCODE, 0, 0))},
                 {Listed(CGameEffectDeafness::OPCODE, 1), Active(CDerivedStats::OFFSET_SPELLFAILUREMAGE, 50),
                  Active(CDerivedStats::OFFSET_SPELLFAILUREPRIEST, 50),
                  Reads(
                      "spell state 38",
                      [](const COpcodeRun& run) -> int64_t { return run.sprite->m_derivedStats.GetSpellState(38); },
                      1)}),
             Fresh()),
        With(Row("silence sets its bit while it lasts", {FromFile(OpcodeRecord(CGameEffectSilence::OPCODE, 0, 0))},
                 {State(CGameSprite::STATE_SILENCED, true), Base(CGameSprite::STATE_SILENCED, false),
                  Listed(CGameEffectSilence::OPCODE, 1)}),
             Fresh()),
        With(Row("permanent silence goes into the base word and ends",
                 {FromFile(OpcodeRecord(CGameEffectSilence::OPCODE, 0, 0, PERMANENT))},
                 {State(CGameSprite::STATE_SILENCED, true), Base(CGameSprite::STATE_SILENCED, true),
                  Listed(CGameEffectSilence::OPCODE, 0)}),
             Fresh()),
        With(Row("permanent non-detection goes into the base word and ends",
                 {FromFile(OpcodeRecord(CGameEffectNonDetection::OPCODE, 0, 0, PERMANENT))},
                 {State(0x200000, true), Base(0x200000, true), Listed(CGameEffectNonDetection::OPCODE, 0)}),
             Fresh()),
    });
}

TEST_F(SensesOpcodes, InvisibilityBlurAndTranslucency) {
    // The improved row lists two effects because the improved invisibility adds a normal one
    // beside itself. For translucency 0x1C8 keeps its low byte 0xC8, which is 200, and only the
    // permanent row reaches the base byte. The dead row expects zero blur visuals, so it also
    // guards against a visual sent without its bit.
    RunTable({
        With(Row("invisibility hides and shows its visual",
                 {FromFile(OpcodeRecord(CGameEffectInvisible::OPCODE, 0, 0))},
                 {State(CGameSprite::STATE_INVISIBLE, true), Visual(CMessageVisualEffect::INVISIBILITY, 1, 1)}),
             Fresh()),
        With(Row("improved invisibility brings a normal one along",
                 {Added(OpcodeRecord(CGameEffectInvisible::OPCODE, 0, 1, TIMED).Duration(60))},
                 {State(CGameSprite::STATE_IMPROVED_INVISIBLE, true), State(CGameSprite::STATE_INVISIBLE, true),
                  Listed(CGameEffectInvisible::OPCODE, 2), Visual(CMessageVisualEffect::IMPROVED_INVISIBILITY, 1, 1)}),
             Fresh()),
        With(Row("invisibility 5 sends the improved visual and sets no bit",
                 {FromFile(OpcodeRecord(CGameEffectInvisible::OPCODE, 0, 5))},
                 {State(CGameSprite::STATE_INVISIBLE, false), State(CGameSprite::STATE_IMPROVED_INVISIBLE, false),
                  Visual(CMessageVisualEffect::IMPROVED_INVISIBILITY, 1, 1), Listed(CGameEffectInvisible::OPCODE, 1)}),
             Fresh()),
        With(Row("blur sets its bit and visual", {FromFile(OpcodeRecord(CGameEffectBlur::OPCODE, 0, 0))},
                 {State(CGameSprite::STATE_BLURRED, true), Visual(CMessageVisualEffect::BLUR, 1, 1)}),
             Fresh()),
        With(Row("blur does nothing to the dead", {FromFile(OpcodeRecord(CGameEffectBlur::OPCODE, 0, 0))},
                 {State(CGameSprite::STATE_BLURRED, false), Visual(CMessageVisualEffect::BLUR, 1, 0)})
                 .Creature(DeadCreature()),
             Fresh()),
        With(Row("translucency takes the low byte of its level",
                 {FromFile(OpcodeRecord(CGameEffectTranslucent::OPCODE, 0x1C8, 0))},
                 {Active(CDerivedStats::OFFSET_TRANSLUCENT, 0xC8), BaseU8(0x7E, 0),
                  Listed(CGameEffectTranslucent::OPCODE, 1)}),
             Fresh()),
        With(Row("permanent translucency writes the base and ends",
                 {FromFile(OpcodeRecord(CGameEffectTranslucent::OPCODE, 120, 0, PERMANENT))},
                 {Active(CDerivedStats::OFFSET_TRANSLUCENT, 120), BaseU8(0x7E, 120),
                  Listed(CGameEffectTranslucent::OPCODE, 0)}),
             Fresh()),
    });
}

TEST_F(SensesOpcodes, AShownInvisibilityIsNotSentAgain) {
    COpcodeRow row = Row("", {FromFile(OpcodeRecord(CGameEffectInvisible::OPCODE, 0, 1))}, {});
    // Replaces Fresh, since this test needs no recorded colours: it only pretends that an
    // invisibility visual has been shown already.
    row.live = [this](COpcodeRun& run) {
        run.sprite->m_bInvisibilityShown = 1;
        DropMessages();
    };
    COpcodeRun run = Run(row);
    EXPECT_TRUE(Queued<CMessageVisualEffect>().empty()) << "either kind counts as shown";
    // The resend flag overrides the shown one. The queue was empty up to here, so the single
    // message after the next pass must come from that pass.
    run.sprite->m_bResendStateVisuals = 1;
    Pass(run.sprite);
    EXPECT_EQ(Queued<CMessageVisualEffect>().size(), 1u);
}

TEST_F(SensesOpcodes, SanctuaryGlowsOverEveryLayerAndListsItsColour) {
    COpcodeRow row = Row("", {FromFile(OpcodeRecord(CGameEffectSanctuary::OPCODE, 0, 0))}, {});
    // Needed for Recorded below, which relies on the recording animation being in place.
    row.live = Fresh();
    COpcodeRun run = Run(row);
    EXPECT_EQ(run.sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_SANCTUARY), 1);
    std::vector<int> selectors;
    // Other kinds of colour call are passed over; only the glow calls are gathered, in the order
    // they were made.
    for (const CColorRecordingAnimation::CCall& call : Recorded(run)->m_calls)
        if (call.kind == CColorRecordingAnimation::CCall::EFFECT) {
            EXPECT_EQ(call.value, 1);
            EXPECT_EQ(call.rgb, 0xFFBD63u);
            EXPECT_EQ(call.period, 1);
            selectors.push_back(call.range);
        }
    // Seven ranges from each of four bases: 0 to 6, 16 to 22, 32 to 38 and 48 to 54, 28 in all.
    // The vectors are compared whole, so a different order fails as well.
    std::vector<int> expected;
    for (int base : {0, 16, 32, 48})
        for (int range = base; range <= base + 6; ++range)
            expected.push_back(range);
    EXPECT_EQ(selectors, expected);
    const CColorEffects& listed = run.sprite->m_derivedStats.m_colorEffects;
    ASSERT_EQ(listed.GetCount(), 28);
    // The listed entries follow the same order of ranges as the calls, but carry a different
    // colour from the one drawn: 0xA57200 against 0xFFBD63.
    for (int i = 0; i < 28; ++i) {
        EXPECT_EQ(listed.m_entries[static_cast<size_t>(i)].m_range, expected[static_cast<size_t>(i)]);
        EXPECT_EQ(listed.m_entries[static_cast<size_t>(i)].m_color, 0xA57200u);
        EXPECT_EQ(listed.m_entries[static_cast<size_t>(i)].m_effectType, 1);
    }
    EXPECT_EQ(run.sprite->m_bColorEffectsChanged, 1) << "the next pass clears the glow first";
    // A table check used by hand: read gives the number of matching messages, and the expected
    // value passed to Visual plays no part here.
    EXPECT_EQ(Visual(CMessageVisualEffect::SANCTUARY, 1, 1).read(run), 1);

    // With its own visual the resource is attached instead, and nothing glows.
    COpcodeRow own = Row("", {FromFile(OpcodeRecord(CGameEffectSanctuary::OPCODE, 0, 1).Resource("SPSANCTU"))}, {});
    // A new hook gives the second creature its own recorder, so the 28 calls of the first cannot
    // leak into the count.
    own.live = Fresh();
    COpcodeRun second = Run(own);
    EXPECT_EQ(Recorded(second)->Count(CColorRecordingAnimation::CCall::EFFECT), 0u);
    // The whole list is compared, so the resource must be attached once and be the only overlay.
    EXPECT_EQ(second.sprite->m_stateOverlays, std::vector<CResRef>{CResRef("SPSANCTU")});
}

TEST_F(SensesOpcodes, MirrorImagesByCasterLevel) {
    // Through the pass: level 18 with no bonus gives the most images, and the effect ends.
    COpcodeRow row = Row("", {FromFile(OpcodeRecord(CGameEffectMirrorImage::OPCODE, 0, 0).CasterLevel(18))}, {});
    row.live = Fresh();
    COpcodeRun run = Run(row);
    // 18 / 3 + 0 + 2 = 8, exactly the upper limit without any clamping.
    EXPECT_EQ(SentImages(), 8);
    EXPECT_TRUE(run.sprite->m_timedEffects.IsEmpty()) << "the mirror image ended";
    ASSERT_EQ(Queued<CMessageAddEffect>().size(), 1u);
    // This points at a message still in the queue, so it must be read before DropMessages runs in
    // the loop below.
    const CMessageAddEffect* sent = Queued<CMessageAddEffect>()[0];
    EXPECT_EQ(sent->m_targetId, run.sprite->m_id);
    EXPECT_EQ(sent->m_effect->m_sourceId, run.sprite->m_id);
    EXPECT_EQ(sent->m_effect->m_casterLevel, 18u);

    // Level over three, plus the mage casting bonus of the pass, plus 2, within 0..8.
    struct Case {
        uint32_t level;
        int32_t bonus;
        int64_t images;
    };
    // Traced through: level 1 gives 0 + 0 + 2 = 2, as the division drops the remainder; level 9
    // gives 3 + 1 + 2 = 6; level 30 gives 10 + 0 + 2 = 12, cut to 8; level 3 with a bonus of -9
    // gives 1 - 9 + 2 = -6, raised to 0.
    for (const Case& c : {Case{1, 0, 2}, Case{9, 1, 6}, Case{30, 0, 8}, Case{3, -9, 0}}) {
        // SentImages reports the first run in the queue, so the run of the case before has to go.
        DropMessages();
        CGameEffectMirrorImage image;
        image.m_opcode = CGameEffectMirrorImage::OPCODE;
        image.m_casterLevel = c.level;
        // Written straight into the derived stats, and no pass runs before ApplyEffect that could
        // rebuild them.
        run.sprite->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_CASTINGLEVELBONUSMAGE, c.bonus);
        image.ApplyEffect(run.sprite);
        // The last case expects 0 and not -1: a run is sent even when it has no images to show.
        EXPECT_EQ(SentImages(), c.images) << c.level << " " << c.bonus;
        EXPECT_EQ(image.m_done, 1);
    }
}

TEST_F(SensesOpcodes, MirrorImageRunShowsItsImagesUntilNoneAreLeft) {
    // The first parameter is the number of images and comes back as the visual's value. A run that
    // starts at 0, such as a heavily penalised caster sends, takes itself off the list, and so
    // does one placed on a dead creature, without a visual.
    RunTable({
        With(Row("three images", {FromFile(OpcodeRecord(CGameEffectMirrorImageRun::OPCODE, 3, 0))},
                 {State(CGameSprite::STATE_MIRROR_IMAGES, true), Visual(CMessageVisualEffect::MIRROR_IMAGES, 3, 1),
                  Listed(CGameEffectMirrorImageRun::OPCODE, 1)}),
             Fresh()),
        With(Row("no images left ends it", {FromFile(OpcodeRecord(CGameEffectMirrorImageRun::OPCODE, 0, 0))},
                 {Listed(CGameEffectMirrorImageRun::OPCODE, 0)}),
             Fresh()),
        With(Row("the dead show none", {FromFile(OpcodeRecord(CGameEffectMirrorImageRun::OPCODE, 3, 0))},
                 {State(CGameSprite::STATE_MIRROR_IMAGES, false), Listed(CGameEffectMirrorImageRun::OPCODE, 0),
                  Visual(CMessageVisualEffect::MIRROR_IMAGES, 3, 0)})
                 .Creature(DeadCreature()),
             Fresh()),
    });
}

} // namespace
