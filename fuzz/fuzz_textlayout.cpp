// Lays arbitrary UTF-8 text with colour commands out over the DejaVu Sans font (from the
// system's fonts-dejavu-core package) with `fontcolors` set in the Lua state: the breaker,
// the fitting, the single-line breaker and the edit-field questions. The first four bytes
// choose the width, the point size, the line limit and the flags; the rest is the text. The
// fitting is compared with laying out every size the plain way: any difference is a fault.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PlainFontFit.h"
#include "app/QuorinLua.h"
#include "video/fontcache.h"
#include "video/fontlayout.h"

namespace {

Font* TestFont() {
    static std::vector<unsigned char> bytes;
    static Font* font = [] {
        std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (bytes.empty() || (g_lua == nullptr && bootstrapLua() != LUA_OK)) std::abort();
        if (luaL_dostring(g_lua, "fontcolors = { ['1'] = '0xFF0000FF', ['2'] = '0xFF00FF00', ['-'] = '0' }") != LUA_OK)
            std::abort();
        return fontLoad("DEJAVU", bytes.data(), bytes.size());
    }();
    if (font == nullptr) std::abort();
    return font;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    Font* font = TestFont();
    const int width = data[0] * 4;
    const int points = data[1] % 90;
    const int lineLimit = data[2] % 8;
    const int flags = data[3];
    const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);

    int records = 0, top = 0;
    const int lines = wordwrap(g_letters, records, text.c_str(), width, font, points, lineLimit, top, flags & 1);
    if (records < 0 || records > FONT_MAX_LETTERS || lines < 0 || (lineLimit > 0 && lines > lineLimit)) std::abort();

    SDL_Rect rect = {0, 0, width, (flags & 2) ? 0xFFFFFF : data[2] * 2};
    SDL_Rect clip = {flags & 0x70, 0, width, 480};
    int hAlign = flags & 0x0F, vAlign = ((flags >> 4) & 0x0F) | (lineLimit << 16), chosen = points, fitted = 0;
    fontWrap(text.c_str(), rect, clip, hAlign, vAlign, font, chosen, g_letters, fitted, records, top, flags & 1,
             flags & 0x80);
    if (chosen < 0 || chosen > FONT_MAX_SIZE) std::abort();
    const SDL_Rect fitRect = {0, 0, width, (flags & 2) ? 0xFFFFFF : data[2] * 2},
                   fitClip = {flags & 0x70, 0, width, 480};
    const int fitH = flags & 0x0F, fitV = ((flags >> 4) & 0x0F) | (lineLimit << 16);
    if (!(plainfit::PlainWrap(text.c_str(), fitRect, fitClip, fitH, fitV, font, points, flags & 1, flags & 0x80) ==
          plainfit::FontWrap(text.c_str(), fitRect, fitClip, fitH, fitV, font, points, flags & 1, flags & 0x80)))
        std::abort();

    int start = 0, length = 0;
    const int next = fontWordWrap(font, text.c_str(), width, points, start, length);
    if (next < 0 || length < 0 || static_cast<size_t>(next) > text.size()) std::abort();

    const SDL_Rect box = {0, 0, width, 480};
    SDL_Rect clickClip = box;
    const int position = fontGetCursorPos(text.c_str(), box, clickClip, 0, 0, font, points, data[2], data[3], false);
    const int above = fontGetCursorPosAbove(text.c_str(), box, box, 0, lineLimit << 16, font, points, position);
    const int below = fontGetCursorPosBelow(text.c_str(), box, box, 0, lineLimit << 16, font, points, above);
    if (position < 0 || above < 0 || below < 0) std::abort();
    return 0;
}
