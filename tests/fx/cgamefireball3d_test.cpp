// The 3-D fireball: its launch grid and directions, the kinds that launch nothing, its end, the
// walls that stop its directions, the permanent clouds, the cone, and the kind CleanAir reads.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "WorldTest.h"
#include "creature/cgamechunk.h"
#include "fx/cgamefireball3d.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr uint8_t KIND_PLAIN = 4; // no splash, edges and spread on, no drift
constexpr uint16_t PROJECTILE = 41;
const CPoint CENTRE(800, 600);

class Fireball : public CWorldTest {
  protected:
    CGameFireball3d* Make(uint8_t kind, int16_t radius = 100, uint8_t speed = 20, int cone = 0, uint16_t angle = 0,
                          const CPoint& aim = CPoint(0, 0), uint8_t collision = CGameTemporal::COLLISION_DESTROY) {
        const uint8_t colours[7] = {1, 2, 3, 4, 5, 6, 7};
        return new CGameFireball3d(kind, PROJECTILE, colours, radius, speed, collision, 0, 0, cone, angle, aim);
    }
    bool Place(CGameFireball3d* fireball) {
        const bool placed = fireball->AddToAreaFireball(m_area, CENTRE, 0, CGameObject::LIST_FRONT);
        m_area->SortLists();
        return placed;
    }
    // The temporal objects of the area's front list.
    std::vector<CGameTemporal*> Temporals() {
        m_area->SortLists();
        std::vector<CGameTemporal*> found;
        for (POSITION pos = m_area->m_lVertSortFront.GetHeadPosition(); pos != nullptr;) {
            CGameObject* object = nullptr;
            if (CGameObjectArray::GetShare(m_area->m_lVertSortFront.GetNext(pos), &object) ==
                    CGameObjectArray::SUCCESS &&
                object->GetObjectType() == CGameObject::TYPE_TEMPORAL)
                found.push_back(static_cast<CGameTemporal*>(object));
        }
        return found;
    }
    static bool Exists(int32_t id) {
        CGameObject* object = nullptr;
        return CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS;
    }
    // Ticks the fireball until it has gone (at most limit ticks); the ticks it took.
    int RunOut(CGameFireball3d* fireball, int limit = 50) {
        const int32_t id = fireball->m_id;
        for (int tick = 1; tick <= limit; ++tick) {
            fireball->AIUpdate();
            m_area->SortLists();
            if (!Exists(id)) return tick;
        }
        return -1;
    }
};

} // namespace

// Radius 100 at speed 20 spreads for 5 ticks; 24 pixels between launch cells give 5 cells each
// way (an 11 x 11 grid), and at half the density 48 pixels give 3.
TEST_F(Fireball, TheDensityOptionSetsTheLaunchGrid) {
    CGameFireball3d* fireball = Make(KIND_PLAIN);
    fireball->m_granularity = CGameFireball3d::DEFAULT_GRANULARITY;
    EXPECT_EQ(fireball->m_ticksLeft, 5);
    ASSERT_TRUE(Place(fireball));
    EXPECT_EQ(fireball->m_gridRadiusX, 5);
    EXPECT_EQ(fireball->m_launchGrid.size(), 121u);
    EXPECT_EQ(fireball->m_directions.size(),
              static_cast<size_t>(4 * (fireball->m_arcLength[0] + fireball->m_arcLength[1])));
    EXPECT_EQ(fireball->GetObjectType(), CGameObject::TYPE_FIREBALL);

    m_game->m_options.m_nAreaEffectsDensity = 50;
    CGameFireball3d* sparse = Make(KIND_PLAIN);
    sparse->m_granularity = CGameFireball3d::DEFAULT_GRANULARITY;
    ASSERT_TRUE(Place(sparse));
    EXPECT_EQ(sparse->m_granularity, 48);
    EXPECT_EQ(sparse->m_gridRadiusX, 3);
    EXPECT_EQ(sparse->m_launchGrid.size(), 49u);
}

// The launch grid is bounded: the largest radius places at the granularity that keeps the grid
// within its largest radius and is refused one pixel finer (a grid of gigabytes otherwise).
TEST_F(Fireball, AWideFireballAtAFineGranularityIsNotPlaced) {
    constexpr int16_t WIDEST = INT16_MAX;
    CGameFireball3d* coarse = Make(KIND_PLAIN, WIDEST, 255);
    coarse->m_granularity = 8;
    ASSERT_TRUE(Place(coarse));
    EXPECT_EQ(coarse->m_gridRadiusX, CGameFireball3d::MAX_GRID_RADIUS);
    EXPECT_EQ(coarse->m_launchGrid.size(), size_t{8193} * 8193);
    for (uint16_t granularity : {uint16_t{7}, uint16_t{1}}) {
        CGameFireball3d* fine = Make(KIND_PLAIN, WIDEST, 255);
        fine->m_granularity = granularity;
        EXPECT_FALSE(Place(fine)) << granularity;
    }
}

// Every direction flies at the edge speed; the mirror copies of a direction along an axis are
// dead from the start.
TEST_F(Fireball, DirectionsFlyAtTheEdgeSpeedAndAxisMirrorsStartDead) {
    CGameFireball3d* fireball = Make(KIND_PLAIN);
    ASSERT_TRUE(Place(fireball));
    int dead = 0;
    for (size_t i = 0; i < fireball->m_directions.size(); ++i) {
        const CGameFireball3d::CDirection& d = fireball->m_directions[i];
        const double speed = std::sqrt(double(d.m_vx) * d.m_vx + double(d.m_vy) * d.m_vy) / 1024;
        EXPECT_NEAR(speed, 20, 0.1) << i;
        if (fireball->m_directionStates[i] == CGameFireball3d::DIRECTION_DEAD) {
            ++dead;
            EXPECT_TRUE(d.m_vx == 0 || d.m_vy == 0) << i;
        }
    }
    EXPECT_GT(dead, 0);
}

// Kind 254 leaves the launching to its creator: without animations set it makes nothing.
TEST_F(Fireball, TheCustomKindMakesNothingByItself) {
    CGameFireball3d* fireball = Make(CGameFireball3d::KIND_CUSTOM);
    ASSERT_TRUE(Place(fireball));
    EXPECT_GT(RunOut(fireball), 0);
    EXPECT_TRUE(Temporals().empty());
}

// A kind without a splash that launches edges goes in the first tick in which every direction
// has launched or died; one launch cell launches one direction a tick, so a second direction the
// same way waits as long as the first goes on beside it. Its temporals stay, with the projectile
// type as their kind.
TEST_F(Fireball, WithoutASplashItGoesOnceEveryDirectionHasLaunched) {
    CGameFireball3d* fireball = Make(KIND_PLAIN);
    ASSERT_TRUE(Place(fireball));
    const int32_t id = fireball->m_id;
    for (uint8_t& state : fireball->m_directionStates)
        state = CGameFireball3d::DIRECTION_LAUNCHED;
    fireball->m_directionStates[0] = CGameFireball3d::DIRECTION_WAITING;
    fireball->m_directionStates[1] = CGameFireball3d::DIRECTION_WAITING;
    fireball->m_directions[1] = fireball->m_directions[0];
    for (int tick = 0; tick < 2; ++tick) {
        fireball->AIUpdate();
        EXPECT_TRUE(Exists(id));
        EXPECT_EQ(fireball->m_directionStates[0], CGameFireball3d::DIRECTION_LAUNCHED);
        EXPECT_EQ(fireball->m_directionStates[1], CGameFireball3d::DIRECTION_WAITING);
    }
    fireball->m_directionStates[0] = CGameFireball3d::DIRECTION_DEAD;
    fireball->AIUpdate();
    EXPECT_FALSE(Exists(id)) << "the last direction launched, the fireball is done";
    const std::vector<CGameTemporal*> temporals = Temporals();
    ASSERT_GE(temporals.size(), 2u);
    for (CGameTemporal* temporal : temporals)
        EXPECT_EQ(temporal->m_kind, PROJECTILE);
}

// Directions that meet a wall die there: behind a wall column east of the centre nothing lands.
TEST_F(Fireball, AWallStopsTheDirectionsForGood) {
    std::vector<CPoint> walls;
    for (int y = 0; y < OPEN_MAP_CELLS; ++y)
        walls.emplace_back(CENTRE.x / 16 + 2, y);
    SetSearchMap(OPEN_MAP_CELLS, OPEN_MAP_CELLS, walls);
    CGameFireball3d* fireball = Make(KIND_PLAIN, 150, 10);
    ASSERT_TRUE(Place(fireball));
    RunOut(fireball);
    ASSERT_FALSE(Temporals().empty());
    // The edge temporals keep flying outward; where each was launched is still known from its
    // direction: none starts beyond the wall.
    for (CGameTemporal* temporal : Temporals()) {
        const int launchedAt = (temporal->m_exact.x - temporal->m_velocity.x) >> 10;
        EXPECT_LT(launchedAt, (CENTRE.x / 16 + 2) * 16) << launchedAt;
    }
}

// Permanent clouds never expire and saving goes on while the fireball lasts; otherwise the
// fireball holds saving back.
TEST_F(Fireball, PermanentCloudsNeverExpireAndLetTheGameBeSaved) {
    uint32_t reason = 0;
    CGameFireball3d* passing = Make(KIND_PLAIN);
    EXPECT_FALSE(passing->CanSaveGame(reason, 0, 0));
    EXPECT_EQ(reason, CGameObject::STRREF_CANNOT_SAVE);
    delete passing;

    CGameFireball3d* fireball = Make(KIND_PLAIN);
    fireball->m_bPermanent = 1;
    EXPECT_TRUE(fireball->CanSaveGame(reason, 0, 0));
    EXPECT_EQ(reason, 0xFFFFFFFFu);
    ASSERT_TRUE(Place(fireball));
    RunOut(fireball);
    int spread = 0;
    for (CGameTemporal* temporal : Temporals()) {
        if (temporal->m_lifeTime == -1) {
            ++spread;
            EXPECT_EQ(temporal->m_bPersistent, 1);
            EXPECT_TRUE(temporal->CanSaveGame(reason, 0, 0));
        }
    }
    EXPECT_GT(spread, 0);
}

// A cone of 90 degrees towards the east launches and drops only within 45 degrees of east; one
// of 270 leaves out only the quarter facing away from it.
TEST_F(Fireball, ACutDiscKeepsToItsCone) {
    const auto angles = [this](uint16_t cone) {
        CGameFireball3d* fireball = Make(KIND_PLAIN, 150, 10, 1, cone, CPoint(CENTRE.x + 100, CENTRE.y));
        EXPECT_TRUE(Place(fireball));
        RunOut(fireball);
        std::vector<double> found;
        for (CGameTemporal* temporal : Temporals()) {
            const CPoint start((temporal->m_exact.x - temporal->m_velocity.x) >> 10,
                               (temporal->m_exact.y - temporal->m_velocity.y) >> 10);
            const CPoint relative(start.x - CENTRE.x, start.y - CENTRE.y);
            if (relative.x == 0 && relative.y == 0) continue; // the central cloud
            found.push_back(std::atan2(relative.y, relative.x) * 180 / M_PI);
            temporal->RemoveFromArea();
        }
        return found;
    };
    const std::vector<double> narrow = angles(90);
    ASSERT_FALSE(narrow.empty());
    for (double angle : narrow)
        EXPECT_LE(std::fabs(angle), 46) << angle;
    const std::vector<double> wide = angles(270);
    ASSERT_FALSE(wide.empty());
    bool behind = false;
    for (double angle : wide) {
        EXPECT_LE(std::fabs(angle), 136) << angle;
        behind = behind || std::fabs(angle) > 90;
    }
    EXPECT_TRUE(behind) << "the wide cone reaches behind its sides";
}

// CleanAir takes a fireball by the projectile type it was made for.
TEST_F(Fireball, CleanAirTakesAFireballOfAListedProjectileType) {
    CGameFireball3d* listed = Make(KIND_PLAIN);
    ASSERT_TRUE(Place(listed));
    const int32_t id = listed->m_id;
    Serve2DA("CLEARIT", "2DA V1.0\n0\n   KIND\nA  41\n");
    EXPECT_GE(m_area->CleanAir(CResRef("CLEARIT")), 1);
    EXPECT_FALSE(Exists(id));
    CGameFireball3d* other = Make(KIND_PLAIN);
    other->m_projectileType = 42;
    ASSERT_TRUE(Place(other));
    const int32_t otherId = other->m_id;
    m_area->CleanAir(CResRef("CLEARIT"));
    EXPECT_TRUE(Exists(otherId));
}
