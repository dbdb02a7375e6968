// Compiled into every test program: the tests run with no display and no sound card,
// on Mesa's software OpenGL through SDL's offscreen driver and OpenAL's null output.
// A value already set in the environment wins, so a developer can still watch a test
// in a real window.
#include <cstdlib>

namespace {

struct CHeadlessEnvironment {
    CHeadlessEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        // Mesa's software rasteriser draws on the calling thread: tests run side by side
        // already, and fewer threads leave the leak checker's stop-the-world less to stop.
        setenv("LP_NUM_THREADS", "0", 0);
    }
};

const CHeadlessEnvironment s_headless;

} // namespace
