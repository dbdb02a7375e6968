// Blood: the exploding spray's particles, its bounding rectangle, the splashes its landed drops
// make, its lit drawing read back as pixels, and the pool that thins out and goes.
#include "fx/cblood.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "FixedPipelineWindow.h"
#include "WorldTest.h"
#include "area/cgamearea.h"
#include "object/cgameobjectarray.h"

namespace {

// Builds blood sprays and pools, steps them by hand and checks their particle lists, rectangles
// and drawn pixels. A spray keeps falling drops in m_lStream and what they leave on the ground in
// m_lSplash, and AsynchronousUpdate moves both until nothing is left. The BloodSpray tests need no
// area, while BloodDraw supplies one with a view and a window for Render. Positions are held in
// 1/1024 pixel, with y stretched by 4/3, so expected values are scaled the same way.
CBlood* Exploding(CGameArea* area, int x, int y, int z, int body) {
    return new CBlood(area, x, y, z, 0, CBlood::EXPLODING_DEATH, body);
}

} // namespace

TEST(BloodSpray, AnExplodingDeathThrowsAtLeastEightBurstsFromTheBodysMiddle) {
    for (unsigned seed : {1u, 7u, 42u, 999u, 31337u}) {
        SCOPED_TRACE(seed);
        // Seeding comes before the constructor because the bursts are thrown there; several seeds
        // test the limits on different throws.
        std::srand(seed);
        constexpr int BODY = 80;
        std::unique_ptr<CBlood> spray(Exploding(nullptr, 100, 90, BODY / 2, BODY));
        EXPECT_EQ(spray->m_drawKind, CParticle::BLOB);
        ASSERT_GE(spray->m_lStream.GetCount(), 8);
        EXPECT_TRUE(spray->m_lSplash.IsEmpty());
        bool first = true;
        for (POSITION pos = spray->m_lStream.GetHeadPosition(); pos != nullptr;) {
            const CParticle* p = spray->m_lStream.GetNext(pos);
            // Heights run from a fifth up to four fifths of the body: for 80 that is 16384 to
            // below 65536, or 16 to 64 pixels.
            EXPECT_GE(p->m_z, BODY * 1024 / 5);
            EXPECT_LT(p->m_z, 8 * BODY * 1024 / 10);
            EXPECT_EQ(p->m_x, 100 * 1024);
            // The stretched y: 90 * 4096 / 3 = 122880, which is 120 * 1024.
            EXPECT_EQ(p->m_y, 90 * 4096 / 3);
            EXPECT_TRUE(p->m_colour == CBlood::RGB_COLOR1 || p->m_colour == CBlood::RGB_COLOR2) << p->m_colour;
            EXPECT_EQ(p->m_trailLength, 1);
            EXPECT_EQ(p->m_gravity, CParticle::GRAVITY);
            if (first) {
                EXPECT_EQ(p->m_vx, 0) << "the first drop falls straight";
                EXPECT_EQ(p->m_vy, 0);
                EXPECT_EQ(p->m_vz, 0);
                first = false;
            }
        }
    }
}

TEST(BloodSpray, TheBoundingRectangleClampsOnlyAtTheLeftAndTop) {
    std::unique_ptr<CBlood> corner(Exploding(nullptr, 10, 20, 5, 10));
    // The left edge would be 10 - 256 = -246 and the top 20 - 5 - 256 = -241, so both become 0,
    // while right and bottom stay at 266 and 271. Height is subtracted from y because a higher
    // spray appears further up the screen.
    EXPECT_EQ(corner->m_rBounding, CRect(0, 0, 10 + 256, 20 - 5 + 256));
    std::unique_ptr<CBlood> far(Exploding(nullptr, 1000, 800, 30, 60));
    EXPECT_EQ(far->m_rBounding, CRect(1000 - 256, 800 - 30 - 256, 1000 + 256, 800 - 30 + 256));
}

TEST(BloodSpray, ALandedDropMakesOneSplashAndTheSplashLiesTwoTicks) {
    // A spray of a kind that makes no particles, given one drop just above the ground.
    CBlood spray(nullptr, 0, 0, 0, 0, CBlood::SQUIRT_HIGH, 0);
    ASSERT_TRUE(spray.m_lStream.IsEmpty());
    // A height of 100 is less than a tenth of a pixel, so the first update already brings the drop
    // to the ground.
    auto* drop = new CParticle(5000, 6000, 100, 300, 400, 0, CBlood::RGB_COLOR2, 1, CParticle::GRAVITY,
                               CParticle::NORMAL_VELOCITY);
    spray.m_lStream.AddTail(drop);
    std::srand(3);
    EXPECT_TRUE(spray.AsynchronousUpdate()) << "landing";
    ASSERT_EQ(spray.m_lSplash.GetCount(), 1);
    const CParticle* splash = spray.m_lSplash.GetHead();
    EXPECT_EQ(splash->m_z, 0);
    // The splash keeps the drop's x of 5000, without the 300 of m_vx added.
    EXPECT_EQ(splash->m_x, 5000);
    EXPECT_EQ(splash->m_vx, 300);
    EXPECT_EQ(splash->m_vy, 300) << "three quarters of the drop's";
    EXPECT_EQ(splash->m_trailLength, CBlood::SPLASH_LENGTH);
    // The upward speed is random, one to four times GRAVITY, so the test checks the step and the
    // limits instead of one value.
    EXPECT_EQ(splash->m_vz % CParticle::GRAVITY, 0);
    EXPECT_GE(splash->m_vz, CParticle::GRAVITY);
    EXPECT_LE(splash->m_vz, 4 * CParticle::GRAVITY);
    EXPECT_EQ(splash->m_colour, CBlood::RGB_COLOR2);
    EXPECT_TRUE(spray.AsynchronousUpdate());
    EXPECT_TRUE(spray.m_lStream.IsEmpty()) << "the drop died on the next tick";
    EXPECT_EQ(spray.m_lSplash.GetCount(), 1) << "and made no second splash";
    // The splash flies up and falls back, lies two ticks and ends: the spray with it.
    int ticks = 0;
    // The limit of 100 turns a splash that never ends into a failure instead of an endless loop.
    while (spray.AsynchronousUpdate() && ticks < 100)
        ++ticks;
    EXPECT_LT(ticks, 100);
    EXPECT_TRUE(spray.m_lSplash.IsEmpty());

    // A drop marked to make no splash makes none; one whose start is still to come waits.
    CBlood quiet(nullptr, 0, 0, 0, 0, CBlood::SQUIRT_HIGH, 0);
    auto* marked = new CParticle(0, 0, 0, 0, 0, 0, 0, 1, CParticle::GRAVITY, CParticle::NORMAL_VELOCITY);
    // This drop starts on the ground, so it would land at once; only the flag accounts for the
    // missing splash.
    marked->m_bNoSplash = 1;
    auto* later = new CParticle(0, 0, 0, 0, 0, 0, 0, 1, CParticle::GRAVITY, CParticle::NORMAL_VELOCITY);
    later->m_startDelay = 5;
    quiet.m_lStream.AddTail(marked);
    quiet.m_lStream.AddTail(later);
    quiet.AsynchronousUpdate();
    EXPECT_TRUE(quiet.m_lSplash.IsEmpty());
    EXPECT_EQ(later->m_trailLength, 1) << "not updated before its start";
}

namespace {

// Gives each drawing test an open window and a view in which area coordinates equal window pixels,
// so a particle at (20, 30) can be looked up at that pixel.
class BloodDraw : public CWorldTest {
  protected:
    static constexpr int SIZE = 64;
    void SetUp() override {
        CWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
        // The application holds a plain pointer to this fixture's member, so TearDown has to clear
        // it before the fixture is destroyed.
        m_app->m_cVideo.m_pCurrentVidMode = &m_mode;
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, SIZE, SIZE));
        m_area->m_cVantorix.SetViewPosition(0, 0, 1);
    }
    void TearDown() override {
        m_app->m_cVideo.m_pCurrentVidMode = nullptr;
        m_window.Close();
        CWorldTest::TearDown();
    }
    // A particle resting on the ground at area (x, y), y a multiple of 3.
    static CParticle* Resting(int x, int y, uint32_t colour) {
        // Shifting by 10 gives 1/1024 pixels. For y = 30 the stretch gives exactly 40; 31 would be
        // cut to 41 and come back as 30, hence the multiple of 3.
        return new CParticle(x << 10, (y * 4 / 3) << 10, 0, 0, 0, 0, colour, 0, CParticle::GRAVITY,
                             CParticle::NORMAL_VELOCITY);
    }
    CFixedPipelineWindow m_window;
    CVidMode m_mode{SIZE, SIZE, false, false};
};

} // namespace

TEST_F(BloodDraw, DropsAreTintedByTheLightAndSplashesLieUnderThem) {
    // White weather and no lightning leave the time of day as the only light, which halves each
    // channel.
    m_area->m_cVantorix.m_rgbTimeOfDay = 0x808080;
    m_area->m_cVantorix.m_rgbWeather = 0xFFFFFF;
    m_area->m_cVantorix.m_nLightningBrightness = 0;
    CBlood spray(m_area, 30, 30, 0, 0, CBlood::SQUIRT_HIGH, 0);
    // Render goes by this rectangle when deciding whether the spray is in view, so it is set to
    // cover the whole window.
    spray.m_rBounding = CRect(0, 0, SIZE, SIZE);
    spray.m_drawKind = CParticle::DOTS;
    // A splash and a drop on the same pixel, another splash alone.
    spray.m_lSplash.AddTail(Resting(20, 30, 0x00FF00));
    // The splash beneath is pure green, so if it were drawn last the pixel would be 0x007F00 and
    // the colour check would fail.
    spray.m_lStream.AddTail(Resting(20, 30, CBlood::RGB_COLOR2));
    spray.m_lSplash.AddTail(Resting(40, 30, CBlood::RGB_COLOR1));
    DrawClear();
    spray.Render(&m_mode);
    const std::vector<uint32_t> frame = ReadFrame(SIZE);
    // Looks at the pixel and its neighbours to the left and above, and lets each channel differ by
    // 2, so rounding in position or colour does not decide the result.
    auto litAt = [&](int x, int y, uint32_t colour) {
        for (int py = y - 1; py <= y; ++py)
            for (int px = x - 1; px <= x; ++px) {
                const uint32_t p = FramePixel(frame, SIZE, px, py);
                bool near = true;
                for (int shift = 0; shift < 24; shift += 8)
                    near = near && std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                            static_cast<int>((colour >> shift) & 0xFF)) <= 2;
                if (near) return true;
            }
        return false;
    };
    // Each channel times 0x80 >> 8: 159, 42 -> 79, 21; 109, 36 -> 54, 18.
    EXPECT_TRUE(litAt(20, 30, 0x00154F)) << "the drop over its splash";
    EXPECT_TRUE(litAt(40, 30, 0x001236));
    // The colours themselves are given back after the draw.
    EXPECT_EQ(spray.m_lStream.GetHead()->m_colour, CBlood::RGB_COLOR2);

    // Out of the view, nothing.
    spray.m_rBounding = CRect(SIZE + 10, 0, SIZE + 20, SIZE);
    DrawClear();
    spray.Render(&m_mode);
    const std::vector<uint32_t> empty = ReadFrame(SIZE);
    for (uint32_t pixel : empty)
        ASSERT_EQ(pixel & 0xFFFFFF, 0u);
}

TEST_F(BloodDraw, APoolThinsAfterItsLifeThenLosesAParticleATickAndGoes) {
    auto* pool = new CBloodPool(m_area, 30, 30, 0, 3, 0);
    ASSERT_NE(pool->m_id, -1);
    // The id is kept because the pool ends itself, after which its pointer must not be used and
    // only a lookup can tell whether it exists.
    const int32_t id = pool->m_id;
    // Each particle passed in is destroyed at the end of its statement, so the pool has to hold
    // copies of its own.
    for (int i = 0; i < 5; ++i)
        pool->AddParticle(*std::unique_ptr<CParticle>(Resting(20 + i, 30, CBlood::RGB_COLOR1)));
    EXPECT_EQ(pool->m_lParticles.GetHead()->m_trailLength, 0);
    for (int tick = 0; tick < CBloodPool::INITIAL_LIFE_TIME; ++tick)
        pool->AIUpdate();
    EXPECT_EQ(pool->m_density, CBloodPool::DEFAULT_DENSITY) << "its whole life at full density";
    std::vector<int> densities;
    for (int tick = 0; tick < 4; ++tick) {
        pool->AIUpdate();
        densities.push_back(pool->m_density);
    }
    EXPECT_EQ(densities, (std::vector<int>{4, 3, 2, 1}));
    // Thinning lowers only the density; the particles are all still there when it reaches 1.
    EXPECT_EQ(pool->m_lParticles.GetCount(), 5);
    // Two updates take the count from 5 to 3. The pool does not wait for an empty list: the next
    // update ends it.
    pool->AIUpdate();
    pool->AIUpdate();
    EXPECT_EQ(pool->m_lParticles.GetCount(), 3);
    pool->AIUpdate();
    CGameObject* object = nullptr;
    EXPECT_NE(CGameObjectArray::GetShare(id, &object), CGameObjectArray::SUCCESS) << "gone with its third loss";
}
