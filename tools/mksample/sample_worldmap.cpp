/*
 * Builds a world map in two passes. The first reads the lines into one CMapLines per map, with
 * links still naming their areas as text, because a link may come before the area it names. The
 * second resolves the names to positions and regroups the links by source area and direction, so
 * that each area can refer to its links as a start and a count. Names go through Upper when read,
 * which lets the later comparisons be plain equality.
 */
#include "sample_worldmap.h"

#include <algorithm>
#include <cstdlib>

#include "WorldMapWriter.h"
#include "source_lines.h"

namespace {

std::optional<long long> Number(const std::string& text, long long low, long long high) {
    // Needed because strtoll reads nothing from an empty text and leaves end at the terminator,
    // which would pass below as a valid 0.
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    // Base 0 takes the radix from the prefix: "0x10" is 16 and "010" is 8. A number too large is
    // clamped to the limits of long long, which lie outside the ranges asked for here, so it fails
    // the bounds test.
    const long long value = std::strtoll(text.c_str(), &end, 0);
    if (end == nullptr || *end != '\0' || value < low || value > high) return std::nullopt;
    return value;
}

// A link as written, before the map's areas are all known.
struct CLinkLine {
    std::string m_from;
    int m_direction = 0;
    std::string m_to;
    uint32_t m_time = 0;
    // Kept because an unknown area is reported only after all lines are read, when the reader's
    // position has moved on.
    std::string m_where;
    // Holds what the options gave; destination and travel time are filled in on the copy made for
    // the writer.
    CWorldMapWriter::CLink m_link;
};

// The optional "<key>=<value>" fields after a line's fixed ones; false for a word that is none.
bool Options(const std::vector<std::string>& fields, size_t first,
             std::vector<std::pair<std::string, std::string>>& out) {
    // Splits at the first equals sign, so "a=b=c" is key "a" with value "b=c". An empty value and
    // a repeated key pass through in file order, and the callers decide about them.
    for (size_t i = first; i < fields.size(); ++i) {
        const size_t equals = fields[i].find('=');
        if (equals == std::string::npos || equals == 0) return false;
        out.emplace_back(fields[i].substr(0, equals), fields[i].substr(equals + 1));
    }
    return true;
}

struct CMapLines {
    std::vector<CWorldMapWriter::CArea> m_areas;
    std::vector<CLinkLine> m_links;
    std::string m_mosaic = "WORLDMOS";
    std::string m_icons = "MAPICONS";
};

// The position found is also the number a link's destination is written as, so the order of
// m_areas must not change between lookup and writing.
int AreaIndex(const CMapLines& map, const std::string& name) {
    for (size_t i = 0; i < map.m_areas.size(); ++i)
        if (map.m_areas[i].m_name == name) return static_cast<int>(i);
    return -1;
}

} // namespace

std::optional<std::vector<uint8_t>> BuildTextWorldMap(const std::string& text, const std::string& fileName,
                                                      std::string& error) {
    std::vector<CMapLines> maps;
    CSourceLines lines(text, fileName);
    std::string line;
    std::string where;
    std::vector<std::string> fields;
    // The position in this list is the direction's number, and the second pass lays out links in
    // that order: north 0, west 1, south 2, east 3.
    const char* const DIRECTIONS[] = {"north", "west", "south", "east"};
    while (lines.NextWords(line, fields, where)) {
        const auto fail = [&](const std::string& what) {
            error = where + what;
            return std::nullopt;
        };
        const std::string& keyword = fields[0];
        if (keyword == "map") {
            const char* form = "a map line is \"map [mosaic=<name>] [icons=<name>]\"";
            std::vector<std::pair<std::string, std::string>> options;
            if (!Options(fields, 1, options)) return fail(form);
            // Added before the options are applied, as they write into maps.back(). A bad option
            // abandons the whole result, so a half-filled map is never written.
            maps.emplace_back();
            for (const auto& [key, value] : options) {
                if ((key != "mosaic" && key != "icons") || !IsResourceName(value)) return fail(form);
                (key == "mosaic" ? maps.back().m_mosaic : maps.back().m_icons) = Upper(value);
            }
            continue;
        }
        if (maps.empty()) return fail("the first line is \"map\"");
        // Taken afresh for each line, since adding a map can move the earlier ones in memory.
        CMapLines& map = maps.back();
        if (keyword == "area") {
            const char* form = "an area line is \"area <name> <x> <y> <flags> [icon=<sequence>] [caption=<string>]\"";
            std::vector<std::pair<std::string, std::string>> options;
            // The count is tested first, so the fields read after it exist.
            if (fields.size() < 5 || !IsResourceName(fields[1]) || !Options(fields, 5, options)) return fail(form);
            const auto x = Number(fields[2], 0, 0x7FFFFFFF);
            const auto y = Number(fields[3], 0, 0x7FFFFFFF);
            const auto flags = Number(fields[4], 0, 0xFFFFFFFFLL);
            if (!x || !y || !flags) return fail(form);
            const std::string name = Upper(fields[1]);
            // Links find areas by name, so a name must be unique within its map; another map may
            // use it again.
            if (AreaIndex(map, name) != -1) return fail("the area " + name + " is given twice");
            CWorldMapWriter::CArea area;
            area.m_name = name;
            area.m_x = static_cast<int32_t>(*x);
            area.m_y = static_cast<int32_t>(*y);
            area.m_flags = static_cast<uint32_t>(*flags);
            for (const auto& [key, value] : options) {
                const auto number = Number(value, 0, 0x7FFFFFFF);
                // An option without a number, such as "icon=", stops here as well. If a key is
                // repeated, the last value stays.
                if (!number || (key != "icon" && key != "caption")) return fail(form);
                (key == "icon" ? area.m_sequence : area.m_caption) = static_cast<uint32_t>(*number);
            }
            map.m_areas.push_back(area);
        } else if (keyword == "link") {
            const char* form = "a link line is \"link <from> <north|west|south|east> <to> <travel time> "
                               "[entry=<entrance>] [edge=<north|east|south|west>] [encounters=<area>,...] "
                               "[probability=<percent>]\"";
            std::vector<std::pair<std::string, std::string>> options;
            if (fields.size() < 5 || !Options(fields, 5, options)) return fail(form);
            CLinkLine link;
            // The member's default of 0 would mean north, so an unmatched word needs its own
            // value.
            link.m_direction = -1;
            for (int d = 0; d < 4; ++d)
                if (fields[2] == DIRECTIONS[d]) link.m_direction = d;
            const auto time = Number(fields[4], 0, 65535);
            if (link.m_direction == -1 || !time) return fail(form);
            // Whether these two areas exist is not checked yet, as their lines may still follow.
            link.m_from = Upper(fields[1]);
            link.m_to = Upper(fields[3]);
            link.m_time = static_cast<uint32_t>(*time);
            link.m_where = where;
            for (const auto& [key, value] : options) {
                // An entry that is empty or longer than 32 characters matches no later branch
                // either and ends in the final fail.
                if (key == "entry" && !value.empty() && value.size() <= 32) {
                    link.m_link.m_entry = value;
                } else if (key == "edge") {
                    const char* const EDGES[] = {"north", "east", "south", "west"};
                    // Bits follow the order of EDGES, which is not that of DIRECTIONS: north 1,
                    // east 2, south 4, west 8. Repeated options add up, so edge=north with
                    // edge=south gives 5.
                    uint32_t bit = 0;
                    for (uint32_t e = 0; e < 4; ++e)
                        if (value == EDGES[e]) bit = 1u << e;
                    if (bit == 0) return fail(form);
                    link.m_link.m_edges |= bit;
                } else if (key == "encounters") {
                    size_t start = 0;
                    // With "A,B" the pieces start at 0 and 2, and the next start, 4, lies past the
                    // length of 3 and ends the loop. Using <= means the empty piece after a
                    // trailing comma is checked as a name too instead of being dropped.
                    while (start <= value.size()) {
                        const size_t comma = std::min(value.find(',', start), value.size());
                        const std::string name = value.substr(start, comma - start);
                        // The limit is tested before adding, so a sixth name fails. It counts over
                        // all encounters options of the link.
                        if (!IsResourceName(name) || link.m_link.m_encounters.size() == 5) return fail(form);
                        link.m_link.m_encounters.push_back(Upper(name));
                        start = comma + 1;
                    }
                } else if (key == "probability") {
                    const auto percent = Number(value, 0, 0xFFFFFFFFLL);
                    if (!percent) return fail(form);
                    link.m_link.m_probability = static_cast<uint32_t>(*percent);
                } else {
                    return fail(form);
                }
            }
            map.m_links.push_back(link);
        } else {
            return fail("expected map, area or link, not \"" + line + "\"");
        }
    }
    if (maps.empty()) {
        error = fileName + ": a world map has at least one \"map\" line";
        return std::nullopt;
    }
    CWorldMapWriter writer;
    for (CMapLines& map : maps) {
        CWorldMapWriter::CMap out;
        out.m_mosaic = map.m_mosaic;
        out.m_icons = map.m_icons;
        // All links are checked before any is laid out. Otherwise a link with an unknown source
        // would match no area below and vanish, and an unknown destination would turn -1 into a
        // large unsigned index.
        for (const CLinkLine& link : map.m_links) {
            if (AreaIndex(map, link.m_from) == -1 || AreaIndex(map, link.m_to) == -1) {
                error = link.m_where + "the link from " + link.m_from + " to " + link.m_to +
                        " names an area its map has no area line for";
                return std::nullopt;
            }
        }
        for (size_t a = 0; a < map.m_areas.size(); ++a) {
            CWorldMapWriter::CArea area = map.m_areas[a];
            for (int d = 0; d < 4; ++d) {
                // Set even when the direction has no links, so it is simply where the next link
                // would go. An area listed first with one north and two south links gets starts 0,
                // 1, 1, 3 and counts 1, 0, 2, 0, and the next area starts at 3. The numbering
                // begins again at 0 for each map.
                area.m_first[static_cast<size_t>(d)] = static_cast<uint32_t>(out.m_links.size());
                for (const CLinkLine& link : map.m_links) {
                    // Scanning the links in file order keeps that order within each group, and
                    // adding one group at a time makes its links adjacent, as a start and a count
                    // require.
                    if (link.m_from != area.m_name || link.m_direction != d) continue;
                    CWorldMapWriter::CLink written = link.m_link;
                    // Valid as an index into out.m_areas because the areas are copied there in the
                    // same order.
                    written.m_destination = static_cast<uint32_t>(AreaIndex(map, link.m_to));
                    written.m_travelTime = link.m_time;
                    out.m_links.push_back(written);
                    ++area.m_count[static_cast<size_t>(d)];
                }
            }
            out.m_areas.push_back(area);
        }
        writer.Map(out);
    }
    return writer.Build();
}
