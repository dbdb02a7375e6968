/*
 * Tests an ini parser from the bottom up: the reader that cuts memory into lines, the parser that
 * files key=value lines under sections, the case-blind lookups, loading through the resource
 * manager, and a separate line reader for disk files. A successful section lookup also moves
 * m_pCurrentSection, so the order of queries matters where that pointer is checked. The resource
 * tests need an application object that makes CResINI for type 2050 and a manager that is reset
 * around each test.
 */
#include "core/MemINI.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "TestTree.h"
#include "app/Quorin.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"

namespace {

int LoadText(CMemINI& ini, std::string_view text) { return ini.LoadFromMemory(text.data(), text.size()); }

std::string ValueOf(CMemINI& ini, const char* section, const char* key) {
    CMemINIValue* value = ini.Get(section, key);
    return value != nullptr ? std::string(static_cast<const char*>(value->m_value)) : "<none>";
}

// ---------------------------------------------------------------------------------------
// The line reader

TEST(MemINIRes, LinesSkipEveryBreakAndEndWithTheData) {
    // The five break characters after one count as a single separator, so no empty lines come out
    // between the words.
    const std::string_view text = "one\r\n\r\n\ntwo\rthree";
    CMemINIRes reader;
    reader.SetData(text.data(), text.size());
    EXPECT_STREQ(reader.GetLine(), "one");
    EXPECT_FALSE(reader.IsEnd());
    EXPECT_STREQ(reader.GetLine(), "two");
    EXPECT_STREQ(reader.GetLine(), "three");
    EXPECT_TRUE(reader.IsEnd());
    EXPECT_STREQ(reader.GetLine(), "");

    // Breaks at the very end set the end flag with the last line.
    const std::string_view trailing = "last\n\r\n";
    reader.SetData(trailing.data(), trailing.size());
    EXPECT_STREQ(reader.GetLine(), "last");
    EXPECT_TRUE(reader.IsEnd());
}

TEST(MemINIRes, AZeroByteEndsTheLineText) {
    // The explicit length of 12 keeps the zero byte and what follows it; without it the string
    // would end at a=b. The reader cuts the text at the zero but still moves on to the line feed,
    // so junk is lost and c=d comes next.
    const std::string text("a=b\0junk\nc=d", 12);
    CMemINIRes reader;
    reader.SetData(text.data(), text.size());
    CString first = reader.GetLine();
    EXPECT_STREQ(first, "a=b");
    EXPECT_EQ(first.GetLength(), 3);
    EXPECT_STREQ(reader.GetLine(), "c=d");

    // No bytes at all: one empty line, then the end.
    reader.SetData(nullptr, 0);
    EXPECT_STREQ(reader.GetLine(), "");
    EXPECT_TRUE(reader.IsEnd());
}

// ---------------------------------------------------------------------------------------
// Parsing

TEST(MemINI, StoresKeyValueLinesUnderTheirSections) {
    CMemINI ini;
    const int stored = LoadText(ini, "a=1\n" // before any section: dropped
                                     "[ First ]\n"
                                     "  k = v  \n"
                                     "a=b\n"     // three characters: kept
                                     "xy\n"      // too short
                                     "=starts\n" // no key
                                     "ends=\n"   // no value
                                     "; c=1\n"
                                     "/ d=2\n"
                                     "plain text\n"
                                     "[broken\n"
                                     "[]\n"    // too short to name a section
                                     "e=5\n"); // still under First
    // The three are k, a and e; a=1 came before any section and does not count.
    EXPECT_EQ(stored, 3);
    EXPECT_EQ(ini.GetCount(), 1);
    EXPECT_EQ(ValueOf(ini, "First", "k"), "v");
    EXPECT_EQ(ValueOf(ini, "First", "a"), "b");
    EXPECT_EQ(ValueOf(ini, "First", "e"), "5");
    EXPECT_EQ(ValueOf(ini, "First", "ends"), "<none>");
    EXPECT_EQ(ValueOf(ini, "First", "c"), "<none>");
    EXPECT_EQ(ini.GetSection("First")->GetCount(), 3);
}

TEST(MemINI, RepeatedSectionsMergeAndARepeatedKeyKeepsItsPlaceWithTheLastValue) {
    CMemINI ini;
    // The result counts stored lines, so X=4 counts although it only overwrites x: five lines, but
    // 3 + 1 = 4 values.
    EXPECT_EQ(LoadText(ini, "[Sec]\nx=1\ny=2\n[Other]\nz=3\n[sec]\nX=4\nw=5\n"), 5);
    EXPECT_EQ(ini.GetCount(), 2);
    CMemINISection* section = ini.GetSection("SEC");
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(section->GetCount(), 3);
    POSITION pos = section->GetHeadPosition();
    CMemINIValue* first = section->GetNext(pos);
    EXPECT_STREQ(first->m_key, "x");
    EXPECT_STREQ(first->m_value, "4");
    EXPECT_STREQ(section->GetNext(pos)->m_key, "y");
    EXPECT_STREQ(section->GetNext(pos)->m_key, "w");
}

TEST(MemINI, ABracketLineWithSpacesNamesTheEmptySection) {
    CMemINI ini;
    // Three characters are enough to pass the length test that [] fails, and trimming then leaves
    // an empty name.
    EXPECT_EQ(LoadText(ini, "[ ]\nk=v\n"), 1);
    EXPECT_EQ(ValueOf(ini, "", "k"), "v");
}

TEST(MemINI, LinesOfAnyLengthAreKeptWhole) {
    // Both lengths are above 65535, so a fixed line buffer or a 16-bit length would show here. The
    // last line also ends without a break.
    const std::string key(70000, 'k');
    const std::string value(200000, 'v');
    const std::string text = "[" + std::string(5000, 's') + "]\n" + key + "=" + value;
    CMemINI ini;
    EXPECT_EQ(LoadText(ini, text), 1);
    CMemINIValue* found = ini.Get(std::string(5000, 'S').c_str(), key.c_str());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_value.GetLength(), 200000);
}

// ---------------------------------------------------------------------------------------
// Lookups

TEST(MemINI, LookupsIgnoreCaseAndMoveTheCurrentSection) {
    CMemINI ini;
    LoadText(ini, "[sec]\nKey=1\n[two]\nk=2\n");
    EXPECT_EQ(ValueOf(ini, "SEC", "KEY"), "1");
    EXPECT_STREQ(ini.m_pCurrentSection->m_name, "sec");

    // A section that is not found leaves the current one in place, whereas a found section becomes
    // current even if the key is missing from it, as the lookup in two shows.
    EXPECT_EQ(ini.GetSection("missing"), nullptr);
    EXPECT_STREQ(ini.m_pCurrentSection->m_name, "sec");
    EXPECT_EQ(ini.Get("missing", "k"), nullptr);
    EXPECT_EQ(ini.Get("two", "missing"), nullptr);
    EXPECT_STREQ(ini.m_pCurrentSection->m_name, "two");
}

TEST(MemINI, GetFastStartsInTheFirstSectionAndFollowsTheQueries) {
    CMemINI ini;
    LoadText(ini, "[first]\na=1\n[second]\na=2\n");
    ASSERT_NE(ini.m_pCurrentSection, nullptr);
    // Loading ends with the first section current, not the last one parsed.
    EXPECT_STREQ(ini.m_pCurrentSection->m_name, "first");
    EXPECT_STREQ(ini.GetFast("FIRST", "a")->m_value, "1");
    EXPECT_STREQ(ini.GetFast("second", "a")->m_value, "2");
    EXPECT_STREQ(ini.m_pCurrentSection->m_name, "second");
    EXPECT_EQ(ini.GetFast("second", "b"), nullptr);
    EXPECT_EQ(ini.GetFast("third", "a"), nullptr);
}

TEST(MemINI, ClearAndSectionSetWorkOnTheirOwn) {
    CMemINISection section("s");
    section.Set("Key", "1");
    section.Set("KEY", "2");
    ASSERT_EQ(section.GetCount(), 1);
    EXPECT_STREQ(section.Get("key")->m_key, "Key");
    EXPECT_STREQ(section.Get("key")->m_value, "2");
    section.ClearSection();
    EXPECT_EQ(section.Get("key"), nullptr);

    CMemINI ini;
    LoadText(ini, "[s]\nk=v\n");
    ini.ClearINI();
    EXPECT_EQ(ini.GetCount(), 0);
    // GetFast starts from this pointer, so clearing must reset it along with the list.
    EXPECT_EQ(ini.m_pCurrentSection, nullptr);
    EXPECT_EQ(ini.GetFast("s", "k"), nullptr);
}

// ---------------------------------------------------------------------------------------
// Loading a resource

// The game's factory gives ini resources their class; this one stands in for it.
class CIniQuorin : public CQuorin {
  public:
    CRes* AllocResObject(int type) override {
        if (type == 2050) return new CResINI();
        return CQuorin::AllocResObject(type);
    }
};

class MemINIResource : public ::testing::Test {
  protected:
    // The application pointer is set to a member of the fixture, so TearDown has to clear it
    // before that member is destroyed.
    void SetUp() override {
        dimmResetForTests();
        g_pQuorin = &m_application;
    }
    void TearDown() override {
        dimmResetForTests();
        g_pQuorin = nullptr;
    }

    // Creates the table entry, then lets the manager copy the text. The copy is what allows the
    // const_cast on a string literal, as the caller's bytes are not kept.
    static void Serve(const char* name, std::string_view text) {
        CRes* res = dimmGetResObject(CResRef(name), 2050, true);
        dimmServiceFromMemory(res, const_cast<char*>(text.data()), static_cast<int>(text.size()), false, true);
    }

    CIniQuorin m_application;
};

TEST_F(MemINIResource, LoadReadsTheNamedResource) {
    Serve("SPAWN01", "[spawn]\ncount=3\n");
    CMemINI ini;
    EXPECT_EQ(ini.Load("spawn01"), 1);
    EXPECT_EQ(ValueOf(ini, "spawn", "count"), "3");
}

TEST_F(MemINIResource, AMissingOrEmptyResourceLoadsNothingAndClearsTheOldSections) {
    Serve("SPAWN01", "[spawn]\ncount=3\n");
    Serve("EMPTY", "");
    CMemINI ini;
    ASSERT_EQ(ini.Load("SPAWN01"), 1);
    EXPECT_EQ(ini.Load("NOSUCH"), 0);
    EXPECT_EQ(ini.GetCount(), 0);
    EXPECT_EQ(ini.Get("spawn", "count"), nullptr);
    EXPECT_EQ(ini.Load("EMPTY"), 0);
    // Not created by the lookup.
    EXPECT_FALSE(dimmResourceExists("NOSUCH", 2050));
}

// ---------------------------------------------------------------------------------------
// The file line reader

TEST(MemINIFile, GetLineAppendsUpToTheLineFeedKeepingCarriageReturns) {
    CTestTree tree;
    const std::string path = tree.WriteFile("install/a.ini", "first\r\nsecond").string();
    CMemINIFile file;
    EXPECT_FALSE(file.Open((path + ".missing").c_str(), CMemINIFile::MODE_READ));
    CString line;
    // The result is true even with nothing to read, here and again past the last line, so it does
    // not tell a caller that the file has ended.
    EXPECT_TRUE(file.GetLine(line)); // nothing open: nothing appended
    EXPECT_STREQ(line, "");

    ASSERT_TRUE(file.Open(path.c_str(), CMemINIFile::MODE_READ));
    // The mark at the front shows that GetLine appends, which is why the line is emptied before
    // the later reads.
    line = ">";
    EXPECT_TRUE(file.GetLine(line));
    EXPECT_STREQ(line, ">first\r");
    line.Empty();
    EXPECT_TRUE(file.GetLine(line));
    EXPECT_STREQ(line, "second");
    line.Empty();
    EXPECT_TRUE(file.GetLine(line));
    EXPECT_STREQ(line, "");
}

} // namespace
