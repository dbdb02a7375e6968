#include "ui/uislicedrect.h"

#include <algorithm>
#include <cstdio>

#include "core/QuDimm.h"
#include "core/QuResTile.h"
#include "core/QuUtil.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

constexpr int TYPE_PVRZ = 1028;

} // namespace

void uiDrawSlicedRect(int style, const SDL_Rect& rect, int alpha, const SDL_Rect& clip) {
    if (style < 0 || style >= UI_SLICED_RECT_STYLES) style = 0;
    char name[9];
    snprintf(name, sizeof(name), "BOX%d", style + 1);
    auto* page = dynamic_cast<CResPVR*>(dimmGetResObject(CResRef(name), TYPE_PVRZ, false));
    if (page == nullptr || page->Demand() == nullptr || page->m_nTexture == 0) return;

    // Corner cells keep their size unless the rectangle has no room for two of them.
    const int cellWidth = page->m_nWidth / 3, cellHeight = page->m_nHeight / 3;
    const int cornerWidth = std::min(cellWidth, rect.w / 2);
    const int cornerHeight = std::min(cellHeight, rect.h / 2);
    const int columns[4] = {rect.x, rect.x + cornerWidth, rect.x + rect.w - cornerWidth, rect.x + rect.w};
    const int rows[4] = {rect.y, rect.y + cornerHeight, rect.y + rect.h - cornerHeight, rect.y + rect.h};
    const int sourceColumns[4] = {0, cellWidth, page->m_nWidth - cellWidth, page->m_nWidth};
    const int sourceRows[4] = {0, cellHeight, page->m_nHeight - cellHeight, page->m_nHeight};
    const CRect clipRect(clip.x, clip.y, clip.x + clip.w, clip.y + clip.h);
    const CSize textureSize(page->m_nWidth, page->m_nHeight);

    DrawPushState();
    DrawBindTexture(page->m_nTexture);
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    DrawColor(0x00FFFFFFu | (static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const CRect destination(columns[column], rows[row], columns[column + 1], rows[row + 1]);
            const CRect source(sourceColumns[column], sourceRows[row], sourceColumns[column + 1], sourceRows[row + 1]);
            CVidMode::DrawQuad(destination, source, textureSize, clipRect);
        }
    }
    DrawPopState();
}
