// Text tables of a fuzz input: the input's first records, split at the byte 0x1E, are loaded in
// turn as the text of the tables given (a table past the input's end loads empty text).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "rules/c2darray.h"

// Loads the tables and answers the offset of the input after their records.
inline size_t LoadTextTables(const uint8_t* data, size_t size, std::initializer_list<C2DArray*> tables) {
    size_t start = 0;
    for (C2DArray* table : tables) {
        size_t end = start;
        while (end < size && data[end] != 0x1E)
            ++end;
        table->LoadText(reinterpret_cast<const char*>(data) + std::min(start, size), end > start ? end - start : 0);
        start = end < size ? end + 1 : size;
    }
    return start;
}
