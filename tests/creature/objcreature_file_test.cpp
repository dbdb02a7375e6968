/*
 * Builds creature images with a writer, turns them into live sprites, writes those back and
 * compares the result with expected bytes or sprite fields. Most tests follow the same path: fill
 * the writer's header and sections, call Build, pass the bytes to Make, then inspect the sprite or
 * the output of Write. Items and tables are served before Make, because construction already uses
 * them. The tests also share process-wide state: the game returned by Game(), the object table
 * that hands out ids, and the static RANDOM hook. Raw offsets such as 0x2A0 or 0x2C4 address the
 * 724-byte header directly, so a change of the header layout breaks them.
 */
#include "CreatureFileTest.h"
#include "LogCapture.h"
#include "object/cgameobjectarray.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using T = CAIObjectType;

// Adds nothing to CCreatureFileTest; its name becomes the suite name of the tests below.
class CreatureFile : public CCreatureFileTest {};

// A creature with something in every section, in the order and form the writer keeps.
CCreatureWriter RichCreature() {
    // Non-zero and mostly distinct values are used so that a field that is dropped or swapped
    // shows up as a differing byte. The values must also be ones the engine would write itself, or
    // the byte-for-byte comparison fails on a creature that was read correctly.
    CCreatureWriter w;
    CCreatureFileHeader& s = w.m_header.m_stats;
    s.m_name = 1;
    s.m_xp = 1234;
    s.m_hitPoints = 12;
    s.m_maxHitPointsBase = 15;
    s.m_animationType = 0x6000;
    const uint8_t colors[7] = {1, 2, 3, 4, 5, 6, 199};
    memcpy(s.m_colors, colors, 7);
    memcpy(s.m_portraitLarge, "PORTL", 5);
    // A negative value checks that the sign survives the round trip.
    s.m_thac0 = -3;
    s.m_CON = 10;
    s.m_level[0] = 4;
    // Bytes the engine does not interpret survive the round trip.
    for (size_t i = 0; i < sizeof s.m_unused084; ++i)
        s.m_unused084[i] = static_cast<uint8_t>(0x80 + i);
    s.m_proficiencies[3] = 0x5A;
    memcpy(s.m_scripts[1], "CLASSX", 6);
    CCreatureFileIdentity& id = w.m_header.m_identity;
    id.m_enemyAlly = T::EA_ENEMY;
    id.m_general = 1;
    id.m_race = T::R_HUMAN;
    id.m_class = T::C_FIGHTER;
    id.m_specifics = 7;
    id.m_gender = T::SEX_FEMALE;
    id.m_specialCase[0] = 9;
    id.m_alignment = 0x11;
    memcpy(id.m_scriptName, "Guard Captain", 13);
    memcpy(id.m_dialog, "DGUARD", 6);
    // The numbers are the spell level counted from 0 and then the book: 0 for priest, 1 for mage,
    // 2 for innate. SPWI301 with 2, 1 is therefore a third-level mage spell. Memorized takes the
    // same order.
    w.Known("SPPR101", 0, 0).Known("SPWI301", 2, 1).Known("SPIN100", 0, 2);
    w.Memorized(0, 0, {"SPPR101", "SPPR101"}).Memorized(2, 1, {"SPWI301"});
    // As the engine writes them: wear as an expiry hour, items needing no lore identified.
    w.Item(0, CreatureItem("HELM01", 0, 300, 1))
        .Item(9, CreatureItem("SWORD01", 5, 0, 1))
        .Item(18, CreatureItem("POTN01", 2, 0, 0x9))
        .Item(37, CreatureItem("GEM01", 0, 0, 1));
    // The file counts the selected weapon from the first weapon slot. SWORD01 in file slot 9 lands
    // in sprite slot 35, so a stored 0 is read as 35.
    w.m_slots.m_words[CCreatureFileEquipment::WORD_SELECTED] = 0;
    // The reserved tails are zero, as the engine writes them: a read never keeps them.
    w.m_effects.push_back(CreatureEffect(12, 1));
    // The first argument is the opcode, the second the effect's timing.
    w.m_effects.push_back(CreatureEffect(233, 0));
    return w;
}

// Reads the rich image and writes it straight back. FIST is served although the image holds no
// such item: the reader puts it in the fist slot itself, and the equal sizes show that the writer
// does not store it.
TEST_F(CreatureFile, ACanonicalImageWritesBackByteForByte) {
    for (const char* item : {"FIST", "HELM01", "POTN01", "GEM01"})
        ServeItem(item);
    ServeItem("SWORD01", 0, 1);
    CCreatureWriter writer = RichCreature();
    std::vector<uint8_t> image = writer.Build();
    std::unique_ptr<CGameSprite> sprite = Make(image);
    // The stored instance is the creature's handle.
    PokeU32(image, 0x27C, static_cast<uint32_t>(sprite->m_id));
    const std::vector<uint8_t> written = Write(*sprite);
    // The sizes must match before the loop indexes both vectors, hence an assertion that stops the
    // test.
    ASSERT_EQ(written.size(), image.size());
    for (size_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(written[i], image[i]) << "byte 0x" << std::hex << i;
    EXPECT_EQ(sprite->m_equipment.m_selectedWeapon, 35);
    EXPECT_EQ(sprite->m_timedEffects.GetCount(), 2);
    EXPECT_EQ(ItemName(sprite->m_equipment.m_items[CGameSpriteEquipment::SLOT_FIST]), "FIST");

    // The identity is written from the starting identity, the general from the live one.
    sprite->m_liveTypeAI.m_race = 99;
    sprite->m_liveTypeAI.m_general = 4;
    sprite->m_startTypeAI.m_general = 2;
    sprite->m_startTypeAI.m_class = T::C_MAGE;
    // The four changes are chosen to conflict. Of the two generals the live 4 must reach byte
    // 0x271 and the starting 2 must not; of the races the live 99 must be absent from byte 0x272,
    // while the starting class appears at 0x273.
    const std::vector<uint8_t> changed = Write(*sprite);
    EXPECT_EQ(changed[0x271], 4);
    EXPECT_EQ(changed[0x272], T::R_HUMAN);
    EXPECT_EQ(changed[0x273], T::C_MAGE);
}

// The imports' test of a whole creature file: what the writer and the engine write passes; a file cut anywhere inside
// a section its header counts, a header cut short, and another signature do not. Sections the header counts empty
// may name any offset.
TEST_F(CreatureFile, AWholeCreatureFileIsOneWhoseHeaderAndEverySectionItCountsAreThere) {
    for (const char* item : {"FIST", "HELM01", "POTN01", "GEM01"})
        ServeItem(item);
    ServeItem("SWORD01", 0, 1);
    const std::vector<uint8_t> rich = RichCreature().Build();
    const char* why = nullptr;
    EXPECT_TRUE(CGameSprite::IsWholeCreatureFile(rich.data(), rich.size(), &why));
    std::unique_ptr<CGameSprite> sprite = Make(rich);
    const std::vector<uint8_t> written = Write(*sprite);
    EXPECT_TRUE(CGameSprite::IsWholeCreatureFile(written.data(), written.size(), &why)) << "the engine's own";
    const std::vector<uint8_t> empty = CCreatureWriter().Build();
    // The default writer counts no spells, items or effects, so the offsets poked here belong to
    // sections of zero length. A check that tested offsets without looking at the counts would
    // refuse this image.
    std::vector<uint8_t> farEmpty = empty;
    PokeU32(farEmpty, 0x2A0, 0xFFFFFFF0); // known spells: none, at an offset past the end
    PokeU32(farEmpty, 0x2C4, 0xFFFFFFF0); // effects: none
    EXPECT_TRUE(CGameSprite::IsWholeCreatureFile(farEmpty.data(), farEmpty.size(), &why));

    // Both helpers take the image by value, so each case damages its own copy and the rich image
    // stays whole for the next one.
    const auto cut = [](std::vector<uint8_t> image, size_t less) {
        image.resize(image.size() - less);
        return image;
    };
    const auto poked = [](std::vector<uint8_t> image, size_t at, uint32_t value) {
        PokeU32(image, at, value);
        return image;
    };
    std::vector<uint8_t> other = rich;
    // Only the eight signature bytes change; sizes, counts and offsets stay valid, so nothing but
    // the signature can cause the refusal.
    std::memcpy(other.data(), "CRE V9.0", 8);
    // Each case breaks one bound. 700 bytes end inside the 724-byte header. A memorization offset
    // of size - 8 lies in the image but leaves too little room for the table, and a slot table at
    // size starts exactly at the end. The wrapping offset matters for 32-bit sums: 0xFFFFFFFF plus
    // two records of 264 bytes gives 527, which looks as if it were inside the image.
    const struct {
        const char* what;
        std::vector<uint8_t> image;
        const char* why;
    } cases[] = {
        {"the last effect cut", cut(rich, 1), CGameSprite::FILE_CUT_SHORT},
        {"the header cut", std::vector<uint8_t>(rich.begin(), rich.begin() + 700), CGameSprite::FILE_CUT_SHORT},
        {"the signature only", std::vector<uint8_t>(rich.begin(), rich.begin() + 8), CGameSprite::FILE_CUT_SHORT},
        {"nothing", {}, CGameSprite::FILE_CUT_SHORT},
        {"known spells past the end", poked(rich, 0x2A4, 100000), CGameSprite::FILE_CUT_SHORT},
        {"memorization past the end", poked(rich, 0x2A8, static_cast<uint32_t>(rich.size() - 8)),
         CGameSprite::FILE_CUT_SHORT},
        {"memorized spells past the end", poked(rich, 0x2B4, 100000), CGameSprite::FILE_CUT_SHORT},
        {"the slot table past the end", poked(rich, 0x2B8, static_cast<uint32_t>(rich.size())),
         CGameSprite::FILE_CUT_SHORT},
        {"items past the end", poked(rich, 0x2C0, 100000), CGameSprite::FILE_CUT_SHORT},
        {"an offset that wraps", poked(rich, 0x2C4, 0xFFFFFFFF), CGameSprite::FILE_CUT_SHORT},
        {"another game's", other, CGameSprite::FILE_OF_ANOTHER_GAME},
    };
    for (const auto& c : cases) {
        // Reset for each case, so that a reason left by the previous one cannot satisfy the
        // comparison.
        why = nullptr;
        EXPECT_FALSE(CGameSprite::IsWholeCreatureFile(c.image.data(), c.image.size(), &why)) << c.what;
        // Both sides are char pointers, so this compares addresses and not text: the function must
        // hand out the very constant, not a copy of its words.
        EXPECT_EQ(why, c.why) << c.what;
    }
    // A null image is refused whatever size is claimed, and a caller that does not want the reason
    // may pass null for it.
    EXPECT_FALSE(CGameSprite::IsWholeCreatureFile(nullptr, 1000, nullptr));
}

TEST_F(CreatureFile, AnEmptyCreatureWritesTheHeaderAndTheSlotTableOnly) {
    CCreatureWriter writer;
    std::unique_ptr<CGameSprite> sprite = Make(writer.Build());
    const std::vector<uint8_t> written = Write(*sprite);
    // The slot table is 40 words of two bytes, written even when no slot is filled: 724 + 80 = 804
    // bytes.
    ASSERT_EQ(written.size(), 724u + 80u);
    EXPECT_EQ(std::string(written.begin(), written.begin() + 8), "CRE V1.0");
    // Walks the offset and count fields from the known spells to the effect count. A section
    // without entries gets offset 0 as well as count 0; the slot table alone has an offset, and it
    // follows the header directly.
    for (size_t at = 0x2A0; at < 0x2CC; at += 4)
        EXPECT_EQ(U32At(written, at), at == 0x2B8 ? 724u : 0u) << std::hex << at;
    const CCreatureFileEquipment slots = SlotsOf(written);
    // The first 38 words are item slots, where 0xFFFF means that no item record is assigned.
    for (int word = 0; word < 38; ++word)
        EXPECT_EQ(slots.m_words[word], 0xFFFF);
    EXPECT_EQ(slots.m_words[38], 1000);
    EXPECT_EQ(slots.m_words[39], 0);
}

TEST_F(CreatureFile, ItemEffectsAreReadInTheirShortFormAndWrittenAsRecords) {
    CCreatureWriter writer;
    // Version 0 makes the reader expect the short effect form. The writer does not keep the
    // version: byte 0x33 comes out as 1 and the effects as 264-byte records.
    writer.m_header.m_stats.m_effectVersion = 0;
    writer.m_header.m_stats.m_hitPoints = 5;
    writer.m_itemEffects = {CreatureItemEffect(17, 1, 40), CreatureItemEffect(186, 1)};
    std::unique_ptr<CGameSprite> sprite = Make(writer.Build());
    ASSERT_EQ(sprite->m_timedEffects.GetCount(), 2);
    EXPECT_EQ(sprite->m_timedEffects.GetHead()->m_param1, 40);

    const std::vector<uint8_t> written = Write(*sprite);
    EXPECT_EQ(written[0x33], 1);
    EXPECT_EQ(U32At(written, 0x2C8), 2u);
    ASSERT_EQ(written.size(), 724u + 80u + 2u * 264u);
    // Within a record the opcode is at offset 8, so the second one is found 264 bytes further on.
    // The order of the list is the order in the file.
    const uint32_t effects = U32At(written, 0x2C4);
    EXPECT_EQ(U32At(written, effects + 8), 17u);
    EXPECT_EQ(U32At(written, effects + 264 + 8), 186u);
    // Opcode 186 is written once and then gone from the creature.
    EXPECT_EQ(sprite->m_timedEffects.GetCount(), 1);
    EXPECT_EQ(sprite->m_timedEffects.GetHead()->m_opcode, 17);
}

TEST_F(CreatureFile, TheFileKeepsHitPointsWithoutTheConstitutionBonus) {
    // Must be served before the sprites are made, since the bonus is worked out during
    // construction. A warrior with constitution 16 gets 2 points a level, so a fighter of level 5
    // gets 10.
    Serve2DA("HPCONBon", C2DAWriter("0", {"WARRIOR", "OTHER", "MIN_ROLL"}).Row("16", {"2", "1", "1"}).Text());
    struct Case {
        uint32_t state;
        int16_t hitPoints;
        int16_t loaded; // the creature's hit points after construction
    };
    const Case cases[] = {
        {0, 20, 30},   // fighter level 5: 5 x 2
        {0x800, 0, 0}, // dead: stays at 0, only the maximum grows
        {0x80, 7, 0},  // petrified: no hit points either
        {0, 0, 0},     // no hit points: dead, and the bonus does not revive it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        SCOPED_TRACE(c.hitPoints);
        CCreatureWriter writer;
        writer.m_header.m_stats.m_generalState = c.state;
        writer.m_header.m_stats.m_hitPoints = c.hitPoints;
        writer.m_header.m_stats.m_maxHitPointsBase = 40;
        writer.m_header.m_stats.m_CON = 16;
        writer.m_header.m_stats.m_level[0] = 5;
        writer.m_header.m_identity.m_class = T::C_FIGHTER;
        const std::vector<uint8_t> image = writer.Build();
        std::unique_ptr<CGameSprite> sprite = Make(image);
        // The bonus is 10 in all four cases, even where the current hit points are not raised by
        // it.
        EXPECT_EQ(sprite->m_hpConBonus, 10);
        EXPECT_EQ(sprite->m_baseStats.m_hitPoints, c.loaded);
        EXPECT_EQ(sprite->m_baseStats.m_maxHitPointsBase, 50);
        EXPECT_EQ(sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS), 50);
        // Having no hit points is not enough to be dead: the petrified creature also ends at 0 but
        // does not count as dead.
        EXPECT_EQ(sprite->IsDead(), c.state == 0x800 || (c.state == 0 && c.hitPoints == 0));

        const std::vector<uint8_t> written = Write(*sprite);
        // The writer takes the bonus off the current hit points in every case here. The first
        // creature goes 20, 30 and back to 20; the ones held at 0 are written as -10, which is why
        // the field is read as signed.
        EXPECT_EQ(static_cast<int16_t>(U16At(written, 0x24)), c.loaded - 10);
        EXPECT_EQ(U16At(written, 0x26), 40);
        // Write subtracts the bonus in the output only, so writing the same creature again would
        // not lower its hit points a second time.
        EXPECT_EQ(sprite->m_baseStats.m_hitPoints, c.loaded) << "the creature keeps its bonus";
        EXPECT_EQ(sprite->m_baseStats.m_maxHitPointsBase, 50);
    }
}

TEST_F(CreatureFile, ExportKeepsOnlyPermanentEffectsAndEmptiesTheLastInventorySlot) {
    ServeItem("GEM01");
    ServeItem("BAG01", 36);
    CCreatureWriter writer;
    writer.m_header.m_stats.m_hitPoints = 3;
    // Slot 37 is the last of the 38 item words. The bag is in another slot, so the two reasons for
    // an emptied slot are tested apart.
    writer.Item(20, CreatureItem("BAG01")).Item(37, CreatureItem("GEM01"));
    // The three timings are told apart by the two kinds of writing: 9 is permanent and survives
    // both, 2 belongs to an item in use and survives neither, 0 is kept in a save but not in an
    // export.
    writer.m_effects = {CreatureEffect(10, 9), CreatureEffect(11, 2), CreatureEffect(12, 0)};
    std::unique_ptr<CGameSprite> sprite = Make(writer.Build());

    // The second argument selects a save with 1 and an export with 0. The save comes first and
    // leaves the creature complete for the export.
    const std::vector<uint8_t> saved = Write(*sprite, 1);
    EXPECT_EQ(U32At(saved, 0x2C8), 2u) << "a save leaves out effects of items in use";
    EXPECT_EQ(U32At(saved, 0x2C0), 2u);

    const std::vector<uint8_t> exported = Write(*sprite, 0);
    EXPECT_EQ(U32At(exported, 0x2C8), 1u);
    EXPECT_EQ(U32At(exported, U32At(exported, 0x2C4) + 8), 10u);
    const CCreatureFileEquipment slots = SlotsOf(exported);
    EXPECT_EQ(slots.m_words[20], 0xFFFF) << "bags stay behind";
    EXPECT_EQ(slots.m_words[37], 0xFFFF);
    // The bag's record is gone, while the gem's remains although no slot word refers to it any
    // more. The item count therefore cannot be derived from the filled slots.
    EXPECT_EQ(U32At(exported, 0x2C0), 1u) << "the record of the last slot is still written";
}

TEST_F(CreatureFile, RandomColoursComeFromTheirColumnOfRandColr) {
    // Row 0 holds the colour codes that stand for a random choice, and the rows below hold the
    // candidates of each column. Code 201 is found in the second column, so its candidates are 40
    // and 41. A code of the random range in no column gets the table's default, 7.
    Serve2DA("RandColr",
             C2DAWriter("7", {"A", "B"}).Row("0", {"200", "201"}).Row("1", {"30", "40"}).Row("2", {"31", "41"}).Text());
    Game();
    struct Case {
        uint8_t stored;
        int random; // the draw
        uint8_t loaded;
    };
    const Case cases[] = {
        {255, 0, 0},       // none
        {17, 0, 17},       // a plain colour
        {200, 0, 30},      // row 1 of the first column
        {200, 0x7FFF, 31}, // the last row
        {201, 0x7FFF, 41}, //
        {230, 0, 7},       // in no column: the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.stored));
        // The lambda below captures nothing and can still read a static. The assignment is
        // separate because a static's initializer would run only for the first case.
        static int draw;
        draw = c.random;
        CGameSprite::RANDOM = [] { return draw; };
        CCreatureWriter writer;
        writer.m_header.m_stats.m_hitPoints = 1;
        // All seven colours get the same code, so checking the first and the last shows that the
        // reader covers the whole array.
        for (uint8_t& color : writer.m_header.m_stats.m_colors)
            color = c.stored;
        std::unique_ptr<CGameSprite> sprite = Make(writer.Build());
        EXPECT_EQ(sprite->m_baseStats.m_colors[0], c.loaded);
        EXPECT_EQ(sprite->m_baseStats.m_colors[6], c.loaded);
        ASSERT_NE(sprite->m_animation, nullptr);
        // The animation must receive the resolved colour, not the code stored in the file.
        EXPECT_EQ(sprite->m_animation->m_colors[3], c.loaded);
    }
}

TEST_F(CreatureFile, FlyingCreaturesFaceOneOfFourDirections) {
    // Facings run from 0 to 15 and flying creatures are rounded to a multiple of 4, with halves
    // going up: 2 becomes 4, 7 becomes 8 and 13 becomes 12. 14 rounds to 16, which wraps to 0. The
    // last case, an animation that does not fly, keeps its 7.
    const struct {
        uint16_t animation;
        uint16_t facing;
        int16_t facingAfter;
    } cases[] = {{0xD000, 0, 0},   {0xD000, 1, 0},  {0xD000, 2, 4}, {0xD010, 7, 8},
                 {0xD000, 13, 12}, {0xD000, 14, 0}, {0x6000, 7, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.facing);
        CCreatureWriter writer;
        writer.m_header.m_stats.m_animationType = c.animation;
        writer.m_header.m_stats.m_hitPoints = 1;
        std::unique_ptr<CGameSprite> sprite = Make(writer.Build(), c.facing);
        // The current, the wanted and the drawn direction must agree, or the creature would start
        // out by turning.
        EXPECT_EQ(sprite->m_nDirection, c.facingAfter);
        EXPECT_EQ(sprite->m_nNewDirection, c.facingAfter);
        EXPECT_EQ(sprite->m_animation->m_currentDirection, c.facingAfter);
    }
}

TEST_F(CreatureFile, TheReaderTakesIdentityKitAndSpellBooks) {
    CCreatureWriter writer;
    // The dead state replaces the general in the current and the starting identity. The live
    // identity keeps the 1 from the file, and as the writer takes the general from there, death
    // does not overwrite it in a save.
    writer.m_header.m_stats.m_generalState = 0x800;
    // The two kit halves are joined with the high word first: 0x4000 and 0x0003 give 0x40000003.
    writer.m_header.m_stats.m_kitHigh = 0x4000;
    writer.m_header.m_stats.m_kitLow = 0x0003;
    writer.m_header.m_identity.m_general = 1;
    writer.m_header.m_identity.m_class = T::C_FIGHTER;
    memcpy(writer.m_header.m_identity.m_scriptName, "Bob", 3);
    // Books 3 and 7, priest level 8, mage level 10 and innate level 2 have no list.
    writer.Known("SPPR101", 0, 0).Known("BAD1", 0, 3).Known("BAD2", 7, 0).Known("BAD3", 9, 1).Known("BAD4", 1, 2);
    writer.Known("SPIN101", 0, 2);
    writer.Memorized(0, 7, {"BAD5"}).Memorized(9, 1, {"BAD6"}).Memorized(1, 1, {"SPWI201", "SPWI202"});
    std::unique_ptr<CGameSprite> sprite = Make(writer.Build());

    EXPECT_EQ(sprite->m_typeAI.m_general, T::G_DEAD);
    EXPECT_EQ(sprite->m_startTypeAI.m_general, T::G_DEAD);
    EXPECT_EQ(sprite->m_liveTypeAI.m_general, 1);
    EXPECT_EQ(sprite->m_typeAI.m_instance, sprite->m_id);
    EXPECT_EQ(std::string(sprite->m_typeAI.m_name), "Bob");
    EXPECT_EQ(sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_KIT), 0x40000003);

    // SpellLevelIndex takes the book first and the level second, the reverse of the writer's Known
    // and Memorized.
    EXPECT_EQ(sprite->m_knownSpells[CGameSprite::SpellLevelIndex(0, 0)].GetCount(), 1);
    EXPECT_EQ(sprite->m_knownSpells[CGameSprite::SpellLevelIndex(2, 0)].GetCount(), 1);
    int known = 0;
    int memorized = 0;
    // Counting over all lists proves that the BAD spells were dropped and not filed under a
    // neighbouring level. Only SPPR101 and SPIN101 remain known, and only the two mage spells
    // memorized.
    for (int index = 0; index < CGameSprite::SPELL_LEVELS; ++index) {
        known += sprite->m_knownSpells[index].GetCount();
        memorized += sprite->m_memorizedSpells[index].GetCount();
    }
    EXPECT_EQ(known, 2);
    EXPECT_EQ(memorized, 2);
    ASSERT_NE(sprite->m_memorization[CGameSprite::SpellLevelIndex(1, 1)], nullptr);
    EXPECT_EQ(sprite->m_memorizedSpells[CGameSprite::SpellLevelIndex(1, 1)].GetCount(), 2);
}

TEST_F(CreatureFile, ConstructionRollsDiceAndReadsTheSchedule) {
    // The results follow from the low 15 bits of the draw scaled to the range. 0x4000 is half of
    // 0x8000, giving 10 + 1 = 11 on a die of 20 and 50 for the percentage. 0x18000 has those bits
    // clear and so rolls like 0.
    const struct {
        int draw;
        uint8_t d20, percent, d20less;
    } rolls[] = {{0, 1, 0, 0}, {0x7FFF, 20, 99, 19}, {0x4000, 11, 50, 10}, {0x18000, 1, 0, 0}};
    for (const auto& c : rolls) {
        static int draw;
        draw = c.draw;
        CGameSprite::RANDOM = [] { return draw; };
        std::unique_ptr<CGameSprite> sprite = Make({});
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(sprite->m_rolls[i], c.d20) << c.draw;
        EXPECT_EQ(sprite->m_rolls[5], c.percent);
        EXPECT_EQ(sprite->m_rolls[6], c.percent);
        EXPECT_EQ(sprite->m_rolls[7], c.d20less);
        EXPECT_EQ(sprite->m_rolls[8], c.d20less);
    }
    // The hook is static and would keep returning the last draw for every sprite made after the
    // loop.
    CGameSprite::RANDOM = nullptr;

    const struct {
        uint32_t time;
        uint32_t schedule;
        int32_t active;
    } hours[] = {
        {0, 0x1, 1},            // hour 0 with the half-hour offset
        {0, 0x2, 0},            //
        {2249, 0x1, 1},         //
        {2250, 0x2, 1},         // hour 1 begins
        {101250, 0x800000, 1},  // hour 23
        {105749, 0x1, 0},       //
        {105750, 0x1, 1},       // hour 0 of the next day
        {108000 + 2250, 0x2, 1} // the next day
    };
    for (const auto& c : hours) {
        // The clock is set before Make because the constructor decides on m_active from the time
        // it finds.
        Game().m_worldTimer.m_gameTime = c.time;
        EXPECT_EQ(Make({}, 0, 0, c.schedule)->m_active, c.active) << c.time << " " << c.schedule;
    }
}

TEST_F(CreatureFile, APartyLikenessOfTheProtagonistTakesTheReplacementPortrait) {
    Serve2DA("Portrait", C2DAWriter("DEFPORT", {"REPLACEMENT"}).Row("HEROL", {"HEROALT"}).Text());
    CCreatureWriter hero;
    hero.m_header.m_stats.m_hitPoints = 1;
    memcpy(hero.m_header.m_stats.m_portraitLarge, "HEROL", 5);
    std::unique_ptr<CGameSprite> protagonist = Make(hero.Build());
    // The protagonist can be entered only after it is made, when its id is known, and must be
    // entered before the look-alikes are made, because their construction compares portraits with
    // it.
    Game().m_characterPortraits[0] = protagonist->m_id;
    Game().m_characterFixedOrder[0] = protagonist->m_id;
    Game().m_nCharacters = 1;
    const struct {
        const char* portrait;
        const char* after;
    } cases[] = {
        {"HEROM", "HEROALT"}, // only the last character differs
        {"HEROL", "HEROALT"}, //
        {"HERXL", "HERXL"},   // differs earlier
        {"HEROLL", "HEROLL"}, // another length
        {"HERO", "HERO"},     //
    };
    for (const auto& c : cases) {
        CCreatureWriter writer;
        writer.m_header.m_stats.m_hitPoints = 1;
        memcpy(writer.m_header.m_stats.m_portraitLarge, c.portrait, strlen(c.portrait));
        memcpy(writer.m_header.m_stats.m_portraitSmall, "SMALL", 5);
        std::unique_ptr<CGameSprite> sprite = Make(writer.Build());
        EXPECT_EQ(std::string(CResRef(sprite->m_baseStats.m_portraitLarge).GetResRefStr()), c.after) << c.portrait;
        // Only the large portrait is compared, but a match replaces both sizes. Without a match
        // the small one stays as stored.
        const bool replaced = strcmp(c.after, "HEROALT") == 0;
        EXPECT_EQ(std::string(CResRef(sprite->m_baseStats.m_portraitSmall).GetResRefStr()),
                  replaced ? "HEROALT" : "SMALL");
    }
}

TEST_F(CreatureFile, TheBareCreatureStaysOutOfTheTableAndNoImageIsReadWithoutBytes) {
    ServeItem("FIST");
    {
        // Built without arguments, the sprite gets no handle: its id stays -1.
        CGameSprite bare;
        EXPECT_EQ(bare.m_id, -1);
        EXPECT_EQ(bare.m_baseStats.m_xp, 0u);
        EXPECT_EQ(bare.m_timedEffects.GetCount(), 0);
    }
    // Size 0: the bytes behind the pointer are never looked at.
    std::vector<uint8_t> poison(800, 0xEE);
    // The pointer is valid but the size is 0. Had the 0xEE bytes been taken as a header, the
    // experience would not be 0.
    auto sprite =
        std::make_unique<CGameSprite>(poison.data(), 0, 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(-1, -1), 0, 1);
    EXPECT_EQ(sprite->m_baseStats.m_xp, 0u);
    EXPECT_EQ(ItemName(sprite->m_equipment.m_items[CGameSpriteEquipment::SLOT_FIST]), "FIST");
    EXPECT_TRUE(sprite->IsDead()) << "no hit points and no state of stone or ice: dead";
    EXPECT_EQ(sprite->m_derivedStats.GetGeneralState() & CGameSprite::STATE_DEAD, CGameSprite::STATE_DEAD);
    // Saved before the reset, as the id cannot be read from a deleted sprite. The lookup succeeds
    // first, so its later failure is due to the deletion.
    const int32_t handle = sprite->m_id;
    CGameObject* found = nullptr;
    EXPECT_EQ(CGameObjectArray::GetShare(handle, &found), CGameObjectArray::SUCCESS);
    sprite.reset();
    EXPECT_NE(CGameObjectArray::GetShare(handle, &found), CGameObjectArray::SUCCESS)
        << "a deleted creature leaves no handle behind";
}

TEST_F(CreatureFile, DamagedImagesGiveEmptyOrPartialCreatures) {
    ServeItem("SWORD01");
    CCreatureWriter writer;
    writer.m_header.m_stats.m_xp = 77;
    writer.m_header.m_stats.m_hitPoints = 4;
    writer.Known("SPPR101", 0, 0).Known("SPPR102", 0, 0);
    writer.Memorized(0, 0, {"SPPR101"});
    writer.Item(9, CreatureItem("SWORD01")).Item(10, CreatureItem("SWORD01"));
    writer.m_effects = {CreatureEffect(1, 1), CreatureEffect(2, 1)};
    const std::vector<uint8_t> good = writer.Build();

    {
        CLogCapture log;
        // One byte short of the 724-byte header, so the header is refused as a whole and the log
        // has to mention it.
        std::vector<uint8_t> shortImage(good.begin(), good.begin() + 723);
        std::unique_ptr<CGameSprite> sprite = Make(shortImage);
        EXPECT_EQ(sprite->m_baseStats.m_xp, 0u) << "a header that is cut is not read";
        EXPECT_EQ(sprite->m_equipment.m_items[35], nullptr);
        EXPECT_FALSE(log.Lines().empty());
    }
    // Each damage cuts or moves one section; what lies inside the image is still read.
    struct Case {
        size_t at;
        uint32_t value;
        int known, memorized, items, effects;
    };
    // The damage is measured from the end of the image. A known spell takes 12 bytes, so size - 12
    // leaves room for one of two. At size - 40 only half of the slot table fits and no item is
    // placed. Of the last 300 bytes one effect of 264 fits.
    const uint32_t size = static_cast<uint32_t>(good.size());
    const Case cases[] = {
        {0x2A0, size - 12, 1, 1, 2, 2},  // only the first known spell fits
        {0x2A0, 0xFFFFFFF0, 0, 1, 2, 2}, // an offset past the end
        {0x2B0, size - 4, 2, 0, 2, 2},   // the memorized spells outside
        {0x2B8, size - 40, 2, 1, 0, 2},  // a slot table that does not fit
        {0x2C0, 0x7FFFFFFF, 2, 1, 2, 2}, // an item count far past the end
        {0x2C8, 0x40000000, 2, 1, 2, 2}, // an effect count whose bytes overflow 32 bits
        {0x2C4, size - 300, 2, 1, 2, 1}, // one effect record inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.at);
        // Each case starts from the good image again, so the damages do not add up.
        std::vector<uint8_t> image = good;
        PokeU32(image, c.at, c.value);
        std::unique_ptr<CGameSprite> sprite = Make(image);
        int known = 0;
        int memorized = 0;
        for (int index = 0; index < CGameSprite::SPELL_LEVELS; ++index) {
            known += sprite->m_knownSpells[index].GetCount();
            memorized += sprite->m_memorizedSpells[index].GetCount();
        }
        EXPECT_EQ(known, c.known);
        EXPECT_EQ(memorized, c.memorized);
        int items = 0;
        // File slots 9 and 10 arrive in sprite slots from 35 on. Counting just these leaves out
        // the fist, which the reader adds itself.
        for (int slot = 35; slot < 39; ++slot)
            items += sprite->m_equipment.m_items[slot] != nullptr ? 1 : 0;
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(sprite->m_timedEffects.GetCount(), c.effects);
    }
}

} // namespace

// Reading resolves and ends nothing, whatever update slot a creature's id falls on: an effect
// that is over by now stays in every copy until its first pass in an area.
TEST_F(CreatureFile, ReadingEndsNoEffectWhateverTheCreaturesSlot) {
    CCreatureWriter writer;
    writer.m_effects = {CreatureEffect(12, 0)};
    const std::vector<uint8_t> image = writer.Build();
    std::vector<uint8_t> first;
    // Update slots are the id modulo 15. The final check needs a copy whose id is divisible by 15;
    // without one the test would pass and never have met the case it is about.
    bool onSlot = false;
    for (int copy = 0; copy < 30; ++copy) {
        std::unique_ptr<CGameSprite> sprite = Make(image);
        onSlot = onSlot || static_cast<uint32_t>(sprite->m_id) % 15 == 0;
        EXPECT_EQ(sprite->m_timedEffects.GetCount(), 1) << "copy " << copy << ", id " << sprite->m_id;
        std::vector<uint8_t> written = Write(*sprite);
        // The stored handle differs from copy to copy, so it is zeroed before the images are
        // compared.
        PokeU32(written, 0x27C, 0);
        if (copy == 0) first = written;
        EXPECT_EQ(written, first) << "copy " << copy;
        // Its first full pass takes the read effects up.
        EXPECT_EQ(sprite->m_bEffectsChanged, 1);
    }
    EXPECT_TRUE(onSlot) << "some copy's id fell on the slot the load happened in";
}
