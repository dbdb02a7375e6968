// The inventory screen's weight readout: the weight carried and the limit, in digit fonts whose
// colour changes as the load nears and passes the limit.
#include "screens/vanscreeninventory.h"

#include <cstdio>
#include <cstring>

#include "creature/objcreature.h"
#include "video/QuVidCell.h"

namespace {

const CResRef BACKGROUND("CONTBACK");
const CResRef FONT_NORMAL("NUMBER");
const CResRef FONT_NEAR_LIMIT("NUMBER2");
const CResRef FONT_OVER_LIMIT("NUMBER3");
constexpr uint16_t UNIT_SIGN = 10;
constexpr int MARGIN = 2;

CSize FrameSize(CVidCell& cell, uint16_t frame) {
    CSize size(0, 0);
    cell.GetFrameSize(0, static_cast<int16_t>(frame), size);
    return size;
}

} // namespace

std::vector<CScreenInventory::CEncumbranceGlyph>
CScreenInventory::LayoutEncumbrance(int64_t weight, int64_t limit, int filled, int total, CPoint position, CRect rect) {
    std::vector<CEncumbranceGlyph> glyphs;
    const int64_t width = rect.Width(), height = rect.Height();

    CVidCell background(BACKGROUND);
    const uint16_t backgroundFrame = total > 0 && filled >= total ? 1 : 0;
    const CSize backgroundSize = FrameSize(background, backgroundFrame);
    CPoint at = position;
    if (backgroundSize.cx < width) at.x += static_cast<int>((width - backgroundSize.cx) / 2);
    if (backgroundSize.cy < height) at.y += static_cast<int>((height - backgroundSize.cy) / 2);
    glyphs.push_back({BACKGROUND, backgroundFrame, at});

    CResRef font = FONT_NORMAL;
    if (limit > 0 && limit * 80 / 100 < weight) font = weight > limit ? FONT_OVER_LIMIT : FONT_NEAR_LIMIT;
    CVidCell digits(font);
    char text[24];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(weight));
    int x = position.x + MARGIN;
    for (const char* c = text; *c != 0; ++c) {
        const auto frame = static_cast<uint16_t>(*c >= '0' && *c <= '9' ? *c - '0' : 0);
        glyphs.push_back({font, frame, CPoint(x, position.y + MARGIN)});
        x += FrameSize(digits, frame).cx;
    }
    glyphs.push_back({font, UNIT_SIGN, CPoint(x, position.y + MARGIN)});

    // The limit, right-aligned at the bottom right; the unit sign's size of the weight's font. A
    // font without the sign keeps the row as high as its digits, not on the item's bottom edge.
    CSize unit = FrameSize(digits, UNIT_SIGN);
    if (unit.cy == 0) unit.cy = FrameSize(digits, 0).cy;
    CVidCell normal(FONT_NORMAL);
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(limit));
    int right = static_cast<int>(position.x + width - MARGIN - unit.cx);
    const int y = static_cast<int>(position.y + height - MARGIN - unit.cy);
    glyphs.push_back({FONT_NORMAL, UNIT_SIGN, CPoint(right, y)});
    for (const char* c = text + std::strlen(text); c != text;) {
        --c;
        const auto frame = static_cast<uint16_t>(*c >= '0' && *c <= '9' ? *c - '0' : 0);
        right -= FrameSize(normal, frame).cx;
        glyphs.push_back({FONT_NORMAL, frame, CPoint(right, y)});
    }
    return glyphs;
}

void CScreenInventory::RenderEncumbrance(CPoint position, CRect rect) {
    const CGameSprite* shown = ShownCharacter();
    if (shown == nullptr) return;
    int filled = 0, total = 0;
    shown->GetNumInventoryPersonalSlots(filled, total);
    CVidCell cell;
    for (const CEncumbranceGlyph& glyph :
         LayoutEncumbrance(shown->GetCarriedWeight(), shown->GetMaxEncumbrance(), filled, total, position, rect)) {
        cell.SetResRef(glyph.m_resource);
        // A frame past the font's sequence (a font without the unit sign) is left out: the
        // frame player would wrap it round to a digit.
        if (glyph.m_frame >= cell.GetSequenceLength(0)) continue;
        cell.SequenceSet(0);
        cell.FrameSet(glyph.m_frame);
        CPoint centre;
        if (!cell.GetCurrentCenterPoint(centre)) continue;
        cell.Render(glyph.m_at.x + centre.x, glyph.m_at.y + centre.y, rect, nullptr, 0, 0, 255);
    }
}
