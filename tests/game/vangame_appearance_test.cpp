// How a party member looks on the character screens: the colour lists and bars, the colour
// sample, the paper doll and its cache, the inventory animations and the animation stepping.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "FixedPipelineWindow.h"
#include "ImageWriters.h"
#include "MessageLogTest.h"
#include "TestAnimation.h"
#include "WorldTest.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreenworld.h"
#include "video/QuVidPal.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

constexpr int BAM_TYPE = 1000;
constexpr int BMP_TYPE = 1;
constexpr int PLT_TYPE = 6;

// An animation with a name and a palette per paper-doll layer, and the armour levels it was
// shown in.
class CDollAnimation : public CTestAnimation {
  public:
    // Range palettes are drawn from the m_rangeColors entries, which the paper-doll test sets to
    // make a layer count as changed.
    CDollAnimation() {
        for (CVidPalette& palette : m_palettes)
            palette.SetType(CVidPalette::TYPE_RANGE);
    }
    // Layers are numbered in steps of 16, so 0, 16, 32 and 48 give 0 to 3, the order of m_names.
    // Layer 64 and above gives 4 or more, which the callers must check before indexing.
    static int Index(uint8_t layer) { return layer / 16; }
    // The bound is tested before either array is read, so a layer beyond the fourth gives null
    // just as one switched off in m_withPalette does.
    CVidPalette* GetAnimationPalette(uint8_t layer) override {
        return Index(layer) < 4 && m_withPalette[Index(layer)] ? &m_palettes[Index(layer)] : nullptr;
    }
    // An empty name, whether from a layer beyond the fourth or from an unset entry, means that the
    // layer has no animation.
    void GetAnimationResRef(CString& out, uint8_t layer) override {
        out = Index(layer) < 4 ? CString(m_names[Index(layer)].c_str()) : CString();
    }
    CString GetBaseResRef() const override { return CString(m_base.c_str()); }
    // Appends the level as the character it was passed as, so that m_armor spells the calls in
    // order; the colours are ignored.
    void EquipArmor(char level, uint8_t* /*colours*/) override { m_armor.push_back(level); }

    std::string m_names[4]; // body, weapon, shield, helmet
    // Cleared by a test to take one layer's range colours away while its name stays.
    bool m_withPalette[4] = {true, true, true, true};
    CVidPalette m_palettes[4];
    std::string m_base;
    std::string m_armor;
};

// Puts one global PC at (40, 40) in the area, makes it the first party member and leaves the world
// screen active. Nobody is selected yet: tests that need a selection call SelectCharacter
// themselves.
class PartyAppearance : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        StartMessageLog(*m_game);
        // Lookups for the shown character go through the active screen; with none set they find no
        // member.
        m_app->m_pActiveEngine = m_app->m_pEngineWorld;
        m_member = Make<CGameSprite>();
        m_member->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
        m_member->m_bGlobal = 1;
        m_member->AddToArea(m_area, CPoint(40, 40), 0, CGameObject::LIST_FRONT);
        ASSERT_TRUE(m_game->AddCharacterToParty(m_member->m_id, -1));
        m_doll = new CDollAnimation();
        // The creature's own animation is deleted first because the assignment below replaces the
        // pointer to it. The fixture does not delete m_doll, which serves only as a second pointer
        // to what the member now holds.
        delete m_member->m_animation.m_animation;
        m_member->m_animation = m_doll;
    }
    void TearDown() override {
        // Cleared before the base fixture takes the world down, so that the application does not
        // keep an active screen across tests.
        m_app->m_pActiveEngine = nullptr;
        CWorldTest::TearDown();
    }
    std::vector<std::string> Log() const { return MessageLogLines(); }
    // A one-frame-per-sequence BAM: frames w x h of palette index `index`, centre (0, 0).
    static void ServeBam(const char* name, std::vector<std::pair<int, int>> sizes, uint8_t index = 4,
                         uint32_t colour = 0x00FFFFFF) {
        CBamWriter bam;
        std::vector<uint16_t> frames;
        for (auto [w, h] : sizes) {
            CBamFrame frame;
            frame.width = static_cast<uint16_t>(w);
            frame.height = static_cast<uint16_t>(h);
            frame.pixels.assign(static_cast<size_t>(w * h), index);
            frames.push_back(bam.AddFrame(frame));
        }
        // All the frames go into one cycle in the order of the sizes: {{4, 4}, {4, 4}} gives a
        // single cycle with frames 0 and 1.
        bam.AddCycle(frames);
        // All 256 entries hold the same colour, so the pixel index makes a visible difference only
        // where the drawing code swaps in another palette.
        bam.SetPalette(CPaletteColours(256, colour));
        const CImageBytes image = bam.Build();
        // Built from an iterator pair, the string keeps the image's full length, zero bytes
        // included.
        Serve(name, BAM_TYPE, std::string(image.begin(), image.end()));
    }
    CGameSprite* m_member = nullptr;
    CDollAnimation* m_doll = nullptr;
};

} // namespace

TEST(CreatureColours, EachRangeHasItsList) {
    struct CCase {
        int range, count, first, last;
    };
    // A count of -1 goes with a null list; the loop checks that the two agree before it reads an
    // entry. Range 6, for instance, has 33 entries, so its last, 112, is at index 32.
    const CCase cases[] = {{0, -1, 0, 0}, {1, 126, 21, 174}, {2, 126, 21, 174}, {3, 52, 8, 157},
                           {4, -1, 0, 0}, {5, -1, 0, 0},     {6, 33, 0, 112},   {7, -1, 0, 0}};
    for (const CCase& c : cases) {
        SCOPED_TRACE("range " + std::to_string(c.range));
        EXPECT_EQ(CGameSprite::GetColorCount(c.range), c.count);
        const int* list = CGameSprite::GetColorArray(c.range);
        ASSERT_EQ(list != nullptr, c.count > 0);
        if (list == nullptr) continue;
        EXPECT_EQ(list[0], c.first);
        EXPECT_EQ(list[c.count - 1], c.last);
    }
    // The runs and the single entries between them land where the lists place them.
    EXPECT_EQ(CGameSprite::CLOTH_COLORS[20], 42);
    // Neighbouring entries need not be neighbouring colours: 63 at index 77 is followed by 66 at
    // index 78.
    EXPECT_EQ(CGameSprite::CLOTH_COLORS[77], 63);
    EXPECT_EQ(CGameSprite::CLOTH_COLORS[78], 66);
    EXPECT_EQ(CGameSprite::SKIN_COLORS[34], 89);
    EXPECT_EQ(CGameSprite::HAIR_COLORS[12], 110);
}

// A player who steps through a picker's list meets a hue at every choice but the few greys: the
// cloth's white, greys and black (63 to 66) and one more (136), the skin's grey and light grey,
// the hair's light and dark grey and silver. The figure is drawn with the gradient made from the
// choice's colour, so a choice without a hue draws it in greys.
TEST(CreatureColours, EveryChoiceButTheGreysShowsAHue) {
    const struct {
        int range;
        std::set<int> greys;
    } cases[] = {{2, {63, 64, 65, 66, 136}}, {3, {14, 106}}, {6, {5, 6, 110}}};
    for (const auto& c : cases) {
        const int* list = CGameSprite::GetColorArray(c.range);
        ASSERT_NE(list, nullptr);
        // Collected as a set, the greys compare regardless of their place in the list, and the
        // test fails on a grey too many as well as on one too few.
        std::set<int> greys;
        for (int i = 0; i < CGameSprite::GetColorCount(c.range); ++i) {
            const uint32_t colour = CVidPalette::RANGE_COLORS[static_cast<uint8_t>(list[i])];
            // Red is in the lowest byte. Three equal channels make a grey, with black and white
            // included: 0x646464 splits into 100, 100 and 100.
            const uint32_t red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
            if (red == green && green == blue) greys.insert(list[i]);
        }
        EXPECT_EQ(greys, c.greys) << "range " << c.range;
    }
}

// The size is passed on as it comes, so a range without a list answers -1 and not 0; callers must
// not use it as a length unchecked.
TEST_F(PartyAppearance, ThePaletteSizeIsTheRangesColourCount) {
    EXPECT_EQ(m_game->GetPaletteSize(6), 33);
    EXPECT_EQ(m_game->GetPaletteSize(4), -1);
}

// '6' steps back and '7' steps forward through 264 entries, numbered 0 to 263. The step starts at
// -1, so the first step back lands on 263 and the next step forward wraps to 0.
TEST_F(PartyAppearance, StepAnimationWrapsThroughTheTable) {
    m_game->StepAnimation('6');
    EXPECT_TRUE(Log().empty()) << "nobody selected";
    EXPECT_EQ(m_game->m_nAppearanceStep, -1);

    ASSERT_TRUE(m_game->SelectCharacter(m_member->m_id, 0));
    m_game->StepAnimation('6');
    EXPECT_EQ(m_game->m_nAppearanceStep, 263);
    // Read through the member and not through m_doll, which need not be the member's animation any
    // more after a step.
    ASSERT_NE(m_member->m_animation, nullptr);
    EXPECT_EQ(m_member->m_animation->m_animationID, 0x7F3F);
    m_game->StepAnimation('7');
    EXPECT_EQ(m_game->m_nAppearanceStep, 0);
    EXPECT_EQ(m_member->m_animation->m_animationID, 0x6401);
    m_game->StepAnimation('7');
    // An unknown key neither moves the step nor logs a line, hence three names for the four calls
    // made with a selection.
    m_game->StepAnimation('x');
    EXPECT_EQ(Log(), (std::vector<std::string>{"FIRE GIANT KESH", "QUELLAN", "VESSAR"}));
    EXPECT_EQ(m_game->m_nAppearanceStep, 1);
}

// The level is held as a digit character, starting at '1', and is raised before it is shown: four
// presses equip '2', '3', '4' and then '1' again.
TEST_F(PartyAppearance, TheArmourLevelCyclesOneToFour) {
    ASSERT_TRUE(m_game->SelectCharacter(m_member->m_id, 0));
    for (int i = 0; i < 4; ++i)
        m_game->StepAnimation('1');
    EXPECT_EQ(m_doll->m_armor, "2341");
    EXPECT_EQ(Log(), (std::vector<std::string>{"Armor Level 2", "Armor Level 3", "Armor Level 4", "Armor Level 1"}));
    m_game->DestroyGame(0, 0);
    EXPECT_EQ(m_game->m_nAppearanceArmorLevel, '1');
    EXPECT_EQ(m_game->m_nAppearanceStep, -1);
}

TEST_F(PartyAppearance, TheInventoryAnimationsOfTheLayers) {
    m_doll->m_names[0] = "DOLLB";
    // Without a palette the body's name and cell must still be found, since neither lookup depends
    // on range colours.
    m_doll->m_withPalette[0] = false;
    ServeBam("DOLLBINV", {{2, 2}});
    // This lookup gives the bare name, while GetAnimationVidCell further down appends INV and
    // loads the result.
    EXPECT_EQ(std::string(m_game->GetAnimationBam(0, CGameAnimationType::RANGE_BODY)), "DOLLB");
    EXPECT_TRUE(m_game->GetAnimationBam(1, CGameAnimationType::RANGE_BODY).IsEmpty()) << "no member there";
    EXPECT_EQ(m_game->GetAnimationPalette(0, CGameAnimationType::RANGE_SHIELD), &m_doll->m_palettes[2]);
    EXPECT_EQ(m_game->GetAnimationPalette(-1, CGameAnimationType::RANGE_SHIELD), nullptr);

    CVidCell cell;
    CString name("untouched");
    // The weapon layer has no name. The refusal must leave both output arguments as they were,
    // which is why the name starts with a marker text.
    EXPECT_FALSE(m_game->GetAnimationVidCell(cell, name, CGameAnimationType::RANGE_WEAPON));
    EXPECT_EQ(std::string(name), "untouched");
    EXPECT_EQ(cell.GetRes(), nullptr);
    ASSERT_TRUE(m_game->GetAnimationVidCell(cell, name, CGameAnimationType::RANGE_BODY));
    EXPECT_EQ(std::string(name), "DOLLBINV");
    EXPECT_NE(cell.GetRes(), nullptr);

    // Without a screen that shows a member there is no character being edited.
    m_app->m_pActiveEngine = nullptr;
    EXPECT_FALSE(m_game->GetAnimationVidCell(cell, name, CGameAnimationType::RANGE_BODY));
}

TEST_F(PartyAppearance, TheCreationScreenShowsTheCharacterItMakes) {
    // The screen belongs to the application and may exist already, so it is created only when
    // absent.
    if (m_app->m_pEngineCreateChar == nullptr) m_app->m_pEngineCreateChar = new CScreenCreateChar();
    CScreenCreateChar& creation = *m_app->m_pEngineCreateChar;
    CGameSprite* made = Make<CGameSprite>();
    CDollAnimation* madeDoll = new CDollAnimation();
    delete made->m_animation.m_animation;
    made->m_animation = madeDoll;
    madeDoll->m_names[0] = "MADEB";
    m_doll->m_names[0] = "DOLLB";
    ServeBam("MADEBINV", {{2, 2}});
    ServeBam("DOLLBINV", {{2, 2}});

    CVidCell cell;
    CString name;
    // On the creation screen its own character, not the member of the selected portrait.
    m_app->m_pActiveEngine = &creation;
    creation.m_nSpriteId = made->m_id;
    ASSERT_TRUE(m_game->GetAnimationVidCell(cell, name, CGameAnimationType::RANGE_BODY));
    EXPECT_EQ(std::string(name), "MADEBINV");
    // -1 stands for no character. The member's DOLLBINV is served and would load, so a false
    // answer shows that there is no fallback to the party.
    creation.m_nSpriteId = -1;
    EXPECT_FALSE(m_game->GetAnimationVidCell(cell, name, CGameAnimationType::RANGE_BODY))
        << "nothing is being made: the party's portrait does not stand in";
    // Any other screen shows its selected member, whatever the creation screen holds.
    creation.m_nSpriteId = made->m_id;
    m_app->m_pActiveEngine = m_app->m_pEngineWorld;
    ASSERT_TRUE(m_game->GetAnimationVidCell(cell, name, CGameAnimationType::RANGE_BODY));
    EXPECT_EQ(std::string(name), "DOLLBINV");
}

TEST_F(PartyAppearance, APaperDollLayerIsPaintedOnceUntilItChanges) {
    const char* names[4] = {"BODYA", "WEAPA", "SHLDA", "HELMA"};
    for (int i = 0; i < 4; ++i) {
        m_doll->m_names[i] = names[i];
        ServeBam((std::string(names[i]) + "INV").c_str(), {{4, 4}, {4, 4}, {4, 4}});
        // The PLT takes two bytes a pixel, so 2 x 2 needs eight. It shares its name with the BAM
        // above and is told apart by type alone.
        ServeImage((std::string(names[i]) + "INV").c_str(), PLT_TYPE, WritePlt(2, 2, {100, 0, 100, 0, 100, 0, 100, 0}));
        m_doll->m_palettes[i].m_rangeColors[0] = static_cast<uint8_t>(i + 1);
    }
    // The weapon's files stay served; only its name is taken away, so that giving the name back
    // later is enough to make the layer appear.
    m_doll->m_names[1] = "";
    CBmpImage gradient{256, 40, 24, {}, {}, 0};
    // One grey throughout will do, because this test counts conversions and does not look at
    // pixels.
    gradient.pixels.assign(256 * 40, 0x00808080);
    ServeImage("MPAL256", BMP_TYPE, CBmpWriter::Build(gradient));

    m_game->RenderAppearance(CPoint(0, 0), 1);
    EXPECT_EQ(m_game->m_nPaperDollConversions, 3) << "body, shield, helmet; the weapon has no animation";
    EXPECT_TRUE(dimmResourceExists("PPDOLLBO", BMP_TYPE));
    EXPECT_TRUE(dimmResourceExists("PPDOLLHE", BMP_TYPE));
    // The cache has its own order: the body is in slot 1 although it is entry 0 of m_names, while
    // the helmet is 3 in both.
    EXPECT_EQ(std::string(m_game->m_paperDoll[1].m_name), "BODYAINV");
    m_game->RenderAppearance(CPoint(0, 0), 1);
    EXPECT_EQ(m_game->m_nPaperDollConversions, 3) << "nothing changed";

    // One differing range colour is enough to make a cached layer stale, and only that layer is
    // painted again: the count goes from 3 to 4.
    m_doll->m_palettes[3].m_rangeColors[6] = 9;
    m_game->RenderAppearance(CPoint(0, 0), 1);
    EXPECT_EQ(m_game->m_nPaperDollConversions, 4) << "the helmet's colours changed";
    EXPECT_EQ(m_game->m_paperDoll[3].m_colors[6], 9);

    m_doll->m_names[1] = "WEAPA";
    m_game->RenderAppearance(CPoint(0, 0), 1);
    EXPECT_EQ(m_game->m_nPaperDollConversions, 5) << "a weapon appeared";

    // A layer without range colours is not painted, and a new game paints everything again.
    m_doll->m_withPalette[0] = false;
    // The new name alone would call for a repaint. Without a palette the layer is passed over
    // before its cache entry is touched, so the count stays 5 and the old name remains.
    m_doll->m_names[0] = "BODYB";
    ServeBam("BODYBINV", {{4, 4}});
    m_game->RenderAppearance(CPoint(0, 0), 1);
    EXPECT_EQ(m_game->m_nPaperDollConversions, 5);
    EXPECT_EQ(std::string(m_game->m_paperDoll[1].m_name), "BODYAINV");
}

// With 0 as the second argument the body's name is made from the base name plus 1INV instead of
// the layer names. The PLT is served first and the BAM later, which shows that a failed attempt is
// not cached: the second call tries again and converts.
TEST_F(PartyAppearance, ThePlainBodyNeedsItsBaseAnimation) {
    m_doll->m_base = "PLAN";
    ServeImage("PLAN1INV", PLT_TYPE, WritePlt(1, 1, {100, 0}));
    CBmpImage gradient{256, 8, 24, {}, {}, 0};
    gradient.pixels.assign(256 * 8, 0x00808080);
    ServeImage("MPAL256", BMP_TYPE, CBmpWriter::Build(gradient));
    m_game->RenderAppearance(CPoint(0, 0), 0);
    EXPECT_EQ(m_game->m_nPaperDollConversions, 0) << "no PLAN1INV animation";
    ServeBam("PLAN1INV", {{1, 1}});
    m_game->RenderAppearance(CPoint(0, 0), 0);
    EXPECT_EQ(m_game->m_nPaperDollConversions, 1);
    EXPECT_EQ(std::string(m_game->m_paperDoll[1].m_name), "PLAN1INV");
}

namespace {

// The colour pickers drawn for real into a hidden 64 x 64 window.
class PartyAppearanceDraw : public PartyAppearance {
  protected:
    static constexpr int SIZE = 64;
    void SetUp() override {
        PartyAppearance::SetUp();
        // A fatal failure while opening the window ends SetUp here, before the video object is
        // given a mode.
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
        m_app->m_cVideo.m_pCurrentVidMode = &m_mode;
    }
    void TearDown() override {
        // The video object points at a member of this fixture, so the pointer must be cleared
        // before the fixture is destroyed.
        m_app->m_cVideo.m_pCurrentVidMode = nullptr;
        m_window.Close();
        PartyAppearance::TearDown();
    }
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return FramePixel(frame, SIZE, x, y); }
    // The bounding box of the pixels that are not black.
    static CRect Lit(const std::vector<uint32_t>& frame) {
        // The box starts inside out, so a frame with nothing lit leaves right at -1, which the
        // tests use as their sign for an empty picture. Right and bottom are the last lit pixels,
        // not one past them.
        CRect box(SIZE, SIZE, -1, -1);
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x)
                if (At(frame, x, y) != 0) {
                    // The explicit int lets std::min and std::max take a CRect member and a loop
                    // counter even if their types differ.
                    box.left = std::min<int>(box.left, x);
                    box.top = std::min<int>(box.top, y);
                    box.right = std::max<int>(box.right, x);
                    box.bottom = std::max<int>(box.bottom, y);
                }
        return box;
    }
    CFixedPipelineWindow m_window;
    CVidMode m_mode{SIZE, SIZE, false, false};
};

} // namespace

TEST_F(PartyAppearanceDraw, APaletteWithoutColoursIsOnlyItsFrame) {
    DrawClear();
    m_game->RenderPalette(CRect(4, 4, 60, 60), CVidPalette::RANGE_LEATHER);
    const std::vector<uint32_t> frame = ReadFrame(SIZE);
    // The bar area starts 14 pixels below the rectangle's top, so with a top of 4 its edge is at y
    // = 18, and y = 8 is still in the margin.
    EXPECT_EQ(At(frame, 30, 18), 0x646464u) << "top edge of the bar area";
    EXPECT_EQ(At(frame, 30, 30), 0u) << "no bars";
    EXPECT_EQ(At(frame, 30, 8), 0u) << "the margin";
}

TEST_F(PartyAppearanceDraw, TheBarsShowTheChoosableColours) {
    DrawClear();
    // 33 hair colours over 66 pixels: two pixels a bar.
    m_game->RenderPalette(CRect(0, 0, 66, 60), CVidPalette::RANGE_HAIR);
    const std::vector<uint32_t> frame = ReadFrame(SIZE);
    // Bar n starts at x = 2n, so bar 30 is read at x = 60. The rectangle is two pixels wider than
    // the window, which puts the last bar, 32, outside it at x = 64.
    for (int bar : {1, 5, 20, 30}) {
        SCOPED_TRACE("bar " + std::to_string(bar));
        EXPECT_EQ(At(frame, 2 * bar, 30), CVidPalette::RANGE_COLORS[CGameSprite::HAIR_COLORS[bar]] & 0xFFFFFF);
    }
    EXPECT_EQ(At(frame, 10, 5), 0u) << "bars stop 14 pixels below the top";

    // Nothing without a screen that shows a member.
    m_app->m_pActiveEngine = nullptr;
    DrawClear();
    m_game->RenderPalette(CRect(0, 0, 66, 60), CVidPalette::RANGE_HAIR);
    EXPECT_EQ(Lit(ReadFrame(SIZE)).right, -1);
}

TEST_F(PartyAppearanceDraw, TheColourSampleIsCentredAndFrameZeroShifted) {
    // Gradient row 5 is the member's hair colour; range 0 of the sample shows it.
    CBmpImage gradient{12, 8, 24, {}, {}, 0};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            gradient.pixels.push_back(y == 5 ? 0x0020C040u : 0x00FFFFFFu);
    ServeImage(CVanGame::RANGE_GRADIENTS, BMP_TYPE, CBmpWriter::Build(gradient));
    ServeBam(CVanGame::COLOR_SAMPLE, {{4, 4}, {4, 4}}, 4);
    m_member->m_baseStats.m_colors[CVidPalette::RANGE_HAIR] = 5;

    DrawClear();
    m_game->RenderColorDisplay(CRect(0, 0, 32, 32), CVidPalette::RANGE_HAIR, 1);
    std::vector<uint32_t> frame = ReadFrame(SIZE);
    // A 4 x 4 frame centred in 32 x 32 starts at (32 - 4) / 2 = 14 and ends at 17.
    EXPECT_EQ(Lit(frame), CRect(14, 14, 17, 17));
    const uint32_t sampled = At(frame, 15, 15);
    EXPECT_NE(sampled, 0u);
    EXPECT_NE(sampled, 0xFFFFFFu) << "not the white of the other gradient rows";
    // Another colour of the character draws another gradient.
    m_member->m_baseStats.m_colors[CVidPalette::RANGE_HAIR] = 4;
    DrawClear();
    m_game->RenderColorDisplay(CRect(0, 0, 32, 32), CVidPalette::RANGE_HAIR, 1);
    EXPECT_NE(At(ReadFrame(SIZE), 15, 15), sampled);

    DrawClear();
    m_game->RenderColorDisplay(CRect(0, 0, 32, 32), CVidPalette::RANGE_HAIR, 0);
    frame = ReadFrame(SIZE);
    // Frame 0 is two pixels to the right of and one below the centred place: 14 becomes 16 across
    // and 15 down.
    EXPECT_EQ(Lit(frame), CRect(16, 15, 19, 18));
}

// Unlike GetAnimationVidCell, which refuses when no screen is active, the colour sample then turns
// to the creation screen's character.
TEST_F(PartyAppearanceDraw, TheColourSampleFallsBackToTheCreationScreensCharacter) {
    CBmpImage gradient{12, 8, 24, {}, {}, 0};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            gradient.pixels.push_back(y == 5 ? 0x0020C040u : 0x00FFFFFFu);
    ServeImage(CVanGame::RANGE_GRADIENTS, BMP_TYPE, CBmpWriter::Build(gradient));
    ServeBam(CVanGame::COLOR_SAMPLE, {{4, 4}, {4, 4}}, 4);
    if (m_app->m_pEngineCreateChar == nullptr) m_app->m_pEngineCreateChar = new CScreenCreateChar();
    CGameSprite* made = Make<CGameSprite>();
    // The two characters use different gradient rows, 5 and 4, so the sampled pixel tells whose
    // colour was drawn.
    made->m_baseStats.m_colors[CVidPalette::RANGE_HAIR] = 5;
    m_member->m_baseStats.m_colors[CVidPalette::RANGE_HAIR] = 4;

    // No screen shows a selected member: the creation screen's character, when it has one.
    m_app->m_pActiveEngine = nullptr;
    DrawClear();
    m_game->RenderColorDisplay(CRect(0, 0, 32, 32), CVidPalette::RANGE_HAIR, 1);
    // Holds only while the creation screen has no character, so its sprite id is set after this
    // check.
    EXPECT_EQ(Lit(ReadFrame(SIZE)).right, -1) << "nobody to show";
    m_app->m_pEngineCreateChar->m_nSpriteId = made->m_id;
    DrawClear();
    m_game->RenderColorDisplay(CRect(0, 0, 32, 32), CVidPalette::RANGE_HAIR, 1);
    const uint32_t madeColour = At(ReadFrame(SIZE), 15, 15);
    EXPECT_NE(madeColour, 0u);
    // The member's own colour is another gradient row.
    m_app->m_pActiveEngine = m_app->m_pEngineWorld;
    DrawClear();
    m_game->RenderColorDisplay(CRect(0, 0, 32, 32), CVidPalette::RANGE_HAIR, 1);
    const uint32_t memberColour = At(ReadFrame(SIZE), 15, 15);
    EXPECT_NE(memberColour, 0u);
    EXPECT_NE(memberColour, madeColour);
}
