// Whether two rule tables hold the same thing bit for bit: counts, default value, every column
// name, row name and cell, each compared by length and bytes (embedded zeros included).
#pragma once

#include "rules/c2darray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

inline bool SameText(const CString& a, const CString& b) {
    return a.GetLength() == b.GetLength() && std::memcmp(static_cast<const char*>(a), static_cast<const char*>(b),
                                                         static_cast<size_t>(a.GetLength())) == 0;
}

// A gtest result naming the first difference.
inline ::testing::AssertionResult SameTable(const C2DArray& a, const C2DArray& b) {
    if (a.m_columnCount != b.m_columnCount || a.m_rowCount != b.m_rowCount)
        return ::testing::AssertionFailure() << "counts " << a.m_columnCount << "x" << a.m_rowCount << " against "
                                             << b.m_columnCount << "x" << b.m_rowCount;
    if (!SameText(a.m_defaultValue, b.m_defaultValue)) return ::testing::AssertionFailure() << "default value";
    for (int x = 0; x < a.m_columnCount; ++x)
        if (!SameText(a.m_columnNames[x], b.m_columnNames[x])) return ::testing::AssertionFailure() << "column " << x;
    for (int y = 0; y < a.m_rowCount; ++y)
        if (!SameText(a.m_rowNames[y], b.m_rowNames[y])) return ::testing::AssertionFailure() << "row name " << y;
    for (int y = 0; y < a.m_rowCount; ++y)
        for (int x = 0; x < a.m_columnCount; ++x)
            if (!SameText(a.m_cells[y * a.m_columnCount + x], b.m_cells[y * b.m_columnCount + x]))
                return ::testing::AssertionFailure() << "cell " << x << "," << y;
    if ((a.m_columnNames == nullptr) != (b.m_columnNames == nullptr) ||
        (a.m_rowNames == nullptr) != (b.m_rowNames == nullptr) || (a.m_cells == nullptr) != (b.m_cells == nullptr))
        return ::testing::AssertionFailure() << "null arrays";
    return ::testing::AssertionSuccess();
}
