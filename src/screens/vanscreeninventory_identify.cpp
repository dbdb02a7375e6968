// The inventory screen: identifying an item by lore, by the identify spell or with an identifying
// item, and choosing which ability of a weapon or quick item the action bar uses.
#include "screens/vanscreeninventory.h"

#include <SDL.h>

#include <memory>
#include <vector>

#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

namespace {

using Eq = CGameSpriteEquipment;
const CResRef SOUND_IDENTIFIED("CAS_P04");

bool Unidentified(const CItem* item) { return item != nullptr && (item->m_flags & CItem::FLAG_IDENTIFIED) == 0; }

} // namespace

// Both pointers must be non-null; the callers check them first. Ids 1 to 4 are the quick weapons
// and 5 to 7 the quick items, so only these also get their action-bar data rebuilt. An item at
// backpack id 30 just gets the flag and the general button update.
void CScreenInventory::MarkIdentified(CGameSprite* creature, CItem* item, int id) {
    item->m_flags |= CItem::FLAG_IDENTIFIED;
    if (CVanGame* game = SessionGame()) game->m_buttonArray.UpdateButtons();
    if (id >= 1 && id <= 7) creature->UpdateQuickItemData(static_cast<int16_t>(id));
}

void CScreenInventory::CheckItemIdentify(int id) {
    CGameSprite* shown = ShownCharacter();
    CItem* item = GetItemOfSlotId(id);
    if (shown == nullptr || !Unidentified(item)) return;
    // A lore equal to the item's value is enough: a value of 50 is met by a lore of 50 and missed
    // by 49.
    if (item->GetLoreValue() > shown->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_LORE)) return;
    MarkIdentified(shown, item, id);
    shown->UpdateLuaStats();
}

// Changes nothing, so it can be asked at any time. An empty slot and an item already identified
// both give 0, and IdentifyWithSpell relies on that as its guard.
int CScreenInventory::GetSpellIdentifyEnabled(int id) {
    CGameSprite* shown = ShownCharacter();
    if (shown == nullptr || !Unidentified(GetItemOfSlotId(id))) return 0;
    return shown->HaveSpell(CString(IDENTIFY_SPELL)) != 0 ? 1 : 0;
}

int CScreenInventory::GetScrollIdentifyEnabled(int id) {
    CGameSprite* shown = ShownCharacter();
    if (shown == nullptr || !Unidentified(GetItemOfSlotId(id))) return 0;
    return shown->FindIdentifyItem() >= 0 ? 1 : 0;
}

void CScreenInventory::IdentifyWithSpell(int id) {
    CGameSprite* shown = ShownCharacter();
    if (shown == nullptr) return;
    // Nothing is spent without an unidentified item to spend it on.
    if (GetSpellIdentifyEnabled(id) != 0) {
        // The check above has shown that the slot holds an unidentified item and that the spell is
        // there to remove, so MarkIdentified gets a valid item.
        shown->RemoveSpell(CString(IDENTIFY_SPELL));
        MarkIdentified(shown, GetItemOfSlotId(id), id);
        PlayGUISound(SOUND_IDENTIFIED);
    }
    shown->UpdateLuaStats();
}

void CScreenInventory::IdentifyWithScroll(int id) {
    CGameSprite* shown = ShownCharacter();
    if (shown == nullptr) return;
    if (GetScrollIdentifyEnabled(id) != 0) {
        // The item is taken first: a used-up identifier leaves its slot.
        CItem* item = GetItemOfSlotId(id);
        // A negative slot means that no identifying item was found; the bounds test below keeps it
        // from being used as an index.
        const int16_t tool = shown->FindIdentifyItem();
        CItem* identifier = tool >= 0 && tool < Eq::SLOTS ? shown->m_equipment.m_items[tool] : nullptr;
        // An identifying item is not spent on itself.
        if (identifier != nullptr && identifier != item) {
            // A count already at 0 stays there instead of being taken below it. CheckIfUsedUp
            // comes after the decrement so that it sees the new count.
            if (identifier->m_useCount1 > 0) --identifier->m_useCount1;
            shown->CheckIfUsedUp(tool, 0);
            MarkIdentified(shown, item, id);
            PlayGUISound(SOUND_IDENTIFIED);
        }
    }
    shown->UpdateLuaStats();
}

// The caller owns the returned list and must delete it. A null creature or an id outside 1 to 7
// gives nullptr, while an empty slot gives an empty list, so both cases have to be handled.
CScreenInventory::CAbilityList* CScreenInventory::GetAbilitiesList(int id, CGameSprite* creature) const {
    if (creature == nullptr || id < 1 || id > 7) return nullptr;
    const auto slot = static_cast<int16_t>(MapButtonIdToInventoryId(id));
    const int kind = id <= 4 ? CGameSprite::QUICK_LIST_WEAPON : CGameSprite::QUICK_LIST_ITEM;
    auto* list = new CAbilityList();
    if (creature->m_equipment.m_items[slot] == nullptr) return list;
    for (const CButtonData& button : creature->GetItemUsages(slot, kind, -1))
        list->push_back({button.m_icon, button.m_abilityId.m_slot, static_cast<uint32_t>(button.m_name)});
    return list;
}

// A choice needs at least two abilities, so a list of one leaves the button off. The unique_ptr
// frees the list on return.
int CScreenInventory::IsAbilitiesButtonActive(int id) {
    const CItem* item = id >= 1 && id <= 7 ? GetItemOfSlotId(id) : nullptr;
    if (item == nullptr || item->GetItemType() == TYPE_SCROLL) return 0;
    const std::unique_ptr<CAbilityList> list(GetAbilitiesList(id, ShownCharacter()));
    return list != nullptr && list->size() > 1 ? 1 : 0;
}

// Selects the ability and then copies the matching usage into the quick button, so that the action
// bar shows what was chosen. Ids from 8 to 45 pass the range test but change neither; they only
// reach the refresh at the end.
void CScreenInventory::SelectItemAbility(int ability, int ammunitionSlot, int id) {
    CGameSprite* shown = ShownCharacter();
    if (shown == nullptr) return;
    if (id >= 1 && id <= 45 && ability >= 0 && ability <= UINT8_MAX) {
        const int at = MapButtonIdToInventoryId(id);
        const CItem* item = at >= 0 ? shown->m_equipment.m_items[at] : nullptr;
        const auto slot = static_cast<int16_t>(at);
        if (id <= 4 && item != nullptr) {
            // Ability 0 decides whether the weapon counts as a launcher, whichever ability was
            // asked for.
            const Item_ability_st* first = item->GetAbility(0);
            if (first != nullptr && CItemAbilityFields::Of(*first).m_type == CItemAbilityFields::TYPE_LAUNCHER) {
                // A launcher fires what a quiver holds: only a quiver slot is taken.
                if (ammunitionSlot >= Eq::SLOT_AMMO && ammunitionSlot < Eq::SLOT_AMMO + 4)
                    shown->SelectWeaponAbility(static_cast<uint8_t>(ammunitionSlot), 0, 1, 1);
            } else {
                shown->SelectWeaponAbility(static_cast<uint8_t>(slot), static_cast<uint8_t>(ability), 1, 1);
            }
            const std::vector<CButtonData> usages =
                shown->GetItemUsages(slot, CGameSprite::QUICK_LIST_WEAPON, static_cast<int16_t>(ability));
            // Without a usage the button keeps what it showed before.
            if (!usages.empty()) shown->m_quickWeaponButtons[id - 1] = usages.front();
        } else if (id >= 5 && id <= 7 && item != nullptr) {
            const std::vector<CButtonData> usages =
                shown->GetItemUsages(slot, CGameSprite::QUICK_LIST_ITEM, static_cast<int16_t>(ability));
            if (!usages.empty()) {
                const CButtonData& entry = usages.front();
                // A usage with a count of 0 is kept only if it is flagged to display its count;
                // otherwise the button is blanked.
                shown->m_quickItemButtons[id - 5] =
                    entry.m_count != 0 || entry.m_bDisplayCount != 0 ? entry : CButtonData();
            }
        }
    }
    if (CVanGame* game = SessionGame()) game->m_buttonArray.UpdateState();
    shown->UpdateLuaStats();
}
