// Reads arbitrary bytes as the animation description of one id of each built family (the first
// byte picks it), with the rest also served as the body, weapon and effect files and the
// replacement palettes, through construction, sequences 0..20, facings 0..15, frames stepped
// both ways, equips with weapon codes of any length, colour calls over ranges 0..255, the
// area's "FINALFIGHT" of any value, the rectangles and the drawing into a view that records
// its calls, and the text Marshal writes read back as a description. The paper dolls also take
// every equip with codes of any length, any armour character and any six values, and answer
// their sounds and pictures; the monsters of one file per action take weapons of any code and
// flags. No read may pass the bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CreatureWorld.h"
#include "animation/objanimation.h"
#include "animation/objanimationmonster.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/vantorix.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"

namespace {

volatile uint32_t g_sink;

// One id of each family built so far: effects, standard monsters (the orv, split files with
// palettes), paper-doll characters (each class group, a fallback row), the simple creatures (town
// and ambient static, ambient walkers and the flight-list bat, flyers), older paper dolls,
// burrowing monsters, layered monsters of both kinds, and the base of the others.
constexpr uint16_t IDS[] = {0x0100, 0x7F80, 0x7002, 0x7315, 0x6000, 0x7F3D, 0x7312, 0x0610, 0x0F01, 0x0A12, 0x0520,
                            0x5000, 0x5111, 0x5204, 0x5300, 0x5510, 0x5203, 0x4000, 0x4300, 0x4F10, 0xB000, 0xB300,
                            0xC000, 0xC500, 0xC710, 0xC800, 0xD000, 0xD400, 0xD500, 0x9000,
                            // The older paper dolls: built-in rows, the fallback, the sub-ranges 6-F.
                            0x5400, 0x5402, 0x6404, 0x6403, 0x54FF, 0x5600, 0x5FFF, 0x6600, 0x6F0F,
                            // The burrowing monsters: the built-in row and described ones.
                            0x3000, 0x3010, 0x3F55,
                            // The monsters drawn in pieces: quadrant, multi-piece (built-in, split,
                            // with palettes, described) and the newer multi-piece monsters.
                            0x1000, 0x1100, 0x10A5, 0x1200, 0x1203, 0x120C, 0x1400, 0x1FFF, 0x1300, 0x13A0,
                            // The layered monsters and the spell-casting ones: built-in rows and described.
                            0x8000, 0x8100, 0x8200, 0x8010, 0x8F55, 0x2000, 0x2100, 0x2200, 0x2300, 0x2010, 0x2FAA,
                            // The older monster layout, the large monsters, one file per action.
                            0x7001, 0x7943, 0x7D00, 0x7B06, 0x9100, 0xA000, 0xA100, 0xE500, 0xEB00, 0xE0F7, 0xE810};

// A view that draws nothing: every effect call is counted and succeeds.
class CCountingView : public CVantorix {
  public:
    bool FXPrep(CRect&, uint32_t flags, const CPoint&, const CPoint&) override { return Count(flags); }
    bool FXLock(CRect&, uint32_t flags) override { return Count(flags); }
    int FXRender(CVidCell* cell, int x, int y, uint32_t flags, int transparency) override {
        g_sink = g_sink + static_cast<uint32_t>(x + y + transparency) + (cell != nullptr ? cell->GetTintColor() : 0);
        return Count(flags);
    }
    int FXRenderClippingPolys(int x, int y, int z, const CPoint&, const CRect& rect, uint8_t, uint32_t flags) override {
        g_sink = g_sink + static_cast<uint32_t>(x + y + z + rect.Width());
        return Count(flags);
    }
    bool FXUnlock(uint32_t flags, const CRect*, const CPoint&) override { return Count(flags); }
    bool FXBltFrom(CRect& rect, int, int, int, int, uint32_t flags) override { return Count(flags + rect.Height()); }
    bool FXBltFromClipped(CRect&, int, int, int, int, uint32_t flags, CRect clip) override {
        return Count(flags + clip.Width());
    }

  private:
    static bool Count(uint32_t flags) {
        g_sink = g_sink + flags;
        return true;
    }
};

void Draw(CGameAnimationType* animation, uint8_t salt) {
    // Kept for the whole run: a view goes only with the resources it binds.
    static CCountingView* view = new CCountingView();
    // The view anywhere, of any size: the multi-piece monster culls its pieces by it.
    view->m_ptCurrentPosition = CPoint(salt * 11 - 1400, salt * 7 - 900);
    view->m_rectViewPort = CRect(0, 0, salt * 5, salt * 3);
    CRect rectFx;
    CPoint reference;
    animation->CalculateFxRect(rectFx, reference, -salt);
    CRect bounds;
    animation->CalculateGCBoundsRect(bounds, CPoint(300, 200), reference, -salt, rectFx.Width(), rectFx.Height());
    animation->Render(view, nullptr, rectFx, CPoint(300, 200), reference, static_cast<uint32_t>(salt) << 24 | 0x30000,
                      0xFF000000u | salt * 0x010101u, bounds, salt & 1, salt & 2, -(salt & 0x1F), salt, nullptr);
}
constexpr uint16_t READ_BACK = 0x7F7F;

void Serve(const char* name, int type, std::string& bytes) {
    CRes* res = dimmGetResObject(CResRef(name), type, true);
    dimmServiceFromMemory(res, bytes.data(), static_cast<int>(bytes.size()), false, true);
}

void Exercise(uint16_t id, uint8_t salt, const CString& code) {
    CGameAnimationType* animation = CGameAnimationType::SetAnimationType(id, nullptr, salt);
    if (animation == nullptr) return;
    uint8_t colours[7] = {salt, 1, 2, 3, 4, 5, 6};
    animation->m_bSpriteOutline = salt & 1;
    for (int16_t sequence = 0; sequence <= 20; ++sequence) {
        animation->ChangeDirection(static_cast<int16_t>((sequence + salt) & 0xF));
        g_sink = g_sink + static_cast<uint32_t>(animation->SetSequence(sequence));
        animation->IncrementFrame();
        Draw(animation, static_cast<uint8_t>(salt + sequence));
        animation->DecrementFrame();
        animation->DecrementFrame();
        animation->ToEndOfSequence();
        Draw(animation, static_cast<uint8_t>(salt ^ sequence));
    }
    const uint16_t values[6] = {salt, 33, 33, 0, 1, static_cast<uint16_t>(salt & 1)};
    animation->EquipWeapon(code, colours, salt, values);
    // The paper doll's equips: any armour character, any codes, any six values, both hands.
    animation->EquipArmor(static_cast<char>(salt), colours);
    animation->EquipHelmet(code, colours);
    animation->EquipShield(code, colours);
    for (uint32_t flags : {0x0u, 0x0400u, 0x0002u, 0x1080u}) {
        const uint16_t six[6] = {static_cast<uint16_t>(salt & 1),  static_cast<uint16_t>(salt & 2),
                                 static_cast<uint16_t>(salt & 4),  static_cast<uint16_t>(salt & 8),
                                 static_cast<uint16_t>(salt & 16), static_cast<uint16_t>(salt & 32)};
        animation->EquipWeapon(code, colours, flags | salt, six);
        g_sink = g_sink + static_cast<uint32_t>(animation->SetSequence(static_cast<int16_t>(salt % 18)));
        Draw(animation, static_cast<uint8_t>(salt + flags));
    }
    animation->EquipArmor('1', colours);
    animation->EquipWeapon(CString(), colours, 0x0400, values);
    char sound[CGameAnimationType::SOUND_NAME_SIZE] = {};
    g_sink = g_sink + static_cast<uint32_t>(strlen(animation->GetSndArmor(sound)));
    for (int16_t terrain = 0; terrain <= 20; ++terrain) {
        const char* walk = animation->GetSndWalk(sound, static_cast<int16_t>(terrain + (salt & 0x10)));
        g_sink = g_sink + (walk != nullptr ? static_cast<uint32_t>(strlen(walk)) : 0);
    }
    g_sink = g_sink + animation->GetListType() + (animation->IsInvulnerable() ? 1u : 0u) +
             (animation->DetectedByInfravision() ? 2u : 0u) + (animation->IsMirroring() ? 4u : 0u);
    for (uint8_t layer : {0, 5, 16, 32, 48, 64}) {
        CString picture;
        animation->GetAnimationResRef(picture, layer);
        g_sink = g_sink + static_cast<uint32_t>(picture.GetLength()) +
                 (animation->GetAnimationPalette(layer) != nullptr ? 1 : 0);
    }
    for (int16_t sequence : {0, 8, 10, 11, 5})
        g_sink = g_sink + static_cast<uint32_t>(animation->SetSequence(sequence));
    Draw(animation, salt);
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
    // Both mirror settings: east files or the west ones mirrored.
    CGameAnimationType::MIRROR_BAM = size > 1 ? data[1] & 1 : 0;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    Serve(CGameAnimationType::DescriptionName(id), 2050, bytes);
    // The same bytes as the monster's pictures.
    for (const char* name :
         {"MWOLG1", "MWOLG2", "ARABG1", "ARABG2", "MWOLG11", "MORVG1", "MORVG2", "MFIEG1", "MFIEG11", "MFIEG2",
          "MFIEG21", "SPCHUNKS", "SPSHADOW", "SPIceStm", "ISTORMA", "SPBLOOD", "STNKCLDD", "SPHORPUF", "Sphlysm2"})
        Serve(name, 1000, bytes);
    // And as the paper doll's body files, and its layers' of the code below.
    for (const char* name : {"CHMB1G1", "CHMB1G11", "CHMB1G19", "CHMB1CA", "CHMB1A1", "CHMB1A7", "CHMB1SA", "CHMF4G1",
                             "CDMW1G1", "CHFM1G1", "CHMT1G1", "CEMB1G1"})
        Serve(name, 1000, bytes);
    // And as the simple creatures' files, those of their rows and those a description names.
    for (const char* name : {"SNOMC", "MSPLG1", "ACOWG1", "ACOWG1E", "NBOYLG1", "NBOYLG1E", "ABATG1", "ABATG1E",
                             "NGRLHG1", "NGRLHG1E", "NFAMHG1", "AEAGG1", "ABIRG1", "G1", "G1E", "AG1", "AG1E"})
        Serve(name, 1000, bytes);
    // And as the older paper doll's body, shadow (with its mirrored east files) and layers.
    for (const char* name : {"UVSR1G1", "UVSR1W2", "UVSR1A1", "UVSR1CAE", "CSHDG1", "CSHDG1X", "CSHDW2E", "UDVK1G1",
                             "SSHDG1", "CMNK1G1", "CMNK1SA", "MAKHG1", "MAKHG2E", "MAKHDG1", "MAKHDG3E"})
        Serve(name, 1000, bytes);
    // And as the pieces of the monsters drawn in pieces, split or not, east or west.
    for (const char* name : {"MWYVG11", "MWYVG24", "MTANG11E", "MTANG31", "MDR12100", "MDR12103", "MDR15113",
                             "MDR14116", "MDEMG11", "MDEMG111", "MDEMG24", "MDEMG213", "G11", "G21", "21100"})
        Serve(name, 1000, bytes);
    // And as the older and large monsters' group files and the action files of one per action.
    for (const char* name : {"MOGNG1", "MOGNG1E", "MOGNG2", "MSLIG1", "MOGRG1", "MOGRG3E", "MWYVG1", "MWYVG2",
                             "MCARG3E", "MLizSc", "MLizA1", "MLizCaE", "MLizWkE", "MLizDe", "MSktA2"})
        Serve(name, 1000, bytes);
    // And as the replacement palettes, of any depth and colour count.
    for (const char* name : {"MFIEG1B", "MFIEG2B", "MDR1_GR1", "MDR1_GR2", "MDR1_GR5", "MSLI_OC", "MBER_BL"})
        Serve(name, 1, bytes);
    // The weapon code and the area's "FINALFIGHT" come from the bytes too.
    const size_t codeLength = size > 2 ? data[1] % 12 : 0;
    const CString code(std::string(reinterpret_cast<const char*>(data + 1), std::min(codeLength, size - 1)).c_str());
    CVanGame* game = Game();
    CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr;
    if (visible != nullptr && size > 5) {
        CVariable finalFight;
        finalFight.SetName("FINALFIGHT");
        finalFight.m_intValue = static_cast<int32_t>(data[2] | data[3] << 8 | data[4] << 16 | uint32_t(data[5]) << 24);
        visible->m_variables.AddKey(finalFight);
    }
    static std::string layerNames[8];
    for (int i = 0; i < 8; ++i) {
        static const char* const SLOTS[] = {"G1", "A1", "A7", "CA", "G1", "W2", "A2", "SAE"};
        layerNames[i] = std::string(i < 4 ? "WQL" : "WPM") + static_cast<const char*>(code) + SLOTS[i];
        if (layerNames[i].size() <= 8) Serve(layerNames[i].c_str(), 1000, bytes);
    }
    // And as the layered monsters' bodies and the weapon files of the code's first letter.
    static std::string weaponNames[8];
    for (int i = 0; i < 8; ++i) {
        static const char* const GROUPS[] = {"G1", "G2", "G1E", "G2E"};
        const std::string letter = code.IsEmpty() ? std::string("S") : std::string(1, code[0]);
        weaponNames[i] = std::string(i < 4 ? "MGNL" : "MGNL" + letter) + GROUPS[i % 4];
        Serve(weaponNames[i].c_str(), 1000, bytes);
    }
    // The weapon files of one per action: the prefix, the code's first character, the action.
    static std::string actionWeaponNames[4];
    if (!code.IsEmpty()) {
        static const char* const ACTIONS[4] = {"A1", "A1E", "Wk", "Sc"};
        for (int i = 0; i < 4; ++i) {
            actionWeaponNames[i] =
                std::string(i < 2 ? "MLiz" : "MSkt") + static_cast<const char*>(code)[0] + ACTIONS[i];
            Serve(actionWeaponNames[i].c_str(), 1000, bytes);
        }
    }
    // East facings from "E" files or mirrored, both tried.
    CGameAnimationType::MIRROR_BAM = static_cast<int32_t>(size & 1);
    Exercise(id, data[0], code);
    CGameAnimationType::MIRROR_BAM = 0;
    // The served resources go with the run.
    dimmResetForTests();
    return 0;
}
