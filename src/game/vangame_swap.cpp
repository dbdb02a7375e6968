// Items changing hands: the hand item exchanged with an equipment slot, a backpack slot or a
// container slot (stacks split and merged), critical items rescued, and the items that left the
// world freed at the end of the frame.
#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cimmunities.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagecombat.h"
#include "net/cmessagecontainer.h"
#include "net/cmessagetext.h"

namespace {

// Means no message. The checks that return a string reference use it for "not refused", so compare
// with it and not with 0.
constexpr uint32_t SWAP_NO_STRING = 0xFFFFFFFF;
constexpr uint32_t SWAP_TWO_HANDED = 0xF00013;
constexpr uint32_t SWAP_NO_SUCH_SLOT = 0xF00028;
constexpr uint32_t SWAP_NOT_USABLE = 0xF00029;
constexpr uint32_t SWAP_ARMOR_IN_COMBAT = 0xF0002B;
constexpr uint32_t SWAP_FIXED = 0xF0002E;
constexpr uint32_t SWAP_OTHER_PLAYER = 0xF00030;
constexpr uint32_t SWAP_SECOND_LAUNCHER = 0xF00031;
constexpr uint32_t SWAP_BACKPACK_FULL = 0xF0003A;
constexpr uint32_t SWAP_QUICK_IDENTIFY = 0xF0003C;
constexpr uint32_t SWAP_CURSED = 0xF0003D;
constexpr uint32_t SWAP_MAGIC_WEAPON = 0xF0003E;
constexpr uint32_t SWAP_NO_ABILITY = 0xF00040;
constexpr uint32_t SWAP_RANGED_OFFHAND = 0xF00042;
constexpr uint32_t SWAP_NO_CHARACTER = 0xF00047;
constexpr uint32_t SWAP_MAGIC_WEAPON_CHANGED = 0xF00048;
constexpr uint32_t SWAP_FIST_TWO_HANDED = 0xF0004A;
constexpr uint32_t SWAP_WRONG_SLOT = 0xF0004B;
constexpr uint32_t SWAP_DEAD = 0xF00382;

// The FILE_ bits are tested against GetFlagsFile, while INSTANCE_FIXED is tested against the
// item's own m_flags. The two sets must not be mixed.
constexpr uint32_t FILE_CRITICAL = 0x1;
constexpr uint32_t FILE_TWO_HANDED = 0x2;
constexpr uint32_t FILE_MOVABLE = 0x4;
constexpr uint32_t FILE_CURSED = 0x10;
constexpr uint32_t FILE_KEEPS_OFFHAND_CLOSED = 0x2000;
constexpr uint32_t INSTANCE_FIXED = 0x8;
constexpr uint16_t TYPE_BAG = 36;
// Not an index into the equipment. SwapItemPersonalInventory turns it into a real slot before it
// touches the array.
constexpr int16_t SLOT_ANYWHERE = 0x7FFF;
constexpr int16_t SLOT_MAGIC_WEAPON = 34;

using Eq = CGameSpriteEquipment;

bool Identified(const CItem* item) { return (item->m_flags & CItem::FLAG_IDENTIFIED) != 0; }
bool Stacks(const CItem* item) { return item->GetMaxStackable() > 1; }
// An identified and an unidentified item of the same resource do not stack, so a merge never mixes
// the two.
bool SameStack(const CItem* a, const CItem* b) {
    return a->GetResRef() == b->GetResRef() && Identified(a) == Identified(b);
}
bool InSession() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer(); }
// False in single play, whoever controls the creature.
bool RemoteCreature(const CGameSprite& creature) { return InSession() && !creature.ControlledHere(); }
void Post(CMessage* message) {
    if (g_pKorvanQuorin != nullptr) {
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    } else {
        delete message;
    }
}
void TellScreen(int32_t creatureId) {
    // The active engine can be of another kind. The cast then gives null and no screen is told.
    auto* screen =
        g_pKorvanQuorin != nullptr ? dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine()) : nullptr;
    if (screen != nullptr) screen->UpdatePersonalItemStatus(creatureId);
}
// The screens learn of the change, and the other machines of a creature controlled here.
void AnnounceEquipment(CGameSprite& creature) {
    TellScreen(creature.m_id);
    // Only the controlling machine sends the equipment, so a change received from elsewhere is not
    // sent out again from here.
    if (InSession() && creature.ControlledHere())
        Post(new CMessageSpriteEquipment(&creature, creature.m_id, creature.m_id));
}

// Types 15 and 28 are left out. The weapon slots take type 15, but the shield slot refuses it.
bool OneHanded(uint16_t type) { return (type >= 16 && type <= 27) || type == 29 || type == 30; }
bool Launcher(uint16_t type) { return type == 15 || type == 18 || type == 27; }
bool HasAbility(const CItem& item, uint8_t type) {
    for (int index = 0; index < item.GetAbilityCount(); ++index) {
        const Item_ability_st* ability = item.GetAbility(index);
        if (ability != nullptr && ability->m_bytes[0] == type) return true;
    }
    return false;
}
// These three never go into a quick item slot, even where their type would fit.
bool SpecialQuickItem(const CResRef& name) {
    return name == CResRef("SCRL75") || name == CResRef("MISC3P") || name == CResRef("MISC86");
}

// The new stack of count taken from source: same resource, usage counts 0 but the count, and
// the flags given.
CItem* SplitOff(const CItem& source, uint16_t count, uint32_t flags) {
    // The source's count is not lowered here; the caller does that, or the units would exist
    // twice. The caller also owns the new item.
    auto* part = new CItem(source.GetResRef(), 0, 0, 0, 0, flags);
    part->m_useCount1 = count;
    part->m_useCount2 = 0;
    part->m_useCount3 = 0;
    part->m_wear = source.m_wear;
    part->m_flags = flags;
    return part;
}

// How many of the hand stack may join the slot stack: never more than asked, than the hand
// holds, than the room left (none when the slot stack is already over its maximum).
uint16_t MergeCount(const CItem& slotItem, const CItem& hand, uint16_t count) {
    // With a maximum of 20, 15 in the slot, 10 in the hand and a count of 0xFFFF, the room is 5
    // and 5 move. With 25 in the slot the room is 0 and not -5.
    const int room = std::max(0, static_cast<int>(slotItem.GetMaxStackable()) - static_cast<int>(slotItem.m_useCount1));
    return static_cast<uint16_t>(std::min({static_cast<int>(count), static_cast<int>(hand.m_useCount1), room}));
}

// The swap carried out by the machine that controls the object.
int AskOwner(uint8_t kind, int32_t objectId, int16_t slot, CItem*& item, uint32_t& strRef, uint16_t count, int option1,
             int option2) {
    // The item and the string reference go by reference, so the request can change both for the
    // caller.
    if (g_pKorvanQuorin == nullptr) return 0;
    return g_pKorvanQuorin->m_cKorvanMessage.SwapItemRequest(kind, objectId, slot, item, strRef, count, option1,
                                                             option2);
}

} // namespace

int CVanGame::GetNumGroundSlots(int32_t containerId) {
    CGameContainer* container = GetContainer(containerId);
    return container != nullptr ? container->GetItemCount() : 0;
}

int CVanGame::GetContainerType(int32_t containerId) {
    CGameContainer* container = GetContainer(containerId);
    return container != nullptr ? container->m_containerType : -1;
}

void CVanGame::CompressContainer(int32_t containerId) {
    if (CGameContainer* container = GetContainer(containerId)) container->CompressContainer();
}

// Takes the item back from the list without freeing it, so the caller owns it again. An item that
// is not listed is ignored.
void CVanGame::RemoveDisposableItem(CItem* item) {
    const auto found = std::find_if(m_disposableItems.begin(), m_disposableItems.end(),
                                    [item](const std::unique_ptr<CItem>& entry) { return entry.get() == item; });
    if (found == m_disposableItems.end()) return;
    // The pointer must be let go before the entry is erased, or erasing would delete the item.
    found->release();
    m_disposableItems.erase(found);
}

// Frees the listed items. A raw pointer to one of them must not be used after this.
void CVanGame::DestroyDisposableItems() { m_disposableItems.clear(); }

// Handles the stack cases of a swap. With true the swap is complete; with false nothing was
// changed and the caller exchanges the two items itself. The result and done have the same value.
bool CVanGame::MergeOrSplit(CItem*& slotItem, CItem*& hand, uint16_t count, uint32_t splitFlags, bool& done) {
    done = false;
    if (slotItem == nullptr || !Stacks(slotItem)) return false;
    if (hand == nullptr) {
        // Only a real part is split off: from a stack of 10, a count of 4 leaves 6 and puts 4 in
        // the hand. A count of 0, of 10 or of more is left to the caller, which moves the whole
        // stack.
        if (count == 0 || slotItem->m_useCount1 <= count) return false;
        slotItem->m_useCount1 = static_cast<uint16_t>(slotItem->m_useCount1 - count);
        hand = SplitOff(*slotItem, count, splitFlags);
        done = true;
        return true;
    }
    if (!SameStack(slotItem, hand)) return false;
    // This can be 0 when the slot stack is full. The case still counts as done, so two stacks of
    // the same item are not exchanged.
    const uint16_t moved = MergeCount(*slotItem, *hand, count);
    slotItem->m_useCount1 = static_cast<uint16_t>(slotItem->m_useCount1 + moved);
    slotItem->m_wear = std::min(slotItem->m_wear, hand->m_wear);
    // When the whole hand stack has joined, its item object is left over. It goes on the disposal
    // list and the hand is empty. Otherwise the rest stays in the hand: 10 less 5 moved leaves 5.
    if (moved > 0 && moved >= hand->m_useCount1) {
        AddDisposableItem(hand);
        hand = nullptr;
    } else {
        hand->m_useCount1 = static_cast<uint16_t>(hand->m_useCount1 - moved);
    }
    done = true;
    return true;
}

// Asks the item use table twice, first for the item that leaves and then for the one that comes
// in. Items with no row are not restricted. SWAP_NO_STRING means that the table allows the move.
uint32_t CVanGame::ItemUseRefusal(CGameSprite& creature, const CItem* inSlot, const CItem* placed, int16_t slot,
                                  bool backpack) const {
    const CString name(creature.m_scriptName);
    const auto isUser = [&](const CString& row) { return m_ruleTables.GetItemUseUser(row).CompareNoCase(name) == 0; };
    const auto refusal = [&](const CString& row) { return static_cast<uint32_t>(m_ruleTables.GetItemUseString(row)); };
    // Covers the quick item, backpack and magic weapon slots, that is, the range from SLOT_MISC to
    // 34.
    const bool carried = slot >= Eq::SLOT_MISC && slot <= SLOT_MAGIC_WEAPON;
    const CString outRow = inSlot != nullptr ? m_ruleTables.FindItemUseRow(inSlot->GetResRef()) : CString();
    if (!outRow.IsEmpty()) {
        const int flag = m_ruleTables.GetItemUseFlag(outRow);
        // For the item that leaves, flag 1 holds it on its named user and flag 3 on anybody. Flag
        // 4 refuses only when nothing takes its place and the slot is outside the carried range.
        if ((flag == 1 && isUser(outRow)) || flag == 3 || (flag == 4 && placed == nullptr && !carried))
            return refusal(outRow);
    }
    const CString inRow = placed != nullptr ? m_ruleTables.FindItemUseRow(placed->GetResRef()) : CString();
    if (!inRow.IsEmpty()) {
        const int flag = m_ruleTables.GetItemUseFlag(inRow);
        if (backpack) {
            // For the backpack, flag 5 admits only the named user and flag 7 everybody but that
            // user. Flags 2 and 6 below do the same for the slots outside the carried range.
            if ((flag == 5 && !isUser(inRow)) || (flag == 7 && isUser(inRow))) return refusal(inRow);
        } else if (!carried) {
            if ((flag == 2 && !isUser(inRow)) || (flag == 6 && isUser(inRow))) return refusal(inRow);
        }
    }
    return SWAP_NO_STRING;
}

// Runs through the checks and then moves the item. A refusal returns 0 with the reason in strRef
// and leaves the hand item where it is. Passing the creature skips the party lookup and the
// refusal for another player's character.
int CVanGame::SwapItemPersonal(int16_t partyIndex, int16_t slot, CItem*& item, uint32_t& strRef, uint16_t count,
                               uint8_t local, CGameSprite* creature) {
    strRef = SWAP_NO_STRING;
    const auto refuse = [&strRef](uint32_t why) {
        strRef = why;
        return 0;
    };
    // The slot is used as an array index further down, so this test has to come first.
    if (slot < 0 || slot >= Eq::SLOTS) return refuse(SWAP_NO_SUCH_SLOT);
    if (creature == nullptr) {
        creature = GetPartyMember(partyIndex);
        if (creature == nullptr) return refuse(SWAP_NO_CHARACTER);
        if (RemoteCreature(*creature) && local == 0) return refuse(SWAP_OTHER_PLAYER);
    }
    if ((creature->GetActiveStats().GetGeneralState() & CGameSprite::STATE_DEAD) != 0) return refuse(SWAP_DEAD);
    CItem* const hand = item;
    // Usability: the use-any-item statistic lifts the bars, never the minimums.
    if (hand != nullptr) {
        const bool anyItem = creature->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_USEANYITEM) != 0;
        if (!anyItem && ItemBarredFrom(creature, hand) != 0) return refuse(SWAP_NOT_USABLE);
        const uint32_t minimum = ItemMinimumFailed(creature, hand);
        if (minimum != SWAP_NO_STRING) return refuse(minimum);
        uint32_t classRef = SWAP_NO_STRING;
        if (!anyItem && ItemClassAllows(creature, hand, classRef) == 0) return refuse(SWAP_NOT_USABLE);
    }
    CItem* const occupant = creature->m_equipment.m_items[slot];
    // Slot acceptance.
    if (slot == Eq::SLOT_FIST) return refuse(SWAP_WRONG_SLOT);
    if (slot == Eq::SLOT_ARMOR && creature->m_pArea != nullptr && creature->m_pArea->m_combatCounter > 0)
        return refuse(SWAP_ARMOR_IN_COMBAT);
    if (hand != nullptr) {
        const uint16_t type = hand->GetItemType();
        // A slot named by the rule table decides alone. The built-in type lists below apply only
        // when the table gives -1 for the type.
        const int kind = m_ruleTables.FindItemTypeSlot(type);
        // Indexed by slot number, so the order of the entries is the order of the slots. The two
        // 10s at the end let both of the last slots take the same type.
        static constexpr uint16_t WORN_TYPES[] = {1, 2, 3, 4, 32, 6, 7, 10, 10};
        if (slot <= Eq::SLOT_RING_RIGHT) {
            if (kind != -1 ? kind != slot : type != WORN_TYPES[slot]) return refuse(SWAP_WRONG_SLOT);
        } else if (slot == Eq::SLOT_SHIELD) {
            // Besides shields, the slot takes a second weapon, but only a one-handed type whose
            // file is not flagged two-handed and which has no ranged or launcher ability.
            if (kind != Eq::SLOT_SHIELD) {
                if (kind != -1) return refuse(SWAP_WRONG_SLOT);
                if (type != CItem::TYPE_SHIELD) {
                    if (!OneHanded(type)) return refuse(SWAP_WRONG_SLOT);
                    if ((hand->GetFlagsFile() & FILE_TWO_HANDED) != 0) return refuse(SWAP_TWO_HANDED);
                    if (HasAbility(*hand, CItemAbilityFields::TYPE_RANGED) ||
                        HasAbility(*hand, CItemAbilityFields::TYPE_LAUNCHER))
                        return refuse(SWAP_RANGED_OFFHAND);
                }
            }
        } else if (slot < Eq::SLOT_MISC) {
            if (kind != Eq::SLOT_AMMO && (kind != -1 || (type != 5 && type != 14 && type != 31)))
                return refuse(SWAP_WRONG_SLOT);
        } else if (slot <= 17) {
            const bool quickType = type == 0 || type == 8 || type == 9 || type == 11 || type == 13 || type == 35;
            if (kind != slot && (kind != -1 || !quickType)) return refuse(SWAP_WRONG_SLOT);
            // This holds for types named by the table too: a quick item without an ability could
            // not be used from the slot.
            if (SpecialQuickItem(hand->GetResRef()) || hand->GetAbilityCount() == 0) return refuse(SWAP_WRONG_SLOT);
        } else if (slot >= Eq::SLOT_WEAPON) {
            if (kind != Eq::SLOT_WEAPON) {
                if (kind != -1 || !((type >= 15 && type <= 27) || type == 29 || type == 30))
                    return refuse(SWAP_WRONG_SLOT);
            }
            if (Launcher(type)) {
                // Only the other weapon slots count. The item in this slot is leaving, so one
                // launcher can replace another of its type.
                for (int16_t weapon = Eq::SLOT_WEAPON; weapon < Eq::SLOTS; ++weapon) {
                    const CItem* held = creature->m_equipment.m_items[weapon];
                    if (weapon != slot && held != nullptr && held->GetItemType() == type)
                        return refuse(SWAP_SECOND_LAUNCHER);
                }
            }
        }
    }
    if (slot == Eq::SLOT_SHIELD) {
        // The hand is not tested, so a two-handed item in the fist slot bars the shield slot even
        // for taking something out.
        const CItem* fist = creature->m_equipment.m_items[Eq::SLOT_FIST];
        if (fist != nullptr && (fist->GetFlagsFile() & FILE_TWO_HANDED) != 0) return refuse(SWAP_FIST_TWO_HANDED);
    }
    // The equip-immunity lists.
    if (hand != nullptr) {
        CDerivedStats& stats = creature->GetActiveStats();
        uint32_t listed = SWAP_NO_STRING;
        CGameEffect* instead = nullptr;
        // The type list is asked only if the item's own list does not match, so the message of the
        // first match is kept.
        bool immune = stats.m_cImmunitiesItemEquip.OnList(hand->GetResRef(), listed, instead);
        // OnList can hand back an effect that is not used here and has to be freed. The pointer is
        // then cleared, so that the second delete cannot free the same effect again.
        delete instead;
        instead = nullptr;
        if (!immune) immune = stats.m_cImmunitiesItemTypeEquip.OnList(hand->GetItemType(), listed, instead);
        delete instead;
        if (immune) return refuse(listed);
    }
    // A magic weapon keeps the weapon hands busy.
    const CItem* magic = creature->m_equipment.m_items[SLOT_MAGIC_WEAPON];
    // Only placing an item is refused; with an empty hand these slots can still be emptied. The
    // shield slot is barred only when the magic weapon's file has the flag for it.
    if (magic != nullptr && hand != nullptr &&
        ((slot == Eq::SLOT_SHIELD && (magic->GetFlagsFile() & FILE_KEEPS_OFFHAND_CLOSED) != 0) ||
         (slot >= Eq::SLOT_AMMO && slot < Eq::SLOT_MISC) || slot >= Eq::SLOT_WEAPON)) {
        // Picks the message: one for a creature in its base animation, the other for one whose
        // animation has changed.
        const bool normalForm =
            creature->m_animation->m_animationID == static_cast<uint16_t>(creature->m_baseStats.m_animationType);
        return refuse(normalForm ? SWAP_MAGIC_WEAPON : SWAP_MAGIC_WEAPON_CHANGED);
    }
    // The check sets strRef itself, so the function returns 0 directly instead of going through
    // refuse.
    if (CheckItemExclusive(creature, slot, hand, strRef) != 0) return 0;
    const uint32_t itemUse = ItemUseRefusal(*creature, occupant, hand, slot, false);
    if (itemUse != SWAP_NO_STRING) return refuse(itemUse);
    if (occupant != nullptr) {
        // Trying to take off a cursed item reveals it: the item is marked identified even though
        // the swap is refused.
        if ((occupant->GetFlagsFile() & FILE_CURSED) != 0) {
            occupant->m_flags |= CItem::FLAG_IDENTIFIED;
            return refuse(SWAP_CURSED);
        }
        // An item can be fixed by its file, which lacks the movable flag, or by its own flag.
        // Either is enough.
        if ((occupant->GetFlagsFile() & FILE_MOVABLE) == 0 || (occupant->m_flags & INSTANCE_FIXED) != 0) {
            occupant->m_flags |= CItem::FLAG_IDENTIFIED;
            return refuse(SWAP_FIXED);
        }
    }
    if (hand != nullptr && slot >= Eq::SLOT_MISC && slot <= 17) {
        const Item_ability_st* first = hand->GetAbility(0);
        if (first == nullptr) return refuse(SWAP_NO_ABILITY);
        const uint8_t abilityFlags = first->m_bytes[1];
        // The second byte of the first ability holds two opposite bars: bit 0x1 keeps out an
        // unidentified item and bit 0x2 an identified one.
        if ((!Identified(hand) && (abilityFlags & 0x1) != 0) || (Identified(hand) && (abilityFlags & 0x2) != 0))
            return refuse(SWAP_QUICK_IDENTIFY);
    }
    // Unlike the refusals, this does not return. The cursed item goes on, so strRef can hold a
    // message although the swap succeeds.
    if (hand != nullptr && (hand->GetFlagsFile() & FILE_CURSED) != 0) {
        hand->m_flags |= CItem::FLAG_IDENTIFIED;
        strRef = SWAP_CURSED;
    }
    // Another machine's creature: only its own machine moves its items.
    if (RemoteCreature(*creature) && local == 0)
        return AskOwner(CKorvanMessage::SWAP_ITEM_PERSONAL, creature->m_id, slot, item, strRef, count, 0, 0);

    CItem* slotItem = occupant;
    bool merged = false;
    // Of the stack's flags, a part split off keeps only whether it is identified.
    const uint32_t identifiedOnly = occupant != nullptr ? occupant->m_flags & CItem::FLAG_IDENTIFIED : 0;
    if (MergeOrSplit(slotItem, item, count, identifiedOnly, merged); !merged) {
        if (occupant != nullptr && hand != nullptr && Stacks(occupant) && SameStack(occupant, hand)) {
            // A full stack of the same item: nothing moves.
        } else {
            ExchangeEquipment(*creature, slot, item);
        }
    }
    AnnounceEquipment(*creature);
    return 1;
}

// Exchanges the pointers and keeps the creature's state in step. Whatever was in the slot ends up
// in the hand, null included. No rules are checked, so the caller must have done that.
void CVanGame::ExchangeEquipment(CGameSprite& creature, int16_t slot, CItem*& hand) {
    CGameSpriteEquipment& equipment = creature.m_equipment;
    CItem* const occupant = equipment.m_items[slot];
    // Items in the slots up to the shield act by being there, so they are equipped and unequipped.
    // Items in the other slots are only put in place.
    const bool worn = slot <= Eq::SLOT_SHIELD;
    // A change in the selected slot sends the selection back to the fist with ability 0, even if
    // the slot was empty. The new item is not selected by itself.
    if (slot == equipment.m_selectedWeapon) {
        if (!worn && occupant != nullptr) {
            // This comes before the pointer is replaced, while the old weapon is still in its
            // slot.
            creature.Unequip(slot, 1);
            if (slot >= Eq::SLOT_WEAPON) {
                CButtonData& button = creature.m_quickWeaponButtons[slot - Eq::SLOT_WEAPON];
                button = CButtonData();
                button.m_count = -1;
                button.m_bDisplayCount = 0;
            }
        }
        equipment.m_selectedWeapon = static_cast<uint8_t>(Eq::SLOT_FIST);
        equipment.m_selectedWeaponAbility = 0;
    } else if (occupant != nullptr && equipment.m_selectedWeapon < Eq::SLOTS) {
        // The selected weapon loses the launcher its ability shoots with.
        CItem* weapon = equipment.m_items[equipment.m_selectedWeapon];
        // The weapon in use may shoot with the item being removed. It is unequipped now, because
        // GetLauncher could not find that launcher once it has left its slot.
        const Item_ability_st* ability =
            weapon != nullptr ? weapon->GetAbility(equipment.m_selectedWeaponAbility) : nullptr;
        int16_t launcherSlot = 0;
        if (ability != nullptr && creature.GetLauncher(ability, launcherSlot) == occupant)
            creature.Unequip(equipment.m_selectedWeapon, 1);
    }
    if (worn) {
        if (occupant != nullptr) {
            // In the shield slot DisableOffhand is asked first. The plain Unequip runs only when
            // it returns false.
            if (slot != Eq::SLOT_SHIELD || !creature.DisableOffhand(occupant->GetItemType()))
                occupant->Unequip(creature, slot, 1, 0);
        }
        equipment.m_items[slot] = hand;
        // The item is put into its slot before Equip is called.
        if (hand != nullptr) hand->Equip(creature, slot, 0);
    } else {
        // Otherwise the creature would go on pointing at an item that is no longer in its
        // equipment.
        if (creature.m_pItemInHand == occupant && occupant != nullptr) creature.m_pItemInHand = nullptr;
        equipment.m_items[slot] = hand;
    }
    hand = occupant;
    // Marked as changed and processed at once, so that the new equipment counts before the caller
    // goes on.
    creature.m_bEffectsChanged = 1;
    creature.ProcessEffectList(0);
}

// Gives the free slot with the lowest number, or -1 when the backpack is full.
int CVanGame::FindEmptyBackpackSlot(const CGameSprite& creature) {
    for (int16_t slot = Eq::SLOT_INVENTORY_FIRST; slot <= Eq::SLOT_INVENTORY_LAST; ++slot)
        if (creature.m_equipment.m_items[slot] == nullptr) return slot;
    return -1;
}

// Finds a backpack stack that can take the hand's units, filling others on the way. With a maximum
// of 20, stacks of 15 and 12 and a hand of 10, the first takes 5 and the slot of the second, with
// room for 8, is returned. The last 5 stay in the hand for the caller to merge. With -1 the hand
// may already be smaller than before.
int CVanGame::StackWalk(CGameSprite& creature, CItem& hand) {
    for (int16_t slot = Eq::SLOT_INVENTORY_FIRST; slot <= Eq::SLOT_INVENTORY_LAST; ++slot) {
        CItem* held = creature.m_equipment.m_items[slot];
        if (held == nullptr || !SameStack(held, &hand)) continue;
        // A full stack, or one over its maximum, has no room and is passed over.
        const int room = static_cast<int>(held->GetMaxStackable()) - static_cast<int>(held->m_useCount1);
        if (room <= 0) continue;
        if (hand.m_useCount1 <= room) return slot;
        // Top this stack up and go on with the rest.
        held->m_useCount1 = held->GetMaxStackable();
        held->m_wear = std::min(held->m_wear, hand.m_wear);
        hand.m_useCount1 = static_cast<uint16_t>(hand.m_useCount1 - room);
    }
    return -1;
}

// Moves the item of a backpack slot to the ground pile that GetGroundPile gives for the creature.
// False means that there is no pile, the slot is empty or the swap failed.
bool CVanGame::DropOnGround(CGameSprite& creature, int16_t slot) {
    const int32_t pile = GetGroundPile(creature.m_id);
    CItem* dropped = creature.m_equipment.m_items[slot];
    if (pile == -1 || dropped == nullptr) return false;
    // The reason for a failed drop is not passed on, so the caller's own message stays as it is.
    uint32_t ignored = SWAP_NO_STRING;
    const int done = SwapItemGround(pile, SLOT_ANYWHERE, dropped, ignored, 0xFFFF, 0);
    // The slot takes what the swap left behind, and only if it succeeded. On failure the creature
    // keeps its item.
    if (done != 0) creature.m_equipment.m_items[slot] = dropped;
    Post(new CMessageContainerAddItem(nullptr, SLOT_ANYWHERE, 1, pile, pile));
    CompressContainer(pile);
    return done != 0;
}

// First settles the target slot, by stacking, by a free slot or by the slot asked for, and then
// merges or exchanges there. Only backpack slots and SLOT_ANYWHERE are accepted.
int CVanGame::SwapItemPersonalInventory(int16_t partyIndex, CItem*& item, int16_t slot, uint32_t& strRef,
                                        uint16_t count, uint8_t local, int autoStack, int makeRoom) {
    strRef = SWAP_NO_STRING;
    const auto refuse = [&strRef](uint32_t why) {
        strRef = why;
        return 0;
    };
    if (slot != SLOT_ANYWHERE && (slot < Eq::SLOT_INVENTORY_FIRST || slot > Eq::SLOT_INVENTORY_LAST))
        return refuse(SWAP_NO_SUCH_SLOT);
    CGameSprite* creature = GetPartyMember(partyIndex);
    if (creature == nullptr) return refuse(SWAP_NO_CHARACTER);
    if (RemoteCreature(*creature) && local == 0) {
        // A given slot that must make room takes no stack walk.
        const int stack = slot != SLOT_ANYWHERE && makeRoom == 1 ? 0 : autoStack;
        return AskOwner(CKorvanMessage::SWAP_ITEM_GROUP, creature->m_id, slot, item, strRef, count, stack, makeRoom);
    }
    if ((creature->GetActiveStats().GetGeneralState() & CGameSprite::STATE_DEAD) != 0) return refuse(SWAP_DEAD);
    // A reference to the creature's own array, so that writing to pack changes its equipment.
    CItem*(&pack)[Eq::SLOTS] = creature->m_equipment.m_items;
    const auto reprocess = [creature] {
        creature->m_bEffectsChanged = 1;
        creature->ProcessEffectList(0);
    };
    int16_t target = slot;
    if (slot == SLOT_ANYWHERE) {
        if (item == nullptr) return refuse(SWAP_NO_SUCH_SLOT);
        target = -1;
        // Stacking comes before a free slot. If only part of the hand fitted on other stacks, the
        // rest goes on to look for a free slot, and a full backpack leaves that rest in the hand.
        if (autoStack != 0 && Stacks(item)) target = static_cast<int16_t>(StackWalk(*creature, *item));
        if (target == -1) target = static_cast<int16_t>(FindEmptyBackpackSlot(*creature));
        if (target == -1) {
            // The voice's line goes to the message log too.
            Post(new CMessagePlaySound(1, 0, CGameSprite::SOUND_INVENTORY_FULL, creature->m_id, creature->m_id));
            return refuse(SWAP_BACKPACK_FULL);
        }
    } else if (item != nullptr && pack[slot] != nullptr && pack[slot]->GetItemType() == TYPE_BAG) {
        CItem* bag = pack[slot];
        // The bag holds a copy, so the hand item itself is disposed of. strRef is cleared because
        // the checks for the bag wrote to it.
        if (AddItemToStore(bag->GetResRef(), item, strRef) != 0) {
            strRef = SWAP_NO_STRING;
            AddDisposableItem(item);
            item = nullptr;
            AnnounceEquipment(*creature);
            reprocess();
            return 1;
        }
        // When the bag refuses and no slot is free, it is the bag that is dropped to make room.
        // The result is still 0 with the bag's reason, and the item stays in the hand.
        if (makeRoom != 0 && FindEmptyBackpackSlot(*creature) == -1) DropOnGround(*creature, slot);
        return 0;
    } else if (item != nullptr && autoStack != 0 && Stacks(item)) {
        const int16_t stacked = static_cast<int16_t>(StackWalk(*creature, *item));
        // A stack found elsewhere takes the place of the slot that was asked for.
        if (stacked != -1) target = stacked;
    } else if (pack[slot] != nullptr && makeRoom != 0) {
        const int16_t empty = static_cast<int16_t>(FindEmptyBackpackSlot(*creature));
        // With an empty hand, makeRoom moves nothing into the hand. It returns 1 if a slot is
        // already free; otherwise it drops this slot's item and returns 0.
        if (item == nullptr) {
            if (empty != -1) return 1;
            DropOnGround(*creature, slot);
            return 0;
        }
        if (empty == -1) {
            DropOnGround(*creature, slot);
            return 0;
        }
        // The occupied slot is left alone and the item goes to the free one.
        target = empty;
    }
    CItem* const occupant = pack[target];
    const uint32_t itemUse = ItemUseRefusal(*creature, occupant, item, target, true);
    if (itemUse != SWAP_NO_STRING) {
        // The effects are processed before the refusals too, as the stacking above may already
        // have changed the backpack.
        reprocess();
        return refuse(itemUse);
    }
    // Only items that cannot be moved are held here. A cursed item in the backpack can be taken
    // out.
    if (occupant != nullptr &&
        ((occupant->GetFlagsFile() & FILE_MOVABLE) == 0 || (occupant->m_flags & INSTANCE_FIXED) != 0)) {
        reprocess();
        return refuse(SWAP_FIXED);
    }
    CItem* slotItem = occupant;
    bool merged = false;
    // A full stack is kept away from MergeOrSplit, which would report the swap as done with
    // nothing moved. The two items change places instead. With an empty hand it is still called,
    // so a full stack can be split.
    const bool full = occupant != nullptr && occupant->m_useCount1 >= occupant->GetMaxStackable();
    if (item == nullptr || !full)
        MergeOrSplit(slotItem, item, count, occupant != nullptr ? occupant->m_flags : 0, merged);
    if (!merged) {
        pack[target] = item;
        item = occupant;
    }
    AnnounceEquipment(*creature);
    reprocess();
    return 1;
}

// Returns 0 when there is no container or the slot is negative; only the second case sets a
// message. An empty slot with an empty hand counts as success.
int CVanGame::SwapItemGround(int32_t containerId, int16_t slot, CItem*& item, uint32_t& strRef, uint16_t count,
                             uint8_t local) {
    CGameContainer* container = GetContainer(containerId);
    if (container == nullptr) return 0;
    // A slot number below 0 names no slot (0x7FFF appends).
    if (slot < 0) {
        strRef = SWAP_NO_SUCH_SLOT;
        return 0;
    }
    strRef = SWAP_NO_STRING;
    // Only the machine that owns the container changes it, unless local says to do it here.
    if (InSession() && container->m_remotePlayerID != g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer && local == 0)
        return AskOwner(CKorvanMessage::SWAP_ITEM_GROUND, containerId, slot, item, strRef, count, 0, 0);
    CItem* ground = container->PeekItem(slot);
    bool merged = false;
    if (MergeOrSplit(ground, item, count, ground != nullptr ? ground->m_flags & CItem::FLAG_IDENTIFIED : 0, merged);
        merged) {
        // A stack changed in place: the other machines learn the container's contents.
        if (InSession() && container->m_remotePlayerID == g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer)
            Post(new CMessageContainerItems(container, containerId, containerId));
        return 1;
    }
    if (ground != nullptr && item != nullptr && Stacks(ground) && SameStack(ground, item)) return 1; // a full stack
    // Picking up: the slot is emptied here and by message, and then the item passes to the hand.
    if (ground != nullptr && item == nullptr) {
        container->SetItem(slot, nullptr);
        Post(new CMessageContainerAddItem(nullptr, slot, 0, containerId, containerId));
        item = ground;
        return 1;
    }
    if (item == nullptr) return 1;
    // The copy travels to the container's owner, which puts it in; the hand item stays valid
    // until the frame ends.
    Post(new CMessageContainerAddItem(item, slot, 0, containerId, containerId));
    // The old item leaves the slot before it is given to the hand, so that it is not in both
    // places.
    if (ground != nullptr) container->SetItem(slot, nullptr);
    AddDisposableItem(item);
    item = ground;
    return 1;
}

// Frees an ordinary item at the end of the frame, but finds a backpack slot for a critical one,
// displacing another item if it must.
void CVanGame::PanicRescueItem(CItem* item, int32_t creatureId) {
    if (item == nullptr) return;
    if ((item->GetFlagsFile() & FILE_CRITICAL) == 0) {
        AddDisposableItem(item);
        return;
    }
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(creatureId, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
        object->GetObjectType() != CGameObject::TYPE_SPRITE)
        return;
    auto* creature = static_cast<CGameSprite*>(object);
    CItem*(&pack)[Eq::SLOTS] = creature->m_equipment.m_items;
    int16_t chosen = -1;
    // Searches from the end of the backpack and stops at the first free slot, as the loop runs
    // only while nothing is chosen.
    for (int16_t slot = Eq::SLOT_INVENTORY_LAST; slot >= Eq::SLOT_INVENTORY_FIRST && chosen == -1; --slot)
        if (pack[slot] == nullptr) chosen = slot;
    // This runs only if no slot was free, so each slot holds an item and the pointers need no
    // test. The last item that is not critical is chosen.
    for (int16_t slot = Eq::SLOT_INVENTORY_LAST; slot >= Eq::SLOT_INVENTORY_FIRST && chosen == -1; --slot)
        if ((pack[slot]->GetFlagsFile() & FILE_CRITICAL) == 0) chosen = slot;
    if (chosen == -1) {
        SDL_Log("No room for critical item \"%s\": every backpack item of creature %d is critical",
                static_cast<const char*>(item->GetResRef().GetResRefStr()), creatureId);
        AddDisposableItem(item);
        return;
    }
    // An item being displaced goes to the disposal list before its pointer in the slot is
    // overwritten.
    AddDisposableItem(pack[chosen]);
    pack[chosen] = item;
    Post(new CMessageSpriteEquipment(creature, creature->m_id, creature->m_id));
}
