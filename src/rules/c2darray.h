// C2DArray: one 2DA rule table, a small text table with a default value, named columns
// and named rows, every cell kept as text. Tables are members or locals of their users:
// loaded by name from a text resource of type 2da (1012), then read by name, by position
// or by searching for a value. No lookup fails: anything the table does not hold answers
// with the default value. Main thread only.
//
// The text of a table:
//   line 1    ignored (whatever stands there is lost)
//   line 2    the default value, trimmed of white space
//   line 3    the column names, separated by blanks
//   the rest  one row per line: the row name, then the cells of columns 0, 1, 2 ...
// Tabs count as blanks; names are upper-cased, cells keep their case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/QuDataTypes.h"
#include "core/QuResText.h"
#include "core/base.h"
#include "core/strcore.h"

class C2DArray : public CResHelper<CResText, 1012> {
  public:
    // The counts are 16-bit: a text with more columns than MAX_COUNT keeps the first ones
    // and drops the rest of its header names, one with more rows keeps its first MAX_COUNT
    // rows. A table never holds more than MAX_CELLS cells; rows past that bound are
    // dropped as well, so a short text cannot ask for gigabytes of empty cells.
    static constexpr int MAX_COUNT = 32767;
    static constexpr int MAX_CELLS = 1 << 24;

    // An empty table: no columns, no rows, the empty default value, no resource.
    C2DArray();
    ~C2DArray();
    C2DArray(const C2DArray&) = delete;
    C2DArray& operator=(const C2DArray&) = delete;

    // While one of these lives (main thread only), tables loaded by name from the same text
    // share one parse of it: the second and later loads of a text (a rule table several rule
    // sets read) bind their resource but take the first load's names, cells and default value
    // instead of parsing again. The shared cells are the same strings the parse made, so every
    // read gives what a parse of its own would. A scope opened inside another does nothing;
    // the parses are held until the outermost one ends.
    class CSharedLoads {
      public:
        CSharedLoads();
        ~CSharedLoads();
        CSharedLoads(const CSharedLoads&) = delete;
        CSharedLoads& operator=(const CSharedLoads&) = delete;

      private:
        bool m_outermost;
    };

    // Frees the current columns, rows and cells, binds the 2da resource of that name and
    // parses its text with LoadText. An empty name or one the resource manager does not know
    // leaves the table empty with its previous default value; a resource whose bytes cannot
    // be found parses as an empty text.
    void Load(const CResRef& name);
    // As Load, parsing with LoadLinesText.
    void LoadLines(const CResRef& name);
    // 0 when nothing is bound; otherwise demands the resource (parsed at most once by the
    // resource layer) and returns 1. Tells after Load whether the table exists.
    int Demand();

    // Replaces the contents by the table in length bytes of text (the whole span counts:
    // zero bytes are ordinary characters). The last column has no name: the column count
    // is the number of header names plus one, at least 2. Empty lines, carriage returns and
    // lines that begin with a blank take no row; a short row leaves its other cells empty,
    // extra fields are dropped. Never fails.
    void LoadText(const char* text, size_t length);
    // The whole-line form: the column count is exactly the number of header names; every
    // line after the header is a row (an empty one has an empty name; carriage returns are
    // kept); column 0 holds the whole line after the row name, trimmed, and column k >= 1
    // the k-th blank-separated field of that rest counting from 0.
    void LoadLinesText(const char* text, size_t length);

    // The cell of the first column and the first row of those names (case ignored), or the
    // default value. The reference stays valid until the next load or destruction.
    const CString& GetAt(const CString& column, const CString& row) const;
    // The cell at x = column index, y = row index, or the default value when either is out
    // of range.
    const CString& GetAtPoint(const CPoint& point) const;
    // GetAtPoint read as a decimal number (CRuleCell::Decimal): no number reads as 0, a number
    // beyond the 32-bit range is held at the nearest 32-bit value.
    int32_t GetAtLong(const CPoint& point) const;

    // Searches column by column (the nameless column included), row by row within a column,
    // for a cell equal to the upper-cased value (a cell holding lower-case letters never
    // matches). With withNames exactly 1 each column name is tested before the column's
    // cells and, in column 0, each row name just before that row's cell. Returns 1 at the
    // first hit, 0 (outputs untouched) without one.
    // Names form: a cell gives its column and row names; a column name gives that name and
    // an empty row; a row name gives an empty column and that name.
    int Find(const CString& value, CString& column, CString& row, unsigned char withNames) const;
    // Position form: a cell gives its indices; a column name gives y = -1, a row name x = -1.
    int Find(const CString& value, CPoint& position, unsigned char withNames) const;

    // Column names (upper case), m_columnCount entries; null when there are no columns.
    CString* m_columnNames;
    // Row names (upper case), m_rowCount entries; null when there are no rows.
    CString* m_rowNames;
    // Cells, row-major: column x of row y is m_cells[y * m_columnCount + x]. Null when the
    // table has no cells.
    CString* m_cells;
    CString m_defaultValue;
    int16_t m_columnCount;
    int16_t m_rowCount;

  private:
    // The names and cells of one parse, in one array: the column names, then the row names,
    // then the cells. Several tables may point into the same one (see CSharedLoads).
    struct CStrings {
        explicit CStrings(size_t count);
        ~CStrings();
        CStrings(const CStrings&) = delete;
        CStrings& operator=(const CStrings&) = delete;

        CString* strings;
        size_t count;
    };

    // Frees the arrays and sets both counts to 0; the default value stays.
    void Clear();
    // Parses the bound resource's text with LoadText or LoadLinesText, or takes the parse of
    // the same text already made inside a CSharedLoads scope.
    void LoadBound(const CString& text, bool lines);
    // Binds the name and takes the resource's text; false when nothing is bound.
    bool BindAndTakeText(const CResRef& name, CString& text);
    // Allocates the arrays for the counts found (within the bounds above), all entries
    // empty.
    void Allocate(int columnCount, int rowCount);
    // The first hit of a search, or false.
    bool Search(const CString& value, unsigned char withNames, int& x, int& y) const;

    std::shared_ptr<CStrings> m_strings;
};
