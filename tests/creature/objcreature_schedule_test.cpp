// The schedule, AI and imprisonment switches of a creature and the hardest difficulty's boosts.
#include <gtest/gtest.h>

#include "SpriteWorldTest.h"

class CreatureSchedule : public CSpriteWorldTest {
  protected:
    // Moves the clock without running any update, so a test decides when the creature looks at it.
    void SetAt(uint32_t ticks) { m_game->m_worldTimer.m_gameTime = ticks; }
};

TEST_F(CreatureSchedule, TheHourIsReadHalfAnHourAhead) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    struct Case {
        uint32_t ticks;
        uint32_t schedule;
        int32_t active;
    };
    const uint32_t DAY = CTimerWorld::TIMESCALE_MSEC_PER_DAY;
    // Bit n of the schedule stands for hour n, and an hour is 4500 ticks. The hour is (ticks +
    // 2250) / 4500 modulo 24: 2249 gives 4499 / 4500 = hour 0, and 2250 gives hour 1. Near
    // midnight DAY - 2251 is still hour 23, bit 0x800000, while DAY - 2250 already wraps to hour
    // 0. Whole days drop out, as the row with five of them shows.
    const Case cases[] = {
        {0, 0x1, 1},
        {2249, 0x1, 1},
        {2250, 0x1, 0},
        {2250, 0x2, 1},
        {DAY - 2250, 0x1, 1},
        {DAY - 2251, 0x1, 0},
        {DAY - 2251, 0x800000, 1},
        {5 * DAY + 2249, 0x1, 1},
        {40000, 0xFFFFFF, 1},
        {107999, 0xFFFFFF, 1},
        {40000, 0, 0},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ticks << " ticks, schedule " << c.schedule);
        SetAt(c.ticks);
        creature->m_schedule = c.schedule;
        // Starts from the opposite value, so UpdateActive has to write in both directions and
        // cannot pass by leaving the field alone.
        creature->m_active = 1 - c.active;
        creature->UpdateActive();
        EXPECT_EQ(creature->m_active, c.active);
    }
}

TEST_F(CreatureSchedule, ImprisonmentTakesTheCreatureOffTheMapAndBack) {
    const CPoint cell(10, 10);
    CGameSprite* creature = Creature(cell);
    m_area->AddToMarkers(creature->m_id);
    // The cell must be occupied at the start, or the zero expected after the imprisonment would
    // prove nothing.
    ASSERT_NE(Dynamic(cell), 0);
    creature->SetActiveImprisonment(0);
    EXPECT_EQ(creature->m_activeImprisonment, 0);
    EXPECT_EQ(Dynamic(cell), 0);
    EXPECT_EQ(creature->m_bOnSearchMap, 0);
    // While imprisoned, the AI switch leaves the map alone.
    creature->SetActiveAI(0);
    creature->SetActiveAI(1);
    EXPECT_EQ(Dynamic(cell), 0);
    creature->SetActiveImprisonment(1);
    EXPECT_NE(Dynamic(cell), 0);
    EXPECT_EQ(creature->m_bOnSearchMap, 1);
    // Once the creature is released, the AI switch itself takes it off the map and puts it back,
    // the effect that had to stay away during the imprisonment.
    creature->SetActiveAI(0);
    EXPECT_EQ(Dynamic(cell), 0);
    creature->SetActiveAI(1);
    EXPECT_NE(Dynamic(cell), 0);
}

TEST_F(CreatureSchedule, ImprisoningACreatureInNoAreaOnlyClearsTheFlag) {
    CGameSprite* creature = Make<CGameSprite>();
    // A creature that was never placed has a null m_pArea, so the switch must set its flag without
    // reaching for a map.
    creature->SetActiveImprisonment(0);
    EXPECT_EQ(creature->m_activeImprisonment, 0);
    EXPECT_EQ(creature->m_pArea, nullptr);
    EXPECT_EQ(creature->m_bWasOnSearchMap, 0);
}

TEST_F(CreatureSchedule, TheBoostsInvertExactlyAndFollowTheAllegiance) {
    struct Case {
        uint8_t allegiance;
        int16_t hitPoints;
        int16_t boosted;
    };
    // Allegiances 2 and 6 double the hit points and add 20, so 17 becomes 54; 7 and 255 triple
    // them and add 80, so 1 becomes 83. The row with 0 hit points still gains the 20.
    const Case cases[] = {{6, 17, 17 * 2 + 20}, {7, 17, 17 * 3 + 80}, {255, 1, 83}, {2, 0, 20}};
    m_game->m_options.m_bNightmareBonusXP = 1;
    m_game->m_options.m_bNightmareBonusGold = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.allegiance));
        CGameSprite* creature = Make<CGameSprite>();
        creature->m_typeAI.m_enemyAlly = c.allegiance;
        CCreatureFileHeader& stats = creature->m_baseStats;
        stats.m_hitPoints = c.hitPoints;
        // Kept 3 apart from the current hit points, so mixing up the two fields shows after the
        // downgrade.
        stats.m_maxHitPointsBase = static_cast<int16_t>(c.hitPoints + 3);
        stats.m_xpValue = 300;
        stats.m_gold = 10;
        stats.m_thac0 = 15;
        stats.m_saveVs[2] = 12;
        stats.m_armorClass = 6;
        stats.m_armorClassEffective = 4;
        stats.m_level[0] = 3;
        stats.m_level[1] = 0;
        creature->NightmareUpgrade();
        EXPECT_EQ(stats.m_nightmareModeMarker, 1);
        EXPECT_EQ(stats.m_hitPoints, c.boosted);
        EXPECT_EQ(stats.m_xpValue, 1600u);
        EXPECT_EQ(stats.m_gold, 85u);
        EXPECT_EQ(stats.m_thac0, 10);
        EXPECT_EQ(stats.m_saveVs[2], 7);
        EXPECT_EQ(stats.m_armorClass, -5);
        EXPECT_EQ(stats.m_level[0], 15);
        EXPECT_EQ(stats.m_level[1], 0);
        // Going back has to undo the addition before the multiplication: (54 - 20) / 2 = 17 in the
        // first row, (131 - 80) / 3 = 17 in the second.
        creature->NightmareDowngrade();
        EXPECT_EQ(stats.m_nightmareModeMarker, 0);
        EXPECT_EQ(stats.m_hitPoints, c.hitPoints);
        EXPECT_EQ(stats.m_maxHitPointsBase, c.hitPoints + 3);
        EXPECT_EQ(stats.m_xpValue, 300u);
        EXPECT_EQ(stats.m_gold, 10u);
        EXPECT_EQ(stats.m_thac0, 15);
        EXPECT_EQ(stats.m_saveVs[2], 12);
        EXPECT_EQ(stats.m_armorClass, 6);
        EXPECT_EQ(stats.m_armorClassEffective, 4);
        EXPECT_EQ(stats.m_level[0], 3);
    }
}

TEST_F(CreatureSchedule, NothingEarnsNoBonusAndTheOptionsGateTheBonuses) {
    struct Case {
        uint32_t xpOption, goldOption, xp, gold, xpAfter, goldAfter;
    };
    // The first row has both options on but nothing to earn from, and 0 stays 0, so the bonus is
    // not a flat addition. The last two rows switch on one option each and show that it leaves the
    // other field alone: 300 becomes 1600, or 10 becomes 85.
    const Case cases[] = {
        {1, 1, 0, 0, 0, 0},
        {0, 0, 300, 10, 300, 10},
        {1, 0, 300, 10, 1600, 10},
        {0, 1, 300, 10, 300, 85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xpOption << c.goldOption << " " << c.xp << " " << c.gold);
        m_game->m_options.m_bNightmareBonusXP = c.xpOption;
        m_game->m_options.m_bNightmareBonusGold = c.goldOption;
        CGameSprite* creature = Make<CGameSprite>();
        creature->m_baseStats.m_xpValue = c.xp;
        creature->m_baseStats.m_gold = c.gold;
        creature->NightmareUpgrade();
        EXPECT_EQ(creature->m_baseStats.m_xpValue, c.xpAfter);
        EXPECT_EQ(creature->m_baseStats.m_gold, c.goldAfter);
    }
}

TEST_F(CreatureSchedule, ThePlayerControlsPartyMembersPuppetsAndAllies) {
    CGameSprite* member = Creature(CPoint(10, 10));
    CGameSprite* ally = Creature(CPoint(20, 10));
    CGameSprite* puppet = Creature(CPoint(30, 10));
    CGameSprite* stranger = Creature(CPoint(40, 10));
    JoinParty(member);
    m_game->AddCharacterToAllies(ally->m_id);
    puppet->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID, member->m_id);
    // -1 names no puppet master, which leaves the party and the ally list as the grounds for the
    // member and the ally, and none for the stranger.
    stranger->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID, -1);
    ally->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID, -1);
    member->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID, -1);
    EXPECT_TRUE(member->ControlledByPlayer());
    EXPECT_TRUE(ally->ControlledByPlayer());
    EXPECT_TRUE(puppet->ControlledByPlayer());
    EXPECT_FALSE(stranger->ControlledByPlayer());
}
