#include "core/filecore.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TestTree.h"
#include "core/filex.h"

namespace {

std::string Resolved(const std::filesystem::path& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

std::string ReadAll(CFile& file) {
    std::string text;
    char buffer[64];
    unsigned int got;
    while ((got = file.Read(buffer, sizeof buffer)) > 0)
        text.append(buffer, got);
    return text;
}

// The install folder is the working directory, so relative paths keep their letter case
// in GetFilePath exactly as given.
class CFileTest : public ::testing::Test {
  protected:
    void SetUp() override { tree.EnterDirectory("install"); }
    CTestTree tree;
};

} // namespace

TEST_F(CFileTest, OpenReadsAnExistingFileAndStoresItsResolvedPath) {
    tree.WriteFile("install/Dir/Data.bin", "0123456789");
    CFile file;
    ASSERT_TRUE(file.Open("Dir/../Dir/Data.bin", CFile::MODE_READ));
    EXPECT_EQ(file.GetFilePath(), Resolved(tree.Path("install/Dir/Data.bin")).c_str());
    EXPECT_EQ(file.GetFileName(), "Data.bin");
    EXPECT_EQ(file.m_closeOnDestroy, 1);
    EXPECT_EQ(ReadAll(file), "0123456789");
    file.Close();
    EXPECT_EQ(file.m_stream, nullptr);
    EXPECT_TRUE(file.GetFilePath().IsEmpty());
}

TEST_F(CFileTest, OpenFindsTheNameInAnotherLetterCaseAndStoresThatPath) {
    tree.WriteFile("install/Dir/README.txt", "upper");
    CFile file;
    ASSERT_TRUE(file.Open("Dir/readme.TXT", CFile::MODE_READ));
    EXPECT_EQ(file.GetFilePath(), "Dir/README.txt");
    EXPECT_EQ(ReadAll(file), "upper");

    // A bare name is looked up in the working directory.
    tree.EnterDirectory("install/Dir");
    ASSERT_TRUE(file.Open("Readme.Txt", CFile::MODE_READ));
    EXPECT_EQ(file.GetFilePath(), "./README.txt");
}

TEST_F(CFileTest, OpenPrefersTheByteOrderFirstOfSeveralCaseVariants) {
    tree.WriteFiles({{"install/Dir/readme.txt", "lower"}, {"install/Dir/README.txt", "upper"}});
    CFile file;
    ASSERT_TRUE(file.Open("Dir/Readme.txt", CFile::MODE_READ));
    EXPECT_EQ(file.GetFilePath(), "Dir/README.txt");
    EXPECT_EQ(ReadAll(file), "upper");
}

TEST_F(CFileTest, OpenOfAMissingFileWithoutCreateFailsAndLeavesTheFileClosed) {
    tree.WriteFile("install/Dir/other.txt", "x");
    CFile file;
    EXPECT_FALSE(file.Open("Dir/missing.txt", CFile::MODE_READ));
    EXPECT_FALSE(file.Open("Dir/missing.txt", CFile::MODE_READ_WRITE | 0x10 | 0x8000));
    EXPECT_EQ(file.m_stream, nullptr);
    EXPECT_EQ(file.m_closeOnDestroy, 0);
    EXPECT_TRUE(file.GetFilePath().IsEmpty());

    CFile constructed("Dir/missing.txt", CFile::MODE_READ);
    EXPECT_EQ(constructed.m_stream, nullptr);
    EXPECT_FALSE(tree.Exists("install/Dir/missing.txt"));
}

TEST_F(CFileTest, AccessValueThreeNeverOpens) {
    tree.WriteFile("install/Dir/Data.bin", "x");
    CFile file;
    EXPECT_FALSE(file.Open("Dir/Data.bin", 3));
    EXPECT_FALSE(file.Open("Dir/data.BIN", 3));
    EXPECT_EQ(file.m_stream, nullptr);
}

TEST_F(CFileTest, CreateModesOnAMissingFileGiveAFileThatReadsBackWhatWasWritten) {
    const unsigned int modes[] = {0x1001, 0x1002, 0x1002 | 0x10 | 0x8000, 0x1000, 0x1000 | 0x2000, 0x1002 | 0x2000};
    int n = 0;
    for (unsigned int mode : modes) {
        SCOPED_TRACE(mode);
        std::string name = "new" + std::to_string(n++) + ".dat";
        CFile file;
        ASSERT_TRUE(file.Open(name.c_str(), mode));
        // The path is resolved before the file exists.
        EXPECT_TRUE(file.GetFilePath().IsEmpty());
        EXPECT_EQ(file.Write("abc", 3), 3u);
        file.Seek(0, 0);
        EXPECT_EQ(ReadAll(file), "abc");
        file.Close();
        EXPECT_EQ(tree.ReadFile("install/" + name), "abc");
    }
}

TEST_F(CFileTest, WriteModeEmptiesAnExistingFileWhileReadWriteCreateKeepsIt) {
    tree.WriteFiles({{"install/a.dat", "old contents"}, {"install/b.dat", "old contents"}});
    {
        CFile file("a.dat", 0x1001);
        ASSERT_NE(file.m_stream, nullptr);
        EXPECT_EQ(file.GetLength(), 0u);
    }
    {
        CFile file("b.dat", 0x1002);
        ASSERT_NE(file.m_stream, nullptr);
        EXPECT_EQ(file.Write("new", 3), 3u);
    }
    EXPECT_EQ(tree.ReadFile("install/a.dat"), "");
    EXPECT_EQ(tree.ReadFile("install/b.dat"), "new contents");
}

TEST_F(CFileTest, ReadWriteCreateUpdatesACaseVariantInsteadOfCreatingANewFile) {
    tree.WriteFile("install/Save/GAME.sav", "old");
    {
        CFile file("Save/game.sav", 0x1002);
        ASSERT_NE(file.m_stream, nullptr);
        EXPECT_EQ(file.GetFilePath(), "Save/GAME.sav");
        EXPECT_EQ(file.Write("new", 3), 3u);
    }
    EXPECT_EQ(tree.List("install/Save"), std::vector<std::string>{"GAME.sav"});
    EXPECT_EQ(tree.ReadFile("install/Save/GAME.sav"), "new");
}

// The case-insensitive retry must never act on a shortened path: cut short, this path
// names the upper-case file beside it.
TEST_F(CFileTest, OverlongPathsAreNotCutShortByTheCaseInsensitiveRetry) {
    const std::string folder = tree.Path("install").string();
    const std::string longName(250, 'n');
    const std::string path = folder + "/" + longName;
    ASSERT_GT(path.size(), static_cast<size_t>(CFile::MAX_RETRY_PATH));
    const std::string prefix(CFile::MAX_RETRY_PATH - folder.size() - 1, 'N');
    tree.WriteFile("install/" + prefix, "prefix");

    CFile file;
    EXPECT_FALSE(file.Open(path.c_str(), CFile::MODE_READ));
    EXPECT_FALSE(file.Open(path.c_str(), 0x1002));
    EXPECT_EQ(file.m_stream, nullptr);
    EXPECT_EQ(tree.List("install"), std::vector<std::string>{prefix});
    EXPECT_EQ(tree.ReadFile("install/" + prefix), "prefix");

    // The exact name is not limited.
    tree.WriteFile("install/" + longName, "long");
    ASSERT_TRUE(file.Open(path.c_str(), CFile::MODE_READ));
    EXPECT_EQ(ReadAll(file), "long");
}

TEST_F(CFileTest, OverlongCaseVariantsFailRatherThanCreateASecondFile) {
    const std::string folder = tree.Path("install").string();
    const std::string longName(250, 'n');
    tree.WriteFile("install/" + std::string(250, 'N'), "upper");
    CFile file;
    EXPECT_FALSE(file.Open((folder + "/" + longName).c_str(), 0x1002));
    EXPECT_EQ(tree.List("install").size(), 1u);
}

TEST_F(CFileTest, OpenClosesTheStreamItAlreadyOwns) {
    tree.WriteFiles({{"install/a.dat", "a"}, {"install/b.dat", "b"}});
    CFile file("a.dat", CFile::MODE_READ);
    ASSERT_NE(file.m_stream, nullptr);
    int firstDescriptor = fileno(file.m_stream);
    ASSERT_TRUE(file.Open("b.dat", CFile::MODE_READ));
    // The lowest free descriptor is reused only when the first stream was closed.
    EXPECT_EQ(fileno(file.m_stream), firstDescriptor);
    EXPECT_EQ(ReadAll(file), "b");
}

TEST(CFile, AWrappedStreamStaysOpenWhenTheFileIsDestroyed) {
    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    {
        CFile file(stream);
        EXPECT_EQ(file.m_closeOnDestroy, 0);
        EXPECT_EQ(file.Write("kept", 4), 4u);
    }
    std::rewind(stream);
    char buffer[8] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, stream), 4u);
    EXPECT_STREQ(buffer, "kept");
    std::fclose(stream);
}

TEST_F(CFileTest, SeekGetLengthAndSetLength) {
    CFile file("data.bin", 0x1002);
    ASSERT_NE(file.m_stream, nullptr);
    std::string hundred(100, 'x');
    ASSERT_EQ(file.Write(hundred.data(), 100), 100u);
    EXPECT_EQ(file.Seek(10, 0), 10u);
    EXPECT_EQ(file.Seek(5, 1), 15u);
    EXPECT_EQ(file.Seek(-20, 2), 80u);
    EXPECT_EQ(file.GetLength(), 100u);
    EXPECT_EQ(file.GetPosition(), 80u);
    EXPECT_EQ(file.Read(nullptr, 0), 0u);
    EXPECT_EQ(file.Write(nullptr, 0), 0u);

    // Output still in the stream's buffer must not grow the file again after truncation.
    file.Seek(0, 0);
    ASSERT_EQ(file.Write(hundred.data(), 50), 50u);
    EXPECT_EQ(file.SetLength(10), 0);
    file.Close();
    EXPECT_EQ(tree.ReadFile("install/data.bin"), std::string(10, 'x'));
}

TEST_F(CFileTest, StatusOfAnOpenFileAndOfAPath) {
    tree.WriteFile("install/Dir/Data.bin", "12345");
    const std::string full = Resolved(tree.Path("install/Dir/Data.bin"));

    CFileStatus status;
    status.m_size = 99;
    CFile closed;
    EXPECT_TRUE(closed.GetStatus(status));
    EXPECT_EQ(status.m_size, 0u);
    EXPECT_TRUE(status.m_fullName.IsEmpty());

    CFile file("Dir/Data.bin", CFile::MODE_READ);
    ASSERT_TRUE(file.GetStatus(status));
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_EQ(status.m_fullName, full.c_str());
    EXPECT_GT(status.m_modifyTime, 0);
    EXPECT_GT(status.m_changeTime, 0);
    EXPECT_GT(status.m_accessTime, 0);
    EXPECT_EQ(status.m_attribute, 0);

    CFileStatus byPath;
    ASSERT_TRUE(CFile::GetStatus("Dir/./Data.bin", byPath));
    EXPECT_EQ(byPath.m_fullName, full.c_str());
    EXPECT_EQ(byPath.m_size, 5u);
    EXPECT_EQ(byPath.m_modifyTime, status.m_modifyTime);

    EXPECT_FALSE(CFile::GetStatus("Dir/missing.bin", byPath));
    EXPECT_TRUE(byPath.m_fullName.IsEmpty());
}

TEST_F(CFileTest, RenameAndRemoveReportFailureAsMinusOne) {
    tree.WriteFile("install/a.txt", "a");
    EXPECT_EQ(CFile::Rename("a.txt", "b.txt"), 0);
    EXPECT_EQ(CFile::Rename("a.txt", "c.txt"), -1);
    EXPECT_EQ(tree.ReadFile("install/b.txt"), "a");
    EXPECT_EQ(CFile::Remove("b.txt"), 0);
    EXPECT_EQ(CFile::Remove("b.txt"), -1);
    EXPECT_FALSE(tree.Exists("install/b.txt"));
}

TEST_F(CFileTest, FullPathResolvesExistingFilesOnly) {
    tree.WriteFile("install/Dir/f", "x");
    CString out("unchanged");
    ASSERT_TRUE(AfxFullPath(out, "Dir/../Dir/./f"));
    EXPECT_EQ(out, Resolved(tree.Path("install/Dir/f")).c_str());

    out = "unchanged";
    EXPECT_FALSE(AfxFullPath(out, "Dir/missing"));
    EXPECT_EQ(out, "unchanged");

    // The working folder + "/" + this path is just over 4096 characters; its first 4096
    // name the existing file f, which must not be what it resolves to.
    const std::string current = Resolved(tree.Path("install"));
    size_t padding = 4096 - current.size() - 1 - std::string("Dir/f").size();
    std::string path = std::string(padding % 2, '/');
    for (size_t i = 0; i < padding / 2; ++i)
        path.insert(0, "./");
    path += "Dir/f/x";
    ASSERT_EQ(current.size() + 1 + path.size(), 4096u + 2);
    EXPECT_FALSE(AfxFullPath(out, path.c_str()));
    EXPECT_EQ(out, "unchanged");
}

TEST(AfxGetFileName, TakesTheTextAfterTheLastSeparatorOfAnyKind) {
    EXPECT_EQ(AfxGetFileName("a/b:c\\d.txt", nullptr, 0), 6);
    EXPECT_EQ(AfxGetFileName("plain", nullptr, 0), 6);
    EXPECT_EQ(AfxGetFileName("dir/", nullptr, 0), 1);

    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(AfxGetFileName("a/b:c\\d.txt", buffer, 7), 0);
    EXPECT_EQ(std::string(buffer, 8), std::string("d.txt\0\0#", 8));

    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(AfxGetFileName("a/b:c\\d.txt", buffer, 3), 0);
    EXPECT_EQ(std::string(buffer, 4), "d.t#");

    CFile file;
    file.SetFilePath("x/y:z\\name.ext");
    EXPECT_EQ(file.GetFileName(), "name.ext");
    EXPECT_EQ(file.GetFilePath(), "x/y:z\\name.ext");
}

TEST(CFileException, CarriesNothingAndThrowsNothing) {
    CFileException error;
    EXPECT_EQ(error.m_cause, 0);
    EXPECT_EQ(error.m_osError, -1);
    char buffer[4] = "abc";
    EXPECT_FALSE(error.GetErrorMessage(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_NO_THROW(AfxThrowFileException(1, 2, "x"));
    EXPECT_NO_THROW(CFileException::ThrowErrno(2, "x"));
    EXPECT_NO_THROW(CFileException::ThrowOsError(2, "x"));
    EXPECT_EQ(CFileException::ErrnoToException(2), 0);
}
