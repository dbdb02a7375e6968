/*
 * These tests fix how a creature's derived statistics are loaded, stored, combined, bounded and
 * queried. Most build a block in one of two ways, by running Reload on a file header or by setting
 * fields on a fresh CDerivedStats, then call the operation under test and compare what comes back.
 * Results are read by statistic id, from named fields, or as the bytes Marshal produces when a
 * whole block has to be compared. The two tables at the top tie each id to its file bytes or to
 * its load value, so the Reload test can cover the whole id range. Blocks are local to their
 * tests, but the caster level test also changes the process-wide CQuorin::ENGINE_MODE and must put
 * it back before it ends.
 */
#include "creature/cderivedstats.h"

#include "CharacterTest.h"
#include "CreatureWriter.h"
#include "LogCapture.h"
#include "RuleTextWriters.h"
#include "app/Quorin.h"
#include "effect/cgameeffect.h"
#include "script/caiobjecttype.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace {

using T = CAIObjectType;
using D = CDerivedStats;

// The little-endian value of width bytes at offset of the stat block.
uint32_t StoredAt(const CDerivedStats& stats, int offset, int width) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&stats.m_statBlock);
    uint32_t value = 0;
    // Starting at the last byte leaves the byte at offset lowest in the result: stored bytes 45 23
    // give 0x23 first, then 0x2345. The result holds 32 bits, so width must not exceed 4.
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | bytes[offset + i];
    return value;
}

// Flattens a block into bytes so that two blocks can be compared whole with ==. Marshal allocates
// the buffer and the caller owns it, so the bytes are copied into the vector before delete[]
// releases it.
std::vector<uint8_t> Marshalled(const CDerivedStats& stats) {
    uint8_t* data = nullptr;
    int size = 0;
    stats.Marshal(&data, &size);
    std::vector<uint8_t> bytes(data, data + size);
    delete[] data;
    return bytes;
}

// A block loaded from a header, without memorization records.
CDerivedStats Loaded(const CCreatureFileHeader& header) {
    // The block has to be a fresh one. Reload keeps the backstab multiplier and the lay-on-hands
    // amount of the block it runs on, so their expected value of 0 after loading comes from the
    // constructor and not from the header.
    CDerivedStats stats;
    stats.Reload(&header, nullptr, nullptr);
    return stats;
}

// The ids a creature file supplies, where and how: the value Reload must give each.
struct CFileSource {
    short id;
    uint16_t offset;
    int width;
};
// A row left out of this table is not simply skipped: the id then falls into the second loop of
// the Reload test, which expects its load value. KIT has no row because it is joined from two file
// fields, and the general state has none because it is read through its own accessor.
constexpr CFileSource FILE_SOURCES[] = {
    {D::OFFSET_MAXHITPOINTS, 0x26, 2},
    {D::OFFSET_ARMORCLASS, 0x48, 2},
    {D::OFFSET_ACCRUSHINGMOD, 0x4A, 2},
    {D::OFFSET_ACMISSILEMOD, 0x4C, 2},
    {D::OFFSET_ACPIERCINGMOD, 0x4E, 2},
    {D::OFFSET_ACSLASHINGMOD, 0x50, 2},
    {D::OFFSET_THAC0, 0x52, 1},
    {D::OFFSET_NUMBEROFATTACKS, 0x53, 1},
    {D::OFFSET_SAVEVSDEATH, 0x54, 1},
    {D::OFFSET_SAVEVSWANDS, 0x55, 1},
    {D::OFFSET_SAVEVSPOLY, 0x56, 1},
    {D::OFFSET_SAVEVSBREATH, 0x57, 1},
    {D::OFFSET_SAVEVSSPELL, 0x58, 1},
    {D::OFFSET_RESISTFIRE, 0x59, 1},
    {D::OFFSET_RESISTCOLD, 0x5A, 1},
    {D::OFFSET_RESISTELECTRICITY, 0x5B, 1},
    {D::OFFSET_RESISTACID, 0x5C, 1},
    {D::OFFSET_RESISTMAGIC, 0x5D, 1},
    {D::OFFSET_RESISTMAGICFIRE, 0x5E, 1},
    {D::OFFSET_RESISTMAGICCOLD, 0x5F, 1},
    {D::OFFSET_RESISTSLASHING, 0x60, 1},
    {D::OFFSET_RESISTCRUSHING, 0x61, 1},
    {D::OFFSET_RESISTPIERCING, 0x62, 1},
    {D::OFFSET_RESISTMISSILE, 0x63, 1},
    {D::OFFSET_LORE, 0x66, 1},
    {D::OFFSET_LOCKPICKING, 0x67, 1},
    {D::OFFSET_MOVESILENTLY, 0x68, 1},
    {D::OFFSET_TRAPS, 0x69, 1},
    {D::OFFSET_PICKPOCKET, 0x6A, 1},
    {D::OFFSET_FATIGUE, 0x6B, 1},
    {D::OFFSET_INTOXICATION, 0x6C, 1},
    {D::OFFSET_LUCK, 0x6D, 1},
    {D::OFFSET_TRACKING, 0x83, 1},
    {D::OFFSET_LEVEL1, 0x234, 1},
    {D::OFFSET_LEVEL2, 0x235, 1},
    {D::OFFSET_LEVEL3, 0x236, 1},
    {D::OFFSET_SEX, 0x237, 1},
    {D::OFFSET_STR, 0x238, 1},
    {D::OFFSET_STREXTRA, 0x239, 1},
    {D::OFFSET_INT, 0x23A, 1},
    {D::OFFSET_WIS, 0x23B, 1},
    {D::OFFSET_DEX, 0x23C, 1},
    {D::OFFSET_CON, 0x23D, 1},
    {D::OFFSET_CHR, 0x23E, 1},
    {D::OFFSET_XPVALUE, 0x14, 4},
    {D::OFFSET_XP, 0x18, 4},
    {D::OFFSET_GOLD, 0x1C, 4},
    {D::OFFSET_MORALEBREAK, 0x240, 1},
    {D::OFFSET_MORALERECOVERYTIME, 0x242, 2},
    {D::OFFSET_REPUTATION, 0x44, 1},
    {D::OFFSET_HATEDRACE, 0x241, 1},
    {D::OFFSET_HIDEINSHADOWS, 0x45, 1},
    {D::OFFSET_DETECTILLUSIONS, 0x64, 1},
    {D::OFFSET_SETTRAPS, 0x65, 1},
    {D::OFFSET_TRANSLUCENT, 0x7E, 1},
};

// The load values of the statistics the file does not hold (any other id loads 0).
struct CLoadValue {
    short id;
    int32_t value;
};
// Ids listed here must not also appear in FILE_SOURCES, because the loop that uses this table
// skips each id the file supplies.
constexpr CLoadValue LOAD_VALUES[] = {
    {D::OFFSET_SPELLDURATIONMODMAGE, 100},
    {D::OFFSET_SPELLDURATIONMODPRIEST, 100},
    {D::OFFSET_VISUALRANGE, 14},
    {D::OFFSET_PUPPETMASTERID, -1},
    {D::OFFSET_PUPPETID, -1},
    {D::OFFSET_CLASSSTRINGOVERRIDEMIXED, -1},
    {D::OFFSET_CLASSSTRINGOVERRIDELOWER, -1},
};

} // namespace

// Reload takes every statistic the file holds from its own offset: with a distinct value at each
// byte of the file, each id reads exactly the bytes of its source.
TEST(CDerivedStats, ReloadTakesEveryStatisticFromItsFileOffset) {
    CCreatureWriter writer;
    writer.DistinctStatistics();
    const CDerivedStats stats = Loaded(writer.m_header.m_stats);
    // Collects the ids the file supplied while they are being checked, so that the later loop over
    // all ids can tell them from those that must hold a load value.
    std::set<short> fromFile;
    for (const CFileSource& source : FILE_SOURCES) {
        fromFile.insert(source.id);
        const uint32_t bytes = CCreatureWriter::DistinctValue(source.offset, source.width);
        EXPECT_EQ(static_cast<uint32_t>(stats.GetAtOffset(source.id)), bytes)
            << "id " << source.id << " from 0x" << std::hex << source.offset;
    }
    // The file keeps the kit as two 16-bit values with the high half first, at 0x244, and the low
    // half at 0x246. Reading the four bytes as one little-endian number would swap the halves.
    EXPECT_EQ(static_cast<uint32_t>(stats.GetAtOffset(D::OFFSET_KIT)),
              CCreatureWriter::DistinctValue(0x244, 2) << 16 | CCreatureWriter::DistinctValue(0x246, 2));
    EXPECT_EQ(stats.GetGeneralState(), CCreatureWriter::DistinctValue(0x20, 4));
    // Everything else has its load value.
    for (short id = 1; id <= D::MAX_STAT_ID; ++id) {
        if (fromFile.count(id) != 0 || id == D::OFFSET_KIT) continue;
        int32_t expected = 0;
        for (const CLoadValue& load : LOAD_VALUES)
            if (load.id == id) expected = load.value;
        EXPECT_EQ(stats.GetAtOffset(id), expected) << "id " << id;
    }
    // These fields are read straight from the block. The override value loads as 0 although the
    // statistic CLASSSTRINGOVERRIDEMIXED loads as -1: they are two separate fields, and BonusInit
    // treats them differently too.
    EXPECT_EQ(stats.m_statBlock.m_spellDurationModOther, 100);
    EXPECT_EQ(stats.m_statBlock.m_classStringOverrideValueMixed, 0);
    EXPECT_FALSE(stats.m_statBlock.m_backstabSpell.IsValid());
}

// A one-byte file field is widened into a larger one, so its signedness decides the result.
// Signed, 0xF6 is 246 - 256 = -10, 0x9C is 156 - 256 = -100 and 0xFB is 251 - 256 = -5; a saving
// throw of 0xF0 stays 240.
TEST(CDerivedStats, SignedBytesExtendTheirSignAndTheKitJoinsItsHalves) {
    CCreatureFileHeader header{};
    header.m_thac0 = static_cast<int8_t>(0xF6);
    // The resistances lie in file order from 0x59: fire, cold, electricity, acid, magic. Index 4
    // is therefore the byte at 0x5D.
    header.m_resist[4] = static_cast<int8_t>(0x9C); // magic resistance
    header.m_luck = static_cast<int8_t>(0xFB);
    header.m_saveVs[0] = 0xF0; // saving throws are unsigned bytes
    header.m_kitHigh = 0x4000;
    header.m_kitLow = 0x0003;
    const CDerivedStats stats = Loaded(header);
    EXPECT_EQ(stats.GetAtOffset(D::OFFSET_THAC0), -10);
    EXPECT_EQ(stats.GetAtOffset(D::OFFSET_RESISTMAGIC), -100);
    EXPECT_EQ(stats.GetAtOffset(D::OFFSET_LUCK), -5);
    EXPECT_EQ(stats.GetAtOffset(D::OFFSET_SAVEVSDEATH), 240);
    EXPECT_EQ(stats.GetAtOffset(D::OFFSET_KIT), 0x40000003);
}

TEST(CDerivedStats, NightmareCreaturesStrikeHalfARoundMore) {
    struct Case {
        uint8_t code;
        uint8_t marker;
        int32_t loaded;
    };
    // The number is a code, not a count: 1 to 5 are whole attacks and 6 to 10 are 0.5 to 4.5. With
    // the marker set, a code moves one place up within its own run, so 4 becomes 5 and 6 (0.5)
    // becomes 7 (1.5). The tops of the runs, 5 and 10, stay, since 5 + 1 would be the code for
    // half an attack. Code 0 stays 0, and without the marker 6 stays 6.
    const Case cases[] = {{1, 1, 2}, {4, 1, 5}, {5, 1, 5}, {6, 1, 7}, {9, 1, 10}, {10, 1, 10}, {0, 1, 0}, {6, 0, 6}};
    for (const Case& c : cases) {
        CCreatureFileHeader header{};
        header.m_numberOfAttacks = c.code;
        header.m_nightmareModeMarker = c.marker;
        EXPECT_EQ(Loaded(header).GetAtOffset(D::OFFSET_NUMBEROFATTACKS), c.loaded)
            << int(c.code) << " marker " << int(c.marker);
    }
}

TEST(CDerivedStats, ReloadKeepsTheBackstabAndLayOnHandsValuesAndEmptiesWhatEffectsFill) {
    // Each kind of content gets a value that differs from its empty state before Reload runs, so a
    // member that Reload passed over would show up below.
    CDerivedStats stats;
    stats.SetAtOffset(D::OFFSET_BACKSTABDAMAGEMULTIPLIER, 3);
    stats.SetAtOffset(D::OFFSET_LAYONHANDSAMOUNT, 8);
    stats.SetAtOffset(D::OFFSET_TURNUNDEADLEVEL, 5);
    stats.m_statBlock.m_backstabSpell = CResRef("SPCL999");
    stats.SetSpellState(77);
    stats.m_disabledButtons[3] = 1;
    stats.m_disabledSpellTypes[2] = 1;
    stats.m_cImmunitiesSpell.AddTail(CImmunitySpell{CResRef("SPWI112"), -1, 0});
    stats.m_cImmunitiesProjectile.AddTail(4);
    stats.m_cImmunitiesEffect.AddTail(new CGameEffect());
    stats.m_cBounceSpellLevel.m_levels[9] = 1;
    stats.m_cSpellTrapLevelDecrementing.m_levels[2] = {1, 3};
    stats.m_colorRanges.AddTail(CColorRange{0x12, 40});
    stats.m_criticalEntryList.Add(CCriticalEntry{});
    CContingency contingency;
    stats.m_contingencyList.AddTail(contingency);
    stats.m_persistantEffects.m_passCounter = 41;
    // The header is all zeros and the record arrays are null, so a value other than 0 after Reload
    // was either kept from the block or is a load value.
    CCreatureFileHeader header{};
    stats.Reload(&header, nullptr, nullptr);

    EXPECT_EQ(stats.GetAtOffset(D::OFFSET_BACKSTABDAMAGEMULTIPLIER), 3);
    EXPECT_EQ(stats.GetAtOffset(D::OFFSET_LAYONHANDSAMOUNT), 8);
    // TURNUNDEADLEVEL, like the two statistics above, has no source in the file, yet it is reset.
    // Being absent from the file is therefore not what makes Reload keep a value; those two are
    // exceptions. The backstab spell is emptied as well, although the backstab multiplier stays.
    EXPECT_EQ(stats.GetAtOffset(D::OFFSET_TURNUNDEADLEVEL), 0);
    EXPECT_FALSE(stats.m_statBlock.m_backstabSpell.IsValid());
    EXPECT_EQ(stats.GetSpellState(77), 0);
    EXPECT_EQ(stats.m_disabledButtons[3], 0);
    EXPECT_EQ(stats.m_disabledSpellTypes[2], 0);
    EXPECT_TRUE(stats.m_cImmunitiesSpell.IsEmpty());
    EXPECT_TRUE(stats.m_cImmunitiesProjectile.IsEmpty());
    EXPECT_TRUE(stats.m_cImmunitiesEffect.IsEmpty());
    EXPECT_FALSE(stats.m_cBounceSpellLevel.IsAnySet());
    EXPECT_FALSE(stats.m_cSpellTrapLevelDecrementing.IsAnySet());
    EXPECT_TRUE(stats.m_colorRanges.IsEmpty());
    EXPECT_TRUE(stats.m_criticalEntryList.m_entries.empty());
    EXPECT_TRUE(stats.m_contingencyList.IsEmpty());
    EXPECT_EQ(stats.m_persistantEffects.m_passCounter, 41) << "the engine list is emptied, not replaced";
}

// The records sit in one array, priest levels first and mage levels after them. Priest level n is
// at n - 1 and mage level n at MEMORIZATION_PRIEST_LEVELS + n - 1. A null entry in either array,
// or a null array, yields a default record for that level.
TEST(CDerivedStats, ReloadCopiesTheMemorizationRecordsOrGivesDefaultOnes) {
    CCreatureFileMemorizedSpellLevel mage3{};
    // The file record carries 2 for mage level 3, while a default record for the same level
    // carries 3, as the last check of this test shows. The level number thus depends on where a
    // record came from.
    mage3.m_spellLevel = 2;
    mage3.m_baseCount = 3;
    mage3.m_count = 4;
    mage3.m_magicType = 1;
    CCreatureFileMemorizedSpellLevel priest1{};
    priest1.m_count = 2;
    // Entry 2 is mage level 3. The entries after it are null through aggregate initialization,
    // just like the two written out, so the other eight mage levels take the default path.
    const CCreatureFileMemorizedSpellLevel* mage[9] = {nullptr, nullptr, &mage3};
    const CCreatureFileMemorizedSpellLevel* priest[7] = {&priest1};
    CCreatureFileHeader header{};
    CDerivedStats stats;
    stats.Reload(&header, mage, priest);
    const CCreatureFileMemorizedSpellLevel& wizard3 = stats.m_memorization[D::MEMORIZATION_PRIEST_LEVELS + 2];
    EXPECT_EQ(wizard3.m_count, 4);
    EXPECT_EQ(wizard3.m_baseCount, 3);
    EXPECT_EQ(wizard3.m_magicType, 1);
    EXPECT_EQ(stats.m_memorization[0].m_count, 2);
    // The others: the level index, nothing more.
    for (int level = 1; level <= 9; ++level) {
        if (level == 3) continue;
        const CCreatureFileMemorizedSpellLevel& record =
            stats.m_memorization[D::MEMORIZATION_PRIEST_LEVELS + level - 1];
        EXPECT_EQ(record.m_spellLevel, level);
        EXPECT_EQ(record.m_count, 0);
        EXPECT_EQ(record.m_baseCount, 0);
    }
    for (int level = 2; level <= 7; ++level)
        EXPECT_EQ(stats.m_memorization[level - 1].m_spellLevel, level);
    // No arrays at all: every record the default.
    stats.m_memorization[0].m_count = 9;
    // Reloading a block that was already in use must overwrite it: the count of 9 just put into
    // priest level 1 goes back to 0, and mage level 3, filled from the file before, becomes a
    // default record.
    stats.Reload(&header, nullptr, nullptr);
    EXPECT_EQ(stats.m_memorization[0].m_count, 0);
    EXPECT_EQ(stats.m_memorization[D::MEMORIZATION_PRIEST_LEVELS + 2].m_spellLevel, 3);
}

TEST(CDerivedStats, AFreshBonusBlockHoldsNothingButItsMarkers) {
    CCreatureWriter writer;
    writer.DistinctStatistics();
    // Starting from a fully loaded block means that the zeros checked below come from BonusInit
    // and are not left over from construction.
    CDerivedStats stats = Loaded(writer.m_header.m_stats);
    stats.SetClassStringOverrideValueMixed(7);
    stats.SetClassStringOverrideValueLower(9);
    stats.m_statBlock.m_bardSongSpell = CResRef("SPIN999");
    stats.m_statBlock.m_damageModPercent[4] = 50;
    stats.m_disabledButtons[1] = 1;
    stats.SetSpellState(3);
    stats.m_toHitBonusList.Add(CAIObjectType(), 2);
    stats.m_memorization[4].m_count = 6;
    stats.BonusInit();
    for (short id = 1; id <= D::MAX_STAT_ID; ++id) {
        // Zero is the neutral value for the fields += sums. That is why VISUALRANGE is 0 here and
        // not its load value of 14: adding 14 to a creature's 14 would give 28, cut to 24. KIT and
        // the two override statistics hold markers instead.
        const int32_t expected = id == D::OFFSET_KIT ? 0x4000
                                 : id == D::OFFSET_CLASSSTRINGOVERRIDEMIXED || id == D::OFFSET_CLASSSTRINGOVERRIDELOWER
                                     ? -1
                                     : 0;
        EXPECT_EQ(stats.GetAtOffset(id), expected) << "id " << id;
    }
    EXPECT_EQ(stats.GetGeneralState(), 0u);
    EXPECT_EQ(stats.m_statBlock.m_spellDurationModOther, 0);
    EXPECT_EQ(stats.m_statBlock.m_damageModPercent[4], 0);
    EXPECT_FALSE(stats.m_statBlock.m_bardSongSpell.IsValid());
    // BonusInit sets the two override statistics to -1 but leaves the values that belong to them,
    // so 7 and 9 survive. Code that reuses a bonus block cannot count on these values, or on the
    // button flags, being cleared.
    EXPECT_EQ(stats.GetClassStringOverrideValueMixed(), 7) << "the override values stay";
    EXPECT_EQ(stats.GetClassStringOverrideValueLower(), 9);
    EXPECT_EQ(stats.m_disabledButtons[1], 1) << "the button flags stay";
    EXPECT_EQ(stats.GetSpellState(3), 0);
    EXPECT_TRUE(stats.m_toHitBonusList.m_entries.empty());
    EXPECT_EQ(stats.m_memorization[4].m_count, 0);
    EXPECT_EQ(stats.m_memorization[4].m_spellLevel, 5);
}

TEST(CDerivedStats, AFreshlyReloadedBlockTravelsWithItsLoadValues) {
    CCreatureFileHeader header{};
    const std::vector<uint8_t> bytes = Marshalled(Loaded(header));
    // This has to be an ASSERT: it ends the test on a shorter buffer, before the lambda below
    // indexes the vector at fixed offsets up to 0x27B.
    ASSERT_EQ(bytes.size(), 752u);
    const auto at = [&bytes](size_t offset, int width) {
        uint32_t value = 0;
        for (int i = width - 1; i >= 0; --i)
            value = value << 8 | bytes[offset + static_cast<size_t>(i)];
        return value;
    };
    EXPECT_EQ(at(0x1E0, 4), 14u);  // VISUALRANGE
    EXPECT_EQ(at(0x086, 2), 100u); // SPELLDURATIONMODMAGE
    EXPECT_EQ(at(0x088, 2), 100u); // SPELLDURATIONMODPRIEST
    EXPECT_EQ(at(0x0C2, 2), 100u); // the third duration modifier
    // ~0u is the 32-bit pattern of -1, so the markers meaning no puppet and no override travel as
    // four bytes of 0xFF.
    EXPECT_EQ(at(0x1B0, 4), ~0u);  // PUPPETMASTERID
    EXPECT_EQ(at(0x1BC, 4), ~0u);  // PUPPETID
    EXPECT_EQ(at(0x274, 4), ~0u);  // CLASSSTRINGOVERRIDEMIXED
    EXPECT_EQ(at(0x278, 4), ~0u);  // CLASSSTRINGOVERRIDELOWER
}

TEST(CDerivedStats, AReceivedBlockIsTakenWholeOrNotAtAll) {
    std::vector<uint8_t> wire(752);
    // Neighbouring bytes differ by 37 modulo 256, and because 37 is odd, 256 bytes in a row are
    // all different. A field that is shifted, swapped or cut on its way through the block
    // therefore changes the comparison.
    for (size_t i = 0; i < wire.size(); ++i)
        wire[i] = static_cast<uint8_t>(i * 37 + 11);
    CDerivedStats stats;
    ASSERT_TRUE(stats.Unmarshal(wire.data(), static_cast<int>(wire.size())));
    EXPECT_EQ(Marshalled(stats), wire);
    // The bytes are 0x9F and 0xC4, which make 0xC49F, or -15201 as a signed 16-bit number. The
    // value comes back unchanged, so Unmarshal stores what it receives without applying
    // CheckLimits, which would have raised it to 1.
    EXPECT_EQ(stats.GetAtOffset(D::OFFSET_MAXHITPOINTS), static_cast<int16_t>(wire[4] | wire[5] << 8));

    // A block cut short changes nothing and says why.
    CLogCapture log;
    const std::vector<uint8_t> before = Marshalled(stats);
    // One byte short of a block, and filled with 0xAA so that even a partial copy would alter the
    // bytes compared below.
    std::vector<uint8_t> shorter(751, 0xAA);
    EXPECT_FALSE(stats.Unmarshal(shorter.data(), static_cast<int>(shorter.size())));
    EXPECT_FALSE(stats.Unmarshal(nullptr, 752));
    // The size must be judged as a signed number. Read as unsigned, -1 would be huge and would
    // pass a test for too few bytes.
    EXPECT_FALSE(stats.Unmarshal(wire.data(), -1));
    EXPECT_EQ(Marshalled(stats), before);
    EXPECT_TRUE(log.HasPart("stat block of 751 bytes refused")) << (log.Lines().empty() ? "" : log.Lines()[0]);
    // More bytes than a block: the block's share is taken.
    wire.push_back(0x55);
    // Byte 0 is the lowest byte of the general state. Changing it proves that the oversized buffer
    // was really read and that the old contents were not just left in place.
    wire[0] = 0x77;
    EXPECT_TRUE(stats.Unmarshal(wire.data(), static_cast<int>(wire.size())));
    EXPECT_EQ(stats.GetGeneralState() & 0xFF, 0x77u);
}

TEST(CDerivedStats, AttacksCodesAddAsAttacksPerRound) {
    struct Case {
        short code;
        short bonus;
        short sum;
    };
    // Codes cannot be added as integers: 1 + 6 happens to give 7, but 7 + 7 would give 14, which
    // is no code. += turns both codes into attacks, adds those and turns the sum back, so 1.5 +
    // 1.5 = 3 is code 3. Negative codes mirror the positive ones, with -6 standing for -0.5. Sums
    // above 5 become code 5.
    const Case cases[] = {
        {1, 6, 7},                        // 1 + 0.5 = 1.5
        {10, 1, 5},                       // 4.5 + 1 is more than 5
        {2, -6, 7},                       // 2 - 0.5 = 1.5
        {3, 0, 3},  {0, 0, 0}, {7, 7, 3}, // 1.5 + 1.5 = 3
        {2, -4, 0},                       // -2 is clamped to 0 afterwards
        {11, 2, 2},                       // a code above 10 counts 0
    };
    for (const Case& c : cases) {
        CDerivedStats stats;
        CDerivedStats bonus;
        stats.SetAtOffset(D::OFFSET_NUMBEROFATTACKS, c.code);
        bonus.SetAtOffset(D::OFFSET_NUMBEROFATTACKS, c.bonus);
        // The operator also applies the limits once the fields are combined, which is why 2 + -4
        // reads 0 here although NumAttacksFloatToShort itself can return negative codes.
        stats += bonus;
        EXPECT_EQ(stats.GetAtOffset(D::OFFSET_NUMBEROFATTACKS), c.sum) << c.code << " + " << c.bonus;
    }
    struct Conversion {
        short code;
        float attacks;
    };
    // Codes outside -10 to 10 count as no attacks. The 16-bit extremes are included because -32768
    // has no positive counterpart in a short, so code that negates before checking the range must
    // still end at 0.
    const Conversion toFloat[] = {{0, 0},      {5, 5},       {6, 0.5f}, {10, 4.5f},  {11, 0},   {-1, -1},
                                  {-7, -1.5f}, {-10, -4.5f}, {-11, 0},  {-32768, 0}, {32767, 0}};
    for (const Conversion& c : toFloat)
        EXPECT_EQ(D::NumAttacksShortToFloat(c.code), c.attacks) << c.code;
    // Each row still gives the code first, although the conversion now runs from attacks to code.
    // Values beyond 5 in either direction are cut to 5 or -5 first, so 5.5 gives 5 although it
    // ends in a half. Values that are neither whole nor a half, such as 0.25 and 1.75, give 0.
    // Exact float comparison works because halves are represented exactly.
    const Conversion toShort[] = {{5, 5.5f},  {-5, -5.5f}, {-1, -1},   {8, 2.5f},  {-9, -3.5f},
                                  {0, 0.25f}, {0, 1.75f},  {5, 400.f}, {10, 4.5f}, {0, 0}};
    for (const Conversion& c : toShort)
        EXPECT_EQ(D::NumAttacksFloatToShort(c.attacks), c.code) << c.attacks;
}

// += combines each field its own way: sums in the field's width, unions, and leaves the fields
// effects set directly alone; spell states join, lists do not.
TEST(CDerivedStats, ABonusBlockAddsSumsUnitesFlagsAndLeavesTheRest) {
    // The base values are picked so that each way of combining leaves its own trace. 32767 + 1
    // must wrap in 16 bits, and 0xFFFFFFFE + 3 must wrap in 32 bits to 1. That both wrapped
    // results survive also shows that CheckLimits does not bound encumbrance or experience.
    CDerivedStats stats;
    stats.SetAtOffset(D::OFFSET_ENCUMBERANCE, 32767);
    stats.SetAtOffset(D::OFFSET_HELD, 1);
    stats.SetAtOffset(D::OFFSET_SEX, 2);
    stats.SetAtOffset(D::OFFSET_XP, -2); // 0xFFFFFFFE
    stats.SetAtOffset(D::OFFSET_STR, 10);
    stats.SetGeneralState(0x10);
    stats.SetAtOffset(D::OFFSET_KIT, 0x40000003);
    stats.SetAtOffset(D::OFFSET_MAXHITPOINTS, 20);
    stats.SetSpellState(1);
    stats.m_statBlock.m_mentalSpeedMode = 1;
    stats.m_statBlock.m_damageModPercent[3] = 10;

    CDerivedStats bonus;
    bonus.SetAtOffset(D::OFFSET_ENCUMBERANCE, 1);
    bonus.SetAtOffset(D::OFFSET_HELD, 4);
    bonus.SetAtOffset(D::OFFSET_SEX, 1);
    bonus.SetAtOffset(D::OFFSET_XP, 3);
    bonus.SetAtOffset(D::OFFSET_STR, 4);
    bonus.SetGeneralState(0x1);
    bonus.SetAtOffset(D::OFFSET_PUPPETID, 99);
    bonus.SetSpellState(200);
    bonus.m_statBlock.m_mentalSpeedMode = 2;
    bonus.m_statBlock.m_damageModPercent[3] = -25;
    bonus.m_statBlock.m_backstabSpell = CResRef("SPCL999");
    bonus.m_criticalEntryList.Add(CCriticalEntry{});
    bonus.m_disabledButtons[2] = 1;
    stats += bonus;

    EXPECT_EQ(stats.GetAtOffset(D::OFFSET_ENCUMBERANCE), -32768) << "16-bit sums wrap";
    EXPECT_EQ(stats.GetAtOffset(D::OFFSET_HELD), 5);
    // The bonus block carries sex 1, state 0x1 and puppet id 99, and none of them arrives. An
    // effect that wants to change such a field has to write to the main block, because whatever it
    // puts into the bonus block is dropped here.
    EXPECT_EQ(stats.GetAtOffset(D::OFFSET_SEX), 2);
    EXPECT_EQ(stats.GetAtOffset(D::OFFSET_XP), 1) << "32-bit sums wrap";
    EXPECT_EQ(stats.GetAtOffset(D::OFFSET_STR), 14);
    EXPECT_EQ(stats.GetGeneralState(), 0x10u) << "conditions set the state word of the main block";
    EXPECT_EQ(stats.GetAtOffset(D::OFFSET_KIT), 0x40000003);
    EXPECT_EQ(stats.GetAtOffset(D::OFFSET_PUPPETID), 0);
    EXPECT_EQ(stats.m_statBlock.m_mentalSpeedMode, 3);
    EXPECT_EQ(stats.m_statBlock.m_damageModPercent[3], -15);
    EXPECT_FALSE(stats.m_statBlock.m_backstabSpell.IsValid());
    EXPECT_EQ(stats.GetSpellState(1), 1);
    EXPECT_EQ(stats.GetSpellState(200), 1);
    EXPECT_TRUE(stats.m_criticalEntryList.m_entries.empty());
    EXPECT_EQ(stats.m_disabledButtons[2], 0);
}

// Every bounded field, after +=, lies in its range; the unsigned comparisons turn a negative
// value into the upper bound.
TEST(CDerivedStats, CheckLimitsBoundsEveryFieldInItsOrder) {
    struct Case {
        short id;
        int32_t base;
        int32_t bonus;
        int32_t result;
    };
    // Expected results are the sum after bounding. For fields compared as unsigned, 5 - 10 = -5 is
    // 65531 in 16 bits, above the limit, so reputation becomes 200 and a level of 3 - 4 becomes
    // 50. Fields compared as signed stop at their lower bound, so strength 2 - 5 gives 0.
    // Reputation also has a floor: 3 + 2 = 5 is raised to 10. Resistances differ in their upper
    // bound: slashing stops at 100, while fire runs to 127.
    const Case cases[] = {
        {D::OFFSET_REPUTATION, 5, -10, 200},
        {D::OFFSET_REPUTATION, 3, 2, 10},
        {D::OFFSET_REPUTATION, 150, 20, 170},
        {D::OFFSET_REPUTATION, 190, 20, 200},
        {D::OFFSET_MORALEBREAK, 5, 3, 8},
        {D::OFFSET_MORALEBREAK, 15, 10, 20},
        {D::OFFSET_MORALEBREAK, 2, -3, 20},
        {D::OFFSET_TRANSLUCENT, 0, -1, 255},
        {D::OFFSET_LEVEL1, 30, 30, 50},
        {D::OFFSET_LEVEL2, 3, -4, 50},
        {D::OFFSET_LEVEL3, 7, 2, 9},
        {D::OFFSET_STR, 2, -5, 0},
        {D::OFFSET_DEX, 20, 9, 25},
        {D::OFFSET_CHR, 10, 1, 11},
        {D::OFFSET_STREXTRA, 90, 30, 100},
        {D::OFFSET_STREXTRA, 10, -30, 0},
        {D::OFFSET_MAXHITPOINTS, 5, -5, 1},
        {D::OFFSET_MAXHITPOINTS, 5, -50, 1},
        {D::OFFSET_VISUALRANGE, 14, -20, 1},
        {D::OFFSET_VISUALRANGE, 14, 20, 24},
        {D::OFFSET_THAC0, -200, -100, -255},
        {D::OFFSET_ARMORCLASS, -15, -10, -20},
        {D::OFFSET_RESISTSLASHING, 90, 30, 100},
        {D::OFFSET_RESISTFIRE, 100, 50, 127},
        {D::OFFSET_RESISTFIRE, -100, -50, -128},
        {D::OFFSET_LORE, 0, -150, -100},
        {D::OFFSET_LOCKPICKING, 250, 10, 255},
        {D::OFFSET_FATIGUE, 90, 20, 100},
        {D::OFFSET_LUCK, 15, 10, 20},
        {D::OFFSET_SPELLDURATIONMODMAGE, 100, -150, 0},
        {D::OFFSET_HIDEINSHADOWS, 10, -20, 0},
        {D::OFFSET_DAMAGELUCK, -19, -5, -20},
        {D::OFFSET_THAC0BONUSRIGHT, 250, 10, 255},
        {D::OFFSET_HITBONUS, 120, 10, 127},
        {D::OFFSET_NUMBEROFATTACKS, 1, -4, 0},
        {D::OFFSET_XP, 5, -10, -5},
    };
    for (const Case& c : cases) {
        CDerivedStats stats;
        CDerivedStats bonus;
        stats.SetAtOffset(D::OFFSET_MAXHITPOINTS, 10);
        stats.SetAtOffset(D::OFFSET_VISUALRANGE, 14);
        // This must follow the two defaults above, since some cases test MAXHITPOINTS or
        // VISUALRANGE themselves and their base value has to replace the default.
        stats.SetAtOffset(c.id, c.base);
        bonus.SetAtOffset(c.id, c.bonus);
        stats += bonus;
        EXPECT_EQ(stats.GetAtOffset(c.id), c.result) << "id " << c.id << ": " << c.base << " + " << c.bonus;
    }
    // Drained abilities stop at 1 while IGNOREDRAINDEATH holds.
    for (int32_t ignore : {0, 1}) {
        CDerivedStats stats;
        stats.SetAtOffset(D::OFFSET_IGNOREDRAINDEATH, ignore);
        for (short id : {D::OFFSET_STR, D::OFFSET_INT, D::OFFSET_WIS, D::OFFSET_DEX, D::OFFSET_CON, D::OFFSET_CHR})
            stats.SetAtOffset(id, -3);
        stats.CheckLimits();
        for (short id : {D::OFFSET_STR, D::OFFSET_INT, D::OFFSET_WIS, D::OFFSET_DEX, D::OFFSET_CON, D::OFFSET_CHR})
            EXPECT_EQ(stats.GetAtOffset(id), ignore) << "id " << id;
        EXPECT_EQ(stats.GetAtOffset(D::OFFSET_STREXTRA), 0);
    }
    // A dead creature keeps only its death bits.
    CDerivedStats dead;
    // Of the five bits set, 0x800 and 0x200 remain, giving 0xA00, while 0x1, 0x8000 and 0x20000
    // are cleared. The block after this one sets 0x1 and 0x8000 without a death bit and keeps
    // them.
    dead.SetGeneralState(0x800 | 0x1 | 0x8000 | 0x200 | 0x20000);
    dead.CheckLimits();
    EXPECT_EQ(dead.GetGeneralState(), 0xA00u);
    CDerivedStats asleep;
    asleep.SetGeneralState(0x1 | 0x8000);
    asleep.CheckLimits();
    EXPECT_EQ(asleep.GetGeneralState(), 0x8001u) << "only death clears the state bits";
}

TEST(CDerivedStats, StatisticsAreReadByIdInTheirWidths) {
    CDerivedStats stats;
    // Id 0, negative ids and ids past the last statistic read as 0. The 16-bit extremes are there
    // because an id used as an index without a range check would reach far outside the block.
    for (short id : {short{0}, short{203}, short{-1}, short{-32768}, short{32767}})
        EXPECT_EQ(stats.GetAtOffset(id), 0) << id;
    // A signed 16-bit read would return 40000 - 65536 = -25536.
    stats.SetAtOffset(D::OFFSET_LEVEL1, 40000);
    EXPECT_EQ(stats.GetAtOffset(D::OFFSET_LEVEL1), 40000) << "levels are unsigned";
    stats.SetAtOffset(D::OFFSET_THAC0, 0xFFF6);
    EXPECT_EQ(stats.GetAtOffset(D::OFFSET_THAC0), -10);
    // The parameter is signed, so experience above 2147483647 has to be passed as its negative
    // equivalent: -1294967296 + 4294967296 = 3000000000, and that is what the stored bytes hold.
    stats.SetAtOffset(D::OFFSET_XP, -1294967296);
    EXPECT_EQ(StoredAt(stats, 0x060, 4), 3000000000u);
    stats.SetAtOffset(D::OFFSET_SUMMONDISABLEACTION, 7);
    EXPECT_EQ(StoredAt(stats, 0x1F0, 4), 7u);
    stats.SetAtOffset(D::OFFSET_HITBONUS, 0x12345);
    EXPECT_EQ(StoredAt(stats, 0x1F4, 2), 0x2345u) << "cut to the field's width";
    EXPECT_EQ(StoredAt(stats, 0x1F6, 2), 0u) << "the neighbour untouched";
    // Ids without a field write nothing.
    const std::vector<uint8_t> before = Marshalled(stats);
    // CRITICALHITBONUS can be read but not written, because its value is worked out from the
    // critical entry list. Setting it must leave the block as unchanged as setting an id that does
    // not exist.
    for (short id : {short{0}, short{-1}, D::OFFSET_CRITICALHITBONUS, short{203}})
        stats.SetAtOffset(id, 99);
    EXPECT_EQ(Marshalled(stats), before);
}

// CRITICALHITBONUS sums the critical-hit bonuses that serve every swing.
TEST(CDerivedStats, TheCriticalHitBonusSumsTheEntriesForEverySwing) {
    CDerivedStats stats;
    const auto entry = [](int32_t kind, int32_t hand, int32_t ability, int32_t item, int32_t value) {
        CCriticalEntry e;
        e.m_kind = kind;
        e.m_hand = hand;
        e.m_abilityType = ability;
        e.m_itemType = item;
        e.m_value = value;
        return e;
    };
    // The entries that must be left out carry 100, so one of them slipping into the sum is obvious
    // at once. What remains is 2 for either hand plus 3 for the main hand, giving 5.
    stats.m_criticalEntryList.Add(entry(0, -1, 0, 0, 2));
    stats.m_criticalEntryList.Add(entry(0, 0, 0, 0, 3));    // the main hand counts
    stats.m_criticalEntryList.Add(entry(0, 9, 0, 0, 100));  // the off hand's only
    stats.m_criticalEntryList.Add(entry(1, -1, 0, 0, 100)); // a miss range
    stats.m_criticalEntryList.Add(entry(0, -1, 1, 0, 100)); // one kind of ability
    stats.m_criticalEntryList.Add(entry(0, -1, 0, 5, 100)); // one kind of weapon
    stats.m_criticalEntryList.Add(entry(0, -1, 0, 0, 0));
    EXPECT_EQ(stats.GetAtOffset(D::OFFSET_CRITICALHITBONUS), 5);
    // For the off hand the same list gives 2 + 100 = 102: the either-hand entry still counts, the
    // entry for hand 9 now applies, and the main hand's 3 drops out.
    EXPECT_EQ(stats.GetCriticalValue(1, 0, 0, 0), 102) << "an off-hand swing";
}

TEST(CDerivedStats, SpellStatesAreBitsSetOnceAndClearedOnce) {
    CDerivedStats stats;
    // The return value tells whether the bit changed, not what it is now. Setting a bit that is
    // already set returns 0, and so does clearing one that is already clear.
    EXPECT_EQ(stats.SetSpellState(5), 1);
    EXPECT_EQ(stats.SetSpellState(5), 0);
    EXPECT_EQ(stats.GetSpellState(5), 1);
    EXPECT_EQ(stats.GetSpellState(4), 0);
    EXPECT_EQ(stats.ResetSpellState(5), 1);
    EXPECT_EQ(stats.ResetSpellState(5), 0);
    EXPECT_EQ(stats.GetSpellState(5), 0);
    EXPECT_EQ(stats.SetSpellState(255), 1);
    // State 255 is bit 31 of word 7, since 255 = 7 * 32 + 31. It is the last one the eight words
    // can hold, so 256 would fall just behind the array.
    EXPECT_EQ(stats.m_spellStates[7], 0x80000000u);
    const std::vector<uint32_t> before(std::begin(stats.m_spellStates), std::end(stats.m_spellStates));
    EXPECT_EQ(stats.SetSpellState(256), 0);
    EXPECT_EQ(stats.GetSpellState(300), 0);
    // As a signed number 4000000000 would be negative and would slip under an upper bound of 256,
    // so the range check has to stay unsigned.
    EXPECT_EQ(stats.ResetSpellState(4000000000u), 0);
    EXPECT_EQ(std::vector<uint32_t>(std::begin(stats.m_spellStates), std::end(stats.m_spellStates)), before);
}

TEST(CDerivedStats, TheExtendedStateWordShowsItsSpellStates) {
    CDerivedStats stats;
    stats.SetSpellState(0);
    EXPECT_EQ(stats.GetExtState(), 0xF0000000u) << "bits 28..31 all name spell state 0";
    stats.ResetSpellState(0);
    struct Case {
        unsigned int state;
        uint32_t bit;
    };
    // The extended word is put together from scattered spell states, not copied from a stored
    // word. State 12 shows as bit 0, 48 as bit 4, 39 as bit 11, 37 as bit 16 and 36 as bit 27.
    // Each case uses a fresh block and compares the whole word, so a state that also appeared at a
    // second bit would fail.
    const Case cases[] = {{12, 0x1},     {15, 0x8},     {48, 0x10},     {54, 0x400},      {39, 0x800},
                          {255, 0x8000}, {37, 0x10000}, {34, 0x400000}, {116, 0x4000000}, {36, 0x8000000}};
    for (const Case& c : cases) {
        CDerivedStats one;
        one.SetSpellState(c.state);
        EXPECT_EQ(one.GetExtState(), c.bit) << c.state;
    }
    // SetExtState counts from bit 18.
    struct Set {
        unsigned int index;
        unsigned int state;
    };
    // The index plus 18 is a bit of the extended word, and the spell state behind that bit gets
    // set. Index 4 is bit 22, which the table above ties to state 34; index 9 is bit 27, state 36;
    // indexes 10 and 13 are bits 28 and 31, both state 0.
    const Set sets[] = {{0, 41}, {3, 44}, {4, 34}, {9, 36}, {10, 0}, {13, 0}};
    for (const Set& s : sets) {
        CDerivedStats one;
        one.SetExtState(s.index);
        EXPECT_EQ(one.GetSpellState(s.state), 1) << s.index;
    }
    // Index 14 would be bit 32, just past the word. The largest value matters because adding 18 to
    // it wraps to 17, a valid bit, so the index has to be checked before the addition.
    for (unsigned int index : {14u, 15u, 100u, 0xFFFFFFFFu}) {
        CDerivedStats one;
        one.SetExtState(index);
        EXPECT_EQ(one.GetExtState(), 0u) << index;
        // The extended word shows just part of the 256 spell states, so the raw words are checked
        // as well to catch a bit set where GetExtState does not look.
        for (uint32_t word : one.m_spellStates)
            EXPECT_EQ(word, 0u) << index;
    }
}

TEST(CDerivedStats, AFalseColourIsTheFirstEntryOfItsSlot) {
    CDerivedStats stats;
    EXPECT_EQ(stats.GetFalseColor(0x12), -1);
    stats.m_colorRanges.AddTail(CColorRange{0x03, 7});
    // Slot 0x12 is entered twice, with 5 ahead of 9. The search runs from the head of the list, so
    // the older entry wins and adding another at the tail does not change the colour. The slot
    // must match exactly: 0x02 finds nothing although 0x03 is present.
    stats.m_colorRanges.AddTail(CColorRange{0x12, 5});
    stats.m_colorRanges.AddTail(CColorRange{0x12, 9});
    EXPECT_EQ(stats.GetFalseColor(0x12), 5);
    EXPECT_EQ(stats.GetFalseColor(0x03), 7);
    EXPECT_EQ(stats.GetFalseColor(0x02), -1);
}

// A copy of a block is its own: the stat block, the lists with their own copies of entries, the
// records, flags and spell states.
TEST(CDerivedStats, AnAssignedBlockCopiesEverythingDeeply) {
    CDerivedStats stats;
    stats.SetAtOffset(D::OFFSET_LUCK, 4);
    stats.SetSpellState(9);
    stats.m_disabledButtons[5] = 1;
    stats.m_disabledSpellTypes[1] = 1;
    stats.m_memorization[2].m_count = 4;
    stats.m_cImmunitiesItemEquip.AddTail(CImmunitiesItemEquip{CResRef("SW1H01"), 5, nullptr});
    stats.m_cImmunitiesSchoolDecrementing.AddTail(CSchoolAndSecondaryDecrementing{3, 2});
    CContingency contingency;
    contingency.m_spell1 = CResRef("SPWI101");
    contingency.m_ownerEffect.m_param1 = 12;
    stats.m_contingencyList.AddTail(contingency);
    stats.m_colorEffects.AddTail(CColorEffect{});
    stats.m_persistantEffects.m_passCounter = 3;

    CDerivedStats copy;
    // The target gets a count of its own, different from the source's 3. Finding 8 after the
    // assignment shows that the operator left the target's list object in place.
    copy.m_persistantEffects.m_passCounter = 8;
    copy = stats;
    EXPECT_EQ(Marshalled(copy), Marshalled(stats));
    EXPECT_EQ(copy.GetSpellState(9), 1);
    EXPECT_EQ(copy.m_disabledButtons[5], 1);
    EXPECT_EQ(copy.m_disabledSpellTypes[1], 1);
    EXPECT_EQ(copy.m_memorization[2].m_count, 4);
    ASSERT_EQ(copy.m_cImmunitiesItemEquip.Entries().size(), 1u);
    EXPECT_EQ(copy.m_cImmunitiesItemEquip.Entries()[0].m_strRef, 5u);
    ASSERT_EQ(copy.m_contingencyList.GetCount(), 1u);
    EXPECT_EQ(copy.m_contingencyList.GetAt(0).m_spell1, CResRef("SPWI101"));
    EXPECT_EQ(copy.m_contingencyList.GetAt(0).m_ownerEffect.m_param1, 12);
    EXPECT_EQ(copy.m_colorEffects.m_entries.at(0).m_effectType, CColorEffect::NOEFFECT);
    EXPECT_EQ(copy.m_persistantEffects.m_passCounter, 8) << "the engine list keeps its own count";
    // Emptying the source after the copy tells a deep copy from a shared one: if both blocks held
    // the same entries, the copy's lists would be empty now too.
    stats.m_contingencyList.ClearAll();
    stats.m_cImmunitiesSchoolDecrementing.ClearAll();
    EXPECT_EQ(copy.m_contingencyList.GetCount(), 1u);
    EXPECT_EQ(copy.m_cImmunitiesSchoolDecrementing.m_entries.size(), 1u);
}

TEST(CDerivedStats, EachClassPartHasItsLevelField) {
    struct Case {
        unsigned char classId;
        unsigned char part;
        short field;
    };
    // The order of the parts follows the combined class: cleric/mage keeps the cleric in LEVEL1
    // and the mage in LEVEL2, while fighter/mage/cleric keeps the cleric in LEVEL3. Related parts
    // share a field, so asking a fighter/druid for its cleric level, or a cleric/ranger for its
    // fighter level, yields LEVEL2. A part the class does not contain falls back to LEVEL1.
    const Case cases[] = {
        {T::C_FIGHTER_MAGE, T::C_FIGHTER, D::OFFSET_LEVEL1},
        {T::C_FIGHTER_MAGE, T::C_MAGE, D::OFFSET_LEVEL2},
        {T::C_CLERIC_MAGE, T::C_MAGE, D::OFFSET_LEVEL2},
        {T::C_CLERIC_MAGE, T::C_CLERIC, D::OFFSET_LEVEL1},
        {T::C_FIGHTER_CLERIC, T::C_CLERIC, D::OFFSET_LEVEL2},
        {T::C_MAGE_THIEF, T::C_THIEF, D::OFFSET_LEVEL2},
        {T::C_FIGHTER_THIEF, T::C_THIEF, D::OFFSET_LEVEL2},
        {T::C_CLERIC_THIEF, T::C_THIEF, D::OFFSET_LEVEL2},
        {T::C_FIGHTER_MAGE_THIEF, T::C_MAGE, D::OFFSET_LEVEL2},
        {T::C_FIGHTER_MAGE_THIEF, T::C_THIEF, D::OFFSET_LEVEL3},
        {T::C_FIGHTER_MAGE_CLERIC, T::C_MAGE, D::OFFSET_LEVEL2},
        {T::C_FIGHTER_MAGE_CLERIC, T::C_CLERIC, D::OFFSET_LEVEL3},
        {T::C_FIGHTER_DRUID, T::C_DRUID, D::OFFSET_LEVEL2},
        {T::C_FIGHTER_DRUID, T::C_CLERIC, D::OFFSET_LEVEL2},
        {T::C_CLERIC_RANGER, T::C_RANGER, D::OFFSET_LEVEL2},
        {T::C_CLERIC_RANGER, T::C_FIGHTER, D::OFFSET_LEVEL2},
        {T::C_CLERIC_RANGER, T::C_CLERIC, D::OFFSET_LEVEL1},
        {T::C_FIGHTER_MAGE, T::C_THIEF, D::OFFSET_LEVEL1}, // outside the combination
        {T::C_MAGE, T::C_THIEF, D::OFFSET_LEVEL1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.classId) << " part " << int(c.part));
        CDerivedStats stats;
        stats.SetLevel(c.classId, c.part, 9);
        EXPECT_EQ(stats.GetAtOffset(c.field), 9);
        EXPECT_EQ(stats.GetLevel(c.classId, c.part), 9);
        unsigned short* field = nullptr;
        // GetLevelField hands back a pointer into the block itself, not to a copy, so the write of
        // 12 below has to be visible through the statistic id.
        stats.GetLevelField(c.classId, c.part, field);
        ASSERT_NE(field, nullptr);
        *field = 12;
        EXPECT_EQ(stats.GetAtOffset(c.field), 12);
    }
    CDerivedStats stats;
    // 300 is 256 + 44, so GetLevel returns 44 while the field goes on holding 300.
    stats.SetAtOffset(D::OFFSET_LEVEL1, 300);
    EXPECT_EQ(stats.GetLevel(T::C_FIGHTER, T::C_FIGHTER), 300 & 0xFF) << "the low 8 bits";
}

TEST(CDerivedStats, AverageMaximumAndKindLevels) {
    CDerivedStats stats;
    SetLevels(stats, 7, 8);
    // Averages round up: (7 + 8) / 2 = 7.5 gives 8, and below (5 + 5 + 6) / 3 = 5.33 gives 6.
    EXPECT_EQ(stats.GetAverageLevel(T::C_FIGHTER_MAGE), 8);
    EXPECT_EQ(stats.GetMaximumLevel(T::C_FIGHTER_MAGE), 8);
    EXPECT_EQ(stats.GetWarriorLevel(T::C_FIGHTER_MAGE), 7);
    EXPECT_EQ(stats.GetWizardLevel(T::C_FIGHTER_MAGE), 8);
    EXPECT_EQ(stats.GetPriestLevel(T::C_FIGHTER_MAGE), 0);
    EXPECT_EQ(stats.GetAverageLevel(T::C_FIGHTER), 7);
    EXPECT_EQ(stats.GetMaximumLevel(T::C_FIGHTER), 7);
    SetLevels(stats, 5, 5, 6);
    EXPECT_EQ(stats.GetAverageLevel(T::C_FIGHTER_MAGE_THIEF), 6);
    EXPECT_EQ(stats.GetMaximumLevel(T::C_FIGHTER_MAGE_THIEF), 6);
    EXPECT_EQ(stats.GetRogueLevel(T::C_FIGHTER_MAGE_THIEF), 6);
    SetLevels(stats, 5, 5, 5);
    EXPECT_EQ(stats.GetAverageLevel(T::C_FIGHTER_MAGE_CLERIC), 5) << "no remainder, nothing added";
    // With LEVEL1 5, LEVEL2 3 and LEVEL3 9, each answer shows which field was read. A mage/thief
    // has 5 for the mage and 3 for the thief, and the 9 must not appear for a class with two
    // parts. For a cleric/ranger the order is cleric 5, ranger 3.
    SetLevels(stats, 5, 3, 9);
    EXPECT_EQ(stats.GetClassLevel(T::C_MAGE_THIEF, 4), 3);
    EXPECT_EQ(stats.GetClassLevel(T::C_MAGE_THIEF, 2), 0);
    EXPECT_EQ(stats.GetClassLevel(T::C_MAGE_THIEF, 1), 5);
    EXPECT_EQ(stats.GetClassLevel(T::C_CLERIC_RANGER, 3), 5);
    EXPECT_EQ(stats.GetClassLevel(T::C_CLERIC_RANGER, 0), 3) << "the ranger's LEVEL2";
    EXPECT_EQ(stats.GetPriestLevel(T::C_FIGHTER_MAGE_CLERIC), 9);
    EXPECT_EQ(stats.GetRogueLevel(T::C_MONK), 5);
    EXPECT_EQ(stats.GetWarriorLevel(T::C_MONK), 5);
    EXPECT_EQ(stats.GetWizardLevel(T::C_BARD), 0);
    // Class numbers that belong to no player class, such as 0 and 99, report LEVEL1 for the kind
    // asked, where a player class without that part reports 0.
    EXPECT_EQ(stats.GetWizardLevel(0), 5);
    EXPECT_EQ(stats.GetPriestLevel(99), 5);
    // The fields are compared as unsigned, so 40000 beats 2; as signed 16-bit numbers, -25536
    // would lose. The return type is a signed 16-bit number, hence the cast of the expected value.
    SetLevels(stats, 40000 & 0xFFFF, 2);
    EXPECT_EQ(stats.GetMaximumLevel(T::C_FIGHTER_MAGE), static_cast<int16_t>(40000)) << "compared unsigned";
    SetLevels(stats, 0, 4);
    EXPECT_EQ(stats.GetAverageLevel(0), 4) << "no player class: LEVEL2 when LEVEL1 is 0";
    EXPECT_EQ(stats.GetAverageLevel(22), 4);
    EXPECT_EQ(stats.GetAverageLevel(T::C_FIGHTER), 0);
}

// The caster levels, with the casting bonuses in 8 bits and the late priest spells of rangers and
// paladins.
TEST(CDerivedStats, CasterLevelsAddTheCastingBonuses) {
    struct Case {
        unsigned char classId;
        int level1, level2, level3;
        int16_t mageBonus, clericBonus;
        int engineMode;
        int wizard, priest;
    };
    // A caster level does not drop below 1, even for a class without that kind of magic. Outside
    // engine mode 2 a ranger's priest level lags by 7 (10 gives 3) and a paladin's by 8 (10 gives
    // 2, or 5 with a bonus of 3); in mode 2 the ranger's 10 counts in full. The mage's 250 + 10 =
    // 260 keeps 8 bits and becomes 4. Classes 0 and 30 use LEVEL1 for both kinds.
    const Case cases[] = {
        {T::C_RANGER, 8, 0, 0, 0, 0, 0, 1, 1},
        {T::C_RANGER, 10, 0, 0, 0, 0, 0, 1, 3},
        {T::C_RANGER, 10, 0, 0, 0, 0, 2, 1, 10},
        {T::C_RANGER, 10, 0, 0, 0, -20, 2, 1, 1},
        {T::C_PALADIN, 10, 0, 0, 0, 0, 0, 1, 2},
        {T::C_PALADIN, 10, 0, 0, 0, 3, 0, 1, 5},
        {T::C_BARD, 6, 0, 0, 2, 0, 0, 8, 1},
        {T::C_MAGE, 250, 0, 0, 10, 0, 0, 4, 1}, // 260 in 8 bits
        {T::C_MAGE, 5, 0, 0, -1, 0, 0, 4, 1},
        {T::C_CLERIC, 9, 0, 0, 0, 2, 0, 1, 11},
        {T::C_FIGHTER_MAGE, 4, 7, 0, 1, 0, 0, 8, 1},
        {T::C_FIGHTER_CLERIC, 4, 7, 0, 0, 1, 0, 1, 8},
        {T::C_FIGHTER_DRUID, 4, 7, 0, 0, 0, 0, 1, 7},
        {T::C_FIGHTER_MAGE_CLERIC, 4, 5, 6, 0, 0, 0, 5, 6},
        {T::C_FIGHTER_MAGE_THIEF, 4, 5, 6, 0, 0, 0, 5, 1},
        {T::C_CLERIC_MAGE, 4, 5, 0, 0, 0, 0, 5, 4},
        {T::C_CLERIC_RANGER, 4, 5, 0, 0, 0, 0, 1, 4},
        {T::C_MAGE_THIEF, 4, 5, 0, 0, 0, 0, 4, 1},
        {T::C_SORCERER, 6, 0, 0, 0, 0, 0, 6, 1},
        {T::C_SHAMAN, 6, 0, 0, 0, 0, 0, 1, 6},
        {T::C_MONK, 6, 0, 0, 0, 0, 0, 1, 1},
        {0, 6, 0, 0, 0, 0, 0, 6, 6},
        {30, 6, 0, 0, 0, 0, 0, 6, 6},
    };
    // The engine mode is shared by the whole process, so it is saved here and restored after the
    // loop. EXPECT failures do not leave the function, so the restore is reached; an ASSERT inside
    // the loop could skip it and change the outcome of later tests.
    const int32_t mode = CQuorin::ENGINE_MODE;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << int(c.classId) << " level " << c.level1);
        CDerivedStats stats;
        SetLevels(stats, c.level1, c.level2, c.level3);
        stats.SetAtOffset(D::OFFSET_CASTINGLEVELBONUSMAGE, c.mageBonus);
        stats.SetAtOffset(D::OFFSET_CASTINGLEVELBONUSCLERIC, c.clericBonus);
        CQuorin::ENGINE_MODE = c.engineMode;
        EXPECT_EQ(stats.GetWizardLevelCast(c.classId), c.wizard);
        EXPECT_EQ(stats.GetPriestLevelCast(c.classId), c.priest);
    }
    CQuorin::ENGINE_MODE = mode;
    // A bard's casting level was 6 + 2 = 8 in the table above, yet its wizard level is 0:
    // GetWizardLevelCast handles the bard separately and does not simply build on GetWizardLevel.
    CDerivedStats bard;
    SetLevels(bard, 6);
    EXPECT_EQ(bard.GetWizardLevel(T::C_BARD), 0) << "a bard has no wizard part";
}

class DerivedStatsExperience : public CCharacterRulesTest {};

TEST_F(DerivedStatsExperience, ExperienceIsSharedAmongPartsOrOwnedByTheNewClass) {
    // The columns are levels and the row gives the experience each one needs, so a cleric of level
    // 4 stands at 6000. That number comes back below as the share of the class that was left
    // behind.
    Serve2DA("XPLevel", C2DAWriter("0", {"1", "2", "3", "4"}).Row("CLERIC", {"0", "1500", "3000", "6000"}).Text());
    Game();
    CDerivedStats stats;
    // An odd total shows that the division drops the remainder: 30001 / 2 is 15000 and 30001 / 3
    // is 10000.
    stats.SetAtOffset(D::OFFSET_XP, 30001);
    EXPECT_EQ(stats.GetXP(T::C_FIGHTER_MAGE, T::C_MAGE, T::C_FIGHTER_MAGE, T::C_FIGHTER_MAGE), 15000u);
    EXPECT_EQ(stats.GetXP(T::C_FIGHTER_MAGE, T::C_FIGHTER, T::C_FIGHTER_MAGE, T::C_FIGHTER_MAGE), 15000u);
    EXPECT_EQ(stats.GetXP(T::C_FIGHTER_MAGE_THIEF, T::C_THIEF, 10, 10), 10000u);
    EXPECT_EQ(stats.GetXP(T::C_FIGHTER, T::C_FIGHTER, 2, 2), 30001u);
    EXPECT_EQ(stats.GetXP(T::C_SORCERER, T::C_SORCERER, 19, 19), 30001u);
    EXPECT_EQ(stats.GetXP(30, 30, 30, 30), 30001u);
    // A cleric 4 who became a ranger: the ranger owns it all, the cleric has its level's.
    SetLevels(stats, 4, 6);
    // The last two arguments name the present and the former class. When they differ, nothing is
    // divided: the present class owns the full total, and the former one gets the table's
    // experience for its level, here LEVEL1 = 4.
    EXPECT_EQ(stats.GetXP(T::C_CLERIC_RANGER, T::C_RANGER, T::C_RANGER, T::C_CLERIC), 30001u);
    EXPECT_EQ(stats.GetXP(T::C_CLERIC_RANGER, T::C_CLERIC, T::C_RANGER, T::C_CLERIC), 6000u);
    // This is 3000000000 as an unsigned number, and half of it is 1500000000. Dividing it as
    // signed would give -647483648.
    stats.SetAtOffset(D::OFFSET_XP, -1294967296);
    EXPECT_EQ(stats.GetXP(T::C_FIGHTER_MAGE, T::C_MAGE, T::C_FIGHTER_MAGE, T::C_FIGHTER_MAGE), 1500000000u)
        << "experience is unsigned";
}

TEST(CastingTime, MentalSpeedSubtractsReplacesOrCapsByItsMode) {
    struct Case {
        int32_t mode;
        int16_t speed;
        int abilityTime;
        int expected;
    };
    // Mode 0 subtracts the speed and stops at 0, so 5 - 7 gives 0, and a negative speed slows the
    // casting: 5 + 2 = 7. Mode 1 replaces the time even when that makes it longer, 9 instead of 5.
    // Mode 2 takes the smaller of the two, so 9 leaves the 5 alone.
    const Case cases[] = {
        {0, 2, 5, 3}, {0, 7, 5, 0}, {0, -2, 5, 7}, {1, 2, 5, 2}, {1, 9, 5, 9}, {2, 2, 5, 2}, {2, 9, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.speed << " " << c.abilityTime);
        CDerivedStats stats;
        stats.m_statBlock.m_mentalSpeedMode = c.mode;
        stats.SetAtOffset(D::OFFSET_MENTALSPEED, c.speed);
        EXPECT_EQ(c.expected, stats.GetCastingTime(c.abilityTime));
    }
}
