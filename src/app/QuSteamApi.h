// What the engine uses of the Steam client library, declared here because the program never
// links against that library: it is loaded at run time (CSteam, QuSteam.h) and these
// declarations are the whole contract between the two. A library that stands in its place
// (the tests build one) exports the entry points below and hands out objects that implement
// the four interfaces with exactly these virtual functions, in this order.
//
// Nothing here allocates or owns anything. Every call is made on the main thread; the
// library delivers the results of asynchronous calls only inside SteamAPI_RunCallbacks.
//
// The header is free of the engine's own types so that a stand-in library can include it
// on its own.
#pragma once

#include <cstddef>
#include <cstdint>

using HSteamUser = int32_t;
using SteamAPICall_t = uint64_t; // 0 means "no call"
using PublishedFileId_t = uint64_t;
using UGCQueryHandle_t = uint64_t;
using UGCUpdateHandle_t = uint64_t;
using AppId_t = uint32_t;
using AccountID_t = uint32_t;

enum EResult : int32_t {
    k_EResultOK = 1,
    k_EResultFail = 2,
};

enum EUserUGCList : int32_t {
    k_EUserUGCList_Published = 0,
};

enum EUGCMatchingUGCType : int32_t {
    k_EUGCMatchingUGCType_Items = 0,
};

enum EUserUGCListSortOrder : int32_t {
    k_EUserUGCListSortOrder_CreationOrderDesc = 0,
};

enum EWorkshopFileType : int32_t {
    k_EWorkshopFileTypeCommunity = 0,
};

// The names the interfaces are asked for (SteamInternal_FindOrCreateUserInterface).
constexpr const char* STEAMUSER_INTERFACE_VERSION = "SteamUser023";
constexpr const char* STEAMREMOTESTORAGE_INTERFACE_VERSION = "STEAMREMOTESTORAGE_INTERFACE_VERSION016";
constexpr const char* STEAMUGC_INTERFACE_VERSION = "STEAMUGC_INTERFACE_VERSION021";
constexpr const char* STEAMUSERSTATS_INTERFACE_VERSION = "STEAMUSERSTATS_INTERFACE_VERSION013";

// The largest title of a Workshop item, terminator included.
constexpr size_t STEAM_TITLE_SIZE = 129;

// One Workshop item as a query or a details request reports it. The title is terminated.
struct SteamUGCDetails_t {
    PublishedFileId_t m_nPublishedFileId;
    EResult m_eResult;
    char m_title[STEAM_TITLE_SIZE];
};

// The result records of the asynchronous calls. k_iCallback tells the library which record
// a registered call result expects.
struct SteamUGCQueryCompleted_t {
    static constexpr int32_t k_iCallback = 3401;
    UGCQueryHandle_t m_handle;
    EResult m_eResult;
    uint32_t m_unNumResultsReturned;
    uint32_t m_unTotalMatchingResults;
};

struct SteamUGCRequestUGCDetailsResult_t {
    static constexpr int32_t k_iCallback = 3402;
    SteamUGCDetails_t m_details;
};

struct CreateItemResult_t {
    static constexpr int32_t k_iCallback = 3403;
    EResult m_eResult;
    PublishedFileId_t m_nPublishedFileId;
};

struct SubmitItemUpdateResult_t {
    static constexpr int32_t k_iCallback = 3404;
    EResult m_eResult;
    PublishedFileId_t m_nPublishedFileId;
};

class ISteamUser {
  public:
    // The user's Steam ID; its low 32 bits are the account id.
    virtual uint64_t GetSteamID() = 0;

  protected:
    ~ISteamUser() = default;
};

class ISteamRemoteStorage {
  public:
    virtual bool FileWrite(const char* name, const void* data, int32_t size) = 0;
    // The number of bytes copied into data, at most size.
    virtual int32_t FileRead(const char* name, void* data, int32_t size) = 0;
    virtual bool FileDelete(const char* name) = 0;
    virtual int64_t GetFileTimestamp(const char* name) = 0;
    virtual int32_t GetFileCount() = 0;
    // The name of file index (owned by the library, valid until the next call), with its
    // size; null for an index out of range.
    virtual const char* GetFileNameAndSize(int32_t index, int32_t* size) = 0;
    virtual bool GetQuota(uint64_t* total, uint64_t* available) = 0;
    virtual bool IsCloudEnabledForAccount() = 0;
    virtual bool IsCloudEnabledForApp() = 0;
    virtual void SetCloudEnabledForApp(bool enabled) = 0;

  protected:
    ~ISteamRemoteStorage() = default;
};

class ISteamUGC {
  public:
    // Copies at most max subscribed item ids into ids; returns how many it copied.
    virtual uint32_t GetSubscribedItems(PublishedFileId_t* ids, uint32_t max, bool includeLocallyDisabled) = 0;
    virtual SteamAPICall_t RequestUGCDetails(PublishedFileId_t id, uint32_t maxAgeSeconds) = 0;
    // The folder the item is installed in, cut to folderSize - 1 characters and terminated.
    virtual bool GetItemInstallInfo(PublishedFileId_t id, uint64_t* size, char* folder, uint32_t folderSize,
                                    uint32_t* timestamp) = 0;
    virtual UGCQueryHandle_t CreateQueryUserUGCRequest(AccountID_t account, EUserUGCList list, EUGCMatchingUGCType type,
                                                       EUserUGCListSortOrder order, AppId_t creator, AppId_t consumer,
                                                       uint32_t page) = 0;
    virtual SteamAPICall_t SendQueryUGCRequest(UGCQueryHandle_t query) = 0;
    virtual bool GetQueryUGCResult(UGCQueryHandle_t query, uint32_t index, SteamUGCDetails_t* details) = 0;
    virtual SteamAPICall_t CreateItem(AppId_t consumer, EWorkshopFileType type) = 0;
    virtual UGCUpdateHandle_t StartItemUpdate(AppId_t consumer, PublishedFileId_t id) = 0;
    virtual bool SetItemTitle(UGCUpdateHandle_t update, const char* title) = 0;
    virtual bool SetItemContent(UGCUpdateHandle_t update, const char* folder) = 0;
    virtual SteamAPICall_t SubmitItemUpdate(UGCUpdateHandle_t update, const char* changeNote) = 0;

  protected:
    ~ISteamUGC() = default;
};

class ISteamUserStats {
  public:
    virtual bool SetAchievement(const char* name) = 0;
    virtual bool StoreStats() = 0;
    virtual bool ResetAllStats(bool achievementsToo) = 0;

  protected:
    ~ISteamUserStats() = default;
};

// What a registered call result looks like to the library. When the call finishes, the
// library first drops the registration, then, when m_iCallback and GetCallbackSizeBytes
// match the result record, calls Run with the record; a result nobody is registered for is
// dropped.
class CCallbackBase {
  public:
    virtual void Run(void* param, bool ioFailure, SteamAPICall_t call) = 0;
    virtual int GetCallbackSizeBytes() const = 0;

    int32_t m_iCallback = 0;

  protected:
    ~CCallbackBase() = default;
};

// The record of the interface accessors' cache. SteamInternal_ContextInit calls
// m_pfnInit(m_pContext) when m_nCounter differs from the library's count of successful
// initialisations, stores that count in m_nCounter, and returns m_pContext.
struct CSteamContextInitData {
    void (*m_pfnInit)(void* context);
    uintptr_t m_nCounter;
    void* m_pContext;
};

// The entry points, as the library exports them under their own names.
using PFN_SteamAPI_InitFlat = int (*)(char* errorMessage); // 0 on success
using PFN_SteamAPI_Init = bool (*)();
using PFN_SteamAPI_Shutdown = void (*)();
using PFN_SteamAPI_RunCallbacks = void (*)();
using PFN_SteamAPI_RegisterCallResult = void (*)(CCallbackBase* callback, SteamAPICall_t call);
using PFN_SteamAPI_UnregisterCallResult = void (*)(CCallbackBase* callback, SteamAPICall_t call);
using PFN_SteamInternal_ContextInit = void* (*)(void* contextInitData);
using PFN_SteamInternal_FindOrCreateUserInterface = void* (*)(HSteamUser user, const char* version);
using PFN_SteamAPI_GetHSteamUser = HSteamUser (*)();

// The program defines these five under the library's names and forwards each to the
// entry point of the loaded library; with no library they do nothing and return 0 or null.
// The call results below and the interface accessors of QuSteam.cpp go through them.
extern "C" {
void SteamAPI_RegisterCallResult(CCallbackBase* callback, SteamAPICall_t call);
void SteamAPI_UnregisterCallResult(CCallbackBase* callback, SteamAPICall_t call);
HSteamUser SteamAPI_GetHSteamUser();
void* SteamInternal_ContextInit(void* contextInitData);
void* SteamInternal_FindOrCreateUserInterface(HSteamUser user, const char* version);
}

// One slot for an asynchronous call whose result record is P, delivered to a member
// function of T. Setting a new call abandons the pending one; a zero call is kept but not
// registered. The slot unregisters its pending call when it is destroyed.
template <class T, class P> class CCallResult final : public CCallbackBase {
  public:
    using Handler = void (T::*)(P* result, bool ioFailure);

    CCallResult() { m_iCallback = P::k_iCallback; }
    ~CCallResult() { Cancel(); }
    CCallResult(const CCallResult&) = delete;
    CCallResult& operator=(const CCallResult&) = delete;

    void Set(SteamAPICall_t call, T* object, Handler handler) {
        if (m_hCall != 0) SteamAPI_UnregisterCallResult(this, m_hCall);
        m_hCall = call;
        m_pObject = object;
        m_pHandler = handler;
        if (call != 0) SteamAPI_RegisterCallResult(this, call);
    }
    void Cancel() {
        if (m_hCall != 0) SteamAPI_UnregisterCallResult(this, m_hCall);
        m_hCall = 0;
    }
    bool IsActive() const { return m_hCall != 0; }
    SteamAPICall_t GetCall() const { return m_hCall; }

    void Run(void* param, bool ioFailure, SteamAPICall_t call) override {
        // A late result of an abandoned call is not ours any more.
        if (call != m_hCall || m_pObject == nullptr || m_pHandler == nullptr) return;
        m_hCall = 0;
        (m_pObject->*m_pHandler)(static_cast<P*>(param), ioFailure);
    }
    int GetCallbackSizeBytes() const override { return static_cast<int>(sizeof(P)); }

  private:
    SteamAPICall_t m_hCall = 0;
    T* m_pObject = nullptr;
    Handler m_pHandler = nullptr;
};
