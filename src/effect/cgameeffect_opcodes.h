// The opcode classes of the effect factory's table (cgameeffect_factory.cpp). Every one derives
// directly from CGameEffect, is made by the factory through the block constructor and copies
// itself through CGameEffect::CopyAs; what each does when applied comes with the opcode's own
// behaviour. The classes here have none yet, add no member and keep every other operation of
// CGameEffect; a class that gains behaviour leaves the list for a declaration in its family's
// header (cgameeffect_hp.h, cgameeffect_armor.h and the others). Main thread only.
#pragma once

#include "effect/cgameeffect.h"

// clang-format off
#define QU_PLAIN_EFFECT_CLASSES(X)                                                                                     \
    X(CGameEffectRetreatFrom)                                                                                          \
    X(CGameEffectEquipWeapon)
// clang-format on

#define QU_DECLARE_PLAIN_EFFECT(NAME)                                                                                  \
    class NAME : public CGameEffect {                                                                                  \
      public:                                                                                                          \
        using CGameEffect::CGameEffect;                                                                                \
        CGameEffect* Copy() override;                                                                                  \
    };
QU_PLAIN_EFFECT_CLASSES(QU_DECLARE_PLAIN_EFFECT)
#undef QU_DECLARE_PLAIN_EFFECT
