// The drawing interface: renderer selection, the state word its setters record, the state
// stack, colours and the size transforms.
#include "video/draw.h"

#include "DrawFixture.h"
#include "LogCapture.h"

namespace {

using drawtest::CDrawGLTest;
using drawtest::Pipeline;

class DrawInterface : public CDrawGLTest {
  protected:
    void SetUp() override {
        CDrawGLTest::SetUp();
        if (HasFatalFailure()) return;
        Start(Pipeline::Fixed);
    }
};

TEST_F(DrawInterface, OnlyTheOpenGLRendererCanBeSelected) {
    DrawSetRenderer(static_cast<RendererType>(1));
    EXPECT_EQ(DrawGetRenderer(), RENDERER_OPENGL);
    EXPECT_EQ(g_drawBackend, RENDERER_OPENGL);
    DrawSetRenderer(RENDERER_OPENGL);
    EXPECT_EQ(DrawGetRenderer(), RENDERER_OPENGL);
}

TEST_F(DrawInterface, ColorReturnsThePreviousColourAndAlphaReplacesOnlyTheTopByte) {
    DrawColor(0x11223344u);
    EXPECT_EQ(DrawColor(0xFF0000FFu), 0x11223344u);
    DrawAlpha(0x80123456u);
    EXPECT_EQ(DrawColor(0), 0x800000FFu) << "red, green and blue kept, alpha 0x80";
}

TEST_F(DrawInterface, SettersRecordTheirFieldsOfTheStateWord) {
    struct Case {
        const char* label;
        void (*apply)();
        uint32_t expected;
    };
    const Case cases[] = {
        {"mode", [] { DrawBegin(DRAW_TRIANGLE_STRIP); }, 3u << 4},
        {"blend factors", [] { DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA); }, (6u << 9) | (7u << 13)},
        {"blend factors keep 4 bits", [] { DrawBlendFunc(static_cast<DrawBlend>(0x13), BLEND_ONE); },
         (3u << 9) | (1u << 13)},
        {"blending on", [] { DrawEnable(GL_BLEND); }, 1u << 8},
        {"scissor on", [] { DrawEnable(GL_SCISSOR_TEST); }, 1u << 20},
        {"texture slot keeps 9 bits", [] { DrawBindTexture(0x3FF); }, 511u << 21},
        {"enabling texturing changes nothing", [] { DrawEnable(GL_TEXTURE_2D); }, 0},
        {"another capability is ignored", [] { DrawEnable(GL_DEPTH_TEST); }, 0},
        {"projection slot", [] { DrawOrtho(0, 10, 10, 0, 2); }, 2u << 6},
        {"blending off again",
         [] {
             DrawEnable(GL_BLEND);
             DrawDisable(GL_BLEND);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DrawBindTexture(0);
        DrawOrtho(0, 10, 10, 0, 0);
        DrawDisable(GL_BLEND);
        DrawDisable(GL_SCISSOR_TEST);
        DrawBlendFunc(BLEND_ZERO, BLEND_ZERO);
        DrawBegin(DRAW_POINTS);
        DrawColorTone(TONE_NONE);
        ASSERT_EQ(DrawGetState_GL(), 0u);
        c.apply();
        EXPECT_EQ(DrawGetState_GL(), c.expected);
    }
}

TEST_F(DrawInterface, ColorToneSelectsProgramAndToneVector) {
    struct Case {
        unsigned tone;
        unsigned previousTone;
        uint32_t program;
        uint32_t vector;
    };
    const Case cases[] = {
        {TONE_NONE, TONE_SEPIA, 0, 0},
        {TONE_GREYSCALE, TONE_NONE, 1, 1},
        {TONE_SEPIA, TONE_NONE, 1, 2},
        {TONE_YUV, TONE_NONE, 3, 3},
        {TONE_YUV_GREYSCALE, TONE_NONE, 4, 1},
        {TONE_SPRITE, TONE_NONE, 5, 5},
        {TONE_FONT, TONE_NONE, 6, 6},
        {TONE_SELECT, TONE_NONE, 7, 7},
        {TONE_SEAM, TONE_GREYSCALE, 8, 1},
        {TONE_SEAM, TONE_SEPIA, 8, 2},
        {TONE_SEAM, TONE_FONT, 8, 0},
        {TONE_SEAM, TONE_YUV_GREYSCALE, 8, 1},
        {9, TONE_NONE, 1, 1},
        {15, TONE_NONE, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tone " << c.tone << " after " << c.previousTone);
        DrawColorTone(static_cast<DrawTone>(c.previousTone));
        DrawColorTone(static_cast<DrawTone>(c.tone));
        const uint32_t state = DrawGetState_GL();
        EXPECT_EQ(state & 0xFu, c.program);
        EXPECT_EQ((state >> 17) & 7u, c.vector);
    }
}

TEST_F(DrawInterface, PopStateRestoresTheWholeWordPushed) {
    DrawBindTexture(77);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE);
    DrawColorTone(TONE_SEPIA);
    DrawBegin(DRAW_LINES);
    DrawOrtho(0, 10, 10, 0, 2);
    DrawEnable(GL_SCISSOR_TEST);
    const uint32_t pushed = DrawGetState_GL();
    DrawPushState();
    DrawBindTexture(3);
    DrawDisable(GL_BLEND);
    DrawBlendFunc(BLEND_ZERO, BLEND_ZERO);
    DrawColorTone(TONE_NONE);
    DrawBegin(DRAW_POINTS);
    DrawOrtho(0, 10, 10, 0, 0);
    DrawDisable(GL_SCISSOR_TEST);
    ASSERT_NE(DrawGetState_GL(), pushed);
    DrawPopState();
    EXPECT_EQ(DrawGetState_GL(), pushed);
}

TEST_F(DrawInterface, PushesBeyondTheStackStoreNothingAndTheirPopsKeepTheState) {
    CLogCapture log;
    for (int level = 1; level <= 6; level++) {
        DrawBindTexture(level);
        DrawPushState();
    }
    EXPECT_EQ(DrawGetStateDepth_GL(), 6);
    EXPECT_TRUE(log.HasPart("draw state stack is full"));
    DrawBindTexture(100);
    // Levels 6 and 5 were refused: their pops leave the state alone.
    DrawPopState();
    DrawPopState();
    EXPECT_EQ(DrawGetState_GL() >> 21, 100u);
    // Levels 4 to 1 pair with their pops again.
    for (int level = 4; level >= 1; level--) {
        DrawPopState();
        EXPECT_EQ(DrawGetState_GL() >> 21, static_cast<uint32_t>(level));
    }
    EXPECT_EQ(DrawGetStateDepth_GL(), 0);
    DrawPopState();
    EXPECT_EQ(DrawGetStateDepth_GL(), 0) << "a pop of an empty stack does nothing";
    EXPECT_EQ(DrawGetState_GL() >> 21, 1u);
}

TEST_F(DrawInterface, SizeTransformsScaleBetweenVirtualScreenAndViewport) {
    DrawSetScreenMetrics(1024, 768, 1366, 700);
    SDL_Rect out;
    DrawTransformToScreen(SDL_Rect{3, 5, 1024, 768}, out);
    // Multiply first, then divide, truncating: 3 * 1366 / 1024 = 4, 5 * 700 / 768 = 4.
    EXPECT_EQ(out.x, 4);
    EXPECT_EQ(out.y, 4);
    EXPECT_EQ(out.w, 1366);
    EXPECT_EQ(out.h, 700);
    EXPECT_FLOAT_EQ(DrawTransformToScreenW(512.0f), 683.0f);
    EXPECT_FLOAT_EQ(DrawTransformToScreenH(384.0f), 350.0f);
    EXPECT_FLOAT_EQ(DrawTransformFromScreenW(683.0f), 512.0f);
    EXPECT_FLOAT_EQ(DrawTransformFromScreenH(350.0f), 384.0f);

    DrawSetScreenMetrics(0, 768, 1366, 700);
    EXPECT_FLOAT_EQ(DrawTransformToScreenW(512.0f), 683.0f) << "a size of 0 is ignored";
}

TEST_F(DrawInterface, DrawablePixelSectionRecordsTheScreenToZoomedFactors) {
    DrawSetScreenMetrics(640, 480, 1280, 1440);
    EXPECT_FLOAT_EQ(XScreenToZoomed(10.0f), 10.0f) << "1 outside the section";
    DrawOrtho11Begin();
    EXPECT_EQ((DrawGetState_GL() >> 6) & 3u, 3u);
    EXPECT_FLOAT_EQ(XScreenToZoomed(10.0f), 20.0f);
    EXPECT_FLOAT_EQ(YScreenToZoomed(10.0f), 30.0f);
    DrawOrtho11End();
    EXPECT_EQ((DrawGetState_GL() >> 6) & 3u, 0u);
    EXPECT_FLOAT_EQ(YScreenToZoomed(10.0f), 10.0f);

    DrawBeginScaled(0, 0, 100, 100, 0, 0, 200, 50);
    EXPECT_EQ(DrawGetState_GL() & ((3u << 6) | (1u << 20)), (1u << 6) | (1u << 20)) << "slot 1 and scissor";
    DrawOrtho11Begin();
    EXPECT_FLOAT_EQ(XScreenToZoomed(10.0f), 40.0f) << "the zoom of the open region counts";
    EXPECT_FLOAT_EQ(YScreenToZoomed(10.0f), 15.0f);
    DrawOrtho11End();
    DrawEndScaled();
    EXPECT_EQ(DrawGetState_GL() & ((3u << 6) | (1u << 20)), 0u);
}

} // namespace
