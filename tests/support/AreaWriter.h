// Area images ("AREAV1.0") for tests, benchmarks and tools/mksample, written from the engine's
// own records (area/careafile.h) so the format is spelled out once. By default the image is laid
// out as the engine writes one (header, music, rest encounters, then the sections in written
// order, embedded blocks before their records, no padding); Order and Pad put every section,
// fixed section and run of embedded blocks at any place and in any order, and the header and
// records point at wherever they landed.
//
// Objects given with their outlines, cell lists or items get their indices into the shared
// vertex and item tables from the writer (containers' outlines first, then each door's open
// outline, closed outline, open cells and closed cells, then the regions' outlines, then the
// tiled objects' cells; items in container order). Objects given as bare records keep the
// indices they carry, and ExtraVertices / ExtraItems append raw entries to the tables, so a
// test can point a record anywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "area/careafile.h"

// The blocks of an image that can be placed.
enum class CAreaBlock : uint8_t {
    MUSIC,
    REST,
    EXPLORED,
    TRAP_DATA, // the traps' effect data, one block per trap in trap order
    TRAPS,
    STATICS,
    AMBIENTS,
    SPAWN_POINTS,
    CREATURE_DATA, // the actors' creature data, one block per actor in actor order
    ACTORS,
    VERTICES,
    DOORS,
    REGIONS,
    ITEMS,
    CONTAINERS,
    VARIABLES,
    ENTRANCES,
    NOTES,
    TILED_OBJECTS,
};

struct CAreaOutline {
    std::vector<CAreaPoint> m_points;
};

class CAreaWriter {
  public:
    // Number of CAreaBlock values.
    static constexpr int BLOCKS = 19;

    // An empty area: header zero but for the signature, no music and no rest-encounter section
    // (offsets 0) until Music / RestEncounter give them.
    CAreaWriter();

    // The header's own fields (tile-layout name, flags, weather, script ...); its section
    // offsets and counts are the writer's.
    CAreaFileHeader& Header() { return m_header; }
    CAreaWriter& Music(const CAreaFileMusic& music);
    CAreaWriter& RestEncounter(const CAreaFileRestEncounter& rest);
    CAreaWriter& Explored(std::string_view bytes);

    CAreaWriter& Actor(const CAreaFileCreature& record, std::string_view creatureData = {});
    CAreaWriter& Trap(const CAreaFileProjectileObject& record, std::string_view effects = {});
    CAreaWriter& Static(const CAreaFileStaticObject& record);
    CAreaWriter& Ambient(const CAreaFileSoundObject& record);
    CAreaWriter& SpawnPoint(const CAreaFileRandomMonsterSpawningPoint& record);
    CAreaWriter& Variable(const CAreaVariable& record);
    CAreaWriter& Entrance(const CAreaFileCharacterEntryPoint& record);
    CAreaWriter& Note(const CAreaUserNote& record);
    // Records whose table indices the writer fills from the lists.
    CAreaWriter& Door(const CAreaFileDoorObject& record, std::vector<CAreaPoint> openOutline,
                      std::vector<CAreaPoint> closedOutline, std::vector<CAreaPoint> openCells,
                      std::vector<CAreaPoint> closedCells);
    CAreaWriter& Region(const CAreaFileTriggerObject& record, std::vector<CAreaPoint> outline);
    CAreaWriter& Container(const CAreaFileContainer& record, std::vector<CAreaPoint> outline,
                           std::vector<CCreatureFileItem> items);
    CAreaWriter& TiledObject(const CAreaFileTiledObject& record, std::vector<CAreaPoint> primaryCells,
                             std::vector<CAreaPoint> secondaryCells);
    // Records that keep their own indices.
    CAreaWriter& Door(const CAreaFileDoorObject& record);
    CAreaWriter& Region(const CAreaFileTriggerObject& record);
    CAreaWriter& Container(const CAreaFileContainer& record);
    CAreaWriter& TiledObject(const CAreaFileTiledObject& record);
    // Raw entries after the tables' own.
    CAreaWriter& ExtraVertices(std::vector<CAreaPoint> points);
    CAreaWriter& ExtraItems(std::vector<CCreatureFileItem> items);

    // The blocks named come first after the header, in this order; the others follow in the
    // default order.
    CAreaWriter& Order(std::vector<CAreaBlock> blocks);
    // Zero bytes before a block.
    CAreaWriter& Pad(CAreaBlock block, uint32_t bytes);

    // The image. Where a block landed is known afterwards (Offset).
    std::vector<uint8_t> Build();
    // The offset the last Build gave a block (of its first embedded block for the data runs);
    // 0 when it was empty.
    uint32_t Offset(CAreaBlock block) const { return m_offsets[static_cast<int>(block)]; }

    // Reads and writes a plain value of an image at an offset (for damaging images).
    template <class T> static T Get(const std::vector<uint8_t>& image, size_t offset);
    template <class T> static void Put(std::vector<uint8_t>& image, size_t offset, const T& value);

  private:
    struct CDoorEntry {
        CAreaFileDoorObject m_record;
        std::vector<CAreaPoint> m_lists[4]; // open outline, closed outline, open cells, closed cells
        bool m_own;
    };
    struct CRegionEntry {
        CAreaFileTriggerObject m_record;
        std::vector<CAreaPoint> m_outline;
        bool m_own;
    };
    struct CContainerEntry {
        CAreaFileContainer m_record;
        std::vector<CAreaPoint> m_outline;
        std::vector<CCreatureFileItem> m_items;
        bool m_own;
    };
    struct CTiledEntry {
        CAreaFileTiledObject m_record;
        std::vector<CAreaPoint> m_cells[2];
        bool m_own;
    };

    // The records with their indices filled and the two tables.
    void BuildTables(std::vector<CAreaPoint>& vertices, std::vector<CCreatureFileItem>& items);

    CAreaFileHeader m_header;
    std::optional<CAreaFileMusic> m_music;
    std::optional<CAreaFileRestEncounter> m_rest;
    std::string m_explored;
    std::vector<CAreaFileCreature> m_actors;
    std::vector<std::string> m_creatureData;
    std::vector<CAreaFileProjectileObject> m_traps;
    std::vector<std::string> m_trapData;
    std::vector<CAreaFileStaticObject> m_statics;
    std::vector<CAreaFileSoundObject> m_ambients;
    std::vector<CAreaFileRandomMonsterSpawningPoint> m_spawnPoints;
    std::vector<CAreaVariable> m_variables;
    std::vector<CAreaFileCharacterEntryPoint> m_entrances;
    std::vector<CAreaUserNote> m_notes;
    std::vector<CDoorEntry> m_doors;
    std::vector<CRegionEntry> m_regions;
    std::vector<CContainerEntry> m_containers;
    std::vector<CTiledEntry> m_tiled;
    std::vector<CAreaPoint> m_extraVertices;
    std::vector<CCreatureFileItem> m_extraItems;
    std::vector<CAreaBlock> m_order;
    uint32_t m_padding[BLOCKS];
    uint32_t m_offsets[BLOCKS];
};

template <class T> T CAreaWriter::Get(const std::vector<uint8_t>& image, size_t offset) {
    T value{};
    for (size_t i = 0; i < sizeof(T) && offset + i < image.size(); ++i)
        reinterpret_cast<uint8_t*>(&value)[i] = image[offset + i];
    return value;
}

template <class T> void CAreaWriter::Put(std::vector<uint8_t>& image, size_t offset, const T& value) {
    if (image.size() < offset + sizeof(T)) image.resize(offset + sizeof(T));
    for (size_t i = 0; i < sizeof(T); ++i)
        image[offset + i] = reinterpret_cast<const uint8_t*>(&value)[i];
}
