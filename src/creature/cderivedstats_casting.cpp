// The casting levels of a statistics block: the level of the class part that casts, raised by
// the casting-level bonuses effects give.
#include "app/Quorin.h"
#include "creature/cderivedstats.h"

namespace {

// The level byte plus the low byte of the bonus, in 8 bits.
uint8_t WithBonus(int32_t level, int32_t bonus) {
    return static_cast<uint8_t>(static_cast<uint8_t>(level) + static_cast<uint8_t>(bonus));
}

} // namespace

uint8_t CDerivedStats::GetWizardLevelCast(unsigned char classId) const {
    const int32_t bonus = GetAtOffset(OFFSET_CASTINGLEVELBONUSMAGE);
    switch (classId) {
    case 2: case 3: case 4: case 6: case 8: case 9: case 11: case 12: case 15: case 16: case 18: case 20: case 21:
        return 1;
    case 7: case 10: case 14: case 17:
        return WithBonus(GetAtOffset(OFFSET_LEVEL2), bonus);
    default:
        return WithBonus(GetAtOffset(OFFSET_LEVEL1), bonus);
    }
}

uint8_t CDerivedStats::GetPriestLevelCast(unsigned char classId) const {
    const int32_t bonus = GetAtOffset(OFFSET_CASTINGLEVELBONUSCLERIC);
    const auto reduced = [&](int32_t below) {
        const int32_t full = GetAtOffset(OFFSET_LEVEL1) + bonus - (CQuorin::ENGINE_MODE == 2 ? 0 : below);
        return static_cast<uint8_t>(full < 1 ? 1 : full);
    };
    switch (classId) {
    case 1: case 2: case 4: case 5: case 7: case 9: case 10: case 13: case 19: case 20:
        return 1;
    case 8: case 16:
        return WithBonus(GetAtOffset(OFFSET_LEVEL2), bonus);
    case 17:
        return WithBonus(GetAtOffset(OFFSET_LEVEL3), bonus);
    case 12:
        return reduced(7);
    case 6:
        return reduced(8);
    default:
        return WithBonus(GetAtOffset(OFFSET_LEVEL1), bonus);
    }
}
