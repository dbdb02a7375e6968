// Compiled into every test program: the tests run with no display and no sound card,
// on Mesa's software OpenGL through SDL's offscreen driver and OpenAL's null output.
// A value already set in the environment wins, so a developer can still watch a test
// in a real window. The allocator keeps freed memory as the program's does.
#include <cstdlib>

#include "app/QuPlatform.h"

namespace {

struct CHeadlessEnvironment {
    CHeadlessEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        // Mesa's plain software rasteriser rather than its LLVM-compiled one: after a test
        // that made LLVM compile certain texture paths, the leak checker's scan at exit
        // crashed reading that library's thread-local storage ("Tracer caught signal 11"),
        // depending only on the memory layout. The tests draw small frames, so the
        // simpler rasteriser costs little.
        setenv("GALLIUM_DRIVER", "softpipe", 0);
        CPlatform::KeepFreedMemoryForReuse();
    }
};

const CHeadlessEnvironment s_headless;

} // namespace
