// Frames that draw what the window already shows: with skipping on, DrawFlip presents only a
// frame whose recording differs from the one presented last, and a skipped frame leaves the
// renderer as a drawn one would.
#include "video/drawgl.h"

#include "DrawFixture.h"

#include <SDL.h>

#include <vector>

namespace {

using drawtest::CDrawGLTest;
using drawtest::Pipeline;
using drawtest::SIZE;

using drawtest::BLACK;
using drawtest::GREEN;
using drawtest::RED;

class DrawGLSkipping : public CDrawGLTest {
  protected:
    void SetUp() override {
        CDrawGLTest::SetUp();
        if (HasFatalFailure()) return;
        Start(Pipeline::Fixed);
        DrawSkipUnchangedFrames(true);
    }
    void TearDown() override {
        DrawSkipUnchangedFrames(false);
        CDrawGLTest::TearDown();
    }

    // The same frame until one is skipped: the first flush after start-up leaves the state word
    // (mode, bound work surface) as every later frame starts with it, so the second frame
    // recorded can still differ from the first. Returns how many were presented.
    static int Settle(uint32_t color) {
        int presented = 0;
        while (presented < 5 && Frame(color))
            ++presented;
        return presented;
    }

    // A frame as the main loop makes it: a clear, two quads (the second in colour), a flip.
    // Returns whether the flip presented it.
    static bool Frame(uint32_t color, int x = 20) {
        DrawClear();
        FlatQuad(0, 0, 8, 8, RED);
        FlatQuad(x, 4, 8, 8, color);
        return Flip();
    }
    static bool Flip() {
        const int presented = DrawGetPresentedFrames_GL();
        const int skipped = DrawGetSkippedFrames_GL();
        DrawFlip();
        EXPECT_EQ(DrawGetPresentedFrames_GL() + DrawGetSkippedFrames_GL(), presented + skipped + 1);
        return DrawGetPresentedFrames_GL() == presented + 1;
    }
    // A rectangle of a work surface, as text is drawn, filled with value and drawn.
    static void SurfaceQuad(uint32_t value) {
        uint32_t* pixels = DrawLockSurface(4, 4, GL_NEAREST);
        ASSERT_NE(pixels, nullptr);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++)
                pixels[y * (DrawSurfacePitch() / 4) + x] = value;
        Quad(40, 40, 4, 4, 0xFFFFFFFFu, 0, 0, 4, 4);
    }
};

TEST_F(DrawGLSkipping, OnlyAFrameThatDiffersFromThePresentedOneIsPresented) {
    const int presented = Settle(GREEN);
    EXPECT_GE(presented, 1) << "nothing was presented yet";
    EXPECT_LE(presented, 2);
    const int drawCalls = DrawGetLastFrameDrawCalls_GL();
    ASSERT_GT(drawCalls, 0);
    EXPECT_FALSE(Frame(GREEN));
    EXPECT_EQ(DrawGetLastFrameDrawCalls_GL(), drawCalls) << "a skipped frame keeps the counts of the one it shows";
    int count = 0;
    DrawGetCommands_GL(count);
    EXPECT_EQ(count, 0) << "a skipped frame's recording is dropped as a flush drops it";

    EXPECT_TRUE(Frame(0xFF00FF01u)) << "one colour differs";
    EXPECT_FALSE(Frame(0xFF00FF01u));
    EXPECT_TRUE(Frame(0xFF00FF01u, 21)) << "one vertex moved";
    EXPECT_TRUE(Frame(GREEN)) << "back to an earlier frame: not the one shown now";
}

TEST_F(DrawGLSkipping, EachInputOfTheFlushPresentsTheFrameAgain) {
    struct CCase {
        const char* what;
        void (*change)();
    };
    const CCase cases[] = {
        {"a texture uploaded",
         [] {
             const int slot = DrawGenTexture(GL_NEAREST, false, WRAP_CLAMP, false);
             const uint32_t texel = GREEN;
             DrawBindTexture(slot);
             TexImage(1, 1, &texel, false);
         }},
        {"another scissor box", [] { DrawScissor(1, 2, 3, 4); }},
        {"another viewport", [] { DrawViewport(0, 0, SIZE - 1, SIZE); }},
        {"another projection", [] { DrawOrtho(0, SIZE, SIZE, 1, 0); }},
    };
    for (const CCase& change : cases) {
        ASSERT_LE(Settle(GREEN), 2) << change.what;
        change.change();
        EXPECT_TRUE(Frame(GREEN)) << change.what;
        EXPECT_LE(Settle(GREEN), 1) << change.what;
    }
}

TEST_F(DrawGLSkipping, WorkSurfacePixelsArePartOfTheFrame) {
    int presented = 0;
    for (bool drawn = true; drawn && presented < 5; presented += drawn ? 1 : 0) {
        DrawClear();
        SurfaceQuad(RED);
        drawn = Flip();
    }
    EXPECT_LE(presented, 2) << "the same glyph pixels are skipped";
    DrawClear();
    SurfaceQuad(GREEN);
    EXPECT_TRUE(Flip()) << "other pixels in the same rectangle";
    // The skipped frame emptied the surface: the next rectangle starts at its origin again.
    DrawClear();
    SurfaceQuad(GREEN);
    EXPECT_FALSE(Flip());
    DrawClear();
    SurfaceQuad(GREEN);
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_EQ(At(frame, 41, 41), GREEN) << "after skipped frames the surface draws as before";
}

TEST_F(DrawGLSkipping, AFlushBeforeTheFlipAndWindowEventsPresentTheNextFrames) {
    ASSERT_LE(Settle(GREEN), 2);
    // Read back mid-frame (a capture): that frame is drawn, and the one after has nothing to
    // be compared with.
    DrawClear();
    FlatQuad(0, 0, 8, 8, RED);
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_EQ(At(frame, 2, 2), RED);
    EXPECT_EQ(At(frame, 30, 30), BLACK);
    EXPECT_TRUE(Flip());
    EXPECT_TRUE(Frame(GREEN));
    EXPECT_FALSE(Frame(GREEN));

    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&event);
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    EXPECT_TRUE(Frame(GREEN)) << "an uncovered window shows the frame again";
    EXPECT_FALSE(Frame(GREEN));
}

TEST_F(DrawGLSkipping, OffEveryFrameIsPresented) {
    DrawSkipUnchangedFrames(false);
    EXPECT_TRUE(Frame(GREEN));
    EXPECT_TRUE(Frame(GREEN));
}

} // namespace
