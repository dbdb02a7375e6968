// Tick counts compared across the wrap of the 32-bit millisecond clock: a span that began just
// before the wrap and a deadline that lies just after it read as the time says, not as the
// numbers' order says.
#include <gtest/gtest.h>

#include "core/QuTicks.h"

TEST(Ticks, SpansAndDeadlinesReadRightAcrossTheWrap) {
    constexpr uint32_t END = 0xFFFFFFFFu;
    const struct {
        uint32_t now, other;
        uint32_t elapsed;
        bool reached, before;
    } cases[] = {
        // now, since or deadline: the time from it, whether now is at or past it, whether now lies before it
        {1000, 400, 600, true, false},
        {400, 1000, END - 599, false, true},
        {5, END - 4, 10, true, false},      // began 10 ms ago, before the wrap
        {END - 4, 5, END - 9, false, true}, // a deadline 10 ms ahead, after the wrap
        {7, 7, 0, true, false},
        {0x80000000u, 1, 0x7FFFFFFFu, true, false}, // the furthest a deadline may lie behind
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.now << " " << c.other);
        EXPECT_EQ(quTicksElapsed(c.now, c.other), c.elapsed);
        EXPECT_EQ(quTicksReached(c.now, c.other), c.reached);
        EXPECT_EQ(quTicksBefore(c.now, c.other), c.before);
    }
}
