// The sample's sounds as text: tones played one after the other, built into a 22050 Hz 16-bit
// mono sound, with the settings of the sound's extension record (type 5) beside them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "area/careafile.h"

// Reads a sound description, one line each ("#" lines and empty lines are skipped):
//   <sine|square|saw> <pitch 20 to 8000> <length in ms 1 to 5000>   a tone (at least one)
//   range <1 to 100000>             the range of the extension record (its flag 2)
//   duck                            the sound ducks every other one while it plays (flag 1)
//   pitchvariance <0 to 100>        flag 4 and its value
//   volumevariance <0 to 100>       flag 8 and its value
//   flat                            never placed in 3-D space (flag 16)
//   voice <string reference>        the sound is the spoken line of that string-table entry
//   store <riff|wavc|ogg>           how the samples are stored: a RIFF wave (the default), an
//                                   ACM stream in a "WAVC" file, or an Ogg Vorbis stream
// Each setting at most once. Answers the sound resource's bytes, or nullopt with error set to
// "<fileName>:<line>: what is wrong".
std::optional<std::vector<unsigned char>> BuildSampleSound(const std::string& text, const std::string& fileName,
                                                           std::string& error);

// A music section described as tones (the same lines; "store" is "acm", the default, an ACM
// stream; "sfad", the first tone stored as PCM before the ACM stream of the rest; or "ogg"):
// 22050 Hz 16-bit mono samples in the file the audio file layer reads. nullopt with error set
// as for BuildSampleSound.
std::optional<std::vector<unsigned char>> BuildSampleMusicSection(const std::string& text, const std::string& fileName,
                                                                  std::string& error);

// The extension record (264 bytes) the description's settings make, or an empty vector when it
// has none. Only for descriptions BuildSampleSound accepts.
std::vector<unsigned char> BuildSampleSoundExtension(const std::string& text);

// The string reference a description's "voice" line names, if any. Only for descriptions
// BuildSampleSound accepts.
std::optional<uint32_t> SampleSoundVoice(const std::string& text);

// An area source's ambient-sound line:
//   ambient <script name> <x> <y> <range> <volume 0 to 100> <sound>[,<sound>...] <loop|<seconds>>
// a sound object at (x, y) heard within range pixels (0: everywhere, without position), looping
// its one sound or playing its sounds (up to 10, in turn) every so many seconds (1 to 3600).
// Adds the record to ambients, or answers false with error set to "<where>what is wrong".
bool ParseSampleAmbient(const std::vector<std::string>& fields, const std::string& where,
                        std::vector<CAreaFileSoundObject>& ambients, std::string& error);
