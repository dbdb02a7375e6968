// The developer console's Lua side. The console is one global Lua object, C, whose
// commands work on the running game; LuaInit creates it once the application object
// exists and runs the user's start-up file. Main thread only, in the shared state g_lua.
#pragma once

class CLUAConsole {
  public:
    // The start-up file, read from the working directory.
    static constexpr const char* AUTO_FILE = "luaAuto.cfg";

    // Called once by the program entry, after the application object is initialised and
    // before the main loop: opens the binding package (ui/korvanlua.h), runs "C = CLUAConsole:new()" and then the file AUTO_FILE, both
    // protected. A chunk or file that fails to load or run is skipped (its error is
    // popped); a missing file is no error. Nothing when g_lua does not exist. The Lua
    // stack is left as it was.
    static void LuaInit();

    // A fresh console object for Lua's "CLUAConsole:new()". It holds no state and lives until
    // the program ends (Lua never deletes a bound object); each call gives another address.
    static CLUAConsole* NewInstance();
};
