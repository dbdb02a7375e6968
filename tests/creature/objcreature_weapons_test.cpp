// Weapon selection and ammunition: a bow's quiver, the fallbacks, the most damaging melee weapon,
// the next quiver, used-up and expired items, dropping and the action forms.
#include "CombatTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "area/cgamecontainer.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagetext.h"

namespace {

constexpr int SLOT_FIST = CGameSpriteEquipment::SLOT_FIST;
constexpr int SLOT_AMMO = CGameSpriteEquipment::SLOT_AMMO;
constexpr int SLOT_WEAPON = CGameSpriteEquipment::SLOT_WEAPON;
constexpr int SLOT_CREATED = CGameSprite::SLOT_CREATED_WEAPON;

// Selected reads the slot index straight from the equipment, so a test checks the outcome apart
// from the value a call returns. With ammunition in use that index is the quiver's slot and not
// the bow's.
class Weapons : public CCombatTest {
  protected:
    static int Selected(CGameSprite* sprite) { return sprite->m_equipment.m_selectedWeapon; }
    // The UNUSABLE triggers queued for the creature, by their string.
    std::vector<CString> Unusable() const {
        std::vector<CString> names;
        for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
            if (message->m_trigger.m_triggerId == CAITrigger::UNUSABLE) names.push_back(message->m_trigger.m_string1);
        return names;
    }
};

TEST_F(Weapons, ABowShootsItsFirstFittingQuiverElseThePreviousWeaponElseTheFist) {
    CGameSprite* sprite = Fighter(CPoint(5, 5));
    Give(sprite, SLOT_WEAPON + 1, BOW);
    // No quiver: the bow cannot be selected, the sword stays.
    EXPECT_EQ(sprite->SelectWeaponAbility(SLOT_WEAPON + 1, 0, 1, 1), 0);
    EXPECT_EQ(Selected(sprite), SLOT_WEAPON);
    // A quiver in the second ammunition slot is found behind an empty first one.
    Give(sprite, SLOT_AMMO + 1, ARROWS, 20);
    // The request names the bow's slot and succeeds, yet the selected slot becomes the quiver's: a
    // drawn bow is stored as its ammunition.
    EXPECT_EQ(sprite->SelectWeaponAbility(SLOT_WEAPON + 1, 0, 1, 1), 1);
    EXPECT_EQ(Selected(sprite), SLOT_AMMO + 1);
    // Selecting what is selected changes nothing and sends nothing.
    DropMessages();
    EXPECT_EQ(sprite->SelectWeaponAbility(SLOT_AMMO + 1, 0, 1, 1), 1);
    EXPECT_TRUE(Queued<CMessage>().empty());
    // Without the previous weapon to go back to: the fist.
    delete sprite->m_equipment.m_items[SLOT_AMMO + 1];
    sprite->m_equipment.m_items[SLOT_AMMO + 1] = nullptr;
    // Nothing was put into this slot, so the creature has no previous weapon to return to,
    // although the sword still lies in SLOT_WEAPON.
    Wield(sprite, SLOT_WEAPON + 2);
    // The result is 0 although the selection does change: it tells that the bow was not taken, not
    // that everything stayed as it was.
    EXPECT_EQ(sprite->SelectWeaponAbility(SLOT_WEAPON + 1, 0, 1, 1), 0);
    EXPECT_EQ(Selected(sprite), SLOT_FIST);
}

TEST_F(Weapons, ACreatedWeaponLocksTheSelection) {
    CGameSprite* sprite = Fighter(CPoint(5, 5));
    Give(sprite, SLOT_CREATED, CLAW);
    // The sword in SLOT_WEAPON would be a valid choice, so the refusals below come from the
    // created weapon alone. The equip actions answer with an error and do not fall back to
    // anything.
    Wield(sprite, SLOT_CREATED);
    EXPECT_EQ(sprite->SelectWeaponAbility(SLOT_WEAPON, 0, 1, 1), 0);
    EXPECT_EQ(Selected(sprite), SLOT_CREATED);
    EXPECT_EQ(sprite->EquipMostDamagingMelee(), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(sprite->EquipRanged(), CGameAIBase::ACTION_ERROR);
}

TEST_F(Weapons, ACursedWeaponRefusesToBeChanged) {
    CItemFile cursed;
    cursed.type = 20;
    cursed.flags = 0x10;
    cursed.abilities = {Melee(1, 4)};
    ServeItemFile("CURSE01", cursed);
    CGameSprite* sprite = Fighter(CPoint(5, 5));
    Give(sprite, SLOT_WEAPON + 1, "CURSE01");
    Wield(sprite, SLOT_WEAPON + 1);
    // The third argument asks for the checks. With 1 the cursed weapon keeps its place and the
    // refusal is reported as feedback; the same request with 0, made last because it moves the
    // selection, goes through.
    EXPECT_EQ(sprite->SelectWeaponAbility(SLOT_WEAPON, 0, 1, 1), 0);
    EXPECT_EQ(Selected(sprite), SLOT_WEAPON + 1);
    ASSERT_FALSE(sprite->m_feedback.IsEmpty());
    EXPECT_EQ(sprite->m_feedback.GetTail()->m_code, CGameSprite::FEEDBACK_ITEMCURSED);
    EXPECT_FALSE(sprite->CanChangeWeapon());
    EXPECT_EQ(sprite->m_equipment.m_items[SLOT_WEAPON + 1]->m_flags & CItem::FLAG_IDENTIFIED, CItem::FLAG_IDENTIFIED);
    EXPECT_EQ(sprite->SelectWeaponAbility(SLOT_WEAPON, 0, 0, 1), 1) << "unchecked, the curse does not hold it";
}

TEST_F(Weapons, TheMostDamagingMeleeWeaponWinsTiesLaterAndNeverScoresBelowZero) {
    CItemFile heavy;
    heavy.type = 20;
    heavy.abilities = {Melee(1, 8)};
    ServeItemFile("SW1H02", heavy);
    CItemFile cursedNail;
    cursedNail.type = 16;
    // The penalty outweighs the dice: the best roll gives 2 - 10 = -8. No flag is set here, so in
    // spite of the variable's name the curse rule of the previous test plays no part.
    cursedNail.abilities = {Melee(1, 2, -10)};
    ServeItemFile("NAIL01", cursedNail);

    CGameSprite* sprite = Fighter(CPoint(5, 5));
    Give(sprite, SLOT_WEAPON + 2, "SW1H02");
    Wield(sprite, SLOT_FIST);
    sprite->EquipMostDamagingMelee();
    EXPECT_EQ(Selected(sprite), SLOT_WEAPON + 2) << "equal scores: the later slot";

    // Only a weapon scoring below 0: the fist.
    for (int slot = SLOT_WEAPON; slot < CGameSpriteEquipment::SLOTS; ++slot) {
        delete sprite->m_equipment.m_items[slot];
        sprite->m_equipment.m_items[slot] = nullptr;
    }
    Give(sprite, SLOT_WEAPON, "NAIL01");
    Wield(sprite, SLOT_FIST);
    sprite->EquipMostDamagingMelee();
    EXPECT_EQ(Selected(sprite), SLOT_FIST);
}

TEST_F(Weapons, TheNextQuiverIsOfTheSameArrowsThenTheFullestAndFlaggedOnesOnlyBySwitching) {
    CItemFile barbed;
    barbed.type = 5;
    barbed.maxStack = 40;
    CItemAbility arrow = Melee(1, 8, 0, 4);
    arrow.type = 2;
    arrow.launcherKind = 1;
    arrow.charges = 20;
    barbed.abilities = {arrow};
    ServeItemFile("AROW02", barbed);
    // A copy of the barbed arrows that differs in its flags alone, so any difference in how the
    // two are chosen comes from 0x40.
    CItemFile flagged = barbed;
    flagged.flags = 0x40;
    ServeItemFile("AROW03", flagged);

    CGameSprite* sprite = Fighter(CPoint(5, 5));
    sprite->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
    CItem* bow = Give(sprite, SLOT_WEAPON + 1, BOW);
    Give(sprite, SLOT_AMMO, "AROW02", 30);
    Give(sprite, SLOT_AMMO + 1, ARROWS, 5);
    Give(sprite, SLOT_AMMO + 2, "AROW02", 31);
    // The three quivers hold 30, 5 and 31. The same arrows win with 5, so the kind is compared
    // before the count.
    sprite->EquipNextAmmo(bow, CResRef(ARROWS));
    EXPECT_EQ(Selected(sprite), SLOT_AMMO + 1) << "the same arrows first, however few";

    delete sprite->m_equipment.m_items[SLOT_AMMO + 1];
    sprite->m_equipment.m_items[SLOT_AMMO + 1] = nullptr;
    // With ARROWS gone the scan keeps the 30 of the first slot until the third offers 31. Once
    // that count is lowered to 30 it no longer beats the first, and the earlier slot wins.
    sprite->EquipNextAmmo(bow, CResRef(ARROWS));
    EXPECT_EQ(Selected(sprite), SLOT_AMMO + 2) << "then the fullest: a later quiver only with strictly more";
    sprite->m_equipment.m_items[SLOT_AMMO + 2]->SetUsageCount(0, 30);
    sprite->EquipNextAmmo(bow, CResRef());
    EXPECT_EQ(Selected(sprite), SLOT_AMMO) << "30 against 30: the first";

    for (int slot = SLOT_AMMO; slot < SLOT_AMMO + 4; ++slot) {
        delete sprite->m_equipment.m_items[slot];
        sprite->m_equipment.m_items[slot] = nullptr;
    }
    Give(sprite, SLOT_AMMO + 3, "AROW03", 10);
    sprite->EquipNextAmmo(bow, CResRef(ARROWS));
    EXPECT_EQ(Selected(sprite), SLOT_WEAPON) << "flagged arrows are passed over: the best melee weapon";
    // The same call with the same quiver now succeeds: the game option, and not the item or the
    // bow, decides whether flagged arrows count.
    m_game->m_options.m_nRangedWeaponSwitching = 1;
    sprite->EquipNextAmmo(bow, CResRef(ARROWS));
    EXPECT_EQ(Selected(sprite), SLOT_AMMO + 3);
}

TEST_F(Weapons, TheExpiryScanRunsOnTheFirstUpdateAndThenAnHourLater) {
    CItemFile ring;
    ring.type = 10;
    ring.usedUp = "RING00";
    ServeItemFile("RING01", ring);
    ServeItemFile("RING00", CItemFile{});
    CGameSprite* sprite = Fighter(CPoint(5, 5));
    // Worn until the hour after the current one.
    CItem* worn = Give(sprite, CGameSpriteEquipment::SLOT_RING_LEFT, "RING01");
    worn->SetWear(255 + 1);
    sprite->CheckExpiredWeapons();
    EXPECT_TRUE(Unusable().empty()) << "not yet expired";
    EXPECT_EQ(sprite->m_nExpiryCountdown, CGameSprite::EXPIRY_TIME);

    // The clock passes the ring's hour at once, but expiry is noticed by a scan and not by the
    // clock. The countdown stands at 4500, so the 4500 calls of the loop bring it to 0 and the
    // call after the loop, the 4501st, scans.
    m_game->m_worldTimer.m_gameTime = 4500;
    for (int update = 0; update < CGameSprite::EXPIRY_TIME; ++update)
        sprite->CheckExpiredWeapons();
    EXPECT_TRUE(Unusable().empty()) << "the countdown still runs";
    sprite->CheckExpiredWeapons();
    ASSERT_EQ(Unusable().size(), 1u) << "4501 updates after the first scan";
    // The trigger carries the name of the item the ring turned into, unlike ammunition that
    // vanishes, which is reported under its own name.
    EXPECT_EQ(Unusable()[0], CString("RING00"));
    CItem* replaced = sprite->m_equipment.m_items[CGameSpriteEquipment::SLOT_RING_LEFT];
    // The item object is reused, so pointers to it stay valid while its name changes. Its wear
    // goes back to 0, or the new item would still carry the time at which the old one ran out.
    ASSERT_EQ(replaced, worn) << "replaced in place";
    EXPECT_EQ(replaced->GetResRef(), CResRef("RING00"));
    EXPECT_EQ(replaced->GetWear(), 0);
}

TEST_F(Weapons, UsedUpAmmunitionVanishesAndTheNextIsTaken) {
    CGameSprite* sprite = Fighter(CPoint(5, 5));
    Give(sprite, SLOT_WEAPON + 1, BOW);
    Give(sprite, SLOT_AMMO, ARROWS, 0);
    Give(sprite, SLOT_AMMO + 1, ARROWS, 3);
    Wield(sprite, SLOT_AMMO);
    // The result 1 means that the slot no longer holds a usable item, which is why an empty slot
    // and a slot number past the equipment also give 1. The quiver with 3 arrows gives 0 and is
    // left alone.
    EXPECT_EQ(sprite->CheckIfUsedUp(SLOT_AMMO + 1, 0), 0) << "charges left";
    EXPECT_EQ(sprite->CheckIfUsedUp(SLOT_AMMO, 0), 1);
    EXPECT_EQ(sprite->m_equipment.m_items[SLOT_AMMO], nullptr);
    EXPECT_EQ(Selected(sprite), SLOT_AMMO + 1);
    ASSERT_EQ(Unusable().size(), 1u);
    EXPECT_EQ(Unusable()[0], CString(ARROWS));
    EXPECT_EQ(sprite->CheckIfUsedUp(SLOT_AMMO + 2, 0), 1) << "an empty slot is reported";
    EXPECT_EQ(sprite->CheckIfUsedUp(60, 0), 1) << "and a slot outside the equipment";
}

// A blade whose Strength keeps its wielder alive (the wielder's own is 0): when it is used up,
// unequipping it kills the wielder, whose death drops the blade: the ground pile gets it through
// a message and the session's disposable items own it until the frame's end, so the slot must
// not free it as well.
TEST_F(Weapons, AWeaponUsedUpByTheDeathItsUnequipCausesIsLeftToThePile) {
    CEffectBlock strength;
    strength.opcode = 44; // Strength up by the first parameter
    strength.param1 = 12;
    strength.timing = 2; // while equipped
    CItemAbility spent = Melee(1, 6);
    spent.charges = 1;
    const struct Case {
        const char* name;
        std::vector<CItemAbility> abilities; // none: the wielder's ability 0 has no record
        uint16_t depletion;                  // of the one ability
    } cases[] = {
        {"no ability record", {}, 0},
        {"vanishes", {spent}, CItemAbilityFields::DEPLETION_VANISH},
        {"used up without a used-up item", {spent}, CItemAbilityFields::DEPLETION_USED_UP_ITEM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CItemFile blade;
        blade.type = 20;
        blade.flags = 0x4; // droppable
        blade.abilities = c.abilities;
        if (!blade.abilities.empty()) blade.abilities[0].depletion = c.depletion;
        blade.equipping = {strength};
        ServeItemFile("BLAD01", blade);
        // The index in the table places each wielder: cells 5, 9 and 13 across. The wielders stay
        // apart, as do the piles they leave.
        CGameSprite* sprite = Fighter(CPoint(5 + 4 * static_cast<int>(&c - cases), 5));
        CCreatureFileHeader& file = sprite->m_baseStats;
        // Strength is the one ability score at 0; the others stand at 10, so a death can be put
        // down to the loss of the blade's Strength.
        file.m_DEX = file.m_CON = file.m_INT = file.m_WIS = file.m_CHR = 10;
        file.m_STR = 0;
        file.m_maxHitPointsBase = file.m_hitPoints = 10;
        CItem* item = Give(sprite, SLOT_WEAPON + 1, "BLAD01", 0);
        if (c.abilities.empty()) {
            // Nothing to select it by: wielded as the creature's file left it.
            Wield(sprite, SLOT_WEAPON + 1);
            item->Equip(*sprite, SLOT_WEAPON + 1, 0);
        } else {
            ASSERT_EQ(sprite->SelectWeaponAbility(SLOT_WEAPON + 1, 0, 0, 1), 1);
        }
        // The effect has to be worked into the derived statistics first: 0 + 12 = 12 keeps the
        // wielder alive. Without the checks that follow, the later death would prove nothing about
        // the unequip.
        sprite->ProcessEffectList(1);
        ASSERT_EQ(sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_STR), 12) << "the blade's Strength";
        const auto dead = [sprite] {
            return (sprite->m_derivedStats.GetGeneralState() & CGameSprite::STATE_DEAD) != 0;
        };
        ASSERT_FALSE(dead());

        // Paused (an item used from the inventory screen), an unequip runs the effects at once.
        m_game->m_worldTimer.m_active = 0;
        EXPECT_EQ(sprite->CheckIfUsedUp(SLOT_WEAPON + 1, 0), 1);
        m_game->m_worldTimer.m_active = 1;
        EXPECT_TRUE(dead()) << "the blade's Strength went with it";
        EXPECT_EQ(sprite->m_equipment.m_items[SLOT_WEAPON + 1], nullptr);
        // The blade is whole among the disposable items (a freed one would be read here, and
        // freed again at the frame's end), and the pile holds it once the messages ran.
        const auto& disposable = m_game->GetDisposableItems();
        // The search compares addresses and does not read through the raw pointer, so it works
        // even if the item were gone. The item's name is read after it has been found.
        const auto held = std::find_if(disposable.begin(), disposable.end(),
                                       [item](const std::unique_ptr<CItem>& entry) { return entry.get() == item; });
        ASSERT_NE(held, disposable.end());
        EXPECT_EQ(item->GetResRef(), CResRef("BLAD01"));
        // The pile receives the blade through a message, so it has nothing to show before this
        // call. A count of exactly 1 below means that the blade was neither lost nor entered
        // twice.
        RunMessages();
        CGameContainer* pile = nullptr;
        ASSERT_EQ(CGameObjectArray::GetShare(m_game->GetGroundPile(sprite->m_id),
                                             reinterpret_cast<CGameObject**>(&pile), false),
                  CGameObjectArray::SUCCESS);
        // With the sword the creature carried beside it.
        std::vector<CResRef> piled;
        for (int16_t slot = 0; slot < pile->GetItemCount(); ++slot)
            piled.push_back(pile->GetItem(slot)->GetResRef());
        EXPECT_EQ(std::count(piled.begin(), piled.end(), CResRef("BLAD01")), 1);
        EXPECT_EQ(std::count(piled.begin(), piled.end(), CResRef(SWORD)), 1);
        // m_game is shared by the cases, so the frame is ended by hand here before the next
        // wielder's items are added.
        m_game->DestroyDisposableItems();
    }
}

TEST_F(Weapons, DroppingTheBowOfTheSelectedQuiverFallsBackToTheFist) {
    CItemFile bow;
    bow.type = 15;
    bow.flags = 0x4;
    CItemAbility shoot;
    shoot.type = 4;
    bow.abilities = {shoot};
    ServeItemFile("BOW02", bow);
    CGameSprite* sprite = Fighter(CPoint(5, 5));
    Give(sprite, SLOT_WEAPON + 1, "BOW02");
    Give(sprite, SLOT_AMMO, ARROWS, 10);
    Wield(sprite, SLOT_AMMO);
    // ACTION_DONE does not mean that something was dropped: the fist gives it too and stays. A
    // slot of -1 is an error instead.
    EXPECT_EQ(sprite->DropItem(SLOT_FIST, CPoint(-1, -1)), CGameAIBase::ACTION_DONE);
    EXPECT_NE(sprite->m_equipment.m_items[SLOT_FIST], nullptr) << "the fist is never dropped";
    // The selected slot is the quiver's, not the bow's, but arrows without their bow cannot stay
    // selected. The fallback is the fist even though the sword was not dropped.
    EXPECT_EQ(sprite->DropItem(SLOT_WEAPON + 1, CPoint(-1, -1)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(sprite->m_equipment.m_items[SLOT_WEAPON + 1], nullptr);
    EXPECT_EQ(Selected(sprite), SLOT_FIST);
    EXPECT_EQ(sprite->DropItem(-1, CPoint(-1, -1)), CGameAIBase::ACTION_ERROR);
}

TEST_F(Weapons, SelectWeaponAbilityRefusesASlotBeyondTheEquipment) {
    CGameSprite* sprite = Fighter(CPoint(5, 5));
    CAIAction action;
    action.m_actionId = CAIAction::SELECTWEAPONABILITY;
    action.m_int1 = 39;
    EXPECT_EQ(Execute(sprite, action), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(Selected(sprite), SLOT_WEAPON);
    action.m_int1 = SLOT_FIST;
    EXPECT_EQ(Execute(sprite, action), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Selected(sprite), SLOT_FIST);
}

TEST_F(Weapons, EquipRangedTakesAQuiverThenAThrownWeaponThenMelee) {
    CItemFile dagger;
    dagger.type = 16;
    CItemAbility thrown = Melee(1, 4, 0, 1);
    thrown.type = 2;
    dagger.abilities = {thrown};
    ServeItemFile("DAGG01", dagger);
    CGameSprite* sprite = Fighter(CPoint(5, 5));
    EXPECT_FALSE(sprite->CanEquipRanged());
    // ACTION_DONE is returned even with nothing ranged to take, because the action then settles
    // for melee. CanEquipRanged is the call that tells the two apart.
    EXPECT_EQ(sprite->EquipRanged(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Selected(sprite), SLOT_WEAPON);
    Give(sprite, SLOT_WEAPON + 3, "DAGG01");
    EXPECT_TRUE(sprite->CanEquipRanged());
    sprite->EquipRanged();
    EXPECT_EQ(Selected(sprite), SLOT_WEAPON + 3);
    Give(sprite, SLOT_WEAPON + 1, BOW);
    Give(sprite, SLOT_AMMO + 2, ARROWS, 4);
    sprite->EquipRanged();
    EXPECT_EQ(Selected(sprite), SLOT_AMMO + 2);
}

} // namespace
