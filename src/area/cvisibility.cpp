#include "area/cvisibility.h"

#include <cstring>

#include "area/cgamearea.h"

CVisibilityMap::CVisibilityMap() : m_pMap(nullptr), m_nTiles(0), m_nWidth(0), m_nHeight(0), m_pArea(nullptr) {}

CVisibilityMap::~CVisibilityMap() { Uninit(); }

void CVisibilityMap::Init(CGameArea* area) {
    Uninit();
    m_pArea = area;
    if (area == nullptr) return;
    const CSize& size = area->m_cVantorix.m_areaSize;
    if (size.cx < 0 || size.cy < 0) return;
    m_nWidth = static_cast<uint16_t>(size.cx / SQUARE_SIZEX + 1);
    m_nHeight = static_cast<uint16_t>(size.cy / SQUARE_SIZEY + 1);
    m_nTiles = static_cast<uint32_t>(m_nWidth) * m_nHeight;
    m_pMap = new uint16_t[m_nTiles];
    std::memset(m_pMap, 0, m_nTiles * sizeof(uint16_t));
}

void CVisibilityMap::Uninit() {
    delete[] m_pMap;
    m_pMap = nullptr;
    m_nTiles = 0;
    m_nWidth = 0;
    m_nHeight = 0;
}

void CVisibilityMap::Marshal(uint8_t** data, uint32_t* size) const {
    *data = nullptr;
    *size = 0;
    if (m_nTiles == 0) return;
    const uint32_t bytes = MarshalSize();
    uint8_t* bits = new uint8_t[bytes];
    std::memset(bits, 0, bytes);
    for (uint32_t tile = 0; tile < m_nTiles; ++tile) {
        if ((m_pMap[tile] & EXPLORED_FLAG) != 0)
            bits[tile / 8] = static_cast<uint8_t>(bits[tile / 8] | (1u << (tile % 8)));
    }
    *data = bits;
    *size = bytes;
}

void CVisibilityMap::Unmarshal(const uint8_t* data, uint32_t size) {
    if (data == nullptr) return;
    const uint32_t bytes = size < MarshalSize() ? size : MarshalSize();
    for (uint32_t tile = 0; tile < m_nTiles && tile / 8 < bytes; ++tile) {
        if ((data[tile / 8] & (1u << (tile % 8))) != 0) m_pMap[tile] |= EXPLORED_FLAG;
    }
}

void CVisibilityMap::SetAreaExplored() {
    for (uint32_t tile = 0; tile < m_nTiles; ++tile)
        m_pMap[tile] |= EXPLORED_FLAG;
}

void CVisibilityMap::SetAreaUnexplored() {
    for (uint32_t tile = 0; tile < m_nTiles; ++tile)
        m_pMap[tile] &= static_cast<uint16_t>(~EXPLORED_FLAG);
}

uint16_t CVisibilityMap::GetTile(int32_t x, int32_t y) const {
    if (x < 0 || y < 0) return 0;
    const int32_t column = x / SQUARE_SIZEX;
    const int32_t row = y / SQUARE_SIZEY;
    if (column >= m_nWidth || row >= m_nHeight) return 0;
    return m_pMap[row * m_nWidth + column];
}
