// The abilities a level-up table offers: CAbilityData, one ability with the values of its table
// row, and CGameAbilityList, an array of them. Whoever holds a list deletes its records; the
// list's destructor frees only the array. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "core/array_p.h"
#include "core/strcore.h"

class CAbilityData {
  public:
    CAbilityData() : m_strref(-1), m_minLevel(0), m_maxLevel(0), m_numAllowed(0) {}

    CResRef m_icon;
    int32_t m_strref; // name string reference; -1 until set
    CString m_ability;
    int32_t m_minLevel;
    int32_t m_maxLevel;
    int32_t m_numAllowed;
    CString m_prerequisite;
    CString m_excludedBy;
    CString m_alignment;
};

class CGameAbilityList : public CTypedPtrArray<CPtrArray, CAbilityData*> {};
