// Millisecond tick counts (SDL_GetTicks and the clocks that stand in for it) are 32 bits wide
// and wrap about every 49.7 days. A plain comparison of two of them is wrong on one side of the
// wrap: a deadline computed just before it lies "before" every count just after it. Spans and
// deadlines are compared through these, which read right across the wrap for any span shorter
// than 2^31 ms (24.8 days).
#pragma once

#include <cstdint>

// The milliseconds from `since` to `now`, `since` being the earlier: right across the wrap for
// spans up to 49.7 days. Compare it with the span (`quTicksElapsed(now, began) >= limit`).
constexpr uint32_t quTicksElapsed(uint32_t now, uint32_t since) { return now - since; }

// Whether `now` is at or past `deadline`; the two must lie within 2^31 ms of each other.
constexpr bool quTicksReached(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) >= 0; }

// Whether `a` comes before `b`; the two must lie within 2^31 ms of each other.
constexpr bool quTicksBefore(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }
