// Calls the binding package's functions at random on the real application object, its screens,
// the game session and its parts, in a fresh limited Lua state for every input: the input picks
// each call's function from the package's registration table, what stands at position 1 (the
// function's own object, another bound object, the class table, nil, a number or nothing) and
// the arguments (nil, booleans, small and 32-bit integers, +-inf, NaN, huge and fractional
// numbers, strings of any bytes, a string of 1 MB, tables, bound objects, light userdata), fewer
// or more than the function takes. The first byte chooses the world: no game loaded or the test
// area loaded and visible (with or without a party of two in it), the cheat and debug options, and
// the active screen. Every call runs protected and must end with a result or a Lua error; the
// stack must be as it was.
//
// Left out: the functions that end the program, write or delete files (saves, exports), open
// network connections or play movies in a window; they are not the bindings' own logic.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <lua.hpp>

#include "CreatureWorld.h"
#include "LimitedLua.h"
#include "animation/objanimation.h"
#include "app/ckorvanprojector.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "audio/QuSoundMixer.h"
#include "core/ByteReader.h"
#include "creature/objcreature.h"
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
#include "ui/cluacheats.h"
#include "ui/cluaconsole.h"
#include "ui/korvanlua.h"
#include "ui/ui.h"
#include "ui/uiMenu.h"

namespace {

// A text of 0 to 23 of the input's next bytes (the input's bounded reader gives 0 once spent).
std::string Text(CByteReader& bytes) {
    const size_t length = std::min<size_t>(bytes.U8() % 24, bytes.Remaining());
    const uint8_t* text = bytes.Bytes(length);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text), length) : std::string();
}

// The globals through which Lua reaches the engine (the package's chunk sets them, the console
// start-up sets C) and the class each names; the screens' come last, from BOUND_FIRST_SCREEN on.
struct CBoundGlobal {
    const char* name;
    const char* cls;
};

inline constexpr CBoundGlobal BOUND_GLOBALS[] = {
    {"e", "CKorvanQuorin"},
    {"game", "CVanGame"},
    {"timer", "CTimerWorld"},
    {"buttonArray", "CVanButtonArray"},
    {"gameOptions", "CGameOptions"},
    {"mixer", "CSoundMixer"},
    {"projector", "CKorvanProjector"},
    {"C", "CLUAConsole"},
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
inline constexpr size_t BOUND_FIRST_SCREEN = 8;

// The bound objects Lua code names: the package's globals, C, and the cheats of "cheats".
const std::vector<CBoundGlobal>& Globals() {
    static const std::vector<CBoundGlobal> globals = [] {
        std::vector<CBoundGlobal> all(std::begin(BOUND_GLOBALS), std::end(BOUND_GLOBALS));
        all.push_back({"cheats", "CLUACheats"});
        return all;
    }();
    return globals;
}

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
const char* OwnObject(const char* cls, CByteReader& bytes) {
    if (std::strcmp(cls, "CQuorin") == 0) return "e";
    if (std::strcmp(cls, "CWarp") == 0 || std::strcmp(cls, "CKorvanEngine") == 0)
        return BOUND_GLOBALS[BOUND_FIRST_SCREEN + bytes.U8() % (std::size(BOUND_GLOBALS) - BOUND_FIRST_SCREEN)].name;
    for (const CBoundGlobal& global : Globals())
        if (std::strcmp(global.cls, cls) == 0) return global.name;
    return "";
}

const std::string& Megabyte() {
    static const std::string text(1u << 20, 'A');
    return text;
}

void PushArgument(lua_State* L, CByteReader& bytes) {
    switch (bytes.U8() % 12) {
    case 0:
        lua_pushnil(L);
        break;
    case 1:
        lua_pushboolean(L, bytes.U8() & 1);
        break;
    case 2:
        lua_pushinteger(L, static_cast<int8_t>(bytes.U8()));
        break;
    case 3:
        lua_pushinteger(L, static_cast<int32_t>(bytes.U32()));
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
        lua_pushnumber(L, numbers[bytes.U8() % std::size(numbers)]);
        break;
    }
    case 5:
    case 6: {
        const std::string text = Text(bytes);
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
        lua_getglobal(L, Globals()[bytes.U8() % Globals().size()].name);
        break;
    default:
        lua_pushlightuserdata(L, reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<int32_t>(bytes.U32()))));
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

    CByteReader bytes(data, size);
    const uint8_t setting = bytes.U8();
    const bool areaLoaded = (setting & 1) != 0;
    // The last input's game ended with it.
    if (areaLoaded) game->m_gameAreas[0] = NewTestArea();
    game->m_visibleArea = 0;
    // With the area, a party of two standing in it.
    const bool party = areaLoaded && (setting & 0x40) != 0;
    if (party) {
        for (int m = 0; m < 2; ++m) {
            auto* member = new CGameSprite();
            CGameObjectArray::Add(&member->m_id, member, 0);
            if (member->m_animation == nullptr) member->m_animation = new CGameAnimationType();
            member->AddToArea(game->m_gameAreas[0], CPoint(100 + 40 * m, 100), 0, CGameObject::LIST_FRONT);
            CCreatureFileHeader& base = member->m_baseStats;
            base.m_hitPoints = 10;
            base.m_STR = base.m_INT = base.m_WIS = base.m_DEX = base.m_CON = base.m_CHR = 10;
            member->m_derivedStats.Reload(&base, nullptr, nullptr);
            member->m_tempStats = member->m_derivedStats;
            member->m_typeAI.m_class = m == 0 ? 1 : 2;
            game->m_characterPortraits[m] = member->m_id;
            game->m_characterFixedOrder[m] = member->m_id;
        }
        game->m_nCharacters = 2;
    }
    game->m_bGameLoaded = areaLoaded ? 1 : 0;
    game->m_options.m_bCheatsEnabled = (setting >> 1) & 1;
    game->m_options.m_bDebugMode = (setting >> 2) & 1;
    CWarp* const actives[] = {app->m_pEngineWorld,     app->m_pEngineStart,      app->m_pEngineStore,
                              app->m_pEngineCharacter, app->m_pEngineCreateChar, nullptr};
    app->m_pActiveEngine = actives[((setting >> 3) & 7) % std::size(actives)];

    lua_State* L = limitedlua::NewState();
    if (L == nullptr) return 0;
    g_lua = L;
    CLUAConsole::LuaInit();
    luaL_dostring(L, "cheats = CLUACheats:new()");
    lua_settop(L, 0);

    std::vector<const BoundRegistration*> functions;
    for (const BoundRegistration& r : tolua_KorvanLUA_registrations())
        if (r.kind == BoundRegistration::FUNCTION && !LeftOut(r)) functions.push_back(&r);

    for (int call = 0; call < 48 && bytes.Remaining() != 0; ++call) {
        const BoundRegistration& r = *functions[bytes.U16() % functions.size()];
        const int top = lua_gettop(L);
        lua_getglobal(L, r.owner);
        lua_getfield(L, -1, r.name);
        lua_remove(L, -2);
        if (!lua_isfunction(L, -1)) std::abort(); // a registered function the class table lacks
        int arguments = 0;
        switch (bytes.U8() % 8) {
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
        const int more = bytes.U8() % 7;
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
    // what it put into the world goes, and its game ends as the session's end ends one (the
    // areas its calls loaded or left among them), so that each input frees what it made.
    game->m_nCharacters = 0;
    for (int m = 0; m < CVanGame::MAX_PARTY; ++m)
        game->m_characterPortraits[m] = game->m_characterFixedOrder[m] = -1;
    if (game->m_gameAreas[0] != nullptr) fuzzworld::Drain(game->m_gameAreas[0]);
    game->DestroyGame();
    CGameObjectArray::Clean();
    app->m_cMessageHandler.ClearMessages();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    uiResetForTests();
    lua_close(L);
    g_lua = nullptr;
    // The console and cheat objects the state made live on past it; no state names them now.
    FreeBoundInstances<CLUAConsole>();
    FreeBoundInstances<CLUACheats>();
    return 0;
}
