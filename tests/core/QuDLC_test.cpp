/*
 * Covers the registry of packages, the sorted list of their contents, and the function that works
 * out which package a failed archive belongs to. Package ids are positions in registration order
 * counted from 1, so 0 is free to mean no package. The lists and the archive table are globals, so
 * the fixture empties them before and after each test, and SetArchives builds the archive state by
 * hand instead of loading it.
 */
#include "core/QuDLC.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/QuDimmPrivate.h"

namespace {

CDLC Package(const char* name, const char* alt1 = "", const char* alt2 = "") {
    CDLC record;
    record.m_name = name;
    record.m_altName1 = alt1;
    record.m_altName2 = alt2;
    return record;
}

CDLC_Content Content(const char* name, int package) {
    CDLC_Content record;
    record.m_name = name;
    record.m_package = package;
    return record;
}

class DLCRegistry : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset() {
        dlc.RemoveAll();
        dlc_content.RemoveAll();
        dimmResetForTests();
    }

    // Makes the archive list hold these names, with the archive at missing failed.
    static void SetArchives(const std::vector<std::string>& names, int missing) {
        // calloc zeroes the entries, so the fields not set here start at zero. numBiffs must not
        // exceed the number allocated here.
        g_biffs = static_cast<biff_t*>(std::calloc(names.size(), sizeof(biff_t)));
        for (size_t i = 0; i < names.size(); ++i)
            g_biffs[i].name = makeLuaString(names[i].c_str());
        numBiffs = static_cast<int>(names.size());
        g_missingBiff = missing;
    }
};

TEST_F(DLCRegistry, GetCountsPackagesFromOne) {
    DLCInsert(Package("alpha"));
    DLCInsert(Package("beta"));
    EXPECT_EQ(DLCGetCount(), 2);
    // Valid ids run from 1 to the count, so with two packages 0, 3 and -1 all give null.
    EXPECT_EQ(DLCGet(0), nullptr);
    EXPECT_EQ(DLCGet(3), nullptr);
    EXPECT_EQ(DLCGet(-1), nullptr);
    ASSERT_NE(DLCGet(1), nullptr);
    EXPECT_STREQ(DLCGet(1)->m_name, "alpha");
    EXPECT_STREQ(DLCGet(2)->m_name, "beta");
}

TEST_F(DLCRegistry, InsertKeepsAllSevenValues) {
    CDLC record;
    record.m_name = "alpha";
    record.m_text = "some text";
    record.m_strref = 12345;
    record.m_value1 = -7;
    record.m_altName1 = "first";
    record.m_value2 = 99;
    record.m_altName2 = "second";
    DLCInsert(record);
    // The registry must hold its own copy; the change made here may not reach it.
    record.m_name = "changed after insert";

    CDLC* stored = DLCGet(1);
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->m_name, "alpha");
    EXPECT_STREQ(stored->m_text, "some text");
    EXPECT_EQ(stored->m_strref, 12345);
    EXPECT_EQ(stored->m_value1, -7);
    EXPECT_STREQ(stored->m_altName1, "first");
    EXPECT_EQ(stored->m_value2, 99);
    EXPECT_STREQ(stored->m_altName2, "second");
}

TEST_F(DLCRegistry, FindByNameMatchesAnyOfTheThreeNamesIgnoringCase) {
    DLCInsert(Package("alpha", "AlphaPack", "ap"));
    DLCInsert(Package("beta", "", "Third"));
    DLCInsert(Package("gamma", "third"));

    EXPECT_EQ(DLCFindByName("ALPHA"), DLCGet(1));
    EXPECT_EQ(DLCFindByName("alphapack"), DLCGet(1));
    EXPECT_EQ(DLCFindByName("AP"), DLCGet(1));
    // The third name of beta, and the first package in registration order wins.
    EXPECT_EQ(DLCFindByName("THIRD"), DLCGet(2));
    EXPECT_EQ(DLCFindByName("delta"), nullptr);
}

TEST_F(DLCRegistry, ContentIsKeptSortedWithoutCaseAndFoundInAnyCase) {
    DLCInsertContent(Content("Zeta", 3));
    DLCInsertContent(Content("alpha", 1));
    DLCInsertContent(Content("Mid", 2));

    // A byte-wise order would be Mid, Zeta, alpha, since capitals come first in ASCII. The search
    // must ignore case in the same way as the sort.
    ASSERT_EQ(dlc_content.GetSize(), 3);
    EXPECT_STREQ(dlc_content[0].m_name, "alpha");
    EXPECT_STREQ(dlc_content[1].m_name, "Mid");
    EXPECT_STREQ(dlc_content[2].m_name, "Zeta");

    CDLC_Content* found = DLCFindContent("ALPHA");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->m_name, "alpha");
    EXPECT_EQ(found->m_package, 1);
    ASSERT_NE(DLCFindContent("zeta"), nullptr);
    EXPECT_EQ(DLCFindContent("zeta")->m_package, 3);
    EXPECT_EQ(DLCFindContent("omega"), nullptr);
}

TEST_F(DLCRegistry, FindContentInAnEmptyListGivesNull) { EXPECT_EQ(DLCFindContent("anything"), nullptr); }

TEST_F(DLCRegistry, MissingBiffNamesItsPackage) {
    DLCInsert(Package("alpha"));
    DLCInsert(Package("beta"));
    // The package is the archive's base name, between the last slash and the dot, looked up among
    // the package names. For beta/data/beta.bif that is beta, the second package, hence 2. A path
    // without a slash or an extension gives -1, and a well-formed one that matches nothing gives
    // 0.
    struct Case {
        const char* archive;
        int expected;
    } cases[] = {
        {"beta/data/beta.bif", 2},
        {"alpha/data/alpha.bif", 1},
        {"data/gamma.bif", 0},  // no package of that name
        {"data/BETA.bif", 0},   // compared byte for byte
        {"beta.bif", -1},       // no folder
        {"beta/data/beta", -1}, // no extension
        {"beta.d/data", -1},    // the dot lies before the last slash
        {"x/.bif", 0},          // an empty base name matches no package
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        dimmResetForTests();
        // The tested path sits at index 1 behind one that matches no package, so picking the wrong
        // entry would give 0.
        SetArchives({"other/data/other.bif", c.archive}, 1);
        EXPECT_EQ(dimmGetMissingBiffDLCId(), c.expected);
    }
}

TEST_F(DLCRegistry, MissingBiffIsZeroWhenNoArchiveFailed) {
    DLCInsert(Package("beta"));
    SetArchives({"beta/data/beta.bif"}, -1);
    EXPECT_EQ(dimmGetMissingBiffDLCId(), 0);
}

// Packages 1 and 3 share the name and the later one is reported, whereas DLCFindByName stops at
// the first.
TEST_F(DLCRegistry, MissingBiffTakesTheLastMatchingPackage) {
    DLCInsert(Package("beta"));
    DLCInsert(Package("other"));
    DLCInsert(Package("beta"));
    SetArchives({"beta/data/beta.bif"}, 0);
    EXPECT_EQ(dimmGetMissingBiffDLCId(), 3);
}

// The base name of 80 characters is cut to 63 before the comparison, so it equals the package name
// of exactly 63.
TEST_F(DLCRegistry, MissingBiffComparesAtMost63Characters) {
    std::string longName(80, 'x');
    std::string cut(63, 'x');
    DLCInsert(Package(cut.c_str()));
    SetArchives({"dlc/" + longName + ".bif"}, 0);
    EXPECT_EQ(dimmGetMissingBiffDLCId(), 1);
}

TEST_F(DLCRegistry, MissingBiffIndexOutsideTheArchiveListGivesZero) {
    DLCInsert(Package("beta"));
    // The list has one entry, so index 5 has to be rejected before the table is read.
    SetArchives({"beta/data/beta.bif"}, 5);
    EXPECT_EQ(dimmGetMissingBiffDLCId(), 0);
}

} // namespace
