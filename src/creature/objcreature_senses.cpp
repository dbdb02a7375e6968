// What a creature makes out around itself: how dark its spot is, against which its hiding is
// judged, and how likely it notices a secret door.
#include <cstdint>

#include "app/Quorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "video/QuVideo.h"

namespace {

// The luminance 0..100 of a colour (red in the low byte).
uint32_t Luminance(uint32_t colour) {
    const uint32_t red = colour & 0xFF;
    const uint32_t green = (colour >> 8) & 0xFF;
    const uint32_t blue = (colour >> 16) & 0xFF;
    return ((red * 299 + green * 587 + blue * 114) / 2) / 1275;
}

uint32_t Modulate(uint32_t colour, uint32_t tint) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= ((((colour >> shift) & 0xFF) * ((tint >> shift) & 0xFF)) / 255) << shift;
    return out;
}

// The area type bit of areas lit by the time of day.
constexpr uint16_t AREA_DAYNIGHT = 0x02;

} // namespace

int8_t CGameSprite::InDark() {
    if (m_pArea == nullptr) return 0;
    const uint8_t list = GetVertListType();
    CPoint spot = m_pos;
    spot.y += m_pArea->GetHeightOffset(m_pos, list) + m_posZ;
    uint32_t colour = m_pArea->GetTintColor(spot, list);
    if ((m_pArea->m_cVantorix.m_areaType & AREA_DAYNIGHT) != 0 && g_pQuorin != nullptr &&
        g_pQuorin->GetVidMode() != nullptr)
        colour = Modulate(colour, g_pQuorin->GetVidMode()->GetGlobalTintColor());
    const int32_t night = static_cast<int32_t>(Luminance(CVantorix::RGB_NIGHT_COLOR));
    const int32_t light = static_cast<int32_t>(Luminance(colour));
    const auto relative = static_cast<int8_t>((light - night) * 100 / (100 - night));
    return static_cast<int8_t>(relative >> 1);
}

int CGameSprite::GetSecretDoorDetection() const {
    if (m_nModalState == MODAL_FIND_TRAPS) return 100;
    // Columns: elf, dwarf, halfling, any other race.
    static constexpr int WARRIORS[] = {30, 20, 15, 10};
    static constexpr int ROGUES[] = {35, 25, 20, 15};
    static constexpr int OTHERS[] = {25, 15, 10, 5};
    const uint8_t classId = m_typeAI.m_class;
    const int* row = OTHERS;
    switch (classId) {
    case 2: case 3: case 6: case 7: case 8: case 11: case 12: case 14: case 16: case 17: case 18: case 21:
        row = WARRIORS;
        break;
    case 4: case 5: case 9: case 10: case 13: case 15: case 20:
        row = ROGUES;
        break;
    default:
        break;
    }
    switch (m_typeAI.m_race) {
    case CAIObjectType::R_ELF:
        return row[0];
    case CAIObjectType::R_DWARF:
        return row[1];
    case CAIObjectType::R_HALFLING:
        return row[2];
    default:
        return row[3];
    }
}
