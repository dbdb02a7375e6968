// Parses arbitrary bytes as a key file; every name the parser hands out must be a
// terminated text inside the bytes and a safe file name.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/QuDimmPrivate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CKeyFileContents contents;
    if (quParseKeyFile(data, size, contents) != EKeyFileParse::OK) return 0;
    for (const char* name : contents.bifNames) {
        const char* bytes = reinterpret_cast<const char*>(data);
        if (name < bytes || name >= bytes + size || std::memchr(name, 0, bytes + size - name) == nullptr) std::abort();
    }
    for (const CKeyFileEntry& entry : contents.entries)
        if (!dimmIsSafeResourceName(entry.name)) std::abort();
    return 0;
}
