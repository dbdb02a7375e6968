// The list of strings held by value: the CList design over CString. Removing a node
// destroys its string; RemoveHead and RemoveTail hand back a copy.
#pragma once

#include "core/list_p.h"
#include "core/strcore.h"

extern template class CList<CString, const CString&>;

class CStringList : public CList<CString, const CString&> {
  public:
    explicit CStringList(int blockSize = 10) : CList(blockSize) {}
    ~CStringList() override;

    using CList::AddHead;
    using CList::AddTail;
    using CList::InsertAfter;
    using CList::InsertBefore;
    POSITION AddHead(const char* text) { return Store(LinkHead(), text); }
    POSITION AddTail(const char* text) { return Store(LinkTail(), text); }
    POSITION InsertBefore(POSITION pos, const char* text) { return Store(LinkBefore(pos), text); }
    POSITION InsertAfter(POSITION pos, const char* text) { return Store(LinkAfter(pos), text); }

    // The first node after `after` (from the head when null) whose text equals text byte
    // for byte (case-sensitive), or null.
    POSITION Find(const char* text, POSITION after = nullptr) const;
};
