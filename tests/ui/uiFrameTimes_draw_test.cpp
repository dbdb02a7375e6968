// The frame-time graph a menu item draws, read back from the renderer's test window: the frame's
// budget, the mark at the last frame's total time and the bars of its parts, a pixel a
// millisecond up from the screen's bottom.
#include <gtest/gtest.h>

#include <vector>

#include "MenuDrawFixture.h"
#include "ui/ui.h"

namespace {

using imagedraw::Near;

class FrameTimesDrawing : public menudraw::CMenuDrawTest {};

TEST_F(FrameTimesDrawing, AFrameTimesItemDrawsTheBudgetTheTotalAndThePartsOfTheLastFrame) {
    ASSERT_TRUE(Load("menu { name 'TIMES' label { area 40 0 8 8 frameTimes } }"));
    uiPush("TIMES");
    m_application.m_nFrameTime = 20;
    m_application.m_nGameTime = 10;
    m_application.m_nRenderTime = 6;
    m_application.m_nPathTime = 4;
    const uint32_t rate = CQuorin::TIMER_UPDATES_PER_SECOND;
    CQuorin::TIMER_UPDATES_PER_SECOND = 30; // a budget of 33 ms
    const std::vector<uint32_t> frame = Frame();
    CQuorin::TIMER_UPDATES_PER_SECOND = rate;
    const int bottom = drawtest::SIZE;
    struct Pixel {
        const char* what;
        int x, y;
        uint32_t colour; // as read back, 0xAABBGGRR
    } const pixels[] = {
        {"the budget's left edge", 0, bottom - 25, 0xFF00FFFFu},
        {"the budget's top", 17, bottom - 33, 0xFF00FFFFu},
        {"above the budget", 17, bottom - 35, 0xFF000000u},
        {"the total's mark", 17, bottom - 20, 0xFFFF00FFu},
        {"the game logic's bar", 4, bottom - 5, 0xFF0000FFu},
        {"the game logic's top", 7, bottom - 10, 0xFF0000FFu},
        {"above the game logic", 7, bottom - 12, 0xFF000000u},
        {"the drawing's bar", 14, bottom - 3, 0xFF00FF00u},
        {"the path search's bar", 24, bottom - 2, 0xFFFF0000u},
        {"inside the path search's bar", 27, bottom - 2, 0xFF000000u},
    };
    for (const Pixel& p : pixels)
        EXPECT_TRUE(Near(At(frame, p.x, p.y), p.colour)) << p.what << std::hex << " reads " << At(frame, p.x, p.y);
}

} // namespace
