// Menu texts for tests: a menu of the menu language whose onopen and onclose note its name in
// the Lua globals opened and closed, so a test sees which menus opened and closed in which
// order ("HELP JOURNAL ").
#pragma once

#include <string>

// One menu named name, with one label; extra is put among its attributes (for example
// "modal" or "panel 1").
inline std::string MenuDefinition(const std::string& name, const std::string& extra = "") {
    return "menu {\n  name '" + name + "'\n  onopen \"opened = (opened or '') .. '" + name +
           " '\"\n  onclose \"closed = (closed or '') .. '" + name + " '\"\n  " + extra +
           "\n  label { area 0 0 10 10 }\n}\n";
}

// The menus named in names, one after the other, each as MenuDefinition makes it.
template <typename Names> std::string MenuDefinitions(const Names& names) {
    std::string text;
    for (const auto& name : names)
        text += MenuDefinition(name);
    return text;
}
