// The effect-animation priority table: its built-in names, the hash the slots come from, in-place
// replacement and doubling when full.
#include "game/cvvchash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VVCHash, TheBuiltInNamesCarryTheirPriorityAndWordsAndOthersNone) {
    CVVCHash table;
    EXPECT_EQ(table.GetSlotCount(), 100);
    struct Case {
        const char* name;
        uint16_t priority;
        uint32_t renderType;
        uint32_t renderMask;
    };
    const Case cases[] = {{"SPFIRESR", 15, 0, 1},
                          {"SPCONFUS", 5, 4, 0},
                          {"SPGLBBLD", 15, 0, 16},
                          {"SPARM2", 5, 8, 0},
                          {"SPFIRESA", 14, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CVVCHashEntry* entry = table.FindKey(CResRef(c.name));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_priority, c.priority);
        EXPECT_EQ(entry->m_renderType, c.renderType);
        EXPECT_EQ(entry->m_renderMask, c.renderMask);
        EXPECT_EQ(table.GetPriority(CResRef(c.name)), c.priority);
    }
    EXPECT_EQ(table.FindKey(CResRef("SPUNKNWN")), nullptr);
    EXPECT_EQ(table.GetPriority(CResRef("SPUNKNWN")), CVVCHash::DEFAULT_PRIORITY);
}

// (c mod 47) x 2, 3, 5 ... 19 over signed characters, the product of the values mod N added last.
TEST(VVCHash, TheStartSlotFollowsTheNameHash) {
    CVVCHash table;
    // "AB": v0 = 65 % 47 * 2 = 36, v1 = 66 % 47 * 3 = 57; h = 36 + 57 + 36 * (57 % 100).
    EXPECT_EQ(table.Hash(CResRef("AB")), (36u + 57u + 36u * 57u) % 100u);
    EXPECT_EQ(table.Hash(CResRef("")), 1u);
    // A character above 127 is negative before the modulo: -56 becomes 4294967240 % 47 = 33,
    // not 200 % 47 = 12.
    const unsigned char high[8] = {0xC8, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(table.Hash(CResRef(high)), (66u + 66u) % 100u);
    // Only the first eight characters count (the name holds no more).
    EXPECT_EQ(table.Hash(CResRef("ABCDEFGH")), table.Hash(CResRef("ABCDEFGHIJ")));
}

TEST(VVCHash, APresentNameIsReplacedInPlaceAndA101stNameDoublesTheTable) {
    CVVCHash table;
    CVVCHashEntry entry;
    entry.m_resRef = CResRef("spconfus");
    entry.m_priority = 9;
    entry.m_renderMask = 0x20;
    EXPECT_EQ(table.AddKey(entry), 1);
    EXPECT_EQ(table.GetPriority(CResRef("SPCONFUS")), 9) << "stored upper-cased";
    EXPECT_EQ(table.FindKey(CResRef("SPCONFUS"))->m_renderMask, 0x20u);
    CVVCHashEntry empty;
    EXPECT_EQ(table.AddKey(empty), 0);

    // 19 built-in names and 81 more fill the 100 slots; the 101st doubles them.
    for (int i = 0; i < 81; ++i) {
        CVVCHashEntry more;
        more.m_resRef = CResRef(("X" + std::to_string(i)).c_str());
        more.m_priority = static_cast<uint16_t>(i);
        ASSERT_EQ(table.AddKey(more), 1) << i;
    }
    EXPECT_EQ(table.GetSlotCount(), 100);
    CVVCHashEntry last;
    last.m_resRef = CResRef("LAST");
    last.m_priority = 3;
    EXPECT_EQ(table.AddKey(last), 0) << "the table was full";
    EXPECT_EQ(table.GetSlotCount(), 200);
    EXPECT_EQ(table.GetPriority(CResRef("LAST")), 3);
    EXPECT_EQ(table.GetPriority(CResRef("X80")), 80) << "the old names moved along";
    EXPECT_EQ(table.GetPriority(CResRef("SPFIRESR")), 15);

    table.ClearAll();
    EXPECT_EQ(table.GetSlotCount(), 200);
    EXPECT_EQ(table.FindKey(CResRef("LAST")), nullptr);
    EXPECT_EQ(table.GetPriority(CResRef("SPCONFUS")), 5) << "built in again";
}

} // namespace
