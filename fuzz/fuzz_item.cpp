// Reads arbitrary bytes as an item file through an item instance: the header accessors, the
// charges, every ability's effects, the usability text, the paper-doll kind, the item put on
// and taken off a creature in a slot, and a fuzzed name through the placeholder and shorthand
// resolution. Input: the slot (u8), the selected ability (u8), an 8-byte name, then the item
// file. No read may pass the bytes.
#include <cstdint>
#include <string>

#include "CreatureWorld.h"
#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "object/cgameobjectarray.h"

namespace {

volatile uint32_t g_sink;

void Sink(int64_t value) { g_sink = g_sink + static_cast<uint32_t>(value); }
constexpr int TYPE_ITEM = 1005;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::CreatureWorld();
    if (size > 1 << 16) return 0;
    CByteReader reader(data, size);
    const uint8_t slot = reader.U8();
    const uint8_t ability = reader.U8();
    const uint8_t* nameBytes = reader.Bytes(8);
    if (reader.Failed()) return 0;
    // A copy of exactly the file's bytes, so that any read past them is caught.
    const size_t rest = reader.Remaining();
    const uint8_t* fileBytes = reader.Bytes(rest);
    std::string bytes = fileBytes != nullptr ? std::string(reinterpret_cast<const char*>(fileBytes), rest) : "";
    CRes* res = dimmGetResObject(CResRef("FUZZITM"), TYPE_ITEM, true);
    dimmServiceFromMemory(res, bytes.data(), static_cast<int>(bytes.size()), false, true);

    auto* sprite = new CGameSprite();
    CGameObjectArray::Add(&sprite->m_id, sprite, 0);
    if (sprite->m_animation == nullptr) sprite->m_animation = new CGameAnimationType();
    sprite->AddToArea(area, CPoint(168, 126), 0, CGameObject::LIST_FRONT);
    {
        CItem item(CResRef("FUZZITM"), 3, 2, 1, 0, 0);
        Sink(item.GetItemType() + item.GetFlagsFile() + item.GetNotUsableBy() + item.GetNotUsableBy2() +
             item.GetWeight() + item.GetBaseValue() + item.GetDescription() + item.GetInventorySlotType() +
             item.GetAnimationType());
        const int count = item.GetAbilityCount();
        for (int n = -1; n <= count && n < 64; ++n) {
            Sink(item.GetUsageCount(n) + item.GetMaxUsageCount(n));
            for (int k = -1; k <= item.GetAbilityEffectCount(n) && k < 64; ++k) {
                CGameEffect* effect = item.GetAbilityEffect(n, k, sprite);
                if (effect != nullptr) Sink(effect->m_opcode + effect->m_school);
                delete effect;
            }
        }
        CString code;
        Sink(item.TranslateAnimationType(code, sprite) + code.GetLength());
        Sink(item.GetUsabilityText().GetLength());
        item.DecodeUseSound();
        sprite->m_equipment.m_selectedWeaponAbility = ability;
        item.Equip(*sprite, slot % 40, 0);
        item.Unequip(*sprite, slot % 40, 1, 0);
        item.SetUsageCount(ability % 4, static_cast<uint16_t>(slot << 8 | ability));
        const CItem copy(item);
        Sink(copy.GetUsageCount(0));
        char name[9] = {};
        for (int k = 0; k < 8; ++k)
            name[k] = static_cast<char>(nameBytes[k]);
        CItem resolved(CResRef(name), 1, 1, 1, ability, 0);
        Sink(resolved.m_useCount1 + resolved.GetResRef().IsValid());
    }
    sprite->RemoveFromArea();
    // What else the item's use left (spent or dropped items, messages) goes too.
    fuzzworld::Drain(area);
    dimmResetForTests();
    return 0;
}
