#!/usr/bin/env python3
"""Writes the Lua binding package's wrappers from its declaration file.

Usage: mkbindings.py DECLARATIONS OUTPUT

The declaration file holds one declaration a line ('#' starts a comment):
  package NAME                       the package (NAME gives tolua_NAME_open)
  include HEADER                     a header the wrappers need
  type NAME                          a type name declared with the run time
  constant NAME VALUE                a number constant of the current module
  class NAME [: BASE]                a class, registered here; its members follow, indented
  function RESULT NAME(PARAMS) [= EXPR]     a method (EXPR: computed from `self` instead)
  static RESULT NAME(PARAMS) = EXPR         a function on the class table
  readonly TYPE NAME = EXPR          a variable with a reader only
  variable TYPE NAME                 a field with a reader and a writer
  global TYPE NAME guarded           the root variable; its writer takes only the value it holds
  chunk LUA                          a line of the embedded chunk, run after registration
Unindented lines after a class are again at the root. PARAMS: "TYPE NAME [= DEFAULT], ...".
Kinds: int, unsigned int, short, unsigned short, unsigned char, unsigned long, bool,
const char*, CString, CResRef, value, and X* for a declared type X.
"""
import re
import sys

INTEGERS = {"int", "unsigned int", "short", "unsigned short", "unsigned char", "unsigned long"}


class Fail(Exception):
    pass


def kind(text, types, where):
    text = " ".join(text.replace("*", " * ").split()).replace(" *", "*")
    if text in INTEGERS or text in ("bool", "const char*", "CString", "CResRef", "value", "void"):
        return text
    if text.endswith("*") and text[:-1] in types:
        return text
    raise Fail(f"{where}: unknown kind '{text}'")


def params(text, types, where):
    out = []
    text = text.strip()
    if not text:
        return out
    for part in text.split(","):
        default = None
        if "=" in part:
            part, default = part.split("=", 1)
            default = default.strip()
        words = part.split()
        if len(words) < 2:
            raise Fail(f"{where}: parameter '{part.strip()}' needs a kind and a name")
        out.append((kind(" ".join(words[:-1]), types, where), words[-1], default))
    for i in range(1, len(out)):
        if out[i - 1][2] is not None and out[i][2] is None:
            raise Fail(f"{where}: a parameter without default follows one with a default")
    return out


def check(k, pos, default):
    d = "1" if default is not None else "0"
    if k in INTEGERS:
        return f"tolua_isnumber(L, {pos}, {d}, &err)"
    if k == "bool":
        return f"tolua_isboolean(L, {pos}, {d}, &err)"
    if k in ("const char*", "CString", "CResRef"):
        return f"tolua_isstring(L, {pos}, {d}, &err)"
    if k == "value":
        return f"tolua_isvalue(L, {pos}, {d}, &err)"
    return f'tolua_isusertype(L, {pos}, "{k[:-1]}", {d}, &err)'


def convert(k, pos, default):
    d = default if default is not None else "0"
    if k in INTEGERS:
        return f"static_cast<{k}>(BindNarrow(tolua_tonumber(L, {pos}, {d})))"
    if k == "bool":
        return f"tolua_toboolean(L, {pos}, {d}) != 0"
    if k == "const char*":
        return f'tolua_tostring(L, {pos}, {default or chr(34) * 2})'
    if k == "CString":
        return f'CString(tolua_tostring(L, {pos}, {default or chr(34) * 2}))'
    if k == "CResRef":
        return f'CResRef(tolua_tostring(L, {pos}, {default or chr(34) * 2}))'
    if k == "value":
        return f"tolua_tovalue(L, {pos}, 0)"
    return f"static_cast<{k}>(tolua_tousertype(L, {pos}, nullptr))"


def push(k, expr):
    if k == "bool":
        return f"tolua_pushboolean(L, ({expr}) ? 1 : 0);"
    if k in INTEGERS:
        # The declared kind decides the sign and width Lua sees, whatever type the field has.
        return f"tolua_pushnumber(L, static_cast<lua_Number>(static_cast<{k}>({expr})));"
    if k == "const char*":
        return f"tolua_pushstring(L, {expr});"
    if k == "CString":
        # The result's name is one no parameter may take (they are plain identifiers).
        return f"{{ const CString result_ = {expr}; tolua_pushstring(L, static_cast<const char*>(result_)); }}"
    return f'tolua_pushusertype(L, const_cast<void*>(static_cast<const void*>({expr})), "{k[:-1]}");'


def generate(lines):
    package, includes, types, regs, chunk, code = None, [], [], [], [], []
    cls = None
    seen = {}
    classes = set()
    for number, raw in enumerate(lines, 1):
        line = raw.split("#", 1)[0].rstrip() if not raw.lstrip().startswith("chunk") else raw.rstrip("\n")
        if not line.strip():
            continue
        where = f"line {number}"
        indented = line[0].isspace()
        word, _, rest = line.strip().partition(" ")
        rest = rest.strip()
        if not indented and cls is not None:
            regs.append(("end",))
            cls = None
        if word == "package":
            package = rest
        elif word == "include":
            includes.append(rest)
        elif word == "type":
            types.append(rest)
        elif word == "chunk":
            chunk.append(rest)
        elif word == "constant":
            name, value = rest.split()
            regs.append(("constant", name, value))
        elif word == "class":
            m = re.fullmatch(r"(\w+)(?:\s*:\s*(\w+))?", rest)
            if m and m.group(1) in classes:
                raise Fail(f"{where}: class '{m.group(1)}' is registered twice")
            if not m or m.group(1) not in types or (m.group(2) and m.group(2) not in types):
                raise Fail(f"{where}: class '{rest}' needs declared types")
            cls = m.group(1)
            regs.append(("class", cls, m.group(2) or ""))
            classes.add(cls)
        elif word in ("function", "static"):
            if cls is None:
                raise Fail(f"{where}: {word} outside a class")
            m = re.fullmatch(r"(.+?)\s*\b(\w+)\s*\((.*?)\)\s*(?:=\s*(.+))?", rest)
            if not m:
                raise Fail(f"{where}: cannot read '{rest}'")
            result = kind(m.group(1), types, where)
            name, ps, expr = m.group(2), params(m.group(3), types, where), m.group(4)
            if word == "static" and expr is None:
                raise Fail(f"{where}: a static function needs its expression")
            key = f"{cls}_{name}"
            seen[key] = seen.get(key, 0) + 1
            wrapper = f"W_{key}{seen[key]}"
            previous = f"W_{key}{seen[key] - 1}" if seen[key] > 1 else None
            first = (f'tolua_isusertable(L, 1, "{cls}", 0, &err)' if word == "static"
                     else f'tolua_isusertype(L, 1, "{cls}", 0, &err)')
            checks = [first] + [check(k, i + 2, d) for i, (k, _, d) in enumerate(ps)]
            checks.append(f"tolua_isnoobj(L, {len(ps) + 2}, &err)")
            body = [f"static int {wrapper}(lua_State* L) {{", "    tolua_Error err{};",
                    "    if (!" + " ||\n        !".join(checks) + ") {"]
            if previous:
                body.append(f"        return {previous}(L);")
            else:
                body += [f"        tolua_error(L, \"#ferror in function '{name}'.\", &err);", "        return 0;"]
            body.append("    }")
            if word == "function":
                body.append(f"    {cls}* self = static_cast<{cls}*>(tolua_tousertype(L, 1, nullptr));")
            for i, (k, pname, d) in enumerate(ps):
                ctype = "int" if k == "value" else ("bool" if k == "bool" else k)
                body.append(f"    {ctype} const {pname} = {convert(k, i + 2, d)};")
            if word == "function":
                body.append(f"    if (self == nullptr) tolua_error(L, \"invalid 'self' in function '{name}'\", nullptr);")
            call = expr if expr else f"self->{name}({', '.join(p[1] for p in ps)})"
            if result == "void":
                body += [f"    {call};", "    return 0;", "}"]
            else:
                body += ["    " + push(result, call), "    return 1;", "}"]
            code.append("\n".join(body))
            regs.append(("function", name, wrapper))
        elif word in ("readonly", "variable"):
            if cls is None:
                raise Fail(f"{where}: {word} outside a class")
            m = re.fullmatch(r"(.+?)\s*\b(\w+)\s*(?:=\s*(.+))?", rest)
            k, name, expr = kind(m.group(1), types, where), m.group(2), m.group(3)
            reader = f"R_{cls}_{name}"
            if word == "readonly":
                code.append(f"static int {reader}(lua_State* L) {{\n    {push(k, expr)}\n    return 1;\n}}")
                regs.append(("variable", name, reader, "nullptr"))
                continue
            invalid = f"invalid 'self' in accessing variable '{name}'"
            code.append(f"static int {reader}(lua_State* L) {{\n"
                        f"    {cls}* self = static_cast<{cls}*>(tolua_tousertype(L, 1, nullptr));\n"
                        f"    if (self == nullptr) tolua_error(L, \"{invalid}\", nullptr);\n"
                        f"    {push(k, 'self->' + name + ' != 0' if k == 'bool' else 'self->' + name)}\n"
                        f"    return 1;\n}}")
            writer = f"S_{cls}_{name}"
            test = "tolua_isboolean(L, 2, 0, &err)" if k == "bool" else "tolua_isnumber(L, 2, 0, &err)"
            value = ("tolua_toboolean(L, 2, 0) != 0 ? 1 : 0" if k == "bool"
                     else "BindNarrow(tolua_tonumber(L, 2, 0))")
            code.append(f"static int {writer}(lua_State* L) {{\n"
                        f"    {cls}* self = static_cast<{cls}*>(tolua_tousertype(L, 1, nullptr));\n"
                        f"    if (self == nullptr) tolua_error(L, \"{invalid}\", nullptr);\n"
                        f"    tolua_Error err{{}};\n"
                        f"    if (!{test}) tolua_error(L, \"#vinvalid type in variable assignment.\", &err);\n"
                        f"    self->{name} = static_cast<decltype(self->{name})>({value});\n"
                        f"    return 0;\n}}")
            regs.append(("variable", name, reader, writer))
        elif word == "global":
            words = rest.split()
            if len(words) != 3 or words[2] != "guarded":
                raise Fail(f"{where}: a global is 'TYPE* NAME guarded'")
            k, name = kind(words[0], types, where), words[1]
            t = k[:-1]
            code.append(f"static int R_{name}(lua_State* L) {{\n    {push(k, name)}\n    return 1;\n}}")
            # The one object the program runs on stays the one it runs on: Lua may write back
            # the value it reads, nothing else.
            code.append(f"static int S_{name}(lua_State* L) {{\n"
                        f"    tolua_Error err{{2, 0, \"{t}\"}};\n"
                        f"    if (lua_isnil(L, 2) || !tolua_isusertype(L, 2, \"{t}\", 0, &err))\n"
                        f"        tolua_error(L, \"#vinvalid type in variable assignment.\", &err);\n"
                        f"    if (tolua_tousertype(L, 2, nullptr) != static_cast<void*>({name}))\n"
                        f"        tolua_error(L, \"{name} names the running application object only\", nullptr);\n"
                        f"    return 0;\n}}")
            regs.append(("variable", name, f"R_{name}", f"S_{name}"))
        else:
            raise Fail(f"{where}: unknown declaration '{word}'")
    if cls is not None:
        regs.append(("end",))
    if package is None:
        raise Fail("no package line")

    out = ["// Written by tools/mkbindings from the declaration file; edit that file instead.",
           "#include <cmath>", "#include <cstdint>", "#include <limits>", "#include <span>", "",
           "#include <lua.hpp>", "#include <tolua.h>", "", '#include "ui/bindingtable.h"']
    out += [f'#include "{h}"' for h in includes]
    out += ["", "namespace {", "",
            "// A Lua number as an integer: truncated toward zero through 64 bits (NaN gives 0,",
            "// numbers beyond the 64-bit range its ends), then narrowed by the caller's cast.",
            "int64_t BindNarrow(lua_Number n) {",
            "    if (std::isnan(n)) return 0;",
            "    if (n >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();",
            "    if (n <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();",
            "    return static_cast<int64_t>(n);", "}", ""]
    out += ["\n\n".join(code), ""]
    text = "\\n".join(c.replace("\\", "\\\\").replace('"', '\\"') for c in chunk)
    out += [f'const char EMBEDDED_CHUNK[] = "{text}";', ""]
    # One table of what is registered, in order: the open function walks it, and it is what
    # the package lists to its tests.
    table, owner = [], ""
    for r in regs:
        if r[0] == "constant":
            table.append(f'    {{BoundRegistration::CONSTANT, "{owner}", "{r[1]}", "", nullptr, nullptr, {r[2]}}},')
        elif r[0] == "class":
            owner = r[1]
            table.append(f'    {{BoundRegistration::CLASS, "", "{r[1]}", "{r[2]}", nullptr, nullptr, 0}},')
        elif r[0] == "end":
            table.append(f'    {{BoundRegistration::END, "{owner}", "", "", nullptr, nullptr, 0}},')
            owner = ""
        elif r[0] == "function":
            table.append(f'    {{BoundRegistration::FUNCTION, "{owner}", "{r[1]}", "", {r[2]}, nullptr, 0}},')
        elif r[0] == "variable":
            table.append(f'    {{BoundRegistration::VARIABLE, "{owner}", "{r[1]}", "", {r[2]}, {r[3]}, 0}},')
    out += ["const BoundRegistration REGISTRATIONS[] = {"] + table + ["};", "",
            f"int luaopen_{package}(lua_State* L) {{",
            "    tolua_open(L);"]
    out += [f'    tolua_usertype(L, "{t}");' for t in types]
    out += ["    tolua_module(L, nullptr, 1);", "    tolua_beginmodule(L, nullptr);",
            "    for (const BoundRegistration& r : REGISTRATIONS) {",
            "        switch (r.kind) {",
            "        case BoundRegistration::CLASS:",
            "            tolua_cclass(L, r.name, r.name, r.base, nullptr);",
            "            tolua_beginmodule(L, r.name);",
            "            break;",
            "        case BoundRegistration::END: tolua_endmodule(L); break;",
            "        case BoundRegistration::FUNCTION: tolua_function(L, r.name, r.function); break;",
            "        case BoundRegistration::VARIABLE: tolua_variable(L, r.name, r.function, r.writer); break;",
            "        case BoundRegistration::CONSTANT: tolua_constant(L, r.name, r.value); break;",
            "        }",
            "    }"]
    out += ['    int status = luaL_loadbufferx(L, EMBEDDED_CHUNK, sizeof EMBEDDED_CHUNK - 1,',
            '                                  "tolua: embedded Lua code", "t");',
            "    if (status == LUA_OK) status = lua_pcall(L, 0, 0, 0);",
            "    if (status != LUA_OK) lua_pop(L, 1); // the chunk's error: the package stays",
            "    tolua_endmodule(L);", "    return 1;", "}", "", "} // namespace", "",
            f"std::span<const BoundRegistration> tolua_{package}_registrations() {{ return REGISTRATIONS; }}", "",
            f"int tolua_{package}_open(lua_State* L) {{",
            f"    lua_pushcfunction(L, luaopen_{package});",
            f'    lua_pushstring(L, "{package}");',
            "    lua_call(L, 1, 0);", "    return 1;", "}", ""]
    return "\n".join(out)


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("usage: mkbindings.py DECLARATIONS OUTPUT\n")
        return 2
    try:
        with open(sys.argv[1], encoding="utf-8") as f:
            text = generate(f.readlines())
    except (Fail, AttributeError, ValueError) as fault:
        sys.stderr.write(f"{sys.argv[1]}: {fault}\n")
        return 1
    with open(sys.argv[2] + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    import os
    os.replace(sys.argv[2] + ".tmp", sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
