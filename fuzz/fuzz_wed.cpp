// Binds arbitrary bytes as a tile layout into the view's checked copy, then walks what the view
// and the tiled objects use: each door's cells (switching their tile state) and polygons
// (disabling them), every polygon's vertices, every wall group's polygons and the tile index
// lists through each cell's animation.
#include "area/vantilelayout.h"
#include "core/QuResGame.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    CResWED wed;
    wed.m_pData = bytes.data();
    wed.m_nSize = static_cast<uint32_t>(size);
    wed.m_bParsed = wed.Parse(wed.m_pData) ? 1 : 0;
    CVanTileLayout layout;
    if (!layout.Bind(&wed)) return 0;
    uint64_t sum = 0;
    for (int32_t d = 0; d < layout.GetDoorCount(); ++d) {
        const CVanTileLayout::CDoor* door = layout.GetDoor(d);
        for (uint16_t cell : door->m_cells) {
            CVanTileLayout::CEntry* entry = layout.GetEntry(0, cell);
            if (entry == nullptr) std::abort(); // a kept door cell always names a base cell
            entry->m_nState ^= CVanTileLayout::STATE_SECONDARY;
        }
        for (int32_t p : door->m_primary) {
            CVanTileLayout::CPolygon* polygon = layout.GetPolygon(p);
            if (polygon == nullptr) std::abort();
            polygon->m_nFlags |= CVanTileLayout::POLYGON_DISABLED;
        }
    }
    for (int32_t p = 0; p < layout.GetPolygonCount(); ++p)
        for (const CPoint& v : layout.GetPolygon(p)->m_vertices)
            sum += static_cast<uint64_t>(v.x + v.y);
    for (int32_t y = 0; y < layout.GetWallGroupRows(); ++y)
        for (int32_t x = 0; x < layout.GetWallGroupColumns(); ++x)
            for (int32_t p : *layout.GetWallGroup(x, y))
                sum += layout.GetPolygon(p)->m_nFlags;
    for (int overlay = 0; overlay < CVanTileLayout::OVERLAY_COUNT; ++overlay) {
        const CVanTileLayout::COverlay* layer = layout.GetOverlay(overlay);
        if (layer == nullptr) continue;
        for (const CVanTileLayout::CEntry& entry : layer->m_entries)
            for (uint32_t k = 0; k < entry.m_nCount && k < 64; ++k)
                sum += static_cast<uint64_t>(layout.GetListTile(overlay, entry.m_nFirst + k) + 1);
    }
    // The loaded bytes are never written.
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != data[i]) std::abort();
    volatile uint64_t sink = sum;
    (void)sink;
    return 0;
}
