// Ogg Vorbis streams for fixtures, encoded with libvorbisenc (test kit only: the program
// decodes but never encodes).
#pragma once

#include <cstdint>
#include <vector>

// Encodes interleaved 16-bit samples (frames x channels) at the given rate with variable
// bit rate quality 0.4, as the logical stream serial, closing a page once it holds about
// pageBytes bytes (so a short stream too spans several pages, as longer ones do; a larger
// value puts all the data of a short stream on its last page). The stream's length is
// exactly the frames given. Empty on failure. Streams of different serials written one
// after the other make a chained stream.
std::vector<unsigned char> EncodeOggVorbis(const std::vector<int16_t>& interleaved, int channels, long rate,
                                           int serial = 1, int pageBytes = 1024);
