/*
 * Turns a short text description of a night scene into an encoded movie. Read checks the text line
 * by line and fills one description, refusing the whole of it at the first bad line. Draw then
 * computes each picture from that description and a frame number alone, so frames don't depend on
 * each other. BuildSampleMovie runs the two in that order, adds a tone if one was described, and
 * hands the plan to the WebM writer. On failure the caller gets nullopt with the error text set.
 */
#include "sample_movies.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "WebmWriter.h"
#include "source_lines.h"

namespace {

constexpr int AUDIO_RATE = 22050;
constexpr size_t MAX_HOUSES = 32;
constexpr double PI = 3.14159265358979;

// A house has no y: it stands on the bottom edge of the picture, and x is its left side.
struct CHouse {
    long x, width, height;
    uint32_t colour;
};

// The defaults stand for lines the text leaves out. Width and frames start at 0, which no accepted
// line can give, so Read can tell at the end that they are missing.
struct CMovieDescription {
    long width = 0, height = 0, frames = 0, frameTime = 40;
    uint32_t skyTop = 0x101828, skyBottom = 0x283850;
    std::vector<CHouse> houses;
    bool lantern = false;
    long lanternX = 0, lanternY = 0, lanternRadius = 0;
    uint32_t lanternColour = 0xFFC060;
    // A pitch of 0 means no sound.
    long pitch = 0, volume = 0;
};

// Both checks come before the conversion because std::stoul alone would also take a sign or a 0x
// prefix, and throws where it finds no number. "0x12AB" has six characters but is refused for its
// x.
std::optional<uint32_t> Colour(const std::string& text) {
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), [](char ch) { return std::isxdigit(ch) != 0; }))
        return std::nullopt;
    return static_cast<uint32_t>(std::stoul(text, nullptr, 16));
}

// Answers a double so that the difference Mix takes between two channels can be negative; unsigned
// values would wrap around.
double Channel(uint32_t colour, int shift) { return static_cast<double>((colour >> shift) & 0xFF); }

// Blends each channel on its own: 0x101828 to 0x283850 at 0.5 gives 0x1C283C.
uint32_t Mix(uint32_t from, uint32_t to, double amount) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const double value = Channel(from, shift) + (Channel(to, shift) - Channel(from, shift)) * amount;
        out |= static_cast<uint32_t>(std::clamp(std::lround(value), 0L, 255L)) << shift;
    }
    return out;
}

// Light is added, not blended, so a sum can pass 255. The clamp keeps it from spilling into the
// next channel: 240 plus 48 stays at 255.
uint32_t AddLight(uint32_t base, uint32_t light, double amount) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const double value = Channel(base, shift) + Channel(light, shift) * amount;
        out |= static_cast<uint32_t>(std::clamp(std::lround(value), 0L, 255L)) << shift;
    }
    return out;
}

// Picture frame of the movie, row by row from the top, 0x00RRGGBB.
std::vector<uint32_t> Draw(const CMovieDescription& movie, long frame) {
    const auto width = static_cast<size_t>(movie.width);
    std::vector<uint32_t> pixels(width * static_cast<size_t>(movie.height));
    // One swell a second.
    const double cycle = 1000.0 / static_cast<double>(movie.frameTime);
    // Runs from 0 to 1 and starts at 0.5. At 40 ms a frame the cycle is 25 frames, so the glow
    // reaches from 3 to 5 lantern radii and is at 4 in frame 0.
    const double pulse = 0.5 + 0.5 * std::sin(2.0 * PI * static_cast<double>(frame) / cycle);
    const double glowRadius = static_cast<double>(movie.lanternRadius) * (3.0 + 2.0 * pulse);
    for (long y = 0; y < movie.height; ++y) {
        // The top row is exactly skyTop and the last exactly skyBottom. Read accepts no height
        // below 16, so the divisor can't be 0.
        const uint32_t sky =
            Mix(movie.skyTop, movie.skyBottom, static_cast<double>(y) / static_cast<double>(movie.height - 1));
        for (long x = 0; x < movie.width; ++x) {
            uint32_t colour = sky;
            // There is no early exit, so where houses overlap the one described last shows. Parts
            // beyond the picture are simply never reached.
            for (const CHouse& house : movie.houses)
                if (x >= house.x && x < house.x + house.width && y >= movie.height - house.height)
                    colour = house.colour;
            // The lantern comes after the houses so that it covers them and its glow falls on
            // their walls.
            if (movie.lantern) {
                const double distance =
                    std::hypot(static_cast<double>(x - movie.lanternX), static_cast<double>(y - movie.lanternY));
                if (distance <= static_cast<double>(movie.lanternRadius)) {
                    colour = movie.lanternColour;
                } else if (distance < glowRadius) {
                    // Falls to 0 at the rim, so the glow has no visible edge. In frame 0 with
                    // radius 10 the glow reaches 40; at distance 20 fall is 0.5 and the amount
                    // 0.25 * 0.75 = 0.1875.
                    const double fall = 1.0 - distance / glowRadius;
                    colour = AddLight(colour, movie.lanternColour, fall * fall * (0.5 + 0.5 * pulse));
                }
            }
            pixels[static_cast<size_t>(y) * width + static_cast<size_t>(x)] = colour;
        }
    }
    return pixels;
}

// Lines may come in any order, so houses and the lantern are checked against fixed limits and not
// against the movie's own size.
std::optional<CMovieDescription> Read(const std::string& text, const std::string& fileName, std::string& error) {
    CMovieDescription movie;
    CSourceLines lines(text, fileName);
    std::string line, where;
    std::vector<std::string> fields;
    std::vector<std::string> seen;
    while (lines.NextWords(line, fields, where)) {
        const std::string& keyword = fields[0];
        if (keyword != "house") {
            if (std::find(seen.begin(), seen.end(), keyword) != seen.end()) {
                error = where + "\"" + keyword + "\" is given twice";
                return std::nullopt;
            }
            seen.push_back(keyword);
        }
        // Too few words give nullopt here instead of a read past the end; the size check in each
        // branch also refuses extra words.
        const auto number = [&fields](size_t i, long low, long high) {
            return i < fields.size() ? SourceNumber(fields[i], low, high) : std::nullopt;
        };
        const auto colour = [&fields](size_t i) { return i < fields.size() ? Colour(fields[i]) : std::nullopt; };
        if (keyword == "size") {
            const auto width = number(1, 16, 640), height = number(2, 16, 480);
            if (fields.size() != 3 || !width || !height || *width % 2 != 0 || *height % 2 != 0) {
                error = where + "a size line is \"size <even width 16 to 640> <even height 16 to 480>\"";
                return std::nullopt;
            }
            movie.width = *width;
            movie.height = *height;
        } else if (keyword == "frames") {
            const auto frames = number(1, 1, 250);
            if (fields.size() != 2 || !frames) {
                error = where + "a frames line is \"frames <1 to 250>\"";
                return std::nullopt;
            }
            movie.frames = *frames;
        } else if (keyword == "frametime") {
            const auto time = number(1, 10, 1000);
            if (fields.size() != 2 || !time) {
                error = where + "a frametime line is \"frametime <10 to 1000>\"";
                return std::nullopt;
            }
            movie.frameTime = *time;
        } else if (keyword == "sky") {
            const auto top = colour(1), bottom = colour(2);
            if (fields.size() != 3 || !top || !bottom) {
                error = where + "a sky line is \"sky <RRGGBB> <RRGGBB>\"";
                return std::nullopt;
            }
            movie.skyTop = *top;
            movie.skyBottom = *bottom;
        } else if (keyword == "house") {
            const auto x = number(1, 0, 640), width = number(2, 1, 640), height = number(3, 1, 480);
            const auto shade = colour(4);
            // A 33rd house is refused with the same message as a malformed line.
            if (fields.size() != 5 || !x || !width || !height || !shade || movie.houses.size() == MAX_HOUSES) {
                error = where + "a house line is \"house <x> <width> <height> <RRGGBB>\", at most 32 of them";
                return std::nullopt;
            }
            movie.houses.push_back(CHouse{*x, *width, *height, *shade});
        } else if (keyword == "lantern") {
            const auto x = number(1, 0, 640), y = number(2, 0, 480), radius = number(3, 1, 200);
            const auto light = colour(4);
            if (fields.size() != 5 || !x || !y || !radius || !light) {
                error = where + "a lantern line is \"lantern <x> <y> <radius 1 to 200> <RRGGBB>\"";
                return std::nullopt;
            }
            movie.lantern = true;
            movie.lanternX = *x;
            movie.lanternY = *y;
            movie.lanternRadius = *radius;
            movie.lanternColour = *light;
        } else if (keyword == "tone") {
            const auto pitch = number(1, 20, 8000), volume = number(2, 1, 100);
            if (fields.size() != 3 || !pitch || !volume) {
                error = where + "a tone line is \"tone <pitch 20 to 8000> <volume 1 to 100>\"";
                return std::nullopt;
            }
            movie.pitch = *pitch;
            movie.volume = *volume;
        } else {
            error = where + "expected size, frames, frametime, sky, house, lantern or tone";
            return std::nullopt;
        }
    }
    // Testing the width is enough, since a size line sets width and height together.
    if (movie.width == 0 || movie.frames == 0) {
        error = fileName + ": a movie gives its size and its frames";
        return std::nullopt;
    }
    return movie;
}

} // namespace

std::optional<std::vector<unsigned char>> BuildSampleMovie(const std::string& text, const std::string& fileName,
                                                           std::string& error) {
    const std::optional<CMovieDescription> movie = Read(text, fileName, error);
    if (!movie) return std::nullopt;
    CWebmMoviePlan plan;
    plan.width = static_cast<uint32_t>(movie->width);
    plan.height = static_cast<uint32_t>(movie->height);
    plan.frameMs = static_cast<int>(movie->frameTime);
    // All pictures are held in memory until the writer has run: 250 frames of 640 by 480 take
    // about 307 MB.
    for (long frame = 0; frame < movie->frames; ++frame)
        plan.pictures.push_back(Draw(*movie, frame));
    // Without a tone line the plan's audio fields keep their defaults.
    if (movie->pitch > 0) {
        plan.audioChannels = 1;
        plan.audioRate = AUDIO_RATE;
        plan.audioSamples = static_cast<int>(movie->frames * movie->frameTime * AUDIO_RATE / 1000);
        plan.audioFrequency = static_cast<double>(movie->pitch);
        plan.audioAmplitude = static_cast<double>(movie->volume) / 100.0;
    }
    CWebmBytes bytes = WriteWebmMovie(plan);
    // An empty result counts as failure, so it is never passed on as a movie.
    if (bytes.empty()) {
        error = fileName + ": the movie could not be encoded";
        return std::nullopt;
    }
    return bytes;
}
