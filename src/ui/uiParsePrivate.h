// What the menu language's parser (uiParse.cpp) shares with the audits of a loaded text
// (uiParse_audit.cpp); for those two files only.
#pragma once

#include <string>

// Calls the global Lua function with one string argument; the result as text, "" when the call
// fails or gives neither a string nor a number.
std::string uiParseCallTextFunction(const char* function, const char* argument);
// True when the load running (or the last one) already logged the text key as having no text.
bool uiParseKeyReportedThisLoad(const std::string& key);
