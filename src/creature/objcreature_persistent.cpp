// The creature's effects at work: applying the effects of its lists, and the persistent engines
// they leave, which act on every tick and over spans of skipped time.
#include "creature/objcreature.h"

int CGameSprite::HandlePersistantEffects(int ticks) {
    // An engine reads the statistics of the last complete pass, never a half-built block.
    const int32_t ready = m_derivedStatsReady;
    m_derivedStatsReady = 0;
    m_persistentEffects.AIUpdate(this, ticks);
    m_derivedStatsReady = ready;
    return 1;
}

void CGameSprite::ApplyEffects() {
    for (CGameEffectList* list : {&m_timedEffects, &m_equippedEffects}) {
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
            const POSITION at = pos;
            CGameEffect* effect = list->GetNext(pos);
            effect->ApplyEffect(this);
            if (effect->m_done == 0) continue;
            list->RemoveAt(at);
            delete effect;
        }
    }
}
