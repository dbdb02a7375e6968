#include "area/cvisibility.h"

#include <cstring>

#include "area/cgamearea.h"

CVisibilityMap::CVisibilityMap() : m_pMap(nullptr), m_nTiles(0), m_nWidth(0), m_nHeight(0), m_pArea(nullptr) {
    for (int32_t& viewer : m_viewers)
        viewer = -1;
}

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
    for (int32_t& viewer : m_viewers)
        viewer = -1;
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

namespace {

int32_t Slot(const int32_t (&viewers)[CVisibilityMap::VIEWER_SLOTS], int id) {
    for (int32_t slot = 0; slot < CVisibilityMap::VIEWER_SLOTS; ++slot) {
        if (viewers[slot] == id) return slot;
    }
    return -1;
}

} // namespace

bool CVisibilityMap::IsCharacterIdOnMap(int id) const { return Slot(m_viewers, id) != -1; }

int CVisibilityMap::AddCharacter(const CPoint& pos, int id, const uint8_t*, uint8_t range, int32_t*) {
    int32_t slot = Slot(m_viewers, id);
    if (slot == -1) {
        slot = Slot(m_viewers, -1);
        if (slot != -1) m_viewers[slot] = id;
    }
    const uint16_t bit = slot != -1 ? static_cast<uint16_t>(1u << slot) : 0;
    if (m_pMap == nullptr || pos.x < 0 || pos.y < 0) return 1;
    const int32_t r = range > RANGE_MAX ? RANGE_MAX : range;
    const int64_t radiusX = 32LL * r;
    const int64_t radiusY = 24LL * r;
    const int32_t tx = pos.x / SQUARE_SIZEX;
    const int32_t ty = pos.y / SQUARE_SIZEY;
    for (int32_t row = ty - r - 1; row <= ty + r + 1; ++row) {
        if (row < 0 || row >= m_nHeight) continue;
        for (int32_t column = tx - r - 1; column <= tx + r + 1; ++column) {
            if (column < 0 || column >= m_nWidth) continue;
            const int64_t dx = column * SQUARE_SIZEX + SQUARE_SIZEX / 2 - pos.x;
            const int64_t dy = row * SQUARE_SIZEY + SQUARE_SIZEY / 2 - pos.y;
            const bool own = column == tx && row == ty;
            // Inside the ellipse: dx^2 / rx^2 + dy^2 / ry^2 <= 1, in integers.
            if (!own && (radiusX == 0 || dx * dx * radiusY * radiusY + dy * dy * radiusX * radiusX >
                                             radiusX * radiusX * radiusY * radiusY))
                continue;
            uint16_t& word = m_pMap[row * m_nWidth + column];
            word = static_cast<uint16_t>(word | bit | EXPLORED_FLAG);
        }
    }
    return 1;
}

void CVisibilityMap::RemoveCharacter(const CPoint& pos, int id, const uint8_t*, uint8_t range, int32_t*,
                                     uint8_t forget) {
    const int32_t slot = Slot(m_viewers, id);
    if (slot == -1) return;
    if (forget != 0) m_viewers[slot] = -1;
    if (m_pMap == nullptr) return;
    const auto bit = static_cast<uint16_t>(1u << slot);
    const int32_t r = range > RANGE_MAX ? RANGE_MAX : range;
    const int32_t tx = pos.x / SQUARE_SIZEX;
    const int32_t ty = pos.y / SQUARE_SIZEY;
    const int32_t left = tx - r - 1 > 0 ? tx - r - 1 : 0;
    const int32_t top = ty - r - 1 > 0 ? ty - r - 1 : 0;
    const int32_t right = tx + r + 1 < m_nWidth ? tx + r + 1 : m_nWidth;
    const int32_t bottom = ty + r + 1 < m_nHeight ? ty + r + 1 : m_nHeight;
    for (int32_t row = top; row < bottom; ++row) {
        for (int32_t column = left; column < right; ++column) {
            uint16_t& word = m_pMap[row * m_nWidth + column];
            word = static_cast<uint16_t>(word & ~bit);
        }
    }
}

void CVisibilityMap::UpDate(const CPoint& from, const CPoint& to, int id, const uint8_t* terrainTable, uint8_t range,
                            int32_t* data, uint8_t force) {
    if (from == to && force == 0) return;
    if (!IsCharacterIdOnMap(id)) return;
    RemoveCharacter(from, id, terrainTable, range, data, 0);
    AddCharacter(to, id, terrainTable, range, data);
}
