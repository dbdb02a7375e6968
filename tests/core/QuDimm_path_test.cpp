/*
 * Checks how a logical path such as install:/a.txt turns into a file, and how that file is then
 * read. A path is tried in language folders, packages and the user's dlc folder before the plain
 * installation, and the first hit is opened. CFileView and the audio hooks read the opened file
 * like a stream, within the bounds of the file or package member. The search depends on the global
 * language, root folders and member index, so tests set these before they open anything. The last
 * tests cover mapping limits and the helpers that find, create and delete files and folders.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "LogCapture.h"
#include "QuDimmFixture.h"
#include "ZipWriter.h"

namespace {

using DimmPath = CDimmTest;

TEST_F(DimmPath, LogicalPrefixesResolveToTheirFolders) {
    // Resolving works on the text alone, so these folders need not exist.
    installPath = "/games/q";
    homePath = "/home/u/q";
    struct Case {
        const char* path;
        const char* resolved;
    };
    // The prefix is replaced up to its colon and the slash after it stays, which is why home:/
    // ends in a slash. Paths without a known prefix come back unchanged.
    const Case cases[] = {
        {"install:/data/x.bif", "/games/q/data/x.bif"},
        {"home:/save/a", "/home/u/q/save/a"},
        {"home:/", "/home/u/q/"},
        {"INSTALL:/x", "INSTALL:/x"}, // the prefix is case-sensitive here
        {"/abs/path", "/abs/path"},
        {"relative", "relative"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(dimmResolveFileName(c.path), c.resolved) << c.path;
    EXPECT_EQ(dimmResolveFileName(nullptr), nullptr);
}

// The text of the file that dimmOpenFile picks for path.
std::string Opened(const char* path) {
    CFileView view;
    // A missing file gives "(none)", while an empty one gives an empty string, so tests can tell
    // them apart.
    if (!view.Open(path)) return "(none)";
    std::string text(static_cast<size_t>(view.GetLength()), '\0');
    view.fread(text.data(), 1, text.size());
    return text;
}

TEST_F(DimmPath, InstallPathsPreferLanguageFoldersThenTheUsersDlcFolder) {
    std::strcpy(lang, "de_DE");
    m_tree.WriteFile("install/a.txt", "install");
    m_tree.WriteFile("install/lang/en_US/a.txt", "english");
    // The lower copies stay in place at each step, so the results give the full order: the user's
    // language folder, the installation's, en_US, then the plain folder.
    EXPECT_EQ(Opened("install:/a.txt"), "english");
    m_tree.WriteFile("install/lang/de_DE/a.txt", "german");
    EXPECT_EQ(Opened("install:/a.txt"), "german");
    m_tree.WriteFile("home/lang/de_DE/a.txt", "user german");
    // Opening accepts the prefix in capitals, although dimmResolveFileName leaves it unresolved.
    EXPECT_EQ(Opened("INSTALL:/a.txt"), "user german");

    m_tree.WriteFile("home/dlc/b.txt", "user dlc");
    m_tree.WriteFile("install/b.txt", "install b");
    EXPECT_EQ(Opened("install:/b.txt"), "user dlc");
    EXPECT_EQ(Opened("install:/c.txt"), "(none)");
}

TEST_F(DimmPath, HomePathsAreLookedForOnlyWhereTheyPoint) {
    std::strcpy(lang, "de_DE");
    m_tree.WriteFile("home/lang/de_DE/x.txt", "language copy");
    EXPECT_EQ(Opened("home:/x.txt"), "(none)");
    m_tree.WriteFile("home/x.txt", "home copy");
    EXPECT_EQ(Opened("home:/x.txt"), "home copy");
}

TEST_F(DimmPath, WithoutLanguageTheLangFolderItselfIsSearched) {
    // No language is set here, so no code follows lang/ and that folder takes the place of a
    // language folder, ahead of the plain installation.
    m_tree.WriteFile("install/engine.lua", "install");
    m_tree.WriteFile("install/lang/engine.lua", "lang folder");
    EXPECT_EQ(Opened("install:/engine.lua"), "lang folder");
}

TEST_F(DimmPath, PackageLanguageMemberBeatsTheLooseLanguageFile) {
    std::strcpy(lang, "de_DE");
    m_tree.WriteFile("install/lang/de_DE/dialog.tlk", "loose");
    CZipWriter zip;
    // The leading assets/ is ignored when the member is matched. A single member needs no sorting
    // of the index.
    zip.Add("assets/lang/de_DE/dialog.tlk", "packaged");
    ASSERT_TRUE(zip.WriteTo(m_tree.Install() / "lang.zip"));
    ASSERT_TRUE(dimmAddZipFile("install:", "lang.zip", false));
    EXPECT_EQ(Opened("install:/dialog.tlk"), "packaged");
}

TEST_F(DimmPath, MissingFileIsLogged) {
    CLogCapture log;
    file_t file;
    EXPECT_FALSE(dimmOpenFile("install:/nope.txt", file));
    // After a failure the descriptor is 0, not -1, so 0 stands for "no file" in file_t.
    EXPECT_EQ(file.fd, 0);
    // The message names the plain resolved path, not the language folders that are tried before
    // it.
    std::string expected =
        "ERROR! Failed to load file (install:/nope.txt) at path: " + (m_tree.Install() / "nope.txt").string();
    EXPECT_TRUE(log.Has(expected));
    // A folder is not a file.
    m_tree.MakeDir("install/folder");
    EXPECT_FALSE(dimmOpenFile("install:/folder", file));
}

// ---------------------------------------------------------------------------------------
// File views

TEST_F(DimmPath, FileViewReadsLikeAStream) {
    m_tree.WriteFile("install/ten.bin", "0123456789");
    CFileView view;
    ASSERT_TRUE(view.Open("install:/ten.bin"));
    char buffer[32] = {};
    // Unlike the C function, fread returns bytes, not whole items: 4 items of 4 bytes ask for 16
    // and yield the 10 there are, where C would report 2.
    EXPECT_EQ(view.fread(buffer, 4, 4), 10);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_EQ(view.fread(buffer, 4, 4), 0);

    EXPECT_EQ(view.fseek(-2, SEEK_END), 0);
    char line[100];
    EXPECT_EQ(view.fgets(line, 100), line);
    EXPECT_STREQ(line, "89");
    // At the end fgets gives an empty string, not null, so a loop that waits for null would not
    // stop. Null is kept for an unusable buffer or size.
    EXPECT_STREQ(view.fgets(line, 100), "");

    view.fseek(0, SEEK_SET);
    // A size of 1 has room for the terminator alone, so nothing is consumed; a size of 4 takes
    // three characters.
    EXPECT_STREQ(view.fgets(line, 1), "");
    EXPECT_EQ(view.ftell(), 0);
    EXPECT_STREQ(view.fgets(line, 4), "012");
    EXPECT_EQ(view.fgets(nullptr, 4), nullptr);
    EXPECT_EQ(view.fgets(line, 0), nullptr);
}

TEST_F(DimmPath, FileViewSeeksStayInsideTheView) {
    m_tree.WriteFile("install/ten.bin", "0123456789");
    CFileView view;
    ASSERT_TRUE(view.Open("install:/ten.bin"));
    struct Case {
        long offset;
        int whence;
        long position;
    };
    // Positions are clamped to 0 through 10, and the call still returns 0. The byte read after
    // each seek moves the position, so the rows depend on their order: -100 from the current place
    // gives 0, the read makes it 1, and 4 more gives 5. An offset of 1L << 40 cut to 32 bits would
    // become 0 instead of 10.
    const Case cases[] = {{-5, SEEK_SET, 0},  {3, SEEK_SET, 3},  {-100, SEEK_CUR, 0},      {4, SEEK_CUR, 5},
                          {50, SEEK_END, 10}, {-3, SEEK_END, 7}, {1L << 40, SEEK_SET, 10}, {-(1L << 62), SEEK_CUR, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(view.fseek(c.offset, c.whence), 0);
        EXPECT_EQ(view.ftell(), c.position) << c.offset << " " << c.whence;
        char byte = 0;
        EXPECT_EQ(view.fread(&byte, 1, 1), c.position < 10 ? 1 : 0);
    }
    EXPECT_EQ(view.fseek(0, 7), -1);
}

TEST_F(DimmPath, FileViewLinesEndAfterTheNewline) {
    m_tree.WriteFile("install/lines.txt", "one\ntwo\nlast");
    CFileView view;
    ASSERT_TRUE(view.Open("install:/lines.txt"));
    char line[16];
    // The newline is kept in the line, and the last line simply ends with the data.
    EXPECT_STREQ(view.fgets(line, 16), "one\n");
    EXPECT_STREQ(view.fgets(line, 16), "two\n");
    EXPECT_STREQ(view.fgets(line, 16), "last");
    EXPECT_STREQ(view.fgets(line, 16), "");
}

TEST_F(DimmPath, FileViewOfEmptyAndMissingFiles) {
    m_tree.WriteFile("install/empty.bin", "");
    CFileView view;
    ASSERT_TRUE(view.Open("install:/empty.bin"));
    char byte;
    EXPECT_EQ(view.fread(&byte, 1, 1), 0);
    EXPECT_EQ(view.GetLength(), 0);
    // A failed Open leaves the view without data, and reading from it returns 0.
    EXPECT_FALSE(view.Open("install:/missing.bin"));
    EXPECT_EQ(view.fread(&byte, 1, 1), 0);
    EXPECT_EQ(view.GetData(), nullptr);
}

TEST_F(DimmPath, PackageMemberViewSpansOnlyTheMember) {
    CZipWriter zip;
    // Another member comes first, so the wanted one does not start at the beginning of the package
    // and a wrong offset would show in the text.
    zip.Add("first.txt", "AAAA");
    zip.Add("docs/member.txt", "member bytes");
    zip.Add("empty.txt", "");
    ASSERT_TRUE(zip.WriteTo(m_tree.Install() / "p.zip"));
    ASSERT_TRUE(dimmAddZipFile("install:", "p.zip", false));
    std::qsort(zipFiles.GetData(), zipFiles.GetSize(), sizeof(CZipFile), CompareCZipFileByPathNameThenExt);
    EXPECT_EQ(Opened("install:/docs/member.txt"), "member bytes");
    // A zero-size member is an empty view, never the whole package.
    CFileView view;
    ASSERT_TRUE(view.Open("install:/empty.txt"));
    EXPECT_EQ(view.GetLength(), 0);
    // Closing a member's view leaves the package's descriptor open.
    view.Close();
    EXPECT_EQ(Opened("install:/docs/member.txt"), "member bytes");
}

TEST_F(DimmPath, AudioHooksReadLikeTheView) {
    m_tree.WriteFile("install/sound.ogg", "0123456789");
    void* handle = audio_fopen("install:/sound.ogg", "rb");
    ASSERT_NE(handle, nullptr);
    char buffer[16] = {};
    EXPECT_EQ(audio_fread(buffer, 1, 4, handle), 4u);
    EXPECT_EQ(audio_ftell(handle), 4);
    // The hooks clamp the position as the view does but report the clamped seek as a failure, so
    // after -1 the position has still moved, here from 4 to 0.
    EXPECT_EQ(audio_fseek(handle, -1, SEEK_SET), -1) << "a seek before the start fails";
    EXPECT_EQ(audio_ftell(handle), 0);
    EXPECT_EQ(audio_fseek(handle, 11, SEEK_SET), -1) << "a seek past the end fails";
    EXPECT_EQ(audio_ftell(handle), 10) << "and the position stays inside the data";
    EXPECT_EQ(audio_fread(buffer, 1, 4, handle), 0u);
    EXPECT_EQ(audio_fseek(handle, -3, SEEK_END), 0);
    EXPECT_STREQ(audio_fgets(buffer, 16, handle), "789");
    EXPECT_EQ(audio_fread(buffer, 1, 4, handle), 0u);
    EXPECT_EQ(audio_fclose(handle), 0);

    EXPECT_EQ(audio_fopen("install:/none.ogg", "rb"), nullptr);
    // A null handle is accepted, so the result of a failed open may be passed on: closing gives 0
    // and reading gives no bytes.
    EXPECT_EQ(audio_fclose(nullptr), 0);
    EXPECT_EQ(audio_fread(buffer, 1, 1, nullptr), 0u);
}

TEST_F(DimmPath, MappingNeverReachesPastTheFile) {
    m_tree.WriteFile("install/small.bin", "0123456789");
    file_t file;
    ASSERT_TRUE(dimmOpenFile("install:/small.bin", file));
    void* base = nullptr;
    int64_t offset = 0;
    int64_t length = 0;
    // The range has to end within the file: 5 + 6 is 11, past the 10 bytes. The next call fails
    // for its start alone, although its length is 0.
    EXPECT_FALSE(dimmMapRange(file.fd, file.fileSize, 5, 6, &base, &offset, &length));
    EXPECT_FALSE(dimmMapRange(file.fd, file.fileSize, 11, 0, &base, &offset, &length));
    EXPECT_FALSE(dimmMapRange(file.fd, file.fileSize, -1, 2, &base, &offset, &length));
    // A size recorded larger than the file is no licence to map past its end.
    EXPECT_FALSE(dimmMapRange(file.fd, 1 << 20, 4096, 10, &base, &offset, &length));
    EXPECT_EQ(base, nullptr);
    // 5 + 5 reaches the end exactly and is allowed. A mapping starts on a page boundary, so the
    // wanted bytes lie at base + offset, and unmapping takes base and the returned length, not the
    // 5 bytes asked for.
    ASSERT_TRUE(dimmMapRange(file.fd, file.fileSize, 5, 5, &base, &offset, &length));
    EXPECT_EQ(std::memcmp(static_cast<char*>(base) + offset, "56789", 5), 0);
    munmap(base, static_cast<size_t>(length));
    dimmCloseFile(file);
}

// ---------------------------------------------------------------------------------------
// File and folder helpers

TEST_F(DimmPath, ExistenceOfFilesAndFolders) {
    m_tree.WriteFile("home/save/game.sav", "x");
    m_tree.MakeDir("home/empty");
    EXPECT_TRUE(dimmFileExists("home:/save/game.sav"));
    // The last part of the path is matched without regard to case and may hold a wildcard. A
    // folder does not count as a file, nor a file as a folder.
    EXPECT_TRUE(dimmFileExists("home:/save/GAME.SAV"));
    EXPECT_TRUE(dimmFileExists("home:/save/*.sav"));
    EXPECT_FALSE(dimmFileExists("home:/save"));
    EXPECT_FALSE(dimmFileExists("home:/save/none.sav"));
    EXPECT_TRUE(dimmDirectoryExists("home:/save"));
    EXPECT_TRUE(dimmDirectoryExists("home:/empty"));
    EXPECT_FALSE(dimmDirectoryExists("home:/save/game.sav"));
    EXPECT_FALSE(dimmDirectoryExists("home:/none"));
}

TEST_F(DimmPath, CreatePathMakesEveryLevel) {
    ASSERT_TRUE(dimmCreatePath("home:/a/b/c"));
    EXPECT_TRUE(std::filesystem::is_directory(m_tree.Home() / "a/b/c"));
    // With true the last part is a file name and is not created. The backslash ends a level, so
    // "d" is made first and then "d\e".
    ASSERT_TRUE(dimmCreatePath("home:/d\\e/c.txt", true));
    EXPECT_TRUE(std::filesystem::is_directory(m_tree.Home() / "d"));
    // '\\' separates levels too; on this system the last level's name keeps it.
    EXPECT_TRUE(std::filesystem::is_directory(m_tree.Home() / "d\\e"));
    EXPECT_FALSE(std::filesystem::exists(m_tree.Home() / "d/e/c.txt"));
    // Existing levels count as made.
    EXPECT_TRUE(dimmCreatePath("home:/a/b"));
    m_tree.WriteFile("home/file", "x");
    // A file in the place of a level makes the call fail.
    EXPECT_FALSE(dimmCreatePath("home:/file/sub"));
    EXPECT_FALSE(dimmCreatePath(""));
}

TEST_F(DimmPath, DeleteFileTreatsAMissingFileAsDeleted) {
    m_tree.WriteFile("home/x.txt", "x");
    EXPECT_TRUE(dimmDeleteFile("home:/x.txt"));
    EXPECT_FALSE(m_tree.Exists("home/x.txt"));
    EXPECT_TRUE(dimmDeleteFile("home:/x.txt"));
    m_tree.MakeDir("home/folder");
    EXPECT_FALSE(dimmDeleteFile("home:/folder"));
}

TEST_F(DimmPath, DirectoryRemoveFilesEmptiesAndRemovesTheFolder) {
    m_tree.WriteFiles({{"home/save/a.txt", "a"}, {"home/save/b", "b"}});
    EXPECT_TRUE(dimmDirectoryRemoveFiles("home:/save"));
    EXPECT_FALSE(m_tree.Exists("home/save"));

    m_tree.WriteFiles({{"home/kept/a.txt", "a"}, {"home/kept/sub/c.txt", "c"}});
    // Subfolders are not entered, so the folder cannot be removed and the result is false. Its own
    // files are gone by then, so false does not mean that nothing was deleted.
    EXPECT_FALSE(dimmDirectoryRemoveFiles("home:/kept"));
    EXPECT_FALSE(m_tree.Exists("home/kept/a.txt"));
    EXPECT_TRUE(m_tree.Exists("home/kept/sub/c.txt"));
    // A folder that is not there is removed already.
    EXPECT_TRUE(dimmDirectoryRemoveFiles("home:/never"));
}

} // namespace
