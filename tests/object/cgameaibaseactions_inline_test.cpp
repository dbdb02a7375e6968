/*
 * Executes script actions one kind at a time, among them waits, timers, damage, kills, type
 * changes, container clearing and morale, and pins down their results and side effects. Some
 * actions change the target at once, others queue a message, so a test inspects the queue first
 * and calls Pump where the delivered change matters. SentEffect covers the common case of exactly
 * one queued effect message, and for that reason the tests drop messages between rounds. The
 * return code is checked apart from the effect, since an action may succeed without doing anything
 * or fail after it has sent its change.
 */
#include "object/cgameaibase.h"

#include <gtest/gtest.h>

#include <set>

#include "ActionTest.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffect_combat.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"

namespace {

class InlineActions : public CActionTest {
  protected:
    // The one effect message queued: its effect, after checking the ids and the force flag.
    CGameEffect* SentEffect(int32_t caller, int32_t target, uint8_t force) {
        // The effect is still attached to its queued message, so callers examine it before they
        // drop the messages.
        std::vector<CMessageAddEffect*> sent = Queued<CMessageAddEffect>();
        EXPECT_EQ(sent.size(), 1u);
        // EXPECT_EQ lets the function run on, so this return keeps sent[0] from being read in an
        // empty list. The caller's ASSERT_NE on null then ends the test.
        if (sent.size() != 1) return nullptr;
        EXPECT_EQ(sent[0]->m_callerId, caller);
        EXPECT_EQ(sent[0]->m_targetId, target);
        EXPECT_EQ(sent[0]->m_force, force);
        EXPECT_EQ(sent[0]->GetCommType(), CMessage::SEND);
        return sent[0]->m_effect;
    }
};

} // namespace

TEST_F(InlineActions, RandomWaitDrawsBetweenItsTwoIntegersAndBecomesAWait) {
    CGameAIBase* object = Make<CGameAIBase>();
    // Equal bounds leave one possible draw, which makes the count below exact: 5 * 15 - 1 = 74.
    EXPECT_EQ(Execute(object, Action(368, -1, 5, 5)), CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_EQ(object->m_curAction.m_actionId, CAIAction::WAIT);
    EXPECT_EQ(object->m_curAction.m_int1, 5 * 15 - 1); // 5 seconds, one update counted
    std::set<int32_t> seconds;
    for (int draw = 0; draw < 300; ++draw) {
        // The larger bound comes first here, and the draw still covers 3 to 9 with both ends
        // included.
        Execute(object, Action(368, -1, 9, 3));
        // Adds back the update already counted, so a whole number of seconds divides by 15: a draw
        // of 3 leaves 44, and 44 + 1 = 45.
        const int32_t counted = object->m_curAction.m_int1 + 1;
        ASSERT_EQ(counted % 15, 0);
        seconds.insert(counted / 15);
    }
    // With 300 draws over seven values, an even draw has practically no chance of missing one.
    EXPECT_EQ(seconds, (std::set<int32_t>{3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(InlineActions, RandomTimerDrawsBetweenTheThirdAndSecondIntegers) {
    CGameAIBase* object = Make<CGameAIBase>();
    std::set<int32_t> times;
    for (int draw = 0; draw < 200; ++draw) {
        // The integers are the timer's id, the upper bound and the lower bound: 7, then 100 and
        // 96.
        EXPECT_EQ(Execute(object, Action(369, -1, 7, 100, 96)), CGameAIBase::ACTION_DONE);
        // Starting timer 7 again replaces the running one, so the list stays at one entry through
        // all 200 draws.
        ASSERT_EQ(object->m_timers.GetCount(), 1);
        EXPECT_EQ(object->m_timers.GetHead()->m_id, 7);
        times.insert(object->m_timers.GetHead()->m_time);
    }
    // As with the random wait, the current action is rewritten into the plain one with the drawn
    // time filled in.
    EXPECT_EQ(object->m_curAction.m_actionId, CAIAction::STARTTIMER);
    EXPECT_EQ(times, (std::set<int32_t>{96, 97, 98, 99, 100}));
}

TEST_F(InlineActions, LightningStrikesTheTargetWithADeathEffect) {
    CGameAIBase* object = Make<CGameAIBase>(CPoint(10, 10));
    for (bool shortMode : {false, true}) {
        CGameSprite* creature = MakeCreature(CPoint(300, 200));
        // The flag on the target, not on the caster, picks the second parameter: 4 with it and 256
        // without.
        if (shortMode) creature->m_baseStats.m_flags = CCreatureFileHeader::FLAG_LIGHTNING_SHORT;
        EXPECT_EQ(Execute(object, Action(CAIAction::CALLLIGHTNING, creature->m_id)), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(m_area->m_cVantorix.m_bBoltActive, 1);
        // The bolt is aimed at the creature's position, not at the caster's (10, 10).
        EXPECT_EQ(m_area->m_cVantorix.m_ptBoltTarget, CPoint(300, 200));
        CGameEffect* effect = SentEffect(object->m_id, creature->m_id, 0);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->m_opcode, 13);
        EXPECT_EQ(effect->m_param1, 0);
        EXPECT_EQ(effect->m_param2, shortMode ? 4 : 256);
        EXPECT_EQ(effect->m_sourceId, -1);
        EXPECT_EQ(effect->m_targetId, -1);
        // SentEffect expects a single message, so the first round's effect has to go before the
        // second strike.
        DropMessages();
    }
}

TEST_F(InlineActions, KillSendsADeathOnlyToTheLiving) {
    CGameAIBase* object = Make<CGameAIBase>();
    CGameSprite* creature = MakeCreature(CPoint(50, 50));
    EXPECT_EQ(Execute(object, Action(CAIAction::KILL, creature->m_id)), CGameAIBase::ACTION_DONE);
    // Unlike the lightning, the kill is sent with the force flag at 1, and its effect names the
    // creature as both source and target.
    CGameEffect* effect = SentEffect(object->m_id, creature->m_id, 1);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->m_opcode, 13);
    EXPECT_EQ(effect->m_param1, 3358);
    EXPECT_EQ(effect->m_param2, 4);
    EXPECT_EQ(effect->m_sourceId, creature->m_id);
    EXPECT_EQ(effect->m_targetId, creature->m_id);
    // The count below covers the whole queue, so the first kill's message must be gone by then.
    DropMessages();
    // A target already dead gets no message, yet the action reports success, so a script goes on
    // past it.
    creature->m_generalState |= CGameSprite::STATE_DEAD;
    EXPECT_EQ(Execute(object, Action(CAIAction::KILL, creature->m_id)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_app->m_cMessageHandler.GetQueuedCount(), 0);
}

TEST_F(InlineActions, DamageFixedOrAShareOfTheCurrentHitPoints) {
    CGameAIBase* object = Make<CGameAIBase>(CPoint(40, 30));
    CGameSprite* creature = MakeCreature(CPoint(50, 50));
    struct Case {
        int16_t id;
        int16_t hitPoints;
        int32_t first, second;
        int32_t param1;
    };
    // Action 298 passes its first integer through: 7 stays 7 whatever the hit points. Action 306
    // takes a percentage of the current hit points: 25 * 50 / 100 = 12.5 becomes 12, and -25 gives
    // -12. The last row works out to 687194767040, far beyond 32 bits, and is held at INT32_MAX.
    const Case cases[] = {
        {298, 25, 7, 3, 7},     {306, 25, 50, 3, 12},
        {306, -25, 50, 0, -12},                                        // toward zero
        {306, 100, 33, 1, 33},  {306, 32000, INT32_MAX, 0, INT32_MAX}, // the product in 64 bits, held
    };
    for (const Case& c : cases) {
        // The messages are dropped and not pumped, so no damage lands and one creature serves all
        // the rows.
        creature->m_baseStats.m_hitPoints = c.hitPoints;
        EXPECT_EQ(Execute(object, Action(c.id, creature->m_id, c.first, c.second)), CGameAIBase::ACTION_DONE);
        CGameEffect* effect = SentEffect(object->m_id, creature->m_id, 0);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->m_opcode, 12);
        EXPECT_NE(dynamic_cast<CGameEffectDamage*>(effect), nullptr) << "the damage opcode's own class, which deals it";
        EXPECT_EQ(effect->m_param1, c.param1) << c.id << " " << c.hitPoints << " " << c.first;
        // The second integer reaches the effect unchanged for both actions.
        EXPECT_EQ(effect->m_param2, c.second);
        EXPECT_EQ(effect->m_sourcePoint, CPoint(40, 30));
        EXPECT_EQ(effect->m_sourceId, object->m_id);
        EXPECT_EQ(effect->m_targetId, creature->m_id);
        DropMessages();
    }
}

TEST_F(InlineActions, CalmAndExperienceArePermanentEffectsFromTheFactory) {
    // An unusual time, so that finding 777 in the effect shows it was stamped from the world
    // timer.
    m_game->m_worldTimer.m_gameTime = 777;
    CGameAIBase* object = Make<CGameAIBase>(CPoint(40, 30));
    CGameSprite* creature = MakeCreature(CPoint(50, 50));
    Execute(object, Action(241, creature->m_id));
    CGameEffect* calm = SentEffect(object->m_id, creature->m_id, 0);
    ASSERT_NE(calm, nullptr);
    EXPECT_EQ(calm->m_opcode, 4);
    EXPECT_EQ(calm->m_timing, CGameEffect::EFFECTTYPE_PERMANENT);
    EXPECT_EQ(calm->m_sourcePoint, CPoint(40, 30));
    EXPECT_EQ(calm->m_sourceId, object->m_id);
    EXPECT_EQ(calm->m_creationTime, 777u);
    DropMessages();
    // The experience effect differs from the calming one in its sender: the creature is its own
    // caller, and the effect's source id stays -1.
    Execute(object, Action(259, creature->m_id, 650));
    // The creature gives itself the experience.
    CGameEffect* experience = SentEffect(creature->m_id, creature->m_id, 0);
    ASSERT_NE(experience, nullptr);
    EXPECT_EQ(experience->m_opcode, 104);
    EXPECT_EQ(experience->m_param1, 650);
    EXPECT_EQ(experience->m_timing, CGameEffect::EFFECTTYPE_PERMANENT);
    EXPECT_EQ(experience->m_sourceId, -1);
    DropMessages();
}

TEST_F(InlineActions, DeactivateSparesPartyMembers) {
    CGameAIBase* object = Make<CGameAIBase>();
    CGameSprite* member = MakeCreature(CPoint(10, 10));
    CGameSprite* stranger = MakeCreature(CPoint(20, 10));
    // Being listed among the portraits is what makes the member exempt; the two creatures are
    // otherwise made alike.
    m_game->m_characterPortraits[0] = member->m_id;
    m_game->m_nCharacters = 1;
    EXPECT_EQ(Execute(object, Action(CAIAction::DEACTIVATE, member->m_id)), CGameAIBase::ACTION_DONE);
    // Nothing is queued for a member, but the script still sees success.
    EXPECT_EQ(m_app->m_cMessageHandler.GetQueuedCount(), 0);
    EXPECT_EQ(Execute(object, Action(CAIAction::DEACTIVATE, stranger->m_id)), CGameAIBase::ACTION_DONE);
    // The switch travels by message, so m_activeAI is read after the pump, both for turning off
    // and for turning on.
    Pump();
    EXPECT_EQ(stranger->m_activeAI, 0);
    EXPECT_EQ(Execute(object, Action(CAIAction::ACTIVATE, stranger->m_id)), CGameAIBase::ACTION_DONE);
    Pump();
    EXPECT_EQ(stranger->m_activeAI, 1);
}

TEST_F(InlineActions, SetSoundSendsItsChangeAndStillFails) {
    CRemovalRecorder* object = Make<CRemovalRecorder>(CPoint(10, 10));
    CGameSprite* creature = MakeCreature(CPoint(20, 10));
    // The action is set and run directly on the recorder, whose list then shows which action was
    // removed.
    object->SetCurrAction(Action(320, creature->m_id, 7, 1234));
    object->DoAction();
    // The failure hands the outgoing action to OnActionRemoval.
    EXPECT_EQ(object->m_removed, (std::vector<int16_t>{320}));
    // The failed action had already queued its change, and delivering it fills slot 7.
    Pump();
    EXPECT_EQ(creature->m_baseStats.m_speech[7], 1234u);
    // Slots beyond the voice set change nothing, also those beyond the byte the message carries.
    for (int32_t slot : {100, 255, 263, -1}) {
        EXPECT_EQ(Execute(object, Action(320, creature->m_id, slot, 99)), CGameAIBase::ACTION_ERROR);
        Pump();
    }
    // Searches the whole voice set for 99, so a write that landed in some other slot would show
    // too.
    for (uint32_t reference : creature->m_baseStats.m_speech)
        EXPECT_NE(reference, 99u);
}

// The verbal constant goes to the target with its entry; 271 floats it, 132 only while a cut
// scene runs; without a target nothing is sent.
TEST_F(InlineActions, VerbalConstantsSendTheEntryAndWhetherItFloats) {
    CGameAIBase* object = Make<CGameAIBase>();
    CGameSprite* creature = MakeCreature(CPoint(20, 10));
    struct Case {
        int16_t id;
        int cutScene;
        int32_t overhead;
    };
    for (const Case c :
         {Case{CAIAction::VERBALCONSTANT, 0, 0}, Case{271, 0, 1}, Case{CAIAction::VERBALCONSTANT, 1, 1}}) {
        SCOPED_TRACE(c.id);
        // The same action id 132 gives overhead 0 in normal play and 1 in a cut scene, so the
        // state is set anew for each row.
        m_game->m_nInterfaceState = c.cutScene != 0 ? CVanGame::INTERFACE_STATE_CUTSCENE : 0;
        EXPECT_EQ(Execute(object, Action(c.id, creature->m_id, 42)), CGameAIBase::ACTION_DONE);
        const std::vector<CMessageVerbalConstant*> sent = Queued<CMessageVerbalConstant>();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]->m_entry, 42);
        EXPECT_EQ(sent[0]->m_overhead, c.overhead);
        EXPECT_EQ(sent[0]->m_targetId, creature->m_id);
        EXPECT_EQ(sent[0]->m_callerId, object->m_id);
        m_app->m_cMessageHandler.ClearMessages();
    }
    m_game->m_nInterfaceState = 0;
    // No object has this id. The action still reports success, so a script cannot tell from the
    // result that nobody spoke.
    EXPECT_EQ(Execute(object, Action(271, 999999, 42)), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Queued<CMessageVerbalConstant>().empty());
}

TEST_F(InlineActions, ContainersEmptyAllOrTheRemovableItems) {
    ServeItem("KEEP1", 0x5); // bit 2 set, but bit 0 too
    ServeItem("KEEP2", 0x0); // bit 2 clear
    ServeItem("DROP1", 0x4); // removable
    ServeItem("DROP2", 0x4 | 0x10);
    CGameContainer* container = Make<CGameContainer>(CPoint(10, 10));
    for (const char* name : {"KEEP1", "DROP1", "KEEP2", "DROP2"})
        container->SetItem(container->GetItemCount(), new CItem(CResRef(name), 1, 0, 0, 0, 0));
    // Five slots now, of which four hold items. The empty one must not be dereferenced, and it
    // disappears in the first clearing.
    container->SetItem(container->GetItemCount(), nullptr); // an empty slot
    // Every bit of the first integer must be set as well.
    EXPECT_EQ(Execute(container, Action(280, -1, 0x10)), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(container->GetItemCount(), 3);
    EXPECT_TRUE(container->GetItem(2)->GetResRef() == "KEEP2");
    // A first integer of 0 asks for no further bits, so DROP1 (0x4) now qualifies, while KEEP1
    // fails on bit 0 and KEEP2 on bit 2.
    EXPECT_EQ(Execute(container, Action(280, -1, 0)), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(container->GetItemCount(), 2);
    EXPECT_TRUE(container->GetItem(0)->GetResRef() == "KEEP1");
    EXPECT_TRUE(container->GetItem(1)->GetResRef() == "KEEP2");
    // Action 223 ignores the flags and removes the two kept items as well.
    EXPECT_EQ(Execute(container, Action(223)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(container->GetItemCount(), 0);
    // Only containers empty themselves.
    CGameDoor* door = Make<CGameDoor>();
    EXPECT_EQ(Execute(door, Action(223)), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(Execute(door, Action(280)), CGameAIBase::ACTION_ERROR);
}

TEST_F(InlineActions, ARegionHearsFromCreaturesAtItsActivationPointOnly) {
    CGameTrigger* region = Make<CGameTrigger>(CPoint(150, 100));
    // The activation point differs from the region's own position, whose cell is (9, 8). Measured
    // from there, the first case would be three cells off and send nothing.
    region->m_ptActivation = CPoint(160, 120); // cell (10, 10)
    struct Case {
        CPoint at;
        bool sent;
    };
    // Cells are 16 wide and 12 high, and two cells away is the limit. x = 192 is cell 12 and is
    // heard, 208 is cell 13 and is not. Going down, y = 155 is still cell 12, while 156 starts
    // cell 13.
    const Case cases[] = {{CPoint(160 + 2 * 16, 120), true},
                          {CPoint(160 + 3 * 16, 120), false},
                          {CPoint(160, 120 + 2 * 12 + 11), true},
                          {CPoint(160, 120 + 3 * 12), false}};
    for (const Case& c : cases) {
        CGameSprite* creature = MakeCreature(c.at);
        // Being too far away is no failure: the action reports success in all four cases.
        EXPECT_EQ(Execute(creature, Action(329, region->m_id)), CGameAIBase::ACTION_DONE);
        std::vector<CMessageSetTrigger*> sent = Queued<CMessageSetTrigger>();
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u) << c.at.x << "," << c.at.y;
        if (c.sent) {
            EXPECT_EQ(sent[0]->m_targetId, region->m_id);
            EXPECT_EQ(sent[0]->m_trigger.m_triggerId, 214);
            // The trigger names the creature that sent it, so the region's script can tell who it
            // was.
            EXPECT_TRUE(sent[0]->m_trigger.m_object.Equal(*creature->GetAIType()));
        }
        DropMessages();
    }
    // Any other object is not held to the distance.
    CGameDoor* door = Make<CGameDoor>(CPoint(2000, 2000));
    Execute(door, Action(329, region->m_id));
    EXPECT_EQ(Queued<CMessageSetTrigger>().size(), 1u);
    DropMessages();
}

TEST_F(InlineActions, ATypeChangeSetsTheFieldInAllThreeIdentities) {
    CGameAIBase* object = Make<CGameAIBase>();
    // Relies on the seven change actions having consecutive ids; the distance from the first one
    // selects the field.
    for (int16_t id = CAIAction::CHANGEENEMYALLY; id <= CAIAction::CHANGEALIGNMENT; ++id) {
        CGameSprite* creature = MakeCreature(CPoint(10, 10));
        // Seven different values, none equal to 0xC8, so a stale reset identity cannot be mistaken
        // for the changed one.
        creature->m_startTypeAI.Set(CAIObjectType(1, 2, 3, 4, 5, 6, 7));
        EXPECT_EQ(Execute(object, Action(id, creature->m_id, 0x1C8)), CGameAIBase::ACTION_DONE);
        const CAIObjectType* types[] = {creature->GetAIType(), &creature->m_liveTypeAI, &creature->m_startTypeAI};
        for (const CAIObjectType* type : types) {
            // Must stay in the order of the action ids, because the id is turned into an index
            // here.
            const uint8_t fields[] = {type->m_enemyAlly, type->m_general, type->m_race,     type->m_class,
                                      type->m_specifics, type->m_gender,  type->m_alignment};
            // 0x1C8 is 456, which does not fit the byte-sized field; the remainder is 0xC8, or
            // 200.
            EXPECT_EQ(fields[id - CAIAction::CHANGEENEMYALLY], 0xC8) << id; // the low byte
        }
        // The reset identity is the changed live one, not the old reset one.
        EXPECT_TRUE(creature->m_startTypeAI.Equal(creature->m_liveTypeAI)) << id;
        // The change must keep the instance id, by which this identity points at its creature.
        EXPECT_EQ(creature->GetAIType()->m_instance, creature->m_id);
    }
}

TEST_F(InlineActions, StatisticsExperienceValueAndTheAISwitch) {
    CGameAIBase* object = Make<CGameAIBase>();
    CGameSprite* creature = MakeCreature(CPoint(10, 10));
    // 370 changes a base statistic; an id outside the table changes nothing and fails.
    EXPECT_EQ(Execute(object, Action(370, creature->m_id, 42, 15, 0)), CGameAIBase::ACTION_DONE);
    // Both the base value and the active one change at once, without a pump.
    EXPECT_EQ(creature->m_baseStats.m_CHR, 15);
    EXPECT_EQ(creature->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_CHR), 15);
    for (int32_t stat : {0, 50, 203, -1, INT32_MAX})
        EXPECT_EQ(Execute(object, Action(370, creature->m_id, stat, 15, 0)), CGameAIBase::ACTION_ERROR) << stat;

    // 384: the party gains the creature's experience value, and with 1 the value is spent.
    CGameSprite* member = MakeCreature(CPoint(30, 10));
    m_game->m_characterPortraits[0] = member->m_id;
    m_game->m_nCharacters = 1;
    // Turns off the difficulty adjustment, so that 420 reaches the member as 420.
    m_game->m_options.m_bNoDifficultyBasedXPBonus = 1;
    // The experience value is set in the base and the derived statistics alike, so the expected
    // 420 does not depend on which of them is read.
    creature->m_baseStats.m_xpValue = 420;
    creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_XPVALUE, 420);
    EXPECT_EQ(Execute(object, Action(384, creature->m_id, 1)), CGameAIBase::ACTION_DONE);
    std::vector<CMessageAddEffect*> sent = Queued<CMessageAddEffect>();
    ASSERT_EQ(sent.size(), 1u);
    // The effect goes to the party member, while the creature that was worth the experience just
    // has its value set to 0.
    EXPECT_EQ(sent[0]->m_targetId, member->m_id);
    EXPECT_EQ(sent[0]->m_effect->m_param1, 420);
    EXPECT_EQ(creature->m_baseStats.m_xpValue, 0u);
    DropMessages();

    // 390 switches the AI at once (the message is for the other machines only).
    EXPECT_EQ(Execute(object, Action(390, creature->m_id, 1)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(creature->m_bAIDisabled, 1);
    EXPECT_EQ(m_app->m_cMessageHandler.GetQueuedCount(), 0);
}

TEST_F(InlineActions, MoraleResetGoesToTheActorItself) {
    CGameSprite* creature = MakeCreature(CPoint(10, 10));
    // No target is named; the message comes back to the acting creature. The first integer sets
    // morale failure with the panic state, the second the morale AI, where 9 is cut to the highest
    // value.
    EXPECT_EQ(Execute(creature, Action(371, -1, 1, 9)), CGameAIBase::ACTION_DONE);
    Pump();
    EXPECT_EQ(creature->m_nMoraleFailure, 1);
    EXPECT_EQ(creature->m_nMoraleAI, CGameSprite::MORALEAI_COCKY); // held at 5
    EXPECT_NE(creature->m_generalState & CGameSprite::STATE_PANIC, 0u);
    // Zeros undo the first call: the panic state is cleared and morale returns to its base, while
    // a morale AI of 0 is MORALEAI_PANIC.
    Execute(creature, Action(371, -1, 0, 0));
    Pump();
    EXPECT_EQ(creature->m_generalState & CGameSprite::STATE_PANIC, 0u);
    EXPECT_EQ(creature->m_baseStats.m_morale, CGameSprite::MORALE_BASE);
    EXPECT_EQ(creature->m_nMoraleAI, CGameSprite::MORALEAI_PANIC);
}

TEST_F(InlineActions, ClearActionsEmptiesTheTargetAndLeavesItANoAction) {
    CGameAIBase* object = Make<CGameAIBase>();
    CGameAIBase* target = Make<CGameAIBase>(CPoint(10, 10));
    // Two waiting actions give the clearing something to remove.
    target->InsertAction(ScriptAction(CAIAction::WAIT, 3));
    target->InsertAction(ScriptAction(CAIAction::SMALLWAIT, 3));
    EXPECT_EQ(Execute(object, Action(CAIAction::CLEARACTIONS, target->m_id)), CGameAIBase::ACTION_DONE);
    // Two messages are sent, and they must arrive in this order: if the clearing came last, it
    // would remove the NO_ACTION too.
    ASSERT_EQ(Queued<CMessageClearActions>().size(), 1u);
    ASSERT_EQ(Queued<CMessageAddAction>().size(), 1u);
    EXPECT_EQ(Queued<CMessageAddAction>()[0]->m_action.m_actionId, CAIAction::NO_ACTION);
    Pump();
    EXPECT_EQ(QueuedIds(target), (std::vector<int16_t>{CAIAction::NO_ACTION}));
}

TEST_F(InlineActions, ACreatureKeepsItsRandomWalkCentre) {
    CGameSprite* creature = MakeCreature(CPoint(10, 10));
    // The point travels in the action itself, and the creature stores it as its destination.
    CAIAction action(261, CPoint(400, 300), 0, 0);
    EXPECT_EQ(Execute(creature, action), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(creature->m_destination, CPoint(400, 300));
    CGameDoor* door = Make<CGameDoor>();
    // An object that is no creature accepts the action and reports success.
    EXPECT_EQ(Execute(door, action), CGameAIBase::ACTION_DONE);
}
