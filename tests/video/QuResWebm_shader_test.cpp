// Movies drawn through the sample installation's YUV shader programs: with shaders the
// picture stays in YUV form (one luminance texture, Y above U and V) and the alpha plane
// rides in the slot's second texture. Then the same pictures on the fixed-function
// pipeline, converted to RGB on the processor.
#include "core/QuResWebm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "DrawFixture.h"
#include "WebmWriter.h"

using namespace drawtest;

namespace {

constexpr int TOLERANCE = 10; // per channel, after a VP8 round trip and the shader's conversion

class ResWebmShaders : public CDrawGLTest {
  protected:
    void SetUp() override {
        CDrawGLTest::SetUp();
        if (HasFatalFailure()) return;
        Start(Pipeline::SampleShaders);
    }

    // Plays bytes from the start to the first picture, then draws it over background.
    std::vector<uint32_t> FirstPictureOver(CResWebm& movie, const CWebmBytes& bytes, uint32_t background) {
        movie.m_pData = const_cast<unsigned char*>(bytes.data());
        movie.m_nSize = static_cast<uint32_t>(bytes.size());
        EXPECT_TRUE(movie.Parse(movie.m_pData));
        EXPECT_EQ(movie.m_bTones, DrawSupportsTones() ? 1 : 0);
        bool shown = false;
        for (int i = 0; i < 100 && !shown && !movie.Complete(); ++i)
            shown = movie.Update();
        EXPECT_TRUE(shown);
        FlatQuad(0, 0, SIZE, SIZE, background);
        DrawEnable(GL_TEXTURE_2D);
        movie.SetRenderRect(CRect(0, 0, 64, 48));
        movie.Render();
        return ReadFrame();
    }

    static void ExpectColour(uint32_t pixel, uint32_t rgb) {
        EXPECT_NEAR(int(pixel & 0xFF), int((rgb >> 16) & 0xFF), TOLERANCE) << std::hex << pixel;
        EXPECT_NEAR(int((pixel >> 8) & 0xFF), int((rgb >> 8) & 0xFF), TOLERANCE) << std::hex << pixel;
        EXPECT_NEAR(int((pixel >> 16) & 0xFF), int(rgb & 0xFF), TOLERANCE) << std::hex << pixel;
    }
};

TEST_F(ResWebmShaders, PicturesKeepTheirPlanesAndTheShaderGivesTheirColours) {
    for (uint32_t colour : {0xFF0000u, 0x00FF00u, 0x2040C0u}) {
        SCOPED_TRACE(colour);
        CWebmMoviePlan plan;
        plan.colours = {colour};
        const CWebmBytes bytes = WriteWebmMovie(plan);
        ASSERT_FALSE(bytes.empty());
        CResWebm movie;
        const std::vector<uint32_t> frame = FirstPictureOver(movie, bytes, 0xFF000000u);
        ExpectColour(At(frame, 10, 10), colour);
        ExpectColour(At(frame, 60, 40), colour);
        EXPECT_EQ(At(frame, 32, 56), 0xFF000000u) << "below the render rectangle";
        // The planes as the converter laid them out: Y, then the quarter-size U and V.
        const unsigned char* pixels = movie.m_pDecoder->pixels;
        const double r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
        EXPECT_NEAR(pixels[0], 16 + 0.257 * r + 0.504 * g + 0.098 * b, 3);
        EXPECT_NEAR(pixels[64 * 48], 128 - 0.148 * r - 0.291 * g + 0.439 * b, 3);
        EXPECT_NEAR(pixels[64 * 48 + 32 * 24], 128 + 0.439 * r - 0.368 * g - 0.071 * b, 3);
        movie.Dump();
    }
}

TEST_F(ResWebmShaders, AnOddHeightKeepsItsColourPlanes) {
    CWebmMoviePlan plan;
    plan.height = 47;
    plan.colours = {0x2040C0u};
    const CWebmBytes bytes = WriteWebmMovie(plan);
    ASSERT_FALSE(bytes.empty());
    CResWebm movie;
    const std::vector<uint32_t> frame = FirstPictureOver(movie, bytes, 0xFF000000u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "every plane fits its texture";
    ExpectColour(At(frame, 10, 10), 0x2040C0u);
    ExpectColour(At(frame, 60, 30), 0x2040C0u);
    movie.Dump();
}

TEST_F(ResWebmShaders, TheAlphaPlaneBlendsThePictureOverTheScreen) {
    const struct {
        uint8_t alpha;
        uint32_t expected;
    } cases[] = {{255, 0xFF0000}, {0, 0x0000FF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.alpha));
        CWebmMoviePlan plan;
        plan.colours = {0xFF0000};
        plan.alphas = {c.alpha};
        const CWebmBytes bytes = WriteWebmMovie(plan);
        ASSERT_FALSE(bytes.empty());
        CResWebm movie;
        ExpectColour(At(FirstPictureOver(movie, bytes, 0xFFFF0000u), 32, 24), c.expected);
        movie.Dump();
    }
}

// The same movies on the fixed-function pipeline: the pictures are converted to the byte
// order the renderer uploads ("Graphics"/"BGRA" as the application took it), so red stays
// red and blue stays blue.
class ResWebmFixedFunction : public ResWebmShaders {
  protected:
    void SetUp() override {
        CDrawGLTest::SetUp();
        if (HasFatalFailure()) return;
        Start(Pipeline::Fixed);
    }
};

TEST_F(ResWebmFixedFunction, PicturesKeepTheirColours) {
    for (uint32_t colour : {0xFF0000u, 0x2040C0u}) {
        SCOPED_TRACE(colour);
        CWebmMoviePlan plan;
        plan.colours = {colour};
        const CWebmBytes bytes = WriteWebmMovie(plan);
        ASSERT_FALSE(bytes.empty());
        CResWebm movie;
        const std::vector<uint32_t> frame = FirstPictureOver(movie, bytes, 0xFF000000u);
        EXPECT_EQ(movie.m_bTones, 0);
        ExpectColour(At(frame, 10, 10), colour);
        movie.Dump();
    }
}

} // namespace
