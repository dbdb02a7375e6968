// Images drawn through the real OpenGL layer and read back: the renderer's test context
// (DrawFixture.h) with the application's own resource factory, image resources served from
// memory, and the frame read top-down as 0xAABBGGRR pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "DrawFixture.h"
#include "ImageWriters.h"
#include "core/QuDimm.h"
#include "core/QuResCell.h"
#include "core/QuResTile.h"

namespace imagedraw {

constexpr int TYPE_BMP = 1;
constexpr int TYPE_BAM = 1000;
constexpr int TYPE_TIS = 1003;
constexpr int TYPE_MOS = 1004;
constexpr int TYPE_PVRZ = 1028;
constexpr int TYPE_PNG = 1035;

// Colours as the frame reads them back (0xAABBGGRR, opaque): the drawing tests' own, so a file
// that takes in this namespace and one that takes a colour from drawtest name the same constant.
using drawtest::BLACK;
using drawtest::BLUE;
using drawtest::GREEN;
using drawtest::GREY;
using drawtest::RED;
using drawtest::WHITE;

// True when each channel of a and b differs by at most tolerance.
inline bool Near(uint32_t a, uint32_t b, int tolerance = 2) {
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

class CImageDrawTest : public drawtest::CDrawGLTest {
  protected:
    void SetUp() override {
        CDrawGLTest::SetUp();
        if (HasFatalFailure()) return;
        CResPVR::EmptyCache();
        Start(PipelineToUse());
    }

    // The fixed-function pipeline unless a test suite needs the tones of the shaders.
    virtual drawtest::Pipeline PipelineToUse() const { return drawtest::Pipeline::Fixed; }

    void TearDown() override {
        CResPVR::EmptyCache();
        CDrawGLTest::TearDown();
    }

    // Serves bytes (copied) as the resource name of type; returns the object.
    static CRes* Serve(const char* name, int type, const CImageBytes& bytes) {
        CRes* res = dimmGetResObject(CResRef(name), type, true);
        dimmServiceFromMemory(res, const_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), false,
                              true);
        return res;
    }

    // Fills the whole screen with the background colour.
    static void Background(uint32_t colour = GREY) { FlatQuad(0, 0, drawtest::SIZE, drawtest::SIZE, colour); }
};

// The same with a video mode of SIZE x SIZE as the application's current one, for the
// video mode's own drawing (shapes, work surfaces, background renders). The interface size
// is put back afterwards.
class CVidModeDrawTest : public CImageDrawTest {
  protected:
    void SetUp() override {
        CImageDrawTest::SetUp();
        if (HasFatalFailure()) return;
        m_saved[0] = CVidMode::SCREENWIDTH;
        m_saved[1] = CVidMode::SCREENHEIGHT;
        CVidMode::SCREENWIDTH = drawtest::SIZE;
        CVidMode::SCREENHEIGHT = drawtest::SIZE;
        m_mode = new CVidMode(drawtest::SIZE, drawtest::SIZE, false, false);
        m_application.m_cVideo.m_pCurrentVidMode = m_mode;
    }
    void TearDown() override {
        m_application.m_cVideo.DestroyVidMode();
        CVidMode::SCREENWIDTH = m_saved[0];
        CVidMode::SCREENHEIGHT = m_saved[1];
        CImageDrawTest::TearDown();
    }

    CVidMode* m_mode = nullptr;
    uint16_t m_saved[2] = {};
};

} // namespace imagedraw
