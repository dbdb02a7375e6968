// Who may use an item: the class bars (fallen paladins and rangers, dual classes), alignment,
// race and kit bars, minimum level and ability scores, the use-any-item statistic, the party
// form's equip immunity, the icon tints and the search for an identifying item.
#include "CombatTest.h"

#include <gtest/gtest.h>

#include <string>

#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

namespace {

// Puts one plain fighter before the usability checks and changes a single thing at a time: the
// item file, the party, an immunity or a statistic. The class checks are static and are also asked
// directly, without a creature, while the creature and party forms go through the game object. A
// check answers nonzero for usable and puts a string number in its reason argument. Tints and the
// search for an identifying item come last, since both build on the same answers.
constexpr uint32_t NOT_USABLE = 0xF00029;
constexpr uint32_t NO_CHARACTER = 0xF00047;
// The value left in the reason when there is no string to show, whether the item passes or, as
// with an equip immunity in the party form, is refused.
constexpr uint32_t NONE = 0xFFFFFFFF;

TEST(ItemClassBars, EachClassIdReadsItsBitAndTheFallenReadTheFightersBit) {
    struct Case {
        uint8_t classId;
        uint32_t word;
        uint32_t flags;
        int barred;
    };
    // Class 6 reads 0x100000, but with flag 0x200 it reads the fighter's 0x800 instead; 12 and 18
    // do so with flag 0x400. The rows with the flags swapped show that one class's flag does
    // nothing to another. Ids 0 and 22 pass even with every bit set, because no bit belongs to
    // them.
    const Case cases[] = {
        {1, 0x40000, 0, 1},     {19, 0x40000, 0, 1},    {2, 0x800, 0, 1},      {2, ~0x800u, 0, 0},
        {6, 0x100000, 0, 1},    {6, 0x800, 0, 0},       {6, 0x800, 0x200, 1},  {6, 0x800, 0x400, 0},
        {12, 0x800, 0x400, 1},  {18, 0x800, 0x400, 1},  {18, 0x800, 0x200, 0}, {11, 0x40000000, 0, 1},
        {21, 0x40000000, 0, 1}, {20, 0x20000000, 0, 1}, {17, 0x8000, 0, 1},    {0, 0xFFFFFFFF, 0x600, 0},
        {22, 0xFFFFFFFF, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.classId) + " " + std::to_string(c.word));
        // Both sides are reduced to true or false, so the check may return the matching bit itself
        // instead of 1.
        EXPECT_EQ(CVanGame::CheckItemNotUsableByClass(c.classId, c.word, c.flags) != 0, c.barred != 0);
    }
}

class ItemChecks : public CCombatTest {
  protected:
    static constexpr const char* PLAIN = "PLAIN01";
    void SetUp() override {
        CCombatTest::SetUp();
        ServeItemFile(PLAIN, CItemFile{});
        fighter = Creature(CPoint(4, 4));
        // The creature carries three copies of its type; setting them alike gives the same answer
        // whichever copy a check reads.
        for (CAIObjectType* type : {&fighter->m_typeAI, &fighter->m_liveTypeAI, &fighter->m_startTypeAI}) {
            type->m_class = CAIObjectType::C_FIGHTER;
            type->m_race = 1;
            type->m_alignment = CAIObjectType::LAWFUL_GOOD;
        }
        // With every score at 12, a minimum of 13 is the smallest that refuses and 12 the largest
        // that passes.
        for (short stat : {CDerivedStats::OFFSET_STR, CDerivedStats::OFFSET_INT, CDerivedStats::OFFSET_WIS,
                           CDerivedStats::OFFSET_DEX, CDerivedStats::OFFSET_CON, CDerivedStats::OFFSET_CHR})
            Stat(fighter, stat, 12);
        Stat(fighter, CDerivedStats::OFFSET_LEVEL1, 5);
    }
    // An item of a file built from the plain one by the change.
    template <class Change> std::unique_ptr<CItem> Item(const char* name, Change change) {
        CItemFile file;
        change(file);
        // The file is served before the item is built, so that the name given to the item already
        // leads to it.
        ServeItemFile(name, file);
        auto item = std::make_unique<CItem>(CResRef(name), 0, 0, 0, 0, 0);
        // Without this mark a tint would report the item as unidentified before its usability is
        // looked at.
        item->m_flags |= CItem::FLAG_IDENTIFIED;
        return item;
    }
    CGameSprite* fighter = nullptr;
};

TEST_F(ItemChecks, EachBarAndMinimumRefusesWithTheNotUsableString) {
    struct Case {
        const char* name;
        // A plain function pointer is enough here, because the lambdas in the table capture
        // nothing.
        void (*change)(CItemFile&);
        int usable;
    };
    // Refusing and passing rows are paired around the fighter: 0x800 is his class bit and 0x40000
    // is not, 0x10 meets his lawful side and 0x01 does not. The minimums are inclusive: at level 5
    // a minimum of 6 refuses and 5 passes, and a dexterity of 12 meets a minimum of 12.
    const Case cases[] = {
        {"OK01", [](CItemFile&) {}, 1},
        {"CLASS01", [](CItemFile& f) { f.notUsableBy = 0x800; }, 0},
        {"MAGE01", [](CItemFile& f) { f.notUsableBy = 0x40000; }, 1},
        {"LAWFUL01", [](CItemFile& f) { f.notUsableBy = 0x10; }, 0},
        {"CHAOS01", [](CItemFile& f) { f.notUsableBy = 0x01; }, 1},
        {"HUMAN01", [](CItemFile& f) { f.notUsableBy = 0x8000000; }, 0},
        {"DWARF01", [](CItemFile& f) { f.notUsableBy = 0x800000; }, 1},
        {"KIT01", [](CItemFile& f) { f.kitMask = 0x20; }, 0},
        {"KIT02", [](CItemFile& f) { f.kitMask = 0x10; }, 1},
        {"LEVEL01", [](CItemFile& f) { f.minLevel = 6; }, 0},
        {"LEVEL02", [](CItemFile& f) { f.minLevel = 5; }, 1},
        {"STR01", [](CItemFile& f) { f.minStr = 13; }, 0},
        {"CON01", [](CItemFile& f) { f.minCon = 13; }, 0},
        {"CHR01", [](CItemFile& f) { f.minChr = 13; }, 0},
        {"DEX01", [](CItemFile& f) { f.minDex = 12; }, 1},
    };
    // Kit 0x20 matches the mask of KIT01 and misses that of KIT02. It stays set for the other
    // rows, whose files have no kit mask of their own.
    fighter->m_baseStats.SetKit(0x20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = Item(c.name, c.change);
        // Starting from 0, which is neither expected value, proves that the check writes the
        // reason on success as well as on refusal.
        uint32_t reason = 0;
        EXPECT_EQ(m_game->CheckItemUsable(fighter, item.get(), reason, 0), c.usable);
        EXPECT_EQ(reason, c.usable != 0 ? NONE : NOT_USABLE);
    }
    uint32_t reason = 0;
    // No item at all counts as usable, so a caller can ask about an empty slot.
    EXPECT_EQ(m_game->CheckItemUsable(fighter, nullptr, reason, 0), 1);
    EXPECT_EQ(reason, NONE);
}

// The item fails three ways at once: strength 18 against 12, the class bit and the race bit. Only
// the statistic changes between the two calls, so it alone must lift all three.
TEST_F(ItemChecks, UseAnyItemUsesEveryItemEvenBelowItsMinimums) {
    auto strong = Item("STR02", [](CItemFile& f) {
        f.minStr = 18;
        f.notUsableBy = 0x800 | 0x8000000;
    });
    uint32_t reason = 0;
    EXPECT_EQ(m_game->CheckItemUsable(fighter, strong.get(), reason, 0), 0);
    fighter->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_USEANYITEM, 1);
    EXPECT_EQ(m_game->CheckItemUsable(fighter, strong.get(), reason, 0), 1);
}

// The arguments after the item are the class id, the active class, the inactive class and whether
// the inactive side is usable. The id's own bar comes first; after that a dual class can be
// refused by its active side, but only while the inactive side is not usable.
TEST_F(ItemChecks, ADualClassIsJudgedByItsClassIdAndItsUsableSide) {
    auto mageBarred = Item("NOMAGE01", [](CItemFile& f) { f.notUsableBy = 0x40000; });
    auto fighterBarred = Item("NOFIGH01", [](CItemFile& f) { f.notUsableBy = 0x800; });
    auto everyone = Item("NOONE01", [](CItemFile& f) { f.notUsableBy = 0xFFFFFFFF; });
    uint32_t reason = NONE;
    // A fighter (active) once a mage (inactive) whose mage side is not usable yet.
    EXPECT_EQ(CVanGame::CheckItemUsableByClass(mageBarred.get(), 7, 2, 1, 0, reason, 0), 1);
    // The reason began as NONE, so this shows that a pass leaves no refusal behind, not that it
    // writes one.
    EXPECT_EQ(reason, NONE);
    // With the mage side usable the fighter's bar no longer counts; the same call with 0 is
    // refused by it.
    EXPECT_EQ(CVanGame::CheckItemUsableByClass(fighterBarred.get(), 7, 2, 1, 1, reason, 0), 1);
    EXPECT_EQ(CVanGame::CheckItemUsableByClass(fighterBarred.get(), 7, 2, 1, 0, reason, 0), 0);
    EXPECT_EQ(reason, NOT_USABLE);
    // The class id's own bar holds whatever the sides say, unless the id is outside the table.
    EXPECT_EQ(CVanGame::CheckItemUsableByClass(everyone.get(), 2, 2, 1, 1, reason, 0), 0);
    // Id 40 has no bit of its own, which leaves the sides to decide. Every bit is set, yet 1
    // passes and 0 fails, so a usable inactive side ends the check without its own bit being held
    // against it.
    EXPECT_EQ(CVanGame::CheckItemUsableByClass(everyone.get(), 40, 2, 1, 1, reason, 0), 1);
    EXPECT_EQ(CVanGame::CheckItemUsableByClass(everyone.get(), 40, 2, 1, 0, reason, 0), 0);
    // A single class is judged by its id alone.
    EXPECT_EQ(CVanGame::CheckItemUsableByClass(everyone.get(), 40, 40, 40, 0, reason, 0), 1);
}

TEST_F(ItemChecks, ThePartyFormNeedsAMemberAndRefusesAnImmuneItemType) {
    auto potion = Item("POTN01", [](CItemFile& f) { f.type = 9; });
    uint32_t reason = 0;
    // The braces pick the overload that takes a party position; a bare 0 would convert just as
    // well to a null creature pointer.
    EXPECT_EQ(m_game->CheckItemUsable(int16_t{0}, potion.get(), reason, 0), 0);
    EXPECT_EQ(reason, NO_CHARACTER);
    JoinParty(fighter);
    EXPECT_EQ(m_game->CheckItemUsable(int16_t{0}, potion.get(), reason, 0), 1);
    // Position 1 is still empty after one member joins, and an empty position refuses just as an
    // empty party does.
    EXPECT_EQ(m_game->CheckItemUsable(int16_t{1}, potion.get(), reason, 0), 0);
    CImmunitiesItemTypeEquip immune;
    immune.m_type = 9;
    immune.m_strRef = 1234;
    // The entry goes into the active statistics and matches by item type, here the potion's 9, so
    // it would bar other items of that type too.
    fighter->GetActiveStats().m_cImmunitiesItemTypeEquip.AddTail(immune);
    reason = 0;
    EXPECT_EQ(m_game->CheckItemUsable(int16_t{0}, potion.get(), reason, 0), 0);
    // The party form reports this refusal without a string: the entry's own 1234 is not passed on.
    EXPECT_EQ(reason, NONE);
}

TEST_F(ItemChecks, TintsMarkUnidentifiedUnusableAndLearnableItems) {
    JoinParty(fighter);
    auto plain = Item("OK02", [](CItemFile&) {});
    auto barred = Item("CLASS02", [](CItemFile& f) { f.notUsableBy = 0x800; });
    EXPECT_EQ(m_game->GetItemTint(nullptr), CResRef());
    EXPECT_EQ(m_game->GetItemTint(plain.get()), CResRef());
    EXPECT_EQ(m_game->GetItemTint(barred.get()), CResRef("STORTINT"));
    // The item is still barred, so the other tint that follows shows that being unidentified takes
    // precedence over being unusable.
    barred->m_flags &= ~CItem::FLAG_IDENTIFIED;
    EXPECT_EQ(m_game->GetItemTint(barred.get()), CResRef("STORTIN2"));

    // A scroll whose second ability writes a level-1 spell: learnable for a mage with room.
    CSpellFile spell;
    spell.level = 1;
    const std::vector<unsigned char> bytes = WriteSpell(spell);
    // The view points into the bytes vector, which is therefore a named variable that lives to the
    // end of the test.
    Serve("SPWI101", 1006, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    auto scroll = Item("SCRL01", [](CItemFile& f) {
        f.type = 11;
        CItemAbility cast;
        CItemAbility learn;
        CEffectBlock write;
        write.opcode = 147;
        write.resource = "SPWI101";
        learn.effects = {write};
        // The writing effect sits in the second ability only; the first is left empty, so a search
        // that stopped there would find nothing to learn.
        f.abilities = {cast, learn};
    });
    // Rows by Intelligence: every score may learn up to level 2, 3 spells a level.
    std::string intelligence = "2DA V1.0\n0\n  LEARN LEVEL PER\n";
    // One row for each score from 0 to 25 means the lookup finds a row whatever the intelligence;
    // the fighter's 12 reads level 2 and 3 spells.
    for (int score = 0; score <= 25; ++score)
        intelligence += std::to_string(score) + " 50 2 3\n";
    m_game->m_ruleTables.m_intelligenceModifiers.LoadText(intelligence.data(), intelligence.size());
    // The scroll is usable but a fighter learns no spells, so it gets no tint. From here the
    // class, the option and the known spell are changed one by one to show that each can decide.
    EXPECT_EQ(m_game->GetItemTint(scroll.get()), CResRef());
    for (CAIObjectType* type : {&fighter->m_typeAI, &fighter->m_liveTypeAI, &fighter->m_startTypeAI})
        type->m_class = CAIObjectType::C_MAGE;
    m_game->m_options.m_bShowLearnableSpells = 0;
    EXPECT_EQ(m_game->GetItemTint(scroll.get()), CResRef());
    m_game->m_options.m_bShowLearnableSpells = 1;
    EXPECT_EQ(m_game->GetItemTint(scroll.get()), CResRef("STORTIN3"));
    // Known already: nothing to learn.
    ASSERT_TRUE(fighter->AddKnownSpellMage(CResRef("SPWI101"), 0));
    EXPECT_EQ(m_game->GetItemTint(scroll.get()), CResRef());
}

TEST_F(ItemChecks, TheIdentifyingItemIsTheUsableListedOneOfLowestPriorityWithUsesLeft) {
    // Rows 0..3 of the special items; column 0 holds the kinds (1 identifies).
    const char special[] = "2DA V1.0\n0\n  KIND\nWAND01 2\nSCRL02 1\nSCRL03 1\nSCRL04 1\n";
    // The array's size counts the closing zero, which is not part of the table text.
    m_game->m_ruleTables.m_specialItems.LoadText(special, sizeof special - 1);
    CItemFile charged;
    charged.abilities = {CItemAbility{}};
    charged.abilities[0].charges = 5;
    for (const char* name : {"WAND01", "SCRL02", "SCRL03", "SCRL04"})
        ServeItemFile(name, charged);
    CItemFile barred = charged;
    barred.notUsableBy = 0x800;
    // Served a second time under the same name, before any such item is given, so the SCRL02
    // handed out later is the barred one.
    ServeItemFile("SCRL02", barred);
    // Nothing suitable is carried yet, and -1 says so; otherwise the answer is the equipment slot,
    // not the table row.
    EXPECT_EQ(fighter->FindIdentifyItem(), -1);
    Give(fighter, 20, "SCRL04", 1);
    Give(fighter, 21, "SCRL03", 0); // no uses left
    Give(fighter, 22, "SCRL02", 1); // the fighter may not use it
    // SCRL02 in row 1 is barred and SCRL03 in row 2 is used up, which leaves SCRL04 in row 3,
    // carried in slot 20.
    EXPECT_EQ(fighter->FindIdentifyItem(), 20);
    Give(fighter, 21, "SCRL03", 2);
    // With uses left, SCRL03 wins by its row, 2 before 3, although its slot number is the higher
    // one.
    EXPECT_EQ(fighter->FindIdentifyItem(), 21);
}

} // namespace
