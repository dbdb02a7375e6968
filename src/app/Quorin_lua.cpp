/*
 * Sets up the game's Lua state and gives automation scripts native functions to drive and inspect
 * the running game. bootstrapLua creates the shared g_lua and bootstrapLuaState fills it with
 * libraries, text-only replacements for the base loaders and a few helper chunks.
 * initEngineSettings and enableCucumberSupport both work on that state and give up when it is
 * null, so bootstrapLua has to come first. The first runs engine.lua and copies three globals into
 * CQuorin; the second adds require, the automation functions and the test script. Those functions
 * read their arguments from the Lua stack, reach the game through g_pQuorin or g_pKorvanQuorin,
 * and answer with nil, false or nothing while these are null.
 */
#include "app/QuorinLua.h"
#include "app/QuorinLuaAnimation.h"
#include "app/QuorinLuaInventory.h"
#include "app/QuorinLuaJournal.h"
#include "app/QuorinLuaSaves.h"
#include "app/Quorin_luaparty.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/QuPlatform.h"
#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "game/vangame.h"
#include "ui/uiLua.h"
#include "ui/uiautomationtext.h"

// Null until bootstrapLua has run, and still null if the state could not be created, so users of
// it here test it first.
lua_State* g_lua = nullptr;

// The loaders of the automation scripts' native modules (LuaSocket and LPeg).
extern "C" {
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
int luaopen_lpeg(lua_State* L);
}

namespace {

// Creates the global options table, two levels deep: options[section][key] = value. The inner
// table is made on the first write to a section, so a script can set keys in any order without
// declaring the section.
const char* const OPTIONS_CHUNK = "options = {}\n"
                                  "function SetPrivateProfileString(section, key, value)\n"
                                  "  if options[section] == nil then options[section] = {} end\n"
                                  "  options[section][key] = value\n"
                                  "end\n";

// A section that holds something other than a table has no keys to walk.
const char* const SECTION_CHUNK = "function getOptionsSection(sectionName, functionPointer, batton)\n"
                                  "  for name, section in pairs(options) do\n"
                                  "    if name == sectionName and type(section) == 'table' then\n"
                                  "      for key, value in pairs(section) do\n"
                                  "        Quorin_GetSectionCallback(functionPointer, key, value, batton)\n"
                                  "      end\n"
                                  "    end\n"
                                  "  end\n"
                                  "end\n";

// Entries are keyed by locale, so naming the same locale twice replaces its entry instead of
// adding a second one.
const char* const LANGUAGES_CHUNK = "languages = {}\n"
                                    "function setLanguageVisible(locale)\n"
                                    "  languages[locale] = {0, 0, locale}\n"
                                    "end\n";

// The base library's own load and loadfile. They are kept here rather than as upvalues of
// the replacements, where debug.getupvalue would hand them to any script.
lua_CFunction s_baseLoad = nullptr;
lua_CFunction s_baseLoadFile = nullptr;

// Calls original with the arguments given, the one at modeIndex forced to "t". Arguments
// behind it are passed on only when the caller gave them (load's env must stay "none").
int CallWithTextMode(lua_State* L, lua_CFunction original, int modeIndex) {
    // Still null if no bootstrap has stored the base function yet; a Lua error is raised then
    // instead of calling through a null pointer.
    if (original == nullptr) {
        return luaL_error(L, "loading is not available");
    }
    // Pads with nil up to the mode slot so that lua_replace has a slot to write. For load("return
    // 1") the stack grows from 1 to 3 entries, and slot 3 becomes "t". Slot 2 stays nil, which the
    // base function treats as no chunk name given.
    if (lua_gettop(L) < modeIndex) {
        lua_settop(L, modeIndex);
    }
    lua_pushliteral(L, "t");
    lua_replace(L, modeIndex);
    // The function has to lie beneath its arguments for lua_call, hence the insert at index 1.
    // With load("return 1") there are then 4 entries, so 3 arguments are passed. The call consumes
    // them all, and whatever is left on the stack is exactly the results.
    lua_pushcfunction(L, original);
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// load(chunk, source, mode, env) (and loadstring, Lua's older name of it) and loadfile(name,
// mode, env) compiling source text only. The compiler reads the text in C: what it reads is
// work of a limited call.
int LoadTextOnly(lua_State* L) {
    // Charged before the compiler runs, so a limited call pays for a long text up front: a string
    // of 5000 bytes spends 5000. The type test is strict, as lua_rawlen gives no byte count for a
    // number.
    if (lua_type(L, 1) == LUA_TSTRING) quSpendLuaWork(L, static_cast<int64_t>(lua_rawlen(L, 1)));
    return CallWithTextMode(L, s_baseLoad, 3);
}

// loadfile takes its mode as the second argument, where load takes it as the third.
int LoadFileTextOnly(lua_State* L) { return CallWithTextMode(L, s_baseLoadFile, 2); }

// dofile(name) compiling source text only.
int DoFileTextOnly(lua_State* L) {
    // With no name the pointer is null, which luaL_loadfilex takes as standard input, as the base
    // dofile does.
    const char* name = luaL_optstring(L, 1, nullptr);
    // Fixes the stack at one entry, the name or nil, so that the result count below can be worked
    // out from the top alone.
    lua_settop(L, 1);
    if (luaL_loadfilex(L, name, "t") != LUA_OK) {
        // The loader left its message on top of the stack, and lua_error raises that value.
        return lua_error(L);
    }
    lua_call(L, 0, LUA_MULTRET);
    // Everything above slot 1 is a result of the file. A file returning two values leaves the top
    // at 3, so 2 is returned.
    return lua_gettop(L) - 1;
}

// Replaces the global function name by wrapper and returns the C function it held (null
// when it held none or already held the wrapper).
lua_CFunction ReplaceBaseFunction(lua_State* L, const char* name, lua_CFunction wrapper) {
    // The old value has to be read before lua_register overwrites the global. lua_tocfunction
    // gives null for anything that is not a C function, including nil and functions written in
    // Lua.
    lua_getglobal(L, name);
    lua_CFunction original = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    lua_register(L, name, wrapper);
    // Returning the wrapper as the original would make it call itself without end. Null lets the
    // caller keep the pointer it stored earlier, which matters when a state is bootstrapped a
    // second time.
    return original != wrapper ? original : nullptr;
}

// The last argument of luaL_requiref also stores the library as a global under name. The call
// leaves a copy of the module on the stack, and the pop keeps the stack level for the next one.
void OpenLibrary(lua_State* L, const char* name, lua_CFunction open) {
    luaL_requiref(L, name, open, 1);
    lua_pop(L, 1);
}

// Loads and runs one bootstrap chunk; returns its status.
int RunBootstrapChunk(lua_State* L, const char* chunk) {
    // The chunk's own text serves as its name, so Lua shows the start of the source in its
    // messages.
    int status = quLoadLuaText(L, chunk, strlen(chunk), chunk);
    if (status != LUA_OK) {
        // On failure exactly one value, the error message, is on the stack. It is dropped here and
        // the caller learns of the failure from the status alone.
        lua_pop(L, 1);
        return status;
    }
    status = lua_pcall(L, 0, 0, 0);
    if (status != LUA_OK) {
        lua_pop(L, 1);
    }
    return status;
}

// The automation scripts may require modules: preloaded natives first, then Lua source files
// on package.path, compiled as text only. Native libraries are never loaded by path.
const char* const PACKAGE_CHUNK =
    "local loadfile, searchpath, preload = loadfile, package.searchpath, package.searchers[1]\n"
    "package.searchers = { preload, function(name)\n"
    "  local file, err = searchpath(name, package.path)\n"
    "  if not file then return err end\n"
    "  local chunk, message = loadfile(file)\n"
    "  if not chunk then error(message, 0) end\n"
    "  return chunk, file\n"
    "end }\n"
    "package.loadlib = nil\n"
    "package.cpath = ''\n";

// Assigns new tables, so whatever the globals io and os held before is no longer reachable through
// those names. os.getenv answers nil for every variable, and io.output accepts any arguments and
// does nothing.
const char* const STAND_INS_CHUNK = "io = {output = function() end}\n"
                                    "os = {getenv = function(arg) return nil end}\n";

// Files the loader under package.preload[name]. It is not run here: the first require of that name
// calls it. The package library must be open already, or indexing the missing global raises an
// error outside any protected call.
void Preload(lua_State* L, const char* name, lua_CFunction loader) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, loader);
    lua_setfield(L, -2, name);
    lua_pop(L, 2);
}

} // namespace

bool enableCucumberSupport() {
    lua_State* L = g_lua;
    if (L == nullptr) return false;
    // The order matters from here on. Preload needs the package table, and PACKAGE_CHUNK takes the
    // preload searcher out of package.searchers before replacing that list. The chunk also
    // captures the global loadfile, which bootstrapLuaState has already swapped for the text-only
    // wrapper, so required files go through it too.
    OpenLibrary(L, "package", luaopen_package);
    Preload(L, "socket.core", luaopen_socket_core);
    Preload(L, "mime.core", luaopen_mime_core);
    Preload(L, "lpeg", luaopen_lpeg);
    RunBootstrapChunk(L, PACKAGE_CHUNK);
    OpenLibrary(L, "coroutine", luaopen_coroutine);
    RunBootstrapChunk(L, STAND_INS_CHUNK);
    // All functions are registered before the script is loaded at the end, because the script's
    // top-level code may call them straight away.
    lua_register(L, "Vantorix_CaptureFrame", Vantorix_CaptureFrame);
    lua_register(L, "Vantorix_ReadPixel", Vantorix_ReadPixel);
    lua_register(L, "Vantorix_DrawRect", Vantorix_DrawRect);
    lua_register(L, "Vantorix_DrawImage", Vantorix_DrawImage);
    lua_register(L, "Vantorix_Screenshot", Vantorix_Screenshot);
    lua_register(L, "Vantorix_RuleCell", Vantorix_RuleCell);
    lua_register(L, "Vantorix_RuleId", Vantorix_RuleId);
    lua_register(L, "Vantorix_RangeGradient", Vantorix_RangeGradient);
    lua_register(L, "Vantorix_DrawText", Vantorix_DrawText);
    lua_register(L, "Vantorix_PostMouseEvent", Vantorix_PostMouseEvent);
    // Where a player would click: an item as the pointer finds it, a world point as the view shows it.
    lua_register(L, "Vantorix_ItemRect", Vantorix_ItemRect);
    lua_register(L, "Vantorix_ScreenPoint", Vantorix_ScreenPoint);
    lua_register(L, "Vantorix_PostKeyEvent", Vantorix_PostKeyEvent);
    lua_register(L, "Vantorix_PostTextEvent", Vantorix_PostTextEvent);
    registerNetworkAutomation(L);
    registerSettingsAutomation(L);
    registerPartyNetAutomation(L);
    registerScreensNetAutomation(L);
    registerTravelAutomation(L);
    lua_register(L, "Vantorix_LoadArea", Vantorix_LoadArea);
    lua_register(L, "Vantorix_AreaFlash", Vantorix_AreaFlash);
    lua_register(L, "Vantorix_AreaZoom", Vantorix_AreaZoom);
    lua_register(L, "Vantorix_AreaCreatureCount", Vantorix_AreaCreatureCount);
    lua_register(L, "Vantorix_AreaObjectCount", Vantorix_AreaObjectCount);
    lua_register(L, "Vantorix_AreaVariable", Vantorix_AreaVariable);
    lua_register(L, "Vantorix_CreatureCell", Vantorix_CreatureCell);
    lua_register(L, "Vantorix_CreatureHitPoints", Vantorix_CreatureHitPoints);
    lua_register(L, "Vantorix_CreatureStat", Vantorix_CreatureStat);
    lua_register(L, "Vantorix_CreatureAnimation", Vantorix_CreatureAnimation);
    lua_register(L, "Vantorix_SoundVoices", Vantorix_SoundVoices);
    lua_register(L, "Vantorix_SoundLevels", Vantorix_SoundLevels);
    lua_register(L, "Vantorix_MusicState", Vantorix_MusicState);
    lua_register(L, "Vantorix_CreatureState", Vantorix_CreatureState);
    lua_register(L, "Vantorix_CreatureSpells", Vantorix_CreatureSpells);
    lua_register(L, "Vantorix_CreatureEffects", Vantorix_CreatureEffects);
    lua_register(L, "Vantorix_CreatureItems", Vantorix_CreatureItems);
    lua_register(L, "Vantorix_SwapItem", Vantorix_SwapItem);
    lua_register(L, "Vantorix_InventorySlots", Vantorix_InventorySlots);
    lua_register(L, "Vantorix_CreatureLevelUp", Vantorix_CreatureLevelUp);
    lua_register(L, "Vantorix_CreatureIcon", Vantorix_CreatureIcon);
    lua_register(L, "Vantorix_CreatureAllegiance", Vantorix_CreatureAllegiance);
    lua_register(L, "Vantorix_GlobalVariable", Vantorix_GlobalVariable);
    lua_register(L, "Vantorix_PartyGold", Vantorix_PartyGold);
    lua_register(L, "Vantorix_WorldTime", Vantorix_WorldTime);
    lua_register(L, "Vantorix_TimeString", Vantorix_TimeString);
    lua_register(L, "Vantorix_RandomSeed", Vantorix_RandomSeed);
    lua_register(L, "Vantorix_FrameTimes", Vantorix_FrameTimes);
    lua_register(L, "Vantorix_AdvanceTime", Vantorix_AdvanceTime);
    lua_register(L, "Vantorix_BanterDraws", Vantorix_BanterDraws);
    lua_register(L, "Vantorix_DoorState", Vantorix_DoorState);
    lua_register(L, "Vantorix_MessageLog", Vantorix_MessageLog);
    lua_register(L, "Vantorix_DialogChoices", Vantorix_DialogChoices);
    lua_register(L, "Vantorix_LuaValue", Vantorix_LuaValue);
    lua_register(L, "Vantorix_LuaGlobal", Vantorix_LuaGlobal);
    lua_register(L, "Vantorix_StorePrices", Vantorix_StorePrices);
    lua_register(L, "Vantorix_SaveAreas", Vantorix_SaveAreas);
    lua_register(L, "Vantorix_RestoreAreas", Vantorix_RestoreAreas);
    lua_register(L, "Vantorix_ReadyQuickItem", Vantorix_ReadyQuickItem);
    lua_register(L, "Vantorix_QuickItem", Vantorix_QuickItem);
    lua_register(L, "Vantorix_ActionBar", Vantorix_ActionBar);
    lua_register(L, "Vantorix_CreatureWhere", Vantorix_CreatureWhere);
    lua_register(L, "Vantorix_AreaPiles", Vantorix_AreaPiles);
    lua_register(L, "Vantorix_SelectCreature", Vantorix_SelectCreature);
    lua_register(L, "Vantorix_CreatureAction", Vantorix_CreatureAction);
    lua_register(L, "Vantorix_VisibleArea", Vantorix_VisibleArea);
    // The hooks of a creature answering the player.
    lua_register(L, "Vantorix_CreatureClick", Vantorix_CreatureClick);
    lua_register(L, "Vantorix_CreatureHover", Vantorix_CreatureHover);
    lua_register(L, "Vantorix_CreatureOrder", Vantorix_CreatureOrder);
    lua_register(L, "Vantorix_AreaCreatures", Vantorix_AreaCreatures);
    lua_register(L, "Vantorix_FloatingText", Vantorix_FloatingText);
    lua_register(L, "Vantorix_GroundItems", Vantorix_GroundItems);
    // The party hooks.
    lua_register(L, "Vantorix_JoinParty", Vantorix_JoinParty);
    lua_register(L, "Vantorix_Party", Vantorix_Party);
    lua_register(L, "Vantorix_Selection", Vantorix_Selection);
    lua_register(L, "Vantorix_ExportCharacter", Vantorix_ExportCharacter);
    lua_register(L, "Vantorix_ImportCharacter", Vantorix_ImportCharacter);
    // The journal and world-map hooks.
    lua_register(L, "Vantorix_Journal", Vantorix_Journal);
    lua_register(L, "Vantorix_WorldMap", Vantorix_WorldMap);
    // The game-flow hooks between machines: the journal's entries and rest (the chat line is the
    // interface's own Vantorix_SendChatMessage).
    lua_register(L, "Vantorix_JournalEntries", Vantorix_JournalEntries);
    lua_register(L, "Vantorix_RestParty", Vantorix_RestParty);
    // The saved-game hooks.
    lua_register(L, "Vantorix_NewGame", Vantorix_NewGame);
    lua_register(L, "Vantorix_SaveGame", Vantorix_SaveGame);
    lua_register(L, "Vantorix_LoadGame", Vantorix_LoadGame);
    lua_register(L, "Vantorix_SaveGames", Vantorix_SaveGames);
    lua_register(L, "Vantorix_SaveGameSlots", Vantorix_SaveGameSlots);
    lua_register(L, "Vantorix_WorldPaused", Vantorix_WorldPaused);
    lua_register(L, "Vantorix_Dialog", Vantorix_Dialog);
    lua_register(L, "Vantorix_DialogReply", Vantorix_DialogReply);
    lua_register(L, "Vantorix_DialogState", Vantorix_DialogState);
    lua_register(L, "Vantorix_DialogRequest", Vantorix_DialogRequest);
    lua_register(L, "Vantorix_UseRegion", Vantorix_UseRegion);
    // Where a player points: an object of the world, a menu item, the menus shown.
    lua_register(L, "Vantorix_ObjectScreenPoint", Vantorix_ObjectScreenPoint);
    lua_register(L, "Vantorix_MenuItemRect", Vantorix_MenuItemRect);
    lua_register(L, "Vantorix_MenuStack", Vantorix_MenuStack);
    lua_register(L, "Vantorix_ContainerState", Vantorix_ContainerState);

    // The folder goes to Lua as a value, never spliced into source text.
    CString contentPath;
    CString script;
    // With CUCUMBER_TEST_ROOT set to /t, contentPath becomes "/t/" and the script
    // "/t/cucumber.lua". Without it both lie in the tests folder of the writeable directory.
    // contentPath ends in a slash, so a script can append a file name directly.
    const char* root = getenv("CUCUMBER_TEST_ROOT");
    if (root != nullptr) {
        contentPath.Format("%s/", root);
        script.Format("%s/cucumber.lua", root);
    } else {
        const CString base = CPlatform::GetWriteableDirectory();
        contentPath.Format("%s/tests/", static_cast<const char*>(base));
        script.Format("%s/tests/cucumber.lua", static_cast<const char*>(base));
    }
    lua_pushstring(L, contentPath);
    lua_setglobal(L, "contentPath");

    // The option outlives the run that set it (a --set is kept in the options file): without
    // its script the game is played as a player plays it, with one line saying what is missing.
    std::error_code missing;
    // The overload taking an error_code reports a path that cannot be examined as false instead of
    // throwing, so an unreadable folder ends in the same log line as an absent script.
    if (!std::filesystem::is_regular_file(std::filesystem::path(static_cast<const char*>(script)), missing)) {
        SDL_Log("Automation is switched on (\"Cucumber\" in \"Program Options\") but its script %s does not exist: "
                "the game runs without it",
                static_cast<const char*>(script));
        return false;
    }
    // Without CUCUMBER_TEST_ROOT the script comes from the user's folder: it runs under the
    // instruction limit of the user's Lua, as the options file does.
    if (luaL_loadfilex(L, script, "t") != LUA_OK || quPCallLimited(L, 0, 0, script) != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        // Logged as the automation's own errors are; the first frame then ends the run.
        SDL_Log("CUCUMBER: %s", message != nullptr ? message : "(no message)");
        lua_pop(L, 1);
    }
    return true;
}

int Vantorix_CaptureFrame(lua_State* /*L*/) {
    if (g_pQuorin != nullptr) g_pQuorin->RequestFrameCapture();
    return 0;
}

int Vantorix_DrawRect(lua_State* L) {
    // lua_isnumber also accepts strings that convert to numbers, so "10" passes as well as 10.
    for (int i = 1; i <= 5; ++i) {
        if (!lua_isnumber(L, i))
            return luaL_error(L, "Vantorix_DrawRect(x, y, width, height, colour) takes five numbers");
    }
    const int x = quLuaToInt32(L, 1), y = quLuaToInt32(L, 2);
    const int width = quLuaToInt32(L, 3), height = quLuaToInt32(L, 4);
    // The colour does not go through quLuaToInt32, which would clamp it: 0xFF000000 is 4278190080,
    // above INT32_MAX, and would turn into 0x7FFFFFFF. Going through 64 bits and masking keeps all
    // 32 bits.
    const uint32_t color = static_cast<uint32_t>(static_cast<int64_t>(lua_tonumber(L, 5)) & 0xFFFFFFFF);
    // Vertices are 16-bit: a rectangle outside that range is refused, never wrapped.
    if (width <= 0 || height <= 0 || x < -32768 || y < -32768 || x > 32767 - width || y > 32767 - height)
        return luaL_error(L, "Vantorix_DrawRect: rectangle out of range");
    // The limits are tested by subtraction because x + width could overflow an int. For x = 32000
    // and width = 1000, 32767 - 1000 is 31767, so the rectangle is refused. Once the test has
    // passed, the sums here fit.
    if (g_pQuorin != nullptr) g_pQuorin->AddAutomationRect(CRect(x, y, x + width, y + height), color);
    return 0;
}

int Vantorix_DrawImage(lua_State* L) {
    const char* kind = lua_isstring(L, 1) ? lua_tostring(L, 1) : nullptr;
    const char* name = lua_isstring(L, 2) ? lua_tostring(L, 2) : nullptr;
    // Zero stands for a kind that was not recognised, so an absent kind and a misspelt one end in
    // the same usage error.
    uint16_t type = 0;
    if (kind != nullptr && strcmp(kind, "bam") == 0) type = 1000;
    if (kind != nullptr && strcmp(kind, "mos") == 0) type = 1004;
    if (type == 0 || name == nullptr || !lua_isnumber(L, 3) || !lua_isnumber(L, 4))
        return luaL_error(L, "Vantorix_DrawImage(\"bam\" or \"mos\", name, x, y[, sequence, frame])");
    // Resource names are at most 8 characters: a longer one is refused, never cut short.
    if (strlen(name) == 0 || strlen(name) > 8) return luaL_error(L, "Vantorix_DrawImage: bad resource name");
    const int x = quLuaToInt32(L, 3), y = quLuaToInt32(L, 4);
    // Sequence and frame may be left out or given as nil and then count as 0. Both are checked
    // against 0xFFFF before the casts to uint16_t below, so no value wraps.
    const int sequence = lua_isnoneornil(L, 5) ? 0 : quLuaToInt32(L, 5);
    const int frame = lua_isnoneornil(L, 6) ? 0 : quLuaToInt32(L, 6);
    if (x < -32768 || x > 32767 || y < -32768 || y > 32767 || sequence < 0 || sequence > 0xFFFF || frame < 0 ||
        frame > 0xFFFF)
        return luaL_error(L, "Vantorix_DrawImage: position, sequence or frame out of range");
    // Wrong arguments raise a Lua error, while a missing game object or an image that was not
    // added gives false, which a script can test for.
    const bool added = g_pQuorin != nullptr &&
                       g_pQuorin->AddAutomationImage(type, CResRef(name), x, y, static_cast<uint16_t>(sequence),
                                                     static_cast<uint16_t>(frame));
    lua_pushboolean(L, added ? 1 : 0);
    return 1;
}

int Vantorix_PostMouseEvent(lua_State* L) {
    const char* kind = lua_isstring(L, 1) ? lua_tostring(L, 1) : nullptr;
    uint32_t type = 0;
    if (kind != nullptr && strcmp(kind, "move") == 0) type = SDL_MOUSEMOTION;
    if (kind != nullptr && strcmp(kind, "press") == 0) type = SDL_MOUSEBUTTONDOWN;
    if (kind != nullptr && strcmp(kind, "release") == 0) type = SDL_MOUSEBUTTONUP;
    if (kind != nullptr && strcmp(kind, "wheel") == 0) type = SDL_MOUSEWHEEL;
    if (type == 0 || !lua_isnumber(L, 2) || !lua_isnumber(L, 3) || !(lua_isnoneornil(L, 4) || lua_isnumber(L, 4)))
        return luaL_error(L, "Vantorix_PostMouseEvent(\"move\", \"press\" or \"release\", x, y[, button])");
    const int x = quLuaToInt32(L, 2), y = quLuaToInt32(L, 3);
    // For "wheel" this argument is the scroll amount and not a button. SDL_BUTTON_LEFT is 1, so a
    // wheel event without it scrolls by 1; negative amounts pass too, as the button range is
    // checked only for the other kinds.
    const int button = lua_isnoneornil(L, 4) ? SDL_BUTTON_LEFT : quLuaToInt32(L, 4);
    const bool wheel = type == SDL_MOUSEWHEEL;
    if (x < 0 || y < 0 || x >= CVidMode::SCREENWIDTH || y >= CVidMode::SCREENHEIGHT ||
        (!wheel && (button < SDL_BUTTON_LEFT || button > SDL_BUTTON_X2)))
        return luaL_error(L, "Vantorix_PostMouseEvent: position or button out of range");
    CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    // Scripts give positions in interface coordinates, checked above against SCREENWIDTH and
    // SCREENHEIGHT. SDL's mouse events carry window coordinates, so the point is converted;
    // without a video mode it is used unchanged.
    const CPoint window = mode != nullptr ? mode->uiToScreen(x, y) : CPoint(x, y);
    const uint32_t windowID = mode != nullptr && mode->GetWindow() != nullptr ? SDL_GetWindowID(mode->GetWindow()) : 0;
    SDL_Event event;
    // Clears the whole union first, so fields not set below are zero and not leftover stack bytes.
    SDL_zero(event);
    event.type = type;
    if (wheel) {
        event.wheel.windowID = windowID;
        event.wheel.y = button;
    } else if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = windowID;
        event.motion.x = window.x;
        event.motion.y = window.y;
    } else {
        event.button.windowID = windowID;
        event.button.x = window.x;
        event.button.y = window.y;
        event.button.button = static_cast<uint8_t>(button);
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
    }
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // value on error. Only the first gives true. The event is handled later, when the queue is
    // next read, not during this call.
    lua_pushboolean(L, SDL_PushEvent(&event) == 1 ? 1 : 0);
    return 1;
}

int Vantorix_PostKeyEvent(lua_State* L) {
    const char* kind = lua_isstring(L, 1) ? lua_tostring(L, 1) : nullptr;
    uint32_t type = 0;
    if (kind != nullptr && strcmp(kind, "press") == 0) type = SDL_KEYDOWN;
    if (kind != nullptr && strcmp(kind, "release") == 0) type = SDL_KEYUP;
    if (type == 0 || !lua_isstring(L, 2)) return luaL_error(L, "Vantorix_PostKeyEvent(\"press\" or \"release\", key)");
    // The key is given by SDL's own name for it, such as "Return" or "Left Alt". A name SDL does
    // not know gives SDLK_UNKNOWN and is refused.
    const SDL_Keycode key = SDL_GetKeyFromName(lua_tostring(L, 2));
    if (key == SDLK_UNKNOWN) return luaL_error(L, "Vantorix_PostKeyEvent: unknown key name");
    CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    event.key.windowID = mode != nullptr && mode->GetWindow() != nullptr ? SDL_GetWindowID(mode->GetWindow()) : 0;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    // The scancode is looked up from the key under the current keyboard layout, so code that reads
    // either field sees the same key.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    // A keyboard's events carry the modifier keys held at the time; the posted ones carry the
    // modifiers posted as held (Alt+Return reaches the window switch as a real one does).
    static uint16_t heldModifiers = 0;
    // Stays 0 for an ordinary key, and then neither the OR nor the AND below changes the held set.
    uint16_t modifier = 0;
    switch (key) {
    case SDLK_LALT:
        modifier = KMOD_LALT;
        break;
    case SDLK_RALT:
        modifier = KMOD_RALT;
        break;
    case SDLK_LCTRL:
        modifier = KMOD_LCTRL;
        break;
    case SDLK_RCTRL:
        modifier = KMOD_RCTRL;
        break;
    case SDLK_LSHIFT:
        modifier = KMOD_LSHIFT;
        break;
    case SDLK_RSHIFT:
        modifier = KMOD_RSHIFT;
        break;
    case SDLK_LGUI:
        modifier = KMOD_LGUI;
        break;
    case SDLK_RGUI:
        modifier = KMOD_RGUI;
        break;
    default:
        break;
    }
    // The set is updated before it is copied into the event, so pressing Left Alt already carries
    // KMOD_LALT and releasing it no longer does. Press Left Alt, then Return: the Return event
    // carries KMOD_LALT. Being static, the set lasts between calls, so a script has to release
    // each modifier it pressed.
    if (type == SDL_KEYDOWN)
        heldModifiers = static_cast<uint16_t>(heldModifiers | modifier);
    else
        heldModifiers = static_cast<uint16_t>(heldModifiers & ~modifier);
    event.key.keysym.mod = heldModifiers;
    lua_pushboolean(L, SDL_PushEvent(&event) == 1 ? 1 : 0);
    return 1;
}

int Vantorix_PostTextEvent(lua_State* L) {
    // lua_tolstring gives the length in bytes, not characters, so accented letters in UTF-8 count
    // for more than one.
    size_t length = 0;
    const char* text = lua_isstring(L, 1) ? lua_tolstring(L, 1, &length) : nullptr;
    SDL_Event event;
    // One event holds what its text field holds, ended by a zero: a longer text would be cut.
    if (text == nullptr || length == 0 || length >= sizeof event.text.text)
        return luaL_error(L, "Vantorix_PostTextEvent(text of 1 to %d bytes)",
                          static_cast<int>(sizeof event.text.text) - 1);
    CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    // Must come before the memcpy, which copies no terminator: the zero that ends the text is one
    // of the bytes cleared here. The length test above leaves room for at least one.
    SDL_zero(event);
    event.type = SDL_TEXTINPUT;
    event.text.windowID = mode != nullptr && mode->GetWindow() != nullptr ? SDL_GetWindowID(mode->GetWindow()) : 0;
    memcpy(event.text.text, text, length);
    lua_pushboolean(L, SDL_PushEvent(&event) == 1 ? 1 : 0);
    return 1;
}

int Vantorix_Screenshot(lua_State* L) {
    lua_pushboolean(L, g_pQuorin != nullptr && g_pQuorin->RequestScreenshot() ? 1 : 0);
    return 1;
}

namespace {

// The rule tables of the running game; null before the game object exists.
const CRuleTables* RunningRuleTables() {
    if (g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_pObjectGame == nullptr) return nullptr;
    return &g_pKorvanQuorin->m_pObjectGame->m_ruleTables;
}

} // namespace

int Vantorix_RuleCell(lua_State* L) {
    if (!lua_isstring(L, 1) || !lua_isnumber(L, 2) || !lua_isnumber(L, 3))
        return luaL_error(L, "Vantorix_RuleCell(table, x, y)");
    const CRuleTables* tables = RunningRuleTables();
    const C2DArray* table = tables != nullptr ? tables->FindTable(CString(lua_tostring(L, 1))) : nullptr;
    // A missing game object and an unknown table name both give a single nil.
    if (table == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushstring(L, table->GetAtPoint(CPoint(quLuaToInt32(L, 2), quLuaToInt32(L, 3))));
    // The row count is a second result, so a script can walk the rows of a table without knowing
    // its size beforehand.
    lua_pushinteger(L, table->m_rowCount);
    return 2;
}

int Vantorix_RuleId(lua_State* L) {
    if (!lua_isstring(L, 1) || !lua_isnumber(L, 2)) return luaL_error(L, "Vantorix_RuleId(list, id)");
    const CRuleTables* tables = RunningRuleTables();
    const CAIIdList* list = tables != nullptr ? tables->FindList(CString(lua_tostring(L, 1))) : nullptr;
    const CAIId* entry = list != nullptr ? list->Find(quLuaToInt32(L, 2)) : nullptr;
    // Nil covers three cases: no game object, no list of that name, and no entry with that id in
    // the list.
    if (entry == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushstring(L, entry->m_name);
    return 1;
}

int Vantorix_RangeGradient(lua_State* L) {
    if (!lua_isnumber(L, 1)) return luaL_error(L, "Vantorix_RangeGradient(row)");
    const int row = quLuaToInt32(L, 1);
    CVidBitmap spare;
    CVidBitmap& gradients = CVanGame::RangeGradients(spare);
    CSize size;
    // The fixed bound of 0 to 255 comes first, then the image's real height, so a row the bitmap
    // does not have gives nil.
    if (row < 0 || row > 255 || !gradients.GetImageDimensions(size) || row >= size.cy) {
        lua_pushnil(L);
        return 1;
    }
    lua_createtable(L, size.cx, 0);
    for (int shade = 0; shade < size.cx; ++shade) {
        tagRGBQUAD colour{};
        // A pixel that cannot be read ends the loop, and the table returned is then shorter than
        // the image is wide.
        if (!gradients.GetPixelColor(colour, shade, row)) break;
        lua_createtable(L, 3, 0);
        lua_pushinteger(L, colour.rgbRed);
        lua_rawseti(L, -2, 1);
        lua_pushinteger(L, colour.rgbGreen);
        lua_rawseti(L, -2, 2);
        lua_pushinteger(L, colour.rgbBlue);
        lua_rawseti(L, -2, 3);
        // Stores the {red, green, blue} table in the outer one. Lua arrays start at 1, so shade 0
        // goes to index 1 and the last to index size.cx.
        lua_rawseti(L, -2, shade + 1);
    }
    return 1;
}

int Vantorix_ReadPixel(lua_State* L) {
    uint32_t pixel = 0;
    const int x = quLuaToInt32(L, 1);
    const int y = quLuaToInt32(L, 2);
    // quLuaToInt32 turns a missing argument into 0, a valid coordinate, so the arguments are
    // tested separately here. Nil also answers when ReadCapturedPixel has no pixel for the
    // position.
    if (g_pQuorin == nullptr || !lua_isnumber(L, 1) || !lua_isnumber(L, 2) ||
        !g_pQuorin->ReadCapturedPixel(x, y, pixel)) {
        lua_pushnil(L);
        return 1;
    }
    // Pushes the four bytes lowest first. A pixel of 0x11223344 gives 0x44, 0x33, 0x22, 0x11, that
    // is 68, 51, 34 and 17.
    for (int shift = 0; shift < 32; shift += 8)
        lua_pushinteger(L, static_cast<lua_Integer>((pixel >> shift) & 0xFF));
    return 4;
}

int Vantorix_LuaValue(lua_State* L) {
    size_t length = 0;
    const char* expression = luaL_checklstring(L, 1, &length);
    // Prefixing return turns an expression into a chunk: "1 + 1" is compiled as "return 1 + 1" and
    // answers "2". Only the first value comes back, as the call asks for one result.
    const std::string chunk = "return " + std::string(expression, length);
    if (quLoadLuaText(L, chunk.data(), chunk.size(), "=LuaValue") != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
        // The error message is on top. Nil is pushed and moved beneath it, so the script receives
        // nil followed by the message.
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    // The answer is text, as tostring would give it. An expression that yields nil therefore
    // answers the string "nil", which tells it apart from the real nil of a failure.
    luaL_tolstring(L, -1, nullptr);
    return 1;
}

int Vantorix_LuaGlobal(lua_State* L) {
    size_t length = 0;
    const char* path = luaL_checklstring(L, 1, &length);
    const std::string text(path, length);
    // The walk keeps one value on top of the stack: the table reached so far, starting with the
    // globals. For "party.2.name" it looks up "party", then integer key 2, then "name", replacing
    // the top each time.
    lua_pushglobaltable(L);
    size_t start = 0;
    while (true) {
        const size_t dot = text.find('.', start);
        const std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // A path that runs through nil, a number or any other non-table value ends in nil instead
        // of an error.
        if (!lua_istable(L, -1)) {
            lua_pushnil(L);
            return 1;
        }
        char* end = nullptr;
        const long long index = part.empty() ? 0 : std::strtoll(part.c_str(), &end, 10);
        // A part that strtoll reads to its last character is used as an integer key, so "2" finds
        // element 2 of an array and not a string key "2". Something like "2nd" leaves characters
        // over and is looked up as a string.
        if (!part.empty() && end != nullptr && *end == '\0') {
            lua_rawgeti(L, -1, static_cast<lua_Integer>(index));
        } else {
            lua_pushlstring(L, part.data(), part.size());
            // Raw access runs no __index metamethod, so looking at a value has no side effects and
            // shows only what the table itself holds.
            lua_rawget(L, -2);
        }
        // Drops the parent table and leaves the looked-up value on top for the next part.
        lua_remove(L, -2);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // An absent value comes back as a real nil, unlike in Vantorix_LuaValue; anything else is
    // turned into text.
    if (lua_isnil(L, -1)) return 1;
    luaL_tolstring(L, -1, nullptr);
    return 1;
}

int quLoadLuaText(lua_State* L, const char* data, size_t size, const char* chunkName) {
    // A null buffer is loaded as an empty chunk, which compiles to a function that does nothing.
    if (data == nullptr) {
        data = "";
        size = 0;
    }
    if (chunkName == nullptr) {
        chunkName = "=?";
    }
    // Precompiled chunks begin with the first byte of LUA_SIGNATURE. This test only writes the log
    // line; the refusal itself comes from mode "t" in the load below, which returns an error
    // status and leaves a message on the stack.
    if (size > 0 && data[0] == LUA_SIGNATURE[0]) {
        SDL_Log("Refused precompiled Lua chunk %s", chunkName);
    }
    return luaL_loadbufferx(L, data, size, chunkName, "t");
}

// Converts with clamping: 3.9 gives 3, -3.9 gives -3, 1e10 gives INT32_MAX, and a value that is
// not a number gives 0. Callers that must tell 0 from a wrong argument test lua_isnumber
// themselves.
int32_t quLuaToInt32(lua_State* L, int idx) {
    if (!lua_isnumber(L, idx)) {
        return 0;
    }
    lua_Number number = lua_tonumber(L, idx);
    // NaN is the only number unequal to itself. It would fail both range tests below and reach the
    // cast, whose result is undefined for it.
    if (number != number) {
        return 0;
    }
    // Out-of-range values are caught before the cast, since converting a double that does not fit
    // is undefined in C++.
    if (number >= 2147483647.0) {
        return INT32_MAX;
    }
    if (number <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(number);
}

// Stands in for Lua's print. Each argument gets its own log line, and only strings and numbers are
// written out; nil, booleans and tables are reported by argument number and type.
int l_log_print(lua_State* L) {
    int count = lua_gettop(L);
    for (int i = 1; i <= count; ++i) {
        if (lua_isstring(L, i)) {
            SDL_Log("LPRINT: %s", lua_tostring(L, i));
        } else {
            SDL_Log("Unable to convert arg %d a %s to string", i, luaL_typename(L, i));
        }
    }
    return 0;
}

// Lua calls this for an error raised outside any protected call. It only logs: once it returns,
// Lua aborts the process.
int panic(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    SDL_Log("LUA ERROR: %s", message != nullptr ? message : "(error object is not a string)");
    return 0;
}

int bootstrapLuaState(lua_State* L) {
    // The base library goes first because it defines print, load, loadfile and dofile, which the
    // lines below replace. Opening it later would put the originals back.
    OpenLibrary(L, "_G", luaopen_base);
    lua_register(L, "print", l_log_print);
    // The stored pointer is overwritten only when a real original was found, so it survives a
    // state whose load is already the wrapper.
    if (lua_CFunction load = ReplaceBaseFunction(L, "load", LoadTextOnly)) {
        s_baseLoad = load;
    }
    if (lua_CFunction loadFile = ReplaceBaseFunction(L, "loadfile", LoadFileTextOnly)) {
        s_baseLoadFile = loadFile;
    }
    ReplaceBaseFunction(L, "dofile", DoFileTextOnly);
    lua_getglobal(L, "loadstring");
    // Not every Lua build has loadstring. It is replaced only where it exists, so no new global
    // appears. Its own original need not be kept, as LoadTextOnly calls the base load.
    const bool hasLoadString = lua_iscfunction(L, -1);
    lua_pop(L, 1);
    if (hasLoadString) ReplaceBaseFunction(L, "loadstring", LoadTextOnly);
    OpenLibrary(L, "table", luaopen_table);
    OpenLibrary(L, "string", luaopen_string);
    OpenLibrary(L, "bit32", luaopen_bit32);
    OpenLibrary(L, "math", luaopen_math);
    OpenLibrary(L, "debug", luaopen_debug);
    quOpenCountedLibraries(L);
    lua_atpanic(L, panic);

    RunBootstrapChunk(L, OPTIONS_CHUNK);
    // The function that SECTION_CHUNK defines looks this name up when it is called, not when the
    // chunk is loaded.
    lua_register(L, "Quorin_GetSectionCallback", Quorin_GetSectionCallback);
    RunBootstrapChunk(L, SECTION_CHUNK);
    return RunBootstrapChunk(L, LANGUAGES_CHUNK);
}

int bootstrapLua() {
    g_lua = quNewLuaState();
    if (g_lua == nullptr) {
        return LUA_ERRMEM;
    }
    return bootstrapLuaState(g_lua);
}

// Runs engine.lua in the shared state and returns 1, or 0 when there is no state, the file cannot
// be opened, or it fails to compile or run. On failure the CQuorin settings keep their earlier
// values.
int initEngineSettings() {
    lua_State* L = g_lua;
    CFileView view;
    if (L == nullptr || !view.Open("install:/engine.lua")) {
        SDL_Log("can't open engine.lua!!\n");
        SDL_Log("Unable to initialize engine settings");
        return 0;
    }
    // This points at the data held by view, so view stays open until the text has been compiled
    // and run. The length is passed along, so the text needs no terminating zero.
    const char* text = static_cast<const char*>(view.GetData());
    size_t length = text != nullptr ? static_cast<size_t>(view.GetLength()) : 0;
    if (quLoadLuaText(L, text, length, "@engine.lua") != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
        SDL_Log("Unable to initialize engine settings");
        lua_pop(L, 1);
        return 0;
    }
    view.Close();

    // The file's globals are read back one at a time, each popped before the next. A global that
    // is missing or of the wrong type leaves its setting as it was.
    lua_getglobal(L, "engine_name");
    if (lua_isstring(L, -1)) {
        CQuorin::m_sGameName = lua_tostring(L, -1);
    }
    lua_pop(L, 1);
    lua_getglobal(L, "engine_mode");
    if (lua_isnumber(L, -1)) {
        CQuorin::ENGINE_MODE = quLuaToInt32(L, -1);
    }
    lua_pop(L, 1);
    lua_getglobal(L, "standalone");
    // The type is tested strictly because lua_toboolean turns an absent value into false, which
    // would switch the setting off when engine.lua does not mention it.
    if (lua_type(L, -1) == LUA_TBOOLEAN) {
        CQuorin::m_bIsStandalone = lua_toboolean(L, -1) ? 1 : 0;
    }
    lua_pop(L, 1);
    return 1;
}
