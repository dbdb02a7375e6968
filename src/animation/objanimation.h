// The animation type base of creatures and other animated objects. For now it holds the
// class-wide switch that the program options set at start-up; the animation types
// themselves arrive with the animation framework. Main thread only.
#pragma once

#include <cstdint>

class CGameAnimationType {
  public:
    // Non-zero: directions that have no frames of their own are drawn from the mirrored
    // frames of the opposite side ("Program Options"/"Sprite Mirror"). 0 at start.
    static int32_t MIRROR_BAM;

    // The personal space of a creature of this animation: its footprint on the search map, in
    // search-map squares. The animation types set their own; 3 until one does.
    uint8_t GetPersonalSpace() const { return m_personalSpace; }
    uint8_t m_personalSpace = 3;
};
