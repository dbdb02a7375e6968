// The healers' work when the party rests: who heals whom, and how long a rest with "Heal Party on
// Rest" lasts.
#include "CastTest.h"
#include "game/cgameoptions.h"
#include "rules/cruletables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int MAXIMUM = 40;

class RestHealing : public CCastTest {
  protected:
    void SetUp() override {
        CCastTest::SetUp();
        ServeSpell("SPPR101", OneEffect(PRIEST, 1));
        healer = Caster(CPoint(10, 10), PC, 5, CAIObjectType::C_CLERIC);
        JoinParty(healer);
        Wound(healer, MAXIMUM);
        wounded = Caster(CPoint(14, 10), PC, 5, CAIObjectType::C_FIGHTER);
        JoinParty(wounded);
        Wound(wounded, 10);
    }
    static void Wound(CGameSprite* creature, int16_t hitPoints) {
        creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, MAXIMUM);
        creature->m_baseStats.m_maxHitPointsBase = MAXIMUM;
        creature->m_baseStats.m_hitPoints = hitPoints;
    }
    std::vector<int32_t> RestHeals() const {
        std::vector<int32_t> amounts;
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            if (message->m_effect->m_opcode == 17) amounts.push_back(message->m_effect->m_param1);
        return amounts;
    }
    CGameSprite* healer = nullptr;
    CGameSprite* wounded = nullptr;
};

} // namespace

TEST_F(RestHealing, TheHealersSpendTheirHealingOnTheWoundedBeforeTheRestHeals) {
    Know(healer, BOOK_PRIEST, 0, "SPPR101");
    Memorize(healer, BOOK_PRIEST, 0, "SPPR101");
    Memorize(healer, BOOK_PRIEST, 0, "SPPR101");
    DropMessages();
    const uint32_t before = m_game->m_worldTimer.m_gameTime;
    EXPECT_EQ(m_game->RestParty(255, 1, 0, 0, 0), 1);
    EXPECT_EQ(wounded->m_baseStats.m_hitPoints, 20) << "both copies cast on the wounded member";
    EXPECT_EQ(ReadyBits(healer, BOOK_PRIEST, 0), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(m_game->m_bHealIncomplete, 1) << "still 20 short";
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, before + static_cast<uint32_t>(CRuleTables::TIME_RESTING))
        << "without the option one period";
    EXPECT_EQ(RestHeals(), (std::vector<int32_t>{1, 1}));
}

TEST_F(RestHealing, NobodyToHealTheFirstWoundedEndsTheWork) {
    CGameSprite* other = Caster(CPoint(18, 10), PC, 5, CAIObjectType::C_FIGHTER);
    JoinParty(other);
    Wound(other, 10);
    Know(other, BOOK_PRIEST, 0, "SPPR101");
    Memorize(healer, BOOK_PRIEST, 0, "SPPR101");
    // The wounded fighter comes first and nobody can heal him: the other is never tried.
    EXPECT_EQ(m_game->HealParty(5, 1), 0);
    EXPECT_EQ(m_game->m_bHealIncomplete, 1);
    EXPECT_EQ(other->m_baseStats.m_hitPoints, 10);

    Know(healer, BOOK_PRIEST, 0, "SPPR101");
    Wound(other, MAXIMUM - 3);
    EXPECT_EQ(m_game->HealParty(5, 1), 1);
    EXPECT_EQ(wounded->m_baseStats.m_hitPoints, 15);
    EXPECT_EQ(other->m_baseStats.m_hitPoints, MAXIMUM - 3) << "3 short is within the threshold";
}

TEST_F(RestHealing, WithTheOptionTheRestGoesOnWhileHealingIsIncompleteAndTheGoldLasts) {
    m_game->m_options.m_bRestHealParty = 1;
    Wound(wounded, MAXIMUM - 3);
    DropMessages();
    uint32_t before = m_game->m_worldTimer.m_gameTime;
    EXPECT_EQ(m_game->RestParty(255, 1, 0, 0, 0), 1);
    // Period r asks for no more than r short: 3 short is enough after the third.
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, before + 3u * static_cast<uint32_t>(CRuleTables::TIME_RESTING));
    EXPECT_EQ(RestHeals(), (std::vector<int32_t>{3, 3}));

    // Never healed, and nothing a period: the rest ends after the first.
    Wound(wounded, 1);
    DropMessages();
    before = m_game->m_worldTimer.m_gameTime;
    m_game->RestParty(255, 0, 0, 0, 0);
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, before + static_cast<uint32_t>(CRuleTables::TIME_RESTING));

    // In an inn with 30 gold and rooms at 20, one period: the gold does not exceed 2 x 20.
    m_game->m_nPartyGold = 30;
    DropMessages();
    before = m_game->m_worldTimer.m_gameTime;
    m_game->RestParty(255, 1, 1, 0, 20);
    EXPECT_EQ(m_game->m_worldTimer.m_gameTime, before + static_cast<uint32_t>(CRuleTables::TIME_RESTING));
    EXPECT_EQ(m_game->m_nPartyGold, 10u);
}
