/*
 * Runs bash, lock-pick and use actions against doors and chests and reads the outcome back from
 * flags, triggers, queued messages and feedback. The shared fixture sets up the area and builds a
 * fighter with a known bash bonus, so a test fixes the whole roll through the die it hands to Act.
 * The tests with a case table build their creatures and targets inside the loop and take the
 * creatures out of the area at the end of the pass. A door's flags are read straight after the
 * action, while a chest's are read after Pump, because its unlock travels as a message.
 */
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <vector>

#include "ThiefWorldTest.h"

namespace {

class Doors : public CThiefWorldTest {
  protected:
    // The base SetUp runs first, since the area is laid out in the world it prepares.
    void SetUp() override {
        CThiefWorldTest::SetUp();
        SetEdgedArea(120, 120);
    }
    // A fighter of strength 18/50 (bash bonus 25).
    CGameSprite* Fighter(const CPoint& cell) {
        CGameSprite* fighter = Thief(cell, 0);
        // Strength goes straight into the derived stats, which fixes the bonus the expected rolls
        // below are built on.
        fighter->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_STR, STRONG);
        fighter->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_STREXTRA, STRONG_EXTRA);
        return fighter;
    }
};

} // namespace

// The roll is 25 plus the die's last digit.
TEST_F(Doors, ADoorBashSucceedsOnlyAboveItsLockAndABashedDoorIsUnlockedMarkedAndOpened) {
    struct Case {
        uint32_t lock;
        int die;
        bool opened;
    };
    // With lock 30 a die of 5 gives 25 + 5 = 30, which only equals the lock and fails, while 6
    // gives 31 and opens it. Locks 50 and 100 stay out of reach even at the highest digit, 25 + 9
    // = 34.
    const Case cases[] = {{50, 9, false}, {30, 5, false}, {30, 6, true}, {100, 9, false}};
    for (const Case& c : cases) {
        CGameSprite* fighter = Fighter(CPoint(30, 30));
        CGameDoor* door = Door(Centre(CPoint(32, 30)), CGameDoor::FLAG_LOCKED, c.lock);
        DropMessages();
        EXPECT_EQ(Act(fighter, At(CAIAction::BASHDOOR, door), {c.die}), CGameAIBase::ACTION_DONE);
        // The whole flag word is compared, so success must also clear FLAG_LOCKED, and failure
        // must leave no bashed or open mark behind.
        EXPECT_EQ(door->m_dwFlags, c.opened ? (CGameDoor::FLAG_OPEN | CGameDoor::FLAG_BASHED) : CGameDoor::FLAG_LOCKED)
            << c.lock << " " << c.die;
        EXPECT_EQ(Has(TriggersFor(door), CAITrigger::UNLOCKED), c.opened);
        EXPECT_FALSE(Has(TriggersFor(door), CAITrigger::PICKLOCKFAILED)) << "a failed door bash raises nothing";
        // Only the last feedback is looked at; the action returns ACTION_DONE either way, so this
        // is how success and failure are told apart for the player.
        EXPECT_EQ(Told(fighter).back(),
                  c.opened ? CGameSprite::FEEDBACK_BASHDOORSUCCEEDED : CGameSprite::FEEDBACK_BASHDOORFAILED);
        fighter->RemoveFromArea();
    }
}

TEST_F(Doors, AChestBashFailsAtOrAboveItsLockWithATriggerAndASuccessOnlyUnlocksIt) {
    struct Case {
        uint16_t lock;
        int die;
        bool unlocked;
    };
    // Same arithmetic as for the door: 30 against 30 fails, 31 against 30 unlocks.
    const Case cases[] = {{30, 5, false}, {30, 6, true}};
    for (const Case& c : cases) {
        CGameSprite* fighter = Fighter(CPoint(30, 30));
        CGameContainer* chest = Chest(Centre(CPoint(31, 31)), CGameContainer::FLAG_LOCKED, c.lock);
        DropMessages();
        Act(fighter, At(CAIAction::BASHDOOR, chest), {c.die});
        // Unlike a door, a chest answers a failed bash with PICKLOCKFAILED.
        EXPECT_EQ(Has(TriggersFor(chest), CAITrigger::PICKLOCKFAILED), !c.unlocked);
        EXPECT_EQ(Has(TriggersFor(chest), CAITrigger::UNLOCKED), c.unlocked);
        EXPECT_EQ(Queued<CMessageUnlock>().size(), c.unlocked ? 1u : 0u);
        // The chest's flags change when the queued CMessageUnlock is handled, so they are checked
        // after this call. On success they drop to 0: a chest gets no open or bashed mark.
        Pump();
        EXPECT_EQ(chest->m_dwFlags, c.unlocked ? 0u : CGameContainer::FLAG_LOCKED);
        fighter->RemoveFromArea();
    }
}

TEST_F(Doors, BashingWhatIsNotLockedReportsSuccessAndChangesNothing) {
    CGameSprite* fighter = Fighter(CPoint(30, 30));
    CGameDoor* door = Door(Centre(CPoint(31, 30)), 0);
    CGameContainer* chest = Chest(Centre(CPoint(30, 31)), 0);
    // The die of 0 gives the lowest roll, 25, yet success is reported because there is no lock to
    // beat.
    Act(fighter, At(CAIAction::BASHDOOR, door), {0});
    Act(fighter, At(CAIAction::BASHDOOR, chest), {0});
    EXPECT_EQ(door->m_dwFlags, 0u);
    EXPECT_EQ(chest->m_dwFlags, 0u);
    EXPECT_EQ(Told(fighter), (std::vector<uint32_t>{CGameSprite::FEEDBACK_BASHDOORSUCCEEDED,
                                                    CGameSprite::FEEDBACK_BASHCHESTSUCCEEDED}));
    EXPECT_TRUE(Queued<CMessageUnlock>().empty());
    // An action that names no target object is an error, not a failed bash.
    EXPECT_EQ(Act(fighter, CAIAction(CAIAction::BASHDOOR, CPoint(0, 0), 0, 0)), CGameAIBase::ACTION_ERROR);
}

// A basher strikes from 3 cells (9), a lock picker works from 4 (16).
TEST_F(Doors, BashingStartsWithinThreeCellsWhereLockPickingNeedsFour) {
    struct Case {
        int cells;
        bool bashes;
        bool picks;
    };
    // Distances are compared squared: 3 cells give 9, within both limits, and 4 cells give 16, too
    // far for the basher but just within the picker's limit.
    const Case cases[] = {{3, true, true}, {4, false, true}};
    for (const Case& c : cases) {
        CGameSprite* fighter = Fighter(CPoint(30, 30));
        fighter->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LOCKPICKING, 90);
        // The lock of 10 is far below the roll of 25 + 9 = 34 and the lock-picking skill of 90, so
        // distance alone decides each result.
        CGameDoor* bashed = Door(Centre(CPoint(30 + c.cells, 30)), CGameDoor::FLAG_LOCKED, 10);
        CGameDoor* picked = Door(Centre(CPoint(30, 30 + c.cells)), CGameDoor::FLAG_LOCKED, 10);
        EXPECT_EQ(Act(fighter, At(CAIAction::BASHDOOR, bashed), {9}) == CGameAIBase::ACTION_DONE, c.bashes);
        EXPECT_EQ(Act(fighter, At(CAIAction::PICKLOCK, picked), {9}) == CGameAIBase::ACTION_DONE, c.picks);
        EXPECT_EQ((bashed->m_dwFlags & CGameDoor::FLAG_LOCKED) == 0, c.bashes) << c.cells;
        EXPECT_EQ((picked->m_dwFlags & CGameDoor::FLAG_LOCKED) == 0, c.picks) << c.cells;
        fighter->RemoveFromArea();
    }
}

// 64 pixels straight to the side is 4096, in range; 65 is not.
TEST_F(Doors, ASelectedMemberUsesADoorFrom64PixelsAndTheRestOfThePartyStops) {
    struct Case {
        int32_t dx;
        bool toggled;
    };
    const Case cases[] = {{64, true}, {65, false}};
    for (const Case& c : cases) {
        CGameSprite* user = Thief(CPoint(30, 30));
        CGameSprite* walker = Thief(CPoint(40, 40));
        CGameSprite* waiting = Thief(CPoint(40, 44));
        // Party membership and the group's member list are filled separately; both have to be
        // undone by hand before the next case.
        for (CGameSprite* member : {user, walker, waiting}) {
            JoinParty(member);
            m_game->m_group.m_memberList.AddTail(member->m_id);
        }
        user->m_bSelected = 1;
        CGameDoor* door = Door(Shift(user->m_pos, c.dx, 0), 0);
        // The walker is caught in the middle of a move with a wait queued behind it, the other
        // member in a wait, so the two ways of stopping can be told apart.
        walker->SetCurrAction(CAIAction(CAIAction::MOVETOPOINT, CPoint(100, 100), 0, 0));
        walker->AddAction(CAIAction(CAIAction::WAIT, CPoint(0, 0), 3, 0));
        waiting->SetCurrAction(CAIAction(CAIAction::WAIT, CPoint(0, 0), 3, 0));
        // Out of range still ends in ACTION_DONE, so the door's open flag is what shows whether it
        // was used.
        EXPECT_EQ(Act(user, CAIAction(CAIAction::USEDOOR, CPoint(0, 0), door->m_id, 0)), CGameAIBase::ACTION_DONE);
        EXPECT_EQ((door->m_dwFlags & CGameDoor::FLAG_OPEN) != 0, c.toggled) << c.dx;
        if (c.toggled) {
            EXPECT_TRUE(walker->m_queuedActions.IsEmpty());
            EXPECT_EQ(walker->m_curAction.m_actionId, CAIAction::MOVETOPOINT);
            // A member already walking keeps its MOVETOPOINT but has the retry count in m_int2
            // pushed past WALK_RETRY; a member that was waiting loses its action outright.
            EXPECT_EQ(walker->m_curAction.m_int2, CGameSprite::WALK_RETRY + 1);
            EXPECT_EQ(waiting->m_curAction.m_actionId, CAIAction::NO_ACTION);
        } else {
            EXPECT_EQ(waiting->m_curAction.m_actionId, CAIAction::WAIT);
        }
        ++user->m_actionTickCount;
        EXPECT_EQ(user->ExecuteAction(), CGameAIBase::ACTION_INTERRUPTABLE) << "only the first tick acts";
        m_game->m_group.m_memberList.RemoveAll();
        m_game->m_nCharacters = 0;
        for (CGameSprite* member : {user, walker, waiting})
            member->RemoveFromArea();
    }
}

TEST_F(Doors, OnlyASelectedPartyMemberUsesADoor) {
    CGameSprite* stranger = Thief(CPoint(30, 30));
    stranger->m_bSelected = 1;
    // Ten pixels away is well inside the range of 64, so a door that stays shut is due to the user
    // and not to the distance.
    CGameDoor* door = Door(Shift(stranger->m_pos, 10, 0), 0);
    EXPECT_EQ(Act(stranger, CAIAction(CAIAction::USEDOOR, CPoint(0, 0), door->m_id, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(door->m_dwFlags & CGameDoor::FLAG_OPEN, 0u);
    JoinParty(stranger);
    stranger->m_bSelected = 0;
    Act(stranger, CAIAction(CAIAction::USEDOOR, CPoint(0, 0), door->m_id, 0));
    EXPECT_EQ(door->m_dwFlags & CGameDoor::FLAG_OPEN, 0u);
    // Now both conditions hold, party member and selected, so the error comes from the id -1,
    // which names no door.
    stranger->m_bSelected = 1;
    EXPECT_EQ(Act(stranger, CAIAction(CAIAction::USEDOOR, CPoint(0, 0), -1, 0)), CGameAIBase::ACTION_ERROR);
}
