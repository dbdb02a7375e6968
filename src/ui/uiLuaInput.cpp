// The natives that drive the interface as a player would: each works out a point on the
// screen (an item's centre, a list row, a point or an object of the world) and posts synthetic
// mouse or keyboard events for it into SDL's queue, which the event pump hands to the menus
// and the screens on a later frame.
#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include <lua.hpp>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "game/vangame.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"
#include "script/caiobjecttype.h"
#include "ui/ui.h"
#include "ui/uiDraw.h"
#include "ui/uiInput.h"
#include "ui/uiLua.h"
#include "ui/uiMenu.h"
#include "video/QuVideo.h"

namespace {

const char* InputText(lua_State* L, int index) {
    const char* text = lua_isstring(L, index) ? lua_tostring(L, index) : nullptr;
    return text != nullptr ? text : "";
}

int Saturated(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

// A point of the interface as the window's event point.
CPoint EventPoint(int x, int y) {
    CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    return mode != nullptr ? mode->uiToScreen(x, y) : CPoint(x, y);
}

// A press and a release of the left button at the event point.
void PostClickAt(const CPoint& point) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    event.button.x = point.x;
    event.button.y = point.y;
    SDL_PushEvent(&event);
    event.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&event);
}

void PostUiClick(long long x, long long y) { PostClickAt(EventPoint(Saturated(x), Saturated(y))); }

// One motion to the event point, by (1, 1).
void PostHoverAt(const CPoint& point) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = 1;
    event.motion.x = point.x;
    event.motion.y = point.y;
    event.motion.xrel = 1;
    event.motion.yrel = 1;
    SDL_PushEvent(&event);
}

// The visible area, null without a game or an area on screen.
CGameArea* ShownArea() {
    CVanGame* game = Game();
    return game != nullptr ? game->GetVisibleArea() : nullptr;
}

// An area point as a point of the interface: where the area's view shows it on the screen. Without
// a visible area the point is taken as it is.
CPoint WorldUiPoint(const CGameArea* area, int x, int y) {
    return area != nullptr ? area->m_cVantorix.WorldToScreen(CPoint(x, y)) : CPoint(x, y);
}

// The same as the window's event point.
CPoint WorldEventPoint(int x, int y) {
    const CPoint ui = WorldUiPoint(ShownArea(), x, y);
    return EventPoint(ui.x, ui.y);
}

// The world point of the object the selector text names, seen from the visible area's script
// object: a container's bounding centre, another object's position, (0, 0) when nothing
// matches. False when there is no area script object to look from.
bool ObjectPoint(const char* name, CPoint& point) {
    CGameArea* area = ShownArea();
    if (area == nullptr || area->m_areaAIId == -1) return false;
    CGameObject* context = nullptr;
    if (CGameObjectArray::GetShare(area->m_areaAIId, &context) != CGameObjectArray::SUCCESS || context == nullptr)
        return false;
    auto* actor = static_cast<CGameAIBase*>(context);
    CAIObjectType selector;
    selector.m_name = name;
    selector.Decode(actor);
    CGameObject* object = selector.GetShare(actor, 1);
    point = CPoint(0, 0);
    if (object == nullptr) return true;
    if (object->GetObjectType() == CGameObject::TYPE_CONTAINER) {
        const CRect box = static_cast<CGameContainer*>(object)->m_rBounding;
        if (box.bottom > box.top || box.right > box.left) {
            point = CPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
            return true;
        }
    }
    point = object->m_pos;
    return true;
}

SDL_Rect WholeScreen() { return SDL_Rect{0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT}; }

// Whether a cell's text matches: equal to text (letter case ignored), or any text for " ".
bool CellMatches(const uiItem* cell, const std::string& text) {
    std::string shown;
    if (cell->text.value == nullptr || !uiItemText(cell, shown)) return false;
    return text == " " || strcasecmp(shown.c_str(), text.c_str()) == 0;
}

bool CellShows(const uiItem* cell, const std::string& animation, int sequence) {
    return cell->bam.name != nullptr && strcasecmp(uiVariantAsString(cell->bam.name), animation.c_str()) == 0 &&
           (sequence == -1 || uiVariantAsInt(cell->bam.sequence) == sequence);
}

// The list's rows one by one: calls row(counter, index in this list, top, height) for each row
// of its table with the row globals set, the tops running from top; false when the table
// function fails or gives no table. Stops when row answers true.
template <class Row> bool WalkRows(lua_State* L, uiItem* list, int& counter, long long top, Row row) {
    if (list->edit.var != nullptr) {
        lua_getglobal(L, list->edit.var);
        list->list.selectedRow = quLuaToInt32(L, -1);
        lua_pop(L, 1);
    }
    const int base = lua_gettop(L);
    lua_pushcfunction(L, uiLuaTraceback);
    if (list->list.table != 0) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, list->list.table);
    } else {
        lua_pushnil(L);
    }
    if (lua_pcall(L, 0, 1, base + 1) != LUA_OK || !lua_istable(L, -1)) {
        lua_settop(L, base);
        return false;
    }
    const int rows = lua_gettop(L);
    int index = 0;
    lua_pushnil(L);
    while (lua_next(L, rows) != 0) {
        lua_pop(L, 1);
        ++counter;
        lua_pushvalue(L, -1);
        lua_setglobal(L, "rowNumber");
        lua_pushinteger(L, counter);
        lua_setglobal(L, "rowSelected");
        list->list.currentRow = counter;
        const int height = uiLuaListRowHeight(list);
        if (row(counter, index++, top, height)) break;
        top += height;
    }
    lua_settop(L, base);
    return true;
}

// The cell rectangles of a row, column by column: each column's share of the list's width
// from the list's left, one row high; in a list laid out along x, rows of rowWidth side by side
// (the row's index within its list) as high as the list. Calls cell(column, rectangle) until it
// answers true; true then.
template <class Cell>
bool ForEachCell(const uiItem* list, long long left, int index, long long top, int height, Cell cell) {
    long long cellLeft = left;
    for (const uiColumn* column = list->list.columns; column != nullptr; column = column->next) {
        SDL_Rect rect;
        if (list->list.rowWidth != 0) {
            const long long x = left + static_cast<long long>(index) * list->list.rowWidth;
            rect = SDL_Rect{Saturated(x), Saturated(top - list->scroll.offset), list->list.rowWidth, list->area.h};
        } else {
            const int width = Saturated(static_cast<long long>(list->area.w - 1) * uiVariantAsInt(column->width) / 100);
            rect = SDL_Rect{Saturated(cellLeft), Saturated(top), width, height};
            cellLeft += width;
        }
        if (cell(column, rect)) return true;
    }
    return false;
}

} // namespace

int Vantorix_ClickItem(lua_State* L) {
    void* pointer = lua_type(L, 1) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, 1) : nullptr;
    // Only an item the menus hold: a destroyed item or any other pointer posts nothing.
    if (!uiIsItem(pointer)) return 0;
    const uiItem* item = static_cast<const uiItem*>(pointer);
    if (item->menu == nullptr) return 0;
    const SDL_Point origin = uiMenuOrigin(item->menu, WholeScreen(), false);
    PostUiClick(static_cast<long long>(origin.x) + item->area.x + item->area.w / 2,
                static_cast<long long>(origin.y) + item->area.y + item->area.h / 2);
    return 0;
}

int Vantorix_ItemRect(lua_State* L) {
    const char* name = InputText(L, 1);
    for (int i = uiGetMenuStackCount() - 1; i >= 0; --i) {
        uiMenu* menu = getStackMenu(i);
        if (menu == nullptr) continue;
        for (const uiItem* item = menu->items; item != nullptr; item = item->next) {
            if (item->name == nullptr || strcasecmp(item->name, name) != 0) continue;
            // Where the events find it: the menu's origin with its offset, as the pointer's
            // hit test places it.
            const SDL_Point origin = uiMenuOrigin(menu, WholeScreen(), true);
            const SDL_Rect rect = uiItemScreenRect(item, origin.x, origin.y);
            lua_pushinteger(L, rect.x);
            lua_pushinteger(L, rect.y);
            lua_pushinteger(L, rect.w);
            lua_pushinteger(L, rect.h);
            lua_pushstring(L, menu->name != nullptr ? menu->name : "");
            std::string text;
            if (uiItemText(item, text))
                lua_pushlstring(L, text.data(), text.size());
            else
                lua_pushnil(L);
            return 6;
        }
    }
    lua_pushnil(L);
    return 1;
}

int Vantorix_ScreenPoint(lua_State* L) {
    CGameArea* area = ShownArea();
    CPoint world;
    if (area == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    if (lua_type(L, 1) == LUA_TSTRING) {
        if (!ObjectPoint(lua_tostring(L, 1), world) || world == CPoint(0, 0)) {
            lua_pushnil(L);
            return 1;
        }
    } else {
        world = CPoint(quLuaToInt32(L, 1), quLuaToInt32(L, 2));
    }
    const CPoint ui = WorldUiPoint(area, world.x, world.y);
    const CRect& screen = area->m_cVantorix.m_rectScreen;
    // A point the view does not show cannot be clicked.
    if (ui.x < screen.left || ui.x >= screen.right || ui.y < screen.top || ui.y >= screen.bottom) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushinteger(L, ui.x);
    lua_pushinteger(L, ui.y);
    return 2;
}

int Vantorix_ClickScreen(lua_State* /*L*/) {
    PostUiClick(CVidMode::SCREENWIDTH / 2, CVidMode::SCREENHEIGHT / 2);
    return 0;
}

int Vantorix_PressKeyboardButton(lua_State* L) {
    const int last = lua_gettop(L);
    const std::string name = last >= 1 ? InputText(L, last) : "";
    SDL_Keycode key = 0;
    if (strcasecmp(name.c_str(), "escape") == 0) {
        key = SDLK_ESCAPE;
    } else if (strcasecmp(name.c_str(), "space") == 0) {
        key = SDLK_SPACE;
    } else {
        key = static_cast<unsigned char>(name.empty() ? 0 : name[0]);
    }
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    SDL_PushEvent(&event);
    return 0;
}

int Vantorix_HoverMouseOver(lua_State* L) {
    PostHoverAt(WorldEventPoint(quLuaToInt32(L, 1), quLuaToInt32(L, 2)));
    return 0;
}

int Vantorix_ClickWorldAt(lua_State* L) {
    PostClickAt(WorldEventPoint(quLuaToInt32(L, 1), quLuaToInt32(L, 2)));
    return 0;
}

int Vantorix_HoverMouseOverObject(lua_State* L) {
    CPoint point;
    if (ObjectPoint(InputText(L, 1), point)) PostHoverAt(WorldEventPoint(point.x, point.y));
    return 0;
}

int Vantorix_ClickObjectInWorld(lua_State* L) {
    CPoint point;
    if (ObjectPoint(InputText(L, 1), point)) PostClickAt(WorldEventPoint(point.x, point.y));
    return 0;
}

int Vantorix_SelectListItem(lua_State* L) {
    const std::string text = InputText(L, 1);
    const bool wantAnimation = lua_gettop(L) >= 2;
    const std::string animation = wantAnimation ? InputText(L, 2) : "";
    const int sequence = lua_gettop(L) >= 3 ? quLuaToInt32(L, 3) : -1;
    int counter = 0;
    for (int i = uiGetMenuStackCount() - 1; i >= 0; --i) {
        uiMenu* menu = getStackMenu(i);
        if (menu == nullptr) continue;
        const SDL_Point origin = uiMenuOrigin(menu, WholeScreen(), false);
        bool matched = false;
        bool posted = false;
        long long clickX = 0;
        long long clickY = 0;
        for (uiItem* list = menu->items; list != nullptr && !posted; list = list->next) {
            if (list->list.columns == nullptr) continue;
            const long long left = static_cast<long long>(origin.x) + list->area.x;
            const long long firstTop = static_cast<long long>(origin.y) + list->area.y + list->scroll.offset;
            WalkRows(L, list, counter, firstTop, [&](int /*row*/, int index, long long top, int height) {
                if (!matched) {
                    for (const uiColumn* column = list->list.columns; column != nullptr && !matched;
                         column = column->next)
                        for (const uiItem* cell = column->items; cell != nullptr && !matched; cell = cell->next)
                            matched = CellMatches(cell, text);
                }
                if (!matched) return false;
                posted = ForEachCell(list, left, index, top, height, [&](const uiColumn* column, const SDL_Rect& rect) {
                    if (column->items == nullptr) return false;
                    bool here = !wantAnimation;
                    for (const uiItem* cell = column->items; cell != nullptr && !here; cell = cell->next)
                        here = CellShows(cell, animation, sequence);
                    if (here) {
                        clickX = static_cast<long long>(rect.x) + rect.w / 2;
                        clickY = static_cast<long long>(rect.y) + rect.h / 2;
                    }
                    if (clickX <= 0 || clickY <= 0) return false;
                    PostUiClick(clickX, clickY);
                    return true;
                });
                return posted;
            });
        }
        if (matched) {
            if (!posted) PostUiClick(clickX, clickY);
            return 0;
        }
    }
    return 0;
}

int Vantorix_SelectDialogueOption(lua_State* L) {
    const int wanted = quLuaToInt32(L, 1);
    uiMenu* menu = findMenu("WORLD_DIALOG", 0, 0);
    if (menu == nullptr || wanted < 1) return 0;
    const SDL_Point origin = uiMenuOrigin(menu, WholeScreen(), true);
    int counter = 0;
    long long running = 0;
    for (uiItem* list = menu->items; list != nullptr; list = list->next) {
        if (list->list.columns == nullptr) continue;
        const long long left = static_cast<long long>(origin.x) + list->area.x;
        const long long firstTop = static_cast<long long>(origin.y) + list->area.y + list->scroll.offset + running;
        bool posted = false;
        long long listRows = 0;
        WalkRows(L, list, counter, firstTop, [&](int row, int index, long long top, int height) {
            listRows += height;
            if (row != wanted) return false;
            ForEachCell(list, left, index, top, height, [](const uiColumn* column, const SDL_Rect& rect) {
                if (column->items == nullptr) return false;
                const long long x = static_cast<long long>(rect.x) + rect.w / 2;
                const long long y = static_cast<long long>(rect.y) + rect.h / 2;
                if (x <= 0 || y <= 0) return false;
                PostUiClick(x, y);
                return true;
            });
            posted = true;
            return true;
        });
        if (posted) return 0;
        running += listRows;
    }
    return 0;
}

namespace {

// The shown menu of that name: the overlay or one on the stack (the topmost of that name).
uiMenu* ShownMenu(const char* name) {
    for (int i = uiGetMenuStackCount() - 1; i >= 0; --i) {
        uiMenu* menu = getStackMenu(i);
        if (menu != nullptr && menu->name != nullptr && strcmp(menu->name, name) == 0) return menu;
    }
    return g_overlayMenu != nullptr && g_overlayMenu->name != nullptr && strcmp(g_overlayMenu->name, name) == 0
               ? g_overlayMenu
               : nullptr;
}

// Whether the menus draw the item and offer it events: the menu's and the item's enabled
// expressions, as the frame evaluates them.
bool ItemShown(const uiMenu* menu, const uiItem* item) {
    if (menu->enabled != 0 && uiExecLuaInt(menu->enabled) == 0) return false;
    if (item->enabled == 0) return true;
    uiPublishInstanceId(item);
    return uiExecLuaInt(item->enabled) != 0;
}

void PushRect(lua_State* L, long long x, long long y, long long w, long long h, bool shown, bool clickable) {
    lua_createtable(L, 0, 6);
    const auto field = [L](const char* key, long long value) {
        lua_pushinteger(L, Saturated(value));
        lua_setfield(L, -2, key);
    };
    field("x", x);
    field("y", y);
    field("w", w);
    field("h", h);
    lua_pushboolean(L, shown ? 1 : 0);
    lua_setfield(L, -2, "shown");
    lua_pushboolean(L, clickable ? 1 : 0);
    lua_setfield(L, -2, "clickable");
}

} // namespace

int Vantorix_MenuItemRect(lua_State* L) {
    const char* menuName = lua_isstring(L, 1) ? lua_tostring(L, 1) : nullptr;
    const bool byIndex = lua_type(L, 2) == LUA_TNUMBER;
    const char* itemName = !byIndex && lua_isstring(L, 2) ? lua_tostring(L, 2) : nullptr;
    if (menuName == nullptr || (!byIndex && itemName == nullptr) || !(lua_isnoneornil(L, 3) || lua_isnumber(L, 3)))
        return luaL_error(L, "Vantorix_MenuItemRect(menu, item name or index[, row])");
    uiMenu* menu = ShownMenu(menuName);
    uiItem* item = menu != nullptr ? menu->items : nullptr;
    if (byIndex) {
        for (long long index = lua_tointeger(L, 2); item != nullptr && index > 1; --index)
            item = item->next;
        if (lua_tointeger(L, 2) < 1) item = nullptr;
    } else {
        while (item != nullptr && (item->name == nullptr || strcmp(item->name, itemName) != 0))
            item = item->next;
    }
    if (item == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    // Where the menus take the item's events: the menu's origin with its offset.
    const SDL_Point origin = uiMenuOrigin(menu, WholeScreen(), true);
    const bool shown = ItemShown(menu, item);
    const bool clickable = shown && (item->clickable == nullptr || uiVariantAsInt(item->clickable) != 0);
    if (lua_isnoneornil(L, 3)) {
        const SDL_Rect rect = uiItemScreenRect(item, origin.x, origin.y);
        PushRect(L, rect.x, rect.y, rect.w, rect.h, shown, clickable);
        return 1;
    }
    // A row of a list: its first cell that holds something, as the list lays its rows out.
    const long long wanted = lua_tointeger(L, 3);
    if (item->list.columns == nullptr || wanted < 1) {
        lua_pushnil(L);
        return 1;
    }
    const long long left = static_cast<long long>(origin.x) + item->area.x;
    const long long firstTop = static_cast<long long>(origin.y) + item->area.y + item->scroll.offset;
    int counter = 0;
    bool found = false;
    SDL_Rect cellRect{};
    // What the cell shows, read while the walk has set the row's globals, as the row is drawn.
    std::string text;
    bool hasText = false;
    WalkRows(L, item, counter, firstTop, [&](int row, int index, long long top, int height) {
        if (row != wanted) return false;
        found = ForEachCell(item, left, index, top, height, [&](const uiColumn* column, const SDL_Rect& rect) {
            if (column->items == nullptr) return false;
            cellRect = rect;
            hasText = uiItemText(column->items, text);
            return true;
        });
        return true;
    });
    if (!found) {
        lua_pushnil(L);
        return 1;
    }
    PushRect(L, cellRect.x, cellRect.y, cellRect.w, cellRect.h, shown, clickable);
    if (hasText) {
        lua_pushlstring(L, text.data(), text.size());
        lua_setfield(L, -2, "text");
    }
    return 1;
}

int Vantorix_MenuStack(lua_State* L) {
    lua_createtable(L, uiGetMenuStackCount(), 0);
    int index = 0;
    for (int i = 0; i < uiGetMenuStackCount(); ++i) {
        const uiMenu* menu = getStackMenu(i);
        if (menu == nullptr || menu->name == nullptr) continue;
        lua_pushstring(L, menu->name);
        lua_rawseti(L, -2, ++index);
    }
    if (g_overlayMenu != nullptr && g_overlayMenu->name != nullptr)
        lua_pushstring(L, g_overlayMenu->name);
    else
        lua_pushnil(L);
    return 2;
}
