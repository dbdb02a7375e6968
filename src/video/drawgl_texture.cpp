// Texture slots, uploads (plain, sub-rectangle and DXT-compressed with a software fallback)
// and the two work surfaces of the OpenGL renderer.
#include "video/drawglPrivate.h"

#include "core/QuUtil.h"
#include "video/dxtdecompress.h"

#include <SDL.h>

#include <cstring>
#include <vector>

namespace {

// The work surfaces' pixels, kept for the whole run.
uint32_t surfacePixels[2][DRAW_SURFACE_SIZE * DRAW_SURFACE_SIZE];

// What each work surface's texture holds, row by row, as the flushes' uploads left it: a flush
// uploads only the rows whose pixels differ from what the texture already shows, so that a
// surface filled alike every frame (the area's tiles without a texture slot of their own) goes
// up once. A row is known only after an upload of it to the same texture; any other upload to
// a surface's texture forgets the surface's rows.
struct CSurfaceTexture {
    GLuint name = 0; // the texture the rows belong to
    bool known[DRAW_SURFACE_SIZE] = {};
    uint32_t pixels[DRAW_SURFACE_SIZE * DRAW_SURFACE_SIZE];
};
CSurfaceTexture surfaceTextures[2];

// An upload to the slot other than a flush's: a work surface's texture no longer holds known rows.
void ForgetSurfaceRows(int slot) {
    for (int i = 0; i < 2; i++)
        if (slot != 0 && fx.surfaces[i].slot == slot)
            std::memset(surfaceTextures[i].known, 0, sizeof(surfaceTextures[i].known));
}

int BoundSlot() { return static_cast<int>((gl.state & DRAWSTATE_TEXTURE_MASK) >> DRAWSTATE_TEXTURE_SHIFT); }

// An upload binds textures behind the command stream's back: the next flush must bind the
// slot it draws with again, and send its size again (an upload may have changed it).
void NoteBoundBehindStream(int slot, bool sizeMayChange) {
    const uint32_t bits = static_cast<uint32_t>(slot) << DRAWSTATE_TEXTURE_SHIFT;
    if ((gl.lastState & DRAWSTATE_TEXTURE_MASK) != bits || sizeMayChange) {
        gl.lastState = (gl.lastState & ~DRAWSTATE_TEXTURE_MASK) | bits;
        gl.dirty |= DRAWSTATE_TEXTURE_MASK;
    }
}

void ApplyParameters(GLuint texture, const CDrawTexture_GL& slot) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(slot.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(slot.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(slot.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(slot.wrapT));
}

void SelectUnit(GLenum unit) {
    if (glProcs.ActiveTexture != nullptr) glProcs.ActiveTexture(unit);
}

// Binds the texture an upload writes: the second on unit 1, else the first on unit 0.
// Returns false when the slot cannot take it.
bool BindForUpload(CDrawTexture_GL& slot, bool second) {
    if (second) {
        if (slot.second == 0 || glProcs.ActiveTexture == nullptr) return false;
        SelectUnit(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, slot.second);
        return true;
    }
    SelectUnit(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, slot.name);
    return true;
}

void UploadImage(const CDrawTexture_GL& slot, int width, int height, const void* pixels) {
    if (slot.format == GL_LUMINANCE) {
        // One byte per texel: rows of any width are packed tightly. Without shaders the
        // texels also serve as alpha (GL_INTENSITY), so that coverage masks such as glyphs
        // blend under GL_MODULATE instead of drawing opaque boxes.
        const GLint internal = gl.useShaders ? GL_LUMINANCE : GL_INTENSITY;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, pixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, gl.uploadFormat, gl.uploadType, pixels);
    }
}

void UploadSubImage(const CDrawTexture_GL& slot, int x, int y, int width, int height, const void* pixels) {
    if (slot.format == GL_LUMINANCE) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_LUMINANCE, GL_UNSIGNED_BYTE, pixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, gl.uploadFormat, gl.uploadType, pixels);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Slots

int DrawGenTexture_GL(DrawFilter filter, bool luminance, DrawWrap wrap, bool second) {
    int index = 1;
    while (index < DRAW_MAX_TEXTURES && gl.textures[index].name != 0)
        index++;
    if (index >= DRAW_MAX_TEXTURES) return 0;
    CDrawTexture_GL& slot = gl.textures[index];
    GLuint name = 0;
    glGenTextures(1, &name);
    // Without a current context OpenGL hands out no names; the slot stays free.
    if (name == 0) return 0;
    slot.name = name;
    slot.second = 0;
    if (second) glGenTextures(1, &slot.second);
    slot.minFilter = filter;
    slot.magFilter = filter;
    if (wrap == WRAP_CLAMP) {
        const bool oldVersion = gl.majorVersion <= 1 && gl.minorVersion <= 1;
        slot.wrapS = slot.wrapT = oldVersion ? GL_CLAMP : GL_CLAMP_TO_EDGE;
    } else if (wrap == WRAP_REPEAT) {
        slot.wrapS = slot.wrapT = GL_REPEAT;
    }
    slot.applied = 0;
    // A mark left from before the slot was last freed must not free the new texture.
    slot.deleteMark = 0;
    slot.format = luminance ? GL_LUMINANCE : GL_RGBA;
    return index;
}

void DrawInitializeTexture_GL(CDrawTexture_GL& slot) {
    SelectUnit(GL_TEXTURE0);
    if (slot.second != 0) ApplyParameters(slot.second, slot);
    ApplyParameters(slot.name, slot);
    slot.applied = 1;
}

void DrawBindSlotForDrawing_GL(int index) {
    CDrawTexture_GL& slot = gl.textures[index];
    if (slot.name != 0 && !slot.applied) DrawInitializeTexture_GL(slot);
    if (glProcs.ActiveTexture != nullptr) {
        glProcs.ActiveTexture(GL_TEXTURE1);
        if (slot.second != 0) {
            glBindTexture(GL_TEXTURE_2D, slot.second);
            if (!gl.useShaders) {
                // Colour passes unchanged from unit 0's texture, alpha comes from this one.
                glEnable(GL_TEXTURE_2D);
                glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
                glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
                glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
                glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
                glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
                glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
                glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
            }
        } else if (gl.useShaders) {
            glBindTexture(GL_TEXTURE_2D, 0);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        glProcs.ActiveTexture(GL_TEXTURE0);
    }
    glBindTexture(GL_TEXTURE_2D, slot.name);
    if (!gl.useShaders) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, slot.second != 0 ? GL_REPLACE : GL_MODULATE);
}

void DrawDeleteTexture_GL(int slot) {
    if (slot <= 0 || slot >= DRAW_MAX_TEXTURES) return;
    if (gl.textures[slot].name != 0) gl.textures[slot].deleteMark = 1;
}

void DrawFreeMarkedTextures_GL() {
    const int lastSlot = static_cast<int>((gl.lastState & DRAWSTATE_TEXTURE_MASK) >> DRAWSTATE_TEXTURE_SHIFT);
    for (int index = 0; index < DRAW_MAX_TEXTURES; index++) {
        CDrawTexture_GL& slot = gl.textures[index];
        if (slot.name == 0 || !slot.deleteMark) continue;
        glDeleteTextures(1, &slot.name);
        if (slot.second != 0) glDeleteTextures(1, &slot.second);
        gl.textureGeneration++;
        slot.name = 0;
        slot.second = 0;
        slot.width = 0;
        slot.height = 0;
        slot.applied = 0;
        slot.deleteMark = 0;
        // The slot number may be handed out again with another texture while the flush
        // believes it is still bound.
        if (index == lastSlot) gl.dirty |= DRAWSTATE_TEXTURE_MASK;
    }
}

// ---------------------------------------------------------------------------------------
// Uploads

void TexImage_GL(int width, int height, const void* pixels, bool second) {
    const int index = BoundSlot();
    ForgetSurfaceRows(index);
    CDrawTexture_GL& slot = gl.textures[index];
    if (index == 0 || slot.name == 0 || width < 0 || height < 0) return;
    if (second && slot.second == 0) return;
    int textureWidth = width;
    int textureHeight = height;
    if (!gl.useShaders) {
        // The fixed pipeline of old implementations takes only power-of-two sizes.
        textureWidth = static_cast<int>(CUtil::RoundToPow2(static_cast<unsigned int>(width)));
        textureHeight = static_cast<int>(CUtil::RoundToPow2(static_cast<unsigned int>(height)));
        if (textureWidth <= 0 || textureHeight <= 0) return;
    }
    slot.width = textureWidth;
    slot.height = textureHeight;
    gl.textureGeneration++;
    NoteBoundBehindStream(index, true);
    if (!slot.applied) DrawInitializeTexture_GL(slot);
    if (!BindForUpload(slot, second)) return;
    if (textureWidth == width && textureHeight == height) {
        UploadImage(slot, width, height, pixels);
    } else {
        // The caller's pixels cover only width x height: reading a rounded-up image from
        // them would run past their end.
        UploadImage(slot, textureWidth, textureHeight, nullptr);
        if (pixels != nullptr && width > 0 && height > 0) UploadSubImage(slot, 0, 0, width, height, pixels);
    }
    SelectUnit(GL_TEXTURE0);
}

namespace {

// TexSubImage_GL without forgetting the work surfaces' rows.
void SubImage(int x, int y, int width, int height, const void* pixels, bool second) {
    const int index = BoundSlot();
    CDrawTexture_GL& slot = gl.textures[index];
    if (index == 0 || slot.name == 0 || width < 0 || height < 0 || pixels == nullptr) return;
    if (second && slot.second == 0) return;
    gl.textureGeneration++;
    NoteBoundBehindStream(index, false);
    if (!slot.applied) DrawInitializeTexture_GL(slot);
    if (!BindForUpload(slot, second)) return;
    UploadSubImage(slot, x, y, width, height, pixels);
    SelectUnit(GL_TEXTURE0);
}

} // namespace

void TexSubImage_GL(int x, int y, int width, int height, const void* pixels, bool second) {
    ForgetSurfaceRows(BoundSlot());
    SubImage(x, y, width, height, pixels, second);
}

void DrawCopyFrameToTexture_GL(int x, int y, int width, int height) {
    DrawFlush_GL();
    const int index = BoundSlot();
    if (index == 0 || gl.textures[index].name == 0 || width <= 0 || height <= 0) return;
    // Storage first (rounded up without shaders), then the frame's rectangle at its origin.
    TexImage_GL(width, height, nullptr, false);
    CDrawTexture_GL& slot = gl.textures[index];
    if (slot.width < width || slot.height < height || !BindForUpload(slot, false)) return;
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    SelectUnit(GL_TEXTURE0);
}

bool DrawCompressedTexImage2D_GL(int width, int height, int format, int size, const void* data) {
    const int index = BoundSlot();
    ForgetSurfaceRows(index);
    CDrawTexture_GL& slot = gl.textures[index];
    if (index == 0 || slot.name == 0 || width <= 0 || height <= 0) return false;
    GLenum glFormat = 0;
    int dxt = 0;
    switch (format) {
    case DRAW_FORMAT_DXT1:
        glFormat = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
        dxt = 1;
        break;
    case DRAW_FORMAT_DXT3:
        glFormat = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
        dxt = 3;
        break;
    case DRAW_FORMAT_DXT5:
        glFormat = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        dxt = 5;
        break;
    default:
        break;
    }
    if (dxt != 0) {
        const size_t needed = DXTCompressedSize(dxt, width, height);
        if (data == nullptr || size < 0 || static_cast<size_t>(size) < needed) {
            SDL_Log("DrawCompressedTexImage2D: %d bytes of DXT%d data for %d x %d, which needs %zu; not uploaded", size,
                    dxt, width, height, needed);
            return false;
        }
    }
    SelectUnit(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, slot.name);
    NoteBoundBehindStream(index, true);
    gl.textureGeneration++;
    slot.width = width;
    slot.height = height;
    if (dxt != 0 && !gl.has_s3tc) {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
        DecompressImageDXT(dxt, width, height, static_cast<const uint8_t*>(data), static_cast<size_t>(size),
                           pixels.data());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return true;
    }
    if (glProcs.CompressedTexImage2D != nullptr) {
        glProcs.CompressedTexImage2D(GL_TEXTURE_2D, 0, glFormat, width, height, 0, size, data);
    }
    return dxt != 0 && glProcs.CompressedTexImage2D != nullptr;
}

void DrawForceSoftwareDXT_GL(bool force) {
    gl.forceSoftwareDXT = force;
    gl.has_s3tc = !force && glProcs.CompressedTexImage2D != nullptr;
}

bool DrawDecodesDXTInSoftware_GL() { return !gl.has_s3tc; }

// ---------------------------------------------------------------------------------------
// Work surfaces

void DrawCreateSurfaces_GL() {
    std::memset(gl.textures, 0, sizeof(gl.textures));
    for (int i = 0; i < 2; i++) {
        CDrawSurface_GL& surface = fx.surfaces[i];
        surface.width = DRAW_SURFACE_SIZE;
        surface.height = DRAW_SURFACE_SIZE;
        surface.originX = surface.originY = 0;
        surface.cursorX = 0;
        surface.shelfTop = surface.shelfHeight = 0;
        surface.pixels = surfacePixels[i];
        std::memset(surface.pixels, 0, sizeof(surfacePixels[i]));
        surface.slot = DrawGenTexture_GL(i == 0 ? GL_NEAREST : GL_LINEAR, false, WRAP_CLAMP, false);
        DrawBindTexture_GL(surface.slot);
        TexImage_GL(DRAW_SURFACE_SIZE, DRAW_SURFACE_SIZE, nullptr, false);
    }
    static const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    DrawBindTexture_GL(fx.surfaces[0].slot);
    TexSubImage_GL(DRAW_SURFACE_SIZE - 2, DRAW_SURFACE_SIZE - 2, 2, 2, white, false);
}

uint32_t* DrawLockSurface_GL(int width, int height, DrawFilter filter) {
    CDrawSurface_GL& surface = fx.surfaces[filter == GL_LINEAR ? 1 : 0];
    if (surface.pixels == nullptr) return nullptr;
    DrawBindTexture_GL(surface.slot);
    if (width == 0 || height == 0) return surface.pixels + surface.originY * surface.width + surface.originX;
    // The bottom row stays out of reach: surface 0 keeps the white texel of flat-colour
    // drawing in its last row, which a full-height rectangle would overwrite.
    if (width < 0 || height < 0 || width > surface.width || height >= surface.height) return nullptr;
    int x = surface.cursorX;
    int y = surface.shelfTop;
    if (x + width > surface.width) {
        y = surface.shelfTop + surface.shelfHeight;
        surface.shelfTop = y;
        surface.shelfHeight = 0;
        x = 0;
    }
    if (y + height >= surface.height) {
        DrawFlush_GL();
        x = 0;
        y = 0;
        surface.cursorX = 0;
        surface.shelfTop = 0;
        surface.shelfHeight = 0;
        DrawBindTexture_GL(surface.slot);
    }
    surface.originX = x;
    surface.originY = y;
    if (surface.shelfHeight < height) surface.shelfHeight = height;
    surface.cursorX = x + width;
    return surface.pixels + y * surface.width + x;
}

int DrawSurfacePitch_GL() { return DRAW_SURFACE_SIZE * 4; }

namespace {

// Uploads those of the first rows of work surface i that differ from what its texture holds, in
// one band from the first such row to the last. The surface's texture is bound.
void UploadChangedRows(int i, int rows) {
    const CDrawSurface_GL& surface = fx.surfaces[i];
    CSurfaceTexture& held = surfaceTextures[i];
    const GLuint name = gl.textures[surface.slot].name;
    if (held.name != name) {
        std::memset(held.known, 0, sizeof(held.known));
        held.name = name;
    }
    const size_t rowBytes = sizeof(uint32_t) * static_cast<size_t>(surface.width);
    int first = -1, last = -1;
    for (int row = 0; row < rows; row++) {
        const uint32_t* drawn = surface.pixels + static_cast<size_t>(row) * static_cast<size_t>(surface.width);
        uint32_t* shown = held.pixels + static_cast<size_t>(row) * static_cast<size_t>(surface.width);
        if (held.known[row] && std::memcmp(drawn, shown, rowBytes) == 0) continue;
        std::memcpy(shown, drawn, rowBytes);
        held.known[row] = true;
        if (first < 0) first = row;
        last = row;
    }
    if (first < 0) return;
    SubImage(0, first, surface.width, last - first + 1,
             surface.pixels + static_cast<size_t>(first) * static_cast<size_t>(surface.width), false);
}

// Empties both work surfaces as a flush does, uploading their used rows first when upload is
// set. The upload of a surface is no change of texture for the skipping of unchanged frames:
// its pixels are part of the frame's record.
void EmptySurfaces(bool upload) {
    const uint32_t generation = gl.textureGeneration;
    // The uploads bind the surfaces; what is drawn after a flush keeps the texture bound before.
    const int bound = BoundSlot();
    for (int i = 0; i < 2; i++) {
        CDrawSurface_GL& surface = fx.surfaces[i];
        const int used = surface.shelfTop + surface.shelfHeight;
        if (used <= 0 || surface.pixels == nullptr) continue;
        int rows = used;
        if (i == 1 && used < surface.height) {
            // The linear filter reads one row past the drawn ones: it must be empty.
            std::memset(surface.pixels + used * surface.width, 0,
                        sizeof(uint32_t) * static_cast<size_t>(surface.width));
            rows = used + 1;
        }
        DrawBindTexture_GL(surface.slot);
        if (upload) UploadChangedRows(i, rows);
        std::memset(surface.pixels, 0,
                    sizeof(uint32_t) * static_cast<size_t>(surface.width) * static_cast<size_t>(used));
        surface.originX = surface.originY = 0;
        surface.cursorX = 0;
        surface.shelfTop = surface.shelfHeight = 0;
    }
    DrawBindTexture_GL(bound);
    gl.textureGeneration = generation;
}

} // namespace

void DrawUploadSurfaces_GL() { EmptySurfaces(true); }

void DrawDiscardSurfaces_GL() { EmptySurfaces(false); }

// ---------------------------------------------------------------------------------------
// Views

bool DrawGetTextureSize_GL(int slot, int& width, int& height) {
    if (slot < 0 || slot >= DRAW_MAX_TEXTURES) return false;
    width = gl.textures[slot].width;
    height = gl.textures[slot].height;
    return true;
}

int DrawGetSurfaceSlot_GL(int surface) { return fx.surfaces[surface & 1].slot; }

void DrawGetSurfaceOrigin_GL(int surface, int& x, int& y) {
    x = fx.surfaces[surface & 1].originX;
    y = fx.surfaces[surface & 1].originY;
}
