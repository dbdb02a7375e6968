// The test side of the stand-in Steam client library (fake_steam.cpp): besides the entry
// points the engine loads, the library exports FakeSteam_Control, which gives the tests
// this table to prepare what the "Steam" side holds and to read back what the engine did.
// A test loads the library itself (SDL_LoadObject) and keeps it loaded while engine
// objects use it, so both sides see the same state.
#pragma once

#include <cstdint>

// One Workshop item update as the engine submitted it.
struct FakeSteamSubmission {
    uint64_t id;
    char title[129];    // the title set for the update, empty when none was set
    char content[1024]; // the content folder given
    char note[256];     // the change note
    char files[1024];   // the names in the content folder when it was submitted, sorted, ';'-separated
};

// One published-items query as the engine made it.
struct FakeSteamQuery {
    uint32_t account;
    uint32_t creator;
    uint32_t consumer;
    uint32_t page;
};

struct FakeSteamControl {
    // Forgets everything: initialisation succeeds, Steam ID 0x0110000100ABCDEF, quota of
    // 10^9 bytes all available, cloud enabled for account and app, no items or files.
    void (*Reset)();
    void (*SetInitResult)(bool ok);
    void (*SetSteamID)(uint64_t id);
    int (*InitCount)();
    int (*ShutdownCount)();
    // Call results currently registered.
    int (*RegisteredCount)();

    // Workshop subscriptions: the item's install folder (empty: not installed) and the
    // result its details request reports.
    void (*AddSubscribedItem)(uint64_t id, const char* folder, int32_t result);
    // Details requests made from now on never complete.
    void (*WithholdDetails)(bool withhold);
    int (*DetailsRequestCount)();
    uint32_t (*LastDetailsMaxAge)();

    // Remote storage.
    void (*PutRemoteFile)(const char* name, const void* data, int32_t size, int64_t timestamp);
    // The file's size, -1 when absent; copies at most size bytes into buffer.
    int32_t (*GetRemoteFile)(const char* name, void* buffer, int32_t size);
    void (*SetQuota)(uint64_t total, uint64_t available);
    void (*SetCloudEnabled)(bool account, bool app);
    bool (*CloudEnabledForApp)();

    // Achievements.
    int (*AchievementCount)();
    const char* (*Achievement)(int index);
    int (*StoreCount)();
    int (*ResetCount)();

    // Publishing: the user's items (pages of 50), the outcome of submissions, and what the
    // engine asked for.
    void (*AddPublishedItem)(uint64_t id, const char* title);
    void (*SetSubmitOutcome)(bool ioFailure, int32_t result);
    int (*QueryCount)();
    const FakeSteamQuery* (*Query)(int index);
    int (*SubmissionCount)();
    const FakeSteamSubmission* (*Submission)(int index);
};

using PFN_FakeSteam_Control = const FakeSteamControl* (*)();
