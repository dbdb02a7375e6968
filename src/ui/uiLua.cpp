/*
 * Gives the interface's Lua scripts their native functions: a table pairs Lua names with C
 * functions, and uiLoadFunctions registers the pairs as globals in g_lua, which must exist by
 * then. A native reads its arguments from the Lua stack, mostly through the small helpers at the
 * top, acts on the program, and returns the number of results it has pushed. Menus and items are
 * mostly looked up by name on each call, and a failed lookup usually ends the call without
 * results. State lives in the program's globals, such as the menu stack, transition, capture and
 * the application pointers, so one native's effect is seen by the next. Natives that run other Lua
 * code restore the stack height afterwards.
 */
#include "ui/uiLua.h"

#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <lua.hpp>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "core/QuDLC.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuUtil.h"
#include "core/list_s.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreenmultiplayer.h"
#include "ui/ui.h"
#include "ui/uiDraw.h"
#include "ui/uiEdit.h"
#include "ui/uiInput.h"
#include "ui/uiList.h"
#include "ui/uiMenu.h"
#include "ui/uiTemplate.h"
#include "ui/uislicedrect.h"
#include "video/QuVidFont.h"
#include "video/QuVideo.h"
#include "video/fontlayout.h"

namespace {

// A text argument: a string, or a number as its text; "" for anything else.
const char* TextArgument(lua_State* L, int index) {
    // The text belongs to Lua and holds only while its value stays on the stack, so callers that
    // need it for longer copy it into a std::string.
    const char* text = lua_isstring(L, index) ? lua_tostring(L, index) : nullptr;
    return text != nullptr ? text : "";
}

// A number argument cut toward zero to 64 bits (0 for a non-number), for values beyond int.
long long WideArgument(lua_State* L, int index) {
    // lua_isnumber also accepts a string that reads as a number, so "12" gives 12.
    if (!lua_isnumber(L, index)) return 0;
    const lua_Number number = lua_tonumber(L, index);
    // NaN is the one value unequal to itself; casting it to an integer would be undefined.
    if (number != number) return 0;
    // The limits lie just inside the 64-bit range (about 9.223e18), so the cast below cannot
    // overflow. 1e19 and infinity both end as INT64_MAX, their negatives as INT64_MIN.
    if (number >= 9.2e18) return INT64_MAX;
    if (number <= -9.2e18) return INT64_MIN;
    return static_cast<long long>(number);
}

// Shows the menu of the name given (or none for nil) through change, as the overlay and
// background natives do.
int ChangeMenu(lua_State* L, void (*change)(uiMenu*), void (*remove)(uiMenu*), const char* native) {
    // A missing argument counts like nil: the remove function gets null and change is not called.
    if (lua_isnoneornil(L, 1)) {
        remove(nullptr);
        return 0;
    }
    const char* name = TextArgument(L, 1);
    uiMenu* menu = findMenu(name, 0, 0);
    // An unknown name is only logged; change still runs, with a null menu.
    if (menu == nullptr) SDL_Log("%s: no menu named %s", native, name);
    change(menu);
    return 0;
}

// The menu of the name (letter case ignored), panel and state arguments starting at index.
uiMenu* MenuArgument(lua_State* L, int index) {
    return findMenu(TextArgument(L, index), quLuaToInt32(L, index + 1), quLuaToInt32(L, index + 2));
}

// The coordinate rule of the setters: an absent argument is 0, nil leaves the value.
void SetCoordinate(lua_State* L, int index, int& value) {
    // None and nil are told apart on purpose. Vantorix_SetArea("box", 10, nil) sets x to 10, keeps
    // y, and sets w and h to 0, because those two arguments are absent.
    if (lua_isnone(L, index)) {
        value = 0;
    } else if (!lua_isnil(L, index)) {
        value = quLuaToInt32(L, index);
    }
}

// An argument counted from the last one back (1 the last); none when there are fewer.
int FromTop(lua_State* L, int back) {
    // With 6 arguments, back 1 gives index 6 and back 6 gives index 1; back 8 gives -1, which
    // becomes 0 below. Lua never uses 0 as an argument index, so it can mean none.
    const int index = lua_gettop(L) - back + 1;
    return index >= 1 ? index : 0;
}

// Text counted from the end of the arguments, "" when there are too few. The pointer has the same
// limited life as that of TextArgument.
const char* TextFromTop(lua_State* L, int back) {
    const int index = FromTop(L, back);
    return index != 0 ? TextArgument(L, index) : "";
}

// The integer counterpart of TextFromTop: too few arguments give 0, so a caller can't tell a
// missing number from a zero.
int IntegerFromTop(lua_State* L, int back) {
    const int index = FromTop(L, back);
    return index != 0 ? quLuaToInt32(L, index) : 0;
}

// Every item of the stack's menus, top menu first, until visit answers true; that item.
template <class Visit> uiItem* FindOnStack(Visit visit) {
    // Walking down from the highest index lets an item of the topmost menu win over one of the
    // same name below it. A visitor that answers false throughout sees every item, which
    // Vantorix_EnterEdit uses to collect matches.
    for (int i = uiGetMenuStackCount() - 1; i >= 0; --i) {
        uiMenu* menu = getStackMenu(i);
        if (menu == nullptr) continue;
        for (uiItem* item = menu->items; item != nullptr; item = item->next) {
            if (visit(item)) return item;
        }
    }
    return nullptr;
}

// Returns 1 in both cases, so a native can return this call directly. The item goes out as light
// userdata, a bare pointer that Lua neither owns nor keeps alive.
int PushItemOrNil(lua_State* L, uiItem* item) {
    if (item != nullptr) {
        lua_pushlightuserdata(L, item);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

// Null matches nothing, not even another null, so items without a name or variable can be compared
// without a check beforehand.
bool SameText(const char* a, const char* b) { return a != nullptr && b != nullptr && strcasecmp(a, b) == 0; }

// Every native of the interface in its documented order: 147 rows of 146 names, the use
// button's text twice; the background and overlay natives under their Lua names.
const luaL_Reg FUNCTIONS[] = {
    {"Vantorix_FetchString", Vantorix_FetchString},
    {"Vantorix_GetClockTicks", Vantorix_GetClockTicks},
    {"Vantorix_GetGameTicks", Vantorix_GetGameTicks},
    {"Vantorix_GetFrameCounter", Vantorix_GetFrameCounter},
    {"Vantorix_PopMenu", Vantorix_PopMenu},
    {"Vantorix_PushMenu", Vantorix_PushMenu},
    {"Vantorix_TransitionMenu", Vantorix_TransitionMenu},
    {"Vantorix_SetBackground", Vantorix_SetBackgroundMenu},
    {"Vantorix_SetOverlay", Vantorix_SetOverlayMenu},
    {"Vantorix_SetLanguage", Vantorix_SetLanguage},
    {"Vantorix_StartKeybind", Vantorix_StartKeybind},
    {"Vantorix_StopKeybind", Vantorix_StopKeybind},
    {"Vantorix_GetINIValue", Vantorix_GetINIValue},
    {"Vantorix_GetINIString", Vantorix_GetINIString},
    {"Vantorix_SetKey", Vantorix_SetKey},
    {"Vantorix_SetINIValue", Vantorix_SetINIValue},
    {"Vantorix_RemoveINIEntry", Vantorix_RemoveINIEntry},
    {"Vantorix_GetMaxChapterPage", Vantorix_GetMaxChapterPage},
    {"Vantorix_Log", Vantorix_Log},
    {"Vantorix_AddDLC", Vantorix_AddDLC},
    {"Vantorix_AddDLCContent", Vantorix_AddDLCContent},
    {"Vantorix_WriteINILine", Vantorix_WriteINILine},
    {"Vantorix_HighlightJournalButton", Vantorix_HighlightJournalButton},
    {"Vantorix_RequestMultiplayerGameDetails", Vantorix_RequestMultiplayerGameDetails},
    {"Vantorix_JoinMultiplayerGame", Vantorix_JoinMultiplayerGame},
    {"Vantorix_GetPasswordRequired", Vantorix_GetPasswordRequired},
    {"Vantorix_PlayMovie", Vantorix_PlayMovie},
    {"Vantorix_StopMovie", Vantorix_StopMovie},
    {"Vantorix_ShutdownGame", Vantorix_ShutdownGame},
    {"Vantorix_SendChatMessage", Vantorix_SendChatMessage},
    {"Vantorix_LuaConsoleInput", Vantorix_LuaConsoleInput},
    {"Vantorix_UpdateStoreMainPanel", Vantorix_UpdateStoreMainPanel},
    {"Vantorix_UpdateStoreRequesterPanel", Vantorix_UpdateStoreRequesterPanel},
    {"Vantorix_UpdateInventoryRequesterPanel", Vantorix_UpdateInventoryRequesterPanel},
    {"Vantorix_UpdateCharacterRecordExportPanel", Vantorix_UpdateCharacterRecordExportPanel},
    {"Vantorix_FocusTextEdit", Vantorix_FocusTextEdit},
    {"Vantorix_UpdateCloudSaveState", Vantorix_UpdateCloudSaveState},
    {"Vantorix_SetCloudEnabled", Vantorix_SetCloudEnabled},
    {"Vantorix_GooglePlaySignedIn", Vantorix_GooglePlaySignedIn},
    {"Vantorix_SetGooglePlaySigninState", Vantorix_SetGooglePlaySigninState},
    {"Vantorix_SignInOutButtonEnabled", Vantorix_SignInOutButtonEnabled},
    {"Vantorix_GetUseButtonText", Vantorix_GetUseButtonText},
    {"Vantorix_CanImportAndroidUserDataFiles", Vantorix_CanImportAndroidUserDataFiles},
    {"Vantorix_ImportAndroidUserDataFiles", Vantorix_ImportAndroidUserDataFiles},
    {"Vantorix_InitiateAndroidUserFolderPicker", Vantorix_InitiateAndroidUserFolderPicker},
    {"Vantorix_RebootAndroidApp", Vantorix_RebootAndroidApp},
    {"Vantorix_GetUserDataFolder", Vantorix_GetUserDataFolder},
    {"Vantorix_GetFilesOfType", Vantorix_GetFilesOfType},
    {"Vantorix_GetFileExists", Vantorix_GetFileExists},
    {"Vantorix_GetFileExistsInZip", Vantorix_GetFileExistsInZip},
    {"Vantorix_DisplayString", Vantorix_DisplayString},
    {"Vantorix_OnScriptItemSelect", Vantorix_OnScriptItemSelect},
    {"Vantorix_OnCharacterItemSelect", Vantorix_OnCharacterItemSelect},
    {"Vantorix_OnCharacterImportItemSelect", Vantorix_OnCharacterImportItemSelect},
    {"Vantorix_OnSoundItemSelect", Vantorix_OnSoundItemSelect},
    {"Vantorix_OnPortraitItemSelect", Vantorix_OnPortraitItemSelect},
    {"Vantorix_OnRemoveUserEntry", Vantorix_OnRemoveUserEntry},
    {"Vantorix_OnAddUserEntry", Vantorix_OnAddUserEntry},
    {"Vantorix_OnEditUserEntry", Vantorix_OnEditUserEntry},
    {"Vantorix_CloseEngine", Vantorix_CloseEngine},
    {"Vantorix_ChangeOption", Vantorix_ChangeOption},
    {"Vantorix_GetOption", Vantorix_GetOption},
    {"Vantorix_SwapSlot", Vantorix_SwapSlot},
    {"Vantorix_SwapWithPortrait", Vantorix_SwapWithPortrait},
    {"Vantorix_ActivateInventory", Vantorix_ActivateInventory},
    {"Vantorix_OpenInventoryContainer", Vantorix_OpenInventoryContainer},
    {"Vantorix_SplitItemStack", Vantorix_SplitItemStack},
    {"Vantorix_OnPortraitLClick", Vantorix_OnPortraitLClick},
    {"Vantorix_OnPortraitRClick", Vantorix_OnPortraitRClick},
    {"Vantorix_OnPortraitDblClick", Vantorix_OnPortraitDblClick},
    {"Vantorix_CheckItemIdentify", Vantorix_CheckItemIdentify},
    {"Vantorix_GetUseButtonText", Vantorix_GetUseButtonText},
    {"Vantorix_OnUseButtonClick", Vantorix_OnUseButtonClick},
    {"Vantorix_GetSpellIdentifyEnabled", Vantorix_GetSpellIdentifyEnabled},
    {"Vantorix_GetScrollIdentifyEnabled", Vantorix_GetScrollIdentifyEnabled},
    {"Vantorix_OnSpellIdentify", Vantorix_OnSpellIdentify},
    {"Vantorix_OnScrollIdentify", Vantorix_OnScrollIdentify},
    {"Vantorix_SelectItemAbility", Vantorix_SelectItemAbility},
    {"Vantorix_OnGroundPage", Vantorix_OnGroundPage},
    {"Vantorix_GetCurrentGroundPage", Vantorix_GetCurrentGroundPage},
    {"Vantorix_GetMaxGroundPage", Vantorix_GetMaxGroundPage},
    {"Vantorix_SetHairColor", Vantorix_SetHairColor},
    {"Vantorix_SetSkinColor", Vantorix_SetSkinColor},
    {"Vantorix_SetMajorColor", Vantorix_SetMajorColor},
    {"Vantorix_SetMinorColor", Vantorix_SetMinorColor},
    {"Vantorix_OnRest", Vantorix_OnRest},
    {"Vantorix_GetPortraitTooltip", Vantorix_GetPortraitTooltip},
    {"Vantorix_SwapWithAppearance", Vantorix_SwapWithAppearance},
    {"Vantorix_GetNumCharacters", Vantorix_GetNumCharacters},
    {"Vantorix_LaunchURL", Vantorix_LaunchURL},
    {"Vantorix_UpdateLuaStats", Vantorix_UpdateLuaStats},
    {"Vantorix_GetArea", Vantorix_GetArea},
    {"Vantorix_SetArea", Vantorix_SetArea},
    {"Vantorix_GetOffset", Vantorix_GetOffset},
    {"Vantorix_SetOffset", Vantorix_SetOffset},
    {"Vantorix_LevelUp", Vantorix_LevelUp},
    {"Vantorix_CanLevelUp", Vantorix_CanLevelUp},
    {"Vantorix_ActivateRecord", Vantorix_ActivateRecord},
    {"Vantorix_FindUIItemByName", Vantorix_FindUIItemByName},
    {"Vantorix_ScaleToText", Vantorix_ScaleToText},
    {"Vantorix_PlaySound", Vantorix_PlaySound},
    {"Vantorix_DoFile", Vantorix_DoFile},
    {"Vantorix_SetScrollTop", Vantorix_SetScrollTop},
    {"Vantorix_GetTimeString", Vantorix_GetTimeString},
    {"Vantorix_GetMenuArea", Vantorix_GetMenuArea},
    {"Vantorix_GetScreenSize", Vantorix_GetScreenSize},
    {"Vantorix_GetListHeight", Vantorix_GetListHeight},
    {"Vantorix_GetMousePosition", Vantorix_GetMousePosition},
    {"Vantorix_IsMenuOnStack", Vantorix_IsMenuOnStack},
    {"Vantorix_TextEditHasFocus", Vantorix_TextEditHasFocus},
    {"Vantorix_InstanceAnimation", Vantorix_InstanceAnimation},
    {"Vantorix_DestroyAnimation", Vantorix_DestroyAnimation},
    {"Vantorix_SetHighlightColors", Vantorix_SetHighlightColors},
    {"Vantorix_CanCloudSave", Vantorix_CanCloudSave},
    {"Vantorix_RandomNumber", Vantorix_RandomNumber},
    {"Vantorix_GetContentHeight", Vantorix_GetContentHeight},
    {"Vantorix_GetScriptVarInt", Vantorix_GetScriptVarInt},
    {"Vantorix_StartItemCapture", Vantorix_StartItemCapture},
    {"Vantorix_StopItemCapture", Vantorix_StopItemCapture},
    {"Vantorix_SetToken", Vantorix_SetToken},
    {"Vantorix_GetSelectedCharacterName", Vantorix_GetSelectedCharacterName},
    {"Vantorix_GetTransitionInProgress", Vantorix_GetTransitionInProgress},
    {"Vantorix_IsPlayerMoving", Vantorix_IsPlayerMoving},
    {"Vantorix_ClickItem", Vantorix_ClickItem},
    {"Vantorix_ClickObjectInWorld", Vantorix_ClickObjectInWorld},
    {"Vantorix_ClickScreen", Vantorix_ClickScreen},
    {"Vantorix_ClickWorldAt", Vantorix_ClickWorldAt},
    {"Vantorix_EnterEdit", Vantorix_EnterEdit},
    {"Vantorix_HoverMouseOver", Vantorix_HoverMouseOver},
    {"Vantorix_HoverMouseOverObject", Vantorix_HoverMouseOverObject},
    {"Vantorix_LookAtObjectInWorld", Vantorix_LookAtObjectInWorld},
    {"Vantorix_ScrollLists", Vantorix_ScrollLists},
    {"Vantorix_SelectDialogueOption", Vantorix_SelectDialogueOption},
    {"Vantorix_SelectListItem", Vantorix_SelectListItem},
    {"Vantorix_FindItemWithBam", Vantorix_FindItemWithBam},
    {"Vantorix_FindItemWithText", Vantorix_FindItemWithText},
    {"Vantorix_GetMenuItemByName", Vantorix_GetMenuItemByName},
    {"Vantorix_GetCurrentScreenName", Vantorix_GetCurrentScreenName},
    {"Vantorix_PressKeyboardButton", Vantorix_PressKeyboardButton},
    {"Vantorix_IsItemEnabled", Vantorix_IsItemEnabled},
    {"Vantorix_GetInCutsceneMode", Vantorix_GetInCutsceneMode},
    {"Vantorix_GetCurrentMovie", Vantorix_GetCurrentMovie},
    {"Vantorix_TakeScreenshot", Vantorix_TakeScreenshot},
    {"Vantorix_SetScreenSize", Vantorix_SetScreenSize},
    {"Vantorix_GetContainerItemDescription", Vantorix_GetContainerItemDescription},
    {"Vantorix_GetGroupItemDescription", Vantorix_GetGroupItemDescription},
    {"Vantorix_GetGroundItemDescription", Vantorix_GetGroundItemDescription},
    {"Quorin_GetSectionCallback", Quorin_GetSectionCallback},
};

} // namespace

// Counts rows, not distinct names, so the name listed twice counts twice.
int uiLuaRegistrationCount() { return static_cast<int>(std::size(FUNCTIONS)); }

// The index is not checked: it must lie from 0 to uiLuaRegistrationCount() - 1.
const luaL_Reg& uiLuaRegistration(int index) { return FUNCTIONS[index]; }

void uiLoadFunctions() {
    lua_State* L = g_lua;
    // Without a Lua state nothing is registered, and a later call is needed once g_lua is set.
    // Registering assigns globals, so the name listed twice just gets the same function again.
    if (L == nullptr) return;
    for (const luaL_Reg& function : FUNCTIONS)
        lua_register(L, function.name, function.func);
}

// --- Menus ------------------------------------------------------------------------------------

int Vantorix_SetOverlayMenu(lua_State* L) {
    // The two functions split the work: the first takes the menu found by name, the second clears
    // the overlay when the script passes nil. The text is used only in the log line.
    return ChangeMenu(L, uiChangeOverlayMenu, uiSetOverlayMenu, "Vantorix_SetOverlay");
}

int Vantorix_SetBackgroundMenu(lua_State* L) {
    return ChangeMenu(L, uiChangeBackgroundMenu, uiSetBackgroundMenu, "Vantorix_SetBackground");
}

int Vantorix_IsMenuOnStack(lua_State* L) {
    // Answers 1 or nil rather than 1 or 0, because 0 counts as true in a Lua condition.
    if (uiIsMenuOnStack(CString(TextArgument(L, 1))) != 0) {
        lua_pushinteger(L, 1);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

int Vantorix_PushMenu(lua_State* L) {
    // The result of the lookup is passed on as it is, null included when no menu matches.
    uiPushFoundMenu(MenuArgument(L, 1));
    return 0;
}

int Vantorix_PopMenu(lua_State* L) {
    // Without a name the call becomes uiPop(nullptr); with one, the menu must be on the stack or
    // nothing happens.
    if (lua_isnoneornil(L, 1)) {
        uiPop(nullptr);
        return 0;
    }
    // Checked by name before the lookup, since findMenu can find a menu that is not on the stack.
    if (uiIsMenuOnStack(CString(TextArgument(L, 1))) == 0) return 0;
    uiPopFoundMenu(MenuArgument(L, 1));
    return 0;
}

int Vantorix_TransitionMenu(lua_State* L) {
    uiMenu* menu = MenuArgument(L, 1);
    // The top is asked for only when the stack holds something, so an empty stack gives null here.
    uiMenu* top = uiGetMenuStackCount() > 0 ? getStackMenu(getMenuStackTop()) : nullptr;
    // Four cases. With both a target and a top menu, a transition from top to target is recorded
    // and the stack is not touched here. With only a target it is pushed at once, with only a top
    // menu that one is popped, and with neither nothing happens.
    if (menu != nullptr && top != nullptr) {
        transition = uiTransition{1, 0, top, menu};
    } else if (menu != nullptr) {
        uiPush(menu->name);
    } else if (top != nullptr) {
        uiPop(top->name);
    }
    return 0;
}

int Vantorix_GetTransitionInProgress(lua_State* L) {
    // Any nonzero state counts as a transition under way.
    lua_pushboolean(L, transition.state != 0 ? 1 : 0);
    return 1;
}

int Vantorix_GetCurrentScreenName(lua_State* L) {
    uiMenu* top = uiGetMenuStackCount() > 0 ? getStackMenu(getMenuStackTop()) : nullptr;
    // An empty stack and a top menu without a name both give "", so the script always receives a
    // string.
    lua_pushstring(L, top != nullptr && top->name != nullptr ? top->name : "");
    return 1;
}

int Vantorix_GetMenuArea(lua_State* L) {
    const uiMenu* menu = findMenu(TextArgument(L, 1), 0, 0);
    // Returning 0 means no results, so a script assigning four variables gets nil in each when the
    // menu is unknown.
    if (menu == nullptr) return 0;
    lua_pushinteger(L, menu->offset.x);
    lua_pushinteger(L, menu->offset.y);
    lua_pushinteger(L, menu->size.width);
    lua_pushinteger(L, menu->size.height);
    return 4;
}

int Vantorix_GetOffset(lua_State* L) {
    const uiMenu* menu = findMenu(TextArgument(L, 1), 0, 0);
    if (menu == nullptr) return 0;
    lua_pushinteger(L, menu->offset.x);
    lua_pushinteger(L, menu->offset.y);
    return 2;
}

int Vantorix_SetOffset(lua_State* L) {
    uiMenu* menu = findMenu(TextArgument(L, 1), 0, 0);
    // An unknown menu is ignored without a message. Otherwise both coordinates follow the rule of
    // SetCoordinate, so leaving out y moves it to 0 while nil keeps it.
    if (menu == nullptr) return 0;
    SetCoordinate(L, 2, menu->offset.x);
    SetCoordinate(L, 3, menu->offset.y);
    return 0;
}

int Vantorix_DoFile(lua_State* L) {
    // The height is noted before the script runs, so whatever the run leaves behind can be dropped
    // and the caller's stack stays as it was.
    const int top = lua_gettop(L);
    uiDoFile(TextArgument(L, 1));
    lua_settop(L, top); // a failure's message is already logged
    return 0;
}

// --- Items and lists ----------------------------------------------------------------------------

int Vantorix_FindUIItemByName(lua_State* L) {
    // A name that is not found gives light userdata holding a null pointer, not nil. Such a value
    // counts as true in Lua, unlike the nil from Vantorix_GetMenuItemByName.
    lua_pushlightuserdata(L, uiLookupItem(TextArgument(L, 1)));
    return 1;
}

int Vantorix_GetMenuItemByName(lua_State* L) {
    const char* name = TextArgument(L, 1);
    // Searches only the menus on the stack, the topmost first, and gives nil when no item there
    // has the name.
    return PushItemOrNil(L, FindOnStack([name](uiItem* item) { return SameText(item->name, name); }));
}

int Vantorix_FindItemWithBam(lua_State* L) {
    // Copied so that the search does not depend on Lua's own text while it evaluates item values.
    const std::string name = TextArgument(L, 1);
    // Without a second argument the sequence is -1, and any negative value means that every
    // sequence matches.
    const int sequence = lua_gettop(L) >= 2 ? quLuaToInt32(L, 2) : -1;
    return PushItemOrNil(L, FindOnStack([&name, sequence](uiItem* item) {
                             // The picture name must match, and the sequence too if one was asked
                             // for: with 2, an item showing the same picture in sequence 3 is
                             // passed over.
                             if (item->bam.name != nullptr &&
                                 SameText(uiVariantAsString(item->bam.name), name.c_str()) &&
                                 (sequence < 0 || uiVariantAsInt(item->bam.sequence) == sequence))
                                 return true;
                             // A slot icon is compared by name alone, so it can match only when no
                             // particular sequence was asked for.
                             return sequence < 0 && item->slot.icon != nullptr &&
                                    SameText(uiVariantAsString(item->slot.icon), name.c_str());
                         }));
}

int Vantorix_FindItemWithText(lua_State* L) {
    const std::string wanted = TextArgument(L, 1);
    return PushItemOrNil(L, FindOnStack([&wanted](uiItem* item) {
                             std::string text;
                             // uiItemText must answer true before the text counts. The whole text
                             // has to match, letter case aside; a part of it is not enough.
                             return uiItemText(item, text) && SameText(text.c_str(), wanted.c_str());
                         }));
}

int Vantorix_IsItemEnabled(lua_State* L) {
    // Expects the light userdata that the find natives return. Other types, such as a name, become
    // null and so give false.
    void* pointer = lua_type(L, 1) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, 1) : nullptr;
    // Only an item the menus hold: any other pointer Lua passes is no item.
    const uiItem* item = uiIsItem(pointer) ? static_cast<uiItem*>(pointer) : nullptr;
    // The clickable value is evaluated at the time of the call, so the answer can change between
    // two calls for the same item.
    lua_pushboolean(L, item != nullptr && uiVariantAsInt(item->clickable) != 0 ? 1 : 0);
    return 1;
}

int Vantorix_GetArea(lua_State* L) {
    const uiItem* item = uiLookupItem(TextArgument(L, 1));
    if (item == nullptr) return 0;
    lua_pushinteger(L, item->area.x);
    lua_pushinteger(L, item->area.y);
    lua_pushinteger(L, item->area.w);
    lua_pushinteger(L, item->area.h);
    return 4;
}

int Vantorix_SetArea(lua_State* L) {
    uiItem* item = uiLookupItem(TextArgument(L, 1));
    if (item == nullptr) return 0;
    // These write the item's rectangle in place, each argument by the rule of SetCoordinate: nil
    // keeps a value, a missing argument zeroes it.
    SetCoordinate(L, 2, item->area.x);
    SetCoordinate(L, 3, item->area.y);
    SetCoordinate(L, 4, item->area.w);
    SetCoordinate(L, 5, item->area.h);
    return 0;
}

int Vantorix_ScaleToText(lua_State* L) {
    uiItem* item = uiLookupItem(TextArgument(L, 1));
    // Only the height changes. It is measured for the current width, so a script that also changes
    // the width must do that first.
    if (item != nullptr) item->area.h = getItemTextHeight(item, item->area.w);
    return 0;
}

int Vantorix_GetContentHeight(lua_State* L) {
    CVidFont font;
    font.SetResRef(CResRef(TextArgument(L, 1)), 1);
    // GetFont is asked only once the font's resource is present; otherwise there is no face to
    // measure with.
    Font* face = font.m_cResFont.GetRes() != nullptr ? font.GetFont() : nullptr;
    if (face == nullptr) {
        // -1 tells the script that the font could not be used, as distinct from a measured height
        // of 0.
        lua_pushinteger(L, -1);
        return 1;
    }
    const std::string text = TextArgument(L, 3);
    lua_pushinteger(L, fontStringHeight(face, quLuaToInt32(L, 2), text.c_str(), quLuaToInt32(L, 4),
                                        quLuaToInt32(L, 5) != 0, false));
    return 1;
}

// A fixed row height is returned as it stands. With dynamic heights the row is as tall as its
// tallest cell, each cell measured at the width it gets in its column. Vantorix_GetListHeight sums
// these values, and sets the current row before each call because only the item is passed in.
int uiLuaListRowHeight(uiItem* item) {
    if (item->list.dynamicRowHeight == 0) return item->list.rowHeight;
    // A dynamic list without columns gives -1, while one whose columns hold no cells gives 0.
    int height = item->list.columns == nullptr ? -1 : 0;
    for (const uiColumn* column = item->list.columns; column != nullptr; column = column->next) {
        // Column widths are percentages of the list's width less one. A list 401 wide with a
        // column of 25 gives 400 * 25 / 100 = 100. The product is taken in 64 bits so that it
        // cannot overflow.
        const long long share = static_cast<long long>(item->area.w - 1) * uiVariantAsInt(column->width) / 100;
        for (uiItem* cell = column->items; cell != nullptr; cell = cell->next) {
            // A cell width of -1 means the rest of the column: in a share of 100, a cell starting
            // at x 10 is measured at 90.
            const long long width = cell->area.w != -1 ? cell->area.w : share - cell->area.x;
            // The 64-bit width is brought back into int range before the cast, since
            // getItemTextHeight receives an int.
            const int clamped = static_cast<int>(std::clamp<long long>(width, INT_MIN, INT_MAX));
            height = std::max(height, getItemTextHeight(cell, clamped));
        }
    }
    return height;
}

int Vantorix_GetListHeight(lua_State* L) {
    uiItem* item = uiLookupItem(TextArgument(L, 1));
    if (item == nullptr) return 0;
    const int top = lua_gettop(L);
    // Summed in 64 bits, as many tall rows could pass the range of int.
    long long total = 0;
    // The traceback function goes in first, at index top + 1, where the protected call below looks
    // for its message handler. The function to call must lie directly above it.
    lua_pushcfunction(L, uiLuaTraceback);
    if (item->list.table != 0) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, item->list.table);
    } else {
        // With no table function, nil is called instead. That call fails in the ordinary protected
        // way and the total stays 0.
        lua_pushnil(L);
    }
    // The registry entry is called without arguments and must return the table of rows. An error,
    // or a result that is not a table, skips the loop and gives 0.
    if (lua_pcall(L, 0, 1, top + 1) == LUA_OK && lua_istable(L, -1)) {
        // The table is on top now, so this is its absolute index. It stays right while the loop
        // pushes keys and values above it.
        const int rows = lua_gettop(L);
        int row = 0;
        lua_pushnil(L);
        while (lua_next(L, rows) != 0) {
            // Rows are counted in the order in which lua_next visits them, starting at 1, whatever
            // their keys are.
            ++row;
            // lua_setglobal pops what it stores, so a copy of the key is used; the original must
            // stay on the stack for the next lua_next.
            lua_pushvalue(L, -2);
            lua_setglobal(L, "rowNumber");
            lua_pushinteger(L, row);
            lua_setglobal(L, "rowSelected");
            item->list.currentRow = row;
            total += uiLuaListRowHeight(item);
            // Drops the value and leaves the key, which lua_next needs to find the following
            // entry.
            lua_pop(L, 1);
        }
    }
    // Removes the handler together with the table or the error value in one step, whichever way
    // the call went.
    lua_settop(L, top);
    lua_pushnumber(L, static_cast<lua_Number>(total));
    return 1;
}

int Vantorix_SetScrollTop(lua_State* L) {
    uiItem* item = uiLookupItem(TextArgument(L, 1));
    if (item == nullptr) return 0;
    const long long top = quLuaToInt32(L, 2);
    // The offset is the negative of the wanted top, held back so that the view does not pass the
    // end of the content. With an area 100 high and content of 300, a top of 50 gives -50. A top
    // of 250 would reach 350, so the offset becomes 100 - 300 = -200.
    const long long offset = top + item->area.h > item->scroll.contentHeight
                                 ? static_cast<long long>(item->area.h) - item->scroll.contentHeight
                                 : -top;
    item->scroll.offset = static_cast<int>(std::clamp<long long>(offset, INT_MIN, INT_MAX));
    return 0;
}

int Vantorix_ScrollLists(lua_State* L) {
    // One unit from the script is a step of 60, and a negative number scrolls the other way. Taken
    // in 64 bits, the product cannot overflow.
    const long long step = static_cast<long long>(quLuaToInt32(L, 1)) * 60;
    if (step == 0) return 0;
    for (int i = 0; i < uiGetMenuStackCount(); ++i) {
        uiMenu* menu = getStackMenu(i);
        if (menu == nullptr) continue;
        for (uiItem* item = menu->items; item != nullptr; item = item->next) {
            // Having columns is what marks an item as a list here. Every list in every menu on the
            // stack is moved, not just those of the top menu.
            if (item->list.columns != nullptr) scrollBarMove(item, static_cast<float>(step));
        }
    }
    return 0;
}

int Vantorix_InstanceAnimation(lua_State* L) {
    // Arguments are counted from the last one back. In a call with eight, the first is the
    // template name, the second is not read, and then come x, y, width, height, list name and row.
    const int row = IntegerFromTop(L, 1);
    const std::string listName = TextFromTop(L, 2);
    const int height = IntegerFromTop(L, 3);
    const int width = IntegerFromTop(L, 4);
    // Held in 64 bits, so that adding list position, scroll offset and row distance cannot
    // overflow before the final clamp.
    long long y = IntegerFromTop(L, 5);
    long long x = IntegerFromTop(L, 6);
    const std::string templateName = TextFromTop(L, 8);
    // The id is not an argument but the global currentAnimationID, which the script must set
    // before the call. Vantorix_DestroyAnimation, by contrast, takes its id as an argument.
    lua_getglobal(L, "currentAnimationID");
    const int id = quLuaToInt32(L, -1);
    lua_pop(L, 1);
    if (!listName.empty()) {
        // Without a list of that name, x and y are used as given; with one, they are relative to
        // the list.
        if (const uiItem* list = uiLookupItem(listName.c_str())) {
            // Rows count from 1 and -1 stands for the selected row; subtracting 1 gives the number
            // of rows that lie before it.
            const long long index = (row == -1 ? static_cast<long long>(list->list.selectedRow) : row) - 1;
            // The given values are kept before the list's position is added, since they also serve
            // as the gap between rows below.
            const long long baseX = x, baseY = y;
            x += list->area.x;
            y += list->area.y;
            if (list->list.rowHeight != 0) {
                // For row 3 with height 20, y 4, a list at y 100 and a scroll offset of -10, the
                // result is 4 + 100 - 10 + 2 * (20 + 4) = 142.
                y += list->scroll.offset + index * (height + baseY);
            } else if (list->list.rowWidth != 0) {
                x += list->scroll.offset + index * (height + baseX);
            }
        }
    }
    const CPoint position(static_cast<int>(std::clamp<long long>(x, INT_MIN, INT_MAX)),
                          static_cast<int>(std::clamp<long long>(y, INT_MIN, INT_MAX)));
    uiCreateFromTemplate(CString(templateName.c_str()), position, id, width, height);
    return 0;
}

int Vantorix_DestroyAnimation(lua_State* L) {
    // Counted from the end as in Vantorix_InstanceAnimation: the id comes last and the template
    // name just before it.
    const int id = IntegerFromTop(L, 1);
    uiRemoveFromTemplate(CString(TextFromTop(L, 2)), id);
    return 0;
}

int Vantorix_SetHighlightColors(lua_State* L) {
    // Twelve arguments fill these in order, four for the left colour, four for the middle and four
    // for the right.
    uint32_t* colours[3] = {&g_leftColor, &g_midColor, &g_rightColor};
    for (int i = 0; i < 3; ++i) {
        uint32_t colour = 0;
        for (int component = 0; component < 4; ++component) {
            // Only the low 8 bits of a component are kept, so 256 becomes 0. The first component
            // lands in the lowest byte: 255, 128, 0, 255 gives 0xFF0080FF.
            const uint32_t byte = static_cast<uint8_t>(quLuaToInt32(L, 1 + i * 4 + component));
            colour |= byte << (8 * component);
        }
        *colours[i] = colour;
    }
    return 0;
}

// --- Input focus, capture and key binding -------------------------------------------------------

int Vantorix_TextEditHasFocus(lua_State* L) {
    // Pushes 1 or 0 as an integer. Since 0 is true in Lua, a script has to compare the result with
    // a number.
    lua_pushinteger(L, uiTextEditHasFocus() ? 1 : 0);
    return 1;
}

int Vantorix_FocusTextEdit(lua_State* L) {
    uiFocusTextEdit(TextArgument(L, 1));
    return 0;
}

int Vantorix_EnterEdit(lua_State* L) {
    // The typed text is copied, as it is pushed again once for each matching variable below.
    const std::string text = TextArgument(L, 1);
    const char* variable = TextArgument(L, 2);
    // The variable as the menu text names it is the one its field reads.
    std::vector<const char*> names;
    // The visitor always answers false, so the walk covers every item on the stack and the
    // returned item is of no interest.
    FindOnStack([&names, variable](uiItem* item) {
        if (SameText(item->edit.var, variable)) names.push_back(item->edit.var);
        return false;
    });
    // Matching ignores letter case but Lua's globals do not. Fields that spell the variable
    // differently therefore each have their own global set, and a spelling found twice is just set
    // twice.
    for (const char* name : names) {
        lua_pushlstring(L, text.data(), text.size());
        lua_setglobal(L, name);
    }
    return 0;
}

int Vantorix_StartItemCapture(lua_State* L) {
    uiItem* item = uiLookupItem(TextArgument(L, 1));
    if (item == nullptr) return 0;
    const SDL_Rect screen = {0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT};
    // No real input event stands behind this call, so startItemCapture gets a zeroed one, along
    // with a point at 0, 0.
    SDL_Event event;
    SDL_zero(event);
    const SDL_Rect area = item->area;
    startItemCapture(item, &screen, SDL_Point{0, 0}, &area, &event);
    // The menu is filled in only if the capture really went to this item; otherwise the existing
    // capture is left alone.
    if (capture.item == item) capture.menu = item->menu;
    return 0;
}

int Vantorix_StopItemCapture(lua_State* /*L*/) {
    // Asked before capture is reset, so that the answer describes the focus that is being ended
    // and text input is stopped only for an edit field.
    if (uiTextEditHasFocus()) SDL_StopTextInput();
    // Assigning fresh values clears capture and dragging as a whole. Together with the hover
    // pointer and the tooltip, this drops the references to items that a script may be about to
    // change.
    capture = uiCapture{};
    draggable = uiDraggable{};
    mouseOver = nullptr;
    uiClearTooltip();
    return 0;
}

int Vantorix_StartKeybind(lua_State* /*L*/) {
    // Only raises the flag; no key is read or bound here. Vantorix_StopKeybind lowers it again.
    keyCaptureMode = true;
    return 0;
}

int Vantorix_StopKeybind(lua_State* /*L*/) {
    keyCaptureMode = false;
    return 0;
}

int Vantorix_GetMousePosition(lua_State* L) {
    uiMenu* top = uiGetMenuStackCount() > 0 ? getStackMenu(getMenuStackTop()) : nullptr;
    // The position is expressed in the top menu's dimensions, so with an empty stack there is
    // nothing to convert to and no result is returned.
    if (top == nullptr) return 0;
    // Without an application the default point takes the mouse's place.
    const CPoint mouse = g_pQuorin != nullptr ? g_pQuorin->m_ptMouse : CPoint();
    const CPoint point = CVidMode::screenToUi(mouse.x, mouse.y, top->size.width, top->size.height);
    lua_pushinteger(L, point.x);
    lua_pushinteger(L, point.y);
    return 2;
}

// --- Text and strings --------------------------------------------------------------------------

int Vantorix_FetchString(lua_State* L) {
    // Read as 64 bits and then cut to 32, so references above the range of int keep their value.
    // Both 4294967295 and -1 end as 4294967295.
    const unsigned int strref = static_cast<unsigned int>(WideArgument(L, 1));
    CString text = g_pKorvanQuorin != nullptr ? CKorvanEngine::FetchString(strref) : CString();
    // A nonzero second argument asks for capitals. The text is UTF-8, so the length is taken only
    // after this change.
    if (quLuaToInt32(L, 2) != 0) text.MakeUpperUTF8();
    lua_pushlstring(L, text, static_cast<size_t>(text.GetLength()));
    return 1;
}

int Vantorix_SetToken(lua_State* L) {
    // Tokens live in the application's string table; before that exists the call does nothing.
    if (g_pKorvanQuorin == nullptr) return 0;
    g_pKorvanQuorin->m_cTlkTable.m_tokens.SetAt(TextArgument(L, 1), TextArgument(L, 2));
    return 0;
}

int Vantorix_SetLanguage(lua_State* L) {
    // Copied because the code is still needed after other Lua files have run.
    const std::string code = TextArgument(L, 1);
    const int subtitles = quLuaToInt32(L, 2);
    // Only a language start-up found installed: the code becomes a folder of every path.
    if (!dimmIsLanguageInstalled(code.c_str())) {
        SDL_Log("Vantorix_SetLanguage: %s is not an installed language", code.c_str());
        return 0;
    }
    CKorvanQuorin* application = g_pKorvanQuorin;
    CVanGame* game = Game();
    // The zoom in use belongs to the language being left, so it is stored before the switch, while
    // the option name still refers to that language.
    if (application != nullptr && game != nullptr) {
        KVWritePrivateProfileString("FontZoom", application->GetFontZoomOptionName(),
                                    va("%d", static_cast<int>(game->m_options.m_nFontZoom)));
    }
    KVWritePrivateProfileString("Language", "Text", code.c_str());
    // A negative number leaves the subtitle setting alone. Otherwise it is written to the
    // settings, and the running application follows at once.
    if (subtitles >= 0) {
        KVWritePrivateProfileString("Program Options", "Display Subtitles", va("%d", subtitles));
        if (application != nullptr) application->m_bDisplaySubtitles = subtitles != 0 ? 1 : 0;
    }
    // The language must change before the dialog files are loaded and the zoom is read, as both
    // are meant for the new one.
    dimmChangeLanguage(code.c_str());
    if (application != nullptr) {
        application->LoadDialogFiles();
        if (game != nullptr) game->m_options.m_nFontZoom = static_cast<uint32_t>(application->GetZoomForLanguage());
    }
    const int top = lua_gettop(L);
    // The script's name is built from the code: en_US gives L_en_US.
    uiDoFile(("L_" + code).c_str());
    lua_settop(L, top); // a failed translation file leaves its message, already logged
    // Comes last, once the new strings and the translation script are in place for the menus to
    // pick up.
    retranslateMenus();
    return 0;
}

int Vantorix_Log(lua_State* L) {
    // Numbers pass too, since Lua can turn them into text. Nil, tables and booleans are ignored.
    if (!lua_isstring(L, 1)) return 0;
    const char* text = lua_tostring(L, 1);
    // The text goes in as an argument rather than as the format, so percent signs in it are
    // printed as they are.
    SDL_Log("LUA: %s\n", text);
    // Under automation the text is also handed to the Lua function log. If that is missing or
    // fails, the protected call leaves one error value, which is popped to keep the stack level.
    if (g_pQuorin != nullptr && g_pQuorin->m_bAutomation) {
        lua_getglobal(L, "log");
        lua_pushstring(L, text);
        if (lua_pcall(L, 1, 0, 0) != LUA_OK) lua_pop(L, 1);
    }
    return 0;
}

int Vantorix_RandomNumber(lua_State* L) {
    // Both values are widened so that the sum below cannot overflow. A base of 1 and a count of 6
    // give 1 to 6. A negative count draws from the same range as its positive, because the
    // remainder takes the sign of rand().
    const long long base = quLuaToInt32(L, 1);
    const long long count = quLuaToInt32(L, 2);
    // No count: nothing to draw from, the base itself.
    const long long drawn = count != 0 ? static_cast<long long>(rand()) % count : 0;
    lua_pushnumber(L, static_cast<lua_Number>(base + drawn));
    return 1;
}

// --- Options, files and content packages ------------------------------------------------------

int Vantorix_GetINIValue(lua_State* L) {
    lua_pushinteger(L, KVGetPrivateProfileInt(TextArgument(L, 1), TextArgument(L, 2), quLuaToInt32(L, 3)));
    return 1;
}

int Vantorix_GetINIString(lua_State* L) {
    // The value passes through this fixed buffer, whose size is handed over as the limit.
    char buffer[512];
    KVGetPrivateProfileString(TextArgument(L, 1), TextArgument(L, 2), TextArgument(L, 3), buffer, sizeof buffer);
    lua_pushstring(L, buffer);
    return 1;
}

int Vantorix_SetINIValue(lua_State* L) {
    KVWritePrivateProfileString(TextArgument(L, 1), TextArgument(L, 2), TextArgument(L, 3));
    return 0;
}

int Vantorix_RemoveINIEntry(lua_State* L) {
    KVRemovePrivateProfileObject(TextArgument(L, 1), TextArgument(L, 2));
    return 0;
}

int Vantorix_WriteINILine(lua_State* L) {
    // The numbers are stack positions, not values: quIniWriteLine gets the state and takes the
    // arguments from there.
    quIniWriteLine(L, 1, 2);
    return 0;
}

int Quorin_GetSectionCallback(lua_State* L) {
    // As in Vantorix_WriteINILine, the three numbers are the positions of this callback's own
    // arguments.
    quIniDeliverSectionEntry(L, 1, 2, 3);
    return 0;
}

int Vantorix_GetOption(lua_State* L) {
    CVanGame* game = Game();
    // Without a game the answer is 0, which a script can't tell from an option whose value is 0.
    lua_pushinteger(L, game != nullptr ? game->m_options.GetOption(quLuaToInt32(L, 1), quLuaToInt32(L, 2)) : 0);
    return 1;
}

int Vantorix_GetPortraitTooltip(lua_State* L) {
    CVanGame* game = Game();
    const int32_t portrait = quLuaToInt32(L, 1);
    // Portraits count from 0. The number is checked against both the current party size and the
    // size of the array before it is used as an index, and the handle may still lead to no sprite.
    CGameSprite* member =
        game != nullptr && portrait >= 0 && portrait < game->m_nCharacters && portrait < CVanGame::MAX_PARTY
            ? CGameSprite::FindByHandle(game->m_characterPortraits[portrait])
            : nullptr;
    if (member == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    const CString text = member->GetPortraitToolTipText();
    lua_pushlstring(L, static_cast<const char*>(text), static_cast<size_t>(text.GetLength()));
    return 1;
}

int Vantorix_ChangeOption(lua_State* L) {
    CVanGame* game = Game();
    if (game == nullptr) return 0;
    // Scripts may pass true or false as well as a number, so a boolean is turned into 1 or 0
    // explicitly.
    const int value = lua_type(L, 2) == LUA_TBOOLEAN ? (lua_toboolean(L, 2) ? 1 : 0) : quLuaToInt32(L, 2);
    game->m_options.SetOption(quLuaToInt32(L, 1), value, quLuaToInt32(L, 3));
    return 0;
}

int Vantorix_SetKey(lua_State* L) {
    CVanGame* game = Game();
    const int slot = quLuaToInt32(L, 2);
    // The bindings script counts slots from 1.
    if (game == nullptr || slot < 1 || slot > CVanGame::KEYMAP_SLOTS) return 0;
    // The range check above leaves slots 1 to KEYMAP_SLOTS, so the index passed here runs from 0
    // to KEYMAP_SLOTS - 1.
    game->LoadKey(quLuaToInt32(L, 1), static_cast<short>(slot - 1));
    return 0;
}

int Vantorix_GetFileExists(lua_State* L) {
    // An integer 1 or 0, not a boolean, so scripts must compare it: a plain Lua condition would
    // take 0 as true.
    lua_pushinteger(L, dimmFileExists(TextArgument(L, 1)) ? 1 : 0);
    return 1;
}

int Vantorix_GetFileExistsInZip(lua_State* L) {
    lua_pushinteger(L, dimmFileExistsInZip(TextArgument(L, 1)) ? 1 : 0);
    return 1;
}

int Vantorix_GetFilesOfType(lua_State* L) {
    // The extension is taken from the last argument, so arguments before it are allowed and
    // ignored.
    const int type = quExtToType(TextArgument(L, lua_gettop(L)));
    // The returned list belongs to this function, which deletes it after copying the names into
    // Lua.
    CStringList* names = dimmGetAllOfType(static_cast<unsigned int>(type), nullptr);
    lua_newtable(L);
    int index = 0;
    for (POSITION position = names->GetHeadPosition(); position != nullptr;) {
        const CString& name = names->GetNext(position);
        // Each name gets a small table of its own, so two files give {{"a"}, {"b"}} and a script
        // reads the first name as result[1][1].
        lua_newtable(L);
        lua_pushlstring(L, name, static_cast<size_t>(name.GetLength()));
        // At this point the name is on top and its row table below it. Storing the name pops it,
        // and the next call stores the row in the result in the same way.
        lua_rawseti(L, -2, 1);
        lua_rawseti(L, -2, ++index);
    }
    delete names;
    return 1;
}

int Vantorix_AddDLC(lua_State* L) {
    // The seven arguments fill the record by position, numbers and texts mixed, so their order
    // must match the script's call.
    CDLC record;
    record.m_name = TextArgument(L, 1);
    record.m_text = TextArgument(L, 2);
    record.m_strref = quLuaToInt32(L, 3);
    record.m_value1 = quLuaToInt32(L, 4);
    record.m_altName1 = TextArgument(L, 5);
    record.m_value2 = quLuaToInt32(L, 6);
    record.m_altName2 = TextArgument(L, 7);
    DLCInsert(record);
    return 0;
}

int Vantorix_AddDLCContent(lua_State* L) {
    CDLC_Content record;
    record.m_name = TextArgument(L, 1);
    // A number, unlike the name before it; the record is complete only once both are set, and is
    // inserted after that.
    record.m_package = quLuaToInt32(L, 2);
    DLCInsertContent(record);
    return 0;
}

// --- Screen, clocks and the program ------------------------------------------------------------

int Vantorix_GetScreenSize(lua_State* L) {
    lua_pushinteger(L, CVidMode::SCREENWIDTH);
    lua_pushinteger(L, CVidMode::SCREENHEIGHT);
    return 2;
}

int Vantorix_SetScreenSize(lua_State* L) {
    const int width = quLuaToInt32(L, 1);
    const int height = quLuaToInt32(L, 2);
    // Logged before the checks, so a request that is then ignored still shows in the log.
    SDL_Log("Changing resolution to: %d, %d", width, height);
    CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    SDL_Window* window = mode != nullptr ? mode->GetWindow() : nullptr;
    // Only a positive size on an existing window takes effect. SCREENWIDTH and SCREENHEIGHT are
    // not written here.
    if (window != nullptr && width > 0 && height > 0) SDL_SetWindowSize(window, width, height);
    return 0;
}

int Vantorix_GetClockTicks(lua_State* L) {
    // Reads CQuorin::GameTicks and pushes it as a Lua number, so the count does not have to pass
    // through an int.
    lua_pushnumber(L, static_cast<lua_Number>(CQuorin::GameTicks()));
    return 1;
}

int Vantorix_GetFrameCounter(lua_State* L) {
    // Gives 0 while there is no application, so a script always gets a number.
    lua_pushnumber(L, g_pQuorin != nullptr ? static_cast<lua_Number>(g_pQuorin->m_nFrameCount) : 0);
    return 1;
}

int Vantorix_ShutdownGame(lua_State* /*L*/) {
    CKorvanQuorin* application = g_pKorvanQuorin;
    if (application == nullptr) {
        SDL_Log("Vantorix_ShutdownGame: there is no game to shut down");
        return 0;
    }
    // The multiplayer engine is logged out first, while the application it belongs to is still
    // running.
    if (application->IsMultiplayer() && application->m_pEngineMultiPlayer != nullptr) {
        application->m_pEngineMultiPlayer->Logout("Shutdown UI");
    }
    // Naming the class in the call bypasses virtual dispatch: CKorvanQuorin's own ShutDown runs
    // even if a derived class overrides it.
    application->CKorvanQuorin::ShutDown(-1, nullptr, nullptr);
    return 0;
}
