// The class questions the rules ask of an identity: the active and inactive class of a
// dual-classed creature and the classes an object may use.
#include "script/caiobjecttype.h"

#include "creature/objcreature.h"

namespace {

// A two-class combination that a creature may have reached by changing class: the flag of
// each of its classes in the creature's flags word.
struct CDualSplit {
    // Each flag is paired with the class it retires: with firstFlag set, SplitClasses reports
    // firstClass as inactive and secondClass as active, and the other way round for secondFlag.
    uint8_t classId;
    uint32_t firstFlag;
    uint8_t firstClass;
    uint32_t secondFlag;
    uint8_t secondClass;
};

// Each combination appears once, so the order of the rows does not matter, but the order within a
// row does, because the first flag is tested first. The two three-class combinations that
// CombinationHasClass knows have no row here and so are never split into an active and an inactive
// class.
constexpr CDualSplit DUAL_SPLITS[] = {
    {CAIObjectType::C_FIGHTER_MAGE, 0x8, CAIObjectType::C_FIGHTER, 0x10, CAIObjectType::C_MAGE},
    {CAIObjectType::C_FIGHTER_CLERIC, 0x8, CAIObjectType::C_FIGHTER, 0x20, CAIObjectType::C_CLERIC},
    {CAIObjectType::C_FIGHTER_THIEF, 0x8, CAIObjectType::C_FIGHTER, 0x40, CAIObjectType::C_THIEF},
    {CAIObjectType::C_MAGE_THIEF, 0x10, CAIObjectType::C_MAGE, 0x40, CAIObjectType::C_THIEF},
    {CAIObjectType::C_CLERIC_MAGE, 0x20, CAIObjectType::C_CLERIC, 0x10, CAIObjectType::C_MAGE},
    {CAIObjectType::C_CLERIC_THIEF, 0x20, CAIObjectType::C_CLERIC, 0x40, CAIObjectType::C_THIEF},
    {CAIObjectType::C_FIGHTER_DRUID, 0x8, CAIObjectType::C_FIGHTER, 0x80, CAIObjectType::C_DRUID},
    {CAIObjectType::C_CLERIC_RANGER, 0x20, CAIObjectType::C_CLERIC, 0x100, CAIObjectType::C_RANGER},
};

// The result points into the constant table, so it stays valid and is not freed. Null covers
// single classes, three-class combinations and unknown values alike.
const CDualSplit* FindSplit(uint8_t classId) {
    for (const CDualSplit& split : DUAL_SPLITS)
        if (split.classId == classId) return &split;
    return nullptr;
}

// The classes of a combination, or the class itself; none for 0 and 22 up.
bool CombinationHasClass(uint8_t classId, uint8_t part) {
    // A combined value is not a part of itself: for C_FIGHTER_MAGE, the part C_FIGHTER gives true
    // and the part C_FIGHTER_MAGE gives false.
    switch (classId) {
    case CAIObjectType::C_FIGHTER_MAGE:
        return part == CAIObjectType::C_MAGE || part == CAIObjectType::C_FIGHTER;
    case CAIObjectType::C_FIGHTER_CLERIC:
        return part == CAIObjectType::C_FIGHTER || part == CAIObjectType::C_CLERIC;
    case CAIObjectType::C_FIGHTER_THIEF:
        return part == CAIObjectType::C_FIGHTER || part == CAIObjectType::C_THIEF;
    case CAIObjectType::C_FIGHTER_MAGE_THIEF:
        return part == CAIObjectType::C_MAGE || part == CAIObjectType::C_FIGHTER || part == CAIObjectType::C_THIEF;
    case CAIObjectType::C_MAGE_THIEF:
        return part == CAIObjectType::C_MAGE || part == CAIObjectType::C_THIEF;
    case CAIObjectType::C_CLERIC_MAGE:
        return part == CAIObjectType::C_MAGE || part == CAIObjectType::C_CLERIC;
    case CAIObjectType::C_CLERIC_THIEF:
        return part == CAIObjectType::C_CLERIC || part == CAIObjectType::C_THIEF;
    case CAIObjectType::C_FIGHTER_DRUID:
        return part == CAIObjectType::C_FIGHTER || part == CAIObjectType::C_DRUID;
    case CAIObjectType::C_FIGHTER_MAGE_CLERIC:
        return part == CAIObjectType::C_MAGE || part == CAIObjectType::C_FIGHTER || part == CAIObjectType::C_CLERIC;
    case CAIObjectType::C_CLERIC_RANGER:
        return part == CAIObjectType::C_CLERIC || part == CAIObjectType::C_RANGER;
    default:
        // The range test keeps values outside C_MAGE to C_SHAMAN from matching themselves; without
        // it class 0 asked for part 0 would give true.
        return classId >= CAIObjectType::C_MAGE && classId <= CAIObjectType::C_SHAMAN && part == classId;
    }
}

// The active and inactive class of a creature of a split combination, from its flags word;
// false when neither flag is set.
bool SplitClasses(const CDualSplit& split, uint32_t flags, uint8_t& active, uint8_t& inactive) {
    // With both flags set, this test wins. Example: C_CLERIC_MAGE with flags 0x10 fails here on
    // 0x20, matches secondFlag below and gives cleric active, mage inactive.
    if ((flags & split.firstFlag) != 0) {
        active = split.secondClass;
        inactive = split.firstClass;
        return true;
    }
    if ((flags & split.secondFlag) != 0) {
        active = split.firstClass;
        inactive = split.secondClass;
        return true;
    }
    // Both outputs stay unwritten on this path; GetActiveInactiveClasses relies on that to keep
    // its defaults.
    return false;
}

} // namespace

void CAIObjectType::GetActiveInactiveClasses(unsigned char& active, unsigned char& inactive) const {
    // The defaults come first so that each early return, and a SplitClasses call that finds no
    // flag, leaves both outputs equal to the object's own class. This is why the result of that
    // call can be ignored.
    active = m_class;
    inactive = m_class;
    const CDualSplit* split = FindSplit(m_class);
    if (split == nullptr) return;
    const CGameSprite* sprite = CGameSprite::FindByHandle(m_instance);
    if (sprite == nullptr) return;
    SplitClasses(*split, sprite->m_baseStats.m_flags, active, inactive);
}

bool CAIObjectType::IsDualClass() const {
    unsigned char active = 0;
    unsigned char inactive = 0;
    GetActiveInactiveClasses(active, inactive);
    // A successful split puts a single class in active, which differs from the combined m_class;
    // in the other cases active still equals m_class.
    return active != m_class;
}

int CAIObjectType::IsUsableSubClass(unsigned char classId, int) const {
    if (const CDualSplit* split = FindSplit(m_class)) {
        if (CGameSprite* sprite = CGameSprite::FindByHandle(m_instance)) {
            uint8_t active = 0;
            uint8_t inactive = 0;
            // Only a creature that is found and carries one of the two flags is judged here.
            // Otherwise, as for a combination with neither flag set, control falls through to the
            // plain membership test at the end.
            if (SplitClasses(*split, sprite->m_baseStats.m_flags, active, inactive)) {
                if (classId == active) return 1;
                if (classId != inactive) return 0;
                const CDerivedStats& stats = sprite->GetActiveStats();
                // The comparison is strict, so the inactive class counts again only once the
                // active one has passed it: inactive level 7 against active 7 gives 0, against
                // active 8 gives 1.
                return stats.GetLevel(m_class, inactive) < stats.GetLevel(m_class, active) ? 1 : 0;
            }
        }
    }
    return CombinationHasClass(m_class, classId) ? 1 : 0;
}
