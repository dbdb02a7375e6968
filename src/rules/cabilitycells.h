// CAbilityCells: how the cells of the class-ability tables and of the surge table "WILDMAG"
// read. A class-ability cell is the table's default value (no ability at that level) or a
// three-character prefix and a spell resource name; a surge row is a spell resource name
// (column 0) and the string reference of its message (column 1, decimal). Cells outside the
// table, a negative row among them, read the default value. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "core/base.h"

class C2DArray;

class CAbilityCells {
  public:
    // The cell at (column, row) split into its first three characters and the spell named by
    // the rest. False, with both emptied, for the default value and for a cell of three
    // characters or fewer.
    static bool ReadClassAbility(const C2DArray& table, int column, int row, CString& prefix, CResRef& spell);
    // The surge spell and message of table row row: the spell empty when its cell is the
    // default value, the message the cell's decimal number (0 when it holds none).
    static void ReadSurgeRow(const C2DArray& table, int row, CResRef& spell, uint32_t& message);
};
