// A stand-in for the Steam client library, built as a shared library for the tests: it
// exports the entry points the engine loads by name and serves the four interfaces from
// memory. Asynchronous calls complete at the next SteamAPI_RunCallbacks, in the order they
// were made; results of calls made inside a callback wait for the run after.
//
// Built three times: complete; without SteamAPI_Init (FAKE_STEAM_WITHOUT_INIT), so the
// engine must use SteamAPI_InitFlat; and without SteamAPI_RunCallbacks
// (FAKE_STEAM_WITHOUT_RUN_CALLBACKS), a library the engine must refuse.
#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "FakeSteamControl.h"
#include "app/QuSteamApi.h"

namespace {

constexpr HSteamUser USER_HANDLE = 1;
constexpr uint32_t PAGE_SIZE = 50;

struct Item {
    uint64_t id;
    std::string folder;
    int32_t result;
};

// Names are unique because FileWrite reuses an existing entry. The files keep the order in which
// they were first written, and GetFileNameAndSize counts in that order.
struct RemoteFile {
    std::string name;
    std::vector<unsigned char> data;
    int64_t timestamp;
};

// CreateItem adds an entry with an empty title. Submitting an update leaves the entry as it is;
// the new title shows up in the recorded submission, not in later queries.
struct Published {
    uint64_t id;
    std::string title;
};

// A finished result waiting for delivery, held as raw bytes so that one queue can carry every
// result type. The callback id and the byte count are what SteamAPI_RunCallbacks has left to match
// it to a receiver.
struct Pending {
    SteamAPICall_t call;
    int32_t callbackId;
    std::vector<unsigned char> record;
    bool ioFailure;
};

struct Update {
    uint64_t id;
    std::string title;
    std::string content;
};

// Everything the library remembers sits in this one struct with its defaults, so Reset is a single
// assignment. A new field needs an initialiser here to take part in the reset.
struct State {
    bool initResult = true;
    int inits = 0;
    int shutdowns = 0;
    // Counts successful initialisations, while inits counts every attempt. Zero means no user
    // handle yet, and a change tells SteamInternal_ContextInit to fill its context again.
    uintptr_t initCounter = 0;
    uint64_t steamId = 0x0110000100ABCDEFull;

    std::vector<Item> subscribed;
    bool withholdDetails = false;
    int detailsRequests = 0;
    uint32_t lastMaxAge = 0;

    std::vector<RemoteFile> files;
    uint64_t quotaTotal = 1000000000;
    uint64_t quotaAvailable = 1000000000;
    bool cloudAccount = true;
    bool cloudApp = true;
    // Goes up by one with each write, so a later FileWrite gets a newer time than an earlier one
    // even within the same second.
    int64_t nextTimestamp = 1700000000;

    std::vector<std::string> achievements;
    int stores = 0;
    int resets = 0;

    std::vector<Published> published;
    // The value needs more than 32 bits: an id cut to 32 bits on its way through the engine would
    // come back as 7000 and match no created item.
    uint64_t nextItemId = 0x500000000ull + 7000;
    std::map<UGCQueryHandle_t, uint32_t> queryPages;
    std::vector<FakeSteamQuery> queries;
    std::map<UGCUpdateHandle_t, Update> updates;
    std::vector<FakeSteamSubmission> submissions;
    bool submitIoFailure = false;
    int32_t submitResult = k_EResultOK;

    SteamAPICall_t nextCall = 1;
    // Queries and updates draw from the same counter, so a query handle is never also a valid
    // update handle. Starting at 1 keeps 0 free, as with nextCall, where 0 is the answer for a
    // call that could not be made.
    uint64_t nextHandle = 1;
    std::vector<Pending> pending;
    // Holds one receiver per call number. The pointers are not owned, so a receiver has to
    // unregister before it is destroyed.
    std::map<SteamAPICall_t, CCallbackBase*> registered;
};

// Built on first use, so it is ready whatever the order in which static objects are initialised.
State& S() {
    static State state;
    return state;
}

// Queues a copy of the record and returns its call number without running anything, which gives
// the caller time to register a receiver for that number. R must be trivially copyable, since its
// bytes are copied in and later handed to Run as they are.
template <class R> SteamAPICall_t Complete(const R& record, bool ioFailure = false) {
    const SteamAPICall_t call = S().nextCall++;
    Pending pending{call, R::k_iCallback, std::vector<unsigned char>(sizeof(R)), ioFailure};
    std::memcpy(pending.record.data(), &record, sizeof(R));
    S().pending.push_back(std::move(pending));
    return call;
}

// Cuts text that is too long and always terminates it: a 129-byte title keeps 128 characters. The
// size must be at least 1, because size - 1 would wrap round for 0; GetItemInstallInfo turns a
// zero size away before calling.
void CopyText(char* target, size_t size, const std::string& text) {
    const size_t count = std::min(size - 1, text.size());
    std::memcpy(target, text.data(), count);
    target[count] = '\0';
}

// Lists one level; a subfolder appears by its name alone. A folder that cannot be opened gives the
// same empty string as an empty one. The sort is needed because readdir promises no order, so
// files b and a give "a;b".
std::string ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ";") + name;
    return joined;
}

class FakeUser final : public ISteamUser {
  public:
    uint64_t GetSteamID() override { return S().steamId; }
};

class FakeRemoteStorage final : public ISteamRemoteStorage {
  public:
    bool FileWrite(const char* name, const void* data, int32_t size) override {
        if (name == nullptr || size < 0) return false;
        RemoteFile* file = Find(name);
        if (file == nullptr) {
            S().files.push_back({name, {}, 0});
            // Taken after push_back, which may move the whole vector; a pointer obtained earlier
            // could dangle.
            file = &S().files.back();
        }
        const auto* bytes = static_cast<const unsigned char*>(data);
        file->data.assign(bytes, bytes + size);
        file->timestamp = S().nextTimestamp++;
        return true;
    }
    // Copies the shorter of the file and the buffer, so reading a 10-byte file with size 4 gives
    // its first 4 bytes and returns 4. An absent file and an empty one both return 0.
    int32_t FileRead(const char* name, void* data, int32_t size) override {
        RemoteFile* file = Find(name);
        if (file == nullptr || size < 0) return 0;
        const int32_t count = std::min(size, static_cast<int32_t>(file->data.size()));
        std::memcpy(data, file->data.data(), static_cast<size_t>(count));
        return count;
    }
    bool FileDelete(const char* name) override {
        auto& files = S().files;
        const auto found =
            std::find_if(files.begin(), files.end(), [&](const RemoteFile& file) { return file.name == name; });
        if (found == files.end()) return false;
        // Later files move down one index, so a caller that deletes while walking by index would
        // skip the file after the deleted one.
        files.erase(found);
        return true;
    }
    int64_t GetFileTimestamp(const char* name) override {
        RemoteFile* file = Find(name);
        return file != nullptr ? file->timestamp : 0;
    }
    int32_t GetFileCount() override { return static_cast<int32_t>(S().files.size()); }
    const char* GetFileNameAndSize(int32_t index, int32_t* size) override {
        if (index < 0 || index >= GetFileCount()) return nullptr;
        const RemoteFile& file = S().files[static_cast<size_t>(index)];
        if (size != nullptr) *size = static_cast<int32_t>(file.data.size());
        return file.name.c_str();
    }
    // Reports what SetQuota stored. Writing and deleting files does not change it, so a test that
    // wants a full cloud has to set that itself.
    bool GetQuota(uint64_t* total, uint64_t* available) override {
        *total = S().quotaTotal;
        *available = S().quotaAvailable;
        return true;
    }
    bool IsCloudEnabledForAccount() override { return S().cloudAccount; }
    bool IsCloudEnabledForApp() override { return S().cloudApp; }
    void SetCloudEnabledForApp(bool enabled) override { S().cloudApp = enabled; }

  private:
    // The match is exact, letter case included. The pointer leads into the file vector and holds
    // only until a file is added or deleted.
    static RemoteFile* Find(const char* name) {
        if (name == nullptr) return nullptr;
        for (RemoteFile& file : S().files) {
            if (file.name == name) return &file;
        }
        return nullptr;
    }
};

class FakeUGC final : public ISteamUGC {
  public:
    uint32_t GetSubscribedItems(PublishedFileId_t* ids, uint32_t max, bool) override {
        const uint32_t count = std::min(max, static_cast<uint32_t>(S().subscribed.size()));
        for (uint32_t i = 0; i < count; ++i)
            ids[i] = S().subscribed[i].id;
        return count;
    }
    SteamAPICall_t RequestUGCDetails(PublishedFileId_t id, uint32_t maxAgeSeconds) override {
        ++S().detailsRequests;
        S().lastMaxAge = maxAgeSeconds;
        // Uses up a call number but queues nothing, so a receiver registered for it stays in
        // RegisteredCount until the engine unregisters it.
        if (S().withholdDetails) return S().nextCall++;
        SteamUGCRequestUGCDetailsResult_t result = {};
        result.m_details.m_nPublishedFileId = id;
        // Stands for an id that is not subscribed; the request itself still completes, and the
        // failure is reported inside the record.
        result.m_details.m_eResult = k_EResultFail;
        if (const Item* item = FindItem(id)) result.m_details.m_eResult = static_cast<EResult>(item->result);
        return Complete(result);
    }
    bool GetItemInstallInfo(PublishedFileId_t id, uint64_t* size, char* folder, uint32_t folderSize,
                            uint32_t* timestamp) override {
        const Item* item = FindItem(id);
        if (item == nullptr || item->folder.empty() || folderSize == 0) return false;
        CopyText(folder, folderSize, item->folder);
        *size = 1;
        *timestamp = 1;
        return true;
    }
    UGCQueryHandle_t CreateQueryUserUGCRequest(AccountID_t account, EUserUGCList, EUGCMatchingUGCType,
                                               EUserUGCListSortOrder, AppId_t creator, AppId_t consumer,
                                               uint32_t page) override {
        const UGCQueryHandle_t handle = S().nextHandle++;
        // The later calls pass only the handle, so the page has to be remembered under it. The
        // query is recorded here, at creation, and so counts even if it is never sent.
        S().queryPages[handle] = page;
        S().queries.push_back({account, creator, consumer, page});
        return handle;
    }
    SteamAPICall_t SendQueryUGCRequest(UGCQueryHandle_t query) override {
        const auto found = S().queryPages.find(query);
        if (found == S().queryPages.end()) return 0;
        const uint32_t total = static_cast<uint32_t>(S().published.size());
        const uint32_t first = (found->second - 1) * PAGE_SIZE;
        SteamUGCQueryCompleted_t result = {};
        result.m_handle = query;
        result.m_eResult = k_EResultOK;
        // Pages count from 1. With 120 items, page 3 starts at 100 and returns 20, and page 4
        // starts at 150 and returns 0; the comparison comes first because total - first would wrap
        // round there.
        result.m_unNumResultsReturned = first < total ? std::min(PAGE_SIZE, total - first) : 0;
        result.m_unTotalMatchingResults = total;
        return Complete(result);
    }
    bool GetQueryUGCResult(UGCQueryHandle_t query, uint32_t index, SteamUGCDetails_t* details) override {
        const auto found = S().queryPages.find(query);
        // Without the index limit, index 50 of page 1 would return the first item of page 2.
        if (found == S().queryPages.end() || index >= PAGE_SIZE) return false;
        const size_t position = (found->second - 1) * PAGE_SIZE + index;
        if (position >= S().published.size()) return false;
        details->m_nPublishedFileId = S().published[position].id;
        details->m_eResult = k_EResultOK;
        CopyText(details->m_title, sizeof details->m_title, S().published[position].title);
        return true;
    }
    SteamAPICall_t CreateItem(AppId_t, EWorkshopFileType) override {
        const uint64_t id = S().nextItemId++;
        // The item is listed at once, before its result is delivered, so a query sent in between
        // already counts it.
        S().published.push_back({id, ""});
        CreateItemResult_t result = {};
        result.m_eResult = k_EResultOK;
        result.m_nPublishedFileId = id;
        return Complete(result);
    }
    UGCUpdateHandle_t StartItemUpdate(AppId_t, PublishedFileId_t id) override {
        const UGCUpdateHandle_t handle = S().nextHandle++;
        S().updates[handle] = {id, "", ""};
        return handle;
    }
    bool SetItemTitle(UGCUpdateHandle_t update, const char* title) override {
        const auto found = S().updates.find(update);
        if (found == S().updates.end()) return false;
        found->second.title = title;
        return true;
    }
    bool SetItemContent(UGCUpdateHandle_t update, const char* folder) override {
        const auto found = S().updates.find(update);
        if (found == S().updates.end()) return false;
        found->second.content = folder;
        return true;
    }
    SteamAPICall_t SubmitItemUpdate(UGCUpdateHandle_t update, const char* changeNote) override {
        const auto found = S().updates.find(update);
        if (found == S().updates.end()) return 0;
        FakeSteamSubmission submission = {};
        submission.id = found->second.id;
        CopyText(submission.title, sizeof submission.title, found->second.title);
        CopyText(submission.content, sizeof submission.content, found->second.content);
        CopyText(submission.note, sizeof submission.note, changeNote != nullptr ? changeNote : "");
        // The folder is read during this call, so files changed or removed before the result is
        // delivered do not alter the record.
        CopyText(submission.files, sizeof submission.files, ListFolder(found->second.content));
        S().submissions.push_back(submission);
        SubmitItemUpdateResult_t result = {};
        result.m_eResult = static_cast<EResult>(S().submitResult);
        result.m_nPublishedFileId = found->second.id;
        // The outcome is fixed now: SetSubmitOutcome affects submissions made after it, not one
        // already queued. A submission set to fail is still recorded above.
        return Complete(result, S().submitIoFailure);
    }

  private:
    static const Item* FindItem(uint64_t id) {
        for (const Item& item : S().subscribed) {
            if (item.id == id) return &item;
        }
        return nullptr;
    }
};

class FakeUserStats final : public ISteamUserStats {
  public:
    bool SetAchievement(const char* name) override {
        // Repeats are kept, so setting the same achievement twice makes AchievementCount return 2.
        S().achievements.emplace_back(name);
        return true;
    }
    bool StoreStats() override {
        ++S().stores;
        return true;
    }
    bool ResetAllStats(bool achievementsToo) override {
        ++S().resets;
        if (achievementsToo) S().achievements.clear();
        return true;
    }
};

// These objects hold no data of their own; they work on S(). Interface pointers the engine has
// fetched therefore stay valid across a Reset.
FakeUser g_user;
FakeRemoteStorage g_remoteStorage;
FakeUGC g_ugc;
FakeUserStats g_userStats;

bool Initialise() {
    ++S().inits;
    if (!S().initResult) return false;
    ++S().initCounter;
    return true;
}

// The control table.

void Reset() { S() = State(); }
void SetInitResult(bool ok) { S().initResult = ok; }
void SetSteamID(uint64_t id) { S().steamId = id; }
int InitCount() { return S().inits; }
int ShutdownCount() { return S().shutdowns; }
int RegisteredCount() { return static_cast<int>(S().registered.size()); }
void AddSubscribedItem(uint64_t id, const char* folder, int32_t result) {
    S().subscribed.push_back({id, folder != nullptr ? folder : "", result});
}
void WithholdDetails(bool withhold) { S().withholdDetails = withhold; }
int DetailsRequestCount() { return S().detailsRequests; }
uint32_t LastDetailsMaxAge() { return S().lastMaxAge; }
void PutRemoteFile(const char* name, const void* data, int32_t size, int64_t timestamp) {
    // Goes through FileWrite to replace or create the file, which also uses up one automatic
    // timestamp, then puts the requested time over it.
    g_remoteStorage.FileWrite(name, data, size);
    for (RemoteFile& file : S().files) {
        if (file.name == name) file.timestamp = timestamp;
    }
}
int32_t GetRemoteFile(const char* name, void* buffer, int32_t size) {
    for (const RemoteFile& file : S().files) {
        if (file.name != name) continue;
        std::memcpy(buffer, file.data.data(), std::min(file.data.size(), static_cast<size_t>(size)));
        // Returns the full size even when less was copied: a 100-byte file read into 10 bytes
        // returns 100, which lets a test notice the cut.
        return static_cast<int32_t>(file.data.size());
    }
    return -1;
}
void SetQuota(uint64_t total, uint64_t available) {
    S().quotaTotal = total;
    S().quotaAvailable = available;
}
void SetCloudEnabled(bool account, bool app) {
    S().cloudAccount = account;
    S().cloudApp = app;
}
bool CloudEnabledForApp() { return S().cloudApp; }
int AchievementCount() { return static_cast<int>(S().achievements.size()); }
const char* Achievement(int index) { return S().achievements.at(static_cast<size_t>(index)).c_str(); }
int StoreCount() { return S().stores; }
int ResetCount() { return S().resets; }
void AddPublishedItem(uint64_t id, const char* title) { S().published.push_back({id, title}); }
void SetSubmitOutcome(bool ioFailure, int32_t result) {
    S().submitIoFailure = ioFailure;
    S().submitResult = result;
}
int QueryCount() { return static_cast<int>(S().queries.size()); }
// An index out of range throws instead of returning null. The pointer leads into a vector, so the
// next recorded query or a Reset can invalidate it; the same holds for Submission.
const FakeSteamQuery* Query(int index) { return &S().queries.at(static_cast<size_t>(index)); }
int SubmissionCount() { return static_cast<int>(S().submissions.size()); }
const FakeSteamSubmission* Submission(int index) { return &S().submissions.at(static_cast<size_t>(index)); }

// Filled by position, so the order must follow the fields of FakeSteamControl. Swapping two
// entries of the same signature, such as InitCount and ShutdownCount, would still compile.
const FakeSteamControl CONTROL = {
    Reset,
    SetInitResult,
    SetSteamID,
    InitCount,
    ShutdownCount,
    RegisteredCount,
    AddSubscribedItem,
    WithholdDetails,
    DetailsRequestCount,
    LastDetailsMaxAge,
    PutRemoteFile,
    GetRemoteFile,
    SetQuota,
    SetCloudEnabled,
    CloudEnabledForApp,
    AchievementCount,
    Achievement,
    StoreCount,
    ResetCount,
    AddPublishedItem,
    SetSubmitOutcome,
    QueryCount,
    Query,
    SubmissionCount,
    Submission,
};

} // namespace

extern "C" {

const FakeSteamControl* FakeSteam_Control() { return &CONTROL; }

// Success is 0 here, the reverse of SteamAPI_Init, though both go through Initialise and count
// alike. The message is written on failure only.
int SteamAPI_InitFlat(char* errorMessage) {
    if (Initialise()) return 0;
    if (errorMessage != nullptr) std::strcpy(errorMessage, "no user logged in");
    return 1;
}

#ifndef FAKE_STEAM_WITHOUT_INIT
bool SteamAPI_Init() { return Initialise(); }
#endif

// Only counts the call. The user handle, the registered receivers and the queued results stay as
// they were until Reset.
void SteamAPI_Shutdown() { ++S().shutdowns; }

#ifndef FAKE_STEAM_WITHOUT_RUN_CALLBACKS
void SteamAPI_RunCallbacks() {
    std::vector<Pending> batch;
    // Receivers may make new calls, which append to S().pending. Emptying it first keeps this
    // loop's vector untouched and leaves those results for the next run.
    batch.swap(S().pending);
    for (Pending& pending : batch) {
        const auto found = S().registered.find(pending.call);
        // A result without a receiver is dropped, not kept, so the engine must register before the
        // first run after its call.
        if (found == S().registered.end()) continue;
        CCallbackBase* callback = found->second;
        // Removed before Run, so the receiver can register for another call from inside it and is
        // no longer counted for this one.
        S().registered.erase(found);
        // Run would read the bytes as the receiver's own record type, so a differing id or size
        // drops the result. The registration is already gone by then.
        if (callback->m_iCallback != pending.callbackId ||
            callback->GetCallbackSizeBytes() != static_cast<int>(pending.record.size())) {
            continue;
        }
        callback->Run(pending.record.data(), pending.ioFailure, pending.call);
    }
}
#endif

void SteamAPI_RegisterCallResult(CCallbackBase* callback, SteamAPICall_t call) { S().registered[call] = callback; }

void SteamAPI_UnregisterCallResult(CCallbackBase* callback, SteamAPICall_t call) {
    const auto found = S().registered.find(call);
    // The owner is compared too, so a receiver cannot remove another that has since registered for
    // the same call.
    if (found != S().registered.end() && found->second == callback) S().registered.erase(found);
}

void* SteamInternal_ContextInit(void* contextInitData) {
    auto* data = static_cast<CSteamContextInitData*>(contextInitData);
    if (data->m_nCounter != S().initCounter) {
        // Stored before the init function runs, so if that function comes back here with the same
        // data it gets the context instead of starting over.
        data->m_nCounter = S().initCounter;
        data->m_pfnInit(data->m_pContext);
    }
    return data->m_pContext;
}

void* SteamInternal_FindOrCreateUserInterface(HSteamUser user, const char* version) {
    if (user != USER_HANDLE || version == nullptr) return nullptr;
    // The cast to the interface comes before the conversion to void*, because the caller turns the
    // pointer straight back into that interface type. An unknown version string gives null.
    if (std::strcmp(version, STEAMUSER_INTERFACE_VERSION) == 0) return static_cast<ISteamUser*>(&g_user);
    if (std::strcmp(version, STEAMREMOTESTORAGE_INTERFACE_VERSION) == 0)
        return static_cast<ISteamRemoteStorage*>(&g_remoteStorage);
    if (std::strcmp(version, STEAMUGC_INTERFACE_VERSION) == 0) return static_cast<ISteamUGC*>(&g_ugc);
    if (std::strcmp(version, STEAMUSERSTATS_INTERFACE_VERSION) == 0) return static_cast<ISteamUserStats*>(&g_userStats);
    return nullptr;
}

HSteamUser SteamAPI_GetHSteamUser() { return S().initCounter > 0 ? USER_HANDLE : 0; }

} // namespace extern "C"
