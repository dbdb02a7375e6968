// Loads arbitrary bytes as a TrueType font and, when it loads, measures a few characters at
// three sizes, kerns neighbours, makes them drawable (rasterised and packed; without a
// graphics context no sheet texture is made) and destroys the font.
#include "video/fontcache.h"

#include <SDL.h>

#include <vector>

namespace {
void Quiet(void*, int, SDL_LogPriority, const char*) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SDL_LogSetOutputFunction(Quiet, nullptr);
    std::vector<unsigned char> bytes(data, data + size); // the font keeps pointing at them
    Font* font = fontLoad("FUZZ", bytes.data(), bytes.size());
    if (font == nullptr) return 0;
    const int codepoints[] = {'A', 'g', ' ', '\t', 0xE9, 0x416, 0x4E2D, 0x1F600, 0xFFFF};
    for (int size : {1, 12, 79}) {
        GlyphEntry* map = fontGetTempGlyphMap(font, size);
        int previous = -1;
        for (int codepoint : codepoints) {
            fontAddTempGlyph(font, codepoint, size, map);
            const int glyph = fontGetGlyphIndex(font, codepoint);
            if (previous >= 0) fontGetKernAdvance(font, previous, glyph);
            previous = glyph;
        }
        fontReleaseTempGlyphMap(font, size, map);
        for (int codepoint : codepoints)
            fontAddGlyph(font, codepoint, size);
    }
    getTextHeight(font, 79, 2);
    fontCleanup(font);
    fontInit(font);
    fontDestroy(font);
    return 0;
}
