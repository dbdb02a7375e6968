// CVisibilityMap: an area's fog of war, one 16-bit word per 32 x 32-pixel tile: the explored
// flag, which is permanent and saved with the area, and up to 15 visible bits, one per viewer.
// Viewers cast their sight over the area's search map along ray trees computed once per map
// object, so walls and closed doors cast shadows and tall structures show their upper part.
// The fog is drawn from the words in two shades with soft corners (cvisibility_fog.cpp).
// Main thread only.
#pragma once

#include <cstdint>

#include "core/base.h"

class CGameArea;
class CSearchBitmap;

// One cell of a ray tree, an offset (x, y) >= 0 from the viewer's cell in the first quadrant.
// Node number of cell (x, y) in the tree of range r is 2r x y + x; node 0 is the viewer's cell.
struct CVisibilityMapTreeNode {
    int32_t x = 0;
    int32_t y = 0;
    uint16_t kids[3] = {0, 0, 0}; // node numbers in order of creation; 0 = none
    uint16_t parent = 0;          // 0 for the cells around the root
};

class CVisibilityMap {
  public:
    static constexpr int32_t SQUARE_SIZEX = 32;
    static constexpr int32_t SQUARE_SIZEY = 32;
    static constexpr uint16_t EXPLORED_FLAG = 0x8000;
    static constexpr uint16_t VISIBILITY_MASK = 0x7FFF;
    static constexpr int32_t MAXIMUM_CHARACTERS = 15;
    static constexpr int32_t VIEWER_SLOTS = MAXIMUM_CHARACTERS;
    static constexpr uint8_t INVALID_CHAR_ID = 255;
    // 8 search rows of 12 pixels span 3 tile rows of 32.
    static constexpr int32_t SEARCHSQUARE_ENTRIES = 8;
    static constexpr int32_t VISSQUARE_ENTRIES = 3;
    static constexpr uint8_t m_SSToVSTable[SEARCHSQUARE_ENTRIES] = {0, 0, 1, 1, 1, 2, 2, 2};
    static constexpr uint8_t m_VsToSSTable[VISSQUARE_ENTRIES] = {0, 2, 5};
    // Sight ranges are in tiles; every operation holds a range to 0..RANGE_MAX.
    static constexpr uint8_t RANGE_MAX = 23;
    // End points of the ray tree of each range (index = range).
    static constexpr uint8_t SEARCH_MAP_DETAIL_RADII[25] = {2,  2,  5,  9,  9,  9,  9,  17, 17, 17, 17, 33, 33,
                                                            33, 33, 33, 33, 33, 33, 33, 33, 33, 65, 65, 65};
    static constexpr uint8_t EXPLORED_RANGE_0 = 4;
    static constexpr uint8_t EXPLORED_RANGE_1 = 8;
    static constexpr uint8_t EXPLORED_RANGE_2 = 12;
    static constexpr uint8_t EXPLORED_RANGE_3 = 14;
    static constexpr uint8_t EXPLORED_RANGE_4 = 16;
    static constexpr uint8_t EXPLORED_RANGE_5 = 20;
    static constexpr uint8_t EXPLORED_RANGE_6 = 24;

    // -- Fog drawing. A sub-tile code is one byte per fog tile: the low nibble the corners that
    // are unexplored, the high nibble the corners that nobody sees, each nibble a corner code
    // (1 top-left: the tile itself, 2 bottom-left: the tile below, 4 bottom-right: the tile
    // below and right, 8 top-right: the tile to the right). The constants are named after the
    // unexplored sides.
    static constexpr uint8_t UNEXPLORED = 0x0F;
    static constexpr uint32_t UNEXPLORED_FULL = 0x0F0F0F0F;
    static constexpr uint8_t EXPLORED = 0;
    static constexpr uint32_t EXPLORED_FULL = 0;
    static constexpr uint8_t UNEXPLORED_N = 9;
    static constexpr uint8_t UNEXPLORED_NE = 13;
    static constexpr uint8_t UNEXPLORED_E = 12;
    static constexpr uint8_t UNEXPLORED_SE = 14;
    static constexpr uint8_t UNEXPLORED_S = 6;
    static constexpr uint8_t UNEXPLORED_SW = 7;
    static constexpr uint8_t UNEXPLORED_W = 3;
    static constexpr uint8_t UNEXPLORED_NW = 11;
    static constexpr uint8_t FOGOWAR_EXPLORED_MASK = 0x0F;
    static constexpr uint8_t FOGOWAR_EXPLORED_SHIFT = 0;
    static constexpr uint8_t FOGOWAR_MASK = 0xF0;
    static constexpr uint8_t FOGOWAR_SHIFT = 4;
    // The shades' alpha bytes (top byte of 0xAABBGGRR); their colour part is set at every draw.
    static constexpr uint32_t CLEARSHADE = 0x00000000;
    static constexpr uint32_t EXPLORESHADE = 0xFF000000;
    static constexpr uint32_t FOGOWARSHADE = 0x80000000;
    // The shades' colour before the screen fade, brightness and contrast.
    static constexpr uint32_t FOG_COLOUR = 0x030103;

    // The codes of one 64 x 64 area tile, which covers 2 x 2 fog tiles.
    struct TILE_CODE {
        uint8_t topLeft = 0;
        uint8_t topRight = 0;
        uint8_t bottomLeft = 0;
        uint8_t bottomRight = 0;
    };

    // No tiles, every slot free; builds the ray trees of ranges 1..23.
    CVisibilityMap();
    ~CVisibilityMap();
    CVisibilityMap(const CVisibilityMap&) = delete;
    CVisibilityMap& operator=(const CVisibilityMap&) = delete;

    // Sizes the map from the area's size in pixels (its view's; width / 32 + 1 by height / 32 +
    // 1 tiles), every tile unexplored and unseen, every slot free; remembers the area's search
    // map and its see-through-doors bit (bit 0 of the area type flags).
    void Init(CGameArea* area);
    // Frees the tiles and every slot.
    void Uninit();

    // The saved explored bits: (tiles + 7) / 8 bytes, tile t = row x width + column as bit
    // t mod 8 of byte t / 8, least significant bit first, the unused high bits 0. *data is a new
    // array the caller deletes ([]), null with *size 0 for a map without tiles.
    void Marshal(uint8_t** data, uint32_t* size) const;
    // Sets the explored flag of every tile whose saved bit is 1, reading at most size bytes and
    // at most the bytes the map needs; never clears a flag and sets no visible bit.
    void Unmarshal(const uint8_t* data, uint32_t size);
    // The explored size in bytes of the saved bits.
    uint32_t MarshalSize() const { return (m_nTiles + 7) / 8; }

    // Set or clear the explored flag of every tile; visible bits stay.
    void SetAreaExplored();
    void SetAreaUnexplored();
    // The word of the tile under an area pixel; 0 outside the map.
    uint16_t GetTile(int32_t x, int32_t y) const;

    // -- Viewers. Each viewer holds one of 15 slots and marks the tiles it sees with its bit
    // (1 << slot); when every slot holds another id, a viewer only explores.
    //
    // Gives the id a slot (the one it already holds in any slot, else the first free one) and
    // casts its sight from pos (area pixels) with its 16-byte sight table (255 blocks sight;
    // null reads as all open) and range (held to 0..23; 0 sees its own tile). Cells off the map
    // are skipped. Returns 1. The last argument is not used.
    int AddCharacter(const CPoint& pos, int id, const uint8_t* terrainTable, uint8_t range, int32_t* data);
    // Clears the id's bit from the tiles around pos: the square of range + 1 tiles, and two more
    // rows above it, which the top of a tall structure may reach. With forget its slot becomes
    // free. An id in no slot changes nothing. Explored flags stay.
    void RemoveCharacter(const CPoint& pos, int id, const uint8_t* terrainTable, uint8_t range, int32_t* data,
                         uint8_t forget);
    // Moves the id's sight: clears it around from and casts it from to. Nothing for equal points
    // without force, or for an id in no slot.
    void UpDate(const CPoint& from, const CPoint& to, int id, const uint8_t* terrainTable, uint8_t range, int32_t* data,
                uint8_t force);
    bool IsCharacterIdOnMap(int id) const;
    // The id in slot 0..14 (-1 when free); -1 for a larger slot number.
    int32_t GetCharacterId(uint8_t slot) const;

    // The tile of search cell (cx, cy): column cx / 2, row (cy / 8) x 3 + m_SSToVSTable[cy mod 8],
    // both with floor division, so cells left of or above the map give negative tiles.
    static CPoint SearchCellToTile(int32_t cx, int32_t cy);
    // The ray tree of range 1..23 (16 r^2 nodes, most of them unused); null for other ranges.
    const CVisibilityMapTreeNode* GetTree(uint8_t range) const {
        return range >= 1 && range <= RANGE_MAX ? m_pTrees[range] : nullptr;
    }

    // -- Fog drawing (cvisibility_fog.cpp).
    //
    // The sub-tile code of fog tile number tile (row x width + column). A tile or neighbour
    // outside the map counts as unexplored and unseen. On the last row the bottom corners copy
    // the top-left one; in the last column the right-hand corners copy it.
    uint8_t GetSubTileCode(int32_t tile) const;
    // Fills the codes of the 64 x 64 area tile areaTile, area tiles counted in rows of width / 2.
    // The top-left byte is always written; the others only where their fog tiles lie on the map
    // and not past the last full column. Bytes not written keep the caller's values.
    void GetTileCode(int16_t areaTile, TILE_CODE& code) const;
    // Draws one area tile at screen (x, y), width x height, as up to two shaded quads per fog
    // tile, into the triangle batch the caller has opened with alpha blending. The shade colour
    // is FOG_COLOUR through the current video mode's fade, brightness and contrast. Without
    // withFog only unexplored ground is shaded. The clip rectangle is not used. No allocation.
    static void BltFogOWar3d(int x, int y, const CRect& clip, const TILE_CODE& code, int width, int height,
                             bool withFog);

    // The ids in the slots; -1 for a free slot.
    int32_t m_viewers[MAXIMUM_CHARACTERS];

    uint16_t* m_pMap; // m_nTiles words, row-major; owned
    uint32_t m_nTiles;
    uint16_t m_nWidth; // in tiles
    uint16_t m_nHeight;
    uint8_t m_bSeeThroughDoors;  // sight-blocking door cells read as terrain 8
    CSearchBitmap* m_pSearchMap; // the owning area's; null before Init
    CGameArea* m_pArea;
    CVisibilityMapTreeNode* m_pTrees[24]; // the tree of each range 1..23 (index 0 unused); owned

  private:
    struct CWalk;
    void BuildTree(int32_t range);
    // Marks the word of the tile with bit and the explored flag; a tile off the map is skipped.
    void MarkTile(int32_t tx, int32_t ty, uint16_t bit);
    void CastSight(const CPoint& pos, uint16_t bit, const uint8_t* terrainTable, int32_t range);
    void WalkNode(CWalk& walk, uint16_t node);
};
