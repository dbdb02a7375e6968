// The layered figures' frame benchmarks: solid pictures of one palette index, and a view that
// decodes every frame it is handed into one SIZE x SIZE surface (the reference point at its
// middle) and tells whether each colour of the pictures landed there.
#pragma once

#include "area/vantorix.h"
#include "video/QuVidCell.h"

#include "ImageWriters.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace benchdecode {

constexpr int SIZE = 256;

// A picture of one w x h frame filled with palette index, shown in cycles cycles of eight
// facings; palette entry i holds colours[i].
inline std::vector<unsigned char> Picture(const std::vector<uint32_t>& colours, int cycles, uint8_t index, uint16_t w,
                                          uint16_t h, int16_t cx, int16_t cy) {
    CBamWriter bam;
    CBamFrame frame;
    frame.width = w;
    frame.height = h;
    frame.centerX = cx;
    frame.centerY = cy;
    frame.pixels = std::vector<uint8_t>(static_cast<size_t>(w) * h, index);
    const uint16_t at = bam.AddFrame(frame);
    for (int cycle = 0; cycle < cycles; ++cycle)
        bam.AddCycle(std::vector<uint16_t>(8, at));
    CPaletteColours palette(256, 0);
    for (size_t i = 0; i < colours.size(); ++i)
        palette[i] = colours[i];
    bam.SetPalette(palette);
    const CImageBytes bytes = bam.Build();
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

class CDecodingView : public CVantorix {
  public:
    // colours: the pictures' palette; every entry but the first (the clear colour) must land.
    explicit CDecodingView(std::vector<uint32_t> colours) : m_colours(std::move(colours)) {}
    bool FXPrep(CRect&, uint32_t, const CPoint&, const CPoint&) override { return true; }
    bool FXLock(CRect&, uint32_t) override { return true; }
    int FXRender(CVidCell* cell, int, int, uint32_t, int) override { return Decode(cell); }
    int FXRenderClippingPolys(int, int, int, const CPoint&, const CRect&, uint8_t, uint32_t) override { return 1; }
    bool FXUnlock(uint32_t, const CRect*, const CPoint&) override { return true; }
    bool FXBltFromClipped(CRect&, int, int, int, int, uint32_t, CRect) override { return true; }
    int Decode(CVidCell* cell) {
        if (cell == nullptr || !cell->GetFrame()) return 0;
        cell->RealizePalette(0);
        return cell->Render(m_pixels.data(), SIZE * 4, SIZE / 2, SIZE / 2, CRect(0, 0, SIZE, SIZE), 0, CPoint(0, 0));
    }
    // Whether the surface holds a pixel of every colour but the first (read back as 0x00BBGGRR).
    bool HoldsEveryColour() const {
        for (size_t i = 1; i < m_colours.size(); ++i) {
            const uint32_t c = m_colours[i];
            const uint32_t read = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
            bool found = false;
            for (uint32_t pixel : m_pixels)
                found = found || (pixel & 0xFFFFFF) == read;
            if (!found) return false;
        }
        return true;
    }
    std::vector<uint32_t> m_pixels = std::vector<uint32_t>(SIZE * SIZE, 0);

  private:
    std::vector<uint32_t> m_colours;
};

} // namespace benchdecode
