// The party slots and member choices that the script object functions read.
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

// Looks up and empties entries of the fixed-order member table, and picks one living member by
// level, damage or armour class. Lookups and picks both answer with a creature id, or -1 when
// there is none. A pick is a single pass over the party slots that keeps the best value so far,
// and the two warrior helpers weigh class where level alone does not decide.
int32_t CVanGame::GetCharacterSlot(int slot) const {
    if (slot < 0 || slot >= MAX_PARTY) return -1;
    return m_characterFixedOrder[slot];
}

void CVanGame::ClearCharacterSlot(int slot) {
    // The emptied slot reads back as -1, the same answer GetCharacterSlot gives for a bad index.
    // Later slots are not moved up.
    if (slot >= 0 && slot < MAX_PARTY) m_characterFixedOrder[slot] = -1;
}

namespace {

// Compares the class id itself, whereas UsableAsWarrior asks the type about its subclasses.
bool IsWarriorClass(uint8_t classId) {
    return classId == CAIObjectType::C_FIGHTER || classId == CAIObjectType::C_PALADIN ||
           classId == CAIObjectType::C_RANGER;
}

bool UsableAsWarrior(const CAIObjectType& type) {
    return type.IsUsableSubClass(CAIObjectType::C_FIGHTER, 1) != 0 ||
           type.IsUsableSubClass(CAIObjectType::C_PALADIN, 1) != 0 ||
           type.IsUsableSubClass(CAIObjectType::C_RANGER, 1) != 0;
}

} // namespace

int32_t CVanGame::GetCharacterCriteria(int16_t criterion) const {
    if (criterion < GROUP_WEAKEST || criterion > GROUP_BESTAC) return -1;
    int32_t pick = -1;
    const CGameSprite* picked = nullptr;
    int32_t best = 0;
    switch (criterion) {
    // Damage has to exceed this 0 to be taken, so a party without wounds gives -1.
    case GROUP_MOSTDAMAGED:
        best = 0;
        break;
    case GROUP_LEASTDAMAGED:
        best = 32767;
        break;
    case GROUP_WORSTAC:
        best = -20;
        break;
    case GROUP_BESTAC:
        best = 20;
        break;
    default:
        break;
    }
    for (int slot = 0; slot < m_nCharacters && slot < MAX_PARTY; ++slot) {
        CGameSprite* member = GetPartyMember(slot);
        if (member == nullptr) continue;
        const CDerivedStats& stats = member->GetActiveStats();
        if ((stats.GetGeneralState() & CGameSprite::STATE_DEAD) != 0) continue;
        const int32_t level = stats.GetAtOffset(CDerivedStats::OFFSET_LEVEL1);
        // The maximum is the derived one and the current hit points are the base ones: 60 against
        // 45 gives 15. The result goes negative when the current points exceed the derived
        // maximum.
        const int32_t damage = stats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS) - member->m_baseStats.m_hitPoints;
        const int32_t armorClass = stats.GetAtOffset(CDerivedStats::OFFSET_ARMORCLASS);
        const CAIObjectType& type = *member->GetAIType();
        bool take = false;
        switch (criterion) {
        case GROUP_WEAKEST:
            // On equal levels a non-warrior replaces a warrior: a level 5 fighter followed by a
            // level 5 mage gives the mage here, while GROUP_STRONGEST keeps the fighter.
            take = picked == nullptr || level < best ||
                   (level == best && !IsWarriorClass(type.m_class) && IsWarriorClass(picked->m_typeAI.m_class));
            if (take) best = level;
            break;
        case GROUP_STRONGEST:
            take = picked == nullptr || level > best ||
                   (level == best && IsWarriorClass(type.m_class) && !IsWarriorClass(picked->m_typeAI.m_class));
            if (take) best = level;
            break;
        case GROUP_MOSTDAMAGED:
            take = damage > best;
            if (take) best = damage;
            break;
        case GROUP_LEASTDAMAGED:
            take = damage < best;
            if (take) best = damage;
            break;
        case GROUP_STRONGEST_MALE: {
            if (type.m_gender != CAIObjectType::SEX_MALE) break;
            const bool warrior = UsableAsWarrior(type);
            if (picked == nullptr) {
                take = true;
            } else {
                const bool pickedWarrior = UsableAsWarrior(picked->m_typeAI);
                // Warrior standing outranks level, so a level 3 fighter displaces a level 9 mage.
                // Level counts only between two of the same standing.
                take = (warrior && !pickedWarrior) || (warrior == pickedWarrior && level > best);
            }
            if (take) best = level;
            break;
        }
        case GROUP_WORSTAC:
            // The higher number is the worse armour class. With 4, 7 and 7 the first 7 stays,
            // because the strict comparison leaves ties to the earlier slot.
            take = armorClass > best;
            if (take) best = armorClass;
            break;
        case GROUP_BESTAC:
            take = armorClass < best;
            if (take) best = armorClass;
            break;
        default:
            break;
        }
        if (take) {
            pick = member->m_id;
            picked = member;
        }
    }
    return pick;
}
