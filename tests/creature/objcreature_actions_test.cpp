// The action lines of a creature, drawn into a hidden window and read back: a queue of moves as
// one polyline through their points, an attack's fist icon and its line to the target, and a
// target that went away ending its action's drawing only.
#include <gtest/gtest.h>

#include <vector>

#include "FixedPipelineWindow.h"
#include "ImageWriters.h"
#include "SpriteWorldTest.h"
#include "creature/objcreature.h"
#include "script/caiaction.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

using fixedwindow::SIZE;
constexpr int TYPE_BAM = 1000;

class ActionLines : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
        m_app->m_cVideo.m_pCurrentVidMode = &m_mode;
        m_mode.m_nGreenShift = 8;
        m_mode.m_nBlueShift = 16;
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, SIZE, SIZE));
        m_area->m_cVantorix.SetViewPosition(0, 0, 1);
        // The fist: one 6 x 6 blue frame in sequence 0, its centre at its top left.
        CBamWriter bam;
        CBamFrame frame;
        frame.width = frame.height = 6;
        frame.pixels = std::vector<uint8_t>(36, 2);
        bam.AddCycle({bam.AddFrame(frame)});
        bam.SetPalette(CPaletteColours(256, 0x0000FF));
        const CImageBytes image = bam.Build();
        Serve("IFIST", TYPE_BAM, std::string(image.begin(), image.end()));
        // The line bitmap the wide lines are drawn with: opaque white.
        CBmpImage line;
        line.width = line.height = 32;
        line.bits = 24;
        line.pixels.assign(32 * 32, 0xFFFFFF);
        const CImageBytes lineBytes = CBmpWriter::Build(line);
        Serve("CIRCLE00", 1, std::string(lineBytes.begin(), lineBytes.end()));
        m_mode.CreateSurfaces3d();
        // The mode owns no tile textures here: its destruction must not mark others for deletion.
        m_mode.m_nTiles = 0;
        m_member = Creature(CPoint(0, 0), PC);
        m_member->m_pos = CPoint(4, 4);
        m_member->m_marker.m_rgbColor = 0xFFFFFF;
        m_member->m_equipment.m_selectedWeapon = static_cast<uint8_t>(CGameSpriteEquipment::SLOT_FIST);
    }
    void TearDown() override {
        m_member->ClearActions(0);
        m_member->m_curAction = CAIAction();
        m_app->m_cVideo.m_pCurrentVidMode = nullptr;
        m_window.Close();
        CSpriteWorldTest::TearDown();
    }
    static CAIAction MoveTo(const CPoint& point) {
        CAIAction move;
        move.m_actionId = CAIAction::MOVETOPOINT;
        move.m_point = point;
        return move;
    }
    std::vector<uint32_t> Drawn() {
        DrawClear();
        m_member->RenderActions();
        return ReadFrame(SIZE);
    }
    // Whether a pixel within one of (x, y) passes test.
    static bool Near(const std::vector<uint32_t>& frame, int x, int y, bool (*test)(uint32_t)) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (test(FramePixel(frame, SIZE, x + dx, y + dy))) return true;
        return false;
    }
    static bool Lit(uint32_t pixel) { return (pixel & 0xFFFFFF) != 0; }
    static int LitIn(const std::vector<uint32_t>& frame, const CRect& box) {
        int lit = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                lit += Lit(FramePixel(frame, SIZE, x, y)) ? 1 : 0;
        return lit;
    }
    static bool Blue(uint32_t pixel) { return ((pixel >> 16) & 0xFF) > 200 && (pixel & 0xFF) < 60; }

    CFixedPipelineWindow m_window;
    CVidMode m_mode{SIZE, SIZE, false, false};
    CGameSprite* m_member = nullptr;
};

} // namespace

TEST_F(ActionLines, ThreeMovesDrawOnePolylineThroughTheirPoints) {
    ASSERT_EQ(m_game->GetVisibleArea(), m_area);
    EXPECT_EQ(LitIn(Drawn(), CRect(0, 0, SIZE, SIZE)), 0) << "nothing to do: nothing drawn";
    m_member->m_curAction = MoveTo(CPoint(60, 4));
    m_member->m_queuedActions.AddTail(new CAIAction(MoveTo(CPoint(60, 60))));
    m_member->m_queuedActions.AddTail(new CAIAction(MoveTo(CPoint(4, 60))));
    const std::vector<uint32_t> frame = Drawn();
    // Each leg starts past the creature's personal space and is dashed: some of each band shows.
    EXPECT_GT(LitIn(frame, CRect(20, 2, 63, 7)), 0) << "the creature to the first point";
    EXPECT_GT(LitIn(frame, CRect(57, 20, 63, 63)), 0) << "the first point to the second";
    EXPECT_GT(LitIn(frame, CRect(2, 57, 44, 63)), 0) << "the second to the third";
    EXPECT_EQ(LitIn(frame, CRect(0, 16, 8, 52)), 0) << "no line back from the last point";
    EXPECT_EQ(LitIn(frame, CRect(24, 24, 40, 40)), 0) << "no line across from the creature to a later point";
}

TEST_F(ActionLines, AnAttackShowsTheFistAndALineToTheTarget) {
    CGameSprite* enemy = Creature(CPoint(60, 60), CAIObjectType::EA_ENEMY);
    enemy->m_pos = CPoint(60, 60);
    CAIAction attack;
    attack.m_actionId = CAIAction::ATTACK;
    attack.m_object.m_instance = enemy->m_id;
    m_member->m_curAction = attack;
    std::vector<uint32_t> frame = Drawn();
    EXPECT_TRUE(Near(frame, 10, 10, Blue)) << "the fist at the creature + (4, 4)";
    EXPECT_GT(LitIn(frame, CRect(36, 36, 46, 46)), 0) << "the line on the way to the target";
    // The target gone: the icon still shows, the line does not; a queued move after it draws.
    attack.m_object.m_instance = 0x7FFFFF00; // no such object
    m_member->m_curAction = attack;
    m_member->m_queuedActions.AddTail(new CAIAction(MoveTo(CPoint(4, 60))));
    frame = Drawn();
    EXPECT_TRUE(Near(frame, 10, 10, Blue));
    EXPECT_EQ(LitIn(frame, CRect(36, 36, 46, 46)), 0);
    EXPECT_GT(LitIn(frame, CRect(1, 24, 8, 63)), 0) << "the move after the lost target";
}
