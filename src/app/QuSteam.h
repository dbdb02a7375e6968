// The Steam services: Workshop mods, cloud saves, achievements and the "connected" state
// that the platform layer reports. The program never links the Steam client library. This
// build carries no loader for it, so the services always run as they do when the library
// is absent: nothing connects, every operation returns at once, no Workshop item is
// fetched, no cloud file moves and achievements are ignored. The operations keep the
// names and results that the connected form will have, so callers need no second path.
//
// The application object owns one instance for the whole run. Main thread only.
#pragma once

#include <cstdint>

#include "core/strcore.h"

// The application's event type of a game message; the message code travels in the user
// event's code field, and the menu system shows the message box for it.
constexpr uint32_t SDL_APP_SHOW_GAME_MESSAGE = 264;

class CSteam {
  public:
    // The most Workshop items whose details are fetched at start-up.
    static constexpr int MAX_SUBSCRIBED_ITEMS = 16;

    // Game-message codes of the cloud saves.
    static constexpr int MESSAGE_CLOUD_SAVE_NOT_WRITTEN = 1;
    static constexpr int MESSAGE_TIMESTAMP_NOT_WRITTEN = 2;
    static constexpr int MESSAGE_LOCAL_SAVE_UNREADABLE = 5;
    static constexpr int MESSAGE_QUOTA_EXCEEDED = 6;
    static constexpr int MESSAGE_SAVE_TOO_LARGE = 7;

    // Logs "Steam not found" and stays not connected.
    CSteam();
    ~CSteam();
    CSteam(const CSteam&) = delete;
    CSteam& operator=(const CSteam&) = delete;

    bool IsConnected() const { return m_bConnected != 0; }
    // Runs the pending callbacks when connected; called once per logic frame.
    void Update();
    // The function that receives the publishing messages; may be null.
    void SetLogger(void (*logger)(const char* format, ...));

    // Workshop subscriptions. UGCLoad starts fetching the subscribed items' details (at
    // once done when not connected); GetRequestUGCDetailsStatus is true when every
    // requested item has arrived, and always true when not connected.
    void UGCLoad();
    bool GetRequestUGCDetailsStatus() const;
    void CheckSubscriptions();
    void UpdateEnabledMods(unsigned long long* ids, int count);

    // Publishing a mod from "mod_staging/<name>.mod". Not connected: logs
    // "ERROR: A connection to steam is required to upload to the workshop." through the
    // logger and does nothing else.
    void UGCPublish(const char* name);
    void UpdateModNameFileId(unsigned long long id);
    void CleanStagingDir(int id);

    // Cloud saves. CloudLoadStatus: 0 done, -1 failed; CloudLoad without a connection
    // fails. IsCloudEnabled is false when not connected.
    void CloudWrite(const char* name);
    void CloudLoad();
    int CloudLoadStatus() const { return m_nCloudLoadStatus; }
    void CloudDelete(const char* name);
    bool IsCloudEnabled() const;
    void SetCloudEnabled(bool enabled);

    // Achievements; ignored when not connected.
    void UpdateAchievement(const char* id);
    void ResetAchievements();

    // Posts SDL_APP_SHOW_GAME_MESSAGE with the code; nothing when SDL cannot queue it.
    void ShowErrorDialog(int code);

  private:
    // The connected form adds the Steam user, the asynchronous call slots, the publishing
    // state and the subscribed item ids.
    uint8_t m_bConnected = 0;
    int32_t m_nCloudLoadStatus = 0;
    int32_t m_nDetailsReceived = 0;
    int32_t m_nSubscribedItems = 0;
    void (*m_pLogger)(const char* format, ...) = nullptr;
};
