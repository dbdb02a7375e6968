// A plain reference parse of a 2DA table's text in both forms (std::string pieces, no shared
// buffers, no bounded reader), for the fuzz target and the tests that compare the rule tables'
// parse with it byte for byte.
#pragma once

#include "rules/c2darray.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace plain2da {

// The parse result both loaders fill. Cell x of row y is at cells[y * columns.size() + x], so the
// loaders pad short rows with empty strings to keep each row at full width. The rows vector holds
// only the row names.
struct CPlainTable {
    std::string defaultValue;
    std::vector<std::string> columns;
    std::vector<std::string> rows;
    std::vector<std::string> cells; // row-major, columns.size() a row
};

inline bool Blank(char ch) { return ch == ' ' || ch == '\t'; }
// Carriage return counts as white but not as blank: Trimmed strips it from the ends of a text,
// while Fields does not split at it.
inline bool White(char ch) { return Blank(ch) || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'; }

// Text made only of white characters gives an empty string, because start reaches end and the
// second loop does not run.
inline std::string Trimmed(const std::string& text) {
    size_t start = 0, end = text.size();
    while (start < end && White(text[start]))
        ++start;
    while (end > start && White(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

inline std::string Upper(std::string text) {
    // Upper-casing stops at an embedded zero, as it does for C strings; the bytes after it stay.
    for (char& ch : text) {
        if (ch == '\0') break;
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return text;
}

// A run of blanks is one separator, so no field is empty. Splitting stops after the given number
// of fields and the rest is ignored: "a  b c" with a limit of 2 gives "a" and "b".
inline std::vector<std::string> Fields(const std::string& text, size_t most) {
    std::vector<std::string> fields;
    size_t at = 0;
    while (fields.size() < most) {
        while (at < text.size() && Blank(text[at]))
            ++at;
        if (at == text.size()) break;
        const size_t start = at;
        while (at < text.size() && !Blank(text[at]))
            ++at;
        fields.push_back(text.substr(start, at - start));
    }
    return fields;
}

// Lines 1 to 3: the default value (tabs read as blanks), the names, and where the rows begin.
inline size_t PlainHeader(const std::string& text, size_t mostNames, CPlainTable& table) {
    size_t lineFeed = text.find('\n');
    if (lineFeed == std::string::npos) return text.size();
    for (int line = 2; line <= 3; ++line) {
        const size_t start = lineFeed + 1;
        lineFeed = text.find('\n', start);
        const size_t end = lineFeed == std::string::npos ? text.size() : lineFeed;
        const std::string content = Trimmed(text.substr(start, end - start));
        if (line == 2) {
            table.defaultValue = content;
            std::replace(table.defaultValue.begin(), table.defaultValue.end(), '\t', ' ');
        } else {
            table.columns = Fields(content, mostNames);
        }
        if (lineFeed == std::string::npos) return text.size();
    }
    return lineFeed + 1;
}

// Bounds the rows by their own limit and by the total number of cells, so wide tables get fewer
// rows. The test for zero columns avoids a division by zero.
inline size_t RowLimit(size_t columns) {
    return columns > 0 ? std::min<size_t>(C2DArray::MAX_COUNT, C2DArray::MAX_CELLS / columns) : C2DArray::MAX_COUNT;
}

inline CPlainTable PlainLoadText(const std::string& text) {
    CPlainTable table;
    // One name fewer than the maximum is taken, because the column added below must still fit
    // within MAX_COUNT.
    size_t at = PlainHeader(text, C2DArray::MAX_COUNT - 1, table);
    for (std::string& name : table.columns)
        name = Upper(name);
    // Adds an unnamed column after the named ones, with two columns at the least: 0 or 1 names
    // give 2 columns, 3 names give 4.
    table.columns.resize(std::max<size_t>(table.columns.size() + 1, 2));
    const size_t columns = table.columns.size();
    std::vector<std::string> lines;
    while (at < text.size() && lines.size() < RowLimit(columns)) {
        // A line ends at whichever of line feed and carriage return comes first. A missing one is
        // npos, which min brings down to the text's size.
        size_t end = std::min(text.find('\n', at), text.size());
        end = std::min(end, text.find('\r', at));
        // Empty lines and lines that start with a blank make no row. This also drops the empty
        // piece between the two characters of a CR LF pair.
        if (end > at && !Blank(text[at])) lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    for (const std::string& line : lines) {
        // One field more than the columns, since the first is the row name. With 4 columns, "0 a
        // b" gives row "0" and cells "a", "b", "" and "".
        std::vector<std::string> fields = Fields(line, columns + 1);
        table.rows.push_back(fields.empty() ? std::string() : Upper(fields[0]));
        for (size_t x = 0; x < columns; ++x)
            table.cells.push_back(x + 1 < fields.size() ? fields[x + 1] : std::string());
    }
    return table;
}

// The second form keeps exactly the named columns, ends lines at line feeds only and makes a row
// of every line up to the row limit, empty ones included.
inline CPlainTable PlainLoadLinesText(const std::string& text) {
    CPlainTable table;
    size_t at = PlainHeader(text, C2DArray::MAX_COUNT, table);
    for (std::string& name : table.columns)
        name = Upper(name);
    const size_t columns = table.columns.size();
    std::vector<std::string> lines;
    while (at < text.size() && lines.size() < RowLimit(columns)) {
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    for (const std::string& line : lines) {
        // The name runs up to the first blank, so a line that starts with a blank has an empty row
        // name.
        size_t nameLength = 0;
        while (nameLength < line.size() && !Blank(line[nameLength]))
            ++nameLength;
        table.rows.push_back(Upper(line.substr(0, nameLength)));
        std::vector<std::string> cells(columns);
        if (nameLength < line.size() && columns > 0) {
            const std::string rest = line.substr(nameLength + 1);
            // Cell 0 takes the whole rest of the line, not just its first field; the later cells
            // take the single fields from the second on. With 3 columns, "R1 10 20 30" gives "10
            // 20 30", "20" and "30".
            cells[0] = Trimmed(rest);
            std::replace(cells[0].begin(), cells[0].end(), '\t', ' ');
            const std::vector<std::string> fields = Fields(rest, columns);
            for (size_t field = 1; field < fields.size(); ++field)
                cells[field] = fields[field];
        }
        table.cells.insert(table.cells.end(), cells.begin(), cells.end());
    }
    return table;
}

// True when the string holds exactly the plain bytes.
inline bool Same(const CString& text, const std::string& plain) {
    // The lengths are compared first, so memcmp stays within both buffers; unlike a C string
    // compare, it also covers bytes after an embedded zero.
    return static_cast<size_t>(text.GetLength()) == plain.size() &&
           std::memcmp(static_cast<const char*>(text), plain.data(), plain.size()) == 0;
}

// True when the table holds exactly the plain parse: counts, default value, names and cells.
inline bool SameAsPlain(const C2DArray& table, const CPlainTable& plain) {
    // The counts must match before the loops below, which index the table's arrays by the plain
    // parse's sizes.
    if (static_cast<size_t>(table.m_columnCount) != plain.columns.size() ||
        static_cast<size_t>(table.m_rowCount) != plain.rows.size() || !Same(table.m_defaultValue, plain.defaultValue))
        return false;
    for (size_t x = 0; x < plain.columns.size(); ++x)
        if (!Same(table.m_columnNames[x], plain.columns[x])) return false;
    for (size_t y = 0; y < plain.rows.size(); ++y)
        if (!Same(table.m_rowNames[y], plain.rows[y])) return false;
    // One running index serves both sides, which relies on the table storing its cells row by row
    // too.
    for (size_t i = 0; i < plain.cells.size(); ++i)
        if (!Same(table.m_cells[i], plain.cells[i])) return false;
    return true;
}

} // namespace plain2da
