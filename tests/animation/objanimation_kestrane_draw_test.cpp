// The one-file-per-action monster drawn for real into a hidden window: where the weapon crosses
// the body, the pixel read back shows the body at the facings that hold the weapon behind it and
// the weapon at the others, with and without the mirrored west files.
#include "BigMonsterTest.h"
#include "FixedPipelineWindow.h"
#include "animation/objanimationkestrane.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

using KD = CGameAnimationTypeMonsterKestrane;

class KestraneDrawn : public BigMonsterTest {
  protected:
    static constexpr int SIZE = 64;
    static constexpr uint32_t BODY = 0x00FF00;   // 0x00RRGGBB: green
    static constexpr uint32_t WEAPON = 0xFF00FF; // magenta
    void SetUp() override {
        BigMonsterTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
        m_app->m_cVideo.m_pCurrentVidMode = &m_mode;
        m_mode.CreateSurfaces3d();
        m_mode.m_nTiles = 0;
        ExploreArea(true);
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, SIZE, SIZE));
        m_area->m_cVantorix.SetViewPosition(0, 0, 1);
    }
    void TearDown() override {
        m_app->m_cVideo.m_pCurrentVidMode = nullptr;
        m_window.Close();
        BigMonsterTest::TearDown();
    }
    // Body frames 10 x 20 green, centred at (5, 18); weapon frames 30 x 6 magenta, centred at
    // (2, 3): at the point (32, 40) the body covers x 27..36, y 22..41, the weapon x 30..59
    // (mirrored 4..33), y 37..42. The "E" files too (unread while the west files are mirrored).
    void ServeMonster(bool east) {
        for (const char* code : KD::ACTION_CODES) {
            ServeFile(std::string("MSKE") + code, 10, 20, 5, 18, BODY);
            if (east) ServeFile(std::string("MSKE") + code + "E", 10, 20, 5, 18, BODY);
        }
        for (KD::Action action : KD::WEAPON_ACTIONS) {
            ServeFile(std::string("MSKES") + KD::ACTION_CODES[action], 30, 6, 2, 3, WEAPON);
            if (east) ServeFile(std::string("MSKES") + KD::ACTION_CODES[action] + "E", 30, 6, 2, 3, WEAPON);
        }
        Describe(0xEB00, "[general]\n[monster_kestrane]\nresref=MSKE\n");
    }
    // The monster at (32, 40) drawn over a cleared frame at that facing, read back.
    std::vector<uint32_t> Drawn(KD& monster, int16_t facing) {
        monster.ChangeDirection(facing);
        CRect rect;
        CPoint reference;
        monster.CalculateFxRect(rect, reference, 0);
        const CPoint at(32, 40);
        CRect bounds;
        monster.CalculateGCBoundsRect(bounds, at, reference, 0, rect.Width(), rect.Height());
        DrawClear();
        monster.Render(&m_area->m_cVantorix, &m_mode, rect, at, reference, 0, 0xFFFFFF, bounds, 0, 0, 0, 0, nullptr);
        return ReadFrame(SIZE);
    }
    // 'b' for the body's green, 'w' for the weapon's magenta, '.' for neither.
    static char Colour(const std::vector<uint32_t>& frame, int x, int y) {
        const uint32_t pixel = FramePixel(frame, SIZE, x, y); // 0x00BBGGRR
        const int red = static_cast<int>(pixel & 0xFF), green = static_cast<int>(pixel >> 8 & 0xFF),
                  blue = static_cast<int>(pixel >> 16 & 0xFF);
        if (green >= 0xC0 && red < 0x40 && blue < 0x40) return 'b';
        if (red >= 0xC0 && blue >= 0xC0 && green < 0x40) return 'w';
        return '.';
    }

    CFixedPipelineWindow m_window;
    CVidMode m_mode{SIZE, SIZE, false, false};
};

} // namespace

TEST_F(KestraneDrawn, TheWeaponIsHiddenBehindTheBodyAtTheFacingsThatHoldItBehind) {
    struct Case {
        int mirror;
        int16_t facing;
        bool leftHanded;
        char crossing; // the pixel where weapon and body overlap
    };
    const Case cases[] = {
        {0, 0, false, 'w'},  {0, 2, false, 'w'},  {0, 3, false, 'b'},  {0, 4, false, 'b'}, {0, 7, false, 'b'},
        {0, 8, false, 'b'},  {0, 9, false, 'w'},  {0, 12, false, 'w'}, {0, 4, true, 'w'},  {0, 12, true, 'b'},
        {1, 0, false, 'w'},  {1, 4, false, 'b'},  {1, 12, false, 'b'}, // mirrored from the west file: drawn as facing 4
        {1, 10, false, 'b'}, {1, 15, false, 'w'},
    };
    ServeMonster(true);
    for (int mirror : {0, 1}) {
        CGameAnimationType::MIRROR_BAM = mirror;
        std::unique_ptr<KD> monster = Make<KD>(0xEB00, 0);
        ASSERT_NE(monster, nullptr);
        monster->EquipWeapon("S", nullptr, 0, nullptr);
        monster->SetSequence(SEQ_READY);
        for (const Case& c : cases) {
            if (c.mirror != mirror) continue;
            monster->m_bWeaponLeftHand = c.leftHanded ? 1 : 0;
            const std::vector<uint32_t> frame = Drawn(*monster, c.facing);
            const bool mirrored = mirror == 1 && c.facing > 9;
            const std::string what = "mirror " + std::to_string(mirror) + " facing " + std::to_string(c.facing) +
                                     (c.leftHanded ? " left-handed" : "");
            EXPECT_EQ(Colour(frame, 32, 39), c.crossing) << what;
            EXPECT_EQ(Colour(frame, 32, 30), 'b') << what << ": the body above the weapon";
            EXPECT_EQ(Colour(frame, mirrored ? 10 : 50, 39), 'w') << what << ": the blade past the body";
            EXPECT_EQ(Colour(frame, 32, 50), '.') << what << ": below both";
        }
    }
}
