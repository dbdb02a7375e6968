// Spawn points: the schedule, the range, the growing interval, the budget, the maximum, the
// spawn groups, the cooldown and the bounded choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CreatureWriter.h"
#include "ScriptedAreaRandom.h"
#include "WorldTest.h"
#include "area/cgamespawning.h"
#include "creature/objcreature.h"

namespace {

using areatest::Script;

// The top of the 15-bit range of draws. A draw is scaled to the size of the choice: 100 * 32767 /
// 32768 gives a roll of 99, two entries give entry 1 and ten give entry 9.
constexpr int LAST_DRAW = 0x7FFF;

} // namespace

// Builds a spawn point from m_record, which a test changes before it calls Build. The defaults let
// a check pass as far as the point itself goes: enabled, out of sight, scheduled at all hours,
// chance 100. What is left to supply is someone in range, whom Member adds. Made then lists what
// was spawned.
class SpawnPoint : public CWorldTest {
  protected:
    const CPoint POINT = CPoint(800, 600);
    // An hour is 4500 ticks, so 40000 is 8.9 hours and falls in hour slot 9, from 08:30 to 09:29.
    static constexpr uint32_t DAY = 40000; // hour 9, by day

    void SetUp() override {
        CWorldTest::SetUp();
        ServeItem("FIST");
        ExploreArea(false);
        Creature("SPWNA", 10);
        Creature("SPWNB", 10);
        // Clearing the record also ends the names, which are copied without a terminator.
        m_record = CAreaFileRandomMonsterSpawningPoint{};
        std::memcpy(m_record.m_scriptName, "Spawn 1", 7);
        m_record.m_posX = static_cast<uint16_t>(POINT.x);
        m_record.m_posY = static_cast<uint16_t>(POINT.y);
        Name(0, "SPWNA");
        Name(1, "SPWNB");
        m_record.m_creatureCount = 2;
        // The budget is levels times difficulty over 100: 10 levels give 10 here, which one
        // creature of 10 experience uses up.
        m_record.m_difficulty = 100;
        // In seconds; at 15 ticks a second the first period is 300 ticks.
        m_record.m_checkPeriod = 20;
        m_record.m_maximum = 10;
        m_record.m_enabled = 1;
        m_record.m_schedule = 0xFFFFFF;
        m_record.m_probabilityDay = 100;
        m_record.m_probabilityNight = 100;
        m_record.m_removalTime = 1000;
        m_game->m_worldTimer.m_gameTime = DAY;
        Script({0});
    }
    void TearDown() override {
        // RANDOM is static, so a source left in it would carry over into the next test.
        CGameArea::RANDOM = nullptr;
        CWorldTest::TearDown();
    }

    // All 8 bytes are cleared first, so that a shorter name keeps no tail of the one before. The
    // name may have at most 8 characters.
    void Name(int entry, const char* name) {
        std::memset(m_record.m_creatures[entry], 0, 8);
        std::memcpy(m_record.m_creatures[entry], name, std::strlen(name));
    }
    // The experience is what a spawn counts against its budget. A test may serve the same name
    // again with another value.
    static void Creature(const char* name, uint32_t xp) {
        CCreatureWriter writer;
        writer.m_header.m_stats.m_hitPoints = 10;
        writer.m_header.m_stats.m_xp = xp;
        const std::vector<uint8_t> image = writer.Build();
        Serve(name, 1009, std::string(image.begin(), image.end()));
    }
    // A party member of that level at the point.
    CGameSprite* Member(int slot, uint8_t level, const CPoint& at) {
        CCreatureWriter writer;
        writer.m_header.m_stats.m_hitPoints = 10;
        writer.m_header.m_stats.m_level[0] = level;
        writer.m_header.m_identity.m_class = CAIObjectType::C_FIGHTER;
        const std::vector<uint8_t> image = writer.Build();
        auto* member =
            new CGameSprite(image.data(), static_cast<int>(image.size()), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, at, 0, 0);
        member->AddToArea(m_area, at, 0, CGameObject::LIST_FRONT);
        // The id in this slot makes the creature a party member. Writing -1 here takes it out of
        // the party again, though it still stands in the area.
        m_game->m_characterFixedOrder[slot] = member->m_id;
        m_area->SortLists();
        return member;
    }
    CGameSpawning* Build() { return new CGameSpawning(m_area, &m_record); }

    // The resource names of the creatures the spawn points made, in the area.
    std::vector<std::string> Made() {
        // Sorted first, so that creatures spawned a moment ago are in the lists read below. The
        // names come in list order, which need not be the order of creation.
        m_area->SortLists();
        std::vector<std::string> made;
        for (const CList<int32_t, int32_t>* list : {&m_area->m_lVertSortFront, &m_area->m_lVertSortBack}) {
            POSITION pos = list->GetHeadPosition();
            while (pos != nullptr) {
                const CGameSprite* creature = CGameSprite::FindByHandle(list->GetNext(pos));
                // The marker leaves out the party members, which stand in the area too.
                if (creature != nullptr && creature->m_spawnedMarker == 1)
                    made.emplace_back(static_cast<const char*>(creature->m_resRef.GetResRefStr()));
            }
        }
        return made;
    }
    // Runs the point's check on a tick that is its own for its current interval.
    void CheckOnItsTick(CGameSpawning* point) {
        const uint32_t period = 15u * point->m_header.m_checkPeriod;
        // Rounds DAY down to a whole period and adds the id's remainder, so that time and id agree
        // modulo the period. With a period of 300 and an id of 7 that is 39900 + 7 = 39907. A
        // period longer than DAY rounds it to 0 and leaves the remainder alone.
        m_game->m_worldTimer.m_gameTime = DAY / period * period + static_cast<uint32_t>(point->m_id) % period;
        // The answer is false whether or not the check spawns, so the tests read the waiting flag
        // or the interval instead.
        EXPECT_FALSE(point->DoAIUpdate(1, point->m_id));
    }

    CAreaFileRandomMonsterSpawningPoint m_record;
};

TEST_F(SpawnPoint, TheScheduleBitOfAnHourIsTheHourBeforeIt) {
    // The times lie on both sides of the slot edges. A day is 108000 ticks, so the last case is
    // 01:30 on the second day.
    struct Case {
        uint32_t schedule;
        uint32_t time;
        bool scheduled;
    } cases[] = {
        {0x000001, 2250, true},    // 00:30 is hour slot 1, bit 0
        {0x000001, 6749, true},    // 01:29
        {0x000001, 2249, false},   // 00:29 belongs to bit 23
        {0x000001, 6750, false},   // 01:30 belongs to bit 1
        {0x800000, 0, true},       // midnight
        {0x800000, 107000, true},  // 23:46
        {0x800000, 103499, false}, // 23:59 of the day before the slot turns
        {0x000002, 108000 + 6750, true},
    };
    CGameSpawning* point = Build();
    for (const Case& c : cases) {
        // The time is an argument, so one point serves all the cases and the game clock plays no
        // part. The slot is the nearest hour: (6749 + 2250) / 4500 is 1, which is bit 0, while
        // 6750 gives 2 and bit 1.
        point->m_header.m_schedule = c.schedule;
        EXPECT_EQ(point->IsScheduled(c.time), c.scheduled) << std::hex << c.schedule << " at " << std::dec << c.time;
    }
}

// The vertical distance counts 4/3: 600 down equals 800 and is just out, while (-500, -400) counts
// as 500 and 533, about 731 away, and is in.
TEST_F(SpawnPoint, APartyMemberIsNearWithinEightHundredPixelsStretchedUpright) {
    struct Case {
        int dx, dy;
        bool spawns;
    } cases[] = {{799, 0, true}, {800, 0, false}, {0, 599, true}, {0, 600, false}, {-500, -400, true}};
    for (const Case& c : cases) {
        m_game->m_characterFixedOrder[0] = -1;
        CGameSpawning* point = Build();
        Member(0, 10, CPoint(POINT.x + c.dx, POINT.y + c.dy));
        CheckOnItsTick(point);
        // A spawn sets this flag, which makes it the sign that someone was found in range.
        EXPECT_EQ((point->m_header.m_flags & CGameSpawning::FLAG_WAITING) != 0, c.spawns) << c.dx << ", " << c.dy;
        point->RemoveFromArea();
    }
}

TEST_F(SpawnPoint, AFamiliarInRangeBringsTheSpawnWhenTheMembersAreFar) {
    CGameSpawning* point = Build();
    Member(0, 10, CPoint(3000, 3000));
    CGameSprite* familiar = Member(1, 1, CPoint(POINT.x + 100, POINT.y));
    // Member serves here just to make a creature near the point. Out of its slot it is a
    // bystander, so the first check finds nobody; its entry among the familiars is the one thing
    // changed before the second.
    m_game->m_characterFixedOrder[1] = -1;
    CheckOnItsTick(point);
    EXPECT_EQ(point->m_header.m_flags & CGameSpawning::FLAG_WAITING, 0);
    m_game->m_lstFamiliars.AddTail(familiar->m_id);
    CheckOnItsTick(point);
    EXPECT_NE(point->m_header.m_flags & CGameSpawning::FLAG_WAITING, 0);
    EXPECT_FALSE(Made().empty());
}

TEST_F(SpawnPoint, TheIntervalGrowsByHalfAfterEachSpawnUntilItPassesTheLimit) {
    Member(0, 10, POINT);
    CGameSpawning* point = Build();
    // A spawn adds half the interval, rounded down, and 1: 20 + 10 + 1 = 31, 31 + 15 + 1 = 47, 47
    // + 23 + 1 = 71. The point's own tick moves with the interval, so it is worked out anew on
    // each pass.
    for (uint16_t expected : {31, 47, 71}) {
        CheckOnItsTick(point);
        EXPECT_EQ(point->m_header.m_checkPeriod, expected);
        point->m_header.m_flags = 0; // ready again
    }
    // Still grows, to 4368 + 2184 + 1 = 6553, and that value is past the limit.
    point->m_header.m_checkPeriod = 4368;
    CheckOnItsTick(point);
    EXPECT_EQ(point->m_header.m_checkPeriod, 6553);
    point->m_header.m_flags = 0;
    CheckOnItsTick(point);
    EXPECT_EQ(point->m_header.m_checkPeriod, 6553); // no longer grows
    EXPECT_NE(point->m_header.m_flags & CGameSpawning::FLAG_WAITING, 0);
}

TEST_F(SpawnPoint, ACheckOffItsOwnTickOrWhileSeenOrDisabledDoesNothing) {
    Member(0, 10, POINT);
    CGameSpawning* point = Build();
    // One past the id's remainder, hence not the point's tick. A spawn would have raised the
    // interval to 31, so 20 shows that none took place.
    m_game->m_worldTimer.m_gameTime = DAY / 300 * 300 + (static_cast<uint32_t>(point->m_id) + 1) % 300;
    point->DoAIUpdate(1, point->m_id);
    EXPECT_EQ(point->m_header.m_checkPeriod, 20); // off its tick
    ExploreArea(true);
    CheckOnItsTick(point);
    EXPECT_EQ(point->m_header.m_checkPeriod, 20); // seen
    // Out of sight again, so that being disabled is the one thing left to stop the check.
    ExploreArea(false);
    point->m_header.m_enabled = 0;
    CheckOnItsTick(point);
    EXPECT_EQ(point->m_header.m_checkPeriod, 20);
    EXPECT_TRUE(Made().empty());
}

TEST_F(SpawnPoint, AnIntervalOfZeroChecksEverySecondInsteadOfDividingByZero) {
    Member(0, 10, POINT);
    m_record.m_checkPeriod = 0;
    CGameSpawning* point = Build();
    // CheckOnItsTick cannot serve here: it would work out a period of 0 and divide by it. The
    // point takes the interval as one second, 15 ticks.
    m_game->m_worldTimer.m_gameTime = DAY / 15 * 15 + static_cast<uint32_t>(point->m_id) % 15;
    point->DoAIUpdate(1, point->m_id);
    // The usual growth, starting from 0: 0 + 0 + 1.
    EXPECT_EQ(point->m_header.m_checkPeriod, 1);
    EXPECT_FALSE(Made().empty());
}

TEST_F(SpawnPoint, ChancesOfZeroMeanCertainByDayAndByNight) {
    Member(0, 10, POINT);
    m_record.m_probabilityDay = 0;
    m_record.m_probabilityNight = 0;
    // By day, at 22:13 and at 00:13, so that both chances are put to use.
    for (uint32_t time : {DAY, 100000u, 1000u}) {
        CGameSpawning* point = Build();
        EXPECT_EQ(point->m_header.m_probabilityDay, 100);
        EXPECT_EQ(point->m_header.m_probabilityNight, 100);
        Script({LAST_DRAW}); // the highest roll, 99
        // The same sum as in CheckOnItsTick, which is tied to DAY and could not reach the night.
        const uint32_t period = 15u * point->m_header.m_checkPeriod;
        m_game->m_worldTimer.m_gameTime = time / period * period + static_cast<uint32_t>(point->m_id) % period;
        point->DoAIUpdate(1, point->m_id);
        EXPECT_NE(point->m_header.m_flags & CGameSpawning::FLAG_WAITING, 0) << time;
        point->RemoveFromArea();
    }
    // A real chance below the roll does not spawn.
    m_record.m_probabilityDay = 99;
    CGameSpawning* point = Build();
    // The roll has to be under the chance: 99 is under 100 but not under 99.
    Script({LAST_DRAW});
    CheckOnItsTick(point);
    EXPECT_EQ(point->m_header.m_flags & CGameSpawning::FLAG_WAITING, 0);
}

TEST_F(SpawnPoint, ABudgetOfZeroMakesExactlyOneCreatureOfTheFirstEntry) {
    m_record.m_difficulty = 0;
    CGameSpawning* point = Build();
    Script({LAST_DRAW, 0}); // the first choice is entry 1, over the budget
    // A direct call skips the schedule, the range and the chance. Entry 1 costs 10 against a
    // budget of 0 and is turned down; the first entry costs as much but is made all the same,
    // once.
    point->Spawn(POINT, 10);
    EXPECT_EQ(Made(), std::vector<std::string>{"SPWNA"});
}

TEST_F(SpawnPoint, APlainEntryStopsAtTheCreatureThatMeetsTheBudgetExactly) {
    struct Case {
        uint16_t difficulty; // with 10 levels, a tenth of it is the budget
        uint32_t xp;
        uint16_t maximum;
        size_t made;
    } cases[] = {
        {300, 10, 10, 3}, // 10 + 10 + 10 = 30, the budget
        {300, 7, 10, 4},  // 28; a fifth would pass 30
        {300, 10, 2, 2},  // the maximum comes first
        {300, 40, 10, 1}, // the first creature of entry 0 is always made
        {0, 0, 10, 1},    // creatures worth nothing meet a budget of 0 at once
    };
    m_record.m_creatureCount = 1;
    for (const Case& c : cases) {
        Creature("SPWNA", c.xp);
        m_record.m_difficulty = c.difficulty;
        m_record.m_maximum = c.maximum;
        CGameSpawning* point = Build();
        // Creatures of the earlier cases stay in the area, so their number is taken off below.
        const size_t before = Made().size();
        point->Spawn(POINT, 10);
        EXPECT_EQ(Made().size() - before, c.made)
            << c.difficulty << " difficulty, " << c.xp << " experience, maximum " << c.maximum;
        point->RemoveFromArea();
    }
}

TEST_F(SpawnPoint, MaximumZeroMakesNothingButStartsTheCooldownAndDisablesAOneShotPoint) {
    m_record.m_maximum = 0;
    m_record.m_flags = CGameSpawning::FLAG_ONE_SHOT;
    CGameSpawning* point = Build();
    point->Spawn(POINT, 10);
    EXPECT_TRUE(Made().empty());
    EXPECT_EQ(point->m_header.m_enabled, 0);
    EXPECT_NE(point->m_header.m_flags & CGameSpawning::FLAG_WAITING, 0);
    // The cooldown without FLAG_OWN_COOLDOWN: 16 hours of game time at 4500 ticks an hour.
    EXPECT_EQ(point->m_header.m_countdown, 72000u);
    EXPECT_EQ(point->Marshal().m_countdown, 72000u);

    // The record's own cooldown, in seconds, shortened by half the difficulty percentage.
    m_record.m_flags = CGameSpawning::FLAG_OWN_COOLDOWN | CGameSpawning::FLAG_SHORTEN_COOLDOWN;
    m_record.m_frequency = 100;
    m_game->m_options.m_nDifficultyMultiplier = 50;
    CGameSpawning* own = Build();
    own->Spawn(POINT, 10);
    // Half of 50 percent is 25, so 100 seconds become 75, or 1125 ticks.
    EXPECT_EQ(own->m_header.m_countdown, 75u * 15u);
    EXPECT_EQ(own->m_header.m_enabled, 1);
}

TEST_F(SpawnPoint, TheCooldownEndsTheWaitAndGoneCreaturesEndItSoonerUnlessKept) {
    Member(0, 10, POINT);
    m_record.m_flags = CGameSpawning::FLAG_WAITING;
    m_record.m_countdown = 2;
    CGameSpawning* point = Build();
    // The countdown loses a tick although 0 is passed where other tests pass 1. The call that
    // reaches 0 also clears the waiting flag, and it does not spawn yet, or the flag would be set
    // again.
    point->DoAIUpdate(0, 0);
    EXPECT_EQ(point->m_header.m_countdown, 1u);
    EXPECT_NE(point->m_header.m_flags & CGameSpawning::FLAG_WAITING, 0);
    point->DoAIUpdate(0, 0);
    EXPECT_EQ(point->m_header.m_countdown, 0u);
    EXPECT_EQ(point->m_header.m_flags & CGameSpawning::FLAG_WAITING, 0);

    // Still counting down, but the creatures are gone: ready at the next check, unless kept.
    m_record.m_countdown = 50000;
    m_record.m_flags = CGameSpawning::FLAG_WAITING | CGameSpawning::FLAG_KEEP_COOLDOWN;
    // Neither this point nor the next has made a creature, so both find theirs gone. This one
    // waits on; the other clears its flag and spawns within the same check, with most of its 50000
    // ticks still to go.
    CGameSpawning* kept = Build();
    CheckOnItsTick(kept);
    EXPECT_TRUE(Made().empty());
    m_record.m_flags = CGameSpawning::FLAG_WAITING;
    CGameSpawning* ready = Build();
    CheckOnItsTick(ready);
    EXPECT_FALSE(Made().empty());
}

TEST_F(SpawnPoint, ASpawnGroupMakesItsMembersUpToTheStar) {
    Creature("GOBA", 1);
    Creature("GOBB", 1);
    Creature("GOBC", 1);
    // The entry's name is looked up as a row of this table. GOBC stands behind the star to show
    // that the star ends the members and is not merely skipped.
    Serve2DA("SPAWNGRP", "2DA V1.0\n*\n      Difficulty 1    2    3 4\nRDGOB 5          GOBA GOBB * GOBC\n");
    m_game->m_ruleTables.m_spawnGroup.Load(CResRef("SPAWNGRP"));
    m_record.m_creatureCount = 1;
    Name(0, "RDGOB");
    m_record.m_maximum = 1; // members pass the maximum one by one
    CGameSpawning* point = Build();
    point->Spawn(POINT, 10);
    std::vector<std::string> made = Made();
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<std::string>{"GOBA", "GOBB"}));
}

// Weight 0 keeps entry 0 from being drawn, and entry 1 costs 10 against a budget of 0, so no fresh
// choice can succeed. The number of choices has to be limited or the spawn would not end; after
// them the first entry is taken in spite of its weight.
TEST_F(SpawnPoint, WeightedFreshChoicesThatNeverFitFallBackToTheFirstEntry) {
    m_record.m_flags = CGameSpawning::FLAG_WEIGHTED | CGameSpawning::FLAG_CHOOSE_EACH;
    m_record.m_weights[0] = 0;
    m_record.m_weights[1] = 5;
    m_record.m_difficulty = 0;
    CGameSpawning* point = Build();
    point->Spawn(POINT, 10);
    EXPECT_EQ(Made(), std::vector<std::string>{"SPWNA"});
}

TEST_F(SpawnPoint, CountsAboveTenReadOnlyTheTenNames) {
    // The record has room for ten names, so the count is cut to 10 before names or weights are
    // read. With weights of 1, the plain and the weighted choice both turn the highest draw into
    // entry 9, the last valid index.
    m_record.m_creatureCount = 50;
    for (int i = 0; i < CAreaFileRandomMonsterSpawningPoint::ENTRIES; ++i)
        m_record.m_weights[i] = 1;
    CGameSpawning* point = Build();
    EXPECT_EQ(point->EntryCount(), 10);
    EXPECT_EQ(point->m_weightSum, 10u);
    Script({LAST_DRAW});
    EXPECT_EQ(point->GetRandomCreatureType(), 9);
    point->m_header.m_flags = CGameSpawning::FLAG_WEIGHTED;
    EXPECT_EQ(point->GetRandomCreatureType(), 9);
}

TEST_F(SpawnPoint, SpawnedCreaturesTakeThePointsLimitsAndFaceTheTarget) {
    m_record.m_creatureCount = 1;
    m_record.m_maximum = 1;
    m_record.m_moveRestriction = 123;
    CGameSpawning* point = Build();
    const CPoint target(POINT.x, POINT.y - 300);
    point->Spawn(target, 10);
    ASSERT_EQ(Made().size(), 1u);
    const CGameSprite* creature = nullptr;
    POSITION pos = m_area->m_lVertSortFront.GetHeadPosition();
    while (pos != nullptr && creature == nullptr) {
        const CGameSprite* found = CGameSprite::FindByHandle(m_area->m_lVertSortFront.GetNext(pos));
        if (found != nullptr && found->m_spawnedMarker == 1) creature = found;
    }
    // Ends the test if no creature was found, as the checks below read through the pointer.
    ASSERT_NE(creature, nullptr);
    // Seconds become ticks, counted from the spawn: 40000 + 15000 = 55000.
    EXPECT_EQ(creature->m_removalTime, DAY + 1000u * 15u);
    // Worked out from where the creature ended up, which may be a little off the point.
    EXPECT_EQ(creature->m_nDirection, CGameSprite::GetDirection(creature->m_pos, target));
    EXPECT_LT(std::abs(creature->m_pos.x - POINT.x), 16 * 8);
    EXPECT_LT(std::abs(creature->m_pos.y - POINT.y), 12 * 8);
}
