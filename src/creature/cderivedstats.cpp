#include "creature/cderivedstats.h"

#include <cstring>

#include "creature/ccreaturefileheader.h"

CDerivedStats::CDerivedStats() { memset(this, 0, sizeof *this); }

void CDerivedStats::Reload(const CCreatureFileHeader& base) {
    m_generalState = base.m_generalState;
    m_nMaxHitPoints = base.m_maxHitPoints;
    m_nArmorClass = base.m_armorClass;
    for (int i = 0; i < 4; ++i)
        m_nACModifiers[i] = base.m_acModifiers[i];
    m_nTHAC0 = base.m_thac0;
    m_nNumberOfAttacks = base.m_numberOfAttacks;
    for (int i = 0; i < 5; ++i)
        m_nSavingThrows[i] = base.m_savingThrows[i];
    for (int i = 0; i < 11; ++i)
        m_nResistances[i] = base.m_resistances[i];
    for (int i = 0; i < 7; ++i)
        m_nSkills[i] = base.m_skills[i];
    m_nSkills[7] = base.m_luck;
    m_nTracking = base.m_tracking;
    m_nLevel1 = base.m_levels[0];
    m_nLevel2 = base.m_levels[1];
    m_nLevel3 = base.m_levels[2];
    m_nSex = base.m_sex;
    for (int i = 0; i < 7; ++i)
        m_nAbilities[i] = base.m_abilities[i];
    m_nXPValue = base.m_xpValue;
    m_nXP = base.m_xp;
    m_nGold = base.m_gold;
    m_nMoraleBreak = base.m_moraleBreak;
    m_nMoraleRecoveryTime = base.m_moraleRecoveryTime;
    m_nReputation = base.m_reputation;
    m_nHatedRace = base.m_hatedRace;
    m_nHideInShadows = base.m_hideInShadows;
    m_nDetectIllusion = base.m_detectIllusion;
    m_nSetTraps = base.m_setTraps;
}

int32_t CDerivedStats::GetAtOffset(int16_t id) const {
    if (id >= OFFSET_MAXHITPOINTS && id < OFFSET_LEVEL1) {
        // Ids 1..33 are 16-bit fields in id order.
        switch (id) {
        case OFFSET_MAXHITPOINTS:
            return m_nMaxHitPoints;
        case OFFSET_ARMORCLASS:
            return m_nArmorClass;
        case OFFSET_THAC0:
            return m_nTHAC0;
        case OFFSET_NUMBEROFATTACKS:
            return m_nNumberOfAttacks;
        case OFFSET_TRACKING:
            return m_nTracking;
        default:
            break;
        }
        if (id < OFFSET_THAC0) return m_nACModifiers[id - 3];
        if (id < OFFSET_RESISTFIRE) return m_nSavingThrows[id - OFFSET_SAVEVSDEATH];
        if (id < OFFSET_LORE) return m_nResistances[id - OFFSET_RESISTFIRE];
        return m_nSkills[id - OFFSET_LORE];
    }
    if (id >= OFFSET_STR && id <= OFFSET_CHR) return m_nAbilities[id - OFFSET_STR];
    switch (id) {
    case OFFSET_LEVEL1:
        return m_nLevel1;
    case OFFSET_LEVEL2:
        return m_nLevel2;
    case OFFSET_LEVEL3:
        return m_nLevel3;
    case OFFSET_SEX:
        return m_nSex;
    case OFFSET_XPVALUE:
        return static_cast<int32_t>(m_nXPValue);
    case OFFSET_XP:
        return static_cast<int32_t>(m_nXP);
    case OFFSET_GOLD:
        return static_cast<int32_t>(m_nGold);
    case OFFSET_MORALEBREAK:
        return static_cast<int32_t>(m_nMoraleBreak);
    case OFFSET_MORALERECOVERYTIME:
        return static_cast<int32_t>(m_nMoraleRecoveryTime);
    case OFFSET_REPUTATION:
        return m_nReputation;
    case OFFSET_HATEDRACE:
        return m_nHatedRace;
    case OFFSET_HIDEINSHADOWS:
        return m_nHideInShadows;
    case OFFSET_DETECTILLUSIONS:
        return m_nDetectIllusion;
    case OFFSET_SETTRAPS:
        return m_nSetTraps;
    default:
        return 0;
    }
}
