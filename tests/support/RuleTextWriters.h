// Texts of the rule table formats for fixtures, benchmarks and the sample installation: 2DA
// tables and IDS lists, written the way the game data writes them. The layouts of these
// text formats are written here only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A 2DA table:
//   2DA V1.0
//   <default value>
//   <column names, blank-separated>
//   <row name> <cells ...>     one line per row
// A row given fewer cells than there are columns is a short row, as the game data has them.
class C2DAWriter {
  public:
    explicit C2DAWriter(std::string_view defaultValue = "0", std::vector<std::string> columns = {});

    C2DAWriter& Columns(std::vector<std::string> names);
    C2DAWriter& Row(std::string_view name, std::vector<std::string> cells = {});
    // count rows named "0", "1", ... whose cells are the same for every row.
    C2DAWriter& Rows(int count, const std::vector<std::string>& cells = {});

    std::string Text() const;

  private:
    std::string m_defaultValue;
    std::vector<std::string> m_columns;
    std::vector<std::vector<std::string>> m_rows; // name first, then the cells
};

// An IDS list: "IDS V1.0" and one "<id> <name>" line per entry.
class CIdsWriter {
  public:
    CIdsWriter& Entry(long long id, std::string_view name);
    std::string Text() const;

  private:
    std::vector<std::pair<long long, std::string>> m_entries;
};
