/*
 * Compiles the CString list template here once, and adds a linear search that resumes just past a
 * given node.
 */
#include "core/list_s.h"

#include <cstring>

template class CList<CString, const CString&>;

CStringList::~CStringList() {}

POSITION CStringList::Find(const char* text, POSITION after) const {
    CNode* node = after == nullptr ? m_pNodeHead : FromPosition(after)->pNext;
    for (; node != nullptr; node = node->pNext) {
        if (std::strcmp(node->data, text) == 0) return ToPosition(node);
    }
    return nullptr;
}
