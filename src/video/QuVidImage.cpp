// The image base and the frame decoder. The decoder runs for every version-1 frame drawn
// in every frame of the game, so it keeps one loop per case (plain, coded and wholly
// visible, coded and clipped, alpha mask) instead of testing the case per pixel.
#include "video/QuVidImage.h"

#include <algorithm>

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

// Walks the run-length stream of a frame that is not wholly visible, or of an alpha mask:
// every pixel is visited, visible ones are treated.
class CCodedWalk {
  public:
    CCodedWalk(const CVidFrameData& frame, const CVisiblePart& part) : m_frame(frame), m_part(part) {}

    // Calls literal(pixel, index) for each visible pixel that is not in a run and
    // run(first, count) for each visible stretch of a run (or of the pixels missing at the
    // end of damaged data, passed to missing(first, count)).
    template <class LITERAL, class RUN, class MISSING> void Walk(LITERAL literal, RUN run, MISSING missing) {
        const uint8_t* data = m_frame.data;
        const size_t size = m_frame.data != nullptr ? m_frame.size : 0;
        const uint8_t key = m_frame.compressedIndex;
        const int64_t width = m_frame.width;
        size_t pos = 0;
        while (m_row < m_part.bottom) {
            if (pos >= size) break;
            const uint8_t index = data[pos++];
            if (index != key) {
                if (m_row >= m_part.top && m_column >= m_part.left && m_column < m_part.right)
                    literal(m_part.At(m_column, m_row), index);
                if (++m_column == width) {
                    m_column = 0;
                    ++m_row;
                }
                continue;
            }
            if (pos >= size) break; // a run without its count byte
            Stretch(int64_t{data[pos++]} + 1, run);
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

// The coded frame when it is wholly visible. Without CLEAR runs are skipped as a whole and
// every other pixel is written with its colour in `colours`, whatever that is; with CLEAR
// runs and the pixels that the data does not reach are written as 0 and `colours` maps the
// colour key to 0.
template <bool CLEAR>
void DecodeCodedWhole(const CVidFrameData& frame, const CVisiblePart& part, const uint32_t* colours) {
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
            const int64_t limit = std::min<int64_t>(width - column, static_cast<int64_t>(size - pos));
            const uint8_t* in = data + pos;
            uint32_t* out = row + column;
            int64_t n = 0;
            while (n < limit && in[n] != key) {
                out[n] = colours[in[n]];
                ++n;
            }
            pos += static_cast<size_t>(n);
            column += n;
        } else {
            if (pos + 1 >= size) break; // a run without its count byte
            int64_t count = int64_t{data[pos + 1]} + 1;
            pos += 2;
            // A run may continue over row ends.
            while (count > 0) {
                const int64_t piece = std::min(count, width - column);
                if constexpr (CLEAR) std::fill_n(row + column, piece, 0u);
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
            std::fill_n(row + column, width - column, 0u);
            if (++rowIndex == height) break;
            column = 0;
            row += part.rowPixels;
        }
    }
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
        CCodedWalk(frame, part).Walk([](uint32_t*, uint8_t) {}, scale, [](uint32_t*, int64_t) {});
    } else if (whole && !clear) {
        DecodeCodedWhole<false>(frame, part, palette);
    } else if (whole) {
        // Render's usual case: the colour key and the runs are written as 0.
        uint32_t colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = palette[i] == COLOR_KEY ? 0 : palette[i];
        DecodeCodedWhole<true>(frame, part, colours);
    } else {
        const auto literal = [palette, clear](uint32_t* out, uint8_t index) {
            const uint32_t v = palette[index];
            if (v == COLOR_KEY) {
                if (clear) *out = 0;
            } else if (v != 0 || clear) {
                *out = v;
            }
        };
        const auto transparent = [clear](uint32_t* out, int64_t count) {
            if (clear) std::fill_n(out, count, 0u);
        };
        CCodedWalk(frame, part).Walk(literal, transparent, transparent);
    }

    if (border) CopyBorder(dest, part.x + part.left, part.y + part.top, part.right - part.left, part.bottom - part.top);
}
