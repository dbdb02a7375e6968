// The protective covers a creature shows over its body, in one table for the files that bind,
// draw and advance them: each visual kind with the creature's cell for it, its picture and the
// looping sound it plays (none for some), in the order their animations advance each update (the
// first cover with a sound is the one heard while none plays).
#pragma once

#include <cstdint>

#include "creature/objcreature.h"
#include "net/cmessagecreature.h"

struct CSpriteCover {
    uint8_t kind;
    CVidCell CGameSprite::*cell;
    const char* picture;
    const char* sound;
};

inline constexpr CSpriteCover SPRITE_COVERS[] = {
    {CMessageVisualEffect::GREASE_POOL, &CGameSprite::m_vcGreasePool, "CVGREASE", nullptr},
    {CMessageVisualEffect::SANCTUARY, &CGameSprite::m_vcSanctuary, "CVSANCT", "AFT_P01"},
    {CMessageVisualEffect::MINOR_GLOBE, &CGameSprite::m_vcMinorGlobe, "CVMGLOBE", "AFT_M02"},
    {CMessageVisualEffect::SHIELD_GLOBE, &CGameSprite::m_vcShieldGlobe, "CVSGLOBE", "AFT_M01"},
    {CMessageVisualEffect::ENTANGLE, &CGameSprite::m_vcEntangle, "CVENTANG", nullptr},
    {CMessageVisualEffect::WEB_HOLD, &CGameSprite::m_vcWebHold, "CVWEBHLD", nullptr},
};
