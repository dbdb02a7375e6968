#include "core/filefind.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "TestTree.h"

namespace {

// Every entry of a successful search, in order.
std::vector<std::string> Names(CFileFind& find) {
    std::vector<std::string> names;
    BOOL more = TRUE;
    while (more) {
        more = find.FindNextFile();
        names.push_back(static_cast<const char*>(find.GetFileName()));
    }
    return names;
}

// install/ is the working directory and holds:
//   dir/a.bmp  dir/b.BMP  dir/notes  dir/sub/inner.txt
class CFileFindTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tree.WriteFiles({{"install/dir/a.bmp", "12345"},
                         {"install/dir/b.BMP", "x"},
                         {"install/dir/notes", "x"},
                         {"install/dir/sub/inner.txt", "x"}});
        tree.EnterDirectory("install");
    }
    CTestTree tree;
    CFileFind find;
};

} // namespace

TEST_F(CFileFindTest, StarDotStarListsEveryEntryInByteOrderUnderTheFolderAsRoot) {
    ASSERT_TRUE(find.FindFile("dir/*.*"));
    EXPECT_EQ(find.GetRoot(), "dir");
    // No current entry before the first step.
    EXPECT_TRUE(find.GetFileName().IsEmpty());
    EXPECT_FALSE(find.MatchesMask(0x10));

    struct Expected {
        const char* name;
        bool directory;
        unsigned int length;
    };
    const Expected expected[] = {{".", true, 0},      {"..", true, 0},     {"a.bmp", false, 5},
                                 {"b.BMP", false, 1}, {"notes", false, 1}, {"sub", true, 0}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(find.FindNextFile(), i + 1 < std::size(expected) ? TRUE : FALSE);
        EXPECT_EQ(find.GetFileName(), expected[i].name);
        EXPECT_EQ(find.GetFilePath(), (std::string("dir/") + expected[i].name).c_str());
        EXPECT_EQ(find.MatchesMask(0x10), expected[i].directory ? TRUE : FALSE);
        EXPECT_FALSE(find.MatchesMask(0x01));
        EXPECT_EQ(find.IsDots(), expected[i].name[0] == '.' ? TRUE : FALSE);
        if (!expected[i].directory) {
            EXPECT_EQ(find.GetLength(), expected[i].length);
        }
    }
}

TEST_F(CFileFindTest, WildcardsMatchExactlyAndPlainNamesFallBackToAnyLetterCase) {
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"dir/*.bmp", {"a.bmp"}}, {"dir/*.BMP", {"b.BMP"}}, {"dir/[ab].*", {"a.bmp", "b.BMP"}},
        {"dir/?ote*", {"notes"}}, {"dir/.*", {".", ".."}},  {"dir/A.BMP", {"a.bmp"}},
        {"dir/b.bmp", {"b.BMP"}}, {"dir/notes", {"notes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        ASSERT_TRUE(find.FindFile(c.pattern));
        EXPECT_EQ(find.GetRoot(), "dir");
        EXPECT_EQ(Names(find), c.names);
        // The scan terms do not outlive the scan.
        EXPECT_EQ(g_Wildcard, nullptr);
        EXPECT_EQ(g_ScanCurrentFileFilter, nullptr);
    }
}

TEST_F(CFileFindTest, SearchesThatFindNothingLeaveTheSearchClosed) {
    const char* patterns[] = {"dir/*.mod", "missing/*.*", "dir/missing", "*.bmp", ""};
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        // Start from an open search to see that it is ended.
        ASSERT_TRUE(find.FindFile("dir/*.*"));
        find.FindNextFile();
        EXPECT_FALSE(find.FindFile(pattern));
        EXPECT_FALSE(find.FindNextFile());
        EXPECT_TRUE(find.GetFileName().IsEmpty());
        EXPECT_FALSE(find.IsDots());
    }
}

TEST_F(CFileFindTest, FindNextFileReportsTheLastEntryThenNoEntry) {
    tree.WriteFiles({{"install/three/1.txt", ""}, {"install/three/2.txt", ""}, {"install/three/3.txt", ""}});
    ASSERT_TRUE(find.FindFile("three/*.txt"));
    EXPECT_TRUE(find.FindNextFile());
    EXPECT_TRUE(find.FindNextFile());
    EXPECT_FALSE(find.FindNextFile());
    EXPECT_EQ(find.GetFileName(), "3.txt");
    EXPECT_FALSE(find.FindNextFile());
    EXPECT_TRUE(find.GetFileName().IsEmpty());
    EXPECT_FALSE(find.MatchesMask(0x10));
    EXPECT_EQ(find.GetLength(), 0u);
    find.Close();
    EXPECT_FALSE(find.FindNextFile());
}

TEST_F(CFileFindTest, AFolderNamedWithoutWildcardListsItsEntriesUnderItsParent) {
    ASSERT_TRUE(find.FindFile("dir/sub"));
    EXPECT_EQ(find.GetRoot(), "dir");
    EXPECT_EQ(Names(find), (std::vector<std::string>{".", "..", "inner.txt"}));
    EXPECT_EQ(find.GetFilePath(), "dir/inner.txt");
}

TEST(CFileFind, TheFileSystemRootGivesAnEmptyRoot) {
    CFileFind find;
    ASSERT_TRUE(find.FindFile("/*.*"));
    EXPECT_TRUE(find.GetRoot().IsEmpty());
    bool sawTmp = false;
    BOOL more = TRUE;
    while (more) {
        more = find.FindNextFile();
        if (find.GetFileName() == "tmp") {
            sawTmp = true;
            EXPECT_EQ(find.GetFilePath(), "/tmp");
            EXPECT_TRUE(find.MatchesMask(0x10));
        }
    }
    EXPECT_TRUE(sawTmp);
}

TEST_F(CFileFindTest, GetNameAndExtSplitsAtTheLastDot) {
    tree.WriteFiles(
        {{"install/names/archive.tar.gz", ""}, {"install/names/README", ""}, {"install/names/.hidden", ""}});
    struct Case {
        const char* file;
        const char* name;
        const char* ext;
    };
    const Case cases[] = {{"archive.tar.gz", "archive.tar", ".gz"}, {"README", "", ""}, {".hidden", "", ".hidden"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(find.FindFile((std::string("names/") + c.file).c_str()));
        find.FindNextFile();
        CString name("stale"), ext("stale");
        find.GetNameAndExt(name, ext);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(ext, c.ext);
    }
    EXPECT_EQ(find.GetFileURL(), "file://");
    EXPECT_TRUE(find.GetFileTitle().IsEmpty());
}

// Cut to the length limit, this pattern reads "<folder>/*", which would list the folder.
TEST_F(CFileFindTest, OverlongPatternsFailInsteadOfBeingCutShort) {
    const std::string install = tree.Path("install").string();
    const std::string folderName(CFileFind::MAX_PATTERN - 2 - install.size() - 1, 'f');
    tree.WriteFile("install/" + folderName + "/x.txt", "");
    const std::string pattern = install + "/" + folderName + "/*.*";
    ASSERT_EQ(pattern.substr(0, CFileFind::MAX_PATTERN), install + "/" + folderName + "/*");
    EXPECT_FALSE(find.FindFile(pattern.c_str()));

    // The same folder under a shorter path is listed.
    ASSERT_TRUE(find.FindFile((folderName + "/*.txt").c_str()));
    EXPECT_EQ(Names(find), std::vector<std::string>{"x.txt"});
}

// Cut to the length limit, the status path of the long entry would name the folder.
TEST_F(CFileFindTest, EntriesWhosePathIsTooLongReadAsUnexaminable) {
    const std::string root = tree.Path("install/long").string();
    const std::string longName(250, 'z');
    const std::string prefix = longName.substr(0, CFileFind::MAX_PATTERN - root.size() - 1);
    tree.WriteFile("install/long/" + longName, "contents");
    tree.MakeDir("install/long/" + prefix);

    ASSERT_TRUE(find.FindFile((root + "/z*").c_str()));
    ASSERT_TRUE(find.FindNextFile());
    EXPECT_EQ(find.GetFileName(), prefix.c_str());
    EXPECT_TRUE(find.MatchesMask(0x10));
    ASSERT_FALSE(find.FindNextFile());
    EXPECT_EQ(find.GetFileName(), longName.c_str());
    EXPECT_FALSE(find.MatchesMask(0x10));
    EXPECT_EQ(find.GetLength(), 0u);
}
