// Reads arbitrary bytes as the animation description of one id of each built family (the first
// byte picks it), with the rest also served as the body files of the standard monster, through
// construction, sequences 0..20, facings 0..15, equips, colour calls over ranges 0..255 and the
// text Marshal writes read back as a description. No read may pass the bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CreatureWorld.h"
#include "animation/objanimation.h"
#include "animation/objanimationmonster.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"

namespace {

volatile uint32_t g_sink;

// One id of each family built so far: effect, standard monster, and the base of the others.
constexpr uint16_t IDS[] = {0x0100, 0x7F80, 0x7002, 0x7315, 0x6000};
constexpr uint16_t READ_BACK = 0x7F7F;

void Serve(const char* name, int type, std::string& bytes) {
    CRes* res = dimmGetResObject(CResRef(name), type, true);
    dimmServiceFromMemory(res, bytes.data(), static_cast<int>(bytes.size()), false, true);
}

void Exercise(uint16_t id, uint8_t salt) {
    CGameAnimationType* animation = CGameAnimationType::SetAnimationType(id, nullptr, salt);
    if (animation == nullptr) return;
    uint8_t colours[7] = {salt, 1, 2, 3, 4, 5, 6};
    for (int16_t sequence = 0; sequence <= 20; ++sequence) {
        animation->ChangeDirection(static_cast<int16_t>((sequence + salt) & 0xF));
        g_sink = g_sink + static_cast<uint32_t>(animation->SetSequence(sequence));
        animation->IncrementFrame();
        animation->ToEndOfSequence();
    }
    const uint16_t values[6] = {salt, 33, 33, 0, 1, 0};
    animation->EquipWeapon(CString("SW"), colours, salt, values);
    for (int range = 0; range < 256; range += 17) {
        animation->SetColorRange(range, salt);
        animation->SetColorEffect(static_cast<uint8_t>(range & 3), static_cast<uint8_t>(range), 0xFF, salt);
    }
    animation->ClearColorEffectsAll();
    uint8_t* text = nullptr;
    uint32_t length = 0;
    animation->Marshal(&text, &length);
    g_sink = g_sink + length + animation->GetEllipseRect().right;
    delete animation;
    std::string back(reinterpret_cast<const char*>(text), length);
    free(text);
    Serve("7f7f", 2050, back);
    delete CGameAnimationType::SetAnimationType(READ_BACK, nullptr, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::CreatureWorld();
    (void)area;
    if (size < 1 || size > 1 << 14) return 0;
    const uint16_t id = IDS[data[0] % (sizeof(IDS) / sizeof(IDS[0]))];
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    Serve(CGameAnimationType::DescriptionName(id), 2050, bytes);
    // The same bytes as the monster's pictures.
    for (const char* name : {"MWOLG1", "MWOLG2", "ARABG1", "ARABG2", "MWOLG11"})
        Serve(name, 1000, bytes);
    Exercise(id, data[0]);
    // The served resources go with the run.
    dimmResetForTests();
    return 0;
}
