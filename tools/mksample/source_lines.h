// Reads a sample source text line by line for the converters: each line without its line end
// (a carriage return before it is dropped too) and the "<file>:<line>: " prefix its messages
// start with.
#pragma once

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

class CSourceLines {
  public:
    CSourceLines(const std::string& text, std::string fileName) : m_lines(text), m_fileName(std::move(fileName)) {}

    // The next line into line and its message prefix into where; false at the end.
    bool Next(std::string& line, std::string& where) {
        if (!std::getline(m_lines, line)) return false;
        ++m_lineNumber;
        where = m_fileName + ":" + std::to_string(m_lineNumber) + ": ";
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }
    // The next line that holds any words into line, its words into fields and its prefix into
    // where, passing over blank lines and lines whose first word begins with '#'; false at the
    // end.
    bool NextWords(std::string& line, std::vector<std::string>& fields, std::string& where);
    int LineNumber() const { return m_lineNumber; }

  private:
    std::istringstream m_lines;
    std::string m_fileName;
    int m_lineNumber = 0;
};

// The words of a line, split at white space.
inline std::vector<std::string> SourceWords(const std::string& line) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    std::string word;
    while (words >> word)
        fields.push_back(word);
    return fields;
}

// A whole decimal number of 1 to 10 digits within [low, high]; nullopt for anything else.
inline std::optional<long> SourceNumber(const std::string& text, long low, long high) {
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }))
        return std::nullopt;
    const long value = std::stol(text);
    if (value < low || value > high) return std::nullopt;
    return value;
}

// A resource name: 1 to 8 letters, digits or underscores.
inline bool IsResourceName(const std::string& name) {
    return !name.empty() && name.size() <= 8 && std::all_of(name.begin(), name.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_';
    });
}

inline std::string Upper(std::string text) {
    for (char& ch : text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

inline bool CSourceLines::NextWords(std::string& line, std::vector<std::string>& fields, std::string& where) {
    while (Next(line, where)) {
        fields = SourceWords(line);
        if (!fields.empty() && fields[0][0] != '#') return true;
    }
    return false;
}
