// The drawing interface forwards every call to the OpenGL renderer; the only choice made
// here is the renderer itself, and there is one.
#include "video/draw.h"

#include "video/drawgl.h"

// Passes the drawing calls on to the functions of the same name with the suffix _GL, with
// arguments and results unchanged. The stored renderer value is only kept and reported; no
// forwarding call looks at it. A few calls are answered here with a constant or an empty body, so
// they behave the same before and after DrawInit.
RendererType g_drawBackend = RENDERER_OPENGL;

void DrawSetRenderer(RendererType renderer) {
    // Both outcomes are RENDERER_OPENGL, so even an integer such as 3 cast to the type stores 0.
    g_drawBackend = renderer == RENDERER_OPENGL ? renderer : RENDERER_OPENGL;
}
RendererType DrawGetRenderer() { return g_drawBackend; }
bool DrawInit(void* unused) { return DrawInit_GL(unused); }
void DrawResetDevice(int width, int height, bool fullScreen) { DrawResetDevice_GL(width, height, fullScreen); }
bool DrawCheckDeviceReadiness() { return true; }
void DrawCleanup() {}
bool DrawSupportsBGRA() { return true; }
// Unlike the constant answers around it, this one comes from the renderer.
bool DrawSupportsTones() { return DrawSupportsTones_GL(); }
int DrawGetNumTiles() { return 128; }
void DrawSetScreenMetrics(int screenWidth, int screenHeight, int viewportWidth, int viewportHeight) {
    DrawSetScreenMetrics_GL(screenWidth, screenHeight, viewportWidth, viewportHeight);
}

void DrawPushState() { DrawPushState_GL(); }
void DrawPopState() { DrawPopState_GL(); }
void DrawBlendFunc(DrawBlend source, DrawBlend destination) { DrawBlendFunc_GL(source, destination); }
void DrawEnable(DrawFeature feature) { DrawEnable_GL(feature); }
void DrawDisable(DrawFeature feature) { DrawDisable_GL(feature); }
void DrawBindTexture(int slot) { DrawBindTexture_GL(slot); }
void DrawColorTone(DrawTone tone) { DrawColorTone_GL(tone); }
// Bottom comes before top, as in glOrtho. All four bounds are floats, so exchanging two of them
// compiles and mirrors the picture.
void DrawOrtho(float left, float right, float bottom, float top, int slot) {
    DrawOrtho_GL(left, right, bottom, top, slot);
}
void DrawBeginScaled(int srcX, int srcY, int srcWidth, int srcHeight, int dstX, int dstY, int dstWidth, int dstHeight) {
    DrawBeginScaled_GL(srcX, srcY, srcWidth, srcHeight, dstX, dstY, dstWidth, dstHeight);
}
void DrawEndScaled() { DrawEndScaled_GL(); }
void DrawOrtho11Begin() { DrawOrtho11Begin_GL(); }
void DrawOrtho11End() { DrawOrtho11End_GL(); }
void DrawBlurAmount(float amount) { DrawBlurAmount_GL(amount); }
void DrawPointSize(float /*size*/) {}

void DrawBegin(DrawMode mode) { DrawBegin_GL(mode); }
// Handing back the previous colour lets a caller set its own, draw, and then restore the old one
// with a second call.
uint32_t DrawColor(uint32_t color) { return DrawColor_GL(color); }
void DrawAlpha(uint32_t color) { DrawAlpha_GL(color); }
void DrawTexCoord(short u, short v) { DrawTexCoord_GL(u, v); }
void DrawVertex(short x, short y) { DrawVertex_GL(x, y); }
void DrawEnd() { DrawEnd_GL(); }
void DrawBeginSort() { DrawBeginSort_GL(); }
void DrawEndSort() { DrawEndSort_GL(); }
void DrawClear() { DrawClear_GL(); }
void DrawFlip() { DrawFlip_GL(); }
void DrawSkipUnchangedFrames(bool skip) { DrawSkipUnchangedFrames_GL(skip); }
// No buffer size is passed, so the caller must provide the full amount: 640 by 480 pixels need
// 1,228,800 bytes.
void DrawReadPixels(int x, int y, int width, int height, void* buffer) {
    DrawReadPixels_GL(x, y, width, height, buffer);
}
void DrawCopyFrameToTexture(int x, int y, int width, int height) { DrawCopyFrameToTexture_GL(x, y, width, height); }
void DrawViewport(int x, int y, int width, int height) { DrawViewport_GL(x, y, width, height); }
void DrawScissor(int x, int y, int width, int height) { DrawScissor_GL(x, y, width, height); }

int DrawGenTexture(DrawFilter filter, bool luminance, DrawWrap wrap, bool second) {
    return DrawGenTexture_GL(filter, luminance, wrap, second);
}
void TexImage(int width, int height, const void* pixels, bool second) { TexImage_GL(width, height, pixels, second); }
void TexSubImage(int x, int y, int width, int height, const void* pixels, bool second) {
    TexSubImage_GL(x, y, width, height, pixels, second);
}
// The size is in bytes of compressed blocks, not pixels. A 64 by 64 image has 256 blocks, which is
// 2048 bytes in DXT1 and 4096 in DXT3 or DXT5.
bool DrawCompressedTexImage2D(int width, int height, int format, int size, const void* data) {
    return DrawCompressedTexImage2D_GL(width, height, format, size, data);
}
void DrawDeleteTexture(int slot) { DrawDeleteTexture_GL(slot); }
uint32_t* DrawLockSurface(int width, int height, DrawFilter filter) {
    return DrawLockSurface_GL(width, height, filter);
}
// This counts bytes, while DrawLockSurface returns a pointer to 32-bit pixels. With a pitch of
// 4096, stepping down one row means adding 1024 to that pointer.
int DrawSurfacePitch() { return DrawSurfacePitch_GL(); }

// Whole numbers are truncated here, unlike in the float versions below. From a screen 800 wide to
// a viewport 1024 wide, x = 101 becomes 129, not 129.28.
void DrawTransformToScreen(const SDL_Rect& in, SDL_Rect& out) { DrawTransformToScreen_GL(in, out); }
float DrawTransformToScreenW(float width) { return DrawTransformToScreenW_GL(width); }
float DrawTransformToScreenH(float height) { return DrawTransformToScreenH_GL(height); }
float DrawTransformFromScreenW(float width) { return DrawTransformFromScreenW_GL(width); }
float DrawTransformFromScreenH(float height) { return DrawTransformFromScreenH_GL(height); }
float XScreenToZoomed(float x) { return XScreenToZoomed_GL(x); }
float YScreenToZoomed(float y) { return YScreenToZoomed_GL(y); }
