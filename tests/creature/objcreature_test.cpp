/*
 * Checks a creature's kit mask, its lookup by handle, the statistics in force and the direction to
 * a point. The kit test serves its own KitList table before it calls Game(), while the other tests
 * build a bare CGameSprite and set its fields directly. The handle test also registers objects in
 * the global object array, which outlives the test.
 */
#include "area/cgamedoor.h"
#include "creature/objcreature.h"
#include "object/cgameobjectarray.h"

#include "CharacterTest.h"
#include "RuleTextWriters.h"

#include <gtest/gtest.h>

namespace {

class Creature : public CCharacterRulesTest {};

} // namespace

TEST_F(Creature, TheKitMaskOfFlagsAndKitListRows) {
    // The writer's first argument is the table's default value, which is why a kit past the last
    // row gets 0x11. Kit 0x4001 reads row 1 and gets its UNUSABLE cell, 0x200000.
    C2DAWriter kits("0x11", {"ROWNAME", "LOWER", "MIXED", "HELP", "ABILITIES", "PROFICIENCY", "UNUSABLE", "CLASS"});
    kits.Row("0", {"NOKIT", "0", "0", "0", "*", "0", "0x0", "0"});
    kits.Row("1", {"DUELLIST", "0", "0", "0", "*", "0", "0x00200000", "5"});
    kits.Row("2", {"SHORT", "0"});
    Serve2DA("KitList", kits.Text());
    Game();
    struct Case {
        uint32_t kit;
        uint32_t mask;
    };
    const Case cases[] = {
        {0x40, 0x40},
        {0x80000000, 0x80000000}, // the wild mage: negative
        {0, 0},
        {0x4000, 0x4000},
        {0x4001, 0x200000},
        {0x4002, 0},    // a short row: an empty cell
        {0x4003, 0x11}, // past the rows: the default value
        {0x80004001, 0x11},
    };
    for (const Case& c : cases) {
        CGameSprite sprite;
        sprite.m_baseStats.SetKit(c.kit);
        EXPECT_EQ(static_cast<uint32_t>(sprite.GetKitMask()), c.mask) << std::hex << c.kit;
    }
}

TEST(CreatureWithoutGame, KitListKitsHaveNoMaskWithoutAGameAndHandlesFindOnlyWhatTheLookupKnows) {
    CGameSprite sprite;
    // There is no table to read here, so 0x4001 gives 0, while 0x4000 is a flag and comes back as
    // it stands.
    sprite.m_baseStats.SetKit(0x4001);
    EXPECT_EQ(sprite.GetKitMask(), 0);
    sprite.m_baseStats.SetKit(0x4000);
    EXPECT_EQ(sprite.GetKitMask(), 0x4000);
    EXPECT_EQ(sprite.GetKit(), 0x4000u);

    EXPECT_EQ(CGameSprite::FindByHandle(0x10001), nullptr) << "nothing registered";
    CSpriteHandles handles;
    const int32_t handle = handles.Add(sprite);
    EXPECT_EQ(CGameSprite::FindByHandle(handle), &sprite);
    EXPECT_EQ(sprite.m_liveTypeAI.m_instance, handle);
    EXPECT_EQ(CGameSprite::FindByHandle(-1), nullptr);
    EXPECT_EQ(CGameSprite::FindByHandle(handle + 1), nullptr);

    // A live handle of an object that is no creature finds nothing either.
    CGameDoor door;
    int doorHandle = -1;
    ASSERT_EQ(CGameObjectArray::Add(&doorHandle, &door, 0), CGameObjectArray::SUCCESS);
    EXPECT_EQ(CGameSprite::FindByHandle(doorHandle), nullptr);
    // The door is a local object, so its entry must leave the array before the door goes out of
    // scope.
    CGameObjectArray::Delete(doorHandle);
}

TEST(CreatureWithoutGame, TheStatisticsInForceAreTheCopyWhileTheyAreRebuilt) {
    CGameSprite sprite;
    sprite.m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 9);
    sprite.m_tempStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 8);
    EXPECT_EQ(sprite.GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_LEVEL1), 9);
    // With the ready flag cleared, GetActiveStats turns from m_derivedStats (9) to m_tempStats
    // (8).
    sprite.m_derivedStatsReady = 0;
    EXPECT_EQ(sprite.GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_LEVEL1), 8);
}

TEST(CreatureFacing, TheDirectionToAPointFollowsTheSectorsAndScalesHeightsForTheCreature) {
    struct Case {
        CPoint from;
        CPoint to;
        int16_t direction;
    };
    // Direction 0 points to larger y, 4 to smaller x, 8 to smaller y and 12 to larger x. Two equal
    // points give 0.
    const Case cases[] = {
        {{0, 0}, {0, 10}, 0},  {{0, 0}, {0, -10}, 8}, {{0, 0}, {-100, 0}, 4},  {{0, 0}, {100, 0}, 12},
        {{0, 0}, {-27, 6}, 4}, {{0, 0}, {-27, 7}, 3}, {{0, 0}, {-10, -10}, 6}, {{0, 0}, {10, 10}, 14},
        {{0, 0}, {7, -38}, 9}, {{0, 0}, {1, 100}, 0}, {{0, 0}, {-1, -100}, 8}, {{5, 5}, {5, 5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        EXPECT_EQ(c.direction, CGameSprite::GetDirection(c.from, c.to));
    }
    // The creature's own form scales both heights by 4/3 first: (24, 38) on a sector boundary
    // becomes (24, 50), closer to the vertical.
    CGameSprite creature;
    creature.m_pos = CPoint(0, 0);
    EXPECT_EQ(14, CGameSprite::GetDirection(CPoint(0, 0), CPoint(24, 38)));
    EXPECT_EQ(15, creature.GetDirection(CPoint(24, 38)));
    // For its own position the creature keeps m_nNewDirection, where the static form gives 0.
    creature.m_nNewDirection = 11;
    EXPECT_EQ(11, creature.GetDirection(CPoint(0, 0)));
}
