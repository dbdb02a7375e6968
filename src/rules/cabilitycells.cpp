/*
 * Turns table cells, fetched by position through C2DArray, into prefixes, spell names and message
 * numbers, keeping no state between calls.
 */
#include "rules/cabilitycells.h"

#include "rules/c2darray.h"
#include "rules/crulecells.h"

namespace {

constexpr int PREFIX_LENGTH = 3;
constexpr int SURGE_SPELL_COLUMN = 0;
constexpr int SURGE_MESSAGE_COLUMN = 1;

} // namespace

bool CAbilityCells::ReadClassAbility(const C2DArray& table, int column, int row, CString& prefix, CResRef& spell) {
    prefix.Empty();
    spell = CResRef();
    const CString& cell = table.GetAtPoint(CPoint(column, row));
    // A position outside the table yields the default value itself, so it stops here too;
    // "AB_SPELL" passes and splits into "AB_" and "SPELL".
    if (cell == table.m_defaultValue || cell.GetLength() <= PREFIX_LENGTH) return false;
    prefix = cell.Left(PREFIX_LENGTH);
    spell = CResRef(cell.Mid(PREFIX_LENGTH));
    return true;
}

void CAbilityCells::ReadSurgeRow(const C2DArray& table, int row, CResRef& spell, uint32_t& message) {
    const CString& name = table.GetAtPoint(CPoint(SURGE_SPELL_COLUMN, row));
    spell = name != table.m_defaultValue ? CResRef(name) : CResRef();
    // Read even when the spell is empty; the cast turns -1 into 4294967295.
    message = static_cast<uint32_t>(CRuleCell::Decimal(table.GetAtPoint(CPoint(SURGE_MESSAGE_COLUMN, row))));
}
