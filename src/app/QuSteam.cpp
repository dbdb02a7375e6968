/*
 * Loads the Steam library at run time, looks up its entry points by name and serves Workshop
 * downloads, mod publishing, cloud saves and achievements through them. Construction does the
 * loading and connecting; later calls mostly return early while there is no connection. Workshop
 * work is asynchronous: a request is bound to a handler through a call result, Update() lets the
 * library deliver the answers, and the handler starts the next step. Cloud saves run to completion
 * inside the call and report trouble through an SDL event. The forwarders and the interface cache
 * are process-wide and follow the last instance that loaded a usable library.
 */
#include "app/QuSteam.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/QuPlatform.h"
#include "app/Quorin.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuTicks.h"
#include "core/QuUtil.h"

namespace {

// Option section with one key per Workshop item, named by ItemText() and holding "1" or "0".
constexpr const char* WORKSHOP_SECTION = "Workshop Enabled";
// The library's file names, tried in order when no name is given.
constexpr const char* DEFAULT_LIBRARIES[] = {"steam_api64", "@executable_path/libsteam_api.dylib", "libsteam_api.so"};
// The longest cloud file name: its ".meta" companion must still fit in a folder entry.
constexpr int32_t MAX_CLOUD_NAME_LENGTH = NAME_MAX - 5;

// The entry points of the library the forwarders serve (the instance constructed last that
// loaded one); null when none is loaded.
const void* g_pEntryOwner = nullptr;
// Copies of the owner's entry points. The extern "C" forwarders below are plain functions without
// an instance to ask, so they read these, and each one tolerates null.
PFN_SteamAPI_RegisterCallResult g_pfnRegisterCallResult = nullptr;
PFN_SteamAPI_UnregisterCallResult g_pfnUnregisterCallResult = nullptr;
PFN_SteamAPI_GetHSteamUser g_pfnGetHSteamUser = nullptr;
PFN_SteamInternal_ContextInit g_pfnContextInit = nullptr;
PFN_SteamInternal_FindOrCreateUserInterface g_pfnFindOrCreateUserInterface = nullptr;

// The interface accessors' cache, refreshed by the library whenever it was initialised anew.
struct CSteamInterfaces {
    // All four are null until FillInterfaces() has run, and a single one stays null when the
    // library does not know the requested interface version.
    ISteamUser* user;
    ISteamRemoteStorage* remoteStorage;
    ISteamUGC* ugc;
    ISteamUserStats* userStats;
};

// Handed to the library as a callback through g_context. It calls back through the forwarders, so
// the g_pfn pointers must be set before anything asks for an interface.
void FillInterfaces(void* context) {
    auto* interfaces = static_cast<CSteamInterfaces*>(context);
    const HSteamUser user = SteamAPI_GetHSteamUser();
    interfaces->user =
        static_cast<ISteamUser*>(SteamInternal_FindOrCreateUserInterface(user, STEAMUSER_INTERFACE_VERSION));
    interfaces->remoteStorage = static_cast<ISteamRemoteStorage*>(
        SteamInternal_FindOrCreateUserInterface(user, STEAMREMOTESTORAGE_INTERFACE_VERSION));
    interfaces->ugc =
        static_cast<ISteamUGC*>(SteamInternal_FindOrCreateUserInterface(user, STEAMUGC_INTERFACE_VERSION));
    interfaces->userStats =
        static_cast<ISteamUserStats*>(SteamInternal_FindOrCreateUserInterface(user, STEAMUSERSTATS_INTERFACE_VERSION));
}

CSteamInterfaces g_interfaces = {};
// The zero is the counter that lets the library tell whether the cache is current. It has to be
// reset together with the cache whenever a library is loaded or dropped.
CSteamContextInitData g_context = {FillInterfaces, 0, &g_interfaces};

// Null when no library is loaded, because the forwarder then returns null. The accessors below
// test for that before they read a member.
const CSteamInterfaces* Interfaces() {
    return static_cast<const CSteamInterfaces*>(SteamInternal_ContextInit(&g_context));
}
ISteamUser* SteamUser() { return Interfaces() != nullptr ? Interfaces()->user : nullptr; }
ISteamRemoteStorage* SteamRemoteStorage() { return Interfaces() != nullptr ? Interfaces()->remoteStorage : nullptr; }
ISteamUGC* SteamUGC() { return Interfaces() != nullptr ? Interfaces()->ugc : nullptr; }
ISteamUserStats* SteamUserStats() { return Interfaces() != nullptr ? Interfaces()->userStats : nullptr; }

// The text form of a Workshop item id used in file names and option keys.
std::string ItemText(unsigned long long id) {
    // Keeps the low 32 bits and prints them as a signed number: 5 gives "5", 3000000000 gives
    // "-1294967296". File names, option keys and the comparison in RefreshEnabledList() all depend
    // on this same form.
    return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(id & 0xFFFFFFFFu)));
}

bool EndsWith(const char* text, const char* suffix) {
    const size_t length = std::strlen(text);
    const size_t suffixLength = std::strlen(suffix);
    // The length test comes first, so the subtraction cannot wrap when the text is shorter than
    // the suffix.
    return length >= suffixLength && std::memcmp(text + length - suffixLength, suffix, suffixLength) == 0;
}

// Turns a path relative to the user folder into a real one. An unresolved name gives an empty
// string, which the file functions here then report as a failure to open or rename.
std::string ResolvedHome(const std::string& relative) {
    const char* path = dimmResolveFileName(("home:/" + relative).c_str());
    return path != nullptr ? std::string(path) : std::string();
}

// Writes the bytes to a temporary file beside path and renames it over path, so a failed
// write never leaves a half-written file under the real name. False on any failure.
bool WriteWholeFile(const std::string& path, const void* data, size_t size) {
    // The temporary file sits in the same folder as the target, which keeps the rename within one
    // file system.
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    // The call stands before "&& written" so that flushing and closing happen even after an
    // earlier step failed. Buffered data may reach the disk only here, so a full disk can show up
    // as late as the close.
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    // Reached when writing or renaming failed; whatever stood under the real name is still there
    // untouched.
    std::remove(temporary.c_str());
    return false;
}

// Stores the time as decimal text without a line end. A 64-bit value has at most 20 digits, so the
// 32-character buffer holds it with its terminator.
bool WriteTimestamp(const std::string& path, unsigned long long timestamp) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%llu", timestamp);
    return WriteWholeFile(path, text, static_cast<size_t>(length));
}

// TOO_LARGE is kept apart from UNREADABLE so that CloudWrite() can show the player a different
// message for each.
enum class CReadResult { OK, UNREADABLE, TOO_LARGE };

// The whole local file. A file above maxSize bytes is not read at all (TOO_LARGE); one that
// cannot be opened, allocated or read to its end is UNREADABLE.
CReadResult ReadWholeFile(const std::string& path, int64_t maxSize, std::vector<unsigned char>& bytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return CReadResult::UNREADABLE;
    struct stat info;
    CReadResult result = CReadResult::OK;
    // The open file is examined rather than the path, so type and size belong to the very file
    // that is read. A directory can be opened for reading on Linux, hence the test for a regular
    // file.
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        result = CReadResult::UNREADABLE;
    } else if (info.st_size > maxSize) {
        result = CReadResult::TOO_LARGE;
    } else {
        // Running out of memory is caught here so that the file is still closed below and the
        // caller gets a result instead of an exception.
        try {
            bytes.resize(static_cast<size_t>(info.st_size));
            if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
                result = CReadResult::UNREADABLE;
        } catch (const std::bad_alloc&) {
            result = CReadResult::UNREADABLE;
        }
    }
    std::fclose(file);
    return result;
}

struct CEnabledKeys {
    std::vector<std::string> keys;
};

// Ignores the value on purpose: keys holding "0" are gathered too, so an item that is subscribed
// to again can be switched back to "1".
void CollectKey(const char* key, const char* /*value*/, void* context) {
    static_cast<CEnabledKeys*>(context)->keys.emplace_back(key);
}

} // namespace

// ---------------------------------------------------------------------------------------
// The forwarders the call results and accessors go through

extern "C" void SteamAPI_RegisterCallResult(CCallbackBase* callback, SteamAPICall_t call) {
    if (g_pfnRegisterCallResult != nullptr) g_pfnRegisterCallResult(callback, call);
}

extern "C" void SteamAPI_UnregisterCallResult(CCallbackBase* callback, SteamAPICall_t call) {
    if (g_pfnUnregisterCallResult != nullptr) g_pfnUnregisterCallResult(callback, call);
}

extern "C" HSteamUser SteamAPI_GetHSteamUser() { return g_pfnGetHSteamUser != nullptr ? g_pfnGetHSteamUser() : 0; }

extern "C" void* SteamInternal_ContextInit(void* contextInitData) {
    return g_pfnContextInit != nullptr ? g_pfnContextInit(contextInitData) : nullptr;
}

extern "C" void* SteamInternal_FindOrCreateUserInterface(HSteamUser user, const char* version) {
    return g_pfnFindOrCreateUserInterface != nullptr ? g_pfnFindOrCreateUserInterface(user, version) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Loading and connecting

CSteam::CSteam() {
    // A name given in the environment replaces the default list altogether; when that library
    // cannot be loaded, no default is tried.
    const char* chosen = std::getenv("QU_STEAM_LIBRARY");
    if (chosen != nullptr && chosen[0] != '\0') {
        Connect(&chosen, 1);
    } else {
        Connect(DEFAULT_LIBRARIES, static_cast<int>(sizeof DEFAULT_LIBRARIES / sizeof DEFAULT_LIBRARIES[0]));
    }
}

// Tries just the given library. Null becomes an empty list, so nothing is loaded and the object
// stays unconnected.
CSteam::CSteam(const char* library) { Connect(&library, library != nullptr ? 1 : 0); }

void CSteam::Connect(const char* const* names, int count) {
    // Stops at the first name that loads. A library that loads but lacks entry points is not
    // followed by a try at the next name.
    for (int i = 0; i < count && m_hLibrary == nullptr; ++i)
        m_hLibrary = SDL_LoadObject(names[i]);
    if (m_hLibrary == nullptr) {
        SDL_Log("Steam not found");
        return;
    }

    CEntryPoints& entry = m_entryPoints;
    // A missing symbol comes back as null and is not an error yet; the test after the lookups
    // judges them together.
    entry.InitFlat = reinterpret_cast<PFN_SteamAPI_InitFlat>(SDL_LoadFunction(m_hLibrary, "SteamAPI_InitFlat"));
    entry.Init = reinterpret_cast<PFN_SteamAPI_Init>(SDL_LoadFunction(m_hLibrary, "SteamAPI_Init"));
    entry.Shutdown = reinterpret_cast<PFN_SteamAPI_Shutdown>(SDL_LoadFunction(m_hLibrary, "SteamAPI_Shutdown"));
    entry.RunCallbacks =
        reinterpret_cast<PFN_SteamAPI_RunCallbacks>(SDL_LoadFunction(m_hLibrary, "SteamAPI_RunCallbacks"));
    entry.RegisterCallResult =
        reinterpret_cast<PFN_SteamAPI_RegisterCallResult>(SDL_LoadFunction(m_hLibrary, "SteamAPI_RegisterCallResult"));
    entry.UnregisterCallResult = reinterpret_cast<PFN_SteamAPI_UnregisterCallResult>(
        SDL_LoadFunction(m_hLibrary, "SteamAPI_UnregisterCallResult"));
    entry.ContextInit =
        reinterpret_cast<PFN_SteamInternal_ContextInit>(SDL_LoadFunction(m_hLibrary, "SteamInternal_ContextInit"));
    entry.FindOrCreateUserInterface = reinterpret_cast<PFN_SteamInternal_FindOrCreateUserInterface>(
        SDL_LoadFunction(m_hLibrary, "SteamInternal_FindOrCreateUserInterface"));
    entry.GetHSteamUser =
        reinterpret_cast<PFN_SteamAPI_GetHSteamUser>(SDL_LoadFunction(m_hLibrary, "SteamAPI_GetHSteamUser"));
    // Either form of initialisation will do, since libraries differ in which one they export.
    // Everything else is required, which is why later code calls these pointers without testing
    // them.
    if ((entry.Init == nullptr && entry.InitFlat == nullptr) || entry.Shutdown == nullptr ||
        entry.RunCallbacks == nullptr || entry.RegisterCallResult == nullptr || entry.UnregisterCallResult == nullptr ||
        entry.ContextInit == nullptr || entry.FindOrCreateUserInterface == nullptr || entry.GetHSteamUser == nullptr) {
        SDL_Log("Steam library not compatible");
        // Clearing the handle after unloading makes the destructor stop before it would unload a
        // second time, and the emptied table leaves no pointers into the unloaded code.
        SDL_UnloadObject(m_hLibrary);
        m_hLibrary = nullptr;
        m_entryPoints = {};
        return;
    }

    // The forwarders must point at this library before SteamUser() and the other accessors are
    // used below.
    g_pEntryOwner = this;
    g_pfnRegisterCallResult = entry.RegisterCallResult;
    g_pfnUnregisterCallResult = entry.UnregisterCallResult;
    g_pfnGetHSteamUser = entry.GetHSteamUser;
    g_pfnContextInit = entry.ContextInit;
    g_pfnFindOrCreateUserInterface = entry.FindOrCreateUserInterface;
    // A library loaded anew counts its initialisations from the start again.
    g_context.m_nCounter = 0;
    g_interfaces = {};

    // The two forms report success in opposite ways: Init returns true, InitFlat returns 0.
    if (entry.Init != nullptr) {
        m_bConnected = entry.Init() ? 1 : 0;
    } else {
        m_bConnected = entry.InitFlat(nullptr) == 0 ? 1 : 0;
    }
    // The library stays loaded without a connection, for instance when the Steam client is not
    // running; the destructor unloads it.
    if (!m_bConnected) return;

    ISteamUser* user = SteamUser();
    m_steamID = user != nullptr ? user->GetSteamID() : 0;
    m_pRemoteStorage = SteamRemoteStorage();
    m_pUGC = SteamUGC();
    // Fixed once, from the working directory at this moment, so renaming, uploading and cleaning
    // up keep using the same folder even if the working directory changes later.
    m_sStagingDir = StagingDirectory();
    m_pUserStats = SteamUserStats();
    // A library that connects but hands out no interfaces cannot serve anything.
    if (m_pRemoteStorage == nullptr || m_pUGC == nullptr || m_pUserStats == nullptr) {
        SDL_Log("Steam library not compatible");
        // Shut down here and marked as unconnected, so the destructor does not shut the library
        // down again.
        m_entryPoints.Shutdown();
        m_bConnected = 0;
    }
}

CSteam::~CSteam() {
    // The pending calls are abandoned while the library can still hear about it.
    m_createItemResult.Cancel();
    m_queryResult.Cancel();
    m_submitResult.Cancel();
    m_detailsResult.Cancel();
    // Shutdown needs the library's code, so it has to come before the unloading at the end.
    if (m_bConnected) m_entryPoints.Shutdown();
    if (m_hLibrary == nullptr) return;
    // Another instance may have taken over the forwarders since. Its pointers must survive the end
    // of this one, so they are cleared only by their owner.
    if (g_pEntryOwner == this) {
        g_pEntryOwner = nullptr;
        g_pfnRegisterCallResult = nullptr;
        g_pfnUnregisterCallResult = nullptr;
        g_pfnGetHSteamUser = nullptr;
        g_pfnContextInit = nullptr;
        g_pfnFindOrCreateUserInterface = nullptr;
        g_context.m_nCounter = 0;
        g_interfaces = {};
    }
    SDL_UnloadObject(m_hLibrary);
}

// The clock can be replaced through m_pfnGetTicks; the details timeout is measured with whichever
// clock is in use.
uint32_t CSteam::Now() { return m_pfnGetTicks != nullptr ? m_pfnGetTicks() : SDL_GetTicks(); }

// Has to be called regularly: the handlers of pending calls run from RunCallbacks(), so without it
// neither the Workshop loading nor a publication moves on.
void CSteam::Update() {
    if (!m_bConnected) return;
    m_entryPoints.RunCallbacks();
    // A details request that never answers would hold the start-up forever: skip the item
    // as if its details had failed.
    if (m_nDetailsReceived < m_nSubscribedItems && quTicksElapsed(Now(), m_nDetailsRequested) >= DETAILS_TIMEOUT_MS) {
        SDL_Log("Workshop item %s: no details after %u ms, skipped",
                ItemText(m_subscribedItems[m_nDetailsReceived]).c_str(), DETAILS_TIMEOUT_MS);
        // Cancelled before the count moves on, since a late answer would otherwise advance it a
        // second time and skip the item after this one.
        m_detailsResult.Cancel();
        ++m_nDetailsReceived;
        if (m_nDetailsReceived < m_nSubscribedItems) RequestDetails(m_nDetailsReceived);
    }
}

void CSteam::SetLogger(void (*logger)(const char* format, ...)) { m_pLogger = logger; }

// ---------------------------------------------------------------------------------------
// Workshop subscriptions

void CSteam::RefreshEnabledList(const unsigned long long* ids, int count) {
    // The keys are gathered first: writing while the option table is being walked could
    // add keys under the walk.
    CEnabledKeys enabled;
    // Works on keys that exist already and adds none for new subscriptions; those get their key in
    // OnRequestUGCDetailsCompleted() once the package is in place.
    KVGetPrivateProfileSection(WORKSHOP_SECTION, CollectKey, &enabled);
    for (const std::string& key : enabled.keys) {
        const int32_t n = static_cast<int32_t>(std::strtol(key.c_str(), nullptr, 10));
        // Keys hold the text form of an id (its low 32 bits), so ids are compared in that
        // form: a full 64-bit id would never equal it once it is 2^31 or more.
        bool subscribed = false;
        for (int i = 0; i < count && !subscribed; ++i)
            subscribed = static_cast<int32_t>(static_cast<uint32_t>(ids[i] & 0xFFFFFFFFu)) == n;
        KVWritePrivateProfileString(WORKSHOP_SECTION, std::to_string(n).c_str(), subscribed ? "1" : "0");
    }
}

void CSteam::CheckSubscriptions() {
    if (m_pUGC == nullptr) return;
    PublishedFileId_t ids[MAX_SUBSCRIBED_ITEMS] = {};
    const uint32_t count = m_pUGC->GetSubscribedItems(ids, MAX_SUBSCRIBED_ITEMS, false);
    unsigned long long list[MAX_SUBSCRIBED_ITEMS] = {};
    // The count is limited to the array size, so the copy loop stays within both arrays whatever
    // the library returns.
    const int listed = static_cast<int>(count < MAX_SUBSCRIBED_ITEMS ? count : MAX_SUBSCRIBED_ITEMS);
    for (int i = 0; i < listed; ++i)
        list[i] = ids[i];
    RefreshEnabledList(list, listed);
}

void CSteam::UpdateEnabledMods(unsigned long long* ids, int count) {
    // A null list or a negative count is treated as an empty list, which sets every existing key
    // to "0".
    if (ids == nullptr || count < 0) count = 0;
    RefreshEnabledList(ids, count);
}

void CSteam::UGCLoad() {
    if (!m_bConnected) return;
    CheckSubscriptions();
    // Fetched again into the member array, because CheckSubscriptions() keeps its list to itself.
    // This one has to outlive the call: the handler and the timeout index it later.
    const uint32_t count = m_pUGC->GetSubscribedItems(m_subscribedItems, MAX_SUBSCRIBED_ITEMS, false);
    m_nSubscribedItems = static_cast<int32_t>(count < MAX_SUBSCRIBED_ITEMS ? count : MAX_SUBSCRIBED_ITEMS);
    // Counts finished items and is also the index of the one being waited for. With 3 items it
    // runs 0, 1, 2 and loading is done at 3.
    m_nDetailsReceived = 0;
    if (m_nSubscribedItems == 0) return;
    RequestDetails(0);
}

void CSteam::RequestDetails(int index) {
    // The timeout starts afresh for each item, so a long list is not cut off as long as single
    // answers arrive in time.
    m_nDetailsRequested = Now();
    m_detailsResult.Set(m_pUGC->RequestUGCDetails(m_subscribedItems[index], 60), this,
                        &CSteam::OnRequestUGCDetailsCompleted);
}

bool CSteam::GetRequestUGCDetailsStatus() const {
    // Without a connection no answer will ever come, so this counts as finished and a caller that
    // waits for it can go on. An empty subscription list is finished at once too.
    if (!m_bConnected) return true;
    return m_nDetailsReceived >= m_nSubscribedItems;
}

void CSteam::OnRequestUGCDetailsCompleted(SteamUGCRequestUGCDetailsResult_t* result, bool ioFailure) {
    SDL_Log("OnRequestUGCDetailsCompleted");
    if (!ioFailure && result != nullptr && result->m_details.m_eResult == k_EResultOK) {
        const PublishedFileId_t id = result->m_details.m_nPublishedFileId;
        const std::string text = ItemText(id);
        uint64_t size = 0;
        uint32_t timestamp = 0;
        // Room for any path: the install folder is never cut short.
        std::vector<char> folder(PATH_MAX + 1, '\0');
        // Details can be known for an item whose files are not on this machine; such an item is
        // logged and passed over.
        if (!m_pUGC->GetItemInstallInfo(id, &size, folder.data(), static_cast<uint32_t>(folder.size()), &timestamp)) {
            SDL_Log("Workshop item %s is not installed", text.c_str());
        } else {
            folder.back() = '\0';
            // The item's folder holds what was published: the staged package named by the id.
            const std::string source = std::string(folder.data()) + "/" + text + ".mod";
            const std::string target = "workshop/" + text + ".mod";
            // Copied under a temporary name and then renamed, so an interrupted copy never stands
            // under the name of a finished package.
            const std::string partial = target + ".tmp";
            CPlatform::MakeDir("workshop");
            if (CUtil::CopyFile(source.c_str(), partial.c_str()) && std::rename(partial.c_str(), target.c_str()) == 0) {
                // Switched on only after the package is in place. This also creates the key for an
                // item seen for the first time.
                KVWritePrivateProfileString(WORKSHOP_SECTION, text.c_str(), "1");
            } else {
                std::remove(partial.c_str());
                SDL_Log("Workshop item %s could not be copied from %s", text.c_str(), source.c_str());
            }
        }
    }
    // Counts failures as well as successes; otherwise one bad item would be waited for and the
    // rest never requested.
    ++m_nDetailsReceived;
    if (m_nDetailsReceived < m_nSubscribedItems) RequestDetails(m_nDetailsReceived);
}

// ---------------------------------------------------------------------------------------
// Publishing

CString CSteam::StagingDirectory() { return CPlatform::GetDataDirectory() + "/mod_staging"; }

void CSteam::UGCPublish(const char* name) {
    if (!m_bConnected) {
        LogPublishing("ERROR: A connection to steam is required to upload to the workshop.");
        return;
    }
    if (name == nullptr) return;
    LogPublishing("Uploading your mod: %s.", name);
    // Kept for the later handlers, which compare it with the titles found, use it as the title of
    // a new item and find the staged package by it.
    m_sModName = name;
    m_nQueryPage = 1;
    // The query takes the 32-bit account number, which is the low half of the 64-bit Steam id.
    const UGCQueryHandle_t query = m_pUGC->CreateQueryUserUGCRequest(
        static_cast<AccountID_t>(m_steamID & 0xFFFFFFFFu), k_EUserUGCList_Published, k_EUGCMatchingUGCType_Items,
        k_EUserUGCListSortOrder_CreationOrderDesc, APP_ID, APP_ID, static_cast<uint32_t>(m_nQueryPage));
    m_queryResult.Set(m_pUGC->SendQueryUGCRequest(query), this, &CSteam::OnPublishedQueryCompleted);
}

void CSteam::OnPublishedQueryCompleted(SteamUGCQueryCompleted_t* result, bool ioFailure) {
    // A failed query says nothing about the user's items: creating a new one could
    // duplicate the mod, so the upload stops.
    if (ioFailure || result == nullptr || result->m_eResult != k_EResultOK) {
        LogPublishing("Mod upload failed.");
        return;
    }
    for (uint32_t i = 0; i < result->m_unNumResultsReturned; ++i) {
        SteamUGCDetails_t details = {};
        if (!m_pUGC->GetQueryUGCResult(result->m_handle, i, &details)) continue;
        // Guarantees an end within the array before strcmp() reads it.
        details.m_title[STEAM_TITLE_SIZE - 1] = '\0';
        if (std::strcmp(details.m_title, m_sModName) != 0) continue;
        LogPublishing("You already have a mod on Workshop with this name. Updating your mod with new files.");
        // The package must carry its id as name before the folder is submitted, because a
        // subscriber's copy is looked up as <id>.mod in the install folder.
        UpdateModNameFileId(details.m_nPublishedFileId);
        const UGCUpdateHandle_t update = m_pUGC->StartItemUpdate(APP_ID, details.m_nPublishedFileId);
        m_pUGC->SetItemContent(update, m_sStagingDir);
        m_submitResult.Set(m_pUGC->SubmitItemUpdate(update, "Content update."), this,
                           &CSteam::OnSubmitItemUpdateComplete);
        // Remembered for OnSubmitItemUpdateComplete(), which needs it to find the staged file it
        // deletes.
        m_nPublishedFileId = details.m_nPublishedFileId;
        return;
    }
    // The total is taken from the first page only and then counted down. With 120 items in pages
    // of 50, 70 remain after page 1, 20 after page 2 and 0 after page 3; only then is a new item
    // created.
    if (m_nQueryPage == 1) m_nRemainingResults = static_cast<int32_t>(result->m_unTotalMatchingResults);
    m_nRemainingResults -= static_cast<int32_t>(result->m_unNumResultsReturned);
    // An empty page means the list has ended, whatever the total said.
    if (m_nRemainingResults <= 0 || result->m_unNumResultsReturned == 0) {
        m_createItemResult.Set(m_pUGC->CreateItem(APP_ID, k_EWorkshopFileTypeCommunity), this,
                               &CSteam::OnCreateItemCompleted);
        return;
    }
    ++m_nQueryPage;
    const UGCQueryHandle_t query = m_pUGC->CreateQueryUserUGCRequest(
        static_cast<AccountID_t>(m_steamID & 0xFFFFFFFFu), k_EUserUGCList_Published, k_EUGCMatchingUGCType_Items,
        k_EUserUGCListSortOrder_CreationOrderDesc, APP_ID, APP_ID, static_cast<uint32_t>(m_nQueryPage));
    m_queryResult.Set(m_pUGC->SendQueryUGCRequest(query), this, &CSteam::OnPublishedQueryCompleted);
}

void CSteam::OnCreateItemCompleted(CreateItemResult_t* result, bool ioFailure) {
    // Without a new item there is no id to stage under and nothing to submit.
    if (ioFailure || result == nullptr || result->m_eResult != k_EResultOK) {
        LogPublishing("Mod upload failed.");
        return;
    }
    const PublishedFileId_t id = result->m_nPublishedFileId;
    UpdateModNameFileId(id);
    const UGCUpdateHandle_t update = m_pUGC->StartItemUpdate(APP_ID, id);
    // Only a new item gets a title. An update was found by its title and already has the right
    // one.
    m_pUGC->SetItemTitle(update, m_sModName);
    m_pUGC->SetItemContent(update, m_sStagingDir);
    m_submitResult.Set(m_pUGC->SubmitItemUpdate(update, ""), this, &CSteam::OnSubmitItemUpdateComplete);
    m_nPublishedFileId = id;
}

void CSteam::OnSubmitItemUpdateComplete(SubmitItemUpdateResult_t* result, bool ioFailure) {
    // Only a submission the library accepted is an upload.
    if (ioFailure || result == nullptr || result->m_eResult != k_EResultOK) {
        LogPublishing("Mod upload failed.");
    } else {
        LogPublishing("Your mod has been uploaded. Thank-you for contributing to the Korvanhold Quazel modding "
                      "community!");
    }
    // Runs after a failure as well, so the staged package is gone either way and must be staged
    // again for another attempt. The cast to int keeps the low 32 bits, from which ItemText()
    // makes the same name as before.
    CleanStagingDir(static_cast<int>(static_cast<uint32_t>(m_nPublishedFileId & 0xFFFFFFFFu)));
}

void CSteam::UpdateModNameFileId(unsigned long long id) {
    const std::string folder(m_sStagingDir);
    const std::string from = folder + "/" + static_cast<const char*>(m_sModName) + ".mod";
    const std::string to = folder + "/" + ItemText(id) + ".mod";
    // A failed rename is only logged; the submission goes on with the folder as it is.
    if (std::rename(from.c_str(), to.c_str()) != 0) SDL_Log("Could not rename %s to %s", from.c_str(), to.c_str());
}

void CSteam::CleanStagingDir(int id) {
    const std::string folder(m_sStagingDir);
    std::remove((folder + "/" + ItemText(static_cast<uint32_t>(id)) + ".mod").c_str());
    // Removes the folder only when it is empty, so other files staged there are kept.
    CPlatform::RemDir(folder.c_str());
}

// ---------------------------------------------------------------------------------------
// Cloud saves

bool CSteam::IsValidCloudFileName(const char* name) {
    if (name == nullptr || !EndsWith(name, ".cloud")) return false;
    const size_t length = std::strlen(name);
    // A leading dot would make a hidden file. The length limit applies to the whole name,
    // extension included.
    if (length > static_cast<size_t>(MAX_CLOUD_NAME_LENGTH) || name[0] == '.') return false;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Both kinds of slash are refused, so the name cannot reach into another folder; control
        // characters are refused with them.
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    }
    // The suffix test above guarantees at least six characters, so this subtraction cannot wrap.
    const std::string base(name, length - std::strlen(".cloud"));
    // Splits at the first underscore, so "a_b_c.cloud" gives "a" and "b_c". CloudWrite() splits
    // the same way and uses the two parts as folder names.
    const size_t underscore = base.find('_');
    if (underscore == std::string::npos) return false;
    const std::string kind = base.substr(0, underscore);
    const std::string save = base.substr(underscore + 1);
    for (const std::string& part : {kind, save}) {
        // As folder names, "." and ".." would lead out of the intended place: "a_...cloud" passes
        // the earlier tests but leaves ".." as its second part.
        if (part.empty() || part == "." || part == "..") return false;
    }
    return true;
}

void CSteam::CloudWrite(const char* name) {
    if (!m_bConnected || name == nullptr) return;
    uint64_t total = 0;
    uint64_t available = 0;
    m_pRemoteStorage->GetQuota(&total, &available);
    SDL_Log("Steam Cloud Quota: %llu / %llu bytes", static_cast<unsigned long long>(total - available),
            static_cast<unsigned long long>(total));

    const std::string file = std::string(name) + ".cloud";
    std::vector<unsigned char> bytes;
    // The size is known before the bytes are read, so an oversized save is never loaded.
    const CReadResult read = ReadWholeFile(ResolvedHome("cloudsave/" + file), MAX_CLOUD_SAVE_SIZE, bytes);
    if (read != CReadResult::OK) {
        ShowErrorDialog(read == CReadResult::TOO_LARGE ? MESSAGE_SAVE_TOO_LARGE : MESSAGE_LOCAL_SAVE_UNREADABLE);
        return;
    }
    // The quota reports the free space, and a save that fills it exactly is still allowed.
    if (bytes.size() > available) {
        ShowErrorDialog(MESSAGE_QUOTA_EXCEEDED);
        return;
    }
    if (!m_pRemoteStorage->FileWrite(file.c_str(), bytes.data(), static_cast<int32_t>(bytes.size()))) return;

    // Asked for after the upload, so the recorded time is the one Steam gave this version of the
    // file.
    const auto timestamp = static_cast<unsigned long long>(m_pRemoteStorage->GetFileTimestamp(file.c_str()));
    if (!WriteTimestamp(ResolvedHome("cloudsave/" + file + ".meta"), timestamp)) {
        ShowErrorDialog(MESSAGE_TIMESTAMP_NOT_WRITTEN);
        return;
    }
    const std::string save(name);
    const size_t underscore = save.find('_');
    const std::string kind = save.substr(0, underscore);
    // Without an underscore, npos + 1 would wrap to 0 and yield the whole name again, hence the
    // separate case.
    const std::string saveName = underscore == std::string::npos ? std::string() : save.substr(underscore + 1);
    // The time is stored twice: "a_b" gives cloudsave/a_b.cloud.meta and a/b/a_b.cloud.meta, the
    // second one beside the save itself.
    if (!WriteTimestamp(ResolvedHome(kind + "/" + saveName + "/" + file + ".meta"), timestamp))
        ShowErrorDialog(MESSAGE_TIMESTAMP_NOT_WRITTEN);
}

void CSteam::CloudLoad() {
    if (!m_bConnected) {
        m_nCloudLoadStatus = -1;
        return;
    }
    // Stays 0 when single files are refused or cannot be downloaded; only a failed local write
    // turns it into -1.
    m_nCloudLoadStatus = 0;
    // A player who never saved to the cloud on this machine has no such folder yet.
    CPlatform::MakeDir(ResolvedHome("cloudsave").c_str());
    const int32_t count = m_pRemoteStorage->GetFileCount();
    for (int32_t i = 0; i < count; ++i) {
        int32_t size = 0;
        const char* remote = m_pRemoteStorage->GetFileNameAndSize(i, &size);
        if (remote == nullptr) continue;
        const std::string name(remote);
        SDL_Log("%s: %d bytes", name.c_str(), size);
        if (!EndsWith(name.c_str(), ".cloud")) continue;
        // The name becomes a path under the user folder: anything but one plain file name
        // of the expected form could land elsewhere.
        if (!IsValidCloudFileName(name.c_str())) {
            SDL_Log("Refusing cloud file with an unexpected name: %s", name.c_str());
            continue;
        }
        // Checked before the buffer is allocated, since a negative size would become a huge one in
        // the conversion.
        if (size < 0 || size > MAX_CLOUD_SAVE_SIZE) {
            SDL_Log("Refusing cloud file %s of %d bytes", name.c_str(), size);
            continue;
        }
        std::vector<unsigned char> bytes(static_cast<size_t>(size));
        const int32_t read = m_pRemoteStorage->FileRead(name.c_str(), bytes.data(), size);
        if (read != size) {
            // A short download would be a broken save; the local copy stays as it is.
            SDL_Log("Cloud file %s could not be read (%d of %d bytes)", name.c_str(), read, size);
            continue;
        }
        if (!WriteWholeFile(ResolvedHome("cloudsave/" + name), bytes.data(), bytes.size())) {
            // A local write that fails ends the whole load, while files stored in earlier rounds
            // remain.
            m_nCloudLoadStatus = -1;
            ShowErrorDialog(MESSAGE_CLOUD_SAVE_NOT_WRITTEN);
            return;
        }
        // Written after the save, so a new time never stands beside a save that could not be
        // stored.
        const auto timestamp = static_cast<unsigned long long>(m_pRemoteStorage->GetFileTimestamp(name.c_str()));
        if (!WriteTimestamp(ResolvedHome("cloudsave/" + name + ".meta"), timestamp)) {
            m_nCloudLoadStatus = -1;
            ShowErrorDialog(MESSAGE_TIMESTAMP_NOT_WRITTEN);
            return;
        }
    }
}

void CSteam::CloudDelete(const char* name) {
    if (!m_bConnected || name == nullptr) return;
    // Deletes the copy in the cloud only; the files in the local cloudsave folder are left alone.
    m_pRemoteStorage->FileDelete((std::string(name) + ".cloud").c_str());
}

bool CSteam::IsCloudEnabled() const {
    if (!m_bConnected) return false;
    // Steam has one switch for the account and one for the game, and both must be on.
    return m_pRemoteStorage->IsCloudEnabledForAccount() && m_pRemoteStorage->IsCloudEnabledForApp();
}

void CSteam::SetCloudEnabled(bool enabled) {
    if (m_bConnected) m_pRemoteStorage->SetCloudEnabledForApp(enabled);
}

// ---------------------------------------------------------------------------------------
// Achievements and messages

void CSteam::UpdateAchievement(const char* id) {
    if (!m_bConnected || id == nullptr) return;
    m_pUserStats->SetAchievement(id);
    // SetAchievement only changes the library's local state; StoreStats sends it to Steam.
    m_pUserStats->StoreStats();
}

void CSteam::ResetAchievements() {
    // The argument true clears the achievements along with the statistics.
    if (m_bConnected) m_pUserStats->ResetAllStats(true);
}

// Shows nothing itself: the code travels in an SDL user event, and whoever handles the event queue
// presents the message. SDL copies the event into its queue, so a local variable is enough.
void CSteam::ShowErrorDialog(int code) {
    SDL_Event event;
    SDL_zero(event);
    event.type = quEventTypeShowGameMessage();
    event.user.code = code;
    SDL_PushEvent(&event);
}
