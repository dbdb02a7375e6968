/*
 * Applies one rest to the creature and marks itself done, creature or not.
 */
#include "effect/cgameeffect_rest.h"

#include "creature/objcreature.h"

CGameEffect* CGameEffectRest::Copy() { return CopyAs<CGameEffectRest>(0); }

int CGameEffectRest::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature != nullptr) creature->Rest(1, 0);
    return 1;
}
