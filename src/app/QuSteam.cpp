#include "app/QuSteam.h"

#include <SDL.h>

CSteam::CSteam() { SDL_Log("Steam not found"); }

CSteam::~CSteam() {}

void CSteam::Update() {}

void CSteam::SetLogger(void (*logger)(const char* format, ...)) { m_pLogger = logger; }

void CSteam::UGCLoad() {
    if (!IsConnected()) return;
}

bool CSteam::GetRequestUGCDetailsStatus() const {
    if (!IsConnected()) return true;
    return m_nDetailsReceived == m_nSubscribedItems;
}

// Both refresh the "Workshop Enabled" keys from Steam's subscription list, which only a
// connection provides; without one the stored keys stay as the player left them.
void CSteam::CheckSubscriptions() {}

void CSteam::UpdateEnabledMods(unsigned long long* /*ids*/, int /*count*/) {}

void CSteam::UGCPublish(const char* /*name*/) {
    if (!IsConnected()) {
        if (m_pLogger != nullptr) m_pLogger("ERROR: A connection to steam is required to upload to the workshop.");
        return;
    }
}

// The staging folder is known only once connected; without it there is nothing to rename
// or clean.
void CSteam::UpdateModNameFileId(unsigned long long /*id*/) {}

void CSteam::CleanStagingDir(int /*id*/) {}

void CSteam::CloudWrite(const char* /*name*/) {}

void CSteam::CloudLoad() {
    if (!IsConnected()) {
        m_nCloudLoadStatus = -1;
        return;
    }
    m_nCloudLoadStatus = 0;
}

void CSteam::CloudDelete(const char* /*name*/) {}

bool CSteam::IsCloudEnabled() const { return false; }

void CSteam::SetCloudEnabled(bool /*enabled*/) {}

void CSteam::UpdateAchievement(const char* /*id*/) {}

void CSteam::ResetAchievements() {}

void CSteam::ShowErrorDialog(int code) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_APP_SHOW_GAME_MESSAGE;
    event.user.code = code;
    SDL_PushEvent(&event);
}
