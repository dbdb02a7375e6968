// The burrowing creature with its real animation: the creature's code sees the buried state
// change as each sequence is set, so it refuses blows while buried, surfaces before it strikes,
// hides before it walks, and the emerge and hide actions act only in the state that needs them.
#include "CombatTest.h"

#include <gtest/gtest.h>

#include "animation/objanimationankheg.h"
#include "net/cmessagecreature.h"
#include "script/caiaction.h"

namespace {

class BurrowingCreature : public CCombatTest {
  protected:
    // The creature's animation becomes the burrowing monster's own.
    static CGameAnimationTypeMonsterAnkheg* Bury(CGameSprite* sprite) {
        delete sprite->m_animation.m_animation;
        sprite->m_animation = CGameAnimationType::SetAnimationType(0x3000, nullptr, 0);
        return dynamic_cast<CGameAnimationTypeMonsterAnkheg*>(sprite->m_animation.m_animation);
    }
    static int16_t Run(CGameSprite* creature) {
        const int16_t result = creature->ExecuteAction();
        ++creature->m_actionTickCount;
        return result;
    }
};

} // namespace

TEST_F(BurrowingCreature, ItsStateChangesAsItsSequencesAreSet) {
    CGameSprite* fighter = Fighter(CPoint(10, 10));
    CGameSprite* beetle = Fighter(CPoint(11, 10), 255);
    CGameAnimationTypeMonsterAnkheg* animation = Bury(beetle);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetAboveGround(), 0);
    EXPECT_EQ(fighter->Swing(beetle), CGameAIBase::ACTION_ERROR) << "buried, it cannot be struck";
    EXPECT_EQ(beetle->AnkhegHide(), CGameAIBase::ACTION_DONE) << "already below";

    // Its own attack surfaces it first: up as the emerge sequence is set, before it plays.
    EXPECT_EQ(beetle->Swing(fighter), CGameAIBase::ACTION_INTERRUPTABLE);
    Pump();
    EXPECT_EQ(beetle->m_nSequence, CGameSprite::SEQ_EMERGE);
    EXPECT_EQ(animation->GetAboveGround(), 1);
    EXPECT_EQ(animation->GetMoveScale(), 0) << "it fights at a standstill";
    EXPECT_NE(animation->GetEllipseRect(), CRect(0, 0, 0, 0));
    EXPECT_EQ(beetle->Swing(fighter), CGameAIBase::ACTION_INTERRUPTABLE) << "the emerge plays out first";
    EXPECT_NE(fighter->Swing(beetle), CGameAIBase::ACTION_ERROR) << "above ground it can be struck";
    EXPECT_EQ(beetle->AnkhegEmerge(), CGameAIBase::ACTION_DONE);

    // The hide action buries it at once.
    EXPECT_EQ(beetle->AnkhegHide(), CGameAIBase::ACTION_NORMAL);
    Pump();
    EXPECT_EQ(beetle->m_nSequence, CGameSprite::SEQ_HIDE);
    EXPECT_EQ(animation->GetAboveGround(), 0);
    EXPECT_EQ(animation->GetEllipseRect(), CRect(0, 0, 0, 0));
    EXPECT_EQ(beetle->AnkhegEmerge(), CGameAIBase::ACTION_NORMAL);
    Pump();
    EXPECT_EQ(animation->GetAboveGround(), 1);

    // Above ground, a walk hides it first and asks for its path only once it is under.
    m_area->m_cVantorix.m_areaSize =
        CSize(m_area->m_searchBitmap.m_size.cx * 16, m_area->m_searchBitmap.m_size.cy * 12);
    beetle->SetCurrAction(CAIAction(CAIAction::MOVETOPOINT, CPoint(beetle->m_pos.x + 48, beetle->m_pos.y), 0, 0));
    beetle->m_actionTickCount = 0;
    EXPECT_EQ(Run(beetle), CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_EQ(beetle->m_pSearchRequest, nullptr);
    Pump();
    EXPECT_EQ(beetle->m_nSequence, CGameSprite::SEQ_HIDE);
    EXPECT_EQ(animation->GetAboveGround(), 0) << "buried as the hide is set";
    EXPECT_EQ(Run(beetle), CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_EQ(beetle->m_pSearchRequest, nullptr) << "the hide still plays";
    beetle->SetSequence(CGameSprite::SEQ_WALK);
    EXPECT_EQ(animation->GetAboveGround(), 0) << "it walks below";
    EXPECT_EQ(Run(beetle), CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_NE(beetle->m_pSearchRequest, nullptr);
    beetle->DropSearchRequest();
}
