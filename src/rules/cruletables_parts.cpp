/*
 * Breaks a class id into its parts, sorts ids into single, combined and warrior classes, and gives
 * short routes to creatures, texts and tokens. ClassParts lists the combinations itself and asks
 * IsSingleClass about the rest, and IsMultiClass uses the same test to leave single classes out of
 * its range, so a change there reaches all three. The class functions depend on their arguments
 * alone, while the last three functions go through the running game.
 */
#include "rules/cruletables_parts.h"

#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "script/caiobjecttype.h"

namespace RuleParts {

int ClassParts(unsigned char classId, unsigned char parts[3]) {
    using T = CAIObjectType;
    auto set = [parts](unsigned char a, unsigned char b, unsigned char c) {
        parts[0] = a;
        parts[1] = b;
        parts[2] = c;
        // A 0 marks an unused place, so the count follows from the last part given and all three
        // places are written each time.
        return c != 0 ? 3 : b != 0 ? 2 : 1;
    };
    switch (classId) {
    case T::C_FIGHTER_MAGE:
        return set(T::C_FIGHTER, T::C_MAGE, 0);
    case T::C_FIGHTER_CLERIC:
        return set(T::C_FIGHTER, T::C_CLERIC, 0);
    case T::C_FIGHTER_THIEF:
        return set(T::C_FIGHTER, T::C_THIEF, 0);
    case T::C_FIGHTER_MAGE_THIEF:
        return set(T::C_FIGHTER, T::C_MAGE, T::C_THIEF);
    case T::C_MAGE_THIEF:
        return set(T::C_MAGE, T::C_THIEF, 0);
    case T::C_CLERIC_MAGE:
        return set(T::C_CLERIC, T::C_MAGE, 0);
    case T::C_CLERIC_THIEF:
        return set(T::C_CLERIC, T::C_THIEF, 0);
    case T::C_FIGHTER_DRUID:
        return set(T::C_FIGHTER, T::C_DRUID, 0);
    case T::C_FIGHTER_MAGE_CLERIC:
        return set(T::C_FIGHTER, T::C_MAGE, T::C_CLERIC);
    case T::C_CLERIC_RANGER:
        return set(T::C_CLERIC, T::C_RANGER, 0);
    default:
        return set(IsSingleClass(classId) ? classId : T::C_FIGHTER, 0, 0);
    }
}

bool IsSingleClass(unsigned char classId) {
    using T = CAIObjectType;
    // The ranges rely on the numeric order of the class constants; renumbering them would change
    // the answer.
    return (classId >= T::C_MAGE && classId <= T::C_PALADIN) || classId == T::C_DRUID || classId == T::C_RANGER ||
           (classId >= T::C_SORCERER && classId <= T::C_SHAMAN);
}

bool IsMultiClass(unsigned char classId) {
    // The druid and the ranger have numbers between the combinations, so the range alone would
    // take them in.
    return classId >= CAIObjectType::C_FIGHTER_MAGE && classId <= CAIObjectType::C_CLERIC_RANGER &&
           !IsSingleClass(classId);
}

bool IsWarriorClass(unsigned char classId) {
    using T = CAIObjectType;
    switch (classId) {
    case T::C_FIGHTER:
    case T::C_PALADIN:
    case T::C_FIGHTER_MAGE:
    case T::C_FIGHTER_CLERIC:
    case T::C_FIGHTER_THIEF:
    case T::C_FIGHTER_MAGE_THIEF:
    case T::C_RANGER:
    case T::C_FIGHTER_DRUID:
    case T::C_FIGHTER_MAGE_CLERIC:
    case T::C_CLERIC_RANGER:
        return true;
    default:
        return false;
    }
}

CString Key(int64_t number) {
    CString key;
    // The cast matches "%lld" on platforms where int64_t is a plain long.
    key.Format("%lld", static_cast<long long>(number));
    return key;
}

CGameSprite* SpriteOf(int32_t instance) { return CGameSprite::FindByHandle(instance); }

CString Text(unsigned int reference) { return CKorvanEngine::FetchString(reference); }

void SetToken(const CString& token, const CString& value) {
    if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cTlkTable.m_tokens[token] = value;
}

} // namespace RuleParts
