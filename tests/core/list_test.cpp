/*
 * Runs the linked lists through their pointer, CObject, typed, value and string forms and checks
 * order, positions and storage together. A test fills a list, edits it through POSITION values and
 * compares the result with the expected order, which for pointer lists goes through a helper that
 * walks the links both ways. Storage is observed by a subclass that reads the list's protected
 * fields, and element lifetime by an instance counter or a string's reference count. The counter
 * is static and shared by all instances, so the test that uses it has to reset it first.
 */
#include "core/list_o.h"
#include "core/list_p.h"
#include "core/list_s.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Exposes the block chain and the free chain of any list form.
template <class LIST> class CInspectedList : public LIST {
  public:
    using LIST::LIST;
    // Walks the block chain and counts its links, so the result is 0 for a list that holds no
    // block.
    int GetBlockCount() const {
        int count = 0;
        for (CPlex* block = this->m_pBlocks; block != nullptr; block = block->pNext)
            ++count;
        return count;
    }
    bool HasFreeNodes() const { return this->m_pNodeFree != nullptr; }
    // Compares all five fields with those of a list that holds nothing. The free chain is included
    // because its nodes lie inside the blocks: once the blocks are freed, a leftover free pointer
    // would dangle.
    bool EqualsNewList() const {
        return this->m_pNodeHead == nullptr && this->m_pNodeTail == nullptr && this->m_nCount == 0 &&
               this->m_pNodeFree == nullptr && this->m_pBlocks == nullptr;
    }
};

// Turns a small integer into a pointer value that serves only as an element's identity. Such
// pointers are compared and converted back, and must not be dereferenced.
void* P(intptr_t value) { return reinterpret_cast<void*>(value); }

// Elements from head to tail, checked against the walk from tail to head.
std::vector<intptr_t> Contents(const CPtrList& list) {
    std::vector<intptr_t> forward, backward;
    // GetNext returns the element and moves pos on to the next node, so the loop has no step of
    // its own.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        forward.push_back(reinterpret_cast<intptr_t>(list.GetNext(pos)));
    // Inserting at the front turns the tail-to-head walk back into head-to-tail order. A node
    // whose two links disagree then shows up as a difference between the vectors.
    for (POSITION pos = list.GetTailPosition(); pos != nullptr;)
        backward.insert(backward.begin(), reinterpret_cast<intptr_t>(list.GetPrev(pos)));
    EXPECT_EQ(forward, backward) << "links disagree";
    EXPECT_EQ(static_cast<int>(forward.size()), list.GetCount());
    return forward;
}

void Fill(CPtrList& list, std::initializer_list<intptr_t> values) {
    for (intptr_t value : values)
        list.AddTail(P(value));
}

// Counts live instances, to see elements constructed and destroyed in place.
struct CTracked {
    // Raised by both constructors and lowered by the destructor. Assignment leaves it alone, since
    // it creates no object.
    static int live;
    int value = 0;
    CTracked() { ++live; }
    CTracked(const CTracked& other) : value(other.value) { ++live; }
    CTracked& operator=(const CTracked&) = default;
    ~CTracked() { --live; }
    bool operator==(const CTracked& other) const { return value == other.value; }
};
int CTracked::live = 0;

TEST(CPtrList, TakesNodesTenToABlockInAddressOrderAndFreesEveryBlockWhenEmptied) {
    CInspectedList<CPtrList> list;
    EXPECT_EQ(list.GetBlockCount(), 0);

    // Addresses are kept as integers so that they can be ordered and subtracted.
    std::vector<uintptr_t> nodes;
    for (int i = 0; i < 10; ++i)
        nodes.push_back(reinterpret_cast<uintptr_t>(list.AddTail(P(i))));
    EXPECT_EQ(list.GetBlockCount(), 1);
    // The tenth element took the last node of the first block, so the next insertion needs a
    // second block.
    EXPECT_FALSE(list.HasFreeNodes());
    for (size_t i = 1; i < nodes.size(); ++i)
        EXPECT_GT(nodes[i], nodes[i - 1]) << "node " << i;
    // Nine equal strides between the first and the tenth node show that the nodes are adjacent in
    // one block.
    EXPECT_EQ(nodes[9] - nodes[0], 9 * (nodes[1] - nodes[0]));

    list.AddTail(P(10));
    EXPECT_EQ(list.GetBlockCount(), 2);

    // A freed node is the next one handed out.
    POSITION middle = list.FindIndex(4);
    // Ten elements remain, and the second block still has nine unused nodes. The freed node is
    // nevertheless handed out first, so AddHead returns the same position.
    list.RemoveAt(middle);
    EXPECT_EQ(list.AddHead(P(99)), middle);

    while (list.GetCount() > 1)
        list.RemoveTail();
    // Only the element 99 at the head is left, yet both blocks are still held. Blocks are given
    // back when the count reaches zero, not as they become unused.
    EXPECT_EQ(list.GetBlockCount(), 2);
    EXPECT_EQ(list.RemoveHead(), P(99));
    EXPECT_TRUE(list.EqualsNewList());

    list.AddHead(P(1));
    EXPECT_EQ(list.GetBlockCount(), 1);
    list.RemoveAll();
    EXPECT_TRUE(list.EqualsNewList());
}

TEST(CPtrList, ABlockSizeBelowOneStillHoldsElements) {
    // A block size of 0 works as 1: two elements take two blocks.
    CInspectedList<CPtrList> list(0);
    Fill(list, {1, 2});
    EXPECT_EQ(list.GetBlockCount(), 2);
    EXPECT_EQ(Contents(list), (std::vector<intptr_t>{1, 2}));
}

TEST(CPtrList, InsertsAtBothEndsAndAroundAPosition) {
    CPtrList list;
    list.InsertBefore(nullptr, P(2)); // empty list: becomes head and tail
    EXPECT_EQ(list.GetHead(), list.GetTail());
    // A null position means the matching end of the list: InsertBefore puts the element at the
    // head and InsertAfter at the tail.
    list.InsertBefore(nullptr, P(1));
    list.InsertAfter(nullptr, P(4));
    EXPECT_EQ(Contents(list), (std::vector<intptr_t>{1, 2, 4}));

    // This position stays attached to its node while others are inserted around it, and SetAt uses
    // it below.
    POSITION two = list.Find(P(2));
    list.InsertAfter(two, P(3));
    list.InsertBefore(list.GetHeadPosition(), P(0));
    list.InsertAfter(list.GetTailPosition(), P(5));
    EXPECT_EQ(Contents(list), (std::vector<intptr_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(list.GetHead(), P(0));
    EXPECT_EQ(list.GetTail(), P(5));

    list.SetAt(two, P(20));
    EXPECT_EQ(list.GetAt(two), P(20));
}

TEST(CPtrList, RemovingANodeLeavesOtherPositionsValid) {
    CPtrList list;
    Fill(list, {1, 2, 3, 4});
    POSITION first = list.GetHeadPosition();
    POSITION last = list.GetTailPosition();
    list.RemoveAt(list.FindIndex(1));
    // The same index is removed twice on purpose: once 2 is gone, 3 has moved to index 1.
    list.RemoveAt(list.FindIndex(1));
    EXPECT_EQ(list.GetAt(first), P(1));
    EXPECT_EQ(list.GetAt(last), P(4));
    EXPECT_EQ(Contents(list), (std::vector<intptr_t>{1, 4}));

    EXPECT_EQ(list.RemoveTail(), P(4));
    EXPECT_EQ(Contents(list), (std::vector<intptr_t>{1}));
    // The last node is head and tail at once, so removing it has to clear both ends.
    list.RemoveAt(first);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
}

TEST(CPtrList, FindIndexAndFind) {
    CPtrList list;
    Fill(list, {7, 8, 7});
    // Valid indexes run from 0 to count - 1; -1 and 3 give a null position here.
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    EXPECT_EQ(list.FindIndex(list.GetCount()), nullptr);
    EXPECT_EQ(list.FindIndex(0), list.GetHeadPosition());
    EXPECT_EQ(list.FindIndex(2), list.GetTailPosition());

    POSITION first = list.Find(P(7));
    EXPECT_EQ(first, list.GetHeadPosition());
    // The search starts after the given position, so passing the first hit finds the next one, and
    // passing the tail finds nothing.
    EXPECT_EQ(list.Find(P(7), first), list.GetTailPosition());
    EXPECT_EQ(list.Find(P(7), list.GetTailPosition()), nullptr);
    EXPECT_EQ(list.Find(P(9)), nullptr);
}

TEST(CPtrList, AddsAnotherListsElementsAtEitherEndAndRefusesItself) {
    CPtrList other;
    Fill(other, {1, 2, 3});

    CPtrList front;
    Fill(front, {9});
    // The added elements keep their own order in front of 9, instead of being reversed by adding
    // them to the head one at a time.
    front.AddHead(&other);
    EXPECT_EQ(Contents(front), (std::vector<intptr_t>{1, 2, 3, 9}));

    CPtrList back;
    Fill(back, {9});
    back.AddTail(&other);
    EXPECT_EQ(Contents(back), (std::vector<intptr_t>{9, 1, 2, 3}));
    EXPECT_EQ(Contents(other), (std::vector<intptr_t>{1, 2, 3}));

    // Adding a list to itself changes nothing at either end.
    other.AddTail(&other);
    other.AddHead(&other);
    EXPECT_EQ(Contents(other), (std::vector<intptr_t>{1, 2, 3}));
}

// A CObList is itself a CObject: adding a list must add its elements, not the list.
TEST(CObList, AddingAnotherObListAddsItsElements) {
    CObject a, b;
    CObList other;
    other.AddTail(&a);
    other.AddTail(&b);
    CObList list;
    list.AddTail(&other);
    list.AddHead(&other);
    // Two elements from each call make 4; adding the list as a single object would give 2.
    ASSERT_EQ(list.GetCount(), 4);
    POSITION pos = list.GetHeadPosition();
    for (CObject* expected : {&a, &b, &a, &b})
        EXPECT_EQ(list.GetNext(pos), expected);
}

class CThing : public CObject {
  public:
    explicit CThing(int id) : m_id(id) {}
    int m_id;
};

TEST(CTypedPtrList, HandsOutElementsAsTheirOwnType) {
    CThing one(1), two(2), three(3);
    CTypedPtrList<CObList, CThing*> things;
    things.AddTail(&two);
    things.AddHead(&one);
    things.InsertAfter(things.GetTailPosition(), &three);
    EXPECT_EQ(things.GetHead()->m_id, 1);
    EXPECT_EQ(things.GetTail()->m_id, 3);
    EXPECT_EQ(things.Find(&two), things.FindIndex(1));

    CTypedPtrList<CObList, CThing*> copy;
    copy.AddTail(&things);
    int sum = 0;
    // Walking back from the tail builds the digits 3, 32, 321, which checks both the order and the
    // element type.
    for (POSITION pos = copy.GetTailPosition(); pos != nullptr;)
        sum = sum * 10 + copy.GetPrev(pos)->m_id;
    EXPECT_EQ(sum, 321);
    EXPECT_EQ(copy.RemoveHead()->m_id, 1);
    EXPECT_EQ(copy.RemoveTail()->m_id, 3);

    int value = 5;
    CTypedPtrList<CPtrList, int*> numbers;
    POSITION pos = numbers.AddTail(&value);
    EXPECT_EQ(*numbers.GetAt(pos), 5);
}

TEST(CList, HoldsValuesAndComparesThemByValue) {
    CList<int, int> ints;
    ints.AddTail(3);
    ints.AddTail(4);
    ints.AddHead(3);
    // The list is 3, 3, 4. The inner search finds index 0 and the outer one goes on behind it.
    EXPECT_EQ(ints.Find(3, ints.Find(3)), ints.FindIndex(1));
    EXPECT_EQ(ints.RemoveTail(), 4);
    EXPECT_EQ(ints.GetCount(), 2);

    CList<unsigned int, unsigned int&> ids;
    // The argument type is a non-const reference, so the value has to come from a variable.
    unsigned int id = 0xFFFFFFFFu;
    ids.AddTail(id);
    EXPECT_EQ(ids.GetHead(), 0xFFFFFFFFu);
    EXPECT_EQ(ids.Find(id), ids.GetHeadPosition());
}

TEST(CList, ConstructsElementsInTheirNodesAndDestroysThemOnRemoval) {
    CTracked::live = 0;
    {
        CList<CTracked, const CTracked&> list;
        CTracked item;
        item.value = 7;
        for (int i = 0; i < 12; ++i)
            list.AddTail(item);
        // Twelve copies in the nodes plus item itself.
        EXPECT_EQ(CTracked::live, 13);
        EXPECT_EQ(list.RemoveHead().value, 7);
        // The object returned by RemoveHead was a temporary that ended with the statement above,
        // so the count has fallen by exactly one.
        EXPECT_EQ(CTracked::live, 12);
        list.RemoveAt(list.FindIndex(3));
        EXPECT_EQ(CTracked::live, 11);
        list.RemoveAll();
        EXPECT_EQ(CTracked::live, 1);
        // Leaves one element behind for the list's destructor to destroy at the closing brace.
        list.AddTail(item);
    }
    EXPECT_EQ(CTracked::live, 0) << "the destructor destroys the remaining elements";
}

TEST(CStringList, AddsTextsAndFindsThemCaseSensitively) {
    CStringList list;
    list.AddTail("abc");
    list.AddHead(CString("ABC"));
    list.InsertAfter(list.GetHeadPosition(), "middle");
    list.InsertBefore(nullptr, CString("first"));
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_STREQ(list.GetHead(), "first");

    EXPECT_EQ(list.Find("abc"), list.GetTailPosition());
    // The order is now first, ABC, middle, abc, so a search that ignored case could not tell index
    // 1 from the tail.
    EXPECT_EQ(list.Find("ABC"), list.FindIndex(1));
    EXPECT_EQ(list.Find("Abc"), nullptr);
    EXPECT_EQ(list.Find("abc", list.GetTailPosition()), nullptr);
}

TEST(CStringList, RemoveHeadReturnsTheTextAndReleasesTheNodesString) {
    CString text("shared text");
    CInspectedList<CStringList> list;
    list.AddTail(text);
    list.AddTail(text);
    // The three holders are text and the two nodes.
    EXPECT_EQ(text.GetData()->nRefs, 3);
    {
        CString first = list.RemoveHead();
        EXPECT_STREQ(first, "shared text");
        EXPECT_EQ(text.GetData()->nRefs, 3) << "the returned copy replaces the node's string";
    }
    EXPECT_EQ(text.GetData()->nRefs, 2);
    list.RemoveAll();
    EXPECT_EQ(text.GetData()->nRefs, 1);
    EXPECT_TRUE(list.EqualsNewList());
}

} // namespace
