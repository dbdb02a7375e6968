// The list of CObject pointers: the CList design over CObject*. Elements are not owned:
// removing one, or destroying the list, leaves the objects alone.
#pragma once

#include "core/list_p.h"

extern template class CList<CObject*, CObject*>;

class CObList : public CList<CObject*, CObject*> {
  public:
    explicit CObList(int blockSize = 10) : CList(blockSize) {}
    ~CObList() override;
};
