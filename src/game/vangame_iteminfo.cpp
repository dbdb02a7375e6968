// What lies in a container's or a party member's slot, the exclusive items and the quick
// weapon slots, for the screens and the swaps.
#include <cstdint>

#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

namespace {

// Describes the item in a container's or party member's slot, checks for a second exclusive item
// and reports quick weapon slots. The two InventoryInfo methods share one path: ResetDescription
// blanks the outputs, the owner is looked up, and DescribeItem fills them in if an item is there.
// An empty slot and a missing owner therefore give the same blank description.
constexpr uint32_t STRREF_SECOND_EXCLUSIVE = 0xF003CF;
constexpr uint32_t NO_STRING_REF = 0xFFFFFFFF;

// The slot's item's name, icon, resource and stack count (0 for an item that does not stack).
void DescribeItem(const CItem* item, uint32_t& nameRef, CResRef& icon, CResRef& itemRes, uint16_t& count) {
    // Leaves the outputs untouched for an empty slot, which is why the callers run
    // ResetDescription first.
    if (item == nullptr) return;
    nameRef = item->GetGenericName();
    icon = item->GetItemIcon();
    itemRes = item->GetResRef();
    count = item->GetMaxStackable() > 1 ? item->m_useCount1 : 0;
}

void ResetDescription(uint32_t& nameRef, CResRef& icon, CResRef& itemRes, uint16_t& count) {
    nameRef = NO_STRING_REF;
    icon = CResRef();
    itemRes = CResRef();
    count = 0;
}

} // namespace

CGameContainer* CVanGame::GetContainer(int32_t containerId) {
    CGameObject* object = nullptr;
    // The type test must come before the cast below, since an id may belong to another kind of
    // object.
    if (CGameObjectArray::GetShare(containerId, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
        object->GetObjectType() != CGameObject::TYPE_CONTAINER)
        return nullptr;
    return static_cast<CGameContainer*>(object);
}

void CVanGame::InventoryInfoGround(int32_t containerId, int16_t slot, CItem*& item, uint32_t& nameRef, CResRef& icon,
                                   CResRef& itemRes, uint16_t& count) {
    ResetDescription(nameRef, icon, itemRes, count);
    CGameContainer* container = GetContainer(containerId);
    // The caller's item pointer keeps its old value on this path, whereas a negative slot in a
    // container that was found sets it to null.
    if (container == nullptr) return;
    item = slot >= 0 ? container->PeekItem(slot) : nullptr;
    DescribeItem(item, nameRef, icon, itemRes, count);
}

void CVanGame::InventoryInfoPersonal(int16_t partyIndex, int16_t slot, CItem*& item, uint32_t& nameRef, CResRef& icon,
                                     CResRef& itemRes, uint16_t& count) {
    ResetDescription(nameRef, icon, itemRes, count);
    CGameSprite* creature = GetPartyMember(partyIndex);
    if (creature == nullptr || slot < 0 || slot >= CGameSpriteEquipment::SLOTS) return;
    item = creature->m_equipment.m_items[slot];
    DescribeItem(item, nameRef, icon, itemRes, count);
}

// Returns 1 when another exclusive item is already worn, so nonzero means a refusal here.
int CVanGame::CheckItemExclusive(CGameSprite* creature, int slot, CItem* item, uint32_t& strRef) {
    strRef = NO_STRING_REF;
    if (creature == nullptr || m_ruleTables.IsItemExclusive(item) == 0) return 0;
    static constexpr int WORN_SLOTS[] = {CGameSpriteEquipment::SLOT_RING_LEFT, CGameSpriteEquipment::SLOT_RING_RIGHT,
                                         CGameSpriteEquipment::SLOT_ARMOR, CGameSpriteEquipment::SLOT_CLOAK,
                                         CGameSpriteEquipment::SLOT_AMULET};
    for (int worn : WORN_SLOTS) {
        // The slot being filled is skipped because its present item would be replaced: swapping
        // one exclusive ring for another in the left ring slot is no conflict, unless another of
        // the listed slots holds one.
        if (worn == slot) continue;
        if (m_ruleTables.IsItemExclusive(creature->m_equipment.m_items[worn]) != 0) {
            strRef = STRREF_SECOND_EXCLUSIVE;
            return 1;
        }
    }
    return 0;
}

int CVanGame::GetNumQuickWeaponSlots(int16_t partyIndex) {
    CGameSprite* creature = GetPartyMember(partyIndex);
    return creature != nullptr ? creature->GetNumQuickWeaponSlots() : 0;
}
