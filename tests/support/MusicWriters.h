// Music fixtures: songs as ".mus" playlists with one ACM file per section, each section one
// steady stereo tone at 44.1 kHz (the loopback device's rate, so the render holds the samples
// unchanged), and a finder that tells which of a set of tones sounds in a stretch of a render.
// Header only; the test links the sound writers.
#pragma once

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "SoundWriters.h"
#include "TestTree.h"
#include "audio/audio.h"
#include "core/QuDimm.h"

constexpr int MUSIC_RATE = 44100;

// frames stereo frames of a sine of frequency, the same on both sides.
inline std::vector<int16_t> StereoTone(int frames, double frequency, double peak = 8000.0) {
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const int16_t value =
            static_cast<int16_t>(std::lround(peak * std::sin(2.0 * M_PI * frequency * i / MUSIC_RATE)));
        samples[static_cast<size_t>(i) * 2] = value;
        samples[static_cast<size_t>(i) * 2 + 1] = value;
    }
    return samples;
}

// An ACM stream of a stereo tone.
inline CSoundBytes ToneAcm(int frames, double frequency) {
    return EncodeAcmVerbatim(StereoTone(frames, frequency), 2, MUSIC_RATE);
}

// "SFAD", the big-endian prefix size, the prefix, then the ACM stream.
inline CSoundBytes WrapSfad(const CSoundBytes& prefix, const CSoundBytes& acm) {
    CSoundBytes bytes = {'S', 'F', 'A', 'D'};
    const uint32_t n = static_cast<uint32_t>(prefix.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<unsigned char>(n >> shift));
    bytes.insert(bytes.end(), prefix.begin(), prefix.end());
    bytes.insert(bytes.end(), acm.begin(), acm.end());
    return bytes;
}

// Writes install/music/<song>.mus and install/music/<song>/<song><section>.acm for each
// section, the tone of section k being frequencies[k]. lines are the section lines of the
// playlist (the section name first), one per section.
inline void WriteSong(CTestTree& tree, const std::string& song, const std::vector<std::string>& lines,
                      const std::vector<double>& frequencies, int frames) {
    std::string playlist = song + "\n" + std::to_string(lines.size()) + "\n";
    for (size_t k = 0; k < lines.size(); ++k) {
        playlist += lines[k] + "\n";
        const std::string section = lines[k].substr(0, lines[k].find(' '));
        tree.WriteFile("install/music/" + song + "/" + song + section + ".acm", ToneAcm(frames, frequencies[k]));
    }
    tree.WriteFile("install/music/" + song + ".mus", playlist);
}

// The power of frequency in frames [from, to) of the left side of a stereo render (Goertzel).
inline double TonePower(const std::vector<int16_t>& stereo, size_t from, size_t to, double frequency) {
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / MUSIC_RATE);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = from; i < to && i * 2 < stereo.size(); ++i) {
        const double s0 = stereo[i * 2] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// For each window of frames, the index of the strongest of tones, or -1 for silence (a window
// whose RMS is below 200); with together above 0, tones.size() for a window where another tone
// has more than that share of the strongest one's power. Runs of the same answer as (answer,
// windows).
inline std::vector<std::pair<int, int>> ToneRuns(const std::vector<int16_t>& stereo, const std::vector<double>& tones,
                                                 size_t window = 1024, double together = 0.0) {
    std::vector<std::pair<int, int>> runs;
    const size_t frames = stereo.size() / 2;
    for (size_t at = 0; at + window <= frames; at += window) {
        double sum = 0.0;
        for (size_t i = at; i < at + window; ++i)
            sum += static_cast<double>(stereo[i * 2]) * stereo[i * 2];
        int best = -1;
        if (std::sqrt(sum / static_cast<double>(window)) >= 200.0) {
            std::vector<double> powers;
            for (double tone : tones)
                powers.push_back(TonePower(stereo, at, at + window, tone));
            double strongest = 0.0;
            for (size_t t = 0; t < powers.size(); ++t) {
                if (powers[t] > strongest) {
                    strongest = powers[t];
                    best = static_cast<int>(t);
                }
            }
            for (size_t t = 0; together > 0.0 && t < powers.size(); ++t)
                if (static_cast<int>(t) != best && powers[t] > together * strongest)
                    best = static_cast<int>(tones.size());
        }
        if (runs.empty() || runs.back().first != best)
            runs.emplace_back(best, 1);
        else
            ++runs.back().second;
    }
    return runs;
}

// The answers of ToneRuns alone: runs of the same answer are given once.
inline std::vector<int> ToneSequence(const std::vector<int16_t>& stereo, const std::vector<double>& tones,
                                     size_t window = 1024) {
    std::vector<int> sequence;
    for (const auto& run : ToneRuns(stereo, tones, window))
        sequence.push_back(run.first);
    return sequence;
}

// Until destruction, the audio file layer opens every music file from memory: a playlist path
// ".../<name>" or ".../<name>.mus" (name of letters, digits and underscores) is a song of one
// section "a" named after the file, and every ".acm" path one short tone. For tests of the
// callers of the mixer's music that need songs to exist but listen to none.
class CServedMusic {
  public:
    CServedMusic() {
        s_section = ToneAcm(4096, 440.0);
        audioSetFileIO(Open, Read, Gets, Seek, Close);
        audioSetTellFunc(Tell);
    }
    ~CServedMusic() {
        audioSetFileIO(audio_fopen, audio_fread, audio_fgets, audio_fseek, audio_fclose);
        audioSetTellFunc(audio_ftell);
    }
    CServedMusic(const CServedMusic&) = delete;
    CServedMusic& operator=(const CServedMusic&) = delete;

  private:
    struct CFile {
        std::vector<unsigned char> bytes;
        size_t at = 0;
    };
    static inline CSoundBytes s_section;

    static void* Open(const char* path, const char*) {
        std::string name = path;
        const size_t slash = name.find_last_of('/');
        if (slash != std::string::npos) name = name.substr(slash + 1);
        const size_t dot = name.find('.');
        const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
        name = name.substr(0, dot);
        if (name.empty()) return nullptr;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') return nullptr;
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        CFile* file = new CFile();
        if (extension == "acm") {
            file->bytes = s_section;
        } else {
            const std::string text = name + "\n1\na\n";
            file->bytes.assign(text.begin(), text.end());
        }
        return file;
    }
    static size_t Read(void* buffer, size_t size, size_t count, void* handle) {
        CFile* file = static_cast<CFile*>(handle);
        size_t wanted = size * count;
        if (wanted > file->bytes.size() - file->at) wanted = file->bytes.size() - file->at;
        std::memcpy(buffer, file->bytes.data() + file->at, wanted);
        file->at += wanted;
        return wanted;
    }
    static char* Gets(char* buffer, int size, void* handle) {
        CFile* file = static_cast<CFile*>(handle);
        int copied = 0;
        while (copied < size - 1 && file->at < file->bytes.size()) {
            const char ch = static_cast<char>(file->bytes[file->at++]);
            buffer[copied++] = ch;
            if (ch == '\n') break;
        }
        buffer[copied] = '\0';
        return buffer;
    }
    static int Seek(void* handle, int64_t offset, int origin) {
        CFile* file = static_cast<CFile*>(handle);
        const int64_t base = origin == 0   ? 0
                             : origin == 1 ? static_cast<int64_t>(file->at)
                                           : static_cast<int64_t>(file->bytes.size());
        const int64_t target = base + offset;
        if (target < 0 || target > static_cast<int64_t>(file->bytes.size())) return -1;
        file->at = static_cast<size_t>(target);
        return 0;
    }
    static long Tell(void* handle) { return static_cast<long>(static_cast<CFile*>(handle)->at); }
    static int Close(void* handle) {
        delete static_cast<CFile*>(handle);
        return 0;
    }
};
