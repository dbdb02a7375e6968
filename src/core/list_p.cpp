/*
 * Compiles the void* list members that including units, seeing the extern declaration, link
 * against.
 */
#include "core/list_p.h"

template class CList<void*, void*>;

CPtrList::~CPtrList() {}
