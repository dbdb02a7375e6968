// Tile art drawn from a short description: a picture of whole 64 x 64 tiles painted by a few
// shapes, which mksample then cuts into a tileset as it does a picture given pixel by pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CDrawnTiles {
    std::vector<uint32_t> colours; // 0x00RRGGBB, palette index 0, 1, ... in the order given
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // palette indices, row by row
};

// Reads a drawing, one "<keyword> <values>" line each ("#" lines and empty lines are skipped),
// painted in the order given, every shape clipped to the picture:
//   tiles <across> <down>             the size in tiles, 1 to 32 each; first, once
//   colour <character> <RRGGBB>       a colour the shapes name by its character, at most 256
//   fill <c>                          every pixel
//   rect <c> <left> <top> <width> <height>
//   disc <c> <x> <y> <radius>         every pixel whose centre lies within the radius
//   speckle <c> <over> <percent> <seed>
//                                     that share of the pixels of colour over, picked by a fixed
//                                     draw from seed, becomes c: the same picture every build
// Positions are pixels of the whole picture, 0 to 2047; sizes and radii 1 to 2048. Answers the
// picture, or nullopt with error set to "<fileName>:<line>: what is wrong" (or "<fileName>: ..."
// for a drawing without its tiles line).
std::optional<CDrawnTiles> BuildDrawnTiles(const std::string& text, const std::string& fileName, std::string& error);
