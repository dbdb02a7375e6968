// Reads arbitrary bytes as both stored forms of an effect list, with and without a creature,
// writes what was read back in both forms and copies every effect; then hands the factory the
// bytes as blocks as they are (opcodes past the table, -1 at offset 32). Each list read as
// records is then run through the due check, a pass on a creature, the early expiry and the
// removal families, with ticks and filters taken from the bytes (opcode-177 wrappers name files
// that are not there). No read may pass the bytes, what is written must read back as many
// effects, and no operation may leave a walk position behind or grow the list.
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

uint32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
        value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

void Operate(CGameEffectList& list, CGameSprite* creature, const std::vector<uint8_t>& bytes) {
    const size_t before = static_cast<size_t>(Count(list));
    const uint32_t tick = Word(bytes, 0);
    g_sink = g_sink + static_cast<uint32_t>(list.CheckEffects(tick));
    g_sink = g_sink + static_cast<uint32_t>(list.HandleList(creature));
    list.FakeExpireCheck(creature, static_cast<int>(Word(bytes, 4)));
    const uint32_t filter = Word(bytes, 8);
    int removedAny = 0;
    const POSITION skip = list.GetHeadPosition();
    g_sink =
        g_sink + static_cast<uint32_t>(list.RemoveAllOfSchool(creature, filter & 0xFF, skip, filter >> 24, removedAny));
    g_sink = g_sink + static_cast<uint32_t>(list.RemoveOneOfSecondaryType(creature, (filter >> 8) & 0xFF, skip,
                                                                          static_cast<int>(filter), removedAny));
    list.RemoveAllOfType(creature, static_cast<int32_t>(filter & 0x1FF), nullptr, -1, CResRef(), filter & 1);
    g_sink = g_sink + static_cast<uint32_t>(list.RemoveOneOfType(creature, 177, skip, -1, CResRef()));
    list.RemoveAllEffects(creature, skip, static_cast<int>(filter & 2), static_cast<int>(filter & 4),
                          static_cast<unsigned char>(filter >> 16), static_cast<unsigned char>(filter >> 24));
    list.RemoveAllEffectsIgnoreMoreThenPermanent(creature, nullptr, 0, 1, static_cast<unsigned char>(filter),
                                                 static_cast<unsigned char>(filter >> 8));
    if (list.m_posNext != nullptr || list.m_posCurrent != nullptr) std::abort();
    if (static_cast<size_t>(Count(list)) > before) std::abort();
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
            if (full != 0) Operate(list, creature, bytes);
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
