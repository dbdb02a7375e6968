// The game's application object: the engine's application plus everything the game adds:
// its own resource types, the string table, the 22 screen engines with the game session and
// the cursor, the script cache, the multiplayer message layers and their heartbeat, the
// program options and the game's shut-down, which saves them.
//
// One instance exists from the program entry until the process ends (g_pKorvanQuorin, the
// same object as g_pQuorin). Main thread only.
#pragma once

#include <cstdint>

#include "app/Quorin.h"
#include "app/ccachestatus.h"
#include "core/QuDataTypes.h"
#include "core/QuTlkTbl.h"
#include "core/list_s.h"
#include "net/ckorvanmessage.h"
#include "net/cmessage.h"
#include "script/caiscript.h"
#include "video/QuVidFont.h"

class CDungeonMaster;
class CKorvanProjector;
class CScreenAI;
class CScreenCharacter;
class CScreenCreateChar;
class CScreenCreateParty;
class CScreenInventory;
class CScreenJournal;
class CScreenLoad;
class CScreenMap;
class CScreenOptions;
class CScreenPriestSpell;
class CScreenSave;
class CScreenStart;
class CScreenWizSpell;
class CScreenWorld;
class CScreenStore;
class CScreenMultiPlayer;
class CScreenConnection;
class CScreenWorldMap;
class CScreenChapter;
class CScreenMovies;
class CVanCursor;
class CVanGame;

class CKorvanQuorin : public CQuorin {
  public:
    // The base (command line, defaults, mixer), then the string table, loading screen,
    // script cache (512 entries) and message layers; registers as g_pKorvanQuorin and reads
    // the program options of the game ("Font Name", "First Run", "Drop Capitals" ...). A
    // non-empty "Font Name" turns drop capitals off. Opens nothing.
    explicit CKorvanQuorin(int argc = 0, char** argv = nullptr);
    // Deletes what Init created (game session, engines, cursor) and clears
    // g_pKorvanQuorin. The program never destroys its application object; tests do.
    ~CKorvanQuorin() override;

    // Builds the running game: the video mode (no window yet), the resources, the cursor,
    // the 22 screen engines in their fixed order (appended to the engine list in that
    // order, the start engine first), the game session, the string tables, the game data's
    // Lua function buildQuestsTable (called unprotected: an error reaches the panic handler)
    // and the background mosaic. Call once, after the options are read.
    void Init();
    // The engine-string remap from the 2DA "ENGINEST" (at most 1336 rows, column 0) and the
    // string tables "install:/dialog.tlk" (slot 0) and "install:/dialogf.tlk" (slot 1).
    void LoadDialogFiles();

    // The resource types of the game data (areas, creatures, items, text tables, INI
    // descriptions ...); every other type goes to CQuorin::AllocResObject. Never null; the
    // caller owns it.
    CRes* AllocResObject(int type) override;

    // The base drawing update, then the options file when an option changed.
    void SynchronousUpdate() override;
    int GetIDSInvalidVideoMode() override { return 6; }
    int GetIDSOpenGLDll() override { return 7; }
    int GetIDSExclusiveMode() override { return 5; }
    int GetIDSChoosePixelFormat() override { return 1; }
    int GetIDSSetPixelFormat() override { return 2; }
    int GetIDSSetGameResolution() override { return 9; }
    int GetIDSSetGameBitDepth() override { return 10; }
    int GetIDSBadDeskTopBitDepth() override { return 11; }
    int GetIDSWindowsFonts() override { return 12; }
    CString GetIconRes() override { return ICON_RES_ID; }
    // "Kestr" when ENGINE_MODE is exactly 2, else "Korvn".
    void GetScreenShotFilePrefix(CString& prefix) override;
    uint32_t FontRectOutline() override { return m_nFontRectOutline; }
    // Keeps the engine number for the loading screen to activate once loading ends.
    void SetProgressBarActivateEngine(int engine) override { m_cCacheStatus.m_nActivateEngine = engine; }
    // The message handler's update, the heartbeat in a multiplayer session, the base
    // logic update, the menu system's per-frame event, the handler's post step.
    void AsynchronousUpdate(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override;
    CString GetKeyFileName() override { return CString("Quorin.key"); }
    int GetNumberSoundChannels() override { return 21; }
    // -(v - 100)^2 of the movie volume v (0..100): 0 at full volume, -10000 at silence; 0
    // before the game session exists.
    int GetMovieVolume() override;
    // Copies the program options into the game session's options record and the class-wide
    // switches they drive (ranges checked, see the definition). A value that is not a
    // number (or, for the blur amount, not a decimal number) counts as absent: the default
    // applies. Nothing before the game session exists.
    void LoadOptions() override;
    // Binds the preloaded font "STONESML"; with ENGINE_MODE 2 also sets the text cursor colour
    // 0xFFAFBA2D and the text highlight colour 0xFF777B30.
    void PreLoadFonts() override;
    void SetSoundVolumes() override;
    // The mixer is ready: its song list from the 2DA "SongList" (column 1), pan range 1024,
    // the 21 channels' types and initial volumes (2DA "SNDCHANN", column 0); the chapter
    // screen restarts its text timing when it is the active engine.
    void OnMixerInitialize() override;
    // Opens the quit menu (Vantorix_SetOverlay('QuitMenu'), remembering the overlay shown
    // before in the Lua global oldOverlayMenuName) and answers 0: the menu decides.
    int ConfirmQuit() override;
    // Ends the game as the quit menu's Quit does (Vantorix_ShutdownGame): out of a multiplayer
    // session, then the game's shut-down, which saves the program options.
    [[noreturn]] void QuitOnSignal() override;
    void GetGameSpyGameName(CString& name) override { name = KORVAN_GAMESPY_GAMENAME; }
    // The engine strings 833, 1137 and 1029.
    void GetPanicCDStrings(CString& a, CString& b, CString& c) override;
    int Is3DSound(int channel) override;
    int GetEAXActive() override;
    // True when the game session's interface state word is exactly 0x1016E.
    int CutsceneModeActive() override;

    // -- Multiplayer hooks (Quorin_network.cpp): the network layer's notices about sessions
    // and players, and the ports and identity of the game-browser service.

    // Fills the three notice texts of a new session (engine strings 1044, 965 and 1092),
    // then clears the chat.
    void OnMultiplayerSessionOpen(CString& a, CString& b, CString& c) override;
    // Marks the session as closing in the message layer.
    void OnMultiplayerSessionToClose() override;
    // Removes any overlay menu and marks the session as closed in the message layer.
    void OnMultiplayerSessionClose() override;
    // Host of an open session only: the game session's player-joined flag (when there is a
    // game session), the server's version and the nightmare-mode settings for the new
    // player, and the slot's heartbeat clock restarts now. A slot out of 0..5 gets no clock.
    void OnMultiplayerPlayerJoin(int slot, const CString& name) override;
    // Host of an open session with a game session: the slot of the player, when it is
    // 0..5, gets the default permissions.
    void OnMultiplayerPlayerVisible(int playerId) override;
    // In an open session, for a player that has a slot: the host resets the slot's
    // permissions, drops the player from the multiplayer settings, sends the full settings
    // to every client and records the player as dropped; a client drops the player from its
    // settings. A player without a slot changes nothing.
    void OnMultiplayerPlayerLeave(int playerId, const CString& name) override;
    // Whether the message must survive its receiver's departure (the message handler's
    // answer for the size given).
    bool MessageCallback(uint8_t* data, uint32_t size) override;
    // In an open session: this machine's progress bar goes to the other players.
    void BroadcastMultiplayerProgressBarInfo() override;
    // "Multiplayer"/"Port", 0 by default.
    uint16_t GetMultiplayerDirectPlayPort() override;
    // "GameSpy"/"Port" (0 by default) while "GameSpy"/"Enabled" (1 by default), taken as a
    // 16-bit value, is 1; otherwise 0.
    uint16_t GetMultiplayerGameSpyPort() override;
    // The game-browser query key: the option "GameSpy"/"Query Key", by default the key
    // built from KORVAN_GAMESPY_CODE1 .. KORVAN_GAMESPY_CODE4 (BuildGameSpyCode).
    void GetGameSpyCode(CString& code) override;
    // The default query key: six characters, character i taken from piece i mod 4 at
    // position 5 - i.
    static CString BuildGameSpyCode();
    // Empties the chat buffer of the message layer.
    void ClearChatMessages();

    // The game's shut-down: with line -1 the program options are saved into the option
    // table and the options file is written; then the base shut-down. Never returns.
    // It is a virtual of its own beside the base's ShutDown(int, const char*, const char*),
    // which the event pump calls and which must not save the options; bringing the base's
    // into scope would make the usual call with two null pointers ambiguous.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
    [[noreturn]] virtual void ShutDown(int line, char* file, const char* message);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
    virtual void UnloadFonts() {}

    // Writes the program options held by the application and the game session back into
    // the option table (the options file follows at the end of the next frame); LoadOptions
    // reads the same values back.
    void SaveOptions();
    // The menu music: when no song plays, starts the song that the campaign table
    // ("CAMPAIGN", column "MUSIC", the session's campaign as the row) names, or else the
    // default song of the game variant and campaign. Nothing without a mixer.
    void CheckGUISong();
    // The movies the player has seen ("MOVIES" entries above 0) that can still be played: a
    // WBM resource, an "OVERRIDE" entry of the table "MVESND", or an MP4 file of the
    // language or of the installation (listed in lower case). A new list (block size 10);
    // the caller owns it. Never null.
    CStringList* GetPlayedMovies();
    // Records that the movie was played: "MOVIES"/<name> = "1".
    void AddPlayedMovie(const CResRef& name);
    // The current language code: the key of the font zoom under "FontZoom".
    CString GetFontZoomOptionName();
    // "FontZoom"/<language>; 134 by default for a language code starting "zh_", else 112.
    int GetZoomForLanguage();

    // Formats at most 8128 characters and shows them in the world screen's message log.
    static void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

    CDungeonMaster* GetEngineDungeonMaster() const { return m_pEngineDungeonMaster; }
    CKorvanProjector* GetEngineProjector() const { return m_pEngineProjector; }
    CScreenAI* GetEngineAI() const { return m_pEngineAI; }
    CScreenCharacter* GetEngineCharacter() const { return m_pEngineCharacter; }
    CScreenCreateChar* GetEngineCreateChar() const { return m_pEngineCreateChar; }
    CScreenCreateParty* GetEngineCreateParty() const { return m_pEngineCreateParty; }
    CScreenInventory* GetEngineInventory() const { return m_pEngineInventory; }
    CScreenJournal* GetEngineJournal() const { return m_pEngineJournal; }
    CScreenLoad* GetEngineLoad() const { return m_pEngineLoad; }
    CScreenMap* GetEngineMap() const { return m_pEngineMap; }
    CScreenOptions* GetEngineOptions() const { return m_pEngineOptions; }
    CScreenPriestSpell* GetEnginePriestSpell() const { return m_pEnginePriestSpell; }
    CScreenSave* GetEngineSave() const { return m_pEngineSave; }
    CScreenStart* GetEngineStart() const { return m_pEngineStart; }
    CScreenWizSpell* GetEngineWizSpell() const { return m_pEngineWizSpell; }
    CScreenWorld* GetEngineWorld() const { return m_pEngineWorld; }
    CScreenStore* GetEngineStore() const { return m_pEngineStore; }
    CScreenMultiPlayer* GetEngineMultiPlayer() const { return m_pEngineMultiPlayer; }
    CScreenConnection* GetEngineConnection() const { return m_pEngineConnection; }
    CScreenWorldMap* GetEngineWorldMap() const { return m_pEngineWorldMap; }
    CScreenChapter* GetEngineChapter() const { return m_pEngineChapter; }
    CScreenMovies* GetEngineMovies() const { return m_pEngineMovies; }
    CWarp* GetActiveEngine() const { return m_pActiveEngine; }
    CVanGame* GetObjectGame() const { return m_pObjectGame; }
    CSoundMixer* GetSoundMixer() const { return m_pSoundMixer; }
    bool IsDropCaps(char) const { return false; }

    CVanCursor* m_pObjectCursor; // owned; created by Init
    CVanGame* m_pObjectGame;     // owned; created by Init
    // The screen engines, owned, in creation order; null before Init.
    CDungeonMaster* m_pEngineDungeonMaster;
    CKorvanProjector* m_pEngineProjector;
    CScreenAI* m_pEngineAI;
    CScreenCharacter* m_pEngineCharacter;
    CScreenCreateChar* m_pEngineCreateChar;
    CScreenCreateParty* m_pEngineCreateParty;
    CScreenInventory* m_pEngineInventory;
    CScreenJournal* m_pEngineJournal;
    CScreenLoad* m_pEngineLoad;
    CScreenMap* m_pEngineMap;
    CScreenOptions* m_pEngineOptions;
    CScreenPriestSpell* m_pEnginePriestSpell;
    CScreenSave* m_pEngineSave;
    CScreenStart* m_pEngineStart;
    CScreenWizSpell* m_pEngineWizSpell;
    CScreenWorld* m_pEngineWorld;
    CScreenStore* m_pEngineStore;
    CScreenMultiPlayer* m_pEngineMultiPlayer;
    CScreenConnection* m_pEngineConnection;
    CScreenWorldMap* m_pEngineWorldMap;
    CScreenChapter* m_pEngineChapter;
    CScreenMovies* m_pEngineMovies;
    CTlkTable m_cTlkTable;
    CCacheStatus m_cCacheStatus;
    CScriptCache m_cScriptCache;
    CKorvanMessage m_cKorvanMessage;
    CMessageHandler m_cMessageHandler;
    uint32_t m_nFontRectOutline; // 0
    CString m_sServerVersion;    // the version text a server reported
    int32_t m_bDropCaps;
    int32_t m_bDisableMovies;
    int32_t m_bFirstRun;
    int32_t m_nInstallType;
    int32_t m_bNewGui;
    // 1 while the world screen or the world-map screen is the screen shown.
    uint8_t m_bWorldActive = 0;
    // The interface may be hidden and shown (the world's hide key, scripts, modal panels) only
    // while this is 1; on from start.
    uint8_t m_bInterfaceHiding = 1;
    // The font PreLoadFonts binds ("STONESML"), and the background mosaic "KVBACK" held as a
    // resource binding so that it stays loaded for the run.
    CVidFont m_cPreloadFont;
    CResHelper<CRes, 1004> m_cBackground;

    static inline const char* const KORVAN_PRINTSCREEN_FILE_NAME = "Korvn";
    static inline const char* const KESTRANE_PRINTSCREEN_FILE_NAME = "Kestr";
    static inline const char* const ICON_RES_ID = "IDI_CORVATH";
    // The pieces of the game-browser query key.
    static inline const char* const KORVAN_GAMESPY_CODE1 = "Qv7Lm2";
    static inline const char* const KORVAN_GAMESPY_CODE2 = "Xr9Tp4";
    static inline const char* const KORVAN_GAMESPY_CODE3 = "Hb3Wz8";
    static inline const char* const KORVAN_GAMESPY_CODE4 = "Nc6Yd1";
    static inline const char* const KORVAN_GAMESPY_GAMENAME = "kv2xoroth";
    static inline CString CHUI_GUIEXT;

    // The multiplayer heartbeat of one logic frame: every 5 seconds a heartbeat to the other
    // players, then the players (or the host) silent for 15 seconds are dropped.
    void Heartbeat();
};

// The game's application object, or null before it exists.
extern CKorvanQuorin* g_pKorvanQuorin;
// The game of the application, or null before either exists.
inline CVanGame* Game() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }
// The game's world time in ticks, 0 without a game.
uint32_t WorldTime();
// Whether the game (when there is one) is in a cutscene.
bool InCutScene();
// The application object made by the program entry.
extern CKorvanQuorin* cQuorin;
