#include "effect/cgameeffect_combat.h"

#include <algorithm>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"

namespace {

int16_t Saturated(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

// Ends the effects of an opcode (and second parameter, -1 any) on both lists of the creature,
// timed first. The removal spares the entry each list is resolving (the calling effect) and keeps
// its walk valid, so a list already walked this pass loses them now rather than one pass late.
void EndEffectsOfType(CGameSprite& creature, int32_t opcode, int32_t param2) {
    for (CGameEffectList* list : {&creature.m_timedEffects, &creature.m_equippedEffects})
        list->RemoveAllOfType(&creature, opcode, list->m_posCurrent, param2, CResRef(), 0);
}

} // namespace

// -- Force visible and dispel sanctuary --------------------------------------------------------

CGameEffect* CGameEffectForceVisible::Copy() { return CopyAs<CGameEffectForceVisible>(0); }

int CGameEffectForceVisible::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    // The invisible bit leaves every state word at once, so that nothing this tick still sees it.
    const uint32_t visible = ~CGameSprite::STATE_INVISIBLE;
    creature->m_generalState &= visible;
    creature->m_baseStats.m_generalState &= visible;
    creature->m_derivedStats.SetGeneralState(creature->m_derivedStats.GetGeneralState() & visible);
    creature->m_tempStats.SetGeneralState(creature->m_tempStats.GetGeneralState() & visible);
    EndEffectsOfType(*creature, OPCODE_INVISIBLE, 0);
    return 1;
}

CGameEffect* CGameEffectDispelSanctuary::Copy() { return CopyAs<CGameEffectDispelSanctuary>(0); }

int CGameEffectDispelSanctuary::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    EndEffectsOfType(*creature, OPCODE_SANCTUARY, -1);
    creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SANCTUARY, 0);
    return 1;
}

// -- Proficiency -----------------------------------------------------------------------------

CGameEffect* CGameEffectProficiency::Copy() { return CopyAs<CGameEffectProficiency>(0); }

int CGameEffectProficiency::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    if (m_param2 >= 0 && m_param2 < 65536) {
        if (m_param2 >= FIRST_STAT && m_param2 <= LAST_STAT)
            creature->m_derivedStats.SetAtOffset(static_cast<short>(m_param2), m_param1);
        return 1;
    }
    // A bonus naming no proficiency does nothing; it does not stop the rest of the list, which
    // would silence every effect after it for as long as it lasts.
    const int32_t stat = m_param2 & 0xFFFF;
    if (stat < FIRST_STAT || stat > LAST_STAT) return 1;
    if (m_firstApplication != 0) {
        m_firstApplication = 0;
        // With special the bonus raises the proficiency to the first parameter: the distance from
        // what that same proficiency was before the pass, fixed once.
        const int32_t previous = m_special != 0 ? creature->m_tempStats.GetAtOffset(static_cast<short>(stat)) : 0;
        m_param3 = static_cast<int32_t>(static_cast<uint32_t>(m_param1) - static_cast<uint32_t>(previous));
    }
    CDerivedStats& bonus = creature->m_bonusStats;
    bonus.SetAtOffset(static_cast<short>(stat), bonus.GetAtOffset(static_cast<short>(stat)) + m_param3);
    return 1;
}

// -- Berserk, first stage ----------------------------------------------------------------------

CGameEffect* CGameEffectBerserkStage1::Copy() { return CopyAs<CGameEffectBerserkStage1>(0); }

int CGameEffectBerserkStage1::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CDerivedStats& stats = creature->m_derivedStats;
    stats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS,
                      stats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS) + HIT_POINTS);
    if (m_firstApplication != 0) {
        m_firstApplication = 0;
        creature->m_baseStats.m_hitPoints =
            Saturated(static_cast<int64_t>(creature->m_baseStats.m_hitPoints) + HIT_POINTS);
    }
    creature->AddPortraitIcon(PORTRAIT_ICON);
    stats.SetAtOffset(CDerivedStats::OFFSET_DAMAGEBONUS, stats.GetAtOffset(CDerivedStats::OFFSET_DAMAGEBONUS) + 1);
    stats.SetAtOffset(CDerivedStats::OFFSET_THAC0, stats.GetAtOffset(CDerivedStats::OFFSET_THAC0) - 1);
    stats.SetAtOffset(CDerivedStats::OFFSET_BERSERKSTAGE1, m_param2);
    return 1;
}
