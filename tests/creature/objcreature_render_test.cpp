// Drawing a creature: what hides it (activity, sight, fog, invisibility, effects), how it is lit
// (dimmed out of sight, day and night, infravision, time stop), how translucent it is, where its
// mirror and blur images go and in which order; the party's sight of it and the blur trail.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RecordingAnimation.h"
#include "SpriteWorldTest.h"
#include "app/ckorvanquorin.h"
#include "area/careafile.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "screens/vanscreenworld.h"
#include "script/caitrigger.h"

namespace {

// Puts a recording animation into a creature, draws the creature and checks the render calls that
// were captured: how many, where, in which order, and with what tint, flags, transparency and
// dither. SetUp arranges a state in which one plain body is drawn, and a test then changes one
// condition at a time and draws again. Draw and Offsets clear the recording before every drawing,
// so their results describe the latest one. The derived fixture adds a party member who sees the
// creature and examines the sighting counter, queued triggers and the auto-pause notice instead of
// the drawing.
constexpr uint8_t HOSTILE = 255;

class CreatureDrawing : public CSpriteWorldTest {
  public:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        // The ground is explored at the start, so a test that wants fog has to clear a cell
        // itself.
        ExploreArea(true);
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, 800, 600));
        CGameOptions& options = m_game->m_options;
        // The options that alter the result are pinned here, and tests switch on the one they are
        // about.
        options.m_bAlwaysDither = 0;
        options.m_bFasterBlur = 0;
        options.m_bUseCharacterHighlights = 0;
        options.m_bNearestNeighbourScaling = 0;
        options.m_nRenderPath = 0;
        options.m_nRenderActions = 0;
        // The point is a cell of the search map. Cell 20 puts the creature at x = 328, in the
        // middle of a cell 16 pixels wide, as 20 * 16 + 8 = 328.
        m_creature = Creature(CPoint(20, 20), HOSTILE);
        m_animation = Recording(m_creature);
        // The creature starts as seen. At 0 it wouldn't be drawn at all, and at low values it
        // would be dimmed.
        m_creature->m_nVisibleCountdown = 8;
    }
    static CRecordingAnimation* Recording(CGameSprite* sprite) {
        auto* animation = new CRecordingAnimation();
        // The replaced animation's id is carried over, so that what depends on the kind of
        // animation stays the same.
        if (sprite->m_animation != nullptr) animation->m_animationID = sprite->m_animation->m_animationID;
        // The old animation is deleted before its pointer is overwritten, and from then on the
        // sprite holds the new one. The returned pointer is a second way to the same object and
        // mustn't be deleted by the test.
        delete sprite->m_animation.m_animation;
        sprite->m_animation = animation;
        return animation;
    }
    // Returns a reference to the recording itself, not a copy. The next Draw or Offsets call
    // clears and refills it, so a reference must not be kept across one.
    const std::vector<CRecordingAnimation::CRender>& Draw() {
        m_animation->m_renders.clear();
        m_creature->Render(m_area, nullptr);
        return m_animation->m_renders;
    }
    // The points drawn, as offsets from the creature's position.
    std::vector<CPoint> Offsets() {
        std::vector<CPoint> offsets;
        for (const auto& render : Draw())
            offsets.emplace_back(render.point.x - m_creature->m_pos.x, render.point.y - m_creature->m_pos.y);
        return offsets;
    }
    // Fog cells are 32 pixels square and stored row by row. The creature's x of 328 falls in
    // column 10. The result is a reference, so tests can write the cell, and the point must lie
    // inside the map since no bounds are checked.
    uint16_t& FogCellOf(const CPoint& point) {
        const CVisibilityMap& map = m_area->m_visibility;
        return m_area->m_visibility.m_pMap[(point.y / 32) * map.m_nWidth + point.x / 32];
    }
    void SetState(uint32_t bits) {
        CDerivedStats& stats = m_creature->GetActiveStats();
        // Bits are added to the state already there, and nothing here takes them away again.
        stats.SetGeneralState(stats.GetGeneralState() | bits);
    }

    CGameSprite* m_creature = nullptr;
    CRecordingAnimation* m_animation = nullptr;
};

TEST_F(CreatureDrawing, OnlyAnActiveSeenCreatureOnExploredGroundIsDrawn) {
    struct Case {
        const char* what;
        std::function<void(CreatureDrawing&)> change;
        bool drawn;
    };
    // The expected result is the drawing of one body or of nothing. Pairs of rows isolate a rule:
    // out of sight hides the living but not the dead, and the shimmer of invisibility hides an
    // enemy but not a creature on the party's side.
    const std::vector<Case> cases = {
        {"seen", [](CreatureDrawing&) {}, true},
        {"off its schedule", [](CreatureDrawing& t) { t.m_creature->m_active = 0; }, false},
        {"AI off", [](CreatureDrawing& t) { t.m_creature->m_activeAI = 0; }, false},
        {"imprisoned", [](CreatureDrawing& t) { t.m_creature->m_activeImprisonment = 0; }, false},
        {"out of sight", [](CreatureDrawing& t) { t.m_creature->m_nVisibleCountdown = 0; }, false},
        {"dead out of sight",
         [](CreatureDrawing& t) {
             t.m_creature->m_nVisibleCountdown = 0;
             t.SetState(CGameSprite::STATE_DEAD);
         },
         true},
        {"invisible enemy shimmering",
         [](CreatureDrawing& t) {
             t.m_creature->m_bInvisibilityShown = 1;
             t.SetState(CGameSprite::STATE_INVISIBLE);
         },
         false},
        {"invisible enemy without the shimmer", [](CreatureDrawing& t) { t.SetState(CGameSprite::STATE_INVISIBLE); },
         true},
        {"invisible party-side creature shimmering",
         [](CreatureDrawing& t) {
             t.m_creature->m_typeAI.m_enemyAlly = CAIObjectType::EA_CONTROLCUTOFF;
             t.m_creature->m_bInvisibilityShown = 1;
             t.SetState(CGameSprite::STATE_INVISIBLE);
         },
         true},
        {"summoning disabled",
         [](CreatureDrawing& t) { t.m_creature->GetActiveStats().SetAtOffset(CDerivedStats::OFFSET_SUMMONDISABLE, 1); },
         false},
        {"not to be drawn",
         [](CreatureDrawing& t) { t.m_creature->GetActiveStats().SetAtOffset(CDerivedStats::OFFSET_DONOTDRAW, 1); },
         false},
        {"on unexplored ground", [](CreatureDrawing& t) { t.FogCellOf(t.m_creature->m_pos) = 0; }, false},
    };
    for (const Case& c : cases) {
        // Each case in a fresh world.
        TearDown();
        // The framework has already run SetUp once and will run TearDown once more at the end, so
        // tearing down first and setting up second keeps the calls paired.
        SetUp();
        // The change receives the fixture and not a creature, because SetUp has just made a new
        // one.
        c.change(*this);
        EXPECT_EQ(Draw().size(), c.drawn ? 1u : 0u) << c.what;
    }
}

TEST_F(CreatureDrawing, IsDrawnOnlyIntoItsOwnArea) {
    CGameArea other(1);
    m_creature->Render(&other, nullptr);
    EXPECT_TRUE(m_animation->m_renders.empty());
    // Drawing the same creature into its own area succeeds, which proves that the empty result
    // above was due to the area and not to a hidden creature.
    EXPECT_EQ(Draw().size(), 1u);
}

TEST_F(CreatureDrawing, MirrorImagesGoBehindAndBeforeTheBodyAtTheirPlaces) {
    m_game->m_options.m_bNearestNeighbourScaling = 1;
    m_creature->m_nMirrorImages = 3;
    // The images stand on a circle of radius 25 and are drawn from back to front. Those with y of
    // 0 or less come before the body, which is last here because no image stands in front of it.
    const std::vector<CPoint> three = {{0, -25}, {-25, 0}, {25, 0}, {0, 0}};
    EXPECT_EQ(Offsets(), three);

    m_creature->m_nMirrorImages = 8;
    // The diagonal images lie at 18, since 25 * 0.707 = 17.7. Five images are drawn first, the
    // body is entry 5, and the three with positive y follow it.
    const std::vector<CPoint> eight = {{0, -25}, {-18, -18}, {18, -18}, {-25, 0}, {25, 0},
                                       {0, 0},   {-18, 18},  {18, 18},  {0, 25}};
    EXPECT_EQ(Offsets(), eight);
    // Holding the reference is fine here, as nothing draws again until the loop is done.
    const auto& renders = Draw();
    ASSERT_EQ(renders.size(), 9u);
    for (size_t i = 0; i < renders.size(); ++i) {
        const bool body = i == 5;
        EXPECT_EQ(renders[i].transparency, body ? 0 : 96) << i;
        EXPECT_EQ((renders[i].flags & CGameSprite::RENDER_TRANSLUCENT) != 0, !body) << i;
        // The back images are drawn before the flags gain the nearest-neighbour bit.
        EXPECT_EQ((renders[i].flags & CGameSprite::RENDER_NEAREST) != 0, i >= 5) << i;
    }
}

TEST_F(CreatureDrawing, NoMirrorImageStandsInImpassableGroundOrFog) {
    m_creature->m_nMirrorImages = 2;
    // Image 0 stands 25 pixels west, in the cell (18, 20) of the search map.
    SetSearchMap(OPEN_MAP_CELLS, OPEN_MAP_CELLS, {CPoint(18, 20)});
    const std::vector<CPoint> withoutWest = {{25, 0}, {0, 0}};
    EXPECT_EQ(Offsets(), withoutWest);
    // The map is opened again so that the missing image below can be blamed on the fog alone.
    SetSearchMap(OPEN_MAP_CELLS, OPEN_MAP_CELLS, {});
    // Image 1, 25 pixels east at x 353, lies in the next fog tile, which is unexplored.
    FogCellOf(CPoint(m_creature->m_pos.x + 25, m_creature->m_pos.y)) = 0;
    const std::vector<CPoint> withoutEast = {{-25, 0}, {0, 0}};
    EXPECT_EQ(Offsets(), withoutEast);
}

TEST_F(CreatureDrawing, MoreThanEightImagesDrawEight) {
    // Set directly, the count of 200 stays in the field and the drawing has to limit it to eight
    // images and the body. The message limits the stored count as well.
    m_creature->m_nMirrorImages = 200;
    EXPECT_EQ(Draw().size(), 9u);
    CMessageVisualEffect(CMessageVisualEffect::MIRROR_IMAGES, 200, m_creature->m_id, m_creature->m_id).Run();
    EXPECT_EQ(m_creature->m_nMirrorImages, CGameSprite::MIRROR_IMAGES_MAX);
}

TEST_F(CreatureDrawing, UnseenCreaturesAreDrawnAtHalfBrightness) {
    const uint32_t light = CGameArea::TINT_NONE;
    EXPECT_EQ(Draw().at(0).tint, light);
    // The dimming starts at VISIBLE_DELAY and not at 0. Half brightness is 0x7F in each channel,
    // 255 / 2 rounded down.
    m_creature->m_nVisibleCountdown = CGameObject::VISIBLE_DELAY;
    EXPECT_EQ(Draw().at(0).tint, 0x7F7F7Fu) << "the last tick it is seen";
    m_creature->m_nVisibleCountdown = 8;
    FogCellOf(m_creature->m_pos) = CVisibilityMap::EXPLORED_FLAG;
    EXPECT_EQ(Draw().at(0).tint, 0x7F7F7Fu) << "no party member sees its cell";
    // The dead stay dimmed on their counter only by the fog.
    FogCellOf(m_creature->m_pos) = CVisibilityMap::EXPLORED_FLAG | 1;
    SetState(CGameSprite::STATE_DEAD);
    m_creature->m_nVisibleCountdown = 0;
    EXPECT_EQ(Draw().at(0).tint, light);
}

// Bit 0x10000 asks for the global tint, and 0x20000 is set in every row. The tint is added in a
// day-and-night area, except when an area with an extended night is in its night mode.
TEST_F(CreatureDrawing, DayAndNightAreasAddTheGlobalTint) {
    CVantorix& view = m_area->m_cVantorix;
    struct Case {
        uint16_t type;
        uint8_t mode;
        uint32_t flags;
    };
    const Case cases[] = {
        {0, CVantorix::MODE_DAY, 0x20000},
        {CAreaFileHeader::TYPE_DAY_NIGHT, CVantorix::MODE_DAY, 0x30000},
        {CAreaFileHeader::TYPE_DAY_NIGHT | CAreaFileHeader::TYPE_EXTENDED_NIGHT, CVantorix::MODE_DAY, 0x30000},
        {CAreaFileHeader::TYPE_DAY_NIGHT | CAreaFileHeader::TYPE_EXTENDED_NIGHT, CVantorix::MODE_NIGHT, 0x20000},
    };
    for (const Case& c : cases) {
        view.m_areaType = c.type;
        view.m_dayNightMode[0] = c.mode;
        // An arbitrary colour that must come back unchanged, as no infravision is at work here.
        uint32_t tint = 0x123456;
        EXPECT_EQ(m_creature->LightingFor(*m_area, 0xFFFFFF, tint), c.flags) << c.type << " " << int(c.mode);
        EXPECT_EQ(tint, 0x123456u);
        // The same flags must also reach the animation, not just be returned by LightingFor.
        EXPECT_EQ(Draw().at(0).flags & 0x30000u, c.flags);
    }
}

// The expected red fits 100 + 3 * L, capped at 255, with green and blue at 100. L = 14 gives 142,
// which is 0x8E, L = 10 gives 130, which is 0x82, and L = 135 would give 505 and is capped. Red is
// the lowest byte of the tint.
TEST_F(CreatureDrawing, InfravisionShowsWarmBodiesRedInTheDark) {
    CVantorix& view = m_area->m_cVantorix;
    // Infravision is in use in the area for the whole test, so rows that stay unchanged do so
    // because of the time or the light.
    m_area->m_nInfravisionCount = 1;
    struct Case {
        const char* what;
        uint16_t type;
        uint32_t time;
        uint32_t light;
        uint32_t global;
        uint32_t flags;
        uint32_t tint;
    };
    const Case cases[] = {
        // Dark without a cycle: against white. D = 5, 5, 105, L = 14: red 142.
        {"dungeon", CAreaFileHeader::TYPE_DUNGEON, 50000, 0x787878, 0x808080, 0x20000, 0x64648E},
        // Night in a day-and-night area: against the global tint. D = -3, -3, 97, L = 10.
        {"night", CAreaFileHeader::TYPE_DAY_NIGHT, 100000, 0xFFFFFF, 0x808080, 0x20000, 0x646482},
        {"before dawn", CAreaFileHeader::TYPE_DAY_NIGHT, 20000, 0xFFFFFF, 0x808080, 0x20000, 0x646482},
        {"day", CAreaFileHeader::TYPE_DAY_NIGHT, 50000, 0xFFFFFF, 0x808080, 0x30000, 0xFFFFFF},
        // Bright light in the dark leaves no heat to show: L <= 0.
        {"lit dungeon", CAreaFileHeader::TYPE_DUNGEON, 50000, 0xC8C8C8, 0x808080, 0x20000, 0xC8C8C8},
        // 125, 125, 225: L = 135, red capped at 255.
        {"black dungeon", CAreaFileHeader::TYPE_DUNGEON, 50000, 0x000000, 0x808080, 0x20000, 0x6464FF},
    };
    for (const Case& c : cases) {
        view.m_areaType = c.type;
        m_game->m_worldTimer.m_gameTime = c.time;
        // LightingFor reads the light from this variable and writes the result back into it, so
        // each row starts with a fresh one.
        uint32_t tint = c.light;
        EXPECT_EQ(m_creature->LightingFor(*m_area, c.global, tint), c.flags) << c.what;
        EXPECT_EQ(tint, c.tint) << c.what;
    }
    view.m_areaType = CAreaFileHeader::TYPE_DUNGEON;
    // This light turned into 0x64648E in the dungeon row above. Each of the following calls has
    // one reason to leave it alone, so the variable can be used again without being reset.
    uint32_t tint = 0x787878;
    m_animation->m_bInfravision = false;
    m_creature->LightingFor(*m_area, 0xFFFFFF, tint);
    EXPECT_EQ(tint, 0x787878u) << "not seen by infravision";
    // Switched back on, so that the override is the one thing hiding the warmth in the next check.
    m_animation->m_bInfravision = true;
    m_creature->m_animation.m_overrideFlags = CGameAnimation::OVERRIDE_INFRAVISION;
    m_creature->m_animation.m_overrideInfravision = 0;
    m_creature->LightingFor(*m_area, 0xFFFFFF, tint);
    EXPECT_EQ(tint, 0x787878u) << "the override hides it";
    // The override is removed again, which leaves death as the remaining cause.
    m_creature->m_animation.m_overrideFlags = 0;
    SetState(CGameSprite::STATE_DEAD);
    m_creature->LightingFor(*m_area, 0xFFFFFF, tint);
    EXPECT_EQ(tint, 0x787878u) << "the dead are cold";
}

TEST_F(CreatureDrawing, TheTimeStopCasterKeepsItsColours) {
    m_game->m_nTimeStop = 5;
    m_game->m_nSepiaToneCounter = 1;
    const uint32_t exempt = CGameSprite::RENDER_NO_TIMESTOP_GREY | CGameSprite::RENDER_NO_AREA_GREY;
    EXPECT_EQ(Draw().at(0).flags & exempt, 0u);
    // The caster gets both exemptions while the sepia counter runs, and just the one from the time
    // stop's grey once it is 0.
    m_game->m_timeStopCasterId = m_creature->m_id;
    EXPECT_EQ(Draw().at(0).flags & exempt, exempt);
    m_game->m_nSepiaToneCounter = 0;
    EXPECT_EQ(Draw().at(0).flags & exempt, CGameSprite::RENDER_NO_TIMESTOP_GREY);
    m_game->m_timeStopCasterId = -1;
    // With no caster named, immunity to time stop must earn the same exemption by itself.
    m_creature->GetActiveStats().SetAtOffset(CDerivedStats::OFFSET_IMMUNETOTIMESTOP, 1);
    EXPECT_EQ(Draw().at(0).flags & exempt, CGameSprite::RENDER_NO_TIMESTOP_GREY);
}

TEST_F(CreatureDrawing, BlurShimmerAndTranslucencyMakeTheBodyTransparent) {
    m_creature->m_stateVisualPlaying[CMessageVisualEffect::BLUR] = 1;
    EXPECT_EQ(m_creature->BodyTransparency(0), 180);
    m_creature->GetActiveStats().SetAtOffset(CDerivedStats::OFFSET_TRANSLUCENT, 200);
    EXPECT_EQ(m_creature->BodyTransparency(0), 200);
    m_creature->GetActiveStats().SetAtOffset(CDerivedStats::OFFSET_TRANSLUCENT, 100);
    EXPECT_EQ(m_creature->BodyTransparency(0), 180) << "the larger wins";
    // With the fast blur the 180 of the blur no longer counts, and the translucency of 100
    // remains.
    m_game->m_options.m_bFasterBlur = 1;
    EXPECT_EQ(m_creature->BodyTransparency(0), 100);
    m_creature->GetActiveStats().SetAtOffset(CDerivedStats::OFFSET_TRANSLUCENT, 0);
    EXPECT_EQ(m_creature->BodyTransparency(0), 0) << "fast blur is opaque";

    // Blur is switched off and the translucency is already 0, so the wave measured below belongs
    // to the shimmer alone.
    m_creature->m_stateVisualPlaying[CMessageVisualEffect::BLUR] = 0;
    m_creature->m_bInvisibilityShown = 1;
    std::vector<int> wave;
    for (uint32_t update = 0; update < 80; ++update)
        wave.push_back(m_creature->BodyTransparency(update + 160));
    std::vector<int> expected;
    for (int u = 0; u < 40; ++u)
        expected.push_back(180 - u);
    for (int u = 40; u < 80; ++u)
        expected.push_back(u + 100);
    EXPECT_EQ(wave, expected);
}

TEST_F(CreatureDrawing, AMovingBlurredBodyIsDrawnFourTimesTowardsItsTrail) {
    m_creature->m_stateVisualPlaying[CMessageVisualEffect::BLUR] = 1;
    // A trail at the creature's own position means that it isn't moving, and one body is enough.
    m_creature->m_ptBlurTrail = m_creature->m_pos;
    EXPECT_EQ(Offsets(), std::vector<CPoint>{CPoint(0, 0)});
    m_creature->m_ptBlurTrail = CPoint(m_creature->m_pos.x - 8, m_creature->m_pos.y - 5);
    // d = (8 >> 1, 5 >> 1) = (4, 2).
    const std::vector<CPoint> images = {{0, 0}, {-4, -2}, {-8, -4}, {-12, -6}};
    EXPECT_EQ(Offsets(), images);
    for (const auto& render : Draw())
        EXPECT_EQ(render.transparency, 180);
}

TEST_F(CreatureDrawing, ThePickedCreatureIsHighlightedAndDithered) {
    EXPECT_EQ(Draw().at(0).dither, 0);
    m_area->m_iPicked = m_creature->m_id;
    m_area->m_iPickedTarget = -1;
    EXPECT_EQ(Draw().at(0).dither, 1);
    EXPECT_EQ(Draw().at(0).flags & CGameSprite::RENDER_HIGHLIGHT, 0u) << "highlights are off";
    m_game->m_options.m_bUseCharacterHighlights = 1;
    EXPECT_NE(Draw().at(0).flags & CGameSprite::RENDER_HIGHLIGHT, 0u);
    // When the picked creature is also the picked target, the highlight is dropped even though the
    // option is on.
    m_area->m_iPickedTarget = m_creature->m_id;
    EXPECT_EQ(Draw().at(0).flags & CGameSprite::RENDER_HIGHLIGHT, 0u) << "an orderable pick is its own target";
    // Nothing is picked any more, so the dithering must come from the option.
    m_area->m_iPicked = -1;
    m_game->m_options.m_bAlwaysDither = 1;
    EXPECT_EQ(Draw().at(0).dither, 1);
}

TEST_F(CreatureDrawing, ACoverWithoutFramesDrawsNothingAndTheBodyStays) {
    for (uint8_t kind : {CMessageVisualEffect::GREASE_POOL, CMessageVisualEffect::SANCTUARY,
                         CMessageVisualEffect::MINOR_GLOBE, CMessageVisualEffect::WEB_HOLD}) {
        CMessageVisualEffect(kind, 1, m_creature->m_id, m_creature->m_id).Run();
        // The recording holds what the animation drew. The cover adds no entry to it and doesn't
        // suppress the body.
        EXPECT_EQ(Draw().size(), 1u) << int(kind);
    }
    // Blur has no cover of its own, so callers of CoverCell have to expect a null pointer.
    EXPECT_EQ(m_creature->CoverCell(CMessageVisualEffect::BLUR), nullptr);
    EXPECT_EQ(m_creature->CoverCell(CMessageVisualEffect::GREASE_POOL), &m_creature->m_vcGreasePool);
}

TEST_F(CreatureDrawing, BlurSwitchedOnStartsTheTrailOneStepBehind) {
    // The kit animation moves 9 pixels a step: 3 * 9 >> 2 = 6 in depth.
    struct Case {
        int16_t facing;
        CPoint offset;
    };
    // The offset points away from the facing: facing 0 puts the trail 6 pixels up, facing 8 puts
    // it 6 down. Odd facings take the offset of the even one below, so 1 behaves like 0, 9 like 8
    // and 15 like 14.
    const Case cases[] = {{0, {0, -6}}, {1, {0, -6}},  {2, {9, -6}},  {4, {9, 0}},    {6, {9, 6}},   {8, {0, 6}},
                          {9, {0, 6}},  {10, {-9, 6}}, {12, {-9, 0}}, {14, {-9, -6}}, {15, {-9, -6}}};
    for (const Case& c : cases) {
        m_creature->m_nDirection = c.facing;
        // Blur is turned off before each pass, so that the message switches it on anew and has to
        // place the trail again.
        m_creature->m_stateVisualPlaying[CMessageVisualEffect::BLUR] = 0;
        CMessageVisualEffect(CMessageVisualEffect::BLUR, 1, m_creature->m_id, m_creature->m_id).Run();
        EXPECT_EQ(m_creature->m_ptBlurTrail, CPoint(m_creature->m_pos.x + c.offset.x, m_creature->m_pos.y + c.offset.y))
            << c.facing;
    }
}

// Adds a party member four cells west of the creature, well within its visual range of 14, and
// starts with the creature unseen, so that CheckIfVisible meets a first sighting.
class PartySight : public CreatureDrawing {
  protected:
    void SetUp() override {
        CreatureDrawing::SetUp();
        m_viewer = Creature(CPoint(16, 20), PC);
        JoinParty(m_viewer);
        m_viewer->m_visualRange = 14;
        // The viewer is entered into the visibility map by hand with the same range of 14.
        m_area->m_visibility.AddCharacter(m_viewer->m_pos, m_viewer->m_id, nullptr, 14, nullptr);
        m_creature->m_nVisibleCountdown = 0;
        m_game->m_options.m_nAutoPauseState = CGameSprite::AUTOPAUSE_ENEMY_SIGHTED;
        m_app->m_pActiveEngine = m_app->m_pEngineWorld;
        // Messages queued during the set-up are dropped last, otherwise their triggers would be
        // counted as the test's own.
        DropMessages();
    }
    void TearDown() override {
        // The active engine is cleared before the base fixture takes the world apart.
        m_app->m_pActiveEngine = nullptr;
        CreatureDrawing::TearDown();
    }
    size_t BecameVisible() const {
        // Counts messages still waiting in the queue and doesn't run them. The number therefore
        // adds up over a test until DropMessages is called.
        size_t count = 0;
        for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
            count += message->m_trigger.m_triggerId == CAITrigger::BECAMEVISIBLE ? 1 : 0;
        return count;
    }
    // The auto-pause notice raised (the world screen pauses at its next update).
    bool Paused() const { return m_app->m_pEngineWorld->m_autoPause.m_objectId != -1; }

    CGameSprite* m_viewer = nullptr;
};

TEST_F(PartySight, AFirstSightingTriggersAndAnEnemyPausesOnce) {
    m_creature->CheckIfVisible();
    EXPECT_EQ(m_creature->m_nVisibleCountdown, 4 * CGameObject::VISIBLE_DELAY + 4);
    EXPECT_EQ(BecameVisible(), 1u);
    EXPECT_TRUE(Paused());
    EXPECT_EQ(m_area->m_nSightedEnemyCount, 1);

    EXPECT_EQ(m_app->m_pEngineWorld->m_autoPause.m_objectId, m_viewer->m_id) << "raised by the viewer";
    EXPECT_EQ(m_app->m_pEngineWorld->m_autoPause.m_text, 0xF00005);

    // Seen again while its counter runs: no trigger, no second count.
    m_app->m_pEngineWorld->m_autoPause = CScreenWorld::CAutoPauseNotice();
    // A counter above 0 means that the creature has been seen a moment ago. It is refilled to 8,
    // and the trigger count stays at the 1 from the first sighting.
    m_creature->m_nVisibleCountdown = 3;
    m_creature->CheckIfVisible();
    EXPECT_EQ(BecameVisible(), 1u);
    EXPECT_EQ(m_creature->m_nVisibleCountdown, 8);
    EXPECT_EQ(m_area->m_nSightedEnemyCount, 1);

    // Another enemy sighted while one is: counted, triggered, no pause.
    // (Entering the area checks its sight at once.)
    auto* second = Creature(CPoint(22, 20), HOSTILE);
    // Set back to 0 so that the call below is a first sighting again.
    second->m_nVisibleCountdown = 0;
    // The queue may already hold a trigger from entering the area, so the difference is checked
    // and not the total.
    const size_t before = BecameVisible();
    second->CheckIfVisible();
    EXPECT_EQ(BecameVisible(), before + 1);
    EXPECT_FALSE(Paused());
    EXPECT_EQ(m_area->m_nSightedEnemyCount, 2);
}

TEST_F(PartySight, NeutralsAndTheUnseenDoNotPause) {
    // A neutral creature still sends its trigger, but it neither pauses the game nor raises the
    // count of sighted enemies.
    m_creature->m_typeAI.m_enemyAlly = NEUTRAL;
    m_creature->CheckIfVisible();
    EXPECT_FALSE(Paused());
    EXPECT_EQ(BecameVisible(), 1u);
    EXPECT_EQ(m_area->m_nSightedEnemyCount, 0);

    // Out of the viewer's range nothing changes and the counter keeps running down.
    auto* far = Creature(CPoint(140, 140), HOSTILE);
    far->m_nVisibleCountdown = 3;
    // The neutral creature's trigger is removed here, so the count of 0 below speaks for the
    // distant enemy alone.
    DropMessages();
    far->CheckIfVisible();
    // The counter is neither refilled nor lowered by this call when nobody sees the creature.
    EXPECT_EQ(far->m_nVisibleCountdown, 3);
    EXPECT_EQ(BecameVisible(), 0u);
    EXPECT_FALSE(Paused());
}

} // namespace
