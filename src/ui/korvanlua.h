// The binding package: the engine classes and long-lived objects as Lua sees them. Its wrappers
// are written at build time from korvanlua.bind (tools/mkbindings). Main thread, g_lua only.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "ui/bindingtable.h"

struct lua_State;

// Registers the package's types, classes, root variable and constants on the state and runs its
// chunk, which stores the application object, its screens, the game session and the session's
// timer, options and action bar in globals (e, worldScreen, game, timer, ...). A failing line
// of that chunk keeps the globals set before it; an error while registering reaches the caller.
// Returns 1.
int tolua_KorvanLUA_open(lua_State* L);
// What tolua_KorvanLUA_open registers, in its order: classes with their members, the root's
// constants and variable. The table is static and lives for the whole run.
std::span<const BoundRegistration> tolua_KorvanLUA_registrations();

// The objects of a stateless command class (the console, the cheats) made for Lua's "new".
template <class T> std::vector<std::unique_ptr<T>>& BoundInstances() {
    static std::vector<std::unique_ptr<T>> instances;
    return instances;
}

// A fresh object of such a class for Lua's "new": it lives until the program ends (Lua never
// deletes a bound object) or FreeBoundInstances; each call gives another address.
template <class T> T* NewBoundInstance() {
    std::vector<std::unique_ptr<T>>& instances = BoundInstances<T>();
    instances.push_back(std::make_unique<T>());
    return instances.back().get();
}

// Frees every object NewBoundInstance made for the class: only once no Lua state that could
// still name one is open (a program that closes its Lua state and opens another, each input of
// a fuzz target).
template <class T> void FreeBoundInstances() { BoundInstances<T>().clear(); }
