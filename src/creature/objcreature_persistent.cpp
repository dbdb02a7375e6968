// The persistent engines a creature's effects leave, which act on every tick and over spans of
// skipped time: the creature's own, then those its live statistics regenerate.
#include "creature/objcreature.h"

int CGameSprite::HandlePersistantEffects(int ticks) {
    // An engine reads the statistics of the last complete pass, never a half-built block.
    const int32_t ready = m_derivedStatsReady;
    m_derivedStatsReady = 0;
    m_persistentEffects.AIUpdate(this, ticks);
    m_derivedStats.m_persistantEffects.AIUpdate(this, ticks);
    m_derivedStatsReady = ready;
    return 1;
}

void CGameSprite::StartSpriteEffect(uint8_t type, uint8_t intensity, uint8_t length) {
    m_spriteEffect = type;
    m_spriteEffectIntensity = intensity;
    m_spriteEffectLength = length;
}
