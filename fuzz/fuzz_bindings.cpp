// Calls the binding package's functions at random on the real application object, its screens,
// the game session and its parts, in a fresh limited Lua state for every input: the input picks
// each call's function from the package's registration table, what stands at position 1 (the
// function's own object, another bound object, the class table, nil, a number or nothing) and
// the arguments (nil, booleans, small and 32-bit integers, +-inf, NaN, huge and fractional
// numbers, strings of any bytes, a string of 1 MB, tables, bound objects, light userdata), fewer
// or more than the function takes. The first byte chooses the world: no game loaded or the test
// area loaded and visible, the cheat and debug options, and the active screen. Every call runs
// protected and must end with a result or a Lua error; the stack must be as it was.
//
// Left out: the functions that end the program, write or delete files (saves, exports), open
// network connections or play movies in a window; they are not the bindings' own logic.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <lua.hpp>

#include "CreatureWorld.h"
#include "LimitedLua.h"
#include "app/ckorvanprojector.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "audio/QuSoundMixer.h"
#include "game/vangame.h"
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
#include "ui/cluaconsole.h"
#include "ui/korvanlua.h"
#include "ui/ui.h"
#include "ui/uiMenu.h"

namespace {

class CBytes {
  public:
    CBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Low byte first.
    uint16_t Word() {
        const uint16_t low = Byte();
        return static_cast<uint16_t>(low | Byte() << 8);
    }
    int32_t Int() {
        const uint32_t low = Word();
        return static_cast<int32_t>(low | static_cast<uint32_t>(Word()) << 16);
    }
    std::string Text() {
        const size_t length = std::min<size_t>(Byte() % 24, m_size - std::min(m_at, m_size));
        std::string text(reinterpret_cast<const char*>(m_data + m_at), length);
        m_at += length;
        return text;
    }

  private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// The globals the package's chunk and the console set, and the class each names.
struct Global {
    const char* name;
    const char* cls;
};
constexpr Global GLOBALS[] = {
    {"e", "CKorvanQuorin"},
    {"game", "CVanGame"},
    {"timer", "CTimerWorld"},
    {"buttonArray", "CVanButtonArray"},
    {"gameOptions", "CGameOptions"},
    {"mixer", "CSoundMixer"},
    {"projector", "CKorvanProjector"},
    {"C", "CLUAConsole"},
    {"cheats", "CLUACheats"},
    {"startEngine", "CScreenStart"},
    {"createCharScreen", "CScreenCreateChar"},
    {"characterScreen", "CScreenCharacter"},
    {"connectionScreen", "CScreenConnection"},
    {"mageScreen", "CScreenWizSpell"},
    {"priestScreen", "CScreenPriestSpell"},
    {"worldScreen", "CScreenWorld"},
    {"mapScreen", "CScreenMap"},
    {"worldMapScreen", "CScreenWorldMap"},
    {"journalScreen", "CScreenJournal"},
    {"inventoryScreen", "CScreenInventory"},
    {"optionsScreen", "CScreenOptions"},
    {"multiplayerScreen", "CScreenMultiPlayer"},
    {"chapterScreen", "CScreenChapter"},
    {"loadScreen", "CScreenLoad"},
    {"saveScreen", "CScreenSave"},
    {"storeScreen", "CScreenStore"},
    {"moviesScreen", "CScreenMovies"},
    {"createPartyScreen", "CScreenCreateParty"},
};
constexpr size_t FIRST_SCREEN = 9;

// The functions left out (see above), by class and name.
constexpr const char* LEFT_OUT[][2] = {
    {"CScreenStart", "OnQuitButtonClick"},
    {"CScreenOptions", "QuitGame"},
    {"CScreenWorld", "OnDeathQuit"},
    {"CScreenWorld", "OnQuickSaveButtonClick"},
    {"CScreenOptions", "SaveGame"},
    {"CScreenSave", "SaveGame"},
    {"CScreenSave", "DeleteGame"},
    {"CScreenLoad", "DeleteGame"},
    {"CScreenCharacter", "OnExportButtonClick"},
    {"CScreenCharacter", "OnCharacterExport"},
    {"CScreenConnection", "JoinGame"},
    {"CScreenConnection", "JoinGameIPAddress"},
    {"CScreenConnection", "OnJoinGameButtonClick"},
    {"CScreenConnection", "SelectServiceProvider"},
    {"CScreenConnection", "OnNewGameButtonClick"},
    {"CScreenMovies", "OnPlayButtonClick"},
    {"CScreenMovies", "OnCreditsButtonClick"},
    {"CLUAConsole", "PlayMovie"},
    {"CLUAConsole", "Exec"},
    {"CLUAConsole", "WriteScript"},
    {"CLUAConsole", "WorkshopUpload"},
};

bool LeftOut(const BoundRegistration& r) {
    for (const auto& pair : LEFT_OUT)
        if (std::strcmp(pair[0], r.owner) == 0 && std::strcmp(pair[1], r.name) == 0) return true;
    return false;
}

// The global holding an object of the class, or of a class derived from it ("" for none).
const char* OwnObject(const char* cls, CBytes& bytes) {
    if (std::strcmp(cls, "CQuorin") == 0) return "e";
    if (std::strcmp(cls, "CWarp") == 0 || std::strcmp(cls, "CKorvanEngine") == 0)
        return GLOBALS[FIRST_SCREEN + bytes.Byte() % (std::size(GLOBALS) - FIRST_SCREEN)].name;
    for (const Global& global : GLOBALS)
        if (std::strcmp(global.cls, cls) == 0) return global.name;
    return "";
}

const std::string& Megabyte() {
    static const std::string text(1u << 20, 'A');
    return text;
}

void PushArgument(lua_State* L, CBytes& bytes) {
    switch (bytes.Byte() % 12) {
    case 0:
        lua_pushnil(L);
        break;
    case 1:
        lua_pushboolean(L, bytes.Byte() & 1);
        break;
    case 2:
        lua_pushinteger(L, static_cast<int8_t>(bytes.Byte()));
        break;
    case 3:
        lua_pushinteger(L, bytes.Int());
        break;
    case 4: {
        const lua_Number numbers[] = {std::numeric_limits<lua_Number>::infinity(),
                                      -std::numeric_limits<lua_Number>::infinity(),
                                      std::numeric_limits<lua_Number>::quiet_NaN(),
                                      1e300,
                                      -1e300,
                                      0.5,
                                      -0.5,
                                      2147483648.0,
                                      -2147483649.0,
                                      4294967296.0 + 3,
                                      1e19};
        lua_pushnumber(L, numbers[bytes.Byte() % std::size(numbers)]);
        break;
    }
    case 5:
    case 6: {
        const std::string text = bytes.Text();
        lua_pushlstring(L, text.data(), text.size());
        break;
    }
    case 7:
        lua_pushlstring(L, Megabyte().data(), Megabyte().size());
        break;
    case 8:
        lua_newtable(L);
        break;
    case 9:
    case 10:
        lua_getglobal(L, GLOBALS[bytes.Byte() % std::size(GLOBALS)].name);
        break;
    default:
        lua_pushlightuserdata(L, reinterpret_cast<void*>(static_cast<uintptr_t>(bytes.Int())));
        break;
    }
}

bool LimitError(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    return message != nullptr && (std::strstr(message, "instruction limit") != nullptr ||
                                  std::strstr(message, "not enough memory") != nullptr);
}

// The test area: "AR0100", 640 x 480 pixels over an open 40 x 40-cell search map.
CGameArea* NewTestArea() {
    auto* area = new CGameArea(0);
    area->m_resRef = "AR0100";
    area->m_bAreaLoaded = 1;
    static uint8_t pixels[40 * 40];
    std::memset(pixels, 1, sizeof pixels);
    area->m_searchBitmap.SetPixels(area, pixels, 40, 40, 4);
    area->m_cVantorix.m_areaSize = CSize(640, 480);
    return area;
}

// The application object with every screen engine, as the program makes them, a sound mixer that
// was never started and the game session. Made once; the session owns the areas, which the
// screens' own operations may destroy (a new game, a load).
CKorvanQuorin* Application() {
    static CKorvanQuorin* made = [] {
        fuzzworld::CreatureWorld();
        CKorvanQuorin* app = g_pKorvanQuorin;
        app->m_pObjectGame->DestroyGame();
        app->m_pEngineProjector = new CKorvanProjector();
        app->m_pEngineCharacter = new CScreenCharacter();
        app->m_pEngineCreateChar = new CScreenCreateChar();
        app->m_pEngineCreateParty = new CScreenCreateParty();
        app->m_pEngineInventory = new CScreenInventory();
        app->m_pEngineJournal = new CScreenJournal();
        app->m_pEngineLoad = new CScreenLoad();
        app->m_pEngineMap = new CScreenMap();
        app->m_pEngineOptions = new CScreenOptions();
        app->m_pEnginePriestSpell = new CScreenPriestSpell();
        app->m_pEngineSave = new CScreenSave();
        app->m_pEngineStart = new CScreenStart();
        app->m_pEngineWizSpell = new CScreenWizSpell();
        app->m_pEngineWorld = new CScreenWorld();
        app->m_pEngineStore = new CScreenStore();
        app->m_pEngineMultiPlayer = new CScreenMultiPlayer();
        app->m_pEngineConnection = new CScreenConnection();
        app->m_pEngineWorldMap = new CScreenWorldMap();
        app->m_pEngineChapter = new CScreenChapter();
        app->m_pEngineMovies = new CScreenMovies();
        if (app->m_pSoundMixer == nullptr) app->m_pSoundMixer = new CSoundMixer();
        return app;
    }();
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        SDL_LogSetOutputFunction(limitedlua::Quiet, nullptr);
        g_pfnUiMessageBox = limitedlua::NoBox;
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        return true;
    }();
    (void)once;
    if (size > (1u << 16)) return 0;
    CKorvanQuorin* app = Application();
    CVanGame* game = app->m_pObjectGame;

    CBytes bytes(data, size);
    const uint8_t setting = bytes.Byte();
    const bool areaLoaded = (setting & 1) != 0;
    if (!areaLoaded && game->m_gameAreas[0] != nullptr)
        game->DestroyGame();
    else if (game->m_gameAreas[0] == nullptr)
        game->m_gameAreas[0] = NewTestArea();
    game->m_visibleArea = 0;
    game->m_bGameLoaded = areaLoaded ? 1 : 0;
    game->m_options.m_bCheatsEnabled = (setting >> 1) & 1;
    game->m_options.m_bDebugMode = (setting >> 2) & 1;
    CWarp* const actives[] = {app->m_pEngineWorld,     app->m_pEngineStart,      app->m_pEngineStore,
                              app->m_pEngineCharacter, app->m_pEngineCreateChar, nullptr};
    app->m_pActiveEngine = actives[(setting >> 3) % std::size(actives)];

    lua_State* L = limitedlua::NewState();
    if (L == nullptr) return 0;
    g_lua = L;
    CLUAConsole::LuaInit();
    luaL_dostring(L, "cheats = CLUACheats:new()");
    lua_settop(L, 0);

    std::vector<const BoundRegistration*> functions;
    for (const BoundRegistration& r : tolua_KorvanLUA_registrations())
        if (r.kind == BoundRegistration::FUNCTION && !LeftOut(r)) functions.push_back(&r);

    for (int call = 0; call < 48 && !bytes.Empty(); ++call) {
        const BoundRegistration& r = *functions[bytes.Word() % functions.size()];
        const int top = lua_gettop(L);
        lua_getglobal(L, r.owner);
        lua_getfield(L, -1, r.name);
        lua_remove(L, -2);
        if (!lua_isfunction(L, -1)) std::abort(); // a registered function the class table lacks
        int arguments = 0;
        switch (bytes.Byte() % 8) {
        case 0:
        case 1:
        case 2:
            lua_getglobal(L, OwnObject(r.owner, bytes));
            ++arguments;
            break;
        case 3:
            lua_getglobal(L, r.owner);
            ++arguments;
            break;
        case 4:
            lua_pushnil(L);
            ++arguments;
            break;
        case 5:
            break; // nothing at all
        default:
            PushArgument(L, bytes);
            ++arguments;
            break;
        }
        const int more = bytes.Byte() % 7;
        for (int i = 0; i < more; ++i)
            PushArgument(L, bytes);
        arguments += more;
        const int status = lua_pcall(L, arguments, LUA_MULTRET, 0);
        if (status != LUA_OK && !lua_isstring(L, -1) && !LimitError(L)) {
            SDL_LogSetOutputFunction(nullptr, nullptr);
            SDL_Log("%s:%s raised an error that is no message", r.owner, r.name);
            std::abort();
        }
        lua_settop(L, top);
        if (lua_gettop(L) != top) std::abort();
    }

    // What an input changed stays in the screens (they live for the run, as in the program);
    // what it put into the world goes.
    if (game->m_gameAreas[0] != nullptr) fuzzworld::Drain(game->m_gameAreas[0]);
    CGameObjectArray::Clean();
    app->m_cMessageHandler.ClearMessages();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    uiResetForTests();
    lua_close(L);
    g_lua = nullptr;
    return 0;
}
