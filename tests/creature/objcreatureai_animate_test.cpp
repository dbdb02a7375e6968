/*
 * Runs the actions that play a creature's sequences: playing dead, recoiling, swinging, and a
 * burrower rising and hiding. A test sets the creature's state by hand, runs one action once or
 * tick by tick, and compares the return codes, the sounds or the sequences asked for. Sequences
 * are asked for by messages, so the outcome depends on whether the queue is then dropped or
 * carried out. The tests of a whole round also serve their own attack schedule, which must be in
 * place before the animation is made.
 */
#include "TestAnimation.h"
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CrowdWorldTest.h"
#include "net/cmessagecreature.h"

namespace {

class ScriptedAnimation : public CCrowdWorldTest {
  protected:
    void SetUp() override {
        CCrowdWorldTest::SetUp();
        m_actor = Member(CPoint(20, 20));
    }
    // The sequences asked for since the last call.
    std::vector<int> Asked() {
        std::vector<int> sequences = RequestedSequences(m_actor);
        DropMessages();
        return sequences;
    }
    // Runs the action through the dispatcher's step until it ends (at most limit ticks), the
    // sequence requests carried out and the animation advanced between ticks; the results in
    // order.
    std::vector<int16_t> RunOut(const CAIAction& action, int limit) {
        std::vector<int16_t> results;
        m_actor->SetCurrAction(action);
        UseRandom(0x4000); // initiative 5
        for (int tick = 0; tick < limit; ++tick) {
            // DoAction may put another action in place when this one ends, so the identifier is
            // noted beforehand and a change of it ends the loop.
            const int16_t id = m_actor->m_curAction.m_actionId;
            m_actor->DoAction(0);
            results.push_back(m_actor->m_lastActionReturn);
            Pump();
            // The requests have to be carried out first: then the animation advances in the
            // sequence the action is waiting for.
            m_actor->UpdateSequence(false);
            if (id != m_actor->m_curAction.m_actionId || m_actor->m_curAction.m_actionId == CAIAction::NO_ACTION) break;
        }
        return results;
    }
    CGameSprite* m_actor = nullptr;
};

} // namespace

TEST_F(ScriptedAnimation, PlayingDeadForNoTicksSoundsTheDeathAndGetsUpAtOnce) {
    EXPECT_EQ(Execute(m_actor, CAIAction(CAIAction::PLAYDEAD, CPoint(0, 0), 0, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_actor->m_playedSounds, (std::vector<int16_t>{CGameSprite::SOUND_DYING}));
    EXPECT_EQ(Asked(), (std::vector<int>{CGameSprite::SEQ_DIE, CGameSprite::SEQ_AWAKE}));
}

TEST_F(ScriptedAnimation, PlayingDeadLiesDownForItsTicksUninterruptiblyOrNot) {
    for (const auto& [id, running] : {std::pair{int16_t(CAIAction::PLAYDEAD), CGameAIBase::ACTION_NORMAL},
                                      std::pair{int16_t(290), CGameAIBase::ACTION_INTERRUPTABLE}}) {
        m_actor->m_playedSounds.clear();
        m_actor->SetCurrAction(CAIAction(id, CPoint(0, 0), 3, 0));
        std::vector<int16_t> results;
        for (int tick = 0; tick < 4; ++tick) {
            results.push_back(m_actor->ExecuteAction());
            // ExecuteAction is called directly, so the tick count is advanced by hand. Against a
            // length of 3 the counts 0, 1 and 2 are still running and count 3 is done, which makes
            // four results; the voice sounds at count 0.
            ++m_actor->m_actionTickCount;
        }
        EXPECT_EQ(results, (std::vector<int16_t>{running, running, running, CGameAIBase::ACTION_DONE})) << id;
        EXPECT_EQ(m_actor->m_playedSounds.size(), 1u) << "the dying voice only on the first tick";
        DropMessages();
    }
}

TEST_F(ScriptedAnimation, AlreadyTwitchingTheCreatureIsNotKilledAgain) {
    m_actor->m_nSequence = CGameSprite::SEQ_TWITCH;
    Execute(m_actor, CAIAction(CAIAction::PLAYDEAD, CPoint(0, 0), 2, 0));
    EXPECT_TRUE(Asked().empty());
}

TEST_F(ScriptedAnimation, RecoilPlaysTheHurtSequenceOnceUnlessThereAreNoHitPoints) {
    m_actor->m_baseStats.m_hitPoints = 0;
    // The flag has to be cleared even though nothing is played for a creature without hit points.
    m_actor->m_bDamageRecovered = 1;
    EXPECT_EQ(Execute(m_actor, CAIAction(CAIAction::RECOIL, CPoint(0, 0), 0, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Asked().empty());
    EXPECT_EQ(m_actor->m_bDamageRecovered, 0);

    m_actor->m_baseStats.m_hitPoints = 10;
    // A sequence of 4 frames is short enough to finish within the limit of 40 ticks.
    KitAnimation(m_actor)->m_nSequenceFrames = 4;
    const std::vector<int16_t> results = RunOut(CAIAction(CAIAction::RECOIL, CPoint(0, 0), 0, 0), 40);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back(), CGameAIBase::ACTION_DONE);
    EXPECT_GT(results.size(), 1u) << "it waited for the sequence to end";
    EXPECT_EQ(m_actor->m_nRecoilCounter, 0);
    EXPECT_EQ(m_actor->m_nSequence, CGameSprite::SEQ_READY);
}

TEST_F(ScriptedAnimation, WithoutAttacksTheTimedSwingEndsAndTheRoundSwingOnlyReadies) {
    m_actor->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_NUMBEROFATTACKS, 0);
    m_actor->m_nSequence = CGameSprite::SEQ_WALK;
    // Both swings get the same creature with no attacks: 339 ends without a request, while SWING
    // goes on and asks for the ready sequence, which differs from the walk set above.
    EXPECT_EQ(Execute(m_actor, CAIAction(339, CPoint(0, 0), 0, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Asked().empty());
    EXPECT_EQ(Execute(m_actor, CAIAction(CAIAction::SWING, CPoint(0, 0), 0, 0)), CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_EQ(Asked(), (std::vector<int>{CGameSprite::SEQ_READY}));
}

// A round of one attack whose speed row 5 reads: pause, a cosmetic swing, pause, a real swing,
// its damage, pause to the round's end.
class RoundOfSwings : public ScriptedAnimation {
  protected:
    void SetUp() override {
        ScriptedAnimation::SetUp();
        std::vector<std::string> rows(11, std::string(101, '0'));
        // Each character stands for one tick, and the row fills its 101 columns as 13 + 88. The 6s
        // at ticks 2 and 3 are the cosmetic swing, the 7s at 8 and 9 the real one and the 9 at 10
        // its damage, which are the ticks the tests below expect.
        rows[5] = "0066000077900" + std::string(88, '0');
        ServeRoundSchedule(1, rows);
        // The animation binds its schedules when it is made.
        delete m_actor->m_animation;
        m_actor->m_animation = new CCrowdAnimation(8, 0, 3, CGameObject::LIST_FRONT);
        m_actor->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_NUMBEROFATTACKS, 1);
    }
    // The attack sequences asked for, tick by tick, for the whole action.
    std::vector<int> Attacks(int16_t id, int limit) {
        std::vector<int> ticks;
        m_actor->SetCurrAction(CAIAction(id, CPoint(0, 0), 0, 0));
        UseRandom(0x4000);
        for (int tick = 0; tick < limit && m_actor->m_curAction.m_actionId == id; ++tick) {
            m_actor->DoAction(0);
            for (int sequence : Asked())
                if (sequence == CGameSprite::SEQ_ATTACK) ticks.push_back(tick);
            // Asked() drops the requests instead of carrying them out, so the sequence would not
            // follow them; it is set back to ready by hand before each further tick.
            m_actor->m_nSequence = CGameSprite::SEQ_READY;
        }
        return ticks;
    }
};

TEST_F(RoundOfSwings, TheRoundSwingPlaysEverySwingAndTheTimedSwingEndsAfterItsRealOne) {
    EXPECT_EQ(Attacks(CAIAction::SWING, 200), (std::vector<int>{2, 3, 8, 9, 10}));
    EXPECT_NE(m_actor->m_curAction.m_actionId, CAIAction::SWING) << "the round ended it";
    // 339 skips the cosmetic swings and stops at the pause after the real one.
    EXPECT_EQ(Attacks(339, 200), (std::vector<int>{8, 9, 10}));
    EXPECT_NE(m_actor->m_curAction.m_actionId, 339);
}

TEST_F(RoundOfSwings, WithoutCosmeticAttacksTheFeintsReadyTheCreature) {
    m_game->m_options.m_bDisableCosmeticAttacks = 1;
    EXPECT_EQ(Attacks(CAIAction::SWING, 200), (std::vector<int>{8, 9, 10}));
}

TEST_F(ScriptedAnimation, ABurrowerAlreadyWhereItIsToGoEndsAtOnce) {
    CGameSprite* up = Burrower(CPoint(30, 30), true);
    CGameSprite* down = Burrower(CPoint(40, 30), false);
    EXPECT_EQ(Execute(up, CAIAction(CAIAction::ANKHEGEMERGE, CPoint(0, 0), 0, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Execute(down, CAIAction(CAIAction::ANKHEGHIDE, CPoint(0, 0), 0, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Queued<CMessageSetSequence>().empty());
    // The same two creatures are now asked for the opposite: the buried one rises and the risen
    // one hides. ACTION_NORMAL shows that the action goes on once its sequence is asked for.
    EXPECT_EQ(Execute(down, CAIAction(CAIAction::ANKHEGEMERGE, CPoint(0, 0), 0, 0)), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(RequestedSequences(down), (std::vector<int>{CGameSprite::SEQ_EMERGE}));
    EXPECT_EQ(Execute(up, CAIAction(CAIAction::ANKHEGHIDE, CPoint(0, 0), 0, 0)), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(RequestedSequences(up), (std::vector<int>{CGameSprite::SEQ_HIDE}));
}
