// Item instances: construction with placeholders and shorthands, charges, wear and weight, the
// header accessors, the paper-doll kinds, equipping and unequipping on a creature, and the
// effects of an ability.
#include "RuleTextWriters.h"
#include "SpellWriter.h"
#include "SpriteWorldTest.h"
#include "creature/ccreaturefileheader.h"
#include "creature/citem.h"
#include "effect/cgameeffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int ITEM_TYPE = 1005;

// Draws handed out in order, then zeros.
std::vector<int> s_draws;
// Index of the next draw. It has to go back to 0 whenever s_draws is replaced, or the new draws
// would be read from the middle.
size_t s_next = 0;
// Stands in for the random source through CItem::RANDOM. Running out of draws yields zeros, so a
// test that lists none gets the first choice of a table row.
int Drawn() { return s_next < s_draws.size() ? s_draws[s_next++] : 0; }

// An animation that records the layer calls an item makes.
class CRecordingAnimation : public CTestAnimation {
  public:
    CRecordingAnimation() : CTestAnimation(8, 0, 3, CGameObject::LIST_FRONT) {}
    void EquipArmor(char level, uint8_t*) override {
        m_calls.push_back(std::string("armor ") + level);
        // As an effect that changes the creature's looks would: a full re-equip is asked for.
        if (m_raiseEquipAgain != nullptr) {
            *m_raiseEquipAgain = 1;
            // Cleared after one request; otherwise the redraw it causes would ask for yet another.
            m_raiseEquipAgain = nullptr;
        }
    }
    // Where to raise the request, in practice the creature's m_bEquipAgain; null leaves armour
    // calls without side effects. The animation does not own it.
    int32_t* m_raiseEquipAgain = nullptr;
    void EquipHelmet(const CString& code, uint8_t*) override {
        m_calls.push_back("helmet " + std::string(static_cast<const char*>(code)));
    }
    void EquipShield(const CString& code, uint8_t*) override {
        m_calls.push_back("shield " + std::string(static_cast<const char*>(code)));
    }
    // All six animation values: the three attack weights, then the bow, crossbow and sling markers.
    void EquipWeapon(const CString& code, uint8_t*, uint32_t flags, const uint16_t* values) override {
        // Builds for instance "weapon SW 0 50/30/20/1/0/7": code, flags, then the six values. An
        // empty code leaves two spaces in a row, which the expected strings must repeat.
        std::string call = "weapon " + std::string(static_cast<const char*>(code)) + " " + std::to_string(flags) + " ";
        for (int n = 0; n < 6; ++n)
            call += (n > 0 ? "/" : "") + std::to_string(values[n]);
        m_calls.push_back(call);
    }
    // Calls in the order they were made, so a test can compare the sequence as well as the
    // content. Tests clear it between steps.
    std::vector<std::string> m_calls;
};

class ItemTest : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        s_draws.clear();
        s_next = 0;
        // A static hook shared by the whole process, so TearDown has to reset it or later tests
        // would draw from this list.
        CItem::RANDOM = &Drawn;
    }
    void TearDown() override {
        CItem::RANDOM = nullptr;
        CSpriteWorldTest::TearDown();
    }
    static void ServeItemFile(const char* name, const CItemFile& file) {
        const std::vector<unsigned char> bytes = WriteItem(file);
        // The length is passed along because item bytes contain zeros, at which a plain C string
        // would end.
        Serve(name, ITEM_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // The weight is that of a single piece. A maxStack of 1 makes an item that does not stack.
    static CItemFile Stack(uint16_t maxStack, uint32_t weight = 0) {
        CItemFile file;
        file.maxStack = maxStack;
        file.weight = weight;
        return file;
    }
    static CItemAbility Ability(uint8_t type, uint16_t charges = 0) {
        CItemAbility ability;
        ability.type = type;
        ability.charges = charges;
        return ability;
    }
    // A creature drawn by a recording animation.
    CGameSprite* Wearer(CRecordingAnimation*& animation) {
        CGameSprite* creature = Creature(CPoint(5, 5));
        // The creature arrives with an animation of its own; it is deleted before the pointer is
        // overwritten, or it would leak. The caller gets the new one through the reference, to
        // read its calls.
        delete creature->m_animation;
        animation = new CRecordingAnimation();
        creature->m_animation = animation;
        return creature;
    }
};

// An item is identified from the start when its file asks for no lore or when no file is found.
// PLAIN therefore adds bit 0 to the given 0x10 and ends with 0x11, while LORE asks for 40 and
// stays unidentified.
TEST_F(ItemTest, ConstructionMarksItemsThatNeedNoLoreOrHaveNoResourceIdentified) {
    CItemFile lore;
    lore.lore = 40;
    ServeItemFile("LORE", lore);
    ServeItemFile("PLAIN", CItemFile{});
    EXPECT_EQ(CItem(CResRef("LORE"), 1, 0, 0, 0, 0).m_flags & CItem::FLAG_IDENTIFIED, 0u);
    EXPECT_EQ(CItem(CResRef("PLAIN"), 1, 0, 0, 0, 0x10).m_flags, 0x11u);
    // A name without a file is dropped, not kept: the reference ends empty, just like that of an
    // item made from an empty name.
    const CItem missing(CResRef("NOSUCH"), 1, 0, 0, 0, 0);
    EXPECT_FALSE(missing.GetResRef().IsValid());
    EXPECT_EQ(missing.m_flags, CItem::FLAG_IDENTIFIED);
    EXPECT_EQ(CItem(CResRef(), 1, 0, 0, 0, 0).m_flags, CItem::FLAG_IDENTIFIED);
    // An entry keeps its counts, wear above 255 and flags; the entry written back is the same.
    CCreatureFileItem entry{};
    CResRef("LORE").GetResRef(entry.m_itemId);
    entry.m_wear = 400;
    entry.m_usageCount1 = 3;
    entry.m_usageCount2 = 4;
    entry.m_usageCount3 = 5;
    entry.m_flags = 0x20;
    // A wear of 400 must come back as 400: the conversion from days to an expiry hour does not
    // touch values above 255. LORE asks for lore, so no identified bit joins the 0x20.
    const CCreatureFileItem back = CItem(entry).GetItemFile();
    EXPECT_EQ(CResRef(back.m_itemId), CResRef("LORE"));
    EXPECT_EQ(back.m_wear, 400);
    EXPECT_EQ(back.m_usageCount1, 3);
    EXPECT_EQ(back.m_usageCount2, 4);
    EXPECT_EQ(back.m_usageCount3, 5);
    EXPECT_EQ(back.m_flags, 0x20u);
}

TEST_F(ItemTest, AStackMadeWithNoCountsHoldsOneWhileACopyKeepsItsZeros) {
    ServeItemFile("ARROWS", Stack(20));
    // With three zero counts a stacking item gets one in each counter, so a newly made stack is
    // not empty.
    const CItem made(CResRef("ARROWS"), 0, 0, 0, 0, 0);
    EXPECT_EQ(made.m_useCount1, 1);
    EXPECT_EQ(made.m_useCount2, 1);
    EXPECT_EQ(made.m_useCount3, 1);
    // Made with 5 pieces and then emptied by hand, since the constructor would not leave a stack
    // at zero.
    CItem emptied(CResRef("ARROWS"), 5, 0, 0, 0, 0);
    emptied.m_useCount1 = 0;
    emptied.m_useCount2 = 0;
    // Copying skips the rule for new stacks. If it applied here, a used-up stack would regain a
    // piece whenever it was copied.
    const CItem copy(emptied);
    EXPECT_EQ(copy.m_useCount1, 0);
    EXPECT_EQ(copy.m_useCount2, 0);
    // A non-stacking item keeps zeros even when made.
    ServeItemFile("SWORD", CItemFile{});
    EXPECT_EQ(CItem(CResRef("SWORD"), 0, 0, 0, 0, 0).m_useCount1, 0);
}

// Rebinding keeps the instance's own counts, wear and flags; what the file says (abilities,
// type, usability) follows the new resource, and a name nobody knows leaves no resource.
TEST_F(ItemTest, RebindingToAnotherResourceKeepsTheInstanceAndFollowsTheFile) {
    CItemFile plain;
    plain.type = 1;
    ServeItemFile("OLDFORM", plain);
    CItemFile wand;
    wand.type = 35;
    wand.abilities = {Ability(1, 5), Ability(1, 5)};
    CEffectBlock usability;
    // Opcode 319 is what puts an equipping effect on the usability list; OLDFORM has none, so the
    // list starts empty.
    usability.opcode = 319;
    wand.equipping = {usability};
    ServeItemFile("NEWFORM", wand);
    CItem item(CResRef("OLDFORM"), 3, 2, 1, 0, CItem::FLAG_IDENTIFIED | 0x8);
    // Read from the item, not assumed, so the later check compares against what construction
    // really stored.
    const uint16_t wear = item.m_wear;
    ASSERT_EQ(item.GetAbilityCount(), 0);
    ASSERT_TRUE(item.GetUsabilityList().IsEmpty());

    item.SetResRef(CResRef("NEWFORM"), 1);
    EXPECT_EQ(item.GetResRef(), CResRef("NEWFORM"));
    EXPECT_EQ(item.GetItemType(), 35);
    // The ability count is kept in the instance, so it has to be refreshed together with the
    // resource; a stale value would disagree with the file now bound.
    EXPECT_EQ(item.m_nAbilities, 2);
    EXPECT_EQ(item.GetUsabilityList().GetCount(), 1) << "the new file's usability";
    EXPECT_EQ(item.m_useCount1, 3);
    EXPECT_EQ(item.m_useCount2, 2);
    EXPECT_EQ(item.m_useCount3, 1);
    EXPECT_EQ(item.m_wear, wear);
    EXPECT_EQ(item.m_flags, CItem::FLAG_IDENTIFIED | 0x8);

    item.SetResRef(CResRef("NOSUCHIT"));
    EXPECT_EQ(item.GetRes(), nullptr);
    EXPECT_EQ(item.GetResRef(), CResRef());
    EXPECT_EQ(item.m_nAbilities, 0);
    EXPECT_TRUE(item.GetUsabilityList().IsEmpty());
    // The counts outlive even the loss of the resource, so the item cannot be taken as reset after
    // a failed rebind.
    EXPECT_EQ(item.m_useCount1, 3);
}

TEST_F(ItemTest, PlaceholdersPickTheirTableCellByRowCharacterAndRolls) {
    // Three rows of twenty columns named "Cc_r" (column c, row r).
    C2DAWriter table("DEFITEM", {});
    std::vector<std::string> columns;
    for (int c = 0; c < 20; ++c)
        columns.push_back(std::to_string(c));
    // The first argument is the table's default cell, which is what a lookup outside the rows or
    // columns answers.
    C2DAWriter cells("DEFITEM", columns);
    for (int r = 0; r < 3; ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < 20; ++c)
            row.push_back("C" + std::to_string(c) + "_" + std::to_string(r));
        // Row labels start at 1 but the cell names count from 0, so a placeholder ending in 2
        // gives a cell ending in "_1".
        cells.Row(std::to_string(r + 1), row);
    }
    Serve2DA("RNDTREAS", cells.Text());
    Serve2DA("RNDWEP", cells.Text());
    // The tables are loaded after they are served and before the first item is made, because the
    // placeholder is resolved in the constructor.
    m_game->m_ruleTables.m_randomTreasure.Load(CResRef("RNDTREAS"));
    m_game->m_ruleTables.m_randomWeapon.Load(CResRef("RNDWEP"));
    // Each cell's name needs a file behind it, or the item would lose its reference and the test
    // could not tell which cell was picked.
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 3; ++r)
            ServeItemFile(("C" + std::to_string(c) + "_" + std::to_string(r)).c_str(), CItemFile{});
    ServeItemFile("DEFITEM", CItemFile{});
    struct Case {
        const char* name;
        // For RNDTRE02 the draws 0x7FFF and 0x4000 give 9 and 5, so column 14. Two treasure draws
        // reach at most 9 + 9 = 18, so column 19 is out of reach for them, while a weapon's single
        // draw can give 19. In 0x18000 the mask removes the bit above 0x7FFF, which leaves 0.
        std::vector<int> draws;
        const char* bound;
    };
    // Two draws of (r & 0x7FFF) * 5 >> 14 for the treasure: 0x7FFF gives 9, 0x4000 gives 5;
    // one draw of * 5 >> 13 for the weapons: 0x7FFF gives 19, 0x2000 gives 5.
    const Case cases[] = {
        {"RNDTRE02", {0x7FFF, 0x4000}, "C14_1"}, {"RNDTRE01", {0x18000, 0x3FFF}, "C4_0"},
        {"RNDTRE03", {0x7FFF, 0x7FFF}, "C18_2"}, {"RNDWEP03", {0x7FFF}, "C19_2"},
        {"RNDWEP01", {0x2000}, "C5_0"},          {"RNDTRE05", {0, 0}, "DEFITEM"}, // row past the table
        {"RNDTRE0", {0, 0}, "DEFITEM"},          {"RNDTRE00", {0, 0}, "DEFITEM"}, // short; row '0'
    };
    for (const Case& c : cases) {
        s_draws = c.draws;
        s_next = 0;
        // The sevens show which counts survive: a resolved placeholder sets the first to 1 and
        // leaves the second as passed.
        const CItem item(CResRef(c.name), 7, 7, 7, 0, 0);
        EXPECT_EQ(item.GetResRef(), CResRef(c.bound)) << c.name;
        EXPECT_EQ(item.m_useCount1, 1) << c.name;
        EXPECT_EQ(item.m_useCount2, 7) << c.name;
    }
}

TEST_F(ItemTest, APlaceholderNamingAnEarlierFamilyIsNotResolvedAgain) {
    // A one-cell table whose cell is itself a placeholder, of the equipment family. With no draws
    // listed the column is 0.
    Serve2DA("RNDTREAS", C2DAWriter("RNDEQU01", {"A"}).Row("1", {"RNDEQU01"}).Text());
    Serve2DA("RNDEQUIP", C2DAWriter("SWORD", {"A"}).Row("1", {"SWORD"}).Text());
    m_game->m_ruleTables.m_randomTreasure.Load(CResRef("RNDTREAS"));
    m_game->m_ruleTables.m_randomEquipment.Load(CResRef("RNDEQUIP"));
    ServeItemFile("SWORD", CItemFile{});
    // RNDEQU01 is looked up as a plain item name here. No such file is served yet, so the result
    // is empty and not SWORD.
    EXPECT_FALSE(CItem(CResRef("RNDTRE01"), 1, 0, 0, 0, 0).GetResRef().IsValid());
    // Once a file of that name exists the treasure placeholder binds to it, which shows that the
    // equipment table is not consulted for it.
    ServeItemFile("RNDEQU01", CItemFile{});
    EXPECT_EQ(CItem(CResRef("RNDTRE01"), 1, 0, 0, 0, 0).GetResRef(), CResRef("RNDEQU01"));
    // The equipment family itself resolves.
    EXPECT_EQ(CItem(CResRef("RNDEQU01"), 1, 0, 0, 0, 0).GetResRef(), CResRef("SWORD"));
}

TEST_F(ItemTest, NameShorthandsGiveCountsGoldAndNothing) {
    ServeItemFile("ARROWS", Stack(40));
    ServeItemFile("ARRW", Stack(40));
    ServeItemFile("MISC07", Stack(50000));
    // The number after the star replaces the count passed in, here 20 instead of 1.
    const CItem twenty(CResRef("ARRW*20"), 1, 0, 0, 0, 0);
    EXPECT_EQ(twenty.GetResRef(), CResRef("ARRW"));
    EXPECT_EQ(twenty.m_useCount1, 20);
    EXPECT_FALSE(CItem(CResRef("*"), 1, 0, 0, 0, 0).GetResRef().IsValid());
    // A name made of digits becomes the gold item, with the number as its amount.
    const CItem gold(CResRef("300"), 1, 0, 0, 0, 0);
    EXPECT_EQ(gold.GetResRef(), CResRef("MISC07"));
    // Only the low byte of the amount arrives in the counter: 300 becomes 44, even though the file
    // allows stacks of 50000.
    EXPECT_EQ(gold.m_useCount1, 300 & 0xFF);
    // RNDTRES picks among a row's leading cells.
    Serve2DA("RNDTRES", C2DAWriter("*", {"A", "B"}).Row("BAG", {"ARROWS*5", "*"}).Text());
    m_game->m_ruleTables.m_randomTreasureKsr.Load(CResRef("RNDTRES"));
    // The name is looked up as a row label. The picked cell goes through the star shorthand in
    // turn, so "ARROWS*5" gives five arrows. The "*" after it ends the cells to choose from.
    const CItem bag(CResRef("BAG"), 1, 0, 0, 0, 0);
    EXPECT_EQ(bag.GetResRef(), CResRef("ARROWS"));
    EXPECT_EQ(bag.m_useCount1, 5);
}

TEST_F(ItemTest, UsageCountsFollowTheAbilitiesAndStacks) {
    CItemFile four;
    four.abilities = {Ability(1, 5), Ability(3, 6), Ability(3, 7), Ability(3, 8)};
    ServeItemFile("FOUR", four);
    // Three different counts, so each answer below shows which of the three counters it was read
    // from.
    CItem item(CResRef("FOUR"), 10, 20, 30, 0, 0);
    EXPECT_EQ(item.GetAbilityCount(), 4);
    EXPECT_EQ(item.GetUsageCount(-1), 0);
    EXPECT_EQ(item.GetUsageCount(0), 10);
    EXPECT_EQ(item.GetUsageCount(1), 20);
    EXPECT_EQ(item.GetUsageCount(2), 30);
    EXPECT_EQ(item.GetUsageCount(3), 10); // a fourth ability shares usage count 0
    EXPECT_EQ(item.GetUsageCount(4), 0);
    EXPECT_EQ(item.GetMaxUsageCount(1), 6);
    EXPECT_EQ(item.GetMaxUsageCount(3), 8);
    // Writing follows the same sharing as reading: ability 3 changes the first counter, which
    // ability 0 reads too.
    item.SetUsageCount(3, 2);
    EXPECT_EQ(item.m_useCount1, 2);
    item.SetUsageCount(1, 0x8001); // bit 15: stored as 0
    EXPECT_EQ(item.m_useCount2, 0);
    // Indexes below zero or past the last ability are ignored, so both counters checked next keep
    // their values.
    item.SetUsageCount(-1, 9);
    item.SetUsageCount(5, 9);
    EXPECT_EQ(item.m_useCount1, 2);
    EXPECT_EQ(item.m_useCount3, 30);

    ServeItemFile("STACK", Stack(20, 3));
    CItem stack(CResRef("STACK"), 12, 0, 0, 0, 0);
    EXPECT_EQ(stack.GetUsageCount(0), 12);
    EXPECT_EQ(stack.GetMaxUsageCount(0), 0);
    // A stack weighs its pieces: 12 times 3. Its largest usage count is 0, because it has no
    // ability to take one from.
    EXPECT_EQ(stack.GetWeight(), 36u);
    stack.SetUsageCount(0, 4);
    EXPECT_EQ(stack.GetUsageCount(0), 4);
    // A plain item keeps its counts in its own counters; its weight is one piece's.
    ServeItemFile("PLAIN", Stack(1, 3));
    CItem plain(CResRef("PLAIN"), 12, 0, 0, 0, 0);
    EXPECT_EQ(plain.GetUsageCount(0), 12);
    // Without abilities, index 3 has no counter to share, so it reads 0 and writing to it changes
    // nothing; with four abilities it reaches the first counter.
    EXPECT_EQ(plain.GetUsageCount(3), 0);
    EXPECT_EQ(plain.GetWeight(), 3u);
    plain.SetUsageCount(0, 4);
    EXPECT_EQ(plain.m_useCount1, 4);
    plain.SetUsageCount(3, 9);
    EXPECT_EQ(plain.m_useCount1, 4);
    // An absent ability (type 0) has no charges.
    CItemFile absent;
    // The 9 charges are there to be ignored: type 0 makes the whole ability count as missing, so
    // GetAbility answers null.
    absent.abilities = {Ability(0, 9)};
    ServeItemFile("ABSENT", absent);
    const CItem none(CResRef("ABSENT"), 1, 0, 0, 0, 0);
    EXPECT_EQ(none.GetMaxUsageCount(0), 0);
    EXPECT_EQ(none.GetAbility(0), nullptr);
}

TEST_F(ItemTest, WearOfDaysBecomesAnExpiryHour) {
    ServeItemFile("CANDLE", CItemFile{});
    // The current hour is read while the item is made, so the clock has to be set first.
    m_game->m_worldTimer.m_gameTime = 0;
    EXPECT_EQ(CItem(CResRef("CANDLE"), 1, 0, 0, 1, 0).m_wear, 24 + 0 + 255);
    m_game->m_worldTimer.m_gameTime = 3 * CTimerWorld::TIMESCALE_MSEC_PER_HOUR;
    // Two days made at hour 3 give 48 + 3 + 255 = 306. The added 255 lifts an expiry hour above
    // the range of day counts, so a stored value is not converted a second time.
    EXPECT_EQ(CItem(CResRef("CANDLE"), 1, 0, 0, 2, 0).m_wear, 48 + 3 + 255);
    // Above 255 the value is already an expiry hour and is kept as it is; 0 means no wear and
    // stays 0.
    EXPECT_EQ(CItem(CResRef("CANDLE"), 1, 0, 0, 256, 0).m_wear, 256);
    EXPECT_EQ(CItem(CResRef("CANDLE"), 1, 0, 0, 0, 0).m_wear, 0);
}

TEST_F(ItemTest, HeaderAccessorsReadTheirFieldsAndAnswerDefaultsWithoutAResource) {
    CItemFile file;
    file.kitMask = 0x0A0B0C0D;
    file.icon = "ISW1";
    file.descriptionPicture = "DSW1";
    file.genericDescription = 11;
    file.identifiedDescription = 12;
    // Eight different values, so two accessors reading each other's field would be noticed.
    file.minLevel = 1;
    file.minStr = 2;
    file.minStrBonus = 3;
    file.minInt = 4;
    file.minDex = 5;
    file.minWis = 6;
    file.minCon = 7;
    file.minChr = 8;
    file.unidentifiedName = 21;
    file.identifiedName = 22;
    // A lore above 0 keeps the item unidentified, which the generic texts below depend on.
    file.lore = 10;
    ServeItemFile("SW1", file);
    CItem item(CResRef("SW1"), 1, 0, 0, 0, 0);
    EXPECT_EQ(item.GetNotUsableBy2(), 0x0A0B0C0Du);
    EXPECT_EQ(item.GetItemIcon(), CResRef("ISW1"));
    // The file names no ground icon, so the sack picture is the answer; the same default serves an
    // item without a resource.
    EXPECT_EQ(item.GetGroundIcon(), CResRef("GSACK01"));
    EXPECT_EQ(item.GetDescriptionPicture(), CResRef("DSW1"));
    EXPECT_EQ(item.GetDescription(), 11u);
    EXPECT_EQ(item.GetGenericName(), 21u);
    const uint8_t minimums[] = {item.GetMinLevelRequired(), item.GetMinSTRRequired(), item.GetMinSTRBonusRequired(),
                                item.GetMinINTRequired(),   item.GetMinDEXRequired(), item.GetMinWISRequired(),
                                item.GetMinCONRequired(),   item.GetMinCHRRequired()};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(minimums[k], k + 1);
    // The texts are chosen at each call from the instance's flag, so setting the bit is enough to
    // switch from 11 to 12 and from 21 to 22.
    item.m_flags |= CItem::FLAG_IDENTIFIED;
    EXPECT_EQ(item.GetDescription(), 12u);
    EXPECT_EQ(item.GetGenericName(), 22u);
    // An identified description of 0xFFFFFFFF means there is none, and even an identified item
    // falls back to the generic text 11.
    file.identifiedDescription = 0xFFFFFFFF;
    file.groundIcon = "GSW1";
    ServeItemFile("SW2", file);
    CItem second(CResRef("SW2"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    EXPECT_EQ(second.GetDescription(), 11u);
    EXPECT_EQ(second.GetGroundIcon(), CResRef("GSW1"));

    const CItem none;
    EXPECT_EQ(none.GetDescription(), 0xFFFFFFFFu);
    EXPECT_EQ(none.GetGroundIcon(), CResRef("GSACK01"));
    EXPECT_EQ(none.GetNotUsableBy2(), 0u);
    EXPECT_FALSE(none.GetItemIcon().IsValid());
    EXPECT_EQ(none.GetUsageCount(0), 0);
}

TEST_F(ItemTest, TranslateAnimationTypeGivesTheLayerKindAndCode) {
    Serve2DA("ITEMTYPE",
             C2DAWriter("0", {"SLOT"}).Row("40", {"1"}).Row("41", {"6"}).Row("42", {"35"}).Row("43", {"2"}).Text());
    // Types 40 to 43 take their layer from this table, by the slot in their row: 1 is armour, 6
    // helmet and 35 weapon, while 2 has no layer.
    m_game->m_ruleTables.m_itemType.Load(CResRef("ITEMTYPE"));
    CGameSprite* creature = Creature(CPoint(5, 5));
    struct Case {
        uint16_t type;
        const char* code;
        // The creature's animation type decides whether an armour code fits. "4A" gives level 4 on
        // 0x6000 but the bare level 1 on 0x6200, and "4W" does the reverse.
        uint32_t body;
        int kind;
        const char* result;
    };
    const Case cases[] = {
        {2, "4A", 0x6000, CItem::ANIMATIONTYPE_ARMOR, "4"}, {2, "4W", 0x6000, CItem::ANIMATIONTYPE_ARMOR, "1"},
        {2, "4W", 0x6200, CItem::ANIMATIONTYPE_ARMOR, "4"}, {2, "4A", 0x6200, CItem::ANIMATIONTYPE_ARMOR, "1"},
        {7, "H1", 0, CItem::ANIMATIONTYPE_HELMET, "H1"},    {12, "D2", 0, CItem::ANIMATIONTYPE_SHIELD, "D2"},
        {1, "XX", 0, CItem::ANIMATIONTYPE_OTHER, ""},       {20, "SS", 0, CItem::ANIMATIONTYPE_WEAPON, "SS"},
        {24, "SS", 0, CItem::ANIMATIONTYPE_WEAPON, ""},     {28, "SS", 0, CItem::ANIMATIONTYPE_WEAPON, ""},
        {31, "SS", 0, CItem::ANIMATIONTYPE_OTHER, ""},      {40, "5W", 0x6000, CItem::ANIMATIONTYPE_ARMOR, "1"},
        {41, "H2", 0, CItem::ANIMATIONTYPE_HELMET, "H2"},   {42, "AX", 0, CItem::ANIMATIONTYPE_WEAPON, "AX"},
        {43, "AX", 0, CItem::ANIMATIONTYPE_OTHER, ""},      {20, " S", 0, CItem::ANIMATIONTYPE_WEAPON, "S"},
    };
    for (const Case& c : cases) {
        CItemFile file;
        file.type = c.type;
        file.animation = c.code;
        // The same name is served again for each row, so the item has to be made after this call
        // to see the row's file.
        ServeItemFile("LOOK", file);
        CItem item(CResRef("LOOK"), 1, 0, 0, 0, 0);
        creature->m_baseStats.m_animationType = c.body;
        // Declared inside the loop, so a code left from the row before cannot pass for an empty or
        // matching result.
        CString code;
        EXPECT_EQ(item.TranslateAnimationType(code, creature), c.kind) << c.type << " " << c.code;
        EXPECT_EQ(std::string(static_cast<const char*>(code)), c.result) << c.type << " " << c.code;
    }
}

TEST_F(ItemTest, InventorySlotKindMapsItemTypesToButtons) {
    struct Case {
        uint16_t type;
        int slot;
    };
    // Rings and misc in the quick items (15), armour 1, belt 2, boots 3, gauntlets 5, helmet 6,
    // cloak 4, shield 9, weapons and launchers 35, amulet 0, arrows and bolts 11.
    const Case cases[] = {{0, 15}, {1, 0},  {2, 1},  {3, 2},   {4, 3},  {5, 11},  {6, 5},
                          {7, 6},  {10, 7}, {12, 9}, {20, 35}, {32, 4}, {36, 15}, {31, 11}};
    for (const Case& c : cases) {
        CItemFile file;
        file.type = c.type;
        // Each type gets a name of its own, so a case cannot be answered from the file of another.
        const std::string name = "SLOT" + std::to_string(c.type);
        ServeItemFile(name.c_str(), file);
        EXPECT_EQ(CItem(CResRef(name.c_str()), 1, 0, 0, 0, 0).GetInventorySlotType(), c.slot) << c.type;
    }
    // Without a resource the answer is 15, the same as for rings and misc.
    EXPECT_EQ(CItem().GetInventorySlotType(), 15);
}

TEST_F(ItemTest, EquippingStampsAndPlacesTheEffectsAndDrawsTheLayer) {
    CItemFile ring;
    // Type 2 is drawn as armour, so equipping shows up as an "armor" call with the first character
    // of "3A" as its level.
    ring.type = 2;
    ring.animation = "3A";
    ring.flags = CItem::FILE_FLAG_EFFECTS_BIT31;
    CEffectBlock armour;
    armour.opcode = 0; // armour class
    armour.target = 1;
    armour.timing = CGameEffect::EFFECTTYPE_EQUIPED;
    armour.param1 = 2;
    // The two effects differ in timing: the equipped kind joins m_equippedEffects, the permanent
    // kind m_timedEffects. The different param1 tells them apart.
    CEffectBlock timed = armour;
    timed.timing = CGameEffect::EFFECTTYPE_PERMANENT;
    timed.param1 = 3;
    timed.param2 = 3; // names no armour class: it stays listed without ending at once
    ring.equipping = {armour, timed};
    ServeItemFile("CHAN01", ring);
    CRecordingAnimation* animation = nullptr;
    CGameSprite* creature = Wearer(animation);
    // The creature may already carry effects, so the counts are compared with these starting
    // values and not with zero.
    const int equippedBefore = creature->m_equippedEffects.GetCount();
    const int timedBefore = creature->m_timedEffects.GetCount();
    CItem item(CResRef("CHAN01"), 1, 0, 0, 0, 0);
    item.Equip(*creature, 1, 0);
    EXPECT_EQ(animation->m_calls, std::vector<std::string>{"armor 3"});
    ASSERT_EQ(creature->m_equippedEffects.GetCount(), equippedBefore + 1);
    // New effects are appended, so the tail is the one just added.
    const CGameEffect* effect = creature->m_equippedEffects.GetTail();
    EXPECT_EQ(effect->m_param1, 2);
    // Bit 31 comes from the item file's flag; the second item below lacks that flag and gets the
    // bit cleared. The caster level, slot and source checked next are stamped by Equip as well.
    EXPECT_EQ(effect->m_flags & 0x80000008u, 0x80000008u);
    EXPECT_EQ(effect->m_casterLevel, 10);
    EXPECT_EQ(effect->m_sourceSlot, 1);
    EXPECT_EQ(effect->m_sourceRes, CResRef("CHAN01"));
    EXPECT_EQ(effect->m_sourceType, 2);
    EXPECT_EQ(effect->m_sourceId, creature->m_id);
    EXPECT_EQ(creature->m_timedEffects.GetCount(), timedBefore + 1);
    EXPECT_EQ(creature->m_bEquipping, 0);

    // Taking it off removes the equal equipped effect (the timed one stays) and resets the layer.
    animation->m_calls.clear();
    // Removal looks for an effect equal to the one the file would add, so the item has to be bound
    // to the same file as when it was put on.
    item.Unequip(*creature, 1, 0, 0);
    EXPECT_EQ(creature->m_equippedEffects.GetCount(), equippedBefore);
    EXPECT_EQ(creature->m_timedEffects.GetCount(), timedBefore + 1);
    EXPECT_EQ(animation->m_calls, std::vector<std::string>{"armor 1"});
    EXPECT_EQ(creature->m_bEffectsChanged, 1);

    // Without the item flag bit 31 is cleared; with animationOnly no effect is added.
    ring.flags = 0;
    armour.param1 = 0;
    ring.equipping = {armour};
    ServeItemFile("CHAN02", ring);
    CItem plain(CResRef("CHAN02"), 1, 0, 0, 0, 0);
    // The last argument asks for the animation alone, so the layer is drawn but the effect count
    // stays as it was.
    plain.Equip(*creature, 1, 1);
    EXPECT_EQ(creature->m_equippedEffects.GetCount(), equippedBefore);
    plain.Equip(*creature, 1, 0);
    ASSERT_EQ(creature->m_equippedEffects.GetCount(), equippedBefore + 1);
    EXPECT_EQ(creature->m_equippedEffects.GetTail()->m_flags & 0x80000000u, 0u);
}

TEST_F(ItemTest, AnItemWithoutEquippingEffectsLeavesThePendingFlagAlone) {
    CItemFile cap;
    cap.type = 7;
    cap.animation = "H3";
    ServeItemFile("CAP", cap);
    CRecordingAnimation* animation = nullptr;
    CGameSprite* creature = Wearer(animation);
    // Set by hand so that a 1 afterwards could come from the item alone.
    creature->m_bEffectsChanged = 0;
    CItem item(CResRef("CAP"), 1, 0, 0, 0, 0);
    item.Equip(*creature, 6, 0);
    EXPECT_EQ(creature->m_bEffectsChanged, 0);
    item.Unequip(*creature, 6, 1, 0);
    EXPECT_EQ(creature->m_bEffectsChanged, 0);
    // Taking off a helmet draws it with an empty code, hence the trailing space. The outer
    // parentheses keep the preprocessor from splitting the list at its comma.
    EXPECT_EQ(animation->m_calls, (std::vector<std::string>{"helmet H3", "helmet "}));
}

TEST_F(ItemTest, TheReentryGuardRedrawsAfterAnEquipAgainRequestAndSkipsNestedBookkeeping) {
    CItemFile shield;
    shield.type = 12;
    shield.animation = "D1";
    ServeItemFile("SHLD", shield);
    CRecordingAnimation* animation = nullptr;
    CGameSprite* creature = Wearer(animation);
    CItem item(CResRef("SHLD"), 1, 0, 0, 0, 0);
    // A nested call (the mark already set) neither clears the request nor the mark.
    creature->m_bEquipping = 1;
    creature->m_bEquipAgain = 1;
    item.Equip(*creature, 9, 0);
    EXPECT_EQ(creature->m_bEquipping, 1);
    EXPECT_EQ(creature->m_bEquipAgain, 1);
    // The nested call still draws its layer. It leaves both marks to the outer call, which would
    // otherwise lose the pending request.
    EXPECT_EQ(animation->m_calls.size(), 1u);
    // The outermost call clears the request; none raised meanwhile draws once.
    creature->m_bEquipping = 0;
    animation->m_calls.clear();
    item.Equip(*creature, 9, 0);
    EXPECT_EQ(creature->m_bEquipAgain, 0);
    EXPECT_EQ(creature->m_bEquipping, 0);
    EXPECT_EQ(animation->m_calls, std::vector<std::string>{"shield D1"});
    // A full re-equip asked for while the outermost call works draws the item once more.
    CItemFile robe;
    // An armour type, because the recording animation raises its request from EquipArmor.
    robe.type = 2;
    robe.animation = "2A";
    ServeItemFile("ROBE", robe);
    CItem worn(CResRef("ROBE"), 1, 0, 0, 0, 0);
    animation->m_calls.clear();
    animation->m_raiseEquipAgain = &creature->m_bEquipAgain;
    worn.Equip(*creature, 1, 0);
    // The first draw raises the request and the second answers it. The hook has switched itself
    // off by then, so there is no third.
    EXPECT_EQ(animation->m_calls, (std::vector<std::string>{"armor 2", "armor 2"}));
    EXPECT_EQ(creature->m_bEquipping, 0);
    // An outermost call on an instance without a resource object leaves the mark clear.
    CItem missing(CResRef("NOSUCH"), 1, 0, 0, 0, 0);
    // Leaving early must not leave the mark set, or later calls would take themselves for nested
    // ones and stop honouring requests.
    missing.Equip(*creature, 9, 0);
    EXPECT_EQ(creature->m_bEquipping, 0);
}

TEST_F(ItemTest, WeaponLayersUseTheSelectedAbilityAndTheOffhandFallsBackToTheFirst) {
    CItemFile sword;
    sword.type = 20;
    sword.animation = "SW";
    sword.abilities = {Ability(1)};
    // The weights come out as the first three recorded values and the markers as the last three,
    // giving 50/30/20/1/0/7.
    sword.abilities[0].attackWeights[0] = 50;
    sword.abilities[0].attackWeights[1] = 30;
    sword.abilities[0].attackWeights[2] = 20;
    sword.abilities[0].launcherMarkers[0] = 1;
    sword.abilities[0].launcherMarkers[2] = 7;
    ServeItemFile("SWRD", sword);
    CRecordingAnimation* animation = nullptr;
    CGameSprite* creature = Wearer(animation);
    CItem item(CResRef("SWRD"), 1, 0, 0, 0, 0);
    creature->m_equipment.m_selectedWeaponAbility = 0;
    item.Equip(*creature, 35, 1);
    creature->m_equipment.m_selectedWeaponAbility = 3; // beyond its abilities
    // Draws nothing: in the main hand a selected ability the item lacks is not replaced, which is
    // why five calls leave four records.
    item.Equip(*creature, 35, 1);
    // Slot 9 is the off hand. The selection, still 3, does not fit this item either, but here the
    // first ability is used. The code gets an "O" appended and the flags are 1024.
    item.Equip(*creature, 9, 1);
    // Removal sends an empty code with the weights 34/33/33, which add up to 100, and no markers.
    item.Unequip(*creature, 9, 0, 1);
    item.Unequip(*creature, 35, 0, 1);
    EXPECT_EQ(animation->m_calls,
              (std::vector<std::string>{"weapon SW 0 50/30/20/1/0/7", "weapon SWO 1024 50/30/20/1/0/7",
                                        "weapon  1024 34/33/33/0/0/0", "weapon  0 34/33/33/0/0/0"}));
}

TEST_F(ItemTest, AMissileWithIdentificationBitsDoesNotCountAsMelee) {
    // A sling whose ability byte after the type carries identification bits, and an off-hand
    // dagger: while the statistics are rebuilt a missile weapon takes the dagger off and does
    // not put it back, where a melee one would.
    CItemFile sling;
    sling.type = 18;
    sling.animation = "SL";
    sling.abilities = {Ability(CItemAbilityFields::TYPE_RANGED)};
    // If the type were read together with this byte as one 16-bit number, it would no longer equal
    // TYPE_RANGED and the sling would pass for a melee weapon.
    sling.abilities[0].typeFlags = 0x80;
    ServeItemFile("SLNG", sling);
    CItemFile dagger;
    dagger.type = 16;
    dagger.animation = "DD";
    dagger.abilities = {Ability(1)};
    ServeItemFile("DAGG", dagger);
    CRecordingAnimation* animation = nullptr;
    CGameSprite* creature = Wearer(animation);
    // Placed in the slot directly, without Equip, so the dagger leaves no call of its own in the
    // record.
    creature->m_equipment.m_items[9] = new CItem(CResRef("DAGG"), 1, 0, 0, 0, 0);
    creature->m_equipment.m_selectedWeaponAbility = 0;
    // Zero stands for statistics being rebuilt, the state in which equipping a weapon also handles
    // the off hand. It is set back to 1 after the call.
    creature->m_derivedStatsReady = 0;
    CItem item(CResRef("SLNG"), 1, 0, 0, 0, 0);
    item.Equip(*creature, 35, 1);
    creature->m_derivedStatsReady = 1;
    // First the dagger's layer is emptied, then the sling is drawn with the zero weights of its
    // ability. A melee weapon would be followed by a further off-hand call.
    EXPECT_EQ(animation->m_calls, (std::vector<std::string>{"weapon  1024 34/33/33/0/0/0", "weapon SL 0 0/0/0/0/0/0"}));
}

TEST_F(ItemTest, AbilityEffectsCarryTheAbilitysStampAndASpecialistsPenalty) {
    CItemFile wand;
    wand.abilities = {Ability(3)};
    wand.abilities[0].school = 2;
    wand.abilities[0].secondaryType = 4;
    wand.abilities[0].flags = 0x400;
    CEffectBlock effect;
    effect.opcode = 12;
    effect.saveBonus = 1;
    // Two effects, so index 1 is the last valid one and 2 gives null.
    wand.abilities[0].effects = {effect, effect};
    ServeItemFile("WAND", wand);
    CItem item(CResRef("WAND"), 1, 0, 0, 0, 0);
    // The effect is a new object that the caller has to delete. With a null creature no specialist
    // rule applies and the save bonus stays 1.
    CGameEffect* made = item.GetAbilityEffect(0, 1, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_school, 2);
    EXPECT_EQ(made->m_secondaryType, 4);
    EXPECT_EQ(made->m_sourceType, 2);
    EXPECT_EQ(made->m_sourceRes, CResRef("WAND"));
    EXPECT_EQ(made->m_casterLevel, 10);
    EXPECT_EQ(made->m_sourceFlags, 0x400u);
    EXPECT_EQ(made->m_saveBonus, 1);
    delete made;
    EXPECT_EQ(item.GetAbilityEffect(0, 2, nullptr), nullptr);
    EXPECT_EQ(item.GetAbilityEffect(1, 0, nullptr), nullptr);
    // An item without a resource answers null as well, just like an ability index past the end.
    EXPECT_EQ(CItem().GetAbilityEffect(0, 0, nullptr), nullptr);

    // A specialist of the ability's school (the kit's low bits map to it) saves worse.
    CGameSprite* creature = Creature(CPoint(5, 5));
    const unsigned int kit = 0x40;
    creature->m_baseStats.SetKit(kit);
    const int school = m_game->m_ruleTables.MapCharacterSpecializationToSchool(kit);
    // Were the kit mapped to no school, the comparison below would test nothing.
    ASSERT_NE(school, 0);
    wand.abilities[0].school = static_cast<uint8_t>(school);
    ServeItemFile("WAND2", wand);
    CItem specialist(CResRef("WAND2"), 1, 0, 0, 0, 0);
    made = specialist.GetAbilityEffect(0, 0, creature);
    ASSERT_NE(made, nullptr);
    // The specialist's penalty is 2: the file's bonus of 1 becomes -1.
    EXPECT_EQ(made->m_saveBonus, -1);
    delete made;
    // Picks a school that is sure to differ from the specialist's: 1, or 2 when the specialist's
    // own is 1.
    wand.abilities[0].school = static_cast<uint8_t>(school == 1 ? 2 : 1);
    ServeItemFile("WAND3", wand);
    // The item is a temporary that is gone after this statement, while the effect is still read
    // and deleted below, so it must not depend on the item.
    made = CItem(CResRef("WAND3"), 1, 0, 0, 0, 0).GetAbilityEffect(0, 0, creature);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_saveBonus, 1);
    delete made;
}

TEST_F(ItemTest, AFirstEffectPastTheTableGivesNoEffect) {
    CItemFile wand;
    wand.abilities = {Ability(3)};
    CEffectBlock effect;
    effect.opcode = 12;
    wand.abilities[0].effects = {effect};
    // The file is written in good order first and then altered in one byte, so the effect index is
    // the one thing wrong with it.
    std::vector<unsigned char> bytes = WriteItem(wand);
    // The ability's first effect index (0x72 + 0x20) points far past the table.
    bytes[0x72 + 0x20] = 0x40;
    Serve("BADWAND", ITEM_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    CItem item(CResRef("BADWAND"), 1, 0, 0, 0, 0);
    // Effect 0 is within the ability's own count of one, so that check lets it through. The index
    // 0x40 is 64 in a table of one entry, and null comes from comparing the place in the table
    // with its end.
    EXPECT_EQ(item.GetAbilityEffect(0, 0, nullptr), nullptr);
}

} // namespace
