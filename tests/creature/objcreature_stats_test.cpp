#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include "WorldTest.h"
#include "creature/citem.h"

namespace {

class CreatureActions : public CWorldTest {};

} // namespace

// Each statistic id writes its own base field at its width; the statistics in force follow.
TEST_F(CreatureActions, SetAtOffsetWritesTheBaseFieldOfTheStatistic) {
    CGameSprite* creature = Make<CGameSprite>();
    struct Case {
        uint32_t stat;
        uint32_t value;
        uint32_t mode;
        int32_t read; // GetAtOffset afterwards
    };
    const Case cases[] = {
        {1, 40, 0, 40},          {1, 5, 1, 45},               // replace, then add
        {42, 300, 0, 25},        {36, 18, 0, 18},             // 44, the low byte, bounded by the rebuild
        {43, 123456, 0, 123456}, {45, 0xFFFFFFFF, 1, 0xFFFF}, // 32-bit fields; gold 0x10000 - 1
        {48, 12, 0, 12},         {68, 9, 0, 9},
        {69, 3, 0, 3},           {34, 7, 0, 7},
        {7, 0xFE, 0, -2}, // THAC0 is a signed byte
    };
    creature->m_baseStats.m_gold = 0x10000;
    for (const Case& c : cases) {
        EXPECT_EQ(creature->SetAtOffset(c.stat, c.value, c.mode), CGameAIBase::ACTION_DONE) << c.stat;
        EXPECT_EQ(creature->GetActiveStats().GetAtOffset(static_cast<int16_t>(c.stat)), c.read) << c.stat;
    }
    EXPECT_EQ(creature->m_baseStats.m_CHR, 300 & 0xFF) << "the file keeps the low byte";
    // Statistic 2 writes the natural armour class, not the field statistic 2 loads from.
    creature->m_baseStats.m_armorClassEffective = 6;
    creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_ARMORCLASS, 6);
    EXPECT_EQ(creature->SetAtOffset(2, 3, 0), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(creature->m_baseStats.m_armorClass, 3);
    EXPECT_EQ(creature->m_baseStats.m_armorClassEffective, 6);
    EXPECT_EQ(creature->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_ARMORCLASS), 6);
    // Statistic 55 writes a byte no rule reads.
    EXPECT_EQ(creature->SetAtOffset(55, 4, 0), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(creature->m_baseStats.m_turnUndeadLevel, 4);
}

TEST_F(CreatureActions, SetAtOffsetRefusesIdsOutsideItsTable) {
    CGameSprite* creature = Make<CGameSprite>();
    const CCreatureFileHeader before = creature->m_baseStats;
    for (uint32_t stat : {0u, 50u, 56u, 70u, 135u, 202u, 203u, 0xFFFFFFFFu})
        EXPECT_EQ(creature->SetAtOffset(stat, 9, 0), CGameAIBase::ACTION_ERROR) << stat;
    EXPECT_EQ(memcmp(&before, &creature->m_baseStats, sizeof before), 0);
}

TEST_F(CreatureActions, FindItemPersonalSkipsMatchesAndFiltersBySlot) {
    CGameSprite* creature = Make<CGameSprite>();
    ServeItem("RING01");
    for (int16_t slot : {2, 20, 35})
        creature->m_equipment.m_items[slot] = new CItem(CResRef("RING01"), 1, 0, 0, 0, 0);
    creature->m_equipment.m_selectedWeapon = 35;
    EXPECT_EQ(creature->FindItemPersonal("ring01", 0, 0, 0), 2);
    EXPECT_EQ(creature->FindItemPersonal("RING01", 1, 0, 0), 20);
    EXPECT_EQ(creature->FindItemPersonal("RING01", 3, 0, 0), -1);
    EXPECT_EQ(creature->FindItemPersonal("RING01", 1, 1, 0), 35); // the inventory slot does not count
    // The selected-weapon filter passes over weapon slots but the selected one, nothing else.
    EXPECT_EQ(creature->FindItemPersonal("RING01", 2, 0, 1), 35);
    creature->m_equipment.m_selectedWeapon = 36;
    EXPECT_EQ(creature->FindItemPersonal("RING01", 0, 0, 1), 2);
    EXPECT_EQ(creature->FindItemPersonal("RING01", 2, 0, 1), -1);
    EXPECT_EQ(creature->FindItemPersonal("RING02", 0, 0, 0), -1);
}

TEST_F(CreatureActions, OnlyADeadCreatureOutsideAnyAreaIsDoneDying) {
    CGameSprite* placed = Make<CGameSprite>(CPoint(10, 10));
    CGameSprite* loose = Make<CGameSprite>();
    EXPECT_EQ(loose->IsDeadOutsideArea(), 0);
    placed->m_generalState = CGameSprite::STATE_DEAD;
    loose->m_generalState = CGameSprite::STATE_DEAD;
    EXPECT_EQ(placed->IsDeadOutsideArea(), 0);
    EXPECT_EQ(loose->IsDeadOutsideArea(), 1);
}
