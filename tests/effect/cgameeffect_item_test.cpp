// The item effects as the opcode harness runs them: items and weapons created with their charges
// and life and the delayed destroy that ends a timed creation, items replaced, destroyed,
// drained of charges and dropped.
#include "effect/cgameeffect_item.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "OpcodeHarness.h"
#include "SoundWriters.h"
#include "SpellWriter.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "game/vangame.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecombat.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr int ITEM_TYPE = 1005;
constexpr int SOUND_TYPE = 4;
// One past slot 33, the last slot in which the tests look for a created item, so a created weapon
// never competes with carried items for room.
constexpr int16_t SLOT_CREATED = 34;
constexpr int16_t SLOT_OFFHAND = CGameSpriteEquipment::SLOT_SHIELD;
constexpr int16_t SLOT_FIST = CGameSpriteEquipment::SLOT_FIST;
constexpr int16_t SLOT_WEAPON = CGameSpriteEquipment::SLOT_WEAPON;
// A game hour and a game second in ticks.
constexpr uint32_t HOUR = 15 * 60 * 5;
// An HOUR is 15 * 60 * 5 = 4500 ticks, which is 300 of these seconds. Records give their duration
// in seconds while the checks count ticks, so a duration of 2 * 300 seconds ends 2 * HOUR later.
constexpr uint32_t SECOND = 15;
// The world time of the rows: three hours and a little into the game.
constexpr uint32_t START = 3 * HOUR + 100;
// The armour-class opcode the test items carry as their equipping effect.
constexpr int32_t OPCODE_AC = 0;

// Fixture for every test here: it fixes the draw, the world time and a small set of served item
// files. A test then either describes creatures and checks as rows for RunRows, or places one
// creature with Subject and drives it by hand with Give and Pass when it must look at more than
// one moment.
class ItemOpcodes : public COpcodeHarness {
  protected:
    void SetUp() override {
        COpcodeHarness::SetUp();
        // Creation asks this hook for its draw, so a test decides which resource is chosen by
        // setting s_draw beforehand. The static outlives a test, hence the reset to 0 below.
        CGameEffectCreateItem::RANDOM = &Draw;
        s_draw = 0;
        Game()->m_worldTimer.m_gameTime = START;
        CItemFile gem;
        // Flag 0x4 is what lets an item be dropped: in the random drop tests GEMFIXED, served
        // without it, stays where it is.
        gem.flags = 0x4;
        ServeItemFile("GEMT", gem);
        ServeItemFile("GEMT2", gem);
        ServeItemFile("GEMT3", gem);
        CItemFile potions = gem;
        potions.maxStack = 10;
        ServeItemFile("POTT", potions);

        CItemFile claw;
        // The claws carry a melee ability but no equipping effect, so any armour-class effect
        // found in a weapon row comes from the off-hand item.
        claw.type = 20;
        CItemAbility melee;
        melee.type = 1;
        melee.diceCount = 1;
        melee.diceSize = 6;
        claw.abilities = {melee};
        ServeItemFile("CLAWT", claw);
        ServeItemFile("CLAWT2", claw);
        CItemFile single = claw;
        // CLAWONE differs from CLAWT in this flag alone. It marks the weapon as single-handed, and
        // the weapon rows rest on that one difference.
        single.flags = 0x2000;
        ServeItemFile("CLAWONE", single);

        // Off-hand items that give armour class while worn.
        CItemFile dagger;
        // Types 16 and 12 are what set the off-hand weapon and the shield apart. The shield below
        // is a copy of the dagger with only the type changed, so when a single-handed weapon takes
        // off one and not the other, the type decided it.
        dagger.type = 16;
        dagger.flags = 0x4;
        CEffectBlock ac;
        ac.opcode = OPCODE_AC;
        ac.param1 = 2;
        // An effect with this timing is listed only while its item is worn. The tests use that as
        // their sign of wearing: Listed(OPCODE_AC, 1) means the off-hand item is on, 0 means it is
        // off, even if it still lies in its slot.
        ac.timing = CGameEffect::EFFECTTYPE_EQUIPED;
        ac.target = 1;
        dagger.equipping = {ac};
        ServeItemFile("DAGT", dagger);
        CItemFile shield = dagger;
        shield.type = 12;
        ServeItemFile("SHLDT", shield);
        // The vanishing sounds, so that an effect's sound binds to its name.
        const CSoundBytes wave = CRiffWaveWriter().Format(1, 8000, 8).Data(CSoundBytes(80, 0x80)).Build();
        // The three names share one short wave, as the tests compare only the name bound to the
        // effect. SNDT is the sound that a record names itself, in its second resource.
        for (const char* sound :
             {CGameEffectDestroyWeapon::SOUND_VANISH, CGameEffectDestroyWeapon::SOUND_VANISH_OTHER, "SNDT"})
            Serve(sound, SOUND_TYPE, std::string_view(reinterpret_cast<const char*>(wave.data()), wave.size()));
    }
    void TearDown() override {
        // The hook is a static that would otherwise go on pointing at this fixture's Draw after
        // the test, and later creations would get the fixed number.
        CGameEffectCreateItem::RANDOM = nullptr;
        COpcodeHarness::TearDown();
    }

    static void ServeItemFile(const char* name, const CItemFile& file) {
        const std::vector<unsigned char> bytes = WriteItem(file);
        Serve(name, ITEM_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // A wand: one magical ability of 5 charges that vanishes when spent, with those file flags.
    static void ServeWand(const char* name, uint32_t flags, uint16_t maxStack = 1, uint16_t abilityWord = 3) {
        CItemFile wand;
        wand.flags = flags;
        wand.maxStack = maxStack;
        CItemAbility zap;
        // The low byte is the ability's type and the high byte its flags. The default 3 gives type
        // 3 with no flags, 0x103 gives type 3 with flag 1, and 1 gives a melee ability.
        zap.type = static_cast<uint8_t>(abilityWord & 0xFF);
        zap.typeFlags = static_cast<uint8_t>(abilityWord >> 8);
        zap.charges = 5;
        zap.depletion = 1;
        wand.abilities = {zap};
        ServeItemFile(name, wand);
    }

    // Static because Draw is a static member handed out by its address, with no fixture object to
    // read the value from.
    static inline int s_draw = 0;
    static int Draw() { return s_draw; }

    // The charges go into the first parameter and the second stays 0. Permanent rows pass 0
    // seconds, as they have no end to set.
    static CEffectRecordWriter Create(int32_t opcode, const char* item, int32_t charges, uint32_t timing,
                                      int32_t seconds) {
        return OpcodeRecord(opcode, charges, 0, timing).Resource(item).Duration(seconds);
    }
    // Builds a setup step that puts the named items into their slots, freeing what was there. The
    // list is captured by value because the step runs later, when the caller's braces are gone;
    // the names are kept as pointers, so pass literals. The items are only placed, not worn: a row
    // that needs an item's equipping effects calls Equip afterwards.
    static std::function<void(COpcodeRun&)> Holding(std::vector<std::pair<int16_t, const char*>> items,
                                                    uint32_t instanceFlags = 0) {
        return [items, instanceFlags](COpcodeRun& run) {
            for (const auto& [slot, name] : items) {
                delete run.sprite->m_equipment.m_items[slot];
                run.sprite->m_equipment.m_items[slot] = new CItem(CResRef(name), 0, 0, 0, 0, instanceFlags);
            }
        };
    }
    // The first slot holding an item of that name; -1 for none.
    static int16_t SlotOf(const CGameSprite* sprite, const char* name) {
        // Goes upward from slot 0, so of two items with the same name the lower slot is reported.
        // A check for the higher one therefore also proves that the lower one is gone.
        for (int16_t slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
            const CItem* item = sprite->m_equipment.m_items[slot];
            if (item != nullptr && item->GetResRef() == CResRef(name)) return slot;
        }
        return -1;
    }
    // Expecting slot -1 checks that the creature has no item of that name at all.
    static COpcodeCheck In(const char* name, int64_t slot) {
        return Reads(
            std::string(name) + "'s slot", [name](const COpcodeRun& run) { return SlotOf(run.sprite, name); }, slot);
    }
    static COpcodeCheck Empty(int16_t slot) {
        return Reads(
            "slot " + std::to_string(slot) + " empty",
            [slot](const COpcodeRun& run) -> int64_t { return run.sprite->m_equipment.m_items[slot] == nullptr; }, 1);
    }
    // A reading of the item in the slot (INT64_MIN for an empty slot).
    static COpcodeCheck ItemIn(int16_t slot, std::string what, std::function<int64_t(const CItem&)> read,
                               int64_t expected) {
        return Reads(
            what + " of the item in slot " + std::to_string(slot),
            [slot, read](const COpcodeRun& run) -> int64_t {
                const CItem* item = run.sprite->m_equipment.m_items[slot];
                // An empty slot reads as INT64_MIN and not 0, because 0 is a proper expected value
                // for wear and charges. A row expecting 0 therefore fails if the item was never
                // made.
                return item != nullptr ? read(*item) : INT64_MIN;
            },
            expected);
    }
    // Counts in the game's own list and not on the creature, so the reader ignores the run it is
    // given. It tells an item that was set aside for disposal from one that simply went.
    static COpcodeCheck Disposed(const char* name, int64_t expected) {
        return Reads(
            std::string(name) + " among the disposed items",
            [name](const COpcodeRun&) -> int64_t {
                int64_t count = 0;
                for (const auto& item : Game()->GetDisposableItems())
                    count += item->GetResRef() == CResRef(name) ? 1 : 0;
                return count;
            },
            expected);
    }
    static COpcodeCheck Selected(int64_t slot) {
        return Reads(
            "selected weapon slot",
            [](const COpcodeRun& run) -> int64_t { return run.sprite->m_equipment.m_selectedWeapon; }, slot);
    }
    // How many items of that name lie in the creature's ground pile.
    static int64_t OnGround(const CGameSprite* sprite, const char* name) {
        // Without a pile, or with one that cannot be fetched, the count is 0. Callers take it
        // before and after the act and compare the difference, so items already lying there do no
        // harm.
        const int32_t pile = Game()->GetGroundPile(sprite->m_id);
        CGameObject* object = nullptr;
        if (pile == -1 || CGameObjectArray::GetShare(pile, &object) != CGameObjectArray::SUCCESS) return 0;
        auto* container = static_cast<CGameContainer*>(object);
        int64_t count = 0;
        for (int16_t slot = 0; slot < container->GetItemCount(); ++slot)
            count += container->GetItem(slot)->GetResRef() == CResRef(name) ? 1 : 0;
        return count;
    }
    // Every row starts at the same time, with nothing disposed of and no queued message.
    void RunRows(const std::vector<COpcodeRow>& rows) {
        for (const COpcodeRow& row : rows) {
            // These resets undo what an earlier row may have changed: one row makes its creature a
            // party member, which would alter where items land in the rows after it. The time is
            // set back because the expected ends are absolute, counted from START.
            DropMessages();
            Game()->m_nCharacters = 0;
            Game()->m_worldTimer.m_gameTime = START;
            const COpcodeRun run = Run(row);
            for (const COpcodeCheck& check : row.expect)
                EXPECT_EQ(check.read(run), check.expected) << row.name << ": " << check.what;
            // Only after the checks, since they read the creature through the run. Taking it out
            // of the area keeps one row's creature away from the next.
            run.sprite->RemoveFromArea();
            m_area->SortLists();
        }
    }
    // A creature of the default kind, placed, its first pass made.
    CGameSprite* Subject() {
        CGameSprite* sprite = Place(DefaultCreature().Build());
        Pass(sprite);
        return sprite;
    }
    // Only lists the effect; the caller needs a Pass before it acts. The effect is handed over and
    // not freed here, unlike in the tests that call ApplyEffect themselves and keep it in a
    // unique_ptr.
    static void Give(CGameSprite* sprite, const CEffectRecordWriter& record) {
        sprite->AddEffect(EffectOf(record, sprite), CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
    }
};

int64_t Wear(const CItem& item) { return item.m_wear; }
// Packs the three use counts into one number so that a single check covers them: 7, 8 and 9 read
// as 7008009. The digits stay apart as long as the second and third counts are below 1000.
int64_t Charges(const CItem& item) { return item.m_useCount1 * 1000000 + item.m_useCount2 * 1000 + item.m_useCount3; }

} // namespace

// -- Create item -------------------------------------------------------------------------------

TEST_F(ItemOpcodes, CreatedItemsLiveByTheirDurationAndTimedOnesLeaveADelayedDestroy) {
    // 13600 / 4500 gives hour 3. A two-hour item then expires at wear 2 + 3 + 255 = 260, and ten
    // seconds of opcode 255 give 10 * 24 + 3 + 255 = 498.
    const int64_t hour = START / HOUR;
    // Opcode 122 ends a timed item through a listed 123, with wear as a second mark once a whole
    // hour is left: 100 seconds are 1500 ticks, under 4500, so wear stays 0. Opcode 255 leaves no
    // 123 and relies on wear alone. Its limit lies between the last two rows: 254 seconds are 3810
    // ticks and still counted, 256 are 3840 and past 3824.
    RunRows({
        // Not a party member: the highest free slot from 33 down.
        Row("122 for two hours lives until the expiry hour, read as an hour above 255",
            {Added(Create(122, "GEMT", 4, TIMED, 2 * 300))},
            {In("GEMT", 33), ItemIn(33, "wear", Wear, 2 + hour + 255), Listed(122, 0),
             Field(123, &CGameEffectBase::m_timing, "timing", CGameEffect::EFFECTTYPE_STARTEDDELAYPERMANENT),
             Field(123, &CGameEffectBase::m_duration, "ends at", START + 2 * HOUR),
             Reads(
                 "destroy names the item",
                 [](const COpcodeRun& run) -> int64_t {
                     // GetNext moves pos on, so the loop header has no step of its own. The first
                     // 123 found decides; a list without one gives 0 and fails the check.
                     for (POSITION pos = run.sprite->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
                         const CGameEffect* effect = run.sprite->m_timedEffects.GetNext(pos);
                         if (effect->m_opcode == 123) return effect->m_resource == CResRef("GEMT");
                     }
                     return 0;
                 },
                 1)}),
        Row("122 with less than an hour left has no wear but still its destroy",
            {Added(Create(122, "GEMT", 4, TIMED, 100))},
            {In("GEMT", 33), ItemIn(33, "wear", Wear, 0), Listed(123, 1),
             Field(123, &CGameEffectBase::m_duration, "ends at", START + 100 * SECOND)}),
        Row("122 for good makes no destroy and no wear", {Added(Create(122, "GEMT", 4, PERMANENT, 0))},
            {In("GEMT", 33), ItemIn(33, "wear", Wear, 0), Listed(123, 0)}),
        // Ten seconds are ten days to the item: an expiry hour 240 hours on.
        Row("255 with 10 seconds left gives ten days of life", {Added(Create(255, "GEMT", 4, TIMED, 10))},
            {In("GEMT", 33), ItemIn(33, "wear", Wear, 10 * 24 + hour + 255), Listed(123, 0), Listed(255, 0)}),
        Row("255 with 2 seconds short of its limit still counts seconds", {Added(Create(255, "GEMT", 4, TIMED, 254))},
            {ItemIn(33, "wear", Wear, 254 * 24 + hour + 255)}),
        Row("255 with more than 3824 ticks left lives for ever", {Added(Create(255, "GEMT", 4, TIMED, 256))},
            {In("GEMT", 33), ItemIn(33, "wear", Wear, 0)}),
        Row("a party member gets it in the first free inventory slot", {Added(Create(122, "GEMT", 4, PERMANENT, 0))},
            {In("GEMT", 19)})
            .Live([](COpcodeRun& run) {
                // Being listed among the portraits is what makes the creature a party member. With
                // slot 18 taken the item lands in 19, near the low end, where a creature outside
                // the party would get it in 33.
                Game()->m_characterPortraits[0] = run.sprite->m_id;
                Game()->m_nCharacters = 1;
                Holding({{18, "GEMT2"}})(run);
            }),
        Row("a resource that names no item makes nothing and finishes",
            {Added(Create(122, "NOSUCH", 4, TIMED, 2 * 300))},
            {Listed(122, 0), Listed(123, 0),
             Reads(
                 "items in slots 15..33",
                 [](const COpcodeRun& run) -> int64_t {
                     // Counts whatever lies in the slots, under any name, so that an item made
                     // without a valid file would show up too.
                     int64_t count = 0;
                     for (int16_t slot = 15; slot <= 33; ++slot)
                         count += run.sprite->m_equipment.m_items[slot] != nullptr;
                     return count;
                 },
                 0)}),
    });
}

TEST_F(ItemOpcodes, TheDelayedDestroyRemovesTheTimedItemWhenItsTimeIsUp) {
    CGameSprite* sprite = Subject();
    // 300 seconds are 4500 ticks, exactly one HOUR, so the item must still be there at tick 18099
    // and be gone at 18100.
    Give(sprite, Create(122, "GEMT", 1, TIMED, 300));
    // This pass makes the item and lists the delayed destroy; the later passes only let that
    // destroy see the new time.
    Pass(sprite);
    ASSERT_EQ(SlotOf(sprite, "GEMT"), 33);
    Game()->m_worldTimer.m_gameTime = START + HOUR - 1;
    Pass(sprite);
    EXPECT_EQ(SlotOf(sprite, "GEMT"), 33) << "a tick before the end";
    Game()->m_worldTimer.m_gameTime = START + HOUR;
    Pass(sprite);
    EXPECT_EQ(SlotOf(sprite, "GEMT"), -1);
    sprite->RemoveFromArea();
}

// The expected results follow the remainder of the draw by the number of resources to choose from:
// 0 takes the first, 1 the second, 2 the third. Draw 4 among three leaves 1, so GEMT2 is made;
// draw 2 among two leaves 0, so GEMT is made. An empty second resource leaves only the first,
// whatever the third holds.
TEST_F(ItemOpcodes, OneDrawChoosesAmongTheResourcesWithTheirOwnCharges) {
    struct Case {
        const char* resource2;
        const char* resource3;
        int draw;
        const char* made;
        int64_t charges;
    };
    // Charges: the first parameter and the words at 0x58 and 0x5C (7, 8, 9).
    const std::vector<Case> cases = {
        {"", "", 1, "GEMT", 7008009},
        {"GEMT2", "", 1, "GEMT2", 8000000},
        {"GEMT2", "", 2, "GEMT", 7008009},
        {"GEMT2", "GEMT3", 2, "GEMT3", 9000000},
        {"GEMT2", "GEMT3", 4, "GEMT2", 8000000},
        {"GEMT2", "GEMT3", 3, "GEMT", 7008009},
        // The third resource alone is never chosen.
        {"", "GEMT3", 2, "GEMT", 7008009},
    };
    for (const Case& c : cases) {
        s_draw = c.draw;
        // The parameters 7, 8 and 9 serve two ends. The first resource gets all three as its use
        // counts, 7008009, while the second or third gets just its own number as the first count,
        // giving 8000000 or 9000000.
        const auto record = OpcodeRecord(122, 7, 0, PERMANENT)
                                .Resource("GEMT")
                                .Resource2(c.resource2)
                                .Resource3(c.resource3)
                                .Params345(8, 9, 0);
        RunRows({Row(std::string("draw ") + std::to_string(c.draw) + " of " + c.resource2 + "/" + c.resource3,
                     {Added(record)}, {In(c.made, 33), ItemIn(33, "charges", Charges, c.charges)})});
    }
}

TEST_F(ItemOpcodes, CreationDrawsFromItsOwnGeneratorAndLeavesTheSharedOneAlone) {
    // Clears the hook that SetUp installed, so that creation falls back on its own generator.
    CGameEffectCreateItem::RANDOM = nullptr;
    CGameSprite* sprite = Subject();
    // Applied directly and not through a pass, so that nothing but the effect runs between seeding
    // the shared generator and drawing from it again.
    const std::unique_ptr<CGameEffect> create(
        EffectOf(OpcodeRecord(122, 1, 0, PERMANENT).Resource("GEMT").Resource2("GEMT2").Resource3("GEMT3"), sprite));
    // The first number after this seed is noted and the seed set again. If creation drew from the
    // shared generator or reseeded it, the next rand would not give the noted number.
    std::srand(4242);
    const int expected = std::rand();
    std::srand(4242);
    create->ApplyEffect(sprite);
    EXPECT_EQ(std::rand(), expected) << "the shared generator was drawn from or reseeded";
    // Which of the three is made cannot be foretold here, so any will do. A missing item counts
    // -1, and only when all three are missing is the sum -3.
    EXPECT_NE(SlotOf(sprite, "GEMT") + SlotOf(sprite, "GEMT2") + SlotOf(sprite, "GEMT3"), -3);
    sprite->RemoveFromArea();
    // Samples the generator to check its range, 0 to 32767 inclusive; it says nothing about how
    // the numbers are spread.
    for (int i = 0; i < 64; ++i) {
        const int draw = CGameEffectCreateItem::Draw();
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, 32767);
    }
}

TEST_F(ItemOpcodes, AFullInventorySendsTheCreatedItemToTheGroundPile) {
    CGameSprite* sprite = Subject();
    // Fills every slot up to 33 with another item, so that a GEMT found afterwards, carried or on
    // the ground, can only be the created one.
    for (int16_t slot = CGameSpriteEquipment::SLOT_MISC; slot <= 33; ++slot)
        sprite->m_equipment.m_items[slot] = new CItem(CResRef("GEMT2"), 0, 0, 0, 0, 0);
    const int64_t before = OnGround(sprite, "GEMT");
    Give(sprite, Create(122, "GEMT", 1, PERMANENT, 0));
    Pass(sprite);
    Pump();
    EXPECT_EQ(SlotOf(sprite, "GEMT"), -1);
    EXPECT_EQ(OnGround(sprite, "GEMT"), before + 1);
    sprite->RemoveFromArea();
}

// -- Create weapon -----------------------------------------------------------------------------

TEST_F(ItemOpcodes, ACreatedWeaponFillsTheMagicSlotAndIsSelected) {
    // A created weapon is ended by a listed 112, where a created item uses 123. With 60 seconds
    // the end is 13600 + 900 = tick 14500. A first parameter of 0 is raised to 1 in all three
    // counts, giving 1001001.
    RunRows({
        Row("charges of at least 1, selected, a destroy waiting for the end",
            {Added(Create(111, "CLAWT", 0, TIMED, 60))},
            {In("CLAWT", SLOT_CREATED), ItemIn(SLOT_CREATED, "charges", Charges, 1001001), Selected(SLOT_CREATED),
             Listed(111, 0), Listed(112, 1), Field(112, &CGameEffectBase::m_duration, "ends at", START + 60 * SECOND)}),
        Row("the first parameter gives every count", {Added(Create(111, "CLAWT", 3, TIMED, 60))},
            {ItemIn(SLOT_CREATED, "charges", Charges, 3003003)}),
        Row("a permanent weapon stays for good", {Added(Create(111, "CLAWT", 1, PERMANENT, 0))},
            {In("CLAWT", SLOT_CREATED), Listed(112, 0)}),
        Row("a second weapon destroys the first",
            {Added(Create(111, "CLAWT", 1, TIMED, 60)), Added(Create(111, "CLAWT2", 1, TIMED, 60))},
            {In("CLAWT2", SLOT_CREATED), In("CLAWT", -1), Disposed("CLAWT", 1), Selected(SLOT_CREATED)}),
        Row("a single-handed weapon takes a worn off-hand weapon off",
            {AddedNow(Create(111, "CLAWONE", 1, PERMANENT, 0))},
            {In("CLAWONE", SLOT_CREATED), In("DAGT", SLOT_OFFHAND), Listed(OPCODE_AC, 0)})
            .Live([](COpcodeRun& run) {
                Holding({{SLOT_OFFHAND, "DAGT"}})(run);
                // Equip has to follow the placing, since it is what puts the dagger's effect on
                // the list. Taking the dagger off removes that effect but leaves the item in its
                // slot, which is why the row checks both.
                run.sprite->Equip(SLOT_OFFHAND, 0);
            }),
        Row("but keeps a shield on", {AddedNow(Create(111, "CLAWONE", 1, PERMANENT, 0))},
            {In("SHLDT", SLOT_OFFHAND), Listed(OPCODE_AC, 1)})
            .Live([](COpcodeRun& run) {
                Holding({{SLOT_OFFHAND, "SHLDT"}})(run);
                run.sprite->Equip(SLOT_OFFHAND, 0);
            }),
        Row("and a weapon for either hand leaves the off hand alone", {AddedNow(Create(111, "CLAWT", 1, PERMANENT, 0))},
            {In("DAGT", SLOT_OFFHAND), Listed(OPCODE_AC, 1)})
            .Live([](COpcodeRun& run) {
                Holding({{SLOT_OFFHAND, "DAGT"}})(run);
                run.sprite->Equip(SLOT_OFFHAND, 0);
            }),
    });
}

TEST_F(ItemOpcodes, ATimedWeaponVanishesWhenItsTimeIsUpAndTheSelectionFallsBack) {
    CGameSprite* sprite = Subject();
    Give(sprite, Create(111, "CLAWT", 1, TIMED, 60));
    Pass(sprite);
    // Without this the later check that the selection moved away would pass even if the weapon had
    // never been selected.
    ASSERT_EQ(sprite->m_equipment.m_selectedWeapon, SLOT_CREATED);
    DropMessages();
    Game()->m_worldTimer.m_gameTime = START + 60 * SECOND;
    Pass(sprite);
    EXPECT_EQ(sprite->m_equipment.m_items[SLOT_CREATED], nullptr);
    // Only the move away from the emptied slot is checked, not which weapon is selected instead.
    EXPECT_NE(sprite->m_equipment.m_selectedWeapon, SLOT_CREATED);
    // The check is read outside a row, so a run is put together by hand; only its type matters, as
    // this reader looks at the game's list.
    EXPECT_EQ(Disposed("CLAWT", 1).read(COpcodeRun{sprite, {}, this}), 1);
    sprite->RemoveFromArea();
}

// -- Replace item ------------------------------------------------------------------------------

TEST_F(ItemOpcodes, ReplaceItemPutsTheNewItemOnInTheNamedSlot) {
    // The first parameter is the slot here, not a number of charges. The duration is set for
    // permanent records as well, which shows that the timing and not the duration decides whether
    // a destroy is left.
    const auto replace = [](int32_t slot, uint32_t timing) {
        return Added(OpcodeRecord(143, slot, 0, timing).Resource("DAGT").Duration(30));
    };
    RunRows({
        Row("the old item is gone, not disposed of, and the new one worn", {replace(SLOT_OFFHAND, PERMANENT)},
            {In("DAGT", SLOT_OFFHAND), In("SHLDT", -1), Disposed("SHLDT", 0), Listed(OPCODE_AC, 1),
             ItemIn(SLOT_OFFHAND, "charges", Charges, 0), ItemIn(SLOT_OFFHAND, "wear", Wear, 0), Listed(123, 0)})
            .Live([](COpcodeRun& run) {
                // The shield is worn first and carries the same effect as the dagger that replaces
                // it. One listed armour-class effect at the end therefore means that the old one
                // was taken off and the new one put on; two or none would mean that a step was
                // missed.
                Holding({{SLOT_OFFHAND, "SHLDT"}})(run);
                run.sprite->Equip(SLOT_OFFHAND, 0);
            }),
        Row("an empty slot just takes the new item", {replace(20, PERMANENT)}, {In("DAGT", 20), Listed(OPCODE_AC, 0)}),
        Row("a timed replacement leaves a destroy for its end", {replace(20, TIMED)},
            {In("DAGT", 20), Listed(123, 1), Field(123, &CGameEffectBase::m_duration, "ends at", START + 30 * SECOND)}),
        Row("a slot the inventory does not have changes nothing", {replace(39, TIMED)},
            {In("DAGT", -1), Listed(143, 0), Listed(123, 0)}),
        Row("nor does a negative one", {replace(-1, TIMED)}, {In("DAGT", -1), Listed(143, 0)}),
    });
}

// -- Destroy item and weapon -------------------------------------------------------------------

TEST_F(ItemOpcodes, DestroyRemovesOnlyTheFirstItemOfTheNameInSlotOrder) {
    // A first parameter of 3 asks for no sound, so these rows are about the items alone.
    const auto destroy = [](int32_t opcode, int32_t sound = 3, const char* name = "GEMT") {
        return Added(OpcodeRecord(opcode, sound, 0, PERMANENT).Resource(name));
    };
    // Slot 25 is filled before slot 20 on purpose: the item in 20 must go because of its lower
    // slot, not because it was put there first.
    const auto twoGems = Holding({{25, "GEMT"}, {20, "GEMT"}, {SLOT_WEAPON + 1, "GEMT2"}});
    RunRows({
        Row("destroy item takes slot 20 and leaves 25", {destroy(123)},
            {Empty(20), In("GEMT", 25), Disposed("GEMT", 1), Listed(123, 0)})
            .Live(twoGems),
        Row("destroy weapon does the same", {destroy(112)}, {Empty(20), In("GEMT", 25), Listed(112, 0)}).Live(twoGems),
        Row("an item not carried: nothing goes", {destroy(123)}, {In("GEMT2", SLOT_WEAPON + 1), Listed(123, 0)})
            .Live(Holding({{SLOT_WEAPON + 1, "GEMT2"}})),
        Row("a worn item goes with its effects", {destroy(123, 3, "DAGT")}, {Empty(SLOT_OFFHAND), Listed(OPCODE_AC, 0)})
            .Live([](COpcodeRun& run) {
                Holding({{SLOT_OFFHAND, "DAGT"}})(run);
                run.sprite->Equip(SLOT_OFFHAND, 0);
            }),
    });
}

// The first parameter picks the sound: 0 and 1 the two built-in ones, 2 the one named by the
// record's second resource, 3 none.
TEST_F(ItemOpcodes, DestroyWeaponEmptiesTheQuickButtonAndReselectsAndPlaysItsSound) {
    struct Case {
        int32_t sound;
        const char* expected; // nullptr: no sound
    };
    for (const Case& c : {Case{0, CGameEffectDestroyWeapon::SOUND_VANISH},
                          Case{1, CGameEffectDestroyWeapon::SOUND_VANISH_OTHER}, Case{2, "SNDT"}, Case{3, nullptr}}) {
        CGameSprite* sprite = Subject();
        sprite->m_equipment.m_items[SLOT_WEAPON] = new CItem(CResRef("CLAWT"), 0, 0, 0, 0, 0);
        // The weapon has to be the selected one beforehand, or there would be nothing to fall back
        // from.
        ASSERT_EQ(sprite->SelectWeaponAbility(static_cast<uint8_t>(SLOT_WEAPON), 0, 0, 0), 1);
        // The button names the weapon by resource and by slot. Both are filled in here because the
        // effect must clear both, the slot to -1.
        sprite->m_quickWeaponButtons[0].m_abilityId.m_res = CResRef("CLAWT");
        sprite->m_quickWeaponButtons[0].m_abilityId.m_slot = SLOT_WEAPON;
        const std::unique_ptr<CGameEffect> destroy(
            EffectOf(OpcodeRecord(112, c.sound, 0, PERMANENT).Resource("CLAWT").Resource2("SNDT"), sprite));
        // Applied directly with the effect held by the test, so that its done mark and bound sound
        // can still be read afterwards.
        destroy->ApplyEffect(sprite);
        EXPECT_EQ(destroy->m_done, 1);
        EXPECT_EQ(sprite->m_equipment.m_items[SLOT_WEAPON], nullptr);
        EXPECT_EQ(sprite->m_equipment.m_selectedWeapon, SLOT_FIST) << "the most damaging melee weapon: the fist";
        EXPECT_EQ(sprite->m_quickWeaponButtons[0].m_abilityId.m_res, CResRef());
        EXPECT_EQ(sprite->m_quickWeaponButtons[0].m_abilityId.m_slot, -1);
        EXPECT_EQ(sprite->m_bAppearanceReset, 1) << "the colours are set again on the next pass";
        EXPECT_EQ(sprite->m_bColorRangesChanged, 1);
        EXPECT_EQ(sprite->m_bColorEffectsChanged, 1);
        EXPECT_EQ(destroy->m_sound.GetResRef(), CResRef(c.expected != nullptr ? c.expected : "")) << c.sound;
        sprite->RemoveFromArea();
    }
}

// -- Drain charges -----------------------------------------------------------------------------

TEST_F(ItemOpcodes, DrainingTakesChargesOnlyFromMagicalAbilitiesOfDrainableItems) {
    // WANDT is the plain drainable wand, and each wand after it changes one thing: the ability's
    // flags, file flag 0x1 added, flag 0x40 left out, a stack of 10, or a melee ability. When a
    // row keeps its charges, that one thing is the reason.
    ServeWand("WANDT", 0x4 | 0x40);
    ServeWand("WANDID", 0x4 | 0x40, 1, 0x103);
    ServeWand("WANDKEPT", 0x1 | 0x4 | 0x40);
    ServeWand("WANDNO40", 0x4);
    ServeWand("WANDSTK", 0x4 | 0x40, 10);
    ServeWand("WANDMELE", 0x4 | 0x40, 1, 1);
    const auto wand = [](const char* name) {
        return [name](COpcodeRun& run) {
            delete run.sprite->m_equipment.m_items[20];
            run.sprite->m_equipment.m_items[20] = new CItem(CResRef(name), 5, 0, 0, 0, 0);
        };
    };
    const auto drain = [](int32_t amount) { return Added(OpcodeRecord(243, amount, 0, PERMANENT)); };
    // A wand that vanished reads as INT64_MIN, so expecting 5 also shows that the item is still in
    // slot 20.
    const auto left = [](int64_t charges) {
        return ItemIn(
            20, "charges left", [](const CItem& item) -> int64_t { return item.GetUsageCount(0); }, charges);
    };
    // Each wand starts with 5 charges. The negative rows guard the subtraction: 5 - (-3) would add
    // up to 8, and taking away INT32_MIN + 1 would overflow 32 bits. A drain of 9 is more than the
    // wand has, and the item goes.
    RunRows({
        Row("2 of 5 charges drained", {drain(2)}, {left(3), Listed(243, 0)}).Live(wand("WANDT")),
        Row("an identified magical ability is drained too", {drain(2)}, {left(3)}).Live(wand("WANDID")),
        Row("a drain of 0 changes nothing", {drain(0)}, {left(5)}).Live(wand("WANDT")),
        Row("nor does a negative one", {drain(-3)}, {left(5)}).Live(wand("WANDT")),
        Row("nor the most negative drains", {drain(INT32_MIN + 1)}, {left(5)}).Live(wand("WANDT")),
        Row("a stack is never drained", {drain(2)}, {left(5)}).Live(wand("WANDSTK")),
        Row("file flag 0x1 keeps the charges", {drain(2)}, {left(5)}).Live(wand("WANDKEPT")),
        Row("without file flag 0x40 nothing is drained", {drain(2)}, {left(5)}).Live(wand("WANDNO40")),
        Row("a melee ability keeps its charges", {drain(2)}, {left(5)}).Live(wand("WANDMELE")),
        Row("drained past its last charge the wand vanishes", {drain(9)}, {Empty(20)}).Live(wand("WANDT")),
    });
}

// -- Random drop -------------------------------------------------------------------------------

TEST_F(ItemOpcodes, ARandomDropTakesOneDroppableItemOntoTheGround) {
    // The two files cover the two ways a file can forbid a drop: GEMKEPT has 0x4 but also 0x1,
    // GEMFIXED lacks 0x4.
    CItemFile kept;
    kept.flags = 0x4 | 0x1;
    ServeItemFile("GEMKEPT", kept);
    CItemFile fixed;
    ServeItemFile("GEMFIXED", fixed);
    struct Case {
        std::string name;
        int32_t param2;
        int16_t dropped; // -1: none
    };
    // Despite the opcode's name the outcome is fixed: the lowest slot that qualifies. The second
    // parameter narrows the search; with 1 the droppable item in slot 21 is passed over, and so is
    // GEMKEPT in the weapon slots.
    for (const Case& c :
         {Case{"all slots: the first droppable one", 0, 21}, Case{"weapons only", 1, SLOT_WEAPON + 2}}) {
        CGameSprite* sprite = Subject();
        CGameSpriteEquipment& equipment = sprite->m_equipment;
        const auto put = [&](int16_t slot, const char* name, uint32_t instanceFlags = 0) {
            delete equipment.m_items[slot];
            equipment.m_items[slot] = new CItem(CResRef(name), 0, 0, 0, 0, instanceFlags);
        };
        put(SLOT_FIST, "GEMT"); // the fist never drops
        put(15, "GEMT", 0x8);   // a copy's kept item
        put(16, "GEMKEPT");     // file flag 0x1
        put(17, "GEMFIXED");    // not droppable
        put(21, "GEMT2");       // the first that may go
        put(22, "GEMT3");       // only one goes
        put(SLOT_WEAPON + 1, "GEMKEPT");
        put(SLOT_WEAPON + 2, "GEMT");
        put(SLOT_WEAPON + 3, "GEMT3");
        const int64_t before = OnGround(sprite, equipment.m_items[c.dropped]->GetResRef().GetResRefStr());
        // Name and count are taken while the item is still in its slot. The name is copied because
        // the item pointer must not be used once the drop has emptied the slot.
        const CResRef name = equipment.m_items[c.dropped]->GetResRef();
        Give(sprite, OpcodeRecord(264, 0, c.param2, PERMANENT));
        Pass(sprite);
        Pump();
        int carried = 0;
        for (const CItem* item : equipment.m_items)
            carried += item != nullptr;
        // Nine items were put in place, so eight must be left. GEMT also lies in the fist slot and
        // in slot 15, so the count on the ground cannot tell which one fell; the slot checks below
        // do.
        EXPECT_EQ(carried, 8) << c.name << ": one item dropped";
        EXPECT_EQ(equipment.m_items[c.dropped], nullptr) << c.name;
        EXPECT_EQ(OnGround(sprite, name.GetResRefStr()), before + 1) << c.name;
        EXPECT_NE(equipment.m_items[SLOT_FIST], nullptr) << c.name;
        EXPECT_NE(equipment.m_items[15], nullptr) << c.name;
        EXPECT_NE(equipment.m_items[16], nullptr) << c.name;
        sprite->RemoveFromArea();
    }
}

TEST_F(ItemOpcodes, ARandomDropWithNothingDroppableDropsNothing) {
    CItemFile fixed;
    ServeItemFile("GEMFIXED", fixed);
    // The item in the fist slot is a GEMT, whose file does allow dropping, so only its slot keeps
    // it there.
    RunRows({Row("the fist and an undroppable item stay", {Added(OpcodeRecord(264, 0, 0, PERMANENT))},
                 {In("GEMT", SLOT_FIST), In("GEMFIXED", 20), Listed(264, 0)})
                 .Live(Holding({{SLOT_FIST, "GEMT"}, {20, "GEMFIXED"}}))});
}

// -- Equip weapon ------------------------------------------------------------------------------

TEST_F(ItemOpcodes, EquipWeaponStaysListedAndChangesNothing) {
    // Unlike the other opcodes here, which finish and leave the list, this one is still listed
    // while its 60 seconds run, and the weapon in slot 20 stays where it was.
    RunRows({Row("listed after three passes", {Added(OpcodeRecord(113, 1, 1, TIMED).Duration(60))},
                 {Listed(113, 1), In("CLAWT", 20)})
                 .Live(Holding({{20, "CLAWT"}}))
                 .Passes(3)});
}

// -- The other machines ------------------------------------------------------------------------

TEST_F(ItemOpcodes, TheOtherMachinesHearOfTheEquipmentAfterACreationAndAWeaponDestroyedHere) {
    // Controller and opcode together decide how many equipment messages are expected. For another
    // player's creature none is sent, yet the weapon still goes on this machine, which the last
    // slot check confirms.
    struct Case {
        std::string name;
        int32_t controller;
        int32_t opcode;
        size_t messages;
    };
    OpenSession(true);
    for (const Case& c :
         {Case{"a creation", HOST_PLAYER, 122, 1}, Case{"a weapon destroyed on our creature", HOST_PLAYER, 112, 1},
          Case{"a weapon destroyed on another player's", CLIENT_PLAYER, 112, 0}}) {
        CGameSprite* sprite = Subject();
        sprite->m_remotePlayerID = c.controller;
        sprite->m_equipment.m_items[20] = new CItem(CResRef("CLAWT"), 0, 0, 0, 0, 0);
        // The 3 means two things: for 122 it is the number of charges, for 112 it asks for no
        // sound.
        const std::unique_ptr<CGameEffect> effect(
            EffectOf(OpcodeRecord(c.opcode, 3, 0, PERMANENT).Resource(c.opcode == 122 ? "GEMT" : "CLAWT"), sprite));
        auto sent = [this]() -> const std::vector<CSentMessage>& { return SentMessages(); };
        // Cleared right before the effect is applied, so that messages sent while the creature was
        // placed are not counted.
        ClearSentMessages();
        effect->ApplyEffect(sprite);
        size_t equipment = 0;
        // The third byte of a message holds its subtype. The length is tested first because a
        // shorter message has no such byte.
        for (const CSentMessage& message : sent())
            equipment += message.m_data.size() > 2 && message.m_data[2] == CMessageSpriteEquipment::MSG_SUBTYPE;
        EXPECT_EQ(equipment, c.messages) << c.name;
        EXPECT_EQ(SlotOf(sprite, "CLAWT"), c.opcode == 122 ? 20 : -1) << c.name;
        sprite->RemoveFromArea();
    }
}
