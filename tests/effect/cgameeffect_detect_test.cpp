// The detection, revelation and area-sight opcodes as the opcode harness runs them: the flags of
// the pass, the hiding and illusion skills, alignment and magic detection, tracking with the
// area's tracking text, exploring and cleaning the air by message.
#include "OpcodeHarness.h"

#include <cstring>

#include "RuleTextWriters.h"
#include "SoundWriters.h"
#include "area/cgamespawning.h"
#include "effect/cgameeffect_detect.h"
#include "effect/cpersistanteffect.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagetext.h"
#include "net/cmessageworld.h"
#include "rules/cruletables.h"

namespace {

// The timing that the rows below call timing 9.
constexpr uint32_t LASTING = CGameEffect::EFFECTTYPE_MORETHANPERMANENT;
constexpr short HIDE = CDerivedStats::OFFSET_HIDEINSHADOWS;
constexpr short ILLUSIONS = CDerivedStats::OFFSET_DETECTILLUSIONS;

// Adds to the opcode harness what detection needs: a tracking table, playable detection sounds,
// and a way to read the colour pulses from a creature.
class DetectionOpcodes : public COpcodeHarness {
  protected:
    void ServeRuleTables() override {
        COpcodeHarness::ServeRuleTables();
        // Each row gives one form a tracking entry can take: a string shown as it stands (O_12),
        // no text (-1), a plain number (15), a word that is no number, and the O_ form around -1.
        // An area without a row gets the table's default, -1.
        C2DAWriter tracking("-1", {"STRREF"});
        tracking.Row("AR0100", {"O_12"});
        tracking.Row("AR0101", {"-1"});
        tracking.Row("AR0102", {"15"});
        tracking.Row("AR0103", {"tracks"});
        tracking.Row("AR0104", {"O_-1"});
        Serve2DA("TRACKING", tracking.Text());
        // The detection sounds, so that an effect's sound binds to its name.
        const CSoundBytes wave = CRiffWaveWriter().Format(1, 8000, 8).Data(CSoundBytes(80, 0x80)).Build();
        // A detection's sound is checked by its resource name, and the three names here are the
        // ones the alignment cases expect.
        for (const char* sound : {"EFF_M35A", "EFF_M37", "ACT_08"})
            Serve(sound, 4, std::string_view(reinterpret_cast<const char*>(wave.data()), wave.size()));
    }
    // The messages of earlier rows dropped.
    std::function<void(COpcodeRun&)> Fresh(std::function<void(COpcodeRun&)> more = {}) {
        // The returned function holds its own copy of the extra step, so it can run long after
        // this call has ended. Messages are dropped before the extra step, so whatever that step
        // queues still counts. An empty step is skipped, because calling an empty std::function
        // throws.
        return [this, more](COpcodeRun& run) {
            DropMessages();
            if (more) more(run);
        };
    }
    // The colour pulses a detection started: the colour (its upper three bytes, as the first
    // parameter gives it) of each pulse engine on the creature, with a period of 30.
    static std::vector<uint32_t> Pulses(const CGameSprite* sprite) {
        std::vector<uint32_t> colours;
        for (POSITION pos = sprite->m_persistentEffects.GetHeadPosition(); pos != nullptr;) {
            // The list mixes kinds of persistent effect, so the cast picks out the colour engines
            // and gives null for the rest. GetNext has already moved the position on, so skipping
            // an entry cannot stall the loop.
            const auto* engine =
                dynamic_cast<const CPersistantEffectColorEffect*>(sprite->m_persistentEffects.GetNext(pos));
            if (engine == nullptr) continue;
            EXPECT_EQ(engine->m_period, 30);
            // Channel 0 lands in bits 8 to 15, channel 1 in bits 16 to 23 and channel 2 in bits 24
            // to 31. Targets of 0, 0x80 and 0xFF therefore give 0xFF800000, and the low byte stays
            // zero.
            uint32_t colour = 0;
            for (int channel = 0; channel < 3; ++channel)
                colour |= static_cast<uint32_t>(engine->m_color.m_channels[channel].m_target) << (8 * (channel + 1));
            colours.push_back(colour);
        }
        return colours;
    }
    // The alignment goes into the creature's file data, so it is in place before the creature is
    // read.
    static std::function<void(CCreatureWriter&)> Aligned(uint8_t alignment) {
        return [alignment](CCreatureWriter& writer) { writer.m_header.m_identity.m_alignment = alignment; };
    }
};

TEST_F(DetectionOpcodes, FlagsHoldWhileTheEffectLasts) {
    // Listed with 1 means that the effect is still on the creature after the run, with 0 that it
    // ended. The 7 for aura cleansing shows that the parameter itself is stored, where the other
    // flags are simply set to 1.
    RunTable({
        Row("dither", {FromFile(OpcodeRecord(114, 0, 0))},
            {Active(CDerivedStats::OFFSET_IDENTIFYMODE, 1), Listed(114, 1)}),
        Row("aura cleansing takes the second parameter", {FromFile(OpcodeRecord(188, 0, 7))},
            {Active(CDerivedStats::OFFSET_AURACLEANSING, 7), Listed(188, 1)}),
        Row("explore", {FromFile(OpcodeRecord(268, 0, 0, TIMED).Duration(60))},
            {Active(CDerivedStats::OFFSET_EXPLORE, 1), Listed(268, 1)}),
        Row("no selection circle", {FromFile(OpcodeRecord(287, 0, 0))},
            {Active(CDerivedStats::OFFSET_DISABLECIRCLE, 1), Listed(287, 1)}),
        Row("show creatures does nothing and stays", {FromFile(OpcodeRecord(118, 0, 0))}, {Listed(118, 1)}),
        Row("knock, identify and detect traps only end",
            {FromFile(OpcodeRecord(125, 0, 0)), FromFile(OpcodeRecord(149, 0, 0)), FromFile(OpcodeRecord(150, 0, 0))},
            {Listed(125, 0), Listed(149, 0), Listed(150, 0)}),
    });
}

TEST_F(DetectionOpcodes, HidingAndIllusionSkillsHaveNoPermanentBranch) {
    // Known bases make the results below traceable: adding -5 to 40 gives 35, and 50 percent of 30
    // gives 15.
    const auto bases = [](CCreatureWriter& writer) {
        writer.m_header.m_stats.m_hideInShadowsBase = 40;
        writer.m_header.m_stats.m_detectIllusion = 30;
    };
    // The second parameter picks the mode: 0 adds, 1 sets, 2 takes a percentage and 3 changes
    // nothing. 300 is 0x12C, whose low byte 0x2C is 44, and the low half of 0x1FFFB is 0xFFFB,
    // which is -5 when signed. 70000 does not fit in 16 bits, so finding it whole shows that the
    // lasting bonus is not cut down like the ordinary one.
    RunTable({
        Row("set takes the low byte: 300 is 44", {FromFile(OpcodeRecord(275, 300, 1))}, {Active(HIDE, 44)})
            .Creature(bases),
        Row("add takes the low 16 bits, signed", {FromFile(OpcodeRecord(275, 0x1FFFB, 0, TIMED).Duration(60))},
            {Bonus(HIDE, -5), Active(HIDE, 35)})
            .Creature(bases),
        Row("timing 9 adds the whole first parameter to the lasting bonus",
            {FromFile(OpcodeRecord(276, 70000, 0, LASTING))},
            {Bonus(CDerivedStats::OFFSET_DETECTILLUSIONSMTPBONUS, 70000), Bonus(ILLUSIONS, 0)})
            .Creature(bases),
        Row("percent of the base byte", {FromFile(OpcodeRecord(276, 50, 2))}, {Active(ILLUSIONS, 15)}).Creature(bases),
        Row("timing 1 writes no base byte and stays", {FromFile(OpcodeRecord(275, 5, 0, PERMANENT))},
            {BaseU8(0x45, 40), Bonus(HIDE, 5), Listed(275, 1), Cycles(1)})
            .Creature(bases),
        Row("another mode does nothing", {FromFile(OpcodeRecord(275, 5, 3))}, {Active(HIDE, 40), Listed(275, 1)})
            .Creature(bases),
    });
}

// A detection's pulse hands its work to a colour engine on the creature at once, so these run
// the effect on a creature as read and look at its engines.
TEST_F(DetectionOpcodes, DetectAlignmentFlashesOnlyTheAlignmentAsked) {
    // One detection: the creature's alignment, the kind asked for, and the flash, sound and log
    // line that should follow.
    struct Case {
        const char* name;
        uint8_t alignment;
        int32_t asked;
        uint32_t textLevel;
        uint32_t colour; // 0: no flash
        const char* sound;
        int32_t line; // -1: none
    };
    const uint32_t detection = CGameEffectDetectAlignment::TEXT_LEVEL_DETECTION;
    // The asked kind is 0 for evil, 1 for neutral and 2 for good. The fifth case clears only the
    // text bit, so the flash and the sound must still come without the line.
    const Case cases[] = {
        {"evil asked of a neutral creature", CAIObjectType::NEUTRAL, 0, detection, 0, "", -1},
        {"evil asked of a chaotic evil creature", CAIObjectType::CHAOTIC_EVIL, 0, detection, 0xFF00, "EFF_M35A",
         0xF00021},
        {"neutral asked of a chaotic neutral creature", CAIObjectType::CHAOTIC_NEUTRAL, 1, detection, 0xFF800000,
         "EFF_M37", 0xF00024},
        {"good asked of a lawful good creature", CAIObjectType::LAWFUL_GOOD, 2, detection, 0xFF0000, "ACT_08",
         0xF00022},
        {"no line without the text level's bit", CAIObjectType::LAWFUL_GOOD, 2, 0, 0xFF0000, "ACT_08", -1},
        {"a kind outside 0..2", CAIObjectType::LAWFUL_GOOD, 3, detection, 0, "", -1},
    };
    for (const Case& c : cases) {
        m_game->m_options.m_nEffectTextLevel = c.textLevel;
        // The row carries no effects and no checks; it serves only to put a creature of the given
        // alignment into the area.
        const COpcodeRun run = Run(Row(c.name, {}, {}).Creature(Aligned(c.alignment)));
        // Dropped after the creature is set up, so that the lines counted below can come only from
        // the detection.
        DropMessages();
        // The effect is built by hand and applied directly, without being added to a list, so its
        // own fields can be read afterwards.
        CGameEffectDetectAlignment detect;
        detect.m_opcode = CGameEffectDetectAlignment::OPCODE;
        detect.m_param2 = c.asked;
        EXPECT_EQ(detect.ApplyEffect(run.sprite), 1) << c.name;
        EXPECT_EQ(detect.m_done, 1) << c.name << ": ends whether it matched or not";
        if (c.colour == 0) {
            EXPECT_TRUE(Pulses(run.sprite).empty()) << c.name;
            EXPECT_FALSE(detect.m_sound.GetResRef().IsValid()) << c.name;
        } else {
            // Comparing whole vectors also requires that there is exactly one pulse. The mask
            // clears the low byte, which Pulses leaves at zero.
            EXPECT_EQ(Pulses(run.sprite), std::vector<uint32_t>{c.colour & 0xFFFFFF00u}) << c.name;
            EXPECT_EQ(detect.m_sound.GetResRef(), CResRef(c.sound)) << c.name;
        }
        std::vector<int32_t> lines;
        for (const CMessageDisplayTextRef* message : Queued<CMessageDisplayTextRef>())
            lines.push_back(message->m_textRef);
        // An expected line of -1 becomes an empty list, so a stray line fails the case as surely
        // as a wrong one.
        EXPECT_EQ(lines, c.line == -1 ? std::vector<int32_t>{} : std::vector<int32_t>{c.line}) << c.name;
        // The creature leaves the area before the next case brings in its own.
        run.sprite->RemoveFromArea();
        m_area->SortLists();
    }
}

TEST_F(DetectionOpcodes, RevealMagicFlashesOnlyACreatureWithDispellableMagic) {
    // A record carries the dispellable bit in its flags.
    for (const bool dispellable : {true, false}) {
        // Both creatures carry the same timed effect of opcode 0 and differ only in flag bit 0, so
        // that bit alone decides whether the flash comes.
        const COpcodeRun run =
            Run(Row("", {FromFile(OpcodeRecord(0, 1, 0, TIMED).Duration(600).Flags(dispellable ? 1 : 0))}, {}));
        CGameEffectRevealMagic reveal;
        reveal.m_opcode = CGameEffectRevealMagic::OPCODE;
        EXPECT_EQ(reveal.ApplyEffect(run.sprite), 1);
        EXPECT_EQ(reveal.m_done, 1);
        // Without dispellable magic there must be neither a pulse nor a sound, yet the effect
        // still reports success and ends.
        EXPECT_EQ(Pulses(run.sprite), dispellable ? std::vector<uint32_t>{0xFF00} : std::vector<uint32_t>{});
        EXPECT_EQ(reveal.m_sound.GetResRef().IsValid(), dispellable);
        run.sprite->RemoveFromArea();
        m_area->SortLists();
    }
}

TEST_F(DetectionOpcodes, TrackingMarksTheTrackableAndSpeaksTheAreasLine) {
    CGameSprite* near = Creature(CPoint(22, 20), 255);
    CGameSprite* hidden = Creature(CPoint(23, 20), 255);
    // This creature stands as close as the trackable one, so only the immunity can keep its ticks
    // at zero.
    hidden->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_IMMUNETORACKING, 1);
    CGameSprite* far = Creature(CPoint(140, 140), 255);
    // The record starts zeroed, and the short name leaves the rest of its field zero, so the name
    // stays terminated.
    CAreaFileRandomMonsterSpawningPoint record{};
    std::strncpy(record.m_scriptName, "Den", sizeof record.m_scriptName);
    record.m_posX = static_cast<uint16_t>(Centre(CPoint(24, 21)).x);
    record.m_posY = static_cast<uint16_t>(Centre(CPoint(24, 21)).y);
    record.m_creatureCount = 1;
    auto* den = new CGameSpawning(m_area, &record);
    // The same record is moved and used again for the second spawn point. The checks rely on the
    // first one having kept the position it was built with.
    record.m_posX = static_cast<uint16_t>(Centre(CPoint(150, 150)).x);
    record.m_posY = static_cast<uint16_t>(Centre(CPoint(150, 150)).y);
    auto* farDen = new CGameSpawning(m_area, &record);
    m_area->SortLists();
    // The area is renamed in the live step, because its name selects the row of the tracking
    // table.
    const auto in = [this](const char* area) { return Fresh([this, area](COpcodeRun&) { m_area->m_resRef = area; }); };
    // Ten seconds at 15 ticks a second.
    const int32_t ticks = 150;
    const CEffectRecordWriter track = OpcodeRecord(307, 200, 0, TIMED).Duration(10);
    // The row has no checks of its own, since the results lie on other objects and in the message
    // queue, which are looked at directly below.
    const COpcodeRun run = Run(Row("", {Added(track)}, {}).Live(in("AR0100")));
    EXPECT_EQ(near->m_nTrackingTicks, ticks) << "the rest of the ten seconds";
    EXPECT_EQ(hidden->m_nTrackingTicks, 0) << "immune to tracking";
    EXPECT_EQ(far->m_nTrackingTicks, 0) << "out of range";
    EXPECT_EQ(den->m_nTrackingCountdown, ticks) << "a spawn point in range";
    EXPECT_EQ(farDen->m_nTrackingCountdown, 0) << "a spawn point out of range";
    // An assertion that stops the test, because the next line reads the first message and must not
    // index an empty list.
    ASSERT_EQ(Queued<CMessageDisplayTextRef>().size(), 1u) << "\"O_12\" shows string 12 itself";
    EXPECT_EQ(Queued<CMessageDisplayTextRef>()[0]->m_textRef, 12);
    EXPECT_TRUE(Queued<CMessageDisplayText>().empty());
    run.sprite->RemoveFromArea();

    // Four ways to have no text: an entry of -1, a word that is no number, an O_ entry whose
    // number is -1, and an area with no row, which falls back to the default.
    for (const char* silent : {"AR0101", "AR0103", "AR0104", "AR0199"}) {
        const COpcodeRun quiet = Run(Row("", {Added(track)}, {}).Live(in(silent)));
        EXPECT_TRUE(Queued<CMessageDisplayTextRef>().empty()) << silent;
        EXPECT_TRUE(Queued<CMessageDisplayText>().empty()) << silent;
        quiet.sprite->RemoveFromArea();
    }

    // A plain number is the creature token of the tracking line.
    const COpcodeRun line = Run(Row("", {Added(track)}, {}).Live(in("AR0102")));
    // A plain number goes out as a composed text message and not as a bare string reference, so
    // the two queues are the reverse of the AR0100 run.
    EXPECT_EQ(Queued<CMessageDisplayText>().size(), 1u);
    EXPECT_TRUE(Queued<CMessageDisplayTextRef>().empty());
    line.sprite->RemoveFromArea();
    // Takes back the name set by the last run.
    m_area->m_resRef = "AR0100";
}

TEST_F(DetectionOpcodes, ExploringAndCleanAirGoByMessage) {
    // Builds a check that counts only the explore messages naming this area, so a message for a
    // different area would not satisfy it.
    const auto exploreQueued = [this](int64_t expected) {
        return Reads(
            "explore messages",
            [this](const COpcodeRun&) -> int64_t {
                int64_t count = 0;
                for (const CMessageExploreArea* message : Queued<CMessageExploreArea>())
                    count += message->m_area == CString("AR0100") ? 1 : 0;
                return count;
            },
            expected);
    };
    // Counts clean-air messages whatever they contain, so the rows below tell whether one was
    // sent, not which table it named.
    const auto cleanQueued = [this](int64_t expected) {
        return Reads(
            "clean-air messages",
            [this](const COpcodeRun&) -> int64_t { return static_cast<int64_t>(Queued<CMessageCleanAir>().size()); },
            expected);
    };
    // Each row starts with Fresh, or the messages of the row before would be counted again. Each
    // effect ends at once, even the last one, whose resource name is refused and which sends
    // nothing.
    RunTable({
        Row("show area", {Added(OpcodeRecord(117, 0, 0, PERMANENT))}, {Listed(117, 0), exploreQueued(1)}).Live(Fresh()),
        Row("clean air with a table", {Added(OpcodeRecord(273, 0, 0, PERMANENT).Resource("CLEANAIR"))},
            {Listed(273, 0), cleanQueued(1)})
            .Live(Fresh()),
        Row("clean air with the area's own list", {Added(OpcodeRecord(273, 0, 0, PERMANENT))},
            {Listed(273, 0), cleanQueued(1)})
            .Live(Fresh()),
        Row("clean air naming no valid table cleans nothing",
            {Added(OpcodeRecord(273, 0, 0, PERMANENT).Resource("../X"))}, {Listed(273, 0), cleanQueued(0)})
            .Live(Fresh()),
    });
}

} // namespace
