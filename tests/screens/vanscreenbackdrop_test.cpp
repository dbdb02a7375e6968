// The world behind a covering screen, drawn into a window and read back: while the clock stands
// still the picture is kept and drawn again as it was, until what it shows changes.
#include "FixedPipelineWindow.h"
#include "WorldTest.h"

#include <gtest/gtest.h>

#include <vector>

#include "area/cgamearea.h"
#include "game/vangame.h"
#include "screens/vanscreenbackdrop.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

using fixedwindow::SIZE;

// An object drawn as a 16 x 16 square of its colour at its place, its pixels written into a work
// surface as the tiles and sprites are, counting its draws.
class CSquare : public CGameObject {
  public:
    void Render(CGameArea* area, CVidMode*) override {
        const CPoint at = area->m_cVantorix.ToViewport(m_pos);
        uint32_t* pixels = DrawLockSurface(16, 16, GL_NEAREST);
        if (pixels == nullptr) return;
        for (int row = 0; row < 16; ++row)
            for (int column = 0; column < 16; ++column)
                pixels[row * (DrawSurfacePitch() / 4) + column] = 0xFF000000u | m_colour;
        DrawColor(0xFFFFFFFFu);
        CVidMode::DrawQuad(CRect(at.x, at.y, at.x + 16, at.y + 16), CRect(0, 0, 16, 16), CSize(16, 16));
        ++m_draws;
    }
    uint32_t m_colour = 0x0000FF;
    int m_draws = 0;
};

class WorldBackdrop : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
        m_width = CVidMode::SCREENWIDTH;
        m_height = CVidMode::SCREENHEIGHT;
        CVidMode::SCREENWIDTH = SIZE;
        CVidMode::SCREENHEIGHT = SIZE;
        m_area->m_cVantorix.m_areaSize = CSize(640, 480);
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, SIZE, SIZE));
        m_square = Make<CSquare>(CPoint(20, 20));
        m_game->m_worldTimer.m_active = 0; // the world paused, as the store holds it
    }
    void TearDown() override {
        m_backdrop.Forget();
        CVidMode::SCREENWIDTH = m_width;
        CVidMode::SCREENHEIGHT = m_height;
        m_window.Close();
        CWorldTest::TearDown();
    }
    // One frame of the backdrop as the window shows it.
    std::vector<uint32_t> Frame() {
        DrawClear();
        m_backdrop.Draw(m_area);
        return ReadFrame(SIZE);
    }
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return FramePixel(frame, SIZE, x, y); }

    CFixedPipelineWindow m_window;
    CWorldBackdrop m_backdrop;
    CSquare* m_square = nullptr;
    uint16_t m_width = 0, m_height = 0;
};

} // namespace

// The second frame of the paused world is the first one's picture: the area is not drawn, and a
// change it would show stays unseen (the square's new colour) until the view moves or the clock
// moves on. The picture is taken after the work surfaces went to OpenGL, which binds them: the
// copy still lands in the picture's own texture.
TEST_F(WorldBackdrop, ThePausedWorldIsDrawnOnceAndShownAgainUntilItsViewOrTimeChanges) {
    const std::vector<uint32_t> first = Frame();
    EXPECT_EQ(m_square->m_draws, 1);
    // The square shows dimmed by the dither, at its place (the top rows are the frame's last).
    const uint32_t square = At(first, 24, 24);
    EXPECT_GT(square & 0xFF, 0u) << "the square is not drawn";
    EXPECT_LT(square & 0xFF, 0xFFu) << "the dither does not shade the world";
    EXPECT_EQ(At(first, 50, 50), 0u);

    m_square->m_colour = 0x00FF00;
    const std::vector<uint32_t> kept = Frame();
    EXPECT_EQ(m_square->m_draws, 1) << "the paused world was drawn again";
    EXPECT_EQ(kept, first) << "the kept picture differs from the world as drawn";
    EXPECT_EQ(m_backdrop.m_nReused, 1);

    // The view moves: the world is drawn again, the square where the view now shows it.
    m_area->m_cVantorix.SetViewPosition(8, 8, 1);
    const std::vector<uint32_t> moved = Frame();
    EXPECT_EQ(m_square->m_draws, 2);
    EXPECT_GT((At(moved, 16, 16) >> 8) & 0xFF, 0u) << "the moved view does not show the square's new colour";
    EXPECT_EQ(At(moved, 16, 16) & 0xFF, 0u);
    EXPECT_EQ(Frame(), moved);
    EXPECT_EQ(m_square->m_draws, 2);

    // The clock moves on by a tick: drawn again.
    ++m_game->m_worldTimer.m_gameTime;
    Frame();
    EXPECT_EQ(m_square->m_draws, 3);
}

TEST_F(WorldBackdrop, ARunningWorldIsDrawnEveryFrame) {
    m_game->m_worldTimer.m_active = 1;
    const std::vector<uint32_t> first = Frame();
    m_square->m_colour = 0x00FF00;
    const std::vector<uint32_t> second = Frame();
    EXPECT_EQ(m_square->m_draws, 2);
    EXPECT_EQ(m_backdrop.m_nReused, 0);
    EXPECT_NE(second, first);
    // Paused again, the first frame is drawn and kept, the next reuses it.
    m_game->m_worldTimer.m_active = 0;
    Frame();
    Frame();
    EXPECT_EQ(m_square->m_draws, 3);
    EXPECT_EQ(m_backdrop.m_nReused, 1);
}

TEST_F(WorldBackdrop, NoAreaDrawsNothing) {
    DrawClear();
    m_backdrop.Draw(nullptr);
    const std::vector<uint32_t> frame = ReadFrame(SIZE);
    EXPECT_EQ(At(frame, 24, 24), 0u);
    EXPECT_EQ(m_backdrop.m_nRendered, 0);
}
