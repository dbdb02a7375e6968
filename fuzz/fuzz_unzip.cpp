// Unpacks arbitrary bytes as a zip archive dropped on the window or saved to the cloud,
// into a scratch folder three levels below a temporary root: whatever the member names
// say, nothing may appear outside the target folder. The sanitizers catch any access
// outside the bytes; the folder is emptied after every input.
#include <SDL.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/QuDimm.h"

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}

struct CScratch {
    std::filesystem::path root;
    std::filesystem::path target;
    CScratch() {
        char name[] = "/tmp/fuzz_unzip.XXXXXX";
        if (mkdtemp(name) == nullptr) std::abort();
        root = name;
        target = root / "a" / "b" / "target";
        std::filesystem::create_directories(target.parent_path());
    }
    ~CScratch() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

// Aborts unless folder holds nothing but the one entry named only.
void ExpectOnly(const std::filesystem::path& folder, const char* only) {
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() != only) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CScratch scratch;
    SDL_LogSetOutputFunction(Quiet, nullptr);
    dimmUnzipMemory(data, size, scratch.target.c_str());
    ExpectOnly(scratch.root, "a");
    ExpectOnly(scratch.root / "a", "b");
    ExpectOnly(scratch.root / "a" / "b", "target");
    std::error_code ignored;
    std::filesystem::remove_all(scratch.target, ignored);
    return 0;
}
