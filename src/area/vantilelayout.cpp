/*
 * Turns the raw bytes of a WED resource into vectors that later lookups can index without reading
 * the file again. Bind clears the old copy and reads the overlays first, because door cells and
 * the wall-group grid are checked against overlay 0. It then takes the offsets of the secondary
 * header, and after those the doors and the wall groups, which share one CPolygonTable and so one
 * set of polygon numbers. The getters check their arguments and return pointers into the copy; the
 * next Bind or Clear replaces what those pointers refer to.
 */
#include "area/vantilelayout.h"

#include <algorithm>
#include <map>

#include "core/ByteReader.h"
#include "core/QuResGame.h"

namespace {

// Byte positions in the header, then the record sizes in bytes. Each size has to match what is
// read from one record: a door, for example, is 8 + 5 x 2 + 2 x 4 = 26 bytes.
constexpr size_t HEADER_OVERLAY_COUNT = 0x08;
constexpr size_t HEADER_DOOR_COUNT = 0x0C;
constexpr size_t HEADER_OVERLAY_OFFSET = 0x10;
constexpr size_t HEADER_SECONDARY_OFFSET = 0x14;
constexpr size_t HEADER_DOOR_OFFSET = 0x18;
constexpr size_t HEADER_DOOR_CELL_OFFSET = 0x1C;
constexpr size_t OVERLAY_BYTES = 24;
constexpr size_t ENTRY_BYTES = 10;
constexpr size_t DOOR_BYTES = 26;
constexpr size_t SECONDARY_BYTES = 20;
constexpr size_t POLYGON_BYTES = 18;
constexpr size_t VERTEX_BYTES = 4;
constexpr size_t WALL_GROUP_BYTES = 4;
constexpr size_t LIST_BYTES = 2;

// The reader is taken by value, so Seek moves the parameter and not the caller's reader. A
// position outside the resource reads as 0, which Bind treats as a zero count or an absent table.
uint16_t U16At(CByteReader bytes, uint64_t offset) {
    if (!bytes.Contains(offset, 2)) return 0;
    bytes.Seek(offset);
    return bytes.U16();
}

uint32_t U32At(CByteReader bytes, uint64_t offset) {
    if (!bytes.Contains(offset, 4)) return 0;
    bytes.Seek(offset);
    return bytes.U32();
}

// Entries of a 16-bit list from offset that lie inside the resource.
uint64_t ListRoom(const CByteReader& bytes, uint64_t offset) {
    // The size test comes first because the unsigned subtraction would wrap for an offset past the
    // end. A trailing odd byte is dropped: 5 bytes left give 2 entries.
    return offset >= bytes.Size() ? 0 : (bytes.Size() - offset) / LIST_BYTES;
}

// Keeps each polygon record once, by its offset in the resource.
class CPolygonTable {
  public:
    // The table appends to the caller's vector through a reference, so it must not outlive that
    // vector. Its numbers stay right only while nothing else adds or removes polygons.
    CPolygonTable(CByteReader bytes, std::vector<CVanTileLayout::CPolygon>& polygons, uint32_t vertexOffset)
        : m_bytes(bytes), m_polygons(polygons), m_nVertexOffset(vertexOffset) {}

    // The polygon number of the record at offset; -1 when the record leaves the resource.
    int32_t At(uint64_t offset) {
        if (!m_bytes.Contains(offset, POLYGON_BYTES)) return -1;
        auto found = m_byOffset.find(offset);
        if (found != m_byOffset.end()) return found->second;
        CByteReader record = m_bytes.Sub(offset, POLYGON_BYTES);
        CVanTileLayout::CPolygon polygon;
        const uint32_t first = record.U32();
        const uint32_t count = record.U32();
        polygon.m_nFlags = record.U8();
        record.U8();
        // The file stores left, right, top, bottom, whereas CRect is built from left, top, right,
        // bottom.
        const int32_t left = record.U16();
        const int32_t right = record.U16();
        const int32_t top = record.U16();
        const int32_t bottom = record.U16();
        polygon.m_rBoundingBox = CRect(left, top, right, bottom);
        // first counts vertices, not bytes: with the vertex table at 1000 and first = 10, reading
        // starts at 1040. The 64-bit arithmetic keeps large file values from wrapping into a valid
        // range.
        const uint64_t start = m_nVertexOffset + static_cast<uint64_t>(first) * VERTEX_BYTES;
        // Checked before reserve, so a damaged count cannot request memory beyond what the
        // resource holds. A polygon that fails here still gets a number and keeps its flags and
        // box.
        if (m_nVertexOffset != 0 && m_bytes.Contains(start, static_cast<uint64_t>(count) * VERTEX_BYTES)) {
            CByteReader vertices = m_bytes.Sub(start, static_cast<size_t>(count) * VERTEX_BYTES);
            polygon.m_vertices.reserve(count);
            for (uint32_t v = 0; v < count; ++v) {
                const int32_t x = vertices.U16();
                const int32_t y = vertices.U16();
                polygon.m_vertices.emplace_back(x, y);
            }
        }
        // Taken before the push, so it is the index the new polygon will have.
        const int32_t number = static_cast<int32_t>(m_polygons.size());
        m_polygons.push_back(std::move(polygon));
        m_byOffset.emplace(offset, number);
        return number;
    }

  private:
    CByteReader m_bytes;
    std::vector<CVanTileLayout::CPolygon>& m_polygons;
    uint32_t m_nVertexOffset;
    // Keyed by byte offset, since doors and wall groups reach the same records from different
    // starting points.
    std::map<uint64_t, int32_t> m_byOffset;
};

} // namespace

// The overlays are a fixed array, so they are reset in place; GetColumns and GetRows then give 0.
void CVanTileLayout::Clear() {
    m_bBound = false;
    for (COverlay& overlay : m_overlays)
        overlay = COverlay();
    m_doors.clear();
    m_polygons.clear();
    m_wallGroups.clear();
    m_nWallColumns = 0;
    m_nWallRows = 0;
}

// True means only that the resource could be read. Single overlays, doors or groups may still be
// missing, which shows as null or empty results from the getters.
bool CVanTileLayout::Bind(const CResWED* layout) {
    Clear();
    if (layout == nullptr || layout->GetHeader() == nullptr || layout->m_pData == nullptr) return false;
    const CByteReader bytes(static_cast<const uint8_t*>(layout->m_pData), layout->m_nSize);
    m_bBound = true;

    const uint32_t overlayCount = U32At(bytes, HEADER_OVERLAY_COUNT);
    const uint32_t overlayOffset = U32At(bytes, HEADER_OVERLAY_OFFSET);
    // Overlays beyond OVERLAY_COUNT are ignored, whatever count the file gives.
    for (uint32_t n = 0; n < static_cast<uint32_t>(OVERLAY_COUNT) && n < overlayCount; ++n) {
        const uint64_t at = overlayOffset + static_cast<uint64_t>(n) * OVERLAY_BYTES;
        if (!bytes.Contains(at, OVERLAY_BYTES)) continue;
        CByteReader header = CByteReader(bytes).Sub(at, OVERLAY_BYTES);
        COverlay& overlay = m_overlays[n];
        overlay.m_nWidth = header.U16();
        overlay.m_nHeight = header.U16();
        overlay.m_resTileSet = CResRef(header.Bytes(8));
        // Unused field; it must still be read to bring the reader to the flags.
        header.U16();
        overlay.m_nFlags = header.U16();
        const uint32_t mapOffset = header.U32();
        const uint32_t listOffset = header.U32();
        // An 80 x 60 overlay has 4800 cells and needs 48000 map bytes. The product is 64-bit
        // because two 16-bit sizes and the entry size together can exceed 32 bits.
        const uint64_t cells = static_cast<uint64_t>(overlay.m_nWidth) * overlay.m_nHeight;
        // A map that leaves the resource is dropped whole: its cells would be guesses.
        if (!bytes.Contains(mapOffset, cells * ENTRY_BYTES)) continue;
        // Set only after the map check. A dropped overlay may already have its size and name
        // filled in, so readers must go by this flag, as GetOverlay does.
        overlay.m_bPresent = true;
        CByteReader map = CByteReader(bytes).Sub(mapOffset, static_cast<size_t>(cells * ENTRY_BYTES));
        overlay.m_entries.resize(static_cast<size_t>(cells));
        uint64_t listEnd = 0;
        for (CEntry& entry : overlay.m_entries) {
            entry.m_nFirst = map.U16();
            entry.m_nCount = map.U16();
            // The signed cast turns 0xFFFF into -1, the value for no secondary tile.
            entry.m_nSecondary = static_cast<int16_t>(map.U16());
            entry.m_nMask = map.U8();
            entry.m_nDivisor = map.U8();
            entry.m_nState = map.U8();
            map.U8();
            // An entry with first 10 and count 4 uses positions 10 to 13, so the list must reach
            // 14.
            listEnd = std::max<uint64_t>(listEnd, static_cast<uint64_t>(entry.m_nFirst) + entry.m_nCount);
        }
        // The list has no length of its own: it reaches as far as any entry uses it, within the file.
        const uint64_t listLength = listOffset == 0 ? 0 : std::min(listEnd, ListRoom(bytes, listOffset));
        CByteReader list = CByteReader(bytes).Sub(listOffset, static_cast<size_t>(listLength * LIST_BYTES));
        overlay.m_list.resize(static_cast<size_t>(listLength));
        for (uint16_t& tile : overlay.m_list)
            tile = list.U16();
    }

    const uint32_t secondaryOffset = U32At(bytes, HEADER_SECONDARY_OFFSET);
    // Without a whole secondary header the four offsets stay 0. That leaves the wall grid empty;
    // door polygons have offsets of their own and are still read, but get no vertices.
    const bool secondary = secondaryOffset != 0 && bytes.Contains(secondaryOffset, SECONDARY_BYTES);
    const uint32_t polygonOffset = secondary ? U32At(bytes, secondaryOffset + 4) : 0;
    const uint32_t vertexOffset = secondary ? U32At(bytes, secondaryOffset + 8) : 0;
    const uint32_t wallOffset = secondary ? U32At(bytes, secondaryOffset + 12) : 0;
    const uint32_t polyListOffset = secondary ? U32At(bytes, secondaryOffset + 16) : 0;
    CPolygonTable polygons(bytes, m_polygons, vertexOffset);

    // Is 0 when overlay 0 was dropped, and then no door cell is accepted.
    const uint64_t baseCells = m_overlays[0].m_entries.size();
    const uint32_t doorCount = U32At(bytes, HEADER_DOOR_COUNT);
    const uint32_t doorOffset = U32At(bytes, HEADER_DOOR_OFFSET);
    const uint32_t cellOffset = U32At(bytes, HEADER_DOOR_CELL_OFFSET);
    for (uint32_t n = 0; n < doorCount; ++n) {
        const uint64_t at = doorOffset + static_cast<uint64_t>(n) * DOOR_BYTES;
        // Records are consecutive: the first one outside the resource ends the table.
        if (!bytes.Contains(at, DOOR_BYTES)) break;
        CByteReader record = CByteReader(bytes).Sub(at, DOOR_BYTES);
        CDoor door;
        door.m_resName = CResRef(record.Bytes(8));
        record.U16();
        const uint16_t firstCell = record.U16();
        const uint16_t cellCount = record.U16();
        const uint16_t primaryCount = record.U16();
        const uint16_t secondaryCount = record.U16();
        const uint32_t primaryOffset = record.U32();
        const uint32_t secondaryPolygons = record.U32();
        if (cellOffset != 0) {
            for (uint32_t c = 0; c < cellCount; ++c) {
                // firstCell is a position in the shared cell list: first 20 with count 3 reads the
                // positions 20, 21 and 22.
                const uint64_t cellAt = cellOffset + (static_cast<uint64_t>(firstCell) + c) * LIST_BYTES;
                if (!bytes.Contains(cellAt, LIST_BYTES)) break;
                const uint16_t cell = U16At(bytes, cellAt);
                // A bad cell number is skipped and the loop goes on, so m_cells can be shorter
                // than cellCount.
                if (cell < baseCells) door.m_cells.push_back(cell);
            }
        }
        for (uint32_t p = 0; p < primaryCount && primaryOffset != 0; ++p) {
            const int32_t number = polygons.At(primaryOffset + static_cast<uint64_t>(p) * POLYGON_BYTES);
            // Door polygons are consecutive records, so once one leaves the resource the later
            // ones do too.
            if (number < 0) break;
            door.m_primary.push_back(number);
        }
        for (uint32_t p = 0; p < secondaryCount && secondaryPolygons != 0; ++p) {
            const int32_t number = polygons.At(secondaryPolygons + static_cast<uint64_t>(p) * POLYGON_BYTES);
            if (number < 0) break;
            door.m_secondary.push_back(number);
        }
        // Added even when its lists are empty, so door numbers match the record numbers of the
        // file.
        m_doors.push_back(std::move(door));
    }

    const int32_t columns = GetColumns();
    const int32_t rows = GetRows();
    if (wallOffset != 0 && columns > 0 && rows > 0) {
        const int32_t widthPx = columns * TILE_SIZE;
        const int32_t heightPx = rows * TILE_SIZE;
        // Rounds up so that a partly filled last cell counts: 80 tiles are 5120 pixels and 8
        // columns, 81 tiles are 5184 pixels and 9 columns.
        const int32_t gridColumns = (widthPx + WALL_GROUP_WIDTH - 1) / WALL_GROUP_WIDTH;
        const int32_t gridRows = (heightPx + WALL_GROUP_HEIGHT - 1) / WALL_GROUP_HEIGHT;
        const uint64_t groups = static_cast<uint64_t>(gridColumns) * gridRows;
        if (bytes.Contains(wallOffset, groups * WALL_GROUP_BYTES)) {
            // The grid size is set only together with the groups, so the range check in
            // GetWallGroup also bounds m_wallGroups.
            m_nWallColumns = gridColumns;
            m_nWallRows = gridRows;
            m_wallGroups.resize(static_cast<size_t>(groups));
            for (uint64_t g = 0; g < groups; ++g) {
                const uint16_t first = U16At(bytes, wallOffset + g * WALL_GROUP_BYTES);
                const uint16_t count = U16At(bytes, wallOffset + g * WALL_GROUP_BYTES + 2);
                for (uint32_t i = 0; i < count && polyListOffset != 0 && polygonOffset != 0; ++i) {
                    const uint64_t indexAt = polyListOffset + (static_cast<uint64_t>(first) + i) * LIST_BYTES;
                    if (!bytes.Contains(indexAt, LIST_BYTES)) break;
                    const uint16_t index = U16At(bytes, indexAt);
                    // The file's index is not the polygon number. Doors were numbered first, so
                    // index 0 can become number 12 if they brought in twelve other records.
                    const int32_t number = polygons.At(polygonOffset + static_cast<uint64_t>(index) * POLYGON_BYTES);
                    // Listed indices are independent of each other, so a bad one drops only
                    // itself, unlike in the door loops.
                    if (number >= 0) m_wallGroups[static_cast<size_t>(g)].push_back(number);
                }
            }
        }
    }
    return true;
}

const CVanTileLayout::COverlay* CVanTileLayout::GetOverlay(int n) const {
    if (n < 0 || n >= OVERLAY_COUNT || !m_overlays[n].m_bPresent) return nullptr;
    return &m_overlays[n];
}

CVanTileLayout::CEntry* CVanTileLayout::GetEntry(int overlay, int32_t x, int32_t y) {
    const COverlay* layer = GetOverlay(overlay);
    if (layer == nullptr || x < 0 || y < 0 || x >= layer->m_nWidth || y >= layer->m_nHeight) return nullptr;
    // Row by row: x = 3, y = 2 in an overlay 80 wide is entry 163.
    return &m_overlays[overlay].m_entries[static_cast<size_t>(x) + static_cast<size_t>(y) * layer->m_nWidth];
}

const CVanTileLayout::CEntry* CVanTileLayout::GetEntry(int overlay, int32_t x, int32_t y) const {
    // The cast is harmless because the called overload changes nothing and the result is handed
    // out as const.
    return const_cast<CVanTileLayout*>(this)->GetEntry(overlay, x, y);
}

CVanTileLayout::CEntry* CVanTileLayout::GetEntry(int overlay, int32_t index) {
    const COverlay* layer = GetOverlay(overlay);
    if (layer == nullptr || index < 0 || static_cast<size_t>(index) >= layer->m_entries.size()) return nullptr;
    return &m_overlays[overlay].m_entries[static_cast<size_t>(index)];
}

// The 16-bit tile is widened to 32 bits, so tile 65535 stays distinct from -1.
int32_t CVanTileLayout::GetListTile(int overlay, uint32_t position) const {
    const COverlay* layer = GetOverlay(overlay);
    if (layer == nullptr || position >= layer->m_list.size()) return -1;
    return layer->m_list[position];
}

const CVanTileLayout::CDoor* CVanTileLayout::GetDoor(int32_t n) const {
    if (n < 0 || static_cast<size_t>(n) >= m_doors.size()) return nullptr;
    return &m_doors[static_cast<size_t>(n)];
}

int32_t CVanTileLayout::FindDoor(const CResRef& name) const {
    for (size_t n = 0; n < m_doors.size(); ++n)
        if (m_doors[n].m_resName == name) return static_cast<int32_t>(n);
    return -1;
}

CVanTileLayout::CPolygon* CVanTileLayout::GetPolygon(int32_t n) {
    if (n < 0 || static_cast<size_t>(n) >= m_polygons.size()) return nullptr;
    return &m_polygons[static_cast<size_t>(n)];
}

const CVanTileLayout::CPolygon* CVanTileLayout::GetPolygon(int32_t n) const {
    return const_cast<CVanTileLayout*>(this)->GetPolygon(n);
}

// Takes grid cells, not pixels: pixel (1300, 500) lies in cell (2, 1). A cell without walls gives
// an empty list, not null.
const std::vector<int32_t>* CVanTileLayout::GetWallGroup(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= m_nWallColumns || y >= m_nWallRows) return nullptr;
    return &m_wallGroups[static_cast<size_t>(x) + static_cast<size_t>(y) * m_nWallColumns];
}
