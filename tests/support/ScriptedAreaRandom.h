// A draw source for the area's random numbers that a test scripts: the values in order, then the
// last one again (0 with none). Script installs it as CGameArea::RANDOM; tests put nullptr back.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "area/cgamearea.h"

namespace areatest {

inline std::vector<int> g_draws;
inline size_t g_next = 0;

inline int Scripted() {
    if (g_draws.empty()) return 0;
    const int value = g_draws[g_next < g_draws.size() ? g_next : g_draws.size() - 1];
    ++g_next;
    return value;
}

inline void Script(std::vector<int> draws) {
    g_draws = std::move(draws);
    g_next = 0;
    CGameArea::RANDOM = Scripted;
}

} // namespace areatest
