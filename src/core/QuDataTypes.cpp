#include "core/QuDataTypes.h"

#include <SDL.h>

CRes::CRes()
    : m_pName(nullptr), m_nType(0), m_pMapBase(nullptr), m_nMapOffset(0), m_nMapLength(0), m_nFileSize(0), m_nID(0),
      m_nZipIndex(-1), m_nOverrideIndex(-1), m_pData(nullptr), m_nSize(0), m_nCount(0), m_bMalloced(0), m_bParsed(0) {}

CRes::CRes(unsigned int /*unused*/) : CRes() {}

CRes::~CRes() {}

bool CRes::Parse(void* /*data*/) { return true; }

void CRes::Dump() {}

CResRef CRes::GetResRef() { return CResRef(m_pName); }

void* CRes::Demand() {
    if (m_bParsed) return m_pData;
    if (dimmDemand(this) == nullptr)
        SDL_Log("Demanded resource but failed to find anything! Resource: %s (type: %i)", m_pName, m_nType);
    if (m_pData != nullptr && !m_bParsed) m_bParsed = Parse(m_pData) ? 1 : 0;
    return m_bParsed ? m_pData : nullptr;
}

void CRes::SetID(unsigned int id) {
    if (m_nID != 0) Dump();
    m_nID = id;
}

bool CRes::Write(const CString& folder) { return Write(folder, m_pData, m_nSize); }

bool CRes::Write(const CString& folder, void* data, unsigned int size) {
    return dimmWriteResourceWithData(folder, m_pName, m_nType, data, size);
}
