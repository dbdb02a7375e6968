// Rest encounters: the hourly rolls, the scaled limits, the choice of creatures and their power.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CreatureWriter.h"
#include "ScriptedAreaRandom.h"
#include "WorldTest.h"
#include "creature/objcreature.h"
#include "net/cmessagetext.h"

using areatest::Script;

// SetUp builds an encounter that is certain to happen: chance 100, one creature of power 10, and a
// budget of 10 from one level 10 member at difficulty 1. A test changes the fields it cares about,
// calls CheckRestEncounter and reads the creatures back through Made.
class RestEncounter : public CWorldTest {
  protected:
    const CPoint LEADER = CPoint(800, 600);

    void SetUp() override {
        CWorldTest::SetUp();
        ServeItem("FIST");
        ExploreArea(true);
        CAreaFileRestEncounter& rest = m_area->m_restEncounter;
        rest = CAreaFileRestEncounter{};
        rest.m_enabled = 1;
        rest.m_creatureCount = 1;
        rest.m_maximum = 1;
        rest.m_difficulty = 1;
        rest.m_probabilityDay = 100;
        rest.m_probabilityNight = 100;
        rest.m_strings[0] = 4242;
        Name(0, "RESTC");
        Creature("RESTC", 10);
        Party(1, 10);
        Script({0});
        m_game->m_worldTimer.m_gameTime = 40000; // day
    }
    void TearDown() override {
        // RANDOM is static and outlives the fixture, so draws left in it would reach the next
        // test.
        CGameArea::RANDOM = nullptr;
        CWorldTest::TearDown();
    }

    // Clears the full eight bytes first, so that a shorter name leaves no tail of a longer one;
    // name must not exceed eight characters or it would run past its entry.
    void Name(int entry, const char* name) {
        std::memset(m_area->m_restEncounter.m_creatures[entry], 0, 8);
        std::memcpy(m_area->m_restEncounter.m_creatures[entry], name, std::strlen(name));
    }
    // Serves a creature file of that experience.
    static void Creature(const char* name, uint32_t xp) {
        CCreatureWriter writer;
        writer.m_header.m_stats.m_hitPoints = 10;
        writer.m_header.m_stats.m_xp = xp;
        const std::vector<uint8_t> image = writer.Build();
        Serve(name, 1009, std::string(image.begin(), image.end()));
    }
    // members party members of that level, the first standing at LEADER.
    void Party(int members, uint8_t level) {
        // Slots are filled from 0 and replace the id held there; a second call therefore changes
        // who counts as the party, while the earlier sprite stays in the area.
        for (int slot = 0; slot < members; ++slot) {
            CCreatureWriter writer;
            writer.m_header.m_stats.m_hitPoints = 10;
            writer.m_header.m_stats.m_level[0] = level;
            writer.m_header.m_identity.m_class = CAIObjectType::C_FIGHTER;
            const std::vector<uint8_t> image = writer.Build();
            const CPoint at(LEADER.x + 20 * slot, LEADER.y);
            auto* member = new CGameSprite(image.data(), static_cast<int>(image.size()), 0, 0xFFFFFFFF, 0, 0,
                                           0x7FFFFFFF, at, 0, 0);
            member->AddToArea(m_area, at, 0, CGameObject::LIST_FRONT);
            m_game->m_characterFixedOrder[slot] = member->m_id;
        }
        m_area->SortLists();
    }
    std::vector<CGameSprite*> Made() const {
        std::vector<CGameSprite*> made;
        // m_lastRestCreatures holds the ids from the latest check and not those of earlier ones,
        // so call this right after the check it is about.
        for (int32_t id : m_area->m_lastRestCreatures)
            made.push_back(CGameSprite::FindByHandle(id));
        return made;
    }
};

// With the flag the percent moves by that share of itself: 60 at -50 loses 30, 20 at 50 gains 10,
// and 80 at 50 would reach 120 before the limit.
TEST_F(RestEncounter, ProbabilitiesScaleByDifficultyWithinOneToHundred) {
    struct Case {
        uint16_t flags;
        int difficulty;
        int percent;
        int expected;
    } cases[] = {
        {0, -50, 80, 80},                                    // unscaled without the flag
        {CGameArea::REST_FLAG_SCALE_PROBABILITY, -50, 1, 1}, // never below 1
        {CGameArea::REST_FLAG_SCALE_PROBABILITY, -50, 60, 30},
        {CGameArea::REST_FLAG_SCALE_PROBABILITY, 50, 80, 100}, // held at 100
        {CGameArea::REST_FLAG_SCALE_PROBABILITY, 50, 20, 30},
    };
    for (const Case& c : cases) {
        m_area->m_restEncounter.m_flags = c.flags;
        m_game->m_options.m_nDifficultyMultiplier = c.difficulty;
        EXPECT_EQ(m_area->GetRestEncounterProbability(c.percent), c.expected) << c.percent << " at " << c.difficulty;
    }
}

TEST_F(RestEncounter, MaximumAndBudgetScaleWithTheLimitsFlag) {
    CAreaFileRestEncounter& rest = m_area->m_restEncounter;
    rest.m_flags = CGameArea::REST_FLAG_SCALE_LIMITS | CGameArea::REST_FLAG_NO_NIGHTMARE_EXTRA;
    rest.m_maximum = 1;
    rest.m_difficulty = 3;
    m_game->m_options.m_nDifficultyMultiplier = -50;
    EXPECT_EQ(m_area->GetRestEncounterMaximum(), 1); // at least 1
    // The budget is level sum times difficulty, then scaled: 10 * 3 = 30, and -50 percent leaves
    // 15.
    EXPECT_EQ(m_area->GetRestEncounterDifficulty(10), 15);
    m_game->m_options.m_nDifficultyMultiplier = 100;
    rest.m_maximum = 4;
    EXPECT_EQ(m_area->GetRestEncounterMaximum(), 8);
    m_game->m_options.m_bNightmareMode = 1;
    // 4 at +100 percent is 8, and nightmare mode adds nothing while REST_FLAG_NO_NIGHTMARE_EXTRA
    // is set.
    EXPECT_EQ(m_area->GetRestEncounterMaximum(), 8);
    // Dropping both flags also ends the scaling, so the next result is 4 + 1 and not 8 + 1.
    rest.m_flags = 0;
    EXPECT_EQ(m_area->GetRestEncounterMaximum(), 5); // nightmare brings one more
}

TEST_F(RestEncounter, CertainChancesInterruptInTheFirstHourAndAboveHundredLoseHundred) {
    struct Case {
        uint16_t stored;
        uint16_t after;
    } cases[] = {{100, 100}, {150, 50}, {250, 150}};
    for (const Case& c : cases) {
        m_area->m_restEncounter.m_probabilityDay = c.stored;
        // A roll interrupts when it is below the chance; 99 is still below 100, so a chance of 100
        // cannot miss.
        Script({0x7FFF}); // the highest roll, 99
        int ticks = -1;
        EXPECT_EQ(m_area->CheckRestEncounter(ticks), 1) << c.stored;
        EXPECT_GE(ticks, 0);
        EXPECT_LT(ticks, 4500); // within the first hour
        EXPECT_EQ(m_area->m_restEncounter.m_probabilityDay, c.after) << c.stored;
    }
}

TEST_F(RestEncounter, AnHourIsDayOrNightByItsStartingTick) {
    struct Case {
        uint32_t start;
        int interrupted;
        int hour;
    } cases[] = {
        {26999, 1, 1}, // night first; the next hour starts in the day
        {27000, 1, 0},
        {99000, 0, 0}, // eight hours of night
    };
    m_area->m_restEncounter.m_probabilityDay = 100;
    // The scripted roll of 0 is not below 0, so a night hour passes even on the lowest draw.
    m_area->m_restEncounter.m_probabilityNight = 0;
    // An hour is 4500 ticks. From 26999 the first hour starts at night with chance 0 and the
    // second at 31499, by day with chance 100. From 99000 the eighth hour starts at 130500, which
    // is 22500 in a day of 108000 ticks and so before 27000.
    for (const Case& c : cases) {
        m_game->m_worldTimer.m_gameTime = c.start;
        Script({0});
        int ticks = -1;
        EXPECT_EQ(m_area->CheckRestEncounter(ticks), c.interrupted) << c.start;
        if (c.interrupted != 0)
            EXPECT_EQ(ticks / 4500, c.hour) << c.start;
        else
            EXPECT_EQ(ticks, 0);
    }
}

TEST_F(RestEncounter, NothingInterruptsWhenDisabledOrWithoutCreatures) {
    int ticks = -1;
    m_area->m_restEncounter.m_enabled = 0;
    EXPECT_EQ(m_area->CheckRestEncounter(ticks), 0);
    EXPECT_EQ(ticks, 0);
    m_area->m_restEncounter.m_enabled = 1;
    // No creature may appear, so the check reports no interruption, yet the stored chance of 150
    // drops by 100.
    m_area->m_restEncounter.m_maximum = 0;
    m_area->m_restEncounter.m_probabilityDay = 150;
    EXPECT_EQ(m_area->CheckRestEncounter(ticks), 0);
    EXPECT_EQ(m_area->m_restEncounter.m_probabilityDay, 50); // the roll still counted
}

TEST_F(RestEncounter, WeightedChoiceWithZeroWeightsTakesTheLastEntryInUse) {
    CAreaFileRestEncounter& rest = m_area->m_restEncounter;
    rest.m_creatureCount = 3;
    Script({0x4000});
    // With a weight total of 0 the draw has no say: the last of the three entries, index 2, is
    // taken.
    EXPECT_EQ(m_area->GetRestEncounterCreatureType(0), 2);
    rest.m_weights[0] = 1;
    rest.m_weights[1] = 2;
    rest.m_weights[2] = 1;
    // The argument 4 is the sum of the weights, and a draw maps to draw * 4 / 0x8000. 0x2000 gives
    // 1 and 0x5FFF gives 2, both within entry 1, which covers 1 and 2; 0x6000 gives 3, the value
    // that belongs to entry 2.
    struct Case {
        int draw;
        int entry;
    } cases[] = {{0, 0}, {0x2000, 1}, {0x5FFF, 1}, {0x6000, 2}, {0x7FFF, 2}};
    for (const Case& c : cases) {
        Script({c.draw});
        EXPECT_EQ(m_area->GetRestEncounterCreatureType(4), c.entry) << c.draw;
    }
    // More entries than the section holds are held to its ten.
    rest.m_creatureCount = 200;
    std::fill(std::begin(rest.m_weights), std::end(rest.m_weights), uint8_t{0});
    Script({0});
    EXPECT_EQ(m_area->GetRestEncounterCreatureType(0), 9);
}

TEST_F(RestEncounter, TheFirstCreatureStaysWhateverItsPowerAndTheNextOneOverTheBudgetGoes) {
    Creature("STRONG", 1000);
    Name(0, "STRONG");
    m_area->m_restEncounter.m_maximum = 5;
    int ticks = 0;
    ASSERT_EQ(m_area->CheckRestEncounter(ticks), 1);
    // The budget is 10 * 1 = 10. The first creature costs 1000 and still stays; the second is
    // refused, which ends the choice well short of the maximum of 5.
    EXPECT_EQ(Made().size(), 1u);
}

TEST_F(RestEncounter, APartyLevelSumOverTwoHundredFiftyFiveWraps) {
    // Six members of level 50 give 300, kept as 44: creatures of 10 each fit four times.
    for (int slot = 0; slot < 6; ++slot)
        m_game->m_characterFixedOrder[slot] = -1;
    Party(6, 50);
    // High enough that the budget decides: four creatures take 40 of 44, a fifth would need 50.
    m_area->m_restEncounter.m_maximum = 10;
    int ticks = 0;
    ASSERT_EQ(m_area->CheckRestEncounter(ticks), 1);
    EXPECT_EQ(Made().size(), 4u);
}

TEST_F(RestEncounter, CreaturesStandOnOpenGroundFacingTheLeaderAndTheTextIsLogged) {
    m_area->m_restEncounter.m_maximum = 3;
    // A level sum of 30 pays for exactly three creatures of 10, so a total equal to the budget
    // still fits.
    Party(1, 30);
    int ticks = 0;
    ASSERT_EQ(m_area->CheckRestEncounter(ticks), 1);
    const std::vector<CGameSprite*> made = Made();
    ASSERT_EQ(made.size(), 3u);
    for (CGameSprite* creature : made) {
        ASSERT_NE(creature, nullptr);
        EXPECT_EQ(creature->m_pArea, m_area);
        EXPECT_EQ(creature->m_nDirection, creature->GetDirection(LEADER));
        EXPECT_EQ(creature->m_spawnedMarker, 1);
        EXPECT_EQ(creature->m_removalTime, m_game->m_worldTimer.m_gameTime + 36000);
    }
    EXPECT_NE(m_area->m_restEncounter.m_flags & CGameArea::REST_FLAG_HAPPENED, 0);
    const std::vector<CMessageDisplayTextRef*> texts = Queued<CMessageDisplayTextRef>();
    // Three creatures arrive, but the text is shown once; it is m_strings[0], which belongs to the
    // chosen entry 0.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->m_textRef, 4242);
    EXPECT_EQ(texts[0]->m_textColor, CGameArea::REST_TEXT_COLOR);
    EXPECT_EQ(CGameArea::REST_TEXT_COLOR, 0x590A5u);
}

TEST_F(RestEncounter, OnceOnlyEncountersSwitchThemselvesOffAndNeverExpire) {
    m_area->m_restEncounter.m_flags = CGameArea::REST_FLAG_ONCE;
    int ticks = 0;
    ASSERT_EQ(m_area->CheckRestEncounter(ticks), 1);
    EXPECT_EQ(m_area->m_restEncounter.m_enabled, 0);
    ASSERT_EQ(Made().size(), 1u);
    EXPECT_EQ(Made()[0]->m_removalTime, 0xFFFFFFFFu);
    EXPECT_EQ(m_area->CheckRestEncounter(ticks), 0);
}

TEST_F(RestEncounter, AChoiceThatNeverFallsBackToTheFirstEntryStillEnds) {
    // Every step chooses anew by weight, the first entry has weight 0 and the second is too strong
    // for the budget: without a bound the steps would never end.
    CAreaFileRestEncounter& rest = m_area->m_restEncounter;
    rest.m_flags = CGameArea::REST_FLAG_WEIGHTED | CGameArea::REST_FLAG_CHOOSE_EACH;
    rest.m_creatureCount = 2;
    rest.m_weights[0] = 0;
    rest.m_weights[1] = 1;
    rest.m_maximum = 3;
    Creature("STRONG", 1000);
    Name(1, "STRONG");
    int ticks = 0;
    // The check reports an interruption even though no creature could be afforded, so a result of
    // 1 does not mean that somebody was made.
    EXPECT_EQ(m_area->CheckRestEncounter(ticks), 1);
    EXPECT_TRUE(Made().empty());
}

TEST_F(RestEncounter, SpawnGroupsBringTheirMembersAndAddTheirPower) {
    // A group is a row, as the spawn points read the table: its difficulty, then its members
    // up to "*".
    Serve2DA("SPAWNGRP",
             "2DA V1.0\n*\n      Difficulty 1     2     3     4\nRDGOB 5          RESTC RESTC *     RESTC\n");
    m_game->m_ruleTables.m_spawnGroup.Load(CResRef("SPAWNGRP"));
    Name(0, "RDGOB");
    m_area->m_restEncounter.m_maximum = 1; // members pass the maximum one by one
    int ticks = 0;
    ASSERT_EQ(m_area->CheckRestEncounter(ticks), 1);
    // The row reads RESTC, RESTC, then *; the RESTC after the * is not reached, so two creatures
    // come although the maximum is 1.
    EXPECT_EQ(Made().size(), 2u);
    // A name that begins with RD but names no group is a creature file.
    Name(0, "RDNONE");
    Creature("RDNONE", 1);
    m_area->m_restEncounter.m_enabled = 1;
    ASSERT_EQ(m_area->CheckRestEncounter(ticks), 1);
    EXPECT_EQ(Made().size(), 1u);
}
