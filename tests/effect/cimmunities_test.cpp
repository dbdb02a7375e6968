/*
 * Checks the lists that decide what a creature is immune to, which bonuses or weapon changes it
 * gets and which items it is refused. Most tests build a list, query it with matching and
 * near-miss values, and compare the answers; others cover merging, assignment and the byte form.
 * Two ideas recur: a 0 in a pattern's type field stands for anything, and lists that hold effects
 * own them, so assigning such a list must copy the effects as well. Effects handed to a list are
 * released from their unique_ptr, while a copy a lookup gives back belongs to the caller.
 */
#include "creature/cderivedstats.h"
#include "effect/cgameeffect.h"
#include "effect/cimmunities.h"
#include "effect/cimmunitiesaitype.h"
#include "effect/cimmunitiesweapon.h"
#include "effect/cselectivebonuslist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

CWeaponIdentification Weapon(uint16_t type, uint32_t flags, uint32_t mask, uint32_t enchantment) {
    CWeaponIdentification weapon;
    weapon.m_itemType = type;
    weapon.m_flags = flags;
    weapon.m_flagMask = mask;
    weapon.m_enchantment = enchantment;
    return weapon;
}

// An effect of a class the factory makes (so that it copies itself) with the given fields.
std::unique_ptr<CGameEffect> Effect(uint16_t opcode, int32_t param1, int32_t param2, const char* resource = "") {
    // The record on the stack only supplies the fields; the effect returned is a separate object
    // made for the opcode, and the caller owns it until it releases it to a list.
    CGameEffect record;
    record.m_opcode = opcode;
    record.m_param1 = param1;
    record.m_param2 = param2;
    record.m_resource = CResRef(resource);
    return std::unique_ptr<CGameEffect>(CGameEffect::DecodeEffectFromBase(&record));
}

TEST(WeaponMatch, PatternsMatchByTypeMaskedFlagsAndEnchantment) {
    struct Case {
        const char* what;
        CWeaponIdentification weapon;
        CWeaponIdentification pattern;
        bool matches;
    };
    // A pattern matches when its type is 0 or equal, the enchantment is not above the pattern's,
    // and the flags agree on the bits of the pattern's mask. Only the bits of 0x352 (0x2, 0x10,
    // 0x40, 0x100 and 0x200) can be masked, so mask 0x1 tests nothing. Agreement goes both ways:
    // under mask 0x100 a weapon with 0x100 set fails a pattern that has it clear.
    const std::vector<Case> cases = {
        {"type 0 matches a sword", Weapon(20, 0, 0, 0), Weapon(0, 0, 0, 0), true},
        {"type 0 matches a bow", Weapon(15, 0, 0, 0), Weapon(0, 0, 0, 0), true},
        {"another type", Weapon(20, 0, 0, 0), Weapon(15, 0, 0, 9), false},
        {"the same type", Weapon(15, 0, 0, 0), Weapon(15, 0, 0, 9), true},
        {"mask 0 ignores every flag", Weapon(20, 0x352, 0, 0), Weapon(0, 0, 0, 0), true},
        {"enchantment 0 under 2", Weapon(20, 0, 0, 0), Weapon(0, 0, 0, 2), true},
        {"enchantment 1 under 2", Weapon(20, 0, 0, 1), Weapon(0, 0, 0, 2), true},
        {"enchantment 2 under 2", Weapon(20, 0, 0, 2), Weapon(0, 0, 0, 2), true},
        {"enchantment 3 over 2", Weapon(20, 0, 0, 3), Weapon(0, 0, 0, 2), false},
        {"enchantment compared unsigned", Weapon(20, 0, 0, 0x80000000), Weapon(0, 0, 0, 0xFFFFFFFF), true},
        {"mask 0x100: clear against clear", Weapon(20, 0x352 & ~0x100u, 0, 0), Weapon(0, 0, 0x100, 0), true},
        {"mask 0x100: set against clear", Weapon(20, 0x100, 0, 0), Weapon(0, 0, 0x100, 0), false},
        {"mask 0x100: set against set, other bits ignored", Weapon(20, 0x100 | 0x40 | 0x1, 0, 0),
         Weapon(0, 0x100, 0x100, 0), true},
        {"an unmaskable mask bit is ignored", Weapon(20, 0x1, 0, 0), Weapon(0, 0, 0x1, 0), true},
        {"each maskable bit counts: 0x2", Weapon(20, 0x2, 0, 0), Weapon(0, 0, 0x2, 0), false},
        {"each maskable bit counts: 0x10", Weapon(20, 0x10, 0, 0), Weapon(0, 0, 0x10, 0), false},
        {"each maskable bit counts: 0x40", Weapon(20, 0x40, 0, 0), Weapon(0, 0, 0x40, 0), false},
        {"each maskable bit counts: 0x200", Weapon(20, 0x200, 0, 0), Weapon(0, 0, 0x200, 0), false},
    };
    for (const Case& c : cases) {
        // The weapon is the left side and the pattern the right. The roles are not
        // interchangeable, as the wildcard type, the mask and the enchantment limit are taken from
        // the pattern.
        EXPECT_EQ(c.weapon.OfType(c.pattern), c.matches) << c.what;
        CImmunitiesWeapon list;
        list.Add(Weapon(99, 0, 0, 0)); // a first entry that never matches these weapons
        // Placed second, so the list must look past an entry that fails before it finds this one.
        list.Add(c.pattern);
        EXPECT_EQ(list.OnList(c.weapon), c.matches ? 1 : 0) << c.what << " (list)";
    }
}

TEST(WeaponMatch, MergingKeepsTheTypeOrsTheFlagsAndKeepsTheHigherEnchantment) {
    const CWeaponIdentification five = Weapon(5, 0x2, 0x2, 1);
    CWeaponIdentification merged = five;
    // Two different types that are both set block the whole merge: not even the flags or the
    // enchantment of 9 come over.
    merged += Weapon(7, 0x40, 0x40, 9);
    EXPECT_EQ(merged, five) << "types 5 and 7 do not merge, flags included";
    // Type 0 is compatible with 5, so the rest merges: flags 0x2 | 0x40 = 0x42, mask 0x2 | 0x100 =
    // 0x102, enchantment the higher of 1 and 3.
    merged += Weapon(0, 0x40, 0x100, 3);
    EXPECT_EQ(merged, Weapon(5, 0x42, 0x102, 3));
    merged += Weapon(0, 0, 0, 2);
    EXPECT_EQ(merged.m_enchantment, 3u) << "the higher enchantment stays";
    CWeaponIdentification untyped = Weapon(0, 0, 0, 0);
    untyped += Weapon(7, 0, 0, 0);
    EXPECT_EQ(untyped.m_itemType, 7) << "a type fills an untyped identification";
}

TEST(WeaponMatch, TheByteFormIsSixteenLittleEndianBytesAnEntry) {
    CImmunitiesWeapon list;
    // Each byte of the four fields differs, so a swapped field or a wrong byte order shows up in
    // the comparison below.
    list.Add(Weapon(0x0102, 0x03040506, 0x0708090A, 0x0B0C0D0E));
    list.Add(Weapon(0, 0x40, 0x40, 0xFFFFFFFF));
    list.Add(Weapon(5, 0, 0x100, 0));
    uint8_t* bytes = nullptr;
    // Marshal allocates the buffer and returns its size, here 3 entries of 16 bytes; the caller
    // frees it with delete[]. An entry is the type in two bytes, two reserved zero bytes, then
    // flags, mask and enchantment in four bytes each.
    const uint32_t size = list.Marshal(&bytes);
    ASSERT_EQ(size, 48u);
    const std::vector<uint8_t> first(bytes, bytes + 16);
    EXPECT_EQ(first, (std::vector<uint8_t>{0x02, 0x01, 0, 0, 0x06, 0x05, 0x04, 0x03, 0x0A, 0x09, 0x08, 0x07, 0x0E, 0x0D,
                                           0x0C, 0x0B}));
    // The reserved word is ignored on reading.
    bytes[2] = 0x55;
    bytes[3] = 0xAA;
    CImmunitiesWeapon copy;
    copy.Unmarshal(bytes, size);
    EXPECT_EQ(copy, list);
    // Unmarshal appends: the caller hands it an empty list.
    copy.Unmarshal(bytes, 16);
    EXPECT_EQ(copy.GetCount(), 4u);
    delete[] bytes;
}

TEST(WeaponOverrides, EveryMatchingEntryMergesInListOrder) {
    CSelectiveWeaponTypeList list;
    const CAIObjectType undead(0, 0, 4 /* race */, 0, 0, 0, 0);
    const CAIObjectType elves(0, 0, 2, 0, 0, 0, 0);
    // An entry holds a slot, where -1 means any, the creature type it applies to and the weapon
    // data to merge in. Zeros in the creature type match anything, so this one asks for race 4
    // alone.
    list.Add({-1, undead, Weapon(0, 0x40, 0x40, 2)});
    list.Add({-1, undead, Weapon(0, 0x100, 0x100, 4)});
    list.Add({-1, elves, Weapon(0, 0x2, 0x2, 9)});       // another creature type
    list.Add({3, undead, Weapon(0, 0x10, 0x10, 9)});     // another slot
    list.Add({-1, undead, Weapon(15, 0x200, 0x200, 9)}); // another item type
    const CAIObjectType skeleton(255, 1, 4, 2, 0, 1, 0);
    CWeaponIdentification weapon = Weapon(20, 0, 0, 1);
    list.OverrideWeaponType(skeleton, 1, 20, weapon);
    // Only the first two entries fit race 4, slot 1 and item type 20: flags and mask become 0x40 |
    // 0x100 = 0x140, and the enchantment is the highest of 1, 2 and 4.
    EXPECT_EQ(weapon, Weapon(20, 0x140, 0x140, 4));
    CWeaponIdentification inSlot3 = Weapon(20, 0, 0, 0);
    list.OverrideWeaponType(skeleton, 3, 20, inSlot3);
    // The slot 3 entry joins the two for any slot: 0x140 | 0x10 = 0x150.
    EXPECT_EQ(inSlot3.m_flags, 0x150u) << "the slot entry applies in its slot";
    CWeaponIdentification bow = Weapon(15, 0, 0, 0);
    list.OverrideWeaponType(skeleton, 1, 15, bow);
    // The entry for type 15 now counts too: 0x140 | 0x200 = 0x340, with its enchantment of 9 as
    // the highest.
    EXPECT_EQ(bow, Weapon(15, 0x340, 0x340, 9)) << "an entry of the weapon's type applies";
}

TEST(SelectiveBonuses, OnlyTheFirstMatchingEntryCounts) {
    CSelectiveBonusList list;
    list.Add(CAIObjectType(0, 0, 2, 0, 0, 0, 0), 3);
    // All zeros match any creature, so this entry must come after the narrower one. A creature of
    // race 2 fits both and gets 3, neither 5 nor the sum 8; race 1 fits only this one.
    list.Add(CAIObjectType(0, 0, 0, 0, 0, 0, 0), 5);
    EXPECT_EQ(list.GetBonus(CAIObjectType(255, 1, 2, 2, 0, 1, 0)), 3);
    EXPECT_EQ(list.GetBonus(CAIObjectType(255, 1, 1, 2, 0, 1, 0)), 5);
    CSelectiveBonusList none;
    // With no matching entry the bonus is 0.
    EXPECT_EQ(none.GetBonus(CAIObjectType(255, 1, 1, 2, 0, 1, 0)), 0);
}

TEST(EffectImmunities, MatchFlagsWidenAnEntryWithinItsOpcode) {
    CImmunitiesEffect list;
    std::unique_ptr<CGameEffect> byOpcode = Effect(24, 0, 0);
    // Each match flag names the one thing that has to agree besides the opcode. With this flag
    // nothing else has to, so parameters 7 and 3 match an entry made with 0 and 0.
    byOpcode->m_matchOpcodeOnly = 1;
    list.AddTail(byOpcode.release());
    std::unique_ptr<CGameEffect> byResource = Effect(215, 0, 0, "SPFIRE");
    byResource->m_matchResource = 1;
    list.AddTail(byResource.release());
    list.AddTail(Effect(12, 4, 0x10000).release()); // no flag: equality only

    EXPECT_EQ(list.OnList(Effect(24, 7, 3).get()), 1) << "any effect of the opcode";
    EXPECT_EQ(list.OnList(Effect(25, 0, 0).get()), 0) << "another opcode never matches through a flag";
    // The parameters differ from the entry's 0 and 0, so the match rests on the resource alone.
    EXPECT_EQ(list.OnList(Effect(215, 5, 5, "SPFIRE").get()), 1) << "the same resource";
    EXPECT_EQ(list.OnList(Effect(215, 5, 0, "SPCOLD").get()), 0) << "another resource";
    EXPECT_EQ(list.OnList(Effect(12, 4, 0x10000).get()), 1) << "an equal effect without any flag";
    EXPECT_EQ(list.OnList(Effect(12, 5, 0x10000).get()), 0);
    // The flag for one parameter leaves the other free: 5 and 31 match this entry, 5 and 30 do
    // not. The entry for opcode 267 is the mirror case, with the first parameter fixed at 9.
    std::unique_ptr<CGameEffect> param2 = Effect(169, 0, 31);
    param2->m_matchParam2 = 1;
    std::unique_ptr<CGameEffect> param1 = Effect(267, 9, 0);
    param1->m_matchParam1 = 1;
    list.AddTail(param2.release());
    list.AddTail(param1.release());
    EXPECT_EQ(list.OnList(Effect(169, 5, 31).get()), 1);
    EXPECT_EQ(list.OnList(Effect(169, 5, 30).get()), 0);
    EXPECT_EQ(list.OnList(Effect(267, 9, 4).get()), 1);
    EXPECT_EQ(list.OnList(Effect(267, 8, 4).get()), 0);
}

TEST(EffectImmunities, AnAssignedListStopsWhatTheOriginalStops) {
    CImmunitiesEffect list;
    std::unique_ptr<CGameEffect> byOpcode = Effect(24, 0, 0);
    byOpcode->m_matchOpcodeOnly = 1;
    list.AddTail(byOpcode.release());
    CImmunitiesEffect copy;
    // Gives the target an entry of its own, so that an assignment that merely appended would leave
    // 2 entries.
    copy.AddTail(Effect(5, 0, 0).release());
    copy = list;
    ASSERT_EQ(copy.Entries().size(), 1u) << "assignment empties the target first";
    EXPECT_NE(copy.Entries()[0], list.Entries()[0]) << "entries are copies";
    // The copied entry must bring its match flag along: parameters 7 and 3 differ from the
    // entry's, so plain equality would not stop this effect.
    EXPECT_EQ(copy.OnList(Effect(24, 7, 3).get()), 1);
    // The statistics block copies its lists the same way.
    CDerivedStats stats;
    stats.m_cImmunitiesEffect = list;
    CDerivedStats previous;
    previous = stats;
    EXPECT_EQ(previous.m_cImmunitiesEffect.OnList(Effect(24, 1, 1).get()), 1);
}

TEST(SpellLevelTables, CopiesCarryEveryLevelAndClearingEmptiesThem) {
    CImmunitiesSpellLevel levels;
    levels.m_levels[9] = 1;
    levels.m_levels[0] = 1;
    CImmunitiesSpellLevel copy;
    copy = levels;
    EXPECT_EQ(copy.m_levels[9], 1);
    EXPECT_EQ(copy.m_levels[0], 1);
    CImmunitiesSpellLevelDecrementing counters;
    // The pair is the active mark and the count left for that level; assignment has to carry both.
    counters.m_levels[9] = {1, 4};
    CImmunitiesSpellLevelDecrementing counted;
    counted = counters;
    EXPECT_EQ(counted.m_levels[9].m_active, 1);
    EXPECT_EQ(counted.m_levels[9].m_count, 4);
    counted.ClearAll();
    EXPECT_FALSE(counted.IsAnySet());
    // The count is reset together with the mark, so a level set again later does not start from
    // the old 4.
    EXPECT_EQ(counted.m_levels[9].m_count, 0);
}

TEST(SpellLists, OnlyMarkedLookupsSkipPlainEntries) {
    CImmunitiesSpellList list;
    // The fields are the spell, a text reference and the mark. The second argument of OnList and
    // FindRes is 0 to accept any entry and 1 to accept marked ones only.
    list.AddTail({CResRef("SPWI304"), -1, 0});
    list.AddTail({CResRef("SPWI112"), 5, 1});
    EXPECT_EQ(list.OnList(CResRef("SPWI304"), 0), 1);
    EXPECT_EQ(list.OnList(CResRef("SPWI304"), 1), 0) << "an entry of 206 or 207 is no marked entry";
    EXPECT_EQ(list.OnList(CResRef("SPWI112"), 1), 1);
    // FindRes returns null when nothing fits, so the pointer is checked before its text reference
    // is read.
    ASSERT_NE(list.FindRes(CResRef("SPWI112"), 0), nullptr);
    EXPECT_EQ(list.FindRes(CResRef("SPWI112"), 0)->m_strRef, 5);
    EXPECT_EQ(list.FindRes(CResRef("SPWI999"), 0), nullptr);
    CImmunitiesSpellList empty;
    EXPECT_EQ(empty.OnList(CResRef("SPWI304"), 0), 0);
}

TEST(CreatureTypeLists, EqualityIsEntryByEntryInOrder) {
    const CAIObjectType elves(0, 0, 2, 0, 0, 0, 0);
    const CAIObjectType fighters(0, 0, 0, 2, 0, 0, 0);
    CImmunitiesAIType one;
    one.Add(elves);
    one.Add(fighters);
    CImmunitiesAIType other;
    other.Add(fighters);
    other.Add(elves);
    EXPECT_FALSE(one == other) << "the same entries in another order";
    CImmunitiesAIType same;
    same.Add(elves);
    // Differs from fighters only in its name, which lets the comparison below show that names play
    // no part in equality.
    CAIObjectType named(0, 0, 0, 2, 0, 0, 0, -1, nullptr, CString("SOMEONE"));
    same.Add(named);
    EXPECT_TRUE(one == same) << "names are not compared";
    same.Add(elves);
    EXPECT_FALSE(one == same) << "counts differ";
    // Lookup uses patterns, unlike the equality above: race 2 fits the elves entry whatever the
    // other fields are. The next creature has race 1 and class 5 and fits neither entry.
    EXPECT_TRUE(one.OnList(CAIObjectType(255, 1, 2, 5, 0, 1, 0)));
    EXPECT_FALSE(one.OnList(CAIObjectType(255, 1, 1, 5, 0, 1, 0)));
}

TEST(ItemRestrictions, LookupsGiveTheTextAndACopyOfTheEffect) {
    CImmunitiesItemEquipList items;
    items.AddTail({CResRef("SW1H01"), 77, nullptr});
    items.AddTail({CResRef("RING01"), 88, Effect(12, 1, 0).release()});
    uint32_t text = 0;
    // A non-null start value that is never dereferenced: the lookup has to write null itself for
    // an item without an effect, or the check below would fail.
    CGameEffect* effect = reinterpret_cast<CGameEffect*>(1);
    EXPECT_TRUE(items.OnList(CResRef("SW1H01"), text, effect));
    EXPECT_EQ(text, 77u);
    EXPECT_EQ(effect, nullptr);
    EXPECT_TRUE(items.OnList(CResRef("RING01"), text, effect));
    EXPECT_EQ(text, 88u);
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect, items.Entries()[1].m_effect) << "the caller owns a copy";
    EXPECT_EQ(effect->m_opcode, 12);
    // Frees only the caller's copy. The list keeps its own effect, which the assignment at the end
    // still copies.
    delete effect;
    EXPECT_FALSE(items.OnList(CResRef("SW1H01X"), text, effect)) << "all eight characters count";
    // A miss also overwrites both outputs, so the 88 and the pointer just deleted do not linger
    // after a failed lookup.
    EXPECT_EQ(text, 0xFFFFFFFFu);
    EXPECT_EQ(effect, nullptr);

    CImmunitiesItemTypeEquipList types;
    types.AddTail({20, 99, nullptr});
    // The same lookup keyed by item type instead of item name, with the same values written on a
    // miss.
    EXPECT_TRUE(types.OnList(20, text, effect));
    EXPECT_EQ(text, 99u);
    EXPECT_FALSE(types.OnList(21, text, effect));
    EXPECT_EQ(text, 0xFFFFFFFFu);
    // Copies carry their own effects.
    CImmunitiesItemEquipList copy;
    copy = items;
    ASSERT_EQ(copy.Entries().size(), 2u);
    EXPECT_NE(copy.Entries()[1].m_effect, items.Entries()[1].m_effect);
}

} // namespace
