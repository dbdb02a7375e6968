// The drawing adapters of the font module and the menu system's drawing code. They live in
// the rendering library rather than beside the application object: the font cache calls them,
// and keeping them here lets the font cache (and its fuzz target) link without the
// application library, which would pull in Lua, audio and the screens.
#include "core/QuDataTypes.h"
#include "core/QuResTile.h"
#include "video/QuVideo.h"
#include "video/draw.h"
#include "video/fontcache.h"

#include <GL/gl.h>

#include <vector>

CRect MakeRect(const SDL_Rect& rect) { return CRect(rect.x, rect.y, rect.x + rect.w, rect.y + rect.h); }

uint32_t color(uint32_t colour) { return DrawColor(colour); }

void bindtexture(int slot) {
    if (slot == 0)
        DrawDisable(GL_TEXTURE_2D);
    else
        DrawBindTexture(slot);
}

void quad(int x, int y, int tx, int ty, int width, int height, float, float, int textureWidth, int textureHeight,
          const SDL_Rect* clip) {
    const CRect bounds = clip != nullptr ? MakeRect(*clip) : CRect(x, y, x + width, y + height);
    CVidMode::DrawQuad(x, y, CSize(width, height), bounds, CPoint(tx, ty), CSize(textureWidth, textureHeight), 0);
}

void stamp(const SDL_Rect& rect, const SDL_Rect& clip) { CVidMode::DrawQuad(MakeRect(rect), MakeRect(clip)); }

int emptytexture(int width, int height, bool singleChannel) {
    const int slot = DrawGenTexture(GL_NEAREST, singleChannel, WRAP_CLAMP, false);
    if (slot == 0) return 0;
    DrawBindTexture(slot);
    TexImage(width, height, nullptr, false);
    return slot;
}

void texsubimage(int x, int y, int width, int height, const void* pixels, bool second) {
    TexSubImage(x, y, width, height, pixels, second);
}

void untexture(int slot) { DrawDeleteTexture(slot); }

int texture(const char* name, int& width, int& height) {
    width = 0;
    height = 0;
    CResHelper<CResBitmap, 1> bitmap;
    bitmap.SetResRef(CResRef(name));
    CResBitmap* res = bitmap.GetRes();
    if (res == nullptr || res->Demand() == nullptr) return 0;
    int w = 0, h = 0;
    res->GetImageDimensions(w, h);
    if (w <= 0 || h <= 0) {
        dimmDump(res);
        return 0;
    }
    // The stored rows are bottom-up and of several depths; the texture takes top-down
    // 32-bit pixels (0xAABBGGRR), so the bytes are never handed over as they are.
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    const bool direct = res->GetBitDepth() == 32;
    const unsigned char* data = res->GetImageData();
    const size_t rowBytes = static_cast<size_t>(res->GetRowLength()) * 4;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t value = 0;
            if (direct) {
                const unsigned char* p = data + static_cast<size_t>(h - 1 - y) * rowBytes + static_cast<size_t>(x) * 4;
                value = p[2] | (p[1] << 8) | (p[0] << 16) | (static_cast<uint32_t>(p[3]) << 24);
            } else {
                tagRGBQUAD c{};
                if (res->GetPixelColor(x, y, c)) value = c.rgbRed | (c.rgbGreen << 8) | (c.rgbBlue << 16) | 0xFF000000u;
            }
            pixels[static_cast<size_t>(y) * w + x] = value;
        }
    }
    const int slot = DrawGenTexture(GL_NEAREST, false, WRAP_CLAMP, false);
    if (slot != 0) {
        DrawBindTexture(slot);
        TexImage(w, h, pixels.data(), false);
        width = w;
        height = h;
    }
    dimmDump(res);
    return slot;
}

void setfontdrawstate() {
    DrawEnable(GL_BLEND);
    DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    DrawColorTone(TONE_FONT);
}

void drawpushstate() { DrawPushState(); }

void drawpopstate() { DrawPopState(); }

bool drawcheckdevicereadiness() { return DrawCheckDeviceReadiness(); }
