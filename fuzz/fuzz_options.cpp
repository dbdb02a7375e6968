// Any bytes as the user's options file "Korvan.lua", read at start-up: a file that cannot be
// used is reported ("status: 1"), kept byte for byte as "Korvan.lua.bad", and the options it
// set so far stay; a file that can leaves no copy. An endless file stops at the instruction limit.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

#include "LimitedLua.h"
#include "TempHome.h"
#include "app/Quorin.h"
#include "core/QuIni.h"

namespace {

bool s_failed = false;

void NoteStatus(void*, int, SDL_LogPriority, const char* message) {
    if (std::strncmp(message, "status: 1", 9) == 0) s_failed = true;
}

// The options file in a user folder of this process's own, below a temporary HOME that goes
// with the process.
std::string PrepareOptionsFile() {
    const std::string root = fuzzhome::Home("fuzz_options").string();
    setenv("HOME", root.c_str(), 1);
    const std::string folder = std::string(root) + "/.local/share/" + static_cast<const char*>(CQuorin::m_sGameName);
    std::string path;
    for (const char* part : {"/.local", "/.local/share", ""}) {
        path = part[0] != '\0' ? std::string(root) + part : folder;
        mkdir(path.c_str(), 0700);
    }
    SDL_LogSetOutputFunction(NoteStatus, nullptr);
    g_lua = limitedlua::NewState();
    if (g_lua == nullptr) std::abort();
    return folder + "/Korvan.lua";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = PrepareOptionsFile();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(size));
    std::remove((file + ".bad").c_str());
    luaL_dostring(g_lua, "options = {}");
    s_failed = false;
    quReadIniFile("Korvan");

    std::ifstream kept(file + ".bad", std::ios::binary);
    const bool hasCopy = kept.good();
    const std::string copy((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    if (s_failed && size > 0 && (!hasCopy || copy != bytes)) std::abort();
    if (!s_failed && hasCopy) std::abort();
    // What the file made in the Lua state goes with the input, so libFuzzer can check each
    // input for leaks.
    lua_gc(g_lua, LUA_GCCOLLECT, 0);
    return 0;
}
