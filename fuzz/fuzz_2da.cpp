// Parses arbitrary bytes as a 2DA table in both forms and compares each table with a plain
// reference parse of the same bytes (tests/support/Plain2DA.h): counts, default value, names and
// cells must match byte for byte, and a difference traps. A cell kept from the first parse must
// keep its bytes after the table is parsed again (the cells' buffers are freed with their table
// unless shared). Then searches every cell; sanitizers catch any read or write outside the arrays.
#include "rules/c2darray.h"

#include "Plain2DA.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    C2DArray table;
    CString column, row;
    CPoint position;
    table.LoadText(text.data(), text.size());
    const plain2da::CPlainTable plain = plain2da::PlainLoadText(text);
    if (!plain2da::SameAsPlain(table, plain)) __builtin_trap();
    const CString kept = plain.cells.empty() ? CString() : table.m_cells[plain.cells.size() - 1];
    if (table.Find("0", column, row, 1)) table.GetAt(column, row);
    table.LoadLinesText(text.data(), text.size());
    if (!plain2da::SameAsPlain(table, plain2da::PlainLoadLinesText(text))) __builtin_trap();
    if (!plain.cells.empty() && !plain2da::Same(kept, plain.cells.back())) __builtin_trap();
    if (table.Find("0", position, 1)) table.GetAtLong(position);
    return 0;
}
