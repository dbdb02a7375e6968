/*
 * Drives a thief's hide, disarm, lock-picking and trap-finding actions with chosen die values and
 * checks what each leaves behind. The fixture gives the thief a skill and places the door, chest
 * or region; Act then runs the action, with the die as its last argument where one is rolled.
 * Results are read directly from the thief and the object, and also from the messages waiting in
 * the queue. That queue is shared by a whole test, so the tables of cases drop old messages before
 * the action they measure.
 */
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <vector>

#include "ThiefWorldTest.h"

namespace {

class Thieving : public CThiefWorldTest {
  protected:
    static constexpr int32_t EXPERIENCE_OPCODE = 104;
    void SetUp() override {
        CThiefWorldTest::SetUp();
        SetEdgedArea(120, 120);
        m_game->m_options.m_bNoDifficultyBasedXPBonus = 1;
    }
    // The experience the party was sent, summed.
    int32_t ExperienceSent() const {
        // Adds up what is in the queue now, whoever it is meant for, and leaves the messages
        // there. Call DropMessages before the measured action, and read the sum before another
        // action can add to it.
        int32_t sum = 0;
        for (const CMessageAddEffect* message : Queued<CMessageAddEffect>())
            if (message->m_effect->m_opcode == EXPERIENCE_OPCODE) sum += message->m_effect->m_param1;
        return sum;
    }
};

} // namespace

// Without a light map the spot counts as full light (50): the chance is half the skill. The
// luck-adjusted draw is the die modulo 100.
TEST_F(Thieving, HidingRollsAgainstTheLightAndAnEnemyInSightForbidsItButForOneKit) {
    struct Case {
        int die;
        bool enemy;
        uint32_t kit;
        bool hidden;
    };
    // Skill 100 at light 50 gives a chance of 50, which is compared with the die plus one: a die
    // of 49 counts as 50 and hides, a die of 50 counts as 51 and fails. The rows with an enemy use
    // a die of 10, which would pass on its own, so the sighting or the kit decides them.
    const Case cases[] = {
        {49, false, 0, true},     // chance 50 is not below 50
        {50, false, 0, false},    // 50 < 51
        {99, false, 0, false},    // 99 always fails
        {10, true, 0, false},     // an enemy sees the thief
        {10, true, 0x4021, true}, // the kit hides in sight
        {10, true, 0x22, false},
    };
    for (const Case& c : cases) {
        CGameSprite* thief = Thief(CPoint(30, 30), 100);
        JoinParty(thief);
        thief->m_baseStats.SetKit(c.kit);
        CGameSprite* enemy = c.enemy ? Member(CPoint(34, 30), ENEMY) : nullptr;
        DropMessages();
        EXPECT_EQ(Act(thief, CAIAction(CAIAction::HIDE, CPoint(0, 0), 0, 0), {c.die}), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(thief->m_nModalState, c.hidden ? CGameSprite::MODAL_STEALTH : CGameSprite::MODAL_NONE) << c.die;
        EXPECT_EQ(thief->m_bHiddenInShadows, c.hidden ? 1 : 0) << c.die;
        EXPECT_EQ(WasTold(thief, CGameSprite::FEEDBACK_HIDESUCCEEDED), c.hidden) << c.die;
        EXPECT_EQ(thief->m_nStealthGreyOut, c.hidden ? 0 : CGameSprite::STEALTH_GREYOUT) << c.die;
        const auto invisible = EffectsFor(thief->m_id, CGameSprite::OPCODE_INVISIBLE);
        ASSERT_EQ(invisible.size(), c.hidden ? 1u : 0u) << c.die;
        if (c.hidden) {
            EXPECT_EQ(invisible[0]->m_timing, CGameEffect::EFFECTTYPE_EXPIRE);
            // The end is an absolute game time, 300 units after now, not a length.
            EXPECT_EQ(invisible[0]->m_duration, static_cast<int32_t>(m_game->m_worldTimer.m_gameTime + 300));
            EXPECT_EQ(m_game->m_buttonArray.m_nActiveType, CGameSprite::BUTTON_STEALTH);
        }
        // An enemy left standing would be in sight of the next case's thief and forbid hiding
        // there.
        thief->RemoveFromArea();
        if (enemy != nullptr) enemy->RemoveFromArea();
    }
}

// Skill 100 and a die of 0 would pass the roll, as 50 is not below 1, so the failure comes from
// the class check. The first class is at level 1 and the second at level 5: the new class has not
// yet passed the old one.
TEST_F(Thieving, ADualClassedThiefWhoseOldClassIsNotUsableYetCannotHide) {
    CGameSprite* thief = Thief(CPoint(30, 30), 100);
    // A fighter/thief who came from the thief class (flag 0x40) and has not passed its level.
    for (CAIObjectType* type : {&thief->m_typeAI, &thief->m_liveTypeAI, &thief->m_startTypeAI})
        type->m_class = 9;
    thief->m_baseStats.m_flags |= 0x40;
    thief->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 1);
    thief->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL2, 5);
    Act(thief, CAIAction(CAIAction::HIDE, CPoint(0, 0), 0, 0), {0});
    EXPECT_EQ(thief->m_nModalState, CGameSprite::MODAL_NONE);
    EXPECT_TRUE(WasTold(thief, CGameSprite::FEEDBACK_HIDEFAILED));
}

// Trap skill 70 plus the die's last digit: 74 falls short of 100 by 26 and sets the trap off.
TEST_F(Thieving, AFailedDisarmFarShortSetsTheTrapOffWhichLeavesADoorOrChestUnlessItStaysArmed) {
    // The fields setOff and stillArmed are separate because a trap that fires may stay armed, as
    // with the reset flag or a region.
    struct Case {
        int kind; // 0 door, 1 chest, 2 region
        uint32_t flags;
        int die;
        bool setOff;
        bool stillArmed;
    };
    const Case cases[] = {
        {0, 0, 4, true, false}, {0, CGameDoor::FLAG_RESET_TRAP, 4, true, true},
        {0, 0, 5, false, true}, // short by 25: only fails
        {1, 0, 4, true, false}, {1, CGameContainer::FLAG_RESET_TRAP, 4, true, true},
        {2, 0, 4, true, true}, // a region's trap is never used up
    };
    for (const Case& c : cases) {
        CGameSprite* thief = Thief(CPoint(30, 30), 70);
        const CPoint near = Centre(CPoint(31, 30));
        CGameAIBase* object = nullptr;
        CAreaObjectTrap* trap = nullptr;
        // A door or chest that is set off reports being opened, a region being entered, so the
        // expected trigger depends on the kind.
        int16_t fired = CAITrigger::OPENED;
        if (c.kind == 0) {
            CGameDoor* door = Door(near, c.flags, 0, 100, true);
            object = door;
            trap = &door->m_trap;
        } else if (c.kind == 1) {
            CGameContainer* chest = Chest(near, c.flags, 0, 100, true);
            object = chest;
            trap = &chest->m_trap;
        } else {
            CGameTrigger* region = TrapRegion(CRect(near.x - 16, near.y - 12, near.x + 16, near.y + 12), 100);
            object = region;
            trap = &region->m_trap;
            fired = CAITrigger::ENTERED;
        }
        DropMessages();
        EXPECT_EQ(Act(thief, At(CAIAction::REMOVETRAPS, object), {c.die}), CGameAIBase::ACTION_DONE);
        // Asked for by object, so doors and chests left over from earlier cases do not count.
        const std::vector<int16_t> triggers = TriggersFor(object);
        EXPECT_EQ(Has(triggers, fired), c.setOff) << c.kind << " " << c.flags;
        EXPECT_TRUE(Has(triggers, CAITrigger::DISARMFAILED));
        EXPECT_FALSE(Has(triggers, CAITrigger::DISARMED));
        EXPECT_EQ(trap->m_activated != 0, c.stillArmed) << c.kind << " " << c.flags;
        EXPECT_TRUE(WasTold(thief, CGameSprite::FEEDBACK_TRAPDISARMEDFAILED));
        thief->RemoveFromArea();
    }
}

// A roll above the difficulty disarms; a trap of 100 never is, however high the roll.
TEST_F(Thieving, ADisarmSucceedsOnlyAboveTheDifficultyAndOnlyAChestForgetsItsTrapWasFound) {
    struct Case {
        uint16_t difficulty;
        int16_t skill;
        bool disarmed;
    };
    // With a die of 0 the roll is the bare skill: 51 beats 50, 50 only equals it and fails, and
    // 200 still loses to a trap of 100.
    const Case cases[] = {{50, 51, true}, {50, 50, false}, {100, 200, false}};
    for (const Case& c : cases) {
        CGameSprite* thief = Thief(CPoint(30, 30), c.skill);
        JoinParty(thief);
        CGameDoor* door = Door(Centre(CPoint(31, 30)), 0, 0, c.difficulty, true);
        CGameContainer* chest = Chest(Centre(CPoint(30, 31)), 0, 0, c.difficulty, true);
        // Marked as found beforehand, so that forgetting can be seen: the door keeps the mark
        // after a disarm, the chest drops it.
        door->m_trap.m_detected = 1;
        chest->m_trap.m_detected = 1;
        DropMessages();
        Act(thief, At(CAIAction::REMOVETRAPS, door), {0});
        EXPECT_EQ(door->m_trap.m_activated == 0, c.disarmed) << c.skill;
        EXPECT_EQ(door->m_trap.m_detected, 1);
        EXPECT_EQ(Has(TriggersFor(door), CAITrigger::DISARMED), c.disarmed);
        // Checked before the chest is tried, because a second disarm could add its own experience
        // to the same queue.
        EXPECT_EQ(ExperienceSent(), c.disarmed ? DISARM_XP_LEVEL_1 : 0);
        Act(thief, At(CAIAction::REMOVETRAPS, chest), {0});
        EXPECT_EQ(chest->m_trap.m_activated == 0, c.disarmed);
        EXPECT_EQ(chest->m_trap.m_detected == 0, c.disarmed);
        m_game->m_nCharacters = 0;
        thief->RemoveFromArea();
    }
}

TEST_F(Thieving, ThiefExperienceGoesOnlyToThePartysSideAndOutsideTheTableItIsTheDefault) {
    struct Case {
        uint8_t enemyAlly;
        int16_t level;
        int32_t expected;
    };
    // The first number is the side: 15 still earns, 16 does not, although that thief joins the
    // party too. Levels 9 and 0 lie outside the table and give the default.
    const Case cases[] = {
        {PC, 1, DISARM_XP_LEVEL_1}, {15, 2, 80}, {16, 1, 0}, {PC, 9, XP_DEFAULT}, {PC, 0, XP_DEFAULT}};
    for (const Case& c : cases) {
        CGameSprite* thief = Thief(CPoint(30, 30), 90, c.enemyAlly);
        thief->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, c.level);
        JoinParty(thief);
        // Difficulty 10 against skill 90 makes each disarm succeed, so only side and level change
        // the amount.
        CGameDoor* door = Door(Centre(CPoint(31, 30)), 0, 0, 10, true);
        DropMessages();
        Act(thief, At(CAIAction::REMOVETRAPS, door), {0});
        EXPECT_EQ(ExperienceSent(), c.expected) << int(c.enemyAlly) << " " << c.level;
        m_game->m_nCharacters = 0;
        thief->RemoveFromArea();
    }
}

TEST_F(Thieving, PickingALockFailsAtOrBelowItsDifficultyAndALockOf100ShowsItsOwnText) {
    struct Case {
        uint32_t lock;
        int16_t skill;
        bool opened;
        uint32_t line;
    };
    // The die adds nothing here, so 41 opens a lock of 40 and 40 does not; a lock of 100 holds
    // even against 250.
    const Case cases[] = {{40, 41, true, CGameSprite::FEEDBACK_LOCKPICKSUCCEEDED},
                          {40, 40, false, CGameSprite::FEEDBACK_LOCKPICKFAILED},
                          {100, 250, false, CGameSprite::FEEDBACK_LOCK_UNPICKABLE}};
    for (const Case& c : cases) {
        CGameSprite* thief = Thief(CPoint(30, 30), c.skill);
        CGameDoor* door = Door(Centre(CPoint(32, 30)), CGameDoor::FLAG_LOCKED, c.lock);
        DropMessages();
        EXPECT_EQ(Act(thief, At(CAIAction::PICKLOCK, door), {0}), CGameAIBase::ACTION_DONE);
        // The door loses its lock flag during the action itself, before the queued unlock message
        // runs.
        EXPECT_EQ((door->m_dwFlags & CGameDoor::FLAG_LOCKED) == 0, c.opened) << c.lock << " " << c.skill;
        EXPECT_EQ(Has(TriggersFor(door), c.opened ? CAITrigger::UNLOCKED : CAITrigger::PICKLOCKFAILED), true);
        ASSERT_FALSE(thief->m_feedback.IsEmpty());
        const CGameSprite::CFeedbackEvent* last = thief->m_feedback.GetTail();
        EXPECT_EQ(last->m_code, c.line);
        if (c.line == CGameSprite::FEEDBACK_LOCK_UNPICKABLE) {
            EXPECT_EQ(last->m_stringRef, LOCK_TEXT);
        }
        EXPECT_EQ(Queued<CMessageUnlock>().size(), c.opened ? 1u : 0u);
        thief->RemoveFromArea();
    }
}

// The chest changes only when the unlock message runs where it is controlled.
TEST_F(Thieving, APickedChestIsUnlockedByItsMessage) {
    CGameSprite* thief = Thief(CPoint(30, 30), 90);
    // The extra bit 0x20 stands beside the lock flag to show that the message carries the chest's
    // flags with just the lock bit taken out.
    CGameContainer* chest = Chest(Centre(CPoint(31, 31)), CGameContainer::FLAG_LOCKED | 0x20, 30);
    Act(thief, At(CAIAction::PICKLOCK, chest), {0});
    const auto unlocks = Queued<CMessageUnlock>();
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_EQ(unlocks[0]->m_flags, 0x20u);
    EXPECT_NE(chest->m_dwFlags & CGameContainer::FLAG_LOCKED, 0u);
    Pump();
    EXPECT_EQ(chest->m_dwFlags, 0x20u);
}

// From beyond 4 cells the thief walks; the roll waits for the tick it arrives on.
TEST_F(Thieving, ALockBeyondFourCellsIsWalkedToFirst) {
    CGameSprite* thief = Thief(CPoint(30, 30), 90);
    // Five cells away, one past the limit. Skill 90 against 10 would open it at once if the roll
    // were made, so the flag still being set shows that none was.
    CGameDoor* door = Door(Centre(CPoint(35, 30)), CGameDoor::FLAG_LOCKED, 10);
    const int16_t result = Act(thief, At(CAIAction::PICKLOCK, door), {0});
    EXPECT_NE(result, CGameAIBase::ACTION_DONE);
    EXPECT_NE(door->m_dwFlags & CGameDoor::FLAG_LOCKED, 0u);
    EXPECT_EQ(thief->m_curAction.m_point, door->m_ptWalkToUse[0]);
    // Without a target there is nothing to pick, and the action reports an error.
    EXPECT_EQ(Act(thief, CAIAction(CAIAction::PICKLOCK, CPoint(0, 0), 0, 0), {0}), CGameAIBase::ACTION_ERROR);
}

TEST_F(Thieving, FindingTrapsEntersItsModalStateExceptForALeaderPickingATarget) {
    CGameSprite* thief = Thief(CPoint(30, 30));
    EXPECT_EQ(Act(thief, CAIAction(CAIAction::FINDTRAPS, CPoint(0, 0), 0, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(thief->m_nModalState, CGameSprite::MODAL_FIND_TRAPS);
    EXPECT_TRUE(WasTold(thief, CGameSprite::FEEDBACK_TRAPDETECTBEGIN));

    // Selected in the group while the game state is 1, this leader gets an error and no modal
    // state: the action does not start the search by itself.
    CGameSprite* leader = Thief(CPoint(40, 30));
    m_game->m_group.m_memberList.AddTail(leader->m_id);
    m_game->m_gameState = 1;
    EXPECT_EQ(Act(leader, CAIAction(CAIAction::FINDTRAPS, CPoint(0, 0), 0, 0)), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(leader->m_nModalState, CGameSprite::MODAL_NONE);
    m_game->m_gameState = 0;
}
