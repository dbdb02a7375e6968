// The spell books: learning in name order, memorizing against the limits, forgetting, the rest
// that readies copies, the display order, the priests' own spells and the specialist and
// caster-level rules; bad levels and missing records change nothing.
#include "CastTest.h"
#include "TestTree.h"
#include "TlkWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tests a creature's three spell books through its public calls: learning and forgetting known
// spells, memorizing them against a maximum for each level, and readying copies with a rest. The
// fixture serves small rule tables and a text table, because the books are sorted by the spells'
// name texts and not by their resource names. Memorizing needs two things in place first, a known
// spell and a record for the level, and Maximum supplies the second. Known, Memorized and
// ReadyBits then read the lists in order, so most checks cover both content and position.
class SpellBook : public CCastTest {
  protected:
    void ServeRuleTables() override {
        CCastTest::ServeRuleTables();
        // Three priest spells of level 1, one of level 2; SPPR103 is hidden.
        Serve2DA("SPELLS", C2DAWriter("0", {"1", "2"}).Row("PRIEST", {"5", "1"}).Text());
        Serve2DA("HIDESPL", C2DAWriter("0", {"IS_HIDDEN"}).Row("SPPR103", {"1"}).Text());
    }
    void SetUp() override {
        CCastTest::SetUp();
        CTlkWriter tlk;
        tlk.AddText("");
        // Adds the name to the text table and stores the number it gets in the spell, so that
        // sorting can find the text again.
        const auto named = [&](const char* spell, const char* text, uint16_t type, uint16_t level,
                               uint32_t notUsableBy = 0) {
            CSpellFile file = OneEffect(type, level);
            file.name = tlk.AddText(text);
            file.notUsableBy = notUsableBy;
            ServeSpell(spell, file);
        };
        named("SPAID", "Aid", PRIEST, 2);
        named("SPBLESS", "Bless", PRIEST, 1);
        named("SPCOMM", "Command", PRIEST, 1);
        named("SPLOWER", "alarm", PRIEST, 1); // a small letter sorts after every capital
        named("SPWI101", "Armour", WIZARD, 1);
        named("SPWI201", "Blur", WIZARD, 2);
        named("SPIN101", "Shapes", INNATE, 1);
        named("SPPR101", "Plain", PRIEST, 1);
        // The usability flag keeps this one from clerics and paladins; in the cases below the
        // druid alone learns it.
        named("SPPR102", "Druidic", PRIEST, 1, 0x40000000);
        named("SPPR103", "Hidden", PRIEST, 1);
        named("SPPR105", "Lawful", PRIEST, 1, 0x10); // not for lawful creatures
        named("SPPR201", "Second", PRIEST, 2);
        // The table is built after the last name was added, and loaded before a test compares
        // names.
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        priest = Caster(CPoint(10, 10), PC, 5, CAIObjectType::C_CLERIC);
    }
    // The spell names of a list, in order.
    template <class T> static std::vector<std::string> Names(CTypedPtrList<CPtrList, T*>& list) {
        std::vector<std::string> names;
        // GetNext returns the entry and moves pos on in one step, so the body must call it exactly
        // once.
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            names.push_back(static_cast<const char*>(CResRef(list.GetNext(pos)->m_spellId).GetResRefStr()));
        return names;
    }
    std::vector<std::string> Known(uint16_t book, int level) {
        return Names(priest->m_knownSpells[CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level))]);
    }
    std::vector<std::string> Memorized(uint16_t book, int level) {
        return Names(priest->m_memorizedSpells[CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level))]);
    }
    // Hands out the creature's own record, not a copy. A level that was never given one has none,
    // so Maximum or Memorize has to come first.
    CCreatureFileMemorizedSpellLevel* Record(uint16_t book, int level) {
        return priest->m_memorization[CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level))];
    }
    // The level's maximum in the creature's record and in its statistics' copy.
    void Maximum(uint16_t book, int level, int maximum) {
        if (book == BOOK_PRIEST) priest->SetMaxMemorizedSpellsPriest(level, maximum);
        if (book == BOOK_MAGE) priest->SetMaxMemorizedSpellsMage(level, maximum);
        if (book == BOOK_INNATE) priest->SetMaxMemorizedSpellsInnate(level, maximum);
        // Innate abilities have no part in the statistics' copy, so there is no index to work out
        // for them.
        if (book == BOOK_INNATE) return;
        const int copy = book == BOOK_PRIEST ? level : CDerivedStats::MEMORIZATION_PRIEST_LEVELS + level;
        // Copied after the setter has run, so that the statistics see the new maximum and the
        // present count.
        priest->m_derivedStats.m_memorization[copy] = *Record(book, level);
    }
    CTestTree m_tree;
    CGameSprite* priest = nullptr;
};

TEST_F(SpellBook, LearningKeepsNameTextOrderAndRefusesACopyOrAMissingSpell) {
    EXPECT_TRUE(priest->AddKnownSpellPriest(CResRef("SPCOMM"), 0));
    // SPAID is a spell of level 2, yet it goes into level 0: the caller's argument decides, not
    // the spell's own level.
    EXPECT_TRUE(priest->AddKnownSpellPriest(CResRef("SPAID"), 0));
    EXPECT_TRUE(priest->AddKnownSpellPriest(CResRef("SPBLESS"), 0));
    EXPECT_TRUE(priest->AddKnownSpellPriest(CResRef("SPLOWER"), 0));
    // Learnt as Command, Aid, Bless, alarm and kept as Aid, Bless, Command, alarm.
    EXPECT_EQ(Known(BOOK_PRIEST, 0), (std::vector<std::string>{"SPAID", "SPBLESS", "SPCOMM", "SPLOWER"}))
        << "by the name texts, bytewise";
    EXPECT_FALSE(priest->AddKnownSpellPriest(CResRef("SPBLESS"), 0));
    EXPECT_FALSE(priest->AddKnownSpellPriest(CResRef("NOSUCH"), 0));
    EXPECT_EQ(Known(BOOK_PRIEST, 0).size(), 4u);
    // Index 1 is the second in name order, although this spell was learnt third.
    const CCreatureFileKnownSpell* bless = priest->GetKnownSpellPriest(0, 1);
    ASSERT_NE(bless, nullptr);
    EXPECT_EQ(bless->m_spellLevel, 0);
    EXPECT_EQ(bless->m_magicType, BOOK_PRIEST);
    EXPECT_TRUE(priest->AddKnownSpellInnate(CResRef("SPIN101"), 0));
    EXPECT_EQ(priest->GetKnownSpellInnate(0, 0)->m_magicType, BOOK_INNATE);

    // The index is a position in the sorted list, counted from 0; -1 means that the spell is not
    // at that level.
    EXPECT_EQ(priest->GetKnownSpellIndexPriest(CResRef("SPCOMM"), 0), 2);
    EXPECT_EQ(priest->GetKnownSpellIndexPriest(CResRef("SPCOMM"), 1), -1);
    EXPECT_TRUE(priest->RemoveKnownSpellPriest(CResRef("SPAID"), 0));
    // The second removal finds nothing and says so.
    EXPECT_FALSE(priest->RemoveKnownSpellPriest(CResRef("SPAID"), 0));
    EXPECT_EQ(Known(BOOK_PRIEST, 0), (std::vector<std::string>{"SPBLESS", "SPCOMM", "SPLOWER"}));
}

TEST_F(SpellBook, MemorizingStopsAtTheMaximumButNeverForInnateAbilities) {
    priest->AddKnownSpellPriest(CResRef("SPBLESS"), 0);
    priest->AddKnownSpellInnate(CResRef("SPIN101"), 0);
    int index = -1;
    EXPECT_FALSE(priest->MemorizeSpellPriest(0, 0, index)) << "no record for the level yet";
    // Setting a maximum also gives the level its record, and the call refused above now succeeds.
    Maximum(BOOK_PRIEST, 0, 2);
    EXPECT_TRUE(priest->MemorizeSpellPriest(0, 0, index));
    EXPECT_EQ(index, 0);
    // The same known spell may be memorized more than once; each copy is an entry of its own and
    // counts toward the maximum.
    EXPECT_TRUE(priest->MemorizeSpellPriest(0, 0, index));
    // index reports where the new copy went.
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(priest->MemorizeSpellPriest(0, 0, index)) << "a third copy over a maximum of 2";
    EXPECT_FALSE(priest->MemorizeSpellPriest(0, 5, index)) << "no known spell there";
    EXPECT_EQ(Record(BOOK_PRIEST, 0)->m_numSpells, 2u);
    EXPECT_EQ(priest->GetMemorizedSpellPriest(0, 1)->m_flags, 0u) << "not castable before a rest";

    Maximum(BOOK_INNATE, 0, 1);
    // Four copies go in against a maximum of 1, and the count follows them to 4.
    for (int n = 0; n < 4; ++n)
        EXPECT_TRUE(priest->MemorizeSpellInnate(0, 0, index));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(Record(BOOK_INNATE, 0)->m_numSpells, 4u);
}

TEST_F(SpellBook, ASorcererMemorizesOnlyItsFirstLevel) {
    for (CAIObjectType* type : {&priest->m_typeAI, &priest->m_startTypeAI})
        type->m_class = CAIObjectType::C_SORCERER;
    priest->AddKnownSpellMage(CResRef("SPWI101"), 0);
    priest->AddKnownSpellMage(CResRef("SPWI201"), 1);
    Maximum(BOOK_MAGE, 0, 4);
    // Both levels get a known spell and room for four, so the refusal at the second can come only
    // from the class.
    Maximum(BOOK_MAGE, 1, 4);
    int index = -1;
    EXPECT_TRUE(priest->MemorizeSpellMage(0, 0, index));
    EXPECT_FALSE(priest->MemorizeSpellMage(1, 0, index));
    EXPECT_TRUE(Memorized(BOOK_MAGE, 1).empty());
}

TEST_F(SpellBook, ARestReadiesTheFirstMaximumCopiesOfEachLevelAndEveryInnateCopy) {
    for (int n = 0; n < 3; ++n) {
        Memorize(priest, BOOK_PRIEST, 0, "SPBLESS", 0);
        Memorize(priest, BOOK_INNATE, 0, "SPIN101", 0);
    }
    Memorize(priest, BOOK_MAGE, 0, "SPWI101", 0);
    Maximum(BOOK_PRIEST, 0, 2);
    // With a maximum of 0 the rest readies nothing at this level, though a copy is there.
    Maximum(BOOK_MAGE, 0, 0);
    priest->GetMemorizedSpellPriest(0, 2)->m_flags = 1; // beyond the maximum: keeps its state
    priest->SetAllSpellsMemorized();
    // Two copies become ready and the third was so already: a rest does not clear what lies beyond
    // the maximum.
    EXPECT_EQ(ReadyBits(priest, BOOK_PRIEST, 0), (std::vector<uint32_t>{1, 1, 1}));
    // Run again with the third copy used up, to show that a rest does not ready it either.
    priest->GetMemorizedSpellPriest(0, 2)->m_flags = 0;
    priest->SetAllSpellsMemorized();
    EXPECT_EQ(ReadyBits(priest, BOOK_PRIEST, 0), (std::vector<uint32_t>{1, 1, 0}));
    EXPECT_EQ(ReadyBits(priest, BOOK_MAGE, 0), std::vector<uint32_t>{0});
    // No maximum was set for the innate book here, and the three copies are ready all the same.
    EXPECT_EQ(ReadyBits(priest, BOOK_INNATE, 0), (std::vector<uint32_t>{1, 1, 1}));
}

TEST_F(SpellBook, ForgettingRemovesCopiesAndLowersTheCount) {
    Memorize(priest, BOOK_PRIEST, 0, "SPBLESS");
    Memorize(priest, BOOK_PRIEST, 0, "SPCOMM");
    Memorize(priest, BOOK_PRIEST, 0, "SPBLESS");
    // Index 1 is the Command copy between the two Bless copies.
    EXPECT_TRUE(priest->UnmemorizeSpellPriest(0, 1));
    EXPECT_EQ(Memorized(BOOK_PRIEST, 0), (std::vector<std::string>{"SPBLESS", "SPBLESS"}));
    EXPECT_EQ(Record(BOOK_PRIEST, 0)->m_numSpells, 2u);
    // One call removes both remaining copies, and the count drops by two.
    priest->UnmemorizeAllOfResSpellPriest(0, CResRef("SPBLESS"));
    EXPECT_TRUE(Memorized(BOOK_PRIEST, 0).empty());
    EXPECT_EQ(Record(BOOK_PRIEST, 0)->m_numSpells, 0u);

    // A level without a record, or outside the book, keeps what it has.
    auto* orphan = new CCreatureFileMemorizedSpell{};
    CResRef("SPBLESS").GetResRef(orphan->m_spellId);
    priest->m_memorizedSpells[CGameSprite::SpellLevelIndex(BOOK_PRIEST, 3)].AddTail(orphan);
    EXPECT_FALSE(priest->UnmemorizeSpellPriest(3, 0));
    priest->UnmemorizeAllOfResSpellPriest(3, CResRef("SPBLESS"));
    EXPECT_EQ(Memorized(BOOK_PRIEST, 3).size(), 1u);
    // The priest book has levels 0 to 6, so 7 is the first one past the end and -1 the first
    // before it.
    for (int level : {-1, 7, 100}) {
        EXPECT_FALSE(priest->UnmemorizeSpellPriest(level, 0)) << level;
        EXPECT_EQ(priest->GetMemorizedSpellPriest(level, 0), nullptr) << level;
        EXPECT_EQ(priest->GetKnownSpellIndexPriest(CResRef("SPBLESS"), level), -1) << level;
        EXPECT_FALSE(priest->AddKnownSpellPriest(CResRef("SPBLESS"), level)) << level;
        int index = -1;
        EXPECT_FALSE(priest->MemorizeSpellPriest(level, 0, index)) << level;
        // There is no result to check; the call just has to leave the creature alone for a level
        // outside the book.
        priest->SetMaxMemorizedSpellsPriest(level, 3);
    }
    EXPECT_FALSE(priest->UnmemorizeSpellInnate(1, 0));
    // Wizard levels run from 0 to 8, so 9 is already outside.
    EXPECT_FALSE(priest->AddKnownSpellMage(CResRef("SPWI101"), 9));
}

TEST_F(SpellBook, SortingOrdersByNameTextWithCastableCopiesFirstAndDropsMissingSpells) {
    Memorize(priest, BOOK_PRIEST, 0, "SPCOMM", 1);
    Memorize(priest, BOOK_PRIEST, 0, "SPBLESS", 0);
    // A spell that is not served has no name to sort by, and sorting drops its entry.
    Memorize(priest, BOOK_PRIEST, 0, "NOSUCH", 1);
    Memorize(priest, BOOK_PRIEST, 0, "SPAID", 0);
    Memorize(priest, BOOK_PRIEST, 0, "SPBLESS", 1);
    priest->SortMemorizedSpells();
    EXPECT_EQ(Memorized(BOOK_PRIEST, 0), (std::vector<std::string>{"SPAID", "SPBLESS", "SPBLESS", "SPCOMM"}));
    // Of the two Bless copies the castable one moves ahead, though it was added later. The names
    // still come first: Aid leads with a used copy.
    EXPECT_EQ(ReadyBits(priest, BOOK_PRIEST, 0), (std::vector<uint32_t>{0, 1, 0, 1}));
    // Four entries remain while the count says 5.
    EXPECT_EQ(Record(BOOK_PRIEST, 0)->m_numSpells, 5u) << "the counts are left as they were";
}

TEST_F(SpellBook, PriestsLearnTheSpellsOfTheirKindAlignmentAndLevels) {
    struct Case {
        uint8_t classId;
        uint32_t kit;
        uint8_t alignment;
        std::vector<std::string> learnt;
    };
    // The learnt spells are listed by name text: Druidic, Lawful, Plain. That is why SPPR105
    // stands before SPPR101.
    const Case cases[] = {
        {CAIObjectType::C_CLERIC, 0, CAIObjectType::NEUTRAL, {"SPPR105", "SPPR101"}},
        {CAIObjectType::C_CLERIC, 0, CAIObjectType::LAWFUL_GOOD, {"SPPR101"}},
        {CAIObjectType::C_DRUID, 0, CAIObjectType::NEUTRAL, {"SPPR102", "SPPR105", "SPPR101"}},
        {CAIObjectType::C_PALADIN, 0, CAIObjectType::NEUTRAL, {"SPPR105", "SPPR101"}},
        {CAIObjectType::C_PALADIN, 0x10, CAIObjectType::NEUTRAL, {}},
        {CAIObjectType::C_FIGHTER, 0, CAIObjectType::NEUTRAL, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.classId));
        // Each case starts from an empty book, since spells learnt by the class before would
        // otherwise stay.
        priest->RemoveAllSpellsPriest();
        for (CAIObjectType* type : {&priest->m_typeAI, &priest->m_startTypeAI})
            type->m_class = c.classId;
        priest->m_typeAI.m_alignment = c.alignment;
        priest->m_baseStats.SetKit(c.kit);
        // The maximum decides whether a level is open, not how many spells are learnt there: the
        // druid learns three with a maximum of 2.
        Maximum(BOOK_PRIEST, 0, 2);
        // SPPR201 is served and listed in the table, so the closed level is what keeps it out.
        Maximum(BOOK_PRIEST, 1, 0); // a level it cannot memorize yet
        priest->AddNewSpellsPriest();
        EXPECT_EQ(Known(BOOK_PRIEST, 0), c.learnt) << "hidden and missing spells never";
        EXPECT_TRUE(Known(BOOK_PRIEST, 1).empty());
        // The second call meets spells already known and must not add them again.
        priest->AddNewSpellsPriest();
        EXPECT_EQ(Known(BOOK_PRIEST, 0).size(), c.learnt.size()) << "nothing twice";
    }
}

TEST_F(SpellBook, SpecialistSchoolsAndLeastCasterLevels) {
    // Kit bit 0x4000 answers for school 9 but does not count toward being a specialist.
    priest->m_baseStats.SetKit(0x4000);
    EXPECT_TRUE(priest->IsSpellSchool(9));
    EXPECT_FALSE(priest->IsSpecialist()) << "school 9 alone makes no specialist";
    // In the kits used here, schools 1, 8 and 9 have the bit 1 << (school + 5): 0x40, 0x2000 and
    // 0x4000. School 10 breaks the row and uses the top bit.
    const std::pair<uint32_t, uint8_t> kits[] = {{0x40, 1}, {0x2000, 8}, {0x80000000u, 10}};
    for (const auto& [kit, school] : kits) {
        priest->m_baseStats.SetKit(kit);
        EXPECT_TRUE(priest->IsSpellSchool(school)) << kit;
        // A different school is asked for, 2 when the kit's own is 1 and otherwise 1, to show that
        // one kit does not answer for another.
        EXPECT_FALSE(priest->IsSpellSchool(static_cast<uint8_t>(school == 1 ? 2 : 1))) << kit;
        EXPECT_TRUE(priest->IsSpecialist()) << kit;
    }
    // Schools 0 and 11 lie outside the range and are refused, with the last kit of the loop still
    // set.
    EXPECT_FALSE(priest->IsSpellSchool(0));
    EXPECT_FALSE(priest->IsSpellSchool(11));

    // Indexed by spell level. Up to level 5 the value is twice the level less one, so level 5
    // needs 9; from level 6 it is twice the level, so level 6 needs 12. Levels 0 and 10 are out of
    // range and get the highest value, 18.
    const int mage[] = {18, 1, 3, 5, 7, 9, 12, 14, 16, 18, 18};
    // Here the first rule holds up to level 6, which needs 11. Level 7 needs 14, and that value
    // also serves level 0 and those above 7.
    const int cleric[] = {14, 1, 3, 5, 7, 9, 11, 14, 14, 14, 14};
    for (int level = 0; level <= 10; ++level) {
        EXPECT_EQ(CGameSprite::GetMinCasterLevel(level, 1), mage[level]) << level;
        EXPECT_EQ(CGameSprite::GetMinCasterLevel(level, 2), cleric[level]) << level;
        // The third kind needs no more than caster level 1, even for levels out of range.
        EXPECT_EQ(CGameSprite::GetMinCasterLevel(level, 3), 1) << level;
    }
}

} // namespace
