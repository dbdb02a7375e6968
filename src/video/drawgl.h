// The OpenGL renderer behind the drawing interface (draw.h): every Draw* function there has
// its worker here with the suffix _GL, with the same contract. The renderer records
// vertices into one client-side buffer and draw commands into one list, each command
// carrying a 32-bit draw state word, and at a flush walks the list once, changing OpenGL
// state only where the word differs from the previous command's, with one glDrawArrays per
// command. It also owns the 512 texture slots, the two 1024 x 1024 work surfaces and the
// nine shader programs.
//
// Main thread only. Everything above OpenGL 1.1 is loaded through SDL_GL_GetProcAddress at
// start-up; nothing newer is assumed to link.
#pragma once

#include "video/draw.h"

#include <cstdint>

// ---------------------------------------------------------------------------------------
// Draw state word

enum : uint32_t {
    DRAWSTATE_PROGRAM_MASK = 0xFu, // bits 0-3: program index 0-8
    DRAWSTATE_MODE_SHIFT = 4,      // bits 4-5: DrawMode
    DRAWSTATE_MODE_MASK = 0x3u << 4,
    DRAWSTATE_PROJECTION_SHIFT = 6, // bits 6-7: projection slot
    DRAWSTATE_PROJECTION_MASK = 0x3u << 6,
    DRAWSTATE_BLEND = 1u << 8,      // bit 8: blending on
    DRAWSTATE_BLEND_SRC_SHIFT = 9,  // bits 9-12: source DrawBlend
    DRAWSTATE_BLEND_DST_SHIFT = 13, // bits 13-16: destination DrawBlend
    DRAWSTATE_BLEND_MASK = 0xFFu << 9,
    DRAWSTATE_TONE_SHIFT = 17, // bits 17-19: tone vector index
    DRAWSTATE_TONE_MASK = 0x7u << 17,
    DRAWSTATE_SCISSOR = 1u << 20, // bit 20: scissor test on
    DRAWSTATE_TEXTURE_SHIFT = 21, // bits 21-29: texture slot
    DRAWSTATE_TEXTURE_MASK = 0x1FFu << 21,
};

// Capacities of one flush.
constexpr int DRAW_MAX_VERTICES = 2097120;
constexpr int DRAW_MAX_COMMANDS = 8192;
constexpr int DRAW_MAX_STATE_DEPTH = 4;
constexpr int DRAW_MAX_TEXTURES = 512;
constexpr int DRAW_NUM_PROGRAMS = 9;
constexpr int DRAW_SURFACE_SIZE = 1024;

// One vertex as OpenGL reads it (interleaved, stride 20).
struct CDrawVertex_GL {
    int16_t x, y;
    int16_t z;    // depth; always 0
    int16_t u, v; // texels
    uint16_t unused;
    uint32_t color;     // 0xAABBGGRR: bytes R, G, B, A
    int16_t refU, refV; // the batch's reference point
};
static_assert(sizeof(CDrawVertex_GL) == 20, "OpenGL reads vertices with a stride of 20 bytes");

// One recorded draw command; a count of -1 marks a clear.
struct CDrawCommand_GL {
    uint32_t state;
    int32_t first;
    int32_t count;
};

// ---------------------------------------------------------------------------------------
// The workers of draw.h

bool DrawInit_GL(void* unused);
void DrawResetDevice_GL(int width, int height, bool fullScreen);
bool DrawSupportsTones_GL();
void DrawSetScreenMetrics_GL(int screenWidth, int screenHeight, int viewportWidth, int viewportHeight);

void DrawPushState_GL();
void DrawPopState_GL();
void DrawBlendFunc_GL(DrawBlend source, DrawBlend destination);
void DrawEnable_GL(DrawFeature feature);
void DrawDisable_GL(DrawFeature feature);
void DrawBindTexture_GL(int slot);
void DrawColorTone_GL(DrawTone tone);
void DrawOrtho_GL(float left, float right, float bottom, float top, int slot);
void DrawBeginScaled_GL(int srcX, int srcY, int srcWidth, int srcHeight, int dstX, int dstY, int dstWidth,
                        int dstHeight);
void DrawEndScaled_GL();
void DrawOrtho11Begin_GL();
void DrawOrtho11End_GL();
void DrawBlurAmount_GL(float amount);

void DrawBegin_GL(DrawMode mode);
uint32_t DrawColor_GL(uint32_t color);
void DrawAlpha_GL(uint32_t color);
void DrawTexCoord_GL(short u, short v);
void DrawVertex_GL(short x, short y);
void DrawEnd_GL();
void DrawBeginSort_GL();
void DrawEndSort_GL();
void DrawClear_GL();
void DrawFlip_GL();
// See DrawSkipUnchangedFrames (draw.h).
void DrawSkipUnchangedFrames_GL(bool skip);
// The frames DrawFlip presented, and those it skipped as unchanged, since the program started.
int DrawGetPresentedFrames_GL();
int DrawGetSkippedFrames_GL();
void DrawReadPixels_GL(int x, int y, int width, int height, void* buffer);
// See DrawCopyFrameToTexture (draw.h).
void DrawCopyFrameToTexture_GL(int x, int y, int width, int height);
void DrawViewport_GL(int x, int y, int width, int height);
void DrawScissor_GL(int x, int y, int width, int height);

int DrawGenTexture_GL(DrawFilter filter, bool luminance, DrawWrap wrap, bool second);
void TexImage_GL(int width, int height, const void* pixels, bool second);
void TexSubImage_GL(int x, int y, int width, int height, const void* pixels, bool second);
bool DrawCompressedTexImage2D_GL(int width, int height, int format, int size, const void* data);
void DrawDeleteTexture_GL(int slot);
uint32_t* DrawLockSurface_GL(int width, int height, DrawFilter filter);
int DrawSurfacePitch_GL();

void DrawTransformToScreen_GL(const SDL_Rect& in, SDL_Rect& out);
float DrawTransformToScreenW_GL(float width);
float DrawTransformToScreenH_GL(float height);
float DrawTransformFromScreenW_GL(float width);
float DrawTransformFromScreenH_GL(float height);
float XScreenToZoomed_GL(float x);
float YScreenToZoomed_GL(float y);

// ---------------------------------------------------------------------------------------
// Internal steps, visible for the renderer's own files and its tests

// Executes every recorded command (nothing when none is recorded) and empties the list.
void DrawFlush_GL();
// qsort order of commands: by state word, ascending.
int CompareByDrawCmd_GL(const void* a, const void* b);
// Builds program index from the glsl resources of those names (type 1029). True when both
// resources exist and the program compiled and linked; otherwise the program is 0 (no
// program: the fixed pipeline draws with it) and the reason is logged.
bool DrawCreateProgram_GL(int index, const char* vertexName, const char* fragmentName);
// Shows the fatal error box over the current window, writes the text to stderr and ends the
// process with status 1. Never returns.
[[noreturn]] void DrawFatal_GL(const char* text);

// When force is set, DXT uploads are decoded in software even where OpenGL takes S3TC
// (which Mesa does); it holds across DrawInit. Off at program start.
void DrawForceSoftwareDXT_GL(bool force);

// ---------------------------------------------------------------------------------------
// Read-only views for tests and benchmarks

// The commands recorded since the last flush; count receives their number.
const CDrawCommand_GL* DrawGetCommands_GL(int& count);
// The vertex buffer; entries below the first index of the open batch belong to the
// recorded commands.
const CDrawVertex_GL* DrawGetVertices_GL();
// The current draw state word.
uint32_t DrawGetState_GL();
// The state stack's depth, counting pushes beyond its 4 entries.
int DrawGetStateDepth_GL();
// The recorded size of a slot; false for an out-of-range slot.
bool DrawGetTextureSize_GL(int slot, int& width, int& height);
// The slot that shows work surface 0 or 1 (0 before DrawInit), and the origin of the
// rectangle reserved last on it.
int DrawGetSurfaceSlot_GL(int surface);
void DrawGetSurfaceOrigin_GL(int surface, int& x, int& y);
// The OpenGL name of a program (0 when it was not built).
unsigned int DrawGetProgram_GL(int index);
// glDrawArrays and clear commands issued, and flushes run, during the last finished frame
// (between the two most recent DrawFlip calls, the flip's own flush included).
int DrawGetLastFrameDrawCalls_GL();
int DrawGetLastFrameFlushes_GL();
// True when DXT uploads are decoded in software.
bool DrawDecodesDXTInSoftware_GL();
