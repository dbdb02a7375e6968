// Ogg Vorbis streams for fixtures, encoded with libvorbisenc (test kit only: the program
// decodes but never encodes).
#pragma once

#include <cstdint>
#include <vector>

// Encodes interleaved 16-bit samples (frames x channels) at the given rate with variable
// bit rate quality 0.4. The stream's length is exactly the frames given. Empty on failure.
std::vector<unsigned char> EncodeOggVorbis(const std::vector<int16_t>& interleaved, int channels, long rate);
