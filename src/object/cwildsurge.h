// CWildSurge: how a wild surge changes a cast. Wild magic fills one and hands it to FireSpell
// or FireSpellPoint; a default record changes nothing.
#pragma once

#include <cstdint>

struct CWildSurge {
    // A surge number chosen for testing (the world screen's surge keys); while it is not 0
    // every creature's cast surges.
    static inline uint8_t m_curSurgeNum = 0;

    uint16_t m_projectileOverride = 0;  // 0: the ability's projectile, else this projectile number
    int32_t m_speedPercent = 100;       // the projectile's speed x value / 100
    int32_t m_durationPercent = 100;    // time-limited effects' durations x value / 100
    int32_t m_casterLevelPercent = 100; // read as a signed 16-bit value
    int32_t m_effectsFlag = 1;          // 0: the projectile carries no effects
    int32_t m_saveBonus = 0;            // added to every effect's saving-throw bonus
    int32_t m_anyoneFlag = 0;           // non-zero: the projectile targets anyone
    int32_t m_selfOnProjectile = 0;     // non-zero: self effects travel with the projectile
};
