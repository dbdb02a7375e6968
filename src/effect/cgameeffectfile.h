// CGameEffectFile: an effect file (resource type 1016, "EFF " "V2.0"), which holds one effect as
// its 264-byte record after the 8-byte signature and version. Spells and effects apply effects
// stored this way by name. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/QuDataTypes.h"
#include "core/QuResGame.h"
#include "effect/cgameeffect.h"

class CGameEffectFile : public CResHelper<CResEffect, 1016> {
  public:
    // The signature and version in front of the record.
    static constexpr size_t HEADER_SIZE = 8;

    // Binds the effect file of that name; an unknown name leaves it unbound.
    explicit CGameEffectFile(const CResRef& name);

    // A new effect (the caller owns it) with the file's record; both handles -1. Null when the
    // file is missing or too short for its record.
    CGameEffect* GetEffect();
    // The same from the bytes of a file: null when they are too short.
    static CGameEffect* ReadEffect(const uint8_t* data, size_t size);
};
