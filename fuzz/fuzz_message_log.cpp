// Appends lines of any bytes to the message log, the chat log and the combat log at small line
// limits: the first byte chooses the limit (1..8), the rest are records of a flag byte (which log,
// how often the body repeats, so that the size cap is reached) and a body up to the next 0 byte.
// However the lines mix markup fragments ("^0x", "^-", line breaks), every append ends with the
// stored text within the size cap, its count within 0..limit and the combat log within limit + 11.
#include <cstdint>
#include <string>

#include "WorldScreenLua.h"

namespace {

size_t TextLength(const char* name) {
    lua_getglobal(g_lua, name);
    size_t length = 0;
    lua_tolstring(g_lua, -1, &length);
    lua_pop(g_lua, 1);
    return length;
}

lua_Integer Number(const char* name) {
    lua_getglobal(g_lua, name);
    const lua_Integer value = lua_tointeger(g_lua, -1);
    lua_pop(g_lua, 1);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVanGame* game = worldscreenlua::Game();
    if (size < 2) return 0;
    const int32_t limit = 1 + data[0] % 8;
    game->m_options.m_nStringBuffer = static_cast<uint32_t>(limit);
    worldscreenlua::ForgetLogs();
    CScreenWorld* world = g_pKorvanQuorin->m_pEngineWorld;
    size_t at = 1;
    while (at < size) {
        const uint8_t flag = data[at++];
        size_t end = at;
        while (end < size && data[end] != 0)
            ++end;
        const std::string body(reinterpret_cast<const char*>(data + at), end - at);
        at = end + 1;
        std::string line;
        const int repeats = 1 + (flag >> 3) * 256;
        for (int i = 0; i < repeats && line.size() < 40000; ++i)
            line += body;
        const CString text(line.c_str());
        switch (flag & 3) {
        case 0:
            AppendToMessageBox("worldMessageBoxText", "worldMessageBoxLength", text, 1);
            break;
        case 1:
            AppendToMessageBox("mpChatText", "mpChatLength", text, 0);
            break;
        case 2:
            world->DisplayText(CString(), text, flag, flag * 7u, -1, 0, 0, 0);
            break;
        default:
            world->DisplayChatMessage(text);
            break;
        }
        for (const auto& [textGlobal, countGlobal] :
             {std::pair{"worldMessageBoxText", "worldMessageBoxLength"}, std::pair{"mpChatText", "mpChatLength"}}) {
            if (TextLength(textGlobal) > CScreenWorld::MESSAGE_LOG_CAP) __builtin_trap();
            const lua_Integer count = Number(countGlobal);
            if (count < 0 || count > limit) __builtin_trap();
        }
        lua_getglobal(g_lua, "combatLog");
        const size_t entries = lua_rawlen(g_lua, -1);
        lua_pop(g_lua, 1);
        if (entries > static_cast<size_t>(limit) + 11) __builtin_trap();
        if (lua_gettop(g_lua) != 0) __builtin_trap();
    }
    // The logs' texts are garbage once the next input resets them: collected with this one, so
    // each input frees what it made (the leak check stays on).
    lua_gc(g_lua, LUA_GCCOLLECT, 0);
    return 0;
}
