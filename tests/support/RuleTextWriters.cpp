/*
 * Gathers table rows and list entries through chained calls and renders them as text only when
 * Text is called. Names and cells are written as given, without quoting, so a blank inside one
 * reads as two fields.
 */
#include "RuleTextWriters.h"

#include <utility>

C2DAWriter::C2DAWriter(std::string_view defaultValue, std::vector<std::string> columns)
    : m_defaultValue(defaultValue), m_columns(std::move(columns)) {}

C2DAWriter& C2DAWriter::Columns(std::vector<std::string> names) {
    m_columns = std::move(names);
    return *this;
}

// The name becomes field 0, so Text prints a row like any other line: Row("A", {"1", "2"}) gives
// "A 1 2".
C2DAWriter& C2DAWriter::Row(std::string_view name, std::vector<std::string> cells) {
    cells.insert(cells.begin(), std::string(name));
    m_rows.push_back(std::move(cells));
    return *this;
}

C2DAWriter& C2DAWriter::Rows(int count, const std::vector<std::string>& cells) {
    for (int row = 0; row < count; ++row)
        Row(std::to_string(row), cells);
    return *this;
}

namespace {

// No fields still give an empty line, so a table without columns keeps its rows starting on line
// four.
void AppendLine(std::string& text, const std::vector<std::string>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text += ' ';
        text += fields[i];
    }
    text += '\n';
}

} // namespace

std::string C2DAWriter::Text() const {
    std::string text = "2DA V1.0\n";
    text += m_defaultValue;
    text += '\n';
    AppendLine(text, m_columns);
    for (const std::vector<std::string>& row : m_rows)
        AppendLine(text, row);
    return text;
}

CIdsWriter& CIdsWriter::Entry(long long id, std::string_view name) {
    m_entries.emplace_back(id, std::string(name));
    return *this;
}

std::string CIdsWriter::Text() const {
    std::string text = "IDS V1.0\n";
    for (const auto& [id, name] : m_entries) {
        text += std::to_string(id);
        text += ' ';
        text += name;
        text += '\n';
    }
    return text;
}
