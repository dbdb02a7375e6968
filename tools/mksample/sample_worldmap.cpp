#include "sample_worldmap.h"

#include <cstdlib>

#include "WorldMapWriter.h"
#include "source_lines.h"

namespace {

std::optional<long long> Number(const std::string& text, long long low, long long high) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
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
    std::string m_where;
};

struct CMapLines {
    std::vector<CWorldMapWriter::CArea> m_areas;
    std::vector<CLinkLine> m_links;
};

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
    const char* const DIRECTIONS[] = {"north", "west", "south", "east"};
    while (lines.NextWords(line, fields, where)) {
        const auto fail = [&](const std::string& what) {
            error = where + what;
            return std::nullopt;
        };
        const std::string& keyword = fields[0];
        if (keyword == "map") {
            if (fields.size() != 1) return fail("a map line is \"map\"");
            maps.emplace_back();
            continue;
        }
        if (maps.empty()) return fail("the first line is \"map\"");
        CMapLines& map = maps.back();
        if (keyword == "area") {
            const char* form = "an area line is \"area <name> <x> <y> <flags>\"";
            if (fields.size() != 5 || !IsResourceName(fields[1])) return fail(form);
            const auto x = Number(fields[2], 0, 0x7FFFFFFF);
            const auto y = Number(fields[3], 0, 0x7FFFFFFF);
            const auto flags = Number(fields[4], 0, 0xFFFFFFFFLL);
            if (!x || !y || !flags) return fail(form);
            const std::string name = Upper(fields[1]);
            if (AreaIndex(map, name) != -1) return fail("the area " + name + " is given twice");
            CWorldMapWriter::CArea area;
            area.m_name = name;
            area.m_x = static_cast<int32_t>(*x);
            area.m_y = static_cast<int32_t>(*y);
            area.m_flags = static_cast<uint32_t>(*flags);
            map.m_areas.push_back(area);
        } else if (keyword == "link") {
            const char* form = "a link line is \"link <from> <north|west|south|east> <to> <travel time>\"";
            if (fields.size() != 5) return fail(form);
            CLinkLine link;
            link.m_direction = -1;
            for (int d = 0; d < 4; ++d)
                if (fields[2] == DIRECTIONS[d]) link.m_direction = d;
            const auto time = Number(fields[4], 0, 65535);
            if (link.m_direction == -1 || !time) return fail(form);
            link.m_from = Upper(fields[1]);
            link.m_to = Upper(fields[3]);
            link.m_time = static_cast<uint32_t>(*time);
            link.m_where = where;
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
                area.m_first[static_cast<size_t>(d)] = static_cast<uint32_t>(out.m_links.size());
                for (const CLinkLine& link : map.m_links) {
                    if (link.m_from != area.m_name || link.m_direction != d) continue;
                    CWorldMapWriter::CLink written;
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
