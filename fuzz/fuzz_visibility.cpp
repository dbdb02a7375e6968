// Reads arbitrary bytes as an area size, a search map, one viewer (position, range and sight
// table) and saved explored bits of any length; restores the bits into the map, casts the
// viewer's sight, reads the fog codes and takes the sight away again. The saved bits written
// back must hold every bit read, and no visible bit may be left after the removal.
#include "area/cgamearea.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/ByteReader.h"

namespace {

volatile uint32_t g_sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = new CGameArea(0);
    CByteReader reader(data, size);
    const int32_t areaWidth = reader.U16() % 10241; // up to 321 tiles across
    const int32_t areaHeight = reader.U16() % 10241;
    const int32_t cellsX = 1 + reader.U8() % 64 * 5, cellsY = 1 + reader.U8() % 64 * 5;
    const CPoint pos(static_cast<int32_t>(reader.U32()), static_cast<int32_t>(reader.U32()));
    const uint8_t range = reader.U8();
    uint8_t table[16];
    for (uint8_t& cost : table)
        cost = (reader.U8() & 1) != 0 ? 255 : 5;
    const uint8_t seeThrough = reader.U8();
    if (reader.Failed()) return 0;
    std::vector<uint8_t> pixels(static_cast<size_t>(cellsX) * static_cast<size_t>(cellsY));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = data[i % size] & 0x0F;
    const size_t remaining = reader.Remaining();
    const uint8_t* explored = reader.Bytes(remaining);

    area->m_header.m_areaType = seeThrough & 1;
    area->m_cVantorix.m_areaSize = CSize(areaWidth, areaHeight);
    if (!area->m_searchBitmap.SetPixels(area, pixels.data(), cellsX, cellsY, 4)) std::abort();
    area->m_searchBitmap.m_pDynamic[0] = seeThrough & 0x81;
    CVisibilityMap& map = area->m_visibility;
    map.Init(area);
    map.Unmarshal(explored, static_cast<uint32_t>(remaining));
    uint8_t* bits = nullptr;
    uint32_t bytes = 0;
    map.Marshal(&bits, &bytes);
    for (uint32_t i = 0; i < bytes && i < remaining; ++i) {
        if ((explored[i] & bits[i]) != explored[i] && i + 1 < bytes) std::abort();
    }
    delete[] bits;

    map.AddCharacter(pos, 1, table, range, nullptr);
    uint32_t sum = 0;
    for (int16_t tile = 0; tile < 64; ++tile) {
        CVisibilityMap::TILE_CODE code;
        map.GetTileCode(tile, code);
        sum += code.topLeft + code.topRight + code.bottomLeft + code.bottomRight;
    }
    map.RemoveCharacter(pos, 1, table, range, nullptr, 1);
    for (uint32_t tile = 0; tile < map.m_nTiles; ++tile) {
        if ((map.m_pMap[tile] & CVisibilityMap::VISIBILITY_MASK) != 0) std::abort();
        sum += map.m_pMap[tile];
    }
    if (map.IsCharacterIdOnMap(1)) std::abort();
    g_sink = g_sink + sum;
    return 0;
}
