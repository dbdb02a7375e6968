// Reads arbitrary bytes as both stored forms of an effect list, with and without a creature,
// writes what was read back in both forms and copies every effect; then hands the factory the
// bytes as blocks as they are (opcodes past the table, -1 at offset 32). No read may pass the
// bytes, and what is written must read back as many effects.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "creature/objcreature.h"
#include "effect/cgameeffectlist.h"

namespace {

volatile uint32_t g_sink;

int Count(const CGameEffectList& list) { return list.GetCount(); }

void RoundTrip(const CGameEffectList& list) {
    for (unsigned char full : {uint8_t{1}, uint8_t{0}}) {
        uint8_t* bytes = nullptr;
        const int size = list.Marshal(&bytes, full, 0, 0);
        CGameEffectList back;
        back.Unmarshal(bytes, static_cast<unsigned int>(size), nullptr, full);
        delete[] bytes;
        // Every effect read has a class, and a class's own opcode survives either form.
        if (Count(back) != Count(list)) std::abort();
    }
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        std::unique_ptr<CGameEffect> copy(list.GetNext(pos)->Copy());
        if (copy != nullptr) g_sink = g_sink + static_cast<uint32_t>(copy->m_opcode);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    // Exactly size bytes on the heap, so that any read past them is caught.
    std::vector<uint8_t> bytes(data, data + size);
    static CGameSprite* creature = new CGameSprite();
    for (unsigned char full : {uint8_t{1}, uint8_t{0}}) {
        for (CGameSprite* owner : {static_cast<CGameSprite*>(nullptr), creature}) {
            CGameEffectList list;
            list.Unmarshal(bytes.data(), static_cast<unsigned int>(bytes.size()), owner, full);
            const size_t entry = full != 0 ? CGameEffectList::RECORD_SIZE : CGameEffectList::ITEM_EFFECT_SIZE;
            if (static_cast<size_t>(Count(list)) > size / entry) std::abort();
            RoundTrip(list);
        }
    }
    for (size_t at = 0; at + sizeof(Item_effect_st) <= size; at += sizeof(Item_effect_st)) {
        Item_effect_st block;
        std::memcpy(block.m_bytes, bytes.data() + at, sizeof block.m_bytes);
        std::unique_ptr<CGameEffect> effect(CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
        int32_t word32 = 0;
        std::memcpy(&word32, block.m_bytes + CGameEffect::ITEM_EFFECT_DICE_SIZE, sizeof word32);
        if (word32 == -1) std::abort();
        const uint16_t opcode = static_cast<uint16_t>(block.m_bytes[0] | (block.m_bytes[1] << 8));
        if (effect != nullptr && opcode > CGameEffect::LAST_OPCODE) std::abort();
        if (effect != nullptr) g_sink = g_sink + static_cast<uint32_t>(effect->m_param1);
    }
    return 0;
}
