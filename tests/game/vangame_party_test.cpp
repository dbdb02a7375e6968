/*
 * Checks how party experience is shared out and how areas are looked up by name. AddPartyXP queues
 * one effect message for each living member and adds a feedback entry with the whole amount, so
 * the tests read the message queue and the feedback list, not the creatures' own experience.
 */
#include "game/vangame.h"

#include <gtest/gtest.h>

#include <vector>

#include "WorldTest.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "net/cmessagecreature.h"

namespace {

class PartyExperience : public CWorldTest {
  protected:
    // Party members in portrait order; a true entry is dead.
    std::vector<CGameSprite*> Party(std::vector<bool> dead) {
        std::vector<CGameSprite*> members;
        // The count starts again at zero, so only the members made here can take a share.
        m_game->m_nCharacters = 0;
        for (bool isDead : dead) {
            CGameSprite* member = Make<CGameSprite>();
            if (isDead) member->m_generalState = CGameSprite::STATE_DEAD;
            // The portraits hold ids, not pointers, and the old count serves as the index before
            // it goes up.
            m_game->m_characterPortraits[m_game->m_nCharacters++] = member->m_id;
            members.push_back(member);
        }
        return members;
    }
    // The experience each queued message gives, by target.
    std::vector<std::pair<int32_t, int32_t>> Shares() {
        std::vector<std::pair<int32_t, int32_t>> shares;
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>()) {
            EXPECT_EQ(message->m_effect->m_opcode, 104);
            EXPECT_EQ(message->m_effect->m_timing, CGameEffect::EFFECTTYPE_PERMANENT);
            shares.emplace_back(message->m_targetId, message->m_effect->m_param1);
        }
        // Emptying the queue here lets a test award experience twice and see only the newer
        // messages each time.
        DropMessages();
        return shares;
    }
};

} // namespace

TEST_F(PartyExperience, TheLivingShareAndTheFirstTakeTheRemainder) {
    std::vector<CGameSprite*> party = Party({false, true, false, false});
    m_game->m_options.m_bNoDifficultyBasedXPBonus = 1;
    m_game->AddPartyXP(100, -1);
    // Three of the four are alive: 100 / 3 is 33 with 1 left over, which makes the first share 34.
    // The dead member is left out of the divisor too.
    EXPECT_EQ(Shares(), (std::vector<std::pair<int32_t, int32_t>>{
                            {party[0]->m_id, 34}, {party[2]->m_id, 33}, {party[3]->m_id, 33}}));
    // Stops the test here if the list is empty, as GetTail needs an entry.
    ASSERT_FALSE(m_game->m_feedback.IsEmpty());
    EXPECT_EQ(m_game->m_feedback.GetTail().m_code, CVanGame::FEEDBACK_EXPERIENCE);
    EXPECT_EQ(m_game->m_feedback.GetTail().m_stringRef, 100u) << "the whole amount shows";
}

TEST_F(PartyExperience, TheDifficultyBonusComesFirstAndCountsBothWays) {
    std::vector<CGameSprite*> party = Party({false});
    m_game->m_options.m_bNoDifficultyBasedXPBonus = 0;
    // A multiplier of 50 adds 50 to the 100. One of -25 also ends at 150, so a negative multiplier
    // adds twice its size instead of taking anything away.
    for (int32_t multiplier : {50, -25}) {
        m_game->m_options.m_nDifficultyMultiplier = multiplier;
        m_game->AddPartyXP(100, -1);
        EXPECT_EQ(Shares(), (std::vector<std::pair<int32_t, int32_t>>{{party[0]->m_id, 150}})) << multiplier;
        EXPECT_EQ(m_game->m_feedback.GetTail().m_stringRef, 150u) << "the total after the bonus";
    }
}

// With nobody alive the number of shares is zero, so the amount must not be divided at all.
TEST_F(PartyExperience, NobodyAliveGetsNothing) {
    Party({true, true});
    m_game->m_options.m_bNoDifficultyBasedXPBonus = 1;
    m_game->AddPartyXP(100, -1);
    EXPECT_TRUE(Shares().empty());
    ASSERT_EQ(m_game->m_feedback.GetCount(), 1) << "the amount still shows";
    EXPECT_EQ(m_game->m_feedback.GetTail().m_stringRef, 100u);
}

TEST_F(PartyExperience, AreasAreFoundByNameWithoutRegardToCase) {
    CGameArea* second = new CGameArea(5);
    second->m_resRef = "AR0200";
    m_game->m_gameAreas[5] = second;
    EXPECT_EQ(m_game->GetArea("AR0100"), m_area);
    // The stored name is in capitals and the one asked for is not. An unknown name and an empty
    // one both give null.
    EXPECT_EQ(m_game->GetArea("ar0200"), second);
    EXPECT_EQ(m_game->GetArea("AR0300"), nullptr);
    EXPECT_EQ(m_game->GetArea(""), nullptr);
}
