/*
 * Turns an area's search bitmap into one byte of pixel data per cell and answers from that copy
 * what a cell costs to see through, stand on or walk over. Init reads the pixels and hands them to
 * SetPixels, which also makes a zeroed second layer for doors and occupants; both must exist
 * before marks can be stored. Queries combine the terrain under a mover's footprint with the marks
 * in that second layer. A path search works on its own copy of the marks between SnapshotInit and
 * SnapshotClear, so it can take occupants away without touching the live layer. The debug overlays
 * at the end draw the two layers through one shared cell walker.
 */
#include "area/csearchbitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "SDL_log.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuUtil.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "video/draw.h"

// The pointers must start null because Init calls Uninit, which deletes both layers, before
// anything has been allocated.
CSearchBitmap::CSearchBitmap()
    : m_pPixels(nullptr), m_pDynamic(nullptr), m_nBitDepth(0), m_pArea(nullptr), m_pSnapshotDynamic(nullptr),
      m_pSnapshotTerrainTable(nullptr), m_snapshotEnemyAlly(0), m_snapshotPersonalSpace(0) {}

CSearchBitmap::~CSearchBitmap() { Uninit(); }

// Starts from an unbound map, so any failure below leaves a size of 0 x 0 and cell queries that
// answer as if off the map. The area pointer is stored even when the name is empty.
bool CSearchBitmap::Init(CGameArea* area, const CString& name) {
    Uninit();
    m_pArea = area;
    if (name.IsEmpty()) return false;
    m_bitmap.SetResRef(CResRef(name));
    CSize size;
    if (!m_bitmap.GetImageDimensions(size)) {
        SDL_Log("Search map %s: no such bitmap", static_cast<const char*>(quTextForLog(name)));
        return false;
    }
    // Checked before the pixel buffer is sized, which bounds it to 320 x 320 = 102400 bytes.
    if (size.cx <= 0 || size.cy <= 0 || size.cx > GRID_MAX || size.cy > GRID_MAX) {
        SDL_Log("Search map %s refused: %d x %d cells, not 1..%d on each side",
                static_cast<const char*>(quTextForLog(name)), size.cx, size.cy, GRID_MAX);
        m_bitmap.SetResRef(CResRef());
        return false;
    }
    const int16_t depth = static_cast<int16_t>(m_bitmap.GetBitCount());
    m_bitmap.SetBitCount(static_cast<uint16_t>(depth));
    // The pixels are read once here; every later question reads the copy.
    std::vector<uint8_t> pixels(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy));
    // Collected locally, indexed by pixel value, because SetPixels wipes m_pixelColour.
    uint32_t colours[256] = {};
    bool seen[256] = {};
    for (int32_t y = 0; y < size.cy; ++y) {
        for (int32_t x = 0; x < size.cx; ++x) {
            const uint8_t value = m_bitmap.GetPixelValue(x, y);
            pixels[static_cast<size_t>(y) * size.cx + x] = value;
            tagRGBQUAD colour{};
            // One colour lookup per pixel value is enough. When a lookup fails, seen stays false,
            // so the next cell with the same value tries again.
            if (seen[value] || !m_bitmap.GetPixelColor(colour, x, y)) continue;
            seen[value] = true;
            // Packs to 0x00RRGGBB: red 0x12, green 0x34, blue 0x56 become 0x00123456.
            colours[value] = static_cast<uint32_t>(colour.rgbRed) << 16 | static_cast<uint32_t>(colour.rgbGreen) << 8 |
                             colour.rgbBlue;
        }
    }
    // This call must come before the colour copy, since it resets the colour table to black.
    if (!SetPixels(area, pixels.data(), size.cx, size.cy, depth)) return false;
    std::copy(colours, colours + 256, m_pixelColour);
    return true;
}

// The old layers go first and the arguments are checked afterwards, so a refusal leaves no map
// rather than the previous one. For the same reason the source pixels must not be this object's
// own m_pPixels.
bool CSearchBitmap::SetPixels(CGameArea* area, const uint8_t* pixels, int32_t width, int32_t height, int16_t bitDepth) {
    delete[] m_pPixels;
    delete[] m_pDynamic;
    m_pPixels = nullptr;
    m_pDynamic = nullptr;
    // A snapshot taken of the previous map has the wrong dimensions for the new one. Dropping the
    // pointer makes SnapshotGetCost answer 255 until SnapshotInit runs again.
    m_pSnapshotDynamic = nullptr;
    m_bSnapshotQuick = false;
    std::fill(m_pixelColour, m_pixelColour + 256, 0u);
    m_size = CSize(0, 0);
    m_pArea = area;
    m_nBitDepth = bitDepth;
    if (pixels == nullptr || width <= 0 || height <= 0 || width > GRID_MAX || height > GRID_MAX) {
        SDL_Log("Search map refused: %d x %d cells, not 1..%d on each side", width, height, GRID_MAX);
        return false;
    }
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    m_pPixels = new uint8_t[cells];
    std::memcpy(m_pPixels, pixels, cells);
    m_pDynamic = new uint8_t[cells];
    std::memset(m_pDynamic, 0, cells);
    // Set last, once both layers exist, because Contains tests the size alone and the index
    // arithmetic elsewhere relies on its answer.
    m_size = CSize(width, height);
    return true;
}

// May be called repeatedly, as deleted pointers are nulled. The snapshot buffer belongs to the
// caller, so it is forgotten and not freed; m_pArea keeps its value.
void CSearchBitmap::Uninit() {
    delete[] m_pPixels;
    delete[] m_pDynamic;
    m_pPixels = nullptr;
    m_pDynamic = nullptr;
    m_pSnapshotDynamic = nullptr;
    m_bSnapshotQuick = false;
    std::fill(m_pixelColour, m_pixelColour + 256, 0u);
    m_size = CSize(0, 0);
    m_nBitDepth = 0;
    m_bitmap.SetResRef(CResRef());
}

// Pixel 0xA7 is terrain 10 on an 8-bit map and terrain 7 on a 4-bit one. The result stays within
// 0..15, which lets callers index a 16-byte terrain table without a check.
int16_t CSearchBitmap::TerrainOfPixel(uint8_t pixel) const {
    if (m_nBitDepth == 8) return static_cast<int16_t>(pixel >> 4);
    if (m_nBitDepth == 4) return static_cast<int16_t>(pixel & 0x0F);
    return 0;
}

// On a map 40 cells wide, cell (5, 2) is byte 2 * 40 + 5 = 85. The 0 given off the map reads as
// terrain 0, so an outside cell costs table[0] and is not blocked by this lookup itself.
uint8_t CSearchBitmap::GetPixel(const CPoint& cell) const {
    if (!Contains(cell) || m_pPixels == nullptr) return 0;
    return m_pPixels[static_cast<size_t>(cell.y) * m_size.cx + cell.x];
}

int16_t CSearchBitmap::GetTerrain(const CPoint& cell) const { return TerrainOfPixel(GetPixel(cell)); }

uint8_t CSearchBitmap::GetDynamic(const CPoint& cell) const {
    if (!Contains(cell) || m_pDynamic == nullptr) return 0;
    return m_pDynamic[static_cast<size_t>(cell.y) * m_size.cx + cell.x];
}

uint8_t CSearchBitmap::GetLOSCost(const CPoint& cell, const uint8_t* terrainTable, int16_t& terrain,
                                  uint8_t seeThrough) const {
    terrain = GetTerrain(cell);
    const uint8_t cost = terrainTable[terrain];
    // Impassable terrain wins over door marks, and terrain keeps the cell's own number in that
    // case.
    if (cost == COST_IMPASSABLE) return cost;
    // Occupant bits are masked out, so creatures do not affect sight; the comparisons below can
    // then test for exactly one door bit.
    const uint8_t doors = GetDynamic(cell) & (DOOR_SEE_THROUGH | DOOR_BLOCKS_SIGHT);
    if (doors == DOOR_SEE_THROUGH || (doors == DOOR_BLOCKS_SIGHT && seeThrough != 0)) {
        terrain = 8;
        return terrainTable[8];
    }
    // Reached with 0x80 alone when seeThrough is 0, and with both door bits whatever seeThrough
    // says.
    if (doors != 0) {
        terrain = 0;
        return terrainTable[0];
    }
    return cost;
}

namespace {

// Counts as off while no game object exists, so maps built without a running game use plain table
// costs.
bool TerrainHugging() {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    return game != nullptr && game->m_options.m_bTerrainHugging != 0;
}

// Visits the occupancy footprint of a mover of size s around a cell, clipped to the map.
template <class Visit> void Occupancy(const CSize& size, const CPoint& cell, uint8_t personalSpace, Visit visit) {
    // Size 1 or 2 gives c = 0, one cell. Size 3 gives c = 1 and reach 2, a full 3 x 3 block. Size
    // 5 gives c = 2 and reach 3, a 5 x 5 block without its four corners, 21 cells. Size 0 still
    // visits the centre, since -1 / 2 truncates to 0.
    const int32_t c = (static_cast<int32_t>(personalSpace) - 1) / 2;
    const int32_t reach = personalSpace / 2 + 1;
    for (int32_t i = -c; i <= c; ++i) {
        for (int32_t j = -c; j <= c; ++j) {
            if (std::abs(i) + std::abs(j) > reach) continue;
            const int32_t x = cell.x + i;
            const int32_t y = cell.y + j;
            // Clipping by column as well as by row keeps a footprint at the map's edge from
            // running over into the neighbouring row's bytes.
            if (x < 0 || y < 0 || x >= size.cx || y >= size.cy) continue;
            visit(static_cast<size_t>(y) * size.cx + x);
        }
    }
}

// Tests the fixed 320 limit and not the map's size, so a centre just outside a smaller map still
// marks the part of its footprint that reaches onto it. The bound also keeps the offset sums in
// Occupancy from overflowing.
bool CentreOnGrid(const CPoint& cell) {
    return cell.x >= 0 && cell.y >= 0 && cell.x < CSearchBitmap::GRID_MAX && cell.y < CSearchBitmap::GRID_MAX;
}

// Visits the cost footprint of a mover of size s around a cell, x offset outer and y offset
// inner, cells on the map only; stops when visit gives false.
template <class Visit> void Footprint(const CSize& size, const CPoint& cell, uint8_t personalSpace, Visit visit) {
    // Smaller than the occupancy footprint: sizes 1 to 3 give r = 0, the cell itself, and size 5
    // gives r = 1, nine cells, where Occupancy marks 21. Size 0 gives r = -1, so both loops are
    // empty and nothing is visited.
    const int32_t r = (static_cast<int32_t>(personalSpace) - 2) / 2;
    for (int32_t i = -r; i <= r; ++i) {
        for (int32_t j = -r; j <= r; ++j) {
            if (std::abs(i) + std::abs(j) > r + 1) continue;
            // The centre is not range-checked by the callers, so the sums are done in 64 bits to
            // stay clear of overflow near the integer limits.
            const int64_t x = static_cast<int64_t>(cell.x) + i;
            const int64_t y = static_cast<int64_t>(cell.y) + j;
            if (x < 0 || y < 0 || x >= size.cx || y >= size.cy) continue;
            if (!visit(CPoint(static_cast<int32_t>(x), static_cast<int32_t>(y)))) return;
        }
    }
}

} // namespace

uint8_t CSearchBitmap::TerrainCost(uint8_t pixel, const uint8_t* terrainTable, bool hugging) const {
    const uint8_t cost = terrainTable[TerrainOfPixel(pixel)];
    if (cost == COST_IMPASSABLE || !hugging || m_nBitDepth != 8) return cost;
    // The low nibble of an 8-bit map makes ground near walls dearer, so movers keep off them.
    const int32_t modifier = pixel & 0x0F;
    // Modifier 0 leaves the cost alone, since 2 * c / 2 = c. Modifier 3 on cost 10 gives 5 * 10 /
    // 2 = 25. Modifier 15 on cost 40 would give 340, and the cap at 254 keeps it from becoming
    // 255, which means blocked, or wrapping in the byte.
    return static_cast<uint8_t>(std::min((modifier + 2) * cost / 2, static_cast<int32_t>(COST_PASSABLE_MAX)));
}

uint8_t CSearchBitmap::GetCost(const CPoint& cell, const uint8_t* terrainTable, uint8_t personalSpace, int16_t& terrain,
                               int kindOneBlocks) const {
    terrain = GetTerrain(cell);
    const uint8_t cost = TerrainCost(GetPixel(cell), terrainTable, TerrainHugging());
    if (cost == COST_IMPASSABLE) return cost;
    bool blocked = false;
    // The terrain of the whole footprint is tested before any mark is looked at, so a wall
    // anywhere under the mover beats a door or occupant that would come earlier in the walk.
    Footprint(m_size, cell, personalSpace, [&](const CPoint& at) {
        blocked = terrainTable[GetTerrain(at)] == COST_IMPASSABLE;
        return !blocked;
    });
    if (blocked) return COST_IMPASSABLE;
    const uint8_t marked = GetMobileCost(cell, terrainTable, personalSpace, kindOneBlocks);
    // A mark's cost replaces the terrain cost rather than adding to it, and the hugging modifier
    // is lost with it.
    return marked != 0 ? marked : cost;
}

// Within one cell a sight-blocking door is tested first: byte 0x90, such a door plus one kind-0
// occupant, gives table[0]. Zero means nothing found, so a table entry of 0 for terrain 0 or 8
// lets the scan go on to the next cell.
uint8_t CSearchBitmap::GetMobileCost(const CPoint& cell, const uint8_t* terrainTable, uint8_t personalSpace,
                                     int kindOneBlocks) const {
    uint8_t marked = 0;
    Footprint(m_size, cell, personalSpace, [&](const CPoint& at) {
        const uint8_t dynamic = GetDynamic(at);
        if ((dynamic & DOOR_BLOCKS_SIGHT) != 0)
            marked = terrainTable[0];
        else if ((dynamic & (DOOR_SEE_THROUGH | OCCUPANT_KIND0)) != 0)
            marked = terrainTable[8];
        else if ((dynamic & OCCUPANT_KIND1) != 0 && kindOneBlocks != 0)
            marked = terrainTable[8];
        return marked == 0;
    });
    return marked;
}

// The table and the buffer are kept by pointer and must outlive the search. The buffer needs width
// x height bytes.
void CSearchBitmap::SnapshotInit(const uint8_t* terrainTable, uint8_t* buffer, uint8_t enemyAlly,
                                 uint8_t personalSpace) {
    m_pSnapshotTerrainTable = terrainTable;
    m_pSnapshotDynamic = buffer;
    m_snapshotEnemyAlly = enemyAlly;
    m_snapshotPersonalSpace = personalSpace;
    // Frozen here so that each cost in one search uses the same setting, even if the option
    // changes meanwhile.
    m_bSnapshotHugging = TerrainHugging();
    // Cleared before the early return below, so an incomplete snapshot cannot leave the quick
    // route of SnapshotCellCost on from an earlier search.
    m_bSnapshotQuick = false;
    if (buffer != nullptr && m_pDynamic != nullptr)
        std::memcpy(buffer, m_pDynamic, static_cast<size_t>(m_size.cx) * static_cast<size_t>(m_size.cy));
    if (terrainTable == nullptr || buffer == nullptr || m_pPixels == nullptr) return;
    // A terrain cost depends on the pixel value alone, so 256 answers serve the whole search.
    for (int32_t pixel = 0; pixel < 256; ++pixel)
        m_snapshotPixelCost[pixel] = TerrainCost(static_cast<uint8_t>(pixel), terrainTable, m_bSnapshotHugging);
    constexpr uint8_t EA_CONTROLCUTOFF = 15;
    // Sizes up to 3 pass, as (3 - 2) / 2 = 0, while size 4 gives 1 and needs the neighbouring
    // cells. Allegiance must be above 15 because the quick route skips the explored test.
    m_bSnapshotQuick = enemyAlly > EA_CONTROLCUTOFF && (static_cast<int32_t>(personalSpace) - 2) / 2 <= 0;
}

// The pixel cost table keeps its old values, which is harmless because the quick flag guards every
// read of it.
void CSearchBitmap::SnapshotClear() {
    m_pSnapshotDynamic = nullptr;
    m_pSnapshotTerrainTable = nullptr;
    m_bSnapshotQuick = false;
}

uint8_t CSearchBitmap::SnapshotGetCost(CPoint cell, int bumpable) const {
    const uint8_t* table = m_pSnapshotTerrainTable;
    if (table == nullptr || m_pSnapshotDynamic == nullptr) return COST_IMPASSABLE;
    // A mover of the party's side plans no path through ground the party has not explored.
    constexpr uint8_t EA_CONTROLCUTOFF = 15;
    if (m_snapshotEnemyAlly <= EA_CONTROLCUTOFF) {
        if (m_pArea == nullptr || cell.x < 0 || cell.y < 0) return COST_IMPASSABLE;
        // Converts to the cell's top-left area pixel: cell (10, 10) becomes (160, 120). The
        // products are 64-bit so that a huge cell number is refused rather than overflowing.
        const int64_t px = static_cast<int64_t>(cell.x) * 16;
        const int64_t py = static_cast<int64_t>(cell.y) * 12;
        if (px > INT32_MAX || py > INT32_MAX) return COST_IMPASSABLE;
        const uint16_t tile = m_pArea->m_visibility.GetTile(static_cast<int32_t>(px), static_cast<int32_t>(py));
        if ((tile & CVisibilityMap::EXPLORED_FLAG) == 0) return COST_IMPASSABLE;
    }
    const uint8_t cost = TerrainCost(GetPixel(cell), table, m_bSnapshotHugging);
    if (cost == COST_IMPASSABLE) return cost;
    int32_t sum = cost;
    // Minus one stands for undecided, so a table entry of 0 still counts as a verdict.
    int32_t decided = -1;
    // Terrain and marks are judged together, cell by cell, and the first cell that settles the
    // matter ends the walk. Bumpable kind-1 occupants do not settle it; they add to sum and the
    // walk continues.
    Footprint(m_size, cell, m_snapshotPersonalSpace, [&](const CPoint& at) {
        if (table[GetTerrain(at)] == COST_IMPASSABLE) {
            decided = COST_IMPASSABLE;
            return false;
        }
        // Needs no bounds check, since Footprint passes on cells that lie on the map.
        const uint8_t dynamic = m_pSnapshotDynamic[static_cast<size_t>(at.y) * m_size.cx + at.x];
        if ((dynamic & DOOR_BLOCKS_SIGHT) != 0) {
            decided = table[0];
        } else if ((dynamic & (DOOR_SEE_THROUGH | OCCUPANT_KIND0)) != 0) {
            decided = table[8];
        } else if ((dynamic & OCCUPANT_KIND1) != 0) {
            // The kind-1 count sits one bit up, so the masked byte is twice the count: each
            // occupant adds ten times the cell's cost.
            if (bumpable == 0)
                decided = table[8];
            else
                sum += (dynamic & OCCUPANT_KIND1) * cost * 5;
        }
        return decided < 0;
    });
    if (decided >= 0) return static_cast<uint8_t>(decided);
    // With cost 10, one bumpable occupant adds 2 * 10 * 5 = 100 for a total of 110, and two make
    // 210. Three would make 310, which is held at 254 so the cell stays passable.
    return static_cast<uint8_t>(std::min(sum, static_cast<int32_t>(COST_PASSABLE_MAX)));
}

// Works on whichever layer is passed, so the live map and the snapshot count in the same way. A
// null layer means no map or no snapshot, and nothing happens.
void CSearchBitmap::ChangeOccupancy(uint8_t* layer, const CPoint& cell, uint8_t personalSpace, int kind, int delta) {
    if (layer == nullptr || !CentreOnGrid(cell)) return;
    const uint8_t mask = kind != 0 ? OCCUPANT_KIND1 : OCCUPANT_KIND0;
    // The unit is the lowest bit of the kind's three-bit field, so adding it raises the count by
    // one.
    const int32_t unit = kind != 0 ? 0x02 : 0x10;
    Occupancy(m_size, cell, personalSpace, [&](size_t index) {
        const uint8_t byte = layer[index];
        // The count wraps within its three bits; the other bits stay as they were.
        const int32_t count = (byte & mask) + delta * unit;
        // Adding a kind-0 occupant to 0x92 turns the field 0x10 into 0x20 and gives 0xA2, with the
        // door bit and the kind-1 count intact. An eighth occupant takes 0x70 to 0x80, which the
        // mask cuts to 0.
        layer[index] = static_cast<uint8_t>((byte & ~mask) | (count & mask));
    });
}

// Changes the live layer alone; a snapshot already taken keeps the occupants it was copied with.
void CSearchBitmap::AddObject(const CPoint& cell, uint8_t, uint8_t personalSpace, int kind) {
    ChangeOccupancy(m_pDynamic, cell, personalSpace, kind, 1);
}

// Cell, size and kind must match the earlier add. A remove without one wraps a count of 0 to 7,
// and the cell then reads as occupied.
void CSearchBitmap::RemoveObject(const CPoint& cell, uint8_t, uint8_t personalSpace, int kind) {
    ChangeOccupancy(m_pDynamic, cell, personalSpace, kind, -1);
}

void CSearchBitmap::SnapshotRemoveObject(CPoint cell, uint8_t personalSpace, int kind) {
    // Without this test a size of 0 would still take one occupant off the centre cell, because the
    // occupancy footprint is at least one cell.
    if (personalSpace == 0) return;
    ChangeOccupancy(m_pSnapshotDynamic, cell, personalSpace, kind, -1);
}

void CSearchBitmap::SnapshotAddObjectDiagonals(CPoint cell, uint8_t personalSpace, int kind) {
    if (m_pSnapshotDynamic == nullptr) return;
    const int32_t c = (static_cast<int32_t>(personalSpace) - 1) / 2;
    const uint8_t mask = kind != 0 ? OCCUPANT_KIND1 : OCCUPANT_KIND0;
    const int32_t unit = kind != 0 ? 0x02 : 0x10;
    // For size 5 the corners lie at offsets of 2, just outside the rounded occupancy footprint.
    // For sizes 1 and 2 the four entries are the same cell, whose count rises by 4, modulo 8: 5
    // becomes 1.
    const CPoint corners[4] = {
        {cell.x - c, cell.y - c}, {cell.x + c, cell.y - c}, {cell.x - c, cell.y + c}, {cell.x + c, cell.y + c}};
    for (const CPoint& corner : corners) {
        // Each corner is tested by itself, so a mover at the map's edge still marks the corners
        // that are on it.
        if (!Contains(corner)) continue;
        uint8_t& byte = m_pSnapshotDynamic[static_cast<size_t>(corner.y) * m_size.cx + corner.x];
        byte = static_cast<uint8_t>((byte & ~mask) | (((byte & mask) + unit) & mask));
    }
}

int16_t CSearchBitmap::GetStructureHeight(int16_t terrain) {
    switch (terrain) {
    case 0:
        return 1;
    case 10:
        return 2;
    case 13:
        return 3;
    default:
        return 0;
    }
}

// Door marks are flags, not counts: marking a cell twice changes nothing, and a single removal
// clears it even if two doors share the cell. Occupant counts are left as they are.
void CSearchBitmap::AddDoor(const CPoint* cells, uint16_t count, int seeThrough, int blocksBoth) {
    const uint8_t bits = blocksBoth != 0   ? (DOOR_SEE_THROUGH | DOOR_BLOCKS_SIGHT)
                         : seeThrough != 0 ? DOOR_SEE_THROUGH
                                           : DOOR_BLOCKS_SIGHT;
    for (uint16_t i = 0; cells != nullptr && i < count; ++i) {
        if (!Contains(cells[i]) || m_pDynamic == nullptr) continue;
        m_pDynamic[static_cast<size_t>(cells[i].y) * m_size.cx + cells[i].x] |= bits;
    }
}

// The flags must be those given to AddDoor. A cell marked 0x81 and cleared with seeThrough alone
// keeps 0x80 and goes on blocking sight.
void CSearchBitmap::RemoveDoor(const CPoint* cells, uint16_t count, int seeThrough, int blocksBoth) {
    const uint8_t bits = blocksBoth != 0   ? (DOOR_SEE_THROUGH | DOOR_BLOCKS_SIGHT)
                         : seeThrough != 0 ? DOOR_SEE_THROUGH
                                           : DOOR_BLOCKS_SIGHT;
    for (uint16_t i = 0; cells != nullptr && i < count; ++i) {
        if (!Contains(cells[i]) || m_pDynamic == nullptr) continue;
        m_pDynamic[static_cast<size_t>(cells[i].y) * m_size.cx + cells[i].x] &= static_cast<uint8_t>(~bits);
    }
    // Decided by seeThrough alone, so a call that also sets blocksBoth returns here too.
    if (seeThrough != 0) return;
    // An opened door may uncover what any party member looks at, wherever it stands.
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return;
    for (int member = 0; member < game->m_nCharacters && member < CVanGame::MAX_PARTY; ++member) {
        CGameSprite* sprite = game->GetPartyMember(member);
        // Just raises a flag on the sprite; no sight is worked out in this call.
        if (sprite != nullptr) sprite->m_bForceSightRefresh = 1;
    }
}

// Looks at occupant bits and ignores door bits, so a closed door's own 0x80 does not stop it from
// opening, while a single kind-1 occupant, 0x02, does.
bool CSearchBitmap::CanToggleDoor(const CPoint* cells, uint16_t count) const {
    for (uint16_t i = 0; cells != nullptr && i < count; ++i) {
        if ((GetDynamic(cells[i]) & OCCUPIED) != 0) return false;
    }
    return true;
}

CPoint CSearchBitmap::GetNearestOpenSquare(const CPoint& cell, const uint8_t* table, uint8_t size,
                                           int16_t direction) const {
    const auto open = [&](const CPoint& at) {
        int16_t terrain = 0;
        // Open means any cost but 255. A cell with an occupant is therefore refused when table[8]
        // is 255, and accepted when the table gives terrain 8 a lower cost.
        return GetCost(at, table, size, terrain, 1) != COST_IMPASSABLE;
    };
    // One ring of radius n within the rows and columns ranges (offsets); true with found set.
    const auto ring = [&](int rowLow, int rowHigh, int colLow, int colHigh, CPoint& found) {
        for (int dy = rowLow; dy <= rowHigh; ++dy) {
            const int y = cell.y + dy;
            if (y < 0 || y >= m_size.cy) continue;
            // Edges are those of the range passed in. In a narrowed search the line through the
            // centre counts as an edge and is walked whole, which repeats some cells of smaller
            // rings without changing the result.
            const bool edgeRow = dy == rowLow || dy == rowHigh;
            for (int dx = colLow; dx <= colHigh; ++dx) {
                const bool edgeColumn = dx == colLow || dx == colHigh;
                if (!edgeRow && !edgeColumn) continue;
                const int x = cell.x + dx;
                if (x < 0 || x >= m_size.cx) continue;
                const CPoint at(x, y);
                // The first hit wins, so among open cells of one ring the lowest y is taken, then
                // the lowest x.
                if (open(at)) {
                    found = at;
                    return true;
                }
            }
        }
        return false;
    };
    // An odd or out-of-range direction skips the directed pass and goes straight to full rings.
    const bool halves = direction >= 0 && direction <= 14 && direction % 2 == 0;
    // Pass 0 tries each radius on the wanted side before pass 1 starts again from radius 0, so a
    // far cell on that side is preferred to a near one behind.
    for (int pass = halves ? 0 : 1; pass < 2; ++pass) {
        // The radius stops two short of the smaller dimension: on a 50 x 30 map n ends at 28. A
        // map one cell wide or high tries no ring at all.
        for (int n = 0; n + 1 < m_size.cx && n + 1 < m_size.cy; ++n) {
            int rowLow = -n, rowHigh = n, colLow = -n, colHigh = n;
            if (pass == 0) {
                // Directions 0, 4, 8 and 12 keep half of the ring, and 2, 6, 10 and 14 a quarter.
                // Direction 0 keeps rows of equal or larger y; direction 2 also limits the columns
                // to equal or smaller x.
                switch (direction) {
                case 0:
                    rowLow = 0;
                    break;
                case 2:
                    rowLow = 0;
                    colHigh = 0;
                    break;
                case 4:
                    colHigh = 0;
                    break;
                case 6:
                    rowHigh = 0;
                    colHigh = 0;
                    break;
                case 8:
                    rowHigh = 0;
                    break;
                case 10:
                    rowHigh = 0;
                    colLow = 0;
                    break;
                case 12:
                    colLow = 0;
                    break;
                default:
                    rowLow = 0;
                    colLow = 0;
                    break; // 14
                }
            }
            CPoint found;
            if (ring(rowLow, rowHigh, colLow, colHigh, found)) return found;
        }
    }
    // The same value comes back when the starting cell itself was open, so a caller that must tell
    // the two apart has to ask GetCost.
    return cell;
}

// ---------------------------------------------------------------------------------------------
// Debug overlays

namespace {

// 0xAARRGGBB as the drawing layer takes it, red in the low byte.
uint32_t DrawingColour(uint32_t argb) {
    // Swaps red and blue and keeps alpha and green: 0xAA112233 becomes 0xAA332211.
    return (argb & 0xFF00FF00u) | (argb & 0x00FF0000u) >> 16 | (argb & 0x000000FFu) << 16;
}

} // namespace

// Calls colour once per visible cell with its index and a fill function. The callback may call
// fill not at all, or several times to blend layers over one another.
template <class Colour> void CSearchBitmap::FillVisibleCells(Colour colour) const {
    if (m_pArea == nullptr || m_pPixels == nullptr || m_pDynamic == nullptr) return;
    const CVantorix& view = m_pArea->m_cVantorix;
    const CRect& port = view.m_rectViewPort;
    if (port.right <= port.left || port.bottom <= port.top) return;
    // The cells under the viewport: its corners in area pixels, cut to the map.
    const CPoint origin = view.ToViewport(CPoint(0, 0));
    // With the viewport's left at 0 and the map's origin at -100, the first column is 100 / 16 =
    // 6. It starts at -100 + 96 = -4 and is later clipped to 0.
    const int32_t firstX = std::max(0, (port.left - origin.x) / 16), lastX = (port.right - 1 - origin.x) / 16;
    const int32_t firstY = std::max(0, (port.top - origin.y) / 12), lastY = (port.bottom - 1 - origin.y) / 12;
    bool begun = false;
    for (int32_t y = firstY; y <= std::min(lastY, m_size.cy - 1); ++y) {
        for (int32_t x = firstX; x <= std::min(lastX, m_size.cx - 1); ++x) {
            const size_t index = static_cast<size_t>(y) * static_cast<size_t>(m_size.cx) + static_cast<size_t>(x);
            colour(index, [&](uint32_t argb) {
                // Drawing state changes at the first fill, so an overlay with nothing to show
                // leaves it untouched.
                if (!begun) {
                    DrawDisable(GL_TEXTURE_2D);
                    DrawEnable(GL_BLEND);
                    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
                    begun = true;
                }
                const int32_t left = std::max(origin.x + x * 16, port.left);
                const int32_t top = std::max(origin.y + y * 12, port.top);
                const int32_t right = std::min(origin.x + x * 16 + 16, port.right);
                const int32_t bottom = std::min(origin.y + y * 12 + 12, port.bottom);
                // Division truncates toward zero, so a map starting just past the viewport's right
                // edge, -5 / 16 = 0, still yields column 0; this drops it.
                if (right <= left || bottom <= top) return;
                DrawColor(DrawingColour(argb));
                DrawBegin(DRAW_TRIANGLES);
                const CPoint corners[6] = {{left, top},  {left, bottom}, {right, top},
                                           {right, top}, {left, bottom}, {right, bottom}};
                for (const CPoint& corner : corners)
                    DrawVertex(static_cast<short>(corner.x), static_cast<short>(corner.y));
                DrawEnd();
            });
        }
    }
    if (begun) DrawEnable(GL_TEXTURE_2D);
}

void CSearchBitmap::RenderStatic() const {
    FillVisibleCells([&](size_t index, auto fill) {
        // Indexing the colour table directly is valid because FillVisibleCells has checked the
        // layers and visits cells on the map.
        const uint32_t rgb = m_pixelColour[m_pPixels[index]];
        if (rgb != 0) fill(0xA0000000u | rgb);
    });
}

void CSearchBitmap::RenderDynamic() const {
    FillVisibleCells([&](size_t index, auto fill) {
        const uint8_t byte = m_pDynamic[index];
        if (byte == 0) return;
        if ((byte & DOOR_BLOCKS_SIGHT) != 0) fill(0xAA00FF00u);
        // More occupants on a cell show darker.
        if (const uint32_t k = (byte & OCCUPANT_KIND0) >> 4; k != 0) fill(0xAAFF0000u | (255u / k) << 8);
        // The zero test also guards the division. One occupant gives 0xAA00FFFF, and three give
        // 255 / 3 = 85, so 0xAA0055FF.
        if (const uint32_t k = (byte & OCCUPANT_KIND1) >> 1; k != 0) fill(0xAA0000FFu | (255u / k) << 8);
        // This is the same colour as one kind-1 occupant, so the two cannot be told apart by hue.
        if ((byte & DOOR_SEE_THROUGH) != 0) fill(0xAA00FFFFu);
    });
}
