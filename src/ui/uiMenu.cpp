#include "ui/uiMenu.h"

#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_set>
#include <vector>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuUtil.h"
#include "ui/ui.h"
#include "ui/uiDraw.h"
#include "ui/uiEditor.h"
#include "ui/uiInput.h"
#include "ui/uiParse.h"

uiMenu menus[MAX_MENUS];
int menuCount = 0;

namespace {

// Everything the menu loads own: kept in deques so that nothing moves once made.
// What an earlier menu load made, kept until nothing can be using it any more.
struct RetiredLoad {
    std::deque<uiItem> items;
    std::deque<uiVariant> variants;
    std::deque<uiColumn> columns;
    std::deque<std::string> strings;
    std::vector<int> refs;
    std::vector<uiItem*> instances;
};

struct MenuStorage {
    std::deque<uiItem> items;
    std::deque<uiVariant> variants;
    std::deque<uiColumn> columns;
    std::deque<std::string> strings;
    std::vector<int> refs;
    std::unordered_set<uiItem*> instances;
    std::unordered_set<const void*> live; // every parsed item and live instance
    std::vector<uiItem*> removed;         // instances freed during a pass, deleted after it
    int passes = 0;                       // event and drawing passes running
    const std::string* text = nullptr;    // the menu text of the last load
    CRes* resource = nullptr;
    // The override folder the menu editor writes the text into (empty: the text came from
    // memory).
    std::string saveFolder;
    std::vector<RetiredLoad> retired;
};

MenuStorage& Storage() {
    // Never destroyed: Lua values may point into it until the process ends.
    static MenuStorage* storage = new MenuStorage();
    return *storage;
}

const char* NameOf(const uiMenu* menu) { return menu->name != nullptr ? menu->name : ""; }

int CompareKey(const char* nameA, int panelA, int stateA, const uiMenu* b) {
    const int byName = strcasecmp(nameA, NameOf(b));
    if (byName != 0) return byName;
    if (panelA != b->panel) return panelA < b->panel ? -1 : 1;
    if (stateA != b->state) return stateA < b->state ? -1 : 1;
    return 0;
}

int Compile(const char* prefix, const char* body, const char* name) {
    lua_State* L = g_lua;
    if (L == nullptr || body == nullptr || name == nullptr) return 0;
    // The body ends on a line of its own so that a trailing comment cannot swallow the "end".
    std::string source = std::string("function ") + name + " () " + prefix + body + "\nend";
    if (quLoadLuaText(L, source.data(), source.size(), source.c_str()) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        uiNoteCompileError(message != nullptr ? message : "(no message)");
        lua_pop(L, 1);
        return 0;
    }
    lua_getglobal(L, name);
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    if (ref > 0) Storage().refs.push_back(ref);
    // The reference calls the function; a global of a name made from a record's address would
    // keep every earlier load's functions alive.
    lua_pushnil(L);
    lua_setglobal(L, name);
    return ref > 0 ? ref : 0;
}

// Calls the referenced function with the traceback handler; true with its results on the
// stack, false with nothing left.
bool CallRef(int ref, int results) {
    lua_State* L = g_lua;
    if (L == nullptr || !lua_checkstack(L, 3 + results)) return false;
    lua_pushcfunction(L, uiLuaTraceback);
    const int handler = lua_gettop(L);
    // Reference 0 is no function (the registry keeps its free list there): calling it fails.
    if (ref > 0) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    } else {
        lua_pushnil(L);
    }
    // The functions are compiled from menu text, which may come from the user's override folder:
    // each call has the budget of the user's Lua.
    const int status = quPCallLimited(L, 0, results, "menu", USER_LUA_INSTRUCTION_LIMIT, handler);
    lua_remove(L, handler);
    if (status != LUA_OK) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

int NumberToInt(lua_Number number) {
    if (std::isnan(number)) return 0;
    if (number >= 2147483647.0) return INT_MAX;
    if (number <= -2147483648.0) return INT_MIN;
    return static_cast<int>(number);
}

// The texts handed out by uiExecLuaString live in a small ring, so that a caller may hold a
// few at once.
const char* KeepText(const char* text, size_t length) {
    static std::string ring[8];
    static int next = 0;
    std::string& slot = ring[next];
    next = (next + 1) % 8;
    slot.assign(text, length);
    return slot.c_str();
}

// The four numbers of an area in the menu text, when they read as four integers.
bool ReadAreaNumbers(const char* text, int length, int numbers[4]) {
    std::string span(text, static_cast<size_t>(length));
    const char* p = span.c_str();
    for (int i = 0; i < 4; ++i) {
        long long value = 0;
        bool negative = false;
        while (*p == '-' || isspace(static_cast<unsigned char>(*p))) {
            if (*p == '-') negative = !negative;
            ++p;
        }
        if (*p < '0' || *p > '9') return false;
        while (*p >= '0' && *p <= '9') {
            if (value < 10000000000LL) value = value * 10 + (*p - '0');
            ++p;
        }
        value = negative ? -value : value;
        numbers[i] = static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
    }
    return true;
}

} // namespace

// --- Storage ------------------------------------------------------------------------------

void uiItemDefaults(uiItem& item) {
    std::memset(&item, 0, sizeof item);
    item.highlightVisible = 1;
    item.edit.cursor = -1;
}

const char* uiStoreString(const char* text, int length) {
    Storage().strings.emplace_back(text != nullptr ? text : "", text != nullptr ? static_cast<size_t>(length) : 0);
    return Storage().strings.back().c_str();
}

const char* uiStoreString(const char* text) {
    return uiStoreString(text, text != nullptr ? static_cast<int>(strlen(text)) : 0);
}

uiVariant* uiNewIntVariant(int value) {
    uiVariant& variant = Storage().variants.emplace_back();
    variant.type = uiVariant::TYPE_INT;
    variant.value = value;
    return &variant;
}

uiVariant* uiNewStringVariant(const char* text) {
    uiVariant& variant = Storage().variants.emplace_back();
    variant.type = uiVariant::TYPE_STRING;
    variant.str = uiStoreString(text);
    return &variant;
}

uiItem* uiStoreItem(const uiItem& item) {
    uiItem* stored = &Storage().items.emplace_back(item);
    Storage().live.insert(stored);
    return stored;
}

uiColumn* uiStoreColumn(const uiColumn& column) { return &Storage().columns.emplace_back(column); }

uiItem* uiNewInstance(const uiItem& prototype) {
    uiItem* item = new uiItem(prototype);
    Storage().instances.insert(item);
    Storage().live.insert(item);
    return item;
}

bool uiFreeInstance(uiItem* item) {
    MenuStorage& storage = Storage();
    if (storage.instances.erase(item) == 0) return false;
    storage.live.erase(item);
    // A pass may still be walking the list the item was in: it goes when the pass ends.
    if (storage.passes > 0) {
        storage.removed.push_back(item);
    } else {
        delete item;
    }
    return true;
}

uiPass::uiPass() { ++Storage().passes; }

uiPass::~uiPass() {
    MenuStorage& storage = Storage();
    if (--storage.passes > 0) return;
    for (uiItem* item : storage.removed)
        delete item;
    storage.removed.clear();
    uiFreeRetiredLoads();
}

void uiRetireLoad() {
    MenuStorage& storage = Storage();
    RetiredLoad& load = storage.retired.emplace_back();
    load.items.swap(storage.items);
    load.variants.swap(storage.variants);
    load.columns.swap(storage.columns);
    load.strings.swap(storage.strings);
    load.refs.swap(storage.refs);
    load.instances.assign(storage.instances.begin(), storage.instances.end());
    storage.instances.clear();
    // Lua may still hold the old items' addresses: from now on they are no items. A list's
    // row table is a global named after its address, which no later item can take while the
    // retired one is still allocated.
    const auto forget = [&storage](const uiItem* item) {
        storage.live.erase(item);
        if (item->type != uiItem::LIST || g_lua == nullptr) return;
        lua_pushnil(g_lua);
        lua_setglobal(g_lua, uiRecordName("list", &item->list.table).c_str());
    };
    for (const uiItem& item : load.items)
        forget(&item);
    for (uiItem* item : load.instances)
        forget(item);
    storage.text = nullptr;
}

void uiFreeRetiredLoads() {
    MenuStorage& storage = Storage();
    if (storage.passes > 0) return;
    for (RetiredLoad& load : storage.retired) {
        if (g_lua != nullptr) {
            for (int ref : load.refs)
                luaL_unref(g_lua, LUA_REGISTRYINDEX, ref);
        }
        for (uiItem* item : load.instances)
            delete item;
    }
    storage.retired.clear();
}

namespace {

// Whether the resource's bytes are served from memory by the temporary override (the folder
// slot without a path), as after the menu editor's save.
bool HeldInMemory(const CRes* res) {
    return res->m_pData != nullptr && res->m_nOverrideIndex >= 0 &&
           dimmGetPathForOverrideId(res->m_nOverrideIndex).path.IsEmpty();
}

// Notes where the editor writes the text of resource: the override folder it is read from,
// else "install:/override". A text held in memory by the temporary override is the editor's
// own last save and keeps the folder noted when it was read, so every save of a session goes
// to one folder.
void NoteSaveFolder(MenuStorage& storage, const CRes* resource) {
    if (resource == nullptr) {
        storage.saveFolder.clear();
        return;
    }
    if (resource->m_nOverrideIndex >= 0) {
        const COverridePath slot = dimmGetPathForOverrideId(resource->m_nOverrideIndex);
        if (!slot.path.IsEmpty()) {
            storage.saveFolder = static_cast<const char*>(slot.path);
            return;
        }
        if (!storage.saveFolder.empty()) return;
    }
    storage.saveFolder = "install:/override";
}

} // namespace

const char* uiKeepMenuText(const char* text, int length, CRes* resource) {
    MenuStorage& storage = Storage();
    NoteSaveFolder(storage, resource);
    storage.strings.emplace_back(text != nullptr ? text : "", text != nullptr ? static_cast<size_t>(length) : 0);
    storage.text = &storage.strings.back();
    storage.resource = resource;
    return storage.text->c_str();
}

const char* uiGetMenuText() { return Storage().text != nullptr ? Storage().text->c_str() : nullptr; }

int uiGetMenuTextLength() { return Storage().text != nullptr ? static_cast<int>(Storage().text->size()) : 0; }

CRes* uiGetMenuResource() { return Storage().resource; }

void uiResetForTests() {
    clearMenus();
    uiSetOverlayMenu(nullptr);
    uiSetBackgroundMenu(nullptr);
    uiKillCapture();
    uiDrawResetForTests();
    keyCaptureMode = false;
    editing = false;
    fingerDown = false;
    lastMouseUiPos = SDL_Point{0, 0};
    MenuStorage& storage = Storage();
    for (uiItem* item : storage.removed)
        delete item;
    storage.removed.clear();
    // Everything every load made goes at once.
    uiRetireLoad();
    uiFreeRetiredLoads();
    storage.live.clear();
    storage.refs.clear();
    storage.items.clear();
    storage.variants.clear();
    storage.columns.clear();
    storage.strings.clear();
    storage.text = nullptr;
    storage.resource = nullptr;
    uiParseResetAccumulators();
}

// --- Lookup -------------------------------------------------------------------------------

int CompareMenuByNamePanelAndState(const void* a, const void* b) {
    const auto* menuA = static_cast<const uiMenu*>(a);
    return CompareKey(NameOf(menuA), menuA->panel, menuA->state, static_cast<const uiMenu*>(b));
}

int CompareMenuByParseOrder(const void* a, const void* b) {
    const int offsetA = static_cast<const uiMenu*>(a)->sourceOffset;
    const int offsetB = static_cast<const uiMenu*>(b)->sourceOffset;
    return offsetA < offsetB ? -1 : (offsetA > offsetB ? 1 : 0);
}

uiMenu* findMenu(const char* name, int panel, int state) {
    if (name == nullptr) return nullptr;
    int low = 0;
    int high = menuCount;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const int order = CompareKey(name, panel, state, &menus[middle]);
        if (order == 0) return &menus[middle];
        if (order < 0) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return nullptr;
}

// --- Lua ----------------------------------------------------------------------------------

int uiCompileExpression(const char* expression, const char* name) { return Compile("return ", expression, name); }

int uiCompileStatement(const char* statement, const char* name) { return Compile("", statement, name); }

uiVariant* stringToVariant(const char* expression, const char* name) {
    uiVariant& variant = Storage().variants.emplace_back();
    variant.type = uiVariant::TYPE_LUA;
    variant.ref = uiCompileExpression(expression, name);
    return &variant;
}

int uiLuaTraceback(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    const char* traceback = nullptr;
    const int top = lua_gettop(L);
    // Read from the stack without running Lua: after a stop at the instruction limit no more
    // Lua runs until the limited call has returned.
    luaL_traceback(L, L, nullptr, 1);
    traceback = lua_tostring(L, -1);
    SDL_Log("%s\n%s\n", message != nullptr ? message : "(error object is not a string)",
            traceback != nullptr ? traceback : "(no traceback)");
    lua_settop(L, top);
    return 1;
}

void uiExecLua(int ref) { CallRef(ref, 0); }

int uiExecLuaInt(int ref) {
    if (!CallRef(ref, 1)) return 0;
    int result = 0;
    if (lua_type(g_lua, -1) == LUA_TNUMBER) {
        result = NumberToInt(lua_tonumber(g_lua, -1));
    } else if (lua_type(g_lua, -1) == LUA_TBOOLEAN) {
        result = lua_toboolean(g_lua, -1) ? 1 : 0;
    }
    lua_pop(g_lua, 1);
    return result;
}

float uiExecLuaFloat(int ref) {
    if (!CallRef(ref, 1)) return 0.0f;
    const float result = lua_type(g_lua, -1) == LUA_TNUMBER ? static_cast<float>(lua_tonumber(g_lua, -1)) : 0.0f;
    lua_pop(g_lua, 1);
    return result;
}

const char* uiExecLuaString(int ref) {
    if (!CallRef(ref, 1)) return "";
    const char* result = "";
    const int kind = lua_type(g_lua, -1);
    if (kind == LUA_TSTRING || kind == LUA_TNUMBER) {
        size_t length = 0;
        const char* text = lua_tolstring(g_lua, -1, &length);
        result = KeepText(text, length);
    }
    lua_pop(g_lua, 1);
    return result;
}

void* uiExecLuaUser(int ref) {
    if (!CallRef(ref, 1)) return nullptr;
    void* result = lua_type(g_lua, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(g_lua, -1) : nullptr;
    lua_pop(g_lua, 1);
    return result;
}

int uiEvaluateNumber(const char* expression) {
    lua_State* L = g_lua;
    if (L == nullptr || expression == nullptr) return 0;
    const std::string chunk = std::string("return ") + expression;
    int result = 0;
    const int top = lua_gettop(L);
    if (quRunEngineChunk(L, chunk.data(), chunk.size(), chunk.c_str(), 1) && lua_type(L, -1) == LUA_TNUMBER) {
        result = quLuaToInt32(L, -1);
    }
    lua_settop(L, top);
    return result;
}

int uiVariantAsInt(const uiVariant* v) {
    if (v == nullptr) return 0;
    switch (v->type) {
    case uiVariant::TYPE_INT:
        return v->value;
    case uiVariant::TYPE_LUA:
        return uiExecLuaInt(v->ref);
    case uiVariant::TYPE_FLOAT:
        return NumberToInt(v->fvalue);
    default:
        return 0;
    }
}

float uiVariantAsFloat(const uiVariant* v) {
    if (v == nullptr) return 0.0f;
    switch (v->type) {
    case uiVariant::TYPE_INT:
        return static_cast<float>(v->value);
    case uiVariant::TYPE_LUA:
        return uiExecLuaFloat(v->ref);
    case uiVariant::TYPE_FLOAT:
        return v->fvalue;
    default:
        return 0.0f;
    }
}

const char* uiVariantAsString(const uiVariant* v) {
    if (v == nullptr) return "";
    if (v->type == uiVariant::TYPE_STRING) return v->str != nullptr ? v->str : "";
    if (v->type == uiVariant::TYPE_LUA) return uiExecLuaString(v->ref);
    return "";
}

bool uiIsItem(const void* pointer) { return pointer != nullptr && Storage().live.count(pointer) != 0; }

uiItem* uiLookupItem(const char* name) {
    lua_State* L = g_lua;
    if (L == nullptr || name == nullptr) return nullptr;
    void* found = nullptr;
    lua_getglobal(L, "nameToItem");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, name);
        if (lua_type(L, -1) == LUA_TLIGHTUSERDATA) found = lua_touserdata(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return uiIsItem(found) ? static_cast<uiItem*>(found) : nullptr;
}

void uiPublishInstanceId(const uiItem* item) {
    if (g_lua == nullptr || item == nullptr) return;
    lua_pushinteger(g_lua, item->instanceId);
    lua_setglobal(g_lua, "instanceId");
}

// --- Derived data -------------------------------------------------------------------------

void initNameMap() {
    lua_State* L = g_lua;
    if (L != nullptr) {
        lua_newtable(L);
        lua_setglobal(L, "nameToItem");
    }
    for (int i = 0; i < menuCount; ++i) {
        for (uiItem* item = menus[i].items; item != nullptr; item = item->next) {
            item->menu = &menus[i];
            if (L == nullptr || item->name == nullptr) continue;
            lua_getglobal(L, "nameToItem");
            lua_pushlightuserdata(L, item);
            lua_setfield(L, -2, item->name);
            lua_pop(L, 1);
        }
    }
}

void initBounding() {
    for (int i = 0; i < menuCount; ++i) {
        uiMenu& menu = menus[i];
        if (menu.size.width != 0 && menu.size.height != 0) continue;
        if (menu.items == nullptr) {
            menu.size.width = INT_MAX;
            menu.size.height = INT_MAX;
            continue;
        }
        long long minX = LLONG_MAX, minY = LLONG_MAX;
        long long left = 0, top = 0, right = 0, bottom = 0;
        bool any = false;
        for (const uiItem* item = menu.items; item != nullptr; item = item->next) {
            const SDL_Rect& area = item->area;
            minX = std::min<long long>(minX, area.x);
            minY = std::min<long long>(minY, area.y);
            if (area.w <= 0 || area.h <= 0) continue;
            const long long itemRight = static_cast<long long>(area.x) + area.w;
            const long long itemBottom = static_cast<long long>(area.y) + area.h;
            if (!any) {
                left = area.x, top = area.y, right = itemRight, bottom = itemBottom;
                any = true;
            } else {
                left = std::min<long long>(left, area.x), top = std::min<long long>(top, area.y);
                right = std::max(right, itemRight), bottom = std::max(bottom, itemBottom);
            }
        }
        menu.size.width = static_cast<int>(std::clamp<long long>(right - left + minX, INT_MIN, INT_MAX));
        menu.size.height = static_cast<int>(std::clamp<long long>(bottom - top + minY, INT_MIN, INT_MAX));
    }
}

// --- Writing positions back -----------------------------------------------------------------

int saveMenus(std::string& out, const char* text, int length) {
    out.clear();
    if (text == nullptr || length < 0) length = 0;
    std::stable_sort(menus, menus + menuCount,
                     [](const uiMenu& a, const uiMenu& b) { return CompareMenuByParseOrder(&a, &b) < 0; });
    int copied = 0; // bytes of text copied so far
    for (int i = 0; i < menuCount; ++i) {
        uiMenu& menu = menus[i];
        const int menuStartShift = static_cast<int>(out.size()) - copied;
        const int menuEnd = menu.sourceOffset + menu.sourceLength;
        for (uiItem* item = menu.items; item != nullptr; item = item->next) {
            if (item->areaSourceOffset == 0 || item->templateName != nullptr) continue;
            const int offset = item->areaSourceOffset;
            const int end = offset + item->areaSourceLength;
            // Positions only move forward through the text; anything else is not ours.
            if (offset < copied || end > length || end < offset) continue;
            int numbers[4];
            const SDL_Rect& area = item->area;
            if (ReadAreaNumbers(text + offset, end - offset, numbers) && numbers[0] == area.x && numbers[1] == area.y &&
                numbers[2] == area.w && numbers[3] == area.h) {
                continue; // not moved: its text stays as it was written
            }
            out.append(text + copied, static_cast<size_t>(offset - copied));
            const size_t newOffset = out.size();
            char numbersText[64];
            snprintf(numbersText, sizeof numbersText, "%d %d %d %d", area.x, area.y, area.w, area.h);
            out.append(numbersText);
            item->areaSourceOffset = static_cast<int>(newOffset);
            item->areaSourceLength = static_cast<int>(out.size() - newOffset);
            copied = end;
        }
        // The menu's own span follows the text it now covers.
        if (menu.sourceOffset >= 0 && menuEnd <= length) {
            const int shiftAtEnd = static_cast<int>(out.size()) - copied;
            menu.sourceOffset += menuStartShift;
            menu.sourceLength += shiftAtEnd - menuStartShift;
        }
    }
    if (copied < length) out.append(text + copied, static_cast<size_t>(length - copied));
    std::stable_sort(menus, menus + menuCount,
                     [](const uiMenu& a, const uiMenu& b) { return CompareMenuByNamePanelAndState(&a, &b) < 0; });
    return static_cast<int>(out.size());
}

bool uiSaveMenus() {
    MenuStorage& storage = Storage();
    CRes* res = storage.resource;
    if (res == nullptr || storage.text == nullptr) return false;
    std::string text;
    saveMenus(text, storage.text->c_str(), static_cast<int>(storage.text->size()));
    // Later saves and the editor's positions refer to the new text.
    const char* kept = uiKeepMenuText(text.data(), static_cast<int>(text.size()), res);
    for (int i = 0; i < menuCount; ++i) {
        menus[i].source = kept;
        for (uiItem* item = menus[i].items; item != nullptr; item = item->next) {
            if (item->areaSourceOffset != 0 && item->templateName == nullptr) item->areaSource = kept;
        }
    }
    dimmServiceFromMemory(res, const_cast<char*>(text.data()), static_cast<int>(text.size()), true, true);
    // The folder comes from where the text was read, never from the text itself; the file is
    // replaced through a temporary one, so a failed write leaves the old text whole.
    const CString folder(storage.saveFolder.c_str());
    if (dimmWriteResourceWithData(folder, res->m_pName, res->m_nType, text.data(),
                                  static_cast<unsigned int>(text.size())))
        return true;
    SDL_Log("uiSaveMenus: the menu text could not be written into %s", static_cast<const char*>(folder));
    return false;
}

void uiRefreshMenu() {
    MenuStorage& storage = Storage();
    CRes* res = storage.resource;
    if (res == nullptr) return;
    // After an editor save the temporary override serves the text from memory, and its
    // slot has no folder to read the bytes from again: the resource goes back to the folders,
    // which hold the saved file (and whatever the author changed in it since). Should no
    // folder hold it (the save failed), the text in memory is served again rather than lost.
    const bool held = HeldInMemory(res);
    const std::string unsaved = held && storage.text != nullptr ? *storage.text : std::string();
    saveMenuStack();
    clearMenus();
    dimmDump(res);
    if (held) {
        dimmScanOverrides(res->m_pName, quTypeToExt(res->m_nType));
        if (res->m_nOverrideIndex >= 0 && dimmGetPathForOverrideId(res->m_nOverrideIndex).path.IsEmpty())
            dimmServiceFromMemory(res, const_cast<char*>(unsaved.data()), static_cast<int>(unsaved.size()), true, true);
    }
    uiLoadMenu(res);
    restoreMenuStack();
}
