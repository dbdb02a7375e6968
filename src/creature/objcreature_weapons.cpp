// The weapon a creature attacks with: the selection of a slot and ability with its launcher and
// ammunition, the automatic choice of the most damaging melee weapon, of a ranged weapon and of
// the next ammunition, the replacement of used-up and expired items, dropping an item, and the
// small queries of the swing, the triggers and the interface.
#include <algorithm>
#include <cstring>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "core/ByteReader.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecombat.h"
#include "net/cmessagecreature.h"
#include "ui/vanbuttonarray.h"

// 4500, the same product by which CheckExpiredWeapons divides game time to get hours. It is the
// number of calls counted down between two checks.
int32_t CGameSprite::EXPIRY_TIME = 15 * 60 * 5;

namespace {

using Fields = CItemAbilityFields;
constexpr int16_t SLOT_FIST = CGameSpriteEquipment::SLOT_FIST;
constexpr int16_t SLOT_SHIELD = CGameSpriteEquipment::SLOT_SHIELD;
constexpr int16_t SLOT_AMMO = CGameSpriteEquipment::SLOT_AMMO;
constexpr int16_t SLOT_WEAPON = CGameSpriteEquipment::SLOT_WEAPON;
constexpr int16_t SLOTS = CGameSpriteEquipment::SLOTS;
// FindRanged also uses this as the number of weapon slots it looks at from SLOT_WEAPON on.
constexpr int16_t AMMO_SLOTS = 4;
constexpr int ABILITIES_PER_AMMO = 3;
constexpr const char* CONSUMED_SOUND = "EFF_M02";

bool IsAmmoSlot(int slot) { return slot >= SLOT_AMMO && slot < SLOT_AMMO + AMMO_SLOTS; }
// Weapon slots run to the end of the equipment, and a slot passing this test has its quick button
// at slot - SLOT_WEAPON.
bool IsWeaponSlot(int slot) { return slot >= SLOT_WEAPON && slot < SLOTS; }

// The ability type, 0 for a missing ability.
uint8_t TypeOf(const Item_ability_st* ability) { return ability != nullptr ? ability->m_bytes[0] : 0; }

// A cell of a rule table at (column, row) read as a decimal number: the table's default value
// outside it, 0 where no number stands.
int32_t Cell(const C2DArray& table, int column, int row) { return table.GetAtLong(CPoint(column, row)); }

CButtonData EmptyButton() { return CButtonData(); }

} // namespace

// The item and its ability can be missing separately: an empty or out-of-range slot gives null for
// both, while an item without the selected ability is returned with a null ability.
CItem* CGameSprite::SelectedWeapon(const Item_ability_st** ability) {
    const uint8_t slot = m_equipment.m_selectedWeapon;
    CItem* item = slot < SLOTS ? m_equipment.m_items[slot] : nullptr;
    if (ability != nullptr)
        *ability = item != nullptr ? item->GetAbility(m_equipment.m_selectedWeaponAbility) : nullptr;
    return item;
}

// Gives the slot of the launcher that serves this ability, or -1 for a slot outside the equipment,
// an empty slot or an ability for which GetLauncher finds none. Callers use -1 to tell that no
// launcher is involved.
int16_t CGameSprite::GetLauncherSlot(int16_t slot, int16_t ability) {
    if (slot < 0 || slot >= SLOTS || m_equipment.m_items[slot] == nullptr) return -1;
    int16_t launcherSlot = 0;
    if (GetLauncher(m_equipment.m_items[slot]->GetAbility(ability), launcherSlot) == nullptr) return -1;
    return launcherSlot;
}

// Answers for the weapon selected now, not for one about to be chosen. The weapon's own flags come
// first, then those of its launcher; after that a ranged or launcher ability still leaves room for
// a shield but for nothing else. An empty hand disables nothing.
bool CGameSprite::DisableOffhand(uint16_t offhandType) {
    const Item_ability_st* ability = nullptr;
    CItem* weapon = SelectedWeapon(&ability);
    if (weapon == nullptr) return false;
    constexpr uint32_t BLOCKING = ITEM_FLAG_TWO_HANDED | ITEM_FLAG_OFFHAND_BLOCKED;
    if ((weapon->GetFlagsFile() & BLOCKING) != 0) return true;
    int16_t launcherSlot = 0;
    const CItem* launcher = GetLauncher(ability, launcherSlot);
    if (launcher != nullptr && (launcher->GetFlagsFile() & BLOCKING) != 0) return true;
    const uint8_t type = TypeOf(ability);
    return (type == Fields::TYPE_RANGED || type == Fields::TYPE_LAUNCHER) && offhandType != ITEM_TYPE_SHIELD;
}

// Looks for the first effect with opcode 12 and lets it replace the dice but add to the bonus:
// 1d8+1 with an effect of 2d6+3 becomes 2d6+4. Opcodes 318 and 324 end the search, so a damage
// effect behind them does not count. When it returns false the three values are unchanged.
bool CGameSprite::FindDamageEffect(CItem* item, int ability, int effectCount, int32_t& bonus, int32_t& diceCount,
                                   int32_t& diceSides) {
    if (item == nullptr) return false;
    // The smaller of the two counts is used, so a record that claims more effects than the item
    // has cannot lead past the end.
    const int count = std::min(effectCount, item->GetAbilityEffectCount(ability));
    for (int n = 0; n < count; ++n) {
        CGameEffect* effect = item->GetAbilityEffect(ability, n, this);
        if (effect == nullptr) continue;
        const int32_t opcode = effect->m_opcode;
        if (opcode == 12) {
            // Both are file values: the sum wraps as the unsigned words they are.
            bonus = static_cast<int32_t>(static_cast<uint32_t>(bonus) + static_cast<uint32_t>(effect->m_param1));
            diceCount = effect->m_diceCount;
            diceSides = effect->m_diceSize;
            // Each effect fetched belongs to this method and is deleted on every way out of the
            // loop.
            delete effect;
            return true;
        }
        delete effect;
        if (opcode == 318 || opcode == 324) return false;
    }
    return false;
}

// Changes the count on the quick buttons that show this ability, and clears a button when asked or
// when it runs out. A delta of 0 with remove set only clears, as for expired items.
void CGameSprite::CheckQuickLists(const CAbilityId& id, int16_t delta, int remove, int clearSpellsAtZero) {
    // Only creatures whose quick rows the player sees and keeps take part.
    const CVanGame* game = Game();
    if (game == nullptr || (m_bGlobal == 0 && !game->IsGlobalCreature(m_id) && game->m_allies.Find(m_id) == nullptr))
        return;
    // Item buttons match by slot and ability whatever item now lies there.
    const auto matches = [&id](const CButtonData& button) {
        const CAbilityId& shown = button.m_abilityId;
        return shown.m_type == id.m_type && shown.m_slot == id.m_slot && shown.m_ability == id.m_ability &&
               (shown.m_type == CAbilityId::TYPE_ITEM || shown.m_res == id.m_res);
    };
    const auto count = [delta](CButtonData& button) {
        // The count stops at 0: 3 with a delta of -5 gives 0, not -2.
        button.m_count = static_cast<int16_t>(std::max(0, button.m_count + delta));
    };
    for (CButtonData& button : m_quickWeaponButtons) {
        if (!matches(button)) continue;
        count(button);
        if (button.m_count == 0 || remove != 0) button = CButtonData();
        // Only the first matching button of the weapon row is changed, and likewise in the item
        // row; the spell row goes through all its matches.
        break;
    }
    for (CButtonData& button : m_quickSpellButtons) {
        if (!matches(button)) continue;
        count(button);
        // A spell spent to 0 keeps its button (it comes back on resting) unless asked.
        if (remove != 0 || (clearSpellsAtZero != 0 && button.m_count == 0)) button = CButtonData();
    }
    for (CButtonData& button : m_quickItemButtons) {
        if (!matches(button)) continue;
        count(button);
        if (button.m_count == 0 || remove != 0) button = CButtonData();
        break;
    }
}

void CGameSprite::UpdateToolbar(int32_t state) {
    CVanGame* game = Game();
    // The toolbar shows this creature only if it is the single one selected.
    if (game == nullptr || game->m_group.GetCount() != 1 || game->m_group.GetGroupLeader() != m_id) return;
    const int32_t shown = game->m_buttonArray.m_nState;
    // State 255 stands for whatever is shown, except a pick list, which would otherwise be closed
    // under the player's hand. Any other value refreshes only that state.
    if (state == 255 ? !CVanButtonArray::IsPickList(shown) : shown == state) game->m_buttonArray.ResetState();
}

// -- Selection ---------------------------------------------------------------------------------

void CGameSprite::RemovePreparedProjectile() {
    // Setting the pointer to null makes repeated calls harmless, and both a new selection and
    // EquipNextAmmo make this call.
    delete m_pPreparedProjectile;
    m_pPreparedProjectile = nullptr;
}

// Selects a slot and ability in three stages: check that the present weapon may be put away, take
// it off, then put the new one on or fall back. Returns 1 if it was already selected, was accepted
// or is a launcher with fitting ammunition, and 0 if it was refused or something else had to be
// taken.
int CGameSprite::SelectWeaponAbility(uint8_t slot, uint8_t ability, uint8_t checkCursed, uint8_t keepPrevious) {
    CGameSpriteEquipment& equipment = m_equipment;
    if (slot >= SLOTS) return 0;
    if (slot == equipment.m_selectedWeapon && ability == (equipment.m_selectedWeaponAbility & 0xFF)) return 1;

    const uint8_t previousSlot = equipment.m_selectedWeapon;
    const uint8_t previousAbility = equipment.m_selectedWeaponAbility;
    CItem* current = previousSlot < SLOTS ? equipment.m_items[previousSlot] : nullptr;
    if (current != nullptr) {
        // A weapon in the created slot, once selected, cannot be exchanged for another slot while
        // it is there.
        if (previousSlot == SLOT_CREATED_WEAPON && slot != SLOT_CREATED_WEAPON) return 0;
        if ((current->GetFlagsFile() & ITEM_FLAG_CURSED) != 0 && checkCursed != 0) {
            // Ammunition may change under a cursed launcher, and a cursed quiver for another.
            const bool fromAmmo =
                TypeOf(current->GetAbility(previousAbility)) == Fields::TYPE_LAUNCHER || IsAmmoSlot(previousSlot);
            const CItem* requested = equipment.m_items[slot];
            const bool toAmmo = IsAmmoSlot(slot) || (requested != nullptr &&
                                                     TypeOf(requested->GetAbility(ability)) == Fields::TYPE_LAUNCHER);
            // Both the old and the new choice must be ammunition or a launcher. The refusal comes
            // before anything is changed.
            if (!(fromAmmo && toAmmo)) {
                FeedBack(FEEDBACK_ITEMCURSED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
                return 0;
            }
        }
        // Ammunition was equipped together with its launcher, so both come off, and the projectile
        // prepared for the old shot goes with them.
        int16_t launcherSlot = 0;
        if (CItem* launcher = GetLauncher(current->GetAbility(previousAbility), launcherSlot))
            launcher->Unequip(*this, launcherSlot, 1, 0);
        RemovePreparedProjectile();
        current->Unequip(*this, previousSlot, 1, 0);
    }

    // Recorded before the choice is accepted: the fallback below calls this method for the
    // previous slot, and if that were still recorded the call would return at once without
    // equipping it again.
    equipment.m_selectedWeapon = slot;
    equipment.m_selectedWeaponAbility = ability;
    m_selectedWeaponButtonSlot = slot;
    m_selectedWeaponButtonAbility = ability;

    CItem* chosen = equipment.m_items[slot];
    const Item_ability_st* record = chosen != nullptr ? chosen->GetAbility(ability) : nullptr;
    bool accepted = false;
    if (record != nullptr && record->m_bytes[0] == Fields::TYPE_LAUNCHER) {
        // A launcher shoots what a quiver holds: the first fitting ammunition is selected instead.
        for (int16_t ammo = SLOT_AMMO; ammo < SLOT_AMMO + AMMO_SLOTS; ++ammo) {
            CItem* quiver = equipment.m_items[ammo];
            if (quiver == nullptr) continue;
            for (int k = 0; k < ABILITIES_PER_AMMO; ++k) {
                const Item_ability_st* shot = quiver->GetAbility(k);
                if (shot == nullptr || shot->m_bytes[0] == Fields::TYPE_LAUNCHER ||
                    CheckLauncherType(shot, chosen) == 0)
                    continue;
                // Replaces the launcher with the ammunition as the selection; the inner call finds
                // the launcher again through GetLauncher and equips it first.
                SelectWeaponAbility(static_cast<uint8_t>(ammo), static_cast<uint8_t>(k), checkCursed, 1);
                return 1;
            }
        }
    } else if (record != nullptr && CheckLauncherType(record, nullptr) != 0) {
        // CheckLauncherType has found that the ability can be used with what is carried. A
        // launcher, if there is one, is equipped before the item that needs it.
        int16_t launcherSlot = 0;
        if (CItem* launcher = GetLauncher(record, launcherSlot)) launcher->Equip(*this, launcherSlot, 0);
        chosen->Equip(*this, slot, 0);
        if (InMultiplayerSession() && ControlledHere()) Post(new CMessageSpriteEquipment(this, m_id, m_id));
        accepted = true;
    }

    if (!accepted) {
        // The second call passes 0 for keepPrevious, so the previous weapon is tried once and a
        // further failure leads to the fist.
        if (keepPrevious != 0 && !(previousSlot == slot && previousAbility == ability)) {
            SelectWeaponAbility(previousSlot, previousAbility, checkCursed, 0);
        } else if (slot != SLOT_FIST || ability != 0) {
            // The fist is the last resort; it is taken as it is, so that a creature without a
            // fist item cannot send the fallback round in circles.
            equipment.m_selectedWeapon = static_cast<uint8_t>(SLOT_FIST);
            equipment.m_selectedWeaponAbility = 0;
            m_selectedWeaponButtonSlot = static_cast<uint8_t>(SLOT_FIST);
            m_selectedWeaponButtonAbility = 0;
            if (CItem* fist = equipment.m_items[SLOT_FIST]) fist->Equip(*this, SLOT_FIST, 0);
            if (InMultiplayerSession() && ControlledHere()) Post(new CMessageSpriteEquipment(this, m_id, m_id));
            if ((GetActiveStats().GetGeneralState() & STATE_DEAD) == 0)
                Post(new CMessageSetSequence(static_cast<uint8_t>(SEQ_READY), m_id, m_id));
            m_bEffectsChanged = 1;
        }
        return 0;
    }

    // A dead creature keeps its sequence; the others go to the ready stance with the new weapon.
    if ((GetActiveStats().GetGeneralState() & STATE_DEAD) == 0)
        Post(new CMessageSetSequence(static_cast<uint8_t>(SEQ_READY), m_id, m_id));
    m_bEffectsChanged = 1;
    return 1;
}

// The action form. Once the slot is valid it reports the action as done even if a curse or a
// missing launcher kept the old weapon, so the action does not stay pending.
int16_t CGameSprite::SelectWeaponAbility() {
    // The slot comes from a script or another machine's order: one beyond the equipment names
    // nothing to select.
    if (static_cast<uint8_t>(m_curAction.m_int1) >= SLOTS) return ACTION_ERROR;
    SelectWeaponAbility(static_cast<uint8_t>(m_curAction.m_int1), static_cast<uint8_t>(m_curAction.m_int2), 1, 1);
    return ACTION_DONE;
}

// Scores each melee ability in the weapon slots by its highest roll plus bonuses and selects the
// best, or the fist if none scores 0 or more. An item in the created slot rules out the choice.
int16_t CGameSprite::EquipMostDamagingMelee() {
    CGameSpriteEquipment& equipment = m_equipment;
    if (equipment.m_items[SLOT_CREATED_WEAPON] != nullptr) return ACTION_ERROR;
    CVanGame* game = Game();
    const CItem* offhand = equipment.m_items[SLOT_SHIELD];
    // DisableOffhand looks at the weapon held now, so the off-hand counts as a second weapon only
    // if the present selection allows it.
    const bool offhandWeapon =
        offhand != nullptr && offhand->GetItemType() != ITEM_TYPE_SHIELD && !DisableOffhand(offhand->GetItemType());
    int32_t strength = 0;
    if (game != nullptr) {
        const CRuleTables& rules = game->m_ruleTables;
        // Both modifiers are summed as unsigned words, so odd table values wrap instead of
        // overflowing.
        strength = static_cast<int32_t>(
            static_cast<uint32_t>(Cell(rules.m_strengthModifiers, CRuleTables::STRENGTH_COLUMN_DAMAGE,
                                       m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_STR))) +
            static_cast<uint32_t>(Cell(rules.m_strengthExtraModifiers, CRuleTables::STRENGTH_COLUMN_DAMAGE,
                                       m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_STREXTRA))));
    }

    // Starting at 0 shuts out negative scores. Since the test below is >=, a later ability wins a
    // tie: of two slots that both score 9 the second is taken.
    int16_t bestScore = 0;
    int bestSlot = -1;
    int bestAbility = 0;
    for (int16_t slot = SLOT_WEAPON; slot < SLOTS; ++slot) {
        CItem* item = equipment.m_items[slot];
        if (item == nullptr) continue;
        // Stays in force when the off-hand holds something that does not count as a weapon, such
        // as a shield.
        short style = CDerivedStats::OFFSET_PROFICIENCYSWORDANDSHIELD;
        if ((item->GetFlagsFile() & ITEM_FLAG_TWO_HANDED) != 0)
            style = CDerivedStats::OFFSET_PROFICIENCY2HANDED;
        else if (offhand == nullptr)
            style = CDerivedStats::OFFSET_PROFICIENCYSINGLEWEAPON;
        else if (offhandWeapon)
            style = CDerivedStats::OFFSET_PROFICIENCY2WEAPON;
        int styleBonus = 0;
        int specialization = 0;
        if (game != nullptr) {
            const CRuleTables& rules = game->m_ruleTables;
            // Only the first bonus is wanted here, and the proficiency level is in the low three
            // bits.
            rules.GetProfBonuses(style, GetActiveStats().GetAtOffset(style) & 0x7, &styleBonus, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr);
            // The type decides where the rank comes from: 0 asks Proficiencies, the range of
            // derived statistics asks GetActiveProficiency, and 1 to 7 read the base statistics.
            const uint8_t proficiency = item->GetProficiencyType();
            bool ranked = true;
            int32_t rank = 0;
            if (proficiency == 0)
                rank = Proficiencies(item);
            else if (proficiency >= CDerivedStats::OFFSET_PROFICIENCYBASTARDSWORD &&
                     proficiency <= CDerivedStats::OFFSET_EXTRAPROFICIENCY20)
                rank = GetActiveProficiency(proficiency);
            else if (proficiency >= 1 && proficiency <= 7)
                rank = m_baseStats.m_proficiencies[proficiency];
            else
                ranked = false;
            specialization = ranked
                                 ? Cell(rules.m_weaponSpecialization, CRuleTables::SPECIALIZATION_COLUMN_DAMAGE, rank)
                                 : Cell(rules.m_weaponSpecialization, -1, -1);
        }
        const int abilities = item->GetAbilityCount();
        for (int k = 0; k < abilities; ++k) {
            const Item_ability_st* record = item->GetAbility(k);
            if (record == nullptr || record->m_bytes[0] != Fields::TYPE_MELEE) continue;
            const Fields fields = Fields::Of(*record);
            int32_t count = fields.m_diceCount;
            int32_t sides = fields.m_diceSize;
            int32_t bonus = fields.m_damageBonus;
            if ((fields.m_flags & Fields::FLAG_STRENGTH_DAMAGE) != 0)
                bonus = static_cast<int32_t>(static_cast<uint32_t>(bonus) + static_cast<uint32_t>(strength));
            // Comes after strength: a damage effect adds to that bonus, while its dice replace
            // those of the ability.
            FindDamageEffect(item, k, fields.m_effectCount, bonus, count, sides);
            // The score is a 16-bit sum: dice an effect gives may be any 32-bit numbers, so it is
            // summed in unsigned arithmetic and cut to 16 bits, never overflowing.
            const uint32_t sum = static_cast<uint32_t>(sides) * static_cast<uint32_t>(count) +
                                 static_cast<uint32_t>(styleBonus) + static_cast<uint32_t>(specialization) +
                                 static_cast<uint32_t>(bonus);
            // Two six-sided dice with bonuses of 3 score 12 + 3 = 15. A sum of 40000 becomes
            // -25536 in 16 bits and so cannot win.
            const int16_t score = static_cast<int16_t>(static_cast<uint16_t>(sum));
            if (score >= bestScore) {
                bestScore = score;
                bestSlot = slot;
                bestAbility = k;
            }
        }
    }
    if (bestSlot >= 0)
        SelectWeaponAbility(static_cast<uint8_t>(bestSlot), static_cast<uint8_t>(bestAbility), 1, 1);
    else
        SelectWeaponAbility(static_cast<uint8_t>(SLOT_FIST), 0, 1, 1);
    return ACTION_DONE;
}

namespace {

// The ranged candidates EquipRanged looks at, in its order: quivers, then thrown weapons.
struct CRangedChoice {
    // -1 means that nothing suitable was found.
    int16_t slot = -1;
    bool fromQuiver = false;
};

} // namespace

// Returns the first usable item, not the strongest: all quivers come before the weapon slots, and
// only ability 0 is looked at. Ammunition without a fitting launcher is passed over, as
// SelectWeaponAbility would refuse it.
static CRangedChoice FindRanged(CGameSprite& creature, bool blockingShield) {
    for (int16_t first : {SLOT_AMMO, SLOT_WEAPON}) {
        for (int16_t slot = first; slot < first + AMMO_SLOTS; ++slot) {
            CItem* item = creature.m_equipment.m_items[slot];
            if (item == nullptr) continue;
            const Item_ability_st* ability = item->GetAbility(0);
            if (TypeOf(ability) != Fields::TYPE_RANGED) continue;
            // With a cursed shield on the arm, items that need both hands are out.
            if (blockingShield && (item->GetFlagsFile() & CGameSprite::ITEM_FLAG_TWO_HANDED) != 0) continue;
            if (creature.CheckLauncherType(ability, nullptr) == 0) continue;
            return {slot, first == SLOT_AMMO};
        }
    }
    return {};
}

// Selects something to shoot or throw with, and falls back to the best melee weapon if there is
// nothing. It ends with an error only if the created weapon or a cursed off-hand item that is not
// a shield stands in the way.
int16_t CGameSprite::EquipRanged() {
    CGameSpriteEquipment& equipment = m_equipment;
    if (equipment.m_items[SLOT_CREATED_WEAPON] != nullptr) return ACTION_ERROR;
    const CItem* offhand = equipment.m_items[SLOT_SHIELD];
    bool blockingShield = false;
    if (offhand != nullptr && (offhand->GetFlagsFile() & ITEM_FLAG_CURSED) != 0) {
        if (offhand->GetItemType() != ITEM_TYPE_SHIELD) return ACTION_ERROR;
        blockingShield = true;
    }
    CVanGame* game = Game();
    if (game != nullptr && game->GetCharacterPortraitNum(m_id) != -1) {
        const Item_ability_st* ability = nullptr;
        // A party member already holding a ranged weapon keeps it; other creatures go through the
        // choice again.
        if (SelectedWeapon(&ability) != nullptr && TypeOf(ability) == Fields::TYPE_RANGED) return ACTION_DONE;
    }
    const CRangedChoice choice = FindRanged(*this, blockingShield);
    if (choice.slot < 0) {
        EquipMostDamagingMelee();
        return ACTION_DONE;
    }
    SelectWeaponAbility(static_cast<uint8_t>(choice.slot), 0, 1, 1);
    if (choice.fromQuiver) {
        const int16_t launcherSlot = GetLauncherSlot(choice.slot, 0);
        // For ammunition the button to change is that of its launcher, counted from the first
        // weapon slot. The test also turns away the -1 of a launcher that was not found.
        if (IsWeaponSlot(launcherSlot)) {
            CButtonData button;
            InitQuickItemData(choice.slot, 0, button);
            m_quickWeaponButtons[launcherSlot - SLOT_WEAPON] = button;
        }
        UpdateToolbar(255);
    }
    return ACTION_DONE;
}

// Makes the same checks as EquipRanged without selecting anything, and also refuses if the
// selected weapon is cursed. It is not a pure query: the attempt identifies the cursed item.
bool CGameSprite::CanEquipRanged() {
    CGameSpriteEquipment& equipment = m_equipment;
    const Item_ability_st* ability = nullptr;
    CItem* selected = SelectedWeapon(&ability);
    if (selected != nullptr && (selected->GetFlagsFile() & ITEM_FLAG_CURSED) != 0) {
        selected->m_flags |= CItem::FLAG_IDENTIFIED;
        return false;
    }
    if (equipment.m_items[SLOT_CREATED_WEAPON] != nullptr) return false;
    const CItem* offhand = equipment.m_items[SLOT_SHIELD];
    bool blockingShield = false;
    if (offhand != nullptr && (offhand->GetFlagsFile() & ITEM_FLAG_CURSED) != 0) {
        if (offhand->GetItemType() != ITEM_TYPE_SHIELD) return false;
        blockingShield = true;
    }
    CVanGame* game = Game();
    if (game != nullptr && game->GetCharacterPortraitNum(m_id) != -1 && TypeOf(ability) == Fields::TYPE_RANGED)
        return true;
    return FindRanged(*this, blockingShield).slot >= 0;
}

// Like CanEquipRanged, it marks a cursed weapon as identified when refusing. With nothing in the
// selected slot a change is allowed.
bool CGameSprite::CanChangeWeapon() {
    CItem* selected = SelectedWeapon(nullptr);
    if (selected != nullptr && (selected->GetFlagsFile() & ITEM_FLAG_CURSED) != 0) {
        selected->m_flags |= CItem::FLAG_IDENTIFIED;
        return false;
    }
    return true;
}

// Returns the statistic of the fighting style in use and writes its level. For the fist, a ranged
// ability or no ability it returns -1 and leaves level untouched, so callers must check the result
// first.
int CGameSprite::GetActiveWeaponStyleAndLevel(int& level) {
    CGameSpriteEquipment& equipment = m_equipment;
    const CItem* offhand = equipment.m_items[SLOT_SHIELD];
    // If the selected slot is empty the fist is selected first, so this query can change the
    // equipment.
    if (SelectedWeapon(nullptr) == nullptr) SelectWeaponAbility(static_cast<uint8_t>(SLOT_FIST), 0, 0, 1);
    const bool offhandWeapon =
        offhand != nullptr && offhand->GetItemType() != ITEM_TYPE_SHIELD && !DisableOffhand(offhand->GetItemType());
    const Item_ability_st* ability = nullptr;
    CItem* selected = SelectedWeapon(&ability);
    if (ability == nullptr || ability->m_bytes[0] == Fields::TYPE_RANGED || selected == equipment.m_items[SLOT_FIST])
        return -1;
    short style;
    if ((selected->GetFlagsFile() & ITEM_FLAG_TWO_HANDED) != 0)
        style = CDerivedStats::OFFSET_PROFICIENCY2HANDED;
    else if (offhandWeapon)
        style = selected == equipment.m_items[SLOT_CREATED_WEAPON] ? CDerivedStats::OFFSET_PROFICIENCYSINGLEWEAPON
                                                                   : CDerivedStats::OFFSET_PROFICIENCY2WEAPON;
    else
        style = offhand != nullptr ? CDerivedStats::OFFSET_PROFICIENCYSWORDANDSHIELD
                                   : CDerivedStats::OFFSET_PROFICIENCYSINGLEWEAPON;
    level = GetActiveStats().GetAtOffset(style) & 0x7;
    return style;
}

// -- Ammunition, used-up and expired items -------------------------------------------------------

int16_t CGameSprite::EquipNextAmmo(CItem* launcher, const CResRef& resref) {
    RemovePreparedProjectile();
    // The name of the used-up kind matters only to creatures on the player's side. Without a valid
    // name the first pass accepts any kind that fits.
    const CResRef wanted = m_typeAI.m_enemyAlly == CAIObjectType::EA_PC ? resref : CResRef();
    CVanGame* game = Game();
    const bool switching = game != nullptr && game->m_options.m_nRangedWeaponSwitching != 0;
    const auto search = [&](bool byName) {
        int best = -1;
        uint16_t most = 0;
        for (int n = 0; n < AMMO_SLOTS; ++n) {
            CItem* item = m_equipment.m_items[SLOT_AMMO + n];
            if (item == nullptr) continue;
            if (byName && wanted.IsValid() && item->GetResRef() != wanted) continue;
            // Marked kinds are left out of the second pass unless the player's switching option is
            // on. The first pass does not look at the mark.
            if (!byName && (item->GetFlagsFile() & ITEM_FLAG_NO_AUTO_AMMO) != 0 && !switching) continue;
            const Item_ability_st* ability = item->GetAbility(0);
            if (TypeOf(ability) != Fields::TYPE_RANGED) continue;
            int16_t launcherSlot = 0;
            if (launcher == nullptr || GetLauncher(ability, launcherSlot) != launcher) continue;
            const uint16_t charges = item->GetUsageCount(0);
            // The fullest quiver wins, and the first one on a tie: with 20, 40 and 40 shots it is
            // the second.
            if (charges >= 1 && charges > most) {
                most = charges;
                best = n;
            }
        }
        return best;
    };
    int winner = search(true);
    if (winner < 0) winner = search(false);

    int16_t launcherSlot = -1;
    for (int16_t slot = SLOT_WEAPON; slot < SLOTS; ++slot)
        if (launcher != nullptr && m_equipment.m_items[slot] == launcher) launcherSlot = slot;

    if (winner >= 0) {
        const int16_t ammoSlot = static_cast<int16_t>(SLOT_AMMO + winner);
        SelectWeaponAbility(static_cast<uint8_t>(ammoSlot), 0, 1, 1);
        if (launcherSlot >= 0) {
            CButtonData button;
            InitQuickItemData(ammoSlot, 0, button);
            // The button is replaced only if the ammunition gave a usable one.
            if (button.m_abilityId.m_type != CAbilityId::TYPE_NONE) {
                m_quickWeaponButtons[launcherSlot - SLOT_WEAPON] = button;
                CheckQuickLists(CAbilityId(), 0, 0, 0);
                UpdateToolbar(255);
            }
        }
        return ACTION_DONE;
    }
    if (launcher != nullptr && launcherSlot >= 0) {
        const int abilities = launcher->GetAbilityCount();
        for (int k = 0; k < abilities; ++k) {
            const Item_ability_st* ability = launcher->GetAbility(k);
            // A ranged ability whose second byte is 0 is selected on the launcher itself, without
            // ammunition.
            if (ability != nullptr && ability->m_bytes[0] == Fields::TYPE_RANGED && ability->m_bytes[1] == 0) {
                SelectWeaponAbility(static_cast<uint8_t>(launcherSlot), static_cast<uint8_t>(k), 1, 1);
                return ACTION_DONE;
            }
        }
        // Neither ammunition nor such an ability is left, so the launcher's button is cleared
        // before melee is chosen.
        m_quickWeaponButtons[launcherSlot - SLOT_WEAPON] = EmptyButton();
    }
    EquipMostDamagingMelee();
    return ACTION_DONE;
}

// Tells the creature's own scripts through a trigger message. The name is empty if there was no
// item to name.
void CGameSprite::ReportUnusable(const CString& name) {
    CAITrigger trigger(CAITrigger::UNUSABLE, 0);
    trigger.m_string1 = name;
    Post(new CMessageSetTrigger(trigger, m_id, m_id));
}

// Runs its check once per countdown: items past their time are put away, turned into their used-up
// form or deleted, and a selected one is replaced by the next ammunition or a melee weapon.
void CGameSprite::CheckExpiredWeapons() {
    if (m_nExpiryCountdown > 0) {
        --m_nExpiryCountdown;
        return;
    }
    m_nExpiryCountdown = EXPIRY_TIME;
    CVanGame* game = Game();
    const uint32_t now = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
    const uint16_t hour = static_cast<uint16_t>(now / 15 / 60 / 5);
    // Both are read before the loop, because putting the expired weapon away changes the selection
    // and the test further down must still recognise its slot.
    const int16_t selected = m_equipment.m_selectedWeapon;
    const int16_t launcherSlot = GetLauncherSlot(selected, m_equipment.m_selectedWeaponAbility);
    for (int16_t slot = 0; slot < SLOTS; ++slot) {
        CItem* item = m_equipment.m_items[slot];
        // A wear of 0 means that the item does not expire. Otherwise it is due from hour wear -
        // 255 on: with a wear of 300 that is hour 45.
        if (item == nullptr || item->GetWear() == 0 || hour < static_cast<int32_t>(item->GetWear()) - 255) continue;
        CAbilityId id;
        id.m_type = CAbilityId::TYPE_ITEM;
        id.m_slot = slot;
        if (slot == selected) {
            id.m_ability = m_equipment.m_selectedWeaponAbility;
            CheckQuickLists(id, 0, 1, 0);
            // checkCursed is 0, so even a cursed weapon can be put away when it expires.
            SelectWeaponAbility(static_cast<uint8_t>(SLOT_FIST), 0, 0, 1);
        } else {
            Unequip(slot, 0);
            // For an item that is not selected the buttons of its first three abilities are
            // cleared, as any of them may be on show.
            for (int16_t k = 0; k < ABILITIES_PER_AMMO; ++k) {
                id.m_ability = k;
                CheckQuickLists(id, 0, 1, 0);
            }
            UpdateToolbar(255);
        }
        CString name = item->GetResRef().GetResRefStr();
        const CResRef usedUp = item->GetUsedUpItemId();
        if (usedUp.IsValid()) {
            item->SetResRef(usedUp, 1);
            // Without this the replacement would keep the old time and expire at the next check.
            item->SetWear(0);
            name = usedUp.GetResRefStr();
        } else {
            delete item;
            m_equipment.m_items[slot] = nullptr;
            if (IsWeaponSlot(slot)) m_quickWeaponButtons[slot - SLOT_WEAPON] = EmptyButton();
        }
        ReportUnusable(name);
        if (slot == selected) {
            if (launcherSlot >= 0)
                EquipNextAmmo(m_equipment.m_items[launcherSlot], CResRef());
            else
                EquipMostDamagingMelee();
        }
        UpdateToolbar(CVanButtonArray::STATE_WEAPON_CONFIGURE);
        UpdateToolbar(255);
    }
}

// Returns 0 while the ability can still be used and 1 if it is spent or does not exist. When it is
// spent the item is removed, exchanged or left according to its depletion, and a selected one is
// replaced.
int CGameSprite::CheckIfUsedUp(int16_t slot, int16_t ability) {
    if (slot < 0 || slot >= SLOTS) {
        ReportUnusable(CString());
        return 1;
    }
    CItem* item = m_equipment.m_items[slot];
    if (item == nullptr) {
        ReportUnusable(CString());
        return 1;
    }
    const int16_t selected = m_equipment.m_selectedWeapon;
    // Taken down before anything is unequipped, as the launcher can no longer be found from the
    // slot once the ammunition is gone.
    const int16_t launcherSlot = GetLauncherSlot(selected, m_equipment.m_selectedWeaponAbility);
    CItem* launcher = launcherSlot >= 0 ? m_equipment.m_items[launcherSlot] : nullptr;
    const CResRef name = item->GetResRef();
    // Unequipping may end the creature (the item kept it alive), whose death drops what it
    // carried, this item among them: the pile receives it through a message and the item itself
    // goes to the session's disposable items, no longer the slot's to free.
    const auto consume = [&] {
        // Deletes only if the slot still holds the very item this call began with.
        if (m_equipment.m_items[slot] != item) return;
        delete item;
        m_equipment.m_items[slot] = nullptr;
    };
    const auto replaceSelected = [&](const CResRef& consumed) {
        // Compares with the selection at the start of the call, so it still works after the fist
        // has been selected in between.
        if (slot != selected) return false;
        if (launcher != nullptr)
            EquipNextAmmo(launcher, consumed);
        else
            EquipMostDamagingMelee();
        return true;
    };
    const Item_ability_st* record = item->GetAbility(ability);
    if (record == nullptr) {
        // A missing further ability is only reported. A missing ability 0 means that the item has
        // none to spend, and the whole item is used up.
        if (ability != 0) {
            ReportUnusable(name.GetResRefStr());
            return 1;
        }
        if (item->GetMaxStackable() <= 1) PlaySound(CResRef(CONSUMED_SOUND), 0);
        if (slot == selected)
            SelectWeaponAbility(static_cast<uint8_t>(SLOT_FIST), 0, 0, 1);
        else
            Unequip(slot, 0);
        // Deleted after it has been taken off and before a new weapon is chosen, so that the
        // choice cannot fall on it again.
        consume();
        replaceSelected(name);
        UpdateToolbar(CVanButtonArray::STATE_WEAPON_CONFIGURE);
        UpdateToolbar(255);
        return 1;
    }
    const Fields fields = Fields::Of(*record);
    uint16_t charges = item->GetUsageCount(ability);
    // For an item that vanishes when empty, a count of 0xFFFF is taken as 0 and written back, so
    // that later readers see it as spent.
    if (charges == 0xFFFF && fields.m_charges != 0 && fields.m_depletion == Fields::DEPLETION_VANISH) {
        charges = 0;
        item->SetUsageCount(ability, 0);
    }
    // An ability with charges left, or with no limit on charges, remains usable.
    if (charges != 0 || fields.m_charges == 0) return 0;
    CString reported = name.GetResRefStr();
    switch (fields.m_depletion) {
    case Fields::DEPLETION_VANISH:
        if (item->GetMaxStackable() <= 1) PlaySound(CResRef(CONSUMED_SOUND), 0);
        Unequip(slot, 0);
        if (slot == selected) {
            // The selection is moved straight to the fist because Unequip has already taken the
            // item off; the real choice follows in replaceSelected.
            m_equipment.m_selectedWeapon = static_cast<uint8_t>(SLOT_FIST);
            m_equipment.m_selectedWeaponAbility = 0;
        }
        consume();
        if (replaceSelected(name) && launcher == nullptr) {
            // Without a launcher in play all equipment is taken off and put on again once the new
            // weapon is chosen.
            UnequipAll(0);
            EquipAll(0);
        }
        break;
    case Fields::DEPLETION_USED_UP_ITEM: {
        if (slot == selected)
            SelectWeaponAbility(static_cast<uint8_t>(SLOT_FIST), 0, 0, 1);
        else
            Unequip(slot, 0);
        const CResRef usedUp = item->GetUsedUpItemId();
        if (usedUp.IsValid()) {
            // The same item object stays in its slot under the new name, and that name is
            // reported. The search for more ammunition still goes by the old name.
            item->SetResRef(usedUp, 1);
            reported = usedUp.GetResRefStr();
        } else {
            consume();
        }
        replaceSelected(name);
        break;
    }
    // With any other depletion the item stays in its slot, and the call only reports it and
    // returns 1.
    default:
        break;
    }
    ReportUnusable(reported);
    UpdateToolbar(CVanButtonArray::STATE_WEAPON_CONFIGURE);
    UpdateToolbar(255);
    return 1;
}

// Drops one equipped item on a pile. The point (-1, -1) asks the game for the creature's own pile;
// any other point uses the pile there, or a new one.
int16_t CGameSprite::DropItem(int16_t slot, const CPoint& point) {
    if (slot < 0 || slot >= SLOTS) return ACTION_ERROR;
    CVanGame* game = Game();
    int32_t pileId = -1;
    if (point.x == -1 && point.y == -1) {
        if (game == nullptr) return ACTION_ERROR;
        pileId = game->GetGroundPile(m_id);
        if (pileId == -1) return ACTION_ERROR;
    } else {
        if (m_pArea == nullptr) return ACTION_ERROR;
        pileId = m_pArea->GetGroundPile(point);
        if (pileId == -1) {
            // The new pile covers 10 pixels to each side: for (200, 100) it runs from (190, 90) to
            // (210, 110).
            auto* made = new CGameContainer(m_pArea, CRect(point.x - 10, point.y - 10, point.x + 10, point.y + 10));
            pileId = made->m_id;
        }
    }
    CGameObject* object = nullptr;
    // The id is looked up again and its type checked before the cast, since only a container can
    // take the item.
    if (CGameObjectArray::GetShare(pileId, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
        object->GetObjectType() != CGameObject::TYPE_CONTAINER)
        return ACTION_ERROR;
    auto* pile = static_cast<CGameContainer*>(object);
    CItem* item = m_equipment.m_items[slot];
    // The fist, an empty slot and items whose flags forbid dropping are left where they are, and
    // the action still counts as done.
    if (slot == SLOT_FIST || item == nullptr || (item->GetFlagsFile() & 0x4) == 0 || (item->m_flags & 0x8) != 0)
        return ACTION_DONE;
    const int16_t selected = m_equipment.m_selectedWeapon;
    // Ammunition cannot stay selected when a launcher is dropped, as it might be the one that
    // shoots it.
    const bool launcherOfSelection = IsAmmoSlot(selected) && TypeOf(item->GetAbility(0)) == Fields::TYPE_LAUNCHER;
    // The pile takes a copy by message and the session keeps the item until later, so it may be
    // unequipped after it has gone.
    pile->PlaceItemInBlankSlot(item, 1, 0x7FFF, 1);
    if (slot == selected || launcherOfSelection) SelectWeaponAbility(static_cast<uint8_t>(SLOT_FIST), 0, 0, 1);
    Unequip(slot, 0);
    // Cleared without a delete, since the item now belongs to the session.
    m_equipment.m_items[slot] = nullptr;
    return ACTION_DONE;
}

// Looks for the item named in the action among the creature's own slots first, and only then in
// its bags.
int16_t CGameSprite::DropItem() {
    const int16_t slot = FindItemPersonal(m_curAction.m_string1, 0, 0, 0);
    if (slot == -1) return DropItemFromBags(m_curAction.m_string1, m_curAction.m_point);
    return DropItem(slot, m_curAction.m_point);
}
