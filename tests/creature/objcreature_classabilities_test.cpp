// Class and special abilities: one ability granted and taken away in each book, the class
// tables read column by column for the levels asked (the fallen tables for a fallen paladin or
// ranger), the monk's fist and armour, the story path's powers by alignment and the filter that
// disables the powers of classes a creature does not count as.
#include "CastTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ClassAbilities : public CCastTest {
  protected:
    static constexpr const char* NONE = "****";
    void ServeRuleTables() override {
        CCastTest::ServeRuleTables();
        // Levels 1..6 of the thief: a skipped prefix at level 4, a cell too short at level 3.
        Serve2DA("CLABTH01", C2DAWriter(NONE, {"1", "2", "3", "4", "5", "6"})
                                 .Row("ABILITY1", {"GA_SPCL101", NONE, "GA_SPCL103", NONE, "GA_SPCL105", "GA_SPCL106"})
                                 .Row("ABILITY2", {NONE, "GA_SPCL102", "GA", "XX_SPCL104", NONE, NONE})
                                 .Text());
        Serve2DA("CLABPA01", C2DAWriter(NONE, {"1", "2"}).Row("ABILITY1", {"GA_SPCL201", "GA_SPCL202"}).Text());
        Serve2DA("CLABPA05", C2DAWriter(NONE, {"1", "2"}).Row("ABILITY1", {"GA_SPCL301", NONE}).Text());
        Serve2DA("CLABRN01", C2DAWriter(NONE, {"1"}).Row("ABILITY1", {"GA_SPCL202"}).Text());
        Serve2DA("CLABRN05", C2DAWriter(NONE, {"1"}).Row("ABILITY1", {"GA_SPCL302"}).Text());
        // The monk's powers: one spell cast on the monk at level 1.
        Serve2DA("CLABMO01", C2DAWriter(NONE, {"1"}).Row("ABILITY1", {"AP_SPCL401"}).Text());
        C2DAWriter fists("FIST", {"RESREF"});
        for (int level = 1; level <= 10; ++level)
            fists.Row(std::to_string(level), {"MFIST" + std::to_string(level)});
        Serve2DA("MONKFIST", fists.Text());
    }
    void SetUp() override {
        CCastTest::SetUp();
        for (const char* name :
             {"SPCL101", "SPCL102", "SPCL103", "SPCL104", "SPCL105", "SPCL106", "SPCL201", "SPCL202",
              "SPCL301", "SPCL302", "SPCL900", "SPIN101", "SPIN102", "SPIN103", "SPIN104", "SPIN105",
              "SPIN106", "SPIN107", "SPIN108", "SPIN109", "SPIN200", "SPIN201", "SPIN202", "SPIN203"})
            ServeSpell(name, Named(INNATE, 1, name));
        // Cast on the monk itself: one effect on the monk for a while.
        // An armour bonus for a minute, so that it stays on the list.
        CSpellFile applied = OneEffect(INNATE, 1);
        applied.abilities[0].effects = {CEffectBlock{0, 1, 2, 0, 60}};
        ServeSpell("SPCL401", applied);
        ServeSpell("SPPR301", Named(PRIEST, 3, "SPPR301"));
        ServeSpell("SPPR731", Named(PRIEST, 7, "SPPR731"));
        ServeSpell("SPPR000", Named(PRIEST, 0, "SPPR000"));
        ServeSpell("SPPR801", Named(PRIEST, 8, "SPPR801"));
        ServeSpell("SPWI901", Named(WIZARD, 9, "SPWI901"));
        ServeSpell("SPWIA01", Named(WIZARD, 10, "SPWIA01"));
        for (int level = 1; level <= 10; ++level)
            ServeItem(("MFIST" + std::to_string(level)).c_str());
    }
    // A spell of the type and level whose name string is its number in the list of names.
    CSpellFile Named(uint16_t type, uint16_t level, const char* name) {
        CSpellFile file = OneEffect(type, level);
        file.name = static_cast<uint32_t>(1000 + m_names.size());
        m_names.emplace_back(name);
        return file;
    }
    uint32_t NameRef(const char* name) const {
        for (size_t i = 0; i < m_names.size(); ++i)
            if (m_names[i] == name) return static_cast<uint32_t>(1000 + i);
        return 0;
    }
    template <class T> static std::vector<std::string> Names(CTypedPtrList<CPtrList, T*>& list) {
        std::vector<std::string> names;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            names.push_back(static_cast<const char*>(CResRef(list.GetNext(pos)->m_spellId).GetResRefStr()));
        return names;
    }
    static int At(uint16_t book, int level) { return CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level)); }
    static std::vector<std::string> Known(CGameSprite* c, uint16_t book, int level) {
        return Names(c->m_knownSpells[At(book, level)]);
    }
    static std::vector<std::string> Memorized(CGameSprite* c, uint16_t book, int level) {
        return Names(c->m_memorizedSpells[At(book, level)]);
    }
    static CCreatureFileMemorizedSpellLevel* Innate(CGameSprite* c) { return c->m_memorization[At(BOOK_INNATE, 0)]; }
    // Every known entry in every book, book by book.
    static std::vector<std::string> AllKnown(CGameSprite* c) {
        std::vector<std::string> all;
        for (auto& list : c->m_knownSpells)
            for (const std::string& name : Names(list))
                all.push_back(name);
        return all;
    }
    // The gained-ability lines: (message string, name string) in order.
    static std::vector<std::pair<uint32_t, uint32_t>> Gains(const CGameSprite* c) {
        std::vector<std::pair<uint32_t, uint32_t>> gains;
        for (POSITION pos = c->m_feedback.GetHeadPosition(); pos != nullptr;) {
            const CGameSprite::CFeedbackEvent* event = c->m_feedback.GetNext(pos);
            if (event->m_code == CGameSprite::FEEDBACK_GAINEDSPECIALABILITY)
                gains.emplace_back(static_cast<uint32_t>(event->m_value), event->m_stringRef);
        }
        return gains;
    }
    std::vector<std::string> m_names;
};

using Cells = std::vector<std::string>;

TEST_F(ClassAbilities, ThiefTableGrantsTheColumnsOfTheLevelsAsked) {
    struct Case {
        int16_t levels;
        int message;
        Cells innate;
    };
    const Case cases[] = {
        // Every level 1..5: the wrong prefix and the short cell are skipped, level 6 is not reached.
        {-1, 0, {"SPCL101", "SPCL102", "SPCL103", "SPCL105"}},
        {1, 1, {"SPCL105"}},
        {2, 0, {"SPCL105"}},
        {3, 0, {"SPCL103", "SPCL105"}},
        {0, 0, {}},
        // More levels than the creature has select no column at all.
        {6, 0, {}},
    };
    for (const Case& c : cases) {
        CGameSprite* thief = Caster(CPoint(10, 10), PC, 5, CAIObjectType::C_THIEF);
        thief->AddClassAbilities(CAIObjectType::C_THIEF, c.levels, c.message);
        Cells memorized = Memorized(thief, BOOK_INNATE, 0);
        std::sort(memorized.begin(), memorized.end());
        EXPECT_EQ(memorized, c.innate) << c.levels;
        const auto gains = Gains(thief);
        if (c.message != 0) {
            ASSERT_EQ(gains.size(), c.innate.size()) << c.levels;
            EXPECT_EQ(gains[0], std::make_pair(CGameSprite::STRREF_GAINED_INNATE, NameRef("SPCL105")));
        } else {
            EXPECT_TRUE(gains.empty()) << c.levels;
        }
    }
}

TEST_F(ClassAbilities, AClassNotHeldGrantsNothingYetIsWithdrawn) {
    CGameSprite* fighter = Caster(CPoint(10, 10), PC, 5, CAIObjectType::C_FIGHTER);
    fighter->AddClassAbilities(CAIObjectType::C_THIEF, -1, 1);
    EXPECT_TRUE(Memorized(fighter, BOOK_INNATE, 0).empty());
    EXPECT_TRUE(Gains(fighter).empty());

    fighter->AddSpecialAbility(CResRef("SPCL103"), 0);
    fighter->AddSpecialAbility(CResRef("SPCL106"), 0);
    fighter->RemoveClassAbilities(CAIObjectType::C_THIEF, -1);
    // Level 5 selects columns 1..5: the level-6 ability stays.
    EXPECT_EQ(Memorized(fighter, BOOK_INNATE, 0), Cells{"SPCL106"});
    EXPECT_EQ(Known(fighter, BOOK_INNATE, 0), Cells{"SPCL106"});
}

TEST_F(ClassAbilities, LevelsGainedSinceAnEarlierBlockAreGrantedAndWithdrawn) {
    CGameSprite* thief = Caster(CPoint(10, 10), PC, 5, CAIObjectType::C_THIEF);
    CDerivedStats earlier = thief->m_derivedStats;
    earlier.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 2);
    thief->AddNewSpecialAbilities(earlier, 0);
    Cells memorized = Memorized(thief, BOOK_INNATE, 0);
    std::sort(memorized.begin(), memorized.end());
    EXPECT_EQ(memorized, (Cells{"SPCL103", "SPCL105"}));
    thief->RemoveNewSpecialAbilities(earlier);
    EXPECT_TRUE(Memorized(thief, BOOK_INNATE, 0).empty());
    // A block with more levels than the creature's grants nothing (a loss is not "every level").
    earlier.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 6);
    thief->AddNewSpecialAbilities(earlier, 0);
    EXPECT_TRUE(Memorized(thief, BOOK_INNATE, 0).empty());
}

TEST_F(ClassAbilities, AnInnateAbilityCountsEachGrantAndEachRemovedCopy) {
    CGameSprite* creature = Caster(CPoint(10, 10), PC, 5, CAIObjectType::C_FIGHTER);
    creature->AddSpecialAbility(CResRef("SPCL101"), 0);
    creature->AddSpecialAbility(CResRef("SPCL101"), 1);
    ASSERT_NE(Innate(creature), nullptr);
    EXPECT_EQ(Innate(creature)->m_baseCount, 2);
    EXPECT_EQ(Innate(creature)->m_count, 2);
    EXPECT_EQ(Innate(creature)->m_numSpells, 2u);
    EXPECT_EQ(Innate(creature)->m_magicType, BOOK_INNATE);
    EXPECT_EQ(Known(creature, BOOK_INNATE, 0), Cells{"SPCL101"});
    EXPECT_EQ(ReadyBits(creature, BOOK_INNATE, 0), (std::vector<uint32_t>{1, 1}));
    EXPECT_EQ(Gains(creature).size(), 1u);

    // One copy spent, another ability beside them.
    creature->AddSpecialAbility(CResRef("SPCL102"), 0);
    creature->m_memorizedSpells[At(BOOK_INNATE, 0)].GetHead()->m_flags &= ~CGameSprite::MEMORIZED_CASTABLE;
    creature->RemoveSpecialAbility(CResRef("SPCL101"));
    EXPECT_EQ(Memorized(creature, BOOK_INNATE, 0), Cells{"SPCL102"});
    EXPECT_EQ(Known(creature, BOOK_INNATE, 0), Cells{"SPCL102"});
    EXPECT_EQ(Innate(creature)->m_numSpells, 2u);
    EXPECT_EQ(Innate(creature)->m_baseCount, 1);
    EXPECT_EQ(Innate(creature)->m_count, 1);

    // Taking away what is not there changes nothing.
    creature->RemoveSpecialAbility(CResRef("SPCL105"));
    EXPECT_EQ(Memorized(creature, BOOK_INNATE, 0), Cells{"SPCL102"});
    EXPECT_EQ(Innate(creature)->m_baseCount, 1);
    // A missing spell is not granted.
    creature->AddSpecialAbility(CResRef("SPNONE"), 1);
    EXPECT_EQ(Memorized(creature, BOOK_INNATE, 0), Cells{"SPCL102"});
    EXPECT_EQ(Innate(creature)->m_baseCount, 1);
}

TEST_F(ClassAbilities, PriestAndMageSpellsAreLearntAtTheirLevelAndSkippedOutsideTheBook) {
    CGameSprite* creature = Caster(CPoint(10, 10), PC, 5, CAIObjectType::C_CLERIC_MAGE);
    creature->AddSpecialAbility(CResRef("SPPR301"), 1);
    creature->AddSpecialAbility(CResRef("SPWI901"), 0);
    EXPECT_EQ(Known(creature, BOOK_PRIEST, 2), Cells{"SPPR301"});
    EXPECT_EQ(Known(creature, BOOK_MAGE, 8), Cells{"SPWI901"});
    EXPECT_TRUE(Memorized(creature, BOOK_PRIEST, 2).empty());
    EXPECT_EQ(Gains(creature),
              (std::vector<std::pair<uint32_t, uint32_t>>{{CGameSprite::STRREF_GAINED_SPELL, NameRef("SPPR301")}}));

    // Level 0 and levels past the book's last: no entry anywhere, no line.
    for (const char* outside : {"SPPR000", "SPPR801", "SPWIA01"})
        creature->AddSpecialAbility(CResRef(outside), 1);
    EXPECT_EQ(AllKnown(creature), (Cells{"SPPR301", "SPWI901"}));
    EXPECT_EQ(Gains(creature).size(), 1u);
    // Nor does withdrawing one touch another level.
    Know(creature, BOOK_PRIEST, 0, "SPPR000");
    creature->RemoveSpecialAbility(CResRef("SPPR000"));
    EXPECT_EQ(Known(creature, BOOK_PRIEST, 0), Cells{"SPPR000"});

    // Withdrawing forgets the spell and its copies at that level, counting the castable ones.
    Memorize(creature, BOOK_PRIEST, 2, "SPPR301", 1);
    Memorize(creature, BOOK_PRIEST, 2, "SPPR301", 0);
    Memorize(creature, BOOK_PRIEST, 2, "SPPR302", 1);
    creature->RemoveSpecialAbility(CResRef("SPPR301"));
    EXPECT_TRUE(Known(creature, BOOK_PRIEST, 2).empty());
    EXPECT_EQ(Memorized(creature, BOOK_PRIEST, 2), Cells{"SPPR302"});
    EXPECT_EQ(creature->m_memorization[At(BOOK_PRIEST, 2)]->m_numSpells, 2u);
}

TEST_F(ClassAbilities, FallenPaladinsAndRangersReadTheFallenTables) {
    struct Case {
        uint8_t classId;
        uint32_t flag;
        Cells innate;
    };
    const Case cases[] = {
        {CAIObjectType::C_PALADIN, 0, {"SPCL201", "SPCL202"}},
        {CAIObjectType::C_PALADIN, CGameSprite::FLAG_FALLEN_PALADIN, {"SPCL301"}},
        // The other class's fall changes nothing.
        {CAIObjectType::C_PALADIN, CGameSprite::FLAG_FALLEN_RANGER, {"SPCL201", "SPCL202"}},
        {CAIObjectType::C_RANGER, 0, {"SPCL202"}},
        {CAIObjectType::C_RANGER, CGameSprite::FLAG_FALLEN_RANGER, {"SPCL302"}},
    };
    for (const Case& c : cases) {
        CGameSprite* creature = Caster(CPoint(10, 10), PC, 2, c.classId);
        creature->m_baseStats.m_flags |= c.flag;
        creature->AddClassAbilities(c.classId, -1, 0);
        Cells memorized = Memorized(creature, BOOK_INNATE, 0);
        std::sort(memorized.begin(), memorized.end());
        EXPECT_EQ(memorized, c.innate) << int{c.classId} << " " << c.flag;
    }
}

TEST_F(ClassAbilities, AMonkGetsTheFistAndMissileArmourOfItsLevel) {
    struct Case {
        int level;
        int16_t missile;
        const char* fist;
    };
    for (const Case& c : {Case{7, -2, "MFIST7"}, Case{9, -3, "MFIST9"}, Case{2, 0, "MFIST2"}}) {
        CGameSprite* monk = Caster(CPoint(10, 10), PC, c.level, CAIObjectType::C_MONK);
        monk->m_baseStats.m_numberOfAttacks = 4;
        monk->SetMonkAbilities();
        EXPECT_EQ(monk->m_baseStats.m_armorClassMissile, c.missile) << c.level;
        EXPECT_EQ(monk->m_baseStats.m_numberOfAttacks, 1) << c.level;
        CItem* fist = monk->m_equipment.m_items[CGameSpriteEquipment::SLOT_FIST];
        ASSERT_NE(fist, nullptr);
        EXPECT_EQ(fist->GetResRef(), CResRef(c.fist)) << c.level;
    }
    // Nothing for a creature of another class.
    CGameSprite* fighter = Caster(CPoint(12, 10), PC, 9, CAIObjectType::C_FIGHTER);
    fighter->m_baseStats.m_armorClassMissile = 5;
    fighter->SetMonkAbilities();
    EXPECT_EQ(fighter->m_baseStats.m_armorClassMissile, 5);
}

TEST_F(ClassAbilities, AppliedCellsCastOnTheCreatureAndAreTakenOffAgain) {
    CGameSprite* monk = Caster(CPoint(10, 10), PC, 4, CAIObjectType::C_MONK);
    monk->AddClassAbilities(CAIObjectType::C_MONK, -1, 0);
    Pump();
    const auto fromSpell = [&] {
        int count = 0;
        for (CGameEffectList* list : {&monk->m_timedEffects, &monk->m_equippedEffects})
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
                count += list->GetNext(pos)->m_sourceRes == CResRef("SPCL401") ? 1 : 0;
        return count;
    };
    EXPECT_EQ(fromSpell(), 1);
    // The grant ran the monk's set-up too.
    EXPECT_EQ(monk->m_baseStats.m_armorClassMissile, -1);
    monk->RemoveClassAbilities(CAIObjectType::C_MONK, -1);
    EXPECT_EQ(fromSpell(), 0);
}

TEST_F(ClassAbilities, TheStoryPathDrawsItsPowersByAlignment) {
    struct Case {
        uint8_t alignment;
        int later;
        std::initializer_list<int> draws;
        Cells innate;
    };
    // A draw d gives the roll (d * 25) >> 13: 0 for 0, 99 for 0x7FFF, 49 for 16383, 50 for 16384.
    const Case cases[] = {
        {CAIObjectType::CHAOTIC_EVIL, 0, {0x7FFF}, {"SPIN104", "SPIN104", "SPIN105", "SPIN105", "SPIN106", "SPIN106"}},
        {CAIObjectType::LAWFUL_GOOD, 0, {0}, {"SPIN101", "SPIN101", "SPIN102", "SPIN102", "SPIN103", "SPIN103"}},
        {CAIObjectType::CHAOTIC_EVIL, 1, {0}, {"SPIN202", "SPIN202", "SPIN203", "SPIN203", "SPIN106", "SPIN106"}},
        {CAIObjectType::NEUTRAL,
         0,
         {16383, 16384, 0, 0x7FFF, 16384, 16383},
         {"SPIN104", "SPIN101", "SPIN105", "SPIN102", "SPIN103", "SPIN106"}},
        // Any alignment the table does not name is an even chance.
        {0, 1, {16384, 16383}, {"SPIN200", "SPIN202", "SPIN203", "SPIN203", "SPIN106", "SPIN106"}},
    };
    for (const Case& c : cases) {
        CGameSprite* creature = Caster(CPoint(10, 10), PC, 5, CAIObjectType::C_FIGHTER);
        creature->m_typeAI.m_alignment = c.alignment;
        Dice(c.draws, 16383);
        creature->SetUpXorothAbilities(c.later);
        EXPECT_EQ(Memorized(creature, BOOK_INNATE, 0), c.innate) << int{c.alignment};
        EXPECT_EQ(Gains(creature).size(), 6u);
        EXPECT_EQ(Innate(creature)->m_baseCount, 6);
    }
}

TEST_F(ClassAbilities, TheStoryPathKeepsTwoOfEachGroupAndTheClassPowers) {
    CGameSprite* creature = Caster(CPoint(10, 10), PC, 5, CAIObjectType::C_FIGHTER);
    creature->m_typeAI.m_alignment = CAIObjectType::LAWFUL_GOOD;
    for (const char* name : {"SPIN101", "SPWI901", "SPIN202", "SPCL900", "SPIN101", "SPPR731", "SPIN105"})
        Memorize(creature, BOOK_INNATE, 0, name);
    Know(creature, BOOK_INNATE, 0, "SPWI901");
    creature->SetUpXorothAbilities(0);
    // The third of group A and the stray spell go; group B and C are filled up.
    EXPECT_EQ(Memorized(creature, BOOK_INNATE, 0),
              (Cells{"SPIN101", "SPIN202", "SPCL900", "SPIN105", "SPIN102", "SPIN103", "SPIN103"}));
    EXPECT_EQ(Known(creature, BOOK_INNATE, 0).size(), 6u);
    EXPECT_EQ(Known(creature, BOOK_PRIEST, 6), Cells{"SPPR731"});
    EXPECT_EQ(ReadyBits(creature, BOOK_INNATE, 0), std::vector<uint32_t>(7, 1));
}

TEST_F(ClassAbilities, TheFilterDisablesPowersOfClassesNotHeld) {
    struct Case {
        uint8_t classId;
        std::vector<uint32_t> disabled; // SPIN107, SPIN108, SPIN109, SPIN110, SPIN111, SPCL101
    };
    const Case cases[] = {
        {CAIObjectType::C_FIGHTER_DRUID, {0, 2, 2, 0, 0, 0}},
        {CAIObjectType::C_FIGHTER, {2, 2, 2, 2, 2, 0}},
        {CAIObjectType::C_RANGER, {2, 0, 2, 2, 2, 0}},
        {CAIObjectType::C_PALADIN, {2, 2, 0, 2, 2, 0}},
    };
    for (const Case& c : cases) {
        CGameSprite* creature = Caster(CPoint(10, 10), PC, 5, c.classId);
        for (const char* name : {"SPIN107", "SPIN108", "SPIN109", "SPIN110", "SPIN111", "SPCL101"})
            Memorize(creature, BOOK_INNATE, 0, name, 1 | CGameSprite::MEMORIZED_DISABLED);
        creature->FilterSpecialAbilities();
        std::vector<uint32_t> disabled;
        std::vector<uint32_t> castable;
        CGameSprite::CMemorizedSpellList& list = creature->m_memorizedSpells[At(BOOK_INNATE, 0)];
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            const uint32_t flags = list.GetNext(pos)->m_flags;
            disabled.push_back(flags & CGameSprite::MEMORIZED_DISABLED);
            castable.push_back(flags & CGameSprite::MEMORIZED_CASTABLE);
        }
        EXPECT_EQ(disabled, c.disabled) << int{c.classId};
        EXPECT_EQ(castable, std::vector<uint32_t>(6, 1)) << int{c.classId};
    }
}

} // namespace

namespace {

TEST_F(ClassAbilities, RemovingCopiesPastAnEmptyInnateMaximumLeavesItAtZero) {
    // A book whose record counts two copies but no maximum: taking them away must not wrap.
    CGameSprite* creature = Caster(CPoint(10, 10), PC, 5, CAIObjectType::C_FIGHTER);
    Memorize(creature, BOOK_INNATE, 0, "SPCL101", 1);
    Memorize(creature, BOOK_INNATE, 0, "SPCL101", 1);
    ASSERT_EQ(Innate(creature)->m_baseCount, 0);
    creature->RemoveSpecialAbility(CResRef("SPCL101"));
    EXPECT_TRUE(Memorized(creature, BOOK_INNATE, 0).empty());
    EXPECT_EQ(Innate(creature)->m_baseCount, 0);
    EXPECT_EQ(Innate(creature)->m_count, 0);
    EXPECT_EQ(Innate(creature)->m_numSpells, 0u);

    // Without a record at all the first removed copy makes one of maximum 1.
    CGameSprite* bare = Caster(CPoint(12, 10), PC, 5, CAIObjectType::C_FIGHTER);
    auto* entry = new CCreatureFileMemorizedSpell{};
    CResRef("SPCL102").GetResRef(entry->m_spellId);
    bare->m_memorizedSpells[At(BOOK_INNATE, 0)].AddTail(entry);
    bare->RemoveSpecialAbility(CResRef("SPCL102"));
    ASSERT_NE(Innate(bare), nullptr);
    EXPECT_EQ(Innate(bare)->m_baseCount, 1);
    EXPECT_EQ(Innate(bare)->m_magicType, BOOK_INNATE);
    EXPECT_TRUE(Memorized(bare, BOOK_INNATE, 0).empty());
}

} // namespace
