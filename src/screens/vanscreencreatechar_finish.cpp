// The generation screen's finishing work on a creature: a confirmed level-up completed, the editing undone, the
// equipment the character may no longer use taken off (into its backpack or onto the ground), and dual-classing.
#include <SDL.h>

#include <algorithm>

#include "animation/objanimation.h"
#include "app/ckorvanquorin.h"
#include "creature/cbuttondata.h"
#include "creature/ccreaturefileheader.h"
#include "creature/cderivedstats.h"
#include "creature/citem.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagecontainer.h"
#include "net/cmessagecreature.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"
#include "script/caiobjecttype.h"

namespace {

using T = CAIObjectType;
using D = CDerivedStats;
using Eq = CGameSpriteEquipment;

// Given as the slot for the backpack, the ground pile and the pile's message, so none of them
// names a particular place.
constexpr int16_t SLOT_ANYWHERE = 0x7FFF;
constexpr uint16_t WHOLE_STACK = 0xFFFF;
// The weapon slots are consecutive, and the quick weapon buttons are found by subtracting the
// first: slot 37 belongs to button 2.
constexpr int16_t FIRST_WEAPON_SLOT = 35;
constexpr int16_t LAST_WEAPON_SLOT = 38;
constexpr int16_t FIRST_QUIVER_SLOT = 11;
constexpr int16_t LAST_QUIVER_SLOT = 13;
// The exclusion flags that keep a first-level priest spell from a new cleric and from a new druid.
constexpr uint32_t EXCLUDE_CLERIC = 0x40000000;
constexpr uint32_t EXCLUDE_DRUID = 0x80000000;
// Clears bits 8 to 11, which leaves room to add the class's animation code: 0x6210 becomes 0x6010
// before the addition.
constexpr uint16_t ANIMATION_CLASS_MASK = 0xF0FF;

// Knows single classes only. A combined class such as C_FIGHTER_CLERIC gives false, so
// MakeDualClass asks about the class being entered and not about the combined result.
bool IsPriestClass(unsigned char classId) {
    return classId == T::C_CLERIC || classId == T::C_PALADIN || classId == T::C_DRUID || classId == T::C_RANGER ||
           classId == T::C_SHAMAN;
}

bool IsMageClass(unsigned char classId) {
    return classId == T::C_MAGE || classId == T::C_BARD || classId == T::C_SORCERER;
}

} // namespace

// Grants what the level-up brought while the saved statistics still exist, then frees them, clears
// the level-up state and settles the equipment and effects. The grants must stay ahead of the
// deletes, because the first one reads m_pLevelUpDerivedStats.
void CScreenCreateChar::LevelUp(CGameSprite* sprite) {
    if (sprite == nullptr) return;
    if (m_pLevelUpDerivedStats != nullptr) sprite->AddNewSpecialAbilities(*m_pLevelUpDerivedStats, 1);
    sprite->AddNewSpellsPriest();
    // Imported characters are left out; ImportCharacter gives them a maximum of at least 1, so
    // zero means the character was made here.
    if (m_bOldClassRestoredThisLevel != 0 && m_nImportedMaxHitPoints == 0) {
        unsigned char active = 0;
        unsigned char inactive = 0;
        sprite->m_liveTypeAI.GetActiveInactiveClasses(active, inactive);
        // Works on a copy with the inactive class at level 0, so that class's abilities count as
        // new while the creature's own levels stay untouched.
        CDerivedStats withoutInactive = sprite->GetActiveStats();
        withoutInactive.SetLevel(sprite->m_liveTypeAI.GetClass(), inactive, 0);
        sprite->AddNewSpecialAbilities(withoutInactive, 1);
    }
    // Runs after both grants so that it sees the abilities of each.
    sprite->FilterSpecialAbilities();
    // Each pointer is nulled after its delete, so a later pass through this code finds nothing to
    // free twice.
    delete m_pLevelUpBaseStats;
    m_pLevelUpBaseStats = nullptr;
    delete m_pLevelUpDerivedStats;
    m_pLevelUpDerivedStats = nullptr;
    m_levelUpInfo.clear();
    m_nSavedConHitPointBonus = 0;
    sprite->m_bLevelUpInProgress = 0;
    // The equipment check takes its creature from m_nSelectedCharacter and not from the parameter,
    // so the sprite passed in has to be the selected party member.
    CheckDropEquipment();
    RebuildEffects(sprite);
    if (CVanGame* game = Game()) game->SetState(0, 0);
}

// Undoes the editing in one of two ways: an imported character is read again from its source, any
// other gets the saved statistics back and then loses its new abilities and its mage and priest
// spells.
void CScreenCreateChar::OnResetSkills(CGameSprite* sprite) {
    if (m_nImportedMaxHitPoints != 0) {
        // An imported character goes back to what its source holds: the source is read again, and
        // the creature read before leaves the object table and is destroyed once the new one is
        // made (a source that no longer reads leaves it as it is).
        (void)sprite;
        if (ImportCharacter(m_sImportName))
            if (CGameSprite* imported = GetCreature()) UpdateMainPanel(imported);
        return;
    }
    if (CQuorin::ENGINE_MODE != 2 && sprite != nullptr) {
        // The copies become the creature as it is: the restore below leaves its statistics alone.
        delete m_pSavedBaseStats;
        // Both copies are replaced together, because the restore below runs only when the two
        // exist.
        m_pSavedBaseStats = new CCreatureFileHeader(sprite->m_baseStats);
        delete m_pSavedDerivedStats;
        m_pSavedDerivedStats = new CDerivedStats(sprite->m_derivedStats);
    }
    if (m_pSavedBaseStats != nullptr && m_pSavedDerivedStats != nullptr) {
        if (sprite != nullptr) {
            sprite->m_baseStats = *m_pSavedBaseStats;
            sprite->m_derivedStats = *m_pSavedDerivedStats;
            // This bonus belongs to the sprite and is in neither copy, so it has to be put back
            // separately.
            sprite->m_hpConBonus = m_nSavedConHitPointBonus;
        }
        // The copies are used up by one restore. They are freed before the null check on the
        // sprite, so they go even when there is no creature to restore.
        delete m_pSavedBaseStats;
        m_pSavedBaseStats = nullptr;
        delete m_pSavedDerivedStats;
        m_pSavedDerivedStats = nullptr;
        if (sprite == nullptr) return;
        // The baseline has its levels at zero, which is what the removal of the new abilities is
        // measured against.
        CDerivedStats zero = WithLevels(sprite->GetActiveStats(), 0);
        sprite->RemoveNewSpecialAbilities(zero);
        sprite->RemoveAllSpellsMage();
        sprite->RemoveAllSpellsPriest();
        return;
    }
    // Reached when at least one copy is missing. A lone copy is dropped so that half a pair is not
    // kept; deleting a null pointer does nothing.
    delete m_pSavedBaseStats;
    m_pSavedBaseStats = nullptr;
    delete m_pSavedDerivedStats;
    m_pSavedDerivedStats = nullptr;
}

void CScreenCreateChar::CheckDropEquipment() {
    for (int slot : DROP_CHECK_SLOTS)
        CheckDropSlot(slot);
}

// Tests one slot of the selected party member and, if its item may not stay, moves the item to the
// backpack, failing that to the ground pile, and failing that back into the slot. A slot out of
// range, an empty slot or a missing creature ends the check at once.
void CScreenCreateChar::CheckDropSlot(int slot) {
    CVanGame* game = Game();
    if (game == nullptr || slot < 0 || slot >= Eq::SLOTS) return;
    const auto member = static_cast<int16_t>(m_nSelectedCharacter);
    CGameSprite* creature = game->GetPartyMember(member);
    if (creature == nullptr) return;
    const auto at = static_cast<int16_t>(slot);
    CItem* item = nullptr;
    uint32_t nameRef = 0;
    CResRef icon;
    CResRef resource;
    uint16_t count = 0;
    game->InventoryInfoPersonal(member, at, item, nameRef, icon, resource, count);
    if (item == nullptr) return;
    const bool weapon = at >= FIRST_WEAPON_SLOT && at <= LAST_WEAPON_SLOT;
    // A weapon slot past the member's number of quick weapon slots skips the usability test and is
    // emptied regardless. With two quick slots, slot 36 gives 36 - 34 = 2 and is tested, while
    // slot 37 gives 3 and its item is removed even if usable.
    if (!weapon || at - (FIRST_WEAPON_SLOT - 1) <= game->GetNumQuickWeaponSlots(member)) {
        uint32_t refusal = 0;
        if (game->CheckItemUsable(member, item, refusal, 1) != 0) return;
    }
    if (weapon) {
        // Resets the button for this slot, which would otherwise go on describing an item that is
        // being taken away.
        creature->m_quickWeaponButtons[at - FIRST_WEAPON_SLOT] = CButtonData();
    } else if (at >= FIRST_QUIVER_SLOT && at <= LAST_QUIVER_SLOT) {
        // Ammunition has no quick button of its own here; the button to reset is that of the
        // launcher it feeds. An answer outside 35 to 38 matches no weapon button and is ignored,
        // while slot 36 resets button 1.
        const int16_t launcher = creature->GetLauncherSlot(at, 0);
        if (launcher >= FIRST_WEAPON_SLOT && launcher <= LAST_WEAPON_SLOT)
            creature->m_quickWeaponButtons[launcher - FIRST_WEAPON_SLOT] = CButtonData();
    }
    // Goes in empty and comes back holding the removed item. From here on, hand tells whether the
    // item still needs a place.
    CItem* hand = nullptr;
    uint32_t refusal = 0;
    if (game->SwapItemPersonal(member, at, hand, refusal, WHOLE_STACK, 1, nullptr) == 0 || hand == nullptr) return;
    // A successful call is not enough: hand must be empty too, otherwise something is still held
    // and the ground is tried next.
    if (game->SwapItemPersonalInventory(member, hand, SLOT_ANYWHERE, refusal, WHOLE_STACK, 1, 0, 0) != 0 &&
        hand == nullptr)
        return;
    // A pile of -1 means there is no ground to use, which leads to putting the item back.
    const int32_t pile = game->GetGroundPile(creature->m_id);
    if (pile != -1 && game->SwapItemGround(pile, SLOT_ANYWHERE, hand, refusal, WHOLE_STACK, 1) != 0 &&
        hand == nullptr) {
        // Posted only once the pile has taken the item, so the message does not announce a drop
        // that failed.
        CGameAIBase::Post(new CMessageContainerAddItem(nullptr, SLOT_ANYWHERE, 1, pile, pile));
        return;
    }
    // Neither the backpack nor the ground took it: it goes back where it was rather than being lost.
    SDL_Log("Character generation: no room for the item of slot %d; it stays equipped", slot);
    // The slot array is written directly, without a swap call, so the whole equipment is taken off
    // before the write and put on again after it.
    creature->UnequipAll(1);
    creature->m_equipment.m_items[at] = hand;
    creature->EquipAll(1);
}

// Looks up the ordered pair and gives 0 when it is not listed, as for a druid becoming a mage.
// Both directions of a pair give the same combined class: fighter to mage and mage to fighter are
// both C_FIGHTER_MAGE. The result therefore cannot tell which class came first; DualClassFlag
// records that.
unsigned char CScreenCreateChar::DualClassResult(unsigned char oldClass, unsigned char newClass) {
    struct CPair {
        unsigned char from;
        unsigned char to;
        unsigned char result;
    };
    static constexpr CPair PAIRS[] = {
        {T::C_MAGE, T::C_FIGHTER, T::C_FIGHTER_MAGE},     {T::C_MAGE, T::C_CLERIC, T::C_CLERIC_MAGE},
        {T::C_MAGE, T::C_THIEF, T::C_MAGE_THIEF},         {T::C_FIGHTER, T::C_MAGE, T::C_FIGHTER_MAGE},
        {T::C_FIGHTER, T::C_CLERIC, T::C_FIGHTER_CLERIC}, {T::C_FIGHTER, T::C_THIEF, T::C_FIGHTER_THIEF},
        {T::C_FIGHTER, T::C_DRUID, T::C_FIGHTER_DRUID},   {T::C_CLERIC, T::C_MAGE, T::C_CLERIC_MAGE},
        {T::C_CLERIC, T::C_FIGHTER, T::C_FIGHTER_CLERIC}, {T::C_CLERIC, T::C_THIEF, T::C_CLERIC_THIEF},
        {T::C_CLERIC, T::C_RANGER, T::C_CLERIC_RANGER},   {T::C_THIEF, T::C_MAGE, T::C_MAGE_THIEF},
        {T::C_THIEF, T::C_FIGHTER, T::C_FIGHTER_THIEF},   {T::C_THIEF, T::C_CLERIC, T::C_CLERIC_THIEF},
        {T::C_DRUID, T::C_FIGHTER, T::C_FIGHTER_DRUID},   {T::C_RANGER, T::C_CLERIC, T::C_CLERIC_RANGER},
    };
    for (const CPair& pair : PAIRS)
        if (pair.from == oldClass && pair.to == newClass) return pair.result;
    return 0;
}

// Gives one separate bit for each class that can be left, and 0 for the others, so that OR-ing the
// result into the flags changes nothing for them. Together the bits make 0x1F8.
uint32_t CScreenCreateChar::DualClassFlag(unsigned char oldClass) {
    switch (oldClass) {
    case T::C_FIGHTER:
        return 0x8;
    case T::C_MAGE:
        return 0x10;
    case T::C_CLERIC:
        return 0x20;
    case T::C_THIEF:
        return 0x40;
    case T::C_DRUID:
        return 0x80;
    case T::C_RANGER:
        return 0x100;
    default:
        return 0;
    }
}

// Turns a single-class creature into a dual-classed one in place. Class, levels and flags are
// settled first because the spell slots, saving throws and proficiencies after them are looked up
// from those values; the equipment and the animation come last.
void CScreenCreateChar::MakeDualClass(CGameSprite* sprite, unsigned char newClass) {
    CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return;
    CCreatureFileHeader& base = sprite->m_baseStats;
    CDerivedStats& stats = sprite->m_derivedStats;
    CAIObjectType type;
    type.Set(sprite->m_liveTypeAI);
    const unsigned char oldClass = type.GetClass();
    // Read before the class and levels change, as it is written back under the combined class
    // below.
    const uint8_t oldLevel = stats.GetLevel(oldClass, oldClass);
    // Experience is held in the header and in the derived statistics, and both have to be set to
    // keep them in step.
    base.m_xp = 0;
    stats.SetAtOffset(D::OFFSET_XP, 0);

    base.m_flags |= DualClassFlag(oldClass);
    const unsigned char result = DualClassResult(oldClass, newClass);
    if (result != 0) {
        type.m_class = result;
        // The old class keeps its level and the new one starts at 1: a level 7 fighter becoming a
        // mage has fighter 7 and mage 1.
        stats.SetLevel(result, oldClass, oldLevel);
        stats.SetLevel(result, newClass, 1);
    }
    // The header stores levels as bytes, so each derived level is limited to 0 to 255 before the
    // narrowing cast.
    for (int i = 0; i < 3; ++i) {
        static constexpr short WORDS[3] = {D::OFFSET_LEVEL1, D::OFFSET_LEVEL2, D::OFFSET_LEVEL3};
        base.m_level[i] = static_cast<uint8_t>(std::clamp<int>(stats.GetAtOffset(WORDS[i]), 0, 255));
    }
    sprite->SetAIType(type, 1, 1);
    // Reads the type back from the creature, so the rule lookups below use what SetAIType stored.
    // The class is now the combined one.
    type.Set(sprite->m_liveTypeAI);
    const unsigned char classId = type.GetClass();
    const uint32_t kit = sprite->GetKit();

    sprite->UnmemorizeAllSpellsMage();
    sprite->UnmemorizeAllSpellsPriest();
    if (IsPriestClass(newClass)) {
        // Known spells are handed out only to a new cleric or druid. The other priest classes get
        // just their memorization limits from the loop that follows.
        if (rules->GetNumPriestSpells(1) > 0 && (newClass == T::C_CLERIC || newClass == T::C_DRUID)) {
            const uint32_t excluded = newClass == T::C_CLERIC ? EXCLUDE_CLERIC : EXCLUDE_DRUID;
            const int count = std::min(rules->GetNumPriestSpells(1), SPELLS_PER_LEVEL);
            for (int i = 0; i < count; ++i) {
                const CResRef name = rules->GetPriestSpell(1, i);
                if (name.GetResRefStr().IsEmpty()) continue;
                CSpell spell(name);
                if (spell.Demand() == nullptr) continue;
                const uint32_t exclusion = spell.GetNotUsableBy();
                // A spell is skipped if the alignment may not use it, if it is hidden, or if it
                // carries the bit of the new class. A spell with 0x80000000 but not 0x40000000
                // passes that last test for a cleric and fails it for a druid.
                if (rules->IsUsableByAlignment(exclusion, type.m_alignment) == 0 ||
                    rules->IsSpellHidden(name.GetResRefStr()) != 0 || (exclusion & excluded) != 0)
                    continue;
                sprite->AddKnownSpellPriest(name, 0);
            }
        }
        for (int level = 1; level <= PRIEST_SPELL_LEVELS; ++level) {
            int bonus = 0;
            // The rules count spell levels from 1 and the creature from 0, hence the subtraction.
            // The bonus output is not used.
            sprite->SetMaxMemorizedSpellsPriest(level - 1,
                                                rules->GetMaxMemorizedSpellsPriest(type, stats, level, bonus));
        }
    }
    if (IsMageClass(newClass)) {
        for (int level = 1; level <= MAGE_SPELL_LEVELS; ++level)
            sprite->SetMaxMemorizedSpellsMage(level - 1, rules->GetMaxMemorizedSpellsMage(type, stats, kit, level));
    }
    // The baseline differs from the present statistics only in the new class's level, 0 against 1,
    // so only what that first level brings counts as new.
    CDerivedStats beforeNew = stats;
    beforeNew.SetLevel(classId, newClass, 0);
    sprite->AddNewSpecialAbilities(beforeNew, 1);

    base.m_thac0 = static_cast<int8_t>(std::clamp(rules->GetTHAC0(type, stats), -128, 127));
    stats.SetAtOffset(D::OFFSET_BACKSTABDAMAGEMULTIPLIER, rules->GetBackstabMultiplier(type, stats, kit));
    base.m_lore = static_cast<uint8_t>(std::clamp(rules->GetBaseLore(type, stats), 0, 255));
    const CString* columns[5] = {&CRuleTables::DEATH, &CRuleTables::WANDS, &CRuleTables::POLY, &CRuleTables::BREATH,
                                 &CRuleTables::SPELL};
    // The order of the column names must match the order of m_saveVs, since one index serves both.
    for (int save = 0; save < 5; ++save)
        base.m_saveVs[save] =
            static_cast<uint8_t>(std::clamp(rules->GetSavingThrow(type, stats, base.m_CON, *columns[save]), 0, 255));

    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    // Proficiencies for which the rules give the class nothing are set to 0 in the active set.
    // This has to happen before the swap below, after which the active set is the other one.
    for (int number = 0; number <= CGameSprite::PROFICIENCIES_MISSILE; ++number) {
        const int id = rules->GetProficiencyId(number);
        if (rules->GetClassProficiency(classId, active, inactive, 1, static_cast<unsigned int>(id), kit) == 0)
            sprite->SetActiveProficiency(id, 0, 1);
    }
    sprite->SwapAllActiveInactiveProficiencies();

    RebuildEffects(sprite);
    sprite->AddNewSpellsPriest();
    CheckDropEquipment();
    sprite->FilterSpecialAbilities();
    if (CVanGame* game = Game()) game->SelectToolbar();

    // The character now looks like what it advances in.
    const auto animation = static_cast<uint16_t>((base.m_animationType & ANIMATION_CLASS_MASK) +
                                                 (newClass > T::C_SORCERER ? 0 : AnimationClassCode(newClass)));
    // The equipment comes off before the animation object is replaced and goes on again
    // afterwards, so that it is applied to the new object.
    sprite->UnequipAll(1);
    // Asks about the old animation, so it has to be worked out before the delete. The same
    // conditions are checked again afterwards because the new animation may be null or of the
    // flight type.
    const bool searchMap = sprite->m_pArea != nullptr && sprite->m_animation != nullptr &&
                           sprite->m_animation->GetListType() != CGameAnimationType::LIST_FLIGHT;
    if (searchMap) sprite->RemoveObjectSearch();
    base.m_animationType = animation;
    delete sprite->m_animation;
    sprite->m_animation =
        CGameAnimationType::SetAnimationType(animation, base.m_colors, static_cast<uint16_t>(sprite->m_nDirection));
    if (sprite->m_pArea != nullptr && sprite->m_animation != nullptr &&
        sprite->m_animation->GetListType() != CGameAnimationType::LIST_FLIGHT)
        sprite->AddObjectSearch(0);
    sprite->EquipAll(1);
    // Jumps to the position the creature already has, which places it again with its new
    // animation.
    if (sprite->m_pArea != nullptr) sprite->JumpToPoint(sprite->m_pos, 1, 1, 0, 0);
    CGameAIBase::Post(new CMessageAnimationChange(animation, sprite->m_id, sprite->m_id));
}
