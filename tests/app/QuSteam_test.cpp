#include "app/QuSteam.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <lauxlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Quorin.h"

#include "LogCapture.h"
#include "TestTree.h"
#include "app/QuorinLua.h"
#include "core/QuDimmPrivate.h"
#include "core/QuIni.h"
#include "fake_steam/FakeSteamLibrary.h"

namespace {

// CSteam reads this in place of the real clock, in milliseconds. It moves only when a test assigns
// it, so a time-out can be approached to the exact millisecond without waiting.
uint32_t g_ticks = 0;
uint32_t FakeTicks() { return g_ticks; }

std::vector<std::string> g_published;
// Matches the printf-style callback SetLogger takes. The text is formatted and copied at once, so
// g_published does not depend on the caller's arguments; vsnprintf cuts lines at 1023 characters.
void CollectPublishing(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_published.emplace_back(text);
}

// Compares whole lines, so a changed full stop or an added prefix makes the expectation fail.
bool Published(const std::string& line) {
    for (const std::string& published : g_published) {
        if (published == line) return true;
    }
    return false;
}

const char* const kUploaded =
    "Your mod has been uploaded. Thank-you for contributing to the Korvanhold Quazel modding community!";

// The default "(none)" keeps a missing key apart from one that was written as "0".
std::string WorkshopKey(const char* key) {
    char value[16];
    KVGetPrivateProfileString("Workshop Enabled", key, "(none)", value, sizeof value);
    return value;
}

// Each asynchronous step completes at the next callback run; no chain here is longer.
void Pump(CSteam& steam) {
    for (int i = 0; i < 12; ++i)
        steam.Update();
}

// The stand-in library loaded by the test itself, a fresh user folder and installation as
// the home and working directories, the Workshop options emptied and a hand-driven clock.
class SteamWithLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        fake = m_library.Load(QU_FAKE_STEAM_LIBRARY);
        ASSERT_NE(fake, nullptr) << SDL_GetError();
        // The Lua state is global and survives from test to test, so it is started once; the
        // options it holds therefore have to be cleared for every test.
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        ASSERT_EQ(luaL_dostring(g_lua, "options['Workshop Enabled'] = nil"), LUA_OK);
        dimmResetForTests();
        installPath = tree.Install().c_str();
        homePath = tree.Home().c_str();
        tree.EnterDirectory("install");
        // Game messages travel through SDL's event queue, which must be running before a CSteam
        // can post one. The flush below drops messages left by an earlier test.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        SDL_FlushEvent(quEventTypeShowGameMessage());
        g_ticks = 0;
        CSteam::m_pfnGetTicks = FakeTicks;
        g_published.clear();
    }
    // The CSteam objects are locals of the test bodies and already destroyed here, so none of them
    // can still call the clock being removed.
    void TearDown() override {
        CSteam::m_pfnGetTicks = nullptr;
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        dimmResetForTests();
    }

    // The codes of the game messages posted since the last call.
    std::vector<int> GameMessages() {
        std::vector<int> codes;
        SDL_Event event;
        // Minimum and maximum type are the same, so other events stay in the queue. SDL_GETEVENT
        // removes what it returns, which lets a test with several cases start each one with no
        // messages pending.
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, quEventTypeShowGameMessage(), quEventTypeShowGameMessage()) == 1)
            codes.push_back(event.user.code);
        return codes;
    }

    // A negative size means that the file does not exist, while an empty file gives an empty
    // string, so the two cases stay distinguishable.
    std::string RemoteFile(const char* name) {
        std::vector<char> buffer(4096);
        const int32_t size = fake->GetRemoteFile(name, buffer.data(), static_cast<int32_t>(buffer.size()));
        return size < 0 ? "(absent)" : std::string(buffer.data(), static_cast<size_t>(size));
    }

    CTestTree tree;
    CFakeSteamLibrary m_library;
    // Comes from the library that m_library keeps loaded for the whole test, so the counters can
    // still be read after a CSteam has been destroyed.
    const FakeSteamControl* fake = nullptr;
};

// ---------------------------------------------------------------------------------------
// Loading

TEST(CSteamLoading, EachLibraryConnectsOrIsRefusedWithItsMessage) {
    // A null logged marks the cases that connect and have no refusal message to look for.
    struct Case {
        const char* library;
        bool connected;
        const char* logged;
    };
    const Case cases[] = {
        {"/nonexistent/libsteam_api.so", false, "Steam not found"},
        {QU_FAKE_STEAM_INCOMPATIBLE_LIBRARY, false, "Steam library not compatible"},
        {QU_FAKE_STEAM_FLAT_LIBRARY, true, nullptr},
        {QU_FAKE_STEAM_LIBRARY, true, nullptr},
    };
    for (const Case& c : cases) {
        CLogCapture log;
        CSteam steam(c.library);
        EXPECT_EQ(steam.IsConnected(), c.connected) << c.library;
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.Has(c.logged)) << c.library;
        }
        // Not connected, every service is off and the Workshop wait is over at once.
        steam.UGCLoad();
        // The connected cases expect true as well: no item was subscribed here, so there are no
        // details to wait for.
        EXPECT_EQ(steam.GetRequestUGCDetailsStatus(), true) << c.library;
        steam.CloudLoad();
        EXPECT_EQ(steam.CloudLoadStatus(), c.connected ? 0 : -1) << c.library;
    }
}

TEST(CSteamLoading, TheEnvironmentNamesTheLibraryFile) {
    ASSERT_EQ(setenv("QU_STEAM_LIBRARY", QU_FAKE_STEAM_LIBRARY, 1), 0);
    {
        // The default constructor takes the path from the environment each time. The scope ends
        // this object before the variable changes for the second one.
        CSteam steam;
        EXPECT_TRUE(steam.IsConnected());
    }
    ASSERT_EQ(setenv("QU_STEAM_LIBRARY", "/nonexistent/libsteam_api.so", 1), 0);
    {
        CLogCapture log;
        CSteam steam;
        EXPECT_FALSE(steam.IsConnected());
        EXPECT_TRUE(log.Has("Steam not found"));
    }
    unsetenv("QU_STEAM_LIBRARY");
}

TEST_F(SteamWithLibrary, AFailedInitialisationLeavesEverythingOffAndIsNotShutDown) {
    // The library itself loads, but its initialisation reports failure. CSteam must then count as
    // not connected, and its destructor must not shut down what was never started.
    fake->SetInitResult(false);
    {
        CSteam steam(QU_FAKE_STEAM_LIBRARY);
        EXPECT_FALSE(steam.IsConnected());
        EXPECT_EQ(fake->InitCount(), 1);
        steam.UpdateAchievement("ACH_ONE");
        EXPECT_FALSE(steam.IsCloudEnabled());
    }
    // Zero shows that UpdateAchievement stopped inside CSteam and did not reach the library.
    EXPECT_EQ(fake->AchievementCount(), 0);
    EXPECT_EQ(fake->ShutdownCount(), 0);
}

TEST_F(SteamWithLibrary, DestructionAbandonsPendingCallsAndShutsDown) {
    fake->AddSubscribedItem(11, "", k_EResultOK);
    fake->WithholdDetails(true);
    {
        CSteam steam(QU_FAKE_STEAM_LIBRARY);
        ASSERT_TRUE(steam.IsConnected());
        steam.UGCLoad();
        // The withheld answer leaves one callback registered. The destructor has to remove it, or
        // the library would keep a pointer into a destroyed object.
        EXPECT_EQ(fake->RegisteredCount(), 1);
    }
    EXPECT_EQ(fake->RegisteredCount(), 0);
    EXPECT_EQ(fake->ShutdownCount(), 1);
}

// ---------------------------------------------------------------------------------------
// Workshop subscriptions

TEST_F(SteamWithLibrary, SubscribedItemsAreCopiedIntoTheWorkshopFolderAndEnabled) {
    // An install folder far longer than 64 characters, as Steam's own folders are.
    const std::string folder =
        (tree.Home() / "steamapps/workshop/content/3141590/an-install-folder-with-a-long-name-0123456789").string();
    // Guards the premise of the test: with a shorter folder name, a path buffer of 64 characters
    // would go unnoticed.
    ASSERT_GT(folder.size(), 64u);
    tree.WriteFile("home/steamapps/workshop/content/3141590/an-install-folder-with-a-long-name-0123456789/5.mod",
                   "package five");
    const uint64_t highId = 3000000000ull; // text form -1294967296
    // The id is wider than 32 bits. Its text form comes from the low half, 0x00000005, which gives
    // the file name 5.mod and the option key 5 below.
    fake->AddSubscribedItem(0x100000005ull, folder.c_str(), k_EResultOK);
    fake->AddSubscribedItem(highId, folder.c_str(), k_EResultFail);
    KVWritePrivateProfileString("Workshop Enabled", "77", "1");          // no longer subscribed
    KVWritePrivateProfileString("Workshop Enabled", "-1294967296", "1"); // subscribed, details failed

    CSteam steam(QU_FAKE_STEAM_LIBRARY);
    steam.UGCLoad();
    // The first details request is still on its way, as no callback has run yet.
    EXPECT_FALSE(steam.GetRequestUGCDetailsStatus());
    Pump(steam);
    EXPECT_TRUE(steam.GetRequestUGCDetailsStatus());

    EXPECT_EQ(tree.ReadFile("install/workshop/5.mod"), "package five");
    EXPECT_EQ(tree.List("install/workshop"), std::vector<std::string>{"5.mod"});
    // The three keys show the three outcomes: a fetched item is enabled, an unsubscribed one is
    // set to 0 and not erased, and an item that is still subscribed keeps its 1 even though its
    // details failed.
    EXPECT_EQ(WorkshopKey("5"), "1");
    EXPECT_EQ(WorkshopKey("77"), "0");
    EXPECT_EQ(WorkshopKey("-1294967296"), "1");
    EXPECT_EQ(fake->DetailsRequestCount(), 2);
    EXPECT_EQ(fake->LastDetailsMaxAge(), 60u);
}

TEST_F(SteamWithLibrary, AtMostSixteenItemsAreFetched) {
    for (uint64_t id = 1; id <= 20; ++id)
        fake->AddSubscribedItem(id, "", k_EResultFail);
    CSteam steam(QU_FAKE_STEAM_LIBRARY);
    steam.UGCLoad();
    // Items are requested one after the other, so sixteen need more updates than the twelve that
    // Pump makes. The bound of 40 ends the loop if the status never turns true.
    for (int i = 0; i < 40 && !steam.GetRequestUGCDetailsStatus(); ++i)
        steam.Update();
    EXPECT_TRUE(steam.GetRequestUGCDetailsStatus());
    EXPECT_EQ(fake->DetailsRequestCount(), 16);
}

TEST_F(SteamWithLibrary, DetailsThatNeverComeAreSkippedAfterTheTimeOut) {
    fake->AddSubscribedItem(21, "", k_EResultOK);
    fake->AddSubscribedItem(22, "", k_EResultOK);
    fake->WithholdDetails(true);
    CSteam steam(QU_FAKE_STEAM_LIBRARY);
    steam.UGCLoad();

    // One millisecond short of the limit, twelve updates must not give up on item 21. The count of
    // 1 also shows that item 22 is not requested while 21 is pending.
    g_ticks = CSteam::DETAILS_TIMEOUT_MS - 1;
    Pump(steam);
    EXPECT_FALSE(steam.GetRequestUGCDetailsStatus());
    EXPECT_EQ(fake->DetailsRequestCount(), 1);

    // The limit is inclusive: at exactly DETAILS_TIMEOUT_MS the same Update drops item 21 and
    // requests item 22.
    g_ticks += 1;
    steam.Update();
    EXPECT_FALSE(steam.GetRequestUGCDetailsStatus());
    EXPECT_EQ(fake->DetailsRequestCount(), 2);
    // The wait is counted afresh from the second request, so a full time-out has to pass again.
    g_ticks += CSteam::DETAILS_TIMEOUT_MS;
    steam.Update();
    EXPECT_TRUE(steam.GetRequestUGCDetailsStatus());
    EXPECT_EQ(fake->RegisteredCount(), 0);
}

// ---------------------------------------------------------------------------------------
// Publishing

class SteamPublishing : public SteamWithLibrary {
  protected:
    void SetUp() override {
        SteamWithLibrary::SetUp();
        // The staged file carries the mod's name; the upload is expected to carry the item's id
        // instead, as in 7000.mod.
        tree.WriteFile("install/mod_staging/mymod.mod", "zipped mod");
    }
    // The user's items: count of them with other titles, and the mod's own at position
    // sameTitleAt when that is not negative.
    void AddItems(int count, int sameTitleAt = -1) {
        // Ids follow the position, so the item at index 60 has id 9060. The default of -1 matches
        // no index and leaves every title different from the mod's.
        for (int i = 0; i < count; ++i)
            fake->AddPublishedItem(9000 + static_cast<uint64_t>(i), i == sameTitleAt ? "mymod" : "other");
    }
};

TEST_F(SteamPublishing, WithoutAMatchingTitleEveryPageIsSearchedAndANewItemCreated) {
    // Steam returns fifty items a page, so 120 items fill pages of 50, 50 and 20, and the last one
    // has to be read before the title counts as new.
    AddItems(120);
    CSteam steam(QU_FAKE_STEAM_LIBRARY);
    steam.SetLogger(CollectPublishing);
    steam.UGCPublish("mymod");
    Pump(steam);

    ASSERT_EQ(fake->QueryCount(), 3);
    for (int page = 1; page <= 3; ++page) {
        const FakeSteamQuery& query = *fake->Query(page - 1);
        EXPECT_EQ(query.page, static_cast<uint32_t>(page));
        EXPECT_EQ(query.account, 0x00ABCDEFu);
        EXPECT_EQ(query.creator, CSteam::APP_ID);
        EXPECT_EQ(query.consumer, CSteam::APP_ID);
    }
    ASSERT_EQ(fake->SubmissionCount(), 1);
    const FakeSteamSubmission& submission = *fake->Submission(0);
    EXPECT_STREQ(submission.title, "mymod");
    EXPECT_STREQ(submission.note, "");
    // The new item's id is 0x500000000 + 7000: its text form is its low 32 bits.
    EXPECT_STREQ(submission.files, "7000.mod");
    // The library receives an absolute path. canonical resolves symbolic links in the temporary
    // directory, which would otherwise make equal folders compare as different.
    EXPECT_EQ(std::filesystem::path(submission.content), std::filesystem::canonical(tree.Install()) / "mod_staging");
    EXPECT_TRUE(Published("Uploading your mod: mymod."));
    EXPECT_TRUE(Published(kUploaded));
    // A successful upload removes the staging folder, so its files cannot end up in the next mod.
    EXPECT_FALSE(tree.Exists("install/mod_staging"));
}

TEST_F(SteamPublishing, AnItemWithTheSameTitleGetsANewContentOnly) {
    // Index 60 lies on the second page, so the search must stop there after two queries.
    AddItems(80, 60);
    CSteam steam(QU_FAKE_STEAM_LIBRARY);
    steam.SetLogger(CollectPublishing);
    steam.UGCPublish("mymod");
    Pump(steam);

    EXPECT_EQ(fake->QueryCount(), 2);
    ASSERT_EQ(fake->SubmissionCount(), 1);
    const FakeSteamSubmission& submission = *fake->Submission(0);
    EXPECT_EQ(submission.id, 9060u);
    // An update passes no title and only a note, whereas a new item gets its title and an empty
    // note.
    EXPECT_STREQ(submission.title, "");
    EXPECT_STREQ(submission.note, "Content update.");
    EXPECT_STREQ(submission.files, "9060.mod");
    EXPECT_TRUE(Published("You already have a mod on Workshop with this name. Updating your mod with new files."));
    EXPECT_TRUE(Published(kUploaded));
}

TEST_F(SteamPublishing, AFailedSubmissionIsReportedAsAFailure) {
    struct Case {
        bool ioFailure;
        int32_t result;
    };
    // The first case pairs an I/O failure with a result of OK: the failure flag has to win,
    // because the result means nothing when the call itself failed.
    for (const Case& c : {Case{true, k_EResultOK}, Case{false, k_EResultFail}}) {
        fake->Reset();
        // Staged again for each case, so that neither depends on what the previous publish did
        // with the folder.
        tree.WriteFile("install/mod_staging/mymod.mod", "zipped mod");
        fake->SetSubmitOutcome(c.ioFailure, c.result);
        g_published.clear();
        CSteam steam(QU_FAKE_STEAM_LIBRARY);
        steam.SetLogger(CollectPublishing);
        steam.UGCPublish("mymod");
        Pump(steam);
        EXPECT_EQ(fake->SubmissionCount(), 1);
        EXPECT_TRUE(Published("Mod upload failed.")) << c.ioFailure;
        EXPECT_FALSE(Published(kUploaded)) << c.ioFailure;
    }
}

// ---------------------------------------------------------------------------------------
// Cloud saves

TEST_F(SteamWithLibrary, CloudWriteSendsTheSaveAndRecordsItsTimestampTwice) {
    tree.WriteFile("home/cloudsave/save_000000001-Quick.cloud", "zipped save");
    // The second copy of the timestamp goes into the save's own folder, which is named after the
    // save without its "save_" prefix.
    tree.MakeDir("home/save/000000001-Quick");
    CSteam steam(QU_FAKE_STEAM_LIBRARY);
    steam.CloudWrite("save_000000001-Quick");

    EXPECT_EQ(RemoteFile("save_000000001-Quick.cloud"), "zipped save");
    EXPECT_EQ(tree.ReadFile("home/cloudsave/save_000000001-Quick.cloud.meta"), "1700000000");
    EXPECT_EQ(tree.ReadFile("home/save/000000001-Quick/save_000000001-Quick.cloud.meta"), "1700000000");
    EXPECT_TRUE(GameMessages().empty());
}

TEST_F(SteamWithLibrary, CloudWriteFailuresPostTheirGameMessage) {
    struct Case {
        const char* label;
        uint64_t available;
        int64_t size; // of the local save; -1 for none
        bool saveFolder;
        int message;
        bool sent;
    };
    // Each row trips one check alone. The large save of 100000000 bytes fits the available quota,
    // so only the size limit can refuse it; 11 bytes against 10 exceed the quota by one. In the
    // last row the upload succeeds and only the local timestamp fails, hence sent is true.
    const Case cases[] = {
        {"no local save", 1000000, -1, true, CSteam::MESSAGE_LOCAL_SAVE_UNREADABLE, false},
        {"too large", 1000000000, 100000000, true, CSteam::MESSAGE_SAVE_TOO_LARGE, false},
        {"over the quota", 10, 11, true, CSteam::MESSAGE_QUOTA_EXCEEDED, false},
        {"no save folder", 1000000, 11, false, CSteam::MESSAGE_TIMESTAMP_NOT_WRITTEN, true},
    };
    for (const Case& c : cases) {
        fake->Reset();
        fake->SetQuota(1000000000, c.available);
        // Removes the files of the previous case, since a leftover save folder would hide the last
        // failure.
        std::filesystem::remove_all(tree.Home());
        tree.MakeDir("home/cloudsave");
        if (c.saveFolder) tree.MakeDir("home/save/s1");
        if (c.size >= 0) {
            const auto path = tree.WriteFile("home/cloudsave/save_s1.cloud", "");
            std::filesystem::resize_file(path, static_cast<uintmax_t>(c.size)); // sparse
        }
        CSteam steam(QU_FAKE_STEAM_LIBRARY);
        steam.CloudWrite("save_s1");
        EXPECT_EQ(GameMessages(), std::vector<int>{c.message}) << c.label;
        EXPECT_EQ(RemoteFile("save_s1.cloud") != "(absent)", c.sent) << c.label;
    }
}

TEST_F(SteamWithLibrary, CloudLoadFetchesSavesAndRefusesNamesThatCouldLeaveTheFolder) {
    // Too large for 32 bits, so a timestamp narrowed on its way to the .meta file would show up as
    // a different number.
    const int64_t stamp = 1234567890123;
    fake->PutRemoteFile("save_s1.cloud", "one", 3, stamp);
    fake->PutRemoteFile("notes.txt", "ignored", 7, 1);
    for (const char* name : {"../save_evil.cloud", "save_../../evil.cloud", "save_...cloud", ".._x.cloud"})
        fake->PutRemoteFile(name, "evil", 4, 1);
    CSteam steam(QU_FAKE_STEAM_LIBRARY);
    CLogCapture log;
    steam.CloudLoad();

    // Refused and unrelated names are skipped without failing the load or posting a message.
    EXPECT_EQ(steam.CloudLoadStatus(), 0);
    EXPECT_EQ(tree.List("home/cloudsave"), (std::vector<std::string>{"save_s1.cloud", "save_s1.cloud.meta"}));
    EXPECT_EQ(tree.ReadFile("home/cloudsave/save_s1.cloud"), "one");
    EXPECT_EQ(tree.ReadFile("home/cloudsave/save_s1.cloud.meta"), "1234567890123");
    // From home/cloudsave, the name ../save_evil.cloud would land directly in home. Listing home
    // and the root of the tree shows that nothing was written above the folder.
    EXPECT_EQ(tree.List("home"), std::vector<std::string>{"cloudsave"});
    EXPECT_EQ(tree.List(""), (std::vector<std::string>{"home", "install"}));
    EXPECT_TRUE(log.Has("Refusing cloud file with an unexpected name: ../save_evil.cloud"));
    EXPECT_TRUE(GameMessages().empty());
}

TEST_F(SteamWithLibrary, CloudLoadThatCannotWriteFailsWithItsMessage) {
    fake->PutRemoteFile("save_s1.cloud", "one", 3, 1);
    // A plain file in the folder's place makes every write below it fail, even for a user whom
    // permissions would not stop.
    tree.WriteFile("home/cloudsave", "a file where the folder should be");
    CSteam steam(QU_FAKE_STEAM_LIBRARY);
    steam.CloudLoad();
    EXPECT_EQ(steam.CloudLoadStatus(), -1);
    EXPECT_EQ(GameMessages(), std::vector<int>{CSteam::MESSAGE_CLOUD_SAVE_NOT_WRITTEN});
}

TEST(CSteamCloudNames, OnlyOnePlainNameOfTheSaveFormIsAccepted) {
    struct Case {
        const char* name;
        bool valid;
    };
    // 5 + 250 + 6 = 261 characters in an otherwise valid form, so length is the only ground for
    // refusal. The string must outlive the table, which keeps its c_str pointer.
    const std::string tooLong = "save_" + std::string(250, 'x') + ".cloud";
    // In save_...cloud the part between prefix and extension is "..", and in save_..cloud it is
    // ".", so both would name folders. Backslashes are refused on every platform, and a null name
    // is answered with false and not dereferenced.
    const Case cases[] = {
        {"save_000000001-Quick Save.cloud", true},
        {"mpsave_a_b.cloud", true},
        {"save_s1.cloud.tmp", false},
        {"saves1.cloud", false},
        {"_s1.cloud", false},
        {"save_.cloud", false},
        {"save_...cloud", false},
        {"save_..cloud", false},
        {".hidden_s1.cloud", false},
        {"save/x_s1.cloud", false},
        {"save_a\\b.cloud", false},
        {"save_a\nb.cloud", false},
        {tooLong.c_str(), false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSteam::IsValidCloudFileName(c.name), c.valid) << (c.name != nullptr ? c.name : "(null)");
}

TEST_F(SteamWithLibrary, CloudDeleteAndTheCloudSwitchReachRemoteStorage) {
    fake->PutRemoteFile("save_s1.cloud", "one", 3, 1);
    CSteam steam(QU_FAKE_STEAM_LIBRARY);
    // The caller gives the save's name alone; the .cloud extension is added on the way to remote
    // storage.
    steam.CloudDelete("save_s1");
    EXPECT_EQ(RemoteFile("save_s1.cloud"), "(absent)");

    EXPECT_TRUE(steam.IsCloudEnabled());
    steam.SetCloudEnabled(false);
    EXPECT_FALSE(fake->CloudEnabledForApp());
    EXPECT_FALSE(steam.IsCloudEnabled());
    // With one of the two switches on and the other off the cloud still counts as disabled, so
    // IsCloudEnabled needs both.
    fake->SetCloudEnabled(false, true);
    EXPECT_FALSE(steam.IsCloudEnabled());
}

// ---------------------------------------------------------------------------------------
// Achievements

TEST_F(SteamWithLibrary, AchievementsAreSetStoredAndReset) {
    CSteam steam(QU_FAKE_STEAM_LIBRARY);
    steam.UpdateAchievement("ACH_FIRST_BLOOD");
    ASSERT_EQ(fake->AchievementCount(), 1);
    EXPECT_STREQ(fake->Achievement(0), "ACH_FIRST_BLOOD");
    // The store follows at once, without an Update in between.
    EXPECT_EQ(fake->StoreCount(), 1);
    steam.ResetAchievements();
    EXPECT_EQ(fake->ResetCount(), 1);
    EXPECT_EQ(fake->AchievementCount(), 0);
}

} // namespace
