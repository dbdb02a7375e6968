// Software decoders of the S3TC block formats DXT1, DXT3 and DXT5, for OpenGL
// implementations that cannot take compressed textures. Output pixels are 32-bit values
// 0xAABBGGRR (bytes R, G, B, A in memory), as uploaded with GL_RGBA / GL_UNSIGNED_BYTE.
// Pure functions over caller memory; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

// Decode one block (8 bytes for DXT1, 16 for DXT3 and DXT5) into the 4 x 4 pixels starting
// at pixel (x, y) of out, whose rows are width pixels long. All 16 pixels are written: the
// caller guarantees rows y to y + 3 and columns x to x + 3 exist.
void DecompressBlockDXT1(int x, int y, int width, const uint8_t* block, uint32_t* out);
void DecompressBlockDXT3(int x, int y, int width, const uint8_t* block, uint32_t* out);
void DecompressBlockDXT5(int x, int y, int width, const uint8_t* block, uint32_t* out);

// The bytes of compressed data that a width x height image of the format needs (dxt = 1,
// 3 or 5): one block per 4 x 4 pixels, partial blocks at the right and bottom edges
// included. 0 for another format or a size that is not positive.
size_t DXTCompressedSize(int dxt, int width, int height);

// Decodes a whole image of (width + 3) / 4 x (height + 3) / 4 blocks, row by row, into out,
// which holds exactly width x height pixels; the parts of edge blocks beyond the image are
// dropped. False, with out untouched, for another format, a size that is not positive, or
// fewer than DXTCompressedSize bytes of data.
bool DecompressImageDXT(int dxt, int width, int height, const uint8_t* data, size_t size, uint32_t* out);
