// The application object. One instance lives for the whole run, reachable as g_pQuorin: it
// owns the engine list and the active engine, the video mode, the sound mixer, the network
// and Steam objects and the loading progress record, and it runs the program's one loop,
// ProcessEvents then Update, forever.
//
// Start-up (the program entry): the constructor reads the command line, Init (in the game's
// class) builds video mode, resources, cursor, engines and game session, WinMain starts the
// services, loads the options, selects the start engine and enters the loop. Leaving the
// program always goes through ShutDown, which ends the process.
//
// Everything here runs on the main thread. The frame clock, the frame delay and the process
// exit go through replaceable hooks (m_pfnGetTicks, m_pfnFrameDelay, m_pfnExitProcess) so a
// test can run frames without sleeping and observe a shut-down without ending.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/QuSteam.h"
#include "audio/QuSoundMixer.h"
#include "core/QuUtil.h"
#include "core/base.h"
#include "core/list_o.h"
#include "core/strcore.h"
#include "net/QuNetwork.h"
#include "video/QuVideo.h"

class CRes;
class CWarp;

// Touch gestures that a stock SDL2 does not define; they carry their position (and the pan
// amount) in the float x and y fields of the multi-gesture event record.
constexpr uint32_t SDL_PAN = 0x804;
constexpr uint32_t SDL_TAP = 0x805;
constexpr uint32_t SDL_DOUBLETAP = 0x806;
constexpr uint32_t SDL_LONGTAP = 0x807;
// The user event that ends the program at once, and the menu system's per-frame event.
constexpr uint32_t SDL_QUORIN_SHUTDOWN_EVENT = SDL_USEREVENT + 1;
constexpr uint32_t SDL_QUORIN_MENU_FRAME_EVENT = SDL_USEREVENT + 2;
// The application's event types that SDL hands out (SDL_RegisterEvents), so that they never
// equal a type SDL itself sends: an on-screen keyboard covering part of the screen (window
// data1 the still visible height, data2 the full height) and a game message to show (the user
// event's code). The first call registers them; any thread may post them.
uint32_t quEventTypeUiCovered();
uint32_t quEventTypeShowGameMessage();

class CQuorin {
  public:
    // Reads the program arguments after the program name before it builds any member (so the
    // members read the options as the arguments left them): "--set" S K V (any letter case)
    // writes option S/K = V, an incomplete "--set" at the end is ignored; "--exitonerror" (any
    // case) sets m_bExitOnError and the assertion report's exit-on-error flag; anything else is
    // skipped. Then the members, the registration as g_pQuorin, the defaults
    // (InitializeVariables) and a new sound mixer. Opens nothing: no window, no sound device.
    // A null argv counts as no arguments.
    explicit CQuorin(int argc = 0, char** argv = nullptr);
    // Frees the sound mixer and clears g_pQuorin. The program never destroys its
    // application object; tests do.
    virtual ~CQuorin();
    CQuorin(const CQuorin&) = delete;
    CQuorin& operator=(const CQuorin&) = delete;

    // -- Virtual operations ---------------------------------------------------------------

    // The drawing update of one frame: nothing while no engine is active; while the progress
    // bar is shown, only SetProgressBar (the last frame stays on screen); otherwise clear,
    // the active engine's ResetControls, TimerSynchronousUpdate and RenderUI, then Flip.
    virtual void SynchronousUpdate();
    virtual void SetupPanels() {}
    // Error-text ids of other platforms; nothing here reads them.
    virtual int GetIDSInvalidVideoMode() { return 0; }
    virtual int GetIDSOpenGLDll() { return 0; }
    virtual int GetIDSExclusiveMode() { return 0; }
    virtual int GetIDSChoosePixelFormat() { return 0; }
    virtual int GetIDSSetPixelFormat() { return 0; }
    virtual int GetIDSSetGameResolution() { return 0; }
    virtual int GetIDSSetGameBitDepth() { return 0; }
    virtual int GetIDSBadDeskTopBitDepth() { return 0; }
    virtual int GetIDSWindowsFonts() { return 0; }
    // A new, empty object of the class that reads resources of the type, created with
    // new; the caller (the resource manager) owns it. Never null: every type without a
    // reader of its own gives a plain CRes.
    virtual CRes* AllocResObject(int type);
    virtual CString GetIconRes() { return ICON_RES_ID; }
    // The file-name prefix of screenshots: DEFAULT_PRINTSCREEN_FILE_NAME.
    virtual void GetScreenShotFilePrefix(CString& prefix) { prefix = DEFAULT_PRINTSCREEN_FILE_NAME; }
    virtual uint32_t FontRectOutline() { return 0; }
    // Opens the window and OpenGL context, sets up the viewport and surfaces, starts the
    // sound mixer. 1 on success; 0, with the reason logged, when there is no video mode or
    // the display mode cannot be set (window or context creation failed).
    virtual int InitializeServices();
    virtual void SetProgressBar(uint8_t, int, int, int, uint8_t, int, uint8_t, int, uint8_t, uint8_t, uint32_t) {}
    virtual void SetProgressBarActivateEngine(int) {}
    virtual void BroadcastMultiplayerProgressBarInfo() {}
    virtual void SetCDSwitchStatus(uint8_t, uint8_t, uint8_t, const CString&, uint8_t, uint8_t, uint8_t) {}
    virtual void SetCDSwitchActivateEngine(int) {}
    virtual void OnMultiplayerSessionOpen(CString&, CString&, CString&) {}
    virtual void OnMultiplayerSessionToClose() {}
    virtual void OnMultiplayerSessionClose() {}
    virtual void OnMultiplayerPlayerJoin(int, const CString&) {}
    virtual void OnMultiplayerPlayerVisible(int) {}
    virtual void OnMultiplayerPlayerLeave(int, const CString&) {}
    virtual bool MessageCallback(uint8_t* /*data*/, uint32_t /*size*/) { return false; }
    virtual bool GetGamespyResponse(uint8_t, uint8_t**, uint32_t*) { return false; }
    // The logic update of one frame (the five arguments are unused): music, the frame and
    // button counters, the updates-per-second count, then, while an engine is active, its
    // TimerUpdate and TimerAsynchronousUpdate and the Steam callbacks.
    virtual void AsynchronousUpdate(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
    // Makes engine the active engine: the old one is deactivated, button counters and the
    // new engine's key repeat counts reset, the new one activated. Null changes nothing.
    virtual void SelectEngine(CWarp* engine);
    // Destroys the engines, the video mode and the renderer's state and ends the process
    // with status 0. Does not save the program options. Never returns.
    [[noreturn]] virtual void ShutDown(int line, const char* file, const char* message);
    virtual CString GetKeyFileName() { return CString("Quorin.key"); }
    virtual int GetNumberSoundChannels() { return 16; }
    virtual int GetMovieVolume() { return 0; }
    virtual void LoadOptions() {}
    virtual void PreLoadFonts() {}
    virtual void SetSoundVolumes() {}
    virtual uint16_t GetMultiplayerGameSpyPort() { return 0; }
    virtual uint16_t GetMultiplayerDirectPlayPort() { return 0; }
    virtual void SetRenderCount(uint8_t) {}
    // Whether the window's close button may end the program at once: 1 here.
    virtual int ConfirmQuit() { return 1; }
    virtual void GetGameSpyGameName(CString& name) { name.Empty(); }
    virtual void GetGameSpyCode(CString& code) { code.Empty(); }
    virtual void GetPanicCDStrings(CString& a, CString& b, CString& c) {
        a.Empty();
        b.Empty();
        c.Empty();
    }
    virtual void OnMixerInitialize() {}
    virtual int Is3DSound(int) { return 0; }
    virtual int GetEAXActive() { return 0; }
    virtual void RedrawScreen() {}
    // The sound environment of a name; the engine's base knows none and answers 0 with the
    // outputs untouched (the game's class asks its rule tables).
    virtual uint32_t GetSoundEnvironment(CString /*name*/, uint32_t& /*id*/, float&, float&, float&, float&) {
        return 0;
    }
    virtual int CutsceneModeActive() { return 0; }

    // -- Start-up ---------------------------------------------------------------------------

    // Every field to its default (see the fields); also seeds the C library's random
    // generator with the current time in seconds. Reads the options it needs.
    void InitializeVariables();
    // Creates the video mode from the options "Graphics"/"Width" (1024), "Height" (768),
    // "Redraw Entire Screen" (the platform's answer) and "Hardware Mouse Cursor" (1), and sets
    // the provisional interface size to width x 768. Opens no window.
    void InitVideo();
    // ReadIniFiles, then the resource manager's start-up (dimmInit).
    void InitResources();
    // The six font names ("F NORMAL" ...) and "Display Subtitles".
    void ReadIniFiles();
    // The log files, the services (a failure ends the program with status 1 after the
    // message "Unable to start the display"), the options, InitInstance, then the loop.
    // Never returns.
    [[noreturn]] void WinMain();
    // Leaves termination signals to the frame loop from here on (WatchTerminationSignals), logs
    // the game name and version, initialises every engine, selects the start engine (no
    // start engine ends the program with status 1), sizes the interface to the window, reads
    // the frame rate ("Maximum Frame Rate", 10..90, anything else 30) and opens the frame log
    // when "Graphics"/"Log Frame Times" asks for it. Returns 1.
    int InitInstance();

    // -- The loop -----------------------------------------------------------------------------

    // Drains the SDL event queue through DispatchEvent; first, a termination signal caught since
    // the last call (InstallTerminationSignals) ends the program through QuitOnSignal.
    void ProcessEvents();
    // SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C in a terminal, a closed terminal, a system
    // shut-down) are only noted by their handler once the start is nearly done
    // (WatchTerminationSignals); the loop then ends the program as the quit menu's Quit does,
    // without asking. Before that, during the start, the signal ends the program at once, as it
    // would without a handler, after one line on stderr. SDL must have been told to install no
    // handlers of its own (SDL_HINT_NO_SIGNAL_HANDLERS) before SDL_Init, or it turns them into
    // SDL_QUIT, which opens the quit confirmation. Call once, at start-up.
    static void InstallTerminationSignals();
    // True once one of those signals has arrived.
    static bool TerminationSignalled();
    // From here on the frame loop reads the signals' flag (ProcessEvents): called by
    // InitInstance, when only the start's last short steps are left before the first frame.
    static void WatchTerminationSignals();
    // How a termination signal ends the program: the base shuts down without saving anything;
    // the game's application saves the options as its quit menu's Quit does.
    [[noreturn]] virtual void QuitOnSignal() {
        ShutDown(-1, nullptr, nullptr);
        // A virtual call is not known not to return; ShutDown never does.
        std::abort();
    }
    // One event: offered to the active engine's OnEvent first, then turned into the engine's
    // checked handlers or the application's own actions. A shut-down event does not return.
    // Needs an active engine.
    void DispatchEvent(SDL_Event* event);
    // One frame: path search, sound fades, the logic update, the drawing update, the network
    // pump, the automation tick and the pacing delay (none while a movie plays).
    void Update();
    // One turn of the loop: ProcessEvents, then Update.
    void RunFrame();
    // The length of one frame in milliseconds: 1000 / TIMER_UPDATES_PER_SECOND.
    static uint32_t GetFrameLength();

    // -- Engines (the list operations live beside the engine base, in QuWarp.cpp) ----------

    // Appends a non-null engine to m_lEngines; null is ignored.
    void AddEngine(CWarp* engine);
    // EngineDestroyed on each engine in list order; the list is left empty (the engines are
    // not deleted).
    void DestroyEngines();
    // For each engine in list order: the mixer's UpdateMusic, then EngineGameInit.
    void EnginesGameInit();
    // EngineGameUninit on each engine in list order.
    void EnginesGameUninit();

    // -- Services ---------------------------------------------------------------------------

    // The window's drawable size changed: clamps the picture's aspect to 1.25 .. 32/9, sets
    // the viewport and the interface size (never below 1024 x 768 when "Graphics"/"Scale UI"
    // is set or the window is small), resets the renderer and centres the picture, then
    // SetupPanels, the active engine's ResetControls and the fonts' reset. Nothing before
    // the video mode exists.
    void OnResizeWindow(int width, int height);
    // Stops sound: remembers the current song and the sound environment, stops the music
    // and cleans the mixer up. 1 when it acted; 0 when the services were not active.
    int UninitSound();
    // Restarts sound after UninitSound: initialises the mixer again, applies the volumes
    // (SetSoundVolumes) and restores the environment and the remembered song. 1 when it
    // acted; 0 when the services were already active.
    int InitSound();
    // Marks the services stopped and cleans the mixer up; the mixer's answer (1 when it
    // was initialised, 0 otherwise, also without a mixer).
    int CleanUp();
    // Marks the services stopped and destroys the window and its context.
    void DestroyServices();
    // Toggles the window between full screen and windowed, lays the picture out on the new
    // drawable size as OnResizeWindow does (renderer, centring, panels, fonts) and records "Window"/"Full Screen" ("1"
    // or "0"). Nothing without a window.
    void OnAltEnter();
    // Unpacks a dropped package of the program's own extensions into the user folder (a
    // saved game into a new numbered folder); any other file, and a path without a folder
    // part, is ignored. The unpacking refuses (logged, nothing written) a file that is no
    // whole zip archive, and never writes members that would leave the folder or that are
    // scripts or option files.
    void OnDropFile(const char* path);
    // OnLowMemory on every engine in list order.
    void OnLowMemory();

    // -- Queries ----------------------------------------------------------------------------

    bool IsTouchUI() const { return m_bTouchUI != 0; }
    bool IsIOS() const { return false; }
    bool IsAndroid() const { return false; }
    bool HasDirectX() const { return false; }
    // A multiplayer session is open / this machine hosts it.
    bool IsMultiplayer() const;
    bool IsHosting() const;
    void ShowVirtualKeyboard(int);
    void HideVirtualKeyboard();
    // "v2.7.3.0" (major, minor, patch, hotfix).
    static CString GetVersionString();
    // "v2.7.3": what the multiplayer layer compares between machines; the version set by
    // SetNetworkVersion instead when one is.
    static CString GetNetworkVersionString();
    // The automation hook plays a game of another version: the network version becomes
    // "v%d.%d.%d" of the three numbers; a negative major number returns to the build's own.
    static void SetNetworkVersion(int major, int minor, int patch);
    // 0 frame, 1 logic, 2 drawing, 3 path-search time of the last frame in ms; else 0.
    int GetTimer(int kind) const;
    void MessageBox(uint32_t) {}

    // The active engine's video mode; null before InitVideo.
    CVidMode* GetVidMode() const { return m_cVideo.m_pCurrentVidMode; }

    // -- Frame capture for the automation hook ----------------------------------------------

    // Asks that the next drawn frame be kept: just before it is presented, the viewport is
    // read back into m_captureFrame (the read-back clears the frame, so that one frame is
    // presented empty, as for screenshots).
    void RequestFrameCapture() { m_bCaptureRequested = 1; }
    // The pixel of the kept frame at a virtual-screen position (origin top left), as
    // 0xAABBGGRR; false when no frame is kept or the position lies outside the screen.
    bool ReadCapturedPixel(int x, int y, uint32_t& pixel) const;
    // Adds a rectangle in flat colour (0xAABBGGRR, virtual-screen pixels) that every later
    // frame draws over the active engine's interface, through the same drawing layer; the
    // automation hook uses it to prove that recorded commands reach the screen.
    void AddAutomationRect(const CRect& rect, uint32_t color);
    // Adds a picture that every later frame draws, before the rectangles, through the
    // engine's own image classes: a frame of a BAM (type 1000, CVidCell; its centre lands
    // at (x, y)) or a MOS (type 1004, CVidMosaic; its top-left at (x, y)). False, adding
    // nothing, when the resource manager knows no resource of that name and type.
    bool AddAutomationImage(uint16_t type, const CResRef& name, int x, int y, uint16_t sequence, uint16_t frame);
    // Asks the video mode for a screenshot of the next presented frame (see
    // CVidMode::SaveScreen); false before there is a video mode.
    bool RequestScreenshot();

    // -- Fields ---------------------------------------------------------------------------

    // The program arguments, read before any other member is built: a member that reads an
    // option while it is built (the network object's limits) sees what "--set" gave this run.
    struct CProgramArguments {
        CProgramArguments(int argc, char** argv);
        uint8_t m_bExitOnError = 0;
    };
    CProgramArguments m_programArguments;
    CPoint m_ptLButtonDown;
    uint32_t m_nLButtonFrames; // 16
    CPoint m_ptRButtonDown;
    uint32_t m_nRButtonFrames; // 16
    CPoint m_ptMButtonDown;
    uint32_t m_nMButtonFrames; // 16
    // Double-click time in frames: 5000 / (10000 / 30) + 1 = 16, whatever the frame rate.
    uint32_t m_nDoubleClickFrames;
    // "Mouse"/"Double Click Width" and "Height": 16 on a touch interface, else 4.
    int32_t m_nDoubleClickWidth;
    int32_t m_nDoubleClickHeight;
    int32_t m_bEngineActive; // an engine is selected and its activation is complete
    CObList m_lEngines;      // every engine (CWarp*), in creation order; not owned here
    CWarp* m_pStartEngine;   // the engine InitInstance selects
    int32_t m_nScreenPositionX;
    int32_t m_nScreenPositionY;
    // The multiplayer preset read by the session screens; the application never fills it.
    // Set at construction; cleared by the start screen when no preset start is asked for, and by
    // the connection screen once its preset start ran.
    uint8_t m_bPresetPending;
    int32_t m_bPresetHost;
    int32_t m_bPresetConnect;
    CString m_sPresetAddress;
    CString m_sPresetPort;
    CString m_sPresetPlayerName;
    CString m_sPresetPassword;
    int32_t m_bPresetNewGame;
    int32_t m_bPresetLoadGame;
    CString m_sPresetSessionName;
    uint8_t m_bPresetLocation;
    CString m_sPresetLocation;
    uint8_t m_bPresetExpansion;
    int32_t m_nMaxPlayers;                // 6; the session's player limit
    CString m_sSessionPassword;           // the selected session's password (never logged)
    CSoundMixer* m_pSoundMixer;           // owned
    int32_t m_nSavedSong;                 // -1; the song UninitSound stopped
    CSoundEnvironment m_savedEnvironment; // the environment UninitSound kept
    int32_t m_bServicesActive;
    uint32_t m_nWheelStep; // 3
    int32_t m_bMouseInWindow;
    int32_t m_bPointerDrawn; // set by the video mode's RenderPointer, cleared by its Flip
    int32_t m_bSmoothTiles;
    int32_t m_bFirstFrameOutline;
    int32_t m_bUseMirrorFX;
    uint8_t m_bAlternateSRCurve;
    int32_t m_nSRCurveRadius; // 0..2048
    uint32_t m_nAsyncSecondStart, m_nAsyncPerSecond, m_nAsyncCount;
    uint32_t m_nSyncSecondStart, m_nSyncPerSecond, m_nSyncCount;
    int32_t m_bTouchUI;
    int32_t m_bBGRA;
    CString m_sFontName;
    int32_t m_nFrameTime, m_nGameTime, m_nRenderTime, m_nPathTime; // ms of the last frame
    FILE* m_pFrameLog;                                             // the frame-time log, or null; owned
    int32_t m_bFrameLogEveryFrame;                                 // a line every frame, not only while Shift is held
    CWarp* m_pActiveEngine;
    CVideo m_cVideo;
    CNetwork m_cNetwork;
    // The Steam services, kept for the run.
    CSteam m_cSteam;
    CPoint m_ptMouse;          // last mouse position given to the engine
    uint32_t m_nFrameCount;    // logic updates since start
    int32_t m_nKeyRepeatDelay; // 2 x "Keyboard"/"Repeat Delay" (1) + 2
    int32_t m_nKeyRepeatRate;  // 30 / ("Keyboard"/"Repeat Rate" (31) + 1) + 1
    CProgressBar m_cProgressBar;
    int32_t m_bPlayingMovie;
    int32_t m_bExitOnError;
    int32_t m_bAutomation; // the automation hook is on: tick_cucumber every frame
    // The exit status of a run whose automation script raised an error (or never loaded).
    static constexpr int AUTOMATION_FAILED = 3;
    CString m_sFontNormal, m_sFontMereth, m_sFontStoneBig, m_sFontStoneSmall, m_sFontToolFont, m_sFontFloatText;
    int32_t m_bReverseMouseWheelZoom;
    int32_t m_bDisplaySubtitles;

    // The kept frame of RequestFrameCapture: bottom row first, as the renderer reads it.
    uint8_t m_bCaptureRequested = 0;
    std::vector<uint32_t> m_captureFrame;
    // The rectangles of AddAutomationRect, drawn every frame after the interface.
    std::vector<std::pair<CRect, uint32_t>> m_automationRects;
    // The pictures of AddAutomationImage, drawn every frame before the rectangles.
    struct CAutomationImage {
        uint16_t type;
        CResRef name;
        int x, y;
        uint16_t sequence, frame;
    };
    std::vector<CAutomationImage> m_automationImages;
    int32_t m_nCaptureWidth = 0, m_nCaptureHeight = 0;

    // -- Class-wide data --------------------------------------------------------------------

    // The game's display name: the last folder of the writable folder, the window title and
    // the title of error boxes. Empty until the program entry names the game.
    static inline CString m_sGameName;
    static inline CString m_keyFileString;
    static inline const char* const DEFAULT_PRINTSCREEN_FILE_NAME = "Scrn";
    static inline const char* const ICON_RES_ID = "";
    static constexpr int m_nVersionMajor = 2;
    static constexpr int m_nVersionMinor = 7;
    static constexpr int m_nVersionPatch = 3;
    static constexpr int m_nVersionHotfix = 0;
    // The network version SetNetworkVersion set; empty: the build's own.
    static inline CString m_sNetworkVersion;
    // Frames per second of the loop; 30 until InitInstance reads the option.
    static inline uint32_t TIMER_UPDATES_PER_SECOND = 30;
    // The game variant named by the engine settings (engine_mode); 0 unless they give one.
    static inline int32_t ENGINE_MODE = 0;
    // The engine settings' standalone flag; false unless they give the boolean true.
    static inline uint8_t m_bIsStandalone = 0;
    static inline uint8_t m_bUseLogs = 0;               // "Logging On"
    static inline uint8_t m_bForceIPonLocalMachine = 0; // "Force Local IP"

    // Hooks of the loop's clock, frame delay and process exit; SDL_GetTicks, SDL_Delay and
    // exit unless a test replaces them. A replaced exit must not return (a test throws);
    // should it return, the process ends with _Exit.
    static inline uint32_t (*m_pfnGetTicks)() = SDL_GetTicks;
    // The game's clock in milliseconds, for what the player sees take its time (the pause
    // guards, the conversation's and the chapter screen's text scrolls): the automation hook's
    // clock while it runs, which the frame advances (QuAutomationClock.h), else m_pfnGetTicks.
    // The loop's own timing and the network's waits keep m_pfnGetTicks.
    static uint32_t GameTicks();
    static inline void (*m_pfnFrameDelay)(uint32_t) = SDL_Delay;
    static inline void (*m_pfnExitProcess)(int) = exit;
    // Hook of the mouse position in the window (SDL_GetMouseState unless a test replaces it);
    // the scripted cursor of cut scenes reads it.
    static inline uint32_t (*m_pfnGetMouseState)(int*, int*) = SDL_GetMouseState;

  protected:
    // The base shut-down with the exit status given: 0 for every ordinary end, 1 when
    // start-up failed, AUTOMATION_FAILED when the automation script failed.
    [[noreturn]] void ShutDownWithStatus(int status);

  private:
    void OnWindowEvent(const SDL_WindowEvent& event);
    void OnKeyDown(const SDL_KeyboardEvent& event);
    void OnKeyUp(const SDL_KeyboardEvent& event);
    void OnButtonDown(int button, const CPoint& point);
    void OnButtonUp(int button, const CPoint& point);
    void LogLuaStack();
    void WriteFrameLogLine();
    void CaptureFrame();
    // The automation pictures, then the automation rectangles, over the interface.
    void DrawAutomationRects();
};

// The application object, or null before it exists. The resource manager creates its
// objects through g_pQuorin->AllocResObject when it is set and makes a plain CRes
// otherwise (tools, tests and start-up before the application object exists).
extern CQuorin* g_pQuorin;

// Whether a multiplayer session is open; false before the application object exists.
bool InMultiplayerSession();
