// The portrait, feedback-text, map-note and display-immunity opcodes as the opcode harness runs
// them, and the portrait messages between machines.
#include "LogCapture.h"
#include "OpcodeHarness.h"

#include "effect/cgameeffect_look.h"
#include "effect/cgameeffect_words.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageportrait.h"
#include "net/cmessagetext.h"

#include <climits>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Every random draw of the creature (its effect pass's rolls too) gives this.
int g_draw = 0;
// Takes the place of the creature's random source. With a fixed draw the delays and strings of
// floating text can be worked out by hand: 0 gives the lowest result of a range and 32767 the
// highest.
int NextDraw() { return g_draw; }

// A name of eight characters fills the field and leaves no room for a terminator, so the length is
// limited to eight instead of being searched for.
std::string Portrait(const uint8_t* field) {
    return std::string(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), 8));
}

// Adds to the harness a fixed random draw, a known text option and a way to read queued display
// messages without running them. Tests that check texts first drop what is queued, so that the
// list they compare holds only what their own effect produced.
class WordOpcodes : public COpcodeHarness {
  protected:
    // The harness sets up first because the last line here needs its game object. The draw is
    // reset for each test, since g_draw outlives the fixture and a test may have left it at 32767.
    void SetUp() override {
        COpcodeHarness::SetUp();
        CGameSprite::RANDOM = NextDraw;
        g_draw = 0;
        // 62 has the bit of value 8 set, the one that lets opcode 139 show its string. The option
        // test clears just that bit, which gives 54.
        m_game->m_options.m_nEffectTextLevel = 62;
    }
    std::function<void(COpcodeRun&)> Fresh(std::function<void(CGameSprite*)> also = nullptr) {
        return [this, also](COpcodeRun& run) {
            DropMessages();
            // An empty function is the default and calling it would throw, hence the test.
            if (also) also(run.sprite);
        };
    }
    // The texts of the display messages queued, in order.
    std::vector<int32_t> Shown() const {
        std::vector<int32_t> texts;
        // The messages are looked at and left in the queue, so a test can go on to check the
        // colour or mode of the same line. They also count again in the next call unless
        // DropMessages comes between.
        for (const CMessageDisplayTextRef* line : Queued<CMessageDisplayTextRef>())
            texts.push_back(line->m_textRef);
        return texts;
    }
    static std::function<void(CCreatureWriter&)> SmallPortrait(const char* name) {
        return [name](CCreatureWriter& w) {
            // Clears the whole field first, so a name shorter than eight characters is not
            // followed by the rest of an earlier one. The name itself must fit in eight.
            std::memset(w.m_header.m_stats.m_portraitSmall, 0, 8);
            std::memcpy(w.m_header.m_stats.m_portraitSmall, name, std::strlen(name));
        };
    }
};

// Every record gets a duration of 100, which a test can replace by calling Duration again on the
// result, as the text cycle does.
CEffectRecordWriter Word(int32_t opcode, int32_t param1, int32_t param2, uint32_t timing = TIMED) {
    return OpcodeRecord(opcode, param1, param2, timing).Duration(100);
}

COpcodeCheck Icon(int32_t icon, bool shown) {
    return Reads(
        "icon " + std::to_string(icon),
        [icon](const COpcodeRun& run) -> int64_t { return run.sprite->IsOnPortraitIconList(icon) ? 1 : 0; },
        shown ? 1 : 0);
}

// The name goes into the base stats and the effect then ends, so after the reload only the saved
// base value can supply 4321.
TEST_F(WordOpcodes, ANewNameIsKeptWithTheSavedCreature) {
    RunTable({Row("name", {Added(Word(103, 4321, 0))},
                  {Reads(
                       "name", [](const COpcodeRun& run) -> int64_t { return run.sprite->m_baseStats.m_name; }, 4321),
                   Listed(103, 0)})
                  .ThenReload(1)});
}

TEST_F(WordOpcodes, ATimedPortraitKeepsTheOldOneAndGivesItBackOnRemoval) {
    // Three passes matter here. If the effect noted the current portrait on every pass, the second
    // would record NEWV as the old one and the removal could no longer bring back OLDV.
    COpcodeRun run = Run(
        Row("timed portrait", {Added(Word(107, 0, 0).Resource("NEWV"))}, {}).Creature(SmallPortrait("OLDV")).Passes(3));
    EXPECT_EQ(Portrait(run.sprite->m_baseStats.m_portraitSmall), "NEWV");
    EXPECT_EQ(Listed(107, 1).read(run), 1) << "a timed portrait is applied on every pass";
    const CGameEffect* listed = nullptr;
    for (POSITION pos = run.sprite->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        // GetNext returns the current entry and moves pos on, so the loop ends when the position
        // runs out. A match does not stop it, but the count above has shown there is only one.
        const CGameEffect* effect = run.sprite->m_timedEffects.GetNext(pos);
        if (effect->m_opcode == 107) listed = effect;
    }
    ASSERT_NE(listed, nullptr);
    EXPECT_STREQ(listed->m_resource2.GetResRefStr(), "OLDV") << "the portrait from before the first pass";
    // Removal does the restoring: it copies the name kept in the second resource back into the
    // base stats.
    run.sprite->m_timedEffects.RemoveAllOfType(run.sprite, 107, nullptr, -1, CResRef(), 0);
    EXPECT_EQ(Portrait(run.sprite->m_baseStats.m_portraitSmall), "OLDV");
    run.sprite->RemoveFromArea();

    // Permanent, large: done at once and kept, in a saved game too.
    run = Run(Row("permanent portrait", {Added(Word(107, 0, 1, PERMANENT).Resource("BIGV"))}, {Listed(107, 0)})
                  .ThenReload(1));
    EXPECT_EQ(Portrait(run.sprite->m_baseStats.m_portraitLarge), "BIGV");
    EXPECT_EQ(Listed(107, 0).read(run), 0);
    run.sprite->RemoveFromArea();

    // Another size changes nothing; a name that is no file name is refused.
    run = Run(Row("size 2", {Added(Word(107, 0, 2).Resource("NEWV"))}, {}).Creature(SmallPortrait("OLDV")));
    EXPECT_EQ(Portrait(run.sprite->m_baseStats.m_portraitSmall), "OLDV");
    run.sprite->RemoveFromArea();
    // Must exist before the run, because the refusal is logged while the effect is applied.
    CLogCapture log;
    run = Run(Row("unsafe", {Added(Word(107, 0, 0).Resource("..\\X"))}, {}).Creature(SmallPortrait("OLDV")));
    EXPECT_EQ(Portrait(run.sprite->m_baseStats.m_portraitSmall), "OLDV");
    // The refused effect does not stay to be tried again on later passes.
    EXPECT_EQ(Listed(107, 0).read(run), 0);
    EXPECT_TRUE(log.HasPart("..\\X"));
    run.sprite->RemoveFromArea();
    m_area->SortLists();
}

TEST_F(WordOpcodes, APortraitMessageIsTakenFromTheHostOrTheControllerOnly) {
    // This machine is a client; the creature belongs to a third player, and its copy here is known
    // by that player's id for it.
    constexpr int32_t OWNER = 11;
    constexpr int32_t STRANGER = 12;
    constexpr int32_t REMOTE_ID = 0x00090004;
    // With false the session makes this machine a client, so a message may come from the host,
    // from the creature's controller or from someone with no say over it.
    OpenSession(false);
    COpcodeRun run = Run(Row("placed", {}, {}).Creature(SmallPortrait("OLDV")));
    CGameSprite* creature = run.sprite;
    creature->m_remotePlayerID = OWNER;
    creature->m_remoteObjectID = REMOTE_ID;
    // Messages name a creature by its controller's id for it. This entry lets the pair of OWNER
    // and REMOTE_ID lead back to the local creature, and the two fields set above give the same
    // pair in the other direction.
    m_game->m_remoteObjectArray.Add(OWNER, REMOTE_ID, creature->m_id, 0);

    CMessageSetPortraitSmall out(CResRef("NEWV"), creature->m_id, creature->m_id);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    out.MarshalMessage(&data, &length);
    ASSERT_EQ(length, 9u + 4u) << "the header, the length byte and the name";
    // Marshalling gives only the body, while unmarshalling expects the three leading bytes as
    // well, so they are put in front. The whole comes to 3 + 13 = 16 bytes.
    std::vector<uint8_t> wire = {0xFF, 'C', CMessageSetPortraitSmall::MSG_SUBTYPE};
    wire.insert(wire.end(), data, data + length);
    // The buffer from MarshalMessage belongs to the caller and is released once its bytes are in
    // the vector.
    delete[] data;
    const auto size = static_cast<uint32_t>(wire.size());

    // Starts with no name and no valid ids, so whatever Run works with has to come from the bytes.
    CMessageSetPortraitSmall in(CResRef(), -1, -1);
    in.m_senderPlayerId = OWNER;
    // One byte short, the name no longer matches its length byte and the message is rejected, even
    // though the sender is the owner.
    EXPECT_EQ(in.UnmarshalMessage(wire.data(), size - 1), 0);
    in.m_senderPlayerId = STRANGER;
    // Reading succeeds for a stranger too. The sender is judged only in Run, which leaves the
    // portrait as it was.
    ASSERT_EQ(in.UnmarshalMessage(wire.data(), size), 1);
    in.Run();
    EXPECT_EQ(Portrait(creature->m_baseStats.m_portraitSmall), "OLDV") << "a stranger's portrait is dropped";
    for (int32_t sender : {OWNER, HOST_PLAYER}) {
        // Puts the old portrait back for each sender. Otherwise the host's turn would pass on the
        // result of the owner's.
        std::memcpy(creature->m_baseStats.m_portraitSmall, "OLDV\0\0\0\0", 8);
        in.m_senderPlayerId = sender;
        ASSERT_EQ(in.UnmarshalMessage(wire.data(), size), 1);
        in.Run();
        EXPECT_EQ(Portrait(creature->m_baseStats.m_portraitSmall), "NEWV") << sender;
    }

    // A name that could not stand as a file name is refused as it arrives.
    std::vector<uint8_t> unsafe = wire;
    // The name begins at byte 12: three leading bytes, eight of header and one of length. The
    // replacement is also four characters long, so the length byte stays right and only the name
    // can cause the refusal.
    std::memcpy(unsafe.data() + 12, "..\\X", 4);
    CLogCapture log;
    in.m_senderPlayerId = OWNER;
    EXPECT_EQ(in.UnmarshalMessage(unsafe.data(), size), 0);
    EXPECT_TRUE(log.HasPart("Portrait message refused"));

    CMessageSetPortraitLarge large(CResRef("BIGV"), creature->m_id, creature->m_id);
    large.m_senderPlayerId = OWNER;
    // Run is called without a trip through bytes, so the sender has to be filled in by hand and
    // the ids are the local ones.
    large.Run();
    EXPECT_EQ(Portrait(creature->m_baseStats.m_portraitLarge), "BIGV");
    creature->RemoveFromArea();
    m_area->SortLists();
}

TEST_F(WordOpcodes, AStringShowsOnceUnlessItIsNoneTheOptionIsOffOrTheCreatureIsACopy) {
    struct Case {
        const char* name;
        int32_t text;
        uint32_t level;
        int32_t copy;
        bool shown;
    };
    // Each case after the first differs from it in one value only, so that value alone explains
    // why nothing is shown.
    for (const Case& c : {Case{"shown", 777, 62, 0, true}, Case{"none", -1, 62, 0, false},
                          Case{"option off", 777, 62 & ~8u, 0, false}, Case{"copy", 777, 62, 1, false}}) {
        SCOPED_TRACE(c.name);
        m_game->m_options.m_nEffectTextLevel = c.level;
        // Capturing c by reference is fine because Run finishes within this turn of the loop,
        // while c still exists.
        const COpcodeRun run = Run(Row(c.name, {Added(Word(139, c.text, 0))}, {}).Live(Fresh([&c](CGameSprite* s) {
            s->m_bIsCopy = c.copy;
        })));
        // Comparing the whole list also catches a string shown twice.
        EXPECT_EQ(Shown(), c.shown ? std::vector<int32_t>({777}) : std::vector<int32_t>());
        if (c.shown) {
            const CMessageDisplayTextRef* line = Queued<CMessageDisplayTextRef>()[0];
            EXPECT_EQ(line->m_textColor, 0xBED7D7u);
            EXPECT_EQ(line->m_nameRef, static_cast<int32_t>(run.sprite->GetNameRef()));
            EXPECT_EQ(line->m_nameColor, run.sprite->GetNameColor());
            EXPECT_EQ(line->m_mode, 0);
        }
        EXPECT_EQ(Listed(139, 0).read(run), 0) << "it finishes either way";
        run.sprite->RemoveFromArea();
    }
    m_game->m_options.m_nEffectTextLevel = 62;

    // On a dead creature it neither shows nor finishes.
    const COpcodeRun dead =
        Run(Row("dead", {FromFile(Word(139, 777, 0))}, {})
                .Creature([](CCreatureWriter& w) { w.m_header.m_stats.m_generalState = CGameSprite::STATE_DEAD; })
                .Live(Fresh())
                .Passes(2));
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Listed(139, 1).read(dead), 1);
    dead.sprite->RemoveFromArea();
    m_area->SortLists();
}

// The second parameter is the icon number, for showing (142) and for removal (240) alike. Removal
// takes out the matching effects, in the equipped list as well as the timed one, and then ends
// itself. The survivor's parameter is checked to be 6, since the count alone would not tell which
// was removed. Icon 79 is not shown, yet its effect stays listed.
TEST_F(WordOpcodes, IconsStayWhileTheirEffectsLastAndGoWithTheRemoval) {
    RunTable({
        Row("icon", {Added(Word(142, 0, 5))}, {Icon(5, true), Listed(142, 1)}).Passes(2),
        Row("icon 79", {Added(Word(142, 0, 79))}, {Icon(79, false), Listed(142, 1)}),
        Row("removal of one icon", {Added(Word(142, 0, 5)), Added(Word(142, 0, 6)), Added(Word(240, 0, 5))},
            {Icon(5, false), Icon(6, true), Listed(142, 1), Listed(240, 0),
             Field(142, &CGameEffectBase::m_param2, "param2", 6)})
            .Passes(2),
        Row("removal from the equipped list",
            {FromFile(Word(142, 0, 5, CGameEffect::EFFECTTYPE_EQUIPED)), Added(Word(240, 0, 5))},
            {Icon(5, false), Listed(142, 0)})
            .Passes(2),
    });
}

TEST_F(WordOpcodes, DisplayImmunitiesBlockOnlyTheIconStringOrVisualTheyName) {
    // The immunities of the creature file take hold in a first pass; then the effects arrive,
    // screened as any effect reaching a creature is.
    const auto arriving = [this](std::vector<CEffectRecordWriter> records) {
        // The records are held by value because the list passed in is gone by the time the set-up
        // runs.
        return [this, records](COpcodeRun& r) {
            // Without this pass the immunities would not yet be in force, and the arriving effects
            // would be let in.
            Pass(r.sprite);
            DropMessages();
            for (const CEffectRecordWriter& record : records)
                r.sprite->AddEffect(EffectOf(record, r.sprite), CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
        };
    };
    constexpr uint32_t EQUIPPED = CGameEffect::EFFECTTYPE_EQUIPED;
    RunTable({
        Row("icon immunity", {FromFile(Word(169, 0, 5, EQUIPPED))},
            {Icon(5, false), Icon(6, true), Listed(142, 1), Listed(169, 1),
             Field(142, &CGameEffectBase::m_param2, "param2", 6)})
            .Live(arriving({Word(142, 0, 5), Word(142, 0, 6)}))
            .Passes(2),
        Row("visual immunity", {FromFile(Word(296, 0, 0, EQUIPPED).Resource("SPVISV"))},
            {Reads(
                 "overlays",
                 [](const COpcodeRun& run) -> int64_t {
                     // Compares the whole list, so the row fails both if SPVISV got through and if
                     // OTHERV was blocked along with it.
                     return run.sprite->m_stateOverlays == std::vector<CResRef>({CResRef("OTHERV")}) ? 1 : 0;
                 },
                 1),
             Listed(215, 1)})
            .Live(arriving({Word(215, 0, 1).Resource("SPVISV"), Word(215, 0, 1).Resource("OTHERV")}))
            .Passes(2),
    });
    // Both strings arrive the same way and only 777 is named by the immunity, so 888 shows that
    // other texts still pass.
    const COpcodeRun run = Run(Row("string immunity", {FromFile(Word(267, 777, 0, EQUIPPED))}, {})
                                   .Live(arriving({Word(139, 777, 0), Word(139, 888, 0)})));
    EXPECT_EQ(Shown(), std::vector<int32_t>({888}));
    run.sprite->RemoveFromArea();
    m_area->SortLists();
}

TEST_F(WordOpcodes, AMapNoteJoinsTheAreaMapAtItsPointAndWaitsOutsideAnArea) {
    const COpcodeRun run =
        Run(Row("note", {Added(Word(253, 4444, 3).TargetPoint(320, 240))}, {Listed(253, 0)}).Live(Fresh()));
    // A reference, not a copy, so that the size check at the end sees any note added by the loop
    // below.
    const std::vector<CAreaUserNote>& notes = m_area->m_cGameAreaNotes.m_lNotes;
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].m_strref, 4444u);
    EXPECT_EQ(notes[0].m_posX, 320);
    EXPECT_EQ(notes[0].m_posY, 240);
    EXPECT_EQ(notes[0].m_colour, 3);
    EXPECT_EQ(notes[0].m_flags & CAreaUserNote::FLAG_PREDEFINED, CAreaUserNote::FLAG_PREDEFINED);
    EXPECT_EQ(Listed(253, 0).read(run), 0);

    CGameArea* area = run.sprite->m_pArea;
    for (int32_t opcode : {253, 254}) {
        SCOPED_TRACE(opcode);
        // This effect is applied directly and never put in a list, so the test owns it and the
        // pointer frees it.
        std::unique_ptr<CGameEffect> effect(EffectOf(Word(opcode, 5555, 0), run.sprite));
        ASSERT_NE(effect, nullptr);
        run.sprite->m_pArea = nullptr;
        // A result of 1 with m_done still 0 means the effect is neither failed nor finished, so it
        // can act later, once the creature is in an area.
        EXPECT_EQ(effect->ApplyEffect(run.sprite), 1);
        // The area goes back before the next turn and before RemoveFromArea, both of which work
        // with a creature that is placed.
        run.sprite->m_pArea = area;
        EXPECT_EQ(effect->m_done, 0);
    }
    EXPECT_EQ(notes.size(), 1u);
    run.sprite->RemoveFromArea();
    m_area->SortLists();
}

TEST_F(WordOpcodes, FloatingTextShowsOnceOrCyclesThroughItsRangeWhileTheCycleLasts) {
    // Once: the first parameter, with no range to draw from.
    COpcodeRun run = Run(Row("once", {Added(Word(330, 500, 0))}, {Listed(330, 0)}).Live(Fresh()));
    ASSERT_EQ(Shown(), std::vector<int32_t>({500}));
    EXPECT_EQ(Queued<CMessageDisplayTextRef>()[0]->m_textColor, 0xD7C8A0u);
    EXPECT_EQ(Queued<CMessageDisplayTextRef>()[0]->m_mode, 1) << "over the creature";
    EXPECT_EQ(Listed(330, 0).read(run), 0);
    run.sprite->RemoveFromArea();

    // A range that runs past the last string reference wraps as a reference does.
    g_draw = 32767;
    // The draw adds 2 * 32767 >> 15 = 1 to the first parameter, and INT32_MAX + 1 wraps to
    // INT32_MIN.
    run = Run(Row("wrapping", {Added(Word(330, INT32_MAX, 0).Special(2))}, {}).Live(Fresh()));
    EXPECT_EQ(Shown(), std::vector<int32_t>({INT32_MIN}));
    run.sprite->RemoveFromArea();

    // A cycle of the twelve default strings: the step comes 20 + (r * 5 >> 12) seconds later and
    // shows 24916 + (12 * r >> 15).
    g_draw = 32767;
    // With a draw of 32767 the delay is 20 + (163835 >> 12) = 20 + 39 = 59 seconds and the string
    // 24916 + (393204 >> 15) = 24916 + 11 = 24927. The longer duration replaces the 100 of Word,
    // because the cycle must outlast two such steps.
    run = Run(Row("cycle", {Added(Word(330, 0, 1).Duration(1000))}, {}).Live(Fresh()));
    EXPECT_TRUE(Shown().empty());
    // The cycle sets this spell state while it lasts.
    EXPECT_EQ(run.sprite->m_derivedStats.GetSpellState(255), 1);
    EXPECT_EQ(Listed(330, 2).read(run), 2) << "the cycle and its first step";
    const uint32_t start = m_game->m_worldTimer.m_gameTime;
    // A second is 15 ticks of game time. One second short of the delay nothing may show, and at 59
    // * 15 = 885 ticks the string appears.
    m_game->m_worldTimer.m_gameTime = start + 58 * 15;
    Pass(run.sprite);
    EXPECT_TRUE(Shown().empty()) << "the step waits 59 seconds";
    m_game->m_worldTimer.m_gameTime = start + 59 * 15;
    Pass(run.sprite);
    EXPECT_EQ(Shown(), std::vector<int32_t>({24927}));
    // Still two entries: the step that showed its string has ended and the one it made has taken
    // its place.
    EXPECT_EQ(Listed(330, 2).read(run), 2) << "the step made the next";
    DropMessages();
    // The waiting step was made under the old draw and has its 59 seconds already. The new draw
    // still changes its text to 24916, so the string is drawn when it is shown and not when the
    // step is made.
    g_draw = 0;
    m_game->m_worldTimer.m_gameTime += 59 * 15;
    Pass(run.sprite);
    EXPECT_EQ(Shown(), std::vector<int32_t>({24916}));
    DropMessages();

    // Once the cycle is gone, the step left finishes silently.
    run.sprite->m_timedEffects.RemoveAllOfType(run.sprite, 330, nullptr, 1, CResRef(), 0);
    // The step left was made with a draw of 0 and waits only 20 seconds, so 59 are more than
    // enough to make it due.
    m_game->m_worldTimer.m_gameTime += 59 * 15;
    Pass(run.sprite);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Listed(330, 0).read(run), 0);
    run.sprite->RemoveFromArea();
    m_area->SortLists();
}

} // namespace
