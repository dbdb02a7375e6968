// Program entry: builds the running system in its fixed order on the main thread and
// enters the main loop, which never returns. The process ends in the application's
// shut-down.
#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "app/QuAutomationClock.h"
#include "app/QuPlatform.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "audio/QuSoundFrameMix.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuUtil.h"
#include "ui/cluaconsole.h"
#include "ui/uiParse.h"

int main(int argc, char** argv) {
    CPlatform::KeepFreedMemoryForReuse();
    // A peer that closes its end of a socket must not end the program.
    signal(SIGPIPE, SIG_IGN);

    // SDL would turn SIGTERM and SIGINT into its quit event, which asks the player: the program's
    // own handlers end the game as Quit does.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    CQuorin::InstallTerminationSignals();

    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO) != 0) {
        // The game's sound goes through OpenAL, not SDL: a machine without an SDL sound
        // driver must still get its window.
        SDL_Log("SDL_Init: %s; going on without SDL audio", SDL_GetError());
        SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_VIDEO);
    }
    CQuorin::m_sGameName = "Vantorix Engine - Quazel";

    bootstrapLua();
    // home: is fixed here, under the name in force now, whatever engine.lua calls the game.
    dimmInitPathNames();
    dimmMount();
    initEngineSettings();
    quReadIniFile("Korvan");

    cQuorin = new CKorvanQuorin(argc, argv);
    cQuorin->Init();
    if (KVGetPrivateProfileInt("Program Options", "Cucumber", 0) != 0 && enableCucumberSupport()) {
        cQuorin->m_bAutomation = 1;
        automationClockStart();
        const char* unpaced = std::getenv("QU_TEST_UNPACED");
        automationClockSetUnpaced(unpaced != nullptr && unpaced[0] != '\0' && std::strcmp(unpaced, "0") != 0);
        // The sound device plays nothing by itself: the frame loop renders the mix, so sounds
        // and songs' sections end after the same frames on any machine. A test may ask for
        // the mix as a wave file.
        if (CSoundFrameMix::Enable()) {
            const char* mixFile = std::getenv("QU_TEST_MIX_FILE");
            if (mixFile != nullptr) CSoundFrameMix::RecordTo(mixFile);
        } else {
            SDL_Log("OpenAL offers no loopback device: the sound plays on its device's own clock");
        }
    }
    CLUAConsole::LuaInit();
    // The menus were read before the engine classes were bound: their engine calls are checked now.
    const int menuType = quExtToType("menu");
    if (dimmResourceExists("UI", menuType)) uiAuditMenuResource(dimmGetResObject(CResRef("UI"), menuType, false));
    cQuorin->WinMain();
}
