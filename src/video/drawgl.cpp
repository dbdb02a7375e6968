// The renderer's state setters, vertex batching, command sorting, the flush and the frame
// flip. Textures and work surfaces are in drawgl_texture.cpp, programs and start-up in
// drawgl_program.cpp.
#include "video/drawglPrivate.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

CDrawGL gl;
CDrawFX fx;
CDrawMetrics_GL drawMetrics;

namespace {

// Values 10-15 fit the 4-bit field but name no factor; they blend as GL_ONE (GL_ZERO would
// make whatever is drawn vanish without a trace).
const GLenum BLEND_FACTORS[16] = {
    GL_ZERO,
    GL_ONE,
    GL_DST_COLOR,
    GL_SRC_COLOR,
    GL_ONE_MINUS_DST_COLOR,
    GL_ONE_MINUS_SRC_COLOR,
    GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA,
    GL_ONE_MINUS_DST_ALPHA,
    GL_ONE,
    GL_ONE,
    GL_ONE,
    GL_ONE,
    GL_ONE,
    GL_ONE,
};

const GLenum PRIMITIVES[4] = {GL_POINTS, GL_LINES, GL_TRIANGLES, GL_TRIANGLE_STRIP};

// Index 0: no tone; 1: greyscale; 2: sepia. The tones that store indexes 3-7 (YUV, sprite,
// font, select) get the neutral vector, so a program of theirs that declares uColorTone
// leaves colours as they are.
const float TONE_VECTORS[8][4] = {
    {1.0f, 1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.2f, 1.0f, 0.8f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f},
    {1.0f, 1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f},
};

uint32_t TextureSlotOf(uint32_t state) { return (state & DRAWSTATE_TEXTURE_MASK) >> DRAWSTATE_TEXTURE_SHIFT; }

void SetBits(uint32_t mask, uint32_t value) { gl.state = (gl.state & ~mask) | (value & mask); }

// Flushes while a batch is open (the vertex buffer or command list is full): the recorded
// commands are drawn, then the open batch's vertices move to the buffer's start and the
// state word is put back as the batch had it, so the batch closes as if nothing happened.
void FlushKeepingOpenBatch() {
    const uint32_t state = gl.state;
    const int32_t first = gl.first;
    const int32_t pending = gl.pending;
    DrawFlush_GL();
    if (pending > 0 && first > 0) {
        std::memmove(&gl.vertices[0], &gl.vertices[first], sizeof(CDrawVertex_GL) * static_cast<size_t>(pending));
    }
    gl.first = 0;
    gl.pending = pending;
    gl.state = state;
}

// Room for one more command, drawing the full list first.
void EnsureCommandRoom() {
    if (gl.commandCount >= DRAW_MAX_COMMANDS) FlushKeepingOpenBatch();
}

void SendProjection(const CDrawProgram_GL* program, uint32_t state) {
    const float* p = gl.projection[(state & DRAWSTATE_PROJECTION_MASK) >> DRAWSTATE_PROJECTION_SHIFT];
    if (gl.useShaders) {
        if (program->uST != -1) glProcs.Uniform4fv(program->uST, 1, p);
        return;
    }
    const float matrix[16] = {p[0], 0.0f, 0.0f, 0.0f, 0.0f, p[1], 0.0f, 0.0f,
                              0.0f, 0.0f, 1.0f, 0.0f, p[2], p[3], 0.0f, 1.0f};
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(matrix);
}

void SendTextureScale(const CDrawProgram_GL* program, int width, int height) {
    // A slot that was never uploaded has no size; a scale of 1 keeps the coordinates finite.
    const float sx = width > 0 ? 1.0f / static_cast<float>(width) : 1.0f;
    const float sy = height > 0 ? 1.0f / static_cast<float>(height) : 1.0f;
    if (gl.useShaders) {
        if (program->uTcScale != -1) glProcs.Uniform2f(program->uTcScale, sx, sy);
        return;
    }
    glMatrixMode(GL_TEXTURE);
    if (glProcs.ActiveTexture != nullptr) {
        glProcs.ActiveTexture(GL_TEXTURE1);
        glLoadIdentity();
        glScalef(sx, sy, 1.0f);
        glProcs.ActiveTexture(GL_TEXTURE0);
    }
    glLoadIdentity();
    glScalef(sx, sy, 1.0f);
}

// What the frame presented last drew: everything a flush at the flip reads (commands, their
// vertices, transforms, viewport and scissor box, the work surfaces' pixels and the count of
// texture changes). Equal records draw equal frames.
std::vector<unsigned char> presentedFrame;
// Cleared by the event watch too, which runs on whatever thread pushes an event.
std::atomic<bool> presentedFrameKnown{false};

// Where a frame's record goes: appended to a buffer, or compared with a record made before
// without being copied anywhere (an unchanged frame then costs one read of each piece).
class CFrameRecorder {
  public:
    explicit CFrameRecorder(std::vector<unsigned char>& record) : m_record(&record) { record.clear(); }
    CFrameRecorder(const std::vector<unsigned char>& earlier, bool /*compare*/) : m_earlier(&earlier) {}

    template <class T> void Append(const T* data, size_t count) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(data);
        const size_t size = sizeof(T) * count;
        if (m_record != nullptr) {
            m_record->insert(m_record->end(), bytes, bytes + size);
            return;
        }
        if (!m_same) return;
        if (size > m_earlier->size() - m_at || (size > 0 && std::memcmp(m_earlier->data() + m_at, bytes, size) != 0))
            m_same = false;
        m_at += size;
    }
    // Compared: the whole earlier record was met, piece for piece.
    bool Same() const { return m_same && m_at == m_earlier->size(); }

  private:
    std::vector<unsigned char>* m_record = nullptr;
    const std::vector<unsigned char>* m_earlier = nullptr;
    size_t m_at = 0;
    bool m_same = true;
};

void RecordFrame(CFrameRecorder& record) {
    const int32_t header[] = {gl.commandCount, gl.first,       gl.screenHeight,
                              gl.viewport[0],  gl.viewport[1], gl.viewport[2],
                              gl.viewport[3],  gl.scissor[0],  gl.scissor[1],
                              gl.scissor[2],   gl.scissor[3],  static_cast<int32_t>(gl.textureGeneration),
                              gl.useShaders};
    record.Append(header, sizeof header / sizeof header[0]);
    record.Append(&gl.projection[0][0], 16);
    record.Append(&gl.spriteBlurAmount, 1);
    record.Append(gl.commands, static_cast<size_t>(gl.commandCount));
    record.Append(gl.vertices, static_cast<size_t>(gl.first));
    for (const CDrawSurface_GL& surface : fx.surfaces) {
        const int32_t used = surface.pixels != nullptr ? surface.shelfTop + surface.shelfHeight : 0;
        record.Append(&used, 1);
        if (used > 0) record.Append(surface.pixels, static_cast<size_t>(used) * static_cast<size_t>(surface.width));
    }
}

// The frame at the flip draws what the window already shows: nothing was flushed before the
// flip this frame (so all of it is still recorded) and its record equals the last presented.
// A frame that is presented becomes the one to compare with.
bool FrameUnchanged() {
    if (gl.flushesThisFrame > 0) {
        presentedFrameKnown = false;
        return false;
    }
    if (presentedFrameKnown) {
        CFrameRecorder compare(presentedFrame, true);
        RecordFrame(compare);
        if (compare.Same()) return true;
    }
    CFrameRecorder record(presentedFrame);
    RecordFrame(record);
    presentedFrameKnown = true;
    return false;
}

// Drops what the frame recorded as a flush would after drawing it. The OpenGL state is the
// last flush's still, so the last executed state word and the pending changes stay.
void DiscardFrame() {
    if (gl.commandCount > 0) DrawDiscardSurfaces_GL();
    gl.state &= ~DRAWSTATE_MODE_MASK;
    gl.first = 0;
    gl.pending = 0;
    gl.commandCount = 0;
    gl.sortStart = 0;
}

// A window shown, uncovered, resized or moved to another display shows what it showed
// before no longer: the next frame is presented whatever it draws.
int ForgetPresentedFrame(void* /*unused*/, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT || event->type == SDL_RENDER_TARGETS_RESET ||
        event->type == SDL_RENDER_DEVICE_RESET)
        presentedFrameKnown = false;
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------------------
// State

void DrawPushState_GL() {
    if (gl.stateDepth < DRAW_MAX_STATE_DEPTH) {
        gl.stateStack[gl.stateDepth] = gl.state;
    } else if (!gl.warnedStackOverflow) {
        gl.warnedStackOverflow = true;
        SDL_Log("DrawPushState: the draw state stack is full (%d entries); the state is not stored",
                DRAW_MAX_STATE_DEPTH);
    }
    gl.stateDepth++;
}

void DrawPopState_GL() {
    if (gl.stateDepth <= 0) return;
    gl.stateDepth--;
    if (gl.stateDepth < DRAW_MAX_STATE_DEPTH) gl.state = gl.stateStack[gl.stateDepth];
}

void DrawBlendFunc_GL(DrawBlend source, DrawBlend destination) {
    const uint32_t value = ((static_cast<uint32_t>(source) & 0xF) << DRAWSTATE_BLEND_SRC_SHIFT) |
                           ((static_cast<uint32_t>(destination) & 0xF) << DRAWSTATE_BLEND_DST_SHIFT);
    SetBits(DRAWSTATE_BLEND_MASK, value);
}

void DrawEnable_GL(DrawFeature feature) {
    if (feature == GL_BLEND) gl.state |= DRAWSTATE_BLEND;
    if (feature == GL_SCISSOR_TEST) gl.state |= DRAWSTATE_SCISSOR;
}

void DrawDisable_GL(DrawFeature feature) {
    if (feature == GL_BLEND) gl.state &= ~DRAWSTATE_BLEND;
    if (feature == GL_SCISSOR_TEST) gl.state &= ~DRAWSTATE_SCISSOR;
    if (feature == GL_TEXTURE_2D) {
        // Flat colour is textured drawing with the white texel in work surface 0's corner;
        // coordinates at (width, height) clamp to it.
        const int slot = fx.surfaces[0].slot;
        DrawBindTexture_GL(slot);
        gl.u = static_cast<int16_t>(gl.textures[slot].width);
        gl.v = static_cast<int16_t>(gl.textures[slot].height);
    }
}

void DrawBindTexture_GL(int slot) {
    SetBits(DRAWSTATE_TEXTURE_MASK, static_cast<uint32_t>(slot) << DRAWSTATE_TEXTURE_SHIFT);
}

void DrawColorTone_GL(DrawTone tone) {
    const uint32_t value = static_cast<uint32_t>(tone);
    uint32_t program;
    uint32_t vector;
    switch (value) {
    case TONE_NONE:
        program = 0;
        vector = 0;
        break;
    case TONE_GREYSCALE:
    case TONE_SEPIA:
        program = 1;
        vector = value;
        break;
    case TONE_YUV_GREYSCALE:
        program = 4;
        vector = 1;
        break;
    case TONE_SEAM: {
        // Seam smoothing keeps a greyscale or sepia tone that is already selected.
        const uint32_t current = (gl.state & DRAWSTATE_TONE_MASK) >> DRAWSTATE_TONE_SHIFT;
        program = 8;
        vector = (current == 1 || current == 2) ? current : 0;
        break;
    }
    case TONE_YUV:
    case TONE_SPRITE:
    case TONE_FONT:
    case TONE_SELECT:
        program = value;
        vector = value;
        break;
    default:
        program = 1;
        vector = value & 7;
        break;
    }
    SetBits(DRAWSTATE_PROGRAM_MASK | DRAWSTATE_TONE_MASK, program | (vector << DRAWSTATE_TONE_SHIFT));
}

void DrawOrtho_GL(float left, float right, float bottom, float top, int slot) {
    const int index = slot & 3;
    float* p = gl.projection[index];
    p[0] = 2.0f / (right - left);
    p[1] = 2.0f / (top - bottom);
    p[2] = -2.0f * left / (right - left) - 1.0f;
    p[3] = 2.0f * top / (bottom - top) + 1.0f;
    SetBits(DRAWSTATE_PROJECTION_MASK, static_cast<uint32_t>(index) << DRAWSTATE_PROJECTION_SHIFT);
    gl.dirty |= 1u << DRAWSTATE_PROJECTION_SHIFT;
}

void DrawBeginScaled_GL(int /*srcX*/, int /*srcY*/, int srcWidth, int srcHeight, int /*dstX*/, int /*dstY*/,
                        int dstWidth, int dstHeight) {
    const float zoomX = static_cast<float>(dstWidth) / static_cast<float>(srcWidth);
    const float zoomY = static_cast<float>(dstHeight) / static_cast<float>(srcHeight);
    std::memcpy(gl.projection[1], gl.projection[0], sizeof(gl.projection[0]));
    gl.projection[1][0] *= zoomX;
    gl.projection[1][1] *= zoomY;
    SetBits(DRAWSTATE_PROJECTION_MASK, 1u << DRAWSTATE_PROJECTION_SHIFT);
    gl.state |= DRAWSTATE_SCISSOR;
    // Slot 1 may already be the one the last flush left selected, with another zoom: the
    // dirty bit makes the next flush send the new values.
    gl.dirty |= 1u << DRAWSTATE_PROJECTION_SHIFT;
    gl.zoom[0] = zoomX;
    gl.zoom[1] = zoomY;
}

void DrawEndScaled_GL() {
    gl.state &= ~DRAWSTATE_SCISSOR;
    SetBits(DRAWSTATE_PROJECTION_MASK, 0);
    gl.zoom[0] = 1.0f;
    gl.zoom[1] = 1.0f;
}

void DrawOrtho11Begin_GL() {
    const float w = static_cast<float>(drawMetrics.viewportWidth);
    const float h = static_cast<float>(drawMetrics.viewportHeight);
    float* p = gl.projection[3];
    p[0] = 2.0f / w;
    p[1] = -2.0f / h;
    p[2] = -1.0f;
    p[3] = 1.0f;
    SetBits(DRAWSTATE_PROJECTION_MASK, 3u << DRAWSTATE_PROJECTION_SHIFT);
    gl.dirty |= 1u << DRAWSTATE_PROJECTION_SHIFT;
    gl.screenToZoomed[0] = w * gl.zoom[0] / static_cast<float>(drawMetrics.screenWidth);
    gl.screenToZoomed[1] = h * gl.zoom[1] / static_cast<float>(drawMetrics.screenHeight);
}

void DrawOrtho11End_GL() {
    SetBits(DRAWSTATE_PROJECTION_MASK, 0);
    gl.screenToZoomed[0] = 1.0f;
    gl.screenToZoomed[1] = 1.0f;
}

void DrawBlurAmount_GL(float amount) { gl.spriteBlurAmount = amount; }

void DrawResetDevice_GL(int /*width*/, int height, bool /*fullScreen*/) { gl.screenHeight = height; }

void DrawSetScreenMetrics_GL(int screenWidth, int screenHeight, int viewportWidth, int viewportHeight) {
    // The sizes are divisors of the transforms.
    if (screenWidth <= 0 || screenHeight <= 0 || viewportWidth <= 0 || viewportHeight <= 0) return;
    drawMetrics.screenWidth = screenWidth;
    drawMetrics.screenHeight = screenHeight;
    drawMetrics.viewportWidth = viewportWidth;
    drawMetrics.viewportHeight = viewportHeight;
}

bool DrawSupportsTones_GL() { return gl.useShaders != 0; }

// ---------------------------------------------------------------------------------------
// Batching

void DrawBegin_GL(DrawMode mode) { SetBits(DRAWSTATE_MODE_MASK, static_cast<uint32_t>(mode) << DRAWSTATE_MODE_SHIFT); }

uint32_t DrawColor_GL(uint32_t color) {
    const uint32_t previous = gl.color;
    gl.color = color;
    return previous;
}

void DrawAlpha_GL(uint32_t color) { gl.color = (gl.color & 0x00FFFFFFu) | (color & 0xFF000000u); }

void DrawTexCoord_GL(short u, short v) {
    gl.u = u;
    gl.v = v;
    if (gl.pending == 0) {
        gl.refU = u;
        gl.refV = v;
    }
}

void DrawVertex_GL(short x, short y) {
    if (gl.first + gl.pending >= DRAW_MAX_VERTICES) {
        // A batch that fills the whole buffer on its own cannot move anywhere: the vertices
        // beyond the buffer are dropped.
        if (gl.first == 0) return;
        FlushKeepingOpenBatch();
    }
    CDrawVertex_GL& vertex = gl.vertices[gl.first + gl.pending];
    // Coordinates on a work surface are relative to the rectangle locked last. The reference
    // point is a texture coordinate too and moves with them, so that a shader comparing the
    // two sees the same rectangle.
    int originX = 0;
    int originY = 0;
    const int slot = static_cast<int>(TextureSlotOf(gl.state));
    for (const CDrawSurface_GL& surface : fx.surfaces) {
        if (slot == surface.slot) {
            originX = surface.originX;
            originY = surface.originY;
            break;
        }
    }
    vertex.x = x;
    vertex.y = y;
    vertex.z = gl.depth;
    vertex.u = static_cast<int16_t>(gl.u + originX);
    vertex.v = static_cast<int16_t>(gl.v + originY);
    vertex.unused = 0;
    vertex.color = gl.color;
    vertex.refU = static_cast<int16_t>(gl.refU + originX);
    vertex.refV = static_cast<int16_t>(gl.refV + originY);
    gl.pending++;
}

void DrawEnd_GL() {
    if (gl.pending == 0) return;
    if (gl.commandCount > 0) {
        CDrawCommand_GL& last = gl.commands[gl.commandCount - 1];
        const uint32_t mode = (gl.state & DRAWSTATE_MODE_MASK) >> DRAWSTATE_MODE_SHIFT;
        // A sorted run can leave a command last whose vertices are not the ones just before
        // this batch; only a command that ends where the batch starts can take it.
        if (last.count != -1 && last.state == gl.state && mode != DRAW_TRIANGLE_STRIP &&
            last.first + last.count == gl.first) {
            last.count += gl.pending;
            gl.first += gl.pending;
            gl.pending = 0;
            return;
        }
    }
    EnsureCommandRoom();
    gl.commands[gl.commandCount++] = CDrawCommand_GL{gl.state, gl.first, gl.pending};
    gl.first += gl.pending;
    gl.pending = 0;
}

void DrawClear_GL() {
    gl.state &= ~DRAWSTATE_SCISSOR;
    gl.pending = 0;
    EnsureCommandRoom();
    gl.commands[gl.commandCount++] = CDrawCommand_GL{gl.state, gl.first, -1};
}

void DrawBeginSort_GL() { gl.sortStart = gl.commandCount; }

void DrawEndSort_GL() {
    const int count = gl.commandCount - gl.sortStart;
    if (count < 2) return;
    std::qsort(&gl.commands[gl.sortStart], static_cast<size_t>(count), sizeof(CDrawCommand_GL), CompareByDrawCmd_GL);
}

int CompareByDrawCmd_GL(const void* a, const void* b) {
    const uint32_t left = static_cast<const CDrawCommand_GL*>(a)->state;
    const uint32_t right = static_cast<const CDrawCommand_GL*>(b)->state;
    // Bits 30-31 are never used, so the difference fits a signed 32-bit value.
    return static_cast<int32_t>(left - right);
}

// ---------------------------------------------------------------------------------------
// Flush

void DrawFlush_GL() {
    if (gl.commandCount <= 0) return;
    DrawUploadSurfaces_GL();

    // The program in use is the last executed command's (a start-up word of all ones names
    // none; its first command then switches program anyway, as every bit counts as changed).
    uint32_t lastProgram = gl.lastState & DRAWSTATE_PROGRAM_MASK;
    const CDrawProgram_GL* program = &gl.programs[lastProgram < DRAW_NUM_PROGRAMS ? lastProgram : 0];
    uint32_t changed = (gl.lastState ^ gl.commands[0].state) | gl.dirty;
    int sentWidth = -1;
    int sentHeight = -1;

    for (int i = 0; i < gl.commandCount; i++) {
        const CDrawCommand_GL& command = gl.commands[i];
        const uint32_t state = command.state;
        uint32_t programIndex = state & DRAWSTATE_PROGRAM_MASK;
        if (programIndex >= DRAW_NUM_PROGRAMS) programIndex = 0;

        if (changed & DRAWSTATE_SCISSOR) {
            if (state & DRAWSTATE_SCISSOR)
                glEnable(GL_SCISSOR_TEST);
            else
                glDisable(GL_SCISSOR_TEST);
        }
        if (changed & DRAWSTATE_BLEND) {
            if (state & DRAWSTATE_BLEND)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        if (changed & DRAWSTATE_BLEND_MASK) {
            glBlendFunc(BLEND_FACTORS[(state >> DRAWSTATE_BLEND_SRC_SHIFT) & 0xF],
                        BLEND_FACTORS[(state >> DRAWSTATE_BLEND_DST_SHIFT) & 0xF]);
        }
        if (gl.useShaders && (changed & DRAWSTATE_PROGRAM_MASK)) {
            program = &gl.programs[programIndex];
            glProcs.UseProgram(program->name);
            if (program->uScreenHeight != -1)
                glProcs.Uniform1f(program->uScreenHeight, static_cast<float>(gl.screenHeight));
            // No zoomed post-processing region is ever open: no zoom, nothing to clamp.
            if (program->uZoomStrength != -1) glProcs.Uniform2f(program->uZoomStrength, 0.0f, 0.0f);
            if (program->uTcClamp != -1) glProcs.Uniform2f(program->uTcClamp, 0.0f, 0.0f);
            if (program->uSpriteBlurAmount != -1) glProcs.Uniform1f(program->uSpriteBlurAmount, gl.spriteBlurAmount);
            // A new program has none of the previous one's uniforms: projection, tone and
            // texture scale go again.
            changed &= 0xC011FF3Fu;
            changed |=
                (1u << DRAWSTATE_PROJECTION_SHIFT) | (1u << DRAWSTATE_TONE_SHIFT) | (1u << DRAWSTATE_TEXTURE_SHIFT);
            sentWidth = -1;
            sentHeight = -1;
        }
        if (gl.useShaders && (changed & DRAWSTATE_TONE_MASK) && program->uColorTone != -1) {
            glProcs.Uniform4fv(program->uColorTone, 1,
                               TONE_VECTORS[(state & DRAWSTATE_TONE_MASK) >> DRAWSTATE_TONE_SHIFT]);
        }
        if (changed & DRAWSTATE_PROJECTION_MASK) SendProjection(program, state);
        if (changed & DRAWSTATE_TEXTURE_MASK) {
            const int slot = static_cast<int>(TextureSlotOf(state));
            const CDrawTexture_GL& texture = gl.textures[slot];
            if (sentWidth < 0 || texture.width != sentWidth || texture.height != sentHeight) {
                SendTextureScale(program, texture.width, texture.height);
                sentWidth = texture.width;
                sentHeight = texture.height;
            }
            DrawBindSlotForDrawing_GL(slot);
        }
        if (command.count == -1) {
            glClearDepth(1.0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        } else {
            glDrawArrays(PRIMITIVES[(state & DRAWSTATE_MODE_MASK) >> DRAWSTATE_MODE_SHIFT], command.first,
                         command.count);
        }
        gl.drawCallsThisFrame++;
        if (i + 1 < gl.commandCount) changed = state ^ gl.commands[i + 1].state;
    }

    gl.state &= ~DRAWSTATE_MODE_MASK;
    gl.dirty = 0;
    gl.first = 0;
    gl.pending = 0;
    gl.lastState = gl.commands[gl.commandCount - 1].state;
    gl.commandCount = 0;
    gl.sortStart = 0;
    gl.flushesThisFrame++;
}

void DrawFlip_GL() {
    const bool skip = gl.skipUnchangedFrames && FrameUnchanged();
    if (skip) {
        DiscardFrame();
        gl.framesSkipped++;
    } else {
        DrawFlush_GL();
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        if (window != nullptr) SDL_GL_SwapWindow(window);
        gl.framesPresented++;
        // The counts of a skipped frame stay those of the frame it showed again.
        gl.drawCallsLastFrame = gl.drawCallsThisFrame;
        gl.flushesLastFrame = gl.flushesThisFrame;
    }
    DrawFreeMarkedTextures_GL();
    gl.drawCallsThisFrame = 0;
    gl.flushesThisFrame = 0;
}

void DrawSkipUnchangedFrames_GL(bool skip) {
    if (skip && !gl.skipUnchangedFrames) SDL_AddEventWatch(ForgetPresentedFrame, nullptr);
    if (!skip && gl.skipUnchangedFrames) SDL_DelEventWatch(ForgetPresentedFrame, nullptr);
    gl.skipUnchangedFrames = skip;
    presentedFrameKnown = false;
}

int DrawGetPresentedFrames_GL() { return gl.framesPresented; }

int DrawGetSkippedFrames_GL() { return gl.framesSkipped; }

void DrawReadPixels_GL(int x, int y, int width, int height, void* buffer) {
    DrawFlush_GL();
    glFinish();
    if (buffer != nullptr && width > 0 && height > 0) {
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
    }
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void DrawViewport_GL(int x, int y, int width, int height) {
    if (gl.viewport[0] == x && gl.viewport[1] == y && gl.viewport[2] == width && gl.viewport[3] == height) return;
    glViewport(x, y, width, height);
    gl.viewport[0] = x;
    gl.viewport[1] = y;
    gl.viewport[2] = width;
    gl.viewport[3] = height;
}

void DrawScissor_GL(int x, int y, int width, int height) {
    glScissor(x, y, width, height);
    gl.scissor[0] = x;
    gl.scissor[1] = y;
    gl.scissor[2] = width;
    gl.scissor[3] = height;
}

// ---------------------------------------------------------------------------------------
// Size transforms

void DrawTransformToScreen_GL(const SDL_Rect& in, SDL_Rect& out) {
    const int64_t vw = drawMetrics.viewportWidth;
    const int64_t vh = drawMetrics.viewportHeight;
    const int64_t sw = drawMetrics.screenWidth;
    const int64_t sh = drawMetrics.screenHeight;
    out.x = static_cast<int>(in.x * vw / sw);
    out.y = static_cast<int>(in.y * vh / sh);
    out.w = static_cast<int>(in.w * vw / sw);
    out.h = static_cast<int>(in.h * vh / sh);
}

float DrawTransformToScreenW_GL(float width) {
    return width * static_cast<float>(drawMetrics.viewportWidth) / static_cast<float>(drawMetrics.screenWidth);
}

float DrawTransformToScreenH_GL(float height) {
    return height * static_cast<float>(drawMetrics.viewportHeight) / static_cast<float>(drawMetrics.screenHeight);
}

float DrawTransformFromScreenW_GL(float width) {
    return width * static_cast<float>(drawMetrics.screenWidth) / static_cast<float>(drawMetrics.viewportWidth);
}

float DrawTransformFromScreenH_GL(float height) {
    return height * static_cast<float>(drawMetrics.screenHeight) / static_cast<float>(drawMetrics.viewportHeight);
}

float XScreenToZoomed_GL(float x) { return x * gl.screenToZoomed[0]; }
float YScreenToZoomed_GL(float y) { return y * gl.screenToZoomed[1]; }

// ---------------------------------------------------------------------------------------
// Read-only views

const CDrawCommand_GL* DrawGetCommands_GL(int& count) {
    count = gl.commandCount;
    return gl.commands;
}

const CDrawVertex_GL* DrawGetVertices_GL() { return gl.vertices; }
uint32_t DrawGetState_GL() { return gl.state; }
int DrawGetStateDepth_GL() { return gl.stateDepth; }
int DrawGetLastFrameDrawCalls_GL() { return gl.drawCallsLastFrame; }
int DrawGetLastFrameFlushes_GL() { return gl.flushesLastFrame; }
