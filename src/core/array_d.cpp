/*
 * Compiles the DWORD array's code here once, matching the header's extern declaration.
 */
#include "core/array_d.h"

template class CArray<DWORD, DWORD>;

CDWordArray::~CDWordArray() {}
