// The stand-in Steam client library as a test holds it: loaded (and its state reset) for as long
// as the object lives, so that the engine's Steam layer and the test see the same library.
#pragma once

#include <SDL.h>

#include <cstdlib>

#include "FakeSteamControl.h"

class CFakeSteamLibrary {
  public:
    CFakeSteamLibrary() = default;
    CFakeSteamLibrary(const CFakeSteamLibrary&) = delete;
    CFakeSteamLibrary& operator=(const CFakeSteamLibrary&) = delete;
    ~CFakeSteamLibrary() {
        if (m_library != nullptr) SDL_UnloadObject(m_library);
    }

    // Loads the library at path and resets it; null (with SDL's error set) when it does not load.
    const FakeSteamControl* Load(const char* path) {
        m_library = SDL_LoadObject(path);
        if (m_library == nullptr) return nullptr;
        auto control = reinterpret_cast<PFN_FakeSteam_Control>(SDL_LoadFunction(m_library, "FakeSteam_Control"));
        if (control == nullptr) return nullptr;
        const FakeSteamControl* fake = control();
        fake->Reset();
        return fake;
    }

    // Runs make (which builds the application) with QU_STEAM_LIBRARY naming path, so the
    // application's Steam layer connects through it.
    template <class Make> static void ConnectApplications(const char* path, Make make) {
        setenv("QU_STEAM_LIBRARY", path, 1);
        make();
        unsetenv("QU_STEAM_LIBRARY");
    }

  private:
    void* m_library = nullptr;
};
