// A party member's portrait: where its picture stands, the picture chosen (the silhouette for a
// missing one or one of an unusable depth), the state icons' pictures and places, the hit-point
// colours, and the portrait drawn into a hidden window and read back (picture, hurt tint, frame).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "FixedPipelineWindow.h"
#include "ImageWriters.h"
#include "RuleTextWriters.h"
#include "SpriteWorldTest.h"
#include "creature/cobjectmarker.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

namespace {

constexpr int SIZE = 128;
constexpr int TYPE_BMP = 1;

// A solid bitmap of that depth (0x00RRGGBB at 24 and 32 bits; palette entry 0 at 8).
CImageBytes SolidBitmap(int32_t width, int32_t height, uint16_t bits, uint32_t colour) {
    CBmpImage image;
    image.width = width;
    image.height = height;
    image.bits = bits;
    if (bits == 8) {
        image.palette = {colour};
        image.pixels.assign(static_cast<size_t>(width) * height, 0);
    } else {
        image.pixels.assign(static_cast<size_t>(width) * height, colour);
    }
    return CBmpWriter::Build(image);
}

class Portrait : public CSpriteWorldTest {
  protected:
    void ServeRuleTables() override {
        CSpriteWorldTest::ServeRuleTables();
        C2DAWriter states("*", {"BAM_FILE"});
        states.Row("5", {"ICPOISON"});
        states.Row("6", {"****"});
        states.Row("7", {"*"});
        Serve2DA("StatDesc", states.Text());
        ServeImage("PORT24", TYPE_BMP, SolidBitmap(20, 30, 24, 0xFF0000));
        ServeImage("PORT8", TYPE_BMP, SolidBitmap(20, 30, 8, 0xFF0000));
        ServeImage("PORT32", TYPE_BMP, SolidBitmap(20, 30, 32, 0xFFFF0000));
        ServeImage("NOPORTLS", TYPE_BMP, SolidBitmap(20, 30, 24, 0x0000FF));
    }
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        m_member = Creature(CPoint(4, 4), PC);
        JoinParty(m_member);
        Picture("PORT24");
        Health(100, 100);
        m_game->m_options.m_bShowCharacterHP = 0;
    }
    void Picture(const char* name) {
        std::fill(std::begin(m_member->m_baseStats.m_portraitSmall), std::end(m_member->m_baseStats.m_portraitSmall), 0);
        std::memcpy(m_member->m_baseStats.m_portraitSmall, name, std::strlen(name));
    }
    void Health(int16_t current, int32_t maximum) {
        m_member->m_baseStats.m_hitPoints = current;
        m_member->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, maximum);
    }

    CGameSprite* m_member = nullptr;
};

} // namespace

TEST(PortraitLayout, ThePictureIsCentredOrHeldInsideTheArea) {
    struct Case {
        CSize picture;
        CRect portrait;
        CSize kept;
    };
    const Case cases[] = {
        {CSize(20, 30), CRect(19, 24, 41, 56), CSize(20, 30)}, // centred, one pixel left and up
        {CSize(31, 30), CRect(14, 24, 46, 56), CSize(30, 30)}, // as wide as the area less 9: held, 4 in
        {CSize(80, 30), CRect(14, 24, 46, 56), CSize(30, 30)},
        {CSize(20, 55), CRect(19, 12, 41, 68), CSize(20, 54)}, // as high as the area less 5: held
    };
    for (const Case& c : cases) {
        const CGameSprite::CPortraitLayout layout = CGameSprite::PortraitLayout(CPoint(10, 10), CSize(40, 60), c.picture);
        EXPECT_EQ(layout.portrait, c.portrait) << c.picture.cx << "x" << c.picture.cy;
        EXPECT_EQ(layout.picture, c.kept);
        EXPECT_EQ(layout.inner, CRect(c.portrait.left + 1, c.portrait.top + 1, c.portrait.right - 1,
                                      c.portrait.bottom - 1));
    }
}

TEST(PortraitLayout, HitPointColoursFollowTheShareLeft) {
    struct Case {
        int32_t current;
        int32_t maximum;
        uint32_t colour;
    };
    for (const Case& c : {Case{0, 100, 0x808080}, Case{100, 100, 0xFFFFFF}, Case{75, 100, 0x00FA00},
                          Case{74, 100, 0x00FFFF}, Case{50, 100, 0x00FFFF}, Case{49, 100, 0x0080FF},
                          Case{25, 100, 0x0080FF}, Case{24, 100, 0x0000FF}, Case{5, 0, 0xFFFFFF}})
        EXPECT_EQ(CGameSprite::PortraitHitPointColor(c.current, c.maximum), c.colour) << c.current << "/" << c.maximum;
}

TEST(PortraitLayout, TwelveIconsFiveToARowFillThreeRowsFromTheBottom) {
    const CRect inner(20, 25, 90, 105); // 70 wide: five icons of 13 a row
    const std::vector<CPoint> places = CGameSprite::PortraitIconPlaces(12, inner);
    ASSERT_EQ(places.size(), 12u);
    EXPECT_EQ(places[0], CPoint(20, 92));
    EXPECT_EQ(places[4], CPoint(72, 92));
    EXPECT_EQ(places[5], CPoint(20, 79));
    EXPECT_EQ(places[10], CPoint(20, 66));
    EXPECT_EQ(places[11], CPoint(33, 66));
    EXPECT_EQ(CGameSprite::PortraitIconPlaces(6, CRect(0, 0, 64, 13))[5], CPoint(0, -13)) << "64 wide holds five";
}

TEST_F(Portrait, IconsWithoutTheirOwnPictureUseTheStatesSequences) {
    struct Case {
        int32_t icon;
        const char* picture;
        int32_t sequence;
    };
    for (const Case& c : {Case{5, "ICPOISON", 0}, Case{6, "STATES", 71}, Case{7, "STATES", 72}, Case{0, "STATES", 65},
                          Case{40, "STATES", 105}}) {
        CResRef picture;
        int32_t sequence = -1;
        CGameSprite::PortraitIconPicture(c.icon, picture, sequence);
        EXPECT_EQ(picture, CResRef(c.picture)) << c.icon;
        EXPECT_EQ(sequence, c.sequence) << c.icon;
    }
}

TEST_F(Portrait, APictureOfAnUnusableDepthOrNoneGivesTheSilhouette) {
    for (const char* usable : {"PORT24", "PORT8"}) {
        Picture(usable);
        EXPECT_EQ(m_member->PortraitPicture(), CResRef(usable));
    }
    for (const char* unusable : {"PORT32", "NOSUCH", ""}) {
        Picture(unusable);
        EXPECT_EQ(m_member->PortraitPicture(), CResRef(CVanGame::SILHOUETTE_PORTRAIT_SM)) << unusable;
    }
    EXPECT_TRUE(CGameSprite::PortraitPictureUsable(24));
    EXPECT_TRUE(CGameSprite::PortraitPictureUsable(8));
    EXPECT_FALSE(CGameSprite::PortraitPictureUsable(16));
    EXPECT_FALSE(CGameSprite::PortraitPictureUsable(4));
}

TEST_F(Portrait, TheTintFollowsTheHurtAndTheFrameTheSelection) {
    uint32_t tint = 0;
    EXPECT_TRUE(m_member->PortraitTint(tint));
    EXPECT_EQ(tint, 0x1E1E78u);
    m_member->m_nPulseFlash = 4;
    m_member->m_nPortraitHurtLevel = 128;
    EXPECT_TRUE(m_member->PortraitTint(tint));
    EXPECT_EQ(tint, 0x1E1EF8u) << "red 128 + 120";
    m_member->m_nPortraitHurtLevel = 200;
    EXPECT_TRUE(m_member->PortraitTint(tint));
    EXPECT_EQ(tint, 0x1E1E40u) << "red (200 + 120) mod 256";
    Health(0, 100);
    EXPECT_FALSE(m_member->PortraitTint(tint)) << "no tint at 0 hit points";
    Health(100, 100);
    m_member->m_nPulseFlash = 0;

    EXPECT_EQ(m_member->PortraitFrameColor(1), 0u);
    m_member->m_bSelected = 1;
    EXPECT_EQ(m_member->PortraitFrameColor(1), CMarker::PC_SELECTED_COLOR);
    m_game->m_nTimeStop = 2;
    EXPECT_EQ(m_member->PortraitFrameColor(1), 0x3E3E3Eu) << "greyed by the time stop: 250 >> 2";
    m_game->m_nTimeStop = 0;
}

TEST_F(Portrait, ThePictureIsDrawnWithTheTintOverTheShareLost) {
    CFixedPipelineWindow window;
    ASSERT_NO_FATAL_FAILURE(window.Open(SIZE));
    const CRect clip(0, 0, SIZE, SIZE);
    const auto draw = [&]() {
        DrawClear();
        m_game->RenderPortrait(0, CPoint(10, 10), CSize(40, 60), 0, 0, 1, clip);
        return ReadFrame(SIZE);
    };
    const auto red = [](uint32_t pixel) { return static_cast<int>(pixel & 0xFF); };
    // The inner rectangle (20, 25)-(40, 55) holds the 20 x 30 picture.
    std::vector<uint32_t> frame = draw();
    EXPECT_GT(red(FramePixel(frame, SIZE, 30, 30)), 230);
    EXPECT_GT(red(FramePixel(frame, SIZE, 30, 52)), 230) << "unhurt: no tint";
    EXPECT_EQ(FramePixel(frame, SIZE, 10, 10), 0u) << "nothing outside the portrait";

    // At half the hit points the lower half is multiplied by the tint's red 0x78.
    Health(50, 100);
    frame = draw();
    EXPECT_GT(red(FramePixel(frame, SIZE, 30, 30)), 230);
    EXPECT_NEAR(red(FramePixel(frame, SIZE, 30, 50)), 0x78, 12);
    // Hidden hit points tint the whole height.
    m_member->m_baseStats.m_flags |= CCreatureFileHeader::FLAG_HIDE_HIT_POINTS;
    frame = draw();
    EXPECT_NEAR(red(FramePixel(frame, SIZE, 30, 30)), 0x78, 12);
    m_member->m_baseStats.m_flags &= ~CCreatureFileHeader::FLAG_HIDE_HIT_POINTS;

    // Selected on the world screen: a green frame round the picture.
    m_member->m_bSelected = 1;
    frame = draw();
    const uint32_t edge = FramePixel(frame, SIZE, 19, 40);
    EXPECT_GT((edge >> 8) & 0xFF, 200u) << std::hex << edge;
    EXPECT_LT(edge & 0xFF, 40u);

    // The silhouette for a picture of another depth; nothing for an empty slot.
    Picture("PORT32");
    frame = draw();
    EXPECT_GT((FramePixel(frame, SIZE, 30, 30) >> 16) & 0xFF, 200u) << "the blue silhouette";
    DrawClear();
    m_game->RenderPortrait(3, CPoint(10, 10), CSize(40, 60), 0, 0, 1, clip);
    frame = ReadFrame(SIZE);
    EXPECT_EQ(FramePixel(frame, SIZE, 30, 30), 0u);
    window.Close();
}
