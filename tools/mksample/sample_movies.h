// The sample's movies as text: a drawn night scene (a sky, house shapes standing on the ground and
// one lantern whose glow swells and fades) with a tone under it, encoded into a movie resource
// (wbm: VP8 pictures and a Vorbis track).
#pragma once

#include <optional>
#include <string>
#include <vector>

// Reads a movie description, one line each ("#" lines and empty lines are skipped):
//   size <width 16 to 640> <height 16 to 480>     the picture size, even numbers (required)
//   frames <1 to 250>                             how many pictures (required)
//   frametime <10 to 1000>                        milliseconds a picture shows (default 40)
//   sky <RRGGBB> <RRGGBB>                         the sky's colour at the top and at the bottom
//   house <x> <width> <height> <RRGGBB>           a house shape standing on the bottom edge (up to 32)
//   lantern <x> <y> <radius 1 to 200> <RRGGBB>    the lantern, its glow pulsing once a second (at most one)
//   tone <pitch 20 to 8000> <volume 1 to 100>     the sound track, as long as the pictures
// Answers the movie's bytes, or nullopt with error set to "<fileName>:<line>: what is wrong"
// (or "<fileName>: ..." for what is missing or an encoder that fails).
std::optional<std::vector<unsigned char>> BuildSampleMovie(const std::string& text, const std::string& fileName,
                                                           std::string& error);
