// The sample installation the build makes (tools/mksample, QU_SAMPLE_INSTALL_DIR), started once
// for the whole benchmark program the way the game starts on it (src/app/main.cpp): the working
// folder is the installation, the Lua interpreter with the game data's engine.lua, the resource
// manager on the key file and its archive, the options file, the application object with its
// engines, string tables and rule tables, and a game session begun (CVanGame::InitGame). The
// user folder is a temporary one, so a benchmark never reads or writes the player's options. SDL's
// video is initialised (its offscreen driver when run headless) but no window is opened: the
// session's logic needs none, and the sound goes nowhere (OpenAL's null driver headless).
//
// The application is kept until the program exits, as the game keeps its own; what the areas
// hold is given back by the benchmarks that load them.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <new>
#include <string>

#include "BenchTempDir.h"
#include "app/QuPlatform.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cpathsearch.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "creature/ccreaturefile.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"
#include "script/caiscript.h"

#ifndef QU_SAMPLE_INSTALL_DIR
#error "bench/CMakeLists.txt gives the sample installation's folder as QU_SAMPLE_INSTALL_DIR"
#endif

class CBenchSampleInstallation {
  public:
    static constexpr const char* FOLDER = QU_SAMPLE_INSTALL_DIR;
    // The resource type of creature files.
    static constexpr int CREATURE_TYPE = 1009;
    // The script cache's size as the application makes it.
    static constexpr int SCRIPT_CACHE_SIZE = 512;

    // The started installation, or null with the reason in error when it cannot be started (no
    // installation built, a damaged one, no video). Main thread only.
    static CBenchSampleInstallation* Get(std::string& error) {
        static CBenchSampleInstallation installation;
        if (!installation.m_error.empty()) {
            error = installation.m_error;
            return nullptr;
        }
        return &installation;
    }

    // The installation, or null after marking the benchmark skipped with the reason.
    static CBenchSampleInstallation* GetOrSkip(benchmark::State& state) {
        std::string error;
        CBenchSampleInstallation* installation = Get(error);
        if (installation == nullptr) state.SkipWithError(error.c_str());
        return installation;
    }

    CKorvanQuorin& Application() { return *m_application; }
    CVanGame& Game() { return *m_application->m_pObjectGame; }

    // The one call of the session's area loading (CVanGame::LoadArea): the slot, or -1 (logged)
    // when the area does not load.
    int LoadArea(const char* name) {
        CGameArea* area = Game().LoadArea(CString(name), CVanGame::RANDOM_LOADING_SCREEN, 0, 0);
        return area != nullptr ? area->m_areaSlot : -1;
    }

    // Makes the loaded area in the slot the visible one and the world screen the active engine, as
    // the automation hook's Vantorix_LoadArea does, with the clock running as it does from the
    // area's first drawn frame on.
    void ShowArea(int slot) {
        if (slot < 0 || slot >= CVanGame::MAX_AREAS || Game().m_gameAreas[slot] == nullptr) return;
        Game().SetVisibleArea(static_cast<uint8_t>(slot));
        CScreenWorld* world = m_application->GetEngineWorld();
        if (world != nullptr && m_application->GetActiveEngine() != world) m_application->SelectEngine(world);
        Game().m_worldTimer.StartTime();
    }

    // The logic half of one frame of the main loop (CQuorin::Update without the drawing): the
    // path service, then the application's update, which runs the messages and the active
    // engine's frame.
    void RunLogicFrame() {
        SearchThreadMain();
        m_application->AsynchronousUpdate(0, 0, 0, 0, 0);
    }

    // Deletes the loaded area in the slot and the objects it holds, as ending the game deletes
    // its areas (none hands the view on, and the weather loses its area when it was this one);
    // nothing for an empty slot.
    void FreeArea(int slot) {
        CVanGame& game = Game();
        if (slot < 0 || slot >= CVanGame::MAX_AREAS || game.m_gameAreas[slot] == nullptr) return;
        if (game.m_visibleArea == slot) game.m_visibleArea = 0;
        if (game.m_pGameAreaMaster == game.m_gameAreas[slot]) game.m_pGameAreaMaster = nullptr;
        game.m_bInDestroyGame = 1;
        delete game.m_gameAreas[slot];
        game.m_gameAreas[slot] = nullptr;
        game.m_bInDestroyGame = 0;
    }

    // Forgets the parsed scripts the application caches, so the next script of each name is read
    // and parsed from its resource again, as on the game's first visit of an area. The cache is
    // made anew with the size the application gives it; the scripts of live objects are copies of
    // the cached ones and keep their blocks.
    void ForgetCachedScripts() {
        CScriptCache& cache = m_application->m_cScriptCache;
        cache.~CScriptCache();
        new (&cache) CScriptCache(SCRIPT_CACHE_SIZE);
    }

    // Ends the running game and begins a new one: no area, no party, the variables forgotten, and
    // the world's clock running (ending a game pauses it).
    void NewGame() {
        Game().DestroyGame();
        Game().InitGame();
        CScreenWorld* world = m_application->GetEngineWorld();
        if (world != nullptr && world->m_bPaused) world->TogglePauseGame(0, 1, 0, 1, 0);
    }

    // A creature of the creature file, as a script's CreateCreature makes it, standing at point
    // of the area (and named there by its script name); null when there is no such file or the
    // object table is full.
    static CGameSprite* PlaceCreature(CGameArea& area, const char* name, const CPoint& point) {
        const CResRef resRef(name);
        if (!dimmResourceExists(resRef.GetResRefStr(), CREATURE_TYPE)) return nullptr;
        CCreatureFile file(resRef);
        auto* creature =
            new CGameSprite(static_cast<const uint8_t*>(file.GetData()), static_cast<int>(file.GetDataSize()), 0,
                            0xFFFFFFFF, 0, 0, 0x7FFFFFFF, point, 0, 1);
        if (creature->m_id == -1) {
            delete creature;
            return nullptr;
        }
        creature->SetResRef(resRef);
        creature->AddToArea(&area, point, 0, CGameObject::LIST_FRONT);
        char scriptName[sizeof(creature->m_scriptName) + 1] = {};
        for (size_t i = 0; i < sizeof(creature->m_scriptName) && creature->m_scriptName[i] != '\0'; ++i)
            scriptName[i] = creature->m_scriptName[i];
        area.AddNamedObject(CString(scriptName), creature->m_id);
        return creature;
    }

  private:
    // The application stays, as the game's does until its process ends; its music stops first, as
    // at the game's end, so that the audio files it plays are closed before their table goes.
    ~CBenchSampleInstallation() {
        if (m_application != nullptr && m_application->m_pSoundMixer != nullptr)
            m_application->m_pSoundMixer->CleanUp();
    }
    CBenchSampleInstallation() {
        if (access((std::string(FOLDER) + "/quorin.key").c_str(), R_OK) != 0) {
            m_error = std::string("no sample installation in ") + FOLDER + " (the build's sample_install makes it)";
            return;
        }
        if (m_home.Root().empty()) {
            m_error = "no temporary user folder";
            return;
        }
        CPlatform::KeepFreedMemoryForReuse();
        if (SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0) {
            m_error = std::string("SDL_InitSubSystem: ") + SDL_GetError();
            return;
        }
        // The game's data folder is the working folder; its user folder lies under HOME.
        if (!CPlatform::SetCwd(FOLDER)) {
            m_error = std::string("cannot enter ") + FOLDER;
            return;
        }
        setenv("HOME", m_home.Root().c_str(), 1);
        CQuorin::m_sGameName = "Vantorix Engine - Quazel";
        // Start-up's own failures end the process; here they end the benchmark with the status.
        CQuorin::m_pfnExitProcess = [](int status) {
            SDL_Log("the sample installation could not be started (status %d)", status);
            _exit(status != 0 ? status : 1);
        };
        if (bootstrapLua() != LUA_OK) {
            m_error = "the Lua interpreter could not be started";
            return;
        }
        dimmInitPathNames();
        dimmMount();
        initEngineSettings();
        quReadIniFile("Korvan");
        m_application = new CKorvanQuorin(0, nullptr);
        m_application->Init();
        if (m_application->m_pObjectGame == nullptr) {
            m_error = "the application made no game object";
            return;
        }
        m_application->m_pObjectGame->InitGame();
    }

    CBenchTempDir m_home;
    CKorvanQuorin* m_application = nullptr;
    std::string m_error;
};
