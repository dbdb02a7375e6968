// The OpenGL renderer's shared records, for its own source files only (drawgl.cpp: state,
// batching and flush; drawgl_texture.cpp: texture slots and work surfaces;
// drawgl_program.cpp: function loading, programs and start-up).
#pragma once

#include "video/drawgl.h"

#include <cstdint>

// Entry points above OpenGL 1.1, loaded at start-up through SDL_GL_GetProcAddress. A null
// entry is one the OpenGL library does not offer.
struct CDrawGLProcs {
    PFNGLACTIVETEXTUREPROC ActiveTexture;
    void(APIENTRY* ClientActiveTexture)(GLenum texture); // 1.3 compatibility, no typedef in the headers
    PFNGLCOMPRESSEDTEXIMAGE2DPROC CompressedTexImage2D;
    PFNGLCREATESHADERPROC CreateShader;
    PFNGLSHADERSOURCEPROC ShaderSource;
    PFNGLCOMPILESHADERPROC CompileShader;
    PFNGLGETSHADERIVPROC GetShaderiv;
    PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog;
    PFNGLDELETESHADERPROC DeleteShader;
    PFNGLCREATEPROGRAMPROC CreateProgram;
    PFNGLATTACHSHADERPROC AttachShader;
    PFNGLBINDATTRIBLOCATIONPROC BindAttribLocation;
    PFNGLLINKPROGRAMPROC LinkProgram;
    PFNGLGETPROGRAMIVPROC GetProgramiv;
    PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog;
    PFNGLDELETEPROGRAMPROC DeleteProgram;
    PFNGLUSEPROGRAMPROC UseProgram;
    PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
    PFNGLUNIFORM1IPROC Uniform1i;
    PFNGLUNIFORM1FPROC Uniform1f;
    PFNGLUNIFORM2FPROC Uniform2f;
    PFNGLUNIFORM4FVPROC Uniform4fv;
    PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer;
    PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray;
    PFNGLDISABLEVERTEXATTRIBARRAYPROC DisableVertexAttribArray;
};
extern CDrawGLProcs glProcs;

// Loads every entry of glProcs from the current context's library.
void DrawLoadProcs_GL();
// True when every entry that the shader path calls was found.
bool DrawHasShaderProcs_GL();

struct CDrawTexture_GL {
    GLuint name;           // 0: the slot is free
    int32_t width, height; // texels, as last uploaded
    uint8_t applied;       // filter and wrap parameters set on the textures
    uint8_t deleteMark;    // freed by the next DrawFlip
    GLenum minFilter, magFilter;
    GLenum wrapS, wrapT;
    GLenum format; // GL_RGBA or GL_LUMINANCE
    GLuint second; // second texture on unit 1, 0 for none
};

struct CDrawProgram_GL {
    GLuint name; // 0: not built
    GLint uST, uTcScale, uTex, uTex2, uColorTone, uZoomStrength, uTcClamp, uScreenHeight, uSpriteBlurAmount;
};

// The renderer's state.
struct CDrawGL {
    CDrawTexture_GL textures[DRAW_MAX_TEXTURES];
    CDrawProgram_GL programs[DRAW_NUM_PROGRAMS];
    CDrawVertex_GL vertices[DRAW_MAX_VERTICES];
    CDrawCommand_GL commands[DRAW_MAX_COMMANDS];
    float projection[4][4]; // per slot: sx, sy, tx, ty
    uint8_t useShaders;
    uint8_t has_pvrtc;
    uint8_t has_s3tc;
    uint8_t has_atc;
    uint32_t state;
    int32_t first;   // first vertex of the open batch
    int32_t pending; // vertices emitted into it
    int16_t depth;
    int16_t u, v;
    uint32_t color;
    int16_t refU, refV;
    uint32_t stateStack[DRAW_MAX_STATE_DEPTH];
    int32_t stateDepth;
    int32_t viewport[4];
    float screenToZoomed[2];
    float zoom[2];
    int32_t commandCount;
    uint32_t lastState;
    uint32_t dirty;
    uint8_t postprocessing; // never on in this system
    GLenum uploadFormat;
    GLenum uploadType;
    const char* extensions;
    const char* versionstring;
    int32_t majorVersion;
    int32_t minorVersion;
    int32_t sortStart;
    float spriteBlurAmount;
    int32_t screenHeight;

    // Not part of the recording: switches and counters.
    bool forceSoftwareDXT;
    bool warnedStackOverflow;
    int32_t drawCallsThisFrame, flushesThisFrame;
    int32_t drawCallsLastFrame, flushesLastFrame;
    // Counts every change of a texture's pixels, size or existence (not the work surfaces').
    uint32_t textureGeneration;
    int32_t scissor[4]; // the box set last
    bool skipUnchangedFrames;
    int32_t framesPresented, framesSkipped;
};
extern CDrawGL gl;

// The sizes the transforms and DrawOrtho11Begin scale between: the virtual screen and the
// video mode's viewport in drawable pixels.
struct CDrawMetrics_GL {
    int32_t screenWidth = 640;
    int32_t screenHeight = 480;
    int32_t viewportWidth = 640;
    int32_t viewportHeight = 480;
};
extern CDrawMetrics_GL drawMetrics;

struct CDrawSurface_GL {
    int32_t width, height;
    int32_t originX, originY; // of the rectangle locked last
    int32_t cursorX;          // on the current shelf
    int32_t shelfTop, shelfHeight;
    uint32_t* pixels; // width x height, kept for the whole run
    int32_t slot;
};

struct CDrawFX {
    CDrawSurface_GL surfaces[2];
};
extern CDrawFX fx;

// Uploads the used rows of both work surfaces and empties them (the first step of a flush).
void DrawUploadSurfaces_GL();
// Empties both work surfaces as the upload does, uploading nothing (a skipped frame's).
void DrawDiscardSurfaces_GL();
// Sets the filter and wrap parameters of a slot's textures when not yet done. Leaves
// texture unit 0 active with the slot's first texture bound.
void DrawInitializeTexture_GL(CDrawTexture_GL& slot);
// Binds slot for drawing on units 0 and 1 (the flush's texture step).
void DrawBindSlotForDrawing_GL(int slot);
// Frees the textures of every slot marked for deletion.
void DrawFreeMarkedTextures_GL();
// Empties the texture table and creates the work surfaces (start-up).
void DrawCreateSurfaces_GL();
