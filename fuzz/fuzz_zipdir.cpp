// Walks arbitrary bytes as the directory of a zip package and puts every reported member
// name through the index's name rules; every reported member must lie inside the bytes.
#include <cstdint>
#include <cstdlib>

#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuDimm_zip.h"

namespace {

struct CWalk {
    size_t size;
};

void CheckMember(void* opaque, const char* name, uint64_t offset, uint64_t size) {
    const CWalk* walk = static_cast<const CWalk*>(opaque);
    if (name == nullptr || name[0] == '\0') std::abort();
    if (offset > walk->size || size > walk->size - offset) std::abort();
    CString folder;
    CString base;
    CString ext;
    if (splitPath(name, folder, base, ext)) dimmIsSafeRelativePath(name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CWalk walk{size};
    dimmWalkZipMemory(data, size, CheckMember, &walk);
    return 0;
}
