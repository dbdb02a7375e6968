// Reads a sample source text line by line for the converters: each line without its line end
// (a carriage return before it is dropped too) and the "<file>:<line>: " prefix its messages
// start with.
#pragma once

#include <sstream>
#include <string>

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
    int LineNumber() const { return m_lineNumber; }

  private:
    std::istringstream m_lines;
    std::string m_fileName;
    int m_lineNumber = 0;
};
