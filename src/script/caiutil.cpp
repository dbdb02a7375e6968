#include "script/caiutil.h"

#include <cstdint>
#include <cstdlib>

int CAIUtil::CountSquares(const CPoint& a, const CPoint& b) {
    const int64_t dx = llabs(static_cast<int64_t>(a.x) - b.x);
    const int64_t dy = llabs(static_cast<int64_t>(a.y) - b.y);
    const int64_t larger = dx > dy ? dx : dy;
    return larger > INT32_MAX ? INT32_MAX : static_cast<int>(larger);
}
