/*
 * Checks and stores the text lines a script asks for, each with its own font object, and draws the
 * whole list on each call of uiDrawAutomationTexts. Vantorix_DrawText only appends to the list in
 * Texts(), and nothing here removes an entry, so an accepted line stays for the rest of the run.
 */
#include "ui/uiautomationtext.h"

#include <lua.hpp>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/QuorinLua.h"
#include "core/QuUtil.h"
#include "video/QuVidFont.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

struct CAutomationText {
    CVidFont font;
    std::string text;
    int x = 0;
    int y = 0;
};

// Kept for the run: an automation script adds a handful at most.
std::vector<std::unique_ptr<CAutomationText>>& Texts() {
    static std::vector<std::unique_ptr<CAutomationText>> texts;
    return texts;
}

} // namespace

int Vantorix_DrawText(lua_State* L) {
    const char* name = lua_isstring(L, 1) ? lua_tostring(L, 1) : nullptr;
    const char* text = lua_isstring(L, 2) ? lua_tostring(L, 2) : nullptr;
    // luaL_error does not return, so all checks stand before the entry is made and a raised error
    // has no unique_ptr to skip.
    if (name == nullptr || text == nullptr || !lua_isnumber(L, 3) || !lua_isnumber(L, 4) ||
        !(lua_isnoneornil(L, 5) || lua_isnumber(L, 5)))
        return luaL_error(L, "Vantorix_DrawText(font, text, x, y[, size])");
    // Resource names are at most 8 characters: a longer one is refused, never cut short.
    if (strlen(name) == 0 || strlen(name) > 8) return luaL_error(L, "Vantorix_DrawText: bad font name");
    const int x = quLuaToInt32(L, 3), y = quLuaToInt32(L, 4);
    // An explicit 0 acts like a missing size: SetPointSize is not called.
    const int size = lua_isnoneornil(L, 5) ? 0 : quLuaToInt32(L, 5);
    if (x < -32768 || x > 32767 || y < -32768 || y > 32767 || size < 0 || size > 79)
        return luaL_error(L, "Vantorix_DrawText: position or size out of range");

    auto entry = std::make_unique<CAutomationText>();
    entry->font.SetResRef(CResRef(name), 0);
    const CVidCellFont* cell = entry->font.GetCellFont();
    // Either kind of font will do. With neither, the entry is destroyed on return and the script
    // gets false.
    const bool bound = entry->font.GetFont() != nullptr || (cell != nullptr && cell->GetRes() != nullptr);
    if (bound) {
        if (size > 0) entry->font.SetPointSize(size);
        entry->text = text;
        entry->x = x;
        entry->y = y;
        Texts().push_back(std::move(entry));
    }
    lua_pushboolean(L, bound ? 1 : 0);
    return 1;
}

void uiDrawAutomationTexts() {
    const CRect screen(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT);
    for (const auto& entry : Texts()) {
        DrawPushState();
        entry->font.RenderText(entry->text.c_str(), entry->x, entry->y, screen);
        DrawPopState();
    }
}
