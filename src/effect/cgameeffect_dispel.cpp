/*
 * Takes effects off a creature through the removal calls of its two effect lists, and with them a
 * created weapon or cursed items. Every ApplyEffect here marks its effect done and returns 1, even
 * for a null creature, and passes each list that list's own m_posCurrent. The school and
 * secondary-type dispels share DispelOfKind, while dispel magic uses one roll for both lists and
 * its weapon test. Those five end in FinishDispel on a real creature; the other removals only set
 * m_done. Remove curse runs in phases: take off, move, rearm, clean the lists, post the equipment.
 */
#include "effect/cgameeffect_dispel.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffectlist.h"
#include "game/vangame.h"
#include "net/cmessagecombat.h"
#include "net/cmessagetext.h"
#include "rules/cruletables.h"

namespace {

constexpr uint32_t TEXT_COLOR = 0xBED7D7;
constexpr int16_t SLOT_CREATED_WEAPON = CGameSprite::SLOT_CREATED_WEAPON;
// Inclusive bound. Remove curse tests it before it looks at the selected weapon or launcher, so
// slots 0 to 9 take the plain Unequip path.
constexpr int16_t SLOT_LAST_WORN = 9;
constexpr int16_t SLOT_LAST_PLACE = 33;
constexpr int32_t OPCODE_SPELL_IMMUNITY = 206;
// Given to RemoveAllOfType as the second-parameter filter, it lets effects through whatever that
// parameter holds.
constexpr int32_t ANY = -1;

// The weapon a spell created leaves its slot; what the creature wears stays on, its appearance
// redone around the change.
void DestroyCreatedWeapon(CGameSprite& creature) {
    // Everything comes off while the slot still holds the weapon and goes back on once it is
    // destroyed, so EquipAll works from the slots as they will stay.
    creature.UnequipAll(1);
    creature.DestroyItemInSlot(SLOT_CREATED_WEAPON, 1);
    creature.EquipAll(1);
}

// The dispel changed the creature's looks: colours, ranges and tints are all set again, and the
// rebuild runs once more so the statistics of what went are gone within this update.
void FinishDispel(CGameEffect& effect, CGameSprite& creature) {
    creature.m_bColorRefresh = 1;
    creature.m_bColorRangesChanged = 1;
    creature.m_bColorEffectsChanged = 1;
    effect.m_done = 1;
    effect.m_forceRepass = 1;
}

enum class Kind { SCHOOL, SECONDARY_TYPE };

// The school and secondary-type dispels share all but the field they read and whether one spell
// or all go.
int DispelOfKind(CGameEffect& effect, CGameSprite* creature, Kind kind, bool onlyOne) {
    if (creature == nullptr) {
        effect.m_done = 1;
        return 1;
    }
    const auto value = static_cast<unsigned int>(effect.m_param2);
    int weaponGone = 0;
    int removedAny = 0;
    // Each list is searched by itself, so a one-spell dispel can take one spell from the timed
    // list and another from the equipped list in the same pass. The results are joined with or: a
    // find in either list is enough, yet the weapon is destroyed and the line printed at most
    // once.
    for (CGameEffectList* list : {&creature->m_timedEffects, &creature->m_equippedEffects}) {
        int removed = 0;
        int weapon = 0;
        if (kind == Kind::SCHOOL)
            weapon = onlyOne ? list->RemoveOneOfSchool(creature, value, list->m_posCurrent, effect.m_param1, removed)
                             : list->RemoveAllOfSchool(creature, value, list->m_posCurrent, effect.m_param1, removed);
        else
            weapon =
                onlyOne ? list->RemoveOneOfSecondaryType(creature, value, list->m_posCurrent, effect.m_param1, removed)
                        : list->RemoveAllOfSecondaryType(creature, value, list->m_posCurrent, effect.m_param1, removed);
        weaponGone |= weapon;
        removedAny |= removed;
    }
    if (weaponGone != 0) DestroyCreatedWeapon(*creature);
    if (removedAny != 0) {
        // Without a game there are no rule tables to read, so the line is skipped; the removals
        // above stand either way.
        const CVanGame* game = Game();
        if (game != nullptr) {
            const C2DArray& table =
                kind == Kind::SCHOOL ? game->m_ruleTables.m_schoolMsg : game->m_ruleTables.m_sectypeMsg;
            const int32_t text = CRuleTables::ReadRemovalTextStrref(table, effect.m_param2);
            CGameAIBase::Post(new CMessageDisplayTextRef(static_cast<int32_t>(creature->GetNameRef()), text,
                                                         creature->GetNameColor(), TEXT_COLOR, -1, 0, 0, 0,
                                                         creature->m_id, creature->m_id));
        }
    }
    // Reached also when nothing matched: a dispel that found no effect still ends and still asks
    // for the rebuild.
    FinishDispel(effect, *creature);
    return 1;
}

} // namespace

// -- Dispel magic ----------------------------------------------------------------------------------

CGameEffect* CGameEffectDispelEffects::Copy() { return CopyAs<CGameEffectDispelEffects>(0); }

// The mask keeps 15 bits, and 25 / 8192 equals 100 / 32768, so the range maps evenly onto percent:
// 0 gives 0, 16384 gives 50 and 32767 gives 819175 / 8192 = 99. Multiplying first matters, since
// the integer division 25 / 8192 alone is 0.
int32_t CGameEffectDispelEffects::Roll() { return (CGameSprite::Random() & 0x7FFF) * 25 / 8192; }

// Equal levels give 50. Against dispel level 10, caster level 12 gives 50 + 20 = 70 and level 8
// gives 50 - 10 = 40. The result is not clamped: level 15 gives 100, which no roll of 0 to 99
// reaches, and level 1 against 20 gives -45, which every roll reaches.
int64_t CGameEffectDispelEffects::Resistance(int64_t casterLevel, int64_t dispelLevel, bool asUnsigned) {
    // The flag changes only which factor is chosen; the difference stays signed. With caster level
    // 10 and dispel level -1, the unsigned reading puts the dispeller above and gives 50 + 5 * 11
    // = 105, the signed one 50 + 10 * 11 = 160.
    const bool casterAbove = asUnsigned ? static_cast<uint32_t>(dispelLevel) < static_cast<uint32_t>(casterLevel)
                                        : dispelLevel < casterLevel;
    return casterAbove ? 50 + 10 * (casterLevel - dispelLevel) : 50 + 5 * (casterLevel - dispelLevel);
}

int CGameEffectDispelEffects::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) {
        m_done = 1;
        return 1;
    }
    const CDerivedStats& current = creature->GetActiveStats();
    const uint8_t classId = creature->m_typeAI.GetClass();
    int64_t targetLevel = std::max(current.GetPriestLevelCast(classId), current.GetWizardLevelCast(classId));
    // A creature without casting levels counts as level 1, so its weapon against dispel level 10
    // resists with 50 + 5 * (1 - 10) = 5.
    if (targetLevel < 1) targetLevel = 1;

    const int32_t mode = m_param2 & 0xFFFF;
    // Shifted as unsigned so that a set top bit is not spread: 0x00020001 gives weapon mode 2 with
    // mode 1, and 0xFFFF0000 gives 65535 rather than -1.
    const int32_t weaponMode = static_cast<int32_t>(static_cast<uint32_t>(m_param2) >> 16);
    int32_t roll = 0;
    int32_t level = 0;
    if (mode == MODE_ALL) {
        creature->m_timedEffects.RemoveAllEffects(creature, creature->m_timedEffects.m_posCurrent, 1, 0, 0, 0);
        creature->m_equippedEffects.RemoveAllEffects(creature, creature->m_equippedEffects.m_posCurrent, 1, 0, 0, 0);
        // Cleared after the removal, so neither list keeps a next position recorded before its
        // effects went.
        creature->m_timedEffects.m_posNext = nullptr;
        creature->m_equippedEffects.m_posNext = nullptr;
    } else {
        // Rolled once per dispel: both lists and the weapon test below compare against the same
        // number. In mode 0 no die is thrown, and roll and level stay 0 unused.
        roll = Roll();
        level = mode == MODE_CASTER_LEVEL ? m_casterLevel : m_param1;
        const auto levelByte = static_cast<unsigned char>(level & 0xFF);
        const auto rollByte = static_cast<unsigned char>(roll);
        creature->m_timedEffects.RemoveAllEffects(creature, creature->m_timedEffects.m_posCurrent, 1, 1, rollByte,
                                                  levelByte);
        creature->m_equippedEffects.RemoveAllEffects(creature, creature->m_equippedEffects.m_posCurrent, 1, 1, rollByte,
                                                     levelByte);
    }

    bool destroyWeapon = false;
    if (weaponMode == WEAPON_DESTROY) {
        destroyWeapon = true;
    } else if (weaponMode == WEAPON_CHECK) {
        // Mode 0 short-circuits the test. Otherwise a tie destroys: a resistance of 70 falls to a
        // roll of 70 and holds against 69.
        destroyWeapon = mode == MODE_ALL || Resistance(targetLevel, level, mode == MODE_CASTER_LEVEL) <= roll;
    }
    // The slot is read only now, after both lists have run, so a weapon already gone by then is
    // not destroyed again.
    if (destroyWeapon && creature->m_equipment.m_items[SLOT_CREATED_WEAPON] != nullptr) DestroyCreatedWeapon(*creature);
    FinishDispel(*this, *creature);
    return 1;
}

// -- By school and secondary type ------------------------------------------------------------------

CGameEffect* CGameEffectDispelSchool::Copy() { return CopyAs<CGameEffectDispelSchool>(0); }
int CGameEffectDispelSchool::ApplyEffect(CGameSprite* creature) {
    return DispelOfKind(*this, creature, Kind::SCHOOL, false);
}

CGameEffect* CGameEffectDispelSecondaryType::Copy() { return CopyAs<CGameEffectDispelSecondaryType>(0); }
int CGameEffectDispelSecondaryType::ApplyEffect(CGameSprite* creature) {
    return DispelOfKind(*this, creature, Kind::SECONDARY_TYPE, false);
}

CGameEffect* CGameEffectDispelSchoolOne::Copy() { return CopyAs<CGameEffectDispelSchoolOne>(0); }
int CGameEffectDispelSchoolOne::ApplyEffect(CGameSprite* creature) {
    return DispelOfKind(*this, creature, Kind::SCHOOL, true);
}

CGameEffect* CGameEffectDispelSecondaryTypeOne::Copy() { return CopyAs<CGameEffectDispelSecondaryTypeOne>(0); }
int CGameEffectDispelSecondaryTypeOne::ApplyEffect(CGameSprite* creature) {
    return DispelOfKind(*this, creature, Kind::SECONDARY_TYPE, true);
}

// -- Removals by resource and opcode ---------------------------------------------------------------

CGameEffect* CGameEffectRemoveSpellImmunity::Copy() { return CopyAs<CGameEffectRemoveSpellImmunity>(0); }
int CGameEffectRemoveSpellImmunity::ApplyEffect(CGameSprite* creature) {
    // Set ahead of the early return, so the effect ends even when it has nothing to do.
    m_done = 1;
    // The list's empty name means any resource; an immunity to no spell is not this one's to lift.
    if (creature == nullptr || m_resource == CResRef()) return 1;
    for (CGameEffectList* list : {&creature->m_equippedEffects, &creature->m_timedEffects})
        list->RemoveAllOfType(creature, OPCODE_SPELL_IMMUNITY, list->m_posCurrent, ANY, m_resource, 0);
    return 1;
}

CGameEffect* CGameEffectRemoveEffectOfResource::Copy() { return CopyAs<CGameEffectRemoveEffectOfResource>(0); }
int CGameEffectRemoveEffectOfResource::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    std::vector<CGameEffectList*> lists;
    // Both tests are negative so that values other than 1 and 2 pass both: 0 or 7 gives the two
    // lists, 1 the equipped one, 2 the timed one.
    if (m_param2 != 2) lists.push_back(&creature->m_equippedEffects);
    if (m_param2 != 1) lists.push_back(&creature->m_timedEffects);
    for (CGameEffectList* list : lists)
        list->RemoveAllEffectsFromSourceRes(creature, list->m_posCurrent, m_resource);
    return 1;
}

CGameEffect* CGameEffectRemoveAllOfType::Copy() { return CopyAs<CGameEffectRemoveAllOfType>(0); }
int CGameEffectRemoveAllOfType::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    // The high half is ignored: 0x000100CE still means opcode 206.
    const int32_t opcode = m_param2 & 0xFFFF;
    // Only -1 drops the filter. Zero is a real value and limits the removal to effects whose
    // second parameter is 0.
    const int32_t param2 = m_param1 == -1 ? ANY : m_param1;
    for (CGameEffectList* list : {&creature->m_equippedEffects, &creature->m_timedEffects})
        list->RemoveAllOfType(creature, opcode, list->m_posCurrent, param2, CResRef(), 0);
    return 1;
}

// -- Remove curse ----------------------------------------------------------------------------------

CGameEffect* CGameEffectRemoveCurse::Copy() { return CopyAs<CGameEffectRemoveCurse>(0); }

int CGameEffectRemoveCurse::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    CGameSpriteEquipment& equipment = creature->m_equipment;
    // Read before anything is taken off, so the loop compares every slot with the selection the
    // creature started with.
    const int16_t selectedSlot = equipment.m_selectedWeapon;
    const int16_t selectedAbility = equipment.m_selectedWeaponAbility;
    const int16_t launcherSlot = creature->GetLauncherSlot(selectedSlot, selectedAbility);
    const auto cursed = [](const CItem* item) {
        return item != nullptr && (item->GetFlagsFile() & ITEM_FLAG_CURSED) != 0;
    };

    // Taken off first, moved afterwards: a cursed item moved into a later slot is not met twice.
    std::vector<std::pair<int16_t, CItem*>> freed;
    bool weaponChanged = false;
    for (int16_t slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
        CItem* item = equipment.m_items[slot];
        if (!cursed(item)) continue;
        if (slot <= SLOT_LAST_WORN) {
            creature->Unequip(slot, 0);
        } else if (slot == selectedSlot) {
            creature->Unequip(slot, 0);
            CAbilityId id;
            id.m_type = CAbilityId::TYPE_ITEM;
            id.m_slot = selectedSlot;
            id.m_ability = selectedAbility;
            creature->CheckQuickLists(id, 0, 1, 0);
            creature->UpdateToolbar(255);
            weaponChanged = true;
        } else if (slot == launcherSlot) {
            // The creature's Unequip takes off only the selected weapon; the launcher goes by
            // itself.
            item->Unequip(*creature, slot, 1, 0);
            weaponChanged = true;
        }
        // Cursed items that are merely carried reach this line too, without an Unequip. The item
        // stays in its slot until the second loop, so the slot is kept with it.
        freed.emplace_back(slot, item);
    }

    const CVanGame* game = Game();
    const bool partyMember = game != nullptr && game->GetCharacterPortraitNum(creature->m_id) != -1;
    for (const auto& [slot, item] : freed) {
        // The search runs while the item still fills its old slot, so it cannot be given that slot
        // back. Once cleared, the slot is open to the next item: a party member with 18 and 19
        // full, cursed items in 20 and 25 and 21 empty ends with the first in 21 and the second in
        // 20.
        const int16_t place = CGameAIBase::FindEmptySlot(*creature, partyMember, SLOT_LAST_PLACE);
        equipment.m_items[slot] = nullptr;
        if (place >= 0)
            equipment.m_items[place] = item;
        else
            creature->PutItemGround(item);
    }
    // Waits until the moves are over, so the choice is made from the final slots. Losing only worn
    // or carried items leaves the selection alone.
    if (weaponChanged) creature->EquipMostDamagingMelee();

    for (CGameEffectList* list : {&creature->m_equippedEffects, &creature->m_timedEffects})
        list->RemoveAllOfType(creature, OPCODE_CURSED_ITEM_EFFECT, list->m_posCurrent, ANY, CResRef(), 0);
    // Posted last, when the slots, the selection and both lists are settled.
    CGameAIBase::Post(new CMessageSpriteEquipment(creature, creature->m_id, creature->m_id));
    return 1;
}
