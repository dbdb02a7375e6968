/*
 * Checks when a creature follows orders or acts by itself: who may command it, its kit, walking
 * pace, pause for a conversation, berserk stages, the tie between a puppet and its master, and
 * castings lost or spent. Most tests write fields and derived statistics by hand, call one check
 * and read what it left in the creature, in another creature or among the messages. A few go
 * through ProcessAI instead, to see that the regular update reaches the same checks. The berserk
 * checks do part of their work when the update counter meets a creature's own slot, so OnSlot has
 * to place the counter first.
 */
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "SpriteWorldTest.h"
#include "effect/cgameeffect.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagecreature.h"

namespace {

class CreatureControl : public CSpriteWorldTest {
  protected:
    static constexpr uint8_t ENEMY = 255;

    void ServeRuleTables() override {
        CSpriteWorldTest::ServeRuleTables();
        // The first argument is the value read for rows the table lacks, which the kit test meets
        // as 0x11. Row 2 has cells that are no numbers, for the case that reads 0.
        C2DAWriter kits(
            "0x11", {"ROWNAME", "LOWER", "MIXED", "HELP", "ABILITIES", "PROFICIENCY", "UNUSABLE", "CLASS", "KITIDS"});
        kits.Row("0", {"NOKIT", "0", "0", "0", "*", "0", "0x0", "0", "0x4000"});
        kits.Row("1", {"DUELLIST", "0", "0", "0", "*", "0", "0x00200000", "5", "0x4001"});
        kits.Row("2", {"BROKEN", "0", "0", "0", "*", "0", "zz", "5", "??"});
        kits.Row("3", {"SKALD", "0", "0", "0", "*", "0", "0x00000040", "5", "0x4023"});
        Serve2DA("KitList", kits.Text());
    }

    // A creature on the good side standing in the area, with the statistics in force given.
    CGameSprite* Good(const CPoint& cell = CPoint(10, 10)) { return Creature(cell, PC); }

    static CAIAction Action(int16_t id) {
        CAIAction action;
        action.m_actionId = id;
        return action;
    }
    // Puts the creature's AI update counter on its once-per-100 slot (on) or just off it.
    static void OnSlot(CGameSprite& creature, bool on) {
        // Creatures take turns by identifier. With a period of 100, identifier 207 has slot 7: the
        // counter becomes 3 * 100 + 7 = 307 on the slot and 308 just past it.
        const auto slot = static_cast<uint32_t>(creature.m_id) % CGameSprite::STATUS_CHECK_PERIOD;
        creature.m_nAIUpdateCount = static_cast<int32_t>(CGameSprite::STATUS_CHECK_PERIOD * 3 + slot + (on ? 0 : 1));
    }
    // The timed effects of that opcode on the creature.
    static std::vector<CGameEffect*> Timed(CGameSprite& creature, uint16_t opcode) {
        std::vector<CGameEffect*> found;
        for (POSITION pos = creature.m_timedEffects.GetHeadPosition(); pos != nullptr;) {
            auto* effect = static_cast<CGameEffect*>(creature.m_timedEffects.GetNext(pos));
            if (effect->m_opcode == opcode) found.push_back(effect);
        }
        return found;
    }
    // Memorises copies of the spells (in order) at a wizard or priest level index; all ready.
    static void Memorize(CGameSprite& creature, uint16_t book, int level, std::vector<const char*> spells) {
        // The level here counts from 0, while SorcererSpellCount and ShamanSpellCount count from
        // 1: index 2 is spell level 3. The tests below use both forms side by side.
        auto& list = creature.m_memorizedSpells[CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level))];
        for (const char* name : spells) {
            // The entry is zeroed because memcpy copies the name without its terminator. Names
            // have to fit m_spellId, as their length is not checked here.
            auto* entry = new CCreatureFileMemorizedSpell{};
            std::memcpy(entry->m_spellId, name, std::strlen(name));
            entry->m_flags = 0x1;
            list.AddTail(entry);
        }
    }
    // The ready bit of each entry of the level, in list order.
    static std::vector<int> Ready(CGameSprite& creature, uint16_t book, int level) {
        std::vector<int> ready;
        auto& list = creature.m_memorizedSpells[CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level))];
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            ready.push_back(static_cast<int>(list.GetNext(pos)->m_flags & 0x1));
        return ready;
    }
    static constexpr uint16_t PRIEST_BOOK = 0;
    static constexpr uint16_t MAGE_BOOK = 1;
};

} // namespace

TEST_F(CreatureControl, OrdersFollowPresenceSideAndEveryStateThatTakesTheWillAway) {
    struct Case {
        const char* what;
        uint32_t state;
        uint8_t enemyAlly;
        int moraleFailure;
        int berserkActive;
        int activeAI;
        int unselectable;
        int expected;
    };
    // Each row departs from the first in what its name says and nothing else, so a failing row
    // points at its cause. 30 and 31 lie on either side of the good side's edge. The charm flag
    // 0x2000 bars orders by itself, and the sides EA_CHARMED and EA_CONTROLED lift that bar.
    const Case cases[] = {
        {"a free party-side creature", 0, 2, 0, 0, 1, 0, 1},
        {"the highest good side", 0, 30, 0, 0, 1, 0, 1},
        {"beyond the good side", 0, 31, 0, 0, 1, 0, 0},
        {"AI off", 0, 2, 0, 0, 0, 0, 0},
        {"dead", 0x800, 2, 0, 0, 1, 0, 0},
        {"unselectable for a while", 0, 2, 0, 0, 1, 5, 0},
        {"panicking", 0x4, 2, 0, 0, 1, 0, 0},
        {"stunned", 0x8, 2, 0, 0, 1, 0, 0},
        {"helpless", 0x20, 2, 0, 0, 1, 0, 0},
        {"frozen", 0x40, 2, 0, 0, 1, 0, 0},
        {"petrified", 0x80, 2, 0, 0, 1, 0, 0},
        {"a morale failure running", 0, 2, 1, 0, 1, 0, 0},
        {"berserk, not active", 0x2, 2, 0, 0, 1, 0, 1},
        {"berserk and active", 0x2, 2, 0, 1, 1, 0, 0},
        {"asleep", 0x1, 2, 0, 0, 1, 0, 0},
        {"charmed by the player", 0x2000, CAIObjectType::EA_CHARMED, 0, 0, 1, 0, 1},
        {"controlled by the player", 0x2000, CAIObjectType::EA_CONTROLED, 0, 0, 1, 0, 1},
        {"charmed by someone else", 0x2000, 2, 0, 0, 1, 0, 0},
        {"feeble-minded", 0x100000, 2, 0, 0, 1, 0, 0},
        {"confused", 0x80000000u, 2, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        CGameSprite* creature = Creature(CPoint(10, 10), c.enemyAlly);
        creature->m_derivedStats.SetGeneralState(c.state);
        creature->m_bMoraleFailure = c.moraleFailure;
        creature->m_bMoraleBerserk = c.berserkActive;
        creature->m_activeAI = c.activeAI;
        creature->m_nUnselectableCountdown = c.unselectable;
        EXPECT_EQ(creature->Orderable(0), c.expected) << c.what;
        EXPECT_EQ(creature->Orderable(1), c.expected) << c.what;
    }
}

TEST_F(CreatureControl, AnotherPlayersMemberTakesOrdersOnlyWhereRemoteControlIsAllowed) {
    OpenSession(true);
    CGameSprite* theirs = Good();
    theirs->m_remotePlayerID = CLIENT_PLAYER;
    CGameSprite* ours = Good(CPoint(20, 20));
    ours->m_remotePlayerID = HOST_PLAYER;
    EXPECT_EQ(theirs->Orderable(0), 0);
    EXPECT_EQ(theirs->Orderable(1), 1);
    EXPECT_EQ(ours->Orderable(0), 1);
    // The state tests still hold for the remote variant.
    theirs->m_derivedStats.SetGeneralState(0x1);
    EXPECT_EQ(theirs->Orderable(1), 0);
    // An imprisoned creature fails before the ownership test.
    ours->m_activeImprisonment = 0;
    // Zero is the barring value of m_activeImprisonment. The creature took orders a moment ago, so
    // that change alone turns the answer.
    EXPECT_EQ(ours->Orderable(0), 0);
}

TEST_F(CreatureControl, InATimeStopOnlyTheCasterAndTheImmuneTakeOrders) {
    CGameSprite* caster = Good();
    CGameSprite* bystander = Good(CPoint(20, 20));
    CGameSprite* immune = Good(CPoint(30, 30));
    immune->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_IMMUNETOTIMESTOP, 1);
    // The caster is recognised by its identifier and the immune one by its derived statistic.
    // Setting the count back to 0 frees the bystander although the caster's identifier is still
    // stored, so the count decides whether time stands still.
    m_game->m_nTimeStop = 10;
    m_game->m_timeStopCasterId = caster->m_id;
    EXPECT_EQ(caster->Orderable(0), 1);
    EXPECT_EQ(bystander->Orderable(0), 0);
    EXPECT_EQ(immune->Orderable(0), 1);
    m_game->m_nTimeStop = 0;
    EXPECT_EQ(bystander->Orderable(0), 1);
}

TEST_F(CreatureControl, TheStatesInForceDecideDuringARebuild) {
    CGameSprite* creature = Good();
    // Two copies of the statistics exist: with m_derivedStatsReady at 0 the checks read
    // m_tempStats, which holds the panic here, and with 1 they read m_derivedStats, which is
    // untouched. Reading the wrong copy would flip both answers.
    creature->m_tempStats.SetGeneralState(0x4);
    creature->m_derivedStatsReady = 0;
    EXPECT_EQ(creature->Orderable(0), 0) << "the copy from before the rebuild is in force";
    EXPECT_EQ(creature->OutOfControl(), 1);
    creature->m_derivedStatsReady = 1;
    EXPECT_EQ(creature->Orderable(0), 1);
    EXPECT_EQ(creature->OutOfControl(), 0);
}

TEST_F(CreatureControl, OutOfControlWhenConfusedPanickingOrActivelyBerserk) {
    struct Case {
        uint32_t state;
        int berserkActive;
        int expected;
    };
    // Berserk needs both halves: the state 0x2 without the flag gives 0, and so does the flag
    // without the state in the first and last rows. Confusion and panic each suffice alone, and a
    // charm does not count as being out of control.
    const Case cases[] = {{0, 1, 0},   {0x80000000u, 0, 1}, {0x4, 0, 1},   {0x2, 0, 0},
                          {0x2, 1, 1}, {0x2 | 0x4, 0, 1},   {0x2000, 1, 0}};
    for (const Case& c : cases) {
        CGameSprite creature;
        creature.m_derivedStats.SetGeneralState(c.state);
        creature.m_bMoraleBerserk = c.berserkActive;
        EXPECT_EQ(creature.OutOfControl(), c.expected) << std::hex << c.state << " " << c.berserkActive;
    }
}

TEST_F(CreatureControl, KitsAsMaskAndIdentifierFromTheKitListColumns) {
    struct Case {
        uint32_t kit;
        uint32_t mask;
        uint32_t ids;
    };
    // Bit 0x4000 marks a row number in the lower bits. For 0x4001 row 1 gives the mask 0x00200000
    // from UNUSABLE and 0x4001 from KITIDS, which becomes 0x1 without the bit. 0x4000 itself is
    // returned as it is, not as the 0x0 of row 0.
    const Case cases[] = {
        {0x40, 0x40, 0x40},       // a kit flag is itself
        {0x4000, 0x4000, 0x4000}, // no kit
        {0x4001, 0x200000, 0x1},  // the identifier loses its row bit
        {0x4003, 0x40, 0x23},     // row 3, hexadecimal
        {0x4002, 0, 0},           // unreadable cells read 0
        {0x4009, 0x11, 0x11},     // past the rows: the default value
        {0x80000000u, 0x80000000u, 0x80000000u},
    };
    for (const Case& c : cases) {
        CGameSprite creature;
        creature.m_baseStats.SetKit(c.kit);
        EXPECT_EQ(static_cast<uint32_t>(creature.GetKitMask()), c.mask) << std::hex << c.kit;
        EXPECT_EQ(static_cast<uint32_t>(creature.GetKitIDS()), c.ids) << std::hex << c.kit;
    }
}

TEST_F(CreatureControl, ThePersonalSpaceOverrideReplacesTheAnimationsOnlyWhileItsFlagIsSet) {
    CGameSprite* creature = Creature(CPoint(10, 10), PC, Looks{8, 0, 5, CGameObject::LIST_FRONT});
    EXPECT_EQ(creature->GetPersonalSpace(), 5);
    creature->m_animation.m_overridePersonalSpace = 1;
    EXPECT_EQ(creature->GetPersonalSpace(), 5) << "no flag, no override";
    creature->m_animation.m_overrideFlags = CGameAnimation::OVERRIDE_PERSONAL_SPACE;
    EXPECT_EQ(creature->GetPersonalSpace(), 1);
    // Every flag but the right one is set, so an override of another property must not bring this
    // one in.
    creature->m_animation.m_overrideFlags = ~CGameAnimation::OVERRIDE_PERSONAL_SPACE;
    EXPECT_EQ(creature->GetPersonalSpace(), 5);

    CGameAnimation none;
    EXPECT_EQ(none.GetPersonalSpace(), CGameAnimation::DEFAULT_PERSONAL_SPACE);
}

TEST_F(CreatureControl, TheWalkingStepAimsAtThePathPointAtThePaceInForce) {
    struct Case {
        CPoint from;
        CPoint to;
        uint8_t pace;
        int32_t x;
        int32_t y;
    };
    // Steps are in 1/1024 of a pixel, and vertical distances are first scaled by 4 / 3. In the
    // straight rows the number of steps is rounded: 60 / 9 gives 7 and 60 * 1024 / 7 = 8777, while
    // 40 / 9 gives 4 and 10240. The diagonal row divides by the distance instead: 30 * 1024 * 5 /
    // 61 = 2518 across and 53 * 1024 * 5 / 61 = 4448 down.
    const Case cases[] = {
        {{100, 100}, {160, 100}, 4, 4096, 0},                                // 4 pixels a tick: 4 << 10 across
        {{100, 100}, {160, 100}, 9, 8777, 0},                                // 60 pixels in 7 whole steps
        {{0, 0}, {0, 30}, 4, 0, 4096},                                       // 30 down is 40 on the ground
        {{0, 0}, {0, 30}, 9, 0, 10240},                                      // 40 in 4 steps
        {{100, 0}, {90, 0}, 9, -10240, 0},                                   // nearer than one step: one step
        {{100, 0}, {90, 0}, 12, -10240, 0},   {{50, 50}, {50, 50}, 9, 0, 0}, // on the point
        {{0, 0}, {30, 40}, 5, 2518, 4448}, // d = sqrt(25600 / 9 + 900) = 61; 40 down is 53 fine
    };
    for (const Case& c : cases) {
        CGameSprite creature;
        creature.m_animation = new CTestAnimation(c.pace, 0, 3, CGameObject::LIST_FRONT);
        creature.m_pos = c.from;
        creature.m_posDest = c.to;
        // Values that no row expects, so the row already on its point shows that both steps are
        // written as 0 and not left alone.
        creature.m_vExactX = 99;
        creature.m_vExactY = 99;
        creature.ComputeWalkingStep();
        EXPECT_EQ(creature.m_vExactX, c.x) << c.to.x << "," << c.to.y << " at " << int(c.pace);
        EXPECT_EQ(creature.m_vExactY, c.y) << c.to.x << "," << c.to.y << " at " << int(c.pace);
    }
}

TEST_F(CreatureControl, AMemberWalkingIntoACutSceneKeepsItsPointAtTheCutScenePaceAndGetsItsPaceBack) {
    CGameSprite* member = Creature(CPoint(10, 10), PC, Looks{4, 0, 3, CGameObject::LIST_FRONT});
    JoinParty(member);
    member->m_pos = CPoint(100, 100);
    member->m_posDest = CPoint(160, 100);
    member->ComputeWalkingStep();
    ASSERT_EQ(member->m_vExactX, 4096);

    // The step of 4096 from before is for pace 4. At the cut scene's pace the same 60 pixels take
    // 7 steps of 8777, as in the pace 9 row of the previous test, so the step has to be computed
    // anew when the pace changes.
    m_game->m_cGameSave.m_inputMode = CGameSprite::INPUT_MODE_CUTSCENE_DESTRUCTION;
    member->CheckMoveForCutScenes();
    EXPECT_EQ(member->m_animation->GetMoveScale(), CGameSprite::CUTSCENE_MOVE_SCALE);
    EXPECT_EQ(member->m_posDest, CPoint(160, 100));
    EXPECT_EQ(member->m_vExactX, 8777) << "the step follows the new pace";
    EXPECT_EQ(member->m_bCutSceneSpeed, 1);

    // An effect slows it during the cut scene: the pace is held.
    member->m_animation->SetMoveScale(2);
    member->CheckMoveForCutScenes();
    EXPECT_EQ(member->m_animation->GetMoveScale(), CGameSprite::CUTSCENE_MOVE_SCALE);
    EXPECT_EQ(member->m_vExactX, 8777);

    // Cleared so that the end of the cut scene can be seen to set it. The pace returns to the 4
    // kept from before and not to the 2 an effect set meanwhile, which is why the effects have to
    // be applied again.
    member->m_bEffectsChanged = 0;
    m_game->m_cGameSave.m_inputMode = 0;
    member->CheckMoveForCutScenes();
    EXPECT_EQ(member->m_animation->GetMoveScale(), 4);
    EXPECT_EQ(member->m_vExactX, 4096);
    EXPECT_EQ(member->m_bCutSceneSpeed, 0);
    EXPECT_EQ(member->m_bEffectsChanged, 1) << "speed effects are applied again";

    member->m_bEffectsChanged = 0;
    member->CheckMoveForCutScenes();
    EXPECT_EQ(member->m_bEffectsChanged, 0) << "only once after the cut scene";
}

TEST_F(CreatureControl, OthersWalkACutSceneAtTheirDefaultPace) {
    m_game->m_cGameSave.m_inputMode = CGameSprite::INPUT_MODE_CUTSCENE_DESTRUCTION;
    // Outside the party the default pace of the animation counts, here 3 in place of the slowed 1.
    // A creature whose default is 0 could not walk at all, so it gets the cut scene's pace.
    // Afterwards the saved 1 returns, not the default.
    CGameSprite* slow = Creature(CPoint(10, 10), NEUTRAL, Looks{3, 0, 3, CGameObject::LIST_FRONT});
    slow->m_animation->SetMoveScale(1); // slowed by an effect
    slow->CheckMoveForCutScenes();
    EXPECT_EQ(slow->m_animation->GetMoveScale(), 3);
    CGameSprite* still = Creature(CPoint(20, 20), NEUTRAL, Looks{0, 0, 3, CGameObject::LIST_FRONT});
    still->CheckMoveForCutScenes();
    EXPECT_EQ(still->m_animation->GetMoveScale(), CGameSprite::CUTSCENE_MOVE_SCALE);
    m_game->m_cGameSave.m_inputMode = 0;
    slow->CheckMoveForCutScenes();
    EXPECT_EQ(slow->m_animation->GetMoveScale(), 1) << "the pace from before comes back";
}

TEST_F(CreatureControl, EscapingConversingOrUninterruptibleCreaturesNeverHoldForAConversation) {
    struct Case {
        int16_t current;
        int16_t announced;
        int expected;
    };
    // The action being run and the one announced are looked at separately, and 0 stands for none
    // announced. 293 makes the difference visible: as the running action it lets the creature
    // hold, as the announced one it does not.
    const Case cases[] = {
        {CAIAction::NO_ACTION, 0, 1},
        {CAIAction::ESCAPEAREA, 0, 0},
        {0, CAIAction::ESCAPEAREADESTROY, 0},
        {CAIAction::DIALOGUE, 0, 0},
        {CAIAction::STARTDIALOGNONAME, 0, 0},
        {265, 0, 0},
        {0, 267, 0},
        {293, 0, 1}, // only announced from another machine
        {0, 293, 0},
        {0, 294, 0},
        {CAIAction::MOVETOPOINTNOINTERRUPT, 0, 0},
        {0, CAIAction::MOVETOOBJECTNOINTERRUPT, 0},
        {CAIAction::ATTACK, 0, 1},
    };
    for (const Case& c : cases) {
        CGameSprite* creature = Good();
        creature->m_curAction = Action(c.current);
        creature->m_nAnnouncedActionId = c.announced;
        creature->m_nDialogWait = 40;
        EXPECT_EQ(creature->CheckDialogWait(), c.expected) << c.current << " " << c.announced;
        // A refusal also ends a wait already begun: the 40 drops to 0. A creature that may hold
        // keeps its 40, since the check itself does not count down.
        EXPECT_EQ(creature->m_nDialogWait, c.expected == 1 ? 40 : 0) << c.current << " " << c.announced;
    }

    CGameSprite* escaping = Good();
    escaping->m_bEscapingArea = 1;
    escaping->m_nDialogWait = 40;
    EXPECT_EQ(escaping->CheckDialogWait(), 0);
    EXPECT_EQ(escaping->m_nDialogWait, 0);
}

TEST_F(CreatureControl, WithoutSpecialStatesOnlyACreatureInAConversationHolds) {
    CGameSprite* creature = Good();
    creature->m_activeAI = 0;
    creature->m_nDialogWait = 40;
    EXPECT_EQ(creature->CheckDialogWait(), 0);
    EXPECT_EQ(creature->m_nDialogWait, 0);
    // The refused check took the wait to 0, so it is filled again before the second try. Being in
    // a conversation then outweighs the barred special states.
    creature->m_bInDialog = 1;
    creature->m_nDialogWait = 40;
    EXPECT_EQ(creature->CheckDialogWait(), 1);
    EXPECT_EQ(creature->m_nDialogWait, 40);
}

TEST_F(CreatureControl, TheSecondBerserkStageComesOnTheSlotAndLastsFromNow) {
    m_game->m_worldTimer.m_gameTime = 5000;
    CGameSprite* creature = Good();
    creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_BERSERKSTAGE1, 1);

    OnSlot(*creature, false);
    creature->CheckForBerserkStage2();
    EXPECT_TRUE(Timed(*creature, CGameSprite::OPCODE_BERSERK_STAGE2).empty()) << "only on its slot";

    OnSlot(*creature, true);
    creature->CheckForBerserkStage2();
    const std::vector<CGameEffect*> added = Timed(*creature, CGameSprite::OPCODE_BERSERK_STAGE2);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->m_param2, 1);
    EXPECT_EQ(added[0]->m_timing, CGameEffect::EFFECTTYPE_EXPIRE);
    // An expiring effect ends at the world time in its duration: 45 would be long past.
    EXPECT_EQ(added[0]->m_duration, 5045);
    EXPECT_GT(static_cast<uint32_t>(added[0]->m_duration), m_game->m_worldTimer.m_gameTime);

    // The counter still stands on the slot, so a second effect is held back by the stage already
    // reached and not by the timing. The calm creature below is on its slot as well but lacks the
    // first stage.
    creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_BERSERKSTAGE2, 1);
    creature->CheckForBerserkStage2();
    EXPECT_EQ(Timed(*creature, CGameSprite::OPCODE_BERSERK_STAGE2).size(), 1u) << "not again in the second stage";

    CGameSprite* calm = Good(CPoint(20, 20));
    OnSlot(*calm, true);
    calm->CheckForBerserkStage2();
    EXPECT_TRUE(Timed(*calm, CGameSprite::OPCODE_BERSERK_STAGE2).empty());
}

TEST_F(CreatureControl, BerserkIsActiveInTheSecondStageOrWhileAnEnemyIsInSight) {
    CGameSprite* berserker = Good();
    berserker->m_visualRange = 14;
    OnSlot(*berserker, false);
    berserker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_BERSERKSTAGE2, 1);
    berserker->CheckBerserkActive();
    EXPECT_EQ(berserker->m_bMoraleBerserk, 1) << "the second stage at once, off the slot";

    berserker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_BERSERKSTAGE2, 0);
    // The second stage is gone, yet the flag stays at 1: looking for enemies waits for the slot,
    // so the answer may be out of date for up to a period.
    berserker->CheckBerserkActive();
    EXPECT_EQ(berserker->m_bMoraleBerserk, 1) << "off the slot the flag keeps its value";
    OnSlot(*berserker, true);
    berserker->CheckBerserkActive();
    EXPECT_EQ(berserker->m_bMoraleBerserk, 0) << "no enemy near";

    CGameSprite* enemy = Creature(CPoint(14, 10), ENEMY);
    berserker->CheckBerserkActive();
    EXPECT_EQ(berserker->m_bMoraleBerserk, 1) << "an enemy in sight";

    enemy->m_derivedStats.SetGeneralState(CGameSprite::STATE_DEAD);
    enemy->m_generalState = CGameSprite::STATE_DEAD;
    berserker->CheckBerserkActive();
    EXPECT_EQ(berserker->m_bMoraleBerserk, 0) << "the dead are no enemies";

    berserker->m_bMoraleBerserk = 1;
    berserker->m_activeAI = 0;
    // Being off the slot kept the flag at 1 before. Here it is cleared all the same, so a creature
    // barred from special states does not wait for its slot to calm down.
    OnSlot(*berserker, false);
    berserker->CheckBerserkActive();
    EXPECT_EQ(berserker->m_bMoraleBerserk, 0) << "special states barred";

    CGameSprite nowhere;
    nowhere.m_bMoraleBerserk = 1;
    nowhere.CheckBerserkActive();
    EXPECT_EQ(nowhere.m_bMoraleBerserk, 0) << "no area";
}

TEST_F(CreatureControl, AHeldMasterIsBoundWhileItsPuppetLivesAndABlowEndsThePuppet) {
    CGameSprite* master = Good();
    CGameSprite* puppet = Good(CPoint(20, 20));
    puppet->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID, master->m_id);
    puppet->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERTYPE, CGameSprite::PUPPET_MASTER_HELD);

    // The tie is stored on the puppet, but the check writes into the master's statistics: the
    // type, the puppet's identifier, the held value and the helpless state. The check is repeated
    // while the puppet lives, so a second run must leave one icon and not two.
    puppet->CheckPuppetMaster();
    const CDerivedStats& held = master->m_derivedStats;
    EXPECT_EQ(held.GetAtOffset(CDerivedStats::OFFSET_PUPPETTYPE), CGameSprite::PUPPET_MASTER_HELD);
    EXPECT_EQ(held.GetAtOffset(CDerivedStats::OFFSET_PUPPETID), puppet->m_id);
    EXPECT_EQ(held.GetAtOffset(CDerivedStats::OFFSET_HELD), 1);
    EXPECT_NE(held.GetGeneralState() & CGameSprite::STATE_HELPLESS, 0u);
    EXPECT_TRUE(master->IsOnPortraitIconList(CGameSprite::PORTRAIT_ICON_PUPPET_HELD));
    EXPECT_EQ(puppet->m_bRemoveSelf, 0);
    puppet->CheckPuppetMaster();
    EXPECT_EQ(master->m_portraitIcons.size(), 1u) << "the icon shows once";

    // The master is hit: the next rebuild frees it and the puppet goes.
    master->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_HELD, 0);
    master->m_derivedStats.SetGeneralState(0);
    master->m_bDisturbed = 1;
    master->m_bEffectsChanged = 0;
    // The rebuild was imitated by hand: the held value and the helpless state are gone and
    // m_bDisturbed is set. This check must then remove the puppet and ask for the master's effects
    // again, without binding the master anew.
    puppet->CheckPuppetMaster();
    EXPECT_EQ(puppet->m_bRemoveSelf, 1);
    EXPECT_EQ(master->m_bEffectsChanged, 1);
    EXPECT_EQ(master->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_HELD), 0) << "not held again";
}

TEST_F(CreatureControl, ADeadPuppetFreesItsMasterAndAHidingMasterTurnsInvisibleOnce) {
    CGameSprite* master = Good();
    CGameSprite* puppet = Good(CPoint(20, 20));
    puppet->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID, master->m_id);
    puppet->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERTYPE, CGameSprite::PUPPET_MASTER_HIDDEN);

    // The queue is emptied so that each image message counted comes from the checks below. One is
    // sent when the master turns invisible, none on a repeat while the image is shown, and one
    // more after another overlay.
    DropMessages();
    puppet->CheckPuppetMaster();
    EXPECT_NE(master->m_derivedStats.GetGeneralState() & CGameSprite::STATE_IMPROVED_INVISIBLE, 0u);
    EXPECT_EQ(master->m_bInvisibilityShown, 1);
    std::vector<CMessageVisualEffect*> shown = Queued<CMessageVisualEffect>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->m_targetId, master->m_id);
    EXPECT_EQ(shown[0]->m_kind, CMessageVisualEffect::KIND_IMAGE);
    EXPECT_EQ(shown[0]->m_value, 1);
    puppet->CheckPuppetMaster();
    EXPECT_EQ(Queued<CMessageVisualEffect>().size(), 1u) << "shown already";
    master->m_bOverlayChanged = 1;
    puppet->CheckPuppetMaster();
    EXPECT_EQ(Queued<CMessageVisualEffect>().size(), 2u) << "another overlay hid it";

    puppet->m_derivedStats.SetGeneralState(CGameSprite::STATE_DEAD);
    master->m_bEffectsChanged = 0;
    puppet->CheckPuppetMaster();
    EXPECT_EQ(master->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_PUPPETTYPE), 0);
    EXPECT_EQ(puppet->m_bRemoveSelf, 1);
    EXPECT_EQ(master->m_bEffectsChanged, 1);

    // Without a master that resolves to a creature nothing happens.
    CGameSprite* orphan = Good(CPoint(30, 30));
    // -1 names nobody, and the second identifier agrees with the master's in its lower 16 bits but
    // not above them, so a lookup that ignored the upper part would find the wrong creature. The
    // orphan is dead, which would remove it if a master were found.
    for (int32_t masterId : {-1, master->m_id + 0x10000}) {
        orphan->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID, masterId);
        orphan->m_derivedStats.SetGeneralState(CGameSprite::STATE_DEAD);
        orphan->CheckPuppetMaster();
        EXPECT_EQ(orphan->m_bRemoveSelf, 0) << masterId;
    }
}

TEST_F(CreatureControl, AWizardKeepsEntriesBeyondItsCapacityButCannotCastThem) {
    CGameSprite creature;
    creature.m_typeAI.m_class = 1; // mage
    Memorize(creature, MAGE_BOOK, 2, {"SPWI301", "SPWI302", "SPWI303", "SPWI304"});
    Memorize(creature, PRIEST_BOOK, 0, {"SPPR101", "SPPR102"});
    // Priest levels come first in m_memorization and wizard levels follow, so the wizard's index 2
    // lies at MEMORIZATION_PRIEST_LEVELS + 2, and index 0 is the first priest level.
    creature.m_derivedStats.m_memorization[CDerivedStats::MEMORIZATION_PRIEST_LEVELS + 2].m_count = 4;
    creature.m_derivedStats.m_memorization[0].m_count = 1;
    ASSERT_EQ(creature.GetMageCapacity(2), 4);

    creature.CheckSpellLoss();
    EXPECT_EQ(Ready(creature, MAGE_BOOK, 2), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(Ready(creature, PRIEST_BOOK, 0), (std::vector<int>{1, 0})) << "priest levels too";

    creature.m_derivedStats.m_memorization[CDerivedStats::MEMORIZATION_PRIEST_LEVELS + 2].m_count = 2;
    // With 2 places for 4 entries the first two in list order stay ready and the others lose the
    // bit. The list keeps its 4 entries, so what was memorised is not forgotten.
    creature.CheckSpellLoss();
    EXPECT_EQ(Ready(creature, MAGE_BOOK, 2), (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ(creature.m_memorizedSpells[CGameSprite::SpellLevelIndex(MAGE_BOOK, 2)].GetCount(), 4);

    // The capacity comes from the memorization records with each rebuild.
    CCreatureFileMemorizedSpellLevel record{};
    record.m_count = 3;
    creature.m_memorization[CGameSprite::SpellLevelIndex(MAGE_BOOK, 2)] = new CCreatureFileMemorizedSpellLevel(record);
    creature.m_bEffectsChanged = 1;
    // m_bEffectsChanged asks for the rebuild, which replaces the 2 written by hand with the 3 of
    // the record. Level index 3 has no record and ends at 0.
    creature.ProcessEffectList(0);
    EXPECT_EQ(creature.GetMageCapacity(2), 3);
    EXPECT_EQ(creature.GetMageCapacity(3), 0) << "a missing record holds nothing";
}

TEST_F(CreatureControl, ASpontaneousCasterLosesOneCastingOfEachSpellPerPassUntilItFits) {
    struct Case {
        uint8_t classId;
        uint16_t book;
    };
    for (const Case& c : {Case{CAIObjectType::C_SORCERER, MAGE_BOOK}, Case{CAIObjectType::C_SHAMAN, PRIEST_BOOK}}) {
        CGameSprite creature;
        creature.m_typeAI.m_class = c.classId;
        // Three castings of each spell stand against a capacity of 1. A pass clears the first
        // ready copy of each spell, so the counts go from 3 to 2 and then to 1, and a third pass
        // changes nothing. SPELLA loses entries 0 and 2, SPELLB entries 1 and 3.
        Memorize(creature, c.book, 1, {"SPELLA", "SPELLB", "SPELLA", "SPELLB", "SPELLA", "SPELLB"});
        const int record = c.book == MAGE_BOOK ? CDerivedStats::MEMORIZATION_PRIEST_LEVELS + 1 : 1;
        creature.m_derivedStats.m_memorization[record].m_count = 1;
        const auto count = [&] {
            return c.book == MAGE_BOOK ? creature.SorcererSpellCount(2, CResRef())
                                       : creature.ShamanSpellCount(2, CResRef());
        };
        ASSERT_EQ(count(), 3);
        creature.CheckSpellLoss();
        EXPECT_EQ(Ready(creature, c.book, 1), (std::vector<int>{0, 0, 1, 1, 1, 1})) << int(c.classId);
        creature.CheckSpellLoss();
        EXPECT_EQ(count(), 1);
        creature.CheckSpellLoss();
        EXPECT_EQ(count(), 1) << "it fits now";
        EXPECT_EQ(Ready(creature, c.book, 1), (std::vector<int>{0, 0, 0, 0, 1, 1}));
    }
}

TEST_F(CreatureControl, SpontaneousCastingsAreCountedAndSpentBySpellName) {
    CGameSprite creature;
    Memorize(creature, MAGE_BOOK, 2, {"SPELLA", "SPELLB", "SPELLA", "SPELLB", "SPELLB"});
    // With the first copy spent, the first castable entry is a SPELLB, of which 3 are ready, while
    // SPELLA is down to 1.
    creature.m_memorizedSpells[CGameSprite::SpellLevelIndex(MAGE_BOOK, 2)].GetHead()->m_flags = 0;
    // The first castable entry names the spell counted.
    EXPECT_EQ(creature.SorcererSpellCount(3, CResRef()), 3);
    EXPECT_EQ(creature.SorcererSpellCount(3, CResRef("SPELLA")), 1);
    EXPECT_EQ(creature.SorcererSpellCount(3, CResRef("SPELLC")), 0);
    EXPECT_EQ(creature.SorcererSpellCount(0, CResRef()), 0) << "no level 0";
    EXPECT_EQ(creature.SorcererSpellCount(10, CResRef()), 0) << "no level 10";

    // The caster already spent its copy of SPELLB; every other spell loses one.
    creature.SorcererSpellDecrement(3, CResRef("SPELLB"), 1);
    // SPELLB was left out, so the one ready SPELLA, at entry 2, is cleared. The next call leaves
    // nothing out: SPELLB loses entry 1, and SPELLA has no copy left to lose.
    EXPECT_EQ(Ready(creature, MAGE_BOOK, 2), (std::vector<int>{0, 1, 0, 1, 1}));
    creature.SorcererSpellDecrement(3, CResRef(), 0);
    EXPECT_EQ(Ready(creature, MAGE_BOOK, 2), (std::vector<int>{0, 0, 0, 1, 1}));
    // Entries are counted from 0 along the list, so 4 is the last of the five. A place past the
    // end or a level past the book gives null instead of reading beyond it.
    EXPECT_EQ(creature.GetMemorizedSpellMage(2, 4),
              creature.m_memorizedSpells[CGameSprite::SpellLevelIndex(MAGE_BOOK, 2)].GetTail());
    EXPECT_EQ(creature.GetMemorizedSpellMage(2, 5), nullptr);
    EXPECT_EQ(creature.GetMemorizedSpellMage(9, 0), nullptr);
    EXPECT_EQ(creature.GetMemorizedSpellPriest(7, 0), nullptr);
}

// A spent casting shows on the quick spell buttons: each spell that loses a copy counts one use
// less there, and a button of another spell or of an item keeps its count.
TEST_F(CreatureControl, SpendingCastingsLowersTheQuickSpellButtonsOfTheSpellsSpent) {
    CGameSprite creature;
    creature.m_bGlobal = 1; // quick rows are kept for creatures the game keeps
    Memorize(creature, MAGE_BOOK, 2, {"SPELLA", "SPELLB", "SPELLA"});
    const auto button = [](int16_t type, const char* name, int16_t count) {
        CButtonData data;
        data.m_abilityId.m_type = type;
        data.m_abilityId.m_res = CResRef(name);
        data.m_count = count;
        return data;
    };
    creature.m_quickSpellButtons[0] = button(CAbilityId::TYPE_SPELL, "SPELLA", 2);
    creature.m_quickSpellButtons[1] = button(CAbilityId::TYPE_SPELL, "SPELLB", 1);
    creature.m_quickSpellButtons[2] = button(CAbilityId::TYPE_SPELL, "SPELLC", 4);
    creature.m_quickItemButtons[0] = button(CAbilityId::TYPE_ITEM, "SPELLA", 3);

    // One copy of each spell at the level is spent: SPELLA drops from 2 to 1 and SPELLB from 1 to
    // 0. The buttons follow the spells that lost a copy, matched by type as well as by name.
    creature.SorcererSpellDecrement(3, CResRef(), 0);
    EXPECT_EQ(creature.m_quickSpellButtons[0].m_count, 1);
    EXPECT_EQ(creature.m_quickSpellButtons[1].m_count, 0);
    EXPECT_EQ(creature.m_quickSpellButtons[2].m_count, 4) << "not a spell of the level";
    EXPECT_EQ(creature.m_quickItemButtons[0].m_count, 3) << "an item of the same name";

    creature.SorcererSpellDecrement(3, CResRef("SPELLA"), 1);
    EXPECT_EQ(creature.m_quickSpellButtons[0].m_count, 1) << "the skipped spell is not spent";
    EXPECT_EQ(creature.m_quickSpellButtons[1].m_count, 0) << "nothing castable was left of it";
}

TEST_F(CreatureControl, TheDriverBindsAMasterAndHoldsTheCutScenePaceEvenWhereAnotherMachineRunsThePuppet) {
    OpenSession(true);
    CGameSprite* master = Good();
    CGameSprite* puppet = Good(CPoint(20, 20));
    JoinParty(puppet);
    puppet->m_remotePlayerID = CLIENT_PLAYER;
    puppet->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID, master->m_id);
    puppet->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERTYPE, CGameSprite::PUPPET_MASTER_HELD);
    m_game->m_cGameSave.m_inputMode = CGameSprite::INPUT_MODE_CUTSCENE_DESTRUCTION;
    puppet->ProcessAI();
    EXPECT_EQ(master->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_PUPPETID), puppet->m_id);
    EXPECT_EQ(master->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_HELD), 1);
    EXPECT_EQ(puppet->m_animation->GetMoveScale(), CGameSprite::CUTSCENE_MOVE_SCALE);
}

TEST_F(CreatureControl, TheDriverEndsTheDialoguePauseOfAnEscapingCreature) {
    CGameSprite* holding = Good();
    CGameSprite* escaping = Good(CPoint(20, 20));
    for (CGameSprite* creature : {holding, escaping}) {
        creature->m_nDialogWait = 40;
        creature->m_dialogInterrupt = 1;
    }
    escaping->m_curAction = Action(CAIAction::ESCAPEAREA);
    // Both start at 40. The creature free to hold loses one in this update, and the escaping one
    // goes to 0 at once.
    holding->ProcessAI();
    escaping->ProcessAI();
    EXPECT_EQ(holding->m_nDialogWait, 39) << "a creature free to hold stands for the conversation";
    EXPECT_EQ(escaping->m_nDialogWait, 0);
}

TEST_F(CreatureControl, TheFullUpdateBringsTheSecondBerserkStageAndTheActiveFlagOnTheSlot) {
    m_game->m_worldTimer.m_gameTime = 700;
    CGameSprite* berserker = Good();
    berserker->m_visualRange = 14;
    Creature(CPoint(14, 10), ENEMY);
    berserker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_BERSERKSTAGE1, 1);
    // The clock step advances the counter onto the slot before the checks.
    OnSlot(*berserker, true);
    // ProcessAI adds one before the checks run, so starting one short lands exactly on the slot:
    // 306 becomes 307 for a slot of 7.
    --berserker->m_nAIUpdateCount;
    berserker->ProcessAI();
    const std::vector<CGameEffect*> added = Timed(*berserker, CGameSprite::OPCODE_BERSERK_STAGE2);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->m_duration, 745);
    EXPECT_EQ(berserker->m_bMoraleBerserk, 1) << "an enemy in sight";
}

TEST_F(CreatureControl, APuppetOfAnotherPlayersMemberIsOfferedToThatPlayer) {
    OpenSession(true);
    CGameSprite* master = Good();
    JoinParty(master);
    // Place 0 of the party is tied to the master and its controller set to the client, which is
    // the player the offer has to reach.
    m_game->m_characterFixedOrder[0] = master->m_id;
    m_game->m_multiplayerSettings.m_characterControllers[0] = CLIENT_PLAYER;
    master->m_remotePlayerID = CLIENT_PLAYER;
    CGameSprite* puppet = Good(CPoint(20, 20));
    puppet->m_remotePlayerID = HOST_PLAYER;
    puppet->m_remoteObjectID = 0x00070011;
    puppet->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID, master->m_id);
    puppet->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERTYPE, CGameSprite::PUPPET_MASTER_HIDDEN);
    // What was sent so far, read afresh at every use.
    auto sent = [this]() -> const std::vector<CSentMessage>& { return SentMessages(); };
    ClearSentMessages();
    puppet->CheckPuppetMaster();
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].m_sPlayer, CString("client"));
    const std::vector<uint8_t> expected = {0xFF, 'O', 's', HOST_PLAYER, 0, 0, 0, 0x11, 0, 0x07, 0};
    EXPECT_EQ(sent()[0].m_data, expected);

    // A master this machine controls, or one outside the party, offers nothing.
    ClearSentMessages();
    master->m_remotePlayerID = HOST_PLAYER;
    // The controller table still names the client here, so the silence comes from m_remotePlayerID
    // alone.
    puppet->CheckPuppetMaster();
    EXPECT_TRUE(sent().empty());
    master->m_remotePlayerID = CLIENT_PLAYER;
    // The client owns the master again, so what differs from the call that made the offer is that
    // the master has left the party. Both the character count and the portrait entry are changed
    // for it.
    m_game->m_nCharacters = 0;
    m_game->m_characterPortraits[0] = -1;
    puppet->CheckPuppetMaster();
    EXPECT_TRUE(sent().empty());
    DropMessages();
}
