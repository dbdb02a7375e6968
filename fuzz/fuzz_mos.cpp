// Parses arbitrary bytes as a mosaic (plain, compressed or version 2), converts a
// version-1 image to pixels and reads every tile and data block; the sanitizers catch
// any read outside the bytes. No OpenGL context exists here, so no texture is made.
#include "core/QuResCell.h"

#include <vector>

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
    }
    for (unsigned block = 0; block <= mosaic.GetDataBlockCount(); ++block)
        mosaic.GetDataBlock(block);
    return 0;
}
