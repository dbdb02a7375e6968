// Palettes: the palette object's entries and ownership, the mixed sub-ranges, and the
// realisations of resource and range palettes with every colour affect, checked to the
// exact pixel value against an application whose video mode the test controls.
#include "video/QuVidPal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "app/Quorin.h"
#include "video/QuVideo.h"

namespace {

// The arguments come in red, green, blue order, while the structure stores blue first, so the
// initialiser below swaps them. Passing the bytes in storage order here would exchange red and
// blue in the tests.
tagRGBQUAD Quad(uint8_t red, uint8_t green, uint8_t blue, uint8_t reserved = 0) {
    return tagRGBQUAD{blue, green, red, reserved};
}

// A realised pixel in the red-green-blue layout (red at bit 0).
uint32_t Px(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha = 0xFF) {
    return red | green << 8 | blue << 16 | alpha << 24;
}

// An application whose video mode has the red-green-blue layout, no global tint, no
// brightness correction and no fade; the logic-update count starts at 0.
class PaletteTest : public ::testing::Test {
  protected:
    // Each test gets its own application and mode, so a test may change shifts, tint or brightness
    // without restoring them.
    void SetUp() override {
        m_app.m_cVideo.m_pCurrentVidMode = new CVidMode(640, 480, false, false);
        CVidMode& mode = Mode();
        mode.m_nRedShift = 0;
        mode.m_nGreenShift = 8;
        mode.m_nBlueShift = 16;
        mode.m_nGlobalTintColor = 0x00FFFFFF;
        mode.m_nBrightnessCorrection = 0;
        // A fade count equal to NUM_FADE_FRAMES stands for a finished fade, which leaves the
        // expected pixel values undimmed.
        mode.m_nFade = CVidMode::NUM_FADE_FRAMES;
        m_app.m_nFrameCount = 0;
    }

    // Dereferences the pointer that SetUp fills, so it may be used only after SetUp has created
    // the mode.
    CVidMode& Mode() { return *m_app.m_cVideo.m_pCurrentVidMode; }

    // A resource palette over `entries` whose pulse counter equals the logic-update count
    // (the phase offset 8 is one whole cycle of the periods 1, 2 and 4 used here).
    static void Bind(CVidPalette& palette, std::vector<tagRGBQUAD>& entries) {
        // The palette keeps a pointer to the vector's storage instead of copying it. The vector
        // must outlive the palette's use and must not be resized afterwards, but its elements may
        // still be changed between realisations, as the reserved-entry test does.
        palette.SetPalette(entries.data(), static_cast<int>(entries.size()), CVidPalette::TYPE_RESOURCE);
        // The offset must not be 0, because the palette treats 0 as a phase not chosen yet and
        // would draw a random one. With 8, the pulse counter at logic update 3 is 11, which lies
        // at step 3 of the 8-step cycle of period 4.
        palette.m_nPhaseOffset = 8;
    }

    // 256 entries: the colour key, the shadow, then a grey ramp.
    static std::vector<tagRGBQUAD> ResourceEntries() {
        std::vector<tagRGBQUAD> entries(256);
        entries[0] = Quad(0, 255, 0);
        entries[1] = Quad(0, 0, 0);
        for (int i = 2; i < 256; ++i)
            entries[i] = Quad(static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
        return entries;
    }

    // The palettes receive no reference to this object and find it through g_pQuorin, so
    // constructing it is enough to put its mode and its update count in effect.
    CQuorin m_app;
};

// ---------------------------------------------------------------------------------------
// Resource palettes

TEST_F(PaletteTest, ResourcePaletteWithoutFlagsIsOpaqueWithAnOpaqueBlackShadow) {
    std::vector<tagRGBQUAD> entries = ResourceEntries();
    Mode().m_nBrightnessCorrection = 20; // black stays black under the correction
    std::array<uint32_t, 256> out{};
    CVidPalette palette;
    Bind(palette, entries);
    palette.Realize(out.data(), 0, nullptr, 255);
    EXPECT_EQ(out[0], Px(0, 255, 0)) << "the colour key is opaque without BLT_TRANSPARENT";
    EXPECT_EQ(out[1], Px(0, 0, 0));
    Mode().m_nBrightnessCorrection = 0;
    // The ramp is checked in a second pass with the correction off, since a correction of 20 gives
    // the light factor 8 + 20 and would turn grey 2 into 2 x 28 >> 3 = 7.
    palette.Realize(out.data(), 0, nullptr, 255);
    for (int i = 2; i < 256; ++i)
        ASSERT_EQ(out[i], Px(i, i, i)) << "entry " << i;
}

// The count covers the leading entries that the colour affects skip: 2 means key and shadow, 1 the
// key only, 0 none. Without flags entry 0 counts whatever its colour is, while entry 1 counts only
// if all four of its bytes are 0. A tile reserves at most entry 0, and only when it is pure green.
TEST_F(PaletteTest, ReservedEntriesFollowTheShadowTileAndBitmapRules) {
    struct Case {
        const char* label;
        tagRGBQUAD entry0, entry1;
        uint32_t flags;
        int reserved;
    };
    const Case cases[] = {
        {"black shadow", Quad(0, 255, 0), Quad(0, 0, 0), 0, 2},
        {"coloured entry 1", Quad(0, 255, 0), Quad(1, 0, 0), 0, 1},
        {"shadow byte set", Quad(0, 255, 0), Quad(0, 0, 0, 1), 0, 1},
        {"tile with green key", Quad(0, 255, 0), Quad(0, 0, 0), BLT_TILE_PALETTE, 1},
        {"tile without key", Quad(0, 254, 0), Quad(0, 0, 0), BLT_TILE_PALETTE, 0},
        {"bitmap", Quad(0, 255, 0), Quad(0, 0, 0), BLT_BMP_PALETTE, 0},
        {"tile rule wins", Quad(0, 255, 0), Quad(0, 0, 0), BLT_TILE_PALETTE | BLT_BMP_PALETTE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The third entry is an ordinary colour that belongs to no reserved rule, so the results
        // depend on entries 0 and 1 and on the flags alone.
        std::vector<tagRGBQUAD> entries = {c.entry0, c.entry1, Quad(9, 9, 9)};
        CVidPalette palette;
        Bind(palette, entries);
        EXPECT_EQ(palette.GetReservedEntries(c.flags), c.reserved);
    }
}

TEST_F(PaletteTest, ReservedEntriesPassThroughTheAffectsUnchanged) {
    std::vector<tagRGBQUAD> entries = ResourceEntries();
    entries[0] = Quad(200, 100, 0);
    std::array<uint32_t, 256> out{};
    CVidPalette palette;
    Bind(palette, entries);

    palette.Realize(out.data(), BLT_GREY, nullptr, 255);
    EXPECT_EQ(out[0], Px(200, 100, 0)) << "entry 0 is reserved: not greyed";
    EXPECT_EQ(out[1], Px(0, 0, 0));

    // The change goes through the vector and takes effect without a new Bind. Entry 1 then loses
    // its reservation and is greyed: (200 + 100 + 0) >> 2 = 75.
    entries[1] = Quad(200, 100, 0); // no shadow: entry 1 is an ordinary colour
    palette.Realize(out.data(), BLT_GREY, nullptr, 255);
    EXPECT_EQ(out[1], Px(75, 75, 75));

    // The bitmap flag lifts the reservation of entry 0 as well, so the same colour that passed
    // unchanged above is greyed to 75 here.
    palette.Realize(out.data(), BLT_GREY | BLT_BMP_PALETTE, nullptr, 255);
    EXPECT_EQ(out[0], Px(75, 75, 75)) << "bitmaps reserve nothing";
}

TEST_F(PaletteTest, PureGreenEntryZeroBecomesTransparentOnlyWithTheFlag) {
    struct Case {
        const char* label;
        tagRGBQUAD entry0;
        uint32_t flags;
        uint32_t expected;
    };
    // The key test compares all four bytes, so a green of 254 or a fourth byte of 1 already keeps
    // the entry opaque. The fourth byte of the reserved entry 0 is not taken as its alpha: 1 gives
    // 0xFF. A bitmap reserves no entry, yet its pure green entry 0 still turns transparent with
    // the flag.
    const Case cases[] = {
        {"pure green", Quad(0, 255, 0), BLT_TRANSPARENT, Px(0, 255, 0, 0)},
        {"pure green without the flag", Quad(0, 255, 0), 0, Px(0, 255, 0)},
        {"almost green", Quad(0, 254, 0), BLT_TRANSPARENT, Px(0, 254, 0)},
        {"green with a fourth byte", Quad(0, 255, 0, 1), BLT_TRANSPARENT, Px(0, 255, 0)},
        {"bitmap palette", Quad(0, 255, 0), BLT_TRANSPARENT | BLT_BMP_PALETTE, Px(0, 255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<tagRGBQUAD> entries = ResourceEntries();
        entries[0] = c.entry0;
        std::array<uint32_t, 256> out{};
        CVidPalette palette;
        Bind(palette, entries);
        palette.Realize(out.data(), c.flags, nullptr, 255);
        EXPECT_EQ(out[0], c.expected);
    }
}

TEST_F(PaletteTest, EntryAlphaComesFromTheFourthByteOrTheRealisation) {
    struct Case {
        uint8_t fourth;
        uint32_t flags;
        uint32_t alpha;
    };
    // A fourth byte from 1 to 254 is the entry's own alpha and wins over the realisation's. Both 0
    // and 255 mean that the entry has none: it then takes the realisation's alpha, 77 here, if
    // BLT_ALPHA is given, and 0xFF otherwise. The values 1 and 254 probe the two ends of the
    // range.
    const Case cases[] = {
        {0, 0, 0xFF},  {0, BLT_ALPHA, 77}, {1, BLT_ALPHA, 1},    {128, 0, 128},
        {254, 0, 254}, {255, 0, 0xFF},     {255, BLT_ALPHA, 77},
    };
    for (const Case& c : cases) {
        // The braces widen the byte to int, because a uint8_t would be streamed as a character and
        // not as a number.
        SCOPED_TRACE(testing::Message() << "fourth byte " << int{c.fourth} << " flags " << c.flags);
        std::vector<tagRGBQUAD> entries = ResourceEntries();
        entries[7] = Quad(10, 20, 30, c.fourth);
        std::array<uint32_t, 256> out{};
        CVidPalette palette;
        Bind(palette, entries);
        palette.Realize(out.data(), c.flags, nullptr, 77);
        EXPECT_EQ(out[7], Px(10, 20, 30, c.alpha));
    }
}

TEST_F(PaletteTest, TranslucentShadowTakesHalfTheAlphaOr127) {
    struct Case {
        uint32_t flags;
        uint32_t alpha;
        uint32_t shadowAlpha;
    };
    // Without BLT_ALPHA the passed alpha is ignored, so 255 and 10 both give 0x7F. With it the
    // shadow gets alpha x 128 / 255, which is 100 for 200 and 128 for 255; plain halving of 255
    // would give 127. Without the shadow flag the shadow stays opaque.
    const Case cases[] = {
        {BLT_TRANSLUCENT_SHADOW, 255, 0x7F},
        {BLT_TRANSLUCENT_SHADOW, 10, 0x7F},
        {BLT_TRANSLUCENT_SHADOW | BLT_ALPHA, 200, 100},
        {BLT_TRANSLUCENT_SHADOW | BLT_ALPHA, 255, 128},
        {0, 200, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " alpha " << c.alpha);
        std::vector<tagRGBQUAD> entries = ResourceEntries();
        std::array<uint32_t, 256> out{};
        CVidPalette palette;
        Bind(palette, entries);
        palette.Realize(out.data(), c.flags, nullptr, c.alpha);
        EXPECT_EQ(out[1], Px(0, 0, 0, c.shadowAlpha));
    }
}

TEST_F(PaletteTest, ColoursGoToTheVideoModesBitPositions) {
    std::vector<tagRGBQUAD> entries = ResourceEntries();
    // Three different small values make an exchanged channel visible, which a grey entry could not
    // show.
    entries[5] = Quad(1, 2, 3);
    std::array<uint32_t, 256> out{};
    CVidPalette palette;
    Bind(palette, entries);
    palette.Realize(out.data(), 0, nullptr, 255);
    EXPECT_EQ(out[5], 0xFF030201u);
    // The same palette is realised again with red and blue exchanged, so the shifts have to be
    // read at each realisation and not remembered from the first one.
    Mode().m_nRedShift = 16;
    Mode().m_nBlueShift = 0;
    palette.Realize(out.data(), 0, nullptr, 255);
    EXPECT_EQ(out[5], 0xFF010203u);
}

TEST(PaletteWithoutApplication, UsesTheRedGreenBlueLayoutAndNoCorrections) {
    // This test needs the global application pointer to be null, so it uses no fixture, and an
    // application left alive by an earlier test would stop it here.
    ASSERT_EQ(g_pQuorin, nullptr);
    std::vector<tagRGBQUAD> entries(256, Quad(100, 50, 25));
    entries[1] = Quad(0, 0, 0);
    std::array<uint32_t, 256> out{};
    CVidPalette palette;
    // No phase offset is set here, so the palette chooses its own. The last check therefore
    // compares the counter with the offset and not with a fixed number: without an application the
    // update count adds 0.
    palette.SetPalette(entries.data(), 256, CVidPalette::TYPE_RESOURCE);
    palette.Realize(out.data(), BLT_GLOBAL_TINT, nullptr, 255);
    EXPECT_EQ(out[5], Px(99, 49, 24)) << "the global tint is white: x 255 >> 8";
    EXPECT_EQ(palette.m_nPulseCounter, palette.m_nPhaseOffset);
}

// Every colour step of a resource realisation, on entry 5, one case per affect.
TEST_F(PaletteTest, ResourceRealisationAppliesToneTintAddAndLightExactly) {
    // Cases are filled in by position and rely on the defaults for the rest, so a new member
    // belongs at the end; inserted in the middle it would shift the values of the longer cases.
    struct Case {
        const char* label;
        uint32_t flags;
        tagRGBQUAD in;
        uint32_t expected;
        uint32_t tint = 0x00FFFFFF, add = 0, light = 0x080808, globalTint = 0x00FFFFFF;
        uint8_t brightness = 0;
        // An empty optional leaves the affect's pointer unset, which is different from pointing at
        // the colour 0: a whole-palette tint of 0 would blacken the image, while no pointer leaves
        // it alone.
        std::optional<uint32_t> wholeTint = {}, wholeAdd = {}, wholeLight = {};
    };
    // Tint factors multiply first: 128 and 255 give 128 x 255 >> 8 = 127, and 200 x 127 >> 8 = 99.
    // An add gives 255 - ((255 - c) x (255 - add) >> 8), so red 0 with add 100 becomes 255 - (255
    // x 155 >> 8) = 101. Light sums its parts on a base of 8: image light 8 and brightness 8 give
    // 24, and 50 x 24 >> 3 = 150.
    const Case cases[] = {
        {"tint of a new image", BLT_TINT, Quad(255, 100, 0), Px(254, 99, 0)},
        {"grey", BLT_GREY, Quad(200, 100, 0), Px(75, 75, 75)},
        {"sepia", BLT_SEPIA, Quad(10, 10, 20), Px(31, 10, 0)},
        {"sepia of white", BLT_SEPIA, Quad(255, 255, 255), Px(212, 191, 159)},
        {"sepia after grey", BLT_GREY | BLT_SEPIA, Quad(200, 100, 0), Px(77, 56, 24)},
        {"add", BLT_ADD, Quad(0, 100, 255), Px(101, 101, 255), 0x00FFFFFF, 0x000064},
        {"light of a new image doubles", BLT_LIGHT, Quad(100, 200, 0), Px(200, 255, 0)},
        {"light colour", BLT_LIGHT, Quad(100, 100, 100), Px(100, 200, 255), 0x00FFFFFF, 0, 0x100800},
        {"global tint", BLT_GLOBAL_TINT, Quad(200, 200, 200), Px(100, 199, 199), 0x00FFFFFF, 0, 0x080808, 0x00FFFF80},
        {"image and global tint", BLT_TINT | BLT_GLOBAL_TINT, Quad(200, 200, 200), Px(99, 99, 99), 0x00808080},
        {"brightness alone", 0, Quad(100, 0, 200), Px(200, 0, 255), 0x00FFFFFF, 0, 0x080808, 0x00FFFFFF, 8},
        {"brightness with light", BLT_LIGHT, Quad(50, 80, 0), Px(150, 240, 0), 0x00FFFFFF, 0, 0x080808, 0x00FFFFFF, 8},
        {"whole-palette tint", 0, Quad(200, 200, 200), Px(100, 0, 0), 0x00FFFFFF, 0, 0x080808, 0x00FFFFFF, 0, 0x000080},
        {"whole-palette tint on the image tint", BLT_TINT, Quad(200, 200, 200), Px(99, 99, 198), 0x00FF80FF, 0,
         0x080808, 0x00FFFFFF, 0, 0x00FFFF80},
        {"whole-palette add", 0, Quad(0, 0, 0), Px(255, 1, 1), 0x00FFFFFF, 0, 0x080808, 0x00FFFFFF, 0, {}, 0x0000FF},
        {"whole-palette light",
         0,
         Quad(100, 100, 100),
         Px(200, 100, 100),
         0x00FFFFFF,
         0,
         0x080808,
         0x00FFFFFF,
         0,
         {},
         {},
         0x000008},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Mode().m_nGlobalTintColor = c.globalTint;
        Mode().m_nBrightnessCorrection = c.brightness;
        std::vector<tagRGBQUAD> entries = ResourceEntries();
        entries[5] = c.in;
        // The affects hold pointers to these locals, so they have to stay in scope until Realize
        // returns.
        uint32_t tint = c.wholeTint.value_or(0), add = c.wholeAdd.value_or(0), light = c.wholeLight.value_or(0);
        CVIDIMG_PALETTEAFFECT affects;
        affects.rgbTintColor = c.tint;
        affects.rgbAddColor = c.add;
        affects.rgbLightColor = c.light;
        // A resource palette takes its whole-palette affects from slot 0 of the range arrays, the
        // slot that belongs to the first range in a range palette.
        if (c.wholeTint) affects.pRangeTints[0] = &tint;
        if (c.wholeAdd) affects.pRangeAdds[0] = &add;
        if (c.wholeLight) affects.pRangeLights[0] = &light;
        // A period of 1 makes the add constant at full strength. It has no effect in the cases
        // that leave the add pointer unset.
        affects.nRangeAddPeriods[0] = 1;
        std::array<uint32_t, 256> out{};
        CVidPalette palette;
        Bind(palette, entries);
        palette.Realize(out.data(), c.flags, &affects, 255);
        EXPECT_EQ(out[5], c.expected);
    }
}

TEST_F(PaletteTest, PulsingAddOfPeriodFourStepsInQuarters) {
    // Entry 5 is black so that the result shows the add's factor alone. Green and blue get an add
    // of 0 and still come out as 255 - (255 x 255 >> 8) = 1, because the shift divides by 256.
    std::vector<tagRGBQUAD> entries = ResourceEntries();
    entries[5] = Quad(0, 0, 0);
    uint32_t add = 0x0000FF; // full red at full strength
    CVIDIMG_PALETTEAFFECT affects;
    affects.pRangeAdds[0] = &add;
    affects.nRangeAddPeriods[0] = 4;
    CVidPalette palette;
    Bind(palette, entries);
    // Strength 0, 1, 2, 3, 4, 3, 2, 1, 0 quarters: factor 255 - 255 * e / 4 on black.
    const uint32_t red[] = {1, 64, 128, 192, 255, 192, 128, 64, 1};
    // Period 4 rises for four updates and falls for four, so nine steps cover one whole cycle and
    // its return to the start. At t = 1 the factor is 255 - 255 / 4 = 192, and 255 - (255 x 192 >>
    // 8) = 64.
    for (uint32_t t = 0; t <= 8; ++t) {
        SCOPED_TRACE(testing::Message() << "counter " << t);
        m_app.m_nFrameCount = t;
        std::array<uint32_t, 256> out{};
        palette.Realize(out.data(), 0, &affects, 255);
        EXPECT_EQ(out[5], Px(red[t], 1, 1));
        EXPECT_EQ(palette.m_nPulseCounter, 8 + t);
    }
    // Periods 0 and 1 both mean no pulse. Update count 3 is chosen because a period of 4 would
    // give 192 there, so the full 255 proves that the counter has no influence.
    for (uint8_t period : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "constant period " << int{period});
        affects.nRangeAddPeriods[0] = period;
        m_app.m_nFrameCount = 3;
        std::array<uint32_t, 256> out{};
        palette.Realize(out.data(), 0, &affects, 255);
        EXPECT_EQ(out[5], Px(255, 1, 1));
    }
}

TEST_F(PaletteTest, PulsingTintAndLightFollowTheTriangleWave) {
    std::vector<tagRGBQUAD> entries = ResourceEntries();
    entries[5] = Quad(200, 200, 200);
    uint32_t tint = 0x00FFFF00;  // red pulses down to 0
    uint32_t light = 0x00000008; // red pulses up to twice
    CVidPalette palette;
    Bind(palette, entries);
    // At step 1 the factor is 255 - 63 = 192, and 200 x 192 >> 8 = 150. Step 0 already gives 199,
    // not 200, since a neutral factor of 255 is still divided by 256.
    const uint32_t tinted[] = {199, 150, 100, 50, 0}; // 200 x (255 - 255 e / 4) >> 8
    const uint32_t lit[] = {200, 250, 255, 255, 255}; // 200 x (8 + 8 e / 4) >> 3, at most 255
    for (uint32_t t = 0; t <= 4; ++t) {
        SCOPED_TRACE(testing::Message() << "counter " << t);
        m_app.m_nFrameCount = t;
        std::array<uint32_t, 256> out{};
        // Both affects are built anew in each round, so the tint realisation carries no light and
        // the light realisation no tint. The update count stays the same between them, so both see
        // the same step.
        CVIDIMG_PALETTEAFFECT tintOnly;
        tintOnly.pRangeTints[0] = &tint;
        tintOnly.nRangeTintPeriods[0] = 4;
        palette.Realize(out.data(), 0, &tintOnly, 255);
        EXPECT_EQ(out[5], Px(tinted[t], 199, 199));
        CVIDIMG_PALETTEAFFECT lightOnly;
        lightOnly.pRangeLights[0] = &light;
        lightOnly.nRangeLightPeriods[0] = 4;
        palette.Realize(out.data(), 0, &lightOnly, 255);
        EXPECT_EQ(out[5], Px(lit[t], 200, 200));
    }
}

TEST_F(PaletteTest, SuppressedTintMovesTowardNeutralWithTheAddOrLightStrength) {
    struct Case {
        const char* label;
        bool byAdd;
        uint8_t mask;
        uint32_t expected;
    };
    // Black image tint on 200, a colourless add or light of period 4 at strength 2 of 4:
    // suppressed, the tint factor moves half way to 255 (127): 200 x 127 >> 8 = 99; the add
    // of 0 then gives 255 - ((255 - 99) x 255 >> 8) = 100, the light of 0 (factor 8) 99.
    const Case cases[] = {
        {"add, suppressed", true, 1, 100},       {"add, not suppressed", true, 0, 1},
        {"light, suppressed", false, 1, 99},     {"light, not suppressed", false, 0, 0},
        {"other range's bit only", false, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<tagRGBQUAD> entries = ResourceEntries();
        entries[5] = Quad(200, 200, 200);
        // A colour of 0 adds or lights nothing by itself. The pointer still has to be set, because
        // the affect's strength is what moves the tint toward neutral.
        uint32_t colourless = 0;
        CVIDIMG_PALETTEAFFECT affects;
        affects.rgbTintColor = 0;
        // A resource palette looks at bit 0 of the mask, matching slot 0 of its whole-palette
        // affects. Mask 2 belongs to range 1 and so leaves the black tint in force.
        affects.suppressTints = c.mask;
        if (c.byAdd) {
            affects.pRangeAdds[0] = &colourless;
            affects.nRangeAddPeriods[0] = 4;
        } else {
            affects.pRangeLights[0] = &colourless;
            affects.nRangeLightPeriods[0] = 4;
        }
        // Two updates after the start of the cycle, period 4 stands at strength 2 of 4. Without
        // suppression the black tint gives 0, which the colourless add then lifts to 255 - (255 x
        // 255 >> 8) = 1.
        m_app.m_nFrameCount = 2;
        std::array<uint32_t, 256> out{};
        CVidPalette palette;
        Bind(palette, entries);
        palette.Realize(out.data(), BLT_TINT, &affects, 255);
        EXPECT_EQ(out[5], Px(c.expected, c.expected, c.expected));
    }
}

TEST_F(PaletteTest, ResourcePaletteWritesOnlyItsEntryCount) {
    std::vector<tagRGBQUAD> entries = {Quad(0, 255, 0), Quad(0, 0, 0), Quad(5, 6, 7)};
    std::array<uint32_t, 256> out;
    // The filler marks slots that Realize has not written. Zero would not do as well, since it
    // could pass for a written pixel.
    out.fill(0xDEADBEEF);
    CVidPalette palette;
    Bind(palette, entries);
    palette.Realize(out.data(), 0, nullptr, 255);
    EXPECT_EQ(out[2], Px(5, 6, 7));
    EXPECT_EQ(out[3], 0xDEADBEEFu);
    EXPECT_EQ(out[255], 0xDEADBEEFu);

    CVidPalette empty; // no entries at all
    // A palette without entries has a null pointer and a count of -1, and must write nothing. Slot
    // 0 therefore keeps the opaque green of the realisation before; had BLT_TRANSPARENT been
    // applied, its alpha would be 0.
    empty.Realize(out.data(), BLT_TRANSPARENT | BLT_TRANSLUCENT_SHADOW, nullptr, 255);
    EXPECT_EQ(out[0], Px(0, 255, 0));
}

// Every combination of tone, tint, add and light (with whole-palette affects on or off,
// entries with their own alpha, two pixel layouts): each entry is what the factors'
// own per-channel Apply makes of it, entry by entry.
TEST_F(PaletteTest, ResourceRealisationOfEveryStepCombinationMatchesThePerChannelFactors) {
    // The fixed seed makes a failing combination come back on the next run with the same build.
    std::mt19937 random(1317);
    const uint32_t steps[] = {BLT_GREY, BLT_SEPIA, BLT_TINT, BLT_GLOBAL_TINT, BLT_ADD, BLT_LIGHT};
    // Bits 0 to 5 of the number choose the six steps, bit 6 the whole-palette affects and bit 7
    // the exchanged pixel layout. For example, 66 is sepia with whole-palette affects.
    for (uint32_t combination = 0; combination < 64 * 4; ++combination) {
        uint32_t flags = BLT_TRANSPARENT;
        for (int s = 0; s < 6; ++s)
            if (combination & (1u << s)) flags |= steps[s];
        const bool whole = (combination & 64) != 0, swapped = (combination & 128) != 0;
        SCOPED_TRACE(testing::Message() << "flags " << std::hex << flags << " whole " << whole << " swapped "
                                        << swapped);
        Mode().m_nRedShift = swapped ? 16 : 0;
        Mode().m_nBlueShift = swapped ? 0 : 16;
        Mode().m_nGlobalTintColor = random() & 0x00FFFFFF;

        std::vector<tagRGBQUAD> entries = ResourceEntries();
        const uint8_t alphas[] = {0, 1, 128, 254, 255};
        // Starting at 2 keeps the key and the shadow in place, so the number of reserved entries
        // stays 2. The order in which the random arguments are drawn does not matter, because the
        // expected pixels are worked out from the stored entries.
        for (int i = 2; i < 256; ++i)
            entries[i] = Quad(static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                              static_cast<uint8_t>(random()), alphas[random() % 5]);
        uint32_t tint = random() & 0x00FFFFFF, add = random() & 0x00FFFFFF, light = random() & 0x00FFFFFF;
        CVIDIMG_PALETTEAFFECT affects;
        affects.rgbTintColor = random() & 0x00FFFFFF;
        affects.rgbAddColor = random() & 0x00FFFFFF;
        affects.rgbLightColor = random() & 0x00FFFFFF;
        if (whole) {
            affects.pRangeTints[0] = &tint;
            affects.pRangeAdds[0] = &add;
            affects.pRangeLights[0] = &light;
            // (unused)
            affects.nRangeTintPeriods[0] = affects.nRangeAddPeriods[0] = affects.nRangeLightPeriods[0] = 1;
        }
        CVidPalette palette;
        Bind(palette, entries);
        std::array<uint32_t, 256> out{};
        palette.Realize(out.data(), flags, &affects, 255);

        // The state is read after the mode's shifts and global tint have been set for this round,
        // so the expected pixels are packed in the layout that Realize used.
        const CVidColorState state = CVidColorState::Current();
        // Realize has just updated the pulse counter, so it must run before this call for both
        // sides to work with the same counter.
        const CVidPaletteFactors f = CVidPalette::GetResourceFactors(flags, &affects, palette.m_nPulseCounter, state);
        for (int i = 2; i < 256; ++i) {
            uint32_t rgb[3] = {entries[i].rgbRed, entries[i].rgbGreen, entries[i].rgbBlue};
            // Grey comes before sepia, and both divide the channel sum by 4 instead of 3, which
            // darkens: white gives 765 >> 2 = 191. Sepia then works on the greyed channels, so a
            // grey of 75 has the tone 225 >> 2 = 56.
            if (flags & BLT_GREY) rgb[0] = rgb[1] = rgb[2] = (rgb[0] + rgb[1] + rgb[2]) >> 2;
            if (flags & BLT_SEPIA) {
                const uint32_t tone = (rgb[0] + rgb[1] + rgb[2]) >> 2;
                rgb[0] = std::min<uint32_t>(tone + 21, 255);
                rgb[1] = tone;
                // The values are unsigned, so the subtraction is limited to the tone itself. A
                // tone of 10 gives 0 here, where taking off 32 would wrap round to a huge number.
                rgb[2] = tone - std::min<uint32_t>(tone, 32);
            }
            // BLT_ALPHA is not among the steps, so fourth bytes 0 and 255 both come out as opaque.
            const uint32_t a = entries[i].rgbReserved;
            const uint32_t expected = state.Pack(f.Apply(rgb[0], 0), f.Apply(rgb[1], 1), f.Apply(rgb[2], 2)) |
                                      (a >= 1 && a <= 254 ? a << 24 : 0xFF000000u);
            ASSERT_EQ(out[i], expected) << "entry " << i;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Range palettes

class RangePaletteTest : public PaletteTest {
  protected:
    // Every range entry 200 grey; sub-ranges mixed.
    void SetUp() override {
        // The base set-up must still run, because it creates the video mode that the realisations
        // read.
        PaletteTest::SetUp();
        for (int i = CVidPalette::RANGE_FIRST_ENTRY; i < CVidPalette::SUBRANGE_FIRST_ENTRY; ++i)
            m_palette.SetPaletteEntry(static_cast<uint16_t>(i), 0x00C8C8C8u);
        // The mixture is a snapshot of the range entries, so it has to be taken after they are
        // filled. Later writes through SetPaletteEntry do not refresh it.
        m_palette.CalculateSubRanges();
        m_palette.m_nPhaseOffset = 8;
    }

    // Gives the palette index of entry m of a range: four reserved entries come first, then seven
    // ranges of 12. Range 3, entry 4 is 4 + 36 + 4 = 44, and the last range ends at 87, just
    // before the sub-ranges.
    static int Entry(int range, int m) { return CVidPalette::RANGE_FIRST_ENTRY + range * CVidPalette::RANGE_SIZE + m; }

    CVidPalette m_palette{CVidPalette::TYPE_RANGE};
    std::array<uint32_t, 256> m_out{};
};

TEST_F(RangePaletteTest, NewRangePaletteHasTheKeyAndBlackReservedEntries) {
    CVidPalette fresh(CVidPalette::TYPE_RANGE);
    ASSERT_NE(fresh.m_pPalette, nullptr);
    EXPECT_EQ(fresh.m_nEntries, 256);
    // SetPaletteEntry returns the value it replaces, which makes it the tests' way to read an
    // entry. Reading this way overwrites the entry with the value passed, so a second read would
    // see 0.
    EXPECT_EQ(fresh.SetPaletteEntry(0, 0), CVidPalette::CLEAR_RGBQUAD);
    for (uint16_t i = 1; i < 256; ++i)
        ASSERT_EQ(fresh.SetPaletteEntry(i, 0), 0u) << "entry " << i;
}

TEST_F(RangePaletteTest, ReservedEntriesTransparentKeyAndHalfAlphaShadow) {
    // Unlike a resource palette, which needs BLT_TRANSLUCENT_SHADOW for it, a range palette gives
    // entry 1 its partial alpha without a flag. Entries 2 and 3 are plain black and take the alpha
    // of the realisation.
    m_palette.Realize(m_out.data(), BLT_TRANSPARENT, nullptr, 255);
    EXPECT_EQ(m_out[0], Px(0, 255, 0, 0));
    EXPECT_EQ(m_out[1], Px(0, 0, 0, 128)) << "alpha 255 x 128 / 255, whatever the flags";
    EXPECT_EQ(m_out[2], Px(0, 0, 0));
    EXPECT_EQ(m_out[3], Px(0, 0, 0));
    EXPECT_EQ(m_out[4], Px(200, 200, 200));

    m_palette.Realize(m_out.data(), 0, nullptr, 255);
    EXPECT_EQ(m_out[0], Px(0, 255, 0)) << "a range palette's key is opaque without BLT_TRANSPARENT";

    m_palette.Realize(m_out.data(), BLT_ALPHA, nullptr, 200);
    EXPECT_EQ(m_out[1], Px(0, 0, 0, 100)) << "200 x 128 / 255";
    EXPECT_EQ(m_out[2], Px(0, 0, 0, 200));
    EXPECT_EQ(m_out[200], Px(200, 200, 200, 200));
}

TEST_F(RangePaletteTest, RangeAffectsChangeOnlyTheirOwnRange) {
    uint32_t halfTint = 0x00808080;
    CVIDIMG_PALETTEAFFECT affects;
    // Only the skin slot gets a pointer. The other ranges must stay at exactly 200, which also
    // shows that they are not multiplied by a neutral tint, as that would give 199.
    affects.pRangeTints[CVidPalette::RANGE_SKIN] = &halfTint;
    m_palette.Realize(m_out.data(), 0, &affects, 255);
    for (int range = 0; range < CVidPalette::NUM_RANGES; ++range) {
        const uint32_t expected = range == CVidPalette::RANGE_SKIN ? 100 : 200;
        for (int m = 0; m < CVidPalette::RANGE_SIZE; ++m)
            ASSERT_EQ(m_out[Entry(range, m)], Px(expected, expected, expected)) << "range " << range << " m " << m;
    }
    EXPECT_EQ(m_out[CVidPalette::SUBRANGE_FIRST_ENTRY], Px(200, 200, 200))
        << "without affect flags the palette's own mixture stays";
}

// The pulse counter is 8, so range 0 counts from 9, range 1 from 10 and range 2 from 12, which are
// steps 1, 2 and 4 of the 8-step cycle. From range 3 on the added 1 << r is a multiple of 8, so
// those ranges stand at step 0 and stay unlit.
TEST_F(RangePaletteTest, EachRangePulsesOneStepFurtherAhead) {
    // A light of 8 with period 4 on every range: factor 8 x e / 4 + 8 on 200; range r
    // counts from the pulse counter + (1 << r).
    uint32_t light = 0x00080808;
    CVIDIMG_PALETTEAFFECT affects;
    for (int r = 0; r < CVidPalette::NUM_RANGES; ++r) {
        affects.pRangeLights[r] = &light;
        affects.nRangeLightPeriods[r] = 4;
    }
    m_app.m_nFrameCount = 0; // pulse counter 8
    m_palette.Realize(m_out.data(), 0, &affects, 255);
    //                    t:  9    10   12   16   24   40   72
    const uint32_t lit[] = {250, 255, 255, 200, 200, 200, 200};
    for (int r = 0; r < CVidPalette::NUM_RANGES; ++r)
        EXPECT_EQ(m_out[Entry(r, 0)], Px(lit[r], lit[r], lit[r])) << "range " << r;

    // The affects point at this variable, so the new value reaches the next realisation without
    // setting the slots again. Range 0 at step 1 now has the factor 8 + 4 x 1 / 4 = 9, and 100 x 9
    // >> 3 = 112.
    light = 0x00040404; // a smaller light shows the steps: 100 .. 150 on 100
    for (int i = CVidPalette::RANGE_FIRST_ENTRY; i < CVidPalette::SUBRANGE_FIRST_ENTRY; ++i)
        m_palette.SetPaletteEntry(static_cast<uint16_t>(i), 0x00646464u);
    const uint32_t steps[] = {112, 125, 150, 100, 100, 100, 100}; // e = 1, 2, 4, 0, 0, 0, 0
    m_palette.Realize(m_out.data(), 0, &affects, 255);
    for (int r = 0; r < CVidPalette::NUM_RANGES; ++r)
        EXPECT_EQ(m_out[Entry(r, 5)], Px(steps[r], steps[r], steps[r])) << "range " << r;
}

TEST_F(RangePaletteTest, ConstantRangeAffectsUseTheirColourAsTheFactor) {
    // The lowest byte is red, so the tint reads as red 64, green 128, blue 255. In a range palette
    // a constant light is the factor itself, with 8 as neutral: red 4 halves the colour, where a
    // resource palette would add the 4 to its base of 8.
    uint32_t tint = 0x00FF8040, add = 0x00000080, light = 0x00100804;
    struct Case {
        const char* label;
        uint32_t* tint;
        uint32_t* add;
        uint32_t* light;
        uint32_t expected;
    };
    const Case cases[] = {
        // 200 x (64, 128, 255) >> 8
        {"tint", &tint, nullptr, nullptr, Px(50, 100, 199)},
        // 255 - (55 x (127, 255, 255) >> 8)
        {"add", nullptr, &add, nullptr, Px(228, 201, 201)},
        // 200 x (4, 8, 16) >> 3, at most 255
        {"light", nullptr, nullptr, &light, Px(100, 200, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CVIDIMG_PALETTEAFFECT affects;
        // A null pointer switches an affect off for the range, so each case sets all three and
        // leaves just one active, although the periods are set for all of them.
        affects.pRangeTints[2] = c.tint;
        affects.pRangeAdds[2] = c.add;
        affects.pRangeLights[2] = c.light;
        affects.nRangeTintPeriods[2] = affects.nRangeAddPeriods[2] = affects.nRangeLightPeriods[2] = 1;
        m_palette.Realize(m_out.data(), 0, &affects, 255);
        EXPECT_EQ(m_out[Entry(2, 7)], c.expected);
        EXPECT_EQ(m_out[Entry(1, 7)], Px(200, 200, 200));
    }
}

// A range palette applies the range's add before the image tint, the reverse of a resource
// palette. Range 4 therefore ends at exactly 0, while the same colourless add on a black-tinted
// resource entry leaves 1.
TEST_F(RangePaletteTest, SuppressedRangeTakesANeutralGlobalTint) {
    // Image tint black with BLT_TINT: every range goes black, except the suppressed range
    // whose constant add (strength = period = 1) moves the tint all the way to neutral.
    uint32_t colourless = 0;
    CVIDIMG_PALETTEAFFECT affects;
    affects.rgbTintColor = 0;
    affects.pRangeAdds[2] = &colourless;
    affects.nRangeAddPeriods[2] = 1;
    affects.pRangeAdds[4] = &colourless;
    affects.nRangeAddPeriods[4] = 1;
    // The mask of range 2 is 1 << 2 = 4. Range 4 has the same add but not its bit, so it shows
    // that the add alone does not lift the tint.
    affects.suppressTints = CVidPalette::m_SuppressTintMasks[2];
    m_palette.Realize(m_out.data(), BLT_TINT, &affects, 255);
    // The range's add comes first (200 -> 201), then the global tint: 201 x 255 >> 8.
    EXPECT_EQ(m_out[Entry(2, 0)], Px(200, 200, 200));
    EXPECT_EQ(m_out[Entry(4, 0)], Px(0, 0, 0)) << "not suppressed: the black tint wins";
    EXPECT_EQ(m_out[Entry(1, 0)], Px(0, 0, 0));
}

TEST_F(RangePaletteTest, SubRangesAreMixedAgainOnlyWhenAffectFlagsAreGiven) {
    // The first sub-range mixes ranges 0 and 1 from their entry 2 onward, so this entry feeds the
    // first mixed one. The write leaves the stored mixture out of date on purpose.
    m_palette.SetPaletteEntry(static_cast<uint16_t>(Entry(0, 2)), 0x00000064u); // red 100 after mixing
    m_palette.Realize(m_out.data(), 0, nullptr, 255);
    EXPECT_EQ(m_out[CVidPalette::SUBRANGE_FIRST_ENTRY], Px(200, 200, 200)) << "the stored mixture";
    m_palette.Realize(m_out.data(), BLT_GREY, nullptr, 255);
    // grey of (100, 0, 0) is 25, grey of 200 is 150: mixed 87 in each channel
    EXPECT_EQ(m_out[CVidPalette::SUBRANGE_FIRST_ENTRY], Px(87, 87, 87));

    // This palette has had no call to CalculateSubRanges, so Realize cannot use a stored mixture
    // and has to mix even without flags: red (100 + 0) >> 1 = 50.
    CVidPalette unmixed(CVidPalette::TYPE_RANGE);
    unmixed.SetPaletteEntry(static_cast<uint16_t>(Entry(0, 2)), 0x00000064u);
    unmixed.Realize(m_out.data(), 0, nullptr, 255);
    EXPECT_EQ(m_out[CVidPalette::SUBRANGE_FIRST_ENTRY], Px(50, 0, 0)) << "never mixed: mixed at realisation";
}

// Green 255 with alpha 0 is the very pixel value of the transparent colour key, 0x0000FF00. An
// ordinary entry that would come out so gets green 254 instead; with alpha 255 the values differ
// and the green stays.
TEST_F(RangePaletteTest, PureGreenWithoutAlphaIsMovedOffTheColourKey) {
    m_palette.SetPaletteEntry(static_cast<uint16_t>(Entry(3, 4)), 0x0000FF00u);
    m_palette.Realize(m_out.data(), BLT_ALPHA, nullptr, 0);
    EXPECT_EQ(m_out[Entry(3, 4)], 0x0000FE00u);
    m_palette.Realize(m_out.data(), 0, nullptr, 255);
    EXPECT_EQ(m_out[Entry(3, 4)], Px(0, 255, 0));
}

TEST(PaletteSubRanges, EachPairIsTheRoundedDownAverageOfTheMiddleEntries) {
    CVidPalette palette(CVidPalette::TYPE_RANGE);
    for (int r = 0; r < CVidPalette::NUM_RANGES; ++r) {
        for (int m = 0; m < CVidPalette::RANGE_SIZE; ++m) {
            // Red changes with both the range and the position, so a mixture taken from the wrong
            // pair or the wrong entries shows up. The largest value is 60 + 11 = 71, which fits in
            // a byte.
            const uint32_t red = 10 * r + m, green = 20 + r, blue = 30 + r;
            palette.SetPaletteEntry(static_cast<uint16_t>(4 + 12 * r + m), red | green << 8 | blue << 16);
        }
    }
    palette.CalculateSubRanges();
    EXPECT_EQ(palette.m_bSubRangesValid, 1);
    struct Case {
        int subRange, i, j;
    };
    // Pairs are numbered with the lower range first: (0, 1) to (0, 6) are 0 to 5, (1, 2) is 6, and
    // the last, (5, 6), is 20. Each holds 8 entries, so the last one ends at 88 + 160 + 7 = 255.
    const Case cases[] = {{0, 0, 1}, {5, 0, 6}, {6, 1, 2}, {11, 2, 3}, {20, 5, 6}};
    for (const Case& c : cases) {
        for (int m = 0; m < CVidPalette::SUBRANGE_SIZE; ++m) {
            // The 8 mixed entries use positions 2 to 9 of the 12 in each range. For ranges 1 and 2
            // at m = 0 red is (12 + 22) >> 1 = 17.
            const uint32_t red = (10 * c.i + 2 + m + 10 * c.j + 2 + m) >> 1;
            const uint32_t green = (40 + c.i + c.j) >> 1, blue = (60 + c.i + c.j) >> 1;
            const uint16_t index = static_cast<uint16_t>(88 + 8 * c.subRange + m);
            // The returned value has blue in the lowest byte, whereas the colour passed in has red
            // there, so the expected value is put together in the opposite order to the one
            // written above.
            EXPECT_EQ(palette.SetPaletteEntry(index, 0), blue | green << 8 | red << 16)
                << "sub-range " << c.subRange << " entry " << m;
        }
    }

    // The two ranges differ by 1 in each channel, which makes the sums odd: 10 + 11 = 21 gives 10,
    // so the halves are dropped and not rounded up.
    CVidPalette pair(CVidPalette::TYPE_RANGE);
    for (int m = 0; m < 12; ++m) {
        pair.SetPaletteEntry(static_cast<uint16_t>(4 + m), 0x001E140Au);  // (10, 20, 30)
        pair.SetPaletteEntry(static_cast<uint16_t>(16 + m), 0x001F150Bu); // (11, 21, 31)
    }
    pair.CalculateSubRanges();
    for (uint16_t i = 88; i < 96; ++i)
        EXPECT_EQ(pair.SetPaletteEntry(i, 0), 0x000A141Eu) << "entry " << i; // as blue, green, red bytes
}

// ---------------------------------------------------------------------------------------
// The palette object

TEST(PaletteObject, SharingAndPointingNeverFreeForeignEntries) {
    CVidPalette owner(CVidPalette::TYPE_RANGE);
    owner.SetPaletteEntry(50, 0x00123456u);
    owner.m_rangeColors[3] = CVidPalette::SKIN_PINK;
    {
        // The inner scope ends the sharer's life before the owner's, so its destructor runs while
        // the owner's entries are still to be checked.
        CVidPalette sharer(CVidPalette::TYPE_RANGE); // its own buffer is freed on sharing
        sharer.SetPalette(owner);
        EXPECT_EQ(sharer.m_pPalette, owner.m_pPalette);
        EXPECT_EQ(sharer.m_nType, CVidPalette::TYPE_RANGE);
        EXPECT_EQ(sharer.m_rangeColors[3], CVidPalette::SKIN_PINK);
        // Sharing takes over the pointer but not the ownership. With this flag set, both
        // destructors would free the same buffer.
        EXPECT_EQ(sharer.m_bOwnsEntries, 0);
    }
    EXPECT_EQ(owner.SetPaletteEntry(50, 0), 0x00563412u) << "the owner's entries survive the sharer";

    std::vector<tagRGBQUAD> callers(256, Quad(1, 2, 3));
    {
        CVidPalette pointing(CVidPalette::TYPE_RANGE);
        // Pointing at foreign entries has to clear ownership even when the type is a range
        // palette, since such a palette otherwise has a buffer of its own.
        pointing.SetPalette(callers.data(), 256, CVidPalette::TYPE_RANGE);
        EXPECT_EQ(pointing.m_nEntries, 256);
    }
    EXPECT_EQ(callers[0].rgbRed, 1) << "the caller's entries are not freed";
}

// A palette without entries is marked by a null pointer and a count of -1, not 0. Setting the
// range type again does not keep the old buffer: colours written before are gone, and the
// sub-ranges count as unmixed.
TEST(PaletteObject, SetTypeMakesOrDropsTheOwnBuffer) {
    CVidPalette palette;
    EXPECT_EQ(palette.m_pPalette, nullptr);
    EXPECT_EQ(palette.m_nEntries, -1);
    palette.SetType(CVidPalette::TYPE_RANGE);
    ASSERT_NE(palette.m_pPalette, nullptr);
    EXPECT_EQ(palette.m_nEntries, 256);
    palette.CalculateSubRanges();
    palette.SetPaletteEntry(9, 0x00FFFFFFu);
    palette.SetType(CVidPalette::TYPE_RANGE);
    EXPECT_EQ(palette.SetPaletteEntry(9, 0), 0u) << "a fresh buffer";
    EXPECT_EQ(palette.m_bSubRangesValid, 0);
    palette.SetType(CVidPalette::TYPE_RESOURCE);
    EXPECT_EQ(palette.m_pPalette, nullptr);
    EXPECT_EQ(palette.m_nEntries, -1);
}

// A packed colour replaces red, green and blue and leaves the fourth byte, here 9, while a full
// quad replaces all four. An index equal to the count is already outside, so nothing is written
// and the result is 0.
TEST(PaletteObject, SetPaletteEntryKeepsTheFourthByteAndIgnoresMissingEntries) {
    std::vector<tagRGBQUAD> entries = {Quad(1, 2, 3, 9), Quad(4, 5, 6)};
    CVidPalette palette;
    palette.SetPalette(entries.data(), 2, CVidPalette::TYPE_RESOURCE);
    EXPECT_EQ(palette.SetPaletteEntry(0, 0x00CCBBAAu), 0x09010203u);
    EXPECT_EQ(entries[0].rgbRed, 0xAA);
    EXPECT_EQ(entries[0].rgbGreen, 0xBB);
    EXPECT_EQ(entries[0].rgbBlue, 0xCC);
    EXPECT_EQ(entries[0].rgbReserved, 9);
    palette.SetPaletteEntry(1, Quad(7, 8, 9, 10));
    EXPECT_EQ(entries[1].rgbReserved, 10);
    EXPECT_EQ(palette.SetPaletteEntry(2, 0x00FFFFFFu), 0u) << "beyond the count";
    palette.SetPaletteEntry(2, Quad(1, 1, 1));
    CVidPalette empty;
    EXPECT_EQ(empty.SetPaletteEntry(0, 1), 0u);
}

// A gradient bitmap of the test's own: row y holds colours (x, y, 7); column 5 cannot be
// read.
struct CFakeGradients {
    bool GetPixelColor(tagRGBQUAD& colour, int x, int y) {
        // The column is recorded before the unreadable one is turned away, so the failed read
        // counts among the 12 calls.
        calls.push_back(x);
        if (x == 5) return false;
        colour = Quad(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7);
        return true;
    }
    std::vector<int> calls;
};

TEST(PaletteObject, SetRangeCopiesOneGradientRow) {
    CVidPalette palette(CVidPalette::TYPE_RANGE);
    // This is entry 5 of range 2, the one whose gradient column cannot be read. Its known colour
    // shows that a failed read leaves the old entry in place.
    palette.SetPaletteEntry(4 + 12 * 2 + 5, 0x00010101u);
    // Mixing first sets the valid flag, so the later check for 0 proves that SetRange clears it.
    palette.CalculateSubRanges();
    CFakeGradients gradients;
    palette.SetRange(CVidPalette::RANGE_MAIN_CLOTH, CVidPalette::CLOTH_DK_RED, gradients);
    EXPECT_EQ(gradients.calls.size(), 12u);
    EXPECT_EQ(palette.m_rangeColors[CVidPalette::RANGE_MAIN_CLOTH], CVidPalette::CLOTH_DK_RED);
    EXPECT_EQ(palette.m_bSubRangesValid, 0);
    for (int x = 0; x < 12; ++x) {
        // The colour number selects the gradient row, so green is 47 in the whole range, and red
        // is the column. Red is shifted to bit 16 because the returned value has blue lowest.
        const uint32_t expected = x == 5 ? 0x00010101u : static_cast<uint32_t>(x) << 16 | 47u << 8 | 7u;
        EXPECT_EQ(palette.SetPaletteEntry(static_cast<uint16_t>(4 + 24 + x), 0), expected) << "x " << x;
    }
    CFakeGradients unused;
    // Valid ranges are 0 to 6, so 7 is the first number to be refused, and it is refused before
    // the gradient is read.
    palette.SetRange(7, 0, unused);
    EXPECT_TRUE(unused.calls.empty()) << "there is no range 7";
}

// A phase offset of 0 counts as not chosen, and 0 is also a possible draw. In that case the second
// call draws again, so the phase is compared only when it is not 0, while the counter is checked
// against the current offset in both cases.
TEST(PaletteObject, PhaseIsChosenOnceAndTheCounterFollowsTheLogicUpdates) {
    CQuorin app;
    app.m_nFrameCount = 1000;
    CVidPalette palette;
    palette.SetAUCounter();
    const int64_t phase = palette.m_nPhaseOffset;
    EXPECT_GE(phase, 0);
    EXPECT_LE(phase, 32766);
    EXPECT_EQ(palette.m_nPulseCounter, phase + 1000);
    app.m_nFrameCount = 1001;
    palette.SetAUCounter();
    if (phase != 0) {
        EXPECT_EQ(palette.m_nPhaseOffset, phase) << "a chosen phase stays";
    }
    EXPECT_EQ(palette.m_nPulseCounter, palette.m_nPhaseOffset + 1001);
}

TEST(PaletteTables, TellingRangeColoursAndSuppressionBits) {
    const std::map<int, uint32_t> telling = {
        {CVidPalette::WHITE_0_0_0, 0x00FFFFFF},  {CVidPalette::BLACK_0_0_0, 0x00848484},
        {CVidPalette::RED_255_0_0, 0x000000FF},  {CVidPalette::GREEN_0_255_0, 0x0000FF00},
        {CVidPalette::BLUE_0_0_255, 0x00FA0000}, {CVidPalette::HAIR_BLACK, 0x007B7174},
    };
    for (const auto& [number, colour] : telling)
        EXPECT_EQ(CVidPalette::RANGE_COLORS[number], colour) << "colour number " << number;
    // A zero top byte keeps the entries plain colours in the packed form that SetPaletteEntry
    // takes, with red lowest.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(CVidPalette::RANGE_COLORS[i] >> 24, 0u) << "colour number " << i;
    EXPECT_NE(CVidPalette::RANGE_COLORS[255], 0u) << "the table is filled to its end";
    // Each range has one bit, so masks can be combined for several ranges. The highest, 1 << 6 =
    // 64, still fits in a byte.
    for (int r = 0; r < CVidPalette::NUM_RANGES; ++r)
        EXPECT_EQ(CVidPalette::m_SuppressTintMasks[r], 1 << r);
}

} // namespace
