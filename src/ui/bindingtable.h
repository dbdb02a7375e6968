// One registration of a binding package, as its open function makes it. tools/mkbindings writes
// each package's table of them in registration order; the open function walks it, and
// tolua_<package>_registrations lists it (for the tests that compare a package with its lists).
#pragma once

struct lua_State;

struct BoundRegistration {
    enum Kind {
        CLASS,    // a class: name, base ("" for none); its members follow up to its END
        END,      // the end of the class named by owner
        FUNCTION, // a function of owner (a class, or "" for the root); function is its wrapper
        VARIABLE, // a variable: function reads it, writer writes it (null: read-only)
        CONSTANT, // a number constant: value
    };
    Kind kind;
    const char* owner;
    const char* name;
    const char* base;
    int (*function)(lua_State*);
    int (*writer)(lua_State*);
    double value;
};
