// Spending and giving back spell uses: the copy a use takes by book and level, the spontaneous
// casters' slots, the removal of uses with the quick spells they empty, the action bar's rebuild
// for the one selected creature, and the concentration check of a disturbed caster.
#include "CastTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SpellUses : public CCastTest {
  protected:
    void SetUp() override {
        CCastTest::SetUp();
        ServeSpell("SPPR801", OneEffect(PRIEST, 8));
        ServeSpell("SPPR101", OneEffect(PRIEST, 1));
        ServeSpell("SPIN301", OneEffect(INNATE, 3));
        ServeSpell("SPWI101", OneEffect(WIZARD, 1));
        ServeSpell("SPWI102", OneEffect(WIZARD, 1));
        ServeSpell("SPWI000", OneEffect(WIZARD, 0));
        caster = Caster(CPoint(10, 10), PC, 5, CAIObjectType::C_CLERIC);
        JoinParty(caster);
    }
    void Class(uint8_t classId) {
        for (CAIObjectType* type : {&caster->m_typeAI, &caster->m_liveTypeAI, &caster->m_startTypeAI})
            type->m_class = classId;
    }
    // The castable bits of a book level's copies, in order ("1" castable, "0" spent).
    std::string Copies(uint16_t book, int level) {
        std::string bits;
        auto& list = caster->m_memorizedSpells[CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level))];
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            const CCreatureFileMemorizedSpell* entry = list.GetNext(pos);
            bits += static_cast<const char*>(CResRef(entry->m_spellId).GetResRefStr());
            bits += (entry->m_flags & 1) != 0 ? ":1 " : ":0 ";
        }
        return bits;
    }
    void Spend(const char* name, int restore = 0) {
        CSpell spell{CResRef(name)};
        caster->SetMemorizedFlag(&spell, restore);
    }
    // A quick spell button of the spell showing count.
    void QuickSpell(int index, const char* name, int16_t count) {
        CButtonData& button = caster->m_quickSpellButtons[index];
        button = CButtonData();
        button.m_abilityId.m_type = CAbilityId::TYPE_SPELL;
        button.m_abilityId.m_res = CResRef(name);
        button.m_count = count;
    }
    CGameSprite* caster = nullptr;
};

TEST_F(SpellUses, AUseTakesTheLastCastableCopyOfItsBookLevelAndComesBackTheSameWay) {
    Memorize(caster, BOOK_PRIEST, 6, "SPPR801");
    Memorize(caster, BOOK_PRIEST, 6, "SPPR801");
    Memorize(caster, BOOK_INNATE, 0, "SPIN301");
    QuickSpell(0, "SPPR801", 2);
    Spend("SPPR801"); // level 8 is kept at the seventh level
    EXPECT_EQ(Copies(BOOK_PRIEST, 6), "SPPR801:1 SPPR801:0 ");
    EXPECT_EQ(caster->m_quickSpellButtons[0].m_count, 1);
    Spend("SPPR801");
    Spend("SPPR801"); // nothing castable left: nothing changes, the button stays at 0
    EXPECT_EQ(Copies(BOOK_PRIEST, 6), "SPPR801:0 SPPR801:0 ");
    EXPECT_EQ(caster->m_quickSpellButtons[0].m_count, 0);
    EXPECT_EQ(caster->m_quickSpellButtons[0].m_abilityId.m_type, CAbilityId::TYPE_SPELL);
    Spend("SPPR801", 1);
    EXPECT_EQ(Copies(BOOK_PRIEST, 6), "SPPR801:0 SPPR801:1 ");
    EXPECT_EQ(caster->m_quickSpellButtons[0].m_count, 1);
    Spend("SPIN301"); // an innate ability of level 3 walks the one innate list
    EXPECT_EQ(Copies(BOOK_INNATE, 0), "SPIN301:0 ");
    // A spell of level 0 has no book level: no copy changes.
    Memorize(caster, BOOK_MAGE, 0, "SPWI000");
    Spend("SPWI000");
    EXPECT_EQ(Copies(BOOK_MAGE, 0), "SPWI000:1 ");
    caster->SetMemorizedFlag(nullptr, 0);
}

TEST_F(SpellUses, ASorcererSpendsAndRegainsOneCopyOfEachSpellOfTheLevel) {
    Class(CAIObjectType::C_SORCERER);
    for (const char* name : {"SPWI101", "SPWI101", "SPWI102", "SPWI102"})
        Memorize(caster, BOOK_MAGE, 0, name);
    Memorize(caster, BOOK_INNATE, 0, "SPIN301", 0);
    Spend("SPWI102");
    EXPECT_EQ(Copies(BOOK_MAGE, 0), "SPWI101:0 SPWI101:1 SPWI102:0 SPWI102:1 ");
    EXPECT_EQ(caster->SorcererSpellCount(1, CResRef("SPWI101")), 1);
    Spend("SPWI101", 1);
    EXPECT_EQ(Copies(BOOK_MAGE, 0), "SPWI101:1 SPWI101:1 SPWI102:1 SPWI102:1 ");
    // Its innate abilities are plain copies; the mage book is left alone.
    Spend("SPIN301", 1);
    EXPECT_EQ(Copies(BOOK_INNATE, 0), "SPIN301:1 ");
    EXPECT_EQ(Copies(BOOK_MAGE, 0), "SPWI101:1 SPWI101:1 SPWI102:1 SPWI102:1 ");
    // The shaman's twin walks the priest book.
    Class(CAIObjectType::C_SHAMAN);
    Memorize(caster, BOOK_PRIEST, 0, "SPPR101");
    caster->ShamanSpellDecrement(1, CResRef(), 1);
    EXPECT_EQ(Copies(BOOK_PRIEST, 0), "SPPR101:0 ");
    caster->ShamanSpellRememorize(1, CResRef(), 1);
    EXPECT_EQ(Copies(BOOK_PRIEST, 0), "SPPR101:1 ");
}

TEST_F(SpellUses, RemovingUsesTakesSpentCopiesFirstThenTheLastCastableAndItsButton) {
    Class(CAIObjectType::C_MAGE);
    Memorize(caster, BOOK_MAGE, 0, "SPWI101");
    Memorize(caster, BOOK_MAGE, 0, "SPWI101", 0);
    Memorize(caster, BOOK_MAGE, 0, "SPWI102");
    QuickSpell(1, "SPWI102", 1);
    QuickSpell(2, "SPWI101", 1);
    auto* record = caster->m_memorization[CGameSprite::SpellLevelIndex(BOOK_MAGE, 0)];
    caster->RemoveSpellsMage(0, 0);
    EXPECT_EQ(record->m_numSpells, 3u);
    caster->RemoveSpellsMage(0, 2);
    EXPECT_EQ(Copies(BOOK_MAGE, 0), "SPWI101:1 ");
    EXPECT_EQ(record->m_numSpells, 1u);
    EXPECT_EQ(caster->m_quickSpellButtons[1].m_abilityId.m_type, CAbilityId::TYPE_NONE) << "gone at 0";
    EXPECT_EQ(caster->m_quickSpellButtons[2].m_count, 1);
    caster->RemoveSpellsMage(0, 5); // runs out quietly
    EXPECT_EQ(Copies(BOOK_MAGE, 0), "");
    EXPECT_EQ(record->m_numSpells, 0u);
    // Levels outside the books change nothing.
    Memorize(caster, BOOK_PRIEST, 6, "SPPR801");
    caster->RemoveSpellsMage(9, 1);
    caster->RemoveSpellsPriest(7, 1);
    caster->RemoveSpellsPriest(255, 1);
    EXPECT_EQ(Copies(BOOK_PRIEST, 6), "SPPR801:1 ");
    // Nor does a level without its record.
    const int seventh = CGameSprite::SpellLevelIndex(BOOK_PRIEST, 6);
    delete caster->m_memorization[seventh];
    caster->m_memorization[seventh] = nullptr;
    caster->RemoveSpellsPriest(6, 1);
    EXPECT_EQ(Copies(BOOK_PRIEST, 6), "SPPR801:1 ");
}

TEST_F(SpellUses, ASorcererAboveItsLoweredMaximumSpendsSlotsInsteadOfLosingCopies) {
    Class(CAIObjectType::C_SORCERER);
    for (const char* name : {"SPWI101", "SPWI101", "SPWI102"})
        Memorize(caster, BOOK_MAGE, 0, name);
    auto& maximum = caster->m_derivedStats.m_memorization[CDerivedStats::MEMORIZATION_PRIEST_LEVELS];
    maximum.m_count = 2; // two castable copies of the first spell: not above
    caster->RemoveSpellsMage(0, 1);
    EXPECT_EQ(Copies(BOOK_MAGE, 0), "SPWI101:1 SPWI101:1 SPWI102:1 ");
    maximum.m_count = 1;
    caster->RemoveSpellsMage(0, 1);
    EXPECT_EQ(Copies(BOOK_MAGE, 0), "SPWI101:0 SPWI101:1 SPWI102:0 ");
}

TEST_F(SpellUses, TheActionBarIsRebuiltOnlyForTheOneSelectedCreatureOutsideItsPickLists) {
    Memorize(caster, BOOK_PRIEST, 0, "SPPR101");
    Memorize(caster, BOOK_PRIEST, 0, "SPPR101");
    Memorize(caster, BOOK_PRIEST, 0, "SPPR101");
    CVanButtonArray& bar = m_game->m_buttonArray;
    bar.m_nLastState = 5;
    struct Case {
        int32_t shown;
        bool selected;
        bool other;
        int32_t after;
    };
    const Case cases[] = {
        {7, true, false, 5},     {7, false, false, 7},    {7, true, true, 7},    {101, true, false, 101},
        {106, true, false, 106}, {111, true, false, 111}, {107, true, false, 5},
    };
    CGameSprite* other = Creature(CPoint(14, 14), PC);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        m_game->m_group.RemoveAll();
        if (c.selected) m_game->m_group.Add(caster);
        if (c.other) m_game->m_group.Add(other);
        bar.m_nState = c.shown;
        Spend("SPPR101");
        EXPECT_EQ(bar.m_nState, c.after);
    }
}

TEST_F(SpellUses, ConcentrationBreaksByModeRollLuckAndSpellLevel) {
    ServeSpell("SPWI111", OneEffect(WIZARD, 1));
    caster->m_pSpellInHand = std::make_unique<CSpell>(CResRef("SPWI111"));
    // The draw whose roll ((draw & 0x7FFF) * 5) >> 13 is roll.
    const auto draw = [](int roll) { return (roll * 8192 + 4) / 5; };
    struct Case {
        int32_t mode;
        int32_t luck;
        int roll;
        bool broken;
    };
    const Case cases[] = {
        {0, 10, 19, true}, {3, 0, 0, true},  {3, 0, 16, true},  {3, 0, 17, false},
        {3, 0, 19, false}, {3, 3, 13, true}, {3, 3, 14, false}, {1, 3, 19, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.roll));
        m_game->m_ruleTables.m_concentrationMode = c.mode;
        caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LUCK, c.luck);
        caster->m_nLastDamage = 18; // mode 1 adds the damage taken: 19 + 3 beats 1 + 18
        Dice({draw(c.roll)});
        EXPECT_EQ(caster->ConcentrationFailed(), c.broken);
    }
    // Mode 2 reads Constitution halved less 5: 16 gives +3.
    m_game->m_ruleTables.m_concentrationMode = 2;
    caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_CON, 16);
    Dice({draw(13)});
    EXPECT_TRUE(caster->ConcentrationFailed());
    Dice({draw(14)});
    EXPECT_FALSE(caster->ConcentrationFailed());
}

} // namespace
