/*
 * Carries out item creation, replacement, removal, draining and dropping on one creature's slot
 * array; each effect marks itself done on its single pass, and a null creature just ends it.
 * Creations that run out are paired with a destroy effect: DelayedDestroy builds it from the
 * creating effect's remaining seconds and resource, and GiveDestroy passes it to the creature once
 * the new item is in place. When it fires, FirstSlotOf finds its target by resource name alone,
 * not by the instance that was created. The destroy effects unequip the item and empty its slot
 * before Dispose takes it, and then bring the quick buttons and toolbar up to date.
 */
#include "effect/cgameeffect_item.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>

#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "core/QuRandom.h"
#include "creature/cbuttondata.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagecombat.h"
#include "ui/vanbuttonarray.h"

namespace {

constexpr int ITEM_RESOURCE = 1005;
constexpr int16_t SLOTS = CGameSpriteEquipment::SLOTS;
constexpr int16_t SLOT_CREATED_WEAPON = CGameSprite::SLOT_CREATED_WEAPON;
constexpr int32_t REFRESH_EVERYTHING = 255;
constexpr int32_t REFRESH_WEAPONS = CVanButtonArray::STATE_WEAPON_CONFIGURE;
// Item file flags: the item may leave its owner (0x4); 0x1 keeps it from the drops and drains.
constexpr uint32_t FILE_FLAG_DROPPABLE = 0x4;
constexpr uint32_t FILE_FLAG_KEPT = 0x1;
// Instance flag of items a creature's copy keeps.
constexpr uint32_t INSTANCE_FLAG_UNDROPPABLE = 0x8;
constexpr uint32_t TICKS_PER_SECOND = CTimerWorld::TIMESCALE_MSEC_PER_SEC;
constexpr uint32_t SECONDS_PER_HOUR = CTimerWorld::TIMESCALE_SEC_PER_MIN * CTimerWorld::TIMESCALE_MIN_PER_HOUR;

// The seconds left of an expiring duration, as an unsigned difference (a duration already past
// wraps to a very long wait).
uint32_t SecondsLeft(const CGameEffect& effect) {
    return (static_cast<uint32_t>(effect.m_duration) - WorldTime()) / TICKS_PER_SECOND;
}

// The destroy effect (123 or 112) that ends what the creating effect made once the creating
// effect's time has run out: delayed by the seconds left, then permanent, for the creating
// effect's resource. The caller owns it.
std::unique_ptr<CGameEffect> DelayedDestroy(int32_t opcode, const CGameEffect& creating) {
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, static_cast<uint16_t>(opcode));
    const auto timing = static_cast<uint16_t>(CGameEffect::EFFECTTYPE_DELAYPERMANENT);
    std::memcpy(block.m_bytes + CGameEffect::ITEM_EFFECT_TIMING, &timing, sizeof timing);
    // The delay is written as seconds from now, not as the creating effect's end time, and a
    // started second is dropped by the division. The block therefore has to be built in the same
    // pass that creates the item.
    CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_DURATION, SecondsLeft(creating));
    std::unique_ptr<CGameEffect> destroy(CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
    // DecodeEffect may give nothing back, which is why the callers and GiveDestroy accept a null
    // pointer.
    if (destroy != nullptr) destroy->m_resource = creating.m_resource;
    return destroy;
}

// Takes the effect over: release gives up the pointer as it goes onto the creature's timed list.
// Null is ignored, so callers need not test what DelayedDestroy returned.
void GiveDestroy(CGameSprite& creature, std::unique_ptr<CGameEffect> destroy) {
    if (destroy != nullptr) creature.AddEffect(destroy.release(), CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
}

// The first slot, 0 to 38, whose item has the name; -1 for none.
int16_t FirstSlotOf(const CGameSprite& creature, const CResRef& name) {
    // The scan goes upward, so of several items with the same name the lowest slot wins, whether
    // or not it holds the one an effect created.
    for (int16_t slot = 0; slot < SLOTS; ++slot) {
        const CItem* item = creature.m_equipment.m_items[slot];
        if (item != nullptr && item->GetResRef() == name) return slot;
    }
    return -1;
}

// The quick buttons of abilities 0..2 of the slot's item forget it.
void ForgetQuickButtons(CGameSprite& creature, int16_t slot) {
    CAbilityId id;
    id.m_type = CAbilityId::TYPE_ITEM;
    id.m_slot = slot;
    for (int16_t ability = 0; ability < 3; ++ability) {
        id.m_ability = ability;
        creature.CheckQuickLists(id, 0, 1, 0);
    }
}

// Takes over the item: with a game running it joins the disposable list, otherwise it is deleted
// here. The slot's pointer is not touched, so callers must empty the slot themselves.
void Dispose(CItem* item) {
    if (CVanGame* game = Game())
        game->AddDisposableItem(item);
    else
        delete item;
}

// Keeps the low 16 bits whatever the sign, by way of an unsigned value: -1 gives 65535 and 70000
// gives 4464.
uint16_t Low16(int32_t value) { return static_cast<uint16_t>(static_cast<uint32_t>(value)); }

} // namespace

CGameEffect* CGameEffectCreateWeapon::Copy() { return CopyAs<CGameEffectCreateWeapon>(0); }
CGameEffect* CGameEffectDestroyWeapon::Copy() { return CopyAs<CGameEffectDestroyWeapon>(0); }
CGameEffect* CGameEffectCreateItem::Copy() { return CopyAs<CGameEffectCreateItem>(0); }
CGameEffect* CGameEffectDestroyItem::Copy() { return CopyAs<CGameEffectDestroyItem>(0); }
CGameEffect* CGameEffectReplaceItem::Copy() { return CopyAs<CGameEffectReplaceItem>(0); }
CGameEffect* CGameEffectDrainChargeFromAllItems::Copy() { return CopyAs<CGameEffectDrainChargeFromAllItems>(0); }
CGameEffect* CGameEffectRandomDrop::Copy() { return CopyAs<CGameEffectRandomDrop>(0); }

// -- Creating ----------------------------------------------------------------------------------

int CGameEffectCreateItem::Draw() {
    // When set, the hook replaces the generator completely; the engine below is then neither
    // seeded nor advanced.
    if (RANDOM != nullptr) return RANDOM();
    // Seeding the shared generator here would replay the same draws for everyone else that uses
    // it; the creation keeps its own, from the program's seed so that a fixed seed fixes it too.
    static std::minstd_rand engine(static_cast<std::minstd_rand::result_type>(quRandomSeed()));
    // The engine is static and seeded on the first call that reaches it, so later calls continue
    // one sequence. Both ends of the range can be drawn.
    return std::uniform_int_distribution<int>(0, 32767)(engine);
}

int CGameEffectCreateItem::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) {
        m_done = 1;
        return 1;
    }
    uint16_t wear = 0;
    std::unique_ptr<CGameEffect> destroy;
    if (m_opcode == OPCODE_DAYS) {
        // The subtraction is done modulo 65536, so an end already passed becomes a large number:
        // duration 100 at time 105 gives 65531, which is over MAX_DAYS_TICKS and leaves wear at 0.
        const auto left = static_cast<uint16_t>(Low16(m_duration) - Low16(static_cast<int32_t>(WorldTime())));
        // At least 1 is stored, because 0 is what an item gets when no life was worked out; a
        // remainder shorter than a second would otherwise look the same.
        if (left <= MAX_DAYS_TICKS) wear = static_cast<uint16_t>(std::max<uint32_t>(1, left / TICKS_PER_SECOND));
    }
    // Only opcode 122 with the expiring timing gets a destroy effect; 255 relies on the wear value
    // alone.
    const bool timed = m_opcode == OPCODE && m_timing == EFFECTTYPE_EXPIRE;
    if (timed) {
        destroy = DelayedDestroy(CGameEffectDestroyItem::OPCODE, *this);
        // Narrowing to a signed 16-bit number makes very long times negative: 40000 hours becomes
        // -25536, fails the range test below and leaves wear at 0.
        const auto hours = static_cast<int16_t>(Low16(static_cast<int32_t>(SecondsLeft(*this) / SECONDS_PER_HOUR)));
        // Wear holds the hour of expiry, not the hours left: 5 hours left at world hour 100 gives
        // WEAR_EXPIRY_BASE + 105. With less than one hour left wear stays 0 and the destroy effect
        // alone ends the item.
        if (hours >= 1 && hours <= MAX_HOURS)
            wear = static_cast<uint16_t>(hours + WorldTime() / TICKS_PER_SECOND / SECONDS_PER_HOUR +
                                         CItem::WEAR_EXPIRY_BASE);
    }
    // Leaving here also frees a destroy effect built above, since it is still held by the unique
    // pointer.
    if (!dimmResourceExists(m_resource.GetResRefStr(), ITEM_RESOURCE)) {
        m_done = 1;
        return 1;
    }

    const int draw = Draw();
    const CResRef empty;
    CItem* item = nullptr;
    // With both alternatives set, the draw modulo 3 picks the first, second or third resource for
    // 0, 1 or 2. With only resource 2 set, odd draws pick it: a draw of 5 gives resource 3 in the
    // first case and resource 2 in the second. Resource 3 without resource 2 is ignored. The
    // fourth and third parameters are the first charge count of an alternative, but the third and
    // second counts of the main item.
    if (m_resource2 != empty && m_resource3 != empty && draw % 3 == 2)
        item = new CItem(m_resource3, Low16(m_param4), 0, 0, wear, 0);
    else if (m_resource2 != empty &&
             ((m_resource3 != empty && draw % 3 == 1) || (m_resource3 == empty && draw % 2 == 1)))
        item = new CItem(m_resource2, Low16(m_param3), 0, 0, wear, 0);
    else
        item = new CItem(m_resource, Low16(m_param1), Low16(m_param3), Low16(m_param4), wear, 0);
    creature->PlaceItem(item, 1, 1, 1, 0);

    if (timed) GiveDestroy(*creature, std::move(destroy));
    CGameAIBase::Post(new CMessageSpriteEquipment(creature, creature->m_id, creature->m_id));
    m_done = 1;
    return 1;
}

int CGameEffectCreateWeapon::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) {
        m_done = 1;
        return 1;
    }
    std::unique_ptr<CGameEffect> destroy = DelayedDestroy(CGameEffectDestroyWeapon::OPCODE, *this);
    // The raised value is written back to the effect itself: 0 or -3 becomes 1, so the weapon
    // starts with a charge.
    m_param1 = std::max<int32_t>(1, m_param1);
    const uint16_t charges = Low16(m_param1);
    auto* weapon = new CItem(m_resource, charges, charges, charges, 0, 0);

    CGameSpriteEquipment& equipment = creature->m_equipment;
    // The old weapon must go before the slot is overwritten, or its pointer would be lost.
    if (equipment.m_items[SLOT_CREATED_WEAPON] != nullptr) creature->DestroyItemInSlot(SLOT_CREATED_WEAPON, 0);
    equipment.m_items[SLOT_CREATED_WEAPON] = weapon;
    const CItem* offhand = equipment.m_items[CGameSpriteEquipment::SLOT_SHIELD];
    if ((weapon->GetFlagsFile() & CGameSprite::ITEM_FLAG_SINGLE_WEAPON) != 0 && offhand != nullptr &&
        offhand->GetItemType() != CItem::TYPE_SHIELD)
        creature->Unequip(CGameSpriteEquipment::SLOT_SHIELD, 0);
    // Selection names the slot, not the item, so it has to come after the weapon has been stored
    // there.
    creature->SelectWeaponAbility(static_cast<uint8_t>(SLOT_CREATED_WEAPON), 0, 1, 1);

    // Unlike create item, every timing but the permanent one gets the destroy effect; for a
    // permanent weapon the unused one is freed on return.
    if (m_timing != EFFECTTYPE_PERMANENT) GiveDestroy(*creature, std::move(destroy));
    creature->UpdateToolbar(REFRESH_WEAPONS);
    creature->UpdateToolbar(REFRESH_EVERYTHING);
    m_done = 1;
    return 1;
}

int CGameEffectReplaceItem::ApplyEffect(CGameSprite* creature) {
    // Set before any test, so that the early return also finishes the effect.
    m_done = 1;
    // A slot the inventory does not have changes nothing.
    if (creature == nullptr || m_param1 < 0 || m_param1 >= SLOTS) return 1;
    std::unique_ptr<CGameEffect> destroy = DelayedDestroy(CGameEffectDestroyItem::OPCODE, *this);
    auto* replacement = new CItem(m_resource, 0, 0, 0, 0, 0);
    // Narrowing is harmless only after the range test on the full value: 65536 would otherwise
    // turn into slot 0.
    const auto slot = static_cast<int16_t>(m_param1);
    // A reference to the slot itself, so the assignment below changes the inventory. After the
    // delete it dangles until then, and nothing may read the slot in between.
    CItem*& held = creature->m_equipment.m_items[slot];
    if (held != nullptr) {
        creature->Unequip(slot, 0);
        delete held;
    }
    held = replacement;
    creature->Equip(slot, 0);
    if (m_timing != EFFECTTYPE_PERMANENT) GiveDestroy(*creature, std::move(destroy));
    return 1;
}

// -- Removing ----------------------------------------------------------------------------------

int CGameEffectDestroyItem::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    creature->m_bEffectsChanged = 1;
    const int16_t slot = FirstSlotOf(*creature, m_resource);
    if (slot == -1) return 1;
    CItem* item = creature->m_equipment.m_items[slot];
    // The slot is emptied before the item's Unequip runs, so anything that looks at the slot
    // during that call finds it empty; the local pointer keeps the item until Dispose.
    creature->m_equipment.m_items[slot] = nullptr;
    item->Unequip(*creature, slot, 1, 0);
    Dispose(item);
    ForgetQuickButtons(*creature, slot);
    creature->UpdateToolbar(REFRESH_EVERYTHING);
    return 1;
}

int CGameEffectDestroyWeapon::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    creature->m_bColorEffectsChanged = 1;
    creature->m_bColorRangesChanged = 1;
    creature->m_bAppearanceReset = 1;
    creature->m_bEffectsChanged = 1;
    const int16_t slot = FirstSlotOf(*creature, m_resource);
    if (slot == -1) return 1;

    CGameSpriteEquipment& equipment = creature->m_equipment;
    CItem* item = equipment.m_items[slot];
    // Here Unequip runs while the slot still holds the item, the reverse of destroy item.
    item->Unequip(*creature, slot, 1, 0);
    equipment.m_items[slot] = nullptr;
    Dispose(item);
    // In multiplayer only the machine controlling the creature posts the equipment change.
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer() && creature->ControlledHere())
        CGameAIBase::Post(new CMessageSpriteEquipment(creature, creature->m_id, creature->m_id));
    // Comes after the slot has been emptied, so the destroyed weapon can no longer be found there
    // as a replacement.
    if (slot == equipment.m_selectedWeapon) creature->EquipMostDamagingMelee();
    // Buttons are counted from the first weapon slot: slot 35 is button 0 and slot 38 button 3.
    // The created-weapon slot 34 has no button, and without this test would index -1.
    if (slot >= CGameSpriteEquipment::SLOT_WEAPON)
        creature->m_quickWeaponButtons[slot - CGameSpriteEquipment::SLOT_WEAPON] = CButtonData();
    creature->UpdateToolbar(REFRESH_WEAPONS);
    creature->UpdateToolbar(REFRESH_EVERYTHING);

    switch (m_param1) {
    case 0:
        PlaySound(CResRef(SOUND_VANISH), creature);
        break;
    case 1:
        PlaySound(CResRef(SOUND_VANISH_OTHER), creature);
        break;
    case 2:
        PlaySound(m_resource2, creature);
        break;
    default:
        break;
    }
    const CVanGame* game = Game();
    if (game != nullptr && game->GetCharacterPortraitNum(creature->m_id) != -1)
        creature->AutoPause(AUTOPAUSE_WEAPON_GONE);
    creature->m_bEffectsChanged = 1;
    return 1;
}

int CGameEffectDrainChargeFromAllItems::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    for (int16_t slot = 0; slot < SLOTS; ++slot) {
        CItem* item = creature->m_equipment.m_items[slot];
        if (item == nullptr || item->GetMaxStackable() > 1) continue;
        const uint32_t flags = item->GetFlagsFile();
        const bool drainable =
            (flags & FILE_FLAG_KEPT) == 0 && (flags & FILE_FLAG_DROPPABLE) != 0 && (flags & FILE_FLAG_DRAINABLE) != 0;
        const int abilities = item->GetAbilityCount();
        for (int ability = 0; ability < abilities; ++ability) {
            const Item_ability_st* record = item->GetAbility(ability);
            if (record == nullptr || !drainable) continue;
            // The ability word is stored low byte first: bytes 0x03 and 0x01 make 0x103.
            const auto kind = static_cast<uint16_t>(record->m_bytes[0] | record->m_bytes[1] << 8);
            if (kind != ABILITY_MAGICAL && kind != ABILITY_MAGICAL_IDENTIFIED) continue;
            // Wide, so that a drain of any size neither wraps nor turns into a gain.
            const int64_t charges = item->GetUsageCount(ability);
            const int64_t drained = std::max<int64_t>(0, charges - m_param1);
            // Skips abilities that would lose nothing: one already at 0, or a negative parameter
            // (5 charges less -2 is 7). An item that was empty beforehand is thus not tested for
            // being used up.
            if (drained >= charges) continue;
            item->SetUsageCount(ability, static_cast<uint16_t>(drained));
            if (creature->CheckIfUsedUp(slot, static_cast<int16_t>(ability)) != 0) {
                // The item has gone or changed: the next slot.
                ForgetQuickButtons(*creature, slot);
                creature->UpdateToolbar(REFRESH_EVERYTHING);
                break;
            }
            CAbilityId id;
            id.m_type = CAbilityId::TYPE_ITEM;
            id.m_slot = slot;
            id.m_ability = 0;
            creature->CheckQuickLists(id, -1, 0, 0);
            creature->UpdateToolbar(REFRESH_EVERYTHING);
        }
    }
    return 1;
}

int CGameEffectRandomDrop::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    // Weapon slots are the last ones, so starting there and running to the end covers just those.
    const int16_t first = m_param2 == WEAPONS_ONLY ? CGameSpriteEquipment::SLOT_WEAPON : 0;
    for (int16_t slot = first; slot < SLOTS; ++slot) {
        const CItem* item = creature->m_equipment.m_items[slot];
        if (item == nullptr || slot == CGameSpriteEquipment::SLOT_FIST) continue;
        const uint32_t flags = item->GetFlagsFile();
        if ((flags & FILE_FLAG_DROPPABLE) == 0 || (flags & FILE_FLAG_KEPT) != 0 ||
            (item->m_flags & INSTANCE_FLAG_UNDROPPABLE) != 0)
            continue;
        // The lowest slot that passes the tests is dropped, with no draw involved, and the loop
        // stops after this one item.
        creature->DropItem(slot, CPoint(-1, -1));
        break;
    }
    return 1;
}
