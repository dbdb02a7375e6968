#include "ui/uiInput.h"

#include <cstring>

#include <lua.hpp>

#include "app/QuSteam.h"
#include "app/QuorinLua.h"
#include "core/QuUtil.h"
#include "ui/ui.h"
#include "ui/uiMenu.h"

uiCapture capture = {};
uiDraggable draggable = {};
uiItem* mouseOver = nullptr;
uiTooltip tooltip = {};

void uiClearTooltip() { tooltip = uiTooltip{}; }

void uiKillCapture() {
    capture = uiCapture{};
    draggable = uiDraggable{};
    uiClearTooltip();
    uiItem* hovered = mouseOver;
    mouseOver = nullptr;
    if (hovered != nullptr && hovered->actions.exit != 0) {
        uiPublishInstanceId(hovered);
        uiExecLua(hovered->actions.exit);
    }
}

void uiForgetItem(const uiItem* item) {
    if (item == nullptr) return;
    if (capture.item == item) capture = uiCapture{};
    if (draggable.item == item) draggable = uiDraggable{};
    if (mouseOver == item) mouseOver = nullptr;
}

bool uiEventMenuStack(SDL_Event* event, const SDL_Rect* /*rect*/) {
    if (event == nullptr) return false;
    if (event->type == SDL_APP_SHOW_GAME_MESSAGE) {
        // A message of the platform (a Steam notice): the interface scripts show it.
        const int code = event->user.code;
        SDL_Log("code = %d", code);
        uiShowMessageBox(code);
        return true;
    }
    return false;
}
