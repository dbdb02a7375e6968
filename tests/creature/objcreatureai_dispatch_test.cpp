/*
 * Tests how a creature takes up, runs, drops and finishes its actions, and what single actions do
 * to its state. A test makes an action current, may queue more behind it, and then steps a whole
 * update with DoAction or runs just one action for its return code. DoAction is used where
 * interruption, sleep or idling matters, since those are decided around the action and not in it.
 * Some effects show at once in the creature's fields; others are only queued as messages, which
 * can be inspected as they wait or delivered with Pump.
 */
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "LogCapture.h"
#include "SpellWriter.h"
#include "SpriteWorldTest.h"
#include "game/cvariablehash.h"
#include "net/cmessagecreature.h"

namespace {

class CreatureDispatch : public CSpriteWorldTest {
  protected:
    static constexpr int16_t SLEEP_ALLOWED = 97; // an id "ACTSLEEP" lists

    void ServeRuleTables() override {
        CSpriteWorldTest::ServeRuleTables();
        // Lists NOT_INSTANT and SLEEP_ALLOWED but not ATTACK, so a sleeping creature has both a
        // permitted and a forbidden action to meet.
        ServeIds("ACTSLEEP", CIdsWriter().Entry(NOT_INSTANT, "Wait").Entry(SLEEP_ALLOWED, "UseItemPoint").Text());
    }
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        m_creature = Creature(CPoint(5, 5), 128);
    }

    static CAIAction Action(int16_t id, int32_t int1 = 0, int32_t int2 = 0) {
        CAIAction action;
        action.m_actionId = id;
        action.m_int1 = int1;
        action.m_int2 = int2;
        return action;
    }
    void Current(const CAIAction& action) { m_creature->SetCurrAction(action); }
    // The list holds pointers, so each action is copied to the heap. Adding at the tail makes the
    // creature take actions in the order the test queued them.
    void Queue(const CAIAction& action) { m_creature->m_queuedActions.AddTail(new CAIAction(action)); }
    int16_t Run(const CAIAction& action) { return Execute(m_creature, action); }
    // Gives -1 when the variable does not exist, so a missing variable cannot pass for the 9 or 6
    // the tests expect. The lookup needs the stored form of the name, not the plain text.
    int32_t Global(const char* name) {
        const CVariable* variable = m_game->m_variables.FindKey(CVariableHash::StoredName(name));
        return variable != nullptr ? variable->m_intValue : -1;
    }
    // Reads the waiting messages without removing them, so a test that checks twice has to call
    // DropMessages in between.
    std::vector<int> Sequences() {
        std::vector<int> sequences;
        for (const CMessageSetSequence* message : Queued<CMessageSetSequence>())
            sequences.push_back(message->m_sequence);
        return sequences;
    }
    // The path starts on the creature's own cell and runs two cells along x. A failed assertion in
    // here leaves only this helper, not the calling test.
    void GivePath() {
        const std::vector<int32_t> steps = Steps({CPoint(5, 5), CPoint(6, 5), CPoint(7, 5)});
        ASSERT_TRUE(m_creature->SetPath(steps.data(), static_cast<int16_t>(steps.size())));
    }

    CGameSprite* m_creature = nullptr;
};

} // namespace

TEST_F(CreatureDispatch, AnInterruptibleResultGivesWayToAPendingOrderInTheSameUpdate) {
    GivePath();
    Current(Action(NOT_INSTANT, 10));
    Queue(Action(CAIAction::WAITINLINE));
    m_creature->m_bNewResponsePending = 0;
    m_creature->DoAction(1);
    EXPECT_EQ(m_creature->m_curAction.m_actionId, NOT_INSTANT) << "nothing pending: the wait goes on";
    EXPECT_EQ(m_creature->m_actionTickCount, 1);

    // The flag is the only thing changed since the previous update, so the switch to the queued
    // action can come from nothing else.
    m_creature->m_bNewResponsePending = 1;
    m_creature->DoAction(1);
    EXPECT_EQ(m_creature->m_curAction.m_actionId, CAIAction::WAITINLINE);
    EXPECT_EQ(m_creature->m_bNewResponsePending, 0);
    // Dropping the path is a queued message: m_pPath becomes null only after the Pump below.
    EXPECT_EQ(Queued<CMessageDropPath>().size(), 1u);
    Pump();
    EXPECT_EQ(m_creature->m_pPath, nullptr) << "the path is dropped";
}

TEST_F(CreatureDispatch, TheNoInterruptBitKeepsTheActionAgainstAPendingOrder) {
    // An argument of 0 sets the no-interrupt bit and 1, used at the end, clears it again.
    Current(Action(CAIAction::SETINTERRUPT, 0));
    Queue(Action(NOT_INSTANT, 10));
    Queue(Action(CAIAction::WAITINLINE));
    m_creature->DoAction(1);
    // Both preconditions are fatal, because the interruption check below means nothing unless the
    // bit is set and the wait is already current.
    ASSERT_NE(m_creature->m_baseStats.m_flags & CGameSprite::FLAG_NO_INTERRUPT, 0u);
    ASSERT_EQ(m_creature->m_curAction.m_actionId, NOT_INSTANT);
    m_creature->m_bNewResponsePending = 1;
    m_creature->DoAction(1);
    EXPECT_EQ(m_creature->m_curAction.m_actionId, NOT_INSTANT);
    // Two updates have run but the wait counts one tick: the first update went to SETINTERRUPT and
    // only brought the wait in.
    EXPECT_EQ(m_creature->m_actionTickCount, 1);
    // The request stays pending instead of being lost.
    EXPECT_EQ(m_creature->m_bNewResponsePending, 1);

    EXPECT_EQ(Run(Action(CAIAction::SETINTERRUPT, 1)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_creature->m_baseStats.m_flags & CGameSprite::FLAG_NO_INTERRUPT, 0u);
}

TEST_F(CreatureDispatch, ASleeperDropsWhatItMayNotDoUnrunAndStaysDisturbed) {
    m_creature->m_derivedStats.SetGeneralState(CGameSprite::STATE_SLEEPING);
    Current(Action(CAIAction::ATTACK));
    Queue(Action(SLEEP_ALLOWED));
    Queue(Action(NOT_INSTANT, 10));
    m_creature->m_bDisturbed = 1;
    // A marker different from SLEEP_ALLOWED, so a change shows that an action really ran.
    m_creature->m_nLastNonAttackAction = 5;
    // This update only discards the attack and makes the next action current; that action first
    // runs in the following update.
    m_creature->DoAction(1);
    EXPECT_EQ(m_creature->m_curAction.m_actionId, SLEEP_ALLOWED) << "the attack is dropped";
    EXPECT_EQ(m_creature->m_bDisturbed, 1) << "nothing ran";
    EXPECT_EQ(m_creature->m_nLastNonAttackAction, 5);

    m_creature->DoAction(1);
    EXPECT_EQ(m_creature->m_nLastNonAttackAction, SLEEP_ALLOWED) << "a listed action runs while asleep";
    EXPECT_EQ(m_creature->m_bDisturbed, 0);
}

TEST_F(CreatureDispatch, BreakInstantsIsNeverRunItselfTheNextActionRunsInItsPlace) {
    Current(Action(CAIAction::BREAKINSTANTS));
    CAIAction set = Action(INSTANT_A, 9);
    // The text is a scope followed by the variable's name: "GLOBAL" and "BROKE". The value, 9,
    // comes from the first integer.
    set.m_string1 = "GLOBALBROKE";
    Queue(set);
    EXPECT_EQ(m_creature->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Global("BROKE"), 9);
    EXPECT_EQ(m_creature->m_curAction.m_actionId, INSTANT_A);
}

TEST_F(CreatureDispatch, SmallActionsChangeTheCreature) {
    EXPECT_EQ(Run(Action(CAIAction::MAKEUNSELECTABLE, 4, 3)), CGameAIBase::ACTION_DONE);
    // The first integer is scaled by 15, 4 giving 60, while the second is stored unchanged as the
    // flags.
    EXPECT_EQ(m_creature->m_nUnselectableCountdown, 60);
    EXPECT_EQ(m_creature->m_unselectableFlags, 3);

    struct Morale {
        int16_t id;
        int32_t value;
        int32_t expected;
    };
    m_creature->m_nMoraleAI = 3;
    // The rows run in order and each starts from the last result. 221 sets the value and 222 adds
    // to it, both held within 1 to 5: 9 is cut to 5, 5 - 1 is 4, 4 - 10 is raised to 1, and a
    // plain 0 also becomes 1.
    for (const Morale& m : {Morale{221, 9, 5}, Morale{222, -1, 4}, Morale{222, -10, 1}, Morale{221, 0, 1}}) {
        EXPECT_EQ(Run(Action(m.id, m.value)), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(m_creature->m_nMoraleAI, m.expected) << m.id << " " << m.value;
    }

    m_creature->m_baseStats.m_gold = 50;
    Run(Action(260, 80));
    EXPECT_EQ(m_creature->m_baseStats.m_gold, 0u) << "gold is floored at 0";
    Run(Action(288, 1234));
    // One action writes the same number to both name fields.
    EXPECT_EQ(m_creature->m_baseStats.m_name, 1234u);
    EXPECT_EQ(m_creature->m_baseStats.m_apparentName, 1234u);
    Run(Action(111));
    // Removal is only flagged here, so the creature can still be read after the action.
    EXPECT_EQ(m_creature->m_bRemoveSelf, 1);
}

TEST_F(CreatureDispatch, FacingActionsTakeTheFacingModuloSixteen) {
    // Negative values must wrap as well: 17 gives 1 and -1 gives 15, whereas the plain C++
    // remainder of -1 by 16 would stay -1.
    for (const auto& [id, value, expected] :
         {std::tuple<int16_t, int32_t, int16_t>{CAIAction::FACE, 17, 1}, {206, -1, 15}, {CAIAction::FACE, 12, 12}}) {
        EXPECT_EQ(Run(Action(id, value)), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(m_creature->m_nNewDirection, expected) << id << " " << value;
    }
}

TEST_F(CreatureDispatch, AFallenRangerIsRestoredOnceTheReputationIsHighEnough) {
    m_creature->m_baseStats.m_flags |= 0x400;
    // Being under 100 sends the first run into raising the reputation; the flag is cleared only by
    // the second run, which finds it high enough.
    m_game->m_nReputation = 95;
    Current(Action(284));
    EXPECT_EQ(m_creature->ExecuteAction(), CGameAIBase::ACTION_NORMAL) << "it runs again next update";
    EXPECT_GE(m_game->m_nReputation, 100);
    EXPECT_NE(m_creature->m_baseStats.m_flags & 0x400, 0u);
    EXPECT_EQ(m_creature->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_creature->m_baseStats.m_flags & 0x400, 0u);
}

TEST_F(CreatureDispatch, AStandingIdleCreatureTurnsItsHeadAfterSixtyIdleUpdates) {
    Current(Action(CAIAction::NO_ACTION));
    m_creature->m_nSequence = CGameSprite::SEQ_READY;
    // Starting one short of the limit puts the first update exactly on it, which tells "more than"
    // from "at least".
    m_creature->m_nIdleCount = CGameSprite::READY_COUNT - 1;
    m_creature->DoAction(1);
    EXPECT_EQ(m_creature->m_nIdleCount, CGameSprite::READY_COUNT);
    EXPECT_TRUE(Sequences().empty()) << "60 idle updates are not yet more than 60";
    m_creature->DoAction(0);
    EXPECT_TRUE(Sequences().empty()) << "not without the animate argument";
    m_creature->DoAction(1);
    EXPECT_EQ(Sequences(), std::vector<int>{CGameSprite::SEQ_HEAD_TURN});
    // Without this the head turn would still be waiting and would show up in the next exact
    // comparison.
    DropMessages();

    // Any other standing sequence settles to ready in a fight, else to a head turn.
    m_creature->m_nSequence = CGameSprite::SEQ_CAST;
    // A counter above zero is what makes the area count as being in a fight.
    m_area->m_combatCounter = 5;
    m_creature->DoAction(1);
    EXPECT_EQ(Sequences(), std::vector<int>{CGameSprite::SEQ_READY});
}

TEST_F(CreatureDispatch, ResetAITypeRestoresTheBaseTypeButTheLiveGeneralStays) {
    m_creature->m_startTypeAI.m_enemyAlly = 255;
    m_creature->m_startTypeAI.m_general = 1;
    m_creature->m_liveTypeAI.m_enemyAlly = 20;
    m_creature->m_liveTypeAI.m_general = 4;
    m_creature->m_typeAI.m_enemyAlly = 20;
    // Base and live types differ in both fields beforehand. The allegiance 255 replaces 20 in the
    // current and live types, but the live general keeps its 4 and does not take the base's 1.
    m_creature->ResetAIType();
    EXPECT_EQ(m_creature->m_typeAI.m_enemyAlly, 255);
    EXPECT_EQ(m_creature->m_liveTypeAI.m_enemyAlly, 255);
    EXPECT_EQ(m_creature->m_liveTypeAI.m_general, 4);
}

TEST_F(CreatureDispatch, RoutedIdsWithoutTheirHandlerFailAndOthersReachTheGenericDispatch) {
    // 470 is the creature's own, not built yet; 475 and -4 are no action at all.
    for (int16_t id : {int16_t(470), int16_t(475), int16_t(-4)})
        EXPECT_EQ(Run(Action(id)), CGameAIBase::ACTION_ERROR) << id;
    // ENEMY is the creature's own: it turns hostile.
    EXPECT_EQ(Run(Action(CAIAction::ENEMY)), CGameAIBase::ACTION_DONE);
    // The change is visible without a Pump, so this action writes the type directly.
    EXPECT_EQ(m_creature->m_typeAI.m_enemyAlly, CAIObjectType::EA_ENEMY);
    // 329 is the scriptable object's region trigger, which is done without a region.
    EXPECT_EQ(Run(Action(329)), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(CGameSprite::RoutedActionId(10));
    EXPECT_FALSE(CGameSprite::RoutedActionId(329));
    EXPECT_FALSE(CGameSprite::RoutedActionId(472));
    // An unlisted id runs the scriptable object's handler.
    CAIAction set = Action(INSTANT_A, 6);
    set.m_string1 = "GLOBALGENERIC";
    EXPECT_EQ(Run(set), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Global("GENERIC"), 6);
    // The result is also kept on the creature, not just returned.
    EXPECT_EQ(m_creature->m_lastActionReturn, CGameAIBase::ACTION_DONE);
}

TEST_F(CreatureDispatch, NamesFromActionStringsPassTheResourceCheckFirst) {
    // Has to exist before the action runs, so that the refusal is captured.
    CLogCapture log;
    CAIAction ability = Action(279);
    ability.m_string1 = "..\\SPIN1";
    EXPECT_EQ(Run(ability), CGameAIBase::ACTION_ERROR);
    const int innate = CGameSprite::SpellLevelIndex(CGameSprite::SPELL_BOOK_INNATE, 0);
    EXPECT_TRUE(m_creature->m_knownSpells[innate].IsEmpty());
    EXPECT_TRUE(log.HasPart("refused"));

    // A name that passes the check and names an innate spell is granted.
    CSpellFile innateSpell;
    innateSpell.type = 4;
    const std::vector<unsigned char> spell = WriteSpell(innateSpell);
    // The length is passed explicitly because spell data is binary and may contain zero bytes,
    // which would end a C string early.
    Serve("SPIN101", 1006, std::string_view(reinterpret_cast<const char*>(spell.data()), spell.size()));
    ability.m_string1 = "SPIN101";
    EXPECT_EQ(Run(ability), CGameAIBase::ACTION_DONE);
    // Exactly one entry: the refused attempt above added nothing.
    EXPECT_EQ(m_creature->m_knownSpells[innate].GetCount(), 1);

    CAIAction jump = Action(225);
    jump.m_string1 = "../AR01";
    // The destination differs from where the creature stands, so an unchanged position proves that
    // the refusal comes before any move.
    jump.m_point = CPoint(40, 40);
    const CPoint before = m_creature->m_pos;
    EXPECT_EQ(Run(jump), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(m_creature->m_pos, before);
}

TEST_F(CreatureDispatch, WaitInLineWaitsInterruptiblyUntilTheCreatureAheadStarts) {
    CGameSprite* ahead = Creature(CPoint(9, 5), 128);
    Current(Action(CAIAction::WAITINLINE));
    EXPECT_EQ(m_creature->ExecuteAction(), CGameAIBase::ACTION_INTERRUPTABLE);
    // The message is addressed to the waiting creature and names the one ahead; it has no effect
    // until pumped.
    m_app->m_cMessageHandler.AddMessage(new CMessageStartFollow(m_creature->m_id, ahead->m_id), 0);
    Pump();
    EXPECT_EQ(m_creature->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_creature->m_bFollowing, 0) << "the flag is used up";
    EXPECT_EQ(m_creature->ExecuteAction(), CGameAIBase::ACTION_INTERRUPTABLE) << "the next wait waits again";
}
