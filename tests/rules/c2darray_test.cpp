/*
 * Checks how C2DArray turns table text into a default value, column names, row names and cells,
 * and how it answers lookups by name, by point and by value. Text reaches a table either through
 * the resource manager, where it must be served under a name before the load, or straight through
 * the text loaders. The plain form and the lines form split rows differently, and each is tested
 * with its own edge cases and limits. The closing tests compare whole tables: shared loads against
 * separate ones, and sample and generated texts against a plain reference parse.
 */
#include "rules/c2darray.h"

#include "EngineText.h"
#include "Plain2DA.h"
#include "SameTable.h"
#include "TextResourceTest.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

class C2DArrayTest : public CTextResourceTest {
  protected:
    // Serves the text as a 2da resource and loads it.
    void Load(C2DArray& table, const char* name, std::string_view text) {
        Serve(name, TYPE_2DA, text);
        table.Load(CResRef(name));
    }
};

using enginetext::Text;

// Parses without the resource manager, so a failure in a test that uses this helper points at the
// parser and not at the name lookup or the fetching of bytes.
void LoadText(C2DArray& table, std::string_view text) { table.LoadText(text.data(), text.size()); }

} // namespace

TEST_F(C2DArrayTest, HeaderGivesDefaultValueAndNamesPlusOneNamelessColumn) {
    C2DArray table;
    // Blanks and the carriage return around the default are trimmed while its inner blanks stay.
    // The names split at runs of blanks and tabs, so three names give four columns, and the row
    // offers five fields for them.
    Load(table, "RULES", "2DA V1.0\n  no value here \r\n  a\tb   C \r\nR 1 2 3 4 5\n");

    EXPECT_EQ(Text(table.m_defaultValue), "no value here");
    ASSERT_EQ(table.m_columnCount, 4);
    EXPECT_EQ(Text(table.m_columnNames[0]), "A");
    EXPECT_EQ(Text(table.m_columnNames[1]), "B");
    EXPECT_EQ(Text(table.m_columnNames[2]), "C");
    EXPECT_EQ(Text(table.m_columnNames[3]), "");
    ASSERT_EQ(table.m_rowCount, 1);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Text(table.GetAtPoint(CPoint(x, 0))), std::to_string(x + 1));
    // The fifth field has no column: the empty column name reaches the nameless last column.
    EXPECT_EQ(Text(table.GetAt("", "R")), "4");
    // The field beyond the last column is dropped rather than stored, so a search for it fails.
    CPoint position;
    EXPECT_EQ(table.Find("5", position, 0), 0);
}

TEST_F(C2DArrayTest, ShortRowLeavesEmptyCellsWhileUnknownNamesGiveTheDefault) {
    C2DArray table;
    Load(table, "SHORT", "2DA V1.0\nDEF\nA B\nR 1\n");

    // Column B exists but the row ended before it, so the cell is empty. The default answers only
    // when the column or the row name itself is unknown, as in the C and Q lookups below.
    EXPECT_EQ(Text(table.GetAt("B", "R")), "");
    EXPECT_EQ(table.GetAtLong(CPoint(1, 0)), 0);
    EXPECT_EQ(Text(table.GetAt("C", "R")), "DEF");
    EXPECT_EQ(Text(table.GetAt("A", "Q")), "DEF");
    // Lookup names match in any case, because the stored names are upper case and the asked name
    // is compared without regard to case.
    EXPECT_EQ(Text(table.GetAt("a", "r")), "1");
}

TEST_F(C2DArrayTest, BlankIndentedEmptyAndCarriageReturnLinesTakeNoRowIndex) {
    C2DArray table;
    // In this form a line that starts with a blank or a tab is no row, even with text behind it. A
    // carriage return before R2 does not become part of the name, those after "two" do not reach
    // the cell, and R3 counts although no line feed ends it.
    LoadText(table, "2DA V1.0\n*\nA\r\nR1 one\n   \n\tINDENTED x\n X y\r\n\r\n\n\rR2 two\r\r\nR3\tthree");

    ASSERT_EQ(table.m_rowCount, 3);
    EXPECT_EQ(Text(table.m_rowNames[0]), "R1");
    EXPECT_EQ(Text(table.m_rowNames[1]), "R2");
    EXPECT_EQ(Text(table.m_rowNames[2]), "R3");
    EXPECT_EQ(Text(table.GetAtPoint(CPoint(0, 1))), "two");
    EXPECT_EQ(Text(table.GetAt("A", "R3")), "three");
    // The indented line left no row behind, so its name is unknown and the default "*" comes back.
    EXPECT_EQ(Text(table.GetAt("A", "INDENTED")), "*");
}

TEST_F(C2DArrayTest, NamesAreUpperCasedButCellsKeepTheirCase) {
    C2DArray table;
    // The first line is skipped without a check: "x" serves as well as "2DA V1.0".
    LoadText(table, "x\n0\ncol\nrow MixedCase\n");
    EXPECT_EQ(Text(table.m_columnNames[0]), "COL");
    EXPECT_EQ(Text(table.m_rowNames[0]), "ROW");
    EXPECT_EQ(Text(table.GetAt("Col", "rOw")), "MixedCase");
}

TEST_F(C2DArrayTest, FirstOfDuplicateRowsAndColumnsWins) {
    C2DArray table;
    LoadText(table, "x\n-\nA A\nR first1 TARGET\nR second1 TARGET\n");

    EXPECT_EQ(Text(table.GetAt("A", "R")), "first1");
    CString column("unchanged");
    CString row("unchanged");
    // The asked value is upper-cased to TARGET and first met in row 0, column 1. Both columns are
    // called A, so the names returned here would lead GetAt to first1; only the point form below
    // tells the columns apart.
    EXPECT_EQ(table.Find("target", column, row, 0), 1);
    EXPECT_EQ(Text(column), "A");
    EXPECT_EQ(Text(row), "R");
    CPoint position(9, 9);
    EXPECT_EQ(table.Find("target", position, 0), 1);
    EXPECT_EQ(position, CPoint(1, 0));
}

// A header without names gives two nameless columns, not the single one that "names plus one"
// would suggest. Code that counts columns must allow for this special case.
TEST_F(C2DArrayTest, HeaderOnlyTextsGiveTwoNamelessColumnsAndNoRows) {
    const struct {
        const char* label;
        const char* text;
        const char* defaultValue;
    } cases[] = {
        {"no line feed", "2DA V1.0 DEF A B", ""},
        {"no header line", "2DA V1.0\nDEF", "DEF"},
        {"empty header line", "2DA V1.0\nDEF\n   \n", "DEF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        C2DArray table;
        // Set beforehand to show that a parse replaces the default even when the text has no
        // second line: the first case must end with an empty default, not with "previous".
        table.m_defaultValue = "previous";
        LoadText(table, c.text);
        EXPECT_EQ(Text(table.m_defaultValue), c.defaultValue);
        EXPECT_EQ(table.m_columnCount, 2);
        EXPECT_EQ(table.m_rowCount, 0);
        EXPECT_EQ(Text(table.m_columnNames[0]), "");
    }
}

// A failed load differs from an empty one: both counts drop to 0 and Demand reports 0, but the
// default of the last good load stays and answers each lookup, by name or by point.
TEST_F(C2DArrayTest, UnknownNameEmptiesTheTableButKeepsThePreviousDefault) {
    C2DArray table;
    EXPECT_EQ(Text(table.GetAt("A", "R")), "");
    EXPECT_EQ(table.Demand(), 0);

    Load(table, "FIRST", "2DA V1.0\nold default\nA\nR 1\n");
    EXPECT_EQ(table.Demand(), 1);
    EXPECT_EQ(Text(table.GetAt("A", "R")), "1");

    table.Load(CResRef("MISSING"));
    EXPECT_EQ(table.m_columnCount, 0);
    EXPECT_EQ(table.m_rowCount, 0);
    EXPECT_EQ(table.Demand(), 0);
    EXPECT_EQ(Text(table.GetAt("A", "R")), "old default");
    EXPECT_EQ(Text(table.GetAtPoint(CPoint(0, 0))), "old default");

    table.Load(CResRef(""));
    EXPECT_EQ(Text(table.GetAt("A", "R")), "old default");
}

// Unlike an unknown name, a known one without bytes counts as loaded: Demand gives 1, the old
// default is overwritten with an empty one, and the two nameless columns of an empty header
// appear.
TEST_F(C2DArrayTest, KnownNameWithoutBytesParsesAsEmptyText) {
    C2DArray table;
    Load(table, "FIRST", "2DA V1.0\nold default\nA\nR 1\n");
    Register("NOBYTES", TYPE_2DA);
    table.Load(CResRef("nobytes"));
    EXPECT_EQ(table.Demand(), 1);
    EXPECT_EQ(Text(table.m_defaultValue), "");
    EXPECT_EQ(table.m_columnCount, 2);
    EXPECT_EQ(table.m_rowCount, 0);
}

TEST_F(C2DArrayTest, ScrambledResourceLoadsAsPlainText) {
    ServeScrambled("SECRET", TYPE_2DA, "2DA V1.0\n0\nVALUE\nROW 42\n");
    C2DArray table;
    // The load is given no hint that the bytes are scrambled, so reading 42 shows that they were
    // recognised and decoded before the parse.
    table.Load(CResRef("secret"));
    EXPECT_EQ(table.GetAtLong(CPoint(0, 0)), 42);
}

TEST_F(C2DArrayTest, GetAtLongReadsDecimalNumbersAndFallsBackToTheDefault) {
    // Reading stops at the first character that is no digit, so "12abc" gives 12 and "0x10" gives
    // 0. A leading zero does not mean octal, values out of range are held at the nearest limit,
    // and a cell without a number gives 0, not the default.
    const struct {
        const char* cell;
        int32_t value;
    } cases[] = {
        {"42", 42},
        {"-7", -7},
        {"+3", 3},
        {"12abc", 12},
        {"abc", 0},
        {"0x10", 0},
        {"010", 10},
        {"2147483647", INT32_MAX},
        {"99999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-99999999999", INT32_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        C2DArray table;
        LoadText(table, std::string("x\n-15\nA\nR ") + c.cell + "\n");
        EXPECT_EQ(table.GetAtLong(CPoint(0, 0)), c.value);
        // A point outside the table gives the default read as a number. With the one name A the
        // columns are 0 and 1, the second nameless, so x = 2 is the first column past the end.
        EXPECT_EQ(table.GetAtLong(CPoint(-1, 0)), -15);
        EXPECT_EQ(table.GetAtLong(CPoint(0, 1)), -15);
        EXPECT_EQ(table.GetAtLong(CPoint(2, 0)), -15);
    }
}

TEST_F(C2DArrayTest, FindMatchesUpperCaseCellsAndNamesOnlyWhenAsked) {
    C2DArray table;
    LoadText(table, "x\n-\nFIRST ABC\nNAME abc ABC\nROWX abc xyz\n");

    CPoint position(5, 5);
    // The value is upper-cased: the lower-case cell never matches.
    EXPECT_EQ(table.Find("abc", position, 0), 1);
    EXPECT_EQ(position, CPoint(1, 0));
    // With names included, the column name ABC is found ahead of the equal cell at (1, 0). A y of
    // -1 marks a column name, and an x of -1 further down marks a row name.
    EXPECT_EQ(table.Find("abc", position, 1), 1);
    EXPECT_EQ(position, CPoint(1, -1));
    // Only the value 1 brings names into the search; 2 acts like 0 here. A failed search leaves
    // the position as it was, so callers must look at the result first.
    EXPECT_EQ(table.Find("rowx", position, 2), 0);
    EXPECT_EQ(position, CPoint(1, -1));
    EXPECT_EQ(table.Find("rowx", position, 1), 1);
    EXPECT_EQ(position, CPoint(-1, 1));

    CString column("c");
    CString row("r");
    // The string form reports a hit on a column name with an empty row, and a hit on a row name
    // with an empty column. On failure both strings keep their old contents.
    EXPECT_EQ(table.Find("abc", column, row, 1), 1);
    EXPECT_EQ(Text(column), "ABC");
    EXPECT_EQ(Text(row), "");
    EXPECT_EQ(table.Find("Rowx", column, row, 1), 1);
    EXPECT_EQ(Text(column), "");
    EXPECT_EQ(Text(row), "ROWX");
    EXPECT_EQ(table.Find("nowhere", column, row, 1), 0);
    EXPECT_EQ(Text(row), "ROWX");
}

TEST_F(C2DArrayTest, LoadLinesKeepsTheWholeRestOfTheLine) {
    C2DArray table;
    // In the lines form each line after the header is a row, even an empty or an indented one, so
    // this text gives four rows. The line feed at the very end adds no fifth.
    Serve("SOUNDS", TYPE_2DA, "2DA V1.0\nDEF\nONE TWO THREE\nSND   a  b c  \n\nbare\r\n with blank\n");
    table.LoadLines(CResRef("SOUNDS"));

    // Three names give exactly three columns: this form adds no nameless one.
    ASSERT_EQ(table.m_columnCount, 3);
    ASSERT_EQ(table.m_rowCount, 4);
    // Column 0 holds everything after the row name, inner blanks kept and trailing ones cut. The
    // later columns still hold single fields, so "b" appears both inside column 0 and alone in
    // column 1.
    EXPECT_EQ(Text(table.GetAt("one", "snd")), "a  b c");
    EXPECT_EQ(Text(table.GetAt("two", "snd")), "b");
    EXPECT_EQ(Text(table.GetAt("three", "snd")), "c");
    EXPECT_EQ(Text(table.m_rowNames[1]), "");
    // The carriage return stays in the name here, unlike in the plain form, so a lookup of plain
    // "BARE" would not equal this name.
    EXPECT_EQ(Text(table.m_rowNames[2]), "BARE\r");
    EXPECT_EQ(Text(table.m_rowNames[3]), "");
    EXPECT_EQ(Text(table.GetAtPoint(CPoint(0, 3))), "with blank");
    EXPECT_EQ(Text(table.GetAtPoint(CPoint(1, 3))), "blank");
}

TEST_F(C2DArrayTest, LoadLinesCountsALastLineWithoutLineFeed) {
    C2DArray table;
    const std::string_view text = "x\nd\nA\nR1 x\nR2 y";
    table.LoadLinesText(text.data(), text.size());
    EXPECT_EQ(table.m_rowCount, 2);
    EXPECT_EQ(Text(table.GetAt("A", "R2")), "y");
}

TEST_F(C2DArrayTest, CountsBeyondSixteenBitsAreCapped) {
    std::string text = "x\nd\n";
    for (int i = 0; i < 40000; ++i)
        text += "C" + std::to_string(i) + " ";
    text += "\nR0";
    for (int i = 0; i < 40000; ++i)
        text += " v" + std::to_string(i);
    text += "\n";
    C2DArray wide;
    LoadText(wide, text);
    // The nameless last column counts toward the cap, so one name fewer fits: C0 to C32765 are
    // kept, the last column takes v32766, and C32766 is unknown and gives the default.
    EXPECT_EQ(wide.m_columnCount, C2DArray::MAX_COUNT);
    EXPECT_EQ(Text(wide.m_columnNames[C2DArray::MAX_COUNT - 2]), "C32765");
    EXPECT_EQ(Text(wide.m_columnNames[C2DArray::MAX_COUNT - 1]), "");
    EXPECT_EQ(Text(wide.GetAt("C32765", "R0")), "v32765");
    EXPECT_EQ(Text(wide.GetAt("", "R0")), "v32766");
    EXPECT_EQ(Text(wide.GetAt("C32766", "R0")), "d");

    std::string tall = "x\nd\nA\n";
    for (int i = 0; i < 40000; ++i)
        tall += "R" + std::to_string(i) + " " + std::to_string(i) + "\n";
    C2DArray table;
    LoadText(table, tall);
    // Rows have no extra entry, so all 32767 places go to named rows, R0 to R32766. Later lines
    // are dropped, which is why the search for 39999 finds nothing.
    EXPECT_EQ(table.m_rowCount, C2DArray::MAX_COUNT);
    EXPECT_EQ(Text(table.GetAt("A", "R32766")), "32766");
    EXPECT_EQ(Text(table.GetAt("A", "R32767")), "d");
    CPoint position;
    EXPECT_EQ(table.Find("32000", position, 0), 1);
    EXPECT_EQ(position, CPoint(0, 32000));
    EXPECT_EQ(table.Find("39999", position, 0), 0);
}

TEST_F(C2DArrayTest, ManyColumnsTimesManyRowsIsHeldToTheCellBound) {
    std::string text = "x\nd\n";
    for (int i = 0; i < 600; ++i)
        text += "C ";
    text += "\n";
    for (int i = 0; i < 40000; ++i)
        text += "R\n";
    C2DArray table;
    LoadText(table, text);
    EXPECT_EQ(table.m_columnCount, 601);
    // The 600 equal names still make 600 columns, plus the nameless one. The whole-number division
    // means that only complete rows are kept, so the product of both counts never passes
    // MAX_CELLS.
    EXPECT_EQ(table.m_rowCount, C2DArray::MAX_CELLS / 601);
}

// Loads inside a sharing scope give what loads of their own give, for either form; a shared
// parse outlives the table that made it, and a table loaded again after the scope parses anew.
TEST_F(C2DArrayTest, SharedLoadsGiveWhatLoadsOfTheirOwnGive) {
    // The last text needs an explicit length to carry it past its zero byte; 40 ends it right
    // after R3, without a line feed.
    const std::string texts[] = {
        "2DA V1.0\ndef\n A B\nR1 1 2 3\nR2 x\n",
        "2DA V1.0\n\n\n",
        "",
        std::string("2DA V1.0\n*\n A\tB\nR1 a\0b c\r\n r2 skipped\nR3\n", 40),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Serve("SHARED", TYPE_2DA, text);
        Serve("OTHER", TYPE_2DA, "2DA V1.0\nother\n Z\nQ 9\n");
        for (const bool lines : {false, true}) {
            // Loaded before any sharing scope is open, these are the yardstick for the shared
            // tables below.
            C2DArray own, otherOwn;
            lines ? own.LoadLines(CResRef("SHARED")) : own.Load(CResRef("SHARED"));
            otherOwn.Load(CResRef("OTHER"));
            C2DArray second, third, other, mixed;
            {
                C2DArray::CSharedLoads shared;
                // A second scope inside the first must neither disturb the sharing nor end it
                // early.
                C2DArray::CSharedLoads nested;
                // Held by pointer so that the table which made the parse can be destroyed while
                // the scope is open and second still uses the result; third is then loaded after
                // that.
                auto first = std::make_unique<C2DArray>();
                lines ? first->LoadLines(CResRef("SHARED")) : first->Load(CResRef("shared"));
                lines ? second.LoadLines(CResRef("shared")) : second.Load(CResRef("SHARED"));
                other.Load(CResRef("OTHER"));
                // The other form of the same text is parsed in its own form.
                lines ? mixed.Load(CResRef("SHARED")) : mixed.LoadLines(CResRef("SHARED"));
                EXPECT_TRUE(SameTable(*first, own));
                first.reset();
                lines ? third.LoadLines(CResRef("SHARED")) : third.Load(CResRef("SHARED"));
            }
            // Compared after both scopes have closed, so the tables must stay whole without them.
            EXPECT_TRUE(SameTable(second, own));
            EXPECT_TRUE(SameTable(third, own));
            EXPECT_TRUE(SameTable(other, otherOwn));
            C2DArray mixedOwn;
            lines ? mixedOwn.Load(CResRef("SHARED")) : mixedOwn.LoadLines(CResRef("SHARED"));
            EXPECT_TRUE(SameTable(mixed, mixedOwn));
            // Reloading one sharer leaves the other as it was.
            second.Load(CResRef("OTHER"));
            EXPECT_TRUE(SameTable(second, otherOwn));
            EXPECT_TRUE(SameTable(third, own));
        }
    }
}

// The parse keeps its cells side by side in blocks of strings: every table of the sample
// adventure and thousands of generated texts (tokens of every length up to past the blocks'
// longest string, runs of blanks and tabs, carriage returns, empty and indented lines, zero
// bytes) read exactly as the plain reference parse in both forms, also after the tables before
// them were freed and while cells of earlier tables are kept.
TEST_F(C2DArrayTest, TablesOfTheSampleAndGeneratedTextsReadAsThePlainParse) {
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(QU_SAMPLE_RESOURCES)) {
        std::string extension = entry.path().extension().string();
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF.
        for (char& ch : extension)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (extension != ".2da") continue;
        // Binary mode keeps the carriage returns, which the parser treats specially, from being
        // translated away.
        std::ifstream file(entry.path(), std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // Without this check a wrong or nearly empty directory would let the sample part pass
    // unnoticed.
    ASSERT_GT(texts.size(), 50u);
    // The fixed seed and plain remainders give the same texts on each run and platform; the
    // standard's distribution classes do not promise that.
    std::mt19937 random(159);
    const char pieces[] = {' ', '\t', '\n', '\r', '\0', 'a', 'Z', '7', '*', '-'};
    for (int i = 0; i < 3000; ++i) {
        // Odd texts get no first line of their own, so their first, default and header lines come
        // from random tokens too.
        std::string text = i % 2 == 0 ? "2DA V1.0\n" : "";
        const int tokens = static_cast<int>(random() % 200);
        for (int t = 0; t < tokens; ++t) {
            const unsigned kind = random() % 10;
            if (kind < 6) {
                // Mostly short, now and then longer than a block's longest string.
                const size_t length = random() % 50 == 0 ? 700 + random() % 200 : 1 + random() % 12;
                // The characters run from '!' to 'z', so a word holds no blank or control
                // character and only the single pieces separate fields and lines.
                for (size_t c = 0; c < length; ++c)
                    text += static_cast<char>('!' + random() % 90);
            } else {
                text += pieces[random() % sizeof(pieces)];
            }
        }
        texts.push_back(text);
    }
    std::vector<CString> kept;
    std::vector<std::string> keptPlain;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        for (const bool lines : {false, true}) {
            C2DArray table;
            lines ? table.LoadLinesText(text.data(), text.size()) : table.LoadText(text.data(), text.size());
            const plain2da::CPlainTable plain =
                lines ? plain2da::PlainLoadLinesText(text) : plain2da::PlainLoadText(text);
            // The checks below index m_cells with a position taken from the plain table, so both
            // must agree first. Sample texts come before generated ones, and as directory order is
            // unspecified, a sample's number can differ between machines.
            ASSERT_TRUE(plain2da::SameAsPlain(table, plain)) << "text " << i << (lines ? " as lines" : "");
            if (!plain.cells.empty() && i % 7 == 0) {
                // Takes a copy of the middle cell, which must stay readable after its table is
                // freed at the end of this pass and later tables have been built.
                kept.push_back(table.m_cells[plain.cells.size() / 2]);
                keptPlain.push_back(plain.cells[plain.cells.size() / 2]);
            }
        }
    }
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_TRUE(plain2da::Same(kept[i], keptPlain[i])) << i;
}
