// The words of Lua's text as the audits of a loaded menu text read them, without running it:
// for uiParse_audit.cpp and uiAuditResourceNames.cpp.
#pragma once

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>

// A name begins with a letter or an underscore and goes on with letters, digits and underscores.
inline bool uiLuaIsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
inline bool uiLuaIsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// One of Lua's reserved words.
inline bool uiLuaIsKeyword(std::string_view word) {
    static constexpr const char* KEYWORDS[] = {"and",      "break",  "do",   "else", "elseif", "end",  "false", "for",
                                               "function", "goto",   "if",   "in",   "local",  "nil",  "not",   "or",
                                               "repeat",   "return", "then", "true", "until",  "while"};
    return std::find_if(std::begin(KEYWORDS), std::end(KEYWORDS),
                        [word](const char* keyword) { return word == keyword; }) != std::end(KEYWORDS);
}
