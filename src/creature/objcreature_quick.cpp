// The quick buttons of the action bar as the creature fills them from its equipment and its
// spell books: an item ability with its launcher and charges, a memorised spell with the ability
// its caster level reaches and the number of castings left.
#include <algorithm>
#include <cstring>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/ByteReader.h"
#include "creature/citem.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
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

// An icon name fills exactly eight bytes and has no terminator of its own, so it is read into a
// fixed buffer. When the reader reports a failure, a default CResRef comes back instead of a
// half-filled name.
CResRef IconAt(const uint8_t* bytes, size_t size, size_t offset) {
    CByteReader in(bytes, size);
    in.Seek(offset);
    uint8_t name[8] = {};
    in.Read(name, sizeof name);
    return in.Ok() ? CResRef(name) : CResRef();
}

} // namespace

// Works in two ways. With an item it asks whether that one item is the launcher the ability needs;
// with null it asks whether any slot from SLOT_WEAPON upwards holds one. Kind 2 with an item of
// type 27 gives 1, with an item of type 15 it gives 0. An ability without a launcher kind passes
// the null form but fails the item form.
int CGameSprite::CheckLauncherType(const Item_ability_st* ability, CItem* item) {
    if (ability == nullptr) return 0;
    const uint8_t kind = ability->m_bytes[ITEM_ABILITY_LAUNCHER_KIND];
    // The range test on kind has to come before the table lookup: kind is a raw byte from the
    // record and the table ends at index 3.
    if (item != nullptr) return kind >= 1 && kind <= 3 && item->GetItemType() == LAUNCHER_TYPES[kind] ? 1 : 0;
    if (kind == 0) return 1;
    if (kind > 3) return 0;
    for (int16_t slot = CGameSpriteEquipment::SLOT_WEAPON; slot < CGameSpriteEquipment::SLOTS; ++slot) {
        const CItem* weapon = m_equipment.m_items[slot];
        if (weapon != nullptr && weapon->GetItemType() == LAUNCHER_TYPES[kind]) return 1;
    }
    return 0;
}

// Reports success only through the button: each early return leaves it untouched, and a filled one
// carries TYPE_ITEM. GetItemUsages and GetQuickButtons pass a fresh button and read its type
// afterwards to learn whether the ability was accepted.
void CGameSprite::InitQuickItemData(int16_t slot, int16_t ability, CButtonData& button) {
    // The slot comes from a saved record: one outside the equipment names nothing.
    if (slot < 0 || slot >= CGameSpriteEquipment::SLOTS || ability < 0) return;
    CItem* item = m_equipment.m_items[slot];
    if (item == nullptr) return;
    const Item_ability_st* record = item->GetAbility(ability);
    if (record == nullptr) return;
    const uint8_t* bytes = record->m_bytes;
    const uint8_t type = bytes[ITEM_ABILITY_TYPE];
    // A launcher ability gets no button of its own here; GetItemUsages builds one per fitting
    // ammunition instead. A missile ability is refused when no weapon slot holds the launcher it
    // needs.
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
    // Without rule tables, or when they have no text for this ability (-1), the tooltip falls back
    // to the item's generic name.
    button.m_abilityId.m_toolTip = description != -1 ? description : button.m_name;
    CByteReader charges(bytes, sizeof record->m_bytes);
    charges.Seek(ITEM_ABILITY_CHARGES);
    // A number is shown when the item can stack or when its ability record has charges. A
    // stackable item with 0 in the charges field is still counted, while an unstackable one with 0
    // there shows 0.
    const bool counted = item->GetMaxStackable() > 1 || charges.U16() != 0;
    button.m_count = counted ? static_cast<int16_t>(item->GetUsageCount(ability)) : 0;
    int16_t launcherSlot = 0;
    if (CItem* launcher = GetLauncher(record, launcherSlot)) {
        button.m_launcherIcon = launcher->GetItemIcon();
        button.m_launcherName = static_cast<int32_t>(launcher->GetGenericName());
    }
}

// Fills the button for one spell and leaves it untouched if the name is invalid, the spell cannot
// be loaded or no ability fits the caster level. Having no castings left is no failure: the button
// is filled with a count of 0.
void CGameSprite::InitQuickSpellData(const CResRef& spell, CButtonData& button) {
    if (!spell.IsValid()) return;
    // Castings left: the priest book first, then the mage book, then the innate abilities.
    const auto castable = [this, &spell](int first, int levels) {
        int count = 0;
        // The three books share one array of lists, priest levels first, then mage, then innate,
        // so a book is given as a first index and a number of levels.
        for (int index = first; index < first + levels; ++index)
            for (POSITION pos = m_memorizedSpells[index].GetHeadPosition(); pos != nullptr;) {
                const CCreatureFileMemorizedSpell* entry = m_memorizedSpells[index].GetNext(pos);
                // Only entries with bit 0x1 set count as castings left; the same spell memorised
                // three times with one of them unset gives 2.
                if ((entry->m_flags & 0x1) != 0 && CResRef(entry->m_spellId) == spell) ++count;
            }
        return count;
    };
    // The books are alternatives and are not added up. With two castings in the priest book and
    // three in the mage book the result is 2, because the later books are asked only while the
    // count is still 0.
    int count = castable(0, PRIEST_LEVELS);
    if (count == 0) count = castable(PRIEST_LEVELS, MAGE_LEVELS);
    if (count == 0) count = castable(PRIEST_LEVELS + MAGE_LEVELS, INNATE_LEVELS);

    CSpell handle(spell);
    if (handle.Demand() == nullptr) return;
    // The level is raised to at least 1, so that a creature whose caster level comes out as 0
    // still asks for the ability of level 1.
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
    // The step through uint8_t keeps the shown count between 0 and 255.
    button.m_count = static_cast<int16_t>(static_cast<uint8_t>(count));
}

// -- The list builders ------------------------------------------------------------------------

namespace {

constexpr size_t ITEM_ABILITY_IDENTIFICATION = 0x01;
constexpr size_t ITEM_ABILITY_PLACEMENT = 0x02;
constexpr size_t SPELL_ABILITY_LOCATION = 0x02;
constexpr int16_t SLOT_MAGIC_WEAPON = 34;
constexpr uint16_t ITEM_TYPE_SCROLL = 11;
constexpr int32_t OPCODE_LEARN_SPELL = 147;
constexpr uint32_t FILE_FLAG_TWO_HANDED = 0x02;
constexpr uint32_t SPELL_FLAG_CASTABLE_DISABLED = 0x4000;
// The mage spell no list lets the player pick, and the text its button shows.
constexpr const char* SPELL_NEVER_LISTED = "SPWI110";
constexpr int32_t SPELL_NEVER_LISTED_TEXT = 11555;

// Whether the identification bits of the ability allow it for the item as it stands: 0x01 alone
// only identified, 0x02 alone only unidentified, both never.
bool IdentificationAllows(const CItem& item, const Item_ability_st& ability) {
    // Only the two lowest bits matter, so a byte of 0x05 is treated as 0x01. With neither bit set
    // the ability is allowed in both states.
    const uint8_t bits = ability.m_bytes[ITEM_ABILITY_IDENTIFICATION] & 0x03;
    const bool identified = (item.m_flags & CItem::FLAG_IDENTIFIED) != 0;
    if (bits == 0x03) return false;
    if (bits == 0x01) return identified;
    if (bits == 0x02) return !identified;
    return true;
}

// The result -1 stands for "no description", also when there is no game; callers then show the
// item's name instead.
int32_t Description(const CVanGame* game, const CResRef& item, int ability) {
    return game != nullptr ? static_cast<int32_t>(game->m_ruleTables.GetItemAbilityDescription(item, ability)) : -1;
}

} // namespace

// Builds the buttons a slot offers for one kind of list. An ability of -1 goes through all
// abilities of the item, any other value tries just that one. An empty vector means that nothing
// in the slot can be used this way. It may call itself with another slot when a magic weapon or
// the fist stands in.
std::vector<CButtonData> CGameSprite::GetItemUsages(int16_t slot, int kind, int16_t ability) {
    std::vector<CButtonData> buttons;
    if (slot < 0 || slot >= CGameSpriteEquipment::SLOTS) return buttons;
    CItem* item = m_equipment.m_items[slot];
    if (kind == QUICK_LIST_WEAPON && m_equipment.m_items[SLOT_MAGIC_WEAPON] != nullptr &&
        slot >= CGameSpriteEquipment::SLOT_WEAPON) {
        // While a magic weapon is present it takes the place of all weapon slots, and only the
        // first of them answers, so it is listed once. The nested call asks for slot 34, below the
        // weapon slots, and therefore does not enter this branch again.
        if (slot != CGameSpriteEquipment::SLOT_WEAPON) return buttons;
        return GetItemUsages(SLOT_MAGIC_WEAPON, kind, 0);
    }
    if (item == nullptr) {
        // An empty weapon slot offers the fist. The test for SLOT_FIST ends the recursion: if the
        // fist slot is empty as well, the call would otherwise repeat itself for ever.
        if (kind != QUICK_LIST_WEAPON || slot == CGameSpriteEquipment::SLOT_FIST) return buttons;
        return GetItemUsages(CGameSpriteEquipment::SLOT_FIST, kind, 0);
    }
    int first = ability;
    int last = ability;
    if (ability == -1) {
        first = 0;
        // A scroll offers just its ability 0. An item without abilities makes last -1, and the
        // loop below does not run.
        last = item->GetItemType() == ITEM_TYPE_SCROLL ? 0 : item->GetAbilityCount() - 1;
    } else if (item->GetItemType() == ITEM_TYPE_SCROLL && ability != 0) {
        return buttons;
    }
    const CVanGame* game = Game();
    for (int index = first; index <= last; ++index) {
        const Item_ability_st* record = item->GetAbility(index);
        if (record == nullptr || !IdentificationAllows(*item, *record)) continue;
        const uint8_t type = record->m_bytes[ITEM_ABILITY_TYPE];
        if (type == ABILITY_LAUNCHER) {
            // The launcher shoots what the quiver holds: one button per fitting ammunition.
            for (int16_t quiver = CGameSpriteEquipment::SLOT_AMMO; quiver < CGameSpriteEquipment::SLOT_MISC; ++quiver) {
                CItem* ammunition = m_equipment.m_items[quiver];
                if (ammunition == nullptr) continue;
                // The launcher's ability index also picks the ability of the ammunition: ability 0
                // of the launcher looks at ability 0 of each quiver item.
                const Item_ability_st* shot = ammunition->GetAbility(index);
                // The list kind is compared with the placement of the shot, not of the launcher.
                // Because the launcher is passed on, CheckLauncherType tests this very item: a
                // shot of kind 1 fits an item of type 15 and is dropped for one of type 18.
                if (shot == nullptr || shot->m_bytes[ITEM_ABILITY_PLACEMENT] != kind ||
                    shot->m_bytes[ITEM_ABILITY_TYPE] == ABILITY_LAUNCHER || CheckLauncherType(shot, item) == 0)
                    continue;
                CButtonData button;
                button.m_icon = IconAt(shot->m_bytes, sizeof shot->m_bytes, ITEM_ABILITY_ICON);
                button.m_name = static_cast<int32_t>(ammunition->GetGenericName());
                button.m_count = static_cast<int16_t>(ammunition->GetUsageCount(index));
                button.m_abilityId.m_type = CAbilityId::TYPE_ITEM;
                // The button mixes two items: resource and description belong to the launcher,
                // while slot, icon, name, count and target data come from the ammunition. Code
                // that looks up the item through m_slot therefore finds the ammunition.
                button.m_abilityId.m_res = item->GetResRef();
                button.m_abilityId.m_slot = quiver;
                button.m_abilityId.m_ability = static_cast<int16_t>(index);
                button.m_abilityId.m_targetType = shot->m_bytes[ITEM_ABILITY_TARGET_TYPE];
                button.m_abilityId.m_targetCount = shot->m_bytes[ITEM_ABILITY_TARGET_COUNT];
                const int32_t description = Description(game, item->GetResRef(), index);
                button.m_abilityId.m_toolTip = description != -1 ? description : button.m_name;
                button.m_launcherIcon = item->GetItemIcon();
                button.m_launcherName = static_cast<int32_t>(item->GetGenericName());
                buttons.push_back(button);
            }
            // The launcher ability is finished here even if no ammunition fitted, and so adds
            // nothing by itself.
            continue;
        }
        if (record->m_bytes[ITEM_ABILITY_PLACEMENT] != kind) continue;
        CButtonData button;
        InitQuickItemData(slot, static_cast<int16_t>(index), button);
        // InitQuickItemData may still refuse, for example a missile without its launcher; the type
        // tells, and the unfilled button is dropped.
        if (button.m_abilityId.m_type == CAbilityId::TYPE_ITEM) buttons.push_back(button);
    }
    return buttons;
}

// Collects the buttons for the item, spell or innate list; any other kind gives an empty list.
// With firstOnly set it returns as soon as one button is found, which is enough to learn whether
// the list has entries. Such a return from within the priest book comes before m_nPriestButtons is
// set.
CGameButtonList CGameSprite::GetQuickButtons(int kind, int firstOnly) {
    CGameButtonList list;
    CVanGame* game = Game();
    if (kind == QUICK_LIST_ITEM) {
        const bool quickItemsMapped = game != nullptr && game->m_options.m_bStupidQuickItemStuff != 0;
        for (int16_t slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
            // Items carried in the inventory slots cannot be used from the bar, and the magic
            // weapon slot is left out with them.
            if (slot >= CGameSpriteEquipment::SLOT_INVENTORY_FIRST && slot <= SLOT_MAGIC_WEAPON) continue;
            // With this option on, the slots from SLOT_MISC up to the inventory are skipped as
            // well.
            if (quickItemsMapped && slot >= CGameSpriteEquipment::SLOT_MISC &&
                slot < CGameSpriteEquipment::SLOT_INVENTORY_FIRST)
                continue;
            CItem* item = m_equipment.m_items[slot];
            if (item == nullptr) continue;
            if ((item->GetFlagsFile() & FILE_FLAG_TWO_HANDED) != 0) {
                const CItem* shield = m_equipment.m_items[CGameSpriteEquipment::SLOT_SHIELD];
                // A two-handed item is left out while the shield slot is occupied, unless
                // DisableOffhand accepts the type of the item held there.
                if (shield != nullptr && !DisableOffhand(shield->GetItemType())) continue;
            }
            const int abilities = item->GetAbilityCount();
            for (int index = 0; index < abilities; ++index) {
                // The records lie one after another: past the first the bytes do not hold, none
                // is held (a damaged file may claim 65535).
                const Item_ability_st* record = item->GetAbility(index);
                if (record == nullptr) break;
                if (item->GetItemType() == ITEM_TYPE_SCROLL) {
                    // The scroll's learning ability belongs to the spell book, not the bar.
                    CGameEffect* effect = item->GetAbilityEffect(index, 0, nullptr);
                    // The opcode is copied out before the effect is deleted, since this code owns
                    // the effect and must free it on both paths. Only the learning ability is
                    // skipped; the scroll's other abilities are still examined.
                    const bool learns = effect != nullptr && effect->m_opcode == OPCODE_LEARN_SPELL;
                    delete effect;
                    if (learns) continue;
                }
                if (!IdentificationAllows(*item, *record)) continue;
                const uint8_t type = record->m_bytes[ITEM_ABILITY_TYPE];
                if (record->m_bytes[ITEM_ABILITY_PLACEMENT] != QUICK_LIST_ITEM || type == ABILITY_LAUNCHER) continue;
                CButtonData button;
                InitQuickItemData(slot, static_cast<int16_t>(index), button);
                if (button.m_abilityId.m_type != CAbilityId::TYPE_ITEM) continue;
                list.push_back(button);
                if (firstOnly != 0) return list;
            }
        }
        return list;
    }
    if (kind != QUICK_LIST_SPELL && kind != QUICK_LIST_INNATE) return list;
    const CDerivedStats& stats = GetActiveStats();
    // When casting as a whole is disabled, only spells whose flags contain 0x4000 stay in the
    // list; the book-specific switches further down merely mark a button as disabled.
    const bool flaggedOnly = stats.m_disabledSpellTypes[DISABLED_SPELL_CASTING] != 0;
    struct CBook {
        int m_first;
        int m_levels;
        int m_disabled;
        int m_variation; // the caster-level argument
    };
    // The rows must keep the order of the lists in m_memorizedSpells, and the priest row must stay
    // first, because the priest count is taken when the row starting at index 0 is done.
    const CBook books[] = {
        {0, PRIEST_LEVELS, DISABLED_SPELL_PRIEST, 1},
        {PRIEST_LEVELS, MAGE_LEVELS, DISABLED_SPELL_MAGE, 0},
        {PRIEST_LEVELS + MAGE_LEVELS, INNATE_LEVELS, DISABLED_SPELL_INNATE, 1},
    };
    for (const CBook& book : books) {
        for (int index = book.m_first; index < book.m_first + book.m_levels; ++index) {
            for (POSITION pos = m_memorizedSpells[index].GetHeadPosition(); pos != nullptr;) {
                const CCreatureFileMemorizedSpell* entry = m_memorizedSpells[index].GetNext(pos);
                // Bit 0x1 must be set and bit 0x2 clear: flags of 0x1 or 0x5 pass, 0x2 and 0x3 do
                // not.
                if ((entry->m_flags & 0x3) != 0x1) continue;
                const CResRef name(entry->m_spellId);
                CSpell spell(name);
                if (spell.Demand() == nullptr) continue;
                if (flaggedOnly && (spell.GetItemFlags() & SPELL_FLAG_CASTABLE_DISABLED) == 0) continue;
                const int level = std::max<int>(1, GetCasterLevel(&spell, book.m_variation));
                const Spell_ability_st* chosen = spell.GetAbilityForLevel(level);
                if (chosen == nullptr) continue;
                bool counted = false;
                // Each spell has one button with a count. Three usable entries of one spell add a
                // button with 1 and then raise it to 2 and 3. The search covers the whole list, so
                // an entry in a later book also adds to a button made from an earlier one.
                for (CButtonData& shown : list)
                    if (!counted && shown.m_abilityId.m_type == CAbilityId::TYPE_SPELL &&
                        shown.m_abilityId.m_res == name) {
                        ++shown.m_count;
                        counted = true;
                    }
                if (counted) continue;
                CByteReader location(chosen->m_bytes, sizeof chosen->m_bytes);
                location.Seek(SPELL_ABILITY_LOCATION);
                // The ability chosen for the caster level decides whether the spell belongs to the
                // spell list or the innate list, not the book it was found in.
                if (location.U16() != kind) continue;
                CButtonData button;
                button.m_icon = IconAt(chosen->m_bytes, sizeof chosen->m_bytes, SPELL_ABILITY_ICON);
                button.m_name = static_cast<int32_t>(spell.GetGenericName());
                button.m_abilityId.m_toolTip = button.m_name;
                button.m_abilityId.m_type = CAbilityId::TYPE_SPELL;
                button.m_abilityId.m_res = name;
                button.m_abilityId.m_targetType = CSpell::AbilityTargetType(chosen);
                button.m_abilityId.m_targetCount = chosen->m_bytes[SPELL_ABILITY_TARGET_COUNT];
                button.m_count = 1;
                // A disabled book does not hide its spells: the buttons are listed and marked.
                button.m_bDisabled = static_cast<uint8_t>(stats.m_disabledSpellTypes[book.m_disabled] != 0 ? 1 : 0);
                // This comes after the general name and disabled state are filled in, because it
                // overrides both.
                if (name == CResRef(SPELL_NEVER_LISTED)) {
                    button.m_bDisabled = 1;
                    button.m_name = SPELL_NEVER_LISTED_TEXT;
                    button.m_abilityId.m_toolTip = SPELL_NEVER_LISTED_TEXT;
                }
                list.push_back(button);
                if (firstOnly != 0) return list;
            }
        }
        // The size after the first book is the number of priest buttons: with 4 of them, indices 0
        // to 3 are priest spells and the rest follow from index 4.
        if (book.m_first == 0) list.m_nPriestButtons = static_cast<int32_t>(list.size());
    }
    return list;
}

// Hands out a copy, so changes by the caller do not reach the creature's own list; a missing list
// reads as an empty one.
std::vector<CButtonData> CGameSprite::GetInternalButtonList() const {
    return m_pInternalButtonList != nullptr ? *m_pInternalButtonList : std::vector<CButtonData>();
}

// -- Quick weapons ----------------------------------------------------------------------------

void CGameSprite::GetQuickWeapon(int index, CButtonData& button) {
    if (index < 0 || index >= 4) return;
    // The magic weapon is shown for all four indices and is not written to the stored buttons, so
    // the earlier choices reappear once it is gone.
    if (m_equipment.m_items[SLOT_MAGIC_WEAPON] != nullptr) {
        const std::vector<CButtonData> usages = GetItemUsages(SLOT_MAGIC_WEAPON, QUICK_LIST_WEAPON, 0);
        if (!usages.empty()) button = usages.front();
        return;
    }
    // A reference, because an unfilled button (slot -1) is filled on first request and kept; later
    // calls return the stored one without building it again.
    CButtonData& stored = m_quickWeaponButtons[index];
    button = stored;
    if (stored.m_abilityId.m_slot != -1) return;
    std::vector<CButtonData> usages =
        GetItemUsages(static_cast<int16_t>(CGameSpriteEquipment::SLOT_WEAPON + index), QUICK_LIST_WEAPON, 0);
    // GetItemUsages already turns an empty slot into the fist. This second attempt covers a slot
    // whose item yields no weapon button.
    if (usages.empty()) usages = GetItemUsages(CGameSpriteEquipment::SLOT_FIST, QUICK_LIST_WEAPON, 0);
    if (usages.empty()) return;
    stored = usages.front();
    button = stored;
}

void CGameSprite::GetSelectedWeaponButton(CButtonData& button) {
    // The button is first set up as a bare fist without an icon, and that is what the caller gets
    // if the selected slot or ability has no record.
    button = CButtonData();
    button.m_icon = CResRef("NOICON");
    button.m_abilityId.m_type = CAbilityId::TYPE_ITEM;
    button.m_abilityId.m_slot = CGameSpriteEquipment::SLOT_FIST;
    button.m_abilityId.m_ability = 1;
    button.m_abilityId.m_toolTip = -1;
    const int16_t slot = m_nSelectedQuickWeaponSlot;
    const int16_t ability = m_nSelectedQuickWeaponAbility;
    CItem* item = slot < CGameSpriteEquipment::SLOTS ? m_equipment.m_items[slot] : nullptr;
    const Item_ability_st* record = item != nullptr ? item->GetAbility(ability) : nullptr;
    if (record == nullptr) return;
    button.m_icon = IconAt(record->m_bytes, sizeof record->m_bytes, ITEM_ABILITY_ICON);
    button.m_abilityId.m_res = item->GetResRef();
    button.m_abilityId.m_slot = slot;
    button.m_abilityId.m_ability = ability;
    const int32_t description = Description(Game(), item->GetResRef(), ability);
    button.m_abilityId.m_toolTip = description != -1 ? description : static_cast<int32_t>(item->GetGenericName());
    if (item->GetMaxStackable() > 1) button.m_count = static_cast<int16_t>(item->GetUsageCount(ability));
}

void CGameSprite::SetSelectedWeaponButton(int index) {
    CVanGame* game = Game();
    if (game == nullptr || index < 0 || index >= 4) return;
    // Makes the next click pick a target for an ordinary attack: the target state is entered and
    // any icon left from an earlier choice is cleared.
    const auto plainAttack = [game] {
        game->SetState(CGameArea::INPUT_TARGET_OBJECT, 0);
        game->m_iconCursor = 12;
        game->m_iconResRef = CResRef();
        game->m_iconIndex = -1;
    };
    // A magic weapon cannot be swapped for another, so the click goes straight to attacking and
    // the stored selection stays as it is.
    if (m_equipment.m_items[SLOT_MAGIC_WEAPON] != nullptr) {
        plainAttack();
        return;
    }
    game->m_lastClickPoint = CPoint(-1, -1);
    game->m_lastClickTarget = -1;
    const CAbilityId& chosen = m_quickWeaponButtons[index].m_abilityId;
    if (chosen.m_slot == -1 || chosen.m_ability == -1) return;
    m_nSelectedQuickWeaponSlot = static_cast<uint8_t>(chosen.m_slot);
    m_nSelectedQuickWeaponAbility = static_cast<uint8_t>(chosen.m_ability);
    // Has to be compared before SelectWeaponAbility is called, which may change the selected
    // weapon and make the test true for every click.
    const bool sameSlot = chosen.m_slot == m_equipment.m_selectedWeapon;
    SelectWeaponAbility(static_cast<uint8_t>(chosen.m_slot), static_cast<uint8_t>(chosen.m_ability), 1, 1);
    m_bNewResponsePending = 1;
    // Choosing the weapon already in hand means attacking with it; choosing another slot just
    // switches to it.
    if (sameSlot) plainAttack();
}

// Renews name and tooltip from the item now in the slot, since the stored text may be older than
// the item's present name. An empty or invalid slot leaves the button as it was.
void CGameSprite::CheckToolTipItem(int index) {
    if (index < 0 || index >= 3) return;
    CButtonData& button = m_quickItemButtons[index];
    const int16_t slot = button.m_abilityId.m_slot;
    if (slot < 0 || slot >= CGameSpriteEquipment::SLOTS || m_equipment.m_items[slot] == nullptr) return;
    button.m_name = static_cast<int32_t>(m_equipment.m_items[slot]->GetGenericName());
    button.m_abilityId.m_toolTip = button.m_name;
}

void CGameSprite::CheckToolTipWeapon(int index) {
    if (index < 0 || index >= 4) return;
    CButtonData& button = m_quickWeaponButtons[index];
    const int16_t slot = button.m_abilityId.m_slot;
    if (slot < 0 || slot >= CGameSpriteEquipment::SLOTS || m_equipment.m_items[slot] == nullptr) return;
    button.m_name = static_cast<int32_t>(m_equipment.m_items[slot]->GetGenericName());
    button.m_abilityId.m_toolTip = button.m_name;
}

// Acts only if this creature is the sole member of the selected group. With substring set, a text
// such as "SPWI1" also clears a button showing "SPWI110"; otherwise the names must be equal.
void CGameSprite::RemoveSpellFromQuickList(const CResRef& spell, int substring) {
    CVanGame* game = Game();
    if (game == nullptr || game->m_group.GetCount() != 1 || game->m_group.GetGroupLeader() != m_id) return;
    const CString text = spell.GetResRefStr();
    bool emptied = false;
    for (CButtonData& button : m_quickSpellButtons) {
        const CResRef& shown = button.m_abilityId.m_res;
        const bool named = substring != 0 ? std::strstr(shown.GetResRefStr(), text) != nullptr : shown == spell;
        // Buttons that are already empty are passed over, so they do not count as a change and
        // cause no reset below.
        if (!named || button.m_abilityId.m_type == CAbilityId::TYPE_NONE) continue;
        button = CButtonData();
        emptied = true;
    }
    // The button bar is reset only if a button was cleared while the spell selection is open and
    // the world timer is active.
    if (emptied && game->m_worldTimer.m_active != 0 &&
        game->m_buttonArray.m_nState == CVanButtonArray::STATE_SPELL_SELECT)
        game->m_buttonArray.ResetState();
}

int CGameSprite::GetNumQuickWeaponSlots() {
    const CVanGame* game = Game();
    if (game == nullptr) return 0;
    // Both are filled by GetActiveInactiveClasses; the rule tables need them with the kit, and
    // also whether the inactive class is usable.
    uint8_t active = 0;
    uint8_t inactive = 0;
    m_typeAI.GetActiveInactiveClasses(active, inactive);
    return game->m_ruleTables.GetNumQuickWeaponSlots(m_typeAI.GetClass(), active, inactive,
                                                     m_typeAI.IsUsableSubClass(inactive, 1), m_baseStats.GetKit());
}
