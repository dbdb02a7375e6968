// The protection opcodes through the opcode harness: what each writes into the lists of the live
// statistics on a pass, the portrait icons, the effect immunity's templates and their removal,
// the conditional spell immunity and the counting protections with their expiry spells.
#include "OpcodeHarness.h"
#include "RuleTextWriters.h"
#include "SpellWriter.h"
#include "effect/cgameeffect_protect.h"
#include "effect/cimmunities.h"
#include "effect/cimmunitiesweapon.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

using E = CGameEffect;
using D = CDerivedStats;

// The spell-protection rows served: 0 holds while the creature has at least 10 hit points, 1
// tests the statistic 265.
constexpr int32_t ROW_HEALTHY = 0;
// Both constants are row names of the SPLPROT table that ServeRuleTables writes, so a row
// renumbered there has to be renumbered here too.
constexpr int32_t ROW_SPECIAL = 1;

// Covers the common case of two parameters and a resource. A test that needs a source resource or
// the special value chains it onto OpcodeRecord and calls FromFile itself.
COpcodeEffect Effect(int32_t opcode, int32_t param1, int32_t param2, const char* resource = "") {
    return FromFile(OpcodeRecord(opcode, param1, param2).Resource(resource));
}

// The icon number is captured by value because the check is evaluated later, when a run exists to
// read the creature from.
COpcodeCheck Icon(int32_t icon, bool shown) {
    return Reads(
        "portrait icon " + std::to_string(icon),
        [icon](const COpcodeRun& run) -> int64_t { return run.sprite->IsOnPortraitIconList(icon) ? 1 : 0; },
        shown ? 1 : 0);
}

// A reading of the live statistics.
COpcodeCheck Live(std::string what, std::function<int64_t(D&)> read, int64_t expected) {
    // The reader receives the statistics as non-const because the spell lists' OnList is called
    // through a plain reference in some rows. Lambdas taking a const reference convert to the same
    // function type.
    return Reads(
        std::move(what), [read](const COpcodeRun& run) { return read(run.sprite->m_derivedStats); }, expected);
}

// The first effect of the opcode on either list of the creature.
CGameEffect* Find(CGameSprite* sprite, int32_t opcode) {
    // The timed list is searched first, so an effect found there wins over one of the same opcode
    // on the equipped list. The pointer returned is the list's own entry, not a copy to delete.
    for (CGameEffectList* list : {&sprite->m_timedEffects, &sprite->m_equippedEffects})
        if (CGameEffect* effect = list->GetTypeOnList(static_cast<uint16_t>(opcode), -1)) return effect;
    // Null is a result the tests rely on: it shows that an effect which was given to the creature
    // has ended.
    return nullptr;
}

// The text of a spell list's first entry; -2 for an empty list.
int64_t FirstText(const CImmunitiesSpellList& list) { return list.m_entries.empty() ? -2 : list.m_entries[0].m_strRef; }

// Packs the level flags into one number, with bit n standing for level n. Comparing the whole mask
// with 1 << 3, which is 8, shows that level 3 is set and also that no other level is; an untouched
// record reads 0.
int64_t LevelsSet(const CImmunitiesSpellLevel& record) {
    int64_t bits = 0;
    // The shift is done on a 64-bit one, so the packing holds for as long as LEVELS does not
    // exceed the bits of the result.
    for (int level = 0; level < CImmunitiesSpellLevel::LEVELS; ++level)
        bits |= record.m_levels[level] != 0 ? int64_t{1} << level : 0;
    return bits;
}

// Adds to the harness the rule table that the conditional immunities read, plus a way to see which
// spell was cast: ServeMarkerSpell plants a recognisable effect through the cast, and MarkersOn
// reads it back from the creature.
class ProtectOpcodes : public COpcodeHarness {
  protected:
    // The base version still has to run, since this override adds one table to those the harness
    // serves and does not replace them.
    void ServeRuleTables() override {
        COpcodeHarness::ServeRuleTables();
        C2DAWriter protections("0", {"STAT", "VALUE", "RELATION"});
        // Row 0 compares statistic 0 with 10 under relation 4, so 10 hit points pass, while the 9
        // and 5 used by the tests of 318 fail. Row 1 names statistic 265, which is worked out from
        // the creature's state and not from a plain number.
        protections.Row("0", {"0", "10", "4"}).Row("1", {"265", "0", "1"});
        Serve2DA("SPLPROT", protections.Text());
    }
    // A spell whose one ability gives its target an opcode-206 immunity to the
    // named resource, so that a cast of it can be told apart.
    static void ServeMarkerSpell(const char* name, const char* marker) {
        CSpellFile spell;
        CSpellAbility ability;
        ability.projectile = 0;
        CEffectBlock block;
        // The marker is the resource of a lasting 206 effect, so it can be read from the
        // creature's effect lists after the cast, without watching the cast itself.
        block.opcode = 206;
        block.target = 1;
        block.timing = 1;
        block.resource = marker;
        ability.effects.push_back(block);
        spell.abilities.push_back(ability);
        const std::vector<unsigned char> bytes = WriteSpell(spell);
        // The view borrows the bytes of the vector above, which therefore has to live until this
        // call returns. The length is passed explicitly because the spell is binary data that may
        // contain zero bytes.
        Serve(name, 1006, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // The resources of the opcode-206 effects the creature was given.
    static std::vector<std::string> MarkersOn(CGameSprite* creature) {
        // Names come out in list order, timed before equipped, and duplicates are kept. A spell
        // cast twice would therefore give two names and fail a comparison with a single marker.
        std::vector<std::string> names;
        for (const CGameEffectList* list : {&creature->m_timedEffects, &creature->m_equippedEffects})
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
                // GetNext returns the current entry and moves the position on, so the loop header
                // has no step of its own and ends when the position becomes null.
                const CGameEffect* effect = list->GetNext(pos);
                if (effect->m_opcode == 206)
                    names.push_back(static_cast<const char*>(effect->m_resource.GetResRefStr()));
            }
        return names;
    }
    // Whether the creature's adding check lets an effect of the opcode and second parameter in.
    static int Admits(CGameSprite* creature, int32_t opcode, int32_t param2) {
        // The record is only a description. DecodeEffectFromBase builds from it the object for the
        // opcode, and CheckAdd is called on that object, which is never put on the creature.
        // Asking therefore does not change the creature's effect lists.
        CGameEffect record;
        record.m_opcode = opcode;
        record.m_param2 = param2;
        record.m_timing = E::EFFECTTYPE_PERMANENT;
        const std::unique_ptr<CGameEffect> effect(CGameEffect::DecodeEffectFromBase(&record));
        // The rolls are fixed numbers instead of random ones, so two calls for the same creature
        // differ in nothing but the opcode and the second parameter.
        uint8_t death = 1, wands = 1, polymorph = 1, breath = 1, spell = 1, resist = 99, probability = 0;
        return effect->CheckAdd(creature, death, wands, polymorph, breath, spell, resist, probability);
    }
};

// Each row gives a creature one effect and reads the list it should have filled. Most opcodes take
// their key from the second parameter, but 102 and 199 take the level from the first. Levels 3 and
// 9 set their bit; 10, 12 and -1 set none, and for 199 the icon stays off as well.
TEST_F(ProtectOpcodes, PlainAddersWriteTheirListOnEveryPass) {
    // Several rows also read what must stay untouched: 83 and 197 both name projectile 14, and the
    // row for 83 shows that immunity does not leak into the bounce list. The row with two passes
    // shows that a list does not grow by one entry per pass.
    RunTable({
        Row("83 projectile immunity", {Effect(83, 0, 14)},
            {Live(
                 "projectile 14", [](const D& s) { return s.m_cImmunitiesProjectile.OnList(14); }, 1),
             Live(
                 "bounce", [](const D& s) { return s.m_cBounceProjectile.IsEmpty() ? 0 : 1; }, 0),
             Listed(83, 1)}),
        Row("197 projectile bounce", {Effect(197, 0, 14)},
            {Live(
                 "bounce 14", [](const D& s) { return s.m_cBounceProjectile.OnList(14); }, 1),
             Icon(67, false)}),
        Row("202 school bounce", {Effect(202, 0, 3)},
            {Live(
                 "school 3", [](const D& s) { return s.m_cBounceSchool.OnList(3); }, 1),
             Icon(67, true)}),
        Row("203 secondary-type bounce", {Effect(203, 0, 6)},
            {Live(
                 "type 6", [](const D& s) { return s.m_cBounceSecondaryType.OnList(6); }, 1),
             Icon(67, true)}),
        Row("204 school immunity", {Effect(204, 0, 3)},
            {Live(
                 "school 3", [](const D& s) { return s.m_cImmunitiesSchool.OnList(3); }, 1),
             Icon(67, false)}),
        Row("205 secondary-type immunity", {Effect(205, 0, 6)},
            {Live(
                "type 6", [](const D& s) { return s.m_cImmunitiesSecondaryType.OnList(6); }, 1)}),
        Row("two passes keep one entry", {Effect(204, 0, 3)},
            {Live(
                "entries", [](const D& s) { return static_cast<int64_t>(s.m_cImmunitiesSchool.m_entries.size()); }, 1)})
            .Passes(2),
        Row("102 level 3", {Effect(102, 3, 0)},
            {Live(
                "levels", [](const D& s) { return LevelsSet(s.m_cImmunitiesSpellLevel); }, 1 << 3)}),
        Row("102 level 9", {Effect(102, 9, 0)},
            {Live(
                "levels", [](const D& s) { return LevelsSet(s.m_cImmunitiesSpellLevel); }, 1 << 9)}),
        Row("102 level 10", {Effect(102, 10, 0)},
            {Live(
                "levels", [](const D& s) { return LevelsSet(s.m_cImmunitiesSpellLevel); }, 0)}),
        Row("102 level -1", {Effect(102, -1, 0)},
            {Live(
                "levels", [](const D& s) { return LevelsSet(s.m_cImmunitiesSpellLevel); }, 0)}),
        Row("199 level 3", {Effect(199, 3, 0)},
            {Live(
                 "levels", [](const D& s) { return LevelsSet(s.m_cBounceSpellLevel); }, 1 << 3),
             Icon(67, true)}),
        Row("199 level 12", {Effect(199, 12, 0)},
            {Live(
                 "levels", [](const D& s) { return LevelsSet(s.m_cBounceSpellLevel); }, 0),
             Icon(67, false)}),
        Row("206 without a text", {Effect(206, 0, 0, "SPWI304")},
            {Live(
                "text", [](const D& s) { return FirstText(s.m_cImmunitiesSpell); }, -1)}),
        Row("207 spell bounce", {Effect(207, 55, 0, "SPWI304")},
            {Live(
                 "listed", [](D& s) { return s.m_cBounceSpell.OnList(CResRef("SPWI304"), 0); }, 1),
             Live(
                 "text", [](const D& s) { return FirstText(s.m_cBounceSpell); }, -1),
             Live(
                 "flag",
                 [](const D& s) {
                     // The flag expected is 0, so an empty list has to read as something else; -2
                     // keeps a missing entry from passing as a cleared flag. The 55 given as first
                     // parameter does not become the text either, which stays -1.
                     return (s.m_cBounceSpell.m_entries.empty() ? -2 : s.m_cBounceSpell.m_entries[0].m_flag);
                 },
                 0)}),
        Row("180 first item list", {Effect(180, 1234, 0, "SW1H01")},
            {Live(
                 "first", [](const D& s) { return static_cast<int64_t>(s.m_cImmunitiesItemEquip.Entries().size()); },
                 1),
             Live(
                 "text",
                 [](const D& s) {
                     // Starts at 0 so that a lookup which finds nothing reads 0 and not the
                     // expected 1234. For 180 the text is the first parameter, and the second
                     // chooses the list: 0 the first, 1 the second.
                     uint32_t text = 0;
                     CGameEffect* effect = nullptr;
                     s.m_cImmunitiesItemEquip.OnList(CResRef("SW1H01"), text, effect);
                     // The lookup can hand an effect back through its last argument, and the
                     // caller deletes it. The pointer starts as null, so the delete does nothing
                     // when no effect is handed over.
                     delete effect;
                     return static_cast<int64_t>(text);
                 },
                 1234),
             Live(
                 "second", [](const D& s) { return static_cast<int64_t>(s.m_cImmunitiesItemEquip2.Entries().size()); },
                 0)}),
        Row("180 second item list", {Effect(180, 1234, 1, "SW1H01")},
            {Live(
                "second", [](const D& s) { return static_cast<int64_t>(s.m_cImmunitiesItemEquip2.Entries().size()); },
                1)}),
        Row("181 item type with the special's text", {FromFile(OpcodeRecord(181, 20, 0).Special(777))},
            {Live(
                "text",
                [](const D& s) {
                    // For 181 the first parameter is the item type, 20, so the text has to come
                    // from the special value, 777. The second parameter again chooses the list: 0
                    // the first, 3 the second.
                    uint32_t text = 0;
                    CGameEffect* effect = nullptr;
                    const bool listed = s.m_cImmunitiesItemTypeEquip.OnList(20, text, effect);
                    delete effect;
                    // A miss reads -2, so it cannot be mistaken for a listed type whose text
                    // happens to be 0.
                    return listed ? static_cast<int64_t>(text) : -2;
                },
                777)}),
        Row("181 second item-type list", {Effect(181, 20, 3)},
            {Live(
                "second",
                [](const D& s) { return static_cast<int64_t>(s.m_cImmunitiesItemTypeEquip2.Entries().size()); }, 1)}),
    });
}

// Each row gives 120 the first parameter 3 and varies the kind. That 3 shows up in the entry of
// kind 0 alone, as its enchantment; the other kinds take a fixed enchantment and ignore it.
TEST_F(ProtectOpcodes, WeaponImmunitiesFollowTheTableOfTheSecondParameter) {
    struct Case {
        int32_t kind;
        uint32_t flags, mask, enchantment;
    };
    // The mask says which flag bits are tested and the flags say what they must be. Kinds 1 and 2
    // share the mask 0x40: 1 wants the bit set, 2 wants it clear. A mask of 0 tests no flag. Kinds
    // outside the table, 12 and -1 here, still add an entry, with all three fields 0.
    const Case cases[] = {
        {0, 0, 0, 3},
        {1, 0x40, 0x40, 0xFFFFFFFF},
        {2, 0, 0x40, 0xFFFFFFFF},
        {3, 0x100, 0x100, ~0u},
        {4, 0, 0x100, ~0u},
        {5, 0, 0x100, 0},
        {6, 0x2, 0x2, ~0u},
        {7, 0, 0x2, ~0u},
        {8, 0x10, 0x10, ~0u},
        {9, 0, 0x10, ~0u},
        {10, 0x200, 0x200, 0xFFFFFFFF},
        {11, 0, 0x200, 0xFFFFFFFF},
        {12, 0, 0, 0},
        {-1, 0, 0, 0},
    };
    std::vector<COpcodeRow> rows;
    for (const Case& c : cases) {
        // Starts from a default identification and sets the three fields of the table, so the item
        // type keeps its default.
        CWeaponIdentification expected;
        expected.m_flags = c.flags;
        expected.m_flagMask = c.mask;
        expected.m_enchantment = c.enchantment;
        // The expected identification is captured by value because RunTable evaluates the rows
        // after the loop, when a reference to this local would dangle.
        rows.push_back(Row("120 kind " + std::to_string(c.kind), {Effect(120, 3, c.kind)},
                           {Live(
                               "the entry",
                               [expected](const D& s) {
                                   // The count is tested first, so the first entry is not read
                                   // from an empty list.
                                   return s.m_weaponImmunities.GetCount() == 1 &&
                                                  s.m_weaponImmunities.m_entries[0] == expected
                                              ? 1
                                              : 0;
                               },
                               1)}));
    }
    RunTable(rows);
}

// The table test above checks what 120 stores; this one checks how a stored entry is matched
// against a weapon.
TEST_F(ProtectOpcodes, KindFiveStopsOnlyUnenchantedWeaponsWithoutTheFlag) {
    const COpcodeRun run = Run(Row("120 kind 5", {Effect(120, 0, 5)}, {}));
    // Refers to the list inside the creature's statistics, so the lookups below read what the pass
    // wrote and not a copy.
    const CImmunitiesWeapon& list = run.sprite->m_derivedStats.m_weaponImmunities;
    auto weapon = [](uint32_t flags, uint32_t enchantment) {
        CWeaponIdentification identification;
        identification.m_itemType = 20;
        identification.m_flags = flags;
        identification.m_enchantment = enchantment;
        return identification;
    };
    // Kind 5 stores flags 0, mask 0x100 and enchantment 0. A weapon with flags 0x42 has 0x42 &
    // 0x100 = 0 and is stopped like one without flags; flags 0x100 leave 0x100 under the mask and
    // pass. Enchantment 1 passes although its flags match.
    EXPECT_EQ(list.OnList(weapon(0, 0)), 1);
    EXPECT_EQ(list.OnList(weapon(0x40 | 0x2, 0)), 1) << "other flags do not matter";
    EXPECT_EQ(list.OnList(weapon(0x100, 0)), 0);
    EXPECT_EQ(list.OnList(weapon(0, 1)), 0);
}

// The same patterns are run through 100, which answers whether a creature is listed, and 219,
// which answers with a bonus. In each case the two identities differ in the tested field alone, 12
// against 13, so a pattern written to the wrong field fails one of the checks.
TEST_F(ProtectOpcodes, CreatureProtectionsSetTheFieldTheSecondParameterNames) {
    struct Case {
        int32_t field;
        CAIObjectType matched;
        CAIObjectType missed;
    };
    // Identities as (enemy-ally, general, race, class, specific, gender, alignment); each pattern
    // asks for 12 (the alignment for 0x12), values no field gives a group meaning.
    const Case cases[] = {
        {2, CAIObjectType(12, 1, 1, 2, 0, 1, 0), CAIObjectType(13, 1, 1, 2, 0, 1, 0)},
        {3, CAIObjectType(2, 12, 1, 2, 0, 1, 0), CAIObjectType(2, 13, 1, 2, 0, 1, 0)},
        {4, CAIObjectType(2, 1, 12, 2, 0, 1, 0), CAIObjectType(2, 1, 13, 2, 0, 1, 0)},
        {5, CAIObjectType(2, 1, 1, 12, 0, 1, 0), CAIObjectType(2, 1, 1, 13, 0, 1, 0)},
        {6, CAIObjectType(2, 1, 1, 2, 12, 1, 0), CAIObjectType(2, 1, 1, 2, 13, 1, 0)},
        {7, CAIObjectType(2, 1, 1, 2, 0, 12, 0), CAIObjectType(2, 1, 1, 2, 0, 13, 0)},
        {8, CAIObjectType(2, 1, 1, 2, 0, 1, 0x12), CAIObjectType(2, 1, 1, 2, 0, 1, 0x13)},
    };
    std::vector<COpcodeRow> rows;
    for (const Case& c : cases) {
        // Only the low byte of the first parameter counts.
        const int32_t value = c.field == 8 ? 0x112 : 0x10C;
        // 0x10C has the low byte 0x0C, which is 12, and 0x112 has 0x12. Were the upper bits kept,
        // the value could not equal the 12 or 0x12 of the matching identity and the first check
        // would fail.
        rows.push_back(
            Row("100 field " + std::to_string(c.field), {Effect(100, value, c.field)},
                {Live(
                     "matched", [c](const D& s) { return s.m_cImmunitiesAIType.OnList(c.matched) ? 1 : 0; }, 1),
                 Live(
                     "missed", [c](const D& s) { return s.m_cImmunitiesAIType.OnList(c.missed) ? 1 : 0; }, 0)}));
        // A matching creature gives a bonus of 2 and any mismatch gives 0; the value of the first
        // parameter does not scale the bonus.
        rows.push_back(Row("219 field " + std::to_string(c.field), {Effect(219, value, c.field)},
                           {Live(
                                "matched", [c](const D& s) { return s.m_protectionList.GetBonus(c.matched); }, 2),
                            Live(
                                "missed", [c](const D& s) { return s.m_protectionList.GetBonus(c.missed); }, 0)}));
    }
    // Fields 2 to 8 name a part of the identity. Outside that range no part is set, and the
    // pattern matches every creature: the 7 given here appears nowhere in the identity tested, yet
    // it is still matched.
    for (int32_t field : {0, 1, 9}) {
        rows.push_back(Row(
            "100 field " + std::to_string(field) + " matches anyone", {Effect(100, 7, field)},
            {Live(
                "anyone",
                [](const D& s) { return s.m_cImmunitiesAIType.OnList(CAIObjectType(200, 4, 9, 9, 9, 2, 3)) ? 1 : 0; },
                1)}));
        rows.push_back(
            Row("219 field " + std::to_string(field) + " matches anyone", {Effect(219, 7, field)},
                {Live(
                    "anyone",
                    [](const D& s) { return s.m_protectionList.GetBonus(CAIObjectType(200, 4, 9, 9, 9, 2, 3)); }, 2)}));
    }
    RunTable(rows);
}

// An immunity or bounce is kept as a template effect, against which later effects are compared.
// The fields read here decide how close that comparison is.
TEST_F(ProtectOpcodes, EffectImmunitiesAndBouncesStoreTemplatesOfTheOpcode) {
    // Gives null unless the list holds exactly one template, so the null check after each run
    // catches a duplicate as well as a missing entry.
    const auto templateOf = [](const CImmunitiesEffect& list) -> const CGameEffect* {
        return list.Entries().size() == 1 ? list.Entries()[0] : nullptr;
    };
    const COpcodeRun immunity = Run(Row("101 of 12", {FromFile(OpcodeRecord(101, 0, 12).SourceRes("SPPR101"))}, {}));
    const CGameEffect* stored = templateOf(immunity.sprite->m_derivedStats.m_cImmunitiesEffect);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_opcode, 12);
    // For 12 the opcode alone decides, so the second parameter is not compared. The template for
    // 24 below has the two settings the other way round.
    EXPECT_EQ(stored->m_matchOpcodeOnly, 1);
    EXPECT_EQ(stored->m_matchParam2, 0);
    EXPECT_EQ(stored->m_probabilityUpper, 100);
    // The source id and point are the neutral -1 values, while the source resource is carried over
    // from the protecting effect. OnRemove depends on that resource to find its own template.
    EXPECT_EQ(stored->m_sourceId, -1);
    EXPECT_EQ(stored->m_sourcePoint, CPoint(-1, -1));
    EXPECT_EQ(stored->m_sourceRes, CResRef("SPPR101"));
    // The template belongs to this creature's list, so the pointer is set anew from the next run
    // before it is read again.
    immunity.sprite->RemoveFromArea();

    const COpcodeRun panic = Run(Row("101 of 24", {Effect(101, 0, 24)}, {}));
    stored = templateOf(panic.sprite->m_derivedStats.m_cImmunitiesEffect);
    ASSERT_NE(stored, nullptr);
    // An immunity to 24 compares the second parameter as well, which lets some effects of that
    // opcode through; the test of the adding check below shows which.
    EXPECT_EQ(stored->m_matchOpcodeOnly, 0);
    EXPECT_EQ(stored->m_matchParam2, 1);
    panic.sprite->RemoveFromArea();

    const COpcodeRun bounce = Run(Row("198 of 12", {FromFile(OpcodeRecord(198, 0, 12).SourceRes("SPPR101"))}, {}));
    stored = templateOf(bounce.sprite->m_derivedStats.m_cBounceEffect);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_opcode, 12);
    EXPECT_EQ(stored->m_matchOpcodeOnly, 1);
    EXPECT_FALSE(stored->m_sourceRes.IsValid()) << "a bounce keeps no source resource";
    EXPECT_TRUE(bounce.sprite->IsOnPortraitIconList(67));
    bounce.sprite->RemoveFromArea();
    m_area->SortLists();

    // Opcodes without a class, or keys that are no opcode, store nothing.
    std::vector<COpcodeRow> rows;
    // The last key is 0x1000C. Cut to 16 bits it would be 12, an opcode that does store a
    // template, so it shows that the key is taken whole.
    for (int32_t key : {350, 364, 400, -1, 0x10000 + 12}) {
        for (int32_t opcode : {101, 198})
            rows.push_back(Row(std::to_string(opcode) + " of " + std::to_string(key), {Effect(opcode, 0, key)},
                               {Live(
                                    "stored",
                                    [](const D& s) {
                                        // The sizes of both lists are added, so a total of 0 shows
                                        // that neither opcode wrote to either one. The protecting
                                        // effect itself stays on the creature.
                                        return static_cast<int64_t>(s.m_cImmunitiesEffect.Entries().size() +
                                                                    s.m_cBounceEffect.Entries().size());
                                    },
                                    0),
                                Listed(opcode, 1)}));
    }
    RunTable(rows);
}

// Both immunities sit on one creature, and the answers show that the stricter comparison for 24
// does not carry over to 9. A result of 1 means the effect is let in.
TEST_F(ProtectOpcodes, TheEffectImmunityStopsItsOpcodeAndOpcode24OnlyWithParameter0) {
    const COpcodeRun run = Run(Row("immunities to 24 and 9", {Effect(101, 0, 24), Effect(101, 0, 9)}, {}));
    EXPECT_EQ(Admits(run.sprite, 24, 1), 1) << "24 with 1 passes an immunity to 24";
    EXPECT_EQ(Admits(run.sprite, 24, 0), 0) << "24 with 0 is stopped";
    EXPECT_EQ(Admits(run.sprite, 9, 0), 0);
    EXPECT_EQ(Admits(run.sprite, 9, 4), 0) << "any 9 is stopped";
    EXPECT_EQ(Admits(run.sprite, 8, 4), 1) << "other opcodes pass";
}

TEST_F(ProtectOpcodes, RemovingTheEffectImmunityEndsItAtOnce) {
    // The two immunities share opcode 9 and differ only in their source, so removing one has to
    // pick its template by source and not by opcode.
    const COpcodeRun run = Run(Row("two immunities",
                                   {FromFile(OpcodeRecord(101, 0, 9).SourceRes("SPPR101")),
                                    FromFile(OpcodeRecord(101, 0, 9).SourceRes("SPPR102"))},
                                   {}));
    CGameSprite* sprite = run.sprite;
    ASSERT_EQ(sprite->m_derivedStats.m_cImmunitiesEffect.Entries().size(), 2u);
    CGameEffect* first = Find(sprite, 101);
    ASSERT_NE(first, nullptr);
    // OnRemove edits the live statistics directly, with no pass to rebuild them in between. The
    // effect object has to survive the call, since the same pointer is used again below.
    first->OnRemove(sprite);
    ASSERT_EQ(sprite->m_derivedStats.m_cImmunitiesEffect.Entries().size(), 1u) << "before any pass";
    EXPECT_EQ(sprite->m_derivedStats.m_cImmunitiesEffect.Entries()[0]->m_sourceRes, CResRef("SPPR102"))
        << "the entry of the removed effect's own source goes";
    // The remaining template has the same opcode but the source SPPR102, so a second removal for
    // SPPR101 must leave it alone.
    first->OnRemove(sprite);
    EXPECT_EQ(sprite->m_derivedStats.m_cImmunitiesEffect.Entries().size(), 1u) << "nothing more to remove";
}

TEST_F(ProtectOpcodes, TheConditionalSpellImmunityLastsWhileItsRowHolds) {
    // Two passes are run so that the size check below can show that the effect renews its entry
    // and does not add a second one.
    const COpcodeRun run = Run(Row("318 while healthy", {Effect(318, 0, ROW_HEALTHY, "SPWI304")}, {}).Passes(2));
    CGameSprite* sprite = run.sprite;
    const CImmunitySpell* entry = sprite->m_derivedStats.m_cImmunitiesSpell.FindRes(CResRef("SPWI304"), 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_strRef, -1);
    EXPECT_EQ(entry->m_flag, 1);
    EXPECT_EQ(sprite->m_derivedStats.m_cImmunitiesSpell.m_entries.size(), 1u);
    // The base value is changed, not the derived one, and the pass then tests row 0 against it: 5
    // is below 10, so the effect ends. The entry pointer taken earlier must not be read after that
    // pass.
    sprite->m_baseStats.m_hitPoints = 5;
    Pass(sprite);
    EXPECT_FALSE(sprite->m_derivedStats.m_cImmunitiesSpell.OnList(CResRef("SPWI304"), 0));
    EXPECT_EQ(Find(sprite, 318), nullptr) << "ended at the first failing pass";
    sprite->RemoveFromArea();
    m_area->SortLists();

    // 324 names its text by the row's statistic.
    RunTable({
        Row("324 on a row of another statistic", {Effect(324, 0, ROW_HEALTHY, "SPWI304")},
            {Live(
                "text", [](const D& s) { return FirstText(s.m_cImmunitiesSpell); }, 0xF00080)}),
        Row("318 on a failing row", {Effect(318, 0, ROW_HEALTHY, "SPWI304")},
            {Listed(318, 0), Live(
                                 "listed", [](D& s) { return s.m_cImmunitiesSpell.OnList(CResRef("SPWI304"), 0); }, 0)})
            .Creature([](CCreatureWriter& w) { w.m_header.m_stats.m_hitPoints = 9; }),
    });

    // A row of statistic 265 (a breath roll that beat the save, while spell state 252 is set).
    const COpcodeRun rolled = Run(Row("a creature", {}, {}));
    CGameSprite* creature = rolled.sprite;
    // State, save and roll are set by hand on a finished creature, and no further pass comes
    // before ApplyEffect that could rebuild them. The roll of 9 beats the save of 5, which makes
    // row 1 hold.
    creature->m_derivedStats.SetSpellState(252);
    creature->m_derivedStats.SetAtOffset(D::OFFSET_SAVEVSBREATH, 5);
    creature->m_savingThrowRolls[CGameSprite::SAVE_BREATH] = 9;
    CGameEffect record;
    record.m_opcode = 324;
    record.m_param2 = ROW_SPECIAL;
    record.m_resource = CResRef("SPWI304");
    const std::unique_ptr<CGameEffect> special(CGameEffect::DecodeEffectFromBase(&record));
    // Applied directly and without joining a list, so the effect stays owned by the unique_ptr.
    special->ApplyEffect(creature);
    // The same opcode gave 0xF00080 on row 0, so the text depends on the row's statistic and not
    // on the spell.
    EXPECT_EQ(FirstText(creature->m_derivedStats.m_cImmunitiesSpell), 0xF00074);
    // A row that holds leaves the effect running; a failing one ends it, as the rows for 318 show.
    EXPECT_EQ(special->m_done, 0);
}

// Here the first parameter is the count and the second is the level, school or type, the reverse
// of 102, where the level comes first. Levels 10 and -1 are outside the record and set nothing,
// and at level 10 the icon stays off too.
TEST_F(ProtectOpcodes, CountingProtectionsWriteTheirCountersAndIcons) {
    // Folds two readings into one number: 102 means active with a count of 2, and 104 active with
    // a count of 4. The parts stay apart while the count is below 100.
    const auto pair = [](const CImmunitiesSpellLevelDecrementing& record, int level) {
        return int64_t{record.m_levels[level].m_active} * 100 + record.m_levels[level].m_count;
    };
    // Uses the same folding for the list records, so 203 is school 2 with 3 left and 403 is type 4
    // with 3 left. Anything but exactly one entry reads -1.
    const auto first = [](const CImmunitiesSchoolAndSecondaryDecrementing& list) -> int64_t {
        return list.m_entries.size() == 1 ? list.m_entries[0].m_value * 100 + list.m_entries[0].m_count : -1;
    };
    RunTable({
        Row("200 level 3, count 2", {Effect(200, 2, 3)},
            {Live(
                 "pair", [pair](const D& s) { return pair(s.m_cBounceSpellLevelDecrementing, 3); }, 102),
             Icon(65, true), Listed(200, 1)}),
        Row("200 level 10", {Effect(200, 2, 10)},
            {Live(
                 "any", [](const D& s) { return s.m_cBounceSpellLevelDecrementing.IsAnySet() ? 1 : 0; }, 0),
             Icon(65, false)}),
        Row("200 level -1", {Effect(200, 2, -1)},
            {Live(
                "any", [](const D& s) { return s.m_cBounceSpellLevelDecrementing.IsAnySet() ? 1 : 0; }, 0)}),
        Row("201 level 9", {Effect(201, 4, 9)},
            {Live(
                 "pair", [pair](const D& s) { return pair(s.m_cImmunitiesSpellLevelDecrementing, 9); }, 104),
             Icon(67, true)}),
        Row("259 level 1", {Effect(259, 1, 1)},
            {Live(
                 "pair", [pair](const D& s) { return pair(s.m_cSpellTrapLevelDecrementing, 1); }, 101),
             Icon(117, true)}),
        Row("223 school 2", {Effect(223, 3, 2)},
            {Live(
                 "entry", [first](const D& s) { return first(s.m_cImmunitiesSchoolDecrementing); }, 203),
             Icon(73, true)}),
        Row("226 type 4", {Effect(226, 3, 4)},
            {Live(
                 "entry", [first](const D& s) { return first(s.m_cImmunitiesSecondaryTypeDecrementing); }, 403),
             Icon(73, true)}),
        Row("227 school 2", {Effect(227, 3, 2)},
            {Live(
                 "entry", [first](const D& s) { return first(s.m_cBounceSchoolDecrementing); }, 203),
             Icon(67, true)}),
        Row("228 type 4", {Effect(228, 3, 4)},
            {Live(
                 "entry", [first](const D& s) { return first(s.m_cBounceSecondaryTypeDecrementing); }, 403),
             Icon(67, true)}),
    });
}

TEST_F(ProtectOpcodes, AUsedUpProtectionCastsItsExpirySpellAndEnds) {
    // Each spell leaves a different marker, so the test can tell which one was cast. SPPR0101 is
    // served on purpose with the marker SELF: if the source were cast again in place of SPPR010B,
    // that name would appear in the result.
    ServeMarkerSpell("PROTEND", "MARK1");
    ServeMarkerSpell("SPWI403B", "MARK2");
    ServeMarkerSpell("SPPR0101", "SELF");
    ServeMarkerSpell("SPPR010B", "MARK3");
    // The resource is the expiry spell named by the effect and the source is the spell it came
    // from; the marker tells which of the two should have decided the cast.
    struct Case {
        const char* what;
        int32_t opcode;
        const char* resource;
        const char* source;
        const char* marker;
    };
    const Case cases[] = {
        {"201 at 0 with a resource", 201, "PROTEND", "SPWI403", "MARK1"},
        {"259 without a resource", 259, "", "SPWI403", "MARK2"},
        {"227 from an eight-letter source", 227, "", "SPPR0101", "MARK3"},
        {"200", 200, "PROTEND", "", "MARK1"},
        {"223", 223, "PROTEND", "", "MARK1"},
        {"226", 226, "PROTEND", "", "MARK1"},
        {"228", 228, "PROTEND", "", "MARK1"},
    };
    for (const Case& c : cases) {
        DropMessages();
        // The count of 0 is already used up at the first pass, so that one pass both casts the
        // spell and ends the effect.
        const COpcodeRun run =
            Run(Row(c.what, {FromFile(OpcodeRecord(c.opcode, 0, 3).Resource(c.resource).SourceRes(c.source))}, {}));
        // Comparing with a list of exactly one name also shows that the spell was cast once and no
        // other marker spell with it.
        EXPECT_EQ(MarkersOn(run.sprite), std::vector<std::string>{c.marker}) << c.what;
        EXPECT_EQ(Find(run.sprite, c.opcode), nullptr) << c.what << ": ended";
        EXPECT_FALSE(run.sprite->m_derivedStats.m_cImmunitiesSpellLevelDecrementing.IsAnySet()) << c.what;
        run.sprite->RemoveFromArea();
        m_area->SortLists();
    }
    // A negative count is used up too.
    DropMessages();
    // The level, 3, is valid, so it is the count of -2 that triggers the expiry: the condition
    // covers everything at or below zero, not just zero.
    const COpcodeRun run = Run(Row("201 at -2", {FromFile(OpcodeRecord(201, -2, 3).Resource("PROTEND"))}, {}));
    EXPECT_EQ(MarkersOn(run.sprite), std::vector<std::string>{"MARK1"});
}

// Needs no creature or harness, because the name is worked out from the two resource names alone.
// A named resource wins over the source.
TEST(ExpirySpells, TheSourceNameTakesAB) {
    EXPECT_EQ(protect::ExpirySpell(CResRef("PROTEND"), CResRef("SPWI403")), CResRef("PROTEND"));
    // SPWI403 has seven letters, so the B fits as the eighth, the most a resource name can hold.
    EXPECT_EQ(protect::ExpirySpell(CResRef(""), CResRef("SPWI403")), CResRef("SPWI403B"));
    // With eight letters there is no room left, so the last one is replaced: SPPR0101 keeps
    // SPPR010 and takes the B.
    EXPECT_EQ(protect::ExpirySpell(CResRef(""), CResRef("SPPR0101")), CResRef("SPPR010B"))
        << "an eight-letter name would cast itself again";
    EXPECT_EQ(protect::ExpirySpell(CResRef(""), CResRef("")), CResRef("B"));
}

TEST_F(ProtectOpcodes, RemovingALevelProtectionPlaysItsSoundEverywhere) {
    // The session has to be open before the removals, because the test observes the sound through
    // the messages sent to other machines.
    OpenSession(true);
    // The sound messages sent to the other machines that name the sound.
    const auto told = [this](const char* sound) {
        int count = 0;
        for (const CSentMessage& out : SentMessages()) {
            // The length is tested first, so the subtype at index 2 is never read from a message
            // too short to have one.
            if (out.m_data.size() <= 3 || out.m_data[2] != CMessagePlaySoundRef::MSG_SUBTYPE) continue;
            // Built from the iterator range, the string keeps zero bytes, and the search covers
            // the whole message instead of stopping at the first of them. A message counts once
            // however often it names the sound.
            const std::string bytes(out.m_data.begin(), out.m_data.end());
            count += bytes.find(sound) != std::string::npos ? 1 : 0;
        }
        return count;
    };
    for (int32_t opcode : {200, 201, 259}) {
        const COpcodeRun run = Run(Row(std::to_string(opcode), {Effect(opcode, 2, 3)}, {}));
        run.sprite->m_remotePlayerID = HOST_PLAYER;
        // Clears what the run itself sent, so that the count below covers the removal alone.
        ClearSentMessages();
        CGameEffect* effect = Find(run.sprite, opcode);
        ASSERT_NE(effect, nullptr);
        effect->OnRemove(run.sprite);
        // Removing 200 or 201 sends the sound exactly once; 259 shares the level handling but
        // sends no such message.
        EXPECT_EQ(told("EFF_E02"), opcode == 259 ? 0 : 1) << opcode;
        run.sprite->RemoveFromArea();
        m_area->SortLists();
    }
}

} // namespace
