/*
 * Checks how a creature attacks a group, calls for help and changes its allegiance to ally or
 * enemy. Group attacks are read from the attacker's own queue of actions, calls for help from the
 * triggers queued for others. Changes of side are followed through three records of allegiance,
 * the two effect lists, the game's lists of allies and familiars and the mark that an update is
 * owed. Most of these results are read straight after the call, and messages are delivered where a
 * test needs to see them arrive. The audible range is a shared setting, so it is cleared after
 * each test.
 */
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <set>

#include "SpriteWorldTest.h"
#include "app/QuorinLua.h"
#include "core/QuIni.h"
#include "effect/cgameeffect.h"
#include "net/cmessageai.h"

namespace {

class CreatureSides : public CSpriteWorldTest {
  protected:
    void TearDown() override {
        // The setting outlives the test that writes it. Removing it here, and not at the end of
        // that test, also covers an assertion that leaves the test early.
        KVRemovePrivateProfileObject("Game Options", "Audible Range");
        CSpriteWorldTest::TearDown();
    }

    // Gives the creature an effect of that opcode in the list.
    static void GiveEffect(CGameSprite* creature, int32_t opcode, uint8_t list) {
        auto* effect = new CGameEffect();
        effect->m_opcode = opcode;
        creature->AddEffect(effect, list, 0, 0);
    }
    static int CountOpcode(const CGameEffectList& list, int32_t opcode) {
        int count = 0;
        POSITION pos = list.GetHeadPosition();
        // The position is advanced inside the condition by GetNext, so each entry is looked at
        // once and an empty list gives 0.
        while (pos != nullptr)
            if (list.GetNext(pos)->m_opcode == opcode) ++count;
        return count;
    }
    // A creature with a charm and a further effect in each list.
    CGameSprite* Charmed(const CPoint& cell, uint8_t enemyAlly) {
        CGameSprite* creature = Creature(cell, enemyAlly);
        // Two charms go into each list, so code that removed just the first one found would leave
        // a count of 1. The effect with opcode 6 must survive and shows that the lists are not
        // simply emptied.
        for (uint8_t list : {CGameAIBase::EFFECT_LIST_TIMED, CGameAIBase::EFFECT_LIST_EQUIPED}) {
            GiveEffect(creature, CGameSprite::EFFECT_CHARM, list);
            GiveEffect(creature, CGameSprite::EFFECT_CHARM, list);
            GiveEffect(creature, 6, list);
        }
        // The side is kept in three places. Giving them the same value at the start means that a
        // later mismatch comes from the call under test.
        creature->m_liveTypeAI.m_enemyAlly = enemyAlly;
        creature->m_startTypeAI.m_enemyAlly = enemyAlly;
        return creature;
    }
    static void ExpectAllegiance(const CGameSprite* creature, uint8_t enemyAlly) {
        EXPECT_EQ(creature->m_typeAI.m_enemyAlly, enemyAlly);
        EXPECT_EQ(creature->m_liveTypeAI.m_enemyAlly, enemyAlly);
        EXPECT_EQ(creature->m_startTypeAI.m_enemyAlly, enemyAlly);
    }
    // The ids the queued HELP triggers go to; each carries the helper as its cause.
    std::set<int32_t> HelpTargets(const CGameSprite* helper) {
        // A set drops repeats, so count gives 0 or 1 for a creature however many triggers it was
        // sent.
        std::set<int32_t> targets;
        for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>()) {
            EXPECT_EQ(message->m_trigger.m_triggerId, CAITrigger::HELP);
            EXPECT_EQ(message->m_trigger.m_int1, 0);
            EXPECT_EQ(message->m_trigger.m_object.m_instance, helper->m_id);
            EXPECT_EQ(message->m_callerId, helper->m_id);
            targets.insert(message->m_targetId);
        }
        // Emptying the queue keeps the triggers of one helper out of the next case. It also means
        // that a second call for the same Help finds nothing.
        DropMessages();
        return targets;
    }
    // A creature with an identity (so that ANYONE matches it) at the point.
    CGameSprite* Listener(const CPoint& point) {
        // The place is given in pixels, where Creature takes a cell, because the hearing range is
        // tested to within a few pixels.
        CGameSprite* creature = Make<CGameSprite>(point);
        creature->SetAIType(CAIObjectType(NEUTRAL, 1, 1, 2, 0, 1, 0, creature->m_id), 1, 1);
        return creature;
    }
    // A group attack on the target, named by its script name and handle.
    static CAIAction GroupAttackOn(const CGameSprite* target) {
        // General, race, class and specifics are 1, 2, 3 and 4, all different, so a field copied
        // into the wrong place would show.
        CAIObjectType selector(CAIObjectType::EA_ENEMY, 1, 2, 3, 4, 1, 0, target->m_id);
        selector.m_name = "Bandit";
        return CAIAction(CAIAction::GROUPATTACK, selector, 0, 0, 0);
    }
};

} // namespace

TEST_F(CreatureSides, AGroupAttackQueuesAnAttackAndItselfOnAnyoneOfTheTargetsDescription) {
    CGameSprite* attacker = Creature(CPoint(10, 10), PC);
    CGameSprite* target = Creature(CPoint(20, 10), CAIObjectType::EA_ENEMY);
    attacker->SetCurrAction(GroupAttackOn(target));
    ASSERT_EQ(attacker->GroupAttack(target), CGameAIBase::ACTION_DONE);

    // The order matters: the attack runs first and the group attack after it, which then looks for
    // the next victim. This repeats until no target is present.
    ASSERT_EQ(QueuedIds(attacker), (std::vector<int16_t>{CAIAction::ATTACK, CAIAction::GROUPATTACK}));
    const CAIAction& attack = *attacker->m_queuedActions.GetHead();
    const CAIAction& again = *attacker->m_queuedActions.GetTail();
    for (const CAIAction* action : {&attack, &again}) {
        // Without name and handle the selector no longer means this one target but anyone who fits
        // the description. If they stayed, the repeated group attack would keep looking for the
        // first victim.
        EXPECT_EQ(action->m_object.m_name, CString(""));
        EXPECT_EQ(action->m_object.m_instance, -1);
        // The description stays.
        EXPECT_EQ(action->m_object.m_enemyAlly, CAIObjectType::EA_ENEMY);
        EXPECT_EQ(action->m_object.m_general, 1);
        EXPECT_EQ(action->m_object.m_race, 2);
        EXPECT_EQ(action->m_object.m_class, 3);
        EXPECT_EQ(action->m_object.m_specifics, 4);
    }
    EXPECT_EQ(attack.m_int1, 0);
    EXPECT_EQ(attack.m_string1, CString(""));
    // The running action is widened as well, not just the two queued ones.
    EXPECT_EQ(attacker->m_curAction.m_object.m_instance, -1);
}

TEST_F(CreatureSides, AGroupAttackEndsWithoutAPresentTargetAndGivesWayToPendingActions) {
    CGameSprite* attacker = Creature(CPoint(10, 10), PC);
    CGameSprite* target = Creature(CPoint(20, 10), CAIObjectType::EA_ENEMY);
    attacker->SetCurrAction(GroupAttackOn(target));
    EXPECT_EQ(attacker->GroupAttack(nullptr), CGameAIBase::ACTION_DONE);
    // One flag at a time is cleared and then set again, so each is shown to rule out the target by
    // itself.
    for (int32_t CGameSprite::*flag :
         {&CGameSprite::m_active, &CGameSprite::m_activeAI, &CGameSprite::m_activeImprisonment}) {
        target->*flag = 0;
        EXPECT_EQ(attacker->GroupAttack(target), CGameAIBase::ACTION_DONE);
        target->*flag = 1;
    }
    EXPECT_TRUE(attacker->m_queuedActions.IsEmpty());

    attacker->m_bNewResponsePending = 1;
    // Giving way leaves the action as it was: nothing is queued and the target's handle is still
    // there, so the selector has not been widened.
    EXPECT_EQ(attacker->GroupAttack(target), CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_TRUE(attacker->m_queuedActions.IsEmpty());
    EXPECT_EQ(attacker->m_curAction.m_object.m_instance, target->m_id);
}

TEST_F(CreatureSides, HelpReachesTheHelpRangeTakenAsSigned16Bits) {
    struct Case {
        const char* audible;
        uint8_t visualRange;
        int32_t reached; // pixels to the right that are still heard
        int32_t missed;
    };
    // 14 x 48 = 672; 250 x 280 = 70000, which as a 16-bit number is 4464.
    const Case cases[] = {{nullptr, 14, 670, 680}, {"280", 250, 4460, 4470}};
    if (g_lua == nullptr) {
        // The Lua state is shared by the process, so it is started just when no earlier test has
        // done so.
        ASSERT_EQ(bootstrapLua(), 0);
    }
    for (const Case& c : cases) {
        if (c.audible != nullptr) KVWritePrivateProfileString("Game Options", "Audible Range", c.audible);
        CGameSprite* helper = Creature(CPoint(20, 20));
        helper->m_visualRange = c.visualRange;
        const CPoint at = helper->m_pos;
        CGameSprite* reached = Listener(CPoint(at.x + c.reached, at.y));
        CGameSprite* missed = Listener(CPoint(at.x + c.missed, at.y));
        EXPECT_EQ(helper->Help(), CGameAIBase::ACTION_DONE);
        const std::set<int32_t> targets = HelpTargets(helper);
        EXPECT_EQ(targets.count(reached->m_id), 1u) << c.visualRange;
        EXPECT_EQ(targets.count(missed->m_id), 0u) << c.visualRange;
        // The listeners of one case would be within earshot of the next helper, since the second
        // range is longer, so all three are taken away.
        for (CGameSprite* creature : {helper, reached, missed})
            creature->RemoveFromArea();
    }
}

TEST_F(CreatureSides, HelpTellsTheTargetByMessage) {
    CGameSprite* helper = Creature(CPoint(20, 20));
    CGameSprite* friendly = Creature(CPoint(24, 20));
    // Triggers left from the creature's making would spoil the count of 1 expected below.
    friendly->ClearTriggers();
    helper->Help();
    // Help only queues its message. The trigger and the remembered helper appear in the friendly
    // creature once the message is delivered.
    Pump();
    ASSERT_EQ(friendly->m_pendingTriggers.GetCount(), 1);
    EXPECT_EQ(friendly->m_pendingTriggers.GetHead()->m_triggerId, CAITrigger::HELP);
    EXPECT_TRUE(friendly->m_lHelp.Equal(helper->m_typeAI));
}

TEST_F(CreatureSides, AllyLeavesAlliesFamiliarsAndPartyMembersAlone) {
    CGameSprite* ally = Charmed(CPoint(10, 10), NEUTRAL);
    m_game->m_allies.AddTail(ally->m_id);
    CGameSprite* familiar = Charmed(CPoint(20, 10), NEUTRAL);
    m_game->m_lstFamiliars.AddTail(familiar->m_id);
    CGameSprite* member = Charmed(CPoint(30, 10), NEUTRAL);
    JoinParty(member);
    for (CGameSprite* creature : {ally, familiar, member}) {
        EXPECT_EQ(creature->Ally(), CGameAIBase::ACTION_DONE);
        ExpectAllegiance(creature, NEUTRAL);
        // Both charms are still there and no update is owed, so Ally returned before changing
        // anything.
        EXPECT_EQ(CountOpcode(creature->m_timedEffects, CGameSprite::EFFECT_CHARM), 2);
        EXPECT_EQ(creature->m_bSpriteUpdateOwed, 0);
    }
    // The creature that was already an ally is not listed a second time.
    EXPECT_EQ(m_game->m_allies.GetCount(), 1);
}

TEST_F(CreatureSides, AllyTurnsAStrangerIntoAnAllyWithoutCharms) {
    CGameSprite* stranger = Charmed(CPoint(10, 10), NEUTRAL);
    EXPECT_EQ(stranger->Ally(), CGameAIBase::ACTION_DONE);
    ExpectAllegiance(stranger, CAIObjectType::EA_ALLY);
    EXPECT_EQ(CountOpcode(stranger->m_timedEffects, CGameSprite::EFFECT_CHARM), 0);
    EXPECT_EQ(CountOpcode(stranger->m_equippedEffects, CGameSprite::EFFECT_CHARM), 0);
    EXPECT_EQ(CountOpcode(stranger->m_timedEffects, 6), 1);
    EXPECT_NE(m_game->m_allies.Find(stranger->m_id), nullptr);
    EXPECT_EQ(stranger->m_bSpriteUpdateOwed, 1);
}

TEST_F(CreatureSides, EnemyStripsCharmsFromBothListsAndLeavesTheSidesLists) {
    CGameSprite* creature = Charmed(CPoint(10, 10), CAIObjectType::EA_ALLY);
    // It is put into both lists by hand, so that leaving one list and staying in the other would
    // be noticed.
    m_game->m_allies.AddTail(creature->m_id);
    m_game->m_lstFamiliars.AddTail(creature->m_id);
    EXPECT_EQ(creature->Enemy(), CGameAIBase::ACTION_DONE);
    ExpectAllegiance(creature, CAIObjectType::EA_ENEMY);
    EXPECT_EQ(CountOpcode(creature->m_timedEffects, CGameSprite::EFFECT_CHARM), 0);
    EXPECT_EQ(CountOpcode(creature->m_equippedEffects, CGameSprite::EFFECT_CHARM), 0);
    EXPECT_EQ(CountOpcode(creature->m_equippedEffects, 6), 1);
    EXPECT_EQ(m_game->m_allies.Find(creature->m_id), nullptr);
    EXPECT_EQ(m_game->m_lstFamiliars.Find(creature->m_id), nullptr);
    EXPECT_EQ(creature->m_bSpriteUpdateOwed, 1);
}

TEST_F(CreatureSides, EnemyJumpsOnlyWhenItsCellIsTaken) {
    CGameSprite* alone = Creature(CPoint(10, 10), NEUTRAL);
    const CPoint before = alone->m_pos;
    alone->Enemy();
    EXPECT_EQ(alone->m_pos, before);
    // Its footprint went back exactly once: lifting it again leaves the map empty.
    EXPECT_EQ(alone->m_bOnSearchMap, 1);
    // Had the footprint been added twice, lifting it once would leave a trace in the cell.
    alone->RemoveObjectSearch();
    EXPECT_EQ(Dynamic(CPoint(10, 10)), 0);

    // Two creatures on one cell: the one turning hostile steps to the nearest open cell.
    CGameSprite* crowded = Creature(CPoint(40, 40), NEUTRAL);
    Creature(CPoint(40, 40), NEUTRAL);
    crowded->Enemy();
    const CPoint cell = CGameSprite::CellOf(crowded->m_pos);
    EXPECT_NE(cell, CPoint(40, 40));
    EXPECT_LE(std::abs(cell.x - 40), 3);
    EXPECT_LE(std::abs(cell.y - 40), 3);
    // The position is the cell times its size of 16 by 12 pixels; cell 41, 40 would be 656, 480.
    // The search cell must move along with it, or the map would still hold the creature at the old
    // place.
    EXPECT_EQ(crowded->m_pos, CPoint(cell.x * 16, cell.y * 12));
    EXPECT_EQ(crowded->m_searchCell, cell);
}

TEST_F(CreatureSides, OnAMachineThatDoesNotControlItTheSidesChangeWithoutAnUpdate) {
    OpenSession(false);
    CGameSprite* creature = Charmed(CPoint(10, 10), NEUTRAL);
    // The creature belongs to the host's player while this machine is not the host. Its side
    // changes locally all the same, but no update is owed, as that is left to the machine in
    // control.
    creature->m_remotePlayerID = HOST_PLAYER;
    creature->Enemy();
    ExpectAllegiance(creature, CAIObjectType::EA_ENEMY);
    EXPECT_EQ(creature->m_bSpriteUpdateOwed, 0);
    CGameSprite* other = Charmed(CPoint(20, 10), NEUTRAL);
    other->m_remotePlayerID = HOST_PLAYER;
    other->Ally();
    ExpectAllegiance(other, CAIObjectType::EA_ALLY);
    EXPECT_EQ(other->m_bSpriteUpdateOwed, 0);
}
