// Who shows a selection circle at each "GUI Feedback Level" and in cut scenes, and the circles
// the area's marker drawer puts under its creatures, drawn into a hidden window and read back.
#include <gtest/gtest.h>

#include <vector>

#include "FixedPipelineWindow.h"
#include "SpriteWorldTest.h"
#include "creature/cobjectmarker.h"
#include "creature/objcreature.h"
#include "screens/vanscreenworld.h"

namespace {

// The window and the view port share this side, and the view starts at (0, 0) with scale 1, so a
// world point and its frame pixel have the same coordinates in the probes below.
constexpr int SIZE = 128;

// Sets up one creature of each side in an explored area with nothing pointed at. Every flag that
// could show a marker is then raised by the test that needs it.
class SelectionMarkers : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        ExploreArea(true);
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, SIZE, SIZE));
        m_area->m_cVantorix.SetViewPosition(0, 0, 1);
        // An id of -1 means no creature is pointed at. A leftover id would show a circle at levels
        // that should hide it.
        m_area->m_iPicked = -1;
        m_area->m_iPickedTarget = -1;
        m_game->m_cGameSave.m_inputMode = 0;
        // Creatures are placed by search cells of 16 x 12 pixels, at the cell's centre: cell (4,
        // 5) is pixel (4 * 16 + 8, 5 * 12 + 6) = (72, 66).
        m_member = Creature(CPoint(4, 5), PC);
        JoinParty(m_member);
        // The centre is (40, 30), so a 16 x 12 ring would have its left end at (24, 30), the pixel
        // the drawer test probes for an unlisted creature.
        m_neutral = Creature(CPoint(2, 2), NEUTRAL);
        m_enemy = Creature(CPoint(6, 2), CAIObjectType::EA_ENEMY);
    }
    void Level(uint32_t level) { m_game->m_options.m_guiFeedBackLevel = level; }

    CGameSprite* m_member = nullptr;
    CGameSprite* m_neutral = nullptr;
    CGameSprite* m_enemy = nullptr;
};

} // namespace

TEST_F(SelectionMarkers, TheFeedbackLevelChoosesWhoShowsACircle) {
    struct Case {
        uint32_t level;
        bool member;
        bool neutral;
        bool enemy;
    };
    // Members appear from level 3, enemies from 5 and neutrals only at 6. Level 0 shows nobody,
    // just like level 1.
    for (const Case& c : {Case{1, false, false, false}, Case{2, false, false, false}, Case{3, true, false, false},
                          Case{4, true, false, false}, Case{5, true, false, true}, Case{6, true, true, true},
                          Case{0, false, false, false}}) {
        SCOPED_TRACE(c.level);
        Level(c.level);
        EXPECT_EQ(m_member->SelectionMarkerShown(), c.member);
        EXPECT_EQ(m_neutral->SelectionMarkerShown(), c.neutral);
        EXPECT_EQ(m_enemy->SelectionMarkerShown(), c.enemy);
    }
    // Level 2: an unselected member only when pointed at, talking or just ordered.
    Level(2);
    // Each cause is raised alone and cleared before the next, so every expectation rests on a
    // single one.
    m_area->m_iPicked = m_member->m_id;
    EXPECT_TRUE(m_member->SelectionMarkerShown()) << "pointed";
    m_area->m_iPicked = -1;
    m_member->m_nTalkingCounter = 4;
    EXPECT_TRUE(m_member->SelectionMarkerShown()) << "talking";
    m_member->m_nTalkingCounter = 0;
    // Slot 0 of the countdown stands for a fresh order; the cut scene check below uses slot 1, for
    // a fresh target.
    m_member->m_marker.m_showCountdown[0] = 3;
    EXPECT_TRUE(m_member->SelectionMarkerShown()) << "just ordered";
    m_member->m_marker.m_showCountdown[0] = 0;
    m_member->m_bSelected = 1;
    EXPECT_TRUE(m_member->SelectionMarkerShown()) << "selected";
    m_member->m_bSelected = 0;
    // Level 4: a reticled neutral shows.
    Level(4);
    m_neutral->m_marker.SetType(CMarker::RETICLE);
    EXPECT_TRUE(m_neutral->SelectionMarkerShown());
    // Back to the ellipse, so that the pause check below owes its result to the pause and not to
    // the reticle.
    m_neutral->m_marker.SetType(CMarker::ELLIPSE);
    // A player's pause counts as level 6.
    Level(2);
    // The table above shows no neutral at level 2, so only the pause can account for the circle.
    m_app->m_pEngineWorld->m_bPaused = 1;
    EXPECT_TRUE(m_neutral->SelectionMarkerShown());
    m_app->m_pEngineWorld->m_bPaused = 0;
    // In a cut scene only those talking, pointed or just targeted.
    Level(6);
    m_game->m_bInCutSceneMode = 1;
    // At level 6 this idle member had a circle; the cut scene takes it away.
    EXPECT_FALSE(m_member->SelectionMarkerShown());
    m_enemy->m_marker.m_showCountdown[1] = 2;
    EXPECT_TRUE(m_enemy->SelectionMarkerShown());
    m_game->m_bInCutSceneMode = 0;
    // The dead and those without circles show none at any level.
    m_neutral->m_baseStats.m_generalState |= CGameSprite::STATE_DEAD;
    // The level is still 6, at which this neutral was shown while alive.
    EXPECT_FALSE(m_neutral->SelectionMarkerShown());
    // The enemy still has its target countdown of 2 from the cut scene check, so the disabling
    // stat outranks both that and level 6.
    m_enemy->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_DISABLECIRCLE, 1);
    EXPECT_FALSE(m_enemy->SelectionMarkerShown());
}

TEST_F(SelectionMarkers, TheMarkerDrawerPutsCirclesUnderTheSeenCreatures) {
    CFixedPipelineWindow window;
    ASSERT_NO_FATAL_FAILURE(window.Open(SIZE));
    Level(6);
    auto* drawer = new CObjectMarker(0);
    drawer->AddToArea(m_area, CPoint(0, 0), 0, CGameObject::LIST_BACK);
    for (CGameSprite* creature : {m_member, m_enemy}) {
        // The drawer skips a creature whose countdown is 0, so both need a positive value before
        // the first Render.
        creature->m_nVisibleCountdown = 5;
        // The drawer works from a list of ids, not from the creatures in the area; the neutral is
        // left out on purpose.
        drawer->m_lObjectIds.AddTail(creature->m_id);
    }
    m_member->m_bSelected = 1;
    // Selection is set before the update and the update comes before drawing, so the update works
    // on the state the rings should show.
    m_member->m_marker.AsynchronousUpdate(m_member);
    m_enemy->m_marker.AsynchronousUpdate(m_enemy);
    DrawClear();
    drawer->Render(m_area, nullptr);
    std::vector<uint32_t> frame = ReadFrame(SIZE);
    // Looks at the 3 x 3 block round a point, which tolerates an outline one pixel off. The frame
    // is captured by reference, so after the second ReadFrame the same lambda reads the new
    // picture.
    const auto near = [&](int x, int y, auto test) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (test(FramePixel(frame, SIZE, x + dx, y + dy))) return true;
        return false;
    };
    // The ring's band is drawn at alpha 0xAA over the black frame: two thirds of the colour.
    const auto selectedGreen = [](uint32_t p) { return ((p >> 8) & 0xFF) > 0x80 && (p & 0xFF) < 60; };
    // Red is the lowest byte of a pixel and green the next. At two thirds strength a channel of
    // 250 gives about 167, above the limit of 0x80.
    const auto enemyRed = [](uint32_t p) { return (p & 0xFF) > 0x80 && ((p >> 8) & 0xFF) < 60; };
    // The member at (72, 66) with the ellipse 16 x 12 of its animation: green 250 on its ring.
    EXPECT_TRUE(near(88, 66, selectedGreen));
    // The ring's top, 66 - 12 = 54; the probe before it is the right end, 72 + 16 = 88.
    EXPECT_TRUE(near(72, 54, selectedGreen));
    EXPECT_FALSE(near(72, 66, selectedGreen)) << "an outline";
    // The enemy at (104, 30) in red.
    EXPECT_TRUE(near(120, 30, enemyRed));
    // The neutral is not listed; an unseen creature is skipped.
    EXPECT_FALSE(near(24, 30, [](uint32_t p) { return p != 0; }));
    // The enemy stays in the list, so losing its ring shows that visibility is tested at drawing
    // time.
    m_enemy->m_nVisibleCountdown = 0;
    DrawClear();
    drawer->Render(m_area, nullptr);
    frame = ReadFrame(SIZE);
    EXPECT_FALSE(near(120, 30, enemyRed)) << "unseen";
    EXPECT_TRUE(near(88, 66, selectedGreen));

    drawer->RemoveFromArea();
    window.Close();
}

TEST_F(SelectionMarkers, TheDestinationMarkerShowsWhereAnOrderedMemberGoes) {
    struct Case {
        const char* what;
        uint32_t level;
        bool selected;
        bool pointed;
        bool ordered;
        bool previewed;
        bool cutScene;
        bool member;
        bool enemy;
    };
    // On levels 1 and 2 a fresh order is enough; on level 3 it is not, and the member must be
    // selected. A cut scene ignores selection but keeps the formation preview.
    const Case cases[] = {
        {"level 6, selected", 6, true, false, false, false, false, true, false},
        {"level 6, unselected", 6, false, false, false, false, false, false, false},
        {"level 6, pointed", 6, false, true, false, false, false, true, false},
        {"level 3, selected", 3, true, false, false, false, false, true, false},
        {"level 3, just ordered but not selected", 3, false, false, true, false, false, false, false},
        {"level 2, just ordered", 2, false, false, true, false, false, true, false},
        {"level 2, idle", 2, false, false, false, false, false, false, false},
        {"a cut scene, previewed in a formation", 6, false, false, false, true, true, true, false},
        {"a cut scene, selected only", 6, true, false, false, false, true, false, false},
        {"level 1, just ordered", 1, false, false, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level(c.level);
        m_game->m_bInCutSceneMode = c.cutScene ? 1 : 0;
        // Both creatures get the same flags, so the enemy's constant false comes from its side
        // alone. Each row writes every flag, and nothing carries over from the row before.
        for (CGameSprite* creature : {m_member, m_enemy}) {
            creature->m_bSelected = c.selected ? 1 : 0;
            creature->m_marker.m_showCountdown[0] = c.ordered ? 5 : 0;
            creature->m_bShowDestMarker = c.previewed ? 1 : 0;
        }
        // Only one id can be picked at a time, so the pick moves to the enemy before its own
        // check.
        m_area->m_iPicked = c.pointed ? m_member->m_id : -1;
        EXPECT_EQ(m_member->DestinationMarkerShown(), c.member);
        m_area->m_iPicked = c.pointed ? m_enemy->m_id : -1;
        EXPECT_EQ(m_enemy->DestinationMarkerShown(), c.enemy) << "a creature the player does not order";
    }
    m_game->m_bInCutSceneMode = 0;
    m_area->m_iPicked = -1;
}

TEST_F(SelectionMarkers, TheDestinationMarkerIsDrawnAtTheMovesEnd) {
    CFixedPipelineWindow window;
    ASSERT_NO_FATAL_FAILURE(window.Open(SIZE));
    Level(6);
    m_member->m_bSelected = 1;
    m_member->m_ptDestMarker = CPoint(40, 100);
    m_member->m_marker.AsynchronousUpdate(m_member);
    // The destination marker is a second marker with its own update, made after the destination
    // point is set.
    m_member->m_destMarker.AsynchronousUpdate(m_member);
    const auto green = [](uint32_t p) { return ((p >> 8) & 0xFF) > 0x80 && (p & 0xFF) < 60; };
    const auto near = [&](const std::vector<uint32_t>& frame, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (green(FramePixel(frame, SIZE, x + dx, y + dy))) return true;
        return false;
    };
    DrawClear();
    // The creature draws its own markers here, without a drawer, so no visibility countdown is
    // set.
    m_member->RenderMarkers(nullptr);
    std::vector<uint32_t> frame = ReadFrame(SIZE);
    // The selection circle at (72, 66), the destination's ring (16 x 12) round (40, 100).
    EXPECT_TRUE(near(frame, 88, 66));
    // The right end of the destination's ring, 40 + 16 = 56; the next probe is its top, 100 - 12 =
    // 88.
    EXPECT_TRUE(near(frame, 56, 100));
    EXPECT_TRUE(near(frame, 40, 88));
    EXPECT_FALSE(near(frame, 40, 100)) << "an outline";
    // No destination, or unselected: the circle alone.
    for (int step = 0; step < 2; ++step) {
        if (step == 0)
            m_member->m_ptDestMarker = CPoint(-1, -1);
        else {
            // The destination is put back so that in this pass only the missing selection can hide
            // the ring.
            m_member->m_ptDestMarker = CPoint(40, 100);
            m_member->m_bSelected = 0;
        }
        DrawClear();
        m_member->RenderMarkers(nullptr);
        frame = ReadFrame(SIZE);
        EXPECT_FALSE(near(frame, 56, 100)) << step;
        EXPECT_FALSE(near(frame, 40, 88)) << step;
    }
    window.Close();
}
