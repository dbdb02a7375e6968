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
};
