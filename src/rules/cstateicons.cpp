/*
 * Finds a state icon's picture by its decimal row name and leaves the caller's string untouched on
 * failure.
 */
#include "rules/cstateicons.h"

#include "rules/c2darray.h"

bool CStateIcons::ReadPicture(const C2DArray& table, int32_t icon, CString& picture) {
    CString row;
    row.Format("%d", icon);
    const CString& cell = table.GetAt(CString("BAM_FILE"), row);
    if (cell.IsEmpty() || cell == table.m_defaultValue || cell == "****" || cell.GetLength() > 8) return false;
    picture = cell;
    return true;
}
