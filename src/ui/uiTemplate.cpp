/*
 * Copies a template's prototype into live items of the same menu, and later finds, moves and
 * unlinks those copies. No separate list of instances is kept: each later call walks the owner
 * menu's item list and picks them by template name and number. Removal goes through uiRemoveItem,
 * which clears outside references before the item is freed.
 */
#include "ui/uiTemplate.h"

#include <cstring>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "ui/uiInput.h"
#include "ui/uiMenu.h"

namespace {

// The template item of that name, when it has a prototype and a menu.
uiItem* FindTemplate(const CString& name) {
    uiItem* item = uiLookupItem(name);
    if (item == nullptr || item->child == nullptr || item->menu == nullptr) return nullptr;
    return item;
}

bool IsInstanceOf(const uiItem* item, const char* templateName, bool anyNumber, int instanceId) {
    // Items with a null templateName never match, so ordinary items in the same list are left
    // alone.
    return item->templateName != nullptr && strcmp(item->templateName, templateName) == 0 &&
           (anyNumber || item->instanceId == instanceId);
}

void RemoveInstances(const CString& templateName, bool anyNumber, int instanceId) {
    uiItem* owner = FindTemplate(templateName);
    if (owner == nullptr) return;
    uiItem* previous = nullptr;
    uiItem* item = owner->menu->items;
    while (item != nullptr) {
        // The successor is read before the item can be freed, and previous moves only over kept
        // items. With A, X, Y, B and both X and Y removed, previous stays at A, so A ends up
        // linked to B.
        uiItem* next = item->next;
        if (IsInstanceOf(item, templateName, anyNumber, instanceId)) {
            uiRemoveItem(previous, item);
        } else {
            previous = item;
        }
        item = next;
    }
}

} // namespace

void uiCreateFromTemplate(CString templateName, CPoint position, int instanceId, int width, int height) {
    uiItem* owner = FindTemplate(templateName);
    if (owner == nullptr) return;
    uiItem copy;
    uiItemDefaults(copy);
    copy = *owner->child;
    copy.instanceId = instanceId;
    copy.area.x = position.x;
    copy.area.y = position.y;
    // One non-zero value applies both: 40 and 0 give width 40 and height 0.
    if (width != 0 || height != 0) {
        copy.area.w = width;
        copy.area.h = height;
    }
    copy.templateName = owner->name;
    copy.menu = owner->menu;
    // The prototype's own link must not come along, as the copy becomes the tail and list walks
    // stop at null.
    copy.next = nullptr;
    uiItem* instance = uiNewInstance(copy);
    uiItem** link = &owner->menu->items;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = instance;
}

void uiUpdateFromTemplate(CString templateName, CPoint position, int instanceId) {
    uiItem* owner = FindTemplate(templateName);
    if (owner == nullptr) return;
    for (uiItem* item = owner->menu->items; item != nullptr; item = item->next) {
        if (!IsInstanceOf(item, templateName, false, instanceId)) continue;
        item->area.x = position.x;
        item->area.y = position.y;
    }
}

void uiRemoveFromTemplate(CString templateName, int instanceId) { RemoveInstances(templateName, false, instanceId); }

void uiClearTemplate(CString templateName) { RemoveInstances(templateName, true, 0); }

void uiRemoveItem(uiItem* previous, uiItem* item) {
    if (item == nullptr) return;
    if (previous != nullptr) {
        previous->next = item->next;
    } else if (item->menu != nullptr && item->menu->items == item) {
        item->menu->items = item->next;
    }
    uiForgetItem(item);
    lua_State* L = g_lua;
    if (L != nullptr && item->highlightGroup != nullptr) {
        // The group's Lua global must not keep pointing at a freed item.
        lua_getglobal(L, item->highlightGroup);
        // The global is cleared only while it still holds this very item; a group pointing at
        // another item keeps it.
        const bool points = lua_type(L, -1) == LUA_TLIGHTUSERDATA && lua_touserdata(L, -1) == item;
        lua_pop(L, 1);
        if (points) {
            lua_pushnil(L);
            lua_setglobal(L, item->highlightGroup);
        }
    }
    uiFreeInstance(item);
}
