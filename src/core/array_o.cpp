/*
 * Holds the single compiled copy of the CObject pointer array's members.
 */
#include "core/array_o.h"

template class CArray<CObject*, CObject*>;

CObArray::~CObArray() {}
