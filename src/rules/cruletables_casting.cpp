// The two tables the spell and item actions read cell by cell: the wild mage's level changes
// and the sequences items play when used.
#include "rules/c2darray.h"
#include "rules/crulecells.h"
#include "rules/cruletables.h"

bool CRuleTables::ReadWildMageLevelChange(const C2DArray& table, int row, int column, int32_t& variation) {
    const CString& cell = table.GetAtPoint(CPoint(column, row));
    return CRuleCell::ReadDecimal(cell, variation);
}

bool CRuleTables::ReadItemUseSequence(const C2DArray& table, const CString& item, uint8_t& sequence) {
    const CString& cell = table.GetAt(ITEM_SEQUENCE, item);
    if (cell == table.m_defaultValue || cell.IsEmpty()) return false;
    sequence = static_cast<uint8_t>(static_cast<const char*>(cell)[0]);
    return true;
}
