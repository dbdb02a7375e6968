/*
 * Checks how rule-table lookups turn cells into answers, using small 2DA tables made up for each
 * test. A test hands its tables over by resource name with Serve2DA, then takes the rules object
 * from Rules() and compares its answers with the cells. The first argument of each table writer is
 * the table's default value, which a lookup of a missing row or column usually yields, converted
 * as a cell would be. Several lookups write through references or pointers, so the tests also pin
 * what those outputs hold when a lookup fails.
 */
#include "rules/cruletables.h"

#include "CharacterTest.h"
#include "EngineText.h"
#include "RuleTextWriters.h"
#include "area/cpathsearch.h"
#include "creature/citem.h"
#include "screens/vanscreenworld.h"
#include "script/caiobjecttype.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using T = CAIObjectType;

using enginetext::Name;
using enginetext::Str;

// Adds nothing to the character fixture; it only gives these tests a suite name of their own.
class Lookups : public CCharacterRulesTest {};

// A one-row table of count columns named "1", "2", ... whose cells are the given values.
std::string OneRow(int count, const std::vector<std::pair<int, std::string>>& cells) {
    // The column numbers in cells count from 1 and must not exceed count, because they index the
    // vector without a check. With a count of 20, the pair {10, "120"} lands in values[9], under
    // the heading "10".
    std::vector<std::string> columns;
    // Cells that are not listed hold "0", which differs from the table's default of "999", so a
    // test can tell an unset cell from a lookup that missed the table.
    std::vector<std::string> values(static_cast<size_t>(count), "0");
    for (int column = 1; column <= count; ++column)
        columns.push_back(std::to_string(column));
    // If a column is listed twice, the later pair wins.
    for (const auto& [column, value] : cells)
        values[static_cast<size_t>(column - 1)] = value;
    return C2DAWriter("999", columns).Row("VALUE", values).Text();
}

} // namespace

TEST_F(Lookups, ItemTypesAndItemUse) {
    // Text returns the string reference that goes into the USERNAME cell below, so the lookup has
    // to resolve a number back to "Sir Rowan".
    const uint32_t owner = Text("Sir Rowan");
    Serve2DA("ITEMTYPE",
             C2DAWriter("*", {"TAKESOUND", "DROPSOUND", "SLOT"}).Row("20", {"gam_01", "gam_02", "35"}).Text());
    // The two rows differ on purpose: SWORD has a numeric flag and a real name reference, while
    // STAFF has "x" as its flag, which reads as 0, and a name reference of 0.
    Serve2DA("ITEM_USE", C2DAWriter("0", {"ITEM", "USER", "STRREF", "FLAG", "USERNAME"})
                             .Row("SWORD", {"SW1H99", "ROWAN", "3000", "2", std::to_string(owner)})
                             .Row("STAFF", {"STAF99", "MIRA", "3001", "x", "0"})
                             .Text());
    const CRuleTables& rules = Rules();
    // The cell is lower case, but the resource name comes back in upper case.
    EXPECT_EQ(Name(rules.GetItemTakeSound(20)), "GAM_01");
    EXPECT_EQ(Name(rules.GetItemDropSound(20)), "GAM_02");
    EXPECT_EQ(rules.GetItemTypeSlot(20), 35);
    // Type 21 has no row, so the table's default "*" itself becomes the sound name.
    EXPECT_EQ(Name(rules.GetItemTakeSound(21)), "*");
    EXPECT_EQ(rules.GetItemTypeSlot(21), 0) << "the default \"*\" is no number";
    // The row name is found whatever its case: "sword" reads the row SWORD.
    EXPECT_EQ(Str(rules.GetItemUseUser("sword")), "ROWAN");
    EXPECT_EQ(rules.GetItemUseString("SWORD"), 3000);
    EXPECT_EQ(rules.GetItemUseFlag("STAFF"), 0);
    EXPECT_EQ(Str(rules.GetItemUseUserName("SWORD")), "Sir Rowan");
    EXPECT_EQ(Str(rules.GetItemUseUserName("STAFF")), "MIRA") << "a name reference of 0: the user";
}

TEST_F(Lookups, BanterTimingsKeepTheCurrentSettingWhereTheTableGivesNone) {
    // Only PROBABILITY holds a usable value. A frequency of 0, a negative delay and the absent row
    // for the special probability all fall back to the settings in force, which are 600, 150 and
    // 25 here.
    Serve2DA("BANTTIMG", C2DAWriter("0", {"VALUE"})
                             .Row("FREQUENCY", {"0"})
                             .Row("PROBABILITY", {"20"})
                             .Row("REPLAYDELAY", {"-5"})
                             .Text());
    const CRuleTables& rules = Rules();
    EXPECT_EQ(rules.GetBanterFrequency(), 600);
    EXPECT_EQ(rules.GetBanterProbability(), 20);
    EXPECT_EQ(rules.GetBanterReplayDelay(), 150);
    EXPECT_EQ(rules.GetBanterSpecialProbability(), 25);
    // The setting is static and shared with other tests, so it is saved and put back. EXPECT
    // checks do not leave the function on failure, so the restoring line is still reached.
    const int32_t saved = CScreenWorld::INTERACTION_FREQUENCY;
    CScreenWorld::INTERACTION_FREQUENCY = 900;
    // The same rules object now answers 900, which shows that the fallback is read at each call
    // and not copied when the tables are loaded.
    EXPECT_EQ(rules.GetBanterFrequency(), 900);
    CScreenWorld::INTERACTION_FREQUENCY = saved;
}

TEST_F(Lookups, AnimationSpeedsMonkFistsSummonsAndAchievements) {
    // Since the default is "*", the row 12289 looks just like a missing row, and both give the
    // caller's fallback of 7.
    Serve2DA("EXTSPEED", C2DAWriter("*", {"SPEED"}).Row("12288", {"12"}).Row("12289", {"*"}).Text());
    Serve2DA("MONKFIST", C2DAWriter("FIST", {"ITEM"}).Row("1", {"MFIST1"}).Row("2", {"MFIST2"}).Text());
    Serve2DA("SUMMLIMT", C2DAWriter("5", {"LIMIT"}).Row("CELESTIAL", {"1"}).Text());
    Serve2DA("ACHIEVEM", C2DAWriter("", {"STEAM", "OTHER"}).Row("KILL_100", {"ACH_KILL", "x"}).Text());
    const CRuleTables& rules = Rules();
    EXPECT_EQ(rules.GetAnimationSpeed(12288, 7), 12);
    EXPECT_EQ(rules.GetAnimationSpeed(12289, 7), 7) << "a cell equal to the default value";
    EXPECT_EQ(rules.GetAnimationSpeed(3000, 7), 7) << "no row";
    EXPECT_EQ(Str(rules.GetMonkFist(1)), "MFIST1");
    EXPECT_EQ(Str(rules.GetMonkFist(2)), "MFIST2");
    // Rows exist for 1 and 2 only, so the numbers on either side of them read the default "FIST".
    EXPECT_EQ(Str(rules.GetMonkFist(0)), "FIST");
    EXPECT_EQ(Str(rules.GetMonkFist(3)), "FIST");
    // This is the smallest int, spelled as a subtraction because 2147483648 does not fit an int
    // literal. Index arithmetic on it must not wrap round to a real row.
    EXPECT_EQ(Str(rules.GetMonkFist(-2147483647 - 1)), "FIST");
    EXPECT_EQ(rules.GetSummonLimit("celestial"), 1);
    EXPECT_EQ(rules.GetSummonLimit("ELEMENTAL"), 5);
    // The answer comes from the STEAM column; the "x" under OTHER must not show up.
    EXPECT_EQ(Str(rules.GetAchievement("KILL_100")), "ACH_KILL");
    // A result of 0 has to leave the outputs alone. The other pointers in the call are null, so
    // writing through them on this path would crash.
    int untouched = 42;
    EXPECT_EQ(rules.GetExtraAnimation(12288, &untouched, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr),
              0);
    EXPECT_EQ(untouched, 42);
}

TEST_F(Lookups, DefaultColoursComeFromTheClassAndRaceTables) {
    // The second column is MAGE_X, not MAGE, so a mage finds no column: a class name has to match
    // the whole heading. The 300 under MAIN_CLOTH does not fit a byte and is stored as 300 & 0xFF
    // = 44.
    Serve2DA("CLASCOLR", C2DAWriter("30", {"FIGHTER", "MAGE_X"})
                             .Row("METAL", {"25", "1"})
                             .Row("MINOR_CLOTH", {"26", "1"})
                             .Row("MAIN_CLOTH", {"300", "1"})
                             .Row("LEATHER", {"28", "1"})
                             .Row("ARMOR", {"29", "1"})
                             .Text());
    Serve2DA("RACECOLR", C2DAWriter("0", {"HUMAN"}).Row("SKIN", {"12"}).Row("HAIR", {"3"}).Text());
    const CRuleTables& rules = Rules();
    CGameSprite& fighter = Character(T::C_FIGHTER, T::R_HUMAN);
    // Five of the seven colours come from the class column. Skin and hair, at indexes 3 and 6,
    // come from the race's column in RACECOLR, which is why the mage below still gets 12 and 3.
    rules.GetDefaultColours(&fighter);
    const uint8_t* colors = fighter.m_baseStats.m_colors;
    // Stored as metal, minor cloth, main cloth, skin, leather, armour, hair.
    EXPECT_EQ(std::vector<int>(colors, colors + 7), (std::vector<int>{25, 26, 300 & 0xFF, 12, 28, 29, 3}));
    // A class without a column stores the default value's number in its five colours.
    CGameSprite& mage = Character(T::C_MAGE, T::R_HUMAN);
    rules.GetDefaultColours(&mage);
    EXPECT_EQ(std::vector<int>(mage.m_baseStats.m_colors, mage.m_baseStats.m_colors + 7),
              (std::vector<int>{30, 30, 30, 12, 30, 30, 3}));
    // A null creature must be accepted; there is no result to compare, so the check is that the
    // call returns.
    rules.GetDefaultColours(nullptr);
}

TEST_F(Lookups, RumourChanceIsTakenIn64BitsBeforeItsCap) {
    Serve2DA("DONARUMR", C2DAWriter("0", {"FACTOR"}).Row("0", {"3"}).Text());
    Serve2DA("BntyChnc", C2DAWriter("0", {"VALUE"}).Row("2", {"40"}).Text());
    const CRuleTables& rules = Rules();
    // 50 x 3 is 150, which the cap lowers to 100, while 20 x 3 stays below it at 60.
    EXPECT_EQ(rules.GetDonateRumorChance(50), 100);
    EXPECT_EQ(rules.GetDonateRumorChance(20), 60);
    EXPECT_EQ(rules.GetDonateRumorChance(0), 0);
    // 1431655766 x 3 is 2 modulo 2^32: a 32-bit product would all but refuse the donation.
    EXPECT_EQ(rules.GetDonateRumorChance(1431655766u), 100);
    // This product wraps to 0xFFFFFFFD in 32 bits, which the cap would still turn into 100, so
    // this case alone would not reveal a narrow multiplication; the one above does.
    EXPECT_EQ(rules.GetDonateRumorChance(0xFFFFFFFFu), 100);
    EXPECT_EQ(rules.GetBountyChance(2), 40);
    EXPECT_EQ(rules.GetBountyChance(-3), 0);
}

TEST_F(Lookups, StoreMarkupAddsTheReputationAndCharismaModifiers) {
    // Both tables are headed from "1", and reputation 10 and charisma 16 read the columns with
    // those names. Their cells are added as percentages: 120 + 10 gives 130 percent of the markup.
    Serve2DA("REPMODST", OneRow(20, {{10, "120"}, {11, "90"}, {20, "77"}}));
    Serve2DA("CHRMODST", OneRow(25, {{16, "10"}}));
    const CRuleTables& rules = Rules();
    struct Case {
        unsigned char charisma;
        short reputation;
        unsigned int markup;
        unsigned int expected;
    };
    // In the last case 130 x 40000000 is 5200000000, which wraps to 905032704, and dividing by 100
    // leaves 9050327. The expected value uses unsigned literals so that it wraps in the same way.
    // A result of 10 or 1009 shows whether the reputation cell was read as empty or as the default
    // 999.
    const Case cases[] = {
        {16, 10, 100, 130},
        {16, 11, 100, 100},
        {16, 20, 100, 87},                     // reputation 20 reads column 19
        {0, 10, 100, (120 + 999) * 100 / 100}, // charisma 0 reads the default value
        {16, 0, 100, (999 + 10) * 100 / 100},  // so does reputation 0
        {16, 21, 100, 10},                     // the nameless last column, empty
        {16, 22, 100, (999 + 10) * 100 / 100}, // past every column: the default value
        {16, -5, 100, (999 + 10) * 100 / 100},
        {16, 10, 40000000, (130u * 40000000u) / 100}, // the product wraps at 2^32 as stored values do
    };
    for (const Case& c : cases) {
        // The charisma is cast to int because a stream would print an unsigned char as a
        // character.
        SCOPED_TRACE(testing::Message() << int(c.charisma) << " " << c.reputation);
        // The markup is both input and output of the call, so a copy is adjusted and the const
        // case stays intact.
        unsigned int markup = c.markup;
        rules.AdjustStoreMarkup(c.charisma, c.reputation, markup);
        EXPECT_EQ(markup, c.expected);
    }
}

TEST_F(Lookups, ItemTooltipsReputationTextsIntoxicationAndItems) {
    Serve2DA("TOOLTIP", C2DAWriter("-1", {"1", "2"}).Row("SW1H99", {"500", "501"}).Text());
    Serve2DA("RepTxt", C2DAWriter("-1", {"TEXT"}).Row("0", {"600"}).Row("1", {"601"}).Text());
    Serve2DA("IntoxCON", C2DAWriter("7", {"RATE", "RECOVERY", "CAP"}).Row("1", {"10", "11", "12"}).Text());
    Serve2DA("itemexcl", C2DAWriter("0", {"VALUE"}).Row("SW1H99", {"1"}).Text());
    // RING01 appears twice with different masks, so the test can show which row is used. The
    // answer is the row's index if the mask fits, 0 if it does not and -1 if no row has the name;
    // a match in row 0 thus looks the same as a mismatch.
    Serve2DA("ITEMSPEC", C2DAWriter("0", {"MASK"})
                             .Row("AMUL01", {"3"})
                             .Row("RING01", {"1"})
                             .Row("RING02", {"4"})
                             .Row("RING01", {"2"})
                             .Text());
    Serve2DA("RACEFEAT", C2DAWriter("0", {"VALUE"}).Row("ELF", {"6"}).Row("HUMAN", {"1"}).Text());
    const CRuleTables& rules = Rules();
    EXPECT_EQ(rules.GetItemAbilityDescription(CResRef("sw1h99"), 0), 500u) << "ability 0 reads column 1";
    EXPECT_EQ(rules.GetItemAbilityDescription(CResRef("SW1H99"), 1), 501u);
    // Ability 2 would read a column "3", which the table lacks, so the default of -1 comes back as
    // 0xFFFFFFFF.
    EXPECT_EQ(rules.GetItemAbilityDescription(CResRef("SW1H99"), 2), 0xFFFFFFFFu);
    EXPECT_EQ(rules.GetReputationDescription(1), 601u);
    EXPECT_EQ(rules.GetReputationDescription(-1), 0xFFFFFFFFu);
    EXPECT_EQ(rules.GetReputationDescription(2), 0xFFFFFFFFu);
    int rate = 0, recovery = 0, cap = 0;
    rules.GetIntoxicationInfo(1, rate, recovery, cap);
    EXPECT_EQ(std::vector<int>({rate, recovery, cap}), std::vector<int>({10, 11, 12}));
    // Without a row for 0, all three outputs are overwritten with the default 7; the values from
    // the call before do not survive.
    rules.GetIntoxicationInfo(0, rate, recovery, cap);
    EXPECT_EQ(std::vector<int>({rate, recovery, cap}), std::vector<int>({7, 7, 7}));

    EXPECT_EQ(rules.IsItemExclusive(nullptr), 0);
    // Both names are registered before items are built from them; only SW1H99 has a row in
    // itemexcl.
    Register("SW1H99", 1005);
    Register("SW1H01", 1005);
    CItem exclusive(CResRef("SW1H99"), 0, 0, 0, 0, 0);
    CItem plain(CResRef("SW1H01"), 0, 0, 0, 0, 0);
    EXPECT_EQ(rules.IsItemExclusive(&exclusive), 1);
    EXPECT_EQ(rules.IsItemExclusive(&plain), 0);

    EXPECT_EQ(rules.GetSpecialItemPriority(CResRef("AMUL01"), 1), 0) << "row 0 is 0 either way";
    EXPECT_EQ(rules.GetSpecialItemPriority(CResRef("RING02"), 4), 2);
    EXPECT_EQ(rules.GetSpecialItemPriority(CResRef("RING02"), 1), 0);
    EXPECT_EQ(rules.GetSpecialItemPriority(CResRef("RING01"), 2), 0) << "the first row of the name decides";
    EXPECT_EQ(rules.GetSpecialItemPriority(CResRef("RING03"), 7), -1);

    // The second argument masks the cell. Race 153 reads the ELF row, since 6 occurs in no other:
    // 6 & 0xFF is 6, and for race 2, 6 & 2 is 2. The human's 1 & 2 leaves 0, and race 300 finds no
    // row.
    EXPECT_EQ(rules.GetRaceFeatures(153, 0xFF), 6);
    EXPECT_EQ(rules.GetRaceFeatures(2, 2), 2);
    EXPECT_EQ(rules.GetRaceFeatures(1, 2), 0);
    EXPECT_EQ(rules.GetRaceFeatures(300, 0xFF), 0);
}

TEST_F(Lookups, ContingenciesNeedTwoRealReferences) {
    // Row 0 has two real references, row 1 spoils the second with -1 and row 2 spoils the first
    // with 0. Either value in either cell makes the lookup answer false.
    Serve2DA("ContCond", C2DAWriter("0", {"STRREF", "DESCRIPTION"})
                             .Row("0", {"700", "701"})
                             .Row("1", {"702", "-1"})
                             .Row("2", {"0", "703"})
                             .Text());
    Serve2DA("ContTarg", C2DAWriter("5", {"STRREF", "DESCRIPTION"}).Row("0", {"800", "801"}).Text());
    const CRuleTables& rules = Rules();
    // Both start at 1, a number in neither table, so that every write shows.
    unsigned int reference = 1;
    unsigned int description = 1;
    EXPECT_TRUE(rules.GetContingencyCondition(reference, description, 0));
    EXPECT_EQ(reference, 700u);
    EXPECT_EQ(description, 701u);
    EXPECT_FALSE(rules.GetContingencyCondition(reference, description, 1));
    EXPECT_EQ(reference, 702u) << "written all the same";
    EXPECT_EQ(description, 0xFFFFFFFFu);
    EXPECT_FALSE(rules.GetContingencyCondition(reference, description, 2));
    EXPECT_FALSE(rules.GetContingencyCondition(reference, description, 3));
    // Row 3 does not exist, yet the outputs are still written, with the default 0.
    EXPECT_EQ(reference, 0u);
    EXPECT_TRUE(rules.GetContingencyTarget(reference, description, 0));
    EXPECT_TRUE(rules.GetContingencyTarget(reference, description, 9)) << "the default 5 for both";
    EXPECT_EQ(reference, 5u);
}

TEST_F(Lookups, AreaNodeBudgetsAndFog) {
    // A budget of 0 counts as no budget: AR0200 gets the same MAXNODES as AR0300, which has no
    // row.
    Serve2DA("AREANODE", C2DAWriter("0", {"VALUE"}).Row("AR0100", {"500"}).Row("AR0200", {"0"}).Text());
    // A -1 means "not given". One such component turns the whole colour white, so AR0100's inner
    // red 10 and blue 30 are ignored. Outer blue 259 keeps its low byte 3, and with red in the
    // lowest byte the colour 1, 2, 3 becomes 0x030201. A negative contrast or alpha gives 85 or
    // 0.85.
    Serve2DA("FOGAREA", C2DAWriter("0", {"CONTRAST", "INNER_RED", "INNER_GREEN", "INNER_BLUE", "OUTER_RED",
                                         "OUTER_GREEN", "OUTER_BLUE", "ALPHA", "PRE_DISPERSE_SECONDS"})
                            .Row("AR0100", {"-1", "10", "-1", "30", "1", "2", "259", "-0.5", "12"})
                            .Row("AR0200", {"40", "1", "2", "3", "-1", "0", "0", "0.25", "0"})
                            .Text());
    // The cells are read from left to right up to the first -1. AR0200 therefore delivers its
    // amount and the -1 duration but not its position, while the V_VEC of AR0100 may be negative
    // because -1.25 is not -1.
    Serve2DA("FOGPT", C2DAWriter("-1", {"AMOUNT", "DURATION", "X", "Y", "U_VEC", "V_VEC"})
                          .Row("AR0100", {"5", "100", "640", "480", "0.5", "-1.25"})
                          .Row("AR0200", {"5", "-1", "640", "480", "0.5", "0.5"})
                          .Text());
    const CRuleTables& rules = Rules();
    EXPECT_EQ(rules.GetAreaCreatureNodeCount("AR0100"), 500);
    EXPECT_EQ(rules.GetAreaCreatureNodeCount("AR0200"), CSearchRequest::MAXNODES);
    EXPECT_EQ(rules.GetAreaCreatureNodeCount("AR0300"), CSearchRequest::MAXNODES);

    int contrast = 0, seconds = 0;
    unsigned int inner = 0, outer = 0;
    float alpha = 0;
    EXPECT_EQ(rules.GetWedFogAreaSettings("AR0100", &contrast, &inner, &outer, &alpha, &seconds), 1);
    EXPECT_EQ(contrast, 85);
    EXPECT_EQ(inner, 0xFFFFFFu);
    EXPECT_EQ(outer, 0x030201u) << "the low byte of each component";
    EXPECT_FLOAT_EQ(alpha, 0.85f);
    EXPECT_EQ(seconds, 12);
    rules.GetWedFogAreaSettings("AR0200", &contrast, &inner, &outer, &alpha, &seconds);
    EXPECT_EQ(contrast, 40);
    EXPECT_EQ(inner, 0x030201u);
    EXPECT_EQ(outer, 0xFFFFFFu);
    EXPECT_FLOAT_EQ(alpha, 0.25f);

    int amount = 0, duration = 0;
    CPoint position;
    float u = 0, v = 0;
    EXPECT_EQ(rules.GetWedFogPointSettings("AR0100", &amount, &duration, &position, &u, &v), 1);
    EXPECT_EQ(amount, 5);
    EXPECT_EQ(duration, 100);
    EXPECT_EQ(position, CPoint(640, 480));
    EXPECT_FLOAT_EQ(u, 0.5f);
    EXPECT_FLOAT_EQ(v, -1.25f);
    // The outputs are reset so that results left over from AR0100 cannot pass for new ones.
    amount = duration = 0;
    position = CPoint(1, 1);
    EXPECT_EQ(rules.GetWedFogPointSettings("AR0200", &amount, &duration, &position, &u, &v), 0);
    EXPECT_EQ(amount, 5);
    EXPECT_EQ(duration, -1);
    EXPECT_EQ(position, CPoint(1, 1)) << "nothing after the first -1";
    // Without a row the default -1 is read for the very first cell, so the lookup fails at once.
    EXPECT_EQ(rules.GetWedFogPointSettings("AR0300", &amount, &duration, &position, &u, &v), 0);
}
