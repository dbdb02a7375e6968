// One turn of the main loop with nothing to do: an application whose one engine draws
// nothing, in a real window with its OpenGL context and the drawing layer started on the
// fixed-function pipeline (SDL's offscreen driver with software OpenGL when run headless).
// What a frame costs here is the loop's own overhead plus clearing and presenting the
// window (when OpenGL is made to finish it, see below), the floor under every screen of
// the game. The pacing delay is replaced by a
// no-op and vsync is off, so frames run back to back; "fps" is the rate the loop reaches.
#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/QuPlatform.h"
#include "app/QuWarp.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "core/QuIni.h"
#include "video/drawgl.h"

namespace {

constexpr const char* WIDTH = "1024";
constexpr const char* HEIGHT = "768";

void NoDelay(uint32_t) {}

// The application, its window and its engine, made once for the program (the application's
// shut-down would end the process itself).
class CBenchLoop {
  public:
    // Null with a message in error when the window or the renderer cannot be had.
    static CBenchLoop* Get(std::string& error) {
        // Never destroyed: the program's end frees it, and the window's OpenGL driver stays
        // loaded until then, so the leak checker of the sanitizer build still finds what the
        // driver holds (torn down, the driver's library went before that check looked).
        static CBenchLoop* loop = new CBenchLoop();
        if (!loop->m_bStarted) {
            error = loop->m_error;
            return nullptr;
        }
        return loop;
    }

    CQuorin& Application() { return *m_application; }

  private:
    CBenchLoop() {
        CPlatform::KeepFreedMemoryForReuse();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            m_error = std::string("SDL_InitSubSystem(SDL_INIT_VIDEO): ") + SDL_GetError();
            return;
        }
        if (bootstrapLua() != LUA_OK) {
            m_error = "the Lua interpreter could not be started";
            return;
        }
        CQuorin::m_sGameName = "bench_loop";
        CQuorin::m_pfnFrameDelay = NoDelay;
        KVWritePrivateProfileString("Window", "Full Screen", "0");
        KVWritePrivateProfileString("Window", "w", WIDTH);
        KVWritePrivateProfileString("Window", "h", HEIGHT);
        KVWritePrivateProfileString("Graphics", "Width", WIDTH);
        KVWritePrivateProfileString("Graphics", "Height", HEIGHT);
        KVWritePrivateProfileString("Graphics", "Shaders", "0");

        m_application = std::make_unique<CQuorin>();
        m_application->InitVideo();
        if (!m_application->InitializeServices()) {
            m_error = std::string("the window or its OpenGL context could not be made: ") + SDL_GetError();
            return;
        }
        // The engine takes the application's pointers when it is made, so it comes after it.
        m_engine = std::make_unique<CWarp>();
        m_application->AddEngine(m_engine.get());
        m_application->m_pStartEngine = m_engine.get();
        m_application->InitInstance();
        // Pacing is the frame delay's business; a swap that waits for the display would
        // measure the monitor instead of the loop.
        SDL_GL_SetSwapInterval(0);
        m_bStarted = true;
    }

    // The engine goes first: the application outlives everything that points at it.
    std::unique_ptr<CQuorin> m_application;
    std::unique_ptr<CWarp> m_engine;
    bool m_bStarted = false;
    std::string m_error;
};

void BM_LoopEmptyFrame(benchmark::State& state) {
    std::string error;
    CBenchLoop* loop = CBenchLoop::Get(error);
    if (loop == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    CQuorin& application = loop->Application();
    const bool finish = state.range(0) != 0;
    // Once: a turn of the loop clears and presents the window through the drawing layer.
    application.RunFrame();
    application.RunFrame();
    if (DrawGetLastFrameDrawCalls_GL() <= 0) {
        state.SkipWithError("the loop's frame issued no draw call");
        return;
    }
    for (auto _ : state) {
        application.RunFrame();
        if (finish) glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(std::string(WIDTH) + "x" + HEIGHT + (finish ? ", GL finished each frame" : ", GL queued"));
}
// 0: the loop alone; OpenGL may keep the frame's work queued (an offscreen window presents
// nothing, so software OpenGL may not even clear it). 1: each frame waits until OpenGL has
// done its work, as a frame that reaches a display must.
BENCHMARK(BM_LoopEmptyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
