// The array of CObject pointers: the CArray design over CObject*. Elements are not
// owned: removing one, or destroying the array, leaves the objects alone.
#pragma once

#include "core/array_p.h"

extern template class CArray<CObject*, CObject*>;

class CObArray : public CArray<CObject*, CObject*> {
  public:
    CObArray() {}
    ~CObArray() override;
};
