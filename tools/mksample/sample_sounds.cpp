/*
 * Synthesises tones from a text description and packs them as a sound, a music section or the side
 * data that goes with a sound. Read does the parsing for the four functions that take such a text,
 * so each can be given the same description and picks out what it needs. Samples are 16-bit mono
 * at one fixed rate, and the store setting chooses the container. ParseSampleAmbient stands apart:
 * it takes an already split line and appends one ambient record to a list.
 */
#include "sample_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "OggWriter.h"
#include "SoundWriters.h"
#include "source_lines.h"

namespace {

constexpr int RATE = 22050;
// The wave values stay within -1 to 1, so samples stay within -12000 to 12000, well inside
// int16_t.
constexpr double AMPLITUDE = 12000.0;

struct CSoundDescription {
    std::vector<int16_t> samples;
    // Optional, so that a setting given as 0 can be told from one not given; the extension's flags
    // and the voice lookup depend on that.
    std::optional<int> range, pitchVariance, volumeVariance, voice;
    bool duck = false;
    bool flat = false;
    std::string store = "riff";
    size_t firstTone = 0; // samples of the first tone
};

// Nine digits at most keep the value below the limit of a 32-bit int, so std::stoi cannot throw.
// Signs and spaces fail the digit test.
std::optional<int> Number(const std::string& text, int lowest, int highest) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
    }
    const int value = std::stoi(text);
    if (value < lowest || value > highest) return std::nullopt;
    return value;
}

// Tone lines append their samples in the order they are written, so several tones play one after
// another. Settings apply to the whole sound and may stand before or after the tones.
std::optional<CSoundDescription> Read(const std::string& text, const std::string& fileName, std::string& error) {
    CSoundDescription sound;
    CSourceLines lines(text, fileName);
    std::string line, where;
    std::vector<std::string> fields;
    std::vector<std::string> seen;
    while (lines.NextWords(line, fields, where)) {
        const std::string& keyword = fields[0];
        if (keyword == "sine" || keyword == "square" || keyword == "saw") {
            // The word count is tested before fields[1] and fields[2] are touched; a wrong count
            // becomes nullopt and falls into the same error as a bad number.
            const std::optional<int> pitch = fields.size() == 3 ? Number(fields[1], 20, 8000) : std::nullopt;
            const std::optional<int> length = fields.size() == 3 ? Number(fields[2], 1, 5000) : std::nullopt;
            if (!pitch || !length) {
                error = where + "a tone is \"<sine|square|saw> <pitch 20 to 8000> <length in ms 1 to 5000>\"";
                return std::nullopt;
            }
            // Multiplying before dividing keeps the precision: 40 ms give 882 samples. The
            // shortest tone, 1 ms, still gives 22, so a tone is never empty.
            const long count = static_cast<long>(*length) * RATE / 1000;
            for (long i = 0; i < count; ++i) {
                // The position within the current wave period, from 0 up to 1. At pitch 441 a
                // period is 50 samples, so sample 25 has phase 0.5, where the square wave turns to
                // -1 and the saw passes 0. Each tone starts again at phase 0.
                const double phase = std::fmod(static_cast<double>(i) * *pitch / RATE, 1.0);
                double value = std::sin(2.0 * 3.14159265358979 * phase);
                if (keyword == "square") value = phase < 0.5 ? 1.0 : -1.0;
                if (keyword == "saw") value = 2.0 * phase - 1.0;
                sound.samples.push_back(static_cast<int16_t>(value * AMPLITUDE));
            }
            // Zero can only mean that no tone came before, because each tone adds samples. Later
            // tones leave the mark alone.
            if (sound.firstTone == 0) sound.firstTone = sound.samples.size();
            // Skips the duplicate test below, which is what allows the same tone keyword on many
            // lines.
            continue;
        }
        for (const std::string& earlier : seen) {
            if (earlier == keyword) {
                error = where + "\"" + keyword + "\" is given twice";
                return std::nullopt;
            }
        }
        seen.push_back(keyword);
        if (keyword == "range" || keyword == "pitchvariance" || keyword == "volumevariance") {
            // The accepted range starts at 1 for "range" but at 0 for the two variances, which end
            // at 100.
            const int highest = keyword == "range" ? 100000 : 100;
            const std::optional<int> value =
                fields.size() == 2 ? Number(fields[1], keyword == "range" ? 1 : 0, highest) : std::nullopt;
            if (!value) {
                error = where + "\"" + keyword + "\" takes one number, " + (keyword == "range" ? "1" : "0") + " to " +
                        std::to_string(highest);
                return std::nullopt;
            }
            (keyword == "range"           ? sound.range
             : keyword == "pitchvariance" ? sound.pitchVariance
                                          : sound.volumeVariance) = value;
        } else if (keyword == "voice") {
            // A failed read stores nullopt, so the test after it catches both a wrong word count
            // and a bad number. 0 is a valid reference.
            sound.voice = fields.size() == 2 ? Number(fields[1], 0, 999999999) : std::nullopt;
            if (!sound.voice) {
                error = where + "\"voice\" takes the string reference the sound speaks";
                return std::nullopt;
            }
        } else if ((keyword == "duck" || keyword == "flat") && fields.size() == 1) {
            (keyword == "duck" ? sound.duck : sound.flat) = true;
        } else if (keyword == "store" && fields.size() == 2 &&
                   (fields[1] == "riff" || fields[1] == "wavc" || fields[1] == "ogg" || fields[1] == "acm" ||
                    fields[1] == "sfad")) {
            // Any of the five stores is accepted here; which of them suit a sound or a music
            // section is decided by the Build functions.
            sound.store = fields[1];
        } else {
            error = where + "a tone is \"<sine|square|saw> <pitch 20 to 8000> <length in ms 1 to 5000>\"; the settings "
                            "are \"range\", \"duck\", \"pitchvariance\", \"volumevariance\", \"flat\", "
                            "\"voice\" and \"store <riff|wavc|ogg>\"";
            return std::nullopt;
        }
    }
    if (sound.samples.empty()) {
        error = fileName + ": a sound needs at least one tone";
        return std::nullopt;
    }
    return sound;
}

} // namespace

// With no store line the default "riff" matches none of the branches and reaches the wave writer
// at the end.
std::optional<std::vector<unsigned char>> BuildSampleSound(const std::string& text, const std::string& fileName,
                                                           std::string& error) {
    std::optional<CSoundDescription> sound = Read(text, fileName, error);
    if (!sound) return std::nullopt;
    if (sound->store == "acm" || sound->store == "sfad") {
        error = fileName + ": \"store " + sound->store + "\" is for music sections";
        return std::nullopt;
    }
    if (sound->store == "wavc") {
        CWavcHeader header;
        // The size in bytes of the plain 16-bit samples, not of the ACM data that follows: 882
        // samples give 1764.
        header.waveSize = static_cast<uint32_t>(sound->samples.size() * 2);
        header.rate = RATE;
        return WriteWavc(header, EncodeAcmVerbatim(sound->samples, 1, RATE));
    }
    if (sound->store == "ogg") {
        std::vector<unsigned char> ogg = EncodeOggVorbis(sound->samples, 1, RATE);
        // An empty result is the encoder's sign of failure, turned here into an error message so
        // that no empty resource is handed on.
        if (ogg.empty()) {
            error = fileName + ": the Ogg Vorbis encoder failed";
            return std::nullopt;
        }
        return ogg;
    }
    return CRiffWaveWriter().Format(1, RATE, 16).Data(SampleBytes(sound->samples)).Build();
}

// Differs from BuildSampleSound in its plain form: both "acm" and the default "riff" give a bare
// ACM stream, so a description without a store line works as a music section. "wavc" is refused.
std::optional<std::vector<unsigned char>> BuildSampleMusicSection(const std::string& text, const std::string& fileName,
                                                                  std::string& error) {
    std::optional<CSoundDescription> sound = Read(text, fileName, error);
    if (!sound) return std::nullopt;
    if (sound->store == "ogg") {
        std::vector<unsigned char> ogg = EncodeOggVorbis(sound->samples, 1, RATE);
        if (ogg.empty()) error = fileName + ": the Ogg Vorbis encoder failed";
        if (ogg.empty()) return std::nullopt;
        return ogg;
    }
    if (sound->store == "sfad") {
        // The first tone is the stored prefix; the ACM stream holds every sample, the prefix
        // replacing the first of them when the file is read.
        const std::vector<int16_t> prefix(sound->samples.begin(),
                                          sound->samples.begin() + static_cast<long>(sound->firstTone));
        const CSoundBytes stored = SampleBytes(prefix);
        CSoundBytes bytes = {'S', 'F', 'A', 'D'};
        // Counts bytes, not samples, and is written with the highest byte first. A first tone of
        // 882 samples is 1764 bytes, stored as 00 00 06 E4.
        const uint32_t n = static_cast<uint32_t>(stored.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<unsigned char>(n >> shift));
        bytes.insert(bytes.end(), stored.begin(), stored.end());
        const CSoundBytes acm = EncodeAcmVerbatim(sound->samples, 1, RATE);
        bytes.insert(bytes.end(), acm.begin(), acm.end());
        return bytes;
    }
    if (sound->store != "riff" && sound->store != "acm") {
        error = fileName + ": a music section is stored as \"acm\", \"sfad\" or \"ogg\"";
        return std::nullopt;
    }
    return EncodeAcmVerbatim(sound->samples, 1, RATE);
}

// Empty bytes mean that there is nothing to attach, either because none of the five settings is
// given or because the text cannot be read. The message from Read is dropped here;
// BuildSampleSound reports it for the same text. A voice line alone does not produce a record.
std::vector<unsigned char> BuildSampleSoundExtension(const std::string& text) {
    std::string error;
    std::optional<CSoundDescription> sound = Read(text, "", error);
    if (!sound || (!sound->range && !sound->pitchVariance && !sound->volumeVariance && !sound->duck && !sound->flat))
        return {};
    // One bit per setting that was given, so a variance of 0 still sets its bit. A text with range
    // and flat gives 2 + 16 = 18.
    uint32_t flags = 0;
    if (sound->duck) flags |= 1;
    if (sound->range) flags |= 2;
    if (sound->pitchVariance) flags |= 4;
    if (sound->volumeVariance) flags |= 8;
    if (sound->flat) flags |= 16;
    // Starts as zeros, and only bytes 8 to 23 are written below; the rest of the 264 stay zero.
    std::vector<unsigned char> record(264, 0);
    // Writes the lowest byte first whatever the machine's own byte order: 500 becomes F4 01 00 00.
    const auto put = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            record[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    };
    put(8, static_cast<uint32_t>(sound->range.value_or(0)));
    put(12, flags);
    put(16, static_cast<uint32_t>(sound->pitchVariance.value_or(0)));
    put(20, static_cast<uint32_t>(sound->volumeVariance.value_or(0)));
    return record;
}

// nullopt covers both a text that cannot be read and one without a voice line, so a caller cannot
// tell the two apart.
std::optional<uint32_t> SampleSoundVoice(const std::string& text) {
    std::string error;
    std::optional<CSoundDescription> sound = Read(text, "", error);
    if (!sound || !sound->voice) return std::nullopt;
    return static_cast<uint32_t>(*sound->voice);
}

bool ParseSampleAmbient(const std::vector<std::string>& fields, const std::string& where,
                        std::vector<CAreaFileSoundObject>& ambients, std::string& error) {
    // Eight words including the keyword. The reads below all depend on this flag, so a short line
    // gives empty optionals instead of reaching past the end of fields.
    const bool sized = fields.size() == 8;
    const std::optional<int> x = sized ? Number(fields[2], 0, 32767) : std::nullopt;
    const std::optional<int> y = sized ? Number(fields[3], 0, 32767) : std::nullopt;
    const std::optional<int> range = sized ? Number(fields[4], 0, 65535) : std::nullopt;
    const std::optional<int> volume = sized ? Number(fields[5], 0, 100) : std::nullopt;
    const bool loop = sized && fields[7] == "loop";
    // Stays empty for a loop, which has no interval; the check below asks for one or the other.
    const std::optional<int> seconds = sized && !loop ? Number(fields[7], 1, 3600) : std::nullopt;
    std::vector<std::string> sounds;
    if (sized) {
        std::string rest = fields[6];
        // Cuts at each comma, and the piece after the last one is added below: "A,B" gives A, then
        // B. An empty piece is kept, so it goes through the name check instead of vanishing.
        for (size_t comma; (comma = rest.find(',')) != std::string::npos; rest = rest.substr(comma + 1))
            sounds.push_back(rest.substr(0, comma));
        sounds.push_back(rest);
    }
    // The upper limit matters beyond the message, because the copy loop below uses the position in
    // this list as an index into m_sounds.
    bool named = !sounds.empty() && sounds.size() <= CAreaFileSoundObject::ENTRIES;
    for (const std::string& sound : sounds)
        named = named && IsResourceName(sound);
    // The order of the tests counts: x is empty whenever the word count is wrong, so fields[1] is
    // only read on a line with all its words.
    if (!x || !y || !range || !volume || (!loop && !seconds) || !named || (loop && sounds.size() != 1) ||
        fields[1].empty() || fields[1].size() > 31) {
        error = where + "an ambient line is \"ambient <script name> <x> <y> <range, 0 everywhere> <volume 0 to 100> "
                        "<sound>[,<sound>...] <loop|<seconds 1 to 3600>>\" (a loop has one sound)";
        return false;
    }
    // Zero-filled first, because std::copy writes the letters without a terminator; what follows a
    // shorter name stays zero.
    CAreaFileSoundObject ambient{};
    std::copy(fields[1].begin(), fields[1].end(), ambient.m_scriptName);
    ambient.m_posX = static_cast<uint16_t>(*x);
    ambient.m_posY = static_cast<uint16_t>(*y);
    ambient.m_range = static_cast<uint16_t>(*range);
    ambient.m_volume = static_cast<uint16_t>(*volume);
    for (size_t i = 0; i < sounds.size(); ++i) {
        const std::string name = Upper(sounds[i]);
        std::copy(name.begin(), name.end(), ambient.m_sounds[i]);
    }
    ambient.m_soundCount = static_cast<uint16_t>(sounds.size());
    ambient.m_interval = loop ? 0 : static_cast<uint32_t>(*seconds);
    // All 32 bits are set, as the line has no word for a schedule.
    ambient.m_schedule = 0xFFFFFFFFu;
    // Flag 4: heard everywhere, without position.
    ambient.m_flags =
        CAreaFileSoundObject::FLAG_ENABLED | (loop ? CAreaFileSoundObject::FLAG_LOOP : 0u) | (*range == 0 ? 0x04u : 0u);
    // Reached only when every check has passed, so a refused line leaves the list as it was.
    ambients.push_back(ambient);
    return true;
}
