// Particles drawn through the video mode's direct drawing and the real OpenGL layer, read
// back as pixels: the trail as opaque points, the streak as one clipped line, and the kinds
// and trails that draw nothing.
#include "fx/cparticle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../video/ImageDrawFixture.h"
#include "video/QuVideo.h"
#include "video/drawgl.h"

namespace {

using drawtest::GREEN;
using drawtest::GREY;
using drawtest::RED;
using drawtest::SIZE;
using drawtest::WHITE;
using imagedraw::CVidModeDrawTest;
using imagedraw::Near;

using drawtest::SCREEN;
// The locked rectangle: its top-left corner is the origin particles are drawn relative to.
const CRect LOCKED(20, 10, 20 + SIZE, 10 + SIZE);

// A particle at rest on the ground whose projection is the area pixel (x, y); y must be a
// multiple of 3 so that the ground depth (y stretched by 4/3) is whole.
CParticle Resting(int x, int y, uint32_t colour) {
    CParticle particle;
    particle.m_x = x << CParticle::RESOLUTION_INC;
    particle.m_y = (y * 4 / 3) << CParticle::RESOLUTION_INC;
    particle.m_z = 0;
    particle.m_colour = colour;
    return particle;
}

class ParticleRender : public CVidModeDrawTest {
  protected:
    void SetUp() override {
        CVidModeDrawTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(m_mode->BKLock(LOCKED));
        Background();
    }

    static uint32_t Pixel(const std::vector<uint32_t>& frame, int x, int y) { return frame[y * SIZE + x]; }
    static int Drawn(const std::vector<uint32_t>& frame) {
        int count = 0;
        for (uint32_t pixel : frame)
            if (!Near(pixel, GREY)) count++;
        return count;
    }
    static bool AllGrey(const std::vector<uint32_t>& frame) { return Drawn(frame) == 0; }
    // A vertex on whole coordinates lies on a pixel corner: the rasteriser lights one of the
    // four pixels that meet there.
    static bool LitAt(const std::vector<uint32_t>& frame, int x, int y, uint32_t colour, int tolerance = 2) {
        for (int py = y - 1; py <= y; py++)
            for (int px = x - 1; px <= x; px++)
                if (px >= 0 && py >= 0 && Near(Pixel(frame, px, py), colour, tolerance)) return true;
        return false;
    }
};

TEST_F(ParticleRender, DotsAndBlobsDrawTheTrailOpaqueRelativeToTheLockedOrigin) {
    for (uint16_t type : {CParticle::DOTS, CParticle::BLOB}) {
        SCOPED_TRACE(type);
        Background();
        // Now at area (40, 24), one tick earlier 5 pixels left; the step count bounds the
        // trail, so no third point 10 pixels left. The alpha 0 of the colour is not used.
        CParticle particle = Resting(40, 24, 0x000000FFu);
        particle.m_vx = 5 << CParticle::RESOLUTION_INC;
        particle.m_stepCount = 1;
        particle.m_trailLength = 4;
        EXPECT_TRUE(m_mode->BKRender(&particle, SCREEN, type, 5));
        const std::vector<uint32_t> frame = ReadFrame();
        EXPECT_TRUE(LitAt(frame, 20, 14, RED));
        EXPECT_TRUE(LitAt(frame, 15, 14, RED));
        EXPECT_EQ(Drawn(frame), 2) << "one pixel each, and the trail is no longer than the flight";
    }
}

TEST_F(ParticleRender, AFreshParticleDrawsOnePointAndAFlownOneItsTrail) {
    // Launched at area (50, 60), 10 pixels up, 4 pixels a tick to the right, rising.
    CParticle particle(50 << CParticle::RESOLUTION_INC, (60 * 4 / 3) << CParticle::RESOLUTION_INC,
                       10 << CParticle::RESOLUTION_INC, 4 << CParticle::RESOLUTION_INC, 0,
                       3 << CParticle::RESOLUTION_INC, 0x000000FFu, 2, CParticle::GRAVITY, CParticle::NORMAL_VELOCITY);
    m_mode->BKRender(&particle, SCREEN, CParticle::DOTS, 5);
    EXPECT_EQ(Drawn(ReadFrame()), 1);
    for (int tick = 0; tick < 5; ++tick)
        ASSERT_EQ(particle.AsynchronousUpdate(), CParticle::AIRBORN);
    Background();
    m_mode->BKRender(&particle, SCREEN, CParticle::BLOB, 5);
    EXPECT_EQ(Drawn(ReadFrame()), 3) << "the trail of 2 behind the current point";
}

TEST_F(ParticleRender, TheTrailRisesBackAlongTheFixedGravity) {
    // Rising at 4 pixels a tick now; a tick earlier the height was 4 lower, and before that
    // 4 + 1 lower again (gravity is one pixel a tick whatever the particle's own).
    CParticle particle = Resting(30, 30, 0x0000FF00u);
    particle.m_z = 10 << CParticle::RESOLUTION_INC;
    particle.m_vz = 4 << CParticle::RESOLUTION_INC;
    particle.m_stepCount = particle.m_trailLength = 2;
    m_mode->BKRender(&particle, SCREEN, CParticle::DOTS, 0);
    const std::vector<uint32_t> frame = ReadFrame();
    for (int y : {10, 14, 19})
        EXPECT_TRUE(LitAt(frame, 10, y, GREEN)) << "at y " << y;
    EXPECT_EQ(Drawn(frame), 3);
}

TEST_F(ParticleRender, ConnectDrawsOneClippedStreakFromTheLastTickInTheColourAsItIs) {
    // From area (30, 30) to (50, 30): screen x 10 to 30 at y 20, clipped at x 25.
    CParticle particle = Resting(50, 30, 0xFF00FF00u);
    particle.m_vx = 20 << CParticle::RESOLUTION_INC;
    EXPECT_TRUE(m_mode->BKRender(&particle, CRect(0, 0, 25, SIZE), CParticle::CONNECT, 0));
    std::vector<uint32_t> frame = ReadFrame();
    for (int x : {11, 18, 24})
        EXPECT_TRUE(LitAt(frame, x, 20, GREEN)) << "at x " << x;
    EXPECT_FALSE(LitAt(frame, 28, 20, GREEN)) << "beyond the clip";
    EXPECT_LE(Drawn(frame), 16) << "one line one pixel wide";

    // The line keeps the colour's alpha: half transparent green over the grey.
    Background();
    particle.m_colour = 0x8000FF00u;
    m_mode->BKRender(&particle, SCREEN, CParticle::CONNECT, 0);
    frame = ReadFrame();
    EXPECT_TRUE(LitAt(frame, 18, 20, 0xFF20A020u, 3));
}

TEST_F(ParticleRender, UnknownKindsNegativeTrailsAndPointsOnTheFarClipEdgesDrawNothing) {
    struct Case {
        const char* label;
        uint16_t type;
        int16_t trailLength;
        CRect clip;
    };
    // The particle projects to screen (20, 14).
    const Case cases[] = {
        {"an unknown kind", 3, 2, SCREEN},
        {"a streak with a negative trail", CParticle::CONNECT, -1, SCREEN},
        {"a dot on the clip's right edge", CParticle::DOTS, 0, CRect(0, 0, 20, SIZE)},
        {"a dot on the clip's bottom edge", CParticle::DOTS, 0, CRect(0, 0, SIZE, 14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Background();
        CParticle particle = Resting(40, 24, 0xFFFFFFFFu);
        particle.m_vx = 4 << CParticle::RESOLUTION_INC;
        particle.m_trailLength = c.trailLength;
        EXPECT_TRUE(m_mode->BKRender(&particle, c.clip, c.type, 0));
        EXPECT_TRUE(AllGrey(ReadFrame()));
    }
    // A dot on the clip's left and top edges is drawn.
    Background();
    CParticle particle = Resting(40, 24, 0xFFFFFFFFu);
    m_mode->BKRender(&particle, CRect(20, 14, 30, 30), CParticle::DOTS, 0);
    EXPECT_TRUE(LitAt(ReadFrame(), 20, 14, WHITE));

    EXPECT_FALSE(m_mode->BKRender(static_cast<CParticle*>(nullptr), SCREEN, CParticle::DOTS, 0));
}

TEST(ParticleSize, BlobPointSizesFollowTheSizeArgument) {
    const int expected[] = {1, 1, 1, 2, 2, 3, 1, 1};
    for (unsigned short size = 0; size < 8; size++)
        EXPECT_EQ(CParticle::GetParticleSize(size), expected[size]) << "size " << size;
    EXPECT_EQ(CParticle::GetParticleSize(0xFFFF), 1);
}

} // namespace

TEST(ParticleMotion, FallingLandingSinkingAndRunningOut) {
    // Falling from 10 pixels with a trail of one: faster each tick, moving sideways while up,
    // one tick on the ground.
    CParticle drop;
    drop.m_z = 10 << CParticle::RESOLUTION_INC;
    drop.m_vx = 7;
    drop.m_trailLength = 1;
    std::vector<uint8_t> results;
    for (int tick = 0; tick < 6; ++tick)
        results.push_back(drop.AsynchronousUpdate());
    // 10240 - 1024 - 2048 - 3072 > 0 after three ticks; the fourth reaches the ground.
    EXPECT_EQ(results, (std::vector<uint8_t>{CParticle::AIRBORN, CParticle::AIRBORN, CParticle::AIRBORN,
                                             CParticle::GROUNDED, CParticle::DEAD, CParticle::DEAD}));
    EXPECT_EQ(drop.m_x, 3 * 7) << "moved only while up";
    EXPECT_EQ(drop.m_z, 0);
    EXPECT_EQ(drop.m_stepCount, 3);

    // Sinking at a constant rate.
    CParticle flake;
    flake.m_velocityMode = CParticle::CONSTANT_VELOCITY;
    flake.m_gravity = 500;
    flake.m_z = 2000;
    flake.m_vz = 300;
    EXPECT_EQ(flake.AsynchronousUpdate(), CParticle::AIRBORN);
    EXPECT_EQ(flake.m_z, 1500);
    EXPECT_EQ(flake.m_vz, 0);

    // A lifespan of two: two ticks, then dead wherever it is.
    CParticle spark;
    spark.m_z = 1 << 20;
    spark.m_lifespan = 2;
    EXPECT_EQ(spark.AsynchronousUpdate(), CParticle::AIRBORN);
    EXPECT_EQ(spark.AsynchronousUpdate(), CParticle::AIRBORN);
    EXPECT_EQ(spark.AsynchronousUpdate(), CParticle::DEAD);
}

TEST(ParticleMotion, LifeCyclesByTrailLifespanAndVelocityMode) {
    using R = std::vector<uint8_t>;
    constexpr uint8_t A = CParticle::AIRBORN, G = CParticle::GROUNDED, D = CParticle::DEAD;
    struct Case {
        const char* label;
        CParticle particle;
        R results;
    };
    CParticle trail3;
    trail3.m_z = 0;
    trail3.m_trailLength = 3;
    CParticle mortal;
    mortal.m_z = 1 << 20;
    mortal.m_lifespan = 0;
    // Constant mode: 1500 -> 1000 -> 500 -> ground, whatever the vertical speed it had.
    CParticle sinking(0, 0, 1500, 0, 0, 9999, 0, 0, 500, CParticle::CONSTANT_VELOCITY);
    // Bit 0 alone decides the mode: 3 sinks, 0 flies.
    CParticle odd(0, 0, 1500, 0, 0, 0, 0, 0, 500, 3);
    CParticle even(0, 0, 1500, 0, 0, 0, 0, 0, 500, 0);
    const Case cases[] = {
        {"a default particle lands below the ground at once", CParticle(), R{D}},
        {"a trail of 3 lies three ticks", trail3, R{G, G, G, D}},
        {"lifespan 0 ends even in flight", mortal, R{D}},
        {"constant mode sinks by its gravity", sinking, R{A, A, D}},
        {"an odd mode word sinks", odd, R{A, A, D}},
        {"an even mode word flies and falls faster", even, R{A, D}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CParticle particle = c.particle;
        R got;
        for (size_t i = 0; i < c.results.size(); ++i)
            got.push_back(particle.AsynchronousUpdate());
        EXPECT_EQ(got, c.results);
    }
    EXPECT_EQ(sinking.m_velocityMode, CParticle::CONSTANT_VELOCITY);
    CParticle s = sinking;
    s.AsynchronousUpdate();
    s.AsynchronousUpdate();
    EXPECT_EQ(s.m_z, 500);
    EXPECT_EQ(s.m_vz, 0);
    EXPECT_EQ(s.m_stepCount, 2);
    s.AsynchronousUpdate();
    EXPECT_EQ(s.m_z, 0);
    EXPECT_EQ(s.m_stepCount, 2) << "a landing tick does not count as flown";

    // Defaults, and a copy never carries the no-splash mark.
    CParticle fresh;
    EXPECT_EQ(fresh.m_z, -1);
    EXPECT_EQ(fresh.m_gravity, CParticle::GRAVITY);
    EXPECT_EQ(fresh.m_velocityMode, CParticle::NORMAL_VELOCITY);
    EXPECT_EQ(fresh.m_lifespan, CParticle::LIFESPAN_INFINITE);
    fresh.m_bNoSplash = 1;
    fresh.m_startDelay = 7;
    const CParticle copy(fresh);
    EXPECT_EQ(copy.m_bNoSplash, 0);
    EXPECT_EQ(copy.m_startDelay, 7);
}
