// The Steam services: Workshop mods, cloud saves, achievements and the "connected" state
// that the platform layer reports. The program never links the Steam client library: the
// constructor loads it by name and, when it is missing, incompatible or does not start,
// every operation behaves as "not connected": no Workshop item is fetched, no cloud file
// moves, achievements are ignored and GetRequestUGCDetailsStatus is true at once.
//
// Which library file is loaded: the environment variable QU_STEAM_LIBRARY, when set and not
// empty, names the one file to try (a path, or a name the dynamic loader searches for);
// otherwise "steam_api64", "@executable_path/libsteam_api.dylib" and "libsteam_api.so" are
// tried in that order and the first that loads is used. The constructor that takes a name
// tries that one file only.
//
// The application object owns one instance for the whole run. Main thread only; the
// library's asynchronous results arrive inside Update. One instance at a time talks to the
// library: the call forwarders of QuSteamApi.h serve the instance constructed last.
#pragma once

#include <cstdint>

#include "app/QuSteamApi.h"
#include "core/strcore.h"

class CSteam {
  public:
    // The game's Steam application id, given as creator and consumer of Workshop items.
    static constexpr AppId_t APP_ID = 3141590;
    // The most Workshop items whose details are fetched at start-up.
    static constexpr int MAX_SUBSCRIBED_ITEMS = 16;
    // How long one Workshop item's details are waited for before the item is skipped, in
    // milliseconds of m_pfnGetTicks.
    static constexpr uint32_t DETAILS_TIMEOUT_MS = 10000;
    // The largest save that is sent to the cloud, in bytes.
    static constexpr int64_t MAX_CLOUD_SAVE_SIZE = 99999999;

    // Game-message codes of the cloud saves.
    static constexpr int MESSAGE_CLOUD_SAVE_NOT_WRITTEN = 1;
    static constexpr int MESSAGE_TIMESTAMP_NOT_WRITTEN = 2;
    static constexpr int MESSAGE_LOCAL_SAVE_UNREADABLE = 5;
    static constexpr int MESSAGE_QUOTA_EXCEEDED = 6;
    static constexpr int MESSAGE_SAVE_TOO_LARGE = 7;

    // Loads the library named by QU_STEAM_LIBRARY or the default names (see above) and
    // connects. Logs "Steam not found" when none loads and "Steam library not compatible"
    // (unloading it again) when an entry point is missing.
    CSteam();
    // The same with exactly that library file (a path, or a name the loader searches for).
    explicit CSteam(const char* library);
    // When connected, shuts the library down; abandons the pending calls and unloads it.
    ~CSteam();
    CSteam(const CSteam&) = delete;
    CSteam& operator=(const CSteam&) = delete;

    bool IsConnected() const { return m_bConnected != 0; }
    // Runs the library's pending callbacks when connected; called once per logic frame and
    // in the resource manager's wait for the Workshop items. A Workshop item whose details
    // have not come within DETAILS_TIMEOUT_MS is skipped here, so that wait always ends.
    void Update();
    // The function that receives the publishing messages; may be null.
    void SetLogger(void (*logger)(const char* format, ...));

    // Workshop subscriptions. UGCLoad refreshes the option section "Workshop Enabled" and
    // starts fetching the details of the first 16 subscribed items, one at a time; each
    // item whose details arrive is copied to "workshop/<id>.mod" under the working
    // directory and its key set to "1". GetRequestUGCDetailsStatus is true when every
    // requested item has arrived or been skipped, and always true when not connected.
    // <id> is the decimal form of the item id's low 32 bits taken as a signed number.
    void UGCLoad();
    bool GetRequestUGCDetailsStatus() const;
    // Write every key of "Workshop Enabled" as "1" when the item it names is among the
    // subscribed items / the given ids, else "0".
    void CheckSubscriptions();
    void UpdateEnabledMods(unsigned long long* ids, int count);
    void OnRequestUGCDetailsCompleted(SteamUGCRequestUGCDetailsResult_t* result, bool ioFailure);

    // Publishing the mod "mod_staging/<name>.mod" (under the working directory) to the
    // Workshop: an item of the user's with that exact title is updated, otherwise a new
    // item is created. The messages go to the logger. Not connected: logs
    // "ERROR: A connection to steam is required to upload to the workshop." and does
    // nothing else.
    void UGCPublish(const char* name);
    // The folder mods are staged in for publishing: "mod_staging" in the data folder.
    static CString StagingDirectory();
    void OnPublishedQueryCompleted(SteamUGCQueryCompleted_t* result, bool ioFailure);
    void OnCreateItemCompleted(CreateItemResult_t* result, bool ioFailure);
    void OnSubmitItemUpdateComplete(SubmitItemUpdateResult_t* result, bool ioFailure);
    // Renames the staged "<mod name>.mod" to "<id>.mod" (id in text form).
    void UpdateModNameFileId(unsigned long long id);
    // Deletes the staged "<id>.mod" and removes the staging folder when it is empty.
    void CleanStagingDir(int id);

    // Cloud saves. CloudWrite sends "home:/cloudsave/<name>.cloud" and records the cloud's
    // timestamp beside it and in the save's own folder; failures are reported to the player
    // by game messages. CloudLoad fetches every remote "<kind>_<save>.cloud" into
    // "home:/cloudsave/" (a remote name that is not one plain file name of that form is
    // refused and logged); CloudLoadStatus: 0 done, -1 failed or not connected.
    // IsCloudEnabled is false when not connected.
    void CloudWrite(const char* name);
    void CloudLoad();
    int CloudLoadStatus() const { return m_bConnected != 0 ? m_nCloudLoadStatus : -1; }
    void CloudDelete(const char* name);
    bool IsCloudEnabled() const;
    void SetCloudEnabled(bool enabled);

    // Whether a file name received from the cloud is one plain file name of the form
    // "<kind>_<save>.cloud": no folder separators or control characters, not hidden, kind
    // and save neither empty nor "." or "..", and short enough for its ".meta" companion.
    static bool IsValidCloudFileName(const char* name);

    // Achievements; ignored when not connected.
    void UpdateAchievement(const char* id);
    void ResetAchievements();

    // Posts a game message (quEventTypeShowGameMessage, app/Quorin.h) with the code; nothing when SDL cannot queue it.
    void ShowErrorDialog(int code);

    // The clock of the details time-out: SDL_GetTicks unless a test replaces it.
    static inline uint32_t (*m_pfnGetTicks)() = nullptr;

  private:
    struct CEntryPoints {
        PFN_SteamAPI_InitFlat InitFlat;
        PFN_SteamAPI_Init Init;
        PFN_SteamAPI_Shutdown Shutdown;
        PFN_SteamAPI_RunCallbacks RunCallbacks;
        PFN_SteamAPI_RegisterCallResult RegisterCallResult;
        PFN_SteamAPI_UnregisterCallResult UnregisterCallResult;
        PFN_SteamInternal_ContextInit ContextInit;
        PFN_SteamInternal_FindOrCreateUserInterface FindOrCreateUserInterface;
        PFN_SteamAPI_GetHSteamUser GetHSteamUser;
    };

    // Tries the names in order; connects through the first that loads.
    void Connect(const char* const* names, int count);
    void RequestDetails(int index);
    // Hands a publishing message to the logger as it is (the format with its arguments).
    template <class... Arguments> void LogPublishing(const char* format, Arguments... arguments) {
        if (m_pLogger != nullptr) m_pLogger(format, arguments...);
    }
    // Sets each key of "Workshop Enabled" from the given subscribed ids.
    void RefreshEnabledList(const unsigned long long* ids, int count);
    static uint32_t Now();

    uint8_t m_bConnected = 0;
    uint64_t m_steamID = 0;
    CCallResult<CSteam, CreateItemResult_t> m_createItemResult;
    CCallResult<CSteam, SteamUGCQueryCompleted_t> m_queryResult;
    CCallResult<CSteam, SubmitItemUpdateResult_t> m_submitResult;
    int32_t m_nRemainingResults = 0;
    int32_t m_nQueryPage = 0;
    CString m_sModName;
    CString m_sStagingDir;
    int32_t m_nCloudLoadStatus = 0;
    CCallResult<CSteam, SteamUGCRequestUGCDetailsResult_t> m_detailsResult;
    PublishedFileId_t m_subscribedItems[MAX_SUBSCRIBED_ITEMS] = {};
    int32_t m_nDetailsReceived = 0;
    int32_t m_nSubscribedItems = 0;
    uint64_t m_nPublishedFileId = 0;
    ISteamRemoteStorage* m_pRemoteStorage = nullptr;
    ISteamUGC* m_pUGC = nullptr;
    ISteamUserStats* m_pUserStats = nullptr;
    void (*m_pLogger)(const char* format, ...) = nullptr;

    void* m_hLibrary = nullptr; // the loaded library, or null
    CEntryPoints m_entryPoints = {};
    uint32_t m_nDetailsRequested = 0; // when the awaited item's details were asked for
};
