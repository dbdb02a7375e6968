// Reads arbitrary bytes as the [sounds] section of an animation description (the first byte
// chooses whether the rest is the section or a 2DA sound table), then picks and plays every list
// at frames -1..20 on a creature. No read may pass the bytes.
#include <cstdint>
#include <string>

#include "CreatureWorld.h"
#include "animation/objanimation.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "creature/objcreature.h"
#include "object/cgameobjectarray.h"

namespace {

volatile uint32_t g_sink;

void Serve(const char* name, int type, std::string& bytes) {
    CRes* res = dimmGetResObject(CResRef(name), type, true);
    dimmServiceFromMemory(res, bytes.data(), static_cast<int>(bytes.size()), false, true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::CreatureWorld();
    if (size < 1 || size > 1 << 14) return 0;
    const bool table = (data[0] & 1) != 0;
    std::string description = table ? "[general]\nsound_ref=FUZZSND\n" : "[general]\n[sounds]\n";
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!table) description += bytes;
    Serve("6123", 2050, description);
    Serve("FUZZSND", 1012, bytes);
    static CGameSprite* sprite = [] {
        auto* made = new CGameSprite();
        CGameObjectArray::Add(&made->m_id, made, 0);
        made->AddToArea(area, CPoint(168, 126), 0, CGameObject::LIST_FRONT);
        return made;
    }();
    CGameAnimationType* animation = CGameAnimationType::SetAnimationType(0x6123, nullptr, 0);
    for (int16_t list = -1; list <= 20; ++list) {
        animation->PickSound(list);
        sprite->m_bSelectionSoundRequest = 1;
        animation->PlaySound(list, sprite);
        if (list >= 0 && list < CGameAnimationType::NUM_SEQUENCE_SOUNDS)
            g_sink = g_sink + static_cast<uint32_t>(animation->m_sequenceSounds[list].GetCount());
    }
    delete animation;
    // The served resources go with the run.
    dimmResetForTests();
    return 0;
}
