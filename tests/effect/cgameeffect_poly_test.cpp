// Polymorph, sex change, animation change and the animation overrides as the opcode harness runs
// them: a creature of a character animation standing in the world's area, forms served as
// creature files, and the messages the effects queue for the other machines.
#include "OpcodeHarness.h"
#include "SpellWriter.h"
#include "TestAnimation.h"

#include "creature/citem.h"
#include "effect/ccolorranges.h"
#include "effect/cgameeffect_poly.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagecreature.h"
#include "net/cmessagelooks.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The male and female ids differ in the single bit 0x10, and the sex change rows expect a creature
// to move from one to the other.
constexpr uint16_t HUMAN_MALE = 0x6100;
constexpr uint16_t HUMAN_FEMALE = 0x6110;
// The wolf stands for an animation that has no male and female body: a sex change aimed at it has
// to leave both its id and its gender as they were.
constexpr uint16_t WOLF = 0x7F01;
constexpr uint16_t BEAR = 0x7F02;
// No colour of this set occurs in WOLF_COLOURS, so a comparison of seven bytes tells whether the
// creature or the form supplied what is on the animation.
constexpr uint8_t OWN_COLOURS[7] = {10, 11, 12, 13, 14, 15, 16};
// The bear is served with these colours too, so colours cannot tell the two beasts apart; tests
// that have both check the animation id.
constexpr uint8_t WOLF_COLOURS[7] = {60, 61, 62, 63, 64, 65, 66};
constexpr int ITEM_TYPE = 1005;
constexpr int SLOT_RING = 1;

// The fixture serves the forms and items once per test. A row then joins three parts: Human()
// writes the creature's file, Shown() prepares the placed creature, and the checks read the sprite
// or the bodies sent. Rows that need another starting state pass an extra step to Shown().
class PolyOpcodes : public COpcodeHarness {
  protected:
    void SetUp() override {
        COpcodeHarness::SetUp();
        // A wolf fights like a wolf; its hit points, THAC0 and saves are no one's but its own.
        ServeForm("WOLFP", WOLF, WOLF_COLOURS, [](CCreatureFileHeader& wolf) {
            // These values differ from what a creature without a form shows in the rows below
            // (armour class 0, strength 10), so finding 4 or 18 there proves the form's statistics
            // were taken.
            wolf.m_armorClassEffective = 4;
            wolf.m_numberOfAttacks = 2;
            wolf.m_resist[0] = 50;
            wolf.m_STR = 18;
            wolf.m_STRExtra = 50;
            wolf.m_DEX = 17;
            // This and the hit points are traps: the full mode row expects THAC0 0 and 20 hit
            // points, so a 3 or a 99 would show that too much was copied.
            wolf.m_thac0 = 3;
            wolf.m_hitPoints = 99;
        });
        // Armour class 6 against the wolf's 4 keeps the two forms distinguishable in the
        // statistics as well as by id.
        ServeForm("BEARP", BEAR, WOLF_COLOURS, [](CCreatureFileHeader& bear) { bear.m_armorClassEffective = 6; });
        // The creature's own look, with a wolf's hide.
        ServeForm("SELFP", HUMAN_MALE, OWN_COLOURS, [](CCreatureFileHeader& self) { self.m_armorClassEffective = 2; });
        // The length is given because a view made from the literal alone would end at its first
        // zero, after 8 bytes. These 11 bytes carry a signature and then stop, far short of a
        // creature header.
        Serve("STUBP", CGameEffectPolymorph::CREATURE_RESOURCE_TYPE, std::string_view("CRE V1.0\0\0\0", 11));
        CItemFile ring;
        ring.type = 10;
        CEffectBlock strength;
        strength.opcode = 44; // strength, add
        strength.param1 = 1;
        // The equipped timing places the effect among the creature's equipped effects, the list
        // that RingEffects counts.
        strength.timing = CGameEffect::EFFECTTYPE_EQUIPED;
        ring.equipping = {strength};
        const std::vector<unsigned char> bytes = WriteItem(ring);
        Serve("RINGP", ITEM_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // The sword has no effects of its own; it is there to occupy the created weapon slot and
        // be destroyed.
        CItemFile sword;
        sword.type = 20;
        const std::vector<unsigned char> swordBytes = WriteItem(sword);
        Serve("SWORDP", ITEM_TYPE,
              std::string_view(reinterpret_cast<const char*>(swordBytes.data()), swordBytes.size()));
    }

    // Builds a form from the default creature, so a statistic that the change does not touch keeps
    // the default value. The change runs after the animation and colours are written and could
    // therefore replace them.
    template <class CHANGE>
    static void ServeForm(const char* name, uint16_t animation, const uint8_t colours[7], CHANGE change) {
        CCreatureWriter writer = DefaultCreature();
        CCreatureFileHeader& stats = writer.m_header.m_stats;
        stats.m_animationType = animation;
        // The count is spelled out because an array parameter is really a pointer, and sizeof
        // would give the size of that pointer instead of 7.
        std::memcpy(stats.m_colors, colours, 7);
        change(stats);
        const std::vector<uint8_t> image = writer.Build();
        Serve(name, CGameEffectPolymorph::CREATURE_RESOURCE_TYPE,
              std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
    }

    // The creature's file: a human male animation in its own colours.
    static std::function<void(CCreatureWriter&)> Human(uint16_t animation = HUMAN_MALE) {
        // The id is captured by value, since the returned function runs long after this call has
        // ended.
        return [animation](CCreatureWriter& writer) {
            writer.m_header.m_stats.m_animationType = animation;
            std::memcpy(writer.m_header.m_stats.m_colors, OWN_COLOURS, 7);
        };
    }
    // The creature as placed shows its file's animation id (the harness's animation has none);
    // then the extra steps; the messages of earlier rows are dropped.
    std::function<void(COpcodeRun&)> Shown(std::function<void(CGameSprite*)> also = nullptr) {
        return [this, also](COpcodeRun& run) {
            // The id shown has 16 bits while the file's field is wider, so the cast keeps the low
            // half.
            run.sprite->m_animation->m_animationID = static_cast<uint16_t>(run.sprite->m_baseStats.m_animationType);
            // The extra step runs before the two clears at the end, so whatever it queues or
            // sends, such as messages caused by setting a path, is not counted by the row's
            // checks.
            if (also) also(run.sprite);
            // This machine hosts a session and controls the creature, so what the other
            // machines are told goes out on the wire.
            OpenSession(true);
            run.sprite->m_remotePlayerID = HOST_PLAYER;
            // Messages are held in two places, the queue and the record of what went out on the
            // wire. Both are emptied, because some checks read the first and others the second.
            DropMessages();
            ClearSentMessages();
        };
    }
    // The mode travels as param2: 0 takes the form's statistics as well, 1 its appearance alone.
    // An empty form name makes the record an ender, which removes the polymorphs of the same mode.
    // The default permanent timing does not take a polymorph off the list, as the rows expecting
    // it to be listed show.
    static CEffectRecordWriter Polymorph(const char* form, int32_t mode, uint32_t timing = PERMANENT) {
        return OpcodeRecord(CGameEffectPolymorph::OPCODE, 0, mode, timing).Resource(form);
    }

    // Reads the id of the animation in use, which an effect can change while the file's id stays;
    // FileAnimation reads the other one.
    static COpcodeCheck ShowsId(int64_t id) {
        return Reads(
            "animation id shown",
            [](const COpcodeRun& run) -> int64_t { return run.sprite->m_animation->m_animationID; }, id);
    }
    // The count is passed as a function so that it is taken when the check runs, after the
    // effects, and not while the table is being built.
    COpcodeCheck QueuedCount(const char* what, std::function<size_t()> count, int64_t expected) {
        return Reads(
            what, [count](const COpcodeRun&) -> int64_t { return static_cast<int64_t>(count()); }, expected);
    }
    // The message class is named as a template argument just to obtain its subtype byte; no
    // message object is made.
    template <class T> COpcodeCheck SentCount(const char* what, int64_t expected) {
        return QueuedCount(
            what, [this] { return Sent(T::MSG_SUBTYPE); }, expected);
    }
    COpcodeCheck AnimationMessages(int64_t expected) {
        return SentCount<CMessageAnimationChange>("animation changes sent", expected);
    }
    static COpcodeCheck Gender(const char* which, int64_t expected) {
        // The name is copied into a string that the check owns, because the check runs later than
        // this call.
        const std::string kind = which;
        return Reads(
            std::string("GENDER of the ") + which + " identity",
            [kind](const COpcodeRun& run) -> int64_t {
                CGameSprite* sprite = run.sprite;
                // The three identities can disagree: a temporary sex change alters the current and
                // live ones and leaves the start one. Any word other than "current" or "live",
                // such as "reset", reads the start identity.
                if (kind == "current") return sprite->GetAIType()->m_gender;
                if (kind == "live") return sprite->m_liveTypeAI.m_gender;
                return sprite->m_startTypeAI.m_gender;
            },
            expected);
    }
    // Separates a lasting change from a passing one: a permanent effect writes the new id here, a
    // listed one leaves the file's id alone.
    static COpcodeCheck FileAnimation(int64_t expected) {
        return Reads(
            "file animation id",
            [](const COpcodeRun& run) -> int64_t { return run.sprite->m_baseStats.m_animationType; }, expected);
    }
    static COpcodeCheck Footprint(int64_t expected) {
        return Reads(
            "footprint size on the map",
            [](const COpcodeRun& run) -> int64_t {
                // A creature that is not on the search map gives -1, so a missing footprint cannot
                // pass for one of some size.
                return run.sprite->m_bOnSearchMap != 0 ? run.sprite->m_searchPersonalSpace : -1;
            },
            expected);
    }

    // A walking creature: a path of two steps.
    static void Walking(CGameSprite* sprite) {
        // A step is a cell index, row times 320 plus column: 21 * 320 + 21 = 6741 and 22 * 320 +
        // 22 = 7062, two cells that touch diagonally.
        const int32_t steps[2] = {21 * 320 + 21, 22 * 320 + 22};
        // A fatal assertion returns from this helper alone, not from the test that called it, and
        // it requires the helper to return void.
        ASSERT_TRUE(sprite->SetPath(steps, 2));
    }
    // The creature's equipped effects that the ring gave.
    static int64_t RingEffects(const COpcodeRun& run) {
        int64_t count = 0;
        // GetNext hands back the current entry and moves the position on, which is why the loop
        // header has no step.
        for (POSITION pos = run.sprite->m_equippedEffects.GetHeadPosition(); pos != nullptr;)
            count += run.sprite->m_equippedEffects.GetNext(pos)->m_sourceRes == CResRef("RINGP") ? 1 : 0;
        return count;
    }
    // Takes every effect of the opcode off both lists, as a dispel or an expiry would.
    static void RemoveAll(CGameSprite* sprite, int32_t opcode) {
        // Both lists are searched, as the timing of an effect decides which of them holds it. What
        // follows the removal differs by opcode: a sex change is undone at once, while a polymorph
        // or an animation change needs another pass.
        for (CGameEffectList* list : {&sprite->m_timedEffects, &sprite->m_equippedEffects})
            list->RemoveAllOfType(sprite, opcode, nullptr, -1, CResRef(), 0);
    }
    // The bodies sent to the other machines with the subtype.
    size_t Sent(uint8_t subtype) const {
        size_t count = 0;
        // In a body, byte 1 must be 'C' and byte 2 the subtype. The size is tested first so that a
        // body shorter than three bytes is skipped instead of read past its end.
        for (const CSentMessage& message : SentMessages())
            count += message.m_data.size() >= 3 && message.m_data[1] == 'C' && message.m_data[2] == subtype ? 1 : 0;
        return count;
    }
    // The animation ids of the animation changes sent, oldest first (each body: the creature's
    // reference, then the 16-bit id).
    std::vector<uint16_t> SentAnimationIds() const {
        std::vector<uint16_t> ids;
        // Three leading bytes and the 8-byte reference put the id at offsets 11 and 12, low byte
        // first: 0x00 and 0x61 give 0x6100. The exact length is demanded, so a body of another
        // size is skipped and the two reads stay inside it.
        for (const CSentMessage& message : SentMessages())
            if (message.m_data.size() == 3 + CMessageAnimationChange::WIRE_LENGTH && message.m_data[1] == 'C' &&
                message.m_data[2] == CMessageAnimationChange::MSG_SUBTYPE)
                ids.push_back(static_cast<uint16_t>(message.m_data[3 + 8] | message.m_data[3 + 9] << 8));
        return ids;
    }
    static void WearRing(CGameSprite* sprite) {
        // The slot holds a plain pointer, so the item already there has to be deleted before the
        // pointer is overwritten; deleting an empty slot does nothing. Equip comes last because it
        // works on the item in the slot.
        delete sprite->m_equipment.m_items[SLOT_RING];
        sprite->m_equipment.m_items[SLOT_RING] = new CItem(CResRef("RINGP"), 0, 0, 0, 0, 0);
        sprite->Equip(SLOT_RING, 0);
    }
};

// -- Polymorph ----------------------------------------------------------------------------------

TEST_F(PolyOpcodes, APolymorphShowsTheFormAndItsFullModeFightsWithTheFormsStatistics) {
    using D = CDerivedStats;
    // The rows separate what a form lends from what stays the creature's. Full mode sets the
    // POLYMORPHED flag, armour class, attacks, resistances and abilities; appearance only changes
    // the id and leaves the statistics. A form that is absent or unreadable must leave no effect
    // on the list.
    RunTable({
        Row("full mode", {FromFile(Polymorph("WOLFP", 0))},
            {ShowsId(WOLF), Active(D::OFFSET_POLYMORPHED, 1), Active(D::OFFSET_ARMORCLASS, 4),
             Active(D::OFFSET_NUMBEROFATTACKS, 2), Active(D::OFFSET_RESISTFIRE, 50), Active(D::OFFSET_STR, 18),
             Active(D::OFFSET_STREXTRA, 50), Active(D::OFFSET_DEX, 17), Active(D::OFFSET_THAC0, 0), HitPoints(20),
             Field(135, &CGameEffectBase::m_param4, "form id", WOLF),
             Field(135, &CGameEffectBase::m_param3, "form's personal space", 3),
             Reads(
                 "attack and spell buttons disabled",
                 [](const COpcodeRun& run) -> int64_t {
                     const D& live = run.sprite->m_derivedStats;
                     // Seven entries are added and the row expects 6, so they are not all set. The
                     // sum does not say which one is clear; when this check fails, look at the
                     // entries one by one.
                     return live.m_disabledButtons[2] + live.m_disabledButtons[3] + live.m_disabledButtons[4] +
                            live.m_disabledButtons[5] + live.m_disabledSpellTypes[0] + live.m_disabledSpellTypes[1] +
                            live.m_disabledButtons[1];
                 },
                 6),
             Reads(
                 "the form's colours on the animation",
                 [](const COpcodeRun& run) -> int64_t {
                     return std::memcmp(run.sprite->m_animation->m_colors, WOLF_COLOURS, 7) == 0 ? 1 : 0;
                 },
                 1),
             Reads(
                 "the form's colours listed",
                 [](const COpcodeRun& run) -> int64_t {
                     int64_t matching = 0;
                     // Marshal allocates the buffer and the caller frees it with delete[].
                     // Starting from null keeps that delete harmless if nothing was allocated.
                     unsigned char* bytes = nullptr;
                     const unsigned int length = run.sprite->m_derivedStats.m_colorRanges.Marshal(&bytes);
                     // The first byte of an entry is the colour range and the second its colour:
                     // range 2 must carry 62. The range is checked against 7 before it serves as
                     // an index, and the loop stops unless both bytes lie within the length.
                     for (unsigned int at = 0; at + 1 < length; at += CColorRanges::ENTRY_SIZE)
                         matching += bytes[at] < 7 && bytes[at + 1] == WOLF_COLOURS[bytes[at]] ? 1 : 0;
                     delete[] bytes;
                     return matching;
                 },
                 7),
             AnimationMessages(1), SentCount<CMessageColorChange>("colour change sent", 1),
             SentCount<CMessageSpriteUpdate>("state sent", 1), Listed(135, 1)})
            .Creature(Human())
            .Live(Shown()),
        Row("appearance only", {FromFile(Polymorph("WOLFP", 1))},
            {ShowsId(WOLF), Active(D::OFFSET_POLYMORPHED, 0), Active(D::OFFSET_ARMORCLASS, 0),
             Active(D::OFFSET_STR, 10), AnimationMessages(1)})
            .Creature(Human())
            .Live(Shown()),
        // Its own animation and colours: nothing to show, yet the statistics are the form's.
        Row("into its own form", {FromFile(Polymorph("SELFP", 0))},
            {ShowsId(HUMAN_MALE), Active(D::OFFSET_POLYMORPHED, 1), Active(D::OFFSET_ARMORCLASS, 2),
             AnimationMessages(0), SentCount<CMessageColorChange>("colour change sent", 0),
             SentCount<CMessageSpriteUpdate>("state sent", 0)})
            .Creature(Human())
            .Live(Shown()),
        Row("a form that is not there", {FromFile(Polymorph("NONEP", 0))},
            {ShowsId(HUMAN_MALE), Active(D::OFFSET_POLYMORPHED, 0), Listed(135, 0), AnimationMessages(0)})
            .Creature(Human())
            .Live(Shown()),
        Row("a form file too short to read", {FromFile(Polymorph("STUBP", 0))},
            {ShowsId(HUMAN_MALE), Active(D::OFFSET_ARMORCLASS, 0), Listed(135, 0)})
            .Creature(Human())
            .Live(Shown()),
    });
}

// Run already makes the pass that shows the form; this test looks at the pass after it, where the
// two modes part ways.
TEST_F(PolyOpcodes, AShownAppearanceOnlyFormReturnsAtOnceWhileTheFullModeWritesItsStatisticsEveryPass) {
    for (int32_t mode : {0, 1}) {
        COpcodeRow row = Row("form", {FromFile(Polymorph("WOLFP", mode))}, {});
        const COpcodeRun run = Run(row.Creature(Human()).Live(Shown()));
        // Drops the message from the first showing, so the counts below belong to the second pass
        // alone.
        ClearSentMessages();
        Pass(run.sprite);
        EXPECT_EQ(run.sprite->m_animation->m_animationID, WOLF) << mode;
        // The full mode compares the form's colours with the creature's own, which differ, so
        // it shows the form again; the appearance-only mode is done once the id is shown.
        EXPECT_EQ(Sent(CMessageAnimationChange::MSG_SUBTYPE), mode == 0 ? 1u : 0u) << mode;
        EXPECT_EQ(run.sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_ARMORCLASS), mode == 0 ? 4 : 0);
        EXPECT_EQ(run.sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_POLYMORPHED), mode == 0 ? 1 : 0);
        // The colour ranges follow the same rule as the statistics: full mode writes all seven
        // again, while the mode that returned early adds none.
        EXPECT_EQ(run.sprite->m_derivedStats.m_colorRanges.GetCount(), mode == 0 ? 7 : 0) << mode;
        // Each mode uses a fresh creature, so the first one leaves the area before the loop places
        // the second.
        run.sprite->RemoveFromArea();
        m_area->SortLists();
    }
}

// Three effects are applied in order: a full wolf, an appearance-only bear, and an ender of mode
// 0. The ender must take the wolf, itself and the created weapon away, yet spare the bear, whose
// mode is 1.
TEST_F(PolyOpcodes, APolymorphWithoutAFormEndsThePolymorphsOfItsModeAndDestroysTheCreatedWeapon) {
    const COpcodeRun run = Run(
        Row("end", {FromFile(Polymorph("WOLFP", 0)), FromFile(Polymorph("BEARP", 1)), FromFile(Polymorph("", 0))}, {})
            .Creature(Human())
            .Live(Shown([](CGameSprite* sprite) {
                // Stands in for a weapon an earlier effect created; the ender has to leave the
                // slot null.
                sprite->m_equipment.m_items[CGameSprite::SLOT_CREATED_WEAPON] =
                    new CItem(CResRef("SWORDP"), 0, 0, 0, 0, 0);
            })));
    // Each remaining polymorph is written as form/mode, so one comparison shows both which effects
    // survived and in what order.
    std::vector<std::string> left;
    for (POSITION pos = run.sprite->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* effect = run.sprite->m_timedEffects.GetNext(pos);
        if (effect->m_opcode == CGameEffectPolymorph::OPCODE)
            left.push_back(std::string(effect->m_resource.GetResRefStr()) + "/" + std::to_string(effect->m_param2));
    }
    EXPECT_EQ(left, std::vector<std::string>{"BEARP/1"}) << "the other mode's polymorph stays; the ender finishes";
    EXPECT_EQ(run.sprite->m_equipment.m_items[CGameSprite::SLOT_CREATED_WEAPON], nullptr);
    EXPECT_EQ(run.cycles.back(), 2) << "the ender has the statistics rebuilt";

    // The next pass brings the creature's own animation back, then the remaining form shows.
    ClearSentMessages();
    Pass(run.sprite);
    EXPECT_EQ(run.sprite->m_animation->m_animationID, BEAR);
    // Checking the final id alone would miss the step between: the own animation has to be
    // announced before the bear, and the order of the two ids proves it.
    EXPECT_EQ(SentAnimationIds(), (std::vector<uint16_t>{HUMAN_MALE, BEAR}));
    run.sprite->RemoveFromArea();
}

// The ring's listed effect shows whether the equipment is still on. One full polymorph keeps it, a
// full one over another full one removes it, and a full one over an appearance-only form counts as
// the first and keeps it.
TEST_F(PolyOpcodes, ASecondFullModePolymorphTakesTheEquipmentOffWithItsEffects) {
    RunTable({
        Row("one polymorph", {FromFile(Polymorph("WOLFP", 0))}, {Reads("ring effects listed", RingEffects, 1)})
            .Creature(Human())
            .Live(Shown(WearRing)),
        Row("a second over the first", {FromFile(Polymorph("WOLFP", 0)), FromFile(Polymorph("BEARP", 0))},
            {Reads("ring effects listed", RingEffects, 0), ShowsId(BEAR)})
            .Creature(Human())
            .Live(Shown(WearRing)),
        Row("a second in appearance only", {FromFile(Polymorph("WOLFP", 1)), FromFile(Polymorph("BEARP", 0))},
            {Reads("ring effects listed", RingEffects, 1)})
            .Creature(Human())
            .Live(Shown(WearRing)),
    });
}

TEST_F(PolyOpcodes, APolymorphMovesTheFootprintAndDropsTheWalkOnlyWhenThePersonalSpaceChanges) {
    // Makes the creature larger than the wolf, whose space is 3. The footprint is taken off the
    // map and added again so that the map holds size 5 before the polymorph arrives.
    auto bigger = [](CGameSprite* sprite) {
        sprite->m_animation->m_personalSpace = 5;
        sprite->RemoveObjectSearch();
        sprite->AddObjectSearch(0);
    };
    // Counts messages in the queue, unlike SentCount, which looks at bodies that went out on the
    // wire.
    auto dropped = [this](const COpcodeRun&) -> int64_t {
        return static_cast<int64_t>(Queued<CMessageDropPath>().size());
    };
    // Two conditions are needed to drop a path, and each row but the first lacks one: walking from
    // 5 to 3 drops it, standing from 5 to 3 has nothing to drop, and walking from 3 to 3 moves
    // nothing.
    RunTable({
        Row("walking, bigger than the form", {FromFile(Polymorph("WOLFP", 1))},
            {Footprint(3), Reads("paths dropped", dropped, 1)})
            .Creature(Human())
            .Live(Shown([bigger](CGameSprite* sprite) {
                bigger(sprite);
                Walking(sprite);
            })),
        Row("standing, bigger than the form", {FromFile(Polymorph("WOLFP", 1))},
            {Footprint(3), Reads("paths dropped", dropped, 0)})
            .Creature(Human())
            .Live(Shown(bigger)),
        Row("walking, the form's size", {FromFile(Polymorph("WOLFP", 1))},
            {Footprint(3), Reads("paths dropped", dropped, 0)})
            .Creature(Human())
            .Live(Shown(Walking)),
    });
}

// The form's animation has no frames of its own yet (its family draws nothing), so only the
// sequence carries over; the frame is searched only where the new animation reports one.
TEST_F(PolyOpcodes, TheFormPlaysTheSameSequenceAndKeepsAnImposedSpeed) {
    // Places the old animation at frame 5 of 8 in the ready sequence, so the form has a sequence
    // other than a fresh start to take over.
    auto ready = [](CGameSprite* sprite) {
        KitAnimation(sprite)->m_nSequenceFrames = 8;
        sprite->SetSequence(CGameSprite::SEQ_READY);
        KitAnimation(sprite)->m_nFrame = 5;
    };
    auto sequence = [](const COpcodeRun& run) -> int64_t { return run.sprite->m_animation->m_currentSequence; };
    auto form = [](const COpcodeRun& run) -> int64_t { return run.sprite->m_animation->m_animationID; };
    auto pace = [](const COpcodeRun& run) -> int64_t { return run.sprite->m_animation->GetMoveScale(); };
    const CEffectRecordWriter slow = OpcodeRecord(126, 3, 1); // movement rate set to 3
    // Builds a wolf animation apart from any creature to ask it for its default pace, so the
    // expected value follows the animation instead of being written into the test.
    const std::unique_ptr<CGameAnimationType> wolf(CGameAnimationType::SetAnimationType(WOLF, nullptr, 0));
    // The slowing record comes before the polymorph, so the limit is in force when the form
    // appears and pace 3 must win over the wolf's own. Without it full mode takes the wolf's
    // default, and appearance only keeps the pace of a plain CSpriteLooks.
    RunTable({
        Row("ready", {FromFile(Polymorph("WOLFP", 1))},
            {Reads("form", form, WOLF), Reads("sequence", sequence, CGameSprite::SEQ_READY)})
            .Creature(Human())
            .Live(Shown(ready)),
        Row("full mode, slowed", {FromFile(slow), FromFile(Polymorph("WOLFP", 0))}, {Reads("pace", pace, 3)})
            .Creature(Human())
            .Live(Shown()),
        Row("full mode, the form's own pace", {FromFile(Polymorph("WOLFP", 0))},
            {Reads("pace", pace, wolf->GetMoveScaleDefault())})
            .Creature(Human())
            .Live(Shown()),
        Row("appearance only keeps the pace it had", {FromFile(Polymorph("WOLFP", 1))},
            {Reads("pace", pace, CSpriteLooks().moveScale)})
            .Creature(Human())
            .Live(Shown()),
    });
}

TEST_F(PolyOpcodes, TheEndOfAPolymorphBringsTheOwnAnimationBackOnTheNextPass) {
    const COpcodeRun run = Run(Row("form", {FromFile(Polymorph("WOLFP", 0))}, {}).Creature(Human()).Live(Shown()));
    // Fatal, because the restore checks below would pass without meaning if the form had never
    // been shown.
    ASSERT_EQ(run.sprite->m_animation->m_animationID, WOLF);
    CGameSprite* sprite = run.sprite;
    RemoveAll(sprite, CGameEffectPolymorph::OPCODE);
    EXPECT_EQ(sprite->m_animation->m_animationID, WOLF) << "the removal only asks for the restore";
    // Separates the restore from the showing: the lists compared below hold what the next pass
    // alone sends.
    ClearSentMessages();
    Pass(sprite);
    EXPECT_EQ(sprite->m_animation->m_animationID, HUMAN_MALE);
    EXPECT_EQ(std::memcmp(sprite->m_animation->m_colors, OWN_COLOURS, 7), 0);
    EXPECT_EQ(sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_POLYMORPHED), 0);
    // The statistics need no undoing of their own; the pass computes them again without the form,
    // and armour class drops from 4 to 0.
    EXPECT_EQ(sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_ARMORCLASS), 0);
    // Comparing the whole list also proves that the own animation is announced once and that the
    // wolf is not shown again.
    EXPECT_EQ(SentAnimationIds(), std::vector<uint16_t>{HUMAN_MALE});
    EXPECT_EQ(Sent(CMessageColorReset::MSG_SUBTYPE), 1u) << "the form's colours go too";
    sprite->RemoveFromArea();
}

// -- Sex change ---------------------------------------------------------------------------------

TEST_F(PolyOpcodes, ASexChangeTogglesOrSetsTheBodyOfACharacterAnimation) {
    using D = CDerivedStats;
    constexpr int32_t MALE = CAIObjectType::SEX_MALE;
    constexpr int32_t FEMALE = CAIObjectType::SEX_FEMALE;
    // With param2 at 0 the effect swaps the sex and ignores param1; with param2 at 1 it sets the
    // sex given in param1.
    const CEffectRecordWriter toggle = OpcodeRecord(CGameEffectSexChange::OPCODE, 0, 0);
    // Writes the body and the gender together, so a row starts with an animation that agrees with
    // the identity.
    auto gendered = [](uint8_t gender) {
        return [gender](CCreatureWriter& writer) {
            Human(gender == FEMALE ? HUMAN_FEMALE : HUMAN_MALE)(writer);
            writer.m_header.m_identity.m_gender = gender;
        };
    };
    // A listed change alters the shown body and the current and live genders, leaving the file and
    // the reset gender alone. A permanent one writes all of them and leaves the list. Two toggles
    // in one pass cancel out, the flag included, so SEXCHANGED ends at 0.
    RunTable({
        Row("toggle", {FromFile(toggle)},
            {ShowsId(HUMAN_FEMALE), Active(D::OFFSET_SEXCHANGED, 1), Gender("current", FEMALE), Gender("live", FEMALE),
             Gender("reset", MALE), FileAnimation(HUMAN_MALE), AnimationMessages(1), Listed(71, 1)})
            .Creature(gendered(MALE))
            .Live(Shown()),
        Row("two toggles in one pass", {FromFile(toggle), FromFile(toggle)},
            {ShowsId(HUMAN_MALE), Active(D::OFFSET_SEXCHANGED, 0), Gender("current", MALE)})
            .Creature(gendered(MALE))
            .Live(Shown()),
        Row("a permanent toggle, female to male", {FromFile(OpcodeRecord(71, 0, 0, PERMANENT))},
            {ShowsId(HUMAN_MALE), FileAnimation(HUMAN_MALE), Gender("current", MALE), Gender("live", MALE),
             Gender("reset", MALE), Listed(71, 0)})
            .Creature(gendered(FEMALE))
            .Live(Shown()),
        Row("set female", {FromFile(OpcodeRecord(71, FEMALE, 1))},
            {ShowsId(HUMAN_FEMALE), Gender("current", FEMALE), Gender("reset", MALE), FileAnimation(HUMAN_MALE)})
            .Creature(gendered(MALE))
            .Live(Shown()),
        Row("set male on a male", {FromFile(OpcodeRecord(71, MALE, 1))}, {ShowsId(HUMAN_MALE), Gender("current", MALE)})
            .Creature(gendered(MALE))
            .Live(Shown()),
        Row("a monster is left alone", {FromFile(toggle)},
            {ShowsId(WOLF), FileAnimation(WOLF), Gender("current", FEMALE), Gender("live", FEMALE), Listed(71, 0),
             AnimationMessages(0)})
            .Creature([](CCreatureWriter& writer) {
                // The gender is female so that a wrongly applied toggle would show as male; the
                // effect must also leave the list without sending a message.
                writer.m_header.m_stats.m_animationType = WOLF;
                writer.m_header.m_identity.m_gender = FEMALE;
            })
            .Live(Shown()),
    });
}

TEST_F(PolyOpcodes, ASexChangeKeepsAnImposedSpeedAndItsRemovalBringsTheFileBodyBack) {
    const COpcodeRun run = Run(Row("slowed", {FromFile(OpcodeRecord(126, 3, 1)), FromFile(OpcodeRecord(71, 0, 0))}, {})
                                   .Creature(Human())
                                   .Live(Shown()));
    CGameSprite* sprite = run.sprite;
    EXPECT_EQ(sprite->m_animation->m_animationID, HUMAN_FEMALE);
    // The new body is a new animation, so the imposed pace of 3 has to be carried over to it.
    EXPECT_EQ(sprite->m_animation->GetMoveScale(), 3);
    RemoveAll(sprite, CGameEffectSexChange::OPCODE);
    // No pass is run between the removal and these checks: the end of a sex change restores body
    // and genders immediately.
    EXPECT_EQ(sprite->m_animation->m_animationID, HUMAN_MALE);
    EXPECT_EQ(sprite->GetAIType()->m_gender, CAIObjectType::SEX_MALE);
    EXPECT_EQ(sprite->m_liveTypeAI.m_gender, CAIObjectType::SEX_MALE);
    sprite->RemoveFromArea();
}

// -- Animation change ---------------------------------------------------------------------------

TEST_F(PolyOpcodes, AnAnimationChangeShowsItsIdAndATimingOfOneKeepsIt) {
    // Here param1 holds the id and param2 the mode. The permanent row runs two passes, to show
    // that the wolf stays once the effect is off the list and the file carries the id. For an id
    // that yields no animation, the old one must remain in place, not a null one.
    RunTable({
        Row("while listed", {FromFile(OpcodeRecord(53, WOLF, 0))},
            {ShowsId(WOLF), FileAnimation(HUMAN_MALE), AnimationMessages(1), Listed(53, 1)})
            .Creature(Human())
            .Live(Shown()),
        Row("permanent", {FromFile(OpcodeRecord(53, WOLF, 0, PERMANENT))},
            {ShowsId(WOLF), FileAnimation(WOLF), Listed(53, 0)})
            .Creature(Human())
            .Live(Shown())
            .Passes(2),
        Row("the id already shown", {FromFile(OpcodeRecord(53, HUMAN_MALE, 0))},
            {ShowsId(HUMAN_MALE), AnimationMessages(0)})
            .Creature(Human())
            .Live(Shown()),
        Row("an id no animation answers to", {FromFile(OpcodeRecord(53, 0xF123, 0))},
            {ShowsId(HUMAN_MALE),
             Reads(
                 "animation kept",
                 [](const COpcodeRun& run) -> int64_t { return run.sprite->m_animation != nullptr ? 1 : 0; }, 1)})
            .Creature(Human())
            .Live(Shown()),
        Row("mode 2 removes the others", {FromFile(OpcodeRecord(53, BEAR, 0)), FromFile(OpcodeRecord(53, WOLF, 2))},
            {ShowsId(WOLF), Listed(53, 1), Field(53, &CGameEffectBase::m_param2, "param2 left", 2)})
            .Creature(Human())
            .Live(Shown()),
        Row("a bigger footprint moves, the walk dropped", {FromFile(OpcodeRecord(53, WOLF, 0))},
            {ShowsId(WOLF), Footprint(3),
             Reads(
                 "paths dropped",
                 [this](const COpcodeRun&) -> int64_t {
                     return static_cast<int64_t>(Queued<CMessageDropPath>().size());
                 },
                 1)})
            .Creature(Human())
            .Live(Shown([](CGameSprite* sprite) {
                // The creature starts at size 5 and the wolf takes 3, so the footprint changes and
                // the walk has to be given up.
                sprite->m_animation->m_personalSpace = 5;
                sprite->RemoveObjectSearch();
                sprite->AddObjectSearch(0);
                Walking(sprite);
            })),
    });
}

// In mode 1 the id comes from the creature that added the effect; the record's own param1 is what
// is shown when that creature cannot be found.
TEST_F(PolyOpcodes, AnAnimationChangeOfModeOneTakesTheCastersAnimation) {
    CGameSprite* caster = Creature(CPoint(30, 30));
    // A bit above the low 16 is set on purpose: param1 must receive the whole 0x17F02, while the
    // id shown is cut to 0x7F02.
    caster->m_baseStats.m_animationType = 0x10000 | BEAR;
    const CEffectRecordWriter copy = OpcodeRecord(53, WOLF, 1);
    RunTable({
        Row("a creature's", {AddedBy(copy, caster->m_id)},
            {ShowsId(BEAR), Field(53, &CGameEffectBase::m_param1, "param1", 0x10000 | BEAR)})
            .Creature(Human())
            .Live(Shown()),
        Row("a source gone", {AddedBy(copy, 0x7FFF7FFF)}, {ShowsId(WOLF)}).Creature(Human()).Live(Shown()),
    });
    // Its end brings the file's animation back on the next pass.
    const COpcodeRun run = Run(Row("gone", {FromFile(OpcodeRecord(53, WOLF, 0))}, {}).Creature(Human()).Live(Shown()));
    // As with a polymorph, the removal is followed by a pass before the file's animation is
    // expected.
    RemoveAll(run.sprite, 53);
    Pass(run.sprite);
    EXPECT_EQ(run.sprite->m_animation->m_animationID, HUMAN_MALE);
    run.sprite->RemoveFromArea();
}

// -- Override animation -------------------------------------------------------------------------

TEST_F(PolyOpcodes, AnOverrideReplacesOneAnimationPropertyWhileItLasts) {
    auto infravision = [](const COpcodeRun& run) -> int64_t {
        // The dot reaches the holder, which applies the overrides; an arrow would go to the
        // animation inside it and read the property without them.
        return run.sprite->m_animation.DetectedByInfravision() ? 1 : 0;
    };
    auto blood = [](const COpcodeRun& run) -> int64_t { return run.sprite->m_animation.GetColorBlood(); };
    auto space = [](const COpcodeRun& run) -> int64_t { return run.sprite->GetPersonalSpace(); };
    // param2 chooses the property and param1 gives its value: 1 is infravision, 2 blood colour and
    // 4 personal space. Each row also reads a property it did not choose, or the footprint that
    // follows from it. The blood colour keeps one byte, so 0x123 reads back as 0x23.
    RunTable({
        Row("unseen under infravision", {FromFile(OpcodeRecord(342, 0, 1))},
            {Reads("seen", infravision, 0), Reads("blood", blood, CGameAnimationType::DEFAULT_COLOR_BLOOD)}),
        Row("blood colour", {FromFile(OpcodeRecord(342, 0x123, 2))},
            {Reads("blood", blood, 0x23), Reads("seen", infravision, 1)}),
        Row("personal space", {FromFile(OpcodeRecord(342, 7, 4))}, {Reads("space", space, 7), Footprint(7)}).Passes(2),
        Row("another property", {FromFile(OpcodeRecord(342, 7, 3))},
            {Reads("space", space, 3), Reads("seen", infravision, 1), Footprint(3)}),
    });
}

// Unlike a restored animation, the footprint goes back from 7 to 3 during the removal itself, with
// no further pass.
TEST_F(PolyOpcodes, TheEndOfAFootprintOverrideGivesTheAnimationsOwnBack) {
    const COpcodeRun run = Run(Row("override", {FromFile(OpcodeRecord(342, 7, 4))}, {}));
    CGameSprite* sprite = run.sprite;
    ASSERT_EQ(sprite->m_searchPersonalSpace, 7);
    RemoveAll(sprite, 342);
    EXPECT_EQ(sprite->m_searchPersonalSpace, 3);
    // The flags must be empty as well as the size right, since a flag left set would keep an old
    // value in force later.
    EXPECT_EQ(sprite->m_animation.m_overrideFlags, 0u);
    EXPECT_EQ(sprite->GetPersonalSpace(), 3);
    sprite->RemoveFromArea();
}

} // namespace
