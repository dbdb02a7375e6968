// The colour, visual-effect, sound and movie opcodes as the opcode harness runs them: a creature
// on an animation that records its colour calls, the messages the effects queue, the projectiles
// and clusters they leave in the area, and a placeholder movie of the movie type.
#include "ColorRecordingAnimation.h"
#include "LogCapture.h"
#include "OpcodeHarness.h"

#include "effect/cgameeffect_look.h"
#include "effect/cgameeffect_persistent.h"
#include "effect/cpersistanteffect.h"
#include "fx/cprojectile_looks.h"
#include "fx/csparkle.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"
#include "net/cmessagevef.h"
#include "net/cmessageworld.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// SetUp serves both projectile records under this type. It has to be the type the projectile
// loader asks for, or the names in PROJECTL would lead to nothing.
constexpr int PROJECTILE_RESOURCE_TYPE = 1021;
constexpr int RULE_TABLE_TYPE = 1012;

// The recording animation, which also counts the calls that recolour every range at once and
// gives the creature a frame 50 pixels high.
class CLookAnimation : public CColorRecordingAnimation {
  public:
    // The call is only noted and not handed on to the base class, so it leaves no entry in
    // m_calls. That lets a test count calls for every range apart from calls for a single range.
    void SetColorRangeAll(uint8_t colour) override { m_rangeAll.push_back(colour); }
    // The sparkle test depends on this height: four fifths of 50 is the 40 it expects for a
    // cluster. The rectangle is fixed whatever the state of the creature, so the result does not
    // hang on real animation frames.
    void CalculateFxRect(CRect& rect, CPoint& reference, int) override {
        rect = CRect(0, 0, 20, 50);
        reference = CPoint(10, 45);
    }
    // One entry for each call, in order, so two passes over one colour change leave two entries.
    std::vector<uint8_t> m_rangeAll;
};

// A test here builds a record with Look, runs it through a harness row whose Live hook is Fresh or
// Online, and then reads the results from four places: the calls on the animation, the objects in
// the area, the messages queued, and the bytes sent to other machines. Objects and sent bytes
// outlive a row, so a test has to clear them before it counts again.
class LookOpcodes : public COpcodeHarness {
  protected:
    // The glow projectile 113 (kind 12) flies, so it stays in the area to be looked at.
    static constexpr uint16_t GLOW = 113;

    void ServeRuleTables() override {
        COpcodeHarness::ServeRuleTables();
        // Each number leads to the name of a record served in SetUp. 0x1000 + 5 is the number the
        // second-bank test ends up with, so removing it would leave that projectile without a
        // record.
        ServeIds("PROJECTL", CIdsWriter().Entry(GLOW, "GLOWV").Entry(0x1000 + 5, "KSRV").Text());
        // Neither MOVIEV2 nor MOVIEV3 is served as a movie, so the OVERRIDE column alone decides
        // about them: 1 lets the first be readied and 0 refuses the second.
        Serve("MVESND", RULE_TABLE_TYPE, "2DA V1.0\n0\n        OVERRIDE\nMOVIEV2  1\nMOVIEV3  0\n");
    }
    void SetUp() override {
        COpcodeHarness::SetUp();
        CByteWriter pro;
        // The fields written one by one take 4 + 4 + 2 + 2 + 4 = 16 bytes, which is the 0x10 taken
        // off the padding, so the record is 0x158 bytes long in all. A field added here must be
        // taken off the zeros too.
        pro.Fixed("PRO ", 4).Fixed("V1.0", 4).U16(2).U16(20).U32(0).Zeros(0x158 - 0x10);
        // The length is passed explicitly because the record is mostly zero bytes; a string built
        // from the pointer alone would end at the first of them.
        const std::string bytes(reinterpret_cast<const char*>(pro.Data().data()), pro.Data().size());
        Serve("GLOWV", PROJECTILE_RESOURCE_TYPE, bytes);
        Serve("KSRV", PROJECTILE_RESOURCE_TYPE, bytes);
        // The bytes are no real movie. The movie test looks only at which name is readied and
        // never plays it, so being present under the right type is enough.
        Serve("MOVIEV", CGameEffectPlayMovie::RESOURCE_TYPE_MOVIE, "placeholder");
    }
    // The creature on the recording animation, the messages of earlier rows dropped.
    std::function<void(COpcodeRun&)> Fresh(std::function<void(CGameSprite*)> also = nullptr) {
        // The hook runs later, inside Run, so it holds its own copy of the extra step. It also
        // holds this, which is why it must not outlive the fixture.
        return [this, also](COpcodeRun& run) {
            // The creature holds its animation by a plain pointer, so the old one is deleted here
            // before the pointer is overwritten. From then on the recording animation belongs to
            // the creature.
            delete run.sprite->m_animation;
            run.sprite->m_animation = new CLookAnimation();
            DropMessages();
            // The extra step comes last, so it works on a creature that already has the recording
            // animation and an emptied message queue. Online relies on this to clear the sent
            // messages after everything else.
            if (also) also(run.sprite);
        };
    }
    static CLookAnimation* Recorded(const COpcodeRun& run) {
        // Both casts are unchecked, so this is valid only for a run whose hook was Fresh or
        // Online; on another animation the result would be a wrong pointer.
        return static_cast<CLookAnimation*>(static_cast<CGameAnimationType*>(run.sprite->m_animation));
    }
    // The objects of class T standing in the area's front list (queued insertions too).
    template <class T> std::vector<T*> InArea() const {
        std::vector<T*> found;
        // An object that has just been added may still stand in the second list, so looking at the
        // first alone could miss a projectile fired in the last pass.
        for (const CList<int32_t, int32_t>* list : {&m_area->m_lVertSortFront, &m_area->m_lVertSortFrontAdd})
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
                CGameObject* object = nullptr;
                // An id that no longer leads to an object is skipped, and so is an object of
                // another class. The pointers returned are borrowed from the object array and are
                // good only until the object is removed.
                if (CGameObjectArray::GetShare(list->GetNext(pos), &object) == CGameObjectArray::SUCCESS)
                    if (auto* typed = dynamic_cast<T*>(object)) found.push_back(typed);
            }
        return found;
    }
    // Takes everything the rows left in the area out again.
    template <class T> void Clear() {
        // InArea hands back its own vector, so taking objects out of the area's lists does not
        // disturb this loop.
        for (T* object : InArea<T>())
            object->RemoveFromArea();
        // One sort after the loop is enough for all the removals. Tests that end with Clear
        // therefore need no SortLists of their own.
        m_area->SortLists();
    }
    // A session this machine hosts, with the creature controlled here; what the other machines are
    // sent is kept on the transport's outgoing list.
    std::function<void(COpcodeRun&)> Online() {
        // The session opens as soon as Online is called, while the row is still being built; only
        // the hook it returns waits for the creature. No step here closes the session again, so
        // offline cases belong before the online ones within a test.
        OpenSession(true);
        return Fresh([this](CGameSprite* s) {
            s->m_remotePlayerID = HOST_PLAYER;
            s->m_remoteObjectID = 0x00040001;
            // Whatever went out while the creature was being set up is dropped here, so the tests
            // can expect exact counts of what the effect itself sends.
            ClearSentMessages();
        });
    }
    // The visual-effect messages sent to the other machines, read back as a receiver reads them.
    struct CSentVisual {
        // SentVisuals fills these fields by position in a braced list, so their order here and
        // there has to stay the same.
        CResRef m_effect;
        CString m_area;
        CPoint m_position;
        CPoint m_destination;
        int16_t m_height;
    };
    // Works on the raw bytes of the transport and not on the queued message objects, so a field
    // lost or misplaced in marshalling shows up in the tests that compare the result.
    std::vector<CSentVisual> SentVisuals() const {
        std::vector<CSentVisual> read;
        for (const CSentMessage& sent : SentMessages()) {
            // The header is three bytes long with the subtype in the last of them. The size is
            // tested first, so a shorter message is passed over without reading beyond its end.
            if (sent.m_data.size() < 3 || sent.m_data[2] != CMessageStartVEF::MSG_SUBTYPE) continue;
            // A blank message with invalid ids, there only to be filled by the read below; any
            // field still holding these values was not on the wire.
            CMessageStartVEF message(CResRef(), CString(), CPoint(), CPoint(), 0, -1, -1);
            // The payload starts after the three header bytes. A failed read is reported but does
            // not stop the loop, so the remaining messages are still looked at.
            EXPECT_TRUE(message.UnmarshalMessage(sent.m_data.data() + 3, static_cast<uint32_t>(sent.m_data.size() - 3),
                                                 CLIENT_PLAYER));
            read.push_back(
                {message.m_effect, message.m_area, message.m_position, message.m_destination, message.m_height});
        }
        return read;
    }
    // The sound names sent to the other machines.
    std::vector<std::string> SentSounds() const {
        // The name's length stands at payload offset 8 and its characters follow from offset 9
        // without a terminator, so the length is passed to the string. The total size has to agree
        // exactly: EFF_V01 has 7 characters, so its message is 3 + WIRE_FIXED_LENGTH + 7 bytes.
        std::vector<std::string> names;
        for (const CSentMessage& sent : SentMessages())
            // The header, then the name's length and its characters.
            if (sent.m_data.size() >= 3 + CMessagePlaySoundRef::WIRE_FIXED_LENGTH &&
                sent.m_data[2] == CMessagePlaySoundRef::MSG_SUBTYPE &&
                sent.m_data.size() == 3 + CMessagePlaySoundRef::WIRE_FIXED_LENGTH + sent.m_data[3 + 8])
                names.emplace_back(reinterpret_cast<const char*>(&sent.m_data[3 + 9]), sent.m_data[3 + 8]);
        return names;
    }
    // The projectile numbers of the fire-projectile messages queued, as each names its type.
    std::vector<int> FiredNumbers() const {
        std::vector<int> numbers;
        // The message carries the projectile type plus one, so 114 on the message is type 113.
        // Taking one off here lets the tests compare with the type numbers directly.
        for (const CMessageFireProjectile* message : Queued<CMessageFireProjectile>())
            numbers.push_back(message->m_projectileNumber - 1);
        return numbers;
    }
};

CEffectRecordWriter Look(int32_t opcode, int32_t param1, int32_t param2, uint32_t timing = TIMED) {
    // Ten seconds is only the default. A test that depends on the time left calls Duration again
    // on the result, and the later value replaces this one.
    return OpcodeRecord(opcode, param1, param2, timing).Duration(10);
}

// -- Colours ------------------------------------------------------------------------------------

TEST_F(LookOpcodes, SolidColoursTakeTheUpperBytesAndMoveTheShieldSlotsWeaponLayer) {
    using Call = CColorRecordingAnimation::CCall;
    struct Case {
        const char* name;
        int32_t opcode;
        int32_t slot;
        int32_t selector;
        uint8_t type;
        // The selector after any move, as both the animation and the creature's own list must have
        // it.
        uint8_t expectedSelector;
        // What the effect itself keeps. The tint and the light write the moved selector back into
        // their parameter, while the glow moves it only for the call and still holds 0x14
        // afterwards.
        int32_t storedParam2;
    };
    // A negative first parameter shows that the colour is shifted arithmetically.
    const int32_t param1 = static_cast<int32_t>(0x80123456u);
    // 0x80123456 shifted right by 8 with its sign kept. A shift that filled with zeros would give
    // 0x00801234 and fail the comparison.
    const uint32_t colour = 0xFF801234u;
    // The upper four bits of a selector are its layer. In slot 9 layer 1 becomes layer 2, so 0x14
    // turns into 0x24 and 0x13 into 0x23. The last two cases mark the limits of the rule: 0x34 is
    // on another layer and stays, and 0x14 stays when the slot is 3.
    for (const Case& c : {Case{"glow in the shield slot", 8, 9, 0x14, 1, 0x24, 0x14},
                          Case{"tint in the shield slot", 51, 9, 0x14, 0, 0x24, 0x24},
                          Case{"light in the shield slot", 52, 9, 0x13, 2, 0x23, 0x23},
                          Case{"tint of the helmet in the shield slot", 51, 9, 0x34, 0, 0x34, 0x34},
                          Case{"tint of the weapon in another slot", 51, 3, 0x14, 0, 0x14, 0x14}}) {
        SCOPED_TRACE(c.name);
        const COpcodeRun run =
            Run(Row(c.name, {Added(Look(c.opcode, param1, c.selector).SourceSlot(c.slot))}, {}).Live(Fresh()));
        const CLookAnimation* animation = Recorded(run);
        ASSERT_EQ(animation->Count(Call::EFFECT), 1u);
        // The count asserted just above guarantees a match, so the iterator can be dereferenced
        // without comparing it with the end.
        const auto call = std::find_if(animation->m_calls.begin(), animation->m_calls.end(),
                                       [](const Call& made) { return made.kind == Call::EFFECT; });
        EXPECT_EQ(call->range, c.expectedSelector);
        EXPECT_EQ(call->value, c.type);
        EXPECT_EQ(call->rgb, colour);
        // The type and the period are what tell a solid colour from a pulse on the same call;
        // solid ones arrive with a period of 1.
        EXPECT_EQ(call->period, 1);
        const CColorEffects& listed = run.sprite->m_derivedStats.m_colorEffects;
        ASSERT_EQ(listed.GetCount(), 1);
        EXPECT_EQ(listed.m_entries[0].m_range, c.expectedSelector);
        EXPECT_EQ(listed.m_entries[0].m_color, colour);
        EXPECT_EQ(listed.m_entries[0].m_effectType, c.type);
        EXPECT_EQ(Field(c.opcode, &CGameEffectBase::m_param2, "param2", c.storedParam2).read(run), c.storedParam2);
        EXPECT_EQ(run.sprite->m_bColorEffectsChanged, 1) << "the next pass clears the glows first";
        run.sprite->RemoveFromArea();
        m_area->SortLists();
    }
}

TEST_F(LookOpcodes, EveryRangeListsTwentyEightSelectorsWithOneCallToTheAnimation) {
    using Call = CColorRecordingAnimation::CCall;
    // Built in the order the effect must list them: 0x00 to 0x06, then 0x10 to 0x16, up to 0x36.
    // The comparison below is of whole sequences, so a right set in a wrong order fails too.
    std::vector<uint8_t> order;
    for (uint8_t layer = 0; layer < 4; ++layer)
        for (uint8_t range = 0; range < 7; ++range)
            order.push_back(static_cast<uint8_t>(layer * 16 + range));

    // Two passes: the lists are made anew each time, so they do not grow.
    const COpcodeRun ranges =
        Run(Row("colour change of every range", {Added(Look(7, 0x1234, 255))}, {}).Live(Fresh()).Passes(2));
    // Only the low byte of 0x1234 is used as the colour, giving 0x34 once for each of the two
    // passes.
    EXPECT_EQ(Recorded(ranges)->m_rangeAll, std::vector<uint8_t>({0x34, 0x34}));
    EXPECT_EQ(Recorded(ranges)->Count(Call::RANGE), 7u) << "the second pass first restores the seven own colours";
    std::vector<uint8_t> listed;
    for (const CColorRange& entry : ranges.sprite->m_derivedStats.m_colorRanges.m_entries) {
        listed.push_back(entry.m_range);
        EXPECT_EQ(entry.m_color, 0x34);
    }
    // This also proves that the second pass did not add to the first: there would be 56 entries if
    // the list were not emptied in between.
    EXPECT_EQ(listed, order);
    EXPECT_EQ(ranges.sprite->m_bColorRangesChanged, 1) << "the next pass restores the creature's own colours";
    EXPECT_EQ(Listed(7, 1).read(ranges), 1) << "a colour change stays while it lasts";
    ranges.sprite->RemoveFromArea();

    // The second parameter is two halves: 0x00FF in the lower one means every range, and 0x0003 in
    // the upper one is the period.
    const COpcodeRun pulse =
        Run(Row("pulse of every range", {Added(Look(9, 0x00AB0000, 0x000300FF))}, {}).Live(Fresh()));
    const CLookAnimation* animation = Recorded(pulse);
    ASSERT_EQ(animation->Count(Call::EFFECT_ALL), 1u);
    // The animation gets one call for everything, while the creature's list still gets 28 single
    // entries, so the two counts differ on purpose.
    EXPECT_EQ(animation->Count(Call::EFFECT), 0u);
    for (const Call& call : animation->m_calls)
        if (call.kind == Call::EFFECT_ALL) {
            // 0x00AB0000 shifted right by 8, as for the solid colours.
            EXPECT_EQ(call.rgb, 0xAB00u);
            EXPECT_EQ(call.period, 3);
            EXPECT_EQ(call.value, 1);
        }
    ASSERT_EQ(pulse.sprite->m_derivedStats.m_colorEffects.GetCount(), 28);
    // The last entry is layer 3, range 6, so 3 * 16 + 6 = 0x36.
    EXPECT_EQ(pulse.sprite->m_derivedStats.m_colorEffects.m_entries[27].m_range, 0x36);
    EXPECT_EQ(pulse.sprite->m_derivedStats.m_colorEffects.m_entries[27].m_period, 3);
    pulse.sprite->RemoveFromArea();

    // 0x1FF is not 255 in its low 16 bits: the selector 0xFF alone, with period 0.
    const COpcodeRun single = Run(Row("pulse of 0x1FF", {Added(Look(9, 0x00AB0000, 0x1FF))}, {}).Live(Fresh()));
    EXPECT_EQ(Recorded(single)->Count(Call::EFFECT_ALL), 0u);
    ASSERT_EQ(single.sprite->m_derivedStats.m_colorEffects.GetCount(), 1);
    EXPECT_EQ(single.sprite->m_derivedStats.m_colorEffects.m_entries[0].m_range, 0xFF);
    EXPECT_EQ(single.sprite->m_derivedStats.m_colorEffects.m_entries[0].m_period, 0);
    single.sprite->RemoveFromArea();
    m_area->SortLists();
}

TEST_F(LookOpcodes, ARemovedGlowIsClearedByTheNextPass) {
    using Call = CColorRecordingAnimation::CCall;
    COpcodeRun run = Run(Row("glow", {Added(Look(8, 0x00FF0000, 2))}, {}).Live(Fresh()));
    ASSERT_EQ(run.sprite->m_derivedStats.m_colorEffects.GetCount(), 1);
    // A pass with the glow still present, so the creature is in its steady state before the flag
    // is cleared by hand. After that only the removal can set it again.
    Pass(run.sprite);
    run.sprite->m_bColorEffectsChanged = 0;
    run.sprite->m_timedEffects.RemoveAllOfType(run.sprite, 8, nullptr, -1, CResRef(), 0);
    EXPECT_EQ(run.sprite->m_bColorEffectsChanged, 1) << "removal asks for the glow to be cleared";
    // The glow's earlier calls are forgotten, so the counts below belong to the one pass after the
    // removal.
    Recorded(run)->m_calls.clear();
    Pass(run.sprite);
    EXPECT_EQ(Recorded(run)->Count(Call::CLEAR_EFFECTS), 1u);
    EXPECT_EQ(Recorded(run)->Count(Call::EFFECT), 0u);
    EXPECT_EQ(run.sprite->m_derivedStats.m_colorEffects.GetCount(), 0);
    run.sprite->RemoveFromArea();
    m_area->SortLists();
}

TEST_F(LookOpcodes, APulseOfNoPeriodPulsesAtOneOnTheCreaturesOwnEngines) {
    for (int32_t half : {0, -5, 7}) {
        SCOPED_TRACE(half);
        // Puts the value in the upper half without shifting a negative number: -5 becomes 0xFFFB
        // and then 0xFFFB0000, which reads back as -5 from the upper 16 bits. The lower half stays
        // 0 as the selector.
        const int32_t param2 = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(half)) << 16);
        const COpcodeRun run = Run(Row("single colour pulse", {Added(Look(50, 0x11223300, param2))}, {Listed(50, 0)})
                                       .Live(Fresh([](CGameSprite* s) { s->m_bColorEffectsChanged = 0; })));
        // The effect itself has already finished by now; the pulse lives on in this engine, which
        // the creature keeps in a separate list.
        ASSERT_EQ(run.sprite->m_persistentEffects.GetCount(), 1);
        auto* engine = dynamic_cast<CPersistantEffectColorEffect*>(run.sprite->m_persistentEffects.GetHead());
        ASSERT_NE(engine, nullptr);
        // Zero and negative periods are both raised to 1, while 7 is taken as it is.
        EXPECT_EQ(engine->m_period, half > 0 ? half : 1);
        EXPECT_EQ(engine->m_effectType, 1);
        EXPECT_EQ(engine->m_clearAtEnd, 1);
        // The colour is 0x11223300 shifted right by 8, so 0x112233. Channel 0 takes its lowest
        // byte and channel 2 its highest.
        EXPECT_EQ(engine->m_color.m_channels[0].m_target, 0x33);
        EXPECT_EQ(engine->m_color.m_channels[2].m_target, 0x11);
        EXPECT_EQ(run.sprite->m_bColorEffectsChanged, 1);
        EXPECT_EQ(Listed(50, 0).read(run), 0);
        run.sprite->RemoveFromArea();
    }
    m_area->SortLists();
}

// -- Projectiles and visual effects ---------------------------------------------------------------

TEST_F(LookOpcodes, SpellHitsShowTheirElementPaletteAndProjectileNumber) {
    struct Case {
        int32_t kind;
        const char* animation;
        const char* palette;
        const char* sound;
        int number; // -1: nothing shown
    };
    // The projectile number has to be looked up for each kind and is not the kind plus a base: 0
    // gives 118 and 1 gives 119, but 6 gives 123. The kinds with -1 cover a gap in the table, a
    // value past the last hit and a negative one.
    for (const Case& c :
         {Case{0, "SHAIR", "", "", 118}, Case{1, "SHEARTH", "", "", 119}, Case{6, "SHWATER", "SHWATER1", "", 123},
          Case{29, "SHEARTH", "SHEARTH7", "", 140}, Case{30, "SHWATER", "SHWATER7", "", 141},
          Case{37, "SHAIR", "SHAIR7", "", 147}, Case{39, "SPFDEATH", "", "EFF_P17", 207}, Case{3, "", "", "", -1},
          Case{31, "", "", "", -1}, Case{40, "", "", "", -1}, Case{-1, "", "", "", -1}}) {
        SCOPED_TRACE(c.kind);
        const COpcodeRun run = Run(Row("spell hit", {Added(Look(141, 0, c.kind))}, {}).Live(Fresh()));
        EXPECT_EQ(Listed(141, 0).read(run), 0) << "every kind finishes";
        const std::vector<CProjectileSpellHit*> hits = InArea<CProjectileSpellHit>();
        if (c.number < 0) {
            EXPECT_TRUE(hits.empty());
            // A kind with nothing to show must be silent on the network as well, or the other
            // machines would show a hit that is missing here.
            EXPECT_TRUE(FiredNumbers().empty());
        } else {
            ASSERT_EQ(hits.size(), 1u);
            EXPECT_STREQ(hits[0]->m_animationRes.GetResRefStr(), c.animation);
            EXPECT_STREQ(hits[0]->m_paletteRes.GetResRefStr(), c.palette);
            EXPECT_STREQ(hits[0]->m_fireSound.GetResRefStr(), c.sound);
            EXPECT_EQ(hits[0]->m_projectileType, c.number);
            EXPECT_EQ(hits[0]->m_renderFlags, 8u);
            EXPECT_EQ(hits[0]->m_pos, CPoint(run.sprite->m_pos.x, run.sprite->m_pos.y + 1)) << "just below its feet";
            EXPECT_EQ(hits[0]->m_targetId, run.sprite->m_id);
            // The hit is both placed in the area here and announced once by message, with the same
            // number in both.
            EXPECT_EQ(FiredNumbers(), std::vector<int>({c.number}));
        }
        run.sprite->RemoveFromArea();
        // Without this the hit of one kind would still be standing when the next kind is counted,
        // and the size of 1 would no longer hold.
        Clear<CProjectileSpellHit>();
    }
}

TEST_F(LookOpcodes, SpellHitsAtThePointStrikesAndMushroomsGoWhereTheKindSays) {
    // At the target point: no object aimed at.
    COpcodeRun run = Run(Row("earth at a point", {Added(Look(141, 1, 1).TargetPoint(400, 300))}, {}).Live(Fresh()));
    std::vector<CProjectileSpellHit*> hits = InArea<CProjectileSpellHit>();
    ASSERT_EQ(hits.size(), 1u);
    // The same one pixel downwards as for a hit on a creature: a target point of (400, 300) gives
    // (400, 301).
    EXPECT_EQ(hits[0]->m_pos, CPoint(400, 301));
    EXPECT_EQ(hits[0]->m_targetId, -1);
    run.sprite->RemoveFromArea();
    Clear<CProjectileSpellHit>();

    run = Run(Row("flame strike", {Added(Look(141, 0, 35))}, {}).Live(Fresh()));
    std::vector<CProjectileSkyStrike*> strikes = InArea<CProjectileSkyStrike>();
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_STREQ(strikes[0]->m_animationRes.GetResRefStr(), "FLMSTRK");
    EXPECT_EQ(strikes[0]->m_lifetime, 30);
    EXPECT_EQ(strikes[0]->m_bBrightBlend, 0);
    EXPECT_EQ(strikes[0]->m_pos, CPoint(run.sprite->m_pos.x, run.sprite->m_pos.y + 13)) << "at the creature's feet";
    EXPECT_TRUE(FiredNumbers().empty()) << "a sky strike is shown here only";
    run.sprite->RemoveFromArea();
    Clear<CProjectileSkyStrike>();

    // Each kind differs only in the colour range of its cloud. The pairs are not in rising order
    // of range, so a range worked out from the kind would not pass.
    for (const auto& [kind, range] : {std::pair{32, 67}, std::pair{33, 65}, std::pair{34, 69}}) {
        SCOPED_TRACE(kind);
        run = Run(Row("mushroom", {Added(Look(141, 0, kind))}, {}).Live(Fresh()));
        const std::vector<CProjectileMushroom*> clouds = InArea<CProjectileMushroom>();
        ASSERT_EQ(clouds.size(), 1u);
        EXPECT_EQ(clouds[0]->m_colorRanges[0], range);
        EXPECT_EQ(clouds[0]->m_pos, CPoint(run.sprite->m_pos.x, run.sprite->m_pos.y - 2));
        run.sprite->RemoveFromArea();
        Clear<CProjectileMushroom>();
    }

    // Connected, kind 32 is the fire cloud's visual effect, which the other machines are sent.
    run = Run(Row("mushroom online", {Added(Look(141, 0, 32))}, {}).Live(Online()));
    // Online the cloud is replaced and not merely doubled: no mushroom stands in the area and a
    // single visual effect is sent in its place. This row comes last because the session it opens
    // stays open.
    EXPECT_TRUE(InArea<CProjectileMushroom>().empty());
    const std::vector<CSentVisual> visuals = SentVisuals();
    ASSERT_EQ(visuals.size(), 1u);
    EXPECT_STREQ(visuals[0].m_effect.GetResRefStr(), "FIRENC01");
    EXPECT_EQ(visuals[0].m_height, 0);
    run.sprite->RemoveFromArea();
    m_area->SortLists();
}

TEST_F(LookOpcodes, HitsAndGlowsWaitOutsideAnArea) {
    // A row without effects, used only to get a creature placed and a session opened. The effects
    // are then applied by hand so that the area can be taken away in between.
    const COpcodeRun run = Run(Row("placed", {}, {}).Live(Online()));
    CGameArea* area = run.sprite->m_pArea;
    for (int32_t opcode : {140, 141, 215, 327}) {
        SCOPED_TRACE(opcode);
        // The effect never goes onto the creature's list, so the test has to free it itself. The
        // resource is set for all four opcodes, though only the visual effect 215 is named by it.
        std::unique_ptr<CGameEffect> effect(EffectOf(Look(opcode, 0, 0).Resource("SPVISV"), run.sprite));
        ASSERT_NE(effect, nullptr);
        // As while the creature travels between areas.
        run.sprite->m_pArea = nullptr;
        // Returning 1 with m_done still 0 is what makes it wait: the effect did not fail, but it
        // will be applied again on a later pass.
        EXPECT_EQ(effect->ApplyEffect(run.sprite), 1);
        run.sprite->m_pArea = area;
        EXPECT_EQ(effect->m_done, 0);
        EXPECT_TRUE(FiredNumbers().empty());
        EXPECT_TRUE(SentVisuals().empty());
        // In the area it acts and finishes.
        EXPECT_EQ(effect->ApplyEffect(run.sprite), 1);
        EXPECT_EQ(effect->m_done, 1);
        // The glow and the hits announce a projectile while 215 sends a visual effect, so it is
        // the sum that must be 1 whichever opcode runs.
        EXPECT_EQ(FiredNumbers().size() + SentVisuals().size(), 1u);
        DropMessages();
        // Both stores are emptied together, since the sum above would otherwise count what the
        // previous opcode left.
        ClearSentMessages();
    }
    run.sprite->RemoveFromArea();
    Clear<CProjectileBAM>();
    Clear<CProjectileSpellHit>();
}

TEST_F(LookOpcodes, ACastingGlowLastsItsEffectAndTakesTheCreaturesPace) {
    struct Case {
        const char* name;
        uint32_t state;
        uint8_t speed;
    };
    // With both states set haste wins, so the order in which the effect tests them matters.
    for (const Case& c :
         {Case{"normal", 0, CGameObject::AI_SPEED_NORMAL},
          Case{"slowed", CGameSprite::STATE_SLOWED, CGameObject::AI_SPEED_SLOWED},
          Case{"hasted", CGameSprite::STATE_HASTED, CGameObject::AI_SPEED_HASTED},
          Case{"both", CGameSprite::STATE_SLOWED | CGameSprite::STATE_HASTED, CGameObject::AI_SPEED_HASTED}}) {
        SCOPED_TRACE(c.name);
        // Kind 12 is projectile 113; the first parameter is ignored for the glow kinds.
        const COpcodeRun run =
            Run(Row(c.name, {Added(Look(140, 77, 12).Duration(2))}, {Listed(140, 0)})
                    .Creature([&c](CCreatureWriter& w) { w.m_header.m_stats.m_generalState = c.state; })
                    .Live(Fresh()));
        const std::vector<CProjectileBAM*> glows = InArea<CProjectileBAM>();
        ASSERT_EQ(glows.size(), 1u);
        EXPECT_EQ(glows[0]->m_projectileType, GLOW);
        EXPECT_EQ(glows[0]->m_AISpeed, c.speed);
        // The glow's lifetime is in ticks at 15 to the second, so the duration of 2 gives 30. It
        // is taken from the effect and not from the projectile's record.
        EXPECT_EQ(glows[0]->m_duration, 30) << "two seconds left";
        EXPECT_EQ(FiredNumbers(), std::vector<int>({GLOW}));
        const std::vector<CMessageFireProjectile*> fired = Queued<CMessageFireProjectile>();
        EXPECT_EQ(fired[0]->m_target, run.sprite->m_id);
        EXPECT_EQ(fired[0]->m_point, run.sprite->m_pos);
        EXPECT_EQ(Listed(140, 0).read(run), 0);
        run.sprite->RemoveFromArea();
        Clear<CProjectileBAM>();
    }
    // Outside the glow kinds the first parameter's low word is the projectile.
    const COpcodeRun run = Run(Row("numbered", {Added(Look(140, 0x10000 + GLOW, 3))}, {}).Live(Fresh()));
    // 0x10000 + 113 loses its upper word and leaves 113. Kind 3 names no glow, so here the first
    // parameter counts, unlike the 77 above.
    EXPECT_EQ(FiredNumbers(), std::vector<int>({GLOW}));
    run.sprite->RemoveFromArea();
    Clear<CProjectileBAM>();
}

TEST_F(LookOpcodes, ASecondBankHitFiresOnePixelBelowItsPoint) {
    const COpcodeRun run =
        Run(Row("second bank", {Added(Look(327, 1, 0x7005).TargetPoint(200, 150))}, {Listed(327, 0)}).Live(Fresh()));
    // The kind 0x7005 must come out as 0x1005, the second number that ServeRuleTables gives a
    // record. The first parameter of 1 selects the target point, so no creature is aimed at.
    EXPECT_EQ(FiredNumbers(), std::vector<int>({0x1005}));
    const std::vector<CMessageFireProjectile*> fired = Queued<CMessageFireProjectile>();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->m_point, CPoint(200, 151));
    EXPECT_EQ(fired[0]->m_target, -1);
    EXPECT_EQ(Listed(327, 0).read(run), 0);
    run.sprite->RemoveFromArea();
    Clear<CProjectileBAM>();
}

TEST_F(LookOpcodes, VisualEffectsShowOnceOrStayAttachedToTheLiving) {
    // At the creature and at the point: shown once for every machine, then done.
    COpcodeRun run =
        Run(Row("at the creature", {Added(Look(215, 0, 0).Resource("SPVISV"))}, {Listed(215, 0)}).Live(Online()));
    std::vector<CSentVisual> visuals = SentVisuals();
    ASSERT_EQ(visuals.size(), 1u);
    EXPECT_STREQ(visuals[0].m_effect.GetResRefStr(), "SPVISV");
    EXPECT_EQ(visuals[0].m_position, run.sprite->m_pos);
    EXPECT_EQ(visuals[0].m_height, 32);
    EXPECT_STREQ(visuals[0].m_area, "AR0100");
    EXPECT_EQ(Listed(215, 0).read(run), 0);
    run.sprite->RemoveFromArea();

    run = Run(Row("at the point", {Added(Look(215, 0, 2).Resource("SPVISV").TargetPoint(90, 80))}, {}).Live(Online()));
    visuals = SentVisuals();
    ASSERT_EQ(visuals.size(), 1u);
    EXPECT_EQ(visuals[0].m_position, CPoint(90, 80));
    // Position and destination are the same point, so the effect stays where it is shown and does
    // not travel.
    EXPECT_EQ(visuals[0].m_destination, CPoint(90, 80));
    EXPECT_EQ(Listed(215, 0).read(run), 0);
    run.sprite->RemoveFromArea();

    // Attached: renewed on every pass, never on a corpse, and staying on the list either way.
    run = Run(Row("attached", {FromFile(Look(215, 0, 1).Resource("SPVISV"))}, {}).Live(Online()).Passes(2));
    // A single entry after two passes shows that the overlays are collected anew each time;
    // without that the same name would be there twice.
    EXPECT_EQ(run.sprite->m_stateOverlays, std::vector<CResRef>({CResRef("SPVISV")}));
    EXPECT_EQ(Listed(215, 1).read(run), 1);
    run.sprite->RemoveFromArea();
    run = Run(Row("attached to a corpse", {FromFile(Look(215, 0, 1).Resource("SPVISV"))}, {})
                  .Creature([](CCreatureWriter& w) { w.m_header.m_stats.m_generalState = CGameSprite::STATE_DEAD; })
                  .Live(Online()));
    EXPECT_TRUE(run.sprite->m_stateOverlays.empty());
    EXPECT_EQ(Listed(215, 1).read(run), 1);
    run.sprite->RemoveFromArea();

    // A creature that has just died shows nothing more.
    run = Run(Row("just died", {FromFile(Look(215, 0, 0).Resource("SPVISV"))}, {})
                  .Creature([](CCreatureWriter& w) { w.m_header.m_stats.m_generalState = CGameSprite::STATE_DEAD; })
                  .Live([this](COpcodeRun& r) {
                      // Online's hook is called by hand inside this one so that the countdown is
                      // set last, on a creature that is otherwise fully prepared.
                      Online()(r);
                      // The dead state alone is not enough for this case: the countdown is what
                      // marks the death as recent, and it must be above zero when the effect is
                      // applied.
                      r.sprite->m_nDeadVisualCountdown = 1;
                  }));
    EXPECT_TRUE(SentVisuals().empty());
    EXPECT_EQ(Listed(215, 0).read(run), 0);
    run.sprite->RemoveFromArea();

    // A name that could not stand as a file name shows nothing, at the creature or attached.
    {
        // The capture covers only this block, so the refused name is looked for among the lines
        // logged here and not among those of earlier rows.
        CLogCapture log;
        run = Run(Row("unsafe at the creature", {Added(Look(215, 0, 0).Resource("..\\VIS"))}, {}).Live(Online()));
        EXPECT_TRUE(SentVisuals().empty());
        // The refused effect is still used up; if it stayed, it would be tried and logged again on
        // each pass.
        EXPECT_EQ(Listed(215, 0).read(run), 0);
        EXPECT_TRUE(log.HasPart("..\\VIS"));
        run.sprite->RemoveFromArea();
        run = Run(Row("unsafe attached", {FromFile(Look(215, 0, 1).Resource("A/B"))}, {}).Live(Online()));
        EXPECT_TRUE(run.sprite->m_stateOverlays.empty());
        run.sprite->RemoveFromArea();
    }

    // Another placement does nothing and stays.
    run = Run(Row("placement 3", {Added(Look(215, 0, 3).Resource("SPVISV"))}, {}).Live(Online()));
    EXPECT_TRUE(SentVisuals().empty());
    EXPECT_EQ(Listed(215, 1).read(run), 1);
    run.sprite->RemoveFromArea();
    m_area->SortLists();
}

TEST_F(LookOpcodes, SparklesBurstOrConjureAtTheCreatureFourFifthsUp) {
    // A second parameter of 1 is the burst and 3 is the conjuring. The source point becomes the
    // cluster's reference point, while the cluster itself stands at the creature.
    COpcodeRun run = Run(Row("burst", {Added(Look(41, 4, 1).SourcePoint(50, 60))}, {Listed(41, 0)}).Live(Fresh()));
    std::vector<CSparkleCluster*> clusters = InArea<CSparkleCluster>();
    ASSERT_EQ(clusters.size(), 1u);
    EXPECT_EQ(clusters[0]->m_clusterType, CSparkleCluster::TYPE_EXPLOSION);
    EXPECT_EQ(clusters[0]->m_ptReference, CPoint(50, 60));
    EXPECT_EQ(clusters[0]->m_pos, CPoint(run.sprite->m_pos.x, run.sprite->m_pos.y + 1));
    // 50 * 4 / 5 = 40, with the 50 coming from CLookAnimation; another frame height there changes
    // this number.
    EXPECT_EQ(clusters[0]->m_posZ, 40) << "four fifths of the 50-pixel frame";
    run.sprite->RemoveFromArea();
    Clear<CSparkleCluster>();

    run = Run(Row("conjure", {Added(Look(41, 2, 3).Duration(3))}, {}).Live(Fresh()));
    clusters = InArea<CSparkleCluster>();
    ASSERT_EQ(clusters.size(), 1u);
    EXPECT_EQ(clusters[0]->m_clusterType, CSparkleCluster::TYPE_CONJURE);
    // Three seconds at 15 ticks each.
    EXPECT_EQ(clusters[0]->m_duration, 45);
    run.sprite->RemoveFromArea();
    Clear<CSparkleCluster>();

    run = Run(Row("other kind", {Added(Look(41, 2, 2))}, {}).Live(Fresh()));
    EXPECT_TRUE(InArea<CSparkleCluster>().empty());
    // A kind that makes no cluster finishes all the same and is not left waiting on the list.
    EXPECT_EQ(Listed(41, 0).read(run), 0);
    run.sprite->RemoveFromArea();
    m_area->SortLists();
}

TEST_F(LookOpcodes, DamageVisualsStartTheirSpriteEffectByKind) {
    struct Case {
        int32_t kind;
        uint8_t effect;
        uint8_t intensity;
        bool shown;
    };
    // The kinds fall into groups that share an effect and differ in intensity, such as 8 and 9,
    // both effect 2. Where shown is false the effect and intensity columns are fillers that
    // nothing reads.
    for (const Case& c :
         {Case{0, 0, 0, false}, Case{1, 0, 5, true}, Case{3, 0, 3, true}, Case{5, 1, 0, true}, Case{8, 2, 1, true},
          Case{9, 2, 2, true}, Case{10, 4, 0, true}, Case{11, 0, 0, false}, Case{-1, 0, 0, false}}) {
        SCOPED_TRACE(c.kind);
        const COpcodeRun run =
            Run(Row("spray", {Added(Look(170, 0, c.kind))}, {Listed(170, 0)}).Live(Fresh([](CGameSprite* s) {
                // A marker that none of the expected effects uses. The field cannot be left at 0,
                // because 0 is itself the effect of kinds 1 and 3 and a row that starts nothing
                // would look the same.
                s->m_spriteEffect = 99;
            })));
        if (c.shown) {
            // The intensity is compared only for sparks, where the base is the intensity less 2:
            // an intensity of 1 gives -1 and 2 gives 0. For the other effects the column just
            // documents the case.
            EXPECT_EQ(run.sprite->m_spriteEffect, c.effect);
            // The sparks' intensity picks their particle columns.
            if (c.effect == CGameSprite::EFFECT_SPARKS)
                EXPECT_EQ(run.sprite->m_particleColumnsBase, static_cast<int>(c.intensity) - 2);
        } else {
            EXPECT_EQ(run.sprite->m_spriteEffect, 99);
        }
        EXPECT_EQ(Listed(170, 0).read(run), 0);
        run.sprite->RemoveFromArea();
    }
    m_area->SortLists();
}

// -- Movies, sounds and the screen ---------------------------------------------------------------

TEST_F(LookOpcodes, AMovieIsReadiedOnlyWhenItExistsOrTheTableOverridesIt) {
    struct Case {
        const char* movie;
        bool readied;
    };
    // The five names take the paths in turn: a movie that is there, a missing one that the table
    // overrides, a missing one whose row says 0, a missing one without a row, and a name that
    // cannot be a file name.
    for (const Case& c : {Case{"MOVIEV", true}, Case{"MOVIEV2", true}, Case{"MOVIEV3", false}, Case{"NOMOVIEV", false},
                          Case{"..\\X", false}}) {
        SCOPED_TRACE(c.movie);
        // The field belongs to the world screen and outlives the row, so a movie readied by one
        // case would otherwise still be pending in the next.
        m_app->m_pEngineWorld->m_pendingMovie = CResRef();
        CLogCapture log;
        const COpcodeRun run = Run(Row("movie", {Added(Look(152, 0, 0).Resource(c.movie))}, {}).Live(Fresh()));
        EXPECT_EQ(m_app->m_pEngineWorld->m_pendingMovie == CResRef(c.movie), c.readied);
        if (!c.readied) {
            // The check above would also pass if some other movie had been readied; this one
            // requires that none is pending at all.
            EXPECT_FALSE(m_app->m_pEngineWorld->m_pendingMovie.IsValid());
        }
        EXPECT_EQ(Listed(152, 0).read(run), 0);
        run.sprite->RemoveFromArea();
    }
    m_area->SortLists();
}

TEST_F(LookOpcodes, ASoundPlaysForEveryMachineUnlessItsNameIsNoFileName) {
    COpcodeRun run = Run(Row("sound", {Added(Look(174, 0, 0).Resource("EFF_V01"))}, {}).Live(Online()));
    // Comparing the whole list shows that the name goes out exactly once and that nothing else is
    // played with it.
    EXPECT_EQ(SentSounds(), std::vector<std::string>({"EFF_V01"}));
    EXPECT_EQ(Listed(174, 0).read(run), 0);
    run.sprite->RemoveFromArea();

    CLogCapture log;
    run = Run(Row("unsafe sound", {Added(Look(174, 0, 0).Resource("../SND"))}, {}).Live(Online()));
    EXPECT_TRUE(SentSounds().empty());
    EXPECT_EQ(Listed(174, 0).read(run), 0);
    EXPECT_TRUE(log.HasPart("../SND"));
    run.sprite->RemoveFromArea();
    m_area->SortLists();
}

TEST_F(LookOpcodes, TheScreenShakesForTheTimeLeftUpwardsWhenAsked) {
    // The second parameter only turns the vertical direction round; the strength stays at 6.
    for (const auto& [param2, y] : {std::pair{0, 6}, std::pair{1, -6}}) {
        SCOPED_TRACE(param2);
        const COpcodeRun run =
            Run(Row("shake", {Added(Look(269, 0x106, param2).Duration(2))}, {Listed(269, 0)}).Live(Fresh()));
        const std::vector<CMessageScreenShake*> shakes = Queued<CMessageScreenShake>();
        ASSERT_EQ(shakes.size(), 1u);
        // Two seconds at 15 steps each, from the effect's remaining time and not from a parameter.
        EXPECT_EQ(shakes[0]->m_steps, 30);
        // Only the low byte of 0x106 counts, which is 6. Were the whole value used, the shake
        // would be 262 pixels.
        EXPECT_EQ(shakes[0]->m_x, 6);
        EXPECT_EQ(shakes[0]->m_y, y);
        EXPECT_EQ(shakes[0]->m_force, 1);
        EXPECT_EQ(Listed(269, 0).read(run), 0);
        run.sprite->RemoveFromArea();
    }
    m_area->SortLists();
}

} // namespace
