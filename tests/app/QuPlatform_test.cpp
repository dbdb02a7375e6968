/*
 * Checks the platform layer against real process state: environment variables, the working
 * directory, folders on disk and the stored options. Since that state outlives a single test,
 * helpers put it back: CScopedEnv restores a variable when its scope ends, CTestTree brings back
 * the working directory, and the options fixture removes the keys it wrote. The last tests run the
 * cloud, achievement and publishing calls without a Steam connection and expect them to answer at
 * once.
 */
#include "app/QuPlatform.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "TestTree.h"
#include "app/QuSteam.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "core/QuIni.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the life of the object and restores the old value.
class CScopedEnv {
  public:
    // A null value removes the variable for the scope. The old value is copied, because the
    // pointer from getenv need not survive the change that follows.
    CScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = getenv(name)) m_old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~CScopedEnv() {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

  private:
    std::string m_name;
    // Empty optional means the variable did not exist, which differs from one set to an empty
    // text.
    std::optional<std::string> m_old;
};

// The status starts zeroed, so a path that cannot be read gives mode 0. The mask drops the file
// type and keeps the permission bits.
unsigned Mode(const fs::path& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

TEST(CPlatformLanguage, LangIsCutAtItsFirstDot) {
    // Unset and empty are separate cases: without LANG the answer is "en_US", while an empty LANG
    // stays empty.
    struct Case {
        const char* lang;
        const char* expected;
    } cases[] = {
        {"fr_FR.UTF-8", "fr_FR"}, {"de_DE.ISO-8859-1.x", "de_DE"}, {"C", "C"}, {nullptr, "en_US"}, {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang != nullptr ? c.lang : "(unset)");
        CScopedEnv lang("LANG", c.lang);
        // The old text makes sure that the empty case really writes a terminator.
        char buffer[16] = "garbage";
        EXPECT_EQ(CPlatform::GetDefaultLanguage(buffer, sizeof buffer), buffer);
        EXPECT_STREQ(buffer, c.expected);
    }
}

TEST(CPlatformLanguage, ResultStaysInsideTheBuffer) {
    CScopedEnv lang("LANG", "a_very_long_language_code.UTF-8");
    char buffer[8];
    memset(buffer, 'z', sizeof buffer);
    // The call is told 6 of the 8 bytes: five characters and the zero. Byte 6 is the first one
    // past the limit and must keep its 'z'.
    CPlatform::GetDefaultLanguage(buffer, 6);
    EXPECT_STREQ(buffer, "a_ver");
    EXPECT_EQ(buffer[6], 'z');

    // This inner guard saved the long value and is destroyed first, so the two restore in the
    // right order.
    CScopedEnv unset("LANG", nullptr);
    CPlatform::GetDefaultLanguage(buffer, 3);
    EXPECT_STREQ(buffer, "en");

    buffer[0] = 'q';
    // A size of 0 leaves no room even for the terminator, so nothing may be written.
    CPlatform::GetDefaultLanguage(buffer, 0);
    EXPECT_EQ(buffer[0], 'q');
    EXPECT_EQ(CPlatform::GetDefaultLanguage(nullptr, 10), nullptr);
}

TEST(CPlatformFolders, WritableFolderIsHomeLocalShareAndTheGameName) {
    CString saved = CQuorin::m_sGameName;
    CQuorin::m_sGameName = "X";
    {
        CScopedEnv home("HOME", "/home/u");
        EXPECT_STREQ(CPlatform::GetWriteableDirectory(), "/home/u/.local/share/X");
    }
    // Without HOME the account's home folder from the password database stands in, never
    // the file-system root.
    struct passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    const std::string expected = std::string(account->pw_dir) + "/.local/share/X";
    // The cast gives both list elements one type; a bare nullptr beside a string literal would not
    // let the list type be deduced.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        CScopedEnv home("HOME", value);
        EXPECT_EQ(std::string(CPlatform::GetWriteableDirectory()), expected) << (value ? "empty" : "unset");
    }
    CQuorin::m_sGameName = saved;
}

TEST(CPlatformFolders, ADataFolderDeeperThanPathMaxIsReadWhole) {
    CTestTree tree;
    tree.EnterDirectory("install");
    // Built one level at a time: no single call may take a path that long.
    const std::string level(200, 'd');
    std::string relative;
    // Each level adds 201 characters. With the Linux PATH_MAX of 4096 the loop stops after 23
    // levels, at 4623.
    while (relative.size() <= PATH_MAX + 400) {
        ASSERT_EQ(mkdir(level.c_str(), 0700), 0);
        ASSERT_EQ(chdir(level.c_str()), 0);
        relative += "/" + level;
    }
    const std::string folder(CPlatform::GetDataDirectory());
    EXPECT_GT(folder.size(), static_cast<size_t>(PATH_MAX));
    // Only the tail is compared, since the folder in front of it belongs to the test tree and
    // varies.
    EXPECT_EQ(folder.substr(folder.size() - relative.size()), relative);
    EXPECT_EQ(folder[0], '/');
    // Walk back up so the tree can remove the folders.
    while (!relative.empty()) {
        ASSERT_EQ(chdir(".."), 0);
        relative.resize(relative.size() - level.size() - 1);
    }
}

TEST(CPlatformFolders, AnUnreadableWorkingDirectoryGivesTheRelativeFolder) {
    CTestTree tree;
    tree.EnterDirectory("install");
    fs::create_directory("gone");
    ASSERT_EQ(chdir("gone"), 0);
    // The path is worked out while the folder still exists; once it is removed, the process stands
    // in a folder without a name.
    ASSERT_EQ(rmdir((fs::current_path().parent_path() / "gone").c_str()), 0);
    EXPECT_STREQ(CPlatform::GetDataDirectory(), ".");
    // Step back into an existing folder before the tree cleans up.
    ASSERT_EQ(chdir(tree.Install().c_str()), 0);
}

TEST(CPlatformFolders, DataFolderIsTheWorkingDirectory) {
    CTestTree tree;
    tree.EnterDirectory("install");
    EXPECT_EQ(fs::path(static_cast<const char*>(CPlatform::GetDataDirectory())), fs::current_path());
    EXPECT_STREQ(CPlatform::GetLibDirectory(), "");
}

TEST(CPlatformFolders, SetCwdChangesTheWorkingDirectory) {
    CTestTree tree;
    tree.EnterDirectory("install"); // restores the old working directory afterwards
    EXPECT_TRUE(CPlatform::SetCwd(tree.Home().c_str()));
    // The system reports the working directory with links resolved, so the expected path is
    // resolved too. The failed change below must leave it as it is.
    EXPECT_EQ(fs::current_path(), fs::canonical(tree.Home()));
    EXPECT_FALSE(CPlatform::SetCwd(tree.Path("nowhere").c_str()));
    EXPECT_EQ(fs::current_path(), fs::canonical(tree.Home()));
}

TEST(CPlatformFolders, MakeDirCreatesOrRepairsAFolder) {
    CTestTree tree;
    fs::path fresh = tree.Path("home/fresh");
    EXPECT_TRUE(CPlatform::MakeDir(fresh.c_str()));
    EXPECT_TRUE(fs::is_directory(fresh));
    // Only the owner's bits are checked for a new folder. The existing one below, which lacks
    // write permission, must end at exactly 0700.
    EXPECT_EQ(Mode(fresh) & 0700, 0700u);

    fs::path existing = tree.MakeDir("home/existing");
    chmod(existing.c_str(), 0500);
    EXPECT_TRUE(CPlatform::MakeDir(existing.c_str()));
    EXPECT_EQ(Mode(existing), 0700u);
}

TEST(CPlatformFolders, MakeDirFailsWithoutParentOrOverAFile) {
    CTestTree tree;
    EXPECT_FALSE(CPlatform::MakeDir(tree.Path("home/missing/child").c_str()));
    EXPECT_FALSE(fs::exists(tree.Path("home/missing")));

    fs::path file = tree.WriteFile("home/plain", "data");
    // A mode other than 0700 shows that the repair of permissions does not touch a plain file.
    chmod(file.c_str(), 0600);
    EXPECT_FALSE(CPlatform::MakeDir(file.c_str()));
    EXPECT_EQ(Mode(file), 0600u);
}

TEST(CPlatformFolders, RemDirRemovesEmptyOrMissingFoldersOnly) {
    CTestTree tree;
    fs::path empty = tree.MakeDir("home/empty");
    EXPECT_TRUE(CPlatform::RemDir(empty.c_str()));
    EXPECT_FALSE(fs::exists(empty));
    // A folder that is already gone counts as removed.
    EXPECT_TRUE(CPlatform::RemDir(empty.c_str()));

    tree.WriteFile("home/full/file.txt", "x");
    EXPECT_FALSE(CPlatform::RemDir(tree.Path("home/full").c_str()));
    EXPECT_TRUE(fs::exists(tree.Path("home/full/file.txt")));
}

TEST(CPlatformFixedAnswers, LinuxDesktopAnswers) {
    EXPECT_TRUE(CPlatform::CanSearchStorage());
    EXPECT_TRUE(CPlatform::RedrawEntireScreen());
    EXPECT_FALSE(CPlatform::HasSlowGPU());
    EXPECT_FALSE(CPlatform::LaunchURL("https://example.org", CRect()));
    EXPECT_FALSE(CPlatform::CanPlayMovies());
    EXPECT_FALSE(CPlatform::IsMoviePlaying());
    EXPECT_STREQ(CPlatform::GetAchievementName(), "STEAM");
}

class CPlatformWithOptions : public ::testing::Test {
  protected:
    void SetUp() override {
        // The Lua state is shared and created only once, by whichever test needs it first.
        if (g_lua == nullptr) bootstrapLua();
        ASSERT_NE(g_lua, nullptr);
    }
    // The options outlive the test, so a width left here would change the answer to the first
    // check of the preferred mode.
    void TearDown() override {
        KVRemovePrivateProfileObject("Program Options", "Cloud Saves Enabled");
        KVRemovePrivateProfileObject("Graphics", "Width");
    }
};

TEST_F(CPlatformWithOptions, PreferredModeIsA1024WideWindow) {
    // With no width stored the answer is yes, the same as for 1024.
    EXPECT_TRUE(CPlatform::IsPreferredMode(nullptr));
    KVWritePrivateProfileString("Graphics", "Width", "1280");
    EXPECT_FALSE(CPlatform::IsPreferredMode(nullptr));
    KVWritePrivateProfileString("Graphics", "Width", "1024");
    EXPECT_TRUE(CPlatform::IsPreferredMode(nullptr));
}

TEST_F(CPlatformWithOptions, WithoutSteamCloudAndAchievementsAreOffWhateverTheOption) {
    KVWritePrivateProfileString("Program Options", "Cloud Saves Enabled", "1");
    for (bool withApplication : {false, true}) {
        SCOPED_TRACE(withApplication);
        std::optional<CQuorin> application;
        if (withApplication) application.emplace();
        // The global points into the optional, which dies at the end of the pass, so it is cleared
        // below before that happens.
        g_pQuorin = withApplication ? &*application : nullptr;

        EXPECT_FALSE(CPlatform::CloudSaveEnabled());
        EXPECT_FALSE(CPlatform::IsCloudSaveControlledByGameOption());
        EXPECT_FALSE(CPlatform::HasAchievements());
        EXPECT_FALSE(CPlatform::IsPlatformServiceConnected());
        EXPECT_FALSE(CPlatform::ConnectPlatformService(true));
        CPlatform::CloudLoad();
        EXPECT_EQ(CPlatform::CloudLoadState(), -1);
        g_pQuorin = nullptr;
    }
}

TEST(CSteamWithoutLibrary, ReportsNotConnectedAndFinishesAtOnce) {
    CSteam steam;
    EXPECT_FALSE(steam.IsConnected());
    steam.UGCLoad();
    EXPECT_TRUE(steam.GetRequestUGCDetailsStatus());
    EXPECT_FALSE(steam.IsCloudEnabled());
    steam.CloudLoad();
    EXPECT_EQ(steam.CloudLoadStatus(), -1);
}

std::string g_published;
// Only the format is kept and the arguments are not read, which is enough because the expected
// message has none.
void RecordPublishing(const char* format, ...) { g_published = format; }

TEST(CSteamWithoutLibrary, PublishingTellsTheLoggerThatAConnectionIsNeeded) {
    CSteam steam;
    g_published.clear();
    steam.UGCPublish("mymod");
    // Without a logger the message goes nowhere, and the call must still return.
    EXPECT_EQ(g_published, "");
    steam.SetLogger(RecordPublishing);
    steam.UGCPublish("mymod");
    EXPECT_EQ(g_published, "ERROR: A connection to steam is required to upload to the workshop.");
}

} // namespace
