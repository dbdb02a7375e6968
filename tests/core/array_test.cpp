#include "core/array_d.h"
#include "core/array_o.h"
#include "core/array_p.h"
#include "core/strcore.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Exposes the capacity of any array form.
template <class ARRAY> class CInspectedArray : public ARRAY {
  public:
    int GetCapacity() const { return this->m_nMaxSize; }
};

std::vector<DWORD> Contents(const CDWordArray& array) {
    return std::vector<DWORD>(array.GetData(), array.GetData() + array.GetSize());
}

void Fill(CDWordArray& array, std::initializer_list<DWORD> values) {
    for (DWORD value : values)
        array.Add(value);
}

// Counts live instances and copies, to see elements constructed, destroyed and moved.
struct CTracked {
    static int live;
    static int copies;
    int value = 0;
    CTracked() { ++live; }
    CTracked(const CTracked& other) : value(other.value) {
        ++live;
        ++copies;
    }
    CTracked& operator=(const CTracked&) = default;
    ~CTracked() { --live; }
};
int CTracked::live = 0;
int CTracked::copies = 0;

TEST(CArray, AddingOneAtATimeGrowsByTheStepChosenFromTheSize) {
    CInspectedArray<CPtrArray> array;
    std::vector<int> capacities;
    for (int i = 0; i < 102; ++i) {
        EXPECT_EQ(array.Add(&capacities), i);
        if (capacities.empty() || capacities.back() != array.GetCapacity()) capacities.push_back(array.GetCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 57, 64, 72, 81, 91, 102}));

    // The step stops growing at 1024 elements.
    array.SetSize(9000);
    array.SetSize(9001);
    EXPECT_EQ(array.GetCapacity(), 10024);
    // The step comes from the size in use, not from the capacity.
    array.SetSize(1);
    array.SetSize(10025);
    EXPECT_EQ(array.GetCapacity(), 10028);
}

TEST(CArray, AStoredGrowByReplacesTheChosenStep) {
    CInspectedArray<CDWordArray> array;
    array.SetSize(10, 3);
    EXPECT_EQ(array.GetCapacity(), 10);
    array.SetSize(11);
    EXPECT_EQ(array.GetCapacity(), 13);
    array.SetSize(30);
    EXPECT_EQ(array.GetCapacity(), 30) << "a size beyond one step is allocated exactly";
}

TEST(CArray, NewSlotsStartZeroAndShrinkingKeepsTheBlock) {
    CInspectedArray<CDWordArray> array;
    Fill(array, {1, 2, 3});
    array.SetSize(1);
    EXPECT_EQ(array.GetCapacity(), 5);
    array.SetSize(4); // slots reused from the block are zero-filled again
    EXPECT_EQ(Contents(array), (std::vector<DWORD>{1, 0, 0, 0}));
    array.SetAtGrow(6, 7);
    EXPECT_EQ(Contents(array), (std::vector<DWORD>{1, 0, 0, 0, 0, 0, 7}));
    EXPECT_EQ(array.GetUpperBound(), 6);
}

TEST(CArray, SetSizeZeroAndFreeExtraGiveTheBlockBack) {
    CInspectedArray<CDWordArray> array;
    Fill(array, {1, 2, 3});
    EXPECT_EQ(array.GetCapacity(), 5);
    array.FreeExtra();
    EXPECT_EQ(array.GetCapacity(), 3);
    EXPECT_EQ(Contents(array), (std::vector<DWORD>{1, 2, 3}));

    array.RemoveAll();
    EXPECT_EQ(array.GetData(), nullptr);
    EXPECT_EQ(array.GetCapacity(), 0);
    array.Add(9);
    EXPECT_EQ(array.GetCapacity(), 1);

    array.SetSize(0, 8);
    array.Add(1);
    array.SetSize(0);
    array.FreeExtra();
    EXPECT_EQ(array.GetData(), nullptr);
    array.Add(1);
    array.Add(2);
    EXPECT_EQ(array.GetCapacity(), 9) << "the stored step survives emptying";
}

TEST(CArray, InsertAtMovesTheTailUpOrZeroFillsTheGap) {
    struct Case {
        std::vector<DWORD> before;
        int index;
        int count;
        std::vector<DWORD> after;
    };
    const Case cases[] = {
        {{1, 2, 3}, 7, 1, {1, 2, 3, 0, 0, 0, 0, 9}},
        {{1, 2, 3}, 1, 2, {1, 9, 9, 2, 3}},
        {{1, 2, 3}, 0, 1, {9, 1, 2, 3}},
        {{1, 2, 3}, 3, 2, {1, 2, 3, 9, 9}},
        {{}, 0, 1, {9}},
        {{1, 2}, 1, 0, {1, 2}},
    };
    for (const Case& c : cases) {
        CDWordArray array;
        for (DWORD value : c.before)
            array.Add(value);
        array.InsertAt(c.index, 9, c.count);
        EXPECT_EQ(Contents(array), c.after) << "index " << c.index << " count " << c.count;
    }
}

TEST(CArray, RemoveAtMovesTheTailDownAndKeepsTheCapacity) {
    CInspectedArray<CDWordArray> array;
    Fill(array, {1, 2, 3, 4});
    array.RemoveAt(1, 2);
    EXPECT_EQ(Contents(array), (std::vector<DWORD>{1, 4}));
    EXPECT_EQ(array.GetCapacity(), 5);

    // A range reaching past the end is cut at the end.
    Fill(array, {5, 6});
    array.RemoveAt(2, 10);
    EXPECT_EQ(Contents(array), (std::vector<DWORD>{1, 4}));
    array.RemoveAt(5);
    EXPECT_EQ(Contents(array), (std::vector<DWORD>{1, 4}));
}

TEST(CArray, AppendCopyAndInsertAnotherArray) {
    CDWordArray source;
    Fill(source, {7, 8});

    CDWordArray array;
    Fill(array, {1, 2, 3, 4});
    EXPECT_EQ(array.Append(source), 4);
    EXPECT_EQ(Contents(array), (std::vector<DWORD>{1, 2, 3, 4, 7, 8}));

    array.InsertAt(1, &source);
    EXPECT_EQ(Contents(array), (std::vector<DWORD>{1, 7, 8, 2, 3, 4, 7, 8}));

    array.Copy(source);
    EXPECT_EQ(Contents(array), (std::vector<DWORD>{7, 8}));
    EXPECT_EQ(Contents(source), (std::vector<DWORD>{7, 8}));
}

TEST(CArray, AnArrayMayBeItsOwnSource) {
    CDWordArray array;
    Fill(array, {1, 2, 3});
    EXPECT_EQ(array.Append(array), 3);
    EXPECT_EQ(Contents(array), (std::vector<DWORD>{1, 2, 3, 1, 2, 3}));
    array.Copy(array);
    EXPECT_EQ(array.GetSize(), 6);

    CDWordArray small;
    Fill(small, {1, 2});
    small.InsertAt(1, &small);
    EXPECT_EQ(Contents(small), (std::vector<DWORD>{1, 1, 2, 2}));

    // An element passed by reference out of the array survives the growth it causes.
    CArray<CTracked, CTracked&> tracked;
    tracked.SetSize(1);
    tracked[0].value = 5;
    tracked.Add(tracked[0]);
    tracked.InsertAt(0, tracked[1], 3);
    ASSERT_EQ(tracked.GetSize(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tracked[i].value, 5) << i;
}

// A CObArray is itself a CObject: inserting an array must insert its elements.
TEST(CObArray, InsertingAnotherObArrayInsertsItsElements) {
    CObject a, b;
    CObArray other;
    other.Add(&a);
    other.Add(&b);
    CObArray array;
    array.InsertAt(0, &other);
    ASSERT_EQ(array.GetSize(), 2);
    EXPECT_EQ(array[0], &a);
    EXPECT_EQ(array[1], &b);
}

TEST(CTypedPtrArray, HandsOutElementsAsTheirOwnType) {
    int values[3] = {10, 20, 30};
    CTypedPtrArray<CPtrArray, int*> array;
    array.Add(&values[0]);
    array.InsertAt(0, &values[2]);
    array.SetAtGrow(2, &values[1]);
    EXPECT_EQ(*array[0], 30);
    EXPECT_EQ(*array.GetAt(1), 10);
    array.ElementAt(2) = &values[2];
    EXPECT_EQ(*array.GetData()[2], 30);

    CTypedPtrArray<CPtrArray, int*> copy;
    copy.Copy(array);
    copy.Append(array);
    EXPECT_EQ(copy.GetSize(), 6);
    EXPECT_EQ(copy[5], &values[2]);
}

TEST(CArray, ConstructsAndDestroysElementsInPlaceAndMovesThemBytewise) {
    CTracked::live = 0;
    CTracked::copies = 0;
    {
        CArray<CTracked, CTracked&> array;
        array.SetSize(3);
        EXPECT_EQ(CTracked::live, 3);
        for (int i = 0; i < 3; ++i)
            array[i].value = i + 1;
        array.SetSize(40);
        EXPECT_EQ(CTracked::live, 40);
        EXPECT_EQ(CTracked::copies, 0) << "growth moves elements without copying them";
        EXPECT_EQ(array[2].value, 3);
        EXPECT_EQ(array[3].value, 0);

        array.SetSize(2);
        EXPECT_EQ(CTracked::live, 2);
        array.InsertAt(1, array[0], 2);
        array.RemoveAt(0, 2);
        EXPECT_EQ(CTracked::live, 2);
        EXPECT_EQ(array[0].value, 1);
        EXPECT_EQ(array[1].value, 2);
    }
    EXPECT_EQ(CTracked::live, 0);
}

TEST(CArray, RecordsHoldingStringsSurviveGrowthAndShrinking) {
    struct CRecord {
        CString name;
        int number;
    };
    CString shared("record name");
    CArray<CRecord, CRecord&> records;
    for (int i = 0; i < 20; ++i) {
        CRecord record;
        record.name = shared;
        record.number = i;
        records.Add(record);
    }
    EXPECT_EQ(shared.GetData()->nRefs, 21);
    for (int i = 0; i < 20; ++i)
        EXPECT_STREQ(records[i].name, "record name");

    records.SetSize(5);
    EXPECT_EQ(shared.GetData()->nRefs, 6) << "shrinking destroys the removed strings";
    records.SetSize(6);
    EXPECT_TRUE(records[5].name.IsEmpty());
    EXPECT_EQ(records[5].number, 0);
    records.RemoveAll();
    EXPECT_EQ(shared.GetData()->nRefs, 1);
}

} // namespace

namespace {
int CompareInts(const void* a, const void* b) {
    int x = *static_cast<const int*>(a);
    int y = *static_cast<const int*>(b);
    return (x > y) - (x < y);
}
} // namespace

TEST(SortArray, SortsInPlaceAndLeavesEmptyAndSingleArraysAlone) {
    CArray<int, int&> empty; // no block at all: qsort must never see its null data
    SortArray(empty, CompareInts);
    EXPECT_EQ(empty.GetSize(), 0);
    EXPECT_EQ(empty.GetData(), nullptr);

    CArray<int, int&> numbers;
    for (int value : {5, -2, 9, 0, 5})
        numbers.Add(value);
    SortArray(numbers, CompareInts);
    const int sorted[] = {-2, 0, 5, 5, 9};
    ASSERT_EQ(numbers.GetSize(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(numbers[i], sorted[i]) << i;
}
