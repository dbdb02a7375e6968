// CGameEffectFile: the handle of an effect file (resource type 1016, "EFF " "V2.0"), which holds
// one effect as its 264-byte record after the 8-byte signature and version, 272 bytes in all.
// Spells and effects apply effects stored this way by name. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/QuDataTypes.h"
#include "core/QuResGame.h"
#include "effect/cgameeffect.h"

class CGameEffectFile : public CResHelper<CResEffect, 1016> {
  public:
    // The signature and version in front of the record, and the whole file.
    static constexpr size_t HEADER_SIZE = 8;
    static constexpr size_t FILE_SIZE = HEADER_SIZE + sizeof(CGameEffectBase);

    // Binds the effect file of that name (never creating one); an empty or unknown name leaves
    // it unbound. The destructor gives the file back.
    explicit CGameEffectFile(const CResRef& name);

    // A new effect (the caller owns it) of the class of the file's opcode with the file's
    // record: its creation time as stored, the first-application mark 1, the three resources
    // upper-cased, the source resource as stored, both handles -1. Null when no file is bound,
    // when it cannot be loaded or its signature is not "EFF " "V2.0", when it is shorter than
    // FILE_SIZE (logged with the file's name) or when its opcode has no class. The file stays
    // loaded.
    CGameEffect* GetEffect();
    // The same from the bytes of a file whose signature was checked: null when they are too
    // short for the record or its opcode has no class.
    static CGameEffect* ReadEffect(const uint8_t* data, size_t size);
};
