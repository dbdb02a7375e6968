// What area spells draw, read back from the real renderer: the fireball's splash over its point,
// cut by a wall in front of it and absent where the party does not see; and the area-of-effect
// preview's shapes in the colours of the side they take.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FixedPipelineWindow.h"
#include "GameDataWriters.h"
#include "ImageWriters.h"
#include "ProjectileWriter.h"
#include "WedWalls.h"
#include "WorldTest.h"
#include "area/cgamearea.h"
#include "area/vantorix.h"
#include "core/QuDimm.h"
#include "core/QuResGame.h"
#include "fx/cgamefireball3d.h"
#include "fx/cprojectile_area.h"
#include "object/cgameobjectarray.h"
#include "ui/vancursor.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

using fixedwindow::SIZE;

constexpr int TYPE_BAM = 1000;
constexpr uint16_t PROJECTILE_TYPE = 41;
// The splash: 20 x 20 pixels centred on (10, 10), orange; drawn at (32, 40) it covers
// (22..41, 30..49).
constexpr int SPLASH_SIDE = 20;
const CPoint FIREBALL_POINT(32, 40);

class AreaSpellDrawing : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
        m_app->m_cVideo.m_pCurrentVidMode = &m_mode;
        CBamFrame frame;
        frame.width = frame.height = SPLASH_SIDE;
        frame.centerX = frame.centerY = SPLASH_SIDE / 2;
        frame.pixels.assign(SPLASH_SIDE * SPLASH_SIDE, 1);
        CBamWriter bam;
        const uint16_t f = bam.AddFrame(frame);
        bam.AddCycle({f, f, f});
        CPaletteColours palette(256, 0);
        palette[1] = 0xFF8000;
        bam.SetPalette(palette);
        const CImageBytes bytes = bam.Build();
        Serve("SPLASHT", TYPE_BAM, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    void TearDown() override {
        m_app->m_cVideo.m_pCurrentVidMode = nullptr;
        m_window.Close();
        CWorldTest::TearDown();
    }
    // A tile layout holding the walls, all in the first wall-group cell, of a name of its own.
    void BindWalls(const std::vector<CWedWall>& walls) {
        const std::string name = "FIREWD" + std::to_string(++m_layouts);
        ASSERT_TRUE(BindWallLayout(*m_area, walls, name.c_str()));
    }
    // The view shows the area's top-left corner one to one.
    void ShowCorner(bool seen) {
        ExploreArea(seen);
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, SIZE, SIZE));
        m_area->m_cVantorix.SetViewPosition(0, 0, 1);
    }
    // A fireball of the kind that launches nothing by itself, with the splash, at the point.
    CGameFireball3d* PlaceFireball() {
        const uint8_t colours[7] = {1, 2, 3, 4, 5, 6, 7};
        auto* fireball = new CGameFireball3d(CGameFireball3d::KIND_CUSTOM, PROJECTILE_TYPE, colours, 100, 20,
                                             CGameTemporal::COLLISION_DESTROY, 0, 0, 0, 0, CPoint(0, 0));
        fireball->SetSpriteSplashVidCell(CResRef("SPLASHT"), 0);
        if (!fireball->AddToAreaFireball(m_area, FIREBALL_POINT, 0, CGameObject::LIST_FRONT)) return nullptr;
        m_area->SortLists();
        return fireball;
    }
    std::vector<uint32_t> Drawn(CGameFireball3d* fireball) {
        DrawClear();
        fireball->Render(m_area, &m_mode);
        return ReadFrame(SIZE);
    }
    // The splash's orange: red near full, blue low (read back as 0x00BBGGRR).
    static bool Orange(uint32_t pixel) { return (pixel & 0xFF) >= 0xC0 && (pixel >> 16 & 0xFF) < 0x40; }

    CFixedPipelineWindow m_window;
    CVidMode m_mode{SIZE, SIZE, false, false};
    int m_layouts = 0;
};

} // namespace

// A one-sided wall over the splash's left half whose line runs below the fireball's point stands
// in front of it and cuts that half out; the same wall with its line above the point stands
// behind and cuts nothing; a point the party does not see now shows nothing.
TEST_F(AreaSpellDrawing, TheSplashIsDrawnRoundItsPointCutByAWallInFrontAndNotWhereUnseen) {
    const struct {
        const char* what;
        std::vector<CWedWall> walls;
        bool seen;
        bool left, right;
    } cases[] = {
        {"open ground", {}, true, true, true},
        {"a wall in front",
         {{{{10, 50}, {32, 50}, {32, 10}, {10, 10}}, CVantorix::POLYGON_ONE_SIDED}},
         true,
         false,
         true},
        {"a wall behind", {{{{10, 34}, {32, 34}, {32, 10}, {10, 10}}, CVantorix::POLYGON_ONE_SIDED}}, true, true, true},
        {"an unseen square", {}, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(BindWalls(c.walls));
        ShowCorner(c.seen);
        CGameFireball3d* fireball = PlaceFireball();
        ASSERT_NE(fireball, nullptr);
        const std::vector<uint32_t> frame = Drawn(fireball);
        EXPECT_EQ(Orange(FramePixel(frame, SIZE, 26, 32)), c.left) << "the left half, inside the wall's outline";
        EXPECT_EQ(Orange(FramePixel(frame, SIZE, 38, 32)), c.right) << "the right half, beside the wall";
        EXPECT_EQ(Orange(FramePixel(frame, SIZE, 38, 47)), c.right);
        EXPECT_EQ(FramePixel(frame, SIZE, 32, 55), 0u) << "below the splash";
        EXPECT_EQ(FramePixel(frame, SIZE, 50, 40), 0u) << "right of the splash";
        fireball->RemoveFromArea();
        m_area->SortLists();
        m_area->m_cVantorix.FreeWED();
    }
}

namespace {

// The preview drawn at the pointer in the middle of the window.
class PreviewDrawing : public AreaSpellDrawing {
  protected:
    void SetUp() override {
        AreaSpellDrawing::SetUp();
        ShowCorner(true);
        m_app->m_ptMouse = CPoint(SIZE / 2, SIZE / 2);
        m_app->m_pObjectCursor->m_nCurrentCursor = CVantorix::CURSOR_AREA_TARGET;
    }
    // The colours drawn, each channel taken as on from 0x60: bit 0 red, 1 green, 2 blue.
    static std::set<int> Colours() {
        const std::vector<uint32_t> frame = ReadFrame(SIZE);
        std::set<int> found;
        for (uint32_t pixel : frame) {
            const int colour = ((pixel & 0xFF) >= 0x60 ? 1 : 0) | ((pixel >> 8 & 0xFF) >= 0x60 ? 2 : 0) |
                               ((pixel >> 16 & 0xFF) >= 0x60 ? 4 : 0);
            if (colour != 0) found.insert(colour);
        }
        return found;
    }
};

constexpr int RED = 1, GREEN = 2, BLUE = 4;

} // namespace

// Enemies of the caster's aim are previewed red, neutral ground blue with a magenta trigger ring,
// friends green with a yellow one (as read back; the preview's own numbers are 0x00BBGGRR), in
// each of the shapes.
TEST_F(PreviewDrawing, EachShapeIsDrawnInItsSidesColours) {
    const struct {
        const char* what;
        uint32_t flags;
        uint32_t extended;
        uint16_t rays;
        uint8_t side;
        std::set<int> colours;
    } cases[] = {
        {"enemies' circle", 0, 0, 0, 201, {RED}},
        {"a neutral trap and its ring", CProjectileArea::AREA_TRAP, 0, 0, 128, {BLUE, BLUE | RED}},
        {"friends' trap and its ring", CProjectileArea::AREA_TRAP, 0, 0, 29, {GREEN, GREEN | RED}},
        {"a neutral cone", CProjectileArea::AREA_CONE, 0, 0, 128, {BLUE}},
        {"friends' rays", 0, 0, 3, 29, {GREEN}},
        {"enemies' rectangle", 0, CProjectileArea::EXTENDED_RECTANGLE, 0, 201, {RED}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CProjectileFile file;
        file.kind = CProjectile::KIND_AREA;
        file.speed = 20;
        file.areaFlags = c.flags | (static_cast<uint32_t>(c.rays) << 16);
        file.extended = c.extended;
        file.explosionRadius = 24;
        file.triggerRadius = 12;
        file.coneWidth = 60;
        file.repetitions = 1;
        const std::vector<unsigned char> bytes = file.Build();
        CProjectileArea projectile(bytes.data(), bytes.size(), nullptr, CResRef("PREVIEW"));
        CAIObjectType type = CAIObjectType::ANYONE;
        type.m_enemyAlly = c.side;
        projectile.SetTargetType(type);
        projectile.m_pos = CPoint(12, SIZE / 2);
        CVantorix& view = m_area->m_cVantorix;
        view.ClearAOE();
        projectile.GetPreview(m_area);
        projectile.m_pArea = nullptr;
        ASSERT_FALSE(view.m_lAOEEntries.IsEmpty());
        DrawClear();
        view.RenderAOE(&m_mode);
        EXPECT_EQ(Colours(), c.colours);
        view.ClearAOE();
    }
}
