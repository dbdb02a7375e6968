// Reads arbitrary bytes as a search map (width and height up to 400 cells, so that maps the
// search grid cannot hold are refused, 4 or 8 bits per pixel, then the pixels) with points, a
// range and a mover size, and runs them through the area's sight and walk lines, the target
// adjustment, the line difficulty and the mesh, the cost queries, occupants and doors, and one
// path search over the snapshot. Every cell read must stay on the map, the mesh must hold as
// many vertices as it counts, and a path must run from its start over cells of the grid.
#include "area/cgamearea.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "area/cpathsearch.h"
#include "core/ByteReader.h"
#include "object/cgameobject.h"

namespace {

volatile int32_t g_sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = new CGameArea(0);
    CByteReader reader(data, size);
    const int32_t width = reader.U16() % 401;
    const int32_t height = reader.U16() % 401;
    const int16_t depth = (reader.U8() & 1) != 0 ? 8 : 4;
    int32_t values[8];
    for (int32_t& value : values)
        value = static_cast<int32_t>(reader.U32());
    const int16_t range = static_cast<int16_t>(reader.U16());
    const uint8_t personalSpace = reader.U8() % 16; // movers are never larger
    if (reader.Failed()) return 0;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    const size_t available = std::min(pixels.size(), reader.Remaining());
    const uint8_t* rest = reader.Bytes(available);
    if (rest != nullptr && available > 0) std::memcpy(pixels.data(), rest, available);

    area->FreeSearchMap();
    const bool accepted = area->m_searchBitmap.SetPixels(area, pixels.data(), width, height, depth);
    const bool fits = width > 0 && height > 0 && width <= 320 && height <= 320;
    if (accepted != fits) std::abort();
    const CPoint from(values[0], values[1]);
    const CPoint to(values[2], values[3]);
    const CPoint cellFrom(values[4] % 400, values[5] % 400);
    CPoint target(values[6] % 400, values[7] % 400);
    const uint8_t* table = CGameObject::DEFAULT_TERRAIN_TABLE;
    g_sink = g_sink + area->CheckLOS(from, to, table, 0, range) +
             area->CheckWalkable(from, to, table, personalSpace, 0) + area->GetLOSDifficulty(from, to) +
             area->AdjustTarget(cellFrom, &target, personalSpace, 20) + target.x;
    area->CacheSearchMap();
    const size_t expected =
        static_cast<size_t>(area->m_searchMapTriangleCount) * 3 + static_cast<size_t>(area->m_searchMapLineCount) * 2;
    if (area->m_searchMapVertices.size() != expected) std::abort();
    for (const CGameArea::CSearchMapVertex& vertex : area->m_searchMapVertices) {
        if (vertex.x < 0 || vertex.x > 1000 || vertex.y < 0 || vertex.y > 1000) std::abort();
    }

    // Costs, occupants and doors around the two cells, then one bounded search between them.
    CSearchBitmap& map = area->m_searchBitmap;
    int16_t terrain = 0;
    map.AddObject(cellFrom, 2, personalSpace, values[0] & 1);
    map.AddDoor(&target, 1, values[1] & 1, values[1] & 2);
    g_sink = g_sink + map.GetCost(cellFrom, table, personalSpace, terrain, 1) + terrain +
             map.GetMobileCost(target, table, personalSpace, 0) + map.CanToggleDoor(&cellFrom, 1) +
             map.GetNearestOpenSquare(target, table, personalSpace, static_cast<int16_t>(range % 16)).x;
    static CPathNode* nodeMap[CPathSearch::GRID_CELLS];
    static CPathSearch search(nodeMap);
    static uint8_t snapshot[CPathSearch::GRID_CELLS];
    map.SnapshotInit(table, snapshot, 30, personalSpace);
    map.SnapshotRemoveObject(cellFrom, personalSpace, values[0] & 1);
    map.SnapshotAddObjectDiagonals(cellFrom, personalSpace, 0);
    search.m_bSmooth = values[2] & 1;
    const int result = search.FindPath(cellFrom, &target, 1, 500, 2000, &map, nullptr, values[3] & 1, nullptr);
    int32_t length = 0;
    int32_t* path = search.GetPath(&length);
    if ((path == nullptr) != (length == 0)) std::abort();
    for (int32_t i = 0; i < length; ++i) {
        if (path[i] < 0 || path[i] >= CPathSearch::GRID_CELLS) std::abort();
    }
    if (length > 0 && path[0] != CPathSearch::CellNumber(cellFrom)) std::abort();
    g_sink = g_sink + result + length;
    delete[] path;
    map.SnapshotClear();
    map.RemoveDoor(&target, 1, 1, values[1] & 2);
    map.RemoveObject(cellFrom, 2, personalSpace, values[0] & 1);
    return 0;
}
