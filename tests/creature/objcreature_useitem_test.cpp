// The item use actions: the wait and the use round, drained items, charges, reach, the
// projectile, the identified mark, the use sequence and the refused slots.
#include "CastTest.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include "effect/cgameeffect.h"
#include "net/cmessagetext.h"

namespace {

// The tests put their items into this slot; the slot after it stays empty and serves as the empty
// one in the error test.
constexpr int SLOT_MISC = CGameSpriteEquipment::SLOT_MISC;

// A user and an enemy three cells apart, inside the default range of 4 that ServeTool gives, so a
// use begins without a walk unless a test places its target further away.
class UseItem : public CCastTest {
  protected:
    void SetUp() override {
        CCastTest::SetUp();
        user = Caster(CPoint(10, 10));
        target = Creature(CPoint(10, 13), 255);
    }
    // Builds the action without running it. A null object gives the selector NOONE, which suits
    // USEITEMPOINT because that action aims at m_point. The name goes into m_string1, where
    // together with slot -1 it finds the item by name.
    static CAIAction UseAt(int16_t id, const CGameObject* at, int32_t slot, const char* name = "") {
        const CAIObjectType selector =
            at != nullptr ? CAIObjectType(0, 0, 0, 0, 0, 0, 0, at->m_id) : CAIObjectType::NOONE;
        CAIAction action(id, selector, slot, 0, 0);
        action.m_string1 = name;
        return action;
    }
    // An item file of the type with one ability of the target kind, range, charges and depletion
    // carrying one effect of target kind 2 (opcode 17).
    static void ServeTool(const char* name, uint16_t type, uint8_t targetKind = 1, uint16_t range = 4,
                          uint16_t charges = 0, uint16_t depletion = 0, uint16_t projectile = 5) {
        CItemFile file;
        file.type = type;
        CItemAbility ability;
        ability.targetType = targetKind;
        ability.range = range;
        ability.charges = charges;
        ability.depletion = depletion;
        ability.projectile = projectile;
        ability.effects = {CEffectBlock{17, 2, 4, 1, 0}};
        file.abilities = {ability};
        ServeItemFile(name, file);
    }
    // Ticks until the item is used (the first fire message) or limit ticks ran; the tick of the
    // use counted from 0, or -1.
    int TicksToUse(int limit = 60) {
        for (int tick = 0; tick < limit; ++tick) {
            const int16_t result = Tick(user);
            // The fire message has to come on the same tick that ends the action. Otherwise -100
            // is returned, which no caller expects, so the comparison fails and shows why.
            if (!Fired().empty()) return result == CGameAIBase::ACTION_DONE ? tick : -100;
            // An action that ends without firing gives -1, the same answer as running out of
            // ticks.
            if (result == CGameAIBase::ACTION_DONE || result == CGameAIBase::ACTION_ERROR) return -1;
        }
        return -1;
    }
    CGameSprite* user = nullptr;
    CGameSprite* target = nullptr;
};

// Type 9 skips the wait when aimed at a creature and fires on tick 0. At a point it waits until
// tick 20, just as type 35 does at a creature.
TEST_F(UseItem, AnItemOfTypeNineIsUsedAtOnceButAtAPointAfterTwentyTicks) {
    ServeTool("POTN01", 9);
    ServeTool("ROD01", 35);
    struct Case {
        const char* item;
        bool atPoint;
        int tick;
    };
    for (const Case& c : {Case{"POTN01", false, 0}, Case{"POTN01", true, 20}, Case{"ROD01", false, 20}}) {
        SCOPED_TRACE(testing::Message() << c.item << (c.atPoint ? " at a point" : ""));
        Give(user, SLOT_MISC, c.item);
        // -1 stands for no round running. Without the reset the next case would start inside the
        // round that the last one left behind and wait for its end.
        user->m_nCastingCounter = -1;
        CAIAction action = c.atPoint ? UseAt(CAIAction::USEITEMPOINT, nullptr, SLOT_MISC)
                                     : UseAt(CAIAction::USEITEM, target, SLOT_MISC);
        // The target's own position, so both kinds of action aim at the same spot and the distance
        // cannot account for the different ticks.
        action.m_point = target->m_pos;
        user->SetCurrAction(action);
        EXPECT_EQ(c.tick, TicksToUse());
        DropMessages();
    }
}

TEST_F(UseItem, AUseThatStartsInARunningRoundWaitsForTheRoundToEnd) {
    ServeTool("POTN01", 9);
    Give(user, SLOT_MISC, "POTN01");
    // The counter goes up by one a tick: 70 + 30 = 100 is the first value past 99, and the
    // thirtieth tick is number 29 when counted from 0. With no round running this item would fire
    // on tick 0.
    user->m_nCastingCounter = 70;
    user->SetCurrAction(UseAt(CAIAction::USEITEM, target, SLOT_MISC));
    EXPECT_EQ(29, TicksToUse()) << "the counter passes 99 on the thirtieth tick";
}

TEST_F(UseItem, ADrainedItemFailsWithoutWalkingAndAChargelessAbilityNeverDrains) {
    // 70 cells away, far outside the wand's reach, so a use that got past the check for charges
    // would have to ask for a path. The search request staying null shows that the charges are
    // looked at first.
    CGameSprite* far = Creature(CPoint(10, 80), 255);
    CItem* wand = Give(user, SLOT_MISC, WAND, 0);
    user->SetCurrAction(UseAt(CAIAction::USEITEM, far, SLOT_MISC));
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Tick(user));
    EXPECT_EQ(std::vector<uint32_t>{CGameSprite::FEEDBACK_ITEM_DRAINED}, FeedbackIds(user));
    EXPECT_EQ(nullptr, user->m_pSearchRequest) << "no walk";
    // Besides the feedback line, an UNUSABLE trigger that carries the item's name has to be
    // queued. Other triggers may be in the queue, so the loop searches for this one.
    bool unusable = false;
    for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
        unusable = unusable || (message->m_trigger.m_triggerId == CAITrigger::UNUSABLE &&
                                message->m_trigger.m_string1 == CString(WAND));
    EXPECT_TRUE(unusable);
    EXPECT_EQ(0, wand->GetUsageCount(0));
    DropMessages();

    // Without charges of its own the same drained behaviour never stops a use, and the uses stay 0.
    ServeTool("STONE01", 9, 1, 4, 0, 3);
    // Given with a count of 0, like the wand above, but its ability has 0 charges, so that count
    // neither blocks the use nor drops below 0 afterwards.
    CItem* stone = Give(user, SLOT_MISC, "STONE01", 0);
    user->m_nCastingCounter = -1;
    user->SetCurrAction(UseAt(CAIAction::USEITEM, target, SLOT_MISC));
    EXPECT_EQ(0, TicksToUse());
    EXPECT_EQ(0, stone->GetUsageCount(0));
}

TEST_F(UseItem, AForbiddenItemTypeIsRefusedWithItsLineAndOtherTypesStillWork) {
    ServeTool("POTN01", 9);
    ServeTool("ROD01", 35);
    // The restriction carries an effect of its own: the look-up's copy of it must not leak.
    Item_effect_st block;
    // Fills the block for opcode 17 before DecodeEffect reads it; as a local variable it would
    // otherwise hold whatever was on the stack.
    CGameEffect::ClearItemEffect(&block, 17);
    CGameEffect* made = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    user->m_derivedStats.m_cImmunitiesItemTypeEquip.AddTail(CImmunitiesItemTypeEquip{9, 1234, made});
    // An item of type 9 aimed at a creature would fire on its first tick, so a single tick is
    // enough to tell the refusal from a wait.
    Give(user, SLOT_MISC, "POTN01");
    user->SetCurrAction(UseAt(CAIAction::USEITEM, target, SLOT_MISC));
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Tick(user));
    EXPECT_TRUE(Fired().empty());
    bool said = false;
    for (CMessageDisplayTextRef* message : Queued<CMessageDisplayTextRef>())
        said = said || message->m_textRef == static_cast<int32_t>(CGameSprite::TEXT_ITEM_TYPE_FORBIDDEN);
    EXPECT_TRUE(said) << "the forbidden type's line";
    DropMessages();
    // Same user, same slot, and the restriction is still in force: what differs is the type, 35 in
    // place of 9, and with it the usual 20 ticks of waiting.
    Give(user, SLOT_MISC, "ROD01");
    user->m_nCastingCounter = -1;
    user->SetCurrAction(UseAt(CAIAction::USEITEM, target, SLOT_MISC));
    EXPECT_EQ(20, TicksToUse()) << "another type is not on the list";
}

TEST_F(UseItem, AUseSpendsOneChargeAndFiresTheAbilitysProjectileWithItsEffects) {
    CItem* wand = Give(user, SLOT_MISC, WAND, 10);
    wand->m_flags = CItem::FLAG_IDENTIFIED;
    user->SetCurrAction(UseAt(CAIAction::USEITEM, target, SLOT_MISC));
    EXPECT_EQ(20, TicksToUse());
    EXPECT_EQ(9, wand->GetUsageCount(0));
    // The pair is the projectile and the id of the object it is fired at.
    EXPECT_EQ((std::vector<std::pair<uint16_t, int32_t>>{{5, target->m_id}}), Fired());
    // The use sequence of "ITEMANIM": the cell's first character.
    EXPECT_EQ(std::vector<int>{'7'}, Sequences());
}

TEST_F(UseItem, IdentifiedItemsMarkTheirEffectsAndOthersClearTheMark) {
    // Effects for the user come back by message, where the mark can be read.
    CItemFile file;
    file.type = 9;
    CItemAbility ability;
    ability.range = 4;
    ability.targetType = 1;
    // The second number is the effect's target kind. 1 gives the effect to the user, where
    // ServeTool's 2 would send it along with the projectile.
    CEffectBlock marked{17, 1, 4, 1, 0};
    ability.effects = {marked};
    file.abilities = {ability};
    ServeItemFile("SELF01", file);
    // Both passes use the same served item file, with the identified one first, so a mark that
    // stuck to shared effect data would show up in the second pass.
    for (const uint32_t flags : {CItem::FLAG_IDENTIFIED, 0u}) {
        SCOPED_TRACE(flags);
        CItem* item = Give(user, SLOT_MISC, "SELF01");
        item->m_flags = flags;
        user->m_nCastingCounter = -1;
        user->SetCurrAction(UseAt(CAIAction::USEITEM, target, SLOT_MISC));
        ASSERT_EQ(0, TicksToUse());
        const auto effects = Queued<CMessageAddEffect>();
        ASSERT_EQ(1u, effects.size());
        // The mark is the top bit of the effect's flags. Comparing two truth values checks both
        // directions: set for the identified item, clear for the other.
        EXPECT_EQ(flags != 0, (effects[0]->m_effect->m_flags & 0x80000000u) != 0);
        DropMessages();
    }
}

TEST_F(UseItem, APartyAbilityIsUsedFromWhereTheUserStandsWithTheInertProjectile) {
    // Target kind 3, range 2, projectile 9. The target stands 50 cells away, yet no walk follows
    // and projectile 1 is fired, so for this kind neither the range nor the item's own projectile
    // counts.
    ServeTool("HORN01", 9, 3, 2, 0, 0, 9);
    CGameSprite* far = Creature(CPoint(60, 10), 255);
    Give(user, SLOT_MISC, "HORN01");
    user->SetCurrAction(UseAt(CAIAction::USEITEM, far, SLOT_MISC));
    // It turns first: the direction message, then the use on the next tick.
    EXPECT_EQ(CGameAIBase::ACTION_NORMAL, Tick(user));
    EXPECT_TRUE(Fired().empty());
    // Delivers the queued direction message, so that the user faces the target when the second
    // tick runs.
    Pump();
    EXPECT_EQ(CGameAIBase::ACTION_DONE, Tick(user));
    EXPECT_EQ((std::vector<std::pair<uint16_t, int32_t>>{{1, far->m_id}}), Fired());
    EXPECT_EQ(nullptr, user->m_pSearchRequest);
}

TEST_F(UseItem, SmallFootprintsGiveNoWrappedReach) {
    ServeTool("POTN01", 9, 1, 1);
    Looks tiny;
    // With the smallest footprint the part of the reach that comes from the creatures' size must
    // not drop below zero and wrap. A wrapped reach would be huge, and the prey 20 cells away
    // would be hit on the first tick.
    tiny.personalSpace = 1;
    CGameSprite* small = Creature(CPoint(40, 10), NEUTRAL, tiny);
    CGameSprite* prey = Creature(CPoint(40, 30), 255, tiny);
    Give(small, SLOT_MISC, "POTN01");
    small->SetCurrAction(UseAt(CAIAction::USEITEM, prey, SLOT_MISC));
    // Interruptible with a search request set means that the user is on its way to the target.
    EXPECT_EQ(CGameAIBase::ACTION_INTERRUPTABLE, Tick(small));
    EXPECT_TRUE(Fired().empty()) << "twenty cells away is out of a reach of two";
    EXPECT_NE(nullptr, small->m_pSearchRequest);
}

TEST_F(UseItem, SlotsOutsideTheEquipmentAndRefusedNamesEndInAnError) {
    Give(user, SLOT_MISC, WAND, 10);
    // Values below the first slot and past the last one, up to the largest integer, for both
    // actions. -1 fails here because no name comes with it.
    for (const int32_t slot : {-1, -5, 39, 1000, 0x7FFFFFFF}) {
        user->SetCurrAction(UseAt(CAIAction::USEITEM, target, slot));
        EXPECT_EQ(CGameAIBase::ACTION_ERROR, Tick(user)) << slot;
        user->SetCurrAction(UseAt(CAIAction::USEITEMPOINT, nullptr, slot));
        EXPECT_EQ(CGameAIBase::ACTION_ERROR, Tick(user)) << slot;
    }
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Execute(user, UseAt(CAIAction::USEITEM, target, SLOT_MISC + 1)))
        << "an empty slot";
    CAIAction wrongName = UseAt(CAIAction::USEITEM, target, SLOT_MISC);
    // The slot holds a usable wand, so the error comes from this name, which has to agree with the
    // item found in the slot.
    wrongName.m_string2 = "OTHER";
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Execute(user, wrongName));
    CLogCapture log;
    // A name with a path in it is turned down, and the refusal is written to the log.
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Execute(user, UseAt(CAIAction::USEITEM, target, -1, "..\\WAND")));
    EXPECT_TRUE(log.HasPart("refused the item name"));
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Execute(user, UseAt(CAIAction::USEITEM, nullptr, SLOT_MISC)));
    EXPECT_TRUE(Fired().empty());
}

TEST_F(UseItem, ItemsWithoutARowOrWithTheDefaultCellPlayNoSequence) {
    ServeTool("ROD01", 9);
    ServeTool("POTN01", 9);
    for (const char* name : {"ROD01", "POTN01"}) {
        SCOPED_TRACE(name);
        Give(user, SLOT_MISC, name);
        user->m_nCastingCounter = -1;
        // Slot -1 with a name finds the item by that name. ROD01 is served as type 9 in this test,
        // not 35 as elsewhere, so both uses fire on tick 0.
        user->SetCurrAction(UseAt(CAIAction::USEITEM, target, -1, name));
        ASSERT_EQ(0, TicksToUse());
        EXPECT_TRUE(Sequences().empty());
        DropMessages();
    }
}

} // namespace
