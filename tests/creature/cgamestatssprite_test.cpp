/*
 * Checks the record a creature keeps of its kills, its time in the party and its favourite spells
 * and weapons, and the copy of it that goes into a saved game. The Record calls change the
 * counters and the Get calls derive answers from them. Time is taken from the world timer, so a
 * test sets the clock before the call that should see it. The last test sends filled counters
 * through Marshal and Unmarshal into a fresh object.
 */
#include "creature/cgamestatssprite.h"

#include <gtest/gtest.h>

#include "WorldTest.h"
#include "creature/objcreature.h"
#include "game/csavedgamepartycreature.h"

#include <cstring>

namespace {

class GameStatsSprite : public CWorldTest {
  protected:
    // A creature worth that much experience (its statistics in force) with that name.
    CGameSprite* Victim(uint32_t xpValue, uint32_t name) {
        CGameSprite* victim = Make<CGameSprite>();
        victim->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_XPVALUE, static_cast<int32_t>(xpValue));
        victim->m_baseStats.m_xpValue = 1; // the file's value is not what counts
        victim->m_baseStats.m_name = name;
        return victim;
    }
    // Sets the clock to an absolute tick instead of advancing it, so a test lists its moments in
    // rising order.
    void At(uint32_t ticks) { m_game->m_worldTimer.m_gameTime = ticks; }
};

} // namespace

TEST_F(GameStatsSprite, KillsAddUpAndTheFirstOfTheStrongestStays) {
    CGameStatsSprite stats;
    // Starts at 0 so that the 0xFFFFFFFF expected below has to come from the call.
    unsigned int strongest = 0;
    stats.GetStrongestKill(strongest);
    EXPECT_EQ(strongest, 0xFFFFFFFFu) << "no kill yet";
    stats.RecordKill(*Victim(100, 11));
    stats.RecordKill(*Victim(100, 12));
    stats.RecordKill(*Victim(40, 13));
    stats.GetStrongestKill(strongest);
    EXPECT_EQ(strongest, 11u);
    // This holds the strongest kill's experience, 100, and no sum; 100 + 100 + 40 goes into the
    // chapter and game totals.
    EXPECT_EQ(stats.m_experienceGained, 100u);
    EXPECT_EQ(stats.m_chapterKillsCount, 3u);
    EXPECT_EQ(stats.m_chapterKillsXP, 240u);
    EXPECT_EQ(stats.m_gameKillsCount, 3u);
    EXPECT_EQ(stats.m_gameKillsXP, 240u);
    // Experience values compare unsigned.
    stats.RecordKill(*Victim(0x80000000u, 14));
    // 0x80000000 is negative as a signed 32-bit number, so a signed comparison would have kept
    // name 11.
    stats.GetStrongestKill(strongest);
    EXPECT_EQ(strongest, 14u);

    // The chapter counters are cleared alone; the game count keeps its 4 kills until its own
    // reset.
    stats.ResetChapterStats();
    EXPECT_EQ(stats.m_chapterKillsCount, 0u);
    EXPECT_EQ(stats.m_chapterKillsXP, 0u);
    EXPECT_EQ(stats.m_gameKillsCount, 4u);
    stats.ResetGameStats();
    EXPECT_EQ(stats.m_gameKillsCount, 0u);
    EXPECT_EQ(stats.m_gameKillsXP, 0u);
}

TEST_F(GameStatsSprite, TimeInThePartyCountsTheOpenStayAndSplitsIntoDaysHoursMinutes) {
    CGameStatsSprite stats;
    unsigned int ticks = 1;
    At(1000);
    stats.RecordJoinParty();
    At(3000);
    stats.RecordJoinParty(); // already in: the stay keeps its start
    At(5500);
    stats.RecordLeaveParty();
    stats.RecordLeaveParty(); // already out: nothing
    At(10000);
    stats.GetTimeWithParty(ticks);
    // One stay from 1000 to 5500 gives 4500. Had the second join restarted it, the answer would be
    // 2500. The clock at 10000 adds nothing once the creature is out.
    EXPECT_EQ(ticks, 4500u);
    stats.RecordJoinParty();
    At(11000);
    stats.GetTimeWithParty(ticks);
    // The open stay counts without being closed: 4500 stored plus 11000 - 10000.
    EXPECT_EQ(ticks, 5500u);

    struct Case {
        uint32_t total;
        unsigned minutes, hours, days;
    };
    // A day is 108000 ticks, an hour 4500 and a minute step 900, so the minutes run from 0 to 4.
    // 107999 gives 23 hours with 4499 left, which is 4 steps and a dropped rest of 899.
    const Case cases[] = {
        {108000 + 4500 + 900, 1, 1, 1},
        {0, 0, 0, 0},
        {899, 0, 0, 0},
        {4499, 4, 0, 0},
        {107999, 4, 23, 0},
        {108000 * 3 + 4500 * 5 + 900 * 2, 2, 5, 3},
    };
    for (const Case& c : cases) {
        CGameStatsSprite split;
        split.m_timeInParty = c.total;
        unsigned char minutes = 0, hours = 0;
        unsigned short days = 0;
        split.GetTimeWithParty(minutes, hours, days);
        EXPECT_EQ(minutes, c.minutes) << c.total;
        EXPECT_EQ(hours, c.hours) << c.total;
        EXPECT_EQ(days, c.days) << c.total;
    }
}

TEST_F(GameStatsSprite, ANewSpellTakesTheFirstLeastUsedSlot) {
    CGameStatsSprite stats;
    CResRef favourite("X");
    stats.GetFavouriteSpell(favourite);
    EXPECT_FALSE(favourite.IsValid()) << "no spell cast yet";
    for (const char* spell : {"SPA", "SPB", "SPC", "SPD", "SPE"})
        stats.RecordSpellUse(CResRef(spell));
    // The four slots hold A to D with one use each, so E replaces the first of the equal counts,
    // slot 0.
    EXPECT_EQ(stats.m_favoriteSpells[0].m_res, CResRef("SPE"));
    EXPECT_EQ(stats.m_favoriteSpells[1].m_res, CResRef("SPB"));
    // A was pushed out and counts as new. It gets slot 0 again because E began at one use instead
    // of adding to the count it replaced.
    stats.RecordSpellUse(CResRef("SPA"));
    EXPECT_EQ(stats.m_favoriteSpells[0].m_res, CResRef("SPA")) << "E's slot is the first of the least used";
    stats.GetFavouriteSpell(favourite);
    EXPECT_EQ(favourite, CResRef("SPA")) << "ties keep the earlier slot";
    stats.RecordSpellUse(CResRef("SPC"));
    stats.RecordSpellUse(CResRef("SPC"));
    stats.GetFavouriteSpell(favourite);
    EXPECT_EQ(favourite, CResRef("SPC"));
    EXPECT_EQ(stats.m_favoriteSpells[2].m_count, 3);
}

TEST_F(GameStatsSprite, FavouriteWeaponCountsStopAtTheirLargestValue) {
    CGameStatsSprite stats;
    stats.m_favoriteWeapons[1].m_res = CResRef("SW1H01");
    stats.m_favoriteWeapons[1].m_count = 32766;
    stats.RecordWeaponUse(CResRef("SW1H01"));
    stats.RecordWeaponUse(CResRef("SW1H01"));
    // The first use reaches 32767 and the second leaves it there; a 16-bit increment would wrap to
    // a negative count.
    EXPECT_EQ(stats.m_favoriteWeapons[1].m_count, 32767);
    // A count read back negative from a save never wins.
    stats.m_favoriteWeapons[1].m_count = -5;
    CResRef favourite;
    stats.GetFavouriteWeapon(favourite);
    EXPECT_FALSE(favourite.IsValid());
    // The signed -5 lies below the zeros of the unused slots, so slot 1 is taken. Its count starts
    // over, since -5 plus one would still not make a favourite.
    stats.RecordWeaponUse(CResRef("AX1H01"));
    EXPECT_EQ(stats.m_favoriteWeapons[1].m_res, CResRef("AX1H01")) << "the lowest count is replaced";
    stats.GetFavouriteWeapon(favourite);
    EXPECT_EQ(favourite, CResRef("AX1H01"));
}

TEST_F(GameStatsSprite, TheSavedRecordCarriesEveryCounterAndAZeroStrongestKillIsNone) {
    CGameStatsSprite stats;
    stats.m_strongestKillName = 77;
    stats.m_experienceGained = 500;
    stats.m_timeInParty = 9000;
    stats.m_joinTime = 1234;
    stats.m_inParty = 1;
    stats.m_chapterKillsXP = 600;
    stats.m_chapterKillsCount = 3;
    stats.m_gameKillsXP = 900;
    stats.m_gameKillsCount = 5;
    stats.m_favoriteSpells[3] = {CResRef("SPWI112"), 32767};
    stats.m_favoriteWeapons[0] = {CResRef("SW1H01"), 4};
    CSavedGamePartyCreature record{};
    stats.Marshal(record);
    EXPECT_EQ(record.m_favoriteSpellsCount[3], 32767);
    EXPECT_EQ(std::memcmp(record.m_favoriteSpells[3], "SPWI112", 7), 0);
    // A fresh object, so the values checked below must have come through the record.
    CGameStatsSprite read;
    read.Unmarshal(record);
    EXPECT_EQ(read.m_strongestKillName, 77u);
    EXPECT_EQ(read.m_experienceGained, 500u);
    EXPECT_EQ(read.m_timeInParty, 9000u);
    EXPECT_EQ(read.m_joinTime, 1234u);
    EXPECT_EQ(read.m_inParty, 1);
    EXPECT_EQ(read.m_chapterKillsXP, 600u);
    EXPECT_EQ(read.m_chapterKillsCount, 3u);
    EXPECT_EQ(read.m_gameKillsXP, 900u);
    EXPECT_EQ(read.m_gameKillsCount, 5u);
    EXPECT_EQ(read.m_favoriteSpells[3].m_res, CResRef("SPWI112"));
    EXPECT_EQ(read.m_favoriteSpells[3].m_count, 32767);
    EXPECT_EQ(read.m_favoriteWeapons[0].m_res, CResRef("SW1H01"));
    EXPECT_EQ(read.m_favoriteWeapons[0].m_count, 4);

    // A zero name is turned into NO_KILL in the object and in the record as well, so Unmarshal
    // writes to its argument.
    record.m_strongestKillName = 0;
    read.Unmarshal(record);
    EXPECT_EQ(read.m_strongestKillName, CGameStatsSprite::NO_KILL);
    EXPECT_EQ(record.m_strongestKillName, CGameStatsSprite::NO_KILL) << "the kept record says none too";
}
