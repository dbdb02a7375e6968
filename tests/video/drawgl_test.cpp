// The OpenGL renderer on a real context: command merging and sorting, the flush, textures,
// work surfaces, programs and start-up, checked on the recorded commands and on the pixels
// that reach the frame buffer.
#include "video/drawgl.h"

#include "DrawFixture.h"
#include "LogCapture.h"
#include "video/dxtdecompress.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using drawtest::CDrawGLTest;
using drawtest::CDrawPipelineTest;
using drawtest::Pipeline;
using drawtest::SIZE;

using drawtest::BLACK;
using drawtest::BLUE;
using drawtest::GREEN;
using drawtest::RED;
using drawtest::WHITE;

std::vector<CDrawCommand_GL> Commands() {
    int count = 0;
    const CDrawCommand_GL* commands = DrawGetCommands_GL(count);
    return std::vector<CDrawCommand_GL>(commands, commands + count);
}

// Each channel within tolerance of the expected one.
::testing::AssertionResult NearChannels(uint32_t actual, uint32_t expected, int tolerance = 2) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

// A texture slot holding width x height RGBA pixels (bytes R, G, B, A), bound.
int MakeTexture(int width, int height, const std::vector<uint32_t>& pixels, DrawFilter filter = GL_NEAREST) {
    const int slot = DrawGenTexture(filter, false, WRAP_CLAMP, false);
    DrawBindTexture(slot);
    TexImage(width, height, pixels.data(), false);
    return slot;
}

// ---------------------------------------------------------------------------------------
// Recording: merging and sorting

class DrawGLRecording : public CDrawGLTest {
  protected:
    void SetUp() override {
        CDrawGLTest::SetUp();
        if (HasFatalFailure()) return;
        Start(Pipeline::Fixed);
    }
};

TEST_F(DrawGLRecording, BatchesWithTheSameStateMergeExceptStripsAndClears) {
    Quad(0, 0, 4, 4, RED);
    Quad(8, 0, 4, 4, GREEN);
    std::vector<CDrawCommand_GL> commands = Commands();
    ASSERT_EQ(commands.size(), 1u) << "two triangle batches of one state are one command";
    EXPECT_EQ(commands[0].first, 0);
    EXPECT_EQ(commands[0].count, 12);

    DrawBegin(DRAW_TRIANGLE_STRIP);
    for (int i = 0; i < 4; i++)
        DrawVertex(static_cast<short>(i), 0);
    DrawEnd();
    for (int i = 0; i < 4; i++)
        DrawVertex(static_cast<short>(i), 1);
    DrawEnd();
    commands = Commands();
    ASSERT_EQ(commands.size(), 3u) << "strips never merge";
    EXPECT_EQ(commands[1].first, 12);
    EXPECT_EQ(commands[2].first, 16);

    DrawEnd();
    EXPECT_EQ(Commands().size(), 3u) << "a batch without vertices records nothing";

    DrawBegin(DRAW_TRIANGLES);
    const uint32_t state = DrawGetState_GL();
    DrawClear();
    Quad(0, 0, 4, 4, RED);
    commands = Commands();
    ASSERT_EQ(commands.size(), 5u) << "a batch after a clear of the same state is a command of its own";
    EXPECT_EQ(commands[3].count, -1);
    EXPECT_EQ(commands[3].state, state);
    EXPECT_EQ(commands[4].count, 6);
}

TEST_F(DrawGLRecording, ClearDropsTheOpenBatchAndTheScissorBit) {
    DrawEnable(GL_SCISSOR_TEST);
    DrawBegin(DRAW_TRIANGLES);
    DrawVertex(1, 1);
    DrawVertex(2, 2);
    DrawClear();
    DrawEnd();
    const std::vector<CDrawCommand_GL> commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].count, -1);
    EXPECT_EQ(commands[0].state & DRAWSTATE_SCISSOR, 0u);
    EXPECT_EQ(DrawGetState_GL() & DRAWSTATE_SCISSOR, 0u);
}

TEST_F(DrawGLRecording, EndSortOrdersTheRunByStateWord) {
    Quad(0, 0, 1, 1, RED); // before the run: stays first
    DrawBeginSort();
    const int slots[] = {9, 4, 7, 4};
    for (int slot : slots) {
        DrawBindTexture(slot);
        Quad(0, 0, 1, 1, RED);
        DrawBindTexture(1);
        Quad(0, 0, 1, 1, RED);
    }
    DrawEndSort();
    const std::vector<CDrawCommand_GL> commands = Commands();
    ASSERT_EQ(commands.size(), 9u);
    EXPECT_EQ(commands[0].first, 0);
    for (size_t i = 2; i < commands.size(); i++)
        EXPECT_LE(commands[i - 1].state, commands[i].state);
    EXPECT_EQ(commands[1].state >> 21, 1u);
    EXPECT_EQ(commands[8].state >> 21, 9u);
    EXPECT_EQ(CompareByDrawCmd_GL(&commands[1], &commands[8]) < 0, true);
}

TEST_F(DrawGLRecording, EndSortWithFewerThanTwoCommandsLeavesTheListAlone) {
    DrawBindTexture(9);
    Quad(0, 0, 1, 1, RED);
    DrawBeginSort();
    DrawBindTexture(3);
    Quad(0, 0, 1, 1, RED);
    DrawEndSort();
    const std::vector<CDrawCommand_GL> commands = Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].state >> 21, 9u);
    EXPECT_EQ(commands[1].state >> 21, 3u);
}

TEST_F(DrawGLRecording, AfterAFlushTheModeIsPoints) {
    Quad(0, 0, 1, 1, RED);
    ASSERT_EQ(DrawGetState_GL() & DRAWSTATE_MODE_MASK, static_cast<uint32_t>(DRAW_TRIANGLES) << 4);
    DrawFlip();
    EXPECT_EQ(DrawGetState_GL() & DRAWSTATE_MODE_MASK, 0u);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(DrawGLRecording, FullCommandListIsDrawnEarlyAndNothingIsLost) {
    DrawClear();
    // Alternating blend bits: no two neighbours merge, so every quad is a command.
    const int quads = DRAW_MAX_COMMANDS + 10;
    for (int i = 0; i < quads; i++) {
        if (i % 2 == 0)
            DrawEnable(GL_BLEND);
        else
            DrawDisable(GL_BLEND);
        FlatQuad(i % SIZE, 0, 1, 1, GREEN);
    }
    EXPECT_EQ(Commands().size(), 11u) << "one clear and 8191 quads filled the list; it was drawn";
    DrawFlip();
    EXPECT_EQ(DrawGetLastFrameFlushes_GL(), 2);
    EXPECT_EQ(DrawGetLastFrameDrawCalls_GL(), quads + 1);
}

TEST_F(DrawGLRecording, ListFullOfClearsStillTakesTheNextBatch) {
    for (int i = 0; i < DRAW_MAX_COMMANDS; i++)
        DrawClear();
    FlatQuad(0, 0, 8, 8, GREEN);
    const std::vector<CDrawCommand_GL> commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].count, 6);
    EXPECT_EQ(At(ReadFrame(), 4, 4), GREEN);
}

TEST_F(DrawGLRecording, FullVertexBufferDrawsEarlyAndKeepsTheOpenBatch) {
    DrawClear();
    DrawDisable(GL_TEXTURE_2D);
    DrawColor(RED);
    DrawBegin(DRAW_TRIANGLES);
    // Degenerate triangles fill the buffer up to 4 vertices short of its end.
    for (int i = 0; i < DRAW_MAX_VERTICES - 4; i++)
        DrawVertex(-10, -10);
    DrawEnd();
    // A quad that does not fit: the recorded commands are drawn and the quad moves to the start.
    Quad(10, 10, 8, 8, GREEN);
    const std::vector<CDrawCommand_GL> commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].first, 0);
    EXPECT_EQ(commands[0].count, 6);
    EXPECT_EQ(DrawGetVertices_GL()[5].x, 18);
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_EQ(At(frame, 12, 12), GREEN);
}

TEST_F(DrawGLRecording, BatchLargerThanTheBufferKeepsItsFirstVertices) {
    DrawBegin(DRAW_POINTS);
    for (int i = 0; i < DRAW_MAX_VERTICES + 100; i++)
        DrawVertex(-10, -10);
    DrawEnd();
    const std::vector<CDrawCommand_GL> commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].count, DRAW_MAX_VERTICES);
}

// ---------------------------------------------------------------------------------------
// Drawing, once per pipeline

using DrawGLPipeline = CDrawPipelineTest;

TEST_P(DrawGLPipeline, FlatColourQuadsDrawInTheirColourOnTheClearedFrame) {
    DrawClear();
    FlatQuad(4, 4, 8, 8, RED);
    FlatQuad(20, 4, 8, 8, 0xFF336699u);
    DrawEnable(GL_TEXTURE_2D); // changes nothing: still flat colour
    Quad(40, 4, 8, 8, BLUE);
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_EQ(At(frame, 4, 4), RED);
    EXPECT_EQ(At(frame, 11, 11), RED);
    EXPECT_EQ(At(frame, 12, 12), BLACK);
    EXPECT_EQ(At(frame, 24, 8), 0xFF336699u);
    EXPECT_EQ(At(frame, 44, 8), BLUE);
}

TEST_P(DrawGLPipeline, BlendingMixesBySourceAlpha) {
    DrawClear();
    FlatQuad(0, 0, 16, 16, RED);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    FlatQuad(0, 0, 16, 16, 0x80FFFFFFu);
    DrawBlendFunc(BLEND_ONE, BLEND_ONE);
    FlatQuad(32, 0, 16, 16, GREEN);
    FlatQuad(32, 0, 16, 16, BLUE);
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_TRUE(NearChannels(At(frame, 8, 8), 0xFF8080FFu));
    EXPECT_EQ(At(frame, 40, 8), 0xFFFFFF00u);
}

TEST_P(DrawGLPipeline, TexturedQuadSamplesTheUploadedTexels) {
    // 2 x 2 texels drawn 8 pixels each: red, green / blue, white.
    MakeTexture(2, 2, {RED, GREEN, BLUE, 0x80FFFFFFu});
    DrawClear();
    Quad(0, 0, 16, 16, WHITE, 0, 0, 2, 2);
    // The vertex colour modulates the texels.
    Quad(32, 0, 16, 16, 0xFF0000FFu, 0, 0, 2, 2);
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_EQ(At(frame, 3, 3), RED);
    EXPECT_EQ(At(frame, 12, 3), GREEN);
    EXPECT_EQ(At(frame, 3, 12), BLUE);
    EXPECT_EQ(At(frame, 12, 12), WHITE);
    EXPECT_EQ(At(frame, 44, 3), BLACK) << "green texel times red colour";
    EXPECT_EQ(At(frame, 44, 12), RED);
}

TEST_P(DrawGLPipeline, LinesDrawAlongTheirPixels) {
    DrawClear();
    DrawDisable(GL_TEXTURE_2D);
    DrawColor(GREEN);
    DrawBegin(DRAW_LINES);
    DrawVertex(0, 20);
    DrawVertex(SIZE, 20);
    DrawEnd();
    std::vector<uint32_t> frame = ReadFrame();
    int lit = 0;
    for (int y = 18; y <= 22; y++)
        lit += At(frame, 30, y) == GREEN ? 1 : 0;
    EXPECT_EQ(lit, 1) << "one row lit near y = 20";
    EXPECT_EQ(At(frame, 30, 10), BLACK);
}

TEST_P(DrawGLPipeline, ScissoredCommandsAreClippedToTheBoxSetLast) {
    DrawClear();
    DrawScissor(0, 0, 1, 1); // replaced before the flush
    DrawEnable(GL_SCISSOR_TEST);
    FlatQuad(0, 0, SIZE, SIZE, RED);
    DrawDisable(GL_SCISSOR_TEST);
    FlatQuad(0, 0, 4, 4, GREEN);
    // Bottom-left origin: rows 8..15 from the bottom are virtual rows 48..55.
    DrawScissor(8, 8, 8, 8);
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_EQ(At(frame, 10, 50), RED);
    EXPECT_EQ(At(frame, 20, 50), BLACK);
    EXPECT_EQ(At(frame, 10, 40), BLACK);
    EXPECT_EQ(At(frame, 1, 1), GREEN) << "unscissored commands draw everywhere";
}

TEST_P(DrawGLPipeline, ReadPixelsClearsTheFrameAfterReading) {
    FlatQuad(0, 0, SIZE, SIZE, RED);
    EXPECT_EQ(At(ReadFrame(), 5, 5), RED);
    EXPECT_EQ(At(ReadFrame(), 5, 5), BLACK);
}

TEST_P(DrawGLPipeline, WorkSurfaceRectanglesDrawWithRelativeCoordinates) {
    DrawClear();
    // Something on the surface first, so the next rectangle is not at the origin.
    uint32_t* first = DrawLockSurface(3, 2, GL_NEAREST);
    ASSERT_NE(first, nullptr);
    uint32_t* pixels = DrawLockSurface(2, 2, GL_NEAREST);
    ASSERT_NE(pixels, nullptr);
    int ox = -1, oy = -1;
    DrawGetSurfaceOrigin_GL(0, ox, oy);
    EXPECT_EQ(ox, 3);
    EXPECT_EQ(oy, 0);
    const int pitch = DrawSurfacePitch() / 4;
    pixels[0] = RED;
    pixels[1] = GREEN;
    pixels[pitch] = BLUE;
    pixels[pitch + 1] = WHITE;
    Quad(0, 0, 16, 16, WHITE, 0, 0, 2, 2);
    const CDrawVertex_GL& vertex = DrawGetVertices_GL()[0];
    EXPECT_EQ(vertex.u, 3) << "the locked origin is added to the coordinates";
    EXPECT_EQ(vertex.refU, 3) << "and to the reference point";
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_EQ(At(frame, 3, 3), RED);
    EXPECT_EQ(At(frame, 12, 3), GREEN);
    EXPECT_EQ(At(frame, 3, 12), BLUE);
    EXPECT_EQ(At(frame, 12, 12), WHITE);
    int x = -1, y = -1;
    DrawGetSurfaceOrigin_GL(0, x, y);
    EXPECT_EQ(x, 0) << "the flush empties the surface";
    EXPECT_EQ(pixels[0], 0u);
}

// A flush uploads only the rows of a work surface that differ from what its texture already
// holds. Frames that fill both surfaces alike, change one row, use fewer rows, or follow another
// upload to a surface's texture each show exactly the pixels their surfaces held.
TEST_P(DrawGLPipeline, WorkSurfaceFramesShowTheirOwnPixelsWhateverTheFramesBefore) {
    constexpr int W = 16, H = 12;
    struct CFrame {
        const char* what;
        int rows;         // rows of the rectangle
        int changedRow;   // a row drawn in another colour, or -1
        bool otherUpload; // another upload to both surfaces' textures first
    };
    const CFrame frames[] = {
        {"first", H, -1, false},      {"the same again", H, -1, false}, {"one row changed", H, 5, false},
        {"fewer rows", 6, -1, false}, {"all rows again", H, -1, false}, {"after another upload", H, -1, true},
    };
    const auto texel = [](int surface, int x, int y, bool changed) {
        const uint32_t base = changed ? 0xFF10E0F0u : 0xFF000000u;
        return base | static_cast<uint32_t>((x * 15 + surface * 80) & 0xFF) |
               static_cast<uint32_t>((y * 20) & 0xFF) << 8;
    };
    for (const CFrame& frame : frames) {
        SCOPED_TRACE(frame.what);
        if (frame.otherUpload) {
            const std::vector<uint32_t> stray(4 * 4, 0xFFFF00FFu);
            for (int surface = 0; surface < 2; surface++) {
                DrawBindTexture(DrawGetSurfaceSlot_GL(surface));
                TexSubImage(0, 0, 4, 4, stray.data(), false);
            }
        }
        DrawClear();
        for (int surface = 0; surface < 2; surface++) {
            const DrawFilter filter = surface == 0 ? GL_NEAREST : GL_LINEAR;
            // Something first, so the rectangle is not at the surface's origin.
            ASSERT_NE(DrawLockSurface(5, 3, filter), nullptr);
            uint32_t* pixels = DrawLockSurface(W, frame.rows, filter);
            ASSERT_NE(pixels, nullptr);
            const int pitch = DrawSurfacePitch() / 4;
            for (int y = 0; y < frame.rows; y++)
                for (int x = 0; x < W; x++)
                    pixels[y * pitch + x] = texel(surface, x, y, y == frame.changedRow);
            Quad(8 + surface * 24, 8, W, frame.rows, WHITE, 0, 0, W, frame.rows);
        }
        const std::vector<uint32_t> shown = ReadFrame();
        for (int surface = 0; surface < 2; surface++)
            for (int y = 0; y < frame.rows; y++)
                for (int x = 0; x < W; x++)
                    ASSERT_TRUE(NearChannels(At(shown, 8 + surface * 24 + x, 8 + y),
                                             texel(surface, x, y, y == frame.changedRow), surface == 0 ? 0 : 1))
                        << "surface " << surface << " at " << x << ", " << y;
    }
}

TEST_P(DrawGLPipeline, ZoomedRegionScalesAboutTheOriginEveryFrame) {
    DrawClear();
    DrawScissor(0, 0, SIZE, SIZE);
    // No clear in between (reading clears): the second frame starts with the state word the
    // first one ended with, and only the zoom differs.
    for (int zoom : {2, 3}) {
        SCOPED_TRACE(zoom);
        DrawBeginScaled(0, 0, 8, 8, 0, 0, 8 * zoom, 8 * zoom);
        FlatQuad(4, 4, 4, 4, GREEN);
        DrawEndScaled();
        const std::vector<uint32_t> frame = ReadFrame();
        EXPECT_EQ(At(frame, 4 * zoom, 4 * zoom), GREEN);
        EXPECT_EQ(At(frame, 8 * zoom - 1, 8 * zoom - 1), GREEN);
        EXPECT_EQ(At(frame, 8 * zoom + 1, 8 * zoom + 1), BLACK);
        EXPECT_EQ(At(frame, 4 * zoom - 1, 4 * zoom - 1), BLACK);
    }
}

TEST_P(DrawGLPipeline, ReuploadWithAnotherSizeRescalesTheCoordinates) {
    const int slot = MakeTexture(2, 2, {RED, RED, RED, RED});
    DrawClear();
    Quad(0, 0, 8, 8, WHITE, 0, 0, 2, 2);
    ASSERT_EQ(At(ReadFrame(), 4, 4), RED);
    // Same slot, same state word, new size: texel (0, 0) of 4 x 4 must fill the quad.
    std::vector<uint32_t> four(16, GREEN);
    four[15] = BLUE;
    DrawBindTexture(slot);
    TexImage(4, 4, four.data(), false);
    DrawClear();
    Quad(0, 0, 8, 8, WHITE, 0, 0, 2, 2);
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_EQ(At(frame, 7, 7), GREEN) << "two texels of four: blue, at texel 3, is not reached";
}

TEST_P(DrawGLPipeline, SortedRunDoesNotSwallowTheBatchesAfterIt) {
    const int red = MakeTexture(1, 1, {RED});
    const int green = MakeTexture(1, 1, {GREEN});
    DrawClear();
    DrawBeginSort();
    DrawBindTexture(green);
    Quad(0, 0, 8, 8, WHITE, 0, 0, 1, 1);
    DrawBindTexture(red);
    Quad(16, 0, 8, 8, WHITE, 0, 0, 1, 1);
    DrawEndSort();
    // The sorted list ends with the green command, whose vertices come first in the buffer.
    DrawBindTexture(green);
    Quad(32, 0, 8, 8, WHITE, 0, 0, 1, 1);
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_EQ(At(frame, 4, 4), GREEN);
    EXPECT_EQ(At(frame, 20, 4), RED);
    EXPECT_EQ(At(frame, 36, 4), GREEN);
}

TEST_P(DrawGLPipeline, SecondTextureSuppliesAlpha) {
    const int slot = DrawGenTexture(GL_NEAREST, false, WRAP_CLAMP, true);
    DrawBindTexture(slot);
    TexImage(1, 1, std::vector<uint32_t>{GREEN}.data(), false);
    TexImage(1, 1, std::vector<uint32_t>{0x00000000u}.data(), true);
    DrawClear();
    FlatQuad(0, 0, 16, 16, RED);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    DrawBindTexture(slot);
    Quad(0, 0, 16, 16, WHITE, 0, 0, 1, 1);
    const std::vector<uint32_t> frame = ReadFrame();
    if (GetParam() == Pipeline::Fixed) {
        EXPECT_EQ(At(frame, 8, 8), RED) << "alpha 0 from the second texture";
    } else {
        // The test's programs ignore uTex2: the green texel with its own alpha.
        EXPECT_EQ(At(frame, 8, 8), GREEN);
    }
}

INSTANTIATE_TEST_SUITE_P(AllPipelines, DrawGLPipeline,
                         ::testing::Values(Pipeline::Fixed, Pipeline::TestShaders, Pipeline::SampleShaders),
                         drawtest::PipelineName);

// ---------------------------------------------------------------------------------------
// Textures and work surfaces

class DrawGLTextures : public CDrawGLTest {
  protected:
    void SetUp() override {
        CDrawGLTest::SetUp();
        if (HasFatalFailure()) return;
        Start(Pipeline::Fixed);
    }
};

TEST_F(DrawGLTextures, SurfacesTakeSlotsOneAndTwoAndSlotsRunOutAt511) {
    EXPECT_EQ(DrawGetSurfaceSlot_GL(0), 1);
    EXPECT_EQ(DrawGetSurfaceSlot_GL(1), 2);
    EXPECT_EQ(DrawGenTexture(GL_LINEAR, false, WRAP_REPEAT, false), 3);
    for (int expected = 4; expected < DRAW_MAX_TEXTURES; expected++) {
        ASSERT_EQ(DrawGenTexture(GL_LINEAR, false, WRAP_REPEAT, false), expected);
    }
    EXPECT_EQ(DrawGenTexture(GL_LINEAR, false, WRAP_REPEAT, false), 0);
    DrawDeleteTexture(200);
    EXPECT_EQ(DrawGenTexture(GL_LINEAR, false, WRAP_REPEAT, false), 0) << "freed only by the next flip";
    DrawFlip();
    EXPECT_EQ(DrawGenTexture(GL_LINEAR, false, WRAP_REPEAT, false), 200);
}

TEST_F(DrawGLTextures, FreedSlotReusedWithoutSecondTextureDrawsWithoutIt) {
    const int slot = DrawGenTexture(GL_NEAREST, false, WRAP_CLAMP, true);
    DrawBindTexture(slot);
    TexImage(1, 1, std::vector<uint32_t>{GREEN}.data(), false);
    TexImage(1, 1, std::vector<uint32_t>{0u}.data(), true);
    DrawDeleteTexture(slot);
    DrawFlip();
    ASSERT_EQ(MakeTexture(1, 1, {GREEN}), slot);
    DrawClear();
    FlatQuad(0, 0, 8, 8, RED);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    DrawBindTexture(slot);
    Quad(0, 0, 8, 8, WHITE, 0, 0, 1, 1);
    EXPECT_EQ(At(ReadFrame(), 4, 4), GREEN);
}

TEST_F(DrawGLTextures, DeleteMarkOfAFreeSlotDoesNotFreeItsNextTexture) {
    DrawDeleteTexture(3); // nothing there yet
    const int slot = MakeTexture(1, 1, {GREEN});
    ASSERT_EQ(slot, 3);
    DrawFlip();
    DrawClear();
    Quad(0, 0, 8, 8, WHITE, 0, 0, 1, 1);
    EXPECT_EQ(At(ReadFrame(), 4, 4), GREEN);
    EXPECT_EQ(DrawGenTexture(GL_NEAREST, false, WRAP_CLAMP, false), 4);
}

TEST_F(DrawGLTextures, FixedPipelineRoundsSizesUpAndPlacesThePixelsAtTheOrigin) {
    std::vector<uint32_t> pixels(100 * 60, BLUE);
    pixels[0] = RED;
    pixels[99] = GREEN;
    pixels[59 * 100 + 99] = WHITE;
    const int slot = MakeTexture(100, 60, pixels);
    int width = 0, height = 0;
    ASSERT_TRUE(DrawGetTextureSize_GL(slot, width, height));
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 64);
    DrawClear();
    // One pixel per texel.
    Quad(0, 0, 64, 64, WHITE, 50, 0, 64, 64);
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_EQ(At(frame, 49, 0), GREEN);
    EXPECT_EQ(At(frame, 49, 59), WHITE);
    EXPECT_EQ(At(frame, 0, 30), BLUE);
    Quad(0, 0, 4, 4, WHITE, 0, 0, 4, 4);
    EXPECT_EQ(At(ReadFrame(), 0, 0), RED);
}

TEST_F(DrawGLTextures, BgraUploadsTakePixelsAsAARRGGBB) {
    SetOption("BGRA", "1");
    Start(Pipeline::Fixed);
    MakeTexture(1, 1, {0xFFFF0000u}); // red in BGRA order
    DrawClear();
    Quad(0, 0, 8, 8, WHITE, 0, 0, 1, 1);
    EXPECT_EQ(At(ReadFrame(), 4, 4), RED);
}

TEST_F(DrawGLTextures, LuminanceSlotsUploadOneBytePerTexel) {
    const int slot = DrawGenTexture(GL_NEAREST, true, WRAP_CLAMP, false);
    DrawBindTexture(slot);
    const uint8_t texels[4] = {0x40, 0xFF, 0, 0}; // rows are 4 bytes apart
    TexImage(2, 1, texels, false);
    DrawClear();
    Quad(0, 0, 16, 8, WHITE, 0, 0, 2, 1);
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_EQ(At(frame, 2, 2), 0xFF404040u);
    EXPECT_EQ(At(frame, 10, 2), WHITE);
}

TEST_F(DrawGLTextures, LockSurfacePacksRectanglesOnShelves) {
    int x = -1, y = -1;
    ASSERT_NE(DrawLockSurface(1024, 1, GL_LINEAR), nullptr);
    DrawGetSurfaceOrigin_GL(1, x, y);
    EXPECT_EQ(y, 0);
    uint32_t* second = DrawLockSurface(1024, 1, GL_LINEAR);
    DrawGetSurfaceOrigin_GL(1, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 1) << "the second request opens a new shelf";
    EXPECT_EQ(DrawGetState_GL() >> 21, static_cast<uint32_t>(DrawGetSurfaceSlot_GL(1))) << "the lock binds the surface";
    EXPECT_EQ(DrawLockSurface(0, 5, GL_LINEAR), second) << "an empty request returns the last origin";

    // Surface 0: a 10 x 1 rectangle, then 1024 x 1023 does not fit and flushes.
    DrawClear();
    ASSERT_NE(DrawLockSurface(10, 1, GL_NEAREST), nullptr);
    uint32_t* big = DrawLockSurface(1024, 1023, GL_NEAREST);
    ASSERT_NE(big, nullptr);
    DrawGetSurfaceOrigin_GL(0, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(Commands().empty()) << "the full surface flushed the recorded clear";
    DrawGetSurfaceOrigin_GL(1, x, y);
    EXPECT_EQ(y, 0) << "a flush empties both surfaces";
}

// A frame's software-drawn pictures flush the renderer only when they have filled a work surface:
// as many flushes as surfaces' worth of rectangles were reserved, whatever their sizes, their mix
// and the surfaces they alternate between. Each rectangle is drawn from at once, as a picture is.
TEST_F(DrawGLTextures, TheWorkSurfacesFlushInProportionToWhatIsReserved) {
    struct CRequest {
        int width, height;
        DrawFilter filter;
    };
    // Rows of 1024 / w rectangles of w x h make a shelf; (1023 - 1) / h shelves fill a surface.
    const auto repeat = [](std::vector<CRequest> pattern, size_t count) {
        std::vector<CRequest> requests;
        for (size_t i = 0; i < count; ++i)
            requests.push_back(pattern[i % pattern.size()]);
        return requests;
    };
    // The pictures of a busy frame: creatures' frames of 64 to 82 pixels and their smaller parts.
    const std::vector<CRequest> creatures = {{64, 64, GL_LINEAR}, {70, 70, GL_LINEAR}, {82, 82, GL_LINEAR},
                                             {64, 64, GL_LINEAR}, {34, 34, GL_LINEAR}, {70, 70, GL_LINEAR},
                                             {34, 18, GL_LINEAR}, {82, 82, GL_LINEAR}};
    const struct {
        const char* name;
        std::vector<CRequest> requests;
        int flushes;
    } cases[] = {
        // 15 a shelf, 15 shelves: 225 fill a surface.
        {"one surface's worth of 66 x 66", repeat({{66, 66, GL_LINEAR}}, 225), 0},
        {"one more than a surface holds", repeat({{66, 66, GL_LINEAR}}, 226), 1},
        {"three surfaces' worth and a little", repeat({{66, 66, GL_LINEAR}}, 3 * 225 + 10), 3},
        // A busy frame's creatures: 160 come to about two thirds of a surface.
        {"160 creatures", repeat(creatures, 160), 0},
        {"640 creatures", repeat(creatures, 640), 3},
        // Each surface fills on its own; the flush of a full one empties both.
        {"the two surfaces in turn", repeat({{66, 66, GL_LINEAR}, {66, 66, GL_NEAREST}}, 2 * 225), 0},
        {"the two surfaces in turn, past full", repeat({{66, 66, GL_LINEAR}, {66, 66, GL_NEAREST}}, 2 * 226), 1},
        // Tall and wide pictures share no shelf badly: a 1024 x 500 block fills two shelves of a surface.
        {"wide blocks", repeat({{1024, 500, GL_LINEAR}}, 6), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawFlip();
        for (const CRequest& request : c.requests) {
            ASSERT_NE(DrawLockSurface(request.width, request.height, request.filter), nullptr);
            Quad(0, 0, 8, 8, WHITE, 0, 0, request.width, request.height);
        }
        DrawFlip();
        EXPECT_EQ(DrawGetLastFrameFlushes_GL(), c.flushes + 1) << "the flip's own flush and the full surfaces'";
    }
}

TEST_F(DrawGLTextures, LockSurfaceRefusesRectanglesThatCanNeverFit) {
    EXPECT_EQ(DrawLockSurface(1025, 1, GL_NEAREST), nullptr);
    EXPECT_EQ(DrawLockSurface(-1, 4, GL_LINEAR), nullptr);
    // A whole-height rectangle, uploaded by the next flush, would overwrite the white texel
    // that flat colour samples.
    EXPECT_EQ(DrawLockSurface(1, 1024, GL_NEAREST), nullptr);
    DrawClear();
    FlatQuad(0, 0, 8, 8, RED);
    EXPECT_EQ(At(ReadFrame(), 4, 4), RED);
}

TEST_F(DrawGLTextures, CompressedUploadChecksTheSizeAgainstTheBlocks) {
    const int slot = DrawGenTexture(GL_NEAREST, false, WRAP_CLAMP, false);
    DrawBindTexture(slot);
    std::vector<uint8_t> data(2 * 2 * 16, 0);
    CLogCapture log;
    // 5 x 8 needs 2 x 2 blocks of 16 bytes.
    EXPECT_FALSE(DrawCompressedTexImage2D(5, 8, DRAW_FORMAT_DXT5, 63, data.data()));
    EXPECT_TRUE(log.HasPart("needs 64"));
    EXPECT_FALSE(DrawCompressedTexImage2D(5, 8, DRAW_FORMAT_DXT5, 64, nullptr));
    EXPECT_FALSE(DrawCompressedTexImage2D(0, 8, DRAW_FORMAT_DXT5, 64, data.data()));
    EXPECT_TRUE(DrawCompressedTexImage2D(5, 8, DRAW_FORMAT_DXT5, 64, data.data()));
    EXPECT_FALSE(DrawCompressedTexImage2D(4, 4, 8, 16, data.data())) << "an unknown format";
    DrawBindTexture(0);
    EXPECT_FALSE(DrawCompressedTexImage2D(4, 4, DRAW_FORMAT_DXT1, 8, data.data())) << "slot 0";
}

// A 5 x 5 DXT1 image: four blocks whose colour 0 is red, green, blue and white, all index 0.
std::vector<uint8_t> FourBlockImage() {
    const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    std::vector<uint8_t> data;
    for (uint16_t c : colours) {
        const uint8_t block[8] = {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8), 0, 0, 0, 0, 0, 0};
        data.insert(data.end(), block, block + 8);
    }
    return data;
}

class DrawGLCompressed : public DrawGLTextures, public ::testing::WithParamInterface<bool> {};

TEST_P(DrawGLCompressed, Dxt1DrawsTheSameInSoftwareAndOnTheDriver) {
    DrawForceSoftwareDXT_GL(GetParam());
    ASSERT_EQ(DrawDecodesDXTInSoftware_GL(), GetParam());
    const int slot = DrawGenTexture(GL_NEAREST, false, WRAP_CLAMP, false);
    DrawBindTexture(slot);
    const std::vector<uint8_t> data = FourBlockImage();
    ASSERT_TRUE(DrawCompressedTexImage2D(5, 5, DRAW_FORMAT_DXT1, static_cast<int>(data.size()), data.data()));
    int width = 0, height = 0;
    DrawGetTextureSize_GL(slot, width, height);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 5);
    DrawClear();
    Quad(0, 0, 40, 40, WHITE, 0, 0, 5, 5); // 8 pixels per texel
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_EQ(At(frame, 4, 4), RED);
    EXPECT_EQ(At(frame, 36, 4), GREEN);
    EXPECT_EQ(At(frame, 4, 36), BLUE);
    EXPECT_EQ(At(frame, 36, 36), WHITE);
}

INSTANTIATE_TEST_SUITE_P(SoftwareAndDriver, DrawGLCompressed, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Software") : std::string("Driver");
                         });

// ---------------------------------------------------------------------------------------
// Programs and start-up

using DrawGLStartUp = CDrawGLTest;

TEST_F(DrawGLStartUp, FailsWithAMessageWhenNoContextIsCurrent) {
    SDL_GL_MakeCurrent(Window(), nullptr);
    CLogCapture log;
    EXPECT_FALSE(DrawInit(nullptr));
    EXPECT_NE(std::string(SDL_GetError()).find("no OpenGL context is current"), std::string::npos) << SDL_GetError();
    EXPECT_TRUE(log.HasPart("Could not start the OpenGL renderer"));
}

TEST_F(DrawGLStartUp, RecordsTheImplementationInTheOptions) {
    CLogCapture log;
    Start(Pipeline::Fixed);
    const std::string version = GetPrivateProfileObject("Graphics", "version");
    EXPECT_EQ(version.rfind("OpenGL version ", 0), 0u) << version;
    EXPECT_NE(version.find(" - build XXXX"), std::string::npos) << version;
    EXPECT_STREQ(GetPrivateProfileObject("Graphics", "renderer"),
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    EXPECT_TRUE(log.HasPart("gl.useShaders: 0\ngl.has_s3tc: 1"));
}

TEST_F(DrawGLStartUp, ShadersBuildTheProgramTableWithTheYuvFallbacks) {
    std::map<std::string, std::string> shaders = drawtest::TestShaders();
    shaders.erase("fpYUVGRY");
    Serve(shaders);
    SetOption("Shaders", "1");
    ASSERT_TRUE(DrawInit(nullptr));
    EXPECT_TRUE(DrawSupportsTones());
    for (int index = 0; index < DRAW_NUM_PROGRAMS; index++) {
        SCOPED_TRACE(index);
        if (index == 2)
            EXPECT_EQ(DrawGetProgram_GL(index), 0u) << "no program of its own";
        else
            EXPECT_NE(DrawGetProgram_GL(index), 0u);
    }
}

TEST_F(DrawGLStartUp, ProgramOfAShaderThatDoesNotCompileIsRefused) {
    Start(Pipeline::Fixed);
    std::map<std::string, std::string> shaders = drawtest::TestShaders();
    shaders["fpBroken"] = "void main() { gl_FragColor = undefinedThing; }\n";
    Serve(shaders);
    CLogCapture log;
    EXPECT_FALSE(DrawCreateProgram_GL(5, "vpDraw", "fpBroken"));
    EXPECT_EQ(DrawGetProgram_GL(5), 0u);
    EXPECT_TRUE(log.HasPart("fpBroken.glsl did not compile"));
    EXPECT_FALSE(DrawCreateProgram_GL(5, "vpDraw", "fpMissing"));
    EXPECT_TRUE(DrawCreateProgram_GL(5, "vpDraw", "fpDraw"));
}

TEST_F(DrawGLStartUp, ToneVectorReachesTheProgram) {
    Start(Pipeline::TestShaders);
    DrawClear();
    DrawColorTone(TONE_GREYSCALE);
    FlatQuad(0, 0, 8, 8, RED);
    DrawColorTone(TONE_SEPIA);
    FlatQuad(16, 0, 8, 8, WHITE);
    DrawColorTone(TONE_NONE);
    FlatQuad(32, 0, 8, 8, RED);
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_TRUE(NearChannels(At(frame, 4, 4), 0xFF4C4C4Cu)) << "luminance of red: 0.299";
    EXPECT_TRUE(NearChannels(At(frame, 20, 4), 0xFFCCFFFFu)) << "white times (1.2, 1.0, 0.8)";
    EXPECT_EQ(At(frame, 36, 4), RED);
}

TEST_F(DrawGLStartUp, ShadersOffByOptionUseTheFixedPipeline) {
    Serve(drawtest::TestShaders());
    SetOption("Shaders", "0");
    ASSERT_TRUE(DrawInit(nullptr));
    EXPECT_FALSE(DrawSupportsTones());
    EXPECT_EQ(DrawGetProgram_GL(0), 0u);
}

TEST_F(DrawGLStartUp, MissingShadersEndTheProcessWithAnError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SetOption("Shaders", "1");
    // No message box may wait for a person: no display to show it on.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            DrawInit(nullptr);
        },
        ::testing::ExitedWithCode(1), "Could not compile OpenGL shaders\\.");
}

// The sample's sprite programs outline a sprite in the vertex colour: a texel wide on the clear
// texels beside solid ones, none on a half-transparent texel or beside one, none diagonally.
// The sprite itself keeps its colour.
class DrawGLSpriteOutline : public CDrawGLTest {};

TEST_F(DrawGLSpriteOutline, TheSampleSpriteTonesOutlineInTheVertexColour) {
    Start(Pipeline::SampleShaders);
    const uint32_t CLEAR = 0x00000000u;
    const uint32_t SHADOW = 0x80000000u;
    // 6 x 4 texels: a solid 2 x 2 block at (1, 1), a half-transparent texel at (4, 1).
    const std::vector<uint32_t> texels = {CLEAR, CLEAR, CLEAR, CLEAR, CLEAR,  CLEAR, //
                                          CLEAR, GREEN, GREEN, CLEAR, SHADOW, CLEAR, //
                                          CLEAR, GREEN, GREEN, CLEAR, CLEAR,  CLEAR, //
                                          CLEAR, CLEAR, CLEAR, CLEAR, CLEAR,  CLEAR};
    for (const DrawTone tone : {TONE_SPRITE, TONE_SELECT}) {
        SCOPED_TRACE(static_cast<int>(tone));
        DrawBlurAmount(0.0f);
        MakeTexture(6, 4, texels);
        DrawClear();
        DrawEnable(GL_BLEND);
        DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
        DrawColorTone(tone);
        Quad(0, 0, 6, 4, RED, 0, 0, 6, 4);
        DrawColorTone(TONE_NONE);
        const std::vector<uint32_t> frame = ReadFrame();
        EXPECT_EQ(At(frame, 1, 1), GREEN);
        EXPECT_EQ(At(frame, 0, 1), RED);
        EXPECT_EQ(At(frame, 1, 0), RED);
        EXPECT_EQ(At(frame, 3, 2), RED);
        EXPECT_EQ(At(frame, 2, 3), RED);
        EXPECT_EQ(At(frame, 0, 0), BLACK) << "diagonal to the block";
        EXPECT_EQ(At(frame, 5, 1), BLACK) << "beside the half-transparent texel";
    }
}

// Each program of the sample installation compiles and links with its partner.
class SampleShaderPairs : public CDrawGLTest,
                          public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(SampleShaderPairs, CompileAndLink) {
    Start(Pipeline::Fixed);
    Serve(drawtest::SampleShaders());
    CLogCapture log;
    EXPECT_TRUE(DrawCreateProgram_GL(0, GetParam().first, GetParam().second))
        << (log.Lines().empty() ? std::string() : log.Lines().back());
}

INSTANTIATE_TEST_SUITE_P(AllPairs, SampleShaderPairs,
                         ::testing::Values(std::pair{"vpDraw", "fpDraw"}, std::pair{"vpDraw", "fpTone"},
                                           std::pair{"vpYUV", "fpYUV"}, std::pair{"vpYUV", "fpYUVGRY"},
                                           std::pair{"vpDraw", "fpYUV"}, std::pair{"vpDraw", "fpSprite"},
                                           std::pair{"vpDraw", "fpFONT"}, std::pair{"vpDraw", "fpSELECT"},
                                           std::pair{"vpDraw", "fpSEAM"}),
                         [](const ::testing::TestParamInfo<std::pair<const char*, const char*>>& info) {
                             return std::string(info.param.first) + "_" + info.param.second;
                         });

} // namespace
