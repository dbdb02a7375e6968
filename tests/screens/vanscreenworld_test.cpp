#include "screens/vanscreenworld.h"

#include <gtest/gtest.h>

TEST(WorldScreen, TheMessageLogShowsNamedLinesAndKeepsOnlyTheNewest) {
    CScreenWorld world;
    world.DisplayText(CString(""), CString("Game saved."), -1, 0);
    world.DisplayText(CString("Aldric"), CString("Hello"), -1, 0);
    ASSERT_EQ(world.m_lMessageLog.GetCount(), 2);
    EXPECT_STREQ(world.m_lMessageLog.GetHead(), "Game saved.");
    EXPECT_STREQ(world.m_lMessageLog.GetTail(), "Aldric: Hello");

    for (int i = 0; i < CScreenWorld::MAX_MESSAGE_LINES; ++i)
        world.DisplayText(CString(""), CString("line"), -1, 0);
    EXPECT_EQ(world.m_lMessageLog.GetCount(), CScreenWorld::MAX_MESSAGE_LINES);
    EXPECT_STREQ(world.m_lMessageLog.GetHead(), "line");
}
