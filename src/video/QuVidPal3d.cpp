// The realisations: a palette and an image's colour affects become the 256 32-bit pixels
// that the decoders write. They run for every version-1 frame drawn, so every division
// happens once per affect and the per-entry work is products and shifts.
#include "video/QuVidPal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "video/QuVideo.h"

namespace {

uint32_t Channel(uint32_t colour, int channel) { return (colour >> (8 * channel)) & 0xFF; }

uint32_t EntryValue(const tagRGBQUAD& q) {
    return q.rgbBlue | (q.rgbGreen << 8) | (q.rgbRed << 16) | (static_cast<uint32_t>(q.rgbReserved) << 24);
}

// Grey and sepia come before every affect.
void ApplyTone(uint32_t rgb[3], uint32_t flags) {
    if (flags & BLT_GREY) {
        const uint32_t grey = (rgb[0] + rgb[1] + rgb[2]) >> 2;
        rgb[0] = rgb[1] = rgb[2] = grey;
    }
    if (flags & BLT_SEPIA) {
        const uint32_t f = (rgb[0] + rgb[1] + rgb[2]) >> 2;
        rgb[0] = std::min<uint32_t>(f + 21, 255);
        rgb[1] = std::min<uint32_t>(f, 255);
        rgb[2] = f - std::min<uint32_t>(f, 32);
    }
}

// The black of the shadow after the brightness correction, at the layout's positions.
uint32_t ShadowBlack(const CVidColorState& state) {
    const uint32_t black = state.mode != nullptr ? state.mode->ApplyBrightnessContrast(0) : 0;
    return state.Pack(Channel(black, 0), Channel(black, 1), Channel(black, 2));
}

uint32_t PackEntry(const CVidColorState& state, const tagRGBQUAD& q) {
    return state.Pack(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// The resource entries from..to-1 through tone and factors whose products fit in 32 bits
// (FitsInWords). One loop per combination of the active steps: the tests for them stay
// out of the loop, which then vectorises.
template <bool TONE, bool TINT, bool ADD, bool LIGHT>
void RealizeEntries(uint32_t* out, const tagRGBQUAD* palette, int from, int to, uint32_t flags,
                    const CVidPaletteFactors& f, const CVidColorState& state, uint32_t alphaBits) {
    // Locals, so that the stores to out cannot be taken to change them.
    uint32_t tint[3], add[3], light[3];
    for (int c = 0; c < 3; ++c) {
        tint[c] = static_cast<uint32_t>(f.tint[c]);
        add[c] = static_cast<uint32_t>(f.add[c]);
        light[c] = static_cast<uint32_t>(f.light[c]);
    }
    const uint32_t tintShift = static_cast<uint32_t>(f.tintShift), addShift = static_cast<uint32_t>(f.addShift);
    const uint32_t redShift = static_cast<uint32_t>(state.redShift),
                   greenShift = static_cast<uint32_t>(state.greenShift),
                   blueShift = static_cast<uint32_t>(state.blueShift);
    for (int i = from; i < to; ++i) {
        const tagRGBQUAD q = palette[i];
        uint32_t rgb[3] = {q.rgbRed, q.rgbGreen, q.rgbBlue};
        if constexpr (TONE) ApplyTone(rgb, flags);
        for (int c = 0; c < 3; ++c) {
            uint32_t v = rgb[c];
            if constexpr (TINT) v = v * tint[c] >> tintShift;
            if constexpr (ADD) v = 255 - ((255 - v) * add[c] >> addShift);
            if constexpr (LIGHT) {
                const uint32_t lit = v * light[c] >> 3;
                v = lit > 255 ? 255 : lit;
            }
            rgb[c] = v;
        }
        const uint32_t a = q.rgbReserved;
        out[i] = (rgb[0] << redShift | rgb[1] << greenShift | rgb[2] << blueShift) |
                 (a >= 1 && a <= 254 ? a << 24 : alphaBits);
    }
}

// Whether 32-bit products give the 64-bit results: every channel stays within 0..255
// after each step (a factor at most one at its shift) and no product passes 32 bits. The
// factors made from colours always do; others take the per-channel path.
bool FitsInWords(const CVidPaletteFactors& f) {
    constexpr uint64_t LIMIT = uint64_t{1} << 24;
    for (int c = 0; c < 3; ++c) {
        if (f.tintOn && (f.tintShift > 24 || f.tint[c] > (uint64_t{1} << f.tintShift))) return false;
        if (f.addOn && (f.addShift > 24 || f.add[c] > (uint64_t{1} << f.addShift))) return false;
        if (f.lightOn && f.light[c] >= LIMIT) return false;
    }
    return true;
}

using RealizeEntriesFunction = void (*)(uint32_t*, const tagRGBQUAD*, int, int, uint32_t, const CVidPaletteFactors&,
                                        const CVidColorState&, uint32_t);

template <size_t... STEPS> constexpr auto MakeRealizeEntriesTable(std::index_sequence<STEPS...>) {
    return std::array<RealizeEntriesFunction, sizeof...(STEPS)>{
        &RealizeEntries<(STEPS & 8) != 0, (STEPS & 4) != 0, (STEPS & 2) != 0, (STEPS & 1) != 0>...};
}

// Indexed by tone * 8 + tint * 4 + add * 2 + light.
constexpr auto REALIZE_ENTRIES = MakeRealizeEntriesTable(std::make_index_sequence<16>());

} // namespace

void CVidPalette::Realize(uint32_t* out, uint32_t flags, const CVIDIMG_PALETTEAFFECT* affects, uint32_t alpha, int) {
    if (m_nType == TYPE_RESOURCE) {
        RealizeResource3d(out, flags, affects, alpha);
    } else if (m_nType == TYPE_RANGE) {
        RealizeRange3d(out, flags, affects, alpha);
    }
}

void CVidPalette::RealizeResource3d(uint32_t* out, uint32_t flags, const CVIDIMG_PALETTEAFFECT* affects,
                                    uint32_t alpha) {
    SetAUCounter();
    if (out == nullptr || m_pPalette == nullptr || m_nEntries <= 0) return;
    alpha = std::min<uint32_t>(alpha, 255);
    const int count = std::min(m_nEntries, 256);
    const CVidColorState state = CVidColorState::Current();
    const int reserved = std::min(GetReservedEntries(flags), count);
    const uint32_t alphaBits = (flags & BLT_ALPHA) ? alpha << 24 : 0xFF000000u;
    const CVidPaletteFactors f = GetResourceFactors(flags, affects, m_nPulseCounter, state);

    for (int i = 0; i < reserved; ++i) {
        const bool shadow = i == SHADOW_ENTRY && reserved == RESOURCE_STD_RESERVED_ENTRIES;
        out[i] = (shadow ? ShadowBlack(state) : PackEntry(state, m_pPalette[i])) | 0xFF000000u;
    }
    const size_t steps =
        ((flags & (BLT_GREY | BLT_SEPIA)) ? 8 : 0) | (f.tintOn ? 4 : 0) | (f.addOn ? 2 : 0) | (f.lightOn ? 1 : 0);
    if (FitsInWords(f)) {
        REALIZE_ENTRIES[steps](out, m_pPalette, reserved, count, flags, f, state, alphaBits);
    } else {
        for (int i = reserved; i < count; ++i) {
            const tagRGBQUAD& q = m_pPalette[i];
            uint32_t rgb[3] = {q.rgbRed, q.rgbGreen, q.rgbBlue};
            ApplyTone(rgb, flags);
            const uint32_t a = q.rgbReserved;
            out[i] = state.Pack(f.Apply(rgb[0], 0), f.Apply(rgb[1], 1), f.Apply(rgb[2], 2)) |
                     (a >= 1 && a <= 254 ? a << 24 : alphaBits);
        }
    }
    if ((flags & BLT_TRANSPARENT) && EntryValue(m_pPalette[CLEAR_ENTRY]) == CLEAR_RGBQUAD) out[0] &= 0x00FFFFFFu;
    if ((flags & BLT_TRANSLUCENT_SHADOW) && count > SHADOW_ENTRY) {
        const uint32_t shadowAlpha = (flags & BLT_ALPHA) ? alpha * 128 / 255 : 0x7F;
        out[SHADOW_ENTRY] = (out[SHADOW_ENTRY] & 0x00FFFFFFu) | shadowAlpha << 24;
    }
}

void CVidPalette::RealizeRange3d(uint32_t* out, uint32_t flags, const CVIDIMG_PALETTEAFFECT* affects, uint32_t alpha) {
    if (out == nullptr || m_pPalette == nullptr || m_nEntries <= 0) return;
    alpha = std::min<uint32_t>(alpha, 255);
    RealizeRange(out, flags, affects, (flags & BLT_ALPHA) ? alpha << 24 : 0xFF000000u);
    // The shadow's share of the image alpha (128 of 255), whatever the flags.
    out[SHADOW_ENTRY] = (out[SHADOW_ENTRY] & 0x00FFFFFFu) | (alpha * 128 / 255) << 24;
}

void CVidPalette::RealizeRange(uint32_t* out, uint32_t flags, const CVIDIMG_PALETTEAFFECT* affects,
                               uint32_t alphaBits) {
    SetAUCounter();
    if (out == nullptr || m_pPalette == nullptr || m_nEntries <= 0) return;
    const int count = std::min(m_nEntries, 256);
    // The affected colours go into a copy, so that the palette keeps its own.
    tagRGBQUAD work[256] = {};
    std::memcpy(work, m_pPalette, sizeof(tagRGBQUAD) * count);

    const CVidColorState state = CVidColorState::Current();
    CVidPaletteFactors global;
    global.tintOn = GetTint(global.tint, affects, global.tintShift, global.tintMax, flags, state);
    global.addOn = GetAdd(global.add, affects, global.addShift, flags);
    global.lightOn = GetLight(global.light, affects, flags, state);

    out[CLEAR_ENTRY] = PackEntry(state, work[CLEAR_ENTRY]) | ((flags & BLT_TRANSPARENT) ? 0 : alphaBits);
    if (count > SHADOW_ENTRY) out[SHADOW_ENTRY] = ShadowBlack(state) | alphaBits;
    for (int i = 2; i < std::min(count, int{RANGE_FIRST_ENTRY}); ++i)
        out[i] = PackEntry(state, work[i]) | alphaBits;

    for (int r = 0; r < NUM_RANGES; ++r) {
        const int64_t t = m_nPulseCounter + (int64_t{1} << r);
        // The range's own affects: tint c * f >> 8, add 255 - ((255 - c) * f >> 8), light
        // min(255, c * f >> 3).
        const uint32_t* tint = affects != nullptr ? affects->pRangeTints[r] : nullptr;
        const uint32_t* add = affects != nullptr ? affects->pRangeAdds[r] : nullptr;
        const uint32_t* light = affects != nullptr ? affects->pRangeLights[r] : nullptr;
        uint64_t tintF[3] = {}, addF[3] = {}, lightF[3] = {};
        int64_t addStrength = 0, addPeriod = 0, lightStrength = 0, lightPeriod = 0;
        if (tint != nullptr) {
            const uint32_t period = affects->nRangeTintPeriods[r];
            const int64_t e = PulseStep(t, period);
            for (int c = 0; c < 3; ++c)
                tintF[c] = period <= 1 ? Channel(*tint, c) : 255 - (255 - Channel(*tint, c)) * e / period;
        }
        if (add != nullptr) {
            addPeriod = affects->nRangeAddPeriods[r];
            addStrength = PulseStep(t, static_cast<uint32_t>(addPeriod));
            for (int c = 0; c < 3; ++c)
                addF[c] = addPeriod <= 1 ? 255 - Channel(*add, c) : 255 - Channel(*add, c) * addStrength / addPeriod;
        }
        if (light != nullptr) {
            lightPeriod = affects->nRangeLightPeriods[r];
            lightStrength = PulseStep(t, static_cast<uint32_t>(lightPeriod));
            for (int c = 0; c < 3; ++c)
                lightF[c] =
                    lightPeriod <= 1 ? Channel(*light, c) : Channel(*light, c) * lightStrength / lightPeriod + 8;
        }
        CVidPaletteFactors rangeGlobal = global;
        if (affects != nullptr && (affects->suppressTints & m_SuppressTintMasks[r]) &&
            (addStrength != 0 || lightStrength != 0)) {
            const bool byLight = addStrength < lightStrength && lightPeriod != 0;
            const int64_t s = byLight ? lightStrength : addStrength, p = byLight ? lightPeriod : addPeriod;
            for (int c = 0; c < 3; ++c) {
                rangeGlobal.tint[c] += (rangeGlobal.tintMax - rangeGlobal.tint[c]) * s / p;
                if (state.fading && state.mode != nullptr)
                    rangeGlobal.tint[c] =
                        static_cast<uint64_t>(state.mode->ApplyFadeAmount(static_cast<int>(rangeGlobal.tint[c])));
            }
        }

        const int first = RANGE_FIRST_ENTRY + r * RANGE_SIZE;
        for (int i = first; i < std::min(first + int{RANGE_SIZE}, count); ++i) {
            tagRGBQUAD& q = work[i];
            uint32_t rgb[3] = {q.rgbRed, q.rgbGreen, q.rgbBlue};
            ApplyTone(rgb, flags);
            for (int c = 0; c < 3; ++c) {
                uint64_t v = rgb[c];
                if (tint != nullptr) v = v * tintF[c] >> 8;
                if (add != nullptr) v = 255 - ((255 - v) * addF[c] >> 8);
                if (light != nullptr) v = std::min<uint64_t>(255, v * lightF[c] >> 3);
                rgb[c] = rangeGlobal.Apply(static_cast<uint32_t>(v), c);
            }
            q.rgbRed = static_cast<uint8_t>(rgb[0]);
            q.rgbGreen = static_cast<uint8_t>(rgb[1]);
            q.rgbBlue = static_cast<uint8_t>(rgb[2]);
        }
    }

    // Sub-ranges mixed from unaffected ranges are only good while no global affect is on.
    if ((flags & BLT_AFFECT_BITS) != 0 || !m_bSubRangesValid) CalculateSubRanges(work);

    // Pure green without alpha is the decoders' colour key: a colour that comes out as
    // exactly that is moved off it by one step of green.
    const uint32_t key = 0xFFu << state.greenShift;
    for (int i = RANGE_FIRST_ENTRY; i < count; ++i) {
        const uint32_t v = PackEntry(state, work[i]) | alphaBits;
        out[i] = v == key ? 0xFEu << state.greenShift : v;
    }
}
