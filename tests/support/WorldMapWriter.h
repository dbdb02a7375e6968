// Writes world-map files ("WMAPV1.0"): maps of areas with link ranges towards the four
// directions and links with encounter areas, laid out header, map records, area records, link
// records, as the game's own files are.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ByteWriter.h"

class CWorldMapWriter {
  public:
    struct CArea {
        std::string m_name;
        std::string m_name2;
        uint32_t m_flags = 0;
        // First link and count towards north, west, south and east.
        std::array<uint32_t, 4> m_first{};
        std::array<uint32_t, 4> m_count{};
        int32_t m_x = 0; // the place on the map
        int32_t m_y = 0;
        uint32_t m_sequence = 0;          // its icon sequence
        uint32_t m_caption = 0xFFFFFFFFu; // its label's string reference; -1 for none
    };
    struct CLink {
        uint32_t m_destination = 0;
        std::string m_encounter{}; // the first encounter area; empty for none
        uint32_t m_probability = 0;
        uint32_t m_travelTime = 1;
        std::string m_entry{};                   // the destination's entrance
        uint32_t m_edges = 0;                    // the arrival edge: 1 north, 2 east, 4 south, 8 west
        std::vector<std::string> m_encounters{}; // up to five encounter areas; m_encounter when empty
    };
    struct CMap {
        std::vector<CArea> m_areas;
        std::vector<CLink> m_links;
        std::string m_mosaic = "WORLDMOS";
        std::string m_icons = "MAPICONS";
        uint32_t m_flags = 0;
        uint32_t m_width = 800;
        uint32_t m_height = 600;
    };

    CWorldMapWriter& Map(const CMap& map) {
        m_maps.push_back(map);
        return *this;
    }

    std::vector<unsigned char> Build() const {
        CByteWriter out;
        out.Bytes("WMAPV1.0").U32(static_cast<uint32_t>(m_maps.size())).U32(16);
        size_t areas = 16 + 184 * m_maps.size();
        size_t areaTotal = 0;
        for (const CMap& map : m_maps)
            areaTotal += map.m_areas.size();
        size_t links = areas + 240 * areaTotal;
        for (const CMap& map : m_maps) {
            out.Fixed(map.m_mosaic, 8).U32(map.m_width).U32(map.m_height).Zeros(16);
            out.U32(static_cast<uint32_t>(map.m_areas.size())).U32(static_cast<uint32_t>(areas));
            out.U32(static_cast<uint32_t>(links)).U32(static_cast<uint32_t>(map.m_links.size()));
            out.Fixed(map.m_icons, 8).U32(map.m_flags).Zeros(124);
            areas += 240 * map.m_areas.size();
            links += 216 * map.m_links.size();
        }
        for (const CMap& map : m_maps) {
            for (const CArea& area : map.m_areas) {
                out.Fixed(area.m_name, 8).Fixed(area.m_name2, 8).Fixed(area.m_name, 32);
                out.U32(area.m_flags).U32(area.m_sequence);
                out.U32(static_cast<uint32_t>(area.m_x)).U32(static_cast<uint32_t>(area.m_y));
                out.U32(area.m_caption).U32(0xFFFFFFFFu).Zeros(8);
                for (int d = 0; d < 4; ++d)
                    out.U32(area.m_first[d]).U32(area.m_count[d]);
                out.Zeros(128);
            }
        }
        for (const CMap& map : m_maps) {
            for (const CLink& link : map.m_links) {
                out.U32(link.m_destination).Fixed(link.m_entry, 32).U32(link.m_travelTime).U32(link.m_edges);
                std::vector<std::string> encounters = link.m_encounters;
                if (encounters.empty()) encounters.push_back(link.m_encounter);
                encounters.resize(5);
                for (const std::string& encounter : encounters)
                    out.Fixed(encounter, 8);
                out.U32(link.m_probability).Zeros(128);
            }
        }
        return out.Data();
    }

  private:
    std::vector<CMap> m_maps;
};
