// Palettes of images and their realisation. A CVidPalette is either a resource palette,
// pointing at the 256 colours of a BAM, TIS or BMP (never owned), or a range palette that
// owns 256 entries laid out as seven colour ranges of a creature (metal, cloth, skin,
// leather, armour, hair) and the 21 mixtures of every pair of ranges. Realising a palette
// turns its entries, the image's colour affects (CVIDIMG_PALETTEAFFECT) and the video
// mode's global tint and brightness into 256 32-bit pixels that the decoders write
// (normally into CVidImage::rgbTempPal).
//
// Colours of affects are 0x00BBGGRR. Realised pixels carry alpha in bits 24-31 and red,
// green and blue at the current video mode's bit positions (green at 8, red and blue at 0
// and 16 or 16 and 0); without an application or video mode the red-green-blue layout
// (red at 0, blue at 16) is used, with no global tint and no brightness correction.
//
// Affect periods of 0 or 1 mean a constant affect; a larger period P makes it pulse as a
// triangle wave of 2P steps of the palette's pulse counter, which follows the
// application's logic-update count plus a phase chosen once per palette, so equal images
// pulse out of step with each other.
//
// Main thread only; realisations write the caller's array and the palette's pulse counter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/QuResTile.h" // tagRGBQUAD

class CVidMode;
struct CVIDIMG_PALETTEAFFECT;

// The render-flag word given to every image render, frame decode and palette realisation.
constexpr uint32_t BLT_TRANSPARENT = 0x00000001;        // entry 0 transparent (range palettes, green key)
constexpr uint32_t BLT_ALPHA = 0x00000002;              // the realisation's alpha goes into every entry
constexpr uint32_t BLT_TRANSLUCENT_SHADOW = 0x00000004; // the shadow entry of a resource palette is translucent
constexpr uint32_t BLT_BLEND_SCREEN = 0x00000008;
constexpr uint32_t BLT_MIRROR_X = 0x00000010; // mirrored by the quad, not by the decoders
constexpr uint32_t BLT_MIRROR_Y = 0x00000020;
constexpr uint32_t BLT_TO_WORK_SURFACE = 0x00000040;
constexpr uint32_t BLT_WRITE_CLEAR = 0x00000100; // the frame decoder writes transparent pixels as 0
constexpr uint32_t BLT_BLEND_BRIGHTEN = 0x00000200;
constexpr uint32_t BLT_BORDER = 0x00004000; // decoded frames get a one-pixel border copied from their edges
constexpr uint32_t BLT_SCALED = 0x00008000;
constexpr uint32_t BLT_GLOBAL_TINT = 0x00010000;
constexpr uint32_t BLT_TINT = 0x00020000;
constexpr uint32_t BLT_ADD = 0x00040000;
constexpr uint32_t BLT_GREY = 0x00080000;
constexpr uint32_t BLT_LIGHT = 0x00200000;
constexpr uint32_t BLT_TILE_PALETTE = 0x00400000;
constexpr uint32_t BLT_BMP_PALETTE = 0x00800000;
constexpr uint32_t BLT_KEEP_COLOR = 0x01000000;
constexpr uint32_t BLT_SEPIA = 0x02000000;
constexpr uint32_t BLT_KEEP_ALPHA = 0x04000000;
constexpr uint32_t BLT_NEAREST = 0x08000000;
// Any of these makes a range realisation mix its sub-ranges again from the affected ranges.
constexpr uint32_t BLT_AFFECT_BITS = 0x0FFF0000;

// The pixel layout and colour corrections of the current video mode, as the realisations
// and the decoders read them once per call.
struct CVidColorState {
    int32_t redShift = 0, greenShift = 8, blueShift = 16;
    uint32_t globalTint = 0x00FFFFFF; // 0x00BBGGRR
    uint8_t brightness = 0;           // the brightness correction, 0 for none
    bool fading = false;              // a fade is running (its hook is applied to suppressed tints)
    const CVidMode* mode = nullptr;   // null without an application or video mode

    // The current application's video mode, or the defaults above.
    static CVidColorState Current();
    // red, green and blue (0..255 each) at the layout's positions; no alpha bits.
    uint32_t Pack(uint32_t red, uint32_t green, uint32_t blue) const {
        return (red << redShift) | (green << greenShift) | (blue << blueShift);
    }
};

// The per-channel factors of one realisation (index 0 red, 1 green, 2 blue), built from
// the render flags, the global colours and the image's whole-palette affects.
struct CVidPaletteFactors {
    uint64_t tint[3] = {1, 1, 1}; // c * tint >> tintShift
    uint64_t tintMax = 1;         // the neutral tint at tintShift
    int32_t tintShift = 0;
    bool tintOn = false;
    uint64_t add[3] = {1, 1, 1}; // 255 - ((255 - c) * add >> addShift)
    int32_t addShift = 0;
    bool addOn = false;
    uint64_t light[3] = {8, 8, 8}; // min(255, c * light >> 3)
    bool lightOn = false;

    // One channel (0..255) through the active tint, add and light, in that order.
    uint32_t Apply(uint32_t c, int channel) const {
        if (tintOn) c = static_cast<uint32_t>(c * tint[channel] >> tintShift);
        if (addOn) c = 255 - static_cast<uint32_t>((255 - c) * add[channel] >> addShift);
        if (lightOn) {
            const uint64_t lit = c * light[channel] >> 3;
            c = lit > 255 ? 255 : static_cast<uint32_t>(lit);
        }
        return c;
    }
};

class CVidPalette {
  public:
    static constexpr uint16_t TYPE_RESOURCE = 0;
    static constexpr uint16_t TYPE_RANGE = 1;
    static constexpr uint8_t NUM_RANGES = 7;
    static constexpr uint8_t RANGE_SIZE = 12;
    static constexpr uint8_t NUM_SUBRANGES = 21;
    static constexpr uint8_t SUBRANGE_SIZE = 8;
    static constexpr uint8_t CLEAR_ENTRY = 0;
    static constexpr uint8_t SHADOW_ENTRY = 1;
    static constexpr uint32_t CLEAR_RGBQUAD = 0x0000FF00; // blue 0, green 255, red 0
    static constexpr uint32_t SHADOW_RGBQUAD = 0;
    static constexpr uint8_t LIGHT_SCALE = 3; // lights are factors in eighths
    static constexpr uint8_t NO_TINT = 255;
    static constexpr uint8_t RESOURCE_STD_RESERVED_ENTRIES = 2;
    static constexpr uint8_t RESOURCE_STDNOSHADOW_RESERVED_ENTRIES = 1;
    static constexpr uint8_t RESOURCE_TILE_RESERVED_ENTRIES = 1;
    static constexpr uint8_t RESOURCE_BMP_RESERVED_ENTRIES = 0;
    // First entry of the colour ranges and of the mixed sub-ranges in a range palette.
    static constexpr uint8_t RANGE_FIRST_ENTRY = 4;
    static constexpr uint8_t SUBRANGE_FIRST_ENTRY = RANGE_FIRST_ENTRY + NUM_RANGES * RANGE_SIZE; // 88

    static constexpr uint8_t RANGE_METAL = 0, RANGE_MINOR_CLOTH = 1, RANGE_MAIN_CLOTH = 2, RANGE_SKIN = 3,
                             RANGE_LEATHER = 4, RANGE_ARMOR = 5, RANGE_HAIR = 6;

    // Colour numbers: rows of the gradient bitmap.
    static constexpr uint8_t HAIR_BLACK = 0, HAIR_LT_BROWN = 1, HAIR_DK_BROWN = 2, HAIR_BLONDE = 3, HAIR_RED = 4,
                             HAIR_LT_GREY = 5, HAIR_DK_GREY = 6, HAIR_LT_GREEN = 7, SKIN_EBONY = 8, SKIN_DK_BROWN = 9,
                             SKIN_OLIVE = 10, SKIN_RED = 11, SKIN_PINK = 12, SKIN_WHITE = 13, SKIN_GREY = 14,
                             SKIN_LT_GREEN = 15, SKIN_YELLOW = 16, SKIN_LT_BLUE = 17, SKIN_M_BLUE = 18, SKIN_M_RED = 19,
                             SKIN_M_GREEN = 20, LEATHER_BLACK = 21, LEATHER_LT_BROWN = 22, LEATHER_DK_BROWN = 23,
                             METAL_BRONZE = 24, METAL_GOLD = 25, METAL_COPPER = 26, METAL_SILVER = 27,
                             METAL_ALUMINUM = 28, METAL_OBSIDIAN = 29, METAL_IRON = 30, METAL_BLUE = 31,
                             METAL_GREEN = 32, METAL_RED = 33, METAL_RAINBOW_1 = 34, METAL_RAINBOW_2 = 35,
                             CLOTH_LT_OLIVE = 36, CLOTH_DK_OLIVE = 37, CLOTH_LT_BROWN_1 = 38, CLOTH_DK_BROWN_1 = 39,
                             CLOTH_LT_BROWN_2 = 40, CLOTH_DK_BROWN_2 = 41, CLOTH_LT_KHAKI = 42, CLOTH_DK_KHAKI = 43,
                             CLOTH_LT_MAGENTA = 44, CLOTH_DK_MAGENTA = 45, CLOTH_LT_RED = 46, CLOTH_DK_RED = 47,
                             CLOTH_LT_ORANGE = 48, CLOTH_DK_ORANGE = 49, CLOTH_LT_YELLOW = 50, CLOTH_DK_YELLOW = 51,
                             CLOTH_LT_GREEN = 52, CLOTH_MED_GREEN = 53, CLOTH_DK_GREEN = 54, CLOTH_LT_AQUA = 55,
                             CLOTH_DK_AQUA = 56, CLOTH_LT_BLUE = 57, CLOTH_DK_BLUE = 58, CLOTH_LT_INDIGO = 59,
                             CLOTH_DK_INDIGO = 60, CLOTH_LT_VIOLET = 61, CLOTH_DK_VIOLET = 62, CLOTH_WHITE = 63,
                             CLOTH_LT_GREY = 64, CLOTH_DK_GREY = 65, CLOTH_BLACK = 66, FIRE_NORMAL = 67, FIRE_BLUE = 68,
                             FIRE_GREEN = 69, FLESH_RENDERED = 70, ICE = 71, STONE = 72, ACID = 73, WHITE_0_0_0 = 74,
                             BLACK_0_0_0 = 75, RED_255_0_0 = 76, GREEN_0_255_0 = 77, BLUE_0_0_255 = 78, HAIR_WHITE = 79,
                             HAIR_ORANGE = 80, HAIR_GOLD = 81, HAIR_LT_BLUE = 82, SKIN_INDIGO = 83, SKIN_HARDY = 84,
                             SKIN_RUGGED = 85, SKIN_MERMAN = 86, SKIN_NUBIAN = 87, SKIN_SUNBURN = 88, SKIN_PALE = 89,
                             SKIN_ORIENTAL = 90, LEATHER_DK_BROWN2 = 91, LEATHERLT_BROWN2 = 92,
                             LEATHER_LEATHER_UMBER = 93, LEATHER_LEATHER_SIENNA = 94, LEATHER_LEATHER_LIGHT_TAN = 95,
                             METAL_STEEL = 96, METAL_MITHRAL = 97, METAL_ANTIQUE = 98, METAL_DARK_GOLD = 99,
                             METAL_BURNISHED = 100, METAL_CHERRY = 101, METAL_SLATE = 102, METAL_EMERALD = 103,
                             METAL_VIOLET = 104, SKIN_ALABASTER = 105, SKIN_LT_GREY = 106, SKIN_DK_GREY = 107,
                             SKIN_PINKPALE = 108, SKIN_COPPER = 109, HAIR_SILVER = 110, HAIR_COPPER = 111,
                             SKIN_GREYGREEN = 112, SKIN_BROWNGREY = 113, SKIN_RICHBROWN = 114;

    // The bit of each range in the tint-suppression mask: 1, 2, 4 .. 64.
    static const uint8_t m_SuppressTintMasks[NUM_RANGES];
    // The display colour (0x00BBGGRR) of each colour number, e.g. for a creature's name in
    // messages.
    static const std::array<uint32_t, 256> RANGE_COLORS;

    // Type TYPE_RANGE allocates 256 zeroed entries with entry 0 the colour key and entries
    // 1-3 black; TYPE_RESOURCE (and any other type) starts without entries.
    explicit CVidPalette(uint16_t type = TYPE_RESOURCE);
    // Frees the entries only when this palette allocated them.
    ~CVidPalette();
    CVidPalette(const CVidPalette&) = delete;
    CVidPalette& operator=(const CVidPalette&) = delete;

    // Changes the type: TYPE_RANGE makes a fresh 256-entry buffer as the constructor does,
    // any other type drops the entries (count -1). A buffer this palette owned is freed;
    // the sub-ranges become invalid.
    void SetType(uint16_t type);
    // Points at the caller's entries (not copied; the caller keeps them alive while this
    // palette uses them). A buffer this palette owned is freed first.
    void SetPalette(tagRGBQUAD* entries, int count, uint16_t type);
    // Shares the other palette's entries, count, type and range colour numbers; the other
    // keeps ownership, so it must outlive this use.
    void SetPalette(const CVidPalette& other);
    // Writes a 0x00BBGGRR colour into entry i (the fourth byte stays) and returns the old
    // entry as a 32-bit value; 0 and nothing written when i is not an entry.
    uint32_t SetPaletteEntry(uint16_t i, uint32_t colour);
    // Writes the whole entry; nothing when i is not an entry.
    void SetPaletteEntry(uint16_t i, tagRGBQUAD q);
    // Sets colour range `range` (0..6) of a range palette to row `colour` of a gradient
    // bitmap (pixels x = 0..11), read with the bitmap's GetPixelColor(tagRGBQUAD&, x, y)
    // (which demands it); an entry whose pixel cannot be read keeps its colour. Nothing
    // for a range out of 0..6 or a palette without 256 entries. The sub-ranges become
    // invalid.
    template <class BITMAP> void SetRange(uint16_t range, uint16_t colour, BITMAP& gradients) {
        if (range >= NUM_RANGES || m_pPalette == nullptr || m_nEntries < 256) return;
        m_rangeColors[range] = static_cast<uint8_t>(colour);
        for (int x = 0; x < RANGE_SIZE; ++x) {
            tagRGBQUAD q{};
            if (gradients.GetPixelColor(q, x, colour)) m_pPalette[RANGE_FIRST_ENTRY + range * RANGE_SIZE + x] = q;
        }
        m_bSubRangesValid = 0;
    }
    // Fills the 21 mixed sub-ranges from the ranges; nothing for a palette without 256
    // entries. Marks the sub-ranges valid.
    void CalculateSubRanges();
    // The same on any 256-entry array laid out as a range palette.
    static void CalculateSubRanges(tagRGBQUAD* entries);
    // Chooses the phase offset when it is still 0, then pulse counter = phase offset + the
    // application's logic-update count.
    void SetAUCounter();
    // Leading entries that a resource realisation passes through without affects.
    int GetReservedEntries(uint32_t flags) const;

    // Realises into out[0..255] with the affects (may be null) and the alpha (0..255, used
    // with BLT_ALPHA and for a range palette's shadow): a resource palette writes out[0 ..
    // count - 1], a range palette all 256; other types write nothing. The last argument is
    // not used.
    void Realize(uint32_t* out, uint32_t flags, const CVIDIMG_PALETTEAFFECT* affects, uint32_t alpha, int = 0);
    void RealizeResource3d(uint32_t* out, uint32_t flags, const CVIDIMG_PALETTEAFFECT* affects, uint32_t alpha);
    void RealizeRange3d(uint32_t* out, uint32_t flags, const CVIDIMG_PALETTEAFFECT* affects, uint32_t alpha);
    // The range realisation with the alpha already in place (bits 24-31 of alphaBits).
    void RealizeRange(uint32_t* out, uint32_t flags, const CVIDIMG_PALETTEAFFECT* affects, uint32_t alphaBits);

    // The global factors of the flags: the image's colours (white tint, no add and neutral
    // light when affects is null) with the video mode's global tint and brightness. Each
    // returns whether its factor is active.
    static bool GetTint(uint64_t colour[3], const CVIDIMG_PALETTEAFFECT* affects, int32_t& shift, uint64_t& max,
                        uint32_t flags, const CVidColorState& state);
    static bool GetAdd(uint64_t colour[3], const CVIDIMG_PALETTEAFFECT* affects, int32_t& shift, uint32_t flags);
    static bool GetLight(uint64_t colour[3], const CVIDIMG_PALETTEAFFECT* affects, uint32_t flags,
                         const CVidColorState& state);
    // The factors of a resource realisation at pulse counter t: the global factors combined
    // with the whole-palette affects (slot 0) and the suppressed tint.
    static CVidPaletteFactors GetResourceFactors(uint32_t flags, const CVIDIMG_PALETTEAFFECT* affects, int64_t t,
                                                 const CVidColorState& state);
    // The step e (0..period) of a pulsing affect at counter t; the period itself for
    // periods 0 and 1 (a constant affect is at full strength).
    static int32_t PulseStep(int64_t t, uint32_t period);

    int64_t m_nPulseCounter = 0; // phase offset + logic updates, refreshed at each realisation
    int64_t m_nPhaseOffset = 0;  // 0..32766, chosen at the first realisation; 0 = not chosen yet
    tagRGBQUAD* m_pPalette = nullptr;
    int32_t m_nEntries = -1;
    uint32_t m_rgbColor = 0x00FFFFFF; // not used by the palette
    uint16_t m_nType = TYPE_RESOURCE;
    uint8_t m_bOwnsEntries = 1;
    int32_t m_bSubRangesValid = 0;
    uint8_t m_rangeColors[NUM_RANGES] = {}; // the gradient row last given to each range

  private:
    void FreeOwnedEntries();
    void AllocateRangeEntries();
};

// The colour affects of an image (see CVidImage). Slot 0 of the range arrays is the
// whole-palette affect of a resource palette and colour range 0 of a range palette. The
// affect values are separate allocations owned by the image that set them.
struct CVIDIMG_PALETTEAFFECT {
    uint32_t rgbTintColor = 0x00FFFFFF;
    uint32_t rgbAddColor = 0;
    uint32_t rgbLightColor = (1u << CVidPalette::LIGHT_SCALE) * 0x010101u; // 8 per channel
    uint32_t* pRangeTints[CVidPalette::NUM_RANGES] = {};
    uint8_t nRangeTintPeriods[CVidPalette::NUM_RANGES] = {};
    uint32_t* pRangeAdds[CVidPalette::NUM_RANGES] = {};
    uint8_t nRangeAddPeriods[CVidPalette::NUM_RANGES] = {};
    uint32_t* pRangeLights[CVidPalette::NUM_RANGES] = {};
    uint8_t nRangeLightPeriods[CVidPalette::NUM_RANGES] = {};
    // Bit i: while range i (slot 0: the whole palette) has an add or light affect, its tint
    // is pulled toward neutral in step with that affect's strength.
    uint8_t suppressTints = 0;
};
