// The spell-book operations: memorising, clearing and forgetting whole books, using up one copy,
// and whether a spell is known or ready; through the action and the status triggers too.
#include "CastTest.h"

#include <gtest/gtest.h>

namespace {

// Fills a caster's books by hand, runs the operations that act on a whole book or a single spell,
// and reads the results back as the ready bit of each entry and the count in the level's record.
// Memorize and Know place entries directly, without the checks of learning, so a test can build
// states such as a wrong count or a level without a record. Levels count from 0, so a spell of
// level 1 sits at level 0 of its book. Changes pile up within a test, and each expected list
// includes the entries left by the steps before it.
class SpellBooks : public CCastTest {
  protected:
    void SetUp() override {
        CCastTest::SetUp();
        ServeSpell("SPWI101", OneEffect(WIZARD, 1));
        ServeSpell("SPWI102", OneEffect(WIZARD, 1));
        ServeSpell("SPPR901", OneEffect(PRIEST, 9));
        mage = Caster(CPoint(10, 10));
    }
    // Sets the level's capacity, as the statistics' copy of its record holds it.
    void Capacity(uint16_t book, int level, uint16_t capacity) {
        // Both books share one array, the priest levels first: wizard level 0 is found at
        // MEMORIZATION_PRIEST_LEVELS. Any book but the priest's is taken as the wizard's, so this
        // is not for innate abilities.
        const int index = book == BOOK_PRIEST ? level : CDerivedStats::MEMORIZATION_PRIEST_LEVELS + level;
        mage->m_derivedStats.m_memorization[index].m_count = capacity;
    }
    // Reads the creature's own record, not the statistics' copy. The level must have a record,
    // since the pointer is used unchecked.
    uint32_t Count(uint16_t book, int level) const {
        return mage->m_memorization[CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level))]->m_numSpells;
    }
    CGameSprite* mage = nullptr;
};

TEST_F(SpellBooks, MemorizingAWizardBookReadiesEntriesUpToTheCapacityAndMendsACountPastTheList) {
    for (int n = 0; n < 3; ++n)
        Memorize(mage, BOOK_MAGE, 0, "SPWI101", 0);
    Memorize(mage, BOOK_MAGE, 1, "SPWI101", 0);
    // The count is made to claim 5 entries where the list holds one. The capacity of 9 below is
    // larger than both, so it cannot be what lowers the count.
    mage->m_memorization[CGameSprite::SpellLevelIndex(BOOK_MAGE, 1)]->m_numSpells = 5;
    Capacity(BOOK_MAGE, 0, 2);
    Capacity(BOOK_MAGE, 1, 9);
    mage->MemorizeAllSpellsMage();
    // Three entries and a capacity of 2: the first two become ready, the third keeps its 0 and
    // still counts.
    EXPECT_EQ((std::vector<uint32_t>{1, 1, 0}), ReadyBits(mage, BOOK_MAGE, 0)) << "the surplus stays unavailable";
    EXPECT_EQ(std::vector<uint32_t>{1}, ReadyBits(mage, BOOK_MAGE, 1));
    EXPECT_EQ(1u, Count(BOOK_MAGE, 1)) << "the count shrinks to the entries found";
    EXPECT_EQ(3u, Count(BOOK_MAGE, 0));

    // A sorcerer's entries all become ready.
    for (CAIObjectType* type : {&mage->m_typeAI, &mage->m_startTypeAI})
        type->m_class = CGameSprite::CLASS_SORCERER;
    // The book is emptied first, so the three new entries start unavailable. The capacity is still
    // 2, and the third ready bit below shows that it does not bind a sorcerer.
    mage->UnmemorizeAllSpellsMage();
    for (int n = 0; n < 3; ++n)
        Memorize(mage, BOOK_MAGE, 0, "SPWI101", 0);
    mage->MemorizeAllSpellsMage();
    EXPECT_EQ((std::vector<uint32_t>{1, 1, 1}), ReadyBits(mage, BOOK_MAGE, 0));
}

TEST_F(SpellBooks, UnmemorizingAndRemovingEmptyTheBooksAsTheyShould) {
    Memorize(mage, BOOK_MAGE, 0, "SPWI101");
    Memorize(mage, BOOK_MAGE, 0, "SPWI102");
    Know(mage, BOOK_MAGE, 0, "SPWI101");
    Know(mage, BOOK_MAGE, 3, "SPWI102"); // a level without a memorisation record
    Memorize(mage, BOOK_INNATE, 0, "SPIN101");
    Know(mage, BOOK_INNATE, 0, "SPIN101");
    mage->UnmemorizeAllSpellsMage();
    // The entries themselves are gone, not just marked as used.
    EXPECT_TRUE(ReadyBits(mage, BOOK_MAGE, 0).empty());
    EXPECT_EQ(0u, Count(BOOK_MAGE, 0));
    EXPECT_NE(nullptr, mage->GetKnownSpellMage(0, 0)) << "known spells stay";
    // This also takes the known spells, which the call before left alone.
    mage->RemoveAllSpellsMage();
    EXPECT_EQ(nullptr, mage->GetKnownSpellMage(0, 0));
    EXPECT_EQ(nullptr, mage->GetKnownSpellMage(3, 0)) << "known spells go even without a record";
    mage->RemoveAllSpellsInnate();
    EXPECT_TRUE(ReadyBits(mage, BOOK_INNATE, 0).empty());
    EXPECT_EQ(nullptr, mage->GetKnownSpellInnate(0, 0));
}

TEST_F(SpellBooks, RemoveSpellUsesUpOneReadyCopyOrChangesNothing) {
    // The first copy is already used up, so the removal has to pass over it and take the second.
    Memorize(mage, BOOK_MAGE, 0, "SPWI101", 0);
    Memorize(mage, BOOK_MAGE, 0, "SPWI101");
    Memorize(mage, BOOK_MAGE, 0, "SPWI102");
    EXPECT_EQ(CGameAIBase::ACTION_DONE, mage->RemoveSpell("SPWI101"));
    // From 0, 1, 1 the bits go to 0, 0, 1. The entry stays in the list as a used copy, and the
    // other spell is untouched.
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 1}), ReadyBits(mage, BOOK_MAGE, 0));
    // Both copies are used now, so the call reports an error and leaves the bits as they were.
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, mage->RemoveSpell("SPWI101"));
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 1}), ReadyBits(mage, BOOK_MAGE, 0));
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, mage->RemoveSpell("NOSUCH"));

    // A sorcerer's copy stays marked; the level loses a casting of every spell instead.
    for (CAIObjectType* type : {&mage->m_typeAI, &mage->m_startTypeAI})
        type->m_class = CGameSprite::CLASS_SORCERER;
    Memorize(mage, BOOK_MAGE, 0, "SPWI101");
    EXPECT_EQ(CGameAIBase::ACTION_DONE, mage->RemoveSpell("SPWI101"));
    // The bits were 0, 0, 1, 1 before the call. The ready copy of SPWI102 goes together with that
    // of SPWI101.
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 0, 0}), ReadyBits(mage, BOOK_MAGE, 0));

    // The action takes the name from its string, else from its spell number.
    Memorize(mage, BOOK_MAGE, 0, "SPWI102");
    for (CAIObjectType* type : {&mage->m_typeAI, &mage->m_startTypeAI})
        type->m_class = 1;
    // No string is given, so the spell comes from the number: 2102 stands for SPWI102, the fifth
    // entry and the one copy still ready.
    CAIAction byNumber(CAIAction::REMOVESPELL, CPoint(0, 0), 2102, 0);
    EXPECT_EQ(CGameAIBase::ACTION_DONE, Execute(mage, byNumber));
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 0, 0, 0}), ReadyBits(mage, BOOK_MAGE, 0));
}

TEST_F(SpellBooks, HaveSpellAnswersForReadyCopiesThatMayBeCastNow) {
    CSpellFile quiet = OneEffect(WIZARD, 1);
    // With this flag a spell can still be cast while its caster is silenced, as the two answers
    // under STATE_SILENCED show.
    quiet.flags = CGameSprite::SPELL_FLAG_SILENCED;
    ServeSpell("SPQUIET", quiet);
    Memorize(mage, BOOK_MAGE, 0, "SPWI101");
    Memorize(mage, BOOK_MAGE, 0, "SPQUIET");
    Memorize(mage, BOOK_MAGE, 0, "SPWI102", 0);
    EXPECT_EQ(1, mage->HaveSpell("SPWI101"));
    EXPECT_EQ(0, mage->HaveSpell("SPWI102")) << "used up";
    EXPECT_EQ(0, mage->HaveSpell("NOSUCH"));
    mage->m_derivedStats.SetGeneralState(CGameSprite::STATE_SILENCED);
    EXPECT_EQ(0, mage->HaveSpell("SPWI101"));
    EXPECT_EQ(1, mage->HaveSpell("SPQUIET"));
    mage->m_derivedStats.SetGeneralState(0);
    // The copy is still ready, but wizard spells as a type are disabled, and that alone turns the
    // answer to 0.
    mage->m_derivedStats.m_disabledSpellTypes[CGameSprite::DISABLED_SPELL_MAGE] = 1;
    EXPECT_EQ(0, mage->HaveSpell("SPWI101"));
    // Enabled again, since the triggers below would otherwise answer 0 for the wrong reason.
    mage->m_derivedStats.m_disabledSpellTypes[CGameSprite::DISABLED_SPELL_MAGE] = 0;

    // The status trigger reads the same, by name or by spell number.
    CAITrigger byName(CAITrigger::HAVESPELL, 0);
    byName.m_string1 = "SPWI101";
    EXPECT_EQ(1, mage->EvaluateStatusTrigger(byName));
    // The number leads to SPWI102, which is in the book but used up.
    EXPECT_EQ(0, mage->EvaluateStatusTrigger(CAITrigger(CAITrigger::HAVESPELL, 2102)));
    CAITrigger bad(CAITrigger::HAVESPELL, 0);
    // Text that is no spell's name gives a plain 0.
    bad.m_string1 = "..\\..\\X";
    EXPECT_EQ(0, mage->EvaluateStatusTrigger(bad));
}

TEST_F(SpellBooks, AKnownPriestSpellAboveLevelSevenIsLookedForAtLevelSeven) {
    // Level 6 counted from 0 is spell level 7, the top of the priest book. The spell's own level
    // is 9, which would point past it to 8.
    Know(mage, BOOK_PRIEST, 6, "SPPR901");
    Know(mage, BOOK_MAGE, 0, "SPWI102");
    EXPECT_EQ(1, mage->HaveKnownSpell("SPPR901"));
    EXPECT_EQ(1, mage->HaveKnownSpell("SPWI102"));
    // The spell exists but was not learnt.
    EXPECT_EQ(0, mage->HaveKnownSpell("SPWI101"));
    CAITrigger knows(CGameSprite::TRIGGER_KNOWS_SPELL, 0);
    knows.m_string1 = "SPPR901";
    EXPECT_EQ(1, mage->EvaluateStatusTrigger(knows));
    // A spell of level 0 is in no book.
    ServeSpell("SPZERO", OneEffect(WIZARD, 0));
    // The entries are put into the first level of both lists, so a search there would find them.
    // Spell level 0 would correspond to level -1, and the three calls give up instead.
    Know(mage, BOOK_MAGE, 0, "SPZERO");
    Memorize(mage, BOOK_MAGE, 0, "SPZERO");
    EXPECT_EQ(0, mage->HaveKnownSpell("SPZERO"));
    EXPECT_EQ(0, mage->HaveSpell("SPZERO"));
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, mage->RemoveSpell("SPZERO"));
}

} // namespace
