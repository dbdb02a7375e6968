// Reads arbitrary bytes as an effect file through the effect-file handle: no effect, or one of
// its opcode's class whose record came from the bytes, which then copies itself and gives its
// item block. No read may pass the bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/Quorin.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuResGame.h"
#include "effect/cgameeffectfile.h"

namespace {

volatile uint32_t g_sink;

constexpr int TYPE_EFFECT = 1016;

class CFuzzQuorin : public CQuorin {
  public:
    CRes* AllocResObject(int type) override {
        if (type == TYPE_EFFECT) return new CResEffect();
        return CQuorin::AllocResObject(type);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CFuzzQuorin quorin;
    if (size > 1 << 16) return 0;
    // A copy of exactly size bytes, so that any read past them is caught.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    CRes* res = dimmGetResObject(CResRef("FUZZEFF"), TYPE_EFFECT, true);
    dimmServiceFromMemory(res, bytes.data(), static_cast<int>(bytes.size()), false, true);
    {
        CGameEffectFile file(CResRef("FUZZEFF"));
        std::unique_ptr<CGameEffect> effect(file.GetEffect());
        const bool whole = size >= CGameEffectFile::FILE_SIZE && std::memcmp(data, "EFF V2.0", 8) == 0;
        if (effect != nullptr && !whole) std::abort();
        if (effect != nullptr) {
            int32_t opcode = 0;
            std::memcpy(&opcode, data + CGameEffectFile::HEADER_SIZE + 8, sizeof opcode);
            if (effect->m_opcode != opcode || effect->m_firstApplication != 1) std::abort();
            std::unique_ptr<CGameEffect> copy(effect->Copy());
            std::unique_ptr<Item_effect_st> block(effect->GetItemEffect());
            uint32_t sum = block->m_bytes[0];
            if (copy != nullptr)
                sum += static_cast<uint32_t>(copy->m_param1) + static_cast<uint32_t>(copy->m_diceCount) +
                       static_cast<uint32_t>(copy->m_maxLevel);
            g_sink = g_sink + sum;
        }
    }
    dimmResetForTests();
    return 0;
}
