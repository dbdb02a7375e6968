// Reads arbitrary bytes as a tile layout's walls and doors: the first 16-bit value sizes the
// layout, whose bytes follow; then a tiled-object record of the area file and an area point
// list. The layout is bound into an area view's checked copy, the tiled object built from the
// record and the points, toggled and applied twice, and a sprite placed from the remaining bytes
// is tested against the walls and cut from them. Every read must stay inside the layout, the
// points and the masks.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "area/careafile.h"
#include "area/cgamearea.h"
#include "area/cgametiledobject.h"
#include "core/ByteReader.h"
#include "core/QuResGame.h"

namespace {

volatile uint32_t g_sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = new CGameArea(0);
    CByteReader reader(data, size);
    const size_t layoutSize = reader.U16();
    std::vector<uint8_t> layout(layoutSize, 0);
    reader.Read(layout.data(), std::min(layoutSize, reader.Remaining()));
    CAreaFileTiledObject record{};
    reader.Read(&record, sizeof(record));
    const uint16_t pointCount = reader.U8();
    std::vector<CAreaPoint> points(pointCount);
    for (CAreaPoint& point : points) {
        point.m_x = reader.U16();
        point.m_y = reader.U16();
    }
    const CPoint feet(static_cast<int16_t>(reader.U16()), static_cast<int16_t>(reader.U16()));
    const CSize sprite(reader.U8(), reader.U8());
    const uint32_t flags = reader.U32();
    if (reader.Failed()) return 0;

    CResWED wed;
    wed.m_pData = layout.data();
    wed.m_nSize = static_cast<uint32_t>(layout.size());
    wed.m_bParsed = wed.Parse(wed.m_pData) ? 1 : 0;
    CVantorix& view = area->m_cVantorix;
    if (!view.GetTileLayout().Bind(&wed)) return 0;
    area->m_pResWED = &wed;
    view.m_areaSize = CSize(view.GetTileLayout().GetColumns() * 64, view.GetTileLayout().GetRows() * 64);

    auto* tiled = new CGameTiledObject(area, &record, points.data(), pointCount);
    tiled->m_tiledObject.CheckTileState(view);
    tiled->ToggleState();
    tiled->m_tiledObject.CheckTileState(view);
    area->SetNewResWED(&wed);

    const CRect rect(feet.x - sprite.cx / 2, feet.y - sprite.cy, feet.x + sprite.cx / 2, feet.y);
    std::vector<int32_t> covering;
    view.GetCoveringWalls(feet, rect, flags, covering);
    g_sink = static_cast<uint32_t>(covering.size());
    for (int32_t number : covering)
        g_sink = g_sink + static_cast<uint32_t>(number);
    g_sink =
        g_sink + static_cast<uint32_t>(view.FXRenderClippingPolys(feet.x, feet.y, 0, CPoint(0, 0), rect, 0, flags));
    for (const auto& mask : view.m_polygonMasks)
        for (uint32_t cell : mask.second)
            g_sink = g_sink + cell;

    // Leaving the area ends the object; one the object table refused never entered it.
    if (tiled->m_id != -1) {
        tiled->RemoveFromArea();
    } else {
        tiled->m_tiledObject.LeaveList();
        delete tiled;
    }
    area->SortLists();
    view.GetTileLayout().Clear();
    view.FreeWallCaches();
    area->m_pResWED = nullptr;
    wed.m_pData = nullptr;
    return 0;
}
