// Reads arbitrary bytes as ini text and looks a few keys up; sanitizers catch any read
// outside the bytes, and a leak check catches sections or values left behind.
#include "core/MemINI.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMemINI ini;
    ini.LoadFromMemory(data, size);
    ini.GetFast("a", "b");
    ini.Get("", "a");
    return 0;
}
