// The party's healers at rest: which memorised copies a caster spends on a wounded creature, in
// which order, and what a creature's memorised healing is worth.
#include "CastTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int MAXIMUM = 40;

// The healer does the casting, but PartyHeal is called on the creature to be healed, with the
// caster's id, a margin of hit points and a flag that limits the caster to the spells as
// memorised. Spells have to be served before the tests learn or memorise them by name, so SetUp
// does that first.
class PartyHealing : public CCastTest {
  protected:
    void SetUp() override {
        CCastTest::SetUp();
        // Heals of 5 at a preset target; a priest spell that heals nothing; heals that do not count.
        ServeSpell("SPPR101", OneEffect(PRIEST, 1));
        ServeSpell("SPPR102", Plain(PRIEST, 1));
        ServeSpell("SPPR103", Plain(PRIEST, 1));
        ServeSpell("SPPR701", OneEffect(PRIEST, 7));
        ServeSpell("SPWI101", OneEffect(WIZARD, 1));
        ServeSpell("SPWI201", OneEffect(WIZARD, 2));
        ServeSpell("SPIN101", OneEffect(INNATE, 1));
        // The last two arguments differ from test to test: here the timing is 0, while SPPR105
        // below keeps the usual timing and is aimed at the caster instead.
        ServeSpell("SPPR104", OneEffect(PRIEST, 1, 2, 0));
        ServeSpell("SPPR105", OneEffect(PRIEST, 1, 1));
        // Half the maximum (mode 2) and 2d4 + 1.
        CSpellFile percent = OneEffect(PRIEST, 2);
        percent.abilities[0].effects[0].param1 = 50;
        percent.abilities[0].effects[0].param2 = 2;
        ServeSpell("SPPR201", percent);
        CSpellFile dice = OneEffect(INNATE, 1);
        dice.abilities[0].effects[0].param1 = 1;
        dice.abilities[0].effects[0].diceCount = 2;
        dice.abilities[0].effects[0].diceSize = 4;
        ServeSpell("SPIN102", dice);

        // One cleric/mage can hold innate, wizard and priest spells at once, which the test of the
        // casting order relies on. The second class gets its own level in the derived statistics.
        healer = Caster(CPoint(10, 10), PC, 5, CAIObjectType::C_CLERIC_MAGE);
        healer->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL2, 5);
        JoinParty(healer);
        wounded = Caster(CPoint(14, 10), PC, 5, CAIObjectType::C_FIGHTER);
        JoinParty(wounded);
        Wound(wounded, 5);
    }
    // Starts from the same spell as the heals and changes just the opcode, so the missing healing
    // effect is the sole difference.
    static CSpellFile Plain(uint16_t type, uint16_t level) {
        CSpellFile file = OneEffect(type, level);
        file.abilities[0].effects[0].opcode = 0;
        return file;
    }
    // Writes the maximum to the derived and the base statistics alike, so both agree on 40.
    // Current hit points go to the base statistics, where the tests read them back.
    static void Wound(CGameSprite* creature, int16_t hitPoints) {
        creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, MAXIMUM);
        creature->m_baseStats.m_maxHitPointsBase = MAXIMUM;
        creature->m_baseStats.m_hitPoints = hitPoints;
    }
    // Gives one character for each memorised copy, in the order of memorising: '1' is ready, '0'
    // is spent. Levels count from 0, so SPPR101 sits at level 0 and SPPR701 at level 6.
    std::string Ready(uint16_t book, int level) const {
        std::string bits;
        for (uint32_t bit : ReadyBits(healer, book, level))
            bits += bit != 0 ? '1' : '0';
        return bits;
    }
    CGameSprite* healer = nullptr;
    CGameSprite* wounded = nullptr;
};

} // namespace

TEST_F(PartyHealing, EveryCopyOfALevelBecomesItsHealingSpellUnlessOnlyOwnSpellsMayBeCast) {
    Know(healer, BOOK_PRIEST, 0, "SPPR102");
    Know(healer, BOOK_PRIEST, 0, "SPPR101");
    for (const char* name : {"SPPR102", "SPPR103", "SPPR102"})
        Memorize(healer, BOOK_PRIEST, 0, name);

    // With the last argument 1 the copies may be cast just as they are, and neither memorised
    // spell heals. No copy is spent and the result is 0.
    EXPECT_EQ(wounded->PartyHeal(healer->m_id, 0, 1), 0);
    EXPECT_EQ(wounded->m_baseStats.m_hitPoints, 5);
    EXPECT_EQ(Ready(BOOK_PRIEST, 0), "111");

    // With 0 each copy is cast as SPPR101, the known heal of that level, though it was never
    // memorised: 5 + 3 x 5 = 20.
    EXPECT_EQ(wounded->PartyHeal(healer->m_id, 0, 0), 1);
    EXPECT_EQ(wounded->m_baseStats.m_hitPoints, 20) << "three heals of 5";
    EXPECT_EQ(Ready(BOOK_PRIEST, 0), "000");
    EXPECT_EQ(wounded->PartyHeal(healer->m_id, 0, 0), 0) << "nothing left to cast";
}

TEST_F(PartyHealing, HealingStopsOnceTheHitPointsAndMarginReachTheMaximum) {
    Know(healer, BOOK_PRIEST, 0, "SPPR101");
    for (int copy = 0; copy < 4; ++copy)
        Memorize(healer, BOOK_PRIEST, 0, "SPPR101");
    // From 28 with a margin of 3: 28 + 3 is under 40, so one heal gives 33; 33 + 3 is still under,
    // so a second gives 38; 38 + 3 = 41 stops it with two of four copies left.
    Wound(wounded, MAXIMUM - 12);
    EXPECT_EQ(wounded->PartyHeal(healer->m_id, 3, 0), 1);
    EXPECT_EQ(wounded->m_baseStats.m_hitPoints, MAXIMUM - 2) << "two heals bring 38 + 3 past 40";
    EXPECT_EQ(Ready(BOOK_PRIEST, 0), "0011");

    // Healed enough already: at most the first entry examined.
    EXPECT_EQ(wounded->PartyHeal(healer->m_id, 3, 0), 1);
    EXPECT_EQ(Ready(BOOK_PRIEST, 0), "0001");
}

TEST_F(PartyHealing, InnateHealingGoesFirstThenMageLevelsThenPriestLevelsHighestFirst) {
    struct Source {
        uint16_t book;
        int level;
        const char* spell;
    };
    // The array is in the expected casting order, and the loop below depends on that. Each source
    // has a single copy, so a spent one cannot be used again.
    const Source sources[] = {{BOOK_INNATE, 0, "SPIN101"},
                              {BOOK_MAGE, 1, "SPWI201"},
                              {BOOK_MAGE, 0, "SPWI101"},
                              {BOOK_PRIEST, 6, "SPPR701"},
                              {BOOK_PRIEST, 0, "SPPR101"}};
    for (const Source& s : sources) {
        Know(healer, s.book, s.level, s.spell);
        Memorize(healer, s.book, s.level, s.spell);
    }
    // Five short: each call heals once, and spends the first source still ready.
    Wound(wounded, MAXIMUM - 5);
    for (const Source& used : sources) {
        SCOPED_TRACE(used.spell);
        // Back to 35 before each call: one heal of 5 reaches 40 exactly, and with margin 0 the
        // call ends there, leaving the later sources ready for the following passes.
        Wound(wounded, MAXIMUM - 5);
        EXPECT_EQ(wounded->PartyHeal(healer->m_id, 0, 0), 1);
        EXPECT_EQ(wounded->m_baseStats.m_hitPoints, MAXIMUM);
        EXPECT_EQ(ReadyBits(healer, used.book, used.level), std::vector<uint32_t>{0});
    }
}

TEST_F(PartyHealing, OnlyHealsOfLastingTimingAimedRightCount) {
    // Timing 0 never counts.
    Know(healer, BOOK_PRIEST, 0, "SPPR104");
    Memorize(healer, BOOK_PRIEST, 0, "SPPR104");
    EXPECT_EQ(wounded->PartyHeal(healer->m_id, 0, 0), 0);
    EXPECT_EQ(Ready(BOOK_PRIEST, 0), "1");
    EXPECT_EQ(healer->CalculateHealingPotential(MAXIMUM), 0);

    // A heal aimed at the caster: only when it heals itself.
    Know(healer, BOOK_PRIEST, 0, "SPPR105");
    Memorize(healer, BOOK_PRIEST, 0, "SPPR105");
    EXPECT_EQ(wounded->PartyHeal(healer->m_id, 0, 0), 0);
    EXPECT_EQ(wounded->m_baseStats.m_hitPoints, 5);
    // Wound also gives the healer the maximum of 40, leaving room for both heals. The SPPR104
    // copy, still ready from above, is cast as SPPR105: 5 + 2 x 5 = 15.
    Wound(healer, 5);
    EXPECT_EQ(healer->PartyHeal(healer->m_id, 0, 0), 1);
    EXPECT_EQ(healer->m_baseStats.m_hitPoints, 15) << "both copies cast as the healing spell";
    EXPECT_EQ(healer->CalculateHealingPotential(MAXIMUM), 10);
}

TEST_F(PartyHealing, ACasterSureToFailSpendsItsCopiesForNothing) {
    Know(healer, BOOK_PRIEST, 0, "SPPR101");
    Memorize(healer, BOOK_PRIEST, 0, "SPPR101");
    Memorize(healer, BOOK_PRIEST, 0, "SPPR101");
    // At 100 both copies are used up although no hit points are gained, and the result is 0
    // because nothing was healed.
    healer->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SPELLFAILUREPRIEST, 100);
    EXPECT_EQ(wounded->PartyHeal(healer->m_id, 0, 0), 0);
    EXPECT_EQ(wounded->m_baseStats.m_hitPoints, 5);
    EXPECT_EQ(Ready(BOOK_PRIEST, 0), "00");

    // One point lower the heal is expected every time, so the chance itself plays no part. A fresh
    // copy is needed because the first two are spent.
    healer->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SPELLFAILUREPRIEST, 99);
    Memorize(healer, BOOK_PRIEST, 0, "SPPR101");
    EXPECT_EQ(wounded->PartyHeal(healer->m_id, 0, 0), 1);
    EXPECT_EQ(wounded->m_baseStats.m_hitPoints, 10);
}

TEST_F(PartyHealing, ACasterThatIsGoneOrCannotTakeOrdersHealsNobody) {
    Know(healer, BOOK_PRIEST, 0, "SPPR101");
    Memorize(healer, BOOK_PRIEST, 0, "SPPR101");
    EXPECT_EQ(wounded->PartyHeal(-1, 0, 0), 0);
    // Unlike the caster sure to fail, a dead one keeps its copy: it is turned away before anything
    // is spent.
    healer->m_derivedStats.SetGeneralState(CGameSprite::STATE_DEAD);
    EXPECT_EQ(wounded->PartyHeal(healer->m_id, 0, 0), 0);
    EXPECT_EQ(Ready(BOOK_PRIEST, 0), "1");
    EXPECT_EQ(wounded->m_baseStats.m_hitPoints, 5);
}

TEST_F(PartyHealing, ThePotentialCountsEveryCopySpentOrNot) {
    Memorize(healer, BOOK_INNATE, 0, "SPIN102");    // 2d4 + 1: 2 x 3 + 1
    Memorize(healer, BOOK_INNATE, 0, "SPIN101", 0); // 5, spent
    Know(healer, BOOK_PRIEST, 0, "SPPR102");
    Know(healer, BOOK_PRIEST, 0, "SPPR101");
    Memorize(healer, BOOK_PRIEST, 0, "SPPR102");
    Memorize(healer, BOOK_PRIEST, 0, "SPPR102", 0); // two copies of 5
    Know(healer, BOOK_PRIEST, 1, "SPPR201");
    Memorize(healer, BOOK_PRIEST, 1, "SPPR201"); // half of the maximum
    Know(healer, BOOK_MAGE, 0, "SPWI101");       // known but not memorised: nothing
    // Each d4 counts as 3, giving 7 for the dice, and both SPPR102 copies are worth the known
    // SPPR101. Only the percentage heal depends on the argument: 50% of 60 is 30, total 52; 50% of
    // 20 is 10, total 32.
    EXPECT_EQ(healer->CalculateHealingPotential(60), 7 + 5 + 2 * 5 + 30);
    EXPECT_EQ(healer->CalculateHealingPotential(20), 7 + 5 + 2 * 5 + 10);
}
