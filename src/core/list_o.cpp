/*
 * Emits the single CObject* list instantiation that list_o.h declares extern.
 */
#include "core/list_o.h"

template class CList<CObject*, CObject*>;

CObList::~CObList() {}
