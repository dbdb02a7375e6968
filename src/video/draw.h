// The drawing interface: the one flat family of functions through which every image, font,
// polygon and shape is drawn. It works in the manner of early immediate-mode OpenGL: set a
// current state (texture slot, blend factors, colour tone, projection, scissor, colour,
// texture coordinate), open a batch with DrawBegin, emit vertices with DrawVertex and close
// it with DrawEnd. Nothing reaches the GPU at once: batches are recorded as draw commands
// and executed when the renderer flushes (DrawFlip, DrawReadPixels, a full work surface,
// or a full vertex buffer or command list). Every function forwards to the OpenGL
// renderer's function of the same name with the suffix _GL (drawgl.h).
//
// Colours are 0xAABBGGRR (bytes R, G, B, A in memory). Vertex positions are 16-bit values
// in the units of the selected projection (normally virtual screen pixels); texture
// coordinates are 16-bit texel positions in the bound texture.
//
// Main thread only; the interface holds global state and takes no locks. Recording calls
// may be made before DrawInit (they only touch memory); nothing is drawn until DrawInit
// has succeeded on a current OpenGL context.
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>

// Primitive kind: 2 bits of the draw state word.
enum DrawMode {
    DRAW_POINTS = 0,
    DRAW_LINES = 1,
    DRAW_TRIANGLES = 2,
    DRAW_TRIANGLE_STRIP = 3,
};

// Blend factors: 4 bits each for source and destination.
enum DrawBlend {
    BLEND_ZERO = 0,
    BLEND_ONE = 1,
    BLEND_DST_COLOR = 2,
    BLEND_SRC_COLOR = 3,
    BLEND_ONE_MINUS_DST_COLOR = 4,
    BLEND_ONE_MINUS_SRC_COLOR = 5,
    BLEND_SRC_ALPHA = 6,
    BLEND_ONE_MINUS_SRC_ALPHA = 7,
    BLEND_DST_ALPHA = 8,
    BLEND_ONE_MINUS_DST_ALPHA = 9,
};

// Colour tones: each selects the shader program of the following primitives.
enum DrawTone {
    TONE_NONE = 0,
    TONE_GREYSCALE = 1,
    TONE_SEPIA = 2,
    TONE_YUV = 3,
    TONE_YUV_GREYSCALE = 4,
    TONE_SPRITE = 5,
    TONE_FONT = 6,
    TONE_SELECT = 7,
    TONE_SEAM = 8,
};

enum DrawWrap {
    WRAP_CLAMP = 0,
    WRAP_REPEAT = 1,
};

enum RendererType : int {
    RENDERER_OPENGL = 0,
};

// The OpenGL capability numbers themselves: GL_BLEND, GL_SCISSOR_TEST and GL_TEXTURE_2D.
// Other values are ignored. A plain integer so that callers pass the GL constants as they are.
using DrawFeature = unsigned int;
// The OpenGL filter numbers GL_NEAREST and GL_LINEAR.
using DrawFilter = unsigned int;

// The texture formats of DrawCompressedTexImage2D.
enum {
    DRAW_FORMAT_DXT1 = 7,
    DRAW_FORMAT_DXT3 = 9,
    DRAW_FORMAT_DXT5 = 11,
};

// The selected renderer; always RENDERER_OPENGL.
extern RendererType g_drawBackend;

// ---------------------------------------------------------------------------------------
// Renderer and device

// Stores the renderer; any value but RENDERER_OPENGL stores RENDERER_OPENGL instead.
void DrawSetRenderer(RendererType renderer);
RendererType DrawGetRenderer();
// Starts the renderer on the OpenGL context current on this thread (the window and its
// context are the caller's). The pointer is ignored. Returns false, with a message in
// SDL_GetError() that is also logged, when no context is current or it answers no version;
// nothing else is touched then. With shaders on, a program that cannot be built ends the
// process with status 1 after an error box "Could not compile OpenGL shaders.\n".
bool DrawInit(void* unused);
// Keeps the window height as the screen height the shaders receive; width and flag unused.
void DrawResetDevice(int width, int height, bool fullScreen);
// Always true.
bool DrawCheckDeviceReadiness();
// Releases nothing: textures, programs and work surfaces live for the whole run.
void DrawCleanup();
// Always true.
bool DrawSupportsBGRA();
// True when the renderer draws with shader programs (and so honours colour tones).
bool DrawSupportsTones();
// The number of tile textures the renderer offers: 128.
int DrawGetNumTiles();
// The virtual screen size (the video mode's SCREENWIDTH x SCREENHEIGHT) and the viewport
// size in drawable pixels, which the size transforms and DrawOrtho11Begin scale between.
// The video mode sets them at start-up and at every resize; until then both are 640 x 480.
// A call with a size that is not positive is ignored.
void DrawSetScreenMetrics(int screenWidth, int screenHeight, int viewportWidth, int viewportHeight);

// ---------------------------------------------------------------------------------------
// State (recorded into the current draw state word; nothing reaches OpenGL before a flush)

// Push or pop the whole state word on a stack of 4 entries. A push beyond 4 stores nothing
// (logged once), and the pop that pairs with it leaves the state as it is, so the pushes
// that were stored still pair with their pops. A pop of an empty stack does nothing.
void DrawPushState();
void DrawPopState();
void DrawBlendFunc(DrawBlend source, DrawBlend destination);
// GL_BLEND and GL_SCISSOR_TEST set or clear their bit. DrawEnable(GL_TEXTURE_2D) does
// nothing; DrawDisable(GL_TEXTURE_2D) selects flat colour: it binds work surface 0 and points
// the texture coordinate at the white texel kept in that texture's bottom-right corner.
void DrawEnable(DrawFeature feature);
void DrawDisable(DrawFeature feature);
// Selects a texture slot (low 9 bits kept); slot 0 binds no texture.
void DrawBindTexture(int slot);
void DrawColorTone(DrawTone tone);
// Sets projection slot (0-3) to the orthographic mapping of the rectangle onto clip space
// and selects it.
void DrawOrtho(float left, float right, float bottom, float top, int slot);
// Open and close a zoomed region: projection slot 0 scaled by (dstWidth / srcWidth,
// dstHeight / srcHeight) about the screen origin, with the scissor bit set. The caller sets
// the scissor box; the positions are not used.
void DrawBeginScaled(int srcX, int srcY, int srcWidth, int srcHeight, int dstX, int dstY, int dstWidth, int dstHeight);
void DrawEndScaled();
// Switch to and from the projection in drawable pixels; in between, XScreenToZoomed and
// YScreenToZoomed convert virtual positions to drawable pixels at the current zoom.
void DrawOrtho11Begin();
void DrawOrtho11End();
void DrawBlurAmount(float amount);
// Accepted and ignored.
void DrawPointSize(float size);

// ---------------------------------------------------------------------------------------
// Vertices and commands

void DrawBegin(DrawMode mode);
// Sets the vertex colour; returns the previous one.
uint32_t DrawColor(uint32_t color);
// Replaces only the alpha byte of the vertex colour with the top byte of color.
void DrawAlpha(uint32_t color);
// Sets the texture coordinate (texels); before the batch's first vertex it also becomes
// the batch's reference point.
void DrawTexCoord(short u, short v);
// Appends one vertex. When the vertex buffer is full, the commands recorded so far are
// drawn first and the open batch moves to the buffer's start; a single batch larger than
// the whole buffer keeps its first vertices and the rest are dropped.
void DrawVertex(short x, short y);
// Closes the batch into a draw command (none for a batch without vertices). When the
// command list is full, it is drawn first.
void DrawEnd();
// Sort the commands recorded between the two calls by state word, grouping them by texture.
void DrawBeginSort();
void DrawEndSort();
// Records a clear of colour, depth and stencil and drops the vertices of an open batch.
void DrawClear();
// Draws everything recorded, presents the frame on the current window and frees the
// textures marked for deletion.
void DrawFlip();
// While on, a DrawFlip whose frame would draw exactly what the frame presented last drew
// (the same commands, vertices, transforms, viewport and scissor box and work-surface pixels,
// no texture changed since, nothing flushed before the flip) draws and presents nothing: the
// window keeps showing that frame. Any window event presents the next frame whatever it draws.
// Off at start-up; the game's main loop turns it on.
void DrawSkipUnchangedFrames(bool skip);
// Draws everything recorded, reads the rectangle (bottom-left origin, drawable pixels) as
// RGBA bytes into buffer (width x height x 4 bytes; null reads nothing), then clears the
// frame buffer.
void DrawReadPixels(int x, int y, int width, int height, void* buffer);
// Draws everything recorded and copies the frame's rectangle (bottom-left origin, drawable
// pixels) into the slot bound in the current draw state, at the texture's origin and in the
// texture's own pixel format; the texture takes the rectangle's size (rounded up to powers of two
// without shaders, as TexImage does). The frame stays as it was drawn. Nothing for slot 0 or an
// empty rectangle.
void DrawCopyFrameToTexture(int x, int y, int width, int height);
// Sets the OpenGL viewport at once when it differs from the last one set.
void DrawViewport(int x, int y, int width, int height);
// Sets the OpenGL scissor box at once (drawable pixels, bottom-left origin). Commands carry
// only the enable bit: the box set last before a flush clips every scissored command of it.
void DrawScissor(int x, int y, int width, int height);

// ---------------------------------------------------------------------------------------
// Textures and work surfaces

// A new texture slot (1-511) with the filter, wrap and pixel format (GL_LUMINANCE when
// luminance, else RGBA), and a second texture (alpha plane, or the shaders' uTex2) when
// second is set. 0 when every slot is taken or no OpenGL context is current.
int DrawGenTexture(DrawFilter filter, bool luminance, DrawWrap wrap, bool second);
// Upload into the slot bound in the current draw state (its second texture when second).
// TexImage records the size; without shaders it rounds it up to powers of two first and
// places the caller's width x height pixels (which may be null: storage only) at the
// texture's origin. Nothing happens for slot 0, for second on a slot without a second
// texture, for a negative size, or for null pixels given to TexSubImage.
void TexImage(int width, int height, const void* pixels, bool second);
void TexSubImage(int x, int y, int width, int height, const void* pixels, bool second);
// Uploads DXT1/3/5 data (format DRAW_FORMAT_DXT1/3/5; size = the byte count of data) into
// the bound slot, decoding it in software when the OpenGL implementation cannot take S3TC.
// False, with nothing uploaded, when size is smaller than the blocks that width x height
// need or the slot is 0. Any other format is handed to OpenGL as 0, which refuses it.
bool DrawCompressedTexImage2D(int width, int height, int format, int size, const void* data);
// Marks the slot; the next DrawFlip frees it. Out-of-range slots and slot 0 are ignored.
void DrawDeleteTexture(int slot);
// Reserves a width x height rectangle of a work surface (surface 1 for GL_LINEAR, else 0),
// binds that surface in the current state and returns its first pixel (rows are
// DrawSurfacePitch() bytes apart). Texture coordinates of later vertices are relative to
// the rectangle. A full surface is flushed first. A width or height of 0 reserves nothing
// and returns the pixel at the last reserved origin. Null for a rectangle that can never
// fit (wider than 1024, 1024 rows or more, or negative), and before DrawInit.
uint32_t* DrawLockSurface(int width, int height, DrawFilter filter);
// The row pitch of the work surfaces in bytes: 4096.
int DrawSurfacePitch();

// ---------------------------------------------------------------------------------------
// Size transforms between virtual screen units and drawable pixels

// Each field scaled: x and width by viewport width / screen width, y and height by viewport
// height / screen height, in integer arithmetic (multiply first, then divide, truncating).
void DrawTransformToScreen(const SDL_Rect& in, SDL_Rect& out);
float DrawTransformToScreenW(float width);
float DrawTransformToScreenH(float height);
float DrawTransformFromScreenW(float width);
float DrawTransformFromScreenH(float height);
// Multiply by the screen-to-zoomed factors that DrawOrtho11Begin records (1 outside).
float XScreenToZoomed(float x);
float YScreenToZoomed(float y);
