/*
 * Instantiates the void pointer array once, so including files only link to it.
 */
#include "core/array_p.h"

template class CArray<void*, void*>;

CPtrArray::~CPtrArray() {}
