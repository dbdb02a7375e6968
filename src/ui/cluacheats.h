// The cheat commands' Lua side: a second command class beside the developer console, whose
// objects the interface's scripts make with "CLUACheats:new()". Main thread only, in g_lua.
#pragma once

class CLUACheats {
  public:
    // A fresh cheat object for Lua's "CLUACheats:new()". It holds no state and lives until the
    // program ends (Lua never deletes a bound object); each call gives another address.
    static CLUACheats* NewInstance();
};
