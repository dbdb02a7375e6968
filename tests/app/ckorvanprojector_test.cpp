#include "app/ckorvanprojector.h"

#include <gtest/gtest.h>

#include "app/Quorin.h"

TEST(MovieEngine, TakesClicksSpaceAndEscapeToEndAMovie) {
    CQuorin app;
    app.m_nKeyRepeatDelay = 6;
    CKorvanProjector projector;

    ASSERT_EQ(projector.GetNumVirtualKeys(), 2);
    CKeyInfo* keys = projector.GetVirtualKeys();
    EXPECT_EQ(keys[0].m_nKey, SDLK_SPACE);
    EXPECT_EQ(keys[1].m_nKey, SDLK_ESCAPE);
    EXPECT_EQ(keys[0].m_nRepeatDelay, 6) << "the key table takes the application's repeat defaults";
    EXPECT_NE(projector.GetVirtualKeysFlags(), nullptr);

    EXPECT_NE(projector.CheckMouseLButton(), 0);
    EXPECT_EQ(projector.m_bEndRequested, 0);
    projector.OnLButtonUp(CPoint(10, 10));
    EXPECT_EQ(projector.m_bEndRequested, 1);
    EXPECT_EQ(projector.StopMusic(), 1);
}

TEST(MovieEngine, QueuedMoviesAreCopiesOwnedByTheEngine) {
    CKorvanProjector projector;
    CResRef name("INTRO");
    projector.PlayMovieNext(name);
    name = "OTHER";
    projector.PlayMovieNext(name);

    ASSERT_EQ(projector.m_lMovieQueue.GetCount(), 2);
    EXPECT_EQ(*projector.m_lMovieQueue.GetHead(), CResRef("INTRO"));
    EXPECT_EQ(*projector.m_lMovieQueue.GetTail(), CResRef("OTHER"));
}
