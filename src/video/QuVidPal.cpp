// The palette object: its entries and types, the mixed sub-ranges, the pulse counter and
// the factors that the realisations (QuVidPal3d.cpp) apply.
#include "video/QuVidPal.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "app/Quorin.h"
#include "video/QuVideo.h"

// Bit i belongs to range i and is tested against suppressTints. GetResourceFactors reads only the
// bit of slot 0, because a resource palette keeps its whole-palette affect there.
const uint8_t CVidPalette::m_SuppressTintMasks[NUM_RANGES] = {1, 2, 4, 8, 16, 32, 64};

namespace {

// Index 0 is the lowest byte, which is red in a 0x00BBGGRR colour: for 0x00305A8C, index 0 gives
// 0x8C and index 2 gives 0x30.
uint32_t Channel(uint32_t colour, int channel) { return (colour >> (8 * channel)) & 0xFF; }

// Display colours of the named colour numbers 0-114, 0x00BBGGRR. Of those the cloth list offers,
// only its white, greys and black (63 to 66) are without a hue: its leather black, silver, white
// hair and dark grey skin are tinged.
// clang-format off
constexpr uint32_t NAMED_RANGE_COLORS[] = {
    // 0-7: hair
    0x007B7174, 0x00305A8C, 0x001E3250, 0x0060C8E6, 0x002040B4, 0x00B4B4B4, 0x00606060, 0x0060B478,
    // 8-20: skin
    0x00203040, 0x00304C70, 0x005A8CA0, 0x004060C0, 0x00A0B4F0, 0x00C8DCF0, 0x00909090, 0x0090D2A0,
    0x0060D2E6, 0x00E6C8A0, 0x00C88C50, 0x005050C8, 0x0050A050,
    // 21-23: leather
    0x00282A2C, 0x004678A0, 0x00283C5A,
    // 24-35: metal
    0x003278A0, 0x0030B4DC, 0x003C64B4, 0x00D2C8C8, 0x00DCDCD2, 0x00302830, 0x00707478, 0x00C87850,
    0x0050A050, 0x004040B0, 0x00C850C8, 0x0050C8C8,
    // 36-66: cloth
    0x0060A0A0, 0x00306464, 0x005A8CB4, 0x00304A6A, 0x006482AA, 0x00283C5A, 0x0078AABE, 0x00466E82,
    0x00C878D2, 0x00783C82, 0x005050DC, 0x00282896, 0x0040A0F0, 0x002060B4, 0x0060E6F0, 0x0020A0B4,
    0x0070D28C, 0x0040A050, 0x00206428, 0x00D2D278, 0x00828246, 0x00F0A070, 0x00A04020, 0x00C86478,
    0x00782846, 0x00D278B4, 0x00823C6E, 0x00F0F0F0, 0x00B4B4B4, 0x00646464, 0x00202020,
    // 67-73: fire, flesh, ice, stone, acid
    0x002890F0, 0x00F0A040, 0x0040E070, 0x006070C8, 0x00F0E0B0, 0x00808890, 0x0030D2A0,
    // 74-78: plain colours
    0x00FFFFFF, 0x00848484, 0x000000FF, 0x0000FF00, 0x00FA0000,
    // 79-82: hair
    0x00E6F0F0, 0x001E64DC, 0x0028B4E6, 0x00E6B478,
    // 83-90: skin
    0x00A04050, 0x005A82B4, 0x00466E96, 0x00A0A050, 0x00283850, 0x006478E6, 0x00D2E6F5, 0x0078B4D2,
    // 91-95: leather
    0x00203250, 0x005A8CB4, 0x00304864, 0x00285082, 0x0096C8E6,
    // 96-104: metal
    0x00A0A096, 0x00E6E6DC, 0x00508CA0, 0x00208CB4, 0x004682AA, 0x003C3CA0, 0x00786E64, 0x0050A046,
    0x00A05096,
    // 105-114: skin and hair
    0x00E6F0FA, 0x00A0A0A0, 0x0050505A, 0x00C8D2F5, 0x00327DB4, 0x00D2D2D2, 0x002864C8, 0x0078A08C,
    0x005A6E82, 0x00204678,
};
// clang-format on
static_assert(sizeof(NAMED_RANGE_COLORS) / sizeof(NAMED_RANGE_COLORS[0]) == CVidPalette::SKIN_RICHBROWN + 1,
              "one colour per named colour number");

// The one grey among the numbers without a name (the cloth list's only grey besides its named
// white, greys and black).
constexpr size_t UNNAMED_GREY = 136;
constexpr uint32_t UNNAMED_GREY_COLOR = 0x00909090;

// A number without a name is a colour of its own: hues 137 degrees apart from one number to the
// next, so that neighbours differ, in two brightnesses, light enough for text drawn in it (a
// creature's name) to stay readable. The colour pickers' lists hold many of these numbers: each
// shows its hue, on the picker's strip and, through the gradient made from it, on the figure.
constexpr uint32_t UnnamedRangeColor(size_t number) {
    // Number 115, traced: 115 * 137 = 15755, which leaves hue 275. Being odd it has value 190, so
    // chroma is 111, rise 64 and least 79. Hue 275 lies in sixth 4, so red is 64 + 79 = 143, green
    // 79 and blue 111 + 79 = 190, giving 0x00BE4F8F.
    const int hue = static_cast<int>((number * 137) % 360);
    const int value = number % 2 == 0 ? 230 : 190;
    // Chroma below the full value keeps every channel off zero: least is 95 for even numbers and
    // 79 for odd ones.
    const int chroma = value * 150 / 255;
    const int rise = chroma * (hue % 60) / 60;
    const int least = value - chroma;
    // Red, green and blue above the least channel for each sixth of the hue circle.
    const int sixth = hue / 60;
    // The climbing channel takes rise and the sinking one takes fall. They add up to chroma, so
    // the colour does not jump where two sixths meet.
    const int fall = chroma - rise;
    const int red = sixth == 0 || sixth == 5 ? chroma : sixth == 1 ? fall : sixth == 4 ? rise : 0;
    const int green = sixth == 1 || sixth == 2 ? chroma : sixth == 0 ? rise : sixth == 3 ? fall : 0;
    const int blue = sixth == 3 || sixth == 4 ? chroma : sixth == 2 ? rise : sixth == 5 ? fall : 0;
    // No sum exceeds value, which is at most 230, so each channel stays inside its own byte.
    return static_cast<uint32_t>((blue + least) << 16 | (green + least) << 8 | (red + least));
}

constexpr std::array<uint32_t, 256> MakeRangeColors() {
    std::array<uint32_t, 256> colours{};
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = i < std::size(NAMED_RANGE_COLORS) ? NAMED_RANGE_COLORS[i]
                     : i == UNNAMED_GREY               ? UNNAMED_GREY_COLOR
                                                       : UnnamedRangeColor(i);
    return colours;
}

} // namespace

// The initialiser is a constant expression, so the table is filled before any dynamic
// initialisation and other static objects may read it.
const std::array<uint32_t, 256> CVidPalette::RANGE_COLORS = MakeRangeColors();
// The sum is 4 + 7 * 12 + 21 * 8 = 256. CalculateSubRanges walks its output pointer without a
// bounds check and relies on this.
static_assert(CVidPalette::SUBRANGE_FIRST_ENTRY + CVidPalette::NUM_SUBRANGES * CVidPalette::SUBRANGE_SIZE == 256,
              "the ranges and sub-ranges fill a range palette");

CVidColorState CVidColorState::Current() {
    CVidColorState state;
    const CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    // The early return leaves mode null, which GetResourceFactors tests before it calls the fade
    // hook.
    if (mode == nullptr) return state;
    state.mode = mode;
    state.redShift = mode->m_nRedShift;
    state.greenShift = mode->m_nGreenShift;
    state.blueShift = mode->m_nBlueShift;
    state.globalTint = mode->GetGlobalTintColor();
    state.brightness = mode->m_nBrightnessCorrection;
    state.fading = mode->m_nFade != CVidMode::NUM_FADE_FRAMES;
    return state;
}

CVidPalette::CVidPalette(uint16_t type) : m_nType(type) {
    if (type == TYPE_RANGE) AllocateRangeEntries();
}

CVidPalette::~CVidPalette() { FreeOwnedEntries(); }

// Reads the ownership flag and the type, so callers must run it before they change either. It
// clears the pointer only; count, type and flag are for the caller to set.
void CVidPalette::FreeOwnedEntries() {
    // Only a buffer made by AllocateRangeEntries is ours; anything else belongs to a
    // resource or another palette.
    if (m_bOwnsEntries && m_nType == TYPE_RANGE) delete[] m_pPalette;
    m_pPalette = nullptr;
}

void CVidPalette::AllocateRangeEntries() {
    // The trailing parentheses zero the buffer, so the shadow entry starts out as black.
    m_pPalette = new tagRGBQUAD[256]();
    m_nEntries = 256;
    m_bOwnsEntries = 1;
    // The fields run blue, green, red, reserved, so this is the CLEAR_RGBQUAD key.
    const tagRGBQUAD clear = {0, 255, 0, 0};
    m_pPalette[CLEAR_ENTRY] = clear;
}

void CVidPalette::SetType(uint16_t type) {
    // Has to come before the new type is stored: the release looks at the old type to decide
    // whether there is a buffer to delete.
    FreeOwnedEntries();
    m_nType = type;
    m_bSubRangesValid = 0;
    m_bOwnsEntries = 1;
    if (type == TYPE_RANGE) {
        AllocateRangeEntries();
    } else {
        // A count of -1 makes the entry setters and CalculateSubRanges turn away every request
        // until entries are supplied.
        m_nEntries = -1;
    }
}

void CVidPalette::SetPalette(tagRGBQUAD* entries, int count, uint16_t type) {
    // The old buffer goes before the new pointer is stored, so entries must not point into a
    // buffer this palette owns.
    FreeOwnedEntries();
    m_pPalette = entries;
    m_nEntries = count;
    m_nType = type;
    // A borrowed buffer may also have TYPE_RANGE, so clearing this flag is what keeps the
    // destructor from deleting the caller's memory.
    m_bOwnsEntries = 0;
}

void CVidPalette::SetPalette(const CVidPalette& other) {
    // Without this test a palette given itself would free its buffer and then copy its own null
    // pointer.
    if (&other == this) return;
    FreeOwnedEntries();
    m_pPalette = other.m_pPalette;
    m_nEntries = other.m_nEntries;
    m_nType = other.m_nType;
    // Unlike the entries, the colour numbers are copied, so later changes to them in one palette
    // do not show in the other.
    std::memcpy(m_rangeColors, other.m_rangeColors, sizeof(m_rangeColors));
    m_bOwnsEntries = 0;
}

uint32_t CVidPalette::SetPaletteEntry(uint16_t i, uint32_t colour) {
    // The index is compared as a signed number, so a count of -1 rejects all indices.
    if (m_pPalette == nullptr || static_cast<int32_t>(i) >= m_nEntries) return 0;
    tagRGBQUAD& q = m_pPalette[i];
    // The returned value has blue in its low byte, the reverse of the colour argument. An entry
    // written from 0x00305A8C, with a fourth byte of 0, is later returned as 0x008C5A30.
    const uint32_t old =
        q.rgbBlue | (q.rgbGreen << 8) | (q.rgbRed << 16) | (static_cast<uint32_t>(q.rgbReserved) << 24);
    q.rgbRed = static_cast<uint8_t>(Channel(colour, 0));
    q.rgbGreen = static_cast<uint8_t>(Channel(colour, 1));
    q.rgbBlue = static_cast<uint8_t>(Channel(colour, 2));
    return old;
}

void CVidPalette::SetPaletteEntry(uint16_t i, tagRGBQUAD q) {
    if (m_pPalette == nullptr || static_cast<int32_t>(i) >= m_nEntries) return;
    m_pPalette[i] = q;
}

void CVidPalette::CalculateSubRanges(tagRGBQUAD* entries) {
    // The pairs follow in the order (0,1), (0,2) up to (5,6), eight entries each. Pair (0,1)
    // averages entries 6 to 13 with 18 to 25 into 88 to 95, and pair (5,6) ends at 255.
    tagRGBQUAD* sub = entries + SUBRANGE_FIRST_ENTRY;
    for (int i = 0; i < NUM_RANGES; ++i) {
        for (int j = i + 1; j < NUM_RANGES; ++j) {
            // The middle eight entries of each range are mixed; the two darkest stay out.
            const tagRGBQUAD* a = entries + RANGE_FIRST_ENTRY + i * RANGE_SIZE + 2;
            const tagRGBQUAD* b = entries + RANGE_FIRST_ENTRY + j * RANGE_SIZE + 2;
            for (int m = 0; m < SUBRANGE_SIZE; ++m, ++sub) {
                // The sum is formed as an int, so two bright channels cannot wrap. The half is
                // rounded down: 200 and 101 give 150. The fourth byte of the mixed entry is left
                // alone.
                sub->rgbBlue = static_cast<uint8_t>((a[m].rgbBlue + b[m].rgbBlue) >> 1);
                sub->rgbGreen = static_cast<uint8_t>((a[m].rgbGreen + b[m].rgbGreen) >> 1);
                sub->rgbRed = static_cast<uint8_t>((a[m].rgbRed + b[m].rgbRed) >> 1);
            }
        }
    }
}

void CVidPalette::CalculateSubRanges() {
    // The static overload checks nothing, so a short or absent palette has to be stopped here.
    if (m_pPalette == nullptr || m_nEntries < 256) return;
    CalculateSubRanges(m_pPalette);
    m_bSubRangesValid = 1;
}

void CVidPalette::SetAUCounter() {
    // Scaling limits the phase to 32766. A draw of 0 or 1 yields 0, which still counts as not
    // chosen, so the next call draws again.
    if (m_nPhaseOffset == 0) m_nPhaseOffset = static_cast<int64_t>(std::rand() & 0x7FFF) * 0x7FFF >> 15;
    // Computed afresh instead of incremented, so several realisations within one logic update see
    // the same pulse step.
    m_nPulseCounter = m_nPhaseOffset + (g_pQuorin != nullptr ? g_pQuorin->m_nFrameCount : 0);
}

int CVidPalette::GetReservedEntries(uint32_t flags) const {
    const auto value = [this](int i) {
        if (m_pPalette == nullptr || i >= m_nEntries) return 0xFFFFFFFFu; // matches no rule
        const tagRGBQUAD& q = m_pPalette[i];
        return q.rgbBlue | (q.rgbGreen << 8) | (q.rgbRed << 16) | (static_cast<uint32_t>(q.rgbReserved) << 24);
    };
    if (flags & BLT_TILE_PALETTE) {
        // The comparison covers the fourth byte as well. A tile palette without the exact key
        // reserves nothing, so its entry 0 is affected like the others. The tile flag is tested
        // before the bitmap flag and wins if both are set.
        return value(CLEAR_ENTRY) == CLEAR_RGBQUAD ? RESOURCE_TILE_RESERVED_ENTRIES : 0;
    }
    if (flags & BLT_BMP_PALETTE) return RESOURCE_BMP_RESERVED_ENTRIES;
    // Entry 1 is reserved only if all four of its bytes are zero; otherwise it is treated as an
    // ordinary colour.
    return value(SHADOW_ENTRY) == SHADOW_RGBQUAD ? RESOURCE_STD_RESERVED_ENTRIES
                                                 : RESOURCE_STDNOSHADOW_RESERVED_ENTRIES;
}

int32_t CVidPalette::PulseStep(int64_t t, uint32_t period) {
    if (period <= 1) return static_cast<int32_t>(period);
    const int64_t cycle = 2 * static_cast<int64_t>(period);
    // The remainder of a negative counter is negative, so the cycle is added and the remainder
    // taken again. With period 3, t = -1 becomes 5 and gives step 1, while t = 0 to 6 gives 0, 1,
    // 2, 3, 2, 1, 0.
    const int64_t d = ((t % cycle) + cycle) % cycle;
    return static_cast<int32_t>(d <= period ? d : cycle - d);
}

bool CVidPalette::GetTint(uint64_t colour[3], const CVIDIMG_PALETTEAFFECT* affects, int32_t& shift, uint64_t& max,
                          uint32_t flags, const CVidColorState& state) {
    const uint32_t image = affects != nullptr ? affects->rgbTintColor : 0x00FFFFFF;
    const bool tint = (flags & BLT_TINT) != 0, global = (flags & BLT_GLOBAL_TINT) != 0;
    for (int c = 0; c < 3; ++c) {
        if (tint && global) {
            colour[c] = Channel(image, c) * Channel(state.globalTint, c);
        } else if (tint) {
            colour[c] = Channel(image, c);
        } else if (global) {
            colour[c] = Channel(state.globalTint, c);
        } else {
            // With shift 0 this is the identity, so GetResourceFactors can multiply a slot tint
            // straight into it.
            colour[c] = 1;
        }
    }
    if (tint && global) {
        // Two 8-bit factors are multiplied, so the shift doubles and the neutral value is 255 *
        // 255. Dividing by 65536 rounds down a little: channel 255 under two white tints comes out
        // as 253.
        shift = 16;
        max = 65025;
    } else if (tint || global) {
        shift = 8;
        max = 255;
    } else {
        shift = 0;
        max = 1;
    }
    return tint || global;
}

// Stores the inverse of the add colour, because Apply scales the distance to white. An add channel
// of 55 gives factor 200, which turns 100 into 255 - (155 * 200 >> 8) = 134. The result can
// approach 255 but not pass it.
bool CVidPalette::GetAdd(uint64_t colour[3], const CVIDIMG_PALETTEAFFECT* affects, int32_t& shift, uint32_t flags) {
    const bool add = (flags & BLT_ADD) != 0;
    const uint32_t image = affects != nullptr ? affects->rgbAddColor : 0;
    for (int c = 0; c < 3; ++c)
        colour[c] = add ? 255 - Channel(image, c) : 1;
    shift = add ? 8 : 0;
    return add;
}

bool CVidPalette::GetLight(uint64_t colour[3], const CVIDIMG_PALETTEAFFECT* affects, uint32_t flags,
                           const CVidColorState& state) {
    const uint32_t image = affects != nullptr ? affects->rgbLightColor : 0x080808;
    const uint32_t g = state.brightness;
    for (int c = 0; c < 3; ++c) {
        if (flags & BLT_LIGHT) {
            colour[c] = Channel(image, c) + 8 + g;
        } else {
            // Brightness is counted in eighths on top of the neutral 8: a correction of 2 gives
            // factor 10, which lifts 100 to 125.
            colour[c] = g != 0 ? g + 8 : 8;
        }
    }
    return (flags & BLT_LIGHT) != 0 || g != 0;
}

CVidPaletteFactors CVidPalette::GetResourceFactors(uint32_t flags, const CVIDIMG_PALETTEAFFECT* affects, int64_t t,
                                                   const CVidColorState& state) {
    CVidPaletteFactors f;
    f.tintOn = GetTint(f.tint, affects, f.tintShift, f.tintMax, flags, state);
    f.addOn = GetAdd(f.add, affects, f.addShift, flags);
    f.lightOn = GetLight(f.light, affects, flags, state);
    // Everything below reads the affects, so without them the global factors are final.
    if (affects == nullptr) return f;

    // A slot affect is switched on by its pointer alone; BLT_TINT is not consulted here.
    if (const uint32_t* tint = affects->pRangeTints[0]) {
        const uint32_t period = affects->nRangeTintPeriods[0];
        const int64_t e = PulseStep(t, period);
        for (int c = 0; c < 3; ++c) {
            const uint64_t channel = Channel(*tint, c);
            // The tint swings between neutral 255 at step 0 and its own channel at full strength:
            // channel 55 with period 4 at step 2 gives 255 - 200 * 2 / 4 = 155. The test for
            // periods up to 1 also avoids dividing by zero.
            f.tint[c] *= period <= 1 ? channel : 255 - (255 - channel) * e / period;
        }
        // Shift and neutral value must grow together with the factor, since the suppression below
        // pulls the tint toward tintMax.
        f.tintShift += 8;
        f.tintMax *= 255;
        f.tintOn = true;
    }
    int64_t addStrength = 0, addPeriod = 0;
    if (const uint32_t* add = affects->pRangeAdds[0]) {
        addPeriod = affects->nRangeAddPeriods[0];
        addStrength = PulseStep(t, static_cast<uint32_t>(addPeriod));
        for (int c = 0; c < 3; ++c) {
            const uint64_t channel = Channel(*add, c);
            // The strength scales the add colour before it is inverted: channel 200 at step 1 of 4
            // gives 255 - 50 = 205.
            f.add[c] *= addPeriod <= 1 ? 255 - channel : 255 - channel * addStrength / addPeriod;
        }
        f.addShift += 8;
        f.addOn = true;
    }
    int64_t lightStrength = 0, lightPeriod = 0;
    if (const uint32_t* light = affects->pRangeLights[0]) {
        lightPeriod = affects->nRangeLightPeriods[0];
        lightStrength = PulseStep(t, static_cast<uint32_t>(lightPeriod));
        for (int c = 0; c < 3; ++c) {
            const uint64_t channel = Channel(*light, c);
            // Lights are summed, not multiplied: channel 8 at step 2 of 4 adds 4, raising a
            // neutral 8 to 12, one and a half times as bright. No shift changes, as the factor
            // stays in eighths.
            f.light[c] += lightPeriod <= 1 ? channel : channel * lightStrength / lightPeriod;
        }
        f.lightOn = true;
    }
    // A strength is never above 0 with a period of 0, so the division below is safe.
    if ((affects->suppressTints & m_SuppressTintMasks[0]) && (addStrength != 0 || lightStrength != 0)) {
        // The larger step decides, and a tie goes to the add. Strength and period must come from
        // the same affect, so that s / p stays within 0 to 1.
        const bool byLight = addStrength < lightStrength;
        const int64_t s = byLight ? lightStrength : addStrength, p = byLight ? lightPeriod : addPeriod;
        // Moves the tint by s / p of its distance to neutral: 55 with a neutral 255 at step 2 of 4
        // becomes 155, and full strength reaches 255. The tint never exceeds tintMax, so the
        // unsigned difference cannot wrap.
        for (int c = 0; c < 3; ++c)
            f.tint[c] += (f.tintMax - f.tint[c]) * s / p;
    }
    // Comes last so that it acts on the combined tint, after any suppression. The largest factor
    // is 255 * 255 * 255 = 16581375, which fits the int passed to the hook.
    if (state.fading && state.mode != nullptr) {
        for (int c = 0; c < 3; ++c)
            f.tint[c] = static_cast<uint64_t>(state.mode->ApplyFadeAmount(static_cast<int>(f.tint[c])));
    }
    return f;
}
