// Parses arbitrary bytes as a mosaic (plain, compressed or version 2), converts a
// version-1 image to pixels and reads every tile and data block; every tile, palette and
// data block handed out must lie inside the bytes (or their inflated copy), and the
// sanitizers catch any read outside them. No OpenGL context exists here, so no texture is
// made.
#include "core/QuResCell.h"

#include <vector>

#include "CheckInside.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    CResMosaic mosaic;
    mosaic.m_pData = bytes.data();
    mosaic.m_nSize = static_cast<uint32_t>(size);
    if (!mosaic.Parse(mosaic.m_pData)) return 0;
    if (mosaic.GetTileCount() > 0) {
        // A version-1 mosaic never has more pixels than bytes.
        std::vector<uint32_t> image(size_t(mosaic.GetMosaicWidth()) * size_t(mosaic.GetMosaicHeight()));
        mosaic.DecodeImage(image.data());
        for (unsigned tile = 0; tile <= mosaic.GetTileCount() && tile < 4096; ++tile) {
            const size_t pixels = size_t(mosaic.GetTileWidth(tile)) * size_t(mosaic.GetTileHeight(tile));
            CheckInside(mosaic.GetTileData(tile), pixels, mosaic, bytes);
            CheckInside(mosaic.GetTilePalette(tile), CResMosaic::TILE_PALETTE_SIZE, mosaic, bytes);
        }
    }
    for (unsigned block = 0; block <= mosaic.GetDataBlockCount(); ++block)
        CheckInside(mosaic.GetDataBlock(block), sizeof(dataBlockEntry_st), mosaic, bytes);
    mosaic.Dump();
    mosaic.m_pData = nullptr;
    return 0;
}
