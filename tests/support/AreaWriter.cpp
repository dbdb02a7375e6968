/*
 * Collects area records through chained calls and turns them into one byte image in Build. Build
 * first fills the shared vertex and item tables, then fixes the block order, computes where each
 * block lands, patches offsets into the records and a copy of the header, and only then writes the
 * bytes. Sizes are computed in one pass and bytes written in another, so the two must agree block
 * by block or every later offset is wrong. Index and offset patches are made in the stored records
 * themselves, while the tables are rebuilt from nothing on each Build.
 */
#include "AreaWriter.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies the object's memory as it stands, so T must be a plain record whose in-memory layout is
// the file layout, with no pointers or owning members.
template <class T> void Append(std::vector<uint8_t>& out, const T& record) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

template <class T> void AppendAll(std::vector<uint8_t>& out, const std::vector<T>& records) {
    for (const T& record : records)
        Append(out, record);
}

// Appends a list to the table; returns its first index (0 for an empty list).
uint32_t AddList(std::vector<CAreaPoint>& table, const std::vector<CAreaPoint>& list) {
    if (list.empty()) return 0;
    // The index is taken before the insert: with 3 points in the table, a list of 2 returns 3 and
    // leaves 5. Equal lists are not shared; each gets its own entries.
    const auto index = static_cast<uint32_t>(table.size());
    table.insert(table.end(), list.begin(), list.end());
    return index;
}

} // namespace

// Zeroed padding means no gaps by default, and zeroed offsets make Offset return 0 for every block
// until Build has run.
CAreaWriter::CAreaWriter() : m_header{}, m_padding{}, m_offsets{} {
    std::memcpy(m_header.m_signature, "AREAV1.0", sizeof(m_header.m_signature));
}

// A second call replaces the first, unlike the calls that append a record to a list.
CAreaWriter& CAreaWriter::Music(const CAreaFileMusic& music) {
    m_music = music;
    return *this;
}

CAreaWriter& CAreaWriter::RestEncounter(const CAreaFileRestEncounter& rest) {
    m_rest = rest;
    return *this;
}

CAreaWriter& CAreaWriter::Explored(std::string_view bytes) {
    // The bytes are copied into an owned string, so the caller's buffer need not outlive this
    // call.
    m_explored = bytes;
    return *this;
}

CAreaWriter& CAreaWriter::Actor(const CAreaFileCreature& record, std::string_view creatureData) {
    m_actors.push_back(record);
    // An entry is added even when there is no data, because Build pairs m_actors[i] with
    // m_creatureData[i] by index. The traps and m_trapData are kept in step in the same way.
    m_creatureData.emplace_back(creatureData);
    return *this;
}

CAreaWriter& CAreaWriter::Trap(const CAreaFileProjectileObject& record, std::string_view effects) {
    m_traps.push_back(record);
    m_trapData.emplace_back(effects);
    return *this;
}

CAreaWriter& CAreaWriter::Static(const CAreaFileStaticObject& record) {
    m_statics.push_back(record);
    return *this;
}

CAreaWriter& CAreaWriter::Ambient(const CAreaFileSoundObject& record) {
    m_ambients.push_back(record);
    return *this;
}

CAreaWriter& CAreaWriter::SpawnPoint(const CAreaFileRandomMonsterSpawningPoint& record) {
    m_spawnPoints.push_back(record);
    return *this;
}

CAreaWriter& CAreaWriter::Variable(const CAreaVariable& record) {
    m_variables.push_back(record);
    return *this;
}

CAreaWriter& CAreaWriter::Entrance(const CAreaFileCharacterEntryPoint& record) {
    m_entrances.push_back(record);
    return *this;
}

CAreaWriter& CAreaWriter::Note(const CAreaUserNote& record) {
    m_notes.push_back(record);
    return *this;
}

CAreaWriter& CAreaWriter::Door(const CAreaFileDoorObject& record, std::vector<CAreaPoint> openOutline,
                               std::vector<CAreaPoint> closedOutline, std::vector<CAreaPoint> openCells,
                               std::vector<CAreaPoint> closedCells) {
    // The order of the four lists is fixed: BuildTables reads them by position, 0 to 3. The final
    // true makes it overwrite the record's indices and counts, even when a list is empty.
    m_doors.push_back(
        CDoorEntry{record,
                   {std::move(openOutline), std::move(closedOutline), std::move(openCells), std::move(closedCells)},
                   true});
    return *this;
}

CAreaWriter& CAreaWriter::Door(const CAreaFileDoorObject& record) {
    // With false, BuildTables skips the entry and the record's indices and counts go into the
    // image as given. This differs from passing four empty lists, which sets them to 0.
    m_doors.push_back(CDoorEntry{record, {}, false});
    return *this;
}

CAreaWriter& CAreaWriter::Region(const CAreaFileTriggerObject& record, std::vector<CAreaPoint> outline) {
    m_regions.push_back(CRegionEntry{record, std::move(outline), true});
    return *this;
}

CAreaWriter& CAreaWriter::Region(const CAreaFileTriggerObject& record) {
    m_regions.push_back(CRegionEntry{record, {}, false});
    return *this;
}

CAreaWriter& CAreaWriter::Container(const CAreaFileContainer& record, std::vector<CAreaPoint> outline,
                                    std::vector<CCreatureFileItem> items) {
    m_containers.push_back(CContainerEntry{record, std::move(outline), std::move(items), true});
    return *this;
}

CAreaWriter& CAreaWriter::Container(const CAreaFileContainer& record) {
    m_containers.push_back(CContainerEntry{record, {}, {}, false});
    return *this;
}

CAreaWriter& CAreaWriter::TiledObject(const CAreaFileTiledObject& record, std::vector<CAreaPoint> primaryCells,
                                      std::vector<CAreaPoint> secondaryCells) {
    m_tiled.push_back(CTiledEntry{record, {std::move(primaryCells), std::move(secondaryCells)}, true});
    return *this;
}

CAreaWriter& CAreaWriter::TiledObject(const CAreaFileTiledObject& record) {
    m_tiled.push_back(CTiledEntry{record, {}, false});
    return *this;
}

CAreaWriter& CAreaWriter::ExtraVertices(std::vector<CAreaPoint> points) {
    // Successive calls accumulate. The points land behind those of the objects, so if the only
    // listed object is a region with 4 outline points, the first extra point has index 4.
    m_extraVertices.insert(m_extraVertices.end(), points.begin(), points.end());
    return *this;
}

CAreaWriter& CAreaWriter::ExtraItems(std::vector<CCreatureFileItem> items) {
    m_extraItems.insert(m_extraItems.end(), items.begin(), items.end());
    return *this;
}

CAreaWriter& CAreaWriter::Order(std::vector<CAreaBlock> blocks) {
    // Replaces any earlier order. A block named twice is written twice, and its offset is that of
    // the later copy.
    m_order = std::move(blocks);
    return *this;
}

CAreaWriter& CAreaWriter::Pad(CAreaBlock block, uint32_t bytes) {
    // Sets the gap rather than adding to it. The gap is written even if the block itself turns out
    // empty.
    m_padding[static_cast<int>(block)] = bytes;
    return *this;
}

// Assigns table indices by walking the objects in a fixed order, which decides the index each list
// gets; moving a loop would change the image. Both tables must arrive empty for the indices to
// start at 0.
void CAreaWriter::BuildTables(std::vector<CAreaPoint>& vertices, std::vector<CCreatureFileItem>& items) {
    for (CContainerEntry& entry : m_containers) {
        if (!entry.m_own) continue;
        entry.m_record.m_outlineIndex = AddList(vertices, entry.m_outline);
        // The count is narrowed to 16 bits, so an outline can have at most 65535 points; the door,
        // region and cell counts below have the same limit.
        entry.m_record.m_outlineCount = static_cast<uint16_t>(entry.m_outline.size());
        // Follows AddList's rule of 0 for an empty list. Containers with 2, 0 and 3 items get
        // first items 0, 0 and 2.
        entry.m_record.m_firstItem = entry.m_items.empty() ? 0 : static_cast<uint32_t>(items.size());
        entry.m_record.m_itemCount = static_cast<uint32_t>(entry.m_items.size());
        items.insert(items.end(), entry.m_items.begin(), entry.m_items.end());
    }
    for (CDoorEntry& entry : m_doors) {
        if (!entry.m_own) continue;
        CAreaFileDoorObject& record = entry.m_record;
        record.m_openOutlineIndex = AddList(vertices, entry.m_lists[0]);
        record.m_openOutlineCount = static_cast<uint16_t>(entry.m_lists[0].size());
        record.m_closedOutlineIndex = AddList(vertices, entry.m_lists[1]);
        record.m_closedOutlineCount = static_cast<uint16_t>(entry.m_lists[1].size());
        record.m_openCellsIndex = AddList(vertices, entry.m_lists[2]);
        record.m_openCellsCount = static_cast<uint16_t>(entry.m_lists[2].size());
        record.m_closedCellsIndex = AddList(vertices, entry.m_lists[3]);
        record.m_closedCellsCount = static_cast<uint16_t>(entry.m_lists[3].size());
    }
    for (CRegionEntry& entry : m_regions) {
        if (!entry.m_own) continue;
        entry.m_record.m_outlineIndex = AddList(vertices, entry.m_outline);
        entry.m_record.m_outlineCount = static_cast<uint16_t>(entry.m_outline.size());
    }
    for (CTiledEntry& entry : m_tiled) {
        if (!entry.m_own) continue;
        entry.m_record.m_primaryCellsIndex = AddList(vertices, entry.m_cells[0]);
        entry.m_record.m_primaryCellsCount = static_cast<uint16_t>(entry.m_cells[0].size());
        entry.m_record.m_secondaryCellsIndex = AddList(vertices, entry.m_cells[1]);
        entry.m_record.m_secondaryCellsCount = static_cast<uint16_t>(entry.m_cells[1].size());
    }
    // Extras go in last so that they shift none of the indices handed out above.
    vertices.insert(vertices.end(), m_extraVertices.begin(), m_extraVertices.end());
    items.insert(items.end(), m_extraItems.begin(), m_extraItems.end());
}

std::vector<uint8_t> CAreaWriter::Build() {
    std::vector<CAreaPoint> vertices;
    std::vector<CCreatureFileItem> items;
    // Must come before any size is taken, since the VERTICES and ITEMS sizes are read from these
    // two tables.
    BuildTables(vertices, items);

    // Works on a copy, so the blocks filled in here do not become part of the caller's order.
    // Order({DOORS}) gives DOORS, MUSIC, REST and so on in enum order. The loop relies on BLOCKS
    // matching the enum; a block beyond it would be left out unless named.
    std::vector<CAreaBlock> order = m_order;
    for (int i = 0; i < BLOCKS; ++i) {
        const auto block = static_cast<CAreaBlock>(i);
        if (std::find(order.begin(), order.end(), block) == order.end()) order.push_back(block);
    }

    // Gives the exact number of bytes the writing switch below appends for the same block, without
    // padding. A new block needs a case in both.
    auto blockSize = [&](CAreaBlock block) -> size_t {
        switch (block) {
        case CAreaBlock::MUSIC:
            return m_music ? sizeof(CAreaFileMusic) : 0;
        case CAreaBlock::REST:
            return m_rest ? sizeof(CAreaFileRestEncounter) : 0;
        case CAreaBlock::EXPLORED:
            return m_explored.size();
        case CAreaBlock::TRAP_DATA: {
            size_t size = 0;
            for (const std::string& data : m_trapData)
                size += data.size();
            return size;
        }
        case CAreaBlock::TRAPS:
            return m_traps.size() * sizeof(CAreaFileProjectileObject);
        case CAreaBlock::STATICS:
            return m_statics.size() * sizeof(CAreaFileStaticObject);
        case CAreaBlock::AMBIENTS:
            return m_ambients.size() * sizeof(CAreaFileSoundObject);
        case CAreaBlock::SPAWN_POINTS:
            return m_spawnPoints.size() * sizeof(CAreaFileRandomMonsterSpawningPoint);
        case CAreaBlock::CREATURE_DATA: {
            size_t size = 0;
            for (const std::string& data : m_creatureData)
                size += data.size();
            return size;
        }
        case CAreaBlock::ACTORS:
            return m_actors.size() * sizeof(CAreaFileCreature);
        case CAreaBlock::VERTICES:
            return vertices.size() * sizeof(CAreaPoint);
        case CAreaBlock::DOORS:
            return m_doors.size() * sizeof(CAreaFileDoorObject);
        case CAreaBlock::REGIONS:
            return m_regions.size() * sizeof(CAreaFileTriggerObject);
        case CAreaBlock::ITEMS:
            return items.size() * sizeof(CCreatureFileItem);
        case CAreaBlock::CONTAINERS:
            return m_containers.size() * sizeof(CAreaFileContainer);
        case CAreaBlock::VARIABLES:
            return m_variables.size() * sizeof(CAreaVariable);
        case CAreaBlock::ENTRANCES:
            return m_entrances.size() * sizeof(CAreaFileCharacterEntryPoint);
        case CAreaBlock::NOTES:
            return m_notes.size() * sizeof(CAreaUserNote);
        case CAreaBlock::TILED_OBJECTS:
            return m_tiled.size() * sizeof(CAreaFileTiledObject);
        }
        return 0;
    };

    // Where each block lands.
    size_t cursor = sizeof(CAreaFileHeader);
    for (CAreaBlock block : order) {
        const int b = static_cast<int>(block);
        // The gap is added before the offset is taken, so the offset points at the data and not at
        // the zero bytes in front of it.
        cursor += m_padding[b];
        const size_t size = blockSize(block);
        m_offsets[b] = size != 0 ? static_cast<uint32_t>(cursor) : 0;
        cursor += size;
    }
    auto at = [&](CAreaBlock block) { return m_offsets[static_cast<int>(block)]; };

    // The records that point at their embedded blocks.
    uint32_t dataOffset = at(CAreaBlock::TRAP_DATA);
    for (size_t i = 0; i < m_traps.size(); ++i) {
        // A record without data keeps the offset and size it came with. If the run starts at 500
        // and the traps have 10, 0 and 6 bytes, the first gets 500, the second is untouched and
        // the third gets 510.
        if (m_trapData[i].empty()) continue;
        m_traps[i].m_effectsOffset = dataOffset;
        // Trap data sizes are stored in 16 bits, so one trap can carry at most 65535 bytes;
        // creature data sizes below have 32.
        m_traps[i].m_effectsSize = static_cast<uint16_t>(m_trapData[i].size());
        dataOffset += static_cast<uint32_t>(m_trapData[i].size());
    }
    dataOffset = at(CAreaBlock::CREATURE_DATA);
    for (size_t i = 0; i < m_actors.size(); ++i) {
        if (m_creatureData[i].empty()) continue;
        m_actors[i].m_creatureDataOffset = dataOffset;
        m_actors[i].m_creatureDataSize = static_cast<uint32_t>(m_creatureData[i].size());
        dataOffset += static_cast<uint32_t>(m_creatureData[i].size());
    }

    // Offsets and counts go into a copy, so Header() still shows just what the caller set.
    CAreaFileHeader header = m_header;
    header.m_musicOffset = at(CAreaBlock::MUSIC);
    header.m_restOffset = at(CAreaBlock::REST);
    // The other four blocks are absent on purpose: MUSIC and REST have their own offset fields,
    // set above, and TRAP_DATA and CREATURE_DATA are reached through their records.
    const std::pair<CAreaFileSection, CAreaBlock> sections[] = {
        {CAreaFileSection::EXPLORED, CAreaBlock::EXPLORED},
        {CAreaFileSection::TRAPS, CAreaBlock::TRAPS},
        {CAreaFileSection::STATICS, CAreaBlock::STATICS},
        {CAreaFileSection::AMBIENTS, CAreaBlock::AMBIENTS},
        {CAreaFileSection::SPAWN_POINTS, CAreaBlock::SPAWN_POINTS},
        {CAreaFileSection::ACTORS, CAreaBlock::ACTORS},
        {CAreaFileSection::VERTICES, CAreaBlock::VERTICES},
        {CAreaFileSection::DOORS, CAreaBlock::DOORS},
        {CAreaFileSection::REGIONS, CAreaBlock::REGIONS},
        {CAreaFileSection::ITEMS, CAreaBlock::ITEMS},
        {CAreaFileSection::CONTAINERS, CAreaBlock::CONTAINERS},
        {CAreaFileSection::VARIABLES, CAreaBlock::VARIABLES},
        {CAreaFileSection::ENTRANCES, CAreaBlock::ENTRANCES},
        {CAreaFileSection::NOTES, CAreaBlock::NOTES},
        {CAreaFileSection::TILED_OBJECTS, CAreaBlock::TILED_OBJECTS},
    };
    for (const auto& [section, block] : sections) {
        // Dividing the byte size gives back the number of records only while RecordSize agrees
        // with the sizeof used in blockSize.
        const auto count = static_cast<uint32_t>(blockSize(block) / CAreaFileSections::RecordSize(section));
        CAreaFileSections::Set(header, section, at(block), count);
    }

    std::vector<uint8_t> image;
    // After the layout loop the cursor equals the size of the whole image, so the appends below
    // need no reallocation.
    image.reserve(cursor);
    Append(image, header);
    for (CAreaBlock block : order) {
        // Inserted for empty blocks too, exactly as the layout loop counted it.
        image.insert(image.end(), m_padding[static_cast<int>(block)], 0);
        switch (block) {
        case CAreaBlock::MUSIC:
            if (m_music) Append(image, *m_music);
            break;
        case CAreaBlock::REST:
            if (m_rest) Append(image, *m_rest);
            break;
        case CAreaBlock::EXPLORED:
            image.insert(image.end(), m_explored.begin(), m_explored.end());
            break;
        case CAreaBlock::TRAP_DATA:
            // Written back to back in trap order, the order in which the offsets were handed out
            // above; creature data below follows the same rule.
            for (const std::string& data : m_trapData)
                image.insert(image.end(), data.begin(), data.end());
            break;
        case CAreaBlock::TRAPS:
            AppendAll(image, m_traps);
            break;
        case CAreaBlock::STATICS:
            AppendAll(image, m_statics);
            break;
        case CAreaBlock::AMBIENTS:
            AppendAll(image, m_ambients);
            break;
        case CAreaBlock::SPAWN_POINTS:
            AppendAll(image, m_spawnPoints);
            break;
        case CAreaBlock::CREATURE_DATA:
            for (const std::string& data : m_creatureData)
                image.insert(image.end(), data.begin(), data.end());
            break;
        case CAreaBlock::ACTORS:
            AppendAll(image, m_actors);
            break;
        case CAreaBlock::VERTICES:
            AppendAll(image, vertices);
            break;
        case CAreaBlock::DOORS:
            // Entries also hold their lists and a flag, so only the embedded record is appended;
            // AppendAll would copy the vectors' internals into the image.
            for (const CDoorEntry& entry : m_doors)
                Append(image, entry.m_record);
            break;
        case CAreaBlock::REGIONS:
            for (const CRegionEntry& entry : m_regions)
                Append(image, entry.m_record);
            break;
        case CAreaBlock::ITEMS:
            AppendAll(image, items);
            break;
        case CAreaBlock::CONTAINERS:
            for (const CContainerEntry& entry : m_containers)
                Append(image, entry.m_record);
            break;
        case CAreaBlock::VARIABLES:
            AppendAll(image, m_variables);
            break;
        case CAreaBlock::ENTRANCES:
            AppendAll(image, m_entrances);
            break;
        case CAreaBlock::NOTES:
            AppendAll(image, m_notes);
            break;
        case CAreaBlock::TILED_OBJECTS:
            for (const CTiledEntry& entry : m_tiled)
                Append(image, entry.m_record);
            break;
        }
    }
    return image;
}
