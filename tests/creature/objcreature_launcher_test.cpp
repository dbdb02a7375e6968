// Launchers and ammunition: which weapon slot feeds a missile ability, whether the selected
// weapon ties up the off hand, and the effects a ranged attack loads into its projectile.
#include "CombatTest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fx/cprojectile.h"
#include "net/cmessagecreature.h"

namespace {

constexpr int SLOT_FIST = CGameSpriteEquipment::SLOT_FIST;
constexpr int SLOT_AMMO = CGameSpriteEquipment::SLOT_AMMO;
constexpr int SLOT_WEAPON = CGameSpriteEquipment::SLOT_WEAPON;
// The top bit of an effect's flags, set on effects that come from identified ammunition.
constexpr uint32_t IDENTIFIED_EFFECT = 0x80000000u;

// Serves a small set of item files to a creature that owns only a fist. An ammunition ability
// names the launcher it needs by kind, and a launcher is known by its item type: kind 1 goes with
// type 15, 2 with 27 and 3 with 18. Kind 0 is thrown and needs none.
class Launchers : public CCombatTest {
  protected:
    static constexpr const char* CROSSBOW = "XBOW01"; // type 27
    static constexpr const char* SLING = "SLNG01";    // type 18
    static constexpr const char* BOLTS = "BOLT01";    // kind 2
    static constexpr const char* BULLETS = "BULL01";  // kind 3
    static constexpr const char* DAGGERS = "DAGG01";  // thrown: kind 0
    static constexpr const char* ODD = "ODD01";       // kind 4, which no launcher serves
    static constexpr const char* HEAVY = "BOW03";     // a bow with flag 0x2
    static constexpr const char* TIED = "AROW03";     // arrows with flag 0x80
    static constexpr const char* LOADED = "AROW04";   // arrows carrying effects of targets 0..9
    static constexpr const char* CHARGED = "BOW04";   // a bow whose first ability has effects

    static CItemAbility Missile(uint8_t kind) {
        // Starts from a melee ability so the remaining fields hold usable values, then turns it
        // into a missile by setting type 2 and the launcher kind.
        CItemAbility ability = Melee(1, 4);
        ability.type = 2;
        ability.launcherKind = kind;
        return ability;
    }
    // The first parameter has no role in the effect's routing here; the tests use it as a label to
    // recognise an effect in a projectile or a message.
    static CEffectBlock Effect(uint8_t target, int32_t param1) {
        CEffectBlock block;
        block.opcode = 17;
        block.target = target;
        block.param1 = param1;
        block.timing = 1;
        return block;
    }
    void SetUp() override {
        CCombatTest::SetUp();
        const auto serve = [](const char* name, uint16_t type, uint32_t flags, std::vector<CItemAbility> abilities) {
            CItemFile file;
            file.type = type;
            file.flags = flags;
            file.abilities = std::move(abilities);
            // The files must be served before a test gives or constructs an item of that name.
            ServeItemFile(name, file);
        };
        // Type 4 is the launcher's own ability. It is neither the missile type 2 nor a melee
        // attack.
        CItemAbility shoot;
        shoot.type = 4;
        serve(CROSSBOW, 27, 0, {shoot});
        serve(SLING, 18, 0, {shoot});
        serve(HEAVY, 15, 0x2, {shoot});
        serve(BOLTS, 5, 0, {Missile(2)});
        serve(BULLETS, 5, 0, {Missile(3)});
        serve(DAGGERS, 5, 0, {Missile(0)});
        serve(ODD, 5, 0, {Missile(4)});
        serve(TIED, 5, 0x80, {Missile(1)});
        // One effect for each target value from 0 to 10, labelled 100 plus the target, so label
        // 107 always means target 7.
        CItemAbility loaded = Missile(1);
        for (uint8_t target = 0; target <= 10; ++target)
            loaded.effects.push_back(Effect(target, 100 + target));
        serve(LOADED, 5, 0, {loaded});
        CItemAbility charged = shoot;
        charged.effects = {Effect(2, 200)};
        serve(CHARGED, 15, 0, {charged});
        sprite = Creature(CPoint(5, 5));
        // Gives the creature something to wield when all its other weapon slots are empty.
        Give(sprite, SLOT_FIST, FIST);
    }
    // The slot must hold an item, because the pointer is not checked.
    const Item_ability_st* AbilityOf(int slot) const { return sprite->m_equipment.m_items[slot]->GetAbility(0); }
    CGameSprite* sprite = nullptr;
};

TEST_F(Launchers, EachKindFindsItsLauncherTypeInTheFirstWeaponSlotHoldingOne) {
    struct Case {
        const char* ammunition;
        std::vector<std::pair<int, const char*>> weapons;
        int slot; // -1: none
    };
    // The second row has two bows and expects the lower slot. The third has launchers only of the
    // wrong types. In the fourth and fifth a wrong launcher comes first and has to be passed over.
    // The last bow lies in slot 20, which is outside the weapon slots that are searched.
    const Case cases[] = {
        {ARROWS, {{SLOT_WEAPON + 2, BOW}}, SLOT_WEAPON + 2},
        {ARROWS, {{SLOT_WEAPON + 1, BOW}, {SLOT_WEAPON + 3, BOW}}, SLOT_WEAPON + 1},
        {ARROWS, {{SLOT_WEAPON, CROSSBOW}, {SLOT_WEAPON + 1, SLING}}, -1},
        {BOLTS, {{SLOT_WEAPON, BOW}, {SLOT_WEAPON + 3, CROSSBOW}}, SLOT_WEAPON + 3},
        {BULLETS, {{SLOT_WEAPON, CROSSBOW}, {SLOT_WEAPON + 2, SLING}}, SLOT_WEAPON + 2},
        {DAGGERS, {{SLOT_WEAPON, BOW}}, -1},
        {ODD, {{SLOT_WEAPON, BOW}, {SLOT_WEAPON + 1, CROSSBOW}, {SLOT_WEAPON + 2, SLING}}, -1},
        {ARROWS, {{20, BOW}}, -1}, // a bow in the pack shoots nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ammunition);
        // Each case lists only the weapons it needs, so launchers from the previous one have to go
        // first. Slot 20 is outside this range and is cleared on its own below.
        for (int slot = SLOT_WEAPON; slot < CGameSpriteEquipment::SLOTS; ++slot) {
            delete sprite->m_equipment.m_items[slot];
            sprite->m_equipment.m_items[slot] = nullptr;
        }
        delete sprite->m_equipment.m_items[20];
        sprite->m_equipment.m_items[20] = nullptr;
        Give(sprite, SLOT_AMMO, c.ammunition, 10);
        for (const auto& [slot, name] : c.weapons)
            Give(sprite, slot, name);
        int16_t slot = -1;
        const CItem* launcher = sprite->GetLauncher(AbilityOf(SLOT_AMMO), slot);
        // The returned pointer decides, not the slot: a failed search leaves 0 there, which is
        // itself an index into m_items. GetLauncherSlot reports the same failure as -1.
        EXPECT_EQ(launcher != nullptr ? slot : -1, c.slot);
        EXPECT_EQ(sprite->GetLauncherSlot(SLOT_AMMO, 0), c.slot);
        // Without an item to check, the function looks for a launcher itself, so it agrees with
        // the search except for thrown weapons, which pass with none. Comparing the pointers is
        // enough here because the table holds DAGGERS itself, not a copy of its text.
        EXPECT_EQ(sprite->CheckLauncherType(AbilityOf(SLOT_AMMO), nullptr),
                  c.slot != -1 || c.ammunition == DAGGERS ? 1 : 0);
    }
    // A melee ability and a missing one need no launcher, and have none.
    Give(sprite, SLOT_WEAPON, SWORD);
    // Set to -1 beforehand so that the 0 seen afterwards must have been written by GetLauncher.
    int16_t slot = -1;
    EXPECT_EQ(sprite->GetLauncher(AbilityOf(SLOT_WEAPON), slot), nullptr);
    EXPECT_EQ(slot, 0);
    slot = -1;
    EXPECT_EQ(sprite->GetLauncher(nullptr, slot), nullptr);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(sprite->GetLauncherSlot(SLOT_WEAPON, 0), -1);
    // The sword has no ability 7, and slot 30 was given no item; both are answered with -1 like a
    // melee ability.
    EXPECT_EQ(sprite->GetLauncherSlot(SLOT_WEAPON, 7), -1);
    EXPECT_EQ(sprite->GetLauncherSlot(30, 0), -1);
}

// Here the item is passed in, so the answer depends on that item alone and nothing needs to be
// equipped. A thrown weapon passes with no item but fails with any of the four offered, itself
// included, and a null ability fails even with a bow.
TEST_F(Launchers, AnItemCountsAsTheLauncherOnlyOfTheKindThatNeedsIt) {
    CItem dagger(CResRef(DAGGERS), 1, 0, 0, 0, 0);
    CItem bow(CResRef(BOW), 0, 0, 0, 0, 0);
    CItem crossbow(CResRef(CROSSBOW), 0, 0, 0, 0, 0);
    CItem sling(CResRef(SLING), 0, 0, 0, 0, 0);
    CItem arrows(CResRef(ARROWS), 1, 0, 0, 0, 0);
    CItem bolts(CResRef(BOLTS), 1, 0, 0, 0, 0);
    CItem bullets(CResRef(BULLETS), 1, 0, 0, 0, 0);
    EXPECT_EQ(sprite->CheckLauncherType(dagger.GetAbility(0), nullptr), 1);
    for (CItem* item : {&bow, &crossbow, &sling, &dagger})
        EXPECT_EQ(sprite->CheckLauncherType(dagger.GetAbility(0), item), 0) << "a thrown weapon has no launcher";
    EXPECT_EQ(sprite->CheckLauncherType(arrows.GetAbility(0), &bow), 1);
    EXPECT_EQ(sprite->CheckLauncherType(arrows.GetAbility(0), &crossbow), 0);
    EXPECT_EQ(sprite->CheckLauncherType(bolts.GetAbility(0), &crossbow), 1);
    EXPECT_EQ(sprite->CheckLauncherType(bolts.GetAbility(0), &sling), 0);
    EXPECT_EQ(sprite->CheckLauncherType(bullets.GetAbility(0), &sling), 1);
    EXPECT_EQ(sprite->CheckLauncherType(nullptr, &bow), 0);
}

// DisableOffhand takes the item type of the off-hand item; type 12 is the shield. Flag 0x2 on a
// bow or 0x80 on the arrows blocks even a shield. A missile weapon with neither flag blocks type
// 20 but leaves the shield usable. The sword and the fist block nothing.
TEST_F(Launchers, TheOffHandIsTiedByTwoHandedFlagsAndByMissilesExceptForAShield) {
    struct Case {
        const char* weapon; // in the first quiver when it is ammunition, else in the first weapon slot
        const char* launcher;
        uint16_t offhand;
        bool disabled;
    };
    // CHARGED stands in the table as the bow without flags. Paired with it, plain arrows allow the
    // shield and TIED arrows do not, so the difference comes from the arrows; with HEAVY it comes
    // from the bow.
    const Case cases[] = {
        {nullptr, nullptr, 20, false}, // the fist
        {SWORD, nullptr, 20, false},   {ARROWS, CHARGED, 12, false}, {ARROWS, CHARGED, 20, true},
        {ARROWS, HEAVY, 12, true},     {TIED, CHARGED, 12, true},    {HEAVY, nullptr, 12, true},
        {CHARGED, nullptr, 12, false}, {CHARGED, nullptr, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.weapon != nullptr ? c.weapon : "fist") + " " + std::to_string(c.offhand));
        for (int slot = SLOT_AMMO; slot < CGameSpriteEquipment::SLOTS; ++slot) {
            // Jumps from the end of the ammunition slots straight to the weapon slots, leaving the
            // slots between them alone.
            if (slot == 15) slot = SLOT_WEAPON;
            delete sprite->m_equipment.m_items[slot];
            sprite->m_equipment.m_items[slot] = nullptr;
        }
        // The item wielded in the previous case may just have been deleted, so the fist is
        // selected before anything else is given.
        Wield(sprite, SLOT_FIST);
        if (c.weapon != nullptr && c.launcher != nullptr) {
            Give(sprite, SLOT_AMMO, c.weapon, 10);
            // The launcher goes into the second weapon slot and the arrows are wielded, so its
            // flag can only count if it is found through the ammunition.
            Give(sprite, SLOT_WEAPON + 1, c.launcher);
            Wield(sprite, SLOT_AMMO);
        } else if (c.weapon != nullptr) {
            Give(sprite, SLOT_WEAPON, c.weapon);
            Wield(sprite, SLOT_WEAPON);
        }
        EXPECT_EQ(sprite->DisableOffhand(c.offhand), c.disabled);
    }
}

// Adds two views of what LoadProjectile did with its effects: those stored in the projectile, and
// those sent to creatures as messages.
class LoadedShots : public Launchers {
  protected:
    // The first parameters of the projectile's effects, in order, with their flags.
    std::vector<std::pair<int32_t, uint32_t>> Carried(CProjectile& projectile) const {
        std::vector<std::pair<int32_t, uint32_t>> carried;
        for (POSITION pos = projectile.m_effectList.GetHeadPosition(); pos != nullptr;) {
            // GetNext returns the current entry and moves pos on, so pos must not be advanced
            // again in the loop.
            const CGameEffect* effect = projectile.m_effectList.GetNext(pos);
            carried.emplace_back(effect->m_param1, effect->m_flags);
        }
        return carried;
    }
    // The creatures each queued effect was sent to, by the effect's first parameter.
    std::map<int32_t, std::vector<int32_t>> Delivered() const {
        // Reads every message still in the queue. A label that was never sent has no entry, and
        // one sent to several creatures has one id for each.
        std::map<int32_t, std::vector<int32_t>> delivered;
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            delivered[message->m_effect->m_param1].push_back(message->m_targetId);
        return delivered;
    }
};

// Target 2 and 9 effects travel in the projectile, followed by those of the bow that fires it.
// Others leave at once as messages. The pass with unidentified arrows and the one with identified
// arrows must differ only in the top flag bit of the arrows' effects.
TEST_F(LoadedShots, EffectsGoWhereTheirTargetSaysAndOnlyTheArrowsTellIfTheyAreKnown) {
    Give(sprite, SLOT_WEAPON, CHARGED);
    CGameSprite* target = Creature(CPoint(9, 9));
    // A group value of its own, so that the effect sent to the target's group reaches this
    // creature and not the shooter.
    target->m_typeAI.m_specifics = 77;
    for (const uint32_t identified : {0u, CItem::FLAG_IDENTIFIED}) {
        SCOPED_TRACE(identified);
        CItem* arrows = Give(sprite, SLOT_AMMO, LOADED, 10);
        arrows->m_flags = identified;
        // Messages from the round before carry the same labels and would be counted twice.
        DropMessages();
        CProjectileInstant projectile;
        sprite->LoadProjectile(&projectile, arrows, 0, target->m_pos, target->m_id);
        const auto carried = Carried(projectile);
        ASSERT_EQ(carried.size(), 3u) << "the arrow's targets 2 and 9, then the bow's";
        EXPECT_EQ(carried[0].first, 102);
        EXPECT_EQ(carried[1].first, 109);
        EXPECT_EQ(carried[2].first, 200);
        const uint32_t bit = identified != 0 ? IDENTIFIED_EFFECT : 0u;
        // The mask takes in 0x8 and 0x4 too, so the comparison also proves that the target 2
        // effect has neither of them.
        EXPECT_EQ(carried[0].second & (IDENTIFIED_EFFECT | 0x8 | 0x4), bit);
        EXPECT_EQ(carried[1].second & (IDENTIFIED_EFFECT | 0x8 | 0x4), bit | 0x8) << "target 9 spreads";
        EXPECT_EQ(carried[2].second & IDENTIFIED_EFFECT, 0u) << "the bow's effects keep their own bit";
        for (POSITION pos = projectile.m_effectList.GetHeadPosition(); pos != nullptr;) {
            const CGameEffect* effect = projectile.m_effectList.GetNext(pos);
            EXPECT_EQ(effect->m_sourceId, sprite->m_id);
            EXPECT_EQ(effect->m_targetId, target->m_id);
            EXPECT_EQ(effect->m_targetPoint, target->m_pos);
        }
        // Target 1 goes to the shooter as a message, 7 to the target's group, 8 to all but the
        // shooter; 0 and 10 nowhere.
        const auto delivered = Delivered();
        EXPECT_EQ(delivered.count(100) + delivered.count(110), 0u);
        EXPECT_EQ(delivered.at(101), std::vector<int32_t>{sprite->m_id});
        EXPECT_EQ(delivered.at(107), std::vector<int32_t>{target->m_id});
        EXPECT_EQ(delivered.at(108), std::vector<int32_t>{target->m_id});
        // The shooter and the target are the only two creatures, and target 4 reaches both.
        EXPECT_EQ(delivered.at(104).size(), 2u);
    }
    // A target that is gone has no group: its group's effects are dropped.
    DropMessages();
    CProjectileInstant projectile;
    // The id belongs to no creature. The effect for all but the shooter does not depend on it and
    // is still sent.
    sprite->LoadProjectile(&projectile, sprite->m_equipment.m_items[SLOT_AMMO], 0, target->m_pos, 0x7FFF0000);
    EXPECT_EQ(Delivered().count(107), 0u);
    EXPECT_EQ(Delivered().count(108), 1u);
}

// The list is the creature's own, not the weapon's, and its effects are not sorted by target.
// Target 0, which goes nowhere as an item effect, is carried here, and so is 12.
TEST_F(LoadedShots, TheRangedAttackListRidesAlongEvenWithoutATargetKind) {
    CItem* arrows = Give(sprite, SLOT_AMMO, ARROWS, 10);
    Give(sprite, SLOT_WEAPON, BOW);
    for (const uint8_t target : {uint8_t(0), uint8_t(2), uint8_t(12)}) {
        Item_effect_st block;
        CGameEffect::ClearItemEffect(&block, 17);
        // Byte 2 of the block holds the target. It is set before decoding, since DecodeEffect
        // builds the effect from the block.
        block.m_bytes[2] = target;
        CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
        ASSERT_NE(effect, nullptr);
        effect->m_param1 = 300 + target;
        sprite->m_derivedStats.m_rangeEffects.Add(effect);
    }
    CProjectileInstant projectile;
    // The target id is -1, so there is no target creature, and the effects are carried all the
    // same.
    sprite->LoadProjectile(&projectile, arrows, 0, CPoint(1, 1), -1);
    std::vector<int32_t> carried;
    for (const auto& [param, flags] : Carried(projectile))
        carried.push_back(param);
    // The order is the one in which they were added. Nothing else is in the list, so the plain
    // arrows and bow bring no effects of their own into the projectile.
    EXPECT_EQ(carried, (std::vector<int32_t>{300, 302, 312}));
    EXPECT_EQ(sprite->m_derivedStats.m_rangeEffects.Entries().size(), 3u) << "copies are sent, the list stays";

    // No ability of that index, or no item: nothing at all.
    CProjectileInstant empty;
    // Both calls load the same projectile, so one check at the end covers them: an effect added by
    // either would show.
    sprite->LoadProjectile(&empty, arrows, 3, CPoint(1, 1), -1);
    sprite->LoadProjectile(&empty, nullptr, 0, CPoint(1, 1), -1);
    EXPECT_TRUE(Carried(empty).empty());
}

} // namespace
