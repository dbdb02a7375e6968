// The quick buttons of the action bar as the creature fills them from its equipment and its
// spell books: an item ability with its launcher and charges, a memorised spell with the ability
// its caster level reaches and the number of castings left.
#include <algorithm>

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "creature/citem.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

namespace {

// Fields of the 56-byte item ability record.
constexpr size_t ITEM_ABILITY_TYPE = 0x00;
constexpr size_t ITEM_ABILITY_ICON = 0x04;
constexpr size_t ITEM_ABILITY_TARGET_TYPE = 0x0C;
constexpr size_t ITEM_ABILITY_TARGET_COUNT = 0x0D;
constexpr size_t ITEM_ABILITY_LAUNCHER_KIND = 0x10;
constexpr size_t ITEM_ABILITY_CHARGES = 0x22;
constexpr uint8_t ABILITY_MISSILE = 2;
constexpr uint8_t ABILITY_LAUNCHER = 4;
// Fields of the 40-byte spell ability record.
constexpr size_t SPELL_ABILITY_ICON = 0x04;
constexpr size_t SPELL_ABILITY_TARGET_COUNT = 0x0D;
// The item type each launcher kind (1 bow, 2 crossbow, 3 sling) needs.
constexpr uint16_t LAUNCHER_TYPES[] = {0, 15, 27, 18};

CResRef IconAt(const uint8_t* bytes, size_t size, size_t offset) {
    CByteReader in(bytes, size);
    in.Seek(offset);
    uint8_t name[8] = {};
    in.Read(name, sizeof name);
    return in.Ok() ? CResRef(name) : CResRef();
}

} // namespace

int CGameSprite::CheckLauncherType(const Item_ability_st* ability, CItem* item) {
    if (ability == nullptr) return 0;
    const uint8_t kind = ability->m_bytes[ITEM_ABILITY_LAUNCHER_KIND];
    if (item != nullptr) return kind >= 1 && kind <= 3 && item->GetItemType() == LAUNCHER_TYPES[kind] ? 1 : 0;
    if (kind == 0) return 1;
    if (kind > 3) return 0;
    for (int16_t slot = CGameSpriteEquipment::SLOT_WEAPON; slot < CGameSpriteEquipment::SLOTS; ++slot) {
        const CItem* weapon = m_equipment.m_items[slot];
        if (weapon != nullptr && weapon->GetItemType() == LAUNCHER_TYPES[kind]) return 1;
    }
    return 0;
}

void CGameSprite::InitQuickItemData(int16_t slot, int16_t ability, CButtonData& button) {
    // The slot comes from a saved record: one outside the equipment names nothing.
    if (slot < 0 || slot >= CGameSpriteEquipment::SLOTS || ability < 0) return;
    CItem* item = m_equipment.m_items[slot];
    if (item == nullptr) return;
    const Item_ability_st* record = item->GetAbility(ability);
    if (record == nullptr) return;
    const uint8_t* bytes = record->m_bytes;
    const uint8_t type = bytes[ITEM_ABILITY_TYPE];
    if (type == ABILITY_LAUNCHER) return;
    if (type == ABILITY_MISSILE && CheckLauncherType(record, nullptr) == 0) return;

    button.m_icon = IconAt(bytes, sizeof record->m_bytes, ITEM_ABILITY_ICON);
    button.m_name = static_cast<int32_t>(item->GetGenericName());
    button.m_abilityId.m_type = CAbilityId::TYPE_ITEM;
    button.m_abilityId.m_res = item->GetResRef();
    button.m_abilityId.m_slot = slot;
    button.m_abilityId.m_ability = ability;
    button.m_abilityId.m_targetType = bytes[ITEM_ABILITY_TARGET_TYPE];
    button.m_abilityId.m_targetCount = bytes[ITEM_ABILITY_TARGET_COUNT];
    const CVanGame* game = Game();
    const int32_t description =
        game != nullptr ? static_cast<int32_t>(game->m_ruleTables.GetItemAbilityDescription(item->GetResRef(), ability))
                        : -1;
    button.m_abilityId.m_toolTip = description != -1 ? description : button.m_name;
    CByteReader charges(bytes, sizeof record->m_bytes);
    charges.Seek(ITEM_ABILITY_CHARGES);
    const bool counted = item->GetMaxStackable() > 1 || charges.U16() != 0;
    button.m_count = counted ? static_cast<int16_t>(item->GetUsageCount(ability)) : 0;
    int16_t launcherSlot = 0;
    if (CItem* launcher = GetLauncher(record, launcherSlot)) {
        button.m_launcherIcon = launcher->GetItemIcon();
        button.m_launcherName = static_cast<int32_t>(launcher->GetGenericName());
    }
}

void CGameSprite::InitQuickSpellData(const CResRef& spell, CButtonData& button) {
    if (!spell.IsValid()) return;
    // Castings left: the priest book first, then the mage book, then the innate abilities.
    const auto castable = [this, &spell](int first, int levels) {
        int count = 0;
        for (int index = first; index < first + levels; ++index)
            for (POSITION pos = m_memorizedSpells[index].GetHeadPosition(); pos != nullptr;) {
                const CCreatureFileMemorizedSpell* entry = m_memorizedSpells[index].GetNext(pos);
                if ((entry->m_flags & 0x1) != 0 && CResRef(entry->m_spellId) == spell) ++count;
            }
        return count;
    };
    int count = castable(0, PRIEST_LEVELS);
    if (count == 0) count = castable(PRIEST_LEVELS, MAGE_LEVELS);
    if (count == 0) count = castable(PRIEST_LEVELS + MAGE_LEVELS, INNATE_LEVELS);

    CSpell handle(spell);
    if (handle.Demand() == nullptr) return;
    const int level = std::max<int>(1, GetCasterLevel(&handle, 1));
    const Spell_ability_st* chosen = handle.GetAbilityForLevel(level);
    if (chosen == nullptr) return;
    button.m_icon = IconAt(chosen->m_bytes, sizeof chosen->m_bytes, SPELL_ABILITY_ICON);
    button.m_name = static_cast<int32_t>(handle.GetGenericName());
    button.m_abilityId.m_toolTip = button.m_name;
    button.m_abilityId.m_type = CAbilityId::TYPE_SPELL;
    button.m_abilityId.m_res = spell;
    button.m_abilityId.m_targetType = CSpell::AbilityTargetType(chosen);
    button.m_abilityId.m_targetCount = chosen->m_bytes[SPELL_ABILITY_TARGET_COUNT];
    button.m_count = static_cast<int16_t>(static_cast<uint8_t>(count));
}
