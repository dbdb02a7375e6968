#include "core/base.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(CFixedAlloc, HandsOutUnitsOfOneChunkInAscendingOrderThenReusesTheLastFreed) {
    CFixedAlloc pool(20, 1024);
    std::vector<uintptr_t> units;
    for (int i = 0; i < 1024; ++i)
        units.push_back(reinterpret_cast<uintptr_t>(pool.Alloc()));
    for (size_t i = 1; i < units.size(); ++i)
        EXPECT_EQ(units[i], units[i - 1] + 20) << "unit " << i;
    void* again = reinterpret_cast<void*>(units[500]);
    pool.Free(again);
    EXPECT_EQ(pool.Alloc(), again);
    // The chunk is used up: the next unit comes from a second chunk, outside the first.
    uintptr_t next = reinterpret_cast<uintptr_t>(pool.Alloc());
    EXPECT_TRUE(next < units.front() || next > units.back());
    pool.Free(nullptr);
}

TEST(CPlex, CreateLinksEachNewBlockInFrontOfTheChain) {
    CPlex* head = nullptr;
    CPlex::Create(head, 4, 16);
    CPlex* first = head;
    CPlex::Create(head, 4, 16);
    EXPECT_EQ(head->pNext, first);
    head->FreeDataChain();
}

TEST(CRect, NormalizeInflateDeflate) {
    CRect r(10, 20, 0, 5);
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(0, 5, 10, 20));

    CRect box(10, 10, 20, 20);
    box.InflateRect(1, 2, 3, 4);
    EXPECT_EQ(box, CRect(9, 8, 23, 24));
    box.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(box, CRect(10, 10, 20, 20));
    tagRECT by{1, 2, 3, 4};
    box.InflateRect(&by);
    box.DeflateRect(&by);
    EXPECT_EQ(box, CRect(10, 10, 20, 20));
}

TEST(CException, ReportsNoMessage) {
    CException e;
    char buffer[8] = "keep";
    EXPECT_EQ(e.GetErrorMessage(buffer, sizeof buffer), FALSE);
    EXPECT_STREQ(buffer, "keep");
}
