#include "rules/c2darray.h"

#include "rules/crulecells.h"

#include "core/strblock.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// A piece of the text being parsed.
struct CTextSpan {
    const char* text;
    size_t length;
};

// Tabs separate fields as blanks do. Field characters (above the space) take one test.
bool IsBlank(char ch) {
    const auto code = static_cast<unsigned char>(ch);
    return code <= ' ' && ((uint64_t{1} << code) & ((uint64_t{1} << ' ') | (uint64_t{1} << '\t'))) != 0;
}

bool IsWhiteSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'; }

CTextSpan Trim(CTextSpan span) {
    while (span.length > 0 && IsWhiteSpace(span.text[0])) {
        ++span.text;
        --span.length;
    }
    while (span.length > 0 && IsWhiteSpace(span.text[span.length - 1]))
        --span.length;
    return span;
}

// Every span lies inside a text of at most INT_MAX bytes (see ClampLength).
CString ToString(CTextSpan span) { return CString(span.text, static_cast<int>(span.length)); }

// Writes the span into an empty target: the cells of a table are filled this way, without a
// temporary string each. The empty string holds no buffer, so the new one is made in its place.
void SetText(CString& target, CTextSpan span) {
    CStringBlockScope::MakeText(target, span.text, static_cast<int>(span.length));
}

// What the strings of a table made from rows of text take in a block (CStringBlockScope): each
// cell at least one character and one blank of the text, at most cells of them.
size_t BlockBytes(const std::vector<CTextSpan>& rows, size_t cells) {
    size_t bytes = 0;
    for (const CTextSpan& row : rows)
        bytes += row.length;
    return bytes + CStringBlockScope::UnitBytes(1) * std::min(cells, bytes / 2 + rows.size());
}

void SetUpperText(CString& target, CTextSpan span) {
    CStringBlockScope::MakeUpperText(target, span.text, static_cast<int>(span.length));
}

// Strings hold at most INT_MAX characters; a longer text is read up to there.
size_t ClampLength(size_t length) { return std::min(length, static_cast<size_t>(INT_MAX)); }

// Walks the blank-separated fields of a span in order (runs of blanks are one separator).
class CFieldReader {
  public:
    explicit CFieldReader(CTextSpan span) : m_span(span), m_pos(0) {}
    // The next field; false when there is none.
    bool Next(CTextSpan& field) {
        while (m_pos < m_span.length && IsBlank(m_span.text[m_pos]))
            ++m_pos;
        if (m_pos == m_span.length) return false;
        const size_t start = m_pos;
        while (m_pos < m_span.length && !IsBlank(m_span.text[m_pos]))
            ++m_pos;
        field = {m_span.text + start, m_pos - start};
        return true;
    }

  private:
    CTextSpan m_span;
    size_t m_pos;
};

// The blank-separated fields of a span, in order, at most maxFields of them.
std::vector<CTextSpan> SplitAtBlanks(CTextSpan span, size_t maxFields) {
    std::vector<CTextSpan> fields;
    // A field and its blank take at least two characters.
    fields.reserve(std::min(maxFields, span.length / 2 + 1));
    CFieldReader reader(span);
    CTextSpan field = {nullptr, 0};
    while (fields.size() < maxFields && reader.Next(field))
        fields.push_back(field);
    return fields;
}

// Lines 1 to 3 of a table text: line 1 is skipped, line 2 gives the default value and
// line 3 the column names (at most maxNames of them). rest is the offset where the rows
// begin (the text's length when there are none).
struct CTableHeader {
    CString defaultValue;
    std::vector<CTextSpan> names;
    size_t rest;
};

CTableHeader ReadHeader(const char* text, size_t length, size_t maxNames) {
    CTableHeader header;
    header.rest = length;
    const char* lineFeed = static_cast<const char*>(std::memchr(text, '\n', length));
    if (lineFeed == nullptr) return header;
    for (int line = 2; line <= 3; ++line) {
        size_t start = static_cast<size_t>(lineFeed - text) + 1;
        lineFeed = static_cast<const char*>(std::memchr(text + start, '\n', length - start));
        size_t end = lineFeed != nullptr ? static_cast<size_t>(lineFeed - text) : length;
        CTextSpan content = Trim({text + start, end - start});
        if (line == 2) {
            // Text kept whole reads its tabs as blanks.
            header.defaultValue = ToString(content);
            header.defaultValue.Replace('\t', ' ');
        } else {
            header.names = SplitAtBlanks(content, maxNames);
        }
        if (lineFeed == nullptr) return header;
    }
    header.rest = static_cast<size_t>(lineFeed - text) + 1;
    return header;
}

// The rows a table of columnCount columns may hold.
int RowLimit(int columnCount) {
    return columnCount > 0 ? std::min(C2DArray::MAX_COUNT, C2DArray::MAX_CELLS / columnCount) : C2DArray::MAX_COUNT;
}

// Room for the rows of a text of length bytes: one row per 16 bytes, more than tables of a few
// numbers a row reach, bounded by the rows a table may hold. The row list then grows without
// copies in the common case, and past the guess as any vector.
size_t RowGuess(size_t length, int rowLimit) { return std::min(length / 16 + 1, static_cast<size_t>(rowLimit)); }

} // namespace

// The parses made inside the outermost CSharedLoads scope, by text buffer and form. Each holds
// the text it parsed: while it is held that buffer cannot be freed and reused for another
// text, so the same buffer is the same text.
struct C2DArraySharedParse {
    CString text;
    std::shared_ptr<void> strings;
    CString* columnNames;
    CString* rowNames;
    CString* cells;
    CString defaultValue;
    int16_t columnCount;
    int16_t rowCount;
};

namespace {

std::map<std::pair<const char*, bool>, C2DArraySharedParse>* g_sharedParses = nullptr;

} // namespace

C2DArray::CSharedLoads::CSharedLoads() : m_outermost(g_sharedParses == nullptr) {
    if (m_outermost) g_sharedParses = new std::map<std::pair<const char*, bool>, C2DArraySharedParse>();
}

C2DArray::CSharedLoads::~CSharedLoads() {
    if (!m_outermost) return;
    delete g_sharedParses;
    g_sharedParses = nullptr;
}

// Empty strings are made by storing the empty string's pointer, and every string ends through
// DestroyStrings, which frees a block's units a run at a time.
C2DArray::CStrings::CStrings(size_t stringCount)
    : strings(static_cast<CString*>(::operator new(stringCount * sizeof(CString)))), count(stringCount) {
    for (size_t i = 0; i < count; ++i)
        new (&strings[i]) CString();
}

C2DArray::CStrings::~CStrings() {
    CStringBlockScope::DestroyStrings(strings, count);
    ::operator delete(strings);
}

C2DArray::C2DArray() : m_columnNames(nullptr), m_rowNames(nullptr), m_cells(nullptr), m_columnCount(0), m_rowCount(0) {}

C2DArray::~C2DArray() { Clear(); }

void C2DArray::Clear() {
    m_strings.reset();
    m_columnNames = nullptr;
    m_rowNames = nullptr;
    m_cells = nullptr;
    m_columnCount = 0;
    m_rowCount = 0;
}

void C2DArray::Allocate(int columnCount, int rowCount) {
    Clear();
    m_columnCount = static_cast<int16_t>(columnCount);
    m_rowCount = static_cast<int16_t>(rowCount);
    // One array for names and cells: one allocation a table instead of three.
    const size_t cellCount = static_cast<size_t>(columnCount) * static_cast<size_t>(rowCount);
    const size_t total = static_cast<size_t>(columnCount) + static_cast<size_t>(rowCount) + cellCount;
    if (total == 0) return;
    m_strings = std::make_shared<CStrings>(total);
    CString* strings = m_strings->strings;
    if (columnCount > 0) m_columnNames = strings;
    if (rowCount > 0) m_rowNames = strings + columnCount;
    if (cellCount > 0) m_cells = strings + columnCount + rowCount;
}

bool C2DArray::BindAndTakeText(const CResRef& name, CString& text) {
    Clear();
    SetResRef(name);
    if (m_pRes == nullptr) return false;
    if (m_pRes->Demand() != nullptr)
        text = m_pRes->m_text;
    else
        text.Empty();
    return true;
}

void C2DArray::Load(const CResRef& name) {
    CString text;
    if (BindAndTakeText(name, text)) LoadBound(text, false);
}

void C2DArray::LoadLines(const CResRef& name) {
    CString text;
    if (BindAndTakeText(name, text)) LoadBound(text, true);
}

void C2DArray::LoadBound(const CString& text, bool lines) {
    const size_t length = static_cast<size_t>(text.GetLength());
    if (g_sharedParses == nullptr) {
        lines ? LoadLinesText(text, length) : LoadText(text, length);
        return;
    }
    const std::pair<const char*, bool> key(static_cast<const char*>(text), lines);
    const auto found = g_sharedParses->find(key);
    if (found != g_sharedParses->end()) {
        const C2DArraySharedParse& parse = found->second;
        Clear();
        m_strings = std::static_pointer_cast<CStrings>(parse.strings);
        m_columnNames = parse.columnNames;
        m_rowNames = parse.rowNames;
        m_cells = parse.cells;
        m_columnCount = parse.columnCount;
        m_rowCount = parse.rowCount;
        m_defaultValue = parse.defaultValue;
        return;
    }
    lines ? LoadLinesText(text, length) : LoadText(text, length);
    g_sharedParses->emplace(key, C2DArraySharedParse{text, m_strings, m_columnNames, m_rowNames, m_cells,
                                                     m_defaultValue, m_columnCount, m_rowCount});
}

int C2DArray::Demand() {
    if (!m_cResRef.IsValid() || m_pRes == nullptr) return 0;
    m_pRes->Demand();
    return 1;
}

void C2DArray::LoadText(const char* source, size_t length) {
    length = ClampLength(length);
    CTableHeader header = ReadHeader(source, length, MAX_COUNT - 1);
    const int columnCount = std::max(static_cast<int>(header.names.size()) + 1, 2);
    const int rowLimit = RowLimit(columnCount);

    // Rows are the non-empty pieces between line feeds and carriage returns that do not
    // begin with a blank.
    const char* data = source;
    std::vector<CTextSpan> rows;
    rows.reserve(RowGuess(length - header.rest, rowLimit));
    size_t pos = header.rest;
    while (pos < length && static_cast<int>(rows.size()) < rowLimit) {
        // Carriage returns are rare inside a line: find the line feed first, then look for
        // one before it.
        const char* lineFeed = static_cast<const char*>(std::memchr(data + pos, '\n', length - pos));
        size_t end = lineFeed != nullptr ? static_cast<size_t>(lineFeed - data) : length;
        const char* carriageReturn = static_cast<const char*>(std::memchr(data + pos, '\r', end - pos));
        if (carriageReturn != nullptr) end = static_cast<size_t>(carriageReturn - data);
        if (end > pos && !IsBlank(data[pos])) rows.push_back({data + pos, end - pos});
        pos = end + 1;
    }

    Allocate(columnCount, static_cast<int>(rows.size()));
    m_defaultValue = header.defaultValue;
    // The names and cells side by side: reading or freeing the table walks them in order.
    CStringBlockScope block(BlockBytes(rows, static_cast<size_t>(m_rowCount) * static_cast<size_t>(columnCount + 1)) +
                            header.rest);
    for (size_t x = 0; x < header.names.size(); ++x)
        SetUpperText(m_columnNames[x], header.names[x]);
    for (int y = 0; y < m_rowCount; ++y) {
        // A row holds its name, then at most one field per column.
        CFieldReader reader(rows[y]);
        CTextSpan field = {nullptr, 0};
        if (reader.Next(field)) SetUpperText(m_rowNames[y], field);
        CString* cells = m_cells + y * columnCount;
        for (int x = 0; x < columnCount && reader.Next(field); ++x)
            SetText(cells[x], field);
    }
}

void C2DArray::LoadLinesText(const char* source, size_t length) {
    length = ClampLength(length);
    CTableHeader header = ReadHeader(source, length, MAX_COUNT);
    const int columnCount = static_cast<int>(header.names.size());
    const int rowLimit = RowLimit(columnCount);

    // Every piece between line feeds is a row, empty ones included, except the empty piece
    // behind a final line feed.
    std::vector<CTextSpan> rows;
    rows.reserve(RowGuess(length - header.rest, rowLimit));
    size_t pos = header.rest;
    while (pos < length && static_cast<int>(rows.size()) < rowLimit) {
        const char* lineFeed = static_cast<const char*>(std::memchr(source + pos, '\n', length - pos));
        const size_t end = lineFeed != nullptr ? static_cast<size_t>(lineFeed - source) : length;
        rows.push_back({source + pos, end - pos});
        pos = end + 1;
    }

    Allocate(columnCount, static_cast<int>(rows.size()));
    m_defaultValue = header.defaultValue;
    CStringBlockScope block(BlockBytes(rows, static_cast<size_t>(m_rowCount) * static_cast<size_t>(columnCount + 1)) +
                            header.rest);
    for (int x = 0; x < columnCount; ++x)
        SetUpperText(m_columnNames[x], header.names[x]);
    for (int y = 0; y < m_rowCount; ++y) {
        const CTextSpan line = rows[y];
        size_t nameLength = 0;
        while (nameLength < line.length && !IsBlank(line.text[nameLength]))
            ++nameLength;
        const char* blank = nameLength < line.length ? line.text + nameLength : nullptr;
        SetUpperText(m_rowNames[y], {line.text, nameLength});
        if (blank == nullptr || columnCount == 0) continue;
        const CTextSpan rest = {blank + 1, line.length - nameLength - 1};
        CString& whole = m_cells[y * columnCount];
        SetText(whole, Trim(rest));
        whole.Replace('\t', ' ');
        std::vector<CTextSpan> fields = SplitAtBlanks(rest, static_cast<size_t>(columnCount));
        for (size_t field = 1; field < fields.size(); ++field)
            SetText(m_cells[y * columnCount + static_cast<int>(field)], fields[field]);
    }
}

const CString& C2DArray::GetAt(const CString& column, const CString& row) const {
    CString columnName(column);
    CString rowName(row);
    columnName.MakeUpper();
    rowName.MakeUpper();
    for (int x = 0; x < m_columnCount; ++x) {
        if (m_columnNames[x] != columnName) continue;
        for (int y = 0; y < m_rowCount; ++y)
            if (m_rowNames[y] == rowName) return m_cells[y * m_columnCount + x];
        break;
    }
    return m_defaultValue;
}

const CString& C2DArray::GetAtPoint(const CPoint& point) const {
    if (point.x < 0 || point.x >= m_columnCount || point.y < 0 || point.y >= m_rowCount) return m_defaultValue;
    return m_cells[point.y * m_columnCount + point.x];
}

int32_t C2DArray::GetAtLong(const CPoint& point) const { return CRuleCell::Decimal(GetAtPoint(point)); }

bool C2DArray::Search(const CString& value, unsigned char withNames, int& x, int& y) const {
    CString wanted(value);
    wanted.MakeUpper();
    const bool names = withNames == 1;
    for (int column = 0; column < m_columnCount; ++column) {
        if (names && m_columnNames[column] == wanted) {
            x = column;
            y = -1;
            return true;
        }
        for (int row = 0; row < m_rowCount; ++row) {
            if (names && column == 0 && m_rowNames[row] == wanted) {
                x = -1;
                y = row;
                return true;
            }
            if (m_cells[row * m_columnCount + column] == wanted) {
                x = column;
                y = row;
                return true;
            }
        }
    }
    return false;
}

int C2DArray::Find(const CString& value, CString& column, CString& row, unsigned char withNames) const {
    int x = 0;
    int y = 0;
    if (!Search(value, withNames, x, y)) return 0;
    column = x >= 0 ? m_columnNames[x] : CString();
    row = y >= 0 ? m_rowNames[y] : CString();
    return 1;
}

int C2DArray::Find(const CString& value, CPoint& position, unsigned char withNames) const {
    int x = 0;
    int y = 0;
    if (!Search(value, withNames, x, y)) return 0;
    position = CPoint(x, y);
    return 1;
}
