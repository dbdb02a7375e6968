/*
 * Checks that invalidating the loading screen zeroes its redraw count, when repeated and whether
 * or not the progress bar is shown, and leaves its fonts, background and controls without a
 * resource.
 */
#include "app/ccachestatus.h"

#include <gtest/gtest.h>

#include "app/ckorvanquorin.h"

TEST(LoadingScreen, InvalidatingAsksForAFullRedrawAndBindsNothing) {
    CKorvanQuorin game;
    CCacheStatus& status = game.m_cCacheStatus;
    EXPECT_EQ(status.m_nRedrawCount, 0u);

    for (int loading = 0; loading < 2; ++loading) {
        game.m_cProgressBar.m_bShown = static_cast<uint8_t>(loading);
        // A nonzero start makes the reset visible, since the count begins at 0.
        status.m_nRedrawCount = 7;
        status.InvalidateScreen();
        status.InvalidateScreen();
        EXPECT_EQ(status.m_nRedrawCount, 0u);
    }
    for (const CVidFont* font : {&status.m_fontCaption, &status.m_fontProgress, &status.m_fontHint})
        EXPECT_FALSE(font->GetResRef().IsValid());
    EXPECT_FALSE(status.m_mosBackground.GetResRef().IsValid());
    EXPECT_FALSE(status.m_vcProgressBar.GetResRef().IsValid());
    EXPECT_FALSE(status.m_vcSpinner.GetResRef().IsValid());
}
