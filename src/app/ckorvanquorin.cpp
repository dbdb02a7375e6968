/*
 * Runs the application object from start to shutdown. Init opens video and resources, builds the
 * screens and then the game object, registers the screens with the base class and loads the string
 * tables; the destructor undoes the construction in reverse. Each frame, AsynchronousUpdate
 * handles messages, the multiplayer heartbeat, the base update and the menus, in that order.
 * Options pass between the ini file and the game object's m_options through LoadOptions and
 * SaveOptions, so both depend on the game existing. Much of the rest answers questions about
 * sound, movies and quitting, with a fallback for when the game object is absent.
 */
#include "app/ckorvanquorin.h"

#include <strings.h>

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "animation/objanimation.h"
#include "app/QuorinLua.h"
#include "app/ckorvanprojector.h"
#include "app/vandungeonmaster.h"
#include "area/cpathsearch.h"
#include "audio/QuSoundMixer.h"
#include "core/MemINI.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuResGame.h"
#include "core/QuResText.h"
#include "core/QuResWebm.h"
#include "core/QuTicks.h"
#include "game/vangame.h"
#include "game/vangame_saves.h"
#include "rules/c2darray.h"
#include "screens/vanscreenai.h"
#include "screens/vanscreenchapter.h"
#include "screens/vanscreencharacter.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreencreateparty.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenjournal.h"
#include "screens/vanscreenload.h"
#include "screens/vanscreenmap.h"
#include "screens/vanscreenmovies.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenoptions.h"
#include "screens/vanscreenpriestspell.h"
#include "screens/vanscreensave.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenwizspell.h"
#include "screens/vanscreenworld.h"
#include "screens/vanscreenworldmap.h"
#include "ui/ui.h"
#include "ui/vancursor.h"
#include "video/QuVidCell.h"
#include "video/draw.h"
#include "video/fontlayout.h"

// The constructor sets g_pKorvanQuorin but not cQuorin. The destructor clears each of the two only
// if it still points at the object being destroyed, so another instance's pointer survives.
CKorvanQuorin* g_pKorvanQuorin = nullptr;
CKorvanQuorin* cQuorin = nullptr;

// Without a game the time is 0, which a caller cannot tell from a game whose clock stands at 0.
uint32_t WorldTime() {
    const CVanGame* game = Game();
    return game != nullptr ? game->m_worldTimer.m_gameTime : 0;
}

bool InCutScene() {
    const CVanGame* game = Game();
    return game != nullptr && game->InCutScene();
}

namespace {

// Entries of the engine-string remap; string references 0xF00000 + n name entry n.
constexpr unsigned int ENGINE_STRING_FIRST = 0xF00000;
// Valid entries are 0 to 1335, so the last remapped reference is 0xF00000 + 1335 = 0xF00537.
// LoadDialogFiles sizes its array by this count, and GetPanicCDStrings must stay below it.
constexpr int ENGINE_STRING_COUNT = 1336;

// The longest text Log shows.
constexpr int LOG_TEXT_LENGTH = 8128;

// Channels 0 and 6 to 12 are of type 3; the others of type 0.
constexpr uint32_t TYPE3_CHANNELS = 0x1FC1;
// Bounds the channel loop in OnMixerInitialize; it must stay at 32 or less, because the channel
// number is the shift applied to the 32-bit TYPE3_CHANNELS.
constexpr int MIXER_CHANNELS = 21;

// def comes back when the entry is absent. LoadOptions relies on this by passing -1 to detect a
// missing legacy zoom.
int ReadOption(const char* section, const char* key, int def) { return KVGetPrivateProfileNumber(section, key, def); }

int ReadProgramOption(const char* key, int def) { return ReadOption("Program Options", key, def); }

// A volume option of 0..100; anything else (negative values included) is full volume.
int ReadVolume(const char* key, int def) {
    // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295, which is
    // above 100 and so gives 100, while 0 stays 0 and remains silent.
    const unsigned int value = static_cast<unsigned int>(ReadProgramOption(key, def));
    return value > 100 ? 100 : static_cast<int>(value);
}

void WriteProgramOption(const char* key, int value) {
    KVWritePrivateProfileString("Program Options", key, va("%d", value));
}

} // namespace

// Reads just the settings that live in this object or in statics. Those kept in the game's
// m_options have to wait for LoadOptions, since m_pObjectGame stays null until Init. The same goes
// for m_bDisableMovies, which is 0 until LoadOptions reads it.
CKorvanQuorin::CKorvanQuorin(int argc, char** argv)
    : CQuorin(argc, argv), m_pObjectCursor(nullptr), m_pObjectGame(nullptr), m_pEngineDungeonMaster(nullptr),
      m_pEngineProjector(nullptr), m_pEngineAI(nullptr), m_pEngineCharacter(nullptr), m_pEngineCreateChar(nullptr),
      m_pEngineCreateParty(nullptr), m_pEngineInventory(nullptr), m_pEngineJournal(nullptr), m_pEngineLoad(nullptr),
      m_pEngineMap(nullptr), m_pEngineOptions(nullptr), m_pEnginePriestSpell(nullptr), m_pEngineSave(nullptr),
      m_pEngineStart(nullptr), m_pEngineWizSpell(nullptr), m_pEngineWorld(nullptr), m_pEngineStore(nullptr),
      m_pEngineMultiPlayer(nullptr), m_pEngineConnection(nullptr), m_pEngineWorldMap(nullptr),
      m_pEngineChapter(nullptr), m_pEngineMovies(nullptr), m_cScriptCache(512), m_nFontRectOutline(0),
      m_bDisableMovies(0) {
    g_pKorvanQuorin = this;

    // Room for 128 characters and the terminator. An empty name means that no TrueType font was
    // chosen, which is what the drop capital test below looks at.
    char fontName[129];
    KVGetPrivateProfileString("Program Options", "Font Name", "", fontName, sizeof fontName);
    m_sFontName = fontName;
    m_bFirstRun = KVGetPrivateProfileInt("Program Options", "First Run", 1);
    m_nInstallType = KVGetPrivateProfileInt("Program Options", "Install Type", 1);
    m_bBGRA = KVGetPrivateProfileInt("Graphics", "BGRA", 1);
    m_bDropCaps = KVGetPrivateProfileInt("Program Options", "Drop Capitals", 1);
    // Drop capitals are drawn from the bitmap fonts; a TrueType font of the player's has none.
    if (!m_sFontName.IsEmpty()) m_bDropCaps = 0;
    m_nScreenPositionX = KVGetPrivateProfileInt("Program Options", "Screen Position X", 200);
    m_nScreenPositionY = KVGetPrivateProfileInt("Program Options", "Screen Position Y", 200);
    m_bUseMirrorFX = KVGetPrivateProfileInt("Program Options", "Use Mirror FX", 1);
    CTlkTable::STRREF_ON = KVGetPrivateProfileInt("Program Options", "Strref On", 0) != 0 ? 1 : 0;
    m_bNewGui = KVGetPrivateProfileInt("Program Options", "New Gui", 0);
    m_bUseLogs = KVGetPrivateProfileInt("Program Options", "Logging On", 0) != 0 ? 1 : 0;
    m_bForceIPonLocalMachine = KVGetPrivateProfileInt("Program Options", "Force Local IP", 0) != 0 ? 1 : 0;
    m_bReverseMouseWheelZoom = KVGetPrivateProfileInt("Game Options", "Reverse Mouse Wheel Zoom", 0);

    m_cCacheStatus.Init();
}

// Deletes in the exact reverse of the order in which Init creates: the game first, then the
// screens from movies back to dungeon master, the cursor last. An object added to Init needs its
// delete at the mirrored place here. Pointers that Init never filled are null, and deleting null
// does nothing.
CKorvanQuorin::~CKorvanQuorin() {
    // The active engine, the start engine and the list refer to screens without owning them. They
    // are emptied before the deletes so that no walk over the engines can meet a destroyed screen.
    m_pActiveEngine = nullptr;
    m_pStartEngine = nullptr;
    m_lEngines.RemoveAll();
    delete m_pObjectGame;
    delete m_pEngineMovies;
    delete m_pEngineChapter;
    delete m_pEngineWorldMap;
    delete m_pEngineConnection;
    delete m_pEngineMultiPlayer;
    delete m_pEngineStore;
    delete m_pEngineWorld;
    delete m_pEngineWizSpell;
    delete m_pEngineStart;
    delete m_pEngineSave;
    delete m_pEnginePriestSpell;
    delete m_pEngineOptions;
    delete m_pEngineMap;
    delete m_pEngineLoad;
    delete m_pEngineJournal;
    delete m_pEngineInventory;
    delete m_pEngineCreateParty;
    delete m_pEngineCreateChar;
    delete m_pEngineCharacter;
    delete m_pEngineAI;
    delete m_pEngineProjector;
    delete m_pEngineDungeonMaster;
    delete m_pObjectCursor;
    if (g_pKorvanQuorin == this) g_pKorvanQuorin = nullptr;
    if (cQuorin == this) cQuorin = nullptr;
}

// The order matters: resources must be open before the data check, and the check comes before any
// screen or the game is built. A failed check ends with status 1 through ShutDownWithStatus rather
// than ShutDown, so half-initialised options are not saved over the player's.
void CKorvanQuorin::Init() {
    InitVideo();
    InitResources();
    // Damaged data would otherwise show as dozens of failed demands and a Lua error far from
    // the cause: the player gets the one line that names the file.
    const CString problem = dimmInstallationProblem();
    if (!problem.IsEmpty()) {
        SDL_Log("The game's data cannot be read: %s", static_cast<const char*>(problem));
        ShutDownWithStatus(1);
    }
    m_pObjectCursor = new CVanCursor();

    m_pEngineDungeonMaster = new CDungeonMaster();
    m_pEngineProjector = new CKorvanProjector();
    m_pEngineAI = new CScreenAI();
    m_pEngineCharacter = new CScreenCharacter();
    m_pEngineCreateChar = new CScreenCreateChar();
    m_pEngineCreateParty = new CScreenCreateParty();
    m_pEngineInventory = new CScreenInventory();
    m_pEngineJournal = new CScreenJournal();
    m_pEngineLoad = new CScreenLoad();
    m_pEngineMap = new CScreenMap();
    m_pEngineOptions = new CScreenOptions();
    m_pEnginePriestSpell = new CScreenPriestSpell();
    m_pEngineSave = new CScreenSave();
    m_pEngineStart = new CScreenStart();
    m_pEngineWizSpell = new CScreenWizSpell();
    m_pEngineWorld = new CScreenWorld();
    m_pEngineStore = new CScreenStore();
    m_pEngineMultiPlayer = new CScreenMultiPlayer();
    m_pEngineConnection = new CScreenConnection();
    m_pEngineWorldMap = new CScreenWorldMap();
    m_pEngineChapter = new CScreenChapter();
    m_pEngineMovies = new CScreenMovies();

    // Created after all the screens, so screen constructors run while m_pObjectGame is still null
    // and must not depend on the game.
    m_pObjectGame = new CVanGame();
    // A crash or power loss while saving is put right before anything lists or loads a save.
    RecoverAllSaves(*m_pObjectGame);

    m_pStartEngine = m_pEngineDungeonMaster;
    // The list order is the order of every later walk over the engines.
    CWarp* const engines[] = {
        m_pEngineDungeonMaster, m_pEngineProjector,   m_pEngineAI,          m_pEngineCharacter,  m_pEngineCreateChar,
        m_pEngineCreateParty,   m_pEngineInventory,   m_pEngineJournal,     m_pEngineLoad,       m_pEngineMap,
        m_pEngineOptions,       m_pEnginePriestSpell, m_pEngineSave,        m_pEngineStart,      m_pEngineWizSpell,
        m_pEngineWorld,         m_pEngineStore,       m_pEngineMultiPlayer, m_pEngineConnection, m_pEngineWorldMap,
        m_pEngineChapter,       m_pEngineMovies,
    };
    // A new screen needs three things: its creation above, a place in this array and its delete in
    // the destructor. Left out of the array, it would exist but be skipped by walks over the
    // engine list.
    for (CWarp* engine : engines)
        AddEngine(engine);

    LoadDialogFiles();

    // The game data builds its quest table once the string tables exist. An error there
    // leaves the game without its quests: the program stops, with the message, rather than
    // run on half-built.
    if (g_lua != nullptr) {
        // Pushes one value whatever it finds. If that is no function it is popped again here;
        // otherwise lua_pcall consumes it, leaving nothing on success and one error value on
        // failure, which the error branch pops after the message has been logged.
        lua_getglobal(g_lua, "buildQuestsTable");
        if (!lua_isfunction(g_lua, -1)) {
            SDL_Log("The game's data cannot be read: its Lua data did not load (no function buildQuestsTable); "
                    "is this the game's installation folder?");
            lua_pop(g_lua, 1);
            ShutDownWithStatus(1);
        }
        if (lua_pcall(g_lua, 0, 0, 0) != LUA_OK) {
            // lua_tostring gives null for an error object that is neither a string nor a number,
            // for instance a table, and null must not reach the %s.
            const char* message = lua_tostring(g_lua, -1);
            SDL_Log("LUA ERROR: %s", message != nullptr ? message : "(error object is not a string)");
            lua_pop(g_lua, 1);
            ShutDownWithStatus(1);
        }
    }

    m_cBackground.SetResRef(CResRef("KVBACK"), 1);
    m_cSteam.SetLogger(CKorvanQuorin::Log);
}

// Column 0 of ENGINEST, row n, holds the real string number for reference 0xF00000 + n. Row 833,
// for example, serves 0xF00341. Rows beyond the expected count are ignored, and entries for which
// the table has no row stay 0.
void CKorvanQuorin::LoadDialogFiles() {
    C2DArray table;
    table.Load(CResRef("ENGINEST"));
    std::vector<unsigned int> references(ENGINE_STRING_COUNT, 0);
    const int rows = table.m_rowCount < ENGINE_STRING_COUNT ? table.m_rowCount : ENGINE_STRING_COUNT;
    for (int row = 0; row < rows; ++row) {
        references[static_cast<size_t>(row)] = static_cast<unsigned int>(table.GetAtLong(CPoint(0, row)));
    }
    m_cTlkTable.LoadEngineStrings(ENGINE_STRING_FIRST, ENGINE_STRING_COUNT, references.data());
    m_cTlkTable.AddTlkFile(0, CString("install:/dialog.tlk"));
    m_cTlkTable.AddTlkFile(1, CString("install:/dialogf.tlk"));
}

// Maps a resource type number to a new object of the class that parses it. The text formats share
// CResText and three others share CResBinary; a type without a case here goes to the base class.
// Type 1023 must keep producing CResWebm, because the movie engine plays that class.
CRes* CKorvanQuorin::AllocResObject(int type) {
    switch (type) {
    case 1001: // wed
        return new CResWED();
    case 1002: // chu
        return new CResUI();
    case 1005: // itm
        return new CResItem();
    case 1006: // spl
        return new CResSpell();
    case 1007: // bcs
    case 1008: // ids
    case 1012: // 2da
    case 1017: // bs
    case 1026: // gui
    case 1027: // sql
    case 1032: // menu
    case 1033: // lua
        return new CResText();
    case 1009: // cre
        return new CResCRE();
    case 1010: // are
        return new CResArea();
    case 1011: // dlg
        return new CResDLG();
    case 1013: // gam
        return new CResGame();
    case 1014: // sto
        return new CResStore();
    case 1015: // wmp
        return new CResWorldMap();
    case 1016: // eff
        return new CResEffect();
    case 1018: // chr
        return new CResCHR();
    case 1019: // vvc
    case 1020: // vef
    case 1021: // pro
        return new CResBinary();
    case 1022: // bio
        return new CResBIO();
    case 1023: // wbm
        return new CResWebm();
    case 2050: // ini
        return new CResINI();
    default:
        return CQuorin::AllocResObject(type);
    }
}

// The ini file is written after the base update, so settings changed by that update are included
// in the same pass.
void CKorvanQuorin::SynchronousUpdate() {
    CQuorin::SynchronousUpdate();
    quWriteInifile();
}

void CKorvanQuorin::GetScreenShotFilePrefix(CString& prefix) {
    prefix = ENGINE_MODE == 2 ? KESTRANE_PRINTSCREEN_FILE_NAME : KORVAN_PRINTSCREEN_FILE_NAME;
}

// Messages are handled first, so the heartbeat check sees the newest arrival times, and
// PostAsynchronousUpdate comes last, after the heartbeat, the engines and the menus had their
// chance to add messages.
void CKorvanQuorin::AsynchronousUpdate(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) {
    m_cMessageHandler.AsynchronousUpdate();
    if (IsMultiplayer()) Heartbeat();
    CQuorin::AsynchronousUpdate(a, b, c, d, e);

    // The menus get their frame tick as a made-up event passed straight to them, not through SDL's
    // queue. It is zeroed first so that the fields not set here have defined values. The rectangle
    // is rebuilt on each call and so follows a change of screen size.
    SDL_Event frame;
    SDL_zero(frame);
    frame.type = SDL_QUORIN_MENU_FRAME_EVENT;
    const SDL_Rect screen = {0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT};
    uiEventMenuStack(&frame, &screen);

    m_cMessageHandler.PostAsynchronousUpdate();
}

// Sends this machine's sign of life and acts on the silence of others: a host removes silent
// players, a client leaves when its host falls silent. It compares against m_nLastHeard, which is
// kept per slot, not per player id.
void CKorvanQuorin::Heartbeat() {
    m_cKorvanMessage.m_cChatBuffer.UpdateTextDisplay();
    CNetwork& network = m_cNetwork;
    const uint32_t now = m_pfnGetTicks();
    constexpr int SLOTS = CMultiplayerSettings::MAX_PLAYERS;

    // More than 5000 ticks must have passed: with the last one sent at 10000, nothing goes out at
    // 15000 but one does at 15001. The timeout of 15000 below thus leaves room for about three
    // missed heartbeats.
    if (quTicksElapsed(now, network.m_nLastHeartbeatSent) > 5000) {
        m_cMessageHandler.AddMessage(new CMessageHeartbeat(), 0);
        network.m_nLastHeartbeatSent = now;
        int silence[SLOTS];
        // An empty slot (id below 1) and the local player count as silence 0, as neither has a
        // remote side to wait for. The log line below names slots 0 to 5 one by one, so it must be
        // changed along with MAX_PLAYERS.
        for (int slot = 0; slot < SLOTS; ++slot) {
            const int id = network.GetRawPlayerID(slot);
            silence[slot] = id < 1 || id == network.m_idLocalPlayer
                                ? 0
                                : static_cast<int>(quTicksElapsed(now, network.m_nLastHeard[slot]));
        }
        network.NetworkLog("Heartbeat [0: %d, 1: %d, 2: %d, 3: %d, 4: %d, 5: %d]", silence[0], silence[1], silence[2],
                           silence[3], silence[4], silence[5]);
    }

    // Players are only timed out while this machine shows the world and play runs.
    if ((m_pEngineWorld != nullptr && m_pEngineWorld->m_bPaused) || m_pActiveEngine != m_pEngineWorld) {
        // Restarting the clocks keeps time spent paused or on another screen from counting as
        // silence. After an hour in the inventory, every player still has the full 15000 ticks
        // once the world is back; without this the first check would drop them all.
        for (int slot = 0; slot < SLOTS; ++slot)
            network.m_nLastHeard[slot] = now;
        return;
    }

    // With no host recorded, slot 0 stands in, so that NO_HOST is not used as an array index.
    const int hostSlot = network.m_nHostSlot == CNetwork::NO_HOST ? 0 : network.m_nHostSlot;
    if (IsHosting()) {
        for (int slot = 0; slot < SLOTS; ++slot) {
            // The host never times itself out. Exactly 15000 ticks of silence is still tolerated;
            // 15001 is not.
            if (slot == hostSlot || quTicksElapsed(now, network.m_nLastHeard[slot]) <= 15000) continue;
            CString name;
            network.GetPlayerName(slot, name);
            // The request to remove a player goes by name, so a slot without one, such as an empty
            // slot with an old time stamp, is passed over.
            if (name.IsEmpty()) continue;
            network.NetworkLog("Removing player %d, no heartbeat", network.GetRawPlayerID(slot));
            m_cKorvanMessage.KickPlayerRequest(name);
        }
        return;
    }
    // From here on this machine is a client. The range test has to come first, because it guards
    // the index into m_nLastHeard in the second half of the condition.
    if (hostSlot >= SLOTS || quTicksElapsed(now, network.m_nLastHeard[hostSlot]) <= 15000) return;

    // The host is gone. The multiplayer screen is logged out and reset while the session still
    // exists, the player is moved to the connection screen and told why, and only then is the
    // session closed.
    if (m_pEngineMultiPlayer != nullptr) {
        m_pEngineMultiPlayer->Logout("No host heartbeat");
        m_pEngineMultiPlayer->m_nEngineState = 0;
        m_pEngineMultiPlayer->StartMultiPlayer(0);
    }
    // The test further up lets this point be reached with the active engine and the world screen
    // both null, as they then compare equal; hence the null check.
    if (m_pActiveEngine != nullptr) m_pActiveEngine->SelectEngine(m_pEngineConnection);
    if (m_pEngineConnection != nullptr) m_pEngineConnection->ShowSessionTerminatedMessage(true);
    network.CloseSession(1);
    // Done after CloseSession, so the flag ends as 0 whatever the steps before left in it.
    m_cKorvanMessage.m_bSessionClosed = 0;
}

// Turns the slider of 0 to 100 into an attenuation that grows with the square of the distance from
// full: 100 gives 0, 90 gives -100, 40 gives -3600 and 0 gives -10000. Without a game the result
// is 0, the same as for full volume.
int CKorvanQuorin::GetMovieVolume() {
    if (m_pObjectGame == nullptr) return 0;
    const int volume = m_pObjectGame->m_options.m_soundMovieVolume;
    return -(volume - 100) * (volume - 100);
}

// The language code itself is the key in the "FontZoom" section. Loading and saving both go
// through here, so each language keeps its own zoom.
CString CKorvanQuorin::GetFontZoomOptionName() { return CString(dimmGetLanguage()); }

// The default is 134 for languages whose code starts with "zh_" and 112 for others. A stored 0 or
// -20 is refused and gives that default, while a stored 150 is returned as it is.
int CKorvanQuorin::GetZoomForLanguage() {
    const CString language = GetFontZoomOptionName();
    const int def = strncmp(language, "zh_", 3) == 0 ? 134 : 112;
    // Like the other options, a value that is no number is absent; a zoom below 1 is none.
    const int zoom = ReadOption("FontZoom", language, def);
    return zoom >= 1 ? zoom : def;
}

// Needs the game object and does nothing without it. Out-of-range values are replaced or clamped
// here, so later code can use m_options without checking again. Several settings are also copied
// to where they take effect, such as the video mode, the sprite classes or the Lua state.
void CKorvanQuorin::LoadOptions() {
    if (m_pObjectGame == nullptr) return;
    CGameOptions& options = m_pObjectGame->m_options;

    // Values from 0 to 99 are kept, and so is 2147483647, the one large value with a meaning of
    // its own. Others become 60: 150 does, and so does -1, which the cast turns into 4294967295.
    const unsigned int toolTips = static_cast<unsigned int>(ReadProgramOption("Tooltips", 15));
    options.m_toolTips = toolTips > 99 && toolTips != 2147483647u ? 60 : static_cast<int32_t>(toolTips);
    options.m_graphicsTranslucentShadows = ReadProgramOption("Translucent Shadows", 1);
    CVidCell::TRANSLUCENT_SHADOWS_ON = options.m_graphicsTranslucentShadows;

    // The font zoom moved from "Fonts"/"Zoom" to one entry per language; an old entry is
    // used once and dropped.
    const int legacyZoom = ReadOption("Fonts", "Zoom", -1);
    // Removed whether or not it held a usable value, so the old entry counts for one start at
    // most. The zoom taken from it lasts because SaveOptions writes it under the current language.
    KVRemovePrivateProfileObject("Fonts", "Zoom");
    options.m_nFontZoom = legacyZoom >= 1 ? legacyZoom : GetZoomForLanguage();

    char blur[33];
    KVGetPrivateProfileString("Graphics", "Sprite Blur Amount", "5.0", blur, sizeof blur);
    // strtod leaves end at the start of the text when it finds no number, which is how "abc" is
    // recognised. "3.5x" still counts as 3.5. "inf", "-1" and "1e300" give 5.0; the FLT_MAX test
    // matters because converting a larger double to float is undefined.
    char* end = blur;
    const double amount = strtod(blur, &end);
    // Not a number, not finite or negative: the default.
    options.m_fSpriteBlurAmount =
        end != blur && std::isfinite(amount) && amount >= 0.0 && amount <= FLT_MAX ? static_cast<float>(amount) : 5.0f;
    DrawBlurAmount(options.m_fSpriteBlurAmount);

    // Above 40, or negative and therefore huge after the cast, means no correction. The limit also
    // guarantees that the value fits the uint8_t of the video mode below.
    const unsigned int brightness = static_cast<unsigned int>(ReadProgramOption("Brightness Correction", 0));
    options.m_nBrightnessCorrection = brightness > 40 ? 0 : static_cast<int32_t>(brightness);
    if (CVidMode* mode = GetVidMode())
        mode->m_nBrightnessCorrection = static_cast<uint8_t>(options.m_nBrightnessCorrection);

    // The touch interface gets a smaller default of 64, but a stored value outside 1 to 32767
    // becomes 256 on either interface.
    const int stringBuffer = ReadProgramOption("String Buffer", m_bTouchUI ? 64 : 256);
    options.m_nStringBuffer = stringBuffer < 1 || stringBuffer > 32767 ? 256 : stringBuffer;
    // The current value serves as the default, so a missing entry leaves the setting untouched.
    CGameAnimationType::MIRROR_BAM = ReadProgramOption("Sprite Mirror", CGameAnimationType::MIRROR_BAM);

    options.m_soundMovieVolume = ReadVolume("Volume Movie", 90);
    options.m_soundMusicVolume = ReadVolume("Volume Music", 40);
    options.m_soundDialogVolume = ReadVolume("Volume Voices", 100);
    options.m_soundAmbientVolume = ReadVolume("Volume Ambients", 40);
    options.m_soundFXVolume = ReadVolume("Volume SFX", 80);
    // Applied once, after all five volumes are in place; an earlier call would work with sliders
    // not yet loaded.
    m_pObjectGame->ApplyVolumeSliders();

    m_bFirstFrameOutline = ReadProgramOption("First Frame Outline", 0);
    options.m_bDebugMode = ReadProgramOption("Debug Mode", 0);
    // This can only switch the world screen's debug mode on. Loading options with "Debug Mode" 0
    // does not switch it off again.
    if (options.m_bDebugMode && m_pEngineWorld != nullptr) m_pEngineWorld->m_bDebugMode = 1;
    options.m_bDeveloperMode = ReadProgramOption("Developer Mode", 0);
    options.m_bUIEditMode = ReadProgramOption("UI Edit Mode", 0);
    m_bDisableMovies = ReadProgramOption("Disable Movies", 0);
    m_bAlternateSRCurve = ReadProgramOption("Alternate SR Curve", 0) != 0 ? 1 : 0;
    // Clamped to the nearer end rather than reset to the default: -1 becomes 0 and 5000 becomes
    // 2048.
    const int radius = ReadProgramOption("SR Curve Radius", 768);
    m_nSRCurveRadius = radius < 0 ? 0 : (radius > 2048 ? 2048 : radius);
    options.m_bCloudSavesEnabled = ReadProgramOption("Cloud Saves Enabled", 0);
    // Gives the menus' Lua code the same value as a global. It is a copy, so a later change of the
    // option must be passed on again.
    if (g_lua != nullptr) {
        const char* chunk = va("cloudEnabled = %d", options.m_bCloudSavesEnabled);
        quRunEngineChunk(g_lua, chunk, strlen(chunk), "cloudEnabled");
    }
    options.m_bNeverShowNuisanceRVX = ReadProgramOption("Never Show Nuisance RVX", 0);
    // Campaign 2 is just the default for a standalone touch build in mode 0; a stored "Active
    // Campaign" takes precedence.
    const int campaign = m_bTouchUI && ENGINE_MODE == 0 && m_bIsStandalone ? 2 : 0;
    options.m_nActiveCampaign = ReadProgramOption("Active Campaign", campaign);
}

// Writes the values in use, so corrections made while loading become permanent: a "Tooltips" of
// 150 loads as 60 and is saved as 60. Not everything LoadOptions reads is written back; brightness
// and blur, for example, are not. Without a game only the settings held outside m_options are
// saved.
void CKorvanQuorin::SaveOptions() {
    KVWritePrivateProfileString("Program Options", "Font Name", m_sFontName);
    KVWritePrivateProfileString("Program Options", "Drop Capitals", m_bDropCaps ? "1" : "0");
    KVWritePrivateProfileString("Program Options", "3D Acceleration", "1");
    WriteProgramOption("Maximum Frame Rate", static_cast<int>(TIMER_UPDATES_PER_SECOND));
    WriteProgramOption("Path Search Nodes", CSearchRequest::MAXNODES);
    if (m_pObjectGame != nullptr) {
        WriteProgramOption("Tooltips", m_pObjectGame->m_options.m_toolTips);
        WriteProgramOption("Translucent Shadows", m_pObjectGame->m_options.m_graphicsTranslucentShadows);
    }
    WriteProgramOption("Sprite Mirror", CGameAnimationType::MIRROR_BAM);
    if (m_pObjectGame == nullptr) return;
    const CGameOptions& options = m_pObjectGame->m_options;
    KVWritePrivateProfileString("FontZoom", GetFontZoomOptionName(), va("%d", options.m_nFontZoom));
    WriteProgramOption("Volume Movie", options.m_soundMovieVolume);
    WriteProgramOption("Volume Music", options.m_soundMusicVolume);
    WriteProgramOption("Volume Voices", options.m_soundDialogVolume);
    WriteProgramOption("Volume Ambients", options.m_soundAmbientVolume);
    WriteProgramOption("Volume SFX", options.m_soundFXVolume);
}

// Starts menu music only while the mixer reports song -1, so repeated calls do not restart what is
// playing. The campaign's entry in column MUSIC of CAMPAIGN comes first; an empty entry or "*"
// falls through to the built-in numbers below.
void CKorvanQuorin::CheckGUISong() {
    CSoundMixer* mixer = m_pSoundMixer;
    if (mixer == nullptr || mixer->GetCurrentSong() != -1) return;

    C2DArray campaigns;
    campaigns.Load(CResRef("CAMPAIGN"));
    const CString row = m_pObjectGame != nullptr ? m_pObjectGame->m_sCurrentCampaign : CString();
    const CString& song = campaigns.GetAt(CString("MUSIC"), row);
    if (!song.IsEmpty() && strcmp(song, "*") != 0) {
        mixer->StartSong(static_cast<int>(strtol(song, nullptr, 10)), 1, 0);
        return;
    }

    // The expansion takes precedence when both flags are set. In mode 1 an arena campaign gets 106
    // and a plain one 33; in modes other than 1 and 2 these are 88 and 82. Mode 2 ignores both
    // flags.
    const bool expansion = m_pObjectGame != nullptr && m_pObjectGame->m_bExpansionCampaign;
    const bool arena = m_pObjectGame != nullptr && m_pObjectGame->m_bArenaCampaign;
    int fallback;
    if (ENGINE_MODE == 1) {
        fallback = expansion ? 81 : (arena ? 106 : 33);
    } else if (ENGINE_MODE == 2) {
        fallback = 33;
    } else {
        fallback = expansion ? 81 : (arena ? 88 : 82);
    }
    mixer->StartSong(fallback, 1, 0);
}

namespace {

// Has to equal the wbm case of AllocResObject and CKorvanProjector::MOVIE_TYPE, or the lookup
// below would search for another kind of resource.
constexpr int MOVIE_TYPE = 1023; // wbm

// Carries the state of the walk through the callback's void pointer. It owns neither object; both
// belong to GetPlayedMovies.
struct PlayedMoviesWalk {
    CStringList* list;
    const C2DArray* soundOverrides;
};

// Called per entry of the "MOVIES" section; the key is the movie's name. Entries whose value is
// not a number above 0 are skipped. A movie is listed only if it can be found now, so a recorded
// one whose data is gone does not appear.
void AddPlayedMovieIfAvailable(const char* key, const char* value, void* context) {
    auto* walk = static_cast<PlayedMoviesWalk*>(context);
    if (key == nullptr || value == nullptr || strtol(value, nullptr, 10) <= 0) return;
    // A name is accepted if the resource manager has it or if MVESND gives it an OVERRIDE, that
    // is, anything other than the table's default value. The key is then listed exactly as written
    // in the ini file.
    if (dimmResourceExists(key, MOVIE_TYPE) ||
        walk->soundOverrides->GetAt(CString("OVERRIDE"), CString(key)) != walk->soundOverrides->m_defaultValue) {
        walk->list->AddTail(key);
        return;
    }
    // Last resort: a loose mp4 file, first in the language's folder, then in the general one. File
    // names use at most eight lower-case characters, so "INTROMOVIE" looks for intromov.mp4. The
    // list receives the whole lower-case name, not the shortened one.
    CString lower(key);
    lower.MakeLower();
    CString localized;
    localized.Format("install:/lang/%s/movies/%.8s.mp4", dimmGetLanguage(), static_cast<const char*>(lower));
    CString general;
    general.Format("install:/movies/%.8s.mp4", static_cast<const char*>(lower));
    if (dimmFileExists(localized) || dimmFileExists(general)) walk->list->AddTail(lower);
}

} // namespace

// The list is allocated here and not kept anywhere, so the caller has to delete it. It is never
// null, but it is empty when no recorded movie can be found.
CStringList* CKorvanQuorin::GetPlayedMovies() {
    auto* list = new CStringList(10);
    C2DArray soundOverrides;
    soundOverrides.Load(CResRef("MVESND"));
    PlayedMoviesWalk walk{list, &soundOverrides};
    KVGetPrivateProfileSection("MOVIES", AddPlayedMovieIfAvailable, &walk);
    return list;
}

// The "1" is what makes AddPlayedMovieIfAvailable accept the entry. Recording a movie again writes
// the same entry, so names do not pile up.
void CKorvanQuorin::AddPlayedMovie(const CResRef& name) {
    KVWritePrivateProfileString("MOVIES", name.GetResRefStr(), "1");
}

// Gives the mixer its data: song names, then each channel's type and starting volume. With an
// empty SongList, SetMusicSongs is not called and the mixer keeps the songs it has.
void CKorvanQuorin::OnMixerInitialize() {
    CSoundMixer* mixer = m_pSoundMixer;
    if (mixer == nullptr) return;

    C2DArray songs;
    songs.Load(CResRef("SongList"));
    const int count = songs.m_rowCount;
    if (count > 0) {
        // names owns the text and pointers refers into it. Both have their full size from the
        // start, because growing names would move the strings and could leave the pointers
        // dangling. They end with this block.
        std::vector<CString> names(static_cast<size_t>(count));
        std::vector<char*> pointers(static_cast<size_t>(count));
        for (int row = 0; row < count; ++row) {
            names[static_cast<size_t>(row)] =
                songs.m_columnCount >= 2 ? songs.GetAtPoint(CPoint(1, row)) : songs.m_defaultValue;
            pointers[static_cast<size_t>(row)] =
                const_cast<char*>(static_cast<const char*>(names[static_cast<size_t>(row)]));
        }
        mixer->SetMusicSongs(count, pointers.data());
    }

    C2DArray channels;
    channels.Load(CResRef("SNDCHANN"));
    mixer->SetPanRange(1024);
    // The bit with the channel's number picks its type: 0x1FC1 >> 5 ends in 0, so channel 5 gets
    // type 0, while 0x1FC1 >> 6 ends in 1, so channel 6 gets type 3. The starting volume is in
    // column 0 of the row with the same number.
    for (int channel = 0; channel < MIXER_CHANNELS; ++channel) {
        mixer->SetChannelType(channel, (TYPE3_CHANNELS >> channel) & 1 ? 3 : 0);
        mixer->SetChannelVolumeInit(channel, channels.GetAtLong(CPoint(0, channel)));
    }

    // The chapter screen hears of the new mixer only while it is the active engine.
    if (m_pEngineChapter != nullptr && m_pActiveEngine == m_pEngineChapter) m_pEngineChapter->OnMixerInitialize();
}

void CKorvanQuorin::PreLoadFonts() {
    m_cPreloadFont.SetResRef(CResRef("STONESML"), 1);
    if (ENGINE_MODE == 2) {
        setTextCursorColor(0xFFAFBA2D);
        setTextHighlightColor(0xFF777B30);
    }
}

void CKorvanQuorin::SetSoundVolumes() {
    if (m_pObjectGame != nullptr) m_pObjectGame->ApplyVolumeSliders();
}

// Shows the quit menu and leaves the decision to it, so a normal return means that the question is
// on screen. The program ends directly when the menu cannot be shown.
int CKorvanQuorin::ConfirmQuit() {
    lua_State* L = g_lua;
    // Without the interface's Lua state no quit menu can answer: quit as its button does.
    if (L == nullptr) ShutDown(-1, nullptr, nullptr);
    const char* overlay = uiGetOverlayMenu();
    // Both branches push exactly one value, which lua_setglobal pops. Storing nil matters too: it
    // clears a name left from an earlier quit request when no overlay is open now.
    if (overlay != nullptr) {
        lua_pushstring(L, overlay);
    } else {
        lua_pushnil(L);
    }
    lua_setglobal(L, "oldOverlayMenuName");
    static const char CHUNK[] = "Vantorix_SetOverlay('QuitMenu')";
    // The length excludes the terminating zero that sizeof counts, as Lua would otherwise receive
    // it as part of the chunk.
    quRunEngineChunk(L, CHUNK, sizeof CHUNK - 1, "ConfirmQuit", 0, "Error: ");
    // A quit request that no quit menu answers would leave the window impossible to
    // close: without that menu, quit the way its quit button does.
    const char* shown = uiGetOverlayMenu();
    // Menu names compare ignoring case, as the menu system looks them up.
    if (shown == nullptr || strcasecmp(shown, "QuitMenu") != 0) ShutDown(-1, nullptr, nullptr);
    return 0;
}

// Engine strings 833, 1137 and 1029 go to a, b and c in that order. The references pass through
// the remap, the first being 0xF00341, so LoadDialogFiles must have run before.
void CKorvanQuorin::GetPanicCDStrings(CString& a, CString& b, CString& c) {
    const unsigned int numbers[3] = {833, 1137, 1029};
    CString* texts[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        STR_RES result;
        m_cTlkTable.Fetch(ENGINE_STRING_FIRST + numbers[i], result, 0);
        *texts[i] = result.szText;
    }
}

int CKorvanQuorin::Is3DSound(int channel) { return m_pObjectGame != nullptr ? m_pObjectGame->Is3DSound(channel) : 0; }

int CKorvanQuorin::GetEAXActive() {
    return m_pObjectGame != nullptr ? m_pObjectGame->m_options.m_bEnvironmentalAudio : 0;
}

int CKorvanQuorin::CutsceneModeActive() {
    return m_pObjectGame != nullptr && m_pObjectGame->m_nInterfaceState == CVanGame::INTERFACE_STATE_CUTSCENE;
}

// Logs out of a multiplayer session before shutting down, while the connection still exists. The
// qualified call runs this class's ShutDown even if a derived class overrides it, and -1 makes it
// save the options.
void CKorvanQuorin::QuitOnSignal() {
    SDL_Log("A termination signal ends the game");
    if (IsMultiplayer() && m_pEngineMultiPlayer != nullptr) m_pEngineMultiPlayer->Logout("Shutdown UI");
    CKorvanQuorin::ShutDown(-1, nullptr, nullptr);
}

// A line of -1 marks an orderly quit, which stores the options and writes the ini file. With
// another line number that step is left out. The exit status is 0 in both cases.
void CKorvanQuorin::ShutDown(int line, char* /*file*/, const char* /*message*/) {
    if (line == -1) {
        SaveOptions();
        quWriteInifile();
    }
    ShutDownWithStatus(0);
}

// Static, so that Init can hand it to m_cSteam as a plain function pointer; it therefore finds the
// application through g_pKorvanQuorin. Longer text is cut at LOG_TEXT_LENGTH characters, and text
// that arrives before the world screen exists is dropped.
void CKorvanQuorin::Log(const char* format, ...) {
    char text[LOG_TEXT_LENGTH + 1];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    CKorvanQuorin* application = g_pKorvanQuorin;
    if (application != nullptr && application->m_pEngineWorld != nullptr) {
        application->m_pEngineWorld->DisplayText(CString(""), CString(text), -1, 0);
    }
}
