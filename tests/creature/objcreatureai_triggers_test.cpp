/*
 * Checks how a creature changes as one action replaces another, as triggers are applied to it, and
 * as status triggers question it. SetCurrAction settles what the old action leaves open:
 * announcements, stealth, the search pause and half-made contingencies. Triggers wait in
 * m_pendingTriggers and take effect when ApplyTriggers runs, moving morale, allegiance, reputation
 * and kill records. EvaluateStatusTrigger answers with a number from the creature's stored state.
 * What other machines have to learn goes out as queued messages, so tests drop or pump the queue
 * to tell old ones from new.
 */
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "SpellWriter.h"
#include "SpriteWorldTest.h"
#include "creature/citem.h"
#include "effect/cgameeffect.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"

namespace {

class CreatureTriggers : public CSpriteWorldTest {
  protected:
    static CAIAction Action(int16_t id) {
        CAIAction action;
        action.m_actionId = id;
        return action;
    }
    // The action ids the queued announcements carry, in order; the queue is emptied.
    std::vector<int16_t> Announcements() {
        // The ids are copied out first, because Pump then runs the messages and takes them off the
        // queue.
        std::vector<int16_t> ids;
        for (CMessageSetCurrentActionId* message : Queued<CMessageSetCurrentActionId>())
            ids.push_back(message->m_actionId);
        Pump();
        return ids;
    }
    // A creature of 100 hit points, its derived maximum set, with morale and the hit points
    // morale is measured from.
    CGameSprite* Wounded(int32_t lastHitPoints, uint8_t morale) {
        CGameSprite* creature = Creature(CPoint(10, 10));
        // The present hit points are left to the test; with a maximum of 100 they read as
        // percentages. Triggers are cleared below so that a test meets only those it raises.
        creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, 100);
        creature->m_nLastHitPoints = lastHitPoints;
        creature->m_baseStats.m_morale = morale;
        creature->ClearTriggers();
        return creature;
    }
    // The trigger is applied in the same call, so a caller can check the result at once. Whatever
    // else is still pending is applied with it, and the list is handed a heap object.
    static void Raise(CGameSprite* creature, int16_t id, const CAIObjectType& cause, int32_t int1 = 0) {
        creature->m_pendingTriggers.AddTail(new CAITrigger(id, cause, int1));
        creature->ApplyTriggers();
    }
};

} // namespace

// The creature remembers in m_nAnnouncedActionId what was last sent. A change from dialogue to
// action 137 sends the new id without a 0 between them; the first ordinary action sends 0 as the
// end, and the next one finds 0 already recorded and sends nothing.
TEST_F(CreatureTriggers, DialogueAndEscapeActionsAreAnnouncedOnceAndTheirEndOnce) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    DropMessages();
    creature->SetCurrAction(Action(CAIAction::DIALOGUE));
    EXPECT_EQ(Announcements(), (std::vector<int16_t>{CAIAction::DIALOGUE}));
    EXPECT_EQ(creature->m_nAnnouncedActionId, CAIAction::DIALOGUE);
    creature->SetCurrAction(Action(137));
    EXPECT_EQ(Announcements(), (std::vector<int16_t>{137}));
    creature->SetCurrAction(Action(CAIAction::MOVETOPOINT));
    EXPECT_EQ(Announcements(), (std::vector<int16_t>{0}));
    creature->SetCurrAction(Action(CAIAction::MOVETOPOINT));
    EXPECT_EQ(Announcements(), (std::vector<int16_t>{}));
    EXPECT_EQ(creature->m_nAnnouncedActionId, 0);
}

TEST_F(CreatureTriggers, TheSearchCountStartsLowerForALuckyCreature) {
    struct Case {
        int32_t luck;
        int16_t lowest;
        int16_t highest;
    };
    // The count behaves as the draw less the luck, held between 0 and 7. Luck 3 turns draws 0 to 7
    // into 0 to 4; luck -8 lifts even draw 0 past 7, so 7 remains; luck 9 takes even draw 7 below
    // 0, so 0 remains.
    for (const Case& c : {Case{0, 0, 7}, Case{3, 0, 4}, Case{-8, 7, 7}, Case{-20, 7, 7}, Case{9, 0, 0}}) {
        CGameSprite* creature = Creature(CPoint(10, 10));
        creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LUCK, c.luck);
        std::set<int16_t> seen;
        // Going through each possible draw makes the smallest and largest values seen exact, not a
        // matter of chance.
        for (int draw = 0; draw < CGameSprite::SEARCH_PAUSE; ++draw) {
            UseRandom(draw);
            creature->SetCurrAction(Action(CAIAction::MOVETOPOINT));
            seen.insert(creature->m_nSearchPause);
        }
        EXPECT_EQ(*seen.begin(), c.lowest) << c.luck;
        EXPECT_EQ(*seen.rbegin(), c.highest) << c.luck;
        // The null action leaves the count at 0.
        creature->SetCurrAction(CAIAction::NULL_ACTION);
        EXPECT_EQ(creature->m_nSearchPause, 0);
    }
}

TEST_F(CreatureTriggers, AnUnfinishedSpellTakesItsHalfMadeContingencyWithIt) {
    CGameSprite* caster = Creature(CPoint(10, 10));
    // The effect of a record (told apart by its first parameter) and the record with a copy of it.
    int32_t made = 0;
    // The counter gives the five effects the numbers 1 to 5 in the order of the calls below, which
    // is how the checks name them.
    auto record = [&](CContingencyList& list, const char* source, uint32_t flags, uint8_t effectList) {
        auto* effect = new CGameEffect();
        effect->m_sourceRes = CResRef(source);
        effect->m_param1 = ++made;
        CContingency entry;
        entry.m_flags = flags;
        // Copied by value before AddEffect is given the pointer, so the record's effect and the
        // one on the creature are separate objects, and removal must deal with both.
        entry.m_ownerEffect = *effect;
        caster->AddEffect(effect, effectList, 0, 0);
        list.AddTail(entry);
    };
    CContingencyList& contingencies = caster->m_derivedStats.m_contingencyList;
    CContingencyList& sequencers = caster->m_derivedStats.m_sequencerList;
    record(contingencies, "SPWI617", 0, CGameAIBase::EFFECT_LIST_TIMED);  // finished: stays
    record(contingencies, "SPWI617A", 1, CGameAIBase::EFFECT_LIST_TIMED); // eight characters: stays
    record(contingencies, "SPWI617", 1, CGameAIBase::EFFECT_LIST_EQUIPED);
    record(contingencies, "SPWI617", 1, CGameAIBase::EFFECT_LIST_TIMED); // only the first goes
    record(sequencers, "SPWI617", 1, CGameAIBase::EFFECT_LIST_TIMED);
    // Taken while all the records exist, so the last check can show that removing them from the
    // derived statistics leaves this copy alone.
    caster->m_tempStats = caster->m_derivedStats;
    CAIAction spell = Action(CAIAction::SPELL);
    // The records are sought under the spell's name without its eighth character: SPWI617A finds
    // the source SPWI617, but not a source that has the eighth character itself.
    spell.m_string1 = "SPWI617A";

    // A spell that finished removes nothing.
    caster->SetCurrAction(spell);
    caster->SetCurrAction(Action(CAIAction::MOVETOPOINT));
    EXPECT_EQ(contingencies.GetCount(), 4u);

    caster->SetCurrAction(spell);
    // A return of ACTION_NORMAL marks the spell as still running when the next action replaces it,
    // and that is what sets off the cleanup.
    caster->m_lastActionReturn = CGameAIBase::ACTION_NORMAL;
    caster->SetCurrAction(Action(CAIAction::MOVETOPOINT));
    // The third record goes, as the first that is unfinished and matches; the first, second and
    // fourth stay in order. The indexes below depend on this count, so a wrong one ends the test
    // here.
    ASSERT_EQ(contingencies.GetCount(), 3u);
    EXPECT_EQ(contingencies.GetAt(0).m_flags, 0u);
    EXPECT_EQ(contingencies.GetAt(1).m_ownerEffect.m_sourceRes, CResRef("SPWI617A"));
    EXPECT_EQ(contingencies.GetAt(2).m_ownerEffect.m_param1, 4);
    EXPECT_TRUE(sequencers.IsEmpty());
    EXPECT_EQ(caster->m_equippedEffects.GetCount(), 0) << "the third record's effect";
    ASSERT_EQ(caster->m_timedEffects.GetCount(), 3);
    for (POSITION pos = caster->m_timedEffects.GetHeadPosition(); pos != nullptr;)
        EXPECT_NE(caster->m_timedEffects.GetNext(pos)->m_param1, 5) << "the sequencer's effect went";
    EXPECT_EQ(caster->m_tempStats.m_contingencyList.GetCount(), 4u) << "the copy holds copies of its own";
}

TEST_F(CreatureTriggers, StealthLastsThroughAMoveButNotAnAttack) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    creature->m_nModalState = CGameSprite::MODAL_STEALTH;
    creature->SetCurrAction(Action(CAIAction::MOVETOPOINT));
    EXPECT_EQ(creature->m_nModalState, CGameSprite::MODAL_STEALTH);
    // An idle creature goes on hiding: the null action is no break either.
    creature->SetCurrAction(CAIAction::NULL_ACTION);
    EXPECT_EQ(creature->m_nModalState, CGameSprite::MODAL_STEALTH);
    creature->SetCurrAction(Action(CAIAction::ATTACK));
    EXPECT_EQ(creature->m_nModalState, CGameSprite::MODAL_NONE);
}

TEST_F(CreatureTriggers, SelectingAWeaponAbilityKeepsWhatTheBarShows) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    creature->m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_WEAPON;
    creature->m_equipment.m_selectedWeaponAbility = 1;
    creature->SetCurrAction(Action(CAIAction::MOVETOPOINT));
    EXPECT_EQ(creature->m_selectedWeaponButtonSlot, CGameSpriteEquipment::SLOT_WEAPON);
    EXPECT_EQ(creature->m_selectedWeaponButtonAbility, 1);
    // The move above copied the selected weapon into the button fields. Action 92 makes no such
    // copy, so the slot stays although the fist is now selected.
    creature->m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_FIST;
    creature->SetCurrAction(Action(92));
    EXPECT_EQ(creature->m_selectedWeaponButtonSlot, CGameSpriteEquipment::SLOT_WEAPON);
}

TEST_F(CreatureTriggers, HitsCrossingHalfOrAQuarterOfTheHitPointsCostMorale) {
    struct Case {
        int16_t before;
        int16_t after;
        uint8_t morale;
        uint8_t expectedMorale;
        int32_t expectedLast;
    };
    // Each threshold crossed costs 2 points. From 60 to 20 passes 50 and 25, so 10 becomes 6. The
    // measure moves to the new value only when a threshold was crossed, as 30 to 26 shows. Morale
    // is an unsigned byte, so 1 less 2 must stop at 0 and not wrap to 255.
    const Case cases[] = {
        {60, 20, 10, 6, 20},  // both thresholds in one hit
        {60, 40, 10, 8, 40},  // half
        {40, 20, 10, 8, 20},  // a quarter
        {30, 26, 10, 10, 30}, // none: the 30 % stays the measure
        {60, 40, 1, 0, 40},   // never below 0
        {60, 60, 10, 10, 60},
    };
    for (const Case& c : cases) {
        CGameSprite* creature = Wounded(c.before, c.morale);
        creature->m_baseStats.m_hitPoints = c.after;
        // Set to something other than 0 so the reset is visible; a hit clears it even when morale
        // is unchanged.
        creature->m_nDialogWait = 5;
        Raise(creature, CAITrigger::HITBY, CAIObjectType::ANYONE);
        EXPECT_EQ(creature->m_baseStats.m_morale, c.expectedMorale) << c.before << " -> " << c.after;
        EXPECT_EQ(creature->m_nLastHitPoints, c.expectedLast) << c.before << " -> " << c.after;
        EXPECT_EQ(creature->m_nDialogWait, 0);
    }
    // The hit to 26 % kept the 30 % measure, so the next hit to 20 % still counts.
    CGameSprite* creature = Wounded(30, 10);
    creature->m_baseStats.m_hitPoints = 26;
    Raise(creature, CAITrigger::HITBY, CAIObjectType::ANYONE);
    creature->m_baseStats.m_hitPoints = 20;
    Raise(creature, CAITrigger::HITBY, CAIObjectType::ANYONE);
    EXPECT_EQ(creature->m_baseStats.m_morale, 8);
}

TEST_F(CreatureTriggers, EachPendingTriggerMovesMoraleOnce) {
    CGameSprite* creature = Wounded(100, 10);
    creature->m_typeAI.m_enemyAlly = PC;
    creature->m_pendingTriggers.AddTail(new CAITrigger(CAITrigger::KILLED, CAIObjectType::NOONE, 0));
    // Applied twice on purpose: the second call must not count the same kill again, so 10 rises by
    // 3 to 13 and not to 16.
    creature->ApplyTriggers();
    creature->ApplyTriggers();
    EXPECT_EQ(creature->m_baseStats.m_morale, 13);
    // A kill at 19 stops at 20.
    creature->m_baseStats.m_morale = 19;
    Raise(creature, CAITrigger::KILLED, CAIObjectType::NOONE);
    EXPECT_EQ(creature->m_baseStats.m_morale, 20);
}

TEST_F(CreatureTriggers, DeathsMoveMoraleBySide) {
    struct Case {
        uint8_t own;
        uint8_t dead;
        uint8_t expected;
    };
    // A comrade of its own kind, a fellow party member, an enemy, and a neutral.
    for (const Case& c : {Case{PC, PC, 9}, Case{CAIObjectType::EA_ENEMY, CAIObjectType::EA_ENEMY, 9},
                          Case{PC, CAIObjectType::EA_ENEMY, 12}, Case{PC, NEUTRAL, 10}}) {
        CGameSprite* creature = Wounded(100, 10);
        // The remaining fields match on both sides, so the allegiance decides: the same side costs
        // 1, an enemy of the party gives 2, a neutral nothing. The creature carries its own handle
        // and the dead one another, so the two are not the same object.
        creature->m_typeAI = CAIObjectType(c.own, 1, 1, 2, 0, 1, 0, creature->m_id);
        Raise(creature, CAITrigger::DIED, CAIObjectType(c.dead, 1, 1, 2, 0, 1, 0, 12345));
        EXPECT_EQ(creature->m_baseStats.m_morale, c.expected) << int{c.own} << " " << int{c.dead};
    }
}

TEST_F(CreatureTriggers, DamageIsRememberedAndAnsweredByStatusTriggers) {
    CGameSprite* creature = Wounded(100, 10);
    // The last argument is the damage done. It is kept in m_nLastDamage after the trigger has been
    // applied, and the status triggers below are answered from that.
    Raise(creature, CGameSprite::TRIGGER_DAMAGED, CAIObjectType::ANYONE, 17);
    EXPECT_EQ(creature->m_nLastDamage, 17);
    EXPECT_EQ(creature->EvaluateStatusTrigger(CAITrigger(0x40CD, 17)), 1);
    EXPECT_EQ(creature->EvaluateStatusTrigger(CAITrigger(0x40CE, 16)), 1);
    EXPECT_EQ(creature->EvaluateStatusTrigger(CAITrigger(0x40CF, 17)), 0);
}

TEST_F(CreatureTriggers, ACharmedCreatureTurnsOnAFriendlyAttackerOnly) {
    struct Case {
        uint8_t attacker;
        uint8_t expected;
    };
    // Attacker side 5 turns the creature into an enemy and takes the charm effect off; side 31
    // leaves both as they were.
    for (const Case& c : {Case{5, CAIObjectType::EA_ENEMY}, Case{31, 20}}) {
        CGameSprite* charmed = Creature(CPoint(10, 10), 20);
        charmed->ClearTriggers();
        charmed->m_derivedStats.SetGeneralState(CGameSprite::STATE_CHARMED);
        auto* charm = new CGameEffect();
        charm->m_opcode = CGameSprite::EFFECT_CHARM;
        charmed->AddEffect(charm, CGameAIBase::EFFECT_LIST_TIMED, 0, 0);
        CGameSprite* attacker = Creature(CPoint(14, 10), c.attacker);
        // The handle goes into the identity so that the trigger's cause points at this very
        // attacker.
        attacker->m_typeAI.m_instance = attacker->m_id;
        Raise(charmed, CAITrigger::ATTACKEDBY, attacker->m_typeAI);
        EXPECT_EQ(charmed->m_typeAI.m_enemyAlly, c.expected) << int{c.attacker};
        EXPECT_EQ(charmed->m_timedEffects.GetCount(), c.expected == CAIObjectType::EA_ENEMY ? 0 : 1);
        charmed->RemoveFromArea();
        attacker->RemoveFromArea();
    }
}

TEST_F(CreatureTriggers, ASecondKillInOnePassUsesItsOwnReputationCategory) {
    // Reputation 10: killing an innocent costs 2 points (20 tenths); other classes nothing.
    std::string table = "2DA V1.0\n0\n    INNOCENT A B FIST\n";
    // The twenty rows are alike, so the outcome does not depend on which one the present
    // reputation selects.
    for (int shown = 1; shown <= 20; ++shown)
        table += std::to_string(shown) + " -20 0 0 -5\n";
    Serve2DA("REPUTATION", table);
    m_game->m_ruleTables.m_reputationMod.Load(CResRef("REPUTATION"));
    // Kept in tenths: 100 is a reputation of 10, and one innocent brings it to 80. If the second
    // kill used the first one's category again, it would be 60.
    m_game->m_nReputation = 100;
    CGameSprite* killer = Wounded(100, 10);
    killer->m_typeAI.m_enemyAlly = PC;
    // Both victims are gone (handles that name nothing): only their class decides.
    CAIObjectType innocent(CAIObjectType::EA_NEUTRAL, 1, 1, CAIObjectType::C_INNOCENT, 0, 1, 0, -1);
    CAIObjectType other(CAIObjectType::EA_ENEMY, 1, 1, CAIObjectType::C_FIGHTER, 0, 1, 0, -1);
    killer->m_pendingTriggers.AddTail(new CAITrigger(CAITrigger::KILLED, innocent, 0));
    killer->m_pendingTriggers.AddTail(new CAITrigger(CAITrigger::KILLED, other, 0));
    killer->ApplyTriggers();
    EXPECT_EQ(m_game->m_nReputation, 80);
    // A creature outside the party's side moves no reputation.
    CGameSprite* stranger = Wounded(100, 10);
    stranger->m_typeAI.m_enemyAlly = CAIObjectType::EA_ENEMY;
    Raise(stranger, CAITrigger::KILLED, innocent);
    EXPECT_EQ(m_game->m_nReputation, 80);
}

TEST_F(CreatureTriggers, AKilledVictimsOwnReputationValueAndItsKillAreRecorded) {
    CGameSprite* killer = Wounded(100, 10);
    killer->m_typeAI.m_enemyAlly = PC;
    m_game->m_nReputation = 100;
    CGameSprite* victim = Creature(CPoint(30, 30), CAIObjectType::EA_ENEMY);
    // The victim's own value is applied directly in tenths, so 100 becomes 97.
    victim->m_baseStats.m_reputationLossIfKilled = -3;
    victim->m_baseStats.m_xpValue = 250;
    victim->m_baseStats.m_name = 4711;
    victim->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_XPVALUE, 250);
    CAIObjectType selector = victim->m_typeAI;
    // With a real handle the killer can look up the victim and read its name, experience and
    // reputation value; the test above gives -1 and leaves only the class.
    selector.m_instance = victim->m_id;
    Raise(killer, CAITrigger::KILLED, selector);
    EXPECT_EQ(m_game->m_nReputation, 97);
    EXPECT_EQ(killer->m_gameStats.m_gameKillsCount, 1u);
    EXPECT_EQ(killer->m_gameStats.m_gameKillsXP, 250u);
    EXPECT_EQ(killer->m_gameStats.m_strongestKillName, 4711u);
    // Every machine learns whom it killed last.
    std::vector<CMessageSetLastObject*> sent = Queued<CMessageSetLastObject>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->m_triggerId, CAITrigger::KILLED);
    EXPECT_EQ(sent[0]->m_object.m_instance, victim->m_id);
}

TEST_F(CreatureTriggers, InWeaponRangeCountsFootprintsButNeverAWrappedOne) {
    CItemAbility melee;
    melee.range = 1;
    // The string_view passed on below does not own the bytes, so they are kept in a local that
    // lives until the end of the test.
    const std::vector<unsigned char> bytes = WriteItemWithAbilities({melee});
    Serve("SWORD", ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    struct Case {
        uint8_t space;
        CPoint targetCell;
        int expected;
    };
    // Two cells away diagonally with spaces 3 and 3: d = 2, reach 2 + 1 = 3. With spaces of 1
    // the footprint term is 0 (not a wrapped 255): reach 2, so 3 cells are out of reach.
    const Case cases[] = {{3, CPoint(22, 22), 1}, {3, CPoint(23, 20), 1}, {3, CPoint(24, 20), 0},
                          {1, CPoint(22, 20), 1}, {1, CPoint(23, 20), 0}, {1, CPoint(90, 90), 0}};
    for (const Case& c : cases) {
        Looks looks;
        looks.personalSpace = c.space;
        CGameSprite* fighter = Creature(CPoint(20, 20), PC, looks);
        CGameSprite* target = Creature(c.targetCell, CAIObjectType::EA_ENEMY, looks);
        fighter->m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON] = new CItem(CResRef("SWORD"), 1, 0, 0, 0, 0);
        fighter->m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_WEAPON;
        fighter->m_equipment.m_selectedWeaponAbility = 0;
        CAITrigger trigger(CAITrigger::INWEAPONRANGE, CAIObjectType(0, 0, 0, 0, 0, 0, 0, target->m_id), 0);
        EXPECT_EQ(fighter->EvaluateStatusTrigger(trigger), c.expected)
            << int{c.space} << " at " << c.targetCell.x << "," << c.targetCell.y;
        fighter->RemoveFromArea();
        target->RemoveFromArea();
    }
}

TEST_F(CreatureTriggers, CountsOutsideTheirIndexRangeAnswerNothing) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    creature->m_interactions[23] = 4;
    creature->m_nTimesTalkedTo = 2;
    EXPECT_EQ(creature->EvaluateStatusTrigger(CAITrigger(CAITrigger::NUMTIMESTALKEDTO, 2)), 1);
    EXPECT_EQ(creature->EvaluateStatusTrigger(CAITrigger(CAITrigger::NUMTIMESTALKEDTOGT, 2)), 0);
    CAITrigger interacted(CAITrigger::NUMTIMESINTERACTED, 23);
    interacted.m_int2 = 4;
    EXPECT_EQ(creature->EvaluateStatusTrigger(interacted), 1);
    for (int32_t index : {-1, 24, INT32_MIN}) {
        interacted.m_int1 = index;
        // With 0 as the compared value, a stray zero read outside the array would count as a match
        // and answer 1, so the expected 0 means that the index itself was refused. Index 23 above
        // is the highest that answers.
        interacted.m_int2 = 0;
        EXPECT_EQ(creature->EvaluateStatusTrigger(interacted), 0) << index;
    }
}

TEST_F(CreatureTriggers, ClearAIResetsTheHeadUnlessTheCreatureLies) {
    CGameSprite* standing = Creature(CPoint(10, 10));
    CGameSprite* sleeping = Creature(CPoint(20, 10));
    // The sleeping sequence must not be replaced, so just one message, for the standing creature,
    // is expected below.
    sleeping->m_nSequence = CGameSprite::SEQ_SLEEP;
    DropMessages();
    standing->AddAction(Action(CAIAction::MOVETOPOINT));
    standing->ClearAI(1);
    sleeping->ClearAI(1);
    EXPECT_TRUE(standing->m_queuedActions.IsEmpty());
    EXPECT_TRUE(standing->m_pendingTriggers.IsEmpty());
    std::vector<CMessageSetSequence*> sent = Queued<CMessageSetSequence>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->m_targetId, standing->m_id);
    EXPECT_EQ(sent[0]->m_sequence, CGameSprite::SEQ_HEAD_TURN);
}

TEST_F(CreatureTriggers, OnlyDialogueActionsAreClearedAsDialogue) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    creature->SetCurrAction(Action(CAIAction::MOVETOPOINT));
    creature->ClearDialogActions();
    EXPECT_EQ(creature->m_curAction.m_actionId, CAIAction::MOVETOPOINT);
    creature->SetCurrAction(Action(CAIAction::DIALOGUE));
    // SetCurrAction queues messages of its own, the dialogue announcement among them; dropping
    // them leaves what ClearDialogActions sends.
    DropMessages();
    creature->ClearDialogActions();
    EXPECT_EQ(creature->m_curAction.m_actionId, CAIAction::NO_ACTION);
    EXPECT_EQ(Queued<CMessageDropPath>().size(), 1u);
}

// A trigger travels to the machine that controls its target and names no source (a received
// one's source handle is its target's): whoever of the session sent it, it reaches a target
// that is there; one for a target that is not is refused with a line.
TEST_F(CreatureTriggers, APeersTriggerReachesATargetThatIsThereWhoeverSentIt) {
    OpenSession(true);
    CGameSprite* target = Creature(CPoint(10, 10));
    target->ClearTriggers();
    struct Case {
        int32_t sender;
        int32_t targetId;
        bool applied;
    };
    // Three senders reach the present target alike, so the sender is not what decides; the handle
    // -1 names nothing and leads to the refusal.
    const Case cases[] = {{CMessageSetTrigger::FROM_THIS_MACHINE, target->m_id, true},
                          {HOST_PLAYER, target->m_id, true},
                          {CLIENT_PLAYER, target->m_id, true},
                          {CLIENT_PLAYER, -1, false}};
    for (const Case& c : cases) {
        CMessageSetTrigger message(CAITrigger(CAITrigger::HELP, 0), c.targetId, c.targetId);
        message.m_senderPlayerId = c.sender;
        CLogCapture log;
        message.Run();
        EXPECT_EQ(target->m_pendingTriggers.GetCount(), c.applied ? 1 : 0) << c.sender;
        EXPECT_EQ(log.HasPart("refused"), !c.applied) << c.sender;
        target->ClearTriggers();
    }
}

TEST_F(CreatureTriggers, TheUnselectableCountdownIsComparedWithTheFirstInteger) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    creature->m_nUnselectableCountdown = 60;
    struct Case {
        int16_t id;
        int32_t int1;
        int expected;
    };
    // The three comparisons are strict, so 60 against 60 satisfies equality alone.
    const Case cases[] = {{CAITrigger::UNSELECTABLEVAR, 60, 1},   {CAITrigger::UNSELECTABLEVAR, 59, 0},
                          {CAITrigger::UNSELECTABLEVARGT, 59, 1}, {CAITrigger::UNSELECTABLEVARGT, 60, 0},
                          {CAITrigger::UNSELECTABLEVARLT, 61, 1}, {CAITrigger::UNSELECTABLEVARLT, 60, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(creature->EvaluateStatusTrigger(CAITrigger(c.id, c.int1)), c.expected) << c.id << " " << c.int1;
}

TEST_F(CreatureTriggers, ADisabledButtonAnswersItsFlagWordAndNoButtonOutsideTheBar) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    creature->m_derivedStats.m_disabledButtons[0] = 1;
    creature->m_derivedStats.m_disabledButtons[15] = 7;
    struct Case {
        int32_t button;
        int expected;
    };
    // The answer is the stored word itself, 7 for button 15, not merely 1. Indexes 16, -1 and
    // INT32_MIN lie off either end of the bar and answer 0.
    for (const Case& c : {Case{0, 1}, Case{15, 7}, Case{3, 0}, Case{16, 0}, Case{-1, 0}, Case{INT32_MIN, 0}})
        EXPECT_EQ(creature->EvaluateStatusTrigger(CAITrigger(CGameSprite::TRIGGER_BUTTON_DISABLED, c.button)),
                  c.expected)
            << c.button;
    // The flags are rebuilt with the statistics.
    creature->m_derivedStats.Reload(&creature->m_baseStats, nullptr, nullptr);
    EXPECT_EQ(creature->EvaluateStatusTrigger(CAITrigger(CGameSprite::TRIGGER_BUTTON_DISABLED, 15)), 0);
}

TEST_F(CreatureTriggers, InteractingWithMatchesTheLastInteractedObjectByItsIdentity) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    const CAIObjectType elf(CAIObjectType::EA_NEUTRAL, 1, CAIObjectType::R_ELF, CAIObjectType::C_FIGHTER, 0, 1, 0, 77);
    // A field of 0 matches anything, so this selector asks for the race alone.
    const CAIObjectType anyElf(0, 0, CAIObjectType::R_ELF, 0, 0, 0, 0);
    const CAIObjectType anyDwarf(0, 0, CAIObjectType::R_DWARF, 0, 0, 0, 0);
    // Nobody interacted with yet matches no creature at all.
    EXPECT_EQ(creature->EvaluateStatusTrigger(CAITrigger(CAITrigger::INTERACTINGWITH, anyElf, 0)), 0);
    // Even the selector for anyone fails while nobody is recorded; the empty state must be told
    // apart from a match.
    EXPECT_EQ(creature->EvaluateStatusTrigger(CAITrigger(CAITrigger::INTERACTINGWITH, CAIObjectType::ANYONE, 0)), 0);
    creature->m_lInteractedWith = elf;
    EXPECT_EQ(creature->EvaluateStatusTrigger(CAITrigger(CAITrigger::INTERACTINGWITH, anyElf, 0)), 1);
    EXPECT_EQ(creature->EvaluateStatusTrigger(CAITrigger(CAITrigger::INTERACTINGWITH, anyDwarf, 0)), 0);
}
