/*
 * Checks how a creature flies: SetTargetFly fixes the circle centre, turn and duration of a flight
 * from the creature's position, facing and move scale, and AIUpdateFly then carries it along tick
 * by tick. The first group of tests builds bare creatures at START and compares centres, end
 * points and tick counts with values worked out by hand. The second group flies inside an area,
 * where the footprint, the fog and a held path request have to follow suit.
 */
#include "creature/objcreature.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SpriteWorldTest.h"
#include "WorldTest.h"

namespace {

const CPoint START(1000, 800);

class CreatureFlight : public CWorldTest {
  protected:
    // A creature at START facing `facing` with an animation of that move scale.
    CGameSprite* Flyer(int16_t facing, int moveScale) {
        CGameSprite* creature = Make<CGameSprite>();
        creature->m_animation = new CGameAnimationType();
        // The move scale is the distance flown per tick, so it sets the duration: 100 at scale 4
        // takes 25 ticks.
        creature->m_animation->m_moveScaleDefault = creature->m_animation->m_moveScaleCurrent = moveScale;
        creature->m_pos = START;
        creature->SetFacing(facing);
        return creature;
    }
    // Ticks the flight until it stops moving time on; the number of ticks that did.
    static int FlyToTheEnd(CGameSprite* creature) {
        // A finished flight leaves m_flyElapsed untouched, so exact equality of the doubles is a
        // sound end test. The tick that finds nothing left to do is not counted. ChangeDirection
        // runs after each update so that the facing can follow the arc.
        int ticks = 0;
        for (;;) {
            const double before = creature->m_flyElapsed;
            creature->AIUpdateFly();
            creature->ChangeDirection();
            if (creature->m_flyElapsed == before) return ticks;
            ++ticks;
        }
    }
};

} // namespace

TEST_F(CreatureFlight, AQuarterCircleOfRadius128AtScale4LastsAboutFiftyTicksAndEndsFacingTheTurn) {
    CGameSprite* creature = Flyer(CGameSprite::DIR_N, 4);
    creature->SetTargetFly(CGameSprite::FLY_90, static_cast<uint8_t>(CGameSprite::FLY_LEFT), 128);
    // A quarter circle is pi / 2 * 128 = 201.06 long, and at 4 per tick that takes 50.27 ticks.
    // The remaining 0.27 costs one more update, hence 51 below.
    EXPECT_NEAR(creature->m_flyDuration, M_PI * 128 / 4 * 0.5, 1e-6);
    EXPECT_EQ(creature->m_nSequence, CGameSprite::SEQ_WALK);
    EXPECT_EQ(FlyToTheEnd(creature), 51) << "50 whole ticks and the fraction";
    // Facing north and turning left, a quarter circle ends up and to the left, facing west; the
    // circle is flattened to 3/4 vertically.
    EXPECT_EQ(creature->m_pos, CPoint(START.x - 128, START.y - 96));
    EXPECT_EQ(creature->m_nDirection, CGameSprite::DIR_W);
    EXPECT_EQ(creature->m_nSequence, CGameSprite::SEQ_READY);
}

TEST_F(CreatureFlight, ArcsStartFromTheCreatureOnTheCircleBesideItsRoundedFacing) {
    struct Case {
        int16_t facing;
        int8_t turn;
        CPoint centre;
    };
    // y grows downwards, so the left of a creature facing west is south, at y + 96. The vertical
    // offset is the radius flattened: 128 * 3/4 = 96.
    const Case cases[] = {
        {CGameSprite::DIR_N, CGameSprite::FLY_LEFT, {START.x - 128, START.y}},
        {CGameSprite::DIR_N, CGameSprite::FLY_RIGHT, {START.x + 128, START.y}},
        {CGameSprite::DIR_S, CGameSprite::FLY_LEFT, {START.x + 128, START.y}},
        {CGameSprite::DIR_W, CGameSprite::FLY_LEFT, {START.x, START.y + 96}},
        {CGameSprite::DIR_E, CGameSprite::FLY_LEFT, {START.x, START.y - 96}},
        {CGameSprite::DIR_SW, CGameSprite::FLY_LEFT, {START.x, START.y + 96}},   // rounds up to west
        {CGameSprite::DIR_SSW, CGameSprite::FLY_LEFT, {START.x + 128, START.y}}, // rounds to south
        {CGameSprite::DIR_SSE, CGameSprite::FLY_RIGHT, {START.x - 128, START.y}},
    };
    for (const Case& c : cases) {
        CGameSprite* creature = Flyer(c.facing, 4);
        creature->SetTargetFly(CGameSprite::FLY_180, static_cast<uint8_t>(c.turn), 128);
        EXPECT_EQ(creature->m_flyOrigin, c.centre) << c.facing << " " << int(c.turn);
        // The first tick already moves, along the flattened circle; from a cardinal facing by
        // about one tick's worth of arc. Between them the angle on the circle follows the
        // unrounded facing while the centre follows the rounded one, so the creature first
        // moves onto the circle.
        creature->AIUpdateFly();
        const double dx = creature->m_pos.x - START.x;
        const double dy = creature->m_pos.y - START.y;
        EXPECT_NE(creature->m_pos, START) << c.facing;
        // Cardinal facings are the multiples of four. One tick covers about 4 at this scale, and
        // the limit of 6 leaves room for rounding to whole pixels.
        if (c.facing % 4 == 0) {
            EXPECT_LE(std::hypot(dx, dy), 6.0) << c.facing;
        }
        // Dividing by the two half axes, 128 and 96, turns the flattened circle into a unit
        // circle, so the squares must add up to 1. Being one pixel off vertically shifts the sum
        // by about 2/96 = 0.02, which the tolerance of 0.05 absorbs.
        const double ux = (creature->m_pos.x - c.centre.x) / 128.0;
        const double uy = (creature->m_pos.y - c.centre.y) / 96.0;
        EXPECT_NEAR(ux * ux + uy * uy, 1.0, 0.05) << c.facing;
    }
}

TEST_F(CreatureFlight, AStraightFlightGoesAlongItsAxisAndOnlyWestEastAndSouthAreNotNorth) {
    struct Case {
        int16_t facing;
        CPoint end;
    };
    // The vertical distance is flattened here too, 100 * 3/4 = 75. The diagonals NE and SW both go
    // straight north, since a straight flight knows four axes and falls back to north.
    const Case cases[] = {
        {CGameSprite::DIR_W, {START.x - 100, START.y}}, {CGameSprite::DIR_E, {START.x + 100, START.y}},
        {CGameSprite::DIR_S, {START.x, START.y + 75}},  {CGameSprite::DIR_N, {START.x, START.y - 75}},
        {CGameSprite::DIR_NE, {START.x, START.y - 75}}, {CGameSprite::DIR_SW, {START.x, START.y - 75}},
    };
    for (const Case& c : cases) {
        CGameSprite* creature = Flyer(c.facing, 4);
        // A turn direction is passed on purpose: with FLY_0 it must be ignored and m_nFlyTurn stay
        // 0.
        creature->SetTargetFly(CGameSprite::FLY_0, static_cast<uint8_t>(CGameSprite::FLY_LEFT), 100);
        EXPECT_EQ(creature->m_nFlyTurn, 0);
        EXPECT_EQ(creature->m_flyDuration, 25.0);
        creature->AIUpdateFly();
        EXPECT_NE(creature->m_pos, START) << "the first tick moves";
        // One of the 25 ticks was spent above, and 100 / 4 leaves no fraction that would need
        // another.
        EXPECT_EQ(FlyToTheEnd(creature), 24) << c.facing;
        EXPECT_EQ(creature->m_pos, c.end) << c.facing;
        EXPECT_EQ(creature->m_nDirection, c.facing) << "a straight flight does not turn";
    }
}

TEST_F(CreatureFlight, ACreatureThatDoesNotMoveStartsNoFlight) {
    for (uint8_t quarters : {CGameSprite::FLY_0, CGameSprite::FLY_90, CGameSprite::FLY_360}) {
        // The duration is length over move scale, so a scale of 0 must be caught before the
        // division and give a duration of 0, for straight flights and arcs alike.
        CGameSprite* creature = Flyer(CGameSprite::DIR_N, 0);
        creature->SetTargetFly(quarters, static_cast<uint8_t>(CGameSprite::FLY_LEFT), 128);
        EXPECT_EQ(creature->m_flyDuration, 0.0);
        EXPECT_EQ(creature->m_nSequence, CGameSprite::SEQ_READY);
        creature->AIUpdateFly();
        EXPECT_EQ(creature->m_pos, START);
    }
    // Nor does a creature without an animation.
    CGameSprite bare;
    bare.m_pos = START;
    // There is no animation to read a move scale from, so getting through both calls is part of
    // the check.
    bare.SetTargetFly(CGameSprite::FLY_90, static_cast<uint8_t>(CGameSprite::FLY_LEFT), 128);
    bare.AIUpdateFly();
    EXPECT_EQ(bare.m_pos, START);
}

namespace {

// These flights need an area, because they check what a flight changes around the creature as well
// as its position.
class CreatureFlightInArea : public CSpriteWorldTest {};

} // namespace

TEST_F(CreatureFlightInArea, AFlightCarriesTheFootprintAndLiftsTheFogWhereItGoes) {
    ExploreArea(false);
    const CPoint from(60, 60);
    CGameSprite* flyer = Creature(from);
    flyer->SetFacing(CGameSprite::DIR_E);
    flyer->m_visualRange = 2;
    // The sight at the start is registered by hand, and m_posVisibility is set to the same spot so
    // that the two agree before the flight moves them.
    m_area->m_visibility.AddCharacter(flyer->m_pos, flyer->m_id, flyer->GetVisibleTerrainTable(), 2, nullptr);
    flyer->m_posVisibility = flyer->m_pos;
    // 48 beyond the end of the flight: out of sight from the start, in sight from the end.
    const CPoint far(flyer->m_pos.x + 192 + 48, flyer->m_pos.y);
    // The mask leaves bit 15 out of the comparison, here and after the flight.
    ASSERT_EQ(m_area->m_visibility.GetTile(far.x, far.y) & 0x7FFF, 0) << "beyond sight before the flight";
    ASSERT_NE(Dynamic(from), 0);

    flyer->SetTargetFly(CGameSprite::FLY_0, 0, 192);
    // For 192 to fit into 40 ticks the creature needs a move scale of at least 4.8. Ticks left
    // over after the end must not move it, as the position is compared exactly.
    for (int tick = 0; tick < 40; ++tick)
        flyer->AIUpdateFly();
    EXPECT_EQ(flyer->m_pos, CPoint(Centre(from).x + 192, Centre(from).y));
    const CPoint to = CGameSprite::CellOf(flyer->m_pos);
    EXPECT_EQ(Dynamic(from), 0) << "the footprint left the start";
    EXPECT_NE(Dynamic(to), 0) << "and stands under the flyer";
    EXPECT_NE(m_area->m_visibility.GetTile(far.x, far.y) & 0x7FFF, 0) << "the fog lifted around the end";
}

TEST_F(CreatureFlightInArea, StartingAFlightGivesUpThePathRequest) {
    CGameSprite* flyer = Creature(CPoint(60, 60));
    UseRandom(0x7FFF); // the longest delay: the request waits with the creature
    // Set beforehand, because a flag that was 0 all along would let the last check pass without
    // proving anything.
    flyer->m_bPathNoTarget = 1;
    flyer->SetTarget(Centre(CPoint(90, 60)), 1); // a delayed request the creature still holds
    ASSERT_NE(flyer->m_pSearchRequest, nullptr);
    flyer->SetTargetFly(CGameSprite::FLY_90, static_cast<uint8_t>(CGameSprite::FLY_LEFT), 128);
    EXPECT_EQ(flyer->m_pSearchRequest, nullptr);
    EXPECT_EQ(flyer->m_bPathNoTarget, 0);
}
