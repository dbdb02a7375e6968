// Loading of the OpenGL entry points above 1.1, the shader programs built from glsl
// resources, and the renderer's start-up.
#include "video/drawglPrivate.h"

#include "app/Quorin.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuResText.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Brings the renderer up on the OpenGL context that is current. DrawInit_GL loads the entry points
// into glProcs, settles shader or fixed-pipeline drawing and the upload format, and only then
// creates the work surfaces, builds the programs and points OpenGL at the vertex buffer, because
// each later step reads those decisions from gl. The choice of path is made before the first
// compile: once shaders are chosen, a program that fails along with its fallback ends the process
// instead of switching to the fixed pipeline. Resetting the recording comes last, since creating
// the surfaces itself binds slots and uploads.
CDrawGLProcs glProcs;

namespace {

constexpr int GLSL_RESOURCE_TYPE = 1029;

// Desktop GLSL gets the precision words defined away, so one source serves both dialects. Under
// GL_ES a fragment shader has no default float precision, hence the precision line there.
const char* const SHADER_PREAMBLE = "#if !defined(GL_ES)\n#define highp\n#define mediump\n#define lowp\n#else\n"
                                    "precision highp float;\n#endif\n\n";

// The cast takes its type from the entry, so the compiler cannot notice a name that belongs to
// another function. On Windows such pointers belong to the context they were fetched under.
template <class T> void Load(T& entry, const char* name) { entry = reinterpret_cast<T>(SDL_GL_GetProcAddress(name)); }

// The empty string in place of null lets callers run strlen, strstr and concatenation on the
// result unchecked.
const char* GLString(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// The text of a glsl resource: a text resource's content, or the raw bytes of an object
// that another reader class holds.
bool ShaderText(CRes* res, std::string& text) {
    void* data = res->Demand();
    if (data == nullptr) return false;
    // For a CResText the source is taken from m_text, not from the pointer Demand returned. Both
    // branches pass an explicit length, so the text needs no terminator.
    if (const CResText* resText = dynamic_cast<const CResText*>(res)) {
        text.assign(static_cast<const char*>(resText->m_text), static_cast<size_t>(resText->m_text.GetLength()));
    } else {
        text.assign(static_cast<const char*>(data), res->m_nSize);
    }
    return true;
}

// A compiled shader, or 0 (the compiler's log is logged).
GLuint CompileShader(GLenum kind, const char* name, const std::string& body) {
    const std::string source = std::string(SHADER_PREAMBLE) + "\n// " + name + ".glsl\n" + body;
    GLuint shader = glProcs.CreateShader(kind);
    if (shader == 0) return 0;
    const GLchar* text = source.c_str();
    const GLint length = static_cast<GLint>(source.size());
    glProcs.ShaderSource(shader, 1, &text, &length);
    glProcs.CompileShader(shader);
    GLint status = GL_FALSE;
    glProcs.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        // OpenGL cuts the log to the 1024 bytes given, terminator included. The zero fill keeps
        // the buffer printable if nothing is written to it.
        char log[1024] = {0};
        glProcs.GetShaderInfoLog(shader, sizeof(log), nullptr, log);
        SDL_Log("Shader %s.glsl did not compile:\n%s", name, log);
        glProcs.DeleteShader(shader);
        return 0;
    }
    return shader;
}

void ClearProgram(CDrawProgram_GL& program) {
    program.name = 0;
    // -1 is what glGetUniformLocation answers for an absent uniform, and the glUniform calls
    // ignore it. 0 would not do, being a valid location.
    program.uST = program.uTcScale = program.uTex = program.uTex2 = program.uColorTone = -1;
    program.uZoomStrength = program.uTcClamp = program.uScreenHeight = program.uSpriteBlurAmount = -1;
}

bool CurrentContextAnswers(const char** why) {
    if (SDL_GL_GetCurrentContext() == nullptr) {
        *why = "no OpenGL context is current";
        return false;
    }
    if (glGetString(GL_VERSION) == nullptr) {
        *why = "the current OpenGL context reports no version";
        return false;
    }
    return true;
}

// The pointers lead straight into gl.vertices, and OpenGL reads that memory at each draw, not
// here. One call per start-up is enough as long as the array stays where it is.
void SetUpVertexArrays() {
    const CDrawVertex_GL* base = gl.vertices;
    if (gl.useShaders) {
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        // Three shorts from x on take in y and z, so these members must stay adjacent and in
        // order. Unnormalised, a position of 640 reaches the shader as 640.0.
        glProcs.VertexAttribPointer(0, 3, GL_SHORT, GL_FALSE, sizeof(CDrawVertex_GL), &base->x);
        glProcs.VertexAttribPointer(1, 2, GL_SHORT, GL_FALSE, sizeof(CDrawVertex_GL), &base->u);
        // Normalised, unlike the others: byte 255 arrives as 1.0 and 128 as about 0.502.
        glProcs.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(CDrawVertex_GL), &base->color);
        glProcs.VertexAttribPointer(3, 2, GL_SHORT, GL_FALSE, sizeof(CDrawVertex_GL), &base->refU);
        for (GLuint i = 0; i < 4; i++)
            glProcs.EnableVertexAttribArray(i);
        return;
    }
    // Generic attribute 0 would stand in for the vertex position, should an earlier start-up
    // on this context have enabled it.
    if (glProcs.DisableVertexAttribArray != nullptr) {
        for (GLuint i = 0; i < 4; i++)
            glProcs.DisableVertexAttribArray(i);
    }
    glVertexPointer(2, GL_SHORT, sizeof(CDrawVertex_GL), &base->x);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(CDrawVertex_GL), &base->color);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    if (glProcs.ClientActiveTexture != nullptr) {
        // Each texture unit has its own coordinate array. Unit 1 gets the same u and v, for slots
        // with a second texture, and unit 0 is selected again so that the calls below apply to it.
        glProcs.ClientActiveTexture(GL_TEXTURE1);
        glTexCoordPointer(2, GL_SHORT, sizeof(CDrawVertex_GL), &base->u);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glProcs.ClientActiveTexture(GL_TEXTURE0);
    }
    glTexCoordPointer(2, GL_SHORT, sizeof(CDrawVertex_GL), &base->u);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void ResetRecording() {
    gl.pending = 0;
    gl.commandCount = 0;
    gl.state = 0;
    gl.first = 0;
    gl.stateDepth = 0;
    // State words use bits 0-29 only, so this value equals no command's word, and the first
    // command after a reset counts as a change.
    gl.lastState = 0xFFFFFFFFu;
    gl.dirty = 0xFFFFFFFFu;
    gl.depth = 0;
    gl.screenToZoomed[0] = gl.screenToZoomed[1] = 1.0f;
    gl.zoom[0] = gl.zoom[1] = 1.0f;
    gl.sortStart = 0;
    // The first DrawViewport after start-up always reaches OpenGL.
    gl.viewport[0] = gl.viewport[1] = gl.viewport[2] = gl.viewport[3] = -1;
    // A new context starts a new frame: what an earlier context flushed without presenting it
    // (a read of its pixels) is no part of the first frame counted here.
    gl.drawCallsThisFrame = 0;
    gl.flushesThisFrame = 0;
}

// Builds the program table in index order; false when a program and its fallback both fail.
bool BuildPrograms() {
    struct Entry {
        int index;
        const char* vertex;
        const char* fragment;
        const char* fallbackVertex;
        const char* fallbackFragment;
    };
    // Index 2 has no entry, so that program keeps the name 0 it was cleared to.
    static const Entry TABLE[] = {
        {0, "vpDraw", "fpDraw", nullptr, nullptr},   {1, "vpDraw", "fpTone", nullptr, nullptr},
        {3, "vpYUV", "fpYUV", "vpDraw", "fpYUV"},    {4, "vpYUV", "fpYUVGRY", "vpYUV", "fpYUV"},
        {5, "vpDraw", "fpSprite", nullptr, nullptr}, {6, "vpDraw", "fpFONT", nullptr, nullptr},
        {7, "vpDraw", "fpSELECT", nullptr, nullptr}, {8, "vpDraw", "fpSEAM", nullptr, nullptr},
    };
    for (const Entry& entry : TABLE) {
        // A failed attempt leaves the entry cleared, so the fallback can be built into the same
        // index. Program 4, for example, tries fpYUVGRY and then settles for fpYUV with the same
        // vertex shader.
        if (DrawCreateProgram_GL(entry.index, entry.vertex, entry.fragment)) continue;
        if (entry.fallbackVertex != nullptr &&
            DrawCreateProgram_GL(entry.index, entry.fallbackVertex, entry.fallbackFragment)) {
            continue;
        }
        return false;
    }
    return true;
}

} // namespace

// Needs a current context and must run before anything tests or calls glProcs. Every entry is
// overwritten, with null too, so a second start-up keeps no pointer from the first.
void DrawLoadProcs_GL() {
    Load(glProcs.ActiveTexture, "glActiveTexture");
    Load(glProcs.ClientActiveTexture, "glClientActiveTexture");
    Load(glProcs.CompressedTexImage2D, "glCompressedTexImage2D");
    Load(glProcs.CreateShader, "glCreateShader");
    Load(glProcs.ShaderSource, "glShaderSource");
    Load(glProcs.CompileShader, "glCompileShader");
    Load(glProcs.GetShaderiv, "glGetShaderiv");
    Load(glProcs.GetShaderInfoLog, "glGetShaderInfoLog");
    Load(glProcs.DeleteShader, "glDeleteShader");
    Load(glProcs.CreateProgram, "glCreateProgram");
    Load(glProcs.AttachShader, "glAttachShader");
    Load(glProcs.BindAttribLocation, "glBindAttribLocation");
    Load(glProcs.LinkProgram, "glLinkProgram");
    Load(glProcs.GetProgramiv, "glGetProgramiv");
    Load(glProcs.GetProgramInfoLog, "glGetProgramInfoLog");
    Load(glProcs.DeleteProgram, "glDeleteProgram");
    Load(glProcs.UseProgram, "glUseProgram");
    Load(glProcs.GetUniformLocation, "glGetUniformLocation");
    Load(glProcs.Uniform1i, "glUniform1i");
    Load(glProcs.Uniform1f, "glUniform1f");
    Load(glProcs.Uniform2f, "glUniform2f");
    Load(glProcs.Uniform4fv, "glUniform4fv");
    Load(glProcs.VertexAttribPointer, "glVertexAttribPointer");
    Load(glProcs.EnableVertexAttribArray, "glEnableVertexAttribArray");
    Load(glProcs.DisableVertexAttribArray, "glDisableVertexAttribArray");
}

// ClientActiveTexture, CompressedTexImage2D and DisableVertexAttribArray are left out because
// their callers test them for null. An entry newly called without such a test on the shader path
// belongs in this list.
bool DrawHasShaderProcs_GL() {
    const CDrawGLProcs& p = glProcs;
    return p.CreateProgram != nullptr && p.CreateShader != nullptr && p.ShaderSource != nullptr &&
           p.CompileShader != nullptr && p.GetShaderiv != nullptr && p.GetShaderInfoLog != nullptr &&
           p.DeleteShader != nullptr && p.AttachShader != nullptr && p.BindAttribLocation != nullptr &&
           p.LinkProgram != nullptr && p.GetProgramiv != nullptr && p.GetProgramInfoLog != nullptr &&
           p.DeleteProgram != nullptr && p.UseProgram != nullptr && p.GetUniformLocation != nullptr &&
           p.Uniform1i != nullptr && p.Uniform1f != nullptr && p.Uniform2f != nullptr && p.Uniform4fv != nullptr &&
           p.VertexAttribPointer != nullptr && p.EnableVertexAttribArray != nullptr && p.ActiveTexture != nullptr;
}

// The index is not checked and must be 0 to 8. The shader entry points must be loaded, as they are
// called without a test.
bool DrawCreateProgram_GL(int index, const char* vertexName, const char* fragmentName) {
    CDrawProgram_GL& program = gl.programs[index];
    // Cleared before anything can fail, so every early return leaves name 0.
    ClearProgram(program);
    CRes* vertexRes = dimmGetResObject(vertexName, GLSL_RESOURCE_TYPE, false);
    CRes* fragmentRes = dimmGetResObject(fragmentName, GLSL_RESOURCE_TYPE, false);
    if (vertexRes == nullptr || fragmentRes == nullptr) {
        SDL_Log("Shader program %d: no glsl resource %s", index, vertexRes == nullptr ? vertexName : fragmentName);
        return false;
    }
    std::string vertexText;
    std::string fragmentText;
    if (!ShaderText(vertexRes, vertexText) || !ShaderText(fragmentRes, fragmentText)) return false;

    const GLuint vertexShader = CompileShader(GL_VERTEX_SHADER, vertexName, vertexText);
    if (vertexShader == 0) return false;
    const GLuint fragmentShader = CompileShader(GL_FRAGMENT_SHADER, fragmentName, fragmentText);
    if (fragmentShader == 0) {
        glProcs.DeleteShader(vertexShader);
        return false;
    }
    const GLuint name = glProcs.CreateProgram();
    if (name != 0) {
        glProcs.AttachShader(name, vertexShader);
        glProcs.AttachShader(name, fragmentShader);
        // Locations take effect only at the link, so they are bound before it. The numbers 0 to 3
        // are the ones SetUpVertexArrays feeds.
        glProcs.BindAttribLocation(name, 0, "aPos");
        glProcs.BindAttribLocation(name, 1, "aTc");
        glProcs.BindAttribLocation(name, 2, "aColor");
        glProcs.BindAttribLocation(name, 3, "aRef");
        glProcs.LinkProgram(name);
    }
    // A shader still attached is only flagged here and goes when its program is deleted; if no
    // program was created, it is freed at once.
    glProcs.DeleteShader(vertexShader);
    glProcs.DeleteShader(fragmentShader);
    if (name == 0) return false;
    GLint linked = GL_FALSE;
    glProcs.GetProgramiv(name, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[1024] = {0};
        glProcs.GetProgramInfoLog(name, sizeof(log), nullptr, log);
        SDL_Log("Shader program %s + %s did not link:\n%s", vertexName, fragmentName, log);
        glProcs.DeleteProgram(name);
        return false;
    }
    program.name = name;
    program.uST = glProcs.GetUniformLocation(name, "uST");
    program.uTcScale = glProcs.GetUniformLocation(name, "uTcScale");
    program.uTex = glProcs.GetUniformLocation(name, "uTex");
    program.uTex2 = glProcs.GetUniformLocation(name, "uTex2");
    program.uColorTone = glProcs.GetUniformLocation(name, "uColorTone");
    program.uZoomStrength = glProcs.GetUniformLocation(name, "uZoomStrength");
    program.uTcClamp = glProcs.GetUniformLocation(name, "uTcClamp");
    program.uScreenHeight = glProcs.GetUniformLocation(name, "uScreenHeight");
    program.uSpriteBlurAmount = glProcs.GetUniformLocation(name, "uSpriteBlurAmount");
    // glUniform1i writes to the program in use. Sampler units stay with the program, so setting
    // them once here is enough; 0 and 1 are the units DrawBindSlotForDrawing_GL binds a slot's two
    // textures on.
    glProcs.UseProgram(name);
    glProcs.Uniform1i(program.uTex, 0);
    if (program.uTex2 != -1) glProcs.Uniform1i(program.uTex2, 1);
    return true;
}

void DrawFatal_GL(const char* text) {
    // Written and flushed before the box, which blocks until it is dismissed and may fail to
    // appear.
    std::fputs(text, stderr);
    std::fflush(stderr);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, static_cast<const char*>(CQuorin::m_sGameName), text,
                             SDL_GL_GetCurrentWindow());
    std::exit(1);
}

bool DrawInit_GL(void* /*unused*/) {
    const char* why = nullptr;
    if (!CurrentContextAnswers(&why)) {
        SDL_SetError("Could not start the OpenGL renderer: %s", why);
        SDL_Log("Could not start the OpenGL renderer: %s", why);
        return false;
    }
    DrawLoadProcs_GL();

    // These pointers refer to strings that OpenGL owns; gl keeps no copy.
    gl.extensions = GLString(GL_EXTENSIONS);
    gl.versionstring = GLString(GL_VERSION);
    const size_t versionLength = std::strlen(gl.versionstring);
    // Reads one digit at position 0 and one at position 2: "2.1 Mesa" gives 2 and 1. A string too
    // short gives 0.
    gl.majorVersion = versionLength > 0 ? gl.versionstring[0] - '0' : 0;
    gl.minorVersion = versionLength > 2 ? gl.versionstring[2] - '0' : 0;

    KVWritePrivateProfileString("Graphics", "version",
                                (std::string("OpenGL version ") + gl.versionstring + " - build XXXX").c_str());
    KVWritePrivateProfileString("Graphics", "renderer", GLString(GL_RENDERER));
    KVWritePrivateProfileString("Graphics", "vendor", GLString(GL_VENDOR));

    gl.useShaders = DrawHasShaderProcs_GL() && KVGetPrivateProfileInt("Graphics", "Shaders", 1) != 0;
    // A 1.x context needs the extension as well as the entry points. An empty version string
    // counts as major version 0 and falls under the same test.
    if (gl.majorVersion <= 1 && std::strstr(gl.extensions, "GL_ARB_shader_objects") == nullptr) gl.useShaders = 0;

    gl.has_pvrtc = 0;
    // Worked out anew at each start from the switch, which DrawInit_GL itself never resets.
    gl.has_s3tc = !gl.forceSoftwareDXT && glProcs.CompressedTexImage2D != nullptr;
    gl.has_atc = 0;

    const bool bgra = KVGetPrivateProfileInt("Graphics", "BGRA", 1) != 0;
    gl.uploadType = GL_UNSIGNED_BYTE;
    gl.uploadFormat = bgra ? GL_BGRA : GL_RGBA;
    // The packed type came with OpenGL 1.2, so 1.1 stays with plain bytes. With GL_BGRA it reads
    // each texel as a word 0xAARRGGBB, which on a little-endian machine is the same byte order B,
    // G, R, A.
    if (bgra && (gl.majorVersion > 1 || gl.minorVersion > 1)) gl.uploadType = GL_UNSIGNED_INT_8_8_8_8_REV;
    gl.postprocessing = 0;

    // Uploads during start-up compare against the last executed state: nothing is bound yet.
    gl.lastState = 0xFFFFFFFFu;
    gl.dirty = 0xFFFFFFFFu;
    // Empties the slot table and then uploads, so the version, useShaders and the upload format
    // must be settled by now. The search for a free slot starts at 1, which gives the surfaces
    // slots 1 and 2.
    DrawCreateSurfaces_GL();

    // Runs on the fixed path too, where nothing is built afterwards and names from an earlier
    // start would otherwise remain.
    for (CDrawProgram_GL& program : gl.programs)
        ClearProgram(program);
    if (gl.useShaders && !BuildPrograms()) DrawFatal_GL("Could not compile OpenGL shaders.\n");
    // A program left in use by an earlier start on this context would override the fixed pipeline.
    if (!gl.useShaders && glProcs.UseProgram != nullptr) glProcs.UseProgram(0);

    glEnable(GL_TEXTURE_2D);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    // Every fragment passes, so later draws cover earlier ones. The test is enabled all the same
    // because OpenGL writes depth only while it is.
    glDepthFunc(GL_ALWAYS);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFFu);
    // The alignment UploadImage and UploadSubImage return to after their tightly packed luminance
    // rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    SetUpVertexArrays();
    // Creating the surfaces worked through gl.state and gl.lastState; this returns the recording
    // to slot 0 with everything marked dirty.
    ResetRecording();

    SDL_Log("gl.useShaders: %d\ngl.has_s3tc: %d\ngl.has_pvrtc: %d\ngl.has_atc: %d\ngl.postprocessing: %d\n"
            "gl.uploadFormat: 0x%X\ngl.uploadType: 0x%X\ngl.versionstring: %s\ngl.majorVersion: %d\n"
            "gl.minorVersion: %d\n",
            gl.useShaders, gl.has_s3tc, gl.has_pvrtc, gl.has_atc, gl.postprocessing, gl.uploadFormat, gl.uploadType,
            gl.versionstring, gl.majorVersion, gl.minorVersion);
    return true;
}

// An index out of range gives the same 0 as a program that was not built.
unsigned int DrawGetProgram_GL(int index) {
    if (index < 0 || index >= DRAW_NUM_PROGRAMS) return 0;
    return gl.programs[index].name;
}
