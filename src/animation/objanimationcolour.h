// The colour effects every animation puts on its cells: on one range of a cell's palette, or over
// the whole cell (type 0 a tint, any other type an effect on its resource palette), and taking
// them off again.
#pragma once

#include <cstdint>

#include "video/QuVidCell.h"

namespace animcolour {

constexpr uint32_t UNTINTED = 0xFFFFFF;

inline void ApplyToRange(CVidCell* cell, uint8_t type, uint16_t range, uint32_t rgb, uint8_t period) {
    cell->AddRangeAffect(type, range, rgb, period);
    if (type != 0) cell->SuppressTint(static_cast<int16_t>(range));
}

inline void ApplyToWhole(CVidCell* cell, uint8_t type, uint32_t rgb, uint8_t period) {
    if (type == 0) {
        cell->SetTintColor(rgb);
    } else {
        cell->AddResPaletteAffect(type, rgb, period);
        cell->SuppressTint(0);
    }
}

inline void ClearRange(CVidCell* cell, uint16_t range) {
    cell->DeleteRangeAffects(range);
    cell->UnsuppressTint(static_cast<int16_t>(range));
}

inline void ClearWhole(CVidCell* cell) {
    cell->SetTintColor(UNTINTED);
    cell->DeleteResPaletteAffect();
    for (int16_t bit = 0; bit < 8; ++bit)
        cell->UnsuppressTint(bit);
}

// One of the two above as the animation colours the cell: by range on a false-colour one (or
// where its layer takes ranges), over the whole cell otherwise.
inline void Apply(CVidCell* cell, bool byRange, uint8_t type, uint16_t range, uint32_t rgb, uint8_t period) {
    if (byRange)
        ApplyToRange(cell, type, range, rgb, period);
    else
        ApplyToWhole(cell, type, rgb, period);
}

inline void Clear(CVidCell* cell, bool byRange, uint16_t range) {
    if (byRange)
        ClearRange(cell, range);
    else
        ClearWhole(cell);
}

// The ranges a call on all of them walks on an animation that colours range by range: every one
// of the count body ranges of a false-colour animation, else range 0 alone (which reaches the
// whole cell).
template <class EachRange> void ForBodyRanges(bool falseColour, int count, EachRange each) {
    if (!falseColour) {
        each(uint8_t{0});
        return;
    }
    for (int range = 0; range < count; ++range)
        each(static_cast<uint8_t>(range));
}

} // namespace animcolour
