// The world screen's logs: the message log, the combat log, the chat log and the running text
// of the dialogue window. They live in the Lua state as globals the world menus draw; the
// engine formats each entry with colour markup, appends it and trims the logs to their limits.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"
#include "ui/uiEdit.h"

namespace {

lua_State* Lua() { return g_lua; }

// A global as text: a string or a number; anything else (or nothing) reads as "".
std::string GlobalText(lua_State* L, const char* name) {
    // lua_tolstring turns a number into text on the stack copy alone, so the global itself stays a
    // number. Copying by length keeps zero bytes inside the text.
    lua_getglobal(L, name);
    std::string value;
    const int type = lua_type(L, -1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        if (text != nullptr) value.assign(text, length);
    }
    lua_pop(L, 1);
    return value;
}

// A global as a number cut toward zero; anything else reads as 0.
int32_t GlobalInt(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    // A string that looks like a number is not converted: it reads as 0, because only the type
    // number passes.
    const int32_t value = lua_type(L, -1) == LUA_TNUMBER ? quLuaToInt32(L, -1) : 0;
    lua_pop(L, 1);
    return value;
}

void SetGlobalText(lua_State* L, const char* name, const std::string& value) {
    lua_pushlstring(L, value.data(), value.size());
    lua_setglobal(L, name);
}

void SetGlobalInt(lua_State* L, const char* name, lua_Integer value) {
    lua_pushinteger(L, value);
    lua_setglobal(L, name);
}

} // namespace

// On success the results stay on the stack for the caller to pop. A run error is logged, popped
// and returned as its status. Text that does not load is dropped with LUA_OK and nothing pushed,
// so a caller that needs a result must check the stack height, as WriteText does.
int RunWorldLuaChunk(lua_State* L, const char* chunk, int nresults) {
    if (quLoadLuaText(L, chunk, std::char_traits<char>::length(chunk), chunk) != LUA_OK) {
        lua_pop(L, 1);
        return LUA_OK;
    }
    const int status = lua_pcall(L, 0, nresults, 0);
    if (status != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        SDL_Log("%s failed: %s", chunk, message != nullptr ? message : "?");
        lua_pop(L, 1);
    }
    return status;
}

// A global that is no function is skipped silently, so a menu script need not define it. Errors
// are logged, results are dropped, and the stack is level again on each path.
void CallWorldLuaGlobal(lua_State* L, const char* name, const std::string* argument) {
    lua_getglobal(L, name);
    if (lua_type(L, -1) != LUA_TFUNCTION) {
        lua_pop(L, 1);
        return;
    }
    if (argument != nullptr) lua_pushlstring(L, argument->data(), argument->size());
    if (lua_pcall(L, argument != nullptr ? 1 : 0, 0, 0) != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        SDL_Log("%s failed: %s", name, message != nullptr ? message : "?");
        lua_pop(L, 1);
    }
}

namespace {

int RunChunk(lua_State* L, const char* chunk, int nresults) { return RunWorldLuaChunk(L, chunk, nresults); }
void CallGlobal(lua_State* L, const char* name, const std::string* argument = nullptr) {
    CallWorldLuaGlobal(L, name, argument);
}

// Pushes the global table name, making it a new empty table first when it holds anything else.
void PushGlobalTable(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    if (lua_type(L, -1) == LUA_TTABLE) return;
    lua_pop(L, 1);
    lua_newtable(L);
    // lua_setglobal pops the value it stores, so the table is duplicated first; one copy becomes
    // the global and the other stays for the caller, who must pop it.
    lua_pushvalue(L, -1);
    lua_setglobal(L, name);
}

// The lines the logs keep: the program option "String Buffer" as the application read it (a
// value outside 1..32767 counts as 256).
int32_t LineLimit() {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    const uint32_t limit = game != nullptr ? game->m_options.m_nStringBuffer : 0;
    // A value out of range falls back to 256 instead of the nearer end: 32768 gives 256, not
    // 32767. The same holds for 0, which also stands for "no game".
    return limit < 1 || limit > 32767 ? 256 : static_cast<int32_t>(limit);
}

// A line break followed by the opening that ColorText writes. MessageLogCut and AppendToMessageBox
// use it to find where coloured lines begin, so the two formats must stay in step.
constexpr const char* LINE_START = "\n^0x";

} // namespace

CString CScreenWorld::ColorText(uint32_t color, const CString& text) {
    char prefix[16];
    // Forcing the top byte to FF gives eight digits every time: 0x00FF00 becomes ^0xff00ff00. It
    // also keeps the value from being 0, for which printf leaves out the 0x that LINE_START relies
    // on. The result takes 12 of the 16 bytes.
    std::snprintf(prefix, sizeof(prefix), "^%#010x", color | 0xFF000000u);
    std::string markup(prefix);
    markup.append(static_cast<const char*>(text), static_cast<size_t>(text.GetLength()));
    markup += "^-";
    return CString(markup.c_str(), static_cast<int>(markup.size()));
}

// Returns how many bytes to drop from the front so that at most MESSAGE_LOG_CAP remain; 0 means
// the log fits. It changes nothing itself.
size_t CScreenWorld::MessageLogCut(const std::string& log) {
    size_t start = 0;
    // Each flag stays true until its search fails. As start only moves forward, a search that
    // failed once would fail again, so it is not repeated.
    bool marked = true, plain = true;
    while (log.size() - start > MESSAGE_LOG_CAP) {
        // The oldest line goes: the cut falls where the next coloured line begins, else (a
        // log of unmarked lines) after the next line break, else the last bytes that fit stay,
        // cut where a character begins.
        if (marked) {
            const size_t at = log.find(LINE_START, start);
            if (at != std::string::npos) {
                // One past the line break, so the kept text begins with the colour code and not
                // with an empty line.
                start = at + 1;
                continue;
            }
            marked = false;
        }
        if (plain) {
            const size_t at = log.find('\n', start);
            if (at != std::string::npos) {
                start = at + 1;
                continue;
            }
            plain = false;
        }
        start = log.size() - MESSAGE_LOG_CAP;
        // UTF-8 continuation bytes have the form 10xxxxxx. If the cut falls after the first byte
        // of a three-byte character, the other two are skipped as well.
        while (start < log.size() && (static_cast<unsigned char>(log[start]) & 0xC0) == 0x80)
            ++start;
    }
    return start;
}

// Appends one line to a log kept as a single Lua string, with its line count in a second global.
// Both are read, changed and written back here; toCombatLog also stores the line in the combatLog
// table.
void AppendToMessageBox(const CString& textGlobal, const CString& lengthGlobal, const CString& line, int toCombatLog) {
    lua_State* L = Lua();
    if (L == nullptr) return;
    const int top = lua_gettop(L);
    std::string log = GlobalText(L, textGlobal);
    const int32_t limit = LineLimit();
    if (toCombatLog != 0) {
        PushGlobalTable(L, "combatLog");
        // The length is taken before the append, so the new line goes to count + 1.
        const size_t count = lua_rawlen(L, -1);
        lua_pushlstring(L, static_cast<const char*>(line), static_cast<size_t>(line.GetLength()));
        lua_rawseti(L, -2, static_cast<int>(count + 1));
        lua_pop(L, 1);
        // One old entry leaves per append once the table has grown past the limit.
        if (static_cast<long long>(count) - 10 > limit) {
            char chunk[64];
            std::snprintf(chunk, sizeof(chunk), "table.remove(combatLog, %lld)", static_cast<long long>(count) - limit);
            RunChunk(L, chunk, 0);
        }
    }
    // The break goes between lines, not after them, so a log with one line contains none.
    if (!log.empty()) log += '\n';
    log.append(static_cast<const char*>(line), static_cast<size_t>(line.GetLength()));
    // A count outside 0..limit (the scripts own the global) is taken at the nearer end.
    const int32_t count = std::clamp(GlobalInt(L, lengthGlobal), 0, limit);
    if (count == limit) {
        // The first line break before a coloured line ends the oldest entry; everything up to and
        // including it goes. A line break inside an entry, without a colour code after it, does
        // not count as an end.
        const size_t at = log.find(LINE_START);
        if (at != std::string::npos) log.erase(0, at + 1);
        // The count stays the limit (and is written as one when the scripts left more).
        SetGlobalInt(L, lengthGlobal, limit);
    } else {
        SetGlobalInt(L, lengthGlobal, count + 1);
    }
    // The line limit does not bound the size, as lines can be long, so the log is also held to a
    // number of bytes.
    const size_t cut = CScreenWorld::MessageLogCut(log);
    if (cut != 0) {
        log.erase(0, cut);
        SetGlobalInt(L, lengthGlobal, std::max(count - 1, 0));
    }
    SetGlobalText(L, textGlobal, log);
    lua_settop(L, top);
}

void CScreenWorld::DisplayText(const CString& name, const CString& text, int marker, int) {
    WriteText(name, text, WHITE, WHITE, marker, 0);
}

void CScreenWorld::DisplayText(const CString& name, const CString& text, uint32_t nameColor, uint32_t textColor,
                               int32_t marker, int32_t, uint32_t, int continued) {
    WriteText(name, text, nameColor, textColor, marker, continued);
}

uint32_t CScreenWorld::ShowDialogLine(const CString& name, const CString& text, uint32_t nameColor, uint32_t textColor,
                                      int32_t marker, int32_t flag, int, int continued) {
    // The line is recorded before it is written, and the handle is returned even when WriteText
    // shows nothing, for instance with text display switched off.
    const uint32_t handle = RecordDialogLine(name, text, nameColor, textColor, marker, flag);
    WriteText(name, text, nameColor, textColor, marker, continued);
    return handle;
}

void CScreenWorld::WriteText(const CString& name, const CString& text, uint32_t nameColor, uint32_t textColor,
                             int32_t marker, int continued) {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game != nullptr && game->m_options.m_bDisableDisplayText != 0) return;
    lua_State* L = Lua();
    // Nothing is written before a game is loaded, so callers may send text at any time without
    // checking.
    if (game == nullptr || game->m_bGameLoaded == 0 || L == nullptr) return;
    const int top = lua_gettop(L);
    const CString coloredName = ColorText(nameColor, name);
    const CString coloredText = ColorText(textColor, text);
    CString line;
    if (!name.IsEmpty()) line = coloredName + ": ";
    if (!text.IsEmpty()) line += coloredText;
    // Marker -1 is ordinary text for the message log and, during a dialogue, for its window. Any
    // other marker makes the line a reply the player can choose, and the marker is stored with it.
    if (marker == -1) {
        if (!line.IsEmpty()) {
            AppendToMessageBox("worldMessageBoxText", "worldMessageBoxLength", line, 1);
            if (m_bDialogMenuActive != 0) {
                CString entry;
                if (CQuorin::ENGINE_MODE == 2) {
                    entry = "\n" + line;
                } else {
                    // The dialogue window puts the name on a line of its own for a new entry and
                    // on the same line for a continued one. The log line keeps the form "name:
                    // text" in both cases.
                    if (!name.IsEmpty()) entry = coloredName + (continued == 0 ? "\n" : " ");
                    if (!text.IsEmpty()) entry += coloredText;
                }
                AddDialogEntry(entry, continued);
            }
        }
        SetGlobalInt(L, "chatboxScrollToBottom", 1);
    } else if (!line.IsEmpty()) {
        lua_Integer index = 1;
        // The new reply goes after the existing ones. If the table is missing, the length fails
        // and the index stays 1; the height check covers a chunk that did not load and so pushed
        // nothing.
        if (RunChunk(L, "return #worldPlayerDialogChoices", 1) == LUA_OK && lua_gettop(L) > top) {
            index = static_cast<lua_Integer>(quLuaToInt32(L, -1)) + 1;
            lua_settop(L, top);
        }
        PushGlobalTable(L, "worldPlayerDialogChoices");
        lua_newtable(L);
        lua_pushinteger(L, marker);
        lua_setfield(L, -2, "marker");
        lua_pushlstring(L, static_cast<const char*>(line), static_cast<size_t>(line.GetLength()));
        lua_setfield(L, -2, "text");
        // lua_rawseti pops the finished entry and leaves the list on top, which the next pop
        // removes.
        lua_rawseti(L, -2, static_cast<int>(std::clamp<lua_Integer>(index, 1, INT32_MAX)));
        lua_pop(L, 1);
        CallGlobal(L, "resizeDialog");
    }
    lua_settop(L, top);
}

void CScreenWorld::AddDialogEntry(const CString& entry, int continued) {
    lua_State* L = Lua();
    if (L == nullptr) return;
    std::string shown(static_cast<const char*>(entry), static_cast<size_t>(entry.GetLength()));
    // A new entry replaces the running text, and continued ones are added below it. The first
    // addition follows a blank line and later ones a single break: A, then B and C, gives A, blank
    // line, B, C.
    if (continued == 0) {
        m_bFirstParagraph = 1;
    } else {
        std::string running = GlobalText(L, "worldNPCDialogText");
        running += m_bFirstParagraph != 0 ? "\n\n" : "\n";
        m_bFirstParagraph = 0;
        shown = running + shown;
    }
    SetGlobalText(L, "worldNPCDialogText", shown);
    CallGlobal(L, "resizeDialog");
}

// A chat line goes to both the message log and the chat log, but into combatLog just once, through
// the first call. The result is the status of the last script call; without a Lua state it is 0,
// the same value as LUA_OK.
int CScreenWorld::DisplayChatMessage(const CString& line) {
    lua_State* L = Lua();
    if (L == nullptr) return 0;
    const int top = lua_gettop(L);
    AppendToMessageBox("worldMessageBoxText", "worldMessageBoxLength", line, 1);
    AppendToMessageBox("mpChatText", "mpChatLength", line, 0);
    const std::string text(static_cast<const char*>(line), static_cast<size_t>(line.GetLength()));
    CallGlobal(L, "updateMPChatPreview", &text);
    SetGlobalInt(L, "mpChatboxScrollToBottom", 1);
    SetGlobalInt(L, "chatboxScrollToBottom", 1);
    const int status = RunChunk(L, "updateChatViewed()", 0);
    lua_settop(L, top);
    return status;
}

void CScreenWorld::ClearChatMessages() {
    m_nUnreadChatMessages = 0;
    lua_State* L = Lua();
    if (L == nullptr) return;
    // Text and count are cleared together, since AppendToMessageBox trusts the count to tell when
    // the log is full. Copies of the chat lines in the message log stay.
    SetGlobalText(L, "mpChatText", std::string());
    SetGlobalInt(L, "mpChatLength", 0);
    lua_newtable(L);
    lua_setglobal(L, "mpChatTable");
}

void CScreenWorld::ToggleChatEditBox() {
    lua_State* L = Lua();
    if (L == nullptr || g_pKorvanQuorin == nullptr || !g_pKorvanQuorin->IsMultiplayer()) return;
    // The Lua global is itself the open or closed state, with no copy here, so a change made by
    // the scripts is respected. Focus moves to the edit field only on opening.
    if (GlobalInt(L, "showMpChat") == 0) {
        SetGlobalInt(L, "showMpChat", 1);
        uiFocusTextEdit("mpChatEdit");
    } else {
        SetGlobalInt(L, "showMpChat", 0);
    }
}
