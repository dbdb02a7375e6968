/*
 * Turns a drawing's text into a palette and a buffer of palette indices in one pass. The tiles
 * line fixes the canvas, colour lines grow the palette together with a table from character to
 * index, and shape lines paint straight into the buffer, so a later shape covers an earlier one. A
 * colour must therefore be declared above the shape that uses it. The first bad line ends the read
 * with error set and no picture.
 */
#include "sample_tiles.h"
#include "source_lines.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int TILE_SIDE = 64;
constexpr int MAX_TILES = 32;
constexpr int MAX_POSITION = 2047;

// Takes digits only, so signs and spaces fail, and at most five of them, which keeps std::stoi
// from overflowing or throwing. Leading zeros count towards the five: "00012" is 12, "000012" is
// refused.
std::optional<int> Number(const std::string& text, int low, int high) {
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }))
        return std::nullopt;
    const int value = std::stoi(text);
    if (value < low || value > high) return std::nullopt;
    return value;
}

// The numbers of fields from first on, each within its bounds; nullopt when one is not.
std::optional<std::vector<int>> Numbers(const std::vector<std::string>& fields, size_t first,
                                        const std::vector<std::pair<int, int>>& bounds) {
    // The count must match exactly, so a surplus word fails just as a missing one does. A rect
    // line has first = 2 and four bounds, hence six fields.
    if (fields.size() != first + bounds.size()) return std::nullopt;
    std::vector<int> values;
    for (size_t i = 0; i < bounds.size(); ++i) {
        const std::optional<int> value = Number(fields[first + i], bounds[i].first, bounds[i].second);
        if (!value) return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

} // namespace

std::optional<CDrawnTiles> BuildDrawnTiles(const std::string& text, const std::string& fileName, std::string& error) {
    CDrawnTiles picture;
    int indexOf[256];
    // -1 marks a character without a colour yet; the table has one slot for each value of an
    // unsigned char.
    std::fill(std::begin(indexOf), std::end(indexOf), -1);
    CSourceLines lines(text, fileName);
    std::string line;
    std::string where;
    std::vector<std::string> fields;
    const std::pair<int, int> position{0, MAX_POSITION}, size{1, MAX_POSITION + 1};
    while (lines.NextWords(line, fields, where)) {
        const std::string& keyword = fields[0];
        const auto fail = [&](const std::string& what) {
            error = where + what;
            return std::nullopt;
        };
        // The palette index of a colour character a shape names; -1 (reported) when it is none.
        const auto colour = [&](size_t field) {
            // The cast to unsigned char matters: a character above 127 can be negative as a plain
            // char and would index before the table.
            const int index = fields.size() > field && fields[field].size() == 1
                                  ? indexOf[static_cast<unsigned char>(fields[field][0])]
                                  : -1;
            if (index < 0) error = where + "\"" + (fields.size() > field ? fields[field] : "") + "\" is no colour";
            return index;
        };
        if (keyword == "tiles") {
            // The width doubles as the sign that the tiles line was read, since one tile already
            // makes it 64.
            if (picture.width != 0) return fail("\"tiles\" is given twice");
            const auto v = Numbers(fields, 1, {{1, MAX_TILES}, {1, MAX_TILES}});
            if (!v) return fail("a tiles line is \"tiles <across> <down>\", 1 to 32 each");
            picture.width = (*v)[0] * TILE_SIDE;
            picture.height = (*v)[1] * TILE_SIDE;
            // Each pixel starts at index 0, so whatever no shape covers shows the first colour
            // declared. "tiles 2 1" gives 128 x 64, or 8192 pixels.
            picture.pixels.assign(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height), 0);
            continue;
        }
        if (picture.width == 0) return fail("the tiles line comes first");
        if (keyword == "colour") {
            const bool hex = fields.size() == 3 && fields[1].size() == 1 && fields[2].size() == 6 &&
                             std::all_of(fields[2].begin(), fields[2].end(),
                                         [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)) != 0; });
            if (!hex) return fail("a colour line is \"colour <character> <RRGGBB>\"");
            // A reference into the table, so the assignment below registers the character. The
            // same RGB value under two characters takes two palette entries.
            int& index = indexOf[static_cast<unsigned char>(fields[1][0])];
            if (index >= 0) return fail("the colour " + fields[1] + " is given twice");
            // Checked before the entry is added: indices stay within 0 to 255 and fit the uint8_t
            // pixels.
            if (picture.colours.size() == 256) return fail("a drawing has at most 256 colours");
            index = static_cast<int>(picture.colours.size());
            picture.colours.push_back(static_cast<uint32_t>(std::stoul(fields[2], nullptr, 16)));
            continue;
        }
        // Shapes may reach past the picture on any side, and the clipping happens here. The
        // coordinates are compared while still signed, because a negative one cast to size_t would
        // become a huge offset.
        const auto paint = [&](int x, int y, int index) {
            if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
                picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)] =
                    static_cast<uint8_t>(index);
        };
        if (keyword == "fill") {
            if (fields.size() != 2) return fail("a fill line is \"fill <colour>\"");
            const int index = colour(1);
            // colour() has already set the error, so fail() is not called here.
            if (index < 0) return std::nullopt;
            std::fill(picture.pixels.begin(), picture.pixels.end(), static_cast<uint8_t>(index));
        } else if (keyword == "rect") {
            const auto v = Numbers(fields, 2, {position, position, size, size});
            if (!v) return fail("a rect line is \"rect <colour> <left> <top> <width> <height>\"");
            const int index = colour(1);
            if (index < 0) return std::nullopt;
            // The right and bottom ends are exclusive: left 10 with width 4 paints columns 10 to
            // 13.
            for (int y = (*v)[1]; y < (*v)[1] + (*v)[3]; ++y)
                for (int x = (*v)[0]; x < (*v)[0] + (*v)[2]; ++x)
                    paint(x, y, index);
        } else if (keyword == "disc") {
            const auto v = Numbers(fields, 2, {position, position, size});
            if (!v) return fail("a disc line is \"disc <colour> <x> <y> <radius>\"");
            const int index = colour(1);
            if (index < 0) return std::nullopt;
            const int cx = (*v)[0], cy = (*v)[1], r = (*v)[2];
            // Walks the square of side 2r + 1 around the centre and keeps the pixels within r, the
            // rim included. Radius 1 paints five pixels: the centre and its four direct
            // neighbours.
            for (int y = cy - r; y <= cy + r; ++y)
                for (int x = cx - r; x <= cx + r; ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) paint(x, y, index);
        } else if (keyword == "speckle") {
            const auto v = Numbers(fields, 3, {{0, 100}, {0, 65535}});
            if (!v) return fail("a speckle line is \"speckle <colour> <over colour> <percent 0 to 100> <seed>\"");
            const int index = colour(1);
            if (index < 0) return std::nullopt;
            const int over = colour(2);
            if (over < 0) return std::nullopt;
            // A small linear congruential draw: the same speckles on every machine and build.
            uint32_t state = static_cast<uint32_t>((*v)[1]) * 2654435761u + 1u;
            for (uint8_t& pixel : picture.pixels) {
                // Advances for each pixel, matching or not, so the draw at a position depends on
                // the seed and the picture's size but not on what was painted before.
                state = state * 1664525u + 1013904223u;
                // The draw is 0 to 99, so 0 percent changes nothing and 100 changes each matching
                // pixel. With seed 0 the first state is 1015568748; shifted it is 15496, which
                // draws 96, so the first pixel changes only from 97 percent up.
                if (pixel == over && static_cast<int>((state >> 16) % 100) < (*v)[0])
                    pixel = static_cast<uint8_t>(index);
            }
        } else {
            return fail("expected tiles, colour, fill, rect, disc or speckle, not \"" + line + "\"");
        }
    }
    // Reached when the text held no lines to read, as any other first line fails inside the loop;
    // hence no line number in the message.
    if (picture.width == 0) {
        error = fileName + ": a drawing gives its size (\"tiles <across> <down>\")";
        return std::nullopt;
    }
    // Shapes already need a declared colour, so this catches a drawing with nothing but its tiles
    // line, whose pixels would point at index 0 of an empty palette.
    if (picture.colours.empty()) {
        error = fileName + ": a drawing gives at least one colour";
        return std::nullopt;
    }
    return picture;
}
