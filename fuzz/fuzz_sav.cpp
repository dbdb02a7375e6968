// Reads arbitrary bytes as a saved-game area archive into the resource table; every
// installed member must be heap bytes of the size its decompression produced.
#include <cstdint>
#include <cstdlib>

#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dimmUncompressResourcesFromMemory(data, size);
    for (int i = 0; i < resources.GetSize(); ++i) {
        const CRes* res = resources[i];
        if (res->m_pData == nullptr || !res->m_bMalloced || !dimmIsSafeResourceName(res->m_pName)) std::abort();
    }
    // The table lives for the whole run in the program; here it would grow with every input.
    dimmResetForTests();
    return 0;
}
