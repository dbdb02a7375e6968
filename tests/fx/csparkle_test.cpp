// Sparkle clusters: their colours from the sparkle colour table, the explosion's three fans and
// their direction, the travel and conjure emissions, the fade heights, and the fall of the
// particles until the cluster ends itself.
#include "fx/csparkle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "FixedPipelineWindow.h"
#include "WorldTest.h"
#include "creature/objcreature.h"
#include "object/cgameobjectarray.h"
#include "script/caiaction.h"
#include <vector>

namespace {

// Shared ground for the cluster tests: each one starts in a fresh area with a known five-row
// colour table, so expected colours can be worked out by hand. The constructors read the table, so
// it has to be loaded before a cluster is made.
class SparkleCluster : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        // Rows 0..4; the colour kind of row 4 is stone (10), of row 3 ice (9). Row 2's middle
        // cell is no colour.
        const char* table = "2DA V1.0\n0\n"
                            "   A B C D E\n"
                            "R0 RGB(1,0,0) RGB(2,0,0) RGB(3,0,0) RGB(4,0,0) RGB(5,0,0)\n"
                            "R1 RGB(0,1,0) RGB(0,2,0) RGB(0,3,0) RGB(0,4,0) RGB(0,5,0)\n"
                            "R2 RGB(9,8,7) RGB(6,5,4) none RGB(1,1,1) RGB(2,2,2)\n"
                            "R3 RGB(100,150,255) RGB(90,140,250) RGB(80,130,245) RGB(70,120,240) RGB(60,110,235)\n"
                            "R4 RGB(120,120,120) RGB(110,110,110) RGB(100,100,100) RGB(90,90,90) RGB(300,80,80)\n";
        m_game->m_ruleTables.m_sparkleColorFile.LoadText(table, std::strlen(table));
    }
    // Asks by id and never through the object's own pointer, so it may be called after the object
    // has deleted itself.
    static bool Exists(int32_t id) {
        CGameObject* object = nullptr;
        return CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS;
    }
    // Updates the cluster until it has gone; the number of updates, or -1 after limit.
    static int UpdatesUntilGone(CSparkleCluster* cluster, int limit) {
        // The id is copied first because AIUpdate may delete the cluster; after that call the
        // pointer must not be read again unless the id still resolves.
        const int32_t id = cluster->m_id;
        for (int update = 1; update <= limit; ++update) {
            cluster->AIUpdate();
            if (!Exists(id)) return update;
        }
        return -1;
    }
    // Heap allocated and not freed here: an explosion in an area deletes itself once its particles
    // are gone.
    CSparkleCluster* Explosion(const CPoint& at, const CPoint& reference, int height) {
        auto* cluster = new CSparkleCluster(CSparkle::COLORTYPE_STONE, CSparkleCluster::TYPE_EXPLOSION,
                                            CSparkle::DEFAULT_CONJURE_DURATION);
        // The reference point must be set before AddToArea, which creates the particles and
        // already gives them the fan directions taken from it.
        cluster->m_ptReference = reference;
        cluster->AddToArea(m_area, at, height, CGameObject::LIST_FRONT);
        return cluster;
    }
};

} // namespace

TEST_F(SparkleCluster, ItsColoursComeFromTheRowOfItsColourKind) {
    // Colours are packed as 0x00BBGGRR. Row 4 starts with RGB(120,120,120), and 120 is 0x78, hence
    // 0x787878. In the last cell, red 300 is 0x12C and keeps 0x2C, with green and blue 80 as 0x50,
    // giving 0x50502C.
    const CSparkleCluster stone(CSparkle::COLORTYPE_STONE, CSparkleCluster::TYPE_EXPLOSION, 25);
    EXPECT_EQ(stone.m_colours[0], 0x787878u);
    EXPECT_EQ(stone.m_colours[3], 0x5A5A5Au);
    EXPECT_EQ(stone.m_colours[4], 0x50502Cu) << "each channel keeps its low 8 bits (300 gives 44)";
    const CSparkleCluster ice(CSparkle::COLORTYPE_ICE, CSparkleCluster::TYPE_EXPLOSION, 25);
    // The byte order shows here because the channels differ: red 100 is 0x64 in the low byte,
    // green 150 is 0x96, blue 255 is 0xFF on top.
    EXPECT_EQ(ice.m_colours[0], 0xFF9664u);
    // Kind 6 reads row 2, whose third cell is no colour: it keeps the second cell's channels.
    const CSparkleCluster purple(CSparkle::COLORTYPE_PURPLE, CSparkleCluster::TYPE_TRAVEL, 25);
    // RGB(6,5,4) packs to 0x040506. The unreadable third cell repeats it, and the fourth cell is
    // read normally again, so one bad cell does not spoil the rest of the row.
    EXPECT_EQ(purple.m_colours[1], 0x040506u);
    EXPECT_EQ(purple.m_colours[2], 0x040506u);
    EXPECT_EQ(purple.m_colours[3], 0x010101u);
    // Kinds without a row, negative ones included, must leave all the colours at zero rather than
    // read outside the table.
    for (int16_t kind : {0, 13, -1}) {
        const CSparkleCluster none(kind, CSparkleCluster::TYPE_TRAVEL, 25);
        for (uint32_t colour : none.m_colours)
            EXPECT_EQ(colour, 0u) << kind;
    }
}

TEST_F(SparkleCluster, AnExplosionFliesItsThreeFansTowardsTheReferencePoint) {
    const CPoint at(400, 300);
    struct Case {
        CPoint reference;
        int16_t direction;
    };
    // Larger y is south. The two cases next to each other pin the edge of the east sector: for
    // (27, 16), 16 x 27 = 432 equals 27 x 16 = 432 and counts as east, while for (26, 16), 416 is
    // less than 432 and gives south-east.
    for (const Case& c : {
             Case{at, CGameSprite::DIR_E},                         // the reference on the point itself
             Case{CPoint(400 + 27, 300 + 16), CGameSprite::DIR_E}, // 16 dx exactly 27 dy: horizontal
             Case{CPoint(400 + 26, 300 + 16), CGameSprite::DIR_SE},
             Case{CPoint(300, 300), CGameSprite::DIR_W},
             Case{CPoint(400, 200), CGameSprite::DIR_N},
             Case{CPoint(410, 400), CGameSprite::DIR_S},
             Case{CPoint(350, 350), CGameSprite::DIR_SW},
             Case{CPoint(350, 250), CGameSprite::DIR_NW},
             Case{CPoint(450, 250), CGameSprite::DIR_NE},
         }) {
        EXPECT_EQ(CSparkleCluster::ExplosionDirection(at, c.reference), c.direction)
            << c.reference.x << "," << c.reference.y;
    }

    // The reference lies 100 pixels left at the same y, so the middle fan flies west.
    CSparkleCluster* west = Explosion(at, CPoint(300, 300), 40);
    ASSERT_NE(west->m_id, -1);
    EXPECT_EQ(west->m_pArea, m_area);
    EXPECT_EQ(west->m_posZ, 40);
    ASSERT_EQ(west->m_particles.GetCount(), 42);
    // The box reaches 50 pixels each way from the point as seen on screen, where the height is
    // taken off y: 300 - 40 = 260, so 210 to 310.
    EXPECT_EQ(west->m_rBounding, CRect(350, 210, 450, 310));
    // Fans of 14: south-west, west, north-west, each particle rising at 1000 with gravities 50 .. 180.
    const std::pair<int32_t, int32_t> fans[3] = {{-700, 700}, {-1000, 0}, {-700, -700}};
    int index = 0;
    for (POSITION pos = west->m_particles.GetHeadPosition(); pos != nullptr; ++index) {
        const CParticle* particle = west->m_particles.GetNext(pos);
        SCOPED_TRACE(index);
        // The list keeps creation order, so index / 14 names the fan: 0 to 13 the first, 14 to 27
        // the second, 28 to 41 the third. A diagonal uses 700 on both axes, a length of about 990,
        // which keeps it close to the 1000 of the straight fan.
        EXPECT_EQ(particle->m_vx, fans[index / 14].first);
        EXPECT_EQ(particle->m_vy, fans[index / 14].second);
        EXPECT_EQ(particle->m_vz, CSparkleCluster::EXPLOSION_VEL);
        // Gravity starts over in each fan: index 13 has 180 and index 14 has 50 again. The spread
        // in gravity makes particles that start with the same upward speed land at different
        // times.
        EXPECT_EQ(particle->m_gravity, 50 + 10 * (index % 14));
        // Positions are fixed point with 1024 units to a pixel.
        EXPECT_EQ(particle->m_z, 40 * 1024);
        EXPECT_EQ(particle->m_colour, 0x787878u);
        EXPECT_EQ(particle->m_trailLength, 0);
        EXPECT_EQ(particle->m_velocityMode, CParticle::CONSTANT_VELOCITY);
        // Within ten pixels of the point, on even offsets; the depth stretched by 4/3.
        const int x = particle->m_x / 1024;
        EXPECT_GE(x, 390);
        EXPECT_LE(x, 408);
        EXPECT_EQ(x % 2, 0);
        EXPECT_EQ(particle->m_x % 1024, 0);
        EXPECT_EQ(particle->m_y % 1024, 0);
        const int depth = particle->m_y / 1024;
        // The bounds use the same whole-number division as a stretched y: 290 x 4 / 3 gives 386
        // and 308 x 4 / 3 gives 410.
        EXPECT_GE(depth, (290 * 4) / 3);
        EXPECT_LE(depth, (308 * 4) / 3);
    }
}

TEST_F(SparkleCluster, TravelAndConjureClustersEmitFourteenSparklesAtATime) {
    auto* travel = new CSparkleCluster(CSparkle::COLORTYPE_ICE, CSparkleCluster::TYPE_TRAVEL, 25);
    travel->AddToArea(m_area, CPoint(100, 100), 30, CGameObject::LIST_FRONT);
    EXPECT_EQ(travel->m_particles.GetCount(), 14) << "one fewer than NUM_PARTICLES";
    // The box spans the air between the cluster and the ground below it: the top is 100 - 30 - 5 =
    // 65, the bottom 100 + 4 = 104. The conjure box further down follows the same pattern with 13
    // on each side: 100 - 30 - 13 = 57 and 100 + 13 = 113.
    EXPECT_EQ(travel->m_rBounding, CRect(95, 65, 104, 104));
    std::set<int32_t> drifts;
    int index = 0;
    for (POSITION pos = travel->m_particles.GetHeadPosition(); pos != nullptr; ++index) {
        const CParticle* particle = travel->m_particles.GetNext(pos);
        // The index counts from 0 while the message counts from 1, so index 0 is the first, odd
        // sparkle and drifts by +4.
        EXPECT_EQ(particle->m_vx, index % 2 == 0 ? 4 : -4) << "odd sparkles drift right, even left";
        EXPECT_EQ(particle->m_gravity, 50 + 10 * index);
        const int x = particle->m_x / 1024;
        EXPECT_GE(x, 95);
        EXPECT_LE(x, 104);
        // An odd spread takes the second colour.
        EXPECT_EQ(particle->m_colour, (x - 95) % 2 == 1 ? travel->m_colours[1] : travel->m_colours[0]);
    }
    travel->AIUpdate();
    EXPECT_EQ(travel->m_particles.GetCount(), 14) << "a travel cluster never grows";

    auto* once = new CSparkleCluster(CSparkle::COLORTYPE_ICE, CSparkleCluster::TYPE_CONJURE, 0);
    once->AddToArea(m_area, CPoint(100, 100), 30, CGameObject::LIST_FRONT);
    EXPECT_EQ(once->m_rBounding, CRect(87, 57, 113, 113));
    once->AIUpdate();
    EXPECT_EQ(once->m_particles.GetCount(), 14) << "duration 0 emits nothing more";

    // AddToArea emits the first 14 outside the duration, so a duration of 2 ends at 14 + 2 x 14 =
    // 42, and m_emissionCount counts just the two later emissions. The height of 30 keeps sparkles
    // from landing during these three updates, which would lower the counts.
    auto* conjure = new CSparkleCluster(CSparkle::COLORTYPE_ICE, CSparkleCluster::TYPE_CONJURE, 2);
    conjure->AddToArea(m_area, CPoint(100, 100), 30, CGameObject::LIST_FRONT);
    conjure->AIUpdate();
    EXPECT_EQ(conjure->m_particles.GetCount(), 28);
    conjure->AIUpdate();
    EXPECT_EQ(conjure->m_particles.GetCount(), 42);
    EXPECT_EQ(conjure->m_emissionCount, 2);
    conjure->AIUpdate();
    EXPECT_EQ(conjure->m_particles.GetCount(), 42) << "its duration is spent";
}

TEST_F(SparkleCluster, FadeHeightsAreKeptInEightBits) {
    // This cluster can live on the stack because it is never put into an area or updated, so
    // nothing tries to delete it.
    CSparkleCluster cluster(CSparkle::COLORTYPE_STONE, CSparkleCluster::TYPE_EXPLOSION, 25);
    cluster.SetColorFadeHeights(100);
    EXPECT_EQ(cluster.m_fadeHeights[0], 99);
    EXPECT_EQ(cluster.m_fadeHeights[1], 85);
    EXPECT_EQ(cluster.m_fadeHeights[2], 75);
    EXPECT_EQ(cluster.m_fadeHeights[3], 55);
    // 259 x 99 / 100 is 25641 / 100 = 256, one more than eight bits hold, so the stored height
    // wraps to 0.
    cluster.SetColorFadeHeights(259);
    EXPECT_EQ(cluster.m_fadeHeights[0], 0) << "259 x 99 / 100 is 256";
}

TEST_F(SparkleCluster, ParticlesFallThroughTheColoursAndTheLastOneEndsTheCluster) {
    // On the ground a travel cluster's sparkles land at once.
    auto* grounded = new CSparkleCluster(CSparkle::COLORTYPE_ICE, CSparkleCluster::TYPE_TRAVEL, 25);
    grounded->AddToArea(m_area, CPoint(100, 100), 0, CGameObject::LIST_FRONT);
    // A limit of 1 makes this strict: the cluster must be gone after its very first update.
    EXPECT_EQ(UpdatesUntilGone(grounded, 1), 1);

    CSparkleCluster* cluster = Explosion(CPoint(200, 200), CPoint(300, 200), 100);
    const int32_t id = cluster->m_id;
    // The first particle is safe to follow for long because it has the smallest gravity of its
    // fan, so it climbs highest and is among the last to land.
    CParticle* first = cluster->m_particles.GetHead();
    // The first particle rises by 1000 - 50 and then slows by its gravity of 50 each tick.
    cluster->AIUpdate();
    EXPECT_EQ(first->m_z, 100 * 1024 + 950);
    EXPECT_EQ(first->m_vz, 950);
    EXPECT_EQ(first->m_colour, 0x787878u) << "above the first fade height";
    int updates = 1;
    // The shift turns fixed point into whole pixels, and 55 is the lowest fade height for a start
    // at 100. At a steady gravity of 50 the particle is back at its starting height after 39
    // updates and drops under 55 on the 67th, well inside the limit of 200.
    while (first->m_z >> 10 >= 55 && updates < 200) {
        cluster->AIUpdate();
        ++updates;
    }
    ASSERT_TRUE(Exists(id));
    // One further update that begins below the fade height, so the colour checked next belongs to
    // the fall and not to the step that crossed the line.
    cluster->AIUpdate();
    EXPECT_EQ(first->m_colour, cluster->m_colours[4]) << "below the lowest fade height: the fifth colour";
    // Starts at 0 so that the all-ones value can only have come from CanSaveGame.
    uint32_t reason = 0;
    EXPECT_TRUE(cluster->CanSaveGame(reason, 0, 0));
    EXPECT_EQ(reason, 0xFFFFFFFFu);
    // UpdatesUntilGone gives -1 when the limit runs out, so a positive result means the cluster
    // really went away.
    EXPECT_GT(UpdatesUntilGone(cluster, 1000), 0) << "the cluster deletes itself with its last particle";
    EXPECT_FALSE(Exists(id));
}

TEST_F(SparkleCluster, SkippedTimeEndsACluster) {
    CSparkleCluster* cluster = Explosion(CPoint(200, 200), CPoint(300, 200), 50);
    const int32_t id = cluster->m_id;
    // The call deletes the cluster as well as returning false, so only the id saved above is used
    // afterwards.
    EXPECT_FALSE(cluster->CompressTime(100));
    EXPECT_FALSE(Exists(id));
}

namespace {

// Every cluster standing in the area.
std::vector<CSparkleCluster*> ClustersIn(CGameArea* area) {
    std::vector<CSparkleCluster*> found;
    // The Front and Back lists are searched together with their Add lists, so a cluster is found
    // in whichever of the four holds its id.
    for (const CList<int32_t, int32_t>* list :
         {&area->m_lVertSortFront, &area->m_lVertSortFrontAdd, &area->m_lVertSortBack, &area->m_lVertSortBackAdd})
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
            CGameObject* object = nullptr;
            // Ids that no longer resolve are skipped, and the cast drops the sprites and sparkles
            // that share these lists.
            if (CGameObjectArray::GetShare(list->GetNext(pos), &object) == CGameObjectArray::SUCCESS)
                if (auto* cluster = dynamic_cast<CSparkleCluster*>(object)) found.push_back(cluster);
        }
    return found;
}

} // namespace

TEST_F(SparkleCluster, ASparkleConjuresThenFliesToItsTargetAndBursts) {
    auto* caster = Make<CGameSprite>(CPoint(100, 120));
    auto* target = Make<CGameSprite>(CPoint(300, 120));
    // With a null action the conjuring takes DEFAULT_CONJURE_DURATION, the 25 ticks run below.
    CSparkle* sparkle = CSparkle::Cast(m_area, caster, target, nullptr, 40, CSparkle::COLORTYPE_BLUE);
    ASSERT_NE(sparkle, nullptr);
    const int32_t id = sparkle->m_id;
    EXPECT_EQ(sparkle->m_pos, CPoint(110, 130)) << "10 pixels towards the target, the lower y counting as towards";
    EXPECT_EQ(sparkle->m_posZ, 40);
    std::vector<CSparkleCluster*> clusters = ClustersIn(m_area);
    ASSERT_EQ(clusters.size(), 1u);
    EXPECT_EQ(clusters[0]->m_clusterType, CSparkleCluster::TYPE_CONJURE);
    EXPECT_EQ(clusters[0]->m_particles.GetCount(), 14);
    EXPECT_EQ(clusters[0]->m_colours[0], 0x000001u) << "blue is row 0";
    // The conjuring: nothing moves for 25 ticks.
    for (int tick = 0; tick < CSparkle::DEFAULT_CONJURE_DURATION; ++tick)
        sparkle->AIUpdate();
    EXPECT_EQ(sparkle->m_pos, CPoint(110, 130));
    // Then 20 pixels a tick at the target, a trail cluster each tick.
    sparkle->AIUpdate();
    // From (110, 130) to (300, 120): dx 190, dy in stretched depth 160 - 173 = -13, length 190.
    EXPECT_EQ(sparkle->m_vx, 190 * 1024 * 20 / 190);
    // Whole-number division drops the fraction towards zero: -266240 / 190 gives -1401. The
    // sideways speed is 20480, exactly 20 pixels in fixed point.
    EXPECT_EQ(sparkle->m_vy, -13 * 1024 * 20 / 190);
    EXPECT_EQ(sparkle->m_ptTarget, target->m_pos);
    EXPECT_GT(sparkle->m_pos.x, 110);
    int ticks = 0;
    CGameObject* object = nullptr;
    // The sparkle deletes itself on arrival, so its id is looked up before each update; the cap
    // keeps a sparkle that never arrives from hanging the test.
    while (CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS && ticks < 100) {
        sparkle->AIUpdate();
        ++ticks;
    }
    EXPECT_LT(ticks, 20) << "about 190 pixels at 20 a tick";
    bool burst = false;
    // Trail clusters may still be falling at this point, so the explosion is picked out by its
    // type and not by its place in the list. Its count is still the full three fans of 14.
    for (CSparkleCluster* cluster : ClustersIn(m_area))
        if (cluster->m_clusterType == CSparkleCluster::TYPE_EXPLOSION) {
            burst = true;
            EXPECT_EQ(cluster->m_particles.GetCount(), 42);
        }
    EXPECT_TRUE(burst) << "the arrival bursts";
}

TEST_F(SparkleCluster, ALightningStrokeLastsItsActionsTicks) {
    auto* caster = Make<CGameSprite>(CPoint(100, 120));
    auto* target = Make<CGameSprite>(CPoint(60, 200));
    CAIAction action;
    // m_int1 of the action becomes the stroke's duration in ticks.
    action.m_int1 = 3;
    CLightning* stroke = CLightning::Cast(m_area, caster, target, &action, 30, 0);
    ASSERT_NE(stroke, nullptr);
    // The start is moved off the caster towards the target, 15 pixels left and 11 down from (100,
    // 120), while the end is the target's own position.
    EXPECT_EQ(stroke->m_ptStart, CPoint(85, 131));
    EXPECT_EQ(stroke->m_ptEnd, CPoint(60, 200));
    EXPECT_EQ(stroke->m_duration, 3);
    const int32_t id = stroke->m_id;
    int ticks = 0;
    CGameObject* object = nullptr;
    while (CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS && ticks < 50) {
        stroke->AIUpdate();
        ++ticks;
    }
    // The loop also counts the update that deletes the stroke, hence one more than the duration.
    EXPECT_EQ(ticks, 4) << "three ticks of the stroke, gone on the fourth";
}

namespace {

// Adds a small real window to the cluster fixture, so that tests can render one object and count
// the pixels it left.
class SparkleDraw : public SparkleCluster {
  protected:
    static constexpr int SIZE = 64;
    void SetUp() override {
        SparkleCluster::SetUp();
        // A fatal failure inside Open would only leave Open itself; the macro makes SetUp stop as
        // well, before anything relies on the window.
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
        m_app->m_cVideo.m_pCurrentVidMode = &m_mode;
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, SIZE, SIZE));
        // With the view at (0, 0) and the viewport at the origin, area coordinates match frame
        // pixels, so objects must be placed within 64 by 64 to be seen.
        m_area->m_cVantorix.SetViewPosition(0, 0, 1);
    }
    void TearDown() override {
        // The application outlives this pointer's use but m_mode belongs to the fixture, so the
        // pointer is cleared before the fixture goes away.
        m_app->m_cVideo.m_pCurrentVidMode = nullptr;
        m_window.Close();
        SparkleCluster::TearDown();
    }
    // The pixels of the frame whose channels lie within 40 of the colour (0x00BBGGRR).
    static int Near(const std::vector<uint32_t>& frame, uint32_t colour) {
        int count = 0;
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                const uint32_t p = FramePixel(frame, SIZE, x, y);
                bool near = true;
                // Visits shifts 0, 8 and 16, that is red, green and blue; the top byte is ignored.
                // All three channels must be within 40, the limit included.
                for (int shift = 0; shift < 24; shift += 8)
                    near = near && std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                            static_cast<int>((colour >> shift) & 0xFF)) <= 40;
                if (near) ++count;
            }
        return count;
    }
    CFixedPipelineWindow m_window;
    CVidMode m_mode{SIZE, SIZE, false, false};
};

} // namespace

TEST_F(SparkleDraw, AClusterDrawsItsSparklesWhereThePartySeesIt) {
    // Kind 9 reads row 3: a light blue first colour.
    auto* cluster = new CSparkleCluster(CSparkle::COLORTYPE_ICE, CSparkleCluster::TYPE_TRAVEL, 25);
    // At height 20 the sparkles appear around y 40 - 20 = 20, inside the frame.
    cluster->AddToArea(m_area, CPoint(30, 40), 20, CGameObject::LIST_FRONT);
    ExploreArea(true);
    DrawClear();
    cluster->Render(m_area, &m_mode);
    std::vector<uint32_t> frame = ReadFrame(SIZE);
    // These are the first two colours of row 3. They differ by at most 10 in a channel, so a
    // single pixel can be counted for both.
    const int lit = Near(frame, 0xFF9664) + Near(frame, 0xFA8C5A);
    EXPECT_GE(lit, 3) << "the fourteen sparkles, some on the same pixel";
    EXPECT_EQ(cluster->m_particles.GetHead()->m_colour & 0xFFFFFF, cluster->m_particles.GetHead()->m_colour)
        << "the colour is given back after the draw";

    // Explored but out of sight: nothing.
    ExploreArea(false);
    DrawClear();
    cluster->Render(m_area, &m_mode);
    frame = ReadFrame(SIZE);
    EXPECT_EQ(Near(frame, 0xFF9664) + Near(frame, 0xFA8C5A), 0);
    cluster->RemoveFromArea();
}

TEST_F(SparkleDraw, ALightningStrokeDrawsInItsThreeColours) {
    auto* caster = Make<CGameSprite>(CPoint(10, 10));
    auto* target = Make<CGameSprite>(CPoint(50, 50));
    CAIAction action;
    action.m_int1 = 5;
    CLightning* stroke = CLightning::Cast(m_area, caster, target, &action, 0, 0);
    ASSERT_NE(stroke, nullptr);
    DrawClear();
    stroke->Render(m_area, &m_mode);
    const std::vector<uint32_t> frame = ReadFrame(SIZE);
    EXPECT_GT(Near(frame, CLightning::INNER_COLOR), 0);
    EXPECT_GT(Near(frame, CLightning::OUTTER_COLOR), 0);
    // While it waits it draws nothing.
    stroke->m_delay = 2;
    DrawClear();
    stroke->Render(m_area, &m_mode);
    const std::vector<uint32_t> quiet = ReadFrame(SIZE);
    EXPECT_EQ(Near(quiet, CLightning::INNER_COLOR) + Near(quiet, CLightning::OUTTER_COLOR), 0);
}
