// What the stat check after every rebuild does to the hit points and the level-up notice, and
// the deaths it gives.
#include <algorithm>
#include <iterator>

#include "creature/objcreature.h"
#include "effect/cgameeffect_death.h"
#include "game/vangame.h"
#include "rules/cruletables.h"

// Turns a change of the Constitution bonus into hit points, kills the creature when the loss
// leaves it none, and announces a level that can be gained. Each check remembers what it did, in
// m_hpConBonus and m_bLevelUp, so running it again after the next rebuild neither counts the bonus
// twice nor repeats the notice. The death goes on the timed effect list, with the count of pending
// passes put back.
void CGameSprite::AddStatCheckDeath(int32_t source) {
    CGameEffectDeath* death = CGameEffectDeath::Make(CGameEffectDeath::KIND_NORMAL, source, m_id, m_pos, m_pos);
    // Paused, an immediate effect asks the running pass for one more cycle; that cycle would
    // make the same check and ask again, for ever while an ability stays at 0.
    const int16_t pending = m_nPendingPasses;
    AddEffect(death, EFFECT_LIST_TIMED, 1, 1);
    m_nPendingPasses = pending;
}

void CGameSprite::CheckConstitutionHitPoints(int bonus) {
    using D = CDerivedStats;
    CDerivedStats& stats = m_derivedStats;
    const int32_t minimum = stats.GetAtOffset(D::OFFSET_MINHITPOINTS);
    // A minimum of 0 holds nothing up: wounds below 0 stay what they are.
    const auto atLeastMinimum = [minimum](int32_t value) { return minimum > 0 ? std::max(value, minimum) : value; };
    int32_t current = m_baseStats.m_hitPoints;
    // Only the change since the last check counts: a stored bonus of 4 and a new one of 10 add 6,
    // and the next call with 10 adds 0.
    const int32_t diff = bonus - m_hpConBonus;
    if (diff > 0) {
        // More Constitution brings nobody back.
        current = (stats.GetGeneralState() & (STATE_FROZEN | STATE_PETRIFIED | STATE_DEAD)) != 0 ? 0 : current + diff;
        stats.SetAtOffset(D::OFFSET_MAXHITPOINTS, stats.GetAtOffset(D::OFFSET_MAXHITPOINTS) + diff);
        m_baseStats.m_maxHitPointsBase = static_cast<int16_t>(m_baseStats.m_maxHitPointsBase + diff);
    } else if (diff < 0) {
        stats.SetAtOffset(D::OFFSET_MAXHITPOINTS, stats.GetAtOffset(D::OFFSET_MAXHITPOINTS) + diff);
        current = atLeastMinimum(current + diff);
        if (current <= 0) {
            // Stored before the death is added and read back below, so the rest works with
            // whatever these calls leave in it.
            m_baseStats.m_hitPoints = static_cast<int16_t>(current);
            AddStatCheckDeath(-1);
            m_baseStats.m_generalState |= STATE_DEAD;
            // The derived state needs the flag too, because the deep wound test further down reads
            // it there.
            stats.SetGeneralState(stats.GetGeneralState() | STATE_DEAD);
            SetSequence(SEQ_DIE);
            current = m_baseStats.m_hitPoints;
        }
        const uint16_t maximum = static_cast<uint16_t>(static_cast<uint16_t>(m_baseStats.m_maxHitPointsBase) + diff);
        m_baseStats.m_maxHitPointsBase = static_cast<int16_t>(
            minimum > 0 && static_cast<int32_t>(maximum) < minimum ? static_cast<uint16_t>(minimum) : maximum);
    }

    const int32_t average = stats.GetAverageLevel(m_typeAI.GetClass());
    // Raises the derived maximum alone: at 3 with an average level of 5 it becomes 5, and the base
    // maximum stays.
    if (stats.GetAtOffset(D::OFFSET_MAXHITPOINTS) < average) stats.SetAtOffset(D::OFFSET_MAXHITPOINTS, average);
    const int32_t most = stats.GetAtOffset(D::OFFSET_MAXHITPOINTS);
    m_hpConBonus = bonus;
    m_bForceRebuild = 0;
    current = atLeastMinimum(std::min(current, most));
    m_nLastHitPoints = std::max(m_nLastHitPoints, current);

    if (current < DEEP_WOUND && (stats.GetGeneralState() & STATE_DEAD) == 0) {
        // A living creature below DEEP_WOUND gets points back, but not beyond its maximum.
        current = std::min(current + DEEP_WOUND_RETURN, most);
        m_nLastHitPoints = std::max(m_nLastHitPoints, current);
    }
    m_baseStats.m_hitPoints = static_cast<int16_t>(std::clamp<int32_t>(current, INT16_MIN, INT16_MAX));
}

void CGameSprite::CheckLevelUpNotice(CRuleTables& rules) {
    using D = CDerivedStats;
    // The rules advance a copy, so comparing the three levels leaves the real stats alone.
    CDerivedStats next = m_derivedStats;
    rules.GetNextLevel(m_typeAI, next);
    const short levels[3] = {D::OFFSET_LEVEL1, D::OFFSET_LEVEL2, D::OFFSET_LEVEL3};
    const bool same = std::all_of(std::begin(levels), std::end(levels),
                                  [&](short id) { return next.GetAtOffset(id) == m_derivedStats.GetAtOffset(id); });
    if (same) {
        // Clearing the flag lets the next level be announced.
        m_bLevelUp = 0;
        return;
    }
    if (m_bLevelUp != 0 || (GetActiveStats().GetGeneralState() & STATE_DEAD) != 0) return;
    for (POSITION pos = m_timedEffects.GetHeadPosition(); pos != nullptr;)
        if (m_timedEffects.GetNext(pos)->m_opcode == OPCODE_LEVEL_DRAIN) return;
    FeedBack(FEEDBACK_LEVELUP, 0, 0, 0, 0xFFFFFFFF, 0, CString());
    m_bLevelUp = 1;
}
