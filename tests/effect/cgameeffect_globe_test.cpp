// The globe, skin, chaos-shield and seven-eyes opcodes as the opcode harness runs them, and the
// work they do when they are taken off.
#include "ColorRecordingAnimation.h"
#include "OpcodeHarness.h"
#include "SpellWriter.h"

#include "effect/cgameeffect_globe.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"

#include <algorithm>

namespace {

// The random draws of a row: each draw takes the next value.
std::vector<int> g_draws;
// The position in the draws, shared by all rows and put back to 0 by each row's hook.
size_t g_drawn = 0;
// A plain function without arguments, which is why its values sit in globals. Past the end of the
// list it answers 0, so a row that names no draws gets zeros throughout.
int NextDraw() { return g_drawn < g_draws.size() ? g_draws[g_drawn++] : 0; }

class GlobeOpcodes : public COpcodeHarness {
  protected:
    void SetUp() override {
        COpcodeHarness::SetUp();
        // Set after the harness's own set-up, so this source of draws stands whatever the base
        // class installed.
        CGameSprite::RANDOM = NextDraw;
    }
    // The creature draws with an animation that records its colour calls and answers
    // false-colour as asked; the messages of earlier rows are dropped.
    std::function<void(COpcodeRun&)> Drawn(bool falseColor, std::vector<int> draws = {}) {
        // The hook runs later, when the table reaches its row, so the draws are captured by value;
        // a reference to the parameter would be dead by then.
        return [this, falseColor, draws](COpcodeRun& run) {
            // The pointer is overwritten on the next line, so the old animation has to be deleted
            // first or it would leak.
            delete run.sprite->m_animation;
            run.sprite->m_animation = new CColorRecordingAnimation(falseColor);
            // The list and its position are reset together. With the position left from an earlier
            // row, this row would begin in the middle of its draws or past their end.
            g_draws = draws;
            g_drawn = 0;
            DropMessages();
        };
    }
    // The casts are not checked at run time: this may be called only for a creature whose
    // animation was replaced by the Drawn hook. The step through CGameAnimationType comes first
    // because the member is converted to that type before the cast down to the recorder.
    static CColorRecordingAnimation* Recorded(const COpcodeRun& run) {
        return static_cast<CColorRecordingAnimation*>(static_cast<CGameAnimationType*>(run.sprite->m_animation));
    }
    // The visual messages queued with value 1 for the kind.
    COpcodeCheck Shown(uint8_t kind, int64_t expected) {
        return Reads(
            "visual " + std::to_string(kind) + " shown",
            [this, kind](const COpcodeRun&) -> int64_t {
                // Kind and value must both match, so a message for the same visual with another
                // value is not counted.
                int64_t count = 0;
                for (const CMessageVisualEffect* message : Queued<CMessageVisualEffect>())
                    count += message->m_kind == kind && message->m_value == 1 ? 1 : 0;
                return count;
            },
            expected);
    }
    static COpcodeCheck Icon(int32_t icon, bool shown) {
        return Reads(
            "icon " + std::to_string(icon),
            [icon](const COpcodeRun& run) -> int64_t { return run.sprite->IsOnPortraitIconList(icon) ? 1 : 0; },
            shown ? 1 : 0);
    }
    // The lambda keeps the pointer, not a copy of the text, so the name must outlive the run of
    // the row. The callers pass string literals, which do.
    static COpcodeCheck Overlay(const char* name, bool attached) {
        return Reads(
            std::string("overlay ") + name,
            [name](const COpcodeRun& run) -> int64_t {
                const std::vector<CResRef>& overlays = run.sprite->m_stateOverlays;
                // Compares as CResRef, the type the overlay list holds, so the match follows that
                // type's own rule of equality.
                return std::find(overlays.begin(), overlays.end(), CResRef(name)) != overlays.end() ? 1 : 0;
            },
            attached ? 1 : 0);
    }
};

// Assigns the state word instead of adding a bit, so the creature starts with the dead state
// alone. The hit points are left as the default creature has them.
std::function<void(CCreatureWriter&)> DeadCreature() {
    return [](CCreatureWriter& w) { w.m_header.m_stats.m_generalState = CGameSprite::STATE_DEAD; };
}

// Puts the hook on a finished row. It replaces a hook set before, so a row that goes through here
// must not rely on one from its own chain.
COpcodeRow With(COpcodeRow row, std::function<void(COpcodeRun&)> live) {
    row.live = std::move(live);
    return row;
}

// The two globes differ on the dead: the minor globe keeps its statistic and stays listed, the
// shield globe ends with its statistic at 0. With second parameter 1 the minor globe attaches its
// resource as an overlay and sends no visual message. The chaos shield rows check both icons each
// time, so showing the right one together with the wrong one fails.
TEST_F(GlobeOpcodes, GlobesHoldTheirStatisticAndShowTheirVisual) {
    RunTable({
        With(Row("a minor globe shows its visual once", {FromFile(OpcodeRecord(CGameEffectMinorGlobe::OPCODE, 0, 0))},
                 {Active(CDerivedStats::OFFSET_MINORGLOBE, 1), Shown(CMessageVisualEffect::MINOR_GLOBE, 1)}),
             Drawn(false)),
        With(Row("a minor globe with its own visual attaches the resource",
                 {FromFile(OpcodeRecord(CGameEffectMinorGlobe::OPCODE, 0, 1).Resource("SPMINGLO"))},
                 {Active(CDerivedStats::OFFSET_MINORGLOBE, 1), Overlay("SPMINGLO", true),
                  Shown(CMessageVisualEffect::MINOR_GLOBE, 0)}),
             Drawn(false)),
        With(Row("a minor globe holds on a dead creature",
                 {FromFile(OpcodeRecord(CGameEffectMinorGlobe::OPCODE, 0, 0))},
                 {Active(CDerivedStats::OFFSET_MINORGLOBE, 1), Listed(CGameEffectMinorGlobe::OPCODE, 1)})
                 .Creature(DeadCreature()),
             Drawn(false)),
        With(Row("a shield globe holds on the living", {FromFile(OpcodeRecord(CGameEffectShieldGlobe::OPCODE, 0, 0))},
                 {Active(CDerivedStats::OFFSET_SHIELDGLOBE, 1), Shown(CMessageVisualEffect::SHIELD_GLOBE, 1),
                  Listed(CGameEffectShieldGlobe::OPCODE, 1)}),
             Drawn(false)),
        With(Row("a shield globe on a dead creature ends",
                 {FromFile(OpcodeRecord(CGameEffectShieldGlobe::OPCODE, 0, 0))},
                 {Active(CDerivedStats::OFFSET_SHIELDGLOBE, 0), Listed(CGameEffectShieldGlobe::OPCODE, 0)})
                 .Creature(DeadCreature()),
             Drawn(false)),
        With(Row("a chaos shield of 2 shows the strong icon",
                 {FromFile(OpcodeRecord(CGameEffectChaosShield::OPCODE, 2, 0))},
                 {Active(CDerivedStats::OFFSET_CHAOSSHIELD, 2), Icon(163, true), Icon(162, false)}),
             Drawn(false)),
        With(Row("a chaos shield with second parameter 1 shows the weak icon",
                 {FromFile(OpcodeRecord(CGameEffectChaosShield::OPCODE, 1, 1))},
                 {Active(CDerivedStats::OFFSET_CHAOSSHIELD, 1), Icon(162, true), Icon(163, false)}),
             Drawn(false)),
        With(Row("a chaos shield of 0 shows no icon", {FromFile(OpcodeRecord(CGameEffectChaosShield::OPCODE, 0, 0))},
                 {Active(CDerivedStats::OFFSET_CHAOSSHIELD, 0), Icon(163, false), Icon(162, false)}),
             Drawn(false)),
    });
}

TEST_F(GlobeOpcodes, AShownVisualIsSentAgainOnlyWhenAskedTo) {
    COpcodeRow row = Row("", {FromFile(OpcodeRecord(CGameEffectMinorGlobe::OPCODE, 0, 0))}, {});
    // The hook runs before the first pass and marks the visual as playing already, so that pass
    // has no reason to send it.
    row.live = [this](COpcodeRun& run) {
        run.sprite->m_stateVisualPlaying[CMessageVisualEffect::MINOR_GLOBE] = 1;
        DropMessages();
    };
    COpcodeRun run = Run(row);
    EXPECT_TRUE(Queued<CMessageVisualEffect>().empty());
    // The playing mark is still set here. The request to resend must overrule it, and the single
    // message proves both that the visual went out again and that it went out once.
    run.sprite->m_bResendStateVisuals = 1;
    Pass(run.sprite);
    ASSERT_EQ(Queued<CMessageVisualEffect>().size(), 1u);
    EXPECT_EQ(Queued<CMessageVisualEffect>()[0]->m_kind, CMessageVisualEffect::MINOR_GLOBE);
}

// The second parameter follows from the dice count: 1 when there are dice to roll, 0 when the
// first parameter is the whole number of skins. Skins(4, 0, 0) is a plain 4, Skins(2, 1, 4) is 2
// plus one d4.
CEffectRecordWriter Skins(int32_t skins, int32_t count, int32_t size) {
    return OpcodeRecord(CGameEffectStoneSkins::OPCODE, skins, count != 0 ? 1 : 0).Dice(count, size);
}

TEST_F(GlobeOpcodes, StoneSkinsRollTheirDiceOnceAndTurnFalseColoursToStone) {
    // Counts the stone colours among the seven ranges the animation was last given: 7 means the
    // whole body turned to stone, 0 that the animation was left alone.
    const auto stoneRanges = [](const COpcodeRun& run) -> int64_t {
        int64_t stone = 0;
        for (int range = 0; range < 7; ++range)
            stone += Recorded(run)->LastRange(range) == CVidPalette::STONE ? 1 : 0;
        return stone;
    };
    // The ranges noted in the derived statistics, read beside those the animation received, so
    // that the two records are held to agree.
    const auto listed = [](const COpcodeRun& run) -> int64_t {
        return run.sprite->m_derivedStats.m_colorRanges.GetCount();
    };
    // A d4 draw of 0 shows 1 and makes 3 skins; 0x7FFF shows 4 and makes 6. The draw 0x19FFF keeps
    // 0x1FFF in its low 15 bits, the last value in the lowest quarter of 0x8000, so it shows 1
    // again and makes 3. The roll is kept in the first parameter and the first-application mark is
    // cleared; a second roll on top of the kept 6 would show in the row with two passes.
    RunTable({
        With(Row("no skins and no dice end on the first pass", {FromFile(Skins(0, 0, 0))},
                 {Active(CDerivedStats::OFFSET_STONESKINS, 0), Listed(CGameEffectStoneSkins::OPCODE, 0)}),
             Drawn(true)),
        With(Row("2 + 1d4 with the lowest draw hold 3", {Added(Skins(2, 1, 4))},
                 {Active(CDerivedStats::OFFSET_STONESKINS, 3), Field(218, &CGameEffectBase::m_param1, "skins", 3),
                  Field(218, &CGameEffectBase::m_firstApplication, "first application", 0)}),
             Drawn(true, std::vector<int>(64, 0))),
        With(Row("2 + 1d4 with the highest draw hold 6, and a second pass rolls nothing", {Added(Skins(2, 1, 4))},
                 {Active(CDerivedStats::OFFSET_STONESKINS, 6)})
                 .Passes(2),
             Drawn(true, std::vector<int>(64, 0x7FFF))),
        With(Row("only the low 15 bits of a draw count", {Added(Skins(2, 1, 4))},
                 {Active(CDerivedStats::OFFSET_STONESKINS, 3)}),
             Drawn(true, std::vector<int>(64, 0x18000 + 0x1FFF))),
        With(Row("skins show icon 80 and stone on a false-colour animation", {FromFile(Skins(4, 0, 0))},
                 {Active(CDerivedStats::OFFSET_STONESKINS, 4), Icon(80, true), Reads("stone ranges", stoneRanges, 7),
                  Reads("listed ranges", listed, 7)}),
             Drawn(true)),
        With(Row("an animation without false colours keeps its colours", {FromFile(Skins(4, 0, 0))},
                 {Icon(80, true), Reads("stone ranges", stoneRanges, 0), Reads("listed ranges", listed, 0)}),
             Drawn(false)),
        With(Row("the special field names the icon", {FromFile(Skins(4, 0, 0).Special(55))},
                 {Icon(55, true), Icon(80, false)}),
             Drawn(false)),
        With(Row("skins on a dead creature end", {FromFile(Skins(4, 0, 0))},
                 {Active(CDerivedStats::OFFSET_STONESKINS, 0), Listed(CGameEffectStoneSkins::OPCODE, 0)})
                 .Creature(DeadCreature()),
             Drawn(true)),
        With(Row("golem skins hold their count with icon 80 and stone",
                 {FromFile(OpcodeRecord(CGameEffectStoneSkinsGolem::OPCODE, 5, 0))},
                 {Active(CDerivedStats::OFFSET_STONESKINSGOLEM, 5), Icon(80, true),
                  Reads("stone ranges", stoneRanges, 7)}),
             Drawn(true)),
        With(Row("golem skins of 0 end", {FromFile(OpcodeRecord(CGameEffectStoneSkinsGolem::OPCODE, 0, 0))},
                 {Listed(CGameEffectStoneSkinsGolem::OPCODE, 0), Icon(80, false)}),
             Drawn(true)),
    });
}

TEST_F(GlobeOpcodes, SkinsTakenOffSoundAndRestoreTheColours) {
    // A host: the sound goes to the other machines by message (and plays here).
    OpenSession(true);
    COpcodeRow row = Row("", {FromFile(Skins(1, 0, 0))}, {});
    // The row's one hook has to do both jobs, so it calls the drawing hook itself and then makes
    // the creature the host's own.
    row.live = [this](COpcodeRun& run) {
        Drawn(true)(run);
        run.sprite->m_remotePlayerID = HOST_PLAYER;
    };
    COpcodeRun run = Run(row);
    // Whatever the first pass sent is discarded, so a sound found later belongs to the removal.
    ClearSentMessages();
    ASSERT_EQ(run.sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_STONESKINS), 1);
    DropMessages();
    // Cleared by hand, so that the 1 expected further down can only have been set while the skins
    // were taken off.
    run.sprite->m_bColorRangesChanged = 0;
    // The damage opcode spends the last skin.
    for (POSITION pos = run.sprite->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        // GetNext moves the position on before the effect is used. Both lists are walked because
        // the test does not depend on which of them took the effect from the file.
        CGameEffect* effect = run.sprite->m_timedEffects.GetNext(pos);
        if (effect->m_opcode == CGameEffectStoneSkins::OPCODE) effect->m_param1 = 0;
    }
    for (POSITION pos = run.sprite->m_equippedEffects.GetHeadPosition(); pos != nullptr;) {
        CGameEffect* effect = run.sprite->m_equippedEffects.GetNext(pos);
        if (effect->m_opcode == CGameEffectStoneSkins::OPCODE) effect->m_param1 = 0;
    }
    // A changed count alone does not announce itself; the mark makes the next processing work
    // through the effects again, and there the skins with a count of 0 end.
    run.sprite->m_bEffectsChanged = 1;
    run.sprite->ProcessEffectList(0);
    // Collects the bodies of the sound messages. The size is tested first, so bytes 1 and 2 are
    // read only when they exist. The three header bytes are cut off, and the offsets checked below
    // count from the byte after them.
    std::vector<std::vector<uint8_t>> sounds;
    for (const CSentMessage& message : SentMessages())
        if (message.m_data.size() >= 3 && message.m_data[1] == 'C' &&
            message.m_data[2] == CMessagePlaySoundRef::MSG_SUBTYPE)
            sounds.emplace_back(message.m_data.begin() + 3, message.m_data.end());
    ASSERT_EQ(sounds.size(), 1u);
    // The name has 7 characters, so it adds 7 bytes to the fixed part. With its length at offset 8
    // it fills offsets 9 to 15, and the channel follows at 16.
    ASSERT_EQ(sounds[0].size(), CMessagePlaySoundRef::WIRE_FIXED_LENGTH + 7);
    EXPECT_EQ(sounds[0][8], 7) << "the name's length";
    EXPECT_EQ(std::string(sounds[0].begin() + 9, sounds[0].begin() + 16), "EFF_E02");
    EXPECT_EQ(sounds[0][16], 14) << "on the effects' channel";
    // The next pass sets the body back to the creature's own colours.
    EXPECT_EQ(run.sprite->m_bColorRangesChanged, 1);
    // A colour number put in after the skins ended: finding 12 on the animation shows that the
    // pass read the creature's colours afresh and did not merely leave the last range in place.
    run.sprite->m_baseStats.m_colors[0] = 12;
    Pass(run.sprite);
    EXPECT_EQ(Recorded(run)->LastRange(0), 12);
}

TEST_F(GlobeOpcodes, OneEyeOfAKindHoldsAndTheEyesVisualCountsThem) {
    const auto state = [](unsigned int id) {
        return Reads(
            "spell state " + std::to_string(id),
            [id](const COpcodeRun& run) -> int64_t { return run.sprite->m_derivedStats.GetSpellState(id); }, 1);
    };
    // An eye's first parameter is the spell state it holds, and of two eyes with the same state
    // one remains. The visual's names are built from its resource and the number of eyes left: 3
    // gives the letter C, the third after '@', for SPSEVE1C and SPSEVE2C. A count of 0 would give
    // '@' itself, so that is the name whose absence is checked.
    RunTable({
        With(Row("a second eye of one state ends on its first pass",
                 {FromFile(OpcodeRecord(CGameEffectSevenEyes::OPCODE, 20, 0)),
                  FromFile(OpcodeRecord(CGameEffectSevenEyes::OPCODE, 20, 0))},
                 {state(20), Listed(CGameEffectSevenEyes::OPCODE, 1)}),
             Drawn(false)),
        With(Row("eyes of two states both hold",
                 {FromFile(OpcodeRecord(CGameEffectSevenEyes::OPCODE, 20, 0)),
                  FromFile(OpcodeRecord(CGameEffectSevenEyes::OPCODE, 21, 1))},
                 {state(20), state(21), Listed(CGameEffectSevenEyes::OPCODE, 2)}),
             Drawn(false)),
        With(Row("three eyes left name the C visuals",
                 {FromFile(OpcodeRecord(CGameEffectSevenEyesRun::OPCODE, 3, 0).Resource("SPSEVEYE"))},
                 {Overlay("SPSEVE1C", true), Overlay("SPSEVE2C", true), Listed(CGameEffectSevenEyesRun::OPCODE, 1)}),
             Drawn(false)),
        With(Row("no eyes left end the visual",
                 {FromFile(OpcodeRecord(CGameEffectSevenEyesRun::OPCODE, 0, 0).Resource("SPSEVEYE"))},
                 {Overlay("SPSEVE1@", false), Listed(CGameEffectSevenEyesRun::OPCODE, 0)}),
             Drawn(false)),
        With(Row("the visual ends on a dead creature",
                 {FromFile(OpcodeRecord(CGameEffectSevenEyesRun::OPCODE, 2, 0).Resource("SPSEVEYE"))},
                 {Overlay("SPSEVE1B", false), Listed(CGameEffectSevenEyesRun::OPCODE, 0)})
                 .Creature(DeadCreature()),
             Drawn(false)),
    });
}

TEST_F(GlobeOpcodes, AnEyeTakenOffLowersTheEyesLeftAndTakesItsAbilityBack) {
    // The eye's ability is an innate spell.
    CSpellFile eyeSpell;
    eyeSpell.type = 4;
    // The bytes are passed on as a view, so the vector is a local of the test and lives until its
    // end.
    const std::vector<unsigned char> eyeSpellBytes = WriteSpell(eyeSpell);
    Serve("SPIN960", 1006, std::string_view(reinterpret_cast<const char*>(eyeSpellBytes.data()), eyeSpellBytes.size()));
    COpcodeRow row = Row("",
                         {FromFile(OpcodeRecord(CGameEffectSevenEyes::OPCODE, 20, 0).Resource("SPIN960")),
                          FromFile(OpcodeRecord(CGameEffectSevenEyesRun::OPCODE, 2, 0).Resource("SPSEVEYE"))},
                         {});
    row.live = Drawn(false);
    COpcodeRun run = Run(row);
    CGameEffect* eye = nullptr;
    CGameEffect* visual = nullptr;
    // The two effects are looked for by opcode in both lists. The pointers belong to the lists and
    // stay valid here because no pass runs after they are found.
    for (CGameEffectList* list : {&run.sprite->m_timedEffects, &run.sprite->m_equippedEffects})
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
            CGameEffect* effect = list->GetNext(pos);
            if (effect->m_opcode == CGameEffectSevenEyes::OPCODE) eye = effect;
            if (effect->m_opcode == CGameEffectSevenEyesRun::OPCODE) visual = effect;
        }
    ASSERT_NE(eye, nullptr);
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(eye->m_firstApplication, 0);
    // Innate abilities are kept in one list, at level index 0 of their book.
    const int innate = CGameSprite::SpellLevelIndex(CGameSprite::SPELL_BOOK_INNATE, 0);
    // Counts anew at each call through the captured references, so the same lambda serves before
    // and after the removal.
    const auto abilities = [&]() {
        int count = 0;
        const auto& memorized = run.sprite->m_memorizedSpells[innate];
        for (POSITION pos = memorized.GetHeadPosition(); pos != nullptr;)
            count += CResRef(memorized.GetNext(pos)->m_spellId) == CResRef("SPIN960") ? 1 : 0;
        return count;
    };
    EXPECT_EQ(abilities(), 1) << "the eye's ability is ready once";
    // Cleared first, so that the 1 at the end must come from the removal.
    run.sprite->m_bEffectsChanged = 0;
    // Called directly, without taking the eye off its list, so what follows is the work of this
    // one method: the visual's count drops from 2 to 1, the ability disappears, and the effects
    // are marked as changed so the next pass picks up the new count.
    eye->OnRemove(run.sprite);
    EXPECT_EQ(visual->m_param1, 1);
    EXPECT_EQ(abilities(), 0);
    EXPECT_EQ(run.sprite->m_bEffectsChanged, 1);
}

} // namespace
