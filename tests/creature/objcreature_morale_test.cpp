/*
 * Exercises how a creature loses and regains control of itself: a morale failure rolled from the
 * rules' dice, the special states worked through by SpecialStateProcessing, and the state override
 * that frees a party member for leaving an area. The tests set fields directly, make one call and
 * then read the queued orders, flags and messages it left. Dice outcomes are made predictable by
 * seeding rand() twice with the same value, once to work out the roll and once for the call under
 * test. Plain local creatures serve where their own state is enough, and creatures from Make serve
 * where messages reach them or the party lists them by id.
 */
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "SpellWriter.h"
#include "WorldTest.h"
#include "net/cmessagecreature.h"

namespace {

class CreatureMorale : public CWorldTest {
  protected:
    static std::vector<int16_t> Queue(const CGameSprite& creature) { return QueuedIds(&creature); }
    // Refers into the queue itself, so the queue must hold an order when this is called and the
    // reference ends with that order. The tests assert the queue's size first.
    static const CAIAction& Head(const CGameSprite& creature) { return *creature.m_queuedActions.GetHead(); }
    static CAIAction Action(int16_t id) {
        CAIAction action;
        action.m_actionId = id;
        return action;
    }
};

// The percentile of the next roll of the rules' dice after seeding.
int NextPercentile(unsigned seed) {
    // Reseeding makes the sequence repeatable, but it also uses up the first number. A caller has
    // to seed again with the same value before the code under test can draw the same roll.
    srand(seed);
    // The masked 15-bit number is scaled rather than reduced by a remainder, giving 0 to 99. For
    // example 16384 * 100 >> 15 is 50, and the largest input 32767 gives 99. The unsigned product
    // stays far below 32 bits.
    return static_cast<int>((static_cast<uint32_t>(rand() & 0x7FFF) * 100) >> 15);
}

} // namespace

// Checks the boundaries of the failure roll over 200 seeds: 9 still panics, 10 and 89 run away, 90
// goes berserk. An order is queued beforehand so that a failure which only appended its own order
// would show up as a queue of two.
TEST_F(CreatureMorale, AFailurePanicsBelowTenRunsBelowNinetyAndGoesBerserkAbove) {
    int outcomes[3] = {};
    for (unsigned seed = 1; seed <= 200; ++seed) {
        const int percentile = NextPercentile(seed);
        CGameSprite creature;
        creature.m_queuedActions.AddTail(new CAIAction(Action(NOT_INSTANT)));
        // Seeded after the creature is built, so a number drawn during construction cannot shift
        // the roll. The prediction holds only as long as the first number DoMoraleFailure draws is
        // the one that picks the outcome.
        srand(seed);
        creature.DoMoraleFailure();
        ASSERT_EQ(Queue(creature).size(), 1u) << "the queue is replaced";
        const CAIAction& order = Head(creature);
        // Read from the base statistics, where the failure sets the panic bit. Panicking and
        // running both set it and going berserk leaves it clear, so the bit alone does not tell
        // the first two apart.
        const uint32_t panicBit = creature.m_baseStats.m_generalState & CGameSprite::STATE_PANIC;
        ASSERT_EQ(creature.m_feedback.GetCount(), 1);
        const uint32_t feedback = creature.m_feedback.GetHead()->m_code;
        if (percentile < 10) {
            ++outcomes[0];
            EXPECT_EQ(order.m_actionId, CAIAction::PANIC) << seed;
            EXPECT_EQ(feedback, CGameSprite::FEEDBACK_MORALEFAILURE_PANIC);
            EXPECT_NE(panicBit, 0u);
        } else if (percentile < 90) {
            ++outcomes[1];
            EXPECT_EQ(order.m_actionId, CAIAction::RUNAWAYFROMNOINTERRUPTNOLEAVEAREA) << seed;
            EXPECT_EQ(order.m_int1, 0x7FFFFFFF);
            EXPECT_EQ(feedback, CGameSprite::FEEDBACK_MORALEFAILURE_RUN);
            EXPECT_NE(panicBit, 0u);
        } else {
            ++outcomes[2];
            EXPECT_EQ(order.m_actionId, CAIAction::BERSERK) << seed;
            EXPECT_EQ(order.m_int1, 0x7FFFFFFF);
            EXPECT_EQ(feedback, CGameSprite::FEEDBACK_MORALEFAILURE_BERSERK);
            EXPECT_EQ(creature.m_bMoraleBerserk, 1);
            EXPECT_EQ(panicBit, 0u);
        }
        EXPECT_EQ(creature.m_playedSounds, std::vector<int16_t>{CGameSprite::SOUND_MORALE});
        EXPECT_EQ(creature.m_bNewResponsePending, 1);
    }
    for (int outcome : outcomes)
        EXPECT_GT(outcome, 0) << "every outcome was rolled";
    // Running covers 80 of the 100 percentiles against 20 for the other two together, so over 200
    // seeds about 160 to 40 is expected. The loose comparison leaves room for the spread of any
    // one rand() implementation.
    EXPECT_GT(outcomes[1], outcomes[0] + outcomes[2]);
}

// The roll is left unseeded because the outcome does not matter here: whichever order the first
// failure queued must still be the only one after the second call, with a single feedback entry.
TEST_F(CreatureMorale, ARunningFailureIsNotStartedAgainAndItsEndDropsTheOrders) {
    CGameSprite* creature = Make<CGameSprite>();
    creature->DoMoraleFailure();
    const std::vector<int16_t> first = Queue(*creature);
    creature->DoMoraleFailure();
    EXPECT_EQ(Queue(*creature), first);
    EXPECT_EQ(creature->m_feedback.GetCount(), 1);

    // The unseeded failure may have gone berserk, which sets no panic bit. Setting it in both the
    // base and the current state gives EndMoraleFailure something to clear in each copy, whatever
    // was rolled.
    creature->m_baseStats.m_generalState |= CGameSprite::STATE_PANIC;
    creature->m_generalState |= CGameSprite::STATE_PANIC;
    creature->EndMoraleFailure();
    EXPECT_EQ(creature->m_bMoraleFailure, 0);
    EXPECT_TRUE(Queue(*creature).empty());
    EXPECT_EQ(creature->m_baseStats.m_generalState & CGameSprite::STATE_PANIC, 0u);
    EXPECT_EQ(creature->m_generalState & CGameSprite::STATE_PANIC, 0u);
    ASSERT_EQ(Queued<CMessageDropPath>().size(), 1u);
    creature->EndMoraleFailure();
    EXPECT_EQ(Queued<CMessageDropPath>().size(), 1u) << "no failure runs any more";

    // The dropped path arrives by message: a walking creature then stands ready.
    creature->m_pPath = new int32_t[3]{1, 2, 3};
    // The length has to match the array of three just handed to the creature. The path is given
    // after the drop message was queued, so only the delivery in Pump can remove it, not
    // EndMoraleFailure itself.
    creature->m_nPath = 3;
    creature->SetSequence(CGameSprite::SEQ_WALK);
    Pump();
    EXPECT_EQ(creature->m_pPath, nullptr);
    EXPECT_EQ(creature->m_nPath, 0);
    EXPECT_EQ(creature->m_nSequence, CGameSprite::SEQ_READY);
}

// The creature acts when the counter and its id agree in their last two digits. With id 250 that
// is at 50, 150 and 250 within 300 ticks, so creatures with different ids do not act on the same
// tick. The call returns 1 on the idle ticks too, because the state itself is still active.
TEST_F(CreatureMorale, RandomActingActsWhenTheCounterEndsLikeTheId) {
    CGameSprite creature;
    creature.m_id = 250;
    creature.m_generalState = CGameSprite::STATE_RANDOM_ACTING;
    std::vector<int32_t> acted;
    for (int32_t count = 0; count < 300; ++count) {
        creature.m_nAIUpdateCount = count;
        // Cleared before each pass, since otherwise the flag left by the action at 50 would count
        // for the ticks after it.
        creature.m_bNewResponsePending = 0;
        EXPECT_EQ(creature.SpecialStateProcessing(), 1);
        if (creature.m_bNewResponsePending != 0) acted.push_back(count);
    }
    EXPECT_EQ(acted, (std::vector<int32_t>{50, 150, 250}));
}

TEST_F(CreatureMorale, RandomActingAttacksRunsOrStandsByItsRoll) {
    bool seen[3] = {};
    for (unsigned seed = 1; seed <= 60; ++seed) {
        srand(seed);
        // Scales the 15-bit number to 0 to 9: 32767 * 5 >> 14 is 9, and 16384 gives 5. Rolls 6 to
        // 9 attack, 0 to 2 run and 3 to 5 stand still.
        const int roll = static_cast<int>((static_cast<uint32_t>(rand() & 0x7FFF) * 5) >> 14);
        CGameSprite creature;
        creature.m_id = 7;
        // 107 ends like the id 7, so this is a tick on which the creature acts. On another tick
        // the queued order would stay and nothing would be rolled.
        creature.m_nAIUpdateCount = 107;
        creature.m_generalState = CGameSprite::STATE_RANDOM_ACTING;
        creature.m_queuedActions.AddTail(new CAIAction(Action(NOT_INSTANT)));
        srand(seed);
        creature.SpecialStateProcessing();
        ASSERT_EQ(Queue(creature).size(), 1u);
        const CAIAction& order = Head(creature);
        if (roll >= 6) {
            seen[0] = true;
            EXPECT_EQ(order.m_actionId, CAIAction::GROUPATTACK) << seed;
        } else if (roll <= 2) {
            seen[1] = true;
            EXPECT_EQ(order.m_actionId, CAIAction::RUNAWAYFROMNOINTERRUPTNOLEAVEAREA) << seed;
            EXPECT_EQ(order.m_int1, 0x7FFFFFFF);
        } else {
            seen[2] = true;
            EXPECT_EQ(order.m_actionId, CAIAction::NO_ACTION) << seed;
        }
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

// What a charm does depends on two sides: the one the creature started on and the one it is on
// now. A creature that began with the party and is now an enemy attacks, and one that is now a
// charmed party member is only kept still.
TEST_F(CreatureMorale, ACharmedPartyMemberTurnedHostileAttacksTheGoodAndOneUnderControlStandsIdle) {
    CGameSprite hostile;
    hostile.m_generalState = CGameSprite::STATE_CHARMED;
    hostile.m_startTypeAI.m_enemyAlly = CAIObjectType::EA_PC;
    hostile.m_liveTypeAI.m_enemyAlly = CAIObjectType::EA_ENEMY;
    EXPECT_EQ(hostile.SpecialStateProcessing(), 1);
    ASSERT_EQ(Queue(hostile).size(), 1u);
    EXPECT_EQ(Head(hostile).m_actionId, CAIAction::ATTACKREEVALUATE);
    EXPECT_EQ(Head(hostile).m_object.m_enemyAlly, CAIObjectType::EA_GOODCUTOFF);
    EXPECT_EQ(Head(hostile).m_int1, 10);
    EXPECT_EQ(hostile.m_bSpecialActionInserted, 1);
    // Already attacking the good side: nothing is inserted again.
    hostile.m_curAction = Head(hostile);
    // The order was copied into the current action first, because clearing destroys the queued
    // one. With the attack now running, the next pass has no reason to insert it again and takes
    // the inserted mark back.
    hostile.ClearActions(0);
    EXPECT_EQ(hostile.SpecialStateProcessing(), 1);
    EXPECT_TRUE(Queue(hostile).empty());
    EXPECT_EQ(hostile.m_bSpecialActionInserted, 0);

    CGameSprite controlled;
    controlled.m_generalState = CGameSprite::STATE_CHARMED;
    controlled.m_startTypeAI.m_enemyAlly = CAIObjectType::EA_PC;
    controlled.m_liveTypeAI.m_enemyAlly = CAIObjectType::EA_CHARMEDPC;
    EXPECT_EQ(controlled.SpecialStateProcessing(), 1);
    EXPECT_TRUE(Queue(controlled).empty()) << "idle: nothing to stop";
    // Standing idle is enforced only when there is something to interrupt. With this action
    // running, a NO_ACTION order is queued to end it, whereas the idle pass above queued nothing.
    controlled.m_curAction = Action(NOT_INSTANT);
    EXPECT_EQ(controlled.SpecialStateProcessing(), 1);
    EXPECT_EQ(Queue(controlled), std::vector<int16_t>{CAIAction::NO_ACTION});

    // A charmed enemy, or a charm that left the live side alone, is no special state.
    CGameSprite enemy;
    enemy.m_generalState = CGameSprite::STATE_CHARMED;
    enemy.m_startTypeAI.m_enemyAlly = CAIObjectType::EA_ENEMY;
    enemy.m_liveTypeAI.m_enemyAlly = CAIObjectType::EA_ENEMY;
    EXPECT_EQ(enemy.SpecialStateProcessing(), 0);
    CGameSprite loyal;
    loyal.m_generalState = CGameSprite::STATE_CHARMED;
    loyal.m_startTypeAI.m_enemyAlly = CAIObjectType::EA_PC;
    loyal.m_liveTypeAI.m_enemyAlly = CAIObjectType::EA_PC;
    EXPECT_EQ(loyal.SpecialStateProcessing(), 0);
}

// Follows one creature through the state and out of it. While berserk, an action that is no attack
// is answered with a BERSERK order and an attack is left alone.
TEST_F(CreatureMorale, AMoraleBerserkKeepsAttackingAndAnEndedStateStopsTheCreatureOnce) {
    CGameSprite creature;
    creature.m_generalState = CGameSprite::STATE_BERSERK;
    creature.m_bMoraleBerserk = 1;
    creature.m_curAction = Action(NOT_INSTANT);
    EXPECT_EQ(creature.SpecialStateProcessing(), 1);
    EXPECT_EQ(Queue(creature), std::vector<int16_t>{CAIAction::BERSERK});
    creature.ClearActions(0);
    creature.m_curAction = Action(CAIAction::ATTACK);
    EXPECT_EQ(creature.SpecialStateProcessing(), 1);
    EXPECT_TRUE(Queue(creature).empty()) << "an attack is berserk enough";

    // The first pass after the state is gone still returns 1, because it has the stopping to do:
    // it drops the active mark and queues one NO_ACTION. The pass after that finds no mark,
    // returns 0 and leaves the queue empty.
    creature.m_generalState = 0;
    EXPECT_EQ(creature.SpecialStateProcessing(), 1);
    EXPECT_EQ(creature.m_bSpecialStateActive, 0);
    EXPECT_EQ(Queue(creature), std::vector<int16_t>{CAIAction::NO_ACTION});
    creature.ClearActions(0);
    EXPECT_EQ(creature.SpecialStateProcessing(), 0);
    EXPECT_TRUE(Queue(creature).empty());

    // A creature whose AI is off or that is dead knows no special states.
    CGameSprite off;
    off.m_generalState = CGameSprite::STATE_RANDOM_ACTING;
    off.m_activeAI = 0;
    EXPECT_EQ(off.SpecialStateProcessing(), 0);
}

TEST_F(CreatureMorale, TheStateOverrideLiftsDisablingStatesFromALeavingPartyMemberUntilItEnds) {
    CGameSprite* member = Make<CGameSprite>();
    CGameSprite* stranger = Make<CGameSprite>();
    // Party membership is read from the portrait slots up to the character count, so both have to
    // be set. The stranger gets the same states and the same action but no slot, which makes it
    // the control.
    m_game->m_characterPortraits[0] = member->m_id;
    m_game->m_nCharacters = 1;
    constexpr uint32_t DISABLED = 0x1 | 0x2000 | 0x200000 | CGameSprite::STATE_RANDOM_ACTING;
    constexpr uint32_t KEPT = CGameSprite::STATE_INVISIBLE | CGameSprite::STATE_HASTED;
    for (CGameSprite* creature : {member, stranger}) {
        creature->m_derivedStats.SetGeneralState(DISABLED | KEPT);
        creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_HELD, 3);
        creature->m_derivedStats.m_cImmunitiesAIType.Add(CAIObjectType::ANYONE);
        // This and the next field start at the opposite of what the override sets, so the 1 found
        // in each afterwards can only come from the call.
        creature->m_activeImprisonment = 0;
        creature->m_animationRunning = 0;
        // Leaving the area is what starts the override for a party member. The override lasts
        // while this action is current and ends below once it is replaced.
        creature->m_curAction = Action(CAIAction::LEAVEAREALUA);
        creature->CheckCutSceneStateOverride();
    }
    EXPECT_EQ(member->m_derivedStats.GetGeneralState(), KEPT);
    EXPECT_EQ(member->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_HELD), 0);
    EXPECT_EQ(member->m_animationRunning, 1);
    EXPECT_TRUE(member->m_derivedStats.m_cImmunitiesAIType.IsEmpty());
    EXPECT_EQ(member->m_activeImprisonment, 1);
    EXPECT_EQ(member->m_bStateOverride, 1);
    EXPECT_EQ(stranger->m_derivedStats.GetGeneralState(), DISABLED | KEPT) << "only party members leave";
    EXPECT_EQ(stranger->m_bStateOverride, 0);

    // Once the member stands in its new area, the override ends and the effects apply again.
    member->m_curAction = CAIAction::NULL_ACTION;
    // Cleared so that the 1 checked below is known to come from ending the override, which asks
    // for the effects to be applied again and so brings back the states that were lifted.
    member->m_bEffectsChanged = 0;
    member->CheckCutSceneStateOverride();
    EXPECT_EQ(member->m_bStateOverride, 0);
    EXPECT_EQ(member->m_bEffectsChanged, 1);
}

// Here the override comes from the world or from the party's end, not from an action. The world's
// flag counts only while its time is zero or negative: -3 applies, 5 does not. A running
// termination countdown applies without the flag.
TEST_F(CreatureMorale, TheStateOverrideHoldsEveryCreatureWhileTheWorldHoldsItOrThePartyDies) {
    struct Case {
        uint8_t flag;
        int32_t time;
        int32_t termination;
        bool applies;
        int32_t freed;
    };
    const Case cases[] = {
        {1, 0, 0, true, 0},  {1, -3, 0, true, 0}, {1, 5, 0, false, 0},
        {0, 0, 0, false, 0}, {0, 0, 45, true, 0}, // the party dies: an imprisoned creature stays imprisoned
    };
    for (const Case& c : cases) {
        m_app->m_pEngineWorld->m_bStateOverrideFlag = c.flag;
        m_app->m_pEngineWorld->m_nStateOverrideTime = c.time;
        m_game->m_nPartyTerminationCountdown = c.termination;
        // A new creature for each case, because an override left on by the case before would
        // change what the call does.
        CGameSprite creature;
        creature.m_derivedStats.SetGeneralState(CGameSprite::STATE_CHARMED);
        creature.m_activeImprisonment = 0;
        creature.CheckCutSceneStateOverride();
        EXPECT_EQ(creature.m_derivedStats.GetGeneralState() == 0, c.applies) << int(c.flag) << c.time << c.termination;
        EXPECT_EQ(creature.m_activeImprisonment, c.freed) << "not in the party";
    }
}

// The shape's effects are recognised by their source name regardless of case, so both spellings go
// while the unrelated SPWI101 stays. The change spell was memorized twice and is left known once
// and memorized once.
TEST_F(CreatureMorale, TheFirstOverrideOfAShapeChangedMemberEndsTheShapeAndGivesBackTheChange) {
    CGameSprite* member = Make<CGameSprite>();
    m_game->m_characterPortraits[0] = member->m_id;
    m_game->m_nCharacters = 1;
    const auto effectFrom = [](const char* source) {
        auto* effect = new CGameEffect();
        effect->m_sourceRes = CResRef(source);
        return effect;
    };
    member->m_timedEffects.AddTail(effectFrom("SPIN823"));
    member->m_timedEffects.AddTail(effectFrom("SPWI101"));
    member->m_timedEffects.AddTail(effectFrom("spin823"));
    // The change is an innate spell: granted twice, it is known once and memorized twice.
    CSpellFile change;
    change.type = 4;
    const std::vector<unsigned char> spell = WriteSpell(change);
    Serve("SPIN822", 1006, std::string_view(reinterpret_cast<const char*>(spell.data()), spell.size()));
    member->AddSpecialAbility(CResRef("SPIN822"), 0);
    member->AddSpecialAbility(CResRef("SPIN822"), 0);
    const int innate = CGameSprite::SpellLevelIndex(CGameSprite::SPELL_BOOK_INNATE, 0);
    ASSERT_EQ(member->m_knownSpells[innate].GetCount(), 1);
    ASSERT_EQ(member->m_memorizedSpells[innate].GetCount(), 2);
    member->m_curAction = Action(CAIAction::LEAVEAREALUA);
    member->CheckCutSceneStateOverride();
    ASSERT_EQ(member->m_timedEffects.GetCount(), 1) << "every effect of the shape went";
    EXPECT_EQ(member->m_timedEffects.GetHead()->m_sourceRes, CResRef("SPWI101"));
    ASSERT_EQ(member->m_knownSpells[innate].GetCount(), 1) << "the change is known once again";
    EXPECT_EQ(CResRef(member->m_knownSpells[innate].GetHead()->m_spellId), CResRef("SPIN822"));
    EXPECT_EQ(member->m_memorizedSpells[innate].GetCount(), 1);

    // Only the first application does it.
    member->m_timedEffects.AddTail(effectFrom("SPIN823"));
    // The leave action is still current and the override is already on, so this pass does not end
    // the shape again. The new effect survives beside SPWI101, which makes two.
    member->CheckCutSceneStateOverride();
    EXPECT_EQ(member->m_timedEffects.GetCount(), 2);
}
