// Parses arbitrary bytes as a loose tileset (with its header) and as archive tiles of 12
// bytes, reading every tile and page record; Dump must hand back the bytes it was given.
#include "core/QuResTile.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    for (int loose : {1, 0}) {
        CResTileSet tiles;
        tiles.m_pData = bytes.data();
        tiles.m_nSize = loose ? static_cast<uint32_t>(size) : 12;
        tiles.m_nCount = loose ? 1 : static_cast<uint32_t>(size / 12);
        tiles.m_nFileSize = static_cast<uint32_t>(size);
        tiles.m_bMalloced = static_cast<uint8_t>(loose);
        tiles.m_bParsed = tiles.Parse(tiles.m_pData) ? 1 : 0;
        CResTile tile;
        unsigned sum = 0;
        for (int i = -1; i <= tiles.GetTileCount() && i < 4096; ++i) {
            const unsigned char* pixels = tiles.GetTilePixels(i);
            const tisPageTile_st* page = tiles.GetPageTile(i);
            sum += (pixels != nullptr ? pixels[4095] + tiles.GetTilePalette(i)[255].rgbRed : 0) +
                   (page != nullptr ? static_cast<unsigned>(page->nY) : 0);
            tiles.SetTile(&tile, i);
        }
        if (sum == 1 && tile.m_pPVR != nullptr) std::abort();
        tiles.Dump();
        if (tiles.m_pData != bytes.data()) std::abort();
        tiles.m_bMalloced = 0;
    }
    return 0;
}
