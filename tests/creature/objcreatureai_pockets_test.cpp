/*
 * Checks thefts from a creature's item slots with the dice fixed beforehand, so that the roll, the
 * slot where the search starts and the choice between item and gold are known. A thief and a
 * victim are put on chosen cells, items go into numbered slots, and the theft is run as an action.
 * Its outcome is read from the action's result, the queued messages, the triggers, the feedback
 * told to the thief and the thief's own slots. Where a test loops over cases, both creatures leave
 * the area after each pass, so that the next pair can take the same cells.
 */
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <vector>

#include "ThiefWorldTest.h"

namespace {

class Pockets : public CThiefWorldTest {
  protected:
    void SetUp() override {
        CThiefWorldTest::SetUp();
        SetEdgedArea(120, 120);
    }
    CGameSprite* Victim(const CPoint& cell, int16_t skill) {
        CGameSprite* victim = Member(cell, NEUTRAL);
        // The skill is written straight into the derived stats, so the theft meets exactly this
        // number, whatever the creature's class or level.
        victim->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PICKPOCKET, skill);
        return victim;
    }
    // The die of the theft's roll that gives r 0..99, then the start slot's die.
    static int RollOf(int r) { return (r * 8192 + 24) / 25; }
    // Both helpers round up, so that scaling the die back down gives the wanted number and not the
    // one below. For slot 20, (655360 + 38) / 39 is 16805, and 16805 * 39 / 32768 is 20 again. The
    // start slots run from 0 to 38.
    static int StartOf(int slot) { return (slot * 32768 + 38) / 39; }
};

} // namespace

// The skills' difference must exceed r + 1; a skill of 255 is never beaten.
TEST_F(Pockets, ATheftFailsOnEqualSkillsAndAgainstAnImmuneVictim) {
    struct Case {
        int16_t thief;
        int16_t victim;
        bool stolen;
    };
    // With r at 0 the difference must exceed 1: 51 against 50 fails and 52 against 50 succeeds.
    // The last case has a difference of 45 and still fails, because the victim's skill is 255.
    const Case cases[] = {{50, 50, false}, {51, 50, false}, {52, 50, true}, {300, 255, false}};
    for (const Case& c : cases) {
        CGameSprite* thief = Thief(CPoint(30, 30), c.thief);
        CGameSprite* victim = Victim(CPoint(31, 30), c.victim);
        Give(victim, 20, Item("GEM01"));
        DropMessages();
        EXPECT_EQ(Act(thief, At(CAIAction::PICKPOCKETS, victim), {RollOf(0), StartOf(20), 1}),
                  CGameAIBase::ACTION_DONE);
        EXPECT_EQ(Queued<CMessageRemoveItem>().size(), c.stolen ? 1u : 0u) << c.thief << " " << c.victim;
        EXPECT_EQ(WasTold(thief, CGameSprite::FEEDBACK_PICKPOCKETFAILED_SKILL), !c.stolen);
        // A failed theft gives the victim both triggers, so its scripts can react to it as to an
        // attack.
        EXPECT_EQ(Has(TriggersFor(victim), CAITrigger::ATTACKEDBY), !c.stolen);
        EXPECT_EQ(Has(TriggersFor(victim), CAITrigger::PICKPOCKEDFAILED), !c.stolen);
        thief->RemoveFromArea();
        victim->RemoveFromArea();
    }
}

// From an even start the walk goes up, from an odd one down; the weapon in hand, slots of steal
// skill 0 and unstealable instances are passed over.
TEST_F(Pockets, TheWalkOverTheSlotsSkipsTheWeaponInHandAndSlotsThatCannotBeRobbed) {
    struct Case {
        int start;
        int16_t expected;
    };
    // From 20 the walk passes 20 and 21 and takes 22; from 21 it passes 21 and 20 and takes 19.
    // From 0 it climbs to 19. From 1 it goes down past 0 and wraps round to 38.
    const Case cases[] = {{20, 22}, {21, 19}, {0, 19}, {1, 38}};
    for (const Case& c : cases) {
        CGameSprite* thief = Thief(CPoint(30, 30), 100);
        CGameSprite* victim = Victim(CPoint(31, 30), 0);
        Give(victim, CGameSpriteEquipment::SLOT_ARMOR, Item("ARMOR1"));
        Give(victim, 19, Item("GEM19"));
        // Slots 21 and 20 hold items but cannot be robbed, one through its instance flag 0x8, the
        // other through its lack of the droppable flag. They lie between 19 and 22, so the
        // direction of the walk decides which gem is taken.
        Give(victim, 21, Item("GEM21", DROPPABLE, 0x8));
        Give(victim, 22, Item("GEM22"));
        Give(victim, 35, Item("SWORD1"));
        Give(victim, 38, Item("SWORD4"));
        victim->m_equipment.m_selectedWeapon = 35;
        Give(victim, 20, Item("FIXED", 0));
        DropMessages();
        Act(thief, At(CAIAction::PICKPOCKETS, victim), {RollOf(0), StartOf(c.start), 1});
        const auto removals = Queued<CMessageRemoveItem>();
        ASSERT_EQ(removals.size(), 1u) << c.start;
        EXPECT_EQ(removals[0]->m_slot, c.expected) << c.start;
        const int16_t loot = CGameSpriteEquipment::SLOT_MISC;
        ASSERT_NE(thief->m_equipment.m_items[loot], nullptr) << "a thief outside the party fills slot 15 first";
        // The victim's slot can still be read here because the removal is a queued message, while
        // the thief already has its item.
        EXPECT_EQ(thief->m_equipment.m_items[loot]->GetResRef(), victim->m_equipment.m_items[c.expected]->GetResRef());
        thief->RemoveFromArea();
        victim->RemoveFromArea();
    }
}

TEST_F(Pockets, AVictimBeyondTwoCellsIsApproachedAndTheRollWaitsForTheNextTick) {
    CGameSprite* thief = Thief(CPoint(30, 30), 100);
    // The cells are three apart. Skill 100 against 0 and these dice would bring success, so the
    // empty queue shows that no roll was made.
    CGameSprite* victim = Victim(CPoint(33, 30), 0);
    Give(victim, 20, Item("GEM01"));
    const int16_t result = Act(thief, At(CAIAction::PICKPOCKETS, victim), {RollOf(0), StartOf(20), 1});
    EXPECT_NE(result, CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Queued<CMessageRemoveItem>().empty());
    EXPECT_EQ(thief->m_equipment.m_items[CGameSpriteEquipment::SLOT_MISC], nullptr);
}

// A thief of the party comes away with gold one time in three; any other thief takes the item.
TEST_F(Pockets, OnlyAPartyThiefMayComeAwayWithGoldInsteadOfTheItem) {
    for (const bool member : {true, false}) {
        CGameSprite* thief = Thief(CPoint(30, 30), 100);
        if (member) JoinParty(thief);
        CGameSprite* victim = Victim(CPoint(31, 30), 0);
        Give(victim, 20, Item("GEM01"));
        DropMessages();
        // The same dice serve both passes. The third, 0, brings gold to the party thief and makes
        // no difference to the other, who gets the item.
        Act(thief, At(CAIAction::PICKPOCKETS, victim), {RollOf(0), StartOf(20), 0, 0x7FFF});
        const auto gold = Queued<CMessagePartyGold>();
        EXPECT_EQ(gold.size(), member ? 1u : 0u);
        EXPECT_EQ(Queued<CMessageRemoveItem>().size(), member ? 0u : 1u);
        if (member) {
            EXPECT_EQ(gold[0]->m_amount, CGameSprite::PICKPOCKET_GOLDAMOUNT);
        }
        EXPECT_TRUE(WasTold(thief, CGameSprite::FEEDBACK_PICKPOCKETSUCCEEDED));
        // The party is emptied by hand, so that the second pass runs without a member.
        m_game->m_nCharacters = 0;
        thief->RemoveFromArea();
        victim->RemoveFromArea();
    }
}

TEST_F(Pockets, HostileTradingOrArmouredThievesAreRefused) {
    CGameSprite* thief = Thief(CPoint(30, 30), 100);
    CGameSprite* enemy = Member(CPoint(31, 30), ENEMY);
    EXPECT_EQ(Act(thief, At(CAIAction::PICKPOCKETS, enemy)), CGameAIBase::ACTION_ERROR);
    EXPECT_TRUE(WasTold(thief, CGameSprite::FEEDBACK_PICKPOCKETFAILED_HOSTILE));
    CGameSprite* trader = Victim(CPoint(30, 31), 0);
    trader->SetStoreState(1);
    EXPECT_EQ(Act(thief, At(CAIAction::PICKPOCKETS, trader)), CGameAIBase::ACTION_ERROR);
    // The trader still has its store state, yet the armour refusal is the one told, so trading
    // does not hide it.
    thief->m_derivedStats.m_disabledButtons[1] = 1;
    EXPECT_EQ(Act(thief, At(CAIAction::PICKPOCKETS, trader)), CGameAIBase::ACTION_ERROR);
    EXPECT_TRUE(WasTold(thief, CGameSprite::FEEDBACK_PICKPOCKETFAILED_ARMOR));
}
