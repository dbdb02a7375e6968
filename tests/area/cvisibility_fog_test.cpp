// The fog of war: tile codes read from the visibility map's words, and the shaded triangles
// drawn for them through the real OpenGL renderer and read back.
#include "area/cvisibility.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FixedPipelineWindow.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "area/cgamearea.h"
#include "core/QuIni.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

constexpr uint16_t B = CVisibilityMap::EXPLORED_FLAG | 0x0001; // explored and seen
constexpr uint16_t E = CVisibilityMap::EXPLORED_FLAG;          // explored, nobody sees it
constexpr uint16_t U = 0;                                      // never explored

// A map of width x height fog tiles whose words are given row by row.
class FogCodes : public ::testing::Test {
  protected:
    CVisibilityMap& Map(int32_t width, int32_t height, const std::vector<uint16_t>& words) {
        m_area.m_cVantorix.m_areaSize = CSize((width - 1) * 32, (height - 1) * 32);
        m_area.m_visibility.Init(&m_area);
        EXPECT_EQ(m_area.m_visibility.m_nWidth, width);
        EXPECT_EQ(m_area.m_visibility.m_nHeight, height);
        for (size_t tile = 0; tile < words.size() && tile < m_area.m_visibility.m_nTiles; ++tile)
            m_area.m_visibility.m_pMap[tile] = words[tile];
        return m_area.m_visibility;
    }
    CGameArea m_area{0};
};

} // namespace

// Each corner takes the tile it stands for: top-left the tile, bottom-left the one below,
// bottom-right below and right, top-right the one to the right. The last row copies the top-left
// corner into the bottom ones, the last column into the right-hand ones; a tile off the map is
// unexplored and unseen.
TEST_F(FogCodes, SubTileCodesReadEachCornerFromItsTile) {
    const CVisibilityMap& map = Map(3, 3,
                                    {
                                        B, E, U, //
                                        B, B, E, //
                                        U, E, B, //
                                    });
    const struct {
        int32_t tile;
        uint8_t code;
    } cases[] = {
        {0, 0x80},  // only the right neighbour is unseen
        {1, 0xD8},  // right unexplored; itself, bottom-right and right unseen
        {2, 0xFD},  // last column: right-hand corners copy the tile; below it is explored
        {3, 0x62},  // below unexplored, below-right unseen
        {4, 0xA0},  // below and right unseen
        {6, 0xF7},  // last row: bottom corners copy the tile; the right one is explored
        {7, 0x70},  // last row: explored corners; the right one is seen
        {8, 0x00},  // last row and column: every corner is the tile itself
        {-1, 0x33}, // off the map; its right and bottom-right neighbours are seen tiles
        {9, 0xFF},  // off the map and so is every neighbour
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.GetSubTileCode(c.tile), c.code) << "tile " << c.tile;
}

// Area tile a covers fog tile d = 2 (a mod (w / 2)) + 2w (a / (w / 2)) and its right, lower and
// lower-right neighbours. On a map of odd width the last fog column belongs to no area tile: it
// is read only as the right-hand corner of the column before. Bytes below the last row are left
// as the caller had them.
TEST_F(FogCodes, AreaTilesReadTheirFourFogTiles) {
    // 5 x 3 fog tiles: two area tiles a row; only tile 4 (last column) and tile 13 are unexplored.
    const CVisibilityMap& map = Map(5, 3,
                                    {
                                        B, B, B, B, U, //
                                        B, B, B, B, B, //
                                        B, B, B, U, B, //
                                    });
    const struct {
        int16_t areaTile;
        uint8_t topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {0, 0x00, 0x00, 0x00, 0x00},
        {1, 0x00, 0x88, 0x44, 0x22}, // fog tiles 2, 3, 7, 8: 3's right corner is tile 4, 7 and 8 touch 13
        {2, 0x00, 0x00, 0xAA, 0xAA}, // fog tiles 10, 11 on the last row: 15 lies off the map, bytes kept
        {3, 0x88, 0x77, 0xAA, 0xAA}, // fog tiles 12, 13; 13 on the last row copies itself downwards
    };
    for (const auto& c : cases) {
        CVisibilityMap::TILE_CODE code;
        code.topLeft = code.topRight = code.bottomLeft = code.bottomRight = 0xAA;
        map.GetTileCode(c.areaTile, code);
        EXPECT_EQ(code.topLeft, c.topLeft) << c.areaTile;
        EXPECT_EQ(code.topRight, c.topRight) << c.areaTile;
        EXPECT_EQ(code.bottomLeft, c.bottomLeft) << c.areaTile;
        EXPECT_EQ(code.bottomRight, c.bottomRight) << c.areaTile;
    }
}

namespace {

using fixedwindow::SIZE;
constexpr uint32_t WHITE = 0xFFFFFF;

// A hidden window with the renderer started on it (fixed pipeline), the virtual screen mapped
// 1:1 onto its 64 x 64 pixels, a white background drawn first and the fog blended over it.
class FogDraw : public ::testing::Test {
  protected:
    void SetUp() override {
        g_pQuorin = &m_application;
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
    }
    void TearDown() override {
        m_application.m_cVideo.m_pCurrentVidMode = nullptr;
        g_pQuorin = nullptr;
        m_window.Close();
    }

    // Draws the code as one area tile of 64 x 64 at the origin over white, as the area's render
    // does: one triangle batch with alpha blending, then reads the frame back.
    static std::vector<uint32_t> Draw(const CVisibilityMap::TILE_CODE& code, bool withFog) {
        DrawDisable(GL_TEXTURE_2D);
        DrawEnable(GL_BLEND);
        DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
        DrawColor(0xFF000000u | WHITE);
        DrawBegin(DRAW_TRIANGLES);
        const short xs[6] = {0, 0, SIZE, SIZE, 0, SIZE};
        const short ys[6] = {0, SIZE, 0, 0, SIZE, SIZE};
        for (int i = 0; i < 6; ++i)
            DrawVertex(xs[i], ys[i]);
        DrawEnd();
        DrawBegin(DRAW_TRIANGLES);
        CVisibilityMap::BltFogOWar3d(0, 0, CRect(0, 0, SIZE, SIZE), code, SIZE, SIZE, withFog);
        DrawEnd();
        return ReadFrame(SIZE);
    }
    // The pixel at (x, y) from the top, 0x00BBGGRR.
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return FramePixel(frame, SIZE, x, y); }
    static int Red(uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }
    static CVisibilityMap::TILE_CODE Code(uint8_t topLeft, uint8_t topRight, uint8_t bottomLeft, uint8_t bottomRight) {
        CVisibilityMap::TILE_CODE code;
        code.topLeft = topLeft;
        code.topRight = topRight;
        code.bottomLeft = bottomLeft;
        code.bottomRight = bottomRight;
        return code;
    }

    CQuorin m_application;
    CFixedPipelineWindow m_window;
};

} // namespace

// Code 0 draws nothing; 0xFF covers its quad with the opaque shade; the shade is 0x030103.
TEST_F(FogDraw, ClearQuadsDrawNothingAndUnexploredOnesAreOpaque) {
    std::vector<uint32_t> frame = Draw(Code(0, 0, 0, 0), true);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x)
            ASSERT_EQ(At(frame, x, y), WHITE) << x << "," << y;
    }
    frame = Draw(Code(0xFF, 0, 0, 0xFF), true);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const bool shaded = (x < 32) == (y < 32);
            ASSERT_EQ(At(frame, x, y), shaded ? CVisibilityMap::FOG_COLOUR : WHITE) << x << "," << y;
        }
    }
}

// A seen tile whose right neighbour is explored but unseen (0x80) gets one half-shade triangle
// at its top-right corner: about half dark at that corner, fading to nothing, the rest clear.
TEST_F(FogDraw, AnUnseenRightNeighbourShadesOneHalfTriangle) {
    const std::vector<uint32_t> frame = Draw(Code(0x80, 0, 0, 0), true);
    const int corner = Red(At(frame, 31, 0));
    EXPECT_GT(corner, 0x80 - 12);
    EXPECT_LT(corner, 0x90) << "half, not opaque";
    EXPECT_GT(Red(At(frame, 20, 10)), corner) << "fades away from the corner";
    EXPECT_LT(Red(At(frame, 20, 10)), 0xFF);
    EXPECT_EQ(At(frame, 1, 1), WHITE) << "top-left corner clear";
    EXPECT_EQ(At(frame, 30, 30), WHITE) << "bottom-right corner clear";
    EXPECT_EQ(At(frame, 8, 24), WHITE) << "the other triangle of the quad is not drawn";
    EXPECT_EQ(At(frame, 40, 10), WHITE);
}

// Without fog (the area-map screen) unseen ground is clear and only unexplored ground is shaded;
// with fog an unseen quad is half dark and its unexplored corner opaque on top.
TEST_F(FogDraw, WithoutFogOnlyUnexploredGroundIsShaded) {
    const struct {
        uint8_t code;
        bool withFog;
        int topLeft, bottomRight; // red at the quad's top-left and bottom-right corners
    } cases[] = {
        {0xF0, true, 0x80, 0x80},  {0xF0, false, 0xFF, 0xFF}, {0xF1, true, 0x03, 0x80},
        {0xF1, false, 0x03, 0xFF}, {0xFF, false, 0x03, 0x03}, {0x11, true, 0x03, 0xFF},
    };
    for (const auto& c : cases) {
        const std::vector<uint32_t> frame = Draw(Code(c.code, 0, 0, 0), c.withFog);
        EXPECT_NEAR(Red(At(frame, 0, 0)), c.topLeft, 12) << std::hex << int{c.code} << " " << c.withFog;
        EXPECT_NEAR(Red(At(frame, 31, 31)), c.bottomRight, 12) << std::hex << int{c.code} << " " << c.withFog;
    }
}

// The shade goes through the video mode's brightness: a correction of 8 doubles 0x030103.
TEST_F(FogDraw, TheShadeFollowsTheBrightness) {
    CVidMode mode(SIZE, SIZE, false, false);
    mode.m_nBrightnessCorrection = 8;
    m_application.m_cVideo.m_pCurrentVidMode = &mode;
    const std::vector<uint32_t> frame = Draw(Code(0xFF, 0xFF, 0xFF, 0xFF), true);
    EXPECT_EQ(At(frame, 10, 10), 0x060206u);
    EXPECT_EQ(At(frame, 50, 50), 0x060206u);
    m_application.m_cVideo.m_pCurrentVidMode = nullptr;
}
