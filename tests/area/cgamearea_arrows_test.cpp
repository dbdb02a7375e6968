// The locator arrows of party members out of sight, drawn by the area's frame for real and read
// back: which side of the view they sit on, when the feedback level shows them, their tint and
// their place under zoom.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FixedPipelineWindow.h"
#include "ImageWriters.h"
#include "SpriteWorldTest.h"
#include "area/cgamearea.h"
#include "creature/cobjectmarker.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessageworld.h"
#include "screens/vanscreenworld.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

using fixedwindow::SIZE;
constexpr int VIEW = 100; // the view's top-left corner, in area pixels
// The colour of each direction's arrow, 0x00RRGGBB in the animation's palette; sequence 0 is
// white so that it shows its tint unchanged.
const uint32_t SEQUENCE_COLOURS[8] = {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x808080};

// A palette colour drawn under a tint (both 0x00BBGGRR), as the renderer's tint scales each
// channel: c x t / 256.
uint32_t Tinted(uint32_t colour, uint32_t tint) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((colour >> shift) & 0xFF) * ((tint >> shift) & 0xFF)) >> 8) << shift;
    return out;
}
// An arrow's colour as read back (0x00BBGGRR) under the white marker.
uint32_t ReadBack(uint32_t rgb) {
    return Tinted(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF), 0xFFFFFF);
}

// A member of the party in an area drawn into a hidden 64 x 64 window, the view at (100, 100)
// one to one; the locator animation has one 4 x 4 frame per direction, centred, each in its own
// colour; the member's marker is white and the arrows always show.
class DamageArrows : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
        m_app->m_cVideo.m_pCurrentVidMode = &m_mode;
        // Realised colours laid out as the window reads them back.
        m_mode.m_nGreenShift = 8;
        m_mode.m_nBlueShift = 16;
        ExploreArea(true);
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, SIZE, SIZE));
        m_area->m_cVantorix.SetViewPosition(VIEW, VIEW, 1);
        m_area->m_damageArrowCount = CGameArea::DAMAGE_ARROWS_ALL;
        CBamWriter bam;
        // Entry 0 is the transparent key and 1 the shadow; the arrows take the entries after them.
        CPaletteColours palette(256, 0);
        palette[0] = 0x00FF00;
        for (uint8_t sequence = 0; sequence < 8; ++sequence) {
            palette[sequence + 2] = SEQUENCE_COLOURS[sequence];
            CBamFrame frame;
            frame.width = frame.height = 4;
            frame.centerX = frame.centerY = 2;
            frame.pixels = std::vector<uint8_t>(16, static_cast<uint8_t>(sequence + 2));
            bam.AddCycle({bam.AddFrame(frame)});
        }
        bam.SetPalette(palette);
        const CImageBytes image = bam.Build();
        Serve("LOCATER", 1000, std::string(image.begin(), image.end()));
        m_game->m_locatorCell.SetResRef(CResRef("LOCATER"));
        m_game->m_options.m_locatorFeedBackLevel = 4;
        m_member = Creature(CPoint(5, 5), PC);
        m_member->m_marker.m_rgbColor = 0xFFFFFF;
        m_game->m_characterPortraits[0] = m_game->m_characterFixedOrder[0] = m_member->m_id;
        m_game->m_nCharacters = 1;
    }
    void TearDown() override {
        m_app->m_cVideo.m_pCurrentVidMode = nullptr;
        m_window.Close();
        CSpriteWorldTest::TearDown();
    }
    // The frame the area draws with the member standing at (x, y), from the top, 0x00BBGGRR.
    std::vector<uint32_t> Draw(int x, int y) {
        m_member->m_pos = CPoint(x, y);
        DrawClear();
        m_area->Render(&m_mode);
        return ReadFrame(SIZE);
    }
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) {
        return FramePixel(frame, SIZE, x, y) & 0xFFFFFF;
    }
    static int Lit(const std::vector<uint32_t>& frame) {
        int lit = 0;
        for (uint32_t pixel : frame)
            lit += (pixel & 0xFFFFFF) != 0 ? 1 : 0;
        return lit;
    }

    CFixedPipelineWindow m_window;
    CVidMode m_mode{SIZE, SIZE, false, false};
    CGameSprite* m_member = nullptr;
};

} // namespace

// Level with the view the arrow slides along the edge; beyond a corner it sits in the corner.
TEST_F(DamageArrows, TheArrowPointsFromTheViewsEdgeTowardsTheMember) {
    const struct {
        const char* where;
        CPoint member;
        int sequence;
        CPoint pixel; // a pixel of the arrow inside the window
    } cases[] = {
        {"east", CPoint(300, VIEW + 30), 0, CPoint(62, 30)},  {"north-east", CPoint(300, 20), 1, CPoint(62, 0)},
        {"north", CPoint(VIEW + 30, 20), 2, CPoint(30, 0)},   {"north-west", CPoint(20, 20), 3, CPoint(0, 0)},
        {"west", CPoint(20, VIEW + 40), 4, CPoint(0, 40)},    {"south-west", CPoint(20, 300), 5, CPoint(0, 62)},
        {"south", CPoint(VIEW + 10, 300), 6, CPoint(10, 62)}, {"south-east", CPoint(300, 300), 7, CPoint(62, 62)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const std::vector<uint32_t> frame = Draw(c.member.x, c.member.y);
        EXPECT_EQ(At(frame, c.pixel.x, c.pixel.y), ReadBack(SEQUENCE_COLOURS[c.sequence]));
        // A corner keeps a quarter of the 4 x 4 frame inside the window, an edge half of it.
        const bool corner = c.sequence % 2 == 1;
        EXPECT_EQ(Lit(frame), corner ? 4 : 8);
    }
    EXPECT_EQ(Lit(Draw(VIEW + 30, VIEW + 30)), 0) << "a member in view has no arrow";
}

TEST_F(DamageArrows, TheFeedbackLevelAndTheMembersStateDecideWhetherItShows) {
    const CPoint east(300, VIEW + 30);
    const struct {
        const char* what;
        uint32_t level;
        bool hurt;
        uint32_t update; // the application's update counter: the hurt blink is on at 10..19 of 20
        bool pointed;
        bool shown;
    } cases[] = {
        {"level 1", 1, true, 12, true, false},
        {"level 2, hurt, blink on", 2, true, 12, false, true},
        {"level 2, hurt, blink off", 2, true, 5, false, false},
        {"level 2, unhurt", 2, false, 12, false, false},
        {"level 2, pointed at", 2, false, 12, true, false},
        {"level 3, pointed at", 3, false, 5, true, true},
        {"level 3, hurt, blink on", 3, true, 19, false, true},
        {"level 3, neither", 3, false, 12, false, false},
        {"level 6", 6, false, 0, false, true},
        {"level 7", 7, false, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_game->m_options.m_locatorFeedBackLevel = c.level;
        m_member->m_nPulseFlash = c.hurt ? 50 : 0;
        m_member->m_pulseColor = 0xFFFFFF;
        m_app->m_nFrameCount = c.update;
        m_area->m_iPicked = c.pointed ? m_member->m_id : -1;
        EXPECT_EQ(Lit(Draw(east.x, east.y)) > 0, c.shown);
    }

    // A pause by the player shows every arrow.
    m_game->m_options.m_locatorFeedBackLevel = 1;
    m_app->m_pEngineWorld->m_bPaused = 1;
    EXPECT_GT(Lit(Draw(east.x, east.y)), 0);
    m_app->m_pEngineWorld->m_bPaused = 0;

    m_game->m_options.m_locatorFeedBackLevel = 4;
    m_area->m_iPicked = -1;
    m_member->m_nPulseFlash = 0;
    const struct {
        const char* what;
        std::function<void()> change, undo;
    } blockers[] = {
        {"dead", [this] { m_member->m_generalState = CGameSprite::STATE_DEAD; },
         [this] { m_member->m_generalState = 0; }},
        {"not active", [this] { m_member->m_activeAI = 0; }, [this] { m_member->m_activeAI = 1; }},
        {"cut scene", [this] { m_game->m_bInCutSceneMode = 1; }, [this] { m_game->m_bInCutSceneMode = 0; }},
        {"light cut scene", [this] { m_game->m_nInterfaceState = 0x3016E; }, [this] { m_game->m_nInterfaceState = 0; }},
        {"left the party", [this] { m_game->m_nCharacters = 0; }, [this] { m_game->m_nCharacters = 1; }},
        {"no arrows asked for", [this] { m_area->m_damageArrowCount = 0; },
         [this] { m_area->m_damageArrowCount = CGameArea::DAMAGE_ARROWS_ALL; }},
    };
    for (const auto& blocker : blockers) {
        SCOPED_TRACE(blocker.what);
        blocker.change();
        EXPECT_EQ(Lit(Draw(east.x, east.y)), 0);
        blocker.undo();
        EXPECT_GT(Lit(Draw(east.x, east.y)), 0);
    }
}

namespace {

// An animation whose frame is 40 x 40 with its foot point at (20, 35).
class CFramedAnimation : public CTestAnimation {
  public:
    CFramedAnimation() : CTestAnimation(8, 0, 3, CGameObject::LIST_FRONT) {}
    void CalculateFxRect(CRect& rectFx, CPoint& ptReference, int) override {
        rectFx = CRect(0, 0, 40, 40);
        ptReference = CPoint(20, 35);
    }
    void CalculateGCBoundsRect(CRect& bounds, const CPoint& pos, const CPoint& reference, int posZ, int width,
                               int height) override {
        bounds = CRect(pos.x - reference.x, pos.y + posZ - reference.y, pos.x - reference.x + width,
                       pos.y + posZ - reference.y + height);
    }
};

} // namespace

// A member whose picture still reaches into the view is on screen: no arrow.
TEST_F(DamageArrows, AMemberWhosePictureReachesIntoTheViewHasNoArrow) {
    delete m_member->m_animation.m_animation;
    m_member->m_animation = new CFramedAnimation();
    EXPECT_EQ(Lit(Draw(VIEW + SIZE + 10, VIEW + 30)), 0) << "the frame's left 10 pixels lie in the view";
    EXPECT_EQ(Lit(Draw(VIEW + SIZE + 20, VIEW + 30)), 8) << "the frame ends at the view's edge";
}

// The arrow takes the marker's colour, or the hurt flash's while it runs.
TEST_F(DamageArrows, TheArrowIsTintedByTheMarkerOrTheHurtFlash) {
    m_member->m_marker.m_rgbColor = 0x00FF00; // green, 0x00BBGGRR
    EXPECT_EQ(At(Draw(300, VIEW + 30), 62, 30), Tinted(0xFFFFFF, 0x00FF00));
    m_member->m_nPulseFlash = 40;
    m_member->m_pulseColor = 0x0000FF; // red
    EXPECT_EQ(At(Draw(300, VIEW + 30), 62, 30), Tinted(0xFFFFFF, 0x0000FF));
}

// The marker's update colours it by the member's side and state, and the arrow follows: the
// party's green, the selected green, the yellow of a failed morale.
TEST_F(DamageArrows, TheArrowTakesTheColourTheMarkersUpdateGivesIt) {
    const struct {
        const char* what;
        std::function<void()> change;
        uint32_t colour;
    } cases[] = {
        {"a member", [] {}, 0x008000u},
        {"selected", [this] { m_member->m_bSelected = 1; }, 0x00FA00u},
        {"morale failed", [this] { m_member->m_bMoraleFailure = 1; }, 0x00FFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_member->m_bSelected = 0;
        m_member->m_bMoraleFailure = 0;
        c.change();
        m_member->m_marker.AsynchronousUpdate(m_member);
        EXPECT_EQ(m_member->m_marker.m_rgbColor, c.colour);
        EXPECT_EQ(At(Draw(300, VIEW + 30), 62, 30), Tinted(0xFFFFFF, c.colour));
    }
}

// In a deathmatch the arrows point only to this player's own creatures.
TEST_F(DamageArrows, ADeathmatchShowsNoArrowOfAnotherPlayersCreature) {
    OpenSession(false);
    m_member->m_remotePlayerID = HOST_PLAYER;
    EXPECT_GT(Lit(Draw(300, VIEW + 30)), 0) << "no deathmatch: every member's arrow";
    m_game->m_cGameSave.m_bDeathmatch = 1;
    EXPECT_EQ(Lit(Draw(300, VIEW + 30)), 0);
    m_member->m_remotePlayerID = CLIENT_PLAYER;
    EXPECT_GT(Lit(Draw(300, VIEW + 30)), 0) << "this player's own";
}

// Zoomed out, the arrow keeps its size and lands where the zoom puts the edge point: the point
// 30 pixels down the viewport is drawn 30 / 1.4 pixels down the window.
TEST_F(DamageArrows, UnderZoomTheArrowIsDrawnUnscaledAtTheZoomedPlace) {
    m_area->ZoomIn(1.4f);
    m_area->m_cVantorix.SetViewPosition(VIEW, VIEW, 1); // zooming kept the view's centre
    m_member->m_pos = CPoint(400, VIEW + 30);
    DrawClear();
    m_area->RenderZoomed();
    const std::vector<uint32_t> frame = ReadFrame(SIZE);
    EXPECT_EQ(At(frame, 62, 21), ReadBack(SEQUENCE_COLOURS[0]));
    EXPECT_EQ(At(frame, 62, 30), 0u);
    EXPECT_EQ(Lit(frame), 8) << "still a 4 x 4 frame, half inside the window";
}

// A tracked creature outside the party gets the same arrow at the viewport's edge, drawn unscaled
// and held to the viewport, while it lives; the party's arrow rules do not apply to it.
TEST_F(DamageArrows, ATrackedStrangerOutOfSightGetsAnArrowToo) {
    m_game->m_nCharacters = 0;
    m_game->m_characterPortraits[0] = m_game->m_characterFixedOrder[0] = -1;
    m_game->m_options.m_locatorFeedBackLevel = 1;
    const CPoint west(20, VIEW + 40);
    EXPECT_EQ(Lit(Draw(west.x, west.y)), 0) << "neither a member nor tracked";
    m_member->m_nTrackingTicks = 30;
    std::vector<uint32_t> frame = Draw(west.x, west.y);
    EXPECT_EQ(At(frame, 0, 40), ReadBack(SEQUENCE_COLOURS[4]));
    EXPECT_EQ(Lit(frame), 8) << "half the 4 x 4 frame inside the viewport";
    frame = Draw(VIEW + SIZE + 200, VIEW + SIZE + 200);
    EXPECT_EQ(At(frame, 62, 62), ReadBack(SEQUENCE_COLOURS[7]));
    EXPECT_EQ(Lit(Draw(VIEW + 30, VIEW + 30)), 0) << "in view: no arrow";
    m_member->m_generalState = CGameSprite::STATE_DEAD;
    EXPECT_EQ(Lit(Draw(west.x, west.y)), 0) << "dead";
    m_member->m_generalState = 0;
    m_member->m_nTrackingTicks = 0;
}

// The world screen's frame draws nothing of the area (here the arrow) while a new game holds the
// screen black, and the area again once the fade has let it go.
TEST_F(DamageArrows, TheWorldScreensFrameShowsTheAreaOnlyOnceANewGamesFadeCame) {
    CScreenWorld* world = m_app->GetEngineWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(m_game->GetVisibleArea(), m_area);
    m_member->m_pos = CPoint(300, VIEW + 30);
    const uint8_t fadeFrames = CVidMode::NUM_FADE_FRAMES;
    world->m_bNewGameHold = 1;
    world->m_bPaused = 0;
    m_game->m_worldTimer.StopTime();
    m_area->m_activationCountdown = 5;
    DrawClear();
    world->TimerSynchronousUpdate();
    EXPECT_EQ(Lit(ReadFrame(SIZE)), 0) << "held: nothing drawn";
    // The held area settles all the same and its clock runs, so that its script can fade it in.
    EXPECT_EQ(m_area->m_activationCountdown, 0);
    EXPECT_NE(m_game->m_worldTimer.m_active, 0);
    // A fade of one frame, over at once.
    CMessageFadeColor(0, 1, 0, 0, -1, -1).Run();
    EXPECT_EQ(world->m_bNewGameHold, 0);
    DrawClear();
    world->TimerSynchronousUpdate();
    EXPECT_EQ(At(ReadFrame(SIZE), 62, 30), ReadBack(SEQUENCE_COLOURS[0])) << "the area is drawn again";
    CVidMode::NUM_FADE_FRAMES = fadeFrames;
}
