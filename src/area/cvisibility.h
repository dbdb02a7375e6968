// CVisibilityMap: an area's fog of war, one 16-bit word per 32 x 32-pixel tile: the explored
// flag, which is permanent and saved with the area, and up to 15 visible bits, one per viewer.
// For now it holds what the area sets up, saves and restores: the tiles sized from the area,
// the saved explored bits (Marshal / Unmarshal) and the whole-map explored switches. Casting
// sight arrives with the visibility map. Main thread only.
#pragma once

#include <cstdint>

#include "core/base.h"

class CGameArea;

class CVisibilityMap {
  public:
    static constexpr int32_t SQUARE_SIZEX = 32;
    static constexpr int32_t SQUARE_SIZEY = 32;
    static constexpr uint16_t EXPLORED_FLAG = 0x8000;
    static constexpr uint16_t VISIBILITY_MASK = 0x7FFF;

    CVisibilityMap();
    ~CVisibilityMap();
    CVisibilityMap(const CVisibilityMap&) = delete;
    CVisibilityMap& operator=(const CVisibilityMap&) = delete;

    // Sizes the map from the area's size in pixels (its view's; width / 32 + 1 by height / 32 +
    // 1 tiles), every tile unexplored and unseen.
    void Init(CGameArea* area);
    // Frees the tiles.
    void Uninit();

    // The saved explored bits: (tiles + 7) / 8 bytes, tile t = row x width + column as bit
    // t mod 8 of byte t / 8, least significant bit first, the unused high bits 0. *data is a new
    // array the caller deletes ([]), null with *size 0 for a map without tiles.
    void Marshal(uint8_t** data, uint32_t* size) const;
    // Sets the explored flag of every tile whose saved bit is 1, reading at most size bytes and
    // at most the bytes the map needs; never clears a flag.
    void Unmarshal(const uint8_t* data, uint32_t size);
    // The explored size in bytes of the saved bits.
    uint32_t MarshalSize() const { return (m_nTiles + 7) / 8; }

    void SetAreaExplored();
    void SetAreaUnexplored();
    // The word of the tile under an area pixel; 0 outside the map.
    uint16_t GetTile(int32_t x, int32_t y) const;

    // -- Viewers. Each viewer holds one of VIEWER_SLOTS slots and marks the tiles it sees with
    // its bit (1 << slot); the sixteenth viewer and later ones explore without marking. Sight
    // covers the tiles whose centre lies in the ellipse of 32 x range by 24 x range pixels around
    // the viewer (the shape of the isometric ground); walls do not stop it yet.
    static constexpr int32_t VIEWER_SLOTS = 15;
    static constexpr uint8_t RANGE_MAX = 23;
    // Gives the id a slot (the one it holds, or the first free one) and casts its sight from
    // pos; the range is held to 0..RANGE_MAX. Returns 1.
    int AddCharacter(const CPoint& pos, int id, const uint8_t* terrainTable, uint8_t range, int32_t* data);
    // Clears the id's bit from the tiles around pos (the square of the range plus one tile);
    // with forget its slot becomes free. An id in no slot changes nothing.
    void RemoveCharacter(const CPoint& pos, int id, const uint8_t* terrainTable, uint8_t range, int32_t* data,
                         uint8_t forget);
    // Moves the id's sight from one point to another; nothing for equal points without force or
    // for an id in no slot.
    void UpDate(const CPoint& from, const CPoint& to, int id, const uint8_t* terrainTable, uint8_t range, int32_t* data,
                uint8_t force);
    bool IsCharacterIdOnMap(int id) const;
    // The ids in the slots; -1 for a free slot.
    int32_t m_viewers[VIEWER_SLOTS];

    uint16_t* m_pMap; // m_nTiles words, row-major; owned
    uint32_t m_nTiles;
    uint16_t m_nWidth; // in tiles
    uint16_t m_nHeight;
    CGameArea* m_pArea;
};
