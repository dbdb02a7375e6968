// The program's one Lua interpreter, g_lua, and the start-up steps around it: the bootstrap
// that creates the state with the globals the options and the menus rely on before any
// data is read, and the engine settings file "install:/engine.lua". Everything here runs
// on the main thread; the state is never shared with another thread.
//
// Every chunk the engine compiles goes through quLoadLuaText, which accepts source text
// only: precompiled Lua is never loaded, from a file, a resource or a script's own load().
#pragma once

#include <cstddef>
#include <cstdint>

#include <lua.hpp>

// The shared interpreter; null until bootstrapLua has run. Resource names are interned in
// it, so it stays open for the whole run.
extern lua_State* g_lua;

// Creates g_lua (a bounded state, quNewLuaState) and its start-up globals (see
// bootstrapLuaState). Called once, first thing after SDL_Init. Returns the status of the last
// bootstrap chunk (LUA_OK, 0, normally), or LUA_ERRMEM when no state could be made (g_lua then
// stays null).
int bootstrapLua();

// Fills a new state L the way bootstrapLua fills g_lua: the base library under "_G" with
// print replaced by l_log_print and load (and its older name loadstring), loadfile and dofile
// limited to source text; the libraries table, string, bit32, math and debug (no package,
// coroutine, io or os), with the counted forms of what loops in C (quOpenCountedLibraries); the
// panic handler; the globals options, SetPrivateProfileString, Quorin_GetSectionCallback,
// getOptionsSection, languages and setLanguageVisible. A bootstrap chunk that fails is
// skipped without a message. Returns the status of the last chunk. The caller owns L.
int bootstrapLuaState(lua_State* L);

// Runs "install:/engine.lua" (found through the logical path search) in g_lua and takes
// from it engine_name (a string or number) as CQuorin::m_sGameName, engine_mode (a
// number, truncated toward zero) as CQuorin::ENGINE_MODE and standalone (a boolean only)
// as CQuorin::m_bIsStandalone; a global that is absent or of another type leaves the
// value as it was. Returns 1 when the file was read and ran, 0 otherwise (logged).
int initEngineSettings();

// Turns on the automation hook (program option "Cucumber"), once, before the console's Lua
// side is set up: opens the package and coroutine libraries with the modules "socket.core",
// "mime.core" (LuaSocket) and "lpeg" (LPeg) loadable through require (Lua modules are found
// on package.path and compiled as source text only; no native library is loaded by path),
// gives io and os harmless stand-ins (io.output does nothing, os.getenv answers nil), and
// registers Vantorix_CaptureFrame, Vantorix_ReadPixel, Vantorix_DrawRect, Vantorix_DrawImage,
// Vantorix_Screenshot, Vantorix_RuleCell, Vantorix_RuleId, Vantorix_PostMouseEvent,
// Vantorix_PostKeyEvent, Vantorix_DrawText (ui/uiautomationtext.h), Vantorix_LoadArea,
// Vantorix_AreaVariable, Vantorix_CreatureCell, Vantorix_SaveAreas and Vantorix_RestoreAreas.
// Then it sets the global contentPath
// and runs the script: with CUCUMBER_TEST_ROOT set to a folder R, contentPath is "R/" and
// the script "R/cucumber.lua"; otherwise the writable folder W gives "W/tests/" and
// "W/tests/cucumber.lua". The script runs under the instruction limit of the user's Lua
// (quPCallLimited). A script that fails to load or run is logged as "Error [%s]\n" and
// start-up goes on. From then on the main loop calls the Lua global tick_cucumber every
// frame while the application's m_bAutomation is set. Nothing before bootstrapLua. False,
// with one line naming the path logged, when there is no script file at all (the option was
// kept from an earlier run): the caller leaves automation off.
bool enableCucumberSupport();

// Lua: Vantorix_CaptureFrame() asks that the next drawn frame be kept for Vantorix_ReadPixel
// (that frame is presented empty). Nothing without an application object. No Lua values.
int Vantorix_CaptureFrame(lua_State* L);
// Lua: Vantorix_ReadPixel(x, y) answers the pixel of the kept frame at the virtual-screen
// position (origin top left) as four numbers red, green, blue, alpha (0..255), or nil when
// no frame is kept yet or the position lies outside the screen.
int Vantorix_ReadPixel(lua_State* L);
// Lua: Vantorix_DrawRect(x, y, width, height, colour) draws a rectangle in flat colour
// (0xAABBGGRR, virtual-screen pixels) over every later frame. Automation only.
int Vantorix_DrawRect(lua_State* L);
// Lua: Vantorix_DrawImage(kind, name, x, y[, sequence, frame]) draws, over every later frame
// and before the rectangles, a frame of the BAM (kind "bam", its centre at the
// virtual-screen point x, y; sequence and frame default to 0) or the MOS (kind "mos", its
// top-left at x, y) of that name. Answers true, or false when there is no such resource;
// a bad kind, name or number raises an error. Automation only.
int Vantorix_DrawImage(lua_State* L);
// Lua: Vantorix_PostMouseEvent(kind, x, y[, button]) puts a mouse event at the interface
// position (x, y) into SDL's queue, as the window would send it (converted to window pixels):
// kind "move" a motion, "press" or "release" a button event of button (1 left, the default,
// to 5) with one click, "wheel" a turn of the wheel by the fourth argument's notches (away
// from the user for a positive number; 1 by default) wherever the pointer is. The next event
// pump hands it to the menus and the screen. Answers
// whether SDL queued it; a bad kind, a position outside the interface or a bad button raises
// an error. Automation only.
int Vantorix_PostMouseEvent(lua_State* L);
// Lua: Vantorix_PostKeyEvent(kind, key) puts a key event into SDL's queue: kind "press" a key
// down, "release" a key up, of the key SDL names key ("F11", "Z", "Escape"), with the modifier
// keys (Alt, Ctrl, Shift, GUI) posted as pressed and not yet released. Answers whether SDL
// queued it; a bad kind or an unknown key name raises an error. Automation only.
int Vantorix_PostKeyEvent(lua_State* L);
// Lua: Vantorix_PostTextEvent(text) puts the text typed (1 to 31 bytes of UTF-8) into SDL's queue
// as one text-input event, as the keyboard would give it to the focused edit field. Answers
// whether SDL queued it; an empty, longer or missing text raises an error. Automation only.
int Vantorix_PostTextEvent(lua_State* L);
// Lua: Vantorix_Screenshot() asks for a screenshot of the next presented frame, written by
// the video mode as "home:/ScrnShot/<prefix>NNN.png" (or .bmp); answers false when there is
// no video mode yet. Automation only.
int Vantorix_Screenshot(lua_State* L);
// Lua: Vantorix_RuleCell(table, x, y) reads the running game's rule tables: the cell at
// column x, row y of the member loaded from the resource named table (the table's default
// value when the cell is missing) and the member's row count; nil when no member has that
// name or there is no game object yet.
int Vantorix_RuleCell(lua_State* L);
// Lua: Vantorix_RuleId(list, id) answers the name of the entry with that id in the running
// game's id list loaded from the resource named list; nil when there is none.
int Vantorix_RuleId(lua_State* L);
// Lua: Vantorix_RangeGradient(row) answers the running game's colour-range gradient row (the
// shades a colour range of that number takes, light to dark) as a list of {r, g, b}; nil when
// the row is outside 0..255 or the gradients cannot be read.
int Vantorix_RangeGradient(lua_State* L);
// Lua: Vantorix_LoadArea(name) starts a game when none is loaded (CVanGame::InitGame), loads
// the area resource of that name (CVanGame::LoadArea; an area already loaded is taken as it
// is), makes it the visible area (and the master area a save names, while the game has none)
// and the world screen the active engine, whose update runs every loaded area from the next
// frame on. Answers true, or false when there is no game
// object or the area does not load (logged); a name that is no string raises an error.
// Automation only.
int Vantorix_LoadArea(lua_State* L);
// The party hooks (Quorin_luaroster.cpp). Lua: Vantorix_JoinParty(resource[, x, y]) makes a
// creature of that creature file (a plain resource name) in the visible area at the point (by
// default the start point of the next party position) and joins it to the party
// (CVanGame::AddCharacterToParty); its object id, or nil when there is no visible area, no such
// file or a full party. A resource that is no string raises an error. Vantorix_Party([command,
// scriptName]) answers the party as {portraits = {...}, slots = {...}, overflow = {...}}: the
// portrait order, the join order (six entries, id -1 for a free slot) and the overflow, each
// entry {id, name, area, x, y, selected, protagonist, state, hp} (state the general state of its active
// statistics, also for a member in no area). With "protagonist" the member of that
// script name becomes the protagonist first (CVanGame::MakeCharacterProtagonist), with
// "select" its portrait is clicked (CVanGame::OnPortraitLClick); with "join" the character of a
// party slot so named that is not a member yet joins the portrait order (made global first, then
// CVanGame::AddCharacterToParty), as a session's hall party must to travel; nil for another
// command or a name of no member. Automation only.
int Vantorix_JoinParty(lua_State* L);
int Vantorix_Party(lua_State* L);
// Lua: Vantorix_Selection() answers the portrait positions (from 0) of the selected party
// members, in the selection's order; nil without a game. Automation only.
int Vantorix_Selection(lua_State* L);
// Lua: Vantorix_ExportCharacter(portrait, name) exports the party member at that portrait
// position as the character name (CVanGame::CharacterExport); true when written.
// Vantorix_ImportCharacter(name) imports the character name (CVanGame::CharacterImport, into the
// next party slot) and joins it to the party at the next start point of the visible area; its
// object id, or nil without a visible area, for a full party or a refused character.
// Automation only, until the character screens offer both.
int Vantorix_ExportCharacter(lua_State* L);
int Vantorix_ImportCharacter(lua_State* L);
// The connection screens' steps for the automation hook (Quorin_luanet.cpp).
void registerNetworkAutomation(lua_State* L);
// The party lobby's settings steps for the automation hook (Quorin_luasettings.cpp).
void registerSettingsAutomation(lua_State* L);
// A session's party slots, resources and signals for the automation hook (Quorin_luapartynet.cpp).
void registerPartyNetAutomation(lua_State* L);
// Vantorix_NetworkState, Vantorix_NetSessionPort (Quorin_luascreensnet.cpp).
void registerScreensNetAutomation(lua_State* L);
// The party's world-map travel for the automation hook (Quorin_luatravel.cpp).
void registerTravelAutomation(lua_State* L);
// Lua: Vantorix_AreaVariable(area, name) answers the integer value of the variable of that
// name in the loaded area of that name, or nil when the area is not loaded or has no such
// variable.
int Vantorix_AreaVariable(lua_State* L);
// Lua: Vantorix_AreaFlash(colour, duration, fade) starts a screen flash of the colour
// (0x00BBGGRR) in the visible area (CGameArea::SetScreenFlash); Vantorix_AreaZoom([factor]) zooms
// its view (CGameArea::ZoomIn, held to 0.5..1.4; without a factor it stays) and answers the
// factor in force. Both answer false without a visible area; arguments that are no numbers
// raise an error.
int Vantorix_AreaFlash(lua_State* L);
int Vantorix_AreaZoom(lua_State* L);
// Lua: Vantorix_CreatureCell(scriptName) answers the search-map cell (column, row) on which the
// creature of that script name (case ignored) stands in the visible area, and that cell's
// terrain number; nil without a visible area or such a creature there. A name that is no
// string raises an error.
int Vantorix_CreatureCell(lua_State* L);
// Lua: Vantorix_CreatureHitPoints(scriptName) answers the current hit points of the creature of
// that script name (case ignored) in the visible area; nil without a visible area or such a
// creature there. A name that is no string raises an error. Automation only.
int Vantorix_CreatureHitPoints(lua_State* L);
// Lua: Vantorix_CreatureStat(scriptName, id) answers the statistic of that id (1..202) the
// creature of the visible area so named has now, and its base byte at the creature-file offset
// given third (0x008..0x26F, unsigned) when one is given; nil for no such creature. An id or an
// offset out of range is an error.
int Vantorix_CreatureStat(lua_State* L);
// Lua: Vantorix_CreatureState(scriptName) answers the general state word of the statistics in
// force of the creature of the visible area so named (0x1 sleeping, 0x20 helpless ...) and its
// animation sequence and its animation's move scale (nil without an animation), then a table of
// what the machines of a session must agree on: x, y, cellX, cellY, sequence, facing, controller
// (the controlling player id), gold (the party's), items (resource names by slot, only the slots
// that hold one) and selectedWeapon; nil for no such creature. A name that is no string raises
// an error. This hook, Vantorix_CreatureAction and Vantorix_CreatureOrder also take the object id
// of a creature of the visible area in place of its name (two creatures may share a name).
int Vantorix_CreatureState(lua_State* L);
// Lua: Vantorix_CreatureSpells(scriptName[, book]) answers the spells the creature of the visible
// area so named knows in a book (0 priest, 1 wizard by default, 2 innate abilities), as a list of
// resource names in book order (level 1 first); nil for no such creature. A name that is no
// string or another book raises an error.
int Vantorix_CreatureSpells(lua_State* L);
// Lua: Vantorix_CreatureEffects(scriptName) answers the opcodes of the effects the creature of
// the visible area so named holds, its timed list first, then its equipped list; nil for no such
// creature. A name that is no string raises an error.
int Vantorix_CreatureEffects(lua_State* L);
// Lua: Vantorix_CreatureItems(scriptName) answers the items the creature of the visible area so
// named carries: a table of item resource names by slot number (0..38), only the slots that hold
// one; nil for no such creature. A name that is no string raises an error. Automation only.
int Vantorix_CreatureItems(lua_State* L);
// Lua: Vantorix_SwapItem(member, slot[, count]) swaps the item the hook holds (as a player's
// cursor holds one) with a slot: member a party position (0..5) with an equipment slot (0..38)
// (a creature's object id above 5 with an equipment slot of that creature)
// or a backpack slot (18..33, 0x7FFF anywhere, stacks topped up first), or a container's script
// name in the visible area ("ground": the pile at the leader's feet) with its slot (0x7FFF
// appends), or a creature's script name there with an equipment slot (0..38; the creature's own
// machine carries the swap out); count of a stack (all by default). Answers the result (1 or 0), the refusal's string
// reference (-1 for none), the held item's resource name (nil for none) and its count.
// Automation only.
int Vantorix_SwapItem(lua_State* L);
// Lua: Vantorix_GroundItems(area, x, y) (three arguments) answers the item resource names of the
// ground pile on the search cell of the point in the loaded area of that name, in slot order; nil
// for no pile. Automation only. (With one argument, see below.)
// Lua: Vantorix_CreatureLevelUp(scriptName) answers the level-up flag of the creature of the
// visible area so named (1 while the notice of a new level it may take has been given, else 0)
// and its first level; nil for no such creature. A name that is no string raises an error.
int Vantorix_CreatureLevelUp(lua_State* L);
// Lua: Vantorix_CreatureIcon(scriptName, icon) answers whether the portrait of the creature of
// the visible area so named shows that state icon; nil for no such creature. Arguments that are
// no string and number raise an error.
int Vantorix_CreatureIcon(lua_State* L);
// Lua: Vantorix_CreatureAllegiance(scriptName) answers the allegiance (the EA value of the current
// identity) of the creature of the visible area so named and whether it is on the game's allies
// list; nil for no such creature. A name that is no string raises an error.
int Vantorix_CreatureAllegiance(lua_State* L);
// Lua: Vantorix_GlobalVariable(name) answers the value of the game's global variable of that
// name; nil without a game or for a variable never set. A name that is no string raises an
// error. Automation only.
int Vantorix_GlobalVariable(lua_State* L);
// Lua: Vantorix_PartyGold() answers the party's gold; nil without a game. Automation only.
int Vantorix_PartyGold(lua_State* L);
// Lua: Vantorix_WorldTime() answers the game's world time in ticks (15 a game second); nil
// without a game. Automation only.
int Vantorix_WorldTime(lua_State* L);
// Lua: Vantorix_TimeString(stringRef[, time]) answers the text of the string reference with the
// clock's time tokens set for time (default: the world time); nil without a game.
int Vantorix_TimeString(lua_State* L);
// Lua: Vantorix_RandomSeed() answers the seed of this run's random numbers.
int Vantorix_RandomSeed(lua_State* L);
// Lua: Vantorix_FrameTimes() answers what the last frame took in milliseconds of the wall clock,
// the wait for the next frame left out: the whole frame, its logic, its drawing and its path
// searches (the world screen's frame-time bars). Automation only (a case's figures).
int Vantorix_FrameTimes(lua_State* L);
// Lua: Vantorix_AdvanceTime(timeOfDay) jumps the clock to the next moment of that time of day
// in ticks (0..107999), as resting and scripts do; true when a game runs, else false.
int Vantorix_AdvanceTime(lua_State* L);
// Lua: Vantorix_BanterDraws(draw, ...) sets the draws (0..0x7FFF each) the party's banter and
// comments on their surroundings take next, in order; once they are taken, or with no argument,
// the draws are random again. True and the number of draws set before that were never taken; an
// argument that is no number raises an error.
int Vantorix_BanterDraws(lua_State* L);
// Lua: Vantorix_DoorState(scriptName) answers whether the door of that script name (blanks and
// case ignored) in the visible area stands open and whether it is locked, and its flags; nil
// without a visible area or such a door there. A name that is no string raises an error.
// Automation only.
int Vantorix_DoorState(lua_State* L);
// Lua: Vantorix_MessageLog() answers the entries of the world screen's message log as the
// sequence "combatLog" keeps them, oldest first and without their colour markup, as a table of
// strings (empty without a world screen), and a second table of the dialogue display's lines
// (spoken lines, conversations) as "name: text", oldest first. Automation only.
int Vantorix_MessageLog(lua_State* L);
// Lua: Vantorix_DialogChoices() answers the reply choices the conversation shows
// ("worldPlayerDialogChoices"), in order, as a table of {marker = the reply's marker, text = its
// text without colour markup}; empty without choices. Automation only.
int Vantorix_DialogChoices(lua_State* L);
// Lua: Vantorix_LuaValue(expression) evaluates the text "return " .. expression as a chunk of
// source text (a precompiled chunk is refused) and answers its first result as text, through
// tostring ("nil" when there is none); nil and the message when the text does not compile or its
// evaluation fails. An expression that is no string raises an error. Automation only.
int Vantorix_LuaValue(lua_State* L);
// Lua: Vantorix_LuaGlobal(path) answers the value a dotted path names from the globals ("chargen.information",
// "chargen.ability.1.roll": a part that reads as a whole number indexes an array) as text, through tostring; nil
// when a part before the last is no table or the value is nil. Nothing is run: a table's metamethods are not
// consulted. A path that is no string raises an error. Automation only.
int Vantorix_LuaGlobal(lua_State* L);
// Lua: Vantorix_StorePrices(store, item) loads the store anew from its resource and answers what
// the party pays for one identified piece of the item there (charisma and reputation 10), what
// the store pays for it, and the units it has in stock (0 without an entry); nil when the store
// does not load or the item has no resource. Names that are no strings raise an error.
// Automation only.
int Vantorix_StorePrices(lua_State* L);
// Lua: Vantorix_AreaCreatureCount() answers the number of creatures in the visible area's
// object lists as its last update sorted them (a creature added since counts from the area's
// next update on), or nil without a visible area. Automation only.
int Vantorix_AreaCreatureCount(lua_State* L);
// Lua: Vantorix_AreaObjectCount(type) answers the number of objects of that object type (0 for
// projectiles and other objects of no type, 0x31 creatures, ...) in the visible area's lists; nil
// without a visible area. Vantorix_AreaObjectCount("sparkles") counts the sparkle clusters.
int Vantorix_AreaObjectCount(lua_State* L);
// Lua: Vantorix_SaveAreas(save) writes every loaded area into the area archive
// "home:/save/<save>/KORVAN.SAV" (CVanGame::SaveAreas), and Vantorix_RestoreAreas(save) loads
// the loaded areas again from it (CVanGame::RestoreAreas). Each answers whether it succeeded
// (false without a game); a save name that is not 1 to 64 letters, digits, '_' or '-' raises an
// error, so no path outside the save folder can be named. Automation only.
int Vantorix_SaveAreas(lua_State* L);
int Vantorix_RestoreAreas(lua_State* L);
// Lua: Vantorix_ReadyQuickItem(scriptName, index[, noUse]) has the party member of that script
// name (case ignored) ready its quick item index (0 to 2) as the action bar's button does
// (CGameSprite::ReadyItem, with the no-use flag when noUse is true), and answers true; false
// when no party member has the name. Vantorix_QuickItem(scriptName, index) answers that quick
// item's button: the item's resource name, the button's count, the uses the slot's item still
// has and the ability's target type; nil for an empty button or no such party member. An index
// outside 0 to 2 or arguments of the wrong kind raise an error. Automation only.
int Vantorix_ReadyQuickItem(lua_State* L);
int Vantorix_QuickItem(lua_State* L);
// Lua: Vantorix_CreatureWhere(scriptName) answers where the creature of that script name (case
// ignored) stands in any loaded area: the area's name, its x and y and its facing (0 to 15);
// nil when no loaded area holds it. Vantorix_AreaPiles() answers the ground piles of the
// visible area as its last update sorted them, each a table {x = , y = , items = {resource
// names in slot order}}; nil without a visible area. Automation only.
int Vantorix_CreatureWhere(lua_State* L);
int Vantorix_AreaPiles(lua_State* L);
// Lua: Vantorix_SelectCreature(scriptName[, only]) selects the party member of that script name
// (case ignored) in the visible area as a click on its portrait does (CVanGame::SelectCharacter),
// leaving one already selected as it is, and answers whether it is selected now; false for a
// creature outside the party or not there. With only, the others are unselected first and the
// action bar shows the member's orders (CVanGame::SelectToolbar). A name that is no string
// raises an error.
// Automation only.
int Vantorix_SelectCreature(lua_State* L);
// Lua: Vantorix_CreatureAction(scriptName, actions[, clear]) compiles the actions (script text,
// one action a line) as a dialogue's reply is compiled and adds them to the action list of the
// creature of the visible area so named, after clearing it when clear is true; true, or nil for
// no such creature. Actions that do not compile or arguments of the wrong kind raise an error.
int Vantorix_CreatureAction(lua_State* L);
// Lua: Vantorix_VisibleArea() answers the visible area's resource name; nil without one.
int Vantorix_VisibleArea(lua_State* L);
// Lua: the hooks of a creature of the visible area (by script name; nil for none) answering the
// player. Vantorix_CreatureClick(name) clicks it as the world screen hands a click on it over
// (true). Vantorix_CreatureHover(name) has the pointer rest on it and answers the cursor shown
// and whether it is greyed. Vantorix_CreatureOrder(name) answers its current action's id, the
// next queued action's id (nil for none) and the current action's target. Vantorix_FloatingText
// (name) answers the words floating over it, their anchor on the screen (x, y) and the updates
// left; nil when none floats. Vantorix_GroundItems(name) makes its quick-loot list of the ground
// items in sight ("loot"."groundItems") and answers its length. Automation only.
// Lua: Vantorix_AreaCreatures() answers every creature of the visible area's object lists, each a
// table {name = script name, id = handle, x = , y = , hp = current hit points, state = general
// state, sequence = , action = current action's id, actionTarget = its target's handle, target =
// the handle it attacks or is about to, walking = 1 while it has a path, spriteEffect = the
// sprite effect playing on it (0 blood, 1 fire, ...) or -1, seen = 1 while the party sees it (only then is
// it drawn and picked by a click), else 0, list = the object list it stands in (CGameObject::LIST_FRONT
// 0, LIST_BACK 1, LIST_FLIGHT 2), controller, remoteId = the player id of the machine that controls
// it and its handle there, the pair messages name it by}; nil without a visible area. Automation
// only (a case's log).
int Vantorix_AreaCreatures(lua_State* L);
int Vantorix_CreatureClick(lua_State* L);
int Vantorix_CreatureHover(lua_State* L);
int Vantorix_CreatureOrder(lua_State* L);
int Vantorix_FloatingText(lua_State* L);
int Vantorix_GroundItems(lua_State* L);
// Lua: Vantorix_Dialog() answers the conversation in use: its dialogue's name, the state shown
// and whether it waits for a reply; nil when none runs. Vantorix_DialogReply(index) chooses the
// state's reply of that index (0 up, in the dialogue's order) as a click on it does; false when
// no conversation waits or the state has no such reply.
int Vantorix_Dialog(lua_State* L);
int Vantorix_DialogReply(lua_State* L);
// Lua: Vantorix_DialogState() answers what this machine shows of conversations, for comparing
// the machines of a session: a table of mode (the game's input mode: 1282 while a conversation
// is held here, 386 while another machine holds it), leading and paused (booleans), file, state
// and waiting while a conversation runs (as Vantorix_Dialog gives them), lines (every line the
// conversation display has shown, oldest first, "name: text"), and locked and holder (the
// session's dialogue lock as this machine's settings hold it); nil without a game.
int Vantorix_DialogState(lua_State* L);
// Lua: Vantorix_DialogRequest() asks for the session's dialogue lock as a creature's dialogue
// action does and answers the answer: 0 refused, 1 granted (given back at once), 2 asked and not
// yet answered (ask again), 3 not permitted; nil outside a session. Automation only.
int Vantorix_DialogRequest(lua_State* L);
// Lua: Vantorix_UseRegion(scriptName) gives the whole party what a click on the travel region
// of that script name in the visible area gives the selection: walk there and leave through it;
// false without such a region or party. In a session only the members this machine controls go.
int Vantorix_UseRegion(lua_State* L);
// Lua: Vantorix_ObjectScreenPoint(scriptName) is the point where a player points at the object of
// that script name in the visible area, by the view's one area-to-screen step (as
// Vantorix_ScreenPoint): x and y in interface pixels (the points Vantorix_PostMouseEvent takes) and
// whether the view shows that point; a point out of view is still given, so a caller can scroll
// towards it. A creature's point is where it stands; a container's, a region's and a door's (in its
// present state) the middle of its bounding box. nil when there is no such object there. Reads only.
int Vantorix_ObjectScreenPoint(lua_State* L);
// Lua: Vantorix_ContainerState(scriptName) answers whether the container of that script name in
// the visible area is locked and the resource names of its items; nil for none.
int Vantorix_ContainerState(lua_State* L);

// Lua's print: logs each argument that is a string or number as "LPRINT: %s" and every
// other one as "Unable to convert arg %d a %s to string". Returns no Lua values.
int l_log_print(lua_State* L);

// The panic handler: logs "LUA ERROR: %s" with the message on top of the stack; returns 0.
int panic(lua_State* L);

// Compiles size bytes of source text as a chunk named chunkName (Lua's rules: "@file",
// "=name" or the text itself), pushing the function (LUA_OK) or an error message. A
// precompiled chunk is refused: it gives LUA_ERRSYNTAX with Lua's message on the stack,
// and the refusal is logged as "Refused precompiled Lua chunk %s".
int quLoadLuaText(lua_State* L, const char* data, size_t size, const char* chunkName);

// Lua read from the user's folder may loop for ever; it runs under this many VM instructions,
// far more than any real options file needs (a few per line).
constexpr int USER_LUA_INSTRUCTION_LIMIT = 10000000;
// What the C functions of Lua's libraries do between two instructions is counted in steps of
// work: a step of the pattern matcher, an element sorted, moved or unpacked, a full collection's
// share of the heap, 16 bytes allocated. A limited call may spend this many steps for each
// instruction of its limit (a step is far cheaper than an instruction).
constexpr int64_t USER_LUA_WORK_PER_INSTRUCTION = 10;
constexpr size_t LUA_ALLOCATION_BYTES_PER_STEP = 16;
// The memory a limited call may add to its state (what it allocated and still holds), and what
// all of a bounded state may hold while a limited call runs in it. Outside limited calls the
// engine's own allocations are never refused.
constexpr size_t USER_LUA_MEMORY_GROWTH = size_t(256) << 20;
constexpr size_t LUA_STATE_MEMORY_LIMIT = size_t(1) << 30;

// What ended the last outermost limited call short of its end (none when it returned or failed
// with an error of its own).
enum class CLuaLimitStop { NONE, INSTRUCTIONS, WORK, MEMORY };

// lua_pcall under the limits of the user's Lua: past limit instructions the call fails with the
// error "<chunkName>: stopped after <limit> Lua instructions (a file of the user's folder
// may not run longer)" on the stack; past limit x USER_LUA_WORK_PER_INSTRUCTION steps of work
// with "<chunkName>: stopped after <steps> steps of work in Lua's libraries (...)"; in a state
// made by quNewLuaState, an allocation beyond USER_LUA_MEMORY_GROWTH more than the state held
// when the call began (or beyond LUA_STATE_MEMORY_LIMIT) is refused, and a call that fails on
// it fails with LUA_ERRMEM and "<chunkName>: stopped when it asked for more than <n> MB of Lua
// memory (...)". The state's own hook is put back afterwards. handler is lua_pcall's message
// handler index (0 for none).
// A limited call made while another runs on the same state spends what is left of the outer
// budget (a loop in the outer Lua cannot restart its own budget through a native function that
// runs more Lua), so the message then names the outer chunk. Once the instructions or the steps
// are spent every further instruction and every counted library function fails until the
// outermost limited call returns. Inside a limited call debug.sethook is refused, and so is a
// metatable with a finalizer (__gc): finalizers run with the hooks off, where no limit holds.
int quPCallLimited(lua_State* L, int nargs, int nresults, const char* chunkName, int limit = USER_LUA_INSTRUCTION_LIMIT,
                   int handler = 0);

// What stopped the last outermost limited call (quPCallLimited); read it right after the call.
CLuaLimitStop quLastLimitStop();

// Spends steps of the running limited call's work budget. Past the budget the call is stopped
// as above: raises the Lua error and does not return. Does nothing outside a limited call.
// For C functions that loop over what Lua hands them.
void quSpendLuaWork(lua_State* L, int64_t steps);

// A state like luaL_newstate's (with the panic handler unset), whose allocator counts what the
// state holds so that limited calls in it are bounded in memory (see quPCallLimited). Closed
// with lua_close; null when no state could be made.
lua_State* quNewLuaState();
// The bytes a state made by quNewLuaState holds; 0 for any other state.
size_t quLuaMemoryInUse(lua_State* L);

// Puts the counted forms of the library functions that loop in C into a state whose base,
// table, string and debug libraries are open: string.find, match, gmatch and gsub (Lua's
// patterns, counting the matcher's steps), string.rep (an empty result at once, whatever the
// count), string.byte, table.concat, insert, remove, sort, unpack (and the global unpack),
// maxn, collectgarbage, and the guarded debug.sethook, setmetatable and debug.setmetatable.
// Outside a limited call each behaves as Lua's own. Called by bootstrapLuaState.
void quOpenCountedLibraries(lua_State* L);

// Runs size bytes of Lua the engine put together (a call of a function the menus define, a
// global set for them) as source text named "=<source>", under the instruction limit of the
// user's Lua: the functions it calls may come from menus of the user's override folder. On
// success returns true with nresults values pushed. On failure nothing is left on the stack and
// false is returned; a run stopped by a limit (instructions, steps of work, memory) is logged once
// by this function, with the source ("<source>: stopped ..."), unless it ran inside another
// limited call, whose caller reports it; any other error
// is logged as "<failurePrefix><message>"
// ("Err: ...") when failurePrefix is given, else dropped.
bool quRunEngineChunk(lua_State* L, const char* chunk, size_t size, const char* source, int nresults = 0,
                      const char* failurePrefix = nullptr);

// The number at index idx cut toward zero to a 32-bit integer: NaN and non-numbers give
// 0, values beyond the range give its nearest end. Never raises a Lua error.
int32_t quLuaToInt32(lua_State* L, int idx);
