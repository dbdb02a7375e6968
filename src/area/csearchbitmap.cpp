#include "area/csearchbitmap.h"

#include <cstring>

CSearchBitmap::CSearchBitmap() : m_pDynamic(nullptr), m_pArea(nullptr) {}

CSearchBitmap::~CSearchBitmap() { Uninit(); }

void CSearchBitmap::Init(CGameArea* area, const CString& name) {
    Uninit();
    m_pArea = area;
    m_bitmap.SetResRef(CResRef(name));
    CSize size;
    if (!m_bitmap.GetImageDimensions(size) || size.cx <= 0 || size.cy <= 0) return;
    m_size = CSize(size.cx < GRID_MAX ? size.cx : GRID_MAX, size.cy < GRID_MAX ? size.cy : GRID_MAX);
    const size_t cells = static_cast<size_t>(m_size.cx) * static_cast<size_t>(m_size.cy);
    m_pDynamic = new uint8_t[cells];
    std::memset(m_pDynamic, 0, cells);
}

void CSearchBitmap::Uninit() {
    delete[] m_pDynamic;
    m_pDynamic = nullptr;
    m_size = CSize(0, 0);
    m_bitmap.SetResRef(CResRef());
}
