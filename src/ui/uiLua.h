// The native Lua functions of the menu system: what the interface's Lua reaches of the engine
// beyond the generated class bindings. They follow one convention: arguments by position,
// numbers cut toward zero to 32-bit integers, a missing argument read as 0 or as no string
// (""), no type checks and no Lua errors; a missing menu, item or object makes them do
// nothing. Each returns the number of Lua results it pushed. Main thread only, in g_lua.
#pragma once

struct lua_State;

// Registers every native below as a global of g_lua, in the interface's documented order
// (Quorin_GetSectionCallback as well, which the bootstrap also registers). Called once by the
// resource manager's start-up, before any interface script runs. Nothing before bootstrapLua.
void uiLoadFunctions();
// The rows uiLoadFunctions registers, in their order: how many, and row index (0 to count - 1).
struct luaL_Reg;
int uiLuaRegistrationCount();
const luaL_Reg& uiLuaRegistration(int index);

struct uiItem;
// The height of the list's current row (list.currentRow and the Lua globals rowNumber and
// rowSelected already set): the tallest text of its cells at their widths with
// list.dynamicRowHeight (-1 for a list without columns), else list.rowHeight.
int uiLuaListRowHeight(uiItem* list);

// --- Menus ------------------------------------------------------------------------------------

// Vantorix_SetOverlay(name) / Vantorix_SetBackground(name): nil removes the overlay or
// background menu without any event; a name closes the old one (onClose) and shows the menu
// findMenu(name, 0, 0) gives, running its onOpen (none for an unknown name, which is logged).
int Vantorix_SetOverlayMenu(lua_State* L);
int Vantorix_SetBackgroundMenu(lua_State* L);
// Vantorix_IsMenuOnStack(name): 1 when a menu on the stack has exactly this name (letter case
// counts), else nil.
int Vantorix_IsMenuOnStack(lua_State* L);
// Vantorix_PushMenu(name, panel, state): pushes the menu of that name (letter case ignored),
// panel and state as uiPush does (a modal menu shows the plain pointer). Nothing for an
// unknown menu.
int Vantorix_PushMenu(lua_State* L);
// Vantorix_PopMenu([name, panel, state]): with a name that a menu on the stack has (letter
// case counts), pops the menu of that name, panel and state; without arguments the top menu.
// The menu's capture, drag and hover end and the tooltip state is cleared first.
int Vantorix_PopMenu(lua_State* L);
// Vantorix_TransitionMenu(name, panel, state): fades from the top menu to the one named
// (drawn over the next frames); with an empty stack the menu is pushed at once; an unknown
// menu pops the top menu.
int Vantorix_TransitionMenu(lua_State* L);
// Vantorix_GetTransitionInProgress(): true while a transition fades out or in.
int Vantorix_GetTransitionInProgress(lua_State* L);
// Vantorix_GetCurrentScreenName(): the top menu's name, "" with an empty stack.
int Vantorix_GetCurrentScreenName(lua_State* L);
// Vantorix_GetMenuArea(name): offset x, y and size width, height of the menu; none for an
// unknown menu.
int Vantorix_GetMenuArea(lua_State* L);
// Vantorix_GetOffset(name): the menu's offset x, y; none for an unknown menu.
int Vantorix_GetOffset(lua_State* L);
// Vantorix_SetOffset(name, x, y): sets the menu's offset; a nil argument leaves its
// coordinate, an absent one sets it to 0.
int Vantorix_SetOffset(lua_State* L);
// Vantorix_DoFile(name): runs the Lua resource through uiDoFile.
int Vantorix_DoFile(lua_State* L);

// --- Items and lists ----------------------------------------------------------------------------

// Vantorix_FindUIItemByName(name): the item nameToItem holds (a light userdata), a null light
// userdata for a name that names no item.
int Vantorix_FindUIItemByName(lua_State* L);
// Vantorix_GetMenuItemByName(name): the first item of that name (letter case ignored) of the
// menus on the stack, top menu first; nil for none.
int Vantorix_GetMenuItemByName(lua_State* L);
// Vantorix_FindItemWithBam(name, sequence): the first item of the stack's menus (top first)
// showing that frame animation (in that sequence unless sequence is absent or negative; then
// also a slot showing it as its icon); nil for none.
int Vantorix_FindItemWithBam(lua_State* L);
// Vantorix_FindItemWithText(text): the first item of the stack's menus (top first) whose
// current text equals text (letter case ignored); nil for none.
int Vantorix_FindItemWithText(lua_State* L);
// Vantorix_IsItemEnabled(item): whether the item's clickable value is non-zero; false for
// anything that is no item.
int Vantorix_IsItemEnabled(lua_State* L);
// Vantorix_GetArea(name): the item's area x, y, width, height; none for an unknown item.
int Vantorix_GetArea(lua_State* L);
// Vantorix_SetArea(name, x, y, width, height): sets the area with Vantorix_SetOffset's rule.
int Vantorix_SetArea(lua_State* L);
// Vantorix_ScaleToText(name): the item's height becomes the height its text needs at its
// width.
int Vantorix_ScaleToText(lua_State* L);
// Vantorix_GetContentHeight(font, width, text, points, indent): the text's height wrapped to
// width with the TrueType font resource; -1 when there is no such font.
int Vantorix_GetContentHeight(lua_State* L);
// Vantorix_GetListHeight(name): the sum of the list's row heights (its table function called;
// a failure counts as no rows); none for an unknown item.
int Vantorix_GetListHeight(lua_State* L);
// Vantorix_SetScrollTop(name, top): scroll.offset becomes -top, or area height - content
// height when top + area height exceeds the content height.
int Vantorix_SetScrollTop(lua_State* L);
// Vantorix_ScrollLists(amount): every list of the stack's menus scrolls by the amount cut to
// an integer, times 60 pixels (positive toward the top), as the wheel scrolls it.
int Vantorix_ScrollLists(lua_State* L);
// Vantorix_InstanceAnimation(template, unused, x, y, width, height, list, row): an instance
// of the template with the number in the Lua global currentAnimationID, placed at (x, y), or
// relative to a row of the list (row -1: its selected row). The arguments are read from the
// last one back.
int Vantorix_InstanceAnimation(lua_State* L);
// Vantorix_DestroyAnimation(template, id): removes that template's instances of the number.
int Vantorix_DestroyAnimation(lua_State* L);
// Vantorix_SetHighlightColors(twelve numbers): the highlight band's left, middle and right
// colours, four components each (red, green, blue, opacity), each taken as a byte.
int Vantorix_SetHighlightColors(lua_State* L);

// --- Input focus, capture and key binding -------------------------------------------------------

// Vantorix_TextEditHasFocus(): 1 while an edit field has the keyboard, else 0.
int Vantorix_TextEditHasFocus(lua_State* L);
// Vantorix_FocusTextEdit(name): focuses the edit item of that name, or takes the focus away.
int Vantorix_FocusTextEdit(lua_State* L);
// Vantorix_EnterEdit(text, var): sets the Lua global var to text when an item of the stack's
// menus edits a variable of that name (letter case ignored).
int Vantorix_EnterEdit(lua_State* L);
// Vantorix_StartItemCapture(name): starts the item's capture as a press at (0, 0) would.
int Vantorix_StartItemCapture(lua_State* L);
// Vantorix_StopItemCapture(): ends the capture, the drag and the hover (no exit action) and
// clears the tooltip state.
int Vantorix_StopItemCapture(lua_State* L);
// Vantorix_StartKeybind(unused) / Vantorix_StopKeybind(): the next key press goes to the key
// binding dialog (the Lua function setKey), or no longer does.
int Vantorix_StartKeybind(lua_State* L);
int Vantorix_StopKeybind(lua_State* L);
// Vantorix_GetMousePosition(): the pointer's position in the top menu's interface; none with
// an empty stack.
int Vantorix_GetMousePosition(lua_State* L);

// --- Text and strings --------------------------------------------------------------------------

// Vantorix_FetchString(strref, upper): the text of the string reference from the string table
// (tokens resolved), upper-cased as UTF-8 when upper is non-zero; "" without the game's
// application object.
int Vantorix_FetchString(lua_State* L);
// Vantorix_SetToken(name, text): the string table's token of that name becomes the text.
int Vantorix_SetToken(lua_State* L);
// Vantorix_SetLanguage(code, subtitles): keeps the current font zoom under "FontZoom" for the
// language being left, stores code as "Language"/"Text", and with subtitles 0 or more also
// "Program Options"/"Display Subtitles" and the application's subtitle flag; switches the
// resource manager's language, reloads the string tables, takes the new language's font zoom,
// runs the Lua resource "L_<code>" and re-translates the menus. Only a language start-up found
// installed is taken: any other code is logged and changes nothing.
int Vantorix_SetLanguage(lua_State* L);
// Vantorix_Log(text): "LUA: %s" in the SDL log; with the automation hook on, also the Lua
// function log(text) (its errors are dropped). Nothing for a non-text.
int Vantorix_Log(lua_State* L);
// Vantorix_RandomNumber(base, count): base + rand() % count (a negative count acts as its
// magnitude); a count that truncates to 0 gives base.
int Vantorix_RandomNumber(lua_State* L);

// --- Options, files and content packages ------------------------------------------------------

// Vantorix_GetINIValue(section, key, default): the option as a decimal integer, or default.
int Vantorix_GetINIValue(lua_State* L);
// Vantorix_GetINIString(section, key, default): the option's text, or default, cut to 511 bytes.
int Vantorix_GetINIString(lua_State* L);
// Vantorix_SetINIValue(section, key, value): stores the value's text (a number as its Lua text).
int Vantorix_SetINIValue(lua_State* L);
// Vantorix_RemoveINIEntry(section, key): removes the option.
int Vantorix_RemoveINIEntry(lua_State* L);
// Lua: Vantorix_WriteINILine(token, text). Writes the text unchanged (no newline added) to
// the options file that quWriteInifile is writing. A token of no active write is logged
// and nothing is written. Returns no Lua values.
int Vantorix_WriteINILine(lua_State* L);
// Lua: Quorin_GetSectionCallback(token, key, value, batton). Delivers one option of the
// section walk that KVGetPrivateProfileSection is making to that walk's callback, with the
// walk's own context; the batton argument is not used. A token of no active walk is
// logged and nothing is called. Returns no Lua values.
int Quorin_GetSectionCallback(lua_State* L);
// Vantorix_GetOption(id, category): the game session's CGameOptions::GetOption; 0 without a
// game session.
int Vantorix_GetOption(lua_State* L);
// Vantorix_GetPortraitTooltip(portrait) answers the portrait tooltip of the party member at that
// portrait position (its name, and its hit points unless hidden); nil for an empty position.
int Vantorix_GetPortraitTooltip(lua_State* L);
// Vantorix_ChangeOption(id, value, category): CGameOptions::SetOption with a boolean as 1 or 0.
int Vantorix_ChangeOption(lua_State* L);
// Vantorix_SetKey(key, slot): binds the key code to binding slot - 1 (CVanGame::LoadKey); a
// slot outside 1..600 changes nothing.
int Vantorix_SetKey(lua_State* L);
// Vantorix_GetFileExists(path), Vantorix_GetFileExistsInZip(name): 1 or 0.
int Vantorix_GetFileExists(lua_State* L);
int Vantorix_GetFileExistsInZip(lua_State* L);
// Vantorix_GetFilesOfType(extension) (the last argument): {{name}, {name}, ...}, every resource
// of that type in the resource table's order.
int Vantorix_GetFilesOfType(lua_State* L);
// Lua: Vantorix_AddDLC(name, text, strref, value1, altName1, value2, altName2) registers a
// content package (DLCInsert); texts as given (non-texts read as ""), numbers cut toward
// zero to 32-bit integers. Returns no Lua values.
int Vantorix_AddDLC(lua_State* L);
// Lua: Vantorix_AddDLCContent(name, package) registers a piece of content with its package
// number (DLCInsertContent). Returns no Lua values.
int Vantorix_AddDLCContent(lua_State* L);

// --- Screen, clocks and the program ------------------------------------------------------------

// Vantorix_GetScreenSize(): the interface's width and height in UI pixels.
int Vantorix_GetScreenSize(lua_State* L);
// Vantorix_SetScreenSize(width, height): logs "Changing resolution to: %d, %d" and resizes the
// window (positive sizes only; nothing without a window).
int Vantorix_SetScreenSize(lua_State* L);
// Vantorix_GetClockTicks(): milliseconds since the program started, on the game's clock
// (CQuorin::GameTicks: under the automation hook its clock), as text_CHAPTERSCROLL_timeStart is.
int Vantorix_GetClockTicks(lua_State* L);
// Vantorix_GetFrameCounter(): the application's update counter (0 without one).
int Vantorix_GetFrameCounter(lua_State* L);
// Lua: Vantorix_ShutdownGame() ends the program the way the quit menu does: in a
// multiplayer session the lobby first logs out ("Shutdown UI"), then the game's shut-down
// saves the program options and ends the process with status 0. Does not return. Without
// the game's application object it is logged and nothing happens.
int Vantorix_ShutdownGame(lua_State* L);

// The character natives. Each acts on the character being created while the character
// creation screen is active and holds one, else on the selected party member (the group
// leader); nothing without either.
// Vantorix_UpdateLuaStats(): sets the global "id" to the creature's object id and rebuilds its
// entry of the table characters.
int Vantorix_UpdateLuaStats(lua_State* L);
// Vantorix_SetHairColor(index), Vantorix_SetSkinColor(index), Vantorix_SetMajorColor(index),
// Vantorix_SetMinorColor(index): choose entry index of the hair, skin, major or minor
// clothing list (colour ranges 6, 3, 2, 1); the index is clamped to the list.
int Vantorix_SetHairColor(lua_State* L);
int Vantorix_SetSkinColor(lua_State* L);
int Vantorix_SetMajorColor(lua_State* L);
int Vantorix_SetMinorColor(lua_State* L);

// --- The game world (uiLuaWorld.cpp) ------------------------------------------------------------

// Vantorix_GetGameTicks(): the world time x TIMER_UPDATES_PER_SECOND x 2, as 32 bits unsigned.
// Vantorix_GetTimeString(): the time of day composed with its string (0xF0044C).
// Vantorix_GetInCutsceneMode(): true while the input mode (0x20000 ignored) is the cut scene's.
// Vantorix_GetScriptVarInt(name): the game-wide variable's value, 0 when there is none.
// Vantorix_GetMaxChapterPage(): the variable "CHAPTER", -1 when there is none.
// Vantorix_IsPlayerMoving(): whether the selected character walks toward a point.
// Vantorix_LookAtObjectInWorld(selector): centres the view on the object the name designates
// (seen from the area's script object); a zoom of 0 counts as 1.
// Vantorix_DisplayString(text): the last argument into the message log, no speaker.
// Vantorix_LuaConsoleInput(): runs the console line in the global luaEdit: a line starting with
// the chat prefix (0xF000E6) is never run (logged "You are not connected to multiplayer."
// without a session); any other line is logged, "CLUAConsole:" becomes "C:", and it runs in
// this Lua state as typed; on success luaEdit becomes "", on failure the error is logged and
// luaEdit keeps the line.
// Vantorix_TakeScreenshot(): the next frame is saved as a screenshot.
// Vantorix_CloseEngine(): the world screen becomes the active screen.
// Vantorix_HighlightJournalButton(), Vantorix_OnPortraitItemSelect(),
// Vantorix_UpdateInventoryRequesterPanel(): do nothing.
// Vantorix_OnRest(): the party rests as the rest button has it (RestParty(255, 1, 0, 1, 0)) when
// it may (CanRestParty outside an inn); otherwise the refusal's text goes to the message log.
// Vantorix_OnAddUserEntry(text), Vantorix_OnEditUserEntry(strref, text),
// Vantorix_OnRemoveUserEntry(strref): the journal's own notes.
// Vantorix_GetNumCharacters(): the party's size.
// Vantorix_GetSelectedCharacterName(): the active screen's selected character's name, "".
// Vantorix_OnPortraitLClick(portrait): the active screen's portrait click; then for its
// selected character the global id, the inventory screen's selected character, the record
// rebuilt and updateAttrTable() run (its errors ignored). Vantorix_OnPortraitDblClick(portrait):
// the session's double click on the world screen, else the same. Vantorix_OnPortraitRClick:
// on the world screen the inventory screen opens on the portrait; nothing on the store
// screen; elsewhere the world screen takes the click and comes back.
// Vantorix_OpenInventoryContainer(store): opens the store resource with the selected character
// as customer and keeper.
// Vantorix_GetGroundItemDescription(row, slot, container), Vantorix_GetContainerItemDescription(row),
// Vantorix_GetGroupItemDescription(row): "%s\n\n%s" of the item's description and usability into
// loot.groundItems / containerItems / groupItems [row].item.description. The group list reads the
// loot creature's slots 18 to 38 only; a row without an item or a table on the way does nothing.
// Vantorix_RequestMultiplayerGameDetails(session), Vantorix_GetPasswordRequired(session): the
// lobby's details; passwordReq becomes mp_sessions[session].flags AND 2 (0 on any error).
// Vantorix_PlayMovie(movie, item): the webm resource (type 1023) into the item's movie player,
// looping by its loop flag; Vantorix_StopMovie(item) releases it; Vantorix_GetCurrentMovie():
// the movie screen's movie while it is active, else nil.
// Vantorix_PlaySound(name): an interface sound.
// The platform: Vantorix_CanCloudSave(), Vantorix_SetCloudEnabled(0 or 1) (the option
// "Cloud Saves Enabled"), Vantorix_UpdateCloudSaveState() (cloudLoadState), the sign-in
// functions (the button never enabled), Vantorix_LaunchURL(address) (opens nothing here),
// Vantorix_GetUserDataFolder() and the four stubs for another platform's imports.
int Vantorix_GetGameTicks(lua_State* L);
int Vantorix_GetTimeString(lua_State* L);
int Vantorix_GetInCutsceneMode(lua_State* L);
int Vantorix_GetScriptVarInt(lua_State* L);
int Vantorix_GetMaxChapterPage(lua_State* L);
int Vantorix_IsPlayerMoving(lua_State* L);
int Vantorix_LookAtObjectInWorld(lua_State* L);
int Vantorix_DisplayString(lua_State* L);
int Vantorix_LuaConsoleInput(lua_State* L);
int Vantorix_TakeScreenshot(lua_State* L);
int Vantorix_CloseEngine(lua_State* L);
int Vantorix_HighlightJournalButton(lua_State* L);
int Vantorix_OnRest(lua_State* L);
int Vantorix_OnAddUserEntry(lua_State* L);
int Vantorix_OnEditUserEntry(lua_State* L);
int Vantorix_OnRemoveUserEntry(lua_State* L);
int Vantorix_GetNumCharacters(lua_State* L);
int Vantorix_GetSelectedCharacterName(lua_State* L);
int Vantorix_OnPortraitLClick(lua_State* L);
int Vantorix_OnPortraitDblClick(lua_State* L);
int Vantorix_OnPortraitRClick(lua_State* L);
int Vantorix_OnPortraitItemSelect(lua_State* L);
int Vantorix_OpenInventoryContainer(lua_State* L);
int Vantorix_GetGroundItemDescription(lua_State* L);
int Vantorix_GetContainerItemDescription(lua_State* L);
int Vantorix_GetGroupItemDescription(lua_State* L);
int Vantorix_UpdateInventoryRequesterPanel(lua_State* L);
int Vantorix_RequestMultiplayerGameDetails(lua_State* L);
int Vantorix_GetPasswordRequired(lua_State* L);
int Vantorix_PlayMovie(lua_State* L);
int Vantorix_StopMovie(lua_State* L);
int Vantorix_GetCurrentMovie(lua_State* L);
int Vantorix_PlaySound(lua_State* L);
int Vantorix_CanCloudSave(lua_State* L);
int Vantorix_SetCloudEnabled(lua_State* L);
int Vantorix_UpdateCloudSaveState(lua_State* L);
int Vantorix_GooglePlaySignedIn(lua_State* L);
int Vantorix_SetGooglePlaySigninState(lua_State* L);
int Vantorix_SignInOutButtonEnabled(lua_State* L);
int Vantorix_LaunchURL(lua_State* L);
int Vantorix_GetUserDataFolder(lua_State* L);
int Vantorix_CanImportAndroidUserDataFiles(lua_State* L);
int Vantorix_ImportAndroidUserDataFiles(lua_State* L);
int Vantorix_InitiateAndroidUserFolderPicker(lua_State* L);
int Vantorix_RebootAndroidApp(lua_State* L);

// --- Synthetic input (uiLuaInput.cpp) -----------------------------------------------------------

// Each posts SDL events (a click: left press and release, state 1; a hover: one motion by
// (1, 1); a key: down and up) at an interface point converted to the window's, handled on a
// later frame.
// Vantorix_ClickItem(item): the centre of a live item's area at its menu's origin (no
// offset); anything else posts nothing. Vantorix_ClickScreen(): the screen's centre.
// Vantorix_PressKeyboardButton(name): "escape" 27, "space" 32 (any case), else the first
// character's code.
// Vantorix_HoverMouseOver(x, y), Vantorix_ClickWorldAt(x, y): an area point through the view
// and its zoom (0 counts as 1). Vantorix_HoverMouseOverObject(selector),
// Vantorix_ClickObjectInWorld(selector): the object's point (a container's bounding centre;
// (0, 0) when nothing matches); nothing without an area script object.
// Vantorix_SelectListItem(text[, animation[, sequence]]): the first row (top menu first) with
// a cell showing the text (" ": any text); its first column with cells, or with a cell showing
// the animation (in that row or a later one of the menu); one click even when no cell shows it.
// Vantorix_SelectDialogueOption(n): row n (from 1) of the menu "WORLD_DIALOG" at its origin
// with its offset; nothing for a missing row or menu.
int Vantorix_ClickItem(lua_State* L);
int Vantorix_ClickScreen(lua_State* L);
int Vantorix_PressKeyboardButton(lua_State* L);
int Vantorix_HoverMouseOver(lua_State* L);
int Vantorix_ClickWorldAt(lua_State* L);
int Vantorix_HoverMouseOverObject(lua_State* L);
int Vantorix_ClickObjectInWorld(lua_State* L);
int Vantorix_SelectListItem(lua_State* L);
// The read-only hooks a case acting as a player reads its click points from (registered with the
// automation hook). Vantorix_MenuItemRect(menu, item[, row]): the item (by name, or by its 1-based
// place in the menu) of the shown menu of that name (the overlay or the topmost on the stack) as a
// table {x, y, w, h, shown, clickable} in interface pixels where the menus take its events; with
// row, the rectangle of that row (1-based, as the list counts them) of a list item, its first cell
// holding something, with the text that cell shows (field text, absent when it shows none). nil
// without such a menu, item or row. Vantorix_MenuStack(): the names on the
// menu stack from the bottom up, and the overlay menu's name (nil without one).
int Vantorix_MenuItemRect(lua_State* L);
int Vantorix_MenuStack(lua_State* L);
int Vantorix_SelectDialogueOption(lua_State* L);
// Read-only companions of the synthetic input, for a case that clicks where a player would
// (automation only: registered with the automation hook, not among the interface's natives):
// Vantorix_ItemRect(name): the first item of that name (letter case ignored) of the stacked
// menus, top menu first, as the pointer's hit test places it: x, y, width, height in interface
// pixels, the menu's name and the text the item shows (nil for an item without text); nil for
// none. Vantorix_ScreenPoint(selector) or
// Vantorix_ScreenPoint(x, y): the interface point where the view shows the object (as
// Vantorix_ClickObjectInWorld finds it) or that area point; nil without a visible area, for an
// object that is not found, or for a point the view does not show.
int Vantorix_ItemRect(lua_State* L);
int Vantorix_ScreenPoint(lua_State* L);

// --- Screen forwards (uiLuaScreens.cpp) ---------------------------------------------------------

// The inventory screen; slots are the screen's slot ids (30 the first backpack slot, 68 the
// first ground slot of the page). Vantorix_SwapSlot(slot): the hand swapped with the slot: 0 refused, 1
// an item now held (the drag record shows it: icon, charges or count), 2 nothing held.
// Vantorix_SwapWithPortrait(portrait): 2 when the held item went to that member, else 0 (a
// stacking item still held shows its count). Vantorix_SwapWithAppearance(): the held item to
// the slot its type belongs in through the slot capture (0 without one).
// Vantorix_SplitItemStack(slot, count, unused): count (1 or more) items picked up from the slot.
// Vantorix_ActivateInventory(): the first ground page and the record rebuilt.
// Vantorix_CheckItemIdentify(slot), Vantorix_GetScrollIdentifyEnabled(slot),
// Vantorix_GetSpellIdentifyEnabled(slot), Vantorix_OnScrollIdentify(slot),
// Vantorix_OnSpellIdentify(slot): identification by lore, identifying item or spell.
// Vantorix_GetUseButtonText(slot, mode), Vantorix_OnUseButtonClick(slot, mode): the use button.
// Vantorix_SelectItemAbility(ability, ammunition slot, slot): the action bar's ability.
// Vantorix_OnGroundPage(step), Vantorix_GetCurrentGroundPage(), Vantorix_GetMaxGroundPage().
// The getters give no value without the screen.
int Vantorix_SwapSlot(lua_State* L);
int Vantorix_SwapWithPortrait(lua_State* L);
int Vantorix_SwapWithAppearance(lua_State* L);
int Vantorix_SplitItemStack(lua_State* L);
int Vantorix_ActivateInventory(lua_State* L);
int Vantorix_CheckItemIdentify(lua_State* L);
int Vantorix_GetUseButtonText(lua_State* L);
int Vantorix_OnUseButtonClick(lua_State* L);
int Vantorix_GetScrollIdentifyEnabled(lua_State* L);
int Vantorix_GetSpellIdentifyEnabled(lua_State* L);
int Vantorix_OnScrollIdentify(lua_State* L);
int Vantorix_OnSpellIdentify(lua_State* L);
int Vantorix_SelectItemAbility(lua_State* L);
int Vantorix_OnGroundPage(lua_State* L);
int Vantorix_GetCurrentGroundPage(lua_State* L);
int Vantorix_GetMaxGroundPage(lua_State* L);
// The store screen's two panel refreshes.
int Vantorix_UpdateStoreMainPanel(lua_State* L);
int Vantorix_UpdateStoreRequesterPanel(lua_State* L);
// The character record: Vantorix_LevelUp(), Vantorix_CanLevelUp(portrait) (1 or 0, no value
// for no member), Vantorix_ActivateRecord(portrait) (the record on that member, its level-up
// pressed), the export, script and sound panels' choices (row) and
// Vantorix_UpdateCharacterRecordExportPanel(); character creation's import list choice.
int Vantorix_LevelUp(lua_State* L);
int Vantorix_CanLevelUp(lua_State* L);
int Vantorix_ActivateRecord(lua_State* L);
int Vantorix_OnCharacterItemSelect(lua_State* L);
int Vantorix_OnScriptItemSelect(lua_State* L);
int Vantorix_OnSoundItemSelect(lua_State* L);
int Vantorix_UpdateCharacterRecordExportPanel(lua_State* L);
int Vantorix_OnCharacterImportItemSelect(lua_State* L);
// Vantorix_JoinMultiplayerGame(session): the connection screen joins that row of mp_sessions.
// Vantorix_SendChatMessage(text, noName): the chat line as the console sends it ("name:text"
// to that player only); true when it was handled (automation scripts check it).
int Vantorix_JoinMultiplayerGame(lua_State* L);
int Vantorix_SendChatMessage(lua_State* L);
