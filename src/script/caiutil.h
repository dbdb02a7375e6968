// CAIUtil: small measures the script actions and triggers share.
#pragma once

#include "core/base.h"

class CAIUtil {
  public:
    // The larger of the horizontal and the vertical distance between two points (search-map
    // cells when the points are cells).
    static int CountSquares(const CPoint& a, const CPoint& b);
};
