// The array of unsigned 32-bit values: the CArray design over DWORD.
#pragma once

#include <cstdint>

#include "core/array_p.h"

typedef uint32_t DWORD;

extern template class CArray<DWORD, DWORD>;

class CDWordArray : public CArray<DWORD, DWORD> {
  public:
    CDWordArray() {}
    ~CDWordArray() override;
};
