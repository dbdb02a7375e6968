// The TrueType font of the text tests: DejaVu Sans from the system's fonts-dejavu-core
// package, read once, loaded into the font cache per test, with the colour commands'
// `fontcolors` table set in the shared Lua state.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/QuorinLua.h"
#include "video/draw.h"
#include "video/fontcache.h"
#include "video/fontlayout.h"

namespace texttest {

inline const char* const DEJAVU_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The font file's bytes; empty when it cannot be read.
inline const std::vector<unsigned char>& DejaVuBytes() {
    static const std::vector<unsigned char> bytes = [] {
        std::ifstream file(DEJAVU_PATH, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// Runs Lua source in g_lua (made when missing); false with the message on failure.
inline ::testing::AssertionResult RunLua(const std::string& source) {
    if (g_lua == nullptr && bootstrapLua() != LUA_OK) return ::testing::AssertionFailure() << "no Lua state";
    if (luaL_dostring(g_lua, source.c_str()) != LUA_OK) {
        const char* message = lua_tostring(g_lua, -1);
        ::testing::AssertionResult failure = ::testing::AssertionFailure() << (message ? message : "Lua error");
        lua_pop(g_lua, 1);
        return failure;
    }
    return ::testing::AssertionSuccess();
}

// Colour letters of the tests: "1" red, "2" green, "8" half-transparent blue.
inline const char* const TEST_FONT_COLORS =
    "fontcolors = { ['1'] = '0xFF0000FF', ['2'] = '0xFF00FF00', ['8'] = '0x80FF0000' }";

// Loads the font once per test and frees it afterwards.
class CTextFont {
  public:
    ::testing::AssertionResult Load() {
        const std::vector<unsigned char>& bytes = DejaVuBytes();
        if (bytes.empty()) return ::testing::AssertionFailure() << "cannot read " << DEJAVU_PATH;
        m_font = fontLoad("DEJAVU", bytes.data(), bytes.size());
        if (m_font == nullptr) return ::testing::AssertionFailure() << "fontLoad refused " << DEJAVU_PATH;
        return ::testing::AssertionSuccess();
    }
    ~CTextFont() { fontDestroy(m_font); }
    Font* Get() const { return m_font; }

  private:
    Font* m_font = nullptr;
};

} // namespace texttest
