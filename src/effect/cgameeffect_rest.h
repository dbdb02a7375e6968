// The rest effect (opcode 316): the creature rests at once, as the REST action does, its spells
// made ready again. The factory (CGameEffect::DecodeEffect) makes the class for its opcode. Main
// thread only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

class CGameEffectRest : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 316;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    // The creature's rest with its spells (nothing without a creature). Done; 1.
    int ApplyEffect(CGameSprite* creature) override;
};
