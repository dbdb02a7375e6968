// Reads arbitrary bytes as an effect file: either no effect or one whose record came from the
// bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "effect/cgameeffectfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<CGameEffect> effect(CGameEffectFile::ReadEffect(data, size));
    if ((effect != nullptr) != (size >= CGameEffectFile::HEADER_SIZE + sizeof(CGameEffectBase))) std::abort();
    int32_t opcode = 0;
    if (effect != nullptr) std::memcpy(&opcode, data + CGameEffectFile::HEADER_SIZE + 8, sizeof(opcode));
    if (effect != nullptr && effect->m_opcode != opcode) std::abort();
    return 0;
}
