/*
 * Drives a creature's AI one update at a time and checks the traces it leaves in creature fields,
 * global variables, effects and queued messages. An instant action that sets a global variable
 * serves as proof that an action ran, since Global gives -1 until then. Most tests go through
 * ProcessAI; the clocks, the crowd limit, fatigue and the modal clock are also called directly
 * with counters chosen by the test. Messages take effect only when pumped, so many tests look at
 * the queue itself and drop what earlier steps left there.
 */
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "SpriteWorldTest.h"
#include "app/Quorin.h"
#include "creature/citem.h"
#include "effect/cgameeffect.h"
#include "game/cvariablehash.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "net/cmessagedialog.h"
#include "net/cmessagetext.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenworld.h"

namespace {

class CreatureDriver : public CSpriteWorldTest {
  protected:
    // Sets the three fields on a default action, so the object and the point keep their defaults.
    static CAIAction Action(int16_t id, int32_t int1 = 0, const char* string1 = "") {
        CAIAction action;
        action.m_actionId = id;
        action.m_int1 = int1;
        action.m_string1 = string1;
        return action;
    }
    // A SETGLOBAL (an instant action of the world's list) of the global variable name.
    static CAIAction SetGlobal(const char* name, int32_t value) {
        // Scope and name share one string: PAUSED is sent as GLOBALPAUSED.
        return Action(INSTANT_A, value, (CString("GLOBAL") + name));
    }
    // Gives -1 for a variable that does not exist, so a test must not store -1 itself. The name is
    // first turned into the form in which the table keeps its keys.
    int32_t Global(const char* name) {
        const CVariable* variable = m_game->m_variables.FindKey(CVariableHash::StoredName(name));
        return variable != nullptr ? variable->m_intValue : -1;
    }
    // A creature whose object id is given (the clocks and the crowd limit read only its id).
    static void StepClocks(CGameSprite& creature, int updates) {
        for (int update = 0; update < updates; ++update)
            creature.AdvanceAIClocks();
    }
};

} // namespace

TEST_F(CreatureDriver, APartyMembersGoodSideBecomesThePlayersSideAndOthersKeepTheirs) {
    struct Case {
        uint8_t enemyAlly;
        bool member;
        uint8_t expected;
    };
    // Sides 30 and 4 become 2 for a party member. Side 31 stays even in the party, and 30 stays
    // outside it.
    for (const Case& c : {Case{30, true, 2}, Case{31, true, 31}, Case{4, true, 2}, Case{30, false, 30}}) {
        CGameSprite* creature = Creature(CPoint(5, 5), c.enemyAlly);
        // The live and the start type are set as well, because the change has to reach all three
        // copies of the side.
        creature->m_liveTypeAI.m_enemyAlly = c.enemyAlly;
        creature->m_startTypeAI.m_enemyAlly = c.enemyAlly;
        if (c.member) JoinParty(creature);
        creature->ProcessAI();
        EXPECT_EQ(creature->m_typeAI.m_enemyAlly, c.expected) << int(c.enemyAlly) << " " << c.member;
        EXPECT_EQ(creature->m_liveTypeAI.m_enemyAlly, c.expected);
        EXPECT_EQ(creature->m_startTypeAI.m_enemyAlly, c.expected);
        // Empties the party, so the next case does not join behind this creature.
        m_game->m_nCharacters = 0;
    }
}

TEST_F(CreatureDriver, AHastedCreatureHoldsItsSlotForExactlyOneUpdateEachPass) {
    CGameSprite creature;
    // The creature's slot is the tick whose remainder by 100 equals its id, here 37, 137 and so
    // on.
    creature.m_id = 37;
    creature.m_derivedStats.SetGeneralState(CGameSprite::STATE_HASTED);
    int onSlot = 0;
    int passes = 0;
    uint32_t previous = creature.m_nNormalizedTicks;
    // At half pace 400 updates give about 200 ticks, which is two passes over the slot.
    for (int update = 0; update < 400; ++update) {
        creature.AdvanceAIClocks();
        const uint32_t now = creature.m_nNormalizedTicks;
        ASSERT_LE(now - previous, 1u) << "a hasted creature never jumps";
        if (now % 100 == 37) {
            ++onSlot;
            // Counts arrivals at the slot, while onSlot counts every update spent there. At half
            // pace a tick value can last two updates; if the slot's did, onSlot would exceed
            // passes and work tied to the slot would run twice.
            if (previous % 100 != 37) ++passes;
        }
        previous = now;
    }
    EXPECT_NEAR(static_cast<int>(creature.m_nNormalizedTicks), 200, 2) << "half the pace of its updates";
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(onSlot, passes) << "one update on the slot per pass";
}

TEST_F(CreatureDriver, ASlowedCreatureStepsTwoButNeverOverItsSlot) {
    struct Case {
        uint32_t from;
        uint32_t to;
    };
    // From 36 a step of two would give 38 and skip slot 37, so the clock moves by one. From 35 two
    // steps land on the slot, and from 37 they lead away from it. The case of 136 shows that the
    // slot repeats every hundred ticks.
    for (const Case& c : {Case{36, 37}, Case{37, 39}, Case{35, 37}, Case{136, 137}}) {
        CGameSprite creature;
        creature.m_id = 37;
        creature.m_derivedStats.SetGeneralState(CGameSprite::STATE_SLOWED);
        creature.m_nNormalizedTicks = c.from;
        creature.AdvanceAIClocks();
        EXPECT_EQ(creature.m_nNormalizedTicks, c.to) << c.from;
    }
}

TEST_F(CreatureDriver, CountdownsGoNegativeButNeverWrapToPositive) {
    CGameSprite creature;
    creature.m_nUserOverride = 1;
    // One above the lowest short value: the first update reaches the minimum and the other two
    // must leave it there, since one more step down would wrap to a large positive pause.
    creature.m_nCommandPause = SHRT_MIN + 1;
    StepClocks(creature, 3);
    EXPECT_EQ(creature.m_nUserOverride, -2);
    EXPECT_EQ(creature.m_nCommandPause, SHRT_MIN);
    EXPECT_EQ(creature.m_nAIUpdateCount, 3);
}

// Sets up a fight with too many hostiles and reads back the effects that take one of them out.
// CheckCrowdLimit changes the area's counters, so Crowded has to be called again before each new
// case.
class CreatureCrowd : public CreatureDriver {
  protected:
    // A visible hostile creature outside the party in an area where a fight goes on and more
    // hostiles were seen than the option allows.
    CGameSprite* Hostile(uint8_t gender = 1) {
        CGameSprite* creature = Creature(CPoint(4, 4), 255);
        creature->m_typeAI.m_gender = gender;
        creature->m_nVisibleCountdown = 10;
        creature->m_AISpeed = CGameObject::AI_SPEED_NORMAL;
        return creature;
    }
    void Crowded(uint32_t option) {
        m_game->m_options.m_bSuperAtomicSpeedFightingAction = option;
        m_area->m_combatCounter = 10;
        // This entry is the running count that CheckCrowdLimit adds to; the other two hold the
        // hostiles seen.
        m_area->m_freedomCounts[0] = 0;
        m_area->m_freedomCounts[1] = 3;
        // Three seen against an option of 1 is over the limit as long as no penalties are
        // subtracted.
        m_area->m_freedomCounts[2] = 3;
        m_area->m_freedomPenalties = 0;
    }
    // Returns opcode and duration in list order. The timing and the second parameter are checked
    // on the way, so every caller that finds effects tests those too.
    static std::vector<std::pair<int32_t, int32_t>> Effects(CGameSprite* creature) {
        std::vector<std::pair<int32_t, int32_t>> found;
        for (POSITION pos = creature->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
            const CGameEffect* effect = creature->m_timedEffects.GetNext(pos);
            // Resolved as they are added: the seconds became an expiry tick at world time 100. A
            // maze is made permanent at once, and the freedom it leaves waits out its seconds.
            const uint32_t timing = effect->m_opcode == 213   ? CGameEffect::EFFECTTYPE_PERMANENT
                                    : effect->m_opcode == 212 ? CGameEffect::EFFECTTYPE_STARTEDDELAYPERMANENT
                                                              : CGameEffect::EFFECTTYPE_EXPIRE;
            EXPECT_EQ(effect->m_timing, timing) << effect->m_opcode;
            EXPECT_EQ(effect->m_param2, 1);
            found.emplace_back(effect->m_opcode, effect->m_duration);
        }
        return found;
    }
};

TEST_F(CreatureCrowd, OptionZeroTakesNobodyOutAndOnlyCountsTheHostile) {
    Crowded(0);
    CGameSprite* creature = Hostile();
    creature->CheckCrowdLimit();
    EXPECT_TRUE(Effects(creature).empty());
    // Option 0 switches the limit off, not the counting: the entry goes from 0 to 1.
    EXPECT_EQ(m_area->m_freedomCounts[0], 1);
    EXPECT_EQ(m_area->m_freedomPenalties, 0);
}

TEST_F(CreatureCrowd, BeyondTheLimitAHostileIsMazedThenMadeImmuneAndCountedAsTakenOut) {
    Crowded(1);
    CGameSprite* creature = Hostile();
    creature->CheckCrowdLimit();
    // World time is 100 and a second has 15 ticks. The maze and the freedom from it carry 100 + 60
    // = 160, the immunity 100 + 90 = 190, so the immunity outlasts the maze by two seconds.
    const std::vector<std::pair<int32_t, int32_t>> expected{
        {212, 100 + 4 * 15}, {213, 100 + 4 * 15}, {312, 100 + 6 * 15}};
    EXPECT_EQ(Effects(creature), expected);
    EXPECT_EQ(m_area->m_freedomPenalties, 1);
    // A hostile that is taken out goes into the penalties and not into the count of those present.
    EXPECT_EQ(m_area->m_freedomCounts[0], 0);
}

TEST_F(CreatureCrowd, ExemptCreaturesAreNeitherTakenOutNorCounted) {
    // These two genders are exempt even though everything else about the creature would have it
    // taken out.
    for (uint8_t gender : {uint8_t(6), uint8_t(9)}) {
        Crowded(1);
        CGameSprite* creature = Hostile(gender);
        creature->CheckCrowdLimit();
        EXPECT_TRUE(Effects(creature).empty()) << int(gender);
        EXPECT_EQ(m_area->m_freedomCounts[0], 0) << int(gender);
    }
    Crowded(1);
    CGameSprite* member = Hostile();
    // Joining the party is the only difference from a hostile that would be mazed.
    JoinParty(member);
    member->CheckCrowdLimit();
    EXPECT_TRUE(Effects(member).empty());
    // Within the limit, once the ones taken out are subtracted, a hostile is only counted.
    Crowded(1);
    // Three seen less five taken out is below the option of 1.
    m_area->m_freedomPenalties = 5;
    CGameSprite* counted = Hostile();
    counted->CheckCrowdLimit();
    EXPECT_TRUE(Effects(counted).empty());
    EXPECT_EQ(m_area->m_freedomCounts[0], 1);
}

TEST_F(CreatureDriver, AMachineThatDoesNotControlTheCreatureStopsAfterTheSelectionCheck) {
    // With false this machine is the client, so a creature of HOST_PLAYER is controlled elsewhere.
    OpenSession(false);
    CGameSprite* creature = Creature(CPoint(5, 5), 30);
    creature->m_remotePlayerID = HOST_PLAYER;
    JoinParty(creature);
    // Walking without a path, a state that the selection and sequence checks correct on every
    // machine.
    creature->m_nSequence = CGameSprite::SEQ_WALK;
    creature->m_queuedActions.AddTail(new CAIAction(SetGlobal("REMOTE", 4)));
    creature->ProcessAI();
    EXPECT_EQ(creature->m_typeAI.m_enemyAlly, CAIObjectType::EA_PC) << "the housekeeping ran";
    EXPECT_EQ(creature->m_nSequence, CGameSprite::SEQ_READY) << "a walker without a path stands";
    EXPECT_EQ(creature->m_nAIUpdateCount, 0) << "no clocks";
    EXPECT_EQ(Global("REMOTE"), -1) << "no actions";
    EXPECT_EQ(creature->m_queuedActions.GetCount(), 1);

    // The same creature with the same queue now belongs to this machine, so the clock and the
    // queued action both move on.
    creature->m_remotePlayerID = CLIENT_PLAYER;
    creature->ProcessAI();
    EXPECT_EQ(creature->m_nAIUpdateCount, 1);
    EXPECT_EQ(Global("REMOTE"), 4) << "the controlling machine runs it";
}

TEST_F(CreatureDriver, PausedAPlayersOrderIsTakenAtOnceAndAnInstantHeadRunsOnce) {
    CGameSprite* creature = Creature(CPoint(5, 5), 2);
    // An inactive world timer is what pauses the game.
    m_game->m_worldTimer.m_active = 0;
    // An action that takes time is already running, so the queued ones can only get in if an order
    // replaces it.
    creature->SetCurrAction(Action(NOT_INSTANT, 100));
    creature->m_queuedActions.AddTail(new CAIAction(SetGlobal("PAUSED", 1)));
    creature->m_queuedActions.AddTail(new CAIAction(SetGlobal("PAUSED", 2)));
    // Without a pending response and a fresh override, the queue does not count as a player's
    // order.
    creature->m_nUserOverride = 0;
    creature->m_bNewResponsePending = 0;
    creature->ProcessAI();
    EXPECT_EQ(creature->m_curAction.m_actionId, NOT_INSTANT) << "no order: the running action stays";
    EXPECT_EQ(Global("PAUSED"), -1);

    // Both fields together make the queue look like an order given in this update.
    creature->m_bNewResponsePending = 1;
    creature->m_nUserOverride = CGameSprite::USER_OVERRIDE_COUNT;
    creature->ProcessAI();
    EXPECT_EQ(Global("PAUSED"), 1) << "the first order ran, once";
    // The second action has left the queue and become current but has not run, which is why the
    // variable still reads 1.
    EXPECT_EQ(creature->m_curAction.m_int1, 2) << "the next instant one waits for the next update";
    EXPECT_EQ(creature->m_bNewResponsePending, 0);
    EXPECT_EQ(creature->m_nAIUpdateCount, 0) << "no clocks while paused";
}

TEST_F(CreatureDriver, DeferredFeedbackWaitsForTheConversationToEnd) {
    CGameSprite* creature = Creature(CPoint(5, 5), 2);
    for (uint32_t code : {7u, 8u}) {
        // Each record is handed to the creature's list, which ProcessAI empties once it shows the
        // feedback.
        auto* record = new CGameSprite::CDeferredFeedback;
        record->m_feedbackId = code;
        creature->m_deferredFeedback.AddTail(record);
    }
    // Both kinds of conversation hold the feedback back, whichever machine leads them.
    for (uint32_t mode : {CGameSprite::INPUT_MODE_DIALOG_REMOTE, CGameSprite::INPUT_MODE_DIALOG_LOCAL}) {
        m_game->m_cGameSave.m_inputMode = mode;
        creature->ProcessAI();
        EXPECT_EQ(creature->m_feedback.GetCount(), 0) << mode;
        EXPECT_EQ(creature->m_deferredFeedback.GetCount(), 2);
    }
    m_game->m_cGameSave.m_inputMode = 0;
    creature->ProcessAI();
    ASSERT_EQ(creature->m_feedback.GetCount(), 2);
    EXPECT_EQ(creature->m_feedback.GetHead()->m_code, 7u) << "oldest first";
    EXPECT_EQ(creature->m_feedback.GetTail()->m_code, 8u);
    EXPECT_TRUE(creature->m_deferredFeedback.IsEmpty());
    // The deferred list is empty by now, so a further update adds nothing.
    creature->ProcessAI();
    EXPECT_EQ(creature->m_feedback.GetCount(), 2) << "shown once";
}

TEST_F(CreatureDriver, TheRunningUpdateExecutesTheActionAndTheInstantsBehindIt) {
    CGameSprite* creature = Creature(CPoint(5, 5), 128);
    // The two instants and the wait behind them all fit into one update. The third instant stands
    // behind the wait and shows that the run does not jump over it.
    creature->m_queuedActions.AddTail(new CAIAction(SetGlobal("FIRST", 1)));
    creature->m_queuedActions.AddTail(new CAIAction(SetGlobal("SECOND", 2)));
    creature->m_queuedActions.AddTail(new CAIAction(Action(NOT_INSTANT, 5)));
    creature->m_queuedActions.AddTail(new CAIAction(SetGlobal("THIRD", 3)));
    creature->ProcessAI();
    EXPECT_EQ(Global("FIRST"), 1);
    EXPECT_EQ(Global("SECOND"), 2);
    EXPECT_EQ(creature->m_curAction.m_actionId, NOT_INSTANT) << "the wait stops the run";
    EXPECT_EQ(Global("THIRD"), -1);
    EXPECT_EQ(creature->m_nAIUpdateCount, 1);

    // A petrified creature runs only instant actions.
    creature->m_baseStats.m_generalState |= CGameSprite::STATE_PETRIFIED;
    // Set along with the base state so that the next update takes the change into account.
    creature->m_bEffectsChanged = 1;
    // The tick count rises when the current action runs. It stands still under petrification and
    // goes up by one as soon as the state is lifted.
    const int16_t ticks = creature->m_actionTickCount;
    creature->ProcessAI();
    EXPECT_EQ(creature->m_actionTickCount, ticks);
    creature->m_baseStats.m_generalState &= ~CGameSprite::STATE_PETRIFIED;
    creature->m_bEffectsChanged = 1;
    creature->ProcessAI();
    EXPECT_EQ(creature->m_actionTickCount, ticks + 1);
}

TEST_F(CreatureDriver, TheProtagonistLosesTheMultiplayerDialogueOutsideTheArena) {
    CGameSprite* creature = Creature(CPoint(5, 5), 2);
    JoinParty(creature);
    // Place 0 of the fixed order makes this creature the protagonist.
    m_game->m_characterFixedOrder[0] = creature->m_id;
    creature->m_dialog = "MULTIG";
    // The arena campaign keeps the dialogue. The same creature loses it one update after the flag
    // is cleared.
    m_game->m_bArenaCampaign = 1;
    creature->ProcessAI();
    EXPECT_EQ(creature->m_dialog, CResRef("MULTIG"));
    m_game->m_bArenaCampaign = 0;
    creature->ProcessAI();
    EXPECT_EQ(creature->m_dialog, CResRef(""));
}

namespace {

// For tests that need a party, a session or the arena engine. Whatever a test sets in the engine
// mode is undone afterwards.
class CreatureSession : public CreatureDriver {
  protected:
    void TearDown() override {
        // The mode is static and would otherwise carry over into the tests that follow.
        CQuorin::ENGINE_MODE = 0;
        CreatureDriver::TearDown();
    }
    // The protagonist (party slot 0) and a companion; both party members.
    CGameSprite* Protagonist() {
        CGameSprite* protagonist = Creature(CPoint(5, 5), PC);
        JoinParty(protagonist);
        // Joining the party alone does not settle who is the protagonist; the first place in the
        // fixed order does.
        m_game->m_characterFixedOrder[0] = protagonist->m_id;
        return protagonist;
    }
    // Picks the orders to leave the area out of all queued actions. The pointers are those of the
    // messages in the queue, so read them before DropMessages.
    std::vector<CMessageAddAction*> Gathered() {
        std::vector<CMessageAddAction*> gathered;
        for (CMessageAddAction* message : Queued<CMessageAddAction>())
            if (message->m_action.m_actionId == CAIAction::LEAVEAREALUA) gathered.push_back(message);
        return gathered;
    }
};

} // namespace

TEST_F(CreatureSession, TheArenaGathersThePartyElsewhereForFifteenUpdatesOnly) {
    CQuorin::ENGINE_MODE = 1;
    CScreenWorld* world = m_app->GetEngineWorld();
    CGameSprite* protagonist = Protagonist();
    CGameSprite* companion = Creature(CPoint(9, 9), PC);
    JoinParty(companion);
    // Neither in the area nor in the party, so it must get no order.
    CGameSprite* stranger = Creature(CPoint(12, 9), NEUTRAL);

    // The request follows the protagonist: none outside the gathering area.
    world->UpdatePartyGathering();
    EXPECT_EQ(world->m_bGatherParty, 0);
    auto* home = new CGameArea(1);
    home->m_resRef = CResRef(CScreenWorld::GATHER_AREA);
    // The world finds the area by its name in this list, and the protagonist is then placed there
    // by its area pointer alone.
    m_game->m_gameAreas[1] = home;
    protagonist->m_pArea = home;
    world->UpdatePartyGathering();
    ASSERT_EQ(world->m_bGatherParty, 1);
    EXPECT_EQ(world->m_nGatherAttempts, 0);

    DropMessages();
    // The protagonist is already in the area and the stranger is no member, which leaves the
    // companion.
    for (CGameSprite* creature : {protagonist, companion, stranger})
        creature->ProcessAI();
    const std::vector<CMessageAddAction*> sent = Gathered();
    ASSERT_EQ(sent.size(), 1u) << "only the companion away from the area is sent";
    EXPECT_EQ(sent[0]->m_targetId, companion->m_id);
    EXPECT_EQ(sent[0]->m_action.m_string1, CString("AR4000"));
    EXPECT_EQ(sent[0]->m_action.m_point, CPoint(1300, 1840));
    EXPECT_EQ(sent[0]->m_action.m_flags & 0x1, 1u);
    // The value is not fixed, so the test checks only its range of 0 to 15.
    EXPECT_GE(sent[0]->m_action.m_int1, 0);
    EXPECT_LE(sent[0]->m_action.m_int1, 15);

    // Fifteen updates of the request in all, then the companion is left where it is.
    for (int update = 1; update < CScreenWorld::GATHER_ATTEMPTS; ++update)
        world->UpdatePartyGathering();
    EXPECT_EQ(world->m_nGatherAttempts, 14);
    DropMessages();
    companion->ProcessAI();
    EXPECT_EQ(Gathered().size(), 1u);
    world->UpdatePartyGathering();
    DropMessages();
    companion->ProcessAI();
    EXPECT_TRUE(Gathered().empty());

    // Outside the arena engine nobody is gathered.
    CQuorin::ENGINE_MODE = 0;
    world->UpdatePartyGathering();
    EXPECT_EQ(world->m_bGatherParty, 0);
    EXPECT_EQ(world->m_nGatherAttempts, 0);
    // The protagonist goes back to the fixture's area and the list entry is cleared before the
    // delete, so neither is left pointing at a freed area.
    protagonist->m_pArea = m_area;
    m_game->m_gameAreas[1] = nullptr;
    delete home;
}

TEST_F(CreatureSession, OnlyAMultiplayerControllerHandsItsCursorItemToTheInventoryOnce) {
    m_app->m_pEngineInventory = new CScreenInventory();
    CScreenInventory* inventory = m_app->m_pEngineInventory;
    // An item already on the cursor, so that the handover has to replace something.
    inventory->m_pTempItem = new CItem(CResRef("OLD"), 1, 0, 0, 0, 0);
    CGameSprite* creature = Creature(CPoint(5, 5), PC);
    auto* held = new CItem(CResRef("SWORD"), 1, 0, 0, 0, 0);
    // Stays in place through three steps: no session, then another machine's creature, then this
    // machine's own. Only the last one hands it over.
    creature->m_equipment.m_heldItem = held;
    creature->ProcessAI();
    EXPECT_EQ(creature->m_equipment.m_heldItem, held) << "without a multiplayer game the item stays";

    OpenSession(false);
    creature->m_remotePlayerID = HOST_PLAYER;
    creature->ProcessAI();
    EXPECT_EQ(creature->m_equipment.m_heldItem, held) << "another machine's creature keeps it";
    creature->m_remotePlayerID = CLIENT_PLAYER;
    creature->ProcessAI();
    EXPECT_EQ(creature->m_equipment.m_heldItem, nullptr);
    // The same pointer arrives, so the item itself moves and the inventory now holds it.
    EXPECT_EQ(inventory->m_pTempItem, held) << "the old cursor item was replaced (and deleted)";
    // A second item after the first handover shows that the handover is not repeated for this
    // creature.
    creature->m_equipment.m_heldItem = new CItem(CResRef("SHIELD"), 1, 0, 0, 0, 0);
    creature->ProcessAI();
    EXPECT_NE(creature->m_equipment.m_heldItem, nullptr) << "once per creature object";
    EXPECT_EQ(inventory->m_pTempItem, held);
}

TEST_F(CreatureSession, ATradeThatEndedHereEndsForEveryMachine) {
    CGameSprite* creature = Creature(CPoint(5, 5), PC);
    creature->SetStoreState(1);
    // Clears whatever SetStoreState queued, so that only the update's own message is counted.
    DropMessages();
    creature->ProcessAI();
    std::vector<CMessageSetInStore*> sent = Queued<CMessageSetInStore>();
    ASSERT_EQ(sent.size(), 1u);
    // The creature claims to be trading while no trade is open here, so the update announces the
    // end of it.
    EXPECT_EQ(sent[0]->m_inStore, 0);
    // The flag falls when the message is delivered. After that the next update has nothing left to
    // announce.
    Pump();
    EXPECT_EQ(creature->m_bInStore, 0);
    creature->ProcessAI();
    EXPECT_TRUE(Queued<CMessageSetInStore>().empty());
}

TEST_F(CreatureSession, AnUnselectedCreatureLeavesTheBarWithoutOrders) {
    CGameSprite* creature = Creature(CPoint(5, 5), PC);
    JoinParty(creature);
    creature->Select();
    // Values other than the empty ones, so that the reset of the bar can be seen.
    m_game->m_buttonArray.m_nActiveType = 3;
    m_game->m_buttonArray.m_nState = 2;
    // Another player's creature may not stay in this machine's selection.
    OpenSession(false);
    // The creature was selected while it was still this machine's. Once it belongs to the host,
    // the next update has to unselect it.
    creature->m_remotePlayerID = HOST_PLAYER;
    creature->ProcessAI();
    EXPECT_EQ(creature->m_bSelected, 0);
    EXPECT_EQ(m_game->m_buttonArray.m_nActiveType, CVanButtonArray::BUTTON_NONE);
    EXPECT_EQ(m_game->m_buttonArray.m_nState, CVanButtonArray::STATE_NONE);
}

TEST_F(CreatureSession, FatigueGrowsOnTheSlotFromTheTimeSinceTheLastRest) {
    // The first column is the fatigue level and the second the change to luck: nothing up to 4, -1
    // at 5 and 6, -2 at 7 and 8.
    Serve2DA("FATIGMOD", "2DA V1.0\n0\n    LUCK\n0 0\n1 0\n2 0\n3 0\n4 0\n5 -1\n6 -1\n7 -2\n8 -2\n");
    m_game->m_ruleTables.m_fatigueModifiers.Load(CResRef("FATIGMOD"));
    CGameSprite* creature = Protagonist();
    creature->m_nLastRestTime = 0;
    // Seven full units since the rest at time 0. The 5 ticks beyond them do not make up another
    // unit and are dropped.
    m_game->m_worldTimer.m_gameTime = 7 * CGameSprite::TICKS_PER_FATIGUE_UNIT + 5;
    // Off the creature's slot nothing happens.
    creature->m_nAIUpdateCount = static_cast<int32_t>((creature->m_id + 1) % CGameSprite::FATIGUE_PERIOD);
    DropMessages();
    creature->CheckFatigue();
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());

    creature->m_nAIUpdateCount = static_cast<int32_t>(creature->m_id % CGameSprite::FATIGUE_PERIOD);
    // Read before the check, so the fall can be measured whatever the creature's own luck is.
    const int32_t luck = creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_LUCK);
    creature->CheckFatigue();
    std::vector<CMessageAddEffect*> effects = Queued<CMessageAddEffect>();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->m_effect->m_opcode, CGameSprite::OPCODE_FATIGUE);
    EXPECT_EQ(effects[0]->m_effect->m_param1, 7) << "seven units of rest time, no Constitution bonus";
    EXPECT_EQ(effects[0]->m_effect->m_timing, CGameEffect::EFFECTTYPE_PERMANENT);
    // Row 7 of the table gives -2. The luck falls at once, while the fatigue effect itself is
    // still waiting in the queue.
    EXPECT_EQ(creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_LUCK), luck - 2);
    EXPECT_TRUE(creature->IsOnPortraitIconList(CGameSprite::PORTRAIT_ICON_FATIGUED));
    ASSERT_EQ(Queued<CMessagePlaySound>().size(), 1u) << "past six levels it says so";
    EXPECT_EQ(Queued<CMessagePlaySound>()[0]->m_slot, CGameSprite::SOUND_TIRED);

    // A stored fatigue above the computed level moves the rest time back instead.
    DropMessages();
    // The stored 9 is above the 7 that the rest time gives. The update count has not moved, so the
    // creature is still on its slot.
    creature->m_baseStats.m_fatigue = 9;
    creature->CheckFatigue();
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    // With the last rest put nine units back, the time since then agrees with the stored level.
    EXPECT_EQ(creature->m_nLastRestTime, m_game->m_worldTimer.m_gameTime - 9 * CGameSprite::TICKS_PER_FATIGUE_UNIT);
    DropMessages();
}

TEST_F(CreatureSession, TheModalClockCountsOncePerHundredNormalisedTicksOnTheCreaturesSlot) {
    CGameSprite creature;
    // An id of 7 puts the slot at the ticks whose remainder by 100 is 7.
    creature.m_id = 7;
    std::vector<uint32_t> counted;
    for (uint32_t tick = 0; tick < 320; ++tick) {
        // The clock is set by hand, one tick per call. In 320 ticks the slot comes up four times,
        // the last at 307.
        creature.m_nNormalizedTicks = tick;
        const uint32_t before = creature.m_nModalPeriods;
        creature.CheckModal();
        if (creature.m_nModalPeriods != before) counted.push_back(tick);
    }
    EXPECT_EQ(counted, (std::vector<uint32_t>{7, 107, 207, 307}));
}
