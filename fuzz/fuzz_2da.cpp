// Parses arbitrary bytes as a 2DA table in both forms and searches every cell; sanitizers
// catch any read or write outside the arrays.
#include "rules/c2darray.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    C2DArray table;
    CString column, row;
    CPoint position;
    table.LoadText(reinterpret_cast<const char*>(data), size);
    if (table.Find("0", column, row, 1)) table.GetAt(column, row);
    table.LoadLinesText(reinterpret_cast<const char*>(data), size);
    if (table.Find("0", position, 1)) table.GetAtLong(position);
    return 0;
}
