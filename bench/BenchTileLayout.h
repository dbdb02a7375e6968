// The tile layout the area benchmarks draw under their creatures and objects: columns x rows
// tiles, each a tile of its own in two shades of grey laid as a checkerboard.
#pragma once

#include "area/cgamearea.h"
#include "core/QuDimm.h"

#include "GameDataWriters.h"
#include "ImageWriters.h"
#include "TextResources.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Serves the tileset and the layout under their names and answers the layout demanded; null
// when it did not load.
inline CResWED* ServeCheckerLayout(const char* tilesetName, const char* layoutName, uint16_t columns, uint16_t rows) {
    std::vector<std::vector<uint8_t>> tiles;
    // One tile of the set for each place of the layout, as the layout names them.
    for (int i = 0; i < columns * rows; ++i)
        tiles.push_back(MakeTisPaletteTile({0, 0x808080, 0x404040}, std::vector<uint8_t>(4096, 1 + i % 2)));
    const CImageBytes tileset = WriteTisPaletteTiles(tiles);
    CTextResources::Serve(tilesetName, 1003,
                          std::string_view(reinterpret_cast<const char*>(tileset.data()), tileset.size()));
    CWedLayout file;
    file.overlays = {CWedLayer{columns, rows, tilesetName}};
    CWrittenWedLayout layout = WriteWedLayout(file);
    CTextResources::Serve(layoutName, CGameArea::RESOURCE_TYPE_WED,
                          std::string_view(reinterpret_cast<const char*>(layout.bytes.data()), layout.bytes.size()));
    auto* wed = dynamic_cast<CResWED*>(dimmGetResObject(CResRef(layoutName), CGameArea::RESOURCE_TYPE_WED, false));
    return wed != nullptr && wed->Demand() != nullptr ? wed : nullptr;
}
