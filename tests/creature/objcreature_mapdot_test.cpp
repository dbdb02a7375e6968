// The creature's dot on the area map: its axes, its colour by side, selection and controller,
// the picked character's blink, and the ellipse drawn for real where the map shows the creature.
#include <gtest/gtest.h>

#include "FixedPipelineWindow.h"
#include "SpriteWorldTest.h"
#include "app/ckorvanquorin.h"
#include "creature/cobjectmarker.h"
#include "creature/objcreature.h"
#include "screens/vanscreenmap.h"
#include "video/QuVideo.h"

namespace {

class MapDot : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        m_screen = new CScreenMap();
        m_app->m_pEngineMap = m_screen;
        m_app->m_pActiveEngine = m_screen;
        m_member = Creature(CPoint(4, 4), PC);
        JoinParty(m_member);
        m_other = Creature(CPoint(6, 4), PC);
        JoinParty(m_other);
        m_screen->m_nSelectedCharacter = 1;
        m_screen->m_nPickedCharacter = -1;
        m_app->m_nFrameCount = 3;
    }
    void TearDown() override {
        m_app->m_pActiveEngine = nullptr;
        CSpriteWorldTest::TearDown();
    }
    static void Side(CGameSprite* creature, uint8_t enemyAlly) {
        for (CAIObjectType* type : {&creature->m_typeAI, &creature->m_liveTypeAI, &creature->m_startTypeAI})
            type->m_enemyAlly = enemyAlly;
    }

    CScreenMap* m_screen = nullptr;
    CGameSprite* m_member = nullptr;
    CGameSprite* m_other = nullptr;
};

} // namespace

TEST(MapDotShape, AxesFollowThePersonalSpace) {
    EXPECT_EQ(CGameSprite::MapDotAxes(3), CSize(12, 8));
    EXPECT_EQ(CGameSprite::MapDotAxes(1), CSize(12, 0));
    EXPECT_EQ(CGameSprite::MapDotAxes(8), CSize(24, 24));
}

TEST(MapDotShape, APickedCharacterBlinksThroughBlackAndWhite) {
    const uint32_t green = 0x00FA00u;
    EXPECT_EQ(CGameSprite::BlinkColor(green, 0), 0u);
    EXPECT_EQ(CGameSprite::BlinkColor(green, 20), 0u);
    EXPECT_EQ(CGameSprite::BlinkColor(green, 10), 0xFFFFFFu);
    EXPECT_EQ(CGameSprite::BlinkColor(green, 5), green);
    EXPECT_EQ(CGameSprite::BlinkColor(green, 15), green);
    EXPECT_EQ(CGameSprite::BlinkColor(green, 2), 0x006400u) << "two fifths of the way up from black";
    EXPECT_EQ(CGameSprite::BlinkColor(0x000080, 12), 0x9999CDu) << "two fifths of the way back from white";
}

TEST_F(MapDot, TheColourTellsSideSelectionAndController) {
    EXPECT_EQ(m_member->GetMapScreenColor(), 0x008000u);
    EXPECT_EQ(m_other->GetMapScreenColor(), 0x00FA00u) << "the screen's chosen character";
    m_other->m_nUnselectableCountdown = 5;
    EXPECT_EQ(m_other->GetMapScreenColor(), 0xFFB7BEu);
    m_member->m_nUnselectableCountdown = 5;
    EXPECT_EQ(m_member->GetMapScreenColor(), 0xC66473u);
    m_member->m_bMoraleFailure = 1;
    EXPECT_EQ(m_member->GetMapScreenColor(), 0x00FFFFu) << "whatever the control";
    Side(m_member, CAIObjectType::EA_CHARMEDPC);
    EXPECT_EQ(m_member->GetMapScreenColor(), 0x2000FFu) << "a charmed member";
    EXPECT_EQ(Creature(CPoint(9, 9), 128)->GetMapScreenColor(), 0xFFFF40u);
    EXPECT_EQ(Creature(CPoint(9, 9), CAIObjectType::EA_ENEMY)->GetMapScreenColor(), 0x2000FFu);

    // The picked character blinks; the others keep their colour.
    m_other->m_nUnselectableCountdown = 0;
    m_screen->m_nPickedCharacter = 1;
    m_app->m_nFrameCount = 10;
    EXPECT_EQ(m_other->GetMapScreenColor(), 0xFFFFFFu);
    m_app->m_nFrameCount = 20;
    EXPECT_EQ(m_other->GetMapScreenColor(), 0u);
    EXPECT_EQ(Creature(CPoint(9, 9), 128)->GetMapScreenColor(), 0xFFFF40u);
}

TEST_F(MapDot, TheDotIsDrawnWhereTheMapShowsTheCreature) {
    constexpr int SIZE = 64;
    CFixedPipelineWindow window;
    ASSERT_NO_FATAL_FAILURE(window.Open(SIZE));
    CVidMode mode(SIZE, SIZE, false, false);
    m_app->m_cVideo.m_pCurrentVidMode = &mode;
    m_screen->SetMap(m_area);
    m_screen->m_rMap = CRect(8, 8, 8 + SIZE, 8 + SIZE);
    m_area->m_cVantorix.m_areaSize = CSize(10 * SIZE, 10 * SIZE);
    // Area (320, 160) is map point (8 + 32, 8 + 16): the dot's centre (32, 16) in the map.
    EXPECT_EQ(m_screen->WorldToMap(CPoint(320, 160)), CPoint(40, 24));
    m_member->RenderToMapScreen(m_screen->m_rMap, CPoint(320, 160));
    const std::vector<uint32_t> frame = ReadFrame(SIZE);
    const auto green = [&](int x, int y) {
        const uint32_t pixel = FramePixel(frame, SIZE, x, y);
        // Green 128 in a band drawn at alpha 0xAA: about 85.
        return ((pixel >> 8) & 0xFF) > 50 && (pixel & 0xFF) < 30 && ((pixel >> 16) & 0xFF) < 30;
    };
    int ring = 0;
    for (int y = 14; y <= 18; ++y)
        for (int x = 42; x <= 46; ++x)
            if (green(x, y)) ++ring;
    EXPECT_GT(ring, 0) << "the ellipse's right end, 12 pixels right of the centre";
    EXPECT_FALSE(green(32, 16)) << "an outline: the centre stays dark";
    int far = 0;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            if (green(x, y) && (x < 16 || x > 48 || y > 30)) ++far;
    EXPECT_EQ(far, 0) << "nothing outside the dot";
    m_app->m_cVideo.m_pCurrentVidMode = nullptr;
    window.Close();
}

// The map screen finds where the zoomed-out view shows the area and draws each party member's
// dot at its marker there; a member who left the map's area has none.
TEST_F(MapDot, TheMapScreenDrawsThePartysDotsWhereTheZoomedViewShowsThem) {
    constexpr int SIZE = 64;
    CFixedPipelineWindow window;
    ASSERT_NO_FATAL_FAILURE(window.Open(SIZE));
    CVidMode mode(SIZE, SIZE, false, false);
    m_app->m_cVideo.m_pCurrentVidMode = &mode;
    CVantorix& view = m_area->m_cVantorix;
    // Half the scale: the 128 x 128 area fills the 64 x 64 screen from the view's corner (0, 0).
    view.m_areaSize = CSize(2 * SIZE, 2 * SIZE);
    view.m_rectScreen = CRect(0, 0, SIZE, SIZE);
    view.m_rectViewPort = CRect(0, 0, 2 * SIZE, 2 * SIZE);
    view.m_ptCurrentPosition = CPoint(0, 0);
    m_member->m_pos = CPoint(64, 32);
    m_other->m_pos = CPoint(64, 100);
    m_screen->SetMap(m_area);
    ASSERT_EQ(m_screen->m_nMarkers, 2);
    m_other->m_pArea = nullptr; // gone since the markers were made

    m_screen->UpdateMapRect();
    EXPECT_EQ(m_screen->m_rMap, CRect(0, 0, SIZE, SIZE));
    m_screen->RenderCharacters(CRect(0, 0, SIZE, SIZE));
    const std::vector<uint32_t> frame = ReadFrame(SIZE);
    const auto lit = [&](int x, int y) {
        const uint32_t pixel = FramePixel(frame, SIZE, x, y);
        return ((pixel >> 8) & 0xFF) > 50 || (pixel & 0xFF) > 50 || ((pixel >> 16) & 0xFF) > 50;
    };
    int ring = 0, below = 0;
    for (int y = 14; y <= 18; ++y)
        for (int x = 42; x <= 46; ++x)
            if (lit(x, y)) ++ring;
    for (int y = 44; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            if (lit(x, y)) ++below;
    EXPECT_GT(ring, 0) << "the member's dot at screen (32, 16), its right end 12 pixels on";
    EXPECT_EQ(below, 0) << "no dot for the member who left the area (screen (32, 50))";

    // A view moved and zoomed in moves the map's rectangle with it; another area than the one
    // drawn gives none.
    view.m_ptCurrentPosition = CPoint(32, 16);
    view.m_rectViewPort = CRect(0, 0, SIZE, SIZE);
    m_screen->UpdateMapRect();
    EXPECT_EQ(m_screen->m_rMap, CRect(-32, -16, 2 * SIZE - 32, 2 * SIZE - 16));
    m_game->m_visibleArea = 1;
    m_screen->UpdateMapRect();
    EXPECT_EQ(m_screen->m_rMap.Width(), 0);
    m_game->m_visibleArea = 0;
    m_app->m_cVideo.m_pCurrentVidMode = nullptr;
    window.Close();
}
