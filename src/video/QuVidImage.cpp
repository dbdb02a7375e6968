// The image base and the frame decoder. The decoder runs for every version-1 frame drawn
// in every frame of the game, so it keeps one loop per case (plain, coded and wholly
// visible, coded and clipped, alpha mask) instead of testing the case per pixel.
#include "video/QuVidImage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// The wide decoder is compiled for processors with 512-bit byte permutes and chosen at run
// time, so the shipped build still runs on any x86-64 processor.
#define QU_WIDE_DECODE 1
#define QU_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#endif

#include "video/draw.h"

uint32_t CVidImage::rgbTempPal[256];

namespace {

constexpr uint32_t COLOR_KEY = CVidPalette::CLEAR_RGBQUAD; // pure green without alpha

// The visible part of a frame in frame coordinates, and where frame pixel (0, 0) lands.
struct CVisiblePart {
    int64_t left, top, right, bottom;
    int64_t x, y; // destination of frame pixel (0, 0)
    int64_t rowPixels;
    uint32_t* pixels;

    uint32_t* At(int64_t column, int64_t row) const { return pixels + (y + row) * rowPixels + x + column; }
};

uint32_t ScaleAlpha(uint32_t pixel, uint32_t index) {
    return (pixel & 0x00FFFFFFu) | (((pixel >> 24) * index) >> 8) << 24;
}

// The destination's usable width: its width cut to the pitch.
int64_t UsableWidth(const CVidSurface& dest) {
    if (dest.pixels == nullptr || dest.pitch < 4 || dest.width <= 0 || dest.height <= 0) return 0;
    return std::min<int64_t>(dest.width, dest.pitch / 4);
}

uint32_t* Row(const CVidSurface& dest, int64_t row) { return dest.pixels + row * (dest.pitch / 4); }

// The number of literal pixels at in, up to the next run (a byte equal to key) or limit.
// The search looks at many bytes at a time; the stretch is then translated by a counted
// loop (a loop that stops at the key cannot be unrolled or vectorised).
int64_t LiteralStretch(const uint8_t* in, int64_t limit, uint8_t key) {
#if defined(__SSE2__)
    // A stretch is a figure's row at most: sixteen bytes at a time inline beat the call
    // and set-up of memchr there. Only whole blocks inside limit are read.
    const __m128i keys = _mm_set1_epi8(static_cast<char>(key));
    int64_t i = 0;
    for (; i + 16 <= limit; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(block, keys));
        if (found != 0) return i + std::countr_zero(static_cast<unsigned>(found));
    }
    for (; i < limit; ++i) {
        if (in[i] == key) return i;
    }
    return limit;
#else
    const void* found = std::memchr(in, key, static_cast<size_t>(limit));
    return found != nullptr ? static_cast<const uint8_t*>(found) - in : limit;
#endif
}

// The colours of count indices. With CLEAR every pixel a frame covers is stored, runs
// included, and wide stores win: the plain loop, which the compiler vectorises. Without
// it only the literal pixels are stored, and there eight indices read as one word with
// their colours stored two at a time from general registers beat the vectorised loop,
// whose packing of looked-up colours into vector registers then costs more than it saves
// (both measured with bench_palette).
template <bool CLEAR> void Translate(uint32_t* out, const uint8_t* in, int64_t count, const uint32_t* colours) {
    int64_t i = 0;
    if constexpr (!CLEAR) {
        for (; i + 8 <= count; i += 8) {
            uint64_t eight;
            std::memcpy(&eight, in + i, sizeof eight);
            for (int k = 0; k < 8; k += 2) {
                const uint64_t pair =
                    colours[(eight >> (8 * k)) & 0xFF] | uint64_t{colours[(eight >> (8 * k + 8)) & 0xFF]} << 32;
                std::memcpy(out + i + k, &pair, sizeof pair);
            }
        }
    }
    for (; i < count; ++i)
        out[i] = colours[in[i]];
}

// Transparent runs inside a figure are mostly a few pixels: stores of fixed size (which
// may overlap, never pass the run's end) cost less than starting a memset for those.
void WriteTransparent(uint32_t* out, int64_t count) {
    static constexpr uint32_t ZEROS[8] = {};
    if (count >= 8 && count <= 16) {
        std::memcpy(out, ZEROS, sizeof ZEROS);
        std::memcpy(out + count - 8, ZEROS, sizeof ZEROS);
    } else if (count >= 4 && count < 8) {
        std::memcpy(out, ZEROS, sizeof ZEROS / 2);
        std::memcpy(out + count - 4, ZEROS, sizeof ZEROS / 2);
    } else if (count > 16 && count <= 64) {
        // The surround of a figure: still too short for a memset call to pay.
        for (int64_t i = 0; i < count - 8; i += 8)
            std::memcpy(out + i, ZEROS, sizeof ZEROS);
        std::memcpy(out + count - 8, ZEROS, sizeof ZEROS);
    } else if (count > 64) {
        std::memset(out, 0, static_cast<size_t>(count) * sizeof(uint32_t));
    } else {
        if (count > 0) out[0] = 0;
        if (count > 1) out[1] = 0;
        if (count > 2) out[2] = 0;
    }
}

// Walks the run-length stream of a frame that is not wholly visible, or of an alpha mask:
// every pixel is visited, visible ones are treated.
class CCodedWalk {
  public:
    CCodedWalk(const CVidFrameData& frame, const CVisiblePart& part) : m_frame(frame), m_part(part) {}

    // Calls literals(out, indices, count) for each visible stretch of pixels that are not
    // in a run and run(first, count) for each visible stretch of a run (or of the pixels
    // missing at the end of damaged data, passed to missing(first, count)).
    template <class LITERALS, class RUN, class MISSING> void Walk(LITERALS literals, RUN run, MISSING missing) {
        const uint8_t* data = m_frame.data;
        const size_t size = m_frame.data != nullptr ? m_frame.size : 0;
        const uint8_t key = m_frame.compressedIndex;
        const int64_t width = m_frame.width;
        size_t pos = 0;
        while (m_row < m_part.bottom) {
            if (pos >= size) break;
            if (data[pos] != key) {
                const int64_t count = LiteralStretch(
                    data + pos, std::min<int64_t>(width - m_column, static_cast<int64_t>(size - pos)), key);
                if (m_row >= m_part.top) {
                    const int64_t from = std::max(m_column, m_part.left);
                    const int64_t to = std::min(m_column + count, m_part.right);
                    if (from < to) literals(m_part.At(from, m_row), data + pos + (from - m_column), to - from);
                }
                pos += static_cast<size_t>(count);
                m_column += count;
                if (m_column == width) {
                    m_column = 0;
                    ++m_row;
                }
                continue;
            }
            if (pos + 1 >= size) break; // a run without its count byte
            Stretch(int64_t{data[pos + 1]} + 1, run);
            pos += 2;
        }
        // Whatever the data did not reach.
        Stretch(width * m_part.bottom, missing);
    }

  private:
    // count pixels from the current position, cut into visible row pieces.
    template <class RUN> void Stretch(int64_t count, RUN run) {
        const int64_t width = m_frame.width;
        while (count > 0 && m_row < m_part.bottom) {
            const int64_t piece = std::min(count, width - m_column);
            if (m_row >= m_part.top) {
                const int64_t from = std::max(m_column, m_part.left), to = std::min(m_column + piece, m_part.right);
                if (from < to) run(m_part.At(from, m_row), to - from);
            }
            count -= piece;
            m_column += piece;
            if (m_column == width) {
                m_column = 0;
                ++m_row;
            }
        }
    }

    const CVidFrameData& m_frame;
    const CVisiblePart& m_part;
    int64_t m_row = 0, m_column = 0;
};

// The literal pixels and transparent runs of a wholly visible frame, one stretch at a time,
// on any processor: the stretch's end is found first, then it is translated by a counted
// loop.
template <bool CLEAR> struct CPlainStretches {
    const uint32_t* colours;

    // Writes the colours of the literal pixels at in, up to the next run or limit (at least
    // one), and returns how many it wrote.
    int64_t Literals(uint32_t* out, const uint8_t* in, int64_t limit, uint8_t key) const {
        const int64_t count = LiteralStretch(in, limit, key);
        Translate<CLEAR>(out, in, count, colours);
        return count;
    }
    void Transparent(uint32_t* out, int64_t count) const { WriteTransparent(out, count); }
};

// The coded frame when it is wholly visible. Without CLEAR runs are skipped as a whole and
// every other pixel is written with its colour in the stretches' colours, whatever that is;
// with CLEAR runs and the pixels that the data does not reach are written as 0 and the
// colours map the colour key to 0. Inlined into each caller so that the stretch writer's
// code, wide or plain, is compiled into the loop.
template <bool CLEAR, class STRETCHES>
[[gnu::always_inline]] inline void DecodeCodedWholeWith(const CVidFrameData& frame, const CVisiblePart& part,
                                                        const STRETCHES& stretches) {
    const uint8_t* data = frame.data;
    const size_t size = frame.data != nullptr ? frame.size : 0;
    const uint8_t key = frame.compressedIndex;
    const int64_t width = frame.width, height = frame.height;
    uint32_t* row = part.At(0, 0);
    int64_t column = 0, rowIndex = 0;
    size_t pos = 0;
    while (pos < size) {
        if (data[pos] != key) {
            // A stretch of single pixels, up to the next run, the row's end or the data's end.
            const int64_t count = stretches.Literals(
                row + column, data + pos, std::min<int64_t>(width - column, static_cast<int64_t>(size - pos)), key);
            pos += static_cast<size_t>(count);
            column += count;
        } else {
            if (pos + 1 >= size) break; // a run without its count byte
            int64_t count = int64_t{data[pos + 1]} + 1;
            pos += 2;
            // A run may continue over row ends.
            while (count > 0) {
                const int64_t piece = std::min(count, width - column);
                if constexpr (CLEAR) stretches.Transparent(row + column, piece);
                count -= piece;
                column += piece;
                if (column == width) {
                    column = 0;
                    if (++rowIndex == height) return;
                    row += part.rowPixels;
                }
            }
            continue;
        }
        if (column == width) {
            column = 0;
            if (++rowIndex == height) return;
            row += part.rowPixels;
        }
    }
    if constexpr (CLEAR) {
        // Damaged data: the pixels it does not reach are transparent.
        while (true) {
            stretches.Transparent(row + column, width - column);
            if (++rowIndex == height) break;
            column = 0;
            row += part.rowPixels;
        }
    }
}

template <bool CLEAR>
void DecodeCodedWhole(const CVidFrameData& frame, const CVisiblePart& part, const uint32_t* colours) {
    DecodeCodedWholeWith<CLEAR>(frame, part, CPlainStretches<CLEAR>{colours});
}

#if defined(QU_WIDE_DECODE)
// Translation 64 pixels at a time. The 256 colours are held as four tables of 256 bytes
// (byte 0 of every colour, byte 1, ...), each in four 64-byte registers; a byte permute
// over two registers looks up 128 entries, so each table costs two permutes and a blend
// on the index's top bit. Interleaving the four looked-up bytes back into colours works
// inside 128-bit lanes, so the indices are first put into the order that makes the
// interleaved colours come out in pixel order. Masked loads and stores keep every access
// inside the stretch: the bytes and pixels past it are neither read nor written.
struct CWideStretches {
    __m512i tables[4][4]; // [byte of the colour][entries 64q .. 64q + 63]
    __m512i order;        // byte 16j + 4m + k of the ordered indices is index 16m + 4j + k

    QU_WIDE_TARGET explicit CWideStretches(const uint32_t* colours) {
        // The zero-masked forms with every lane selected: the unmasked intrinsics of some
        // compilers' headers warn of an uninitialised value.
        constexpr __mmask16 ALL16 = 0xFFFF;
        alignas(64) uint8_t bytes[4][256];
        for (int i = 0; i < 256; i += 16) {
            const __m512i sixteen = _mm512_loadu_si512(colours + i);
            for (int b = 0; b < 4; ++b)
                _mm_store_si128(reinterpret_cast<__m128i*>(bytes[b] + i),
                                _mm512_maskz_cvtepi32_epi8(ALL16, _mm512_maskz_srli_epi32(ALL16, sixteen, 8 * b)));
        }
        for (int b = 0; b < 4; ++b)
            for (int q = 0; q < 4; ++q)
                tables[b][q] = _mm512_load_si512(bytes[b] + 64 * q);
        alignas(64) uint8_t indices[64];
        for (int j = 0; j < 4; ++j)
            for (int m = 0; m < 4; ++m)
                for (int k = 0; k < 4; ++k)
                    indices[16 * j + 4 * m + k] = static_cast<uint8_t>(16 * m + 4 * j + k);
        order = _mm512_load_si512(indices);
    }

    QU_WIDE_TARGET static __m512i LookUp(const __m512i (&table)[4], __m512i indices, __mmask64 upper) {
        const __m512i lower = _mm512_permutex2var_epi8(table[0], indices, table[1]);
        const __m512i higher = _mm512_permutex2var_epi8(table[2], indices, table[3]);
        return _mm512_mask_blend_epi8(upper, lower, higher);
    }

    // Writes the colours of the pixels marked in `write` (a prefix of the 64 at out).
    QU_WIDE_TARGET void Translate64(uint32_t* out, __m512i block, uint64_t write) const {
        const __m512i indices = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, order, block);
        const __mmask64 upper = _mm512_movepi8_mask(indices);
        const __m512i byte0 = LookUp(tables[0], indices, upper), byte1 = LookUp(tables[1], indices, upper);
        const __m512i byte2 = LookUp(tables[2], indices, upper), byte3 = LookUp(tables[3], indices, upper);
        const __m512i low01 = _mm512_unpacklo_epi8(byte0, byte1), high01 = _mm512_unpackhi_epi8(byte0, byte1);
        const __m512i low23 = _mm512_unpacklo_epi8(byte2, byte3), high23 = _mm512_unpackhi_epi8(byte2, byte3);
        _mm512_mask_storeu_epi32(out, static_cast<__mmask16>(write), _mm512_unpacklo_epi16(low01, low23));
        _mm512_mask_storeu_epi32(out + 16, static_cast<__mmask16>(write >> 16), _mm512_unpackhi_epi16(low01, low23));
        _mm512_mask_storeu_epi32(out + 32, static_cast<__mmask16>(write >> 32), _mm512_unpacklo_epi16(high01, high23));
        _mm512_mask_storeu_epi32(out + 48, static_cast<__mmask16>(write >> 48), _mm512_unpackhi_epi16(high01, high23));
    }

    static uint64_t FirstBits(int64_t count) { return count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1; }

    // The run key is searched for in the same 64 bytes that are translated: one load each.
    QU_WIDE_TARGET int64_t Literals(uint32_t* out, const uint8_t* in, int64_t limit, uint8_t key) const {
        const __m512i keys = _mm512_set1_epi8(static_cast<char>(key));
        for (int64_t i = 0;; i += 64) {
            const uint64_t inside = FirstBits(limit - i);
            const __m512i block = _mm512_maskz_loadu_epi8(inside, in + i);
            const uint64_t stop = _mm512_mask_cmpeq_epi8_mask(inside, block, keys) | ~inside;
            const int64_t literal = stop == 0 ? 64 : std::countr_zero(stop);
            Translate64(out + i, block, FirstBits(literal));
            if (literal < 64) return i + literal;
        }
    }

    // Every store is masked: a plain loop of whole stores would be turned into a call of
    // memset, which costs saving and restoring the tables around it.
    QU_WIDE_TARGET void Transparent(uint32_t* out, int64_t count) const {
        const __m512i zeros = _mm512_setzero_si512();
        for (int64_t i = 0; i < count; i += 16)
            _mm512_mask_storeu_epi32(out + i, static_cast<__mmask16>(FirstBits(count - i)), zeros);
    }
};

template <bool CLEAR>
QU_WIDE_TARGET void DecodeCodedWholeWide(const CVidFrameData& frame, const CVisiblePart& part,
                                         const uint32_t* colours) {
    DecodeCodedWholeWith<CLEAR>(frame, part, CWideStretches(colours));
}

bool WideDecodeSupported() {
    // Asked during static initialisation: the feature table may not be filled in yet.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}
bool s_wideDecode = WideDecodeSupported();
#else
bool WideDecodeSupported() { return false; }
bool s_wideDecode = false;
#endif

// The wholly visible coded frame through the wide decoder where it is in use.
template <bool CLEAR> void DecodeCoded(const CVidFrameData& frame, const CVisiblePart& part, const uint32_t* colours) {
#if defined(QU_WIDE_DECODE)
    if (s_wideDecode) return DecodeCodedWholeWide<CLEAR>(frame, part, colours);
#endif
    DecodeCodedWhole<CLEAR>(frame, part, colours);
}

void DecodePlain(const CVidFrameData& frame, const CVisiblePart& part, bool clear) {
    const uint32_t* palette = CVidImage::rgbTempPal;
    const size_t size = frame.data != nullptr ? frame.size : 0;
    const uint8_t key = frame.compressedIndex;
    for (int64_t r = part.top; r < part.bottom; ++r) {
        const uint64_t rowStart = static_cast<uint64_t>(r) * static_cast<uint64_t>(frame.width);
        // Pixels past the end of the data are transparent.
        const int64_t available =
            rowStart >= size ? part.left : std::min<int64_t>(part.right, static_cast<int64_t>(size - rowStart));
        uint32_t* out = part.At(0, r);
        for (int64_t c = part.left; c < part.right; ++c) {
            const bool present = c < available;
            const uint8_t index = present ? frame.data[rowStart + c] : key;
            const uint32_t v = palette[index];
            if (index == key || v == COLOR_KEY) {
                if (clear) out[c] = 0;
            } else if (v != 0 || clear) {
                out[c] = v;
            }
        }
    }
}

void DecodePlainAlphaMask(const CVidFrameData& frame, const CVisiblePart& part) {
    const size_t size = frame.data != nullptr ? frame.size : 0;
    const uint8_t key = frame.compressedIndex;
    for (int64_t r = part.top; r < part.bottom; ++r) {
        const uint64_t rowStart = static_cast<uint64_t>(r) * static_cast<uint64_t>(frame.width);
        uint32_t* out = part.At(0, r);
        for (int64_t c = part.left; c < part.right; ++c) {
            if (rowStart + c >= size) break; // no data: the mask says nothing here
            if (frame.data[rowStart + c] == key) {
                out[c] = ScaleAlpha(out[c], key);
            } else {
                out[c] &= 0x00FFFFFFu;
            }
        }
    }
}

// The one-pixel border around the written rectangle (x, y, width, height): edges first,
// then the corners; border pixels outside the destination are skipped.
void CopyBorder(const CVidSurface& dest, int64_t x, int64_t y, int64_t width, int64_t height) {
    const int64_t usable = UsableWidth(dest);
    const int64_t left = x - 1, right = x + width, top = y - 1, bottom = y + height;
    if (top >= 0) std::copy_n(Row(dest, y) + x, width, Row(dest, top) + x);
    if (bottom < dest.height) std::copy_n(Row(dest, bottom - 1) + x, width, Row(dest, bottom) + x);
    for (int64_t row = std::max<int64_t>(top, 0); row <= std::min<int64_t>(bottom, dest.height - 1); ++row) {
        uint32_t* line = Row(dest, row);
        if (left >= 0) line[left] = line[x];
        if (right < usable) line[right] = line[right - 1];
    }
}

} // namespace

void CVidImage::AddToAddColor(int16_t red, int16_t green, int16_t blue) {
    const int16_t amounts[3] = {red, green, blue};
    uint32_t colour = m_sPaletteAffects.rgbAddColor & 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
        int32_t sum = static_cast<int32_t>((m_sPaletteAffects.rgbAddColor >> (8 * c)) & 0xFF) + amounts[c];
        sum = amounts[c] < 0 ? std::max(sum, -255) : std::min(sum, 255);
        colour |= (static_cast<uint32_t>(sum) & 0xFF) << (8 * c);
    }
    m_sPaletteAffects.rgbAddColor = colour;
}

void CVidImage::SetLight(uint16_t red, uint16_t green, uint16_t blue) {
    m_sPaletteAffects.rgbLightColor = (red & 0xFFu) + (green & 0xFFu) * 256 + (blue & 0xFFu) * 65536;
}

void CVidImage::GetPolyColor(uint32_t, POLYCOLOR& out) const { out = POLYCOLOR{1.0f, 1.0f, 1.0f, 1.0f}; }

void CVidImage::SetPolyColor(uint32_t flags) const {
    if (!(flags & BLT_KEEP_COLOR)) DrawColor(0xFFFFFFFFu);
}

void CVidImage::Blt8To32(const CVidFrameData& frame, const CVidSurface& dest, const CPoint& point, const CRect& clip,
                         uint32_t flags, const CPoint& origin, bool alphaMask) {
    const int64_t width = frame.width, height = frame.height;
    const int64_t usable = UsableWidth(dest);
    if (width <= 0 || height <= 0 || usable <= 0) return;

    // All coordinate arithmetic is 64-bit: points and clips may be anywhere in 32 bits.
    const int64_t px = point.x, py = point.y, ox = origin.x, oy = origin.y;
    if (width < clip.left - px || height < clip.top - py || px >= clip.right || py >= clip.bottom) return;
    CVisiblePart part;
    part.left = std::max(ox, clip.left - px - ox);
    part.right = std::min(width - ox, clip.right - px - ox);
    part.top = std::max(oy, clip.top - py - oy);
    part.bottom = std::min(height - oy, clip.bottom - py - oy);
    // Only frame pixels are ever read, and only destination pixels written.
    const int64_t border = (flags & BLT_BORDER) ? 1 : 0;
    part.x = px + border;
    part.y = py + border;
    part.left = std::max({part.left, int64_t{0}, -part.x});
    part.top = std::max({part.top, int64_t{0}, -part.y});
    part.right = std::min({part.right, width, usable - part.x});
    part.bottom = std::min({part.bottom, height, int64_t{dest.height} - part.y});
    if (part.right <= part.left || part.bottom <= part.top) return;
    part.rowPixels = dest.pitch / 4;
    part.pixels = dest.pixels;

    const bool clear = (flags & BLT_WRITE_CLEAR) != 0;
    const uint32_t* palette = rgbTempPal;
    const uint8_t key = frame.compressedIndex;
    const bool whole = part.left == 0 && part.top == 0 && part.right >= width && part.bottom >= height;

    if (!frame.compressed) {
        if (alphaMask) {
            DecodePlainAlphaMask(frame, part);
        } else {
            DecodePlain(frame, part, clear);
        }
    } else if (alphaMask) {
        const auto scale = [key](uint32_t* out, int64_t count) {
            for (int64_t i = 0; i < count; ++i)
                out[i] = ScaleAlpha(out[i], key);
        };
        CCodedWalk(frame, part).Walk([](uint32_t*, const uint8_t*, int64_t) {}, scale, [](uint32_t*, int64_t) {});
    } else if (whole && !clear) {
        DecodeCoded<false>(frame, part, palette);
    } else if (whole) {
        // Render's usual case: the colour key and the runs are written as 0.
        uint32_t colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = palette[i] == COLOR_KEY ? 0 : palette[i];
        DecodeCoded<true>(frame, part, colours);
    } else {
        const auto literals = [palette, clear](uint32_t* out, const uint8_t* in, int64_t count) {
            for (int64_t i = 0; i < count; ++i) {
                const uint32_t v = palette[in[i]];
                if (v == COLOR_KEY) {
                    if (clear) out[i] = 0;
                } else if (v != 0 || clear) {
                    out[i] = v;
                }
            }
        };
        const auto transparent = [clear](uint32_t* out, int64_t count) {
            if (clear) WriteTransparent(out, count);
        };
        CCodedWalk(frame, part).Walk(literals, transparent, transparent);
    }

    if (border) CopyBorder(dest, part.x + part.left, part.y + part.top, part.right - part.left, part.bottom - part.top);
}

bool CVidImage::SetWideDecode(bool use) {
    s_wideDecode = use && WideDecodeSupported();
    return s_wideDecode;
}
