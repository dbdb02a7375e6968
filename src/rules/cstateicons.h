// The picture of a portrait's state icon from the character-state table ("StatDesc"): the
// table's "BAM_FILE" cell in the row named by the icon number.
#pragma once

#include <cstdint>

#include "core/strcore.h"

class C2DArray;

class CStateIcons {
  public:
    // True with the cell in picture when the icon has a picture of its own: the cell is neither
    // empty, nor the table's default, nor "****", and is a resource name (at most 8 characters).
    static bool ReadPicture(const C2DArray& table, int32_t icon, CString& picture);
};
